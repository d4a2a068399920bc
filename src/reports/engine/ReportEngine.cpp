#include "ReportEngine.h"

#include "ReportContext.h"
#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "RunProgressDialog.h"

#include "Globals.h"
#include "Prompt.h"
#include "lookups/DocumentKinds.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <memory>
#include <set>

namespace report {

namespace {

const QString kInformative = QStringLiteral("Informative message");

void tell(const QString& text)
{
    prompt::message(text, prompt::Icon::Warning, kInformative);
}

ReportTemplate readTemplate(const QString& name)
{
    const QString path = ReportFilePath(name);
    if (path.isEmpty()) {
        const QString trimmed = name.trimmed();
        const int dot = trimmed.lastIndexOf(QLatin1Char('.'));
        throw ReportError(QStringLiteral("The report template \"%1\" is not in the folder Reports of the program folder "
                                         "(looked for \"%2.html\").")
                              .arg(name, dot > 0 ? trimmed.left(dot) : trimmed));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template \"%1\" cannot be read: %2").arg(path, file.errorString()));
    QString why;
    auto parsed = ParseTemplate(QString::fromUtf8(file.readAll()), &why);
    if (!parsed)
        throw ReportError(QStringLiteral("The report template \"%1\" cannot be used: %2.").arg(QFileInfo(path).fileName(), why));
    return std::move(*parsed);
}

// The section that drops a separator left dangling by an empty value.
const std::string kTrimSeparators = "trimSeparators";

// A run the user stopped while its rows were read: nothing more is read, nothing is said.
struct Stopped {};

// The reading's steps, on a scale of its own: the main part's statement, its rows shaped, the
// sub-reports, the text put through the template, then the running head and the shaped rows let go.
constexpr int kReadingSteps = 1000;
constexpr int kMainRowsRead = 100;
constexpr int kMainShaped = 800;
constexpr int kSubReportsRead = 900;
constexpr int kTextMade = 980;
// The lines of text made between two ticks of the run's progress.
constexpr int kLinesBetweenTicks = 256;

QString renderMustache(const QString& text, const MustacheData& context, const QString& templateName,
                       RunProgress* progress)
{
    if (text.isEmpty())
        return {};
    kainjow::mustache::mustache mustache(text.toStdString());
    // Every value was escaped when it was put in, so {{ }} and {{{ }}} alike show it safely.
    mustache.set_custom_escape([](const std::string& s) { return s; });
    // The text comes a line at a time, each whole; it is taken into the QString some lines at a
    // time, so that a year's register is not converted in one go between two ticks.
    QString html;
    std::string lines;
    int count = 0;
    if (mustache.is_valid())
        mustache.render(context, [&](const std::string& line) {
            lines += line;
            if (++count % kLinesBetweenTicks != 0)
                return;
            html += QString::fromStdString(lines);
            lines.clear();
            if (progress && !progress->tick())
                throw Stopped{};
        });
    if (!mustache.is_valid())
        throw ReportError(QStringLiteral("The report template \"%1\" cannot be used: %2.")
                              .arg(templateName, QString::fromStdString(mustache.error_message())));
    html += QString::fromStdString(lines);
    return html;
}

// Hands the memory the allocator keeps free back to the system, once the run's report is gone: the
// allocator keeps what a report freed for later allocations, in the arenas of the layout threads
// too (LayoutThreads.cpp), and a year's register would leave most of a gigabyte resident that only
// another run could use.
struct FreeMemoryGivenBack {
    FreeMemoryGivenBack() = default;
    FreeMemoryGivenBack(const FreeMemoryGivenBack&) = delete;
    FreeMemoryGivenBack& operator=(const FreeMemoryGivenBack&) = delete;
    ~FreeMemoryGivenBack() { malloc_trim(0); }
};

} // namespace

std::string TrimSeparators(const std::string& text)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    auto isSeparator = [](char c) { return c == '/' || c == ','; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        while (begin < end && isBlank(text[begin]))
            ++begin;
        while (end > begin && isBlank(text[end - 1]))
            --end;
        if (begin < end && isSeparator(text[begin])) {
            ++begin;
            trimmed = true;
        }
        if (end > begin && isSeparator(text[end - 1])) {
            --end;
            trimmed = true;
        }
    }
    return text.substr(begin, end - begin);
}

namespace {

RenderedHtml render(const ReportRequest& request, RunProgress* progress)
{
    const ReportTemplate t = readTemplate(request.templateName);
    auto reached = [&](double done) {
        if (progress && !progress->advance(static_cast<int>(done)))
            throw Stopped{};
    };
    if (progress && !progress->begin(RunProgress::Stage::Reading, kReadingSteps))
        throw Stopped{};
    for (const auto& asked : request.subReports)
        if (!t.subReport(asked.name))
            throw ReportError(QStringLiteral("The report \"%1\" has no sub-report \"%2\".").arg(request.templateName, asked.name));

    ReportData data(request.templateName, gDbPassword);
    if (progress)
        data.whileReading([progress] { return progress->tick(); });
    const db::Recordset mainRows = data.rows(t.main, request.dataFiles, request.selectionFormula);
    reached(kMainRowsRead);
    // The shaping of the main part's rows is the bulk of the reading; the sub-reports, when there
    // are any, take their own share after it.
    const int shapedAt = t.subReports.empty() ? kSubReportsRead : kMainShaped;
    MustacheData context = PartContext(t.main, mainRows, request.templateName, [&](double done) {
        return !progress || progress->advance(kMainRowsRead + static_cast<int>(done * (shapedAt - kMainRowsRead)));
    });
    reached(shapedAt);

    // The engine's own keys stand over a formula of the same name.
    std::set<std::string> reserved{"rows", "count", "total", kTrimSeparators};
    for (const auto& g : t.main.groups)
        reserved.insert(g.section.toStdString());
    for (const auto& sub : t.subReports)
        reserved.insert(sub.name.toStdString());
    // A value that is nothing but blanks and separators (the phone and the second phone joined when
    // both are empty: " / ") counts as empty, so that a section on it shows nothing.
    for (const auto& [name, value] : request.formulas)
        if (!reserved.count(name.toStdString()))
            context.set(name.toStdString(),
                        ShownText(TrimSeparators(value.toStdString()).empty() ? QString() : value));

    int subsDone = 0;
    for (const auto& sub : t.subReports) {
        const SubReport* asked = nullptr;
        for (const auto& s : request.subReports)
            if (s.name.compare(sub.name, Qt::CaseInsensitive) == 0)
                asked = &s;
        if (!asked)
            throw ReportError(QStringLiteral("The report \"%1\" needs the data files of its sub-report \"%2\", which were not given.")
                                  .arg(request.templateName, sub.name));
        context.set(sub.name.toStdString(),
                    PartContext(sub, data.rows(sub, asked->dataFiles, asked->selectionFormula), request.templateName,
                                [progress](double) { return !progress || progress->tick(); }));
        reached(kMainShaped + (kSubReportsRead - kMainShaped) * ++subsDone / static_cast<double>(t.subReports.size()));
    }

    context.set(kTrimSeparators, kainjow::mustache::lambda2{[](const std::string& text, const kainjow::mustache::renderer& render) {
                    return TrimSeparators(render(text, false));
                }});

    RenderedHtml out;
    out.html = renderMustache(t.html, context, request.templateName, progress);
    reached(kTextMade);
    out.runningHead = renderMustache(t.runningHead, context, request.templateName, progress);
    // A stop meanwhile is heeded once they are gone; they would be let go on the way out anyway.
    ReleasePartContext(t.main, context, [progress] {
        if (progress)
            progress->tick();
    });
    reached(kReadingSteps);
    out.landscape = t.landscape;
    return out;
}

} // namespace

RenderedHtml RenderHtml(const ReportRequest& request, RunProgress* progress)
{
    try {
        return render(request, progress);
    } catch (const Stopped&) {
        return {};
    } catch (const ReportError&) {
        // A statement the stop interrupted fails as it goes; the run is stopped, not failed.
        if (progress && progress->cancelled())
            return {};
        throw;
    }
}

EngineReportRunner::EngineReportRunner()
    : preview([this](const PaginatedReport& pages, const QString& title) {
          ShowPreview(pages, title, RunWindow(), running_);
      }),
      printer([this](const PaginatedReport& pages, const QString& title, QString* error) {
          return PrintOnDefaultPrinter(pages, title, error, running_);
      }),
      printerReady([](QString* error) { return DefaultPrinterReady(error); })
{
}

bool EngineReportRunner::run(const ReportRequest& request, RunProgress* progress)
{
    // However the run ends, its progress ends with it: before any message, so that the busy cursor
    // and the progress dialog are gone when the user reads it.
    struct Running {
        EngineReportRunner& runner;
        RunProgress* progress;
        Running(EngineReportRunner& r, RunProgress* p) : runner(r), progress(p) { runner.running_ = p; }
        ~Running()
        {
            runner.running_ = nullptr;
            end();
        }
        void end() const
        {
            if (progress)
                progress->finish();
        }
        bool stopped() const { return progress && progress->cancelled(); }
    } running(*this, progress);
    auto fail = [&](const QString& text) {
        running.end();
        tell(text);
        return false;
    };

    QString target;
    if (request.destination == Destination::Printer) {
        // Said before the clerk waits through the reading and the layout, not after.
        QString error;
        if (printerReady && !printerReady(&error))
            return fail(error);
    }
    if (request.destination == Destination::File) {
        const OutputFile out = ResolveOutputFile(request.outputFile, gAppPath);
        if (!out.refusal.isEmpty())
            return fail(out.refusal);
        target = out.path;
        // Asked before the run, so that the user does not wait for the pages to be asked.
        if (QFileInfo::exists(target) &&
            prompt::question(QStringLiteral("The file \"%1\" exists already. Do you want to replace it?").arg(target),
                             prompt::Buttons::YesNo, kInformative, prompt::Icon::Question, prompt::Answer::No) != prompt::Answer::Yes)
            return false;
    }

    // Before the pages, so that it acts once they are gone, whichever way the run ends.
    const FreeMemoryGivenBack givenBack;
    std::unique_ptr<PaginatedReport> pages;
    try {
        const RenderedHtml rendered = RenderHtml(request, progress);
        if (running.stopped())
            return false;
        pages = std::make_unique<PaginatedReport>(rendered.html, rendered.landscape, rendered.runningHead, progress);
        if (running.stopped())
            return false;
    } catch (const ReportError& e) {
        return fail(e.text());
    }

    const QString title = request.title.isEmpty() ? request.templateName : request.title;
    QString error;
    switch (request.destination) {
    case Destination::Screen:
        preview(*pages, title);
        return !running.stopped();
    case Destination::Printer:
        if (printer(*pages, title, &error))
            return true;
        return running.stopped() ? false : fail(error);
    case Destination::File:
        if (WritePdf(*pages, target, title, &error, progress))
            return true;
        return running.stopped() ? false : fail(error);
    }
    return false;
}

} // namespace report

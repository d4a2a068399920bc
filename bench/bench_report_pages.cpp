// Pages a second as a report grows: the date-wise sales register (one table of every invoice and
// line, landscape) at about 100, 500 and 2,000 pages, and the date-wise register of a year of
// invoices of both kinds (about 5,400 invoices, half of them excise invoices, with 1 to 40 lines
// each: some 1,800 pages), each rendered to a PDF file and to the pages of a print preview. The
// preview is the one the program shows, QPrintPreviewWidget asking for the pages and recording them
// as the dialog does, only never shown. Figures are printed, never judged: the time of each stage
// (rows read and put through the template, the layout cut into pages, the pages painted), the
// pages a second of the whole run, and the heap the laid-out report holds before its pages are
// painted and after, while it is shown; a flat cost per page keeps the rate of the biggest run near the
// smallest one's. The engine's reading of each register is checked against the bare sqlite3 API
// running the template's own statement; the run exits non-zero when they differ.
//
// The year's register is then run five times in a row through the program's own report runner, to
// the preview's pages and to a PDF file by turns, and each run prints the resident memory (VmRSS)
// before it, at its peak and after it. The peak is the kernel's high-water mark of the resident
// memory (VmHWM), reset to the memory resident at the start of each run (/proc/self/clear_refs):
// the most the run held at any moment, not a sample. Where the reset is refused the peak is the
// process's own since it began, and the line says so.
//
//   bench-report-pages [sizes|year|all]   (all by default)

#include "DemoInstallation.h"
#include "InvoiceRegister.h"
#include "Prompt.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <QFile>

#include <malloc.h>
#include <vector>

namespace {

constexpr const char* kProgram = "bench-report-pages";
// The size runs: invoices of two lines (three rows each) spread over 300 days from the year's first,
// the register's period stretched to the pages wanted.
constexpr int kSizeInvoices = 30000;
constexpr int kSizeLines = 2;
constexpr int kSizeSpread = 300;
// The year: excise invoices (165, the register printed) and the other kind (161) beside them.
constexpr int kYearInvoicesPerKind = 2700;

struct Run {
    bench::RenderFigures pdf;
    double heldMb = 0;      // the heap the laid-out report holds, before its pages are painted
    double shownMb = 0;     // and after, for as long as the preview is shown
    double previewMs = 0;   // the preview's pages, after the same rows, template and layout
    int previewPages = 0;

    double pdfRate() const { return pdf.pages / std::max(0.001, pdf.totalMs() / 1000); }
    double previewRate() const
    {
        return previewPages / std::max(0.001, (pdf.htmlMs + pdf.layoutMs + previewMs) / 1000);
    }
};

// The bytes the program has taken from the heap and not given back, over every thread's arena.
std::size_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 where it cannot be read.
double StatusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Resets the resident memory's high-water mark to what is resident now; false where the kernel
// refuses.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The preview's pages: what QPrintPreviewDialog does when it opens, without a window.
double PreviewPages(const report::PaginatedReport& pages, int* count)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pages.pageLayout());
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview,
                     [&pages](QPrinter* target) { pages.paint(*target); });
    const auto start = bench::Clock::now();
    preview.updatePreview();
    const double took = bench::Ms(bench::Clock::now() - start);
    *count = preview.pageCount();
    return took;
}

// The request rendered to a PDF file and to the preview's pages, the best of `rounds` of each.
Run Render(const report::ReportRequest& request, const QString& pdf, int rounds)
{
    Run run;
    run.pdf = bench::RenderToPdf(request, pdf, rounds, kProgram);
    const report::RenderedHtml html = report::RenderHtml(request);
    const std::size_t heapBefore = HeapInUse();
    const report::PaginatedReport pages(html.html, html.landscape, html.runningHead);
    run.heldMb = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / (1024.0 * 1024.0);
    for (int round = 0; round < rounds; ++round) {
        const double took = PreviewPages(pages, &run.previewPages);
        run.previewMs = round == 0 ? took : std::min(run.previewMs, took);
        run.shownMb = (static_cast<double>(HeapInUse()) - static_cast<double>(heapBefore)) / (1024.0 * 1024.0);
    }
    if (run.previewPages != run.pdf.pages)
        bench::Fail(kProgram, "the preview shows " + std::to_string(run.previewPages) + " pages, the PDF holds " +
                                  std::to_string(run.pdf.pages));
    return run;
}

// The engine's rows of the request against the bare side's over the same period.
void CheckRows(const report::ReportRequest& request, const QDate& to)
{
    const report::ReportTemplate parsed = bench::RegisterTemplate(request, kProgram);
    bench::BareRegisterReader bare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(), gDbPassword.toStdString(),
                                   kProgram);
    const bench::Checksum b = bare.read(parsed.main, gFrDt, to);
    const bench::Checksum e = bench::EngineRead(request, parsed.main);
    if (e.rows != b.rows || std::fabs(e.net - b.net) > 0.005)
        bench::Fail(kProgram, "the engine read " + std::to_string(e.rows) + " rows, net " + std::to_string(e.net) +
                                  "; the bare side " + std::to_string(b.rows) + ", net " + std::to_string(b.net));
}

void Print(const char* what, const Run& r)
{
    std::printf("%-34s %5d pages  rows+template %8.0f ms  layout %8.0f ms  PDF %8.0f ms  preview %8.0f ms  "
                "| to PDF %6.1f pages/s  preview %6.1f pages/s  | held %6.1f MB, %6.1f MB once painted\n",
                what, r.pdf.pages, r.pdf.htmlMs, r.pdf.layoutMs, r.pdf.paintMs, r.previewMs, r.pdfRate(),
                r.previewRate(), r.heldMb, r.shownMb);
    std::fflush(stdout);
}

// The request run five times in a row by the program's runner, to the preview's pages and to a PDF
// file by turns, with the resident memory before each run, at its peak and after it.
void ResidentOverRuns(report::ReportRequest request, const QString& pdf)
{
    report::EngineReportRunner runner;
    int shown = 0;
    runner.preview = [&shown](const report::PaginatedReport& pages, const QString&) { PreviewPages(pages, &shown); };
    const double first = StatusMb("VmRSS");
    double most = 0;
    for (int run = 1; run <= 5; ++run) {
        const bool toPdf = run % 2 == 0;
        request.destination = toPdf ? report::Destination::File : report::Destination::Screen;
        request.outputFile = pdf;
        QFile::remove(pdf);
        const double before = StatusMb("VmRSS");
        const bool reset = ResetPeak();
        const auto start = bench::Clock::now();
        if (!runner.run(request, nullptr))
            bench::Fail(kProgram, "the year's register did not run");
        const double took = bench::Ms(bench::Clock::now() - start);
        const double peak = StatusMb("VmHWM");
        const double after = StatusMb("VmRSS");
        most = std::max(most, peak);
        std::printf("  run %d, %-7s %8.0f ms | resident before %6.0f MB, peak %6.0f MB%s, after %6.0f MB (%+.0f MB)\n",
                    run, toPdf ? "to PDF" : "preview", took, before, peak, reset ? "" : " (since the start)", after,
                    after - before);
        std::fflush(stdout);
    }
    std::printf("  resident over the five runs: %.0f MB before the first, %.0f MB after the last (%+.0f MB), "
                "peak %.0f MB\n",
                first, StatusMb("VmRSS"), StatusMb("VmRSS") - first, most);
}

void Sizes(const QTemporaryDir& dir)
{
    bench::AddInvoices(*gcnYear, kSizeInvoices, kSizeLines, gFrDt, 165, kSizeSpread);
    // Days of the period for about 100, 500 and 2,000 pages (some 33 rows, 11 invoices, a page).
    const std::vector<std::pair<const char*, int>> sizes{
        {"date-wise register,   ~100 pages", 11}, {"date-wise register,   ~500 pages", 55}, {"date-wise register, ~2,000 pages", 219}};
    std::vector<Run> runs;
    for (const auto& [what, days] : sizes) {
        const QDate to = gFrDt.addDays(days - 1);
        const report::ReportRequest request = bench::SalesRegisterRequest(
            reports::RegisterLayout::DateWise, QStringLiteral("Sales Report - Date Wise"), to);
        CheckRows(request, to);
        // The short runs are taken three times, the best counting, so that a moment's load on the
        // machine does not pass for their rate.
        runs.push_back(Render(request, dir.filePath(QStringLiteral("size.pdf")), days < 100 ? 3 : 1));
        Print(what, runs.back());
    }
    std::printf("  the smallest run's rate over the biggest's: to PDF %.2fx, preview %.2fx (flat: 1.00x)\n",
                runs.front().pdfRate() / runs.back().pdfRate(), runs.front().previewRate() / runs.back().previewRate());
}

void Year(const QTemporaryDir& dir)
{
    bench::AddYearOfInvoices(*gcnYear, kYearInvoicesPerKind);
    const long invoices = gcnYear->query("SELECT count(*) FROM SP WHERE DocId IN (161, 165)").at(0, 0).toInt();
    const long lines = gcnYear->query("SELECT count(*) FROM SPDet").at(0, 0).toInt();
    std::printf("a year of %ld invoices of both kinds, %ld lines, %s to %s\n", invoices, lines,
                qPrintable(gFrDt.toString(Qt::ISODate)), qPrintable(gToDt.toString(Qt::ISODate)));
    const report::ReportRequest request =
        bench::SalesRegisterRequest(reports::RegisterLayout::DateWise, QStringLiteral("Sales Report - Date Wise"));
    CheckRows(request, gToDt);
    std::printf("date-wise register of the year, five runs by the program's runner:\n");
    ResidentOverRuns(request, dir.filePath(QStringLiteral("runs.pdf")));
    Print("date-wise register of the year", Render(request, dir.filePath(QStringLiteral("year.pdf")), 1));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("all");
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    if (what == QLatin1String("sizes") || what == QLatin1String("all")) {
        QTemporaryDir dir;
        OpenDemoCompany(dir, kProgram);
        Sizes(dir);
    }
    if (what == QLatin1String("year") || what == QLatin1String("all")) {
        QTemporaryDir dir;
        OpenDemoCompany(dir, kProgram);
        Year(dir);
    }
    return 0;
}

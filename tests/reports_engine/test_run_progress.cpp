// A report run's progress without a window: a whole run tells the reading, the layout and the pages
// in that order, moving inside each, and ends at its total; a run stopped in any stage produces
// nothing, says nothing, and leaves no file under the chosen name and an existing one as it was.

#include "ChallanFixture.h"
#include "ReportTestKit.h"

#include "RptWIPBill.h"
#include "RunProgress.h"
#include "RunWatch.h"

#include "Words.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <optional>
#include <set>

namespace {

using Stage = report::RunProgress::Stage;

// Every change as the run tells it; stops the run at its `stopAfter`-th change inside `stopIn`, or
// at its `stopAtTick`-th tick.
class RecordedRun : public report::RunProgress {
public:
    struct Seen {
        Stage stage;
        int value;
    };
    std::vector<Seen> seen;
    std::vector<Seen> ticks;
    std::optional<Stage> stopIn;
    int stopAfter = 1;
    std::optional<std::size_t> stopAtTick;
    int ends = 0;

    std::vector<Stage> stages() const
    {
        std::vector<Stage> order;
        for (const Seen& s : seen)
            if (order.empty() || order.back() != s.stage)
                order.push_back(s.stage);
        return order;
    }
    std::set<int> valuesIn(Stage stage) const
    {
        std::set<int> values;
        for (const Seen& s : seen)
            if (s.stage == stage)
                values.insert(s.value);
        return values;
    }

protected:
    void changed() override
    {
        seen.push_back({stage(), value()});
        if (stopIn && stage() == *stopIn && --stopAfter == 0)
            cancel();
    }
    void ticked() override
    {
        ticks.push_back({stage(), value()});
        if (stopAtTick && ticks.size() == *stopAtTick)
            cancel();
    }
    void ended() override { ++ends; }
};

// Counts the previews shown on the screen; one that stays open is closed, so that a test that
// shows one by mistake fails instead of waiting for ever.
class ShownPreviews : public QObject {
public:
    ShownPreviews()
    {
        qApp->installEventFilter(this);
        QObject::connect(&safety_, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        safety_.start(1000);
    }
    ~ShownPreviews() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(watched); d && !d->testAttribute(Qt::WA_DontShowOnScreen))
                ++onScreen;
        return false;
    }
    int onScreen = 0;

private:
    QTimer safety_;
};

class RunProgressTest : public ChallanTest {
protected:
    void SetUp() override
    {
        ChallanTest::SetUp();
        std::vector<LineSpec> lines;
        for (int i = 0; i < 90; ++i)
            lines.push_back({1 + i % 6, 1.0 + i, 10.0});
        const auto saved = save(makeChallan(lines, QStringLiteral("12")));
        request = reports::ChallanPrintRequest(saved.spId, AmtInWords(saved.net, 0), QStringLiteral("RptDC164.rpt"),
                                               QStringLiteral("DELIVERY CHALLAN"));
        request.destination = report::Destination::File;
        request.outputFile = QStringLiteral("challan.pdf");
        pdf = folder() + QStringLiteral("/challan.pdf");
    }

    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    report::ReportRequest request;
    QString pdf;
    RecordingEngine engine;
};

} // namespace

TEST_F(RunProgressTest, AWholeRunTellsTheReadingTheLayoutAndThePagesInOrderAndEndsAtItsTotal)
{
    RecordedRun run;
    ASSERT_TRUE(report::RunReport(request, &run)) << (prompts.empty() ? "" : prompts.last().text.toStdString());
    const int pages = PdfPages(pdf).size();
    ASSERT_GE(pages, 3);

    EXPECT_EQ(run.stages(), (std::vector<Stage>{Stage::Reading, Stage::Layout, Stage::Pages}));
    for (std::size_t i = 1; i < run.seen.size(); ++i)
        EXPECT_GE(run.seen[i].value, run.seen[i - 1].value) << "change " << i;
    EXPECT_EQ(run.seen.back().value, report::RunProgress::kTotal);
    EXPECT_EQ(run.ends, 1);
    // It moves inside every stage, and page by page.
    EXPECT_GE(run.valuesIn(Stage::Reading).size(), 3u);
    EXPECT_GE(run.valuesIn(Stage::Layout).size(), 3u);
    EXPECT_GE(run.valuesIn(Stage::Pages).size(), static_cast<std::size_t>(pages));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(RunProgressTest, ARunStoppedInAnyStageLeavesNoFileAndAnExistingOneAsItWas)
{
    struct Case {
        Stage stopIn;
        int stopAfter;   // changes inside the stage before the stop
        bool existing;
    };
    const Case cases[] = {
        {Stage::Reading, 2, false}, {Stage::Layout, 1, false}, {Stage::Layout, 2, true},
        {Stage::Pages, 2, false},   {Stage::Pages, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << static_cast<int>(c.stopIn) << " after " << c.stopAfter
                                          << (c.existing ? ", existing file" : ""));
        PutTarget(pdf, c.existing);
        const QStringList before = folderEntries();
        prompts.clear();
        prompts.answer(prompt::Answer::Yes);

        RecordedRun run;
        run.stopIn = c.stopIn;
        run.stopAfter = c.stopAfter;
        EXPECT_FALSE(report::RunReport(request, &run));

        EXPECT_TRUE(run.cancelled());
        EXPECT_EQ(run.stages().back(), c.stopIn) << "nothing went on past the stop";
        EXPECT_LT(run.seen.back().value, report::RunProgress::kTotal);
        EXPECT_EQ(run.ends, 1);
        // Only the question whether to replace the file, asked before the run.
        ASSERT_EQ(prompts.shown().size(), c.existing ? 1u : 0u);
        if (c.existing) {
            EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("exists already")));
        }
        EXPECT_EQ(folderEntries(), before) << "no temporary file is left beside it";
        if (c.existing) {
            EXPECT_EQ(FileBytes(pdf), "my own notes");
        } else {
            EXPECT_FALSE(QFileInfo::exists(pdf));
        }
    }
}

TEST_F(RunProgressTest, TheQuestionToReplaceAFileComesBeforeTheRunAndANoStartsNone)
{
    PutTarget(pdf, true);
    prompts.answer(prompt::Answer::No);
    RecordedRun run;
    EXPECT_FALSE(report::RunReport(request, &run));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(run.seen.empty()) << "no stage was begun";
    EXPECT_EQ(run.ends, 1);
    EXPECT_EQ(FileBytes(pdf), "my own notes");
}

// The preview's pages are the run's last stage: the busy signs are gone when it is seen, and a run
// stopped while they are painted opens no preview.
TEST_F(RunProgressTest, ThePreviewIsTheRunsLastStageAndAStoppedOneIsNotSeen)
{
    report::EngineReportRunner plain;
    report::ReportRunner* previous = report::InstallRunner(&plain);
    request.destination = report::Destination::Screen;

    RecordedRun whole;
    bool finishedWhenSeen = false;
    int previewPages = 0;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        finishedWhenSeen = whole.finished();
        if (auto* w = d->findChild<QPrintPreviewWidget*>())
            previewPages = w->pageCount();
        d->reject();
    });
    EXPECT_TRUE(report::RunReport(request, &whole));
    EXPECT_TRUE(finishedWhenSeen);
    EXPECT_GE(previewPages, 3);
    EXPECT_EQ(whole.stages(), (std::vector<Stage>{Stage::Reading, Stage::Layout, Stage::Pages}));
    EXPECT_GE(whole.valuesIn(Stage::Pages).size(), static_cast<std::size_t>(previewPages));
    EXPECT_EQ(whole.seen.back().value, report::RunProgress::kTotal);

    RecordedRun stopped;
    stopped.stopIn = Stage::Pages;
    stopped.stopAfter = 2;
    // A preview put on the screen is seen; one that stays open is closed, and the test fails.
    ShownPreviews shown;
    EXPECT_FALSE(report::RunReport(request, &stopped));
    EXPECT_EQ(shown.onScreen, 0);
    EXPECT_EQ(stopped.ends, 1);
    EXPECT_TRUE(prompts.empty());
    report::InstallRunner(previous);
}

// A run to a printer that is not there says so before it reads a row, instead of after the
// clerk has waited through the whole report.
TEST_F(RunProgressTest, AMissingPrinterIsToldBeforeTheRunReadsAnything)
{
    request.destination = report::Destination::Printer;
    engine.printerMissing = true;
    RecordedRun run;
    EXPECT_FALSE(report::RunReport(request, &run));
    EXPECT_TRUE(run.seen.empty()) << "no stage was begun";
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No default printer is set up on this computer; nothing was printed."));
    EXPECT_EQ(engine.printed, 0);
}

// The preview's print button to a PDF file: the file is put in place only once its last page is
// painted, so that a stop leaves no part of a file under the name and a file there as it was.
TEST_F(RunProgressTest, APdfPrintedFromThePreviewIsPutInPlaceOnlyWhole)
{
    QString html = QStringLiteral("<html><body><table width=\"100%\" border=\"1\"><thead><tr><td width=\"20%\">No</td>"
                                  "<td width=\"80%\">Party</td></tr></thead><tbody>");
    for (int r = 1; r <= 400; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>Party %1</td></tr>").arg(r);
    html += QStringLiteral("</tbody></table></body></html>");
    const report::PaginatedReport pages(html, false);
    ASSERT_GT(pages.pageCount(), 4);

    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over an existing file" : "a new file");
        PutTarget(pdf, existing);
        const QStringList before = folderEntries();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);

        RecordedRun stopped;
        stopped.stopIn = Stage::Pages;
        stopped.stopAfter = 3;
        QString error;
        EXPECT_FALSE(report::PrintPreviewPages(pages, printer, &error, &stopped));
        EXPECT_TRUE(error.isEmpty()) << "a stop is not told";
        EXPECT_EQ(folderEntries(), before) << "no part of a file is left";
        if (existing) {
            EXPECT_EQ(FileBytes(pdf), "my own notes");
        }
        EXPECT_EQ(printer.outputFileName(), pdf);

        RecordedRun whole;
        EXPECT_TRUE(report::PrintPreviewPages(pages, printer, &error, &whole)) << error.toStdString();
        EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
        QStringList after = before;
        if (!existing)
            after << QStringLiteral("challan.pdf");
        after.sort();
        EXPECT_EQ(folderEntries(), after);
    }
}

namespace {

// A report of some thousand rows in groups, read from the master file: each product with every
// product, packing, unit and term.
const QString kManyRowsTemplate = QStringLiteral(R"(<!--
tables: PrdMst, PackMst, UnitMst, TermMst
select: a.PrdName AS Product, b.PrdCode AS Other, PackMst.PackType AS Packing, UnitMst.UnitName AS Unit,
        TermMst.TermName AS Term
from: PrdMst AS a, PrdMst AS b, PackMst, UnitMst, TermMst
order: a.PrdId, a.NewId, b.PrdId, b.NewId, PackMst.TypeId, UnitMst.UnitId, TermMst.TermId
group: product = Product
-->{{#product}}<h2>{{Product}}</h2>
{{#rows}}<p>{{Other}} {{Packing}} {{Unit}} {{Term}}</p>
{{/rows}}{{/product}})");

} // namespace

// The rows are read, shaped for the template and put through it in small steps that the run is told
// of; a stop told at any of them, even inside the statement or while the text is made, is heeded
// there: nothing is told after it and nothing comes back.
TEST_F(RunProgressTest, TheReadingMovesThroughItsRowsAndHeedsAStopAnywhereInIt)
{
    WriteTemplate(folder(), QStringLiteral("ManyRows.html"), kManyRowsTemplate);
    report::ReportRequest many;
    many.templateName = QStringLiteral("ManyRows.rpt");
    many.dataFiles = {gMasterDbPath, gMasterDbPath, gMasterDbPath, gMasterDbPath};

    RecordedRun whole;
    const report::RenderedHtml html = report::RenderHtml(many, &whole);
    ASSERT_GE(html.html.count(QStringLiteral("<p>")), 1000);
    ASSERT_EQ(whole.stages(), (std::vector<Stage>{Stage::Reading}));
    // The reading's share of the whole run: from where it begins to where the layout would.
    const int first = whole.seen.front().value;
    const int last = whole.seen.back().value;
    EXPECT_EQ(first, 0);
    ASSERT_GE(last, 50);
    for (std::size_t i = 1; i < whole.seen.size(); ++i)
        EXPECT_LE(whole.seen[i].value - whole.seen[i - 1].value, (last - first) / 10) << "change " << i;
    // Ticks come inside the statement, before anything has moved, and after the rows are shaped, as the
    // text is made.
    ASSERT_GE(whole.ticks.size(), 2u);
    EXPECT_EQ(whole.ticks.front().value, first);
    EXPECT_GE(whole.ticks.back().value, (first + last) / 2);

    // A stop at every tick, and at some of the changes between them.
    for (std::size_t tick = 1; tick <= whole.ticks.size(); ++tick) {
        SCOPED_TRACE(::testing::Message() << "tick " << tick);
        RecordedRun run;
        run.stopAtTick = tick;
        report::RenderedHtml stopped;
        EXPECT_NO_THROW(stopped = report::RenderHtml(many, &run));
        EXPECT_TRUE(run.cancelled());
        EXPECT_TRUE(stopped.html.isEmpty());
        EXPECT_EQ(run.ticks.size(), tick) << "no tick after the stop";
        EXPECT_EQ(run.seen.back().value, run.ticks.back().value) << "nothing moved after the stop";
    }
    for (std::size_t change = 2; change < whole.seen.size(); change += 5) {
        SCOPED_TRACE(::testing::Message() << "change " << change);
        RecordedRun run;
        run.stopIn = Stage::Reading;
        run.stopAfter = static_cast<int>(change);
        report::RenderedHtml stopped;
        EXPECT_NO_THROW(stopped = report::RenderHtml(many, &run));
        EXPECT_TRUE(stopped.html.isEmpty());
        EXPECT_EQ(run.seen.size(), change) << "nothing told after the stop";
    }
    EXPECT_TRUE(prompts.empty());
}

// A run stopped inside the statement that reads its rows says nothing of the statement it broke
// off, and makes neither a file nor a preview.
TEST_F(RunProgressTest, ARunStoppedInItsStatementMakesNothingAndSaysNothing)
{
    report::EngineReportRunner plain;
    report::ReportRunner* previous = report::InstallRunner(&plain);
    ShownPreviews shown;
    for (const auto destination : {report::Destination::File, report::Destination::Screen}) {
        SCOPED_TRACE(destination == report::Destination::File ? "to a file" : "to the screen");
        const QStringList before = folderEntries();
        request.destination = destination;
        RecordedRun run;
        run.stopAtTick = 1;
        EXPECT_FALSE(report::RunReport(request, &run));
        EXPECT_EQ(run.ticks.size(), 1u);
        EXPECT_EQ(run.stages(), (std::vector<Stage>{Stage::Reading}));
        EXPECT_EQ(run.ends, 1);
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(folderEntries(), before);
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    EXPECT_EQ(shown.onScreen, 0);
    report::InstallRunner(previous);
}

// The preview's print button to a PDF file, through the print dialog as the clerk presses it: a print
// made closes the preview, as Qt's own does; one stopped (nothing said) or failing (the failure said)
// leaves it open, and the file as it was.
TEST_F(RunProgressTest, APrintFromThePreviewStoppedOrFailedLeavesThePreviewOpen)
{
    QString html = QStringLiteral("<html><body>");
    for (int r = 1; r <= 300; ++r)
        html += QStringLiteral("<p>Line %1</p>").arg(r);
    html += QStringLiteral("</body></html>");
    const report::PaginatedReport pages(html, false);
    ASSERT_GT(pages.pageCount(), 2);

    enum class End { Made, Stopped, Failed };
    for (const End end : {End::Made, End::Stopped, End::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        const QString target = end == End::Failed ? folder() + QStringLiteral("/nowhere/printed.pdf") : pdf;
        PutTarget(pdf, true);
        const QStringList before = folderEntries();
        prompts.clear();
        bool printed = false;
        bool openAfter = false;
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(target);
            QAction* print = nullptr;
            for (QAction* a : preview->findChildren<QAction*>())
                if (a->text() == QLatin1String("Print"))
                    print = a;
            ASSERT_NE(print, nullptr);
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->accept();
            });
            RunWatch watch(end == End::Stopped ? kPagesLabel : QString());
            print->trigger();
            EXPECT_EQ(watch.cancelled, end == End::Stopped);
            printed = true;
            openAfter = preview->isVisible();
            if (openAfter)
                preview->reject();
        });
        report::ShowPreview(pages, QStringLiteral("Report View"), nullptr);
        ASSERT_TRUE(printed);
        switch (end) {
        case End::Made:
            EXPECT_FALSE(openAfter);
            EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
            EXPECT_TRUE(prompts.empty());
            break;
        case End::Stopped:
            EXPECT_TRUE(openAfter);
            EXPECT_EQ(FileBytes(pdf), "my own notes");
            EXPECT_TRUE(prompts.empty());
            break;
        case End::Failed:
            EXPECT_TRUE(openAfter);
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("The file \"%1\" cannot be written").arg(target)))
                << prompts.last().text.toStdString();
            break;
        }
        if (end != End::Made) {
            EXPECT_EQ(folderEntries(), before);
        }
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

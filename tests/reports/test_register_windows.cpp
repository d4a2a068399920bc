// The register windows as the clerk uses them: the dates kept inside the year, the checks of Ok in
// their order and where they leave the focus, the party chosen by name, the refusal of a register
// without a document kind; the document id the menu hands over kept across activations and replaced
// by the menu; a failed output told and the next one made whole; the PDF of a party-wise invoice
// register with its parties and totals.

#include "RegisterDocuments.h"
#include "ReportTestKit.h"
#include "ShellTestSupport.h"
#include "OpenLists.h"
#include "ui/Controls.h"
#include "WindowKeys.h"

#include "PeriodRegisters.h"
#include "ReportWindows.h"

#include "Format.h"
#include "Globals.h"
#include "MDISal.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Each test runs against a recording report runner instead of the one installed before it, so Ok
// leaves requests to inspect rather than output. Drop lists are kept shut on focus for the whole
// test, and TearDown puts both settings back.
class RegisterWindowTest : public ShellTest, public WindowKeys {
protected:
    void SetUp() override
    {
        // The shell is set up first, so the switches below act on the running shell, and TearDown
        // undoes them before the shell goes down.
        ShellTest::SetUp();
        ui::SetDropListsOnFocus(false);
        // InstallRunner hands back the runner it replaces; that one is kept so TearDown can
        // restore it.
        previous_ = report::InstallRunner(&runner);
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the shell is torn down with its own runner and
        // list behaviour in place.
        report::InstallRunner(previous_);
        ui::SetDropListsOnFocus(true);
        ShellTest::TearDown();
    }

    // The id goes into gCallDocId before the window is made, because the window keeps the id in
    // force at that moment: a later change of gCallDocId does not reach it (see the menu test).
    // The caller owns the returned window, and it closes when the pointer goes.
    template <class W>
    std::unique_ptr<W> open(int docId)
    {
        gCallDocId = docId;
        auto w = std::make_unique<W>();
        w->show();
        w->activateWindow();
        // EXPECT rather than ASSERT because the helper returns a value, and gtest's fatal
        // assertions need a void function; a window that never becomes active still comes back to
        // the test.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Events are processed after the Tab so the focus-out checks and any prompts they raise have
    // run before the caller looks. A failed ASSERT here ends only this helper, not the test.
    static void tab()
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Every request the windows send is kept here in order, so requests()[0] is the first Ok that
    // got through.
    report::RecordingReportRunner runner;

private:
    report::ReportRunner* previous_ = nullptr;
};

} // namespace

// Today is the To date only when it lies inside the open year; otherwise the year's last day is
// used.
TEST_F(RegisterWindowTest, TheDatesStartAtTheYearAndALeftDateIsKeptInsideIt)
{
    openCompany(1);
    auto w = open<reports::RptWIPDatewise>(164);
    EXPECT_EQ(w->DTPFrDt->date(), gFrDt);
    EXPECT_EQ(w->DTPToDt->date(), IsDateInYear(QDate::currentDate()) ? QDate::currentDate() : gToDt);
    EXPECT_EQ(w->DTPFrDt->displayFormat(), QStringLiteral("dd-MM-yyyy"));

    focus(w->DTPFrDt);
    // Three days before the year: on leaving, the box is set back to gFrDt and exactly one prompt
    // names that date in the box's own format.
    w->DTPFrDt->setDate(gFrDt.addDays(-3));
    tab();
    EXPECT_EQ(w->DTPFrDt->date(), gFrDt);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Date is ealier than the selected financial year. %1 will be assigned.")
                                       .arg(gFrDt.toString(QStringLiteral("dd-MM-yyyy"))));
    focus(w->DTPToDt);
    // One day past the year's end is pulled back to gToDt.
    w->DTPToDt->setDate(gToDt.addDays(1));
    tab();
    EXPECT_EQ(w->DTPToDt->date(), gToDt);

    // The party-wise window shows its dates with slashes, unlike the date-wise window's dashes;
    // the temporary window is destroyed at the end of this statement.
    EXPECT_EQ(open<reports::RptWIPPrtyWse>(164)->DTPFrDt->displayFormat(), QStringLiteral("dd/MM/yyyy"));
}

// Run for both pickers. Each must still hold its date after a Space and a Tab, and no prompt may
// appear at any point.
TEST_F(RegisterWindowTest, SpaceInADateNeverLeavesItBlank)
{
    openCompany(1);
    auto w = open<reports::RptWIPDatewise>(164);
    for (ui::DatePicker* date : {w->DTPFrDt, w->DTPToDt}) {
        SCOPED_TRACE(date->objectName().toStdString());
        const QDate before = date->date();
        focus(date);
        // As the keyboard sends it, to the window.
        QTest::keyClick(w->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        // Checked before the Tab, because a blank picker could otherwise be refilled by the
        // focus-out check and hide the fault.
        EXPECT_FALSE(date->isNull());
        tab();
        EXPECT_EQ(date->date(), before);
    }
    EXPECT_TRUE(prompts.empty());
}

// The cases are ordered by which check should fire: the From date against the year, then the To
// date, then the order of the two. Only the last case uses the application title and leaves the
// focus unchecked.
TEST_F(RegisterWindowTest, OkChecksThePeriodInOrderAndLeavesTheFocusWhereTheFaultIs)
{
    openCompany(1);
    auto w = open<reports::RptWIPSummary>(164);
    const struct {
        QDate from, to;
        const char* text;
        QString title;
        QWidget* focus;
    } cases[] = {
        {gFrDt.addDays(-1), gToDt, "Out of financial year.", "Validation Message", w->DTPFrDt},
        {gFrDt, gToDt.addDays(1), "Out of financial year.", "Validation Message", w->DTPToDt},
        {gFrDt, gFrDt.addDays(-1), "Out of financial year.", "Validation Message", w->DTPFrDt},
        {gFrDt.addDays(9), gFrDt.addDays(8), "From Date Should not be Greater than To Date", prompt::kAppTitle, nullptr},
    };
    for (const auto& c : cases) {
        prompts.clear();
        // The focus is moved away first so that the check below sees where Ok put it, not where
        // the previous case left it.
        focus(w->optScreen);
        w->DTPFrDt->setDate(c.from);
        w->DTPToDt->setDate(c.to);
        w->Ok();
        ASSERT_EQ(prompts.shown().size(), 1u) << c.text;
        EXPECT_EQ(prompts.last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(prompts.last().title, c.title);
        if (c.focus) {
            EXPECT_EQ(focused(), c.focus) << c.text;
        }
    }
    // No case reaches the runner, since every one is refused.
    EXPECT_TRUE(runner.requests().empty());
}

TEST_F(RegisterWindowTest, APartyIsTakenByNameAndSelectedNeedsOne)
{
    openCompany(1);
    auto w = open<reports::RptWIPPrtyWse>(165);
    EXPECT_EQ(w->frSelected->title(), QStringLiteral("Parties"));
    EXPECT_TRUE(w->OptAll->isChecked());
    // The party list stays disabled until Selected is chosen, and this window offers no file
    // output.
    EXPECT_FALSE(w->CmbSelected->isEnabled());
    EXPECT_FALSE(w->optFile->isVisible()) << "screen and printer only";
    EXPECT_GT(w->CmbSelected->count(), 5);

    QTest::mouseClick(w->OptSelected, Qt::LeftButton);
    EXPECT_TRUE(w->CmbSelected->isEnabled());
    // With Selected chosen and nothing typed, Ok refuses and hands the focus to the list.
    w->Ok();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please Select the Party."));
    EXPECT_EQ(focused(), w->CmbSelected);

    prompts.clear();
    QTest::keyClicks(w->CmbSelected->lineEdit(), QStringLiteral("Nobody's Firm"));
    // The typed apostrophe never reaches the box, so the lookup is made with "Nobodys Firm".
    EXPECT_EQ(w->CmbSelected->currentText(), QStringLiteral("Nobodys Firm")) << "the apostrophe is refused";
    tab();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Party Name does not found"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(focused(), w->CmbSelected) << "the focus stays";

    prompts.clear();
    w->CmbSelected->lineEdit()->selectAll();
    // selectAll makes the typing replace the old text. Stray spaces and mixed case still find
    // party 32.
    QTest::keyClicks(w->CmbSelected->lineEdit(), QStringLiteral("  bharat auto COMPONENTS "));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    ASSERT_EQ(runner.requests().size(), 1u);
    // The party filter is added at the end of the selection formula, with the id found, not the
    // name typed.
    EXPECT_TRUE(runner.requests()[0].selectionFormula.endsWith(QStringLiteral(" and {ActMst.ActId} = 32")));
    // The template name carries the document id, 165.
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("rptPrtyWseSal165.rpt"));

    // "All" ignores what the list still shows.
    QTest::mouseClick(w->OptAll, Qt::LeftButton);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 2u);
    // Once All is chosen, the party that the list still shows adds no ActMst term to the formula.
    EXPECT_FALSE(runner.requests()[1].selectionFormula.contains(QStringLiteral("ActMst")));
}

TEST_F(RegisterWindowTest, AProductIsTakenByNameInTheProductWiseWindow)
{
    openCompany(1);
    // Document id 1 gives the sales order product window, titled by that id.
    auto w = open<reports::RptSOPrdWse>(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order Product Wise"));
    EXPECT_EQ(w->frSelected->title(), QStringLiteral("Products"));
    QTest::mouseClick(w->OptSelected, Qt::LeftButton);
    focus(w->CmbSelected);
    QTest::keyClicks(w->CmbSelected->lineEdit(), QStringLiteral("Bearing 6204"));
    tab();
    // Only the message is checked here; the focus and the count of prompts are left to the
    // open-list test.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Product Name doesn't found"));
    w->CmbSelected->lineEdit()->selectAll();
    QTest::keyClicks(w->CmbSelected->lineEdit(), QStringLiteral("shaft en8 25 MM"));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 1u);
    // "shaft en8 25 MM" matches product 3 despite its case, and the product term closes the
    // formula.
    EXPECT_TRUE(runner.requests()[0].selectionFormula.endsWith(QStringLiteral(" and {PrdMst.PrdId} = 3")));
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("rptPrdWseSO.rpt"));
}

TEST_F(RegisterWindowTest, ARegisterWithoutADocumentKindRefusesWithAMessage)
{
    openCompany(1);
    // Id 0 and an id with no document kind (77) are both refused. The first message speaks of "no
    // entry form", the second names the id.
    for (int docId : {0, 77}) {
        prompts.clear();
        auto w = open<reports::RptWIPDatewise>(docId);
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        ASSERT_EQ(prompts.shown().size(), 1u) << docId;
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
        EXPECT_TRUE(prompts.last().text.contains(docId == 0 ? QStringLiteral("no entry form") : QStringLiteral("77")))
            << prompts.last().text.toStdString();
        EXPECT_TRUE(runner.requests().empty());
        // The refusal leaves the window open, with nothing run.
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(RegisterWindowTest, TheMenusIdIsKeptAcrossActivationsAndReplacedByTheMenu)
{
    reports::RegisterPeriodRegisters();
    MDISal& main = asSuperUser(1);
    ASSERT_TRUE(menuEnabled("mnuDCRptDt2"));
    main.RunMenu(QStringLiteral("mnuDCRptDt2"));
    auto* w = main.findChild<reports::RptWIPDatewise*>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan Report - Date Wise"));
    EXPECT_EQ(w->documentId(), 164);
    const QDate from = gFrDt.addDays(3);
    w->DTPFrDt->setDate(from);

    // A print dialog hands another id over meanwhile; the register goes on with its own.
    gCallDocId = 1;
    main.mdiArea()->activateNextSubWindow();
    // The register's parent is its MDI frame, so the frame is what is made active again.
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 1u);
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("rptDCReport164.rpt"));
    EXPECT_TRUE(runner.requests()[0].selectionFormula.contains(QStringLiteral("{SP.DocId} = 164")));

    // The sales menu shows the same window for the company's invoice, with the dates left as they were.
    main.RunMenu(QStringLiteral("mnuSalRptDt2"));
    // The second menu reuses the one open window instead of making another, and replaces its title
    // and id.
    EXPECT_EQ(main.findChildren<reports::RptWIPDatewise*>().size(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Report - Date Wise"));
    EXPECT_EQ(w->documentId(), 165);
    EXPECT_EQ(w->DTPFrDt->date(), from);
    // Set only to show that Ok sends 165, the id the menu gave, whatever the global holds.
    gCallDocId = 164;
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 2u);
    EXPECT_EQ(runner.requests()[1].templateName, QStringLiteral("rptSalReport165.rpt"));
    EXPECT_EQ(runner.requests()[1].title, QStringLiteral("Sales Report - Date Wise"));

    main.RunMenu(QStringLiteral("mnuDCRptDt2"));
    // Switching back restores both the id and the title, so the id follows the last menu used.
    EXPECT_EQ(w->documentId(), 164);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan Report - Date Wise"));

    // The order registers title themselves by the id.
    main.RunMenu(QStringLiteral("mnuSOPrt2"));
    auto* orders = main.findChild<reports::RptSOPrtyWse*>();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->windowTitle(), QStringLiteral("Sales Order Party Wise"));

    // Close takes the child window with its frame.
    const int before = main.mdiArea()->subWindowList().size();
    QTest::mouseClick(orders->cmdClose, Qt::LeftButton);
    // Settle gives the close time to finish before the window list is counted.
    Settle();
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), before - 1);
    EXPECT_EQ(main.findChild<reports::RptSOPrtyWse*>(), nullptr);
}

// Every report and register window opens from its menu, as a child window of the active main
// window, with the keyboard on its first box, as the document windows do: a Space typed at once does
// not choose the printer, and the output options, Ok and Close follow the window's own boxes.
TEST_F(RegisterWindowTest, EveryReportWindowOpensWithTheFocusOnItsFirstBox)
{
    reports::RegisterPeriodRegisters();
    reports::RegisterReportWindows();
    MDISal& main = startActive();
    // Company O1 is chosen and the super user logged in through the shell's own screens, as a user
    // would.
    chooseInSelection(QStringLiteral("O1"));
    typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
    ASSERT_TRUE(gLoggedIn);
    struct Case {
        const char* menu;
        const char* window;
        const char* firstBox;
    };
    const Case cases[] = {
        {"mnuDCRptDt2", "RptWIPDatewise", "DTPFrDt"},   {"mnuDCRptPrt2", "RptWIPPrtyWse", "DTPFrDt"},
        {"mnuDCRptPrd2", "RptWIPPrdWse", "DTPFrDt"},    {"nmuDCRptSum2", "RptWIPSummary", "DTPFrDt"},
        {"mnuSalRptDt2", "RptWIPDatewise", "DTPFrDt"},  {"mnuSalRptSum2", "RptWIPSummary", "DTPFrDt"},
        {"mnuSODT2", "RptSODatewise", "DTPFrDt"},       {"mnuSOPrt2", "RptSOPrtyWse", "DTPFrDt"},
        {"mnuSOPrd2", "RptSOPrdWse", "DTPFrDt"},        {"mnuPendRpt1", "RptPendLink", "CboLink"},
        {"mnuExRpts1", "RptNonPendLink", "CboLink"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        prompts.clear();
        ASSERT_TRUE(menuEnabled(c.menu));
        main.RunMenu(QString::fromLatin1(c.menu));
        Settle();
        // Windows are found by object name, so one window class can appear in several cases
        // through different menus.
        auto* w = main.findChild<reports::PrintDialogFrame*>(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr);
        auto* box = w->findChild<QWidget*>(QString::fromLatin1(c.firstBox));
        ASSERT_NE(box, nullptr);
        QWidget* f = focused();
        ASSERT_NE(f, nullptr);
        // The focus may sit on an inner editor of the first box, such as a date picker's field,
        // which counts as the box.
        EXPECT_TRUE(f == box || box->isAncestorOf(f)) << "the focus is on " << f->objectName().toStdString();

        // The controls in the order of the keys from the window's top (an option not chosen among
        // them, for when it is): its own boxes, then the output, Ok and Close.
        std::vector<QWidget*> stops;
        // One full turn of the focus chain from the window back to itself. Widgets outside the
        // window and those that take no focus are skipped, and visibility is not checked, so
        // hidden controls still count.
        for (QWidget* s = w->nextInFocusChain(); s != w; s = s->nextInFocusChain()) {
            if (!w->isAncestorOf(s) || s->focusPolicy() == Qt::NoFocus)
                continue;
            // A part of a compound box (the editor of a date picker or of a list) is the box's.
            if (s->parentWidget() == w || s->parentWidget()->focusPolicy() == Qt::NoFocus)
                stops.push_back(s);
        }
        ASSERT_FALSE(stops.empty());
        EXPECT_EQ(stops.front(), box);
        const std::vector<QWidget*> frame{w->optScreen, w->optPrinter, w->optFile, w->txtFileName, w->cmdOk, w->cmdClose};
        ASSERT_GE(stops.size(), frame.size());
        // The last six stops must be exactly the frame's controls in this order, whatever boxes
        // come before them.
        EXPECT_EQ(std::vector<QWidget*>(stops.end() - static_cast<std::ptrdiff_t>(frame.size()), stops.end()), frame);

        // The Space goes to the focused box, so it must not reach the output options: Screen stays
        // chosen.
        QTest::keyClick(f, Qt::Key_Space);
        EXPECT_TRUE(w->optScreen->isChecked());
        EXPECT_FALSE(w->optPrinter->isChecked());
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        Settle();
        EXPECT_EQ(main.findChild<reports::PrintDialogFrame*>(QString::fromLatin1(c.window)), nullptr);
    }
}

TEST_F(RegisterWindowTest, AFailedOutputOfTheSummaryIsToldAndTheNextIsMadeWhole)
{
    openCompany(1);
    // One challan line of 4 at 95 gives the 380.00 looked for in the PDF below.
    AddStockDocument(*gcnYear, {164, "DC", 1, gFrDt.addDays(2), 31, {{1, 4, 95}}, {}});
    RecordingEngine engine;
    auto w = open<reports::RptWIPSummary>(164);
    w->DTPToDt->setDate(gToDt);
    // File output is chosen before any file name is set.
    QTest::mouseClick(w->optFile, Qt::LeftButton);

    const QString missingFolder = QDir(folder()).filePath(QStringLiteral("no-such-folder/summary.pdf"));
    w->txtFileName->setText(missingFolder);
    // The folder in the path does not exist, so the output fails with one informative prompt and
    // creates no file.
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));

    prompts.clear();
    const QString pdf = QDir(folder()).filePath(QStringLiteral("summary.pdf"));
    w->txtFileName->setText(pdf);
    // The same window, with a writable path, must now give a whole one-page PDF and no prompt, and
    // stay open.
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? "" : prompts.last().text.toStdString());
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Delivery Challan Summary Report"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Shree Ganesh Traders")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("380.00")));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(RegisterWindowTest, ThePartyWiseInvoiceRegisterPrintsItsPartiesAndTotals)
{
    openCompany(1);
    const QDate day = gFrDt.addDays(4);
    // Two invoices of one party, one of another, one outside the period and a challan of the period.
    AddStockDocument(*gcnYear, {165, "SI", 1, day, 31, {{1, 10, 95}, {2, 2, 160}}, {196.8, 3.94, 50.75, 0, 0, 0, 0, 0, 0.51}});
    AddStockDocument(*gcnYear, {165, "SI", 2, day.addDays(1), 31, {{4, 1, 2450}}, {392, 7.84, 113.99, 0, 0, 0, 0, 0, 0.17}});
    AddStockDocument(*gcnYear, {165, "SI", 3, day.addDays(2), 35, {{6, 3, 640}}, {307.2, 6.14, 0, 44.27, 0, 0, 0, 0, 0.39}});
    AddStockDocument(*gcnYear, {165, "SI", 4, gToDt, 35, {{6, 1, 640}}, {}});
    AddStockDocument(*gcnYear, {164, "DC", 9, day, 31, {{1, 1, 95}}, {}});

    // The id is set before the window is built, so it becomes an invoice register; the title is
    // set by hand because no menu gives one.
    gCallDocId = 165;
    reports::RptWIPPrtyWse w;
    w.setWindowTitle(QStringLiteral("Sales Report - Party Wise"));
    w.DTPFrDt->setDate(day);
    w.DTPToDt->setDate(day.addDays(10));
    // The request is built from the window's current run and sent straight to file, without going
    // through Ok.
    report::ReportRequest r = reports::RegisterRequest(w.currentRun(), w.windowTitle());
    r.destination = report::Destination::File;
    r.outputFile = QDir(folder()).filePath(QStringLiteral("party.pdf"));
    RecordingEngine engine;
    // On failure, the last prompt's text is printed to show why.
    ASSERT_TRUE(report::RunReport(r)) << (prompts.empty() ? "" : prompts.last().text.toStdString());

    const QString text = PdfPages(r.outputFile).join(QLatin1Char('\n'));
    // The heading gives the period with slashes, from the chosen dates, not the year's.
    EXPECT_TRUE(text.contains(QStringLiteral("Party Wise Sales Invoice Report - from %1 to %2")
                                  .arg(day.toString(QStringLiteral("dd/MM/yyyy")),
                                       day.addDays(10).toString(QStringLiteral("dd/MM/yyyy")))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Shree Ganesh Traders")));
    EXPECT_TRUE(text.contains(QStringLiteral("Deccan Pumps Pvt. Ltd.")));
    EXPECT_FALSE(text.contains(QStringLiteral("SI/4")));
    EXPECT_FALSE(text.contains(QStringLiteral("DC/9")));
    // Nets: 1270 + 252 = 1522 and 2450 + 514 = 2964 for the one party, 1920 + 358 = 2278 for the other.
    auto lineWith = [&](const QString& start) {
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (line.contains(start))
                return line.simplified();
        return QString();
    };
    // A row ends with the net, three tax columns, the round-off and the total: 1270 + 196.80 +
    // 3.94 + 50.75 + 0.51 = 1522.00.
    EXPECT_TRUE(lineWith(QStringLiteral("SI/1")).endsWith(QStringLiteral("1270.00 196.80 3.94 50.75 0.51 1522.00")))
        << lineWith(QStringLiteral("SI/1")).toStdString();
    EXPECT_TRUE(lineWith(QStringLiteral("Total of Shree Ganesh Traders"))
                    .endsWith(QStringLiteral("3720.00 588.80 11.78 164.74 0.68 4486.00")))
        << lineWith(QStringLiteral("Total of Shree Ganesh Traders")).toStdString();
    // This party's tax sits in a different slot (44.27) but prints in the same column as the other
    // party's 50.75.
    EXPECT_TRUE(lineWith(QStringLiteral("Total of Deccan Pumps Pvt. Ltd."))
                    .endsWith(QStringLiteral("1920.00 307.20 6.14 44.27 0.39 2278.00")));
    // Column by column: 3720 + 1920 = 5640, 588.80 + 307.20 = 896, 11.78 + 6.14 = 17.92, 164.74 +
    // 44.27 = 209.01, 0.68 + 0.39 = 1.07, and 4486 + 2278 = 6764.
    EXPECT_TRUE(lineWith(QStringLiteral("Grand Total")).endsWith(QStringLiteral("5640.00 896.00 17.92 209.01 1.07 6764.00")))
        << lineWith(QStringLiteral("Grand Total")).toStdString();
}

namespace {

// A register's party or product list left while its drop-down stands open: looked up or refused as
// from the shut list, for each way of leaving.
class RegisterOpenListTest : public RegisterWindowTest, public ::testing::WithParamInterface<openlists::Leave> {};

// For the way of leaving given as the test parameter, each name is typed twice, once with the list
// shut and once with it open. The two outcomes must be the same.
TEST_P(RegisterOpenListTest, TheSelectedListGivesWhatTheShutListGives)
{
    openCompany(1);
    auto parties = open<reports::RptWIPPrtyWse>(165);
    auto products = open<reports::RptSOPrdWse>(1);
    const struct {
        reports::RegisterWindow* window;
        const char* typed;
        long id;             // 0: refused
        const char* refusal;
    } cases[] = {
        {parties.get(), "Bharat Auto Components", 32, nullptr},
        {parties.get(), "Nobodys Firm", 0, "Party Name does not found"},
        {products.get(), "Shaft EN8 25 mm", 3, nullptr},
        {products.get(), "Bearing 6204", 0, "Product Name doesn't found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        reports::RegisterWindow* w = c.window;
        // Two windows are open at once, so the one under test is made active before keys are sent
        // to it.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->OptSelected, Qt::LeftButton);
        openlists::NameList l;
        l.list = w->CmbSelected;
        // A Click leaves the list by clicking the From date.
        l.clickTarget = w->DTPFrDt;
        // The result is read from the id tagged on the list. reset lets TypeAndLeave clear that
        // tag to 0 between typings.
        l.id = [w] { return ui::TagId(w->CmbSelected); };
        l.reset = [w] { ui::SetTagId(w->CmbSelected, 0); };
        const auto shut = openlists::TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), false);
        const auto open = openlists::TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), true);
        // The whole outcome must match: the id found, the messages shown and where the focus
        // ended.
        EXPECT_EQ(open, shut);
        EXPECT_EQ(shut.id, c.id);
        if (c.refusal) {
            EXPECT_EQ(shut.messages, QStringList{QString::fromLatin1(c.refusal)});
            // A refusal keeps the focus on the list; a name that is found lets the focus move on.
            EXPECT_EQ(shut.focus, QStringLiteral("CmbSelected"));
        } else {
            EXPECT_TRUE(shut.messages.isEmpty());
            EXPECT_NE(shut.focus, QStringLiteral("CmbSelected"));
        }
    }
}

// Each case runs once per way of leaving, with the test named after it.
INSTANTIATE_TEST_SUITE_P(Leaving, RegisterOpenListTest,
                         ::testing::Values(openlists::Leave::Tab, openlists::Leave::Backtab, openlists::Leave::Click),
                         [](const ::testing::TestParamInfo<openlists::Leave>& info) { return openlists::Name(info.param); });

} // namespace

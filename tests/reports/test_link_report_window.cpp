// The link report windows as the clerk uses them: their state at load, the link, party and product
// boxes and their refusals, single-document mode, the checks of Ok in their order, the run and the
// request it hands over, and the menus that open them.

#include "LinkReportFixture.h"
#include "ShellTestSupport.h"
#include "OpenLists.h"
#include "ReportTestKit.h"
#include "RunWatch.h"
#include "WindowKeys.h"

#include "ReportEngine.h"
#include "ReportWindows.h"
#include "RptPendLink.h"
#include "RunProgressDialog.h"
#include "WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <set>

namespace {

// SO/1 offers 100 of product 1; a challan of day 20 drew 40 of it.
class LinkWindowTest : public LinkReportTest, public WindowKeys {
protected:
    // The order is made before the challan so the draw has an offer to draw on. Of the 100
    // offered, 40 are drawn, so 60 stay pending, which later checks expect.
    void SetUp() override
    {
        LinkReportTest::SetUp();
        // Turned off for every test and turned back on in TearDown, so focusing a list box here
        // does not open its list.
        ui::SetDropListsOnFocus(false);
        // The recording runner stands in for the report runner; the runner it replaces is kept so
        // TearDown can put it back.
        previous_ = report::InstallRunner(&runner);
        // One line of product 1 with quantity 100; the returned id is kept in order.
        order = saveOrder(QStringLiteral("SO/"), QStringLiteral("1"), {{1, 100}});
        draw(orderOffer(order), {{1, 40}}, 20);
    }

    // Steps run in the reverse order of SetUp.
    void TearDown() override
    {
        // The window goes first, while the runner and the databases are still in place, because
        // closing a window deletes its work rows.
        window.reset();
        report::InstallRunner(previous_);
        ui::SetDropListsOnFocus(true);
        LinkReportTest::TearDown();
    }

    // Each call deletes the window held before, so a reference from an earlier call must not be
    // used after the next one.
    template <typename W>
    W& open()
    {
        auto* w = new W;
        window.reset(w);
        w->show();
        w->activateWindow();
        // The window must be active before keys are typed, or they would not reach it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return *w;
    }

    // Types into the box and leaves it with Enter, as the clerk does.
    void typeAndLeave(QWidget* box, const QString& text)
    {
        // The old text is cleared first, so the typed text replaces it rather than being added to
        // it.
        focus(box);
        if (auto* list = qobject_cast<QComboBox*>(box))
            list->setEditText(QString());
        else if (auto* line = qobject_cast<QLineEdit*>(box))
            line->clear();
        // The Enter leaves the box and runs its check, as a clerk's Enter does.
        typeEnter(text);
    }

    // The name is typed in small letters with a trailing space; the window still takes it, and the
    // ASSERT stops the test if it does not.
    void chooseLink(LinkReportWindow& w)
    {
        typeAndLeave(w.CboLink, QStringLiteral("sales order to delivery challan "));
        ASSERT_EQ(ui::TagId(w.CboLink), kOrderToChallan);
    }

    void clickOk(LinkReportWindow& w)
    {
        // A real mouse click, so Ok takes the focus before its checks run, which the focus checks
        // in the tests rely on.
        QTest::mouseClick(w.cmdOk, Qt::LeftButton);
        // Lets events queued by the click be handled before the caller looks at prompts, focus or
        // rows.
        QCoreApplication::processEvents();
    }

    // Keeps every request handed to it and runs none, so tests can read what Ok sent.
    report::RecordingReportRunner runner;
    // Owns the window under test; reset() closes it and removes its rows.
    std::unique_ptr<LinkReportWindow> window;
    // Id of SO/1 as saved in SetUp.
    long order = 0;

private:
    // Runner that was installed before SetUp, put back in TearDown.
    report::ReportRunner* previous_ = nullptr;
};

} // namespace

// Looks at each window just after it opens, before any box is touched.
TEST_F(LinkWindowTest, TheWindowsOpenOnTheYearWithTheirListsFilledAndTheBoxesClosed)
{
    RptPendLink& w = open<RptPendLink>();
    EXPECT_EQ(w.objectName(), QStringLiteral("RptPendLink"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pending Report"));
    EXPECT_EQ(w.lblPend->text(), QStringLiteral("Pending"));
    EXPECT_EQ(w.chkSingle->text(), QStringLiteral("Show report for single ducument number"));
    EXPECT_TRUE(w.lblBaseMdl->text().isEmpty());
    EXPECT_EQ(w.DTPFrDt->date(), gFrDt);
    // If today is in the financial year, To Date is today; otherwise it is the year's end.
    EXPECT_EQ(w.DTPToDt->date(), IsDateInYear(QDate::currentDate()) ? QDate::currentDate() : gToDt);
    EXPECT_EQ(w.DTPFrDt->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(w.OptAll->isChecked());
    EXPECT_TRUE(w.OptAllPrd->isChecked());
    EXPECT_TRUE(w.optScreen->isChecked());
    EXPECT_TRUE(w.PrgBar1->isHidden());
    // These boxes stay closed because the All options are checked and single-document mode is off.
    for (QWidget* box : std::initializer_list<QWidget*>{w.TxtParty, w.CboParty, w.TxtPrdCode, w.CboProduct, w.txtDocNo})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    ASSERT_EQ(w.CboLink->count(), 4);
    EXPECT_EQ(w.CboLink->itemText(0), QStringLiteral("Sales Order to Delivery Challan"));
    EXPECT_GE(w.CboParty->findText(QStringLiteral("Bharat Auto Components")), 0);
    EXPECT_GE(w.CboParty->findText(QStringLiteral("Cash")), 0);
    // The party list holds parties and Cash, but no consignee and no account such as Sales.
    EXPECT_LT(w.CboParty->findText(QStringLiteral("Godown Pune (Shree Ganesh)")), 0) << "a consignee is no party";
    EXPECT_LT(w.CboParty->findText(QStringLiteral("Sales")), 0);
    EXPECT_EQ(w.CboProduct->count(), 6);

    // Opening the second window deletes the first, so w is not used after this line.
    RptNonPendLink& e = open<RptNonPendLink>();
    EXPECT_EQ(e.objectName(), QStringLiteral("RptNonPendLink"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Non Pending Report"));
    EXPECT_EQ(e.lblPend->text(), QStringLiteral("Executed"));
    // Unlike the pending window, its number box is open before single-document mode is chosen.
    EXPECT_TRUE(e.txtDocNo->isEnabled()) << "the executed report takes a number from the start";
}

// An empty name, an unknown name and a second known name, checked in turn.
TEST_F(LinkWindowTest, TheLinkIsAcceptedByNameOnlyAndNamesItsBaseKind)
{
    RptPendLink& w = open<RptPendLink>();
    // An empty link name is refused and the focus stays on the link box.
    typeAndLeave(w.CboLink, QString());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select Link Name."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(ui::ControlOfFocus(focused()), w.CboLink);

    chooseLink(w);
    // The base label and its tag follow the accepted link.
    EXPECT_EQ(w.lblBaseMdl->text(), QStringLiteral("Sales Order"));
    EXPECT_EQ(ui::TagId(w.lblBaseMdl), 1);

    // Cleared so that last() can only be this step's prompt.
    prompts.clear();
    typeAndLeave(w.CboLink, QStringLiteral("Sales Order to Nowhere"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Link Name not found."));
    EXPECT_EQ(ui::ControlOfFocus(focused()), w.CboLink);
    // A refused name does not clear the link accepted earlier.
    EXPECT_EQ(ui::TagId(w.CboLink), kOrderToChallan) << "the link accepted before stays";

    // A second known link replaces the first and its base label.
    typeAndLeave(w.CboLink, QStringLiteral("Delivery Challan to Sales Invoice"));
    EXPECT_EQ(ui::TagId(w.CboLink), 3);
    EXPECT_EQ(w.lblBaseMdl->text(), QStringLiteral("Delivery Challan"));
}

// Each code box and name list refuses accounts of another kind and fills its partner box when it
// accepts.
TEST_F(LinkWindowTest, PartyAndProductBoxesAcceptOnlyTheirOwnKind)
{
    RptPendLink& w = open<RptPendLink>();
    // OptSelect opens both party boxes.
    w.OptSelect->click();
    EXPECT_TRUE(w.TxtParty->isEnabled() && w.CboParty->isEnabled());

    typeAndLeave(w.TxtParty, QStringLiteral("p00'2"));
    EXPECT_TRUE(prompts.empty()) << "the apostrophe is refused, the code found in small letters";
    EXPECT_EQ(ui::TagId(w.TxtParty), 32);
    EXPECT_EQ(w.CboParty->currentText(), QStringLiteral("Bharat Auto Components"));

    // The refusal clears both the tag and the name.
    typeAndLeave(w.TxtParty, QStringLiteral("CN01"));   // a consignee: not a party
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no party with this code."));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::None);
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    EXPECT_EQ(ui::TagId(w.TxtParty), 0);
    EXPECT_TRUE(w.CboParty->currentText().isEmpty());

    // The code box is emptied so the name list is checked on its own.
    w.TxtParty->clear();
    typeAndLeave(w.CboParty, QStringLiteral("Salary"));   // an expense account
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no party with this name."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    // A name in small letters is found, and its code and tag are filled in.
    typeAndLeave(w.CboParty, QStringLiteral("sunrise engineering co."));
    EXPECT_EQ(w.TxtParty->text(), QStringLiteral("P003"));
    EXPECT_EQ(ui::TagId(w.TxtParty), 33);

    // Going back to All empties and closes the boxes and drops the tag.
    w.OptAll->click();
    EXPECT_FALSE(w.TxtParty->isEnabled());
    EXPECT_TRUE(w.TxtParty->text().isEmpty() && w.CboParty->currentText().isEmpty());
    EXPECT_EQ(ui::TagId(w.TxtParty), 0);

    // OptSelPrd opens the product boxes in the same way.
    w.OptSelPrd->click();
    prompts.clear();
    typeAndLeave(w.TxtPrdCode, QStringLiteral("XX-1"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no product with this code."));
    EXPECT_EQ(ui::ControlOfFocus(focused()), w.TxtPrdCode);
    typeAndLeave(w.TxtPrdCode, QStringLiteral("sh-25"));
    EXPECT_EQ(ui::TagId(w.TxtPrdCode), 3);
    EXPECT_EQ(w.CboProduct->currentText(), QStringLiteral("Shaft EN8 25 mm"));
    // A refused product name also drops the tag that the code set.
    typeAndLeave(w.CboProduct, QStringLiteral("No Such Product"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no product with this name."));
    EXPECT_EQ(ui::TagId(w.TxtPrdCode), 0);
}

// Single-document mode turns the period and filter boxes off and back on without changing their
// choices.
TEST_F(LinkWindowTest, SingleDocumentModeClosesThePeriodAndTheFiltersAndOpensTheNumber)
{
    RptPendLink& w = open<RptPendLink>();
    // Chosen before the mode, to show later that the choice stays.
    w.OptSelPrd->click();
    w.chkSingle->click();
    EXPECT_TRUE(w.txtDocNo->isEnabled());
    for (QWidget* c : std::initializer_list<QWidget*>{w.DTPFrDt, w.DTPToDt, w.TxtJW, w.TxtColor, w.Frame3, w.Frame1,
                                                      w.OptAll, w.OptSelect, w.OptAllPrd, w.OptSelPrd, w.TxtPrdCode})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_TRUE(w.OptSelPrd->isChecked()) << "what was chosen stays";

    // The number is set so that leaving the mode can be seen to clear it.
    w.txtDocNo->setText(QStringLiteral("SO/1"));
    w.chkSingle->click();
    EXPECT_FALSE(w.txtDocNo->isEnabled());
    EXPECT_TRUE(w.txtDocNo->text().isEmpty());
    EXPECT_TRUE(w.DTPFrDt->isEnabled() && w.Frame1->isEnabled() && w.TxtPrdCode->isEnabled());
    // OptAll is still checked, so the party box stays closed after the mode ends.
    EXPECT_FALSE(w.TxtParty->isEnabled()) << "the party box keeps its own state";
}

// Each click of Ok below fails one check, so the prompts show the order: document number, party,
// date order, party again, then product.
TEST_F(LinkWindowTest, OkRefusesInTheOrderOfTheChecksAndMovesTheFocusToAnOpenBox)
{
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);   // the box the window opens on
    w.OptSelect->click();
    // With OptSelect on and no party chosen, the first failing check is the document number.
    w.chkSingle->click();
    clickOk(w);
    EXPECT_EQ(prompts.last().text, QStringLiteral("You have selected single document report and you had not given "
                                                  "the document number.Please enter the document number."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_EQ(focused(), w.txtDocNo);

    // The party check with the party box closed by single-document mode: the focus stays on Ok.
    w.txtDocNo->setText(QStringLiteral("SO/1"));
    clickOk(w);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select Party / Account Name."));
    EXPECT_EQ(focused(), w.cmdOk);

    // Leaving single-document mode opens the dates again; From and To are then swapped so the date
    // check fails.
    w.chkSingle->click();
    w.DTPFrDt->setDate(gToDt);
    w.DTPToDt->setDate(gFrDt);
    clickOk(w);
    EXPECT_EQ(prompts.last().text, QStringLiteral("From Date Should not be Greater than To Date"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Vlidation Messgae"));

    // With the dates put back, the party check comes next, and now its box is open to take the
    // focus.
    w.DTPFrDt->setDate(gFrDt);
    w.DTPToDt->setDate(gToDt);
    clickOk(w);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select Party / Account Name."));
    EXPECT_EQ(focused(), w.TxtParty);

    // All parties passes the party check, and an empty product selection fails the next one.
    w.OptAll->click();
    w.OptSelPrd->click();
    clickOk(w);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select Product Name."));
    EXPECT_EQ(focused(), w.TxtPrdCode);
    // No request was sent and no work row was written, so every check runs before the build.
    EXPECT_TRUE(runner.requests().empty());
    EXPECT_EQ(allWorkRows(), 0) << "nothing is built before the checks pass";

    // The executed report holds the period to the financial year.
    RptNonPendLink& e = open<RptNonPendLink>();
    chooseLink(e);
    // One day past the year's end.
    e.DTPToDt->setDate(gToDt.addDays(1));
    clickOk(e);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Out of financial year."));
    EXPECT_EQ(focused(), e.DTPToDt);
}

// One run from Ok: its request, its rows, a second run and closing the window.
TEST_F(LinkWindowTest, OkBuildsTheRunAndHandsItToTheReport)
{
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    // A 30-day period that covers day 20, the day of the challan.
    w.DTPToDt->setDate(gFrDt.addDays(30));
    clickOk(w);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    ASSERT_EQ(runner.requests().size(), 1u);
    const report::ReportRequest& r = runner.requests().back();
    // The request is read against the id the window reports, not its runId().
    const QString id = QString::number(w.reportedRunId());
    EXPECT_EQ(r.templateName, QStringLiteral("RptPend_NonPend.rpt"));
    // Both work tables are filtered to this run's id and joined on the transaction id.
    EXPECT_EQ(r.selectionFormula, QStringLiteral("{TrnTmp.TmpId} = ") + id + QStringLiteral(" and {TrnDetTmp.TmpId} = ") +
                                      id + QStringLiteral(" And {TrnTmp.TrnId} = {TrnDetTmp.TrnId}"));
    EXPECT_EQ(r.formula(QStringLiteral("RptHdng")),
              QStringLiteral(" Pending Sales Order Report         From Date ") + gFrDt.toString(QStringLiteral("dd-MM-yyyy")) +
                  QStringLiteral(" To Date ") + gFrDt.addDays(30).toString(QStringLiteral("dd-MM-yyyy")));
    EXPECT_EQ(r.dataFiles, (QStringList{gWorkDbPath, gWorkDbPath, gMasterDbPath, gMasterDbPath}));
    EXPECT_EQ(r.destination, report::Destination::Screen);
    EXPECT_EQ(r.title, QStringLiteral("Pending Report"));
    EXPECT_EQ(quantities(w.runId()), (Quantities{{{QStringLiteral("SO/1"), 1}, 60}}));
    EXPECT_TRUE(w.PrgBar1->isHidden());

    // Run again: the first run's rows make way for the second's.
    clickOk(w);
    ASSERT_EQ(runner.requests().size(), 2u);
    EXPECT_EQ(allWorkRows(), 2);

    // Closing the window removes its rows, and only its own.
    const auto other = linkreport::BuildExecutedList(files(), period(0, 30), 0);
    ASSERT_TRUE(other.ok);
    // Deleting the window removes its own rows.
    window.reset();
    EXPECT_EQ(allWorkRows(), 2) << "the executed run's base and product";
    EXPECT_EQ(workRows("TrnTmp", other.runId), 1);
}

// A short period is chosen before single-document mode, to show that the mode replaces it.
TEST_F(LinkWindowTest, ASingleDocumentsPendingReportCountsAndHeadsTheWholeYear)
{
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    w.DTPToDt->setDate(gFrDt.addDays(3));
    w.chkSingle->click();
    // Spaces around the number and small letters are accepted, since the run still finds SO/1.
    w.txtDocNo->setText(QStringLiteral(" so/1 "));
    clickOk(w);
    ASSERT_EQ(runner.requests().size(), 1u);
    // The dates are reset to the whole financial year, and the heading uses the year's end.
    EXPECT_EQ(w.DTPFrDt->date(), gFrDt);
    EXPECT_EQ(w.DTPToDt->date(), gToDt);
    EXPECT_TRUE(runner.requests().back().formula(QStringLiteral("RptHdng"))
                    .endsWith(QStringLiteral(" To Date ") + gToDt.toString(QStringLiteral("dd-MM-yyyy"))));
    // Same 60 as the period report: 100 less the 40 drawn.
    EXPECT_EQ(quantities(w.runId()), (Quantities{{{QStringLiteral("SO/1"), 1}, 60}}));
}

// A link with no bases writes no rows, yet a request is still sent.
TEST_F(LinkWindowTest, ARunWithoutBasesSaysNothingIsPendingAndStillShowsItsEmptyReport)
{
    // A link of which nothing is offered.
    const QString noBases = QStringLiteral("Delivery Challan to Sales Invoice");
    RptPendLink& w = open<RptPendLink>();
    typeAndLeave(w.CboLink, noBases);
    // The link must be accepted, or Ok would stop at the link check instead.
    ASSERT_NE(ui::TagId(w.CboLink), 0);
    clickOk(w);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Nothing is pending."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Noting is pending"));
    EXPECT_EQ(runner.requests().size(), 1u);
    // No rows were written, so there is no run id to hold.
    EXPECT_EQ(w.runId(), 0);

    prompts.clear();
    RptNonPendLink& e = open<RptNonPendLink>();
    typeAndLeave(e.CboLink, noBases);
    clickOk(e);
    EXPECT_TRUE(prompts.empty()) << "the executed report has no such message";
    EXPECT_EQ(runner.requests().size(), 2u);
}

// Checks the pending and executed windows the same way.
TEST_F(LinkWindowTest, AReportOfARunThatWroteNoRowShowsNoOtherUsersRows)
{
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "pending" : "executed");
        // Requests pile up across passes, so they are cleared so the count is per pass.
        runner.clear();
        // open() deletes the previous pass's window, so each pass uses a new one.
        LinkReportWindow& w = pending ? static_cast<LinkReportWindow&>(open<RptPendLink>())
                                      : static_cast<LinkReportWindow&>(open<RptNonPendLink>());
        chooseLink(w);
        w.DTPToDt->setDate(gFrDt.addDays(30));
        // A job-work filter that no base matches leaves the run with no rows.
        w.TxtJW->setText(QStringLiteral("Welding"));   // SO/1 is for machining: no base passes
        clickOk(w);
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        ASSERT_EQ(runner.requests().size(), 1u);
        EXPECT_EQ(w.runId(), 0);

        // Between the build and the report another user's run takes the id this run drew, which no
        // row of it holds.
        const auto theirs = linkreport::BuildPendingList(files(), period(0, 30), 0);
        ASSERT_TRUE(theirs.ok);
        ASSERT_EQ(theirs.baseRows, 1);
        // Renders the held request and checks that the other run's SO/1 does not show.
        const QString page = report::RenderHtml(runner.requests().back()).html;
        EXPECT_FALSE(page.contains(QStringLiteral("SO/1")));
        EXPECT_TRUE(page.contains(QStringLiteral("No document to show for this choice.")));
        // Removes the other run's rows so the next pass starts with none.
        linkreport::DeleteRunRows(*gcnWork, theirs.rowsRunId);
        window.reset();
    }
}

// A file destination without a name is refused only after the build, and the built rows are kept.
TEST_F(LinkWindowTest, AFileWithoutANameIsRefusedAfterTheBuildWhoseRowsStay)
{
    // A quick build, and one of some seconds whose progress dialog is up when the name is found
    // missing.
    for (const bool dialogUp : {false, true}) {
        SCOPED_TRACE(dialogUp ? "progress dialog up" : "quick build");
        runner.clear();
        RptPendLink& w = open<RptPendLink>();
        RunWatch watch;
        // The second pass shows the progress dialog from the start.
        watch.showAtOnce = dialogUp;
        chooseLink(w);
        w.optFile->click();
        clickOk(w);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
        EXPECT_EQ(focused(), w.txtFileName);
        EXPECT_TRUE(runner.requests().empty());
        // The build ran before the refusal: its id is set and its base row is kept.
        EXPECT_GT(w.runId(), 0);
        EXPECT_EQ(workRows("TrnTmp", w.runId()), 1);

        // With a name the same Ok sends a file request.
        w.txtFileName->setText(QStringLiteral("pending.pdf"));
        clickOk(w);
        ASSERT_EQ(runner.requests().size(), 1u);
        EXPECT_EQ(runner.requests().back().destination, report::Destination::File);
        EXPECT_EQ(runner.requests().back().outputFile, QStringLiteral("pending.pdf"));
        window.reset();
    }
}

// A year file that cannot be opened makes the build fail with a critical message, and nothing is
// kept.
TEST_F(LinkWindowTest, AFailedBuildIsToldAndStartsNoReport)
{
    // An order carried from an earlier year's file.
    carriedOrder(5, QStringLiteral("OLD/"), 5, {{1, 10}}, QString(), QString());
    // Closed so that the next open reads the changed file name.
    CloseYearFileConnections();
    // Points that earlier year to a file that does not exist.
    gcnSys->execute("UPDATE OldMst SET DbName = 'Gone.sdb' WHERE NewId = 1 AND OldId = 1");
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    // The period starts 60 days before the year, so the build needs the earlier year's file.
    w.DTPFrDt->setDate(gFrDt.addDays(-60));
    clickOk(w);
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("Gone.sdb"))) << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_TRUE(runner.requests().empty());
    EXPECT_EQ(allWorkRows(), 0);
    EXPECT_TRUE(w.PrgBar1->isHidden());
}

// The window's bar goes through the whole run: the build of the work rows, then the report's reading,
// layout and pages, to its end.
TEST_F(LinkWindowTest, TheBarMovesThroughTheBuildAndTheReportToItsEnd)
{
    // Counts the report previews in place of a real engine.
    RecordingEngine engine;
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    w.DTPToDt->setDate(gFrDt.addDays(30));
    struct Seen {
        int value;
        QString stage;
    };
    std::vector<Seen> seen;
    // Each bar value is stored with the label of the progress dialog at that moment, or an empty
    // label if there is no dialog.
    QObject::connect(w.PrgBar1, &QProgressBar::valueChanged, [&](int value) {
        QProgressDialog* d = RunWatch::dialog();
        seen.push_back({value, d ? d->labelText() : QString()});
    });
    clickOk(w);
    EXPECT_EQ(engine.previews, 1);
    ASSERT_GE(seen.size(), 2u);
    // After the run the bar is set back to 0.
    EXPECT_EQ(seen.back().value, 0) << "put back for the next run";
    // The reset value is dropped so the order and maximum checks see only the run.
    seen.pop_back();
    // Counts the distinct bar values seen while the dialog showed the given label.
    auto valuesIn = [&](const QString& stage) {
        std::set<int> values;
        for (const Seen& s : seen)
            if (s.stage == stage)
                values.insert(s.value);
        return values.size();
    };
    EXPECT_GE(valuesIn(kCollectingLabel), 2u);
    EXPECT_GE(valuesIn(kReadingLabel), 2u);
    EXPECT_GE(valuesIn(kLayoutLabel), 2u);
    // The bar never moves back within a run.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].value, seen[i - 1].value) << i;
    EXPECT_EQ(seen.back().value, w.PrgBar1->maximum()) << "the whole run reaches 100 %";
    EXPECT_TRUE(w.PrgBar1->isHidden());
}

// A cancel in the collecting step leaves no rows, no report, no prompt and no busy cursor.
TEST_F(LinkWindowTest, ACancelInTheBuildKeepsNoRowsAndStartsNoReport)
{
    RecordingEngine engine;
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    w.DTPToDt->setDate(gFrDt.addDays(30));
    {
        // The watch cancels once the collecting label shows; its scope ends before the checks so
        // the next run is not cancelled.
        RunWatch watch(kCollectingLabel);
        clickOk(w);
        EXPECT_TRUE(watch.cancelled);
    }
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(engine.previews, 0);
    EXPECT_EQ(w.runId(), 0);
    EXPECT_EQ(allWorkRows(), 0);
    EXPECT_TRUE(w.PrgBar1->isHidden());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The next run is made whole.
    clickOk(w);
    EXPECT_EQ(engine.previews, 1);
    EXPECT_EQ(quantities(w.runId()), (Quantities{{{QStringLiteral("SO/1"), 1}, 60}}));
}

namespace {

// A run's own progress whose first step (the reading of the bases) takes a tenth of a second, as a
// year's does, so that the progress dialog, estimating a long run, comes up at the run's next step;
// when asked, the clerk presses Esc in that first step: the key comes to the window while the run
// works, and is seen at the run's next turn.
class SlowFirstStep : public report::RunProgressDialog {
public:
    // The same four stages as the window's own run, with the window's bar.
    SlowFirstStep(QWidget* window, QProgressBar* bar, bool pressEsc)
        : RunProgressDialog(window, {Stage::Collecting, Stage::Reading, Stage::Layout, Stage::Pages}, bar),
          window_(window), pressEsc_(pressEsc)
    {
    }

    // Read by the test: set once the run has first moved past zero.
    bool firstStepDone = false;
    // Read by the test: whether the dialog was visible right after the base handling of the step
    // after the slow one.
    bool dialogUpAtTheNextStep = false;

protected:
    // Runs on each progress change, as the base class handles it.
    void changed() override
    {
        // The first step is done once the run has moved.
        if (firstStepDone || value() == 0) {
            RunProgressDialog::changed();
            return;
        }
        firstStepDone = true;
        if (pressEsc_) {
            // As the keyboard sends it: to the window that has the keys.
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    window_->windowHandle(), type, Qt::Key_Escape, Qt::NoModifier);
        }
        // The delay that makes this first step slow.
        QTest::qSleep(100);
        RunProgressDialog::changed();
        // Checked after the base handling, which is where the dialog may appear.
        dialogUpAtTheNextStep = dialog() && dialog()->isVisible();
    }

private:
    // Window that receives the key, by its window handle.
    QWidget* window_;
    // Whether Esc is sent in the first step.
    bool pressEsc_;
};

} // namespace

// Esc pressed in the link report's first step stops the run, also when the progress dialog comes up
// at the next step, before the key is seen: the build keeps no rows and no report starts. Without
// the key the same run goes on with its dialog up.
TEST_F(LinkWindowTest, EscInTheFirstStepStopsTheRunAsTheProgressDialogComesUp)
{
    // The pass without Esc comes first and leaves rows; the Esc pass shows that no rows remain.
    RptPendLink& w = open<RptPendLink>();
    chooseLink(w);
    w.DTPToDt->setDate(gFrDt.addDays(30));
    // Ok is given the keys so the window is active when Esc is sent.
    focus(w.cmdOk);
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "no key");
        {
            SlowFirstStep progress(&w, w.PrgBar1, esc);
            // BuildList returns true for a finished run and false for a cancelled one.
            EXPECT_EQ(w.BuildList(&progress), !esc);
            EXPECT_TRUE(progress.firstStepDone);
            EXPECT_EQ(progress.cancelled(), esc);
            if (!esc) {
                EXPECT_TRUE(progress.dialogUpAtTheNextStep);
            }
        }
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(allWorkRows() > 0, !esc);
        EXPECT_EQ(RunWatch::dialog(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w.isVisible());
        if (esc) {
            EXPECT_EQ(w.runId(), 0);
        }
        // The focus is put back so the next pass starts from the same state.
        focus(w.cmdOk);
    }
}

namespace {

// A shell fixture with the report windows registered so their menu entries can open them.
class LinkMenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        reports::RegisterReportWindows();
    }
};

} // namespace

TEST_F(LinkMenuTest, TheReportsMenuOpensEachWindowOnceAsAChildOfTheMainWindow)
{
    // Registering makes both menu names known to the shell.
    EXPECT_TRUE(shell::HasWindow(QStringLiteral("mnuPendRpt1")));
    EXPECT_TRUE(shell::HasWindow(QStringLiteral("mnuExRpts1")));
    MDISal& main = asSuperUser(2);
    ASSERT_TRUE(menuEnabled("mnuPendRpt1"));
    ASSERT_TRUE(menuEnabled("mnuExRpts1"));

    main.RunMenu(QStringLiteral("mnuPendRpt1"));
    Settle();
    // A guarded pointer, so deleting the window can be seen as null.
    QPointer<QWidget> pending = main.OpenChild(QStringLiteral("RptPendLink"));
    ASSERT_NE(qobject_cast<RptPendLink*>(pending.data()), nullptr);
    main.RunMenu(QStringLiteral("mnuExRpts1"));
    Settle();
    ASSERT_NE(qobject_cast<RptNonPendLink*>(main.OpenChild(QStringLiteral("RptNonPendLink"))), nullptr);
    main.RunMenu(QStringLiteral("mnuPendRpt1"));
    Settle();
    // Choosing the menu again brings the open window forward instead of adding a third.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2) << "the open window is brought forward";
    EXPECT_EQ(main.OpenChild(QStringLiteral("RptPendLink")), pending.data());

    // Its Close closes the child window.
    QTest::mouseClick(static_cast<RptPendLink*>(pending.data())->cmdClose, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(pending.isNull());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
}

namespace {

// The Pending Report's party and product lists left while their drop-down stands open: looked up or
// refused as from the shut list, for each way of leaving.
class LinkWindowOpenListTest : public LinkWindowTest, public ::testing::WithParamInterface<openlists::Leave> {};

// For each case the list is left once shut and once open, and both results must match.
TEST_P(LinkWindowOpenListTest, ThePartyAndProductListsGiveWhatTheShutListsGive)
{
    RptPendLink& w = open<RptPendLink>();
    // Both options are clicked so the party and product boxes are open.
    w.OptSelect->click();
    w.OptSelPrd->click();

    openlists::NameList party;
    party.list = w.CboParty;
    // A box that is enabled, so a click there can take the focus away from the list.
    party.clickTarget = w.txtDocNo->isEnabled() ? static_cast<QWidget*>(w.txtDocNo) : w.DTPToDt;
    party.code = [&w] { return w.TxtParty->text(); };
    party.id = [&w] { return ui::TagId(w.TxtParty); };
    // Before each case a known party is set so every case starts from the same state.
    party.reset = [this, &w] {
        typeAndLeave(w.TxtParty, QStringLiteral("P001"));
        ASSERT_EQ(w.CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    };

    openlists::NameList product;
    product.list = w.CboProduct;
    product.clickTarget = party.clickTarget;
    product.code = [&w] { return w.TxtPrdCode->text(); };
    product.id = [&w] { return ui::TagId(w.TxtPrdCode); };
    // The product side starts from a known product in the same way.
    product.reset = [this, &w] {
        typeAndLeave(w.TxtPrdCode, QStringLiteral("BR-6204"));
        ASSERT_EQ(ui::TagId(w.TxtPrdCode), 1);
    };

    const struct {
        const openlists::NameList& list;
        const char* typed;
        QString code;        // the code box once the name is taken; empty for a refused name
        const char* refusal;
    } cases[] = {
        {party, "Bharat Auto Components", QStringLiteral("P002"), nullptr},
        {party, "Shree Ganesh Traders", QStringLiteral("P001"), nullptr},
        {party, "Zenith Forge", QString(), "There is no party with this name."},
        {product, "Shaft EN8 25 mm", QStringLiteral("SH-25"), nullptr},
        {product, "Ball Bearing 6204", QStringLiteral("BR-6204"), nullptr},
        {product, "Unknown Casting", QString(), "There is no product with this name."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The last argument picks whether the drop-down is open when the box is left.
        const auto shut = openlists::TypeAndLeave(c.list, prompts, QString::fromLatin1(c.typed), GetParam(), false);
        const auto open = openlists::TypeAndLeave(c.list, prompts, QString::fromLatin1(c.typed), GetParam(), true);
        EXPECT_EQ(open, shut);
        if (c.refusal) {
            EXPECT_EQ(shut.messages, QStringList{QString::fromLatin1(c.refusal)});
            // A refused name shows one message and keeps the focus on the list.
            EXPECT_EQ(shut.focus, c.list.list->objectName()) << "a refused name keeps the focus";
        } else {
            EXPECT_TRUE(shut.messages.isEmpty());
            EXPECT_EQ(shut.code, c.code);
            // An accepted name fills the code box and moves the focus away.
            EXPECT_NE(shut.focus, c.list.list->objectName());
        }
    }
}

// One run for each way of leaving: Tab, Backtab and a click, each named by openlists::Name.
INSTANTIATE_TEST_SUITE_P(Leaving, LinkWindowOpenListTest,
                         ::testing::Values(openlists::Leave::Tab, openlists::Leave::Backtab, openlists::Leave::Click),
                         [](const ::testing::TestParamInfo<openlists::Leave>& info) { return openlists::Name(info.param); });

} // namespace

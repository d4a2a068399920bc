// The print dialogs of the order, the amendment and the schedule as the clerk uses them: their
// captions and output options, the Ok checks in their order, the request each hands over for every
// output, and the document windows' print hook opening the dialog of the window that prints.

#include "PrintDialogFixture.h"

#include "OrderPrintDialogs.h"
#include "ReportWindows.h"

#include "Globals.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using DialogMaker = std::function<std::unique_ptr<reports::PrintDialogFrame>()>;

// Wraps a dialog type in a factory, so one table can hold different dialog classes and build a
// fresh instance for each case.
template <class Dialog>
DialogMaker maker()
{
    return [] { return std::make_unique<Dialog>(); };
}

// Sets the globals each dialog reads when it builds its request. gPrintTrnId = 7 shows up in every
// selection formula as "= 7". gAmtWords comes back upper-cased with " ONLY" appended as the RIW
// formula, and its double space is kept.
class OrderPrintDialogTest : public PrintDialogFixture {
protected:
    void SetUp() override
    {
        PrintDialogFixture::SetUp();
        // Matches the DocId = 1 rows of PrnFrmt that the amendment tests delete or update.
        gCallDocId = 1;
        gPrintTrnId = 7;
        gAmtWords = QStringLiteral("Rupees Five Hundred  Seventy-Seven and Paise Twenty");
    }

    // Deletes a template from the Reports folder. If it cannot be removed, ASSERT_TRUE fails the
    // test, but being inside a helper it only returns from the helper.
    void removeTemplate(const char* file)
    {
        ASSERT_TRUE(QFile::remove(folder() + QStringLiteral("/Reports/") + QLatin1String(file)));
    }
};

} // namespace

TEST_F(OrderPrintDialogTest, EachDialogHasItsCaptionAndOpensTheFileBoxOnlyForAFile)
{
    const struct {
        DialogMaker make;
        const char* name;
        const char* caption;
    } dialogs[] = {
        {maker<RptSO>(), "RptSO", "Sales Order Report"},
        {maker<RptSOA>(), "RptSOA", "Sales Order Amendment Report"},
        {maker<RptSOSch>(), "RptSOSch", "Sales Order Schedule Report"},
    };
    // Checks each dialog's object name, caption, the labels of the output group, option and button
    // texts, and its starting state.
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.name);
        const auto d = c.make();
        EXPECT_EQ(d->objectName(), QLatin1String(c.name));
        EXPECT_EQ(d->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(d->frOutPut->title(), QStringLiteral("Out Put"));
        EXPECT_EQ(d->optScreen->text(), QStringLiteral("&Screen"));
        EXPECT_EQ(d->optPrinter->text(), QStringLiteral("&Printer"));
        EXPECT_EQ(d->optFile->text(), QStringLiteral("&File"));
        EXPECT_EQ(d->cmdOk->text(), QStringLiteral("&Ok"));
        EXPECT_EQ(d->cmdClose->text(), QStringLiteral("&Close"));
        // Screen is the default output, so the file-name box starts disabled.
        EXPECT_TRUE(d->optScreen->isChecked());
        EXPECT_FALSE(d->txtFileName->isEnabled());
        show(*d);
        // Toggles File on and off twice. The box must be enabled exactly while File is checked,
        // not merely once File has been clicked.
        const std::pair<QRadioButton*, bool> clicks[] = {
            {d->optFile, true}, {d->optPrinter, false}, {d->optFile, true}, {d->optScreen, false}};
        for (const auto& [option, boxOpen] : clicks) {
            QTest::mouseClick(option, Qt::LeftButton);
            EXPECT_EQ(d->txtFileName->isEnabled(), boxOpen) << option->objectName().toStdString();
        }
        // Escape has to close the dialog without handing over any request.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }
    // Neither switching options nor Escape may reach the runner or show a prompt.
    EXPECT_TRUE(runner.requests().empty());
    EXPECT_TRUE(prompts.empty());
}

// The order and the amendment look their template up first: a missing one is told whatever the
// output; with the template, "&File" without a name is refused.
TEST_F(OrderPrintDialogTest, TheOrderAndTheAmendmentAskForTheirTemplateBeforeTheFileName)
{
    const struct {
        DialogMaker make;
        const char* templateFile;
    } dialogs[] = {{maker<RptSO>(), "RptSalOrd.html"}, {maker<RptSOA>(), "RptSalOrdAmd.html"}};
    for (const auto& c : dialogs) {
        SCOPED_TRACE(c.templateFile);
        const QString path = folder() + QStringLiteral("/Reports/") + QLatin1String(c.templateFile);
        const QString kept = path + QStringLiteral(".kept");
        // Renames the template instead of deleting it, so the same file can be put back later in
        // this loop iteration.
        ASSERT_TRUE(QFile::rename(path, kept));
        const auto d = c.make();
        show(*d);
        QTest::mouseClick(d->optFile, Qt::LeftButton);
        // Clears prompts after choosing File, so only the prompt raised by Ok is counted.
        prompts.clear();
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        // File with no name is chosen, yet only the template message appears. This shows the
        // template lookup runs before the file-name check.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Please set Report File"));
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
        EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
        EXPECT_TRUE(d->isVisible()) << "a refusal leaves the dialog open";

        // With the template back, the next Ok fails on the empty name instead. The two checks use
        // differently capitalised titles, and each title is compared exactly.
        ASSERT_TRUE(QFile::rename(kept, path));
        prompts.clear();
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
        // A refused name moves the focus to the name box.
        EXPECT_EQ(focused(), d->txtFileName);
        EXPECT_TRUE(d->isVisible());
    }
    EXPECT_TRUE(runner.requests().empty());
}

TEST_F(OrderPrintDialogTest, AnAmendmentOfACompanyWithoutItsPrintFormatIsNotPrinted)
{
    // Deletes only the amendment's print-format row for document 1. The amendment then refuses
    // even on Screen output, with the same message as a missing template.
    gcnDocSet->execute("DELETE FROM PrnFrmt WHERE DocId = 1 AND ERPDocType = '4'");
    RptSOA d;
    show(d);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please set Report File"));
    EXPECT_TRUE(runner.requests().empty());

    // The order's own format does not stand in for it.
    RptSO order;
    show(order);
    QTest::mouseClick(order.cmdOk, Qt::LeftButton);
    // The order still sends its request, so the deleted row belonged to the amendment alone.
    EXPECT_EQ(runner.requests().size(), 1u);
}

// The schedule's template has a fixed name and is not looked for: its absence is the report
// engine's to tell.
TEST_F(OrderPrintDialogTest, TheScheduleChecksOnlyTheFileName)
{
    removeTemplate("rptSOSch.html");
    RptSOSch d;
    show(d);
    QTest::mouseClick(d.optFile, Qt::LeftButton);
    // File without a name is refused with the file-name message only. The removed .html template
    // raises nothing here.
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(focused(), d.txtFileName);
    EXPECT_TRUE(runner.requests().empty());

    // Back on Screen the name check no longer applies. The request goes out with the .rpt name
    // even though the .html template is gone.
    QTest::mouseClick(d.optScreen, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 1u);
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("rptSOSch.rpt"));
}

// Each dialog hands its document to the screen, the printer and a file, the same request each
// time, and stays open for the next.
TEST_F(OrderPrintDialogTest, EachDialogHandsItsDocumentToEveryOutputAndStaysOpen)
{
    // The apostrophe must reach the CompName formula unchanged.
    gCompName = QStringLiteral("Demo Engineer's Works");
    const QString words = QStringLiteral("RUPEES FIVE HUNDRED  SEVENTY-SEVEN AND PAISE TWENTY ONLY");
    using Formulas = std::vector<report::Formula>;
    const Formulas company = {{"CompName", "Demo Engineer's Works"}, {"CompAdd1", "Plot 14, MIDC Industrial Area"},
                              {"CompAdd2", "Bhosari"}, {"CompCity", "Pune"}, {"CompPin", "411026"}};
    // Appends each dialog's own formulas after the five company ones. Since formulas are compared
    // as a whole vector, their order is checked too.
    const auto with = [&company](const Formulas& more) {
        Formulas all = company;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // dataFiles are compared as complete ordered lists of year, master and system database paths.
    // Each report's count and order of files is therefore fixed.
    const QString& y = gYearDbPath;
    const QString& m = gMasterDbPath;

    const struct Case {
        DialogMaker make;
        const char* templateName;
        const char* title;
        const char* selection;
        Formulas formulas;
        QStringList dataFiles;
        std::vector<report::SubReport> subReports;
    } cases[] = {
        {maker<RptSO>(), "RptSalOrd.rpt", "Sales Order Report",
         "{SPOrd.SPOrdId} = 7 and {SPOrd.SPOrdId} = {SPOrdDet.SPOrdId}",
         with({{"CompState", "Maharashtra"}, {"CompPhone", "020-27120000"}, {"RptHdng", "SALES ORDER"},
               {"CST", "27550123456C"}, {"LST", "27550123456V"}, {"ECCCODE", "AAACD1234EXM001"}, {"RIW", words}}),
         {y, y, m, m, m, m, m, gSysDbPath},
         {{"SubRptTerm", "{SPOrd.SPOrdId} = 7", {y, y, m}}}},
        {maker<RptSOA>(), "RptSalOrdAmd.rpt", "Sales Order Amendment Report",
         "{SPOA.SPOAId} = 7 and {SPOA.SPOAId} = {SPOAD.SPOAId}",
         with({{"CompPhone", "020-27120000"}, {"RptHdng", "SALES ORDER AMENDMENT"}, {"RIW", words}}),
         {y, y, y, y, m, m, m, m, m, m},
         {{"SubRpt", "{SPOA.SPOAId} = 7", {y, y, m}}}},
        {maker<RptSOSch>(), "rptSOSch.rpt", "Sales Order Schedule Report",
         "{SPOrdSch.SPOrdSchId} = 7 and {SPOrdSch.SPOrdSchId} = {SPOrdSchD.SPOrdSchId}",
         with({{"CompState", "Maharashtra"}, {"CompPhone", "020-27120000"}, {"RptHdng", "SALES ORDER SCHEDULE"}}),
         {y, y, y, y, m, m},
         {}},
    };
    // The schedule case has no sub-report and no RIW words formula. Its sub-report loop runs zero
    // times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        // Clears recorded requests so each dialog's requests are indexed from 0.
        runner.clear();
        const auto d = c.make();
        show(*d);
        // Two Oks on Screen, then Printer, then File with a name. The dialog stays open after each
        // click and sends one request per click, giving Screen, Screen, Printer, File.
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        QTest::mouseClick(d->optPrinter, Qt::LeftButton);
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        QTest::mouseClick(d->optFile, Qt::LeftButton);
        QTest::keyClicks(d->txtFileName, QStringLiteral("ord1"));
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        // The message prints the last prompt's text when any prompt was shown.
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_TRUE(d->isVisible());

        const report::Destination outputs[] = {report::Destination::Screen, report::Destination::Screen,
                                               report::Destination::Printer, report::Destination::File};
        ASSERT_EQ(runner.requests().size(), std::size(outputs));
        for (std::size_t i = 0; i < std::size(outputs); ++i) {
            const report::ReportRequest& r = runner.requests()[i];
            EXPECT_EQ(r.templateName, QLatin1String(c.templateName));
            EXPECT_EQ(r.title, QLatin1String(c.title));
            EXPECT_EQ(r.selectionFormula, QLatin1String(c.selection));
            EXPECT_EQ(r.formulas, c.formulas);
            EXPECT_EQ(r.dataFiles, c.dataFiles);
            ASSERT_EQ(r.subReports.size(), c.subReports.size());
            for (std::size_t s = 0; s < c.subReports.size(); ++s) {
                EXPECT_EQ(r.subReports[s].name, c.subReports[s].name);
                EXPECT_EQ(r.subReports[s].selectionFormula, c.subReports[s].selectionFormula);
                EXPECT_EQ(r.subReports[s].dataFiles, c.subReports[s].dataFiles);
            }
            EXPECT_EQ(r.destination, outputs[i]) << i;
            // Only the File request carries the typed name; Screen and Printer have an empty
            // outputFile.
            EXPECT_EQ(r.outputFile, outputs[i] == report::Destination::File ? QStringLiteral("ord1") : QString()) << i;
        }
    }
}

// The amendment's template and heading are those of the amended orders' document id.
TEST_F(OrderPrintDialogTest, TheAmendmentTakesTemplateAndHeadingFromItsPrintFormat)
{
    // Points the amendment's format row at the order's template and a new heading. The request
    // picking both up shows they are read from PrnFrmt.
    gcnDocSet->execute("UPDATE PrnFrmt SET FrmtName = 'RptSalOrd.rpt', RptHdng = 'ORDER REVISION' "
                       "WHERE DocId = 1 AND ERPDocType = '4'");
    RptSOA d;
    show(d);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 1u);
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("RptSalOrd.rpt"));
    // formula() picks one formula out of the request by its name.
    EXPECT_EQ(runner.requests()[0].formula(QStringLiteral("RptHdng")), QStringLiteral("ORDER REVISION"));
}

TEST_F(OrderPrintDialogTest, ThePrintHookOpensTheDialogOfTheWindowThatPrints)
{
    const struct {
        const char* window;
        const char* dialog;
        const char* caption;
    } cases[] = {
        {"frmSO", "RptSO", "Sales Order Report"},
        {"frmSOAmend", "RptSOA", "Sales Order Amendment Report"},
        {"frmSOSch", "RptSOSch", "Sales Order Schedule Report"},
    };
    for (const auto& c : cases) {
        // A bare widget whose object name alone tells the hook which dialog to open.
        QWidget window;
        window.setObjectName(QLatin1String(c.window));
        QString shown;
        // Runs while the dialog is modal. It records the name and caption, clicks Ok to queue one
        // request, then rejects so the modal call below can return.
        whenModal([&](QDialog& d) {
            shown = d.objectName() + QLatin1Char(':') + d.windowTitle();
            static_cast<reports::PrintDialogFrame&>(d).cmdOk->click();
            QMetaObject::invokeMethod(&d, "reject");
        });
        // Set before every call, like the fixture does.
        gCallDocId = 1;
        reports::ShowDocumentPrintDialog(&window);
        EXPECT_EQ(shown, QStringLiteral("%1:%2").arg(QLatin1String(c.dialog), QLatin1String(c.caption))) << c.window;
    }
    // One request per window, in the table's order.
    ASSERT_EQ(runner.requests().size(), 3u);
    EXPECT_EQ(runner.requests()[0].templateName, QStringLiteral("RptSalOrd.rpt"));
    EXPECT_EQ(runner.requests()[1].templateName, QStringLiteral("RptSalOrdAmd.rpt"));
    EXPECT_EQ(runner.requests()[2].templateName, QStringLiteral("rptSOSch.rpt"));
}

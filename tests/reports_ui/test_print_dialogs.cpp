// The print dialogs as the clerk uses them: the output options and the file-name box, the Ok
// checks in their order and the request each hands over; the document windows' print hook and the
// user master's Print opening them.

#include "PrintDialogFixture.h"
#include "ReportTestKit.h"

#include "ReportWindows.h"
#include "RptTermMst.h"
#include "RptWIPBill.h"

#include "Globals.h"
#include "UserStore.h"
#include "WindowRegistry.h"
#include "frmUserMaster.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <ostream>

namespace {

// Sets the globals the dialogs read. gCallDocId 164 selects template RptDC164.rpt and heading
// DELIVERY CHALLAN. gPrintTrnId 5 ends up in the selection formula as {Sp.SPId} = 5. gAmtWords
// comes back in formula RIW with " only" added.
class PrintDialogTest : public PrintDialogFixture {
protected:
    void SetUp() override
    {
        PrintDialogFixture::SetUp();
        gCallDocId = 164;
        gPrintTrnId = 5;
        gAmtWords = QStringLiteral("Rupees Eight Hundred  Thirty-");
    }
};

} // namespace

TEST_F(PrintDialogTest, TheChallanDialogsOptionsOpenTheFileBoxOnlyForAFile)
{
    RptWIPBill d;
    EXPECT_EQ(d.objectName(), QStringLiteral("RptWIPBill"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Report View"));
    EXPECT_EQ(d.frOutPut->title(), QStringLiteral("Destination"));
    EXPECT_EQ(d.optScreen->text(), QStringLiteral("&Screen"));
    EXPECT_EQ(d.optPrinter->text(), QStringLiteral("&Printer"));
    EXPECT_EQ(d.optFile->text(), QStringLiteral("&File"));
    EXPECT_EQ(d.cmdOk->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(d.cmdClose->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(d.optScreen->isChecked());
    EXPECT_FALSE(d.txtFileName->isEnabled());
    showActive(d);
    // Each click is paired with the file box state expected right after it. Only File enables the
    // box, and every other option disables it again.
    const std::pair<QRadioButton*, bool> clicks[] = {{d.optFile, true}, {d.optPrinter, false}, {d.optFile, true}, {d.optScreen, false}};
    for (const auto& [option, boxOpen] : clicks) {
        QTest::mouseClick(option, Qt::LeftButton);
        EXPECT_EQ(d.txtFileName->isEnabled(), boxOpen) << option->objectName().toStdString();
    }
}

// The file name is checked before the template. An empty name gives one prompt, returns focus to
// the box and makes no request. Only then, with Screen, does the missing template give two prompts
// in turn.
TEST_F(PrintDialogTest, TheChallanDialogChecksTheFileNameThenTheTemplate)
{
    RptWIPBill d;
    showActive(d);
    QTest::mouseClick(d.optFile, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_EQ(focused(), d.txtFileName);
    EXPECT_TRUE(runner.requests().empty());

    // Clearing lets the second count start from zero.
    prompts.clear();
    // With this file gone from Reports, the template check fails, even though the first prompt
    // names the .rpt file.
    QFile::remove(folder() + QStringLiteral("/Reports/RptDC164.html"));
    QTest::mouseClick(d.optScreen, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("The file RptDC164.rpt does not exists"));
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Please set Report File"));
    EXPECT_EQ(prompts.shown()[1].title, QStringLiteral("Validation Message"));
    EXPECT_TRUE(runner.requests().empty());
    EXPECT_TRUE(d.isVisible()) << "a refusal leaves the dialog open";
}

// Every print window checks the typed file name through the frame they share: a name that is
// empty once trimmed names no file, and neither does a folder (relative names are taken in the
// program folder), with or without the closing slash.
TEST_F(PrintDialogTest, AFileNameOfBlanksOrAFolderIsRefusedAsAnEmptyOne)
{
    // The "out" folder must exist so that the folder cases below name a real folder, typed both
    // relative and absolute.
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("out")));
    struct Case {
        QString typed;
        bool refused;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral(" "), true},
        {QStringLiteral("  "), true},
        {QStringLiteral(" \t "), true},
        {QStringLiteral("out"), true},
        {QStringLiteral("out/"), true},
        {folder() + QStringLiteral("/out"), true},
        {folder() + QStringLiteral("/out/"), true},
        {folder(), true},
        {QStringLiteral("dc1"), false},
        {QStringLiteral(" dc 1.pdf"), false},
        {QStringLiteral("out/dc1.pdf"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("\"%1\"").arg(c.typed).toStdString());
        prompts.clear();
        runner.clear();
        // A fresh dialog for each case, with prompts and runner cleared beforehand, keeps one
        // case's option and text from leaking into the next.
        RptWIPBill d;
        showActive(d);
        QTest::mouseClick(d.optFile, Qt::LeftButton);
        d.txtFileName->setText(c.typed);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        if (c.refused) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
            EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
            EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
            EXPECT_EQ(focused(), d.txtFileName);
            EXPECT_TRUE(runner.requests().empty());
        } else {
            EXPECT_TRUE(prompts.empty());
            ASSERT_EQ(runner.requests().size(), 1u);
            EXPECT_EQ(runner.requests()[0].destination, report::Destination::File);
            // Accepted names are not trimmed. " dc 1.pdf" keeps its leading blank in outputFile.
            EXPECT_EQ(runner.requests()[0].outputFile, c.typed) << "a name is handed on as typed";
        }
    }
}

// Three Oks in a row go to Screen (the default), then Printer, then File with "dc1". Each Ok makes
// exactly one request, and the dialog never closes.
TEST_F(PrintDialogTest, TheChallanDialogHandsTheChallanToEachOutputAndStaysOpen)
{
    RptWIPBill d;
    showActive(d);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    QTest::mouseClick(d.optPrinter, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    QTest::mouseClick(d.optFile, Qt::LeftButton);
    QTest::keyClicks(d.txtFileName, QStringLiteral("dc1"));
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(runner.requests().size(), 3u);

    const report::ReportRequest& r = runner.requests()[0];
    EXPECT_EQ(r.templateName, QStringLiteral("RptDC164.rpt"));
    EXPECT_EQ(r.title, QStringLiteral("Report View"));
    EXPECT_EQ(r.selectionFormula, QStringLiteral("{Sp.SPId} = 5 and {SP.SPId} = {SPDet.SPId}"));
    // The formulas are compared in order, including values kept exactly as given, such as the
    // trailing " / " of CompPhone.
    const std::vector<report::Formula> formulas = {
        {"CompName", "Demo Engineering Works"}, {"CompAdd1", "Plot 14, MIDC Industrial Area"}, {"CompAdd2", "Bhosari"},
        {"CompCity", "Pune"}, {"CompPin", "411026"}, {"CompState", "Maharashtra"}, {"CompPhone", "020-27120000 / "},
        {"LST", "27550123456V"}, {"CST", "27550123456C"}, {"RIW", "Rupees Eight Hundred  Thirty- only"},
        {"RptHdng", "DELIVERY CHALLAN"}};
    EXPECT_EQ(r.formulas, formulas);
    // Seven data files in this order: two year databases, then five master databases.
    EXPECT_EQ(r.dataFiles, (QStringList{gYearDbPath, gYearDbPath, gMasterDbPath, gMasterDbPath, gMasterDbPath,
                                        gMasterDbPath, gMasterDbPath}));
    EXPECT_TRUE(r.subReports.empty());
    EXPECT_EQ(r.destination, report::Destination::Screen);

    // "&Printer" prints the report: the challan has no text mode.
    EXPECT_EQ(runner.requests()[1].destination, report::Destination::Printer);
    // The printer request carries the same formulas as the screen request, not a reduced set.
    EXPECT_EQ(runner.requests()[1].formulas, formulas);
    EXPECT_EQ(runner.requests()[2].destination, report::Destination::File);
    EXPECT_EQ(runner.requests()[2].outputFile, QStringLiteral("dc1"));
}

TEST_F(PrintDialogTest, EnterMovesOnAndCloseOrEscLeaveWithoutACheck)
{
    // The loop runs twice. Pass 0 leaves by Close and pass 1 by Escape. Both must reject the
    // dialog without a prompt or a request, even though the file box is empty.
    for (int way = 0; way < 2; ++way) {
        RptWIPBill d;
        showActive(d);
        QTest::mouseClick(d.optFile, Qt::LeftButton);
        focus(d.txtFileName);
        // Enter in the file box acts as Tab. If it ran Ok instead, the empty-name prompt would
        // appear.
        enter();
        EXPECT_NE(focused(), d.txtFileName) << "Enter moves on as Tab";
        EXPECT_TRUE(prompts.empty()) << "Enter in the box does not run Ok";
        if (way == 0)
            QTest::mouseClick(d.cmdClose, Qt::LeftButton);
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(prompts.empty());
        EXPECT_TRUE(runner.requests().empty());
    }
}

// This dialog's file box is enabled from the start and stays enabled under Printer. An empty name
// with File is still refused, and focus goes back to the box.
TEST_F(PrintDialogTest, TheUserListKeepsItsFileBoxOpenAndPrintsEachOk)
{
    RptTermMst d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Term Master Report"));
    EXPECT_EQ(d.frOutPut->title(), QStringLiteral("Out Put"));
    showActive(d);
    EXPECT_TRUE(d.txtFileName->isEnabled());
    QTest::mouseClick(d.optPrinter, Qt::LeftButton);
    EXPECT_TRUE(d.txtFileName->isEnabled());
    QTest::mouseClick(d.optFile, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(focused(), d.txtFileName);

    // The window title set here is what the requests carry as their title.
    d.setWindowTitle(QStringLiteral("User Master Report"));
    QTest::mouseClick(d.optScreen, Qt::LeftButton);
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    // Two Oks give two requests, because this dialog also stays open after Ok.
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    ASSERT_EQ(runner.requests().size(), 2u);
    for (const auto& r : runner.requests()) {
        // The expected selection and formulas come from shell::UserListReportRequest. The only
        // data file is the secure database.
        report::ReportRequest expected = shell::UserListReportRequest();
        EXPECT_EQ(r.templateName, QStringLiteral("RptTermMst.rpt"));
        EXPECT_EQ(r.title, QStringLiteral("User Master Report"));
        EXPECT_EQ(r.selectionFormula, expected.selectionFormula);
        EXPECT_EQ(r.formulas, expected.formulas);
        EXPECT_EQ(r.dataFiles, QStringList{gSecureDbPath});
        EXPECT_EQ(r.destination, report::Destination::Screen);
    }
}

TEST_F(PrintDialogTest, TheHooksOpenTheDialogsModally)
{
    // The challan window's print hook on the kind in gCallDocId.
    QString shown;
    // whenModal queues the action on a zero timer, so it runs inside the dialog's own exec loop
    // once the dialog is shown. Calling reject then ends exec, which lets the hook call return.
    whenModal([&](QDialog& d) {
        shown = d.objectName();
        QMetaObject::invokeMethod(&d, "reject");
    });
    reports::ShowDocumentPrintDialog(nullptr);
    EXPECT_EQ(shown, QStringLiteral("RptWIPBill"));

    // The user master's Print, through the window registry.
    reports::RegisterReportWindows();
    frmUserMaster master;
    whenModal([&](QDialog& d) {
        shown = d.objectName() + QLatin1Char(':') + d.windowTitle();
        // The cast to PrintDialogFrame reaches cmdOk. Clicking Ok inside the modal dialog records
        // one request before reject closes it.
        static_cast<reports::PrintDialogFrame&>(d).cmdOk->click();
        QMetaObject::invokeMethod(&d, "reject");
    });
    master.Command1[3]->click();
    EXPECT_EQ(shown, QStringLiteral("RptTermMst:User Master Report"));
    // The user master's Print leaves gCallDocId at 3.
    EXPECT_EQ(gCallDocId, 3);
    ASSERT_EQ(runner.requests().size(), 1u);
    EXPECT_EQ(runner.requests()[0].title, QStringLiteral("User Master Report"));
}

// The user list printed for real: the company's users, never a password hash.
TEST_F(PrintDialogTest, TheUserListPrintsNamesAndNeverAPassword)
{
    RecordingEngine engine;
    // Reads the stored hash and asserts it is not empty. An empty string is contained in any text,
    // so an empty hash would make the check below pass without testing anything.
    const QString hash = gcnSecure->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString();
    ASSERT_FALSE(hash.isEmpty());
    RptTermMst d;
    d.setWindowTitle(QStringLiteral("User Master Report"));
    showActive(d);
    QTest::mouseClick(d.optFile, Qt::LeftButton);
    QTest::keyClicks(d.txtFileName, QStringLiteral("users.pdf"));
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
    const QStringList pages = PdfPages(folder() + QStringLiteral("/users.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // simplified folds line breaks and repeated blanks into single spaces, so each phrase can
    // match across lines in the PDF text.
    const QString text = pages[0].simplified();
    for (const char* expected : {"Demo Engineering Works", "Pune - 411026", "LIST OF USERS", "U001", "clerk", "Sales Clerk",
                                 "Number of users: 1", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(hash));
    EXPECT_FALSE(text.contains(QStringLiteral("argon2")));
}

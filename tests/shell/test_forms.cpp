// The open-window detector, the About window and the company information window.

#include "ShellTestSupport.h"

#include "Globals.h"
#include "MKFrmChk.h"
#include "SubMainSal.h"
#include "frmAbout.h"
#include "frmCompInfo.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Tests of the open-window detector share the shell fixture as it stands and add no members or
// setup of their own.
class OpenFormsTest : public ShellTest {};

// Builds a parentless label that is handed to AddChildWindow in place of a program window. The
// caption is set both as the label's text and as its window title, and the title is what
// OpenWindowCaptions is expected to report.
QWidget* standIn(const char* name, const char* caption)
{
    auto* w = new QLabel(QString::fromLatin1(caption));
    w->setObjectName(QString::fromLatin1(name));
    w->setWindowTitle(QString::fromLatin1(caption));
    return w;
}

} // namespace

TEST_F(OpenFormsTest, OnlyTheMainWindowShowsNothing)
{
    MDISal& main = asSuperUser();
    // The prompts are cleared first so that the welcome box shown by the login does not count
    // against the empty list checked below.
    prompts.clear();
    EXPECT_FALSE(shell::CheckOpenForms("MDISal"));
    EXPECT_FALSE(gFormsOpen);
    EXPECT_TRUE(prompts.empty());
    (void)main;
}

TEST_F(OpenFormsTest, EveryLoadedWindowIsListedInTheOrderOpened)
{
    MDISal& main = asSuperUser();
    main.AddChildWindow(standIn("frmDC164", "Delivery Challan"));
    // A dialog of the program, hidden but still loaded.
    auto* dialog = new QDialog(&main);
    dialog->setObjectName("frmSrchDoc");
    dialog->setWindowTitle("Search Document");
    dialog->show();
    dialog->hide();
    main.AddChildWindow(standIn("RptPendLink", "Pending Report"));
    main.RunMenu("mnuAbt");
    // The same window opened again is one window.
    main.RunMenu("mnuAbt");
    Settle();

    EXPECT_EQ(shell::OpenWindowCaptions("MDISal"),
              (QStringList{"Delivery Challan", "Search Document", "Pending Report", "About"}));
    prompts.clear();
    EXPECT_TRUE(shell::CheckOpenForms("MDISal"));
    // The prompt text is every caption followed by a \r, then an empty line, then further text
    // that is checked here only by its start.
    EXPECT_TRUE(prompts.last().text.startsWith("Delivery Challan\rSearch Document\rPending Report\rAbout\r\r"));

    // Closed windows no longer count, even before they are deleted; a hidden window is closed too
    // once it gets its close request.
    dialog->close();
    main.findChild<frmAbout*>()->close();
    EXPECT_EQ(shell::OpenWindowCaptions("MDISal"), (QStringList{"Delivery Challan", "Pending Report"}));
}

TEST_F(OpenFormsTest, AboutWindowIsTopLevelAndClosesWithOk)
{
    MDISal& main = startMain();
    main.RunMenu("mnuAbt");
    auto* about = main.findChild<frmAbout*>();
    ASSERT_NE(about, nullptr);
    // About opens as a top-level window of its own, not as a child of the main window's ground.
    EXPECT_TRUE(about->isWindow());
    EXPECT_EQ(about->windowTitle(), "About");
    QTest::mouseClick(about->Command1, Qt::LeftButton);
    Settle();
    // findChild finds nothing after Settle, so OK removes the window from the main window's
    // children, not only hides it.
    EXPECT_EQ(main.findChild<frmAbout*>(), nullptr);
}

TEST_F(OpenFormsTest, CompanyInformationNeedsAName)
{
    openCompany(1);
    frmCompInfo form;
    ASSERT_TRUE(form.isReady());
    form.show();
    QLineEdit* name = form.box("NewName");
    // The boxes come filled from company 1's record, looked up by the column names they edit.
    EXPECT_EQ(name->text(), "Demo Engineering Works");
    EXPECT_EQ(form.box("ExComm")->text(), "Pune I");
    EXPECT_TRUE(form.cmdsave->isEnabled());
    name->clear();
    // Save is enabled only while the name box holds text, and this is checked again after each
    // edit.
    EXPECT_FALSE(form.cmdsave->isEnabled());
    QTest::keyClicks(name, "N");
    EXPECT_TRUE(form.cmdsave->isEnabled());

    QTest::keyClicks(name, "ew Name's Works");
    form.box("NewROCity")->setText("Nashik");
    // The apostrophe in the new name must reach the row unharmed. CSTNo is never typed into, so
    // its stored value shows whether the save wrote back the rest of the record.
    QTest::mouseClick(form.cmdsave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, "Record Saved");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::None);
    const auto row = gcnSys->query("SELECT NewName, NewROCity, CSTNo FROM NewMst WHERE NewId = 1");
    EXPECT_EQ(row.at(0, 0).toQString(), "New Name's Works");
    EXPECT_EQ(row.at(0, 1).toQString(), "Nashik");
    EXPECT_EQ(row.at(0, 2).toQString(), "27550123456C") << "the other columns are written back unchanged";
}

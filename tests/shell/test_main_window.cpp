// The main window's load, the company and year choice, Log Out, Select Company and the menus that
// open other subsystems' windows.

#include "ShellTestSupport.h"

#include "Globals.h"
#include "MKChkRgt.h"
#include "ShellForms.h"
#include "SubMainSal.h"
#include "WindowRegistry.h"
#include "frmLoginSal.h"
#include "frmSelAccSal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Menus whose enabled state follows the login and its rights: all of them are off until someone
// logs in.
const char* const kGoverned[] = {
    "mnuChPWD1", "mnuUsrMst1", "mnuUsrRights1", "mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1", "mnuDelCh1", "mnuSal1",
    "mnuPendRpt1", "mnuExRpts1", "mnuSORpts1", "mnuSODT2", "mnuSOPrt2", "mnuSOPrd2", "mnuDcRpts1", "mnuDCRptDt2",
    "mnuDCRptPrt2", "mnuDCRptPrd2", "nmuDCRptSum2", "mnuSalRpts1", "mnuSalRptSum2", "mnuSalRptDt2", "mnuSalRptPrt2",
    "mnuSalRptPrd2", "mnuDocPrnFrmtDef1", "mnuMrgSet1", "mnuImpDat1", "mnuMerge1"};
// Top-level menus and session commands that stay enabled with nobody logged in.
const char* const kAlwaysAvailable[] = {"mnuMain0", "mnuLogIn", "mnuLogOut", "mnuSelComp", "mnuExit", "mnuEnt0",
                                        "mnuRpt0", "mnuWind", "mnuUtil0", "mnuAbout", "mnuAbt"};

// A stand-in for a later subsystem's window.
QWidget* makeStandIn(const QString& name, const QString& caption)
{
    // OpenChild finds the window by this object name, and the title becomes the child window's
    // caption.
    auto* w = new QLabel(caption);
    w->setObjectName(name);
    w->setWindowTitle(caption);
    return w;
}

void registerStandIns()
{
    // Menus that open a window directly are registered under the menu's name. frmSales165 and
    // frmSales161 are registered under form names, which the Sales Invoice menu takes from
    // FormDef.
    shell::RegisterWindow(QStringLiteral("mnuDelCh1"), [](QWidget*) {
        return makeStandIn(QStringLiteral("frmDC164"), QStringLiteral("Delivery Challan"));
    });
    shell::RegisterWindow(QStringLiteral("mnuPendRpt1"), [](QWidget*) {
        return makeStandIn(QStringLiteral("RptPendLink"), QStringLiteral("Pending Report"));
    });
    shell::RegisterWindow(QStringLiteral("frmSales165"), [](QWidget*) {
        return makeStandIn(QStringLiteral("frmSales165"), QStringLiteral("Sales Invoice 165"));
    });
    shell::RegisterWindow(QStringLiteral("frmSales161"), [](QWidget*) {
        return makeStandIn(QStringLiteral("frmSales161"), QStringLiteral("Sales Invoice 161"));
    });
    // Both date-wise report menus build a window with the same object name, so the second menu
    // finds the window the first one opened.
    for (const char* menu : {"mnuDCRptDt2", "mnuSalRptDt2"})
        shell::RegisterWindow(QString::fromLatin1(menu), [](QWidget*) {
            return makeStandIn(QStringLiteral("RptWIPDatewise"), QStringLiteral("Date-wise register"));
        });
}

// Returns the captions of the visible child windows in the order they were created. A hidden child
// window is left out here, even though the detector still counts it.
QStringList childTitles(MDISal& main)
{
    QStringList titles;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible())
            titles << sub->windowTitle();
    return titles;
}

class MainWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        registerStandIns();
    }
};

} // namespace

// ---- Load ------------------------------------------------------------------------------------------

TEST_F(MainWindowTest, StartUpCopiesMissingSupportFilesOnly)
{
    // Rows of the Files table name the templates that StartUp copies to working files in the
    // program folder.
    auto settings = OpenDatabase(gSettingsDbPath);
    const QDir dir(folder());
    // Templates and rows: a missing copy, a present copy, a row that is not to be copied, and a row
    // whose names try to leave the program folder.
    for (const char* f : {"A.dist", "B.dist", "C.dist", "D.dist"}) {
        QFile t(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(f);
    }
    {
        QFile b(dir.filePath("B.txt"));
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("user's own copy");
    }
    const struct { const char* ext; const char* from; const char* to; } rows[] = {
        {"0", "A.dist", "A.txt"}, {"0", "B.dist", "B.txt"}, {"1", "C.dist", "C.txt"}, {"0", "D.dist", "../D.txt"}};
    for (const auto& r : rows)
        settings->execute("INSERT INTO Files (MdlId, FileType, Ext1, FrFile, ToFile) VALUES (16, '1', ?, ?, ?)",
                          {r.ext, r.from, r.to});

    startMain();

    EXPECT_TRUE(dir.exists("SalesHelp.txt")) << "the demo's own support file";
    EXPECT_TRUE(dir.exists("A.txt"));
    QFile b(dir.filePath("B.txt"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), "user's own copy") << "an existing working copy is never overwritten";
    EXPECT_FALSE(dir.exists("C.txt")) << "Ext1 other than \"0\" is not copied";
    // D's copy lands under its file name inside the program folder, and nothing is written above
    // it.
    EXPECT_TRUE(dir.exists("D.txt")) << "the copy stays in the program folder";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("../D.txt")));
}

TEST_F(MainWindowTest, EmptySupportFileListEndsTheProgram)
{
    OpenDatabase(gSettingsDbPath)->execute("DELETE FROM Files");
    // gcnSys is dropped before StartUp and is still null after the failure, so the empty Files
    // table ends StartUp before the system database is opened.
    gcnSys.reset();
    MDISal main;
    EXPECT_FALSE(main.StartUp());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Software has encountered a sever error of settings!\r\n"
                                   "Either you install the software once more or contact the vendor of software.");
    EXPECT_EQ(prompts.last().title, "Critical message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_EQ(gcnSys, nullptr) << "nothing else was opened";
}

TEST_F(MainWindowTest, StartUpWithCompaniesAsksForCompanyWithEveryGovernedMenuDisabled)
{
    // All three connections are dropped so that StartUp has to open the ones the selection needs.
    gcnSys.reset();
    gcnSys2.reset();
    gcnDataSet.reset();
    MDISal& main = startMain();
    EXPECT_NE(gcnSys, nullptr);
    EXPECT_NE(gcnDataSet, nullptr);
    EXPECT_TRUE(prompts.empty());
    frmSelAccSal* sel = selection();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(childTitles(main), QStringList{"Select Company"});
    ASSERT_EQ(sel->TvwNewOld->topLevelItemCount(), 1);
    const QTreeWidgetItem* company = sel->TvwNewOld->topLevelItem(0);
    EXPECT_EQ(company->text(0), "Demo Engineering Works");
    // The one demo company has two years under it. The first year's text starts with its opening
    // date, 1 April.
    ASSERT_EQ(company->childCount(), 2);
    EXPECT_TRUE(company->child(0)->text(0).startsWith("From   01/Apr/")) << company->child(0)->text(0).toStdString();

    // Before a company is chosen every governed menu is off, and every always-available menu is
    // on.
    for (const char* m : kGoverned)
        EXPECT_FALSE(menuEnabled(m)) << m;
    for (const char* m : kAlwaysAvailable)
        EXPECT_TRUE(menuEnabled(m)) << m;
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: Not log in");
    // The main window's title at start-up is the caption that the SecCd of the rights rows holds.
    EXPECT_EQ(main.windowTitle(), "Marovik KALTRA-ERP (Sales) 2.1");
}

TEST_F(MainWindowTest, StartUpWithoutCompaniesSaysSo)
{
    gcnSys->execute("DELETE FROM NewMst");
    startMain();
    // With no company at all StartUp shows a prompt and no selection window.
    EXPECT_EQ(selection(), nullptr);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Not any company to login.\r\n\r\nPlease contact administrator for creation of company.");
    EXPECT_EQ(prompts.last().title, "Informative message");

    prompts.clear();
    main_->RunMenu("mnuLogIn");
    EXPECT_EQ(selection(), nullptr);
    // Log In then repeats the same message instead of opening the selection.
    EXPECT_TRUE(shown("Not any company to login.\r\n\r\nPlease contact administrator for creation of company."));
}

// ---- Company and year ------------------------------------------------------------------------------

TEST_F(MainWindowTest, OkWithoutAYearAsksForOne)
{
    startMain();
    // The empty key clicks OK with nothing chosen. "N1" is chosen in the selection. Both get one
    // "Please select year." prompt, leave gNewId at 0 and keep the window open.
    for (const char* key : {"", "N1"}) {
        prompts.clear();
        if (*key)
            chooseInSelection(key);
        else
            QTest::mouseClick(selection()->cmdOk, Qt::LeftButton);
        ASSERT_EQ(prompts.shown().size(), 1u) << key;
        EXPECT_EQ(prompts.last().text, "Please select year.");
        EXPECT_EQ(prompts.last().title, "Validation Message");
        EXPECT_EQ(gNewId, 0);
        EXPECT_NE(selection(), nullptr) << "the window stays";
    }
}

TEST_F(MainWindowTest, ChoosingAYearOpensTheCompany)
{
    struct Case { const char* stored; bool isNull; const char* after; };
    // NewRes1 is brought to at least two characters by adding '0' on the right. NULL and "" become
    // "00", and "1" becomes "10". "10" and " 5x" are already long enough and stay as they are.
    const Case cases[] = {{"", true, "00"}, {"", false, "00"}, {"1", false, "10"}, {"10", false, "10"},
                          {" 5x", false, " 5x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case starts from reset globals and a reopened system connection, which gcnSys2
        // shares. The window from the previous case is dropped at the end of the loop.
        ResetGlobals();
        prompts.clear();
        gcnSys = OpenDatabase(gSysDbPath);
        gcnSys2 = gcnSys;
        gcnSys->execute("UPDATE NewMst SET NewRes1 = ? WHERE NewId = 1", {c.isNull ? db::Value() : db::Value(c.stored)});
        // A document of the second year whose prefix is missing.
        OpenDatabase(folder() + "/T12.sdb")->execute(
            "INSERT OR REPLACE INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo) VALUES (1, 1, 2, 164, NULL, 1)");

        MDISal& main = startMain();
        chooseInSelection("O2");

        EXPECT_EQ(gNewId, 1);
        EXPECT_EQ(gOldId, 2);
        EXPECT_EQ(gFrDt.month(), 4);
        EXPECT_EQ(gFrDt.day(), 1);
        // The year runs from 1 April to the day before the next 1 April. For example, a year from
        // 2024-04-01 ends on 2025-03-31.
        EXPECT_EQ(gToDt, gFrDt.addYears(1).addDays(-1));
        // The database paths follow the company and year ids: M1, T12, F1, X1 and S1 in the
        // program folder.
        EXPECT_EQ(gMasterDbPath, folder() + "/M1.sdb");
        EXPECT_EQ(gYearDbPath, folder() + "/T12.sdb");
        EXPECT_EQ(gFmtDbPath, folder() + "/F1.sdb");
        EXPECT_EQ(gDocSetDbPath, folder() + "/X1.sdb");
        EXPECT_EQ(gSecureDbPath, folder() + "/S1.sdb");
        ASSERT_NE(gcnYear, nullptr);
        EXPECT_EQ(QString::fromStdString(gcnYear->path()), gYearDbPath);
        EXPECT_EQ(QString::fromStdString(gcnSecure->path()), gSecureDbPath);
        // gcnMaster2 is expected to be the same connection as gcnMaster.
        EXPECT_EQ(gcnMaster2, gcnMaster);
        EXPECT_NE(gcnWork, nullptr);
        EXPECT_NE(gcnFmt, nullptr);
        EXPECT_NE(gcnDocSet, nullptr);
        EXPECT_EQ(gCompName, "Demo Engineering Works");
        EXPECT_EQ(gcnSys->query("SELECT NewRes1 FROM NewMst WHERE NewId = 1").at(0, 0).toQString(), c.after);
        EXPECT_EQ(gcnYear->query("SELECT DocPref FROM SP WHERE SPId = 1").at(0, 0).toQString(), "")
            << "a missing prefix becomes an empty text";
        EXPECT_FALSE(gcnYear->query("SELECT DocPref FROM SP WHERE SPId = 1").at(0, 0).isNull());

        EXPECT_EQ(shell::StatusPanel(&main, 1), "Demo Engineering Works");
        EXPECT_EQ(shell::StatusPanel(&main, 2),
                  QStringLiteral("01-Apr-%1 - 31-Mar-%2").arg(gFrDt.year()).arg(gFrDt.year() + 1));
        EXPECT_EQ(shell::StatusPanel(&main, 3), "User: Not log in");
        EXPECT_EQ(selection(), nullptr) << "the selection closes";
        EXPECT_NE(loginWindow(), nullptr) << "and hands over to the login";
        EXPECT_TRUE(prompts.empty());
        main_.reset();
        Settle();
    }
}

TEST_F(MainWindowTest, AYearFileThatCannotBeOpenedLeavesTheOpenCompanyWhole)
{
    MDISal& main = asSuperUser(1);
    const auto year = gcnYear;
    const auto secure = gcnSecure;
    const QString panel2 = shell::StatusPanel(&main, 2);
    // Year 2's row now names a file that does not exist in the program folder.
    gcnSys->execute("UPDATE OldMst SET DbName = 'Missing.sdb' WHERE OldId = 2");

    prompts.clear();
    main.RunMenu("mnuSelComp");
    chooseInSelection("O2");

    ASSERT_FALSE(prompts.empty());
    // The error names the file. gOldId, the year and secure connections, the year path and the
    // year panel all keep what year 1 gave them.
    EXPECT_TRUE(prompts.last().text.contains("Missing.sdb")) << prompts.last().text.toStdString();
    EXPECT_EQ(gOldId, 1);
    EXPECT_EQ(gcnYear, year);
    EXPECT_EQ(gcnSecure, secure);
    EXPECT_EQ(gYearDbPath, folder() + "/T11.sdb");
    EXPECT_EQ(shell::StatusPanel(&main, 2), panel2);
    EXPECT_EQ(gUserId, -1) << "the login goes on";
    EXPECT_NE(selection(), nullptr) << "the selection stays for another choice";
}

TEST_F(MainWindowTest, ChoosingACompanyEndsTheLogin)
{
    MDISal& main = asSuperUser(1);
    ASSERT_EQ(gUserId, -1);
    main.RunMenu("mnuSelComp");
    // Choosing a year again, even the same one, ends the superuser's login and turns the governed
    // menus off.
    chooseInSelection("O1");
    EXPECT_EQ(gUserId, 0);
    EXPECT_FALSE(gLoggedIn);
    EXPECT_FALSE(menuEnabled("mnuDelCh1"));
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: Not log in");
    // Closing the login window leaves it so.
    QTest::mouseClick(loginWindow()->cmdCancel, Qt::LeftButton);
    Settle();
    EXPECT_EQ(loginWindow(), nullptr);
    EXPECT_EQ(gUserId, 0);
    EXPECT_FALSE(menuEnabled("mnuDelCh1"));
}

TEST_F(MainWindowTest, SelectCompanyIsRefusedWhileAWindowIsOpen)
{
    MDISal& main = asSuperUser(1);
    main.RunMenu("mnuDelCh1");
    ASSERT_EQ(childTitles(main), QStringList{"Delivery Challan"});
    prompts.clear();

    main.RunMenu("mnuSelComp");

    // An open child window stops Select Company before the selection opens. The prompt lists the
    // window's caption and then an empty line.
    EXPECT_EQ(selection(), nullptr);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Some forms are opened.");
    EXPECT_TRUE(prompts.last().text.startsWith("Delivery Challan\r\r"));
    EXPECT_EQ(gNewId, 1);
    EXPECT_EQ(gUserId, -1);
}

TEST_F(MainWindowTest, CompanyChoiceRefusedWhenAWindowWasOpenedMeanwhile)
{
    MDISal& main = asSuperUser(1);
    main.RunMenu("mnuSelComp");
    ASSERT_NE(selection(), nullptr);
    // The selection is already open when a window is opened behind it. Its OK is then refused in
    // the same way, and year 1 and the login stay.
    main.RunMenu("mnuDelCh1");
    prompts.clear();
    chooseInSelection("O2");
    EXPECT_EQ(prompts.last().title, "Some forms are opened.");
    EXPECT_EQ(gOldId, 1);
    EXPECT_EQ(gUserId, -1);
}

namespace {

// What a login or a change of company would change, with the windows they open.
struct LoginState {
    // These members are read from the globals: the user, the login flag, the company and year ids,
    // and the year's dates.
    long userId;
    bool loggedIn;
    long newId;
    long oldId;
    QString frDt, toDt;
    // The texts of status panels 1 to 3.
    QStringList panels;
    // The governed menus that are enabled, in kGoverned's order.
    QStringList enabledMenus;
    // Whether the login window and the company selection are open.
    bool loginWindow;
    bool selection;

    // The defaulted comparison checks every member, so a refused command must leave all of them as
    // they were.
    bool operator==(const LoginState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoginState& s)
{
    // Prints a LoginState on one line so that googletest can show both states when a comparison
    // fails.
    return os << "user " << s.userId << (s.loggedIn ? " logged in" : " not logged in") << ", company " << s.newId
              << ", year " << s.oldId << " (" << s.frDt.toStdString() << " - " << s.toDt.toStdString() << "), panels ["
              << s.panels.join(QStringLiteral(" | ")).toStdString() << "], menus ["
              << s.enabledMenus.join(QLatin1Char(' ')).toStdString() << "]" << (s.loginWindow ? ", login window" : "")
              << (s.selection ? ", company selection" : "");
}

class OpenWindowsTest : public MainWindowTest {
protected:
    LoginState state()
    {
        // The dates are compared as ISO text, so unset dates compare as equal text too.
        LoginState s{gUserId, gLoggedIn, gNewId, gOldId, gFrDt.toString(Qt::ISODate), gToDt.toString(Qt::ISODate),
                     {}, {}, loginWindow() != nullptr, selection() != nullptr};
        for (int panel = 1; panel <= 3; ++panel)
            s.panels << shell::StatusPanel(main_.get(), panel);
        for (const char* m : kGoverned)
            if (menuEnabled(m))
                s.enabledMenus << QString::fromLatin1(m);
        return s;
    }
};

} // namespace

// A window opened under one login would go on working for the next user, with his rights or with
// nobody logged in; under one company it would save into the next.
TEST_F(OpenWindowsTest, LogInAndSelectCompanyAreRefusedWhileAWindowIsOpen)
{
    struct Window {
        const char* menu;
        const char* name;
        const char* caption;
    };
    const Window windows[] = {{"mnuDelCh1", "frmDC164", "Delivery Challan"},
                              {"mnuUsrRights1", "UserMngSal", "User Rights"}};
    MDISal& main = loggedIn("clerk", "clerk");
    for (const auto& w : windows) {
        main.RunMenu(w.menu);
        Settle();
        ASSERT_NE(main.OpenChild(w.name), nullptr) << w.menu;
        const LoginState before = state();
        for (const char* command : {"mnuLogIn", "mnuSelComp"}) {
            SCOPED_TRACE(std::string(w.menu) + " open, " + command);
            prompts.clear();
            main.RunMenu(command);
            Settle();
            // Both Log In and Select Company are refused with a single prompt that starts with the
            // open window's caption. Afterwards the snapshot must match the one taken before the
            // command.
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().title, "Some forms are opened.");
            EXPECT_TRUE(prompts.last().text.startsWith(QString::fromLatin1(w.caption) + "\r\r"))
                << prompts.last().text.toStdString();
            EXPECT_EQ(state(), before);
        }
        // The window is closed, and the child list must be empty before the next window is tried.
        shell::CloseForm(main.OpenChild(w.name));
        Settle();
        ASSERT_TRUE(childTitles(main).isEmpty());
    }

    // With none open the login goes on as ever.
    prompts.clear();
    main.RunMenu("mnuLogIn");
    Settle();
    EXPECT_TRUE(prompts.empty());
    ASSERT_NE(loginWindow(), nullptr);
    // With no window open, Log In opens the login window without a prompt and the superuser logs
    // in.
    typeLogin(kSuperUser, kSuperPassword);
    EXPECT_EQ(gUserId, -1);
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: qv");
}

// The login window stands open while the present user opens another window: its OK is refused as
// the menu is, a failed attempt included, until that window is closed.
TEST_F(OpenWindowsTest, ALoginIsRefusedWhenAWindowWasOpenedMeanwhile)
{
    MDISal& main = asSuperUser(1);
    main.RunMenu("mnuLogIn");
    Settle();
    ASSERT_NE(loginWindow(), nullptr);
    main.RunMenu("mnuUsrRights1");
    Settle();
    const LoginState before = state();
    for (const char* password : {"wrong", "clerk"}) {
        SCOPED_TRACE(password);
        prompts.clear();
        // A wrong password and the right one get the same "Some forms are opened." refusal. The
        // open window is checked before the password, and the state stays as it was.
        typeLogin("clerk", password);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().title, "Some forms are opened.");
        EXPECT_TRUE(prompts.last().text.startsWith("User Rights\r\r")) << prompts.last().text.toStdString();
        EXPECT_EQ(state(), before);
    }

    shell::CloseForm(main.OpenChild("UserMngSal"));
    Settle();
    // Once User Rights is closed, the same login window's OK logs the clerk in and closes the
    // window.
    typeLogin("clerk", "clerk");
    EXPECT_EQ(gUserId, 1);
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: clerk");
    EXPECT_EQ(loginWindow(), nullptr);
}

// ---- Log Out -----------------------------------------------------------------------------------------

TEST_F(MainWindowTest, LogOutWithNobodyLoggedInAsksNothing)
{
    startMain();
    main_->RunMenu("mnuLogOut");
    // With nobody logged in, Log Out shows a single warning and asks no question.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Nobody is logged in");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
}

TEST_F(MainWindowTest, LogOutAnsweredNoOrWithEnterChangesNothing)
{
    MDISal& main = asSuperUser(1);
    prompts.clear();
    // The question's default button is No, so both answering No and pressing Enter leave the
    // login, the company and the menus as they were.
    prompts.answer(prompt::Answer::No);
    prompts.pressEnter();
    for (int i = 0; i < 2; ++i) {
        main.RunMenu("mnuLogOut");
        EXPECT_EQ(prompts.last().text, "Are you sure you want to log out?");
        EXPECT_EQ(prompts.last().title, "Confirmation message.");
        EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
        EXPECT_EQ(gUserId, -1);
        EXPECT_EQ(gNewId, 1);
        EXPECT_TRUE(menuEnabled("mnuDelCh1"));
    }
}

TEST_F(MainWindowTest, LogOutEndsTheLoginAndTheCompany)
{
    MDISal& main = asSuperUser(1);
    main.RunMenu("mnuLogOut");
    // A confirmed Log Out clears both the user and the company and its year. Panels 1 and 2 are
    // emptied.
    EXPECT_EQ(gUserId, 0);
    EXPECT_FALSE(gLoggedIn);
    EXPECT_EQ(gNewId, 0);
    EXPECT_EQ(gOldId, 0);
    EXPECT_EQ(shell::StatusPanel(&main, 1), "");
    EXPECT_EQ(shell::StatusPanel(&main, 2), "");
    // This status text ends with a period, unlike the "Not log in" shown elsewhere.
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: Not log in.");
    for (const char* m : kGoverned)
        EXPECT_FALSE(menuEnabled(m)) << m;
    // The next Log In asks for a company again.
    main.RunMenu("mnuLogIn");
    Settle();
    EXPECT_NE(selection(), nullptr);
    EXPECT_EQ(loginWindow(), nullptr);
}

TEST_F(MainWindowTest, LogOutIsRefusedWhileWindowsAreOpenHiddenOnesIncluded)
{
    MDISal& main = asSuperUser(1);
    main.RunMenu("mnuDelCh1");
    main.RunMenu("mnuPendRpt1");
    // A window that is loaded but hidden counts too.
    main.OpenChild("RptPendLink")->parentWidget()->hide();
    prompts.clear();

    // One child window is visible and one sub-window is hidden, and both block Log Out.
    main.RunMenu("mnuLogOut");

    EXPECT_EQ(prompts.last().title, "Some forms are opened.");
    // The whole prompt: each caption followed by \r, an empty line, then the detector's fixed
    // text.
    EXPECT_EQ(prompts.last().text,
              "Delivery Challan\rPending Report\r\rMarovik Detector has detected that the Entry Window(s) or Report(s) "
              "listed \rabove is/are opened. Please close all these opened Window(s)/Report(s) then select \rthe year "
              "you want to work.");
    // gFormsOpen records what the detector found.
    EXPECT_TRUE(gFormsOpen);
    EXPECT_EQ(gUserId, -1);
    EXPECT_EQ(gNewId, 1);
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: qv");
    EXPECT_TRUE(menuEnabled("mnuDelCh1"));

    // Once they are closed the log-out goes through.
    main.OpenChild("frmDC164")->close();
    main.OpenChild("RptPendLink")->close();
    Settle();
    EXPECT_TRUE(childTitles(main).isEmpty());
    main.RunMenu("mnuLogOut");
    EXPECT_FALSE(gFormsOpen);
    EXPECT_EQ(gUserId, 0);
}

// ---- Menus that open other windows ---------------------------------------------------------------------

TEST_F(MainWindowTest, SalesInvoiceOpensTheFormThatFormDefNames)
{
    MDISal& main = asSuperUser(1);
    // Sales Invoice opens the window registered under the FormName that FormDef holds for year 1,
    // which is frmSales165 in the demo.
    main.RunMenu("mnuSal1");
    EXPECT_EQ(childTitles(main), QStringList{"Sales Invoice 165"});

    // After FormDef is pointed at frmSales161, the next Sales Invoice opens that form's window
    // instead.
    gcnDocSet->execute("UPDATE FormDef SET FormName = 'frmSales161' WHERE OldId = 1");
    main.OpenChild("frmSales165")->close();
    Settle();
    main.RunMenu("mnuSal1");
    EXPECT_EQ(childTitles(main), QStringList{"Sales Invoice 161"});

    // With FormDef empty, the menu only shows a message, and the window already open stays alone.
    gcnDocSet->execute("DELETE FROM FormDef");
    prompts.clear();
    main.RunMenu("mnuSal1");
    EXPECT_EQ(prompts.last().text, "You have not defined which entry form you want to work on."
                                   "Please go to menu 'Utilities\\Entry Form Setting' then start working.");
    EXPECT_EQ(childTitles(main), QStringList{"Sales Invoice 161"}) << "nothing more opens";
}

TEST_F(MainWindowTest, ReportMenusShareTheirWindowAndRetitleIt)
{
    MDISal& main = asSuperUser(1);
    // The delivery challan date-wise report sets gCallDocId to 164 and titles the shared window.
    main.RunMenu("mnuDCRptDt2");
    EXPECT_EQ(gCallDocId, 164);
    EXPECT_EQ(childTitles(main), QStringList{"Delivery Challan Report - Date Wise"});

    // The sales date-wise report takes document id 165, the one in the FormDef form name. It
    // reuses the same window and retitles it.
    main.RunMenu("mnuSalRptDt2");
    EXPECT_EQ(gCallDocId, 165) << "the company-year's invoice form";
    EXPECT_EQ(childTitles(main), QStringList{"Sales Report - Date Wise"}) << "no second copy";

    gcnDocSet->execute("DELETE FROM FormDef");
    prompts.clear();
    // With FormDef empty the report goes on with document id 0 and shows a message.
    main.RunMenu("mnuSalRptDt2");
    EXPECT_EQ(gCallDocId, 0) << "the report goes on with document id 0";
    EXPECT_FALSE(prompts.empty());
}

TEST_F(MainWindowTest, AMenuWithoutItsWindowSaysSo)
{
    MDISal& main = asSuperUser(1);
    // A menu with no registered window shows a message naming its window's caption and opens
    // nothing.
    main.RunMenu("mnuMerge1");
    ASSERT_EQ(prompts.shown().size(), 2u) << "welcome, then the menu";
    EXPECT_EQ(prompts.last().text, "The window \"Merge Data\" is not available in this version of the program.");
    EXPECT_TRUE(childTitles(main).isEmpty());
}

TEST_F(MainWindowTest, ToolbarRemindsToChooseACompanyFirst)
{
    startMain();
    auto* toolbar = main_->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    ASSERT_FALSE(toolbar->actions().isEmpty());
    // The first toolbar action only reminds the user to choose a company until a year has been
    // chosen. After that it shows nothing.
    toolbar->actions().first()->trigger();
    EXPECT_EQ(prompts.last().text, "Please select the company then proceed.");
    EXPECT_EQ(prompts.last().title, "Informative message.");

    chooseInSelection("O1");
    prompts.clear();
    toolbar->actions().first()->trigger();
    EXPECT_TRUE(prompts.empty());
}

TEST_F(MainWindowTest, ExitAsksFirst)
{
    MDISal& main = startMain();
    prompts.answer(prompt::Answer::No);
    // Answered No, Exit keeps the main window shown.
    main.RunMenu("mnuExit");
    EXPECT_EQ(prompts.last().text, "Are you sure you want to Exit?");
    EXPECT_EQ(prompts.last().title, "Confirmation question.");
    EXPECT_TRUE(main.isVisible());
    // Enter takes Yes, the question's default.
    prompts.pressEnter();
    main.RunMenu("mnuExit");
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::Yes);
    EXPECT_FALSE(main.isVisible());
}

TEST_F(MainWindowTest, ShortcutsAndCaptionsAreTheMenuTree)
{
    MDISal& main = startMain();
    // The shortcuts and the captions must match exactly, including trailing blanks and '&'
    // mnemonics.
    EXPECT_EQ(main.menuAction("mnuLogIn")->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(main.menuAction("mnuLogOut")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(main.menuAction("mnuExit")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(main.menuAction("mnuMain0")->text(), "&Main  ");
    EXPECT_EQ(main.menuAction("mnuSalRptSum2")->text(), "Sales Report ");
    EXPECT_EQ(main.menuAction("nmuDCRptSum2")->text(), "Delivery Challan Report - &Summary");
    EXPECT_EQ(main.menuAction("mnuImpDat1")->text(), "&Import Date");
}

// ---- Child windows on a small ground ---------------------------------------------------------------

// A window wider and taller than the main window's ground (the fixed-layout invoice on a small
// screen) keeps its title bar and left edge on the ground, and the ground scrolls to the rest.
TEST_F(MainWindowTest, AWindowLargerThanTheGroundKeepsItsTitleBarOnIt)
{
    MDISal& main = asSuperUser(1);
    // The main window is shrunk so that each child can be made 200 pixels wider and 100 taller
    // than the ground.
    main.resize(700, 500);
    Settle();
    // Two windows are opened, so one placed while another is already open is checked too. Each
    // keeps its top-left corner on the ground and makes the horizontal scroll bar appear.
    for (int i = 0; i < 2; ++i) {
        auto* wide = new QWidget;
        wide->setWindowTitle(QStringLiteral("Wide %1").arg(i));
        wide->setMinimumSize(main.mdiArea()->width() + 200, main.mdiArea()->height() + 100);
        QMdiSubWindow* sub = main.AddChildWindow(wide);
        Settle();
        EXPECT_GE(sub->x(), 0) << i;
        EXPECT_GE(sub->y(), 0) << i;
        EXPECT_TRUE(main.mdiArea()->horizontalScrollBar()->isVisible()) << i;
    }
}

// ---- The Window menu ---------------------------------------------------------------------------

// A minimised window chosen in the Window menu comes back as it stood before it was minimised,
// maximised or at its own size and place, active and with the focus in the field it was left in.
TEST_F(MainWindowTest, AMinimisedWindowChosenInTheWindowMenuComesBackAsItStoodBefore)
{
    MDISal& main = asSuperUser(1);
    main.resize(1000, 700);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Opens a child window with two line edits and hands back the first one through box. The focus
    // checks use that first edit.
    const auto open = [&](const QString& title, QLineEdit** box) {
        auto* w = new QWidget;
        w->setWindowTitle(title);
        auto* layout = new QVBoxLayout(w);
        *box = new QLineEdit(w);
        layout->addWidget(*box);
        layout->addWidget(new QLineEdit(w));
        w->resize(420, 160);
        return main.AddChildWindow(w);
    };

    // Runs once with the window left at its own size and once maximised before it is minimised.
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "at its own size");
        QLineEdit* field = nullptr;
        QLineEdit* other = nullptr;
        QMdiSubWindow* sub = open(QStringLiteral("Delivery Challan"), &field);
        QMdiSubWindow* next = open(QStringLiteral("Sales Order"), &other);
        sub->move(20, 10);
        Settle();
        main.mdiArea()->setActiveSubWindow(sub);
        field->setFocus(Qt::OtherFocusReason);
        if (maximised)
            sub->showMaximized();
        Settle();
        // The geometry is recorded after the window is placed and maximised, and before it is
        // minimised, so it is the state the Window menu must bring back.
        const QRect geometry = sub->geometry();
        sub->showMinimized();
        // Another window is made active so that the chosen window has to be activated again.
        main.mdiArea()->setActiveSubWindow(next);
        Settle();
        ASSERT_TRUE(sub->isMinimized());

        ChooseInWindowMenu(main, sub);
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_EQ(sub->isMaximized(), maximised);
        EXPECT_EQ(sub->geometry(), geometry);
        EXPECT_EQ(main.mdiArea()->activeSubWindow(), sub);
        EXPECT_EQ(sub->widget()->focusWidget(), field);

        // A window that is not minimised is only brought forward.
        main.mdiArea()->setActiveSubWindow(next);
        ChooseInWindowMenu(main, sub);
        EXPECT_EQ(sub->isMaximized(), maximised);
        EXPECT_EQ(sub->geometry(), geometry);
        EXPECT_EQ(main.mdiArea()->activeSubWindow(), sub);

        // All children are closed so that the second round starts on an empty ground.
        main.mdiArea()->closeAllSubWindows();
        Settle();
    }
}

// ---- Captions of the child windows ---------------------------------------------------------------

// The first and last column in which two pictures of one size differ; {-1, -1} when they are alike.
std::pair<int, int> differingColumns(const QImage& a, const QImage& b)
{
    // The scan goes column by column and stops a column at its first differing pixel. first is set
    // once, at the leftmost differing column, and second moves on to every later one. For example,
    // pictures that differ only in columns 5 and 9 give {5, 9}.
    std::pair<int, int> span{-1, -1};
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (span.first < 0)
                    span.first = x;
                span.second = x;
                break;
            }
    return span;
}

// Where the caption of a child window is drawn: the columns of its title bar that change when the
// title is taken away, seen on the window alone and as the main window's ground shows it, with
// whatever stands in front.
struct CaptionColumns {
    // The caption's columns in a picture of the sub-window alone.
    std::pair<int, int> alone;
    // The caption's columns in a picture of the ground's viewport at the sub-window's place, which
    // includes whatever covers it.
    std::pair<int, int> onGround;
};

CaptionColumns captionColumns(MDISal& main, QMdiSubWindow* sub)
{
    const QString title = sub->windowTitle();
    // The rectangle runs from the top of the sub-window down to where its content widget starts,
    // which is the title bar and frame edge above the content.
    const QRect bar(0, 0, sub->width(), sub->widget()->y());
    const auto pictures = [&] {
        // The viewport picture is taken at the same rectangle moved to the sub-window's position
        // on the ground.
        return std::pair{sub->grab(bar).toImage(), main.mdiArea()->viewport()->grab(bar.translated(sub->pos())).toImage()};
    };
    const auto titled = pictures();
    // The title is cleared, both pictures are taken again, and the title is put back. The columns
    // that differ are where the caption is drawn.
    sub->setWindowTitle(QString());
    const auto untitled = pictures();
    sub->setWindowTitle(title);
    return {differingColumns(titled.first, untitled.first), differingColumns(titled.second, untitled.second)};
}

// Child windows stand where they open or where the clerk puts them, and one in front may cover the
// title bar behind it from some column on. A caption stands at the bar's left end, beside the
// window's icon, which a window in front covers last: behind another child window, or while a modal
// dialog is in front of the main window, every title bar shows its window's title, whole, where the
// bar can be seen.
TEST_F(MainWindowTest, AChildWindowsCaptionShowsWhereItsTitleBarCanBeSeen)
{
    MDISal& main = asSuperUser(1);
    main.resize(1000, 700);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    const auto open = [&](const QString& title) {
        auto* w = new QWidget;
        w->setWindowTitle(title);
        w->setFixedSize(440, 160);
        return main.AddChildWindow(w);
    };
    QMdiSubWindow* back = open(QStringLiteral("Delivery Challan"));
    QMdiSubWindow* front = open(QStringLiteral("Sales Order"));
    back->move(0, 0);
    // The front window starts 170 columns to the right, so it covers the back title bar from that
    // column on.
    front->move(170, 0);
    Settle();
    ASSERT_EQ(main.mdiArea()->activeSubWindow(), front);
    const int seen = front->x() - back->x();   // the columns of the back title bar left to see

    const auto expectShown = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(back->windowTitle(), QStringLiteral("Delivery Challan"));
        EXPECT_EQ(front->windowTitle(), QStringLiteral("Sales Order"));
        const CaptionColumns behind = captionColumns(main, back);
        ASSERT_GE(behind.alone.first, 0) << "a caption is drawn";
        // The back caption must end left of the front window. Its columns on the ground must equal
        // those on the window alone, so nothing covers or clips it.
        EXPECT_LT(behind.alone.second, seen) << "the whole caption lies left of the window in front";
        EXPECT_EQ(behind.onGround, behind.alone) << "and is seen whole";
        // The active front window's caption must show on the ground just as it does alone.
        const CaptionColumns active = captionColumns(main, front);
        ASSERT_GE(active.alone.first, 0);
        EXPECT_EQ(active.onGround, active.alone);
    };
    expectShown("another child window in front");

    // A modal dialog in front of the main window: it is the active window now.
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Edit / Delete Passward"));
    bool checked = false;
    // The zero-delay timer runs inside dialog.exec(): it checks the captions while the dialog is
    // modal and then accepts it. checked shows afterwards that the check ran.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        expectShown("a modal dialog in front");
        checked = true;
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(checked);
}

// ---- Mnemonics of the active window ------------------------------------------------------------

// A document window's buttons share letters with the menus (Alt+E Edit and "&Entries", Alt+R and
// "&Reports", Alt+M and "&Main"): while it is the active window its own buttons win.
TEST_F(MainWindowTest, TheActiveWindowsMnemonicsWinOverTheMenus)
{
    MDISal& main = asSuperUser(1);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* document = new QWidget;
    document->setWindowTitle("Document");
    auto* layout = new QVBoxLayout(document);
    auto* party = new QLineEdit(document);
    auto* note = new QLineEdit(document);
    auto* noteLabel = new QLabel("&Main note", document);
    noteLabel->setBuddy(note);
    auto* edit = new QPushButton("&Edit", document);
    auto* refresh = new QPushButton("&Refresh", document);
    // The label "&Main note" has the note field as its buddy, so Alt+M is meant to move to that
    // field.
    for (QWidget* w : std::initializer_list<QWidget*>{party, noteLabel, note, edit, refresh})
        layout->addWidget(w);
    int edits = 0;
    int refreshes = 0;
    QObject::connect(edit, &QPushButton::clicked, [&] { ++edits; });
    QObject::connect(refresh, &QPushButton::clicked, [&] { ++refreshes; });
    main.AddChildWindow(document);
    Settle();
    party->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), party);

    // Alt+E clicks the document's Edit button once and opens no menu.
    QTest::keyClick(party, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu opened";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(refreshes, 1);
    // Alt+M moves the focus to the labelled field instead of opening the Main menu.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), note) << "a label's letter moves to its field";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // A button that cannot be pressed leaves its letter to the menu.
    edit->setEnabled(false);
    // With Edit disabled, Alt+E no longer clicks it and opens the Entries menu instead.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edits, 1);
    auto* entries = main.findChild<QMenu*>("mnuEnt0");
    ASSERT_NE(entries, nullptr);
    EXPECT_TRUE(entries->isVisible()) << "the Entries menu opens";
    entries->close();
    Settle();

    // Once the document window is gone its letters are no longer claimed.
    shell::CloseForm(document);
    Settle();
    // When the document window closes, no child window is active, and Alt+R on the main window no
    // longer reaches the Refresh button.
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), nullptr);
    QTest::keyClick(&main, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(refreshes, 1);
}

// Login, the menus each login gives, the change of password and the edit/delete password prompt.

#include "ShellTestSupport.h"

#include "Globals.h"
#include "MKChkRgt.h"
#include "PasswordHash.h"
#include "ShellStores.h"
#include "SubMainSal.h"
#include "frmChangePwd.h"
#include "frmEdtDelPass.h"
#include "frmLoginSal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The demo user's rights rows name these menus: a sales clerk's entries, link reports and registers.
const char* const kClerkMenus[] = {"mnuChPWD1", "mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1", "mnuDelCh1", "mnuSal1",
                                   "mnuPendRpt1", "mnuExRpts1", "mnuSORpts1", "mnuSODT2", "mnuSOPrt2", "mnuSOPrd2",
                                   "mnuDcRpts1", "mnuDCRptDt2", "mnuDCRptPrt2", "mnuDCRptPrd2", "nmuDCRptSum2",
                                   "mnuSalRpts1", "mnuSalRptSum2", "mnuSalRptDt2", "mnuSalRptPrt2", "mnuSalRptPrd2"};
// Menus that the demo user's rights rows do not name: after his login they must be disabled yet
// still visible.
const char* const kNotClerkMenus[] = {"mnuUsrMst1", "mnuUsrRights1", "mnuDocPrnFrmtDef1", "mnuMrgSet1", "mnuImpDat1",
                                      "mnuMerge1"};

// Login tests share the shell fixture unchanged.
class LoginTest : public ShellTest {};

QString storedUserPass(int userId)
{
    // Reads one company user's stored password from the open company's secure database exactly as
    // stored, so a test can tell a hash from plain text. at(0, 0) expects the user's row to exist.
    return gcnSecure->query("SELECT UserPass FROM UserMst WHERE UserId = ?", {userId}).at(0, 0).toQString();
}

QString storedSuperPass()
{
    // Reads the superuser's stored password from the first row of the system database's settings
    // table.
    return gcnSys->query("SELECT usPass FROM MKCompSettings").at(0, 0).toQString();
}

} // namespace

TEST_F(LoginTest, SuperUserGetsEveryMenu)
{
    MDISal& main = asSuperUser();
    // A gUserId of -1 marks the superuser, where a company user has his UserMst id.
    EXPECT_EQ(gUserId, -1);
    EXPECT_TRUE(gLoggedIn);
    for (const auto& c : shell::WindowControls(&main)) {
        // Every menu entry among the window's controls must be enabled for the superuser. Entries
        // with an empty name are not checked.
        if (c.kind == shell::WindowControl::Kind::Menu && !c.name.isEmpty()) {
            EXPECT_TRUE(shell::ControlEnabled(c)) << c.name.toStdString();
        }
    }
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: qv");
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, "Welcome qv");
    EXPECT_EQ(prompts.last().title, "Login success.");
    EXPECT_EQ(loginWindow(), nullptr) << "the login window closes";
}

TEST_F(LoginTest, DemoUserGetsTheMenusOfHisRights)
{
    // The demo user "clerk" has user id 1. His governed menus follow his rights rows, and the
    // toolbar stays off.
    MDISal& main = loggedIn("clerk", "clerk");
    EXPECT_EQ(gUserId, 1);
    EXPECT_TRUE(gLoggedIn);
    for (const char* m : kClerkMenus)
        EXPECT_TRUE(menuEnabled(m)) << m;
    for (const char* m : kNotClerkMenus) {
        EXPECT_FALSE(menuEnabled(m)) << m;
        EXPECT_TRUE(main.menuAction(m)->isVisible()) << m << " stays visible";
    }
    // The session commands and About are enabled whatever the rights rows say.
    for (const char* m : {"mnuLogIn", "mnuLogOut", "mnuSelComp", "mnuExit", "mnuAbt"})
        EXPECT_TRUE(menuEnabled(m)) << m;
    EXPECT_FALSE(main.findChild<QToolBar*>("Toolbar1")->isEnabled()) << "no row names the toolbar";
    EXPECT_EQ(shell::StatusPanel(&main, 3), "User: clerk");
}

TEST_F(LoginTest, RightsRowsAreMatchedExactlyAndTheLastRowCounts)
{
    auto secure = OpenDatabase(folder() + "/S1.sdb");
    // Each added row tries one matching rule. Row 100 names the menu in capitals. Rows 101 and 102
    // give the same menu 1 and then 0. Row 103 has another SecCd. Row 104 belongs to company 2.
    // None of them may enable its menu.
    secure->execute("INSERT INTO UserRights (UserRightsId, NewId, UserId, SecCd, MdlName, MenuName, Rights) VALUES "
                    "(100, 1, 1, 'Marovik KALTRA-ERP (Sales) 2.1', 'x', 'MNUMERGE1', '1'), "
                    "(101, 1, 1, 'Marovik KALTRA-ERP (Sales) 2.1', 'x', 'mnuImpDat1', '1'), "
                    "(102, 1, 1, 'Marovik KALTRA-ERP (Sales) 2.1', 'x', 'mnuImpDat1', '0'), "
                    "(103, 1, 1, 'Another module', 'x', 'mnuMrgSet1', '1'), "
                    "(104, 2, 1, 'Marovik KALTRA-ERP (Sales) 2.1', 'x', 'mnuDocPrnFrmtDef1', '1')");
    MDISal& main = loggedIn("clerk", "clerk");
    EXPECT_FALSE(menuEnabled("mnuMerge1")) << "letter case counts";
    EXPECT_FALSE(main.menuAction("mnuImpDat1")->isEnabled()) << "the last row counts";
    EXPECT_FALSE(menuEnabled("mnuMrgSet1")) << "another section";
    EXPECT_FALSE(menuEnabled("mnuDocPrnFrmtDef1")) << "another company";
    // A menu from the demo rows still comes on, so the added rows spoil nothing else.
    EXPECT_TRUE(menuEnabled("mnuDelCh1"));
}

TEST_F(LoginTest, FailedAttemptsLeaveNobodyLoggedIn)
{
    struct Case { const char* name; const char* password; };
    // The cases are a wrong password, a trailing blank in the name, the name in capitals, the
    // superuser's name in capitals, the superuser with a wrong password, and both boxes empty.
    const Case cases[] = {{"clerk", "wrong"}, {"clerk ", "clerk"}, {"CLERK", "clerk"}, {"QV", "super-secret"},
                          {"qv", "wrong"}, {"", ""}};
    startMain();
    chooseInSelection("O1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        // A previous login is ended by the failed one.
        typeLogin("qv", "super-secret");
        main_->RunMenu("mnuLogIn");
        Settle();
        prompts.clear();
        typeLogin(c.name, c.password);
        // Exactly one prompt, the failure message, and no welcome box.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, "User name or Password is not correct..!");
        EXPECT_EQ(prompts.last().title, "Login message");
        EXPECT_EQ(gUserId, 0);
        EXPECT_FALSE(gLoggedIn);
        EXPECT_FALSE(menuEnabled("mnuDelCh1"));
        EXPECT_EQ(shell::StatusPanel(main_.get(), 3), "User: Not log in");
        // After a failure the login window is still found, so the user can try again.
        EXPECT_NE(loginWindow(), nullptr) << "the window stays for another try";
    }
}

TEST_F(LoginTest, EnterMovesToTheNextControlAndOnOkLogsIn)
{
    startMain();
    chooseInSelection("O1");
    frmLoginSal* w = loginWindow();
    ASSERT_NE(w, nullptr);
    w->txtUserName->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->txtUserName, "clerk");
    // Enter in the name box only moves the focus on. The same holds in the password box, and only
    // Enter on OK logs in.
    QTest::keyClick(w->txtUserName, Qt::Key_Return);
    EXPECT_TRUE(w->txtPassword->hasFocus()) << "Enter after the name moves to the password";
    EXPECT_TRUE(prompts.empty()) << "and tries no login";
    QTest::keyClicks(w->txtPassword, "clerk");
    QTest::keyClick(w->txtPassword, Qt::Key_Return);
    EXPECT_TRUE(w->cmdOK->hasFocus());
    EXPECT_TRUE(prompts.empty());
    // Up to this point no login has been tried: gUserId is still 0.
    EXPECT_EQ(gUserId, 0);
    // Back in the name box its text is selected, ready to be typed over.
    w->txtUserName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->txtUserName->selectedText(), "clerk");
    w->cmdOK->setFocus(Qt::TabFocusReason);
    // Enter with the focus on OK logs in the clerk and closes the login window.
    QTest::keyClick(w->cmdOK, Qt::Key_Return);
    Settle();
    EXPECT_EQ(gUserId, 1);
    EXPECT_EQ(loginWindow(), nullptr);
}

TEST_F(LoginTest, RightsAreReadUnderTheFixedCaptionWhileAWindowIsMaximised)
{
    // A login goes only with no other window open, so the window maximised is the login window.
    MDISal& main = asSuperUser();
    main.RunMenu("mnuLogIn");
    Settle();
    ASSERT_NE(loginWindow(), nullptr);
    loginWindow()->parentWidget()->showMaximized();
    Settle();
    // The SecCd of the rights rows is the main window's caption, the title it shows at start-up.
    // With the login window maximised the title changes, yet the clerk's menus must still come on.
    ASSERT_NE(main.windowTitle(), MDISal::kCaption) << "the title shows the maximised window";
    typeLogin("clerk", "clerk");
    EXPECT_EQ(gUserId, 1);
    for (const char* m : kClerkMenus)
        EXPECT_TRUE(menuEnabled(m)) << m;
}

TEST_F(LoginTest, SuperUserNameMayCarryBlanks)
{
    startMain();
    chooseInSelection("O1");
    // The superuser's name is accepted with blanks around it, while a company user's name with a
    // trailing blank is refused. The status panel shows the name as it was typed.
    typeLogin("  qv ", "super-secret");
    EXPECT_EQ(gUserId, -1);
    EXPECT_EQ(shell::StatusPanel(main_.get(), 3), "User:   qv ");
}

TEST_F(LoginTest, ACompanyWithoutUsersSaysSoTwice)
{
    // With UserMst emptied, a login attempt shows two prompts: first that no user is defined, then
    // the usual failure. Nobody is logged in afterwards.
    OpenDatabase(folder() + "/S1.sdb")->execute("DELETE FROM UserMst");
    startMain();
    chooseInSelection("O1");
    typeLogin("clerk", "clerk");
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[0].text, "Not even a single user been defined yet now.!");
    EXPECT_EQ(prompts.shown()[0].title, "Login Message");
    EXPECT_EQ(prompts.shown()[1].text, "User name or Password is not correct..!");
    EXPECT_EQ(gUserId, 0);
}

TEST_F(LoginTest, OldPlainPasswordsStillLogIn)
{
    // Both stored passwords are put back as plain text. The superuser's stored text has blanks on
    // both sides.
    OpenDatabase(folder() + "/S1.sdb")->execute("UPDATE UserMst SET UserPass = 'plain pw' WHERE UserId = 1");
    OpenDatabase(gSysDbPath)->execute("UPDATE MKCompSettings SET usPass = ' old super '");
    startMain();
    chooseInSelection("O1");
    typeLogin("clerk", "plain pw ");
    // "plain pw " with a trailing blank fails, and "plain pw" passes.
    EXPECT_EQ(gUserId, 0) << "a company user's plain password is compared exactly";
    typeLogin("clerk", "plain pw");
    EXPECT_EQ(gUserId, 1);
    main_->RunMenu("mnuLogIn");
    Settle();
    // The stored " old super " matches the typed "old super".
    typeLogin("qv", "old super");
    EXPECT_EQ(gUserId, -1) << "the superuser's plain password is compared trimmed";
}

// ---- Change of password ----------------------------------------------------------------------------

class ChangePasswordTest : public ShellTest {
protected:
    // Runs the change-of-password menu and returns the form it opened, or null when the menu
    // opened none.
    frmChangePwd* open()
    {
        main_->RunMenu("mnuChPWD1");
        return main_->findChild<frmChangePwd*>();
    }
    // keyClicks adds to whatever the boxes already hold, so callers clear all three boxes before
    // another attempt. Settle after Save lets an accepted change close the window before the
    // caller checks it.
    void fill(frmChangePwd* w, const QString& oldPass, const QString& newPass, const QString& confirm)
    {
        QTest::keyClicks(w->txtOldPass, oldPass);
        QTest::keyClicks(w->txtNewPass, newPass);
        QTest::keyClicks(w->txtConPass, confirm);
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        Settle();
    }
};

TEST_F(ChangePasswordTest, NobodyLoggedInOpensNothing)
{
    startMain();
    chooseInSelection("O1");
    // With nobody logged in the menu opens no window and only explains why.
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(prompts.last().text, "No user has been log on currently.");
}

TEST_F(ChangePasswordTest, CompanyUserChangesHisPassword)
{
    loggedIn("clerk", "clerk");
    const QString before = storedUserPass(1);
    frmChangePwd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtUsrName->text(), "clerk");
    EXPECT_TRUE(w->txtUsrName->isReadOnly());
    // The new password box takes at most 20 characters.
    EXPECT_EQ(w->txtNewPass->maxLength(), 20);

    // Refusals store nothing and keep the window.
    prompts.clear();
    // A wrong old password is refused with a critical box titled "Change Password". The stored
    // value stays the same.
    fill(w, "wrong", "new-one", "new-one");
    EXPECT_EQ(prompts.last().text, "Old password is incorrect.\r\nPasswords are case sensitive.");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_EQ(prompts.last().title, "Change Password");
    EXPECT_EQ(storedUserPass(1), before);

    w->txtOldPass->clear(); w->txtNewPass->clear(); w->txtConPass->clear();
    fill(w, "clerk", "new-one", "new-two");
    EXPECT_EQ(prompts.last().text, "New Password and Confirm New Password are not same.");
    EXPECT_EQ(storedUserPass(1), before);
    // After a refusal the same window is still open for another try.
    ASSERT_EQ(main_->findChild<frmChangePwd*>(), w);

    // A confirmation that differs only by trailing blanks passes; the password is kept as typed.
    w->txtOldPass->clear(); w->txtNewPass->clear(); w->txtConPass->clear();
    fill(w, "clerk", "new one", "new one  ");
    EXPECT_EQ(prompts.last().text, "Your password has been changed.");
    EXPECT_EQ(main_->findChild<frmChangePwd*>(), nullptr) << "the window closes";
    const QString after = storedUserPass(1);
    // The new password is stored only as a hash that verifies "new one" without the trailing
    // blanks typed in the confirmation. The plain text never appears in the stored value.
    EXPECT_TRUE(IsPasswordHash(after));
    EXPECT_TRUE(VerifyPassword(after, "new one"));
    EXPECT_FALSE(after.contains("new one"));

    main_->RunMenu("mnuLogIn");
    Settle();
    typeLogin("clerk", "clerk");
    // The old password no longer logs in, and the new one does.
    EXPECT_EQ(gUserId, 0);
    typeLogin("clerk", "new one");
    EXPECT_EQ(gUserId, 1);
}

TEST_F(ChangePasswordTest, OldPlainPasswordIsReplacedByAHash)
{
    OpenDatabase(folder() + "/S1.sdb")->execute("UPDATE UserMst SET UserPass = 'plain' WHERE UserId = 1");
    loggedIn("clerk", "plain");
    ASSERT_EQ(gUserId, 1);
    // The old password is typed with blanks around it against the stored plain "plain" and is
    // still accepted. The new password is stored hashed.
    fill(open(), " plain ", "next", "next");
    EXPECT_EQ(prompts.last().text, "Your password has been changed.");
    EXPECT_TRUE(IsPasswordHash(storedUserPass(1)));
}

TEST_F(ChangePasswordTest, SuperUserChangesHisPassword)
{
    asSuperUser();
    const QString before = storedSuperPass();
    const QString clerkBefore = storedUserPass(1);
    frmChangePwd* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtUsrName->text(), "qv");
    // The name box shows whose password changes: another name cannot be typed over it.
    EXPECT_TRUE(w->txtUsrName->isReadOnly());
    w->txtUsrName->setFocus();
    QTest::keyClick(w->txtUsrName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w->txtUsrName, "clerk");
    EXPECT_EQ(w->txtUsrName->text(), "qv");

    prompts.clear();
    fill(w, "not-it", "x", "x");
    // For the superuser a wrong old password gives a single plain box under the application's
    // title, not the critical box a company user gets.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().icon, prompt::Icon::None) << "a plain box";
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    EXPECT_EQ(storedSuperPass(), before);

    w->txtOldPass->clear(); w->txtNewPass->clear(); w->txtConPass->clear();
    // The old password is typed with blanks around it and accepted. Only the superuser's stored
    // password changes, and the clerk's stays as it was.
    fill(w, " super-secret ", "brand new", "brand new");
    EXPECT_EQ(prompts.last().text, "Your password has been changed.");
    EXPECT_TRUE(IsPasswordHash(storedSuperPass()));
    EXPECT_EQ(storedUserPass(1), clerkBefore);
    main_->RunMenu("mnuLogIn");
    Settle();
    // The new superuser password logs in even when typed with blanks around it.
    typeLogin("qv", " brand new ");
    EXPECT_EQ(gUserId, -1);
}

// ---- Edit/delete password ---------------------------------------------------------------------------

class EditDelPasswordTest : public ShellTest {
protected:
    void TearDown() override
    {
        // Installs an empty asker so that one set by a case does not carry over into later tests.
        shell::InstallEditDelPasswordAsker({});
        ShellTest::TearDown();
    }
};

TEST_F(EditDelPasswordTest, ComparesWithTheFirstFifteenCharactersTrimmed)
{
    openCompany(1);
    struct Case { const char* newRes2; bool isNull; const char* typed; bool accepted; };
    // NewRes2 of company 1 holds the edit/delete password. The comparison is case-sensitive and
    // the typed text is not trimmed. The stored text is cut to its first 15 characters and then
    // trimmed: "  pass   word   TAIL" becomes "  pass   word  " and then "pass   word". An
    // 18-digit value accepts its first 15 digits but not all 18. Empty and NULL both accept an
    // empty entry.
    const Case cases[] = {
        {"edit", false, "edit", true},
        {"edit", false, "Edit", false},
        {"edit", false, " edit", false},
        {"  pass   word   TAIL", false, "pass   word", true},
        {"123456789012345678", false, "123456789012345", true},
        {"123456789012345678", false, "123456789012345678", false},
        {"", false, "", true},
        {"", true, "", true},
        {"", true, "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newRes2) + " / " + c.typed);
        // NULL is written as an empty db::Value, which is different from the empty string written
        // in the other cases.
        gcnSys->execute("UPDATE NewMst SET NewRes2 = ? WHERE NewId = 1", {c.isNull ? db::Value() : db::Value(c.newRes2)});
        const QString typed = QString::fromLatin1(c.typed);
        shell::InstallEditDelPasswordAsker([typed] { return typed; });
        prompts.clear();
        // The asker stands in for the prompt window and returns the case's text. A refusal shows
        // exactly one prompt, and an acceptance shows none.
        EXPECT_EQ(shell::CheckEditDelPassword(gUserId), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(prompts.empty());
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, "Sorry your passward for Edit / Delete is not correct!");
            EXPECT_EQ(prompts.last().title, "Pass ward not correct.");
        }
    }
}

TEST_F(EditDelPasswordTest, ThePromptWindowIsTypedInto)
{
    openCompany(1);
    // With no asker installed, CheckEditDelPassword opens frmEdtDelPass as the active modal window
    // and waits in it. The zero-delay timer runs inside that wait: it types the password and
    // clicks OK, and only then does the check return.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<frmEdtDelPass*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Edit / Delete Passward");
        QTest::keyClicks(w->txtPassword, "edit");
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    });
    EXPECT_TRUE(shell::CheckEditDelPassword(gUserId));
    EXPECT_TRUE(prompts.empty());
}

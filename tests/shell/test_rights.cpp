// The rights window: its tree of the main window's menus, the tick rules and the save.

#include "ShellTestSupport.h"

#include "Globals.h"
#include "PasswordHash.h"
#include "RightsTree.h"
#include "SubMainSal.h"
#include "UserMngSal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace {

using Keys = std::set<QString>;

// The clerk is user 1. These are the keys the tests expect to find ticked and stored for him
// before any test changes them, and the tests compare both the ticked tree and the saved rows
// against this set.
const Keys kClerkRights = {"M", "mnuMain0", "mnuChPWD1", "mnuEnt0", "mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1",
                           "mnuDelCh1", "mnuSal1", "mnuRpt0", "mnuPendRpt1", "mnuExRpts1", "mnuSORpts1",
                           "mnuSODT2", "mnuSOPrt2", "mnuSOPrd2", "mnuDcRpts1", "mnuDCRptDt2", "mnuDCRptPrt2",
                           "mnuDCRptPrd2", "nmuDCRptSum2", "mnuSalRpts1", "mnuSalRptSum2", "mnuSalRptDt2",
                           "mnuSalRptPrt2", "mnuSalRptPrd2"};

// Opens the rights window from the main window's menu as the super user and keeps a pointer to it
// in w, so every test starts with the window open and no user chosen.
class RightsWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        asSuperUser();
        // Clears earlier prompts so that prompts.last() in a test only reflects what the rights
        // window showed.
        prompts.clear();
        main_->RunMenu("mnuUsrRights1");
        Settle();
        // The menu opens the window as a child of the main window. The assert stops the test here
        // if no window was found.
        w = main_->findChild<UserMngSal*>();
        ASSERT_NE(w, nullptr);
    }

    // Chooses a user and the module and clicks Show.
    void showRights(const QString& user)
    {
        // findText gives -1 when the name is not listed, and index -1 leaves no user chosen.
        w->Combo1->setCurrentIndex(w->Combo1->findText(user));
        // setCurrentIndex does not emit activated, which Qt only sends for a user's choice, so the
        // test emits it by hand to make the window react as it would to a pick.
        emit w->Combo1->activated(w->Combo1->currentIndex());
        // The module box has a single entry, the fixed caption, at index 0.
        w->Combo2->setCurrentIndex(0);
        QTest::mouseClick(w->cmdLoadRights, Qt::LeftButton);
    }

    // What the user does with a check box.
    void tick(const QString& key, bool on)
    {
        // A null item means the key is not a node of the tree. The key is streamed into the
        // failure message so the failing case names it.
        QTreeWidgetItem* item = w->nodeItem(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        // Setting the state directly still changes the item inside the tree. The TickRules cases
        // expect the window to spread that change to the menus above and below, just as it does
        // for a click.
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }

    // Walks every item depth-first and collects the UserRole key of each fully checked one. Partly
    // checked items are not counted.
    Keys ticked() const
    {
        Keys keys;
        for (QTreeWidgetItemIterator it(w->TreeView1); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                keys.insert((*it)->data(0, Qt::UserRole).toString());
        return keys;
    }

    // Reads the saved rights straight from the secure database. It takes only rows with NewId = 1
    // that are filed under the fixed caption, which is what the window's Save must write whatever
    // the main window's title says.
    Keys storedRights(int userId) const
    {
        Keys keys;
        for (const auto& r : OpenDatabase(gSecureDbPath)->query(
                 "SELECT MenuName FROM UserRights WHERE UserId = ? AND NewId = 1 AND SecCd = ?",
                 {userId, MDISal::kCaption}))
            keys.insert(r[0].toQString());
        return keys;
    }

    // Ticking the root first makes the untick a real change even when the root starts unchecked.
    // Unticking the root then clears every node, as the last TickRules case checks.
    void clearTicks()
    {
        tick("M", true);
        tick("M", false);
    }

    // Closes the rights window and opens it again (it reads the users when it opens).
    void reopen()
    {
        QTest::mouseClick(w->cmdExit, Qt::LeftButton);
        // Settle lets the close finish before the menu is run again.
        Settle();
        main_->RunMenu("mnuUsrRights1");
        Settle();
        // The old window was closed, so w must point at the newly opened one.
        w = main_->findChild<UserMngSal*>();
        ASSERT_NE(w, nullptr);
    }

    // Returns the stored password value, so tests can compare it before and after a save or check
    // it with VerifyPassword.
    QString storedPassword(int userId) const
    {
        return OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = ?", {userId}).at(0, 0).toQString();
    }

    // The window under test. It is set by SetUp and replaced by reopen.
    UserMngSal* w = nullptr;
};

} // namespace

// The cases show the rule. An ampersand is dropped at the start, at the end or before a letter,
// and kept only when spaces stand on both sides, as in "Save & Print". Other spaces, such as the
// trailing ones after "Main", are left as they are.
TEST(RightsTreeText, StripAccelerator)
{
    EXPECT_EQ(shell::StripAccelerator("&Main  "), "Main  ");
    EXPECT_EQ(shell::StripAccelerator("Sales &Order Reports"), "Sales Order Reports");
    EXPECT_EQ(shell::StripAccelerator("Save & Print"), "Save & Print");
    EXPECT_EQ(shell::StripAccelerator("& x"), " x") << "not at the start";
    EXPECT_EQ(shell::StripAccelerator("a &"), "a ");
}

TEST_F(RightsWindowTest, TheTreeIsTheMainWindowsMenus)
{
    // Before Show there is nothing to save, and the password box stays disabled.
    EXPECT_FALSE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_EQ(w->Combo2->itemText(0), "Marovik KALTRA-ERP (Sales) 2.1");
    // Only one user is listed in the test data.
    EXPECT_EQ(w->Combo1->count(), 1);

    showRights("clerk");
    // Show disables itself until Save or Cancel ends the session, as the later tests check.
    EXPECT_FALSE(w->cmdLoadRights->isEnabled());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    QTreeWidgetItem* root = w->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "MainMenu");
    QStringList tops;
    for (int i = 0; i < root->childCount(); ++i)
        tops << root->child(i)->text(0);
    // Top menus come in menu-bar order, with accelerators stripped and trailing spaces kept.
    EXPECT_EQ(tops, (QStringList{"Main  ", "Entries", "Reports", "Utilities"}));
    QStringList main0;
    for (int i = 0; i < root->child(0)->childCount(); ++i)
        main0 << root->child(0)->child(i)->text(0);
    EXPECT_EQ(main0, (QStringList{"Change Password", "User Master", "User Rights"}));
    // Submenu items hang under the node of their submenu, mirroring the menu bar.
    EXPECT_EQ(w->nodeItem("mnuSODT2")->parent(), w->nodeItem("mnuSORpts1"));
    EXPECT_EQ(w->nodeItem("mnuSalRptSum2")->text(0), "Sales Report ");
    // Menus every user always has get no node and so cannot be granted or taken away.
    EXPECT_EQ(w->nodeItem("mnuLogIn"), nullptr) << "always-available menus are not in the tree";
    EXPECT_EQ(w->nodeItem("mnuWind"), nullptr);
    EXPECT_EQ(ticked(), kClerkRights) << "the stored rights are ticked";
}

// The tick rules: ticking a node ticks everything beneath it and every node above it up to the
// root. Unticking a node unticks everything beneath it but leaves the nodes above ticked.
TEST_F(RightsWindowTest, TickRules)
{
    const Keys entries = {"mnuEnt0", "mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1", "mnuDelCh1", "mnuSal1"};
    const Keys dcReports = {"mnuDcRpts1", "mnuDCRptDt2", "mnuDCRptPrt2", "mnuDCRptPrd2", "nmuDCRptSum2"};
    // a is taken by value, so the lambda returns a new union and leaves the caller's set
    // unchanged.
    auto with = [](Keys a, const Keys& b) { a.insert(b.begin(), b.end()); return a; };

    struct Step { const char* key; bool on; };
    struct Case { const char* what; std::vector<Step> steps; Keys expected; };
    const Case cases[] = {
        {"a top menu ticks its menus and the root", {{"mnuEnt0", true}}, with({"M"}, entries)},
        {"unticking it unticks them and leaves the root", {{"mnuEnt0", true}, {"mnuEnt0", false}}, {"M"}},
        {"a menu ticks the menus above it and nothing below", {{"mnuSODT2", true}},
         {"M", "mnuRpt0", "mnuSORpts1", "mnuSODT2"}},
        {"a submenu ticks its items", {{"mnuDcRpts1", true}}, with({"M", "mnuRpt0"}, dcReports)},
        {"unticking a submenu unticks its items, not the menus above", {{"mnuDcRpts1", true}, {"mnuDcRpts1", false}},
         {"M", "mnuRpt0"}},
        {"unticking an item leaves its menus above ticked", {{"mnuDcRpts1", true}, {"mnuDCRptDt2", false}},
         {"M", "mnuRpt0", "mnuDcRpts1", "mnuDCRptPrt2", "mnuDCRptPrd2", "nmuDCRptSum2"}},
        {"the top menu reaches every menu beneath it",
         {{"mnuRpt0", true}},
         {"M", "mnuRpt0", "mnuPendRpt1", "mnuExRpts1", "mnuSORpts1", "mnuSODT2", "mnuSOPrt2", "mnuSOPrd2",
          "mnuDcRpts1", "mnuDCRptDt2", "mnuDCRptPrt2", "mnuDCRptPrd2", "nmuDCRptSum2", "mnuSalRpts1",
          "mnuSalRptSum2", "mnuSalRptDt2", "mnuSalRptPrt2", "mnuSalRptPrd2"}},
        {"unticking the root unticks every node", {{"mnuEnt0", true}, {"M", false}}, {}},
    };
    showRights("clerk");
    for (const auto& c : cases) {
        // Labels any failure inside the loop with the case's description.
        SCOPED_TRACE(c.what);
        // Each case starts from an empty tree. The assert stops the loop if clearing failed, so
        // one broken case does not spill into the rest.
        clearTicks();
        ASSERT_TRUE(ticked().empty());
        for (const auto& s : c.steps)
            tick(s.key, s.on);
        EXPECT_EQ(ticked(), c.expected);
    }
    tick("M", true);
    // Assumes w->rights() holds one entry per tree node, so ticking the root must tick as many
    // keys as it has entries.
    EXPECT_EQ(static_cast<int>(ticked().size()), w->rights().size()) << "ticking the root ticks every node";
}

TEST_F(RightsWindowTest, SaveReplacesTheRightsAndTheNextLoginFollowsThem)
{
    showRights("clerk");
    clearTicks();
    // Ticking the single report item also ticks Reports and the root, so three keys are saved.
    tick("mnuExRpts1", true);
    QTest::keyClicks(w->Text1, "fresh");
    QTest::keyClicks(w->Text2, "fresh");
    // Save writes the ticked keys for user 1, stores a hash of the matching password, shows an
    // information prompt and ends the session, so Show is enabled again and Save is disabled.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    EXPECT_EQ(prompts.last().text, "Rights saved.");
    EXPECT_EQ(prompts.last().title, "Information");
    EXPECT_EQ(storedRights(1), (Keys{"M", "mnuRpt0", "mnuExRpts1"}));
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    const QString pass = OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString();
    EXPECT_TRUE(IsPasswordHash(pass));
    EXPECT_TRUE(VerifyPassword(pass, "fresh"));
    const auto ids = OpenDatabase(gSecureDbPath)->query("SELECT UserRightsId FROM UserRights ORDER BY UserRightsId");
    // The first rights row gets an id above zero.
    EXPECT_GT(ids.at(0, 0).toInt(), 0);

    QTest::mouseClick(w->cmdExit, Qt::LeftButton);
    Settle();
    // Logs in again through the main window's own login menu. The menus the new login enables must
    // follow the saved rights, not the old ones.
    main_->RunMenu("mnuLogIn");
    Settle();
    typeLogin("clerk", "fresh");
    EXPECT_EQ(gUserId, 1);
    EXPECT_TRUE(menuEnabled("mnuExRpts1"));
    EXPECT_FALSE(menuEnabled("mnuDelCh1"));
}

// With both password boxes left empty, Save keeps the stored hash. Since no tick changed, the
// saved rights equal the loaded ones.
TEST_F(RightsWindowTest, EmptyPasswordBoxesKeepThePassword)
{
    const QString before = OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString();
    showRights("clerk");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, "Rights saved.");
    EXPECT_EQ(OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString(), before);
    EXPECT_EQ(storedRights(1), kClerkRights);
}

TEST_F(RightsWindowTest, UnconfirmedPasswordStoresNothing)
{
    showRights("clerk");
    clearTicks();
    QTest::keyClicks(w->Text1, "one");
    QTest::keyClicks(w->Text2, "two");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The boxes differ, so nothing is written and the session ends without a save.
    EXPECT_EQ(prompts.last().text, "Password not Confirmed");
    EXPECT_EQ(storedRights(1), kClerkRights);
    EXPECT_FALSE(w->cmdSave->isEnabled()) << "Cancel and Show start again";
    // Cancel empties the tree, clears the user choice and enables Show again.
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(w->Combo1->currentIndex(), -1);
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
}

// The trigger aborts only the insert of mnuMerge1, which lies under Utilities. Since both the old
// rights and the old password must survive, the delete, the inserts and the password change have
// to be undone together.
TEST_F(RightsWindowTest, AFailedSaveKeepsTheOldRights)
{
    const QString before = OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString();
    // The user database refuses one of the new rows, after the old ones were deleted and some new
    // ones were added.
    OpenDatabase(gSecureDbPath)->execute("CREATE TRIGGER refuse_merge BEFORE INSERT ON UserRights "
                                         "WHEN NEW.MenuName = 'mnuMerge1' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    showRights("clerk");
    // Ticking Utilities ticks mnuMerge1 too, which is what reaches the trigger, as the last line
    // checks.
    tick("mnuUtil0", true);
    QTest::keyClicks(w->Text1, "changed");
    QTest::keyClicks(w->Text2, "changed");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    EXPECT_EQ(prompts.last().title, "Save Error");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_EQ(storedRights(1), kClerkRights) << "the old rights are kept";
    EXPECT_EQ(OpenDatabase(gSecureDbPath)->query("SELECT UserPass FROM UserMst WHERE UserId = 1").at(0, 0).toQString(), before);
    // After a failed save the window keeps the user's ticks and Save stays enabled, so the user
    // can try again.
    EXPECT_TRUE(w->cmdSave->isEnabled()) << "the ticks stay for another try";
    EXPECT_TRUE(ticked().count("mnuMerge1"));
}

TEST_F(RightsWindowTest, RightsAreStoredUnderTheFixedCaptionWhileAWindowIsMaximised)
{
    auto* document = new QWidget;
    document->setWindowTitle("Delivery Challan");
    // Maximising a child window puts that window's title into the main window's title.
    main_->AddChildWindow(document)->showMaximized();
    Settle();
    ASSERT_NE(main_->windowTitle(), MDISal::kCaption) << "the title shows the maximised window";
    // Reopens the window so it is built while the main title shows the maximised window.
    reopen();
    // The module box still offers the fixed caption, not the changed title.
    EXPECT_EQ(w->Combo2->itemText(0), MDISal::kCaption);

    showRights("clerk");
    EXPECT_EQ(ticked(), kClerkRights) << "the stored rights are found";
    clearTicks();
    tick("mnuExRpts1", true);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, "Rights saved.");
    EXPECT_EQ(storedRights(1), (Keys{"M", "mnuRpt0", "mnuExRpts1"}));
}

// The second user's name ends in a space. The window must pick users by id, since trimming the
// name would lose the match.
TEST_F(RightsWindowTest, UsersArePickedByIdNotByTheTrimmedName)
{
    OpenDatabase(gSecureDbPath)->execute("INSERT INTO UserMst (UserId, NewId, UserName, UserPass) VALUES (2, 1, 'bob ', 'b')");
    const QString clerkPassword = storedPassword(1);
    reopen();
    // Clerk first: the window must not go on with him when "bob " is picked.
    showRights("clerk");
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    showRights("bob ");
    // A user with no stored rows gets a tree with nothing ticked.
    EXPECT_EQ(ticked(), Keys{}) << "bob has no rights yet";
    tick("mnuExRpts1", true);
    QTest::keyClicks(w->Text1, "bobs");
    QTest::keyClicks(w->Text2, "bobs");
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);

    EXPECT_EQ(prompts.last().text, "Rights saved.");
    EXPECT_EQ(storedRights(2), (Keys{"M", "mnuRpt0", "mnuExRpts1"}));
    EXPECT_TRUE(VerifyPassword(storedPassword(2), "bobs"));
    EXPECT_EQ(storedRights(1), kClerkRights) << "the clerk keeps his rights";
    EXPECT_EQ(storedPassword(1), clerkPassword) << "and his password";
}

TEST_F(RightsWindowTest, AUserWhoIsGoneIsRefusedAndNothingIsWritten)
{
    // One connection is kept for the whole test so rows can be added and removed while the window
    // is open.
    auto secure = OpenDatabase(gSecureDbPath);
    secure->execute("INSERT INTO UserMst (UserId, NewId, UserName, UserPass) VALUES (2, 1, 'bob', 'b')");
    // The window reads the users when it opens, so bob stays listed after his row is deleted.
    reopen();

    // Gone before Show.
    secure->execute("DELETE FROM UserMst WHERE UserId = 2");
    prompts.clear();
    showRights("bob");
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains("bob")) << prompts.last().text.toStdString();
    // A user who is gone at Show gets a prompt naming him and no tree, and no session starts.
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());

    // Gone between Show and Save.
    secure->execute("INSERT INTO UserMst (UserId, NewId, UserName, UserPass) VALUES (2, 1, 'bob', 'b')");
    showRights("bob");
    ASSERT_TRUE(w->cmdSave->isEnabled());
    tick("mnuExRpts1", true);
    QTest::keyClicks(w->Text1, "new");
    QTest::keyClicks(w->Text2, "new");
    secure->execute("DELETE FROM UserMst WHERE UserId = 2");
    prompts.clear();
    // A user who is gone at Save is refused with a prompt naming him, nothing is written for him
    // and the clerk's rights stay as they were.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_FALSE(prompts.empty());
    EXPECT_NE(prompts.last().text, "Rights saved.");
    EXPECT_TRUE(prompts.last().text.contains("bob")) << prompts.last().text.toStdString();
    EXPECT_EQ(storedRights(2), Keys{});
    EXPECT_EQ(storedRights(1), kClerkRights);
}

TEST_F(RightsWindowTest, ShowNeedsAUserAndAModule)
{
    QTest::mouseClick(w->cmdLoadRights, Qt::LeftButton);
    // With no user chosen, Show stops with a prompt.
    EXPECT_EQ(prompts.last().text, "Select User ");
    w->Combo1->setCurrentIndex(0);
    // The module box is never set in this test, so Show stops next for the missing section, builds
    // no tree and stays enabled.
    emit w->Combo1->activated(0);
    QTest::mouseClick(w->cmdLoadRights, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, "Select Section ");
    EXPECT_TRUE(w->cmdLoadRights->isEnabled());
    EXPECT_EQ(w->TreeView1->topLevelItemCount(), 0);
}

// The user master and the user entry dialog, driven through their controls.

#include "AdminTestKit.h"
#include "frmUserEntry.h"
#include "frmUserMaster.h"

#include "Globals.h"
#include "LibFun01.h"
#include "PasswordHash.h"
#include "ReportRequest.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "ui/FormKeys.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class UserWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        ui::SetDropListsOnFocus(false);
        // InstallRunner returns the runner it replaces. TearDown puts that one back so later tests
        // are unaffected.
        previousRunner_ = report::InstallRunner(&runner);
    }
    void TearDown() override
    {
        report::InstallRunner(previousRunner_);
        ProgramFolderTest::TearDown();
    }

    // Column 1 holds names; the tests also read column 0 for ids and column 2 for short names.
    QStringList listed(const frmUserMaster& w, int column = 1) const
    {
        QStringList names;
        for (int i = 0; i < w.lvTermMst->topLevelItemCount(); ++i)
            names << w.lvTermMst->topLevelItem(i)->text(column);
        return names;
    }

    static void fill(frmUserEntry* d, const QString& code, const QString& name, const QString& shortName,
                     const QString& pass, const QString& confirm)
    {
        // Code, name and short name are cleared because an edit dialog opens with them filled. The
        // password boxes are not cleared, so they must start empty.
        d->txtCode->clear();
        d->txtName->clear();
        d->txtSName->clear();
        QTest::keyClicks(d->txtCode, code);
        QTest::keyClicks(d->txtName, name);
        QTest::keyClicks(d->txtSName, shortName);
        QTest::keyClicks(d->txtPass, pass);
        QTest::keyClicks(d->txtConfirmPass, confirm);
    }

    // Records report requests instead of running them; tests read them through runner.requests().
    report::RecordingReportRunner runner;

private:
    report::ReportRunner* previousRunner_ = nullptr;
};

TEST_F(UserWindowTest, NewUserIsSavedAndOnlyThenAnnouncedOutsideTheTransaction)
{
    frmUserMaster w;
    EXPECT_EQ(listed(w), QStringList{QStringLiteral("clerk")});

    // The message must come after the commit: at that moment a second connection sees the row and
    // no transaction is open on the user database.
    ObservingPrompt observer(gcnSecure);
    bool rowVisible = false;
    observer.onShown = [&](const QString& text) {
        if (text == QLatin1String("User Entry Saved.")) {
            // A separate connection sees only committed rows, so rowVisible shows the commit came
            // before the message.
            auto other = OpenDatabase(gSecureDbPath);
            rowVisible = !other->query("SELECT 1 FROM UserMst WHERE UserName = 'Meera'").empty();
        }
    };
    WhenModal<frmUserEntry>([](frmUserEntry* d) {
        // An empty id label marks a new user. Command1[0] is New on the master and Save on the
        // entry dialog.
        EXPECT_TRUE(d->lblTerm1Id->text().isEmpty());
        fill(d, QStringLiteral("U002"), QStringLiteral("Meera"), QStringLiteral("MS"), QStringLiteral("s3cret"),
             QStringLiteral("s3cret"));
        d->Command1[0]->click();
    });
    w.Command1[0]->click();

    ASSERT_EQ(observer.seen.size(), 1u);
    EXPECT_EQ(observer.seen[0].text, QStringLiteral("User Entry Saved."));
    EXPECT_EQ(observer.seen[0].title, QString());
    EXPECT_FALSE(observer.seen[0].inTransaction);
    EXPECT_TRUE(rowVisible);

    EXPECT_EQ(listed(w), (QStringList{QStringLiteral("clerk"), QStringLiteral("Meera")}));
    const auto row = gcnSecure->query("SELECT UserId, NewId, UserCode, UserSName, UserWinName, UserPass FROM UserMst "
                                      "WHERE UserName = 'Meera'");
    ASSERT_EQ(row.size(), 1u);
    // Expected values: id 2 follows the clerk's 1, NewId comes from open company 1, and the
    // Windows name is empty. The password is checked with VerifyPassword, not compared as text.
    EXPECT_EQ(row.at(0, 0).toInt(), 2);
    EXPECT_EQ(row.at(0, 1).toInt(), 1);
    EXPECT_EQ(row.at(0, 2).toQString(), QStringLiteral("U002"));
    EXPECT_EQ(row.at(0, 3).toQString(), QStringLiteral("MS"));
    EXPECT_EQ(row.at(0, 4).toQString(), QString());
    EXPECT_TRUE(VerifyPassword(row.at(0, 5).toQString(), QStringLiteral("s3cret")));
}

TEST_F(UserWindowTest, EntryRefusalsShowTheirMessageEmptyTheBoxAndStoreNothing)
{
    struct Case {
        const char* what;
        const char* code;
        const char* name;
        const char* shortName;
        const char* pass;
        const char* confirm;
        const char* message;
        const char* title;
        const char* emptied;   // objectName of the box emptied, or ""
    };
    // The duplicate checks ignore case and surrounding blanks: "  CLERK ", "u001" and "sales
    // clerk" each clash with the existing clerk.
    const Case cases[] = {
        {"no name", "", "", "", "", "", "Enter User Name.", "Validation Message", ""},
        {"name of the clerk in capitals with blanks", "", "  CLERK ", "", "", "", "User Name already exist",
         "Validation Message", "txtName"},
        {"code of the clerk", "u001", "Ravi", "", "", "", "User Code already exist", "Validation Message", "txtCode"},
        {"short name of the clerk", "", "Ravi", "sales clerk", "", "", "User Short Name already exist",
         "Validation Message", "txtSName"},
        {"passwords differ", "", "Ravi", "", "abc", "abd",
         "The Passward does not match the Confirm Passward, please reenter.", "Validation message", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        frmUserEntry d(*gcnSecure, 0);
        fill(&d, QString::fromUtf8(c.code), QString::fromUtf8(c.name), QString::fromUtf8(c.shortName),
             QString::fromUtf8(c.pass), QString::fromUtf8(c.confirm));
        EXPECT_FALSE(d.SaveUser());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.last().title, QString::fromUtf8(c.title));
        // Only cases that name a box check that it was emptied.
        if (*c.emptied) {
            EXPECT_TRUE(d.findChild<QLineEdit*>(QString::fromUtf8(c.emptied))->text().isEmpty());
        }
        EXPECT_TRUE(d.Command1[0]->isEnabled());
        // The clerk stays the only user after every refusal.
        EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT count(*) FROM UserMst").toInt(), 1);
    }
}

TEST_F(UserWindowTest, NameBoxDropsApostrophesAndEveryBoxStopsAtFiftyCharacters)
{
    frmUserEntry d(*gcnSecure, 0);
    QTest::keyClicks(d.txtName, QStringLiteral("D'Souza"));
    // Only the name box drops the apostrophe.
    EXPECT_EQ(d.txtName->text(), QStringLiteral("DSouza"));
    // The other boxes keep the apostrophe; it reaches the database unchanged as a bound value.
    QTest::keyClicks(d.txtSName, QStringLiteral("O'Neil"));
    QTest::keyClicks(d.txtCode, QString(60, QLatin1Char('9')));
    // Sixty nines typed, fifty kept.
    EXPECT_EQ(d.txtCode->text().size(), 50);
    ASSERT_TRUE(d.SaveUser());
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT UserSName FROM UserMst WHERE UserName = 'DSouza'").toQString(),
              QStringLiteral("O'Neil"));
}

TEST_F(UserWindowTest, LeavingTheNameBoxWithATakenNameKeepsTheFocusThere)
{
    frmUserEntry d(*gcnSecure, 0);
    d.show();
    // The window must be active for setFocus and the Tab key to act.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtName->setFocus();
    // The leading blank does not hide the clash with "clerk".
    QTest::keyClicks(d.txtName, QStringLiteral(" Clerk"));
    QTest::keyClick(d.txtName, Qt::Key_Tab);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("User Name already exist"));
    EXPECT_TRUE(d.txtName->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), d.txtName);

    // Cancel does not run the check and writes nothing.
    QTest::keyClicks(d.txtName, QStringLiteral("clerk"));
    prompts.clear();
    // Command1[1] is Cancel: no check, no prompt, and the dialog is rejected.
    d.Command1[1]->click();
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(UserWindowTest, EditingKeepsThePasswordWhenBothBoxesStayEmpty)
{
    const QString before = GetFieldValue(*gcnSecure, "SELECT UserPass FROM UserMst WHERE UserId = 1").toQString();
    frmUserMaster w;
    WhenModal<frmUserEntry>([](frmUserEntry* d) {
        // Command1[1] on the master edits the current user, id 1; its password boxes open empty.
        EXPECT_EQ(d->lblTerm1Id->text(), QStringLiteral("1"));
        EXPECT_EQ(d->txtName->text(), QStringLiteral("clerk"));
        EXPECT_EQ(d->txtCode->text(), QStringLiteral("U001"));
        EXPECT_TRUE(d->txtPass->text().isEmpty());
        d->txtSName->clear();
        QTest::keyClicks(d->txtSName, QStringLiteral("Counter"));
        d->Command1[0]->click();
    });
    w.Command1[1]->click();
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT UserSName FROM UserMst WHERE UserId = 1").toQString(),
              QStringLiteral("Counter"));
    // Both password boxes left empty keep the stored UserPass as it was.
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT UserPass FROM UserMst WHERE UserId = 1").toQString(), before);
    EXPECT_EQ(listed(w, 2), QStringList{QStringLiteral("Counter")});
}

TEST_F(UserWindowTest, DeleteNeverRemovesAUserAndHeadersSortAsText)
{
    for (int id = 2; id <= 11; ++id)
        gcnSecure->execute("INSERT INTO UserMst (UserId, NewId, UserName, UserPass) VALUES (?, 1, ?, '')",
                           {id, QStringLiteral("user%1").arg(id, 2, 10, QLatin1Char('0'))});
    frmUserMaster w;
    ASSERT_EQ(w.lvTermMst->topLevelItemCount(), 11);
    w.lvTermMst->setCurrentItem(w.lvTermMst->topLevelItem(3));
    // Neither the Delete key nor Command1[2] removes a row or shows a prompt.
    QTest::keyClick(w.lvTermMst, Qt::Key_Delete);
    w.Command1[2]->click();
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w.lvTermMst->topLevelItemCount(), 11);
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT count(*) FROM UserMst").toInt(), 11);

    emit w.lvTermMst->header()->sectionClicked(0);
    // Ids sort as text, so "10" and "11" come before "2".
    EXPECT_EQ(listed(w, 0).mid(0, 4), (QStringList{"1", "10", "11", "2"}));
    // A second click sorts ascending again.
    emit w.lvTermMst->header()->sectionClicked(0);
    EXPECT_EQ(listed(w, 0).first(), QStringLiteral("1"));
}

TEST_F(UserWindowTest, ACompanyWithoutUsersSaysSoAndOffersOnlyNew)
{
    // Company 1 is left with no users, so the list, which filters on the open company's NewId, is
    // empty.
    gcnSecure->execute("UPDATE UserMst SET NewId = 5");   // the clerk now belongs to another company
    frmUserMaster w;
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no record in the User master"));
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    // Only New stays enabled.
    EXPECT_FALSE(w.Command1[1]->isEnabled());
    EXPECT_FALSE(w.Command1[2]->isEnabled());
    EXPECT_TRUE(w.Command1[0]->isEnabled());
}

TEST_F(UserWindowTest, PrintHandsTheUserListToTheReportRunner)
{
    frmUserMaster w;
    // Command1[3] sets gCallDocId to 3 and sends one screen report over the secure database,
    // limited to company 1 and carrying five formulas taken from the open company.
    w.Command1[3]->click();
    EXPECT_EQ(gCallDocId, 3);
    ASSERT_EQ(runner.requests().size(), 1u);
    const auto& r = runner.requests().front();
    EXPECT_EQ(r.templateName, QStringLiteral("RptTermMst.rpt"));
    EXPECT_EQ(r.title, QStringLiteral("User Master Report"));
    EXPECT_EQ(r.destination, report::Destination::Screen);
    EXPECT_EQ(r.dataFiles, QStringList{gSecureDbPath});
    EXPECT_EQ(r.selectionFormula, QStringLiteral("{UserMst.NewId} = 1"));
    ASSERT_EQ(r.formulas.size(), 5u);
    EXPECT_EQ(r.formulas[0], (report::Formula{QStringLiteral("CompName"), QStringLiteral("Demo Engineering Works")}));
    EXPECT_EQ(r.formula(QStringLiteral("CompPin")), QStringLiteral("411026"));
    EXPECT_EQ(r.formula(QStringLiteral("CompCity")), QStringLiteral("Pune"));
}

} // namespace

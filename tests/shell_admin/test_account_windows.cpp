// The account master and the account search, driven through their controls.

#include "AdminTestKit.h"
#include "frmActMst.h"
#include "frmSrchAct.h"

#include "Globals.h"
#include "LibFun01.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

enum Detail { Add1 = 0, City = 2, CST = 11, BST = 12 };

class AccountWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        // Runs in every test's setup, before any window is built, so each window is created with
        // drop lists on focus turned off.
        ui::SetDropListsOnFocus(false);
    }

    // Picks the account with the id in the search dialog that the master's Search opens.
    static void searchAndPick(frmActMst& w, long long id)
    {
        // The action is queued before the click because the click blocks inside the dialog's
        // exec(). The timer then fires from within that dialog's event loop.
        WhenModal<frmSrchAct>([id](frmSrchAct* s) {
            // Column 2 of the result list holds the id as text. If no row matches, the dialog's
            // own current item stays. If several rows match, the last one wins.
            for (int i = 0; i < s->lvS->topLevelItemCount(); ++i)
                if (s->lvS->topLevelItem(i)->text(2).toLongLong() == id)
                    s->lvS->setCurrentItem(s->lvS->topLevelItem(i));
            s->cmdSelect->click();
        });
        // Returns only after the queued action has run and the search dialog has closed, or after
        // WhenModal rejected it.
        w.cmdSearch->click();
    }

    static void chooseGroup(frmActMst& w, const QString& name)
    {
        // findText matches the exact text. A name that is not in the list gives -1, which leaves
        // no group selected.
        w.cmbGrp->setCurrentIndex(w.cmbGrp->findText(name));
    }

    // The order is New, Edit, Delete, Search, Save, Cancel, Close. kBrowse, kView and kEntering
    // below follow the same order.
    static std::vector<bool> buttons(const frmActMst& w)
    {
        return {w.cmdNew->isEnabled(), w.cmdEdit->isEnabled(), w.cmdDel->isEnabled(), w.cmdSearch->isEnabled(),
                w.cmdSave->isEnabled(), w.cmdCancel->isEnabled(), w.cmdClose->isEnabled()};
    }

    long long rows(const char* table, long long id)
    {
        // The table name is pasted into the SQL text, so only the fixed names used in these tests
        // are passed. The id goes in as a bound parameter.
        return GetFieldValue(*gcnMaster, std::string("SELECT count(*) FROM ") + table + " WHERE ActId = ?", {id}).toInt();
    }
};

// Browse: nothing is loaded, so only New, Search and Close are enabled.
const std::vector<bool> kBrowse{true, false, false, true, false, false, true};
// View: an account is shown, so it can be edited, deleted or cancelled, and another can be
// searched.
const std::vector<bool> kView{false, true, true, true, false, true, true};
// Entering: a New or Edit is in progress, so only Save, Cancel and Close are enabled.
const std::vector<bool> kEntering{false, false, false, false, true, true, true};

TEST_F(AccountWindowTest, NewAccountIsSavedWithItsDetailsAndShownAgainBySearch)
{
    frmActMst w;
    // A fresh window starts in browse state with its inputs disabled.
    EXPECT_EQ(buttons(w), kBrowse);
    EXPECT_FALSE(w.FrameActMst->isEnabled());
    EXPECT_FALSE(w.CboMType->isEnabled());
    EXPECT_FALSE(w.txtActName->isEnabled());

    w.cmdNew->click();
    EXPECT_EQ(buttons(w), kEntering);
    // New proposes the next free id, one above the largest in the demo data.
    EXPECT_EQ(w.lblId->text(), QStringLiteral("38"));   // the demo's largest is 37
    EXPECT_TRUE(w.CboMType->isEnabled());

    QTest::keyClicks(w.txtActName, QStringLiteral("vardhman castings"));
    // The name box turns typed text to upper case.
    EXPECT_EQ(w.txtActName->text(), QStringLiteral("VARDHMAN CASTINGS"));
    QTest::keyClicks(w.txtActCode, QStringLiteral("P'010"));
    // The apostrophe typed into the code is dropped.
    EXPECT_EQ(w.txtActCode->text(), QStringLiteral("P010"));
    chooseGroup(w, QStringLiteral("Sundry Debtors"));   // a party group: no details frame
    EXPECT_FALSE(w.FrameActMst->isEnabled());
    chooseGroup(w, QStringLiteral("Current Assets"));   // an asset group opens the details
    EXPECT_TRUE(w.FrameActMst->isEnabled());
    chooseGroup(w, QStringLiteral("Sundry Creditors"));   // and they stay open
    EXPECT_TRUE(w.FrameActMst->isEnabled());
    QTest::keyClicks(w.details[CST], QStringLiteral("CST-77"));
    QTest::keyClicks(w.details[BST], QStringLiteral("BST-88"));
    QTest::keyClicks(w.details[City], QStringLiteral("Kolhapur and a very long city name indeed"));
    // The city box keeps 30 characters and drops the rest of the typed text.
    EXPECT_EQ(w.details[City]->text().size(), 30);
    // The saved MType is checked below to be 2, one more than this index.
    w.CboMType->setCurrentIndex(1);   // Importer
    w.cmdSave->click();

    EXPECT_TRUE(prompts.empty());   // no message confirms a save
    EXPECT_EQ(buttons(w), kBrowse);
    // After a save the window empties itself and returns to browse state.
    EXPECT_TRUE(w.txtActName->text().isEmpty());
    EXPECT_EQ(w.cmbGrp->currentIndex(), -1);
    EXPECT_EQ(w.CboMType->currentIndex(), -1);
    const auto m = gcnMaster->query("SELECT ActName, ActUsrCode1, ActGrpId, NewId, OldId FROM ActMst WHERE ActId = 38");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m.at(0, 0).toQString(), QStringLiteral("VARDHMAN CASTINGS"));
    EXPECT_EQ(m.at(0, 1).toQString(), QStringLiteral("P010"));
    // Group 5 is the last group chosen, Sundry Creditors, as the search below shows. The earlier
    // choices are not kept.
    EXPECT_EQ(m.at(0, 2).toInt(), 5);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT MType FROM ActDet WHERE ActId = 38").toInt(), 2);

    // Loading the new account back through search puts the window in view state with its inputs
    // locked.
    searchAndPick(w, 38);
    EXPECT_EQ(buttons(w), kView);
    EXPECT_EQ(w.lblId->text(), QStringLiteral("38"));
    EXPECT_EQ(w.txtActName->text(), QStringLiteral("VARDHMAN CASTINGS"));
    EXPECT_EQ(w.cmbGrp->currentText(), QStringLiteral("Sundry Creditors"));
    EXPECT_EQ(w.details[CST]->text(), QStringLiteral("CST-77"));
    EXPECT_EQ(w.details[BST]->text(), QStringLiteral("BST-88"));
    EXPECT_EQ(w.CboMType->currentText(), QStringLiteral("Importer"));
    EXPECT_FALSE(w.txtActName->isEnabled());
}

TEST_F(AccountWindowTest, EditSavesOverTheSameRowsAndKeepsAnUnknownStoredType)
{
    // A stored type with no entry in the type list.
    gcnMaster->execute("UPDATE ActDet SET MType = 7 WHERE ActId = 31");
    frmActMst w;
    searchAndPick(w, 31);
    EXPECT_EQ(w.txtActName->text(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(w.txtActCode->text(), QStringLiteral("P001"));
    EXPECT_EQ(w.details[City]->text(), QStringLiteral("Pune"));
    // A stored value that matches no entry leaves the combo unselected. The raw number is shown as
    // placeholder text.
    EXPECT_EQ(w.CboMType->currentIndex(), -1);
    EXPECT_EQ(w.CboMType->placeholderText(), QStringLiteral("7"));

    w.cmdEdit->click();
    EXPECT_EQ(buttons(w), kEntering);
    w.details[City]->setText(QStringLiteral("Satara"));
    w.cmdSave->click();
    EXPECT_TRUE(prompts.empty());
    // Edit updates in place: there is still exactly one master row and one details row for the
    // account.
    EXPECT_EQ(rows("ActMst", 31), 1);
    EXPECT_EQ(rows("ActDet", 31), 1);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT MCity FROM ActDet WHERE ActId = 31").toQString(), QStringLiteral("Satara"));
    // The unknown type 7 is written back unchanged, even though the combo had nothing selected.
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT MType FROM ActDet WHERE ActId = 31").toInt(), 7);
}

TEST_F(AccountWindowTest, RefusedSavesShowTheMessageKeepTheEntryAndWriteNothing)
{
    // Each case fills name, code and group. It expects one validation box and the focus on the
    // widget with the given object name.
    struct Case {
        const char* what;
        const char* name;
        const char* code;
        const char* group;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"no name", "", "", "Sundry Debtors", "Please enter Account name", "txtActName"},
        {"no group", "NEW PARTY", "", "", "Please select account group.", "cmbGrp"},
        {"name of another account in other case", "bharat auto components", "", "Sundry Debtors",
         "This account name already exists.", "txtActName"},
        {"code of another account", "NEW PARTY", "p003", "Sundry Debtors", "This code already exists.", "txtActCode"},
    };
    // None of the refused saves below may change this count.
    const long long before = GetFieldValue(*gcnMaster, "SELECT count(*) FROM ActMst").toInt();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        frmActMst w;
        // The window is shown so that focusWidget reports where the window put the focus.
        w.show();
        w.cmdNew->click();
        w.txtActName->setText(QString::fromUtf8(c.name));
        w.txtActCode->setText(QString::fromUtf8(c.code));
        // An empty group string skips the choice, so no group is selected after New.
        if (*c.group)
            chooseGroup(w, QString::fromUtf8(c.group));
        w.cmdSave->click();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
        // Compared by object name. The result is empty when nothing has focus.
        EXPECT_EQ(w.focusWidget() ? w.focusWidget()->objectName() : QString(), QString::fromUtf8(c.focus));
        EXPECT_EQ(buttons(w), kEntering);
        // The typed entry is kept, so the user can correct it.
        EXPECT_EQ(w.txtActName->text(), QString::fromUtf8(c.name));
    }
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT count(*) FROM ActMst").toInt(), before);
}

TEST_F(AccountWindowTest, ReservedAccountsCanBeNeitherEditedNorDeleted)
{
    frmActMst w;
    const QString reserved = QStringLiteral("Upto 30 are reserved accounts, those cannot be edited or deleted.");
    // Clicking Edit with no account shown gives the first reserved message.
    w.cmdEdit->setEnabled(true);   // an empty id label counts as 0
    w.cmdEdit->click();
    // Account 2 lies in the reserved range.
    searchAndPick(w, 2);
    EXPECT_EQ(w.txtActName->text(), QStringLiteral("Sales"));
    w.cmdEdit->click();
    // Edit and Delete on it each give the same message, three in all with the one above.
    w.cmdDel->click();
    ASSERT_EQ(prompts.shown().size(), 3u);
    for (const auto& s : prompts.shown()) {
        EXPECT_EQ(s.text, reserved);
        EXPECT_EQ(s.title, QStringLiteral("Validation message"));
    }
    // The refusals leave the window in view state, and the row stays.
    EXPECT_EQ(buttons(w), kView);
    EXPECT_EQ(rows("ActMst", 2), 1);
}

TEST_F(AccountWindowTest, AnAccountPostedInAnotherYearIsNotDeletedAndAFreeOneGoesWithItsDetails)
{
    // Year 1 is open; the challan that uses account 32 lies in year 2's file.
    {
        // The block ends y2's lifetime before the window reads the year file.
        auto y2 = OpenDatabase(ProgramFilePath(QStringLiteral("T12.sdb")));
        // Puts a row in year 2's SP table that names account 32 in Act1Id.
        y2->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, Act1Id) VALUES (1, 1, 2, 164, 32)");
    }
    frmActMst w;
    searchAndPick(w, 32);
    w.cmdDel->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text,
              QStringLiteral(" There are some transactions posted to this account, therefore it can't be delete"));
    // The refused delete leaves the row and the view state as they were.
    EXPECT_EQ(rows("ActMst", 32), 1);
    EXPECT_EQ(buttons(w), kView);

    // Answered No or with Enter (No is the default), nothing happens; answered Yes, the account
    // and its details go together.
    prompts.clear();
    // Account 33 has no postings, so deleting it reaches the confirmation box.
    searchAndPick(w, 33);
    // Scripts the answer to the next box shown.
    prompts.answer(prompt::Answer::No);
    w.cmdDel->click();
    EXPECT_EQ(rows("ActMst", 33), 1);
    // Enter answers with the box's default button, which is checked below to be No.
    prompts.pressEnter();
    w.cmdDel->click();
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_EQ(rows("ActMst", 33), 1);
    prompts.answer(prompt::Answer::Yes);
    w.cmdDel->click();
    // Three boxes in all: the No, the Enter and the Yes, each asking the same question.
    ASSERT_EQ(prompts.shown().size(), 3u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure you want to delete?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Warning"));
    EXPECT_EQ(prompts.last().buttons, prompt::Buttons::YesNo);
    EXPECT_EQ(rows("ActMst", 33), 0);
    // The details row is deleted together with the master row.
    EXPECT_EQ(rows("ActDet", 33), 0);
    // After a delete nothing is shown, so the window returns to browse state.
    EXPECT_EQ(buttons(w), kBrowse);
}

TEST_F(AccountWindowTest, SearchReturnsThePickedIdAndItsCloseButtonEmptiesTheAccount)
{
    {
        // Built directly without exec(), so its list is already filled by the constructor.
        frmSrchAct s;
        // Every account of the company that has a group, reserved ones included, by name.
        EXPECT_EQ(s.lvS->topLevelItemCount(), 37);
        // The list is ordered by name.
        EXPECT_EQ(s.lvS->topLevelItem(0)->text(0), QStringLiteral("Bank Charges"));
        for (int i = 0; i < s.lvS->topLevelItemCount(); ++i)
            if (s.lvS->topLevelItem(i)->text(0) == QLatin1String("Deccan Pumps Pvt. Ltd."))
                s.lvS->setCurrentItem(s.lvS->topLevelItem(i));
        // Return on the list picks its current item, the same as Select.
        QTest::keyClick(s.lvS, Qt::Key_Return);
        EXPECT_EQ(s.result().outcome, frmSrchAct::Outcome::Picked);
        // 35 is the id of the account picked above.
        EXPECT_EQ(s.result().id, 35);
    }

    frmActMst w;
    searchAndPick(w, 34);
    ASSERT_EQ(w.lblId->text(), QStringLiteral("34"));
    // The title bar's close box keeps the account shown.
    WhenModal<frmSrchAct>([](frmSrchAct* s) { s->close(); });
    // The window keeps account 34 after the search is closed from its title bar.
    w.cmdSearch->click();
    EXPECT_EQ(w.lblId->text(), QStringLiteral("34"));
    EXPECT_EQ(w.txtActName->text(), QStringLiteral("Krishna Steel Suppliers"));
    // Close empties it.
    WhenModal<frmSrchAct>([](frmSrchAct* s) { s->cmdClose->click(); });
    // The search's own Close button empties the window instead.
    w.cmdSearch->click();
    EXPECT_TRUE(w.lblId->text().isEmpty());
    EXPECT_TRUE(w.txtActName->text().isEmpty());
    EXPECT_TRUE(w.txtActCode->text().isEmpty());

    // A company without accounts: nothing to select.
    gcnMaster->execute("UPDATE ActMst SET NewId = 9");
    // With every account moved to company 9, the list is empty, so both Select and the list are
    // disabled.
    frmSrchAct empty;
    EXPECT_FALSE(empty.cmdSelect->isEnabled());
    EXPECT_FALSE(empty.lvS->isEnabled());
}

TEST_F(AccountWindowTest, DocumentWindowsGetTheNewAccountsIdOrZero)
{
    // NewAccountWithPreset runs the master as a modal dialog. The action is queued before the call
    // so it runs inside that dialog's exec().
    WhenModal<frmActMst>([](frmActMst* w) {
        EXPECT_TRUE(w->isNewMode());
        EXPECT_TRUE(w->txtActName->isReadOnly());
        EXPECT_EQ(w->txtActName->text(), QStringLiteral("Nirmal Fabricators"));
        // The call passes the group in lower case, so the group is matched ignoring case.
        EXPECT_EQ(w->cmbGrp->currentText(), QStringLiteral("Sundry Debtors"));
        // Cancel and New again keep the preset name locked.
        w->cmdCancel->click();
        EXPECT_TRUE(w->txtActName->isReadOnly());
        // The preset name is set again before New, so the saved account carries it.
        w->txtActName->setText(QStringLiteral("Nirmal Fabricators"));
        w->cmdNew->click();
        w->cmbGrp->setCurrentIndex(w->cmbGrp->findText(QStringLiteral("Sundry Debtors")));
        // Saving ends the dialog, and the call returns the new id.
        w->cmdSave->click();
    });
    const long long id = frmActMst::NewAccountWithPreset(nullptr, QStringLiteral("Nirmal Fabricators"),
                                                         QStringLiteral("sundry debtors"));
    // 38 is one above the demo's largest id.
    EXPECT_EQ(id, 38);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT ActName FROM ActMst WHERE ActId = 38").toQString(),
              QStringLiteral("Nirmal Fabricators"));
    EXPECT_EQ(rows("ActDet", 38), 1);

    // Closing without a save makes the call return 0 and write nothing.
    WhenModal<frmActMst>([](frmActMst* w) { w->cmdClose->click(); });
    EXPECT_EQ(frmActMst::NewAccountWithPreset(nullptr, QStringLiteral("Never Saved"), QStringLiteral("Sundry Debtors")), 0);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActName = 'Never Saved'").toInt(), 0);
}

TEST_F(AccountWindowTest, ACompanyWithoutGroupsIsToldSoAndGetsNoTypes)
{
    // Moves every group to company 9, so the open company has none.
    gcnMaster->execute("UPDATE ActGrpMst SET NewId = 9");
    frmActMst w;
    // Building the window alone shows one information box.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no group defined. First add some group then proceed"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Information message"));
    EXPECT_EQ(w.cmbGrp->count(), 0);
    // Without groups, the type list is left empty too.
    EXPECT_EQ(w.CboMType->count(), 0);
}

} // namespace

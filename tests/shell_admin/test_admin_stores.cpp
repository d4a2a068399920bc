// The stores behind the administration windows: what reaches the database and in what units of work.

#include "AccountStore.h"
#include "PrintFormatStore.h"
#include "PrintMarginStore.h"
#include "UserStore.h"

#include "Globals.h"
#include "LibFun01.h"
#include "PasswordHash.h"
#include "SubMainSal.h"
#include "TestSupport.h"

#include <QFile>

using namespace shell;

namespace {

// Reads the first column of the first row as an int. It is used for counts and single ids, so each
// query here must return at least one row.
long long count(db::Connection& cn, const char* sql, const db::Params& params = {})
{
    return cn.query(sql, params).at(0, 0).toInt();
}

class AdminStoreTest : public ProgramFolderTest {
protected:
    // Every test opens company 1 and then passes the global connections straight to the store
    // functions.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    AccountRecord party(const QString& name, const QString& code = {})
    {
        AccountRecord a;
        // The id is proposed at call time, so it reflects rows that earlier steps inserted.
        a.id = ProposeAccountId(*gcnMaster);
        a.name = name;
        a.code = code;
        a.groupId = 4;   // Sundry Debtors
        return a;
    }
};

// ---- users -----------------------------------------------------------------------------------

TEST_F(AdminStoreTest, UserChecksRefuseDuplicatesWhateverTheCaseBlanksOrCompany)
{
    // A user of another company in the same user database counts too.
    gcnSecure->execute("INSERT INTO UserMst (UserId, NewId, UserName, UserCode, UserSName, UserPass) "
                       "VALUES (7, 9, 'Other Firm Clerk', 'X9', 'OFC', '')");
    // Each case gives the entry passed to SaveUser, the expected message, the field to focus and
    // whether that field is cleared.
    struct Case {
        const char* what;
        UserEntry entry;
        const char* message;
        UserField field;
        bool clears;
    };
    const QString demoUser = QStringLiteral("clerk");
    // Duplicates are found after trimming and ignoring case, across every company in the user
    // database. The user inserted above belongs to company 9.
    const Case cases[] = {
        {"empty name", {0, "", "", "", "", ""}, "Enter User Name.", UserField::Name, false},
        {"blank name", {0, "", "   ", "", "", ""}, "Enter User Name.", UserField::Name, false},
        {"name in other case with blanks", {0, "", "  other FIRM clerk ", "", "", ""}, "User Name already exist",
         UserField::Name, true},
        {"code of another user", {0, " u001 ", "Fresh", "", "", ""}, "User Code already exist", UserField::Code, true},
        {"short name of another company's user", {0, "", "Fresh", "ofc", "", ""}, "User Short Name already exist",
         UserField::ShortName, true},
        {"password mismatch", {0, "", "Fresh", "", "abc", "abC"},
         "The Passward does not match the Confirm Passward, please reenter.", UserField::Password, false},
        {"name longer than its column", {0, "", QString(51, 'n'), "", "", ""},
         "User Name can not be longer than 50 characters.", UserField::Name, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken inside the loop, so each refusal is checked on its own.
        const long long before = count(*gcnSecure, "SELECT count(*) FROM UserMst");
        const auto r = SaveUser(*gcnSecure, c.entry, gNewId);
        ASSERT_EQ(r.outcome, StoreResult::Outcome::Refused);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.message));
        // The refusal carries its field as an int, so the enum is converted to compare.
        EXPECT_EQ(r.refusal->field, int(c.field));
        EXPECT_EQ(r.refusal->clearField, c.clears);
        // No refused case adds a row.
        EXPECT_EQ(count(*gcnSecure, "SELECT count(*) FROM UserMst"), before);
    }
}

TEST_F(AdminStoreTest, UserSaveHashesAndEditingWithEmptyBoxesKeepsThePassword)
{
    // Two users may both leave code and short name empty.
    const auto a = SaveUser(*gcnSecure, {0, "", "Anita", "", "pw'1", "pw'1"}, gNewId);
    // Empty codes and short names are not counted as duplicates, so both users save.
    const auto b = SaveUser(*gcnSecure, {0, "", "Bharat", "", "", ""}, gNewId);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    // New user ids continue above the largest existing one.
    EXPECT_EQ(a.id, 2);   // the demo's clerk is 1
    EXPECT_EQ(b.id, 3);
    const QString stored = GetFieldValue(*gcnSecure, "SELECT UserPass FROM UserMst WHERE UserId = 2").toQString();
    // The stored password is a hash, not the typed text, and it verifies against the typed text,
    // quote included.
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("pw'1")));
    // An empty password is hashed too, and it verifies against an empty string.
    EXPECT_TRUE(VerifyPassword(GetFieldValue(*gcnSecure, "SELECT UserPass FROM UserMst WHERE UserId = 3").toQString(), {}));

    // Editing without touching the name passes its own duplicate check and keeps the password.
    auto edit = LoadUser(*gcnSecure, 2);
    ASSERT_TRUE(edit);
    edit->shortName = QStringLiteral("AK");
    // Loaded entries come back with empty password boxes, so this save must keep the stored hash.
    ASSERT_TRUE(SaveUser(*gcnSecure, *edit, gNewId).ok());
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT UserPass FROM UserMst WHERE UserId = 2").toQString(), stored);
    EXPECT_EQ(GetFieldValue(*gcnSecure, "SELECT UserSName FROM UserMst WHERE UserId = 2").toQString(), QStringLiteral("AK"));
}

TEST_F(AdminStoreTest, UserEditOfAVanishedRowWritesNothing)
{
    UserEntry e{99, "", "Ghost", "", "", ""};
    // A nonzero id makes the save an edit. With no row of that id the result is Gone and no insert
    // takes its place.
    EXPECT_EQ(SaveUser(*gcnSecure, e, gNewId).outcome, StoreResult::Outcome::Gone);
    EXPECT_EQ(count(*gcnSecure, "SELECT count(*) FROM UserMst WHERE UserName = 'Ghost'"), 0);
}

// ---- accounts --------------------------------------------------------------------------------

TEST_F(AdminStoreTest, ProposedIdIsTheLargestOfTheWholeTablePlusOneButNeverReserved)
{
    // Only ids up to 12 are left, yet 31 is proposed, because ids up to 30 are reserved and never
    // proposed.
    gcnMaster->execute("DELETE FROM ActMst WHERE ActId > 12");
    EXPECT_EQ(ProposeAccountId(*gcnMaster), 31);
    // Another company's account counts.
    gcnMaster->execute("INSERT INTO ActMst (ActId, ActName, NewId, ActGrpId) VALUES (57, 'Elsewhere', 8, 4)");
    // Row 57 belongs to company 8 and still raises the proposal to 58, because the whole table
    // counts.
    EXPECT_EQ(ProposeAccountId(*gcnMaster), 58);
}

TEST_F(AdminStoreTest, AccountChecksFollowTheirOrderAndCompareNamesWithoutTrimming)
{
    // The same name in company 8 must not block company 1, as the accepted case below shows.
    gcnMaster->execute("INSERT INTO ActMst (ActId, ActName, NewId, ActGrpId, ActUsrCode1) "
                       "VALUES (80, 'Same Name', 8, 4, 'P002')");   // another company's
    struct Case {
        const char* what;
        QString name;
        QString code;
        int group;
        // A nullptr message means ValidateAccount is expected to return nothing.
        const char* message;   // nullptr: accepted
        AccountField field;
    };
    // The order of the cases mirrors the order of the checks: name, group, duplicate name,
    // duplicate code, code length. Names are compared ignoring case but not trimmed, so a trailing
    // blank makes a different name.
    const Case cases[] = {
        {"empty name", "", "", 4, "Please enter Account name", AccountField::Name},
        {"no group", "New Party", "", 0, "Please select account group.", AccountField::Group},
        {"name in other case", "SHREE ganesh TRADERS", "", 4, "This account name already exists.", AccountField::Name},
        {"code in other case", "New Party", "p001", 4, "This code already exists.", AccountField::Code},
        {"code longer than 15", "New Party", QString(16, 'C'), 4, "Account Code can not be longer than 15 characters.",
         AccountField::Code},
        {"trailing blank makes another name", "Shree Ganesh Traders ", "", 4, nullptr, AccountField::None},
        {"another company's name and code", "Same Name", "P002x", 4, nullptr, AccountField::None},
        {"empty code twice", "Another Party", "", 4, nullptr, AccountField::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AccountRecord a = party(c.name, c.code);
        a.groupId = c.group;
        const auto r = ValidateAccount(*gcnMaster, gNewId, a);
        if (!c.message) {
            // If an accepted case is refused, the refusal's text is printed.
            EXPECT_FALSE(r) << r->text.toStdString();
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text, QString::fromUtf8(c.message));
        EXPECT_EQ(r->title, QStringLiteral("Validation message"));
        EXPECT_EQ(r->field, int(c.field));
    }
}

TEST_F(AdminStoreTest, AccountAndDetailsAreWrittenTogetherOrNotAtAll)
{
    AccountRecord a = party(QStringLiteral("Vardhman Castings"), QStringLiteral("P010"));
    a.details[11] = QStringLiteral("CST-77");   // TXtCSTNo
    a.details[12] = QStringLiteral("BST-88");   // TxtBSTNo
    a.supplierType = 2;
    // A details row that cannot be written must take the account row with it.
    gcnMaster->execute("CREATE TRIGGER no_details BEFORE INSERT ON ActDet BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const auto failed = SaveAccount(*gcnMaster, a, true, gNewId, gOldId);
    EXPECT_EQ(failed.outcome, StoreResult::Outcome::Failed);
    // No master row remains, so both inserts were undone together.
    EXPECT_EQ(count(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActName = 'Vardhman Castings'"), 0);

    gcnMaster->execute("DROP TRIGGER no_details");
    // The same record saves once the trigger is gone. The true argument makes it a new account.
    const auto saved = SaveAccount(*gcnMaster, a, true, gNewId, gOldId);
    ASSERT_TRUE(saved.ok());
    const auto shown = LoadAccount(*gcnMaster, saved.id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->record.details[11], QStringLiteral("CST-77"));
    EXPECT_EQ(shown->record.details[12], QStringLiteral("BST-88"));
    // LoadAccount returns the stored type as it is, plus the group's name.
    EXPECT_EQ(shown->storedType.toInt(), 2);
    EXPECT_EQ(shown->groupName, QStringLiteral("Sundry Debtors"));
    // The count helper reads this single OldId value, which must equal the gOldId passed to the
    // save.
    EXPECT_EQ(count(*gcnMaster, "SELECT OldId FROM ActMst WHERE ActId = ?", {saved.id}), gOldId);

    // A delete whose details row cannot go keeps the account as well.
    gcnMaster->execute("CREATE TRIGGER keep_details BEFORE DELETE ON ActDet BEGIN SELECT RAISE(ABORT, 'locked'); END");
    // The details delete aborts, so the whole delete fails and the master row stays.
    EXPECT_EQ(DeleteAccount(*gcnMaster, saved.id).outcome, StoreResult::Outcome::Failed);
    EXPECT_EQ(count(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActId = ?", {saved.id}), 1);
    gcnMaster->execute("DROP TRIGGER keep_details");
    EXPECT_TRUE(DeleteAccount(*gcnMaster, saved.id).ok());
    EXPECT_EQ(count(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActId = ?", {saved.id}), 0);
    // With the trigger dropped, both rows go.
    EXPECT_EQ(count(*gcnMaster, "SELECT count(*) FROM ActDet WHERE ActId = ?", {saved.id}), 0);
}

TEST_F(AdminStoreTest, ATakenProposedIdIsReplacedAndReservedIdsAreNeverWritten)
{
    AccountRecord a = party(QStringLiteral("Late Comer"));
    const long long proposed = a.id;
    // Another row takes the proposed id between proposal and save.
    gcnMaster->execute("INSERT INTO ActMst (ActId, ActName, NewId, ActGrpId) VALUES (?, 'Quick One', 1, 4)", {proposed});
    const auto r = SaveAccount(*gcnMaster, a, true, gNewId, gOldId);
    ASSERT_TRUE(r.ok());
    // The save moves to the next id and leaves the other row untouched.
    EXPECT_EQ(r.id, proposed + 1);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT ActName FROM ActMst WHERE ActId = ?", {proposed}).toQString(),
              QStringLiteral("Quick One"));

    AccountRecord reserved = party(QStringLiteral("Cash Renamed"));
    reserved.id = 1;
    reserved.groupId = 2;
    // Id 1 is reserved. An edit of it, with false meaning not new, is refused.
    EXPECT_EQ(SaveAccount(*gcnMaster, reserved, false, gNewId, gOldId).outcome, StoreResult::Outcome::Refused);
    // Deleting reserved id 29 is refused as well.
    EXPECT_EQ(DeleteAccount(*gcnMaster, 29).outcome, StoreResult::Outcome::Refused);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT ActName FROM ActMst WHERE ActId = 1").toQString(), QStringLiteral("Cash"));
}

TEST_F(AdminStoreTest, AnAccountPostedInAnyYearFileOfTheCompanyIsInUse)
{
    // Year 1 is open; the use sits in year 2's file, which only OldMst names.
    const QString year2 = ProgramFilePath(QStringLiteral("T12.sdb"));
    {
        // The block ends y2's lifetime before the year files are searched.
        auto y2 = OpenDatabase(year2);
        y2->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, Act1Id) VALUES (1, 1, 2, 164, 32)");
        // A challan in SP names account 32, and an order in SPOrd names account 33. Both are in
        // the year 2 file.
        y2->execute("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, ActId) VALUES (1, 1, 2, 1, 33)");
    }
    // Account 34 is used in the open year and is read through gcnYear.
    gcnYear->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, Act1Id) VALUES (1, 1, 1, 165, 34)");

    struct Case { long long account; AccountUse::State state; const char* file; };
    const Case cases[] = {
        {31, AccountUse::State::Free, ""},
        {32, AccountUse::State::InUse, "T12.sdb"},   // a challan of the other year
        {33, AccountUse::State::InUse, "T12.sdb"},   // a sales order: deleting would orphan it
        {34, AccountUse::State::InUse, "T11.sdb"},   // the open year, read through its connection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // Searches the year files of the company from the system connection.
        const auto use = FindAccountUse(*gcnSys, gNewId, c.account);
        EXPECT_EQ(use.state, c.state);
        if (c.state == AccountUse::State::Free) {
            EXPECT_TRUE(use.file.isEmpty());
        } else {
            // The reported file is the full path, so only its end is compared.
            EXPECT_TRUE(use.file.endsWith(QLatin1String(c.file))) << use.file.toStdString();
        }
    }

    // A year file that cannot be read cannot vouch for the account.
    QFile::remove(year2);
    QFile bad(year2);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The bytes replace the year 2 file with something that does not open as a database.
    bad.write("not a database at all, just some bytes that fill a page ................");
    bad.close();
    const auto use = FindAccountUse(*gcnSys, gNewId, 31);
    // An unreadable year file makes even the free account 31 Unreadable, and the file is named.
    EXPECT_EQ(use.state, AccountUse::State::Unreadable);
    EXPECT_EQ(use.file, year2);
}

// ---- print formats ---------------------------------------------------------------------------

TEST_F(AdminStoreTest, PrintFormatSaveKeepsOneRowOfEachKindAndRemovesAnUnchosenTextRow)
{
    auto rows = [&](int kind) {
        // OldId tells the kinds apart here: 1 for the graphics row, 2 for the text row.
        return count(*gcnDocSet, "SELECT count(*) FROM PrnFrmt WHERE NewId = 1 AND DocId = 165 AND OldId = ?", {kind});
    };
    // The document and format names are matched after trimming and ignoring case.
    ASSERT_TRUE(SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, QStringLiteral(" sales invoice "),
                                 {QStringLiteral("excise invoice"), QStringLiteral("Excise Invoice (Text)")})
                    .ok());
    // Saving the same choice again replaces the rows instead of adding new ones.
    ASSERT_TRUE(SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, QStringLiteral("Sales Invoice"),
                                 {QStringLiteral("Excise Invoice"), QStringLiteral("Excise Invoice (Text)")})
                    .ok());
    EXPECT_EQ(rows(1), 1);
    EXPECT_EQ(rows(2), 1);
    const auto g = gcnDocSet->query("SELECT ERPDocType, FrmtName, FrmtListId, FormListId, RptHdng FROM PrnFrmt "
                                    "WHERE NewId = 1 AND DocId = 165 AND OldId = 1");
    // The file name, list ids and heading are taken from the chosen format's own entry, not from
    // the caller.
    EXPECT_EQ(g.at(0, 1).toQString(), QStringLiteral("RptSalEx2.rpt"));
    EXPECT_EQ(g.at(0, 2).toInt(), 3);
    EXPECT_EQ(g.at(0, 3).toInt(), 3);
    EXPECT_EQ(g.at(0, 4).toQString(), QStringLiteral("TAX INVOICE"));

    // No text format chosen: the text row goes, the graphics row stays.
    ASSERT_TRUE(SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, QStringLiteral("Sales Invoice"),
                                 {QStringLiteral("Excise Invoice"), QString()})
                    .ok());
    EXPECT_EQ(rows(1), 1);
    // An empty text format removes that row and leaves the graphics row alone.
    EXPECT_EQ(rows(2), 0);

    // A document without rows gets two new ones with different ids.
    gcnDocSet->execute("DELETE FROM PrnFrmt WHERE DocId = 164");
    ASSERT_TRUE(SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, QStringLiteral("Delivery Challan"),
                                 {QStringLiteral("Delivery Challan"), QString()})
                    .ok());
    EXPECT_EQ(count(*gcnDocSet, "SELECT count(*) FROM PrnFrmt WHERE DocId = 164 AND OldId = 1"), 1);
    // The new row's id is the largest in the table, so it does not reuse an existing id.
    EXPECT_EQ(count(*gcnDocSet, "SELECT PrnFrmtId FROM PrnFrmt WHERE DocId = 164 AND OldId = 1"),
              count(*gcnDocSet, "SELECT max(PrnFrmtId) FROM PrnFrmt"));
}

TEST_F(AdminStoreTest, ATypedFormatNameThatIsNotTheDocumentsOwnIsRefused)
{
    // A snapshot of the whole table, compared row by row after every refused case.
    const auto before = gcnDocSet->query("SELECT * FROM PrnFrmt ORDER BY PrnFrmtId");
    struct Case { const char* document; const char* graphics; const char* text; };
    const Case cases[] = {
        {"Sales Invoice", "Excise Invoce", "Excise Invoice (Text)"},      // a typing slip
        {"Sales Invoice", "Delivery Challan", ""},                         // another document's template
        {"Sales Invoice", "Excise Invoice", "Excise Invoice"},             // a graphics format as text format
        {"", "Excise Invoice", ""},                                        // no document
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.graphics) + " / " + c.text);
        const auto r = SavePrintFormats(*gcnDocSet, *gcnDataSet, gNewId, QString::fromUtf8(c.document),
                                        {QString::fromUtf8(c.graphics), QString::fromUtf8(c.text)});
        // Each case is refused as a whole, so no partial write reaches the table.
        EXPECT_EQ(r.outcome, StoreResult::Outcome::Refused);
    }
    const auto after = gcnDocSet->query("SELECT * FROM PrnFrmt ORDER BY PrnFrmtId");
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.row(i), before.row(i));
}

// ---- print margins ---------------------------------------------------------------------------

TEST_F(AdminStoreTest, MarginRowsAreAddedOnceAndBadMarginsAreRefused)
{
    // Empty margins are accepted. The first row for document 87 gets FrmtId 3.
    ASSERT_TRUE(SavePrintMargin(*gcnFmt, 87, {QStringLiteral("Appl"), QString(), QString()}).ok());
    EXPECT_EQ(count(*gcnFmt, "SELECT FrmtId FROM Frmt1 WHERE DocId = 87"), 3);   // the demo holds 1 and 2
    ASSERT_TRUE(SavePrintMargin(*gcnFmt, 87, {QStringLiteral("Appl2"), QStringLiteral("4"), QStringLiteral("32767")}).ok());
    // The second save updates the same row, so document 87 still has one row. 32767 is accepted as
    // the top of the range.
    EXPECT_EQ(count(*gcnFmt, "SELECT count(*) FROM Frmt1 WHERE DocId = 87"), 1);
    const auto m = LoadPrintMargin(*gcnFmt, 87);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->formatName, QStringLiteral("Appl2"));
    EXPECT_EQ(m->top, QStringLiteral("4"));
    // The margins are stored and loaded as text.
    EXPECT_EQ(m->bottom, QStringLiteral("32767"));

    struct Case { PrintMargin margin; const char* message; };
    const Case cases[] = {
        {{"", "1", "1"}, "Enter format name."},
        {{"   ", "1", "1"}, "Enter format name."},
        {{"ElevenChars", "1", "1"}, "Format Name can not be longer than 10 characters."},
        {{"Big", "32768", "0"}, "Top Margin must be a whole number of lines from 0 to 32767."},
        {{"Big", "0", "99999999999999999999999"}, "Bottom Margin must be a whole number of lines from 0 to 32767."},
        {{"Big", "-1", "0"}, "Top Margin must be a whole number of lines from 0 to 32767."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = SavePrintMargin(*gcnFmt, 87, c.margin);
        ASSERT_EQ(r.outcome, StoreResult::Outcome::Refused);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.message));
        // The margin store uses its own title, with different capitals from the account checks.
        EXPECT_EQ(r.refusal->title, QStringLiteral("validation Message"));
    }
    // The refused saves left the last accepted margin row as it was.
    EXPECT_EQ(LoadPrintMargin(*gcnFmt, 87)->formatName, QStringLiteral("Appl2"));
}

} // namespace

// Matching by name, the next id, the user code rule and the cut to a column, on two master files.

#include "MergeTestSupport.h"

using namespace merge;

namespace {

// Fixture whose account helper writes rows straight into either master file, so each test sets out
// exactly the rows the merge rules will see.
class MergeRulesTest : public MasterFilesTest {
protected:
    // The company goes into the NewId column, and the code defaults to an empty string. So a test
    // that doesn't pass a code makes an account whose user code column is blank.
    void account(db::Connection& cn, long id, const QString& name, int company, const QString& code = {})
    {
        Insert(cn, "ActMst", {{"ActId", id}, {"ActName", name}, {"NewId", company}, {"ActUsrCode1", code}});
    }
};

// Only surrounding blanks are removed, so a doubled inner blank stays in the key. The leading tab
// in "\tTab" survives too, while a text of blanks alone becomes empty.
TEST(NameKeyTest, TrimsBlanksAndCapitalisesKeepingInnerBlanks)
{
    struct Case {
        const char* text;
        const char* key;
    } cases[] = {
        {"  shree traders ", "SHREE TRADERS"}, {"Shree  Traders", "SHREE  TRADERS"}, {"o'brien & co", "O'BRIEN & CO"},
        {"\tTab", "\tTAB"},                    {"", ""},                             {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

// The clef is a surrogate pair of two UTF-16 units, so "a" plus the clef is three units long.
// Cutting to 2 would split the pair, so the whole character is dropped and "a" is left. A missing
// limit leaves the text unchanged.
TEST(NameKeyTest, CutTextKeepsWholeCharacters)
{
    EXPECT_EQ(CutText(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    EXPECT_EQ(CutText(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(CutText(QStringLiteral("abcdef"), std::nullopt), QStringLiteral("abcdef"));
    const QString clef = QStringLiteral("a") + QString::fromUcs4(U"\U0001D11E");
    EXPECT_EQ(CutText(clef, 2), QStringLiteral("a"));
}

// DestinationMasters is opened for kCompany, so id 33 under company 7 is never matched. "Shree
// Traders" fails because its doubled inner blank is kept in the key, and "SHREE  TRADERS" differs
// from "SHREE TRADERS".
TEST_F(MergeRulesTest, MatchesNamesTrimmedAndInCapitalsWithinTheOpenCompany)
{
    account(*dst, 31, QStringLiteral("SHREE TRADERS"), kCompany);
    account(*dst, 32, QStringLiteral("O'Brien & Co"), kCompany);
    account(*dst, 33, QStringLiteral("Krishna Steel"), 7);
    DestinationMasters d(*dst, kCompany);
    struct Case {
        const char* name;
        std::optional<long> id;
    } cases[] = {
        {"  shree traders ", 31},
        {"Shree  Traders", std::nullopt},
        {"o'brien & co", 32},
        {"O'BRIEN & CO ", 32},
        {"Krishna Steel", std::nullopt},   // another company's account
        {"Nobody", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchMasterByName(d, tables::ActMst, QString::fromUtf8(c.name)), c.id) << c.name;
}

// All three names reduce to the key "BHARAT AUTO", since the leading blank of id 41 is trimmed.
// The lowest id, 38, wins over the first one inserted, 45. Mapping a source reference by name
// resolves to the same id.
TEST_F(MergeRulesTest, SeveralNamesakesGiveTheLowestId)
{
    account(*dst, 45, QStringLiteral("Bharat Auto"), kCompany);
    account(*dst, 38, QStringLiteral("BHARAT AUTO"), kCompany);
    account(*dst, 41, QStringLiteral(" bharat auto"), kCompany);
    DestinationMasters d(*dst, kCompany);
    EXPECT_EQ(MatchMasterByName(d, tables::ActMst, QStringLiteral("Bharat Auto")), 38);

    Insert(*src, "ActMst", {{"ActId", 31}, {"ActName", "bharat AUTO"}, {"NewId", kSourceCompany}});
    SourceMasters s(*src);
    EXPECT_EQ(MapRefByName(s, d, tables::ActMst, 31), 38);
}

// The stored name holds only the first 50 characters. The incoming name is cut to the column's
// size before it is compared, so the full 57-odd character name still finds id 31.
TEST_F(MergeRulesTest, ANameTooLongForItsColumnIsComparedAsItWouldBeStored)
{
    const QString longName = QStringLiteral("Maharashtra State Electricity Distribution Co. Ltd. (Pune)");
    ASSERT_GT(longName.size(), 50);
    account(*dst, 31, longName.left(50), kCompany);
    DestinationMasters d(*dst, kCompany);
    EXPECT_EQ(MatchMasterByName(d, tables::ActMst, longName), 31);
    EXPECT_EQ(CutToColumn(d, "ActMst", "ActName", longName), longName.left(50));
    EXPECT_EQ(CutToColumn(d, "ActMst", "ActType", longName), longName) << "a column without a size";
}

// The floor of 31 applies only to groups and accounts. A group table whose largest id is 12 gives
// 31, but 40 gives 41. The account at id 50 belongs to company 7 and still counts, so the next id
// is 51. An empty UnitMst gives 1.
TEST_F(MergeRulesTest, NextIdIsTheWholeTablesLargestPlusOneAndAtLeast31ForAccountsAndGroups)
{
    struct Case {
        const MasterTable* table;
        long largest;   // 0: the table is empty
        int company;
        long next;
    } cases[] = {
        {&tables::ActGrpMst, 12, kCompany, 31}, {&tables::ActGrpMst, 40, kCompany, 41},
        {&tables::ActGrpMst, 0, kCompany, 31},  {&tables::ActMst, 50, 7, 51},
        {&tables::UnitMst, 0, 0, 1},            {&tables::CountryMst, 9, 0, 10},
    };
    for (const auto& c : cases) {
        // Each case empties its table first, so only that case's single row sets the largest id.
        dst->execute(std::string("DELETE FROM ") + c.table->table);
        if (c.largest > 0) {
            db::Fields f{{c.table->idColumn, c.largest}};
            // Tables without a company column, such as CountryMst and UnitMst, get just the id.
            if (c.table->companyColumn)
                f.emplace_back(c.table->companyColumn, c.company);
            Insert(*dst, c.table->table, f);
        }
        DestinationMasters d(*dst, kCompany);
        EXPECT_EQ(NextMasterId(d, *c.table), c.next) << c.table->table << " " << c.largest;
    }
}

// The only existing group is 12, which is below the floor, so the three adds produce 31, 32 and 33
// in turn. The added rows can then be matched by name, and they carry the open company in NewId.
TEST_F(MergeRulesTest, NextIdCountsTheRowsThePhaseAdded)
{
    Insert(*dst, "ActGrpMst", {{"ActGrpId", 12}, {"NewId", kCompany}, {"ActGrpName", "Sundry Debtors"}});
    DestinationMasters d(*dst, kCompany);
    for (long expected : {31, 32, 33}) {
        NewRow n(d, tables::ActGrpMst);
        n.cut("ActGrpName", QStringLiteral("Group %1").arg(expected));
        EXPECT_EQ(n.add(), expected);
    }
    EXPECT_EQ(MatchMasterByName(d, tables::ActGrpMst, QStringLiteral("group 32")), 32);
    EXPECT_EQ(Scalar(*dst, "SELECT NewId FROM ActGrpMst WHERE ActGrpId = 33").toInt(), kCompany);
}

// Codes are compared trimmed and in capitals, so " p001 " collides with P001 and comes back blank.
// A code used only by another company is kept. For CountryMst, which has no company, any row's
// code blocks the new one.
TEST_F(MergeRulesTest, ACodeAlreadyCarriedIsBlanked)
{
    account(*dst, 31, QStringLiteral("Shree Traders"), kCompany, QStringLiteral("P001"));
    account(*dst, 32, QStringLiteral("Other Company's"), 7, QStringLiteral("X9"));
    Insert(*dst, "CountryMst", {{"CountryId", 1}, {"CountryName", "India"}, {"CountryCode", "IN"}});
    DestinationMasters d(*dst, kCompany);
    EXPECT_EQ(CodeIfFree(d, tables::ActMst, QStringLiteral(" p001 ")), QString());
    EXPECT_EQ(CodeIfFree(d, tables::ActMst, QStringLiteral("X9")), QStringLiteral("X9")) << "used only by another company";
    EXPECT_EQ(CodeIfFree(d, tables::CountryMst, QStringLiteral("in")), QString()) << "countries have no company";

    NewRow n(d, tables::ActMst);
    n.cut("ActName", QStringLiteral("New Party"));
    n.code(QStringLiteral("N1"));
    // The code N1 is written by this add, and the check below shows that a code the phase itself
    // wrote also counts as taken.
    n.add();
    EXPECT_EQ(CodeIfFree(d, tables::ActMst, QStringLiteral("n1")), QString()) << "a code the phase added";
}

// The source id is turned into the source row's name, and that name is looked up in the
// destination. The result is 0 when either file lacks the row or name, and also when the id is 0.
TEST_F(MergeRulesTest, AReferenceIsCarriedByTheNameOfTheRowItPointsTo)
{
    Insert(*src, "CountryMst", {{"CountryId", 4}, {"CountryName", "INDIA"}});
    Insert(*src, "CountryMst", {{"CountryId", 5}, {"CountryName", "Nepal"}});
    Insert(*dst, "CountryMst", {{"CountryId", 9}, {"CountryName", "India"}});
    // Read by the id alone: a source account of another company still names its group.
    Insert(*src, "ActGrpMst", {{"ActGrpId", 33}, {"NewId", 8}, {"ActGrpName", "Dealers"}});
    Insert(*dst, "ActGrpMst", {{"ActGrpId", 31}, {"NewId", kCompany}, {"ActGrpName", "DEALERS"}});
    SourceMasters s(*src);
    DestinationMasters d(*dst, kCompany);
    EXPECT_EQ(MapRefByName(s, d, tables::CountryMst, 4), 9);
    EXPECT_EQ(MapRefByName(s, d, tables::CountryMst, 5), 0) << "the destination lacks the name";
    EXPECT_EQ(MapRefByName(s, d, tables::CountryMst, 6), 0) << "the source lacks the row";
    EXPECT_EQ(MapRefByName(s, d, tables::CountryMst, 0), 0);
    EXPECT_EQ(MapRefByName(s, d, tables::ActGrpMst, 33), 31);
}

// A name match alone is not enough; the document type and document id must agree as well. The doc
// type " 1" matches "1", so it is compared trimmed, while doc id 165 against 164 gives 0.
TEST_F(MergeRulesTest, ASpecialFieldIsKnownByItsNameAndItsDocumentKind)
{
    Insert(*dst, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", kCompany}, {"SpFldName", "Vehicle"},
                              {"SpFldDocType", "1"}, {"SpFldDocId", 164}});
    Insert(*src, "SpFldMst", {{"SPFldId", 7}, {"SpFldNewId", kSourceCompany}, {"SpFldName", "VEHICLE"},
                              {"SpFldDocType", " 1"}, {"SpFldDocId", 164}});
    Insert(*src, "SpFldMst", {{"SPFldId", 8}, {"SpFldNewId", kSourceCompany}, {"SpFldName", "Vehicle"},
                              {"SpFldDocType", "1"}, {"SpFldDocId", 165}});
    SourceMasters s(*src);
    DestinationMasters d(*dst, kCompany);
    EXPECT_EQ(MapRefByName(s, d, tables::SpFldMst, 7), 1);
    EXPECT_EQ(MapRefByName(s, d, tables::SpFldMst, 8), 0) << "the invoice's field is not the challan's";
}

} // namespace

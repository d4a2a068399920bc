/*
 * Checks the data loaders behind the shell's dialogs against the two-year fixture: link
 * definitions for a target kind, base-kind names, the document search list, a party's base offers
 * under a definition, pending lines, and the tick bookkeeping of PendingLineSelection. Each test
 * adds rows with InsertRow, LinkRows or challan, calls a loader, and compares the rows field by
 * field, often from a table of cases run under SCOPED_TRACE so that a failing case names itself.
 * The pending-line tests rest on the fixture's draws: year 1 drew 30 of product 1 and 10 of
 * product 3, and year 2 drew 40 of product 1 and 5 of product 2.
 */
#include "DialogFixture.h"

#include "PendingLineQuery.h"
#include "SearchDocQuery.h"
#include "SearchLinkQuery.h"

#include <QFile>

#include <algorithm>

using namespace dialogtest;

namespace {

// ---- link definitions -------------------------------------------------------------------------

class LinkDefinitionsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Adds one AgQDef row to the master file; the cases below show that the DocType2/DocId2
        // pair is the target kind the definitions are listed for, and that DocId1 names the base
        // kind.
        auto def = [](int id, int newId, const char* name, const char* t1, int d1, const char* t2, int d2) {
            InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", id}, {"NewId", newId}, {"LinkName", name}, {"DocType1", t1},
                                             {"DocId1", d1}, {"DocType2", t2}, {"DocId2", d2}, {"BaseEdit", "4"}});
        };
        // Definition 5 sorts before the existing ones by name and definition 6 after them; 6 has
        // base id 999, which has no kind name; 7 belongs to company 2, so it is never listed for
        // company 1; 8 targets kind 2/164 instead of 1/164.
        def(5, 1, "Aardvark GRN link", "1", 155, "1", 164);
        def(6, 1, "Zulu unknown base", "1", 999, "1", 164);
        def(7, 2, "Another company's link", "2", 1, "1", 164);
        def(8, 1, "Order family target", "2", 1, "2", 164);
    }
};

struct Listed {
    long id;
    const char* name;
    const char* base;
};

TEST_F(LinkDefinitionsTest, ListsTheCompanysDefinitionsForTheTargetKindInNameOrder)
{
    // Each case gives a target kind and the rows expected in name order; 2/1 expects none because
    // only definition 7, of another company, targets it.
    struct Case { int docType; int docId; std::vector<Listed> expected; };
    const Case cases[] = {
        {1, 164, {{5, "Aardvark GRN link", "GRN"},
                  {1, "Sales Order to Delivery Challan", "Sales Order"},
                  {6, "Zulu unknown base", ""}}},
        {1, 165, {{3, "Delivery Challan to Sales Invoice", "DC 164"}, {2, "Sales Order to Sales Invoice", "Sales Order"}}},
        {1, 161, {{4, "Delivery Challan to Sales Invoice (Excise)", "DC 164"}}},
        {2, 164, {{8, "Order family target", "Sales Order"}}},
        {2, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.docType << "/" << c.docId);
        const auto rows = shell::LoadLinkDefinitions(*gcnMaster, 1, c.docType, c.docId);
        ASSERT_EQ(rows.size(), c.expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].agQDefId, c.expected[i].id);
            EXPECT_EQ(rows[i].linkName, QString::fromLatin1(c.expected[i].name));
            EXPECT_EQ(rows[i].baseName, QString::fromLatin1(c.expected[i].base));
        }
    }
}

TEST(BaseKindNames, ByDocumentIdTheFirstRowWinning)
{
    // Names are compared exactly as BaseKindName returns them, trailing space included; ids 0 and
    // 999 have no kind and give empty text.
    const std::pair<int, const char*> cases[] = {
        {164, "DC 164"}, {165, "Sales 165"}, {161, "Sales"}, {1, "Sales Order"}, {155, "GRN"},
        {125, "MRN Consupmtion"}, {172, "GRN for Process "}, {173, "GDN process return"}, {0, ""}, {999, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(shell::BaseKindName(id), QString::fromLatin1(name)) << id;
}

// ---- document search ----------------------------------------------------------------------------

class SearchDocumentsTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Document 52 has an empty prefix and a party account that does not exist; 53 and 54 carry
        // prefixes "A/" and "a/" to show that letter case is ignored when prefixes compare.
        challan(*gcnYear, 52, 1, 1, 164, "", 7, y1.addDays(40), 999);
        challan(*gcnYear, 53, 1, 1, 164, "A/", 10, y1.addDays(2), 32);
        challan(*gcnYear, 54, 1, 1, 164, "a/", 9, y1.addDays(50), 33);
        // Never listed: another document id, another company, another year.
        challan(*gcnYear, 60, 1, 1, 165, "", 1, y1.addDays(3), 31);
        // Same kind as the listed documents, but company 2 (NewId) here and year 2 (OldId) on the
        // next line.
        challan(*gcnYear, 61, 2, 1, 164, "", 1, y1.addDays(3), 31);
        challan(*gcnYear, 62, 1, 2, 164, "", 1, y1.addDays(3), 31);
    }
};

TEST_F(SearchDocumentsTest, TheKindOfTheCompanyAndYearInPrefixAndNumberOrder)
{
    const auto rows = shell::LoadSearchDocuments(*gcnYear, *gcnMaster, 1, 1, 164);
    std::vector<long> ids;
    for (const auto& r : rows)
        ids.push_back(r.spId);
    // The empty prefix comes first (52), then "a/" 9 before "A/" 10 because the prefixes tie and 9
    // < 10 as numbers, then DC/ 3, 4 and 6.
    EXPECT_EQ(ids, (std::vector<long>{52, 54, 53, 50, 51, 55}))
        << "prefixes compare without letter case, numbers as numbers";

    const auto& blank = rows[0];
    // docNoText right-aligns the number in three places after the prefix: 7 becomes "  7" and DC/3
    // becomes "DC/  3".
    EXPECT_EQ(blank.docNoText(), QStringLiteral("  7"));
    EXPECT_EQ(blank.partyName, QString()) << "party account 999 does not exist";
    EXPECT_EQ(rows[3].docNoText(), QStringLiteral("DC/  3"));
    EXPECT_EQ(rows[3].partyName, QStringLiteral("Shree Ganesh Traders"));
    // dateText is the shown date and dateAsc the year-first text whose text order matches the
    // calendar.
    EXPECT_EQ(rows[3].dateText(), firstChallanDate().toString(QStringLiteral("dd/MMM/yyyy")));
    EXPECT_EQ(rows[3].dateAsc(), firstChallanDate().toString(QStringLiteral("yyyy/MM/dd")));

    // A fixed date makes the expected texts literal, so the English month name can be checked.
    QDate d(2025, 3, 7);
    shell::SearchDocRow r;
    r.docDate = d;
    EXPECT_EQ(r.dateText(), QStringLiteral("07/Mar/2025")) << "English month names whatever the locale";
    EXPECT_EQ(r.dateAsc(), QStringLiteral("2025/03/07"));

    // No document of id 161 exists, so the list is empty rather than failing.
    EXPECT_TRUE(shell::LoadSearchDocuments(*gcnYear, *gcnMaster, 1, 1, 161).empty());
}

// ---- base offers ----------------------------------------------------------------------------------

TEST_F(DialogTest, BaseOffersOfThePartyUnderTheDefinitionUpToTheDate)
{
    // Each case lists the LnkNew1 ids expected for offers under one definition, of one party,
    // dated on or before upTo.
    struct Case { const char* why; long agQDefId; long actId; QDate upTo; std::vector<long> offers; };
    const Case cases[] = {
        {"both challans, the second dated on the day", 3, 31, secondChallanDate(), {2, 3}},
        {"the second challan is dated after the day", 3, 31, secondChallanDate().addDays(-1), {2}},
        {"another party", 3, 32, secondChallanDate(), {4}},
        {"the order under its own definition", 1, 31, y1.addDays(60), {1}},
        {"nothing before the order", 1, 31, orderDate().addDays(-1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto rows = shell::LoadBaseOffers(*gcnYear, 1, *gcnSys2, c.agQDefId, 1, c.actId, c.upTo);
        std::vector<long> ids;
        for (const auto& r : rows)
            ids.push_back(r.lnkNew1Id);
        EXPECT_EQ(ids, c.offers);
    }

    // Challan offers carry the challan's own DCNo from its SP row; here docNoText has no padding,
    // unlike the search rows.
    const auto challans = shell::LoadBaseOffers(*gcnYear, 1, *gcnSys2, 3, 1, 31, secondChallanDate());
    ASSERT_EQ(challans.size(), 2u);
    EXPECT_EQ(challans[0].docNoText(), QStringLiteral("DC/3"));
    EXPECT_EQ(challans[0].dateText(), firstChallanDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(challans[0].dcNo, QStringLiteral("PARTY-DC-77"));
    EXPECT_EQ(challans[1].dcNo, QStringLiteral("PARTY-DC-80"));

    const auto order = shell::LoadBaseOffers(*gcnYear, 1, *gcnSys2, 1, 1, 31, y1.addDays(60));
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0].docNoText(), QStringLiteral("SO/5"));
    // The order offer (base type "2") has no challan, so its dcNo stays empty.
    EXPECT_EQ(order[0].dcNo, QString()) << "an order base has no challan number";
}

TEST_F(DialogTest, BaseOffersOnTheSameDayRunByPrefixAndNumberAsText)
{
    // Two more challan offers dated the same day as DC/3, with numbers and prefixes picked so that
    // text order and number order disagree.
    LinkRows a(*gcnYear);
    a.offer(5, 3, 1, "1", 70, 164, "DC/", 10, firstChallanDate(), 31, {});
    a.offer(6, 3, 1, "1", 71, 164, "AB/", 2, firstChallanDate(), 31, {});
    const auto rows = shell::LoadBaseOffers(*gcnYear, 1, *gcnSys2, 3, 1, 31, firstChallanDate());
    std::vector<QString> numbers;
    for (const auto& r : rows)
        numbers.push_back(r.docNoText());
    // Compared as text, "AB/" comes before "DC/", and "DC/10" before "DC/3" because '1' < '3'.
    EXPECT_EQ(numbers, (std::vector<QString>{"AB/2", "DC/10", "DC/3"}));
}

TEST_F(DialogTest, ACarriedOfferShowsTheChallanNumberOfItsOwnYear)
{
    // In year 2 the challan of year 1 is offered again; year 2 has an unrelated document with the
    // same SPId.
    LinkRows b(*year2);
    // The year-2 offer repeats year 1's challan: SP 50 with OldId 1.
    b.offer(2, 3, 1, "1", 50, 164, "DC/", 3, firstChallanDate(), 31, {{20, 4, 8, 1, 2450}});
    // The same SPId in year 2 belongs to a document of year 2 (OldId 2) with another DCNo.
    challan(*year2, 50, 1, 2, 164, "DC/", 1, y2.addDays(1), 31, "UNRELATED");

    const auto rows = shell::LoadBaseOffers(*year2, 2, *gcnSys2, 3, 1, 31, y2.addDays(5));
    ASSERT_EQ(rows.size(), 1u);
    // The number comes from the challan of the offer's own year, not from whatever row has that
    // SPId in the file being read.
    EXPECT_EQ(rows[0].dcNo, QStringLiteral("PARTY-DC-77"));
}

// ---- pending lines --------------------------------------------------------------------------------

TEST_F(DialogTest, PendingLinesCountDrawsInEveryYearFile)
{
    // The result is optional: empty on failure, engaged (possibly with no rows) otherwise.
    const auto rows = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, 1);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u) << "product 3 is fully drawn";

    // "10" comes before "9" as text.
    const auto& p1 = (*rows)[0];
    EXPECT_EQ(p1.prdId, 1);
    EXPECT_DOUBLE_EQ(p1.balance, 120.0 - 30 - 40) << "both lines offered, drawn in year 1 and in year 2";
    // Both lines of product 1 merge into one row that reports the line with the lowest serial, and
    // that line's rate of 95.
    EXPECT_EQ(p1.lnkNew2Id, 10) << "the first line by serial";
    EXPECT_EQ(p1.srNo, 1);
    EXPECT_DOUBLE_EQ(p1.rate, 95.0);
    // rateText always shows two decimals, while balanceText drops a zero fraction: 50 shows as
    // "50" and 12.5 as "12.5".
    EXPECT_EQ(p1.rateText(), QStringLiteral("95.00"));
    EXPECT_EQ(p1.balanceText(), QStringLiteral("50"));
    EXPECT_EQ(p1.lnkNew1Id, 1);
    EXPECT_EQ(p1.prdCode, QStringLiteral("BR-6204"));
    EXPECT_EQ(p1.prdName, QStringLiteral("Ball Bearing 6204"));

    const auto& p2 = (*rows)[1];
    EXPECT_EQ(p2.prdId, 2);
    EXPECT_DOUBLE_EQ(p2.balance, 45.0);
    EXPECT_EQ(p2.lnkNew2Id, 9);
    EXPECT_EQ(p2.srNo, 2);
    // A successful load shows no prompt.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DialogTest, PendingLinesOfAPartlyDrawnChallanAndOfAnUnknownProduct)
{
    LinkRows a(*gcnYear);
    a.offer(7, 3, 1, "1", 72, 164, "DC/", 11, firstChallanDate(), 31,
            {{30, 5, 0.1, 1, 58.5}, {32, 5, 0.2, 3, 58.5}, {31, 77, 4, 2, 10}});
    // One draw takes 0.3 of product 5 from challan 72, exactly the sum of its two lines.
    a.draw(7, 300, firstChallanDate(), 3, "1", 72, {{5, 0.3}});

    const auto rows = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, 7);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u) << "0.1 and 0.2 less 0.3 leaves nothing, whatever the binary sums say";
    EXPECT_EQ((*rows)[0].prdId, 77);
    EXPECT_EQ((*rows)[0].prdCode, QString()) << "a product missing from the master lists with empty texts";

    // Offer 2 is challan DC/3, never drawn, so both lines keep their full quantities.
    const auto challan = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, 2);
    ASSERT_TRUE(challan);
    ASSERT_EQ(challan->size(), 2u);
    EXPECT_EQ((*challan)[1].balanceText(), QStringLiteral("12.5"));
    EXPECT_EQ((*challan)[1].rateText(), QStringLiteral("58.50"));

    // An offer with no lines gives an engaged, empty result, which is not the same as the failure
    // case below.
    const auto none = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, 999);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST_F(DialogTest, PendingLinesWithoutAReadableYearFileGiveNothing)
{
    // The second year's connection and the year-file connections are released first, then the
    // year-2 file is deleted from disk.
    year2.reset();
    CloseYearFileConnections();
    ASSERT_TRUE(QFile::remove(ProgramFilePath(QStringLiteral("T12.sdb"))));

    // With a year file unreadable, the loader gives no result at all and shows a prompt naming the
    // file.
    EXPECT_FALSE(shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, 1));
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("T12.sdb")));
}

// ---- the ticks ------------------------------------------------------------------------------------

TEST(PendingLineSelectionTest, KeepsLinesInTheOrderFirstTickedUntilReset)
{
    // Fields run prdId, balance, rate, line id, offer id, serial; state() keys on the pair of line
    // id and offer id.
    const SelectedPendingLine a{1, 50, 95, 10, 1, 1};
    const SelectedPendingLine b{2, 45, 160, 9, 1, 2};
    const SelectedPendingLine c{6, 2, 640, 10, 3, 1};   // same line id as a, another offer

    shell::PendingLineSelection s;
    // Trace: b is unticked before ever being ticked and is not kept. Then c, a and b are ticked in
    // that order; c is unticked and ticked again and keeps its first place; a is unticked. That
    // leaves c, b ticked, and a kept as a row with state false.
    s.store(b, false);
    EXPECT_TRUE(s.rows().empty()) << "a line never ticked is not kept";
    s.store(c, true);
    s.store(a, true);
    s.store(b, true);
    s.store(c, false);
    s.store(c, true);
    s.store(a, false);
    EXPECT_EQ(s.tickedLines(), (std::vector<SelectedPendingLine>{c, b}));
    EXPECT_EQ(s.rows().size(), 3u);
    EXPECT_EQ(s.state(10, 1), std::optional<bool>(false));
    EXPECT_EQ(s.state(10, 3), std::optional<bool>(true));
    EXPECT_EQ(s.state(10, 2), std::nullopt);

    // reset drops every row, ticked or unticked.
    s.reset();
    EXPECT_TRUE(s.tickedLines().empty());
    EXPECT_EQ(s.state(10, 3), std::nullopt);
}

} // namespace

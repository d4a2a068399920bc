/*
 * Tests the rate history lookups over year documents (SP and SPDet), orders (SPOrd and SPOrdDet)
 * and master price rows (PrtyWRate) of the demo company. The fixture's helpers write rows dated by
 * day number from the first day of year 1. document writes a header and one line, order writes an
 * order with one line, and price writes a price row with an optional mark-up and discount. Each
 * test builds the history, runs a table of inputs against the expected rate and a reason, and ends
 * by forcing the validation or warning prompt with a bad source or a dropped table.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "SubMainSal.h"
#include "db/InsertRow.h"
#include "library/RateHistory.h"

using db::InsertRow;

namespace {

// The demo company on year 1: product 1 has the general price purchase 76 / sale 95 from the first
// day of the year, product 2 160 (sale), and party 31 a sale price of 90 for product 1.
class LibraryRateTest : public ProgramFolderTest {
protected:
    QDate y;
    // nextLine gives every SPDet line written through document its own id across all documents in
    // one test.
    int nextLine = 1;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y = gFrDt;
    }

    QDate day(int n) const { return y.addDays(n); }

    void document(db::Connection& cn, int spId, int docId, int dayNo, db::Fields header, db::Fields line,
                  int newId = 1, int oldId = 1)
    {
        // The fixed keys are placed first, so callers pass only the extra fields. The company and
        // old id default to 1.
        header.insert(header.begin(), {{"SPId", spId}, {"NewId", newId}, {"OldId", oldId}, {"DocId", docId},
                                       {"DocDate", day(dayNo)}});
        InsertRow(cn, "SP", header);
        line.insert(line.begin(), {{"SPDetId", nextLine++}, {"SPId", spId}});
        InsertRow(cn, "SPDet", line);
    }
    void document(int spId, int docId, int dayNo, db::Fields header, db::Fields line, int newId = 1)
    {
        document(*gcnYear, spId, docId, dayNo, std::move(header), std::move(line), newId);
    }

    void order(int id, int docId, int dayNo, int prdId, double rate)
    {
        InsertRow(*gcnYear, "SPOrd", {{"SPOrdId", id}, {"NewId", 1}, {"OldId", 1}, {"DocId", docId},
                                      {"DocDate", day(dayNo)}});
        InsertRow(*gcnYear, "SPOrdDet", {{"SPOrdDetId", id}, {"SPOrdId", id}, {"PrdId", prdId}, {"Rate", rate}});
    }

    void price(int id, int prdId, const char* type, int dayNo, long actId, double pur, double sal,
               const db::Value& mark = {}, const db::Value& disc = {})
    {
        // RateType "1" with ActId 0 is a general price, and type "2" is a party's price. Mark-up
        // and discount stay null unless they are given.
        InsertRow(*gcnMaster, "PrtyWRate", {{"PrtyWRateId", id}, {"NewId", 1}, {"PrdId", prdId}, {"RateType", type},
                                            {"RateDate", day(dayNo)}, {"ActId", actId}, {"PurRate", pur},
                                            {"SalRate", sal}, {"MarkRate", mark}, {"DiscRate", disc}});
    }
};

} // namespace

TEST_F(LibraryRateTest, LastRateBySource)
{
    document(1, 170, 3, {}, {{"PrdId", 1}, {"Rate", 60}});
    document(2, 170, 5, {}, {{"PrdId", 1}, {"Rate", 62}});
    // This line shares day 5 with SPId 2, so the larger SPId decides and 61 is expected.
    document(3, 170, 5, {}, {{"PrdId", 1}, {"Rate", 61}});   // same day, larger SPId
    document(4, 1, 8, {}, {{"PrdId", 1}, {"Rate", 70}});
    document(5, 165, 4, {}, {{"PrdId", 1}, {"Rate", 99}});
    document(6, 170, 9, {}, {{"PrdId", 1}, {"Rate", 555}}, 2);   // another company
    price(200, 1, "1", 5, 0, 80, 100);
    price(201, 1, "1", 5, 0, 81, 101);   // same day, larger id
    price(202, 1, "2", 6, 31, 1, 1);     // a party's price is not a general one
    order(1, 1, 3, 1, 90);
    order(2, 1, 6, 1, 91);
    order(3, 2, 7, 1, 50);

    auto& year = *gcnYear;
    auto& master = *gcnMaster;
    struct Case { db::Connection* cn; int dayNo; const char* list; const char* source; const char* which;
                  double expected; const char* why; };
    // The source picks where to look: "TNS" in documents of the listed kinds, "MST" in general
    // prices (purchase or sale by which), and "PO" in orders. Example: on day 10 with kinds "1,
    // 170", the newest line is SPId 4 on day 8, so the rate is 70. On day 4 the master rows of day
    // 5 are not yet in force, so the year's opening sale price 95 applies.
    const Case cases[] = {
        {&year, 10, "170", "TNS", "Pur", 61, "the newest line; on one day the largest SPId"},
        {&year, 4, "170", "TNS", "Pur", 60, "lines dated after the day are left out"},
        {&year, 10, "1, 170", " tns ", "Pur", 70, "several kinds; the source trimmed, any case"},
        {&year, 10, "(170)", "TNS", "", 61, "a list in parentheses"},
        {&year, 2, "170", "TNS", "Pur", 0, "no line yet"},
        {&year, 10, "170; 165", "TNS", "Pur", 0, "a list that is not whole numbers matches nothing"},
        {&year, 10, "", "TNS", "Pur", 0, "an empty list matches nothing"},
        {&master, 10, "", "MST", "Pur", 81, "the newest general price; on one day the largest id"},
        {&master, 4, "", "mst", "sal", 95, "the sale price before the change"},
        {&master, 10, "", "MST", "MRP", 0, "neither purchase nor sale"},
        {&year, 10, "1", "PO", "", 91, "the newest order line of the kind"},
        {&year, 10, "1,2", "Po", "", 50, "order kinds"},
        {&year, 4, "1", "PO", "", 90, "orders dated after the day are left out"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetLastRate(*c.cn, day(c.dayNo), 1, c.list, c.source, c.which), c.expected) << c.why;
    EXPECT_TRUE(prompts.empty());

    // The second argument selects the company, so company 2 finds its own line of 555.
    EXPECT_DOUBLE_EQ(GetLastSaleRate(year, 1, 1, "165", 1, day(10)), 99);
    EXPECT_DOUBLE_EQ(GetLastSaleRate(year, 1, 1, "170", 1, day(5)), 61);
    EXPECT_DOUBLE_EQ(GetLastSaleRate(year, 2, 1, "170", 1, day(10)), 555) << "the company given";
    // For the master source, company 2 has no general price, so the result is 0.
    EXPECT_DOUBLE_EQ(GetLastRateYear(year, 2, 1, day(10), 1, "170", "Tns", "Pur"), 555);
    EXPECT_DOUBLE_EQ(GetLastRateYear(master, 1, 1, day(10), 1, "", "Mst", "Sal"), 101);
    EXPECT_DOUBLE_EQ(GetLastRateYear(master, 2, 1, day(10), 1, "", "Mst", "Sal"), 0);
    EXPECT_TRUE(prompts.empty());

    EXPECT_DOUBLE_EQ(GetLastRateYear(year, 1, 1, day(10), 1, "170", "TNS", "Pur"), 0) << "spelt exactly";
    EXPECT_DOUBLE_EQ(GetLastRate(year, day(10), 1, "170", "GRN", "Pur"), 0);
    ASSERT_EQ(prompts.shown().size(), 2u);
    for (const auto& shown : prompts.shown()) {
        EXPECT_EQ(shown.text, "Enter parameters properly.");
        EXPECT_EQ(shown.title, "Validation Message");
        EXPECT_EQ(shown.icon, prompt::Icon::Information);
    }
}

TEST_F(LibraryRateTest, PartyMarkUpAndDiscount)
{
    // Product 2's party rows: party 31 on day 2 has mark 5 and discount 3, and on day 20 mark 9
    // and discount 9. Party 32 on day 4 has mark 7 and no discount.
    price(300, 2, "2", 2, 31, 0, 0, 5.0, 3.0);
    price(301, 2, "2", 20, 31, 0, 0, 9.0, 9.0);   // dated after every case but the last
    price(302, 2, "2", 4, 32, 0, 0, 7.0);         // no discount stored

    // Kind 1 asks for the mark-up and kind 2 for the discount. Example: party 33 has no row, so
    // the newest row of any party up to day 10 is used, row 302 on day 4, giving 7. With no party
    // on day 3, only row 300 is in force, giving 5.
    struct Case { long party; int dayNo; int kind; double expected; const char* why; };
    const Case cases[] = {
        {31, 10, 1, 5, "the party's own mark-up"},
        {31, 10, 2, 3, "the party's own discount"},
        {33, 10, 1, 7, "no row of the party: the newest row of any party"},
        {33, 10, 2, 0, "an empty discount counts as 0"},
        {0, 3, 1, 5, "no party: the newest row of any party"},
        {31, 20, 1, 9, "a row dated on the day"},
        {31, -1, 1, 0, "before every row"},
        {31, 10, 3, 0, "any other kind"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetPartyMarkRate(*gcnMaster, 1, 2, c.party, day(c.dayNo), c.kind), c.expected) << c.why;
}

TEST_F(LibraryRateTest, RevisedRatesOfAPurchaseLine)
{
    const db::Fields header = {{"DiscRate", 10}, {"STaxRate", 4}, {"AddOthRate", 1}, {"LessOthRate", 2},
                               {"TOTRate", 1}};
    document(10, 170, 6, header,
             {{"PrdId", 4}, {"Qty", 10}, {"Rate", 100}, {"Disc1Rate", 5}, {"Disc1Val", 50}, {"Disc2Rate", 2},
              {"Disc2Val", 20}, {"Disc3Val", 10}, {"InsVal", 5}, {"ExRate", 10}, {"ExVal", 100}, {"EduVal", 2}});
    document(11, 170, 7, {}, {{"PrdId", 5}, {"Qty", 0}, {"Rate", 10}});
    document(12, 170, 8, {}, {{"PrdId", 4}, {"Qty", 2}, {"Rate", 50}});
    // Product 6 gets a later line in document 12, so case 4 can show that the product's own line
    // is read, not the document's last.
    InsertRow(*gcnYear, "SPDet", {{"SPDetId", 99}, {"SPId", 12}, {"PrdId", 6}, {"Qty", 1}, {"Rate", 999}});

    // Revised rate: the line value 1067 × 0.9 × 1.04 × 1.01 × 0.98 = 988.5251376, divided by the
    // quantity 10.
    auto& year = *gcnYear;
    // v = 1000 - 50 + 20 - 10 + 5 + 100 + 2 = 1067; less 10 %, plus 4 % and 1 %, less 2 %.
    const double revised = 98.85251376;
    // 100 less 5 %, plus 10 %, plus 2 %, less 10 %, plus 4 % and 1 %, less 2 %, plus 1 %.
    const double unit = 99.70012899;
    // Unit rate: 100 × 0.95 × 1.10 × 1.02 × 0.9 = 95.931. The 4 % and 1 % then act together as 5
    // %: 95.931 × 1.05 × 0.98 × 1.01 = 99.70012899. An SPId of 0 or -1 takes the last purchase up
    // to the day instead of a named document.
    struct Case { long spId; int prd; int dayNo; double rate; double unitRate; const char* why; };
    const Case cases[] = {
        {10, 4, 0, revised, unit, "the product's line in the document"},
        {0, 4, 7, revised, unit, "the last purchase up to the day"},
        {-1, 4, 9, 50, 50, "a later purchase without charges"},
        {12, 4, 0, 50, 50, "the product's own line, not the document's last"},
        {11, 5, 0, 0, 10, "no quantity: no rate per unit"},
        {10, 6, 0, 0, 0, "the product is not in the document"},
        {0, 4, 5, 0, 0, "no purchase yet"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(GetRevisedRate(year, day(c.dayNo), c.prd, "170", c.spId), c.rate, 1e-6) << c.why;
        EXPECT_NEAR(GetRevisedUnitRate(year, day(c.dayNo), c.prd, "170", c.spId), c.unitRate, 1e-6) << c.why;
    }
    EXPECT_TRUE(prompts.empty());

    // Without SPDet both lookups give 0, and each shows its own warning.
    year.execute("DROP TABLE SPDet");
    EXPECT_DOUBLE_EQ(GetRevisedRate(year, day(9), 4, "170", 10), 0);
    EXPECT_DOUBLE_EQ(GetRevisedUnitRate(year, day(9), 4, "170", 10), 0);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.shown()[0].text.startsWith("Geting revised rate "));
    EXPECT_TRUE(prompts.shown()[1].text.startsWith("Get revised rate "));
    EXPECT_EQ(prompts.last().title, "Informative message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
}

TEST_F(LibraryRateTest, LastValueOfALineField)
{
    // Kind 165 sales fall on days 3 and 6 for parties 31 and 32 (salesmen 7 and 8), and kind 161
    // falls on day 7.
    document(20, 165, 3, {{"Act1Id", 31}, {"SManId", 7}},
             {{"PrdId", 1}, {"Rate", 100}, {"Disc1Rate", 2}, {"Disc2Rate", 1}, {"MRPRate", 150}, {"PrdExt5", "12.5 kg"},
              {"SalRate", 98}, {"SalesRate", 97}, {"SubRate", 3}, {"ExRate", 16}, {"ExVal", 16.5}, {"EduRate", 2},
              {"EduVal", 0.33}});
    document(21, 165, 6, {{"Act1Id", 32}, {"SManId", 8}},
             {{"PrdId", 1}, {"Rate", 110}, {"MRPRate", 140}, {"SalRate", 108}, {"SalesRate", 107}, {"SubRate", 4}});
    document(22, 161, 7, {{"Act1Id", 31}}, {{"PrdId", 1}, {"Rate", 500}, {"SalRate", 490}});

    auto& cn = *gcnYear;
    // The code picks the field: 2 Rate, 4 Disc1Rate, 6 Disc2Rate, 8 MRPRate, 11 the leading number
    // of PrdExt5, 12 SalRate (SalesRate with the flag), 13 SubRate matched on the salesman, and 17
    // EduVal. Mode 1 takes the newest value and mode 2 the earliest MRP, so 150 from day 3 beats
    // 140 from day 6.
    struct Case { int docId; int mode; int code; long party; const char* list; bool flag; double expected;
                  const char* why; };
    const Case cases[] = {
        {165, 1, 2, 0, "", false, 110, "the newest rate"},
        {165, 1, 2, 31, "", false, 100, "the party's newest rate"},
        {165, 1, 4, 31, "", false, 2, "Disc1Rate"},
        {165, 1, 6, 31, "", false, 1, "Disc2Rate"},
        {165, 1, 13, 7, "", false, 3, "code 13 follows the salesman"},
        {165, 1, 13, 31, "", false, 0, "not the party"},
        {165, 1, 11, 31, "", false, 12.5, "the leading number of PrdExt5"},
        {165, 1, 12, 0, "", false, 108, "SalRate"},
        {165, 1, 12, 0, "", true, 107, "SalesRate with the flag"},
        {0, 1, 12, 0, "161, 165", false, 490, "no kind: the kinds of the list"},
        {0, 1, 12, 0, "x", false, 0, "a list that is not whole numbers"},
        {0, 1, 2, 0, "161, 165", false, 0, "only the sale rate takes the list"},
        {165, 1, 17, 31, "", false, 0.33, "EduVal"},
        {165, 2, 8, 0, "", false, 150, "mode 2: the earliest MRP"},
        {165, 2, 2, 0, "", false, 0, "mode 2 answers only the MRP"},
        {165, 3, 2, 0, "", false, 0, "any other mode"},
        {165, 1, 3, 0, "", false, 0, "any other field code"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, c.docId, 1, 1, c.mode, c.code, c.party, c.list, c.flag), c.expected)
            << c.why;
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LibraryRateTest, SaleRateFollowsThePreviousYear)
{
    // The year-1 file is opened directly, and a line is written there before the open year is
    // switched, so the newly opened year has no line for product 1.
    auto year1 = OpenDatabase(ProgramFilePath(QStringLiteral("T11.sdb")));
    document(*year1, 30, 165, 3, {}, {{"PrdId", 1}, {"Rate", 100}, {"SalRate", 98}, {"SalesRate", 97}});
    openCompany(2);

    auto& cn = *gcnYear;
    EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, 165, 1, 2, 1, 12, 0, "", false), 98)
        << "nothing in the open year: the previous year's line";
    // Only SalRate, without the flag and without a party, falls back to the previous year. The
    // other three lookups give 0.
    EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, 165, 1, 2, 1, 12, 0, "", true), 0) << "SalesRate: this year only";
    EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, 165, 1, 2, 1, 2, 0, "", false), 0) << "the rate: this year only";
    EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, 165, 1, 2, 1, 12, 31, "", false), 0) << "a party: this year only";

    document(40, 165, 400, {}, {{"PrdId", 1}, {"SalRate", 120}}, 1);
    // The short document overload writes OldId 1, so it is changed to 2 here. The open year's line
    // of 120 is then found before the previous year's 98.
    cn.execute("UPDATE SP SET OldId = 2 WHERE SPId = 40");
    EXPECT_DOUBLE_EQ(GetLastPartyValue(cn, 1, 165, 1, 2, 1, 12, 0, "", false), 120) << "the open year first";
    EXPECT_TRUE(prompts.empty());
}

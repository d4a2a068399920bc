/*
 * Checks the demo company's product look-ups: a product's tax on a date, as a rate or a value; a
 * party's rate against the general rate; and a product's stock on a date, with the lists of inward
 * and outward document kinds. The fixture opens company 1 and keeps its first day. Its helpers add
 * master-file rows (PrdTax, PrtyWRate) or a year-file document (SF1 with one SF2 line), each dated
 * as a number of days after that first day. Each test adds rows beside the demo ones and runs a
 * table of cases.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "lookups/ProductLookups.h"

#include <stdexcept>

using db::InsertRow;

namespace {

// The demo company gives every product the taxes 1 (16 %), 2 (4 %), 3 (2 %) and 7 (2 %) from the
// first day of year 1, a general rate per product (sale rate 95 for product 1, purchase 0.8 and MRP
// 1.2 times it), and party 31 a sale rate of 90 for product 1.
class ProductLookupTest : public ProgramFolderTest {
protected:
    QDate y1;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y1 = gFrDt;
    }

    // newId picks the company the row belongs to; the tests pass 2 to add a row that company 1's
    // look-ups must skip.
    void addTax(int prdId, int taxId, int day, const db::Value& rate, const db::Value& value, int newId = 1)
    {
        InsertRow(*gcnMaster, "PrdTax", {{"NewId", newId}, {"PrdId", prdId}, {"TaxId", taxId},
                                         {"PrdTaxDate", y1.addDays(day)}, {"PrdTaxRate", rate}, {"PrdTaxVal", value}});
    }

    // The purchase rate and MRP are derived from the sale rate (sale 150 gives purchase 75 and MRP
    // 300), but the tests only read back the sale rate of rows added here. An actId of 0 makes a
    // general row, and a party's id makes a row for that party.
    void addRate(int id, int prdId, const char* type, int day, long actId, double sale, int newId = 1)
    {
        InsertRow(*gcnMaster, "PrtyWRate", {{"PrtyWRateId", id}, {"NewId", newId}, {"PrdId", prdId},
                                            {"RateType", type}, {"RateDate", y1.addDays(day)}, {"ActId", actId},
                                            {"PurRate", sale * 0.5}, {"SalRate", sale}, {"MRP", sale * 2}});
    }

    // Adds one document to the year file: an SF1 header and a single SF2 line sharing the id
    // sf1Id, which is also the document number; oldId picks the year and newId the company.
    void addStock(int sf1Id, int docId, int day, int prdId, double qty, int oldId = 1, int newId = 1)
    {
        InsertRow(*gcnYear, "SF1", {{"SF1Id", sf1Id}, {"NewId", newId}, {"OldId", oldId}, {"DocId", docId},
                                    {"DocDate", y1.addDays(day)}, {"DocPrefix", ""}, {"DocNo", sf1Id}});
        InsertRow(*gcnYear, "SF2", {{"SF2Id", sf1Id}, {"SF1Id", sf1Id}, {"PrdId", prdId}, {"Qty", qty}});
    }
};

} // namespace

// Worked numbers: a rate of 12 on 1000 gives a value of 120. A fixed value of 50 on 1000 reads as
// a rate of 5, and on an amount of 0 as 0. The surcharge value 30 on 500 reads as 6. Before day 30
// the demo's 16 % row applies, and the other company's 99 never shows.
TEST_F(ProductLookupTest, TaxRowByDateAndKind)
{
    addTax(1, TaxExcise, 30, 12.0, 0.0);
    addTax(1, TaxExcise, 60, 0.0, 50.0);                    // a fixed value from day 60
    addTax(1, TaxSurcharge, 0, db::Value(), 30.0);          // an empty rate reads as 0
    addTax(1, TaxExcise, 90, 10.0, 0.0);
    addTax(1, TaxExcise, 90, 11.0, 0.0);                    // a correction on the same day
    addTax(1, TaxExcise, 5, 99.0, 0.0, 2);                  // another company

    struct Case { int day; double amount; int tax; int rateVal; double expected; const char* why; };
    const Case cases[] = {
        {29, 1000, TaxExcise, TaxAsRate, 16, "the day before the change: the first row"},
        {30, 1000, TaxExcise, TaxAsRate, 12, "a row dated on the day applies"},
        {59, 1000, TaxExcise, TaxAsValue, 120, "a rate turned into a value"},
        {60, 1000, TaxExcise, TaxAsRate, 5, "a fixed value turned into a rate"},
        {60, 0, TaxExcise, TaxAsRate, 0, "a fixed value on no amount"},
        {60, 1000, TaxExcise, TaxAsValue, 50, "the fixed value itself"},
        {90, 1000, TaxExcise, TaxAsRate, 11, "of two rows of one date the one added last"},
        {0, 500, TaxSurcharge, TaxAsRate, 6, "value 30 on 500"},
        {0, 1000, TaxSales, TaxAsRate, 4, "another kind"},
        {0, 1000, TaxTurnover, TaxAsRate, 0, "a kind without a row"},
        {-1, 1000, TaxExcise, TaxAsRate, 0, "before the first row"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetPrdTax(1, gNewId, y1.addDays(c.day), c.amount, c.tax, c.rateVal), c.expected) << c.why;
    EXPECT_DOUBLE_EQ(GetPrdTax(77, gNewId, y1.addDays(10), 1000, TaxExcise, TaxAsRate), 0) << "unknown product";
    EXPECT_TRUE(prompts.empty());
}

// Kind 3 is reported as wrong only where a tax row is found. Excise has the demo's row on the
// first day, so one box is shown and 0 returned; turnover has no row, so 0 comes back without a
// box.
TEST_F(ProductLookupTest, WrongRateValIsReportedOnlyWhenARowExists)
{
    EXPECT_DOUBLE_EQ(GetPrdTax(1, gNewId, y1, 1000, TaxExcise, 3), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Value for 'RateVal' option is incorrect.");
    EXPECT_EQ(prompts.last().title, "Validation Message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    prompts.clear();
    EXPECT_DOUBLE_EQ(GetPrdTax(1, gNewId, y1, 1000, TaxTurnover, 3), 0);
    EXPECT_TRUE(prompts.empty());
}

// Worked numbers from the demo's sale rate 95 for product 1: purchase 0.8 × 95 = 76 and MRP 1.2 ×
// 95 = 114. Party 31's demo rate of 90 from day 0 still wins on day 45 over the general 99 of day
// 40. Party 32, which has no rate of its own for product 1, gets 99.
TEST_F(ProductLookupTest, PartyRateOverGeneralRate)
{
    addRate(200, 1, "1", 40, 0, 99);      // a newer general rate does not beat the party's own
    addRate(201, 2, "2", 10, 32, 150);    // party 32's rate for product 2 from day 10
    addRate(302, 3, "1", 20, 0, 230);     // two general rows of one date: the larger id wins,
    addRate(301, 3, "1", 20, 0, 220);     // whatever the order they were added in
    addRate(400, 1, "1", 50, 0, 55, 2);   // another company

    struct Case { int day; long prd; long party; int kind; double expected; const char* why; };
    const Case cases[] = {
        {0, 1, 31, PriceSale, 90, "the party's own rate"},
        {45, 1, 31, PriceSale, 90, "the party's rate over a newer general rate"},
        {45, 1, 32, PriceSale, 99, "a party without a rate gets the newest general rate"},
        {45, 1, 0, PriceSale, 99, "no party"},
        {0, 1, 0, PricePurchase, 76, "purchase rate"},
        {0, 1, 0, PriceMrp, 114, "MRP"},
        {0, 1, 0, 4, 0, "no such kind"},
        {5, 2, 32, PriceSale, 160, "a party rate dated after the day is ignored"},
        {10, 2, 32, PriceSale, 150, "a party rate dated on the day applies"},
        {25, 3, 0, PriceSale, 230, "same date: the larger PrtyWRateId"},
        {-1, 1, 31, PriceSale, 0, "before every row"},
        {0, 77, 31, PriceSale, 0, "unknown product"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetPrdRate(y1.addDays(c.day), c.prd, c.party, c.kind), c.expected) << c.why;
}

// Worked totals for product 1: the opening is 10 + 5 = 15 from both year-1 OpStk rows, whatever
// their DocId, plus 3 from the always-inward document of day 100. OP on day 10 leaves out that
// day's receipt of 20, giving 18; CL on day 10 counts it, giving 38. The outward 7 on day 20
// brings it to 31, and the outward 4 on day 30 to 27.
TEST_F(ProductLookupTest, StockBeforeAndUpToADate)
{
    auto& y = *gcnYear;
    InsertRow(y, "OpStk", {{"OpStkId", 1}, {"NewId", 1}, {"OldId", 1}, {"PrdId", 1}, {"DocId", 99}, {"Qty", 10.0}});
    InsertRow(y, "OpStk", {{"OpStkId", 2}, {"NewId", 1}, {"OldId", 1}, {"PrdId", 1}, {"DocId", 85}, {"Qty", 5.0}});
    InsertRow(y, "OpStk", {{"OpStkId", 3}, {"NewId", 1}, {"OldId", 2}, {"PrdId", 1}, {"DocId", 99}, {"Qty", 500.0}});
    addStock(1, 180, 10, 1, 20);                      // receipt from production
    addStock(2, 164, 20, 1, 7);
    addStock(3, 165, 30, 1, 4);
    addStock(4, kStockAlwaysInwardDocId, 100, 1, 3);  // counts whatever its date
    addStock(5, 999, 5, 1, 1000);                     // in neither list
    addStock(6, 180, 5, 2, 1000);                     // another product
    addStock(7, 180, 5, 1, 1000, 2);                  // another year
    addStock(8, 180, 5, 1, 1000, 1, 2);               // another company

    struct Case { const char* mode; int day; long long expected; const char* why; };
    const Case cases[] = {
        {"OP", 10, 18, "opening 15 and 147's 3; the entry of the opening date itself is left out"},
        {"CL", 10, 38, "the closing date's entry counts"},
        {"Cl", 20, 31, "mode in any letter case; challan out"},
        {"cl", 30, 27, "invoice out"},
        {"OP", 0, 18, "nothing dated before the first day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrdStock(y1.addDays(c.day), y1.addDays(c.day), 1, y, c.mode, 1, 1), c.expected) << c.why;
    EXPECT_EQ(GetPrdStock(y1, y1.addDays(3), 1, y, "CL", 1, 1), 18) << "only the closing date counts in CL";
    // An unknown mode such as XX throws rather than returning a total.
    EXPECT_THROW(GetPrdStock(y1, y1, 1, y, "XX", 1, 1), std::invalid_argument);
}

TEST_F(ProductLookupTest, StockIsRoundedHalvesToEven)
{
    auto& y = *gcnYear;
    struct Case { long prd; double opening; double outward; long long expected; };
    const Case cases[] = {{1, 2.5, 0, 2}, {2, 3.5, 0, 4}, {3, 2.6, 0, 3}, {4, 0, 10, -10}, {5, 0, 2.5, -2}};
    int id = 1;
    for (const auto& c : cases) {
        InsertRow(y, "OpStk", {{"OpStkId", id}, {"NewId", 1}, {"OldId", 1}, {"PrdId", c.prd}, {"Qty", c.opening}});
        // Only cases with outward stock get a doc 164 entry, dated day 1 so that it falls inside
        // the CL range ending on day 5.
        if (c.outward > 0)
            addStock(id, 164, 1, static_cast<int>(c.prd), c.outward);
        ++id;
    }
    for (const auto& c : cases)
        EXPECT_EQ(GetPrdStock(y1, y1.addDays(5), c.prd, y, "CL", 1, 1), c.expected) << "product " << c.prd;
}

// Pins each list: 161, 164, 165 and 179 go out, 180 comes in, 147 is in neither, and no inward
// kind is also outward.
TEST(StockDocumentLists, TheDocumentKindsOfThisProgram)
{
    EXPECT_TRUE(IsOutwardStockDoc(164));
    EXPECT_TRUE(IsOutwardStockDoc(165));
    EXPECT_TRUE(IsOutwardStockDoc(161));
    EXPECT_TRUE(IsOutwardStockDoc(179));
    EXPECT_TRUE(IsInwardStockDoc(180));
    EXPECT_FALSE(IsInwardStockDoc(147));
    EXPECT_FALSE(IsOutwardStockDoc(147));
    for (int id : kInwardDocIds)
        EXPECT_FALSE(IsOutwardStockDoc(id)) << id << " is in both lists";
}

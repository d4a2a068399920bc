/*
 * Tests the trade module's weight totals: openings summed from Trn4, weights received and issued
 * in a period from Trn1 documents and their Trn1Det lines, the stock that combines them, product
 * id lists by category or group, and bill numbering by series. The fixture files products into a
 * category and a group, then writes openings and documents, with one of each for company 2 so
 * every total is checked for keeping to its company. Totals take a status kind and a measure, 1
 * gross weight, 2 net weight and 3 pieces, and the expected values are sums of these rows.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/Weights.h"

using db::InsertRow;

namespace {

// Products 1 and 2 in category 4, product 3 in group 6; opening weights and movements of the
// trade module in the year file of the demo company.
class LibraryWeightTest : public ProgramFolderTest {
protected:
    QDate y;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y = gFrDt;
        auto& m = *gcnMaster;
        m.execute("UPDATE PrdMst SET PrdCatId = 4 WHERE PrdId IN (1, 2)");
        m.execute("UPDATE PrdMst SET PrdGrpId = 6 WHERE PrdId = 3");

        auto& cn = *gcnYear;
        auto opening = [&](int prd, int newId, int stts, double g, double n, double p) {
            InsertRow(cn, "Trn4", {{"PrdId", prd}, {"NewId", newId}, {"SttsId", stts}, {"PrdGWt", g}, {"PrdNWt", n},
                                   {"PrdPcs", p}});
        };
        // Worked for product 1 in company 1: gross 10 at status 1 and 5 at status 3, net 9 and 4,
        // pieces 2 and 1; the row of 1000 is company 2's.
        opening(1, 1, 1, 10, 9, 2);
        opening(1, 1, 3, 5, 4, 1);
        opening(2, 1, 2, 7, 6, 3);
        opening(3, 1, 1, 100, 90, 10);
        opening(1, 2, 1, 1000, 900, 100);

        doc(1, 7, 1, 3, 11, 1, {{1, 2, 1.5, 1}, {3, 20, 18, 2}});   // brought in
        doc(2, 1, 2, 4, 12, 1, {{1, 3, 2, 1}, {2, 4, 3, 1}});       // taken out
        doc(3, 24, 3, 5, 13, 1, {{2, 6, 5, 1}});                    // brought in
        doc(4, 7, 1, 20, 14, 1, {{1, 50, 45, 5}});                  // brought in, later
        doc(5, 7, 1, 3, 15, 1, {{1, 700, 600, 9}}, 2);              // another company
    }

    QDate day(int n) const { return y.addDays(n); }

    struct Line { int prd; double wt; double nwt; double pcs; };
    // Writes one Trn1 header dated dayNo days after the year's start, in the given series and
    // company newId, and one Trn1Det row per line.
    void doc(int id, int code, int stts, int dayNo, int docNo, int series, std::initializer_list<Line> lines,
             int newId = 1)
    {
        InsertRow(*gcnYear, "Trn1", {{"Trn1Id", id}, {"TrnCode", code}, {"SttsId", stts}, {"DocNo", docNo},
                                     {"BillNoId", series}, {"DocDate", day(dayNo)}, {"NewId", newId}, {"OldId", 1}});
        for (const auto& l : lines)
            InsertRow(*gcnYear, "Trn1Det", {{"Trn1Id", id}, {"PrdId", l.prd}, {"PrdWt", l.wt}, {"PrdNWt", l.nwt},
                                            {"PrdPcs", l.pcs}});
    }
};

} // namespace

TEST_F(LibraryWeightTest, OpeningWeights)
{
    auto& cn = *gcnYear;
    // Scope 1 is a category and 2 a group; the ids come back joined by commas, and an unknown id
    // or scope gives an empty text.
    EXPECT_EQ(GetProductIdList(1, 4, *gcnMaster), "1,2");
    EXPECT_EQ(GetProductIdList(2, 6, *gcnMaster), "3");
    EXPECT_EQ(GetProductIdList(1, 99, *gcnMaster), "");
    EXPECT_EQ(GetProductIdList(3, 6, *gcnMaster), "");

    struct Case { int status; int measure; const char* company; double expected; const char* why; };
    const Case cases[] = {
        {1, 1, " 1 ", 10, "status 1, gross weight; the company text trimmed"},
        {4, 1, "1", 15, "status 1 or 3"},
        {5, 1, "1", 15, "any status"},
        {2, 1, "1", 0, "no row of status 2"},
        {5, 2, "1", 13, "net weight"},
        {5, 3, "1", 3, "pieces"},
        {5, 4, "1", 0, "any other measure"},
        {6, 1, "1", 0, "any other status kind"},
        {1, 1, "2", 1000, "another company"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetProductWeightTotal(1, cn, c.status, c.measure, c.company), c.expected) << c.why;

    // Worked: product 1's 15 and product 2's 7, gross at any status, make 22; the second form with
    // status 2 and pieces gives product 2's 3.
    EXPECT_DOUBLE_EQ(GetListWeightTotal({}, "1,2", cn, {}, 5, 1, {}), 22);
    EXPECT_DOUBLE_EQ(GetListWeightTotalB({}, " 1, 2 ", cn, {}, 5, 1, {}), 22) << "gross weight as the first form";
    EXPECT_DOUBLE_EQ(GetListWeightTotalB({}, "1,2", cn, {}, 2, 3, {}), 3);
    EXPECT_DOUBLE_EQ(GetListWeightTotal({}, "", cn, {}, 5, 1, {}), 0) << "an empty list is the id 0";
    EXPECT_DOUBLE_EQ(GetListWeightTotal({}, "1) OR (1=1", cn, {}, 5, 1, {}), 0) << "not a list of ids";
}

TEST_F(LibraryWeightTest, MovementsAndStock)
{
    auto& cn = *gcnYear;
    auto& m = *gcnMaster;
    struct Case { bool in; int scope; long id; int from; int to; int status; int measure; double expected;
                  const char* why; };
    // Worked: received for category 4 in days 0 to 10 is doc 1's 2 for product 1 and doc 3's 6 for
    // product 2; doc 4 is on day 20 and doc 5 is company 2's. Status kind 4 reads as status 1 or 3
    // for a category but as 1 or 2 for one product, so the same issue gives 0 and 3.
    const Case cases[] = {
        {true, 1, 4, 0, 10, 5, 1, 8, "a category: 2 + 6"},
        {true, 1, 4, 0, 10, 1, 1, 2, "status 1"},
        {true, 1, 4, 0, 10, 4, 1, 8, "status 1 or 3"},
        {false, 1, 4, 0, 10, 5, 1, 7, "issued: 3 + 4"},
        {false, 1, 4, 0, 10, 4, 1, 0, "status 1 or 3 for a category"},
        {false, 3, 1, 0, 10, 4, 1, 3, "status 1 or 2 for one product"},
        {true, 3, 1, 0, 10, 5, 2, 1.5, "net weight"},
        {true, 3, 1, 0, 10, 5, 3, 1, "pieces"},
        {true, 3, 1, 3, 3, 5, 1, 2, "both ends of the period"},
        {true, 3, 1, 4, 19, 5, 1, 0, "nothing in between"},
        {true, 2, 6, 0, 10, 5, 1, 20, "a group"},
        {true, 9, 6, 0, 10, 5, 1, 0, "any other scope"},
        {true, 3, 1, 0, 10, 5, 7, 0, "any other measure"},
    };
    for (const auto& c : cases) {
        const double got = c.in ? GetWeightReceivedInPeriod(c.scope, c.id, day(c.from), day(c.to), cn, m, c.status,
                                                            c.measure, "1")
                                : GetWeightIssuedInPeriod(c.scope, c.id, day(c.from), day(c.to), cn, m, c.status,
                                                          c.measure, "1");
        EXPECT_DOUBLE_EQ(got, c.expected) << c.why;
    }

    struct Stock { int scope; long id; int dayNo; int measure; double expected; const char* why; };
    // Stock to a day counts the openings and the movements up to that day under the given status
    // kind.
    const Stock stocks[] = {
        {3, 1, 10, 1, 14, "15 opening + 2 in - 3 out"},
        {3, 1, 30, 1, 64, "the later receipt"},
        {3, 1, 10, 2, 12, "net opening 13, movements always by gross weight"},
        {1, 4, 10, 1, 23, "a category: 22 + 8 - 7"},
        {2, 6, 10, 1, 120, "a group"},
        {4, 6, 10, 1, 0, "any other scope"},
    };
    for (const auto& s : stocks)
        EXPECT_DOUBLE_EQ(GetWeightStock(s.scope, s.id, day(s.dayNo), cn, m, 5, s.measure, "1"), s.expected) << s.why;
}

TEST_F(LibraryWeightTest, StockCountsTheMovementsUnderTheOpeningsStatus)
{
    auto& cn = *gcnYear;
    auto& m = *gcnMaster;
    // Product 4: an opening of 100 at status 3, then 30 brought in at status 3 and 20 taken out at
    // status 2. Kind 4 is status 1 or 3 for the opening, so for its movements too.
    InsertRow(cn, "Trn4", {{"PrdId", 4}, {"NewId", 1}, {"SttsId", 3}, {"PrdGWt", 100}, {"PrdNWt", 90}, {"PrdPcs", 1}});
    doc(10, 7, 3, 2, 21, 1, {{4, 30, 25, 1}});
    doc(11, 1, 2, 3, 22, 1, {{4, 20, 15, 1}});

    struct Case { int status; double expected; const char* why; };
    // Kind 2 finds no opening at status 2, so the stock is the issue alone; kind 5 takes 100 + 30
    // - 20.
    const Case cases[] = {
        {4, 130, "status 1 or 3: the opening and the receipt, not the issue at status 2"},
        {3, 130, "status 3 alone gives the same"},
        {2, -20, "status 2: no opening, only the issue"},
        {5, 110, "any status"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetWeightStock(3, 4, day(10), cn, m, c.status, 1, "1"), c.expected) << c.why;
    EXPECT_DOUBLE_EQ(GetWeightIssuedInPeriod(3, 4, day(0), day(10), cn, m, 4, 1, "1"), 20)
        << "a period of one product still reads kind 4 as status 1 or 2";
}

TEST_F(LibraryWeightTest, BillNumbersInSeries)
{
    auto& m = *gcnMaster;
    // Series 1 of code 7 starts on the first day and series 2 on day 10; code 1 has only series 5.
    InsertRow(m, "TblNo", {{"TrnCode", 7}, {"StDate", y}, {"BillNoId", 1}});
    InsertRow(m, "TblNo", {{"TrnCode", 7}, {"StDate", day(10)}, {"BillNoId", 2}});
    InsertRow(m, "TblNo", {{"TrnCode", 1}, {"StDate", y}, {"BillNoId", 5}});

    EXPECT_TRUE(Trn1DocNoExists(7, 1, 11, *gcnYear));
    EXPECT_FALSE(Trn1DocNoExists(7, 2, 11, *gcnYear));
    EXPECT_FALSE(Trn1DocNoExists(1, 1, 11, *gcnYear));

    EXPECT_EQ(GetBillSeriesId(7, {}, day(5)), 1);
    EXPECT_EQ(GetBillSeriesId(7, {}, day(10)), 2);
    // Doc 5 of company 2 also has number 15 in series 1, and it is among the numbers counted.
    EXPECT_EQ(GetNextBillNo(7, 1, day(5)), 16) << "after 11, 14 and 15, the numbers of series 1 in the year file";
    // On day 15 series 2 applies, and it has no documents yet.
    EXPECT_EQ(GetNextBillNo(7, 1, day(15)), 1) << "the first of series 2";
    EXPECT_EQ(GetNextBillNo(1, 1, day(5)), 1);
    EXPECT_TRUE(prompts.empty());

    // A date before every start and code 24, which has no start row, each give 0; together the two
    // calls show two messages, the last one pinned below.
    EXPECT_EQ(GetBillSeriesId(7, {}, day(-1)), 0);
    EXPECT_EQ(GetNextBillNo(24, 3, day(5)), 0);
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text,
              "From where to start bill number is not defined.\nPlease define, from where bill number should start.");
    EXPECT_EQ(prompts.last().title, "Validation message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
}

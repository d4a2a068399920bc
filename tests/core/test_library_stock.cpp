/*
 * Checks the stock, balance and valuation functions against year-1 data of the demo company. The
 * fixture writes rows straight through the year connection. `stock` and `entry` add store
 * (SF1/SF2) or production (PSF1/PSF2) header and line pairs sharing one id. `document` adds an SP
 * header with SPDet lines numbered by a running counter. Dates are offsets from the year's first
 * day, and each test checks totals for chosen periods, modes and kinds, with the expected numbers
 * worked out in the case descriptions. The last tests cover the fixed inward and outward document
 * lists, the unit cost of a purchase line and sales per party.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/StockValue.h"

#include <QProgressBar>

using db::InsertRow;

namespace {

// The demo company on year 1. Its products 1 to 6 have general prices (sale 95, 160, 210, ...;
// purchase 0.8 and MRP 1.2 times the sale price) and no stock.
class LibraryStockTest : public ProgramFolderTest {
protected:
    // The first day of the financial year, copied from gFrDt once the company is open; every test
    // date is an offset from it.
    QDate y;
    // The running SPDet id, so lines of several documents in one test never share an id.
    int nextLine = 1;

    // The company must be open before gFrDt holds the year's start, hence this order.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y = gFrDt;
    }

    QDate day(int n) const { return y.addDays(n); }

    // Writes one header and one line keyed by the same id. The header name "SF1" selects the store
    // tables and their id columns; any other name selects the PSF ones. party 0 stands for no
    // party, and oldId picks the year.
    void entry(const char* header, int id, int docId, int dayNo, int prdId, double qty, long party = 0,
               int oldId = 1)
    {
        const bool store = std::string(header) == "SF1";
        InsertRow(*gcnYear, header, {{store ? "SF1Id" : "PSF1Id", id}, {"NewId", 1}, {"OldId", oldId},
                                     {"DocId", docId}, {"DocDate", day(dayNo)}, {"PartyId", party}});
        // The line id repeats the header id, so each header gets exactly one line and ids must not
        // be reused within a table.
        InsertRow(*gcnYear, store ? "SF2" : "PSF2",
                  {{store ? "SF1Id" : "PSF1Id", id}, {"PrdId", prdId}, {"Qty", qty}, {store ? "SF2Id" : "PSF2Id", id}});
    }
    void stock(int id, int docId, int dayNo, int prdId, double qty, long party = 0, int oldId = 1)
    {
        entry("SF1", id, docId, dayNo, prdId, qty, party, oldId);
    }

    struct Line { int prd; double qty; double rate; double disc1Val = 0; double disc2Val = 0; };
    // The fixed header fields are put in front of the caller's, so the caller only supplies the
    // extra columns.
    void document(int spId, int docId, int dayNo, db::Fields header, std::initializer_list<Line> lines)
    {
        header.insert(header.begin(), {{"SPId", spId}, {"NewId", 1}, {"OldId", 1}, {"DocId", docId},
                                       {"DocDate", day(dayNo)}});
        InsertRow(*gcnYear, "SP", header);
        for (const auto& l : lines)
            InsertRow(*gcnYear, "SPDet", {{"SPDetId", nextLine++}, {"SPId", spId}, {"PrdId", l.prd}, {"Qty", l.qty},
                                          {"Rate", l.rate}, {"Disc1Val", l.disc1Val}, {"Disc2Val", l.disc2Val}});
    }
};

} // namespace

TEST_F(LibraryStockTest, StockMovedInAPeriod)
{
    stock(1, 1, 5, 1, 10);      // a purchase: received
    stock(2, 172, 5, 1, 100);   // a receipt the period totals leave out
    stock(3, 164, 6, 1, 3);     // a challan: issued
    stock(4, 147, 6, 1, 7);     // counted among the issues here
    stock(5, 179, 6, 1, 50);    // issue to production: a transfer, not an issue
    stock(6, 180, 7, 1, 4);     // receipt from production
    stock(7, 181, 7, 1, 2.5);   // issue to production
    stock(8, 2, 8, 1, 0.5);     // issued: the issues come to 10.5
    stock(9, 1, 20, 1, 1000);   // after the period
    stock(10, 1, 5, 2, 999);    // another product
    stock(11, 1, 5, 1, 888, 0, 2);   // another year
    entry("PSF1", 1, 179, 5, 1, 6);
    entry("PSF1", 2, 181, 7, 1, 1);
    entry("PSF1", 3, 180, 6, 1, 2);
    entry("PSF1", 4, 179, 30, 1, 500);
    InsertRow(*gcnYear, "OpStkPdn", {{"PrdId", 1}, {"NewId", 1}, {"OldId", 1}, {"Qty", 20}});

    auto& cn = *gcnYear;
    // These are the totals for product 1 over days 5 to 10. Store receipts are document 1's 10.
    // Production transfers are 4 received (180) and 50 + 2.5 issued (179, 181). The production
    // store counts 6 + 1 in (PSF 179, 181) and 2 out (PSF 180). The period total is a whole
    // number, so issues of 3 + 7 + 0.5 are rounded.
    struct Case { const char* kind; long period; double transfer; double store; const char* why; };
    const Case cases[] = {
        {"REC", 10, 4, 7, "receipts"},
        {"ISS", 10, 52.5, 2, "issues; 10.5 rounds to the even 10"},
        {"rec", 10, 4, 7, "the kind in small letters"},
        {" ISS ", 0, 52.5, 2, "the period total does not trim the kind, the production totals do"},
        {"ALL", 0, 0, 0, "any other kind counts nothing"},
        {"", 0, 0, 0, "no kind counts nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStockMovedInPeriod(day(5), day(10), 1, cn, c.kind, 1, 1), c.period) << c.why;
        EXPECT_DOUBLE_EQ(GetProductionTransferInPeriod(day(5), day(10), 1, cn, c.kind, 1, 1), c.transfer) << c.why;
        EXPECT_DOUBLE_EQ(GetProductionStoreMovedInPeriod(day(5), day(10), 1, cn, c.kind, 1, 1), c.store) << c.why;
    }
    // On day 6 alone the issues are 3 (164) and 7 (147), giving 10.
    EXPECT_EQ(GetStockMovedInPeriod(day(6), day(6), 1, cn, "ISS", 1, 1), 10) << "both ends of the period count";
    EXPECT_EQ(GetStockMovedInPeriod(day(6), day(6), 1, cn, "REC", 1, 1), 0);

    struct Production { const char* mode; int opening; int closing; double expected; const char* why; };
    // The production stock starts from the 20 in OpStkPdn and adds PSF receipts less issues. CL
    // includes entries up to and on the closing day; OP stops before the opening day. For example,
    // OP from day 8 gives 20 + 6 + 1 - 2.
    const Production production[] = {
        {"CL", 0, 7, 25, "20 + 6 + 1 - 2"},
        {"CL", 0, 6, 24, "20 + 6 - 2: entries on the closing day count"},
        {"OP", 6, 0, 26, "20 + 6: entries on the opening day do not"},
        {"op", 8, 0, 25, "the mode in small letters"},
        {"XX", 6, 40, 0, "any other mode"},
    };
    for (const auto& p : production)
        EXPECT_DOUBLE_EQ(GetProductionStock(day(p.opening), day(p.closing), 1, cn, p.mode, 1, 1), p.expected) << p.why;
}

TEST_F(LibraryStockTest, StockOfAParty)
{
    stock(1, 3, 5, 3, 40, 31);     // goods received from the party
    stock(2, 153, 5, 3, 5, 31);    // a receipt the party statement leaves out
    stock(3, 165, 6, 3, 12, 31);   // an invoice: an issue the party statement leaves out
    stock(4, 164, 6, 3, 8, 31);    // a challan
    stock(5, 200, 6, 3, 9, 31);    // counted only in the party's stock
    stock(6, 201, 7, 3, 2, 31);    // counted only in the party's stock
    stock(7, 3, 5, 3, 1000, 32);   // another party
    stock(8, 3, 5, 3, 300);        // no party
    InsertRow(*gcnYear, "OpStkPrty", {{"PrdId", 3}, {"NewId", 1}, {"OldId", 1}, {"ActId", 31}, {"Qty", 100}});
    InsertRow(*gcnYear, "OpStkPrty", {{"PrdId", 3}, {"NewId", 1}, {"OldId", 1}, {"ActId", 32}, {"Qty", 7}});

    auto& cn = *gcnYear;
    // For party 31, receipts are 40 (3) + 5 (153) and issues are 12 (165) + 8 (164). Documents 200
    // and 201 are not counted here.
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriod(day(0), day(10), 3, cn, "REC", 31, 1, 1), 45);
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriod(day(0), day(10), 3, cn, "ISS", 31, 1, 1), 20);
    // This function does not trim the kind, so " ISS" matches nothing.
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriod(day(0), day(10), 3, cn, " ISS", 31, 1, 1), 0);
    // The B variant takes the party last and trims the kind. It counts narrower sets: 40 from
    // document 3 for receipts, and 8 from 164 for issues.
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriodB(day(0), day(10), 3, cn, " rec ", 1, 1, 31), 40);
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriodB(day(0), day(10), 3, cn, "ISS", 1, 1, 31), 8);
    EXPECT_DOUBLE_EQ(GetPartyStockMovedInPeriodB(day(0), day(10), 3, cn, "BOTH", 1, 1, 31), 0);

    struct Case { const char* mode; int opening; int closing; long party; double expected; const char* why; };
    // The party stock starts from the party's OpStkPrty quantity. Closing on day 6 adds 40 + 5 + 9
    // (200) and takes off 12 + 8. On day 7, 201's 2 is taken off too. Party 32 has 7 + 1000.
    const Case cases[] = {
        {"OP", 0, 0, 31, 100, "the first day of the year: the opening stock alone"},
        {"OP", 6, 0, 31, 145, "up to the day before: 100 + 40 + 5"},
        {"CL", 0, 6, 31, 134, "100 + 54 - 20"},
        {"CL", 0, 7, 31, 132, "the party's own issue kind counts"},
        {"CL", 0, 7, 32, 1007, "another party"},
        {"YY", 0, 7, 31, 0, "any other mode"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetPartyStock(day(c.opening), day(c.closing), 3, cn, c.mode, 1, 1, c.party), c.expected)
            << c.why;
}

TEST_F(LibraryStockTest, AccountBalances)
{
    auto& cn = *gcnYear;
    InsertRow(cn, "OpBal", {{"OpBalId", 1}, {"ActId", 31}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "1"}, {"OpAmt", 500}});
    InsertRow(cn, "OpBal", {{"OpBalId", 2}, {"ActId", 31}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "2"}, {"OpAmt", 77}});
    // Each voucher is a File1 header for one account, entered with effect "1". File2 lines attach
    // further accounts with their own effect to that header.
    auto voucher = [&](int id, long act, const char* effect, double amt, int dayNo) {
        InsertRow(cn, "File1", {{"File1Id", id}, {"ActId", act}, {"ActEffect", effect}, {"DocAmt", amt},
                                {"DocDate", day(dayNo)}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "1"}});
    };
    voucher(1, 31, "1", 200, 3);       // the party debited
    voucher(2, 1, "1", 300, 5);        // cash received ...
    InsertRow(cn, "File2", {{"File2Id", 1}, {"File1Id", 2}, {"ActId", 31}, {"ActEffect", "2"}, {"Amt", 300}});
    voucher(3, 31, "1", 1000, 10);

    struct Case { int dayNo; const char* mode; const char* status; double expected; const char* why; };
    // Party 31 has opening 500. It is debited 200 on day 3, credited 300 on day 5 through the
    // File2 line, and debited 1000 on day 10. OP counts only before the day and CL counts the day
    // as well. The status 2 opening of 77 sees none of these status-1 vouchers.
    const Case cases[] = {
        {5, "OP", "1", 700, "before the day: 500 + 200"},
        {5, "CL", "1", 400, "up to the day: the party credited on a voucher line"},
        {10, "cl", "1", 1400, "the mode in small letters"},
        {10, "CL", "2", 77, "another status: its opening balance"},
        {10, "XX", "1", 0, "any other mode"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetAccountBalance(31, day(c.dayNo), c.mode, cn, {}, 1, 1, c.status), c.expected) << c.why;
}

TEST_F(LibraryStockTest, TradeBalanceStartsFromTheAccountsOwnOpening)
{
    auto& cn = *gcnYear;
    // The first opening row belongs to another account.
    InsertRow(cn, "ActOpBal", {{"OpBalId", 1}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "1"}, {"OpAmt", 999}});
    // ActOBDet ties each ActOpBal row to its account, so account 32 gets 999 and account 31 gets
    // 250, not the first row's amount.
    InsertRow(cn, "ActOBDet", {{"OpBalId", 1}, {"ActId", 32}});
    InsertRow(cn, "ActOpBal", {{"OpBalId", 2}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "1"}, {"OpAmt", 250}});
    InsertRow(cn, "ActOBDet", {{"OpBalId", 2}, {"ActId", 31}});
    // Debits to the account add to its balance and credits subtract.
    auto trn = [&](int id, long dr, long cr, double amt, int dayNo) {
        InsertRow(cn, "Trn1", {{"Trn1Id", id}, {"TrnCode", 1}, {"SttsId", 1}, {"DocDate", day(dayNo)}, {"NewId", 1},
                               {"OldId", 1}, {"ActDrId", dr}, {"ActCrId", cr}, {"DocAmt", amt}});
    };
    trn(1, 31, 1, 100, 0);
    trn(2, 1, 31, 40, 3);
    trn(3, 31, 1, 7, 5);

    struct Case { long act; int dayNo; double expected; const char* why; };
    // Only transactions strictly before the given day count. Day 1 therefore includes day 0's 100,
    // and day 5 leaves out day 5's 7. A day before the year gives the opening balance alone.
    const Case cases[] = {
        {31, 0, 250, "the first day of the year: the account's own opening balance"},
        {31, -3, 250, "before the year: the opening balance"},
        {31, 1, 350, "at the end of the first day"},
        {31, 4, 310, "100 debited, 40 credited"},
        {31, 5, 310, "the day itself does not count"},
        {31, 6, 317, "the day before does"},
        {32, 0, 999, "the other account's opening balance"},
        {32, 6, 999, "with no movement of its own"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetTrnAccountBalance(c.act, day(c.dayNo), cn, {}, 1, 1, "1"), c.expected) << c.why;
}

TEST_F(LibraryStockTest, ExciseBalance)
{
    auto& cn = *gcnYear;
    auto ex = [&](int id, int docId, const char* isPay, double exAmt, double etAmt, int dayNo) {
        InsertRow(cn, "EX1", {{"EX1Id", id}, {"ExDocId", docId}, {"ExDocDate", day(dayNo)}, {"IsPay", isPay},
                              {"ExAmt", exAmt}, {"ETAmt", etAmt}, {"NewID", 1}, {"OldId", 1}});
    };
    ex(1, 165, "1", 500, 10, 1);   // before the opening date
    ex(2, 165, "1", 100, 2, 3);    // paid out on a sales invoice
    ex(3, 165, "0", 50, 1, 3);     // not paid out
    ex(4, 170, "0", 30, 1, 4);     // taken on a purchase
    ex(5, 165, "1", 7, 0, 6);

    // With no ExOpBal row, counting starts at 0 from the year's first day. Paid-out rows 500, 100
    // and 7 are subtracted and the purchase row's 30 is added. Row 3, not paid out on a sales
    // invoice, is left out of every total.
    EXPECT_DOUBLE_EQ(GetExciseBalance({}, day(7), "EX"), -577) << "without an opening row: from the first day at 0";
    InsertRow(cn, "ExOpBal", {{"NewId", 1}, {"OldId", 1}, {"ExAmt", 1000}, {"ETAmt", 20}, {"OpDate", day(2)}});
    // The row for year 2 is ignored. Year 1's opening of 1000 on day 2 means row 1 on day 1 no
    // longer counts.
    InsertRow(cn, "ExOpBal", {{"NewId", 1}, {"OldId", 2}, {"ExAmt", 5000}, {"ETAmt", 500}, {"OpDate", day(0)}});

    struct Case { int dayNo; const char* kind; double expected; const char* why; };
    // EX totals use ExAmt and ET totals use ETAmt, from the opening date up to the day before the
    // given day.
    const Case cases[] = {
        {6, "EX", 930, "1000 - 100 + 30: the day itself does not count"},
        {7, "EX", 923, "the day before does"},
        {6, "ET", 19, "cess: 20 - 2 + 1"},
        {2, "EX", 1000, "on the opening date"},
        {6, "XX", 0, "any other kind"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetExciseBalance({}, day(c.dayNo), c.kind), c.expected) << c.why;
}

TEST_F(LibraryStockTest, NetAmountsSubtractTheOtherDeductions)
{
    const db::Fields header = {{"STaxVal", 20},    {"DiscVal", 15}, {"SurVal", 1},       {"TOTVal", 2},
                               {"PackChrgVal", 3}, {"ExcVal", 4},   {"ETVal", 5},        {"AddOthVal", 6},
                               {"LessOthVal", 7},  {"RoundUp", 0.5}, {"TermsDelevary", "1 - ex works"}};
    document(1, 165, 3, header, {{1, 2, 100, 10, 5}, {2, 1, 50}});
    document(2, 165, 3, {{"TermsDelevary", "2"}}, {{1, 1, 100}});
    document(3, 165, 3, {}, {{1, 1, 10}});
    document(4, 161, 3, {{"TermsDelevary", "1"}}, {{1, 1, 1000}});

    auto& cn = *gcnYear;
    // Document 1's lines come to 2 × 100 - 10 - 5 = 185 and 50. The header charges are then added
    // and the header deductions subtracted.
    EXPECT_DOUBLE_EQ(GetDocNetAmount(cn, 1), 254.5) << "185 + 50 + 20 - 15 + 1 + 2 + 3 + 4 + 5 + 6 - 7 + 0.5";
    EXPECT_DOUBLE_EQ(GetDocNetAmount(cn, 2), 100);
    EXPECT_DOUBLE_EQ(GetDocNetAmount(cn, 99), 0);
    EXPECT_DOUBLE_EQ(GetDocKindNetTotal(cn, 1, 1, 165, 1), 254.5);
    // Kind 1 takes document 1, whose TermsDelevary is "1 - ex works". Kinds 2 and 0 both take
    // documents 2 and 3: 100 + 10.
    EXPECT_DOUBLE_EQ(GetDocKindNetTotal(cn, 1, 1, 165, 2), 110) << "the rest, an empty TermsDelevary included";
    EXPECT_DOUBLE_EQ(GetDocKindNetTotal(cn, 1, 1, 165, 0), 110);
    EXPECT_DOUBLE_EQ(GetDocKindNetTotal(cn, 1, 1, 161, 1), 1000);
    // Year 2 has no documents, so its total is 0.
    EXPECT_DOUBLE_EQ(GetDocKindNetTotal(cn, 1, 2, 165, 1), 0);
}

TEST_F(LibraryStockTest, StockValueByMethod)
{
    auto& y1 = *gcnYear;
    InsertRow(y1, "OpStk", {{"OpStkId", 1}, {"NewId", 1}, {"OldId", 1}, {"PrdId", 1}, {"Qty", 10}, {"Rate", 50},
                            {"DocId", 85}});
    InsertRow(y1, "OpStk", {{"OpStkId", 2}, {"NewId", 1}, {"OldId", 1}, {"PrdId", 2}, {"Qty", 4}, {"Rate", 30},
                            {"DocId", 85}});
    // Product 3 gets two in stock from document 147, dated within day 50.
    stock(1, 147, 40, 3, 2);      // product 3: two in stock from an always-inward entry
    stock(2, 164, 4, 5, 3);       // product 5: below zero, valued at nothing
    document(1, 170, 3, {}, {{1, 1, 60}});    // a purchase of product 1 ...
    y1.execute("UPDATE SPDet SET Disc1Rate = 10 WHERE SPId = 1");   // ... with a line discount of 10 %
    document(2, 165, 4, {}, {{1, 1, 99}});    // a sale of product 1
    document(3, 147, 2, {}, {{3, 1, 11}});    // the last rate of document id 147 for product 3

    auto& master = *gcnMaster;
    struct Case { int method; double expected; const char* why; };
    // The quantities on day 50 are 10, 4 and 2 for products 1 to 3, and product 5's -3 counts as
    // nothing. For example, method 1 gives 60 × 10 + 30 × 4 + 11 × 2 = 742. Method 5 takes 10 %
    // off product 1's 60, giving 54 × 10 + 120 + 22 = 682.
    const Case cases[] = {
        {1, 742, "last purchase 60, opening stock rate 30, last rate of 147: 11"},
        {2, 990, "last sale rate of product 1 only"},
        {3, 1608, "purchase rates of the price master: 76, 128, 168"},
        {4, 2010, "sale rates of the price master: 95, 160, 210"},
        {5, 682, "revised unit rate 54, then 30 and 11"},
        {6, 0, "any other method"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetStockValue(master, y1, day(50), c.method, 0, "CL", nullptr), c.expected) << c.why;

    // On the first day, OP values only the opening stock at its own rates: 50 × 10 + 30 × 4 = 620.
    EXPECT_DOUBLE_EQ(GetStockValue(master, y1, y, 4, 0, "OP", nullptr), 620)
        << "the first day of the year: the opening stock at its own rates";
    master.execute("UPDATE PrdMst SET PrdGrpId = 5 WHERE PrdId IN (1, 2)");
    // Restricted to group 5, the OP stock of products 1 and 2 is priced at sale rates: 95 × 10 +
    // 160 × 4 = 1590.
    EXPECT_DOUBLE_EQ(GetStockValue(master, y1, y, 4, 5, "OP", nullptr), 1590) << "one group: valued by the method";
    EXPECT_DOUBLE_EQ(GetStockValue(master, y1, day(50), 4, 0, "ZZ", nullptr), 0);

    QProgressBar bar;
    bar.show();
    // With a bar given, its range is set to 6, matching the demo company's six products. It is
    // filled to the end and hidden when the valuation finishes.
    GetStockValue(master, y1, day(50), 1, 0, "CL", &bar);
    EXPECT_EQ(bar.maximum(), 6);
    EXPECT_EQ(bar.value(), 6);
    EXPECT_TRUE(bar.isHidden());
}

TEST(LibraryDocumentLists, InwardAndOutwardIds)
{
    struct Case { int id; bool in; bool out; };
    // Some ids count as both inward and outward (225), and others as neither (142, 14, 147, 0).
    const Case cases[] = {{1, true, false},   {199, true, false},  {223, true, false}, {2, false, true},
                          {228, false, true}, {209, false, true},  {225, true, true},  {142, false, false},
                          {14, false, false}, {147, false, false}, {0, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsInwardDocId(c.id), c.in) << c.id;
        EXPECT_EQ(IsOutwardDocId(c.id), c.out) << c.id;
    }
}

TEST_F(LibraryStockTest, LineCostAndPartySales)
{
    document(1, 170, 3, {{"DiscRate", 10}, {"STaxRate", 5}, {"AddOthRate", 2}, {"LessOthRate", 1}, {"Act1Id", 31}},
             {{1, 4, 25, 10}, {2, 0, 10, -5}});
    auto& cn = *gcnYear;
    // The header rates apply to the line's value after its own discount. The line is 4 × 25 - 10 =
    // 90; then 10 % off is 9, 5 % tax is 4.5, 2 % added is 1.8 and 1 % less is 0.9; the result is
    // divided by 4.
    EXPECT_NEAR(GetLineUnitCost(1, 1, cn), 21.6, 1e-9) << "(90 - 9 + 4.5 + 1.8 - 0.9) / 4";
    EXPECT_NEAR(GetLineUnitCost(1, 2, cn), 4.8, 1e-9) << "no quantity: divided by 1";
    // A missing line or a missing document gives 0.
    EXPECT_DOUBLE_EQ(GetLineUnitCost(1, 3, cn), 0);
    EXPECT_DOUBLE_EQ(GetLineUnitCost(2, 1, cn), 0);

    document(2, 165, 3, {{"Act1Id", 31}}, {{1, 2, 100}});
    document(3, 165, 4, {{"Act1Id", 32}}, {{1, 1, 50}});
    document(4, 161, 3, {{"Act1Id", 31}}, {{1, 1, 1000}});
    document(5, 165, 20, {{"Act1Id", 31}}, {{1, 1, 7}});
    struct Case { long party; int from; int to; double expected; const char* why; };
    // Only document kind 165 counts, so document 161's 1000 is left out, as is the day-20 invoice
    // outside these periods. Party 0 totals every party's invoices.
    const Case cases[] = {
        {31, 0, 10, 200, "the party's invoices of the period"},
        {0, 0, 10, 250, "every party"},
        {31, 3, 3, 200, "both ends included"},
        {0, 4, 4, 50, "one day"},
        {33, 0, 30, 0, "a party without invoices"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(PartySalesValue(c.party, day(c.from), day(c.to), cn, 1, 1), c.expected) << c.why;
}

/*
 * Tests the routines that keep PrtyWRate rows in step with prices, the tax look-up through
 * product, group and main group, price clearing and the renumbering of open items. The fixture
 * opens company 1, keeps its year's first day in y and fills row 1 of a line grid with the terms a
 * sale or purchase line passes on. Each test counts rows around a call and reads back the row
 * written. Several make a write fail with a trigger or a renamed table, then check that all is
 * undone, no unit of work stays open and one message is shown.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/Upkeep.h"
#include "ui/LineGrid.h"

#include <QProgressBar>
#include <QStringList>

using db::InsertRow;

namespace {

// The demo company on year 1. Its price rows: 1 to 6 the general prices of products 1 to 6 from the
// first day of the year (product 1: purchase 76, sale 95, MRP 114), 100 party 31's sale price 90
// for product 1.
class LibraryUpkeepTest : public ProgramFolderTest {
protected:
    QDate y;
    ui::LineGrid grid;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y = gFrDt;
        QStringList captions;
        // Thirty-six columns, so every price-term column the tests fill, up to 34, exists in the
        // grid.
        for (int c = 0; c < 36; ++c)
            captions << QString::number(c);
        grid.setColumns(captions);
        // The document grid's further price terms of a sale line (12, 30, 21) and a purchase line (29, 34, 23).
        grid.setText(1, 12, "130");
        grid.setText(1, 30, "2");
        grid.setText(1, 21, "12.5");
        grid.setText(1, 29, "140");
        grid.setText(1, 34, "3");
        grid.setText(1, 23, "4");
    }

    QDate day(int n) const { return y.addDays(n); }

    // The condition is joined into the statement as text, so each test writes it as literal SQL.
    long long count(const char* where = "1 = 1")
    {
        return gcnMaster->query(std::string("SELECT count(*) FROM PrtyWRate WHERE ") + where).at(0, 0).toInt();
    }
    // Reads one row by its id; the tests read the first row they add as id 101 and the next as
    // 102.
    db::Recordset row(long long id)
    {
        return gcnMaster->query("SELECT RateType, RateDate, ActId, PurRate, SalRate, MRP, TaxType, TaxRate, DiscRate,"
                                " MarkRate, WSMethod, WSRate, WSQty, NewId, PrdId FROM PrtyWRate WHERE PrtyWRateId = ?",
                                {id});
    }
    // Writes product prd's price through row 1 of the grid for company 1; general and partyFlag
    // choose whether the general row, the party's row or both are kept in step.
    bool upRate(long party, int dayNo, int kind, double value, int general, int partyFlag, long prd = 1)
    {
        return UpRatePrd(&grid, 1, *gcnMaster, prd, day(dayNo), party, kind, value, 1, general, partyFlag);
    }
};

} // namespace

TEST_F(LibraryUpkeepTest, NewPriceOfADocumentKeepsTheHistoryInStep)
{
    const long long rows = count();
    // Day 0 is the date of row 1, the newest general row of product 1, so that row is changed in
    // place, taking MRP 130, tax type 2 and tax rate 12.5 from the sale line's columns.
    EXPECT_TRUE(upRate(0, 0, PriceTermSale, 97, 1, 0)) << "the day of the newest general row: updated";
    EXPECT_EQ(count(), rows);
    auto r = row(1);
    EXPECT_EQ(r.at(0, "SalRate").toDouble(), 97);
    EXPECT_EQ(r.at(0, "MRP").toDouble(), 130);
    EXPECT_EQ(r.at(0, "TaxType").toInt(), 2);
    EXPECT_EQ(r.at(0, "TaxRate").toDouble(), 12.5);
    EXPECT_EQ(r.at(0, "PurRate").toDouble(), 76) << "the other price stays";

    EXPECT_TRUE(upRate(0, 10, PriceTermSale, 97, 1, 0)) << "a later day with the same price";
    EXPECT_EQ(count(), rows);

    EXPECT_TRUE(upRate(0, 10, PriceTermSale, 99, 1, 0)) << "a later day with another price: a new row";
    ASSERT_EQ(count(), rows + 1);
    r = row(101);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.at(0, "RateType").toQString(), "1");
    EXPECT_EQ(r.at(0, "RateDate").toDate(), day(10));
    EXPECT_EQ(r.at(0, "ActId").toInt(), 0);
    EXPECT_EQ(r.at(0, "NewId").toInt(), 1);
    EXPECT_EQ(r.at(0, "PrdId").toInt(), 1);
    EXPECT_EQ(r.at(0, "SalRate").toDouble(), 99);

    EXPECT_TRUE(upRate(0, 20, PriceTermMrp, 500, 1, 1));
    EXPECT_TRUE(upRate(0, 20, PriceTermDiscount, 5, 1, 1));
    EXPECT_EQ(count(), rows + 1) << "MRP and discount are not kept in step";

    EXPECT_TRUE(upRate(0, 5, PriceTermPurchase, 80, 1, 0)) << "purchase: compared with PurRate of the newest row";
    ASSERT_EQ(count(), rows + 2);
    // A purchase reads the purchase line's columns instead: 140 from column 29 becomes the sale
    // price, and columns 34 and 23 give tax type 3 and rate 4.
    r = row(102);
    EXPECT_EQ(r.at(0, "PurRate").toDouble(), 80);
    EXPECT_EQ(r.at(0, "SalRate").toDouble(), 140);
    EXPECT_EQ(r.at(0, "TaxType").toInt(), 3);
    EXPECT_EQ(r.at(0, "TaxRate").toDouble(), 4);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LibraryUpkeepTest, PartyAndGeneralRows)
{
    const long long rows = count();
    EXPECT_TRUE(upRate(31, 5, PriceTermSale, 88, 0, 1)) << "the party's row only";
    ASSERT_EQ(count(), rows + 1);
    auto r = row(101);
    EXPECT_EQ(r.at(0, "RateType").toQString(), "2");
    EXPECT_EQ(r.at(0, "ActId").toInt(), 31);
    EXPECT_EQ(r.at(0, "SalRate").toDouble(), 88);

    // Both flags are set, but 95 is already product 1's general sale price, so only the party's
    // new row is added.
    EXPECT_TRUE(upRate(32, 3, PriceTermSale, 95, 1, 1)) << "a party without a row; the general price unchanged";
    ASSERT_EQ(count(), rows + 2);
    EXPECT_EQ(count("RateType = '2' AND ActId = 32 AND SalRate = 95"), 1);

    EXPECT_TRUE(upRate(32, 3, PriceTermSale, 96, 0, 0)) << "neither flag";
    EXPECT_TRUE(upRate(33, 3, PriceTermSale, 96, 0, 2)) << "a party flag other than 1";
    EXPECT_EQ(count(), rows + 2);
}

TEST_F(LibraryUpkeepTest, APriceIsKeptWholeOrNotAtAll)
{
    // The general row cannot be written at this price: the party's row must not stay alone.
    gcnMaster->execute("CREATE TRIGGER refuse BEFORE UPDATE ON PrtyWRate WHEN NEW.RateType = '1' AND NEW.SalRate = 77"
                       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const long long rows = count();
    // The party's row and the general row form one unit here: the refused general update takes the
    // party's new row with it, so the count ends where it started.
    EXPECT_FALSE(upRate(31, 5, PriceTermSale, 77, 1, 1));
    EXPECT_EQ(count(), rows);
    // The failing row write is passed up while the price's own unit of work is open; once
    // everything is rolled back, the row writer's own report is shown, once.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/08) ")) << prompts.last().text.toStdString();
    EXPECT_TRUE(prompts.last().text.endsWith(" -19 M1.sdb")) << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().title, "Informative message");
    // No unit of work stays open after the failure, so later writes on gcnMaster are not held in a
    // half-finished one.
    EXPECT_FALSE(gcnMaster->inTransaction());

    prompts.clear();
    {
        // The caller's unit of work ends without a commit; the count falling back shows that
        // UpRatePrd wrote its two rows inside it rather than committing them on its own.
        db::Transaction caller(*gcnMaster);
        EXPECT_TRUE(upRate(31, 5, PriceTermSale, 78, 1, 1));
        EXPECT_EQ(count(), rows + 2) << "written inside the caller's unit of work";
    }
    EXPECT_EQ(count(), rows) << "and undone with it";
}

TEST_F(LibraryUpkeepTest, FullPriceTermsAreKeptWholeAndTheRowWritersReportIsShown)
{
    // A party's full price terms: its first row cannot be written.
    gcnMaster->execute("CREATE TRIGGER refuse BEFORE UPDATE ON PrtyWRate WHEN NEW.ActId = 31 AND NEW.SalRate = 77"
                       " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const long long rows = count();
    // Both routines take the same arguments, so one set of checks runs for each; clearing the
    // prompts first makes the count of one belong to this call.
    for (auto* up : {&UpPrtyWRate, &UpPrtyWRateTax}) {
        prompts.clear();
        EXPECT_FALSE(up(*gcnMaster, 1, day(5), 31, 77, 1, 1, 2, 5, 44, 70, 1, 4, 120, 10));
        EXPECT_EQ(count(), rows) << "the row added for it is gone too";
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/16) ")) << prompts.last().text.toStdString();
        EXPECT_TRUE(prompts.last().text.endsWith(" -19 M1.sdb")) << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, "Informative message");
        EXPECT_FALSE(gcnMaster->inTransaction());
    }

    // A failure of the routine's own look-up keeps the routine's report.
    gcnMaster->execute("ALTER TABLE PrtyWRate RENAME TO PrtyWRateOld");
    prompts.clear();
    EXPECT_FALSE(upRate(0, 10, PriceTermSale, 99, 1, 0));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(QAUtil01.UpRatePrd) ")) << prompts.last().text.toStdString();
    prompts.clear();
    EXPECT_FALSE(UpPrtyWRate(*gcnMaster, 1, day(5), 0, 77, 1, 1, 2, 5, 44, 70, 1, 4, 120, 10));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(QAUtil01.UpPrtyWRate) ")) << prompts.last().text.toStdString();
}

TEST_F(LibraryUpkeepTest, WriteOneRateRow)
{
    const long long rows = count();
    // Row 1 is dated on the year's first day, so a tax rate for that same day updates it in place
    // and its sale price 95 stays; the grid may be null because the tax-rate kind does not read
    // it.
    EXPECT_TRUE(SaveRateFromGrid(nullptr, 1, *gcnMaster, 1, 1, 1, 0, 12, PriceTermTaxRate, 0, y))
        << "same day: the current row is updated";
    EXPECT_EQ(count(), rows);
    EXPECT_EQ(row(1).at(0, "TaxRate").toDouble(), 12);
    EXPECT_EQ(row(1).at(0, "SalRate").toDouble(), 95);

    EXPECT_TRUE(SaveRateFromGrid(nullptr, 1, *gcnMaster, 1, 1, 1, 0, 12, PriceTermTaxRate, 0, day(3)))
        << "another day with the same value: the current row is moved to that day";
    EXPECT_EQ(count(), rows);
    EXPECT_EQ(row(1).at(0, "RateDate").toDate(), day(3));

    // A nonzero party, 31, makes the new row a party row of type "2".
    EXPECT_TRUE(SaveRateFromGrid(nullptr, 1, *gcnMaster, 1, 1, 1, 31, 15, PriceTermTaxRate, 0, day(4)));
    ASSERT_EQ(count(), rows + 1) << "another day and another value: a new row";
    EXPECT_EQ(row(101).at(0, "RateType").toQString(), "2");
    EXPECT_EQ(row(101).at(0, "ActId").toInt(), 31);

    EXPECT_TRUE(SaveRateFromGrid(&grid, 1, *gcnMaster, 0, 1, 9, 0, 7, PriceTermMrp, 0, day(4)))
        << "no current row: a new row";
    EXPECT_EQ(row(102).at(0, "MRP").toDouble(), 7);
    EXPECT_TRUE(row(102).at(0, "TaxType").isNull()) << "only the sale and purchase kinds read the grid";
    // A kind of 8 makes the call fail, and no row is added for it.
    EXPECT_FALSE(SaveRateFromGrid(&grid, 1, *gcnMaster, 0, 1, 9, 0, 7, 8, 0, day(4)));
    EXPECT_EQ(count(), rows + 2);
}

TEST_F(LibraryUpkeepTest, FullPriceTerms)
{
    // The fixed arguments come back in the row as WSMethod "2 " with its trailing blank, WSRate
    // 44, PurRate 70, MRP 120 and WSQty 10; markup sends pct to MarkRate when 1 and to DiscRate
    // when 0, the other being 0.
    auto up = [&](bool tax, long party, int dayNo, double sal, int markup, double pct, int taxType, double taxRate,
                  long prd = 1) {
        return (tax ? UpPrtyWRateTax : UpPrtyWRate)(*gcnMaster, prd, day(dayNo), party, sal, 1, markup, 2, pct, 44, 70,
                                                    taxType, taxRate, 120, 10);
    };
    const long long rows = count();
    EXPECT_TRUE(up(false, 0, 10, 100, 1, 5, 1, 4));
    ASSERT_EQ(count(), rows + 1) << "another day, another sale price, mark-up test met: a new row";
    auto r = row(101);
    EXPECT_EQ(r.at(0, "RateType").toQString(), "1");
    EXPECT_EQ(r.at(0, "SalRate").toDouble(), 100);
    EXPECT_EQ(r.at(0, "MarkRate").toDouble(), 5);
    EXPECT_EQ(r.at(0, "DiscRate").toDouble(), 0);
    EXPECT_EQ(r.at(0, "WSMethod").toQString(), "2 ");
    EXPECT_EQ(r.at(0, "WSRate").toDouble(), 44);
    EXPECT_EQ(r.at(0, "PurRate").toDouble(), 70);
    EXPECT_EQ(r.at(0, "MRP").toDouble(), 120);
    EXPECT_EQ(r.at(0, "WSQty").toDouble(), 10);

    EXPECT_TRUE(up(false, 0, 10, 101, 0, 3, 1, 4)) << "the same day: the newest row is updated";
    EXPECT_EQ(count(), rows + 1);
    EXPECT_EQ(row(101).at(0, "SalRate").toDouble(), 101);
    EXPECT_EQ(row(101).at(0, "DiscRate").toDouble(), 3);
    EXPECT_EQ(row(101).at(0, "MarkRate").toDouble(), 0);

    EXPECT_TRUE(up(false, 0, 20, 101, 1, 5, 1, 4)) << "another day, the same sale price: nothing";
    EXPECT_EQ(count(), rows + 1);

    // Party 31 has only row 100, of type "2", so a type "1" row for it is new.
    EXPECT_TRUE(up(false, 31, 10, 100, 1, 5, 1, 4)) << "the party has no row of type 1 yet";
    ASSERT_EQ(count(), rows + 2);
    EXPECT_EQ(row(102).at(0, "RateType").toQString(), "1");
    EXPECT_EQ(row(102).at(0, "ActId").toInt(), 31);

    EXPECT_TRUE(up(false, 31, 20, 100, 1, 5, 1, 8)) << "only the tax rate differs: the plain test ignores it";
    EXPECT_EQ(count(), rows + 2);
    EXPECT_TRUE(up(true, 31, 20, 100, 1, 5, 1, 8)) << "the tax test counts it for a party row";
    EXPECT_EQ(count(), rows + 3);
    EXPECT_TRUE(up(true, 0, 30, 160, 1, 5, 9, 9, 2)) << "not for a general row";
    EXPECT_EQ(count(), rows + 3);

    EXPECT_TRUE(up(false, 0, 0, 50, 0, 0, 0, 0, 7)) << "a product without rows";
    EXPECT_EQ(count(), rows + 4);
    EXPECT_TRUE(up(false, 0, 9, 60, 0, 0, 0, 0, 7))
        << "a mark-up flag equal to both the stored discount and mark-up: nothing";
    EXPECT_EQ(count(), rows + 4);

    EXPECT_FALSE(SavePartyRate(*gcnMaster, 999, 1, 1, 0, 5, 2, y, 0, 0, 0, 0, 0, 0, 0, 0, 0))
        << "no row to update";
    EXPECT_EQ(count(), rows + 4);
    // A missing row is reported only by the false result: no message is shown for it.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LibraryUpkeepTest, TaxOfTheProductItsGroupOrMainGroup)
{
    auto& m = *gcnMaster;
    m.execute("UPDATE PrdMst SET PrdGrpId = 5 WHERE PrdId = 1");
    m.execute("UPDATE PrdMst SET PrdGrpId = 6 WHERE PrdId = 3");
    InsertRow(m, "PrdGrpMst", {{"PrdGrpId", 5}, {"NewId", 1}, {"PrdGrpMnId", 9}});
    InsertRow(m, "PrdGrpMst", {{"PrdGrpId", 6}, {"NewId", 1}, {"PrdGrpMnId", 9}});
    // Tax rows hold the id of a product, a group or a main group in PrdId, told apart by DefType:
    // "1" product, "2" group and "3" main group, as the cases below bear out.
    auto tax = [&](int id, const char* defType, int prdId, int dayNo, int type, double rate, int newId = 1) {
        InsertRow(m, "PrtyWRate", {{"PrtyWRateId", id}, {"NewId", newId}, {"PrdId", prdId}, {"RateType", "1"},
                                   {"RateDate", day(dayNo)}, {"ActId", 0}, {"TaxType", type}, {"TaxRate", rate},
                                   {"DefType", defType}});
    };
    tax(500, "2", 5, 0, 3, 12.5);
    tax(501, "3", 9, 0, 4, 5);
    tax(502, "1", 2, 10, 1, 4);
    tax(503, " 1", 2, 20, 2, 8);
    tax(504, "1", 3, 0, 0, 99);     // no tax type: not a tax row
    tax(505, "1", 1, 0, 7, 70, 2);  // another company

    struct Case { long prd; int dayNo; double type; double rate; const char* why; };
    // Worked: product 3's own row has tax type 0 and is skipped, and group 6 has no row, so main
    // group 9's row gives type 4 and rate 5; product 1's only own row is company 2's and is
    // skipped too.
    const Case cases[] = {
        {1, 5, 3, 12.5, "no row of its own: its group's"},
        {2, 15, 1, 4, "its own row"},
        {2, 25, 2, 8, "its newest own row, DefType compared trimmed"},
        {2, 5, 0, 0, "no row yet, and no group"},
        {3, 5, 4, 5, "its group's main group"},
        {1, -1, 0, 0, "before every row"},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(GetDefTax(c.prd, day(c.dayNo), 1, m, 1), c.type) << c.why;
        EXPECT_DOUBLE_EQ(GetDefTax(c.prd, day(c.dayNo), 1, m, 2), c.rate) << c.why;
    }
    // Selector 3 gives 0 even though product 2 has a row on that day.
    EXPECT_DOUBLE_EQ(GetDefTax(2, day(15), 1, m, 3), 0);

    InsertRow(m, "PrtyWRate", {{"PrtyWRateId", 600}, {"NewId", 1}, {"PrdId", 1}, {"RateType", "1"}, {"RateDate", day(5)},
                               {"ActId", 0}, {"TaxType", 2}, {"TaxRate", 12.5}});
    InsertRow(m, "PrtyWRate", {{"PrtyWRateId", 601}, {"NewId", 1}, {"PrdId", 1}, {"RateType", "2"}, {"RateDate", day(6)},
                               {"ActId", 31}, {"TaxType", 9}, {"TaxRate", 9}});
    grid.setText(1, 7, "x");
    grid.setText(1, 8, "y");
    ShowRateTax(&grid, {}, 1, day(2), m, 7, 8);
    EXPECT_EQ(grid.text(1, 7), "x") << "no general row with a tax rate yet";
    // On day 10 the general row 600 of day 5 gives type 2 and rate 12.5; party 31's row of day 6
    // is newer but is not read.
    ShowRateTax(&grid, {}, 1, day(10), m, 7, 8);
    EXPECT_EQ(grid.text(1, 7), "2");
    EXPECT_EQ(grid.text(1, 8), "12.5");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LibraryUpkeepTest, ClearingPrices)
{
    auto& m = *gcnMaster;
    InsertRow(m, "PrtyWRate", {{"PrtyWRateId", 700}, {"NewId", 2}, {"PrdId", 1}, {"RateType", "1"}, {"RateDate", y},
                               {"ActId", 0}, {"PurRate", 5}, {"SalRate", 5}});
    const long long rows = count();

    // The trigger refuses every delete, so clearing fails part way; the throw and the unchanged
    // sale prices show that its changes are undone together.
    m.execute("CREATE TRIGGER keep BEFORE DELETE ON PrtyWRate BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_THROW(ClearRates(m, 1, 2, nullptr), db::DbError);
    EXPECT_EQ(count("SalRate = 0"), 0) << "a failed clearing changes no price";
    EXPECT_FALSE(m.inTransaction());
    m.execute("DROP TRIGGER keep");

    QProgressBar bar;
    // With 2 the sale prices of company 1 are set to 0, a row left with no price is deleted, and
    // product 1 keeps its purchase price 76; the bar ends at its maximum.
    ClearRates(m, 1, 2, &bar);
    EXPECT_EQ(bar.maximum(), 6);
    EXPECT_EQ(bar.value(), 6);
    EXPECT_EQ(count(), rows - 1) << "party 31's row had only a sale price";
    EXPECT_EQ(count("NewId = 1 AND SalRate <> 0"), 0);
    EXPECT_EQ(count("NewId = 1 AND PurRate = 76"), 1);

    // 9 changes nothing; 1 then removes every row of company 1, whatever prices remain.
    ClearRates(m, 1, 9, nullptr);
    EXPECT_EQ(count(), rows - 1);
    ClearRates(m, 1, 1, nullptr);
    EXPECT_EQ(count(), 1) << "only the other company's row is left";
    EXPECT_EQ(count("PrtyWRateId = 700 AND PurRate = 5 AND SalRate = 5"), 1);
}

TEST_F(LibraryUpkeepTest, RenumberingOpenItemsIsOneUnit)
{
    auto& cn = *gcnYear;
    auto item = [&](const char* table, int id, int newId, int docId, const char* pref, int no) {
        InsertRow(cn, table, {{std::string(table) == "AgA1" ? "AgA1Id" : "AgA2Id", id}, {"NewId", newId}, {"OldId", 1},
                              {"DocId", docId}, {"DocPref", pref}, {"DocNo", no}});
    };
    // Only AgA1 row 1 matches prefix "A", number 5, document 165 and company 1: row 2 has number
    // 6, row 3 company 2 and row 4 document 161, while both AgA2 rows match.
    item("AgA1", 1, 1, 165, "A", 5);
    item("AgA1", 2, 1, 165, "A", 6);
    item("AgA1", 3, 2, 165, "A", 5);
    item("AgA1", 4, 1, 161, "A", 5);
    item("AgA2", 1, 1, 165, "A", 5);
    item("AgA2", 2, 1, 165, "A", 5);
    auto renamed = [&](const char* table) {
        return cn.query(std::string("SELECT count(*) FROM ") + table + " WHERE DocPref = 'B' AND DocNo = 9").at(0, 0).toInt();
    };

    {
        db::Transaction caller(cn);
        // Ended without a commit, the caller's unit of work takes the renumbering back with it.
        RenumberOpenItems(cn, "A", 5, "B", 9, 165, 1, 1);
        EXPECT_EQ(renamed("AgA1"), 1);
    }
    EXPECT_EQ(renamed("AgA1"), 0) << "undone with the caller's unit of work";

    RenumberOpenItems(cn, "A", 5, "B", 9, 165, 1, 1);
    EXPECT_EQ(renamed("AgA1"), 1);
    EXPECT_EQ(renamed("AgA2"), 2);

    cn.execute("ALTER TABLE AgA2 RENAME TO AgA2Old");
    EXPECT_THROW(RenumberOpenItems(cn, "A", 6, "C", 1, 165, 1, 1), db::DbError);
    EXPECT_EQ(cn.query("SELECT DocPref, DocNo FROM AgA1 WHERE AgA1Id = 2").at(0, 1).toInt(), 6)
        << "the open item keeps its number when its adjustments cannot follow";
    EXPECT_FALSE(cn.inTransaction());
}

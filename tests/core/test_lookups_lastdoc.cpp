/*
 * Checks GetLastDocValue, which reads one field of a product's line on a document of a given kind
 * in the open year file. The mode picks the document (latest, earliest or on a given date) and a
 * numeric code picks the field. The fixture builds challans of kind 164 with addDoc and addLine,
 * together with documents under other new and old ids that must be ignored and an opening stock
 * row. value() supplies the year connection, the global ids and defaults, so each test varies only
 * mode, code, date, kind and product. A null value or a failed read is expected to show a message
 * and give 0, but inside a transaction the failure is thrown.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "lookups/LastDocValue.h"

using db::InsertRow;

namespace {

class LastDocValueTest : public ProgramFolderTest {
protected:
    // apr1 is the year's start date gFrDt and may5 is 34 days later; the tests work by offsets
    // from these.
    QDate apr1, may5;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        apr1 = gFrDt;
        may5 = gFrDt.addDays(34);
        auto& y = *gcnYear;
        // Two challans of product 1 in the year, a later one of another year and of another company
        // that must not count, and a product-2 line on the earlier challan.
        addDoc(1, 164, apr1, 1, 1);
        // PrdExt5 starts with a digit because field code 11 reads its first character as a number:
        // 3 here and 7 on the later challan.
        addLine(1, 1, 11, {{"Qty", 5.0}, {"Rate", 100.0}, {"PrdExt5", "3xyz"}});
        addLine(1, 2, 12, {{"Qty", 9.0}, {"Rate", 300.0}});
        addDoc(2, 164, may5, 1, 1);
        // Each field a code reads holds a distinct value, so a code mapped to the wrong column
        // shows up. For example, code 3 gives UnitId 3, code 9 gives Qty3 7 and code 19 gives
        // ExPUnit 12.25.
        addLine(2, 1, 21,
                {{"Qty", 6.0}, {"Rate", 110.0}, {"UnitId", 3}, {"Disc1Rate", 1.5}, {"Disc1Val", 2.5}, {"Disc2Rate", 3.5},
                 {"Disc2Val", 4.5}, {"MRPRate", 130.0}, {"Qty3", 7.0}, {"ExumRate", 8.5}, {"PrdExt5", "7abc"},
                 {"ExRate", 16.0}, {"ExPUnit", 12.25}});
        // Dated after challan 2 but under another new id; if it counted, the latest rate would be
        // 999 instead of 110.
        addDoc(3, 164, may5.addDays(10), 1, 2);
        addLine(3, 1, 31, {{"Qty", 99.0}, {"Rate", 999.0}});
        // Likewise under another old id; counting it would give 998.
        addDoc(4, 164, may5.addDays(10), 2, 1);
        addLine(4, 1, 41, {{"Qty", 98.0}, {"Rate", 998.0}});
        // Opening stock rows of document id 99.
        InsertRow(y, "OpStk", {{"OpStkId", 1}, {"NewId", 1}, {"OldId", 1}, {"PrdId", 1}, {"DocId", 99},
                               {"Qty", 10.0}, {"TaxType", 2}, {"TaxRate", 12.5}});
    }

    void addDoc(int spId, int docId, const QDate& date, int oldId, int newId)
    {
        InsertRow(*gcnYear, "SP", {{"SPId", spId}, {"NewId", newId}, {"OldId", oldId}, {"DocId", docId},
                                   {"DocPref", ""}, {"DocNo", spId}, {"DocDate", date}, {"SttsId", "1"}});
    }

    void addLine(int spId, int prdId, int lineId, db::Fields fields)
    {
        // Placing the keys first puts every line's identity ahead of the test's own fields; the
        // caller's list is taken by value, so it is not changed.
        fields.insert(fields.begin(), {{"SPDetId", lineId}, {"SPId", spId}, {"PrdId", prdId}});
        InsertRow(*gcnYear, "SPDet", fields);
    }

    double value(int mode, int code, const QDate& date = {}, int docId = 164, int prdId = 1)
    {
        // The defaults are an empty date, challan kind 164 and product 1.
        return GetLastDocValue(*gcnYear, prdId, docId, gNewId, gOldId, mode, code, date);
    }
};

} // namespace

TEST_F(LastDocValueTest, FieldCodesOfTheLatestDocumentLine)
{
    struct Case { int code; double expected; };
    // Every expected value traces to challan 2's line, the latest of kind 164 for product 1 under
    // these ids. Codes 12 to 17 are left out.
    const Case cases[] = {{1, 6}, {2, 110}, {3, 3}, {4, 1.5}, {5, 2.5}, {6, 3.5}, {7, 4.5}, {8, 130}, {9, 7},
                          {10, 8.5}, {11, 7}, {18, 16}, {19, 12.25}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(LastDocLatest, c.code), c.expected) << "field code " << c.code;
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LastDocValueTest, ModesChooseTheDocument)
{
    struct Case { int mode; int code; int dayOffset; double expected; const char* why; };
    // Earliest picks challan 1 (rate 100, quantity 5). On-date picks whichever challan falls on
    // apr1 plus the offset, and a day with none gives 0. Codes 11, 18 and 19 are answered only in
    // some modes, and a code or mode with no meaning gives 0.
    const Case cases[] = {
        {LastDocEarliest, 2, 0, 100, "earliest document of the kind in the year"},
        {LastDocEarliest, 1, 0, 5, "earliest, quantity"},
        {LastDocOnDate, 2, 0, 100, "the document of 1 April"},
        {LastDocOnDate, 2, 34, 110, "the document of 5 May"},
        {LastDocOnDate, 11, 0, 3, "first character of PrdExt5"},
        {LastDocOnDate, 2, 1, 0, "no document on that day"},
        {LastDocEarliest, 11, 0, 0, "field 11 is not answered in mode 2"},
        {LastDocEarliest, 18, 0, 0, "field 18 only in mode 1"},
        {LastDocOnDate, 19, 34, 0, "field 19 only in mode 1"},
        {LastDocLatest, 12, 0, 0, "field code 12 has no meaning"},
        {LastDocEarliest, 12, 0, 0, "field code 12 has no meaning"},
        {4, 2, 0, 0, "no such mode"},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(value(c.mode, c.code, apr1.addDays(c.dayOffset)), c.expected) << c.why;
    // Neither a product nor a kind without documents shows a message; the check after these lines
    // covers all the cases above.
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 2, {}, 164, 5), 0) << "a product that no document holds";
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 2, {}, 165), 0) << "another kind";
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LastDocValueTest, OpeningStockAnswersTaxTypeAndRate)
{
    // For the opening stock kind the codes read the OpStk row: 11 gives TaxType 2 and 18 gives
    // TaxRate 12.5.
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 11, {}, kOpeningStockDocId), 2);
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 18, {}, kOpeningStockDocId), 12.5);
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 18, {}, kOpeningStockDocId, 2), 0) << "no opening stock row";
}

TEST_F(LastDocValueTest, LatestSalesOrderRateWhateverTheInvoiceDate)
{
    auto& y = *gcnYear;
    // Two kind-1 orders for product 1 on different dates and parties, then a later kind-2 order
    // whose rate 50 must not be picked.
    InsertRow(y, "SPOrd", {{"SPOrdId", 1}, {"NewId", 1}, {"OldId", 1}, {"DocId", 1}, {"DocDate", apr1}, {"ActId", 31}});
    InsertRow(y, "SPOrdDet", {{"SPOrdDetId", 1}, {"SPOrdId", 1}, {"PrdId", 1}, {"Rate", 91.0}});
    InsertRow(y, "SPOrd", {{"SPOrdId", 2}, {"NewId", 1}, {"OldId", 1}, {"DocId", 1}, {"DocDate", may5}, {"ActId", 32}});
    InsertRow(y, "SPOrdDet", {{"SPOrdDetId", 2}, {"SPOrdId", 2}, {"PrdId", 1}, {"Rate", 94.0}});
    InsertRow(y, "SPOrd", {{"SPOrdId", 3}, {"NewId", 1}, {"OldId", 1}, {"DocId", 2}, {"DocDate", may5.addDays(1)}});
    InsertRow(y, "SPOrdDet", {{"SPOrdDetId", 3}, {"SPOrdId", 3}, {"PrdId", 1}, {"Rate", 50.0}});

    const QDate invoiceDate = apr1.addDays(19);
    // 94 comes from the 5 May order, the latest of kind 1 even though it is after the invoice
    // date; the 91 order is older and the 50 one is of kind 2.
    EXPECT_DOUBLE_EQ(GetLastDocValue(y, 1, 1, gNewId, gOldId, LastDocLatest, 20, invoiceDate), 94)
        << "the order of 5 May counts even for an invoice of 20 April, and a purchase order does not";
    EXPECT_DOUBLE_EQ(GetLastDocValue(y, 4, 1, gNewId, gOldId, LastDocLatest, 20, invoiceDate), 0)
        << "no sales order holds the product";
    EXPECT_DOUBLE_EQ(GetLastDocValue(y, 1, 1, gNewId, gOldId, LastDocEarliest, 20, invoiceDate), 0)
        << "field 20 only in mode 1";
}

TEST_F(LastDocValueTest, NullAndFailedReadsAreReportedAndGiveZero)
{
    // The newest challan now has a line with a null Rate, so latest mode lands on it.
    addDoc(5, 164, may5.addDays(20), 1, 1);
    addLine(5, 1, 51, {{"Qty", 1.0}});  // Rate left Null
    EXPECT_DOUBLE_EQ(value(LastDocLatest, 2), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Information message");
    EXPECT_TRUE(prompts.last().text.startsWith("(Fun 01/18) ")) << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);

    // A file without the document tables: the statement fails.
    prompts.clear();
    // The master file lacks the year tables, so the statement fails; the message text is expected
    // to include the file name M1.sdb.
    EXPECT_DOUBLE_EQ(GetLastDocValue(*gcnMaster, 1, 164, gNewId, gOldId, LastDocLatest, 2, {}), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Fun 01/18) "));
    EXPECT_TRUE(prompts.last().text.contains("M1.sdb")) << "the source names the file";

    // Inside a save the failure aborts it rather than giving 0.
    prompts.clear();
    // With a transaction open on the connection, the same failure must be thrown as db::DbError,
    // and no message is shown.
    db::Transaction t(*gcnMaster);
    EXPECT_THROW(GetLastDocValue(*gcnMaster, 1, 164, gNewId, gOldId, LastDocLatest, 2, {}), db::DbError);
    EXPECT_TRUE(prompts.empty());
}

// Bill-wise adjustment on a real year file: the listing and allocation of the new-bill mode, the
// dialog's figures and checks, the edited bill, SaveNegative and the remove mode; the 165 invoice's
// save applying a choice collected before it began; the delete; the invoice guards; and the
// party's balance over a sequence of saves, edits and deletes.

#include "PostingsFixture.h"

#include "LinkPosting.h"

namespace {

using Rows = std::vector<std::pair<double, double>>;   // available (col 4), adjusted (col 6)

// The production argument that saveWith and InvoicePostingSteps receive in these tests; only the
// delete test passes "3" instead.
const QString kNoProduction = QStringLiteral("0");

// Fixture on the PostingsTest year file. Its helpers write open items (AgA1) and their adjustments
// (AgA2) directly, as other modules would leave them, and build the BillIdentity that the dialog
// functions take.
class BillWiseTest : public PostingsTest {
protected:
    // An open item of the party as another module leaves it.
    long addItem(int docId, long docNo, const QDate& date, double amount, const char* effect = "2", long party = 31,
                 int newId = 1)
    {
        // The next free id is max + 1; coalesce makes the first row of an empty table 1.
        const long id = count("SELECT coalesce(max(AgA1Id), 0) + 1 FROM AgA1");
        // A docId of -1 stands for an opening balance, which gets an empty prefix. GrpId 4 and the
        // eight-space AgA1Ext match what the first test expects on the bill's own item.
        db::InsertRow(*gcnYear, "AgA1", {{"AgA1Id", id}, {"DocAmt", amount}, {"NewId", newId}, {"OldId", 1},
                                         {"LocId", 0}, {"DocId", docId}, {"DocPref", docId == -1 ? "" : "RC"},
                                         {"DocNo", docNo}, {"DocDate", date}, {"DueDate", date}, {"File1Id", 0},
                                         {"GrpId", 4}, {"ActId", party}, {"ActEffect", effect}, {"DocRmk", ""},
                                         {"AgA1Ext", "        "}});
        // Returned so that callers can attach adjustments from other documents to this item.
        return id;
    }
    // Another document's adjustment of an item.
    void addAdjustment(long item, double amount, long docNo = 900)
    {
        // Written as kind 165 with prefix "X" and number 900 by default, so it is never one of the
        // bill's own adjustments. ListOpenItems must subtract it from the item's pending amount.
        db::InsertRow(*gcnYear, "AgA2", {{"AgA2Id", count("SELECT coalesce(max(AgA2Id), 0) + 1 FROM AgA2")},
                                         {"AgA1Id", item}, {"NewId", 1}, {"OldId", 1}, {"LocId", 0}, {"DocId", 165},
                                         {"DocPref", "X"}, {"DocNo", docNo}, {"ActId", 31}, {"ActEffect", "1"},
                                         {"AdjAmt", amount}});
    }

    // A debit bill of party 31 (an invoice as the dialog sees it) with its voucher.
    BillIdentity bill(long docNo, double amount, const QDate& date = {})
    {
        // Own effect "1" and offered effect "2": the listing offers only the party's items of
        // effect "2", as the "other effect" case below checks.
        BillIdentity b;
        b.newId = 1;
        b.oldId = 1;
        b.actId = 31;
        b.ownEffect = QStringLiteral("1");
        b.docId = 165;
        b.docPref = QStringLiteral("SI");
        b.docNo = docNo;
        // The default date is day(20), so items dated on days 1 to 5 are older than the bill and
        // are settled oldest first.
        b.docDate = date.isValid() ? date : day(20);
        // The bill falls due 30 days after its date; the saved item's DueDate is compared with
        // this.
        b.dueDate = b.docDate.addDays(30);
        b.offeredEffect = QStringLiteral("2");
        b.amount = amount;
        return b;
    }
    // Writes the bill's voucher in File1. Any earlier voucher of the same number is deleted first,
    // so re-booking after the amount changes leaves exactly one. File1 stores DocId as text, hence
    // '165'.
    void bookVoucher(const BillIdentity& b)
    {
        gcnYear->execute("DELETE FROM File1 WHERE DocId = '165' AND DocNo = ?", {b.docNo});
        db::InsertRow(*gcnYear, "File1", {{"File1Id", count("SELECT coalesce(max(File1Id), 0) + 1 FROM File1")},
                                          {"NewId", 1}, {"OldId", 1}, {"DocId", "165"}, {"DocNo", b.docNo},
                                          {"ActId", b.actId}, {"ActEffect", "1"}, {"DocAmt", b.amount}});
    }

    // Reduces the dialog rows to (available, adjusted) pairs in listing order, so whole listings
    // compare with one EXPECT_EQ.
    static Rows rowsOf(const BillAdjustment& m)
    {
        Rows rows;
        for (const auto& r : m.rows)
            rows.emplace_back(r.amount, r.adjusted);
        return rows;
    }

    // The invoice with its quantities changed, its footer worked out again.
    Invoice withQty(Invoice inv, double qty)
    {
        // Each line's quantity is set under the invoice's own rules and must be accepted.
        // ComputeTotals then refreshes footer.net, the figure the tests compare the saved item
        // against.
        const LineRules rules = LineRules::of(inv, {});
        for (auto& l : inv.lines)
            EXPECT_TRUE(SetLineQty(l, qty, rules));
        ComputeTotals(inv, {});
        return inv;
    }
};

// Each case builds a fresh set of items, lists them for a new bill, checks the oldest-first
// allocation and the leftover, then saves and checks the written adjustments and the bill's own
// item.
TEST_F(BillWiseTest, ANewBillSettlesThePartysOldestItemsFirst)
{
    struct Item {
        int dayOffset;
        double amount;
        // The part of the item another document has already adjusted, written as a separate AgA2
        // row.
        double settledByOthers;
        int docId = 67;
        const char* effect = "2";
        long party = 31;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        double amount;
        Rows rows;
        double available;
    };
    // Worked example, "more than every item": items of 300 (day 5) and 200 (day 2) are listed
    // oldest first as 200 then 300, both taken whole, leaving 1000 - 500 = 500. "What others
    // settled": pending is 180, 0 and 80; the item with 0 is not listed, leaving 500 - 260 = 240.
    // "Cents": 999.99 - 0.35 = 999.64 on the second item.
    const Case cases[] = {
        {"no items: everything stays available", {}, 1000, {}, 1000},
        {"more than every item: each settled whole", {{5, 300, 0}, {2, 200, 0}}, 1000, {{200, 200}, {300, 300}}, 500},
        {"less than the oldest: it is settled in part, the rest nothing",
         {{1, 300, 0}, {2, 200, 0}}, 100, {{300, 100}, {200, 0}}, 0},
        {"one date: in the order entered", {{1, 50, 0}, {1, 70, 0}}, 60, {{50, 50}, {70, 10}}, 0},
        {"what others settled is not offered again",
         {{1, 300, 120}, {2, 100, 100}, {3, 80, 0}}, 500, {{180, 180}, {80, 80}}, 240},
        {"only the party's items of the other effect",
         {{1, 100, 0, 67, "1"}, {2, 100, 0, 67, "2", 32}, {3, 40, 0}}, 100, {{40, 40}}, 60},
        {"cents are kept to the paisa", {{1, 0.35, 0}, {2, 1000.10, 0}}, 999.99, {{0.35, 0.35}, {1000.10, 999.64}}, 0},
    };
    // Each case gets its own bill number.
    int no = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, including the previous case's own item and adjustments, so each
        // case sees only its own items.
        gcnYear->execute("DELETE FROM AgA1");
        gcnYear->execute("DELETE FROM AgA2");
        // Items are numbered 1, 2, … in entry order, so equal dates keep that order in the "one
        // date" case.
        long docNo = 0;
        for (const auto& i : c.items) {
            const long item = addItem(i.docId, ++docNo, day(i.dayOffset), i.amount, i.effect, i.party);
            // Only a positive figure writes a row; zero means nobody else settled the item.
            if (i.settledByOthers > 0)
                addAdjustment(item, i.settledByOthers);
        }
        const BillIdentity b = bill(++no, c.amount);
        const BillAdjustment m = ListOpenItems(*gcnYear, *gcnMaster, b);
        EXPECT_EQ(rowsOf(m), c.rows);
        EXPECT_DOUBLE_EQ(m.available, c.available);
        EXPECT_EQ(m.accountName, "Shree Ganesh Traders");
        // A newly listed bill has no adjustments by other documents.
        EXPECT_FALSE(m.adjustedByOthers.has_value());

        // Saved: one adjustment per row above 0, and the bill's own item only while something is
        // available.
        const long adjustmentsBefore = count("SELECT count(*) FROM AgA2");
        SaveBillAdjustments(*gcnYear, *gcnMaster, m);
        long written = 0;
        for (const auto& row : m.rows) {
            // Rows left at 0, such as the second row of the "less than the oldest" case, must
            // write no adjustment.
            if (row.adjusted <= 0)
                continue;
            ++written;
            EXPECT_DOUBLE_EQ(value("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = ? AND DocNo = ? AND DocId = 165",
                                   {row.agA1Id, b.docNo})
                                 .toDouble(),
                             row.adjusted);
        }
        EXPECT_EQ(count("SELECT count(*) FROM AgA2") - adjustmentsBefore, written);
        const auto own = gcnYear->query("SELECT DocAmt, ActEffect, DocPref, DueDate, AgA1Ext, GrpId FROM AgA1 "
                                        "WHERE DocId = 165 AND DocNo = ?",
                                        {b.docNo});
        // The own item exists only when something is left over. For example, the "less than the
        // oldest" case puts all 100 on the first item, leaves 0 available and so writes no AgA1
        // row for the bill.
        ASSERT_EQ(own.size(), c.available > 0 ? 1u : 0u);
        if (!own.empty()) {
            // The leftover is kept with the bill's own effect "1", its prefix, its due date, a
            // blank extension and group 4.
            EXPECT_DOUBLE_EQ(own.at(0, 0).toDouble(), c.available);
            EXPECT_EQ(own.at(0, 1).toQString(), "1");
            EXPECT_EQ(own.at(0, 2).toQString(), "SI");
            EXPECT_EQ(own.at(0, 3).toDate(), b.dueDate);
            EXPECT_EQ(own.at(0, 4).toQString(), "        ");
            EXPECT_EQ(own.at(0, 5).toInt(), 4);
        }
    }
    // An opening balance shows no number and no kind.
    gcnYear->execute("DELETE FROM AgA1");
    // An opening balance, with kind -1, number 0 and the year's start date. Its listed row has
    // empty number and kind, and its effect "2" shows as "Cr".
    addItem(-1, 0, gFrDt, 75);
    const auto m = ListOpenItems(*gcnYear, *gcnMaster, bill(99, 10));
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0].docNo, "");
    EXPECT_EQ(m.rows[0].type, "");
    EXPECT_EQ(m.rows[0].drCr, "Cr");
}

TEST_F(BillWiseTest, TheDialogsFiguresAndChecks)
{
    addItem(67, 1, day(1), 100);
    addItem(67, 2, day(2), 300);
    addItem(67, 3, day(3), 500);
    // 600 spread oldest first: 100 and 300 whole, then 200 of the 500.
    BillAdjustment m = ListOpenItems(*gcnYear, *gcnMaster, bill(1, 600));
    ASSERT_EQ(rowsOf(m), (Rows{{100, 100}, {300, 300}, {500, 200}}));

    // The checks of a typed amount, in their order.
    struct Check {
        int row;
        double amount;
        const char* refusal;   // nullptr: taken
    };
    // The order matters because each taken amount changes the totals for the next check. Row 0 at
    // 100.01 exceeds its own 100. Row 2 at 500 would total 900 against 600. Setting row 1 to 0
    // brings the total down to 300, so row 2 at 500 then totals exactly 600 and is taken.
    const Check checks[] = {
        {0, 100.01, "Adjusted amount can not be more than Doc Amount."},
        {2, 500, "Total Adjusted amount can not be more than Total Amount."},
        {2, 200, nullptr},
        {1, 0, nullptr},
        {2, 500, nullptr},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.amount));
        const auto refusal = CheckAdjustedAmount(m, c.row, c.amount);
        if (!c.refusal) {
            // The refusal text is streamed only if the expectation fails, which is when a refusal
            // is present.
            EXPECT_FALSE(refusal.has_value()) << refusal->text.toStdString();
            SetAdjustedAmount(m, c.row, c.amount);
            continue;
        }
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->text, c.refusal);
        EXPECT_EQ(refusal->title, "Validation Message");
    }
    EXPECT_EQ(rowsOf(m), (Rows{{100, 100}, {300, 0}, {500, 500}}));
    EXPECT_DOUBLE_EQ(m.adjusted, 600);
    EXPECT_DOUBLE_EQ(m.available, 0);
    // More than the whole bill, on a row that would take it.
    BillAdjustment small = ListOpenItems(*gcnYear, *gcnMaster, bill(2, 50));
    // Row 2 holds 500, so 60 fits the row but not the bill of 50. This message differs from row
    // 0's by naming the total amount.
    EXPECT_EQ(CheckAdjustedAmount(small, 2, 60)->text, "Adjusted amount can not be more than Total Amount.");

    // On account: nothing settled, the whole amount available; unticking keeps it so; Auto Adjust
    // allocates afresh.
    AcceptOnAccount(m, true);
    EXPECT_EQ(rowsOf(m), (Rows{{100, 0}, {300, 0}, {500, 0}}));
    EXPECT_DOUBLE_EQ(m.available, 600);
    AcceptOnAccount(m, false);
    EXPECT_DOUBLE_EQ(m.available, 600);
    AutoAdjust(m);
    EXPECT_EQ(rowsOf(m), (Rows{{100, 100}, {300, 300}, {500, 200}}));
    EXPECT_FALSE(ValidateAdjustments(m).has_value());

    // The check before saving.
    BillAdjustment over = m;
    // A direct edit of a row bypasses SetAdjustedAmount, so the totals are recomputed before
    // validating.
    over.rows[1].adjusted = 350;
    ComputeAdjustTotals(over);
    // Row 1 at 350 gives a total of 100 + 350 + 200 = 650 over 600. The total check is reported
    // first, even though row 1 also exceeds its own 300.
    auto refusal = ValidateAdjustments(over);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->notice.text, "Amount is not adjusted properly");
    // At 150 the total is back to 600, so the row check now reports row 1 as over its 300.
    over.rows[2].adjusted = 150;
    ComputeAdjustTotals(over);
    refusal = ValidateAdjustments(over);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->notice.text, "Amount is greater than Doc Amount.");
    EXPECT_EQ(refusal->row, 1);
}

TEST_F(BillWiseTest, AnEditedBillKeepsItsAdjustmentsAndItsItemTheRest)
{
    // Receipts x (400) and y (300). Bill 7 of 1000 settles both and keeps 300 as its own item, of
    // which receipt 3 then settles 200, leaving 100 pending.
    addReceipt(1, day(1), 400);
    addReceipt(2, day(2), 300);
    const long x = itemOf(67, 1), y = itemOf(67, 2);
    BillIdentity b = bill(7, 1000);
    bookVoucher(b);
    SaveBillAdjustments(*gcnYear, *gcnMaster, ListOpenItems(*gcnYear, *gcnMaster, b));
    addReceipt(3, day(30), 200, 31, false);   // settles 200 of the bill's 300 left open
    expectPartyBalanced(31);
    const long own = itemOf(165, 7);
    EXPECT_DOUBLE_EQ(pending(own), 100);

    // Listed again for an amount of 900: its own adjustments, what others settled against it.
    b.amount = 900;
    bookVoucher(b);
    BillAdjustment m = ListBillAdjustments(*gcnYear, *gcnMaster, b);
    EXPECT_EQ(rowsOf(m), (Rows{{400, 400}, {300, 300}}));
    ASSERT_TRUE(m.adjustedByOthers.has_value());
    EXPECT_DOUBLE_EQ(*m.adjustedByOthers, 200);
    EXPECT_DOUBLE_EQ(m.preAmt, 1000);
    EXPECT_DOUBLE_EQ(m.available, 0);
    EXPECT_FALSE(m.newBill);

    // Giving up y: its adjustment goes, y is pending again, the bill keeps 300 open besides the 200.
    SetAdjustedAmount(m, 1, 0);
    ASSERT_FALSE(ValidateAdjustments(m).has_value());
    SaveBillAdjustments(*gcnYear, *gcnMaster, m);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2 WHERE AgA1Id = ?", {y}), 0);
    EXPECT_DOUBLE_EQ(pending(y), 300);
    EXPECT_DOUBLE_EQ(pending(x), 0);
    EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {own}).toDouble(), 500);
    expectPartyBalanced(31);

    // A bill nobody settled whose whole amount it uses itself keeps no item.
    BillIdentity other = bill(8, 300, day(40));
    bookVoucher(other);
    BillAdjustment first = ListOpenItems(*gcnYear, *gcnMaster, other);
    AcceptOnAccount(first, true);
    SaveBillAdjustments(*gcnYear, *gcnMaster, first);
    EXPECT_GT(itemOf(165, 8), 0);
    BillAdjustment edited = ListBillAdjustments(*gcnYear, *gcnMaster, other);
    // The single row is y, pending 300 again since the previous step, still unadjusted by bill 8.
    EXPECT_EQ(rowsOf(edited), (Rows{{300, 0}}));
    // Using all 300 on y leaves bill 8 nothing of its own, so editing removes its item.
    SetAdjustedAmount(edited, 0, 300);
    SaveBillAdjustments(*gcnYear, *gcnMaster, edited);
    EXPECT_EQ(itemOf(165, 8), 0);
    expectPartyBalanced(31);
}

TEST_F(BillWiseTest, SaveNegativeAndTheRemoveModeGiveAmountsBack)
{
    // Bill 7 of 1000 settles this 100 and keeps 900 as its own item. Receipts 2, 3 and 4 then
    // settle 300, 500 and 100 of it, so its pending amount reaches 0.
    addReceipt(1, day(1), 100);                         // settled by the bill itself
    BillIdentity b = bill(7, 1000, day(5));
    bookVoucher(b);
    SaveBillAdjustments(*gcnYear, *gcnMaster, ListOpenItems(*gcnYear, *gcnMaster, b));
    addReceipt(2, day(10), 300, 31, false);
    addReceipt(3, day(11), 500, 31, false);
    addReceipt(4, day(12), 150, 31, false);            // 100 against the bill, 50 its own
    expectPartyBalanced(31);
    ASSERT_DOUBLE_EQ(pending(itemOf(165, 7)), 0);

    // The bill falls to 500: the first receipt's 300 stays, the second is cut to 200 and the third
    // to nothing; what is cut goes back to them, and what the bill settled is pending again.
    b.amount = 500;
    bookVoucher(b);
    const BillAdjustment m = ListBillAdjustments(*gcnYear, *gcnMaster, b);
    EXPECT_DOUBLE_EQ(*m.adjustedByOthers, 900);
    // SaveNegative keeps others' adjustments in AgA2Id order until they reach 500: 300 whole, then
    // 200 of the 500, and receipt 4's 100 dropped. The bill's own adjustment of receipt 1 goes
    // too, so receipts 1, 3 and 4 are pending 100, 300 and 150.
    SaveNegative(*gcnYear, b);
    const long own = itemOf(165, 7);
    EXPECT_EQ(gcnYear->query("SELECT group_concat(AdjAmt) FROM (SELECT AdjAmt FROM AgA2 WHERE AgA1Id = ? "
                             "ORDER BY AgA2Id)",
                             {own})
                  .at(0, 0)
                  .toText(),
              "300.0,200.0");
    EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {own}).toDouble(), 500);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 100);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 3)), 300);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 4)), 150);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2 WHERE DocId = 165"), 0);
    expectPartyBalanced(31);

    // Removed: the bill's item and every adjustment against it go; the receipts get their
    // amounts back in full.
    RemoveBillAdjustments(*gcnYear, b);
    gcnYear->execute("DELETE FROM File1 WHERE DocId = '165'");
    EXPECT_EQ(itemOf(165, 7), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2"), 0);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 2)), 300);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 3)), 500);
    expectPartyBalanced(31);
}

TEST_F(BillWiseTest, TheSaveWritesTheCollectedChoiceUnderTheFinalNumberAndVoucher)
{
    // The choice below is collected while the invoice still expects number 1.
    addReceipt(1, day(1), 400);
    addReceipt(2, day(2), 300);
    // Number 1 is taken meanwhile by another invoice.
    Invoice taken = makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("1"));
    taken.partyId = 35;
    // Party 35, saved with the flagged empty choice that the on-account saves in this file use.
    saveWith(taken, kNoProduction, BillWiseChoice{true, {}});

    // The user settles 100 of the first receipt and all of the second, before the save begins.
    const Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("1"));
    // The dialog is fed the bill as it looks before saving, under number 1.
    BillAdjustment m = ListOpenItems(*gcnYear, *gcnMaster,
                                     BillOfInvoice(inv, inv.docPref, 1, 0, gNewId, gOldId, gLocId));
    ASSERT_EQ(m.rows.size(), 2u);
    SetAdjustedAmount(m, 0, 100);
    SetAdjustedAmount(m, 1, 300);
    const auto r = saveWith(inv, kNoProduction, ChoiceOf(m));
    // Number 1 is taken, so the save must take 2. Both adjustments must carry 2, the new voucher's
    // File1Id and the final net, not the figures from dialog time.
    ASSERT_EQ(r.saved.docNo, 2);
    const auto adj = gcnYear->query("SELECT DocNo, File1Id, AdjAmt, DocAmt FROM AgA2 WHERE ActId = 31 ORDER BY AgA2Id");
    ASSERT_EQ(adj.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(adj.at(i, 0).toInt(), 2);
        EXPECT_EQ(adj.at(i, 1).toInt(), r.saved.file1Id);
        EXPECT_DOUBLE_EQ(adj.at(i, 3).toDouble(), inv.footer.net);
    }
    EXPECT_DOUBLE_EQ(adj.at(0, 2).toDouble(), 100);
    EXPECT_DOUBLE_EQ(adj.at(1, 2).toDouble(), 300);
    const auto own = gcnYear->query("SELECT DocAmt, File1Id, DocNo FROM AgA1 WHERE DocId = 165 AND ActId = 31");
    ASSERT_EQ(own.size(), 1u);
    // 100 + 300 adjusted, so the own item keeps net - 400.
    EXPECT_DOUBLE_EQ(own.at(0, 0).toDouble(), inv.footer.net - 400);
    EXPECT_EQ(own.at(0, 1).toInt(), r.saved.file1Id);
    EXPECT_EQ(own.at(0, 2).toInt(), 2);
    // A party that keeps no bill-wise items (the cash account) gets none.
    Invoice cash = makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}}, QStringLiteral("3"));
    cash.partyId = 1;
    const long before = count("SELECT count(*) FROM AgA1") + count("SELECT count(*) FROM AgA2");
    // Saved with no choice argument; no AgA1 or AgA2 row may appear for party 1.
    saveWith(cash, kNoProduction);
    EXPECT_EQ(count("SELECT count(*) FROM AgA1") + count("SELECT count(*) FROM AgA2"), before);
    expectPartyBalanced(31);
    expectPartyBalanced(35);
}

TEST_F(BillWiseTest, AChoiceThatNoLongerFitsRefusesTheSaveWhole)
{
    addReceipt(1, day(1), 400);
    const Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("5"));
    // The only pending item is the 400 receipt, and the dialog settles it whole.
    const BillWiseChoice choice =
        ChoiceOf(ListOpenItems(*gcnYear, *gcnMaster, BillOfInvoice(inv, inv.docPref, 5, 0, gNewId, gOldId, gLocId)));
    ASSERT_EQ(choice.adjusted.size(), 1u);
    ASSERT_DOUBLE_EQ(choice.adjusted[0].second, 400);

    struct Case {
        const char* name;
        double settledMeanwhile;   // by another invoice, between the dialog and the save
    };
    // Each case leaves the receipt 250 or 0 pending at save time, both below the 400 chosen.
    for (const Case& c : {Case{"part of the receipt", 150}, Case{"all of it", 400}}) {
        SCOPED_TRACE(c.name);
        const long receipt = itemOf(67, 1);
        // Clears any adjustment from the previous case, so only this case's settlement stands.
        gcnYear->execute("DELETE FROM AgA2");
        addAdjustment(receipt, c.settledMeanwhile);
        const auto before = everyTableCount();
        prompts.clear();
        InvoiceStore store;
        // The store is driven directly, rather than through saveWith, so the refusal prompt can be
        // read.
        InvoicePostingSteps steps(kNoProduction, choice);
        store.setSteps(&steps);
        const auto r = store.SaveDocument(inv);
        EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, "Amount is greater than Doc Amount.");
        // A refused save changes no table at all, not just the bill-wise ones.
        EXPECT_EQ(everyTableCount(), before);
    }
    // Asked again, the user settles what is pending now.
    BillAdjustment again =
        ListOpenItems(*gcnYear, *gcnMaster, BillOfInvoice(inv, inv.docPref, 5, 0, gNewId, gOldId, gLocId));
    // The receipt is wholly settled after the second case, so nothing is offered and the empty
    // choice saves.
    EXPECT_TRUE(again.rows.empty());
    EXPECT_TRUE(saveWith(inv, kNoProduction, ChoiceOf(again)).ok());
}

TEST_F(BillWiseTest, DeleteLeavesNoRowOfTheInvoiceAnywhere)
{
    addBom(1, 4, gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    addInvoiceDefinitions();
    const long order = addOrderOffer(2, 7, {{4, 100, 2450}, {1, 100, 95}});
    addReceipt(1, day(1), 300);
    const double receiptPending = pending(itemOf(67, 1));
    // The delete must undo everything the save wrote for both kinds, including bill-wise rows, and
    // restore the receipt's pending amount.
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        SCOPED_TRACE(DocIdOf(kind));
        const auto before = everyTableCount();
        const Invoice inv = makeLinkedInvoice(kind, 2, {order, order}, {{4, 5, 2450}, {1, 2, 95}});
        const auto r = saveWith(inv, QStringLiteral("3"));
        const auto saved = everyTableCount();
        // Only kind 165 is checked to have written two System rows and one adjustment that settles
        // the receipt.
        if (kind == InvoiceKind::Sales165) {
            EXPECT_EQ(saved.at("System") - before.at("System"), 2);
            EXPECT_EQ(saved.at("AgA2") - before.at("AgA2"), 1);
            EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 0);
        }
        // A later receipt settles the invoice: the delete gives that back too.
        addReceipt(3, day(30), 100, 31, false);
        ASSERT_TRUE(InvoiceStore().DeleteDocument(r.saved.spId));
        // Receipt 3's own rows are removed here, so the table counts can be compared with the
        // state before the save.
        gcnYear->execute("DELETE FROM AgA2 WHERE DocId = 67 AND DocNo = 3");
        gcnYear->execute("DELETE FROM AgA1 WHERE DocId = 67 AND DocNo = 3");
        gcnYear->execute("DELETE FROM File1 WHERE DocId = '67' AND DocNo = 3");
        EXPECT_EQ(everyTableCount(), before);
        EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), receiptPending);
        expectPartyBalanced(31);
    }
}

// The steps share first and second through the lambdas' references and must run in order: later
// steps edit and delete what earlier ones saved. Both parties must balance after every step.
TEST_F(BillWiseTest, ThePartysItemsFollowItsVouchersThroughSavesEditsAndDeletes)
{
    addReceipt(1, day(1), 500);
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    long first = 0, second = 0;
    Invoice firstInvoice = makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("1"));
    const Step steps[] = {
        {"a new invoice settles the receipt", [&] { first = saveWith(firstInvoice, kNoProduction).saved.spId; }},
        {"a receipt settles the invoice", [&] { addReceipt(2, day(30), 300, 31, false); }},
        {"a second invoice on account",
         [&] {
             second = saveWith(makeInvoice(InvoiceKind::Sales165, {{2, 3, 160}}, QStringLiteral("2")), kNoProduction,
                               BillWiseChoice{true, {}})
                          .saved.spId;
         }},
        {"the first cut below what the receipt settled",
         [&] {
             const Invoice edit = withQty(shown(first), 2);
             ASSERT_LT(edit.footer.net, 300);
             saveWith(edit, kNoProduction);
             // Receipt 2's 300 no longer fits the smaller net, so part of it is pending again.
             EXPECT_GT(pending(itemOf(67, 2)), 0);   // the receipt got its excess back
             EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 500);
         }},
        {"the first raised again, settling part of the receipt",
         [&] {
             const Invoice edit = withQty(shown(first), 12);
             BillAdjustment m = ListBillAdjustments(*gcnYear, *gcnMaster,
                                                    BillOfInvoice(edit, edit.docPref, 1, 0, gNewId, gOldId, gLocId));
             // The row is found by item id rather than by position, and only receipt 1 is set to
             // 120, leaving 500 - 120 = 380 pending.
             for (int r = 0; r < static_cast<int>(m.rows.size()); ++r)
                 if (m.rows[r].agA1Id == itemOf(67, 1))
                     SetAdjustedAmount(m, r, 120);
             saveWith(edit, kNoProduction, ChoiceOf(m));
             EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 380);
         }},
        {"the second moved to another party",
         [&] {
             Invoice edit = shown(second);
             edit.partyId = edit.partyActId = 32;
             saveWith(edit, kNoProduction);
             EXPECT_EQ(itemOf(165, 2, 31), 0);
             EXPECT_GT(itemOf(165, 2, 32), 0);
         }},
        {"and back", [&] {
             Invoice edit = shown(second);
             edit.partyId = edit.partyActId = 31;
             saveWith(edit, kNoProduction);
             EXPECT_EQ(itemOf(165, 2, 32), 0);
         }},
        {"the first deleted", [&] { ASSERT_TRUE(InvoiceStore().DeleteDocument(first)); }},
        {"the second deleted", [&] { ASSERT_TRUE(InvoiceStore().DeleteDocument(second)); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        expectPartyBalanced(31);
        expectPartyBalanced(32);
    }
    // Only the receipts are left, wholly pending.
    EXPECT_EQ(count("SELECT count(*) FROM AgA2"), 0);
    // Receipts of 500 and 300, both of effect "2", pending in full.
    EXPECT_DOUBLE_EQ(openItemsBalance(31), -800);
}

TEST_F(BillWiseTest, AnotherPartysRowsUnderTheInvoicesNumberAreLeftAlone)
{
    const long invoice = saveWith(makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("4")),
                                  kNoProduction, BillWiseChoice{true, {}})
                             .saved.spId;
    ASSERT_GT(itemOf(165, 4, 31), 0);
    // A voucher of party 35 merged under the same kind, prefix and number, with an adjustment of its own.
    const long merged = count("SELECT max(AgA1Id) + 1 FROM AgA1");
    db::InsertRow(*gcnYear, "AgA1", {{"AgA1Id", merged}, {"DocAmt", 777}, {"NewId", 1}, {"OldId", 1}, {"LocId", 0},
                                     {"DocId", 165}, {"DocPref", "SI"}, {"DocNo", 4}, {"DocDate", day(3)},
                                     {"DueDate", day(3)}, {"File1Id", 0}, {"GrpId", 4}, {"ActId", 35},
                                     {"ActEffect", "1"}, {"DocRmk", ""}, {"AgA1Ext", "        "}});
    // Receipt of 100 for party 35, of which the merged voucher's adjustment takes 60, leaving 40.
    const long receipt = addItem(67, 50, day(2), 100, "2", 35);
    db::InsertRow(*gcnYear, "AgA2", {{"AgA2Id", count("SELECT coalesce(max(AgA2Id), 0) + 1 FROM AgA2")},
                                     {"AgA1Id", receipt}, {"NewId", 1}, {"OldId", 1}, {"LocId", 0}, {"DocId", 165},
                                     {"DocPref", "SI"}, {"DocNo", 4}, {"ActId", 35}, {"ActEffect", "1"},
                                     {"AdjAmt", 60}});
    auto party35Untouched = [&] {
        EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {merged}).toDouble(), 777);
        EXPECT_DOUBLE_EQ(pending(receipt), 40);
    };

    // The invoice is raised to quantity 12 and its own item must follow the new net.
    Invoice edit = withQty(shown(invoice), 12);
    saveWith(edit, kNoProduction, BillWiseChoice{true, {}});
    party35Untouched();
    EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {itemOf(165, 4, 31)}).toDouble(), edit.footer.net);

    // Moved to party 32: party 31's item goes, 32 gets one; 35's rows stay.
    edit = shown(invoice);
    edit.partyId = edit.partyActId = 32;
    saveWith(edit, kNoProduction, BillWiseChoice{true, {}});
    EXPECT_EQ(itemOf(165, 4, 31), 0);
    EXPECT_GT(itemOf(165, 4, 32), 0);
    party35Untouched();

    // The delete removes party 32's item and nothing of party 35.
    ASSERT_TRUE(InvoiceStore().DeleteDocument(invoice));
    EXPECT_EQ(itemOf(165, 4, 32), 0);
    party35Untouched();
}

TEST_F(BillWiseTest, AnInvoiceCutBelowWhatReceiptsSettledMovesItsItemWithItsDates)
{
    const long invoice = saveWith(makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("6")),
                                  kNoProduction, BillWiseChoice{true, {}})
                             .saved.spId;
    // Receipt 2 settles 300, so cutting the invoice below 300 leaves receipt adjustments larger
    // than the invoice.
    addReceipt(2, day(30), 300, 31, false);   // settles 300 of the invoice
    Invoice edit = withQty(shown(invoice), 2);
    ASSERT_LT(edit.footer.net, 300);
    // New document and due dates, which the own item must take along with the new amount.
    edit.docDate = edit.issDate = edit.remvDate = day(14);
    edit.dueDate = day(50);
    saveWith(edit, kNoProduction);

    const long own = itemOf(165, 6);
    ASSERT_GT(own, 0);
    EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {own}).toDouble(), edit.footer.net);
    EXPECT_EQ(value("SELECT DocDate FROM AgA1 WHERE AgA1Id = ?", {own}).toDate(), day(14));
    EXPECT_EQ(value("SELECT DueDate FROM AgA1 WHERE AgA1Id = ?", {own}).toDate(), day(50));
    expectPartyBalanced(31);
}

TEST_F(BillWiseTest, EditAndDeleteGuardsOfBothInvoices)
{
    addInvoiceDefinitions();
    const long order = addOrderOffer(2, 7, {{1, 100, 95}});
    struct Case {
        const char* name;
        InvoiceKind kind;
        bool linked;
        const char* baseEdit;   // of the definition a later document drew through; nullptr: not drawn on
        const char* editRefusal;
        const char* deleteRefusal;
    };
    // Refusal texts are compared character for character with what the store returns.
    const char* noEdit = "In Link defination it is defined that it can not be Edited.";
    const char* noDelete = "In Link defination it is defined that it can not be Deleted.";
    // The case names state what each BaseEdit value is expected to allow. A null baseEdit means no
    // return is drawn on the invoice. The linked case refuses edit with its own message but allows
    // delete.
    const Case cases[] = {
        {"not drawn on", InvoiceKind::Sales165, false, nullptr, nullptr, nullptr},
        {"made from links", InvoiceKind::Sales165, true, nullptr,
         "This document has  adjusted against some other document. Hence can't Edit.\nInstead Delete & Add New document.",
         nullptr},
        {"drawn on, no delete", InvoiceKind::Sales165, false, "1", nullptr, noDelete},
        {"drawn on, no edit", InvoiceKind::Sales165, false, "2", noEdit, nullptr},
        {"drawn on, neither", InvoiceKind::Sales161, false, "4", noEdit, noDelete},
        {"drawn on, no rule", InvoiceKind::Sales161, false, "", nullptr, nullptr},
    };
    int no = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves under its own number so that the invoices do not collide.
        const QString docNo = QString::number(++no);
        const Invoice inv = c.linked ? makeLinkedInvoice(c.kind, 2, {order}, {{1, 1, 95}}, docNo)
                                     : makeInvoice(c.kind, {{1, 1, 95}}, docNo);
        const long spId = saveWith(inv, kNoProduction, BillWiseChoice{true, {}}).saved.spId;
        // Definition 10 for kind 165 and 11 for kind 161; the BaseEdit of the matching one is set.
        const int definition = c.kind == InvoiceKind::Sales165 ? 10 : 11;
        if (c.baseEdit) {
            gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {c.baseEdit, definition});
            // A sales return drawn on the invoice's offer.
            db::Transaction t(*gcnYear);
            LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
            LinkDocument ret;
            ret.docType = DocTypeSP;
            // The return's transaction and number are made unique per case from the case counter.
            ret.trnId = 5000 + no;
            ret.docId = 170;
            ret.docNo = no;
            ret.docDate = day(40);
            ret.actId = 31;
            lp.writeDrawHeader(ret, definition, 0);
            // The return draws one line on the saved invoice's first offer, which makes the
            // invoice count as drawn on.
            lp.addDrawnLine(OffersOf(*gcnYear, gNewId, gOldId, DocTypeSP, spId).at(0), {1, 1, 1, 95, QString()});
            t.commit();
        }
        InvoiceStore store;
        const auto guard = store.EditDocumentGuard(shown(spId));
        // drawnOn is expected exactly when a return was written.
        EXPECT_EQ(guard.drawnOn, c.baseEdit != nullptr);
        EXPECT_EQ(guard.allowed(), c.editRefusal == nullptr);
        if (c.editRefusal) {
            EXPECT_EQ(guard.refusal->text, c.editRefusal);
        }
        const auto refusal = store.CanDeleteDocument(spId);
        EXPECT_EQ(refusal.has_value(), c.deleteRefusal != nullptr);
        if (c.deleteRefusal) {
            EXPECT_EQ(refusal->text, c.deleteRefusal);
            // A delete refusal must come with the critical icon.
            EXPECT_EQ(refusal->icon, prompt::Icon::Critical);
        }
    }
}

} // namespace

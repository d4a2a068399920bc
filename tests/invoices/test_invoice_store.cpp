// The invoice store on a real year file: what a save, an edit and a delete leave, the excise
// register and the voucher, the seams of the added steps, and every way a save can fail.

#include "InvoiceFixture.h"

#include "../invoices_ui/PartyAccounts.h"

#include "Format.h"
#include "InvoiceFromLinks.h"
#include "InvoiceSettings.h"
#include "LibFun01.h"
#include "SubMainSal.h"

#include <functional>

namespace {

using Counts = std::map<std::string, long long>;

// Each case runs on the rows the earlier cases left and is judged only by the rows it adds to each
// posting table. An edit case therefore counts its first save plus the edit, and a delete case
// must come back to zero.
TEST_F(InvoiceTest, NewEditedAndDeletedInvoicesLeavePerTable)
{
    // The definitions make each 165 and 161 save write an offer in LnkNew1 and LnkNew2, which
    // every non-deleting case below expects.
    addInvoiceDefinitions();
    // One order offer of three lines. Every linked case draws from it, so their LnkTrn rows all
    // point at this one base.
    const long order = addOrderOffer(2, 7, {{1, 100, 95}, {2, 100, 160}, {3, 100, 210}});

    struct Case {
        const char* name;
        std::function<void()> act;
        Counts delta;   // rows added per table; tables not named are unchanged
    };
    // Each case shares spId: saveNew stores the id of the invoice just saved, so later steps of
    // the same case can reload, edit or delete it.
    long spId = 0;
    auto saveNew = [&](const Invoice& inv) { spId = save(inv).saved.spId; };
    const Case cases[] = {
        {"new 165 made from links",
         [&] { saveNew(makeLinkedInvoice(InvoiceKind::Sales165, 2, {order, order}, {{1, 2, 95}, {2, 1, 160}})); },
         {{"SP", 1}, {"SPDet", 2}, {"SF1", 1}, {"SF2", 2}, {"EX1", 2}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2},
          {"LnkNew1", 1}, {"LnkNew2", 2}, {"LnkTrn1", 1}, {"LnkTrn2", 1}, {"LnkTrn3", 2}}},
        {"new 161 made from links",
         [&] { saveNew(makeLinkedInvoice(InvoiceKind::Sales161, 2, {order, order, order}, {{1, 1, 95}, {2, 1, 160}, {3, 1, 210}})); },
         {{"SP", 1}, {"SPDet", 3}, {"SF1", 1}, {"SF2", 3}, {"EX1", 3}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2},
          {"LnkNew1", 1}, {"LnkNew2", 3}, {"LnkTrn1", 1}, {"LnkTrn2", 1}, {"LnkTrn3", 3}}},
        {"new 165 that does not update stock",
         [&] {
             // Both lines are product 1, which is why the case expects one EX1 row for two SPDet
             // rows.
             Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}, {1, 2, 95}}, QStringLiteral("50"));
             // With stock updates off, the delta has neither SF1 nor SF2.
             inv.noStockUpdate = true;
             saveNew(inv);
         },
         // Two lines of one product share one register row; the stock tie points at no entry.
         {{"SP", 1}, {"SPDet", 2}, {"EX1", 1}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2}, {"LnkNew1", 1},
          {"LnkNew2", 2}}},
        {"165 edited: a product dropped, another added, stock turned off",
         [&] {
             // The case's delta counts this first save as well as the edit below.
             saveNew(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}, {2, 1, 160}}, QStringLiteral("60")));
             Invoice inv = shown(spId);
             // Dropping the first line leaves product 2 alone. It is renumbered to 1 and a copy of
             // it becomes product 4 as serial 2, so the serials run from 1 without a gap.
             inv.lines.erase(inv.lines.begin());
             inv.lines.front().srNo = 1;
             InvoiceLine l = inv.lines.front();
             l.prdId = 4;
             l.srNo = 2;
             inv.lines.push_back(l);
             inv.noStockUpdate = true;
             // Totals are recomputed after the lines change so that the posted footer agrees with
             // the new lines.
             ComputeTotals(inv, {});
             // Turning stock off on the edit takes away the stock entry the first save wrote, so
             // the net delta has no SF1 or SF2. EX1 stays at 2 because product 1's row leaves and
             // product 4's arrives.
             save(inv);
         },
         {{"SP", 1}, {"SPDet", 2}, {"EX1", 2}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2}, {"LnkNew1", 1},
          {"LnkNew2", 2}}},
        {"165 edited twice keeps one of everything",
         [&] {
             saveNew(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}, {2, 1, 160}}, QStringLiteral("70")));
             // Two unchanged resaves must replace rows rather than add them, so the delta equals
             // that of one new save.
             save(shown(spId));
             save(shown(spId));
         },
         {{"SP", 1}, {"SPDet", 2}, {"SF1", 1}, {"SF2", 2}, {"EX1", 2}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2},
          {"LnkNew1", 1}, {"LnkNew2", 2}}},
        {"165 made from links, deleted",
         [&] {
             saveNew(makeLinkedInvoice(InvoiceKind::Sales165, 2, {order}, {{3, 1, 210}}, QStringLiteral("80")));
             // The delete must remove every row the linked save wrote, its link rows included, for
             // an all-zero delta.
             EXPECT_TRUE(InvoiceStore().DeleteDocument(spId));
         },
         {}},
        {"161 edited: a line dropped, the freight and the nature of removal changed",
         [&] {
             saveNew(makeInvoice(InvoiceKind::Sales161, {{1, 1, 95}, {2, 1, 160}, {3, 1, 210}},
                                 QStringLiteral("85")));
             Invoice inv = shown(spId);
             // The edit below relies on a new 161 invoice having freight "Paid" and line
             // descriptions of the form "desc N", so that is checked first.
             EXPECT_EQ(inv.freightType, QStringLiteral("Paid"));
             EXPECT_EQ(inv.lines[1].description, QStringLiteral("desc 2"));
             // Dropping the middle line makes the third line the second, so its serial is set to
             // 2.
             inv.lines.erase(inv.lines.begin() + 1);
             inv.lines[1].srNo = 2;
             inv.freightType = QStringLiteral("To Pay");
             inv.removalNatureId = 4;
             ComputeTotals(inv, {});
             save(inv);
             const auto sp = gcnYear->query("SELECT FreightType, NatRmvId FROM SP WHERE SPId = ?", {spId});
             // The freight kind is stored as a code. "To Pay" reads back as "1", while the
             // unedited "Paid" of the header test reads back as "2".
             EXPECT_EQ(sp.at(0, 0).toQString(), QStringLiteral("1"));
             EXPECT_EQ(sp.at(0, 1).toInt(), 4);
             // The dropped line was product 2, so its register row must be gone rather than kept
             // for the edited invoice.
             EXPECT_EQ(count("SELECT count(*) FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 2", {spId}), 0);
         },
         {{"SP", 1}, {"SPDet", 2}, {"SF1", 1}, {"SF2", 2}, {"EX1", 2}, {"File1", 1}, {"File2", 1}, {"MdlsDefM", 2},
          {"LnkNew1", 1}, {"LnkNew2", 2}}},
        {"161 deleted",
         [&] {
             saveNew(makeInvoice(InvoiceKind::Sales161, {{1, 1, 95}, {2, 1, 160}}, QStringLiteral("90")));
             EXPECT_TRUE(InvoiceStore().DeleteDocument(spId));
         },
         {}},
    };
    // Counts are taken around each action alone, so a case's delta does not depend on what the
    // earlier cases left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts before = tableCounts();
        c.act();
        const Counts after = tableCounts();
        for (const auto& table : postingTables()) {
            const auto it = c.delta.find(table);
            // A table missing from the case's delta must be unchanged. The table name is streamed
            // so that a failure says which table.
            EXPECT_EQ(after.at(table) - before.at(table), it == c.delta.end() ? 0 : it->second) << table;
        }
        // All vouchers must still balance after each case, deletes and edits included.
        expectVouchersBalanced();
    }
    // Only the order's offer and lines are left of the links after the deletes.
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3 WHERE LnkTrn1Id NOT IN (SELECT LnkTrn1Id FROM LnkTrn1)"), 0);
    // After the deletes, no register row or MdlsDefM tie may remain whose invoice is gone.
    EXPECT_EQ(count("SELECT count(*) FROM EX1 WHERE ExTrnId NOT IN (SELECT SPId FROM SP)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId NOT IN (SELECT SPId FROM SP)"), 0);
}

// Saves a 165 and then a 161 invoice into an empty register. It reads back the register rows, the
// 165 voucher with its tie, the header columns each kind fills, and what an edit changes.
TEST_F(InvoiceTest, RegisterVoucherAndHeaderColumns)
{
    // A 165 invoice takes register serials 1 and 2; the 161 invoice after it continues with 3 and 4.
    const Invoice a = makeInvoice(InvoiceKind::Sales165, {{1, 10, 25.50}, {2, 3, 117.35}});
    const auto sa = save(a).saved;
    Invoice b = makeInvoice(InvoiceKind::Sales161, {{3, 2, 210}, {5, 4, 58.5}});
    const auto sb = save(b).saved;

    const auto ex = gcnYear->query("SELECT ExTrnId, ExSrNo, ExDocId, DocType, ExPrdId, ExDocPref, ExDocNo, ExQty, "
                                   "Rate, AssVal, ExRate, ExAmt, ETRate, ETAmt, HERate, HEAmt, IsPay, EXActId "
                                   "FROM EX1 ORDER BY ExSrNo");
    // Two lines per invoice give four rows, in save order.
    ASSERT_EQ(ex.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ex.at(i, "ExSrNo").toInt(), static_cast<long long>(i + 1));
        // Each row, the 161 invoice's included, carries 165 in ExDocId, "SALE", IsPay "2" and
        // party account 31.
        EXPECT_EQ(ex.at(i, "ExDocId").toInt(), 165);
        EXPECT_EQ(ex.at(i, "DocType").toQString(), "SALE");
        EXPECT_EQ(ex.at(i, "IsPay").toQString(), "2");
        EXPECT_EQ(ex.at(i, "EXActId").toInt(), 31);
    }
    // 165: the line's amount, duty, and 2 % and 1 % cess of the duty whatever the invoice's cess.
    EXPECT_EQ(ex.at(1, "ExTrnId").toInt(), sa.spId);
    // Second 165 line: 3 x 117.35 = 352.05 assessable. The duty 56.33 is 352.05 at 16 % (56.328)
    // rounded to cents.
    EXPECT_DOUBLE_EQ(ex.at(1, "AssVal").toDouble(), 352.05);
    EXPECT_DOUBLE_EQ(ex.at(1, "ExAmt").toDouble(), 56.33);
    EXPECT_DOUBLE_EQ(ex.at(1, "ETRate").toDouble(), 2);
    // ETAmt is 2 % of the rounded duty, 0.02 x 56.33 = 1.1266, kept unrounded, hence the
    // tolerance.
    EXPECT_NEAR(ex.at(1, "ETAmt").toDouble(), 1.1266, 1e-9);
    EXPECT_DOUBLE_EQ(ex.at(1, "HERate").toDouble(), 1);
    // HEAmt is 1 % of the duty, 0.01 x 56.33 = 0.5633.
    EXPECT_NEAR(ex.at(1, "HEAmt").toDouble(), 0.5633, 1e-9);
    // 161: the invoice's cess rate and whole cess value on every row, no higher-education cess.
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(ex.at(i, "ExTrnId").toInt(), sb.spId);
        EXPECT_DOUBLE_EQ(ex.at(i, "ETRate").toDouble(), 2);
        // Each 161 row repeats the footer's whole cess value rather than a share of it.
        EXPECT_DOUBLE_EQ(ex.at(i, "ETAmt").toDouble(), b.footer.cessVal);
        EXPECT_TRUE(ex.at(i, "HERate").isNull());
    }

    // The voucher: the party debited, the sales account credited, both with the net.
    const auto v = gcnYear->query("SELECT h.DocId, h.ActId, h.GrpId, h.ActEffect, h.DocAmt, h.DocPref, h.DocNo, "
                                  "h.DocTime, l.ActId, l.GrpId, l.ActEffect, l.Amt FROM File1 h JOIN File2 l "
                                  "ON l.File1Id = h.File1Id WHERE h.File1Id = ?",
                                  {sa.file1Id});
    ASSERT_EQ(v.size(), 1u);
    // File1's DocId is stored as the text "165", not as a number.
    EXPECT_TRUE(v.at(0, 0).isText());
    EXPECT_EQ(v.at(0, 0).toQString(), "165");
    // The header carries party account 31 in group 4 with effect "1" for the net. The single line
    // carries account 2 in group 6 with effect "2" for the same net, so one line balances the
    // voucher.
    EXPECT_EQ(v.at(0, 1).toInt(), 31);
    EXPECT_EQ(v.at(0, 2).toInt(), 4);
    EXPECT_EQ(v.at(0, 3).toQString(), "1");
    EXPECT_DOUBLE_EQ(v.at(0, 4).toDouble(), a.footer.net);
    EXPECT_EQ(v.at(0, 5).toQString(), "SI");
    // No time is entered, so the voucher time reads "00:00".
    EXPECT_EQ(v.at(0, 7).toQString(), "00:00");
    EXPECT_EQ(v.at(0, 8).toInt(), 2);
    EXPECT_EQ(v.at(0, 9).toInt(), 6);
    EXPECT_EQ(v.at(0, 10).toQString(), "2");
    EXPECT_DOUBLE_EQ(v.at(0, 11).toDouble(), a.footer.net);
    // The invoice reaches its voucher through a MdlsDefM tie with MdlId 19 and EngnId 1, from the
    // SP id to the File1 id.
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 1 AND MdlFrTrnId = ? "
                    "AND EngnFrTrnId = ?",
                    {sa.spId, sa.file1Id}),
              1);
    // SP's own File1Id column stays 0, so the tie above is the only link from the invoice to its
    // voucher.
    EXPECT_EQ(value("SELECT File1Id FROM SP WHERE SPId = ?", {sa.spId}).toInt(), 0);
    expectVouchersBalanced();

    // Header columns that differ between the two kinds.
    auto sp = [&](long id, const char* column) {
        return value(std::string("SELECT ") + column + " FROM SP WHERE SPId = ?", {id});
    };
    EXPECT_EQ(sp(sa.spId, "NatRmvId").toInt(), 1);   // excisable goods
    // CatId is 0 on the 165 invoice and 3 on the 161 invoice.
    EXPECT_EQ(sp(sa.spId, "CatId").toInt(), 0);
    EXPECT_EQ(sp(sa.spId, "Ext3").toQString(), "Road permit enclosed");
    // Freight and dispatch stay empty on a 165 invoice, while on the 161 invoice they are filled
    // and Ext3 is NULL instead.
    EXPECT_EQ(sp(sa.spId, "FreightType").toQString(), "");
    EXPECT_EQ(sp(sa.spId, "DispThrough").toQString(), "");
    EXPECT_EQ(sp(sa.spId, "IssTime").toQString(), "10:15");
    EXPECT_EQ(sp(sa.spId, "Grp2Id").toInt(), 6);
    EXPECT_EQ(sp(sa.spId, "Act2Id").toInt(), 2);
    // ExcVal sums the line duties: 10 x 25.50 = 255.00 at 16 % is 40.80, plus 56.33, gives 97.13.
    EXPECT_DOUBLE_EQ(sp(sa.spId, "ExcVal").toDouble(), 97.13);
    EXPECT_DOUBLE_EQ(sp(sa.spId, "RoundUp").toDouble(), a.footer.roundOff);
    EXPECT_EQ(sp(sb.spId, "NatRmvId").toInt(), 2);   // nature of removal
    EXPECT_EQ(sp(sb.spId, "CatId").toInt(), 3);
    // "2" is the stored code of the default freight "Paid".
    EXPECT_EQ(sp(sb.spId, "FreightType").toQString(), "2");
    EXPECT_DOUBLE_EQ(sp(sb.spId, "FreightVal").toDouble(), 150);
    EXPECT_EQ(sp(sb.spId, "DispThrough").toQString(), "Speed Roadways");
    EXPECT_TRUE(sp(sb.spId, "Ext3").isNull());
    // The 161 invoice stores the line description in PrdExt5 and leaves Add1Rate NULL.
    EXPECT_EQ(value("SELECT PrdExt5 FROM SPDet WHERE SPId = ? AND SrNo = 2", {sb.spId}).toQString(), "desc 2");
    EXPECT_TRUE(value("SELECT Add1Rate FROM SPDet WHERE SPId = ? AND SrNo = 2", {sb.spId}).isNull());

    // Editing drops a product's register row, appends one for the new product at the end of the
    // register, and leaves the other row as it was; the voucher keeps its ids, number and prefix.
    const long keptRow = value("SELECT EX1Id FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 2", {sa.spId}).toInt();
    const long file2 = sa.file2Id;
    Invoice edit = shown(sa.spId);
    edit.lines[0].prdId = 6;
    ASSERT_TRUE(SetLineQty(edit.lines[0], 20, LineRules::of(edit, {})));
    ComputeTotals(edit, {});
    const auto se = save(edit).saved;
    // The edit reuses the voucher's header and line ids and updates their amounts to the new net.
    EXPECT_EQ(se.file1Id, sa.file1Id);
    EXPECT_EQ(se.file2Id, file2);
    EXPECT_EQ(count("SELECT count(*) FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 1", {sa.spId}), 0);
    // Register serials run on across invoices: rows 1 to 4 exist, so product 6 takes 5 while
    // product 2 keeps 2.
    EXPECT_EQ(value("SELECT ExSrNo FROM EX1 WHERE ExTrnId = ? AND ExPrdId = 6", {sa.spId}).toInt(), 5);
    EXPECT_EQ(value("SELECT ExSrNo FROM EX1 WHERE EX1Id = ?", {keptRow}).toInt(), 2);
    EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM File1 WHERE File1Id = ?", {sa.file1Id}).toDouble(), edit.footer.net);
    EXPECT_DOUBLE_EQ(value("SELECT Amt FROM File2 WHERE File2Id = ?", {file2}).toDouble(), edit.footer.net);
    // This makes the amount checks above meaningful, since with an unchanged net they would pass
    // even without a rewrite.
    EXPECT_NE(edit.footer.net, a.footer.net);
    expectVouchersBalanced();
}

// With "don't update stock" ticked, no stock entry is written and the ties point at 0. Unticking
// it on an edit writes an entry, and ticking it again removes it.
TEST_F(InvoiceTest, StockEntryFollowsTheDontUpdateStockBox)
{
    addInvoiceDefinitions();
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 3, 95}});
    inv.noStockUpdate = true;
    const auto s = save(inv).saved;
    // An sf1Id of 0 means no stock entry was written, and UpStk "2" records the ticked box on SP.
    EXPECT_EQ(s.sf1Id, 0);
    EXPECT_EQ(value("SELECT UpStk FROM SP WHERE SPId = ?", {s.spId}).toQString(), "2");
    // The invoice's offer (DocType '1') names no stock entry, and its EngnId 2 tie names 0.
    EXPECT_EQ(value("SELECT SF1Id FROM LnkNew1 WHERE TrnId = ? AND DocType = '1'", {s.spId}).toInt(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE EngnId = 2 AND MdlFrTrnId = ? AND EngnFrTrnId = 0", {s.spId}), 1);

    // Unticked on an edit: a new stock entry under the invoice's prefix and number.
    Invoice edit = shown(s.spId);
    edit.noStockUpdate = false;
    const auto moved = save(edit).saved;
    ASSERT_GT(moved.sf1Id, 0);
    // The stock tie row is kept. Only the entry it names changes.
    EXPECT_EQ(moved.stockTieId, s.stockTieId);
    const auto sf1 = gcnYear->query("SELECT DocPrefix, DocNo, DocId, PartyId FROM SF1 WHERE SF1Id = ?", {moved.sf1Id});
    // The new entry takes prefix "SI", number 1 and kind 165, and carries the line's 3 units of
    // product 1.
    EXPECT_EQ(sf1.at(0, 0).toQString(), "SI");
    EXPECT_EQ(sf1.at(0, 1).toInt(), 1);
    EXPECT_EQ(sf1.at(0, 2).toInt(), 165);
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = ? AND PrdId = 1 AND Qty = 3", {moved.sf1Id}), 1);
    // The offer now names the new entry.
    EXPECT_EQ(value("SELECT SF1Id FROM LnkNew1 WHERE TrnId = ? AND DocType = '1'", {s.spId}).toInt(), moved.sf1Id);

    // Ticked again: the entry and its lines go.
    Invoice off = shown(s.spId);
    off.noStockUpdate = true;
    save(off);
    // Ticking the box again deletes the entry and its lines, which leaves both tables empty.
    EXPECT_EQ(count("SELECT count(*) FROM SF1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM SF2"), 0);
}

// Number 5 is already stored when another invoice is typed as 5 with prefix " si". The save takes
// 6 and writes it into the stock entry, the voucher and the register alike.
TEST_F(InvoiceTest, NumberTakenMeanwhileIsReplacedAndTheWindowsInvoiceStaysAsEntered)
{
    save(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}}, QStringLiteral("5")));
    const Invoice typed = makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("5"), QStringLiteral(" si"));
    const auto r = save(typed);
    EXPECT_EQ(r.saved.docNo, 6);
    // The invoice passed in keeps its typed number and a posted id of 0. Only the result carries 6
    // and the new ids.
    EXPECT_EQ(typed.docNo, "5");
    EXPECT_EQ(typed.posted.spId, 0);
    EXPECT_EQ(value("SELECT DocNo FROM SF1 WHERE SF1Id = ?", {r.saved.sf1Id}).toInt(), 6);
    EXPECT_EQ(value("SELECT DocNo FROM File1 WHERE File1Id = ?", {r.saved.file1Id}).toInt(), 6);
    EXPECT_EQ(value("SELECT ExDocNo FROM EX1 WHERE ExTrnId = ?", {r.saved.spId}).toInt(), 6);
    // After the save, the print globals name the stored invoice and hold a non-empty amount in
    // words.
    EXPECT_EQ(gPrintTrnId, r.saved.spId);
    EXPECT_FALSE(gAmtWords.isEmpty());
}

// Steps standing in for the bill-wise adjustment and the production documents.
class RecordingSteps : public InvoiceSaveSteps {
public:
    // Each hook is optional. A step whose hook is unset does nothing, so a test sets only the
    // steps it watches.
    std::function<void(InvoiceSaveContext&)> onAdjust, onProduction, onDelete;
    // The hook gets the save's own context, so it sees the stored number and ids and writes
    // through c.year inside the save's transaction.
    void adjustBillWise(InvoiceSaveContext& c) override
    {
        if (onAdjust)
            onAdjust(c);
    }
    void writeProductionDocuments(InvoiceSaveContext& c) override
    {
        if (onProduction)
            onProduction(c);
    }
    // DeleteDocument calls this to remove what the other two steps wrote.
    void deletePostings(InvoiceSaveContext& c) override
    {
        if (onDelete)
            onDelete(c);
    }
};

TEST_F(InvoiceTest, AddedStepsRunInsideTheSaveWithItsFinalNumberAndVoucher)
{
    // Number 1 is taken first, so the invoice below, typed as 1, is stored as 2.
    save(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}}, QStringLiteral("1")));
    RecordingSteps steps;
    long seenNo = 0, seenVoucher = 0;
    // tieWritten starts true so that a hook that never ran cannot pass the later check for false.
    bool voucherStored = false, tieWritten = true;
    steps.onAdjust = [&](InvoiceSaveContext& c) {
        seenNo = c.saved.docNo;
        seenVoucher = c.saved.file1Id;
        // When adjustBillWise runs, the voucher is already stored but the invoice has no MdlsDefM
        // tie yet.
        voucherStored = RecordExists(c.year, "SELECT 1 FROM File1 WHERE File1Id = ?", {c.saved.file1Id});
        tieWritten = RecordExists(c.year, "SELECT 1 FROM MdlsDefM WHERE MdlFrTrnId = ?", {c.saved.spId});
        // The AgA1 row records company, year, final number, voucher and net. It is counted after
        // the save to show that it was committed.
        db::InsertRow(c.year, "AgA1", {{"AgA1Id", 1}, {"NewId", c.newId}, {"OldId", c.oldId}, {"DocId", 165},
                                       {"DocNo", c.saved.docNo}, {"File1Id", c.saved.file1Id},
                                       {"ActId", c.invoice.partyId}, {"ActEffect", "1"}, {"DocAmt", c.saved.net}});
    };
    steps.onProduction = [&](InvoiceSaveContext& c) {
        // By the production step the EngnId 2 tie exists, so the ties are written between the two
        // steps.
        EXPECT_TRUE(RecordExists(c.year, "SELECT 1 FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 2", {c.saved.spId}));
        // A System row from the invoice to document 9999 of kind 179. The display later finds the
        // issue document through this row.
        db::InsertRow(c.year, "System", {{"SystemId", 1}, {"ScrType", "1"}, {"ScrId", c.saved.spId}, {"ScrDocId", 165},
                                         {"DstType", "1"}, {"DstId", 9999}, {"DstDocId", 179}});
        // Ids set on c.saved return in the result, as r.saved.issueDoc shows.
        c.saved.issueDoc.spId = 9999;
        c.saved.issueDoc.systemId = 1;
    };
    const auto r = save(makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("1")), &steps);
    EXPECT_EQ(seenNo, 2);   // number 1 was taken: the steps see the number stored
    EXPECT_EQ(seenVoucher, r.saved.file1Id);
    EXPECT_TRUE(voucherStored);
    EXPECT_FALSE(tieWritten);
    EXPECT_EQ(r.saved.issueDoc.spId, 9999);
    EXPECT_EQ(count("SELECT count(*) FROM AgA1 WHERE File1Id = ?", {r.saved.file1Id}), 1);
    // The display finds the automatic document through the invoice's own System row.
    EXPECT_EQ(shown(r.saved.spId).posted.issueDoc.systemId, 1);

    // The 161 invoice has neither step.
    bool ran = false;
    // One lambda is assigned to both hooks, so ran turns true if either of them runs.
    steps.onAdjust = steps.onProduction = [&](InvoiceSaveContext&) { ran = true; };
    save(makeInvoice(InvoiceKind::Sales161, {{2, 1, 160}}), &steps);
    EXPECT_FALSE(ran);

    // The delete hands the removal of what the steps wrote to them, in its own transaction.
    InvoiceStore store;
    // The hook receives the stored voucher id and uses it to remove the AgA1 row.
    steps.onDelete = [&](InvoiceSaveContext& c) {
        EXPECT_EQ(c.saved.file1Id, r.saved.file1Id);
        c.year.execute("DELETE FROM AgA1 WHERE File1Id = ?", {c.saved.file1Id});
    };
    store.setSteps(&steps);
    ASSERT_TRUE(store.DeleteDocument(r.saved.spId));
    EXPECT_EQ(count("SELECT count(*) FROM AgA1"), 0);
    // The System row is gone although the hook did not delete it.
    EXPECT_EQ(count("SELECT count(*) FROM System"), 0);
}

TEST_F(InvoiceTest, ARolledBackSaveLeavesNothingAndARetryAddsFreshRows)
{
    addInvoiceDefinitions();
    const long order = addOrderOffer(2, 7, {{1, 100, 95}});
    // An invoice numbered 1 is stored before the counts are taken, so the rollback is checked
    // against a file that already holds data.
    save(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}}, QStringLiteral("1")));
    const Counts before = tableCounts();
    const Invoice inv = makeLinkedInvoice(InvoiceKind::Sales165, 2, {order}, {{1, 4, 95}}, QStringLiteral("2"));

    // The production step refuses after everything else was written, the adjustment included.
    RecordingSteps steps;
    // The adjustment writes an AgA1 row before the refusal, and that row must go back with the
    // rest.
    steps.onAdjust = [](InvoiceSaveContext& c) {
        db::InsertRow(c.year, "AgA1", {{"AgA1Id", 77}, {"File1Id", c.saved.file1Id}, {"DocAmt", c.saved.net}});
    };
    steps.onProduction = [](InvoiceSaveContext&) {
        // Throwing SaveRefused from a step aborts the save. The notice's text is shown once and
        // the status is Refused.
        throw SaveRefused(Notice{QStringLiteral("Can't save. Somebody else has deleted this record."),
                                        QString(), prompt::Icon::Warning});
    };
    InvoiceStore store;
    store.setSteps(&steps);
    const auto failed = store.SaveDocument(inv);
    EXPECT_EQ(failed.status, InvoiceSaveResult::Status::Refused);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Can't save. Somebody else has deleted this record.");
    // All table counts equal those before the attempt, and the result names no SP id.
    EXPECT_EQ(tableCounts(), before);
    EXPECT_EQ(failed.saved.spId, 0);

    // Meanwhile another user saves rows under the ids the failed attempt had taken.
    const long taken = value("SELECT max(SPId) FROM SP").toInt() + 1;
    // A second connection to the same year file plays the other user. It writes rows under the
    // next ids of File1, SF1 and LnkTrn1, adds a MdlsDefM tie, and adds an SP row of kind 164.
    auto other = OpenDatabase(gYearDbPath);
    for (const char* table : {"File1", "SF1", "LnkTrn1"}) {
        const std::string key = std::string(table) + "Id";
        const long id = other->query("SELECT coalesce(max(" + key + "), 0) + 1 FROM " + table).at(0, 0).toInt();
        // Each foreign row has DocNo 999 and NULL elsewhere, which is what the later counts look
        // for to show it was left untouched.
        other->execute("INSERT INTO " + std::string(table) + " (" + key + ", DocNo) VALUES (?, 999)", {id});
    }
    other->execute("INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, MdlFrTrnId) VALUES ((SELECT max(MdlDefMId) + 1 "
                   "FROM MdlsDefM), 19, 1, 555)");
    other->execute("INSERT INTO SP (SPId, DocId, DocNo, NewId, OldId) VALUES (?, 164, 999, 1, 1)", {taken});

    // The window still holds the invoice as entered, with no ids: the retry adds fresh rows and
    // leaves the other user's rows alone.
    EXPECT_EQ(inv.posted.file1Id, 0);
    const auto retried = save(inv);
    // The retry must take an SP id above the other user's row instead of reusing the failed
    // attempt's id.
    EXPECT_GT(retried.saved.spId, taken);
    // The foreign rows are each still present exactly once and unchanged.
    EXPECT_EQ(count("SELECT count(*) FROM File1 WHERE DocNo = 999 AND DocAmt IS NULL"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE DocNo = 999 AND DocId IS NULL"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn1 WHERE DocNo = 999 AND TrnId IS NULL"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = 555"), 1);
    EXPECT_EQ(value("SELECT DocId FROM SP WHERE SPId = ?", {taken}).toInt(), 164);
    // The retry's draw has one LnkTrn3 row under its own LnkTrn1 id.
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3 WHERE LnkTrn1Id = ?", {retried.saved.lnkTrn1Id}), 1);
    expectVouchersBalanced();
}

TEST_F(InvoiceTest, DatabaseFailuresRollBackWithTheirMessages)
{
    addInvoiceDefinitions();
    const long order = addOrderOffer(2, 7, {{1, 100, 95}, {2, 100, 160}});
    const auto stored = save(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}}, QStringLiteral("1"))).saved;
    const Counts before = tableCounts();
    // Prompts are cleared so that each case sees only its own message.
    prompts.clear();

    struct Case {
        const char* name;
        std::function<Invoice()> make;        // the invoice saved, after the file was set up
        std::function<void()> undo;           // puts the file back for the next case
        InvoiceSaveResult::Status status;
        const char* text;
        const char* title;
    };
    // The locker connection stays open between a case's make and undo.
    db::ConnectionPtr locker;
    const Case cases[] = {
        {"another user holds the file",
         [&] {
             locker = OpenDatabase(gYearDbPath);
             // BEGIN IMMEDIATE takes the write lock on the year file and holds it until the undo
             // rolls it back.
             locker->execute("BEGIN IMMEDIATE");
             // A 50 ms busy timeout makes the save give up quickly instead of waiting for the
             // lock. The loop restores 5000 after every case.
             gcnYear->setBusyTimeout(50);
             return makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("2"));
         },
         [&] {
             locker->execute("ROLLBACK");
             locker.reset();
         },
         InvoiceSaveResult::Status::Failed,
         "Someone else on network is working on same bill OR same data. Please save this bill after some time. ",
         "Help message - Save bill after some time"},
        {"a statement fails half-way (165)",
         [&] {
             // With EX1 renamed, the register insert fails after earlier statements of the same
             // save have run, so the rollback of a half-written save is what gets tested.
             gcnYear->execute("ALTER TABLE EX1 RENAME TO EX1Gone");
             return makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("2"));
         },
         [&] { gcnYear->execute("ALTER TABLE EX1Gone RENAME TO EX1"); }, InvoiceSaveResult::Status::Failed,
         "(Saving): ", "Informative message"},
        {"a statement fails half-way (161)",
         [&] {
             // For the 161 invoice, the voucher line table is renamed instead.
             gcnYear->execute("ALTER TABLE File2 RENAME TO File2Gone");
             return makeInvoice(InvoiceKind::Sales161, {{2, 1, 160}}, QStringLiteral("2"));
         },
         [&] { gcnYear->execute("ALTER TABLE File2Gone RENAME TO File2"); }, InvoiceSaveResult::Status::Failed,
         "(Saving): ", "Informative message"},
        {"the edited invoice was deleted meanwhile",
         [&] {
             Invoice edit = shown(stored.spId);
             // An SP id 100 past the stored one names no row, as if the invoice had been deleted
             // after it was opened.
             edit.posted.spId = stored.spId + 100;
             return edit;
         },
         [] {}, InvoiceSaveResult::Status::RecordDeleted, "Can't save. Somebody else has deleted this record.", ""},
        {"a drawn base is gone",
         [&] {
             // order + 50 names no stored offer, so the second line's base is missing.
             return makeLinkedInvoice(InvoiceKind::Sales165, 2, {order, order + 50}, {{1, 1, 95}, {2, 1, 160}},
                                      QStringLiteral("2"));
         },
         [] {}, InvoiceSaveResult::Status::MissingBase, "Can't Save. Some problem occured while saving.", "Save Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        const Invoice inv = c.make();
        // Each save uses a new store with no added steps.
        const auto r = InvoiceStore().SaveDocument(inv);
        // The undo runs before the checks, so a failed assertion cannot leave the lock held or a
        // table renamed for the next case.
        c.undo();
        gcnYear->setBusyTimeout(5000);
        EXPECT_EQ(r.status, c.status);
        ASSERT_EQ(prompts.shown().size(), 1u);
        // Only the start of the text is fixed, because the database's error follows it.
        EXPECT_TRUE(prompts.last().text.startsWith(QString::fromUtf8(c.text))) << prompts.last().text.toStdString();
        // A box without a title of its own shows the program's.
        EXPECT_EQ(prompts.last().title, *c.title ? QString::fromUtf8(c.title) : prompt::kAppTitle);
        // Statement failures end with the retry advice after two carriage returns.
        if (std::string(c.text) == "(Saving): ") {
            EXPECT_TRUE(prompts.last().text.endsWith("\r\rPlease save this bill after some time."));
        }
        EXPECT_EQ(tableCounts(), before);
        // The failed save must leave no transaction open on the shared connection.
        EXPECT_FALSE(gcnYear->inTransaction());
    }
    // After all of it the same invoice saves whole.
    save(makeInvoice(InvoiceKind::Sales165, {{2, 1, 160}}, QStringLiteral("2")));
    expectVouchersBalanced();
}

TEST_F(InvoiceTest, DrawsFromTwoBasesAndTheRootSerial)
{
    // Two offers: a with products 1 and 3, and b with product 2.
    const long a = addOrderOffer(2, 7, {{1, 100, 95}, {3, 100, 210}});
    const long b = addOrderOffer(2, 8, {{2, 100, 160}});
    // The lines draw from a, b and a, giving two base rows in first-use order and three drawn
    // lines.
    const auto s = save(makeLinkedInvoice(InvoiceKind::Sales165, 2, {a, b, a}, {{1, 1, 95}, {2, 1, 160}, {3, 1, 210}}))
                       .saved;
    const auto bases = gcnYear->query("SELECT LnkTrn2Id, TrnId FROM LnkTrn2 WHERE LnkTrn1Id = ? ORDER BY LnkTrn2Id",
                                      {s.lnkTrn1Id});
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases.at(0, 1).toInt(), 7);
    EXPECT_EQ(bases.at(1, 1).toInt(), 8);
    const auto drawn = gcnYear->query("SELECT LnkTrn2Id, SrNo, PrdId FROM LnkTrn3 WHERE LnkTrn1Id = ? ORDER BY SrNo",
                                      {s.lnkTrn1Id});
    ASSERT_EQ(drawn.size(), 3u);
    // The third drawn line points at a's base row rather than at a new one.
    EXPECT_EQ(drawn.at(2, 0).toInt(), bases.at(0, 0).toInt());
    // The linked invoice is stored with SttsId "2".
    EXPECT_EQ(value("SELECT SttsId FROM SP WHERE SPId = ?", {s.spId}).toQString(), "2");
    // A new linked invoice with two link steps takes the root serial through the chain.
    EXPECT_EQ(value("SELECT PrdExt4 FROM SPDet WHERE SPId = ? AND SrNo = 3", {s.spId}).toQString(), "43");

    // Saved again, the draw is written anew rather than doubled; an edited 165 keeps the serial
    // of the line.
    Invoice again = shown(s.spId);
    // The typed base serial "9" replaces the derived one. The links are set again to the two
    // offers and definition 2 before the resave.
    again.lines[2].baseSrNo = QStringLiteral("9");
    again.lines[0].lnkNew1Id = a;
    again.lines[1].lnkNew1Id = b;
    again.lines[2].lnkNew1Id = a;
    again.agQDefId = 2;
    save(again);
    // The resave writes its draw anew: there are still three drawn lines under a single LnkTrn1.
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn1"), 1);
    EXPECT_EQ(value("SELECT PrdExt4 FROM SPDet WHERE SPId = ? AND SrNo = 3", {s.spId}).toQString(), "9");
}

TEST_F(InvoiceTest, LoadGivesTheSavedInvoiceWithEverythingItPosted)
{
    addInvoiceDefinitions();
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 10, 25.50}, {2, 3, 117.35}});
    inv.lines[1].addRate = 5;
    inv.lines[1].addVal = 17.60;
    inv.lines[1].assValue = 369.65;
    // At 16 % the duty on 369.65 is 59.144, which reads back as 59.14.
    SetLineExRate(inv.lines[1], 16);
    // The discount value is marked as the edited footer field and set to 20, which reads back
    // unchanged.
    inv.footer.edited = FooterDiscVal;
    inv.footer.discVal = 20;
    ComputeTotals(inv, {});
    const auto s = save(inv).saved;

    std::vector<Notice> notices;
    InvoiceSettings noExcise;
    noExcise.noExciseMode = true;
    // This load uses default settings and collects its notices.
    const auto loaded = InvoiceStore().LoadInvoice(s.spId, {}, &notices);
    ASSERT_TRUE(loaded);
    const Invoice& l = *loaded;
    EXPECT_TRUE(notices.empty() == false);   // an additional rate stored while the column is off
    EXPECT_EQ(l.kind, InvoiceKind::Sales165);
    EXPECT_FALSE(l.isNew);
    EXPECT_EQ(l.posted.spId, s.spId);
    EXPECT_EQ(l.posted.sf1Id, s.sf1Id);
    EXPECT_EQ(l.posted.file1Id, s.file1Id);
    EXPECT_EQ(l.posted.voucherTieId, s.voucherTieId);
    EXPECT_EQ(l.posted.stockTieId, s.stockTieId);
    // A plain invoice has no draw, so lnkTrn1Id reads 0.
    EXPECT_EQ(l.posted.lnkTrn1Id, 0);
    // The shown party, the names and the removal nature are read back from the master data through
    // the stored ids.
    EXPECT_EQ(l.shownPartyId, 31);
    EXPECT_EQ(l.partyName, "Shree Ganesh Traders");
    EXPECT_EQ(l.consigneeName, "Bharat Auto Components");
    EXPECT_EQ(l.partyAddress, "");   // the demo's address lines are not all filled
    EXPECT_EQ(l.exGoodName, "Excisable Goods");
    // The issue time reads back as a QTime.
    EXPECT_EQ(l.issTime, QTime(10, 15));
    EXPECT_EQ(l.dueDate, day(40));
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[1].prdName, "Ball Bearing 6305");
    EXPECT_EQ(l.lines[1].unitName, "Nos");
    EXPECT_EQ(l.lines[1].packType, "Box");
    EXPECT_DOUBLE_EQ(l.lines[1].assValue, 369.65);
    EXPECT_DOUBLE_EQ(l.lines[1].duty, 59.14);
    EXPECT_DOUBLE_EQ(l.lines[1].baseRate, 117.35);
    // The footer as saved, its totals added up again to the same net.
    EXPECT_DOUBLE_EQ(l.footer.discRate, inv.footer.discRate);
    EXPECT_DOUBLE_EQ(l.footer.discVal, 20);
    EXPECT_DOUBLE_EQ(l.footer.excise, inv.footer.excise);
    EXPECT_DOUBLE_EQ(l.footer.subTot2, inv.footer.subTot2);
    EXPECT_DOUBLE_EQ(l.footer.net, inv.footer.net);
    EXPECT_EQ(l.footer.taxOption, SalesTaxOption::Vat);

    // With the no-excise setting the stored duty reads as 0, with the display's warning.
    notices.clear();
    const auto plain = InvoiceStore().LoadInvoice(s.spId, noExcise, &notices);
    ASSERT_TRUE(plain);
    // Under no-excise settings the duties read as 0, so subTot2 equals subTot1, and the notice
    // asks for a resave.
    EXPECT_DOUBLE_EQ(plain->footer.excise, 0);
    EXPECT_DOUBLE_EQ(plain->lines[0].duty, 0);
    EXPECT_EQ(notices.front().title, "You must resave");
    EXPECT_DOUBLE_EQ(plain->footer.subTot2, plain->footer.subTot1);

    // A document of another kind is not an invoice.
    EXPECT_FALSE(InvoiceStore().LoadInvoice(s.spId + 1));
}

TEST_F(InvoiceTest, TextsAreStoredExactlyAndTheSettingsRowIsPickedTheSameWay)
{
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}});
    // Texts holding quotes, semicolons, statement keywords and comment markers, a CRLF and a
    // non-ASCII sign must read back unchanged. SP must still hold one row.
    inv.jobWork = QStringLiteral("O'Brien's \"job\"; DROP TABLE SP; --");
    inv.remark = QStringLiteral("Line one\r\nLine two \u20b9 100");
    inv.lines[0].remark = QStringLiteral("'); DELETE FROM SPDet; --");
    const auto s = save(inv).saved;
    const auto loaded = InvoiceStore().LoadInvoice(s.spId);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->jobWork, inv.jobWork);
    EXPECT_EQ(loaded->remark, inv.remark);
    EXPECT_EQ(loaded->lines[0].remark, inv.lines[0].remark);
    EXPECT_EQ(count("SELECT count(*) FROM SP"), 1);

    // With rows of both 161 and 185 the 161 row decides, in whichever order the file holds them.
    gcnDocSet->execute("DELETE FROM DocSet");
    db::InsertRow(*gcnDocSet, "DocSet", {{"NewId", 1}, {"DocId", 185}, {"Set1", "0000000000100000000000000"}});
    db::InsertRow(*gcnDocSet, "DocSet", {{"NewId", 1}, {"DocId", 161}, {"Set1", "0000000000000000000010000"}});
    // These are the settings for company 1, decided by the 161 row.
    const InvoiceSettings settings = ReadInvoiceSettings(1);
    EXPECT_FALSE(settings.noExciseMode);
    EXPECT_EQ(settings.showAddColumn, 1);
}

TEST_F(InvoiceTest, AnOfferOfARemovedDefinitionIsDropped)
{
    addInvoiceDefinitions();
    // The invoice gets one offer, under definition 10.
    const auto s = save(makeInvoice(InvoiceKind::Sales165, {{1, 1, 95}})).saved;
    ASSERT_EQ(s.offerIds.size(), 1u);
    // With definition 10 removed from the master file, the next resave drops the undrawn offer and
    // its lines.
    gcnMaster->execute("DELETE FROM AgQDef WHERE AgQDefId = 10");
    save(shown(s.spId));
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE DocType = '1'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew2"), 0);
}

TEST_F(InvoiceTest, AnOfferOfARemovedDefinitionThatWasDrawnOnStaysAsItWas)
{
    addInvoiceDefinitions();
    const auto s = save(makeInvoice(InvoiceKind::Sales165, {{1, 4, 95}, {2, 3, 160}})).saved;
    ASSERT_EQ(s.offerIds.size(), 1u);
    const long offer = s.offerIds.front();
    // A sales return drew one line of it; then the definition was removed.
    partyaccounts::drawOnInvoice(s.spId, 10, 1);
    gcnMaster->execute("DELETE FROM AgQDef WHERE AgQDefId = 10");
    // The offer's lines are read as id:product:qty in id order, to compare after the edit.
    const auto offered = gcnYear->query("SELECT group_concat(LnkNew2Id || ':' || PrdId || ':' || Qty) FROM "
                                        "(SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY LnkNew2Id)",
                                        {offer})
                             .at(0, 0)
                             .toText();

    Invoice edited = shown(s.spId);
    edited.lines[1].qty = 5;
    ASSERT_TRUE(save(edited).ok());
    // The return's draw still names the offer and its lines; the invoice is still drawn on.
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE LnkNew1Id = ?", {offer}), 1);
    EXPECT_EQ(gcnYear->query("SELECT group_concat(LnkNew2Id || ':' || PrdId || ':' || Qty) FROM "
                             "(SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY LnkNew2Id)",
                             {offer})
                  .at(0, 0)
                  .toText(),
              offered);
    // Both the drawn-on query and the edit guard still see the return's draw.
    EXPECT_TRUE(IsDrawnOn(*gcnYear, gNewId, gOldId, DocTypeSP, s.spId));
    EXPECT_TRUE(InvoiceStore().EditDocumentGuard(shown(s.spId)).drawnOn);
}

TEST_F(InvoiceTest, AChallanBilledWholeShowsAndPostsAgainExactlyWhatWasSaved)
{
    // Three units billed for 100.00 in all: 33.33 a unit as shown, and 3 x 33.33 is 99.99.
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        SCOPED_TRACE(DocIdOf(kind));
        // An invoice with no lines, numbered 60 or 61 by kind, gets one challan summary line.
        Invoice inv = makeInvoice(kind, {}, kind == InvoiceKind::Sales165 ? QStringLiteral("60") : QStringLiteral("61"));
        InvoiceLine l;
        l.srNo = 1;
        // A prdId of -1 together with kChallanSummaryName marks the line as the challan summary
        // rather than a product.
        l.prdId = -1;
        l.prdName = kChallanSummaryName;
        l.qty = 3;
        l.amount = 100;
        // 100 / 3 = 33.333..., rounded half away from zero for the rate. The base rate and the
        // assessable value follow the amount.
        l.rate = RoundHalfAway(l.amount / l.qty);
        l.baseRate = l.rate;
        l.assValue = l.amount;
        SetLineExRate(l, kChallanSummaryExRate);
        inv.lines = {l};
        inv.noStockUpdate = true;
        ComputeTotals(inv, {});
        // The gross is the line amount, 100, not rate times quantity.
        ASSERT_DOUBLE_EQ(inv.footer.gross, 100);
        const auto s = save(inv).saved;
        auto voucher = [&] { return value("SELECT DocAmt FROM File1 WHERE File1Id = ?", {s.file1Id}).toDouble(); };
        const double saved = voucher();
        EXPECT_DOUBLE_EQ(saved, inv.footer.net);

        // Shown again: the line, the gross and the net as saved.
        const Invoice loaded = shown(s.spId);
        ASSERT_EQ(loaded.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(loaded.lines[0].amount, 100);
        EXPECT_DOUBLE_EQ(loaded.lines[0].duty, l.duty);
        // Formatted, the rate shows 33.33.
        EXPECT_EQ(FormatNum(loaded.lines[0].rate, 0), QStringLiteral("33.33"));
        EXPECT_DOUBLE_EQ(loaded.footer.gross, 100);
        EXPECT_DOUBLE_EQ(loaded.footer.net, saved);

        // Saved again unchanged: the voucher, the register and the line read back as before.
        ASSERT_TRUE(save(loaded).ok());
        EXPECT_DOUBLE_EQ(voucher(), saved);
        EXPECT_DOUBLE_EQ(value("SELECT AssVal FROM EX1 WHERE ExTrnId = ?", {s.spId}).toDouble(), 100);
        // The stored quantity times the stored rate, rounded, must give back 100. A rate stored as
        // 33.33 would give 99.99 instead.
        EXPECT_DOUBLE_EQ(RoundHalfAway(value("SELECT Qty * Rate FROM SPDet WHERE SPId = ?", {s.spId}).toDouble()), 100);
        EXPECT_DOUBLE_EQ(shown(s.spId).footer.net, saved);
    }
}

// The guards passed when Delete or Edit was pressed; a sales return drew on the invoice before the
// delete or the edit's save. Asked again inside the transaction, they refuse with the button's
// message and leave every row as it was.
TEST_F(InvoiceTest, ADrawSavedMeanwhileRefusesTheDeleteAsTheButtonWould)
{
    addInvoiceDefinitions();   // a drawn-on invoice may be neither edited nor deleted
    long returnNo = 0;
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        SCOPED_TRACE(DocIdOf(kind));
        prompts.clear();
        // Each kind's invoice is numbered by its own DocId.
        const auto s = save(makeInvoice(kind, {{1, 4, 95}}, QString::number(DocIdOf(kind)))).saved;
        InvoiceStore store;
        ASSERT_FALSE(store.CanDeleteDocument(s.spId));
        // Definitions 10 and 11 serve the 165 and 161 kinds, and each return gets its own number.
        partyaccounts::drawOnInvoice(s.spId, kind == InvoiceKind::Sales165 ? 10 : 11, ++returnNo);
        const Counts before = tableCounts();

        // The delete asks the guard again inside its transaction. It refuses with a critical box
        // and leaves every count as it was.
        EXPECT_FALSE(store.DeleteDocument(s.spId));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, "In Link defination it is defined that it can not be Deleted.");
        EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
        EXPECT_EQ(tableCounts(), before);
    }
}

TEST_F(InvoiceTest, AnEditSavedAfterADrawMeanwhileIsRefusedAsTheButtonWould)
{
    addInvoiceDefinitions();
    const char* noEdit = "In Link defination it is defined that it can not be Edited.";
    const char* locked = "Can't save. This bill has been drawn on meanwhile: its date and party can not be changed.";
    struct Case {
        const char* name;
        const char* rule;   // BaseEdit of the definition the return draws through
        bool drawn;
        std::function<void(Invoice&)> change;
        const char* message;   // nullptr: saved
    };
    const Case cases[] = {
        {"a definition that forbids editing", "2", true, [](Invoice& i) { i.remark = QStringLiteral("x"); }, noEdit},
        {"the date changed", "1", true, [&](Invoice& i) { i.docDate = day(12); }, locked},
        {"the party changed", "1", true, [](Invoice& i) { i.partyId = i.partyActId = 35; }, locked},
        {"the date and party kept", "1", true, [](Invoice& i) { i.remark = QStringLiteral("x"); }, nullptr},
        {"not drawn on: the date changed", "2", false, [&](Invoice& i) { i.docDate = day(12); }, nullptr},
    };
    long returnNo = 0;
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        const int definition = kind == InvoiceKind::Sales165 ? 10 : 11;
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(DocIdOf(kind)) + ": " + k.name);
            prompts.clear();
            // BaseEdit is set to '0' before each save so the guard allows the edit. The case's
            // rule is set only afterwards, between the guard and the save.
            gcnMaster->execute("UPDATE AgQDef SET BaseEdit = '0' WHERE AgQDefId = ?", {definition});
            // Invoice numbers run 100, 101 and so on across both kinds, one per case.
            const auto s = save(makeInvoice(kind, {{1, 4, 95}}, QString::number(100 + returnNo))).saved;
            InvoiceStore store;
            Invoice edit = shown(s.spId);
            // The guard passes and the invoice is not yet drawn on, as when Edit was pressed.
            const InvoiceEditGuard guard = store.EditDocumentGuard(edit);
            ASSERT_TRUE(guard.allowed());
            ASSERT_FALSE(guard.drawnOn);
            gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {k.rule, definition});
            ++returnNo;
            if (k.drawn)
                partyaccounts::drawOnInvoice(s.spId, definition, returnNo);
            k.change(edit);
            const Counts before = tableCounts();
            // The stored header text joins SP's date, party and remark with the voucher's date and
            // account, to show that a refused save changed none of them.
            const auto stored = [&] {
                return gcnYear->query("SELECT s.DocDate || '/' || s.Act1Id || '/' || s.DocRmk || '/' || f.DocDate || "
                                      "'/' || f.ActId FROM SP s, File1 f WHERE s.SPId = ? AND f.File1Id = ?",
                                      {s.spId, s.file1Id})
                    .at(0, 0)
                    .toText();
            };
            const std::string header = stored();

            const InvoiceSaveResult r = store.SaveDocument(edit);
            if (k.message) {
                EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
                ASSERT_EQ(prompts.shown().size(), 1u);
                EXPECT_EQ(prompts.last().text, k.message);
                // Refused edits use the "Validation Message" title.
                EXPECT_EQ(prompts.last().title, "Validation Message");
                EXPECT_EQ(tableCounts(), before);
                EXPECT_EQ(stored(), header);
            } else {
                EXPECT_TRUE(r.ok());
                // An edit that is saved shows no message.
                EXPECT_TRUE(prompts.empty());
            }
        }
    }
}

// An id freed by a voucher removed elsewhere may be taken by another document's voucher; the tie
// still names it. The invoice's edit writes a voucher of its own, and its delete leaves the other
// document's alone.
TEST_F(InvoiceTest, AVoucherThatIsNotTheInvoicesOwnIsNeverRewrittenNorDeleted)
{
    struct Case {
        const char* name;
        const char* column;   // where the other document's voucher differs from the invoice's
        db::Value value;
    };
    // Each case changes one key column of the voucher (company, year, kind, prefix or number), so
    // a single mismatch must make the voucher another document's.
    const Case cases[] = {
        {"another company", "NewID", 2},   {"another year", "OldId", 2},     {"another kind", "DocId", "170"},
        {"another prefix", "DocPref", "RV"}, {"another number", "DocNo", 999},
    };
    long no = 200;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The invoice's voucher as another document's now, with its own figures.
        auto takeOver = [&](long file1Id) {
            gcnYear->execute(std::string("UPDATE File1 SET DocAmt = 123, ") + k.column + " = ? WHERE File1Id = ?",
                             {k.value, file1Id});
            gcnYear->execute("UPDATE File2 SET Amt = 123 WHERE File1Id = ?", {file1Id});
        };
        // The helper renders a File1 row's keys, amount and lines as one text.
        auto voucher = [&](long file1Id) {
            return gcnYear->query("SELECT f.NewID || '/' || f.OldId || '/' || f.DocId || '/' || f.DocPref || '/' || "
                                  "f.DocNo || '/' || f.DocAmt || '/' || (SELECT group_concat(File2Id || ':' || Amt) "
                                  "FROM File2 WHERE File1Id = f.File1Id) FROM File1 f WHERE f.File1Id = ?",
                                  {file1Id})
                .at(0, 0)
                .toText();
        };

        const auto edited = save(makeInvoice(InvoiceKind::Sales165, {{1, 4, 95}}, QString::number(++no))).saved;
        takeOver(edited.file1Id);
        const std::string other = voucher(edited.file1Id);
        const Invoice edit = shown(edited.spId);
        const auto resaved = save(edit).saved;
        // The edit writes a new voucher and points the EngnId 1 tie at it, leaving the taken
        // voucher unchanged.
        EXPECT_NE(resaved.file1Id, edited.file1Id);
        EXPECT_EQ(voucher(edited.file1Id), other);
        EXPECT_EQ(value("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {edited.spId}).toInt(),
                  resaved.file1Id);
        EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM File1 WHERE File1Id = ?", {resaved.file1Id}).toDouble(),
                         edit.footer.net);
        // The new voucher carries the invoice's own number.
        EXPECT_EQ(value("SELECT DocNo FROM File1 WHERE File1Id = ?", {resaved.file1Id}).toInt(), no);

        const auto deleted = save(makeInvoice(InvoiceKind::Sales165, {{1, 4, 95}}, QString::number(++no))).saved;
        takeOver(deleted.file1Id);
        const std::string another = voucher(deleted.file1Id);
        // The delete removes the invoice's ties but not the voucher the tie named.
        ASSERT_TRUE(InvoiceStore().DeleteDocument(deleted.spId));
        EXPECT_EQ(voucher(deleted.file1Id), another);
        EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ?", {deleted.spId}), 0);
        expectVouchersBalanced();
    }
}

// The challan an invoice bills by its number, checked again at the save: it may have been deleted
// since the number was typed.
TEST_F(InvoiceTest, AChallanBilledByItsNumberMustStillStandAtTheSave)
{
    const char* gone = "Can't save. Somebody else has deleted this DC.";
    // The helper replaces row spId with a challan of the given DocId, prefix "DC/", number 9, for
    // party 31. A DocId of 0 leaves no row.
    auto challanRow = [&](long spId, int docId) {
        gcnYear->execute("DELETE FROM SP WHERE SPId = ?", {spId});
        if (docId)
            db::InsertRow(*gcnYear, "SP", {{"SPId", spId}, {"NewId", 1}, {"OldId", 1}, {"DocId", docId},
                                           {"DocPref", "DC/"}, {"DocNo", 9}, {"DocDate", day(2)}, {"Act1Id", 31}});
    };
    // The helper makes an invoice that bills the challan both by its id and by the number "DC/9".
    auto billing = [&](InvoiceKind kind, long challanId, long no) {
        Invoice inv = makeInvoice(kind, {{1, 2, 100}}, QString::number(no));
        inv.dcSpId = challanId;
        inv.dcNo = QStringLiteral("DC/9");
        return inv;
    };
    struct Case {
        const char* name;
        int standing;   // the kind of document the challan's row is at the save; 0: none
        bool saved;
    };
    const Case cases[] = {
        {"deleted meanwhile", 0, false},
        {"its id taken by another kind of document", 170, false},
        {"standing", 164, true},
    };
    long no = 300;
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        // A challan of each kind's own: one billed by the other kind is billed already.
        const long challanId = kind == InvoiceKind::Sales165 ? 900 : 902;
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(DocIdOf(kind)) + ": " + k.name);
            // At the save, the challan row is absent, of kind 170 or of kind 164, as the case
            // says. Only kind 164 lets the save through.
            challanRow(challanId, k.standing);
            prompts.clear();
            const Counts before = tableCounts();
            // A refused save leaves one message and every count unchanged.
            const InvoiceSaveResult r = InvoiceStore().SaveDocument(billing(kind, challanId, ++no));
            EXPECT_EQ(r.ok(), k.saved);
            if (!k.saved) {
                EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
                ASSERT_EQ(prompts.shown().size(), 1u);
                EXPECT_EQ(prompts.last().text, gone);
                EXPECT_EQ(tableCounts(), before);
            }
        }
    }
    // A challan gone from under the 161 invoice billing it (a year file written while nothing
    // refused that delete): the invoice's later edit keeps what it billed and is saved.
    challanRow(901, 164);
    const auto s = save(billing(InvoiceKind::Sales161, 901, ++no)).saved;
    challanRow(901, 0);
    // The later edit is saved although the billed challan row is gone.
    EXPECT_TRUE(save(shown(s.spId)).ok());
}

} // namespace

// The order store: what a save, an edit and a delete leave in the year file, the draws of an order
// made from links, the guards, rollback on every failure, and the reads around the order window.

#include "OrderFixture.h"

#include "LibFun01.h"
#include "OrderMasters.h"
#include "OrderSearch.h"
#include "ShowsWhole.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <functional>

namespace {

// Table names in the order the Counts array and each case's `added` column use: index i of a
// Counts value is the row count of kTables[i], so index 8 is LnkTrn3.
const char* const kTables[] = {"SPOrd", "SPOrdDet", "SPOrdTerm", "SpFldDet", "LnkNew1",
                               "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3"};
using Counts = std::array<long long, 9>;

// Compares row counts of the order's tables before and after an action, and prepares link
// definitions, draws and balance reads for the cases below.
class OrderStoreTest : public OrderTest {
protected:
    Counts counts()
    {
        // Value-initialised so every slot starts at zero before the loop fills it from the nine
        // tables.
        Counts c{};
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = rows(kTables[i]);
        return c;
    }

    // Sets the edit and delete rule on the link definitions whose base is document type 2, id 1.
    // The guard cases show "0" allowing both, "1" forbidding delete, "2" forbidding edit and "4"
    // forbidding both.
    void setBaseEdit(const char* rule)
    {
        gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE DocType1 = '2' AND DocId1 = 1", {rule});
    }

    long offerOf(long spOrdId, int agQDefId)
    {
        // ifnull turns "no such offer" into 0 instead of NULL, so callers can test the result with
        // a plain comparison such as ASSERT_GT.
        return static_cast<long>(count("SELECT ifnull(max(LnkNew1Id), 0) FROM LnkNew1 WHERE DocType = '2' AND "
                                       "TrnId = ? AND AgQDefId = ?",
                                       {spOrdId, agQDefId}));
    }

    // A challan (document id 164) drawing one line from the order's offer of definition 1.
    void drawOnOrder(long spOrdId)
    {
        // Fails the test at once when the order has no offer of definition 1, for example an order
        // of open quantities, rather than posting a draw against offer 0.
        const long offer = offerOf(spOrdId, 1);
        ASSERT_GT(offer, 0);
        // The draw header and its line are written in one transaction, so a later read sees both
        // or neither.
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900;
        dc.docId = 164;
        dc.docDate = day(20);
        // Posts a challan (document 164, TrnId 900, dated day 20) as the drawing document. Its
        // line then takes quantity from the order's offer, which makes the order "drawn on" for
        // the guards.
        lp.writeDrawHeader(dc, 1, 0);
        lp.addDrawnLine(offer, {1, 1, 1, 95, QString()});
        t.commit();
    }

    double quotationBalance(long quotationNo, int prdId)
    {
        // Pending quantity of the quotation numbered quotationNo with prefix Q under definition 9
        // (quotation to order), read across all year files from day 1 for party 31 and the given
        // product.
        const auto b = GetPendingQtyAllYears(9, gNewId, gOldId, DocTypeSP, 77, QStringLiteral("Q"), quotationNo, day(1),
                                             31, prdId, *gcnSys);
        EXPECT_TRUE(b.has_value());
        // -1 for an unreadable balance makes the caller's equality check fail too, in addition to
        // the EXPECT_TRUE above.
        return b.value_or(-1);
    }
};

// Each case runs on emptied order tables and is compared with counts taken after the quotation
// bases were set up, so only the rows the case itself adds are measured.
TEST_F(OrderStoreTest, WhatNewEditedAndDeletedOrdersLeavePerTable)
{
    addQuotationToOrderLink();
    // Base A offers products 1 and 2, ten of each; base B offers ten of product 3. Their offers
    // have an SP document type, so the per-case cleanup keeps them.
    const long baseA = addSpOffer(9, 501, {{1, 10, 95}, {2, 10, 160}});
    const long baseB = addSpOffer(9, 502, {{3, 10, 210}});
    // One special field marked valid ('1') and one not ('0'), both for the sales order (document
    // 1, type '2'). The "special fields" case expects a SpFldDet row for each of them, including
    // the empty one.
    gcnMaster->execute("INSERT INTO SpFldMst (SPFldId, SpFldName, SpFldValid, SpFldNewId, SpFldDocId, SpFldDocType) "
                       "VALUES (1, 'Drawing', '1', 1, 1, '2'), (2, 'Notes', '0', 1, 1, '2')");
    // Baseline taken after the bases, so base offers and their lines cancel out of every
    // difference.
    const Counts base = counts();

    const auto withFields = [](SalesOrder o) {
        o.specialFields = {{1, QStringLiteral("Drawing"), QStringLiteral("1"), QStringLiteral("D-7")},
                           {2, QStringLiteral("Notes"), QStringLiteral("0"), QString()}};
        return o;
    };
    // Turns the saved copy into an edit of the stored order: isNew false and the id the save
    // returned.
    const auto edited = [&](SalesOrder o, const SavedOrder& s) {
        o.isNew = false;
        o.spOrdId = s.spOrdId;
        return o;
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        Counts added;  // SPOrd SPOrdDet SPOrdTerm SpFldDet LnkNew1 LnkNew2 LnkTrn1 LnkTrn2 LnkTrn3
    };
    // The demo company has two definitions with the sales order as base (to challans, to invoices):
    // a priced order offers itself twice with all its lines.
    const Case cases[] = {
        {"new, two lines, two terms", [&] { save(makeOrder({{1, 3, 95}, {2, 2, 160}})); },
         {1, 2, 2, 0, 2, 4, 0, 0, 0}},
        {"new with special fields, one of them empty",
         [&] { save(withFields(makeOrder({{1, 3, 95}}))); }, {1, 1, 2, 2, 2, 2, 0, 0, 0}},
        {"new without terms",
         [&] {
             // Two terms are what makeOrder gives: the other new cases add two SPOrdTerm rows, and
             // this one adds none.
             SalesOrder o = makeOrder({{1, 3, 95}});
             o.terms.clear();
             save(o);
         },
         {1, 1, 0, 0, 2, 2, 0, 0, 0}},
        {"new of open quantities offers nothing",
         [&] {
             // Open quantities need both the header flag and each line marked open. The expected
             // row shows such an order writes no offers (LnkNew1 and LnkNew2 stay at 0).
             SalesOrder o = makeOrder({{1, 3, 95}, {2, 2, 160}});
             o.openQty = true;
             for (auto& l : o.lines)
                 SetLineOpen(l, true);
             save(o);
         },
         {1, 2, 2, 0, 0, 0, 0, 0, 0}},
        {"new from links, lines from bases A, B, A",
         [&] { save(makeLinkedOrder(9, {{baseA, 1, 5, 95}, {baseB, 3, 4, 210}, {baseA, 2, 2, 160}})); },
         {1, 3, 2, 0, 2, 6, 1, 2, 3}},
        {"edited from three lines to one",
         [&] {
             // Three lines and two terms are cut to one each. SPOrdDet and SPOrdTerm end at 1, but
             // both special fields stay, and the two offers end with one offered line each
             // (LnkNew2 2).
             const SalesOrder o = withFields(makeOrder({{1, 3, 95}, {2, 2, 160}, {3, 1, 210}}));
             const SavedOrder s = save(o);
             const long offer1 = offerOf(s.spOrdId, 1);
             SalesOrder e = edited(o, s);
             e.lines.resize(1);
             e.terms.resize(1);
             save(e);
             // The edit rewrites the offer lines under the existing offer rows instead of creating
             // new offer ids.
             EXPECT_EQ(offerOf(s.spOrdId, 1), offer1) << "the offers keep their ids";
         },
         {1, 1, 1, 2, 2, 2, 0, 0, 0}},
        {"edited to open quantities withdraws its offers",
         [&] {
             const SalesOrder o = makeOrder({{1, 3, 95}, {2, 2, 160}});
             // Saved priced first, so it has two offers with two lines each. The edit to open
             // quantities removes all of them.
             SalesOrder e = edited(o, save(o));
             e.openQty = true;
             for (auto& l : e.lines)
                 SetLineOpen(l, true);
             save(e);
         },
         {1, 2, 2, 0, 0, 0, 0, 0, 0}},
        {"edited back from open quantities offers again",
         [&] {
             SalesOrder o = makeOrder({{1, 3, 95}});
             o.openQty = true;
             SetLineOpen(o.lines[0], true);
             // Starts open, so there are no offers, and is then saved priced. That yields the
             // usual two offers of one line each.
             SalesOrder e = edited(o, save(o));
             e.openQty = false;
             SetLineOpen(e.lines[0], false);
             save(e);
         },
         {1, 1, 2, 0, 2, 2, 0, 0, 0}},
        {"deleted",
         [&] {
             const SavedOrder s = save(withFields(makeOrder({{1, 3, 95}, {2, 2, 160}})));
             // A delete removes the order's header, lines, terms, special fields and its own
             // offers: all nine differences are zero.
             EXPECT_TRUE(OrderStore().DeleteDocument(s.spOrdId));
         },
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"deleted, made from links",
         [&] {
             // Deleting an order made from links also removes its draw rows in LnkTrn1 to LnkTrn3.
             const SavedOrder s = save(makeLinkedOrder(9, {{baseA, 1, 5, 95}, {baseB, 3, 4, 210}}));
             EXPECT_TRUE(OrderStore().DeleteDocument(s.spOrdId));
         },
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // For the order example A, B, A: 3 lines give 2 offers × 3 lines = 6 LnkNew2 rows, one LnkTrn1
    // header, one LnkTrn2 per distinct base (2) and one LnkTrn3 per line (3).
    for (const Case& c : cases) {
        for (const char* table : {"SPOrd", "SPOrdDet", "SPOrdTerm", "SpFldDet", "LnkTrn1", "LnkTrn2", "LnkTrn3"})
            gcnYear->execute(std::string("DELETE FROM ") + table);
        // Offered lines go before their offers, because the subquery finds them through LnkNew1.
        // Offers of other document types (the quotation bases) are kept.
        gcnYear->execute("DELETE FROM LnkNew2 WHERE LnkNew1Id IN (SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '2')");
        gcnYear->execute("DELETE FROM LnkNew1 WHERE DocType = '2'");
        c.act();
        const Counts now = counts();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i] - base[i], c.added[i]) << c.name << ": " << kTables[i];
    }
}

TEST_F(OrderStoreTest, HeaderLinesAndOffersAreStoredAsEnteredAndShownBack)
{
    // Document number "7" with prefix " so ": the prefix is stored with its spaces, as checked
    // below.
    SalesOrder o = makeOrder({{1, 3, 100}, {2, 2, 160}, {3, 1, 210}}, QStringLiteral("7"), QStringLiteral(" so "));
    // 10% off 3 × 100 gives Disc1Val 30. Excise at the 16% this line shows is then 270 × 0.16 =
    // 43.2. Sales tax at 4% of 313.2 is 12.528, stored as 12.53.
    o.lines[0].discRate = 10;
    RecalcLine(o.lines[0]);
    // CST at 2% on the second line is stored with PrdExt3 "3". LST on the first line is stored as
    // "2".
    o.lines[1].taxType = kTaxCst;
    o.lines[1].taxRate = 2;
    RecalcLine(o.lines[1]);
    o.lines[2].taxType = QStringLiteral("VAT");
    o.ordType = QStringLiteral("2");
    // Apostrophes and the newline in the remark must round-trip unchanged through the SQL writes.
    o.jobWork = QStringLiteral("O'Brien's turning");
    // 120 characters: Ext1 keeps the first 100, and ChptNo keeps 30 of them, as the checks below
    // show.
    o.chapterHead = QString(120, QLatin1Char('8'));
    o.remark = QStringLiteral("Line one\nLine 'two'");
    // Stored as ETVal.
    o.cessValue = 7;
    const SavedOrder s = save(o);
    ASSERT_GT(s.spOrdId, 0);

    const auto h = gcnYear->query("SELECT * FROM SPOrd WHERE SPOrdId = ?", {s.spOrdId});
    EXPECT_EQ(h.at(0, "DocPref").toQString(), QStringLiteral(" so "));
    EXPECT_EQ(h.at(0, "DocNo").toInt(), 7);
    EXPECT_EQ(h.at(0, "GrpId").toInt(), 4);
    EXPECT_EQ(h.at(0, "ActId").toInt(), 31);
    EXPECT_EQ(h.at(0, "CNTId").toInt(), 32);
    EXPECT_EQ(h.at(0, "IdMark1").toQString(), QStringLiteral("O'Brien's turning"));
    EXPECT_EQ(h.at(0, "OrdType").toQString(), QStringLiteral("2"));
    EXPECT_EQ(h.at(0, "DocDate").toDate(), day());
    EXPECT_EQ(h.at(0, "EffDate").toDate(), day(1));
    EXPECT_EQ(h.at(0, "Ext1").toQString(), QString(100, QLatin1Char('8')));
    EXPECT_EQ(h.at(0, "ChptNo").toQString(), QString(30, QLatin1Char('8')));
    EXPECT_EQ(h.at(0, "ExGoodsId").toInt(), 1);
    // "2" marks an order that is not of open quantities. SttsId "1" marks an order not made from
    // links.
    EXPECT_EQ(h.at(0, "OrdIsOpen").toQString(), QStringLiteral("2"));
    EXPECT_EQ(h.at(0, "SttsId").toQString(), QStringLiteral("1"));
    EXPECT_EQ(h.at(0, "UserId").toInt(), 1);
    EXPECT_DOUBLE_EQ(h.at(0, "ETRate").toDouble(), 2);
    EXPECT_DOUBLE_EQ(h.at(0, "ETVal").toDouble(), 7);
    // The header amount must equal OrderNet of the order as entered, so stored and computed totals
    // agree.
    EXPECT_DOUBLE_EQ(h.at(0, "DocAmt").toDouble(), OrderNet(o));
    EXPECT_EQ(h.at(0, "DocRmk").toQString(), o.remark);

    const auto lines = gcnYear->query("SELECT SrNo, Qty, Rate, Disc1Rate, Disc1Val, EDRate, EDVal, STax1Rate, "
                                      "STax1Val, PrdExt3 FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SrNo",
                                      {s.spOrdId});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.at(0, 0).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.at(0, 4).toDouble(), 30);
    EXPECT_DOUBLE_EQ(lines.at(0, 6).toDouble(), 43.2);
    EXPECT_DOUBLE_EQ(lines.at(0, 8).toDouble(), 12.53);
    EXPECT_EQ(lines.at(0, 9).toQString(), QStringLiteral("2"));
    EXPECT_EQ(lines.at(1, 9).toQString(), QStringLiteral("3"));
    // The "VAT" line keeps its tax figures but gets no tax-type code. LoadOrder shows it back with
    // an empty tax type.
    EXPECT_TRUE(lines.at(2, 9).isNull()) << "a tax type other than LST or CST is not written";

    // Each of the two offers carries the lines, amount = rate x quantity.
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew2 n2 JOIN LnkNew1 n1 ON n1.LnkNew1Id = n2.LnkNew1Id WHERE "
                    "n1.TrnId = ? AND n1.DocType = '2' AND n2.Amt = n2.Rate * n2.Qty",
                    {s.spOrdId}),
              6);
    // Both offers copy the header's number, prefix (spaces kept), party, group and document id.
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE TrnId = ? AND DocType = '2' AND DocNo = 7 AND DocPref = ' so ' "
                    "AND ActId = 31 AND GrpId = 4 AND DocId = 1",
                    {s.spOrdId}),
              2);

    // Shown back: the figures the grid showed when it was entered.
    const auto shown = OrderStore().LoadOrder(s.spOrdId);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->lines.size(), 3u);
    // Amount 300 is before discount. subTotal 313.2 = 270 + 43.2, and total 325.73 = 313.2 +
    // 12.53.
    EXPECT_DOUBLE_EQ(shown->lines[0].amount, 300);
    EXPECT_DOUBLE_EQ(shown->lines[0].subTotal, 313.2);
    EXPECT_DOUBLE_EQ(shown->lines[0].total, 325.73);
    EXPECT_EQ(shown->lines[1].taxType, kTaxCst);
    EXPECT_EQ(shown->lines[2].taxType, QString());
    EXPECT_EQ(shown->partyCode, QStringLiteral("P001"));
    EXPECT_EQ(shown->customerName, QStringLiteral("Bharat Auto Components"));
    EXPECT_EQ(shown->exGoodsName, QStringLiteral("Excisable Goods"));
    // Shown back from Ext1, so the 120 entered characters come back as 100.
    EXPECT_EQ(shown->chapterHead, QString(100, QLatin1Char('8')));
    ASSERT_EQ(shown->terms.size(), 2u);
    EXPECT_EQ(shown->terms[0].termName, QStringLiteral("Payment within 30 days"));
    EXPECT_EQ(shown->terms[1].value, QStringLiteral("Ex works"));

    // An open order's lines are stored with quantity -1 and shown as open.
    SalesOrder open = makeOrder({{1, 3, 95}}, QStringLiteral("8"));
    open.openQty = true;
    SetLineOpen(open.lines[0], true);
    const SavedOrder so = save(open);
    // Quantity -1 in SPOrdDet is how an open line is stored. LoadOrder turns it back into the open
    // flag.
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdDet WHERE SPOrdId = ? AND Qty = -1", {so.spOrdId}), 1);
    EXPECT_TRUE(OrderStore().LoadOrder(so.spOrdId)->lines[0].open);
    // Another company's or kind's order is not shown.
    gcnYear->execute("UPDATE SPOrd SET DocId = 2 WHERE SPOrdId = ?", {so.spOrdId});
    // LoadOrder finds only orders of the current document id, so changing DocId to 2 hides the
    // order.
    EXPECT_FALSE(OrderStore().LoadOrder(so.spOrdId).has_value());
}

TEST_F(OrderStoreTest, ANumberTakenMeanwhileGetsTheNextOfItsSeries)
{
    // "SO" and "B" are separate series, so each takes number 1.
    save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("SO")));
    save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("B")));
    // " so" is entered as number 1, but it lands on 2 because "SO" already holds 1 under that
    // prefix despite case and spaces. Both offers carry the new number too.
    const SavedOrder second = save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral(" so")));
    EXPECT_EQ(second.docNo, 2);
    EXPECT_EQ(count("SELECT DocNo FROM SPOrd WHERE SPOrdId = ?", {second.spOrdId}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE TrnId = ? AND DocNo = 2", {second.spOrdId}), 2);
}

TEST_F(OrderStoreTest, AnOrderFromLinksDrawsPerBaseAndItsDeleteGivesTheBalanceBack)
{
    addQuotationToOrderLink();
    const long baseA = addSpOffer(9, 501, {{1, 10, 95}, {2, 10, 160}});
    const long baseB = addSpOffer(9, 502, {{3, 10, 210}});
    // Draws 5 of product 1 and 2 of product 2 from quotation 501, and 4 of product 3 from 502.
    const SavedOrder s = save(makeLinkedOrder(9, {{baseA, 1, 5, 95}, {baseB, 3, 4, 210}, {baseA, 2, 2, 160}}));

    const auto t1 = gcnYear->query("SELECT LnkTrn1Id, AgQDefId, DocType, TrnId, DocId FROM LnkTrn1");
    ASSERT_EQ(t1.size(), 1u);
    // One draw header per order, pointing at the order (DocType "2", TrnId = SPOrdId) under
    // definition 9.
    EXPECT_EQ(t1.at(0, 0).toInt(), s.lnkTrn1Id);
    EXPECT_EQ(t1.at(0, 1).toInt(), 9);
    EXPECT_EQ(t1.at(0, 2).toQString(), QStringLiteral("2"));
    EXPECT_EQ(t1.at(0, 3).toInt(), s.spOrdId);
    // Two rows, one per distinct base in first-seen order: 501 then 502, each with the base's
    // document type "1".
    const auto t2 = gcnYear->query("SELECT LnkTrn2Id, TrnId, DocType, DocNo FROM LnkTrn2 ORDER BY LnkTrn2Id");
    ASSERT_EQ(t2.size(), 2u);
    EXPECT_EQ(t2.at(0, 1).toInt(), 501);
    EXPECT_EQ(t2.at(1, 1).toInt(), 502);
    EXPECT_EQ(t2.at(0, 2).toQString(), QStringLiteral("1"));
    const auto t3 = gcnYear->query("SELECT LnkTrn2Id, SrNo, PrdId, Qty FROM LnkTrn3 ORDER BY LnkTrn3Id");
    ASSERT_EQ(t3.size(), 3u);
    // Lines are grouped by base, not by entry order: the third line, again from A, points at A's
    // LnkTrn2 row.
    EXPECT_EQ(t3.at(2, 0).toInt(), t2.at(0, 0).toInt()) << "the third line belongs to base A";
    for (std::size_t r = 0; r < 3; ++r)
        EXPECT_EQ(t3.at(r, 1).toInt(), 1) << "every drawn row of an order carries serial 1";
    // SttsId "2" marks an order made from links. The edit guard refuses such an order.
    EXPECT_EQ(gcnYear->query("SELECT SttsId FROM SPOrd").at(0, 0).toQString(), QStringLiteral("2"));

    // Pending balance is offered quantity minus drawn quantity: 10 - 5 = 5, 10 - 2 = 8 and 10 - 4
    // = 6.
    EXPECT_DOUBLE_EQ(quotationBalance(501, 1), 5);
    EXPECT_DOUBLE_EQ(quotationBalance(501, 2), 8);
    EXPECT_DOUBLE_EQ(quotationBalance(502, 3), 6);
    ASSERT_TRUE(OrderStore().DeleteDocument(s.spOrdId));
    // The delete removes the draws, so each quotation line is back to its full 10.
    EXPECT_DOUBLE_EQ(quotationBalance(501, 1), 10);
    EXPECT_DOUBLE_EQ(quotationBalance(502, 3), 10);
}

TEST_F(OrderStoreTest, EveryFailedSaveRollsBackAndTellsTheUser)
{
    addQuotationToOrderLink();
    // Base A offers only product 1. The first case draws product 2 from offer 777, which does not
    // exist, so the save finds a missing base.
    const long baseA = addSpOffer(9, 501, {{1, 10, 95}});
    const SalesOrder stored = makeOrder({{1, 3, 95}, {2, 2, 160}});
    const SavedOrder s = save(stored);
    SalesOrder edit = stored;
    edit.isNew = false;
    edit.spOrdId = s.spOrdId;
    // The edit shortens the stored order to one line, so a save that went through would change
    // SPOrdDet visibly.
    edit.lines.resize(1);

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        SalesOrder order;
        OrderSaveResult::Status status;
        QString text;      // the message, or a part of it
        QString title;
    };
    // The trigger aborts the first insert into SPOrdTerm, which comes after the header and lines
    // are written, so rollback of the earlier writes is what gets tested.
    const std::string failTrigger = "CREATE TRIGGER failTerms BEFORE INSERT ON SPOrdTerm BEGIN "
                                    "SELECT RAISE(ABORT, 'disk full'); END";
    const Case cases[] = {
        {"a drawn line whose base offer is gone", {}, {}, makeLinkedOrder(9, {{baseA, 1, 5, 95}, {777, 2, 1, 160}},
                                                                        QStringLiteral("2")),
         OrderSaveResult::Status::MissingBase, QStringLiteral("Can't Save. Some problem occured while saving."),
         QStringLiteral("Save Error")},
        {"an edited order deleted meanwhile",
         [&] { gcnYear->execute("UPDATE SPOrd SET SPOrdId = 99 WHERE SPOrdId = ?", {s.spOrdId}); },
         [&] { gcnYear->execute("UPDATE SPOrd SET SPOrdId = ? WHERE SPOrdId = 99", {s.spOrdId}); }, edit,
         OrderSaveResult::Status::RecordDeleted, QStringLiteral("Can't save. Somebody else has deleted this record."),
         prompt::kAppTitle},
        {"the file refuses a write near the end of a new order", [&] { gcnYear->execute(failTrigger); },
         [&] { gcnYear->execute("DROP TRIGGER failTerms"); }, makeOrder({{1, 1, 95}}, QStringLiteral("3")),
         OrderSaveResult::Status::Failed, QStringLiteral("T11.sdb"), QStringLiteral("Save Error")},
        {"the file refuses a write near the end of an edit", [&] { gcnYear->execute(failTrigger); },
         [&] { gcnYear->execute("DROP TRIGGER failTerms"); }, edit, OrderSaveResult::Status::Failed,
         QStringLiteral("T11.sdb"), QStringLiteral("Save Error")},
    };
    // Each case is checked for unchanged rows in all nine tables and unchanged line ids, no
    // transaction left open, gPrintTrnId untouched and exactly one message.
    for (const Case& c : cases) {
        if (c.arrange)
            c.arrange();
        const Counts before = counts();
        const auto linesBefore = gcnYear->query("SELECT SPOrdDetId, PrdId, Qty FROM SPOrdDet ORDER BY SPOrdDetId");
        prompts.clear();
        // Sets the global and the local copy to 4242, so a failed save that still set a print id
        // would show.
        const long printBefore = gPrintTrnId = 4242;
        const OrderSaveResult r = OrderStore().SaveDocument(c.order, false, false);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(counts(), before) << c.name;
        const auto linesAfter = gcnYear->query("SELECT SPOrdDetId, PrdId, Qty FROM SPOrdDet ORDER BY SPOrdDetId");
        EXPECT_EQ(linesAfter.size(), linesBefore.size()) << c.name;
        EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        EXPECT_EQ(gPrintTrnId, printBefore) << c.name;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        // Only part of the text is compared for file errors. The message there includes the year
        // file's name T11.sdb.
        EXPECT_TRUE(prompts.last().text.contains(c.text)) << c.name << ": " << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, c.title) << c.name;
        if (c.undo)
            c.undo();
    }
}

TEST_F(OrderStoreTest, EditAndDeleteGuards)
{
    struct Case {
        const char* name;
        std::function<void(long id)> arrange;
        const char* editRefusal;     // nullptr: edit allowed
        bool keepsHeader;
        const char* deleteRefusal;   // nullptr: delete allowed
    };
    // Each case's columns are the arrangement, the expected edit refusal, whether an allowed edit
    // must keep date, party and open quantity, and the expected delete refusal.
    const Case cases[] = {
        {"plain order", {}, nullptr, false, nullptr},
        {"amended",
         [&](long id) { gcnYear->execute("INSERT INTO SPOA (SPOAId, AmdPref, AmdNo, DocId, SPOrdId) VALUES (1, '', 1, 1, ?)",
                                         {id}); },
         "Can't Edit. Amendment found for this order.", false, "Can't Delete. Amendment found for this order."},
        {"scheduled",
         [&](long id) { gcnYear->execute("INSERT INTO SPOrdSch (SpOrdSchId, SchPref, SchNo, SPOrdId, DocId) "
                                         "VALUES (1, '', 1, ?, 1)",
                                         {id}); },
         nullptr, true, "Can't Delete. Schedule is defined for this order."},
        {"drawn on, definitions forbid editing",
         [&](long id) { setBaseEdit("2"); drawOnOrder(id); },
         "In Link defination it is defined that it can not be Edited.", false, nullptr},
        {"drawn on, definitions forbid deleting",
         [&](long id) { setBaseEdit("1"); drawOnOrder(id); },
         nullptr, true, "In Link defination it is defined that it can not be Deleted."},
        {"drawn on, definitions forbid both",
         [&](long id) { setBaseEdit("4"); drawOnOrder(id); },
         "In Link defination it is defined that it can not be Edited.", false,
         "In Link defination it is defined that it can not be Deleted."},
        {"drawn on, definitions allow both",
         [&](long id) { setBaseEdit("0"); drawOnOrder(id); }, nullptr, true, nullptr},
        // A base of another year carried into this file with the same id: its draws are not on this
        // order.
        {"a carried base of another year shares the id",
         [&](long id) {
             // Rule "4" would forbid both, but the draw below is on a carried offer of OldId 2, so
             // the guards must not count it against this year's order.
             setBaseEdit("4");
             db::Transaction t(*gcnYear);
             LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
             LinkDocument dc;
             dc.docType = DocTypeSP;
             dc.trnId = 901;
             dc.docId = 164;
             dc.docDate = day(20);
             lp.writeDrawHeader(dc, 1, 0);
             // Next free LnkNew1 id. The offer inserted under it has this order's id as TrnId, but
             // OldId 2 and Carried 1.
             const long carried = static_cast<long>(GetNextId(*gcnYear, "SELECT max(LnkNew1Id) FROM LnkNew1"));
             gcnYear->execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, "
                              "DocNo, DocDate, ActId, Carried) VALUES (?, ?, 2, 1, '2', ?, 1, 'OLD', 55, ?, 31, 1)",
                              {carried, gNewId, id, day(-200)});
             lp.addDrawnLine(carried, {1, 1, 1, 95, QString()});
             t.commit();
         },
         nullptr, false, nullptr},
    };
    const QString headerLocked = QStringLiteral("Can't save. This order has been scheduled or drawn on meanwhile: its "
                                                "date, party and Open Quantity can not be changed.");
    for (const Case& c : cases) {
        // Every case starts from an empty file with one freshly saved plain order, so the draws of
        // an earlier case do not carry over.
        for (const char* table : {"SPOrd", "SPOrdDet", "SPOrdTerm", "SPOA", "SPOrdSch", "LnkNew1", "LnkNew2",
                                  "LnkTrn1", "LnkTrn2", "LnkTrn3"})
            gcnYear->execute(std::string("DELETE FROM ") + table);
        const SavedOrder s = save(makeOrder({{1, 3, 95}}));
        // Edit and Delete were pressed on the plain order, and passed; then another user arranged
        // the case before the save or the delete.
        SalesOrder shown = *OrderStore().LoadOrder(s.spOrdId);
        // Both guards pass before the arrangement, so any later refusal comes from the change made
        // in between.
        ASSERT_TRUE(OrderStore().EditDocumentGuard(shown).allowed());
        ASSERT_FALSE(OrderStore().CanDeleteDocument(s.spOrdId).has_value());
        if (c.arrange)
            c.arrange(s.spOrdId);
        const OrderEditGuard g = OrderStore().EditDocumentGuard(shown);
        // An empty string stands for "no refusal" on both sides, so one comparison covers allowed
        // and refused edits.
        EXPECT_EQ(g.refusal ? g.refusal->text : QString(), c.editRefusal ? QString::fromLatin1(c.editRefusal) : QString())
            << c.name;
        if (!g.refusal) {
            EXPECT_EQ(g.keepsHeader(), c.keepsHeader) << c.name;
        }
        const auto d = OrderStore().CanDeleteDocument(s.spOrdId);
        EXPECT_EQ(d ? d->text : QString(), c.deleteRefusal ? QString::fromLatin1(c.deleteRefusal) : QString())
            << c.name;

        // The save asks again inside its transaction: a new date is refused when the order is now
        // scheduled or drawn on, and any edit when the guards now refuse it.
        SalesOrder moved = shown;
        // A new date is a header change. It is refused by the edit rule when there is one,
        // otherwise by the header lock when the order is scheduled or drawn on.
        moved.docDate = day(12);
        SalesOrder raised = shown;
        // A quantity change alone touches no header field, so only an edit refusal stops it.
        raised.lines[0].qty = 4;
        RecalcLine(raised.lines[0]);
        const QString editRefusal = c.editRefusal ? QString::fromLatin1(c.editRefusal) : QString();
        const std::pair<const SalesOrder*, QString> edits[] = {
            {&moved, !editRefusal.isEmpty() ? editRefusal : c.keepsHeader ? headerLocked : QString()},
            {&raised, editRefusal}};
        for (const auto& [edit, refusal] : edits) {
            const Counts before = counts();
            const auto stored = gcnYear->query("SELECT DocDate, DocAmt FROM SPOrd");
            prompts.clear();
            const OrderSaveResult r = OrderStore().SaveDocument(*edit, false, false);
            EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
            // An allowed edit is only checked for success. The message is shown in the failure
            // output if a prompt appeared.
            if (refusal.isEmpty()) {
                EXPECT_TRUE(r.ok()) << c.name << ": " << (prompts.empty() ? "" : prompts.last().text.toStdString());
                continue;
            }
            EXPECT_EQ(r.status, OrderSaveResult::Status::Refused) << c.name;
            ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
            EXPECT_EQ(prompts.last().text, refusal) << c.name;
            EXPECT_EQ(counts(), before) << c.name;
            const auto after = gcnYear->query("SELECT DocDate, DocAmt FROM SPOrd");
            // A refused save leaves both the stored date and the stored amount as they were.
            EXPECT_EQ(after.at(0, 0).toDate(), stored.at(0, 0).toDate()) << c.name;
            EXPECT_DOUBLE_EQ(after.at(0, 1).toDouble(), stored.at(0, 1).toDouble()) << c.name;
        }

        // So does the delete, after its question.
        const Counts before = counts();
        prompts.clear();
        const bool deleted = OrderStore().DeleteDocument(s.spOrdId);
        EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        EXPECT_EQ(deleted, c.deleteRefusal == nullptr) << c.name;
        // before[8] is LnkTrn3: the challan's drawn line stays whether or not the order is
        // deleted.
        EXPECT_EQ(rows("LnkTrn3"), before[8]) << c.name << ": a later document's draw stays either way";
        if (deleted) {
            EXPECT_EQ(rows("SPOrd"), 0) << c.name;
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
            EXPECT_EQ(prompts.last().text, QString::fromLatin1(c.deleteRefusal)) << c.name;
            EXPECT_EQ(counts(), before) << c.name;
        }
    }
    // An order made from links is never edited.
    SalesOrder linked = makeOrder({{1, 1, 95}});
    // kSttsIdLinked alone triggers the refusal: this order was never saved.
    linked.sttsId = kSttsIdLinked;
    const OrderEditGuard g = OrderStore().EditDocumentGuard(linked);
    ASSERT_TRUE(g.refusal.has_value());
    EXPECT_EQ(g.refusal->text, QStringLiteral("This document has  adjusted against some other document. Hence can't "
                                              "Edit.\nInstead Delete & Add New document."));
}

TEST_F(OrderStoreTest, OldOrderNumberIsPrefixAndNumberRunTogether)
{
    const SavedOrder so7 = save(makeOrder({{1, 1, 95}}, QStringLiteral("7"), QStringLiteral("So ")));
    const SavedOrder plain = save(makeOrder({{1, 1, 95}}, QStringLiteral("12"), QString()));
    OrderStore store;
    // Matching ignores case and surrounding spaces and runs prefix and number together: " so7 "
    // finds prefix "So " with number 7.
    EXPECT_EQ(store.FindOrderByOldNo(QStringLiteral(" so7 ")), so7.spOrdId);
    EXPECT_EQ(store.FindOrderByOldNo(QStringLiteral("12")), plain.spOrdId);
    // An inner space, a longer number, a bare number without the prefix and quote-laden text all
    // find nothing, returning 0.
    for (const char* text : {"SO 7", "SO70", "7", "x' OR '1'='1", "SO7'--"})
        EXPECT_EQ(store.FindOrderByOldNo(QString::fromLatin1(text)), 0) << text;
    // Another year's order of the same number is not this year's.
    gcnYear->execute("UPDATE SPOrd SET OldId = 2 WHERE SPOrdId = ?", {so7.spOrdId});
    // Only orders of the current year (OldId) are searched.
    EXPECT_EQ(store.FindOrderByOldNo(QStringLiteral("SO7")), 0);
}

TEST_F(OrderStoreTest, ZeroExciseSettingIsReadTheSameWhateverTheRowOrder)
{
    db::Connection& x = *gcnDocSet;
    x.execute("DELETE FROM DocSet");
    // With no rows the setting is unknown, not false.
    EXPECT_FALSE(ReadZeroExciseAllowed(x, gNewId).has_value());
    // The settings-driven invoice's row stored first, the fixed-layout invoice's second.
    x.execute("INSERT INTO DocSet (NewId, DocId, Set1) VALUES (1, 165, '0000000000'), (1, 161, '0000000001')");
    EXPECT_EQ(ReadZeroExciseAllowed(x, gNewId), std::optional<bool>(true));
    x.execute("DELETE FROM DocSet WHERE DocId = 161");
    // With only the 165 row left, its tenth character "0" gives false.
    EXPECT_EQ(ReadZeroExciseAllowed(x, gNewId), std::optional<bool>(false));
    x.execute("UPDATE DocSet SET Set1 = '000000000'");
    // Both a nine-character string and a tenth character other than 0 or 1 give no answer.
    EXPECT_FALSE(ReadZeroExciseAllowed(x, gNewId).has_value()) << "too short a string says nothing";
    x.execute("UPDATE DocSet SET Set1 = '000000000X'");
    EXPECT_FALSE(ReadZeroExciseAllowed(x, gNewId).has_value());
    EXPECT_FALSE(ReadZeroExciseAllowed(x, 2).has_value()) << "another company's rows";
}

TEST_F(OrderStoreTest, ExcisableGoodsAddedWithTheNextIdOrNotAtAll)
{
    db::Connection& m = *gcnMaster;
    // The master already holds two goods, so the new one takes id 3. The lookup matches the name
    // ignoring case and surrounding spaces.
    EXPECT_EQ(AddExGood(m, QStringLiteral("Brass Part's")), std::optional<int>(3));
    EXPECT_EQ(ExGoodByName(m, QStringLiteral(" brass part's ")), std::optional<int>(3));
    m.execute("CREATE TRIGGER failGoods BEFORE INSERT ON ExGood BEGIN SELECT RAISE(ABORT, 'read-only'); END");
    // A refused insert gives no id, leaves the count at 3, closes its transaction and names the
    // master file M1.sdb in the message.
    EXPECT_FALSE(AddExGood(m, QStringLiteral("Copper")).has_value());
    EXPECT_EQ(count("SELECT count(*) FROM ExGood", {}, &m), 3);
    EXPECT_FALSE(m.inTransaction());
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("M1.sdb")));
}

TEST_F(OrderStoreTest, OrderSearchesListTheCompanysOrdersByPrefixAndNumber)
{
    // SO 2 is saved before SO 1, so the sorted result below does not depend on insert order.
    save(makeOrder({{1, 1, 95}}, QStringLiteral("2"), QStringLiteral("SO")));
    SalesOrder open = makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("SO"));
    open.openQty = true;
    open.partyId = 33;
    SetLineOpen(open.lines[0], true);
    save(open);
    save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("A")));
    // Row 90 belongs to year 2 and row 91 to document id 2, so neither may appear in this year's
    // sales-order list.
    gcnYear->execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, OldId, DocId, OrdIsOpen) "
                     "VALUES (90, 'A', 0, 1, 2, 1, '1'), (91, 'A', 0, 1, 1, 2, '1')");

    // With no master connection the rows carry no party name. The list is sorted by prefix, then
    // number: A 1, SO 1, SO 2.
    const auto all = LoadOrderSearchRows(*gcnYear, nullptr, gNewId, gOldId, 1, false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].docNoText(), QStringLiteral("A  1"));
    EXPECT_EQ(all[1].docNoText(), QStringLiteral("SO  1"));
    EXPECT_EQ(all[2].docNoText(), QStringLiteral("SO  2"));
    EXPECT_EQ(all[0].partyName, QString());

    // Only the order of open quantities is listed. Its party 33 is named from the master
    // connection.
    const auto openOnly = LoadOrderSearchRows(*gcnYear, gcnMaster.get(), gNewId, gOldId, 1, true);
    ASSERT_EQ(openOnly.size(), 1u);
    EXPECT_EQ(openOnly[0].docNoText(), QStringLiteral("SO  1"));
    EXPECT_EQ(openOnly[0].partyName, QStringLiteral("Sunrise Engineering Co."));
}

TEST_F(OrderStoreTest, SearchDialogsReturnThePickOrNothing)
{
    const SavedOrder b = save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("B")));
    save(makeOrder({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("A")));
    // "A" sorts before "B", so an immediate OK picks the second saved order.
    const long a = gcnYear->query("SELECT SPOrdId FROM SPOrd WHERE DocPref = 'A'").at(0, 0).toInt();
    // Ok at once: the first order in prefix and number order.
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(dlg, "accept");
    });
    EXPECT_EQ(frmSearchSO::Pick(1), a);
    EXPECT_EQ(gPickedId, a);
    // Pick also leaves the chosen id and the calling document id in globals.
    EXPECT_EQ(gCallDocId, 1);
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(dlg, "reject");
    });
    // Cancel returns 0 and picks nothing.
    EXPECT_EQ(frmSearchSO::Pick(1), 0);
    EXPECT_NE(b.spOrdId, a);

    // No order of open quantities: the schedule's choice says so and offers only Cancel.
    frmSrchOrder choice;
    // No order of open quantities exists yet, so FillList shows the message and leaves only Cancel
    // usable.
    choice.FillList();
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no Document."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Search for Document"));
    EXPECT_FALSE(choice.cmdDoc[0]->isEnabled());
    EXPECT_EQ(choice.windowTitle(), QStringLiteral("Search for Order"));

    // With one, its date shows whole in the narrow "Doc Date" column.
    SalesOrder open = makeOrder({{1, 1, 95}}, QStringLiteral("7"), QStringLiteral("SO"));
    open.openQty = true;
    SetLineOpen(open.lines[0], true);
    save(open);
    frmSrchOrder withOne;
    withOne.FillList();
    ASSERT_EQ(withOne.lvwDoc->topLevelItemCount(), 1);
    ASSERT_EQ(withOne.lvwDoc->headerItem()->text(1), QStringLiteral("Doc Date"));
    // Checks that the date text of the only row fits the "Doc Date" column without being clipped.
    EXPECT_TRUE(CellShowsWhole(*withOne.lvwDoc, *withOne.lvwDoc->header(), 0, 1))
        << withOne.lvwDoc->topLevelItem(0)->text(1).toStdString();
}

} // namespace

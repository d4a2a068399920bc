/*
 * Exercises ChallanStore on delivery challans (DocId 164): what a save, edit or delete writes to
 * the ten year tables, the columns and link rows it fills, the balances it leaves on bases, and
 * how it refuses with messages. The fixture snapshots row counts in kTables order, reads pending
 * balances through GetPendingQtyAllYears, and stages outside events: draws by a later invoice,
 * invoices naming the challan in DCGRN, and BaseEdit rules in the master file. Many tests are
 * tables of cases run in one loop, so each case first empties the year, or calls startAfresh,
 * because rows and rules would otherwise carry over from the previous case. Refusals are checked
 * both in the returned SaveResult or guard and in the prompts the store shows, and usually also by
 * comparing counts() before and after.
 */
#include "ChallanFixture.h"

#include "DocNumbering.h"
#include "LibFun01.h"
#include "Words.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <array>
#include <functional>

namespace {

// The order here is the column order of Counts and of every expected array in
// WhatNewEditedAndDeletedChallansLeavePerTable. Counts has 10 slots, one per entry, so a table
// added here needs a wider array and longer expected rows.
const char* const kTables[] = {"SP", "SPDet", "SF1", "SF2", "MdlsDefM", "LnkNew1", "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3"};
using Counts = std::array<long long, 10>;

// Adds snapshot, balance and staging helpers to ChallanTest. baseDate_ is the only state of its
// own; everything else lives in the fixture's open connections.
class ChallanStoreTest : public ChallanTest {
protected:
    // Row counts of every challan table at this moment. Two snapshots compared with == show
    // whether an operation left any table changed, which is how refused or failed saves and
    // deletes are checked.
    Counts counts()
    {
        // Value-initialised, so a slot that the loop does not reach would read 0 rather than
        // garbage.
        Counts c{};
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = rows(kTables[i]);
        return c;
    }

    // Pending quantity of product prdId on sales order orderNo under definition agQDefId, over all
    // years. It uses baseDate_ when that has been set and day(1) otherwise.
    double balance(long orderNo, int prdId, int agQDefId = 1)
    {
        const auto b = GetPendingQtyAllYears(agQDefId, gNewId, 1, DocTypeOrder, 1, QStringLiteral("SO"), orderNo,
                                             baseDate_.isValid() ? baseDate_ : day(1), 31,
                                             prdId, *gcnSys);
        // An absent result fails the test here, and -1 is returned so that the balance comparison
        // also fails visibly instead of matching 0.
        EXPECT_TRUE(b.has_value());
        return b.value_or(-1);
    }

    // Every table a challan writes emptied, for the next case of a table.
    void emptyYear()
    {
        // Clears the year rows only. AgQDef lives in the master file and survives, and order
        // offers are gone too (they sit in LnkNew1/LnkNew2), so each case must add its own order
        // afterwards.
        for (const char* table : kTables)
            gcnYear->execute(std::string("DELETE FROM ") + table);
    }

    // An empty year with both definitions open to edits and deletes, and no message shown yet.
    void startAfresh()
    {
        // BaseEdit is reset because cases change it in the master file, which emptyYear leaves
        // alone. "0" lets both Edit and Delete through, as the "other value: both" case shows.
        emptyYear();
        setBaseEdit(3, "0");
        setBaseEdit(4, "0");
        // Cleared so that each case's prompt checks count only its own messages.
        prompts.clear();
    }

    void setBaseEdit(int agQDefId, const char* rule)
    {
        // The rule is bound as text; the guard cases use "0", "1", "2" and "4".
        gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {rule, agQDefId});
    }

    // A later document (an invoice, id 165) drawing one line from the challan's offer of a definition.
    void drawOnChallan(long spId, int agQDefId, double qty)
    {
        // A challan's own offers carry DocType '1' and its SPId as TrnId, one per definition. This
        // picks the offer of the definition the invoice draws through.
        const long offer = GetFieldValue(*gcnYear, "SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '1' AND TrnId = ? "
                                                   "AND AgQDefId = ?",
                                         {spId, agQDefId})
                               .toInt();
        // Being inside a void helper, a failed ASSERT returns only from this helper; the calling
        // test goes on.
        ASSERT_GT(offer, 0);
        // The draw header and its line are written in one transaction and appear together on
        // commit.
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        // TrnId 900 is far above the challan ids these tests create, so the invoice's draw cannot
        // be taken for the challan's own.
        LinkDocument inv;
        inv.docType = DocTypeSP;
        inv.trnId = 900;
        inv.docId = 165;
        inv.docDate = day(20);
        lp.writeDrawHeader(inv, agQDefId, 0);
        lp.addDrawnLine(offer, {1, 1, qty, 95, QString()});
        t.commit();
    }

    // A stored document of the kind that names the challan in its DCGRN: an excise invoice (165 or
    // 161) billing it by its number, or another kind using the column for something of its own.
    void namedInDcgrn(long spId, int docId, long invoiceId = 50)
    {
        // A bare SP row with only the columns the guards need: its DocId picks the kind (165 and
        // 161 block the challan, 170 does not), and DCGRN holds the challan's SPId. invoiceId
        // defaults to 50 to stay clear of the small challan ids.
        gcnYear->execute("INSERT INTO SP (SPId, DocId, DCGRN, NewId, OldId) VALUES (?, ?, ?, ?, ?)",
                         {invoiceId, docId, spId, gNewId, gOldId});
    }

    // Invalid until a test sets it. BalancesAfterDrawsAcrossTwoYears sets it so that balance()
    // keeps asking about the year 1 date after the company switches to year 2.
    QDate baseDate_;
};

// The messages are compared exactly, so their spelling, double spaces and line break are kept as
// the store shows them.
const char* const kBilledNoEdit = "Can't Edit. Sales invoice is prepared from this DC.";
const char* const kBilledNoDelete = "Can't Delete. Sales invoice is prepared from this DC.";
const char* const kLinkedNoEdit = "This document has  adjusted against some other document. Hence can't Edit.\n"
                                  "Instead Delete & Add New document.";
const char* const kRuleNoEdit = "In Link defination it is defined that it can not be Edited.";
const char* const kRuleNoDelete = "In Link defination it is defined that it can not be Deleted.";

// Each case is run on an empty year with a fresh order offer, then all ten table counts are
// compared.
TEST_F(ChallanStoreTest, WhatNewEditedAndDeletedChallansLeavePerTable)
{
    // act gets the order offer's id; expected is the row count of each table, in the order of
    // kTables.
    struct Case {
        const char* name;
        std::function<void(long offer)> act;
        Counts expected;  // SP SPDet SF1 SF2 MdlsDefM LnkNew1 LnkNew2 LnkTrn1 LnkTrn2 LnkTrn3
    };
    // Every case starts from a sales order offer (1 LnkNew1, 2 LnkNew2); the challan is a base of
    // definitions 3 and 4, so it publishes two offers with all its lines.
    const Case cases[] = {
        {"new normal", [&](long) { save(makeChallan({{1, 3, 95}, {2, 2, 160}})); },
         {1, 2, 1, 2, 1, 3, 6, 0, 0, 0}},
        {"new linked", [&](long o) { save(makeLinkedChallan(1, {{o, 1, 5, 50}, {o, 2, 4, 20}})); },
         {1, 2, 1, 2, 1, 3, 6, 1, 1, 2}},
        {"edited 3 lines to 1",
         [&](long) {
             // Three lines cut to one: SPDet and SF2 fall to 1, and LnkNew2 to 4, that is the
             // order's 2 plus 1 line in each of the 2 challan offers.
             const auto s = save(makeChallan({{1, 3, 95}, {2, 2, 160}, {3, 1, 210}}));
             auto c = *ChallanStore().LoadChallan(s.spId);
             c.lines.resize(1);
             save(c);
         },
         {1, 1, 1, 1, 1, 3, 4, 0, 0, 0}},
        {"deleted normal",
         [&](long) { EXPECT_TRUE(ChallanStore().DeleteDocument(save(makeChallan({{1, 3, 95}})).spId)); },
         {0, 0, 0, 0, 0, 1, 2, 0, 0, 0}},
        {"deleted linked",
         [&](long o) { EXPECT_TRUE(ChallanStore().DeleteDocument(save(makeLinkedChallan(1, {{o, 1, 5, 50}})).spId)); },
         {0, 0, 0, 0, 0, 1, 2, 0, 0, 0}},
    };
    // Worked count for "new normal": LnkNew1 = 1 order offer + 2 challan offers = 3, LnkNew2 = 2
    // order lines + 2 lines × 2 offers = 6. "new linked" adds 1 draw header, 1 base row for the
    // single order and 2 drawn lines.
    for (const auto& c : cases) {
        emptyYear();
        const long offer = addOrderOffer(1, 7, {{1, 100, 50}, {2, 50, 20}});
        // For both deletes only the order's 1 offer and 2 lines remain, so a delete removes the
        // challan's offers and its draw as well.
        c.act(offer);
        const Counts got = counts();
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.name << ": " << kTables[i];
    }
    // None of the five cases may have shown a message.
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ChallanStoreTest, NewChallanWritesTheColumnsOfEachRow)
{
    const long order = addOrderOffer(1, 7, {{1, 100, 50}, {2, 50, 20}});
    // Line amounts are 5 × 50 = 250 and 4 × 20.5 = 82, so the net is 332; the amount in words, the
    // offers' DocAmt and the draw header's DocAmt all carry it.
    DeliveryChallan c = makeLinkedChallan(1, {{order, 1, 5, 50}, {order, 2, 4, 20.5}});
    // The prefix is stored exactly as typed, spaces and case included, while the typed dcNo does
    // not reach the DCNo column, which comes out empty.
    c.docPref = QStringLiteral(" dc ");
    c.dcNo = QStringLiteral("OTHER-7");
    c.lines[0].remark = QStringLiteral("first");
    c.lines[1].baseSrNo = QStringLiteral("2");
    const auto s = save(c);
    // In an empty year the challan, its stock entry, its tie row and the print id all get 1.
    EXPECT_EQ(s.spId, 1);
    EXPECT_EQ(s.sf1Id, 1);
    EXPECT_EQ(s.mdlDefMId, 1);
    EXPECT_EQ(gPrintTrnId, 1);
    EXPECT_EQ(gAmtWords, AmtInWords(332, 0));

    // DCDate, IssDate and the offers' LnkNew1FrDt take the day of the save, not the challan's
    // DocDate.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto sp = gcnYear->query("SELECT * FROM SP WHERE SPId = 1");
    EXPECT_EQ(sp.at(0, "DocPref").toQString(), " dc ");
    EXPECT_EQ(sp.at(0, "DocNo").toInt(), 1);
    EXPECT_EQ(sp.at(0, "DocDate").toDate(), day());
    EXPECT_EQ(sp.at(0, "Grp1Id").toInt(), 4);
    EXPECT_EQ(sp.at(0, "Act1Id").toInt(), 31);
    EXPECT_EQ(sp.at(0, "Grp2Id").toInt(), 6);
    EXPECT_EQ(sp.at(0, "Act2Id").toInt(), 2);
    EXPECT_EQ(sp.at(0, "CustId").toInt(), 32);
    EXPECT_EQ(sp.at(0, "DCNo").toQString(), "");
    EXPECT_EQ(sp.at(0, "DCDate").toQString(), today);
    EXPECT_EQ(sp.at(0, "IssDate").toQString(), today);
    EXPECT_EQ(sp.at(0, "IssTime").toQString(), "00:00");
    EXPECT_EQ(sp.at(0, "PODate").toDate(), day(2));
    EXPECT_EQ(sp.at(0, "BillNo").toQString(), "INV-5");
    EXPECT_EQ(sp.at(0, "SttsId").toQString(), "2");
    EXPECT_EQ(sp.at(0, "UpStk").toQString(), "1");
    EXPECT_EQ(sp.at(0, "DocId").toInt(), 164);
    EXPECT_EQ(sp.at(0, "UserId").toInt(), 1);
    EXPECT_TRUE(sp.at(0, "ETRate").isNull());  // left for the invoices

    const auto sf1 = gcnYear->query("SELECT DocPrefix, DocNo, PartyId, SttsId, DocId FROM SF1 WHERE SF1Id = 1");
    EXPECT_EQ(sf1.at(0, 0).toQString(), " dc ");
    // The stock entry's PartyId equals the Act1Id stored on the challan header.
    EXPECT_EQ(sf1.at(0, 2).toInt(), 31);
    EXPECT_EQ(sf1.at(0, 3).toQString(), "1");  // the stock entry is normal also for a linked challan

    // Columns 7 and 8 are PrdExt3 and PrdExt4: the line remark is stored in PrdExt3 and the base
    // serial in PrdExt4.
    const auto det = gcnYear->query("SELECT SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo, PrdExt3, PrdExt4 "
                                    "FROM SPDet WHERE SPId = 1 ORDER BY SrNo");
    ASSERT_EQ(det.size(), 2u);
    EXPECT_DOUBLE_EQ(det.at(1, 2).toDouble(), 4);
    EXPECT_DOUBLE_EQ(det.at(1, 3).toDouble(), 20.5);
    EXPECT_EQ(det.at(0, 7).toQString(), "first");
    EXPECT_EQ(det.at(0, 8).toQString(), "");   // LinkStepSN 1: the serial from the grid
    EXPECT_EQ(det.at(1, 8).toQString(), "2");
    // The stock entry has one SF2 row per challan line.
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = 1"), 2);

    const auto tie = gcnYear->query("SELECT MdlId, EngnId, MdlFrTrnId, EngnFrTrnId, EngnToTrnId, MdlFrDate, EngnDat "
                                    "FROM MdlsDefM");
    // The tie row joins the challan (MdlFrTrnId) to its stock entry (EngnFrTrnId), both id 1 here.
    EXPECT_EQ(tie.at(0, 0).toInt(), 19);
    EXPECT_EQ(tie.at(0, 1).toInt(), 2);
    EXPECT_EQ(tie.at(0, 2).toInt(), 1);
    EXPECT_EQ(tie.at(0, 3).toInt(), 1);
    EXPECT_EQ(tie.at(0, 6).toQString(), gEngnDat);

    // Offers: one per definition with the challan as base, each with every line and the net.
    const auto offers = gcnYear->query("SELECT AgQDefId, DocAmt, SF1Id, DocNo, LnkNew1FrDt FROM LnkNew1 "
                                       "WHERE DocType = '1' AND TrnId = 1 ORDER BY AgQDefId");
    // The offers are ordered by AgQDefId, so row 0 is definition 3 and row 1 is definition 4.
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers.at(0, 0).toInt(), 3);
    EXPECT_EQ(offers.at(1, 0).toInt(), 4);
    EXPECT_DOUBLE_EQ(offers.at(0, 1).toDouble(), 332);
    EXPECT_EQ(offers.at(0, 4).toQString(), today);
    // 2 lines × 2 offers = 4 offered lines.
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew2 n2 JOIN LnkNew1 n1 ON n1.LnkNew1Id = n2.LnkNew1Id "
                    "WHERE n1.TrnId = 1 AND n1.DocType = '1'"),
              4);
    // Product 2's offered amount is its line amount, 4 × 20.5 = 82.
    EXPECT_DOUBLE_EQ(GetFieldValue(*gcnYear, "SELECT Amt FROM LnkNew2 WHERE PrdId = 2 AND LnkNew1Id IN "
                                              "(SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '1')").toDouble(),
                     82);

    // Draw: header of the challan, one base row copied from the order's offer, a drawn row per line.
    const auto t1 = gcnYear->query("SELECT AgQDefId, DocType, TrnId, DocId, DocAmt FROM LnkTrn1");
    // The draw header carries the definition the challan draws through (1, from makeLinkedChallan)
    // and the challan's SPId.
    EXPECT_EQ(t1.at(0, 0).toInt(), 1);
    EXPECT_EQ(t1.at(0, 2).toInt(), 1);
    EXPECT_DOUBLE_EQ(t1.at(0, 4).toDouble(), 332);
    const auto t2 = gcnYear->query("SELECT AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, UserId, NewID, OldId, DocAmt "
                                   "FROM LnkTrn2");
    ASSERT_EQ(t2.size(), 1u);
    // The base row copies the order's offer: DocType "2", TrnId 7 and prefix "SO", rather than
    // data of the challan.
    EXPECT_EQ(t2.at(0, 1).toQString(), "2");
    EXPECT_EQ(t2.at(0, 2).toInt(), 7);
    EXPECT_EQ(t2.at(0, 4).toQString(), "SO");
    EXPECT_EQ(t2.at(0, 6).toInt(), 7);   // the user who saved the base
    EXPECT_DOUBLE_EQ(t2.at(0, 9).toDouble(), 1000);
    // Each drawn line's amount is its rate times its quantity.
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3 WHERE Amt = Rate * Qty"), 2);
    EXPECT_TRUE(prompts.empty());
}

// Lines drawn from orders A, B, A again: the third line reuses A's base row instead of adding a
// third.
TEST_F(ChallanStoreTest, LinesFromBasesABAShareTheDrawBaseRowOfTheirBase)
{
    const long a = addOrderOffer(1, 7, {{1, 100, 50}, {2, 100, 20}});
    const long b = addOrderOffer(1, 8, {{1, 40, 55}});
    save(makeLinkedChallan(1, {{a, 1, 10, 50}, {b, 1, 6, 55}, {a, 2, 3, 20}}));

    // One base row per distinct base, not per line.
    EXPECT_EQ(rows("LnkTrn2"), 2);
    const auto drawn = gcnYear->query("SELECT t3.SrNo, t2.TrnId FROM LnkTrn3 t3 JOIN LnkTrn2 t2 "
                                      "ON t2.LnkTrn2Id = t3.LnkTrn2Id ORDER BY t3.SrNo");
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn.at(0, 1).toInt(), 7);
    EXPECT_EQ(drawn.at(1, 1).toInt(), 8);
    EXPECT_EQ(drawn.at(2, 1).toInt(), 7);

    // 100 − 10 = 90 and 100 − 3 = 97 on order 7, and 40 − 6 = 34 on order 8, so each line lowers
    // only its own base and product.
    EXPECT_DOUBLE_EQ(balance(7, 1), 90);
    EXPECT_DOUBLE_EQ(balance(7, 2), 97);
    EXPECT_DOUBLE_EQ(balance(8, 1), 34);
}

TEST_F(ChallanStoreTest, ADrawThroughOneDefinitionLeavesTheOtherOfferWhole)
{
    // The challan publishes one offer under definition 3 and one under 4, each offering the 10
    // pieces.
    const auto s = save(makeChallan({{1, 10, 95}}));
    drawOnChallan(s.spId, 3, 4);
    auto pending = [&](int def) {
        return GetPendingQtyAllYears(def, gNewId, gOldId, DocTypeSP, 164, QStringLiteral("DC"), 1, day(), 31, 1,
                                     *gcnSys)
            .value_or(-1);
    };
    // The invoice took 4 through definition 3, leaving 10 − 4 = 6 there, while definition 4's
    // offer still shows all 10.
    EXPECT_DOUBLE_EQ(pending(3), 6);
    EXPECT_DOUBLE_EQ(pending(4), 10);
}

TEST_F(ChallanStoreTest, BalancesAfterDrawsAcrossTwoYears)
{
    // Year 1: the order offers 10; a challan draws 3.
    addOrderOffer(1, 7, {{1, 10, 50}});
    // The order's offer is the only LnkNew1 row so far, so no filter is needed.
    const long year1Offer = GetFieldValue(*gcnYear, "SELECT LnkNew1Id FROM LnkNew1").toInt();
    save(makeLinkedChallan(1, {{year1Offer, 1, 3, 50}}));
    // From here balance() asks as of the year 1 date, also after the switch to year 2.
    baseDate_ = day(1);
    EXPECT_DOUBLE_EQ(balance(7, 1), 7);

    // Year 2 holds the order's offer carried forward (still naming year 1); a challan there draws 4.
    openCompany(2);
    // The carried offer is given the year 1 date and Carried = 1, so the year 2 draw counts
    // against the same order across years.
    const long carried = addOrderOffer(1, 7, {{1, 10, 50}}, 7, 1);
    gcnYear->execute("UPDATE LnkNew1 SET DocDate = ?, Carried = 1 WHERE LnkNew1Id = ?", {baseDate_, carried});
    DeliveryChallan c = makeLinkedChallan(1, {{carried, 1, 4, 50}});
    // Dated inside year 2.
    c.docDate = gFrDt.addDays(5);
    const auto second = save(c);
    // 10 offered − 3 in year 1 − 4 in year 2 = 3.
    EXPECT_DOUBLE_EQ(balance(7, 1), 3);

    // Deleting the year 2 challan gives the base its 4 back.
    EXPECT_TRUE(ChallanStore().DeleteDocument(second.spId));
    // Back to 10 − 3 = 7; the year 1 draw is untouched.
    EXPECT_DOUBLE_EQ(balance(7, 1), 7);
}

TEST_F(ChallanStoreTest, NumberTakenMeanwhileIsReplacedSilently)
{
    // First challan of the series, stored as number 1 with prefix "DC".
    save(makeChallan({{1, 1, 95}}, QStringLiteral("1"), QStringLiteral("DC")));
    // Typed (proposed) 1 before the first challan was saved, in the same series written otherwise.
    const auto s = save(makeChallan({{2, 1, 160}}, QStringLiteral("1"), QStringLiteral(" dc")));
    // " dc" counts as the same series as "DC", so the typed 1 is taken and the save moves to 2
    // without showing anything. The prefix is still kept as typed.
    EXPECT_EQ(s.docNo, 2);
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT DocNo FROM SP WHERE SPId = ?", {s.spId}).toInt(), 2);
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT DocPref FROM SP WHERE SPId = ?", {s.spId}).toQString(), " dc");
    // The stock entry and both offers carry the replaced number too, not the typed one.
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT DocNo FROM SF1 WHERE SF1Id = ?", {s.sf1Id}).toInt(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE TrnId = ? AND DocNo = 2", {s.spId}), 2);
    // Another series keeps its own numbers.
    EXPECT_EQ(save(makeChallan({{2, 1, 160}}, QStringLiteral("1"), QStringLiteral("X"))).docNo, 1);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ChallanStoreTest, EditKeepsIdsAndNumberAndRewritesLinesAndOffers)
{
    const auto first = save(makeChallan({{1, 3, 95}, {2, 2, 160}}));
    // A second challan so that the edited one is not the last, and its number must not move.
    save(makeChallan({{1, 1, 95}}, QStringLiteral("2")));
    const auto offersBefore = OffersOf(*gcnYear, gNewId, gOldId, DocTypeSP, first.spId);
    // SPDetIds above this mark show the lines were written anew rather than updated in place.
    const long long maxDetBefore = count("SELECT max(SPDetId) FROM SPDet");

    DeliveryChallan c = *ChallanStore().LoadChallan(first.spId);
    // The store keeps the stored number on edit, so 99 never reaches any table.
    c.docNo = QStringLiteral("99");        // the window puts the stored number back; the store keeps it anyway
    c.docDate = day(12);
    c.lines[0].qty = 7;
    c.lines[0].amount = LineAmount(7, c.lines[0].rate);
    c.lines.push_back(c.lines[1]);
    c.lines[2].srNo = 3;
    const auto edited = save(c);

    EXPECT_EQ(edited.spId, first.spId);
    EXPECT_EQ(edited.docNo, 1);
    EXPECT_EQ(edited.sf1Id, first.sf1Id);
    EXPECT_EQ(edited.mdlDefMId, first.mdlDefMId);
    // Same offer ids, so only their lines were rewritten.
    EXPECT_EQ(OffersOf(*gcnYear, gNewId, gOldId, DocTypeSP, first.spId), offersBefore);
    EXPECT_EQ(count("SELECT count(*) FROM SPDet WHERE SPId = ? AND SPDetId > ?", {first.spId, maxDetBefore}), 3);
    EXPECT_EQ(count("SELECT count(*) FROM SPDet WHERE SPId = ?", {first.spId}), 3);
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = ?", {first.sf1Id}), 3);
    // 3 lines of the edited challan plus the other challan's 1.
    EXPECT_EQ(rows("SPDet"), 4);
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT DocDate FROM SP WHERE SPId = ?", {first.spId}).toDate(), day(12));
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT DocDate FROM SF1 WHERE SF1Id = ?", {first.sf1Id}).toDate(), day(12));
    EXPECT_DOUBLE_EQ(GetFieldValue(*gcnYear, "SELECT sum(Qty) FROM LnkNew2 WHERE LnkNew1Id = ?", {offersBefore[0]})
                         .toDouble(),
                     11);
}

TEST_F(ChallanStoreTest, EditedChallanWhoseStockHeaderWentGetsANewOne)
{
    const auto first = save(makeChallan({{1, 3, 95}, {2, 2, 160}}));
    save(makeChallan({{1, 1, 95}}, QStringLiteral("2")));
    DeliveryChallan c = *ChallanStore().LoadChallan(first.spId);
    // The stock header is removed behind the store's back, while the loaded challan still names
    // it.
    gcnYear->execute("DELETE FROM SF1 WHERE SF1Id = ?", {first.sf1Id});
    const auto edited = save(c);
    // SF1 ids 1 and 2 were taken, so the new header is 3; the old tie row is pointed at it, and
    // MdlsDefM keeps its 2 rows.
    EXPECT_EQ(edited.sf1Id, 3);
    EXPECT_EQ(rows("SF1"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE SF1Id = ?", {edited.sf1Id}), 2);
    // The new header's 2 lines plus the other challan's 1.
    EXPECT_EQ(rows("SF2"), 3);
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlDefMId = ?", {first.mdlDefMId}).toInt(),
              edited.sf1Id);
    EXPECT_EQ(rows("MdlsDefM"), 2);
}

TEST_F(ChallanStoreTest, EditedChallanDeletedMeanwhileIsNotSaved)
{
    const auto first = save(makeChallan({{1, 3, 95}}));
    const DeliveryChallan c = *ChallanStore().LoadChallan(first.spId);
    // Deleted after loading, as if by another user, so the edit finds no stored row.
    ASSERT_TRUE(ChallanStore().DeleteDocument(first.spId));  // the other user

    const auto r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::RecordDeleted);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Can't save. Somebody else has deleted this record.");
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
    // The year held only that challan, so every table is empty: the refused edit re-created
    // nothing.
    for (const char* table : kTables)
        EXPECT_EQ(rows(table), 0) << table;
}

TEST_F(ChallanStoreTest, DrawnLineWithoutItsBaseRollsTheWholeSaveBack)
{
    const long a = addOrderOffer(1, 7, {{1, 100, 50}});
    // The second line draws on offer 999, which is not in the file, so the save stops after the
    // first line had already been written.
    const DeliveryChallan c = makeLinkedChallan(1, {{a, 1, 10, 50}, {999, 1, 6, 55}});
    const Counts before = counts();
    const auto r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::MissingBase);
    EXPECT_EQ(r.saved.spId, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Can't Save. Some problem occured while saving.");
    EXPECT_EQ(prompts.last().title, "Save Error");
    // Counts equal the snapshot, so the first line's rows and the header were rolled back with the
    // rest.
    EXPECT_EQ(counts(), before);

    // The user corrects the line and saves the same challan again: it is added afresh.
    DeliveryChallan corrected = c;
    corrected.lines.pop_back();
    // The same challan object saves as new and gets id 1, so the failed attempt left no row
    // behind.
    EXPECT_EQ(save(corrected).spId, 1);
}

TEST_F(ChallanStoreTest, DatabaseFailureInTheMiddleLeavesNothingAndTellsTheUser)
{
    // The trigger aborts only the third stock line, so the save fails late, after the challan
    // header and its first rows are written.
    gcnYear->execute("CREATE TRIGGER fail_line BEFORE INSERT ON SF2 WHEN NEW.SrNo = 3 "
                     "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    // A new challan: nothing of it stays.
    const DeliveryChallan fresh = makeChallan({{1, 1, 95}, {2, 1, 160}, {3, 1, 210}});
    auto r = ChallanStore().SaveDocument(fresh, false);
    EXPECT_EQ(r.status, SaveResult::Status::Failed);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Save Error");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    // The message names the year file and carries the database's own error text.
    EXPECT_TRUE(prompts.last().text.contains("T11.sdb"));
    EXPECT_TRUE(prompts.last().text.contains("disk trouble")) << prompts.last().text.toStdString();
    for (const char* table : kTables)
        EXPECT_EQ(rows(table), 0) << table;

    // An edit that fails keeps the stored challan as it was.
    prompts.clear();
    const auto stored = save(makeChallan({{1, 1, 95}, {2, 1, 160}}));
    DeliveryChallan c = *ChallanStore().LoadChallan(stored.spId);
    const DeliveryChallan shown = c;
    c.lines.push_back(c.lines[0]);
    c.lines[2].srNo = 3;
    c.lines[0].qty = 9;
    r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::Failed);
    EXPECT_EQ(count("SELECT count(*) FROM SPDet"), 2);
    EXPECT_DOUBLE_EQ(GetFieldValue(*gcnYear, "SELECT Qty FROM SPDet WHERE SrNo = 1").toDouble(), 1);
    // The failed save did not alter the ids of the challan passed in, so the window can retry with
    // them.
    EXPECT_EQ(c.spId, shown.spId);
    EXPECT_EQ(c.sf1Id, shown.sf1Id);

    gcnYear->execute("DROP TRIGGER fail_line");
    // With the trigger gone the same challan saves; id 1 is the stored one, so it gets 2.
    EXPECT_EQ(save(fresh).spId, 2);
}

TEST_F(ChallanStoreTest, LockedYearFileWaitsThenSavesNothingAndSaysSo)
{
    auto other = OpenDatabase(gYearDbPath);
    // BEGIN IMMEDIATE takes the write lock on the year file from a second connection and holds it.
    other->execute("BEGIN IMMEDIATE");
    // The save waits only 100 ms for the lock before failing.
    gcnYear->setBusyTimeout(100);
    const auto r = ChallanStore().SaveDocument(makeChallan({{1, 1, 95}}), false);
    EXPECT_EQ(r.status, SaveResult::Status::Failed);
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains("in use by another user"));
    other->execute("ROLLBACK");
    for (const char* table : kTables)
        EXPECT_EQ(rows(table), 0) << table;
    // Once the lock is released the next save goes through, as the first challan of the year.
    EXPECT_EQ(save(makeChallan({{1, 1, 95}})).spId, 1);
}

TEST_F(ChallanStoreTest, RefusedChallanWritesNothing)
{
    DeliveryChallan c = makeChallan({{1, 1, 95}});
    // No customer: the check refuses before anything is written and names the Customer field.
    c.customerId = 0;
    const auto r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::Refused);
    EXPECT_EQ(r.check.field, ChallanField::Customer);
    EXPECT_EQ(prompts.last().text, "Please select the customer.");
    EXPECT_EQ(rows("SP"), 0);
}

TEST_F(ChallanStoreTest, RootLineSerialFollowsTheLinkSteps)
{
    // Chain: a quotation (SP, id 300) offers product 3 on line 1 and product 1 on line 2; order 7 was
    // made from it and offers product 1 and 2 to challans.
    {
        db::Transaction t(*gcnYear);
        LinkPosting q(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument quote;
        quote.docType = DocTypeSP;
        quote.trnId = 300;
        quote.docId = 77;
        quote.docDate = day(0);
        q.writeOffers(quote, {9});
        q.addOfferedLine({1, 3, 5, 10, QString()});
        q.addOfferedLine({2, 1, 5, 10, QString()});
        LinkPosting o(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument order;
        order.docType = DocTypeOrder;
        order.trnId = 7;
        order.docId = 1;
        order.docDate = day(1);
        o.writeDrawHeader(order, 9, 0);
        o.addDrawnLine(q.offerIds()[0], {1, 1, 5, 10, QString()});
        t.commit();
    }
    const long offer = addOrderOffer(1, 7, {{1, 5, 10}, {2, 5, 10}});
    // Steps = 2 makes the challan's base serial the line number two steps back, in the quotation,
    // rather than in the order.
    gcnDocSet->execute("UPDATE LinkStepSN SET Steps = 2 WHERE DocId = 164");

    DeliveryChallan c = makeLinkedChallan(1, {{offer, 1, 1, 10}, {offer, 2, 1, 10}});
    c.lines[0].baseSrNo = QStringLiteral("1");
    c.lines[1].baseSrNo = QStringLiteral("2");
    const auto s = save(c);
    const auto serials = gcnYear->query("SELECT PrdExt4 FROM SPDet WHERE SPId = ? ORDER BY SrNo", {s.spId});
    EXPECT_EQ(serials.at(0, 0).toQString(), "2");  // product 1's line in the quotation
    // Product 2 has no earlier step, so its serial is "0".
    EXPECT_EQ(serials.at(1, 0).toQString(), "0");  // product 2 was not drawn by the order

    // Steps 1: the serial the grid holds.
    gcnDocSet->execute("UPDATE LinkStepSN SET Steps = 1 WHERE DocId = 164");
    c.docNo = QStringLiteral("2");
    // With one step the baseSrNo typed in the grid, "2" for the second line, is stored as it is.
    const auto one = save(c);
    EXPECT_EQ(GetFieldValue(*gcnYear, "SELECT PrdExt4 FROM SPDet WHERE SPId = ? AND SrNo = 2", {one.spId}).toQString(),
              "2");
}

// The rule of either challan definition can block Edit or Delete, but only once the challan has
// been drawn on.
TEST_F(ChallanStoreTest, EditAndDeleteGuardsFollowBaseEdit)
{
    struct Case {
        const char* name;
        // BaseEdit "1" allows edit only, "2" delete only, "4" neither, and other values allow
        // both.
        const char* rule3;   // BaseEdit of definition 3 (the one drawn through)
        const char* rule4;   // BaseEdit of definition 4
        bool drawn;
        const char* editMessage;
        const char* deleteMessage;
    };
    const char* noEdit = "In Link defination it is defined that it can not be Edited.";
    const char* noDelete = "In Link defination it is defined that it can not be Deleted.";
    const Case cases[] = {
        {"1: edit, no delete", "1", "0", true, nullptr, noDelete},
        {"2: delete, no edit", "2", "0", true, noEdit, nullptr},
        {"4: neither", "4", "0", true, noEdit, noDelete},
        {"other value: both", "0", "0", true, nullptr, nullptr},
        {"a rule of the other definition counts", "0", "2", true, noEdit, nullptr},
        {"not drawn on: both whatever the rule", "4", "4", false, nullptr, nullptr},
    };
    for (const auto& k : cases) {
        // emptyYear is enough here because every case sets both rules itself.
        emptyYear();
        const auto s = save(makeChallan({{1, 10, 95}}));
        if (k.drawn)
            drawOnChallan(s.spId, 3, 2);
        setBaseEdit(3, k.rule3);
        setBaseEdit(4, k.rule4);
        ChallanStore store;
        const DeliveryChallan shown = *store.LoadChallan(s.spId);

        // drawnOn reports whether a later document has drawn on the challan; the refusal of Edit
        // is shown as information.
        const EditGuard edit = store.EditDocumentGuard(shown);
        EXPECT_EQ(edit.drawnOn, k.drawn) << k.name;
        if (k.editMessage) {
            ASSERT_TRUE(edit.refusal) << k.name;
            EXPECT_EQ(edit.refusal->text, k.editMessage) << k.name;
            EXPECT_EQ(edit.refusal->icon, prompt::Icon::Information) << k.name;
        } else {
            EXPECT_TRUE(edit.allowed()) << k.name;
        }
        // CanDeleteDocument yields the refusal notice, or nothing when the delete may go on.
        const auto del = store.CanDeleteDocument(s.spId);
        if (k.deleteMessage) {
            ASSERT_TRUE(del) << k.name;
            EXPECT_EQ(del->text, k.deleteMessage) << k.name;
            EXPECT_EQ(del->title, "Validation Message") << k.name;
            EXPECT_EQ(del->icon, prompt::Icon::Critical) << k.name;
        } else {
            EXPECT_FALSE(del) << k.name;
        }
    }
}

TEST_F(ChallanStoreTest, LinkedChallanCannotBeEditedButItsDeleteGivesTheBalanceBack)
{
    const long a = addOrderOffer(1, 7, {{1, 100, 50}});
    const auto s = save(makeLinkedChallan(1, {{a, 1, 30, 50}}));
    // 100 − 30 drawn = 70.
    EXPECT_DOUBLE_EQ(balance(7, 1), 70);

    ChallanStore store;
    const DeliveryChallan shown = *store.LoadChallan(s.spId);
    EXPECT_TRUE(shown.isLinked());
    EXPECT_EQ(shown.lnkTrn1Id, s.lnkTrn1Id);
    const auto edit = store.EditDocumentGuard(shown);
    // A challan made from links refuses Edit whatever the rules say, and points the user to Delete
    // and a new entry.
    ASSERT_TRUE(edit.refusal);
    EXPECT_EQ(edit.refusal->text, QStringLiteral("This document has  adjusted against some other document. Hence "
                                                 "can't Edit.\nInstead Delete & Add New document."));
    EXPECT_FALSE(store.CanDeleteDocument(s.spId));
    ASSERT_TRUE(store.DeleteDocument(s.spId));
    // Deleting it removes its draw, so the order's 100 is whole again and no draw rows remain.
    EXPECT_DOUBLE_EQ(balance(7, 1), 100);
    EXPECT_EQ(rows("LnkTrn1") + rows("LnkTrn2") + rows("LnkTrn3"), 0);
}

// Each of the challan's guards on its own, and none: what Edit and Delete answer, and whether the
// delete itself goes through. A refusal of Edit or Delete leaves the challan as it was.
TEST_F(ChallanStoreTest, EachGuardRefusesEditAndDeleteAsItShould)
{
    struct Case {
        const char* name;
        // Each make starts from startAfresh, so rules and rows of the previous case are gone.
        std::function<long()> make;   // stores the challan and what guards it; gives its id
        const char* editMessage;      // nullptr: Edit goes on
        const char* deleteMessage;    // nullptr: the delete goes through
    };
    const Case cases[] = {
        {"none", [&] { return save(makeChallan({{1, 10, 95}})).spId; }, nullptr, nullptr},
        {"made from links",
         [&] { return save(makeLinkedChallan(1, {{addOrderOffer(1, 7, {{1, 100, 50}}), 1, 30, 50}})).spId; },
         kLinkedNoEdit, nullptr},
        {"drawn on through links, a definition forbidding both",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             drawOnChallan(spId, 3, 2);
             // The draw goes through definition 3, yet the rule of definition 4 is the one that
             // forbids both.
             setBaseEdit(4, "4");
             return spId;
         },
         kRuleNoEdit, kRuleNoDelete},
        {"drawn on through links, the definitions allowing both",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             drawOnChallan(spId, 3, 2);
             return spId;
         },
         nullptr, nullptr},
        {"billed by its number by a 165 invoice",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             namedInDcgrn(spId, 165);
             return spId;
         },
         kBilledNoEdit, kBilledNoDelete},
        {"billed by its number by a 161 invoice",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             namedInDcgrn(spId, 161);
             return spId;
         },
         kBilledNoEdit, kBilledNoDelete},
        {"billed by a 165 invoice and drawn on under a definition forbidding both: billed is said",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             drawOnChallan(spId, 3, 2);
             // When billed and also barred by a rule, the billing message is the one shown.
             setBaseEdit(3, "4");
             namedInDcgrn(spId, 165);
             return spId;
         },
         kBilledNoEdit, kBilledNoDelete},
        {"named in the DCGRN of a purchase voucher, not an invoice",
         [&] {
             const long spId = save(makeChallan({{1, 10, 95}})).spId;
             // DocId 170 uses DCGRN for something of its own, so naming the challan there blocks
             // nothing.
             namedInDcgrn(spId, 170);
             return spId;
         },
         nullptr, nullptr},
    };
    for (const auto& k : cases) {
        // SCOPED_TRACE tags every failure in the loop with the case name.
        SCOPED_TRACE(k.name);
        startAfresh();
        const long spId = k.make();
        ChallanStore store;
        const DeliveryChallan shown = *store.LoadChallan(spId);

        const EditGuard edit = store.EditDocumentGuard(shown);
        if (k.editMessage) {
            ASSERT_TRUE(edit.refusal);
            EXPECT_EQ(edit.refusal->text, k.editMessage);
            EXPECT_EQ(edit.refusal->title, "Validation Message");
        } else {
            EXPECT_TRUE(edit.allowed());
        }
        const auto del = store.CanDeleteDocument(spId);
        if (k.deleteMessage) {
            ASSERT_TRUE(del);
            EXPECT_EQ(del->text, k.deleteMessage);
            EXPECT_EQ(del->title, "Validation Message");
            EXPECT_EQ(del->icon, prompt::Icon::Critical);
        } else {
            EXPECT_FALSE(del);
        }

        // The delete asks again inside its transaction with the same answer.
        prompts.clear();
        // The snapshot taken before the delete proves that a refused delete writes nothing.
        const Counts before = counts();
        // DeleteDocument checks the guards again and returns true only when it deleted.
        EXPECT_EQ(store.DeleteDocument(spId), k.deleteMessage == nullptr);
        if (k.deleteMessage) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, k.deleteMessage);
            EXPECT_EQ(counts(), before);
        } else {
            EXPECT_TRUE(prompts.empty());
            // A delete that goes through removes the challan's SP row.
            EXPECT_EQ(count("SELECT count(*) FROM SP WHERE SPId = ?", {spId}), 0);
        }
    }
}

// Deleting the invoice that bills the challan frees it: it may be edited and deleted again.
TEST_F(ChallanStoreTest, TheBillingInvoiceGoneTheChallanIsFreeAgain)
{
    // 165 and 161 are the two invoice kinds that block the challan.
    for (int kind : {165, 161}) {
        SCOPED_TRACE(kind);
        startAfresh();
        const auto s = save(makeChallan({{1, 10, 95}}));
        // Invoice id 60, so the test can delete exactly that row later.
        namedInDcgrn(s.spId, kind, 60);
        ChallanStore store;
        DeliveryChallan edit = *store.LoadChallan(s.spId);
        ASSERT_FALSE(store.EditDocumentGuard(edit).allowed());

        // Removing only the invoice row frees the challan.
        gcnYear->execute("DELETE FROM SP WHERE SPId = 60");
        // The same store and loaded challan now pass, so the guard reads the file on each call
        // instead of keeping its answer from load time.
        EXPECT_TRUE(store.EditDocumentGuard(edit).allowed());
        edit.lines[0].qty = 4;
        EXPECT_TRUE(store.SaveDocument(edit, false).ok());
        EXPECT_FALSE(store.CanDeleteDocument(s.spId));
        EXPECT_TRUE(store.DeleteDocument(s.spId));
    }
}

// The guards passed when Delete or Edit was pressed; another clerk's save came before the delete or
// the edit's save. Asked again inside the transaction, they refuse with the button's message and
// leave every row as it was.
TEST_F(ChallanStoreTest, ADeleteRefusesWhatWasSavedWhileItsQuestionWasOpen)
{
    // meanwhile runs between the question and the delete, as another clerk's save would.
    struct Case {
        const char* name;
        std::function<void(long spId)> meanwhile;
        const char* message;   // nullptr: the delete goes through
    };
    const Case cases[] = {
        {"a 165 invoice billing the challan", [&](long spId) { namedInDcgrn(spId, 165); }, kBilledNoDelete},
        {"a 161 invoice billing the challan", [&](long spId) { namedInDcgrn(spId, 161); }, kBilledNoDelete},
        {"a draw under a definition that forbids the delete",
         [&](long spId) {
             // Rule "1" forbids delete once the challan is drawn on; the draw comes after the
             // rule.
             setBaseEdit(3, "1");
             drawOnChallan(spId, 3, 2);
         },
         kRuleNoDelete},
        {"a draw under a definition that allows it", [&](long spId) { drawOnChallan(spId, 3, 2); }, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        startAfresh();
        const auto s = save(makeChallan({{1, 10, 95}}));
        ChallanStore store;
        // Nothing stops the delete when Delete is pressed.
        ASSERT_FALSE(store.CanDeleteDocument(s.spId));
        k.meanwhile(s.spId);
        const Counts before = counts();

        // The delete checks again inside its own transaction and sees what meanwhile stored.
        EXPECT_EQ(store.DeleteDocument(s.spId), k.message == nullptr);
        if (k.message) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, k.message);
            EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
            EXPECT_EQ(counts(), before);
        } else {
            EXPECT_TRUE(prompts.empty());
            EXPECT_EQ(count("SELECT count(*) FROM SP WHERE SPId = ?", {s.spId}), 0);
        }
    }
}

TEST_F(ChallanStoreTest, AnEditSavedAfterADrawOrABillMeanwhileIsRefusedAsTheButtonWould)
{
    // Shown when a challan drawn on meanwhile would change its date or party; line changes alone
    // are still saved.
    const char* locked = "Can't save. This DC has been drawn on meanwhile: its date and party can not be changed.";
    // Sets definition 3's rule, then draws through it, so the draw lands after the edit was
    // allowed.
    const auto drawnUnder = [&](const char* rule) {
        return [this, rule](long spId) {
            setBaseEdit(3, rule);
            drawOnChallan(spId, 3, 2);
        };
    };
    const auto qty4 = [](DeliveryChallan& c) { c.lines[0].qty = 4; };
    struct Case {
        const char* name;
        std::function<void(long spId)> meanwhile;
        std::function<void(DeliveryChallan&)> change;
        const char* message;   // nullptr: saved
    };
    const Case cases[] = {
        {"a definition that forbids editing", drawnUnder("2"), qty4, kRuleNoEdit},
        {"the date changed", drawnUnder("0"), [&](DeliveryChallan& c) { c.docDate = day(12); }, locked},
        {"the party changed", drawnUnder("0"), [&](DeliveryChallan& c) { c.partyId = 33; }, locked},
        {"only a line changed", drawnUnder("0"), qty4, nullptr},
        {"not drawn on: the date changed", [&](long) { setBaseEdit(3, "2"); },
         [&](DeliveryChallan& c) { c.docDate = day(12); }, nullptr},
        {"a 165 invoice billing it by its number", [&](long spId) { namedInDcgrn(spId, 165); },
         [](DeliveryChallan& c) {
             // Billing wins over the date-and-party check: the billed message is shown even though
             // the party changed.
             c.partyId = 33;
             c.lines[0].qty = 5;
         },
         kBilledNoEdit},
        {"a 161 invoice billing it by its number", [&](long spId) { namedInDcgrn(spId, 161); }, qty4, kBilledNoEdit},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        startAfresh();
        const auto s = save(makeChallan({{1, 10, 95}}));
        ChallanStore store;
        DeliveryChallan edit = *store.LoadChallan(s.spId);
        const EditGuard guard = store.EditDocumentGuard(edit);
        // At load time every case is free to edit and not yet drawn on, so any refusal comes from
        // what meanwhile did.
        ASSERT_TRUE(guard.allowed());
        ASSERT_FALSE(guard.drawnOn);
        k.meanwhile(s.spId);
        k.change(edit);
        const Counts before = counts();
        // Reads the stored date, Act1Id and the single line's quantity, so a refused save is shown
        // to have kept them.
        const auto header = [&] {
            return gcnYear->query("SELECT DocDate, Act1Id, (SELECT Qty FROM SPDet WHERE SPId = ?) FROM SP WHERE SPId = ?",
                                  {s.spId, s.spId});
        };
        // Taken before the save; a refusal must leave these three values unchanged.
        const auto stored = header();

        const SaveResult r = store.SaveDocument(edit, false);
        if (k.message) {
            EXPECT_EQ(r.status, SaveResult::Status::Refused);
            // The notice in the result is the one the window shows: the same text appears in the
            // prompt.
            EXPECT_EQ(r.check.notice.text, k.message);
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, k.message);
            EXPECT_EQ(prompts.last().title, "Validation Message");
            EXPECT_EQ(counts(), before);
            const auto after = header();
            // Compared as text so that date and number columns need no conversion.
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(after.at(0, col).toText(), stored.at(0, col).toText()) << col;
        } else {
            EXPECT_TRUE(r.ok());
            EXPECT_TRUE(prompts.empty());
        }
    }
}

TEST_F(ChallanStoreTest, DeleteRemovesEveryOfferAlsoOfARemovedDefinition)
{
    const auto s = save(makeChallan({{1, 10, 95}}));
    // Definition 4 is removed from the master file while the challan still holds an offer under
    // it.
    gcnMaster->execute("DELETE FROM AgQDef WHERE AgQDefId = 4");
    ASSERT_TRUE(ChallanStore().DeleteDocument(s.spId));
    // The delete still removes both offers, so it finds them by the challan itself and not through
    // the definitions in AgQDef.
    EXPECT_EQ(rows("LnkNew1"), 0);
    EXPECT_EQ(rows("LnkNew2"), 0);
}

TEST_F(ChallanStoreTest, StoredChallanLoadsAsItWasEntered)
{
    DeliveryChallan c = makeChallan({{1, 3, 95}, {3, 2.5, 210}});
    c.lines[1].unitId = 3;
    c.lines[1].packId = 2;
    // A pack count of 0 must load back as 0.
    c.lines[1].packNos = 0;
    c.lines[1].remark = QStringLiteral("cut to size");
    const auto s = save(c);

    const auto loaded = ChallanStore().LoadChallan(s.spId);
    ASSERT_TRUE(loaded);
    const DeliveryChallan& l = *loaded;
    // A loaded challan is an edit, not a new entry, and carries all its stored ids; 0 draw id
    // because it is not made from links.
    EXPECT_FALSE(l.isNew);
    EXPECT_EQ(l.spId, s.spId);
    EXPECT_EQ(l.sf1Id, s.sf1Id);
    EXPECT_EQ(l.mdlDefMId, s.mdlDefMId);
    EXPECT_EQ(l.lnkTrn1Id, 0);
    EXPECT_EQ(l.docPref, "DC");
    EXPECT_EQ(l.docNo, "1");
    EXPECT_EQ(l.docDate, c.docDate);
    // The party and customer codes and names are read back through their ids.
    EXPECT_EQ(l.partyCode, "P001");
    EXPECT_EQ(l.partyName, "Shree Ganesh Traders");
    EXPECT_EQ(l.customerCode, "P002");
    EXPECT_EQ(l.jobWork, c.jobWork);
    EXPECT_EQ(l.lrDate, c.lrDate);
    EXPECT_EQ(l.remark, c.remark);
    EXPECT_EQ(l.sttsId, kSttsIdNormal);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].prdCode, "BR-6204");
    EXPECT_EQ(l.lines[0].unitName, "Nos");
    EXPECT_EQ(l.lines[0].packType, "Box");
    // 3 × 95 = 285.
    EXPECT_DOUBLE_EQ(l.lines[0].amount, 285);
    EXPECT_EQ(l.lines[1].prdName, "Shaft EN8 25 mm");
    EXPECT_EQ(l.lines[1].unitName, "Mtr");
    EXPECT_EQ(l.lines[1].packType, "Bag");
    EXPECT_DOUBLE_EQ(l.lines[1].packNos, 0);
    // 2.5 × 210 = 525.
    EXPECT_DOUBLE_EQ(l.lines[1].amount, 525);
    EXPECT_DOUBLE_EQ(l.lines[1].baseRate, 210);
    EXPECT_EQ(l.lines[1].remark, "cut to size");
    EXPECT_EQ(l.lines[1].lnkNew1Id, 0);

    // An id with no row yields an empty result.
    EXPECT_FALSE(ChallanStore().LoadChallan(s.spId + 1));
    // Another year does not see it.
    openCompany(2);
    // The challan is in the year 1 file only, so once year 2 is open the same id finds nothing.
    EXPECT_FALSE(ChallanStore().LoadChallan(s.spId));
}

TEST_F(ChallanStoreTest, ABalanceTakenMeanwhileRefusesTheSaveAtItsOwnLine)
{
    // 5 of each product on offer.
    const long offer = addOrderOffer(1, 7, {{1, 5, 10}, {2, 5, 10}});
    // Somebody else's challan has taken the whole balance of product 2 since this one was typed.
    save(makeLinkedChallan(1, {{offer, 2, 5, 10}}));

    DeliveryChallan c = makeLinkedChallan(1, {{offer, 1, 1, 10}, {offer, 2, 1, 10}});
    c.docNo = QStringLiteral("2");
    const SaveResult r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::Refused);
    EXPECT_FALSE(r.check.ok);
    // The refusal names the grid field and the index of the offending line, so the window can put
    // the cursor there.
    EXPECT_EQ(r.check.field, ChallanField::Grid) << "the window puts the cursor on the grid";
    EXPECT_EQ(r.check.lineIndex, 1) << "on the second line, whose balance is gone";
    // Only the other clerk's challan is stored.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP WHERE DocId = 164").at(0, 0).toInt(), 1);
}

// A line may draw only on a base dated on or before the challan: the balances count a draw dated
// before its base for nothing, and the base would stay drawable.
TEST_F(ChallanStoreTest, ALineDrawnOnABaseDatedAfterTheChallanRefusesTheSaveAtItsLine)
{
    const long early = addOrderOffer(1, 7, {{1, 10, 50}});
    const long late = addOrderOffer(1, 8, {{1, 10, 50}});
    // The later order is moved to day 20, after the challan's date.
    gcnYear->execute("UPDATE LnkNew1 SET DocDate = ? WHERE LnkNew1Id = ?", {day(20), late});
    const DeliveryChallan c = makeLinkedChallan(1, {{early, 1, 5, 50}, {late, 1, 4, 50}});   // dated day 10
    const Counts before = counts();
    prompts.clear();
    const SaveResult r = ChallanStore().SaveDocument(c, false);
    EXPECT_EQ(r.status, SaveResult::Status::Refused);
    EXPECT_EQ(r.check.field, ChallanField::Grid);
    EXPECT_EQ(r.check.lineIndex, 1) << "the line drawn on the later order";
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The message names the base by prefix and number (SO8) and gives its date as dd/MM/yyyy.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't save. The base document SO8 is dated %1, after this document.")
                                       .arg(day(20).toString(QStringLiteral("dd/MM/yyyy"))));
    // The first line was acceptable, yet nothing of the challan is stored.
    EXPECT_EQ(counts(), before);
}

// An edit writes the challan's draw anew, found as it is stored whatever draw id the challan handed
// in carries: the base counts the edited lines once, another document's draw stays as it was, and a
// challan no longer made from links draws nothing.
TEST_F(ChallanStoreTest, AnEditOfALinkedChallanWritesItsDrawAnew)
{
    struct Case {
        const char* name;
        std::function<void(DeliveryChallan& edit, const SavedChallan& other)> change;
        // own drawn rows: draw lines of the edited challan after the save.
        double balance;   // of the order: 100 offered, 10 drawn by the other challan
        long long ownDrawnRows;
    };
    const Case cases[] = {
        {"the draw's own id handed in", [](DeliveryChallan&, const SavedChallan&) {}, 87, 1},
        {"no draw id handed in", [](DeliveryChallan& c, const SavedChallan&) { c.lnkTrn1Id = 0; }, 87, 1},
        {"another challan's draw id handed in",
         [](DeliveryChallan& c, const SavedChallan& other) { c.lnkTrn1Id = other.lnkTrn1Id; }, 87, 1},
        {"no longer made from links", [](DeliveryChallan& c, const SavedChallan&) { c.sttsId = kSttsIdNormal; },
         90, 0},
    };
    // Counts drawn lines under the draw header of the challan spId.
    const auto drawnRows = [this](long spId) {
        return count("SELECT count(*) FROM LnkTrn3 t3 INNER JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t3.LnkTrn1Id"
                     " WHERE t1.DocType = '1' AND t1.TrnId = ?",
                     {spId});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const long order = addOrderOffer(1, 7, {{1, 100, 50}});
        // The other challan draws 10 and takes number 2, so the edited one can keep its number.
        const SavedChallan other = save(makeLinkedChallan(1, {{order, 1, 10, 50}}, QStringLiteral("2")));
        const SavedChallan first = save(makeLinkedChallan(1, {{order, 1, 30, 50}}));
        // 100 − 10 − 30 = 60 before the edit.
        ASSERT_DOUBLE_EQ(balance(7, 1), 60);

        // Built fresh rather than loaded, so each case can hand in whatever draw id it likes.
        DeliveryChallan edit = makeLinkedChallan(1, {{order, 1, 3, 50}});
        edit.isNew = false;
        edit.spId = first.spId;
        edit.lnkTrn1Id = first.lnkTrn1Id;
        edit.sf1Id = first.sf1Id;
        edit.mdlDefMId = first.mdlDefMId;
        c.change(edit, other);
        save(edit);
        // Linked edits leave 100 − 10 − 3 = 87, the 30 drawn before being given back; unlinked
        // leaves 100 − 10 = 90.
        EXPECT_DOUBLE_EQ(balance(7, 1), c.balance);
        EXPECT_EQ(drawnRows(first.spId), c.ownDrawnRows);
        EXPECT_EQ(drawnRows(other.spId), 1);
        // Even when handed the other challan's draw id, the edit leaves that draw under its own
        // header.
        EXPECT_EQ(DrawHeaderOf(*gcnYear, DocTypeSP, other.spId), other.lnkTrn1Id);
        // The other challan's header plus the edited challan's, if it still draws.
        EXPECT_EQ(rows("LnkTrn1"), 1 + c.ownDrawnRows);
    }
}

} // namespace

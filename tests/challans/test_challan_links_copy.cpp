/*
 * Tests for filling a challan from pending base lines and for copying a challan out of another
 * company's files. ChallanLinksTest writes sales-order or SP bases with their offers, and lists
 * what the pending selection would show through picksOf. It feeds those picks to
 * FillChallanFromLinks and checks lines, header references, locks and caption, across carried
 * offers and unreadable sources. ChallanCopyTest builds a second demo installation once per
 * process and copies it into a fresh folder for each test. It saves four source challans there,
 * then checks that CopyChallanFromCompany maps ids by name, stops at the first line it cannot map,
 * and leaves none of those files open.
 */
#include "ChallanFixture.h"

#include "ChallanCopy.h"
#include "ChallanFromLinks.h"
#include "LibFun01.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

class ChallanLinksTest : public ChallanTest {
protected:
    // What the pending-line selection lists for an offer of the open year file: per product with a
    // balance over every year file above 0, its first offered line.
    std::vector<SelectedPendingLine> picksOf(long offerId)
    {
        // The offer row supplies the BaseDocKey fields in the order the struct takes them.
        // GetPendingQtysAllYears then gives, per product, the balance over every year file.
        const auto o = gcnYear->query("SELECT AgQDefId, NewId, OldId, DocType, DocId, DocPref, DocNo, DocDate, ActId"
                                      " FROM LnkNew1 WHERE LnkNew1Id = ?",
                                      {offerId});
        EXPECT_FALSE(o.empty());
        const BaseDocKey key{static_cast<int>(o.at(0, 0).toInt()), static_cast<int>(o.at(0, 1).toInt()),
                             static_cast<int>(o.at(0, 2).toInt()), o.at(0, 3).toQString(),
                             static_cast<int>(o.at(0, 4).toInt()), o.at(0, 5).toQString(),
                             static_cast<long>(o.at(0, 6).toInt()), o.at(0, 7).toDate(),
                             static_cast<long>(o.at(0, 8).toInt())};
        const auto balances = GetPendingQtysAllYears(key, *gcnSys);
        EXPECT_TRUE(balances.has_value());
        std::vector<SelectedPendingLine> picks;
        long last = 0;
        // Rows are sorted by product, then serial. Lines of one product are adjacent, so comparing
        // with last keeps only the one with the lowest SrNo.
        for (const auto& l : gcnYear->query("SELECT PrdId, LnkNew2Id, SrNo, Rate FROM LnkNew2 WHERE LnkNew1Id = ?"
                                            " ORDER BY PrdId, SrNo",
                                            {offerId})) {
            const long prd = static_cast<long>(l[0].toInt());
            if (prd == last)
                continue;
            last = prd;
            const auto it = balances->find(prd);
            // A product missing from the balances, or with 0 or less left, is not listed, so a
            // fully drawn base gives an empty list.
            if (it == balances->end() || it->second <= 0)
                continue;
            // Fields in order: product, balance left, offered rate, offer line id, offer id and
            // the line's serial number. The balance, not the offered quantity, is what a fill
            // takes as the quantity.
            picks.push_back({prd, it->second, l[3].toDouble(), static_cast<long>(l[1].toInt()), offerId,
                             static_cast<int>(l[2].toInt())});
        }
        return picks;
    }

    // An SP document of the given kind as a base under the definition, with the row its references
    // come from. Returns the offer.
    long addSpBase(int agQDefId, long spId, int docId, const QString& prefix, long docNo,
                   const std::vector<LineSpec>& lines, db::Connection* year = nullptr, int oldId = 0)
    {
        db::Connection& cn = year ? *year : *gcnYear;
        // The SP row is written first, outside the transaction. It holds the references a header
        // can take: customer 33, DC, PO, bill, LR, vehicle, transport and the two marks, with PO,
        // bill and LR dates at days −3, −2 and −1.
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, CustId, DCNo, PONo, PODate,"
                   " BillNo, BillDate, LRNo, LRDate, VehNo, TPTName, IdMark1, IdMark2)"
                   " VALUES (?, ?, ?, ?, ?, ?, ?, 33, 'B-DC', 'B-PO', ?, 'B-BILL', ?, 'B-LR', ?, 'B-VEH', 'B-TPT',"
                   " 'B-JW', 'B-COL')",
                   {spId, prefix, docNo, gNewId, oldId ? oldId : gOldId, docId, day(1), day(-3), day(-2), day(-1)});
        db::Transaction t(cn);
        LinkPosting lp(cn, gNewId, oldId ? oldId : gOldId, 0, 7);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = spId;
        d.docId = docId;
        d.docPref = prefix;
        d.docNo = docNo;
        d.docDate = day(1);
        d.actId = 31;
        lp.writeOffers(d, {agQDefId});
        int sr = 1;
        for (const auto& l : lines)
            lp.addOfferedLine({sr++, l.prdId, l.qty, l.rate, QString()});
        t.commit();
        // Only one definition was written, so the first offer id is the one for agQDefId.
        return lp.offerIds().at(0);
    }

    void addOrderRow(db::Connection& year, long orderId, int consignee, const char* jobWork, const char* color)
    {
        // The order number repeats its id. The consignee, job work and colour are what a fill
        // takes into the customer, job work and colour fields.
        year.execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, DocId, DocDate, ActId, CNTId, IdMark1, IdMark2)"
                     " VALUES (?, 'SO', ?, ?, 1, ?, 31, ?, ?, ?)",
                     {orderId, orderId, gNewId, day(1), consignee, jobWork, color});
    }

    // A new challan to party 31 as the window holds it before Load from Link.
    DeliveryChallan blank()
    {
        // Only prefix, number, date and party are set, so the customer and every reference field
        // start empty.
        DeliveryChallan c;
        c.docPref = QStringLiteral("DC");
        c.docNo = QStringLiteral("1");
        c.docDate = day();
        c.partyId = 31;
        return c;
    }
};

TEST_F(ChallanLinksTest, LoadFromLinkNeedsTheParty)
{
    DeliveryChallan c = blank();
    // With party 31 there is no refusal; with party 0 the check refuses.
    EXPECT_FALSE(CheckLinkParty(c).has_value());
    c.partyId = 0;
    const auto refusal = CheckLinkParty(c);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->text, "Select name of Party.");
    EXPECT_EQ(refusal->title, "Validation Message");
}

// The order of year 1 offers 10 of product 1 and 20 of product 2; year 1 draws 3 of product 1, year 2
// (on the offer carried forward) 4 more and 20 of product 2. Filling a challan of year 2 from what the
// selection lists takes the balance left over both files, and saving it draws the base to nothing.
TEST_F(ChallanLinksTest, FillsTheBalanceLeftOverBothYearFiles)
{
    addOrderRow(*gcnYear, 7, 32, "JW-2004", "Blue");
    // Order 7 and its offer live in year 1, and the year-1 challan draws 3 of product 1 from it.
    const long year1Offer = addOrderOffer(1, 7, {{1, 10, 50}, {2, 20, 12.5}});
    save(makeLinkedChallan(1, {{year1Offer, 1, 3, 50}}));
    const QDate baseDate = day(1);

    openCompany(2);
    // Year 2 has its own, unrelated order under the same id: the references must not come from it.
    addOrderRow(*gcnYear, 7, 34, "WRONG", "WRONG");
    // The year-2 offer repeats the order's lines with number 7 and oldId 1. The update gives it
    // the year-1 offer date and marks it carried.
    const long carried = addOrderOffer(1, 7, {{1, 10, 50}, {2, 20, 12.5}}, 7, 1);
    gcnYear->execute("UPDATE LnkNew1 SET DocDate = ?, Carried = 1 WHERE LnkNew1Id = ?", {baseDate, carried});
    DeliveryChallan drawn = makeLinkedChallan(1, {{carried, 1, 4, 50}, {carried, 2, 20, 12.5}}, QStringLiteral("1"));
    drawn.docDate = gFrDt.addDays(5);
    save(drawn);

    const auto picks = picksOf(carried);
    // 10 − 3 − 4 leaves 3 of product 1 across both files. Product 2 offered 20 and 20 were drawn.
    ASSERT_EQ(picks.size(), 1u);   // product 2 is fully drawn
    EXPECT_DOUBLE_EQ(picks[0].balanceQty, 3);

    DeliveryChallan c = blank();
    c.docNo = QStringLiteral("2");
    c.docDate = gFrDt.addDays(6);
    c.lines = makeChallan({{5, 1, 58.5}}).lines;   // typed before the load: dropped
    // Definition 1 is the one the offers were written under.
    const auto r = FillChallanFromLinks(c, picks, 1);
    ASSERT_TRUE(r.applied);
    EXPECT_FALSE(r.notice.has_value());
    EXPECT_TRUE(r.linesTaken);
    ASSERT_EQ(c.lines.size(), 1u);
    const ChallanLine& l = c.lines[0];
    EXPECT_EQ(l.srNo, 1);
    EXPECT_EQ(l.prdId, 1);
    EXPECT_EQ(l.prdCode, "BR-6204");
    EXPECT_EQ(l.prdName, "Ball Bearing 6204");
    EXPECT_EQ(l.unitId, 1);
    EXPECT_EQ(l.unitName, "Nos");
    EXPECT_DOUBLE_EQ(l.qty, 3);
    EXPECT_DOUBLE_EQ(l.balance, 3);
    EXPECT_DOUBLE_EQ(l.rate, 50);
    EXPECT_DOUBLE_EQ(l.amount, 150);
    EXPECT_DOUBLE_EQ(l.baseRate, 50);
    EXPECT_EQ(l.lnkNew1Id, carried);
    EXPECT_EQ(l.lnkNew2Id, picks[0].lnkNew2Id);
    // baseSrNo holds the offered line's serial number as text.
    EXPECT_EQ(l.baseSrNo, "1");
    // A fill sets no packing, so under strict validation the lines still need one entered.
    EXPECT_EQ(l.packId, 0);
    EXPECT_TRUE(l.packType.isEmpty());
    EXPECT_TRUE(l.remark.isEmpty());

    // The carried offer names year 1: its order row there gives the references.
    EXPECT_EQ(c.orderNo, "SO7");
    EXPECT_EQ(c.orderDate, baseDate);
    EXPECT_EQ(c.customerId, 32);
    EXPECT_EQ(c.customerCode, "P002");
    EXPECT_EQ(c.customerName, "Bharat Auto Components");
    EXPECT_EQ(c.jobWork, "JW-2004");
    EXPECT_EQ(c.color, "Blue");

    // Saved as filled, it draws the rest of the base.
    save(c);
    // The saved challan drew the last 3, so nothing is pending any more.
    EXPECT_TRUE(picksOf(carried).empty());
}

TEST_F(ChallanLinksTest, LinesFollowThePicksWithRateOneForAFreeLine)
{
    // Product 3 is offered at rate 0, product 1 at 95.555 and product 2 at 160, at serials 1, 2
    // and 3.
    const long offer = addOrderOffer(1, 7, {{3, 12.5, 0}, {1, 4, 95.555}, {2, 6, 160}});
    const auto listed = picksOf(offer);
    ASSERT_EQ(listed.size(), 3u);
    // The order in which the lines were first ticked: product 3, then 2, then 1.
    const std::vector<SelectedPendingLine> picks{listed[2], listed[1], listed[0]};
    DeliveryChallan c = blank();
    ASSERT_TRUE(FillChallanFromLinks(c, picks, 1).applied);
    ASSERT_EQ(c.lines.size(), 3u);
    struct Want { int sr; int prd; double qty; double rate; double amount; int unit; const char* unitName; const char* baseSr; };
    // Rate 0 becomes 1, giving 12.5 × 1 = 12.5. 95.555 rounds to 95.56, and 4 × 95.56 = 382.24.
    // srNo follows the pick order, while baseSr keeps the serial each line had in the offer.
    const Want want[] = {{1, 3, 12.5, 1, 12.5, 3, "Mtr", "1"}, {2, 2, 6, 160, 960, 1, "Nos", "3"},
                         {3, 1, 4, 95.56, 382.24, 1, "Nos", "2"}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.lines[i].srNo, want[i].sr);
        EXPECT_EQ(c.lines[i].prdId, want[i].prd);
        EXPECT_DOUBLE_EQ(c.lines[i].qty, want[i].qty);
        EXPECT_DOUBLE_EQ(c.lines[i].rate, want[i].rate);
        EXPECT_DOUBLE_EQ(c.lines[i].baseRate, want[i].rate);
        EXPECT_DOUBLE_EQ(c.lines[i].amount, want[i].amount);
        EXPECT_EQ(c.lines[i].unitId, want[i].unit);
        EXPECT_EQ(c.lines[i].unitName, want[i].unitName);
        EXPECT_EQ(c.lines[i].baseSrNo, want[i].baseSr);
    }
}

TEST_F(ChallanLinksTest, ALoadMarksTheChallanLinkedAndLaterLoadsReplaceItsLines)
{
    const long a = addOrderOffer(1, 7, {{1, 10, 50}});
    const long b = addOrderOffer(2, 8, {{2, 5, 160}});
    DeliveryChallan c = blank();

    // Done with nothing ticked on a fresh challan: lines typed before go, the challan stays normal.
    c.lines = makeChallan({{5, 1, 58.5}}).lines;
    // Even with no picks the fill counts as applied.
    auto r = FillChallanFromLinks(c, {}, 1);
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.linesTaken);
    EXPECT_FALSE(r.linked);
    EXPECT_EQ(r.caption, "Delivery Challan");
    // A challan that stays normal has nothing locked.
    EXPECT_FALSE(r.locks.any());
    EXPECT_TRUE(c.lines.empty());
    EXPECT_EQ(c.sttsId, "1");
    EXPECT_EQ(c.agQDefId, 0);

    r = FillChallanFromLinks(c, picksOf(a), 1);
    EXPECT_TRUE(r.linesTaken);
    EXPECT_TRUE(r.linked);
    EXPECT_EQ(r.caption, "Delivery Challan  (Linked)");
    // Once linked, party, date and company selection are locked.
    EXPECT_TRUE(r.locks.party);
    EXPECT_TRUE(r.locks.date);
    EXPECT_TRUE(r.locks.selectCompany);
    EXPECT_EQ(c.sttsId, "2");
    EXPECT_TRUE(c.isLinked());
    EXPECT_EQ(c.agQDefId, 1);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].lnkNew1Id, a);

    // A second load through another definition replaces lines and definition: no mixing.
    r = FillChallanFromLinks(c, picksOf(b), 2);
    EXPECT_TRUE(r.linked);
    EXPECT_EQ(c.agQDefId, 2);
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].lnkNew1Id, b);
    EXPECT_EQ(c.lines[0].prdId, 2);
    // The header references now come from order 8's offer, not order 7's.
    EXPECT_EQ(c.orderNo, "SO8");

    // Then Done with nothing ticked: no lines, the header and the definition stay, still linked.
    r = FillChallanFromLinks(c, {}, 1);
    EXPECT_FALSE(r.linesTaken);
    EXPECT_TRUE(r.linked);
    EXPECT_EQ(r.caption, "Delivery Challan  (Linked)");
    EXPECT_TRUE(r.locks.any());
    EXPECT_TRUE(c.lines.empty());
    EXPECT_EQ(c.agQDefId, 2);
    EXPECT_EQ(c.orderNo, "SO8");
}

// Which header fields each kind of base fills, read from the base's offer and its own row.
TEST_F(ChallanLinksTest, TheFirstLineBaseKindDecidesTheHeaderReferences)
{
    struct Fields {
        QString dcNo, invNo, orderNo, lrNo, vehicleNo, transport, jobWork, color;
        QDate invDate, orderDate, lrDate;
        int customerId;
    };
    // Every reference field starts as "typed", dates at day 30 and customer 35, so a field a kind
    // leaves alone reads as untouched.
    const QString keep = QStringLiteral("typed");
    const QDate typedDate = day(30);
    auto fieldsOf = [](const DeliveryChallan& c) {
        return Fields{c.dcNo,      c.invNo,     c.orderNo,  c.lrNo,    c.vehicleNo, c.transport,
                      c.jobWork,   c.color,     c.invDate,  c.orderDate, c.lrDate,  c.customerId};
    };
    const Fields untouched{keep, keep, keep, keep, keep, keep, keep, keep, typedDate, typedDate, typedDate, 35};
    const Fields fromRow{QStringLiteral("B-DC"), QStringLiteral("B-BILL"), QStringLiteral("B-PO"),
                         QStringLiteral("B-LR"), QStringLiteral("B-VEH"), QStringLiteral("B-TPT"),
                         QStringLiteral("B-JW"), QStringLiteral("B-COL"), day(-2), day(-3), day(-1), 33};
    struct Case {
        const char* name;
        int docId;
        std::function<void(Fields&)> expect;
    };
    const Case cases[] = {
        // The invoice's own number and date; the rest from its row.
        {"invoice", 165, [&](Fields& f) { f = fromRow; f.invNo = "INV12"; f.invDate = day(1); }},
        // The challan's own number as DC No; the rest from its row.
        {"challan", 164, [&](Fields& f) { f = fromRow; f.dcNo = "INV12"; }},
        // Inward documents: everything from the row except the customer.
        {"goods received", 125, [&](Fields& f) { f = fromRow; f.customerId = 35; }},
        {"sales return", 168, [&](Fields& f) { f = fromRow; f.customerId = 35; }},
        {"quotation: no references", 77, [&](Fields& f) { f = untouched; }},
    };
    long spId = 500;
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        // Each case gets its own SP id, from 501 on, under definition 3 with prefix INV and number
        // 12, so the base's own number reads INV12.
        const long offer = addSpBase(3, ++spId, cs.docId, QStringLiteral("INV"), 12, {{1, 5, 10}});
        DeliveryChallan c = blank();
        c.dcNo = c.invNo = c.orderNo = c.lrNo = c.vehicleNo = c.transport = c.jobWork = c.color = keep;
        c.invDate = c.orderDate = c.lrDate = typedDate;
        c.customerId = 35;
        // One pick: product 1, balance 5, rate 10, offer line id 0, serial 1.
        ASSERT_TRUE(FillChallanFromLinks(c, {{1, 5, 10, 0, offer, 1}}, 3).applied);
        Fields want{};
        // want starts value-initialised, and every expect assigns all of its fields.
        cs.expect(want);
        const Fields got = fieldsOf(c);
        EXPECT_EQ(got.dcNo, want.dcNo);
        EXPECT_EQ(got.invNo, want.invNo);
        EXPECT_EQ(got.orderNo, want.orderNo);
        EXPECT_EQ(got.lrNo, want.lrNo);
        EXPECT_EQ(got.vehicleNo, want.vehicleNo);
        EXPECT_EQ(got.transport, want.transport);
        EXPECT_EQ(got.jobWork, want.jobWork);
        EXPECT_EQ(got.color, want.color);
        EXPECT_EQ(got.invDate, want.invDate);
        EXPECT_EQ(got.orderDate, want.orderDate);
        EXPECT_EQ(got.lrDate, want.lrDate);
        EXPECT_EQ(got.customerId, want.customerId);
    }
}

TEST_F(ChallanLinksTest, OnlyTheFirstLineBaseGivesReferencesAndAGoneRowGivesOnlyTheOffers)
{
    addOrderRow(*gcnYear, 7, 32, "JW-7", "Red");
    const long order = addOrderOffer(1, 7, {{1, 10, 50}});
    // An order offer and an SP challan base, both under definition 1.
    const long challanBase = addSpBase(1, 600, 164, QStringLiteral("DC"), 40, {{2, 3, 160}});

    DeliveryChallan c = blank();
    auto picks = picksOf(challanBase);
    const auto orderPicks = picksOf(order);
    // The challan base's picks come first, so its row gives the references. The order's JW-7 and
    // customer 32 are not used.
    picks.insert(picks.end(), orderPicks.begin(), orderPicks.end());
    ASSERT_TRUE(FillChallanFromLinks(c, picks, 1).applied);
    EXPECT_EQ(c.lines.size(), 2u);
    // DC40 is the base's own prefix and number; the other fields come from its SP row.
    EXPECT_EQ(c.dcNo, "DC40");
    EXPECT_EQ(c.orderNo, "B-PO");
    EXPECT_EQ(c.jobWork, "B-JW");
    EXPECT_EQ(c.customerId, 33);

    // The order's row is gone: the offer still gives number and date, nothing else is touched.
    gcnYear->execute("DELETE FROM SPOrd WHERE SPOrdId = 7");
    DeliveryChallan d = blank();
    d.jobWork = QStringLiteral("mine");
    d.customerId = 34;
    // Only the order's picks, so the order is now the first line's base.
    ASSERT_TRUE(FillChallanFromLinks(d, orderPicks, 1).applied);
    EXPECT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.orderNo, "SO7");
    EXPECT_EQ(d.orderDate, day(1));
    EXPECT_EQ(d.jobWork, "mine");
    EXPECT_EQ(d.customerId, 34);
}

TEST_F(ChallanLinksTest, AFailedReadLeavesTheChallanAsItWas)
{
    const long offer = addOrderOffer(1, 7, {{1, 10, 50}});
    QTemporaryDir dir;
    // A file without the master tables stands for a master that cannot be read.
    auto broken = OpenDatabase(MakeDatabase(dir, QStringLiteral("broken.sdb"), QStringLiteral("work")));
    DeliveryChallan c = makeChallan({{5, 2, 58.5}});
    c.docNo = QStringLiteral("9");
    const DeliveryChallan before = c;
    // The broken file is passed third, in place of the master connection.
    const auto r = FillChallanFromLinks(c, picksOf(offer), 1,
                                        LinkSources{*gcnYear, gOldId, *broken, *gcnDataSet, *gcnSys});
    // Not applied, with a critical notice. The challan keeps its typed line of product 5, stays
    // normal with status "1", and has no definition.
    EXPECT_FALSE(r.applied);
    ASSERT_TRUE(r.notice.has_value());
    EXPECT_EQ(r.notice->icon, prompt::Icon::Critical);
    EXPECT_EQ(c.lines.size(), before.lines.size());
    EXPECT_EQ(c.lines[0].prdId, 5);
    EXPECT_EQ(c.sttsId, "1");
    EXPECT_EQ(c.agQDefId, 0);
    EXPECT_FALSE(r.linked);
}

TEST_F(ChallanLinksTest, ABaseYearFileThatCannotBeReadIsToldAndItsLinesAreStillTaken)
{
    addOrderRow(*gcnYear, 7, 32, "JW-7", "Red");
    addOrderOffer(1, 7, {{1, 10, 50}});
    openCompany(2);
    const long carried = addOrderOffer(1, 7, {{1, 10, 50}}, 7, 1);
    // Year-file connections are closed before the year-1 file is moved, so it is not reached
    // through a connection still held.
    CloseYearFileConnections();
    const QString year1 = ProgramFilePath(QStringLiteral("T11.sdb"));
    ASSERT_TRUE(QFile::rename(year1, year1 + QStringLiteral(".away")));

    DeliveryChallan c = blank();
    c.docDate = gFrDt.addDays(3);
    // The fill still applies and links, and the notice names the missing file. SO7 comes from the
    // carried offer, while customer and job work, which come from the order row, stay empty.
    const auto r = FillChallanFromLinks(c, {{1, 10, 50, 0, carried, 1}}, 1);
    EXPECT_TRUE(r.applied);
    EXPECT_TRUE(r.linked);
    ASSERT_TRUE(r.notice.has_value());
    EXPECT_TRUE(r.notice->text.contains(QStringLiteral("T11.sdb"))) << r.notice->text.toStdString();
    EXPECT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.orderNo, "SO7");
    EXPECT_EQ(c.customerId, 0);
    EXPECT_TRUE(c.jobWork.isEmpty());
}

// ---- Copy of a challan from another company ------------------------------------------------------

// A second installation whose demo company stands for "another company": its masters number the
// products, units and packings differently and spell the product names in other letters and blanks,
// and hold a product, a unit and a packing that the open company lacks.
const QString& otherInstallationTemplate()
{
    // The statics make the installation once per process for every copy test. made is set before
    // the attempt, so a failure is reported once and not retried.
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/other");
    static bool made = false;
    if (!made) {
        made = true;
        InstallOptions o;
        o.folder = path;
        o.dbPassword = QString::fromLatin1(ProgramFolderTest::kPassword);
        o.superUser = QStringLiteral("other");
        o.superUserPassword = QStringLiteral("other-secret");
        o.demo = true;
        QString error;
        if (!CreateInstallation(o, &error)) {
            ADD_FAILURE() << "second installation: " << error.toStdString();
            return path;
        }
        auto m = db::Connection::open(QDir(path).filePath(QStringLiteral("M1.sdb")).toStdString(),
                                      ProgramFolderTest::kPassword);
        // Products shift by 100, units and packings by 10. So product 1 there is 101, unit 1 is 11
        // and packing 2 is 12. Names become lowercase with blanks around them. Product 200, unit
        // 20 "Gross" and packing 20 "Drum" are added.
        m->executeScript("UPDATE PrdMst SET PrdId = PrdId + 100, PrdName = ' ' || lower(PrdName) || '  ';"
                         "INSERT INTO PrdMst (PrdId, NewId, PrdName, PrdCode, PrdUnit1Id) VALUES (200, 1, 'Brass Bush', 'BB-1', 11);"
                         "UPDATE UnitMst SET UnitId = UnitId + 10;"
                         "INSERT INTO UnitMst (UnitId, UnitName, UnitsName) VALUES (20, 'Gross', 'Gross');"
                         "UPDATE PackMst SET TypeId = TypeId + 10;"
                         "INSERT INTO PackMst (TypeId, PackType) VALUES (20, 'Drum');");
    }
    return path;
}

// The database files of `folder` that this process holds open, the system database aside.
QStringList openFilesUnder(const QString& folder)
{
    // The canonical path plus a trailing slash matches only files inside the folder, and the rest
    // of the target is the relative name returned.
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QStringList open;
    // Each entry of /proc/self/fd on Linux is a symbolic link to a file this process has open.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        // The system database is skipped because the fixture keeps otherSys_ open for the whole
        // test.
        if (target.startsWith(root) && !target.endsWith(QStringLiteral("DERIZUR.MDB")))
            open << target.mid(root.size());
    }
    return open;
}

class ChallanCopyTest : public ChallanTest {
protected:
    void SetUp() override
    {
        ChallanTest::SetUp();
        const QString from = otherInstallationTemplate();
        // Each test copies the template into its own temporary folder, so saves made in one test
        // never reach another.
        other_ = otherDir_.path() + QStringLiteral("/other");
        QDir().mkpath(other_);
        for (const QString& name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + '/' + name, other_ + '/' + name);
            // Each copy gets owner read and write permission before the store below writes into
            // it.
            QFile::setPermissions(other_ + '/' + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Saved on the other company's own files, as that company's program would.
        {
            // The connections opened in this block close at its end, which is why a test can first
            // check that no file of the other company is open.
            auto year = OpenDatabase(QDir(other_).filePath(QStringLiteral("T11.sdb")));
            auto master = OpenDatabase(QDir(other_).filePath(QStringLiteral("M1.sdb")));
            auto docSet = OpenDatabase(QDir(other_).filePath(QStringLiteral("X1.sdb")));
            auto sys = OpenDatabase(QDir(other_).filePath(QStringLiteral("DERIZUR.MDB")));
            ChallanStore store(year, master, docSet, sys, 1, 1, 1);
            // The base line serial lookup is replaced by one that answers 0 for every call.
            store.setBaseLineSerialFinder([](db::Connection&, int, long, long, const QString&, int) { return 0; });
            struct Src { int prd; double qty; double rate; int unit; int pack; };
            auto saveOther = [&](long no, const std::vector<Src>& lines) {
                // makeChallan supplies the header later checked on the copy, such as INV-5 and
                // PO-77. The lines carry the other company's ids.
                DeliveryChallan c = makeChallan({}, QString::number(no), QStringLiteral("DC"));
                c.docDate = day(20);
                int sr = 1;
                for (const auto& l : lines) {
                    ChallanLine line;
                    line.srNo = sr++;
                    line.prdId = l.prd;
                    line.qty = l.qty;
                    line.rate = l.rate;
                    line.amount = RoundHalfAway(l.qty * l.rate);
                    line.unitId = l.unit;
                    line.packId = l.pack;
                    line.packNos = l.pack ? 4 : 0;
                    line.baseSrNo = QStringLiteral("7");
                    c.lines.push_back(line);
                }
                const auto r = store.SaveDocument(c, false);
                EXPECT_TRUE(r.ok());
                return r.saved.spId;
            };
            // DC5 uses products 101 and 103 with units 11 and 13. DC6, DC7 and DC8 each start with
            // a line that maps, followed by product 200, unit 20 or packing 20 respectively.
            source_ = saveOther(5, {{101, 10, 95.5, 11, 12}, {103, 2.5, 210, 13, 0}});
            saveOther(6, {{101, 1, 95, 11, 12}, {200, 1, 30, 11, 12}, {103, 1, 210, 13, 0}});
            saveOther(7, {{101, 1, 95, 11, 12}, {102, 1, 160, 20, 12}});
            saveOther(8, {{101, 1, 95, 11, 12}, {102, 1, 160, 11, 20}});
        }
        // The system database stays open so that copy can read it through this connection.
        otherSys_ = OpenDatabase(QDir(other_).filePath(QStringLiteral("DERIZUR.MDB")));
    }

    ChallanCopy copy(const QString& number, int yearId = 1)
    {
        // Copies from the other folder for company 1 and the given year, mapping against this
        // company's master and gNewId.
        return CopyChallanFromCompany(other_, *otherSys_, 1, yearId, number, *gcnMaster, gNewId,
                                      QString::fromLatin1(kPassword));
    }

    QTemporaryDir otherDir_;
    QString other_;
    db::ConnectionPtr otherSys_;
    long source_ = 0;
};

TEST_F(ChallanCopyTest, TheChallanComesOverWithProductsPackingsAndUnitsMatchedByName)
{
    ASSERT_TRUE(openFilesUnder(other_).isEmpty()) << openFilesUnder(other_).join(' ').toStdString();
    // The number is typed in lower case with blanks around it, and still finds DC5.
    const ChallanCopy c = copy(QStringLiteral("  dc5 "));
    EXPECT_TRUE(openFilesUnder(other_).isEmpty()) << openFilesUnder(other_).join(' ').toStdString();

    ASSERT_TRUE(c.found);
    EXPECT_FALSE(c.refusal.has_value());
    EXPECT_EQ(c.sourceId, source_);
    EXPECT_EQ(c.header.docDate, day(20));
    EXPECT_EQ(c.header.invNo, "INV-5");
    EXPECT_EQ(c.header.orderNo, "PO-77");
    EXPECT_EQ(c.header.lrNo, "LR-9");
    EXPECT_EQ(c.header.transport, "Speed Roadways");
    ASSERT_EQ(c.lines.size(), 2u);

    const ChallanLine& a = c.lines[0];
    EXPECT_EQ(a.srNo, 1);
    // Product 101, " ball bearing 6204  " there, is matched by name to product 1 with this
    // company's code and name. Unit 11 and packing 12 become 1 and 2.
    EXPECT_EQ(a.prdId, 1);
    EXPECT_EQ(a.prdCode, "BR-6204");
    EXPECT_EQ(a.prdName, "Ball Bearing 6204");
    EXPECT_DOUBLE_EQ(a.qty, 10);
    EXPECT_DOUBLE_EQ(a.rate, 95.5);
    EXPECT_DOUBLE_EQ(a.amount, 955);
    EXPECT_DOUBLE_EQ(a.packNos, 4);
    EXPECT_EQ(a.packType, "Bag");
    EXPECT_EQ(a.packId, 2);
    EXPECT_EQ(a.unitName, "Nos");
    EXPECT_EQ(a.unitId, 1);
    EXPECT_EQ(a.baseSrNo, "7");

    // A line saved without a packing keeps none.
    const ChallanLine& b = c.lines[1];
    EXPECT_EQ(b.prdId, 3);
    EXPECT_EQ(b.unitName, "Mtr");
    EXPECT_EQ(b.unitId, 3);
    EXPECT_TRUE(b.packType.isEmpty());
    EXPECT_EQ(b.packId, 0);

    // Saved here as an ordinary challan, the lines carry this company's ids.
    DeliveryChallan mine = makeChallan({});
    mine.lines = c.lines;
    const auto saved = save(mine);
    // The saved lines are read back from SPDet in serial order.
    const auto rows = gcnYear->query("SELECT PrdId, UnitId, PackId FROM SPDet WHERE SPId = ? ORDER BY SrNo",
                                     {saved.spId});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0, 0).toInt(), 1);
    EXPECT_EQ(rows.at(0, 1).toInt(), 1);
    EXPECT_EQ(rows.at(0, 2).toInt(), 2);
    EXPECT_EQ(rows.at(1, 2).toInt(), 0);
}

// Each refusal stops at its line, keeps the lines before it and leaves none of the other company's
// files open.
TEST_F(ChallanCopyTest, WhatIsMissingHereStopsTheCopyAtItsLine)
{
    struct Case {
        const char* number;
        bool found;
        std::size_t linesKept;
        const char* message;
        prompt::Icon icon;
    };
    const Case cases[] = {
        {"DC6", true, 1, "Product not found in the master.\nFirst Import products then proceed.", prompt::Icon::Critical},
        {"DC7", true, 1, "Unit \"Gross\" not found in the master.\nFirst Import units then proceed.",
         prompt::Icon::Critical},
        {"DC8", true, 1, "Packing method \"Drum\" not found in the master.\nFirst Import packing methods then proceed.",
         prompt::Icon::Critical},
        {"DC99", false, 0, "DC No not found.", prompt::Icon::Information},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.number);
        const ChallanCopy c = copy(QString::fromLatin1(cs.number));
        EXPECT_TRUE(openFilesUnder(other_).isEmpty()) << openFilesUnder(other_).join(' ').toStdString();
        EXPECT_EQ(c.found, cs.found);
        ASSERT_TRUE(c.refusal.has_value());
        EXPECT_EQ(c.refusal->text.toStdString(), cs.message);
        EXPECT_EQ(c.refusal->title, "Validation Message");
        EXPECT_EQ(c.refusal->icon, cs.icon);
        ASSERT_EQ(c.lines.size(), cs.linesKept);
        if (cs.linesKept) {
            EXPECT_EQ(c.lines[0].prdId, 1);
        }
    }
}

TEST_F(ChallanCopyTest, AFileThatCannotBeOpenedIsNamedAndNothingStaysOpen)
{
    // The year file opens, the master does not: the year file is closed again all the same.
    ASSERT_TRUE(QFile::rename(QDir(other_).filePath(QStringLiteral("M1.sdb")),
                              QDir(other_).filePath(QStringLiteral("M1.away"))));
    // copy throws db::DbError naming the missing file, after the year file it had already opened
    // has been closed.
    try {
        copy(QStringLiteral("DC5"));
        ADD_FAILURE() << "a missing master file was not reported";
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("M1.sdb"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(openFilesUnder(other_).isEmpty()) << openFilesUnder(other_).join(' ').toStdString();

    // A year the system database does not know.
    EXPECT_THROW(copy(QStringLiteral("DC5"), 9), db::DbError);
    EXPECT_TRUE(openFilesUnder(other_).isEmpty());
}

} // namespace

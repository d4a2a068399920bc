// An order filled from the pending lines of earlier documents: lines priced on the order date, the
// customer of an SP base read in the base's own year file.

#include "OrderFixture.h"
#include "OrderFromLinks.h"
#include "TwoYearTest.h"

#include "lookups/ProductLookups.h"

namespace {

class OrderLinksTest : public TwoYearTest {
protected:
    void SetUp() override
    {
        TwoYearTest::SetUp();
        gUserId = 1;
        gcnMaster->execute("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, "
                           "LinkBase, BaseEdit, NextValid) VALUES (9, 1, 'Quotation to Sales Order', '1', 77, '2', "
                           "1, '1', '4', '0')");
    }

    // An offer of a quotation (SP family) or of an order in the given year file, naming `oldId`.
    long addOffer(db::Connection& cn, int oldId, const QString& docType, long trnId, int agQDefId = 9)
    {
        db::Transaction t(cn);
        LinkPosting lp(cn, 1, oldId, 0, 7);
        LinkDocument d;
        d.docType = docType;
        d.trnId = trnId;
        d.docId = docType == DocTypeSP ? 77 : 1;
        d.docPref = QStringLiteral("Q");
        d.docNo = trnId;
        d.docDate = y1.addDays(5);
        d.actId = 31;
        lp.writeOffers(d, {agQDefId});
        lp.addOfferedLine({1, 1, 10, 95, QString()});
        t.commit();
        return lp.offerIds().at(0);
    }

    void addQuotation(db::Connection& cn, long spId, int oldId, int customerId)
    {
        cn.execute("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, Act1Id, CustId) "
                   "VALUES (?, 1, ?, 77, 'Q', ?, 31, ?)",
                   {spId, oldId, spId, customerId});
    }

    SalesOrder newOrder()
    {
        SalesOrder o;
        o.docDate = y1.addDays(30);
        o.partyId = 31;
        o.customerId = 34;
        o.customerCode = QStringLiteral("P004");
        return o;
    }
};

TEST_F(OrderLinksTest, TickedLinesBecomePricedLinesAndAQuotationGivesItsCustomer)
{
    addQuotation(*gcnYear, 5, 1, 33);
    const long offer = addOffer(*gcnYear, 1, DocTypeSP, 5);
    SalesOrder o = newOrder();
    o.lines.push_back(PricedLine(6, 1, 640));
    const OrderLinkFill r = FillOrderFromLinks(o, {{1, 10, 95, 11, offer, 1}, {3, 4, 0, 12, offer, 2}}, 9);
    ASSERT_TRUE(r.applied);
    EXPECT_TRUE(r.linesTaken);
    EXPECT_FALSE(r.notice);
    ASSERT_EQ(o.lines.size(), 2u) << "the lines before are dropped";
    const OrderLine& a = o.lines[0];
    EXPECT_EQ(a.srNo, 1);
    EXPECT_EQ(a.prdCode, QStringLiteral("BR-6204"));
    EXPECT_EQ(a.unitName, QStringLiteral("Nos"));
    EXPECT_DOUBLE_EQ(a.qty, 10);
    EXPECT_DOUBLE_EQ(a.balance, 10);
    EXPECT_DOUBLE_EQ(a.amount, 950);
    EXPECT_DOUBLE_EQ(a.discValue, 0);
    EXPECT_DOUBLE_EQ(a.exRate, 16);
    EXPECT_DOUBLE_EQ(a.exValue, 152);
    EXPECT_EQ(a.taxType, kTaxLst);
    EXPECT_DOUBLE_EQ(a.taxRate, 4);
    EXPECT_DOUBLE_EQ(a.taxValue, 44.08);
    EXPECT_DOUBLE_EQ(a.total, 1146.08);
    EXPECT_EQ(a.lnkNew2Id, 11);
    EXPECT_EQ(a.lnkNew1Id, offer);
    // A base line without rate comes priced at 1.
    EXPECT_DOUBLE_EQ(o.lines[1].rate, 1);
    EXPECT_DOUBLE_EQ(o.lines[1].amount, 4);
    EXPECT_EQ(o.sttsId, kSttsIdLinked);
    EXPECT_EQ(o.agQDefId, 9);
    EXPECT_EQ(o.customerId, 33);
    EXPECT_EQ(o.customerCode, QStringLiteral("P003"));
    EXPECT_EQ(o.partyId, 31);
}

TEST_F(OrderLinksTest, ACarriedBaseGivesTheCustomerOfItsOwnYear)
{
    // The year-2 file holds the offer carried from year 1 (TrnId 5 of year 1's file) and, under the
    // same id, an unrelated quotation of its own.
    gOldId = 2;
    gcnYear = year2;
    addQuotation(*year2, 5, 2, 35);
    db::ConnectionPtr year1 = OpenDatabase(ProgramFilePath(QStringLiteral("T11.sdb")));
    addQuotation(*year1, 5, 1, 33);
    const long carried = addOffer(*year2, 1, DocTypeSP, 5);

    SalesOrder o = newOrder();
    const OrderLinkFill r = FillOrderFromLinks(o, {{1, 10, 95, 11, carried, 1}}, 9);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(o.customerId, 33);

    // A year whose file cannot be read takes the lines and says so; the customer stays.
    gcnSys->execute("UPDATE OldMst SET DbName = 'Missing.sdb' WHERE OldId = 1");
    CloseYearFileConnections();
    SalesOrder o2 = newOrder();
    const OrderLinkFill r2 = FillOrderFromLinks(o2, {{1, 10, 95, 11, carried, 1}}, 9);
    EXPECT_TRUE(r2.applied);
    EXPECT_EQ(o2.lines.size(), 1u);
    ASSERT_TRUE(r2.notice.has_value());
    EXPECT_TRUE(r2.notice->text.contains(QStringLiteral("Missing.sdb")));
    EXPECT_EQ(o2.customerId, 34);
}

TEST_F(OrderLinksTest, AnOrderBaseNothingTickedOrAFailedReadLeaveTheHeader)
{
    const long orderOffer = addOffer(*gcnYear, 1, DocTypeOrder, 70);
    SalesOrder o = newOrder();
    ASSERT_TRUE(FillOrderFromLinks(o, {{1, 10, 95, 11, orderOffer, 1}}, 9).applied);
    EXPECT_EQ(o.customerId, 34) << "an order base has no customer to give";
    EXPECT_EQ(o.lines.size(), 1u);

    SalesOrder none = newOrder();
    none.lines.push_back(PricedLine(6, 1, 640));
    const OrderLinkFill r = FillOrderFromLinks(none, {}, 9);
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.linesTaken);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.sttsId, kSttsIdNormal);
    EXPECT_EQ(none.agQDefId, 0);

    // The product master cannot be read: nothing changes and the user is told.
    SalesOrder kept = newOrder();
    kept.lines.push_back(PricedLine(6, 1, 640));
    gcnMaster->execute("ALTER TABLE PrdMst RENAME TO PrdMstGone");
    const OrderLinkFill failed = FillOrderFromLinks(kept, {{1, 10, 95, 11, orderOffer, 1}}, 9);
    gcnMaster->execute("ALTER TABLE PrdMstGone RENAME TO PrdMst");
    EXPECT_FALSE(failed.applied);
    ASSERT_TRUE(failed.notice.has_value());
    EXPECT_TRUE(failed.notice->text.contains(QStringLiteral("M1.sdb")));
    ASSERT_EQ(kept.lines.size(), 1u);
    EXPECT_EQ(kept.lines[0].prdId, 6);
}

} // namespace

// Draws name their base by type and id; a base carried over from an earlier year may share the id of
// one of this year's documents, and must not make that document count as drawn on. A draw-base row
// copies its base's offer as the offer stands when the draw is written.

#include "Globals.h"
#include "LinkPosting.h"
#include "TestSupport.h"

namespace {

class LinkPostingTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(2);
    }

    // An offer of SP document 1 (DC/1) under the challan -> invoice definition, as of `oldId`.
    long offer(int oldId, const QDate& date)
    {
        db::Transaction t(*gcnYear);
        LinkPosting links(*gcnYear, gNewId, oldId, 0, 1);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = 1;
        d.docId = 164;
        d.docPref = QStringLiteral("DC");
        d.docNo = 1;
        d.docDate = date;
        d.actId = 31;
        links.writeOffers(d, {3});
        links.addOfferedLine({1, 1, 10, 50, QString()});
        t.commit();
        return links.offerIds().at(0);
    }

    // An invoice (SP id `invoiceId`) drawing one line from the offer.
    void draw(long offerId, long invoiceId)
    {
        db::Transaction t(*gcnYear);
        LinkPosting links(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument inv;
        inv.docType = DocTypeSP;
        inv.trnId = invoiceId;
        inv.docId = 165;
        inv.docDate = gFrDt.addDays(20);
        links.writeDrawHeader(inv, 3, 0);
        links.addDrawnLine(offerId, {1, 1, 2, 50, QString()});
        t.commit();
    }
};

TEST_F(LinkPostingTest, ACarriedBaseSharingTheIdDoesNotMakeThisYearsDocumentDrawnOn)
{
    const long own = offer(gOldId, gFrDt.addDays(5));
    const long carried = offer(gOldId - 1, gFrDt.addDays(-40));   // last year's DC/1, also SP id 1 there
    ASSERT_NE(own, carried);

    draw(carried, 500);
    EXPECT_FALSE(IsDrawnOn(*gcnYear, gNewId, gOldId, DocTypeSP, 1));
    EXPECT_TRUE(IsDrawnOn(*gcnYear, gNewId, gOldId - 1, DocTypeSP, 1));

    draw(own, 501);
    EXPECT_TRUE(IsDrawnOn(*gcnYear, gNewId, gOldId, DocTypeSP, 1));
    // Another document, another company: not drawn on.
    EXPECT_FALSE(IsDrawnOn(*gcnYear, gNewId, gOldId, DocTypeSP, 2));
    EXPECT_FALSE(IsDrawnOn(*gcnYear, gNewId + 1, gOldId, DocTypeSP, 1));
}

TEST_F(LinkPostingTest, ADrawBaseRowCopiesItsOffersColumnsAsTheyStandAndAGoneOfferRefusesTheDraw)
{
    const long first = offer(gOldId, gFrDt.addDays(5));
    const long carried = offer(gOldId - 1, gFrDt.addDays(-40));
    // Changed since it was written, some columns to values of another storage class or to none.
    gcnYear->execute("UPDATE LnkNew1 SET LocId = 7, SF1Id = 12, DocPref = ' dc ', GrpId = NULL, DocAmt = 1234.5,"
                     " UserId = 9, DocDate = '2026-04-05 10:30:00' WHERE LnkNew1Id = ?",
                     {first});
    gcnYear->execute("UPDATE LnkNew1 SET DocAmt = 100, GrpId = 5 WHERE LnkNew1Id = ?", {carried});

    {
        db::Transaction t(*gcnYear);
        LinkPosting links(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument inv;
        inv.docType = DocTypeSP;
        inv.trnId = 500;
        inv.docId = 165;
        inv.docDate = gFrDt.addDays(20);
        const long header = links.writeDrawHeader(inv, 3, 0);
        links.addDrawnLine(first, {1, 1, 2, 50, QString()});
        links.addDrawnLine(carried, {2, 1, 3, 50, QString()});
        links.addDrawnLine(first, {3, 1, 1, 50, QString()});
        EXPECT_THROW(links.addDrawnLine(first + carried + 100, {4, 1, 1, 50, QString()}), MissingBaseOffer);
        t.commit();

        const auto rows = gcnYear->query("SELECT LnkTrn2Id, LnkTrn1Id, NewID, OldId, LnkTrn2Ext FROM LnkTrn2"
                                         " ORDER BY LnkTrn2Id");
        ASSERT_EQ(rows.size(), 2u);   // one per base, in the order the bases were first drawn
        EXPECT_EQ(rows.at(1, 0).toInt(), rows.at(0, 0).toInt() + 1);
        for (const auto& r : rows) {
            EXPECT_EQ(r[1].toInt(), header);
            EXPECT_EQ(r[2].toInt(), gNewId);
            EXPECT_EQ(r[3].toInt(), gOldId);   // the drawing document's year, whatever the base's
            EXPECT_EQ(r[4].toText(), "");
        }
    }

    // Each copied column holds the offer's value in the offer's storage class.
    for (const char* column : {"AgQDefId", "LocId", "DocType", "TrnId", "SF1Id", "DocId", "DocPref", "DocNo",
                               "DocDate", "GrpId", "ActId", "DocAmt", "UserId"}) {
        SCOPED_TRACE(column);
        const std::string c = column;
        EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkTrn2 t2 JOIN LnkNew1 n1 ON n1.LnkNew1Id = ?"
                                 " WHERE t2.LnkTrn2Id = (SELECT min(LnkTrn2Id) FROM LnkTrn2) AND t2." + c +
                                     " IS n1." + c + " AND typeof(t2." + c + ") = typeof(n1." + c + ")",
                                 {first})
                      .at(0, 0)
                      .toInt(),
                  1);
        EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkTrn2 t2 JOIN LnkNew1 n1 ON n1.LnkNew1Id = ?"
                                 " WHERE t2.LnkTrn2Id = (SELECT max(LnkTrn2Id) FROM LnkTrn2) AND t2." + c +
                                     " IS n1." + c + " AND typeof(t2." + c + ") = typeof(n1." + c + ")",
                                 {carried})
                      .at(0, 0)
                      .toInt(),
                  1);
    }
}

} // namespace

// Draws name their base by type and id; a base carried over from an earlier year may share the id of
// one of this year's documents, and must not make that document count as drawn on.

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

} // namespace

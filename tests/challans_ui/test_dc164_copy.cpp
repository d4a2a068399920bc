// Copy of a challan from another company's or year's file into a new challan.

#include "DC164Fixture.h"

#include <QLabel>

namespace {

// Two files are in play: the source challans are saved while year 1 is open, then year 2 is opened
// for the window. The company and year picker is answered from pickCompany and pickYear.
class DC164CopyTest : public DC164Test {
protected:
    // The source challans are stored in year 1; the copy is made in year 2.
    int yearId() const override { return 1; }

    // The order of steps matters. The base SetUp opens year 1 through the yearId override, so the
    // product and both challans are stored there. openCompany(2) comes only after them; storing
    // after it would put the sources in the year the copy is made in.
    void SetUp() override
    {
        DC164Test::SetUp();
        // A product that the open company does not have (another company's).
        gcnMaster->execute("INSERT INTO PrdMst (PrdId, NewId, PrdName, PrdCode, PrdUnit1Id) "
                           "VALUES (7, 99, 'Brass Bush', 'BB-1', 1)");
        source = storeLines(QStringLiteral("DC"), 5, {1, 3});
        // DC/6 puts product 7 between products 1 and 3, which gives the copy a line it cannot take
        // partway through.
        storeLines(QStringLiteral("DC"), 6, {1, 7, 3});
        // storeLines leaves these header fields empty, so they are written straight into the SP
        // row of DC/5 only.
        gcnYear->execute("UPDATE SP SET BillNo = 'INV-9', PONo = 'PO-3', LRNo = 'LR-4', VehNo = 'GJ-1', "
                         "TPTName = 'Kaveri Transport' WHERE SPId = ?",
                         {source});
        openCompany(2);
        // The stub records the caption and sets the selected company and year. It returns true
        // only while pickCompany is above 0, so setting pickCompany to 0 takes the path where
        // nothing is picked.
        DocumentServices().pickCompanyYear = [this](QWidget*, const QString& caption) {
            pickerCaption = caption;
            gSelCompId = pickCompany;
            gSelYearId = pickYear;
            return pickCompany > 0;
        };
    }

    // Each product gets srNo counting from 1, qty 2×srNo, rate 12.5, unit 3, packing 4 and 3
    // packs. For example, a third line has qty 6 and amount 75.
    long storeLines(const QString& prefix, long number, const std::vector<int>& products)
    {
        DeliveryChallan c;
        c.docPref = prefix;
        c.docNo = QString::number(number);
        c.docDate = gFrDt.addDays(20);
        c.partyId = 31;
        c.customerId = 32;
        int sr = 1;
        for (int p : products) {
            ChallanLine l;
            l.srNo = sr;
            l.prdId = p;
            l.qty = 2 * sr;
            l.rate = 12.5;
            l.amount = l.qty * l.rate;
            l.unitId = 3;
            l.packId = 4;
            l.packNos = 3;
            c.lines.push_back(l);
            ++sr;
        }
        ChallanStore store;
        const SaveResult r = store.SaveDocument(c, false);
        EXPECT_TRUE(r.ok());
        return r.saved.spId;
    }

    // Holds the SPId of DC/5, which the copied challan's otherCompanyDcId is compared with.
    long source = 0;
    int pickCompany = 1;
    int pickYear = 1;
    QString pickerCaption;
};

TEST_F(DC164CopyTest, AChallanOfAnotherYearComesOverByName)
{
    open();
    startNew();
    pickParties();
    // The DC number box stays disabled until a company has been picked.
    EXPECT_FALSE(w->TxtDCNo->isEnabled());
    QTest::mouseClick(w->CmdSelComp, Qt::LeftButton);
    EXPECT_EQ(pickerCaption, QStringLiteral("Select Company & Finacial Year"));
    EXPECT_TRUE(w->TxtDCNo->isEnabled());
    EXPECT_TRUE(w->lblCompName->text().startsWith(QStringLiteral("Demo Engineering Works\n (From 01/Apr/")));

    // Not found: the box keeps the focus.
    focus(w->TxtDCNo);
    typeEnter(QStringLiteral("DC99"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("DC No not found."));
    EXPECT_EQ(focused(), w->TxtDCNo);

    // Small letters and blanks still find DC/5; its date of year 1 moves to the open year's first day.
    w->TxtDCNo->setText(QStringLiteral(" dc5 "));
    prompts.clear();
    enter();
    // Exactly one prompt: the date notice, and no other refusal.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Date is ealier than the selected financial year. ") +
                                       gFrDt.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" will be assigned."));
    EXPECT_EQ(w->DTPDate->date(), gFrDt);
    EXPECT_NE(focused(), w->TxtDCNo);
    EXPECT_EQ(w->TxtInvNo->text(), QStringLiteral("INV-9"));
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("PO-3"));
    EXPECT_EQ(w->TxtTnpt->text(), QStringLiteral("Kaveri Transport"));
    // While a copied challan is held, the grid and the link button are disabled.
    EXPECT_FALSE(w->Fg->isEnabled());
    EXPECT_FALSE(w->CmdLink->isEnabled());
    // Four rows: the header, the two copied lines and the blank entry row.
    ASSERT_EQ(w->Fg->rows(), 4);
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColQty), QStringLiteral("4.00"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColUnit), QStringLiteral("Mtr"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColPacking), QStringLiteral("Crate"));
    // 25 + 50 = 75.00.
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("75.00"));

    const DeliveryChallan c = w->challan();
    EXPECT_EQ(c.otherCompanyDcId, source);
    EXPECT_EQ(c.sttsId, kSttsIdNormal);
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[1].unitId, 3);
    EXPECT_EQ(c.lines[1].packId, 4);
    EXPECT_DOUBLE_EQ(c.lines[1].baseRate, 12.5);

    // Emptying the box opens the grid again and keeps the lines.
    focus(w->TxtDCNo);
    // Clearing the box drops the link to the source but keeps the copied lines.
    w->TxtDCNo->clear();
    enter();
    EXPECT_TRUE(w->Fg->isEnabled());
    EXPECT_EQ(w->challan().lines.size(), 2u);
    EXPECT_EQ(w->challan().otherCompanyDcId, 0);
}

TEST_F(DC164CopyTest, AProductMissingHereStopsTheCopyAfterTheLinesBeforeIt)
{
    open();
    startNew();
    pickParties();
    w->SelectCompany();
    focus(w->TxtDCNo);
    typeEnter(QStringLiteral("DC6"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Product not found in the master.\nFirst Import products then proceed."));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_EQ(focused(), w->TxtDCNo);
    const DeliveryChallan c = w->challan();
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].prdId, 1);

    // No company picked: the box is shut again.
    pickCompany = 0;
    w->SelectCompany();
    EXPECT_FALSE(w->TxtDCNo->isEnabled());
    EXPECT_TRUE(w->lblCompName->text().isEmpty());
}

} // namespace

// What the 165 window's save posts beyond the invoice's own rows, driven through its controls: the
// automatic production documents of the company's production mode, and the party's bill-wise
// adjustment, settled in its dialog before the save's transaction opens and written inside it under
// the invoice's final number; the edited invoice settled again as its party and net now stand; and a
// save that fails in either keeping the window as the user left it.

#include "Sales165Fixture.h"

#include "Format.h"
#include "PartyAccounts.h"

#include <QTableWidget>

namespace sales165_postings {

using namespace partyaccounts;
using Col = frmSales165::Col;

class Sales165PostingsTest : public Sales165Test {
protected:
    void enterInvoice(const QString& qty)
    {
        w->TxtDocPrefix->clear();
        startNew();
        pickParty();
        typeInto(w->TxtCnge, QStringLiteral("C001"));
        typeInto(w->TxtCustCode, QStringLiteral("C002"));
        typeCell(1, Col::ColCode, QStringLiteral("BR-6204"));
        typeCell(1, Col::ColQty, qty);
    }

    // Saves what the window holds; true when no message was shown.
    bool save()
    {
        prompts.clear();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        return prompts.empty();
    }

    void edit()
    {
        passwordOk = true;
        QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
        ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    }

    double net() const { return ValNumber(w->LblNet->text()); }

    // The dialog's row of an item: the user types an amount into its "Amt. Adjusted" cell.
    static void settle(FrmBilAdjDoc& d, long agA1Id, const QString& amount)
    {
        for (int r = 0; r < d.Fg->rowCount(); ++r)
            if (d.Fg->item(r, 7)->text().toLong() == agA1Id) {
                d.Fg->setFocus();
                d.Fg->setCurrentCell(r, 6);
                QTest::keyClicks(d.Fg, amount.left(1));
                QTest::keyClicks(d.txtGrid, amount.mid(1));
                QTest::keyClick(d.txtGrid, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no row of item " << agA1Id;
    }
};

TEST_F(Sales165PostingsTest, TheCompanysProductionModeDecidesTheDocumentsTheSaveWrites)
{
    // 10 bearings take 4 kg of flat and half a metre of shaft.
    addBom(1, 1, gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    struct Case {
        const char* set1;
        bool issue;
        bool receipt;
    };
    const Case cases[] = {{"30", false, false}, {"31", true, true}, {"21", true, false}, {"20", false, false},
                          {"3", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set1);
        w.reset();
        gcnDocSet->execute("UPDATE SysSet SET Set1 = ? WHERE NewId = 1", {c.set1});
        open();
        enterInvoice(QStringLiteral("25"));
        ASSERT_TRUE(save()) << prompts.last().text.toStdString();
        const long spId = w->lngTrnId();
        auto autoDoc = [this, spId](int kind) {
            return static_cast<long>(count("SELECT coalesce(max(DstId), 0) FROM System WHERE ScrType = '1' AND "
                                           "ScrId = ? AND ScrDocId = 165 AND DstType = '1' AND DstDocId = ?",
                                           {spId, kind}));
        };
        const long issue = autoDoc(179);
        const long receipt = autoDoc(180);
        EXPECT_EQ(issue > 0, c.issue);
        EXPECT_EQ(receipt > 0, c.receipt);
        if (issue > 0) {
            EXPECT_EQ(count("SELECT count(*) FROM SP WHERE SPId = ? AND DocId = 179 AND DocPref = 'Auto'", {issue}), 1);
            EXPECT_DOUBLE_EQ(number("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = 5", {issue}), 10);
            EXPECT_DOUBLE_EQ(number("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = 3", {issue}), 1.25);
            EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId IN (2, 3)", {issue}), 2);
            EXPECT_EQ(count("SELECT count(*) FROM PSF2 p INNER JOIN MdlsDefM m ON m.EngnFrTrnId = p.PSF1Id AND "
                            "m.EngnId = 3 WHERE m.MdlFrTrnId = ?",
                            {issue}),
                      2);
        }
        if (receipt > 0) {
            EXPECT_DOUBLE_EQ(number("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = 1", {receipt}), 25);
            EXPECT_EQ(count("SELECT count(*) FROM SP WHERE SPId = ? AND DocId = 180 AND UpStk = '1'", {receipt}), 1);
        }
        if (!c.issue && !c.receipt) {
            EXPECT_EQ(count("SELECT count(*) FROM System WHERE ScrId = ?", {spId}), 0);
        }

        // Saved again after an edit, the documents are rewritten in place.
        if (c.receipt) {
            const auto before = everyTableCount();
            edit();
            typeCell(1, Col::ColQty, QStringLiteral("40"));
            ASSERT_TRUE(save()) << prompts.last().text.toStdString();
            EXPECT_EQ(autoDoc(179), issue);
            EXPECT_EQ(autoDoc(180), receipt);
            EXPECT_DOUBLE_EQ(number("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = 5", {issue}), 16);
            EXPECT_DOUBLE_EQ(number("SELECT Qty FROM SPDet WHERE SPId = ? AND PrdId = 1", {receipt}), 40);
            EXPECT_EQ(everyTableCount(), before);
        }
    }
}

// The dialog comes up before the transaction (the fixture's answerer checks that no write
// transaction is open while it waits); what the user settled there is written under the number
// the invoice is finally stored with, although another user took the typed one meanwhile.
TEST_F(Sales165PostingsTest, TheAdjustmentIsSettledBeforeTheSaveAndWrittenUnderTheFinalNumber)
{
    const long older = addReceipt(1, gFrDt, 100);
    const long newer = addReceipt(2, gFrDt.addDays(1), 100000);
    open();
    enterInvoice(QStringLiteral("2"));
    ASSERT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    const double amount = net();
    ASSERT_GT(amount, 100);

    billWise.act = [&](FrmBilAdjDoc& d) {
        // The oldest item first, the rest from the next.
        EXPECT_EQ(d.Fg->item(0, 6)->text(), QStringLiteral("100.00"));
        EXPECT_EQ(d.Fg->item(1, 6)->text(), FormatNum(amount - 100));
        // Amounts stand to the right in every row, the first one too.
        for (int c : {4, 6})
            EXPECT_EQ(d.Fg->item(0, c)->textAlignment(), d.Fg->item(1, c)->textAlignment()) << c;
        // The user keeps the older receipt open; the bill's 100 stays its own.
        settle(d, older, QStringLiteral("0"));
        EXPECT_EQ(d.lblUnAdjust->text(), QStringLiteral("100.00"));
        // Meanwhile another clerk stores an invoice under the number typed.
        db::InsertRow(*gcnYear, "SP", {{"SPId", 900}, {"NewId", 1}, {"OldId", gOldId}, {"DocId", 165},
                                       {"DocPref", "INV"}, {"DocNo", 1}, {"DocDate", QDate::currentDate()}});
    };
    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    EXPECT_EQ(billWise.shown, 1);
    EXPECT_EQ(billWise.total, FormatNum(amount));
    EXPECT_EQ(billWise.rows, 2);
    EXPECT_TRUE(billWise.adjustedByOthers.isEmpty());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("2"));

    EXPECT_EQ(itemOf(165, 1), 0);
    const long item = itemOf(165, 2);
    ASSERT_GT(item, 0);
    EXPECT_DOUBLE_EQ(number("SELECT DocAmt FROM AgA1 WHERE AgA1Id = ?", {item}), 100);
    EXPECT_EQ(count("SELECT File1Id FROM AgA1 WHERE AgA1Id = ?", {item}), w->postedIds().file1Id);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2 WHERE DocId = 165 AND DocNo = 2"), 1);
    EXPECT_DOUBLE_EQ(pending(older), 100);
    EXPECT_NEAR(pending(newer), 100000 - (amount - 100), 0.001);
    expectPartyBalanced(31);
}

// An edited invoice: the dialog lists what it settled (nothing allocated anew); when others settled
// more against it than its new net, the dialog is not shown and their adjustments are cut back; a
// new party takes the bill whole, the old party's rows of it gone.
TEST_F(Sales165PostingsTest, AnEditedInvoiceIsSettledAgainAsItsPartyAndNetNowStand)
{
    const long small = addReceipt(1, gFrDt, 10);
    open();
    enterInvoice(QStringLiteral("3"));
    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    const double net3 = net();
    const long item = itemOf(165, 1);
    EXPECT_DOUBLE_EQ(pending(item), net3 - 10);
    EXPECT_DOUBLE_EQ(pending(small), 0);

    // More of the same: the stored adjustment is listed and stands; the rest stays open.
    edit();
    typeCell(1, Col::ColQty, QStringLiteral("4"));
    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    const double net4 = net();
    EXPECT_EQ(billWise.shown, 2);
    EXPECT_EQ(billWise.rows, 1);
    EXPECT_EQ(billWise.adjustedByOthers, QStringLiteral("0.00"));   // its open item, which nobody settled
    EXPECT_EQ(billWise.total, FormatNum(net4));
    EXPECT_EQ(itemOf(165, 1), item);
    EXPECT_NEAR(pending(item), net4 - 10, 0.001);
    expectPartyBalanced(31);

    // A receipt settles the whole of what the invoice holds open; then the invoice falls below it.
    const long big = addReceipt(2, gFrDt.addDays(5), 100000, 31, false);
    EXPECT_NEAR(pending(item), 0, 0.001);
    edit();
    typeCell(1, Col::ColQty, QStringLiteral("1"));
    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    const double net1 = net();
    ASSERT_LT(net1, net4 - 10);
    EXPECT_EQ(billWise.shown, 2);   // not shown
    EXPECT_NEAR(number("SELECT AdjAmt FROM AgA2 WHERE AgA1Id = ?", {item}), net1, 0.001);
    EXPECT_NEAR(pending(item), 0, 0.001);
    EXPECT_NEAR(pending(big), 100000 - net1, 0.001);
    EXPECT_DOUBLE_EQ(pending(small), 10);   // the invoice settles nothing itself any more
    expectPartyBalanced(31);

    // Another party: nothing of the bill stays with the first.
    edit();
    typeInto(w->TxtParty, QStringLiteral("P002"));
    ASSERT_EQ(w->CboParty->currentText(), QStringLiteral("Bharat Auto Components"));
    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    EXPECT_EQ(billWise.shown, 3);
    EXPECT_EQ(billWise.rows, 0);
    EXPECT_EQ(itemOf(165, 1, 31), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2 WHERE DocId = 165 OR AgA1Id = ?", {item}), 0);
    EXPECT_NEAR(pending(big), 100000, 0.001);
    EXPECT_NEAR(pending(itemOf(165, 1, 32)), net1, 0.001);
    expectPartyBalanced(31);
    expectPartyBalanced(32);
}

// A save that fails after the dialog was settled is rolled back whole, told once, and the window
// keeps the invoice as entered; the next save asks again and writes it once.
TEST_F(Sales165PostingsTest, AFailedSaveKeepsWhatWasEnteredAndTheRetryWritesItOnce)
{
    gcnDocSet->execute("UPDATE SysSet SET Set1 = '31' WHERE NewId = 1");
    addBom(1, 1, gFrDt, 10, {{5, 4, 2, 58.5}});
    const long receipt = addReceipt(1, gFrDt, 10);
    open();
    enterInvoice(QStringLiteral("2"));
    const QString netShown = w->LblNet->text();
    const auto before = everyTableCount();

    struct Case {
        const char* name;
        std::function<void()> spoil;   // before the save (or, for the dialog, while it is up)
        std::function<void()> mend;
        QString message;               // empty: the save's failure message, whatever the database said
    };
    const Case cases[] = {
        {"a production document cannot be written",
         [] { gcnYear->execute("CREATE TRIGGER spoil BEFORE INSERT ON PSF1 BEGIN SELECT RAISE(ABORT, 'no'); END"); },
         [] { gcnYear->execute("DROP TRIGGER spoil"); }, {}},
        {"the invoice's open item cannot be written",
         [] { gcnYear->execute("CREATE TRIGGER spoil BEFORE INSERT ON AgA1 BEGIN SELECT RAISE(ABORT, 'no'); END"); },
         [] { gcnYear->execute("DROP TRIGGER spoil"); }, {}},
        {"the receipt the user settled is gone when the save begins",
         [this, receipt] {
             billWise.act = [receipt](FrmBilAdjDoc&) {
                 gcnYear->execute("DELETE FROM AgA1 WHERE AgA1Id = ?", {receipt});
             };
         },
         [this] { billWise.act = nullptr; }, QStringLiteral("Amount is greater than Doc Amount.")},
    };
    int attempts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        save();
        ++attempts;
        c.mend();
        EXPECT_EQ(billWise.shown, attempts);
        ASSERT_EQ(prompts.shown().size(), 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts.last().text, c.message);
        }
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
        EXPECT_TRUE(w->isNewDoc());
        EXPECT_EQ(w->lngTrnId(), 0);
        EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
        EXPECT_EQ(w->TxtCnge->text(), QStringLiteral("C001"));
        EXPECT_EQ(cell(1, Col::ColQty), QStringLiteral("2"));
        EXPECT_EQ(w->LblNet->text(), netShown);
        EXPECT_EQ(w->postedIds().file1Id, 0);
        for (const char* table : {"SP", "SPDet", "SF1", "PSF1", "System", "File1", "MdlsDefM", "AgA2"})
            EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), before.at(table)) << table;
    }

    ASSERT_TRUE(save()) << prompts.last().text.toStdString();
    EXPECT_EQ(billWise.shown, attempts + 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(count("SELECT count(*) FROM SP"), 3);   // the invoice, its issue and its receipt
    EXPECT_EQ(count("SELECT count(*) FROM System"), 2);
    // The receipt gone, nothing was settled: the whole net is the invoice's own item.
    EXPECT_EQ(count("SELECT count(*) FROM AgA2"), 0);
    EXPECT_DOUBLE_EQ(pending(itemOf(165, 1)), ValNumber(netShown));
}

} // namespace

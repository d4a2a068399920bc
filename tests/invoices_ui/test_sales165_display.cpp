// A stored invoice shown as saved, with the ids of what it posted and the warnings of a changed
// setting; a save refused or rolled back keeps what was entered; print hands the invoice to its print
// dialog.

#include "Sales165Fixture.h"

#include "../invoices/InvoiceRows.h"

#include "Format.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "Words.h"

#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// Fixture for invoices that are already stored: storeInvoice writes one straight through
// InvoiceStore without the window, and the tests then open it in the window or enter a new one
// through the fixture's typing helpers.
class Sales165StoredTest : public Sales165Test {
protected:
    // An invoice of two lines saved through the store, its footer as the engine gives it.
    long storeInvoice(long docNo, const QString& prefix = QStringLiteral("INV"))
    {
        Invoice v;
        v.docPref = prefix;
        v.docNo = QString::number(docNo);
        // All four dates are set to the same day, ten days after gFrDt.
        v.docDate = v.issDate = v.remvDate = v.dueDate = gFrDt.addDays(10);
        v.issTime = QTime(10, 15);
        v.remvTime = QTime(11, 40);
        v.dueDays = QStringLiteral("0");
        v.partyId = v.partyActId = 31;
        v.consigneeId = 41;
        v.customerId = 42;
        v.exGoodId = 1;
        v.chapterHead = QStringLiteral("8482.10");
        v.jobWork = QStringLiteral("Turning");
        v.remark = QStringLiteral("Stored narration");
        for (int i = 0; i < 2; ++i) {
            InvoiceLine l;
            l.srNo = i + 1;
            l.prdId = i + 1;
            l.unitId = 1;
            l.packId = 1;
            l.packNos = 3;
            l.remark = QStringLiteral("line %1").arg(i + 1);
            // Base rates 50 and 80 with a quantity of 2 give line amounts of 100.00 and 160.00, as
            // the first test expects in the grid.
            FillProductLine(l, i == 0 ? 50 : 80, LineRules::of(v, InvoiceSettings{}), false, std::nullopt);
            SetLineQty(l, 2, LineRules::of(v, InvoiceSettings{}));
            SetLineExRate(l, 16);
            v.lines.push_back(l);
        }
        v.footer.dutyRate = 16;
        v.footer.cessRate = 2;
        v.footer.vatRate = 4;
        // Totals are computed before the save so the stored footer holds what the engine gives,
        // not just the three rates set above.
        ComputeTotals(v, InvoiceSettings{});
        InvoiceStore store;
        const InvoiceSaveResult r = store.SaveDocument(v);
        EXPECT_TRUE(r.ok());
        // Returns the new SP id, which tests compare with the window's lngTrnId.
        return r.saved.spId;
    }

    // No button is pressed after typing, so the tests expect the lookup to run on typing the
    // number; they check the mode right after.
    void showByNumber(const QString& prefix, const QString& number)
    {
        typeInto(w->TxtDocPrefix, prefix);
        typeInto(w->TxtDocNo, number);
    }

    // A new invoice that passes every check: party, consignee, customer and one line.
    void enterInvoice()
    {
        // Each field here is one the refused-save test shows is checked, so a save of this invoice
        // should reach the database.
        startNew();
        pickParty();
        typeInto(w->TxtCnge, QStringLiteral("C001"));
        typeInto(w->TxtCustCode, QStringLiteral("C002"));
        typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6305"));
        typeCell(1, frmSales165::ColQty, QStringLiteral("2"));
    }
};

TEST_F(Sales165StoredTest, StoredInvoiceIsShownAsSavedWithTheIdsOfWhatItPosted)
{
    // Two identical invoices are stored so the number typed must pick the second, not the first or
    // the last written by chance.
    storeInvoice(1);
    const long spId = storeInvoice(2);
    open();
    // The prefix is typed in lower case with a trailing space, yet invoice INV 2 is expected, so
    // the lookup must match it regardless of case and that space.
    showByNumber(QStringLiteral("inv "), QStringLiteral("2"));
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->lngTrnId(), spId);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice"));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P001"));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(w->CboCnge->currentText(), QStringLiteral("Western Depot"));
    EXPECT_EQ(w->CboCustName->currentText(), QStringLiteral("Eastern Stores"));
    EXPECT_EQ(w->CboExGood->currentText(), QStringLiteral("Excisable Goods"));
    EXPECT_EQ(w->cmbChptNo->currentText(), QStringLiteral("8482.10"));
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("Turning"));
    EXPECT_EQ(w->txtRmk->toPlainText(), QStringLiteral("Stored narration"));
    EXPECT_EQ(w->DTPIssTime->time(), QTime(10, 15));
    EXPECT_EQ(w->DTPRemTime->time(), QTime(11, 40));
    EXPECT_EQ(w->partyActId(), 31);

    // Lines and totals: 100.00 and 160.00, excise 41.60, cess 0.83, VAT 12.05, net 314.
    ASSERT_EQ(w->Fg->rows(), 4);
    // Name and packing come from the product and pack ids stored on the line, not from text saved
    // with it.
    EXPECT_EQ(cell(1, frmSales165::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, frmSales165::ColPacking), QStringLiteral("Box"));
    EXPECT_EQ(cell(2, frmSales165::ColAmount), QStringLiteral("160.00"));
    EXPECT_EQ(cell(2, frmSales165::ColDuty), QStringLiteral("25.60"));
    EXPECT_EQ(cell(2, frmSales165::ColRemark), QStringLiteral("line 2"));
    EXPECT_EQ(cell(2, frmSales165::ColBaseRate), QStringLiteral("80.00"));
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("260.00"));
    EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("41.60"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("0.83"));
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("12.10"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("315.00"));
    EXPECT_TRUE(w->optSTax->isChecked());

    // Each posted id is checked against the engine row linked to this SP id in MdlsDefM: EngnId 2
    // gives the SF1 id, EngnId 1 the File1 id.
    const InvoicePostedIds& ids = w->postedIds();
    EXPECT_EQ(ids.sf1Id, count("SELECT EngnFrTrnId FROM MdlsDefM WHERE EngnId = 2 AND MdlFrTrnId = ?", {spId}));
    EXPECT_EQ(ids.file1Id, count("SELECT EngnFrTrnId FROM MdlsDefM WHERE EngnId = 1 AND MdlFrTrnId = ?", {spId}));
    EXPECT_GT(ids.sf1Id, 0);
    EXPECT_GT(ids.file1Id, 0);

    // Shown: the grid scrolls but takes no key; Edit, Delete and Print are offered.
    EXPECT_TRUE(w->Fg->isEnabled());
    // In Shown mode the typed 9 must be dropped and no cell editor opened, while the grid stays
    // enabled for scrolling.
    typeCell(1, frmSales165::ColQty, QStringLiteral("9"));
    EXPECT_EQ(cell(1, frmSales165::ColQty), QStringLiteral("2"));
    EXPECT_FALSE(w->Fg->textEditor()->isVisible());
    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdEdit, w->cmdDelete, w->CmdPrint})
        EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());

    // Another invoice shown after it: the totals are its own alone.
    gcnYear->execute("UPDATE SP SET SttsId = '2' WHERE DocNo = 1");
    showByNumber(QStringLiteral("INV"), QStringLiteral("1"));
    // Both stored invoices are built alike, so 260.00 rather than 520.00 shows the earlier
    // invoice's totals were cleared, not added to.
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("260.00"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice   (Linked)"));
}

TEST_F(Sales165StoredTest, AChallanBilledWholeIsShownAndSavedAgainAsItWasSaved)
{
    // Challan DC/12: 15 units for 2,000.00 in all, 133.33 a unit as shown, and 15 x 133.33 is 1,999.95.
    invoicerows::SpHeader h;
    h.no = 12;
    h.date = gFrDt.addDays(5);
    h.party = 31;
    invoicerows::addSp(*gcnYear, 60, 2, h, {{1, 10, 95}, {3, 5, 210}});
    open();
    startNew();
    pickParty();
    typeInto(w->TxtCnge, QStringLiteral("C001"));
    typeInto(w->TxtCustCode, QStringLiteral("C002"));
    typeInto(w->TxtDCNo, QStringLiteral("DC/12"));
    // The challan number fills the first row with product id -1, one row for the challan as a
    // whole, at 2000.00 over 15 units.
    ASSERT_EQ(cell(1, frmSales165::ColPrdId), QStringLiteral("-1"));
    EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("133.33"));
    const QString net = w->LblNet->text();
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    const long spId = w->lngTrnId();
    // Reads the amount of the File1 voucher linked to this invoice and formats it as the net label
    // is formatted, so the two strings compare.
    auto voucher = [&] {
        return FormatNum(gcnYear->query("SELECT f.DocAmt FROM File1 f JOIN MdlsDefM m ON m.EngnFrTrnId = f.File1Id "
                                        "AND m.EngnId = 1 WHERE m.MdlFrTrnId = ?",
                                        {spId})
                             .at(0, 0)
                             .toDouble());
    };
    EXPECT_EQ(voucher(), net);

    // Shown again after the save, and once more by its number: what was saved.
    auto expectAsSaved = [&] {
        // The amount stays 2000.00 and is not recomputed from the rounded rate, which would give
        // 1999.95.
        EXPECT_EQ(cell(1, frmSales165::ColAmount), QStringLiteral("2000.00"));
        EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("133.33"));
        EXPECT_EQ(w->LblGross->text(), QStringLiteral("2000.00"));
        EXPECT_EQ(w->LblNet->text(), net);
    };
    expectAsSaved();
    showByNumber(QStringLiteral("INV"), w->TxtDocNo->text());
    ASSERT_EQ(w->lngTrnId(), spId);
    expectAsSaved();

    // Edited and saved with nothing changed: the voucher stands.
    passwordOk = true;
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(voucher(), net);
    expectAsSaved();
}

TEST_F(Sales165StoredTest, ASettingChangedSinceTheSaveIsToldWhenTheInvoiceIsShown)
{
    storeInvoice(1);
    // Every stored line gets an additional rate and value that the current setting no longer
    // shows.
    gcnYear->execute("UPDATE SPDet SET Add1Rate = 5, Add1Val = 10");
    // The document setting is changed after the save, so the shown invoice differs from the
    // setting it was saved under.
    setDocSet(docSetWith({{11, '1'}}));
    open();
    prompts.clear();
    showByNumber(QStringLiteral("INV"), QStringLiteral("1"));
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    const auto texts = shownTexts();
    ASSERT_EQ(texts.size(), 3u);   // the excise once, the additional column once per line
    EXPECT_EQ(texts[0], QStringLiteral("This invoice was saved with excise duty, now your setting is without excise "
                                       "duty.\rYou must edit and save this invoice to correct this invoice."));
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("You must resave"));
    EXPECT_EQ(prompts.shown()[1].title, QStringLiteral("This was saved in different setting"));
    // The excise figures are shown as zero under the new setting, while the stored additional rate
    // survives in its hidden column.
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(cell(1, frmSales165::ColDuty), QStringLiteral("0.00"));
    EXPECT_EQ(cell(1, frmSales165::ColAddRate), QStringLiteral("5.00"));   // kept in the hidden column
}

TEST_F(Sales165StoredTest, ARefusedSaveWritesNothingAndKeepsTheInvoice)
{
    open();
    startNew();
    pickParty();
    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6305"));
    prompts.clear();
    // Save and Print stops at the consignee check, before any insert and before the print hook.
    QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the Consignee."));
    EXPECT_EQ(focused(), w->TxtCnge);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(cell(1, frmSales165::ColCode), QStringLiteral("BR-6305"));
    EXPECT_EQ(count("SELECT count(*) FROM SP"), 0);
    EXPECT_TRUE(runner.requests().empty());   // nothing to print
}

// A save that fails inside its transaction leaves the year file as it was and the window as the
// user left it; the retry then writes every row afresh, once.
TEST_F(Sales165StoredTest, ARolledBackSaveKeepsTheInvoiceAndTheRetryWritesItOnce)
{
    open();
    enterInvoice();
    // The trigger makes the EX1 insert fail inside the save, so any rows already written by that
    // save must be rolled back for every count below to be zero.
    gcnYear->execute("CREATE TRIGGER refuse_register BEFORE INSERT ON EX1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_FALSE(prompts.empty());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_TRUE(w->isNewDoc());
    // No posted id survives the failed attempt, so the retry cannot mistake it for an existing
    // voucher.
    EXPECT_EQ(w->postedIds().sf1Id, 0);
    EXPECT_EQ(cell(1, frmSales165::ColQty), QStringLiteral("2"));
    EXPECT_EQ(w->TxtCnge->text(), QStringLiteral("C001"));
    for (const char* table : {"SP", "SPDet", "SF1", "SF2", "EX1", "File1", "File2", "MdlsDefM"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 0) << table;

    // With the trigger gone the same unchanged window saves again, and each table must hold
    // exactly one row, showing nothing from the first attempt lingered or doubled.
    gcnYear->execute("DROP TRIGGER refuse_register");
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    for (const char* table : {"SP", "SF1", "File1", "EX1"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 1) << table;
    // Two links are expected, one each for the SF1 and File1 rows.
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM"), 2);
}

// Print and Save & Print set the hand-off (the kind, the saved invoice, its net in words) and open
// the kind's print dialog through the print hook, with the window, its amount labels holding the
// saved amounts, as the dialog's parent.
TEST_F(Sales165StoredTest, PrintHandsTheSavedInvoiceToThePrintDialog)
{
    struct HandOff {
        int docId;
        long spId;
        QString words;
        QString net;
        QString gross;
    };
    std::vector<HandOff> handed;
    // Replaces the real dialog; it records the global hand-off values and the parent's labels at
    // the moment the dialog would open.
    DocumentServices().showPrintDialog = [&](QWidget* parent) {
        auto* window = dynamic_cast<InvoiceWindow*>(parent);
        ASSERT_NE(window, nullptr);
        const InvoiceAmountLabels labels = window->amountLabels();
        EXPECT_EQ(labels.excise, window->lblExcVal->text());
        // gCallDocId, gPrintTrnId and gAmtWords are globals the window sets before calling the
        // hook.
        handed.push_back({gCallDocId, gPrintTrnId, gAmtWords, labels.net, labels.gross});
    };

    open();
    startNew(QStringLiteral("B"));
    pickParty();
    typeInto(w->TxtCnge, QStringLiteral("C001"));
    typeInto(w->TxtCustCode, QStringLiteral("C002"));
    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6305"));
    QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton);
    ASSERT_EQ(handed.size(), 1u);
    const long spId = w->lngTrnId();
    ASSERT_GT(spId, 0);
    // 165 is the document kind this window hands to the print dialog.
    EXPECT_EQ(handed[0].docId, 165);
    EXPECT_EQ(handed[0].spId, spId);
    EXPECT_EQ(handed[0].net, w->LblNet->text()) << "the saved invoice is shown again before the dialog reads it";
    EXPECT_NE(ValNumber(handed[0].net), 0.0);
    EXPECT_EQ(handed[0].gross, w->LblGross->text());
    // The words are built from the shown net with AmtInWords, so both must agree on the same
    // rounded amount.
    EXPECT_EQ(handed[0].words, AmtInWords(ValNumber(w->LblNet->text()), 0));

    // Print of the invoice shown: the same invoice again.
    gPrintTrnId = 0;
    gAmtWords.clear();
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].docId, 165);
    EXPECT_EQ(handed[1].spId, spId);
    EXPECT_EQ(handed[1].words, handed[0].words);
    EXPECT_EQ(handed[1].net, handed[0].net);
    EXPECT_TRUE(runner.requests().empty()) << "the window hands no report request of its own";
}

} // namespace

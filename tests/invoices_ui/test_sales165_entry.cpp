// Typing an invoice: the header through its look-ups, the lines through the floating editors, the
// footer, and the save with what the year file then holds.

#include "Sales165Fixture.h"

#include "Format.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

TEST_F(Sales165Test, ClerkTypesAWholeInvoiceAndTheYearFileHoldsIt)
{
    open();
    startNew();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new Sales bill?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Question"));
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    const QDate today = QDate::currentDate();

    // Header, field after field with Enter.
    enter();  // the date
    EXPECT_EQ(focused(), w->TxtDueDays);
    typeEnter(QStringLiteral("30"));
    EXPECT_EQ(w->DTPDueDate->date(), today.addDays(30));
    enter();  // due date
    typeEnter(QStringLiteral("DC-17"));
    enter();  // DC date
    focus(w->TxtParty);
    typeEnter(QStringLiteral(" p001 "));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(w->partyActId(), 31);
    enter();  // the party list
    EXPECT_EQ(focused(), w->TxtCnge);
    typeEnter(QStringLiteral("C001"));
    EXPECT_EQ(w->CboCnge->currentText(), QStringLiteral("Western Depot"));
    enter();
    typeEnter(QStringLiteral("c002"));
    EXPECT_EQ(w->CboCustName->currentText(), QStringLiteral("Eastern Stores"));
    enter();
    EXPECT_EQ(focused(), w->TxtOrderNo);
    typeEnter(QStringLiteral("PO-77"));
    enter();  // order date
    typeEnter(QStringLiteral("Machining"));
    typeEnter(QStringLiteral("Grey"));
    EXPECT_EQ(focused(), w->cmbChptNo);   // LR number and date are hidden by the demo's settings
    typeEnter(QStringLiteral("8482.10"));
    EXPECT_EQ(focused(), w->CboExGood);
    EXPECT_EQ(w->CboExGood->currentText(), QString());   // no invoice yet to propose one
    typeEnter(QStringLiteral("excisable goods"));
    EXPECT_EQ(focused(), w->txtDutyRate);
    enter();
    typeEnter(QStringLiteral("Pune"));
    typeEnter(QStringLiteral("Speed Roadways"));
    typeEnter(QStringLiteral("MH-12-AB-1234"));

    // Line 1 by code at the party's own rate (90), line 2 by name at the general rate (210). The
    // demo company warns and asks before issuing more than the (empty) stock: Yes.
    typeCell(1, frmSales165::ColCode, QStringLiteral("br-6204"));
    EXPECT_EQ(cell(1, frmSales165::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, frmSales165::ColUnit), QStringLiteral("Nos"));
    EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("90.00"));
    EXPECT_EQ(w->Fg->col(), frmSales165::ColName);
    EXPECT_EQ(w->Fg->rows(), 3);
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("16.00"));   // the product's taxes come into the footer
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("4.00"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("2.00"));
    typeCell(1, frmSales165::ColPackNos, QStringLiteral("4"));
    typeCell(1, frmSales165::ColPacking, QStringLiteral("box"));
    EXPECT_EQ(w->Fg->col(), frmSales165::ColQty);
    prompts.clear();
    typeCell(1, frmSales165::ColQty, QStringLiteral("10"));
    EXPECT_EQ(prompts.last().text,
              QStringLiteral("The balance qty of this product is 0 and you are issuing 10\r\rDo you want to issue more "
                             "than balance stock?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Stock Contyrol Message"));
    EXPECT_EQ(cell(1, frmSales165::ColAmount), QStringLiteral("900.00"));
    EXPECT_EQ(cell(1, frmSales165::ColDuty), QStringLiteral("144.00"));
    typeCell(1, frmSales165::ColRemark, QStringLiteral("urgent"));
    EXPECT_EQ(w->Fg->row(), 1);   // a committed remark goes back to the line's code
    EXPECT_EQ(w->Fg->col(), frmSales165::ColCode);

    typeCell(2, frmSales165::ColName, QStringLiteral("shaft en8 25 mm"));
    EXPECT_EQ(cell(2, frmSales165::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->Fg->col(), frmSales165::ColPackNos);
    typeCell(2, frmSales165::ColQty, QStringLiteral("3"));
    EXPECT_EQ(cell(2, frmSales165::ColAmount), QStringLiteral("630.00"));
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("1530.00"));
    EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("244.80"));

    // Footer: a discount rate typed; its value follows, and the net to the rupee.
    typeInto(w->TxtDiscRate, QStringLiteral("10"));
    EXPECT_EQ(w->TxtDiscRate->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->TxtDiscVal->text(), QStringLiteral("153.00"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("4.90"));
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("65.07"));
    EXPECT_EQ(w->TxtRound->text(), QStringLiteral("0.23"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1692.00"));
    w->txtRmk->setPlainText(QStringLiteral("Dispatched by road"));

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();

    // The window shows the saved invoice.
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1692.00"));
    EXPECT_EQ(w->Fg->rows(), 4);
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->CmdPrint->isEnabled());

    // What the year file holds.
    const auto sp = gcnYear->query(
        "SELECT SPId, DocPref, DocNo, DocId, Act1Id, CNTId, CustId, NatRmvId, TermsDelevary, PONo, IdMark1, IdMark2, "
        "DCNo, Destination, TPTName, VehNo, DueDays, DiscRate, DiscVal, ExcRate, ExcVal, ETRate, ETVal, STaxRate, "
        "STaxVal, AddOthVal, RoundUp, UpStk, SttsId, DocRmk, substr(DocDate, 1, 10) FROM SP");
    ASSERT_EQ(sp.size(), 1u);
    const long spId = static_cast<long>(sp.at(0, 0).toInt());
    EXPECT_EQ(gPrintTrnId, spId);
    EXPECT_EQ(w->lngTrnId(), spId);
    EXPECT_EQ(sp.at(0, 1).toQString(), QStringLiteral("INV"));
    EXPECT_EQ(sp.at(0, 2).toInt(), 1);
    EXPECT_EQ(sp.at(0, 3).toInt(), 165);
    EXPECT_EQ(sp.at(0, 4).toInt(), 31);
    EXPECT_EQ(sp.at(0, 5).toInt(), 41);
    EXPECT_EQ(sp.at(0, 6).toInt(), 42);
    EXPECT_EQ(sp.at(0, 7).toInt(), 1);
    EXPECT_EQ(sp.at(0, 8).toQString(), QStringLiteral("8482.10"));
    EXPECT_EQ(sp.at(0, 9).toQString(), QStringLiteral("PO-77"));
    EXPECT_EQ(sp.at(0, 10).toQString(), QStringLiteral("Machining"));
    EXPECT_EQ(sp.at(0, 11).toQString(), QStringLiteral("Grey"));
    EXPECT_EQ(sp.at(0, 12).toQString(), QStringLiteral("DC-17"));
    EXPECT_EQ(sp.at(0, 13).toQString(), QStringLiteral("Pune"));
    EXPECT_EQ(sp.at(0, 14).toQString(), QStringLiteral("Speed Roadways"));
    EXPECT_EQ(sp.at(0, 15).toQString(), QStringLiteral("MH-12-AB-1234"));
    EXPECT_EQ(sp.at(0, 16).toQString(), QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(sp.at(0, 17).toDouble(), 10);
    EXPECT_DOUBLE_EQ(sp.at(0, 18).toDouble(), 153);
    EXPECT_DOUBLE_EQ(sp.at(0, 19).toDouble(), 16);
    EXPECT_DOUBLE_EQ(sp.at(0, 20).toDouble(), 244.8);
    EXPECT_DOUBLE_EQ(sp.at(0, 21).toDouble(), 2);
    EXPECT_DOUBLE_EQ(sp.at(0, 22).toDouble(), 4.9);
    EXPECT_DOUBLE_EQ(sp.at(0, 23).toDouble(), 4);
    EXPECT_DOUBLE_EQ(sp.at(0, 24).toDouble(), 65.07);
    EXPECT_DOUBLE_EQ(sp.at(0, 25).toDouble(), 0);
    EXPECT_DOUBLE_EQ(sp.at(0, 26).toDouble(), 0.23);
    EXPECT_EQ(sp.at(0, 27).toQString(), QStringLiteral("1"));
    EXPECT_EQ(sp.at(0, 28).toQString(), QStringLiteral("1"));
    EXPECT_EQ(sp.at(0, 29).toQString(), QStringLiteral("Dispatched by road"));
    EXPECT_EQ(sp.at(0, 30).toQString(), today.toString(Qt::ISODate));

    const auto lines = gcnYear->query(
        "SELECT SrNo, PrdId, Qty, UnitId, Rate, ExRate, PackId, ArtNo, PrdExt3 FROM SPDet WHERE SPId = ? ORDER BY SrNo",
        {spId});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0, 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.at(0, 2).toDouble(), 10);
    EXPECT_EQ(lines.at(0, 3).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.at(0, 4).toDouble(), 90);
    EXPECT_DOUBLE_EQ(lines.at(0, 5).toDouble(), 16);
    EXPECT_EQ(lines.at(0, 6).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.at(0, 7).toDouble(), 4);
    EXPECT_EQ(lines.at(0, 8).toQString(), QStringLiteral("urgent"));
    EXPECT_EQ(lines.at(1, 1).toInt(), 3);
    EXPECT_DOUBLE_EQ(lines.at(1, 2).toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.at(1, 4).toDouble(), 210);

    // Its postings: stock out, one register row per line, a balanced voucher, two ties.
    EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE DocId = 165"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SF2"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM EX1 WHERE ExTrnId = ?", {spId}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM File1"), 1);
    // The party is debited in the voucher's header, the sales account credited in its lines.
    const auto voucher = gcnYear->query(
        "SELECT (SELECT sum(DocAmt) FROM File1 WHERE trim(ActEffect) = '1' AND ActId = 31), "
        "(SELECT sum(Amt) FROM File2 WHERE trim(ActEffect) = '2') - "
        "(SELECT coalesce(sum(Amt), 0) FROM File2 WHERE trim(ActEffect) = '1')");
    EXPECT_NEAR(voucher.at(0, 0).toDouble(), 1692, 0.001);
    EXPECT_NEAR(voucher.at(0, 1).toDouble(), 1692, 0.001);
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ?", {spId}), 2);
    EXPECT_EQ(w->postedIds().sf1Id, count("SELECT SF1Id FROM SF1"));
    EXPECT_EQ(w->postedIds().file1Id, count("SELECT File1Id FROM File1"));
}

} // namespace

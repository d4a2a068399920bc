// Typing an invoice: the header through its look-ups, the lines through the floating editors, the
// footer, and the save with what the year file then holds.

#include "Sales165Fixture.h"

#include "../invoices/InvoiceRows.h"
#include "Format.h"

#include <QCheckBox>
#include "LibFun01.h"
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
    const size_t promptsBefore = prompts.shown().size();
    enter();  // DC date: on to the party, past Load from Link
    EXPECT_EQ(prompts.shown().size(), promptsBefore) << prompts.last().text.toStdString();
    EXPECT_EQ(focused(), w->TxtParty);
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

// The header's accounts: the party of a party group, the consignee and customer of theirs; a
// consignee or customer never moves the party.
TEST_F(Sales165Test, AccountLookUpsTakeOnlyTheirGroupTypes)
{
    open();
    startNew();
    struct Code {
        QLineEdit* box;
        QString typed;
        QString refusal;
    };
    const std::vector<Code> refused = {
        {w->TxtParty, QStringLiteral("C001"), QStringLiteral("There is no party with this code.")},
        {w->TxtParty, QStringLiteral("NONE"), QStringLiteral("There is no party with this code.")},
        {w->TxtCnge, QStringLiteral("P001"), QStringLiteral("There is no consignee with this code.")},
        {w->TxtCustCode, QStringLiteral("P002"), QStringLiteral("There is no customer with this code.")},
    };
    for (const Code& c : refused) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts.clear();
        typeInto(c.box, c.typed);
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.last().text, c.refusal);
        EXPECT_EQ(prompts.last().title, prompt::kAppTitle);   // no title of its own
        EXPECT_EQ(prompts.last().icon, prompt::Icon::None);
        EXPECT_EQ(focused(), c.box);
        c.box->clear();
    }
    // An account of another group type empties the party it refused.
    EXPECT_TRUE(w->CboParty->currentText().isEmpty());

    typeInto(w->TxtParty, QStringLiteral("p002"));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Bharat Auto Components"));
    EXPECT_EQ(w->partyActId(), 32);
    typeInto(w->TxtCnge, QStringLiteral("C001"));
    EXPECT_EQ(w->CboCnge->currentText(), QStringLiteral("Western Depot"));

    // A party's name typed for the customer: the add-new question; No empties the code and stays.
    focus(w->CboCustName);
    QTest::keyClicks(w->CboCustName, QStringLiteral("Shree Ganesh Traders"));
    prompts.clear();
    prompts.answer(prompt::Answer::No);
    QTest::keyClick(w->CboCustName, Qt::Key_Tab);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no customer with this name.\n Do you want to add new one?"));
    EXPECT_EQ(ui::ControlOfFocus(focused()), w->CboCustName);
    w->CboCustName->setEditText(QStringLiteral(" eastern stores "));
    QTest::keyClick(w->CboCustName, Qt::Key_Tab);
    EXPECT_EQ(w->TxtCustCode->text(), QStringLiteral("C002"));
    const Invoice v = w->invoice();
    EXPECT_EQ(v.customerId, 42);
    EXPECT_EQ(v.consigneeId, 41);
    EXPECT_EQ(v.partyId, 32);
    EXPECT_EQ(w->partyActId(), 32);

    // A new party through the account master: the name in capitals and group 4 proposed; the saved
    // account is taken at once and joins the list.
    addAccount = [](const QString& name) {
        gcnMaster->execute("INSERT INTO ActMst (ActId, ActName, NewId, ActGrpId, OldId, ActUsrCode1) "
                           "VALUES (50, ?, 1, 4, 1, 'P050')",
                           {name});
        return 50L;
    };
    focus(w->CboParty);
    w->CboParty->setEditText(QStringLiteral("Vardhman Castings"));
    prompts.clear();
    QTest::keyClick(w->CboParty, Qt::Key_Tab);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no party with this name.\n Do you want to add new one?"));
    EXPECT_EQ(addedName, QStringLiteral("VARDHMAN CASTINGS"));
    EXPECT_EQ(addedGroup, QStringLiteral("Sundry Debtors"));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P050"));
    EXPECT_EQ(w->partyActId(), 50);
    EXPECT_GE(w->CboParty->findText(QStringLiteral("VARDHMAN CASTINGS")), 0);
}

TEST_F(Sales165Test, ExcisableGoodsAreFoundOrAddedOnRequest)
{
    open();
    startNew();
    focus(w->CboExGood);
    w->CboExGood->setEditText(QStringLiteral("  non-excisable GOODS "));
    QTest::keyClick(w->CboExGood, Qt::Key_Tab);
    EXPECT_TRUE(prompts.shown().size() == 1);   // only the add-new question of the number
    EXPECT_EQ(w->invoice().exGoodId, 2);

    focus(w->CboExGood);
    w->CboExGood->setEditText(QStringLiteral("Machined Parts"));
    prompts.answer(prompt::Answer::No);
    QTest::keyClick(w->CboExGood, Qt::Key_Tab);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Excisable Goods Name not found.\nDo you want add new one? "));
    EXPECT_EQ(ui::ControlOfFocus(focused()), w->CboExGood);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT count(*) FROM ExGood").toInt(), 2);

    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->CboExGood, Qt::Key_Tab);
    EXPECT_NE(ui::ControlOfFocus(focused()), w->CboExGood);
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT ExGoodName FROM ExGood WHERE ExGoodId = 3").toQString(),
              QStringLiteral("Machined Parts"));
    EXPECT_EQ(w->invoice().exGoodId, 3);
    EXPECT_GE(w->CboExGood->findText(QStringLiteral("Machined Parts")), 0);
}

TEST_F(Sales165Test, DueDaysAndDueDateFollowEachOtherAndTheInvoiceDatesFollowTheDate)
{
    open();
    startNew();
    const QDate today = QDate::currentDate();
    typeInto(w->TxtDueDays, QStringLiteral("30"));
    EXPECT_EQ(w->DTPDueDate->date(), today.addDays(30));
    focus(w->DTPDueDate);
    w->DTPDueDate->setDate(today.addDays(-2));
    EXPECT_EQ(w->TxtDueDays->text(), QStringLiteral("-2"));
    // A new invoice date takes the invoice and removal dates along, and the due date as the due days
    // the save keeps count it from the new date.
    focus(w->DTPDate);
    w->DTPDate->setDate(today.addDays(-1));
    EXPECT_EQ(w->DTPIssDate->date(), today.addDays(-1));
    EXPECT_EQ(w->DTPRemDate->date(), today.addDays(-1));
    EXPECT_EQ(w->TxtDueDays->text(), QStringLiteral("-2"));
    EXPECT_EQ(w->DTPDueDate->date(), today.addDays(-3));
}

// A line whose product is taken away goes, however the product list was left, so that no quantity
// or amount stays in the totals without a product.
TEST_F(Sales165Test, EmptiedProductTakesItsLineAway)
{
    open();
    startNew();
    pickParty();
    for (int r = 1; r <= 3; ++r)
        typeCell(r, frmSales165::ColCode, r == 2 ? QStringLiteral("SH-25") : QStringLiteral("BR-6305"));
    EXPECT_EQ(w->Fg->rows(), 5);
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("530.00"));

    // The name emptied and Enter.
    focus(w->Fg);
    w->Fg->moveTo(2, frmSales165::ColName);
    QTest::keyClick(w->Fg, Qt::Key_Space);
    ASSERT_EQ(ui::ControlOfFocus(focused()), w->CboPrd);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_Backspace);
    ASSERT_TRUE(w->CboPrd->currentText().isEmpty());
    QTest::keyClick(focused(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Fg->rows(), 4);
    EXPECT_EQ(cell(2, frmSales165::ColCode), QStringLiteral("BR-6305"));
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("320.00"));

    // The code emptied: the same.
    focus(w->Fg);
    w->Fg->moveTo(1, frmSales165::ColCode);
    QTest::keyClick(w->Fg, Qt::Key_Space);
    ASSERT_EQ(focused(), w->Fg->textEditor());
    QTest::keyClick(focused(), Qt::Key_Backspace);   // the whole code, selected
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(w->Fg->rows(), 3);
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("160.00"));
    const Invoice v = w->invoice();
    ASSERT_EQ(v.lines.size(), 1u);
    EXPECT_EQ(v.lines[0].prdId, 2);
}

TEST_F(Sales165Test, AProductNeedsAPartyAndWithTheSettingThePartysOrder)
{
    setNewRes1Flag(37, '1');
    gcnYear->execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, OldId, DocId, DocDate, ActId) "
                     "VALUES (1, 'SO', 1, 1, 2, 1, ?, 31), (2, 'SO', 2, 1, 2, 1, ?, 31), (3, 'SO', 3, 1, 2, 1, ?, 32)",
                     {gFrDt, QDate::currentDate().addDays(1), gFrDt});
    gcnYear->execute("INSERT INTO SPOrdDet (SPOrdId, SrNo, PrdId, Qty, Rate) "
                     "VALUES (1, 1, 1, 5, 90), (2, 1, 2, 5, 150), (3, 1, 3, 5, 200)");
    open();
    startNew();
    prompts.clear();
    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6204"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select customer."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Controlling message"));
    EXPECT_TRUE(w->Fg->textEditor()->isVisible());
    EXPECT_TRUE(cell(1, frmSales165::ColPrdId).isEmpty());
    w->Fg->hideEditors();

    pickParty();
    const QString notInOrder = QStringLiteral("This product is not present in Sales Order. As per your setting you can "
                                              "not make bill of a product which is not present in Sales Order.");
    struct Case {
        const char* code;
        bool taken;   // ordered by the party on or before the invoice date
    };
    for (const Case& c : {Case{"BR-6305", false}, Case{"SH-25", false}, Case{"BR-6204", true}}) {
        SCOPED_TRACE(c.code);
        prompts.clear();
        typeCell(1, frmSales165::ColCode, QString::fromLatin1(c.code));
        if (c.taken) {
            EXPECT_TRUE(prompts.empty());
            EXPECT_EQ(cell(1, frmSales165::ColPrdId), QStringLiteral("1"));
        } else {
            EXPECT_EQ(prompts.last().text, notInOrder);
            EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
            w->Fg->hideEditors();
        }
    }
}

TEST_F(Sales165Test, StockControlOfAnEditedInvoiceCountsNotWhatItIssuedItself)
{
    // 12 in stock from the opening stock; the invoice issues 10 of it and is edited.
    gcnYear->execute("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (1, 2, 2, 12)");
    setNewRes1Flag(8, '1');
    open();
    startNew();
    pickParty();
    typeInto(w->TxtCnge, QStringLiteral("C001"));
    typeInto(w->TxtCustCode, QStringLiteral("C002"));
    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6305"));
    typeCell(1, frmSales165::ColQty, QStringLiteral("10"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    passwordOk = true;
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);

    // The 10 it issued are there to issue again: 12 may be issued, 13 may not.
    prompts.clear();
    typeCell(1, frmSales165::ColQty, QStringLiteral("12"));
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(cell(1, frmSales165::ColQty), QStringLiteral("12"));
    typeCell(1, frmSales165::ColQty, QStringLiteral("13"));
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("The balance qty of this product is 12 and you are issuing 13"));
    EXPECT_EQ(cell(1, frmSales165::ColQty), QStringLiteral("12"));
    w->Fg->hideEditors();
}

TEST_F(Sales165Test, StockControlRefusesOrAsksBeforeIssuingMoreThanTheStock)
{
    // 12 in stock from the opening stock.
    gcnYear->execute("INSERT INTO OpStk (NewId, OldId, PrdId, Qty) VALUES (1, 2, 2, 12)");
    struct Case {
        char mode;
        QString qty;
        std::optional<prompt::Answer> answer;   // the question's answer, when one is asked
        QString stored;                        // the quantity the line then holds
        QString message;
    };
    const QString above = QStringLiteral("The balance qty of this product is 12 and you are issuing 12.5");
    const std::vector<Case> cases = {
        {'1', QStringLiteral("12"), std::nullopt, QStringLiteral("12"), QString()},
        {'1', QStringLiteral("12.50"), std::nullopt, QStringLiteral("1"), above},
        {'2', QStringLiteral("12.5"), prompt::Answer::No, QStringLiteral("1"),
         above + QStringLiteral("\r\rDo you want to issue more than balance stock?")},
        {'2', QStringLiteral("12.5"), prompt::Answer::Yes, QStringLiteral("12.5"),
         above + QStringLiteral("\r\rDo you want to issue more than balance stock?")},
        {'0', QStringLiteral("500"), std::nullopt, QStringLiteral("500"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + " " + c.qty.toStdString());
        setNewRes1Flag(8, c.mode);
        open();
        startNew();
        pickParty();
        typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6305"));
        prompts.clear();
        if (c.answer)
            prompts.answer(*c.answer);
        typeCell(1, frmSales165::ColQty, c.qty);
        EXPECT_EQ(cell(1, frmSales165::ColQty), c.stored);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.empty());
        } else {
            ASSERT_FALSE(prompts.empty());
            EXPECT_EQ(prompts.last().text, c.message);
        }
        if (c.answer) {
            EXPECT_EQ(prompts.last().defaultButton, std::optional<prompt::Answer>(prompt::Answer::No));
        }
        w->Fg->hideEditors();
        w.reset();
    }
}

// The additional column's value by its mode, through the grid: rate typed, value typed, and the
// rate a line entered by name takes from the line above.
TEST_F(Sales165Test, AdditionalColumnFollowsItsMode)
{
    struct Case {
        char mode;
        QString addVal;      // after the additional rate 10, quantity 5, rate 20
        QString duty;        // of assessable value = rate x quantity + additional value, at 16 %
        QString secondLine;  // line 2 (by name, quantity 1 at 210.00) with line 1's additional rate
    };
    const std::vector<Case> cases = {
        {'1', QStringLiteral("0.50"), QStringLiteral("16.08"), QStringLiteral("0.10")},
        {'2', QStringLiteral("10.00"), QStringLiteral("17.60"), QStringLiteral("21.00")},
        {'3', QStringLiteral("50.00"), QStringLiteral("24.00"), QStringLiteral("10.00")},
    };
    setNewRes1Flag(8, '0');
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.mode));
        setDocSet(docSetWith({{21, '1'}, {22, c.mode}}));
        open();
        startNew();
        pickParty();
        typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6204"));
        typeCell(1, frmSales165::ColQty, QStringLiteral("5"));
        typeCell(1, frmSales165::ColRate, QStringLiteral("20"));
        typeCell(1, frmSales165::ColAddRate, QStringLiteral("10"));
        EXPECT_EQ(cell(1, frmSales165::ColAddRate), QStringLiteral("10.00"));
        EXPECT_EQ(cell(1, frmSales165::ColAddVal), c.addVal);
        EXPECT_EQ(cell(1, frmSales165::ColAmount), QStringLiteral("100.00"));
        EXPECT_EQ(cell(1, frmSales165::ColDuty), c.duty);
        EXPECT_EQ(w->lblAdColVal->text(), c.addVal);
        EXPECT_EQ(w->LblGross->text(), QStringLiteral("100.00"));   // the additional value is not in the gross

        typeCell(2, frmSales165::ColName, QStringLiteral("Shaft EN8 25 mm"));
        EXPECT_EQ(cell(2, frmSales165::ColAddRate), QStringLiteral("10.00"));
        EXPECT_EQ(cell(2, frmSales165::ColAddVal), c.secondLine);

        // A value typed gives the rate per unit, whatever the mode.
        typeCell(1, frmSales165::ColQty, QStringLiteral("4"));
        typeCell(1, frmSales165::ColAddVal, QStringLiteral("30"));
        EXPECT_EQ(cell(1, frmSales165::ColAddRate), QStringLiteral("7.50"));
        EXPECT_EQ(cell(1, frmSales165::ColAssValue), QStringLiteral("110.00"));
        w.reset();
    }
}

TEST_F(Sales165Test, RateBehindThePasswordWhenTheCompanyAsks)
{
    setNewRes1Flag(36, '1');
    setNewRes1Flag(8, '0');
    open();
    startNew();
    pickParty();
    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6204"));
    passwordOk = false;
    typeCell(1, frmSales165::ColRate, QStringLiteral("7"), false);
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("90.00"));
    EXPECT_FALSE(w->Fg->textEditor()->isVisible());
    passwordOk = true;
    typeCell(1, frmSales165::ColRate, QStringLiteral("75"));
    EXPECT_EQ(passwordAsks, 2);
    EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("75.00"));
    // Other cells ask nothing.
    typeCell(1, frmSales165::ColQty, QStringLiteral("2"));
    EXPECT_EQ(passwordAsks, 2);
    EXPECT_EQ(cell(1, frmSales165::ColAmount), QStringLiteral("150.00"));
}

TEST_F(Sales165Test, GridKeysMoveTheCursorAndGuardTheCells)
{
    setNewRes1Flag(8, '0');
    open();
    startNew();
    pickParty();
    // A cell right of the name needs a product first.
    prompts.clear();
    typeCell(1, frmSales165::ColQty, QStringLiteral("5"), false);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the product first."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_FALSE(w->Fg->textEditor()->isVisible());

    typeCell(1, frmSales165::ColCode, QStringLiteral("BR-6204"));
    // Enter on the name of a product line goes on to the packages; on the remark to the next line.
    focus(w->Fg);
    w->Fg->moveTo(1, frmSales165::ColName);
    QTest::keyClick(w->Fg, Qt::Key_Return);
    EXPECT_EQ(w->Fg->col(), frmSales165::ColPackNos);
    w->Fg->moveTo(1, frmSales165::ColRemark);
    QTest::keyClick(w->Fg, Qt::Key_Return);
    EXPECT_EQ(w->Fg->row(), 2);
    EXPECT_EQ(w->Fg->col(), frmSales165::ColCode);
    // On the name of the blank entry row it leaves the grid.
    w->Fg->moveTo(2, frmSales165::ColName);
    QTest::keyClick(w->Fg, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(focused(), static_cast<QWidget*>(w->Fg));

    // Delete on a product line asks, No the default; Yes removes it and the totals follow.
    focus(w->Fg);
    w->Fg->moveTo(1, frmSales165::ColName);
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(w->Fg->rows(), 2);
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("0.00"));
}

// Load from Link on the 165 window: the order's line of the first product gives the duty and tax
// rates, and an order moved no stock, so "Don't Update Stock" is cleared and free again.
TEST_F(Sales165Test, LoadFromLinkTakesTheOrdersRatesAndFreesTheStockBox)
{
    invoicerows::OrderHeader h;
    h.no = 7;
    h.date = gFrDt.addDays(2);
    h.cessRate = 1;
    invoicerows::addOrder(*gcnYear, 9, 2, h, {{1, 10, 100, 12, QStringLiteral("2"), 5}});
    invoicerows::addOffer(*gcnYear, 7, 2, 2, DocTypeOrder, 9, 1, QStringLiteral("SO/"), 7, h.date, 31,
                          {{71, 1, 10, 1, 100}});
    int asked = 0;
    DocumentServices().pickLinkDefinition = [&](QWidget*, const QString& docType, int docId) -> long {
        ++asked;
        EXPECT_EQ(docType, QStringLiteral("1"));
        EXPECT_EQ(docId, 165);
        return 2;
    };
    DocumentServices().selectPendingLines = [](QWidget*, long, long, const QDate&, PendingLineReceiver* receiver) {
        receiver->ShowGrid({{1, 4, 100, 71, 7, 1}});
        return true;
    };
    open();
    startNew();
    pickParty();
    w->ChkUpStk->setChecked(true);
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice  (Linked)"));
    EXPECT_EQ(cell(1, frmSales165::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, frmSales165::ColQty), QStringLiteral("4"));
    // The demo company's rate rule 5: the party's own rate of the product, not the order's.
    EXPECT_EQ(cell(1, frmSales165::ColRate), QStringLiteral("90.00"));
    EXPECT_EQ(cell(1, frmSales165::ColDuty), QStringLiteral("43.20"));
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("12.00"));
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("1.00"));
    EXPECT_TRUE(w->optSTax->isChecked());
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("SO/7"));
    EXPECT_EQ(w->CboCustName->currentText(), QStringLiteral("Krishna Steel Suppliers"));
    EXPECT_FALSE(w->ChkUpStk->isChecked());
    EXPECT_TRUE(w->ChkUpStk->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());
    EXPECT_EQ(focused(), w->TxtCnge);
    // 360 + duty 43.20 + cess 0.43 = 403.63; VAT 5 % 20.18; net 423.81 to 424.
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("424.00"));
}

} // namespace

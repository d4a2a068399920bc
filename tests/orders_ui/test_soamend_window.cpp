// The order amendment window driven through its controls: one amendment typed from the pick of its
// order to the save, shown back, edited, printed and deleted; its refusals at the cell, the row and
// the save; an open-quantity order's lines; the menu.

#include "SOAmendFixture.h"
#include "ShowsWhole.h"

#include "Format.h"
#include "Words.h"

#include "RegisterOrderWindows.h"
#include "WindowRegistry.h"

namespace {

using Mode = DocumentWindow::Mode;

// Drives the sales order amendment window through its controls, starting from orders the
// SOAmendTest fixture writes with storeOrder and partly issues with draw. CmdSO picks an order,
// and the order's id is supplied through orderAnswer. That fills the locked header from the order
// and loads its lines into the grid, which the clerk then changes. A save writes SPOA, SPOAD and
// SPOATerm and changes what the order offers, which offered() reads back. Later amendments lock
// the earlier ones, and a delete puts the offers back as they were.
TEST_F(SOAmendTest, ClerkAmendsAnOrderSavesShowsEditsPrintsAndDeletesIt)
{
    const SavedOrder order = storeOrder(4, {{1, 10, 95}, {2, 5, 160}});
    // Marks four of the order's first line as already issued, which is the floor checked below.
    draw(order.spOrdId, 1, 1, 4);
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order Amendment"));
    EXPECT_EQ(w->DTPDate->objectName(), QStringLiteral("DTPDocDate"));
    // The order button stays disabled until a new amendment is started.
    EXPECT_FALSE(w->CmdSO->isEnabled());

    startNew();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new Order Amendment?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Question"));
    ASSERT_EQ(w->mode(), Mode::New);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    // The party and order details come only from the picked order, so every one of these boxes is
    // disabled.
    for (QWidget* locked : std::initializer_list<QWidget*>{w->TxtParty, w->CboParty, w->TxtCustomer, w->CboCustomer,
                                                           w->TxtJW, w->TxtColor, w->ChOpen, w->CboType, w->DTPSoNo})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();

    // Enter through the dates to the order button, and Enter presses it.
    enter();
    EXPECT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->DTPEffective));
    enter();
    EXPECT_EQ(focused(), w->txtSoNo);
    enter();
    EXPECT_EQ(focused(), w->CmdSO);
    // orderAnswer is the fixture's scripted reply to the order search that Enter on CmdSO opens.
    orderAnswer = order.spOrdId;
    enter();
    EXPECT_EQ(searchedOrderKind, 1);
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO4"));
    // The order is dated five days after gFrDt; the date check below relies on that.
    EXPECT_EQ(w->DTPSoNo->date(), gFrDt.addDays(5));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P001"));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(w->CboCustomer->currentText(), QStringLiteral("Bharat Auto Components"));
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("Machining"));
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("SC"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("2.00"));
    EXPECT_EQ(w->fg->rows(), 4) << "the order's two lines and the entry row";
    EXPECT_EQ(cell(1, frmSOAmend::ColCode), QStringLiteral("BR-6204"));
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("10"));
    // 10 × 95 = 950, excise at 16 % is 152, which gives 1102. Tax at 4 % is 44.08, for a total of
    // 1146.08.
    EXPECT_EQ(cell(1, frmSOAmend::ColTotal), QStringLiteral("1146.08"));
    EXPECT_EQ(focused(), w->fg);

    // Below the four already drawn the cell refuses; twelve is taken.
    typeCell(1, frmSOAmend::ColQty, QStringLiteral("3"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not be less than Issued Quantity."));
    ASSERT_EQ(focused(), w->fg->textEditor()) << "the editor stays open";
    w->fg->textEditor()->setText(QStringLiteral("12"));
    enter();
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("12"));
    // 12 × 95 = 1140.00.
    EXPECT_EQ(cell(1, frmSOAmend::ColAmount), QStringLiteral("1140.00"));

    // A product added by code brings its rate and excise, not a tax type; its excise may be zero.
    typeCell(3, frmSOAmend::ColCode, QStringLiteral("SH-25"));
    EXPECT_EQ(cell(3, frmSOAmend::ColName), QStringLiteral("Shaft EN8 25 mm"));
    EXPECT_EQ(cell(3, frmSOAmend::ColQty), QStringLiteral("1"));
    EXPECT_EQ(cell(3, frmSOAmend::ColRate), QStringLiteral("210.00"));
    EXPECT_EQ(cell(3, frmSOAmend::ColExRate), QStringLiteral("16.00"));
    EXPECT_EQ(cell(3, frmSOAmend::ColTaxType), QString());
    // The amendment allows a zero excise rate. With no tax type the line adds nothing more: 210 +
    // 0 = 210.00.
    typeCell(3, frmSOAmend::ColExRate, QStringLiteral("0"));
    EXPECT_EQ(cell(3, frmSOAmend::ColExVal), QStringLiteral("0.00"));
    EXPECT_EQ(cell(3, frmSOAmend::ColTotal), QStringLiteral("210.00"));

    // The second product is dropped.
    focus(w->fg);
    w->fg->moveTo(2, frmSOAmend::ColCode);
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(cell(2, frmSOAmend::ColCode), QStringLiteral("SH-25"));

    typeCell(w->fgTerm, 1, frmSOAmend::TermColName, QStringLiteral("Delivery ex-works"));
    typeCell(w->fgTerm, 1, frmSOAmend::TermColValue, QStringLiteral("Pune"));
    focus(w->txtRemarks);
    QTest::keyClicks(w->txtRemarks, QStringLiteral("Revised by phone"));
    const QString net = w->LblNetAmt1->text();

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), Mode::Idle);
    EXPECT_EQ(focused(), w->TxtDocPrefix);
    const auto h = gcnYear->query("SELECT SPOAId, AmdPref, AmdNo, SPOrdId, AmdDate, DocAmt, DocRmk FROM SPOA");
    ASSERT_EQ(h.size(), 1u);
    const long spoaId = static_cast<long>(h.at(0, 0).toInt());
    EXPECT_EQ(h.at(0, 1).toQString(), QStringLiteral("AM"));
    EXPECT_EQ(h.at(0, 3).toInt(), order.spOrdId);
    EXPECT_EQ(h.at(0, 4).toDate(), QDate::currentDate());
    // The stored amount formatted to two places must match the net label that was read before the
    // save.
    EXPECT_EQ(FormatNum(h.at(0, 5).toDouble(), 2), net);
    EXPECT_EQ(h.at(0, 6).toQString(), QStringLiteral("Revised by phone"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOAD").at(0, 0).toInt(), 2);
    EXPECT_EQ(gcnYear->query("SELECT TermVal FROM SPOATerm").at(0, 0).toQString(), QStringLiteral("Pune"));
    // Both offer sets (1 and 2) must show the new quantities: 12 for the kept line, 1 for the
    // added one, and -1 for the dropped one.
    for (int def : {1, 2}) {
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 1), 12) << def;
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 3), 1) << def;
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 2), -1) << def << ": dropped, nothing drawn";
    }

    // Shown back by its number.
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("AM")) << "the prefix of the latest amendment";
    showByNumber(QStringLiteral("AM"), 1);
    ASSERT_EQ(w->mode(), Mode::Shown);
    EXPECT_EQ(w->lngTrnId(), spoaId);
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO4"));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("12"));
    EXPECT_EQ(cell(2, frmSOAmend::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->LblNetAmt1->text(), net);
    EXPECT_EQ(w->txtRemarks->toPlainText(), QStringLiteral("Revised by phone"));
    EXPECT_TRUE(w->CmdPrint->isEnabled());

    // Printed.
    gAmtWords.clear();
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    ASSERT_EQ(printed.shown.size(), 1u);
    EXPECT_EQ(printed.shown[0].callDocId, 1);
    EXPECT_EQ(printed.shown[0].printTrnId, spoaId);
    EXPECT_EQ(printed.shown[0].amtWords, AmtInWords(net.toDouble(), 0));
    EXPECT_EQ(printed.shown[0].window, QStringLiteral("frmSOAmend"));

    // Edited: the order stays, the quantity goes to eleven.
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), Mode::Edit);
    // Editing asks for the password once. CmdSO and the header stay locked, so the order cannot be
    // changed.
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_FALSE(w->CmdSO->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    typeCell(1, frmSOAmend::ColQty, QStringLiteral("11"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    // The edit rewrites the same amendment and does not add a second SPOA row.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 1);
    EXPECT_DOUBLE_EQ(offered(order.spOrdId, 2, 1), 11);

    // Deleted: the order offers what it offered before.
    showByNumber(QStringLiteral("AM"), 1);
    // Enter on the delete question answers No, so nothing is removed.
    prompts.pressEnter();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the Order Amendment?"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 1) << "Enter answers No";
    EXPECT_EQ(w->mode(), Mode::Shown);
    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(w->mode(), Mode::Idle);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 0);
    // Deleting restores the order's own 10 and 5 and removes the added line's offer.
    for (int def : {1, 2}) {
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 1), 10) << def;
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 2), 5) << def;
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 3), -1) << def;
    }
}

TEST_F(SOAmendTest, TheEDValueAndTheSpecialFieldCaptionsShowWhole)
{
    const SavedOrder order = storeOrder(4, {{1, 1200, 98000}});
    orderAnswer = order.spOrdId;
    open();
    // At the size the main window gives it, the special-field grid is narrow: both its captions
    // still show.
    w->adjustSize();
    QCoreApplication::processEvents();
    const QHeaderView& extra = *w->fgExtra->horizontalHeader();
    EXPECT_TRUE(CaptionShowsWhole(extra, frmSOAmend::ExtraColName));
    EXPECT_TRUE(CaptionShowsWhole(extra, frmSOAmend::ExtraColValue));

    startNew();
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    // 1200 × 98000 × 16 % = 18,816,000.00, the widest excise value.
    ASSERT_EQ(cell(1, frmSOAmend::ColExVal), QStringLiteral("18816000.00"));
    EXPECT_TRUE(CellShowsWhole(*w->fg, *w->fg->horizontalHeader(), 0, frmSOAmend::ColExVal));
}

TEST_F(SOAmendTest, RefusalsAtTheCellTheRowAndTheSaveKeepWhatWasTyped)
{
    const SavedOrder order = storeOrder(1, {{1, 10, 95}});
    draw(order.spOrdId, 2, 1, 6);
    open();
    startNew();

    // Without an order the save asks for one.
    prompts.clear();
    // The save is refused until an order has been picked, and the focus goes to the order number.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select Order for Amendment."));
    EXPECT_EQ(focused(), w->txtSoNo);

    orderAnswer = order.spOrdId;
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    ASSERT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("10"));

    // Leaving a line below what was issued is refused; six is accepted.
    focus(w->fg);
    w->fg->moveTo(1, frmSOAmend::ColRate);
    // setText goes around the editor, so only the check made on leaving the row can catch the 5.
    w->fg->setText(1, frmSOAmend::ColQty, QStringLiteral("5"));
    prompts.clear();
    w->fg->moveTo(2, frmSOAmend::ColCode);
    // The row check's message uses a lower case "issued", unlike the cell's message, and each is
    // matched exactly.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not be less than issued quantity."));
    EXPECT_EQ(w->fg->row(), 1) << "the cursor stays on the line";
    typeCell(1, frmSOAmend::ColQty, QStringLiteral("6"));
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("6"));

    // Dated the order's day: refused, the date gets the focus, nothing is written.
    w->DTPDate->setDate(gFrDt.addDays(5));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Document Date should more than Order date."));
    EXPECT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->DTPDate));
    EXPECT_EQ(w->mode(), Mode::New);
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("6"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 0);

    // The file refuses the save: said, naming the file; the window keeps the amendment as typed.
    w->DTPDate->setDate(gFrDt.addDays(6));
    // The trigger makes every SPOAD insert fail, so the save fails after its header step.
    gcnYear->execute("CREATE TRIGGER failLines BEFORE INSERT ON SPOAD BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_FALSE(prompts.empty());
    // The error names the year database file, and the window keeps the typed amendment in New
    // mode.
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("T12.sdb"))) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), Mode::New);
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO1"));
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("6"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 0);
    // The summed LnkNew2 quantity of 20 is the state the failed save must leave behind.
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT total(Qty) FROM LnkNew2").at(0, 0).toDouble(), 20);
    gcnYear->execute("DROP TRIGGER failLines");

    // A later amendment than this one comes first: this one can then be neither edited nor deleted.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(w->mode(), Mode::Idle);
    startNew();
    w->DTPDate->setDate(gFrDt.addDays(7));
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    // A second amendment loads the latest amendment's quantity, not the order's.
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("6")) << "starts from the latest amendment";
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(w->mode(), Mode::Idle);
    showByNumber(QStringLiteral("AM"), 1);
    ASSERT_EQ(w->mode(), Mode::Shown);
    prompts.clear();
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    // Only the latest amendment of an order may be edited or deleted.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Edit. Next Amendment found for this Order."));
    EXPECT_EQ(w->mode(), Mode::Shown);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Delete. Next Amendment found for this Order."));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOA").at(0, 0).toInt(), 2);
}

TEST_F(SOAmendTest, AProductOnTwoLinesIsHeldToWhatWasIssuedByItsSum)
{
    const SavedOrder order = storeOrder(5, {{1, 10, 95}});
    draw(order.spOrdId, 1, 1, 5);
    open();
    startNew();
    orderAnswer = order.spOrdId;
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    ASSERT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("10"));

    // The product again on a second line, four of it: the first line may then go down to three.
    typeCell(2, frmSOAmend::ColCode, QStringLiteral("BR-6204"));
    typeCell(2, frmSOAmend::ColQty, QStringLiteral("4"));
    prompts.clear();
    typeCell(1, frmSOAmend::ColQty, QStringLiteral("3"));
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("3"));
    w->fg->moveTo(3, frmSOAmend::ColCode);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->fg->row(), 3) << "the line is left";

    // Together below the five issued: refused at the cell and on leaving the line.
    typeCell(2, frmSOAmend::ColQty, QStringLiteral("1"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not be less than Issued Quantity."));
    ASSERT_EQ(focused(), w->fg->textEditor());
    w->fg->textEditor()->setText(QStringLiteral("2"));
    enter();
    EXPECT_EQ(cell(2, frmSOAmend::ColQty), QStringLiteral("2"));
    w->fg->setText(2, frmSOAmend::ColQty, QStringLiteral("1"));
    prompts.clear();
    w->fg->moveTo(1, frmSOAmend::ColCode);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not be less than issued quantity."));
    EXPECT_EQ(w->fg->row(), 2);
    w->fg->setText(2, frmSOAmend::ColQty, QStringLiteral("2"));

    // Three and two cover the five: saved, and offered as their sum.
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), Mode::Idle);
    for (int def : {1, 2})
        EXPECT_DOUBLE_EQ(offered(order.spOrdId, def, 1), 5) << def;
}

TEST_F(SOAmendTest, AnOpenQuantityOrderKeepsItsProductsAndQuantities)
{
    // The last argument stores an open-quantity order, with its lines at quantity zero.
    const SavedOrder order = storeOrder(2, {{1, 0, 95}, {2, 0, 160}}, true);
    open();
    startNew();
    orderAnswer = order.spOrdId;
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    EXPECT_TRUE(w->ChOpen->isChecked());
    EXPECT_EQ(cell(1, frmSOAmend::ColQty), QStringLiteral("Open"));
    // The product and quantity of an open line are locked, and the focus stays on the grid. The
    // rate can still be changed.
    for (int col : {frmSOAmend::ColCode, frmSOAmend::ColName, frmSOAmend::ColQty}) {
        prompts.clear();
        typeCell(1, col, QStringLiteral("7"), false);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Product or quantity can not be modified.")) << col;
        EXPECT_EQ(focused(), w->fg) << col;
    }
    typeCell(1, frmSOAmend::ColRate, QStringLiteral("99"));
    EXPECT_EQ(cell(1, frmSOAmend::ColRate), QStringLiteral("99.00"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    // Open lines are stored with Qty -1 and make no LnkNew1 offers for document type '2'.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOAD WHERE Qty = -1").at(0, 0).toInt(), 2);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkNew1 WHERE DocType = '2'").at(0, 0).toInt(), 0);
}

TEST_F(SOAmendTest, SearchAndTheMenu)
{
    const SavedOrder order = storeOrder(3, {{1, 10, 95}});
    open();
    startNew();
    orderAnswer = order.spOrdId;
    QTest::mouseClick(w->CmdSO, Qt::LeftButton);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    const long spoaId = static_cast<long>(gcnYear->query("SELECT SPOAId FROM SPOA").at(0, 0).toInt());

    // amendmentAnswer is the scripted reply to the amendment search, which shows the chosen
    // amendment.
    amendmentAnswer = spoaId;
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(searchedAmendmentKind, 1);
    EXPECT_EQ(w->mode(), Mode::Shown);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO3"));

    // The menu key must be registered and must create this same window class.
    RegisterOrderWindows();
    ASSERT_TRUE(shell::HasWindow(QStringLiteral("mnuSOAmend1")));
    std::unique_ptr<QWidget> fromMenu(shell::CreateRegisteredWindow(QStringLiteral("mnuSOAmend1"), nullptr));
    ASSERT_NE(qobject_cast<frmSOAmend*>(fromMenu.get()), nullptr);
    EXPECT_EQ(fromMenu->windowTitle(), QStringLiteral("Sales Order Amendment"));
}

} // namespace

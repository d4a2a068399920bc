// The order window over stored orders: the copy of an earlier order, Load from Link, edit and delete
// under their guards, the excisable-goods question, search, browse and the menu.

#include "SOFixture.h"

#include "LinkPosting.h"
#include "RegisterOrderWindows.h"
#include "SubMainSal.h"
#include "WindowRegistry.h"

namespace {

// Adds one helper to SOTest that seeds a quotation offered to sales orders. The tests below rely
// on the fixture's window w, the prompts recorder and stub settings such as ticked,
// pickDefinition, passwordOk and searchAnswer.
class SODocumentTest : public SOTest {
protected:
    // A quotation (document id 164 stands in for any SP base) of party 31 for customer 33, offered to
    // the sales order under definition 9.
    long addQuotationOffer()
    {
        // Definition 9 goes into the master database and links DocType1 '1' with DocId1 77 to
        // DocType2 '2'. The SP row below uses the same DocId 77, which ties the quotation to this
        // definition.
        gcnMaster->execute("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, "
                           "LinkBase, BaseEdit, NextValid) VALUES (9, 1, 'Quotation to Sales Order', '1', 77, '2', "
                           "1, '1', '4', '0')");
        // Quotation row 40 of party 31 and customer 33 goes into the year database under the
        // session's gNewId and gOldId.
        gcnYear->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, Act1Id, CustId) "
                         "VALUES (40, ?, ?, 77, 'Q', 4, 31, 33)",
                         {gNewId, gOldId});
        // The offer header and both offered lines go in one transaction. That transaction is
        // committed before offerIds() is read for the return value.
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = 40;
        d.docId = 77;
        d.docPref = QStringLiteral("Q");
        d.docNo = 4;
        d.docDate = gFrDt.addDays(2);
        d.actId = 31;
        // Offers quotation 40 under definition 9 only. The 10 and 95 of the first line match the
        // balance and rate that the Load from Link test passes through ticked.
        lp.writeOffers(d, {9});
        lp.addOfferedLine({1, 1, 10, 95, QString()});
        lp.addOfferedLine({2, 3, 4, 0, QString()});
        t.commit();
        // Returns the first offer id. The copy test stores it in lnkNew1Id, and the Load from Link
        // test puts it in each ticked row.
        return lp.offerIds().at(0);
    }
};

// Saves order SO 5 with one line that draws on the quotation offer, then copies it into a new
// order through the old-order box. The test checks what the copy takes from SO 5, what the new
// order keeps for itself, and that saving the copy creates no new draw.
TEST_F(SODocumentTest, OldOrderNumberCopiesAnOrderIntoTheNewOneAsANewOrder)
{
    // A stored order made from links, with its draw.
    const long offer = addQuotationOffer();
    SalesOrder source;
    source.docPref = QStringLiteral("SO");
    source.docNo = QStringLiteral("5");
    source.docDate = gFrDt.addDays(3);
    source.partyId = 31;
    source.customerId = 33;
    source.jobWork = QStringLiteral("Turning");
    source.color = QStringLiteral("Blue");
    source.chapterHead = QStringLiteral("8482.10");
    source.exGoodsId = 2;
    source.ordType = QStringLiteral("2");
    source.cessRate = 2;
    source.sttsId = kSttsIdLinked;
    source.agQDefId = 9;
    OrderLine l;
    l.prdId = 1;
    l.qty = 4;
    l.rate = 95;
    l.exRate = 16;
    l.taxType = kTaxLst;
    l.taxRate = 4;
    l.unitId = 1;
    l.lnkNew1Id = offer;
    l.balance = 10;
    // Derives the line's computed fields from qty 4, rate 95 and the tax values before the order
    // is stored.
    RecalcLine(l);
    source.lines = {l};
    source.terms = {{1, QString(), QStringLiteral("30 days")}};
    // SaveDocument must succeed here, because every later step looks up this stored SO 5 and its
    // link to the offer.
    ASSERT_TRUE(OrderStore().SaveDocument(source, false, true).ok());

    open();
    startNew();
    const QDate date = w->DTPDate->date();
    EXPECT_TRUE(w->TxtOldSoNo->isEnabled());
    focus(w->TxtOldSoNo);
    // "SO 5", with a space between prefix and number, is not found. The trimmed, lower-case " so5
    // " entered next is found.
    typeEnter(QStringLiteral("SO 5"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Order not found."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(focused(), w->TxtOldSoNo);
    w->TxtOldSoNo->setText(QStringLiteral(" so5 "));
    enter();
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("Turning"));
    EXPECT_EQ(w->TxtCustomer->text(), QStringLiteral("P003"));
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("SC"));
    EXPECT_EQ(w->CboExGood->currentText(), QStringLiteral("Non-Excisable Goods"));
    EXPECT_EQ(cell(1, frmSO::ColQty), QStringLiteral("4"));
    EXPECT_EQ(w->fgTerm->text(1, frmSO::TermColValue), QStringLiteral("30 days"));
    // The new order keeps its own number, date and status, has no draw and cannot be printed yet.
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("6"));
    EXPECT_EQ(w->DTPDate->date(), date);
    EXPECT_EQ(w->sttsId(), kSttsIdNormal);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order"));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_FALSE(w->CmdPrint->isEnabled());
    // The copied line drops its offer id, so the new order draws on nothing.
    EXPECT_EQ(w->order().lines[0].lnkNew1Id, 0);
    // Passing through the box again keeps what was typed since the copy.
    typeCell(1, frmSO::ColQty, QStringLiteral("3"));
    focus(w->TxtOldSoNo);
    enter();
    EXPECT_EQ(cell(1, frmSO::ColQty), QStringLiteral("3"));

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    // The saved copy's status column reads "1", and CNTId carries customer 33 from the source.
    const auto copy = gcnYear->query("SELECT SPOrdId, SttsId, CNTId FROM SPOrd WHERE DocNo = 6");
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.at(0, 1).toQString(), QStringLiteral("1"));
    EXPECT_EQ(copy.at(0, 2).toInt(), 33);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkTrn1").at(0, 0).toInt(), 1) << "only the source's own draw";
    // The copy is stored with two offer rows of DocType '2' under its own transaction id, while
    // LnkTrn1 still holds only one draw.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkNew1 WHERE TrnId = ? AND DocType = '2'", {copy.at(0, 0)})
                  .at(0, 0)
                  .toInt(),
              2);
}

// Builds a linked order from ticked quotation lines. The test then checks the locks, quantity
// bounds and password gates on the linked lines, what is posted on save, and that the saved order
// refuses an edit.
TEST_F(SODocumentTest, LoadFromLinkMakesALinkedOrderThatDrawsOnItsBase)
{
    const long offer = addQuotationOffer();
    // Each ticked row is returned by the stubbed line picker. pickDefinition makes the definition
    // choice return 9.
    ticked = {{1, 10, 95, 11, offer, 1}, {3, 4, 0, 12, offer, 2}};
    pickDefinition = 9;
    open();
    startNew();
    // With no party entered yet, the link is refused before the picker runs, so pickedFor stays
    // empty.
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Select name of customer."));
    EXPECT_EQ(focused(), w->TxtCustomer);
    EXPECT_TRUE(pickedFor.first.isEmpty());

    focus(w->TxtParty);
    typeEnter(QStringLiteral("P001"));
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    // The picker receives document type "2" and 1. The selection then runs with definition 9 and
    // party 31, which is the party typed as P001.
    EXPECT_EQ(pickedFor, std::make_pair(QStringLiteral("2"), 1));
    EXPECT_EQ(selectedWith, std::make_pair(9L, 31L));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order  (Linked)"));
    EXPECT_EQ(w->sttsId(), kSttsIdLinked);
    // A linked order locks party, date, Open Quantity and the old-order box, and it clears Open
    // Quantity.
    for (QWidget* locked : std::initializer_list<QWidget*>{w->TxtParty, w->CboParty, w->DTPDate, w->ChOpen,
                                                           w->TxtOldSoNo})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_FALSE(w->ChOpen->isChecked());
    EXPECT_EQ(focused(), w->TxtCustomer);
    EXPECT_EQ(w->TxtCustomer->text(), QStringLiteral("P003")) << "the quotation's customer";
    ASSERT_EQ(w->fg->rows(), 4);
    EXPECT_EQ(cell(1, frmSO::ColTotal), QStringLiteral("1146.08"));
    // The second ticked line has a rate of 0 but shows 1.00 in the grid.
    EXPECT_EQ(cell(2, frmSO::ColRate), QStringLiteral("1.00"));

    // The balance bounds the quantity; code, name and amount stay shut; the rate asks the password.
    typeCell(1, frmSO::ColQty, QStringLiteral("10.5"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
    w->fg->textEditor()->setText(QStringLiteral("8"));
    enter();
    EXPECT_EQ(cell(1, frmSO::ColAmount), QStringLiteral("760.00"));
    // Code, name and amount open no editor on a linked line. The false argument leaves the key
    // unconfirmed, so only the editor state is checked.
    for (int col : {frmSO::ColCode, frmSO::ColName, frmSO::ColAmount}) {
        typeCell(1, col, QStringLiteral("5"), false);
        EXPECT_EQ(w->fg->openEditor(), nullptr) << col;
    }
    // A refused password keeps the rate closed and counts one ask. Once the password is granted,
    // 99 is accepted and shown as 99.00.
    passwordOk = false;
    typeCell(1, frmSO::ColRate, QStringLiteral("9"), false);
    EXPECT_EQ(w->fg->openEditor(), nullptr);
    EXPECT_EQ(passwordAsks, 1);
    passwordOk = true;
    typeCell(1, frmSO::ColRate, QStringLiteral("99"));
    EXPECT_EQ(cell(1, frmSO::ColRate), QStringLiteral("99.00"));
    // The party boxes take no key.
    focus(w->TxtParty);
    QTest::keyClicks(w->TxtParty, QStringLiteral("9"));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P001"));

    prompts.clear();
    focus(w->txtRemarks);
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT SttsId FROM SPOrd").at(0, 0).toQString(), kSttsIdLinked);
    EXPECT_EQ(gcnYear->query("SELECT AgQDefId FROM LnkTrn1").at(0, 0).toInt(), 9);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkTrn2").at(0, 0).toInt(), 1);
    EXPECT_EQ(gcnYear->query("SELECT sum(Qty) FROM LnkTrn3").at(0, 0).toDouble(), 12);

    // Shown, it cannot be edited.
    showByNumber(QStringLiteral("SO"), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order  (Linked)"));
    prompts.clear();
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("This document has  adjusted")));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
}

// Checks the edit and delete guards on three stored orders: one amended, one drawn on by a
// challan, and one plain. It also checks that the delete question accepts only Yes.
TEST_F(SODocumentTest, EditAndDeleteFollowTheirGuards)
{
    const SavedOrder drawn = storeOrder(QStringLiteral("SO"), 1, {{1, 5, 95}});
    const SavedOrder plain = storeOrder(QStringLiteral("SO"), 2, {{2, 1, 160}, {3, 2, 210}});
    const SavedOrder amended = storeOrder(QStringLiteral("SO"), 3, {{2, 1, 160}});
    // This SPOA row marks order 3 as amended.
    gcnYear->execute("INSERT INTO SPOA (SPOAId, AmdPref, AmdNo, DocId, SPOrdId) VALUES (1, '', 1, 1, ?)",
                     {amended.spOrdId});
    // A challan drew on order 1; definitions forbid deleting a drawn order, not editing it.
    gcnMaster->execute("UPDATE AgQDef SET BaseEdit = '1' WHERE DocType1 = '2'");
    {
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900;
        dc.docId = 164;
        dc.docDate = gFrDt.addDays(20);
        // Draw 900, with DocId 164, takes 2 from the first offer of order 1. That offer makes
        // order 1 a drawn order.
        lp.writeDrawHeader(dc, 1, 0);
        lp.addDrawnLine(drawn.offerIds.at(0), {1, 1, 2, 95, QString()});
        t.commit();
    }
    open();

    // The amended order: neither, and no password is asked for the edit.
    showByNumber(QStringLiteral("SO"), 3);
    // The amendment check for an edit comes before any password, so passwordAsks stays 0. A delete
    // asks for the password first and only then refuses.
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Edit. Amendment found for this order."));
    EXPECT_EQ(passwordAsks, 0);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Delete. Amendment found for this order."));

    // The drawn order: edited with date, party and Open Quantity kept; its offers keep their ids.
    showByNumber(QStringLiteral("SO"), 1);
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    // Editing the drawn order asks for the password, bringing the count to 2.
    EXPECT_EQ(passwordAsks, 2);
    for (QWidget* kept : std::initializer_list<QWidget*>{w->DTPDate, w->TxtParty, w->CboParty, w->ChOpen,
                                                         w->TxtOldSoNo, w->CmdLink, w->TxtDocNo})
        EXPECT_FALSE(kept->isEnabled()) << kept->objectName().toStdString();
    EXPECT_TRUE(w->TxtCustomer->isEnabled());
    EXPECT_EQ(focused(), w->TxtCustomer);
    typeCell(1, frmSO::ColQty, QStringLiteral("6"));
    focus(w->TxtJW);
    QTest::keyClicks(w->TxtJW, QStringLiteral("Revised"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT IdMark1 FROM SPOrd WHERE SPOrdId = ?", {drawn.spOrdId}).at(0, 0).toQString(),
              QStringLiteral("Revised"));
    // The offer keeps its id and takes the new quantity 6. The count of three orders shows the
    // edit rewrote order 1 in place.
    EXPECT_EQ(gcnYear->query("SELECT Qty FROM LnkNew2 WHERE LnkNew1Id = ?", {drawn.offerIds.at(0)}).at(0, 0).toDouble(),
              6);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrd").at(0, 0).toInt(), 3);

    // ... and not deleted.
    showByNumber(QStringLiteral("SO"), 1);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("In Link defination it is defined that it can not be Deleted."));

    // A wrong password stops a delete; No or Enter at the question too; Yes deletes.
    showByNumber(QStringLiteral("SO"), 2);
    // A refused password ends the delete silently, with no prompt.
    passwordOk = false;
    prompts.clear();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    passwordOk = true;
    // Both No and Enter at the question leave all three orders in place, and the window stays
    // Shown.
    prompts.answer(prompt::Answer::No);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the Sales Order?"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrd").at(0, 0).toInt(), 3);
    prompts.pressEnter();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrd").at(0, 0).toInt(), 3);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    // Yes returns the window to Idle. It removes the header, the detail rows and the offer rows of
    // DocType '2' for order 2.
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrd WHERE SPOrdId = ?", {plain.spOrdId}).at(0, 0).toInt(), 0);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrdDet WHERE SPOrdId = ?", {plain.spOrdId}).at(0, 0).toInt(), 0);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkNew1 WHERE TrnId = ? AND DocType = '2'", {plain.spOrdId})
                  .at(0, 0)
                  .toInt(),
              0);
}

// An amendment written by a second connection after Edit began must block the save, leaving the
// stored order and the typed grid untouched.
TEST_F(SODocumentTest, AnEditIsRefusedAtTheSaveWhenAnotherUserAmendedTheOrderMeanwhile)
{
    const SavedOrder order = storeOrder(QStringLiteral("SO"), 1, {{1, 5, 95}});
    open();
    showByNumber(QStringLiteral("SO"), 1);
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    typeCell(1, frmSO::ColQty, QStringLiteral("8"));

    // Another user amends the order, lowering it to three, while this one is being edited.
    const auto other = OpenDatabase(gYearDbPath);
    other->execute("INSERT INTO SPOA (SPOAId, AmdPref, AmdNo, DocId, SPOrdId, AmdDate) VALUES (1, 'AM', 1, 1, ?, ?)",
                   {order.spOrdId, gFrDt.addDays(9)});
    // Every LnkNew2 row is set to 3.
    other->execute("UPDATE LnkNew2 SET Qty = 3");

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // Exactly one prompt appears. The save stops at the amendment check, before any other message.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Edit. Amendment found for this order."));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit) << "the window keeps what was typed";
    EXPECT_EQ(w->fg->text(1, frmSO::ColQty), QStringLiteral("8"));
    // The detail row keeps its 5. A total of 6 from rows set to 3 means both LnkNew2 rows still
    // hold the other user's value.
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT Qty FROM SPOrdDet").at(0, 0).toDouble(), 5);
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT total(Qty) FROM LnkNew2").at(0, 0).toDouble(), 6)
        << "the amendment's offers stand";
}

// A name missing from the excisable-goods list is added to ExGood only after a Yes. An emptied box
// clears the order's goods id.
TEST_F(SODocumentTest, ExcisableGoodsNotInTheListAreAddedOnlyWhenAsked)
{
    open();
    startNew();
    focus(w->CboExGood);
    QTest::keyClicks(w->CboExGood->lineEdit(), QStringLiteral("Brass Fittings"));
    prompts.answer(prompt::Answer::No);
    enter();
    // After No, focus stays inside the combo's line edit, which ControlOfFocus maps back to the
    // combo. ExGood still has its two rows.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Excisable Goods Name not found.\nDo you want add new one? "));
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    EXPECT_EQ(ui::ControlOfFocus(focused()), w->CboExGood);
    EXPECT_EQ(gcnMaster->query("SELECT count(*) FROM ExGood").at(0, 0).toInt(), 2);

    prompts.answer(prompt::Answer::Yes);
    enter();
    // Yes stores the name with id 3, after the two existing rows. The combo lists it, the order
    // takes id 3 and focus moves on to the grid.
    EXPECT_EQ(gcnMaster->query("SELECT ExGoodId FROM ExGood WHERE ExGoodName = 'Brass Fittings'").at(0, 0).toInt(), 3);
    EXPECT_NE(w->CboExGood->findText(QStringLiteral("Brass Fittings")), -1);
    EXPECT_EQ(w->order().exGoodsId, 3);
    EXPECT_EQ(focused(), w->fg);
    // Emptied, the order has none.
    focus(w->CboExGood);
    // An empty box sets exGoodsId to 0 instead of prompting.
    w->CboExGood->setEditText(QString());
    enter();
    EXPECT_EQ(w->order().exGoodsId, 0);
}

// Covers search by id, browsing within a prefix series, a date outside the financial year, and
// creating the window through the registered menu key.
TEST_F(SODocumentTest, SearchBrowseAndTheMenu)
{
    const SavedOrder first = storeOrder(QStringLiteral("SO"), 1, {{1, 5, 95}});
    storeOrder(QStringLiteral("SO"), 2, {{2, 1, 160}});
    open();
    // Opening the window fills the prefix box from the latest stored order.
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("SO")) << "the prefix of the latest order";

    searchAnswer = first.spOrdId;
    // The stubbed search returns order 1's id, and it is asked for kind 1.
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(searchedKind, 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lngTrnId(), first.spOrdId);

    // Up steps to the next higher number in the series and reports the end after 2. From 2, two
    // Down clicks reach 1 and then report the start.
    QTest::mouseClick(w->cmdUp, Qt::LeftButton);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("2"));
    QTest::mouseClick(w->cmdUp, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Last Order of the series"));
    QTest::mouseClick(w->cmdDown, Qt::LeftButton);
    QTest::mouseClick(w->cmdDown, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("First order of the series"));

    focus(w->TxtDocPrefix);
    // Browsing an unknown prefix reports "No records" under the search title.
    w->TxtDocPrefix->setText(QStringLiteral("ZZ"));
    QTest::mouseClick(w->cmdUp, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No records"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Search Sales Order"));

    // A date outside the financial year is saved as entered.
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    startNew();
    // A date three years before the year's start survives Enter, and it is stored unchanged on
    // save as order 3.
    w->DTPDate->setDate(gFrDt.addYears(-3));
    focus(w->DTPDate);
    enter();
    EXPECT_EQ(w->DTPDate->date(), gFrDt.addYears(-3));
    pickParties();
    typeCell(1, frmSO::ColCode, QStringLiteral("BR-6305"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT DocDate FROM SPOrd WHERE DocNo = 3").at(0, 0).toDate(), gFrDt.addYears(-3));

    // Registration makes the menu key mnuSalOrd1 create an frmSO. The unique_ptr owns the window,
    // since it is created with a null parent.
    RegisterOrderWindows();
    ASSERT_TRUE(shell::HasWindow(QStringLiteral("mnuSalOrd1")));
    std::unique_ptr<QWidget> fromMenu(shell::CreateRegisteredWindow(QStringLiteral("mnuSalOrd1"), nullptr));
    ASSERT_NE(qobject_cast<frmSO*>(fromMenu.get()), nullptr);
    EXPECT_EQ(fromMenu->windowTitle(), QStringLiteral("Sales Order"));
}

} // namespace

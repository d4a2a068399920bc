// Typing a challan: the header by Enter, the lines through the floating editors, refused cells and
// rows, row removal, and the struct the window hands to the store.

#include "DC164Fixture.h"

#include "CursorAtEachBox.h"
#include "Format.h"
#include "Prompt.h"

#include <QGuiApplication>
#include <QPlainTextEdit>

namespace {

// Each bare enter() passes a date picker or a name list without changing it. The header order
// runs: date, party code, party list, customer code, customer list, job work, colour, order no,
// order date, invoice no, its date, LR no, its date, transport, vehicle, and then the grid.
TEST_F(DC164Test, ClerkTypesAChallanThroughHeaderAndGrid)
{
    open();
    startNew();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new delivery challan?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Question"));
    // No DC challan is stored yet, so the window proposes number 1.
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    EXPECT_EQ(w->DTPDate->date(), QDate::currentDate());

    enter();  // the date
    EXPECT_EQ(focused(), w->TxtParty);
    // Blanks around the code and small letters still find P001.
    typeEnter(QStringLiteral(" p001 "));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    enter();
    typeEnter(QStringLiteral("P002"));
    EXPECT_EQ(w->CboCustomer->currentText(), QStringLiteral("Bharat Auto Components"));
    enter();
    EXPECT_EQ(focused(), w->TxtJW);
    typeEnter(QStringLiteral("Machining"));
    typeEnter(QStringLiteral("Grey"));
    typeEnter(QStringLiteral("PO-77"));
    enter();  // order date
    typeEnter(QStringLiteral("INV-5"));
    enter();
    typeEnter(QStringLiteral("LR-9"));
    enter();
    typeEnter(QStringLiteral("Speed Roadways"));
    typeEnter(QStringLiteral("MH-12-AB-1234"));
    EXPECT_EQ(focused(), w->Fg);

    // Line 1 by code: the party's own rate of product 1 is 90.
    typeCell(1, frmDC164::ColCode, QStringLiteral("br-6204"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColUnit), QStringLiteral("Nos"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRate), QStringLiteral("90.00"));
    // After a code is taken, the cursor moves on to the name column. After the packing it goes to
    // qty, and after the remark it goes back to the code column.
    EXPECT_EQ(w->Fg->col(), frmDC164::ColName);
    EXPECT_EQ(w->Fg->rows(), 3);  // header, the line, the blank entry row
    typeCell(1, frmDC164::ColPackNos, QStringLiteral("4"));
    typeCell(1, frmDC164::ColPacking, QStringLiteral("Box"));
    EXPECT_EQ(w->Fg->col(), frmDC164::ColQty);
    typeCell(1, frmDC164::ColQty, QStringLiteral("3"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("270.00"));
    typeCell(1, frmDC164::ColRate, QStringLiteral("12.5"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRate), QStringLiteral("12.50"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("37.50"));
    typeCell(1, frmDC164::ColRemark, QStringLiteral("urgent"));
    EXPECT_EQ(w->Fg->col(), frmDC164::ColCode);

    // Line 2 by name, amount typed: the rate follows.
    typeCell(2, frmDC164::ColName, QStringLiteral("shaft en8 25 mm"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->Fg->col(), frmDC164::ColPackNos);
    typeCell(2, frmDC164::ColQty, QStringLiteral("3"));
    // An amount typed with qty 3 sets the rate to 100/3 rounded to 33.33, while the amount stays
    // 100.00.
    typeCell(2, frmDC164::ColAmount, QStringLiteral("100"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColRate), QStringLiteral("33.33"));
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColAmount), QStringLiteral("100.00"));
    // Unit "kg" is stored as unitId 2, which is checked in the struct below.
    typeCell(2, frmDC164::ColUnit, QStringLiteral("kg"));
    EXPECT_EQ(w->Fg->col(), frmDC164::ColRate);
    // 37.50 + 100.00 = 137.50.
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("137.50"));

    w->txtRmk->setPlainText(QStringLiteral("Handle with care"));

    const DeliveryChallan c = w->challan();
    EXPECT_EQ(c.docPref, QStringLiteral("DC"));
    EXPECT_EQ(c.docNo, QStringLiteral("1"));
    EXPECT_EQ(c.partyId, 31);
    EXPECT_EQ(c.customerId, 32);
    EXPECT_EQ(c.jobWork, QStringLiteral("Machining"));
    EXPECT_EQ(c.color, QStringLiteral("Grey"));
    EXPECT_EQ(c.orderNo, QStringLiteral("PO-77"));
    EXPECT_EQ(c.invNo, QStringLiteral("INV-5"));
    EXPECT_EQ(c.lrNo, QStringLiteral("LR-9"));
    EXPECT_EQ(c.transport, QStringLiteral("Speed Roadways"));
    EXPECT_EQ(c.vehicleNo, QStringLiteral("MH-12-AB-1234"));
    EXPECT_TRUE(c.isNew);
    EXPECT_EQ(c.sttsId, kSttsIdNormal);
    ASSERT_EQ(c.lines.size(), 2u);
    const ChallanLine& a = c.lines[0];
    EXPECT_EQ(a.srNo, 1);
    EXPECT_EQ(a.prdId, 1);
    EXPECT_EQ(a.prdCode, QStringLiteral("br-6204"));  // the code as typed
    EXPECT_DOUBLE_EQ(a.packNos, 4);
    EXPECT_EQ(a.packId, 1);
    EXPECT_DOUBLE_EQ(a.qty, 3);
    EXPECT_EQ(a.unitId, 1);
    EXPECT_DOUBLE_EQ(a.rate, 12.5);
    EXPECT_DOUBLE_EQ(a.amount, 37.5);
    EXPECT_EQ(a.remark, QStringLiteral("urgent"));
    const ChallanLine& b = c.lines[1];
    EXPECT_EQ(b.srNo, 2);
    EXPECT_EQ(b.prdId, 3);
    EXPECT_EQ(b.unitId, 2);
    EXPECT_DOUBLE_EQ(b.rate, 33.33);
    EXPECT_DOUBLE_EQ(b.amount, 100);

    // Save: the challan is stored and the window is idle again, ready for the next one.
    prompts.clear();
    // A clean save shows no prompt and returns the window to Idle with the prefix kept. The grid
    // goes back to the header and the blank row, and gPrintTrnId holds the new SPId.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("DC"));
    EXPECT_EQ(w->Fg->rows(), 2);
    const auto stored = gcnYear->query("SELECT SPId, DocNo, Act1Id, CustId FROM SP WHERE DocId = 164");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(gPrintTrnId, stored.at(0, 0).toInt());
    EXPECT_EQ(stored.at(0, 2).toInt(), 31);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPDet").at(0, 0).toInt(), 2);
    // The stored rate is the rounded 33.33, not 100/3.
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT Rate FROM SPDet WHERE SrNo = 2").at(0, 0).toDouble(), 33.33);
}

TEST_F(DC164Test, RefusedCellsKeepTheEditorOpenAndStoreNothing)
{
    open();
    startNew();
    pickParties();
    struct Case {
        int col;
        QString typed;
        QString message;   // empty: refused silently
    };
    // Unknown code, product name, unit and packing: the Part's message, the editor stays open.
    typeCell(1, frmDC164::ColCode, QStringLiteral("NO-SUCH"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no product with this code!"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_TRUE(w->Fg->textEditor()->isVisible());
    EXPECT_EQ(w->Fg->textEditor()->text(), QStringLiteral("NO-SUCH"));
    EXPECT_TRUE(w->Fg->text(1, frmDC164::ColCode).isEmpty());
    w->Fg->hideEditors();

    // An unknown name keeps the product list (CboPrd) open.
    typeCell(1, frmDC164::ColName, QStringLiteral("Teak Door"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("The following product not found in master.\r\nTeak Door"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_TRUE(w->CboPrd->isVisible());
    w->Fg->hideEditors();

    // Cells after the code need a product first, cells after the quantity a quantity.
    prompts.clear();
    // commit=false types without pressing Enter. A quantity before any product is refused at once
    // and no editor opens.
    typeCell(1, frmDC164::ColQty, QStringLiteral("5"), false);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the product first."));
    EXPECT_FALSE(w->Fg->textEditor()->isVisible());

    // BR-6305 comes in with qty 1 and amount 160.00, which the loop below must leave as they are.
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6305"));
    prompts.clear();
    // Zeros in qty, rate or amount are refused without a message. An unknown unit or packing is
    // refused with one. In each case the editor stays open and the cell keeps its text.
    const std::vector<Case> refused = {
        {frmDC164::ColQty, QStringLiteral("0"), {}},
        {frmDC164::ColRate, QStringLiteral("0"), {}},
        {frmDC164::ColAmount, QStringLiteral("0.00"), {}},
        {frmDC164::ColUnit, QStringLiteral("Crates"), QStringLiteral("The following Unit not found in master.\r\nCrates")},
        {frmDC164::ColPacking, QStringLiteral("Drum"), QStringLiteral("Packing Method does not found in Packing Master")},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.typed.toStdString());
        prompts.clear();
        const QString before = w->Fg->text(1, k.col);
        typeCell(1, k.col, k.typed);
        if (k.message.isEmpty())
            EXPECT_TRUE(prompts.empty());
        else
            EXPECT_EQ(prompts.last().text, k.message);
        EXPECT_NE(w->Fg->openEditor(), nullptr);
        EXPECT_EQ(w->Fg->text(1, k.col), before);
        w->Fg->hideEditors();
    }
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColQty), QStringLiteral("1"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("160.00"));

    // A sign or a letter, which a number cell refuses, opens no editor and says nothing; once open,
    // the editor drops them.
    for (const char* key : {"-", "a"}) {
        prompts.clear();
        typeCell(1, frmDC164::ColQty, QString::fromLatin1(key), false);
        EXPECT_EQ(w->Fg->openEditor(), nullptr) << key;
        EXPECT_TRUE(prompts.empty());
    }
    typeCell(1, frmDC164::ColQty, QStringLiteral("2b-.5x"), false);
    EXPECT_EQ(w->Fg->textEditor()->text(), QStringLiteral("2.5"));
    enter();
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColQty), QStringLiteral("2.5"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("400.00"));

    // An emptied quantity leaves the cell as it was.
    w->Fg->moveTo(1, frmDC164::ColQty);
    focus(w->Fg);
    QTest::keyClick(w->Fg, Qt::Key_Backspace);
    QTest::keyClicks(focused(), QString());
    w->Fg->textEditor()->clear();
    enter();
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColQty), QStringLiteral("2.5"));
}

// Figures below 1e12 only: a typed one beyond it, a quantity whose amount would reach it, and a net
// of lines that each fit; the save of that net is refused and writes nothing.
TEST_F(DC164Test, FiguresBeyondTheBoundAreRefusedAtTheCellAndAtTheSave)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6305"));
    ASSERT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("160.00"));
    const QString tooLarge = QStringLiteral("The value is too large.");
    // Each value reaches the bound: a rate of 1e12 itself; qty 7e9 × rate 160 = 1.12e12; and a
    // pack count of 1e20. Each gives exactly one prompt and leaves the cell and the 160.00 amount
    // unchanged.
    for (const auto& [col, typed] : {std::pair{frmDC164::ColRate, QStringLiteral("1000000000000")},
                                     std::pair{frmDC164::ColQty, QStringLiteral("7000000000")},
                                     std::pair{frmDC164::ColPackNos, QStringLiteral("99999999999999999999")}}) {
        SCOPED_TRACE(typed.toStdString());
        prompts.clear();
        const QString before = w->Fg->text(1, col);
        typeCell(1, col, typed);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, tooLarge);
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
        EXPECT_EQ(w->Fg->text(1, col), before);
        EXPECT_EQ(w->Fg->text(1, frmDC164::ColAmount), QStringLiteral("160.00"));
        w->Fg->hideEditors();
    }

    // Two lines of qty 1 with amounts 6e11 and 5e11 each stay below 1e12, but their net of 1.1e12
    // does not. Only the save refuses it, and neither SP nor SPDet gets a row.
    typeCell(1, frmDC164::ColRate, QStringLiteral("600000000000"));
    typeCell(2, frmDC164::ColCode, QStringLiteral("BR-6204"));
    typeCell(2, frmDC164::ColRate, QStringLiteral("500000000000"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("1100000000000.00"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("The totals of this document are too large to be saved."));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP").at(0, 0).toInt(), 0);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPDet").at(0, 0).toInt(), 0);
}

TEST_F(DC164Test, ARowWithoutAmountCannotBeLeftAndHalfTypedRowsNeverReachTheChallan)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    // Amount 0 by a rate of 0 is refused at the cell, so force the state a rate-less product gives.
    w->Fg->setText(1, frmDC164::ColRate, QStringLiteral("0.00"));
    w->Fg->setText(1, frmDC164::ColAmount, QStringLiteral("0.00"));
    prompts.clear();
    focus(w->Fg);
    w->Fg->moveTo(1, frmDC164::ColName);
    // Down from a row with a zero amount is refused with a message, and the cursor stays on row 1.
    QTest::keyClick(w->Fg, Qt::Key_Down);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Amount should not be zero."));
    EXPECT_EQ(w->Fg->row(), 1);

    // A code typed and refused on the blank row leaves no line behind.
    typeCell(1, frmDC164::ColRate, QStringLiteral("10"));
    typeCell(2, frmDC164::ColCode, QStringLiteral("WRONG"));
    w->Fg->hideEditors();
    const DeliveryChallan c = w->challan();
    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_EQ(c.lines[0].prdId, 1);
}

TEST_F(DC164Test, RowRemovalByDeleteAndByEmptyingTheCode)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    typeCell(2, frmDC164::ColCode, QStringLiteral("BR-6305"));
    typeCell(3, frmDC164::ColCode, QStringLiteral("SH-25"));
    typeCell(4, frmDC164::ColCode, QStringLiteral("MS-FLT"));
    // Six rows: the header, four lines and the blank row. The net is 90 + 160 + 210 + 58.5.
    ASSERT_EQ(w->Fg->rows(), 6);
    EXPECT_EQ(w->LblNet->text(), FormatNum(90 + 160 + 210 + 58.5, 2));

    // Delete on the quantity column does nothing; on the code column it asks, No keeps the line.
    focus(w->Fg);
    // Delete in the quantity column does nothing. In the code column it asks first, and only Yes
    // removes the line.
    w->Fg->moveTo(2, frmDC164::ColQty);
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    EXPECT_EQ(w->Fg->rows(), 6);
    w->Fg->moveTo(2, frmDC164::ColCode);
    prompts.answer(prompt::Answer::No);
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(w->Fg->rows(), 6);
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    // Removing row 2 moves SH-25 up, and column 0 is renumbered in sequence down to row 4.
    ASSERT_EQ(w->Fg->rows(), 5);
    EXPECT_EQ(w->Fg->text(2, frmDC164::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->Fg->text(2, 0), QStringLiteral("2"));
    EXPECT_EQ(w->Fg->text(4, 0), QStringLiteral("4"));
    EXPECT_EQ(w->LblNet->text(), FormatNum(90 + 210 + 58.5, 2));

    // Delete on the blank row does nothing.
    w->Fg->moveTo(4, frmDC164::ColCode);
    const auto asked = prompts.shown().size();
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.shown().size(), asked);

    // Emptying the code of a middle row removes it.
    focus(w->Fg);
    // Backspace opens the code editor. Committing it empty removes row 1, so SH-25 moves to row 1
    // and the net drops to 210 + 58.5.
    w->Fg->moveTo(1, frmDC164::ColCode);
    QTest::keyClick(w->Fg, Qt::Key_Backspace);
    w->Fg->textEditor()->clear();
    enter();
    ASSERT_EQ(w->Fg->rows(), 4);
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(w->LblNet->text(), FormatNum(210 + 58.5, 2));

    // After both removals the remaining lines are renumbered 1 and 2. The second one is MS-FLT,
    // which is product 5.
    const DeliveryChallan c = w->challan();
    ASSERT_EQ(c.lines.size(), 2u);
    EXPECT_EQ(c.lines[0].srNo, 1);
    EXPECT_EQ(c.lines[1].srNo, 2);
    EXPECT_EQ(c.lines[1].prdId, 5);
}

} // namespace

namespace {

TEST_F(DC164Test, LeavingTheProductListByMouseStoresOrHoldsTheFocus)
{
    open();
    startNew();
    pickParties();
    // The name is left typed in the open list. Clicking away takes it as if it were committed,
    // filling code PL-CI and rate 640.00.
    typeCell(1, frmDC164::ColName, QStringLiteral("CI Pulley 150 mm"), false);
    ASSERT_TRUE(w->CboPrd->isVisible());
    QTest::mouseClick(w->TxtJW, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("PL-CI"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRate), QStringLiteral("640.00"));

    typeCell(2, frmDC164::ColName, QStringLiteral("Nothing Like It"), false);
    QTest::mouseClick(w->TxtJW, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.last().text, QStringLiteral("The following product not found in master.\r\nNothing Like It"));
    // The focus may sit in a child of the list (CboPrd) rather than in the list itself, so either
    // counts.
    EXPECT_TRUE(focused() == w->CboPrd || w->CboPrd->isAncestorOf(focused()));
    EXPECT_TRUE(w->CboPrd->isVisible());
    // The unknown name is not stored: the code cell stays empty, and the list stays open for
    // correction.
    EXPECT_TRUE(w->Fg->text(2, frmDC164::ColCode).isEmpty());
}

} // namespace

TEST_F(DC164Test, ASaveWorksUnderTheBusyCursorAndPutsItBackHoweverItEnds)
{
    open();
    CursorAtEachBox cursors;
    startNew();
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    ASSERT_EQ(cursors.shapes, std::vector<Qt::CursorShape>{Qt::ArrowCursor}) << "the question before is no busy step";

    // Refused for want of a party: the refusal comes up while the save works.
    prompts.clear();
    cursors.shapes.clear();
    // A save with no party picked is refused. Its single prompt shows under the wait cursor, and
    // afterwards no override cursor is left.
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(cursors.shapes, std::vector<Qt::CursorShape>{Qt::WaitCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "put back once the save has ended";
}

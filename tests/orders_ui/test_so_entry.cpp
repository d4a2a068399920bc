// Typing a sales order: the header by Enter, the lines through the floating editors with their
// arithmetic, the cess, terms and special fields, what is saved and shown back; the grid's rules,
// the Open Quantity switch and bad input in every box.

#include "OpenLists.h"
#include "SOFixture.h"
#include "ShowsWhole.h"

#include "Format.h"
#include "Words.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// Drives the sales order window through its keys and mouse, the way a clerk would, and checks what
// it shows and what it writes to the year database. The window is reached through the SOTest
// fixture. Each test opens it with open(), starts a document with startNew(), fills the two party
// boxes with pickParties() where it needs them, and types into grid cells with typeCell(), which
// takes false as its last argument when Enter should not be pressed. The fixture records every
// message box in prompts, so a test can read the last text and title or choose the next answer.
// Saved rows are then read back with SQL through gcnYear, and gcnMaster is used to set up master
// data.
class SOEntryTest : public SOTest {
protected:
    void addSpecialFields()
    {
        // Five fields belong to the order document type '2'. The sixth belongs to document 165 of
        // type '1' and must stay out of the order's grid. Their validity codes are checked below:
        // code 1 refuses a blank at save, 3 refuses zero or less, 2 refuses a value below zero, 4
        // takes negatives, and X opens no editor.
        gcnMaster->execute("INSERT INTO SpFldMst (SPFldId, SpFldName, SpFldValid, SpFldNewId, SpFldDocId, SpFldDocType) "
                           "VALUES (1, 'Drawing No', '1', 1, 1, '2'), (2, 'Weight', '3', 1, 1, '2'), "
                           "(3, 'Offset', '4', 1, 1, '2'), (4, 'Surplus', '2', 1, 1, '2'), "
                           "(5, 'Fixed', 'X', 1, 1, '2'), (6, 'Invoice field', '1', 1, 165, '1')");
    }
};

TEST_F(SOEntryTest, ClerkTypesAWholeOrderAndGetsItBack)
{
    addSpecialFields();
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order"));
    // Five order fields give the grid six rows, so the invoice field is not among them.
    EXPECT_EQ(w->fgExtra->rows(), 6) << "the company's five order fields";
    startNew();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    // startNew() answers the add question, and its wording and title are checked exactly as shown.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new Sales Order?"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Question"));
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    // The date box carries a different object name in each window, DTPDocDate in the amendment
    // window.
    EXPECT_EQ(w->DTPDate->objectName(), QStringLiteral("DTPOrder"));
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("BO"));

    // Enter walks the header in a fixed order: date, type, old SO number, party code, open tick,
    // customer code, job work, colour, chapter and excise goods, and then into the grid.
    enter();
    EXPECT_EQ(focused(), w->CboType);
    QTest::keyClick(w->CboType, Qt::Key_Down);
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("SC"));
    enter();
    EXPECT_EQ(focused(), w->TxtOldSoNo);
    enter();
    // The code is typed lower case and padded with spaces, yet it still finds the party, so the
    // lookup must trim and ignore case.
    typeEnter(QStringLiteral(" p001 "));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    enter();
    EXPECT_EQ(focused(), w->ChOpen);
    enter();
    typeEnter(QStringLiteral("P002"));
    EXPECT_EQ(w->CboCustomer->currentText(), QStringLiteral("Bharat Auto Components"));
    enter();
    typeEnter(QStringLiteral("Machining"));
    typeEnter(QStringLiteral("Grey"));
    typeEnter(QStringLiteral("8482.10"));
    typeEnter(QStringLiteral("excisable goods"));
    EXPECT_EQ(focused(), w->fg);

    // Line 1 by code: the party's own rate of product 1 is 90; excise 16 %, LST 4 %.
    typeCell(1, frmSO::ColCode, QStringLiteral("br-6204"));
    EXPECT_EQ(cell(1, frmSO::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, frmSO::ColUnit), QStringLiteral("Nos"));
    EXPECT_EQ(cell(1, frmSO::ColQty), QStringLiteral("1"));
    EXPECT_EQ(cell(1, frmSO::ColRate), QStringLiteral("90.00"));
    EXPECT_EQ(cell(1, frmSO::ColExRate), QStringLiteral("16.00"));
    EXPECT_EQ(cell(1, frmSO::ColTaxType), QStringLiteral("LST"));
    // Picking the first product fills the cess rate with its default of 2 %.
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("2.00"));
    // Rows are the header, the filled line and an empty entry row.
    EXPECT_EQ(w->fg->rows(), 3);
    // The worked example, typed.
    typeCell(1, frmSO::ColQty, QStringLiteral("3"));
    typeCell(1, frmSO::ColRate, QStringLiteral("100"));
    // Worked example: 3 × 100 = 300, less 10 % = 30, leaves 270. Excise at 16 % of 270 is 43.20,
    // which gives 313.20. LST at 4 % of 313.20 is 12.528, shown as 12.53, for a total of 325.73.
    typeCell(1, frmSO::ColDiscRate, QStringLiteral("10"));
    // After the discount rate the cursor skips to the discount value column.
    EXPECT_EQ(w->fg->col(), frmSO::ColDiscVal);
    const std::pair<int, const char*> example[] = {
        {frmSO::ColAmount, "300.00"}, {frmSO::ColDiscVal, "30.00"}, {frmSO::ColExVal, "43.20"},
        {frmSO::ColSubTotal, "313.20"}, {frmSO::ColTaxRate, "4.00"},  {frmSO::ColTaxVal, "12.53"},
        {frmSO::ColTotal, "325.73"}};
    for (const auto& [col, text] : example)
        EXPECT_EQ(cell(1, col), QString::fromLatin1(text)) << col;

    // Line 2 by name, with CST and its own unit.
    typeCell(2, frmSO::ColName, QStringLiteral("shaft en8 25 mm"));
    EXPECT_EQ(cell(2, frmSO::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(cell(2, frmSO::ColRate), QStringLiteral("210.00"));
    EXPECT_EQ(w->fg->col(), frmSO::ColUnit);
    typeCell(2, frmSO::ColUnit, QStringLiteral("kg"));
    EXPECT_EQ(cell(2, frmSO::ColUnitId), QStringLiteral("2"));
    // A space on the tax type cell opens the CboTax list instead of an editor.
    typeCell(2, frmSO::ColTaxType, QStringLiteral(" "), false);
    ASSERT_TRUE(w->CboTax->isVisible());
    // The popup is closed before the index is set, so that Return reaches the combo and is not
    // swallowed by the list.
    w->CboTax->hidePopup();
    w->CboTax->setCurrentIndex(1);
    QTest::keyClick(w->CboTax, Qt::Key_Return);
    EXPECT_EQ(cell(2, frmSO::ColTaxType), QStringLiteral("CST"));
    EXPECT_EQ(cell(2, frmSO::ColTaxRate), QStringLiteral("2.00"));
    // 210 plus 16 % excise (33.60) is 243.60. CST at 2 % of that is 4.872, shown as 4.87, for a
    // total of 248.47.
    EXPECT_EQ(cell(2, frmSO::ColTaxVal), QStringLiteral("4.87"));
    EXPECT_EQ(cell(2, frmSO::ColTotal), QStringLiteral("248.47"));
    EXPECT_EQ(w->fg->col(), frmSO::ColTaxRate);

    // Footers are the sums of both lines: quantity 3 + 1, amount 300 + 210, excise 43.20 + 33.60,
    // tax 12.53 + 4.87, and net 325.73 + 248.47 = 574.20.
    EXPECT_EQ(w->lblTotQty->text(), QStringLiteral("4"));
    EXPECT_EQ(w->lblTotAmt->text(), QStringLiteral("510.00"));
    EXPECT_EQ(w->lblTotDisc->text(), QStringLiteral("30.00"));
    EXPECT_EQ(w->lblTotED->text(), QStringLiteral("76.80"));
    EXPECT_EQ(w->lblTotStax->text(), QStringLiteral("17.40"));
    EXPECT_EQ(w->LblNetAmt->text(), QStringLiteral("574.20"));
    // The cess is 2 % of the total excise 76.80, which is 1.536, shown as 1.54. LblNetAmt1 adds it
    // to the net: 574.20 + 1.54.
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("1.54"));
    EXPECT_EQ(w->LblNetAmt1->text(), QStringLiteral("575.74"));

    // A key the value box refuses leaves the cess following what it followed.
    const int followed = w->cessEntryMode();
    focus(w->TxtETVal);
    QTest::keyClicks(w->TxtETVal, QStringLiteral("x"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("1.54"));
    EXPECT_EQ(w->cessEntryMode(), followed);

    // A cess value typed instead of its rate.
    focus(w->TxtETVal);
    // Typing a value makes the cess follow that value, and the rate is worked back: 3 / 76.80 ×
    // 100 = 3.906, shown as 3.91. The net becomes 574.20 + 3 = 577.20.
    QTest::keyClicks(w->TxtETVal, QStringLiteral("3"));
    EXPECT_EQ(w->cessEntryMode(), 1);
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("3.91"));
    EXPECT_EQ(w->LblNetAmt1->text(), QStringLiteral("577.20"));
    enter();
    // Enter formats the typed value to two decimals.
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("3.00"));

    // A term and its value; the special fields by their codes.
    typeCell(w->fgTerm, 1, frmSO::TermColName, QStringLiteral("delivery ex-works"));
    EXPECT_EQ(w->fgTerm->text(1, frmSO::TermColId), QStringLiteral("2"));
    EXPECT_EQ(w->fgTerm->col(), frmSO::TermColValue);
    EXPECT_EQ(w->fgTerm->rows(), 3);
    typeCell(w->fgTerm, 1, frmSO::TermColValue, QStringLiteral("Pune"));
    typeCell(w->fgExtra, 1, frmSO::ExtraColValue, QStringLiteral("DRG-1"));
    // Row 2 is the Weight field with code 3, so zero is refused and the editor stays open for a
    // new value.
    typeCell(w->fgExtra, 2, frmSO::ExtraColValue, QStringLiteral("0"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Value less than or equal to zero or blank is not allowded."));
    ASSERT_EQ(focused(), w->fgExtra->textEditor());
    w->fgExtra->textEditor()->setText(QStringLiteral("12.5"));
    enter();
    EXPECT_EQ(w->fgExtra->text(2, frmSO::ExtraColValue), QStringLiteral("12.5"));
    focus(w->txtRemarks);
    QTest::keyClicks(w->txtRemarks, QStringLiteral("Two lots, don't mix"));

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The stream tail prints the unexpected message when the save raised one.
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    // After a save the window goes idle with the focus on the prefix box, ready for showing a
    // document.
    EXPECT_EQ(focused(), w->TxtDocPrefix);
    EXPECT_EQ(w->fgExtra->rows(), 6) << "the field rows stand again, empty";
    EXPECT_EQ(w->fgExtra->text(1, frmSO::ExtraColValue), QString());

    const auto h = gcnYear->query("SELECT * FROM SPOrd");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0, "OrdType").toQString(), QStringLiteral("2"));
    EXPECT_EQ(h.at(0, "ExGoodsId").toInt(), 1);
    EXPECT_EQ(h.at(0, "Ext1").toQString(), QStringLiteral("8482.10"));
    // The chapter number is stored as typed with a trailing space, while Ext1 holds it without
    // one; both are pinned exactly.
    EXPECT_EQ(h.at(0, "ChptNo").toQString(), QStringLiteral("8482.10 "));
    EXPECT_DOUBLE_EQ(h.at(0, "DocAmt").toDouble(), 577.20);
    EXPECT_DOUBLE_EQ(h.at(0, "ETRate").toDouble(), 3.91);
    EXPECT_DOUBLE_EQ(h.at(0, "ETVal").toDouble(), 3);
    EXPECT_EQ(h.at(0, "DocRmk").toQString(), QStringLiteral("Two lots, don't mix"));
    EXPECT_EQ(h.at(0, "EffDate").toDate(), QDate::currentDate());
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrdDet").at(0, 0).toInt(), 2);
    EXPECT_EQ(gcnYear->query("SELECT TermVal FROM SPOrdTerm").at(0, 0).toQString(), QStringLiteral("Pune"));
    // All five order fields are stored, including the ones left blank; the invoice field is not.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SpFldDet WHERE SpFldDocType = '2'").at(0, 0).toInt(), 5);
    EXPECT_EQ(gcnYear->query("SELECT SpFldVal FROM SpFldDet WHERE SPFldId = 2").at(0, 0).toQString(),
              QStringLiteral("12.5"));
    // The save leaves the new order's id in gPrintTrnId.
    EXPECT_EQ(gPrintTrnId, h.at(0, "SPOrdId").toInt());

    // Shown back by its number; the cess value follows the stored rate.
    showByNumber(QStringLiteral("so"), 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(cell(1, frmSO::ColTotal), QStringLiteral("325.73"));
    EXPECT_EQ(cell(2, frmSO::ColTaxType), QStringLiteral("CST"));
    // The unit comes back with the master's spelling, not as it was typed.
    EXPECT_EQ(cell(2, frmSO::ColUnit), QStringLiteral("Kg"));
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("SC"));
    EXPECT_EQ(w->CboExGood->currentText(), QStringLiteral("Excisable Goods"));
    // After a reload the rate is the stored 3.91 and the value the stored 3.00. The value is not
    // worked again from the rate.
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("3.91"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("3.00"));
    EXPECT_EQ(w->LblNetAmt1->text(), QStringLiteral("577.20"));
    EXPECT_EQ(w->fgTerm->text(1, frmSO::TermColName), QStringLiteral("Delivery ex-works"));
    EXPECT_EQ(w->fgExtra->text(1, frmSO::ExtraColValue), QStringLiteral("DRG-1"));
    EXPECT_TRUE(w->CmdPrint->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());
    // A shown order's grid takes no key.
    typeCell(1, frmSO::ColQty, QStringLiteral("9"), false);
    EXPECT_EQ(w->fg->openEditor(), nullptr);

    gAmtWords.clear();
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    ASSERT_EQ(printed.shown.size(), 1u);
    EXPECT_EQ(printed.shown[0].callDocId, 1);
    EXPECT_EQ(printed.shown[0].printTrnId, h.at(0, "SPOrdId").toInt());
    // The print receives the net in words, worked by AmtInWords from the same 577.20.
    EXPECT_EQ(printed.shown[0].amtWords, AmtInWords(577.20, 0));
    EXPECT_EQ(printed.shown[0].window, QStringLiteral("frmSO"));
}

TEST_F(SOEntryTest, FiguresAndSpecialFieldValuesShowWhole)
{
    addSpecialFields();
    open();
    startNew();
    // Worked figure: 1200 × 98000 = 117,600,000, and 16 % of it is 18,816,000.00. It is the widest
    // figure, so it tests whether the columns grow to fit.
    pickParties();
    // 1200 at 98000 with excise 16 %: an ED value of 18816000.00.
    typeCell(1, frmSO::ColCode, QStringLiteral("BR-6204"));
    typeCell(1, frmSO::ColQty, QStringLiteral("1200"));
    typeCell(1, frmSO::ColRate, QStringLiteral("98000"));
    ASSERT_EQ(cell(1, frmSO::ColExVal), QStringLiteral("18816000.00"));
    const QHeaderView& header = *w->fg->horizontalHeader();
    // The tax type column holds text from a list, so it is left out of the width check.
    for (int col = frmSO::ColQty; col <= frmSO::ColTotal; ++col) {
        if (col == frmSO::ColTaxType)
            continue;
        EXPECT_TRUE(CellShowsWhole(*w->fg, header, 0, col)) << col << " " << cell(1, col).toStdString();
        // Each caption must also fit, so a column is never narrower than its header's size hint.
        EXPECT_GE(header.sectionSize(col), header.sectionSizeHint(col)) << "the caption " << col;
    }

    typeCell(w->fgExtra, 1, frmSO::ExtraColValue, QStringLiteral("DRG-2026-04512-REV-C"));
    ASSERT_EQ(w->fgExtra->text(1, frmSO::ExtraColValue), QStringLiteral("DRG-2026-04512-REV-C"));
    EXPECT_TRUE(CellShowsWhole(*w->fgExtra, *w->fgExtra->horizontalHeader(), 0, frmSO::ExtraColValue));

    // A new order starts from the grid's own widths again.
    const int wide = header.sectionSize(frmSO::ColExVal);
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_LT(header.sectionSize(frmSO::ColExVal), wide);
}

TEST_F(SOEntryTest, GridRulesRefuseWhatCannotBeTaken)
{
    gcnDocSet->execute("UPDATE DocSet SET Set1 = '0000000000'");
    gcnMaster->execute("DELETE FROM PrdTax WHERE PrdId = 5");
    open();
    startNew();
    pickParties();

    // Nothing before a product.
    typeCell(1, frmSO::ColQty, QStringLiteral("5"), false);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the product first."));
    EXPECT_EQ(w->fg->openEditor(), nullptr);
    typeCell(1, frmSO::ColCode, QStringLiteral("XX-1"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no product with this code!"));
    // An unknown code keeps the code editor open, so the code can be corrected in place.
    ASSERT_EQ(focused(), w->fg->textEditor());
    w->fg->textEditor()->setText(QStringLiteral("BR-6305"));
    enter();
    EXPECT_EQ(cell(1, frmSO::ColName), QStringLiteral("Ball Bearing 6305"));

    // Zero, letters and a minus sign never reach a number cell.
    typeCell(1, frmSO::ColQty, QStringLiteral("0"));
    EXPECT_EQ(focused(), w->fg->textEditor()) << "a zero quantity keeps the editor open";
    w->fg->textEditor()->setText(QString());
    // Letters and the minus sign are dropped as they are typed, leaving only the digit.
    QTest::keyClicks(w->fg->textEditor(), QStringLiteral("2x-"));
    EXPECT_EQ(w->fg->textEditor()->text(), QStringLiteral("2"));
    enter();
    EXPECT_EQ(cell(1, frmSO::ColQty), QStringLiteral("2"));
    typeCell(1, frmSO::ColExRate, QStringLiteral("0"));
    EXPECT_EQ(focused(), w->fg->textEditor()) << "a zero excise rate keeps the editor open";
    // Escape leaves the editor, and hideEditors then closes anything still floating before the
    // next cell.
    QTest::keyClick(focused(), Qt::Key_Escape);
    w->fg->hideEditors();

    // A discount of the whole amount leaves no base for an excise value.
    typeCell(1, frmSO::ColDiscRate, QStringLiteral("100"));
    typeCell(1, frmSO::ColExVal, QStringLiteral("5"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Amount after discount is zero."));
    EXPECT_EQ(focused(), w->fg->textEditor());
    w->fg->hideEditors();
    EXPECT_EQ(cell(1, frmSO::ColExRate), QStringLiteral("16.00"));
    typeCell(1, frmSO::ColDiscRate, QStringLiteral("0"));

    // A product without excise: its row cannot be left, nor its tax columns opened.
    typeCell(2, frmSO::ColCode, QStringLiteral("MS-FLT"));
    EXPECT_EQ(cell(2, frmSO::ColExRate), QStringLiteral("0.00"));
    // With a zero excise rate, the tax columns refuse to open and show the excise message.
    typeCell(2, frmSO::ColTaxRate, QStringLiteral("5"), false);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Excise Duty rate can not be zero."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Message"));
    focus(w->fg);
    w->fg->moveTo(2, frmSO::ColQty);
    // Moving off the row is refused for the same reason, and it works again once the excise rate
    // is non-zero.
    QTest::keyClick(w->fg, Qt::Key_Up);
    EXPECT_EQ(w->fg->row(), 2);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Excise Duty rate can not be zero."));
    typeCell(2, frmSO::ColExRate, QStringLiteral("8"));
    QTest::keyClick(w->fg, Qt::Key_Up);
    EXPECT_EQ(w->fg->row(), 1);

    // Delete on the code column removes the line after the question; the serials close up.
    focus(w->fg);
    w->fg->moveTo(1, frmSO::ColCode);
    // The answer is queued before the key, because the question is asked from inside the key
    // handler.
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(cell(1, frmSO::ColCode), QStringLiteral("MS-FLT"));
    EXPECT_EQ(w->fg->rows(), 3);
    EXPECT_EQ(cell(2, frmSO::ColSrNo), QStringLiteral("2"));
    // Only one line is left, so the net equals that line's total.
    EXPECT_EQ(w->LblNetAmt->text(), cell(1, frmSO::ColTotal));
}

TEST_F(SOEntryTest, OpenQuantityTurnsEveryLineOpenAndSavesWithoutOffers)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmSO::ColCode, QStringLiteral("BR-6305"));
    typeCell(1, frmSO::ColQty, QStringLiteral("4"));
    typeCell(2, frmSO::ColCode, QStringLiteral("SH-25"));

    // Ticking Open Quantity turns every line's quantity into "Open" and zeroes every value column.
    // The rates, such as the 16 % excise, are kept.
    QTest::mouseClick(w->ChOpen, Qt::LeftButton);
    ASSERT_TRUE(w->ChOpen->isChecked());
    for (int r = 1; r <= 2; ++r) {
        EXPECT_EQ(cell(r, frmSO::ColQty), QStringLiteral("Open"));
        for (int c : {frmSO::ColAmount, frmSO::ColDiscVal, frmSO::ColExVal, frmSO::ColSubTotal, frmSO::ColTaxVal,
                      frmSO::ColTotal})
            EXPECT_EQ(cell(r, c), QStringLiteral("0.00")) << r << "/" << c;
        EXPECT_EQ(cell(r, frmSO::ColExRate), QStringLiteral("16.00"));
    }
    EXPECT_EQ(w->LblNetAmt1->text(), QStringLiteral("0.00"));
    // The quantity and the value columns of an open line take no key; a product added now is open.
    for (int c : {frmSO::ColQty, frmSO::ColAmount, frmSO::ColTaxVal}) {
        typeCell(1, c, QStringLiteral("7"), false);
        EXPECT_EQ(w->fg->openEditor(), nullptr) << c;
    }
    typeCell(3, frmSO::ColCode, QStringLiteral("GB-20"));
    EXPECT_EQ(cell(3, frmSO::ColQty), QStringLiteral("Open"));

    // Unticked: every quantity 1, priced from the rates; ticked again for the save.
    QTest::mouseClick(w->ChOpen, Qt::LeftButton);
    EXPECT_EQ(cell(1, frmSO::ColQty), QStringLiteral("1"));
    EXPECT_EQ(cell(1, frmSO::ColAmount), QStringLiteral("160.00"));
    QTest::mouseClick(w->ChOpen, Qt::LeftButton);
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT OrdIsOpen FROM SPOrd").at(0, 0).toQString(), QStringLiteral("1"));
    // Open lines are stored with Qty -1. No LnkNew1 rows are written, so an open order offers
    // nothing to the documents that draw on it.
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrdDet WHERE Qty = -1").at(0, 0).toInt(), 3);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM LnkNew1").at(0, 0).toInt(), 0);

    showByNumber(QStringLiteral("SO"), 1);
    EXPECT_TRUE(w->ChOpen->isChecked());
    EXPECT_EQ(cell(2, frmSO::ColQty), QStringLiteral("Open"));
    EXPECT_EQ(cell(2, frmSO::ColTotal), QStringLiteral("0.00"));
}

TEST_F(SOEntryTest, BadInputIsRefusedOrStoredExactly)
{
    addSpecialFields();
    open();
    startNew();
    // Apostrophes never get into the code and reference boxes; the remark keeps them.
    for (QLineEdit* b : {w->TxtParty, w->TxtCustomer, w->TxtJW, w->TxtColor, w->TxtOldSoNo}) {
        focus(b);
        QTest::keyClicks(b, QStringLiteral("a'b"));
        EXPECT_EQ(b->text(), QStringLiteral("ab")) << b->objectName().toStdString();
        b->clear();
    }
    focus(w->CboExGood);
    QTest::keyClicks(w->CboExGood->lineEdit(), QStringLiteral("a'b"));
    EXPECT_EQ(w->CboExGood->currentText(), QStringLiteral("ab"));
    w->CboExGood->setEditText(QString());
    // Long texts stop at the column's width.
    focus(w->TxtJW);
    QTest::keyClicks(w->TxtJW, QString(40, QLatin1Char('j')));
    // TxtJW holds at most 30 characters, and the saved IdMark1 at the end of the test is checked
    // at the same 30.
    EXPECT_EQ(w->TxtJW->text().size(), 30);
    // Letters never get into the number boxes.
    focus(w->TxtETRate);
    w->TxtETRate->clear();
    // Letters and the comma are dropped as typed, so "1a,5" becomes "15".
    QTest::keyClicks(w->TxtETRate, QStringLiteral("1a,5"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("15"));
    // Without excise the cess value takes no key at all.
    focus(w->TxtETVal);
    const QString before = w->TxtETVal->text();
    QTest::keyClicks(w->TxtETVal, QStringLiteral("9"));
    EXPECT_EQ(w->TxtETVal->text(), before);
    // A paste is held to the same keys: nothing into the locked value, a figure into the rate only
    // as it could be typed there.
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    w->TxtETVal->paste();
    EXPECT_EQ(w->TxtETVal->text(), before);
    // Each paste goes through the same key filter: "-1" and "1e5" leave the selected "15" as it
    // was, and the padded " 2.5" is taken trimmed. The reset to 15 keeps each case starting from
    // the same text.
    for (const auto& [pasted, taken] : {std::pair{"-1", "15"}, {"1e5", "15"}, {" 2.5\r\n", "2.5"}}) {
        SCOPED_TRACE(pasted);
        focus(w->TxtETRate);
        w->TxtETRate->selectAll();
        QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keyClick(w->TxtETRate, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->TxtETRate->text(), QString::fromLatin1(taken));
        if (w->TxtETRate->text() == QLatin1String("2.5"))
            w->TxtETRate->setText(QStringLiteral("15"));
    }

    pickParties();
    typeCell(1, frmSO::ColCode, QStringLiteral("BR-6305"));
    // Special fields: code 2 takes a minus only as its first key and refuses what is below 0; code 4
    // takes -5; an unknown code opens no editor; an invoice's field is not an order's.
    EXPECT_EQ(w->fgExtra->rows(), 6);
    // Row 4 has code 2. A second minus is dropped, so "-1-" leaves "-1", which is refused as below
    // zero; 0 is accepted.
    typeCell(w->fgExtra, 4, frmSO::ExtraColValue, QStringLiteral("-1-"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("Value less than zero is not allowded."));
    ASSERT_EQ(focused(), w->fgExtra->textEditor());
    EXPECT_EQ(w->fgExtra->textEditor()->text(), QStringLiteral("-1"));
    w->fgExtra->textEditor()->setText(QStringLiteral("0"));
    enter();
    EXPECT_EQ(w->fgExtra->text(4, frmSO::ExtraColValue), QStringLiteral("0"));
    // Row 3 has code 4, which takes a negative value.
    typeCell(w->fgExtra, 3, frmSO::ExtraColValue, QStringLiteral("-5"));
    EXPECT_EQ(w->fgExtra->text(3, frmSO::ExtraColValue), QStringLiteral("-5"));
    // Row 5 has code X, which opens no editor at all.
    typeCell(w->fgExtra, 5, frmSO::ExtraColValue, QStringLiteral("7"), false);
    EXPECT_EQ(w->fgExtra->openEditor(), nullptr);
    // The Weight field drops letters as they are typed, so "4a" is stored as "4".
    typeCell(w->fgExtra, 2, frmSO::ExtraColValue, QStringLiteral("4a"));
    EXPECT_EQ(w->fgExtra->text(2, frmSO::ExtraColValue), QStringLiteral("4"));

    // The save checks the fields again: the blank "Drawing No" is refused, the focus on it.
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The save checks the fields again and puts the cursor on the first failing row, Drawing No,
    // which is still blank.
    EXPECT_EQ(prompts.last().text, QStringLiteral("Blank Value is not allowded."));
    EXPECT_EQ(w->fgExtra->row(), 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    // The apostrophe is dropped by the grid editor; the double quotes are kept.
    typeCell(w->fgExtra, 1, frmSO::ExtraColValue, QStringLiteral("D'7 \"x\""));
    focus(w->txtRemarks);
    // Quotes and SQL text in the remark must reach DocRmk unchanged.
    QTest::keyClicks(w->txtRemarks, QStringLiteral("It's 'quoted'; DROP TABLE SPOrd; --"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(gcnYear->query("SELECT DocRmk FROM SPOrd").at(0, 0).toQString(),
              QStringLiteral("It's 'quoted'; DROP TABLE SPOrd; --"));
    EXPECT_EQ(gcnYear->query("SELECT SpFldVal FROM SpFldDet WHERE SPFldId = 1").at(0, 0).toQString(),
              QStringLiteral("D7 \"x\"")) << "the grid editors refuse the apostrophe";
    EXPECT_EQ(gcnYear->query("SELECT IdMark1 FROM SPOrd").at(0, 0).toQString(), QString(30, QLatin1Char('j')));
}

// Each line below 1e12 with its excise and tax, the order's net beyond it: the save is refused and
// writes nothing; a typed rate beyond it never reaches the line.
TEST_F(SOEntryTest, AnOrderWhoseTotalsReachTheBoundIsNotSaved)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmSO::ColCode, QStringLiteral("BR-6204"));
    prompts.clear();
    // 1e12 reaches the bound: the rate is refused and the cell keeps the product's 90.00.
    typeCell(1, frmSO::ColRate, QStringLiteral("1000000000000"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("The value is too large."));
    EXPECT_EQ(cell(1, frmSO::ColRate), QStringLiteral("90.00"));
    w->fg->hideEditors();

    // 500,000,000,000 with 16 % excise and 4 % tax is 603,200,000,000 a line.
    typeCell(1, frmSO::ColRate, QStringLiteral("500000000000"));
    typeCell(2, frmSO::ColCode, QStringLiteral("BR-6305"));
    typeCell(2, frmSO::ColRate, QStringLiteral("500000000000"));
    EXPECT_EQ(cell(1, frmSO::ColTotal), QStringLiteral("603200000000.00"));
    EXPECT_EQ(w->LblNetAmt->text(), QStringLiteral("1206400000000.00"));
    EXPECT_EQ(w->LblNetAmt1->text(), QStringLiteral("1209600000000.00")) << "with the cess of 2 % of the excise";
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    // The save is refused before anything is written, which the empty SPOrd and SPOrdDet tables
    // show.
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("The totals of this document are too large to be saved."));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrd").at(0, 0).toInt(), 0);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SPOrdDet").at(0, 0).toInt(), 0);
}

TEST_F(SOEntryTest, TermGridNeedsATermBeforeItsValueAndAValueBeforeLeaving)
{
    open();
    startNew();
    // A value with no term is refused and the cursor goes back to the name column.
    typeCell(w->fgTerm, 1, frmSO::TermColValue, QStringLiteral("x"), false);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the term first."));
    EXPECT_EQ(w->fgTerm->col(), frmSO::TermColName);

    typeCell(w->fgTerm, 1, frmSO::TermColName, QStringLiteral("Net 60"));
    // An unknown term opens CboTerm for a choice. Both the text, with its CR LF, and the title are
    // checked exactly.
    EXPECT_EQ(prompts.last().text, QStringLiteral("The following term not found in master. \r\nNet 60"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_TRUE(w->CboTerm->isVisible());
    w->CboTerm->setEditText(QStringLiteral("prices firm till delivery"));
    QTest::keyClick(w->CboTerm, Qt::Key_Return);
    EXPECT_EQ(w->fgTerm->text(1, frmSO::TermColId), QStringLiteral("3"));

    // A term without its value cannot be left for another row.
    focus(w->fgTerm);
    w->fgTerm->moveTo(1, frmSO::TermColName);
    // Down is refused while the chosen term has no value.
    QTest::keyClick(w->fgTerm, Qt::Key_Down);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Value should not be blank."));
    EXPECT_EQ(w->fgTerm->row(), 1);
    typeCell(w->fgTerm, 1, frmSO::TermColValue, QStringLiteral("till March"));
    EXPECT_EQ(w->fgTerm->col(), frmSO::TermColName);
    QTest::keyClick(w->fgTerm, Qt::Key_Down);
    EXPECT_EQ(w->fgTerm->row(), 2);
    // Only the filled term row counts toward the order's terms.
    EXPECT_EQ(w->order().terms.size(), 1u);
}

TEST_F(SOEntryTest, AProductLeftWithTabKeepsTheFocusInTheGridAndTheOrderTypeAsItWas)
{
    open();
    startNew();
    pickParties();
    // With this set, a list drops open whenever it gets the focus, which is the case that used to
    // let keys escape to the header.
    ui::SetDropListsOnFocus(true);
    focus(w->fg);
    w->fg->moveTo(1, frmSO::ColName);
    prompts.clear();

    // Keys through the window, so that the dropped list takes them first, as on a display.
    openlists::TypeKeys(w->fg, QStringLiteral("Ball Bearing 6204"));
    openlists::PressKey(w->fg, Qt::Key_Tab);
    EXPECT_EQ(cell(1, frmSO::ColCode), QStringLiteral("BR-6204")) << "the name is looked up as it is left";
    EXPECT_EQ(focused(), w->fg);
    EXPECT_EQ(w->fg->col(), frmSO::ColName);
    EXPECT_FALSE(openlists::ListOpen()) << "no list of the header dropped open";

    // What is typed next goes to the grid's cell: "S" names no product and is refused there.
    openlists::TypeKeys(w->fg, QStringLiteral("S"));
    openlists::PressKey(w->fg, Qt::Key_Tab);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("The following product not found in master.")));
    // A product that is not found moves the focus to the product combo, and the header boxes are
    // untouched.
    EXPECT_EQ(ui::ControlOfFocus(focused()), w->CboPrd);
    EXPECT_EQ(w->CboType->currentText(), QStringLiteral("BO"));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P001"));
    EXPECT_EQ(cell(1, frmSO::ColCode), QStringLiteral("BR-6204"));
}

TEST_F(SOEntryTest, EscapeOnAnOpenListClosesOnlyTheList)
{
    open();
    startNew();
    pickParties();
    struct Case {
        const char* label;
        QComboBox* list;
        QString shown;
    };
    for (const Case& c : {Case{"fixed", w->CboType, QStringLiteral("BO")},
                          Case{"editable", w->CboParty, QStringLiteral("Shree Ganesh Traders")}}) {
        SCOPED_TRACE(c.label);
        prompts.clear();
        focus(c.list);
        // The list is dropped open and events are processed, so the popup is really showing before
        // Escape is sent.
        ui::DropList(c.list);
        QCoreApplication::processEvents();
        ASSERT_TRUE(openlists::ListOpen());
        // The key as a display sends it: offered as a shortcut first, with the window's Escape
        // (Close) among the shortcuts.
        openlists::PressKey(c.list, Qt::Key_Escape);
        EXPECT_FALSE(openlists::ListOpen());
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
        EXPECT_EQ(ui::ControlOfFocus(focused()), c.list);
        EXPECT_EQ(c.list->currentText(), c.shown);

        // Once the list is shut, Escape is the window's again.
        prompts.answer(prompt::Answer::No);
        openlists::PressKey(c.list, Qt::Key_Escape);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
        EXPECT_TRUE(w->isVisible());
    }
}

} // namespace

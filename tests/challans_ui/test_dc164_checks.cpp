// The checks before saving in their order, the party and customer look-ups, and input that a
// careless or hurried clerk gives the window.

#include "DC164Fixture.h"

#include "ui/Controls.h"

#include <QClipboard>
#include <QPlainTextEdit>

namespace {

class DC164ChecksTest : public DC164Test {
protected:
    // A new challan that passes every check, strict fields included.
    void typeValidChallan()
    {
        startNew();
        pickParties();
        w->TxtJW->setText(QStringLiteral("Machining"));
        w->TxtColor->setText(QStringLiteral("Grey"));
        w->TxtOrderNo->setText(QStringLiteral("PO-1"));
        w->TxtInvNo->setText(QStringLiteral("INV-1"));
        w->TxtTnpt->setText(QStringLiteral("Roadways"));
        w->txtVehNo->setText(QStringLiteral("MH-12"));
        w->TxtLRNo->setText(QStringLiteral("LR-1"));
        w->txtRmk->setPlainText(QStringLiteral("Fragile"));
        for (int row : {1, 2}) {
            typeCell(row, frmDC164::ColCode, row == 1 ? QStringLiteral("BR-6204") : QStringLiteral("GB-20"));
            typeCell(row, frmDC164::ColPackNos, QStringLiteral("2"));
            typeCell(row, frmDC164::ColPacking, QStringLiteral("Bag"));
        }
    }
    long long saved() { return gcnYear->query("SELECT count(*) FROM SP").at(0, 0).toInt(); }
};

struct Refusal {
    const char* name;
    std::function<void(frmDC164&)> spoil;
    QString text;
    QString title;
    const char* focus;   // objectName of the control that gets the focus
    int row = 0;         // grid row of a refused line
};

TEST_F(DC164ChecksTest, ChecksBeforeSavingStopAtTheFirstFaultInOrder)
{
    gcnMaster->execute("UPDATE DocValid SET DocValid = '1' WHERE DocId = 164");
    const QString vm = QStringLiteral("Validation message");
    const QString vM = QStringLiteral("Validation Message");
    const std::vector<Refusal> table = {
        {"party", [](frmDC164& f) { ui::SetTag(f.TxtParty, QString()); f.TxtCustomer->clear(); },
         QStringLiteral("Please select the account."), vm, "TxtParty"},
        {"customer", [](frmDC164& f) { ui::SetTag(f.TxtCustomer, QString()); f.TxtJW->clear(); },
         QStringLiteral("Please select the customer."), vm, "TxtCustomer"},
        {"number", [](frmDC164& f) { f.TxtDocNo->clear(); f.TxtJW->clear(); },
         QStringLiteral("Please enter the document number."), vm, nullptr},
        {"job work", [](frmDC164& f) { f.TxtJW->clear(); f.TxtColor->clear(); },
         QStringLiteral("Enter jobWork Name."), vM, "TxtJW"},
        {"colour", [](frmDC164& f) { f.TxtColor->clear(); f.TxtOrderNo->clear(); },
         QStringLiteral("Enter Color Name."), vM, "TxtColor"},
        {"order no", [](frmDC164& f) { f.TxtOrderNo->setText(QStringLiteral("   ")); f.TxtInvNo->clear(); },
         QStringLiteral("Enter Order No."), vM, "TxtOrderNo"},
        {"invoice no", [](frmDC164& f) { f.TxtInvNo->clear(); f.TxtTnpt->clear(); },
         QStringLiteral("Enter invoice No."), vM, "TxtInvNo"},
        {"transport", [](frmDC164& f) { f.TxtTnpt->setText(QStringLiteral(" ")); f.txtVehNo->clear(); },
         QStringLiteral("Enter Transport name."), vM, "TxtTnpt"},
        {"vehicle", [](frmDC164& f) { f.txtVehNo->clear(); f.TxtLRNo->clear(); },
         QStringLiteral("Enter Vehicle No."), vM, "txtVehNo"},
        {"lr no", [](frmDC164& f) { f.TxtLRNo->clear(); f.txtRmk->clear(); },
         QStringLiteral("Enter LR No."), vM, "TxtLRNo"},
        {"narration", [](frmDC164& f) { f.txtRmk->setPlainText(QStringLiteral("  ")); },
         QStringLiteral("Enter document remark."), vM, "txtRmk"},
        {"amount", [](frmDC164& f) {
             f.Fg->setText(2, frmDC164::ColAmount, QStringLiteral("0.00"));
             f.Fg->setText(2, frmDC164::ColPackNos, QString());
         },
         QStringLiteral("Amount can not be zero."), vM, "Fg", 2},
        {"packing count", [](frmDC164& f) { f.Fg->setText(2, frmDC164::ColPackNos, QString()); },
         QStringLiteral("Enter Packing Nos."), vM, "Fg", 2},
        {"packing", [](frmDC164& f) { f.Fg->setText(1, frmDC164::ColPackId, QString()); },
         QStringLiteral("Enter Packing Method."), vM, "Fg", 1},
        {"unit", [](frmDC164& f) { f.Fg->setText(1, frmDC164::ColUnitId, QStringLiteral("0")); },
         QStringLiteral("Enter Unit of the product."), vM, "Fg", 1},
        {"no lines: its net is 0 first", [](frmDC164& f) { f.Fg->clearRows(); },
         QStringLiteral("Net Amount can not be zero."), vM, "Fg"},
    };
    for (const Refusal& r : table) {
        SCOPED_TRACE(r.name);
        open();
        typeValidChallan();
        ASSERT_TRUE(w->strictFields());
        r.spoil(*w);
        // Saving from the grid would check the row the cursor is on first; save from the narration.
        focus(w->txtRmk);
        prompts.clear();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.shown().front().text, r.text);
        EXPECT_EQ(prompts.shown().front().title, r.title);
        EXPECT_EQ(prompts.shown().size(), 1u);
        if (r.focus) {
            EXPECT_EQ(focused() ? focused()->objectName() : QString(), QLatin1String(r.focus));
        }
        if (r.row) {
            EXPECT_EQ(w->Fg->row(), r.row);
        }
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
        EXPECT_EQ(saved(), 0);
    }
    // Unspoiled, it saves.
    open();
    typeValidChallan();
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(saved(), 1);
}

TEST_F(DC164ChecksTest, WithoutStrictFieldsOnlyPartiesNumberAndAmountsCount)
{
    open();
    startNew();
    pickParties();
    EXPECT_FALSE(w->strictFields());
    EXPECT_EQ(w->lblNote->text(), QStringLiteral("Enter the order number and the lorry receipt for every dispatch."));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Net Amount can not be zero."));
    typeCell(1, frmDC164::ColCode, QStringLiteral("SH-25"));
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(saved(), 1);
}

TEST_F(DC164ChecksTest, PartyAndCustomerCodesAndNames)
{
    gcnMaster->execute("UPDATE ActMst SET ActUsrCode1 = 'S01' WHERE ActId = 2");  // the sales account
    open();
    startNew();
    // An unknown code: refused, the focus stays.
    focus(w->TxtParty);
    typeEnter(QStringLiteral("P999"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no account with this code."));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::None);
    EXPECT_EQ(focused(), w->TxtParty);
    // A code of an account outside the party group types: refused like an unknown one, and emptied.
    w->TxtParty->setText(QStringLiteral("P001"));
    enter();
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    focus(w->TxtParty);
    w->TxtParty->setText(QStringLiteral("s01"));
    enter();
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no account with this code."));
    EXPECT_TRUE(w->CboParty->currentText().isEmpty());
    EXPECT_EQ(w->challan().partyId, 0);
    // The customer's message is its own.
    w->TxtParty->setText(QStringLiteral("P003"));
    enter();
    enter();
    typeEnter(QStringLiteral("P000"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no customer with this code."));
    w->TxtCustomer->setText(QStringLiteral("p004"));
    enter();
    EXPECT_EQ(w->challan().customerId, 34);

    // By name: another case and blanks find the account and fill the code.
    focus(w->CboParty);
    w->CboParty->setEditText(QStringLiteral("  deccan pumps pvt. ltd. "));
    enter();
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P005"));
    EXPECT_EQ(w->challan().partyId, 35);
    // The sales account is listed in neither list.
    EXPECT_LT(w->CboParty->findText(QStringLiteral("Sales")), 0);
    EXPECT_LT(w->CboCustomer->findText(QStringLiteral("Sales")), 0);
}

TEST_F(DC164ChecksTest, AMissingPartyIsAddedThroughTheAccountMaster)
{
    open();
    startNew();
    focus(w->CboParty);
    w->CboParty->setEditText(QStringLiteral("Nova Castings"));
    // No: the focus stays in the name list, nothing is added.
    prompts.answer(prompt::Answer::No);
    enter();
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no account with this name.\n Do you want to add new one?"));
    EXPECT_EQ(focused() ? focused()->objectName() : QString(), QStringLiteral("CboParty"));
    EXPECT_TRUE(addedName.isEmpty());

    // Yes: the account master comes up with the name in capitals and group 4; once it has saved the
    // account, the window takes it at once.
    addAccount = [](const QString& name) {
        gcnMaster->execute("INSERT INTO ActMst (ActId, ActName, NewId, ActGrpId, OldId, ActUsrCode1) "
                           "VALUES (40, ?, 1, 4, 1, 'P040')",
                           {name});
        return 40L;
    };
    prompts.answer(prompt::Answer::Yes);
    enter();
    EXPECT_EQ(addedName, QStringLiteral("NOVA CASTINGS"));
    EXPECT_EQ(addedGroup, QStringLiteral("Sundry Debtors"));
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P040"));
    EXPECT_EQ(w->challan().partyId, 40);
    EXPECT_GE(w->CboParty->findText(QStringLiteral("NOVA CASTINGS")), 0);
    EXPECT_EQ(focused(), w->TxtCustomer);

    // The customer asks its own question; the master closed without saving keeps the focus.
    addAccount = nullptr;
    focus(w->CboCustomer);
    w->CboCustomer->setEditText(QStringLiteral("Zeta Forge"));
    prompts.answer(prompt::Answer::Yes);
    enter();
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no party with this name.\n Do you want to add new one?"));
    EXPECT_EQ(focused() ? focused()->objectName() : QString(), QStringLiteral("CboCustomer"));
    EXPECT_EQ(w->challan().customerId, 0);
}

// A figure pasted into the quantity cell is taken only as it could be typed there, and then read
// as the same figure typed: a spreadsheet's grouping commas and line end are dropped; a sign, an
// exponent or a row of cells is refused whole, the cell keeping what it held.
TEST_F(DC164ChecksTest, AFigurePastedIntoTheQuantityCellIsTakenOnlyAsTyped)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    struct Case {
        const char* pasted;
        const char* stored;
    };
    const Case cases[] = {
        {"1,234", "1234"},
        {"1e5", "1234"},
        {"-5", "1234"},
        {"12\t3", "1234"},
        {" 12.5\r\n", "12.5"},
        {"7 days", "12.5"},
    };
    for (const bool byMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (byMenu ? " by the menu" : " by Ctrl+V"));
            focus(w->Fg);
            w->Fg->moveTo(1, frmDC164::ColQty);
            // Space opens the cell's editor with its text selected.
            QTest::keyClick(w->Fg, Qt::Key_Space);
            QLineEdit* editor = w->Fg->textEditor();
            ASSERT_TRUE(editor->hasFocus());
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            if (byMenu)
                editor->paste();
            else
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(w->Fg->text(1, frmDC164::ColQty), QString::fromLatin1(c.stored));
        }
        typeCell(1, frmDC164::ColQty, QStringLiteral("1234"));
    }
}

TEST_F(DC164ChecksTest, ApostrophesPasteLongTextAndLettersInTheNumber)
{
    open();
    startNew();
    // Typed apostrophes are dropped by the code and reference boxes; free text keeps them.
    focus(w->TxtJW);
    QTest::keyClicks(w->TxtJW, QStringLiteral("O'Brien's"));
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("OBriens"));
    focus(w->TxtTnpt);
    QTest::keyClicks(w->TxtTnpt, QStringLiteral("D'Souza"));
    EXPECT_EQ(w->TxtTnpt->text(), QStringLiteral("D'Souza"));

    // Pasted text goes through the same filters and limits.
    QGuiApplication::clipboard()->setText(QStringLiteral("LR'2024'0001-ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    focus(w->TxtLRNo);
    w->TxtLRNo->paste();
    // The box keeps its 20 characters; the apostrophes are then taken out of them.
    EXPECT_EQ(w->TxtLRNo->text(), QStringLiteral("LR20240001-ABCDEFG"));
    QGuiApplication::clipboard()->setText(QString(5000, QLatin1Char('x')));
    focus(w->TxtOrderNo);
    w->TxtOrderNo->paste();
    EXPECT_EQ(w->TxtOrderNo->text().size(), 20);
    focus(w->TxtColor);
    w->TxtColor->paste();
    EXPECT_EQ(w->TxtColor->text().size(), 5000);  // no limit of its own

    // The prefix and number boxes before a challan is started.
    w->CancelDocument();
    focus(w->TxtDocPrefix);
    w->TxtDocPrefix->clear();
    QTest::keyClicks(w->TxtDocPrefix, QStringLiteral("D'C-2024-LONG-PREFIX"));
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("DC-2024-LONG"));
    enter();
    focus(w->TxtDocNo);
    w->TxtDocNo->clear();
    QTest::keyClicks(w->TxtDocNo, QStringLiteral("1a2'b3 4567890"));
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("12345678"));
    // A paste into the number box is held to its digits: refused whole when it holds anything else.
    QGuiApplication::clipboard()->setText(QStringLiteral("x'9"));
    w->TxtDocNo->selectAll();
    w->TxtDocNo->paste();
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("12345678"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" 9\n"));
    w->TxtDocNo->selectAll();
    w->TxtDocNo->paste();
    QCoreApplication::processEvents();   // the menu's paste, cleaned, goes in as the event loop turns
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("9"));

    // The grid's text editor refuses the apostrophe too, and a pasted code with one finds nothing
    // and saves nothing.
    prompts.answer(prompt::Answer::Yes);
    enter();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-'6204"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("BR-6204"));
    typeCell(1, frmDC164::ColRemark, QStringLiteral("it's fine"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRemark), QStringLiteral("its fine"));
    EXPECT_EQ(w->challan().lines.size(), 1u);
}

class DC164YearOneTest : public DC164ChecksTest {
protected:
    int yearId() const override { return 1; }
};

TEST_F(DC164YearOneTest, ADateOutsideTheYearMovesToItsNearerEnd)
{
    open();
    startNew();
    // Today lies after the first year: leaving the date moves it to the year's last day.
    EXPECT_EQ(w->DTPDate->date(), QDate::currentDate());
    prompts.clear();
    enter();
    EXPECT_EQ(w->DTPDate->date(), gToDt);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_EQ(focused(), w->TxtParty);

    w->DTPDate->setDate(gFrDt.addDays(-40));
    focus(w->DTPDate);
    enter();
    EXPECT_EQ(w->DTPDate->date(), gFrDt);

    // The order, invoice and LR dates take any date.
    const QDate old = gFrDt.addYears(-3);
    w->DTPOrderDate->setDate(old);
    focus(w->DTPOrderDate);
    enter();
    EXPECT_EQ(w->DTPOrderDate->date(), old);
    EXPECT_EQ(w->challan().orderDate, old);
}

} // namespace

namespace {

TEST_F(DC164ChecksTest, SavingFromTheGridChecksTheRowTheCursorIsOnFirst)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    w->Fg->setText(1, frmDC164::ColAmount, QStringLiteral("0.00"));
    focus(w->Fg);
    w->Fg->moveTo(1, frmDC164::ColQty);
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Amount should not be zero."));
    EXPECT_EQ(focused(), w->Fg);
    EXPECT_EQ(saved(), 0);
}

} // namespace

// The bill-wise adjustment dialog driven through its controls: the grid's keys and its cell editor
// with their refusals, "&Auto Adjust", "Accept &Total Amount On Account", "&Save && Close"; its use
// by the merge without being shown, inside the merge's transaction; and the invoice's collection of
// the user's choice before its save begins.

#include "PostingsFixture.h"

#include "FollowedFields.h"
#include "FrmBilAdjDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

class BillAdjDialogTest : public PostingsTest {
protected:
    static QString cell(const FrmBilAdjDoc& d, int row, int col)
    {
        const auto* item = d.Fg->item(row, col);
        return item ? item->text() : QString();
    }
    static QStringList adjustedColumn(const FrmBilAdjDoc& d)
    {
        QStringList out;
        for (int r = 0; r < d.Fg->rowCount(); ++r)
            out << cell(d, r, 6);
        return out;
    }
    static void clickCell(FrmBilAdjDoc& d, int row, int col)
    {
        QTest::mouseClick(d.Fg->viewport(), Qt::LeftButton, {}, d.Fg->visualRect(d.Fg->model()->index(row, col)).center());
    }
    // Types into the open cell editor and presses Enter.
    static void typeAndEnter(FrmBilAdjDoc& d, const QString& text)
    {
        QTest::keyClicks(d.txtGrid, text);
        QTest::keyClick(d.txtGrid, Qt::Key_Return);
    }
};

TEST_F(BillAdjDialogTest, DrivenThroughItsControls)
{
    addReceipt(1, day(1), 100);
    addReceipt(2, day(2), 300);
    addReceipt(3, day(3), 500);
    const auto before = everyTableCount();

    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 600.0, QStringLiteral("1"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), "Bill Wise Adjustment");
    // A title bar to move it by, and no close box: only "&Save && Close" leaves it.
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    d.close();
    EXPECT_TRUE(d.isVisible()) << "closing it from outside is refused";
    EXPECT_EQ(d.lblAccount->text(), "Shree Ganesh Traders");
    ASSERT_EQ(d.Fg->rowCount(), 3);
    const QStringList first{cell(d, 0, 0), cell(d, 0, 1), cell(d, 0, 2), cell(d, 0, 3),
                            cell(d, 0, 4), cell(d, 0, 5), cell(d, 0, 6)};
    EXPECT_EQ(first, (QStringList{"1", day(1).toString("dd-MM-yyyy"), "RC1", "RCPT", "100.00", "Cr", "100.00"}));
    EXPECT_EQ(adjustedColumn(d), (QStringList{"100.00", "300.00", "200.00"}));
    EXPECT_EQ(d.lblTotal->text(), "600.00");
    EXPECT_EQ(d.lblAdjBy->text(), "");
    EXPECT_EQ(d.lblAdjust->text(), "600.00");
    EXPECT_EQ(d.lblUnAdjust->text(), "0.00");

    // A digit opens the editor with it; letters and apostrophes do not get in; Enter stores it.
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_5);
    ASSERT_TRUE(d.txtGrid->isVisible());
    typeAndEnter(d, QStringLiteral("0a'"));
    EXPECT_FALSE(d.txtGrid->isVisible());
    EXPECT_EQ(cell(d, 1, 6), "50.00");
    EXPECT_EQ(d.lblAdjust->text(), "350.00");
    EXPECT_EQ(d.lblUnAdjust->text(), "250.00");

    // More than the item has: refused, the editor stays open with what was typed.
    prompts.clear();
    clickCell(d, 0, 6);
    QTest::keyClick(d.Fg, Qt::Key_2);
    typeAndEnter(d, QStringLiteral("00"));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Adjusted amount can not be more than Doc Amount.");
    EXPECT_EQ(prompts.last().title, "Validation Message");
    EXPECT_TRUE(d.txtGrid->isVisible());
    EXPECT_EQ(d.txtGrid->text(), "200");
    EXPECT_EQ(cell(d, 0, 6), "100.00");
    d.txtGrid->clear();
    typeAndEnter(d, QStringLiteral("90"));
    EXPECT_EQ(cell(d, 0, 6), "90.00");
    // More than the bill less the rest: refused too.
    clickCell(d, 2, 6);
    QTest::keyClick(d.Fg, Qt::Key_5);
    typeAndEnter(d, QStringLiteral("00"));
    EXPECT_EQ(prompts.last().text, "Total Adjusted amount can not be more than Total Amount.");
    d.txtGrid->clear();
    typeAndEnter(d, QStringLiteral("460"));
    EXPECT_EQ(d.lblUnAdjust->text(), "0.00");

    // Backspace opens the cell's text less its last character; Space opens it whole, selected.
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_Backspace);
    EXPECT_EQ(d.txtGrid->text(), "50.0");
    QTest::keyClick(d.txtGrid, Qt::Key_Return);
    clickCell(d, 2, 6);
    QTest::keyClick(d.Fg, Qt::Key_Space);
    EXPECT_EQ(d.txtGrid->selectedText(), "460.00");
    typeAndEnter(d, QStringLiteral("7"));
    EXPECT_EQ(cell(d, 2, 6), "7.00");
    // The apostrophe opens nothing; Enter walks the row and from its last column back to its start.
    QTest::keyClick(d.Fg, '\'');
    EXPECT_FALSE(d.txtGrid->isVisible());
    QTest::keyClick(d.Fg, Qt::Key_Return);
    EXPECT_EQ(d.Fg->currentColumn(), 1);
    QTest::keyClick(d.Fg, Qt::Key_Return);
    EXPECT_EQ(d.Fg->currentColumn(), 2);

    // On account: nothing settled, nothing can be typed, no Auto Adjust; unticked, Auto Adjust
    // allocates the whole amount oldest first again.
    d.ChZero->click();
    EXPECT_EQ(adjustedColumn(d), (QStringList{"0.00", "0.00", "0.00"}));
    EXPECT_EQ(d.lblUnAdjust->text(), "600.00");
    EXPECT_FALSE(d.CmdAdjust->isEnabled());
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_5);
    EXPECT_FALSE(d.txtGrid->isVisible());
    d.ChZero->click();
    EXPECT_TRUE(d.CmdAdjust->isEnabled());
    EXPECT_EQ(d.lblUnAdjust->text(), "600.00");
    d.CmdAdjust->click();
    EXPECT_EQ(adjustedColumn(d), (QStringList{"100.00", "300.00", "200.00"}));

    // There is no way out but Save & Close, which here keeps the choice and writes nothing.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    clickCell(d, 2, 6);
    QTest::keyClick(d.Fg, Qt::Key_1);
    typeAndEnter(d, QStringLiteral("50"));
    d.CmdSaveClose->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_TRUE(d.choice().has_value());
    EXPECT_FALSE(d.choice()->onAccount);
    std::vector<double> amounts;
    for (const auto& [item, amount] : d.choice()->adjusted)
        amounts.push_back(amount);
    EXPECT_EQ(amounts, (std::vector<double>{100, 300, 150}));
    EXPECT_EQ(everyTableCount(), before);
}

// A paste into the amount editor is held to the keys it takes: refused whole when a character would
// not be typed there, else read as the same figure typed (a sheet's grouping and line end dropped).
TEST_F(BillAdjDialogTest, APasteIntoTheAmountIsTakenOnlyAsTyped)
{
    addReceipt(1, day(1), 100);
    addReceipt(2, day(2), 1500);
    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 1600.0, QStringLiteral("1"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_EQ(cell(d, 1, 6), "1500.00");
    struct Case {
        const char* pasted;
        const char* adjusted;
    };
    const Case cases[] = {
        {"-5", "1500.00"}, {"2e2", "1500.00"}, {"1,250.50", "1250.50"}, {" 1,200\r\n", "1200.00"}, {"12\t00", "1200.00"},
    };
    for (const bool byMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (byMenu ? " by the menu" : " by Ctrl+V"));
            clickCell(d, 1, 6);
            QTest::keyClick(d.Fg, Qt::Key_Space);
            ASSERT_TRUE(d.txtGrid->isVisible());
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            if (byMenu)
                d.txtGrid->paste();
            else
                QTest::keyClick(d.txtGrid, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(d.txtGrid, Qt::Key_Return);
            EXPECT_EQ(cell(d, 1, 6), QString::fromLatin1(c.adjusted));
        }
        clickCell(d, 1, 6);
        QTest::keyClick(d.Fg, Qt::Key_Space);
        typeAndEnter(d, QStringLiteral("1500"));
    }
    d.CmdSaveClose->click();
}

// The dialog among the windows whose fields a save checks: its amount editor is followed, so that
// Save & Close takes a figure however the focus left it.
TEST_F(BillAdjDialogTest, ItsAmountEditorIsAFollowedField)
{
    addReceipt(1, day(1), 100);
    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 300.0, QStringLiteral("1"));
    d.show();
    ExpectEveryFieldFollowed(&d, {});
    EXPECT_TRUE(ui::IsFollowedField(d.txtGrid));
}

TEST_F(BillAdjDialogTest, TheAmountTypedIsTakenHoweverTheCellEditorIsLeft)
{
    addReceipt(1, day(1), 100);
    addReceipt(2, day(2), 300);
    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 300.0, QStringLiteral("1"));
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QStringList expected = adjustedColumn(d);

    // Tab takes the amount as Enter does and leaves the focus in the grid, on the cell.
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_5);
    ASSERT_TRUE(d.txtGrid->isVisible());
    QTest::keyClick(d.txtGrid, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.txtGrid->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.Fg);
    EXPECT_EQ(d.Fg->currentRow(), 1);
    EXPECT_EQ(d.Fg->currentColumn(), 6);
    expected[1] = QStringLiteral("5.00");
    EXPECT_EQ(adjustedColumn(d), expected);

    // A click on another cell takes it too, and the cursor goes to the cell clicked.
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_7);
    clickCell(d, 0, 6);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.txtGrid->isVisible());
    EXPECT_EQ(d.Fg->currentRow(), 0);
    expected[1] = QStringLiteral("7.00");
    EXPECT_EQ(adjustedColumn(d), expected);

    // Save & Close takes the amount being typed, then closes at the first click.
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_4);
    ASSERT_TRUE(d.txtGrid->isVisible());
    QTest::mouseClick(d.CmdSaveClose, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(cell(d, 1, 6), QStringLiteral("4.00"));
}

// Escape in the amount editor drops what was typed there, as in every grid, a figure just refused
// included: the cell keeps its amount and the cursor, and the dialog, which has no cancel, stays.
TEST_F(BillAdjDialogTest, EscapeDropsTheAmountTypedAndTheDialogStays)
{
    addReceipt(1, day(1), 100);
    addReceipt(2, day(2), 300);
    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 300.0, QStringLiteral("1"));
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    const QStringList before = adjustedColumn(d);
    const QString available = d.lblUnAdjust->text();

    struct Case {
        const char* label;
        Qt::Key opening;   // the key on the cell that opens the editor
        const char* typed;
        bool refused;      // Enter pressed first, and the figure refused
    };
    const Case cases[] = {
        {"a figure typed", Qt::Key_5, "0", false},
        {"the cell opened whole and typed over", Qt::Key_Space, "7", false},
        {"a figure refused", Qt::Key_9, "99", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.clear();
        clickCell(d, 1, 6);
        QTest::keyClick(d.Fg, c.opening);
        ASSERT_TRUE(d.txtGrid->isVisible());
        QTest::keyClicks(d.txtGrid, QString::fromLatin1(c.typed));
        if (c.refused) {
            QTest::keyClick(d.txtGrid, Qt::Key_Return);
            ASSERT_EQ(prompts.shown().size(), 1u);
            ASSERT_TRUE(d.txtGrid->isVisible());
        }
        QTest::keyClick(d.txtGrid, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.txtGrid->isVisible());
        EXPECT_TRUE(d.isVisible()) << "only the editor goes";
        EXPECT_EQ(QApplication::focusWidget(), d.Fg);
        EXPECT_EQ(d.Fg->currentRow(), 1);
        EXPECT_EQ(d.Fg->currentColumn(), 6);
        EXPECT_EQ(adjustedColumn(d), before);
        EXPECT_EQ(d.lblUnAdjust->text(), available);
        EXPECT_EQ(prompts.shown().size(), c.refused ? 1u : 0u);
    }

    // Save & Close takes the amounts as shown, nothing of what was dropped.
    QTest::mouseClick(d.CmdSaveClose, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    ASSERT_TRUE(d.choice().has_value());
    std::vector<double> amounts;
    for (const auto& [item, amount] : d.choice()->adjusted)
        amounts.push_back(amount);
    EXPECT_EQ(amounts, (std::vector<double>{100, 200}));
}

TEST_F(BillAdjDialogTest, SaveAndCloseTakesTheAmountTypedWhenTheFocusLeftItWithoutACheck)
{
    addReceipt(1, day(1), 100);
    addReceipt(2, day(2), 300);
    FrmBilAdjDoc d;
    d.setCollectOnly(true);
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, 165, QStringLiteral("SI"), 7, day(20), day(50),
              QStringLiteral("2"), 0, 300.0, QStringLiteral("1"));
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    clickCell(d, 1, 6);
    QTest::keyClick(d.Fg, Qt::Key_4);
    ASSERT_TRUE(d.txtGrid->isVisible());

    // Another window takes the keys: the amount stays as typed, unchecked.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_TRUE(d.txtGrid->isVisible());
    ASSERT_EQ(d.txtGrid->text(), QStringLiteral("4"));

    // A click on Save & Close of the inactive dialog: no focus change of the dialog runs the
    // editor's check; the save itself takes the amount, as Enter would.
    QTest::mouseClick(d.CmdSaveClose, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(cell(d, 1, 6), QStringLiteral("4.00"));
    ASSERT_TRUE(d.choice().has_value());
    const auto& adjusted = d.choice()->adjusted;
    EXPECT_TRUE(std::any_of(adjusted.begin(), adjusted.end(), [](const auto& a) { return a.second == 4.0; }))
        << "the choice kept is the one shown";
}

TEST_F(BillAdjDialogTest, TheMergeBooksOnAccountWithoutShowingItInsideItsTransaction)
{
    addReceipt(1, day(1), 100);
    auto book = [&](bool commit) {
        db::Transaction t(*gcnYear);
        FrmBilAdjDoc d;
        // An opening balance of the party, as the merge books it.
        d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, -1, QString(), 0, gFrDt, QDate::currentDate(),
                  QStringLiteral("2"), 0, 2500.0, QStringLiteral("1"));
        d.ChZero->setChecked(true);
        EXPECT_TRUE(d.CmdSaveClose_Click());
        EXPECT_FALSE(d.isVisible());
        // Nothing may wait for the user while the transaction is open.
        EXPECT_THROW(d.exec(), std::logic_error);
        if (commit)
            t.commit();
    };
    book(false);
    EXPECT_EQ(itemOf(-1, 0), 0);
    book(true);
    const long item = itemOf(-1, 0);
    ASSERT_GT(item, 0);
    EXPECT_DOUBLE_EQ(pending(item), 2500);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2"), 0);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 100);

    // The remove mode writes at once, shows nothing.
    FrmBilAdjDoc d;
    d.PopGrid(gcnMaster, gcnYear, 1, 1, 31, QStringLiteral("1"), 0, -1, QString(), 0, gFrDt, QDate::currentDate(),
              QStringLiteral("2"), 0, 2500.0, QStringLiteral("3"));
    EXPECT_EQ(itemOf(-1, 0), 0);
    EXPECT_EQ(d.Fg->rowCount(), 1);
}

TEST_F(BillAdjDialogTest, TheInvoiceCollectsTheChoiceBeforeItsSaveBegins)
{
    addReceipt(1, day(1), 400);
    addReceipt(2, day(2), 300);
    const Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 10, 95}}, QStringLiteral("4"));

    // The user takes only the second receipt.
    int dialogs = 0;
    bool noTransaction = false;
    auto answer = [&](std::function<void(FrmBilAdjDoc&)> act) {
        QTimer::singleShot(0, [&dialogs, &noTransaction, act] {
            auto* d = qobject_cast<FrmBilAdjDoc*>(QApplication::activeModalWidget());
            if (!d)
                return;
            ++dialogs;
            noTransaction = !db::AnyTransactionOpen();
            act(*d);
            d->CmdSaveClose->click();
        });
    };
    answer([](FrmBilAdjDoc& d) {
        d.Fg->setCurrentCell(0, 6);
        d.Fg->setFocus();
        QTest::keyClick(d.Fg, Qt::Key_0);
        QTest::keyClick(d.txtGrid, Qt::Key_Return);
    });
    addBom(1, 1, gFrDt, 1, {{5, 1, 2, 58.5}});
    InvoiceStore store;
    const auto saved = SaveInvoiceWithPostings(nullptr, store, inv, QStringLiteral("3"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(noTransaction);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->ok());
    const auto& r = *saved;
    EXPECT_GT(r.saved.issueDoc.spId, 0);
    EXPECT_GT(r.saved.receiptDoc.spId, 0);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 1)), 400);
    EXPECT_DOUBLE_EQ(pending(itemOf(67, 2)), 0);
    EXPECT_DOUBLE_EQ(pending(itemOf(165, 4)), inv.footer.net - 300);
    expectPartyBalanced(31);

    // An edited invoice whose net falls below what a receipt settled against it is cut back by
    // the save: the dialog is not shown.
    addReceipt(3, day(30), 800, 31, false);
    Invoice edit = shown(r.saved.spId);
    ASSERT_TRUE(SetLineQty(edit.lines[0], 2, LineRules::of(edit, {})));
    ComputeTotals(edit, {});
    answer([](FrmBilAdjDoc&) {});
    const auto cut = CollectBillWise(nullptr, edit);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(cut.ok);
    EXPECT_FALSE(cut.choice.has_value());

    // Nor for a party that keeps no bill-wise items.
    Invoice cash = inv;
    cash.partyId = 1;
    const auto none = CollectBillWise(nullptr, cash);
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(none.choice.has_value());
}

} // namespace

/*
 * Tests ui::LineGrid by driving a real window with QTest keys and mouse clicks, then checking
 * stored cell text, editor visibility, cursor row and column, focus, and the messages the
 * ScriptedPrompt held by LineGridTest records. GridWindow builds a document's line grid: typed
 * columns, hidden id columns, product and unit lists as list editors, and the gate, cell check,
 * row check and list commit callbacks, which also count their calls. GridAmongBoxes adds controls
 * before and after the grid, so the suites can leave an open editor by Tab, Shift+Tab, clicks or
 * accelerators. The last tests cover real message boxes with their own event loops, window
 * activation, locking and wheel turns.
 */
#include "Format.h"
#include "OpenLists.h"
#include "Prompt.h"
#include "RealMessageBoxes.h"
#include "WheelTurn.h"
#include "WindowStealingPrompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Kind = ui::LineGrid::EditKind;

// Column indexes in the order setColumns names them; Cols is their count, ten. The grid's rows
// start at 1 and sit on model row minus one, as CellPoint and the editor geometry checks show, and
// rows() is one more than the last numbered row.
enum Col { Sr, Code, Name, Qty, Unit, Rate, Amount, Remark, PrdId, UnitId, Cols };

// A document window's line grid with product and unit lists and the usual checks: a product is
// known by code "P1" or "P2"; a row with a product needs an amount above 0.
struct GridWindow {
    // The form parents the grid and the box after it. The two lists are made without a parent here
    // and are handed to the grid by setListEditor.
    QWidget form;
    ui::LineGrid* grid = new ui::LineGrid(&form);
    QLineEdit* after = new QLineEdit(&form);
    QComboBox* CboPrd = new QComboBox;
    QComboBox* CboUnit = new QComboBox;
    bool shown = false;  // a saved document on screen: keys are ignored
    // Counted by the callbacks, so tests can prove a check ran, or never ran, for a given key or
    // click.
    int cellChecks = 0;
    int rowChecks = 0;

    GridWindow()
    {
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        layout->addWidget(after);
        // Ten headers matching Col. The hidden PrdId and UnitId columns hold the ids that the list
        // commits and setProduct write.
        grid->setColumns({"Sr", "Code", "Name", "Qty", "Unit", "Rate", "Amount", "Remark", "PrdId", "UnitId"});
        grid->setColumnHidden(PrdId, true);
        grid->setColumnHidden(UnitId, true);
        grid->setColumnKind(Code, Kind::Text);
        // Qty is a number column without decimals, so "12.50" is stored as "12.5", while Rate and
        // Amount keep two, so "7" is stored as "7.00".
        grid->setColumnKind(Qty, Kind::Number);
        grid->setColumnKind(Rate, Kind::Number);
        grid->setColumnDecimals(Rate, 2);
        grid->setColumnKind(Amount, Kind::Number);
        grid->setColumnDecimals(Amount, 2);
        grid->setColumnKind(Remark, Kind::Text);
        grid->setColumnKind(PrdId, Kind::ReadOnly);
        grid->setColumnKind(UnitId, Kind::ReadOnly);
        grid->setKeyColumn(PrdId);
        // Only Code and Name ask before the Delete key removes a line; the GridDelete cases show
        // Delete on Qty asks nothing and removes nothing.
        grid->setDeleteColumns({Code, Name});

        CboPrd->setObjectName("CboPrd");
        CboPrd->setEditable(true);
        // Ids 1 and 2 match the products setProduct knows (1 is P1/Bolt, any other id is P2/Nut);
        // the units carry ids 4 and 5.
        ui::AddItem(CboPrd, "Bolt", 1);
        ui::AddItem(CboPrd, "Nut", 2);
        CboUnit->setObjectName("CboUnit");
        CboUnit->setEditable(true);
        ui::AddItem(CboUnit, "KG", 4);
        ui::AddItem(CboUnit, "NOS", 5);
        grid->setListEditor(Name, CboPrd, PrdId);
        grid->setListEditor(Unit, CboUnit, UnitId);

        // Keys that edit are refused while a saved document is shown; ShownDocumentIgnoresKeys
        // shows the cursor keys still move.
        grid->setKeysAllowed([this] { return !shown; });
        // Runs before an editor opens. Every column from Qty rightwards needs a product id above 0
        // on the row, so on a blank row 1 a digit typed into Qty opens nothing and shows this
        // message.
        grid->setEditorGate([this](int row, int col) {
            if (col >= Qty && grid->number(row, PrdId) <= 0) {
                prompt::message("Please select the product first.", prompt::Icon::Information, "Validation message");
                return false;
            }
            return true;
        });
        grid->setCellCheck([this](int col) { ++cellChecks; return checkCell(col); });
        // A row with a line whose Amount is 0 or less is refused when the cursor or focus leaves
        // the row; a line made with amount "0.00" keeps the cursor on it.
        grid->setRowCheck([this](int row) {
            ++rowChecks;
            if (grid->rowHasLine(row) && grid->number(row, Amount) <= 0) {
                prompt::message("Amount should not be zero.", prompt::Icon::Information, "Validation message");
                return false;
            }
            return true;
        });
        // moveOn is true when the list is committed by Enter, which moves the cursor to the next
        // column, and false when it is left another way, so the cursor stays on the cell.
        // Returning false keeps the list open over its cell.
        grid->setListCommit([this](int row, int col, QComboBox* list, bool moveOn) {
            if (col == Unit) {
                const long id = ui::CurrentId(list);
                // The unit must match an entry exactly, case included (findText's default flags).
                // "BOX" therefore shows the message and the cell keeps "NOS".
                if (list->currentText().isEmpty() || list->findText(list->currentText()) < 0) {
                    prompt::message("The following Unit not found in master.\r\n" + list->currentText(),
                                    prompt::Icon::Information, "Informative message");
                    return false;
                }
                grid->setText(row, Unit, list->currentText());
                grid->setText(row, UnitId, QString::number(id));
                if (moveOn)
                    grid->moveRight();
                return true;
            }
            // MatchFixedString matches without regard to case, so "bolt" typed into the product
            // list finds "Bolt" with id 1.
            const int i = list->findText(list->currentText(), Qt::MatchFixedString);
            if (i < 0) {
                prompt::message("There is no product with this name.", prompt::Icon::Information, "Validation message");
                return false;
            }
            setProduct(row, ui::ItemId(list, i));
            if (moveOn)
                grid->moveRight();
            return true;
        });

        // The form keys go in before the window is shown; waiting for activation lets the focus
        // and the simulated keys reach the grid.
        ui::InstallFormKeys(&form);
        form.resize(800, 400);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        grid->setFocus();
        // Each test starts on row 1's Code cell, the first column that takes the cursor, since the
        // serial column never holds it.
        grid->moveTo(1, Code);
    }

    // Prices a product onto a row the way the window does: id, code, name and a quantity of 1.
    // ensureBlankRow then keeps a blank entry row last, so one product on row 1 makes rows() 3.
    void setProduct(int row, long id)
    {
        grid->setText(row, PrdId, QString::number(id));
        grid->setText(row, Code, id == 1 ? "P1" : "P2");
        grid->setText(row, Name, id == 1 ? "Bolt" : "Nut");
        grid->setText(row, Qty, "1");
        grid->ensureBlankRow();
    }

    // Reads the open editor, not the cell, trimmed and upper-cased. The grid stores the editor's
    // text itself once this returns true.
    bool checkCell(int col)
    {
        const int row = grid->row();
        const QString t = grid->textEditor()->text().trimmed().toUpper();
        if (col == Code) {
            if (t.isEmpty()) {
                grid->setText(row, Code, {});
                grid->setText(row, Name, {});
                // The blank entry row is only cleared. Any other row is removed and the rows below
                // move up, so emptying row 2 of three lines leaves rows() 4 with row 3's amount on
                // row 2.
                if (row != grid->rows() - 1)
                    grid->removeLine(row);
                return true;
            }
            if (t != "P1" && t != "P2") {
                prompt::message("There is no product with this code!", prompt::Icon::Information, "Validation message");
                return false;
            }
            // setProduct writes "P1" into Code, but the grid then stores the text as typed, so
            // "p1" stays "p1" in the cell.
            setProduct(row, t == "P1" ? 1 : 2);
            return true;
        }
        if (col == Qty || col == Rate || col == Amount)
            return !t.isEmpty() && ui::LineGrid::LeadingNumber(t) > 0;
        return true;
    }

    // A line typed with its product and amount.
    void line(int row, long product, const char* amount)
    {
        setProduct(row, product);
        grid->setText(row, Amount, amount);
    }

    void type(int row, int col, const QString& keys)
    {
        // The first key goes to the grid, which opens the cell's editor seeded with it. The rest
        // go to whatever then has the focus, which is that editor unless the gate or the key
        // refused to open it.
        grid->moveTo(row, col);
        grid->setFocus();
        QTest::keyClicks(grid, keys.left(1));
        if (keys.size() > 1)
            QTest::keyClicks(QApplication::focusWidget(), keys.mid(1));
    }

    void enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
};

// Lists are kept from dropping down on focus during each test and are set back after it. prompts
// records each message and answer the grid asks for, for the test to read.
class LineGridTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDropListsOnFocus(false); }
    void TearDown() override { ui::SetDropListsOnFocus(true); }
    prompt::ScriptedPrompt prompts;
};

struct OpenCase {
    const char* name;
    int col;
    const char* cell;
    Qt::Key key;
    // Tells which of key and ch is sent. seed is the editor's expected text, selected whether all
    // of it is selected, and rightAligned whether number alignment is expected.
    char ch;  // typed character, 0 for the key alone
    bool opens;
    const char* seed;
    bool selected;
    bool rightAligned;
};

class GridEditorOpens : public LineGridTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(GridEditorOpens, SeededWithTheKey)
{
    const OpenCase& c = GetParam();
    GridWindow w;
    // Row 1 gets product 1, so the gate lets the number columns open.
    w.line(1, 1, "10.00");
    w.grid->setText(1, c.col, QString::fromUtf8(c.cell));
    w.grid->moveTo(1, c.col);
    if (c.ch)
        QTest::keyClick(w.grid, c.ch);
    else
        QTest::keyClick(w.grid, c.key);

    QLineEdit* ed = w.grid->textEditor();
    ASSERT_EQ(ed->isVisible(), c.opens);
    if (!c.opens)
        return;
    EXPECT_EQ(ed->text(), QString::fromUtf8(c.seed));
    EXPECT_EQ(ed->hasSelectedText(), c.selected);
    if (!c.selected) {
        // When nothing is selected, the caret must stand after the seeded text, so the next key
        // appends.
        EXPECT_EQ(ed->cursorPosition(), ed->text().size());
    }
    EXPECT_EQ(bool(ed->alignment() & Qt::AlignRight), c.rightAligned);
    EXPECT_TRUE(ed->hasFocus());
    // The editor covers exactly the cell; row 1 of the grid is model row 0.
    EXPECT_EQ(ed->geometry(), w.grid->visualItemRect(w.grid->item(0, c.col)));
}

// Backspace on "12.50" seeds "12.5". An apostrophe opens an empty editor on a text cell but opens
// nothing on a number cell. A read-only column opens nothing for any key.
INSTANTIATE_TEST_SUITE_P(Cases, GridEditorOpens, ::testing::Values(
    OpenCase{"LetterOnText", Remark, "old", Qt::Key_unknown, 'x', true, "x", false, false},
    OpenCase{"SpaceGivesWholeTextSelected", Remark, "fragile", Qt::Key_Space, 0, true, "fragile", true, false},
    OpenCase{"BackspaceDropsLastCharacter", Rate, "12.50", Qt::Key_Backspace, 0, true, "12.5", false, true},
    OpenCase{"BackspaceOnEmptyOpensNothing", Remark, "", Qt::Key_Backspace, 0, false, "", false, false},
    OpenCase{"DigitOnNumber", Qty, "3", Qt::Key_unknown, '7', true, "7", false, true},
    OpenCase{"PointOnNumber", Rate, "", Qt::Key_unknown, '.', true, ".", false, true},
    OpenCase{"SpaceOnNumberGivesWholeTextSelected", Rate, "12.50", Qt::Key_Space, 0, true, "12.50", true, true},
    // A key the number cell refuses typed opens nothing.
    OpenCase{"LetterOnNumberOpensNothing", Qty, "3", Qt::Key_unknown, 'a', false, "", false, true},
    OpenCase{"MinusOnNumberOpensNothing", Rate, "", Qt::Key_unknown, '-', false, "", false, true},
    OpenCase{"PlusOnNumberOpensNothing", Amount, "", Qt::Key_unknown, '+', false, "", false, true},
    OpenCase{"CommaOnNumberOpensNothing", Qty, "", Qt::Key_unknown, ',', false, "", false, true},
    OpenCase{"ApostropheOnNumberOpensNothing", Qty, "3", Qt::Key_unknown, '\'', false, "", false, true},
    OpenCase{"ApostropheOpensEmpty", Remark, "x", Qt::Key_unknown, '\'', true, "", false, false},
    OpenCase{"ReadOnlyColumnOpensNothing", PrdId, "1", Qt::Key_unknown, '7', false, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineGridTest, NumberEditorTakesOnlyPointSlashDigitsAndBackspace)
{
    GridWindow w;
    w.line(1, 1, "10.00");
    // Letters, minus, apostrophe and plus are dropped from a number editor; digits, the point and
    // the slash go in, leaving "12.5/", and Backspace then works as usual.
    w.type(1, Rate, "1a2.5x/-'+");
    EXPECT_EQ(w.grid->textEditor()->text(), "12.5/");
    QTest::keyClick(w.grid->textEditor(), Qt::Key_Backspace);
    EXPECT_EQ(w.grid->textEditor()->text(), "12.5");

    // Text columns take everything but the apostrophe.
    w.type(1, Remark, "O'K + 1");
    EXPECT_EQ(w.grid->textEditor()->text(), "OK + 1");
}

// A grid given its rows before its columns (as the schedule window sets its grids up) numbers them
// once the columns come, and leaves behind no serial cell it had nowhere to put.
TEST_F(LineGridTest, RowsGivenBeforeTheColumnsLeaveNoCellBehind)
{
    // Counts live CountedItem objects, copies made through clone included. Zero once the grid is
    // gone means each item it made from the prototype was deleted with it.
    static int live = 0;
    struct CountedItem : QTableWidgetItem {
        CountedItem() { ++live; }
        CountedItem(const CountedItem& other) : QTableWidgetItem(other) { ++live; }
        ~CountedItem() override { --live; }
        QTableWidgetItem* clone() const override { return new CountedItem(*this); }
    };
    {
        ui::LineGrid grid;
        // QTableWidget takes ownership of the prototype, so the test does not delete it.
        grid.setItemPrototype(new CountedItem);
        grid.setRows(6);
        grid.setColumns({"Sr", "Code", "Qty"});
        // The second setRows comes after the columns exist, so rows 1 to 8 must show their numbers
        // in the Sr column.
        grid.setRows(9);
        for (int row = 1; row < grid.rows(); ++row)
            EXPECT_EQ(grid.text(row, 0), QString::number(row));
    }
    EXPECT_EQ(live, 0) << "cells the grid never held";
}

// A sign typed into a closed number cell, whose check refuses a figure not above 0 without a word
// (as a challan's quantity): the sign opens nothing, so Enter takes the figure typed after it.
TEST_F(LineGridTest, ASignTypedIntoAClosedNumberCellOpensNothing)
{
    GridWindow w;
    w.line(1, 1, "10.00");
    w.grid->setText(1, Qty, "3");
    w.grid->moveTo(1, Qty);
    // The number cell refuses '-', so no editor opens and the grid keeps the focus; the next digit
    // then opens an editor seeded with "5" alone.
    QTest::keyClick(w.grid, '-');
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_TRUE(w.grid->hasFocus());
    QTest::keyClick(w.grid, '5');
    ASSERT_TRUE(w.grid->textEditor()->isVisible());
    EXPECT_EQ(w.grid->textEditor()->text(), "5");
    w.enter();
    EXPECT_EQ(w.grid->openEditor(), nullptr) << "Enter took the figure";
    EXPECT_EQ(w.grid->text(1, Qty), "5");
    // Qty is followed by Unit, so Enter on an accepted figure moves one column right.
    EXPECT_EQ(w.grid->col(), Unit);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LineGridTest, EnterCommitsThroughTheColumnCheckAndMovesRight)
{
    GridWindow w;
    w.type(1, Code, "p1");
    w.enter();
    EXPECT_FALSE(w.grid->textEditor()->isVisible());
    EXPECT_EQ(w.grid->text(1, Code), "p1") << "the code is stored as typed";
    EXPECT_EQ(w.grid->text(1, Name), "Bolt");
    EXPECT_EQ(w.grid->col(), Name);
    // Sr of the new blank row 2 is numbered 2.
    EXPECT_EQ(w.grid->rows(), 3) << "a product on the last row adds the blank entry row";
    EXPECT_EQ(w.grid->text(2, Sr), "2");
    EXPECT_TRUE(w.grid->hasFocus());

    struct Step { int col; const char* typed; const char* stored; int next; };
    // Each step pairs the text typed with the text stored after the column's decimals are applied,
    // and the column Enter moves to. Remark is the last visible column because PrdId and UnitId
    // are hidden.
    const Step steps[] = {
        {Qty, "12.50", "12.5", Unit},
        {Rate, "7", "7.00", Amount},
        {Amount, "87.5", "87.50", Remark},
        {Remark, "urgent", "urgent", Code},  // the last visible column goes back to column 1
    };
    for (const Step& s : steps) {
        w.type(1, s.col, s.typed);
        w.enter();
        EXPECT_EQ(w.grid->text(1, s.col), s.stored) << s.col;
        EXPECT_EQ(w.grid->row(), 1);
        EXPECT_EQ(w.grid->col(), s.next) << s.col;
    }
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LineGridTest, RefusedCellKeepsTheEditorOpenWithTheTextTyped)
{
    GridWindow w;
    // "zz9" is upper-cased to "ZZ9" by checkCell, which is neither P1 nor P2, so the check refuses
    // it with its message.
    w.type(1, Code, "zz9");
    w.enter();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "There is no product with this code!");
    EXPECT_TRUE(w.grid->textEditor()->isVisible());
    EXPECT_TRUE(w.grid->textEditor()->hasFocus());
    EXPECT_EQ(w.grid->textEditor()->text(), "zz9");
    // A refused editor writes nothing into the cell.
    EXPECT_EQ(w.grid->text(1, Code), "");
    EXPECT_EQ(w.grid->col(), Code);

    // Put right, it goes in.
    QTest::keyClick(w.grid->textEditor(), Qt::Key_Backspace);
    QTest::keyClick(w.grid->textEditor(), Qt::Key_Backspace);
    QTest::keyClick(w.grid->textEditor(), Qt::Key_Backspace);
    QTest::keyClicks(w.grid->textEditor(), "P2");
    w.enter();
    EXPECT_EQ(w.grid->text(1, Name), "Nut");
}

// Every window's number cells: a figure at or beyond 1e12 is refused before the window's own check,
// with the editor left open on what was typed; just below it goes in.
TEST_F(LineGridTest, NumberCellsRefuseAFigureBeyondTheBound)
{
    struct Case { int col; const char* typed; bool refused; const char* stored; };
    // Qty keeps the "1" setProduct gave it and Rate stays empty when refused. "999999999999.994"
    // is rounded to two decimals and so stays under the bound.
    const Case cases[] = {
        {Qty, "1000000000000", true, "1"},
        {Qty, "99999999999999999999", true, "1"},
        {Rate, "1000000000000.5", true, ""},
        {Amount, "999999999999.99", false, "999999999999.99"},
        {Rate, "999999999999.994", false, "999999999999.99"},
        {Remark, "1000000000000", false, "1000000000000"},   // a text column holds any text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GridWindow w;
        // Amount is left empty; every case stays on row 1, so the row check never runs.
        w.line(1, 1, "");
        // prompts belongs to the fixture and keeps the messages of earlier cases, so it is emptied
        // before each one.
        prompts.clear();
        w.type(1, c.col, c.typed);
        w.enter();
        if (c.refused) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, "The value is too large.");
            EXPECT_EQ(prompts.last().title, "Validation Message");
            // The bound is checked by the grid before the window's cell check is called.
            EXPECT_EQ(w.cellChecks, 0) << "the window's check never sees it";
            EXPECT_TRUE(w.grid->textEditor()->isVisible());
            EXPECT_TRUE(w.grid->textEditor()->hasFocus());
            EXPECT_EQ(w.grid->textEditor()->text(), c.typed);
        } else {
            EXPECT_TRUE(prompts.empty());
            EXPECT_FALSE(w.grid->textEditor()->isVisible());
        }
        EXPECT_EQ(w.grid->text(1, c.col), c.stored);
    }
}

TEST_F(LineGridTest, EmptiedEditorRunsTheCheckAndLeavesTheCell)
{
    GridWindow w;
    w.line(1, 1, "5.00");
    w.grid->setText(1, Qty, "3");
    // Space opens the editor on "3" with all its text selected; clear then empties it before
    // Enter.
    w.type(1, Qty, " ");
    w.grid->textEditor()->clear();
    w.enter();
    // The check ran once, yet the cell keeps "3" and the editor closes without moving on.
    EXPECT_EQ(w.cellChecks, 1);
    EXPECT_EQ(w.grid->text(1, Qty), "3");
    EXPECT_FALSE(w.grid->textEditor()->isVisible());
    EXPECT_EQ(w.grid->col(), Qty) << "an emptied editor does not move on";
}

TEST_F(LineGridTest, EmptiedCodeOfAMiddleRowRemovesTheLine)
{
    GridWindow w;
    w.line(1, 1, "5.00");
    w.line(2, 2, "6.00");
    w.line(3, 1, "7.00");
    // Three lines plus the blank entry row: rows 1 to 4, so rows() is 5.
    ASSERT_EQ(w.grid->rows(), 5);
    w.type(2, Code, " ");
    w.grid->textEditor()->clear();
    w.enter();
    EXPECT_EQ(w.grid->rows(), 4);
    EXPECT_EQ(w.grid->text(2, Amount), "7.00");
    EXPECT_EQ(w.grid->text(3, Code), "");
    EXPECT_EQ(w.grid->text(3, Sr), "3");
}

TEST_F(LineGridTest, GateRefusesWithItsMessage)
{
    GridWindow w;
    // Row 1 has no product, so the gate refuses the first digit and the editor never opens.
    w.type(1, Qty, "5");
    EXPECT_FALSE(w.grid->textEditor()->isVisible());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Please select the product first.");
    EXPECT_TRUE(w.grid->hasFocus());
}

TEST_F(LineGridTest, ShownDocumentIgnoresKeys)
{
    GridWindow w;
    w.line(1, 1, "5.00");
    w.shown = true;
    w.grid->moveTo(1, Remark);
    // 'a', Return on Remark and Delete on Code are all ignored, so no editor opens, the cursor
    // stays and no line is removed.
    QTest::keyClick(w.grid, 'a');
    QTest::keyClick(w.grid, Qt::Key_Return);
    w.grid->moveTo(1, Code);
    QTest::keyClick(w.grid, Qt::Key_Delete);
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.grid->col(), Code);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w.grid->rows(), 3);
    // The cursor keys still move.
    QTest::keyClick(w.grid, Qt::Key_Right);
    EXPECT_EQ(w.grid->col(), Name);
}

TEST_F(LineGridTest, EnterInTheGridMovesRightAndWrapsOnTheLastColumn)
{
    GridWindow w;
    w.grid->moveTo(1, Amount);
    // With no editor open, Enter only moves the cursor, from Amount to Remark and then around to
    // Code.
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->col(), Remark);
    QTest::keyClick(w.grid, Qt::Key_Return);
    EXPECT_EQ(w.grid->col(), Code);
    EXPECT_EQ(w.grid->row(), 1);
    EXPECT_EQ(w.grid->openEditor(), nullptr);
}

TEST_F(LineGridTest, LeavingARowRunsTheRowCheck)
{
    GridWindow w;
    // Row 1 has amount "0.00", which the row check refuses; row 2 is a valid line.
    w.line(1, 1, "0.00");
    w.line(2, 2, "9.00");
    w.grid->moveTo(1, Qty);
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.grid->row(), 1) << "refused: back on the row";
    EXPECT_EQ(w.grid->col(), Qty);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Amount should not be zero.");

    // Moving along the same row checks nothing.
    QTest::keyClick(w.grid, Qt::Key_Right);
    EXPECT_EQ(prompts.shown().size(), 1u);

    // Leaving the grid for another control is refused the same way.
    QTest::keyClick(w.grid, Qt::Key_Tab);
    EXPECT_TRUE(w.grid->hasFocus());
    EXPECT_EQ(prompts.shown().size(), 2u);

    w.grid->setText(1, Amount, "4.00");
    // With a valid amount, Down leaves the row, and prevRow reports the row left.
    QTest::keyClick(w.grid, Qt::Key_Down);
    EXPECT_EQ(w.grid->row(), 2);
    EXPECT_EQ(w.grid->prevRow(), 1);
    // Row 2 has amount 9.00, so Tab passes its row check and the box after the grid takes the
    // focus.
    QTest::keyClick(w.grid, Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_EQ(prompts.shown().size(), 2u);
}

TEST_F(LineGridTest, RowCheckOnAClickIntoAnotherRow)
{
    GridWindow w;
    w.line(1, 1, "0.00");
    w.grid->moveTo(1, Code);
    // Model row 1 is grid row 2, so this click tries to leave row 1 and is refused by its row
    // check.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualRect(w.grid->model()->index(1, Remark)).center());
    EXPECT_EQ(w.grid->row(), 1);
    EXPECT_EQ(prompts.shown().size(), 1u);

    // A click on the serial column of another row is the same move.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualRect(w.grid->model()->index(1, Sr)).center());
    EXPECT_EQ(w.grid->row(), 1);
    EXPECT_EQ(prompts.shown().size(), 2u);

    w.grid->setText(1, Amount, "2.00");
    // Once row 1 passes, the click on row 2's serial cell moves there and puts the cursor on Code.
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualRect(w.grid->model()->index(1, Sr)).center());
    EXPECT_EQ(w.grid->row(), 2);
    EXPECT_EQ(w.grid->col(), Code) << "the serial column never holds the cursor";
}

struct DeleteCase {
    const char* name;
    int row;
    int col;
    // Without an answer the scripted prompt takes Enter, which picks the default button.
    std::optional<prompt::Answer> answer;   // nothing: the user presses Enter
    bool asked;
    int rowsAfter;
};

class GridDelete : public LineGridTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(GridDelete, DeleteKeyRemovesALine)
{
    const DeleteCase& c = GetParam();
    GridWindow w;
    w.line(1, 1, "1.00");
    w.line(2, 2, "2.00");
    w.line(3, 1, "3.00");
    // Marks row 3, so the case can see it move up to row 2 after a removal.
    w.grid->setText(3, Remark, "third");
    int removed = 0;
    int deleting = 0;
    // rowRemoved and deletingLine are counted, so a kept line can be told from a removed one.
    QObject::connect(w.grid, &ui::LineGrid::rowRemoved, [&](int) { ++removed; });
    QObject::connect(w.grid, &ui::LineGrid::deletingLine, [&](int r) { deleting = r; });
    if (c.answer)
        prompts.answer(*c.answer);
    else
        prompts.pressEnter();
    w.grid->moveTo(c.row, c.col);
    QTest::keyClick(w.grid, Qt::Key_Delete);

    EXPECT_EQ(!prompts.empty(), c.asked);
    if (c.asked) {
        EXPECT_EQ(prompts.last().text, "Are you sure to delete the product?");
        EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
        EXPECT_EQ(prompts.last().buttons, prompt::Buttons::YesNo);
        EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    }
    // Five rows before: three lines plus the blank entry row. A removal leaves four.
    EXPECT_EQ(w.grid->rows(), c.rowsAfter);
    EXPECT_TRUE(w.grid->hasFocus());
    for (int r = 1; r < w.grid->rows(); ++r)
        EXPECT_EQ(w.grid->text(r, Sr), QString::number(r));
    EXPECT_FALSE(w.grid->rowHasLine(w.grid->rows() - 1)) << "the blank entry row stays last";
    // Row 2 is removed in these cases, so row 3's amount and remark now stand on row 2.
    if (c.rowsAfter == 4) {
        EXPECT_EQ(removed, 1);
        EXPECT_EQ(deleting, c.row);
        EXPECT_EQ(w.grid->text(2, Amount), "3.00");
        EXPECT_EQ(w.grid->text(2, Remark), "third");
    } else {
        EXPECT_EQ(removed, 0);
    }
}

// Enter picks No, the default button, so the line stays. The blank row 4 is never asked about, and
// Delete on Qty is not a delete column.
INSTANTIATE_TEST_SUITE_P(Cases, GridDelete, ::testing::Values(
    DeleteCase{"YesOnCode", 2, Code, prompt::Answer::Yes, true, 4},
    DeleteCase{"YesOnName", 2, Name, prompt::Answer::Yes, true, 4},
    DeleteCase{"No", 2, Code, prompt::Answer::No, true, 5},
    DeleteCase{"EnterKeepsTheLine", 2, Code, std::nullopt, true, 5},
    DeleteCase{"BlankRow", 4, Code, prompt::Answer::Yes, false, 5},
    DeleteCase{"QuantityColumn", 2, Qty, prompt::Answer::Yes, false, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineGridTest, RemoveGridRowCopiesOnlyTheGivenColumns)
{
    GridWindow w;
    w.line(1, 1, "1.00");
    w.line(2, 2, "2.00");
    w.grid->setText(1, UnitId, "4");
    w.grid->setText(2, UnitId, "5");
    // Removes row 1 up to row rows()-2, the last line. Row 2's columns up to PrdId move up, while
    // UnitId, past PrdId, keeps row 1's "4".
    w.grid->removeGridRow(1, w.grid->rows() - 2, PrdId);
    EXPECT_EQ(w.grid->rows(), 3);
    EXPECT_EQ(w.grid->text(1, Amount), "2.00");
    EXPECT_EQ(w.grid->text(1, PrdId), "2");
    EXPECT_EQ(w.grid->text(1, UnitId), "4") << "columns past the count stay";
}

TEST_F(LineGridTest, ClearControlsLeavesOneBlankRow)
{
    GridWindow w;
    // Twelve lines plus the blank entry row give rows 1 to 13, so rows() is 14.
    for (int r = 1; r <= 12; ++r)
        w.line(r, 1, "1.00");
    ASSERT_EQ(w.grid->rows(), 14);
    // Leaves an editor open on row 5, so ClearControls must close it as well.
    w.type(5, Remark, "x");
    w.rowChecks = 0;
    // ClearControls leaves one blank numbered row, closes the editor and runs no row check on the
    // way.
    ClearControls(&w.form);
    EXPECT_EQ(w.grid->rows(), 2);
    EXPECT_EQ(w.grid->text(1, Sr), "1");
    EXPECT_EQ(w.grid->text(1, Code), "");
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.rowChecks, 0);
}

TEST_F(LineGridTest, ListEditorOpensSeededAndCommitsThroughTheWindow)
{
    GridWindow w;
    // The row starts on product 2 (Nut), so picking Bolt shows the commit changed it.
    w.line(1, 2, "1.00");
    w.grid->moveTo(1, Name);
    // 'b' opens the product list with "b" as its edit text; "olt" then makes "bolt", which the
    // case-insensitive lookup takes as Bolt with id 1.
    QTest::keyClick(w.grid, 'b');
    ASSERT_EQ(w.grid->openEditor(), w.CboPrd);
    EXPECT_EQ(w.CboPrd->currentText(), "b");
    EXPECT_EQ(w.CboPrd->geometry().topLeft(), w.grid->visualRect(w.grid->model()->index(0, Name)).topLeft());
    EXPECT_TRUE(w.CboPrd->hasFocus());
    QTest::keyClicks(w.CboPrd->lineEdit(), "olt");
    QTest::keyClick(w.CboPrd->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.grid->text(1, PrdId), "1");
    EXPECT_EQ(w.grid->text(1, Name), "Bolt");
    // Enter commits with moveOn set, so the cursor moves from Name to Qty.
    EXPECT_EQ(w.grid->col(), Qty);
    EXPECT_TRUE(w.grid->hasFocus());
}

TEST_F(LineGridTest, ListEditorSelectsTheRowsEntryAndStaysOpenWhenRefused)
{
    GridWindow w;
    w.line(1, 1, "1.00");
    w.grid->setText(1, Unit, "NOS");
    w.grid->setText(1, UnitId, "5");
    w.grid->moveTo(1, Unit);
    QTest::keyClick(w.grid, Qt::Key_Space);
    ASSERT_EQ(w.grid->openEditor(), w.CboUnit);
    // Space opens the unit list on the entry whose id is in UnitId: id 5 is index 1, "NOS".
    EXPECT_EQ(w.CboUnit->currentIndex(), 1);
    EXPECT_EQ(w.CboUnit->currentText(), "NOS");

    w.CboUnit->setEditText("BOX");
    // The completer's popup is hidden so Return reaches the list's line edit and not the popup.
    if (QWidget* popup = w.CboUnit->completer()->popup())
        popup->hide();
    QTest::keyClick(w.CboUnit->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Informative message");
    EXPECT_EQ(w.grid->openEditor(), w.CboUnit);
    EXPECT_TRUE(w.CboUnit->hasFocus());
    EXPECT_EQ(w.grid->text(1, Unit), "NOS");
}

// A list without an id column opens on the entry its cell shows, not on the one another row left.
TEST_F(LineGridTest, AFixedListOpensOnTheEntryItsCellShows)
{
    GridWindow w;
    auto* taxes = new QComboBox;
    taxes->addItems({"LST", "CST"});
    w.grid->setListEditor(Remark, taxes);
    w.line(1, 1, "1.00");
    w.line(2, 2, "1.00");
    w.grid->setText(1, Remark, "LST");
    w.grid->setText(2, Remark, "CST");
    // Row 2 is opened first, so row 1's check proves its list does not stay on "CST", the entry
    // row 2 left.
    for (int row : {2, 1}) {
        w.grid->moveTo(row, Remark);
        QTest::keyClick(w.grid, Qt::Key_Space);
        ASSERT_EQ(w.grid->openEditor(), taxes);
        EXPECT_EQ(taxes->currentText(), w.grid->text(row, Remark));
        // Closes the list before the next row opens it.
        w.grid->hideEditors();
    }
}

TEST_F(LineGridTest, WhatWasTypedIsStoredWhenTheClerkClicksElsewhereAsEnterStoresIt)
{
    GridWindow w;
    w.line(1, 1, "1.00");
    w.type(1, Remark, "abc");
    // A click on another box commits the open editor as Enter does, and that box keeps the focus.
    QTest::mouseClick(w.after, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.grid->textEditor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.after) << "the box clicked takes the focus";
    EXPECT_EQ(w.grid->text(1, Remark), "abc");

    // A figure too large for the documents is refused as Enter refuses it, not dropped.
    w.type(1, Qty, "999999999999999");
    QTest::mouseClick(w.after, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, kFigureTooLarge);
    EXPECT_EQ(QApplication::focusWidget(), w.grid->textEditor());
    EXPECT_EQ(w.grid->textEditor()->text(), "999999999999999");
    EXPECT_EQ(w.grid->text(1, Qty), "1");
}

// The grid among the boxes of a document window: an account box before it (reached by the label's
// accelerator Alt+A), a box and a fixed list after it, and a Save button (Alt+S). The product list
// is left through the grid's own check, which commits it as Enter does.
struct GridAmongBoxes : GridWindow {
    QLabel* accountLabel = new QLabel("&Account", &form);
    QLineEdit* account = new QLineEdit(&form);
    QComboBox* orderType = new QComboBox(&form);
    QPushButton* save = new QPushButton("&Save", &form);
    int saves = 0;

    GridAmongBoxes()
    {
        // GridWindow's constructor gave the form a QVBoxLayout, so the cast holds.
        auto* layout = static_cast<QVBoxLayout*>(form.layout());
        layout->insertWidget(0, accountLabel);
        layout->insertWidget(1, account);
        layout->addWidget(orderType);
        layout->addWidget(save);
        // The buddy makes Alt+A move the focus to the account box.
        accountLabel->setBuddy(account);
        account->setText("P001");
        after->setText("12-Apr-2026");
        orderType->addItems({"BO", "SC", "OP"});
        // Widgets added to a form that is already shown stay hidden until shown.
        for (QWidget* c : std::initializer_list<QWidget*>{accountLabel, account, orderType, save})
            c->show();
        // Tab goes from the account box to the grid, the box after it, the order type list and the
        // Save button.
        QWidget::setTabOrder(account, grid);
        QWidget::setTabOrder(grid, after);
        QWidget::setTabOrder(after, orderType);
        QWidget::setTabOrder(orderType, save);
        QObject::connect(save, &QPushButton::clicked, [this] { ++saves; });
        ui::InstallFormKeys(&form);
        // Row 1 starts with product 1, so a refused case expects Code to stay "P1".
        line(1, 1, "1.00");
        grid->setFocus();
        grid->moveTo(1, Code);
        QCoreApplication::processEvents();
    }
};

enum class GridLeave { Tab, Backtab, ClickBox, ClickList, LabelKey, ClickButton, ButtonKey, ClickCell, ClickRow };

struct GridLeaveCase {
    const char* label;
    // The column's kind picks the editor: a QLineEdit for Code, the product list for Name.
    int col;              // Code: the text editor; Name: the product list
    const char* typed;
    GridLeave leave;
    const char* code;     // the row's code once left
    bool refused;         // the editor's check refuses what was typed: the focus stays in the editor
    bool saved;           // the button acted
    // True only where the case also needs a drop-down shut before leaving.
    bool shutFirst = false;   // Escape shuts the drop-down first: the list stays open over its cell
};

// Where a click on the grid itself lands: the Qty cell of the editor's row, or the Code cell of
// the blank row below.
QPoint CellPoint(ui::LineGrid* grid, int row, int col)
{
    // Grid row r sits on model row r-1.
    return grid->visualRect(grid->model()->index(row - 1, col)).center();
}

// Leaves the open editor of `w` as the case says; a click goes where a display sends it.
template <typename Window>
void LeaveEditor(Window& w, GridLeave leave, bool shutFirst, const std::function<size_t()>& messages)
{
    // Escape is sent only when a drop-down is open, so it is not taken as a key for the grid.
    if (shutFirst && openlists::ListOpen())
        openlists::PressKey(w.grid, Qt::Key_Escape);
    switch (leave) {
    case GridLeave::Tab:
        openlists::PressKey(w.grid, Qt::Key_Tab);
        break;
    case GridLeave::Backtab:
        openlists::PressKey(w.grid, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case GridLeave::LabelKey:
        openlists::PressKey(w.grid, Qt::Key_A, Qt::AltModifier);
        break;
    case GridLeave::ButtonKey:
        openlists::PressKey(w.grid, Qt::Key_S, Qt::AltModifier);
        QTest::qWait(300);  // the button's press shows before it acts
        break;
    case GridLeave::ClickBox:
    case GridLeave::ClickList:
    case GridLeave::ClickButton:
    case GridLeave::ClickCell:
    // ClickCell lands on row 1's Qty, ClickRow on row 2's Code; the other clicks land at the
    // centre of the widget clicked.
    case GridLeave::ClickRow: {
        QWidget* target = leave == GridLeave::ClickBox    ? static_cast<QWidget*>(w.after)
                        : leave == GridLeave::ClickList   ? static_cast<QWidget*>(w.orderType)
                        : leave == GridLeave::ClickButton ? static_cast<QWidget*>(w.save)
                                                          : w.grid->viewport();
        const QPoint at = leave == GridLeave::ClickCell  ? CellPoint(w.grid, 1, Qty)
                        : leave == GridLeave::ClickRow ? CellPoint(w.grid, 2, Code)
                                                         : target->rect().center();
        openlists::ClickAway(
            target, at,
            [&w] {
                QWidget* editor = w.grid->openEditor();
                return editor && editor->isAncestorOf(QApplication::focusWidget());
            },
            messages);
        break;
    }
    }
    // A second pass lets events posted during the first run before the case is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Lets gtest print a case by its label.
void PrintTo(const GridLeaveCase& c, std::ostream* os)
{
    *os << c.label;
}

class GridEditorLeft : public LineGridTest, public ::testing::WithParamInterface<GridLeaveCase> {};

// Where the focus lands once the editor has been left: in the grid for Tab, Shift+Tab and a click
// on a cell (and for a button's accelerator, which moves no focus), else on the control clicked or
// reached by its label.
QWidget* LandingOf(GridAmongBoxes& w, GridLeave leave)
{
    switch (leave) {
    case GridLeave::ClickBox: return w.after;
    case GridLeave::ClickList: return w.orderType;
    case GridLeave::LabelKey: return w.account;
    case GridLeave::ClickButton: return w.save;
    default: return w.grid;
    }
}

// Whether the focus goes past the grid, or to another row of it: the row is left through its check.
bool LeavesTheRow(GridLeave leave)
{
    return leave != GridLeave::Tab && leave != GridLeave::Backtab && leave != GridLeave::ClickCell;
}

TEST_P(GridEditorLeft, StoresWhatWasTypedThroughTheCellsCheckAndGoesWhereTheClerkWent)
{
    const GridLeaveCase& c = GetParam();
    GridAmongBoxes w;
    // Keys go through the window, so that an open drop-down takes them first, as on a display.
    w.grid->moveTo(1, c.col);
    openlists::TypeKeys(w.grid, c.typed);
    QWidget* editor = w.grid->openEditor();
    ASSERT_NE(editor, nullptr);
    // Taken after the editor opens, so only checks caused by leaving it are counted.
    const int rowChecks = w.rowChecks;

    LeaveEditor(w, c.leave, c.shutFirst, [this] { return prompts.shown().size(); });

    EXPECT_EQ(w.grid->text(1, Code), c.code);
    EXPECT_EQ(w.saves, c.saved ? 1 : 0);
    if (c.refused) {
        // Refused as Enter refuses it: the message, and the editor stays with what was typed.
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, c.col == Code ? "There is no product with this code!"
                                                     : "There is no product with this name.");
        EXPECT_EQ(w.grid->openEditor(), editor) << "a refused editor stays open";
        // ControlOfFocus maps the widget with the focus, such as a list's line edit, to the
        // control that owns it.
        EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), editor);
        // A refused editor never gets as far as the row check.
        EXPECT_EQ(w.rowChecks, rowChecks);
    } else {
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(w.grid->openEditor(), nullptr) << "nothing floats over the cell";
        if (c.leave == GridLeave::ClickList) {
            // The click opens the list clicked, as it does from any box.
            EXPECT_TRUE(w.orderType->view()->isVisible());
            // Escape shuts the drop-down the click opened.
            openlists::PressKey(w.grid, Qt::Key_Escape);
        }
        EXPECT_EQ(QApplication::focusWidget(), LandingOf(w, c.leave));
        EXPECT_EQ(w.rowChecks, rowChecks + (LeavesTheRow(c.leave) ? 1 : 0));
        if (c.leave == GridLeave::ClickCell) {
            EXPECT_EQ(w.grid->row(), 1);
            EXPECT_EQ(w.grid->col(), Qty) << "the cursor goes to the cell clicked";
        } else if (c.leave == GridLeave::ClickRow) {
            EXPECT_EQ(w.grid->row(), 2);
            EXPECT_EQ(w.grid->col(), Code) << "the cursor goes to the cell clicked";
        } else if (c.leave == GridLeave::Tab || c.leave == GridLeave::Backtab) {
            EXPECT_EQ(w.grid->row(), 1);
            EXPECT_EQ(w.grid->col(), c.col) << "the cursor stays on the cell";
        }
    }
    // The window's other controls keep their values whatever the way out.
    EXPECT_FALSE(openlists::ListOpen());
    EXPECT_EQ(w.account->text(), "P001");
    EXPECT_EQ(w.after->text(), "12-Apr-2026");
    EXPECT_EQ(w.orderType->currentText(), "BO");

    // Only when the grid kept the focus: a key then opens its cell's editor again.
    if (!c.refused && QApplication::focusWidget() == w.grid) {
        // What the clerk types next is the grid's: it opens the cell's editor again.
        openlists::TypeKeys(w.grid, "7");
        EXPECT_NE(w.grid->openEditor(), nullptr);
        EXPECT_EQ(w.account->text(), "P001");
        EXPECT_EQ(w.orderType->currentText(), "BO");
    }
}

// The text editor takes a code as Enter takes it (P2) or refuses it (P9); the list runs its own
// check; a name left as it was (Bolt) changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, GridEditorLeft, ::testing::Values(
    GridLeaveCase{"TextTakenTab", Code, "P2", GridLeave::Tab, "P2", false, false},
    GridLeaveCase{"TextRefusedTab", Code, "P9", GridLeave::Tab, "P1", true, false},
    GridLeaveCase{"TextTakenBacktab", Code, "P2", GridLeave::Backtab, "P2", false, false},
    GridLeaveCase{"TextRefusedBacktab", Code, "P9", GridLeave::Backtab, "P1", true, false},
    GridLeaveCase{"TextClickBox", Code, "P2", GridLeave::ClickBox, "P2", false, false},
    GridLeaveCase{"TextRefusedClickBox", Code, "P9", GridLeave::ClickBox, "P1", true, false},
    GridLeaveCase{"TextClickList", Code, "P2", GridLeave::ClickList, "P2", false, false},
    GridLeaveCase{"TextLabelKey", Code, "P2", GridLeave::LabelKey, "P2", false, false},
    GridLeaveCase{"TextClickButton", Code, "P2", GridLeave::ClickButton, "P2", false, true},
    GridLeaveCase{"TextRefusedClickButton", Code, "P9", GridLeave::ClickButton, "P1", true, false},
    GridLeaveCase{"TextButtonKey", Code, "P2", GridLeave::ButtonKey, "P2", false, true},
    GridLeaveCase{"ListTakenTab", Name, "Nut", GridLeave::Tab, "P2", false, false},
    GridLeaveCase{"ListRefusedTab", Name, "Zinc", GridLeave::Tab, "P1", true, false},
    GridLeaveCase{"ListTakenBacktab", Name, "Nut", GridLeave::Backtab, "P2", false, false},
    GridLeaveCase{"ListRefusedBacktab", Name, "Zinc", GridLeave::Backtab, "P1", true, false},
    GridLeaveCase{"ListTakenClickBox", Name, "Nut", GridLeave::ClickBox, "P2", false, false},
    GridLeaveCase{"ListRefusedClickBox", Name, "Zinc", GridLeave::ClickBox, "P1", true, false},
    GridLeaveCase{"ListTakenClickList", Name, "Nut", GridLeave::ClickList, "P2", false, false},
    GridLeaveCase{"ListUnchangedTab", Name, "Bolt", GridLeave::Tab, "P1", false, false},
    GridLeaveCase{"ListUnchangedClickBox", Name, "Bolt", GridLeave::ClickBox, "P1", false, false},
    GridLeaveCase{"ListTakenLabelKey", Name, "Nut", GridLeave::LabelKey, "P2", false, false},
    GridLeaveCase{"ListRefusedLabelKey", Name, "Zinc", GridLeave::LabelKey, "P1", true, false},
    GridLeaveCase{"ListTakenClickButton", Name, "Nut", GridLeave::ClickButton, "P2", false, true},
    GridLeaveCase{"ListRefusedClickButton", Name, "Zinc", GridLeave::ClickButton, "P1", true, false},
    GridLeaveCase{"ListTakenButtonKey", Name, "Nut", GridLeave::ButtonKey, "P2", false, true},
    GridLeaveCase{"ListRefusedButtonKey", Name, "Zinc", GridLeave::ButtonKey, "P1", true, false},
    // A click on another cell of the grid, and a list whose drop-down Escape has shut: the list
    // still stands over its cell as the editor, and is checked on the way out.
    GridLeaveCase{"TextClickCell", Code, "P2", GridLeave::ClickCell, "P2", false, false},
    GridLeaveCase{"TextRefusedClickCell", Code, "P9", GridLeave::ClickCell, "P1", true, false},
    GridLeaveCase{"TextClickRow", Code, "P2", GridLeave::ClickRow, "P2", false, false},
    GridLeaveCase{"ListTakenClickCell", Name, "Nut", GridLeave::ClickCell, "P2", false, false},
    GridLeaveCase{"ListRefusedClickCell", Name, "Zinc", GridLeave::ClickCell, "P1", true, false},
    GridLeaveCase{"ListTakenClickRow", Name, "Nut", GridLeave::ClickRow, "P2", false, false},
    GridLeaveCase{"ListUnchangedClickCell", Name, "Bolt", GridLeave::ClickCell, "P1", false, false},
    GridLeaveCase{"ListTakenShutClickCell", Name, "Nut", GridLeave::ClickCell, "P2", false, false, true},
    GridLeaveCase{"ListRefusedShutClickCell", Name, "Zinc", GridLeave::ClickCell, "P1", true, false, true},
    GridLeaveCase{"ListTakenShutClickBox", Name, "Nut", GridLeave::ClickBox, "P2", false, false, true},
    GridLeaveCase{"ListRefusedShutClickBox", Name, "Zinc", GridLeave::ClickBox, "P1", true, false, true},
    GridLeaveCase{"ListTakenShutClickButton", Name, "Nut", GridLeave::ClickButton, "P2", false, true, true},
    GridLeaveCase{"ListRefusedShutClickButton", Name, "Zinc", GridLeave::ClickButton, "P1", true, false, true},
    GridLeaveCase{"ListTakenShutTab", Name, "Nut", GridLeave::Tab, "P2", false, false, true}),
    [](const ::testing::TestParamInfo<GridLeaveCase>& info) { return std::string(info.param.label); });

// The refusal as the program shows it, in a modal message box with its own event loop: whatever way
// the list was left, after OK the list still stands over its cell with the name typed and the focus,
// and the clerk's next keys go on in it; nothing else of the window is touched.
class GridEditorRefusedInABox : public LineGridTest, public ::testing::WithParamInterface<GridLeave> {};

TEST_P(GridEditorRefusedInABox, KeepsTheListWithItsTextAndTheFocus)
{
    GridAmongBoxes w;
    w.grid->moveTo(1, Name);
    openlists::TypeKeys(w.grid, "Zinc");
    ASSERT_EQ(w.grid->openEditor(), w.CboPrd);
    {
        // Shows the real modal boxes and records their texts; it is scoped so it ends before the
        // window is checked.
        RealMessageBoxes boxes;
        LeaveEditor(w, GetParam(), true, [&boxes] { return static_cast<size_t>(boxes.texts.size()); });
        QTest::qWait(400);
        EXPECT_EQ(boxes.texts, QStringList{"There is no product with this name."});
    }
    // The box can leave the form inactive, so it is activated again before the focus is checked.
    if (!w.form.isActiveWindow()) {
        w.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w.grid->openEditor(), w.CboPrd) << "the list is not hidden behind the message's back";
    EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), w.CboPrd);
    EXPECT_EQ(w.CboPrd->currentText(), "Zinc");
    EXPECT_EQ(w.grid->row(), 1);
    EXPECT_EQ(w.grid->col(), Name);
    EXPECT_EQ(w.saves, 0);

    // "Zinc" plus "x" makes "Zincx", proving the list, not another control, takes the next key.
    openlists::TypeKeys(w.grid, "x");
    EXPECT_EQ(w.CboPrd->currentText(), "Zincx") << "the next key is the list's";
    EXPECT_EQ(w.account->text(), "P001");
    EXPECT_EQ(w.after->text(), "12-Apr-2026");
    EXPECT_FALSE(w.after->hasSelectedText()) << "the box clicked does not look taken up";
    EXPECT_EQ(w.orderType->currentText(), "BO");
    EXPECT_EQ(w.grid->text(1, Code), "P1");
}

// Indexed by the enum's value, so the names must follow GridLeave's order, and a new value needs a
// name here.
const char* NameOf(GridLeave leave)
{
    static const char* const names[] = {"Tab",         "Backtab",   "ClickBox",  "ClickList", "LabelKey",
                                        "ClickButton", "ButtonKey", "ClickCell", "ClickRow"};
    return names[static_cast<int>(leave)];
}

void PrintTo(GridLeave leave, std::ostream* os)
{
    *os << NameOf(leave);
}

std::string LeaveName(const ::testing::TestParamInfo<GridLeave>& info)
{
    return NameOf(info.param);
}

// GridLeave is passed as values, and LeaveName names each instantiated test after them.
INSTANTIATE_TEST_SUITE_P(Cases, GridEditorRefusedInABox,
                         ::testing::Values(GridLeave::Tab, GridLeave::ClickBox, GridLeave::ClickList,
                                           GridLeave::ClickButton, GridLeave::ClickCell, GridLeave::ClickRow,
                                           GridLeave::LabelKey),
                         LeaveName);

TEST_F(LineGridTest, AClickThatReachesABoxThroughTheWindowsActivationAfterARefusalTakesTheNameFirst)
{
    GridAmongBoxes w;
    w.grid->moveTo(1, Name);
    openlists::TypeKeys(w.grid, "Zinc");
    {
        // Its message leaves the form inactive, as the assertion below checks.
        WindowStealingPrompt box;
        openlists::PressKey(w.grid, Qt::Key_Tab);
        ASSERT_EQ(box.texts, QStringList{"There is no product with this name."});
        ASSERT_FALSE(w.form.isActiveWindow());

        // The clerk puts the name right; the click on the inactive window only marks the box, and
        // the activation then brings the focus there.
        w.CboPrd->setEditText("Nut");
        // Clicked while the form is inactive, then activated: the commit must happen once the
        // window is active again, with no second refusal.
        QTest::mouseClick(w.after, Qt::LeftButton);
        w.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(box.texts.size(), 1);
    }
    // "Nut" is committed as product 2, so the code changes from P1 to P2.
    EXPECT_EQ(w.grid->text(1, Code), "P2");
    EXPECT_EQ(QApplication::focusWidget(), w.after) << "the box clicked takes the focus then";
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.after->text(), "12-Apr-2026");
}

TEST_F(LineGridTest, ABoxClickedFromARefusedEditorDoesNotLookTakenUpWhileTheWindowWaitsForItsActivation)
{
    // Without a window manager the message leaves the window inactive: the focus goes back into
    // the list without a focus-out of the box clicked, which must not be left showing its text
    // selected as if the caret were there.
    GridAmongBoxes w;
    w.grid->moveTo(1, Name);
    openlists::TypeKeys(w.grid, "Zinc");
    // Shuts the drop-down so the click on the box is the way out.
    if (openlists::ListOpen())
        openlists::PressKey(w.grid, Qt::Key_Escape);
    WindowStealingPrompt box;
    openlists::Click(w.after);
    ASSERT_EQ(box.texts, QStringList{"There is no product with this name."});
    EXPECT_FALSE(w.after->hasSelectedText());
    // The message prints the class of the widget that holds the focus, or "none" if no widget
    // does.
    EXPECT_EQ(ui::ControlOfFocus(w.form.focusWidget()), w.CboPrd) << "the list takes the focus back with the window: " << (w.form.focusWidget() ? w.form.focusWidget()->metaObject()->className() : "none");
}

// A list the grid takes over is a field of the grid's own: left another way than by Enter, it
// commits a new choice through the window's commit and leaves the cursor on the cell, and stores
// nothing when its cell already holds what it shows (a product stored again would be priced anew).
TEST_F(LineGridTest, AListLeftWithoutEnterCommitsANewChoiceAndLeavesTheOneItsCellHolds)
{
    GridAmongBoxes w;
    // Both lists given to setListEditor count as followed fields.
    EXPECT_TRUE(ui::IsFollowedField(w.CboPrd));
    EXPECT_TRUE(ui::IsFollowedField(w.CboUnit));
    w.grid->setText(1, Qty, "5");
    w.grid->moveTo(1, Name);
    // Space opens the list on the row's own product, Bolt, and Tab leaves it unchanged, so Qty
    // keeps the "5" set above.
    openlists::PressKey(w.grid, Qt::Key_Space);
    ASSERT_EQ(w.grid->openEditor(), w.CboPrd);
    openlists::PressKey(w.grid, Qt::Key_Tab);
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.grid->text(1, Qty), "5") << "the product held is not stored again";

    w.grid->moveTo(1, Name);
    openlists::PressKey(w.grid, Qt::Key_Space);
    ASSERT_EQ(w.grid->openEditor(), w.CboPrd);
    w.CboPrd->setEditText("Nut");
    // Marks the edit as the user's, so leaving by Tab commits Nut through the list commit with
    // moveOn false.
    ui::NoteUserChange(w.CboPrd);
    openlists::PressKey(w.grid, Qt::Key_Tab);
    EXPECT_EQ(w.grid->openEditor(), nullptr);
    EXPECT_EQ(w.grid->text(1, PrdId), "2");
    EXPECT_EQ(w.grid->text(1, Qty), "1") << "the new product priced as Enter prices it";
    EXPECT_EQ(w.grid->row(), 1);
    EXPECT_EQ(w.grid->col(), Name) << "the cursor stays on the cell";
}

TEST_F(LineGridTest, AnEditorHiddenWhileItHasTheFocusLeavesItInTheGrid)
{
    GridAmongBoxes w;
    // Uses the surrounding window so the focus has another box it could wrongly go to.
    w.type(1, Remark, "abc");
    ASSERT_TRUE(w.grid->textEditor()->hasFocus());
    w.grid->hideEditors();
    EXPECT_EQ(QApplication::focusWidget(), w.grid) << "not the next box of the window";
}


TEST_F(LineGridTest, LockedGridGetsWorkingEditorsWhenEnabledAgain)
{
    GridWindow w;
    w.line(1, 1, "1.00");
    // Locking disables the grid but keeps its rows; the test then proves editors open, take keys
    // and commit once it is enabled again.
    ClearAndLockControls(&w.form);
    EXPECT_FALSE(w.grid->isEnabled());
    EXPECT_EQ(w.grid->rows(), 3) << "a locked grid keeps its lines";
    w.grid->setEnabled(true);
    w.type(1, Remark, "ok");
    EXPECT_TRUE(w.grid->textEditor()->isEnabled());
    EXPECT_EQ(w.grid->textEditor()->text(), "ok");
    w.enter();
    EXPECT_EQ(w.grid->text(1, Remark), "ok");
}

} // namespace

namespace {

TEST_F(LineGridTest, AWheelTurnOverAControlWithoutTheFocusTakesNeitherTheFocusNorTheTurn)
{
    // Turned over a date picker or a list, the wheel would change what the window shows while the
    // grid's editor stood on with what was typed.
    GridWindow w;
    auto* date = new ui::DatePicker(&w.form);
    auto* list = new QComboBox(&w.form);
    list->addItems({"BO", "SC", "OP"});
    w.form.layout()->addWidget(date);
    w.form.layout()->addWidget(list);
    date->show();
    list->show();
    // Sets the date the wheel turn must not change.
    date->setDate(QDate(2026, 12, 1));
    w.line(1, 1, "10.00");
    w.type(1, Code, "P2");
    ASSERT_TRUE(w.grid->textEditor()->isVisible());

    // Turns the wheel over the date picker and the list while neither has the focus; the grid's
    // editor must keep its focus and its text, and both controls their values.
    TurnWheel(date, 1);
    TurnWheel(list, -1);
    EXPECT_TRUE(w.grid->textEditor()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.grid->textEditor()) << "the editor keeps the focus and what was typed";
    EXPECT_EQ(w.grid->textEditor()->text(), "P2");
    EXPECT_EQ(date->date(), QDate(2026, 12, 1)) << "the turn does not reach the date";
    EXPECT_EQ(list->currentText(), "BO") << "nor the list";
}

} // namespace

#pragma once

// The line grid of the document windows: cells are never typed into; a key opens a floating
// editor over the cell seeded with that key (the text editor, or the column's list), Enter commits
// through the window's column check or list commit and moves on (Tab, a click elsewhere or a save
// commit it the same way and leave the cursor on the cell; Escape, Cancel and Close drop it),
// leaving a row runs the window's row check, and one blank entry row always ends the grid.
//
// Every editor the grid opens is a field with a check of the grid's own giving (ui/FormKeys.h), so
// that a cell never shows one thing in its editor while the document keeps another: a window
// supplies only what its columns store.
//
// Rows and columns are counted as the document windows count them: row 0 is the fixed header row,
// column 0 the fixed serial column (1, 2, 3 ... kept by the grid), data rows 1 .. rows() - 1 and
// data columns 1 .. cols() - 1. The window supplies its column checks, row check and list contents;
// everything window-specific stays in those hooks.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class QComboBox;
class QLineEdit;

namespace ui {

class LineGrid : public QTableWidget {
    Q_OBJECT
public:
    // Editor kind of a column: a text editor, a text editor that takes numbers, a list editor, none.
    // A number column refuses a figure at or beyond the bound (FigureFits) with "The value is too
    // large." before the window's cell check runs; the editor stays open with the text typed.
    enum class EditKind { Text = 0, Number = 1, List = 2, ReadOnly = 3 };

    explicit LineGrid(QWidget* parent = nullptr);

    // --- layout ---
    // Captions of the header row, column 0 (the serial column) first.
    void setColumns(const QStringList& captions);
    void setColumnKind(int col, EditKind kind);
    EditKind columnKind(int col) const;
    // How a number column stores a committed value: -1 (the default) the plain number read from the
    // text ("12.50" gives "12.5"); 0 or more through FormatNum with that many decimals.
    void setColumnDecimals(int col, int decimals);
    // A row holds a line when the number in this column (the hidden id of its product) is above 0.
    // Without a key column a row holds a line when any data cell has text.
    void setKeyColumn(int col);
    // The list editor of a list column. The grid takes the list over (it floats on the grid's
    // viewport, hidden until used) and gives it its check: left with a choice the cell does not
    // hold, the list commits it (see setListCommit). Make an editable list editable before handing
    // it over. When `idColumn` is given, opening the list selects the entry whose id equals the
    // number in that column of the row, or none when the row has none; without it, the entry whose
    // text the cell shows.
    void setListEditor(int col, QComboBox* list, int idColumn = -1);
    QComboBox* listEditor(int col) const;
    // The floating text editor (objectName "txtGrid").
    QLineEdit* textEditor() const { return txtGrid_; }
    // A column that widens to show its whole caption and its widest text, never narrower than the
    // width it has now, to which it goes back when the grid is cleared.
    void setColumnFitsText(int col);
    // Columns where Delete on a row with a line asks the question and removes the line.
    void setDeleteColumns(const QList<int>& cols, const QString& question = QStringLiteral("Are you sure to delete the product?"));

    // --- window hooks ---
    // False while the document is only shown: typed keys, Enter and Delete are ignored.
    void setKeysAllowed(std::function<bool()> allowed) { keysAllowed_ = std::move(allowed); }
    // Asked before an editor opens on a cell (after the read-only test); false leaves the cell
    // unopened. The window shows its own messages ("Please select the product first.").
    void setEditorGate(std::function<bool(int row, int col)> gate) { editorGate_ = std::move(gate); }
    // CheckGridCell: true when the text in textEditor() may be stored in the column.
    void setCellCheck(std::function<bool(int col)> check) { cellCheck_ = std::move(check); }
    // CheckGridRow: true when the row may be left.
    void setRowCheck(std::function<bool(int row)> check) { rowCheck_ = std::move(check); }
    // Stores what a list editor shows in its cell of `row`, with the column's questions and
    // refusals. `moveOn` is Enter, after which the hook moves the cursor as it wants; otherwise the
    // list is being left (Tab, a click, a save) and the cursor stays on the cell. True: the grid
    // hides the list; false: refused, the list stays open with the focus and what it shows.
    // Without a hook the list's text is stored in the cell (and Enter moves right).
    using ListCommit = std::function<bool(int row, int col, QComboBox* list, bool moveOn)>;
    void setListCommit(ListCommit commit) { listCommit_ = std::move(commit); }

    // --- cells and cursor ---
    int rows() const { return rowCount() + 1; }
    int cols() const { return columnCount(); }
    // Header row included, at least 2 (one data row).
    void setRows(int rows);
    int row() const;  // current data row, 0 when none
    int col() const;  // current column, 0 when none
    void moveTo(int row, int col);
    // One column to the right; from the last visible column back to column 1 of the same row.
    void moveRight();
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // The number at the start of the cell's text, 0 when none.
    double number(int row, int col) const;
    bool rowHasLine(int row) const;

    // --- the editors ---
    // ShowGridEditor / ShowGridCombo: open an editor over the current cell seeded with the key
    // (Space: the cell's text; Backspace: the cell's text less its last character; any other
    // character alone; with `numeric`, only "+", ",", "-", ".", "/" and digits are taken).
    void showGridEditor(QChar key, bool numeric);
    void showGridCombo(QChar key);
    QWidget* openEditor() const;
    void hideEditors();
    // True while Enter in an editor is being handled.
    bool editorCommitting() const { return editorCommitting_; }
    void setEditorCommitting(bool on) { editorCommitting_ = on; }
    // The row the cursor last left.
    int prevRow() const { return prevRow_; }

    // --- rows ---
    // Empties the grid down to one blank row with serial 1.
    Q_INVOKABLE void clearRows();
    // Appends a blank row when the last row holds a line.
    void ensureBlankRow();
    // RemoveGridRow: rows first..last take the texts of the row below them in columns
    // 1..colCount, then the last row goes; serials stay 1, 2, 3 ... Emits rowRemoved.
    void removeGridRow(int first, int last, int colCount);
    // Removes one line: removeGridRow(row, rows() - 2, cols() - 1).
    void removeLine(int row);

    // The number at the start of a text: blanks skipped, a sign, digits, one point ("1/2" gives 1).
    static double LeadingNumber(const QString& text);

signals:
    // A line is about to be removed by the Delete key (the window drops what it keeps per line).
    void deletingLine(int row);
    // Rows moved up after a removal (the window recomputes its totals).
    void rowRemoved(int first);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;
    // An editor open over a cell follows the cell when the grid is resized (its window maximised
    // or restored) or its columns change width.
    void updateEditorGeometries() override;

private:
    struct ListEditor {
        QPointer<QComboBox> list;
        int idColumn = -1;
    };

    void deleteKey(int row, int col);
    // Stores what was typed through the cell's check; false when refused (the editor stays open
    // with the focus). Enter moves on to the next cell; a leave keeps the cursor on the cell.
    bool commitTextEditor(bool moveOn);
    // Stores what the list shows (see setListCommit). Left without Enter, a list whose choice the
    // cell already holds stores nothing: storing a product again would price its line anew.
    bool commitListEditor(QComboBox* list, bool moveOn);
    int listColumn(const QComboBox* list) const;
    void placeOver(QWidget* editor, int row, int col, int height) const;
    void renumber();
    int lastVisibleColumn() const;
    void widenFor(int row, int col);
    void hideLater(QWidget* editor);
    void leaveEditor(QWidget* editor);

    QLineEdit* txtGrid_ = nullptr;
    QHash<int, EditKind> kinds_;
    QHash<int, int> decimals_;
    QHash<int, int> fitWidths_;   // columns that fit their text, with their least width
    QHash<int, ListEditor> lists_;
    QList<int> deleteColumns_;
    QString deleteQuestion_;
    int keyColumn_ = -1;
    int editRow_ = 0;
    int editCol_ = 0;
    int prevRow_ = 0;
    bool editorCommitting_ = false;
    bool quietMoves_ = false;
    bool bouncing_ = false;

    std::function<bool()> keysAllowed_;
    std::function<bool(int, int)> editorGate_;
    std::function<bool(int)> cellCheck_;
    std::function<bool(int)> rowCheck_;
    ListCommit listCommit_;
};

} // namespace ui

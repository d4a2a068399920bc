#pragma once

// The report-view lists of the shared document dialogs: whole-row selection, grid lines, the
// selection kept visible without the focus, no editing, and hidden columns that carry the ids.

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace shell {

// Pixels for a length given in twips (15 twips to the pixel at the usual 96 dots per inch).
constexpr int DialogPx(int twips) { return twips / 15; }

struct ListColumn {
    const char* header;
    int widthTwips;     // 0: hidden, the column only carries a value
    int sortBy = -1;    // the column whose text orders the rows when this header is clicked; -1 itself
};

// Sets the list up with its columns. When `sortable`, a click on a header sorts the rows by that
// column's text (or the column it names), always ascending; nothing else changes.
void SetupReportList(QTreeWidget* list, const std::vector<ListColumn>& columns, bool sortable = true);

// The id the user highlighted: the number in `idColumn` of the selected row; `none` when no row is
// selected.
long SelectedRowId(const QTreeWidget* list, int idColumn, long none);

// The modal choice of one row of a list (`lvwDoc`) under Ok and Cancel (`cmdDoc`). Ok leaves the id of
// the highlighted row in gPickedId, or the first row's when none is highlighted; Cancel, Esc and the
// title-bar box leave 0. The subclass sets the columns and fills the list.
class PickListDialog : public QDialog {
    Q_OBJECT

public:
    // What Ok would return now.
    long pickedId() const;

    void accept() override;
    void reject() override;

    QTreeWidget* lvwDoc = nullptr;
    std::array<QPushButton*, 2> cmdDoc{};   // 0 "&Ok", 1 "&Cancel"

protected:
    PickListDialog(QWidget* parent, const QString& name, const QString& title, int idColumn);

    // Once the list is filled: with nothing to pick only Cancel is left; a filled list widens a
    // column narrower than its caption or its widest text to them.
    void setPickable(bool pickable);

    long firstId_ = 0;

private:
    int idColumn_;
};

} // namespace shell

/*
 * Sets up report-style lists for the shared document dialogs and gives them a modal pick-list
 * base. SetupReportList turns a column table into headers, pixel widths and hidden id columns, and
 * can wire header clicks to ascending sorts. PickListDialog holds the list and Ok/Cancel; once the
 * subclass has filled the list it calls setPickable, and accept or reject then leave the result in
 * gPickedId, with firstId_ standing in when no row is highlighted.
 */
#include "DialogLists.h"

#include "AdminWindowKit.h"
#include "Globals.h"
#include "ui/FormKeys.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

void SetupReportList(QTreeWidget* list, const std::vector<ListColumn>& columns, bool sortable)
{
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines between the cells. A style sheet on the items takes the style's selection colours
    // away (its text would be drawn white on white), so the selected row names them, the same with or
    // without the focus.
    list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0;"
                                       " border-bottom: 1px solid #d0d0d0; }"
                                       " QTreeView::item:selected { background: palette(highlight);"
                                       " color: palette(highlighted-text); }"));
    // Qt's own header-click sorting stays off; the sectionClicked handler below sorts instead,
    // always ascending and possibly by another column.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(sortable);
    list->header()->setStretchLastSection(false);
    list->header()->setSortIndicatorShown(false);

    QStringList headers;
    for (const auto& c : columns)
        headers << QString::fromLatin1(c.header);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // A width of 0 or less hides the column; 1500 twips gives 100 pixels.
        if (columns[static_cast<std::size_t>(i)].widthTwips > 0)
            list->setColumnWidth(i, DialogPx(columns[static_cast<std::size_t>(i)].widthTwips));
        else
            list->setColumnHidden(i, true);
    }
    if (!sortable)
        return;
    // Maps each column to the column its header click sorts by, -1 meaning itself: for sortBy
    // values {-1, 0, -1} the map is {0, 0, 2}, so clicking column 1 sorts by column 0.
    std::vector<int> sortBy;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        sortBy.push_back(columns[static_cast<std::size_t>(i)].sortBy >= 0 ? columns[static_cast<std::size_t>(i)].sortBy : i);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list, sortBy](int section) {
        if (section >= 0 && section < static_cast<int>(sortBy.size()))
            list->sortItems(sortBy[static_cast<std::size_t>(section)], Qt::AscendingOrder);
    });
}

long SelectedRowId(const QTreeWidget* list, int idColumn, long none)
{
    const auto selected = list->selectedItems();
    if (selected.isEmpty())
        return none;
    // Only the first selected row counts; a cell text that is not a number gives 0 from toLong.
    return selected.first()->text(idColumn).toLong();
}

PickListDialog::PickListDialog(QWidget* parent, const QString& name, const QString& title, int idColumn)
    : QDialog(parent), idColumn_(idColumn)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);

    lvwDoc = new QTreeWidget(this);
    lvwDoc->setObjectName(QStringLiteral("lvwDoc"));

    cmdDoc[0] = NamedButton(this, QStringLiteral("cmdDoc_0"), QStringLiteral("&Ok"));
    cmdDoc[1] = NamedButton(this, QStringLiteral("cmdDoc_1"), QStringLiteral("&Cancel"));
    connect(cmdDoc[0], &QPushButton::clicked, this, &PickListDialog::accept);
    connect(cmdDoc[1], &QPushButton::clicked, this, &PickListDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwDoc);
    layout->addLayout(RightButtonRow({cmdDoc[0], cmdDoc[1]}));

    ui::InstallFormKeys(this);
    cmdDoc[0]->setDefault(true);
}

void PickListDialog::setPickable(bool pickable)
{
    // With nothing to pick, the list and Ok are disabled, leaving Cancel as the only way out.
    lvwDoc->setEnabled(pickable);
    cmdDoc[0]->setEnabled(pickable);
    // Every caption and text shows whole; the list scrolls sideways when they no longer fit.
    if (!pickable)
        return;
    QHeaderView* header = lvwDoc->header();
    for (int c = 0; c < lvwDoc->columnCount(); ++c) {
        if (lvwDoc->isColumnHidden(c))
            continue;
        // A visible column's needed width is the largest of its header hint and each top-level
        // row's hint; columns are only widened, never narrowed.
        int needed = header->sectionSizeHint(c);
        for (int r = 0; r < lvwDoc->topLevelItemCount(); ++r)
            needed = std::max(needed, lvwDoc->sizeHintForIndex(lvwDoc->model()->index(r, c)).width());
        if (needed > lvwDoc->columnWidth(c))
            lvwDoc->setColumnWidth(c, needed);
    }
}

long PickListDialog::pickedId() const
{
    return SelectedRowId(lvwDoc, idColumn_, firstId_);
}

void PickListDialog::accept()
{
    // accept can be reached without the Ok button being clicked; while Ok is disabled the dialog
    // stays open and gPickedId is left untouched.
    if (!cmdDoc[0]->isEnabled())
        return;
    gPickedId = pickedId();
    QDialog::accept();
}

void PickListDialog::reject()
{
    // Zeroed before the dialog closes, so a caller reading gPickedId afterwards never sees an
    // earlier pick.
    gPickedId = 0;
    QDialog::reject();
}

} // namespace shell

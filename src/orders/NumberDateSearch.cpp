/*
 * Builds the rows of a number-and-date search from a query's first four columns, and runs the
 * shared pick dialog over them. FillList loads the rows through the kind's load function for the
 * document id in gCallDocId, on the year connection. It runs once, either when called directly or
 * on the dialog's first show. pick sets that id, clears gPickedId, runs the dialog modally and
 * returns gPickedId afterwards. A database error or an empty result leaves the list unpickable.
 */
#include "NumberDateSearch.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QPushButton>
#include <QTreeWidget>

std::vector<shell::SearchDocRow> NumberDateRows(const db::Recordset& rs)
{
    std::vector<shell::SearchDocRow> rows;
    rows.reserve(rs.size());
    for (const auto& r : rs) {
        shell::SearchDocRow row;
        row.spId = static_cast<long>(r[0].toInt());
        row.docPref = r[1].toQString();
        row.docNo = static_cast<long>(r[2].toInt());
        row.docDate = r[3].toDate();
        rows.push_back(std::move(row));
    }
    return rows;
}

NumberDateSearch::NumberDateSearch(QWidget* parent, const Kind& kind)
    : PickListDialog(parent, QString::fromLatin1(kind.name), kind.title, 2), kind_(kind)
{
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(4755), shell::DialogPx(6060));
    // The date column sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{kind_.numberCaption, 2500}, {kind_.dateCaption, 1500, 3}, {"Doc Id", 0},
                                    {"DateAsc", 0}});
    for (auto* b : cmdDoc) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

void NumberDateSearch::FillList()
{
    // Set before loading, so the showEvent that follows a direct call does not read the list
    // again.
    filled_ = true;
    lvwDoc->clear();
    firstId_ = 0;
    std::vector<shell::SearchDocRow> rows;
    try {
        // Without a year connection the rows stay empty, and the empty-list message is shown.
        if (gcnYear)
            rows = kind_.load(*gcnYear, gNewId, gOldId, gCallDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        setPickable(false);
        return;
    }
    if (rows.empty()) {
        prompt::message(kind_.noneText, prompt::Icon::Information, kind_.noneTitle);
        setPickable(false);
        return;
    }
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {kind_.numberText(r), r.dateText(), QString::number(r.spId), r.dateAsc()});
    // The first listed row's id is kept as firstId_.
    firstId_ = rows.front().spId;
    setPickable(true);
}

void NumberDateSearch::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long NumberDateSearch::pick(int docId)
{
    gCallDocId = docId;
    // Cleared before exec, so 0 comes back unless something sets it while the dialog runs.
    gPickedId = 0;
    exec();
    return gPickedId;
}

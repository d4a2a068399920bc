#include "ScheduleSearch.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QPushButton>
#include <QTreeWidget>

std::vector<shell::SearchDocRow> LoadScheduleSearchRows(db::Connection& year, int newId, int oldId, int docId)
{
    const auto rs = year.query("SELECT s.SpOrdSchId, s.SchPref, s.SchNo, s.SchDate FROM SPOrdSch s "
                               "INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId "
                               "WHERE o.NewId = ? AND o.OldId = ? AND s.DocId = ? "
                               "ORDER BY s.SchPref, s.SchNo, s.SpOrdSchId",
                               {newId, oldId, docId});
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

frmSearchSch::frmSearchSch(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSearchSch"), QStringLiteral("Search for Sales Order Schedule"), 2)
{
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(4755), shell::DialogPx(6060));
    // "Doc Date" sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{"Doc No", 2500}, {"Doc Date", 1500, 3}, {"Doc Id", 0}, {"DateAsc", 0}});
    for (auto* b : cmdDoc) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

void frmSearchSch::FillList()
{
    filled_ = true;
    lvwDoc->clear();
    firstId_ = 0;
    std::vector<shell::SearchDocRow> rows;
    try {
        if (gcnYear)
            rows = LoadScheduleSearchRows(*gcnYear, gNewId, gOldId, gCallDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        setPickable(false);
        return;
    }
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        setPickable(false);
        return;
    }
    for (const auto& r : rows) {
        // A schedule's prefix stands right before its number (it is always empty).
        new QTreeWidgetItem(lvwDoc, {r.docPref + QString::number(r.docNo), r.dateText(), QString::number(r.spId),
                                     r.dateAsc()});
    }
    firstId_ = rows.front().spId;
    setPickable(true);
}

void frmSearchSch::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSearchSch::Pick(int docId, QWidget* parent)
{
    gCallDocId = docId;
    gPickedId = 0;
    frmSearchSch dialog(parent);
    dialog.exec();
    return gPickedId;
}

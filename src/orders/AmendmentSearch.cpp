#include "AmendmentSearch.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QPushButton>
#include <QTreeWidget>

std::vector<shell::SearchDocRow> LoadAmendmentSearchRows(db::Connection& year, int newId, int oldId, int docId)
{
    const auto rs = year.query("SELECT a.SPOAId, a.AmdPref, a.AmdNo, a.AmdDate FROM SPOA a"
                               " INNER JOIN SPOrd o ON o.SPOrdId = a.SPOrdId"
                               " WHERE a.DocId = ? AND o.NewId = ? AND o.OldId = ?"
                               " ORDER BY a.AmdPref, a.AmdNo, a.SPOAId",
                               {docId, newId, oldId});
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

frmSearchSPOA::frmSearchSPOA(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSearchSPOA"), QStringLiteral("Search for Order Amendment"), 2)
{
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(4755), shell::DialogPx(6060));
    // "Amend Date" sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{"Amend No", 2500}, {"Amend Date", 1500, 3}, {"Doc Id", 0}, {"DateAsc", 0}});
    for (auto* b : cmdDoc) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

void frmSearchSPOA::FillList()
{
    filled_ = true;
    lvwDoc->clear();
    firstId_ = 0;
    std::vector<shell::SearchDocRow> rows;
    try {
        if (gcnYear)
            rows = LoadAmendmentSearchRows(*gcnYear, gNewId, gOldId, gCallDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        setPickable(false);
        return;
    }
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Amendment."), prompt::Icon::Information,
                        QStringLiteral("Search for Amendment"));
        setPickable(false);
        return;
    }
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {r.docNoText(), r.dateText(), QString::number(r.spId), r.dateAsc()});
    firstId_ = rows.front().spId;
    setPickable(true);
}

void frmSearchSPOA::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSearchSPOA::Pick(int docId, QWidget* parent)
{
    gCallDocId = docId;
    gPickedId = 0;
    frmSearchSPOA dialog(parent);
    dialog.exec();
    return gPickedId;
}

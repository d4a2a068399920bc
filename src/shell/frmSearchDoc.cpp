/*
 * A pick list of saved documents built on PickListDialog, whose id column is column 3. Pick sets
 * gCallDocId and clears gPickedId before showing the dialog modally. The first show fills the list
 * through FillList unless FillList or ShowRows already ran. firstId_ holds the SPId of the first
 * row given, for an Ok with nothing highlighted.
 */
#include "frmSearchDoc.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// The hidden column holding the SPId that is picked.
constexpr int kDocIdColumn = 3;
// The hidden column holding the "yyyy/MM/dd" date used for sorting.
constexpr int kDateAscColumn = 4;
}

frmSearchDoc::frmSearchDoc(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSearchDoc"), QStringLiteral("Search for Document"), kDocIdColumn)
{
    // The icon is set only when a path is given and the file exists.
    if (!gIconPath.isEmpty() && QFile::exists(gIconPath))
        setWindowIcon(QIcon(gIconPath));
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(7830), shell::DialogPx(6060));

    // "Doc Date" sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{"Doc No", 1200},
                                    {"Doc Date", 1500, kDateAscColumn},
                                    {"Party name", 4000},
                                    {"Doc Id", 0},
                                    {"DateAsc", 0}});
    for (auto* b : cmdDoc) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

void frmSearchDoc::FillList()
{
    // Set first, so a failed load is not retried by a later show.
    filled_ = true;
    std::vector<shell::SearchDocRow> rows;
    try {
        if (gcnYear && gcnMaster)
            rows = shell::LoadSearchDocuments(*gcnYear, *gcnMaster, gNewId, gOldId, gCallDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        // After a database error the list is empty and picking is disabled.
        lvwDoc->clear();
        firstId_ = 0;
        setPickable(false);
        return;
    }
    ShowRows(rows);
}

void frmSearchDoc::ShowRows(const std::vector<shell::SearchDocRow>& rows)
{
    filled_ = true;
    lvwDoc->clear();
    firstId_ = 0;
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        setPickable(false);
        return;
    }
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {r.docNoText(), r.dateText(), r.partyName, QString::number(r.spId), r.dateAsc()});
    // This is the first row in the order given, not in the list's current sort order.
    firstId_ = rows.front().spId;
    setPickable(true);
}

void frmSearchDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSearchDoc::Pick(int docId, QWidget* parent)
{
    gCallDocId = docId;
    // Cleared before showing, so cancelling returns 0.
    gPickedId = 0;
    frmSearchDoc dialog(parent);
    dialog.exec();
    return gPickedId;
}

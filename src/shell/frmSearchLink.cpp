/*
 * A pick list of link definitions, whose id column is column 2 and holds the AgQDefId. PopLinks
 * fills the list from LoadLinkDefinitions for company gNewId and the caller's document type and
 * id. It sets firstId_ to the first definition, for an Ok with nothing highlighted. Pick fills the
 * list, clears gPickedId and shows the dialog modally.
 */
#include "frmSearchLink.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "SearchLinkQuery.h"

#include <QTreeWidget>

namespace {
// The hidden column holding the AgQDefId that is picked.
constexpr int kLinkIdColumn = 2;
}

frmSearchLink::frmSearchLink(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSearchLink"), QStringLiteral("Select Link"), kLinkIdColumn)
{
    setGeometry(shell::DialogPx(3000), shell::DialogPx(1500), shell::DialogPx(6045), shell::DialogPx(6060));
    shell::SetupReportList(lvwDoc, {{"Link Name", 2500}, {"Base Document", 2500}, {"AgQDefId", 0}});
}

void frmSearchLink::PopLinks(int MKDocType, int MKDocId)
{
    lvwDoc->clear();
    // Reset before loading, so an error or an empty result leaves 0 and nothing to pick.
    firstId_ = 0;
    std::vector<shell::LinkDefinitionRow> rows;
    try {
        if (gcnMaster)
            rows = shell::LoadLinkDefinitions(*gcnMaster, gNewId, MKDocType, MKDocId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        setPickable(false);
        return;
    }
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Link defined for this document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        setPickable(false);
        return;
    }
    for (const auto& r : rows)
        new QTreeWidgetItem(lvwDoc, {r.linkName, r.baseName, QString::number(r.agQDefId)});
    firstId_ = rows.front().agQDefId;
    setPickable(true);
}

long frmSearchLink::Pick(int docType, int docId, QWidget* parent)
{
    frmSearchLink dialog(parent);
    dialog.PopLinks(docType, docId);
    // Cleared after PopLinks and before exec, so cancelling returns 0.
    gPickedId = 0;
    dialog.exec();
    return gPickedId;
}

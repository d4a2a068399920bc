/*
 * Loads the sales orders offered by the two order pick dialogs and fills those dialogs.
 * LoadOrderSearchRows reads SPOrd from the year file and, when given a master connection, adds
 * party names. The shared fill routine puts the rows into the dialog's tree list. Each dialog
 * fills itself on its first show unless FillList was called before. Pick sets gCallDocId before
 * the dialog is built because fill reads it, clears gPickedId and returns gPickedId once the modal
 * run ends.
 */
#include "OrderSearch.h"

#include "Globals.h"
#include "LibFun01.h"
#include "NumberDateSearch.h"
#include "Prompt.h"

#include <QPushButton>
#include <QTreeWidget>

#include <unordered_map>

std::vector<shell::SearchDocRow> LoadOrderSearchRows(db::Connection& year, db::Connection* master, int newId,
                                                     int oldId, int docId, bool openOnly)
{
    // With openOnly the trimmed OrdIsOpen must be "1". SPOrdId is the last sort key, so orders
    // with the same prefix and number still come in a fixed order.
    const auto rs = year.query(std::string("SELECT SPOrdId, DocPref, DocNo, DocDate, ActId FROM SPOrd"
                                           " WHERE NewId = ? AND OldId = ? AND DocId = ?") +
                                   (openOnly ? " AND trim(OrdIsOpen) = '1'" : "") +
                                   " ORDER BY DocPref, DocNo, SPOrdId",
                               {newId, oldId, docId});
    // The loop below relies on row i of the result matching row i of the result set, because it
    // reads the ActId from that same index.
    std::vector<shell::SearchDocRow> rows = NumberDateRows(rs);
    if (!master)
        return rows;
    // A party usually stands on many orders: its name is read once.
    std::unordered_map<long long, QString> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Column 4 is ActId in the SELECT above.
        const long long actId = rs.at(i, 4).toInt();
        auto it = names.find(actId);
        if (it == names.end()) {
            const auto name = master->query("SELECT ActName FROM ActMst WHERE ActId = ?", {actId});
            // An account that is missing is cached with an empty name, so it is not queried again.
            it = names.emplace(actId, name.empty() ? QString() : name.at(0, 0).toQString()).first;
        }
        rows[i].partyName = it->second;
    }
    return rows;
}

namespace {

// Fills one of the order searches: every order, or (the schedule's choice) the orders of open
// quantities with their party. False (only Cancel left) when there is nothing to pick.
bool fill(QTreeWidget* list, long& firstId, bool openWithParty)
{
    // The same flag decides whether the master connection is passed and whether the party cell is
    // added, so the cells stay in line with the dialog's columns: frmSrchOrder has "Party Name"
    // and frmSearchSO does not.
    const bool withParty = openWithParty;
    list->clear();
    // Clearing firstId means a failed or empty fill leaves no id from an earlier fill.
    firstId = 0;
    std::vector<shell::SearchDocRow> rows;
    try {
        // Both connections are required, even when no party names are read. Without either of them
        // the rows stay empty and the "no Document" message follows.
        if (gcnYear && gcnMaster)
            rows = LoadOrderSearchRows(*gcnYear, withParty ? gcnMaster.get() : nullptr, gNewId, gOldId, gCallDocId,
                                       openWithParty);
    } catch (const db::DbError& e) {
        // A database failure is shown here and counts as nothing to pick.
        ShowDbError(e);
        return false;
    }
    if (rows.empty()) {
        prompt::message(QStringLiteral("There is no Document."), prompt::Icon::Information,
                        QStringLiteral("Search for Document"));
        return false;
    }
    for (const auto& r : rows) {
        QStringList cells{r.docNoText(), r.dateText()};
        if (withParty)
            cells << r.partyName;
        // The hidden id and date cells come last, in the order the constructors declare the
        // columns.
        cells << QString::number(r.spId) << r.dateAsc();
        new QTreeWidgetItem(list, cells);
    }
    // This is the first row in the query's order.
    firstId = rows.front().spId;
    return true;
}

void boldButtons(const std::array<QPushButton*, 2>& buttons)
{
    for (auto* b : buttons) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
}

} // namespace

frmSearchSO::frmSearchSO(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSearchSO"), QStringLiteral("Search for Order"), 2)
{
    setGeometry(shell::DialogPx(3500), shell::DialogPx(1500), shell::DialogPx(4755), shell::DialogPx(6060));
    // "Doc Date" sorts by the hidden "yyyy/MM/dd" form, so that dates run in calendar order.
    shell::SetupReportList(lvwDoc, {{"Doc No", 2500}, {"Doc Date", 1500, 3}, {"Doc Id", 0}, {"DateAsc", 0}});
    boldButtons(cmdDoc);
}

void frmSearchSO::FillList()
{
    // filled_ is set before the fill, so a later show never fills again, even when this fill found
    // nothing.
    filled_ = true;
    setPickable(fill(lvwDoc, firstId_, false));
}

void frmSearchSO::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSearchSO::Pick(int docId, QWidget* parent)
{
    // The id must be in place before the dialog is built and shown, because fill reads gCallDocId.
    // Clearing gPickedId makes a cancelled run return 0.
    gCallDocId = docId;
    gPickedId = 0;
    frmSearchSO dialog(parent);
    dialog.exec();
    return gPickedId;
}

frmSrchOrder::frmSrchOrder(QWidget* parent)
    : PickListDialog(parent, QStringLiteral("frmSrchOrder"), QStringLiteral("Search for Order"), 3)
{
    setGeometry(shell::DialogPx(3000), shell::DialogPx(1500), shell::DialogPx(6570), shell::DialogPx(6060));
    // Here "Doc Date" sorts by column 4, because "Party Name" moves DateAsc one place to the right
    // compared with frmSearchSO.
    shell::SetupReportList(lvwDoc, {{"Doc No", 1500},
                                    {"Doc Date", 1200, 4},
                                    {"Party Name", 2800},
                                    {"Doc Id", 0},
                                    {"DateAsc", 0}});
    boldButtons(cmdDoc);
}

void frmSrchOrder::FillList()
{
    filled_ = true;
    setPickable(fill(lvwDoc, firstId_, true));
}

void frmSrchOrder::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!filled_)
        FillList();
}

long frmSrchOrder::Pick(int docId, QWidget* parent)
{
    gCallDocId = docId;
    gPickedId = 0;
    frmSrchOrder dialog(parent);
    dialog.exec();
    return gPickedId;
}

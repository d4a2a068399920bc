/*
 * Lists the amendments of the open company's and year's orders for the search dialog. Company and
 * year are matched through the amended order, by joining SPOrd, and kAmendments shows each row by
 * its number text.
 */
#include "AmendmentSearch.h"

std::vector<shell::SearchDocRow> LoadAmendmentSearchRows(db::Connection& year, int newId, int oldId, int docId)
{
    // Ties on prefix and number are broken by SPOAId, so the order of rows stays stable.
    return NumberDateRows(year.query("SELECT a.SPOAId, a.AmdPref, a.AmdNo, a.AmdDate FROM SPOA a"
                                     " INNER JOIN SPOrd o ON o.SPOrdId = a.SPOrdId"
                                     " WHERE a.DocId = ? AND o.NewId = ? AND o.OldId = ?"
                                     " ORDER BY a.AmdPref, a.AmdNo, a.SPOAId",
                                     {docId, newId, oldId}));
}

namespace {

const NumberDateSearch::Kind kAmendments{
    "frmSearchSPOA",
    QStringLiteral("Search for Order Amendment"),
    "Amend No",
    "Amend Date",
    QStringLiteral("There is no Amendment."),
    QStringLiteral("Search for Amendment"),
    LoadAmendmentSearchRows,
    [](const shell::SearchDocRow& r) { return r.docNoText(); },
};

} // namespace

frmSearchSPOA::frmSearchSPOA(QWidget* parent) : NumberDateSearch(parent, kAmendments) {}

long frmSearchSPOA::Pick(int docId, QWidget* parent)
{
    // The dialog lives on the stack only for the one pick.
    frmSearchSPOA dialog(parent);
    return dialog.pick(docId);
}

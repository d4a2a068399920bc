/*
 * Feeds the schedule search dialog built on NumberDateSearch. A loader reads the company's and
 * year's schedules of one document id, and a fixed kind gives the dialog its texts and the way it
 * shows a number. Pick runs the dialog modally and returns the id picked.
 */
#include "ScheduleSearch.h"

std::vector<shell::SearchDocRow> LoadScheduleSearchRows(db::Connection& year, int newId, int oldId, int docId)
{
    // The inner join limits the rows to schedules whose order belongs to the company and year. A
    // schedule whose order is gone drops out of the list.
    return NumberDateRows(year.query("SELECT s.SpOrdSchId, s.SchPref, s.SchNo, s.SchDate FROM SPOrdSch s "
                                     "INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId "
                                     "WHERE o.NewId = ? AND o.OldId = ? AND s.DocId = ? "
                                     "ORDER BY s.SchPref, s.SchNo, s.SpOrdSchId",
                                     {newId, oldId, docId}));
}

namespace {

// The kind is built once and shared by every dialog instance.
const NumberDateSearch::Kind kSchedules{
    "frmSearchSch",
    QStringLiteral("Search for Sales Order Schedule"),
    "Doc No",
    "Doc Date",
    QStringLiteral("There is no Document."),
    QStringLiteral("Search for Document"),
    LoadScheduleSearchRows,
    // A schedule's prefix stands right before its number (it is always empty).
    [](const shell::SearchDocRow& r) { return r.docPref + QString::number(r.docNo); },
};

} // namespace

frmSearchSch::frmSearchSch(QWidget* parent) : NumberDateSearch(parent, kSchedules) {}

long frmSearchSch::Pick(int docId, QWidget* parent)
{
    // The dialog lives on the stack for the call only; pick returns the SpOrdSchId, or 0 when
    // cancelled.
    frmSearchSch dialog(parent);
    return dialog.pick(docId);
}

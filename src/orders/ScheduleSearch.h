#pragma once

// What the schedule search lists: the delivery schedules of the company's and year's orders, in
// number order, and the search dialog over them.

#include "NumberDateSearch.h"
#include "SearchDocQuery.h"
#include "db/Connection.h"

#include <vector>

// SPOrdSch rows of the document id whose order belongs to the company and year (a schedule whose
// order is gone is not listed), ordered by prefix and number (the row's spId is the SpOrdSchId).
// Database failures are thrown.
std::vector<shell::SearchDocRow> LoadScheduleSearchRows(db::Connection& year, int newId, int oldId, int docId);

// "Search for Sales Order Schedule": the schedule window's search over the schedules of the document
// id in gCallDocId. Ok leaves the SpOrdSchId of the highlighted row in gPickedId (the first row when
// none is highlighted); Cancel, Esc and the title-bar box leave 0.
class frmSearchSch : public NumberDateSearch {
    Q_OBJECT

public:
    explicit frmSearchSch(QWidget* parent = nullptr);

    // Sets gCallDocId, shows the search modally; the SpOrdSchId picked (also in gPickedId), 0 when
    // cancelled. With no schedule: "There is no Document." and only Cancel is left.
    static long Pick(int docId, QWidget* parent = nullptr);
};

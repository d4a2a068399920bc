#pragma once

// The amendment window's search: the amendments of the open company's and year's orders, in prefix
// and number order.

#include "NumberDateSearch.h"
#include "SearchDocQuery.h"
#include "db/Connection.h"

#include <vector>

// SPOA rows of the document id whose order (SPOrd by SPOrdId) is the company's and year's, ordered by
// prefix and number (the row's spId is the SPOAId). Database failures are thrown.
std::vector<shell::SearchDocRow> LoadAmendmentSearchRows(db::Connection& year, int newId, int oldId, int docId);

// "Search for Order Amendment" over the amendments of the document id in gCallDocId. Ok leaves the
// SPOAId of the highlighted row in gPickedId (the first row's when none is highlighted); Cancel, Esc
// and the title-bar box leave 0.
class frmSearchSPOA : public NumberDateSearch {
    Q_OBJECT

public:
    explicit frmSearchSPOA(QWidget* parent = nullptr);

    // Sets gCallDocId, shows the search modally; the SPOAId picked (also in gPickedId), 0 when
    // cancelled. With no amendment: "There is no Amendment." and only Cancel is left.
    static long Pick(int docId, QWidget* parent = nullptr);
};

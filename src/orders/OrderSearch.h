#pragma once

// What the order searches list: the sales orders of a company and financial year, in prefix and
// number order, and the two search dialogs over them.

#include "DialogLists.h"
#include "SearchDocQuery.h"
#include "db/Connection.h"

#include <vector>

// SPOrd rows of the company, year and document id, ordered by prefix and number (the row's spId is
// the SPOrdId). `openOnly` keeps only the orders entered with Open Quantity. With `master` the party
// names are read too (empty when the account no longer exists). Database failures are thrown.
std::vector<shell::SearchDocRow> LoadOrderSearchRows(db::Connection& year, db::Connection* master, int newId,
                                                     int oldId, int docId, bool openOnly);

// "Search for Order": the order window's search (and the amendment window's choice of the order to
// amend) over the orders of the document id in gCallDocId. Ok leaves the SPOrdId of the highlighted
// row in gPickedId (the first row in prefix and number order when none is highlighted); Cancel, Esc
// and the title-bar box leave 0.
class frmSearchSO : public shell::PickListDialog {
    Q_OBJECT

public:
    explicit frmSearchSO(QWidget* parent = nullptr);

    // Reads and lists the orders (done by the first show when not called before). With none:
    // "There is no Document." and only Cancel is left.
    void FillList();

    // Sets gCallDocId, shows the search modally; the SPOrdId picked (also in gPickedId), 0 when
    // cancelled.
    static long Pick(int docId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool filled_ = false;
};

// "Search for Order" of the schedule window: only the orders entered with Open Quantity, with their
// party. Otherwise as frmSearchSO.
class frmSrchOrder : public shell::PickListDialog {
    Q_OBJECT

public:
    explicit frmSrchOrder(QWidget* parent = nullptr);

    void FillList();
    static long Pick(int docId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool filled_ = false;
};

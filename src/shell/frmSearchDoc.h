#pragma once

#include "DialogLists.h"
#include "SearchDocQuery.h"

#include <vector>

// "Search for Document": the choice of one saved document of the SP family (challan, invoice) of
// the open company and year with the document id in gCallDocId. Ok leaves the SPId of the highlighted
// row in gPickedId (the first row in prefix and number order when none is highlighted, whatever the
// list was sorted by); Cancel, Esc and the title-bar box leave 0.
class frmSearchDoc : public shell::PickListDialog {
    Q_OBJECT

public:
    explicit frmSearchDoc(QWidget* parent = nullptr);

    // Reads and lists the documents (done by the first show when not called before). With none:
    // "There is no Document." and only Cancel is left.
    void FillList();
    // Lists rows read elsewhere, in the order given (the first is what Ok returns untouched).
    void ShowRows(const std::vector<shell::SearchDocRow>& rows);

    // Sets gCallDocId, shows the search modally; the SPId picked (also in gPickedId), 0 when cancelled.
    static long Pick(int docId, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool filled_ = false;
};

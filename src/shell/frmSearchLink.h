#pragma once

#include "DialogLists.h"

// "Select Link": the choice of the link definition through which a document is filled from earlier
// documents. The caller fills it with PopLinks for its own kind and shows it modally; Ok leaves the
// highlighted definition's AgQDefId in gPickedId (the first listed when none is highlighted), Cancel,
// Esc and the title-bar box leave 0.
class frmSearchLink : public shell::PickListDialog {
    Q_OBJECT

public:
    explicit frmSearchLink(QWidget* parent = nullptr);

    // Lists the company's definitions whose target is the caller's kind (link document type and
    // document id), in LinkName order. With none: "There is no Link defined for this document." and
    // only Cancel is left.
    void PopLinks(int MKDocType, int MKDocId);

    // PopLinks, then the modal choice; the AgQDefId picked (also in gPickedId), 0 when cancelled.
    static long Pick(int docType, int docId, QWidget* parent = nullptr);
};

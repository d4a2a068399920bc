#pragma once

// The search that the amendment and the schedule windows share: the documents of one kind that
// belong to the open company's and year's orders, listed by number and date in prefix and number
// order. A kind names its captions, its message for an empty list and the query that reads its rows.

#include "DialogLists.h"
#include "SearchDocQuery.h"
#include "db/Connection.h"

#include <QString>

#include <vector>

// The rows of a search from a query whose first four columns are the id, prefix, number and date,
// in the order read.
std::vector<shell::SearchDocRow> NumberDateRows(const db::Recordset& rs);

class NumberDateSearch : public shell::PickListDialog {
    Q_OBJECT

public:
    struct Kind {
        const char* name;            // the dialog's objectName
        QString title;
        const char* numberCaption;   // the two visible columns
        const char* dateCaption;
        QString noneText;            // told when there is nothing to pick
        QString noneTitle;
        // The rows of the document id of the company and year. Database failures are thrown.
        std::vector<shell::SearchDocRow> (*load)(db::Connection& year, int newId, int oldId, int docId);
        // What the number column shows of a row.
        QString (*numberText)(const shell::SearchDocRow& row);
    };

    // Reads and lists the documents of the id in gCallDocId (done by the first show when not called
    // before). With none, the kind's message, and only Cancel is left.
    void FillList();

protected:
    NumberDateSearch(QWidget* parent, const Kind& kind);

    void showEvent(QShowEvent* e) override;

    // Sets gCallDocId, shows the search modally; the id picked (also in gPickedId), 0 when cancelled.
    long pick(int docId);

private:
    Kind kind_;
    bool filled_ = false;
};

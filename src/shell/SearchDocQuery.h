#pragma once

// What the document search lists: the saved documents of one kind (SP family) of a company and
// financial year, with the texts of the list's columns.

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <vector>

namespace shell {

struct SearchDocRow {
    long spId = 0;
    QString docPref;
    long docNo = 0;
    QDate docDate;
    QString partyName;   // empty when the party account no longer exists

    // "Doc No": the prefix, two blanks, the number (an empty prefix leaves the two blanks first).
    QString docNoText() const;
    // "Doc Date" as shown, "dd/MMM/yyyy" with English month names.
    QString dateText() const;
    // The hidden sortable form of the date, "yyyy/MM/dd".
    QString dateAsc() const;
};

// SP rows with NewId, OldId and DocId as given, ordered by prefix and number, read from the year
// file; party names (ActMst.ActName by Act1Id) from the company's master file. Database failures are
// thrown (db::DbError).
std::vector<SearchDocRow> LoadSearchDocuments(db::Connection& year, db::Connection& master, int newId, int oldId,
                                              int docId);

} // namespace shell

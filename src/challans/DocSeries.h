#pragma once

// The series of SP documents (challans, invoices) of one kind that a document window browses:
// ids in a fixed order (by id), so that stepping through a series gives the same walk every time,
// whatever order the database happens to return rows in.

#include "db/Connection.h"

#include <QString>

#include <vector>

struct SeriesEntry {
    long id = 0;
    long docNo = 0;
};

// The documents of the company, year and kind, by id; with a prefix only those whose prefix matches
// it trimmed and in capitals. Database failures are thrown.
std::vector<SeriesEntry> SPSeries(db::Connection& year, int newId, int oldId, int docId, const QString& prefix);

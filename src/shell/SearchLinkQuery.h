#pragma once

// What the link-definition chooser lists: the company's link definitions whose target is the
// calling window's kind, each with the name of its base kind.

#include "db/Connection.h"

#include <QString>

#include <vector>

namespace shell {

struct LinkDefinitionRow {
    long agQDefId = 0;
    QString linkName;
    int baseDocId = 0;
    QString baseName;   // empty when the base kind has no name in the chooser's table
};

// The chooser's name of a base kind, looked up by document id alone (not by its link document type),
// the first row of the table that carries the id winning; the empty text for an id it lacks.
QString BaseKindName(int docId);

// AgQDef rows of the company with DocType2 = `targetDocType` (compared as text) and DocId2 =
// `targetDocId`, ordered by LinkName. Database failures are thrown (db::DbError).
std::vector<LinkDefinitionRow> LoadLinkDefinitions(db::Connection& master, int newId, int targetDocType,
                                                   int targetDocId);

} // namespace shell

#pragma once

// Numbering of a document series in SP: company, year, document id and prefix, the prefix compared
// trimmed and in capitals so that " dc" and "DC " are one series.

#include "db/Connection.h"

#include <QString>

// The next number of the series: its largest DocNo plus one, 1 for an empty series. Outside a
// transaction a failed read is shown by the library and gives 0; inside one it is thrown.
long ProposeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix);

// Whether the series already holds the number.
bool DocNoTaken(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long docNo);

// The number a new document is stored under: the typed one, or, when somebody took it meanwhile,
// the next number of the series. Meant for inside the save's transaction, where the answer stays true
// until the commit.
long FreeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long typedNo);

// The prefix of the series last used: DocPref of the newest document of the kind by date; empty
// when there is none.
QString LatestDocPref(db::Connection& year, int newId, int oldId, int docId);

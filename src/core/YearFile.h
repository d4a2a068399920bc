#pragma once

// The opening of a company's year files: the open year's, opened with the company, and the other
// years' files that the balances and the bill checks read, each opened once for the run and kept.
//
// Every year file carries the indexes that the balances and the bill checks read by (the invoices
// that bill a challan by its number, a document's offers by its id): a new year file has them from
// its schema, and one made before them gets them at the first open that may write it.

#include "db/Connection.h"

#include <QString>

// Opens the year file of the company being opened, to read and write, and writes its upkeep in one
// transaction, under the usual wait for the file's lock: document prefixes left Null become empty
// texts, and the indexes are made where they are missing. A file the user may only read is opened as
// it is: nothing can be written to it, and nothing is tried. A file another program holds longer than
// the wait is thrown as a db::DbError of kind Locked, any other failure as a db::DbError naming the
// file.
db::ConnectionPtr OpenYearFile(const QString& path);

// The connection to a year file of the program folder other than the open year's, opened once for
// the run and kept (keyed by the path). A file that lacks the indexes gets them as at the company's
// open, under the same wait; a file the user may only read is opened as it is. Throws db::DbError
// naming the file when it cannot be opened or, lacking the indexes, is held by another program
// longer than the wait; a failure is not remembered, so the next call tries again.
db::ConnectionPtr YearFileConnection(const QString& path);
// A file that another program held longer than the wait while it was being opened (a db::DbError of
// kind Locked), told as such: an open saves nothing of the user's, so the save's "Nothing was saved"
// does not fit. The message says that the file is in use and could not be opened or, given what it
// kept shut (`shut`, "company"), that this could not be opened because of it.
db::DbError InUseAtOpen(const db::DbError& locked, const QString& shut = {});
// Closes the kept year-file connections (a company close, a restore of a year file).
void CloseYearFileConnections();

#pragma once

// The single-value database reads that nearly every window uses.

#include "db/Connection.h"

#include <QString>

// First field of the first row; the empty text when there is no row or the field is Null.
// A failure is shown in the library's error box and gives the empty text; while a save's
// transaction is open on any connection (db::AnyTransactionOpen) it is thrown instead, so a save
// never carries on with a value it could not read. The same holds for the helpers below.
db::Value GetFieldValue(db::Connection& cn, std::string_view sql, const db::Params& params = {});

// GetFieldValue as text on a connection that may not be open yet: the empty text while it is not.
QString GetFieldText(const db::ConnectionPtr& cn, std::string_view sql, const db::Params& params = {});

// Whether the query returns a row; a failure as above gives False outside a save.
bool RecordExists(db::Connection& cn, std::string_view sql, const db::Params& params = {});

// The largest value that the query returns plus one, 1 for an empty table or series; a failure as
// above gives 0 outside a save. `callerTag` goes into the error title.
long long GetNextId(db::Connection& cn, std::string_view sql, const db::Params& params = {},
                    const QString& callerTag = {});

// The closing line of the library's error boxes.
extern const QString kLibErrorClosing;

// Shows a database failure to the user: the message names the file. While any save's transaction is
// open it throws the failure instead, so the save rolls back.
void ShowDbError(const db::DbError& e, const QString& title = QStringLiteral("Database error"));

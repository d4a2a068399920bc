#pragma once

// The reads of a text-mode invoice print: the document's print margins from the company's
// print-format file, and the invoice with its party and lines from the year and master files.
// Every value reaches SQL bound; a database failure is thrown (db::DbError, naming the file).

#include "TextPrintData.h"
#include "db/Connection.h"

#include <optional>

// The first Frmt1 row of the document id; nothing when the document has no text format.
std::optional<TextPrintMargins> ReadPrintMargins(db::Connection& fmt, int docId);

// The stored invoice of the document id with its party and lines; nothing when there is no such
// invoice (deleted meanwhile by somebody else). Product texts are those of the document id's print:
// "name(specification)" for 165, "name(specification" for 161, whose print adds the line's description and ")".
std::optional<TextPrintInvoice> ReadPrintInvoice(db::Connection& year, db::Connection& master, long spId,
                                                 int docId);

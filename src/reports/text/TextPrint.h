#pragma once

// Text-mode printing of the excise invoices on pre-printed continuous stationery: the invoice print
// dialogs hand over here when the clerk prints to the printer in text mode. Each entry reads the
// document's print margins and the stored invoice, lays the print file out and sends it to the
// installation's text printer (gTextPrinter). Nothing is shown here: the caller shows the notice.

#include "DocNotice.h"
#include "db/Connection.h"
#include "lookups/DocumentKinds.h"

#include <optional>

struct TextPrintOutcome {
    bool printed = false;           // the printer took the whole print
    std::optional<Notice> notice;   // why not: a missing format or invoice, a figure too wide, a failure
};

// The invoice with document id 165. Reads the year and master files of the open company (gcnYear,
// gcnMaster) and its own read-only connection to the company's print-format file (gFmtDbPath),
// opened for the print and closed after it.
TextPrintOutcome PrintInvoiceText(long spId, int docId = DocIdSales165);

// The invoice with document id 161, reading the margins through the print dialog's connection to
// the print-format file (see OpenFmtDb).
TextPrintOutcome PrintBillText(db::Connection& fmt, long spId, int docId = DocIdSales161);

// A read-only connection to the open company's print-format file (gFmtDbPath). Throws db::DbError,
// whose text names the file.
db::ConnectionPtr OpenFmtDb();

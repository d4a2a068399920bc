#pragma once

// The print hand-off of one sales order: the request that the order's print dialog gives the report
// engine, with the order template of the company's print formats.

#include "ReportRequest.h"

#include <QString>

// The request for the order `spOrdId` through the template `templateName`, the net amount in words
// as the print shows it.
report::ReportRequest SalesOrderPrintRequest(long spOrdId, const QString& amountInWords, const QString& templateName);

// The order template of the open company's print formats and the request through the runner in
// force. Without a template (none set, or its file missing from Reports/): "Please set Report File"
// and nothing is printed. True when the request went to the runner.
bool PrintSalesOrder(long spOrdId, const QString& amountInWords);

#pragma once

// The print hand-off of one order amendment: the request that the amendment's print dialog gives the
// report engine, with the amendment template and heading of the company's print formats.

#include "ReportRequest.h"

#include <QString>

// The request for the amendment `spoaId` through `templateName` under `heading`, the net amount in
// words as the print shows it.
report::ReportRequest AmendmentPrintRequest(long spoaId, const QString& amountInWords, const QString& templateName,
                                            const QString& heading);

// The amendment template of the open company's print formats for the amended orders' document id,
// and the request through the runner in force. Without a template (none set, or its file missing
// from Reports/): "Please set Report File" and nothing is printed. True when the request went to the
// runner.
bool PrintAmendment(int docId, long spoaId, const QString& amountInWords);

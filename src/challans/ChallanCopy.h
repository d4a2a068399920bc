#pragma once

// Copy of a challan from another company or year of the same installation into a new challan of
// the open company: the source is found by its prefix and number run together; its references and
// lines come over, products, packings and units matched by name in the open company's masters.

#include "Challan.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

struct ChallanCopy {
    bool found = false;          // the source challan exists
    long sourceId = 0;           // its SPId in the other year file
    DeliveryChallan header;      // the references copied: date, invoice, order, LR, vehicle, transport
    std::vector<ChallanLine> lines;   // the lines copied, up to a line whose product, packing or unit is missing here
    std::optional<Notice> refusal;    // "DC No not found.", or the missing product, packing or unit
};

// "Company name\n (From dd/MMM/yyyy  To dd/MMM/yyyy)" of a company and year; empty when either is
// unknown.
QString CompanyYearCaption(db::Connection& sys, int companyId, int yearId);

// Reads the challan `number` (prefix and number, compared trimmed and in capitals) of the picked
// company and year from the installation folder `folder`, matching its products, packings and units
// in `master` (the open company's master file, company `newId`). A file that cannot be opened is
// thrown as db::DbError naming it. The other company's two files are opened on connections of the
// copy's own and closed again on every way out, a throw included.
// A packing or unit that a source line names and the open company's master lacks stops the copy at
// that line like a missing product, with a message naming it; a source line without a packing or unit
// gives 0 for it.
ChallanCopy CopyChallanFromCompany(const QString& folder, db::Connection& sys, int companyId, int yearId,
                                   const QString& number, db::Connection& master, int newId,
                                   const QString& password);

#pragma once

// The switches of the 165 invoice window from the company's three settings strings.

#include "Invoice.h"

// From the strings as stored: `productionMode` as ReadProductionMode gives it (SysSet.Set1),
// `docSet` the invoice's DocSet.Set1, `newRes1` the company's NewMst.NewRes1. A missing string is
// empty, which switches everything off.
InvoiceSettings ParseInvoiceSettings(const QString& productionMode, const QString& docSet, const QString& newRes1);

// Reads the three strings of the company on the open connections and parses them. Of the DocSet
// rows of document ids 161 and 185 the one of 161 is taken when both exist, so that the choice does
// not depend on the order in which the file returns them.
InvoiceSettings ReadInvoiceSettings(int companyId);

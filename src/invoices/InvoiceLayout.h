#pragma once

// Which header, footer and grid fields of the settings-driven invoice window (165) the company's
// settings show. The window hides and shows its controls by it, and the checks before saving
// consult it, so that a field the user cannot see never refuses a save.

#include "Invoice.h"

struct InvoiceLayout {
    bool consigneeCustomer = false;  // consignee and customer rows (TxtCnge, CboCnge, TxtCustCode, CboCustName)
    bool partyAddress = false;       // lblAddress, in place of consignee and customer
    bool excise = true;              // chapter head, duty rate, excisable goods, excise total, cess,
                                     // invoice and removal dates and times, the lines' duty columns
    bool taxOnBox = false;           // txtTaxOn ("Tax on %"); its caption stays
    bool lr = false;                 // LR number and date
    bool order = false;              // order number and date
    bool jobColour = false;          // job name and colour
    bool destination = false;
    bool vehicleNo = false;
    bool transport = false;          // cboTrpt
    bool addColumn = false;          // grid columns 8 and 9 with their caption and total labels
};

// The layout the settings give (ApplyInvoiceLayout's rules).
InvoiceLayout LayoutFor(const InvoiceSettings& s);

// Headers of the two additional columns: the caption without surrounding blanks followed by "%"
// and by " Val" (right-aligned in the grid).
QString AddColumnRateHeader(const InvoiceSettings& s);
QString AddColumnValueHeader(const InvoiceSettings& s);

#pragma once

// The print files of the two excise invoices on their pre-printed continuous stationery, built from
// what the reads found and nothing else, so that the same invoice always gives the same bytes.

#include "TextPrintData.h"
#include "TextSheet.h"

// The figures both prints compute beyond the stored ones.
struct TextPrintTotals {
    double lineTotal = 0;  // the line values (quantity x rate less the line discount), each to two decimals
    double subTotal = 0;   // as the footer prints it
    double net = 0;        // as the footer prints it and puts into words
};

// A line's value: quantity x rate less the line discount, to two decimals as the invoice's amount
// column holds it, so that the printed values add up to the printed total.
double TextLineValue(const TextPrintLine& line);

// The invoice with document id 165 (pages of 17 body lines, condensed and double-width writing).
// Its net is the invoice footer's, the one its voucher carries: the footer's components less the
// discount plus the stored rounding.
TextPrintTotals InvoiceTextTotals(const TextPrintInvoice& invoice);
TextPrintFile LayoutInvoiceText(const TextPrintInvoice& invoice, const TextPrintMargins& margins);

// The invoice with document id 161 (pages of 20 written body lines, no control characters).
TextPrintTotals BillTextTotals(const TextPrintInvoice& invoice);
TextPrintFile LayoutBillText(const TextPrintInvoice& invoice, const TextPrintMargins& margins);

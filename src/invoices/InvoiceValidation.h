#pragma once

// The checks before an excise invoice is saved, in their fixed order, over the invoice as the
// window holds it. The first failure is returned with its message and the field to put the focus
// on; nothing is shown here except what the steps themselves ask or tell on the way: the tax-on
// confirmation (through the caller's answerer) and the move of a date outside the financial year.

#include "Invoice.h"
#include "InvoiceLayout.h"

#include <functional>

// Where the window puts the focus after a refusal.
enum class InvoiceField {
    None, Party, Consignee, Customer, DocNo, DCNo, OrderNo, JobWork, Color, LRNo, ChapterHead, VehicleNo,
    DutyRate, ExGood, Remark, Grid, DueDate, IssDate, RemDate, RemTime
};

struct InvoiceCheck {
    bool ok = true;
    bool declined = false;   // the user said No to the tax-on confirmation: nothing more to show
    Notice notice;
    InvoiceField field = InvoiceField::None;
    int lineIndex = -1;      // index into lines of the line at fault, -1 for none

    explicit operator bool() const { return ok; }
};

// The tax-on confirmation's text: both numbers in their shortest decimal form.
QString TaxOnConfirmation(double taxOn, double vatRate);

// Answers the tax-on confirmation: true goes on.
using ConfirmFunction = std::function<bool(const QString& text)>;

// ValidateDocument of either invoice (by its kind). 165: `invoice.lines` are the grid's rows less the blank entry row,
// so that a row left without a product is seen. A date outside [frDt, toDt] is moved to the nearer
// end (with ClampToYear's message), and the invoice and removal dates follow it as they follow
// every change of the invoice date. Strict checks (`strictFields`) apply only to the fields and line
// cells that the layout shows. 161 in its own order: the date first, consignee and customer always,
// the strict fields it shows (never its hidden chapter head and excisable goods), every line's
// amount, then the gross and the net; no tax-on confirmation. Both refuse a number that does not fit
// (DocNoOf) after the number's own check, and an invoice whose figures reach the figure bound
// (InvoiceFiguresFit) after the gross and net checks.
InvoiceCheck ValidateInvoice(Invoice& invoice, const InvoiceSettings& settings, bool strictFields, const QDate& frDt,
                             const QDate& toDt, const ConfirmFunction& confirmTaxOn);

/*
 * Rebuilds the totals of a stored invoice for display: gross and additional total are summed line
 * by line at two decimals, then the sub-totals and net come from the saved footer values.
 */
#include "InvoiceDisplay.h"

#include "InvoiceCalc.h"

void ShowStoredTotals(Invoice& inv)
{
    InvoiceFooter& f = inv.footer;
    double gross = 0;
    double add = 0;
    for (const InvoiceLine& l : inv.lines) {
        gross = Money(gross + l.amount);
        add = Money(add + l.addVal);
    }
    f.gross = gross;
    f.addColTotal = add;
    f.subTot1 = Money(gross - f.discVal + f.packVal);
    f.subTot2 = Money(f.subTot1 + f.excise + f.cessVal);
    f.net = Money(f.subTot2 + f.vatVal + f.cstVal + f.surVal + f.totVal + f.roundOff);
}

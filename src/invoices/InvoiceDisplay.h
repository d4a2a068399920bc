#pragma once

// The totals a stored invoice shows: taken from its lines and its footer as saved, without running
// the footer engine, so that the window shows what was stored.

#include "Invoice.h"

// Gross and the additional column's total from the lines' amounts, the two sub-totals and the net
// from the stored discount, packing, excise, cess, taxes and round-off.
void ShowStoredTotals(Invoice& invoice);

#pragma once

// How the pending-line selection hands the lines the user ticked to the document window that opened
// it. A document window that can be filled from links implements PendingLineReceiver.

#include <QString>

#include <vector>

// One ticked line: what the selection listed for it, in the order in which the lines were first
// ticked.
struct SelectedPendingLine {
    long prdId = 0;
    double balanceQty = 0;   // the balance as listed
    double rate = 0;         // the rate as listed (two decimals)
    long lnkNew2Id = 0;      // the base line's offered line (its first line of the product)
    long lnkNew1Id = 0;      // the base's offer
    int srNo = 0;            // serial of the base line

    bool operator==(const SelectedPendingLine&) const = default;
};

class PendingLineReceiver {
public:
    virtual ~PendingLineReceiver() = default;
    // Called once when the user closes the selection with Done, with every line ticked at that
    // moment; an empty list when none is.
    virtual void ShowGrid(const std::vector<SelectedPendingLine>& rows) = 0;
};

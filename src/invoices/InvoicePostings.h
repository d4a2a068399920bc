#pragma once

// What the settings-driven invoice (document id 165) posts beyond its own rows, inside its save's
// and its delete's transaction: the adjustment of the party's open items bill by bill, and the
// automatic production documents of the company's production mode.
//
// The user settles the bill-wise adjustment in FrmBilAdjDoc before the save begins (see
// CollectBillWise); the save hands that choice to these steps, which read the open items again
// inside the transaction, check the choice against them and write it under the invoice's final
// number and voucher. Nothing here waits for the user.

#include "BillWise.h"
#include "InvoiceStore.h"

#include <optional>

// The invoice as the bill of its party's open items: a debit ("1") settling credits ("2"), under
// the number and voucher given.
BillIdentity BillOfInvoice(const Invoice& invoice, const QString& docPref, long docNo, long file1Id, int newId,
                           int oldId, int locId);

class InvoicePostingSteps : public InvoiceSaveSteps {
public:
    // For a delete: the bill-wise rows go; nothing else is needed.
    InvoicePostingSteps() = default;
    // For a save: `productionMode` as the window read it when it opened (InvoiceSettings), and
    // what the user chose in the adjustment dialog. Without a choice the adjustment is saved as the
    // dialog proposes it (the party's oldest items settled first for a new invoice, the stored
    // adjustments kept for an edited one).
    InvoicePostingSteps(QString productionMode, std::optional<BillWiseChoice> billWise)
        : productionMode_(std::move(productionMode)), billWise_(std::move(billWise)) {}

    // An edited invoice first loses what it held under the party it was stored under, when the party
    // changed (and what its own party held, when that party is no longer bill-wise); rows of other
    // parties under the same number are left alone. For a bill-wise party the
    // items are listed again; an edited invoice whose new net is below what others settled against
    // it is cut back (SaveNegative); otherwise the choice is applied and checked against what is
    // pending now, and a choice that no longer fits refuses the save with the dialog's message.
    void adjustBillWise(InvoiceSaveContext& ctx) override;
    void writeProductionDocuments(InvoiceSaveContext& ctx) override;
    // The invoice's open item and adjustments under its own party (the dialog's remove mode).
    void deletePostings(InvoiceSaveContext& ctx) override;

private:
    QString productionMode_;
    std::optional<BillWiseChoice> billWise_;
};

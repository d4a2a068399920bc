#include "InvoicePostings.h"

#include "InvoiceProduction.h"
#include "lookups/DocumentKinds.h"

BillIdentity BillOfInvoice(const Invoice& invoice, const QString& docPref, long docNo, long file1Id, int newId,
                           int oldId, int locId)
{
    BillIdentity b;
    b.newId = newId;
    b.oldId = oldId;
    b.locId = locId;
    b.actId = invoice.partyId;
    b.ownEffect = QStringLiteral("1");
    b.docId = DocIdSales165;
    b.docPref = docPref;
    b.docNo = docNo;
    b.docDate = invoice.docDate;
    b.dueDate = invoice.dueDate;
    b.offeredEffect = QStringLiteral("2");
    b.file1Id = file1Id;
    b.amount = invoice.footer.net;
    return b;
}

void InvoicePostingSteps::adjustBillWise(InvoiceSaveContext& ctx)
{
    const Invoice& inv = ctx.invoice;
    if (inv.kind != InvoiceKind::Sales165)
        return;
    const BillIdentity bill =
        BillOfInvoice(inv, ctx.saved.docPref, ctx.saved.docNo, ctx.saved.file1Id, ctx.newId, ctx.oldId, ctx.locId);
    const bool billWise = IsBillWiseAccount(ctx.master, inv.partyId);
    // Rows of other parties under the same number (another document's, a merged voucher's) are
    // theirs: only the party the invoice was stored under loses what it held, when that party
    // changed, and the invoice's own party when it no longer keeps bill-wise items.
    if (!inv.isNew && ctx.storedPartyId > 0 && ctx.storedPartyId != bill.actId) {
        BillIdentity earlier = bill;
        earlier.actId = ctx.storedPartyId;
        RemoveBillAdjustments(ctx.year, earlier);
    }
    if (!billWise) {
        if (!inv.isNew)
            RemoveBillAdjustments(ctx.year, bill);
        return;
    }

    BillAdjustment m = inv.isNew ? ListOpenItems(ctx.year, ctx.master, bill)
                                 : ListBillAdjustments(ctx.year, ctx.master, bill);
    if (!inv.isNew && m.total < m.adjBy()) {
        SaveNegative(ctx.year, bill);
        return;
    }
    const auto refusal = billWise_ ? ApplyChoice(m, *billWise_) : ValidateAdjustments(m);
    if (refusal)
        throw SaveRefused(refusal->notice);
    SaveBillAdjustments(ctx.year, ctx.master, m);
}

void InvoicePostingSteps::writeProductionDocuments(InvoiceSaveContext& ctx)
{
    WriteProductionDocuments(ctx, productionMode_);
}

void InvoicePostingSteps::deletePostings(InvoiceSaveContext& ctx)
{
    if (ctx.invoice.kind != InvoiceKind::Sales165)
        return;
    // The invoice's party as stored: another party's rows under the same number are not the invoice's.
    const BillIdentity bill =
        BillOfInvoice(ctx.invoice, ctx.saved.docPref, ctx.saved.docNo, ctx.saved.file1Id, ctx.newId, ctx.oldId, ctx.locId);
    RemoveBillAdjustments(ctx.year, bill);
}

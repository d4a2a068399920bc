#pragma once

// The automatic production documents of the settings-driven invoice (document id 165): by the
// company's production mode its save books the production side of the goods it invoices, inside
// its own transaction. The issue to production (179) takes out of stock the inputs that the
// products' bills of materials need for the invoiced quantities; the receipt from production (180)
// brings the invoiced products themselves into stock. Each has the prefix "Auto", the invoice's
// date, a stock entry (SF1/SF2), a production-stock entry (PSF1/PSF2), a tie to each, and a System
// row that ties it to the invoice, through which a later edit, the display and the delete find it.

#include "InvoiceStore.h"

#include <QString>

// What a production mode ("2" issue, "3" issue and receipt, anything else none) writes.
bool ProductionModeWritesIssue(const QString& mode);
bool ProductionModeWritesReceipt(const QString& mode);

// Writes the documents the mode asks for, issue first: a new invoice's are added; an edited
// invoice's are rewritten in place (number and prefix kept), and one that is missing (never written
// because the mode asked for none when the invoice was first saved, or removed by somebody else) is
// added, so an edit is never refused for it. A kind the mode no longer asks for is left as it was.
// Lines without a real product (a challan's summary line) move no stock. Records what it wrote in
// ctx.saved.issueDoc and ctx.saved.receiptDoc. Fails by throwing SaveRefused (a bill of
// materials that makes nothing) or db::DbError; the invoice's save then rolls back whole.
void WriteProductionDocuments(InvoiceSaveContext& ctx, const QString& mode);

// Removes the invoice's automatic document `spId` of the kind (179 or 180) with its lines, its stock
// and production-stock entries and their ties, when that id still holds a document of the kind.
// When no document holds the id, what was left under it (lines, entries, ties) goes; a document of
// any other kind that has taken the id since is left alone. Runs inside the caller's transaction;
// database failures are thrown. True when a document of the kind was removed.
bool RemoveProductionDocument(db::Connection& year, long spId, int kind);

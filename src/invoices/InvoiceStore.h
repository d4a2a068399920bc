#pragma once

// Reading and writing excise sales invoices (document ids 165 and 161) in the year file: the save,
// new or edited, in one transaction with everything the invoice posts (header and lines, stock
// entry, link offers and draw, excise register, voucher, tie rows); the load of a stored invoice
// with the ids of what it posted; and the delete of all of it.
//
// The bill-wise adjustment and the automatic production documents of the 165 invoice run inside the
// same transaction through InvoiceSaveSteps, at the places the save gives them.

#include "DocumentSave.h"
#include "Invoice.h"
#include "Settings.h"
#include "LinkPosting.h"
#include "db/Connection.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Ids and number under which an invoice was stored.
struct SavedInvoice {
    long spId = 0;
    QString docPref;
    long docNo = 0;           // may differ from the typed number when that was taken meanwhile
    long sf1Id = 0;           // 0 when the invoice moves no stock
    long file1Id = 0;
    long file2Id = 0;
    long voucherTieId = 0;
    long stockTieId = 0;
    long lnkTrn1Id = 0;
    std::vector<long> offerIds;
    double net = 0;
    AutoDocIds issueDoc;      // filled by the production step, when it writes one
    AutoDocIds receiptDoc;
};

// What the save hands to its added steps, inside its open transaction on the year file.
struct InvoiceSaveContext {
    db::Connection& year;
    db::Connection& master;
    const Invoice& invoice;   // as entered; never changed by the save
    SavedInvoice& saved;      // the ids and the final number written so far
    int newId = 0;
    int oldId = 0;
    int locId = 0;
    int userId = 0;
    QString engnDat;
    long storedPartyId = 0;   // an edited invoice's party as stored before this save; 0 for a new one
};

// The steps the 165 save runs inside its transaction beyond its own postings. Each may write on
// ctx.year (a transaction begun there nests as a savepoint), read ctx.master, and fail by throwing:
// SaveRefused for a refusal with its own message, db::DbError for a database failure.
// Either rolls the whole save back. No step may wait for the user: whatever it needs from the user
// is collected before the save begins.
class InvoiceSaveSteps {
public:
    virtual ~InvoiceSaveSteps() = default;
    // After the voucher, before the tie rows: the adjustment of the party's open items bill by bill
    // (saved.file1Id and saved.docNo are final here).
    virtual void adjustBillWise(InvoiceSaveContext&) {}
    // After the tie rows, last before the commit: the automatic issue and receipt documents of the
    // production mode; it records what it wrote in saved.issueDoc and saved.receiptDoc.
    virtual void writeProductionDocuments(InvoiceSaveContext&) {}
    // Inside the delete's transaction, before the invoice's own rows go: what the two steps above
    // wrote that the store does not remove itself (the party's open items and adjustments).
    virtual void deletePostings(InvoiceSaveContext&) {}
};

// What the edit guard allows.
struct InvoiceEditGuard {
    std::optional<Notice> refusal;  // shown by the caller; the edit stops before the password
    bool drawnOn = false;           // later documents drew on it: date and party stay locked

    bool allowed() const { return !refusal.has_value(); }
};

struct InvoiceSaveResult : DocumentSaveResult {
    std::optional<Notice> notice;   // what was shown, for every status but Saved
    SavedInvoice saved;
};

class InvoiceStore {
public:
    // Works on the open company and year: gcnYear, gcnMaster, gcnDocSet, gcnSys (the years' files),
    // gNewId, gOldId, gUserId.
    InvoiceStore();
    InvoiceStore(db::ConnectionPtr year, db::ConnectionPtr master, db::ConnectionPtr docSet, db::ConnectionPtr sys,
                 int newId, int oldId, int userId);

    void setSteps(InvoiceSaveSteps* steps) { steps_ = steps; }
    void setBaseLineSerialFinder(BaseLineFinder finder) { findBaseLineSrNo_ = std::move(finder); }

    // Writes the invoice (already checked by the window's validation) with all it posts, in one
    // transaction. Inside it, what entry checked against other documents is checked again (the
    // balance of every base a line draws from, a challan billed by its number not billed already:
    // RecheckEntry) and refuses with entry's message. Every message (a record deleted meanwhile, a
    // missing base, a refusal, a database failure) is shown here. The invoice passed in is never changed: after a refusal or a
    // rollback the window still holds what the user entered and its ids as before, so a retry adds
    // fresh rows. After the commit gPrintTrnId and gAmtWords are set for printing.
    InvoiceSaveResult SaveDocument(const Invoice& invoice);

    // Removes the invoice with everything its saves wrote, in one transaction: lines, stock entry,
    // register rows, voucher, ties, offers, draw, automatic production documents and the party's
    // bill-wise open item and adjustments (through the added steps; without any set, those of
    // InvoicePostingSteps). False after a failure has been shown (nothing of the delete then stays)
    // or when there is no such invoice.
    bool DeleteDocument(long spId);

    // Guards of the shown invoice. Edit: an invoice made from links, or one a later document drew on
    // under a definition with its kind as base that forbids editing, is refused. Delete: one drawn
    // on under a definition that forbids deleting. A failed read refuses with its reason.
    // The save of an edit and the delete ask them again inside their transactions and refuse with
    // the same messages (Refused; the delete gives false); an edit of an invoice drawn on since Edit
    // was pressed is refused too when it changes the date or the party.
    InvoiceEditGuard EditDocumentGuard(const Invoice& shown);
    std::optional<Notice> CanDeleteDocument(long spId);

    // The stored invoice of the company and year with its lines, its footer as saved and the ids of
    // everything it posted; nothing when there is none. Names of accounts, products, units and
    // packings are read from the master file (empty when the row is gone). With the 165 window's
    // no-excise setting the duty and cess figures read as 0 and `notices` receives the warning the
    // display gives; a line saved with an additional rate while the column is off gives its own.
    // Database failures are thrown.
    std::optional<Invoice> LoadInvoice(long spId, const InvoiceSettings& settings = {},
                                       std::vector<Notice>* notices = nullptr);

private:
    std::vector<LinkDefinition> definitionsAsBase(int docId);
    // The delete guard's own reads for a stored invoice of kind `docId`; database failures are thrown.
    std::optional<Notice> deleteRefusal(long spId, int docId);
    // The save's transaction; what stopped it when it wrote nothing, else the ids in `s`.
    std::optional<SaveStop> write(const Invoice& inv, SavedInvoice& s);
    // The register rows of one save: each product's row, and the next id and serial, read at the
    // first new row and counted on after (the save holds the write lock).
    struct RegisterRows {
        std::map<long, long> byProduct;   // product -> EX1Id
        long nextId = 0;
        long nextSerial = 0;
    };
    void writeRegisterRow(const Invoice& inv, const SavedInvoice& s, const InvoiceLine& line, int partyId,
                          RegisterRows& rows);
    // Rewrites the voucher `knownFile1Id` when it is still the invoice's own (same company, year,
    // kind, prefix and number), else adds one: a voucher another document holds now is left as it is.
    void writeVoucher(const Invoice& inv, SavedInvoice& s, long knownFile1Id, int partyGroup);
    InvoiceSaveContext context(const Invoice& inv, SavedInvoice& s);

    db::ConnectionPtr year_;
    db::ConnectionPtr master_;
    db::ConnectionPtr docSet_;
    db::ConnectionPtr sys_;
    int newId_;
    int oldId_;
    int userId_;
    int locId_;
    QString stockSttsId_;
    QString voucherSttsId_;
    QString engnDat_;
    InvoiceSaveSteps* steps_ = nullptr;
    BaseLineFinder findBaseLineSrNo_;
};

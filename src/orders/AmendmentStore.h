#pragma once

// Reading and writing order amendments in the year file: the save (new and edited) in one
// transaction with its lines, terms, special-field values and the order's offers set to the amended
// quantities; the edit and delete guards; the delete that puts the offers back; an order picked for a
// new amendment; a stored amendment for display. Only amendments of the open company's and year's
// orders are seen, while their numbers run over the whole table.

#include "AmendmentCalc.h"
#include "DocumentSave.h"
#include "OrderAmendment.h"
#include "db/Connection.h"

#include <optional>
#include <vector>

// Refused: `check` says why and where. OrderMissing: the amended order is no longer one of the
// company's and year's.
struct AmendmentSaveResult : DocumentSaveResult {
    OrderCheck check;
    long spoaId = 0;
    long amdNo = 0;          // may differ from the typed number when that was taken meanwhile
    double net = 0;
};

// A stored amendment and whether its order could be read.
struct LoadedAmendment {
    OrderAmendment amendment;
    bool orderFound = true;   // false: "Order not found for amendment.", only the amendment's own fields
};

class AmendmentStore {
public:
    // Works on the open company and year: gcnYear, gcnMaster, gNewId, gOldId, gUserId, gAmendDocId.
    AmendmentStore();
    AmendmentStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId, int docId);

    // What the checks read: the order's date, the date of the amendment this one follows, and the
    // issued quantity of every product. Database failures are thrown.
    AmendmentContext Context(const OrderAmendment& a);
    // The most drawn of a product from the order under any one of its offers. Failures are thrown.
    double IssuedFloor(long spOrdId, int prdId);

    // Checks and saves; the checks read the file inside the save's transaction. Every message (the
    // check's, a record or order gone, a database failure naming the file) is shown here. The
    // amendment passed in is not changed, so after a refusal or a rollback the window still holds
    // what was typed. After a commit gPrintTrnId and gAmtWords are set for printing.
    AmendmentSaveResult SaveDocument(const OrderAmendment& a, bool strictFields);

    // Guards: a later amendment of the same order refuses both; the delete is refused too when what
    // it would put back offers a product below what was issued of it. A failed read refuses.
    std::optional<Notice> EditDocumentGuard(long spoaId);
    std::optional<Notice> CanDeleteDocument(long spoaId);

    // Removes the amendment and puts the order's offers back as the order and its remaining
    // amendments make them, in one transaction; the guard is asked again inside it. False after a
    // refusal or failure has been shown; nothing of the delete then stays.
    bool DeleteDocument(long spoaId);

    // A new amendment of the company's and year's order: the order's header and cess, and the lines
    // and terms of its latest amendment, else of the order. Nothing when the order is not one of
    // them. Database failures are thrown.
    std::optional<OrderAmendment> StartFromOrder(long spOrdId);

    // The stored amendment with its order; nothing when it does not exist or its order is another
    // company's or year's. Database failures are thrown.
    std::optional<LoadedAmendment> LoadAmendment(long spoaId);

private:
    struct Offer {
        long id = 0;
        std::vector<OfferedRow> rows;
    };
    struct OrderRow {
        QDate date;
        bool open = false;
    };
    std::optional<OrderRow> orderRow(long spOrdId);
    std::vector<Offer> offers(long spOrdId);
    // Per offer: what was drawn of each product.
    std::map<long, ProductQtys> issuedByOffer(long spOrdId);
    std::vector<OrderLine> storedLines(const char* sql, long id);
    std::vector<OrderTerm> storedTerms(const char* sql, long id);
    void writeOffer(const Offer& current, std::vector<OfferedRow> target);
    std::optional<Notice> laterAmendment(long spoaId, const QString& verb);
    // What a delete of the amendment puts into each offer; a refusal when that is short.
    struct Restore {
        std::vector<Offer> current;
        std::vector<std::vector<OfferedRow>> target;
        std::optional<Notice> refusal;
    };
    Restore restorePlan(long spoaId, long spOrdId);
    // Checks and writes in one transaction; what stopped it when nothing was written (a refusal
    // of the checks also in r.check).
    std::optional<SaveStop> write(const OrderAmendment& a, bool strictFields, AmendmentSaveResult& r);

    db::ConnectionPtr year_;
    db::ConnectionPtr master_;
    int newId_;
    int oldId_;
    int userId_;
    int docId_;
};

#pragma once

// Reading and writing sales orders in the year file: the save (new and edited) in one transaction
// with its lines, terms, special-field values, link offers and, for an order made from links, its
// draw; the edit and delete guards; the delete transaction; loading a stored order for display, for
// browsing and for the copy into a new order.

#include "DocumentSave.h"
#include "OrderCalc.h"
#include "SalesOrder.h"
#include "Settings.h"
#include "db/Connection.h"

#include <optional>
#include <string_view>
#include <vector>

// Ids and number under which an order was stored.
struct SavedOrder {
    long spOrdId = 0;
    QString docPref;
    long docNo = 0;          // may differ from the typed number when that was taken meanwhile
    long lnkTrn1Id = 0;
    std::vector<long> offerIds;
    double net = 0;
};

// Refused: `check` says why and where.
struct OrderSaveResult : DocumentSaveResult {
    OrderCheck check;
    SavedOrder saved;
};

// What the edit guard allows.
struct OrderEditGuard {
    std::optional<Notice> refusal;  // shown by the caller; edit stops
    bool drawnOn = false;           // later documents drew on it
    bool scheduled = false;         // a delivery schedule splits it

    bool allowed() const { return !refusal.has_value(); }
    // Date, party and Open Quantity stay as they are while it is edited.
    bool keepsHeader() const { return drawnOn || scheduled; }
};

class OrderStore {
public:
    // Works on the open company and year: gcnYear, gcnMaster, gNewId, gOldId, gUserId.
    OrderStore();
    OrderStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId);

    // Checks and saves the order. Every message (the check's, a record deleted meanwhile, a missing
    // base, a database failure naming the file) is shown here. The order passed in is not changed:
    // after a refusal or a rollback the window still holds what the user entered. After a commit
    // gPrintTrnId and gAmtWords are set for printing.
    OrderSaveResult SaveDocument(const SalesOrder& order, bool strictFields, bool zeroExciseAllowed);

    // Removes the order with everything its save wrote, in one transaction. False after a failure
    // has been shown; nothing of the delete then stays.
    bool DeleteDocument(long spOrdId);

    // Guards. Edit: an order made from links, one with an amendment, or one drawn on under a
    // definition that forbids editing, is refused. Delete: one with a delivery schedule, one with an
    // amendment, or one drawn on under a definition that forbids deleting. A failed read refuses.
    // The save of an edit and the delete ask them again inside their transactions and refuse with
    // the same messages; an edit of an order scheduled or drawn on since Edit was pressed is refused
    // too when it changes the date, party or Open Quantity.
    OrderEditGuard EditDocumentGuard(const SalesOrder& shown);
    std::optional<Notice> CanDeleteDocument(long spOrdId);
    bool IsOrderDrawnOn(long spOrdId);

    // The stored order with its lines, terms and special-field values (the fields the company defines
    // now, with what was stored for them); nothing when it is not a sales order of the company and
    // year. Database failures are thrown.
    std::optional<SalesOrder> LoadOrder(long spOrdId);

    // The company's and year's order whose prefix (trimmed, in capitals) followed directly by its
    // number is the text typed (trimmed, in capitals); 0 when none. Database failures are thrown.
    long FindOrderByOldNo(const QString& text);

private:
    std::vector<LinkDefinition> definitionsAsBase();
    // The guards' own reads; database failures are thrown.
    OrderEditGuard editGuard(const SalesOrder& shown);
    std::optional<Notice> deleteRefusal(long spOrdId);
    // The save's transaction; what stopped it when it wrote nothing, else the ids in `s`.
    std::optional<SaveStop> write(const SalesOrder& o, SavedOrder& s);
    void removeOrder(long spOrdId);

    db::ConnectionPtr year_;
    db::ConnectionPtr master_;
    int newId_;
    int oldId_;
    int userId_;
    int locId_;
};

// The stored lines, terms and special-field values of an order or an amendment, as the windows show
// them. `sql` selects, for one bound id, SrNo, PrdId, Qty, Rate, UnitId, EDRate, EDVal, STax1Rate,
// STax1Val, Disc1Rate, Disc1Val, PrdExt3 (lines) or TermId, TermVal (terms), in display order; the
// amount, sub-total and total are worked out again from them. `valueSql` gives the stored value of
// one field for the bound id and SPFldId. Database failures are thrown.
std::vector<OrderLine> LoadStoredLines(db::Connection& year, db::Connection& master, std::string_view sql, long id);
std::vector<OrderTerm> LoadStoredTerms(db::Connection& year, db::Connection& master, std::string_view sql, long id);
std::vector<OrderSpecialField> LoadStoredSpecialFields(db::Connection& year, db::Connection& master, int newId,
                                                       int docId, std::string_view valueSql, long id);

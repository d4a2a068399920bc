#pragma once

// Reading and writing delivery challans in the year file: the save (new and edited) in one
// transaction with its stock entry, tie row, link offers and draw; the edit and delete guards; the
// delete transaction; and loading a stored challan for display and browsing.

#include "Challan.h"
#include "ChallanCalc.h"
#include "DocumentSave.h"
#include "LinkPosting.h"
#include "Settings.h"
#include "db/Connection.h"

#include <optional>
#include <vector>

// Ids and number under which a challan was stored.
struct SavedChallan {
    long spId = 0;
    QString docPref;
    long docNo = 0;          // may differ from the typed number when that was taken meanwhile
    long sf1Id = 0;
    long mdlDefMId = 0;
    long lnkTrn1Id = 0;
    std::vector<long> offerIds;
    double net = 0;
};

// Refused: `check` says why and where; a refusal of the recheck inside the save is at its grid line.
struct SaveResult : DocumentSaveResult {
    ChallanCheck check;
    SavedChallan saved;
};

// What the edit guard allows.
struct EditGuard {
    std::optional<Notice> refusal;  // shown by the caller; edit stops
    bool drawnOn = false;           // later documents drew on it: date and party stay locked

    bool allowed() const { return !refusal.has_value(); }
};

class ChallanStore {
public:
    // Works on the open company and year: gcnYear, gcnMaster, gcnDocSet, gcnSys (the years' files),
    // gNewId, gOldId, gUserId.
    ChallanStore();
    ChallanStore(db::ConnectionPtr year, db::ConnectionPtr master, db::ConnectionPtr docSet, db::ConnectionPtr sys,
                 int newId, int oldId, int userId);

    void setBaseLineSerialFinder(BaseLineFinder finder) { findBaseLineSrNo_ = std::move(finder); }

    // Checks and saves the challan. Inside the save's transaction the balance of every base a line
    // draws from is checked again (RecheckEntry): a refusal comes back as Refused at the grid line.
    // Every message (the check's, a record deleted meanwhile, a missing base, a database failure) is
    // shown here. The challan passed in is not changed: after a refusal or a rollback the window
    // still holds what the user entered and its ids as before. After a commit gPrintTrnId and
    // gAmtWords are set for printing.
    SaveResult SaveDocument(const DeliveryChallan& challan, bool strictFields);

    // Removes the challan with everything its save wrote, in one transaction. False after a failure
    // or a refusal has been shown; nothing of the delete then stays.
    bool DeleteDocument(long spId);

    // Guards. Edit: a challan made from links, one that a stored invoice bills by its number, or
    // one drawn on under a definition that forbids editing, is refused. Delete: a challan that a
    // stored invoice bills by its number, or one drawn on under a definition that forbids deleting.
    // A failed read refuses.
    // The save of an edit and the delete ask them again inside their transactions and refuse with
    // the same messages (Refused, the notice in `check`); an edit of a challan drawn on since Edit
    // was pressed is refused too when it changes the date or the party.
    EditGuard EditDocumentGuard(const DeliveryChallan& shown);
    std::optional<Notice> CanDeleteDocument(long spId);
    bool IsChallanDrawnOn(long spId);
    // An excise invoice of either kind (165 or 161) of the company and year bills the challan by its
    // number (its DCGRN). Deleting that invoice frees the challan again. Database failures are thrown.
    bool IsChallanBilled(long spId);

    // The stored challan with its lines and posting ids; nothing when it is not a challan of the
    // company and year. Database failures are thrown.
    std::optional<DeliveryChallan> LoadChallan(long spId);

private:
    std::vector<LinkDefinition> definitionsAsBase();
    // The save's transaction; what stopped it when it wrote nothing, else the ids in `s`.
    std::optional<SaveStop> write(const DeliveryChallan& c, SavedChallan& s);
    // The delete guard's own reads; database failures are thrown.
    std::optional<Notice> deleteRefusal(long spId);

    db::ConnectionPtr year_;
    db::ConnectionPtr master_;
    db::ConnectionPtr docSet_;
    db::ConnectionPtr sys_;
    int newId_;
    int oldId_;
    int userId_;
    int locId_;
    QDate frDt_;   // the financial year a challan's date must lie in
    QDate toDt_;
    QString stockSttsId_;
    QString engnDat_;
    BaseLineFinder findBaseLineSrNo_;
};

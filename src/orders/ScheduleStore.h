#pragma once

// Reading and writing delivery schedules in the year file: the save (new and edited) in one
// transaction with its item lines, periods and link offers; the delete; loading a stored schedule
// for display and an order of open quantities for a new one; the numbering, which runs over every
// schedule of the year file whatever its company, while a company sees only the schedules of its
// own orders.

#include "DocumentSave.h"
#include "Schedule.h"
#include "db/Connection.h"

#include <optional>
#include <vector>

// Ids and number under which a schedule was stored.
struct SavedSchedule {
    long id = 0;
    long schNo = 0;           // may differ from the typed number when that was taken meanwhile
    std::vector<long> offerIds;
};

// Refused: `check` says where. OrderMissing: the order scheduled was deleted meanwhile.
struct ScheduleSaveResult : DocumentSaveResult {
    ScheduleCheck check;
    SavedSchedule saved;
};

// An order of open quantities as a new schedule takes it.
struct ScheduleOrder {
    long spOrdId = 0;
    QString orderNo;          // prefix followed directly by the number
    QDate docDate;
    int partyId = 0;
    QString partyCode;
    QString partyName;
    std::vector<ScheduleLine> lines;   // in the order the lines table holds them, quantity 1
};

class ScheduleStore {
public:
    // Works on the open company and year: gcnYear, gcnMaster, gNewId, gOldId, gUserId.
    ScheduleStore();
    ScheduleStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId);

    // Checks and saves the schedule. Every message (the check's, a record deleted meanwhile, a
    // database failure naming the file) is shown here. The schedule passed in is not changed: after a
    // refusal or a rollback the window still holds what the user entered. After a commit gPrintTrnId
    // is the schedule's id.
    ScheduleSaveResult SaveDocument(const DeliverySchedule& schedule);

    // Removes the schedule with its lines, periods and offers in one transaction; the draws of
    // documents made from it stay. False after a failure has been shown; nothing of it then stays.
    bool DeleteDocument(long id);

    // The stored schedule with its order, lines and periods (keys 1..n in line and period order);
    // nothing when it has no lines. Database failures are thrown.
    std::optional<DeliverySchedule> LoadSchedule(long id);
    // The order of the company and year, with its lines; nothing when it is not there. Database
    // failures are thrown.
    std::optional<ScheduleOrder> LoadOrder(long spOrdId);

    // The next number: the largest of every schedule of the year file plus one.
    long ProposeNumber();
    // Whether another schedule of the company and year (other than `exceptId`) has the number.
    // Database failures are thrown.
    bool NumberTaken(long schNo, long exceptId);
    // Whether a later document of the company and year drew on one of the schedule's offers.
    bool IsScheduleDrawnOn(long id);

private:
    // The save's transaction; what stopped it when it wrote nothing, else the ids in `out`.
    std::optional<SaveStop> write(const DeliverySchedule& s, SavedSchedule& out);

    db::ConnectionPtr year_;
    db::ConnectionPtr master_;
    int newId_;
    int oldId_;
    int userId_;
    int locId_;
};

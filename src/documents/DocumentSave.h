#pragma once

// How a document's save ends, told the same way by every document store. The save's transaction
// either commits, or stops before anything of it stays written: a refusal (a check made inside the
// transaction, an edit guard asked again, an added step, the recheck of what entry checked), the
// edited record or the order it belongs to deleted meanwhile, a drawn line's base offer gone, or a
// database failure. The user is told why once the transaction has been rolled back, so that no
// message holds the file's write lock; after a commit the print dialogs are handed the document.

#include "DocNotice.h"
#include "db/Connection.h"

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

enum class SaveStatus {
    Saved,
    Refused,        // a check, an edit guard, an added step or the recheck inside the save refused
    RecordDeleted,  // the edited document was deleted meanwhile by somebody else
    MissingBase,    // a drawn line's base offer is gone
    OrderMissing,   // the order an amendment or a schedule belongs to is no longer there
    Failed          // the database refused; nothing was written
};

// What every store's save result starts with; the store adds what its window needs of a refusal
// and of the document saved.
struct DocumentSaveResult {
    using Status = SaveStatus;
    Status status = Status::Failed;

    bool ok() const { return status == Status::Saved; }
};

// What stopped a save before anything of it stayed written.
struct SaveStop {
    SaveStatus status = SaveStatus::Refused;
    Notice notice;                    // what the user is told
    std::optional<int> recheckLine;   // refused by the recheck of entry: the line it names (-1: none)

    static SaveStop refused(Notice notice) { return SaveStop{SaveStatus::Refused, std::move(notice), {}}; }
    // "Can't save. Somebody else has deleted this record."
    static SaveStop recordDeleted();
};

// A step inside a save that refuses it with its own message: everything is rolled back and the
// notice is shown once.
class SaveRefused : public std::runtime_error {
public:
    explicit SaveRefused(Notice notice) : std::runtime_error(notice.text.toStdString()), notice_(std::move(notice)) {}
    const Notice& notice() const { return notice_; }

private:
    Notice notice_;
};

// How a failure of a save is put to the user. By default a database failure names its reason under
// "Save Error" (DatabaseFailureNotice) and any other exception is not caught.
struct SaveFailureNotices {
    std::function<Notice(const db::DbError&)> database;
    std::function<Notice(const std::exception&)> other;
};

// Runs `write`, a save's whole transaction: it gives nothing once it has committed, or what stopped
// it. Thrown from it: EntryRecheckRefused (Refused at its line), SaveRefused (Refused), MissingBaseOffer
// ("Can't Save. Some problem occured while saving.") and a database failure (Failed, as `failures`
// says). Whatever stopped the save has been shown when this returns.
std::optional<SaveStop> RunSave(const std::function<std::optional<SaveStop>()>& write,
                                const SaveFailureNotices& failures = {});

// The save of a store whose result holds the window's `check` (ok, notice) and the ids the document
// was `saved` under. A failed check is shown and refuses; otherwise `write(saved)` runs as RunSave
// runs it. The result takes the status, a refusal's notice into its check, and the ids after a
// commit. Gives what stopped the save (it has been shown), nothing after a commit.
template <class Result, class Write>
std::optional<SaveStop> SaveChecked(Result& result, Write&& write)
{
    if (!result.check) {
        result.status = SaveStatus::Refused;
        result.check.notice.show();
        return SaveStop::refused(result.check.notice);
    }
    decltype(result.saved) saved;
    std::optional<SaveStop> stop = RunSave([&] { return write(saved); });
    result.status = stop ? stop->status : SaveStatus::Saved;
    if (!stop) {
        result.saved = std::move(saved);
    } else if (stop->status == SaveStatus::Refused) {
        result.check.ok = false;
        result.check.notice = stop->notice;
    }
    return stop;
}

// What the print dialogs print next: the document `trnId` (gPrintTrnId) and its net in words
// (gAmtWords).
void SetPrintTarget(long trnId, double net);

/*
 * RunSave runs a save's write step and turns each exception it knows into a SaveStop with a status
 * and a notice. The notice is shown once, and the stop is returned; nullopt means the write
 * finished without a stop. SetPrintTarget stores globals for the printing that follows a save.
 */
#include "DocumentSave.h"

#include "EntryRecheck.h"
#include "Globals.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "Words.h"

#include <QDebug>

SaveStop SaveStop::recordDeleted()
{
    return SaveStop{SaveStatus::RecordDeleted,
                    Notice{QStringLiteral("Can't save. Somebody else has deleted this record."), QString(),
                           prompt::Icon::Warning},
                    {}};
}

std::optional<SaveStop> RunSave(const std::function<std::optional<SaveStop>()>& write,
                                const SaveFailureNotices& failures)
{
    std::optional<SaveStop> stop;
    try {
        // The write may also return a stop of its own, which is shown in the same way.
        stop = write();
    } catch (const EntryRecheckRefused& e) {
        // The line index is kept, so the window can point at the refused line.
        stop = SaveStop{SaveStatus::Refused, e.notice(), e.lineIndex()};
    } catch (const SaveRefused& e) {
        stop = SaveStop::refused(e.notice());
    } catch (const MissingBaseOffer& e) {
        // The message tells the clerk only that the save failed; the error output keeps what failed,
        // for whoever traces it.
        qWarning().noquote() << QStringLiteral("The save stopped: %1").arg(QString::fromUtf8(e.what()));
        stop = SaveStop{SaveStatus::MissingBase,
                        Notice{QStringLiteral("Can't Save. Some problem occured while saving."),
                               QStringLiteral("Save Error"), prompt::Icon::Information},
                        {}};
    } catch (const db::DbError& e) {
        stop = SaveStop{SaveStatus::Failed,
                        failures.database ? failures.database(e) : DatabaseFailureNotice(e, QStringLiteral("Save Error")),
                        {}};
    } catch (const std::exception& e) {
        // Without an other handler, the exception leaves RunSave unchanged and nothing is shown.
        if (!failures.other)
            throw;
        stop = SaveStop{SaveStatus::Failed, failures.other(e), {}};
    }
    // The transaction is gone by now, committed or rolled back.
    if (stop)
        stop->notice.show();
    return stop;
}

void SetPrintTarget(long trnId, double net)
{
    // Sets the document id and the net amount in words that printing reads from the globals.
    gPrintTrnId = trnId;
    gAmtWords = AmtInWords(net, 0);
}

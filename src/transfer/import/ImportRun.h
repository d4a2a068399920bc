#pragma once

// One import run, as "&Ok" of the import window starts it: the run log "KImport.log" made anew with
// its header, the sixteen master phases, then (when asked for) the delivery challans; each phase in
// a transaction of its own, the run stopping at the first that fails. Plain code: the window only
// gathers the choices and shows the progress.

#include "ImportChallans.h"

#include <QDateTime>

namespace importer {

inline const QString kImportLogName = QStringLiteral("KImport.log");

struct ImportOptions {
    bool masters = false;
    bool transactions = false;   // the delivery challans; the masters run before them in any case
};

struct ImportOutcome {
    bool logCreated = false;
    QString logError;                              // why the log could not be made; nothing was imported
    std::optional<merge::PhaseFailure> failure;    // the phase that failed and was rolled back
    QStringList committed;                         // the phases that stay, in run order
};

ImportOutcome RunImport(const merge::MergeSource& source, const ImportDestination& destination,
                        const ImportOptions& options, merge::ProgressSink& progress, const QDateTime& now);

} // namespace importer

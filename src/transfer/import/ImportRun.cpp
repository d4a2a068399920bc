/*
 * RunImport makes the run log in the program folder and returns at once when it cannot, leaving
 * the error in the outcome and nothing imported. It then writes the log header and runs the master
 * phases whenever either option is set, all with one context built from the source's and the
 * destination's master files. After that it runs the challans phase on the open year's file if
 * transactions were asked for, and closes with a stopped line after any failure.
 */
#include "ImportRun.h"

#include "ImportMasters.h"

#include <QDir>

namespace importer {

ImportOutcome RunImport(const merge::MergeSource& source, const ImportDestination& destination,
                        const ImportOptions& options, merge::ProgressSink& progress, const QDateTime& now)
{
    ImportOutcome outcome;
    merge::RunLog log;
    outcome.logCreated = log.create(QDir(destination.programFolder).filePath(kImportLogName), &outcome.logError);
    if (!outcome.logCreated)
        return outcome;
    merge::WriteRunLogHeader(log, now, source.caption, destination.companyName, destination.yearFrom,
                             destination.yearTo);
    progress.runStarted();

    merge::MergeRunner runner(log, progress);
    if (options.masters || options.transactions) {
        const merge::MasterMergeContext context{*source.master, *destination.master, source.companyId,
                                                destination.companyId, destination.yearId};
        bool all = true;
        // Named with its namespace: the merge's own MasterPhases takes the same context.
        for (const ImportPhase& phase : importer::MasterPhases(context))
            all = all && RunImportPhase(runner, phase);
        // The separator is written only when every master phase committed.
        if (all)
            runner.line();
    }
    // This phase is called even after a master phase has failed; RunImportPhase then returns false
    // without running it, because the runner has stopped.
    if (options.transactions)
        RunImportPhase(runner, {QStringLiteral("Delivery Challans"), destination.year,
                                [&](merge::ProgressSink&) { return ImportDeliveryChallans(source, destination); }});
    if (runner.failure())
        log.line(StoppedLine(*runner.failure()));

    progress.runFinished();
    log.close();
    outcome.failure = runner.failure();
    outcome.committed = runner.committed();
    return outcome;
}

} // namespace importer

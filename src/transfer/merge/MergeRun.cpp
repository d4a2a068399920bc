/*
 * Builds the destination from the program's open company and year, and drives one merge run. The
 * log is created first, and if that fails nothing is merged. The master phases then run through
 * one runner. The document part follows only when it is given and the run has not stopped. A
 * stopping failure is written at the end of the log, and the outcome is then filled from the
 * runner.
 */
#include "MergeRun.h"

#include "MasterMerges.h"

#include "DocNotice.h"
#include "Globals.h"

#include <QDir>

namespace merge {

MergeDestination OpenDestination()
{
    MergeDestination d;
    d.master = gcnMaster.get();
    d.year = gcnYear.get();
    d.dataSet = gcnDataSet.get();
    d.programFolder = gAppPath;
    d.companyName = gCompName;
    d.companyId = gNewId;
    d.yearId = gOldId;
    d.userId = gUserId;
    d.locId = gLocId;
    // An empty status falls back to kSttsIdNormal, so every merged document carries a status.
    d.sttsId = gSttsId.isEmpty() ? kSttsIdNormal : gSttsId;
    d.engnDat = gEngnDat;
    d.yearFrom = gFrDt;
    d.yearTo = gToDt;
    return d;
}

MergeOutcome RunMerge(const MergeSource& source, const MergeDestination& destination, const MergeOptions& options,
                      ProgressSink& progress, const QDateTime& now, const DocumentMerge& documents)
{
    MergeOutcome outcome;
    RunLog log;
    outcome.logCreated =
        log.create(QDir(destination.programFolder).filePath(kMergeLogName), &outcome.logError);
    // Returning here leaves failure empty and committed empty; only logError says why the run did
    // not start.
    if (!outcome.logCreated)
        return outcome;
    WriteRunLogHeader(log, now, source.caption, destination.companyName, destination.yearFrom, destination.yearTo);
    progress.runStarted();

    MergeRunner runner(log, progress);
    if (options.masters) {
        const MasterMergeContext context{*source.master, *destination.master, source.companyId,
                                         destination.companyId, destination.yearId};
        // The empty line closing the masters is written only when every master phase committed; a
        // failed master phase leaves it out and stops the run.
        if (runner.runAll(MasterPhases(context)))
            runner.line();
    }
    // Documents are skipped after a master failure, so no document is written against masters that
    // were rolled back.
    if (documents && !runner.stopped())
        documents(runner, source, destination, options);
    // A phase that stopped the run says so where its count lines would have stood, as a kind of
    // documents that failed does.
    if (runner.failure()) {
        log.line(NotMergedLine(*runner.failure()));
        log.line(QStringLiteral("Merge stopped at \"%1\": what was merged before it stays.").arg(runner.failure()->phase));
    }

    progress.runFinished();
    log.close();
    outcome.failure = runner.failure();
    outcome.failedKinds = runner.failedKinds();
    outcome.committed = runner.committed();
    return outcome;
}

} // namespace merge

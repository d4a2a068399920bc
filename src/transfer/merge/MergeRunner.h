#pragma once

// A run is a list of phases. Each phase writes one destination file in one transaction of its own
// (BEGIN IMMEDIATE: it holds the file's write lock from its start, so no other user's save comes in
// between) and, once committed, its count lines go into the run log. A phase that fails is rolled
// back whole and stops the run; the phases committed before it stay.

#include "ProgressSink.h"
#include "RunLog.h"

#include "db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace merge {

// One line of the run log: the label followed by the number of rows (or documents) added, then the
// lines that say what of the phase's source was left out or written incomplete, each as it stands.
struct CountLine {
    QString label;
    long count = 0;
    QStringList details = {};
};

struct MergePhase {
    QString name;     // the phase as a failure message names it, e.g. "Accounts"
    QString title;    // shown while it runs; empty keeps the title shown before
    db::Connection* destination = nullptr;   // the file the phase's transaction is on
    // Does the phase's work inside the transaction; gives its count lines.
    std::function<std::vector<CountLine>(ProgressSink&)> body;
};

struct PhaseFailure {
    QString phase;    // the failed phase's name
    QString reason;   // in the user's words; names the file
};

// The log's line for a phase that was rolled back: its name, that nothing of it stays, and why.
QString NotMergedLine(const PhaseFailure& failure);

class MergeRunner {
public:
    MergeRunner(RunLog& log, ProgressSink& progress) : log_(log), progress_(progress) {}

    // Runs the phase unless the run has stopped. False when it did not run or failed.
    bool run(const MergePhase& phase);
    bool runAll(const std::vector<MergePhase>& phases);
    // Runs a phase whose failure does not stop the run (a kind of documents): it is rolled back whole,
    // the log says so in place of its count lines, and the run goes on. False when it did not run or
    // failed.
    bool runKind(const MergePhase& phase);
    // Stops the run for a failure outside any phase (a source file that does not open).
    void stop(PhaseFailure failure);

    // A line of the log outside any phase (an empty line between sections); none once stopped.
    void line(const QString& text = {});

    bool stopped() const { return failure_.has_value(); }
    const std::optional<PhaseFailure>& failure() const { return failure_; }
    // The phases run by runKind that failed, in run order.
    const std::vector<PhaseFailure>& failedKinds() const { return failedKinds_; }
    // The phases committed so far, in run order.
    const QStringList& committed() const { return committed_; }

    RunLog& log() { return log_; }
    ProgressSink& progress() { return progress_; }

private:
    // Runs the phase in its transaction: its count lines, or why it was rolled back.
    std::optional<PhaseFailure> attempt(const MergePhase& phase, std::vector<CountLine>& lines);
    void committedWith(const MergePhase& phase, const std::vector<CountLine>& lines);

    RunLog& log_;
    ProgressSink& progress_;
    std::optional<PhaseFailure> failure_;
    std::vector<PhaseFailure> failedKinds_;
    QStringList committed_;
};

} // namespace merge

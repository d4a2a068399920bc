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

// One line of the run log: the label followed by the number of rows (or documents) added.
struct CountLine {
    QString label;
    long count = 0;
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

class MergeRunner {
public:
    MergeRunner(RunLog& log, ProgressSink& progress) : log_(log), progress_(progress) {}

    // Runs the phase unless the run has stopped. False when it did not run or failed.
    bool run(const MergePhase& phase);
    bool runAll(const std::vector<MergePhase>& phases);

    // A line of the log outside any phase (an empty line between sections); none once stopped.
    void line(const QString& text = {});

    bool stopped() const { return failure_.has_value(); }
    const std::optional<PhaseFailure>& failure() const { return failure_; }
    // The phases committed so far, in run order.
    const QStringList& committed() const { return committed_; }

    RunLog& log() { return log_; }
    ProgressSink& progress() { return progress_; }

private:
    RunLog& log_;
    ProgressSink& progress_;
    std::optional<PhaseFailure> failure_;
    QStringList committed_;
};

} // namespace merge

/*
 * Runs merge phases, each in its own destination transaction, and keeps the run's record. attempt
 * does a phase's work and turns any exception into a failure; committedWith logs the count lines
 * of a phase that stayed. run and runAll stop the whole run at the first failure, while runKind
 * logs a failed kind and goes on. Once failure_ is set, run, runKind and line do nothing.
 */
#include "MergeRunner.h"

#include <QDebug>

namespace merge {

QString NotMergedLine(const PhaseFailure& failure)
{
    return QStringLiteral("%1 : not merged, nothing of it was written: %2").arg(failure.phase, failure.reason);
}

std::optional<PhaseFailure> MergeRunner::attempt(const MergePhase& phase, std::vector<CountLine>& lines)
{
    if (!phase.title.isEmpty())
        progress_.showTitle(phase.title);
    progress_.phaseStarted();
    std::optional<PhaseFailure> failure;
    try {
        db::Transaction transaction(*phase.destination);
        lines = phase.body(progress_);
        // Commit comes only after the body returns, so a throw from the body or from commit leaves
        // the phase uncommitted and reports it as failed.
        transaction.commit();
    } catch (const db::DbError& e) {
        failure = PhaseFailure{phase.name, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        // A fault of the program, not of the files: the support person needs its text.
        qWarning().noquote() << QStringLiteral("Merge phase %1 failed: %2")
                                    .arg(phase.name, QString::fromUtf8(e.what()));
        failure = PhaseFailure{phase.name, QStringLiteral("An internal error occurred. The details are in the "
                                                          "program's error output.")};
    }
    // itemFinished follows success and failure alike, so progress advances once for every phase
    // attempted.
    progress_.itemFinished();
    return failure;
}

void MergeRunner::committedWith(const MergePhase& phase, const std::vector<CountLine>& lines)
{
    committed_.push_back(phase.name);
    for (const CountLine& l : lines) {
        // Each count line is followed by its own detail lines, so the log keeps them grouped under
        // the label they explain.
        log_.count(l.label, l.count);
        for (const QString& detail : l.details)
            log_.line(detail);
    }
}

bool MergeRunner::run(const MergePhase& phase)
{
    if (stopped())
        return false;
    std::vector<CountLine> lines;
    failure_ = attempt(phase, lines);
    if (failure_)
        return false;
    committedWith(phase, lines);
    return true;
}

bool MergeRunner::runAll(const std::vector<MergePhase>& phases)
{
    for (const MergePhase& p : phases)
        if (!run(p))
            return false;
    return true;
}

bool MergeRunner::runKind(const MergePhase& phase)
{
    if (stopped())
        return false;
    std::vector<CountLine> lines;
    // A failed kind is logged in place of its count lines, but failure_ stays unset, so the kinds
    // after it still run.
    if (auto failure = attempt(phase, lines)) {
        log_.line(NotMergedLine(*failure));
        failedKinds_.push_back(std::move(*failure));
        return false;
    }
    committedWith(phase, lines);
    return true;
}

void MergeRunner::stop(PhaseFailure failure)
{
    // Only the first failure is kept; a later stop does not replace the one the run stopped at.
    if (!stopped())
        failure_ = std::move(failure);
}

void MergeRunner::line(const QString& text)
{
    if (!stopped())
        log_.line(text);
}

} // namespace merge

#include "MergeRunner.h"

#include <QDebug>

namespace merge {

bool MergeRunner::run(const MergePhase& phase)
{
    if (stopped())
        return false;
    if (!phase.title.isEmpty())
        progress_.showTitle(phase.title);
    progress_.phaseStarted();
    std::vector<CountLine> lines;
    try {
        db::Transaction transaction(*phase.destination);
        lines = phase.body(progress_);
        transaction.commit();
    } catch (const db::DbError& e) {
        failure_ = PhaseFailure{phase.name, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        // A fault of the program, not of the files: the support person needs its text.
        qWarning().noquote() << QStringLiteral("Merge phase %1 failed: %2").arg(phase.name, QString::fromUtf8(e.what()));
        failure_ = PhaseFailure{phase.name, QStringLiteral("An internal error occurred. The details are in the "
                                                           "program's error output.")};
    }
    progress_.itemFinished();
    if (failure_)
        return false;
    committed_.push_back(phase.name);
    for (const CountLine& l : lines)
        log_.count(l.label, l.count);
    return true;
}

bool MergeRunner::runAll(const std::vector<MergePhase>& phases)
{
    for (const MergePhase& p : phases)
        if (!run(p))
            return false;
    return true;
}

void MergeRunner::line(const QString& text)
{
    if (!stopped())
        log_.line(text);
}

} // namespace merge

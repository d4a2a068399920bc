/*
 * RunImportPhase wraps an ImportPhase in a merge::MergePhase whose body hands back no count lines.
 * It keeps the body's report aside and writes it to the runner's log only after runner.run has
 * committed: the notes first, then the counts. A failed phase writes one line with the runner's
 * reason instead. StoppedLine forms the run's closing line after such a failure, and
 * CopyCodeIfFree decides, for each row being added, whether its source code can be kept.
 */
#include "ImportPhase.h"

namespace importer {

bool RunImportPhase(merge::MergeRunner& runner, const ImportPhase& phase)
{
    // A stopped runner runs nothing, so a phase called after an earlier failure returns false at
    // once and leaves the log untouched.
    if (runner.stopped())
        return false;
    // The runner writes the lines a body gives it; this body gives none, so that the notes come
    // before the count lines and both only once the phase has committed.
    PhaseReport report;
    const merge::MergePhase run{phase.name, {}, phase.destination, [&](merge::ProgressSink& progress) {
                                    report = phase.body(progress);
                                    return std::vector<merge::CountLine>{};
                                }};
    if (!runner.run(run)) {
        runner.log().line(QStringLiteral("%1 : not imported, the phase was rolled back. %2")
                              .arg(phase.name, runner.failure()->reason));
        return false;
    }
    for (const QString& note : report.notes)
        runner.log().line(note);
    for (const merge::CountLine& line : report.counts)
        runner.log().count(line.label, line.count);
    return true;
}

QString StoppedLine(const merge::PhaseFailure& failure)
{
    return QStringLiteral("Import stopped at \"%1\": what was imported before it stays.").arg(failure.phase);
}

void CopyCodeIfFree(merge::NewRow& row, merge::MasterScope& m, const merge::MasterTable& table, const db::Value& code,
                    const db::Value& name, const char* what, QStringList& notes)
{
    const QString text = code.toQString();
    // A blank code is copied as it stands, and so is any code for which merge::CodeIfFree gives
    // back a non-empty text. Otherwise the column is set empty and a note names the row.
    if (text.trimmed().isEmpty() || !merge::CodeIfFree(m.dst, table, text).isEmpty()) {
        row.text(table.codeColumn, code);
        return;
    }
    row.set(table.codeColumn, QString());
    notes << QStringLiteral("Code \"%1\" of the %2 \"%3\" is already in use; the %2 was imported without a code.")
                 .arg(text.trimmed(), QString::fromLatin1(what), name.toQString().trimmed());
}

} // namespace importer

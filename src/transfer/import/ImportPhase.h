#pragma once

// One phase of an import run, on the merge's runner: a transaction of its own on the file it
// writes, committed whole or rolled back whole. Once committed, the rows it had to change (a code
// left blank, a reference with no namesake) and its count lines go into the run log; a phase that
// fails says so in the log instead, and the run stops there.

#include "MasterPhase.h"
#include "MergeRunner.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace importer {

struct PhaseReport {
    QStringList notes;                      // written before the count lines
    std::vector<merge::CountLine> counts;
};

struct ImportPhase {
    QString name;                           // as the log and the user are told of a failure
    db::Connection* destination = nullptr;  // the file the phase's transaction is on
    std::function<PhaseReport(merge::ProgressSink&)> body;
};

// False when the phase did not run (the run had stopped) or failed.
bool RunImportPhase(merge::MergeRunner& runner, const ImportPhase& phase);

// The run's closing line after a failed phase.
QString StoppedLine(const merge::PhaseFailure& failure);

// The source code of a row being added, unless a destination row already carries it: then the
// code is left blank and a note names the row. `what` names the kind of row ("account").
void CopyCodeIfFree(merge::NewRow& row, merge::MasterScope& m, const merge::MasterTable& table, const db::Value& code,
                    const db::Value& name, const char* what, QStringList& notes);

} // namespace importer

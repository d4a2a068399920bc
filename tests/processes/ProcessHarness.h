#pragma once

// Saves of one document kind from several program processes: two processes saving at once, and a
// process killed in the middle of its saves. A kind (a row of the table in test_processes.cpp) is
// a fixture class of its own subsystem's tests that says how one document is saved through the
// program's store and how a document of that kind is checked whole; the forking, the start signal,
// the kills and the reopening are here, once for every kind.

#include "db/Connection.h"

#include <functional>
#include <string>

namespace processes {

// Saves the `index`-th document of a process (1 or 2 in the two-process test, 0 for the process
// that is killed) on the connections that process opened for itself. True when it was saved.
using SaveOne = std::function<bool(int process, int index)>;

// Closes every connection of this process. A forked process must not share a database handle
// with its parent: everything is closed before a fork and each process opens the company for
// itself, as a program start does.
void CloseAll();

// Opens the system files and the demo company's first year as the company selection does, with
// `userId` logged in. A save reads the pending balances in every year file of the company; a
// clerk's program has those files open since the selection listed the bases, and so has each
// process here before its first save. False when a file could not be opened.
bool OpenForThisProcess(int userId);

// The saves that failed (were refused or rolled back) in each of the two processes.
struct FailedSaves {
    int here = -1;
    int there = -1;
};

// Runs `perProcess` saves in a forked process (process 2, user 2) and as many here (process 1,
// user 1), both starting at one signal, and gives how many failed in each. Fails the test when
// either process could not open the company or the other did not run to its end; afterwards this
// process has the company open again.
FailedSaves RunTwoProcesses(const SaveOne& save, int perProcess);

// Runs `save` once in a forked process (user 2) that opens the company for itself, and waits for
// its end: another program's save between two steps of this one. Fails the test when the other
// process could not open the company; afterwards this process has the company open again. True
// when the other process saved.
bool SaveInAnotherProcess(const std::function<bool()>& save);

struct KillRounds {
    int rounds = 12;
    int maxPauseMs = 60;
    unsigned seed = 20240601;
};

// Per round: a forked process opens the company and saves document after document until it is
// killed a random pause after its first save; then a fresh connection to the year file finds it
// sound, and `expectWhole` checks it. Prints how many kills hit an open write. Returns the
// documents the file holds at the end (as `expectWhole` counts them).
long long KillInTheMiddleOfSaves(const SaveOne& save, const KillRounds& how,
                                 const std::function<long long(db::Connection&)>& expectWhole);

// Every row of `header` (those `where` admits) has exactly `perHeader` rows in `lines` that carry
// its `key` (in their column `lineKey`, when it is named otherwise), and no row of `lines` lacks
// its header. With `lineId`, the lines of each header have ids that follow one another: no other
// save wrote lines between them.
struct LinesOf {
    const char* header;
    const char* key;
    const char* lines;
    const char* where = "1";
    const char* lineKey = nullptr;
    const char* lineId = nullptr;
};
void ExpectLines(db::Connection& cn, const LinesOf& t, long long perHeader);

// The single value of a query.
long long Count(db::Connection& cn, const std::string& sql, const db::Params& params = {});

// Numbering of the documents two processes saved, each typed with number 1: `sql` gives count(*),
// count(DISTINCT number), min(number), max(number) and count(DISTINCT id). Every document has its
// own id and its own number, the numbers running 1..documents.
void ExpectOwnNumbers(db::Connection& cn, const std::string& sql, long long documents);

// Each process's user (1 and 2) saved `perProcess` of the documents `sql` counts for the user
// bound to it.
void ExpectEachUserSaved(db::Connection& cn, const std::string& sql, long long perProcess);

} // namespace processes

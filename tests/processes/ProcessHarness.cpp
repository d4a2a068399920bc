/*
 * Runs one document kind's saves in forked processes and checks the year file with SQL afterwards.
 * Pipes carry one-byte start signals between parent and child. Each child reports its failed saves
 * as its exit code, with 100 and 101 kept for open and signal failures. Every fork is preceded by
 * CloseAll, and each process reopens the company for itself afterwards.
 */
#include "ProcessHarness.h"

#include "Company.h"
#include "Globals.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "lookups/PendingBalance.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace processes {

namespace {

void writeByte(int fd)
{
    const char c = 'x';
    // Retries only when a signal interrupted the write.
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

// False on end of file: the writer closed its end without writing, for example a child that exited
// before signalling.
bool readByte(int fd)
{
    char c;
    ssize_t n;
    while ((n = read(fd, &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// Indices run 0..count-1, so with count 15 a process saves documents 0 to 14.
int failedSaves(const SaveOne& save, int process, int count)
{
    int failed = 0;
    for (int i = 0; i < count; ++i)
        if (!save(process, i))
            ++failed;
    return failed;
}

} // namespace

void CloseAll()
{
    CloseYearFileConnections();
    ResetGlobals();
}

// gcnSys2 shares the handle of gcnSys, and a DbError from either open becomes false. The closing
// pending-balance read opens every year file of the company before any save.
bool OpenForThisProcess(int userId)
{
    try {
        gcnSys = OpenDatabase(gSysDbPath);
        gcnSys2 = gcnSys;
        gcnDataSet = OpenDatabase(gDataSetDbPath);
    } catch (const db::DbError&) {
        return false;
    }
    if (!OpenCompany(1, 1, *gcnSys))
        return false;
    gUserId = userId;
    BaseDocKey company;
    company.newId = 1;
    return GetPendingQtysAllYears(company, *gcnSys).has_value();
}

// The exit code carries the child's failure count, so 100 and 101 only stay distinct from it while
// perProcess is below 100.
FailedSaves RunTwoProcesses(const SaveOne& save, int perProcess)
{
    CloseAll();
    FailedSaves failed;
    int ready[2], go[2];
    // When the first pipe fails the second is not made, and no fork happens.
    const bool piped = pipe(ready) == 0 && pipe(go) == 0;
    EXPECT_TRUE(piped);
    const pid_t child = piped ? fork() : -1;
    EXPECT_GE(child, 0);
    if (child < 0)
        return failed;
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        if (!OpenForThisProcess(2))
            _exit(100);
        // The child signals ready only after its open succeeds, then blocks until the parent's go.
        writeByte(ready[1]);
        if (!readByte(go[0]))
            _exit(101);
        const int failed = failedSaves(save, 2, perProcess);
        CloseAll();
        _exit(failed);
    }

    // Dropping the unused ends lets each side's read see end of file once the other side exits.
    close(ready[1]);
    close(go[0]);
    const bool opened = OpenForThisProcess(1);
    const bool childReady = readByte(ready[0]);
    // Go is written even when this process could not open, so the child never blocks for ever.
    writeByte(go[1]);
    // A failed open counts all perProcess saves as failed here.
    failed.here = opened ? failedSaves(save, 1, perProcess) : perProcess;
    int status = 0;
    const bool waited = waitpid(child, &status, 0) == child;
    close(ready[0]);
    close(go[1]);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(childReady) << "the other process could not open the company";
    EXPECT_TRUE(waited && WIFEXITED(status) && WEXITSTATUS(status) <= perProcess)
        << "the other process did not run to its end";
    if (waited && WIFEXITED(status))
        failed.there = WEXITSTATUS(status);
    return failed;
}

// Without a start signal the parent just waits, and reopens only after the child has finished its
// save.
bool SaveInAnotherProcess(const std::function<bool()>& save)
{
    CloseAll();
    const pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        if (!OpenForThisProcess(2))
            _exit(100);
        const bool saved = save();
        CloseAll();
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    EXPECT_TRUE(OpenForThisProcess(1));
    EXPECT_TRUE(waited && WIFEXITED(status) && WEXITSTATUS(status) != 100)
        << "the other process could not open the company or did not run to its end";
    return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long long KillInTheMiddleOfSaves(const SaveOne& save, const KillRounds& how,
                                 const std::function<long long(db::Connection&)>& expectWhole)
{
    // Read before CloseAll, which resets the globals holding it.
    const QString yearPath = gYearDbPath;
    CloseAll();
    // The globals are gone with the connections; the year file's path and password stay known.
    const QString password = gDbPassword;

    // The fixed seed repeats the same pauses on every run: by default 12 rounds of 1 to 60 ms.
    std::mt19937 random(how.seed);
    std::uniform_int_distribution<int> pause(1, how.maxPauseMs);
    int killedMidWrite = 0;
    for (int round = 0; round < how.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child < 0)
            return 0;
        // The child saves without end and ignores each result; only SIGKILL stops it.
        if (child == 0) {
            close(ready[0]);
            if (!OpenForThisProcess(1))
                _exit(100);
            // The pause before the kill is counted from the end of the first save: however long
            // a save takes on this machine, the kill falls among whole saves and the next one's
            // steps.
            for (int i = 0;; ++i) {
                save(0, i);
                if (i == 0)
                    writeByte(ready[1]);
            }
        }
        close(ready[1]);
        const bool started = readByte(ready[0]);
        close(ready[0]);
        usleep(static_cast<useconds_t>(pause(random)) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(started);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (!started)
            return 0;
        // A journal file left beside the year file shows that the kill struck while a write
        // transaction was open.
        if (QFile::exists(yearPath + QStringLiteral("-journal")))
            ++killedMidWrite;

        // The next opener rolls a half-written save back; the file is sound and holds whole documents.
        auto cn = db::Connection::open(yearPath.toStdString(), password.toStdString());
        // The check runs on a fresh connection, after opening has rolled the half-written save
        // back.
        EXPECT_EQ(cn->query("PRAGMA integrity_check").at(0, 0).toText(), "ok");
        expectWhole(*cn);
    }
    auto cn = db::Connection::open(yearPath.toStdString(), password.toStdString());
    const long long saved = expectWhole(*cn);
    std::printf("[          ] %d of %d kills hit an open write; %lld documents saved whole\n", killedMidWrite,
                how.rounds, saved);
    return saved;
}

long long Count(db::Connection& cn, const std::string& sql, const db::Params& params)
{
    return cn.query(sql, params).at(0, 0).toInt();
}

// For header SPOrd, key SPOrdId and lines SPOrdDet, the column lineKey falls back to SPOrdId when
// not named.
void ExpectLines(db::Connection& cn, const LinesOf& t, long long perHeader)
{
    const std::string header = t.header;
    const std::string key = t.key;
    const std::string lines = t.lines;
    const std::string lineKey = t.lineKey ? t.lineKey : t.key;
    const std::string ofHeader = " FROM " + lines + " l WHERE l." + lineKey + " = h." + key;
    // The default where of "1" admits every header row.
    const std::string admitted = "SELECT count(*) FROM " + header + " h WHERE (" + t.where + ") AND ";
    EXPECT_EQ(Count(cn, admitted + "(SELECT count(*)" + ofHeader + ") <> ?", {perHeader}), 0)
        << header << " without " << perHeader << " rows in " << lines;
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM " + lines + " WHERE " + lineKey + " NOT IN (SELECT " + key + " FROM " +
                            header + ")"),
              0)
        << lines << " without its " << header;
    if (t.lineId) {
        const std::string id = t.lineId;
        // Contiguous ids give max-min+1 equal to the count: ids 7, 8, 9 give 3, while 7, 8, 10
        // give 4 and fail.
        EXPECT_EQ(Count(cn, admitted + "(SELECT max(l." + id + ") - min(l." + id + ") + 1" + ofHeader + ") <> ?",
                        {perHeader}),
                  0)
            << header << " whose rows in " << lines << " have other rows between them";
    }
}

void ExpectOwnNumbers(db::Connection& cn, const std::string& sql, long long documents)
{
    // Only the first row is read; its five columns are taken in the order the header comment names
    // them.
    const auto n = cn.query(sql);
    EXPECT_EQ(n.at(0, 0).toInt(), documents) << "documents";
    EXPECT_EQ(n.at(0, 1).toInt(), documents) << "distinct numbers";
    EXPECT_EQ(n.at(0, 2).toInt(), 1) << "lowest number";
    EXPECT_EQ(n.at(0, 3).toInt(), documents) << "highest number";
    EXPECT_EQ(n.at(0, 4).toInt(), documents) << "distinct ids";
}

void ExpectEachUserSaved(db::Connection& cn, const std::string& sql, long long perProcess)
{
    // Users 1 and 2 are the ids each process passes to OpenForThisProcess.
    for (int user : {1, 2})
        EXPECT_EQ(Count(cn, sql, {user}), perProcess) << "user " << user;
}

} // namespace processes

#pragma once

// Saves from two program processes at once on the demo company's first year. A forked process must
// not share a database handle with its parent: everything is closed before the fork and each
// process opens the company for itself, as a program start does.

#include "Company.h"
#include "Globals.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "lookups/PendingBalance.h"

#include <cerrno>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace twoprocesses {

inline void CloseAll()
{
    CloseYearFileConnections();
    ResetGlobals();
}

// Opens the company as a program start does. A save reads the pending balances in every year file
// of the company; a clerk's program has those files open since the selection listed the bases, and
// so has each process here before its first save.
inline bool OpenForThisProcess()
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
    gUserId = 1;
    BaseDocKey company;
    company.newId = 1;
    return GetPendingQtysAllYears(company, *gcnSys).has_value();
}

inline void WriteByte(int fd)
{
    const char c = 'x';
    while (write(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

inline bool ReadByte(int fd)
{
    char c;
    ssize_t n;
    while ((n = read(fd, &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// Runs `perProcess` saves in this process and as many in a second one, both starting together (user
// 1 here, user 2 there). Gives the saves that failed in each; false when the second process did not
// run to its end. This process has the company open again afterwards.
inline bool SaveInTwoProcesses(const std::function<bool()>& saveOnce, int perProcess, int& failedHere,
                               int& failedThere)
{
    CloseAll();
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    auto run = [&]() {
        int failed = 0;
        for (int i = 0; i < perProcess; ++i)
            if (!saveOnce())
                ++failed;
        return failed;
    };
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        if (!OpenForThisProcess())
            _exit(100);
        gUserId = 2;
        WriteByte(ready[1]);
        if (!ReadByte(go[0]))
            _exit(101);
        const int failed = run();
        gcnYear.reset();
        _exit(failed);
    }
    close(ready[1]);
    close(go[0]);
    const bool opened = OpenForThisProcess();
    const bool childReady = ReadByte(ready[0]);
    WriteByte(go[1]);
    failedHere = opened ? run() : perProcess;
    int status = 0;
    const bool waited = waitpid(child, &status, 0) == child;
    close(ready[0]);
    close(go[1]);
    if (!opened || !childReady || !waited || !WIFEXITED(status) || WEXITSTATUS(status) > perProcess)
        return false;
    failedThere = WEXITSTATUS(status);
    return true;
}

} // namespace twoprocesses

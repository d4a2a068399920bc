// Start-up: the time from the program's process start to the company picker drawn, against a bare
// Qt window drawn by the same program, over several runs of each on the demo installation. The
// program is started through its start-up probe, which writes "drawn" once that window has been
// painted; the time is taken from before the process is started to that line.

#include "Installer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 10;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-startup: %s\n", what.c_str());
    std::exit(1);
}

// Milliseconds from before the program is started to its "drawn".
double timeToDrawn(const std::string& probe, const std::string& folder)
{
    int out[2];
    if (pipe(out) != 0)
        fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string program = BREVANT_PROGRAM;
    const std::string flag = "--startup-probe=" + probe;
    std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>(flag.c_str()),
                            const_cast<char*>(folder.c_str()), nullptr};

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ) != 0)
        fail("cannot start " + program);
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    const Clock::time_point drawn = Clock::now();
    close(out[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line != "drawn" || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the " + probe + " run ended without drawing its window");
    return std::chrono::duration<double, std::milli>(drawn - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the program draws offscreen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("demo"));
    o.dbPassword = QStringLiteral("bench-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("qv");
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error))
        fail(error.toStdString());
    const std::string folder = o.folder.toStdString();

    // One run of each first, so that both find the program and Qt's libraries in the file cache.
    timeToDrawn("bare", folder);
    timeToDrawn("picker", folder);
    std::vector<double> bare, picker;
    std::printf("%-4s %12s %12s %8s\n", "run", "bare ms", "picker ms", "ratio");
    for (int run = 1; run <= kRuns; ++run) {
        bare.push_back(timeToDrawn("bare", folder));
        picker.push_back(timeToDrawn("picker", folder));
        std::printf("%-4d %12.1f %12.1f %8.2f\n", run, bare.back(), picker.back(), picker.back() / bare.back());
    }
    const double b = median(bare), p = median(picker);
    std::printf("median %10.1f %12.1f %8.2f   (goal: ratio within 1.5)\n", b, p, p / b);
    std::printf("fastest %9.1f %12.1f %8.2f\n", *std::min_element(bare.begin(), bare.end()),
                *std::min_element(picker.begin(), picker.end()),
                *std::min_element(picker.begin(), picker.end()) / *std::min_element(bare.begin(), bare.end()));
    return 0;
}

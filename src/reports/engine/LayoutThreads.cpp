#include "LayoutThreads.h"

#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace report {

namespace {

// Each thread's share should be worth its start: a few jobs at least.
constexpr int kJobsPerThread = 3;
// Past this many, the threads mostly wait on each other in the allocator.
constexpr int kMostThreads = 8;
constexpr auto kTick = std::chrono::milliseconds(25);
// The allocator's arenas, its main one among them. Each thread would otherwise take an arena of its
// own, and each arena keeps some memory once the report is gone, even after the free memory is given
// back at the run's end (ReportEngine.cpp): with fewer, a year's register leaves less behind and
// needs less at its peak. Four lay a year's register out as fast as one a thread; two are slower.
constexpr int kArenas = 4;

// What a test forces (LayoutThreads::Forced); -1: nothing.
std::atomic<int> forcedCount{-1};
std::atomic<int> forcedStarting{-1};
std::function<void(int)> forcedBeforeJob;   // set and cleared while no thread runs

} // namespace

LayoutThreads::Forced::Forced(int count, int starting, std::function<void(int)> beforeJob)
{
    forcedCount = count;
    forcedStarting = starting;
    forcedBeforeJob = std::move(beforeJob);
}

LayoutThreads::Forced::~Forced()
{
    forcedCount = -1;
    forcedStarting = -1;
    forcedBeforeJob = nullptr;
}

int LayoutThreads::usefulCount(int jobs)
{
    if (const int forced = forcedCount; forced >= 0)
        return forced;
    const int cores = std::max(1, QThread::idealThreadCount());
    const int count = std::min({cores, kMostThreads, jobs / kJobsPerThread});
    return count >= 2 ? count : 0;
}

LayoutThreads::LayoutThreads(int count)
{
    // Before the first threads ask for arenas: the limit holds for arenas made after it.
    static std::once_flag arenasLimited;
    if (count > 0)
        std::call_once(arenasLimited, [] { mallopt(M_ARENA_MAX, kArenas); });
    const int starting = forcedStarting;
    for (int i = 0; i < count; ++i) {
        if (starting >= 0 && i >= starting)
            break;
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            // The system lets no more threads start (a limit on tasks or on the address space): the
            // ones started do the work, and without any run() does it on the calling thread.
            break;
        }
    }
}

LayoutThreads::~LayoutThreads()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    work_.notify_all();
    // Joined, not only waited for: the thread's own end is seen by whoever checks the memory the
    // threads shared (a race detector), and its fonts are gone once join returns.
    for (auto& thread : threads_)
        thread.join();
    if (*documents_ > 0)
        qCritical("%d documents laid out on a report's layout threads outlive them, with the fonts they held",
                  documents_->load());
}

void LayoutThreads::laidOutHere(QObject& document)
{
    ++*documents_;
    QObject::connect(&document, &QObject::destroyed, [left = documents_] { --*left; });
}

void LayoutThreads::serve()
{
    // The layout starts a timer on its thread when it ends, which needs the thread's event
    // dispatcher: a thread Qt did not start has one once it makes its first event loop.
    {
        QEventLoop dispatcherMade;
    }
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return quit_ || (job_ && next_ < jobs_); });
        if (quit_)
            return;
        const int index = next_++;
        const std::function<void(int)>& job = *job_;
        lock.unlock();
        if (forcedBeforeJob)
            forcedBeforeJob(index);
        job(index);
        lock.lock();
        ++endedJobs_;
        ended_.notify_all();
    }
}

bool LayoutThreads::run(int jobs, const std::function<void(int)>& job, const std::function<bool(int)>& tick)
{
    if (threads_.empty()) {
        for (int i = 0; i < jobs; ++i) {
            job(i);
            if (!tick(i + 1))
                return false;
        }
        return true;
    }
    std::unique_lock lock(mutex_);
    job_ = &job;
    jobs_ = jobs;
    next_ = 0;
    endedJobs_ = 0;
    work_.notify_all();
    bool going = true;
    int told = 0;
    // Until every job begun has ended and, unless stopped, every job has begun and been told: the
    // last ones may end while the ones before are being told.
    while (endedJobs_ < next_ || (going && (next_ < jobs_ || told < endedJobs_))) {
        if (!going || told == endedJobs_)
            ended_.wait_for(lock, kTick);
        const int ended = endedJobs_;
        lock.unlock();
        // Each job ended is told on its own; with none since the last, the count again.
        bool onward = true;
        do {
            told = std::min(told + 1, ended);
            onward = tick(told);
        } while (onward && told < ended);
        lock.lock();
        if (!onward && going) {
            going = false;
            jobs_ = next_;   // nothing further begins
        }
    }
    job_ = nullptr;
    jobs_ = 0;
    return going;
}

} // namespace report

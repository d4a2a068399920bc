#include "LayoutThreads.h"

#include <algorithm>
#include <chrono>

namespace report {

namespace {

// Each thread's share should be worth its start: a few jobs at least.
constexpr int kJobsPerThread = 3;
// Past this many, the threads mostly wait on each other in the allocator.
constexpr int kMostThreads = 8;
constexpr auto kTick = std::chrono::milliseconds(25);

} // namespace

int LayoutThreads::usefulCount(int jobs)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    const int count = std::min({cores, kMostThreads, jobs / kJobsPerThread});
    return count >= 2 ? count : 0;
}

LayoutThreads::LayoutThreads(int count)
{
    for (int i = 0; i < count; ++i) {
        threads_.emplace_back(QThread::create([this] { serve(); }));
        threads_.back()->start();
    }
}

LayoutThreads::~LayoutThreads()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    work_.notify_all();
    for (auto& thread : threads_)
        thread->wait();
}

void LayoutThreads::serve()
{
    std::unique_lock lock(mutex_);
    while (true) {
        work_.wait(lock, [this] { return quit_ || (job_ && next_ < jobs_); });
        if (quit_)
            return;
        const int index = next_++;
        const std::function<void(int)>& job = *job_;
        lock.unlock();
        job(index);
        lock.lock();
        ++endedJobs_;
        ended_.notify_all();
    }
}

bool LayoutThreads::run(int jobs, const std::function<void(int)>& job, const std::function<bool(int)>& tick)
{
    std::unique_lock lock(mutex_);
    job_ = &job;
    jobs_ = jobs;
    next_ = 0;
    endedJobs_ = 0;
    work_.notify_all();
    bool going = true;
    int told = 0;
    while (endedJobs_ < next_ || (going && next_ < jobs_)) {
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

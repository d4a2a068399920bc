#pragma once

// Threads that lay out the pieces of a long report side by side. A document laid out on a thread
// holds that thread's fonts, which go when the thread ends: the threads are kept, idle, for as long
// as the documents laid out on them are drawn, and end only when this goes.

#include <QThread>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace report {

class LayoutThreads {
public:
    // The threads worth starting for `jobs` jobs on this machine: none where they would not pay.
    static int usefulCount(int jobs);

    explicit LayoutThreads(int count);
    ~LayoutThreads();
    LayoutThreads(const LayoutThreads&) = delete;
    LayoutThreads& operator=(const LayoutThreads&) = delete;

    // Runs job(0) to job(jobs - 1) on the threads, each taking the next as it comes free. Meanwhile
    // the calling thread calls tick(ended) once for each job as it ends (tick(1), tick(2), ...), and
    // again at least every 25 ms, until every job begun has ended. A tick that returns false begins
    // no further job, and run returns false once the jobs begun have ended.
    bool run(int jobs, const std::function<void(int)>& job, const std::function<bool(int)>& tick);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable ended_;
    const std::function<void(int)>* job_ = nullptr;
    int jobs_ = 0;
    int next_ = 0;
    int endedJobs_ = 0;
    bool quit_ = false;
    std::vector<std::unique_ptr<QThread>> threads_;
};

} // namespace report

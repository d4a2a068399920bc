#pragma once

// Threads that lay out the pieces of a long report side by side. A document laid out on a thread
// holds that thread's fonts, which go when the thread ends: the threads are kept, idle, for as long
// as the documents laid out on them are drawn, and end only when this goes, after those documents
// (~LayoutThreads says so on the error output where one is left).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QObject;

namespace report {

class LayoutThreads {
public:
    // The threads worth starting for `jobs` jobs on this machine: none where they would not pay.
    static int usefulCount(int jobs);

    // Starts `count` threads, or as many as the system lets start: maybe none.
    explicit LayoutThreads(int count);
    ~LayoutThreads();
    LayoutThreads(const LayoutThreads&) = delete;
    LayoutThreads& operator=(const LayoutThreads&) = delete;

    // The threads that started.
    int count() const { return static_cast<int>(threads_.size()); }

    // Runs job(0) to job(jobs - 1) on the threads, each taking the next as it comes free. Meanwhile
    // the calling thread calls tick(ended) once for each job as it ends (tick(1), tick(2), ...), and
    // again at least every 25 ms, until every job begun has ended. A tick that returns false begins
    // no further job, and run returns false once the jobs begun have ended. Where no thread started,
    // the jobs run on the calling thread, one by one, each told as it ends.
    bool run(int jobs, const std::function<void(int)>& job, const std::function<bool(int)>& tick);

    // A document laid out on one of the threads, which must go before they do.
    void laidOutHere(QObject& document);

    // For tests: while one lives, usefulCount gives `count` for any jobs whatever the machine has;
    // of the threads a pool is to start only the first `starting` start (as where the system
    // refuses any more), all where it is negative; and a thread calls `beforeJob(job)` before each
    // job it takes.
    class Forced {
    public:
        explicit Forced(int count, int starting = -1, std::function<void(int)> beforeJob = {});
        ~Forced();
        Forced(const Forced&) = delete;
        Forced& operator=(const Forced&) = delete;
    };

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
    std::vector<std::thread> threads_;
    // The documents laid out on the threads that are still there.
    std::shared_ptr<std::atomic<int>> documents_ = std::make_shared<std::atomic<int>>(0);
};

} // namespace report

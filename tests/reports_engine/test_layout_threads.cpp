// The threads a long report's pieces are laid out on: every job runs once, off the calling thread,
// while the calling thread is told of each as it ends; a stop begins nothing more and waits for what
// was begun; where no thread can start, the jobs run on the calling thread. A report laid out on them
// paints as one laid out on the program's own thread, however long after, and after other reports
// and their threads have come and gone; while it waits for them its progress is told, so that a
// window turns its event loop. A document left behind by its threads is told. The threads are
// forced, so that all of this runs on any machine.

#include "ErrorOutput.h"
#include "LayoutThreads.h"
#include "ReportLayout.h"

#include "RunProgress.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

QString longTable(int rows)
{
    QString html = QStringLiteral("<html><body style=\"font-size: 8pt;\"><p align=\"center\">Demo Works</p>"
                                  "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><thead>"
                                  "<tr><td width=\"15%\">No</td><td width=\"55%\">Party</td><td width=\"30%\" "
                                  "align=\"right\">Amount</td></tr></thead><tbody>\n");
    // Rows of one to three lines.
    for (int r = 1; r <= rows; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>Party %1 and its goods%3</td><td align=\"right\">%2.50</td></tr>\n")
                    .arg(r)
                    .arg(r * 11)
                    .arg(QStringLiteral("<br/>and more of them").repeated(r % 3));
    return html + QStringLiteral("</tbody></table><p>Closing words</p></body></html>");
}

QImage pagePicture(const report::PaginatedReport& report, int page)
{
    QImage picture(report.pageLayout().fullRectPixels(96).size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    report.paintPage(painter, page);
    return picture;
}

} // namespace

TEST(LayoutThreadsTest, EveryJobRunsOnceOffTheCallingThreadAndEachIsToldAsItEnds)
{
    constexpr int kJobs = 40;
    report::LayoutThreads threads(3);
    std::vector<std::atomic<int>> runs(kJobs);
    std::atomic<bool> onCaller{false};
    const auto caller = std::this_thread::get_id();
    std::vector<int> told;
    const bool finished = threads.run(
        kJobs,
        [&](int job) {
            if (std::this_thread::get_id() == caller)
                onCaller = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(job % 4));
            ++runs[static_cast<std::size_t>(job)];
        },
        [&](int ended) {
            told.push_back(ended);
            return true;
        });
    EXPECT_TRUE(finished);
    EXPECT_FALSE(onCaller);
    for (int job = 0; job < kJobs; ++job)
        EXPECT_EQ(runs[static_cast<std::size_t>(job)], 1) << "job " << job;
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), kJobs);
    const std::set<int> distinct(told.begin(), told.end());
    for (int ended = 1; ended <= kJobs; ++ended)
        EXPECT_TRUE(distinct.count(ended)) << ended << " ended jobs were never told";

    // The same threads serve a second run.
    std::atomic<int> second{0};
    EXPECT_TRUE(threads.run(5, [&](int) { ++second; }, [](int) { return true; }));
    EXPECT_EQ(second, 5);
}

TEST(LayoutThreadsTest, AStopBeginsNoFurtherJobAndWaitsForThoseBegun)
{
    constexpr int kJobs = 1000;
    report::LayoutThreads threads(2);
    std::atomic<int> begun{0};
    std::atomic<int> ended{0};
    const bool finished = threads.run(
        kJobs,
        [&](int) {
            ++begun;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++ended;
        },
        [&](int count) { return count < 3; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(begun.load(), ended.load());   // nothing still running once run is back
    EXPECT_GE(ended.load(), 3);
    EXPECT_LT(begun.load(), kJobs);
}

// The last job ends while the one before is being told: it is told all the same.
TEST(LayoutThreadsTest, AJobThatEndsWhileTheOneBeforeIsBeingToldIsToldToo)
{
    report::LayoutThreads threads(2);
    std::mutex mutex;
    std::condition_variable changed;
    bool telling = false;
    bool lastEnded = false;
    // Bounded waits, so that a fault fails the test instead of holding it.
    auto waitFor = [&](const bool& what) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return what; });
    };
    std::vector<int> told;
    const bool finished = threads.run(
        2,
        [&](int job) {
            if (job == 0)
                return;
            waitFor(telling);
            std::lock_guard lock(mutex);
            lastEnded = true;
            changed.notify_all();
        },
        [&](int ended) {
            told.push_back(ended);
            if (ended == 1) {
                {
                    std::lock_guard lock(mutex);
                    telling = true;
                    changed.notify_all();
                }
                waitFor(lastEnded);
            }
            return true;
        });
    EXPECT_TRUE(finished);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), 2);
}

// A tick that gives up once it has been told nothing new this many times: a pool that waits for
// jobs no thread takes would otherwise never return.
constexpr int kIdleTicksBeforeGivingUp = 400;

TEST(LayoutThreadsTest, WhereThreadsCannotStartTheJobsRunOnTheOnesThatDidOrOnTheCallingThread)
{
    constexpr int kJobs = 12;
    for (const int starting : {0, 1}) {
        SCOPED_TRACE(starting);
        const report::LayoutThreads::Forced forced(3, starting);
        report::LayoutThreads threads(3);
        EXPECT_EQ(threads.count(), starting);
        const auto caller = std::this_thread::get_id();
        std::vector<int> runs(kJobs);
        std::atomic<int> onCaller{0};
        std::vector<int> told;
        int idle = 0;
        const bool finished = threads.run(
            kJobs,
            [&](int job) {
                if (std::this_thread::get_id() == caller)
                    ++onCaller;
                ++runs[static_cast<std::size_t>(job)];
            },
            [&](int ended) {
                idle = !told.empty() && told.back() == ended ? idle + 1 : 0;
                told.push_back(ended);
                return idle < kIdleTicksBeforeGivingUp;
            });
        EXPECT_TRUE(finished);
        EXPECT_EQ(runs, std::vector<int>(kJobs, 1));
        EXPECT_EQ(onCaller, starting == 0 ? kJobs : 0);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), kJobs);
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    }
}

// With its threads started, with none that could start or none worth starting: then the pool lays
// the pieces out on the report's own thread instead. A layout that waits for pieces no thread takes
// gives up on its idle ticks rather than holding the test.
TEST(LayoutThreadsTest, AReportLaidOutOnTheThreadsPaintsAsOneDocumentAfterOthersHaveComeAndGone)
{
    class GivesUpWhenIdle : public report::RunProgress {
    protected:
        void changed() override { idle_ = 0; }
        void ticked() override
        {
            if (++idle_ > kIdleTicksBeforeGivingUp)
                cancel();
        }

    private:
        int idle_ = 0;
    };
    struct Case {
        const char* what;
        int count;
        int starting;
    };
    for (const Case& c : {Case{"started", 3, -1}, Case{"none could start", 3, 0}, Case{"none worth starting", 0, -1}}) {
        SCOPED_TRACE(c.what);
        std::atomic<int> jobsOnThreads{0};
        const report::LayoutThreads::Forced forced(c.count, c.starting, [&](int) { ++jobsOnThreads; });
        const QString html = longTable(3000);
        GivesUpWhenIdle progress;
        const report::PaginatedReport laidOut(html, false, QString(), &progress);
        ASSERT_FALSE(progress.cancelled());
        ASSERT_GT(laidOut.pieceCount(), 10);
        EXPECT_EQ(jobsOnThreads > 0, c.starting != 0 && c.count > 0);
        // Other reports, each with threads of its own that end with it.
        for (int i = 0; i < 3; ++i) {
            const report::PaginatedReport other(longTable(1200 + i * 300), true);
            EXPECT_GT(other.pieceCount(), 1);
        }
        const report::PaginatedReport one(report::PaginatedReport::OneDocument{}, html, false);
        ASSERT_EQ(laidOut.pageCount(), one.pageCount());
        for (int page = 0; page < one.pageCount(); page += 5)
            EXPECT_EQ(pagePicture(laidOut, page), pagePicture(one, page)) << "page " << page + 1;
    }
}

// A piece that takes long on its thread holds the report's own thread in its wait: the progress is
// told all the same, and a window's event loop turns.
TEST(LayoutThreadsTest, WhileTheLayoutWaitsForItsThreadTheProgressTurnsTheEventLoop)
{
    // As a window does, each change and each tick turns the event loop.
    class Window : public report::RunProgress {
    protected:
        void changed() override { QCoreApplication::processEvents(); }
        void ticked() override { QCoreApplication::processEvents(); }
    };
    QObject onReportsThread;
    std::mutex mutex;
    std::condition_variable turned;
    bool turnedOnce = false;
    std::atomic<bool> turnedInTime{false};
    // One thread, whose first job waits until the report's own thread has turned its event loop;
    // bounded, so that a wait that never turns it fails the test instead of holding it for ever.
    const report::LayoutThreads::Forced forced(1, -1, [&](int job) {
        if (job != 0)
            return;
        QMetaObject::invokeMethod(
            &onReportsThread,
            [&] {
                std::lock_guard lock(mutex);
                turnedOnce = true;
                turned.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(mutex);
        turnedInTime = turned.wait_for(lock, std::chrono::seconds(20), [&] { return turnedOnce; });
    });
    Window window;
    const report::PaginatedReport laidOut(longTable(1500), false, QString(), &window);
    EXPECT_GT(laidOut.pieceCount(), 3);
    EXPECT_TRUE(turnedInTime);
}

// The check the report's threads make as they end, that no document laid out on them is left.
TEST(LayoutThreadsTest, ADocumentThatOutlivesTheThreadsItWasLaidOutOnIsTold)
{
    auto document = std::make_unique<QTextDocument>();
    const ErrorOutput output;
    const QStringList& said = ErrorOutput::lines();
    {
        report::LayoutThreads threads(2);
        threads.laidOutHere(*document);
    }
    {
        report::LayoutThreads threads(2);
        threads.laidOutHere(*document);
        document.reset();
    }
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QStringLiteral("outlive"))) << said[0].toStdString();
}

// The threads a long report's pieces are laid out on: every job runs once, off the calling thread,
// while the calling thread is told of each as it ends; a stop begins nothing more and waits for what
// was begun. A report laid out on them paints as one laid out on the program's own thread, however
// long after, and after other reports and their threads have come and gone.

#include "LayoutThreads.h"
#include "ReportLayout.h"

#include <QImage>
#include <QPainter>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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
    for (int r = 1; r <= rows; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>Party %1 and its goods</td><td align=\"right\">%2.50</td></tr>\n")
                    .arg(r)
                    .arg(r * 11);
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

TEST(LayoutThreadsTest, AReportLaidOutOnTheThreadsPaintsAsOneDocumentAfterOthersHaveComeAndGone)
{
    if (report::LayoutThreads::usefulCount(100) == 0)
        GTEST_SKIP() << "one core: no report is laid out on other threads here";
    const QString html = longTable(3000);
    const report::PaginatedReport laidOut(html, false);
    ASSERT_GT(laidOut.pieceCount(), 10);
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

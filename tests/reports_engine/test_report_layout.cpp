// The pages a report is laid out on: a table row of several lines is never broken across two
// pages, each page that a table runs onto repeats its head, a row taller than half a page is still
// printed whole, over the pages it needs, and every page after the first carries the running head.

#include "ReportTestKit.h"

#include "ReportOutput.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table of `rows` rows, each of `lines` lines ("Row n line k"), under a repeated head.
QString tableOf(int rows, int lines)
{
    QString html = QStringLiteral("<html><body><p>Some heading</p>"
                                  "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                                  "<thead><tr><td>Head of the lines</td><td>Value</td></tr></thead><tbody>");
    for (int r = 1; r <= rows; ++r) {
        html += QStringLiteral("<tr><td>");
        for (int k = 1; k <= lines; ++k)
            html += QStringLiteral("%1Row %2 line %3").arg(k > 1 ? QStringLiteral("<br/>") : QString()).arg(r).arg(k);
        html += QStringLiteral("</td><td>%1.00</td></tr>").arg(r);
    }
    return html + QStringLiteral("</tbody></table></body></html>");
}

QStringList pagesOf(const QString& html, const QString& runningHead = QString())
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("layout.pdf"));
    const report::PaginatedReport report(html, false, runningHead);
    QString error;
    EXPECT_TRUE(report::WritePdf(report, pdf, QStringLiteral("layout"), &error)) << error.toStdString();
    const QStringList pages = PdfPages(pdf);
    EXPECT_EQ(pages.size(), report.pageCount());
    return pages;
}

// The page (from 0) whose text holds `text` as a whole line piece; -1 when none does.
int pageOf(const QStringList& pages, const QString& text)
{
    for (int p = 0; p < pages.size(); ++p)
        if (pages[p].contains(QRegularExpression(QRegularExpression::escape(text) + QStringLiteral("\\b"))))
            return p;
    return -1;
}

} // namespace

TEST(ReportLayoutTest, ARowOfSeveralLinesIsNeverBrokenAcrossPages)
{
    for (int lines : {2, 3, 5}) {
        SCOPED_TRACE(lines);
        const int rows = 150;
        const QStringList pages = pagesOf(tableOf(rows, lines));
        ASSERT_GE(pages.size(), 3);
        for (int r = 1; r <= rows; ++r) {
            const int first = pageOf(pages, QStringLiteral("Row %1 line 1").arg(r));
            ASSERT_GE(first, 0) << r;
            EXPECT_EQ(pageOf(pages, QStringLiteral("Row %1 line %2").arg(r).arg(lines)), first) << "row " << r;
        }
        for (int p = 0; p < pages.size(); ++p)
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Head of the lines"))) << "page " << p + 1;
    }
}

TEST(ReportLayoutTest, ARowTallerThanHalfAPageRunsOverThePagesItNeeds)
{
    const QStringList pages = pagesOf(tableOf(3, 80));
    ASSERT_GE(pages.size(), 2);
    for (int r = 1; r <= 3; ++r)
        for (int k : {1, 40, 80})
            EXPECT_GE(pageOf(pages, QStringLiteral("Row %1 line %2").arg(r).arg(k)), 0) << r << "/" << k;
}

TEST(ReportLayoutTest, EveryPageAfterTheFirstCarriesTheRunningHeadAboveItsContent)
{
    // A long table, then a long closing text: the last pages hold nothing of the table.
    QString html = tableOf(120, 2);
    html.chop(QStringLiteral("</body></html>").size());
    for (int k = 1; k <= 90; ++k)
        html += QStringLiteral("<p>Closing line %1</p>").arg(k);
    html += QStringLiteral("</body></html>");
    const QStringList pages = pagesOf(html, QStringLiteral("<b>INVOICE No. SI/12</b> dated 05/06/2024 &middot; M/s Ram Traders"));
    ASSERT_GE(pages.size(), 4);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("INVOICE No. SI/12")));
    EXPECT_EQ(pageOf(pages, QStringLiteral("Closing line 90")), pages.size() - 1);
    EXPECT_FALSE(pages.last().contains(QStringLiteral("Row "))) << "the last page holds only the closing text";
    for (int p = 1; p < pages.size(); ++p) {
        const QString text = pages[p].simplified();
        EXPECT_TRUE(text.startsWith(QStringLiteral("INVOICE No. SI/12 dated 05/06/2024 · M/s Ram Traders")))
            << "page " << p + 1 << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()))) << "page " << p + 1;
    }
    // Nothing is lost under the head: every row and every closing line is printed once.
    const QString all = pages.join(QString());
    for (int r = 1; r <= 120; ++r)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Row %1 line 2\\b").arg(r))), 1) << r;
    for (int k = 1; k <= 90; ++k)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("Closing line %1\\b").arg(k))), 1) << k;
}

TEST(ReportLayoutTest, TheRunningHeadTakesNoRoomFromTheFirstPage)
{
    auto lines = [](int n) {
        QString html = QStringLiteral("<html><body>");
        for (int k = 1; k <= n; ++k)
            html += QStringLiteral("<p>Line %1</p>").arg(k);
        return html + QStringLiteral("</body></html>");
    };
    // The most lines a page holds without a running head fit on the first page with one.
    int most = 1;
    while (report::PaginatedReport(lines(most + 1), false).pageCount() == 1)
        ++most;
    ASSERT_GT(most, 20);
    EXPECT_EQ(report::PaginatedReport(lines(most), false, QStringLiteral("<b>INVOICE No. 1</b>")).pageCount(), 1);
    EXPECT_EQ(report::PaginatedReport(lines(most + 1), false, QStringLiteral("<b>INVOICE No. 1</b>")).pageCount(), 2);
}

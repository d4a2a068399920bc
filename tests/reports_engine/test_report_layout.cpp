// The pages a report is laid out on: a table row of several lines is never broken across two
// pages, each page that a table runs onto repeats its head, and a row taller than half a page is
// still printed whole, over the pages it needs.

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

QStringList pagesOf(const QString& html)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("layout.pdf"));
    const report::PaginatedReport report(html, false);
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

// The challan printed through its template to a PDF, read back with pdftotext: the document's
// number, its net and its amount in words; a long challan runs onto further pages with the header
// of its lines repeated and the pages numbered.

#include "ChallanFixture.h"
#include "ReportTestKit.h"

#include "RptWIPBill.h"

#include "Globals.h"
#include "Format.h"
#include "Words.h"
#include "lookups/DocumentKinds.h"

namespace {

class ChallanPrintTest : public ChallanTest {
protected:
    QStringList printToPdf(long spId, double net)
    {
        const auto format = GetRptFileHdng(DocIdDC164, 1);
        EXPECT_EQ(format[0], QStringLiteral("RptDC164.rpt")) << "the demo's print format names the installed template";
        auto r = reports::ChallanPrintRequest(spId, AmtInWords(net, 0), format[0], format[1]);
        r.destination = report::Destination::File;
        r.outputFile = QStringLiteral("challan.pdf");
        EXPECT_TRUE(report::RunReport(r)) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return PdfPages(folder() + QStringLiteral("/challan.pdf"));
    }

    RecordingEngine engine;
};

QString squeezed(QString text)
{
    return text.simplified();
}

} // namespace

TEST_F(ChallanPrintTest, ThePdfHoldsTheNumberTheNetAndTheAmountInWords)
{
    gCompName = QStringLiteral("Demo Engineer's Works");   // an apostrophe reaches the print unchanged
    const long spId = save(makeChallan({{1, 2, 95}, {6, 1, 640}}, QStringLiteral("7"))).spId;
    const QStringList pages = printToPdf(spId, 830);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    for (const QString& expected :
         {QStringLiteral("Demo Engineer's Works"), QStringLiteral("DELIVERY CHALLAN"), QStringLiteral("DC/7"),
          QStringLiteral("Shree Ganesh Traders"), QStringLiteral("Ball Bearing 6204"), QStringLiteral("190.00"),
          QStringLiteral("640.00"), QStringLiteral("Net Amount 830.00"), AmtInWords(830, 0) + QStringLiteral(" only"),
          QStringLiteral("PO-77"), QStringLiteral("Speed Roadways"), QStringLiteral("Phone: 020-27120000 L.S.T."),
          QStringLiteral("Page 1 of 1")})
        EXPECT_TRUE(text.contains(squeezed(expected))) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(ChallanPrintTest, ASixtyLineChallanRunsOntoMorePagesWithItsHeaderRepeated)
{
    std::vector<LineSpec> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back({1 + i % 6, 1.0 + i, 10.0});
    const auto saved = save(makeChallan(lines, QStringLiteral("12")));
    const QStringList pages = printToPdf(saved.spId, saved.net);
    ASSERT_GE(pages.size(), 2);
    const QString of = QStringLiteral("of %1").arg(pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        const QString text = squeezed(pages[p]);
        EXPECT_TRUE(text.contains(QStringLiteral("Description of Goods"))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("DC/12"))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 ").arg(p + 1) + of)) << "page " << p + 1 << "\n" << text.toStdString();
    }
    EXPECT_FALSE(squeezed(pages[0]).contains(QStringLiteral("Net Amount")));
    EXPECT_TRUE(squeezed(pages.last()).contains(QStringLiteral("Net Amount %1").arg(FormatNum(saved.net))));
    // Line 1 on the first page, line 60 (60 x 10) on a later one.
    EXPECT_TRUE(squeezed(pages[0]).contains(QStringLiteral(" 1 Ball Bearing 6204")));
    EXPECT_FALSE(squeezed(pages[0]).contains(QStringLiteral("600.00")));
    EXPECT_TRUE(squeezed(pages.join(QString())).contains(QStringLiteral("10.00 600.00")));
}

TEST_F(ChallanPrintTest, LakhAndCroreAmountsPrintInOnePiece)
{
    // A line of a lakh and one of two pieces at some five hundred crore: a rate and a net of ten
    // digits before the point.
    const auto saved = save(makeChallan({{1, 3, 123456.78}, {6, 2, 4938271605.49}}, QStringLiteral("13")));
    ASSERT_GE(saved.net, 1e9);
    ASSERT_LT(saved.net, 1e10);
    const QStringList pages = printToPdf(saved.spId, saved.net);
    ASSERT_EQ(pages.size(), 1);
    // A figure wrapped in its column reads as two pieces on two lines of the text.
    for (const QString& figure : {FormatNum(123456.78), FormatNum(3 * 123456.78), FormatNum(4938271605.49),
                                  FormatNum(2 * 4938271605.49), FormatNum(saved.net)})
        EXPECT_TRUE(pages[0].contains(figure)) << figure.toStdString() << "\n" << pages[0].toStdString();
}

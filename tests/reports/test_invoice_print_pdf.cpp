// The invoices printed through their installed templates to PDF and read back with pdftotext: each
// template shows the invoice's number, its net and the amount in words; a long invoice runs onto
// further pages with its header repeated and the pages numbered.

#include "InvoiceFixture.h"
#include "InvoiceRows.h"
#include "ReportTestKit.h"

#include "RptWIPSales.h"

#include "Format.h"
#include "Globals.h"
#include "InvoiceFromLinks.h"
#include "Words.h"

#include <QRegularExpression>

#include <optional>

namespace {

class InvoicePdfTest : public InvoiceTest {
protected:
    // The real engine writes the file; the tests then read it back page by page from folder().
    QStringList printToPdf(report::ReportRequest r)
    {
        // The request is forced to the file destination whatever the caller set.
        r.destination = report::Destination::File;
        r.outputFile = QStringLiteral("invoice.pdf");
        // Any earlier output is removed first, so a failed run cannot be checked against the
        // previous invoice's PDF.
        QFile::remove(folder() + QStringLiteral("/invoice.pdf"));
        // When the run fails, the last prompt is printed to explain why.
        EXPECT_TRUE(report::RunReport(r)) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return PdfPages(folder() + QStringLiteral("/invoice.pdf"));
    }

    // Runs of whitespace collapse to one blank and the ends are trimmed, so text broken across
    // lines or columns compares as one line.
    static QString squeezed(const QString& text) { return text.simplified(); }

    static void expectHolds(const QString& text, const QStringList& expected)
    {
        // Each expected string is squeezed the same way before searching, so blanks inside it
        // match the squeezed page.
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(squeezed(e))) << e.toStdString() << "\n" << text.toStdString();
    }

    RecordingEngine engine;
};

} // namespace

TEST_F(InvoicePdfTest, Each165TemplateShowsTheNumberTheNetAndTheAmountInWords)
{
    gCompName = QStringLiteral("Demo Engineer's Works");   // an apostrophe reaches the print unchanged
    // Lines are product, quantity and rate: 2 × 95 + 1 × 640 + 1 × 95 = 925.00, the gross asserted
    // below.
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 2, 95}, {6, 1, 640}, {1, 1, 95}}, QStringLiteral("7"));
    const auto saved = save(inv);
    const QString net = FormatNum(saved.saved.net);
    // The requests below get the bare words; the templates are expected to print them with " only"
    // added.
    const QString netWords = AmtInWords(saved.saved.net, 0) + QStringLiteral(" only");
    const QString gross = FormatNum(inv.footer.gross);
    const QString grossWords = AmtInWords(inv.footer.gross, 0) + QStringLiteral(" only");
    ASSERT_EQ(gross, QStringLiteral("925.00"));

    struct Case {
        const char* templateName;
        QStringList expected;
    };
    const QString company = QStringLiteral("Demo Engineer's Works");
    // These strings appear on every 165 template; the copy kind is passed explicitly to each
    // request.
    const QStringList common{QStringLiteral("SI/7"),
                             QStringLiteral("Shree Ganesh Traders"), QStringLiteral("Duplicate for Transport"),
                             QStringLiteral("Ball Bearing 6204"), QStringLiteral("CI Pulley 150 mm"),
                             QStringLiteral("Page 1 of 1")};
    const QString excise = FormatNum(inv.footer.excise);
    const Case cases[] = {
        {"RptSalEx2.rpt", {company, QStringLiteral("TAX INVOICE"), QStringLiteral("Net Amount (Rs.) ") + net, netWords,
                           QStringLiteral("Excise Duty ") + excise, QStringLiteral("8482.10"), QStringLiteral("PO-77"),
                           QStringLiteral("Bharat Auto Components"), QStringLiteral("Form C")}},
        {"RptSalCom1.rpt", {company, QStringLiteral("TAX INVOICE"), QStringLiteral("Net Amount (Rs.) ") + net, netWords,
                            QStringLiteral("Total ") + gross}},
        {"RptSalesAnex.rpt", {company, QStringLiteral("ANNEXURE TO INVOICE"), QStringLiteral("Gross Value (3 items) ") + gross,
                              grossWords, QStringLiteral("net amount is Rs. ") + net, QStringLiteral("Range II")}},
        {"RptSalesBill.rpt", {company, QStringLiteral("Summary of goods"), QStringLiteral("Net Amount (Rs.) ") + net, netWords,
                              QStringLiteral("Commissionerate: Pune I"), QStringLiteral("285.00")}},
        // The stationery carries the firm's heading.
        {"RptSalesBillPP.rpt", {QStringLiteral("Net Amount (Rs.) ") + net, netWords, QStringLiteral("285.00")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        // The annexure gets the gross in words, as the dialog gives it, and every other template
        // gets the net.
        const bool annexure = QString::fromLatin1(c.templateName) == QStringLiteral("RptSalesAnex.rpt");
        const auto r = reports::SalesInvoicePrintRequest(saved.saved.spId, QString::fromLatin1(c.templateName),
                                                         QStringLiteral("Duplicate for Transport"),
                                                         AmtInWords(annexure ? inv.footer.gross : saved.saved.net, 0));
        const QStringList pages = printToPdf(r);
        // Three lines fit on one page, so the whole check runs on page 0.
        ASSERT_EQ(pages.size(), 1);
        const QString text = squeezed(pages[0]);
        expectHolds(text, common);
        expectHolds(text, c.expected);
        // The dialog joins the phone and the empty second phone with " / ": no slash is left over.
        EXPECT_FALSE(text.contains(QStringLiteral("27120000 /"))) << text.toStdString();
        // The preprinted stationery has no phone line of its own.
        if (QString::fromLatin1(c.templateName) != QStringLiteral("RptSalesBillPP.rpt")) {
            EXPECT_TRUE(text.contains(QStringLiteral("Phone: 020-27120000 "))) << text.toStdString();
        }
    }
}

TEST_F(InvoicePdfTest, The161PrintsThroughTheCustomerTemplateAndThroughAnyOther)
{
    Invoice inv = makeInvoice(InvoiceKind::Sales161, {{2, 3, 160}, {3, 2, 210}}, QStringLiteral("8"));
    const auto saved = save(inv);
    // The labels are the figures the invoice window would show, formatted as the window does.
    const InvoiceAmountLabels labels{FormatNum(saved.saved.net), FormatNum(inv.footer.gross), FormatNum(inv.footer.excise)};
    const QString net = FormatNum(saved.saved.net);

    const QStringList customer = printToPdf(reports::ExciseInvoicePrintRequest(
        saved.saved.spId, QStringLiteral("RptSalVorNel.rpt"), labels, AmtInWords(saved.saved.net, 0)));
    ASSERT_EQ(customer.size(), 1);
    expectHolds(squeezed(customer[0]),
                {QStringLiteral("INVOICE CUM CHALLAN"), QStringLiteral("SI/8"), QStringLiteral("Shree Ganesh Traders"),
                 QStringLiteral("Ball Bearing 6305"), QStringLiteral("desc 1"), QStringLiteral("Gross Value ") + labels.gross,
                 QStringLiteral("Net Amount (Rs.) ") + net, AmtInWords(saved.saved.net, 0),
                 AmtInWords(inv.footer.excise, 0), QStringLiteral("Paid"), QStringLiteral("Page 1 of 1")});
    // The customer template prints no company letterhead.
    EXPECT_FALSE(customer[0].contains(QStringLiteral("Demo Engineering Works"))) << "the letterhead is the customer's own";

    const QStringList other = printToPdf(reports::ExciseInvoicePrintRequest(
        saved.saved.spId, QStringLiteral("RptSalEx2.rpt"), labels, AmtInWords(saved.saved.net, 0)));
    ASSERT_EQ(other.size(), 1);
    expectHolds(squeezed(other[0]),
                {QStringLiteral("INVOICE CUM CHALLAN"), QStringLiteral("Demo Engineering Works"),
                 QStringLiteral("E.C.C. No.: AAACD1234EXM001"), QStringLiteral("SI/8"),
                 QStringLiteral("Net Amount (Rs.) ") + net, AmtInWords(saved.saved.net, 0).toUpper() + QStringLiteral(" ONLY")});
}

// The customer template's footer adds up to the net it prints: the sub-total, the sales tax, the
// surcharge and the round-off to the rupee, which shows only when it is not zero.
TEST_F(InvoicePdfTest, TheCustomerTemplatesFooterAddsUpToTheNet)
{
    struct Case {
        const char* docNo;
        std::vector<LineSpec> lines;
        bool roundsOff;
    };
    const Case cases[] = {
        {"21", {{2, 3, 160}, {3, 2, 210}}, true},
        {"22", {{6, 1, 215}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docNo);
        const Invoice inv = makeInvoice(InvoiceKind::Sales161, c.lines, QString::fromLatin1(c.docNo));
        ASSERT_EQ(inv.footer.roundOff != 0, c.roundsOff) << inv.footer.roundOff;
        const auto saved = save(inv);
        const InvoiceAmountLabels labels{FormatNum(saved.saved.net), FormatNum(inv.footer.gross), FormatNum(inv.footer.excise)};
        const QStringList pages = printToPdf(reports::ExciseInvoicePrintRequest(
            saved.saved.spId, QStringLiteral("RptSalVorNel.rpt"), labels, AmtInWords(saved.saved.net, 0)));
        ASSERT_EQ(pages.size(), 1);
        // (The PDF's text gives "ff" as one ligature.)
        const QString text = squeezed(pages[0]).normalized(QString::NormalizationForm_KC);
        // The figure printed after a footer label.
        auto figure = [&text](const QString& label) -> std::optional<double> {
            // It matches the label, one blank, an optional minus, digits with commas, the point
            // and two decimals. For example "Sub Total 1,234.50" gives 1234.50.
            const QRegularExpression after(QRegularExpression::escape(label) + QStringLiteral(" (-?[0-9,]+\\.[0-9]{2})"));
            const QRegularExpressionMatch m = after.match(text);
            if (!m.hasMatch())
                return std::nullopt;
            return m.captured(1).remove(QLatin1Char(',')).toDouble();
        };
        const auto subTotal = figure(QStringLiteral("Sub Total"));
        const auto tax = figure(QStringLiteral("Sales Tax"));
        const auto surcharge = figure(QStringLiteral("Surcharge"));
        const auto roundOff = figure(QStringLiteral("Round Off"));
        const auto net = figure(QStringLiteral("Net Amount (Rs.)"));
        // Round Off may be absent; the other four must be printed.
        ASSERT_TRUE(subTotal && tax && surcharge && net) << text.toStdString();
        EXPECT_EQ(*subTotal, inv.footer.subTot2);
        EXPECT_EQ(*net, saved.saved.net);
        // The Round Off line is present exactly when the footer's round-off is not zero.
        ASSERT_EQ(roundOff.has_value(), c.roundsOff) << text.toStdString();
        if (roundOff) {
            EXPECT_EQ(*roundOff, inv.footer.roundOff);
        }
        // The printed figures have two decimals each, so the sum is compared within 0.001 and not
        // exactly.
        EXPECT_NEAR(*subTotal + *tax + *surcharge + roundOff.value_or(0), *net, 0.001) << text.toStdString();
    }
}

// A challan bill, made by typing the challan's number, stands for the whole challan in one line of
// product -1, which has no row in the product master: every template prints that line by the name
// the invoice window gives it, and an ordinary line beside it by its product's name.
TEST_F(InvoicePdfTest, AChallanBillsSummaryLinePrintsItsNameOnEveryTemplate)
{
    // A challan for each kind of invoice: one challan is billed once.
    invoicerows::SpHeader challan;
    challan.date = day(5);
    challan.party = 31;
    challan.no = 12;
    // Both challans, numbers 12 and 13, carry the same two lines, one for each invoice kind.
    invoicerows::addSp(*gcnYear, 60, gOldId, challan, {{1, 10, 95}, {3, 5, 210}});
    challan.no = 13;
    invoicerows::addSp(*gcnYear, 61, gOldId, challan, {{1, 10, 95}, {3, 5, 210}});

    struct Case {
        InvoiceKind kind;
        const char* templateName;
    };
    const Case cases[] = {
        {InvoiceKind::Sales165, "RptSalEx2.rpt"},      {InvoiceKind::Sales165, "RptSalCom1.rpt"},
        {InvoiceKind::Sales165, "RptSalesAnex.rpt"},   {InvoiceKind::Sales165, "RptSalesBill.rpt"},
        {InvoiceKind::Sales165, "RptSalesBillPP.rpt"}, {InvoiceKind::Sales161, "RptSalVorNel.rpt"},
        {InvoiceKind::Sales161, "RptSalEx2.rpt"},      {InvoiceKind::Sales161, "RptSalCom1.rpt"},
    };
    std::map<InvoiceKind, long> bills;
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        Invoice inv = makeInvoice(kind, {}, QStringLiteral("30"));
        // The DC number picks the challan, so each kind bills its own.
        inv.dcNo = kind == InvoiceKind::Sales165 ? QStringLiteral("DC/12") : QStringLiteral("DC/13");
        // Loading the challan gives a single summary line.
        ASSERT_EQ(LoadInvoiceFromChallan(inv, {}, *OpenInvoiceLoadSources()).outcome, InvoiceNumberLoad::Outcome::Loaded);
        ASSERT_EQ(inv.lines.size(), 1u);
        // An ordinary line for product 6 is taken from a made invoice and numbered 2, after the
        // summary line.
        InvoiceLine ordinary = makeInvoice(kind, {{6, 1, 640}}).lines.at(0);
        ordinary.srNo = 2;
        inv.lines.push_back(ordinary);
        // Totals are recomputed after the line is appended, before the invoice is saved.
        ComputeTotals(inv, {});
        const long spId = save(inv).saved.spId;
        // The name the window shows for the stored line is the one the print must carry.
        const Invoice reopened = shown(spId);
        ASSERT_EQ(reopened.lines.size(), 2u);
        ASSERT_EQ(reopened.lines[0].prdId, -1);
        ASSERT_EQ(reopened.lines[0].prdName, QStringLiteral("As per DC detail"));
        bills[kind] = spId;
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind == InvoiceKind::Sales165 ? "165 " : "161 ") + c.templateName);
        const long spId = bills.at(c.kind);
        const QString templateName = QString::fromLatin1(c.templateName);
        // The 161 request gets empty labels and placeholder words, since only the line names are
        // checked.
        const auto request = c.kind == InvoiceKind::Sales165
                                 ? reports::SalesInvoicePrintRequest(spId, templateName, QStringLiteral("Original"),
                                                                     QStringLiteral("Rupees"))
                                 : reports::ExciseInvoicePrintRequest(spId, templateName, {}, QStringLiteral("Rupees"));
        const QStringList pages = printToPdf(request);
        ASSERT_EQ(pages.size(), 1);
        expectHolds(squeezed(pages[0]), {QStringLiteral("As per DC detail"), QStringLiteral("CI Pulley 150 mm")});
    }
}

TEST_F(InvoicePdfTest, ASixtyLineInvoiceRunsOntoMorePagesWithItsHeaderRepeated)
{
    std::vector<LineSpec> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back({1 + i % 6, 1.0 + i, 10.0});
    const auto saved = save(makeInvoice(InvoiceKind::Sales165, lines, QStringLiteral("12")));
    const QStringList pages = printToPdf(reports::SalesInvoicePrintRequest(
        saved.saved.spId, QStringLiteral("RptSalEx2.rpt"), QStringLiteral("Original"), AmtInWords(saved.saved.net, 0)));
    ASSERT_GE(pages.size(), 2);
    // Every page the lines run onto repeats the header of the lines; the footer may stand alone on
    // the last page.
    const QString of = QStringLiteral("of %1").arg(pages.size());
    int lastLine = -1;   // the page of line 60 (60 x 10)
    for (int p = 0; p < pages.size(); ++p) {
        const QString text = squeezed(pages[p]);
        // The page holding "10.00 600.00" is the one that holds the last line.
        if (text.contains(QStringLiteral("10.00 600.00")))
            lastLine = p;
        // Every page reads "Page n of N", with N the page count.
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 ").arg(p + 1) + of)) << "page " << p + 1 << "\n" << text.toStdString();
    }
    ASSERT_GE(lastLine, 1) << "line 60 lies beyond the first page";
    // The line header must appear on every page up to and including the one with the last line.
    for (int p = 0; p <= lastLine; ++p)
        EXPECT_TRUE(squeezed(pages[p]).contains(QStringLiteral("Description of Goods"))) << "page " << p + 1;
    // Every page names the invoice and its party: the first in its header, every later one in its
    // running head, a page of totals and signatures alone too.
    EXPECT_TRUE(squeezed(pages[0]).contains(QStringLiteral("Invoice No. SI/12")));
    // The running head dates the invoice from day() in dd/MM/yyyy form and must open each page
    // after the first.
    const QString head = QStringLiteral("TAX INVOICE Invoice No. SI/12 dated %1 · M/s Shree Ganesh Traders Original · continued")
                             .arg(day().toString(QStringLiteral("dd/MM/yyyy")));
    for (int p = 1; p < pages.size(); ++p)
        EXPECT_TRUE(squeezed(pages[p]).startsWith(head)) << "page " << p + 1 << "\n" << squeezed(pages[p]).toStdString();
    // The footer follows the last line.
    const QString net = QStringLiteral("Net Amount (Rs.) %1").arg(FormatNum(saved.saved.net));
    // No page before the last line's page may show the footer.
    for (int p = 0; p < lastLine; ++p)
        EXPECT_FALSE(squeezed(pages[p]).contains(QStringLiteral("Net Amount"))) << "page " << p + 1;
    QString fromLastLine;
    // The footer may run onto a later page, so the pages from the last line onward are joined
    // before searching.
    for (int p = lastLine; p < pages.size(); ++p)
        fromLastLine += pages[p];
    EXPECT_TRUE(squeezed(fromLastLine).contains(net));
}

TEST_F(InvoicePdfTest, LakhAndCroreAmountsPrintInOnePieceOnEveryInvoiceTemplate)
{
    // A line of a lakh and one of some seventy-five crore: a net of ten digits before the point.
    const std::vector<LineSpec> lines{{1, 3, 123456.78}, {6, 75, 99999999.99}};
    // 3 × 123456.78 = 370370.34, a six-digit line amount.
    const QString lakh = FormatNum(3 * 123456.78);
    const QString crore = FormatNum(75 * 99999999.99);
    // The duty is 16 per cent of the crore line amount once RoundHalfAway has been applied.
    const QString croreDuty = FormatNum(RoundHalfAway(75 * 99999999.99) * 16 / 100);
    // The pages are searched unsqueezed, so a figure wrapped in its column shows up as a failed
    // match.
    auto expectInOnePiece = [](const QStringList& pages, const QStringList& figures) {
        ASSERT_EQ(pages.size(), 1);
        // A figure wrapped in its column reads as two pieces on two lines of the text.
        for (const QString& figure : figures)
            EXPECT_TRUE(pages[0].contains(figure)) << figure.toStdString() << "\n" << pages[0].toStdString();
    };

    Invoice inv = makeInvoice(InvoiceKind::Sales165, lines, QStringLiteral("15"));
    const auto saved = save(inv);
    // The net must have ten digits before the point, the widest case this test covers.
    ASSERT_GE(saved.saved.net, 1e9);
    ASSERT_LT(saved.saved.net, 1e10);
    const QString gross = FormatNum(inv.footer.gross);
    const QString excise = FormatNum(inv.footer.excise);
    const QString net = FormatNum(saved.saved.net);
    struct Case {
        const char* templateName;
        QStringList figures;
    };
    const Case cases[] = {
        {"RptSalEx2.rpt", {FormatNum(99999999.99), lakh, crore, croreDuty, gross, excise, FormatNum(inv.footer.vatVal), net}},
        {"RptSalCom1.rpt", {FormatNum(99999999.99), lakh, crore, croreDuty, gross, excise, net}},
        {"RptSalesAnex.rpt", {FormatNum(99999999.99), lakh, crore, gross, net}},
        {"RptSalesBill.rpt", {FormatNum(99999999.99), lakh, crore, croreDuty, gross, excise, net}},
        {"RptSalesBillPP.rpt", {FormatNum(99999999.99), lakh, crore, croreDuty, gross, excise, net}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        expectInOnePiece(printToPdf(reports::SalesInvoicePrintRequest(saved.saved.spId, QString::fromLatin1(c.templateName),
                                                                      QStringLiteral("Original"),
                                                                      AmtInWords(saved.saved.net, 0))),
                         c.figures);
    }

    // The same lines are used for the 161, through its customer template and through one other.
    Invoice excise161 = makeInvoice(InvoiceKind::Sales161, lines, QStringLiteral("16"));
    const auto saved161 = save(excise161);
    ASSERT_GE(saved161.saved.net, 1e9);
    ASSERT_LT(saved161.saved.net, 1e10);
    const InvoiceAmountLabels labels{FormatNum(saved161.saved.net), FormatNum(excise161.footer.gross),
                                     FormatNum(excise161.footer.excise)};
    for (const char* templateName : {"RptSalVorNel.rpt", "RptSalEx2.rpt"}) {
        SCOPED_TRACE(templateName);
        expectInOnePiece(printToPdf(reports::ExciseInvoicePrintRequest(saved161.saved.spId, QString::fromLatin1(templateName),
                                                                       labels, AmtInWords(saved161.saved.net, 0))),
                         {FormatNum(99999999.99), lakh, crore, labels.gross, labels.excise, labels.net});
    }
}

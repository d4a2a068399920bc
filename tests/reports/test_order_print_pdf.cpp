// The order, the amendment and the schedule printed through their dialogs to a PDF and read back with
// pdftotext: each holds its number, its lines, its net and amount in words, and the terms of its
// sub-report; a long order runs onto further pages with the header of its lines repeated.

#include "AmendmentFixture.h"
#include "ReportTestKit.h"

#include "OrderPrintDialogs.h"
#include "Schedule.h"
#include "ScheduleStore.h"

#include "Format.h"
#include "Globals.h"
#include "Words.h"

#include <QRadioButton>
#include <QTest>

namespace {

// simplified() turns each run of whitespace, line breaks from pdftotext included, into one space
// and trims the ends. Expected strings then match across layout breaks.
QString squeezed(const QString& text)
{
    return text.simplified();
}

// Builds on AmendmentTest for saving orders and amendments, and adds printing through a dialog to
// a PDF.
class OrderPdfTest : public AmendmentTest {
protected:
    void SetUp() override
    {
        AmendmentTest::SetUp();
        gCallDocId = 1;
    }

    // Prints through the dialog to a file of the program folder and gives its pages' text.
    QStringList printToPdf(reports::PrintDialogFrame& dialog, long id, const QString& words, const QString& file)
    {
        // The dialog reads these globals: id chooses the document and words feed the
        // amount-in-words formula.
        gPrintTrnId = id;
        gAmtWords = words;
        dialog.show();
        QTest::mouseClick(dialog.optFile, Qt::LeftButton);
        // setText replaces any text already in the box instead of typing after it.
        dialog.txtFileName->setText(file);
        QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
        EXPECT_TRUE(prompts.empty()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        // Reads back the file written under the program folder, one string per page.
        return PdfPages(folder() + QLatin1Char('/') + file);
    }

    QStringList printOrder(const SavedOrder& saved, const QString& file = QStringLiteral("order.pdf"))
    {
        RptSO dialog;
        // The words come from the saved net, so the expected words match whatever net the save
        // produced.
        return printToPdf(dialog, saved.spOrdId, AmtInWords(saved.net, 0), file);
    }

    static void expectAll(const QString& text, const QStringList& expected)
    {
        // Each expected string is squeezed as well, but text must already be squeezed by the
        // caller.
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(squeezed(e))) << e.toStdString() << "\n" << text.toStdString();
    }

    RecordingEngine engine;
};

} // namespace

TEST_F(OrderPdfTest, AnOrderPrintsItsNumberLinesNetAmountInWordsAndTerms)
{
    gCompName = QStringLiteral("Demo Engineer's Works");   // an apostrophe reaches the print unchanged
    SalesOrder o = makeOrder({{1, 3, 100}, {6, 2, 640}}, QStringLiteral("7"));
    // The discount is set after makeOrder, so RecalcLine has to recompute the line.
    // ComputeOrderTotals then fills cess.value, which is copied into the order before saving so
    // the printed cess matches.
    o.lines[0].discRate = 10;
    RecalcLine(o.lines[0], 2);
    CessEntry cess{-1, o.cessRate, 0};
    ComputeOrderTotals(o.lines, cess);
    o.cessValue = cess.value;
    const SavedOrder saved = save(o);
    ASSERT_GT(saved.spOrdId, 0);

    const QStringList pages = printOrder(saved);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    const OrderLine& l = o.lines[0];
    expectAll(text, {QStringLiteral("Demo Engineer's Works"), QStringLiteral("E.C.C. No.: AAACD1234EXM001"),
                     QStringLiteral("Range: Range II"), QStringLiteral("SALES ORDER"), QStringLiteral("SO/7"),
                     QStringLiteral("Shree Ganesh Traders"), QStringLiteral("Consignee: Bharat Auto Components"),
                     QStringLiteral("Job Work Machining"), QStringLiteral("Ball Bearing 6204 (BR-6204)"),
                     QStringLiteral("CI Pulley 150 mm"),
                     // line 1: 3 x 100 less 10 %, excise 16 %, LST 4 %, with its charges under its name
                     QStringLiteral("1 Ball Bearing 6204 (BR-6204) 3 Nos 100.00 300.00 %1").arg(FormatNum(l.total, 2)),
                     QStringLiteral("Discount @ 10.00%: %1 Excise Duty @ 16.00%: %2 LST @ 4.00%: %3")
                         .arg(FormatNum(l.discValue, 2), FormatNum(l.exValue, 2), FormatNum(l.taxValue, 2)),
                     QStringLiteral("Education Cess @ 2.00% of excise %1").arg(FormatNum(o.cessValue, 2)),
                     QStringLiteral("Net Amount (Rs.) %1").arg(FormatNum(saved.net, 2)),
                     AmtInWords(saved.net, 0).toUpper() + QStringLiteral(" ONLY"),
                     QStringLiteral("Terms and Conditions"), QStringLiteral("1. Payment within 30 days 30 days"),
                     QStringLiteral("2. Delivery ex-works Ex works"), QStringLiteral("Remarks: Urgent"),
                     QStringLiteral("Page 1 of 1")});
    // The line totals add up to the net less the cess, to the paisa; the charges' totals stand under the
    // total's label.
    const OrderLine& l2 = o.lines[1];
    EXPECT_DOUBLE_EQ(RoundHalfAway(l.total + l2.total + o.cessValue), saved.net);
    // "Total 5" is the quantity sum 3 + 2. The gross 300 + 1280 is 3 x 100 plus 2 x 640, followed
    // by the line totals and the summed discount, excise and tax.
    EXPECT_TRUE(text.contains(QStringLiteral("Total 5 %1 %2 Discount: %3 Excise Duty: %4 Sales Tax: %5 Education")
                                  .arg(FormatNum(300 + 1280, 2), FormatNum(l.total + l2.total, 2), FormatNum(l.discValue, 2),
                                       FormatNum(l.exValue + l2.exValue, 2), FormatNum(l.taxValue + l2.taxValue, 2))))
        << text.toStdString();
}

TEST_F(OrderPdfTest, AnOrderWithoutTermsOrCessPrintsNeitherAndAnOpenLineReadsOpen)
{
    SalesOrder o = makeOrder({{2, 4, 160}}, QStringLiteral("8"));
    // With no terms and a zero cess rate, both sections must vanish entirely, not print empty.
    o.terms.clear();
    o.cessRate = 0;
    o.cessValue = 0;
    // An open line prints "Open" for its quantity and 0.00 for its amount, so the order's net is
    // 0.00.
    o.openQty = true;
    SetLineOpen(o.lines[0], true);
    const SavedOrder saved = save(o);
    const QStringList pages = printOrder(saved);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    expectAll(text, {QStringLiteral("SO/8"), QStringLiteral("Ball Bearing 6305 (BR-6305) Open Nos 160.00 0.00"),
                     QStringLiteral("Net Amount (Rs.) 0.00")});
    EXPECT_FALSE(text.contains(QStringLiteral("Terms and Conditions")));
    EXPECT_FALSE(text.contains(QStringLiteral("Education Cess")));
}

TEST_F(OrderPdfTest, ALongOrderRunsOntoMorePagesWithItsHeaderRepeated)
{
    std::vector<LineSpec> lines;
    // Sixty lines: products cycle 1 to 6 and quantities run 1 to 60 at a rate of 10. The sixtieth
    // is 60 x 10 = 600.00.
    for (int i = 0; i < 60; ++i)
        lines.push_back({1 + i % 6, 1.0 + i, 10.0});
    const SavedOrder saved = save(makeOrder(lines, QStringLiteral("12")));
    const QStringList pages = printOrder(saved);
    ASSERT_GE(pages.size(), 2);
    // Built from the actual page count, so the test needs at least two pages but fixes no exact
    // number.
    const QString of = QStringLiteral("of %1").arg(pages.size());
    // The running head shows the order date in dd/MM/yyyy.
    const QString date = day().toString(QStringLiteral("dd/MM/yyyy"));
    for (int p = 0; p < pages.size(); ++p) {
        const QString text = squeezed(pages[p]);
        EXPECT_TRUE(text.contains(QStringLiteral("Description of Goods"))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 ").arg(p + 1) + of)) << "page " << p + 1;
        // The first page names the order in its header, every later one in its running head.
        if (p == 0) {
            EXPECT_TRUE(text.contains(QStringLiteral("Order No. SO/12"))) << text.toStdString();
        } else {
            // startsWith requires the running head to be the first text on each later page.
            EXPECT_TRUE(text.startsWith(QStringLiteral("SALES ORDER No. SO/12 dated %1 · M/s Shree Ganesh Traders").arg(date)))
                << "page " << p + 1 << "\n" << text.toStdString();
        }
    }
    EXPECT_TRUE(squeezed(pages[0]).contains(QStringLiteral(" 1 Ball Bearing 6204")));
    // The net appears only after the last line, so it must not be on the first page.
    EXPECT_FALSE(squeezed(pages[0]).contains(QStringLiteral("Net Amount")));
    const QString last = squeezed(pages.last());
    EXPECT_TRUE(last.contains(QStringLiteral("Net Amount (Rs.) %1").arg(FormatNum(saved.net, 2)))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Delivery ex-works Ex works")));
    // Line 60 (60 x 10) on a later page than the first.
    EXPECT_FALSE(squeezed(pages[0]).contains(QStringLiteral(" 60 ")));
    EXPECT_TRUE(squeezed(pages.join(QString())).contains(QStringLiteral("60 Nos 10.00 600.00")));
}

TEST_F(OrderPdfTest, AnAmendmentPrintsItsNumberOrderLinesNetAmountInWordsAndTerms)
{
    // The order holds product 1 at 10 x 95 and product 2 at 5 x 160.
    const SavedOrder order = save(makeOrder({{1, 10, 95}, {2, 5, 160}}, QStringLiteral("4")));
    // The amendment raises product 1 to 12, drops product 2 and adds product 3 at 2 x 210. It
    // prints 1140.00 and 420.00.
    OrderAmendment a = makeAmendment(order.spOrdId, {{1, 12, 95}, {3, 2, 210}});
    a.cessValue = 0;
    const long spoaId = saveAmendment(a);
    ASSERT_GT(spoaId, 0);
    // Reads the net stored with the amendment, so the expected net and words are those the save
    // wrote.
    const double net = gcnYear->query("SELECT DocAmt FROM SPOA WHERE SPOAId = ?", {spoaId}).at(0, 0).toDouble();

    RptSOA dialog;
    const QStringList pages = printToPdf(dialog, spoaId, AmtInWords(net, 0), QStringLiteral("amendment.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    expectAll(text, {QStringLiteral("Demo Engineering Works"), QStringLiteral("SALES ORDER AMENDMENT"),
                     QStringLiteral("Amendment No. AM/1"), QStringLiteral("Order No. SO/4"),
                     QStringLiteral("Shree Ganesh Traders"),
                     // ordered 10, amended to 12; a product the order did not hold shows no ordered quantity
                     QStringLiteral("1 Ball Bearing 6204 (BR-6204) 10 12 Nos 95.00 1140.00"),
                     QStringLiteral("2 Shaft EN8 25 mm (SH-25) 2 Nos 210.00 420.00"),
                     QStringLiteral("Net Amount (Rs.) %1").arg(FormatNum(net, 2)),
                     AmtInWords(net, 0).toUpper() + QStringLiteral(" ONLY"),
                     QStringLiteral("1. Payment within 30 days 45 days"), QStringLiteral("Remarks: Revised"),
                     QStringLiteral("Page 1 of 1")});
    // Product 2, only in the order, must not print on the amendment.
    EXPECT_FALSE(text.contains(QStringLiteral("Ball Bearing 6305"))) << "the order's lines are not the amendment's";
}

// Five-figure amounts in the amendment's totals print whole, every word within the page.
TEST_F(OrderPdfTest, AnAmendmentsLargeTotalsPrintWhole)
{
    // 60 x 160 = 9600 is amended to 80 x 160 = 12800. 20 x 640 = 12800 stays, giving "Total 100
    // 25600.00".
    const SavedOrder order = save(makeOrder({{1, 60, 160}, {2, 20, 640}}, QStringLiteral("5")));
    OrderAmendment a = makeAmendment(order.spOrdId, {{1, 80, 160}, {2, 20, 640}});
    const long spoaId = saveAmendment(a);
    ASSERT_GT(spoaId, 0);
    const double net = gcnYear->query("SELECT DocAmt FROM SPOA WHERE SPOAId = ?", {spoaId}).at(0, 0).toDouble();

    RptSOA dialog;
    const QStringList pages = printToPdf(dialog, spoaId, AmtInWords(net, 0), QStringLiteral("amendment-large.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    expectAll(text, {QStringLiteral("1 Ball Bearing 6204 (BR-6204) 60 80 Nos 160.00 12800.00"),
                     QStringLiteral("2 Ball Bearing 6305 (BR-6305) 20 20 Nos 640.00 12800.00"), QStringLiteral("Total 100 25600.00")});
    // A 15 mm margin in points: 15 x 72 / 25.4 is about 42.5. Any word beyond it is listed.
    const QStringList outside = PdfWordsOutsideMargins(folder() + QStringLiteral("/amendment-large.pdf"), 15 * 72 / 25.4);
    EXPECT_TRUE(outside.isEmpty()) << "beyond the margins: " << outside.join(QStringLiteral(", ")).toStdString();
}

TEST_F(OrderPdfTest, AScheduleWithoutATemplateIsToldAndNothingIsWritten)
{
    // The schedule dialog does not look for its template. The message comes at print time, must
    // name rptSOSch, and no PDF may be left.
    QFile::remove(folder() + QStringLiteral("/Reports/rptSOSch.html"));
    RptSOSch dialog;
    gPrintTrnId = 1;
    dialog.show();
    QTest::mouseClick(dialog.optFile, Qt::LeftButton);
    dialog.txtFileName->setText(QStringLiteral("schedule.pdf"));
    QTest::mouseClick(dialog.cmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("rptSOSch"))) << prompts.last().text.toStdString();
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/schedule.pdf")));
}

TEST_F(OrderPdfTest, AScheduleBringsItsProductsWithTheirPeriods)
{
    // Both lines are open, as the schedule's lines carry their own quantities.
    SalesOrder o = makeOrder({{1, 1, 95}, {2, 1, 160}}, QStringLiteral("9"));
    o.openQty = true;
    for (auto& l : o.lines)
        SetLineOpen(l, true);
    const SavedOrder order = save(o);

    // period(line, from, to, qty) counts days from the date a month after gFrDt. For example, from
    // 1 to 10 gives that date through nine days later.
    const QDate month = gFrDt.addMonths(1);
    const auto period = [&](int line, int from, int to, double qty) {
        SchedulePeriod p;
        p.line = line;
        p.month = month.month();
        p.monthName = MonthName(p.month);
        p.from = month.addDays(from - 1);
        p.to = month.addDays(to - 1);
        p.qty = qty;
        return p;
    };
    DeliverySchedule s;
    s.schNo = QStringLiteral("3");
    s.schDate = day(12);
    s.frDt = day(12);
    s.toDt = day(90);
    s.remark = QStringLiteral("First week light");
    s.spOrdId = order.spOrdId;
    s.orderDate = day();
    s.partyId = 31;
    s.lines = {{1, 1, QStringLiteral("BR-6204"), QString(), QStringLiteral("Weekly"), 15, 95},
               {2, 2, QStringLiteral("BR-6305"), QString(), QString(), 1, 160}};
    PeriodStore periods;
    periods.append(period(1, 1, 10, 10));
    periods.append(period(1, 15, 20, 5));
    s.periods = periods.entries();
    const ScheduleSaveResult saved = ScheduleStore().SaveDocument(s);
    // On a failed save, the last prompt is shown as the reason.
    ASSERT_TRUE(saved.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());

    RptSOSch dialog;
    // No amount words are set, as the schedule prints no amount.
    const QStringList pages = printToPdf(dialog, saved.saved.id, QString(), QStringLiteral("schedule.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages[0]);
    const auto shown = [](const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); };
    expectAll(text, {QStringLiteral("SALES ORDER SCHEDULE"), QStringLiteral("Schedule No. 3"),
                     QStringLiteral("Period %1 to %2").arg(shown(day(12)), shown(day(90))),
                     QStringLiteral("Order No. SO/9"), QStringLiteral("Shree Ganesh Traders"),
                     QStringLiteral("1 Ball Bearing 6204 (BR-6204) Weekly 15"),
                     QStringLiteral("%1 %2 %3 10").arg(MonthName(month.month()), shown(month), shown(month.addDays(9))),
                     QStringLiteral("%1 %2 %3 5").arg(MonthName(month.month()), shown(month.addDays(14)), shown(month.addDays(19))),
                     QStringLiteral("2 Ball Bearing 6305 (BR-6305) 1"), QStringLiteral("Remarks: First week light"),
                     QStringLiteral("Page 1 of 1")});
}

TEST_F(OrderPdfTest, LakhAndCroreAmountsPrintInOnePieceOnTheOrderAndTheAmendment)
{
    // A line of a lakh and one of some seventy-five crore, excise and tax on both: every total of
    // ten digits before the point.
    SalesOrder o = makeOrder({{1, 3, 123456.78}, {6, 75, 99999999.99}}, QStringLiteral("14"));
    o.lines[0].discRate = 10;
    RecalcLine(o.lines[0], 2);
    CessEntry cess{-1, o.cessRate, 0};
    ComputeOrderTotals(o.lines, cess);
    o.cessValue = cess.value;
    const SavedOrder saved = save(o);
    // Ten digits before the point, the width the columns are checked for.
    ASSERT_GE(saved.net, 1e9);
    ASSERT_LT(saved.net, 1e10);
    const OrderLine& a = o.lines[0];
    const OrderLine& b = o.lines[1];
    // FormatNum is called here without the two-place argument used elsewhere, so the expected
    // strings follow its default formatting.
    const QStringList orderFigures{FormatNum(a.rate),
                                   FormatNum(b.rate),
                                   FormatNum(b.qty * b.rate),
                                   FormatNum(a.total),
                                   FormatNum(b.total),
                                   FormatNum(b.exValue),
                                   FormatNum(b.taxValue),
                                   FormatNum(a.qty * a.rate + b.qty * b.rate),
                                   FormatNum(a.total + b.total),
                                   FormatNum(a.exValue + b.exValue),
                                   FormatNum(o.cessValue),
                                   FormatNum(saved.net)};
    // Page text is kept unsqueezed here.
    const QStringList order = printOrder(saved);
    ASSERT_EQ(order.size(), 1);
    // A figure wrapped in its column reads as two pieces on two lines of the text.
    for (const QString& figure : orderFigures)
        EXPECT_TRUE(order[0].contains(figure)) << figure.toStdString() << "\n" << order[0].toStdString();

    // The amendment raises the quantities to 4 and 80 at the same rates, keeping its net in ten
    // digits.
    OrderAmendment amendment = makeAmendment(saved.spOrdId, {{1, 4, 123456.78}, {6, 80, 99999999.99}});
    const long spoaId = saveAmendment(amendment);
    ASSERT_GT(spoaId, 0);
    const double net = gcnYear->query("SELECT DocAmt FROM SPOA WHERE SPOAId = ?", {spoaId}).at(0, 0).toDouble();
    ASSERT_GE(net, 1e9);
    ASSERT_LT(net, 1e10);
    RptSOA dialog;
    const QStringList amended = printToPdf(dialog, spoaId, AmtInWords(net, 0), QStringLiteral("amendment.pdf"));
    ASSERT_EQ(amended.size(), 1);
    double lineTotals = 0;
    QStringList amendmentFigures{FormatNum(80 * 99999999.99), FormatNum(4 * 123456.78 + 80 * 99999999.99), FormatNum(net)};
    for (const auto& line : amendment.lines) {
        amendmentFigures << FormatNum(line.total) << FormatNum(line.exValue);
        lineTotals += line.total;
    }
    amendmentFigures << FormatNum(lineTotals);
    for (const QString& figure : amendmentFigures)
        EXPECT_TRUE(amended[0].contains(figure)) << figure.toStdString() << "\n" << amended[0].toStdString();
}

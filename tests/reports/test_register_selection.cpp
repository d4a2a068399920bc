// The period registers as plain code: what each register selects for a period (through its installed
// template and the engine's own reading of the rows), the selection formula, title, template and
// data files handed over, the checks of a period, the party and product lists and look-ups.

#include "RegisterDocuments.h"
#include "TestSupport.h"

#include "RegisterRequest.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "ReportTestKit.h"

#include "Globals.h"
#include "lookups/DocumentKinds.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include <cmath>
#include <ostream>
#include <set>
#include "QtPrinters.h"

using reports::PeriodFault;
using reports::RegisterLayout;
using reports::RegisterRun;
using reports::RegisterSource;

namespace {

// Gives a readable name for SCOPED_TRACE messages; the empty string is reached only for a value
// outside the four enumerators.
const char* layoutName(RegisterLayout l)
{
    switch (l) {
    case RegisterLayout::DateWise: return "date-wise";
    case RegisterLayout::PartyWise: return "party-wise";
    case RegisterLayout::ProductWise: return "product-wise";
    case RegisterLayout::Summary: return "summary";
    }
    return "";
}

// Fixture for the registers as plain code: company 1 is opened in the program folder, and each run
// is built from the year's global ids.
class RegisterSelectionTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    // The run carries gNewId and gOldId, so a document stored with another company or year id
    // falls outside every register the run reads.
    RegisterRun run(RegisterSource source, RegisterLayout layout, int docId, const QDate& from, const QDate& to) const
    {
        RegisterRun r;
        r.source = source;
        r.layout = layout;
        r.docId = docId;
        r.from = from;
        r.to = to;
        r.newId = gNewId;
        r.oldId = gOldId;
        return r;
    }

    // The rows the register's installed template reads for the run, as the engine reads them.
    db::Recordset rows(const RegisterRun& r)
    {
        // RegisterRequest yields the template name, the data files by slot and the selection
        // formula. The installed template file is parsed, and ReportData reads the rows of its
        // main section through those files and that formula, as the engine does when it prints.
        const report::ReportRequest request = reports::RegisterRequest(r, QStringLiteral("test"));
        QFile file(ReportFilePath(request.templateName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << request.templateName.toStdString();
        QString why;
        const auto t = report::ParseTemplate(QString::fromUtf8(file.readAll()), &why);
        EXPECT_TRUE(t.has_value()) << why.toStdString();
        // If the template fails to parse, an empty recordset comes back after the failed
        // expectation, so callers fail on counts instead of dereferencing an empty optional.
        if (!t)
            return {};
        report::ReportData data(request.templateName, gDbPassword);
        return data.rows(t->main, request.dataFiles, request.selectionFormula);
    }

    // The document numbers the run lists.
    std::set<QString> documents(const RegisterRun& r)
    {
        std::set<QString> out;
        // A set, because a document yields one row per line and must count once; DocNo reads "A/1"
        // with a prefix and just "4" without one.
        const db::Recordset rs = rows(r);
        for (std::size_t i = 0; i < rs.size(); ++i)
            out.insert(rs.at(i, "DocNo").toQString());
        return out;
    }

    long addDocument(RegisterSource source, RegisterDocument d)
    {
        // A document given no lines gets one default line, since register rows join a document to
        // its lines and a lineless document would yield no row.
        if (d.lines.empty())
            d.lines = {{1, 2, 100}};
        // Orders go to the order tables, every other kind to the stock document tables.
        return source == RegisterSource::Orders ? AddOrder(*gcnYear, d) : AddStockDocument(*gcnYear, d);
    }

    RegisterDocument document(int docId, const QString& prefix, long no, const QDate& date) const
    {
        RegisterDocument d;
        d.docId = docId;
        d.prefix = prefix;
        d.docNo = no;
        d.date = date;
        return d;
    }
};

} // namespace

// One register kind: its source and document id, a different kind of the same source whose
// documents must never appear, and the layouts this register has.
struct RegisterCase {
    const char* name;
    RegisterSource source;
    int docId;
    int otherDocId;
    std::vector<RegisterLayout> layouts;
};

// gtest prints a parameter through this, so a failure names the register case instead of dumping
// its bytes.
void PrintTo(const RegisterCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegisterPeriodTest : public RegisterSelectionTest, public ::testing::WithParamInterface<RegisterCase> {};

// Both ends of the period are inclusive and the days next to them are not: A/1 on from and A/2 on
// to are listed, A/3 a day before and A/4 a day after are not. A/5 is another kind, A/6 another
// year (oldId 2), A/7 another company (newId 2).
TEST_P(RegisterPeriodTest, ListsThePeriodWithBothEndsAndNothingOfOtherYearsCompaniesOrKinds)
{
    const RegisterCase& reg = GetParam();
    const QDate from = gFrDt.addDays(10);
    const QDate to = gFrDt.addDays(40);
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 1, from));
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 2, to));
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 3, from.addDays(-1)));
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 4, to.addDays(1)));
    addDocument(reg.source, document(reg.otherDocId, QStringLiteral("A"), 5, from.addDays(2)));
    RegisterDocument otherYear = document(reg.docId, QStringLiteral("A"), 6, from.addDays(3));
    otherYear.oldId = 2;
    addDocument(reg.source, otherYear);
    RegisterDocument otherCompany = document(reg.docId, QStringLiteral("A"), 7, from.addDays(4));
    otherCompany.newId = 2;
    addDocument(reg.source, otherCompany);
    // A/8 and A/9 stand on the year's first and last day, so only the whole-year run lists them.
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 8, gFrDt));
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 9, gToDt));

    for (RegisterLayout layout : reg.layouts) {
        SCOPED_TRACE(layoutName(layout));
        EXPECT_EQ(documents(run(reg.source, layout, reg.docId, from, to)),
                  (std::set<QString>{QStringLiteral("A/1"), QStringLiteral("A/2")}));
        // Over the whole year six documents show, while A/5, A/6 and A/7 stay out.
        EXPECT_EQ(documents(run(reg.source, layout, reg.docId, gFrDt, gToDt)),
                  (std::set<QString>{QStringLiteral("A/1"), QStringLiteral("A/2"), QStringLiteral("A/3"),
                                     QStringLiteral("A/4"), QStringLiteral("A/8"), QStringLiteral("A/9")}));
    }
}

// A register of a period without documents says so where its rows would stand, above its grand
// total, under its column headings, in every register alike (every register heads its columns with
// the date and the document's number).
TEST_P(RegisterPeriodTest, AnEmptyPeriodSaysSoAboveTheGrandTotal)
{
    const RegisterCase& reg = GetParam();
    // One document on day 20 lies outside the first ten days, so the tables hold data but the
    // period holds none.
    addDocument(reg.source, document(reg.docId, QStringLiteral("A"), 1, gFrDt.addDays(20)));
    for (RegisterLayout layout : reg.layouts) {
        SCOPED_TRACE(layoutName(layout));
        // The rendered HTML goes through QTextDocument to get the page's plain text in reading
        // order.
        QTextDocument page;
        page.setHtml(report::RenderHtml(reports::RegisterRequest(run(reg.source, layout, reg.docId, gFrDt,
                                                                     gFrDt.addDays(10)),
                                                                 QStringLiteral("test")))
                         .html);
        const QString text = page.toPlainText().simplified();
        // The noun differs by register, so the pattern allows all three words.
        static const QRegularExpression saysSo(QStringLiteral("No (document|invoice|voucher) in this period\\. Grand Total"));
        EXPECT_TRUE(text.contains(saysSo)) << text.toStdString();
        // Exactly one message: it stands once for the whole register, not once per group.
        EXPECT_EQ(text.count(QStringLiteral("in this period.")), 1) << text.toStdString();
        // The headings read "Date", then a word such as a document abbreviation, then "No.",
        // before the message.
        static const QRegularExpression headedSo(QStringLiteral("\\bDate [A-Za-z.]+ No\\. .* in this period\\. Grand Total"));
        EXPECT_TRUE(text.contains(headedSo)) << text.toStdString();
    }
}

// A year's totals of a big firm in every register: six documents of some 120 crore each, so that
// the totals run to ten digits before the point (the quantities to seven), with the excise, cess,
// sales tax and a discount (a negative "other") an invoice carries. Every figure of a total row
// (the grand total, a party's or a product's) stays whole on one line of its cell: a figure wrapped
// in its column reads as two pieces on two lines of the PDF's text.
TEST_P(RegisterPeriodTest, AYearsTotalsStayWholeOnOneLine)
{
    const RegisterCase& reg = GetParam();
    {
        // The six documents are committed together in one transaction.
        db::Transaction t(*gcnYear);
        for (int i = 0; i < 6; ++i) {
            // Numbers 90001 to 90006, dated 55 days apart from day 20 of the year.
            RegisterDocument d = document(reg.docId, QStringLiteral("SI"), 90001 + i, gFrDt.addDays(20 + i * 55));
            // 200002.5 x 6000.25 = 1,200,065,000.625 per document; six make about
            // 7,200,390,003.75, ten digits before the point, and the quantity 6 x 200002.5 =
            // 1,200,015, seven digits.
            d.lines = {{1, 200002.5, 6000.25}};
            // The eighth amount is the one a register subtracts (see the net worked out in the
            // invoice test below), so 2,000,000 here shows as a negative other.
            d.amounts = {192000832.05, 3840016.65, 174502917.25, 0, 0, 0, 617283.95, 2000000, 0.49};
            addDocument(reg.source, d);
        }
        t.commit();
    }
    for (RegisterLayout layout : reg.layouts) {
        SCOPED_TRACE(layoutName(layout));
        const TotalsOnPaper totals = CheckTotalsOnPaper(
            report::RenderHtml(
                reports::RegisterRequest(run(reg.source, layout, reg.docId, gFrDt, gToDt), QStringLiteral("test"))),
            folder() + QStringLiteral("/register.pdf"));
        // Ensures that a ten-digit figure is really on paper; without it an empty wrapped list
        // would pass without any wide figure being tried.
        ASSERT_TRUE(std::any_of(totals.figures.begin(), totals.figures.end(),
                                [](const QString& f) { return f.indexOf('.') == 10; }))
            << totals.figures.join(QLatin1Char(' ')).toStdString();
        // wrapped holds each total figure that CheckTotalsOnPaper found split over two lines of
        // the PDF's text.
        EXPECT_TRUE(totals.wrapped.isEmpty()) << totals.wrapped.join(QLatin1Char(' ')).toStdString();
    }
}

const std::vector<RegisterLayout> kStockLayouts{RegisterLayout::DateWise, RegisterLayout::PartyWise,
                                                RegisterLayout::ProductWise, RegisterLayout::Summary};
// The production documents have no party-wise register; the orders no summary.
const std::vector<RegisterLayout> kProductionLayouts{RegisterLayout::DateWise, RegisterLayout::ProductWise,
                                                     RegisterLayout::Summary};
const std::vector<RegisterLayout> kOrderLayouts{RegisterLayout::DateWise, RegisterLayout::PartyWise,
                                                RegisterLayout::ProductWise};

// Each case is named after its param's name in the test names; each otherDocId is a kind of the
// same source, so the other-kind check reads the same tables.
INSTANTIATE_TEST_SUITE_P(
    Registers, RegisterPeriodTest,
    ::testing::Values(RegisterCase{"Challans", RegisterSource::StockDocuments, 164, 165, kStockLayouts},
                      RegisterCase{"DispatchNotes", RegisterSource::StockDocuments, 156, 164, kStockLayouts},
                      RegisterCase{"Invoices165", RegisterSource::StockDocuments, 165, 161, kStockLayouts},
                      RegisterCase{"Invoices161", RegisterSource::StockDocuments, 161, 164, kStockLayouts},
                      RegisterCase{"ReceiptNotes125", RegisterSource::StockDocuments, 125, 126, kStockLayouts},
                      RegisterCase{"ReceiptNotes169", RegisterSource::StockDocuments, 169, 125, kStockLayouts},
                      RegisterCase{"PurchaseVouchers", RegisterSource::StockDocuments, 170, 165, kStockLayouts},
                      RegisterCase{"IssuesToProduction", RegisterSource::StockDocuments, 179, 180, kProductionLayouts},
                      RegisterCase{"ReceiptsFromProduction", RegisterSource::StockDocuments, 180, 179,
                                   kProductionLayouts},
                      RegisterCase{"SalesOrders", RegisterSource::Orders, 1, 2, kOrderLayouts},
                      RegisterCase{"PurchaseOrders", RegisterSource::Orders, 2, 5, kOrderLayouts},
                      RegisterCase{"BuyingRequisitions", RegisterSource::Orders, 5, 1, kOrderLayouts}),
    [](const ::testing::TestParamInfo<RegisterCase>& info) { return std::string(info.param.name); });

// Every document id from 0 to 250 is tried in both sources and all four layouts; ids without a
// template name are skipped, and each remaining one must resolve to a file in the program folder.
TEST_F(RegisterSelectionTest, EveryTemplateARegisterNamesIsInTheProgramFolderAndReadsItsSlots)
{
    int named = 0;
    std::set<std::pair<QString, QStringList>> read;
    for (RegisterSource source : {RegisterSource::StockDocuments, RegisterSource::Orders}) {
        for (RegisterLayout layout : kStockLayouts) {
            for (int docId = 0; docId <= 250; ++docId) {
                // from is after to, so the period is empty and reading only proves the tables and
                // columns exist.
                const RegisterRun r = run(source, layout, docId, gFrDt, gFrDt.addDays(-1));
                const report::ReportRequest request = reports::RegisterRequest(r, QStringLiteral("test"));
                if (request.templateName.isEmpty())
                    continue;
                SCOPED_TRACE(request.templateName.toStdString() + " for " + std::to_string(docId));
                ++named;
                ASSERT_FALSE(ReportFilePath(request.templateName).isEmpty());
                // Over an empty period: the template's tables and columns are all there in the
                // slots it is handed.
                if (read.insert({request.templateName, request.dataFiles}).second) {
                    EXPECT_NO_THROW(rows(r));
                }
            }
        }
    }
    // The expression comes to 91; a template name gained or lost for any source, layout and id
    // changes the count.
    EXPECT_EQ(named, (7 + 9 + 2 + 1) * 4 + 2 * 3 + 3 * 3);
}

TEST_F(RegisterSelectionTest, TheSummaryPrefixIsComparedTrimmedAndInCapitalsAndCannotChangeTheFormula)
{
    const QDate day = gFrDt.addDays(5);
    addDocument(RegisterSource::StockDocuments, document(164, QStringLiteral("DC"), 1, day));
    // A prefix stored with spaces and in small letters still matches DC, since the summary
    // compares it trimmed and in capitals.
    addDocument(RegisterSource::StockDocuments, document(164, QStringLiteral(" dc "), 2, day));
    addDocument(RegisterSource::StockDocuments, document(164, QStringLiteral("DX"), 3, day));
    // No prefix: the document number shows alone, as "4".
    addDocument(RegisterSource::StockDocuments, document(164, QString(), 4, day));
    // A quote in the prefix; the formula must double it (see the formula test below).
    addDocument(RegisterSource::StockDocuments, document(164, QStringLiteral("O'K"), 5, day));
    const struct {
        std::optional<QString> typed;
        std::set<QString> listed;
    } cases[] = {
        {std::nullopt, {"DC/1", "dc/2", "DX/3", "4", "O'K/5"}},
        {QStringLiteral("  dc "), {"DC/1", "dc/2"}},
        {QStringLiteral("Dc"), {"DC/1", "dc/2"}},
        {QString(), {"4"}},
        {QStringLiteral("   "), {"4"}},
        {QStringLiteral("o'k"), {"O'K/5"}},
        {QStringLiteral("x' or 'a'='a"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed->toStdString() : std::string("(no filter)"));
        RegisterRun r = run(RegisterSource::StockDocuments, RegisterLayout::Summary, 164, gFrDt, gToDt);
        r.prefix = c.typed;
        EXPECT_EQ(documents(r), c.listed);
    }
}

// For each kind: the party-wise register narrowed to a party, the product-wise one narrowed to a
// product, and selectedId left unset lists everything.
TEST_F(RegisterSelectionTest, TheChosenPartyOrProductNarrowsTheRegisterAndAllIgnoresIt)
{
    const QDate day = gFrDt.addDays(5);
    const struct {
        RegisterSource source;
        int docId;
        bool partyWise;   // the production documents have no party-wise register
    } kinds[] = {
        {RegisterSource::StockDocuments, 164, true}, {RegisterSource::StockDocuments, 127, true},
        {RegisterSource::StockDocuments, 170, true}, {RegisterSource::StockDocuments, 179, false},
        {RegisterSource::Orders, 1, true},           {RegisterSource::Orders, 2, true},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.docId);
        const RegisterSource source = k.source;
        const int docId = k.docId;
        RegisterDocument a = document(docId, QStringLiteral("P"), 1, day);
        // Document a has two lines (products 1 and 3) and b one line (product 2), so the
        // product-wise register has three rows without a product chosen.
        a.partyId = 31;
        a.lines = {{1, 1, 10}, {3, 2, 20}};
        RegisterDocument b = document(docId, QStringLiteral("P"), 2, day);
        b.partyId = 32;
        b.lines = {{2, 1, 10}};
        addDocument(source, a);
        addDocument(source, b);

        if (k.partyWise) {
            RegisterRun party = run(source, RegisterLayout::PartyWise, docId, gFrDt, gToDt);
            EXPECT_EQ(documents(party), (std::set<QString>{"P/1", "P/2"}));
            // 32 is b's party, so only P/2 remains.
            party.selectedId = 32;
            EXPECT_EQ(documents(party), (std::set<QString>{"P/2"}));
        }

        RegisterRun product = run(source, RegisterLayout::ProductWise, docId, gFrDt, gToDt);
        EXPECT_EQ(rows(product).size(), 3u);
        // Product 3 has a single line, 2 x 20, so one row with amount 40.
        product.selectedId = 3;
        const db::Recordset only = rows(product);
        ASSERT_EQ(only.size(), 1u);
        EXPECT_EQ(only.at(0, "PrdName").toQString(), QStringLiteral("Shaft EN8 25 mm"));
        EXPECT_DOUBLE_EQ(only.at(0, "Amount").toDouble(), 40);
    }
}

TEST_F(RegisterSelectionTest, AnInvoicesHeaderAmountsCountOnceAndItsLinesAndThemMakeItsNet)
{
    const QDate day = gFrDt.addDays(5);
    RegisterDocument a = document(165, QStringLiteral("SI"), 1, day);
    a.lines = {{1, 3, 95}, {2, 2, 160.125}, {3, 1, 210}};   // 285 + 320.25 + 210 = 815.25
    // The slots are told by the checks below: the first is excise, the third and fifth sales tax,
    // the fourth b's sales tax, and the seventh, eighth (subtracted) and ninth make up other.
    a.amounts = {130.44, 2.61, 37.92, 0, 3.79, 0, 15, 10, -0.01};
    RegisterDocument b = document(165, QStringLiteral("SI"), 2, day.addDays(1));
    b.partyId = 33;
    b.lines = {{4, 1, 2450}};
    b.amounts = {392, 7.84, 0, 56.99, 0, 0, 0, 0, 0.17};
    // The same amounts on purchase vouchers, whose registers count them alike.
    for (int docId : {165, 170}) {
        a.docId = b.docId = docId;
        addDocument(RegisterSource::StockDocuments, a);
        addDocument(RegisterSource::StockDocuments, b);
    }
    // 815.25 + 130.44 + 2.61 + 37.92 + 3.79 + 15 - 10 - 0.01 = 995.00; for b, 2450 + 392 + 7.84 +
    // 56.99 + 0.17 = 2907.00.
    const double netA = 815.25 + 130.44 + 2.61 + 37.92 + 3.79 + 15 - 10 - 0.01;
    const double netB = 2450 + 392 + 7.84 + 56.99 + 0.17;

    for (const auto& [docId, layout] : std::vector<std::pair<int, RegisterLayout>>{
             {165, RegisterLayout::DateWise}, {165, RegisterLayout::PartyWise}, {165, RegisterLayout::Summary},
             {170, RegisterLayout::DateWise}, {170, RegisterLayout::PartyWise}, {170, RegisterLayout::Summary}}) {
        SCOPED_TRACE(std::string(layoutName(layout)) + " " + std::to_string(docId));
        const db::Recordset rs = rows(run(RegisterSource::StockDocuments, layout, docId, gFrDt, gToDt));
        // Four rows, one per line (three of a, one of b); summing each column per DocNo must count
        // the header amounts only once, not once per line.
        ASSERT_EQ(rs.size(), 4u);
        std::map<QString, double> net, excise, tax, other;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            const QString no = rs.at(i, "DocNo").toQString();
            net[no] += rs.at(i, "Net").toDouble();
            excise[no] += rs.at(i, "Excise").toDouble();
            tax[no] += rs.at(i, "SalesTax").toDouble();
            other[no] += rs.at(i, "Other").toDouble();
        }
        EXPECT_NEAR(net["SI/1"], netA, 0.001);
        EXPECT_NEAR(net["SI/2"], netB, 0.001);
        EXPECT_NEAR(excise["SI/1"], 130.44, 0.001);
        EXPECT_NEAR(tax["SI/1"], 37.92 + 3.79, 0.001);
        EXPECT_NEAR(tax["SI/2"], 56.99, 0.001);
        EXPECT_NEAR(other["SI/1"], 15 - 10 - 0.01, 0.001);
    }
}

TEST_F(RegisterSelectionTest, AnOpenQuantityShowsOpenHasNoValueAndCountsInNoTotal)
{
    // An order line of an open quantity is stored as -1.
    for (int docId : {1, 2}) {
        RegisterDocument d = document(docId, QStringLiteral("O"), 1, gFrDt.addDays(3));
        // The -1 line is the open one; the others come to 250 + 150 + 300 = 700, and product 1 has
        // 2.5 + 1.5 = 4 of quantity.
        d.lines = {{1, -1, 210}, {1, 2.5, 100}, {1, 1.5, 100}, {2, 3, 100}};
        addDocument(RegisterSource::Orders, d);
    }
    for (int docId : {1, 2}) {
        for (RegisterLayout layout : kOrderLayouts) {
            SCOPED_TRACE(std::string(layoutName(layout)) + " " + std::to_string(docId));
            const RegisterRun r = run(RegisterSource::Orders, layout, docId, gFrDt, gToDt);
            const db::Recordset rs = rows(r);
            ASSERT_EQ(rs.size(), 4u);
            int open = 0;
            for (std::size_t i = 0; i < rs.size(); ++i) {
                if (rs.at(i, "OpenQty").toQString() != QStringLiteral("Open"))
                    continue;
                ++open;
                // An open line carries no quantity and amount 0, so no total can take in -1 or
                // -210.
                EXPECT_TRUE(rs.at(i, "Qty").isNull());
                EXPECT_EQ(rs.at(i, "Amount").toDouble(), 0);
            }
            EXPECT_EQ(open, 1);

            const QString page = report::RenderHtml(reports::RegisterRequest(r, QStringLiteral("test"))).html;
            EXPECT_TRUE(page.contains(QStringLiteral(">Open<"))) << page.toStdString();
            // Neither the stored -1 nor -1 x 210 reaches the page.
            EXPECT_FALSE(page.contains(QStringLiteral("-1.000")));
            EXPECT_FALSE(page.contains(QStringLiteral("-210.00")));
            // 250.00 + 150.00 + 300.00: the open line adds nothing.
            EXPECT_TRUE(page.contains(QStringLiteral("700.00"))) << page.toStdString();
            if (layout == RegisterLayout::ProductWise) {
                EXPECT_TRUE(page.contains(QStringLiteral(">4.000<"))) << "the product's total quantity, 2.5 + 1.5";
            }
        }
    }
}

// The formula text is compared exactly: dates as date(YYYY,MM,DD), and spacing, case and order as
// each register writes them (double spaces, "{Sp.docdate}" or "{Sp.DocDate}", "and" or "And").
TEST_F(RegisterSelectionTest, TheFormulaHandedOverIsTheReportToolsText)
{
    const QDate from(2024, 4, 1);
    const QDate to(2025, 3, 9);
    RegisterRun r = run(RegisterSource::StockDocuments, RegisterLayout::DateWise, 164, from, to);
    r.newId = 1;
    r.oldId = 2;
    EXPECT_EQ(reports::RegisterSelectionFormula(r),
              QStringLiteral("{Sp.docdate} >= date(2024,04,01) and {Sp.docdate} <= date(2025,03,09)  and {SP.NewId} = 1 "
                             "and {SP.OldId} = 2 and {SP.DocId} = 164 and {SP.SPId} = {SPDet.SPId}"));
    r.layout = RegisterLayout::Summary;
    // The summary adds the prefix trimmed, in capitals and with its quote doubled: " o'k " becomes
    // 'O''K'.
    r.prefix = QStringLiteral(" o'k ");
    EXPECT_EQ(reports::RegisterSelectionFormula(r),
              QStringLiteral("{Sp.docdate} >= date(2024,04,01) and {Sp.docdate} <= date(2025,03,09)  and {SP.NewId} = 1 "
                             "and {SP.OldId} = 2 and {SP.DocId} = 164 and {SP.SPId} = {SPDet.SPId} "
                             "and UpperCase(Trim({SP.DocPref})) = 'O''K'"));
    // The party-wise register of 165 writes its own order of terms and ends with the chosen
    // account's id.
    r.layout = RegisterLayout::PartyWise;
    r.docId = 165;
    r.selectedId = 31;
    EXPECT_EQ(reports::RegisterSelectionFormula(r),
              QStringLiteral("{Sp.DocDate} >= date(2024,04,01)and {Sp.DocDate} <= date(2025,03,09) and {SP.SPId} = "
                             "{SPDet.SPId} and {SP.DocId} = 165 and {SP.NewId} = 1 and {SP.OldId} = 2 and "
                             "{ActMst.ActId} = 31"));
    r.layout = RegisterLayout::ProductWise;
    r.selectedId = 4;
    // The product-wise register ends with the chosen product's id.
    EXPECT_TRUE(reports::RegisterSelectionFormula(r).endsWith(QStringLiteral("{SP.OldId} = 2 and {PrdMst.PrdId} = 4")));
    r.source = RegisterSource::Orders;
    r.docId = 1;
    r.layout = RegisterLayout::DateWise;
    // Orders read the SPOrd tables and join SPOrd to SPOrdDet.
    EXPECT_EQ(reports::RegisterSelectionFormula(r),
              QStringLiteral("{SPOrd.DocDate} >= date(2024,04,01) And {SPOrd.DocDate} <= date(2025,03,09)  And "
                             "{SPOrd.NewId} = 1 And {SPOrd.OldId} = 2 And {SPOrd.DocId} = 1 And {SPOrd.SPOrdId} = "
                             "{SPOrdDet.SPOrdId}"));
}

TEST_F(RegisterSelectionTest, TemplatesAndTitlesFollowTheDocumentId)
{
    using S = RegisterSource;
    using L = RegisterLayout;
    // Each case gives the register, its expected template (empty for none) and its expected title.
    const struct {
        S source;
        L layout;
        int docId;
        const char* templateName;
        const char* title;   // nullptr: no title formula
    } cases[] = {
        {S::StockDocuments, L::DateWise, 164, "rptDCReport164.rpt", "Date Wise Delivery Challan Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::PartyWise, 164, "rptPrtyWseDC164.rpt", "Party Wise Delivery Challan Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::ProductWise, 164, "rptPrdWseDC164.rpt", "Product Wise Delivery Challan Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::Summary, 164, "rptSummary.rpt", " Delivery Challan Summary Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::DateWise, 165, "rptSalReport165.rpt", "Date Wise Sales Invoice Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::PartyWise, 161, "rptPrtyWseSal165.rpt", "Party Wise Sales Invoice Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::ProductWise, 165, "rptPrdWseSal165.rpt", "Product Wise Sales Invoice Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::Summary, 161, "rptSummarySal165.rpt", " Sales Invoice Summary Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::DateWise, 128, "rptDCReport164.rpt", "Date Wise GDN - Sales Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::Summary, 126, "rptGRNSummary.rpt", " GRN - Returnable Summary Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::ProductWise, 170, "rptPrdWsePurVQT.rpt", "Product Wise Purchase Voucher Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::PartyWise, 179, "", "Party Wise  Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::DateWise, 180, "RptIRPReport.rpt", "Date Wise Receive From Production Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::DateWise, 0, "", "Date Wise  Report - from 02/04/2024 to 30/04/2024"},
        {S::StockDocuments, L::Summary, 0, "", "  Summary Report - from 02/04/2024 to 30/04/2024"},
        {S::Orders, L::DateWise, 1, "rptSOReport.rpt", "Date Wise Sales Order report - from 02-04-2024 to 30-04-2024"},
        {S::Orders, L::PartyWise, 1, "rptPrtyWseSO.rpt", "Party Wise Sales Order report - from 02-04-2024 to 30-04-2024"},
        {S::Orders, L::ProductWise, 1, "rptPrdWseSO.rpt", "Product Wise Sales Order report - from 02-04-2024 to 30-04-2024"},
        {S::Orders, L::PartyWise, 2, "RptPoPrtyVQT.rpt", "Party Wise Purchase Order report - from 02-04-2024 to 30-04-2024"},
        {S::Orders, L::ProductWise, 5, "rptPrdWsePO.rpt", "Product Wise Buying Requisition report - from 02-04-2024 to 30-04-2024"},
        {S::Orders, L::DateWise, 3, "", nullptr},
    };
    // Among the cases: 161 shares the 165 templates, 128 uses the 164 date-wise one, 179
    // party-wise and id 0 have no template but still get a title with the kind's name left empty,
    // and order id 3 has neither.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(layoutName(c.layout)) + " " + std::to_string(c.docId));
        // Stock titles write the dates dd/MM/yyyy, order titles dd-MM-yyyy.
        const RegisterRun r = run(c.source, c.layout, c.docId, QDate(2024, 4, 2), QDate(2024, 4, 30));
        EXPECT_EQ(reports::RegisterTemplate(c.source, c.layout, c.docId), QString::fromLatin1(c.templateName));
        const auto title = reports::RegisterTitle(r);
        ASSERT_EQ(title.has_value(), c.title != nullptr);
        if (title) {
            EXPECT_EQ(*title, QString::fromLatin1(c.title));
        }
        const report::ReportRequest request = reports::RegisterRequest(r, QStringLiteral("Caption"));
        // The request's RptTitle formula holds the title, or an empty string when there is none.
        EXPECT_EQ(request.formula(QStringLiteral("RptTitle")), title.value_or(QString()));
    }
    // Captions are compared exactly as the code returns them; id 0 gives an empty caption.
    EXPECT_EQ(reports::OrderRegisterCaption(L::DateWise, 1), QStringLiteral("Sales Order Report General"));
    EXPECT_EQ(reports::OrderRegisterCaption(L::ProductWise, 2), QStringLiteral("Purchse Order Product wise"));
    EXPECT_EQ(reports::OrderRegisterCaption(L::PartyWise, 5), QStringLiteral("Buying Requisition Party wise"));
    EXPECT_EQ(reports::OrderRegisterCaption(L::PartyWise, 0), QString());
}

TEST_F(RegisterSelectionTest, TheRequestCarriesTheCompanyFormulasAndTheDataFilesBySlot)
{
    // Each slot is read from either the year's database or the master database; an empty entry is
    // a slot the template leaves unused.
    const QString y = gYearDbPath;
    const QString m = gMasterDbPath;
    const struct {
        RegisterSource source;
        RegisterLayout layout;
        int docId;
        QStringList files;
    } cases[] = {
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 164, {y, y, m, m, m, m, "", ""}},
        {RegisterSource::StockDocuments, RegisterLayout::PartyWise, 165, {y, y, m, m, m, m, m, m, y, y}},
        {RegisterSource::StockDocuments, RegisterLayout::DateWise, 161, {y, y, m, m, m, m, m, m, y, y}},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 165, {y, y, m, m, m, m, m, m}},
        {RegisterSource::StockDocuments, RegisterLayout::ProductWise, 170, {y, y, m, m, m, m, m, m}},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 165, {y, y, m, m, m, m, y, y}},
        {RegisterSource::StockDocuments, RegisterLayout::Summary, 164, {y, y, m, m, m, m}},
        {RegisterSource::Orders, RegisterLayout::PartyWise, 1, {y, y, m, m, m}},
    };
    for (const auto& c : cases) {
        const report::ReportRequest r =
            reports::RegisterRequest(run(c.source, c.layout, c.docId, gFrDt, gToDt), QStringLiteral("Sales Report - Party Wise"));
        EXPECT_EQ(r.dataFiles, c.files) << layoutName(c.layout) << " " << c.docId;
        // The request's title is the caption passed in, not the RptTitle formula.
        EXPECT_EQ(r.title, QStringLiteral("Sales Report - Party Wise"));
        std::vector<QString> names;
        for (const auto& [name, value] : r.formulas)
            names.push_back(name);
        // The company formulas come first and in this order, with RptTitle last.
        EXPECT_EQ(names, (std::vector<QString>{"CompName", "CompAdd1", "CompAdd2", "CompCity", "CompPin", "CompPhone1",
                                               "RptTitle"}));
        EXPECT_EQ(r.formula(QStringLiteral("CompName")), gCompName);
        EXPECT_EQ(r.formula(QStringLiteral("CompPhone1")), gCompPhone);
    }
}

TEST_F(RegisterSelectionTest, APeriodIsCheckedInTheOrderOfItsMessages)
{
    // The year runs from 1 April 2024 to 31 March 2025.
    const QDate y0(2024, 4, 1);
    const QDate y1(2025, 3, 31);
    const struct {
        QDate from, to;
        PeriodFault fault;
    } cases[] = {
        {y0, y1, PeriodFault::None},
        {y0, y0, PeriodFault::None},
        {y0.addDays(-1), y1, PeriodFault::FromOutsideYear},
        {y1.addDays(1), y1.addDays(2), PeriodFault::FromOutsideYear},
        {y0, y1.addDays(1), PeriodFault::ToAfterYear},
        {y0, y0.addDays(-1), PeriodFault::ToBeforeYear},
        {y0.addDays(5), y0.addDays(4), PeriodFault::FromAfterTo},
    };
    // Where two faults hold, the order shows: y1+1 to y1+2 is reported as FromOutsideYear although
    // to is after the year too, and y0 to y0-1 as ToBeforeYear, not FromAfterTo.
    for (const auto& c : cases)
        EXPECT_EQ(reports::CheckPeriod(c.from, c.to, y0, y1), c.fault) << c.from.toString().toStdString() << " "
                                                                       << c.to.toString().toStdString();
}

TEST_F(RegisterSelectionTest, ThePartyListHoldsThePartyLikeGroupsAndANameIsFoundTrimmedInAnyCase)
{
    std::vector<QString> parties;
    // Each entry is a name with its account id; the name is checked, and the id too for one party.
    for (const auto& [name, id] : reports::RegisterParties(*gcnMaster, gNewId)) {
        parties.push_back(name);
        if (name == QStringLiteral("Shree Ganesh Traders")) {
            EXPECT_EQ(id, 31);
        }
    }
    // The list is sorted by name, ignoring case.
    EXPECT_TRUE(std::is_sorted(parties.begin(), parties.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
    // A name must appear exactly once, so a duplicate fails as well as a missing name.
    auto has = [&](const char* name) { return std::count(parties.begin(), parties.end(), QString::fromLatin1(name)) == 1; };
    EXPECT_TRUE(has("Shree Ganesh Traders"));     // PRTY
    EXPECT_TRUE(has("Cash"));                     // CASH
    EXPECT_TRUE(has("TDS"));                      // LIAB
    EXPECT_FALSE(has("Sales"));                   // SALE
    // Group types show which accounts are listed: PRTY, CASH and LIAB are, SALE and the company's
    // own CUST are not.
    EXPECT_FALSE(has("Godown Pune (Shree Ganesh)"));   // the company's own group type CUST

    EXPECT_EQ(reports::FindRegisterParty(*gcnMaster, gNewId, QStringLiteral("  shree GANESH traders ")), 31);
    // The look-up trims and ignores case, finds any account by name even if the list leaves it
    // out, returns 0 for an unknown name, and finds nothing under company 2.
    EXPECT_EQ(reports::FindRegisterParty(*gcnMaster, gNewId, QStringLiteral("Sales")), 2) << "any account by name";
    EXPECT_EQ(reports::FindRegisterParty(*gcnMaster, gNewId, QStringLiteral("Nobody")), 0);
    EXPECT_EQ(reports::FindRegisterParty(*gcnMaster, 2, QStringLiteral("Shree Ganesh Traders")), 0);

    const auto products = reports::RegisterProducts(*gcnMaster, gNewId);
    ASSERT_EQ(products.size(), 6u);
    EXPECT_EQ(products.front().first, QStringLiteral("Ball Bearing 6204"));
    // Products are found trimmed and in any case, but only by the whole name: "MS Flat" alone
    // gives 0.
    EXPECT_EQ(reports::FindRegisterProduct(*gcnMaster, gNewId, QStringLiteral(" ms flat 50X6")), 5);
    EXPECT_EQ(reports::FindRegisterProduct(*gcnMaster, gNewId, QStringLiteral("MS Flat")), 0);
}

// Rendering to PDF through the report engine: a 500-line excise invoice through the installed bill
// template of the 165 print (RptSalEx2), set against the bare sqlite3 API reading the same rows.
// Both sides must read the same number of rows and the same amount.

#include "BareSqlite.h"
#include "DemoInstallation.h"
#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "RptWIPSales.h"
#include "Words.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// The printed invoice has 500 lines, so each stage is timed on one long document.
constexpr int kLines = 500;
// Five lines each, these put 1,000 further rows in SPDet, so both readers must pick the printed
// invoice out by its SPId.
constexpr int kOtherInvoices = 200;   // the year holds other invoices beside the one printed
constexpr int kRounds = 3;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Every mismatch or failure ends the run with status 1 and a message prefixed with the program's
// name.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-report-invoice: %s\n", what.c_str());
    std::exit(1);
}

// An invoice of `lines` lines written straight into the year file, its footer worked out as the
// invoice does (duty 16 %, cess 2 %, VAT 4 %, net to the rupee). Gives its SPId.
long addInvoice(db::Connection& cn, long docNo, int lines, const QDate& date)
{
    db::Transaction t(cn);
    // The next free SPId is reserved before the lines are written, because each line carries it
    // and the SP row is only inserted once the lines have given its totals; on an empty SP the id
    // is 1.
    const long spId = cn.query("SELECT ifnull(max(SPId), 0) + 1 FROM SP").at(0, 0).toInt();
    // Starting from the highest existing id and pre-incrementing per line keeps line ids unique
    // across all the invoices added in one run.
    long detId = cn.query("SELECT ifnull(max(SPDetId), 0) FROM SPDet").at(0, 0).toInt();
    double gross = 0, excise = 0;
    for (int line = 1; line <= lines; ++line) {
        const double qty = 1 + line % 7;
        const double rate = 12.35 + line % 11;
        const double amount = RoundHalfAway(qty * rate);
        gross += amount;
        // Duty is rounded line by line and summed, so its total can differ from 16 % of the
        // rounded gross.
        excise += RoundHalfAway(amount * 16 / 100);
        cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo, ExRate) "
                   "VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1, 16)",
                   {++detId, spId, line, 1 + line % 6, qty, rate});
    }
    gross = RoundHalfAway(gross);
    excise = RoundHalfAway(excise);
    // Each footer figure builds on the one before: cess on the duty total, VAT on gross plus duty
    // plus cess, net on subtotal plus VAT. Reordering these steps changes the stored amounts.
    const double cess = RoundHalfAway(excise * 2 / 100);
    const double subTotal = RoundHalfAway(gross + excise + cess);
    const double vat = RoundHalfAway(subTotal * 4 / 100);
    const double n = RoundHalfAway(subTotal + vat);
    // ETRate 2 and STaxRate 4 match the cess and VAT percentages used above, and RoundUp stores
    // the gap between the net rounded by RoundHalfAway(n, 0) and the net itself.
    cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, CNTId, SttsId, UpStk, "
               "STaxType, ExcVal, ETRate, ETVal, STaxRate, STaxVal, RoundUp) "
               "VALUES (?, 'SI', ?, 1, 1, 165, ?, 31, 32, '1', '1', '1', ?, 2, ?, 4, ?, ?)",
               {spId, docNo, date, excise, cess, vat, RoundHalfAway(RoundHalfAway(n, 0) - n)});
    t.commit();
    return spId;
}

// The bare side: the invoice's lines with the names behind them, rows counted and amounts summed.
class BareReader : public BareSqlite {
public:
    BareReader(const std::string& year, const std::string& master, const std::string& password)
        : BareSqlite(year, password, "bench-report-invoice")
    {
        // The master file is attached as schema m with the same password, which the m.-qualified
        // joins in read depend on.
        sqlite3_stmt* attach = prepare("ATTACH DATABASE ? AS m KEY ?");
        run(attach, {master, password});
    }

    std::pair<long, double> read(long spId)
    {
        // The LEFT JOINs keep a line even when its name is absent from the master file, so the row
        // count equals the invoice's line count.
        const char* sql =
            "SELECT SP.DocNo, SP.DocDate, ActMst.ActName, ActDet.MCity, PrdMst.PrdName, UnitMst.UnitName, "
            "PackMst.PackType, SPDet.Qty, SPDet.Rate, SPDet.Qty * SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
            "LEFT JOIN m.ActMst ON ActMst.ActId = SP.Act1Id LEFT JOIN m.ActDet ON ActDet.ActId = SP.Act1Id "
            "LEFT JOIN m.PrdMst ON PrdMst.PrdId = SPDet.PrdId LEFT JOIN m.UnitMst ON UnitMst.UnitId = SPDet.UnitId "
            "LEFT JOIN m.PackMst ON PackMst.TypeId = SPDet.PackId WHERE SP.SPId = ? ORDER BY SPDet.SrNo";
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr));
        sqlite3_bind_int64(st, 1, spId);
        long rows = 0;
        double amount = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            // Column 9 is Qty * Rate; rounding each row before summing follows the line-by-line
            // rounding of addInvoice.
            amount += RoundHalfAway(sqlite3_column_double(st, 9));
        }
        sqlite3_finalize(st);
        return {rows, amount};
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    // The returned folder is where the installed templates are looked up below.
    const QString folder = OpenDemoCompany(dir, "bench-report-invoice");
    const QDate date = gFrDt.addDays(10);
    // Other invoices take numbers 100 to 299; the printed one is added last, numbered 1, so it
    // gets the highest SPId.
    for (int i = 0; i < kOtherInvoices; ++i)
        addInvoice(*gcnYear, 100 + i, 5, date);
    const long spId = addInvoice(*gcnYear, 1, kLines, date);

    BareReader bare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(), gDbPassword.toStdString());
    auto start = Clock::now();
    const auto [bareRows, bareAmount] = bare.read(spId);
    const double bareMs = ms(Clock::now() - start);

    // The amount in words comes from the bare side's sum, so the request is built only after the
    // bare read.
    const auto request = reports::SalesInvoicePrintRequest(spId, QStringLiteral("RptSalEx2.rpt"), QStringLiteral("Original"),
                                                           AmtInWords(bareAmount, 0));

    // The engine's own reading of the rows (attach, views, translated selection, the footer's sums),
    // checked against the bare side's count and amount.
    QFile tpl(QDir(folder).filePath(QStringLiteral("Reports/RptSalEx2.html")));
    if (!tpl.open(QIODevice::ReadOnly))
        fail("the invoice template is not installed");
    QString why;
    const auto parsed = report::ParseTemplate(QString::fromUtf8(tpl.readAll()), &why);
    if (!parsed)
        fail(why.toStdString());
    // The engine's timing includes building ReportData as well as running the query.
    start = Clock::now();
    report::ReportData data(request.templateName, gDbPassword);
    const db::Recordset rows = data.rows(parsed->main, request.dataFiles, request.selectionFormula);
    const double engineMs = ms(Clock::now() - start);
    double engineAmount = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        engineAmount += rows.at(r, "Amount").toDouble();
    // Besides matching the bare count and amount, the first row's Gross must equal the summed line
    // amounts.
    if (static_cast<long>(rows.size()) != bareRows || std::fabs(engineAmount - bareAmount) > 0.005 ||
        std::fabs(rows.at(0, "Gross").toDouble() - bareAmount) > 0.005)
        fail("the engine read " + std::to_string(rows.size()) + " rows worth " + std::to_string(engineAmount) +
             ", the bare side " + std::to_string(bareRows) + " worth " + std::to_string(bareAmount));

    // Rendered to a PDF kRounds times; the best round counts.
    double renderMs = 0;
    int pages = 0;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
    // Each round runs the whole path of HTML, pagination and PDF; round 0 seeds the figures, and
    // later rounds replace them only when faster.
    for (int round = 0; round < kRounds; ++round) {
        start = Clock::now();
        const report::RenderedHtml html = report::RenderHtml(request);
        const report::PaginatedReport paginated(html.html, html.landscape);
        if (!report::WritePdf(paginated, pdf, request.title, &error))
            fail(error.toStdString());
        const double took = ms(Clock::now() - start);
        if (round == 0 || took < renderMs) {
            renderMs = took;
            pages = paginated.pageCount();
        }
    }

    std::printf("invoice of %d lines (%d other invoices in the year): %ld rows, %d pages\n", kLines, kOtherInvoices,
                bareRows, pages);
    std::printf("  bare SQL read          %8.1f ms\n", bareMs);
    std::printf("  engine read (attach)   %8.1f ms\n", engineMs);
    // The max calls keep the divisions finite when no page was counted or the bare read took under
    // 0.01 ms.
    std::printf("  render to PDF          %8.1f ms  (%.1f ms per page, %.0fx the bare read)\n", renderMs,
                renderMs / std::max(1, pages), renderMs / std::max(0.01, bareMs));
    return 0;
}

// Rendering to PDF through the report engine: a 500-line delivery challan through its installed
// template, and the 2,000-row date-wise register of 400 excise invoices of five lines through the
// installed template rptSalReport165, as the date-wise window hands it over (goal: under 2 s on this
// machine). Each is set against the bare sqlite3 API reading the same rows; both sides must count
// the same rows and the same amount. The register's figures say where the time goes: the rows put
// through the template, the layout cut into pages, the pages painted into the PDF.

#include "BareSqlite.h"
#include "DemoInstallation.h"
#include "Globals.h"
#include "InvoiceRegister.h"
#include "Prompt.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "RptWIPBill.h"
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
constexpr int kChallanLines = 500;
constexpr int kRegisterInvoices = 400;
constexpr int kRegisterLines = 5;
constexpr int kRounds = 3;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-report: %s\n", what.c_str());
    std::exit(1);
}

// Challans written straight into the year file: `lines` lines each, numbered from `firstNo`.
void addChallans(db::Connection& cn, int count, int lines, long firstNo, const QDate& date)
{
    db::Transaction t(cn);
    long spId = cn.query("SELECT ifnull(max(SPId), 0) FROM SP").at(0, 0).toInt();
    long detId = cn.query("SELECT ifnull(max(SPDetId), 0) FROM SPDet").at(0, 0).toInt();
    for (int c = 0; c < count; ++c) {
        ++spId;
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, SttsId, UpStk) "
                   "VALUES (?, 'DC', ?, 1, 1, 164, ?, ?, '1', '1')",
                   {spId, firstNo + c, date.addDays(c % 300), 31 + c % 5});
        for (int line = 1; line <= lines; ++line)
            cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo) "
                       "VALUES (?, ?, ?, ?, ?, 12.5, 1, 1, 1)",
                       {++detId, spId, line, 1 + line % 6, 1 + line % 7});
    }
    t.commit();
}

// The bare side: the same statement over the year and master files, rows counted and amounts summed.
class BareReader : public BareSqlite {
public:
    BareReader(const std::string& year, const std::string& master, const std::string& password)
        : BareSqlite(year, password, "bench-report")
    {
        sqlite3_stmt* attach = prepare("ATTACH DATABASE ? AS m KEY ?");
        run(attach, {master, password});
    }

    std::pair<long, double> read(const char* where, long id)
    {
        const std::string sql =
            std::string("SELECT SP.DocNo, SP.DocDate, ActMst.ActName, PrdMst.PrdName, SPDet.Qty, SPDet.Rate, "
                        "SPDet.Qty * SPDet.Rate FROM SP JOIN SPDet ON SPDet.SPId = SP.SPId "
                        "LEFT JOIN m.ActMst ON ActMst.ActId = SP.Act1Id LEFT JOIN m.PrdMst ON PrdMst.PrdId = SPDet.PrdId "
                        "WHERE ") + where + " ORDER BY SP.DocDate, SP.DocNo, SPDet.SrNo";
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr));
        sqlite3_bind_int64(st, 1, id);
        long rows = 0;
        double amount = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            amount += std::round(sqlite3_column_double(st, 6) * 100) / 100;
        }
        sqlite3_finalize(st);
        return {rows, amount};
    }
};

struct Figures {
    double sqlMs = 0;
    double renderMs = 0;
    int pages = 0;
};

// Renders the request to a PDF kRounds times; the best round counts.
Figures render(const report::ReportRequest& request, const QString& pdf)
{
    Figures best;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        const report::RenderedHtml html = report::RenderHtml(request);
        const report::PaginatedReport pages(html.html, html.landscape, html.runningHead);
        QString error;
        if (!report::WritePdf(pages, pdf, request.title, &error))
            fail(error.toStdString());
        const double took = ms(Clock::now() - start);
        if (round == 0 || took < best.renderMs)
            best = {0, took, pages.pageCount()};
    }
    return best;
}

// The engine's own reading of the rows (attach, views, translated selection), checked against the
// bare side's count and amount.
double engineRead(const report::ReportRequest& request, const char* templateText, long bareRows, double bareAmount)
{
    QString why;
    const auto t = report::ParseTemplate(QString::fromUtf8(templateText), &why);
    if (!t)
        fail(why.toStdString());
    const auto start = Clock::now();
    report::ReportData data(request.templateName, gDbPassword);
    const db::Recordset rows = data.rows(t->main, request.dataFiles, request.selectionFormula);
    const double took = ms(Clock::now() - start);
    double amount = 0;
    for (std::size_t r = 0; r < rows.size(); ++r)
        amount += std::round(rows.at(r, "Amount").toDouble() * 100) / 100;
    if (static_cast<long>(rows.size()) != bareRows || std::fabs(amount - bareAmount) > 0.005)
        fail("the engine read " + std::to_string(rows.size()) + " rows worth " + std::to_string(amount) +
             ", the bare side " + std::to_string(bareRows) + " worth " + std::to_string(bareAmount));
    return took;
}

void print(const std::string& what, long rows, double bareMs, double engineReadMs, const Figures& f)
{
    std::printf("%s: %ld rows, %d pages\n", what.c_str(), rows, f.pages);
    std::printf("  bare SQL read          %8.1f ms\n", bareMs);
    std::printf("  engine read (attach)   %8.1f ms\n", engineReadMs);
    std::printf("  render to PDF          %8.1f ms  (%.1f ms per page, %.0fx the bare read)\n", f.renderMs,
                f.renderMs / std::max(1, f.pages), f.renderMs / std::max(0.01, bareMs));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    const QString folder = OpenDemoCompany(dir, "bench-report");
    const QDate date = gFrDt.addDays(10);

    addChallans(*gcnYear, 1, kChallanLines, 1, date);
    BareReader bare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(), gDbPassword.toStdString());

    // The challan: one document of 500 lines through the installed template.
    {
        auto start = Clock::now();
        const auto [rows, amount] = bare.read("SP.SPId = ?", 1);
        const double bareMs = ms(Clock::now() - start);
        auto r = reports::ChallanPrintRequest(1, AmtInWords(amount, 0), QStringLiteral("RptDC164.rpt"),
                                              QStringLiteral("DELIVERY CHALLAN"));
        QFile tpl(QDir(folder).filePath(QStringLiteral("Reports/RptDC164.html")));
        if (!tpl.open(QIODevice::ReadOnly))
            fail("the challan template is not installed");
        const QByteArray challanTemplate = tpl.readAll();
        const double readMs = engineRead(r, challanTemplate.constData(), rows, amount);
        print("challan of 500 lines", rows, bareMs, readMs, render(r, dir.filePath(QStringLiteral("challan.pdf"))));
    }

    // The register: 400 invoices of 5 lines, a row an invoice and one a line, landscape.
    {
        bench::AddInvoices(*gcnYear, kRegisterInvoices, kRegisterLines, gFrDt);
        const report::ReportRequest r =
            bench::SalesRegisterRequest(reports::RegisterLayout::DateWise, QStringLiteral("Sales Report - Date Wise"));
        const report::ReportTemplate parsed = bench::RegisterTemplate(r, "bench-report");
        bench::BareRegisterReader registerBare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(),
                                               gDbPassword.toStdString(), "bench-report");
        auto start = Clock::now();
        const bench::Checksum bareSum = registerBare.read(parsed.main, gFrDt, gToDt);
        const double bareMs = ms(Clock::now() - start);
        start = Clock::now();
        const bench::Checksum engineSum = bench::EngineRead(r, parsed.main);
        const double readMs = ms(Clock::now() - start);
        if (engineSum.rows != bareSum.rows || std::fabs(engineSum.net - bareSum.net) > 0.005)
            fail("the engine read " + std::to_string(engineSum.rows) + " register rows, the bare side " +
                 std::to_string(bareSum.rows));
        const bench::RenderFigures f =
            bench::RenderToPdf(r, dir.filePath(QStringLiteral("register.pdf")), kRounds, "bench-report");
        print("register of 2,000 rows (" + r.templateName.toStdString() + ")", engineSum.rows, bareMs, readMs,
              {0, f.totalMs(), f.pages});
        std::printf("    rows and template %.1f ms, layout %.1f ms, painting %.1f ms; goal under 2000 ms\n", f.htmlMs,
                    f.layoutMs, f.paintMs);
    }
    return 0;
}

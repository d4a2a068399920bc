// A party-wise register of 20,000 excise invoices (two lines each, five parties) rendered to PDF
// through the installed template rptPrtyWseSal165, as the party-wise window hands it over, set
// against the bare sqlite3 API running the template's own statement over the year file with the
// master file attached. Both sides must read the same rows to the same net total; the run exits
// non-zero when they differ. Figures are printed, never judged.

#include "BareSqlite.h"
#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "Prompt.h"
#include "RegisterRequest.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportTemplate.h"
#include "SubMainSal.h"
#include "lookups/DocumentKinds.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
int gInvoices = 20000;   // the program's argument, when given
constexpr int kLinesPerInvoice = 2;
constexpr int kRounds = 3;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-register: %s\n", what.c_str());
    std::exit(1);
}

// The invoices, written straight into the year file, spread over the year's first 300 days.
void addInvoices(db::Connection& cn, const QDate& first)
{
    db::Transaction t(cn);
    long detId = 0;
    for (long spId = 1; spId <= gInvoices; ++spId) {
        const double excise = 16.0 * (spId % 50 + 1);
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, SttsId, UpStk, "
                   "ExcVal, ETVal, STaxVal, AddOthVal, SurVal, TOTVal, PackChrgVal, DiscVal, RoundUp) "
                   "VALUES (?, 'SI', ?, 1, 1, 165, ?, ?, '1', '1', ?, ?, ?, 0, 0, 0, 0, 0, ?)",
                   {spId, spId, first.addDays(spId % 300), 31 + spId % 5, excise, excise * 0.02, 12.5,
                    (spId % 7) * 0.01});
        for (int line = 1; line <= kLinesPerInvoice; ++line)
            cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo) "
                       "VALUES (?, ?, ?, ?, ?, ?, 1, 1, 0)",
                       {++detId, spId, line, 1 + (spId + line) % 6, 1 + line % 3, 95.5 + line});
    }
    t.commit();
}

struct Checksum {
    long rows = 0;
    double net = 0;
};

// The bare side: the template's own statement over the year file, the master file attached.
class BareReader : public BareSqlite {
public:
    BareReader(const std::string& year, const std::string& master, const std::string& password)
        : BareSqlite(year, password, "bench-register")
    {
        sqlite3_stmt* attach = prepare("ATTACH DATABASE ? AS m KEY ?");
        run(attach, {master, password});
    }

    Checksum read(const report::ReportPart& part, const QDate& from, const QDate& to)
    {
        const std::string sql =
            (QStringLiteral("SELECT %1 FROM %2 WHERE substr(SP.DocDate, 1, 10) >= ? AND substr(SP.DocDate, 1, 10) <= ? "
                            "AND SP.SPId = SPDet.SPId AND SP.DocId = 165 AND SP.NewId = 1 AND SP.OldId = 1 ORDER BY %3")
                 .arg(part.select, part.from, part.order))
                .toStdString();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr));
        const std::string f = from.toString(Qt::ISODate).toStdString();
        const std::string t = to.toString(Qt::ISODate).toStdString();
        sqlite3_bind_text(st, 1, f.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, t.c_str(), -1, SQLITE_TRANSIENT);
        int netColumn = -1;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (std::string(sqlite3_column_name(st, c)) == "Net")
                netColumn = c;
        if (netColumn < 0)
            fail("the template gives no Net column");
        Checksum sum;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++sum.rows;
            sum.net += std::round(sqlite3_column_double(st, netColumn) * 100) / 100;
        }
        sqlite3_finalize(st);
        return sum;
    }
};

Checksum engineRead(const report::ReportRequest& request, const report::ReportPart& part)
{
    report::ReportData data(request.templateName, gDbPassword);
    const db::Recordset rows = data.rows(part, request.dataFiles, request.selectionFormula);
    Checksum sum;
    sum.rows = static_cast<long>(rows.size());
    const int net = rows.column("Net");
    for (std::size_t r = 0; r < rows.size(); ++r)
        sum.net += std::round(rows.at(r, static_cast<std::size_t>(net)).toDouble() * 100) / 100;
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        gInvoices = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("program"));
    o.dbPassword = QStringLiteral("bench-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("bench-super");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error))
        fail(error.toStdString());
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    if (!OpenCompany(1, 1, *gcnSys))
        fail("company open");
    addInvoices(*gcnYear, gFrDt);

    reports::RegisterRun run;
    run.source = reports::RegisterSource::StockDocuments;
    run.layout = reports::RegisterLayout::PartyWise;
    run.docId = 165;
    run.from = gFrDt;
    run.to = gToDt;
    run.newId = gNewId;
    run.oldId = gOldId;
    const report::ReportRequest request = reports::RegisterRequest(run, QStringLiteral("Sales Report - Party Wise"));

    QFile file(ReportFilePath(request.templateName));
    if (!file.open(QIODevice::ReadOnly))
        fail("the template " + request.templateName.toStdString() + " is not installed");
    QString why;
    const auto parsed = report::ParseTemplate(QString::fromUtf8(file.readAll()), &why);
    if (!parsed)
        fail(why.toStdString());

    BareReader bare(gYearDbPath.toStdString(), gMasterDbPath.toStdString(), gDbPassword.toStdString());
    auto start = Clock::now();
    const Checksum bareSum = bare.read(parsed->main, run.from, run.to);
    const double bareMs = ms(Clock::now() - start);

    start = Clock::now();
    const Checksum engineSum = engineRead(request, parsed->main);
    const double readMs = ms(Clock::now() - start);
    std::printf("party-wise register of %d invoices: %ld rows, net %.2f (bare: %ld rows, net %.2f)\n", gInvoices,
                engineSum.rows, engineSum.net, bareSum.rows, bareSum.net);
    if (engineSum.rows != bareSum.rows || std::fabs(engineSum.net - bareSum.net) > 0.005)
        fail("the engine and the bare side read different rows");

    double best = 0;
    double bestHtml = 0;
    double bestLayout = 0;
    int pages = 0;
    const QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    for (int round = 0; round < kRounds; ++round) {
        start = Clock::now();
        const report::RenderedHtml html = report::RenderHtml(request);
        const double htmlMs = ms(Clock::now() - start);
        const report::PaginatedReport laidOut(html.html, html.landscape);
        const double layoutMs = ms(Clock::now() - start) - htmlMs;
        if (!report::WritePdf(laidOut, pdf, request.title, &error))
            fail(error.toStdString());
        const double took = ms(Clock::now() - start);
        if (round == 0 || took < best) {
            best = took;
            bestHtml = htmlMs;
            bestLayout = layoutMs;
            pages = laidOut.pageCount();
        }
    }
    std::printf("  bare SQL read              %8.1f ms\n", bareMs);
    std::printf("  engine read (attach)       %8.1f ms  (%.2fx the bare read)\n", readMs, readMs / std::max(0.01, bareMs));
    std::printf("  rendered to PDF            %8.1f ms  (%d pages; rows and template %.1f ms, layout %.1f ms, "
                "painting %.1f ms; %.1fx the bare read; goal under 2000 ms)\n",
                best, pages, bestHtml, bestLayout, best - bestHtml - bestLayout, best / std::max(0.01, bareMs));
    return 0;
}

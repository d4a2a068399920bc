#pragma once

// What the register benchmarks share: excise invoices written straight into the year file, the bare
// sqlite3 API running a register template's own statement over them (the master file attached), the
// engine's reading of the same rows, and the request rendered to a PDF with the time each stage took.
// A failure ends the run with a message naming the benchmark.

#include "BareSqlite.h"
#include "Globals.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "RegisterRequest.h"
#include "ReportTemplate.h"

#include "db/Connection.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] inline void Fail(const char* program, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    std::exit(1);
}

// `count` invoices (document id `docId`, 165 by default) of `lines` lines each, numbered by their
// ids, spread over the `days` days from `first`, to five parties, with the header amounts an invoice
// carries.
inline void AddInvoices(db::Connection& cn, long count, int lines, const QDate& first, int docId = 165, int days = 300)
{
    db::Transaction t(cn);
    long detId = cn.query("SELECT ifnull(max(SPDetId), 0) FROM SPDet").at(0, 0).toInt();
    const long firstId = cn.query("SELECT ifnull(max(SPId), 0) FROM SP").at(0, 0).toInt() + 1;
    for (long spId = firstId; spId < firstId + count; ++spId) {
        const double excise = 16.0 * (spId % 50 + 1);
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, SttsId, UpStk, "
                   "ExcVal, ETVal, STaxVal, AddOthVal, SurVal, TOTVal, PackChrgVal, DiscVal, RoundUp) "
                   "VALUES (?, 'SI', ?, ?, ?, ?, ?, ?, '1', '1', ?, ?, ?, 0, 0, 0, 0, 0, ?)",
                   {spId, spId, gNewId, gOldId, docId, first.addDays(spId % days), 31 + spId % 5, excise, excise * 0.02, 12.5,
                    (spId % 7) * 0.01});
        for (int line = 1; line <= lines; ++line)
            cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo) "
                       "VALUES (?, ?, ?, ?, ?, ?, 1, 1, 0)",
                       {++detId, spId, line, 1 + (spId + line) % 6, 1 + line % 3, 95.5 + line});
    }
    t.commit();
}

// A year of invoices: `perKind` of each kind (165 and 161, taking turns), of 1 to 40 lines, spread
// over every day of the open year.
inline void AddYearOfInvoices(db::Connection& cn, int perKind)
{
    const int days = static_cast<int>(gFrDt.daysTo(gToDt)) + 1;
    constexpr int kBatches = 40;
    for (int batch = 0; batch < kBatches; ++batch)
        for (const int kind : {165, 161})
            AddInvoices(cn, perKind / kBatches + (batch < perKind % kBatches ? 1 : 0), 1 + (batch * 7) % 40, gFrDt,
                        kind, days);
}

// The rows a register read and the sum of their nets, to the paisa.
struct Checksum {
    long rows = 0;
    double net = 0;
};

// The bare side: the template's own statement over the year file, the master file attached, for the
// invoices of a period.
class BareRegisterReader : public BareSqlite {
public:
    BareRegisterReader(const std::string& year, const std::string& master, const std::string& password,
                       const char* program)
        : BareSqlite(year, password, program), program_(program)
    {
        sqlite3_stmt* attach = prepare("ATTACH DATABASE ? AS m KEY ?");
        run(attach, {master, password});
    }

    Checksum read(const report::ReportPart& part, const QDate& from, const QDate& to)
    {
        const std::string sql =
            (QStringLiteral("SELECT %1 FROM %2 WHERE substr(SP.DocDate, 1, 10) >= ? AND substr(SP.DocDate, 1, 10) <= ? "
                            "AND SP.SPId = SPDet.SPId AND SP.DocId = 165 AND SP.NewId = ? AND SP.OldId = ? ORDER BY %3")
                 .arg(part.select, part.from, part.order))
                .toStdString();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr));
        const std::string f = from.toString(Qt::ISODate).toStdString();
        const std::string t = to.toString(Qt::ISODate).toStdString();
        sqlite3_bind_text(st, 1, f.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, t.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, gNewId);
        sqlite3_bind_int64(st, 4, gOldId);
        int netColumn = -1;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (std::string(sqlite3_column_name(st, c)) == "Net")
                netColumn = c;
        if (netColumn < 0)
            Fail(program_, "the template gives no Net column");
        Checksum sum;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++sum.rows;
            sum.net += std::round(sqlite3_column_double(st, netColumn) * 100) / 100;
        }
        sqlite3_finalize(st);
        return sum;
    }

private:
    const char* program_;
};

// The engine's own reading of the rows: the data files attached, the views, the translated selection.
inline Checksum EngineRead(const report::ReportRequest& request, const report::ReportPart& part)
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

// The request of the 165 invoices' register in one layout over the open year (or up to `to`), as its
// window makes it.
inline report::ReportRequest SalesRegisterRequest(reports::RegisterLayout layout, const QString& title,
                                                  const QDate& to = QDate())
{
    reports::RegisterRun run;
    run.source = reports::RegisterSource::StockDocuments;
    run.layout = layout;
    run.docId = 165;
    run.from = gFrDt;
    run.to = to.isValid() ? to : gToDt;
    run.newId = gNewId;
    run.oldId = gOldId;
    return reports::RegisterRequest(run, title);
}

// The template a request names, parsed.
inline report::ReportTemplate RegisterTemplate(const report::ReportRequest& request, const char* program)
{
    QFile file(ReportFilePath(request.templateName));
    if (!file.open(QIODevice::ReadOnly))
        Fail(program, "the template " + request.templateName.toStdString() + " is not installed");
    QString why;
    auto parsed = report::ParseTemplate(QString::fromUtf8(file.readAll()), &why);
    if (!parsed)
        Fail(program, why.toStdString());
    return std::move(*parsed);
}

// One rendering to PDF and what each stage took: the rows read and put through the template, the
// layout cut into pages, the pages painted into the file.
struct RenderFigures {
    double htmlMs = 0;
    double layoutMs = 0;
    double paintMs = 0;
    int pages = 0;

    double totalMs() const { return htmlMs + layoutMs + paintMs; }
};

// The best of `rounds` renderings.
inline RenderFigures RenderToPdf(const report::ReportRequest& request, const QString& pdf, int rounds, const char* program)
{
    RenderFigures best;
    for (int round = 0; round < rounds; ++round) {
        RenderFigures f;
        auto start = Clock::now();
        const report::RenderedHtml html = report::RenderHtml(request);
        f.htmlMs = Ms(Clock::now() - start);
        start = Clock::now();
        const report::PaginatedReport pages(html.html, html.landscape, html.runningHead);
        f.layoutMs = Ms(Clock::now() - start);
        start = Clock::now();
        QString error;
        if (!report::WritePdf(pages, pdf, request.title, &error))
            Fail(program, error.toStdString());
        f.paintMs = Ms(Clock::now() - start);
        f.pages = pages.pageCount();
        if (round == 0 || f.totalMs() < best.totalMs())
            best = f;
    }
    return best;
}

} // namespace bench

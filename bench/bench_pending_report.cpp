// The pending link report over 2,000 sales orders of 10 lines, half of them drawn by a challan (a
// third of each drawn order's lines whole, the rest in part): the build of the work tables
// (BuildPendingList: the bases, their own orders, the sums, the work rows in one transaction)
// against the same pending sums through the bare sqlite3 API, once written into the work tables as
// the build writes them and once only summed. Every side must find the same rows, quantities and
// products (the checksum printed); the benchmark exits non-zero when they differ.

#include "BareSqlite.h"
#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "LinkReport.h"
#include "Prompt.h"
#include "SubMainSal.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOrders = 2000;
constexpr int kLines = 10;
constexpr int kRounds = 11;
constexpr int kOrderToChallan = 1;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-pending-report: %s\n", what.c_str());
    std::exit(1);
}

// The orders with their offers under "Sales Order to Delivery Challan", and for every second order a
// challan drawing on it, as the saves write them (a draw copies its base's identity from the offer).
void addOrders(db::Connection& cn, const QDate& first)
{
    db::Transaction t(cn);
    long line = 0, drawn = 0;
    for (int i = 1; i <= kOrders; ++i) {
        const QDate date = first.addDays(i % 300);
        cn.execute("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, ActId, CNTId, IdMark1,"
                   " IdMark2) VALUES (?, 1, 1, 1, 'SO', ?, ?, ?, ?, 'Machining', 'Grey')",
                   {i, i, date, 31 + i % 5, 32 + i % 4});
        cn.execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo,"
                   " DocDate, ActId) VALUES (?, 1, 1, ?, '2', ?, 1, 'SO', ?, ?, ?)",
                   {i, kOrderToChallan, i, i, date, 31 + i % 5});
        for (int l = 1; l <= kLines; ++l)
            cn.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, PrdId, Qty, SrNo, Rate) VALUES (?, ?, ?, ?, ?, ?)",
                       {++line, i, l, 10.0 + l, l, 5.0 * l});
        if (i % 2 != 0)
            continue;
        ++drawn;
        cn.execute("INSERT INTO LnkTrn1 (LnkTrn1Id, DocType, TrnId, DocDate, NewID, OldId, AgQDefId, DocId, DocPref,"
                   " DocNo) VALUES (?, '1', ?, ?, 1, 1, ?, 164, 'DC', ?)",
                   {drawn, 10000 + drawn, date.addDays(5), kOrderToChallan, drawn});
        cn.execute("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, AgQDefId, DocType, TrnId, NewID, OldId, DocId, DocPref,"
                   " DocNo, DocDate, ActId) VALUES (?, ?, ?, '2', ?, 1, 1, 1, 'SO', ?, ?, ?)",
                   {drawn, drawn, kOrderToChallan, i, i, date, 31 + i % 5});
        for (int l = 1; l <= kLines; ++l)
            cn.execute("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, PrdId, Qty, SrNo) VALUES (?, ?, ?, ?, ?, ?)",
                       {drawn * kLines + l, drawn, drawn, l, l % 3 == 0 ? 10.0 + l : 4.5, l});
    }
    t.commit();
}

// What both sides compare: the pending rows, their quantities and their products.
struct Checksum {
    long rows = 0;
    double qty = 0;
    double productQty = 0;   // sum of product id times quantity: a row under another product shows

    bool operator==(const Checksum& o) const
    {
        return rows == o.rows && std::fabs(qty - o.qty) < 0.0005 && std::fabs(productQty - o.productQty) < 0.0005;
    }
};

// The bare side. sums(): offered less drawn in the period per offer and product, in one statement.
// build(): the same job as the report's build, written by hand: the previous run's rows removed in a
// transaction of their own, then under the write lock the run id and row ids, a work row per base
// with its order's marks and party, and a work row per pending product with the rate of its first
// line.
// The work file's own connection, as the program keeps one.
class BareWork : public BareSqlite {
public:
    BareWork(const std::string& work, const std::string& password) : BareSqlite(work, password, "bench-pending-report")
    {
        deleteBases = prepare("DELETE FROM TrnTmp WHERE TmpId = ?");
        deleteProducts = prepare("DELETE FROM TrnDetTmp WHERE TmpId = ?");
        insertBase = prepare("INSERT INTO TrnTmp (TmpId, TrnId, IdMark1, IdMark2, ActId, OrdNo, DocDate, LnkNew1Id)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        insertProduct = prepare("INSERT INTO TrnDetTmp (TrnDetTmpId, TrnId, TmpId, PrdId, Qty, Rate)"
                                " VALUES (?, ?, ?, ?, ?, ?)");
    }
    using BareSqlite::maxOf;
    using BareSqlite::run;

    sqlite3_stmt* deleteBases = nullptr;
    sqlite3_stmt* deleteProducts = nullptr;
    sqlite3_stmt* insertBase = nullptr;
    sqlite3_stmt* insertProduct = nullptr;
};

class BarePending : public BareSqlite {
public:
    BarePending(const std::string& year, const std::string& work, const std::string& password)
        : BareSqlite(year, password, "bench-pending-report"), work_(work, password)
    {
    }

    Checksum sums(const std::string& from, const std::string& to)
    {
        sqlite3_stmt* st = pendingStatement(from, to);
        Checksum c;
        while (sqlite3_step(st) == SQLITE_ROW)
            add(c, sqlite3_column_int64(st, 1), sqlite3_column_double(st, 2));
        sqlite3_finalize(st);
        return c;
    }

    // The run id written.
    long build(const std::string& from, const std::string& to, long previousRunId, Checksum& c)
    {
        if (previousRunId > 0) {
            work_.exec("BEGIN IMMEDIATE");
            work_.run(work_.deleteBases, {previousRunId});
            work_.run(work_.deleteProducts, {previousRunId});
            work_.exec("COMMIT");
        }
        work_.exec("BEGIN IMMEDIATE");
        const long runId = work_.maxOf("TrnTmp", "TmpId") + 1;
        long baseRow = work_.maxOf("TrnTmp", "TrnId");
        long productRow = work_.maxOf("TrnDetTmp", "TrnDetTmpId");
        std::map<long, long> rowOfOffer;
        sqlite3_stmt* bases = nullptr;
        check(sqlite3_prepare_v2(db_,
                                 "SELECT n1.LnkNew1Id, o.IdMark1, o.IdMark2, CASE WHEN o.DocId = 1 THEN o.CNTId"
                                 " ELSE o.ActId END, n1.DocPref || n1.DocNo, n1.DocDate"
                                 " FROM LnkNew1 n1 LEFT JOIN SPOrd o ON o.SPOrdId = n1.TrnId"
                                 " WHERE n1.AgQDefId = ?1 AND n1.NewId = 1 AND substr(n1.DocDate, 1, 10) BETWEEN ?2 AND ?3",
                                 -1, &bases, nullptr));
        bindPeriod(bases, from, to);
        while (sqlite3_step(bases) == SQLITE_ROW) {
            const long offer = static_cast<long>(sqlite3_column_int64(bases, 0));
            rowOfOffer[offer] = ++baseRow;
            work_.run(work_.insertBase, {runId, baseRow, text(bases, 1), text(bases, 2), static_cast<long>(sqlite3_column_int64(bases, 3)),
                              text(bases, 4), text(bases, 5), offer});
        }
        sqlite3_finalize(bases);
        sqlite3_stmt* st = pendingStatement(from, to);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const long prd = static_cast<long>(sqlite3_column_int64(st, 1));
            const double qty = sqlite3_column_double(st, 2);
            work_.run(work_.insertProduct, {++productRow, rowOfOffer[static_cast<long>(sqlite3_column_int64(st, 0))], runId, prd,
                                 qty, sqlite3_column_double(st, 3)});
            add(c, prd, qty);
        }
        sqlite3_finalize(st);
        work_.exec("COMMIT");
        return runId;
    }

private:
    static std::string text(sqlite3_stmt* st, int column)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return t ? std::string(t) : std::string();
    }
    static void add(Checksum& c, sqlite3_int64 prd, double qty)
    {
        ++c.rows;
        c.qty += qty;
        c.productQty += static_cast<double>(prd) * qty;
    }
    void bindPeriod(sqlite3_stmt* st, const std::string& from, const std::string& to)
    {
        sqlite3_bind_int(st, 1, kOrderToChallan);
        sqlite3_bind_text(st, 2, from.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, to.c_str(), -1, SQLITE_TRANSIENT);
    }
    // Offer, product, pending quantity and the rate of the product's first line (the one bare
    // column beside min(): SQLite takes it from the row with the lowest serial).
    sqlite3_stmt* pendingStatement(const std::string& from, const std::string& to)
    {
        static const char* const sql =
            "WITH o AS (SELECT n1.LnkNew1Id AS id, n2.PrdId AS prd, total(n2.Qty) AS q, min(n2.SrNo), n2.Rate AS rate"
            "  FROM LnkNew1 n1 JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
            "  WHERE n1.AgQDefId = ?1 AND n1.NewId = 1 AND substr(n1.DocDate, 1, 10) BETWEEN ?2 AND ?3"
            "  GROUP BY n1.LnkNew1Id, n2.PrdId),"
            " d AS (SELECT n1.LnkNew1Id AS id, t3.PrdId AS prd, total(t3.Qty) AS q"
            "  FROM LnkNew1 n1 JOIN LnkTrn2 t2 ON t2.TrnId = n1.TrnId AND t2.AgQDefId = n1.AgQDefId"
            "   AND t2.DocType = n1.DocType AND t2.DocId = n1.DocId AND t2.DocNo = n1.DocNo"
            "   AND t2.DocPref = n1.DocPref AND t2.DocDate = n1.DocDate"
            "  JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id"
            "  WHERE n1.AgQDefId = ?1 AND n1.NewId = 1 AND substr(n1.DocDate, 1, 10) BETWEEN ?2 AND ?3"
            "   AND substr(t1.DocDate, 1, 10) BETWEEN ?2 AND ?3"
            "  GROUP BY n1.LnkNew1Id, t3.PrdId)"
            " SELECT o.id, o.prd, o.q - ifnull(d.q, 0), o.rate FROM o LEFT JOIN d ON d.id = o.id AND d.prd = o.prd"
            " WHERE o.q - ifnull(d.q, 0) > 0";
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr));
        bindPeriod(st, from, to);
        return st;
    }

    BareWork work_;
};

Checksum runRows(long runId)
{
    const auto rs = gcnWork->query("SELECT count(*), total(Qty), total(PrdId * Qty) FROM TrnDetTmp WHERE TmpId = ?",
                                   {runId});
    return {static_cast<long>(rs.at(0, 0).toInt()), rs.at(0, 1).toDouble(), rs.at(0, 2).toDouble()};
}

void print(const char* side, double took, const Checksum& c)
{
    std::printf("  %-34s %8.1f ms   %ld rows, quantity %.3f, checksum %.3f\n", side, took, c.rows, c.qty,
                c.productQty);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    addOrders(*gcnYear, gFrDt);

    linkreport::Filters f;
    f.agQDefId = kOrderToChallan;
    f.from = gFrDt;
    f.to = gToDt;
    const linkreport::RunFiles files{*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt};
    BarePending bare(gYearDbPath.toStdString(), gWorkDbPath.toStdString(), gDbPassword.toStdString());
    const std::string from = gFrDt.toString(Qt::ISODate).toStdString();
    const std::string to = gToDt.toString(Qt::ISODate).toStdString();

    double bestBuild = 0, bestBareBuild = 0, bestSums = 0;
    long runId = 0, bareRunId = 0;
    Checksum built, bareBuilt, summed;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        const linkreport::RunResult r = linkreport::BuildPendingList(files, f, runId);
        const double buildMs = ms(Clock::now() - start);
        if (!r.ok)
            fail(r.failure.toStdString());
        runId = r.rowsRunId;
        built = runRows(r.runId);

        bareBuilt = Checksum{};
        start = Clock::now();
        bareRunId = bare.build(from, to, bareRunId, bareBuilt);
        const double bareBuildMs = ms(Clock::now() - start);

        start = Clock::now();
        summed = bare.sums(from, to);
        const double sumsMs = ms(Clock::now() - start);
        if (round == 0 || buildMs < bestBuild)
            bestBuild = buildMs;
        if (round == 0 || bareBuildMs < bestBareBuild)
            bestBareBuild = bareBuildMs;
        if (round == 0 || sumsMs < bestSums)
            bestSums = sumsMs;
    }

    std::printf("pending report: %d orders of %d lines, %d of them drawn (best of %d)\n", kOrders, kLines,
                kOrders / 2, kRounds);
    print("BuildPendingList", bestBuild, built);
    print("bare sqlite3: the same work rows", bestBareBuild, bareBuilt);
    print("bare sqlite3: the sums alone", bestSums, summed);
    std::printf("  ratio %.2fx to the bare build (goal: within 1.5x); %.2fx to the sums alone, which write nothing\n",
                bestBuild / std::max(0.01, bestBareBuild), bestBuild / std::max(0.01, bestSums));
    if (!(built == summed) || !(bareBuilt == summed)) {
        std::fprintf(stderr, "bench-pending-report: the build and the bare sums differ\n");
        return 1;
    }
    return 0;
}

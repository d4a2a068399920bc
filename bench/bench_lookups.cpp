// Pending balances over the year files: every line of 200 open sales orders of 10 lines each, made in
// year 1 and drawn on in years 1, 2 and 3, through GetPendingQtyAllYears (one call per line) and
// GetPendingQtysAllYears (one call per order), beside the bare sqlite3 API doing the same sums with
// the same statement on three keyed connections held open.

#include "Globals.h"
#include "Installer.h"
#include "LinkPosting.h"
#include "Prompt.h"
#include "db/Connection.h"
#include "lookups/PendingBalance.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Used for every file, both by the program's connections and by sqlite3_key on the bare ones.
constexpr const char* kPassword = "bench-pass";
constexpr int kOrders = 200;
constexpr int kLines = 10;
constexpr int kYears = 3;
constexpr int kDrawsPerYear = 2;   // challans per order and year, each drawing every line
// Start of year 1. Year y starts kYear1.addYears(y - 1), as fill records in OldMst.
const QDate kYear1(2024, 4, 1);

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Year 2 gives "T12.sdb". The same name is written to OldMst.DbName and used as the key in
// Bare::files, so the bare look-up finds its connection by the name OldMst returns.
QString yearFile(int year)
{
    return QStringLiteral("T1%1.sdb").arg(year);
}

// The date is order % 180 days into year 1, and the last field is 31 + order % 5, so order 7 gets
// 33.
BaseDocKey orderKey(int order)
{
    return BaseDocKey{1, 1, 1, "2", 1, "SO/", order, kYear1.addDays(order % 180), 31 + order % 5};
}

// Every year file carries the offers of year 1's orders (and has its own orders beside them, which
// the look-ups must pass over), and holds two challans per order drawing on every line. Offers and
// draws are written by the program's own link posting, so that each draw carries its base's identity
// as a save's does.
void fill(const QString& folder)
{
    {
        // Opened in an inner scope, so this connection closes before the year files are opened.
        auto sys = db::Connection::open(QDir(folder).filePath("DERIZUR.MDB").toStdString(), kPassword);
        for (int y = 1; y <= kYears; ++y)
            sys->execute("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (?, 1, ?, ?, ?)",
                         {y, kYear1.addYears(y - 1), kYear1.addYears(y).addDays(-1), yearFile(y)});
    }
    // Increases across every year and order, so each challan's TrnId and DocNo are distinct. The
    // last is 500,000 + 3 × (1 + 2 + 2) × 200 × 2 = 506,000.
    long challanId = 500000;
    for (int y = 1; y <= kYears; ++y) {
        auto cn = db::Connection::open(QDir(folder).filePath(yearFile(y)).toStdString(), kPassword);
        db::Transaction t(*cn);
        // Year 1 holds only year 1's orders. Years 2 and 3 also hold their own orders, which fill
        // draws on too.
        const std::vector<int> owners = y == 1 ? std::vector<int>{1} : std::vector<int>{1, y};
        for (int owner : owners) {
            LinkPosting offers(*cn, 1, owner, 0, 1);
            for (int o = 1; o <= kOrders; ++o) {
                const BaseDocKey k = orderKey(o);
                LinkDocument order;
                order.docType = k.docType;
                order.trnId = owner * 10000 + o;
                order.docId = k.docId;
                order.docPref = k.docPref;
                order.docNo = o;
                // An owner's orders are dated in that owner's year.
                order.docDate = kYear1.addYears(owner - 1).addDays(o % 180);
                order.actId = static_cast<int>(k.actId);
                offers.writeOffers(order, {k.agQDefId});
                // Offered lines are written only in the order's own year file. In later years the
                // year 1 order has an offer header only.
                if (owner == y)
                    for (int p = 1; p <= kLines; ++p)
                        offers.addOfferedLine({p, p, 100, 0, QString()});
                // This year's offer for the order, which each draw below points at.
                const long offerId = offers.offerIds().at(0);
                // Each challan draws 3 of every line, so a year 1 order line is drawn 3 × 2 × 3 =
                // 18 in all.
                for (int d = 0; d < kDrawsPerYear; ++d) {
                    LinkPosting draw(*cn, 1, y, 0, 1);
                    LinkDocument challan;
                    challan.docType = DocTypeSP;
                    challan.trnId = ++challanId;
                    challan.docId = 164;
                    challan.docPref = QStringLiteral("DC");
                    challan.docNo = challanId;
                    challan.docDate = kYear1.addYears(y - 1).addDays(200 + d);
                    challan.actId = static_cast<int>(k.actId);
                    draw.writeDrawHeader(challan, k.agQDefId, 0);
                    for (int p = 1; p <= kLines; ++p)
                        draw.addDrawnLine(offerId, {p, p, 3, 0, QString()});
                }
            }
        }
        // One transaction per year file.
        t.commit();
    }
}

// ROW and DONE count as success because step result codes pass through here as well as OK codes.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Opens without SQLITE_OPEN_CREATE, so a missing file fails instead of being created empty. The
// key is applied before any read.
sqlite3* openBare(const QString& path)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_key(db, kPassword, static_cast<int>(std::strlen(kPassword))), db);
    return db;
}

// One system connection with the year list prepared, plus one connection per year file with the
// pending balance statement prepared once. Each pair is keyed by file name.
struct Bare {
    sqlite3* sys = nullptr;
    sqlite3_stmt* years = nullptr;
    std::map<std::string, std::pair<sqlite3*, sqlite3_stmt*>> files;

    explicit Bare(const QString& folder)
    {
        sys = openBare(QDir(folder).filePath("DERIZUR.MDB"));
        check(sqlite3_prepare_v2(sys, "SELECT OldId, DbName FROM OldMst WHERE NewId = ? ORDER BY OldId", -1, &years,
                                 nullptr), sys);
        for (int y = 1; y <= kYears; ++y) {
            sqlite3* db = openBare(QDir(folder).filePath(yearFile(y)));
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(db, kPendingBalanceStatement.c_str(), -1, &st, nullptr), db);
            files[yearFile(y).toStdString()] = {db, st};
        }
    }
    // Each statement is finalized before its connection is closed.
    ~Bare()
    {
        sqlite3_finalize(years);
        sqlite3_close(sys);
        for (auto& [name, f] : files) {
            sqlite3_finalize(f.second);
            sqlite3_close(f.first);
        }
    }

    // Offered less drawn per product of one order, over the years that OldMst lists; prdId 0: all.
    std::map<long, double> balances(const BaseDocKey& k, long prdId)
    {
        std::map<long, double> out;
        // The prefix is trimmed and uppercased and the type trimmed before binding, so the
        // statement sees the same normalized values on every call.
        const std::string pref = k.docPref.trimmed().toUpper().toStdString();
        const std::string date = k.docDate.toString(Qt::ISODate).toStdString();
        const std::string docType = k.docType.trimmed().toStdString();
        // years is reset at the end, so each call starts again from the first OldMst row.
        sqlite3_bind_int(years, 1, k.newId);
        while (sqlite3_step(years) == SQLITE_ROW) {
            const int oldId = sqlite3_column_int(years, 0);
            const std::string name(reinterpret_cast<const char*>(sqlite3_column_text(years, 1)));
            // at throws std::out_of_range if OldMst names a file that was not opened.
            sqlite3_stmt* st = files.at(name).second;
            sqlite3_bind_int(st, 1, k.agQDefId);
            sqlite3_bind_int64(st, 2, k.actId);
            sqlite3_bind_int(st, 3, k.newId);
            sqlite3_bind_int(st, 4, k.oldId);
            sqlite3_bind_int(st, 5, k.docId);
            sqlite3_bind_int64(st, 6, k.docNo);
            // SQLITE_STATIC is used because these strings outlive every step of this call.
            sqlite3_bind_text(st, 7, pref.c_str(), static_cast<int>(pref.size()), SQLITE_STATIC);
            sqlite3_bind_text(st, 8, date.c_str(), static_cast<int>(date.size()), SQLITE_STATIC);
            // 1 only for the file whose OldId equals the order's oldId, the year the order was
            // made.
            sqlite3_bind_int(st, 9, oldId == k.oldId ? 1 : 0);
            if (prdId > 0)
                sqlite3_bind_int64(st, 10, prdId);
            else
                sqlite3_bind_null(st, 10);
            sqlite3_bind_text(st, 11, docType.c_str(), static_cast<int>(docType.size()), SQLITE_STATIC);
            // An order is never billed by its number: the look-up reads no definition for it.
            sqlite3_bind_int(st, 12, 0);
            sqlite3_bind_int(st, 13, 0);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const double qty = sqlite3_column_double(st, 2);
                // Column 1 is the product, and column 0 == 1 adds the quantity while any other
                // value subtracts it. A line offered 100 and drawn 3 six times comes to 100 − 18 =
                // 82.
                out[static_cast<long>(sqlite3_column_int64(st, 1))] += sqlite3_column_int(st, 0) == 1 ? qty : -qty;
            }
            // rc holds the last step's code, normally SQLITE_DONE.
            check(rc, files.at(name).first);
            // The reset lets the same statement run for the next year or the next call.
            sqlite3_reset(st);
        }
        sqlite3_reset(years);
        return out;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;
    QTemporaryDir dir;
    const QString folder = dir.path();
    CreateDatabaseFile(QDir(folder).filePath("DERIZUR.MDB"), "system", kPassword);
    for (int y = 1; y <= kYears; ++y)
        CreateDatabaseFile(QDir(folder).filePath(yearFile(y)), "year", kPassword);
    fill(folder);
    // Set before the first look-up below runs.
    gAppPath = folder;
    gDbPassword = kPassword;
    auto sys = db::Connection::open(QDir(folder).filePath("DERIZUR.MDB").toStdString(), kPassword);

    // Both look-up lambdas add to checksum, and both bare lambdas add to bareChecksum.
    double checksum = 0, bareChecksum = 0;
    auto perLine = [&] {
        const auto start = Clock::now();
        for (int o = 1; o <= kOrders; ++o) {
            const BaseDocKey k = orderKey(o);
            for (long p = 1; p <= kLines; ++p)
                checksum += GetPendingQtyAllYears(k.agQDefId, k.newId, k.oldId, k.docType, k.docId, k.docPref, k.docNo,
                                                  k.docDate, k.actId, p, *sys).value_or(-1e9);
        }
        return ms(Clock::now() - start);
    };
    auto perOrder = [&] {
        const auto start = Clock::now();
        for (int o = 1; o <= kOrders; ++o)
            for (const auto& [p, q] : GetPendingQtysAllYears(orderKey(o), *sys).value_or(PendingBalances{}))
                checksum += q;
        return ms(Clock::now() - start);
    };

    // The first call opens the year files; it is timed apart.
    auto coldStart = Clock::now();
    // Its result is discarded, and its time stays out of the best-of figures.
    GetPendingQtysAllYears(orderKey(1), *sys);
    const double cold = ms(Clock::now() - coldStart);

    // Built after the cold call, so its opening and preparing fall in neither timing.
    Bare bare(folder);
    auto barePerLine = [&] {
        const auto start = Clock::now();
        for (int o = 1; o <= kOrders; ++o)
            for (long p = 1; p <= kLines; ++p)
                bareChecksum += bare.balances(orderKey(o), p)[p];
        return ms(Clock::now() - start);
    };
    auto barePerOrder = [&] {
        const auto start = Clock::now();
        for (int o = 1; o <= kOrders; ++o)
            for (const auto& [p, q] : bare.balances(orderKey(o), 0))
                bareChecksum += q;
        return ms(Clock::now() - start);
    };

    // Alternate the runs so that neither gets a warmer cache.
    constexpr int kRuns = 3;
    // Each figure keeps its fastest of the kRuns runs.
    double lineMs = 1e18, orderMs = 1e18, bareLineMs = 1e18, bareOrderMs = 1e18;
    for (int run = 0; run < kRuns; ++run) {
        bareLineMs = std::min(bareLineMs, barePerLine());
        lineMs = std::min(lineMs, perLine());
        bareOrderMs = std::min(bareOrderMs, barePerOrder());
        orderMs = std::min(orderMs, perOrder());
    }

    const int lines = kOrders * kLines;
    std::printf("pending balances: %d open orders of %d lines, offered in year 1, drawn in %d year files\n", kOrders,
                kLines, kYears);
    std::printf("first call (opens the other year files):              %8.2f ms\n", cold);
    std::printf("one call per line (%d calls):\n", lines);
    std::printf("  GetPendingQtyAllYears:                               %8.1f ms  (%.3f ms per line)\n", lineMs,
                lineMs / lines);
    std::printf("  bare sqlite3, same statement:                        %8.1f ms  (%.3f ms per line)\n", bareLineMs,
                bareLineMs / lines);
    std::printf("  ratio look-up / bare: %.2fx (target: within 2x)\n", lineMs / bareLineMs);
    std::printf("one call per order (%d calls):\n", kOrders);
    std::printf("  GetPendingQtysAllYears:                              %8.1f ms  (%.3f ms per order)\n", orderMs,
                orderMs / kOrders);
    std::printf("  bare sqlite3, same statement:                        %8.1f ms  (%.3f ms per order)\n", bareOrderMs,
                bareOrderMs / kOrders);
    std::printf("  ratio look-up / bare: %.2fx (target: within 2x)\n", orderMs / bareOrderMs);
    // Each run sums every line's balance twice (per line and per order): offered 100, less 3 drawn
    // by each challan of each year.
    const double expected = 2.0 * kRuns * lines * (100 - 3 * kDrawsPerYear * kYears);
    std::printf("checksums (look-up / bare / offered less drawn): %.0f / %.0f / %.0f\n", checksum, bareChecksum,
                expected);
    if (!prompts.empty())
        std::printf("messages shown: %zu, the first: %s\n", prompts.shown().size(),
                    prompts.shown().front().text.toStdString().c_str());
    // Closes the look-ups' year file connections before main returns.
    CloseYearFileConnections();
    // Exact comparison of doubles. Every term is a whole quantity, so the three sums agree exactly
    // when the balances agree.
    if (checksum != bareChecksum || checksum != expected) {
        std::fprintf(stderr, "bench-lookups: the look-up and the bare statement computed different balances\n");
        return 1;
    }
    return 0;
}

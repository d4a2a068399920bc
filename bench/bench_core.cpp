// Database layer figures: the open of a keyed year file, and 1,000 single-row
// "largest id plus one, then insert" transactions through our layer against the same statements
// through the bare sqlite3 API.

#include "BareSqlite.h"
#include "Installer.h"
#include "LibFun01.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPassword = "bench-pass";
constexpr int kRows = 1000;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Treats SQLITE_DONE and SQLITE_ROW as success as well as SQLITE_OK, because sqlite3_step reports
// success with them; any other code prints the connection's message and ends the process, so a
// failed run never yields a figure.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// `flushed` false: synchronous=OFF, so that the figures show the layer's own cost beside the inserts
// rather than the disk's.
double layerRun(const QString& path, bool flushed)
{
    auto cn = db::Connection::open(path.toStdString(), kPassword);
    if (!flushed)
        cn->execute("PRAGMA synchronous=OFF");
    const auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
        db::Transaction t(*cn);
        const long long id = GetNextId(*cn, "SELECT max(SF1Id) FROM SF1");
        cn->execute("INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocPrefix, DocNo) VALUES (?, ?, ?, ?, ?, ?)",
                    {id, 1, 1, 164, "DC", id});
        t.commit();
    }
    return ms(Clock::now() - start);
}

double bareRun(const QString& path, bool flushed)
{
    sqlite3* db = nullptr;
    // The file already exists from CreateDatabaseFile, so it is opened read-write without
    // SQLITE_OPEN_CREATE.
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    check(sqlite3_key(db, kPassword, static_cast<int>(std::strlen(kPassword))), db);
    // A locked database is retried for up to 5000 ms before a statement fails.
    sqlite3_busy_timeout(db, 5000);
    if (!flushed)
        check(sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* maxId = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Both statements are prepared once, outside the timed loop, and reused through reset and
    // rebind on each pass.
    check(sqlite3_prepare_v2(db, "SELECT max(SF1Id) FROM SF1", -1, &maxId, nullptr), db);
    check(sqlite3_prepare_v2(db, "INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocPrefix, DocNo) VALUES (?, ?, ?, ?, ?, ?)",
                             -1, &insert, nullptr), db);
    const auto start = Clock::now();
    for (int i = 0; i < kRows; ++i) {
        // IMMEDIATE takes the write lock at BEGIN, so the max read and the insert sit in one write
        // transaction.
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        check(sqlite3_step(maxId), db);
        // On an empty table max() is NULL, which sqlite3_column_int64 reads as 0, so the first id
        // is 1; later runs continue from the rows earlier runs left.
        const long long id = sqlite3_column_int64(maxId, 0) + 1;
        // The reset lets the same statement be stepped again on the next pass.
        sqlite3_reset(maxId);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int(insert, 2, 1);
        sqlite3_bind_int(insert, 3, 1);
        sqlite3_bind_int(insert, 4, 164);
        // SQLITE_STATIC is fitting because the literal lives for the whole program, so sqlite need
        // not copy it.
        sqlite3_bind_text(insert, 5, "DC", 2, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, id);
        check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    // The time is taken before finalize and close, so teardown is not counted.
    const double elapsed = ms(Clock::now() - start);
    sqlite3_finalize(maxId);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return elapsed;
}

void measure(const char* label, const QString& layerFile, const QString& bareFile, bool flushed)
{
    // Alternate the two runs so that neither gets a warmer disk cache.
    const double bare1 = bareRun(bareFile, flushed);
    const double layer1 = layerRun(layerFile, flushed);
    const double bare2 = bareRun(bareFile, flushed);
    const double layer2 = layerRun(layerFile, flushed);
    // The faster of each side's two runs is reported, which damps one-off stalls; both files grow
    // by 1,000 rows per run, and the alternation keeps their sizes matched.
    const double layer = std::min(layer1, layer2), bare = std::min(bare1, bare2);
    std::printf("%s:\n", label);
    std::printf("  through the database layer: %8.1f ms  (%.3f ms per transaction)\n", layer, layer / kRows);
    std::printf("  bare sqlite3 API:           %8.1f ms  (%.3f ms per transaction)\n", bare, bare / kRows);
    // Example: layer 1300 ms against bare 1000 ms prints 1.30x.
    std::printf("  ratio layer / bare: %.2fx (target: within 1.3x)\n", layer / bare);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString layerFile = dir.filePath("layer.sdb");
    const QString bareFile = dir.filePath("bare.sdb");
    CreateDatabaseFile(layerFile, "year", kPassword);
    CreateDatabaseFile(bareFile, "year", kPassword);

    // Opens are averaged over 20 tries because one open is too short to time on its own.
    constexpr int kOpens = 20;
    const auto openStart = Clock::now();
    for (int i = 0; i < kOpens; ++i)
        db::Connection::open(layerFile.toStdString(), kPassword);
    // Total time divided by 20 gives the mean time per open.
    const double openMs = ms(Clock::now() - openStart) / kOpens;

    std::printf("open of a keyed year file with the password: %.2f ms (mean of %d)\n", openMs, kOpens);
    std::printf("%d single-row max+1/insert transactions, back to back, one writer:\n", kRows);
    // The flushed pass runs first, so the unflushed pass starts with 2,000 rows already in each
    // file.
    measure("as the program runs, each commit flushed to disk", layerFile, bareFile, true);
    measure("without disk flushes (synchronous=OFF on both)", layerFile, bareFile, false);
    // A ratio means something only when both sides wrote the same rows.
    if (!BareSqlite(bareFile.toStdString(), kPassword, "bench-core").sameRowsAs(layerFile.toStdString(), kPassword)) {
        // A nonzero exit marks the figures as not comparable.
        std::fprintf(stderr, "bench-core: the layer and the bare side wrote different rows\n");
        return 1;
    }
    std::printf("both sides wrote the same rows\n");
    return 0;
}

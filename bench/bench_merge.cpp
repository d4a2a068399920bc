// Merge of a source company with 5,000 accounts and 20,000 products (each with its group, two name
// parts and a price) into an empty company, through the merge engine's master phases, against the
// same rows read and written through the bare sqlite3 API with the name look-ups kept in hash maps.
// Both destinations must end up holding the same rows; the run fails when they do not.

#include "BareSqlite.h"
#include "Installer.h"
#include "MasterMerges.h"
#include "Prompt.h"

#include "db/InsertRow.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// kSourceCompany is the NewId every source row gets in fillSource. The bare side's SQL selects it
// with the literal NewId = 2, so the two must stay equal.
constexpr int kSourceCompany = 2;
// Every destination row the bare side writes carries kCompany as NewId and, where the table has
// the column, kYear as OldId.
constexpr int kCompany = 1;
constexpr int kYear = 1;
constexpr int kGroups = 20;
// The modulo spreads in fillSource keep every reference inside these counts. With 5,000 accounts
// over 20 groups, each group gets 250 accounts.
constexpr int kAccounts = 5000;
constexpr int kMainGroups = 5;
constexpr int kProductGroups = 50;
constexpr int kPart1 = 100;
constexpr int kPart2 = 400;
constexpr int kUnits = 5;
constexpr int kProducts = 20000;
const char* const kPassword = "bench-pass";

// Converts to fractional milliseconds, so a span under one millisecond is not rounded to zero.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Ends the process with exit status 1. That non-zero exit is how a failed check reaches the
// caller.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-merge: %s\n", what.c_str());
    std::exit(1);
}

// Writes the source company that both merges read. Every foreign id is produced by a modulo, so it
// always names a row written here.
void fillSource(db::Connection& cn)
{
    using db::InsertRow;
    // All inserts share this one transaction. Without it each insert would commit on its own and
    // the fill would take far longer.
    db::Transaction t(cn);
    // Group ids run from 31 to 50 (g = 1 → 31, g = 20 → 50).
    for (int g = 1; g <= kGroups; ++g)
        InsertRow(cn, "ActGrpMst", {{"ActGrpId", 30 + g}, {"NewId", kSourceCompany}, {"OldId", 1},
                                    {"ActGrpName", "Party Group " + std::to_string(g)}, {"ActGrpType", "PRTY"},
                                    {"ActGrpCode", "G" + std::to_string(g)}});
    // Account a points at group 31 + a % 20, which stays within 31..50. For example, a = 1 → 32
    // and a = 20 → 31, so every account's group exists.
    for (int a = 1; a <= kAccounts; ++a)
        InsertRow(cn, "ActMst", {{"ActId", 30 + a}, {"NewId", kSourceCompany}, {"OldId", 1},
                                 {"ActName", "Party No. " + std::to_string(a)}, {"ActType", "PRTY"},
                                 {"ActGrpId", 31 + a % kGroups}, {"ActUsrCode1", "P" + std::to_string(a)},
                                 {"ActUsrCode2", a % 3}, {"Mstts", 1}});
    // UnitMst gets no NewId here. The bare side copies every row of it unfiltered.
    for (int u = 1; u <= kUnits; ++u)
        InsertRow(cn, "UnitMst", {{"UnitId", u}, {"UnitName", "Unit " + std::to_string(u)},
                                  {"UnitsName", "U" + std::to_string(u)}});
    for (int m = 1; m <= kMainGroups; ++m)
        InsertRow(cn, "PrdGrpMn", {{"PrdGrpMnId", m}, {"NewId", kSourceCompany},
                                   {"PrdGrpMnName", "Main Group " + std::to_string(m)},
                                   {"PrdGrpMnCode", "M" + std::to_string(m)}});
    // Group g hangs under main group 1 + g % 5, which stays within 1..5. For example, g = 5 → 1.
    for (int g = 1; g <= kProductGroups; ++g)
        InsertRow(cn, "PrdGrpMst", {{"PrdGrpId", g}, {"NewId", kSourceCompany},
                                    {"PrdGrpName", "Product Group " + std::to_string(g)},
                                    {"PrdGrpMnId", 1 + g % kMainGroups}, {"PrdGrpCode", "PG" + std::to_string(g)},
                                    {"PrdGrpRmk", "remark"}});
    for (int p = 1; p <= kPart1; ++p)
        InsertRow(cn, "PrdMst1", {{"PrdId1", p}, {"NewId", kSourceCompany}, {"PrdName1", "Kind " + std::to_string(p)}});
    for (int p = 1; p <= kPart2; ++p)
        InsertRow(cn, "PrdMst2", {{"PrdId2", p}, {"NewId", kSourceCompany}, {"PrdName2", "Size " + std::to_string(p)}});
    // Each product gets exactly one PrtyWRate row with the same id. For p = 20000, every 1 + p % n
    // reference comes out as 1.
    for (int p = 1; p <= kProducts; ++p) {
        InsertRow(cn, "PrdMst", {{"PrdId", p}, {"NewId", kSourceCompany}, {"PrdName", "Product No. " + std::to_string(p)},
                                 {"PrdSpec", "spec"}, {"PrdCode", "C" + std::to_string(p)}, {"Prdtype", "F"},
                                 {"PrdUnit1Id", 1 + p % kUnits}, {"PrdGrpId", 1 + p % kProductGroups},
                                 {"PrdMinLevel", 1.0}, {"PrdMaxLevel", 100.0}, {"PrdReord", 10.0},
                                 {"PrdTerifCls", "T"}, {"PrdIdMark", "I"}, {"PrdChaptHead", "8482.10"},
                                 {"PrdNoCtrl", "N"}, {"PrdExt1", "e1"}, {"PrdExt2", "e2"},
                                 {"PrdId1", 1 + p % kPart1}, {"PrdId2", 1 + p % kPart2}, {"PrdId3", 0},
                                 {"PrdId4", 0}, {"PrdId5", 0}});
        // The prices vary with p, so a row copied to the wrong product shows in the comparison.
        // For example, p = 10 gives PurRate 83 and SalRate 105.
        InsertRow(cn, "PrtyWRate", {{"PrtyWRateId", p}, {"NewId", kSourceCompany}, {"PrdId", p}, {"RateType", "1"},
                                    {"RateDate", "2003-04-01"}, {"ActId", 0}, {"PurRate", 80.0 + p % 7},
                                    {"SalRate", 95.0 + p % 11}});
    }
    t.commit();
}

// The same merge through the bare API: source rows read once, names matched in hash maps (the
// destination company is empty), ids counted from the reserved ones, one transaction per table.
class BareMerge : public BareSqlite {
public:
    // The base class opens the destination and src_ opens the source, both with the benchmark
    // password.
    BareMerge(const std::string& source, const std::string& destination)
        : BareSqlite(destination, kPassword, "bench-merge"), src_(source, kPassword, "bench-merge")
    {
        // Both keys checked now, as the engine's opens check them, so that no derivation is timed.
        exec("SELECT count(*) FROM sqlite_master");
        // This runs the same cheap query on the source as exec runs on the destination. Both keys
        // are therefore checked before the clock starts.
        check(sqlite3_exec(src_.handle(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
    }

    // Groups must be merged before accounts, because each account's group is translated through
    // the group map. Units must be merged before products, for the same reason.
    void run()
    {
        // Filled in the ActGrpMst pass and read in the ActMst pass.
        std::unordered_map<long, long> group;   // source group id -> destination id
        transaction([&] {
            auto* ins = prepare("INSERT INTO ActGrpMst (ActGrpId, NewId, OldId, ActGrpName, ActGrpType, ActGrpCode) "
                                "VALUES (?,?,?,?,?,?)");
            // Destination ids start at 31 and follow source id order. Into an empty company,
            // source groups 31..50 therefore become 31..50.
            long next = 31;
            forEach("SELECT ActGrpId, ActGrpName, ActGrpType, ActGrpCode FROM ActGrpMst WHERE NewId = 2 ORDER BY ActGrpId",
                    [&](sqlite3_stmt* s) {
                        group[id(s, 0)] = next;
                        BareSqlite::run(ins, {next++, kCompany, kYear, text(s, 1), text(s, 2), text(s, 3)});
                    });
        });
        transaction([&] {
            auto* ins = prepare("INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, "
                                "ActUsrCode2, Mstts) VALUES (?,?,?,?,?,?,?,?,?)");
            long next = 31;
            forEach("SELECT ActName, ActType, ActGrpId, ActUsrCode1, ActUsrCode2, Mstts FROM ActMst WHERE NewId = 2 "
                    "ORDER BY ActId",
                    [&](sqlite3_stmt* s) {
                        // group[...] is operator[]. A source group id missing from the map would
                        // be inserted and yield 0.
                        BareSqlite::run(ins, {next++, kCompany, kYear, text(s, 0), text(s, 1), group[id(s, 2)],
                                              text(s, 3), id(s, 4), id(s, 5)});
                    });
        });
        std::unordered_map<long, long> unit;
        transaction([&] {
            auto* ins = prepare("INSERT INTO UnitMst (UnitId, UnitName, UnitsName) VALUES (?,?,?)");
            // Units are read without a NewId filter, in UnitId order. Their destination ids are
            // counted from 1.
            long next = 1;
            forEach("SELECT UnitId, UnitName, UnitsName FROM UnitMst ORDER BY UnitId", [&](sqlite3_stmt* s) {
                unit[id(s, 0)] = next;
                BareSqlite::run(ins, {next++, text(s, 1), text(s, 2)});
            });
        });
        // Products, their groups, name parts and prices share one transaction. They get the unit
        // map built just above.
        transaction([&] { mergeProducts(unit); });
    }

private:
    // Runs f inside one write transaction. BEGIN IMMEDIATE takes the write lock at the start
    // rather than at the first insert.
    template <typename F> void transaction(F&& f)
    {
        exec("BEGIN IMMEDIATE");
        f();
        exec("COMMIT");
    }

    // Steps a statement on the source connection and hands each row to f, then finalizes the
    // statement.
    template <typename F> void forEach(const char* sql, F&& f)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(src_.handle(), sql, -1, &st, nullptr));
        while (sqlite3_step(st) == SQLITE_ROW)
            f(st);
        sqlite3_finalize(st);
    }

    // Reads the column as a 64-bit integer and narrows it to long.
    static long id(sqlite3_stmt* s, int c) { return static_cast<long>(sqlite3_column_int64(s, c)); }
    static std::string text(sqlite3_stmt* s, int c)
    {
        const auto* t = sqlite3_column_text(s, c);
        // A NULL column comes back as an empty string, so a source NULL is written as ''.
        return t ? reinterpret_cast<const char*>(t) : "";
    }

    // A look-up table of the source (id -> one text column).
    std::unordered_map<long, std::vector<std::string>> sourceRows(const char* sql)
    {
        // Keyed by the first selected column. The remaining columns are kept as text in select
        // order, so v[0] holds the second selected column.
        std::unordered_map<long, std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(src_.handle(), sql, -1, &st, nullptr));
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> v;
            for (int c = 1; c < sqlite3_column_count(st); ++c)
                v.push_back(text(st, c));
            out[id(st, 0)] = std::move(v);
        }
        sqlite3_finalize(st);
        return out;
    }

    void mergeProducts(std::unordered_map<long, long>& unit)
    {
        // The four look-up tables are read whole before any insert, so resolving a product never
        // queries the source again.
        const auto mainGroups = sourceRows("SELECT PrdGrpMnId, PrdGrpMnName, PrdGrpMnCode FROM PrdGrpMn");
        // Each value is {name, code, remark, main group id as text}. That is why productGroup
        // parses g[3].
        const auto groups = sourceRows("SELECT PrdGrpId, PrdGrpName, PrdGrpCode, PrdGrpRmk, PrdGrpMnId FROM PrdGrpMst");
        const auto parts1 = sourceRows("SELECT PrdId1, PrdName1 FROM PrdMst1");
        const auto parts2 = sourceRows("SELECT PrdId2, PrdName2 FROM PrdMst2");
        // PrdGrpMnRmk is written as the literal ''.
        auto* insMain = prepare("INSERT INTO PrdGrpMn (PrdGrpMnId, NewId, PrdGrpMnName, PrdGrpMnCode, PrdGrpMnRmk) "
                                "VALUES (?,?,?,?,'')");
        auto* insGroup = prepare("INSERT INTO PrdGrpMst (PrdGrpId, NewId, PrdGrpName, PrdGrpMnId, PrdGrpCode, PrdGrpRmk) "
                                 "VALUES (?,?,?,?,?,?)");
        auto* insPart1 = prepare("INSERT INTO PrdMst1 (PrdId1, NewId, PrdName1) VALUES (?,?,?)");
        auto* insPart2 = prepare("INSERT INTO PrdMst2 (PrdId2, NewId, PrdName2) VALUES (?,?,?)");
        // PrdId3 to PrdId5 are written as literal zeros, as the source holds them.
        auto* insProduct = prepare(
            "INSERT INTO PrdMst (PrdId, NewId, PrdName, PrdSpec, PrdCode, Prdtype, PrdUnit1Id, PrdGrpId, PrdMinLevel, "
            "PrdMaxLevel, PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, PrdExt2, PrdId1, PrdId2, "
            "PrdId3, PrdId4, PrdId5) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0)");
        // ActId is the literal 0, as in the source rows.
        auto* insPrice = prepare("INSERT INTO PrtyWRate (PrtyWRateId, NewId, PrdId, RateType, RateDate, ActId, PurRate, "
                                 "SalRate) VALUES (?,?,?,?,?,0,?,?)");
        // Source id to destination id, one map per table. An entry appears the first time a
        // product uses that id.
        std::unordered_map<long, long> mainOf, groupOf, part1Of, part2Of;
        // Every destination id counter starts at 1, since the destination company is empty.
        long nextMain = 1, nextGroup = 1, nextPart1 = 1, nextPart2 = 1, nextProduct = 1, nextPrice = 1;
        // try_emplace reserves nextMain as the id. Only a new entry inserts the row and advances
        // the counter, so repeated calls return the stored id. Product 1 uses group 2, whose main
        // group 1 + 2 % 5 = 3 becomes destination main group 1.
        auto mainGroup = [&](long sourceId) {
            auto [it, added] = mainOf.try_emplace(sourceId, nextMain);
            if (added) {
                const auto& m = mainGroups.at(sourceId);
                BareSqlite::run(insMain, {nextMain++, kCompany, m[0], m[1]});
            }
            return it->second;
        };
        // The main group is resolved before the group's own id is recorded, because the group row
        // must carry the destination main id. Source group 2 thus becomes destination group 1.
        auto productGroup = [&](long sourceId) {
            if (auto it = groupOf.find(sourceId); it != groupOf.end())
                return it->second;
            const auto& g = groups.at(sourceId);
            const long main = mainGroup(std::stol(g[3]));
            groupOf[sourceId] = nextGroup;
            BareSqlite::run(insGroup, {nextGroup, kCompany, g[0], main, g[1], g[2]});
            return nextGroup++;
        };
        // One helper serves both PrdMst1 and PrdMst2, each with its own map, source table,
        // statement and counter.
        auto part = [&](std::unordered_map<long, long>& of, const std::unordered_map<long, std::vector<std::string>>& src,
                        sqlite3_stmt* ins, long& next, long sourceId) {
            auto [it, added] = of.try_emplace(sourceId, next);
            if (added)
                BareSqlite::run(ins, {next++, kCompany, src.at(sourceId)[0]});
            return it->second;
        };
        // Prices are keyed by source PrdId. Type and date are joined with a newline into one
        // string and split again when written.
        std::unordered_map<long, std::vector<std::pair<std::string, std::vector<double>>>> prices;
        {
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(src_.handle(),
                                     "SELECT PrdId, RateType, RateDate, PurRate, SalRate FROM PrtyWRate ORDER BY PrtyWRateId",
                                     -1, &st, nullptr));
            // Read in PrtyWRateId order, so each product's price list keeps the source order.
            while (sqlite3_step(st) == SQLITE_ROW)
                prices[id(st, 0)].push_back(
                    {text(st, 1) + '\n' + text(st, 2), {sqlite3_column_double(st, 3), sqlite3_column_double(st, 4)}});
            sqlite3_finalize(st);
        }
        // Products are read in PrdId order and get destination ids 1, 2, … in that order.
        forEach("SELECT PrdId, PrdName, PrdSpec, PrdCode, Prdtype, PrdUnit1Id, PrdGrpId, PrdMinLevel, PrdMaxLevel, "
                "PrdReord, PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, PrdExt2, PrdId1, PrdId2 "
                "FROM PrdMst WHERE NewId = 2 ORDER BY PrdId",
                [&](sqlite3_stmt* s) {
                    // Group and name parts are resolved first, which inserts any row not yet
                    // written and yields the ids the product row needs. For p = 1: group 2 → 1,
                    // part1 2 → 1, part2 2 → 1.
                    const long grp = productGroup(id(s, 6));
                    const long p1 = part(part1Of, parts1, insPart1, nextPart1, id(s, 16));
                    const long p2 = part(part2Of, parts2, insPart2, nextPart2, id(s, 17));
                    const long product = nextProduct++;
                    BareSqlite::run(insProduct,
                                    {product, kCompany, text(s, 1), text(s, 2), text(s, 3), text(s, 4), unit[id(s, 5)],
                                     grp, sqlite3_column_double(s, 7), sqlite3_column_double(s, 8),
                                     sqlite3_column_double(s, 9), text(s, 10), text(s, 11), text(s, 12), text(s, 13),
                                     text(s, 14), text(s, 15), p1, p2});
                    // prices[...] is operator[]. A product with no price row gets an empty list
                    // and writes nothing.
                    for (const auto& [typeAndDate, rates] : prices[id(s, 0)]) {
                        // Splits at the first newline: "1\n2003-04-01" gives RateType "1" and
                        // RateDate "2003-04-01".
                        const auto cut = typeAndDate.find('\n');
                        BareSqlite::run(insPrice, {nextPrice++, kCompany, product, typeAndDate.substr(0, cut),
                                                   typeAndDate.substr(cut + 1), rates[0], rates[1]});
                    }
                });
    }

    // A second connection, on the source file. The base class holds the destination.
    BareSqlite src_;
};

// Every row of the tables the merge writes, in id order, as text.
std::vector<std::string> contents(db::Connection& cn)
{
    std::vector<std::string> out;
    // Tables beyond those the bare side fills are compared too. Both destinations start from the
    // same empty copy, so any row the engine alone writes there shows up as a difference.
    for (const char* table : {"ActGrpMst", "ActMst", "ActDet", "UnitMst", "PrdFld", "PrdGrpMn", "PrdGrpMst", "PrdMst1",
                              "PrdMst2", "PrdMst3", "PrdMst4", "PrdMst5", "PrdMst", "PrdSource", "PrtyWRate",
                              "PrdDetFld", "CountryMst", "LocMst", "AgQDef"}) {
        // ORDER BY 1 sorts by the first column, so both sides list rows in the same order
        // regardless of insert order.
        const auto rs = cn.query(std::string("SELECT * FROM ") + table + " ORDER BY 1");
        for (const auto& row : rs) {
            std::string line = table;
            for (const auto& v : row)
                line += '|' + std::string(v.isNull() ? "<null>" : v.isText() ? "'" + v.toText() + "'" : v.toText());
            out.push_back(std::move(line));
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists before any Qt file or path work.
    QCoreApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    const QString sourcePath = dir.filePath(QStringLiteral("M2.sdb"));
    const QString enginePath = dir.filePath(QStringLiteral("M1.sdb"));
    const QString barePath = dir.filePath(QStringLiteral("bare.sdb"));
    try {
        // Source and engine files are created alike. The engine file is left empty to serve as the
        // template for every round.
        CreateDatabaseFile(sourcePath, QStringLiteral("master"), QString::fromLatin1(kPassword));
        CreateDatabaseFile(enginePath, QStringLiteral("master"), QString::fromLatin1(kPassword));
        auto fill = db::Connection::open(sourcePath.toStdString(), kPassword);
        const auto start = Clock::now();
        fillSource(*fill);
        std::printf("source company filled with %d accounts and %d products in %.0f ms\n", kAccounts, kProducts,
                    ms(Clock::now() - start));
    } catch (const db::DbError& e) {
        fail(e.what());
    }

    const QString emptyPath = dir.filePath(QStringLiteral("empty.sdb"));
    // Keeps an untouched copy of the empty master file, taken before any merge writes to
    // enginePath.
    QFile::copy(enginePath, emptyPath);
    // The old file is removed first, since QFile::copy does not overwrite an existing file.
    auto freshCopy = [&](const QString& path) {
        QFile::remove(path);
        if (!QFile::copy(emptyPath, path))
            fail("copy of the empty master file");
    };

    // Each side runs five times into a fresh empty company, the two taking turns so that neither
    // gets a warmer cache. In every round each side opens the source and its destination anew
    // before the clock starts (the keys checked, no page of either read yet), so neither side finds
    // pages of an earlier round in its connection's cache. The best and the median of each are
    // compared, the runs show the spread.
    constexpr int kRounds = 5;
    std::vector<double> engineMs, bareMs;
    // Declared outside the loop, so the last round's engine destination stays open for the
    // comparison after it.
    db::ConnectionPtr destination;
    for (int round = 0; round < kRounds; ++round) {
        freshCopy(enginePath);
        destination = db::Connection::open(enginePath.toStdString(), kPassword);
        // The source is opened read-only, and opened before the clock starts, as is the
        // destination.
        const auto source = db::Connection::open(sourcePath.toStdString(), kPassword, db::Connection::Mode::ReadOnly);
        const merge::MasterMergeContext context{*source, *destination, kSourceCompany, kCompany, kYear};
        merge::RunLog log;
        QString error;
        // Every round writes its log at the same path. A log that cannot be created ends the run.
        if (!log.create(dir.filePath(QStringLiteral("DEzoza.log")), &error))
            fail(error.toStdString());
        merge::ProgressSink none;
        merge::MergeRunner runner(log, none);
        const auto phases = merge::MasterPhases(context);
        // Only runAll is timed, not the opens, context or log setup.
        auto start = Clock::now();
        runner.runAll(phases);
        engineMs.push_back(ms(Clock::now() - start));
        if (runner.failure())
            fail(runner.failure()->reason.toStdString());

        freshCopy(barePath);
        // The constructor opens both files and checks both keys before start is taken. The object
        // closes at the end of the round, and its file is what gets compared.
        BareMerge bare(sourcePath.toStdString(), barePath.toStdString());
        start = Clock::now();
        bare.run();
        bareMs.push_back(ms(Clock::now() - start));
    }

    auto source = db::Connection::open(sourcePath.toStdString(), kPassword, db::Connection::Mode::ReadOnly);
    auto bareResult = db::Connection::open(barePath.toStdString(), kPassword);
    const auto engineRows = contents(*destination);
    const auto bareRows = contents(*bareResult);
    if (engineRows != bareRows) {
        // Prints the first differing row within the shorter list. If one list is a prefix of the
        // other, only the two counts explain the failure.
        for (std::size_t i = 0; i < std::min(engineRows.size(), bareRows.size()); ++i)
            if (engineRows[i] != bareRows[i]) {
                std::fprintf(stderr, "first difference:\n  engine: %s\n  bare:   %s\n", engineRows[i].c_str(),
                             bareRows[i].c_str());
                break;
            }
        fail("the two merges wrote different rows (" + std::to_string(engineRows.size()) + " against " +
             std::to_string(bareRows.size()) + ")");
    }

    // The nine source tables' row counts are summed as a double for the rate figures.
    double sourceRows = 0;
    for (const char* table : {"ActGrpMst", "ActMst", "UnitMst", "PrdGrpMn", "PrdGrpMst", "PrdMst1", "PrdMst2", "PrdMst",
                              "PrtyWRate"})
        sourceRows += static_cast<double>(source->query(std::string("SELECT count(*) FROM ") + table).at(0, 0).toInt());
    // Counts every row of the compared tables in the engine's destination, including any the empty
    // copy already held.
    const double written = static_cast<double>(engineRows.size());
    std::printf("merge of %d accounts and %d products (with groups, name parts and prices) into an empty company, "
                "%.0f rows written:\n",
                kAccounts, kProducts, written);
    struct Figures {
        double best, median;
    };
    // runs is taken by value, so sorting leaves the caller's list alone. The runs print in run
    // order, before the sort.
    auto report = [&](const char* side, std::vector<double> runs) {
        std::printf("  %-18s runs:", side);
        for (double r : runs)
            std::printf(" %.0f", r);
        std::sort(runs.begin(), runs.end());
        // With five runs, runs[5 / 2] is runs[2], the middle one once sorted.
        const Figures f{runs.front(), runs[runs.size() / 2]};
        // Rows per second are rows / ms × 1000. For example, 45,000 rows in 500 ms gives 90,000
        // rows/s.
        std::printf(" ms\n  %-18s best %5.0f ms (%7.0f source rows/s, %7.0f rows written/s), median %5.0f ms "
                    "(%7.0f source rows/s, %7.0f rows written/s)\n",
                    "", f.best, sourceRows / f.best * 1000, written / f.best * 1000, f.median,
                    sourceRows / f.median * 1000, written / f.median * 1000);
        return f;
    };
    const Figures engine = report("merge engine:", engineMs);
    const Figures bare = report("bare sqlite3 API:", bareMs);
    // A ratio above 1 means the engine was slower than the bare API.
    std::printf("  ratio engine / bare: %.2fx best against best, %.2fx median against median (target: within 2x)\n",
                engine.best / bare.best, engine.median / bare.median);
    return 0;
}

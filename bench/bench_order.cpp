// Save of a 50-line sales order with its offers to the two link definitions whose base is the sales
// order, into a year file that already holds 10,000 orders, through the order store, against the
// same inserts made through the bare sqlite3 API in one transaction.

#include "BareSqlite.h"
#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "OrderStore.h"
#include "SubMainSal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The year file starts with kExisting orders of kExistingLines lines each.
constexpr int kExisting = 10000;
constexpr int kExistingLines = 5;
constexpr int kLines = 50;
// Each round times kSavesPerRound saves per side, and the best of kRounds round totals counts.
constexpr int kSavesPerRound = 10;
constexpr int kRounds = 5;

// Converts to fractional milliseconds.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Ends the process with exit status 1.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-order: %s\n", what.c_str());
    std::exit(1);
}

// The year as it stands after a busy year: 10,000 orders of 5 lines and two terms, each offered to
// the two definitions. Written in one transaction, which a real year never is, to build it quickly.
void fillYear(db::Connection& cn, const QDate& date)
{
    db::Transaction t(cn);
    // The counters run across all orders, so every table's ids are unique. At the end, term and
    // offer reach 20,000, det 50,000 and offered 100,000.
    long det = 0, term = 0, offer = 0, offered = 0;
    for (long id = 1; id <= kExisting; ++id) {
        cn.execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, OldId, DocId, DocDate, ActId, CNTId, SttsId, "
                   "OrdIsOpen, Ext1) VALUES (?, 'SO', ?, 1, 1, 1, ?, 31, 32, '1', '2', '8482.10')",
                   {id, id, date});
        for (int k = 1; k <= 2; ++k)
            cn.execute("INSERT INTO SPOrdTerm (SPOrdTermId, SPOrdId, TermId, TermVal) VALUES (?, ?, ?, 'x')",
                       {++term, id, k});
        long offers[2];
        // def 0 and def 1 give AgQDefId 1 and 2. offers keeps both new ids for the line rows
        // below.
        for (int def = 0; def < 2; ++def) {
            offers[def] = ++offer;
            cn.execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                       "DocDate, ActId, SF1Id) VALUES (?, 1, 1, ?, '2', ?, 1, 'SO', ?, ?, 31, 0)",
                       {offer, 1 + def, id, id, date});
        }
        for (int line = 1; line <= kExistingLines; ++line) {
            cn.execute("INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, Rate, UnitId, EDRate, EDVal) "
                       "VALUES (?, ?, ?, ?, 2, 95, 1, 16, 30.4)",
                       {++det, id, line, line});
            // Each line is offered under both offers, giving 10 LnkNew2 rows per order.
            for (long o : offers)
                cn.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) "
                           "VALUES (?, ?, ?, ?, 2, 95, 190)",
                           {++offered, o, line, line});
        }
    }
    t.commit();
}

// Every call builds the same order except for its docNo.
SalesOrder orderOf(long docNo, const QDate& date)
{
    SalesOrder o;
    o.docPref = QStringLiteral("SO");
    o.docNo = QString::number(docNo);
    o.docDate = date;
    o.effDate = date;
    o.ordType = QStringLiteral("1");
    o.partyId = 31;
    o.customerId = 32;
    o.jobWork = QStringLiteral("Machining");
    o.color = QStringLiteral("Grey");
    o.chapterHead = QStringLiteral("8482.10");
    o.exGoodsId = 1;
    o.cessRate = 2;
    for (int line = 1; line <= kLines; ++line) {
        OrderLine l;
        l.prdId = 1 + (line - 1) % 6;
        l.qty = 3;
        l.rate = 50;
        l.exRate = 16;
        l.taxType = kTaxLst;
        l.taxRate = 4;
        l.unitId = 1;
        // The line is recalculated before it is stored, so ComputeOrderTotals works from computed
        // line values.
        RecalcLine(l);
        o.lines.push_back(l);
    }
    CessEntry cess{-1, o.cessRate, 0};
    ComputeOrderTotals(o.lines, cess);
    // The cess figure that ComputeOrderTotals leaves in cess.value becomes the order's cess value.
    o.cessValue = cess.value;
    o.terms = {{1, QString(), QStringLiteral("30 days")}, {2, QString(), QStringLiteral("Ex works")}};
    return o;
}

// The same rows through the bare API: ids and values worked out beforehand, one transaction.
class BareSaver : public BareSqlite {
public:
    // Statements are prepared once here and reused by every save.
    BareSaver(const std::string& path, const std::string& password) : BareSqlite(path, password, "bench-order")
    {
        // Most header values are literals. Only the id, doc number, date (twice), cess and net are
        // bound per save.
        header_ = prepare(
            "INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewID, OldId, LocId, SManId, DocId, DocDate, GrpId, ActId, "
            "CNTId, IdMark1, IdMark2, OrdType, EffDate, STaxType, DiscRate, DiscVal, ETRate, ETVal, STaxRate, STaxVal, "
            "AddOthRate, AddOthVal, LessOthRate, LessOthVal, RoundUp, LinkId, DocAmt, DocRmk, SttsId, UserId, "
            "OrdIsOpen, Ext1, ChptNo, ExGoodsId) VALUES (?,'SO',?,1,1,0,0,1,?,4,31,32,'Machining','Grey','1',?,'',0,0,"
            "2,?,0,0,0,0,0,0,0,0,?,'','1',1,'2','8482.10','8482.10 ',1)");
        offer_ = prepare("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                         "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId, LnkNew1FrDt, "
                         "LnkNew1ToDt) VALUES (?,1,1,?,0,'2',?,0,1,'SO',?,?,4,31,?,'',0,1,?,?)");
        // Qty 3 and Rate 50 are what orderOf gives each line. The other figures are fixed, so they
        // must agree with what the store writes for such a line, and the row check at the end of
        // main tests this.
        line_ = prepare("INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, UnitId, Rate, EDRate, EDVal, "
                        "STax1Rate, STax1Val, Disc1Rate, Disc1Val, Disc2Rate, Disc2Val, RgEntNo, RgPgNo, Qty1, PrdAmt, "
                        "PrdExt3) VALUES (?,?,?,?,3,1,50,16,24,4,6.96,0,0,0,0,'','',0,0,'2')");
        // Amt 150 is Qty 3 times Rate 50.
        offered_ = prepare("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                           "VALUES (?,?,?,?,3,50,150,'')");
        term_ = prepare("INSERT INTO SPOrdTerm (SPOrdTermId, SPOrdId, TermId, TermVal) VALUES (?,?,?,?)");
        // The pairs must stay in the order of the enum in save (ORD, N1, DET, N2, TERM, NO).
        // Otherwise one table's next id would be handed to another. The last pair yields the next
        // doc number.
        for (auto [table, column] : {std::pair{"SPOrd", "SPOrdId"}, {"LnkNew1", "LnkNew1Id"},
                                     {"SPOrdDet", "SPOrdDetId"}, {"LnkNew2", "LnkNew2Id"},
                                     {"SPOrdTerm", "SPOrdTermId"}, {"SPOrd WHERE DocId = 1", "DocNo"}})
            next_.push_back(maxOf(table, column) + 1);
    }

    void save(const std::string& date, const std::string& today, double net, double cess)
    {
        enum { ORD, N1, DET, N2, TERM, NO };
        // Returns the counter's current value, then advances it.
        auto take = [this](int k) { return next_[static_cast<std::size_t>(k)]++; };
        const long id = take(ORD), docNo = take(NO);
        // Each save is one transaction of 155 rows: 1 header, 2 offers, 50 lines, 100 offered
        // lines and 2 terms.
        check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        run(header_, {id, docNo, date, date, cess, net});
        // Two consecutive LnkNew1 ids. Offer d gets AgQDefId 1 + d, as in fillYear.
        const long offers[2] = {take(N1), take(N1)};
        for (int d = 0; d < 2; ++d)
            run(offer_, {offers[d], 1 + d, id, docNo, date, net, today, today});
        for (int line = 1; line <= kLines; ++line) {
            // The same product formula as orderOf, so both sides write the same products per line.
            const long prd = 1 + (line - 1) % 6;
            run(line_, {take(DET), id, line, prd});
            for (long o : offers)
                run(offered_, {take(N2), o, line, prd});
        }
        run(term_, {take(TERM), id, 1, "30 days"});
        run(term_, {take(TERM), id, 2, "Ex works"});
        check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    }

private:
    sqlite3_stmt *header_, *offer_, *line_, *offered_, *term_;
    // Next free id per table, indexed by the enum in save.
    std::vector<long> next_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;  // no box may block a benchmark
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("program"));
    o.dbPassword = QStringLiteral("bench-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("bench-super");
    o.textPrinter = QStringLiteral("cat");
    // A demo installation, created in the temporary folder.
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error))
        fail(error.toStdString());
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    // Opens company 1, year 1. Its open year connection and dates are used below.
    if (!OpenCompany(1, 1, *gcnSys))
        fail("company open");
    // User 1, matching the literal UserId 1 the bare side writes.
    gUserId = 1;
    // A date 20 days after the year's start.
    const QDate date = gFrDt.addDays(20);

    const auto fillStart = Clock::now();
    fillYear(*gcnYear, date);
    std::printf("year file filled with %d orders of %d lines in %.0f ms\n", kExisting, kExistingLines,
                ms(Clock::now() - fillStart));

    // The bare run writes into a copy of the same year file.
    const QString barePath = dir.filePath(QStringLiteral("bare.sdb"));
    // The copy is taken after the fill, so both sides start from the same rows.
    if (!QFile::copy(gYearDbPath, barePath))
        fail("copy of the year file");
    // The constructor reads the next ids from the copy, so they continue after the filled rows.
    BareSaver bare(barePath.toStdString(), o.dbPassword.toStdString());
    const std::string isoDate = date.toString(Qt::ISODate).toStdString();
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();

    // nextNo is shared by both measure calls, so the store's doc numbers keep rising from 10,001
    // across them.
    long nextNo = kExisting + 1;
    auto measure = [&](const char* label) {
        // Alternate the two so that neither gets a warmer cache; the best round of each counts, so
        // that a moment when the machine is busy with other work does not count against either.
        double storeMs = 1e18, bareMs = 1e18;
        for (int round = 0; round < kRounds; ++round) {
            double roundStoreMs = 0, roundBareMs = 0;
            for (int i = 0; i < kSavesPerRound; ++i) {
                // The order is built before the clock starts, so only the save is timed.
                const SalesOrder order = orderOf(nextNo++, date);
                const auto start = Clock::now();
                const auto r = OrderStore().SaveDocument(order, false, false);
                roundStoreMs += ms(Clock::now() - start);
                // When the store's save fails, the last recorded prompt's text, if any, goes into
                // the message.
                if (!r.ok())
                    fail("store save: " + (prompts.empty() ? std::string() : prompts.last().text.toStdString()));
            }
            // The sample's lines match every order's, so its net and cess are the values each
            // store save writes.
            const SalesOrder sample = orderOf(0, date);
            for (int i = 0; i < kSavesPerRound; ++i) {
                const auto start = Clock::now();
                bare.save(isoDate, today, OrderNet(sample), sample.cessValue);
                roundBareMs += ms(Clock::now() - start);
            }
            // The starting value of 1e18 makes the first round's total always replace it.
            storeMs = std::min(storeMs, roundStoreMs);
            bareMs = std::min(bareMs, roundBareMs);
        }
        const int saves = kSavesPerRound;
        std::printf("%s (best of %d rounds of %d saves each):\n", label, kRounds, saves);
        std::printf("  order store:        %8.2f ms per save\n", storeMs / saves);
        std::printf("  bare sqlite3 API:   %8.2f ms per save (same inserts, one transaction)\n", bareMs / saves);
        // Per-save figures divide the best round's total by kSavesPerRound. A ratio above 1 means
        // the store was slower.
        std::printf("  ratio store / bare: %.2fx (target: within 1.5x)\n", storeMs / bareMs);
    };
    std::printf("save of a %d-line sales order with its offers to two link definitions, %d orders already in the "
                "year file\n",
                kLines, kExisting);
    // The first pass runs with both connections' default synchronous setting.
    measure("as the program runs, each commit flushed to disk");
    // Without the flushes the figures show what the store itself costs beyond the inserts.
    gcnYear->execute("PRAGMA synchronous=OFF");
    bare.exec("PRAGMA synchronous=OFF");
    // The second pass writes into the same files, which by now hold the first pass's orders as
    // well.
    measure("without disk flushes (synchronous=OFF on both)");
    // A ratio means something only when both sides wrote the same rows.
    if (!bare.sameRowsAs(gYearDbPath.toStdString(), o.dbPassword.toStdString()))
        fail("the store and the bare side wrote different rows");
    // Reached only when the row check has passed.
    std::printf("both sides wrote the same rows\n");
    return 0;
}

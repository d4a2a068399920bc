// Challans billed in a year of volume: the pending balance of one challan offer, and the save of an
// invoice drawing 500 challan offers through links (each drawn offer's balance checked again inside
// the save), in a year of 100 invoices and then, the same year grown, in a year of 3,000 challans
// and 5,000 invoices of both kinds, billed by their number, through links or typed. Each is set
// against the bare sqlite3 API doing the same reads (the balance's own statement on the same files)
// and, for the save, writing the same rows in one transaction; and the large year against the small
// one. Besides, store side only: the pending lines of an offer as the selection lists them, and the
// DC No box's check that a challan is billed nowhere else. And the pending report "Delivery Challan
// to Sales Invoice" over a period that starts after the year's first bills by number, so that some of
// its challans are billed by an invoice dated before the period: the report's pending quantities
// against the balances of the same challans read bare. Both sides must compute the same balances,
// pending quantities and rows; the run fails when they differ.
//
// The year is written straight into its file: the document rows (SP, SPDet) with the columns the
// balances, the bill checks and the saves read, the offers and draws through the program's own link
// posting, as the saves write them.

#include "BareSqlite.h"
#include "DemoInstallation.h"
#include "EntryRecheck.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "LinkInvoice.h"
#include "LinkPosting.h"
#include "LinkReport.h"
#include "PendingLineQuery.h"
#include "Prompt.h"
#include "lookups/PendingBalance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr const char* kProgram = "bench-challan-billing";
using Clock = std::chrono::steady_clock;

constexpr int kTo165 = 3;             // the demo's "Delivery Challan to Sales Invoice"
constexpr int kTo161 = 4;             // and to the excise invoice
constexpr int kOpenParty = 31;        // the party whose challans stay open to be drawn
constexpr int kOpenChallans = 1000;   // 500 drawn in each year measured
constexpr int kDrawn = 500;
constexpr int kChallanLines = 12;     // of the other parties' challans
constexpr int kOpenChallanLines = 4;  // of the open ones; the invoice draws 1 of the first
constexpr int kSaveRounds = 3;
constexpr int kBalanceRuns = 3;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, what.c_str());
    std::exit(1);
}

// Documents written into the open year's file, ids counting on from its largest.
class YearWriter {
public:
    explicit YearWriter(db::Connection& cn) : cn_(cn) { carryOn(); }

    // Ids count on from the largest in the file, saves made meanwhile included.
    void carryOn()
    {
        spId_ = cn_.query("SELECT ifnull(max(SPId), 0) FROM SP").at(0, 0).toInt();
        detId_ = cn_.query("SELECT ifnull(max(SPDetId), 0) FROM SPDet").at(0, 0).toInt();
    }

    struct Challan {
        long spId = 0;
        long offerTo165 = 0;
        long offerTo161 = 0;
        QDate date;
    };

    // A challan of `lines` lines of products from 1, 10 of each, offered under both definitions.
    Challan challan(int party, const QDate& date, int lines)
    {
        Challan c{++spId_, 0, 0, date};
        const long no = ++challanNo_;
        cn_.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, LocId, DocId, DocDate, Grp1Id, Act1Id, Grp2Id,"
                    " Act2Id, SttsId, UpStk, DCGRN, LinkId, UserId) VALUES (?, 'DC', ?, 1, 1, 0, 164, ?, 4, ?, 6, 2,"
                    " '1', '1', 0, 0, 1)",
                    {c.spId, no, date, party});
        LinkPosting lp(cn_, 1, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = c.spId;
        d.docId = 164;
        d.docPref = QStringLiteral("DC");
        d.docNo = no;
        d.docDate = date;
        d.grpId = 4;
        d.actId = party;
        d.docAmt = 950.0 * lines;
        lp.writeOffers(d, {kTo165, kTo161});
        for (int line = 1; line <= lines; ++line) {
            const int product = 1 + (line - 1) % 6;
            cn_.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate, PackId, ArtNo)"
                        " VALUES (?, ?, ?, ?, 10, 1, 95, 1, 1)",
                        {++detId_, c.spId, line, product});
            lp.addOfferedLine({line, product, 10, 95, QString()});
        }
        c.offerTo165 = lp.offerIds().at(0);
        c.offerTo161 = lp.offerIds().at(1);
        return c;
    }

    // An invoice of either kind: typed, billing `billed` by its number, or drawing 4 of `drawn`'s lines
    // through links.
    void invoice(int kind, int party, const QDate& date, const Challan* billed, const Challan* drawn)
    {
        const long spId = ++spId_;
        const long no = ++invoiceNo_;
        cn_.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, LocId, DocId, DocDate, Grp1Id, Act1Id, Grp2Id,"
                    " Act2Id, SttsId, UpStk, DCGRN, LinkId, UserId) VALUES (?, ?, ?, 1, 1, 0, ?, ?, 4, ?, 6, 2, ?,"
                    " '1', ?, 0, 1)",
                    {spId, kind == 165 ? "SI" : "EX", no, kind, date, party, drawn ? kSttsIdLinked : kSttsIdNormal,
                     billed ? billed->spId : 0L});
        for (int line = 1; line <= 4; ++line)
            cn_.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate, PackId, ArtNo)"
                        " VALUES (?, ?, ?, ?, 2, 1, 95, 1, 1)",
                        {++detId_, spId, line, line});
        if (!drawn)
            return;
        const int definition = kind == 165 ? kTo165 : kTo161;
        LinkPosting lp(cn_, 1, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = spId;
        d.docId = kind;
        d.docPref = kind == 165 ? QStringLiteral("SI") : QStringLiteral("EX");
        d.docNo = no;
        d.docDate = date;
        d.grpId = 4;
        d.actId = party;
        d.docAmt = 760;
        lp.writeDrawHeader(d, definition, 0);
        for (int line = 1; line <= 4; ++line)
            lp.addDrawnLine(kind == 165 ? drawn->offerTo165 : drawn->offerTo161, {line, line, 2, 95, QString()});
    }

private:
    db::Connection& cn_;
    long spId_ = 0, detId_ = 0;
    long challanNo_ = 100000, invoiceNo_ = 100000;
};

// The year grows by `challans` challans of the other parties and `invoices` invoices: a fifth billing
// a challan by its number (dated anywhere from ten days before it to a month after), three fifths
// drawing on a challan through links (three invoices to a challan, on or after its date), a fifth
// typed. Half the invoices are 165, half 161.
void growYear(YearWriter& w, const QDate& first, const QDate& last, int challans, int invoices)
{
    db::Transaction t(*gcnYear);
    w.carryOn();
    std::vector<YearWriter::Challan> byNumber, byLinks;
    for (int i = 0; i < challans; ++i) {
        const auto c = w.challan(32 + i % 4, first.addDays(i % 300), kChallanLines);
        (i % 2 == 0 ? byNumber : byLinks).push_back(c);
    }
    std::size_t nextBill = 0, nextDraw = 0;
    auto clamp = [&](const QDate& d) { return std::clamp(d, first, last); };
    for (int i = 0; i < invoices; ++i) {
        const int kind = i % 2 == 0 ? 165 : 161;
        const int party = 32 + i % 4;
        const int mode = i % 5;
        if (mode == 0 && nextBill < byNumber.size()) {
            const auto& c = byNumber[nextBill++];
            w.invoice(kind, party, clamp(c.date.addDays(i % 41 - 10)), &c, nullptr);
        } else if (mode <= 3 && !byLinks.empty()) {
            const auto& c = byLinks[(nextDraw++ / 3) % byLinks.size()];
            w.invoice(kind, party, clamp(c.date.addDays(i % 30)), nullptr, &c);
        } else {
            w.invoice(kind, party, first.addDays(i % 360), nullptr, nullptr);
        }
    }
    t.commit();
}

// The 165 invoice drawing 1 of each offer, each on a line of its own.
Invoice drawingInvoice(const std::vector<YearWriter::Challan>& challans, const QDate& date, long docNo)
{
    Invoice inv = bench::LinkInvoiceHeader(docNo, date, kOpenParty, kTo165);
    inv.partyActId = kOpenParty;
    const LineRules rules = LineRules::of(inv, {});
    for (const auto& c : challans)
        bench::AddDrawnLine(inv, rules, {c.offerTo165, 1, 95, 1, 10});
    bench::FinishLinkInvoice(inv);
    return inv;
}

// The bare side: a copy of the open year's file, the other year's file, the system and master files,
// each on a connection of its own; the balance as the look-up reads it (the offer's base, the
// company's years, whether the definition counts a bill by number, the balance statement in each
// year file); a save as the rows the store wrote, inserted in one transaction with each drawn
// offer's balance read inside it. The draw-base rows are copied, as the store copies them, from their
// base's offer read inside the transaction; only their own ids are taken from the store's rows.
class BareBilling : public BareSqlite {
public:
    BareBilling(const std::string& yearCopy, const std::string& password)
        : BareSqlite(yearCopy, password, kProgram), password_(password)
    {
        sys_ = openOther(gSysDbPath.toStdString());
        master_ = openOther(gMasterDbPath.toStdString());
        base_ = prepare("SELECT AgQDefId, NewId, OldId, DocType, DocId, DocPref, DocNo, DocDate, ActId FROM LnkNew1"
                        " WHERE LnkNew1Id = ?");
        years_ = prepareOn(sys_, "SELECT OldId, DbName FROM OldMst WHERE NewId = ? ORDER BY OldId");
        definition_ = prepareOn(master_, "SELECT 1 FROM AgQDef WHERE AgQDefId = ? AND DocId2 IN (165, 161)");
        offerCopy_ = prepare("SELECT AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, GrpId,"
                             " ActId, DocAmt, UserId FROM LnkNew1 WHERE LnkNew1Id = ?");
        drawBase_ = prepare("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId,"
                            " SF1Id, DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn2Ext, UserId)"
                            " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'',?)");
        // The open year's name in OldMst stands for this copy.
        const QString openName = QFileInfo(gYearDbPath).fileName();
        for (const auto& y : gcnSys->query("SELECT DbName FROM OldMst WHERE NewId = 1", {})) {
            const QString name = y[0].toQString().trimmed();
            sqlite3* db = name == openName ? db_ : openOther(ProgramFilePath(name).toStdString());
            balance_[name.toStdString()] = {db, prepareOn(db, kPendingBalanceStatement.c_str())};
        }
    }
    ~BareBilling()
    {
        for (sqlite3_stmt* st : own_)
            sqlite3_finalize(st);
        for (sqlite3* db : others_)
            sqlite3_close(db);
    }

    // The balance per product of the base of one offer; `ownSpId` the saving invoice's own bill.
    std::map<long, double> balances(long offerId, long ownSpId = 0)
    {
        std::map<long, double> out;
        sqlite3_bind_int64(base_, 1, offerId);
        if (sqlite3_step(base_) != SQLITE_ROW)
            fail("an offer drawn is gone");
        const int agQDefId = sqlite3_column_int(base_, 0);
        const int newId = sqlite3_column_int(base_, 1);
        const int oldId = sqlite3_column_int(base_, 2);
        const std::string docType = QString::fromUtf8(text(base_, 3)).trimmed().toStdString();
        const int docId = sqlite3_column_int(base_, 4);
        const std::string pref = QString::fromUtf8(text(base_, 5)).trimmed().toUpper().toStdString();
        const long long docNo = sqlite3_column_int64(base_, 6);
        const std::string date = std::string(text(base_, 7)).substr(0, 10);
        const long long actId = sqlite3_column_int64(base_, 8);
        sqlite3_reset(base_);
        bool billsCount = false;
        if (docId == 164 && (docType.empty() || docType == "1")) {
            sqlite3_bind_int(definition_, 1, agQDefId);
            billsCount = sqlite3_step(definition_) == SQLITE_ROW;
            sqlite3_reset(definition_);
        }
        sqlite3_bind_int(years_, 1, newId);
        while (sqlite3_step(years_) == SQLITE_ROW) {
            const int year = sqlite3_column_int(years_, 0);
            const auto& [db, st] = balance_.at(QString::fromUtf8(text(years_, 1)).trimmed().toStdString());
            sqlite3_bind_int(st, 1, agQDefId);
            sqlite3_bind_int64(st, 2, actId);
            sqlite3_bind_int(st, 3, newId);
            sqlite3_bind_int(st, 4, oldId);
            sqlite3_bind_int(st, 5, docId);
            sqlite3_bind_int64(st, 6, docNo);
            sqlite3_bind_text(st, 7, pref.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 8, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 9, year == oldId ? 1 : 0);
            sqlite3_bind_null(st, 10);
            sqlite3_bind_text(st, 11, docType.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 12, billsCount ? 1 : 0);
            sqlite3_bind_int64(st, 13, ownSpId);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                const double qty = sqlite3_column_double(st, 2);
                out[static_cast<long>(sqlite3_column_int64(st, 1))] += sqlite3_column_int(st, 0) == 1 ? qty : -qty;
            }
            if (rc != SQLITE_DONE)
                fail(std::string("balance statement: ") + sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_reset(years_);
        return out;
    }

    // The rows a save wrote, by table: inserted as they are, then every drawn offer's balance read
    // (with the rows in) and found not below zero, then committed. Gives the balances' sum.
    struct Rows {
        std::string table;
        std::vector<std::string> columns;
        std::vector<std::vector<db::Value>> rows;
    };
    double save(const std::vector<Rows>& written, const std::vector<long>& offers, long ownSpId)
    {
        exec("BEGIN IMMEDIATE");
        for (const Rows& t : written) {
            if (t.rows.empty())
                continue;
            if (t.table == "LnkTrn2") {
                copyDrawBases(t, offers);
                continue;
            }
            sqlite3_stmt*& insert = inserts_[t.table];
            if (!insert) {
                std::string sql = "INSERT INTO \"" + t.table + "\" VALUES (";
                for (std::size_t c = 0; c < t.rows.front().size(); ++c)
                    sql += c ? ",?" : "?";
                insert = prepare((sql + ")").c_str());
            }
            for (const auto& row : t.rows) {
                for (std::size_t c = 0; c < row.size(); ++c) {
                    const db::Value& v = row[c];
                    const int i = static_cast<int>(c) + 1;
                    if (v.isNull())
                        sqlite3_bind_null(insert, i);
                    else if (v.isInteger())
                        sqlite3_bind_int64(insert, i, v.toInt());
                    else if (v.isReal())
                        sqlite3_bind_double(insert, i, v.toDouble());
                    else
                        sqlite3_bind_text(insert, i, v.toText().c_str(), -1, SQLITE_TRANSIENT);
                }
                check(sqlite3_step(insert));
                sqlite3_reset(insert);
            }
        }
        double sum = 0;
        for (long offer : offers)
            for (const auto& [product, qty] : balances(offer, ownSpId)) {
                if (qty < 0)
                    fail("the bare side found a balance below zero");
                sum += qty;
            }
        exec("COMMIT");
        return sum;
    }

private:
    // Each line of the invoice draws an offer of its own: the draw-base rows stand in the order of
    // the offers.
    void copyDrawBases(const Rows& t, const std::vector<long>& offers)
    {
        if (t.rows.size() != offers.size())
            fail("a draw-base row per drawn offer expected");
        std::vector<std::size_t> ids;
        for (const char* name : {"LnkTrn2Id", "LnkTrn1Id", "NewID", "OldId"}) {
            const auto c = std::find(t.columns.begin(), t.columns.end(), name);
            if (c == t.columns.end())
                fail(std::string("LnkTrn2 has no column ") + name);
            ids.push_back(static_cast<std::size_t>(c - t.columns.begin()));
        }
        for (std::size_t r = 0; r < offers.size(); ++r) {
            for (std::size_t i = 0; i < ids.size(); ++i)
                sqlite3_bind_int64(drawBase_, static_cast<int>(i) + 1, t.rows[r].at(ids[i]).toInt());
            sqlite3_bind_int64(offerCopy_, 1, offers[r]);
            if (sqlite3_step(offerCopy_) != SQLITE_ROW)
                fail("an offer drawn is gone");
            for (int c = 0; c < 13; ++c)
                sqlite3_bind_value(drawBase_, c + 5, sqlite3_column_value(offerCopy_, c));
            check(sqlite3_step(drawBase_));
            sqlite3_reset(drawBase_);
            sqlite3_reset(offerCopy_);
        }
    }
    static const char* text(sqlite3_stmt* st, int c)
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return t ? t : "";
    }
    sqlite3* openOther(const std::string& path)
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_key(db, password_.data(), static_cast<int>(password_.size())) != SQLITE_OK)
            fail("cannot open " + path);
        sqlite3_busy_timeout(db, 5000);
        others_.push_back(db);
        return db;
    }
    sqlite3_stmt* prepareOn(sqlite3* db, const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(std::string("prepare: ") + sqlite3_errmsg(db));
        own_.push_back(st);
        return st;
    }

    std::string password_;
    sqlite3* sys_ = nullptr;
    sqlite3* master_ = nullptr;
    sqlite3_stmt* base_ = nullptr;
    sqlite3_stmt* years_ = nullptr;
    sqlite3_stmt* definition_ = nullptr;
    sqlite3_stmt* offerCopy_ = nullptr;
    sqlite3_stmt* drawBase_ = nullptr;
    std::map<std::string, std::pair<sqlite3*, sqlite3_stmt*>> balance_;
    std::map<std::string, sqlite3_stmt*> inserts_;
    std::vector<sqlite3_stmt*> own_;
    std::vector<sqlite3*> others_;
};

// The challans (164) or invoices (165, 161) of the year file.
long documents(const char* kinds)
{
    return static_cast<long>(
        gcnYear->query(std::string("SELECT count(*) FROM SP WHERE DocId IN (") + kinds + ")").at(0, 0).toInt());
}
const char* const kChallans = "164";
const char* const kInvoices = "165, 161";

std::vector<std::string> yearTables()
{
    std::vector<std::string> names;
    for (const auto& r : gcnYear->query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        names.push_back(r[0].toText());
    return names;
}

struct Figures {
    double balanceMs = 0, bareBalanceMs = 0;      // per offer
    double saveMs = 0, bareSaveMs = 0;            // per save
    double pendingLinesMs = 0, billedElsewhereMs = 0;   // per offer, store side only
    double reportMs = 0, bareReportMs = 0;        // per offered line of the pending report's period
};

// The pending report's period: from a hundred days into the year, when challans billed by an
// invoice dated up to ten days before them have been made, to the year's end.
constexpr int kReportStartDay = 100;

// The pending report "Delivery Challan to Sales Invoice" over the period, built as the report window
// builds it, against the balance of each of the period's challan offers read bare. Every bill by
// number and every draw of the year is dated on or before the period's end and no draw before its
// challan, so both must find the same pending quantities. Gives the time per offered line of each:
// the offers of the larger year hold more lines.
std::pair<double, double> pendingReport(BareBilling& bare, const QDate& from, const QDate& to)
{
    std::vector<long> offers;
    for (const auto& r : gcnYear->query("SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ? AND NewId = 1"
                                        " AND substr(DocDate, 1, 10) BETWEEN ? AND ?",
                                        {kTo165, from, to}))
        offers.push_back(static_cast<long>(r[0].toInt()));
    if (offers.empty())
        fail("no challan offer in the report's period");
    const auto lines = static_cast<double>(
        gcnYear
            ->query("SELECT count(*) FROM LnkNew1 n1 JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
                    " WHERE n1.AgQDefId = ? AND n1.NewId = 1 AND substr(n1.DocDate, 1, 10) BETWEEN ? AND ?",
                    {kTo165, from, to})
            .at(0, 0)
            .toInt());

    linkreport::Filters f;
    f.agQDefId = kTo165;
    f.from = from;
    f.to = to;
    const linkreport::RunFiles files{*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt};
    double reportMs = 1e18, bareMs = 1e18;
    long runId = 0;
    long reportRows = 0, bareRows = 0;
    double reportQty = 0, bareQty = 0;
    for (int run = 0; run < kBalanceRuns; ++run) {
        auto start = Clock::now();
        const linkreport::RunResult r = linkreport::BuildPendingList(files, f, runId);
        reportMs = std::min(reportMs, ms(Clock::now() - start));
        if (!r.ok)
            fail("the pending report failed: " + r.failure.toStdString());
        runId = r.rowsRunId;
        const auto rs = gcnWork->query("SELECT count(*), total(Qty) FROM TrnDetTmp WHERE TmpId = ?", {runId});
        reportRows = static_cast<long>(rs.at(0, 0).toInt());
        reportQty = rs.at(0, 1).toDouble();

        bareRows = 0;
        bareQty = 0;
        start = Clock::now();
        for (long offer : offers)
            for (const auto& [product, qty] : bare.balances(offer))
                if (qty > 0) {
                    ++bareRows;
                    bareQty += qty;
                }
        bareMs = std::min(bareMs, ms(Clock::now() - start));
    }
    if (reportRows != bareRows || std::abs(reportQty - bareQty) > 1e-6)
        fail("the pending report and the bare balances differ: " + std::to_string(reportRows) + " rows, " +
             std::to_string(reportQty) + " against " + std::to_string(bareRows) + " rows, " + std::to_string(bareQty));
    std::printf("  pending report from %s: %zu challan offers of %.0f lines, %ld rows pending, quantity %.0f on both"
                " sides; report %.1f ms, bare balances %.1f ms\n",
                qPrintable(from.toString(QStringLiteral("dd/MM/yyyy"))), offers.size(), lines, reportRows, reportQty,
                reportMs, bareMs);
    return {reportMs / lines, bareMs / lines};
}

Figures measure(const char* label, const std::vector<YearWriter::Challan>& challans, const QDate& invoiceDate,
                const QString& copyPath, long& docNo)
{
    std::printf("\n%s: %ld challans, %ld invoices in the year file\n", label, documents(kChallans),
                documents(kInvoices));
    QFile::remove(copyPath);
    if (!QFile::copy(gYearDbPath, copyPath))
        fail("copy of the year file");
    BareBilling bare(copyPath.toStdString(), gDbPassword.toStdString());
    Figures f;

    // The balance of each offer, alternately through the look-up and bare; the best run of each.
    double storeSum = 0, bareSum = 0;
    f.balanceMs = f.bareBalanceMs = 1e18;
    for (int run = 0; run < kBalanceRuns; ++run) {
        storeSum = bareSum = 0;
        auto start = Clock::now();
        for (const auto& c : challans) {
            const auto base = BaseOfOffer(*gcnYear, c.offerTo165);
            if (!base)
                fail("an offer is gone");
            const PendingBalances b = GetPendingQtysAllYears(*base, *gcnSys).value();
            for (const auto& [p, q] : b)
                storeSum += q;
        }
        f.balanceMs = std::min(f.balanceMs, ms(Clock::now() - start) / static_cast<double>(challans.size()));
        start = Clock::now();
        for (const auto& c : challans)
            for (const auto& [p, q] : bare.balances(c.offerTo165))
                bareSum += q;
        f.bareBalanceMs = std::min(f.bareBalanceMs, ms(Clock::now() - start) / static_cast<double>(challans.size()));
    }
    if (storeSum != bareSum || storeSum != 10.0 * kOpenChallanLines * static_cast<double>(challans.size()))
        fail("the look-up and the bare statement computed different balances");

    // The selection's pending lines and the DC No box's check, store side only.
    auto start = Clock::now();
    for (const auto& c : challans)
        if (!shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, c.offerTo165))
            fail("no pending lines");
    f.pendingLinesMs = ms(Clock::now() - start) / static_cast<double>(challans.size());
    start = Clock::now();
    for (const auto& c : challans)
        if (ChallanBilledElsewhere(*gcnYear, *gcnSys, 1, 1, c.spId, 0))
            fail("an open challan is billed");
    f.billedElsewhereMs = ms(Clock::now() - start) / static_cast<double>(challans.size());

    std::tie(f.reportMs, f.bareReportMs) = pendingReport(bare, gFrDt.addDays(kReportStartDay), gToDt);

    // Saves: the store's, then the same rows bare into the copy.
    const auto tables = yearTables();
    std::vector<long> offers;
    for (const auto& c : challans)
        offers.push_back(c.offerTo165);
    f.saveMs = f.bareSaveMs = 1e18;
    for (int round = 0; round < kSaveRounds; ++round) {
        std::map<std::string, long long> before;
        for (const auto& t : tables)
            before[t] = gcnYear->query("SELECT ifnull(max(rowid), 0) FROM \"" + t + "\"").at(0, 0).toInt();
        const Invoice inv = drawingInvoice(challans, invoiceDate, ++docNo);
        InvoiceStore store;
        store.setBaseLineSerialFinder([](db::Connection&, int, long, long, const QString&, int) { return 1; });
        start = Clock::now();
        const auto r = store.SaveDocument(inv);
        f.saveMs = std::min(f.saveMs, ms(Clock::now() - start));
        if (!r.ok())
            fail("store save refused");
        std::vector<BareBilling::Rows> written;
        for (const auto& t : tables) {
            const auto rs = gcnYear->query("SELECT * FROM \"" + t + "\" WHERE rowid > ? ORDER BY rowid", {before[t]});
            BareBilling::Rows rows{t, rs.columns(), {}};
            for (std::size_t i = 0; i < rs.size(); ++i)
                rows.rows.push_back(rs.row(i));
            written.push_back(std::move(rows));
        }
        double storeLeft = 0;
        for (long offer : offers) {
            const PendingBalances b = GetPendingQtysAllYears(*BaseOfOffer(*gcnYear, offer), *gcnSys).value();
            for (const auto& [p, q] : b)
                storeLeft += q;
        }
        start = Clock::now();
        const double bareLeft = bare.save(written, offers, r.saved.spId);
        f.bareSaveMs = std::min(f.bareSaveMs, ms(Clock::now() - start));
        if (storeLeft != bareLeft ||
            storeLeft != (10.0 * kOpenChallanLines - round - 1) * static_cast<double>(offers.size()))
            fail("the store and the bare side left different balances");
    }
    if (!bare.sameRowsAs(gYearDbPath.toStdString(), gDbPassword.toStdString()))
        fail("the store and the bare side wrote different rows");

    std::printf("  balance of one challan offer:   look-up %8.3f ms, bare %8.3f ms, ratio %.2fx (goal within 1.5x)\n",
                f.balanceMs, f.bareBalanceMs, f.balanceMs / f.bareBalanceMs);
    std::printf("  save drawing %d offers:        store %9.1f ms, bare %8.1f ms, ratio %.2fx (goal within 1.5x)\n",
                kDrawn, f.saveMs, f.bareSaveMs, f.saveMs / f.bareSaveMs);
    std::printf("  pending lines of one offer:     %8.3f ms;  DC No box check of one challan: %8.3f ms\n",
                f.pendingLinesMs, f.billedElsewhereMs);
    std::printf("  pending report per offered line: report %6.4f ms, bare balances %6.4f ms, ratio %.2fx\n",
                f.reportMs, f.bareReportMs, f.reportMs / f.bareReportMs);
    std::printf("  both sides computed the same balances and pending quantities, and wrote the same rows\n");
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;   // no box may block a benchmark
    QTemporaryDir dir;
    OpenDemoCompany(dir, kProgram);
    gUserId = 1;
    const QDate first = gFrDt;
    const QDate last = gToDt;
    // Saves are flushed to disk as the program's are; the figures are of the whole save.
    YearWriter w(*gcnYear);
    std::vector<YearWriter::Challan> open;
    {
        db::Transaction t(*gcnYear);
        for (int i = 0; i < kOpenChallans; ++i)
            open.push_back(w.challan(kOpenParty, first.addDays(i % 200), kOpenChallanLines));
        t.commit();
    }
    const std::vector<YearWriter::Challan> smallSet(open.begin(), open.begin() + kDrawn);
    const std::vector<YearWriter::Challan> largeSet(open.begin() + kDrawn, open.end());
    const QDate invoiceDate = first.addDays(300);
    const QString copyPath = QDir(dir.path()).filePath(QStringLiteral("bare-year.sdb"));
    long docNo = 900000;

    auto fillStart = Clock::now();
    growYear(w, first, last, 40, 100 - static_cast<int>(documents(kInvoices)));
    std::printf("year grown to 100 invoices in %.0f ms\n", ms(Clock::now() - fillStart));
    const Figures small = measure("year of 100 invoices", smallSet, invoiceDate, copyPath, docNo);

    fillStart = Clock::now();
    growYear(w, first, last, 3000 - static_cast<int>(documents(kChallans)),
             5000 - static_cast<int>(documents(kInvoices)));
    std::printf("\nyear grown to 3,000 challans and 5,000 invoices in %.0f ms\n", ms(Clock::now() - fillStart));
    const Figures large = measure("year of 3,000 challans and 5,000 invoices", largeSet, invoiceDate, copyPath, docNo);

    std::printf("\nlarge year against the year of 100 invoices (goal: at most 2x):\n");
    std::printf("  balance of one challan offer:   %.2fx\n", large.balanceMs / small.balanceMs);
    std::printf("  save drawing %d offers:        %.2fx\n", kDrawn, large.saveMs / small.saveMs);
    std::printf("  pending lines of one offer:     %.2fx\n", large.pendingLinesMs / small.pendingLinesMs);
    std::printf("  DC No box check of one challan: %.2fx\n", large.billedElsewhereMs / small.billedElsewhereMs);
    std::printf("  pending report per offered line: %.2fx\n", large.reportMs / small.reportMs);
    if (!prompts.empty())
        std::printf("messages shown: %zu, the first: %s\n", prompts.shown().size(),
                    prompts.shown().front().text.toStdString().c_str());
    CloseYearFileConnections();
    return 0;
}

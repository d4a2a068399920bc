// Save of a 50-line delivery challan drawn from links (offers, draw, stock entry, tie row) into a year
// file that already holds 10,000 challans, through the challan store, against the same inserts made
// through the bare sqlite3 API in one transaction.

#include "BareSqlite.h"
#include "ChallanStore.h"
#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "LinkPosting.h"
#include "SubMainSal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The year is filled with 10,000 challans of 5 lines before any save is timed; each saved challan
// has 50 lines.
constexpr int kExisting = 10000;
constexpr int kExistingLines = 5;
constexpr int kLines = 50;
// Each call of `measure` makes kRounds × kSavesPerRound = 5 × 10 = 50 saves on each side, and it
// is called twice, so 100 order offers are needed.
constexpr int kSavesPerRound = 10;
constexpr int kRounds = 5;

// Turns a steady_clock span into fractional milliseconds, so short saves are not rounded to zero.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Any failure ends the whole benchmark with exit status 1, so no figures are printed from a broken
// run.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-challan: %s\n", what.c_str());
    std::exit(1);
}

// The year as it stands after a busy year: 10,000 challans of 5 lines, each with its stock entry, tie
// row and two offers. Written in one transaction, which a real year never is, to build it quickly.
void fillYear(db::Connection& cn, const QDate& date)
{
    // Every id counter starts at 1, and a challan's own id is reused as its SPId, SF1Id,
    // MdlDefMId, DocNo and the TrnId and SF1Id of its offers.
    db::Transaction t(cn);
    long det = 0, sf2 = 0, offer = 0, offered = 0;
    for (long id = 1; id <= kExisting; ++id) {
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, CustId, SttsId, UpStk) "
                   "VALUES (?, 'DC', ?, 1, 1, 164, ?, 31, 32, '1', '1')",
                   {id, id, date});
        cn.execute("INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocDate, PartyId, DocPrefix, DocNo, SttsId) "
                   "VALUES (?, 1, 1, 164, ?, 31, 'DC', ?, '1')",
                   {id, date, id});
        cn.execute("INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, MdlFrTrnId, MdlToTrnId, EngnFrTrnId, EngnToTrnId) "
                   "VALUES (?, 19, 2, ?, ?, ?, ?)",
                   {id, id, id, id, id});
        // Each challan gets two offers, under AgQDefId 3 and 4, numbered on from the previous
        // challan's: challan 7 gets offers 13 and 14.
        long offers[2];
        for (int def = 0; def < 2; ++def) {
            offers[def] = ++offer;
            cn.execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                       "DocDate, ActId, SF1Id) VALUES (?, 1, 1, ?, '1', ?, 164, 'DC', ?, ?, 31, ?)",
                       {offer, 3 + def, id, id, date, id});
        }
        for (int line = 1; line <= kExistingLines; ++line) {
            cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId) VALUES (?, ?, ?, ?, 2, 95, 1)",
                       {++det, id, line, line});
            cn.execute("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, Rate, UnitId) VALUES (?, ?, ?, ?, 2, 95, 1)",
                       {++sf2, id, line, line});
            // Each line is offered under both offers, so LnkNew2 gains 2 × 5 = 10 rows per
            // challan, 100,000 in all.
            for (long o : offers)
                cn.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) "
                           "VALUES (?, ?, ?, ?, 2, 95, 190)",
                           {++offered, o, line, line});
        }
    }
    t.commit();
}

// A sales order offer of 50 lines per challan to be saved, as the order save writes it.
std::vector<long> addOrderOffers(db::Connection& cn, int count, const QDate& date)
{
    // Each offer gets its TrnId and DocNo from 1000 + i; the bare save's `baseOrder` relies on
    // that numbering to write the same draw-base rows as the store.
    std::vector<long> ids;
    db::Transaction t(cn);
    for (int i = 0; i < count; ++i) {
        LinkPosting lp(cn, 1, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeOrder;
        d.trnId = 1000 + i;
        d.docId = 1;
        d.docPref = QStringLiteral("SO");
        d.docNo = 1000 + i;
        d.docDate = date;
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 50000;
        lp.writeOffers(d, {1});
        // Products cycle through 1 to 6, the same cycle `challanFrom` and `BareSaver::save` use,
        // so drawn lines match offered ones.
        for (int line = 1; line <= kLines; ++line)
            lp.addOfferedLine({line, 1 + (line - 1) % 6, 100, 50, QString()});
        // Only the first offer id is kept, the one written under definition 1, which `challanFrom`
        // draws under agQDefId 1.
        ids.push_back(lp.offerIds().at(0));
    }
    t.commit();
    return ids;
}

// Builds the challan the store saves; its line values (qty 3, rate 50, amount 150) are the
// constants hard-coded in the bare inserts, and the two sides only produce equal rows while these
// agree.
DeliveryChallan challanFrom(long offer, long docNo, const QDate& date)
{
    DeliveryChallan c;
    c.docPref = QStringLiteral("DC");
    c.docNo = QString::number(docNo);
    c.docDate = date;
    c.partyId = 31;
    c.customerId = 32;
    c.orderNo = QStringLiteral("PO-1");
    c.orderDate = date;
    c.invDate = date;
    c.lrDate = date;
    c.sttsId = kSttsIdLinked;
    c.agQDefId = 1;
    for (int line = 1; line <= kLines; ++line) {
        ChallanLine l;
        l.srNo = line;
        l.prdId = 1 + (line - 1) % 6;
        l.qty = 3;
        l.rate = 50;
        l.amount = 150;
        l.unitId = 1;
        l.packId = 1;
        l.packNos = 1;
        // Every line draws on the same order offer; a balance of 100 leaves room for a draw of 3.
        l.lnkNew1Id = offer;
        l.balance = 100;
        l.baseRate = 50;
        c.lines.push_back(l);
    }
    return c;
}

// The same rows through the bare API: ids and values worked out beforehand, one transaction.
class BareSaver : public BareSqlite {
public:
    // Prepares one insert per table with every value the store writes fixed in the SQL, leaving
    // only ids, numbers and dates to bind per save.
    BareSaver(const std::string& path, const std::string& password) : BareSqlite(path, password, "bench-challan")
    {
        sp_ = prepare(
            "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, LocId, SManId, GdnId, IdMark1, IdMark2, DocId, DocDate, "
            "Grp1Id, Act1Id, Grp2Id, Act2Id, CNTId, CustId, NatRmvId, CatId, DueDays, DCNo, DCDate, PONo, PODate, "
            "DispThrough, DispDocNo, DispDocDate, Destination, TermsDelevary, BillNo, BillDate, DiscRate, DiscVal, "
            "STaxType, STaxRate, STaxVal, SurRate, SurVal, TOTRate, TOTVal, AddOthRate, AddOthVal, LessOthRate, "
            "LessOthVal, RoundUp, AmtRct, IssDate, IssTime, RemvDate, RemvTime, DocRmk, File1Id, VehNo, LRNo, LRDate, "
            "FreightType, FreightVal, TPTName, LinkId, SttsId, UpStk, DCGRN, PackChrgRate, PackChrgVal, ExcRate, "
            "ExcVal, TransIns, UserId) VALUES (?,?,?,1,1,0,0,0,'','',164,?,4,31,6,2,0,32,0,0,'','',?,'PO-1',?,'','',?,"
            "'','','',?,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,?,'00:00',?,'00:00','',0,'','',?,'',0,'',0,'2','1',0,0,0,0,0,0,1)");
        sf1_ = prepare("INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, LocId, SManId, GdnId, DocId, DocDate, "
                       "PartyId, SttsId, LinkId, UserId) VALUES (?,'DC',?,1,1,0,0,0,164,?,31,'1',0,1)");
        offer_ = prepare("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                         "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId, LnkNew1FrDt, "
                         "LnkNew1ToDt) VALUES (?,1,1,?,0,'1',?,?,164,'DC',?,?,4,31,?,'',0,1,?,?)");
        trn1_ = prepare("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, DocId, DocPref, "
                        "DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn1Ext, Carried, UserId) "
                        "VALUES (?,1,1,1,0,'1',?,164,'DC',?,?,4,31,?,'',0,1)");
        det_ = prepare("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate, Disc1Rate, Disc1Val, Disc2Rate, "
                       "Disc2Val, ExRate, ExPUnit, RgEntNo, RgPgNo, PrdExt3, PrdExt4, PrdExt5, Qty1, Qty2, Qty3, Qty4, "
                       "PackId, ArtNo) VALUES (?,?,?,?,3,1,50,0,0,0,0,0,0,'','','','','',0,0,0,0,1,1)");
        sf2_ = prepare("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?,?,?,?,3,1,50)");
        offered_ = prepare("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                           "VALUES (?,?,?,?,3,50,150,'')");
        trn2_ = prepare("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, "
                        "DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn2Ext, UserId) "
                        "VALUES (?,?,1,1,1,0,'2',?,0,1,'SO',?,?,4,31,50000,'',1)");
        trn3_ = prepare("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty, Rate, Amt, LnkTrn3Ext) "
                        "VALUES (?,?,?,?,?,3,50,150,'')");
        tie_ = prepare("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlEntType, MdlFrDate, MdlToDate, MdlFrTrnId, MdlToTrnId, "
                       "EngnId, EngnDat, EngnEntType, EngnFrTrnId, EngnToTrnId) "
                       "VALUES (?,19,'1',?,?,?,?,2,'FY042003.MDB','1',?,?)");
        // The next free id of each table, in the order of the enum in `save`; the last entry is
        // the next challan number, 10001 after the fill, which matches `nextNo` in main.
        for (auto [table, column] : {std::pair{"SP", "SPId"}, {"SF1", "SF1Id"}, {"LnkNew1", "LnkNew1Id"},
                                     {"LnkTrn1", "LnkTrn1Id"}, {"SPDet", "SPDetId"}, {"SF2", "SF2Id"},
                                     {"LnkNew2", "LnkNew2Id"}, {"LnkTrn2", "LnkTrn2Id"}, {"LnkTrn3", "LnkTrn3Id"},
                                     {"MdlsDefM", "MdlDefMId"}, {"SP WHERE DocId = 164", "DocNo"}})
            next_.push_back(maxOf(table, column) + 1);
    }

    void save(long baseOrder, const std::string& baseDate, const std::string& date, const std::string& today)
    {
        // Indices into `next_`, in the same order as the list the constructor fills.
        enum { SP, SF1, N1, T1, DET, SF2, N2, T2, T3, TIE, NO };
        // Hands out the current value of a counter and advances it, so ids keep rising across
        // saves and rounds.
        auto take = [this](int k) { return next_[static_cast<std::size_t>(k)]++; };
        const long spId = take(SP), sf1Id = take(SF1), docNo = take(NO);
        // IMMEDIATE takes the write lock at the start, so the whole save is one transaction, as
        // the benchmark's description of the bare side says.
        check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        run(sp_, {spId, "DC", docNo, date, today, date, today, date, today, today, date});
        run(sf1_, {sf1Id, docNo, date});
        // Both offers get DocAmt 7500, which is 50 lines × 150.
        const long offers[2] = {take(N1), take(N1)};
        for (int d = 0; d < 2; ++d)
            run(offer_, {offers[d], 3 + d, spId, sf1Id, docNo, date, 7500.0, today, today});
        const long trn1 = take(T1);
        run(trn1_, {trn1, spId, docNo, date, 7500.0});
        // The draw-base row is written once, on the first line, and all 50 LnkTrn3 rows point to
        // it.
        long trn2 = 0;
        for (int line = 1; line <= kLines; ++line) {
            const long prd = 1 + (line - 1) % 6;
            run(det_, {take(DET), spId, line, prd});
            run(sf2_, {take(SF2), sf1Id, line, prd});
            for (long o : offers)
                run(offered_, {take(N2), o, line, prd});
            if (trn2 == 0) {
                trn2 = take(T2);
                run(trn2_, {trn2, trn1, baseOrder, baseOrder, baseDate});
            }
            run(trn3_, {take(T3), trn2, trn1, line, prd});
        }
        run(tie_, {take(TIE), date, date, spId, spId, sf1Id, sf1Id});
        check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    }

private:
    // Owned by the base class, which finalizes them before closing the connection.
    sqlite3_stmt *sp_, *sf1_, *offer_, *trn1_, *det_, *sf2_, *offered_, *trn2_, *trn3_, *tie_;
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
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error))
        fail(error.toStdString());
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    if (!OpenCompany(1, 1, *gcnSys))
        fail("company open");
    // The challans are dated 20 days into the open year; their order offers are dated 5 days
    // earlier.
    gUserId = 1;
    const QDate date = gFrDt.addDays(20);

    auto fillStart = Clock::now();
    fillYear(*gcnYear, date);
    const QDate orderDate = date.addDays(-5);
    const auto offers = addOrderOffers(*gcnYear, 2 * kRounds * kSavesPerRound, orderDate);
    std::printf("year file filled with %d challans of %d lines in %.0f ms\n", kExisting, kExistingLines,
                ms(Clock::now() - fillStart));

    // The bare run writes into a copy of the same year file.
    const QString barePath = dir.filePath(QStringLiteral("bare.sdb"));
    // The copy is taken after the fill and the offers, so both sides start from the same rows and
    // ids.
    if (!QFile::copy(gYearDbPath, barePath))
        fail("copy of the year file");
    BareSaver bare(barePath.toStdString(), o.dbPassword.toStdString());
    const std::string isoDate = date.toString(Qt::ISODate).toStdString();
    const std::string isoOrderDate = orderDate.toString(Qt::ISODate).toStdString();
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();

    // Challan numbers and the index of the next unused order offer, shared by both calls of
    // `measure`, so the second call draws offers 50 to 99.
    long nextNo = kExisting + 1;
    std::size_t nextOffer = 0;
    // Within a round, 10 store saves run first and then 10 bare saves; per-save figures are the
    // best round's total divided by 10.
    auto measure = [&](const char* label) {
        // Alternate the two so that neither gets a warmer cache; the best round of each counts, so
        // that a moment when the machine is busy with other work does not count against either.
        double storeMs = 1e18, bareMs = 1e18;
        for (int round = 0; round < kRounds; ++round) {
            double roundStoreMs = 0, roundBareMs = 0;
            for (int i = 0; i < kSavesPerRound; ++i) {
                const DeliveryChallan c = challanFrom(offers[nextOffer + static_cast<std::size_t>(i)], nextNo++, date);
                const auto start = Clock::now();
                // A fresh store for each save; only the SaveDocument call is timed, not building
                // the challan.
                const auto r = ChallanStore().SaveDocument(c, false);
                roundStoreMs += ms(Clock::now() - start);
                if (!r.ok())
                    fail("store save: " + (prompts.empty() ? std::string() : prompts.last().text.toStdString()));
            }
            for (int i = 0; i < kSavesPerRound; ++i) {
                const auto start = Clock::now();
                // 1000 + nextOffer + i is the TrnId and DocNo of the offer the store drew for the
                // same i, so the bare draw-base row names the same order.
                bare.save(1000 + static_cast<long>(nextOffer) + i, isoOrderDate, isoDate, today);
                roundBareMs += ms(Clock::now() - start);
            }
            storeMs = std::min(storeMs, roundStoreMs);
            bareMs = std::min(bareMs, roundBareMs);
            // Advanced only after both sides have saved, so the bare side's `baseOrder` sees the
            // same index as the store's offers.
            nextOffer += kSavesPerRound;
        }
        const int saves = kSavesPerRound;
        std::printf("%s (best of %d rounds of %d saves each):\n", label, kRounds, saves);
        std::printf("  challan store:      %8.2f ms per save\n", storeMs / saves);
        std::printf("  bare sqlite3 API:   %8.2f ms per save (same inserts, one transaction)\n", bareMs / saves);
        std::printf("  ratio store / bare: %.2fx (target: within 2x)\n", storeMs / bareMs);
    };
    std::printf("save of a %d-line challan drawn from links (offers, draw, stock, tie rows), %d challans already in "
                "the year file\n",
                kLines, kExisting);
    measure("as the program runs, each commit flushed to disk");
    // Without the flushes the figures show what the store itself costs beyond the inserts.
    gcnYear->execute("PRAGMA synchronous=OFF");
    bare.exec("PRAGMA synchronous=OFF");
    measure("without disk flushes (synchronous=OFF on both)");
    // A ratio means something only when both sides wrote the same rows.
    if (!bare.sameRowsAs(gYearDbPath.toStdString(), o.dbPassword.toStdString()))
        fail("the store and the bare side wrote different rows");
    std::printf("both sides wrote the same rows\n");
    return 0;
}

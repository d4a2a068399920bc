// Save of a 50-line excise invoice drawn from links with every posting (stock entry, excise register,
// voucher, tie rows, its offer and its draw) into a year file that already holds 10,000 invoices,
// through the invoice store, against the same rows written through the bare sqlite3 API in one
// transaction.

#include "BareSqlite.h"
#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "LinkInvoice.h"
#include "LinkPosting.h"
#include "SubMainSal.h"
#include "db/InsertRow.h"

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
constexpr int kExisting = 10000;
constexpr int kExistingLines = 5;
// Lines per saved invoice. Each order offer gets this many offered lines, and each save draws on
// every one of them, so one save writes 50 rows each into SPDet, SF2, EX1, LnkNew2 and LnkTrn3.
constexpr int kLines = 50;
// Each measure call runs kRounds rounds of this many saves per side, using 5 × 10 = 50 order
// offers. Main makes two measure calls, which is why addOrderOffers is asked for 2 × 5 × 10 = 100.
constexpr int kSavesPerRound = 10;
constexpr int kRounds = 5;
// fillYear's offer rows and the AgQDef row that main inserts both use this id. BareSaver's offer
// statement writes the literal 10 into AgQDefId, so that literal must stay equal to this constant.
constexpr int kInvoiceDefinition = 10;   // a definition whose base is the invoice, so it offers itself

// Gives fractional milliseconds, so saves shorter than a millisecond are not rounded away.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Prints the reason and exits with status 1. Callers need no value after it returns.
[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench-invoice: %s\n", what.c_str());
    std::exit(1);
}

// The year as it stands after a busy year: 10,000 invoices of 5 lines, each with its stock entry,
// register rows, voucher, two ties and an offer. Written in one transaction, which a real year never
// is, to build it quickly.
void fillYear(db::Connection& cn, const QDate& date)
{
    db::Transaction t(cn);
    // Running ids for the child tables, kept across all invoices so that each table's ids stay
    // unique. After the loop det, sf2, ex and offered each reach 10,000 × 5 = 50,000, and tie
    // reaches 20,000.
    long det = 0, sf2 = 0, ex = 0, offered = 0, tie = 0;
    for (long id = 1; id <= kExisting; ++id) {
        cn.execute("INSERT INTO SP (SPId, DocPref, DocNo, NewId, OldId, DocId, DocDate, Act1Id, SttsId, UpStk) "
                   "VALUES (?, 'SI', ?, 1, 1, 165, ?, 31, '1', '1')",
                   {id, id, date});
        cn.execute("INSERT INTO SF1 (SF1Id, NewId, OldId, DocId, DocDate, PartyId, DocPrefix, DocNo, SttsId) "
                   "VALUES (?, 1, 1, 165, ?, 31, 'SI', ?, '1')",
                   {id, date, id});
        cn.execute("INSERT INTO File1 (File1Id, DocPref, DocNo, NewId, OldId, DocId, ActId, ActEffect, DocAmt) "
                   "VALUES (?, 'SI', ?, 1, 1, '165', 31, '1', 1000)",
                   {id, id});
        cn.execute("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt) VALUES (?, ?, 6, 2, '2', 1000)",
                   {id, id});
        // Two tie rows per invoice, one per engine. Each points from the invoice id to the same
        // id, as BareSaver's two ties do.
        for (int engine : {1, 2})
            cn.execute("INSERT INTO MdlsDefM (MdlDefMId, MdlId, EngnId, MdlFrTrnId, MdlToTrnId, EngnFrTrnId, "
                       "EngnToTrnId) VALUES (?, 19, ?, ?, ?, ?, ?)",
                       {++tie, engine, id, id, id, id});
        cn.execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, "
                   "DocDate, ActId, SF1Id) VALUES (?, 1, 1, ?, '1', ?, 165, 'SI', ?, ?, 31, ?)",
                   {id, kInvoiceDefinition, id, id, date, id});
        for (int line = 1; line <= kExistingLines; ++line) {
            cn.execute("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, Rate, UnitId, ExRate) "
                       "VALUES (?, ?, ?, ?, 2, 95, 1, 16)",
                       {++det, id, line, line});
            cn.execute("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, Rate, UnitId) VALUES (?, ?, ?, ?, 2, 95, 1)",
                       {++sf2, id, line, line});
            // A braced list is evaluated left to right, so ++ex runs before ex is read, and ExSrNo
            // equals EX1Id. The first line of invoice 1 gets 1 and 1, and the last existing line
            // gets 50,000. BareSaver's register serial then starts at 50,001.
            cn.execute("INSERT INTO EX1 (EX1Id, NewID, OldId, ExSrNo, ExDocId, ExTrnId, ExPrdId, ExQty, Rate, ExAmt) "
                       "VALUES (?, 1, 1, ?, 165, ?, ?, 2, 95, 30.4)",
                       {++ex, ex, id, line});
            cn.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt) "
                       "VALUES (?, ?, ?, ?, 2, 95, 190)",
                       {++offered, id, line, line});
        }
    }
    // Nothing is written until this commit, so if the loop is left early no invoice rows remain.
    t.commit();
}

// A sales order offer of 50 lines per invoice to be saved, as the order save writes it.
std::vector<long> addOrderOffers(db::Connection& cn, int count, const QDate& date)
{
    std::vector<long> ids;
    db::Transaction t(cn);
    for (int i = 0; i < count; ++i) {
        LinkPosting lp(cn, 1, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeOrder;
        // TrnId and DocNo are both 1000 + i. The bare side names the drawn order by 1000 + offer
        // index, so the two sides match only while this numbering holds.
        d.trnId = 1000 + i;
        d.docId = 1;
        d.docPref = QStringLiteral("SO");
        d.docNo = 1000 + i;
        d.docDate = date;
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 50000;
        lp.writeOffers(d, {2});
        for (int line = 1; line <= kLines; ++line)
            lp.addOfferedLine({line, line, 100, 50, QString()});
        // at(0) throws if writeOffers produced no offer id.
        ids.push_back(lp.offerIds().at(0));
    }
    t.commit();
    return ids;
}

// The header takes docNo and date, then each of the 50 lines draws the same-numbered line of the
// given offer. LineRules are worked out once and shared by every line.
Invoice invoiceFrom(long offer, long docNo, const QDate& date)
{
    Invoice inv = bench::LinkInvoiceHeader(docNo, date, 31, 2);
    const LineRules rules = LineRules::of(inv, {});
    for (int line = 1; line <= kLines; ++line)
        bench::AddDrawnLine(inv, rules, {offer, line, 50, 3, 100});
    // Runs after every line is added. The bare side reads its footer values from the result.
    bench::FinishLinkInvoice(inv);
    return inv;
}

// The same rows through the bare API: ids, serials and values worked out beforehand, one transaction.
class BareSaver : public BareSqlite {
public:
    // Prepares every insert once, then seeds a next-id counter per slot from the copied year file.
    // The list of pairs must keep the order of the enum in save, because take indexes next_ by
    // that enum.
    BareSaver(const std::string& path, const std::string& password) : BareSqlite(path, password, "bench-invoice")
    {
        sp_ = prepare(
            "INSERT INTO SP (SPId, DocPref, DocNo, NewID, OldId, LocId, SManId, GdnId, IdMark1, IdMark2, DocId, DocDate, "
            "Grp1Id, Act1Id, Grp2Id, Act2Id, CNTId, CustId, NatRmvId, CatId, DueDays, DCNo, DCDate, PONo, PODate, "
            "DispThrough, DispDocNo, DispDocDate, Destination, TermsDelevary, BillNo, BillDate, STaxType, DiscRate, "
            "DiscVal, STaxRate, STaxVal, SurRate, SurVal, TOTRate, TOTVal, AddOthRate, AddOthVal, LessOthRate, "
            "LessOthVal, PackChrgRate, PackChrgVal, ExcRate, ExcVal, ETRate, ETVal, TransIns, RoundUp, AmtRct, IssDate, "
            "IssTime, RemvDate, RemvTime, DocRmk, File1Id, VehNo, LRNo, LRDate, FreightType, FreightVal, TPTName, UpStk, "
            "SttsId, DCGRN, LinkId, UserId, CostId, Ext1, Ext2, Ext3) VALUES (?,'SI',?,1,1,0,0,0,'','',165,?,4,31,6,2,"
            "0,0,0,0,'','',?,'',?,'','',?,'','','',?,8,0,0,4,?,10,?,0,0,0,0,0,0,0,0,16,?,2,?,0,?,0,?,'10:00',?,'10:00',"
            "'',0,'','',?,'',0,'','1','2',0,0,1,0,' ',0,'')");
        sf1_ = prepare("INSERT INTO SF1 (SF1Id, DocPrefix, DocNo, NewID, OldId, LocId, SManId, GdnId, DocId, DocDate, "
                       "PartyId, SttsId, LinkId, UserId) VALUES (?,'SI',?,1,1,0,0,0,165,?,31,'1',0,1)");
        offer_ = prepare("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                         "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId, LnkNew1FrDt, "
                         "LnkNew1ToDt) VALUES (?,1,1,10,0,'1',?,?,165,'SI',?,?,4,31,?,'',0,1,?,?)");
        trn1_ = prepare("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, DocId, DocPref, "
                        "DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn1Ext, Carried, UserId) "
                        "VALUES (?,1,1,2,0,'1',?,165,'SI',?,?,4,31,?,'',0,1)");
        det_ = prepare("INSERT INTO SPDet (SPDetId, SPId, SrNo, PrdId, Qty, UnitId, Rate, Disc1Rate, Disc1Val, Disc2Rate, "
                       "Disc2Val, ExRate, ExPUnit, RgEntNo, RgPgNo, PrdExt3, PrdExt4, PrdExt5, PackId, ArtNo, Add1Rate, "
                       "Add1Val) VALUES (?,?,?,?,3,1,50,0,0,0,0,16,0,'','','','1','',1,1,0,0)");
        sf2_ = prepare("INSERT INTO SF2 (SF2Id, SF1Id, SrNo, PrdId, Qty, UnitId, Rate) VALUES (?,?,?,?,3,1,50)");
        ex1_ = prepare("INSERT INTO EX1 (EX1Id, NewID, OldId, LocId, CostId, DocType, ExSrNo, ExDocId, ExTrnId, "
                       "ExDocPref, ExDocNo, ExPrdId, ExDocDate, EXActId, ExQty, ExUnitId, Rate, AssVal, ExRate, ExAmt, "
                       "ETRate, ETAmt, IsPay, ExExt, HERate, HEAmt) "
                       "VALUES (?,1,1,0,0,'SALE',?,165,?,'SI',?,?,?,31,3,1,50,150,16,24,2,0.48,'2','',1,0.24)");
        offered_ = prepare("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                           "VALUES (?,?,?,?,3,50,150,'')");
        trn2_ = prepare("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, "
                        "DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn2Ext, UserId) "
                        "VALUES (?,?,1,1,2,0,'2',?,0,1,'SO',?,?,4,31,50000,'',1)");
        trn3_ = prepare("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty, Rate, Amt, LnkTrn3Ext) "
                        "VALUES (?,?,?,?,?,3,50,150,'')");
        file1_ = prepare("INSERT INTO File1 (File1Id, DocPref, DocNo, NewID, OldId, SttsId, SManId, LocId, DocDate, "
                         "DocTime, DocId, GrpId, ActId, ActEffect, DocAmt, DocRmk, ChqNo, ChqDate, DrawnBank, LnId, "
                         "LinkId, UserId) VALUES (?,'SI',?,1,1,'1',0,0,?,'00:00','165',4,31,'1',?,'','',?,0,0,0,1)");
        file2_ = prepare("INSERT INTO File2 (File2Id, File1Id, GrpId, ActId, ActEffect, Amt, ChqNo, ChqDate, DrawnBank, "
                         "DocRmk) VALUES (?,?,6,2,'2',?,'',?,0,'')");
        tie_ = prepare("INSERT INTO MdlsDefM (MdlDefMId, MdlId, MdlEntType, MdlFrDate, MdlToDate, MdlFrTrnId, MdlToTrnId, "
                       "EngnId, EngnDat, EngnEntType, EngnFrTrnId, EngnToTrnId) "
                       "VALUES (?,19,'1',?,?,?,?,?,'FY042003.MDB','1',?,?)");
        // The last two entries carry a WHERE clause in the table name. The document number and the
        // register serial therefore continue from document 165's rows only, not from the whole
        // table.
        for (auto [table, column] : {std::pair{"SP", "SPId"}, {"SF1", "SF1Id"}, {"LnkNew1", "LnkNew1Id"},
                                     {"LnkTrn1", "LnkTrn1Id"}, {"SPDet", "SPDetId"}, {"SF2", "SF2Id"},
                                     {"EX1", "EX1Id"}, {"LnkNew2", "LnkNew2Id"}, {"LnkTrn2", "LnkTrn2Id"},
                                     {"LnkTrn3", "LnkTrn3Id"}, {"File1", "File1Id"}, {"File2", "File2Id"},
                                     {"MdlsDefM", "MdlDefMId"}, {"SP WHERE DocId = 165", "DocNo"},
                                     {"EX1 WHERE ExDocId = 165", "ExSrNo"}})
            next_.push_back(maxOf(table, column) + 1);
    }

    // take returns a slot's current value and advances it. One save consumes one id each of SP,
    // SF1, N1, T1, T2, F1, F2 and the document number, 50 each of DET, SF2, EX, N2, T3 and the
    // serial, and two TIE ids.
    void save(long baseOrder, const std::string& baseDate, const std::string& date, const std::string& today, const InvoiceFooter& f)
    {
        // These indexes follow the constructor's list of pairs: SP first, the DocNo slot as NO,
        // the ExSrNo slot as SERIAL.
        enum { SP, SF1, N1, T1, DET, SF2, EX, N2, T2, T3, F1, F2, TIE, NO, SERIAL };
        auto take = [this](int k) { return next_[static_cast<std::size_t>(k)]++; };
        const long spId = take(SP), sf1Id = take(SF1), docNo = take(NO);
        // BEGIN IMMEDIATE takes the write lock before the first insert. All rows of one save
        // become visible together at the COMMIT below.
        check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
        // Values fill the placeholders in order: the id, the number, three dates, today twice,
        // then the footer's vatVal, surVal, excise, cessVal and roundOff into STaxVal, SurVal,
        // ExcVal, ETVal and RoundUp, then IssDate, RemvDate and LRDate.
        run(sp_, {spId, docNo, date, date, date, today, today, f.vatVal, f.surVal, f.excise, f.cessVal, f.roundOff,
                  date, date, date});
        run(sf1_, {sf1Id, docNo, date});
        const long offer = take(N1);
        // The invoice's own offer row. TrnId is the SP id and DocAmt the footer's net.
        run(offer_, {offer, spId, sf1Id, docNo, date, f.net, today, today});
        const long trn1 = take(T1);
        run(trn1_, {trn1, spId, docNo, date, f.net});
        // 0 marks "not yet written". The LnkTrn2 row for the base order is written on the first
        // line only, so all 50 LnkTrn3 rows hang under one LnkTrn2 row.
        long trn2 = 0;
        for (int line = 1; line <= kLines; ++line) {
            run(det_, {take(DET), spId, line, line});
            run(sf2_, {take(SF2), sf1Id, line, line});
            // EX1Id and the register serial are taken in that order. The braced list guarantees
            // left-to-right evaluation.
            run(ex1_, {take(EX), take(SERIAL), spId, docNo, line, date});
            run(offered_, {take(N2), offer, line, line});
            if (trn2 == 0) {
                trn2 = take(T2);
                // TrnId and DocNo are both baseOrder, mirroring addOrderOffers, which gave order i
                // the value 1000 + i for both.
                run(trn2_, {trn2, trn1, baseOrder, baseOrder, baseDate});
            }
            run(trn3_, {take(T3), trn2, trn1, line, line});
        }
        const long file1 = take(F1);
        run(file1_, {file1, docNo, date, f.net, today});
        run(file2_, {take(F2), file1, f.net, today});
        // Engine 1 ties the SP id to the voucher's File1 id, and engine 2 (next line) ties it to
        // the SF1 id.
        run(tie_, {take(TIE), date, date, spId, spId, 1, file1, file1});
        run(tie_, {take(TIE), date, date, spId, spId, 2, sf1Id, sf1Id});
        check(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    }

private:
    // Prepared once in the constructor and reused for every save.
    sqlite3_stmt *sp_, *sf1_, *offer_, *trn1_, *det_, *sf2_, *ex1_, *offered_, *trn2_, *trn3_, *file1_, *file2_, *tie_;
    // Next value per enum slot of save, seeded as the column's largest value plus one.
    std::vector<long> next_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    prompt::ScriptedPrompt prompts;  // no box may block a benchmark
    QTemporaryDir dir;
    // A demo installation in the temporary folder, so each run starts from the same fresh data.
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("program"));
    o.dbPassword = QStringLiteral("bench-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("bench-super");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    QString error;
    // Either failure stops the run with the error text.
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error))
        fail(error.toStdString());
    gcnSys = OpenDatabase(gSysDbPath);
    // Both system connection globals share one connection.
    gcnSys2 = gcnSys;
    if (!OpenCompany(1, 1, *gcnSys))
        fail("company open");
    gUserId = 1;
    db::InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", kInvoiceDefinition}, {"NewId", 1}, {"LinkName", "Invoice to Return"},
                                         {"DocType1", "1"}, {"DocId1", 165}, {"DocType2", "1"}, {"DocId2", 170}});
    // Invoices are dated 20 days after gFrDt, and the orders they draw on five days before that.
    const QDate date = gFrDt.addDays(20);

    auto fillStart = Clock::now();
    fillYear(*gcnYear, date);
    const QDate orderDate = date.addDays(-5);
    // One offer per store save over both measure calls. The bare side only reuses their TrnIds.
    const auto offers = addOrderOffers(*gcnYear, 2 * kRounds * kSavesPerRound, orderDate);
    std::printf("year file filled with %d invoices of %d lines in %.0f ms\n", kExisting, kExistingLines,
                ms(Clock::now() - fillStart));

    // The bare run writes into a copy of the same year file.
    const QString barePath = dir.filePath(QStringLiteral("bare.sdb"));
    // The copy is taken after filling and before any timed save, so both sides start from the same
    // rows, order offers included.
    if (!QFile::copy(gYearDbPath, barePath))
        fail("copy of the year file");
    // Must be built after the copy, because the constructor reads its starting ids from the copied
    // file.
    BareSaver bare(barePath.toStdString(), o.dbPassword.toStdString());
    const std::string isoDate = date.toString(Qt::ISODate).toStdString();
    const std::string isoOrderDate = orderDate.toString(Qt::ISODate).toStdString();
    // Read once, so every bare save in both measure calls writes the same date.
    const std::string today = QDate::currentDate().toString(Qt::ISODate).toStdString();

    // Shared by both measure calls, so the second call uses fresh numbers and offers. The first
    // uses numbers 10,001 to 10,050 and offers 0 to 49, the second 10,051 to 10,100 and 50 to 99.
    // BareSaver keeps its own document number, which advances by the same ten per round.
    long nextNo = kExisting + 1;
    std::size_t nextOffer = 0;
    auto measure = [&](const char* label) {
        // Alternate the two so that neither gets a warmer cache; the best round of each counts, so
        // that a moment when the machine is busy with other work does not count against either.
        double storeMs = 1e18, bareMs = 1e18;
        for (int round = 0; round < kRounds; ++round) {
            double roundStoreMs = 0, roundBareMs = 0;
            for (int i = 0; i < kSavesPerRound; ++i) {
                // Building the invoice sits outside the timed span, so only SaveDocument is
                // measured.
                const Invoice inv = invoiceFrom(offers[nextOffer + static_cast<std::size_t>(i)], nextNo++, date);
                InvoiceStore store;
                // The base line serial finder is replaced by one that returns 1 for any arguments.
                store.setBaseLineSerialFinder([](db::Connection&, int, long, long, const QString&, int) { return 1; });
                const auto start = Clock::now();
                const auto r = store.SaveDocument(inv);
                roundStoreMs += ms(Clock::now() - start);
                if (!r.ok())
                    fail("store save: " + (prompts.empty() ? std::string() : prompts.last().text.toStdString()));
            }
            // Built once per round with offer 0 and number 0. Only its footer is used.
            const InvoiceFooter footer = invoiceFrom(0, 0, date).footer;
            for (int i = 0; i < kSavesPerRound; ++i) {
                const auto start = Clock::now();
                // The same base order that the store's save at the same i drew on, so both sides
                // name the same order in LnkTrn2.
                bare.save(1000 + static_cast<long>(nextOffer) + i, isoOrderDate, isoDate, today, footer);
                roundBareMs += ms(Clock::now() - start);
            }
            // Whole-round totals are compared, and the smallest one seen is kept per side.
            storeMs = std::min(storeMs, roundStoreMs);
            bareMs = std::min(bareMs, roundBareMs);
            // Advanced only after both sides have saved this round's ten invoices.
            nextOffer += kSavesPerRound;
        }
        const int saves = kSavesPerRound;
        std::printf("%s (best of %d rounds of %d saves each):\n", label, kRounds, saves);
        // The best round's total divided by its saves gives the per-save figure.
        std::printf("  invoice store:      %8.2f ms per save\n", storeMs / saves);
        std::printf("  bare sqlite3 API:   %8.2f ms per save (same rows, one transaction)\n", bareMs / saves);
        std::printf("  ratio store / bare: %.2fx (target: within 1.5x)\n", storeMs / bareMs);
    };
    std::printf("save of a %d-line invoice drawn from links (stock, register, voucher, ties, offer and draw), %d "
                "invoices already in the year file\n",
                kLines, kExisting);
    measure("as the program runs, each commit flushed to disk");
    // Without the flushes the figures show what the store itself costs beyond the writes.
    gcnYear->execute("PRAGMA synchronous=OFF");
    bare.exec("PRAGMA synchronous=OFF");
    measure("without disk flushes (synchronous=OFF on both)");
    // A ratio means something only when both sides wrote the same rows.
    if (!bare.sameRowsAs(gYearDbPath.toStdString(), o.dbPassword.toStdString()))
        fail("the store and the bare side wrote different rows");
    std::printf("both sides wrote the same rows\n");
    return 0;
}

/*
 * Sets up a merge test in a fixed order: the demo company is opened on year 1, a second
 * installation is copied in, the destination gets rows that defeat a naive match, and the source
 * gets its masters, its stored documents and then its plain rows. Only after that is the source
 * folder hashed and opened as a merge source. The helpers then serve the tests: ReadRow, ReadRows
 * and ExpectCopied compare rows, mapped and its wrappers work out the destination id a source
 * master should land on, runMerge and runKinds run the merge, and logLines, logCount and
 * yearContents read what it left behind.
 */
#pragma once

// A source financial year with one document of every kind the merge carries, in another
// installation (made by the installation tool with its own database password), and the open demo
// company as the destination. Challans, invoices and orders are saved with the program's own
// stores on the source's files; the kinds this module does not enter are plain rows. The source's
// masters carry ids other than the destination's, so every reference must travel by name.

#include "MergeTestSupport.h"

#include "ChallanStore.h"
#include "Format.h"
#include "Globals.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "MergeDocumentScope.h"
#include "MergeDocuments.h"
#include "MergeRun.h"
#include "OrderCalc.h"
#include "OrderStore.h"

#include <QSet>

using namespace merge;

// One row as a map from column name to value.
using Row = std::map<std::string, db::Value>;

// Keeps only the first row of the result, keyed by column name; any later rows are ignored, and a
// query with no rows gives an empty map.
inline Row ReadRow(db::Connection& cn, const std::string& sql, const db::Params& params = {})
{
    const auto rs = cn.query(sql, params);
    Row row;
    // An empty map is how a missing row shows; ExpectCopied asserts on it.
    if (rs.empty())
        return row;
    // When two result columns share a name, the later one overwrites the earlier in the map.
    for (std::size_t c = 0; c < rs.columnCount(); ++c)
        row[rs.columns()[c]] = rs.at(0, c);
    return row;
}

// Every row of the result, in the order the query returns them, each one built as ReadRow builds
// its single row.
inline std::vector<Row> ReadRows(db::Connection& cn, const std::string& sql, const db::Params& params = {})
{
    const auto rs = cn.query(sql, params);
    std::vector<Row> rows;
    for (std::size_t r = 0; r < rs.size(); ++r) {
        Row row;
        for (std::size_t c = 0; c < rs.columnCount(); ++c)
            row[rs.columns()[c]] = rs.at(r, c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Spells out NULL so that failure messages tell a null apart from an empty text.
inline std::string Show(const db::Value& v)
{
    return v.isNull() ? std::string("NULL") : v.toText();
}

// Every column of the destination row not named in `own` holds the source's value (a missing text
// copied as the empty text); the columns in `absent` are not written at all.
inline void ExpectCopied(const Row& source, const Row& merged, const std::set<std::string>& own,
                         const std::set<std::string>& absent, const std::string& what)
{
    // A missing destination row ends the check at once, before any column is compared.
    ASSERT_FALSE(merged.empty()) << what;
    // Walks the destination's columns, so a column that only the source row has is never checked.
    for (const auto& [column, value] : merged) {
        if (own.count(column))
            continue;
        if (absent.count(column)) {
            EXPECT_TRUE(value.isNull()) << what << "." << column << " = " << Show(value);
            continue;
        }
        // std::map::at throws when the destination has a column the source row lacks.
        const db::Value& expected = source.at(column);
        // A source NULL that arrives as "" counts as copied, but a source "" that arrives as NULL
        // does not.
        const bool same = value == expected || (expected.isNull() && value.isText() && value.toText().empty());
        EXPECT_TRUE(same) << what << "." << column << ": " << Show(value) << " instead of " << Show(expected);
    }
}

// The destination is the test's own program folder opened on company 1, year 1; the source is
// another demo installation in sourceDir, under its own password.
class DocumentMergeTest : public ProgramFolderTest {
protected:
    // Document ids that SetUp defines in the destination's DocIdDef and that the source's plain
    // rows use: excess and shortage of stock under module 2, purchase return under module 6.
    static constexpr int kExcessDocId = 90;
    static constexpr int kShortageDocId = 91;
    static constexpr int kPurchaseReturnDocId = 169;

    // The order matters: the destination must be open before its rows are added, and the source
    // must be fully built before it is hashed and opened.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Company 1, year 1; its gFrDt is the base that day() counts from, on both sides.
        openCompany(1);
        gUserId = 1;
        ASSERT_TRUE(sourceDir.isValid());
        // kSourcePassword differs from the destination's password, so the open below has to ask
        // for it.
        CopyDemoInstallation(sourceDir.path(), kSourcePassword);
        prepareDestination();
        buildSource();
        // Taken once the source is fully built and before it is opened.
        sourceHashes = FolderHashes(sourceDir.path());
        SourceRefusal refusal;
        // Given the destination's password first, and a callback that answers the source's
        // password request; refusal carries the reason when the open fails.
        const auto opened = OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(),
                                             [](const QString&) { return std::optional<QString>(kSourcePassword); },
                                             &refusal);
        ASSERT_TRUE(opened) << refusal.message.toStdString();
        source = std::make_unique<MergeSource>(OpenMergeSource(*opened, 1, 1));
        // The returned value is dereferenced without a check.
        sourceYear = OpenSourceYear(*source)->year;
        sourceMaster = source->master;
    }

    // Releases the source connections before the base class resets the globals.
    void TearDown() override
    {
        sourceYear.reset();
        sourceMaster.reset();
        source.reset();
        ProgramFolderTest::TearDown();
    }

    // Counts days from the first day of the open year; day(10) is gFrDt plus ten days, and day(0)
    // is gFrDt itself.
    QDate day(int offset) const { return gFrDt.addDays(offset); }

    // Opens one of the source's files directly with the source password, without going through the
    // globals, which point at the destination.
    db::ConnectionPtr openSourceFile(const QString& name)
    {
        return db::Connection::open(QDir(sourceDir.path()).filePath(name).toStdString(), kSourcePassword.toStdString());
    }

    // Masters of the destination that stand in the way of a match made over the whole table or by id:
    // another company's namesakes with lower ids, and rows that shift the ids of the masters merged.
    void prepareDestination()
    {
        // Defines the three document kinds in the destination, since the source's rows use them.
        for (const auto& [id, name, cls, module] :
             {std::tuple{kExcessDocId, "Excess of Stock", "EXST", 2}, std::tuple{kShortageDocId, "Shortage of Stock", "SHST", 2},
              std::tuple{kPurchaseReturnDocId, "Purchase Return", "PRRT", 6}})
            Insert(*gcnDataSet, "DocIdDef", {{"DocId", id}, {"DocName", name}, {"DocType", cls}, {"ERPDocType", "1"},
                                             {"MdlId", module}});
        db::Connection& m = *gcnMaster;
        // Yard belongs to company 2 with the lowest id, and company 1 has no Yard at all, so a
        // name match made over the whole table would wrongly pick id 1 for source Yard 5.
        Insert(m, "GdnMst", {{"GdnId", 1}, {"NewId", 2}, {"GdnName", "Yard"}});
        Insert(m, "GdnMst", {{"GdnId", 2}, {"NewId", 1}, {"GdnName", "Main Store"}});
        // Company 1's cost centre "workshop " (id 7) differs from the source's "Workshop" only in
        // case and a trailing space; company 2's exact namesake has the lower id 1.
        Insert(m, "CostMst", {{"CostId", 1}, {"NewId", 2}, {"CostName", "Workshop"}});
        Insert(m, "CostMst", {{"CostId", 2}, {"NewId", 1}, {"CostName", "Assembly"}});
        Insert(m, "CostMst", {{"CostId", 7}, {"NewId", 1}, {"CostName", "workshop "}});
        // These ids are swapped against the source's (source 1 is Sale, source 2 is Job Work), so
        // a match by id would put a wrong nature on a document.
        Insert(m, "NatRmvMst", {{"NatRmvId", 1}, {"NatOfRmv", "Stock Transfer"}});
        Insert(m, "NatRmvMst", {{"NatRmvId", 2}, {"NatOfRmv", "Sale"}});
        // The destination holds only Retail, so the source's Dealer (id 3) has no namesake here.
        Insert(m, "CngeeCat", {{"CatId", 1}, {"Category", "Retail"}});
        // Shares id 1 with the source's special field but carries another name (Inspector against
        // Vehicle).
        Insert(m, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", 1}, {"SpFldName", "Inspector"}, {"SpFldDocType", "1"},
                               {"SpFldDocId", 164}});
        // A Ravi Kumar under company 2 only; the source's Ravi Kumar is id 41 of company 1.
        Insert(m, "ActMst", {{"ActId", 60}, {"NewId", 2}, {"ActName", "Ravi Kumar"}, {"ActGrpId", 25}});
        // Another company's challan and voucher of the same numbers hold the first ids of the year.
        Insert(*gcnYear, "SP", {{"SPId", 1}, {"NewId", 2}, {"OldId", 1}, {"DocId", 164}, {"DocPref", "DC"}, {"DocNo", 1},
                                {"DocDate", day(3)}, {"SttsId", "1"}});
        Insert(*gcnYear, "File1", {{"File1Id", 1}, {"NewId", 2}, {"OldId", 1}, {"DocId", "165"}, {"DocPref", "SI"},
                                   {"DocNo", 1}, {"DocDate", day(3)}});
        // Invoices offer themselves under this definition.
        Insert(m, "AgQDef", {{"AgQDefId", 10}, {"NewId", 1}, {"LinkName", "Sales Invoice to Return"}, {"DocType1", "1"},
                             {"DocId1", 165}, {"DocType2", "1"}, {"DocId2", 168}, {"BaseEdit", "4"}});
    }

    // The source company's masters beyond the demo's, with ids of their own.
    void addSourceMasters(db::Connection& m)
    {
        // Ghost Traders belongs to the source's company 2; the others belong to company 1, which
        // is the one merged.
        const struct {
            int id;
            int company;
            const char* name;
            int group;
        } accounts[] = {{40, 1, "Himalaya Traders", 4}, {41, 1, "Ravi Kumar", 25}, {46, 1, "State Bank", 3},
                        {45, 2, "Ghost Traders", 4}};
        for (const auto& a : accounts)
            Insert(m, "ActMst", {{"ActId", a.id}, {"NewId", a.company}, {"ActName", a.name}, {"ActGrpId", a.group},
                                 {"ActType", "PRTY"}, {"Mstts", 1}});
        // Dozen (id 10) is the unit of product 10 wherever that product appears in this fixture.
        Insert(m, "UnitMst", {{"UnitId", 10}, {"UnitName", "Dozen"}, {"UnitsName", "Dz"}});
        Insert(m, "PrdMst", {{"PrdId", 10}, {"NewId", 1}, {"PrdName", "Ball Bearing 6206"}, {"PrdUnit1Id", 10}});
        // A product of the source's company 2, used by the quotation and by the opening stock.
        Insert(m, "PrdMst", {{"PrdId", 12}, {"NewId", 2}, {"PrdName", "Ghost Widget"}, {"PrdUnit1Id", 1}});
        Insert(m, "TermMst", {{"TermId", 10}, {"TermName", "Payment against delivery"}});
        Insert(m, "PackMst", {{"TypeId", 9}, {"PackType", "Pallet"}});
        Insert(m, "GdnMst", {{"GdnId", 5}, {"NewId", 1}, {"GdnName", "Yard"}});
        Insert(m, "CostMst", {{"CostId", 3}, {"NewId", 1}, {"CostName", "Workshop"}});
        Insert(m, "NatRmvMst", {{"NatRmvId", 1}, {"NatOfRmv", "Sale"}});
        Insert(m, "NatRmvMst", {{"NatRmvId", 2}, {"NatOfRmv", "Job Work"}});
        Insert(m, "CngeeCat", {{"CatId", 3}, {"Category", "Dealer"}});
        Insert(m, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", 1}, {"SpFldName", "Vehicle"}, {"SpFldDocType", "1"},
                               {"SpFldDocId", 164}});
        Insert(m, "SpFldMst", {{"SPFldId", 2}, {"SpFldNewId", 1}, {"SpFldName", "Remark"}, {"SpFldDocType", "2"},
                               {"SpFldDocId", 1}});
    }

    // Writes the source's extra masters, then its stored documents, then its plain rows, each on
    // connections opened straight to the source files.
    void buildSource()
    {
        auto year = openSourceFile(QStringLiteral("T11.sdb"));
        auto master = openSourceFile(QStringLiteral("M1.sdb"));
        auto docSet = openSourceFile(QStringLiteral("X1.sdb"));
        auto sys = openSourceFile(QStringLiteral("DERIZUR.MDB"));
        // The source's first year must start on the same day as the destination's, so that day()
        // offsets fall inside both years.
        ASSERT_EQ(sys->query("SELECT OldFrDt FROM OldMst WHERE OldId = 1").at(0, 0).toDate(), gFrDt);
        {
            db::Transaction t(*master);
            addSourceMasters(*master);
            t.commit();
        }
        // Must run before addPlainDocuments, which uses challanId and orderId.
        addStoredDocuments(year, master, docSet, sys);
        // All the plain rows share one transaction on the year file.
        db::Transaction t(*year);
        addPlainDocuments(*year);
        t.commit();
    }

    // A challan, two invoices and a sales order, saved as the windows save them.
    void addStoredDocuments(const db::ConnectionPtr& year, const db::ConnectionPtr& master,
                            const db::ConnectionPtr& docSet, const db::ConnectionPtr& sys)
    {
        // Party 40 is a source-only master (Himalaya Traders); customer 32 comes from the demo
        // data.
        DeliveryChallan dc;
        dc.docPref = QStringLiteral("DC");
        dc.docNo = QStringLiteral("1");
        dc.docDate = day(10);
        dc.partyId = 40;
        dc.customerId = 32;
        dc.jobWork = QStringLiteral("Machining");
        dc.color = QStringLiteral("Grey");
        dc.orderNo = QStringLiteral("PO-77");
        dc.orderDate = day(2);
        dc.lrNo = QStringLiteral("LR-9");
        dc.lrDate = day(4);
        dc.transport = QStringLiteral("Speed Roadways");
        dc.vehicleNo = QStringLiteral("MH-12-AB-1234");
        dc.remark = QStringLiteral("Handle with care");
        const struct {
            int prd;
            double qty;
            double rate;
            int unit;
            int pack;
        } dcLines[] = {{10, 4, 120.5, 10, 9}, {1, 2, 95, 1, 1}};
        int sr = 1;
        for (const auto& l : dcLines) {
            ChallanLine line;
            line.srNo = sr++;
            line.prdId = l.prd;
            line.qty = l.qty;
            line.rate = l.rate;
            line.amount = RoundHalfAway(l.qty * l.rate);
            line.baseRate = l.rate;
            line.unitId = l.unit;
            line.packId = l.pack;
            line.packNos = 2;
            line.remark = QStringLiteral("line %1").arg(line.srNo);
            dc.lines.push_back(line);
        }
        ChallanStore challans(year, master, docSet, sys, 1, 1, 1);
        const auto savedDc = challans.SaveDocument(dc, false);
        // On failure, the message shows the last prompt the save raised, if there was one.
        ASSERT_TRUE(savedDc.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        challanId = savedDc.saved.spId;
        // Written straight into the header after the save: salesman Ravi Kumar (41), godown Yard
        // (5) and cost Workshop (3), each of which the destination holds under another id or
        // another company.
        year->execute("UPDATE SP SET SManId = 41, GdnId = 5, CostId = 3 WHERE SPId = ?", {challanId});
        // A value under special field 1, which is Vehicle in the source but Inspector in the
        // destination.
        Insert(*year, "SpFldDet", {{"SpFldDetId", 1}, {"SPId", challanId}, {"SpFldDocType", "1"}, {"SPFldId", 1},
                                   {"SpFldVal", "MH-12-AB-1234"}});

        InvoiceStore invoices(year, master, docSet, sys, 1, 1, 1);
        // A sales invoice with two lines: product 10 at 3 × 95.37 and product 2 at 1 × 160.45.
        Invoice si = makeInvoice(InvoiceKind::Sales165, QStringLiteral("SI"), {{10, 3, 95.37}, {2, 1, 160.45}});
        // Refers to the challan saved above by its SP id.
        si.dcSpId = challanId;
        si.dcNo = QStringLiteral("DC1");
        si.noStockUpdate = true;
        const auto savedSi = invoices.SaveDocument(si);
        ASSERT_TRUE(savedSi.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        invoiceId = savedSi.saved.spId;
        // Kept so that tests can compare it with the merged amounts.
        invoiceNet = savedSi.saved.net;
        // A header that names its own voucher, as another program's save may leave it.
        year->execute("UPDATE SP SET File1Id = ? WHERE SPId = ?", {savedSi.saved.file1Id, invoiceId});
        // The party's open item of the invoice, as the bill-wise adjustment leaves it.
        Insert(*year, "AgA1", {{"AgA1Id", 1}, {"NewId", 1}, {"OldId", 1}, {"LocId", 0}, {"DocId", 165},
                               {"DocPref", "SI"}, {"DocNo", 1}, {"DocDate", day(12)}, {"File1Id", savedSi.saved.file1Id},
                               {"GrpId", 4}, {"ActId", 40}, {"ActEffect", "1"}, {"DocAmt", savedSi.saved.net}});

        // An excise invoice (kind 161) whose removal nature 2 (source "Job Work") and consignee
        // category 3 (source "Dealer") have no matching id in the destination.
        Invoice ex = makeInvoice(InvoiceKind::Sales161, QStringLiteral("EX"), {{1, 5, 95.5}});
        ex.removalNatureId = 2;
        ex.consigneeCatId = 3;
        const auto savedEx = invoices.SaveDocument(ex);
        ASSERT_TRUE(savedEx.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        exciseInvoiceId = savedEx.saved.spId;

        SalesOrder so;
        so.docPref = QStringLiteral("SO");
        so.docNo = QStringLiteral("1");
        so.docDate = day(5);
        so.ordType = QStringLiteral("1");
        so.partyId = 40;
        so.customerId = 32;
        so.jobWork = QStringLiteral("Machining");
        so.effDate = day(6);
        so.remark = QStringLiteral("Urgent");
        // Three lines, each given its rates and then RecalcLine before it is added; the totals are
        // worked out only once all three are in.
        for (const auto& [prd, qty, rate] : {std::tuple{1, 10.0, 95.0}, std::tuple{2, 5.0, 160.0}, std::tuple{10, 8.0, 120.5}}) {
            OrderLine l;
            l.prdId = prd;
            l.qty = qty;
            l.rate = rate;
            l.exRate = 16;
            l.taxType = QStringLiteral("LST");
            l.taxRate = 4;
            // Product 10 is counted in the source's Dozen (unit 10); every other product uses unit
            // 1.
            l.unitId = prd == 10 ? 10 : 1;
            RecalcLine(l);
            so.lines.push_back(l);
        }
        CessEntry cess{-1, so.cessRate, 0};
        ComputeOrderTotals(so.lines, cess);
        // Terms 1 and 10; term 10 is the source-only "Payment against delivery".
        so.terms = {{1, QString(), QStringLiteral("30 days")}, {10, QString(), QStringLiteral("On delivery")}};
        // Special field 2, named Remark in the source.
        so.specialFields = {{2, QStringLiteral("Remark"), QString(), QStringLiteral("Rush")}};
        // Unlike the challan and invoice stores, the order store is given only the year and master
        // files.
        const auto savedSo = OrderStore(year, master, 1, 1, 1).SaveDocument(so, false, false);
        ASSERT_TRUE(savedSo.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        // The schedule rows in addPlainDocuments refer to this id.
        orderId = savedSo.saved.spOrdId;
    }

    // An invoice of party 40 with consignee 32, at 16 % duty, cess 2 %, VAT 4 % with a surcharge of
    // 10 %, its footer worked out as the window does.
    Invoice makeInvoice(InvoiceKind kind, const QString& prefix, const std::vector<std::tuple<long, double, double>>& lines)
    {
        // Fills the header, then builds each line through the same line functions the window uses,
        // and finally works out the footer with ComputeTotals once the footer rates are set.
        Invoice inv;
        inv.kind = kind;
        inv.docPref = prefix;
        inv.docNo = QStringLiteral("1");
        inv.docDate = day(12);
        inv.dueDays = QStringLiteral("30");
        // The due date is day(12) plus the 30 due days.
        inv.dueDate = day(42);
        inv.partyId = 40;
        inv.partyActId = 40;
        inv.consigneeId = 32;
        inv.exGoodId = 1;
        inv.orderNo = QStringLiteral("PO-77");
        inv.orderDate = day(1);
        inv.jobWork = QStringLiteral("Machining");
        inv.chapterHead = QStringLiteral("8482.10");
        inv.destination = QStringLiteral("Pune");
        inv.transport = QStringLiteral("Speed Roadways");
        inv.issDate = inv.docDate;
        inv.issTime = QTime(10, 15);
        inv.remvDate = inv.docDate;
        inv.remvTime = QTime(11, 30);
        inv.remark = QStringLiteral("Handle with care");
        // The line rules come from the header filled in above, so the header has to be complete
        // before the lines are built.
        const LineRules rules = LineRules::of(inv, {});
        int sr = 1;
        for (const auto& [prd, qty, rate] : lines) {
            InvoiceLine l;
            l.srNo = sr++;
            l.prdId = prd;
            l.unitId = prd == 10 ? 10 : 1;
            l.packId = 9;
            l.packNos = 2;
            l.remark = QStringLiteral("line %1").arg(l.srNo);
            // The rate is filled in first and the quantity set after it; SetLineQty is expected to
            // accept every quantity given here.
            FillProductLine(l, rate, rules, false, std::nullopt);
            EXPECT_TRUE(SetLineQty(l, qty, rules));
            SetLineExRate(l, 16);
            l.baseRate = l.rate;
            l.balance = 1e9;
            inv.lines.push_back(l);
        }
        inv.footer.dutyRate = 16;
        inv.footer.cessRate = 2;
        inv.footer.vatRate = 4;
        inv.footer.surRate = 10;
        ComputeTotals(inv, {});
        return inv;
    }

    // An SP document with one line per (product, qty, rate).
    long addSp(db::Connection& y, int docId, const char* prefix, int docNo, const QDate& date, int party,
               const char* upStk, const std::vector<std::tuple<int, double, double>>& lines, const db::Fields& more = {})
    {
        // The next SP id is the table's highest id plus one, or 1 when the table is empty, so rows
        // added after the stored documents follow their ids.
        const long id = Scalar(y, "SELECT coalesce(max(SPId), 0) + 1 FROM SP").toInt();
        db::Fields f{{"SPId", id},        {"NewId", 1},           {"OldId", 1},          {"DocId", docId},
                     {"DocPref", prefix}, {"DocNo", docNo},       {"DocDate", date},     {"SttsId", "1"},
                     {"Act1Id", party},   {"Grp1Id", 4},          {"Act2Id", 2},         {"Grp2Id", 6},
                     {"UpStk", upStk},    {"DocRmk", "plain"},    {"DiscVal", 5.0},      {"STaxVal", 12.5},
                     {"RoundUp", 0.35},   {"TransIns", 2.0},      {"AOVal2", 1.0},       {"LOVal2", 0.5},
                     {"IdMark1", "Job"},  {"DueDays", "15"},      {"FreightType", "2"},  {"LinkId", 7},
                     {"File1Id", 9999}};
        // Each column in `more` replaces a default of the same name or is appended; for example,
        // {"SttsId", "2"} turns the default "1" into "2".
        for (const auto& [column, value] : more) {
            const auto given = std::find_if(f.begin(), f.end(), [&](const auto& c) { return std::string(c.first) == column; });
            if (given != f.end())
                given->second = value;
            else
                f.emplace_back(column, value);
        }
        Insert(y, "SP", f);
        // Serial numbers run 3, 5, 7 and so on, never 1, 2, 3.
        int sr = 3;
        for (const auto& [prd, qty, rate] : lines) {
            // Every line takes the next free SPDetId, reading the table again after each insert.
            Insert(y, "SPDet", {{"SPDetId", Scalar(y, "SELECT coalesce(max(SPDetId), 0) + 1 FROM SPDet").toInt()},
                                {"SPId", id}, {"SrNo", sr}, {"PrdId", prd}, {"Qty", qty}, {"Rate", rate},
                                {"UnitId", prd == 10 ? 10 : 1}, {"PackId", 9}, {"Disc1Val", 1.0}, {"STax1Val", 0.5},
                                {"DRemark", QStringLiteral("remark %1").arg(sr)}, {"PrdExt3", "x"}, {"PGdnId", 5},
                                {"Qty1", 1.0}, {"Qty4", 4.0}});
            sr += 2;
        }
        return id;
    }

    // Adds a File1 voucher header and one File2 line per (account, effect, amount), and returns
    // the header id.
    long addVoucher(db::Connection& y, const char* docId, const char* prefix, int docNo, const QDate& date, int account,
                    const char* effect, double amount,
                    const std::vector<std::tuple<int, const char*, double>>& lines)
    {
        // The next id is the table's highest id plus one, as in addSp.
        const long id = Scalar(y, "SELECT coalesce(max(File1Id), 0) + 1 FROM File1").toInt();
        Insert(y, "File1", {{"File1Id", id}, {"NewId", 1}, {"OldId", 1}, {"DocId", docId}, {"DocPref", prefix},
                            {"DocNo", docNo}, {"DocDate", date}, {"DocTime", "10:30"}, {"SManId", 41},
                            {"SttsId", "3"}, {"LocId", 0}, {"ActId", account}, {"GrpId", 99}, {"ActEffect", effect},
                            {"DocAmt", amount}, {"DocRmk", "voucher"}, {"ChqNo", "CHQ-1"}, {"ChqDate", date},
                            {"DrawnBank", 46}, {"LnId", 4}, {"LinkId", 8}, {"CostId", 3}});
        for (const auto& [account2, effect2, amount2] : lines)
            Insert(y, "File2", {{"File2Id", Scalar(y, "SELECT coalesce(max(File2Id), 0) + 1 FROM File2").toInt()},
                                {"File1Id", id}, {"ActId", account2}, {"GrpId", 99}, {"ActEffect", effect2},
                                {"Amt", amount2}, {"DocRmk", "line"}, {"ChqNo", "CHQ-2"}, {"ChqDate", date},
                                {"DrawnBank", 46}, {"ACostId", 3}});
        return id;
    }

    // The kinds this module does not enter, as plain rows, and the rows no kind carries.
    void addPlainDocuments(db::Connection& y)
    {
        // Made from links: never carried.
        addSp(y, 164, "DC", 2, day(11), 40, "1", {{1, 1, 95}}, {{"SttsId", "2"}});
        // Goods receipt, purchase voucher, sales return and purchase return; the purchase return
        // alone gets UpStk "2".
        addSp(y, 125, "GR", 1, day(13), 34, "1", {{10, 6, 118.25}});
        addSp(y, 170, "PV", 1, day(14), 34, "1", {{1, 2, 10.3}, {2, 1, 7}});
        addSp(y, 168, "SR", 1, day(15), 40, "1", {{10, 1, 120.5}});
        addSp(y, kPurchaseReturnDocId, "PR", 1, day(16), 34, "2", {{2, 1, 150}});
        // Dated after the open year: not carried.
        addSp(y, 164, "DC", 3, gToDt.addDays(3), 40, "1", {{1, 1, 95}});
        // Refers to the other company's Ghost Traders (45) and Ghost Widget (12), to the
        // source-only salesman, godown and cost, and to the challan through DCGRN.
        quotationId = addSp(y, 77, "Q", 1, day(17), 40, "1", {{10, 2, 121}, {12, 1, 50}},
                            {{"SttsId", "2"}, {"Act2Id", 45}, {"SManId", 41}, {"GdnId", 5}, {"CostId", 3},
                             {"DCGRN", challanId}});
        // Two terms for the quotation, entered in the order 10 then 1.
        Insert(y, "SpTerm", {{"SPTermId", 1}, {"SPId", quotationId}, {"TermId", 10}, {"TermVal", "On delivery"}});
        Insert(y, "SpTerm", {{"SPTermId", 2}, {"SPId", quotationId}, {"TermId", 1}, {"TermVal", "30 days"}});

        // A schedule of the sales order: two lines, the first over two periods.
        Insert(y, "SPOrdSch", {{"SpOrdSchId", 1}, {"SPOrdId", orderId}, {"DocId", 1}, {"SchPref", ""}, {"SchNo", 4},
                               {"SchDate", day(7)}, {"SchFrDt", day(30)}, {"SchToDt", day(90)}, {"SchRmk", "first"}});
        Insert(y, "SPOrdSchD", {{"SpOrdSchDId", 1}, {"SpOrdSchId", 1}, {"SrNo", 4}, {"DetPrdId", 10}, {"SchType", "2"},
                                {"PrdQty", 6.0}, {"PrdRate", 120.5}, {"PrdDRmk", "split"}});
        Insert(y, "SPOrdSchD", {{"SpOrdSchDId", 2}, {"SpOrdSchId", 1}, {"SrNo", 7}, {"DetPrdId", 1}, {"SchType", "1"},
                                {"PrdQty", 10.0}, {"PrdRate", 95.0}});
        // Month 5 of the split covers days 30 to 45 and takes 2 of the 6.
        Insert(y, "PrdSch", {{"PrdSchId", 1}, {"SpOrdSchDId", 1}, {"SpOrdSchId", 1}, {"SchPrdId", 10}, {"SchMonth", 5},
                             {"SchFrDt", day(30)}, {"SchToDt", day(45)}, {"SchQty", 2.0}, {"PrdSchRmk", "a"}});
        Insert(y, "PrdSch", {{"PrdSchId", 2}, {"SpOrdSchDId", 1}, {"SpOrdSchId", 1}, {"SchPrdId", 10}, {"SchMonth", 6},
                             {"SchFrDt", day(60)}, {"SchToDt", day(75)}, {"SchQty", 4.0}});
        // A purchase order of open quantities.
        Insert(y, "SPOrd", {{"SPOrdId", 50}, {"NewId", 1}, {"OldId", 1}, {"DocId", 2}, {"DocPref", "PO"}, {"DocNo", 1},
                            {"DocDate", day(8)}, {"SttsId", "1"}, {"OrdIsOpen", "1"}, {"ActId", 34}, {"SManId", 41},
                            {"DocAmt", 0.0}, {"LinkId", 3}});
        // A purchase order line whose quantity is -1.
        Insert(y, "SPOrdDet", {{"SPOrdDetId", 50}, {"SPOrdId", 50}, {"SrNo", 1}, {"PrdId", 2}, {"Qty", -1.0},
                               {"UnitId", 1}, {"Rate", 150.0}, {"DRemark", "open"}});

        // Four opening stock rows: product 10 appears twice (rows 1 and 4), and row 3 is the other
        // company's Ghost Widget.
        Insert(y, "OpStk", {{"OpStkId", 1}, {"NewId", 1}, {"OldId", 1}, {"DocId", 85}, {"RefId", 1}, {"PrdId", 10},
                            {"GdnId", 5}, {"CostId", 3}, {"Qty", 50.0}, {"UnitId", 10}, {"Rate", 118.0},
                            {"BasQty", 50.0}, {"BasRate", 118.0}, {"SrNo", 1}, {"Rmk", "counted"}, {"PrdExt1", "A"}});
        Insert(y, "OpStk", {{"OpStkId", 2}, {"NewId", 1}, {"OldId", 1}, {"DocId", 85}, {"RefId", 1}, {"PrdId", 1},
                            {"Qty", 20.0}, {"UnitId", 1}, {"Rate", 90.0}, {"SrNo", 2}});
        Insert(y, "OpStk", {{"OpStkId", 3}, {"NewId", 1}, {"OldId", 1}, {"DocId", 85}, {"RefId", 1}, {"PrdId", 12},
                            {"Qty", 3.0}, {"UnitId", 1}, {"SrNo", 3}});
        Insert(y, "OpStk", {{"OpStkId", 4}, {"NewId", 1}, {"OldId", 1}, {"DocId", 85}, {"RefId", 1}, {"PrdId", 10},
                            {"Qty", 9.0}, {"UnitId", 10}, {"SrNo", 4}});

        const struct {
            int account;
            double amount;
        } balances[] = {{40, -500}, {1, 1000}, {13, 200}, {45, 70}, {31, 300}};
        int id = 1;
        // A braced list is evaluated left to right, so id++ gives OpBalId 1, 2, …, and DocNo then
        // reads the already incremented id, 2, 3, …, one above it.
        for (const auto& b : balances)
            Insert(y, "OpBal", {{"OpBalId", id++}, {"NewId", 1}, {"OldId", 1}, {"SttsId", "1"}, {"DocPref", "OB"},
                                {"DocNo", id}, {"DocDate", gFrDt}, {"ActId", b.account}, {"OpAmt", b.amount},
                                {"OpRmk", "brought forward"}, {"CostId", 3}});

        // One entry per kind: excess gets lines for products 10 and 1, shortage only the line for
        // product 10, with serial numbers starting at 5.
        for (const auto& [docId, prefix] : {std::pair{kExcessDocId, "EX"}, std::pair{kShortageDocId, "SH"}}) {
            const long entry = Scalar(y, "SELECT coalesce(max(SF1Id), 0) + 1 FROM SF1").toInt();
            Insert(y, "SF1", {{"SF1Id", entry}, {"NewId", 1}, {"OldId", 1}, {"DocId", docId}, {"DocPrefix", prefix},
                              {"DocNo", 1}, {"DocDate", day(18)}, {"PartyId", 40}, {"SManId", 41}, {"GdnId", 5},
                              {"CostId", 3}, {"SttsId", "2"}, {"LinkId", 6}});
            int sr = 5;
            for (int prd : {10, 1}) {
                Insert(y, "SF2", {{"SF2Id", Scalar(y, "SELECT coalesce(max(SF2Id), 0) + 1 FROM SF2").toInt()},
                                  {"SF1Id", entry}, {"SrNo", sr++}, {"PrdId", prd}, {"Qty", 3.0}, {"UnitId", prd == 10 ? 10 : 1},
                                  {"Rate", 99.0}, {"BasQty", 3.0}, {"BasRate", 99.0}, {"PGdnId", 5}});
                // Stops the shortage entry after its first line.
                if (docId == kShortageDocId)
                    break;
            }
        }

        // A cash deposit of 1500 split into lines of 1000 + 500.
        const long deposit = addVoucher(y, "62", "CD", 1, day(20), 46, "1", 1500, {{46, "2", 1000}, {31, "2", 500}});
        // The note counts add up to the deposit: 500 × 2 + 100 × 5 = 1500.
        Insert(y, "File4", {{"File4Id", 1}, {"File1Id", deposit}, {"Note", 500.0}, {"Nos", 2}});
        Insert(y, "File4", {{"File4Id", 2}, {"File1Id", deposit}, {"Note", 100.0}, {"Nos", 5}});
        // A withdrawal of 400 with one matching line.
        addVoucher(y, "63", "CW", 1, day(21), 46, "2", 400, {{46, "1", 400}});
        // A receipt of two parties into the bank.
        addVoucher(y, "67", "R", 1, day(22), 46, "1", 800, {{40, "2", 500}, {31, "2", 300}});
        // A receipt an invoice of another module posted: it travels with its document.
        const long posted = addVoucher(y, "67", "R", 2, day(22), 46, "1", 100, {{40, "2", 100}});
        // Names the voucher above as both the first and the last transaction of the engine's
        // range.
        Insert(y, "MdlsDefM", {{"MdlDefMId", 500}, {"MdlId", 2}, {"EngnId", 1}, {"EngnFrTrnId", posted},
                               {"EngnToTrnId", posted}, {"MdlFrTrnId", 77}});
        // Dated the day after the open year ends.
        addVoucher(y, "67", "R", 3, gToDt.addDays(1), 46, "1", 100, {{40, "2", 100}});
        addVoucher(y, "68", "P", 1, day(23), 40, "1", 100, {{46, "2", 100}});
        // A journal: two lines of one party and effect, the first split over two persons.
        const long journal = addVoucher(y, "69", "J", 1, day(24), 28, "2", 250, {{40, "1", 100}, {40, "1", 150}});
        // The lowest File2 id of the journal, which is its first line.
        const long firstLine = Scalar(y, "SELECT min(File2Id) FROM File2 WHERE File1Id = ?", {journal}).toInt();
        // The split of the first line: 60 here and 40 in the next row make up its 100.
        Insert(y, "File3", {{"File3Id", 1}, {"File1Id", journal}, {"File2Id", firstLine}, {"PersId", 40},
                            {"ActEffect", "1"}, {"Amt", 60.0}, {"ChqNo", "S1"}, {"DrawnBank", 46}});
        Insert(y, "File3", {{"File3Id", 2}, {"File1Id", journal}, {"File2Id", firstLine}, {"PersId", 31},
                            {"ActEffect", "1"}, {"Amt", 40.0}, {"ChqNo", "S2"}, {"DrawnBank", 0}});
        // A note against an account the destination lacks.
        addVoucher(y, "70", "D", 1, day(25), 40, "1", 80, {{45, "2", 80}});
        // A note whose amount is negative.
        addVoucher(y, "71", "C", 1, day(26), 31, "2", -50, {{12, "1", -50}});
    }

    // Runs a merge of the masters and every kind.
    MergeOutcome runMerge()
    {
        // Every kind from 0 up to kDocumentKinds − 1, in order.
        std::vector<DocumentKind> all;
        for (int k = 0; k < kDocumentKinds; ++k)
            all.push_back(static_cast<DocumentKind>(k));
        return runKinds(true, all);
    }

    // Runs a merge: the masters when asked for, then the kinds named.
    MergeOutcome runKinds(bool masters, const std::vector<DocumentKind>& kinds)
    {
        // Only the kinds named are switched on; the masters follow the flag.
        MergeOptions options;
        options.masters = masters;
        for (DocumentKind k : kinds)
            options.documents[static_cast<std::size_t>(k)] = true;
        // Progress reports are discarded.
        ProgressSink none;
        const auto outcome = RunMerge(*source, OpenDestination(), options, none, QDateTime::currentDateTime(),
                                      &MergeTransactions);
        // The run must have written its log.
        EXPECT_TRUE(outcome.logCreated);
        // gtest builds this message only on failure, so prompts.last() is called only when prompts
        // is not empty.
        EXPECT_TRUE(prompts.empty()) << "a run shows nothing: " << prompts.last().text.toStdString();
        return outcome;
    }

    // The run log's lines.
    QStringList logLines() const
    {
        // The log lives in the program folder, gAppPath.
        QFile f(QDir(gAppPath).filePath(QStringLiteral("DEzoza.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Lines end with CRLF, so a trailing empty piece is dropped: "a\r\nb\r\n" gives ["a",
        // "b"].
        QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }

    // The count of a count line by its label; -1 when the log has none.
    long logCount(const QString& label) const
    {
        // The first line that starts with the label wins, and the rest of that line is read as the
        // count; the label "Rows: " on the line "Rows: 12" gives 12.
        for (const QString& l : logLines())
            if (l.startsWith(label))
                return l.mid(label.size()).toLong();
        return -1;
    }

    // The destination id of the source master row's namesake (of the open company where the table
    // has a company column), found here by plain SQL; 0 when there is none.
    long mapped(const char* table, const char* idColumn, const char* nameColumn, const char* companyColumn,
                const db::Value& sourceId)
    {
        // Reads the name of the source row from the source's master file.
        const auto name = sourceMaster->query(std::string("SELECT ") + nameColumn + " FROM " + table + " WHERE " +
                                                  idColumn + " = ?",
                                              {sourceId});
        if (name.empty())
            return 0;
        // Matches names without regard to case or surrounding spaces and takes the lowest id;
        // before a merge, source cost 3 ("Workshop") maps to company 1's "workshop " at 7, not to
        // company 2's id 1.
        std::string sql = std::string("SELECT min(") + idColumn + ") FROM " + table + " WHERE upper(trim(" +
                          nameColumn + ")) = upper(trim(?))";
        db::Params params{name.at(0, 0)};
        // The company is fixed at 1 in the text; only the name is bound as a parameter.
        if (companyColumn) {
            sql += std::string(" AND ") + companyColumn + " = 1";
        }
        return gcnMaster->query(sql, params).at(0, 0).toInt();
    }
    long account(const db::Value& id) { return mapped("ActMst", "ActId", "ActName", "NewId", id); }
    long product(const db::Value& id) { return mapped("PrdMst", "PrdId", "PrdName", "NewId", id); }
    // UnitMst has no company column, so units match across the whole table.
    long unit(const db::Value& id) { return mapped("UnitMst", "UnitId", "UnitName", nullptr, id); }
    long godown(const db::Value& id) { return mapped("GdnMst", "GdnId", "GdnName", "NewId", id); }
    long cost(const db::Value& id) { return mapped("CostMst", "CostId", "CostName", "NewId", id); }
    // The account's group as the destination's ActMst holds it.
    long groupOf(long actId) { return Scalar(*gcnMaster, "SELECT ActGrpId FROM ActMst WHERE ActId = ?", {actId}).toInt(); }

    // Every row of every table of the open year, in a text: the same text, the same file contents.
    std::string yearContents()
    {
        // Lists the tables by name and each table's rows by rowid, joining values with "|", so two
        // snapshots are equal exactly when every row and value is.
        std::string all;
        for (const auto& t : gcnYear->query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            const std::string table = t[0].toText();
            all += "[" + table + "]\n";
            for (const auto& row : gcnYear->query("SELECT * FROM " + table + " ORDER BY rowid")) {
                for (const auto& v : row)
                    all += Show(v) + "|";
                all += "\n";
            }
        }
        return all;
    }

    QTemporaryDir sourceDir;
    // Taken in SetUp after the source is built and before it is opened.
    std::map<QString, QByteArray> sourceHashes;
    std::unique_ptr<MergeSource> source;
    // Taken from the merge source in SetUp and reset before it in TearDown.
    db::ConnectionPtr sourceYear, sourceMaster;
    // Filled in while the source is built: the first four by addStoredDocuments, quotationId by
    // addPlainDocuments.
    long challanId = 0, invoiceId = 0, exciseInvoiceId = 0, orderId = 0, quotationId = 0;
    double invoiceNet = 0;
};

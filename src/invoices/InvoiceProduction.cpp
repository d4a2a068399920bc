/*
 * Builds, rewrites and removes the automatic issue-to-production and receipt-from-production
 * documents of a 165 invoice, all on the year connection inside the caller's transaction.
 * WriteProductionDocuments checks the invoice kind and the production mode, reads the party's
 * account group once, and calls writeDocument for the issue with lines exploded through bills of
 * materials, then for the receipt with the invoice's lines copied as they are. writeDocument finds
 * the document written before through the invoice's System row, then writes the SP header, the
 * stock and production-stock entries, the SPDet lines, the two ties and the System row.
 * RemoveProductionDocument undoes one such document; writeDocument calls it for a System row whose
 * document has vanished, and the invoice's delete calls it for each System row.
 */
#include "InvoiceProduction.h"

#include "DocNumbering.h"
#include "LibFun01.h"
#include "StockPosting.h"
#include "db/InsertRow.h"
#include "lookups/DocumentKinds.h"

#include <vector>

namespace {

using db::Fields;

// The DocPref of every automatic document and the prefix its number series is proposed under; the
// stock entries are headed with it as well.
const QString kAutoPrefix = QStringLiteral("Auto");

// One SPDet line of an automatic document before it is written. srNo is the serial of the invoice
// line it comes from, so every input exploded from one invoice line carries that line's serial.
struct AutoLine {
    int srNo = 0;
    long prdId = 0;
    double qty = 0;
    long unitId = 0;
    double rate = 0;
    QString remark;
};

// The invoice line's serial, or its 1-based position when it has none: the third line (index 2)
// with srNo 0 gets 3.
int serialOf(const InvoiceLine& l, std::size_t index)
{
    return l.srNo > 0 ? l.srNo : static_cast<int>(index) + 1;
}

// The inputs one invoice line takes out of stock: through the company's bill of materials for the
// line's product with the latest date on or before the invoice date, among bills that have inputs
// (of two bills of that date, the later entered). No bill, no lines.
std::vector<AutoLine> explode(InvoiceSaveContext& c, const InvoiceLine& l, int srNo)
{
    // A line without a real product, zero or negative as the challan summary's, has no bill of
    // materials to explode.
    if (l.prdId <= 0)
        return {};
    // Only the date part of DocDate (its first ten characters) is compared with the invoice date.
    // Column 0 of the one row is the bill's id and column 1 its output quantity, both read below.
    const auto bill = c.master.query(
        "SELECT b.BOM1Id, b.OpQty FROM BOM1 b WHERE b.NewId = ? AND b.LocId = ? AND b.OPPrdId = ? "
        "AND substr(b.DocDate, 1, 10) <= ? AND EXISTS (SELECT 1 FROM BOM2 i WHERE i.BOM1Id = b.BOM1Id) "
        "ORDER BY substr(b.DocDate, 1, 10) DESC, b.BOM1Id DESC LIMIT 1",
        {c.newId, c.locId, l.prdId, c.invoice.docDate});
    if (bill.empty())
        return {};
    // How many units of output the bill's input quantities make.
    const double opQty = bill.at(0, 1).toDouble();
    // Written as a negation so that a negative quantity and a NaN are refused as well as zero.
    if (!(opQty > 0)) {
        // The input quantities are per OpQty units of output: a bill that makes nothing cannot say
        // how much the invoiced quantity needs, and no figure may be made up for it.
        const auto product = c.master.query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {l.prdId});
        // The product is named by code and name joined by a space, or by its bare id when PrdMst
        // has no row; the name is trimmed below so an empty code leaves no leading space.
        const QString name = product.empty() ? QString::number(l.prdId)
                                             : product.at(0, 0).toQString() + QLatin1Char(' ') + product.at(0, 1).toQString();
        throw SaveRefused(Notice{QStringLiteral("(Saving): Division by zero: the bill of materials of ") +
                                            name.trimmed() + QStringLiteral(" has an output quantity of 0."),
                                        QStringLiteral("Informative message"), prompt::Icon::Warning});
    }
    std::vector<AutoLine> lines;
    // Inputs come in rowid order, so the issue lists them in the order the bill keeps them.
    for (const auto& input : c.master.query("SELECT IPPrdId, IPQty, IPUnitId, Rate FROM BOM2 WHERE BOM1Id = ? "
                                            "ORDER BY rowid",
                                            {bill.at(0, 0)})) {
        AutoLine a;
        a.srNo = srNo;
        a.prdId = static_cast<long>(input[0].toInt());
        // Input quantity scaled to the invoiced quantity: a bill that makes 10 units from 4 kg of
        // an input, on an invoice line of 25 units, gives 25 × 4 / 10 = 10 kg.
        a.qty = l.qty * input[1].toDouble() / opQty;
        a.unitId = static_cast<long>(input[2].toInt());
        // The rate is the bill's rate for the input, not the invoice line's.
        a.rate = input[3].toDouble();
        // Every input keeps the remark of the invoice line it was exploded from.
        a.remark = l.remark;
        lines.push_back(a);
    }
    return lines;
}

// The issue's lines for the whole invoice, invoice line after invoice line, each contributing its
// inputs in bill order. A line without a bill contributes nothing, so an invoice none of whose
// products has a bill still gets an issue document, with no lines.
std::vector<AutoLine> issueLines(InvoiceSaveContext& c)
{
    std::vector<AutoLine> lines;
    const auto& invoiceLines = c.invoice.lines;
    for (std::size_t i = 0; i < invoiceLines.size(); ++i) {
        auto inputs = explode(c, invoiceLines[i], serialOf(invoiceLines[i], i));
        lines.insert(lines.end(), inputs.begin(), inputs.end());
    }
    return lines;
}

// The receipt brings in the invoiced goods themselves: one line per invoice line with its product,
// quantity, unit, rate as entered and remark. Challan summary lines are copied too; writeDocument
// keeps them out of stock.
std::vector<AutoLine> receiptLines(const InvoiceSaveContext& c)
{
    std::vector<AutoLine> lines;
    const auto& invoiceLines = c.invoice.lines;
    for (std::size_t i = 0; i < invoiceLines.size(); ++i) {
        const InvoiceLine& l = invoiceLines[i];
        lines.push_back({serialOf(l, i), l.prdId, l.qty, l.unitId, l.rate, l.remark});
    }
    return lines;
}

// The party's account group, read through ActMst; WriteProductionDocuments reads it once and puts
// it into Grp1Id of both documents.
int partyGroupOf(InvoiceSaveContext& c)
{
    return static_cast<int>(GetFieldValue(c.master,
                                          "SELECT g.ActGrpId FROM ActGrpMst g, ActMst a WHERE a.ActGrpId = g.ActGrpId "
                                          "AND a.ActId = ?",
                                          {c.invoice.partyId})
                                .toInt());
}

// The invoice's System row for the kind and the document it names; zeros when there is none.
std::pair<long, long> systemRowOf(db::Connection& cn, long invoiceId, int kind)
{
    // ScrId is the invoice's SPId and DstDocId the automatic document's kind; of several matching
    // rows the one with the lowest SystemId is taken. DstId is the automatic document's SPId.
    const auto rs = cn.query("SELECT SystemId, DstId FROM System WHERE ScrType = '1' AND ScrId = ? AND ScrDocId = ? "
                             "AND DstType = '1' AND DstDocId = ? ORDER BY SystemId LIMIT 1",
                             {invoiceId, DocIdSales165, kind});
    if (rs.empty())
        return {0, 0};
    // Returned as {SystemId, DstId}: writeDocument keeps the first to update the System row and
    // the second as the document to rewrite.
    return {static_cast<long>(rs.at(0, 0).toInt()), static_cast<long>(rs.at(0, 1).toInt())};
}

// Writes one automatic document of `kind` (issue or receipt) with `lines` and returns the ids of
// the header, entries, ties and System row, which the caller stores in ctx.saved.
AutoDocIds writeDocument(InvoiceSaveContext& c, int kind, const std::vector<AutoLine>& lines, int partyGroup)
{
    db::Connection& cn = c.year;
    const Invoice& inv = c.invoice;
    // Today's date goes into every header date column except DocDate, which takes the invoice's
    // date.
    const QDate today = QDate::currentDate();
    const bool issue = kind == DocIdIssueToProduction;
    AutoDocIds ids;

    // The document this invoice wrote before, when it is still there. A System row whose document
    // is gone leaves entries behind only when no other document took its id since; those go.
    auto [systemId, known] = systemRowOf(cn, c.saved.spId, kind);
    // Stays 0 until read from the stored document or proposed for a new one; the stock entries are
    // numbered with it.
    long docNo = 0;
    if (known > 0) {
        const auto stored = cn.query("SELECT DocId, DocNo FROM SP WHERE SPId = ?", {known});
        // The id is rewritten only while SP holds a document of this very kind at it; an id that
        // an invoice or another kind of document holds is never overwritten as this automatic
        // document.
        if (!stored.empty() && stored.at(0, 0).toInt() == kind) {
            docNo = static_cast<long>(stored.at(0, 1).toInt());
        } else {
            // RemoveProductionDocument leaves a document of another kind alone and clears only
            // what was left under a vanished id. With known at 0 the code below adds a fresh
            // document, while systemId is kept so the same System row is pointed at it.
            RemoveProductionDocument(cn, known, kind);
            known = 0;
        }
    }

    // Header. The issue credits the sales account as the invoice's voucher does; the receipt names
    // no account.
    const Fields header{
        {"NewID", c.newId}, {"OldId", c.oldId}, {"LocId", c.locId}, {"SManId", 0}, {"GdnId", 0}, {"IdMark1", ""},
        {"IdMark2", ""}, {"DocId", kind}, {"DocDate", inv.docDate}, {"Grp1Id", partyGroup}, {"Act1Id", inv.partyId},
        {"Grp2Id", issue ? kSalesGroup : 0}, {"Act2Id", issue ? kSalesAccount : 0}, {"CNTId", 0}, {"CustId", 0},
        {"NatRmvId", 0}, {"CatId", 0}, {"DueDays", ""}, {"DCNo", ""}, {"DCDate", today}, {"PONo", ""},
        {"PODate", today}, {"DispThrough", ""}, {"DispDocNo", ""}, {"DispDocDate", today}, {"Destination", ""},
        {"TermsDelevary", ""}, {"BillNo", ""}, {"BillDate", today}, {"DiscRate", 0}, {"DiscVal", 0},
        {"STaxType", 0}, {"STaxRate", 0}, {"STaxVal", 0}, {"SurRate", 0}, {"SurVal", 0}, {"TOTRate", 0},
        {"TOTVal", 0}, {"AddOthRate", 0}, {"AddOthVal", 0}, {"LessOthRate", 0}, {"LessOthVal", 0}, {"RoundUp", 0},
        {"AmtRct", 0}, {"IssDate", today}, {"IssTime", "00:00"}, {"RemvDate", today}, {"RemvTime", "00:00"},
        {"DocRmk", inv.remark}, {"File1Id", 0}, {"VehNo", ""}, {"LRNo", ""}, {"LRDate", today}, {"FreightType", ""},
        {"FreightVal", 0}, {"TPTName", ""}, {"LinkId", 0}, {"SttsId", ""}, {"UpStk", "1"}, {"DCGRN", 0},
        {"PackChrgRate", 0}, {"PackChrgVal", 0}, {"ExcRate", 0}, {"ExcVal", 0}, {"TransIns", 0},
        {"UserId", c.userId}, {"CostId", 0}, {"Ext1", " "}, {"Ext2", 0}, {"Ext3", " "}};
    // The header carries no SPId, DocPref or DocNo, so a rewrite keeps the document's id, prefix
    // and number.
    if (known > 0) {
        ids.spId = known;
        db::UpdateRow(cn, "SP", header, "SPId", ids.spId);
    } else {
        // A new document takes the id after the current maximum SPId and the number its kind's
        // series proposes under the "Auto" prefix.
        ids.spId = static_cast<long>(GetNextId(cn, "SELECT max(SPId) FROM SP"));
        docNo = DocSeries(cn, SPSeriesSpec, c.newId, c.oldId, kind).proposeDocNo(kAutoPrefix);
        // Key and number columns first, then the header's columns.
        Fields cols{{"SPId", ids.spId}, {"DocPref", kAutoPrefix}, {"DocNo", docNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        db::InsertRow(cn, "SP", cols);
    }

    // Stock and production-stock entries: rewritten when found through their ties, else added with
    // the document's number; their old lines go with the rewrite.
    const StockHeader entry{c.newId, c.oldId, c.locId, kind, kAutoPrefix, docNo, inv.docDate,
                            inv.partyId, QStringLiteral("1"), c.userId};
    long stockTie = 0, stockEntry = 0, productionTie = 0, productionEntry = 0;
    if (known > 0) {
        if (const auto tie = FindTie(cn, known, TieEngine::Stock)) {
            stockTie = tie->tieId;
            stockEntry = tie->postedId;
        }
        if (const auto tie = FindTie(cn, known, TieEngine::Production)) {
            productionTie = tie->tieId;
            productionEntry = tie->postedId;
        }
    }
    // The true flag makes both entries be written for every automatic document, unlike the
    // invoice's own stock, whose flag follows noStockUpdate.
    StockPosting stock(cn, StockFamily::Stock, true);
    ids.sf1Id = stock.writeHeader(entry, stockEntry);
    // Set after writeHeader, so these columns hold these values whatever the header write left in
    // them.
    cn.execute("UPDATE SF1 SET CostId = 0, SF1Ext = '' WHERE SF1Id = ?", {ids.sf1Id});
    StockPosting production(cn, StockFamily::Production, true);
    ids.psf1Id = production.writeHeader(entry, productionEntry);
    cn.execute("UPDATE PSF1 SET CostId = 0, PSF1Ext = '' WHERE PSF1Id = ?", {ids.psf1Id});

    // Lines
    cn.execute("DELETE FROM SPDet WHERE SPId = ?", {ids.spId});
    // Each line takes its SPDetId from the maximum read again before each insert, which the
    // previous insert has raised.
    for (const AutoLine& l : lines) {
        db::InsertRow(cn, "SPDet",
                      {{"SPDetId", static_cast<long>(GetNextId(cn, "SELECT max(SPDetId) FROM SPDet"))},
                       {"SPId", ids.spId}, {"SrNo", l.srNo}, {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId},
                       {"Rate", l.rate}, {"Disc1Rate", 0}, {"Disc1Val", 0}, {"Disc2Rate", 0}, {"Disc2Val", 0},
                       {"ExRate", 0}, {"ExPUnit", 0}, {"RgEntNo", ""}, {"RgPgNo", ""}, {"PrdExt3", l.remark},
                       {"PrdExt4", ""}, {"PrdExt5", ""}, {"Qty1", 0}, {"Qty2", 0}, {"Qty3", 0}, {"Qty4", 0},
                       {"PackId", 0}, {"ArtNo", 0}, {"SPDetExt", ""}});
        // A challan's summary line names no product: there is nothing to move in or out of stock.
        if (l.prdId > 0) {
            // The same movement goes to both the stock entry and the production-stock entry.
            const StockLine moved{l.srNo, l.prdId, l.qty, l.unitId, l.rate};
            stock.addLine(moved);
            production.addLine(moved);
        }
    }
    // Clears the extension column on every line row of the entry after all lines are added.
    cn.execute("UPDATE SF2 SET SF2Ext = '' WHERE SF1Id = ?", {ids.sf1Id});
    cn.execute("UPDATE PSF2 SET PSF2Ext = '' WHERE PSF1Id = ?", {ids.psf1Id});

    // Ties to the entries, then the tie to the invoice.
    ids.stockTieId = stock.writeTie(stockTie, ids.spId, inv.docDate, c.engnDat);
    ids.productionTieId = production.writeTie(productionTie, ids.spId, inv.docDate, c.engnDat);
    // The invoice is the source (ScrId its SPId, ScrDocId 165) and this document the destination;
    // systemRowOf, LoadInvoice and DeleteDocument find it by these columns.
    const Fields system{{"ScrType", "1"}, {"ScrId", c.saved.spId}, {"ScrDocId", DocIdSales165}, {"DstType", "1"},
                        {"DstId", ids.spId}, {"DstDocId", kind}, {"SysExt", " "}};
    // An existing System row is reused even when the document behind it was added afresh, so the
    // invoice keeps one row per kind.
    if (systemId > 0) {
        db::UpdateRow(cn, "System", system, "SystemId", systemId);
        ids.systemId = systemId;
    } else {
        ids.systemId = static_cast<long>(GetNextId(cn, "SELECT max(SystemId) FROM System"));
        Fields cols{{"SystemId", ids.systemId}};
        cols.insert(cols.end(), system.begin(), system.end());
        db::InsertRow(cn, "System", cols);
    }
    return ids;
}

} // namespace

// Refuses without touching anything a non-positive id, any kind but issue and receipt, and an id
// that SP holds under another kind. The stock and production-stock entries go before the lines and
// the header; the header delete repeats the DocId condition. The result is taken from the read
// before the deletes, so a vanished document gives false even though its leftovers were removed.
bool RemoveProductionDocument(db::Connection& year, long spId, int kind)
{
    if (spId <= 0 || (kind != DocIdIssueToProduction && kind != DocIdReceiveFromProduction))
        return false;
    const auto stored = year.query("SELECT DocId FROM SP WHERE SPId = ?", {spId});
    if (!stored.empty() && stored.at(0, 0).toInt() != kind)
        return false;
    DeleteDocumentStock(year, spId, StockFamily::Stock);
    DeleteDocumentStock(year, spId, StockFamily::Production);
    year.execute("DELETE FROM SPDet WHERE SPId = ?", {spId});
    year.execute("DELETE FROM SP WHERE SPId = ? AND DocId = ?", {spId, kind});
    return !stored.empty();
}

// Modes are compared as exact strings: " 2" or any other value writes nothing.
bool ProductionModeWritesIssue(const QString& mode)
{
    return mode == QLatin1String("2") || mode == QLatin1String("3");
}

// Only mode "3" writes the receipt, and ProductionModeWritesIssue is true for it, so a receipt is
// never written without an issue.
bool ProductionModeWritesReceipt(const QString& mode)
{
    return mode == QLatin1String("3");
}

// When the mode asks for the issue only, ctx.saved.receiptDoc is not written here and keeps
// whatever it held.
void WriteProductionDocuments(InvoiceSaveContext& ctx, const QString& mode)
{
    if (ctx.invoice.kind != InvoiceKind::Sales165 || !ProductionModeWritesIssue(mode))
        return;
    // Read only after the kind and the mode say that something will be written.
    const int partyGroup = partyGroupOf(ctx);
    ctx.saved.issueDoc = writeDocument(ctx, DocIdIssueToProduction, issueLines(ctx), partyGroup);
    if (ProductionModeWritesReceipt(mode))
        ctx.saved.receiptDoc = writeDocument(ctx, DocIdReceiveFromProduction, receiptLines(ctx), partyGroup);
}

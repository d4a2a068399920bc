// The kinds kept in SP and SPDet: stock documents (challans, goods received notes), bills (invoices
// and returns, with their voucher) and quotations (with their terms). They share the header and the
// lines; what each kind writes beside them follows its own steps below.

#include "MergeDocumentKinds.h"

#include "Format.h"
#include "LinkPosting.h"
#include "StockPosting.h"
#include "lookups/DocumentKinds.h"

#include <map>
#include <stdexcept>

namespace merge {

namespace tables {
// The excisable goods a 165 invoice names in NatRmvId; no company column.
const MasterTable ExGood{"ExGood", "ExGoodId", nullptr, nullptr, 1, {{"ExGoodName", KeyColumn::Kind::Name}}};
} // namespace tables

namespace {

enum class SpKind { StockDocument, Bill, Quotation };

// The voucher of a bill: which side the party takes and which the fixed account, by the kind's class.
struct VoucherSides {
    bool partyOnHeader;
    long fixedGroup;
    long fixedAccount;
    const char* headerEffect;
    const char* lineEffect;
};

constexpr long kSalesGroup = 6, kSalesAccount = 2, kPurchaseGroup = 7, kPurchaseAccount = 3;

VoucherSides sidesOf(const QString& classCode)
{
    if (classCode == QLatin1String("SALE"))
        return {true, kSalesGroup, kSalesAccount, "1", "2"};
    if (classCode == QLatin1String("PURC"))
        return {true, kPurchaseGroup, kPurchaseAccount, "2", "1"};
    if (classCode == QLatin1String("SLRT"))
        return {false, kSalesGroup, kSalesAccount, "1", "2"};
    if (classCode == QLatin1String("PRRT"))
        return {true, kPurchaseGroup, kPurchaseAccount, "1", "2"};
    throw std::logic_error("no voucher accounts for the class " + classCode.toStdString());
}

// The document amount: the lines' value less their discounts with their tax, then the header's
// charges and deductions; the round-off is not in it. With `linesToThePaisa` each line's quantity x
// rate is rounded before it is added, as the program's save adds an invoice's lines up.
double documentAmount(const SourceRow& h, const SourceRows& lines, bool linesToThePaisa = false)
{
    double amount = 0;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const SourceRow l(lines, r);
        const double value = Number(l["Qty"]) * Number(l["Rate"]);
        amount += (linesToThePaisa ? RoundHalfAway(value) : value) - Number(l["Disc1Val"]) - Number(l["Disc2Val"]) +
                  Number(l["STax1Val"]);
    }
    amount += -Number(h["DiscVal"]) + Number(h["PackChrgVal"]) + Number(h["ExcVal"]) + Number(h["ETVal"]) +
              Number(h["STaxVal"]) + Number(h["SurVal"]) + Number(h["TOTVal"]) + Number(h["AddOthVal"]) -
              Number(h["LessOthVal"]) + Number(h["TransIns"]) + Number(h["AOVal2"]) - Number(h["LOVal2"]);
    return RoundHalfAway(amount);
}

// The net a bill's voucher posts, as the bill's own save posted it: the amount of the source's
// voucher tied to the bill, when it has one of its own number; else worked out as the save works
// out an invoice's net (the lines to the paisa, the header's charges and deductions, the round-off).
double voucherNet(const DocumentMergeContext& c, const SourceRow& h, const SourceRows& lines)
{
    if (const auto tie = FindTie(c.sourceYear, h.id("SPId"), TieEngine::Voucher)) {
        const auto posted = c.sourceYear.query("SELECT DocAmt FROM File1 WHERE File1Id = ? AND NewId = ? AND OldId = ? "
                                               "AND DocId = ? AND DocNo = ? AND DocAmt IS NOT NULL",
                                               {tie->postedId, c.sourceCompanyId, c.sourceYearId, h["DocId"].toText(),
                                                h["DocNo"]});
        if (!posted.empty())
            return posted.at(0, 0).toDouble();
    }
    return RoundHalfAway(documentAmount(h, lines, true) + Number(h["RoundUp"]));
}

// What the log calls the document a header's DCGRN names when its copy is missing. The document's
// own kind decides, since a return may name either a challan or a goods receipt note; a kind that
// is neither is taken for what the column holds on the header's side: a goods receipt note on the
// purchase side, a challan elsewhere.
QString dcGrnName(const db::Value& docId, const QString& classCode)
{
    const QString family = GetVoucherType(static_cast<int>(docId.toInt()));
    const bool purchaseSide = classCode == QLatin1String("PURC") || classCode == QLatin1String("PRRT") ||
                              classCode == QLatin1String("MRNS");
    const bool received = family == QLatin1String("GRN") || (family != QLatin1String("GDN") && purchaseSide);
    return received ? QStringLiteral("goods receipt note") : QStringLiteral("challan");
}

// The source header's columns the three kinds copy alike, in the order written.
void addCopiedColumns(db::Fields& f, const SourceRow& s, SpKind kind)
{
    const auto copy = [&](const char* column) { f.emplace_back(column, s[column]); };
    const auto text = [&](const char* column) { f.emplace_back(column, AsText(s[column])); };
    copy("DueDays");
    text("DCNo");
    copy("DCDate");
    text("PONo");
    copy("PODate");
    text("DispThrough");
    text("DispDocNo");
    copy("DispDocDate");
    text("Destination");
    text("TermsDelevary");
    text("BillNo");
    copy("BillDate");
    copy("DiscRate");
    copy("DiscVal");
    if (kind == SpKind::Quotation)
        copy("STaxType");
    else
        text("STaxType");
    for (const char* column : {"STaxRate", "STaxVal", "SurRate", "SurVal", "TOTRate", "TOTVal", "AddOthRate",
                               "AddOthVal", "LessOthRate", "LessOthVal", "RoundUp", "AmtRct", "IssDate"})
        copy(column);
    text("IssTime");
    copy("RemvDate");
    text("RemvTime");
    text("DocRmk");
}

// The header of a new document, in the order the columns are written. File1Id and DCGRN name the
// copies of the source's voucher and challan or goods receipt note (0 when those were not merged);
// a bill names its voucher once it has written it. The merge carries no link rows, so the link id
// is 0. `classCode` is the kind's class, "" for quotations.
db::Fields headerOf(DocumentScope& m, const SourceRow& s, SpKind kind, const QString& classCode, long spId, long party)
{
    const DocumentMergeContext& c = m.c;
    db::Fields f{{"SPId", spId}, {"DocId", s["DocId"]}, {"NewID", c.companyId}, {"OldId", c.yearId}};
    const auto copy = [&](const char* column) { f.emplace_back(column, s[column]); };
    const auto text = [&](const char* column) { f.emplace_back(column, AsText(s[column])); };

    if (kind == SpKind::Quotation) {
        text("DocPref");
        copy("DocNo");
        f.emplace_back("LocId", c.locId);
        f.emplace_back("SManId", m.mapSet(tables::ActMst, s["SManId"], "salesman"));
        f.emplace_back("GdnId", m.map(tables::GdnMst, s["GdnId"], "godown"));
        f.emplace_back("CostId", m.map(tables::CostMst, s["CostId"], "cost centre"));
        copy("DocDate");
        f.emplace_back("SttsId", c.sttsId);
    } else {
        copy("SttsId");
        f.emplace_back("LocId", c.locId);
        if (kind == SpKind::Bill) {
            f.emplace_back("GdnId", m.mapSet(tables::GdnMst, s["GdnId"], "godown"));
            f.emplace_back("CostId", m.mapSet(tables::CostMst, s["CostId"], "cost centre"));
            text("IdMark1");
            text("IdMark2");
        } else {
            f.emplace_back("GdnId", m.map(tables::GdnMst, s["GdnId"], "godown"));
            f.emplace_back("CostId", m.map(tables::CostMst, s["CostId"], "cost centre"));
            f.emplace_back("IdMark1", m.cutToYearColumn("SP", "IdMark1", s["IdMark1"]));
            f.emplace_back("IdMark2", m.cutToYearColumn("SP", "IdMark2", s["IdMark2"]));
        }
        f.emplace_back("SManId", m.mapSet(tables::ActMst, s["SManId"], "salesman"));
        text("DocPref");
        copy("DocNo");
        copy("DocDate");
    }
    const long second = m.map(tables::ActMst, s["Act2Id"], "second account");
    f.emplace_back("Act1Id", party);
    f.emplace_back("Grp1Id", m.groupOf(party));
    f.emplace_back("Act2Id", second);
    f.emplace_back("Grp2Id", m.groupOf(second));
    if (kind == SpKind::Quotation) {
        f.emplace_back("CNTId", 0);
    } else {
        f.emplace_back("CNTId", m.mapSet(tables::ActMst, s["CNTId"], "consignee"));
        f.emplace_back("CustId", m.mapSet(tables::ActMst, s["CustId"], "customer"));
        // The 165 invoice keeps its excisable goods where the others keep their nature of removal.
        if (s["DocId"].toInt() == DocIdSales165)
            f.emplace_back("NatRmvId", m.mapSet(tables::ExGood, s["NatRmvId"], "excisable goods"));
        else
            f.emplace_back("NatRmvId", m.mapSet(tables::NatRmvMst, s["NatRmvId"], "nature of removal"));
        f.emplace_back("CatId", m.mapSet(tables::CngeeCat, s["CatId"], "consignee category"));
    }
    addCopiedColumns(f, s, kind);
    f.emplace_back("File1Id", kind == SpKind::Bill ? 0 : MergedRow(m, kVouchers, s["File1Id"], "voucher"));
    text("VehNo");
    text("LRNo");
    copy("LRDate");
    text("FreightType");
    copy("FreightVal");
    text("TPTName");
    f.emplace_back("LinkId", 0);
    f.emplace_back("DCGRN", MergedRow(m, kSpDocuments, s["DCGRN"],
                                      [&classCode](const db::Value& docId) { return dcGrnName(docId, classCode); }));
    if (kind == SpKind::Quotation) {
        copy("UpStk");
    } else {
        text("UpStk");
        for (const char* column : {"PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal", "ETRate", "ETVal", "TransIns"})
            copy(column);
        if (kind == SpKind::Bill)
            f.emplace_back("SpExt", "");
        for (const char* column :
             {"OctrRate", "OctrVal", "AORate2", "AOVal2", "LORate2", "LOVal2", "Ext1", "Ext2", "Ext3"})
            copy(column);
    }
    f.emplace_back("UserId", c.userId);
    if (kind == SpKind::Quotation)
        f.emplace_back("SpExt", "");
    return f;
}

// A line of a new document, numbered anew.
db::Fields lineOf(DocumentScope& m, const SourceRow& l, SpKind kind, long spId, int srNo, long product, long unit)
{
    db::Fields f{{"SPDetId", m.nextId("SPDet", "SPDetId")}, {"SPId", spId}, {"SrNo", srNo}, {"PrdId", product},
                 {"Qty", l["Qty"]}, {"UnitId", unit}};
    const auto copy = [&](const char* column) { f.emplace_back(column, l[column]); };
    const auto text = [&](const char* column) { f.emplace_back(column, AsText(l[column])); };
    for (const char* column :
         {"RetlCode", "Rate", "MRPRate", "Disc1Rate", "Disc1Val", "Disc2Rate", "Disc2Val", "ExRate", "ExPUnit"})
        copy(column);
    for (const char* column : {"RgEntNo", "RgPgNo", "PrdExt3", "PrdExt4", "PrdExt5"})
        text(column);
    f.emplace_back("SPDetExt", "");
    for (const char* column : {"Qty1", "Qty2", "Qty3", "Qty4"})
        copy(column);
    if (kind == SpKind::Quotation) {
        f.emplace_back("PGdnId", m.map(tables::GdnMst, l["PGdnId"], "line godown"));
        return f;
    }
    f.emplace_back("PackId", m.map(tables::PackMst, l["PackId"], "packing"));
    for (const char* column : {"ArtNo", "STax1Rate", "STax1Val", "EDRate", "EDVal"})
        copy(column);
    text("DRemark");
    return f;
}

// A line's product: a challan's summary line (-1) names no product and keeps its mark.
long productOf(DocumentScope& m, const db::Value& sourceId)
{
    return sourceId.toInt() < 0 ? static_cast<long>(sourceId.toInt()) : m.map(tables::PrdMst, sourceId, "product");
}

class SpDocuments {
public:
    SpDocuments(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p, SpKind kind)
        : m_(c), k_(k), p_(p), kind_(kind)
    {
    }

    std::vector<CountLine> run()
    {
        const SourceRows docs =
            SelectSourceDocuments(m_, "SELECT * FROM SP", MakeIdList(k_.docIds), "DocDate", "", "SPId");
        ForEachSourceRow(docs, p_, [this](const SourceRow& s) { copy(s); });
        if (kind_ == SpKind::Bill && m_.addedCount() > 0)
            m_.note(QStringLiteral("Not carried with them: their excise register rows and bill-wise open items"));
        return {m_.report(k_.label)};
    }

private:
    void copy(const SourceRow& s)
    {
        const QString name = DocumentName(s["DocPref"], s["DocNo"], s["DocDate"]);
        m_.setRow(name);
        if (LeftOut(m_, s, "SP", "DocPref", kind_ != SpKind::Quotation))
            return;

        const DocumentMergeContext& c = m_.c;
        const long sourceId = s.id("SPId");
        const SourceRows lines(c.sourceYear.query("SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {sourceId}));
        const double amount = kind_ == SpKind::Quotation ? 0.0 : documentAmount(s, lines);

        const long spId = m_.nextId("SP", "SPId");
        const long party = m_.map(tables::ActMst, s["Act1Id"], "party");
        db::InsertRow(c.year, "SP", headerOf(m_, s, kind_, k_.classCode, spId, party));
        c.merged.add(kSpDocuments, sourceId, spId);
        m_.added();
        const int docId = static_cast<int>(s["DocId"].toInt());
        const QString docPref = AsText(s["DocPref"]).toQString();
        const long docNo = static_cast<long>(s["DocNo"].toInt());
        const QDate docDate = s["DocDate"].toDate();

        if (kind_ == SpKind::Quotation) {
            int srNo = 0;
            for (std::size_t r = 0; r < lines.size(); ++r) {
                const SourceRow l(lines, r);
                m_.setRow(name + QStringLiteral(", line %1").arg(r + 1));
                db::InsertRow(c.year, "SPDet",
                              lineOf(m_, l, kind_, spId, ++srNo, productOf(m_, l["PrdId"]),
                                     m_.map(tables::UnitMst, l["UnitId"], "unit")));
            }
            m_.setRow(name);
            for (const auto& term :
                 c.sourceYear.query("SELECT TermId, TermVal FROM SpTerm WHERE SPId = ? ORDER BY SPTermId", {sourceId}))
                db::InsertRow(c.year, "SpTerm",
                              {{"SPTermId", m_.nextId("SpTerm", "SPTermId")}, {"SPId", spId},
                               {"TermId", m_.map(tables::TermMst, term[0], "term")}, {"TermVal", term[1]}});
            return;
        }

        // Stock: always for a stock document, for a bill only when it moves stock.
        const bool movesStock = kind_ == SpKind::StockDocument || AsText(s["UpStk"]).toText() == "1";
        StockPosting stock(c.year, StockFamily::Stock, movesStock);
        StockHeader entry{c.companyId, c.yearId, c.locId, docId, docPref, docNo, docDate, party, c.sttsId, c.userId};
        entry.sManId = m_.mapSet(tables::ActMst, s["SManId"], "salesman");
        entry.gdnId = kind_ == SpKind::Bill ? m_.mapSet(tables::GdnMst, s["GdnId"], "godown")
                                            : m_.map(tables::GdnMst, s["GdnId"], "godown");
        const long cost = kind_ == SpKind::Bill ? m_.mapSet(tables::CostMst, s["CostId"], "cost centre")
                                                : m_.map(tables::CostMst, s["CostId"], "cost centre");
        entry.extra = {{"CostId", cost}, {"SF1Ext", ""}};
        const long sf1Id = stock.writeHeader(entry, 0);

        LinkPosting links(c.year, c.companyId, c.yearId, c.locId, c.userId);
        LinkDocument offer;
        offer.docType = DocTypeSP;
        offer.trnId = spId;
        offer.sf1Id = sf1Id;
        offer.docId = docId;
        offer.docPref = docPref;
        offer.docNo = docNo;
        offer.docDate = docDate;
        offer.grpId = static_cast<int>(m_.groupOf(party));
        offer.actId = static_cast<int>(party);
        offer.docAmt = amount;
        offer.periodFrom = c.today;
        offer.periodTo = c.today;
        links.writeOffers(offer, m_.definitionsAsBase(DocTypeSP, docId));

        int srNo = 0;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const SourceRow l(lines, r);
            m_.setRow(name + QStringLiteral(", line %1").arg(r + 1));
            const long product = productOf(m_, l["PrdId"]);
            const long unit = m_.map(tables::UnitMst, l["UnitId"], "unit");
            db::InsertRow(c.year, "SPDet", lineOf(m_, l, kind_, spId, ++srNo, product, unit));
            stock.addLine({srNo, product, Number(l["Qty"]), unit, Number(l["Rate"]), {{"SF2Ext", ""}}});
            links.addOfferedLine({srNo, static_cast<int>(product), Number(l["Qty"]), Number(l["Rate"]),
                                  AsText(l["DRemark"]).toQString()});
        }
        m_.setRow(name);

        long file1Id = 0;
        if (kind_ == SpKind::Bill) {
            file1Id = writeVoucher(s, party, cost, voucherNet(c, s, lines));
            // The voucher written is the copy of the one the source bill posted.
            if (const auto tie = FindTie(c.sourceYear, sourceId, TieEngine::Voucher))
                c.merged.add(kVouchers, tie->postedId, file1Id);
            const long named = MergedRow(m_, kVouchers, s["File1Id"], "voucher");
            if (named)
                c.year.execute("UPDATE SP SET File1Id = ? WHERE SPId = ?", {named, spId});
        }

        for (const auto& field : c.sourceYear.query("SELECT SPFldId, SpFldVal FROM SpFldDet WHERE SpFldDocType = '1' "
                                                    "AND SPId = ? ORDER BY SpFldDetId",
                                                    {sourceId}))
            db::InsertRow(c.year, "SpFldDet",
                          {{"SpFldDetId", m_.nextId("SpFldDet", "SpFldDetId")}, {"SPId", spId}, {"SpFldDocType", "1"},
                           {"SpFldVal", field[1]}, {"SPFldId", m_.map(tables::SpFldMst, field[0], "special field")}});

        if (kind_ == SpKind::Bill)
            WriteTie(c.year, 0, spId, docDate, TieEngine::Voucher, file1Id, c.engnDat);
        // The stock tie is written also for a bill that moves no stock, pointing at no entry.
        WriteTie(c.year, 0, spId, docDate, TieEngine::Stock, sf1Id, c.engnDat);
    }

    // The voucher of a bill, for its net: the party on one side, the sales or purchase account on the
    // other, by the kind's class. Gives its id.
    long writeVoucher(const SourceRow& s, long party, long cost, double net)
    {
        const DocumentMergeContext& c = m_.c;
        const VoucherSides v = sidesOf(k_.classCode);
        const long partyGroup = m_.groupOf(party);
        const long headerGroup = v.partyOnHeader ? partyGroup : v.fixedGroup;
        const long headerAccount = v.partyOnHeader ? party : v.fixedAccount;
        const long lineGroup = v.partyOnHeader ? v.fixedGroup : partyGroup;
        const long lineAccount = v.partyOnHeader ? v.fixedAccount : party;
        const long file1Id = m_.nextId("File1", "File1Id");
        db::InsertRow(c.year, "File1",
                      {{"File1Id", file1Id}, {"NewID", c.companyId}, {"OldId", c.yearId}, {"SttsId", c.sttsId},
                       {"SManId", 0}, {"DocPref", s["DocPref"]}, {"DocNo", s["DocNo"]}, {"DocDate", s["DocDate"]},
                       {"DocTime", "00:00"}, {"DocId", s["DocId"].toText()}, {"LocId", c.locId},
                       {"GrpId", headerGroup}, {"ActId", headerAccount}, {"ActEffect", v.headerEffect},
                       {"DocAmt", net}, {"DocRmk", AsText(s["DocRmk"])}, {"ChqNo", ""}, {"ChqDate", c.today},
                       {"DrawnBank", 0}, {"LnId", 0}, {"LinkId", 0}, {"UserId", c.userId}, {"CostId", cost}});
        db::InsertRow(c.year, "File2",
                      {{"File2Id", m_.nextId("File2", "File2Id")}, {"File1Id", file1Id}, {"GrpId", lineGroup},
                       {"ActId", lineAccount}, {"ActEffect", v.lineEffect}, {"Amt", net},
                       {"DocRmk", AsText(s["DocRmk"])}, {"ChqNo", ""}, {"ChqDate", c.today}, {"DrawnBank", 0}});
        return file1Id;
    }


    DocumentScope m_;
    const KindRun& k_;
    ProgressSink& p_;
    SpKind kind_;
};

} // namespace

std::vector<CountLine> MergeStockDocs(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return SpDocuments(c, k, p, SpKind::StockDocument).run();
}

std::vector<CountLine> MergeBillDocs(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return SpDocuments(c, k, p, SpKind::Bill).run();
}

std::vector<CountLine> MergeQuotations(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return SpDocuments(c, k, p, SpKind::Quotation).run();
}

} // namespace merge

// The kinds that live only in the stock tables: the opening stock (OpStk) and the stock adjustment
// entries of excess and shortage (SF1 with its SF2 lines).

#include "MergeDocumentKinds.h"

#include "LibFun01.h"
#include "StockPosting.h"

namespace merge {

namespace {

// Only source OpStk rows carrying this DocId are read. Each copied row keeps the source row's own
// DocId.
constexpr int kOpeningStockDocId = 85;

} // namespace

// True only when the source year has a valid start date and that date lies within the target
// year's range, both ends included. A start equal to yearFrom or yearTo counts as inside.
bool SourceYearBeginsInside(const DocumentMergeContext& c)
{
    return c.sourceYearFrom.isValid() && c.sourceYearFrom >= c.yearFrom && c.sourceYearFrom <= c.yearTo;
}

// Copies the source company and year's opening stock rows that have RefId 1 into the target year,
// in OpStkId order. The result holds one count line under the kind's label.
std::vector<CountLine> MergeOpeningStock(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    DocumentScope m(c);
    const SourceRows rows(c.sourceYear.query("SELECT * FROM OpStk WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                             "AND RefId = 1 ORDER BY OpStkId",
                                             {c.sourceCompanyId, c.sourceYearId, kOpeningStockDocId}));
    // Each source row runs through the lambda; a return inside it ends only that row, not the
    // whole kind.
    ForEachSourceRow(rows, p, [&](const SourceRow& s) {
        // Labels the row with the product's source name, or with its numeric id when the name is
        // empty, so later notes and skips point at it.
        const QString name = m.sourceName(tables::PrdMst, s["PrdId"]);
        m.setRow(QStringLiteral("Opening stock of ") +
                 (name.isEmpty() ? QStringLiteral("product %1").arg(s["PrdId"].toInt()) : name));
        // A balance without its product would be stock of nothing: it is left out, not written with 0.
        const long product = m.mapRequired(tables::PrdMst, s["PrdId"], "product");
        // mapRequired gives 0 when no target product could be found; the whole row is then
        // dropped.
        if (product == 0)
            return;
        // At most one opening stock row per product in the target company and year. A product that
        // already has one, from the target's own data or an earlier merge, is skipped with a
        // reason, so a second run adds nothing for it.
        if (RecordExists(c.year, "SELECT 1 FROM OpStk WHERE NewId = ? AND OldId = ? AND PrdId = ?",
                         {c.companyId, c.yearId, product}))
            return m.skip(QStringLiteral("the product has its opening stock already"));
        // Only the product goes through mapRequired and is checked; godown, cost centre and unit
        // go through map, and their results are written as they come. SrNo is drawn from the whole
        // OpStk table with no company or year filter.
        db::Fields f{{"OpStkId", m.nextId("OpStk", "OpStkId")},
                     {"NewID", c.companyId},
                     {"OldId", c.yearId},
                     {"LocId", c.locId},
                     {"GdnId", m.map(tables::GdnMst, s["GdnId"], "godown")},
                     {"CostId", m.map(tables::CostMst, s["CostId"], "cost centre")},
                     {"DocId", s["DocId"]},
                     {"SrNo", GetNextId(c.year, "SELECT max(SrNo) FROM OpStk")},
                     {"PrdId", product},
                     {"Qty", s["Qty"]},
                     {"UnitId", m.map(tables::UnitMst, s["UnitId"], "unit")},
                     {"Rate", s["Rate"]},
                     {"BasQty", s["BasQty"]},
                     {"BasRate", s["BasRate"]},
                     {"RefId", 1},
                     {"Rmk", AsText(s["Rmk"])}};
        // The five product extension columns are copied as text, after the fixed fields and before
        // UserId.
        for (const char* column : {"PrdExt1", "PrdExt2", "PrdExt3", "PrdExt4", "PrdExt5"})
            f.emplace_back(column, AsText(s[column]));
        f.emplace_back("UserId", c.userId);
        db::InsertRow(c.year, "OpStk", f);
        // Counted only after the insert, so skipped or dropped rows never reach the report's added
        // count.
        m.added();
    });
    return {m.report(k.label)};
}

// Copies the chosen stock adjustment entries (SF1) and their SF2 lines into the target year
// through StockPosting. It returns one count line under the kind's label.
std::vector<CountLine> MergeStockAdjustments(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    DocumentScope m(c);
    // Only the documents listed in the kind's docIds are read.
    const SourceRows entries =
        SelectSourceDocuments(m, "SELECT * FROM SF1", MakeIdList(k.docIds), "DocDate", "", "SF1Id");
    ForEachSourceRow(entries, p, [&](const SourceRow& s) {
        const QString name = DocumentName(s["DocPrefix"], s["DocNo"], s["DocDate"]);
        m.setRow(name);
        // An entry that LeftOut rejects is not written, and its lines are never read.
        if (LeftOut(m, s, "SF1", "DocPrefix", false))
            return;
        // A fresh StockPosting is made for each entry, so one entry's header and lines never mix
        // with the next. The header must be written before any addLine.
        StockPosting stock(c.year, StockFamily::Stock, true);
        StockHeader entry{c.companyId,
                          c.yearId,
                          c.locId,
                          static_cast<int>(s["DocId"].toInt()),
                          AsText(s["DocPrefix"]).toQString(),
                          static_cast<long>(s["DocNo"].toInt()),
                          s["DocDate"].toDate(),
                          m.map(tables::ActMst, s["PartyId"], "party"),
                          c.sttsId,
                          c.userId};
        // The salesman is mapped through the account master, the same table as the party.
        entry.sManId = m.mapSet(tables::ActMst, s["SManId"], "salesman");
        entry.gdnId = m.map(tables::GdnMst, s["GdnId"], "godown");
        entry.extra = {{"CostId", m.map(tables::CostMst, s["CostId"], "cost centre")}, {"SF1Ext", ""}};
        stock.writeHeader(entry, 0);
        // The entry counts once; its lines add nothing to the count.
        m.added();

        // Lines are fetched by the source SF1Id and taken in SF2Id order. They are renumbered from
        // 1, so source line numbers are not kept.
        const SourceRows lines(c.sourceYear.query("SELECT * FROM SF2 WHERE SF1Id = ? ORDER BY SF2Id", {s["SF1Id"]}));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const SourceRow l(lines, i);
            // The row label names the line, so a note from mapping its product, unit or godown
            // points at that line.
            m.setRow(name + QStringLiteral(", line %1").arg(i + 1));
            stock.addLine({static_cast<int>(i) + 1,
                           m.map(tables::PrdMst, l["PrdId"], "product"),
                           Number(l["Qty"]),
                           m.map(tables::UnitMst, l["UnitId"], "unit"),
                           Number(l["Rate"]),
                           {{"BasQty", l["BasQty"]},
                            {"BasRate", l["BasRate"]},
                            {"SF2Ext", ""},
                            {"PGdnId", m.map(tables::GdnMst, l["PGdnId"], "line godown")}}});
        }
    });
    return {m.report(k.label)};
}

} // namespace merge

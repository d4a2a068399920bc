// Units, the definitions of the products' extra fields, and the products with their groups, main
// groups, name parts, supplier codes, prices and extra-field values.

#include "MasterMerges.h"

namespace merge {

namespace {

// PrgBar2's steps while a product is added.
constexpr int kProductSteps = 10;

} // namespace

// Returns the destination id of a source main group, or 0 when the source id is not positive or
// unknown to the source table. A group already present in the destination by key is reused;
// otherwise one is created and counted.
long ProductMerge::GetMergedPrdMainGroup(long sourceMainGroupId)
{
    if (sourceMainGroupId <= 0)
        return 0;
    const auto* key = m_.src.keyOf(tables::PrdGrpMn, sourceMainGroupId);
    if (!key)
        return 0;
    if (const auto found = MatchMasterByKey(m_.dst, tables::PrdGrpMn, *key))
        return *found;
    // keyOf found this id in the source table, so the query is expected to return row 0.
    const SourceRows source(m_.context.source.query(
        "SELECT PrdGrpMnName, PrdGrpMnCode FROM PrdGrpMn WHERE PrdGrpMnId = ?", {sourceMainGroupId}));
    const SourceRow s(source, 0);
    NewRow n(m_.dst, tables::PrdGrpMn);
    n.cut("PrdGrpMnName", s["PrdGrpMnName"]);
    n.code(s["PrdGrpMnCode"]);
    // The source's remark is not copied; new main groups get an empty remark.
    n.set("PrdGrpMnRmk", "");
    // mainGroupsAdded is reported by MergeProducts in its result lines.
    ++mainGroupsAdded;
    return n.add();
}

// Resolves a source product group to a destination id in the same way as main groups: 0 for a
// non-positive or unknown id, the matched id if the key exists, otherwise a new row.
long ProductMerge::GetMergedPrdGroup(long sourceGroupId)
{
    if (sourceGroupId <= 0)
        return 0;
    const auto* key = m_.src.keyOf(tables::PrdGrpMst, sourceGroupId);
    if (!key)
        return 0;
    if (const auto found = MatchMasterByKey(m_.dst, tables::PrdGrpMst, *key))
        return *found;
    const SourceRows source(m_.context.source.query("SELECT * FROM PrdGrpMst WHERE PrdGrpId = ?", {sourceGroupId}));
    const SourceRow s(source, 0);
    // The main group is resolved first so that the new group can point at its destination id. That
    // id is 0 when the source group has none.
    const long mainGroup = GetMergedPrdMainGroup(s.id("PrdGrpMnId"));
    // Step 1 of the current product's kProductSteps, reported through the ProgressSink held by
    // this object.
    progress_.itemStep(1);
    NewRow n(m_.dst, tables::PrdGrpMst);
    n.cut("PrdGrpName", s["PrdGrpName"]);
    n.set("PrdGrpMnId", mainGroup);
    n.code(s["PrdGrpCode"]);
    n.cut("PrdGrpRmk", s["PrdGrpRmk"]);
    ++groupsAdded;
    return n.add();
}

// Resolves one of the five product name parts. The part number selects the table; anything outside
// 1 to 5, like a non-positive id, gives 0.
long ProductMerge::GetMergedPrdPart(long sourcePartId, int part)
{
    if (sourcePartId <= 0 || part < 1 || part > 5)
        return 0;
    const MasterTable& table = tables::PrdPart(part);
    const auto* key = m_.src.keyOf(table, sourcePartId);
    if (!key)
        return 0;
    if (const auto found = MatchMasterByKey(m_.dst, table, *key))
        return *found;
    NewRow n(m_.dst, table);
    // A part row holds only its name, taken from the source key already read by keyOf, so no
    // further source query is needed.
    n.cut(table.key.front().column, key->front());
    // For example, part 3 counts into partsAdded[2].
    ++partsAdded[part - 1];
    return n.add();
}

// Units carry their singular and plural names, both cut to the destination's sizes.
std::vector<CountLine> MergeUnits(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::UnitMst, QStringLiteral("Units Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope&) {
                               n.cut("UnitName", s["UnitName"]);
                               n.cut("UnitsName", s["UnitsName"]);
                           }},
                          c, p);
}

std::vector<CountLine> MergePrdFields(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::PrdFld, QStringLiteral("Product Fields Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope&) {
                               n.cut("PrdFldName", s["PrdFldName"]);
                               // The field's value id goes through text, so it stays numeric or
                               // null if the destination column holds numbers.
                               n.text("PrdFldValId", s["PrdFldValId"]);
                           }},
                          c, p);
}

std::vector<CountLine> MergeProducts(const MasterMergeContext& c, ProgressSink& p)
{
    // One MasterScope serves the group and part lookups and every MapRef call below, so they all
    // share the same source and destination caches.
    MasterScope m(c);
    ProductMerge lookups(m, p);
    const SourceRows products = ReadSourceRows(
        c.source, tables::PrdMst, c.sourceCompanyId,
        "PrdId, PrdName, PrdSpec, PrdCode, Prdtype, PrdUnit1Id, PrdGrpId, PrdMinLevel, PrdMaxLevel, PrdReord, "
        "PrdTerifCls, PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5");
    // The child rows of all products are read before the loop and fetched per source product
    // through forEach. The loop does not query the source for them.
    const SourceRowsBy suppliers(c.source, tables::PrdSource, "PrdId", "PrdId, PrdSourceDt, ActId, SupplCode");
    const SourceRowsBy prices(c.source, tables::PrtyWRate, "PrdId", "PrdId, RateType, RateDate, ActId, PurRate, SalRate");
    const SourceRowsBy fieldValues(c.source, tables::PrdDetFld, "PrdId", "PrdId, PrdFldId, PrdFldVal");
    // The phase's row count is announced only when there is at least one product.
    if (!products.empty())
        p.phaseRows(static_cast<int>(products.size()));

    long added = 0;
    for (std::size_t r = 0; r < products.size(); ++r) {
        const SourceRow s(products, r);
        // A product the open company already has keeps its own group, parts, prices and codes.
        if (MatchMasterByKey(m.dst, tables::PrdMst, {s["PrdName"]})) {
            // A skipped product still finishes its item and row, so the row count announced above
            // is reached.
            p.itemFinished();
            p.rowDone();
            continue;
        }
        p.itemStarted(kProductSteps);
        // GetMergedPrdGroup reports step 1 itself when it creates a group. Then step 2 follows.
        const long group = lookups.GetMergedPrdGroup(s.id("PrdGrpId"));
        p.itemStep(2);
        long parts[5];
        for (int part = 1; part <= 5; ++part) {
            parts[part - 1] = lookups.GetMergedPrdPart(s.id(tables::PrdPart(part).idColumn), part);
            // Parts report steps 3 to 7; part 5, for example, reports 5 + 2 = 7.
            p.itemStep(part + 2);
        }

        NewRow n(m.dst, tables::PrdMst);
        n.cut("PrdName", s["PrdName"]);
        n.cut("PrdSpec", s["PrdSpec"]);
        n.code(s["PrdCode"]);
        n.text("Prdtype", s["Prdtype"]);
        const long unit = MapRef(m, tables::UnitMst, s["PrdUnit1Id"]);
        // A unit that does not map, where MapRef gives 0, falls back to unit id 1.
        n.set("PrdUnit1Id", unit ? unit : 1);
        n.set("PrdGrpId", group);
        for (const char* column : {"PrdMinLevel", "PrdMaxLevel", "PrdReord"})
            n.set(column, s[column]);
        for (const char* column : {"PrdTerifCls", "PrdIdMark", "PrdChaptHead"})
            n.cut(column, s[column]);
        n.text("PrdNoCtrl", s["PrdNoCtrl"]);
        n.cut("PrdExt1", s["PrdExt1"]);
        n.cut("PrdExt2", s["PrdExt2"]);
        for (int part = 1; part <= 5; ++part)
            n.set(tables::PrdPart(part).idColumn, parts[part - 1]);
        // The id assigned by NewRow::add becomes the PrdId of every supplier, price and
        // field-value row added below.
        const long product = n.add();

        const long sourceProduct = s.id("PrdId");
        suppliers.forEach(sourceProduct, [&](const SourceRow& x) {
            NewRow row(m.dst, tables::PrdSource);
            row.set("PrdSourceDt", x["PrdSourceDt"]);
            row.set("PrdId", product);
            // The supplier account is mapped through ActMst and stored as whatever MapRef returns.
            row.set("ActId", MapRef(m, tables::ActMst, x["ActId"]));
            row.cut("SupplCode", x["SupplCode"]);
            row.add();
        });
        p.itemStep(8);
        prices.forEach(sourceProduct, [&](const SourceRow& x) {
            NewRow row(m.dst, tables::PrtyWRate);
            // Price rows take the open company's id in NewId, not the source's.
            row.set("NewId", c.companyId);
            row.set("PrdId", product);
            row.text("RateType", x["RateType"]);
            row.set("RateDate", x["RateDate"]);
            row.set("ActId", MapRef(m, tables::ActMst, x["ActId"]));
            row.set("PurRate", x["PurRate"]);
            row.set("SalRate", x["SalRate"]);
            row.add();
        });
        p.itemStep(9);
        fieldValues.forEach(sourceProduct, [&](const SourceRow& x) {
            NewRow row(m.dst, tables::PrdDetFld);
            row.set("PrdId", product);
            // The field id is mapped through the destination's field definitions.
            row.set("PrdFldId", MapRef(m, tables::PrdFld, x["PrdFldId"]));
            row.cut("PrdFldVal", x["PrdFldVal"]);
            row.add();
        });
        // The last step makes the item reach its full count of kProductSteps.
        p.itemStep(kProductSteps);
        ++added;
        p.itemFinished();
        p.rowDone();
    }

    // Eight lines result: main groups, sub groups, each of the five parts, then products. The
    // group and part counts cover only rows created while adding new products.
    std::vector<CountLine> lines{{QStringLiteral("Product Main Groups Merged : "), lookups.mainGroupsAdded},
                                 {QStringLiteral("Product Sub Groups Merged : "), lookups.groupsAdded}};
    for (int part = 1; part <= 5; ++part)
        lines.push_back({QStringLiteral("Product Part%1 Merged : ").arg(part), lookups.partsAdded[part - 1]});
    lines.push_back({QStringLiteral("Products Merged : "), added});
    return lines;
}

} // namespace merge

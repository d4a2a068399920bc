// The products, with the groups, main groups and name parts they need, their supplier codes, their
// rates and the values of their extra fields: all for products added in this run only, a product
// the open company already has keeps its own.

#include "ImportMasters.h"

#include "ImportTables.h"

namespace importer {

using merge::MapRef;
using merge::MasterScope;
using merge::NewRow;
using merge::SourceRow;
using merge::SourceRows;
namespace mt = merge::tables;

namespace {

// PrgBar2's steps while a product is added.
constexpr int kProductSteps = 10;

// The look-ups that find, or add and count, what a product being added refers to.
class ProductImport {
public:
    ProductImport(MasterScope& scope, merge::ProgressSink& progress, QStringList& notes)
        : m_(scope), progress_(progress), notes_(notes)
    {
    }

    // A group id that names no source row gives no group, as an id of 0 does.
    long GetImportedPrdGroup(long sourceGroupId)
    {
        // An id of 0 or below needs no source query at all.
        if (sourceGroupId <= 0)
            return 0;
        const SourceRows rows(m_.context.source.query(
            "SELECT PrdGrpName, PrdGrpMnId, PrdGrpCode, PrdGrpRmk FROM PrdGrpMst WHERE PrdGrpId = ?", {sourceGroupId}));
        if (rows.empty())
            return 0;
        const SourceRow s(rows, 0);
        const merge::MasterTable& table = WholeNames(mt::PrdGrpMst);
        // A group the open company already has, by whole name, gives its own id. Nothing is added
        // or counted, and its main group is never looked at.
        if (const auto found = merge::MatchMasterByName(m_.dst, table, s["PrdGrpName"].toQString()))
            return *found;
        // The main group is resolved before the group row is made, because its id goes into the
        // row. PrgBar2's first step is taken only when a group is actually added.
        const long mainGroup = GetImportedPrdMainGroup(s.id("PrdGrpMnId"));
        progress_.itemStep(1);
        NewRow n(m_.dst, table);
        n.text("PrdGrpName", s["PrdGrpName"]);
        n.set("PrdGrpMnId", mainGroup);
        CopyCodeIfFree(n, m_, table, s["PrdGrpCode"], s["PrdGrpName"], "product group", notes_);
        n.text("PrdGrpRmk", s["PrdGrpRmk"]);
        ++groupsAdded;
        // The id that add returns is the one the product will reference.
        return n.add();
    }

    // A main group id above 0 that names no source row stands for a main group without a name.
    long GetImportedPrdMainGroup(long sourceMainGroupId)
    {
        if (sourceMainGroupId <= 0)
            return 0;
        const auto rows = m_.context.source.query("SELECT PrdGrpMnName, PrdGrpMnCode FROM PrdGrpMn WHERE PrdGrpMnId = ?",
                                                  {sourceMainGroupId});
        // With no source row, both the name and the code are empty values, and the look-up and add
        // below go on with them.
        const db::Value name = rows.empty() ? db::Value("") : rows.at(0, 0);
        const db::Value code = rows.empty() ? db::Value("") : rows.at(0, 1);
        const merge::MasterTable& table = WholeNames(mt::PrdGrpMn);
        if (const auto found = merge::MatchMasterByKey(m_.dst, table, {name}))
            return *found;
        NewRow n(m_.dst, table);
        n.text("PrdGrpMnName", name);
        CopyCodeIfFree(n, m_, table, code, name, "product main group", notes_);
        // The remark is not read from the source; the new main group gets an empty one.
        n.set("PrdGrpMnRmk", "");
        ++mainGroupsAdded;
        return n.add();
    }

    // Likewise a part id above 0 that names no source row stands for a part without a name.
    long GetImportedPrdPart(long sourcePartId, int part)
    {
        if (sourcePartId <= 0 || part < 1 || part > 5)
            return 0;
        const merge::MasterTable& table = WholeNames(mt::PrdPart(part));
        // The part's name comes from the source scope's key for that id. A null key, meaning no
        // such row, gives an empty name.
        const std::vector<db::Value>* key = m_.src.keyOf(table, sourcePartId);
        const db::Value name = key ? key->front() : db::Value("");
        if (const auto found = merge::MatchMasterByKey(m_.dst, table, {name}))
            return *found;
        NewRow n(m_.dst, table);
        n.text(table.key.front().column, name);
        // The range check above keeps part between 1 and 5, so the index runs from 0 to 4.
        ++partsAdded[part - 1];
        return n.add();
    }

    // These counters are public so that ImportProducts can read them for its count lines once all
    // rows are done.
    long mainGroupsAdded = 0;
    long groupsAdded = 0;
    long partsAdded[5] = {};

private:
    MasterScope& m_;
    merge::ProgressSink& progress_;
    QStringList& notes_;
};

} // namespace

PhaseReport ImportProducts(const merge::MasterMergeContext& c, merge::ProgressSink& p)
{
    PhaseReport report;
    MasterScope m(c);
    ProductImport lookups(m, p, report.notes);
    const merge::MasterTable& products = WholeNames(mt::PrdMst);
    // Only the source company's products are read, with just the columns listed.
    const SourceRows rows = merge::ReadSourceRows(
        c.source, products, c.sourceCompanyId,
        "PrdId, PrdName, PrdCode, Prdtype, PrdUnit1Id, PrdGrpId, PrdMinLevel, PrdMaxLevel, PrdReord, PrdTerifCls, "
        "PrdIdMark, PrdChaptHead, PrdNoCtrl, PrdExt1, PrdExt2, PrdId1, PrdId2, PrdId3, PrdId4, PrdId5");
    // Supplier codes, rates and field values are each read once, ahead of the loop, and grouped by
    // PrdId. forEach then hands over the rows of one source product.
    const merge::SourceRowsBy suppliers(c.source, mt::PrdSource, "PrdId", "PrdId, PrdSourceDt, ActId, SupplCode");
    const merge::SourceRowsBy rates(c.source, mt::PrtyWRate, "PrdId", "PrdId, RateType, RateDate, ActId, PurRate, SalRate");
    const merge::SourceRowsBy fieldValues(c.source, mt::PrdDetFld, "PrdId", "PrdId, PrdFldId, PrdFldVal");
    // With no products, the bar's maximum is left as it was.
    if (!rows.empty())
        p.phaseRows(static_cast<int>(rows.size()));

    const merge::MasterTable& accounts = WholeNames(mt::ActMst);
    long added = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SourceRow s(rows, r);
        // A product the open company already has by whole name is skipped entirely: no group,
        // parts, supplier codes, rates or field values are added for it.
        if (!merge::MatchMasterByName(m.dst, products, s["PrdName"].toQString())) {
            p.itemStarted(kProductSteps);
            // The group and the five parts are resolved before the product row, since their ids go
            // into it.
            const long group = lookups.GetImportedPrdGroup(s.id("PrdGrpId"));
            p.itemStep(2);
            long parts[5];
            for (int part = 1; part <= 5; ++part) {
                parts[part - 1] = lookups.GetImportedPrdPart(s.id(mt::PrdPart(part).idColumn), part);
                // The parts take PrgBar2's steps 3 to 7. For example, part 1 is step 3 and part 5
                // is step 7.
                p.itemStep(part + 2);
            }

            NewRow n(m.dst, products);
            n.text("PrdName", s["PrdName"]);
            CopyCodeIfFree(n, m, products, s["PrdCode"], s["PrdName"], "product", report.notes);
            n.text("Prdtype", s["Prdtype"]);
            // A product always has a unit: the first one when the open company has none of the name.
            const long unit = MapRef(m, WholeNames(mt::UnitMst), s["PrdUnit1Id"]);
            n.set("PrdUnit1Id", unit ? unit : 1);
            n.set("PrdGrpId", group);
            for (const char* column : {"PrdMinLevel", "PrdMaxLevel", "PrdReord"})
                n.set(column, s[column]);
            for (const char* column : {"PrdTerifCls", "PrdIdMark", "PrdChaptHead", "PrdNoCtrl", "PrdExt1", "PrdExt2"})
                n.text(column, s[column]);
            for (int part = 1; part <= 5; ++part)
                n.set(mt::PrdPart(part).idColumn, parts[part - 1]);
            // The new product's id ties the supplier, rate and field-value rows added below to it.
            const long product = n.add();

            const long sourceProduct = s.id("PrdId");
            suppliers.forEach(sourceProduct, [&](const SourceRow& x) {
                NewRow row(m.dst, mt::PrdSource);
                row.set("PrdSourceDt", x["PrdSourceDt"]);
                row.set("PrdId", product);
                // The supplier's account is mapped by name; the Accounts phase has already run by
                // this point.
                row.set("ActId", MapRef(m, accounts, x["ActId"]));
                row.text("SupplCode", x["SupplCode"]);
                row.add();
            });
            p.itemStep(8);
            rates.forEach(sourceProduct, [&](const SourceRow& x) {
                NewRow row(m.dst, mt::PrtyWRate);
                // Rates carry the open company's id in NewId.
                row.set("NewId", c.companyId);
                row.set("PrdId", product);
                row.text("RateType", x["RateType"]);
                row.set("RateDate", x["RateDate"]);
                row.set("ActId", MapRef(m, accounts, x["ActId"]));
                row.set("PurRate", x["PurRate"]);
                row.set("SalRate", x["SalRate"]);
                row.add();
            });
            p.itemStep(9);
            fieldValues.forEach(sourceProduct, [&](const SourceRow& x) {
                NewRow row(m.dst, mt::PrdDetFld);
                row.set("PrdId", product);
                // The field is mapped to the open company's product field of the same name;
                // Product Fields runs before Products.
                row.set("PrdFldId", MapRef(m, WholeNames(mt::PrdFld), x["PrdFldId"]));
                row.text("PrdFldVal", x["PrdFldVal"]);
                row.add();
            });
            p.itemStep(kProductSteps);
            ++added;
        }
        // Both calls run for every source row, skipped or added, so PrgBar1 advances once per row.
        p.itemFinished();
        p.rowDone();
    }

    // Eight count lines, in this order: main groups, sub groups, parts 1 to 5 (labelled "Product
    // Part1 Merged : " up to "Product Part5 Merged : "), then products.
    report.counts = {{QStringLiteral("Product Main Groups Merged : "), lookups.mainGroupsAdded},
                     {QStringLiteral("Product Sub Groups Merged : "), lookups.groupsAdded}};
    for (int part = 1; part <= 5; ++part)
        report.counts.push_back({QStringLiteral("Product Part%1 Merged : ").arg(part), lookups.partsAdded[part - 1]});
    report.counts.push_back({QStringLiteral("Products Merged : "), added});
    return report;
}

} // namespace importer

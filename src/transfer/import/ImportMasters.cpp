// The master phases but the products' (ImportProducts.cpp), and the list of all sixteen.

#include "ImportMasters.h"

#include "ImportTables.h"

namespace importer {

using merge::MapRef;
using merge::MasterMergeContext;
using merge::MasterScope;
using merge::NewRow;
using merge::ProgressSink;
using merge::SourceRow;
namespace mt = merge::tables;

namespace {

using Columns = std::function<void(const SourceRow&, NewRow&, MasterScope&, QStringList& notes)>;

// Runs one master phase through merge::RunMasterPhase. The row filler it hands over calls
// `columns` with the report's own notes, which it captures by reference, so the notes gathered
// while rows are added land in the report returned here. The counts RunMasterPhase gives back
// become the report's counts. sourceCondition goes along with the table and label unchanged; only
// the groups and accounts phases pass one.
PhaseReport importTable(const merge::MasterTable& table, const char* label, const MasterMergeContext& c,
                        ProgressSink& p, const Columns& columns, const char* sourceCondition = nullptr)
{
    PhaseReport report;
    report.counts = merge::RunMasterPhase(
        {&table, QString::fromLatin1(label),
         [&](const SourceRow& s, NewRow& n, MasterScope& m) { columns(s, n, m, report.notes); }, {}, sourceCondition},
        c, p);
    return report;
}

// The row's code, kept only when it is free (see CopyCodeIfFree).
void code(const merge::MasterTable& table, const char* what, const SourceRow& s, NewRow& n, MasterScope& m,
          QStringList& notes)
{
    // The code column's value is passed together with the first key column, the name, so that a
    // note about a code already in use names the row by its name.
    CopyCodeIfFree(n, m, table, s[table.codeColumn], s[table.key.front().column], what, notes);
}

// A table whose new rows carry their name and nothing else.
PhaseReport importNamesOnly(const merge::MasterTable& mergeTable, const char* label, const MasterMergeContext& c,
                            ProgressSink& p)
{
    // The WholeNames form compares the name whole. Its first key column is the name, and that is
    // the only column a new row receives.
    const merge::MasterTable& table = WholeNames(mergeTable);
    const char* name = table.key.front().column;
    return importTable(table, label, c, p,
                       [name](const SourceRow& s, NewRow& n, MasterScope&, QStringList&) { n.text(name, s[name]); });
}

// Stores and godowns: a code, a name and a remark at a location.
PhaseReport importAtLocation(const merge::MasterTable& mergeTable, const char* label, const char* what,
                             const char* remark, const MasterMergeContext& c, ProgressSink& p)
{
    const merge::MasterTable& table = WholeNames(mergeTable);
    return importTable(table, label, c, p, [&table, what, remark](const SourceRow& s, NewRow& n, MasterScope& m,
                                                                  QStringList& notes) {
        const char* name = table.key.front().column;
        code(table, what, s, n, m, notes);
        n.text(name, s[name]);
        n.text(remark, s[remark]);
        // The location is looked up in the open company's locations. Locations comes before Stores
        // and Godowns in kSteps, so a location added earlier in this run can be found.
        n.set("LocId", MapRef(m, WholeNames(mt::LocMst), s["LocId"]));
    });
}

// Countries, states and cities: a code, a name, and the country or state the row lies in.
PhaseReport importPlace(const merge::MasterTable& mergeTable, const char* label, const char* what,
                        const char* inColumn, const merge::MasterTable* inTable, const MasterMergeContext& c,
                        ProgressSink& p)
{
    const merge::MasterTable& table = WholeNames(mergeTable);
    return importTable(table, label, c, p, [&table, what, inColumn, inTable](const SourceRow& s, NewRow& n,
                                                                             MasterScope& m, QStringList& notes) {
        const char* name = table.key.front().column;
        code(table, what, s, n, m, notes);
        n.text(name, s[name]);
        // Countries pass no column and no table, and inTable is read only when inColumn is set.
        // States look in countries and cities in states, and each of those phases runs before the
        // next.
        if (inColumn)
            n.set(inColumn, MapRef(m, WholeNames(*inTable), s[inColumn]));
    });
}

} // namespace

PhaseReport ImportCountries(const MasterMergeContext& c, ProgressSink& p)
{
    return importPlace(mt::CountryMst, "Countries Merged : ", "country", nullptr, nullptr, c, p);
}

PhaseReport ImportStates(const MasterMergeContext& c, ProgressSink& p)
{
    return importPlace(mt::StateMst, "States Merged : ", "state", "CountryId", &mt::CountryMst, c, p);
}

PhaseReport ImportCities(const MasterMergeContext& c, ProgressSink& p)
{
    return importPlace(mt::CityMst, "Cities Merged : ", "city", "StateId", &mt::StateMst, c, p);
}

PhaseReport ImportActGroups(const MasterMergeContext& c, ProgressSink& p)
{
    const auto& table = WholeNames(mt::ActGrpMst);
    // Only source groups with an id above 30 are read. OldId receives the open year's id, which
    // RunImport puts in the context from destination.yearId.
    return importTable(
        table, "Account Groups Merged : ", c, p,
        [&table](const SourceRow& s, NewRow& n, MasterScope& m, QStringList& notes) {
            n.set("OldId", m.context.yearId);
            n.text("ActGrpName", s["ActGrpName"]);
            n.text("ActGrpType", s["ActGrpType"]);
            code(table, "account group", s, n, m, notes);
        },
        "ActGrpId > 30");
}

PhaseReport ImportAccounts(const MasterMergeContext& c, ProgressSink& p)
{
    const auto& table = WholeNames(mt::ActMst);
    // As with the groups, only source accounts with an id above 30 are read, and OldId takes the
    // open year's id.
    return importTable(
        table, "Accounts Merged : ", c, p,
        [&table](const SourceRow& s, NewRow& n, MasterScope& m, QStringList& notes) {
            n.set("OldId", m.context.yearId);
            n.text("ActName", s["ActName"]);
            n.text("ActType", s["ActType"]);
            // The group is found by name in the open company. Account Groups runs just before
            // Accounts, so a group added in this run is there to be found.
            n.set("ActGrpId", MapRef(m, WholeNames(mt::ActGrpMst), s["ActGrpId"]));
            code(table, "account", s, n, m, notes);
            n.text("ActUsrCode2", s["ActUsrCode2"]);
            n.text("Mstts", s["Mstts"]);
        },
        "ActId > 30");
}

PhaseReport ImportTerms(const MasterMergeContext& c, ProgressSink& p)
{
    return importNamesOnly(mt::TermMst, "Terms Merged : ", c, p);
}

PhaseReport ImportUnits(const MasterMergeContext& c, ProgressSink& p)
{
    return importTable(WholeNames(mt::UnitMst), "Units Merged : ", c, p,
                       [](const SourceRow& s, NewRow& n, MasterScope&, QStringList&) {
                           n.text("UnitName", s["UnitName"]);
                           n.text("UnitsName", s["UnitsName"]);
                       });
}

PhaseReport ImportPrdFields(const MasterMergeContext& c, ProgressSink& p)
{
    return importTable(WholeNames(mt::PrdFld), "Product Fields Merged : ", c, p,
                       [](const SourceRow& s, NewRow& n, MasterScope&, QStringList&) {
                           n.text("PrdFldName", s["PrdFldName"]);
                           // The source's value, as it stands: not a reference the import knows.
                           n.text("PrdFldValId", s["PrdFldValId"]);
                       });
}

PhaseReport ImpLocation(const MasterMergeContext& c, ProgressSink& p)
{
    const auto& table = WholeNames(mt::LocMst);
    return importTable(table, "Locations Merged : ", c, p,
                       [&table](const SourceRow& s, NewRow& n, MasterScope& m, QStringList& notes) {
                           code(table, "location", s, n, m, notes);
                           // Each of these texts is copied uncut from the source row.
                           for (const char* column : {"LocName", "LocRmk", "LocAdd1", "LocAdd2", "LocAdd3", "LocPin",
                                                      "LocPhone1", "LocPhone2", "LocFax", "LocEmail", "LocHead1",
                                                      "LocHead2"})
                               n.text(column, s[column]);
                           // City, state and country are mapped by name. All three phases run
                           // before Locations in kSteps.
                           n.set("LocCityId", MapRef(m, WholeNames(mt::CityMst), s["LocCityId"]));
                           n.set("LocStateId", MapRef(m, WholeNames(mt::StateMst), s["LocStateId"]));
                           n.set("LocCountryId", MapRef(m, WholeNames(mt::CountryMst), s["LocCountryId"]));
                       });
}

PhaseReport ImportStores(const MasterMergeContext& c, ProgressSink& p)
{
    return importAtLocation(mt::StoreMst, "Stores Merged : ", "store", "StoreRmk", c, p);
}

PhaseReport ImportGodowns(const MasterMergeContext& c, ProgressSink& p)
{
    return importAtLocation(mt::GdnMst, "Godowns Merged : ", "godown", "GdnRmk", c, p);
}

PhaseReport ImportCngeeCats(const MasterMergeContext& c, ProgressSink& p)
{
    return importNamesOnly(mt::CngeeCat, "Consignor Catgories Merged : ", c, p);
}

PhaseReport ImportRemovalNatures(const MasterMergeContext& c, ProgressSink& p)
{
    return importNamesOnly(mt::NatRmvMst, "No. of Nature of Removal Merged : ", c, p);
}

PhaseReport ImportPackTypes(const MasterMergeContext& c, ProgressSink& p)
{
    return importNamesOnly(mt::PackMst, "Packing Methods Merged : ", c, p);
}

PhaseReport ImportSpFields(const MasterMergeContext& c, ProgressSink& p)
{
    // Uses the SpecialFields table rather than a WholeNames one, so a special field is matched by
    // its name alone within the open company, whatever document kind it belongs to.
    return importTable(SpecialFields(), "Sp Fields Merged : ", c, p,
                       [](const SourceRow& s, NewRow& n, MasterScope&, QStringList&) {
                           n.text("SpFldDocType", s["SpFldDocType"]);
                           // The document id is set from the source as it stands. Unlike the other
                           // references it does not go through MapRef.
                           n.set("SpFldDocId", s["SpFldDocId"]);
                           n.text("SpFldName", s["SpFldName"]);
                           n.text("SpFldValid", s["SpFldValid"]);
                       });
}

// Builds one ImportPhase for each entry of kSteps, in that order. Every phase's transaction is on
// context.destination, and each body captures the context by reference, which is why the context
// must outlive the run.
std::vector<ImportPhase> MasterPhases(const MasterMergeContext& context)
{
    using Body = PhaseReport (*)(const MasterMergeContext&, ProgressSink&);
    struct Step {
        const char* name;
        Body body;
    };
    // This order is the run order, and MapRef can only find what earlier phases have added. For
    // example, Cities must stay ahead of Locations, and Units and Product Fields ahead of
    // Products.
    static const Step kSteps[] = {
        {"Countries", &ImportCountries},
        {"States", &ImportStates},
        {"Cities", &ImportCities},
        {"Account Groups", &ImportActGroups},
        {"Accounts", &ImportAccounts},
        {"Terms", &ImportTerms},
        {"Units", &ImportUnits},
        {"Product Fields", &ImportPrdFields},
        {"Products", &ImportProducts},
        {"Locations", &ImpLocation},
        {"Stores", &ImportStores},
        {"Godowns", &ImportGodowns},
        {"Consignee Categories", &ImportCngeeCats},
        {"Natures of Removal", &ImportRemovalNatures},
        {"Packing Methods", &ImportPackTypes},
        {"Special Fields", &ImportSpFields},
    };
    std::vector<ImportPhase> phases;
    for (const Step& s : kSteps)
        phases.push_back({QString::fromLatin1(s.name), &context.destination,
                          [&context, body = s.body](ProgressSink& p) { return body(context, p); }});
    return phases;
}

} // namespace importer

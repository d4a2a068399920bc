// The address masters, terms, locations with their stores and godowns, consignee categories,
// natures of removal, packing methods, the documents' extra fields and the link definitions.

#include "MasterMerges.h"

namespace merge {

namespace {

// A table whose new rows carry their name, cut, and nothing else.
std::vector<CountLine> mergeNamesOnly(const MasterTable& table, const char* label, const MasterMergeContext& c,
                                      ProgressSink& p)
{
    // The table's first key column is taken as its name. Each new row gets only that column, cut
    // by NewRow::cut to the length the destination column declares. The id and any company column
    // are left to NewRow::add.
    const char* name = table.key.front().column;
    return RunMasterPhase({&table, QString::fromLatin1(label),
                           [name](const SourceRow& s, NewRow& n, MasterScope&) { n.cut(name, s[name]); }},
                          c, p);
}

// Stores and godowns: a code, a name and a remark at a location.
std::vector<CountLine> mergeAtLocation(const MasterTable& table, const char* label, const char* remark,
                                       const MasterMergeContext& c, ProgressSink& p)
{
    // Used for stores and godowns, which differ only in table, label and remark column. The lambda
    // keeps a reference to the table passed in and the two column-name pointers, so those must
    // outlive the RunMasterPhase call.
    const char* name = table.key.front().column;
    return RunMasterPhase({&table, QString::fromLatin1(label),
                           [&table, name, remark](const SourceRow& s, NewRow& n, MasterScope& m) {
                               // NewRow::code writes an empty code when the destination already
                               // holds the same code for the open company. The row is still added,
                               // just without its code.
                               n.code(s[table.codeColumn]);
                               n.cut(name, s[name]);
                               n.cut(remark, s[remark]);
                               // The source LocId is translated through MapRef against the
                               // location master. The stored link therefore depends on which
                               // locations the destination holds when this row is built.
                               n.set("LocId", MapRef(m, tables::LocMst, s["LocId"]));
                           }},
                          c, p);
}

} // namespace

// Countries carry a code and a name and refer to no other master, so they can be merged before
// states and cities.
std::vector<CountLine> MergeCountries(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::CountryMst, QStringLiteral("Countries Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope&) {
                               n.code(s["CountryCode"]);
                               n.cut("CountryName", s["CountryName"]);
                           }},
                          c, p);
}

// Each state keeps its link to a country by mapping the source CountryId through the country
// master.
std::vector<CountLine> MergeStates(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::StateMst, QStringLiteral("States Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope& m) {
                               n.code(s["StateCode"]);
                               n.cut("StateName", s["StateName"]);
                               // The id read from the source is not written as is; only the result
                               // of MapRef against CountryMst is stored.
                               n.set("CountryId", MapRef(m, tables::CountryMst, s["CountryId"]));
                           }},
                          c, p);
}

// Cities follow the same pattern as states, one level down: code, cut name and a mapped StateId.
std::vector<CountLine> MergeCities(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::CityMst, QStringLiteral("Cities Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope& m) {
                               n.code(s["CityCode"]);
                               n.cut("CityName", s["CityName"]);
                               n.set("StateId", MapRef(m, tables::StateMst, s["StateId"]));
                           }},
                          c, p);
}

// Terms have no code or references, so only the name is carried over.
std::vector<CountLine> MergeTerms(const MasterMergeContext& c, ProgressSink& p)
{
    return mergeNamesOnly(tables::TermMst, "Terms Merged : ", c, p);
}

// A location holds a code, eleven text columns each cut to the destination's size, and three links
// into the city, state and country masters.
std::vector<CountLine> ImpLocation(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::LocMst, QStringLiteral("Locations Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope& m) {
                               n.code(s["LocCode"]);
                               for (const char* column : {"LocName", "LocAdd1", "LocAdd2", "LocAdd3", "LocPin",
                                                          "LocPhone1", "LocPhone2", "LocFax", "LocEmail",
                                                          "LocHead1", "LocHead2"})
                                   n.cut(column, s[column]);
                               // Each of the three address links is mapped through its own master.
                               n.set("LocCityId", MapRef(m, tables::CityMst, s["LocCityId"]));
                               n.set("LocStateId", MapRef(m, tables::StateMst, s["LocStateId"]));
                               n.set("LocCountryId", MapRef(m, tables::CountryMst, s["LocCountryId"]));
                               // The source remark is not read; every new location gets an empty
                               // remark.
                               n.set("LocRmk", "");
                           }},
                          c, p);
}

std::vector<CountLine> MergeStores(const MasterMergeContext& c, ProgressSink& p)
{
    // StoreRmk is the remark column cut alongside the name.
    return mergeAtLocation(tables::StoreMst, "Stores Merged : ", "StoreRmk", c, p);
}

std::vector<CountLine> MergeGodowns(const MasterMergeContext& c, ProgressSink& p)
{
    // GdnRmk is the remark column cut alongside the name.
    return mergeAtLocation(tables::GdnMst, "Godowns Merged : ", "GdnRmk", c, p);
}

// Like terms, consignee categories are merged by name alone.
std::vector<CountLine> MergeCngeeCats(const MasterMergeContext& c, ProgressSink& p)
{
    return mergeNamesOnly(tables::CngeeCat, "Consignor Catgories Merged : ", c, p);
}

std::vector<CountLine> MergeRemovalNatures(const MasterMergeContext& c, ProgressSink& p)
{
    return mergeNamesOnly(tables::NatRmvMst, "No. of Nature of Removal Merged : ", c, p);
}

std::vector<CountLine> MergePackTypes(const MasterMergeContext& c, ProgressSink& p)
{
    return mergeNamesOnly(tables::PackMst, "Packing Methods Merged : ", c, p);
}

// Each extra-field definition is tied to a document by type and id.
std::vector<CountLine> MergeSpFields(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::SpFldMst, QStringLiteral("Sp Fields Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope&) {
                               // NewRow::text keeps a number a number and a missing value missing
                               // when the destination column holds numbers; otherwise it stores
                               // text.
                               n.text("SpFldDocType", s["SpFldDocType"]);
                               // The document id is copied unchanged, not passed through MapRef.
                               n.set("SpFldDocId", s["SpFldDocId"]);
                               n.cut("SpFldName", s["SpFldName"]);
                               // SpFldValid goes through text for the same numeric-or-text choice
                               // as SpFldDocType.
                               n.text("SpFldValid", s["SpFldValid"]);
                           }},
                          c, p);
}

// Link definitions copy eight columns with set. Nothing is cut, mapped or checked against codes.
std::vector<CountLine> MergeLinkDefs(const MasterMergeContext& c, ProgressSink& p)
{
    return RunMasterPhase({&tables::AgQDef, QStringLiteral("Links Merged : "),
                           [](const SourceRow& s, NewRow& n, MasterScope&) {
                               for (const char* column : {"LinkName", "DocType1", "DocId1", "DocType2", "DocId2",
                                                          "LinkBase", "BaseEdit", "NextValid"})
                                   n.set(column, s[column]);
                           }},
                          c, p);
}

} // namespace merge

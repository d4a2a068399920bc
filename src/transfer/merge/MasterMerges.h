#pragma once

// The seventeen master phases of a merge run, in their run order: countries, states and cities
// before the locations that refer to them, groups before accounts, accounts, units and product
// fields before the products, locations before stores and godowns, and all before any document.

#include "MasterPhase.h"

namespace merge {

// The phases, for MergeRunner. The context must outlive the run.
std::vector<MergePhase> MasterPhases(const MasterMergeContext& context);

// Each phase's work, in its transaction; gives its count line(s).
std::vector<CountLine> MergeCountries(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeStates(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeCities(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeActGroups(const MasterMergeContext& c, ProgressSink& p);
// Also gives a matched account without details the source's details.
std::vector<CountLine> MergeAccounts(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeTerms(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeUnits(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergePrdFields(const MasterMergeContext& c, ProgressSink& p);
// Eight lines: main groups, sub groups, name parts 1 to 5, products.
std::vector<CountLine> MergeProducts(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> ImpLocation(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeStores(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeGodowns(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeCngeeCats(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeRemovalNatures(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergePackTypes(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeSpFields(const MasterMergeContext& c, ProgressSink& p);
std::vector<CountLine> MergeLinkDefs(const MasterMergeContext& c, ProgressSink& p);

// The product phase's own look-ups: each finds the destination row standing for a source group,
// main group or name part, adding it (and counting it) when the open company lacks it. 0 for no
// source id or a source id that names no row.
class ProductMerge {
public:
    ProductMerge(MasterScope& scope, ProgressSink& progress) : m_(scope), progress_(progress) {}

    long GetMergedPrdGroup(long sourceGroupId);
    long GetMergedPrdMainGroup(long sourceMainGroupId);
    long GetMergedPrdPart(long sourcePartId, int part);

    long mainGroupsAdded = 0;
    long groupsAdded = 0;
    long partsAdded[5] = {};

private:
    MasterScope& m_;
    ProgressSink& progress_;
};

} // namespace merge

/*
 * Builds the master phases of a merge run from one fixed table of steps. Each step pairs a phase
 * name and a count title with the function that does its work. Each step becomes a MergePhase
 * carrying the destination connection's address and a closure that calls the function with the
 * shared context. The table's order is the run order.
 */
#include "MasterMerges.h"

namespace merge {

std::vector<MergePhase> MasterPhases(const MasterMergeContext& context)
{
    using Body = std::vector<CountLine> (*)(const MasterMergeContext&, ProgressSink&);
    struct Step {
        const char* name;
        const char* title;
        Body body;
    };
    // An entry's place here is its run position. Moving one can make a phase map references to
    // masters that are not yet in the destination, such as stores ahead of locations.
    static const Step kSteps[] = {
        {"Countries", "", &MergeCountries},
        {"States", "", &MergeStates},
        {"Cities", "", &MergeCities},
        {"Account Groups", "Account Group Master", &MergeActGroups},
        {"Accounts", "Account Master", &MergeAccounts},
        {"Terms", "Term Master", &MergeTerms},
        {"Units", "Unit Master", &MergeUnits},
        {"Product Fields", "Product Field Master", &MergePrdFields},
        {"Products", "", &MergeProducts},
        {"Locations", "Location Master", &ImpLocation},
        {"Stores", "", &MergeStores},
        {"Godowns", "Godown Master", &MergeGodowns},
        {"Consignee Categories", "", &MergeCngeeCats},
        {"Natures of Removal", "", &MergeRemovalNatures},
        {"Packing Methods", "", &MergePackTypes},
        {"Special Fields", "", &MergeSpFields},
        {"Link Definitions", "Link Definition", &MergeLinkDefs},
    };
    std::vector<MergePhase> phases;
    for (const Step& s : kSteps)
        phases.push_back({QString::fromLatin1(s.name), QString::fromLatin1(s.title), &context.destination,
                          [&context, body = s.body](ProgressSink& p) { return body(context, p); }});
    return phases;
}

} // namespace merge

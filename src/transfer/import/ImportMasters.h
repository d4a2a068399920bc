#pragma once

// The sixteen master phases of an import, in their run order: countries, states and cities before
// the locations that name them, groups before accounts, accounts, units and product fields before
// the products, locations before stores and godowns. A source row is carried when the open company
// has no row of its name (compared whole, trimmed and in capitals); its texts come uncut, its
// references by name, its code only when no destination row carries it yet. Only accounts and
// groups above the reserved ids are carried, accounts without their addresses, products without
// their specification.

#include "ImportPhase.h"

namespace importer {

// The phases for the run; the context must outlive it.
std::vector<ImportPhase> MasterPhases(const merge::MasterMergeContext& context);

PhaseReport ImportCountries(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportStates(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportCities(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportActGroups(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportAccounts(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportTerms(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportUnits(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportPrdFields(const merge::MasterMergeContext& c, merge::ProgressSink& p);
// Eight count lines: main groups, sub groups, name parts 1 to 5, products.
PhaseReport ImportProducts(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImpLocation(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportStores(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportGodowns(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportCngeeCats(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportRemovalNatures(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportPackTypes(const merge::MasterMergeContext& c, merge::ProgressSink& p);
PhaseReport ImportSpFields(const merge::MasterMergeContext& c, merge::ProgressSink& p);

} // namespace importer

#pragma once

// The delivery challans of the source company's financial year, carried into the open year when
// both years have the same first and last day: each with its own number (a number the open year
// already holds under the same prefix is skipped), its lines, a stock entry of its own and the tie
// between the two. Parties, products, units, packings, natures of removal, consignee categories,
// salesmen and godowns are found by name among the open company's masters. Link records and
// special-field values stay behind: an imported challan is a normal one that offers nothing.

#include "ImportPhase.h"
#include "MergeRun.h"

namespace importer {

// The open company and year (merge::OpenDestination), with the values the documents of this
// program write; an imported challan is a normal one, whatever status the program left open.
using ImportDestination = merge::MergeDestination;

// Runs in the phase's transaction on the open year's file.
PhaseReport ImportDeliveryChallans(const merge::MergeSource& source, const ImportDestination& destination);

} // namespace importer

#pragma once

// The document part of a merge run (MergeTransactions): the source financial year's database is
// opened, then every ticked kind of documents runs in its fixed order, each in one transaction of
// its own on the open year's database, each writing its count line. A kind that fails is rolled back
// whole and named; the kinds after it still run.

#include "MergeRun.h"

namespace merge {

// A DocumentMerge for RunMerge.
void MergeTransactions(MergeRunner& runner, const MergeSource& source, const MergeDestination& destination,
                       const MergeOptions& options);

} // namespace merge

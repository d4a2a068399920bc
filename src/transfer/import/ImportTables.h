#pragma once

// The master tables as the import matches them: by the whole name, as it copies names uncut, so
// that a name longer than its column is found again by a later run. The tables are the merge's
// (ids, companies, codes, reserved ids); only the comparison of the name differs, and a special
// field is known by its name alone.

#include "MasterTables.h"

namespace importer {

// The import's form of one of the merge's tables (merge::tables::...).
const merge::MasterTable& WholeNames(const merge::MasterTable& mergeTable);

// Special fields: by name within the open company, whatever document kind they belong to.
const merge::MasterTable& SpecialFields();

} // namespace importer

#pragma once

// The master tables another company's data is carried into, described once: which column is the
// id, which columns say that two rows are the same master, whether rows belong to one company, and
// the code users type that should not repeat. Names here come from code only, never from a file.

#include <vector>

namespace merge {

// How one column takes part in the identity of a master.
struct KeyColumn {
    enum class Kind {
        Name,      // compared trimmed and in capitals, as it is stored: cut to the column's size
        Text,      // compared trimmed and in capitals, whole (a column copied without cutting)
        Number,    // compared as a whole number
    };
    const char* column;
    Kind kind;
};

struct MasterTable {
    const char* table;
    const char* idColumn;
    // The rows of one company carry its id here; null for a table shared by all companies.
    const char* companyColumn = nullptr;
    // The code users type (blanked when another row already carries it); null when none.
    const char* codeColumn = nullptr;
    // The first id a new row may take: 31 where ids 1 to 30 are kept for the fixed rows.
    long firstFreeId = 1;
    // What makes two rows the same master; empty for detail rows, which are never matched.
    std::vector<KeyColumn> key = {};
};

namespace tables {

extern const MasterTable CountryMst, StateMst, CityMst;
extern const MasterTable ActGrpMst, ActMst, ActDet;
extern const MasterTable TermMst, UnitMst, PrdFld;
extern const MasterTable PrdGrpMn, PrdGrpMst, PrdMst;
extern const MasterTable PrdSource, PrtyWRate, PrdDetFld;
extern const MasterTable LocMst, StoreMst, GdnMst;
extern const MasterTable CngeeCat, NatRmvMst, PackMst;
extern const MasterTable SpFldMst, AgQDef;

// The five tables a product's name is made of: part 1 to 5.
const MasterTable& PrdPart(int part);

} // namespace tables

} // namespace merge

/*
 * Describes, once, each master table the merge phases read and write. Every MasterTable is built
 * positionally: table, id column, company column, code column, first free id, then key columns.
 * Shared tables such as countries, terms and units have no company column. Account groups and
 * accounts start new ids at 31. ActDet, PrdSource, PrtyWRate and PrdDetFld have no key columns, so
 * they are never matched. The five product name-part tables sit in a private array reached only
 * through PrdPart.
 */
#include "MasterTables.h"

#include <stdexcept>

namespace merge::tables {

using K = KeyColumn::Kind;

// The fields are filled by position, so swapping two strings here silently swaps their roles. Here
// "CountryCode" is the code column and 1 the first free id.
const MasterTable CountryMst{"CountryMst", "CountryId", nullptr, "CountryCode", 1, {{"CountryName", K::Name}}};
const MasterTable StateMst{"StateMst", "StateId", nullptr, "StateCode", 1, {{"StateName", K::Name}}};
const MasterTable CityMst{"CityMst", "CityId", nullptr, "CityCode", 1, {{"CityName", K::Name}}};

// New account groups and accounts take ids from 31 on, leaving 1 to 30 to the fixed rows.
const MasterTable ActGrpMst{"ActGrpMst", "ActGrpId", "NewId", "ActGrpCode", 31, {{"ActGrpName", K::Name}}};
const MasterTable ActMst{"ActMst", "ActId", "NewId", "ActUsrCode1", 31, {{"ActName", K::Name}}};
// Its id column is the account's own id, so a detail row is found by the account it belongs to.
const MasterTable ActDet{"ActDet", "ActId"};

// With no code column, nothing of a term is blanked as a repeated code.
const MasterTable TermMst{"TermMst", "TermId", nullptr, nullptr, 1, {{"TermName", K::Name}}};
const MasterTable UnitMst{"UnitMst", "UnitId", nullptr, nullptr, 1, {{"UnitName", K::Name}}};
const MasterTable PrdFld{"PrdFld", "PrdFldId", "NewId", nullptr, 1, {{"PrdFldName", K::Name}}};

const MasterTable PrdGrpMn{"PrdGrpMn", "PrdGrpMnId", "NewId", "PrdGrpMnCode", 1, {{"PrdGrpMnName", K::Name}}};
const MasterTable PrdGrpMst{"PrdGrpMst", "PrdGrpId", "NewId", "PrdGrpCode", 1, {{"PrdGrpName", K::Name}}};
const MasterTable PrdMst{"PrdMst", "PrdId", "NewId", "PrdCode", 1, {{"PrdName", K::Name}}};

const MasterTable PrdSource{"PrdSource", "PrdSourceId"};
const MasterTable PrtyWRate{"PrtyWRate", "PrtyWRateId"};
const MasterTable PrdDetFld{"PrdDetFld", "PrdDetFldId"};

const MasterTable LocMst{"LocMst", "LocId", "NewId", "LocCode", 1, {{"LocName", K::Name}}};
const MasterTable StoreMst{"StoreMst", "StoreId", "NewId", "StoreCode", 1, {{"StoreName", K::Name}}};
const MasterTable GdnMst{"GdnMst", "GdnId", "NewId", "GdnCode", 1, {{"GdnName", K::Name}}};

const MasterTable CngeeCat{"CngeeCat", "CatId", nullptr, nullptr, 1, {{"Category", K::Name}}};
const MasterTable NatRmvMst{"NatRmvMst", "NatRmvId", nullptr, nullptr, 1, {{"NatOfRmv", K::Name}}};
const MasterTable PackMst{"PackMst", "TypeId", nullptr, nullptr, 1, {{"PackType", K::Name}}};

// A field belongs to one document kind: two kinds may each have a field of the same name, and the
// values of one kind's documents must not land on the other kind's field.
const MasterTable SpFldMst{"SpFldMst", "SPFldId", "SpFldNewId", nullptr, 1,
                           {{"SpFldName", K::Name}, {"SpFldDocType", K::Text}, {"SpFldDocId", K::Number}}};

// A link definition is known by the pair of document kinds it links; its name plays no part.
const MasterTable AgQDef{"AgQDef", "AgQDefId", "NewId", nullptr, 1,
                         {{"DocId1", K::Number}, {"DocId2", K::Number}, {"DocType1", K::Text}, {"DocType2", K::Text}}};

namespace {
// Kept in an unnamed namespace, so these tables are reached only through PrdPart. Part n sits at
// index n minus 1.
const MasterTable kParts[] = {
    {"PrdMst1", "PrdId1", "NewId", nullptr, 1, {{"PrdName1", K::Name}}},
    {"PrdMst2", "PrdId2", "NewId", nullptr, 1, {{"PrdName2", K::Name}}},
    {"PrdMst3", "PrdId3", "NewId", nullptr, 1, {{"PrdName3", K::Name}}},
    {"PrdMst4", "PrdId4", "NewId", nullptr, 1, {{"PrdName4", K::Name}}},
    {"PrdMst5", "PrdId5", "NewId", nullptr, 1, {{"PrdName5", K::Name}}},
};
} // namespace

const MasterTable& PrdPart(int part)
{
    // Part 0 or 6 throws instead of reading outside the array. Part 3, for example, returns
    // kParts[2], the PrdMst3 table.
    if (part < 1 || part > 5)
        throw std::out_of_range("a product name has parts 1 to 5");
    return kParts[part - 1];
}

} // namespace merge::tables

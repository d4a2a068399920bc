#include "ImportTables.h"

#include <map>

namespace importer {

const merge::MasterTable& WholeNames(const merge::MasterTable& mergeTable)
{
    // Made on first use (the merge's tables are then constructed) and kept at a fixed address: the
    // matching keeps what it has read of a table by that address.
    static std::map<const merge::MasterTable*, merge::MasterTable> made;
    auto it = made.find(&mergeTable);
    if (it == made.end()) {
        merge::MasterTable whole = mergeTable;
        for (merge::KeyColumn& k : whole.key)
            if (k.kind == merge::KeyColumn::Kind::Name)
                k.kind = merge::KeyColumn::Kind::Text;
        it = made.emplace(&mergeTable, std::move(whole)).first;
    }
    return it->second;
}

const merge::MasterTable& SpecialFields()
{
    static const merge::MasterTable table{"SpFldMst", "SPFldId", "SpFldNewId", nullptr, 1,
                                          {{"SpFldName", merge::KeyColumn::Kind::Text}}};
    return table;
}

} // namespace importer

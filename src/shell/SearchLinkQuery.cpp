/*
 * Lists the link definitions whose target is a given document kind, each with a display name for
 * its base kind taken from a fixed table. LoadLinkDefinitions reads AgQDef from the master
 * connection and fills baseName through BaseKindName, which is a linear scan of that table.
 */
#include "SearchLinkQuery.h"

#include <array>
#include <utility>

namespace shell {

namespace {

// Several purchase kinds share 155 with "GRN"; the first row wins, so they all show as "GRN".
const std::array<std::pair<const char*, int>, 26> kBaseKindNames{{
    {"DC 164", 164},
    {"Sales 165", 165},
    {"DC Sale", 128},
    {"DC Processing", 130},
    {"DC Resale", 131},
    {"RGDN", 156},
    {"LRGDN", 152},
    {"CGDN", 157},
    {"Returnable GDN", 158},
    {"On Loan GDN", 159},
    {"MRN Consupmtion", 125},
    {"MRN Process & Return", 126},
    {"MRN Resale", 127},
    {"GRN", 155},
    {"RCIA", 153},
    {"Debit Note", 154},
    {"Sales", 161},
    {"Purchase Return", 155},
    {"Purchase", 155},
    {"Sales Return", 155},
    {"Sales Order", 1},
    {"Purchase Order", 2},
    {"Buying Requisition", 5},
    {"Purchase Voucher", 170},
    {"GRN for Process ", 172},
    {"GDN process return", 173},
}};

} // namespace

QString BaseKindName(int docId)
{
    // The scan runs in table order and stops at the first matching id. So 155 always yields "GRN",
    // which precedes the other three rows carrying 155, and an id absent from the table yields an
    // empty string.
    for (const auto& [name, id] : kBaseKindNames)
        if (id == docId)
            return QString::fromLatin1(name);
    return {};
}

std::vector<LinkDefinitionRow> LoadLinkDefinitions(db::Connection& master, int newId, int targetDocType,
                                                   int targetDocId)
{
    // DocType2 is trimmed and compared with the number's decimal text, so targetDocType 3 matches
    // a stored " 3 ". AgQDefId breaks ties between equal link names.
    const auto rs = master.query("SELECT AgQDefId, LinkName, DocId1 FROM AgQDef"
                                 " WHERE NewId = ? AND trim(DocType2) = ? AND DocId2 = ?"
                                 " ORDER BY LinkName, AgQDefId",
                                 {newId, QString::number(targetDocType), targetDocId});
    std::vector<LinkDefinitionRow> rows;
    rows.reserve(rs.size());
    for (const auto& r : rs) {
        LinkDefinitionRow row;
        row.agQDefId = static_cast<long>(r[0].toInt());
        row.linkName = r[1].toQString();
        row.baseDocId = static_cast<int>(r[2].toInt());
        // Ids missing from the table leave baseName empty rather than failing the load.
        row.baseName = BaseKindName(row.baseDocId);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace shell

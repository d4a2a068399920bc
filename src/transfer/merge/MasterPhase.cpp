/*
 * Holds the machinery every master phase shares. It reads source rows addressed by column name and
 * groups detail rows by their master's id. RunMasterPhase builds a MasterScope and reads the
 * source rows through ReadSourceRows. For each row it calls MatchMasterByKey; for an unmatched row
 * it also calls spec.columns and NewRow::add. spec.afterEach then runs for every row. Column
 * positions are cached per SourceRows, keyed by the address of the column-name text.
 */
#include "MasterPhase.h"

#include <strings.h>

namespace merge {

const db::Value& SourceRows::at(std::size_t row, const char* column) const
{
    // A cache hit is trusted only when the column at the cached position still has the asked name,
    // compared without case. Otherwise the lookup falls through to a fresh search by name.
    const auto k = known_.find(column);
    if (k != known_.end() && strcasecmp(rows_.columns()[k->second].c_str(), column) == 0)
        return rows_.at(row, k->second);
    const int c = rows_.column(column);
    if (c < 0)
        throw std::out_of_range("no column " + std::string(column) + " in the query");
    // The found position is remembered under this name's address, so later rows skip the search.
    known_[column] = static_cast<std::size_t>(c);
    return rows_.at(row, static_cast<std::size_t>(c));
}

std::vector<db::Value> SourceRow::key(const MasterTable& table) const
{
    std::vector<db::Value> values;
    values.reserve(table.key.size());
    for (const auto& k : table.key)
        values.push_back((*this)[k.column]);
    return values;
}

SourceRowsBy::SourceRowsBy(db::Connection& source, const MasterTable& table, const char* byColumn,
                           const char* columns)
    : rows_(ReadSourceRows(source, table, 0, columns))
{
    // The rows come back in id order, so each id's list keeps that order. The company id 0 is
    // passed but used only for a table with a company column.
    for (std::size_t r = 0; r < rows_.size(); ++r)
        index_[static_cast<long>(rows_.at(r, byColumn).toInt())].push_back(r);
}

long MapRef(MasterScope& m, const MasterTable& table, const db::Value& sourceId)
{
    return MapRefByName(m.src, m.dst, table, static_cast<long>(sourceId.toInt()));
}

SourceRows ReadSourceRows(db::Connection& source, const MasterTable& table, int sourceCompanyId, const char* columns,
                          const char* condition)
{
    // Example: ActGrpMst with condition "X" gives "SELECT * FROM ActGrpMst WHERE NewId = ? AND (X)
    // ORDER BY ActGrpId" with the source company as the parameter. CountryMst with no condition
    // gives "SELECT * FROM CountryMst ORDER BY CountryId".
    std::string where = table.companyColumn ? std::string(table.companyColumn) + " = ?" : std::string();
    const db::Params params = table.companyColumn ? db::Params{sourceCompanyId} : db::Params{};
    if (condition)
        where += (where.empty() ? "(" : " AND (") + std::string(condition) + ")";
    return SourceRows(source.query(std::string("SELECT ") + columns + " FROM " + table.table +
                                       (where.empty() ? std::string() : " WHERE " + where) + " ORDER BY " +
                                       table.idColumn,
                                   params));
}

std::vector<CountLine> RunMasterPhase(const MasterPhaseSpec& spec, const MasterMergeContext& context,
                                      ProgressSink& progress)
{
    MasterScope scope(context);
    const MasterTable& table = *spec.table;
    const SourceRows rows = ReadSourceRows(context.source, table, context.sourceCompanyId, "*", spec.sourceCondition);
    // An empty source table reports no row count, and the loop below does nothing.
    if (!rows.empty())
        progress.phaseRows(static_cast<int>(rows.size()));
    long added = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SourceRow row(rows, r);
        std::optional<long> id = MatchMasterByKey(scope.dst, table, row.key(table));
        // A matched row is left as it is in the destination; only an unmatched one gets a new row
        // and counts as added.
        if (!id) {
            NewRow newRow(scope.dst, table);
            spec.columns(row, newRow, scope);
            id = newRow.add();
            ++added;
        }
        // afterEach runs for matched and added rows alike, with the destination id either way.
        if (spec.afterEach)
            spec.afterEach(row, *id, scope);
        progress.rowDone();
    }
    // A single count line holding only the added rows. For example, 10 source rows of which 7
    // matched gives 3.
    return {{spec.countLabel, added}};
}

} // namespace merge

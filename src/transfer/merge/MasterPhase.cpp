#include "MasterPhase.h"

namespace merge {

std::vector<db::Value> SourceRow::key(const MasterTable& table) const
{
    std::vector<db::Value> values;
    values.reserve(table.key.size());
    for (const auto& k : table.key)
        values.push_back((*this)[k.column]);
    return values;
}

long MapRef(MasterScope& m, const MasterTable& table, const db::Value& sourceId)
{
    return MapRefByName(m.src, m.dst, table, static_cast<long>(sourceId.toInt()));
}

db::Recordset ReadSourceRows(db::Connection& source, const MasterTable& table, int sourceCompanyId)
{
    if (table.companyColumn)
        return source.query(std::string("SELECT * FROM ") + table.table + " WHERE " + table.companyColumn +
                                " = ? ORDER BY " + table.idColumn,
                            {sourceCompanyId});
    return source.query(std::string("SELECT * FROM ") + table.table + " ORDER BY " + table.idColumn);
}

std::vector<CountLine> RunMasterPhase(const MasterPhaseSpec& spec, const MasterMergeContext& context,
                                      ProgressSink& progress)
{
    MasterScope scope(context);
    const MasterTable& table = *spec.table;
    const db::Recordset rows = ReadSourceRows(context.source, table, context.sourceCompanyId);
    if (!rows.empty())
        progress.phaseRows(static_cast<int>(rows.size()));
    long added = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const SourceRow row(rows, r);
        std::optional<long> id = MatchMasterByKey(scope.dst, table, row.key(table));
        if (!id) {
            NewRow newRow(scope.dst, table);
            spec.columns(row, newRow, scope);
            id = newRow.add();
            ++added;
        }
        if (spec.afterEach)
            spec.afterEach(row, *id, scope);
        progress.rowDone();
    }
    return {{spec.countLabel, added}};
}

} // namespace merge

#pragma once

// The master phase every master table goes through: read the source rows, find each in the
// destination by its key, add the ones missing with their columns, count what was added. The
// phase's rows are written in the caller's transaction (MergeRunner).

#include "MergeRules.h"
#include "MergeRunner.h"

#include "db/Recordset.h"

#include <functional>

namespace merge {

// What the master phases read and write: the chosen company's master database (read only) and
// the open company's.
struct MasterMergeContext {
    db::Connection& source;
    db::Connection& destination;
    int sourceCompanyId = 0;   // the chosen company in the source
    int companyId = 0;         // the open company (gNewId)
    int yearId = 0;            // the open financial year (gOldId)
};

// The source and destination sides of one phase, made anew inside each phase's transaction.
struct MasterScope {
    explicit MasterScope(const MasterMergeContext& c)
        : context(c), src(c.source), dst(c.destination, c.companyId) {}
    const MasterMergeContext& context;
    SourceMasters src;
    DestinationMasters dst;
};

// One row of a source query, read by column name.
class SourceRow {
public:
    SourceRow(const db::Recordset& rows, std::size_t row) : rows_(rows), row_(row) {}
    const db::Value& operator[](std::string_view column) const { return rows_.at(row_, column); }
    long id(std::string_view column) const { return static_cast<long>((*this)[column].toInt()); }
    // The values of the table's key columns, in key order.
    std::vector<db::Value> key(const MasterTable& table) const;

private:
    const db::Recordset& rows_;
    std::size_t row_;
};

// MapRefByName of a reference held in a source row.
long MapRef(MasterScope& m, const MasterTable& table, const db::Value& sourceId);

// Every source row of the table, or the source company's where the table has a company column,
// in the order of their ids.
db::Recordset ReadSourceRows(db::Connection& source, const MasterTable& table, int sourceCompanyId);

struct MasterPhaseSpec {
    const MasterTable* table = nullptr;
    QString countLabel;
    // The columns of a new row besides its id and company, in the order the row lists them.
    std::function<void(const SourceRow&, NewRow&, MasterScope&)> columns;
    // Runs for every source row once it was matched or added, with its destination id.
    std::function<void(const SourceRow&, long destinationId, MasterScope&)> afterEach = {};
};

std::vector<CountLine> RunMasterPhase(const MasterPhaseSpec& spec, const MasterMergeContext& context,
                                      ProgressSink& progress);

} // namespace merge

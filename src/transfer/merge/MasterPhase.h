#pragma once

// The master phase every master table goes through: read the source rows, find each in the
// destination by its key, add the ones missing with their columns, count what was added. The
// phase's rows are written in the caller's transaction (MergeRunner).

#include "MergeRules.h"
#include "MergeRunner.h"

#include "db/Recordset.h"

#include <functional>
#include <unordered_map>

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

// The rows of a source query, read by column name.
class SourceRows {
public:
    explicit SourceRows(db::Recordset rows) : rows_(std::move(rows)) {}
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // Throws std::out_of_range when the query has no such column: a misspelt name is a fault.
    const db::Value& at(std::size_t row, const char* column) const;

private:
    db::Recordset rows_;
    // Columns found before, by the address of their names (texts of the code), checked by name.
    mutable std::unordered_map<const char*, std::size_t> known_;
};

class SourceRow {
public:
    SourceRow(const SourceRows& rows, std::size_t row) : rows_(rows), row_(row) {}
    const db::Value& operator[](const char* column) const { return rows_.at(row_, column); }
    long id(const char* column) const { return static_cast<long>((*this)[column].toInt()); }
    // The values of the table's key columns, in key order.
    std::vector<db::Value> key(const MasterTable& table) const;

private:
    const SourceRows& rows_;
    std::size_t row_;
};

// The rows of a whole source table grouped by one of its columns (a detail table by its master's
// id), read once for the phase.
class SourceRowsBy {
public:
    SourceRowsBy(db::Connection& source, const MasterTable& table, const char* byColumn, const char* columns = "*");

    // Runs `f` with each row whose column holds the id, in the order of the table's ids.
    template <typename F> void forEach(long id, F&& f) const
    {
        const auto it = index_.find(id);
        if (it == index_.end())
            return;
        for (std::size_t r : it->second)
            f(SourceRow(rows_, r));
    }

private:
    SourceRows rows_;
    std::unordered_map<long, std::vector<std::size_t>> index_;
};

// MapRefByName of a reference held in a source row.
long MapRef(MasterScope& m, const MasterTable& table, const db::Value& sourceId);

// Every source row of the table, or the source company's where the table has a company column,
// in the order of their ids: all its columns, or those listed (names of the code, comma-separated).
// `condition` (SQL of the code, never of a file) narrows the rows further.
SourceRows ReadSourceRows(db::Connection& source, const MasterTable& table, int sourceCompanyId,
                          const char* columns = "*", const char* condition = nullptr);

struct MasterPhaseSpec {
    const MasterTable* table = nullptr;
    QString countLabel;
    // The columns of a new row besides its id and company, in the order the row lists them.
    std::function<void(const SourceRow&, NewRow&, MasterScope&)> columns;
    // Runs for every source row once it was matched or added, with its destination id.
    std::function<void(const SourceRow&, long destinationId, MasterScope&)> afterEach = {};
    // Narrows the source rows (see ReadSourceRows); none: every row of the table or company.
    const char* sourceCondition = nullptr;
};

std::vector<CountLine> RunMasterPhase(const MasterPhaseSpec& spec, const MasterMergeContext& context,
                                      ProgressSink& progress);

} // namespace merge

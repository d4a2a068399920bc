#pragma once

// Matching by name: the source and the destination gave their ids independently, so a master is
// known by its name (for a few tables by a pair of kinds), and a reference held in a source row is
// carried over through the name of the row it points to.
//
// The destination side of one phase (DestinationMasters) answers from what it read once inside the
// phase's transaction, kept up to date with every row the phase adds. The transaction holds the
// destination's write lock from its start, so nobody else can add a row meanwhile, and the answers
// are the ones a fresh read of the table would give — without reading it again for every row.

#include "MasterTables.h"

#include "db/Connection.h"
#include "db/InsertRow.h"
#include "db/Schema.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace merge {

// Leading and trailing blanks removed, letters in capitals; blanks inside count.
QString NameKey(const QString& text);
std::string NameKey(std::string_view utf8);

// The text's leading characters, as many as the declared size (never half of a character); none
// declared: the whole text.
QString CutText(const QString& text, std::optional<int> size);
std::string CutText(std::string_view utf8, std::optional<int> size);

// The source master database, read only. Rows looked up by id are read once per table.
class SourceMasters {
public:
    explicit SourceMasters(db::Connection& source) : cn_(source) {}
    db::Connection& connection() { return cn_; }

    // The identity columns (the table's key) of the row with that id, by the id alone, whatever
    // company it belongs to; none when the source holds no such row.
    const std::vector<db::Value>* keyOf(const MasterTable& table, long id);

private:
    db::Connection& cn_;
    std::unordered_map<const MasterTable*, std::unordered_map<long, std::vector<db::Value>>> keys_;
};

// The destination master database of one phase, for the open company.
class DestinationMasters {
public:
    DestinationMasters(db::Connection& destination, int companyId) : cn_(destination), companyId_(companyId) {}
    db::Connection& connection() { return cn_; }
    int companyId() const { return companyId_; }

    // The destination column as the file declares it; throws when the table has no such column.
    const db::ColumnInfo& column(const char* table, const char* column);

    // The key of a row: from source values (names cut as they would be stored) or stored values.
    std::string keyOf(const MasterTable& table, const std::vector<db::Value>& values);

    // Lowest id of the open company's (or, without a company column, the table's) row with the key.
    std::optional<long> idOfKey(const MasterTable& table, const std::string& key);
    // Whether a row with an id above 0 carries the code (trimmed, in capitals, cut to the column).
    bool codeTaken(const MasterTable& table, std::string_view code);
    // Largest id of the whole table, all companies; 0 when empty.
    long largestId(const MasterTable& table);

    // Adds the row (its fields hold the id) and remembers its id, key and code.
    void add(const MasterTable& table, db::Fields fields);

private:
    struct TableState {
        bool keysRead = false, codesRead = false, largestRead = false;
        std::unordered_map<std::string, long> byKey, byCode;
        long largest = 0;
        // The insert statement of the last row added, kept while the rows keep the same columns.
        std::vector<const char*> insertColumns;
        std::string insertSql;
    };
    struct KnownColumn {
        const char* table = nullptr;
        const char* column = nullptr;
        const db::ColumnInfo* info = nullptr;
    };
    TableState& state(const MasterTable& table) { return tables_[&table]; }
    void readKeys(const MasterTable& table, TableState& s);
    void readCodes(const MasterTable& table, TableState& s);
    std::string codeKey(const MasterTable& table, std::string_view code);
    const std::string& insertStatement(TableState& s, const MasterTable& table, const db::Fields& fields);

    db::Connection& cn_;
    int companyId_;
    std::unordered_map<const MasterTable*, TableState> tables_;
    std::map<std::string, std::vector<db::ColumnInfo>> columns_;
    // Columns found before, by the addresses of the table's and the column's names (texts of the code).
    using KnownColumnKey = std::pair<const void*, const void*>;
    struct KnownColumnHash {
        std::size_t operator()(const KnownColumnKey& k) const
        {
            return std::hash<const void*>{}(k.first) * 31 + std::hash<const void*>{}(k.second);
        }
    };
    std::unordered_map<KnownColumnKey, KnownColumn, KnownColumnHash> known_;
};

// The rules, as every merge phase (masters and documents) and the import use them.

// The destination row of the same name (for a table keyed by several columns: the same values of
// them all), within the open company where the table has a company column; several such rows give
// the lowest id, so that every run maps alike. A name is compared as the destination would store
// it, cut to its column, so that a name too long for the column is found again by a later run.
std::optional<long> MatchMasterByName(DestinationMasters& dst, const MasterTable& table, const QString& name);
std::optional<long> MatchMasterByKey(DestinationMasters& dst, const MasterTable& table,
                                     const std::vector<db::Value>& sourceKey);

// The destination id standing for a source reference: the referenced source row's name (read by
// the id alone), matched in the destination; 0 when either side lacks the row.
long MapRefByName(SourceMasters& src, DestinationMasters& dst, const MasterTable& table, long sourceId);

// The largest id of the whole destination table plus one (1 for an empty table), at least the
// table's first free id (31 for accounts and groups). Includes the rows the phase added.
long NextMasterId(DestinationMasters& dst, const MasterTable& table);

// The empty text when a destination row (of the open company where the table has a company
// column, rows added by the phase included) already carries the code; otherwise the code.
QString CodeIfFree(DestinationMasters& dst, const MasterTable& table, const QString& code);

// The text cut to the destination column's declared size.
QString CutToColumn(DestinationMasters& dst, const char* table, const char* column, const QString& text);

// The columns of a row being added, each filled one of the ways the merge copies a value.
class NewRow {
public:
    NewRow(DestinationMasters& dst, const MasterTable& table) : dst_(dst), table_(table) {}

    // Written as given (a value copied unchanged, an id, a company).
    NewRow& set(const char* column, db::Value value);
    // Copied as text: a missing value becomes the empty text, except in a column of numbers, where
    // it stays missing.
    NewRow& text(const char* column, const db::Value& value);
    // Copied as text and cut to the column's declared size.
    NewRow& cut(const char* column, const db::Value& value);
    // The table's user code: the source code unless the destination already carries it, cut.
    NewRow& code(const db::Value& sourceCode);

    const db::Fields& fields() const { return fields_; }
    // Adds the row with the next id of its table (and the open company where the table has a
    // company column); gives that id.
    long add();
    // Adds the row as it stands (a detail row keyed by its master's id).
    void addAsIs();

private:
    DestinationMasters& dst_;
    const MasterTable& table_;
    db::Fields fields_;
};

} // namespace merge

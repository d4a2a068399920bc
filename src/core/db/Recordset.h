#pragma once

#include "Value.h"

#include <string>
#include <vector>

namespace db {

// The rows of one query, read in full and detached from the connection.
class Recordset {
public:
    Recordset() = default;
    Recordset(std::vector<std::string> columns, std::vector<std::vector<Value>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}

    bool empty() const { return rows_.empty(); }
    std::size_t size() const { return rows_.size(); }
    std::size_t columnCount() const { return columns_.size(); }
    const std::vector<std::string>& columns() const { return columns_; }

    // Column index by name, letter case ignored; -1 when there is none.
    int column(std::string_view name) const;

    const std::vector<Value>& row(std::size_t r) const { return rows_.at(r); }
    const Value& at(std::size_t r, std::size_t c) const { return rows_.at(r).at(c); }
    // Throws std::out_of_range when the query has no such column: a misspelt name is a fault.
    const Value& at(std::size_t r, std::string_view name) const;

    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<Value>> rows_;
};

} // namespace db

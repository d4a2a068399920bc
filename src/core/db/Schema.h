#pragma once

#include "Connection.h"

#include <optional>
#include <string>
#include <vector>

namespace db {

// A column as the file declares it. Text lengths are declared as TEXT(n); the merge cuts copied
// texts to them.
struct ColumnInfo {
    std::string name;
    std::string declaredType;           // as written, e.g. "TEXT(50)", "REAL", "DATETEXT"
    std::optional<int> textLength;      // n of TEXT(n); none for other types and plain TEXT
    bool primaryKey = false;
};

// The columns of a table in declaration order; empty when the table does not exist.
std::vector<ColumnInfo> TableColumns(Connection& cn, const std::string& table);

// The declared length of a text column; none when the column is not TEXT(n) or does not exist.
std::optional<int> DeclaredTextLength(Connection& cn, const std::string& table, const std::string& column);

} // namespace db

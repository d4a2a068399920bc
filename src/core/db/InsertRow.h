#pragma once

#include "Connection.h"

#include <utility>
#include <vector>

namespace db {

// (column, value) pairs of one row. Column names come from code only, never from input.
using Fields = std::vector<std::pair<const char*, Value>>;

// INSERT INTO table (columns...) VALUES (?...), every value bound.
void InsertRow(Connection& cn, const char* table, const Fields& fields);

// UPDATE table SET column = ?, ... WHERE keyColumn = ?, every value bound. Returns the rows changed.
long long UpdateRow(Connection& cn, const char* table, const Fields& fields, const char* keyColumn, const Value& key);

} // namespace db

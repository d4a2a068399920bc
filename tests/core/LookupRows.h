#pragma once

// Row inserts for the look-up fixtures: column names come from the test, every value is bound.

#include "db/Connection.h"

#include <string>
#include <utility>
#include <vector>

namespace lookuptest {

using Fields = std::vector<std::pair<const char*, db::Value>>;

inline void insertRow(db::Connection& cn, const char* table, const Fields& fields)
{
    std::string sql = std::string("INSERT INTO ") + table + " (";
    std::string marks;
    db::Params params;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sql += (i ? ", " : "") + std::string(fields[i].first);
        marks += i ? ", ?" : "?";
        params.push_back(fields[i].second);
    }
    cn.execute(sql + ") VALUES (" + marks + ")", params);
}

} // namespace lookuptest

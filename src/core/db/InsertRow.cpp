#include "InsertRow.h"

#include <string>

namespace db {

void InsertRow(Connection& cn, const char* table, const Fields& fields)
{
    std::string sql = std::string("INSERT INTO ") + table + " (";
    std::string marks;
    Params params;
    params.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sql += (i ? ", " : "") + std::string(fields[i].first);
        marks += i ? ", ?" : "?";
        params.push_back(fields[i].second);
    }
    cn.execute(sql + ") VALUES (" + marks + ")", params);
}

long long UpdateRow(Connection& cn, const char* table, const Fields& fields, const char* keyColumn, const Value& key)
{
    std::string sql = std::string("UPDATE ") + table + " SET ";
    Params params;
    params.reserve(fields.size() + 1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        sql += (i ? ", " : "") + std::string(fields[i].first) + " = ?";
        params.push_back(fields[i].second);
    }
    params.push_back(key);
    return cn.execute(sql + " WHERE " + keyColumn + " = ?", params);
}

} // namespace db

/*
 * Builds an INSERT or UPDATE statement from (column, value) pairs, with one placeholder per value,
 * and runs it through Connection::execute. The values are bound in the order of the pairs.
 */
#include "InsertRow.h"

#include <string>

namespace db {

// Every document line is written through here, so the statement text is built in one buffer.

void InsertRow(Connection& cn, const char* table, const Fields& fields)
{
    std::string sql;
    // The reserve is an estimate of about 24 characters per column plus the fixed words, so most
    // statements need no regrowth.
    sql.reserve(64 + 24 * fields.size());
    sql.append("INSERT INTO ").append(table).append(" (");
    Params params;
    params.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            sql.append(", ");
        sql.append(fields[i].first);
        params.push_back(fields[i].second);
    }
    sql.append(") VALUES (");
    // Two fields a and b on table t give INSERT INTO t (a, b) VALUES (?, ?).
    for (std::size_t i = 0; i < fields.size(); ++i)
        sql.append(i ? ", ?" : "?");
    sql.append(")");
    cn.execute(sql, params);
}

long long UpdateRow(Connection& cn, const char* table, const Fields& fields, const char* keyColumn, const Value& key)
{
    std::string sql;
    sql.reserve(64 + 24 * fields.size());
    sql.append("UPDATE ").append(table).append(" SET ");
    Params params;
    params.reserve(fields.size() + 1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            sql.append(", ");
        sql.append(fields[i].first).append(" = ?");
        params.push_back(fields[i].second);
    }
    // The key is bound after every field value, matching the WHERE placeholder that closes the
    // text: fields a, b with key id give UPDATE t SET a = ?, b = ? WHERE id = ?.
    params.push_back(key);
    sql.append(" WHERE ").append(keyColumn).append(" = ?");
    return cn.execute(sql, params);
}

} // namespace db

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

} // namespace db

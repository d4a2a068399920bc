#include "Schema.h"

#include <regex>
#include <strings.h>

namespace db {

std::vector<ColumnInfo> TableColumns(Connection& cn, const std::string& table)
{
    // PRAGMA takes no bound table name: read the catalogue instead, which does.
    std::vector<ColumnInfo> out;
    const auto found = cn.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {table});
    if (found.empty())
        return out;
    // The name as stored, not as asked, is quoted, with each double quote doubled: a"b becomes
    // "a""b".
    const std::string name = found.at(0, 0).toText();
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += "\"";
    // Matches only a type that begins with TEXT(n), case ignored: "text( 50 )" gives 50, while
    // "VARCHAR(50)" and "TEXT" give none.
    static const std::regex lengthPattern(R"(^\s*TEXT\s*\(\s*(\d+)\s*\))", std::regex::icase);
    const auto rs = cn.query("PRAGMA table_info(" + quoted + ")");
    for (const auto& row : rs) {
        ColumnInfo c;
        // table_info columns: 1 is the name, 2 the declared type, 5 the position in the primary
        // key (0 when outside it).
        c.name = row[1].toText();
        c.declaredType = row[2].toText();
        c.primaryKey = row[5].toInt() > 0;
        std::smatch m;
        if (std::regex_search(c.declaredType, m, lengthPattern))
            c.textLength = std::stoi(m[1].str());
        out.push_back(std::move(c));
    }
    return out;
}

std::optional<int> DeclaredTextLength(Connection& cn, const std::string& table, const std::string& column)
{
    for (const auto& c : TableColumns(cn, table))
        if (strcasecmp(c.name.c_str(), column.c_str()) == 0)
            return c.textLength;
    return std::nullopt;
}

} // namespace db

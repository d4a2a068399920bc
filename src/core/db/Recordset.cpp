/*
 * Finds a column by name with a linear, case-insensitive scan, and reads a cell through that
 * index.
 */
#include "Recordset.h"

#include <stdexcept>
#include <strings.h>

namespace db {

int Recordset::column(std::string_view name) const
{
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        // Sizes are compared first because strncasecmp compares only c.size() bytes: "ID" matches
        // "id" but not "ids".
        if (c.size() == name.size() && strncasecmp(c.data(), name.data(), c.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const Value& Recordset::at(std::size_t r, std::string_view name) const
{
    const int c = column(name);
    if (c < 0)
        throw std::out_of_range("no column " + std::string(name) + " in the query");
    return at(r, static_cast<std::size_t>(c));
}

} // namespace db

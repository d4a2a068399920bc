/*
 * Sets the rules by which a source master row matches, or becomes, a row of the destination. Names
 * and codes are compared by a key that is trimmed, upper-cased and first cut to the destination
 * column's length, with that length counted in UTF-16 units. SourceMasters caches each source
 * table's key values by id. DestinationMasters lazily reads, per table, the key-to-id and
 * code-to-id maps for the open company and the largest id. DestinationMasters::add keeps these
 * caches current, so rows inserted during a merge are matched by later lookups. NewRow gathers a
 * row's fields, and its add assigns the next free id and the company column before inserting.
 */
#include "MergeRules.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <strings.h>

namespace merge {

namespace {

// The separator of a key's parts: a character no name holds.
constexpr char kPartSeparator = '\x1f';

// The id comes first and the key columns follow in table.key order. Both keyOf methods rely on
// this, reading row[0] as the id and the rest as the key.
std::string selectList(const MasterTable& table)
{
    std::string list = table.idColumn;
    for (const auto& k : table.key)
        list += std::string(", ") + k.column;
    return list;
}

// The condition holds a placeholder only when the table has a company column, matching the single
// parameter companyParams gives in that case.
std::string companyCondition(const MasterTable& table)
{
    return table.companyColumn ? std::string(" WHERE ") + table.companyColumn + " = ?" : std::string();
}

db::Params companyParams(const MasterTable& table, int companyId)
{
    return table.companyColumn ? db::Params{companyId} : db::Params{};
}

// Pointer equality is a quick path for names passed from the same literal; otherwise the
// comparison ignores case.
bool sameName(const char* a, const char* b)
{
    return a == b || strcasecmp(a, b) == 0;
}

// Returns the first field whose column name matches without regard to case, or null if none does.
const db::Value* fieldOf(const db::Fields& fields, const char* column)
{
    for (const auto& [name, value] : fields)
        if (sameName(name, column))
            return &value;
    return nullptr;
}

// Tries every start offset; an empty part matches at offset 0.
bool containsIgnoringCase(std::string_view text, std::string_view part)
{
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (strncasecmp(text.data() + at, part.data(), part.size()) == 0)
            return true;
    return false;
}

// A column of numbers keeps a missing value missing when copied as text. Asked for every value
// copied, so read from the declared type as it stands.
bool holdsNumbers(const db::ColumnInfo& c)
{
    // For example, INTEGER, REAL or NUMERIC count as numbers, while VARCHAR(50) or an empty
    // declared type do not.
    const std::string_view type = c.declaredType;
    return !(type.empty() || containsIgnoringCase(type, "CHAR") || containsIgnoringCase(type, "CLOB") ||
             containsIgnoringCase(type, "TEXT"));
}

// The length of the UTF-8 sequence a byte begins, and how many UTF-16 units (the characters a
// column's size counts) it stands for.
std::size_t sequenceLength(unsigned char lead)
{
    // Continuation bytes (0x80 to 0xBF) and ASCII count as length 1. Only 4-byte sequences stand
    // for two UTF-16 units, as CutText applies.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

// Only spaces are trimmed, not tabs. ASCII letters are upper-cased in place. The first byte at or
// above 0x80 hands the whole trimmed text to Qt's Unicode upper-casing instead. For example, "
// abc " becomes "ABC".
std::string NameKey(std::string_view utf8)
{
    std::size_t first = 0, last = utf8.size();
    while (first < last && utf8[first] == ' ')
        ++first;
    while (last > first && utf8[last - 1] == ' ')
        --last;
    std::string key(utf8.substr(first, last - first));
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())).toUpper().toStdString();
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

QString NameKey(const QString& text)
{
    return QString::fromStdString(NameKey(std::string_view(text.toStdString())));
}

// The size counts UTF-16 units. For example, with size 3, "aé𝄞" (7 bytes) keeps "a" and "é" for 2
// units; the 4-byte character needs 2 more and is dropped, giving "aé".
std::string CutText(std::string_view utf8, std::optional<int> size)
{
    // A UTF-8 text never has more UTF-16 units than bytes.
    if (!size || utf8.size() <= static_cast<std::size_t>(*size))
        return std::string(utf8);
    std::size_t at = 0;
    int units = 0;
    while (at < utf8.size()) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[at]));
        const int unitsOf = length == 4 ? 2 : 1;
        if (units + unitsOf > *size)
            break;
        units += unitsOf;
        at += length;
    }
    // min keeps the result inside the text when the last lead byte announces more bytes than
    // remain.
    return std::string(utf8.substr(0, std::min(at, utf8.size())));
}

QString CutText(const QString& text, std::optional<int> size)
{
    return QString::fromStdString(CutText(std::string_view(text.toStdString()), size));
}

// The whole table is read once, with no company filter, and kept by id. On a repeated id, emplace
// keeps the first row read. Returns null for an id the table lacks.
const std::vector<db::Value>* SourceMasters::keyOf(const MasterTable& table, long id)
{
    auto it = keys_.find(&table);
    if (it == keys_.end()) {
        std::unordered_map<long, std::vector<db::Value>> rows;
        const auto rs = cn_.query("SELECT " + selectList(table) + " FROM " + table.table);
        for (const auto& row : rs)
            rows.emplace(static_cast<long>(row[0].toInt()), std::vector<db::Value>(row.begin() + 1, row.end()));
        it = keys_.emplace(&table, std::move(rows)).first;
    }
    const auto found = it->second.find(id);
    return found == it->second.end() ? nullptr : &found->second;
}

// Columns are matched by name without regard to case. A name not found raises DbError naming the
// file, table and column.
const db::ColumnInfo& DestinationMasters::column(const char* table, const char* column)
{
    // Looked up for every value copied: found again by the address of the column's name, checked
    // against the names so that another text at the same address is not mistaken for it.
    const KnownColumnKey where{table, column};
    if (const auto k = known_.find(where); k != known_.end() && sameName(k->second.table, table) &&
                                            sameName(k->second.column, column))
        return *k->second.info;
    auto it = columns_.find(table);
    if (it == columns_.end())
        it = columns_.emplace(table, db::TableColumns(cn_, table)).first;
    for (const auto& c : it->second)
        if (strcasecmp(c.name.c_str(), column) == 0) {
            // The entry points at the names and info stored in columns_, which is what the checks
            // above compare against.
            known_[where] = {it->first.c_str(), c.name.c_str(), &c};
            return c;
        }
    const std::string file = std::filesystem::path(cn_.path()).filename().string();
    throw db::DbError(db::DbError::Kind::Other, cn_.path(),
                      "The database file \"" + file + "\" does not hold what the program needs (no column " +
                          table + "." + column + ").");
}

// Parts are joined by kPartSeparator, and a missing value counts as null. Name parts are cut to
// the destination column first, so with a length of 5, "Steel Rod" keys as "STEEL", just as the
// stored truncated name does. Text parts are only normalized. A null number adds an empty part.
std::string DestinationMasters::keyOf(const MasterTable& table, const std::vector<db::Value>& values)
{
    std::string key;
    for (std::size_t i = 0; i < table.key.size(); ++i) {
        const KeyColumn& k = table.key[i];
        const db::Value& v = i < values.size() ? values[i] : db::Value();
        if (i)
            key += kPartSeparator;
        switch (k.kind) {
        case KeyColumn::Kind::Name:
            key += NameKey(CutText(v.toText(), column(table.table, k.column).textLength));
            break;
        case KeyColumn::Kind::Text:
            key += NameKey(v.toText());
            break;
        case KeyColumn::Kind::Number:
            if (!v.isNull())
                key += std::to_string(v.toInt());
            break;
        }
    }
    return key;
}

// Codes are keyed like names, cut to the code column's length, so a code compares equal to its
// stored, truncated form.
std::string DestinationMasters::codeKey(const MasterTable& table, std::string_view code)
{
    return NameKey(CutText(code, column(table.table, table.codeColumn).textLength));
}

// Rows are read in id order and emplace keeps the first, so duplicate keys resolve to the lowest
// id.
void DestinationMasters::readKeys(const MasterTable& table, TableState& s)
{
    const auto rs = cn_.query("SELECT " + selectList(table) + " FROM " + table.table + companyCondition(table) +
                                  " ORDER BY " + table.idColumn,
                              companyParams(table, companyId_));
    for (const auto& row : rs)
        s.byKey.emplace(keyOf(table, std::vector<db::Value>(row.begin() + 1, row.end())),
                        static_cast<long>(row[0].toInt()));
    s.keysRead = true;
}

void DestinationMasters::readCodes(const MasterTable& table, TableState& s)
{
    const auto rs = cn_.query(std::string("SELECT ") + table.idColumn + ", " + table.codeColumn + " FROM " +
                                  table.table + companyCondition(table) + " ORDER BY " + table.idColumn,
                              companyParams(table, companyId_));
    // Rows with an id of 0 or less are never found by code, matching add's rule for coded rows.
    for (const auto& row : rs)
        if (row[0].toInt() > 0)
            s.byCode.emplace(codeKey(table, row[1].toText()), static_cast<long>(row[0].toInt()));
    s.codesRead = true;
}

// The keys are read on first use per table; later calls use the map that add keeps up to date.
std::optional<long> DestinationMasters::idOfKey(const MasterTable& table, const std::string& key)
{
    TableState& s = state(table);
    if (!s.keysRead)
        readKeys(table, s);
    const auto it = s.byKey.find(key);
    return it == s.byKey.end() ? std::nullopt : std::optional<long>(it->second);
}

bool DestinationMasters::codeTaken(const MasterTable& table, std::string_view code)
{
    TableState& s = state(table);
    if (!s.codesRead)
        readCodes(table, s);
    return s.byCode.count(codeKey(table, code)) > 0;
}

// The largest id is taken over all companies, since ids are shared by the whole table, and read
// only once.
long DestinationMasters::largestId(const MasterTable& table)
{
    TableState& s = state(table);
    if (!s.largestRead) {
        const auto rs = cn_.query(std::string("SELECT max(") + table.idColumn + ") FROM " + table.table);
        s.largest = rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
        s.largestRead = true;
    }
    return s.largest;
}

// The INSERT text is rebuilt only when the column names or their order differ from the previous
// insert into this table.
const std::string& DestinationMasters::insertStatement(TableState& s, const MasterTable& table,
                                                       const db::Fields& fields)
{
    bool same = s.insertColumns.size() == fields.size();
    for (std::size_t i = 0; same && i < fields.size(); ++i)
        same = sameName(s.insertColumns[i], fields[i].first);
    if (!same) {
        s.insertColumns.clear();
        std::string columns, marks;
        for (const auto& [name, value] : fields) {
            columns += (columns.empty() ? "" : ", ") + std::string(name);
            marks += marks.empty() ? "?" : ", ?";
            s.insertColumns.push_back(name);
        }
        s.insertSql = std::string("INSERT INTO ") + table.table + " (" + columns + ") VALUES (" + marks + ")";
    }
    return s.insertSql;
}

// The caches are updated only for rows of the open company, and only if they were already read;
// otherwise the next read finds the row in the database.
void DestinationMasters::add(const MasterTable& table, db::Fields fields)
{
    TableState& s = state(table);
    const db::Value* idValue = fieldOf(fields, table.idColumn);
    const long id = idValue ? static_cast<long>(idValue->toInt()) : 0;
    bool ours = true;
    if (table.companyColumn) {
        const db::Value* company = fieldOf(fields, table.companyColumn);
        ours = company && company->toInt() == companyId_;
    }
    std::string key, code;
    const bool keyed = ours && s.keysRead && !table.key.empty();
    if (keyed) {
        std::vector<db::Value> values;
        for (const auto& k : table.key) {
            const db::Value* v = fieldOf(fields, k.column);
            values.push_back(v ? *v : db::Value());
        }
        // The key and code are computed before the values are moved into params below.
        key = keyOf(table, values);
    }
    const db::Value* codeValue = table.codeColumn ? fieldOf(fields, table.codeColumn) : nullptr;
    // Rows with an id of 0 or less do not enter the code map, as in readCodes.
    const bool coded = ours && s.codesRead && codeValue && id > 0;
    if (coded)
        code = codeKey(table, codeValue->toText());

    const std::string& sql = insertStatement(s, table, fields);
    db::Params params;
    params.reserve(fields.size());
    for (auto& [name, value] : fields)
        params.push_back(std::move(value));
    cn_.execute(sql, params);

    if (s.largestRead && id > s.largest)
        s.largest = id;
    // emplace leaves an existing entry untouched, so an earlier id keeps its key or code.
    if (keyed)
        s.byKey.emplace(std::move(key), id);
    if (coded)
        s.byCode.emplace(std::move(code), id);
}

std::optional<long> MatchMasterByKey(DestinationMasters& dst, const MasterTable& table,
                                     const std::vector<db::Value>& sourceKey)
{
    return dst.idOfKey(table, dst.keyOf(table, sourceKey));
}

// Throws std::logic_error for tables whose key has more than one column.
std::optional<long> MatchMasterByName(DestinationMasters& dst, const MasterTable& table, const QString& name)
{
    if (table.key.size() != 1)
        throw std::logic_error(std::string(table.table) + " is not matched by a name alone");
    return MatchMasterByKey(dst, table, {db::Value(name)});
}

// Gives 0 when the source id is unknown or its key matches no destination row.
long MapRefByName(SourceMasters& src, DestinationMasters& dst, const MasterTable& table, long sourceId)
{
    const std::vector<db::Value>* key = src.keyOf(table, sourceId);
    if (!key)
        return 0;
    return MatchMasterByKey(dst, table, *key).value_or(0);
}

// For example, with a largest id of 41 and firstFreeId 100 the next id is 100; with a largest id
// of 150 it is 151.
long NextMasterId(DestinationMasters& dst, const MasterTable& table)
{
    return std::max(dst.largestId(table) + 1, table.firstFreeId);
}

// Returns an empty QString when the destination already holds the code.
QString CodeIfFree(DestinationMasters& dst, const MasterTable& table, const QString& code)
{
    return dst.codeTaken(table, code.toStdString()) ? QString() : code;
}

QString CutToColumn(DestinationMasters& dst, const char* table, const char* column, const QString& text)
{
    return CutText(text, dst.column(table, column).textLength);
}

NewRow& NewRow::set(const char* column, db::Value value)
{
    fields_.emplace_back(column, std::move(value));
    return *this;
}

// A null value into a numeric column stays null, and a number stays a number. Everything else is
// stored as text.
NewRow& NewRow::text(const char* column, const db::Value& value)
{
    if (value.isNull() && holdsNumbers(dst_.column(table_.table, column)))
        return set(column, db::Value());
    if (value.isNumber() && holdsNumbers(dst_.column(table_.table, column)))
        return set(column, value);
    return set(column, value.toText());
}

NewRow& NewRow::cut(const char* column, const db::Value& value)
{
    return set(column, CutText(value.toText(), dst_.column(table_.table, column).textLength));
}

NewRow& NewRow::code(const db::Value& sourceCode)
{
    const std::string code = sourceCode.toText();
    // The taken check uses the same cut-and-normalize key, so a code matching only after
    // truncation also counts as taken.
    return cut(table_.codeColumn, dst_.codeTaken(table_, code) ? std::string() : code);
}

// The fields go in exactly as set, with no id or company column added, and the caches take the id
// from the fields.
void NewRow::addAsIs()
{
    dst_.add(table_, std::move(fields_));
    fields_.clear();
}

long NewRow::add()
{
    // The id is chosen before insertion and returned so callers can link child rows to it.
    const long id = NextMasterId(dst_, table_);
    db::Fields row;
    row.reserve(fields_.size() + 2);
    row.emplace_back(table_.idColumn, db::Value(id));
    // The company column is added only when the caller did not set one; a caller-set company from
    // another company keeps the row out of the caches.
    if (table_.companyColumn && !fieldOf(fields_, table_.companyColumn))
        row.emplace_back(table_.companyColumn, db::Value(dst_.companyId()));
    std::move(fields_.begin(), fields_.end(), std::back_inserter(row));
    fields_.clear();
    dst_.add(table_, std::move(row));
    return id;
}

} // namespace merge

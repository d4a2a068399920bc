#include "MergeRules.h"

#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <strings.h>

namespace merge {

namespace {

// The separator of a key's parts: a character no name holds.
constexpr QChar kPartSeparator(0x1f);

std::string selectList(const MasterTable& table)
{
    std::string list = table.idColumn;
    for (const auto& k : table.key)
        list += std::string(", ") + k.column;
    return list;
}

std::string companyCondition(const MasterTable& table)
{
    return table.companyColumn ? std::string(" WHERE ") + table.companyColumn + " = ?" : std::string();
}

db::Params companyParams(const MasterTable& table, int companyId)
{
    return table.companyColumn ? db::Params{companyId} : db::Params{};
}

const db::Value* fieldOf(const db::Fields& fields, const char* column)
{
    for (const auto& [name, value] : fields)
        if (strcasecmp(name, column) == 0)
            return &value;
    return nullptr;
}

// A column of numbers keeps a missing value missing when copied as text.
bool holdsNumbers(const db::ColumnInfo& c)
{
    const QString type = QString::fromStdString(c.declaredType).toUpper();
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")) || type.isEmpty())
        return false;
    return true;
}

} // namespace

QString NameKey(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first).toUpper();
}

QString CutText(const QString& text, std::optional<int> size)
{
    if (!size || text.size() <= *size)
        return text;
    QString cut = text.left(*size);
    // Never half a character: a pair of UTF-16 units stands for one.
    if (!cut.isEmpty() && cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

const std::vector<db::Value>* SourceMasters::keyOf(const MasterTable& table, long id)
{
    auto it = keys_.find(table.table);
    if (it == keys_.end()) {
        std::unordered_map<long, std::vector<db::Value>> rows;
        const auto rs = cn_.query("SELECT " + selectList(table) + " FROM " + table.table);
        for (const auto& row : rs)
            rows.emplace(static_cast<long>(row[0].toInt()), std::vector<db::Value>(row.begin() + 1, row.end()));
        it = keys_.emplace(table.table, std::move(rows)).first;
    }
    const auto found = it->second.find(id);
    return found == it->second.end() ? nullptr : &found->second;
}

const db::ColumnInfo& DestinationMasters::column(const char* table, const char* column)
{
    auto it = columns_.find(table);
    if (it == columns_.end())
        it = columns_.emplace(table, db::TableColumns(cn_, table)).first;
    for (const auto& c : it->second)
        if (strcasecmp(c.name.c_str(), column) == 0)
            return c;
    const std::string file = std::filesystem::path(cn_.path()).filename().string();
    throw db::DbError(db::DbError::Kind::Other, cn_.path(),
                      "The database file \"" + file + "\" does not hold what the program needs (no column " +
                          table + "." + column + ").");
}

QString DestinationMasters::keyOf(const MasterTable& table, const std::vector<db::Value>& values)
{
    QString key;
    for (std::size_t i = 0; i < table.key.size(); ++i) {
        const KeyColumn& k = table.key[i];
        const db::Value& v = i < values.size() ? values[i] : db::Value();
        if (i)
            key += kPartSeparator;
        switch (k.kind) {
        case KeyColumn::Kind::Name:
            key += NameKey(CutText(v.toQString(), column(table.table, k.column).textLength));
            break;
        case KeyColumn::Kind::Text:
            key += NameKey(v.toQString());
            break;
        case KeyColumn::Kind::Number:
            if (!v.isNull())
                key += QString::number(v.toInt());
            break;
        }
    }
    return key;
}

QString DestinationMasters::codeKey(const MasterTable& table, const db::Value& code)
{
    return NameKey(CutText(code.toQString(), column(table.table, table.codeColumn).textLength));
}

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
    for (const auto& row : rs)
        if (row[0].toInt() > 0)
            s.byCode.emplace(codeKey(table, row[1]), static_cast<long>(row[0].toInt()));
    s.codesRead = true;
}

std::optional<long> DestinationMasters::idOfKey(const MasterTable& table, const QString& key)
{
    TableState& s = state(table);
    if (!s.keysRead)
        readKeys(table, s);
    const auto it = s.byKey.find(key);
    return it == s.byKey.end() ? std::nullopt : std::optional<long>(it->second);
}

bool DestinationMasters::codeTaken(const MasterTable& table, const QString& code)
{
    TableState& s = state(table);
    if (!s.codesRead)
        readCodes(table, s);
    return s.byCode.count(codeKey(table, code)) > 0;
}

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

void DestinationMasters::add(const MasterTable& table, const db::Fields& fields)
{
    db::InsertRow(cn_, table.table, fields);
    const db::Value* idValue = fieldOf(fields, table.idColumn);
    const long id = idValue ? static_cast<long>(idValue->toInt()) : 0;
    TableState& s = state(table);
    if (s.largestRead && id > s.largest)
        s.largest = id;
    if (table.companyColumn) {
        const db::Value* company = fieldOf(fields, table.companyColumn);
        if (!company || company->toInt() != companyId_)
            return;
    }
    if (s.keysRead && !table.key.empty()) {
        std::vector<db::Value> values;
        for (const auto& k : table.key) {
            const db::Value* v = fieldOf(fields, k.column);
            values.push_back(v ? *v : db::Value());
        }
        s.byKey.emplace(keyOf(table, values), id);
    }
    if (s.codesRead && table.codeColumn && id > 0)
        if (const db::Value* code = fieldOf(fields, table.codeColumn))
            s.byCode.emplace(codeKey(table, *code), id);
}

std::optional<long> MatchMasterByKey(DestinationMasters& dst, const MasterTable& table,
                                     const std::vector<db::Value>& sourceKey)
{
    return dst.idOfKey(table, dst.keyOf(table, sourceKey));
}

std::optional<long> MatchMasterByName(DestinationMasters& dst, const MasterTable& table, const QString& name)
{
    if (table.key.size() != 1)
        throw std::logic_error(std::string(table.table) + " is not matched by a name alone");
    return MatchMasterByKey(dst, table, {db::Value(name)});
}

long MapRefByName(SourceMasters& src, DestinationMasters& dst, const MasterTable& table, long sourceId)
{
    const std::vector<db::Value>* key = src.keyOf(table, sourceId);
    if (!key)
        return 0;
    return MatchMasterByKey(dst, table, *key).value_or(0);
}

long NextMasterId(DestinationMasters& dst, const MasterTable& table)
{
    return std::max(dst.largestId(table) + 1, table.firstFreeId);
}

QString CodeIfFree(DestinationMasters& dst, const MasterTable& table, const QString& code)
{
    return dst.codeTaken(table, code) ? QString() : code;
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
    return set(column, CutToColumn(dst_, table_.table, column, value.toQString()));
}

NewRow& NewRow::code(const db::Value& sourceCode)
{
    return cut(table_.codeColumn, CodeIfFree(dst_, table_, sourceCode.toQString()));
}

void NewRow::addAsIs()
{
    dst_.add(table_, fields_);
}

long NewRow::add()
{
    const long id = NextMasterId(dst_, table_);
    db::Fields row;
    row.reserve(fields_.size() + 2);
    row.emplace_back(table_.idColumn, db::Value(id));
    if (table_.companyColumn && !fieldOf(fields_, table_.companyColumn))
        row.emplace_back(table_.companyColumn, db::Value(dst_.companyId()));
    std::move(fields_.begin(), fields_.end(), std::back_inserter(row));
    fields_ = std::move(row);
    dst_.add(table_, fields_);
    return id;
}

} // namespace merge

/*
 * Reads terms, excisable goods, chapter heads, special fields and the zero-excise flag from the
 * master, year and document-settings connections, and adds excisable goods. Each read runs inside
 * guarded, so a database error is shown once and the caller gets an empty list, an empty string or
 * nullopt instead of an exception. AddExGood catches its own error so it can report under its own
 * caption.
 */
#include "OrderMasters.h"

#include "LibFun01.h"
#include "Settings.h"

namespace {

// The callable's return type is also guarded's, and on a DbError the `{}` value-initializes it: an
// empty vector, an empty QString or std::nullopt.
template <typename F>
auto guarded(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        return {};
    }
}

// Each row must carry the shown name in column 0 and the id in column 1; rows keep the query's
// order.
std::vector<ListEntry> entries(db::Connection& cn, std::string_view sql, const db::Params& params = {})
{
    return guarded([&] {
        std::vector<ListEntry> out;
        for (const auto& row : cn.query(sql, params))
            out.push_back({row[0].toQString(), static_cast<long>(row[1].toInt())});
        return out;
    });
}

// No row and an id of zero or less both count as not found, so a stored id 0 gives nullopt, not 0.
std::optional<int> idByName(db::Connection& cn, std::string_view sql, const QString& name)
{
    return guarded([&]() -> std::optional<int> {
        const auto rs = cn.query(sql, {name});
        if (rs.empty() || rs.at(0, 0).toInt() <= 0)
            return std::nullopt;
        return static_cast<int>(rs.at(0, 0).toInt());
    });
}

} // namespace

std::vector<ListEntry> TermList(db::Connection& master)
{
    return entries(master, "SELECT TermName, TermId FROM TermMst ORDER BY TermName, TermId");
}

std::vector<ListEntry> ExGoodList(db::Connection& master)
{
    return entries(master, "SELECT ExGoodName, ExGoodId FROM ExGood ORDER BY ExGoodName, ExGoodId");
}

std::vector<QString> ChapterHeads(db::Connection& year, int newId, int oldId)
{
    return guarded([&] {
        std::vector<QString> out;
        for (const auto& row : year.query("SELECT DISTINCT Ext1 FROM SPOrd WHERE NewId = ? AND OldId = ? AND "
                                          "trim(ifnull(Ext1, '')) <> '' ORDER BY Ext1",
                                          {newId, oldId}))
            out.push_back(row[0].toQString());
        return out;
    });
}

std::vector<OrderSpecialField> OrderSpecialFields(db::Connection& master, int newId)
{
    return guarded([&] {
        std::vector<OrderSpecialField> out;
        const auto rs = master.query("SELECT SPFldId, SpFldName, SpFldValid FROM SpFldMst WHERE SpFldNewId = ? "
                                     "AND SpFldDocId = ? AND trim(SpFldDocType) = ? ORDER BY SPFldId",
                                     {newId, kOrderDocId, DocTypeOrder});
        for (const auto& row : rs)
            out.push_back({static_cast<int>(row[0].toInt()), row[1].toQString(), row[2].toQString(), QString()});
        return out;
    });
}

std::optional<int> TermByName(db::Connection& master, const QString& name)
{
    return idByName(master,
                    "SELECT TermId FROM TermMst WHERE upper(trim(TermName)) = upper(trim(?)) ORDER BY TermId LIMIT 1",
                    name);
}

std::optional<int> ExGoodByName(db::Connection& master, const QString& name)
{
    return idByName(
        master, "SELECT ExGoodId FROM ExGood WHERE upper(trim(ExGoodName)) = upper(trim(?)) ORDER BY ExGoodId LIMIT 1",
        name);
}

std::optional<int> AddExGood(db::Connection& master, const QString& name)
{
    try {
        db::Transaction t(master);
        const int id = static_cast<int>(GetNextId(master, "SELECT max(ExGoodId) FROM ExGood"));
        master.execute("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (?, ?)", {id, name});
        // Commit is reached only after both the id read and the insert succeed; a throw in either
        // skips it and lands in the catch.
        t.commit();
        return id;
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Excisable Goods"));
        return std::nullopt;
    }
}

std::optional<bool> ReadZeroExciseAllowed(db::Connection& docSet, int newId)
{
    // A failed read or a missing row leaves set1 empty, and it is then checked like any other
    // setting string.
    const QString set1 = guarded([&] {
        const auto rs = docSet.query("SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId IN (?, ?) "
                                     "ORDER BY DocId, rowid LIMIT 1",
                                     {newId, DocIdSales161, DocIdSales165});
        return rs.empty() ? QString() : rs.at(0, 0).toQString();
    });
    // Only exactly "1" or "0" decides; any other character, or none, falls through to nullopt.
    const QString flag = FlagAt(set1, 10);
    if (flag == QLatin1String("1"))
        return true;
    if (flag == QLatin1String("0"))
        return false;
    return std::nullopt;
}

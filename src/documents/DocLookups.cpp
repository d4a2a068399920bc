/*
 * Master look-ups are built from a few helpers that keep the SQL text and its bound values in
 * step. groupTypeTest writes one mark per group type, and withTypes puts the matching values
 * first, because those marks come before the caller's own condition in every statement. guarded
 * runs a read, shows any db::DbError and hands back an empty result, so callers see a failure as
 * "not found". The public functions only pass a fixed WHERE fragment and its values to entries,
 * product or account.
 */
#include "DocLookups.h"

#include "LibFun01.h"
#include "lookups/ProductLookups.h"

namespace {

// Group types go in as bound values, one mark each; the SQL never splices them.
std::string groupTypeTest(const GroupTypes& types)
{
    // No types gives a test with no marks, so withTypes adds no values for it and the parameter
    // count still matches.
    if (types.empty())
        return "0";
    std::string marks;
    // For example, three types give "?, ?, ?".
    for (std::size_t i = 0; i < types.size(); ++i)
        marks += i ? ", ?" : "?";
    return "upper(trim(g.ActGrpType)) IN (" + marks + ")";
}

// The group types first, then the condition's own values.
db::Params withTypes(const GroupTypes& types, const db::Params& tail)
{
    db::Params all;
    // Values are trimmed and put in capitals to match the upper(trim()) on the column side, so "
    // prty" binds as "PRTY".
    for (const QString& t : types)
        all.emplace_back(t.trimmed().toUpper());
    // The condition's values follow, because the type marks sit earlier in the SQL text: in the
    // SELECT's CASE, or in the group test before a.NewId = ?.
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

// A read that fails is shown and reads as "nothing found".
template <typename F>
auto guarded(F&& read) -> decltype(read())
{
    try {
        return read();
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        // A value-initialised result is returned: an empty vector for the lists and nullopt for
        // the optionals.
        return {};
    }
}

std::vector<ListEntry> entries(db::Connection& cn, std::string_view sql, const db::Params& params = {})
{
    return guarded([&] {
        std::vector<ListEntry> out;
        // Each list query selects the text first and the id second, in that column order.
        for (const auto& row : cn.query(sql, params))
            out.push_back({row[0].toQString(), static_cast<long>(row[1].toInt())});
        return out;
    });
}

std::optional<ProductInfo> product(db::Connection& master, std::string_view where, const db::Params& params)
{
    return guarded([&]() -> std::optional<ProductInfo> {
        const std::string sql = std::string("SELECT p.PrdId, p.PrdCode, p.PrdName, p.PrdUnit1Id, u.UnitsName "
                                            "FROM PrdMst p LEFT JOIN UnitMst u ON u.UnitId = p.PrdUnit1Id WHERE ")
            + std::string(where) + " ORDER BY p.PrdId LIMIT 1";
        const auto rs = master.query(sql, params);
        // A row whose id is 0 or below reads as not found, like no row at all.
        if (rs.empty() || rs.at(0, 0).toInt() <= 0)
            return std::nullopt;
        ProductInfo p;
        p.prdId = static_cast<int>(rs.at(0, 0).toInt());
        p.code = rs.at(0, 1).toQString();
        p.name = rs.at(0, 2).toQString();
        p.unitId = static_cast<int>(rs.at(0, 3).toInt());
        p.unitName = rs.at(0, 4).toQString();
        return p;
    });
}

std::optional<AccountInfo> account(db::Connection& master, std::string_view where, const db::Params& params,
                                   const GroupTypes& types)
{
    return guarded([&]() -> std::optional<AccountInfo> {
        const std::string sql = std::string("SELECT a.ActId, a.ActUsrCode1, a.ActName, CASE WHEN ")
            + groupTypeTest(types) + " THEN 1 ELSE 0 END "
                                     "FROM ActMst a LEFT JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId WHERE "
            + std::string(where) + " ORDER BY a.ActId LIMIT 1";
        // The type values come first because the CASE marks precede the WHERE marks.
        const auto rs = master.query(sql, withTypes(types, params));
        if (rs.empty() || rs.at(0, 0).toInt() <= 0)
            return std::nullopt;
        AccountInfo a;
        a.actId = static_cast<int>(rs.at(0, 0).toInt());
        a.code = rs.at(0, 1).toQString();
        a.name = rs.at(0, 2).toQString();
        a.partyType = rs.at(0, 3).toInt() == 1;
        return a;
    });
}

} // namespace

std::vector<ListEntry> PartyList(db::Connection& master, int newId, const GroupTypes& types)
{
    // An inner join here, so accounts with no matching group never appear in the list.
    return entries(master,
                   std::string("SELECT a.ActName, a.ActId FROM ActMst a JOIN ActGrpMst g ON g.ActGrpId = a.ActGrpId "
                               "WHERE ")
                       + groupTypeTest(types) + " AND a.NewId = ? ORDER BY a.ActName",
                   withTypes(types, {newId}));
}

std::vector<ListEntry> ProductList(db::Connection& master, int newId)
{
    return entries(master, "SELECT PrdName, PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdName", {newId});
}

std::vector<ListEntry> UnitList(db::Connection& master)
{
    return entries(master, "SELECT UnitsName, UnitId FROM UnitMst ORDER BY UnitsName");
}

std::vector<ListEntry> PackingList(db::Connection& master)
{
    return entries(master, "SELECT PackType, TypeId FROM PackMst ORDER BY PackType");
}

std::optional<ProductInfo> ProductByCode(db::Connection& master, int newId, const QString& code)
{
    // Compared trimmed and in capitals on both sides, so " ab1" finds "AB1"; newId keeps the
    // search to the open company.
    return product(master, "p.NewId = ? AND upper(trim(p.PrdCode)) = upper(trim(?))", {newId, code});
}

std::optional<ProductInfo> ProductByName(db::Connection& master, int newId, const QString& name)
{
    return product(master, "p.NewId = ? AND upper(trim(p.PrdName)) = upper(trim(?))", {newId, name});
}

std::optional<ProductInfo> ProductById(db::Connection& master, long prdId)
{
    // By id alone: no company condition applies.
    return product(master, "p.PrdId = ?", {prdId});
}

std::optional<int> UnitByShortName(db::Connection& master, const QString& name)
{
    return guarded([&]() -> std::optional<int> {
        // The id is returned as read, so unlike product and account, a row with id 0 still counts
        // as found.
        const auto rs = master.query("SELECT UnitId FROM UnitMst WHERE upper(trim(UnitsName)) = upper(trim(?)) "
                                     "ORDER BY UnitId LIMIT 1",
                                     {name});
        if (rs.empty())
            return std::nullopt;
        return static_cast<int>(rs.at(0, 0).toInt());
    });
}

std::optional<int> PackingByType(db::Connection& master, const QString& text)
{
    return guarded([&]() -> std::optional<int> {
        const auto rs = master.query("SELECT TypeId FROM PackMst WHERE upper(trim(PackType)) = upper(trim(?)) "
                                     "ORDER BY TypeId LIMIT 1",
                                     {text});
        if (rs.empty())
            return std::nullopt;
        return static_cast<int>(rs.at(0, 0).toInt());
    });
}

std::optional<AccountInfo> AccountByCode(db::Connection& master, int newId, const QString& code,
                                         const GroupTypes& types)
{
    return account(master, "a.NewId = ? AND upper(trim(a.ActUsrCode1)) = upper(trim(?))", {newId, code}, types);
}

std::optional<AccountInfo> AccountByName(db::Connection& master, int newId, const QString& name,
                                         const GroupTypes& types)
{
    return account(master, "a.NewId = ? AND upper(trim(a.ActName)) = upper(trim(?))", {newId, name}, types);
}

std::optional<AccountInfo> AccountById(db::Connection& master, long actId, const GroupTypes& types)
{
    // No company condition, but the group-type test still sets partyType.
    return account(master, "a.ActId = ?", {actId}, types);
}

QString AccountGroupName(db::Connection& master, int groupId)
{
    return GetFieldValue(master, "SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?", {groupId}).toQString();
}

double ProductSaleRate(const QDate& date, long prdId, long partyId)
{
    // A database failure is shown and gives 0, which the caller cannot tell apart from a missing
    // rate.
    try {
        return GetPrdRate(date, prdId, partyId, PriceSale);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        return 0;
    }
}

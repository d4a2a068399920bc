/*
 * Backs the invoice window's reads and its one insert against the master and year files. The list
 * reads go through guarded, so a database error is shown and an empty list comes back in place of
 * a result. The three find-or-add tables share one set of statements. tableOf picks a fixed table
 * description by enum value, and sql pastes its names into a pattern, while typed text only ever
 * travels as a bound parameter. The excisable-goods functions are thin wrappers over the shared
 * ones, with the enum fixed.
 */
#include "InvoiceLookups.h"

#include "LibFun01.h"
#include "lookups/ProductLookups.h"

namespace {

// Returns whatever the read returns. On a db::DbError it shows the error and returns the fallback
// instead. decltype ties the fallback's type to the read's own result, so a lambda returning a
// vector needs a vector fallback. Exceptions of other types pass through.
template <typename F>
auto guarded(F&& read, decltype(read()) fallback) -> decltype(read())
{
    try {
        return read();
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        return fallback;
    }
}

// Keeps the first column of each row and skips NULLs, so a NULL chapter head or transporter never
// becomes a list entry.
std::vector<QString> texts(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    return guarded(
        [&] {
            std::vector<QString> out;
            for (const auto& row : cn.query(sql, params))
                if (!row[0].isNull())
                    out.push_back(row[0].toQString());
            return out;
        },
        std::vector<QString>{});
}

} // namespace

namespace {

struct MasterTable {
    const char* table;
    const char* idColumn;
    const char* nameColumn;
    const char* notFound;
};

const MasterTable& tableOf(FindOrAddMaster which)
{
    // The enum value is the index, so this order must match FindOrAddMaster's: ExcisableGoods (0)
    // picks ExGood and ConsigneeCategory (2) picks CngeeCat.
    static const MasterTable tables[] = {
        {"ExGood", "ExGoodId", "ExGoodName", "Excisable Goods Name not found."},
        {"NatRmvMst", "NatRmvId", "NatOfRmv", "Nature of Removal not found."},
        {"CngeeCat", "CatId", "Category", "Consignee Category not found."},
    };
    return tables[static_cast<int>(which)];
}

// The statements name only the fixed tables above; what the user typed is always a bound value.
std::string sql(const char* pattern, const MasterTable& t)
{
    // %1 becomes the table, %2 the id column and %3 the name column. For example, "SELECT max(%2)
    // FROM %1" with ExGood becomes "SELECT max(ExGoodId) FROM ExGood".
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("%1"), QLatin1String(t.table))
        .replace(QLatin1String("%2"), QLatin1String(t.idColumn))
        .replace(QLatin1String("%3"), QLatin1String(t.nameColumn))
        .toStdString();
}

} // namespace

std::vector<ListEntry> MasterNameList(db::Connection& master, FindOrAddMaster which)
{
    const MasterTable& t = tableOf(which);
    return guarded(
        [&] {
            std::vector<ListEntry> out;
            // Column 0 is the name and column 1 the id, to match the SELECT order.
            for (const auto& row : master.query(sql("SELECT %3, %2 FROM %1 ORDER BY %3", t)))
                out.push_back({row[0].toQString(), static_cast<long>(row[1].toInt())});
            return out;
        },
        std::vector<ListEntry>{});
}

long MasterIdByName(db::Connection& master, FindOrAddMaster which, const QString& name)
{
    const MasterTable& t = tableOf(which);
    // When several rows share the same trimmed, case-folded name, ORDER BY id with LIMIT 1 picks
    // the lowest id, so duplicates always resolve to the same row.
    return static_cast<long>(
        GetFieldValue(master, sql("SELECT %2 FROM %1 WHERE upper(trim(%3)) = upper(trim(?)) ORDER BY %2 LIMIT 1", t),
                      {name})
            .toInt());
}

QString MasterNameById(db::Connection& master, FindOrAddMaster which, long id)
{
    return GetFieldValue(master, sql("SELECT %3 FROM %1 WHERE %2 = ?", tableOf(which)), {static_cast<long long>(id)})
        .toQString();
}

long AddMasterName(db::Connection& master, FindOrAddMaster which, const QString& name)
{
    const MasterTable& t = tableOf(which);
    // The commit is reached only after both the id read and the insert succeeded. After a failure
    // the error is shown and 0 is returned, which callers take as no id.
    try {
        db::Transaction tr(master);
        const long long id = GetNextId(master, sql("SELECT max(%2) FROM %1", t));
        master.execute(sql("INSERT INTO %1 (%2, %3) VALUES (?, ?)", t), {id, name});
        tr.commit();
        return static_cast<long>(id);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return 0;
    }
}

QString MasterNotFoundText(FindOrAddMaster which)
{
    return QString::fromLatin1(tableOf(which).notFound);
}

std::vector<ListEntry> ExcisableGoodsList(db::Connection& master)
{
    return MasterNameList(master, FindOrAddMaster::ExcisableGoods);
}

long ExcisableGoodsId(db::Connection& master, const QString& name)
{
    return MasterIdByName(master, FindOrAddMaster::ExcisableGoods, name);
}

QString ExcisableGoodsName(db::Connection& master, long id)
{
    return MasterNameById(master, FindOrAddMaster::ExcisableGoods, id);
}

long AddExcisableGoods(db::Connection& master, const QString& name)
{
    return AddMasterName(master, FindOrAddMaster::ExcisableGoods, name);
}

QString PartyAddress(db::Connection& master, long actId)
{
    // The parts are joined untrimmed, so an empty part leaves two blanks in a row.
    return GetFieldValue(master,
                         "SELECT MAdd1 || ' ' || MAdd2 || ' ' || MAdd3 || ' ' || MCity FROM ActDet WHERE ActId = ?",
                         {static_cast<long long>(actId)})
        .toQString();
}

long LatestInvoiceExGood(db::Connection& year, db::Connection& master, int newId, int oldId)
{
    const long stored = static_cast<long>(
        GetFieldValue(year,
                      "SELECT NatRmvId FROM SP WHERE DocId = 165 AND NewId = ? AND OldId = ? "
                      "ORDER BY DocDate DESC, SPId DESC LIMIT 1",
                      {newId, oldId})
            .toInt());
    // Zero or below means no latest invoice or nothing stored on it. The next read confirms the
    // row still exists in the master file, so an id whose row was deleted yields 0.
    if (stored <= 0)
        return 0;
    return static_cast<long>(
        GetFieldValue(master, "SELECT ExGoodId FROM ExGood WHERE ExGoodId = ?", {static_cast<long long>(stored)})
            .toInt());
}

std::vector<QString> YearChapterHeads(db::Connection& year, int newId, int oldId)
{
    return texts(year, "SELECT DISTINCT Ext1 FROM SPOrd WHERE NewId = ? AND OldId = ? ORDER BY Ext1", {newId, oldId});
}

std::vector<QString> YearTransporters(db::Connection& year, int newId, int oldId)
{
    return texts(year, "SELECT DISTINCT TPTName FROM SP WHERE NewId = ? AND OldId = ? ORDER BY TPTName",
                 {newId, oldId});
}

bool ProductInPartyOrder(db::Connection& year, int newId, int oldId, long prdId, long partyId, const QDate& date)
{
    // DocDate is cut to its first ten characters before the comparison, so a stored time is
    // ignored and an order dated on the day itself counts.
    return GetFieldValue(year,
                         "SELECT d.PrdId FROM SPOrd o JOIN SPOrdDet d ON d.SPOrdId = o.SPOrdId "
                         "WHERE o.NewId = ? AND o.OldId = ? AND d.PrdId = ? AND o.DocId = 1 AND substr(o.DocDate, 1, 10) <= ? "
                         "AND o.ActId = ? LIMIT 1",
                         {newId, oldId, static_cast<long long>(prdId), date, static_cast<long long>(partyId)})
               .toInt()
        > 0;
}

Notice ProductNotInOrderNotice()
{
    return Notice{QStringLiteral("This product is not present in Sales Order. As per your setting you can not make "
                                 "bill of a product which is not present in Sales Order."),
                  QStringLiteral("Controlling message"), prompt::Icon::Critical};
}

std::optional<long long> ProductStock(db::Connection& year, long prdId, const QDate& date, int newId, int oldId,
                                      const std::vector<long>& ownEntries)
{
    // Asks for the closing ("CL") stock over a one-day span. Returning nothing on failure lets the
    // caller tell a failed read apart from a stock of 0.
    try {
        return GetPrdStock(date, date, prdId, year, QStringLiteral("CL"), newId, oldId, ownEntries);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return std::nullopt;
    }
}

#include "InvoiceLookups.h"

#include "LibFun01.h"
#include "lookups/ProductLookups.h"

namespace {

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

std::vector<ListEntry> ExcisableGoodsList(db::Connection& master)
{
    return guarded(
        [&] {
            std::vector<ListEntry> out;
            for (const auto& row : master.query("SELECT ExGoodName, ExGoodId FROM ExGood ORDER BY ExGoodName"))
                out.push_back({row[0].toQString(), static_cast<long>(row[1].toInt())});
            return out;
        },
        std::vector<ListEntry>{});
}

long ExcisableGoodsId(db::Connection& master, const QString& name)
{
    return static_cast<long>(
        GetFieldValue(master, "SELECT ExGoodId FROM ExGood WHERE upper(trim(ExGoodName)) = upper(trim(?)) "
                              "ORDER BY ExGoodId LIMIT 1",
                      {name})
            .toInt());
}

QString ExcisableGoodsName(db::Connection& master, long id)
{
    return GetFieldValue(master, "SELECT ExGoodName FROM ExGood WHERE ExGoodId = ?", {static_cast<long long>(id)})
        .toQString();
}

long AddExcisableGoods(db::Connection& master, const QString& name)
{
    try {
        db::Transaction t(master);
        const long long id = GetNextId(master, "SELECT max(ExGoodId) FROM ExGood");
        master.execute("INSERT INTO ExGood (ExGoodId, ExGoodName) VALUES (?, ?)", {id, name});
        t.commit();
        return static_cast<long>(id);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return 0;
    }
}

QString PartyAddress(db::Connection& master, long actId)
{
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

std::optional<long long> ProductStock(db::Connection& year, long prdId, const QDate& date, int newId, int oldId)
{
    try {
        return GetPrdStock(date, date, prdId, year, QStringLiteral("CL"), newId, oldId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return std::nullopt;
    }
}

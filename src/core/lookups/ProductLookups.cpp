/*
 * Answers three questions about one product on one date: the tax that applies, the price that
 * applies and the stock. Tax and price read the shared master connection and take the newest row
 * dated on or before the day. Stock reads the year file the caller passes in. It adds the opening
 * stock to three sums that one statement from stockEntriesStatement works out. Every date is
 * compared as the first ten characters of the stored text against the ISO day.
 */
#include "lookups/ProductLookups.h"

#include "Globals.h"
#include "Prompt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

db::Connection& masterConnection()
{
    if (!gcnMaster)
        throw db::DbError(db::DbError::Kind::NotOpened, gMasterDbPath.toStdString(),
                          "The company master database is not open.");
    return *gcnMaster;
}

// Gives "yyyy-MM-dd", so comparing it as text against substr(...,1,10) orders the same as
// comparing dates.
QString isoDay(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Joins the ids with ", ", for example {1, 3, 6} gives "1, 3, 6".
template <std::size_t N>
std::string idList(const std::array<int, N>& ids)
{
    std::string s;
    for (int id : ids)
        s += (s.empty() ? "" : ", ") + std::to_string(id);
    return s;
}

// The three stock-entry sums in one pass over the product's entries of the company and year. The id
// lists are compile-time constants; the date bound and every value are bound parameters.
std::string stockEntriesStatement(bool beforeOnly, std::size_t leftOut)
{
    // Mode "OP" wants the stock at the start of the opening day, so entries of that day are left
    // out; "CL" includes the closing day.
    const std::string bound = beforeOnly ? "substr(SF1.DocDate, 1, 10) < ?" : "substr(SF1.DocDate, 1, 10) <= ?";
    std::string sql = "SELECT"
           " total(CASE WHEN SF1.DocId = " + std::to_string(kStockAlwaysInwardDocId) + " THEN SF2.Qty END),"
           " total(CASE WHEN SF1.DocId IN (" + idList(kInwardDocIds) + ") AND " + bound + " THEN SF2.Qty END),"
           " total(CASE WHEN SF1.DocId IN (" + idList(kOutwardDocIds) + ") AND " + bound + " THEN SF2.Qty END)"
           " FROM SF2 INNER JOIN SF1 ON SF1.SF1Id = SF2.SF1Id"
           " WHERE SF2.PrdId = ? AND SF1.NewId = ? AND SF1.OldId = ?";
    // One placeholder per left-out entry, for example 3 gives "NOT IN (?, ?, ?)"; 0 adds no
    // clause. The placeholders follow the two date bounds, PrdId, NewId and OldId, the order
    // GetPrdStock binds them in.
    if (leftOut > 0) {
        sql += " AND SF1.SF1Id NOT IN (?";
        for (std::size_t i = 1; i < leftOut; ++i)
            sql += ", ?";
        sql += ")";
    }
    return sql;
}

} // namespace

double GetPrdTax(long prdId, int newId, const QDate& date, double amount, int taxId, int rateVal)
{
    // Rows of one date: the one added last wins, which is what the upkeep of the table means by a
    // correction on the same day.
    const auto rs = masterConnection().query(
        "SELECT PrdTaxRate, PrdTaxVal FROM PrdTax"
        " WHERE NewId = ? AND PrdId = ? AND TaxId = ? AND substr(PrdTaxDate, 1, 10) <= ?"
        " ORDER BY substr(PrdTaxDate, 1, 10) DESC, rowid DESC LIMIT 1",
        {newId, prdId, taxId, isoDay(date)});
    if (rs.empty())
        return 0;
    const double rate = rs.at(0, 0).toDouble();
    const double value = rs.at(0, 1).toDouble();
    // Example for rate 1 with a stored rate of 0, a value of 50 and an amount of 1000: the result
    // is 5 (percent). For rate 2 with a value of 0, a rate of 12.5 and an amount of 200: the
    // result is 25.
    switch (rateVal) {
    case TaxAsRate:
        if (rate > 0)
            return rate;
        // An amount of 0 or less gives 0 instead of dividing by it.
        return amount > 0 ? value * 100.0 / amount : 0;
    case TaxAsValue:
        if (value > 0)
            return value;
        return amount * rate / 100.0;
    default:
        prompt::message(QStringLiteral("Value for 'RateVal' option is incorrect."), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        return 0;
    }
}

double GetPrdRate(const QDate& date, long prdId, long partyId, int kind)
{
    // The column comes only from this fixed list, which is why it can be pasted into the SQL text.
    // An unknown kind returns before any query runs.
    const char* column = nullptr;
    switch (kind) {
    case PricePurchase: column = "PurRate"; break;
    case PriceSale: column = "SalRate"; break;
    case PriceMrp: column = "MRP"; break;
    default: return 0;
    }
    db::Connection& cn = masterConnection();
    const QString day = isoDay(date);
    const std::string order = " ORDER BY substr(RateDate, 1, 10) DESC, PrtyWRateId DESC LIMIT 1";
    db::Recordset rs;
    if (partyId > 0)
        rs = cn.query(std::string("SELECT ") + column +
                          " FROM PrtyWRate WHERE RateType = '2' AND PrdId = ? AND substr(RateDate, 1, 10) <= ?"
                          " AND ActId = ? AND NewId = ?" + order,
                      {prdId, day, partyId, gNewId});
    // Also reached when partyId is 0 or less, because rs is then still empty, and when the party
    // has no rate of its own.
    if (rs.empty())
        rs = cn.query(std::string("SELECT ") + column +
                          " FROM PrtyWRate WHERE RateType = '1' AND PrdId = ? AND substr(RateDate, 1, 10) <= ?"
                          " AND NewId = ?" + order,
                      {prdId, day, gNewId});
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

bool IsInwardStockDoc(int docId)
{
    return std::find(kInwardDocIds.begin(), kInwardDocIds.end(), docId) != kInwardDocIds.end();
}

bool IsOutwardStockDoc(int docId)
{
    return std::find(kOutwardDocIds.begin(), kOutwardDocIds.end(), docId) != kOutwardDocIds.end();
}

long long GetPrdStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                      const QString& mode, int newId, int oldId)
{
    return GetPrdStock(openingDate, closingDate, prdId, cn, mode, newId, oldId, {});
}

long long GetPrdStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                      const QString& mode, int newId, int oldId, const std::vector<long>& leaveOut)
{
    const QString m = mode.toUpper();
    if (m != QLatin1String("OP") && m != QLatin1String("CL"))
        throw std::invalid_argument("GetPrdStock: the mode must be \"OP\" or \"CL\"");
    const bool opening = m == QLatin1String("OP");
    const QString bound = isoDay(opening ? openingDate : closingDate);

    // total() with no GROUP BY always returns one row, 0.0 when nothing matches, so at(0, 0)
    // exists for both queries.
    const auto op = cn.query("SELECT total(Qty) FROM OpStk WHERE PrdId = ? AND NewId = ? AND OldId = ?",
                             {prdId, newId, oldId});
    db::Params params{bound, bound, prdId, newId, oldId};
    for (long entry : leaveOut)
        params.emplace_back(entry);
    const auto entries = cn.query(stockEntriesStatement(opening, leaveOut.size()), params);
    // Example: an opening of 10, plus 2 always inward, plus 5 inward, less 3.5 outward gives 13.5,
    // which rounds to 14; a total of 12.5 would round to 12.
    const double stock = op.at(0, 0).toDouble() + entries.at(0, 0).toDouble() + entries.at(0, 1).toDouble() -
                         entries.at(0, 2).toDouble();
    // Halves go to the even neighbour, as the stock has always been rounded.
    return static_cast<long long>(std::nearbyint(stock));
}

/*
 * Answers stock, account, excise and document-amount questions for the year file by building SQL
 * and summing one column. The period, party and production routines share movedQuantity. It joins
 * the header table to the line table and totals the product's quantity over a list of document ids
 * and a date range. The lists come from fixed inward and outward id arrays, with some ids dropped
 * or added. GetStockValue works through GetPrdStock for each product and prices the result with
 * rateOfMethod. Every sum uses SQLite's total(), so a query that matches no rows gives 0 rather
 * than NULL.
 */
#include "library/StockValue.h"

#include "Globals.h"
#include "library/LibraryReport.h"
#include "library/RateHistory.h"
#include "lookups/ProductLookups.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<long long>;

// Keeps the ids of `list` in their order, leaves out every id in `drop`, then appends `add`
// unchecked. An added id that is also kept appears twice, which an IN list reads as once.
template <std::size_t N>
Ids listWithout(const std::array<int, N>& list, std::initializer_list<int> drop, std::initializer_list<int> add = {})
{
    Ids ids;
    for (int id : list)
        if (std::find(drop.begin(), drop.end(), id) == drop.end())
            ids.push_back(id);
    ids.insert(ids.end(), add.begin(), add.end());
    return ids;
}

// The document kinds each total counts, against the inward and outward lists of the stock look-up.
const Ids& periodReceipts()
{
    // Each list is a function-local static, so it is built on the first call and shared by every
    // later one.
    static const Ids ids = listWithout(kInwardDocIds, {172, 177, 180, 182, 197});
    return ids;
}
const Ids& periodIssues()
{
    // The period issues also count document id 147, which the outward list does not hold.
    static const Ids ids = listWithout(kOutwardDocIds, {171, 173, 178, 179, 181, 186, 196}, {147});
    return ids;
}
const Ids& partyReceipts()
{
    static const Ids ids = listWithout(kInwardDocIds, {});
    return ids;
}
const Ids& partyIssues()
{
    static const Ids ids = listWithout(kOutwardDocIds, {});
    return ids;
}
const Ids& partyReceiptsB()
{
    static const Ids ids = listWithout(kInwardDocIds, {153, 182, 197});
    return ids;
}
const Ids& partyIssuesB()
{
    static const Ids ids = listWithout(kOutwardDocIds, {162, 163, 165, 186, 196});
    return ids;
}
const Ids& partyStockReceipts()
{
    // The party's stock totals add ids 200 and 202 to the receipts and 201 to the issues; the
    // plain party lists add nothing.
    static const Ids ids = listWithout(kInwardDocIds, {}, {200, 202});
    return ids;
}
const Ids& partyStockIssues()
{
    static const Ids ids = listWithout(kOutwardDocIds, {}, {201});
    return ids;
}

// The production lists are used both ways round: the store side reads 180 as a receipt, and the
// production side reads it as an issue.
const Ids kProductionReceipts = {180};
const Ids kProductionIssues = {179, 181};

// These arrays answer IsInwardDocId and IsOutwardDocId only; the period lists are built from the
// look-up's own arrays.
constexpr int kInwardIds[] = {1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,  92,  94,  96,
                              101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126, 127, 132, 134,
                              150, 151, 153, 166, 167, 168, 169, 170, 172, 177, 180, 197, 199, 200, 223, 225};
constexpr int kOutwardIds[] = {2,   4,   5,   7,   10,  12,  53,  72,  73,  79,  81,  82,  87,  89,  91,  93,
                               95,  97,  100, 102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124,
                               128, 130, 131, 133, 135, 141, 146, 148, 149, 152, 156, 157, 158, 159, 161, 162,
                               163, 164, 165, 171, 173, 178, 179, 181, 186, 196, 201, 209, 210, 224, 225, 228};

// Which of two lists a kind names; nullptr for any other kind.
const Ids* listOfKind(const QString& kind, const Ids& receipts, const Ids& issues)
{
    // The caller upper-cases the kind first (some callers also trim it), so "rec" and "Rec" both
    // match.
    if (kind == QLatin1String("REC"))
        return &receipts;
    if (kind == QLatin1String("ISS"))
        return &issues;
    return nullptr;
}

enum class StockTables { Store, Production };

// Sum of the line quantities of the product on the entries of the company and year whose kind is
// in `ids`, dated from `from` (when valid) up to `to`, both included; of the party when one is given.
double movedQuantity(db::Connection& cn, StockTables tables, const Ids& ids, const QDate& from, const QDate& to,
                     long prdId, int newId, int oldId, std::optional<long> party = std::nullopt)
{
    // The two table pairs share column names, so only the prefix changes: SF1/SF2 for the store,
    // PSF1/PSF2 for production.
    const std::string h = tables == StockTables::Store ? "SF1" : "PSF1";
    const std::string l = tables == StockTables::Store ? "SF2" : "PSF2";
    // DocDate is cut to its first 10 characters so the comparison works on the day and ignores any
    // time part.
    std::string sql = "SELECT total(" + l + ".Qty) FROM " + l + " INNER JOIN " + h + " ON " + h + "." + h + "Id = " +
                      l + "." + h + "Id WHERE " + l + ".PrdId = ? AND " + h + ".NewId = ? AND " + h +
                      ".OldId = ? AND " + h + ".DocId IN (" + library::Placeholders(ids.size()) + ") AND substr(" +
                      h + ".DocDate, 1, 10) <= ?";
    // Parameters go in the order their placeholders appear: product, company, year, each id, then
    // the upper date. The optional lower date and party follow only when their clauses are
    // appended, in the same order.
    db::Params params{prdId, newId, oldId};
    library::AppendIds(params, ids);
    params.emplace_back(to);
    // An invalid `from` (a default QDate) drops the lower bound, which counts everything up to
    // `to`.
    if (from.isValid()) {
        sql += " AND substr(" + h + ".DocDate, 1, 10) >= ?";
        params.emplace_back(from);
    }
    if (party) {
        sql += " AND " + h + ".PartyId = ?";
        params.emplace_back(*party);
    }
    // total() gives 0.0 for no matching rows, so row 0 always exists and an empty period sums to
    // 0.
    return cn.query(sql, params).at(0, 0).toDouble();
}

double sumOf(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    return cn.query(sql, params).at(0, 0).toDouble();
}

// The net of a document as one SQL expression over SP (aliased H).
const char* const kNetExpression =
    "(SELECT total(ifnull(L.Qty, 0) * ifnull(L.Rate, 0) - ifnull(L.Disc1Val, 0) - ifnull(L.Disc2Val, 0))"
    " FROM SPDet L WHERE L.SPId = H.SPId)"
    " + ifnull(H.STaxVal, 0) - ifnull(H.DiscVal, 0) + ifnull(H.SurVal, 0) + ifnull(H.TOTVal, 0)"
    " + ifnull(H.PackChrgVal, 0) + ifnull(H.ExcVal, 0) + ifnull(H.ETVal, 0) + ifnull(H.AddOthVal, 0)"
    " - ifnull(H.LessOthVal, 0) + ifnull(H.RoundUp, 0)";

const QString kPurchaseKinds =
    QStringLiteral("1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170");
const QString kSaleKinds =
    QStringLiteral("2, 5, 7, 14, 87, 93, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141, 146, 148, 161, 165");

// The rate of the product's opening stock taken over from the opening-stock kinds; 0 without one.
double openingStockRate(db::Connection& year, long prdId)
{
    const auto rs = year.query("SELECT Rate FROM OpStk WHERE NewId = ? AND OldId = ? AND PrdId = ?"
                               " AND DocId IN (84, 85, 98, 99) ORDER BY OpStkId LIMIT 1",
                               {gNewId, gOldId, prdId});
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

// Calls the rates in order and stops at the first one that is not 0. Later fallbacks, and their
// queries, run only when the earlier ones give 0; when all give 0 the result is 0.
double firstNonZero(std::initializer_list<std::function<double()>> rates)
{
    for (const auto& rate : rates) {
        const double r = rate();
        if (r != 0)
            return r;
    }
    return 0;
}

// Methods 1, 3 and 5 fall back on the opening-stock rate, then on the last rate of id 147; methods
// 2 and 4 have no fallback. The price-master methods read `master` and the others `year`.
double rateOfMethod(db::Connection& master, db::Connection& year, const QDate& date, long prdId, int method)
{
    const auto opening = [&] { return openingStockRate(year, prdId); };
    const auto last147 = [&] { return GetLastRate(year, date, prdId, QStringLiteral("147"), QStringLiteral("TNS"),
                                                  QStringLiteral("Pur")); };
    switch (method) {
    case 1:
        return firstNonZero({[&] { return GetLastRate(year, date, prdId, kPurchaseKinds, QStringLiteral("TNS"),
                                                      QStringLiteral("Pur")); },
                             opening, last147});
    case 2: return GetLastRate(year, date, prdId, kSaleKinds, QStringLiteral("TNS"), QStringLiteral("Sal"));
    case 3:
        return firstNonZero({[&] { return GetLastRate(master, date, prdId, {}, QStringLiteral("MST"),
                                                      QStringLiteral("Pur")); },
                             opening, last147});
    case 4: return GetLastRate(master, date, prdId, {}, QStringLiteral("MST"), QStringLiteral("Sal"));
    case 5:
        return firstNonZero({[&] { return GetRevisedUnitRate(year, date, prdId, kPurchaseKinds, 0); }, opening,
                             last147});
    default: return 0;
    }
}

} // namespace

long GetStockMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn, const QString& kind,
                           int newId, int oldId)
{
    // An unknown kind gives 0 without touching the database.
    const Ids* ids = listOfKind(kind.toUpper(), periodReceipts(), periodIssues());
    if (!ids)
        return 0;
    const double qty = movedQuantity(cn, StockTables::Store, *ids, from, to, prdId, newId, oldId);
    // nearbyint rounds in the current rounding mode, by default to nearest with ties to even, so
    // 7.5 becomes 8 and 6.5 becomes 6.
    return static_cast<long>(std::nearbyint(qty));
}

double GetProductionTransferInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                     const QString& kind, int newId, int oldId)
{
    // For the store, "REC" counts receipts from production (180) and "ISS" counts issues to it.
    const Ids* ids = listOfKind(kind.trimmed().toUpper(), kProductionReceipts, kProductionIssues);
    return ids ? movedQuantity(cn, StockTables::Store, *ids, from, to, prdId, newId, oldId) : 0;
}

double GetProductionStoreMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                       const QString& kind, int newId, int oldId)
{
    // The lists are swapped: on production's own entries, the store's issues to production are its
    // receipts.
    const Ids* ids = listOfKind(kind.trimmed().toUpper(), kProductionIssues, kProductionReceipts);
    return ids ? movedQuantity(cn, StockTables::Production, *ids, from, to, prdId, newId, oldId) : 0;
}

double GetPartyStockMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                  const QString& kind, long partyId, int newId, int oldId)
{
    const Ids* ids = listOfKind(kind.toUpper(), partyReceipts(), partyIssues());
    if (!ids)
        return 0;
    return movedQuantity(cn, StockTables::Store, *ids, from, to, prdId, newId, oldId, partyId);
}

double GetPartyStockMovedInPeriodB(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                   const QString& kind, int newId, int oldId, long partyId)
{
    const Ids* ids = listOfKind(kind.trimmed().toUpper(), partyReceiptsB(), partyIssuesB());
    if (!ids)
        return 0;
    return movedQuantity(cn, StockTables::Store, *ids, from, to, prdId, newId, oldId, partyId);
}

double GetProductionStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                          const QString& mode, int newId, int oldId)
{
    const QString m = mode.toUpper();
    if (m != QLatin1String("OP") && m != QLatin1String("CL"))
        return 0;
    // "OP" stops on the day before the opening date, so stock is measured at the start of that
    // day; "CL" includes the closing date.
    const QDate upTo = m == QLatin1String("OP") ? openingDate.addDays(-1) : closingDate;
    const double opening =
        sumOf(cn, "SELECT total(Qty) FROM OpStkPdn WHERE PrdId = ? AND NewId = ? AND OldId = ?", {prdId, newId, oldId});
    // An empty `from` leaves no lower date bound, so every movement of the company and year up to
    // `upTo` counts. Issues to production raise its stock and receipts back from it lower the
    // stock.
    return opening + movedQuantity(cn, StockTables::Production, kProductionIssues, {}, upTo, prdId, newId, oldId) -
           movedQuantity(cn, StockTables::Production, kProductionReceipts, {}, upTo, prdId, newId, oldId);
}

double GetPartyStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                     const QString& mode, int newId, int oldId, long partyId)
{
    const QString m = mode.toUpper();
    if (m != QLatin1String("OP") && m != QLatin1String("CL"))
        return 0;
    const double opening =
        sumOf(cn, "SELECT total(Qty) FROM OpStkPrty WHERE PrdId = ? AND NewId = ? AND OldId = ? AND ActId = ?",
              {prdId, newId, oldId, partyId});
    const bool op = m == QLatin1String("OP");
    // On the year's first day nothing can have moved before the opening date, so the movement
    // queries are skipped.
    if (op && openingDate == gFrDt)
        return opening;
    // For example, with the year starting on 1 April and "OP" asked for 10 April, movements from 1
    // April to 9 April are added to the opening stock.
    const QDate upTo = op ? openingDate.addDays(-1) : closingDate;
    return opening +
           movedQuantity(cn, StockTables::Store, partyStockReceipts(), gFrDt, upTo, prdId, newId, oldId, partyId) -
           movedQuantity(cn, StockTables::Store, partyStockIssues(), gFrDt, upTo, prdId, newId, oldId, partyId);
}

double GetAccountBalance(long actId, const QDate& date, const QString& mode, db::Connection& cn, const QVariant&,
                         int newId, int oldId, const QString& status)
{
    const QString m = mode.toUpper();
    if (m != QLatin1String("OP") && m != QLatin1String("CL"))
        return 0;
    // "OP" excludes vouchers dated on the date itself and "CL" includes them.
    const std::string bound = m == QLatin1String("OP") ? " < ?" : " <= ?";
    const double opening = sumOf(
        cn, "SELECT total(OpAmt) FROM OpBal WHERE ActId = ? AND NewId = ? AND OldId = ? AND SttsId = ?",
        {actId, newId, oldId, status});
    // ActEffect '1' adds the amount and '2' subtracts it. Any other value yields NULL, which
    // total() skips, so such rows count as 0.
    const double headers = sumOf(
        cn,
        "SELECT total(CASE trim(ActEffect) WHEN '1' THEN DocAmt WHEN '2' THEN -DocAmt END) FROM File1"
        " WHERE ActId = ? AND NewId = ? AND OldId = ? AND SttsId = ? AND substr(DocDate, 1, 10)" + bound,
        {actId, newId, oldId, status, date});
    const double lines = sumOf(
        cn,
        "SELECT total(CASE trim(File2.ActEffect) WHEN '1' THEN File2.Amt WHEN '2' THEN -File2.Amt END)"
        " FROM File2 INNER JOIN File1 ON File1.File1Id = File2.File1Id"
        " WHERE File2.ActId = ? AND File1.NewId = ? AND File1.OldId = ? AND File1.SttsId = ?"
        " AND substr(File1.DocDate, 1, 10)" + bound,
        {actId, newId, oldId, status, date});
    return opening + headers + lines;
}

double GetTrnAccountBalance(long actId, const QDate& date, db::Connection& cn, const QVariant&, int newId, int oldId,
                            const QString& status)
{
    // The account's own opening balance: the link table names the account of each opening row.
    const auto op = cn.query("SELECT ActOpBal.OpAmt FROM ActOpBal INNER JOIN ActOBDet"
                             " ON ActOBDet.OpBalId = ActOpBal.OpBalId"
                             " WHERE ActOBDet.ActId = ? AND ActOpBal.NewId = ? AND ActOpBal.OldId = ?"
                             " AND ActOpBal.SttsId = ? ORDER BY ActOpBal.OpBalId LIMIT 1",
                             {actId, gNewId, gOldId, status});
    // The first opening row by id is used, for the open company and year rather than the ones
    // passed in; no row means 0.
    const double opening = op.empty() ? 0 : op.at(0, 0).toDouble();
    const QDate dayBefore = date.addDays(-1);
    // On the year's first day (or earlier) the day before lies outside the year, so only the
    // opening balance applies.
    if (dayBefore < gFrDt)
        return opening;
    // Each voucher adds its amount when the account is the debit side and subtracts it when it is
    // the credit side. A voucher with the account on both sides nets to 0.
    return opening + sumOf(cn,
                           "SELECT total(CASE WHEN ActDrId = ? THEN DocAmt ELSE 0 END)"
                           " - total(CASE WHEN ActCrId = ? THEN DocAmt ELSE 0 END) FROM Trn1"
                           " WHERE NewId = ? AND OldId = ? AND SttsId = ? AND substr(DocDate, 1, 10) <= ?",
                           {actId, actId, newId, oldId, status, dayBefore});
}

double GetExciseBalance(const QVariant&, const QDate& date, const QString& kind)
{
    const QString k = kind.trimmed().toUpper();
    // The column name is put into the SQL text, so it is taken only from these two literals; any
    // other kind returns 0 before any query runs.
    const char* column = k == QLatin1String("EX") ? "ExAmt" : k == QLatin1String("ET") ? "ETAmt" : nullptr;
    if (!column)
        return 0;
    // This reads the global year connection rather than a passed one, and throws when it is not
    // open.
    if (!gcnYear)
        throw db::DbError(db::DbError::Kind::NotOpened, gYearDbPath.toStdString(), "The year file is not open.");
    db::Connection& cn = *gcnYear;
    const auto op = cn.query(std::string("SELECT ") + column +
                                 ", OpDate FROM ExOpBal WHERE NewId = ? AND OldId = ? ORDER BY rowid LIMIT 1",
                             {gNewId, gOldId});
    const double opening = op.empty() ? 0 : op.at(0, 0).toDouble();
    // Without an opening row, movements count from the year's first day.
    const QDate from = op.empty() ? gFrDt : op.at(0, 1).toDate();
    // The range is half-open, from the opening date up to but not including the date. Purchases
    // (170) add duty, and only sales invoices (165) marked IsPay '1' subtract it.
    const auto moved = cn.query(
        std::string("SELECT total(CASE WHEN ExDocId = 170 THEN ") + column +
            " ELSE 0 END) - total(CASE WHEN ExDocId = 165 AND trim(IsPay) = '1' THEN " + column +
            " ELSE 0 END) FROM EX1 WHERE substr(ExDocDate, 1, 10) >= ? AND substr(ExDocDate, 1, 10) < ?",
        {from, date});
    return opening + moved.at(0, 0).toDouble();
}

double GetDocNetAmount(db::Connection& cn, long spId)
{
    const auto rs = cn.query(std::string("SELECT ") + kNetExpression + " FROM SP H WHERE H.SPId = ?", {spId});
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

double GetDocKindNetTotal(db::Connection& cn, int newId, int oldId, int docId, int mode)
{
    // ifnull makes a NULL TermsDelevary read as an empty string, which falls into the "not 1"
    // group.
    const std::string terms = mode == 1 ? " AND substr(ifnull(H.TermsDelevary, ''), 1, 1) = '1'"
                                        : " AND substr(ifnull(H.TermsDelevary, ''), 1, 1) <> '1'";
    return sumOf(cn,
                 std::string("SELECT total(") + kNetExpression +
                     ") FROM SP H WHERE H.NewId = ? AND H.OldId = ? AND H.DocId = ?" + terms,
                 {newId, oldId, docId});
}

double GetStockValue(db::Connection& master, db::Connection& year, const QDate& date, int method, long groupId,
                     const QString& mode, QProgressBar* progress)
{
    const QString m = mode.toUpper();
    if (m != QLatin1String("OP") && m != QLatin1String("CL"))
        return 0;
    // The opening stock at its entered rates is the whole answer only for every group on the first
    // day. A single group, or a later date, is valued product by product.
    if (m == QLatin1String("OP") && date == gFrDt && groupId == 0)
        return sumOf(year, "SELECT total(ifnull(Qty, 0) * ifnull(Rate, 0)) FROM OpStk WHERE NewId = ? AND OldId = ?",
                     {gNewId, gOldId});

    // Products come in name order, which sets the order in which the progress bar advances.
    const auto products =
        groupId == 0 ? master.query("SELECT PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdName", {gNewId})
                     : master.query("SELECT PrdId FROM PrdMst WHERE NewId = ? AND PrdGrpId = ? ORDER BY PrdName",
                                    {gNewId, groupId});
    if (progress) {
        progress->setMaximum(static_cast<int>(products.size()));
        progress->setValue(0);
        progress->show();
    }
    double value = 0;
    int done = 0;
    for (const auto& row : products) {
        const long prdId = static_cast<long>(row.at(0).toInt());
        const long long stock = GetPrdStock(date, date, prdId, year, m, gNewId, gOldId);
        // Products with zero or negative stock add nothing and never look up a rate. For example,
        // a stock of 12 at rate 4.5 adds 54.
        if (stock > 0)
            value += static_cast<double>(stock) * rateOfMethod(master, year, date, prdId, method);
        if (progress)
            progress->setValue(++done);
    }
    if (progress)
        progress->hide();
    return value;
}

bool IsInwardDocId(int docId)
{
    // This is a linear search over the fixed array; 225 is in both arrays, so both tests are true
    // for it.
    return std::find(std::begin(kInwardIds), std::end(kInwardIds), docId) != std::end(kInwardIds);
}

bool IsOutwardDocId(int docId)
{
    return std::find(std::begin(kOutwardIds), std::end(kOutwardIds), docId) != std::end(kOutwardIds);
}

double GetLineUnitCost(long spId, long prdId, db::Connection& cn)
{
    try {
        const auto rs = cn.query(
            "SELECT SPDet.Qty, SPDet.Rate, SPDet.Disc1Val, SPDet.Disc2Val, SP.DiscRate, SP.STaxRate, SP.AddOthRate,"
            " SP.LessOthRate FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId"
            " WHERE SP.NewId = ? AND SP.OldId = ? AND SP.SPId = ? AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId LIMIT 1",
            {gNewId, gOldId, spId, prdId});
        if (rs.empty())
            return 0;
        const auto& r = rs.row(0);
        const double qty = r[0].toDouble();
        const double net = qty * r[1].toDouble() - r[2].toDouble() - r[3].toDouble();
        // The header rates are percentages of the line net, not compounded. With qty 10, rate 5,
        // line discounts 2 and 0, DiscRate 10 and STaxRate 5, the net is 48, and 48 - 4.8 + 2.4
        // gives 45.6, which is 4.56 a unit.
        const double cost = net - net * r[4].toDouble() / 100 + net * r[5].toDouble() / 100 +
                            net * r[6].toDouble() / 100 - net * r[7].toDouble() / 100;
        // A quantity of 0 or below divides by 1, so the cost is returned whole and no division by
        // zero happens.
        return cost / (qty > 0 ? qty : 1);
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(01/16) "), e, QStringLiteral("Information message"));
        return 0;
    }
}

double PartySalesValue(long partyId, const QDate& first, const QDate& last, db::Connection& year, int newId,
                       int oldId)
{
    std::string sql = "SELECT total(SPDet.Qty * SPDet.Rate) FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId"
                      " WHERE SP.DocId = 165 AND SP.NewId = ? AND SP.OldId = ?"
                      " AND substr(SP.DocDate, 1, 10) >= ? AND substr(SP.DocDate, 1, 10) <= ?";
    db::Params params{newId, oldId, first, last};
    // A partyId of 0 or below adds no party filter and totals every party's invoices.
    if (partyId > 0) {
        sql += " AND SP.Act1Id = ?";
        params.emplace_back(partyId);
    }
    return sumOf(year, sql, params);
}

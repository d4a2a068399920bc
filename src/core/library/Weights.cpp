/*
 * Computes stock totals of products (measure 1 PrdGWt or PrdWt, 2 PrdNWt, 3 PrdPcs) from opening
 * rows in Trn4 and document lines in Trn1 and Trn1Det, filtered by a status kind and a company. A
 * scope picks the products: 1 a category, 2 a group, 3 a single product, with lists built from
 * PrdMst. Stock on a date is the opening, plus lines with an in code, minus lines with an out
 * code, dated up to that date. Bill numbering finds the newest TblNo series in the master database
 * and counts on from the highest DocNo in the year database.
 */
#include "library/Weights.h"

#include "Globals.h"
#include "SubMainSal.h"
#include "library/LibraryReport.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<long long>;

// Transaction codes whose lines count as received.
const Ids kInCodes = {7, 8, 9, 10, 12, 14, 24, 25};
// Transaction codes whose lines count as issued.
const Ids kOutCodes = {1, 2, 3, 4, 5, 6, 11, 13};

// Which statuses kind 4 stands for: 1 or 2 for the movements of one product within a period; 1 or 3
// everywhere else, the movements added to an opening included.
enum class KindFour { OneOrThree, OneOrTwo };

// The condition of a status kind on a status column; nullopt for a kind there is none for.
std::optional<std::string> statusCondition(int statusKind, const std::string& column,
                                           KindFour kindFour = KindFour::OneOrThree)
{
    switch (statusKind) {
    case 1: return " AND " + column + " = 1";
    case 2: return " AND " + column + " = 2";
    case 3: return " AND " + column + " = 3";
    case 4: return " AND " + column + (kindFour == KindFour::OneOrTwo ? " IN (1, 2)" : " IN (1, 3)");
    case 5: return std::string();
    default: return std::nullopt;
    }
}

const char* openingColumn(int measure)
{
    // Measure 1 reads PrdGWt from the opening rows but PrdWt from the document lines. Any other
    // measure makes the totals 0.
    return measure == 1 ? "PrdGWt" : measure == 2 ? "PrdNWt" : measure == 3 ? "PrdPcs" : nullptr;
}

const char* lineColumn(int measure)
{
    return measure == 1 ? "PrdWt" : measure == 2 ? "PrdNWt" : measure == 3 ? "PrdPcs" : nullptr;
}

// Opening totals of Trn4 over products, with the company condition and its value.
double openingTotal(db::Connection& cn, const Ids& products, int statusKind, int measure,
                    const std::string& companyCondition, const db::Value& company)
{
    // An unknown measure or status kind returns 0 before any query is run.
    const char* column = openingColumn(measure);
    const auto status = statusCondition(statusKind, "SttsId");
    if (!column || !status)
        return 0;
    db::Params params;
    library::AppendIds(params, products);
    // The company value goes after the product ids, matching the company condition placed after
    // the IN list. The status condition takes no parameters.
    params.push_back(company);
    // SQL total() returns 0.0 when there are no rows or only nulls, so the result needs no null
    // check.
    return cn
        .query(std::string("SELECT total(") + column + ") FROM Trn4 WHERE PrdId IN (" +
                   library::Placeholders(products.size()) + ")" + companyCondition + *status,
               params)
        .at(0, 0)
        .toDouble();
}

double listTotal(const QString& productIds, db::Connection& cn, int statusKind, int measure)
{
    Ids ids;
    // A blank list becomes {0}, which keeps the IN list from being empty. A list that fails to
    // parse returns 0 without any query.
    if (productIds.trimmed().isEmpty())
        ids = {0};
    else if (!library::ParseIdList(productIds, &ids))
        return 0;
    // The company here is always the global gNewId, not a caller's company id.
    return openingTotal(cn, ids, statusKind, measure, " AND NewId = ?", gNewId);
}

// The products of a scope; nullopt for a scope there is none for.
std::optional<Ids> scopeProducts(int scope, long id, db::Connection& listCn)
{
    // Scope 3 needs no lookup; the id itself is the product.
    if (scope == 3)
        return Ids{id};
    if (scope != 1 && scope != 2)
        return std::nullopt;
    Ids ids;
    // A list that does not parse becomes {0}, so the IN list is never empty.
    if (!library::ParseIdList(GetProductIdList(scope, id, listCn), &ids))
        ids = {0};
    return ids;
}

// The measure of the scope's lines on documents of the codes dated up to `to` (from `from` when valid).
double movedWeight(int scope, long id, const Ids& codes, const QDate& from, const QDate& to, db::Connection& cn,
                   db::Connection& listCn, int statusKind, KindFour kindFour, int measure, const QString& companyId)
{
    const char* column = lineColumn(measure);
    const auto status = statusCondition(statusKind, "Trn1.SttsId", kindFour);
    const auto products = scopeProducts(scope, id, listCn);
    if (!column || !status || !products)
        return 0;
    // Each added condition appends its parameters in order: product ids, transaction codes,
    // company, end date, and then, when valid, the start date. The company is compared as trimmed
    // text, so " 3 " matches 3.
    std::string sql = std::string("SELECT total(Trn1Det.") + column +
                      ") FROM Trn1 INNER JOIN Trn1Det ON Trn1.Trn1Id = Trn1Det.Trn1Id WHERE Trn1Det.PrdId IN (" +
                      library::Placeholders(products->size()) + ") AND Trn1.TrnCode IN (" +
                      library::Placeholders(codes.size()) +
                      ") AND trim(CAST(Trn1.NewId AS TEXT)) = ? AND substr(Trn1.DocDate, 1, 10) <= ?" + *status;
    db::Params params;
    library::AppendIds(params, *products);
    library::AppendIds(params, codes);
    params.emplace_back(companyId.trimmed());
    params.emplace_back(to);
    if (from.isValid()) {
        sql += " AND substr(Trn1.DocDate, 1, 10) >= ?";
        params.emplace_back(from);
    }
    return cn.query(sql, params).at(0, 0).toDouble();
}

KindFour periodKindFour(int scope)
{
    // For a single product within a period, status kind 4 means statuses 1 or 2; in every other
    // case it means 1 or 3.
    return scope == 3 ? KindFour::OneOrTwo : KindFour::OneOrThree;
}

std::optional<long> billSeries(int trnCode, const QDate& date)
{
    // Opens the master database on every call.
    const auto master = OpenDatabase(gMasterDbPath);
    // The series in force is the one with the latest start date on or before the date. When start
    // dates are equal, the row inserted last wins.
    const auto rs = master->query("SELECT BillNoId FROM TblNo WHERE TrnCode = ? AND substr(StDate, 1, 10) <= ?"
                                  " ORDER BY StDate DESC, rowid DESC LIMIT 1",
                                  {trnCode, date});
    if (rs.empty()) {
        // When no series starts on or before the date, the user is told, and the callers return 0.
        prompt::message(QStringLiteral("From where to start bill number is not defined.\n"
                                       "Please define, from where bill number should start."),
                        prompt::Icon::Information, QStringLiteral("Validation message"));
        return std::nullopt;
    }
    return static_cast<long>(rs.at(0, 0).toInt());
}

} // namespace

QString MetalQualityName(int code)
{
    // Codes 1 to 14 index this table at code minus 1, so code 3 gives "22 Carat". Any other code
    // gives "Not".
    static const char* const kNames[] = {"Pure Gold",   "23 Carat",   "22 Carat",    "18 Carat",      "20 Carat",
                                         "21 Carat",    "Biscuit",    "Rava",        "Pure Silver",   "Sil Payal",
                                         "Sil Payazab", "Sil Kolahpuri", "Sil Banglori", "Fancy Payal"};
    if (code >= 1 && code <= 14)
        return QString::fromLatin1(kNames[code - 1]);
    return QStringLiteral("Not");
}

QString GetProductIdList(int kind, long id, db::Connection& cn)
{
    // Kind 1 selects by category and kind 2 by group; any other kind returns the empty text
    // without a query.
    const char* column = kind == 1 ? "PrdCatId" : kind == 2 ? "PrdGrpId" : nullptr;
    if (!column)
        return {};
    QStringList ids;
    for (const auto& row : cn.query(std::string("SELECT PrdId FROM PrdMst WHERE ") + column + " = ? ORDER BY PrdId", {id}))
        ids << QString::number(row.at(0).toInt());
    // Ids are joined in ascending order without blanks, for example "4,7,9".
    return ids.join(QLatin1Char(','));
}

double GetProductWeightTotal(long prdId, db::Connection& cn, int statusKind, int measure, const QString& companyId)
{
    // Unlike the list totals, this uses the caller's company id, trimmed and compared as text.
    return openingTotal(cn, {prdId}, statusKind, measure, " AND trim(CAST(NewId AS TEXT)) = ?", companyId.trimmed());
}

double GetListWeightTotal(const QVariant&, const QString& productIds, db::Connection& cn, const QVariant&,
                          int statusKind, int measure, const QVariant&)
{
    // The QVariant parameters are not read.
    return listTotal(productIds, cn, statusKind, measure);
}

double GetListWeightTotalB(const QVariant&, const QString& productIds, db::Connection& cn, const QVariant&,
                           int statusKind, int measure, const QVariant&)
{
    // The opening weights keep the gross weight in PrdGWt; there is no other column to read it from.
    return listTotal(productIds, cn, statusKind, measure);
}

double GetWeightReceivedInPeriod(int scope, long id, const QDate& from, const QDate& to, db::Connection& cn,
                                 db::Connection& listCn, int statusKind, int measure, const QString& companyId)
{
    // An invalid start date returns 0 rather than counting from the beginning.
    if (!from.isValid())
        return 0;
    return movedWeight(scope, id, kInCodes, from, to, cn, listCn, statusKind, periodKindFour(scope), measure,
                       companyId);
}

double GetWeightIssuedInPeriod(int scope, long id, const QDate& from, const QDate& to, db::Connection& cn,
                               db::Connection& listCn, int statusKind, int measure, const QString& companyId)
{
    // As with received weight, an invalid start date returns 0.
    if (!from.isValid())
        return 0;
    return movedWeight(scope, id, kOutCodes, from, to, cn, listCn, statusKind, periodKindFour(scope), measure,
                       companyId);
}

double GetWeightStock(int scope, long id, const QDate& date, db::Connection& cn, db::Connection& listCn,
                      int statusKind, int measure, const QString& companyId)
{
    double opening = 0;
    // Scopes 1 and 2 take their opening through the list totals, which use the global gNewId.
    // Scope 3 uses companyId. Any other scope returns 0.
    switch (scope) {
    case 1:
        opening = GetListWeightTotal({}, GetProductIdList(1, id, listCn), cn, {}, statusKind, measure, {});
        break;
    case 2:
        opening = GetListWeightTotalB({}, GetProductIdList(2, id, listCn), cn, {}, statusKind, measure, {});
        break;
    case 3: opening = GetProductWeightTotal(id, cn, statusKind, measure, companyId); break;
    default: return 0;
    }
    // The movements count under the statuses of the opening they are added to, whatever the scope.
    return opening + movedWeight(scope, id, kInCodes, {}, date, cn, listCn, statusKind, KindFour::OneOrThree, 1,
                                 companyId) -
           movedWeight(scope, id, kOutCodes, {}, date, cn, listCn, statusKind, KindFour::OneOrThree, 1, companyId);
}

// True when at least one document of this code and status already has the number.
bool Trn1DocNoExists(int trnCode, int status, long docNo, db::Connection& cn)
{
    return !cn.query("SELECT 1 FROM Trn1 WHERE TrnCode = ? AND SttsId = ? AND DocNo = ? LIMIT 1",
                     {trnCode, status, docNo})
                .empty();
}

long GetBillSeriesId(int trnCode, const QVariant&, const QDate& date)
{
    // 0 means no series was found; the message has already been shown by then.
    return billSeries(trnCode, date).value_or(0);
}

long GetNextBillNo(int trnCode, int status, const QDate& date)
{
    const auto series = billSeries(trnCode, date);
    if (!series)
        return 0;
    // DocNo is counted in the year database, within the series found in the master database.
    const auto year = OpenDatabase(gYearDbPath);
    const auto rs = year->query("SELECT max(DocNo) FROM Trn1 WHERE TrnCode = ? AND SttsId = ? AND BillNoId = ?",
                                {trnCode, status, *series});
    // With no document yet in the series, max() is null and numbering starts at 1. Otherwise it is
    // one past the highest, so 41 gives 42.
    return rs.at(0, 0).isNull() ? 1 : static_cast<long>(rs.at(0, 0).toInt()) + 1;
}

double FixedZero()
{
    // Reads nothing and always returns 0.
    return 0;
}

double FixedZeroB()
{
    return 0;
}

double FixedHundred()
{
    // Reads nothing and always returns 100.
    return 100;
}

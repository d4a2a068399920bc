/*
 * Reads past rates of a product from document, order and price tables. Each public routine picks a
 * source and hands the work to the helpers here. Document and order rates come from the newest
 * line dated up to the given day, and price, mark-up and discount rates from PrtyWRate. The two
 * revised rates are computed from one purchase line that purchaseLine fetches. Id lists arrive as
 * text and pass through ParseIdList; a bad list gives 0 without a query. GetLastPartyValue builds
 * its statement once and, when the current year has no line, may run it against the previous
 * year's file.
 */
#include "library/RateHistory.h"

#include "Globals.h"
#include "library/LibraryReport.h"
#include "library/YearDates.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using library::Placeholders;

// Used by GetLastRate and GetLastRateYear when the source is not recognised.
void parametersMessage()
{
    prompt::message(QStringLiteral("Enter parameters properly."), prompt::Icon::Information,
                    QStringLiteral("Validation Message"));
}

// Rate of the newest line of the product on documents (SP/SPDet) of the kinds, dated up to the date.
double lastDocumentRate(db::Connection& cn, int newId, int oldId, const QDate& date, long prdId,
                        const QString& docIds)
{
    std::vector<long long> ids;
    // A malformed or empty list gives 0 without querying.
    if (!library::ParseIdList(docIds, &ids))
        return 0;
    // The order matches the placeholders: company, year, product, date, then one value per id.
    db::Params params{newId, oldId, prdId, date};
    library::AppendIds(params, ids);
    // Only the first ten characters of DocDate are compared, so a time part plays no role. Lines
    // of the same date fall to the largest SPId, then the largest SPDetId.
    const auto rs = cn.query("SELECT SPDet.Rate FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId"
                             " WHERE SP.NewId = ? AND SP.OldId = ? AND SPDet.PrdId = ? AND substr(SP.DocDate, 1, 10) <= ?"
                             " AND SP.DocId IN (" + Placeholders(ids.size()) + ")"
                             " ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1",
                             params);
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

// PurRate ("Pur") or SalRate ("Sal") of the product's newest general price of the company.
double lastMasterRate(db::Connection& cn, int newId, const QDate& date, long prdId, const QString& purSal)
{
    // Only "PUR" or "SAL", after trimming and upper-casing, choose a column; the column name is
    // never taken from the input.
    const QString which = purSal.trimmed().toUpper();
    const char* column = which == QLatin1String("PUR") ? "PurRate" : which == QLatin1String("SAL") ? "SalRate" : nullptr;
    if (!column)
        return 0;
    const auto rs = cn.query(std::string("SELECT ") + column +
                                 " FROM PrtyWRate WHERE NewId = ? AND PrdId = ? AND RateType = '1'"
                                 " AND substr(RateDate, 1, 10) <= ? ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1",
                             {newId, prdId, date});
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

// Rate of the newest order line (SPOrd/SPOrdDet) of the product, of a listed kind, dated up to the
// date.
double lastOrderRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIds)
{
    std::vector<long long> ids;
    if (!library::ParseIdList(docIds, &ids))
        return 0;
    // Unlike lastDocumentRate, this always uses the open company and year (gNewId, gOldId) and
    // never arguments.
    db::Params params{gNewId, gOldId, prdId, date};
    library::AppendIds(params, ids);
    const auto rs = cn.query(
        "SELECT SPOrdDet.Rate FROM SPOrd INNER JOIN SPOrdDet ON SPOrd.SPOrdId = SPOrdDet.SPOrdId"
        " WHERE SPOrd.NewId = ? AND SPOrd.OldId = ? AND SPOrdDet.PrdId = ? AND substr(SPOrd.DocDate, 1, 10) <= ?"
        " AND SPOrd.DocId IN (" + Placeholders(ids.size()) + ")"
        " ORDER BY SPOrd.DocDate DESC, SPOrd.SPOrdId DESC, SPOrdDet.SPOrdDetId DESC LIMIT 1",
        params);
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

// The purchase line the revised rates are built from.
struct PurchaseLine {
    // The values the landed-rate formulas read; every field starts at 0.
    double qty = 0, rate = 0, disc1Rate = 0, disc1Val = 0, disc2Rate = 0, disc2Val = 0, disc3Val = 0, insVal = 0;
    double exRate = 0, exVal = 0, eduVal = 0, discRate = 0, sTaxRate = 0, addOthRate = 0, lessOthRate = 0,
           totRate = 0;
};

// The column order here must match the pointer order in purchaseLine, because values are copied by
// position.
const char* const kPurchaseLineColumns =
    "SELECT SPDet.Qty, SPDet.Rate, SPDet.Disc1Rate, SPDet.Disc1Val, SPDet.Disc2Rate, SPDet.Disc2Val, SPDet.Disc3Val,"
    " SPDet.InsVal, SPDet.ExRate, SPDet.ExVal, SPDet.EduVal, SP.DiscRate, SP.STaxRate, SP.AddOthRate,"
    " SP.LessOthRate, SP.TOTRate FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId";

std::optional<PurchaseLine> purchaseLine(db::Connection& cn, const QDate& date, long prdId, const QString& docIds,
                                         long spId)
{
    db::Recordset rs;
    // A given SPId wins: its last line of the product is used, whatever its date or kind.
    // Otherwise the newest line of a listed kind up to the date is used, from the open company and
    // year.
    if (spId > 0) {
        rs = cn.query(std::string(kPurchaseLineColumns) +
                          " WHERE SP.SPId = ? AND SPDet.PrdId = ? ORDER BY SPDet.SPDetId DESC LIMIT 1",
                      {spId, prdId});
    } else {
        std::vector<long long> ids;
        if (!library::ParseIdList(docIds, &ids))
            return std::nullopt;
        db::Params params{gNewId, gOldId, prdId, date};
        library::AppendIds(params, ids);
        rs = cn.query(std::string(kPurchaseLineColumns) +
                          " WHERE SP.NewId = ? AND SP.OldId = ? AND SPDet.PrdId = ? AND substr(SP.DocDate, 1, 10) <= ?"
                          " AND SP.DocId IN (" + Placeholders(ids.size()) + ")"
                          " ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1",
                      params);
    }
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.row(0);
    PurchaseLine l;
    // Pointers in the order of the selected columns, so column i fills fields[i].
    double* fields[] = {&l.qty,    &l.rate,  &l.disc1Rate, &l.disc1Val, &l.disc2Rate, &l.disc2Val,
                        &l.disc3Val, &l.insVal, &l.exRate,  &l.exVal,    &l.eduVal,    &l.discRate,
                        &l.sTaxRate, &l.addOthRate, &l.lessOthRate, &l.totRate};
    for (std::size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = r[i].toDouble();
    return l;
}

// Shared report of the two revised-rate routines; the prefix tells which one failed.
void revisedRateReport(const QString& prefix, const std::exception& e)
{
    const auto p = library::PartsOf(e);
    prompt::message(prefix + p.description + QLatin1Char(' ') + QString::number(p.number) + QLatin1Char(' ') + p.source,
                    prompt::Icon::Warning, QStringLiteral("Informative message"));
}

// Field codes of the older last-value look-up and the line column each answers.
const char* lastPartyColumn(int fieldCode, bool flag)
{
    // Codes outside the switch, e.g. 3, 9 or 10, give no column, and the caller then returns 0.
    switch (fieldCode) {
    case 2: return "Rate";
    case 4: return "Disc1Rate";
    case 6: return "Disc2Rate";
    case 8: return "MRPRate";
    case 11: return "PrdExt5";
    case 12: return flag ? "SalesRate" : "SalRate";
    case 13: return "SubRate";
    case 14: return "ExRate";
    case 15: return "ExVal";
    case 16: return "EduRate";
    case 17: return "EduVal";
    default: return nullptr;
    }
}

// OldId of the company's year that ends the day before `firstDay`; 0 when there is none.
int previousYearId(db::Connection& sys, int companyId, const QDate& firstDay)
{
    // The previous year is the one whose end date is the day before `firstDay`; e.g. a year
    // starting on 1 April is preceded by one ending on 31 March.
    const auto rs = sys.query("SELECT OldId FROM OldMst WHERE NewId = ? AND substr(OldToDt, 1, 10) = ?"
                              " ORDER BY OldId LIMIT 1",
                              {companyId, firstDay.addDays(-1)});
    return rs.empty() ? 0 : static_cast<int>(rs.at(0, 0).toInt());
}

} // namespace

double GetLastRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIds, const QString& source,
                   const QString& purSal)
{
    const QString s = source.trimmed().toUpper();
    // The source is trimmed and upper-cased, so " tns" and "Tns" both choose document lines.
    if (s == QLatin1String("TNS"))
        return lastDocumentRate(cn, gNewId, gOldId, date, prdId, docIds);
    if (s == QLatin1String("MST"))
        return lastMasterRate(cn, gNewId, date, prdId, purSal);
    if (s == QLatin1String("PO"))
        return lastOrderRate(cn, date, prdId, docIds);
    parametersMessage();
    return 0;
}

double GetLastRateYear(db::Connection& cn, int newId, int oldId, const QDate& date, long prdId,
                       const QString& docIds, const QString& source, const QString& purSal)
{
    // The spelling must be exact here: "TNS" or " Tns" fall through to the message.
    if (source == QLatin1String("Tns"))
        return lastDocumentRate(cn, newId, oldId, date, prdId, docIds);
    if (source == QLatin1String("Mst"))
        return lastMasterRate(cn, newId, date, prdId, purSal);
    parametersMessage();
    return 0;
}

double GetLastSaleRate(db::Connection& cn, int newId, int oldId, const QString& docIds, long prdId, const QDate& date)
{
    return lastDocumentRate(cn, newId, oldId, date, prdId, docIds);
}

double GetPartyMarkRate(db::Connection& cn, int newId, long prdId, long partyId, const QDate& date, int kind)
{
    // Any kind other than 1 or 2 gives 0 without a query.
    const char* column = kind == 1 ? "MarkRate" : kind == 2 ? "DiscRate" : nullptr;
    if (!column)
        return 0;
    const std::string select = std::string("SELECT ifnull(") + column +
                               ", 0) FROM PrtyWRate WHERE NewId = ? AND PrdId = ? AND substr(RateDate, 1, 10) <= ?";
    const std::string newest = " ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1";
    db::Recordset rs;
    // The party's own newest row is tried first. When it has none, or no party is given, the
    // newest row of any party is used.
    if (partyId > 0)
        rs = cn.query(select + " AND ActId = ?" + newest, {newId, prdId, date, partyId});
    if (rs.empty())
        rs = cn.query(select + newest, {newId, prdId, date});
    return rs.empty() ? 0 : rs.at(0, 0).toDouble();
}

double GetRevisedRate(db::Connection& year, const QDate& date, long prdId, const QString& docIds, long spId)
{
    try {
        const auto l = purchaseLine(year, date, prdId, docIds, spId);
        // A line without a quantity has no rate per unit.
        if (!l || l->qty == 0)
            return 0;
        // Worked example: qty 10, rate 5 and no line charges give v 50. A header discount of 10%
        // gives d 5, sales tax of 4% on 45 gives t 1.8, and with no additions c is 46.8. With no
        // deductions the result is 4.68 per unit.
        const double v = l->qty * l->rate - l->disc1Val + l->disc2Val - l->disc3Val + l->insVal + l->exVal + l->eduVal;
        const double d = v * l->discRate / 100;
        // Each step works on the running total: tax on the value after discount, additions on the
        // value after tax, and deductions on c.
        const double t = (v - d) * l->sTaxRate / 100;
        const double a = (v - d + t) * l->addOthRate / 100;
        const double c = v - d + t + a;
        const double less = c * l->lessOthRate / 100;
        return (c - less) / l->qty;
    } catch (const db::DbError& e) {
        revisedRateReport(QStringLiteral("Geting revised rate "), e);
        return 0;
    }
}

double GetRevisedUnitRate(db::Connection& year, const QDate& date, long prdId, const QString& docIds, long spId)
{
    try {
        const auto l = purchaseLine(year, date, prdId, docIds, spId);
        // The quantity is not used here, so a line with quantity 0 still gives a rate.
        if (!l)
            return 0;
        // Each step applies to the previous result: a rate of 100 less a 10% line discount gives
        // 90, and excise of 10% then gives 99.
        const double r1 = l->rate - l->rate * l->disc1Rate / 100;
        const double r2 = r1 + r1 * l->exRate / 100;
        const double r3 = r2 + r2 * l->disc2Rate / 100;
        const double r4 = r3 - r3 * l->discRate / 100;
        // Sales tax and other additions are both taken on r4; they do not compound on each other.
        const double r5 = r4 + r4 * l->sTaxRate / 100 + r4 * l->addOthRate / 100;
        const double r6 = r5 - r5 * l->lessOthRate / 100;
        return r6 + r6 * l->totRate / 100;
    } catch (const db::DbError& e) {
        revisedRateReport(QStringLiteral("Get revised rate "), e);
        return 0;
    }
}

double GetLastPartyValue(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int fieldCode,
                         long partyId, const QString& docIds, bool flag)
{
    try {
        const char* column = lastPartyColumn(fieldCode, flag);
        // Mode 2 answers only code 8. Any mode other than 1 or 2, or a code with no column, gives
        // 0.
        if (!column || (mode == 2 && fieldCode != 8) || (mode != 1 && mode != 2))
            return 0;

        std::string where = " WHERE SP.NewId = ? AND SP.OldId = ? AND SPDet.PrdId = ?";
        db::Params tail;
        // Only mode 1 with code 12 and no single kind binds the list; every other case binds the
        // single docId.
        if (mode == 1 && fieldCode == 12 && docId < 1) {
            std::vector<long long> ids;
            if (!library::ParseIdList(docIds, &ids))
                return 0;
            where += " AND SP.DocId IN (" + Placeholders(ids.size()) + ")";
            library::AppendIds(tail, ids);
        } else {
            where += " AND SP.DocId = ?";
            tail.emplace_back(docId);
        }
        // The party filter applies in mode 1 only, and code 13 filters by salesman instead of
        // party.
        if (mode == 1 && partyId >= 1) {
            where += fieldCode == 13 ? " AND SP.SManId = ?" : " AND SP.Act1Id = ?";
            tail.emplace_back(partyId);
        }
        // Mode 1 wants the newest line, mode 2 the earliest.
        const std::string order = mode == 1 ? " ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId DESC LIMIT 1"
                                            : " ORDER BY SP.DocDate ASC, SP.SPId ASC, SPDet.SPDetId ASC LIMIT 1";
        const std::string sql = std::string("SELECT SPDet.") + column +
                                " FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId" + where + order;
        // One statement serves both reads; only the connection and the year id change between the
        // current and the previous year.
        auto read = [&](db::Connection& c, int yearId) {
            db::Params params{newId, yearId, prdId};
            params.insert(params.end(), tail.begin(), tail.end());
            return c.query(sql, params);
        };

        auto rs = read(cn, oldId);
        // The look-back runs only for mode 1, code 12 with SalRate (flag false), a single kind and
        // no party.
        const bool lookBack = mode == 1 && fieldCode == 12 && !flag && docId >= 1 && partyId < 1;
        if (rs.empty() && lookBack && gcnSys && HasPreviousYear(gFrDt, newId, oldId, *gcnSys)) {
            // The previous year's OldId comes from the system file. If the previous file cannot be
            // opened, rs stays empty and the result is 0.
            const int previousId = previousYearId(*gcnSys, newId, gFrDt);
            if (auto previous = OpenPreviousYearDb(gFrDt, newId, oldId, *gcnSys))
                rs = read(*previous, previousId);
        }
        if (rs.empty())
            return 0;
        const db::Value& v = rs.at(0, 0);
        // PrdExt5 is text, so code 11 takes its leading number, e.g. "12.5 box" gives 12.5.
        return fieldCode == 11 ? library::Val(v.toQString()) : v.toDouble();
    } catch (const db::DbError& e) {
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("(01/17) Getting product information ") + p.description + QLatin1Char(' ') +
                            QString::number(p.number) + QLatin1Char(' ') + p.source,
                        prompt::Icon::Warning, QStringLiteral("Informative message"));
        return 0;
    }
}

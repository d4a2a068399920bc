/*
 * Keeps the PrtyWRate price history in step with prices that documents and price lists state, and
 * reads tax terms back out of it. Each public upkeep routine finds the newest matching row,
 * decides whether to add a row, update it or leave it, and sends the write through runRowWrite
 * inside runUpkeep, so every write of one call shares a single transaction. A row writer's failure
 * travels up as RowWriteFailed carrying its own report code, so runUpkeep rolls everything back
 * before it shows that report. The remaining routines look up default tax terms, clear stored
 * rates across a company and rename a document's open items, each in its own transaction.
 */
#include "library/Upkeep.h"

#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "library/LibraryReport.h"
#include "ui/LineGrid.h"

#include <QProgressBar>

#include <cmath>
#include <optional>
#include <string>

namespace {

// Title of every report this file shows.
const QString kInformative = QStringLiteral("Informative message");

// The column a kind of price is kept in; nullptr for a kind there is none for.
const char* priceColumn(int kind)
{
    switch (kind) {
    case PriceTermSale: return "SalRate";
    case PriceTermPurchase: return "PurRate";
    case PriceTermMrp: return "MRP";
    case PriceTermTaxType: return "TaxType";
    case PriceTermTaxRate: return "TaxRate";
    case PriceTermDiscount: return "DiscRate";
    default: return nullptr;
    }
}

bool differs(double a, double b)
{
    return std::fabs(a - b) > 1e-9;
}

// The report of the three upkeep routines: number and source first, the description below.
void upkeepReport(const QString& code, const std::exception& e)
{
    // library::PartsOf splits the exception into the number, source and description shown here.
    const auto p = library::PartsOf(e);
    prompt::message(code + QString::number(p.number) + QLatin1Char(' ') + p.source + QLatin1Char('\n') + p.description,
                    prompt::Icon::Information, kInformative);
}

// A row writer's failure inside one of the upkeep routines, carrying the writer's own report code.
struct RowWriteFailed {
    // The report code of the writer that failed, such as kRateRowCode, used in place of the
    // routine's own code.
    QString code;
    // The database error, kept so the report can be shown after the outer rollback.
    db::DbError error;
};

// Runs one row writer as its own unit of work. Alone, a failure is rolled back and reported under
// the writer's code. Inside an upkeep routine (`withinUpkeep`) the failure is passed up with that
// code instead: the routine rolls all its writes back first, then shows the writer's report.
template <class Write>
bool runRowWrite(db::Connection& cn, const QString& code, bool withinUpkeep, Write write)
{
    // The transaction opened here is nested inside runUpkeep's when the write is part of an upkeep
    // routine.
    try {
        db::Transaction t(cn);
        // A writer that returns false, for example an update that found no row, leaves without
        // commit, so its writes are not kept.
        if (!write())
            return false;
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        // Throwing instead of reporting means the report appears only after runUpkeep has rolled
        // back its whole unit of work. Showing it here would show it while the outer transaction
        // is still open.
        if (withinUpkeep)
            throw RowWriteFailed{code, e};
        // On its own, the writer's transaction has already been unwound by the time this report is
        // shown.
        library::ShortCodeReport(code, e, kInformative);
        return false;
    }
}

// Runs the steps of an upkeep routine as one unit of work: all its rows are written or none. A row
// writer's failure shows the writer's report, any other failure the routine's own.
template <class Steps>
bool runUpkeep(db::Connection& cn, const QString& code, Steps steps)
{
    // The steps and every runRowWrite they call share this one transaction.
    try {
        db::Transaction t(cn);
        if (!steps())
            return false;   // a row that was not there to update; nothing is kept
        t.commit();
        return true;
    } catch (const RowWriteFailed& f) {
        // RowWriteFailed is not a db::DbError, so it needs its own catch. It comes first so that
        // the writer's code is shown rather than the routine's.
        library::ShortCodeReport(f.code, f.error, kInformative);
    } catch (const db::DbError& e) {
        // Only db::DbError is caught here; any other exception passes on to the caller.
        upkeepReport(code, e);
    }
    return false;
}

// Report code of writeRateRow failures, used both alone and within UpRatePrd.
const QString kRateRowCode = QStringLiteral("(Util-01/08) ");
// Report code of writePartyRate failures, used both alone and within UpPrtyWRate and
// UpPrtyWRateTax.
const QString kPartyRateCode = QStringLiteral("(Util-01/16) ");

// The new PrtyWRateId, which GetNextId derives from the table's highest id. It is read just before
// each insert, inside the same transaction.
long long nextRateId(db::Connection& cn)
{
    return GetNextId(cn, "SELECT max(PrtyWRateId) FROM PrtyWRate");
}

// The fields that keepRateInStep needs from the newest row: its id, its date, and the value of the
// compared column.
struct RateRow {
    long id = 0;
    QDate day;
    double compared = 0;
};

// The newest row of the product of one rate type (of the party when given) dated on or before the
// date, with the value of the compared column.
std::optional<RateRow> newestRateRow(db::Connection& cn, int newId, long prdId, const char* rateType,
                                     std::optional<long> party, const QDate& date, const char* column)
{
    // Only the first ten characters of RateDate are compared, so a row stored later on the same
    // day still counts as dated on or before it. The parameters follow the placeholder order, and
    // the party id is appended last to match the ActId condition added after them.
    std::string sql = std::string("SELECT PrtyWRateId, RateDate, ") + column +
                      " FROM PrtyWRate WHERE NewId = ? AND PrdId = ? AND RateType = ? AND substr(RateDate, 1, 10) <= ?";
    db::Params params{newId, prdId, rateType, date};
    if (party) {
        sql += " AND ActId = ?";
        params.emplace_back(*party);
    }
    // When two rows share the newest date, the higher id wins, which is the one inserted last.
    sql += " ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1";
    const auto rs = cn.query(sql, params);
    if (rs.empty())
        return std::nullopt;
    // Column 2 holds whichever compared column was requested, either SalRate or PurRate.
    return RateRow{static_cast<long>(rs.at(0, 0).toInt()), rs.at(0, 1).toDate(), rs.at(0, 2).toDouble()};
}

// Returns false only for a kind without a column. With a known kind it returns true, and any SQL
// failure surfaces as db::DbError.
bool writeRateRow(const ui::LineGrid* grid, int row, db::Connection& cn, long currentRowId, int newId, long prdId,
                  long partyId, double value, int kind, const QDate& date)
{
    const char* column = priceColumn(kind);
    if (!column)
        return false;
    // A current row id of 0 or below, or an id that no longer exists, leaves add true, so a new
    // row is inserted.
    bool add = true;
    if (currentRowId > 0) {
        const auto rs = cn.query(std::string("SELECT RateDate, ") + column + " FROM PrtyWRate WHERE PrtyWRateId = ?",
                                 {currentRowId});
        if (!rs.empty())
            add = rs.at(0, 0).toDate() != date && differs(rs.at(0, 1).toDouble(), value);
    }
    long long id = currentRowId;
    if (add) {
        // The insert creates only the id and NewId; the UPDATE below fills every other column for
        // both the new and the existing row.
        id = nextRateId(cn);
        cn.execute("INSERT INTO PrtyWRate (PrtyWRateId, NewId) VALUES (?, ?)", {id, newId});
    }
    cn.execute(std::string("UPDATE PrtyWRate SET PrdId = ?, RateType = ?, RateDate = ?, ActId = ?, ") + column +
                   " = ? WHERE PrtyWRateId = ?",
               {prdId, partyId < 1 ? "1" : "2", date, partyId, value, id});
    // The extra grid columns are copied only when a grid is given and only for sale and purchase
    // prices. Any other kind writes just its own column.
    if (grid && (kind == PriceTermSale || kind == PriceTermPurchase)) {
        const bool sale = kind == PriceTermSale;
        cn.execute(sale ? "UPDATE PrtyWRate SET MRP = ?, TaxType = ?, TaxRate = ? WHERE PrtyWRateId = ?"
                        : "UPDATE PrtyWRate SET SalRate = ?, TaxType = ?, TaxRate = ? WHERE PrtyWRateId = ?",
                   {grid->number(row, sale ? 12 : 29), grid->number(row, sale ? 30 : 34),
                    grid->number(row, sale ? 21 : 23), id});
    }
    return true;
}

bool writePartyRate(db::Connection& cn, long currentRowId, int newId, long prdId, long partyId, double salRate,
                    int mode, const QDate& date, int markupFlag, double percentage, int wsMethod, double wsRate,
                    double purRate, int taxType, double taxRate, double mrp, double wsQty)
{
    // With any mode other than 1, the current row id is updated as given, with no lookup.
    long long id = currentRowId;
    if (mode == 1) {
        id = nextRateId(cn);
        cn.execute("INSERT INTO PrtyWRate (PrtyWRateId, NewId) VALUES (?, ?)", {id, newId});
    }
    const bool markup = markupFlag == 1;
    // The number of changed rows is the only signal that an update found its row. An id that is
    // not in the table gives 0, so false is returned and runRowWrite does not commit.
    const long long changed = cn.execute(
        "UPDATE PrtyWRate SET PrdId = ?, RateType = '1', RateDate = ?, ActId = ?, SalRate = ?, WSMethod = ?,"
        " WSRate = ?, MarkRate = ?, DiscRate = ?, PurRate = ?, WSQty = ?, TaxType = ?, TaxRate = ?, MRP = ?"
        " WHERE PrtyWRateId = ?",
        {prdId, date, partyId, salRate, QString::number(wsMethod) + QLatin1Char(' '), wsRate,
         markup ? percentage : 0.0, markup ? 0.0 : percentage, purRate, wsQty, taxType, taxRate, mrp, id});
    return changed > 0;
}

// One step of UpRatePrd: the party's or the general row of the product.
bool keepRateInStep(const ui::LineGrid* grid, int row, db::Connection& cn, long prdId, const QDate& date,
                    long partyId, int kind, double value, int newId, const char* rateType, const char* compared)
{
    // A party id above 0 limits the search to that party's rows; 0 searches the general rows. The
    // search uses the compared column (SalRate or PurRate), not the column of the kind being
    // written.
    const auto newest = newestRateRow(cn, newId, prdId, rateType,
                                      partyId > 0 ? std::optional<long>(partyId) : std::nullopt, date, compared);
    // Each save is its own nested unit of work. When it fails, RowWriteFailed carries kRateRowCode
    // up to the routine.
    auto save = [&](long currentRowId) {
        return runRowWrite(cn, kRateRowCode, true, [&] {
            return writeRateRow(grid, row, cn, currentRowId, newId, prdId, partyId, value, kind, date);
        });
    };
    if (!newest)
        return save(0);
    // The writer adds a row when both the day and the price differ, and updates the row of the day.
    if (newest->day == date || differs(newest->compared, value))
        return save(newest->id);
    // The newest row already holds this price on an earlier day, so nothing is written and the
    // result is still a success.
    return true;
}

bool upPrtyWRate(const QString& code, bool taxTest, db::Connection& cn, long prdId, const QDate& date, long partyId,
                 double salRate, int newId, int markupFlag, int wsMethod, double percentage, double wsRate,
                 double purRate, int taxType, double taxRate, double mrp, double wsQty)
{
    return runUpkeep(cn, code, [&] {
        // The columns are read by position below: 0 id, 1 date, 2 SalRate, 3 DiscRate, 4 MarkRate,
        // 5 TaxType, 6 TaxRate. Unlike newestRateRow, this query has no date limit, so a row dated
        // after the given date can be the newest.
        std::string sql = "SELECT PrtyWRateId, RateDate, SalRate, DiscRate, MarkRate, TaxType, TaxRate FROM PrtyWRate"
                          " WHERE NewId = ? AND PrdId = ? AND RateType = '1'";
        db::Params params{newId, prdId};
        if (partyId > 0) {
            sql += " AND ActId = ?";
            params.emplace_back(partyId);
        }
        const auto rs = cn.query(sql + " ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1", params);
        auto save = [&](long rowId, int mode) {
            return runRowWrite(cn, kPartyRateCode, true, [&] {
                return writePartyRate(cn, rowId, newId, prdId, partyId, salRate, mode, date, markupFlag, percentage,
                                      wsMethod, wsRate, purRate, taxType, taxRate, mrp, wsQty);
            });
        };
        // A product without a row always gets a new one (mode 1).
        if (rs.empty())
            return save(0, 1);
        const auto& r = rs.row(0);
        const long rowId = static_cast<long>(r[0].toInt());
        const bool otherDay = r[1].toDate() != date;
        bool termsDiffer = differs(r[2].toDouble(), salRate);
        // The tax terms count as a difference only in the Tax variant, and only when a party is
        // given. The general row is compared on SalRate alone.
        if (taxTest && partyId > 0)
            termsDiffer = termsDiffer || r[5].toInt() != taxType || differs(r[6].toDouble(), taxRate);
        const bool markupDiffers = differs(markupFlag, r[3].toDouble()) || differs(markupFlag, r[4].toDouble());
        if (otherDay && termsDiffer && markupDiffers)
            return save(0, 1);
        // A newest row of the same day is updated in place (mode 2), whatever its terms are.
        if (!otherDay)
            return save(rowId, 2);
        // A newest row of another day that does not meet all three tests is left as it is, and the
        // call still succeeds.
        return true;
    });
}

} // namespace

bool UpRatePrd(const ui::LineGrid* grid, int row, db::Connection& cn, long prdId, const QDate& date, long partyId,
               int kind, double value, int newId, int generalFlag, int partyFlag)
{
    // Sale prices are compared with SalRate; purchase, tax type and tax rate with PurRate. MRP and
    // discount get nullptr, so the routine returns true without writing anything.
    const char* compared = kind == PriceTermSale ? "SalRate"
                           : (kind == PriceTermPurchase || kind == PriceTermTaxType || kind == PriceTermTaxRate)
                               ? "PurRate"
                               : nullptr;
    if (!compared)
        return true;
    // The party step and the general step share one transaction, so a failure in the general step
    // also undoes the party step.
    return runUpkeep(cn, QStringLiteral("(QAUtil01.UpRatePrd) "), [&] {
        // When the party step fails, the general step is not attempted and the whole call returns
        // false.
        if (partyId > 0 && partyFlag == 1 &&
            !keepRateInStep(grid, row, cn, prdId, date, partyId, kind, value, newId, "2", compared))
            return false;
        // Any generalFlag other than 1 skips the general row and counts as success.
        return generalFlag != 1 || keepRateInStep(grid, row, cn, prdId, date, 0, kind, value, newId, "1", compared);
    });
}

bool SaveRateFromGrid(const ui::LineGrid* grid, int row, db::Connection& cn, long currentRowId, int newId, long prdId,
                      long partyId, double value, int kind, int, const QDate& date)
{
    // An unknown kind is turned down before any transaction is opened.
    if (!priceColumn(kind))
        return false;
    // Used on its own, outside any upkeep routine: failures are rolled back and reported here, and
    // the caller gets false.
    return runRowWrite(cn, kRateRowCode, false, [&] {
        return writeRateRow(grid, row, cn, currentRowId, newId, prdId, partyId, value, kind, date);
    });
}

bool UpPrtyWRate(db::Connection& cn, long prdId, const QDate& date, long partyId, double salRate, int newId,
                 int markupFlag, int wsMethod, double percentage, double wsRate, double purRate, int taxType,
                 double taxRate, double mrp, double wsQty)
{
    // Without the tax test, only SalRate and the mark-up columns decide whether a new row is
    // added.
    return upPrtyWRate(QStringLiteral("(QAUtil01.UpPrtyWRate) "), false, cn, prdId, date, partyId, salRate, newId,
                       markupFlag, wsMethod, percentage, wsRate, purRate, taxType, taxRate, mrp, wsQty);
}

bool UpPrtyWRateTax(db::Connection& cn, long prdId, const QDate& date, long partyId, double salRate, int newId,
                    int markupFlag, int wsMethod, double percentage, double wsRate, double purRate, int taxType,
                    double taxRate, double mrp, double wsQty)
{
    // Shares UpPrtyWRate's report code; the only difference is that the tax test is turned on.
    return upPrtyWRate(QStringLiteral("(QAUtil01.UpPrtyWRate) "), true, cn, prdId, date, partyId, salRate, newId,
                       markupFlag, wsMethod, percentage, wsRate, purRate, taxType, taxRate, mrp, wsQty);
}

bool SavePartyRate(db::Connection& cn, long currentRowId, int newId, long prdId, long partyId, double salRate, int mode,
                   const QDate& date, int markupFlag, double percentage, int wsMethod, double wsRate, double purRate,
                   int taxType, double taxRate, double mrp, double wsQty)
{
    // Used on its own: a failed write is reported here under kPartyRateCode, and the caller gets
    // false.
    return runRowWrite(cn, kPartyRateCode, false, [&] {
        return writePartyRate(cn, currentRowId, newId, prdId, partyId, salRate, mode, date, markupFlag, percentage,
                              wsMethod, wsRate, purRate, taxType, taxRate, mrp, wsQty);
    });
}

double GetDefTax(long prdId, const QDate& date, int newId, db::Connection& cn, int what)
{
    // Both the tax type and the tax rate come back as double, so a tax type of 2 is returned as
    // 2.0.
    const char* column = what == 1 ? "TaxType" : what == 2 ? "TaxRate" : nullptr;
    if (!column)
        return 0;
    try {
        // Rows without a tax type above 0 are skipped even when the rate is asked for. DefType is
        // trimmed, so a padded "1 " still matches.
        const std::string sql = std::string("SELECT ") + column +
                                " FROM PrtyWRate WHERE NewId = ? AND ifnull(TaxType, 0) > 0"
                                " AND substr(RateDate, 1, 10) <= ? AND trim(DefType) = ? AND PrdId = ?"
                                " ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1";
        // The same statement is run at each level, with only the DefType and the id changed.
        auto level = [&](const char* defType, long long id) -> std::optional<double> {
            const auto rs = cn.query(sql, {newId, date, defType, id});
            if (rs.empty())
                return std::nullopt;
            return rs.at(0, 0).toDouble();
        };
        // A row for the product itself takes precedence over its group and main group. Example:
        // with no product row and group 5 holding TaxRate 12, asking for what 2 returns 12.
        if (const auto v = level("1", prdId))
            return *v;
        const auto group = cn.query("SELECT PrdGrpId FROM PrdMst WHERE PrdId = ?", {prdId});
        // A product missing from PrdMst ends the search with 0; the group levels are never tried.
        if (group.empty())
            return 0;
        const long long groupId = group.at(0, 0).toInt();
        if (const auto v = level("2", groupId))
            return *v;
        const auto main = cn.query("SELECT PrdGrpMnId FROM PrdGrpMst WHERE PrdGrpId = ?", {groupId});
        // A group missing from PrdGrpMst ends the search with 0, so the main-group level is not
        // tried.
        if (main.empty())
            return 0;
        return level("3", main.at(0, 0).toInt()).value_or(0);
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/10) "), e, kInformative);
        // A failed read returns 0, the same value as when no row is found.
        return 0;
    }
}

void ShowRateTax(ui::LineGrid* grid, const QVariant&, long prdId, const QDate& date, db::Connection& cn,
                 int taxTypeCol, int taxRateCol)
{
    try {
        // The company comes from the global gNewId, not from a parameter, and the QVariant
        // parameter is not read.
        const auto rs = cn.query("SELECT TaxType, TaxRate FROM PrtyWRate WHERE NewId = ? AND PrdId = ?"
                                 " AND RateType = '1' AND substr(RateDate, 1, 10) <= ? AND TaxRate > 0"
                                 " ORDER BY RateDate DESC, PrtyWRateId DESC LIMIT 1",
                                 {gNewId, prdId, date});
        // With no matching row, no grid, or a current row below 1, the grid is left unchanged.
        if (rs.empty() || !grid || grid->row() < 1)
            return;
        grid->setText(grid->row(), taxTypeCol, QString::number(rs.at(0, 0).toInt()));
        grid->setText(grid->row(), taxRateCol, PlainNumber(rs.at(0, 1).toDouble()));
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/18 Tax info) "), e, kInformative, prompt::Icon::Warning);
    }
}

void ClearRates(db::Connection& master, int newId, int which, QProgressBar* progress)
{
    // The SET clause is chosen from fixed texts, so only these three forms can reach the UPDATE
    // statement.
    const char* set = which == 1   ? "PurRate = 0"
                      : which == 2 ? "SalRate = 0"
                      : which == 3 ? "PurRate = 0, SalRate = 0"
                                   : nullptr;
    if (!set)
        return;
    // One transaction covers every update and the delete. If anything throws, the transaction is
    // not committed, and the exception reaches the caller.
    db::Transaction t(master);
    const auto products = master.query("SELECT PrdId FROM PrdMst WHERE NewId = ? ORDER BY PrdId", {newId});
    if (progress) {
        // The bar's maximum is the number of products, and it advances once per product update.
        progress->setMaximum(static_cast<int>(products.size()));
        progress->setValue(0);
    }
    const std::string clear = std::string("UPDATE PrtyWRate SET ") + set + " WHERE NewId = ? AND PrdId = ?";
    int done = 0;
    for (const auto& row : products) {
        master.execute(clear, {newId, row.at(0)});
        if (progress)
            progress->setValue(++done);
    }
    // The delete runs after the clears, so rows that now hold 0 in both rates go in the same pass.
    // Example: with which 1, a row with PurRate 50 and SalRate 0 is deleted, while a row with
    // SalRate 60 stays. The delete has no PrdId condition, so it also removes company rows of
    // products that are not in PrdMst when both their rates are 0 or null.
    master.execute("DELETE FROM PrtyWRate WHERE NewId = ? AND ifnull(PurRate, 0) = 0 AND ifnull(SalRate, 0) = 0",
                   {newId});
    t.commit();
}

void RenumberOpenItems(db::Connection& cn, const QString& oldPref, long oldNo, const QString& newPref, long newNo,
                       int docId, int newId, int oldId)
{
    // The open items and their adjustments name the document the same way; both change or neither.
    db::Transaction t(cn);
    // Both statements take the same placeholders in the same order: the new prefix and number
    // first, then the four keys and the old prefix and number of the WHERE clause.
    const db::Params params{newPref, newNo, newId, oldId, docId, oldPref, oldNo};
    cn.execute("UPDATE AgA1 SET DocPref = ?, DocNo = ? WHERE NewId = ? AND OldId = ? AND DocId = ? AND DocPref = ?"
               " AND DocNo = ?",
               params);
    cn.execute("UPDATE AgA2 SET DocPref = ?, DocNo = ? WHERE NewId = ? AND OldId = ? AND DocId = ? AND DocPref = ?"
               " AND DocNo = ?",
               params);
    t.commit();
}

#pragma once

// Upkeep of the price history (PrtyWRate, company master) when a document or a price list states a
// new price, the tax terms kept in it, the clearing of stored prices, and the renumbering of a
// document's open items. Each routine writes all or nothing: it runs in one transaction on the
// connection it is given, a savepoint when the caller already has one open there, so a caller's
// larger unit of work stays whole. A failed write is rolled back and reported.

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QProgressBar;
namespace ui { class LineGrid; }

// Kinds of price a document states.
enum PriceTermKind : int {
    PriceTermSale = 1,       // SalRate
    PriceTermPurchase = 2,   // PurRate
    PriceTermMrp = 3,        // MRP
    PriceTermTaxType = 4,    // TaxType
    PriceTermTaxRate = 5,    // TaxRate
    PriceTermDiscount = 6,   // DiscRate
};

// Keeps the party's price row (RateType "2", when `partyId` is above 0 and `partyFlag` is 1) and
// then the general row (RateType "1", when `generalFlag` is 1) of the product in step with a new
// price of kind 1 (compared with SalRate), 2, 4 or 5 (compared with PurRate); any other kind
// writes nothing. For each, the newest row dated on or before the date decides: none, or one
// whose day and compared rate both differ, gets a new row; one of the same day is updated; else
// nothing changes. Rows are written as SaveRateFromGrid writes them, with the grid row's further
// terms. False when a write failed: nothing was written, and the report shown is the row writer's
// ("(Util-01/08) ") for a row that could not be written, the routine's own for anything else.
bool UpRatePrd(const ui::LineGrid* grid, int row, db::Connection& cn, long prdId, const QDate& date, long partyId,
               int kind, double value, int newId, int generalFlag, int partyFlag);

// Writes one PrtyWRate row. `currentRowId` is the row the caller's recordset stands on (0 or
// below: at its end). Without one, or when both its day and its value of the kind differ from the
// date and value, a row is added (next PrtyWRateId, NewId = newId); otherwise that row is updated.
// The row gets PrdId, RateType (1 for a party id below 1, else 2), RateDate, ActId and the value in
// the kind's column; kind 1 also takes MRP, TaxType and TaxRate from columns 12, 30 and 21 of the
// grid row, kind 2 SalRate, TaxType and TaxRate from columns 29, 34 and 23. `addOrUpdate` is not
// read. A failure is rolled back and reported with "(Util-01/08) "; the result is then False.
bool SaveRateFromGrid(const ui::LineGrid* grid, int row, db::Connection& cn, long currentRowId, int newId, long prdId,
                      long partyId, double value, int kind, int addOrUpdate, const QDate& date);

// Keeps the newest row of the product (RateType "1"; of the party too when `partyId` is above 0)
// in step with a full set of price terms: none gives a new row; a newest row whose day differs
// from the date, whose SalRate differs from the sale rate and whose DiscRate or MarkRate differs
// from the mark-up flag gets a new row; a newest row of the same day is updated; otherwise nothing
// changes. Rows are written as SavePartyRate writes them. False when a write failed: nothing was
// written, and the report shown is the row writer's ("(Util-01/16) ") for a row that could not be
// written, the routine's own for anything else.
bool UpPrtyWRate(db::Connection& cn, long prdId, const QDate& date, long partyId, double salRate, int newId,
                 int markupFlag, int wsMethod, double percentage, double wsRate, double purRate, int taxType,
                 double taxRate, double mrp, double wsQty);

// As UpPrtyWRate; for a party row the sale rate test also holds when the tax type or the tax rate
// differs from the given ones.
bool UpPrtyWRateTax(db::Connection& cn, long prdId, const QDate& date, long partyId, double salRate, int newId,
                    int markupFlag, int wsMethod, double percentage, double wsRate, double purRate, int taxType,
                    double taxRate, double mrp, double wsQty);

// Writes every price term of one row: mode 1 adds a row (next PrtyWRateId, NewId = newId), any
// other mode updates `currentRowId`, the row the caller's recordset stands on. RateType is "1" for
// a party row too; WSMethod is the method number followed by a blank; the percentage goes to
// MarkRate with the mark-up flag 1 (DiscRate 0), else to DiscRate (MarkRate 0). A failure is
// rolled back and reported with "(Util-01/16) "; the result is then False, as it is for an update
// without a row to update.
bool SavePartyRate(db::Connection& cn, long currentRowId, int newId, long prdId, long partyId, double salRate, int mode,
                   const QDate& date, int markupFlag, double percentage, int wsMethod, double wsRate, double purRate,
                   int taxType, double taxRate, double mrp, double wsQty);

// The tax type (what 1) or tax rate (what 2) that applies to the product on the date: from the
// company's newest row with a tax type above 0 dated on or before the date, first among rows of
// the product itself (DefType "1"), then of its group ("2"), then of the group's main group ("3").
// 0 when none has one, or for any other `what`. A failed read is reported with "(Util-01/10) ".
double GetDefTax(long prdId, const QDate& date, int newId, db::Connection& cn, int what);

// Writes the tax type and rate of the product's newest general price of the open company dated on
// or before the date, with a tax rate above 0, into the grid's current row; without one the grid
// is left as it was. A failed read is reported with "(Util-01/18 Tax info) ".
void ShowRateTax(ui::LineGrid* grid, const QVariant& notRead, long prdId, const QDate& date, db::Connection& cn,
                 int taxTypeCol, int taxRateCol);

// Sets the purchase rate (which 1), the sale rate (2) or both (3) to 0 in every price row of each
// product of the company, then deletes the company's rows whose purchase and sale rates are both
// 0. The progress bar, when given, counts the products. Any other `which` changes nothing.
// Database errors are rolled back and reach the caller.
void ClearRates(db::Connection& master, int newId, int which, QProgressBar* progress);

// Gives a document's open items (AgA1) and their adjustments (AgA2) the new prefix and number.
// Database errors are rolled back and reach the caller.
void RenumberOpenItems(db::Connection& cn, const QString& oldPref, long oldNo, const QString& newPref, long newNo,
                       int docId, int newId, int oldId);

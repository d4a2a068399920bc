#pragma once

// Stock moved in a period (own, production and party stock), the value of the stock, account and
// excise balances and the net amount of saved documents, over the tables of a year file.
//
// Dates are compared by day. A kind other than "REC"/"ISS" or a mode other than "OP"/"CL" (letter
// case ignored) answers 0: such a call names no list of documents and no date bound, so it has
// nothing to count. Missing rows and empty sums count as 0; database errors reach the caller
// unless a routine says otherwise.

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QProgressBar;

// Quantity of the product received ("REC") or issued ("ISS") on stock entries of the company and
// year dated from `from` to `to`, both included, rounded to a whole number (halves to even).
long GetStockMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn, const QString& kind,
                           int newId, int oldId);

// Quantity moved between the store and production: receipts from production (180) for "REC",
// issues to production (179, 181) for "ISS". The kind is trimmed.
double GetProductionTransferInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                     const QString& kind, int newId, int oldId);

// The same movements seen from production's own stock entries (PSF1/PSF2): "REC" 179 and 181,
// "ISS" 180. The kind is trimmed.
double GetProductionStoreMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                       const QString& kind, int newId, int oldId);

// Quantity received from ("REC") or issued to ("ISS") the party in the period, over every inward
// or outward kind of stock entry.
double GetPartyStockMovedInPeriod(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                  const QString& kind, long partyId, int newId, int oldId);

// The same with the narrower lists of the party statement (no sales invoices among the issues).
// The kind is trimmed.
double GetPartyStockMovedInPeriodB(const QDate& from, const QDate& to, long prdId, db::Connection& cn,
                                   const QString& kind, int newId, int oldId, long partyId);

// Stock held by production: its opening stock plus the issues to production less the receipts
// from it, dated before `openingDate` ("OP") or up to `closingDate` ("CL").
double GetProductionStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                          const QString& mode, int newId, int oldId);

// Stock held for a party: "OP" on the first day of the open year is the party's opening stock
// alone; otherwise the opening stock plus the party's receipts less its issues from the first
// day of the year up to the day before `openingDate` ("OP") or up to `closingDate` ("CL").
double GetPartyStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                     const QString& mode, int newId, int oldId, long partyId);

// Balance of an account from its vouchers: its opening balances of the status, plus debits less
// credits of the vouchers (header and lines) of the company, year and status dated before the
// date ("OP") or up to it ("CL").
double GetAccountBalance(long actId, const QDate& date, const QString& mode, db::Connection& cn,
                         const QVariant& ignored, int newId, int oldId, const QString& status);

// Balance of an account at the end of the day before the date, from the trade module's Trn1:
// the account's own opening balance (open company and year) plus debits less credits of the
// company, year and status up to that day. For a date on or before the first day of the open year
// the opening balance alone.
double GetTrnAccountBalance(long actId, const QDate& date, db::Connection& cn, const QVariant& ignored, int newId,
                            int oldId, const QString& status);

// Excise duty ("EX") or cess ("ET") balance before the date on the open year file: the opening
// amount (ExOpBal of the open company and year, from its date; 0 from the first day of the year
// without one), less the duty paid out on sales invoices (165, IsPay "1"), plus the duty taken on
// purchase vouchers (170), dated from the opening date up to the day before the date.
double GetExciseBalance(const QVariant& ignored, const QDate& date, const QString& kind);

// Net amount of a saved document: its lines (quantity x rate less both line discounts) plus sales
// tax, surcharge, turnover tax, packing, excise, cess, other additions and the round-off, less the
// discount and the other deductions.
double GetDocNetAmount(db::Connection& cn, long spId);

// Sum of the net amounts of the company's documents of a kind in the year: mode 1 those whose
// TermsDelevary begins with "1", any other mode the rest.
double GetDocKindNetTotal(db::Connection& cn, int newId, int oldId, int docId, int mode);

// Value of the stock of the open company on the date. "OP" on the first day of the year for every
// group is the opening stock at its own rates. Otherwise each product of the group (every product
// when the group is 0) with a stock above 0 (GetPrdStock) is valued by the method:
// 1 last purchase rate, 2 last sale rate, 3 purchase rate of the price master, 4 sale rate of the
// price master, 5 revised unit rate of the last purchase; 1, 3 and 5 fall back on the opening
// stock's rate and then on the last rate of document id 147. Any other method values at 0.
// The progress bar, when given, counts the products and is hidden at the end.
double GetStockValue(db::Connection& master, db::Connection& year, const QDate& date, int method, long groupId,
                     const QString& mode, QProgressBar* progress);

// Document ids that bring goods in, or send them out, in the statements of the product line
// (225 is both).
bool IsInwardDocId(int docId);
bool IsOutwardDocId(int docId);

// Cost per unit of the product's line in a document of the open company and year: the line net
// (quantity x rate less both line discounts) after the header's discount, sales tax and other
// additions and deductions, divided by the quantity (by 1 for a quantity of 0 or below). 0 without
// a line; a failed read is reported with "(01/16) " and gives 0.
double GetLineUnitCost(long spId, long prdId, db::Connection& cn);

// Sales value (quantity x rate) of the sales invoices (165) of the company and year dated from
// `first` to `last`, of the party when `partyId` is above 0, else of every party.
double PartySalesValue(long partyId, const QDate& first, const QDate& last, db::Connection& year, int newId,
                       int oldId);

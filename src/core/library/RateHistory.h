#pragma once

// The last rate at which a product was bought or sold, a party's mark-up or discount, the revised
// (landed) rate of a purchase line, and the earlier last-value look-up of the trade modules.
//
// Lists of document ids come as text ("1, 6, 8"); a list that is not whole numbers separated by
// commas matches no document. Dates are compared by day.

#include "db/Connection.h"

#include <QDate>
#include <QString>

// The last rate of the product up to the date. Source (trimmed, any case):
// "TNS" the newest document line (SP/SPDet of the open company and year, newest date, then the
// largest SPId) of a kind in the list; "MST" the newest general price (PrtyWRate type "1" of the
// open company; among rows of one date the largest id), its PurRate for "Pur" and SalRate for
// "Sal" (any case), 0 otherwise; "PO" the newest order line (SPOrd/SPOrdDet) of a kind in the
// list. Any other source shows "Enter parameters properly." and gives 0. No row gives 0.
double GetLastRate(db::Connection& cn, const QDate& date, long prdId, const QString& docIds, const QString& source,
                   const QString& purSal);

// As GetLastRate for the company and year given, with the sources "Tns" and "Mst" spelt exactly.
double GetLastRateYear(db::Connection& cn, int newId, int oldId, const QDate& date, long prdId,
                       const QString& docIds, const QString& source, const QString& purSal);

// The rate of the newest line of the product (SP/SPDet of the company and year, a kind in the
// list, dated up to the date); among lines of one date the one of the largest SPId. 0 when none.
double GetLastSaleRate(db::Connection& cn, int newId, int oldId, const QString& docIds, long prdId, const QDate& date);

// A party's mark-up (kind 1, MarkRate) or discount (kind 2, DiscRate) on the product from the
// newest PrtyWRate row of the company dated up to the date: the party's own row when the party id
// is above 0 and it has one, else the newest row of the product of any party. An empty value
// counts as 0; no row, or any other kind, gives 0.
double GetPartyMarkRate(db::Connection& cn, int newId, long prdId, long partyId, const QDate& date, int kind);

// The landed rate per unit of a purchase line: the product's line in the document `spId`, or for
// an SPId of 0 or below its last line as GetLastRate "TNS" finds it. The line value after line
// discounts, insurance, excise and cess, less the header discount, plus sales tax and other
// additions, less other deductions, divided by the quantity. 0 without a line and for a quantity
// of 0. A failed read is reported ("Geting revised rate ") and gives 0.
double GetRevisedRate(db::Connection& year, const QDate& date, long prdId, const QString& docIds, long spId);

// The landed unit rate built up from the line's rate by the rates alone: line discount, excise,
// second line discount, header discount, sales tax and other additions, other deductions and
// turnover tax. The line as GetRevisedRate takes it; 0 without one. A failed read is reported
// ("Get revised rate ") and gives 0.
double GetRevisedUnitRate(db::Connection& year, const QDate& date, long prdId, const QString& docIds, long spId);

// The newest value of a line field of the product on the company's documents in the year, the
// trade modules' earlier form of GetLastDocValue. Mode 1 answers field code 2 Rate, 4 Disc1Rate,
// 6 Disc2Rate, 8 MRPRate, 11 PrdExt5 (its leading number), 12 the sale rate (SalesRate with the
// flag, else SalRate), 13 SubRate, 14 ExRate, 15 ExVal, 16 EduRate, 17 EduVal, of the party
// (SP.Act1Id; the salesman SP.SManId for code 13) when `partyId` is 1 or more. Code 12 takes the
// kinds of `docIds` when `docId` is below 1; for SalRate of one kind and no party, a year without
// a line is followed by the company's previous year file. Mode 2 answers only code 8: the
// earliest MRPRate of the kind in the year. Anything else gives 0. A failed read is reported with
// "(01/17) Getting product information " and gives 0.
double GetLastPartyValue(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int fieldCode,
                         long partyId, const QString& docIds, bool flag);

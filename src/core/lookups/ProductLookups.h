#pragma once

// For one product on one date: the tax rate that applies, the price that applies and the stock.

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

// Tax kinds of PrdTax.TaxId as the document windows ask for them (4 is not used).
enum TaxKind : int {
    TaxExcise = 1,
    TaxSales = 2,         // local sales tax / VAT
    TaxCentralSales = 3,
    TaxSurcharge = 5,
    TaxTurnover = 6,
    TaxEducationCess = 7,
};

// What GetPrdTax answers.
enum TaxRateVal : int { TaxAsRate = 1, TaxAsValue = 2 };

// Which price GetPrdRate answers.
enum PriceKind : int { PricePurchase = 1, PriceSale = 2, PriceMrp = 3 };

// The tax of one kind on a product for the company on a date, from the newest PrdTax row dated on or
// before it (among rows of the same date, the one added last). `rateVal` 1 gives the percentage (a
// fixed value is turned into a percentage of `amount`), 2 the value (a percentage is applied to
// `amount`). No row gives 0. Any other `rateVal` shows "Value for 'RateVal' option is incorrect." when
// a row exists, and gives 0. An empty (Null) rate or value reads as 0.
// Reads gcnMaster; database errors are thrown to the caller.
double GetPrdTax(long prdId, int newId, const QDate& date, double amount, int taxId, int rateVal);

// The price of a product on a date for the open company (gNewId): the party's own newest rate
// (PrtyWRate type "2") dated on or before the date when `partyId` is above 0 and one exists, else the
// newest general rate (type "1"); among rows of the same date the one with the largest PrtyWRateId.
// `kind` 1 purchase rate, 2 sale rate, 3 MRP; any other kind, or no row, gives 0.
// Reads the shared master connection gcnMaster (no connection of its own per call); database errors
// are thrown to the caller.
double GetPrdRate(const QDate& date, long prdId, long partyId, int kind);

// Stock document ids as stored in SF1.DocId.
inline constexpr std::array<int, 47> kInwardDocIds = {
    1,   3,   6,   8,   9,   11,  13,  52,  78,  80,  83,  86,  88,  90,  92,  94,
    96,  101, 103, 107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 126, 127, 132,
    134, 142, 150, 151, 153, 166, 167, 168, 169, 170, 172, 177, 180, 182, 197};
inline constexpr std::array<int, 60> kOutwardDocIds = {
    2,   4,   5,   7,   10,  12,  14,  53,  72,  73,  79,  81,  82,  87,  89,  91,  93,  95,  97,  100,
    102, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 128, 129, 130, 131, 133, 135, 141,
    146, 148, 149, 152, 156, 157, 158, 159, 161, 162, 163, 164, 165, 171, 173, 178, 179, 181, 186, 196};
// Adds to stock whatever its date; in neither list.
inline constexpr int kStockAlwaysInwardDocId = 147;

bool IsInwardStockDoc(int docId);
bool IsOutwardStockDoc(int docId);

// The stock of a product in a company and year on the year file behind `cn`: the opening stock
// (OpStk), plus the stock entries of document id 147 whatever their date, plus the inward entries
// less the outward ones dated before `openingDate` (mode "OP") or on or before `closingDate` (mode
// "CL"); the mode is compared in capitals. Rounded to a whole number, halves to the even neighbour.
// Any other mode is a programming fault and throws std::invalid_argument; database errors are
// thrown to the caller.
long long GetPrdStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                      const QString& mode, int newId, int oldId);
// The same stock leaving out the stock entries (SF1Id) named: a document being edited, whose own
// entries are about to be written anew, measured as if it were not saved yet.
long long GetPrdStock(const QDate& openingDate, const QDate& closingDate, long prdId, db::Connection& cn,
                      const QString& mode, int newId, int oldId, const std::vector<long>& leaveOut);

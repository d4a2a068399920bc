#pragma once

// One numeric column of a product's line on the latest, the earliest or a given day's document of
// one kind in one company and year: for example the rate the product carried on the newest sales
// order of the year.

#include "db/Connection.h"

#include <QDate>

// Which document counts.
enum LastDocMode : int {
    LastDocLatest = 1,    // the newest by document date
    LastDocEarliest = 2,  // the oldest by document date
    LastDocOnDate = 3,    // one dated on the given day
};

// Field codes: 1 Qty, 2 Rate, 3 UnitId, 4 Disc1Rate, 5 Disc1Val, 6 Disc2Rate, 7 Disc2Val, 8 MRPRate,
// 9 Qty3, 10 ExumRate (every mode); 11 the first character of PrdExt5 as a number (modes 1 and 3;
// mode 1 with document id 99: TaxType of the opening stock); 18 ExRate (mode 1; with document id 99:
// TaxRate of the opening stock); 19 ExPUnit (mode 1); 20 Rate of the product's line on the newest
// order of SPOrd (mode 1). Document id 99 is the opening stock.
inline constexpr int kOpeningStockDocId = 99;

// Reads the documents SP/SPDet (or SPOrd/SPOrdDet, or OpStk) of the year file behind `cn`.
// No matching row, or a combination of mode and field code that has no meaning, gives 0. Among
// documents of the same date the one entered last counts (mode 1), or first (mode 2).
//
// A failed read, or a Null in the chosen column, is shown as the library's short-code report
// "(Fun 01/18) " under "Information message" and gives 0; while a save's transaction is open on any
// connection the failure is thrown instead, so that a save never carries on with a value it could
// not read.
double GetLastDocValue(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int fieldCode,
                       const QDate& date);

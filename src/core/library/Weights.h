#pragma once

// Weights, pieces and bill numbers of the jewellery trade module: totals of gross weight, net
// weight or pieces by product, category or group, metal-quality names, and bill numbering in
// series. They read that module's tables (Trn1, Trn1Det, Trn4 of the year file; TblNo and the
// product classification of the company master).
//
// Status kinds: 1, 2, 3 that SttsId; 4 SttsId 1 or 3 (1 or 2 for one product's movements); 5 any.
// Measures: 1 gross weight, 2 net weight, 3 pieces. Scopes: 1 a category, 2 a group, 3 a product.
// Any other status kind, measure or scope gives 0. The company is the trimmed text of NewId.

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

// "Pure Gold", "23 Carat", ... for the codes 1 to 14; "Not" for any other.
QString MetalQualityName(int code);

// The product ids of a category (kind 1) or group (kind 2), separated by commas; empty when none.
QString GetProductIdList(int kind, long id, db::Connection& cn);

// Opening gross weight, net weight or pieces of a product (Trn4).
double GetProductWeightTotal(long prdId, db::Connection& cn, int statusKind, int measure, const QString& companyId);

// The same over a list of product ids (an empty list counts as the id 0) of the open company.
double GetListWeightTotal(const QVariant& ignored1, const QString& productIds, db::Connection& cn,
                          const QVariant& ignored2, int statusKind, int measure, const QVariant& ignored3);

// As GetListWeightTotal; measure 1 is the gross weight as there.
double GetListWeightTotalB(const QVariant& ignored1, const QString& productIds, db::Connection& cn,
                           const QVariant& ignored2, int statusKind, int measure, const QVariant& ignored3);

// The measure of the lines of the scope's products on documents that bring weight in
// (transaction codes 7, 8, 9, 10, 12, 14, 24, 25) or take it out (1 to 6, 11, 13), dated from
// `from` to `to`, both included. `listCn` is the master connection the product lists come from.
double GetWeightReceivedInPeriod(int scope, long id, const QDate& from, const QDate& to, db::Connection& cn,
                                 db::Connection& listCn, int statusKind, int measure, const QString& companyId);
double GetWeightIssuedInPeriod(int scope, long id, const QDate& from, const QDate& to, db::Connection& cn,
                               db::Connection& listCn, int statusKind, int measure, const QString& companyId);

// Stock at the end of the date: the scope's opening total in the measure, plus the gross weight
// received up to the date, less the gross weight issued up to it.
double GetWeightStock(int scope, long id, const QDate& date, db::Connection& cn, db::Connection& listCn,
                      int statusKind, int measure, const QString& companyId);

// Whether a document of the transaction code and status has that number.
bool Trn1DocNoExists(int trnCode, int status, long docNo, db::Connection& cn);

// The bill-number series (TblNo.BillNoId) of the transaction code in force on the date, read on a
// connection of its own to the company master. Without one: "From where to start bill number is
// not defined." and 0.
long GetBillSeriesId(int trnCode, const QVariant& ignored, const QDate& date);

// The next bill number of the code and status in the series in force on the date: the largest
// number of the series in the year file (a connection of its own) plus 1, 1 for the first. 0 with
// the message of GetBillSeriesId when no series is defined.
long GetNextBillNo(int trnCode, int status, const QDate& date);

// Kept for the trade module's callers: two answer 0, one answers 100.
double FixedZero();
double FixedZeroB();
double FixedHundred();

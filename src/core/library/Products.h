#pragma once

// Products and units added to the masters from a bare name, and the small product questions of
// the trade modules: a product field, a product by number range, a digit of the extension text and
// bill-of-materials quantities. Each addition is one transaction on the master connection it is
// given (a savepoint inside a caller's own).

#include "db/Connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Adds a product named `name` of the company: its first name part (PrdMst1) is the existing one
// whose name, trimmed and in capitals, matches the trimmed name, or a new one; the group is the
// company's first product group; unit 1, type "3". Returns the new PrdId; a failure is rolled
// back, reported with "(Util-01/05) " and gives 0.
long AddPrdByName(const QString& name, int newId, const QVariant& notRead, db::Connection& cn);

// Adds a product whose name (up to 200 characters) is kept in up to five parts of 40 characters
// (PrdMst1 .. PrdMst5), each part reused when one of the same name exists. The numbering control
// is the second character of the open company's settings string (gcnSys2), "0" when it has none.
// The group comes from `chooseGroup`, the calling module's group chooser (0 without one). Returns
// the new PrdId; a failure is rolled back, reported ("Adding product in master: ") and gives 0.
long AddPrdByNameParts(const QString& name, int newId, const QVariant& notRead, db::Connection& cn,
                       const std::function<long()>& chooseGroup = {});

// Adds a unit named `name`; returns the new UnitId. A failure is rolled back, reported
// ("(Adding unit in master) ") and gives 0.
long AddUnit(db::Connection& cn, const QString& name, const QVariant& notRead1 = {}, const QVariant& notRead2 = {});

// The third character of the product's PrdExt1 as a whole number; 0 when it is not a digit, the
// text is shorter, or anything fails.
int GetPrdExtDigit(long prdId, db::Connection& cn);

// Mode 1: the output quantity of a bill of materials (BOM1.OpQty); mode 2: the quantity of one
// input product in it (BOM2.IPQty, open company). 0 when there is no row; no value for any other
// mode. Database errors reach the caller.
std::optional<double> GetBomQty(db::Connection& cn, long bomId, long inputPrdId, int mode);

// The product's field 1 (PrdDetFld, company master gcnMaster2); the empty text when there is none.
QString GetPrdField1(long prdId);

// The first product whose number range (field 6 up to field 7, PrdDetFld) holds n; 0 when none.
// A failed read is reported with "(01/19) " and gives 0.
long FindPrdByRange(const QVariant& ignored, long n, db::Connection& cn);

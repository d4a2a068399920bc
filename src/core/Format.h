#pragma once

// Amounts, blanks and the financial-year range: one way of each for the whole program.

#include <QDate>
#include <QString>

// Rounds on the decimal value that the number prints as, halves away from zero
// (2.675 gives 2.68, -0.125 gives -0.13).
double RoundHalfAway(double value, int decimals);

// "#########0.00": at least one digit before the point, `decimals` after it (2 when 0 or below),
// no grouping, a leading minus sign.
QString FormatNum(double value, int decimals = 0);

// The number a text starts with, as number boxes and grid cells read it: leading blanks skipped, an
// optional sign, digits with one decimal point; anything after that is ignored. No number gives 0.
double ValNumber(const QString& text);

// A run of blanks; 0 or below gives the empty text.
QString Spaces(int count);

// Moves a date outside [first, last] to the nearer end with the "Validation message" box.
QDate ClampToYear(const QDate& first, const QDate& last, const QDate& date);

// Whether the date lies within gFrDt..gToDt, both ends included.
bool IsDateInYear(const QDate& date);

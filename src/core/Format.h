#pragma once

// Amounts, blanks and the financial-year range: one way of each for the whole program.

#include <QDate>
#include <QString>

// The one rounding of the program: every figure rounded or shown (the grids, the line and footer
// engines, the vouchers and registers, the amount in words) goes through it. It rounds the figure
// the arithmetic stands for, as a person with a calculator does: the double is read at 15
// significant digits (the most a double always holds), then rounded half away from zero. So
// 535.80 x 7.5 / 100, held as 40.184999999999995, gives 40.19; 2.675 gives 2.68; -0.125 gives
// -0.13. `decimals` 2 (the default) rounds to the paisa, 0 to the rupee. Never gives -0.
double RoundHalfAway(double value, int decimals = 2);

// A figure as the grids show a quantity: rounded to six places, without trailing zeros
// ("12.50" shows 12.5, 3 shows 3), never "-0".
QString PlainNumber(double value);

// The bound on every figure a document holds, typed or computed: below it an amount stays exact to
// the paisa within the 15 significant digits a figure is read at.
inline constexpr double kFigureLimit = 1e12;
// Whether a figure is a real number below the bound either way.
bool FigureFits(double value);
// Whether the number a text starts with (read as ValNumber reads it) fits; a run of digits too long
// for a double counts as too large, not as nothing.
bool TypedFigureFits(const QString& text);
// What a typed figure beyond the bound is refused with, under kFigureTitle.
inline const QString kFigureTooLarge = QStringLiteral("The value is too large.");
// What a save is refused with when a total of the document reaches the bound.
inline const QString kTotalTooLarge = QStringLiteral("The totals of this document are too large to be saved.");
inline const QString kFigureTitle = QStringLiteral("Validation Message");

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

#pragma once

// Dates of the financial year and of the company's previous year, month lengths and a day-first
// date reading. Dates are compared by day, as their "yyyyMMdd" texts compare.

#include "db/Connection.h"

#include <QDate>
#include <QString>

// The date moved into [first, last] as ClampToYear does it, with the same messages.
QDate ClampDateToYear(const QDate& first, const QDate& last, const QDate& date);

// The date a new document proposes: the last document date when it lies within the open year,
// else today when it does, else the first day when today lies before the year, else the last
// day. Today while no year is open.
QDate GetDefaultDate();

// Days of a month (1 to 12) of a year of the calendar: February 29 in a leap year of the
// calendar, else 28. 0 for any other month number.
int MonthDays(int month, int year);

// The date when it lies within the open financial year, otherwise the year's last day (also for a
// date before the year).
QDate LimitToYearEnd(const QDate& date);

// True within the open financial year; otherwise "Date is out of financial year" and False.
bool CheckDateInYear(const QDate& date);

// Whether the company has a financial year (OldMst, system database) that ends the day before
// `firstDay`. A failed read is reported with "(Util-01/20 Check Last Year) " and gives False.
// `yearId` is not read.
bool HasPreviousYear(const QDate& firstDay, int companyId, int yearId, db::Connection& sys);

// A new connection to the database file of that previous year (in the program folder), or nullptr
// when there is none. A failure is reported with "(Util-01/19 Last connection) " and gives nullptr.
// `yearId` is not read.
db::ConnectionPtr OpenPreviousYearDb(const QDate& firstDay, int companyId, int yearId, db::Connection& sys);

// Days of a month given by its English name, compared exactly ("February", not "february"):
// February has 29 days in every year divisible by 4 (century years too), else 28; any other
// text gives 0.
int DaysInMonth(const QString& monthName, int year);

// A date written day first. The day is the number in the text's first two characters; the month
// and year are those of the text read as a date. The empty text gives no date (an invalid
// QDate); a text that reads as no date, or a day the month does not have, is reported with
// "(Util-01/02) " and gives no date.
QDate DayFirstDate(const QString& text);

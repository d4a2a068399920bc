/*
 * Works out dates of the open financial year and finds the company's previous year in the system
 * database's OldMst. HasPreviousYear and OpenPreviousYearDb share one lookup, and each catches its
 * own database errors and reports them with its own code. GetDefaultDate and LimitToYearEnd read
 * gFrDt, gToDt and gLastDocDate, so the open year must be set before their answers are bound to
 * it. DayFirstDate tries a fixed list of text forms, then rebuilds the date with the day taken
 * from the text itself.
 */
#include "library/YearDates.h"

#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "library/LibraryReport.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace {

const QString kInformationMessage = QStringLiteral("Information message");

// DbName of the company's year that ends the day before `firstDay`; nullopt when there is none.
std::optional<QString> previousYearFile(const QDate& firstDay, int companyId, db::Connection& sys)
{
    // OldToDt is compared by its first ten characters, so a time after the date does not stop a
    // match. A year starting on the first of April looks for one ending on the last of March, and
    // when several rows match the lowest OldId is used.
    const auto rs = sys.query("SELECT DbName FROM OldMst WHERE NewId = ? AND substr(OldToDt, 1, 10) = ?"
                              " ORDER BY OldId LIMIT 1",
                              {companyId, firstDay.addDays(-1)});
    if (rs.empty())
        return std::nullopt;
    return rs.at(0, 0).toQString().trimmed();
}

} // namespace

QDate ClampDateToYear(const QDate& first, const QDate& last, const QDate& date)
{
    return ClampToYear(first, last, date);
}

QDate GetDefaultDate()
{
    const QDate today = QDate::currentDate();
    if (!gFrDt.isValid() || !gToDt.isValid())
        return today;
    if (gLastDocDate.isValid() && IsDateInYear(gLastDocDate))
        return gLastDocDate;
    if (IsDateInYear(today))
        return today;
    return today < gFrDt ? gFrDt : gToDt;
}

int MonthDays(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // QDate accepts the 29th only in a Gregorian leap year, so 2000 gives 29 and 1900 gives 28.
    case 2: return QDate(year, 2, 29).isValid() ? 29 : 28;
    default: return 0;
    }
}

QDate LimitToYearEnd(const QDate& date)
{
    return IsDateInYear(date) ? date : gToDt;
}

bool CheckDateInYear(const QDate& date)
{
    if (IsDateInYear(date))
        return true;
    prompt::message(QStringLiteral("Date is out of financial year"), prompt::Icon::Information,
                    QStringLiteral("Validation Message"));
    return false;
}

bool HasPreviousYear(const QDate& firstDay, int companyId, int, db::Connection& sys)
{
    try {
        // A row whose DbName is empty still counts as a previous year here, though
        // OpenPreviousYearDb reports that case as a failure.
        return previousYearFile(firstDay, companyId, sys).has_value();
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/20 Check Last Year) "), e, kInformationMessage);
        return false;
    }
}

db::ConnectionPtr OpenPreviousYearDb(const QDate& firstDay, int companyId, int, db::Connection& sys)
{
    try {
        const auto file = previousYearFile(firstDay, companyId, sys);
        if (!file)
            return nullptr;
        // The empty name is thrown rather than returned so that the catch below reports it with
        // the same code as any other db::DbError raised while opening.
        if (file->isEmpty())
            throw db::DbError(db::DbError::Kind::Missing, sys.path(),
                              "The previous financial year names no database file.");
        return OpenDatabase(ProgramFilePath(*file));
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/19 Last connection) "), e, kInformationMessage);
        return nullptr;
    }
}

int DaysInMonth(const QString& monthName, int year)
{
    static const QStringList long31 = {QStringLiteral("January"), QStringLiteral("March"), QStringLiteral("May"),
                                       QStringLiteral("July"),    QStringLiteral("August"), QStringLiteral("October"),
                                       QStringLiteral("December")};
    static const QStringList long30 = {QStringLiteral("April"), QStringLiteral("June"), QStringLiteral("September"),
                                       QStringLiteral("November")};
    if (long31.contains(monthName, Qt::CaseSensitive))
        return 31;
    if (long30.contains(monthName, Qt::CaseSensitive))
        return 30;
    if (monthName == QLatin1String("February"))
        return year % 4 == 0 ? 29 : 28;
    return 0;
}

QDate DayFirstDate(const QString& text)
{
    if (text.isEmpty())
        return {};
    try {
        // The program writes dates day first; ISO texts come from the database.
        static const char* const kForms[] = {"d/M/yyyy", "d-M-yyyy", "d.M.yyyy", "d-MMM-yyyy", "d MMM yyyy",
                                             "yyyy-MM-dd"};
        const QString t = text.trimmed();
        QDate read;
        // The forms are tried in list order and the first that reads the trimmed text wins. The
        // ISO reading of the first ten characters below accepts a text that carries a time after
        // the date.
        for (const char* form : kForms) {
            read = QDate::fromString(t, QString::fromLatin1(form));
            if (read.isValid())
                break;
        }
        if (!read.isValid())
            read = QDate::fromString(t.left(10), Qt::ISODate);
        if (!read.isValid())
            throw std::invalid_argument("Type mismatch: \"" + text.toStdString() + "\" is not a date");
        // Only the year and month of the reading are kept; the day comes from the first two
        // characters of the untrimmed text, and when the month has no such day the result is
        // invalid and is reported just below.
        const QDate result(read.year(), read.month(), static_cast<int>(library::Val(text.left(2))));
        if (!result.isValid())
            throw std::invalid_argument("Invalid procedure call: the month has no day " +
                                        text.left(2).toStdString());
        return result;
    } catch (const std::exception& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/02) "), e, QStringLiteral("Informative message"));
        return {};
    }
}

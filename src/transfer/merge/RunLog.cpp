/*
 * Writes the run log through one QFile. create replaces any file at the path and opens the new one
 * unbuffered, line appends UTF-8 text and a carriage return and line feed, count builds its line
 * from a label and a number, and WriteRunLogHeader writes the header through line. Lines written
 * before a successful create, or after close, are dropped.
 */
#include "RunLog.h"

#include <QLocale>

namespace merge {

bool RunLog::create(const QString& path, QString* error)
{
    // setFileName is not meant for an open file, so a second create on the same log closes the
    // earlier file first.
    file_.close();
    file_.setFileName(path);
    // A file that cannot be removed stops here, before anything is opened, and the old file stays
    // as it was.
    if (QFile::exists(path) && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("The run log \"%1\" could not be replaced: %2").arg(path, file_.errorString());
        return false;
    }
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("The run log \"%1\" could not be created: %2").arg(path, file_.errorString());
        return false;
    }
    return true;
}

void RunLog::line(const QString& text)
{
    // Writes outside an open file are dropped without a word, so callers need not check isOpen.
    if (!file_.isOpen())
        return;
    file_.write(text.toUtf8());
    file_.write("\r\n", 2);
}

void RunLog::count(const QString& label, long number)
{
    line(label + QString::number(number));
}

void RunLog::close()
{
    file_.close();
}

QString LogDate(const QDate& date)
{
    // The C locale makes the month the three-letter English abbreviation.
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

void WriteRunLogHeader(RunLog& log, const QDateTime& now, const QString& sourceCaption,
                       const QString& destinationCompany, const QDate& yearFrom, const QDate& yearTo)
{
    // The time is on a 24-hour clock, hours and minutes only.
    log.line(QStringLiteral("Import/Merge                Date : ") + LogDate(now.date()) + QStringLiteral("  Time : ") +
             now.time().toString(QStringLiteral("HH:mm")));
    log.line(QStringLiteral("Merged From (Source) : ") + sourceCaption);
    log.line(QStringLiteral("Current Company (Destination) : ") + destinationCompany);
    log.line(QStringLiteral("Current Financial year : From ") + LogDate(yearFrom) + QStringLiteral("  To ") +
             LogDate(yearTo));
    log.line();
}

} // namespace merge

#pragma once

// The run log of a merge or an import ("DEzoza.log", "KImport.log" in the program folder): made
// anew by each run, plain text, every line ended by carriage return and line feed, each line on
// disk as soon as it is written, so that a run that stops leaves the lines written so far.

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace merge {

class RunLog {
public:
    RunLog() = default;
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Deletes the file when it exists and creates it empty. False, with the reason, when it cannot.
    bool create(const QString& path, QString* error);
    // Writes the text and the line end. Texts may hold line feeds of their own; they are kept.
    void line(const QString& text = {});
    // A count line: the label followed at once by the number, in digits without blanks.
    void count(const QString& label, long number);
    void close();
    bool isOpen() const { return file_.isOpen(); }

private:
    QFile file_;
};

// "dd-MMM-yyyy" with the English month names, whatever the machine's language.
QString LogDate(const QDate& date);

// The five header lines: the run's date and time, the source (the chosen company's caption, with
// its line feed), the destination company, its financial year, and an empty line.
void WriteRunLogHeader(RunLog& log, const QDateTime& now, const QString& sourceCaption,
                       const QString& destinationCompany, const QDate& yearFrom, const QDate& yearTo);

} // namespace merge

#pragma once

// Reading a template's rows from the request's data files. A scratch in-memory connection attaches
// each distinct data file once, read-only, with the installation's key; each table of the part being
// read becomes a temporary view of its name over its slot's file, so that the template's statement
// and the translated selection name plain tables. Nothing here can write a data file.

#include "ReportTemplate.h"
#include "SelectionFormula.h"

#include "db/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace report {

// A failure worded for the user: it names the template and the file, table or formula piece.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

class ReportData {
public:
    // `templateName` is the name the request gives, for the messages; `key` the installation's
    // database password.
    ReportData(const QString& templateName, const QString& key);

    // The rows of one part: its tables served by the data files in slot order, its statement, the
    // selection formula translated. Throws ReportError.
    db::Recordset rows(const ReportPart& part, const QStringList& dataFiles, const QString& selectionFormula);

    // Told now and then while a statement runs (every few thousand of SQLite's steps), so that a
    // long reading still gives the window its turns; an answer false interrupts the statement, and
    // rows() throws. Nobody is told by default.
    void whileReading(std::function<bool()> goOn);

    // The scratch connection, for tests that try to write through it.
    db::Connection& connection() { return *scratch_; }
    // The alias a data file was attached under; empty when it was not.
    QString aliasOf(const QString& dataFile) const;

private:
    QString attach(const QString& dataFile);
    std::vector<TableColumns> showTables(const ReportPart& part, const QStringList& dataFiles);
    void dropViews();

    QString templateName_;
    std::string key_;
    db::ConnectionPtr scratch_;
    std::map<QString, QString> aliases_;   // data file -> alias
    QStringList views_;
    std::function<bool()> goOn_;
};

} // namespace report

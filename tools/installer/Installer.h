#pragma once

#include <QDate>
#include <QString>

// Creates program folders: every database file from the schema, keyed with the installation's
// database password, and the installation settings file.

struct InstallOptions {
    QString folder;
    QString dbPassword;
    QString superUser;
    QString superUserPassword;
    QString textPrinter;
    bool demo = false;
};

// The schema script of one kind of database file: system, dataset, settings, work, master,
// formats, docset, secure, year.
QString SchemaScript(const QString& kind);

// Creates a new database file of one kind; refuses to touch an existing file. Throws db::DbError.
void CreateDatabaseFile(const QString& path, const QString& kind, const QString& password);

// Writes the report templates that come with the program into the folder (made when missing),
// replacing files of the same names.
bool CopyReportTemplates(const QString& reportsFolder, QString* error);

// Refuses an existing installation (an Installation.ini or a system database in the folder).
bool CreateInstallation(const InstallOptions& options, QString* error);

// The demo company: two consecutive financial years, masters, settings, users. Needs the globals
// of the new installation (InitApplication) and writes through its own connections.
struct DemoCompany {
    int companyId = 1;
    int firstYearId = 1;
    int secondYearId = 2;
    QDate firstYearStart;
    QString userName;
    QString userPassword;
};
void AddDemoCompany(const QString& folder, const QString& password, const DemoCompany& demo);

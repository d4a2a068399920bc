#pragma once

#include "Installation.h"
#include "db/Connection.h"

#include <QString>

// Start-up of the shared state: the installation's settings and the program-folder paths.
// Sets gAppPath and the installation globals; returns false with `error` set when the
// installation cannot be used.
bool InitApplication(const QString& programFolder, QString* error);

// Paths of the program-folder databases, the fixed texts and the password copies.
void SetDefaults();

// Company texts from the company's NewMst row; leaves them as they were when there is no row.
void LoadCompanyInfo(int companyId, db::Connection& sysConnection);

// Opens one database file of the installation with the database password. Throws db::DbError,
// whose message names the file.
db::ConnectionPtr OpenDatabase(const QString& path);

// The same, but a failure is shown to the user and gives nullptr: the caller does not go on.
db::ConnectionPtr OpenDatabaseOrReport(const QString& path);

// Paths of a company's files and of a year file in the program folder.
QString CompanyDbPath(QChar kind, int companyId);   // 'M', 'F', 'X', 'S'
QString ProgramFilePath(const QString& fileName);

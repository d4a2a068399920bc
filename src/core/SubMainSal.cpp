/*
 * Starts the shared state in order: InitApplication fixes the program folder, reads the
 * installation settings into globals and then calls SetDefaults, which builds the database paths
 * and copies the password. The database openers use that password, and LoadCompanyInfo fills the
 * company globals from a NewMst row on a connection the caller opened.
 */
#include "SubMainSal.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QDir>

bool InitApplication(const QString& programFolder, QString* error)
{
    // Set before the settings are read, so it holds the folder even when the start fails;
    // cleanPath drops a trailing '/', so ProgramFilePath joins with a single one.
    gAppPath = QDir::cleanPath(QDir(programFolder).absolutePath());
    auto settings = ReadInstallation(gAppPath, error);
    if (!settings)
        return false;
    gDbPassword = settings->dbPassword;
    gSuperUser = settings->superUser;
    gTextPrinter = settings->textPrinter;
    SetDefaults();
    return true;
}

QString ProgramFilePath(const QString& fileName)
{
    return gAppPath + QLatin1Char('/') + fileName;
}

QString CompanyDbPath(QChar kind, int companyId)
{
    // Kind 'M' with company 12 gives "<folder>/M12.sdb".
    return ProgramFilePath(QString(kind) + QString::number(companyId) + QStringLiteral(".sdb"));
}

void SetDefaults()
{
    gSysDbPath = ProgramFilePath(QStringLiteral("DERIZUR.MDB"));
    gWorkDbPath = ProgramFilePath(QStringLiteral("DataWork.mdb"));
    gDataSetDbPath = ProgramFilePath(QStringLiteral("MKDATSet1.mdb"));
    gSettingsDbPath = ProgramFilePath(QStringLiteral("Settings.mdb"));
    gEngnDat = QStringLiteral("FY042003.MDB");
    gSttsId = QStringLiteral("1");
    gDefaultFlag = 1;
    // Needs gDbPassword set first; InitApplication assigns it before this call.
    gDbPassword2 = gDbPassword3 = gDbPassword4 = gDbPassword;
    // Each call bakes in gNewId and gOldId as they are at that moment.
    gCompYearFilter = QStringLiteral("NewId = %1 And OldId = %2 And SttsId = '%3'").arg(gNewId).arg(gOldId).arg(gSttsId);
    gPrnLabelSrNo = QStringLiteral("Sr.No.        ");
    gPrnLabelOtherNo = QStringLiteral("Other No.     ");
}

void LoadCompanyInfo(int companyId, db::Connection& sysConnection)
{
    db::Recordset rs;
    try {
        rs = sysConnection.query("SELECT * FROM NewMst WHERE NewId = ?", {companyId});
    } catch (const db::DbError& e) {
        // ShowDbError rethrows while a save's transaction is open; otherwise the globals stay as
        // they were.
        ShowDbError(e);
        return;
    }
    if (rs.empty()) {
        prompt::message(QStringLiteral("Not found any company defined till now, Please create the firm and then proceed."),
                        prompt::Icon::Critical, QStringLiteral("First message"));
        return;
    }
    auto text = [&](const char* column) { return rs.at(0, column).toQString(); };
    gCompName = text("NewName");
    gCompAdd1 = text("NewAdd1");
    gCompAdd2 = text("NewAdd2");
    gCompCity = text("NewCity");
    gCompPin = text("NewZip");
    gCompState = text("NewState");
    gCompPhone = text("NewPhone");
    gCompFax = text("NewFax");
    gCompEmail = text("NewEmail");
    gCompUrl = text("NewURL");
    gCompEccNo = text("EccNo");
    gCompExRegNo = text("ExRegNo");
    gCompExDiv = text("ExDiv");
    gCompExRange = text("ExRange");
    gCompExComm = text("ExComm");
    gCompCstNo = text("CSTNo");
    gCompSstNo = text("SSTNo");
    // These two are emptied rather than read from the row.
    gCompCountry.clear();
    gCompPhone2.clear();
}

db::ConnectionPtr OpenDatabase(const QString& path)
{
    return db::Connection::open(path.toStdString(), gDbPassword.toStdString());
}

db::ConnectionPtr OpenDatabaseOrReport(const QString& path)
{
    try {
        return OpenDatabase(path);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Database file"));
        return nullptr;
    }
}

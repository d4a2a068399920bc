#include "TestSupport.h"

#include "Company.h"
#include "Globals.h"
#include "SubMainSal.h"

#include <QDir>
#include <QFile>

namespace {

// The template installation, made once per process.
const QString& templateFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        dir.setAutoRemove(true);
        InstallOptions o;
        o.folder = dir.path() + QStringLiteral("/template");
        o.dbPassword = QString::fromLatin1(ProgramFolderTest::kPassword);
        o.superUser = QString::fromLatin1(ProgramFolderTest::kSuperUser);
        o.superUserPassword = QString::fromLatin1(ProgramFolderTest::kSuperPassword);
        o.textPrinter = QStringLiteral("cat");
        o.demo = true;
        QString error;
        if (!CreateInstallation(o, &error))
            ADD_FAILURE() << "demo installation: " << error.toStdString();
        made = true;
    }
    static const QString path = dir.path() + QStringLiteral("/template");
    return path;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::copy(from + '/' + name, to + '/' + name);
        QFile::setPermissions(to + '/' + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace

void ResetGlobals()
{
    gNewId = gOldId = gUserId = 0;
    gLoggedIn = false;
    gFrDt = gToDt = QDate();
    gcnSys.reset(); gcnSys2.reset(); gcnDataSet.reset();
    gcnMaster.reset(); gcnMaster2.reset(); gcnYear.reset(); gcnFmt.reset();
    gcnDocSet.reset(); gcnSecure.reset(); gcnWork.reset();
    gCallDocId = 0; gPrintTrnId = 0; gPickedId = 0; gSelCompId = gSelYearId = 0;
    gAmtWords.clear();
    gMasterDbPath.clear(); gYearDbPath.clear(); gFmtDbPath.clear(); gDocSetDbPath.clear(); gSecureDbPath.clear();
}

void ProgramFolderTest::SetUp()
{
    ResetGlobals();
    copyFolder(templateFolder(), folder());
    QString error;
    ASSERT_TRUE(InitApplication(folder(), &error)) << error.toStdString();
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    gcnDataSet = OpenDatabase(gDataSetDbPath);
}

void ProgramFolderTest::TearDown()
{
    ResetGlobals();
}

void ProgramFolderTest::openCompany(int yearId)
{
    ASSERT_TRUE(OpenCompany(1, yearId, *gcnSys));
}

QString MakeDatabase(const QTemporaryDir& dir, const QString& name, const QString& kind, const QString& password)
{
    const QString path = dir.filePath(name);
    CreateDatabaseFile(path, kind, password);
    return path;
}

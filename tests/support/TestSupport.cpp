#include "TestSupport.h"

#include "Company.h"
#include "Globals.h"
#include "SubMainSal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace {

// The template installation. Keying and hashing make an installation slow to create, and every test
// runs in a process of its own, so the template is kept on disk for the test program that made it
// (named by its size and time, so a rebuilt program makes a new one) and shared by its later runs.
// Processes racing to make it each build their own and the first rename wins.
QString makeTemplate(const QString& folder)
{
    InstallOptions o;
    o.folder = folder;
    o.dbPassword = QString::fromLatin1(ProgramFolderTest::kPassword);
    o.superUser = QString::fromLatin1(ProgramFolderTest::kSuperUser);
    o.superUserPassword = QString::fromLatin1(ProgramFolderTest::kSuperPassword);
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error))
        return error;
    return {};
}

const QString& templateFolder()
{
    static const QString path = [] {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        const QString cache = QStringLiteral(BREVANT_TEST_CACHE_DIR);
        const QString key = exe.fileName() + QLatin1Char('-') + QString::number(exe.size()) + QLatin1Char('-') +
                            QString::number(exe.lastModified().toMSecsSinceEpoch());
        const QString done = cache + QLatin1Char('/') + key;
        if (QFileInfo::exists(done + QStringLiteral("/template/Installation.ini")))
            return done + QStringLiteral("/template");

        QDir().mkpath(cache);
        const QString mine = cache + QStringLiteral("/making-") + key + QLatin1Char('-') +
                             QString::number(QCoreApplication::applicationPid());
        QDir(mine).removeRecursively();
        QDir().mkpath(mine);
        const QString error = makeTemplate(mine + QStringLiteral("/template"));
        if (!error.isEmpty()) {
            ADD_FAILURE() << "demo installation: " << error.toStdString();
            return mine + QStringLiteral("/template");
        }
        if (!QDir().rename(mine, done))
            QDir(mine).removeRecursively();   // another process got there first
        // Templates of earlier builds of this program are of no more use.
        for (const QString& old : QDir(cache).entryList({exe.fileName() + QStringLiteral("-*")}, QDir::Dirs))
            if (old != key)
                QDir(cache + QLatin1Char('/') + old).removeRecursively();
        return done + QStringLiteral("/template");
    }();
    return path;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::copy(from + '/' + name, to + '/' + name);
        QFile::setPermissions(to + '/' + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The report templates' folder.
    for (const QString& name : QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        copyFolder(from + '/' + name, to + '/' + name);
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

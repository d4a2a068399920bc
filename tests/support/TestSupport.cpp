#include "TestSupport.h"

#include "Company.h"
#include "Globals.h"
#include "SubMainSal.h"
#include "ui/FormKeys.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <map>

namespace {

// The template installations. Keying and hashing make an installation slow to create, and every
// test runs in a process of its own, so a template is kept on disk for the test program that made it
// (named by its size and time, so a rebuilt program makes a new one) and shared by its later runs:
// the demo installation keyed with each password a test asks for, one folder per password.
// Processes racing to make one each build their own and the first rename wins.
QString makeTemplate(const QString& folder, const QString& password, bool withDocuments)
{
    InstallOptions o;
    o.folder = folder;
    o.dbPassword = password;
    o.superUser = QString::fromLatin1(ProgramFolderTest::kSuperUser);
    o.superUserPassword = QString::fromLatin1(ProgramFolderTest::kSuperPassword);
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    o.withDocuments = withDocuments;
    QString error;
    if (!CreateInstallation(o, &error))
        return error;
    return {};
}

QString templateFolder(const QString& password, bool withDocuments = false)
{
    static std::map<std::pair<QString, bool>, QString> made;
    if (const auto it = made.find({password, withDocuments}); it != made.end())
        return it->second;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QString cache = QStringLiteral(BREVANT_TEST_CACHE_DIR);
    const QString key = exe.fileName() + QLatin1Char('-') + QString::number(exe.size()) + QLatin1Char('-') +
                        QString::number(exe.lastModified().toMSecsSinceEpoch());
    const QString done = cache + QLatin1Char('/') + key;
    const QString name = QStringLiteral("template-") +
                         QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)) +
                         (withDocuments ? QStringLiteral("-documents") : QString());
    const QString path = done + QLatin1Char('/') + name;
    if (!QFileInfo::exists(path + QStringLiteral("/Installation.ini"))) {
        QDir().mkpath(done);
        const QString mine = cache + QStringLiteral("/making-") + key + QLatin1Char('-') +
                             QString::number(QCoreApplication::applicationPid());
        QDir(mine).removeRecursively();
        QDir().mkpath(mine);
        const QString error = makeTemplate(mine + QStringLiteral("/template"), password, withDocuments);
        if (!error.isEmpty()) {
            ADD_FAILURE() << "demo installation: " << error.toStdString();
            return made[{password, withDocuments}] = mine + QStringLiteral("/template");
        }
        QDir().rename(mine + QStringLiteral("/template"), path);   // fails when another process got there first
        QDir(mine).removeRecursively();
        // Templates of earlier builds of this program are of no more use.
        for (const QString& old : QDir(cache).entryList({exe.fileName() + QStringLiteral("-*")}, QDir::Dirs))
            if (old != key)
                QDir(cache + QLatin1Char('/') + old).removeRecursively();
    }
    return made[{password, withDocuments}] = path;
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
    copyFolder(templateFolder(QString::fromLatin1(kPassword), withDocuments()), folder());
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

void ProgramFolderTest::openCompany(int yearId, int companyId)
{
    ASSERT_TRUE(OpenCompany(companyId, yearId, *gcnSys));
}

void ProgramFolderTest::openCurrentYearForWindows()
{
    openCompany(2);
    gUserId = 1;
    ui::SetDropListsOnFocus(false);
}

QString MakeDatabase(const QTemporaryDir& dir, const QString& name, const QString& kind, const QString& password)
{
    const QString path = dir.filePath(name);
    CreateDatabaseFile(path, kind, password);
    return path;
}

void CopyDemoInstallation(const QString& folder, const QString& password)
{
    copyFolder(templateFolder(password), folder);
}

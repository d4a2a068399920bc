/*
 * Runs against an installed demo program folder. The installed files open only with kPassword and
 * do not start with a plain SQLite header. Installation.ini must be unreadable by group and others
 * and must name DbPassword and a non-blank SuperUser. CreateInstallation refuses an existing
 * installation and text-printer commands that need a shell, writing nothing when it refuses. Other
 * tests cover the hashed super-user password, the company and year globals that OpenCompany fills,
 * the rule that a failed open leaves them unchanged, and the schema-reading helpers.
 */
#include "TestSupport.h"

#include "Company.h"
#include "Globals.h"
#include "Installation.h"
#include "PasswordHash.h"
#include "SubMainSal.h"
#include "db/Schema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class InstallTest : public ProgramFolderTest {};

TEST_F(InstallTest, DemoFilesOpenWithThePasswordAndNotWithout)
{
    const QStringList files = {"DERIZUR.MDB", "MKDATSet1.mdb", "Settings.mdb", "DataWork.mdb", "M1.sdb",
                               "F1.sdb", "X1.sdb", "S1.sdb", "T11.sdb", "T12.sdb"};
    for (const QString& f : files) {
        const std::string path = QDir(folder()).filePath(f).toStdString();
        EXPECT_NO_THROW(db::Connection::open(path, kPassword)) << f.toStdString();
        // Any password other than kPassword must make the open throw DbError.
        EXPECT_THROW(db::Connection::open(path, "qe7845mhr"), db::DbError) << f.toStdString();
        QFile raw(QString::fromStdString(path));
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        // A plain SQLite file starts with the header text "SQLite format 3". Finding anything else
        // in the first 16 bytes shows the file is encrypted.
        EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3")) << f.toStdString() << " is not encrypted";
    }
}

TEST_F(InstallTest, SettingsFileIsOwnerOnlyAndRequired)
{
    EXPECT_EQ(gSuperUser, "qv");
    EXPECT_EQ(gDbPassword, kPassword);
    EXPECT_EQ(gDbPassword4, kPassword);
    const QString ini = QDir(folder()).filePath(kInstallationFile);
    // The file holds DbPassword, and neither group nor others may read it.
    EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Adding read permission for others is enough for InitApplication to refuse, and the error
    // names the file. Removing the file gives a different error.
    QFile::setPermissions(ini, QFile::permissions(ini) | QFileDevice::ReadOther);
    QString error;
    EXPECT_FALSE(InitApplication(folder(), &error));
    EXPECT_TRUE(error.contains("Installation.ini"));
    QFile::remove(ini);
    EXPECT_FALSE(InitApplication(folder(), &error));
    EXPECT_TRUE(error.contains("does not exist"));
}

TEST_F(InstallTest, SettingsWithoutThePasswordOrTheSuperUserAreRefused)
{
    struct Case { const char* content; const char* missing; };
    // A SuperUser that is empty, or only spaces inside quotes, counts as missing just like an
    // absent key. The error must name both the file path and the missing key.
    const Case cases[] = {
        {"[General]\nSuperUser=qv\n", "DbPassword"},
        {"[General]\nDbPassword=pw\n", "SuperUser"},
        {"[General]\nDbPassword=pw\nSuperUser=\n", "SuperUser"},
        {"[General]\nDbPassword=pw\nSuperUser=\"   \"\n", "SuperUser"},
    };
    const QString ini = QDir(folder()).filePath(kInstallationFile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        QString error;
        EXPECT_FALSE(InitApplication(folder(), &error));
        EXPECT_TRUE(error.contains(ini)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.missing))) << error.toStdString();
    }
}

TEST_F(InstallTest, RefusesAnExistingInstallation)
{
    // Every option is filled in, so the only reason left to refuse is the installation already in
    // the folder.
    InstallOptions o;
    o.folder = folder();
    o.dbPassword = "x";
    o.superUser = "qv";
    o.superUserPassword = "y";
    QString error;
    EXPECT_FALSE(CreateInstallation(o, &error));
    EXPECT_TRUE(error.contains("installation already"));
    EXPECT_NO_THROW(db::Connection::open(QDir(folder()).filePath("DERIZUR.MDB").toStdString(), kPassword))
        << "the existing files keep their password";
}

// A text printer that holds shell syntax, or a quote left open, could never print: nothing is
// written for it.
TEST_F(InstallTest, RefusesATextPrinterHoldingShellSyntax)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    InstallOptions o;
    o.folder = work.filePath("new");
    o.dbPassword = "x";
    o.superUser = "qv";
    o.superUserPassword = "y";
    // A redirection outside quotes needs a shell, so the command is refused and the new folder is
    // not even created.
    o.textPrinter = "lp -o raw > /dev/usb/lp0";
    QString error;
    EXPECT_FALSE(CreateInstallation(o, &error));
    EXPECT_TRUE(error.contains("without a shell")) << error.toStdString();
    EXPECT_FALSE(QDir(o.folder).exists()) << "no installation is written";

    o.textPrinter = "lp \"unterminated";
    EXPECT_FALSE(CreateInstallation(o, &error));
    EXPECT_TRUE(error.contains("never closes")) << error.toStdString();
    // Positions count from 1: l, p and the space take 1 to 3, so the opening quote is character 4.
    EXPECT_TRUE(error.contains("character 4")) << error.toStdString();
    EXPECT_FALSE(QDir(o.folder).exists()) << "no installation is written";

    // The same > inside quotes is just part of an argument, so this command is accepted and the
    // installation is written.
    o.textPrinter = "lp -o raw -t \"a > b\"";
    ASSERT_TRUE(CreateInstallation(o, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(o.folder).filePath(kInstallationFile)));
}

TEST_F(InstallTest, SuperUserPasswordIsStoredAsAHash)
{
    const QString stored = gcnSys->query("SELECT usPass FROM MKCompSettings").at(0, 0).toQString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(stored, kSuperPassword));
    EXPECT_FALSE(VerifyPassword(stored, "super-secreT"));
    // A stored value that is not a hash is compared as plain text, with case significant.
    EXPECT_TRUE(VerifyPassword("old plain", "old plain")) << "old plain values still verify";
    EXPECT_FALSE(VerifyPassword("old plain", "Old plain"));
}

TEST_F(InstallTest, OpenCompanySetsStateAndTidiesPrefixes)
{
    openCompany(1);
    // The SP rows, one with a NULL DocPref and one with 'A', are added to the open year file
    // before switching away. The later reopen then shows how opening treats them.
    gcnYear->execute("INSERT INTO SP (SPId, DocPref) VALUES (1, NULL)");
    gcnYear->execute("INSERT INTO SP (SPId, DocPref) VALUES (2, 'A')");
    gcnSys->execute("UPDATE NewMst SET NewRes1 = '1'");
    openCompany(2);
    EXPECT_EQ(gNewId, 1);
    EXPECT_EQ(gOldId, 2);
    EXPECT_EQ(gFrDt.addYears(1).addDays(-1), gToDt);
    EXPECT_TRUE(gYearDbPath.endsWith("T12.sdb"));
    // Both master globals refer to one shared connection.
    EXPECT_EQ(gcnMaster, gcnMaster2);
    EXPECT_EQ(gCompName, "Demo Engineering Works");
    EXPECT_EQ(gCompPin, "411026");
    EXPECT_EQ(gcnSys->query("SELECT NewRes1 FROM NewMst").at(0, 0).toText(), "10");
    // the first year's file got its prefixes tidied when it was opened the first time
    auto year1 = db::Connection::open(QDir(folder()).filePath("T11.sdb").toStdString(), kPassword);
    openCompany(1);
    EXPECT_EQ(gcnYear->query("SELECT DocPref FROM SP ORDER BY SPId").at(0, 0).toText(), "");
    EXPECT_EQ(gcnYear->query("SELECT DocPref FROM SP ORDER BY SPId").at(1, 0).toText(), "A");
}

TEST_F(InstallTest, FailedOpenKeepsThePreviousCompany)
{
    openCompany(1);
    const auto year = gcnYear;
    // The second year's file is removed, so the open below fails. The previous year's connection,
    // ids and path must stay in place, and a message must name the missing file.
    QFile::remove(QDir(folder()).filePath("T12.sdb"));
    EXPECT_FALSE(OpenCompany(1, 2, *gcnSys));
    ASSERT_FALSE(prompts.empty());
    EXPECT_TRUE(prompts.last().text.contains("T12.sdb")) << prompts.last().text.toStdString();
    EXPECT_EQ(gOldId, 1);
    EXPECT_EQ(gcnYear, year);
    EXPECT_TRUE(gYearDbPath.endsWith("T11.sdb"));
}

TEST_F(InstallTest, CompanyTextsOfNullColumnsAreEmpty)
{
    // NULL columns in the company row become empty texts in the globals.
    gcnSys->execute("UPDATE NewMst SET NewAdd2 = NULL, NewFax = NULL");
    openCompany(1);
    EXPECT_EQ(gCompAdd2, "");
    EXPECT_EQ(gCompFax, "");
}

TEST_F(InstallTest, DeclaredTextLengthsAreReadable)
{
    openCompany(1);
    // This returns the length declared for a text column, or none for plain TEXT, non-text columns
    // and unknown tables. Table and column names match without regard to case.
    EXPECT_EQ(db::DeclaredTextLength(*gcnSys, "NewMst", "NewRes1"), 50);
    EXPECT_EQ(db::DeclaredTextLength(*gcnMaster, "actmst", "ACTNAME"), 50) << "names compare without case";
    EXPECT_EQ(db::DeclaredTextLength(*gcnMaster, "ActMst", "ActType"), std::nullopt) << "plain TEXT";
    EXPECT_EQ(db::DeclaredTextLength(*gcnMaster, "ActMst", "ActGrpId"), std::nullopt) << "not text";
    EXPECT_EQ(db::DeclaredTextLength(*gcnMaster, "NoSuchTable", "X"), std::nullopt);
    // The first column listed is SPId, and it is marked as the primary key.
    const auto cols = db::TableColumns(*gcnYear, "SP");
    ASSERT_FALSE(cols.empty());
    EXPECT_EQ(cols.front().name, "SPId");
    EXPECT_TRUE(cols.front().primaryKey);
}

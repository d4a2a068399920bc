/*
 * Builds a new installation folder. CreateInstallation checks the text printer setting, the folder
 * and the required passwords. It then creates the four database files from schema scripts held as
 * Qt resources and stores the superuser's password hash in the system database. After that it
 * copies the bundled report templates, writes the installation file and optionally adds the demo
 * companies. Database failures arrive as db::DbError and are turned into the error text; the other
 * steps report through the error pointer and a false return.
 */
#include "Installer.h"

#include "Installation.h"
#include "PasswordHash.h"
#include "TextPrinterPort.h"
#include "db/Connection.h"

#include <QDir>
#include <QFile>

#include <vector>

QString SchemaScript(const QString& kind)
{
    // Kind "system", for example, reads ":/schema/system.sql"; an unknown kind throws instead of
    // yielding an empty script.
    QFile f(QStringLiteral(":/schema/%1.sql").arg(kind));
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::DbError::Kind::Other, kind.toStdString(), "No schema for database kind " + kind.toStdString());
    return QString::fromUtf8(f.readAll());
}

void CreateDatabaseFile(const QString& path, const QString& kind, const QString& password)
{
    // Checked before opening in Create mode, so an existing database is never opened for creation.
    if (QFile::exists(path))
        throw db::DbError(db::DbError::Kind::Other, path.toStdString(),
                          "The database file \"" + path.toStdString() + "\" exists already; it is left untouched.");
    auto cn = db::Connection::open(path.toStdString(), password.toStdString(), db::Connection::Mode::Create);
    // The commit is reached only when the whole schema script ran without throwing.
    db::Transaction t(*cn);
    cn->executeScript(SchemaScript(kind).toStdString());
    t.commit();
    // Leaves the new database readable and writable by its owner alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool CopyReportTemplates(const QString& reportsFolder, QString* error)
{
    if (!QDir().mkpath(reportsFolder)) {
        *error = QStringLiteral("Cannot create the folder \"%1\".").arg(reportsFolder);
        return false;
    }
    const QDir templates(QStringLiteral(":/reports"));
    for (const QString& name : templates.entryList(QDir::Files)) {
        const QString target = QDir(reportsFolder).filePath(name);
        // QFile::copy does not overwrite an existing file, so the old template is removed first.
        QFile::remove(target);
        if (!QFile::copy(templates.filePath(name), target)) {
            *error = QStringLiteral("Cannot write the report template \"%1\".").arg(target);
            return false;
        }
        // A copy of a resource is read-only; the installation's owner may edit his templates.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
    }
    return true;
}

bool CreateInstallation(const InstallOptions& o, QString* error)
{
    // Stored, such a printer could never print; nothing is written for it.
    if (const auto fault = TextPrinterSettingFault(o.textPrinter)) {
        *error = *fault;
        return false;
    }
    QDir dir(o.folder);
    if (!dir.exists() && !QDir().mkpath(o.folder)) {
        *error = QStringLiteral("Cannot create the folder \"%1\".").arg(o.folder);
        return false;
    }
    // Either the installation file or the system database alone counts as an existing
    // installation.
    if (dir.exists(kInstallationFile) || dir.exists(QStringLiteral("DERIZUR.MDB"))) {
        *error = QStringLiteral("\"%1\" holds an installation already; nothing was changed.").arg(o.folder);
        return false;
    }
    // A name of only spaces is refused; the same trimmed name is what gets written.
    if (o.dbPassword.isEmpty() || o.superUser.trimmed().isEmpty() || o.superUserPassword.isEmpty()) {
        *error = QStringLiteral("The database password, the superuser's name and the superuser's password are required.");
        return false;
    }
    try {
        const struct { const char* file; const char* kind; } files[] = {
            {"DERIZUR.MDB", "system"}, {"MKDATSet1.mdb", "dataset"}, {"Settings.mdb", "settings"}, {"DataWork.mdb", "work"}};
        for (const auto& f : files)
            CreateDatabaseFile(dir.filePath(QString::fromLatin1(f.file)), QString::fromLatin1(f.kind), o.dbPassword);
        {
            auto sys = db::Connection::open(dir.filePath(QStringLiteral("DERIZUR.MDB")).toStdString(),
                                            o.dbPassword.toStdString());
            // Only the hash of the superuser's password is stored.
            sys->execute("INSERT INTO MKCompSettings (usPass) VALUES (?)", {HashPassword(o.superUserPassword)});
        }
        if (!CopyReportTemplates(dir.filePath(QStringLiteral("Reports")), error))
            return false;
        if (!WriteInstallation(o.folder, {o.dbPassword, o.superUser.trimmed(), o.textPrinter}, error))
            return false;
        // All demo companies are added before any documents, and documents only for the
        // two-company demo.
        if (o.demo) {
            AddDemoDataSet(o.folder, o.dbPassword);
            const QDate today = QDate::currentDate();
            std::vector<DemoCompany> companies{DemoEngineeringWorks(today)};
            if (o.withDocuments)
                companies.push_back(DemoCastingsAndForgings(today));
            for (const DemoCompany& demo : companies)
                AddDemoCompany(o.folder, o.dbPassword, demo);
            if (o.withDocuments)
                for (const DemoCompany& demo : companies)
                    AddDemoDocuments(o.folder, demo);
        }
    } catch (const db::DbError& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

/*
 * Reads and writes the installation settings file in a folder. Reading refuses, through *error and
 * an empty result, a file that is missing, that gives any read or write bit to group or others,
 * that QSettings cannot parse, or that lacks DbPassword or SuperUser. Writing truncates or creates
 * the file, makes it owner-only before anything is stored, then writes through QSettings under a
 * 077 umask. Both functions dereference error on failure, so callers must pass one.
 */
#include "Installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

std::optional<InstallationSettings> ReadInstallation(const QString& folder, QString* error)
{
    const QString path = QDir(folder).filePath(kInstallationFile);
    QFileInfo info(path);
    if (!info.exists()) {
        *error = QStringLiteral("The installation settings file \"%1\" does not exist.").arg(path);
        return std::nullopt;
    }
    const auto perms = QFile::permissions(path);
    // Mode 0644 is refused because it carries ReadGroup and ReadOther; 0600 passes. Execute bits
    // are not looked at.
    if (perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)) {
        *error = QStringLiteral("The installation settings file \"%1\" can be read by other users. "
                                "It holds the database password: allow only its owner to read it "
                                "(chmod 600) and start the program again.")
                     .arg(path);
        return std::nullopt;
    }
    QSettings ini(path, QSettings::IniFormat);
    // A parse failure is caught here, before any value is used.
    if (ini.status() != QSettings::NoError) {
        *error = QStringLiteral("The installation settings file \"%1\" cannot be read.").arg(path);
        return std::nullopt;
    }
    InstallationSettings s;
    s.dbPassword = ini.value(QStringLiteral("DbPassword")).toString();
    // The login compares the typed name without its blanks, so blanks here could never match.
    s.superUser = ini.value(QStringLiteral("SuperUser")).toString().trimmed();
    s.textPrinter = ini.value(QStringLiteral("TextPrinter")).toString();
    // An empty value and a missing key both read as empty, so both are refused.
    if (s.dbPassword.isEmpty()) {
        *error = QStringLiteral("The installation settings file \"%1\" has no DbPassword.").arg(path);
        return std::nullopt;
    }
    // Without a superuser's name a blank login name would be taken for the superuser.
    if (s.superUser.isEmpty()) {
        *error = QStringLiteral("The installation settings file \"%1\" has no SuperUser.").arg(path);
        return std::nullopt;
    }
    return s;
}

bool WriteInstallation(const QString& folder, const InstallationSettings& s, QString* error)
{
    const QString path = QDir(folder).filePath(kInstallationFile);
    QFile f(path);
    // Create it owner-only before a byte of the password is written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("Cannot write \"%1\".").arg(path);
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.close();
    {
        // QSettings may replace the file through a temporary one: keep that owner-only too.
        const mode_t oldMask = ::umask(077);
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("DbPassword"), s.dbPassword);
        ini.setValue(QStringLiteral("SuperUser"), s.superUser);
        ini.setValue(QStringLiteral("TextPrinter"), s.textPrinter);
        ini.sync();
        ::umask(oldMask);
        if (ini.status() != QSettings::NoError) {
            *error = QStringLiteral("Cannot write \"%1\".").arg(path);
            return false;
        }
    }
    // Set again after sync, because the file on disk may now be a replacement that QSettings
    // created.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

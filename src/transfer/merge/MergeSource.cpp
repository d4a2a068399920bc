/*
 * Opens the read-only files of a merge source: the folder's system database first, then the chosen
 * company's master database and its year database. Each file is found in the folder with letter
 * case ignored and opened with the key that opened the system database. OpenSourceFolder tries the
 * installation key first and asks for a password only when the file reads as keyed otherwise.
 * Every refusal from it is reported through refusal rather than thrown. The later steps throw
 * db::DbError naming the missing or unopenable file.
 */
#include "MergeSource.h"

#include "RunLog.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

namespace merge {

namespace {

const QString kSystemDatabase = QStringLiteral("DERIZUR.MDB");

// A file that opened but did not read with the key given: keyed with another password.
bool keyedOtherwise(const db::DbError& e)
{
    // SQLITE_NOTADB or SQLITE_CORRUPT on open is taken as a file keyed with another password; any
    // other error is reported as is, without asking for a password.
    return e.kind() == db::DbError::Kind::NotOpened && (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT);
}

db::ConnectionPtr openReadOnly(const QString& path, const std::string& key)
{
    return db::Connection::open(path.toStdString(), key, db::Connection::Mode::ReadOnly);
}

// The folder's file of that name (letter case ignored); thrown as missing when there is none.
QString requireFile(const QString& folder, const QString& name, const QString& what)
{
    if (const auto found = FindFileIgnoringCase(folder, name))
        return *found;
    throw db::DbError(db::DbError::Kind::Missing, QDir(folder).filePath(name).toStdString(),
                      QStringLiteral("The database file \"%1\" of %2 is not in the folder \"%3\".")
                          .arg(name, what, QDir::toNativeSeparators(folder))
                          .toStdString());
}

} // namespace

std::optional<QString> FindFileIgnoringCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name is tried first, and the isFile check keeps a subfolder of that name from
    // being returned.
    if (dir.exists(name) && QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    // Otherwise the name-sorted listing, hidden files included, is searched, and the first
    // case-insensitive match in that order is returned.
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    return std::nullopt;
}

std::optional<SourceFolder> OpenSourceFolder(const QString& folder, const std::string& installationKey,
                                             const PasswordQuestion& ask, SourceRefusal* refusal)
{
    const auto path = FindFileIgnoringCase(folder, kSystemDatabase);
    // refusal must point to a writable object; it is filled on every path that returns nothing.
    if (!path) {
        *refusal = {SourceRefusal::Kind::NoSystemDatabase, QStringLiteral("Database files not found in the Selected path.")};
        return std::nullopt;
    }
    SourceFolder source{folder, installationKey, nullptr};
    try {
        source.sys = openReadOnly(*path, installationKey);
        return source;
    } catch (const db::DbError& e) {
        if (!keyedOtherwise(e)) {
            *refusal = {SourceRefusal::Kind::NotOpened, QString::fromStdString(e.what())};
            return std::nullopt;
        }
    }
    // With no ask given, the password counts as absent and the result is Cancelled.
    const auto password = ask ? ask(QFileInfo(*path).fileName()) : std::nullopt;
    if (!password) {
        *refusal = {SourceRefusal::Kind::Cancelled, {}};
        return std::nullopt;
    }
    // SQLCipher takes an empty key for no key at all, which it then refuses with an engine message
    // that tells the user nothing.
    if (password->isEmpty()) {
        *refusal = {SourceRefusal::Kind::NoPassword,
                    QStringLiteral("No database password was given, so the files of the selected folder were not "
                                   "opened.")};
        return std::nullopt;
    }
    // From here the given password replaces the installation key in the returned folder, so the
    // company's and the year's files are opened with it too.
    source.key = password->toStdString();
    try {
        source.sys = openReadOnly(*path, source.key);
        return source;
    } catch (const db::DbError& e) {
        *refusal = {SourceRefusal::Kind::NotOpened, QString::fromStdString(e.what())};
        return std::nullopt;
    }
}

QString SourceCaption(db::Connection& sys, int companyId, int yearId)
{
    const auto company = sys.query("SELECT NewName FROM NewMst WHERE NewId = ?", {companyId});
    const auto year = sys.query("SELECT OldFrDt, OldToDt FROM OldMst WHERE OldId = ?", {yearId});
    const QString name = company.empty() ? QString() : company.at(0, 0).toQString();
    const QDate from = year.empty() ? QDate() : year.at(0, 0).toDate();
    const QDate to = year.empty() ? QDate() : year.at(0, 1).toDate();
    return name + QStringLiteral("  \n (From ") + LogDate(from) + QStringLiteral("  To ") + LogDate(to) +
           QLatin1Char(')');
}

MergeSource OpenMergeSource(const SourceFolder& folder, int companyId, int yearId)
{
    MergeSource source;
    source.folder = folder.folder;
    source.companyId = companyId;
    source.yearId = yearId;
    source.key = folder.key;
    source.sys = folder.sys;
    // The master file is named from the id: company 7 gives M7.sdb, looked up with letter case
    // ignored.
    const QString path = requireFile(folder.folder, QStringLiteral("M%1.sdb").arg(companyId),
                                     QStringLiteral("the chosen company"));
    source.master = openReadOnly(path, folder.key);
    source.caption = SourceCaption(*folder.sys, companyId, yearId);
    return source;
}

std::optional<SourceYear> OpenSourceYear(const MergeSource& source)
{
    const auto rs = source.sys->query("SELECT OldFrDt, DbName FROM OldMst WHERE NewId = ? AND OldId = ?",
                                      {source.companyId, source.yearId});
    // No row for this company and year together gives none, whereas a missing or unusable file
    // throws.
    if (rs.empty())
        return std::nullopt;
    const QString name = rs.at(0, 1).toQString().trimmed();
    // The file lies in the source folder: a stored name with a folder part is not followed.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw db::DbError(db::DbError::Kind::Missing, name.toStdString(),
                          "The database file of the chosen financial year is not known in the source.");
    const QString path = requireFile(source.folder, name, QStringLiteral("the chosen financial year"));
    // The year's database opens with the source's key, the one that opened the system database.
    return SourceYear{rs.at(0, 0).toDate(), openReadOnly(path, source.key)};
}

} // namespace merge

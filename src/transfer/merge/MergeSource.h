#pragma once

// The source of a merge or an import: another company's files in a folder the user chose, which may
// be another installation (with its own database password) or this program folder itself. Every
// source file is opened read-only and stays byte for byte as it was.

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace merge {

// The file of the folder whose name is `name` with letter case ignored (the exact name first);
// none when the folder has no such file.
std::optional<QString> FindFileIgnoringCase(const QString& folder, const QString& name);

// Asks for the source installation's database password when its files do not open with this
// installation's; nothing when the user cancels. `file` names the file that did not open.
using PasswordQuestion = std::function<std::optional<QString>(const QString& file)>;

// A source folder whose system database is open.
struct SourceFolder {
    QString folder;
    // The database password that opened the system database, for the company's files. Held in
    // memory only: never written anywhere, never logged.
    std::string key;
    db::ConnectionPtr sys;
};

struct SourceRefusal {
    enum class Kind {
        NoSystemDatabase,   // the folder holds no "DERIZUR.MDB"
        Cancelled,          // the password question was cancelled; nothing to say
        NoPassword,         // the password question was answered with nothing; `message` says so
        NotOpened,          // the file would not open (a wrong password, a damaged file); `message` says why
    };
    Kind kind = Kind::NotOpened;
    QString message;
};

// Opens the folder's system database read-only: with this installation's key first, then, when the
// file is keyed with another, with the password `ask` gives. Nothing when it cannot, with the
// reason in `refusal`.
std::optional<SourceFolder> OpenSourceFolder(const QString& folder, const std::string& installationKey,
                                             const PasswordQuestion& ask, SourceRefusal* refusal);

// The chosen company and year of a source folder, with the company's master database open.
struct MergeSource {
    QString folder;
    int companyId = 0;
    int yearId = 0;
    // "Company name  \n (From dd-MMM-yyyy  To dd-MMM-yyyy)", as the window and the log show it.
    QString caption;
    std::string key;
    db::ConnectionPtr sys;
    db::ConnectionPtr master;
};

// Opens the company's master database ("M" and its id, ".sdb") read-only with the folder's key.
// Throws db::DbError naming the file when it is missing or does not open.
MergeSource OpenMergeSource(const SourceFolder& folder, int companyId, int yearId);

// The company's name, two blanks, a line feed, then " (From ", the year's first day, "  To ", its
// last day and ")"; the year is read by its id alone. Missing rows leave their parts empty.
QString SourceCaption(db::Connection& sys, int companyId, int yearId);

// The source financial year: its first day and its database, opened read-only.
struct SourceYear {
    QDate firstDay;
    db::ConnectionPtr year;
};
// None when the source system database has no such year of the company. Throws db::DbError naming
// the file when the year's database is missing or does not open.
std::optional<SourceYear> OpenSourceYear(const MergeSource& source);

} // namespace merge

#pragma once

// The users of a company (UserMst in the company's user database): listing, the uniqueness checks of
// the entry dialog and the save.

#include "AdminRefusal.h"
#include "ReportRequest.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

namespace shell {

enum class UserField { None, Code, Name, ShortName, Password };

inline constexpr int kUserTextMax = 50;

struct UserEntry {
    long long id = 0;          // 0 for a new user
    QString code;
    QString name;
    QString shortName;
    QString password;
    QString confirmPassword;
};

struct UserListRow {
    long long id = 0;
    QString name;
    QString shortName;
};

// The company's users ordered by name.
std::vector<UserListRow> ListUsers(db::Connection& secure, int companyId);

// A user's code, name and short name; the password boxes stay empty. Nothing when the row is gone.
std::optional<UserEntry> LoadUser(db::Connection& secure, long long userId);

// Whether another user of the whole table (any company) holds the text in the column, compared
// trimmed and without regard to case. `exceptId` is the user being edited, 0 for a new one.
bool UserNameTaken(db::Connection& secure, const QString& name, long long exceptId);
bool UserCodeTaken(db::Connection& secure, const QString& code, long long exceptId);
bool UserShortNameTaken(db::Connection& secure, const QString& shortName, long long exceptId);

// The checks of the entry dialog's Save, in their order; the first that fails.
std::optional<Refusal> ValidateUser(db::Connection& secure, const UserEntry& entry);

// Validates and writes the user in one transaction; a new user gets the next id, read inside it.
// Editing with both password boxes empty keeps the stored password. The result's id is the user's.
StoreResult SaveUser(db::Connection& secure, const UserEntry& entry, int companyId);

// The user list report of the open company: its template, the company formulas and the user
// database as its one data file, to the screen.
report::ReportRequest UserListReportRequest();

// Users are never deleted.
inline bool CanDeleteUser(long long) { return false; }

} // namespace shell

#pragma once

// The plain reads, checks and writes behind the main window, the login, the change of password, the
// rights window and the company information window. Database failures are thrown as db::DbError;
// the windows tell the user.

#include "db/Connection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace shell {

// ---- Support files of the module (Settings.mdb, table Files) ------------------------------------

struct ModuleFilesResult {
    bool listEmpty = false;   // no row of module 16, type "1": the installation is broken
    QStringList copied;       // working copies made
    QStringList failed;       // templates that could not be copied
};
// Copies each missing working copy (Ext1 "0") from its template in the program folder; an existing
// copy is never overwritten. Only file names are taken from the table, so a row cannot reach
// outside the program folder.
ModuleFilesResult PrepareModuleFiles(db::Connection& settings, const QString& programFolder);

// Whether the system database lists no company.
bool NoCompanyDefined(db::Connection& sys);

// FormDef.FormName of a menu in a company and year; nothing when there is no row.
std::optional<QString> EntryFormName(db::Connection& docSet, int companyId, int yearId, const QString& menuName);
// 165 for "frmSales165", 161 for "frmSales161", otherwise 0.
int EntryFormDocId(const QString& formName);

// ---- Company and year ---------------------------------------------------------------------------

// "dd-MMM-yyyy - dd-MMM-yyyy" as the status bar shows a financial year.
QString YearPanelText(const QDate& from, const QDate& to);

// ---- Login ----------------------------------------------------------------------------------------

enum class LoginResult { Superuser, CompanyUser, NoUsers, Failed };
struct LoginOutcome {
    LoginResult result = LoginResult::Failed;
    int userId = 0;
};
// The superuser is the installation's login name typed with or without surrounding blanks (letter
// case counts); anybody else is looked up among the open company's users by the name exactly as
// typed (no user database open: the attempt fails).
LoginOutcome CheckLogin(db::Connection& sys, db::Connection* secure, int companyId, const QString& typedName,
                        const QString& typedPassword);

// A stored password that is compared with surrounding blanks removed (the superuser's, and a
// user's old password at a change).
bool TrimmedPasswordMatches(const QString& stored, const QString& typed);
// A company user's password at login: as typed.
bool ExactPasswordMatches(const QString& stored, const QString& typed);

// ---- Change of password ---------------------------------------------------------------------------

struct PasswordChange {
    QString oldPassword;
    QString newPassword;
    QString confirmPassword;
};
enum class PasswordCheck { Ok, WrongOld, NotSame };
PasswordCheck ValidatePasswordChange(const QString& storedOld, const PasswordChange& change);

QString ReadSuperUserPassword(db::Connection& sys);
QString ReadUserPassword(db::Connection& secure, int userId);
QString ReadUserName(db::Connection& secure, int userId);
// Both write a salted hash in one transaction.
void SaveSuperUserPassword(db::Connection& sys, const QString& newPassword);
void SaveUserPassword(db::Connection& secure, int userId, const QString& newPassword);

// ---- User rights ----------------------------------------------------------------------------------

class RightsStore {
public:
    explicit RightsStore(db::ConnectionPtr secure) : cn_(std::move(secure)) {}

    struct User {
        int id = 0;
        QString name;
    };
    // Every user of the user database, in the order read.
    std::vector<User> users();
    QStringList userNames();
    // The first user whose name equals the trimmed name.
    std::optional<int> userIdByName(const QString& name);
    bool userExists(int userId);
    // Menu names stored for the user in the section of the open company.
    QStringList storedMenus(int userId, const QString& section);
    // Replaces the user's rows of the section in the open company by one row per menu, and the
    // password when one is given, all in one transaction: a failure leaves the old rights. False,
    // with nothing written, when the user is no longer there.
    bool save(int userId, const QString& section, const std::vector<QString>& menus,
              const std::optional<QString>& newPassword);

private:
    db::ConnectionPtr cn_;
};

// ---- Company information (NewMst) -----------------------------------------------------------------

// The columns the company information window shows, in its order.
const QStringList& CompanyInfoColumns();
// Values in the order of CompanyInfoColumns(); nothing when the company has no row.
std::optional<QStringList> ReadCompanyInfoRow(db::Connection& sys, int companyId);
// False when the row has gone.
bool SaveCompanyInfoRow(db::Connection& sys, int companyId, const QStringList& values);

} // namespace shell

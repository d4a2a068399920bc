/*
 * Reads and writes the users of a company in the UserMst table of the connection it is handed, and
 * builds the request for the user list report. ValidateUser runs the entry checks in a fixed order
 * and returns the first refusal. SaveUser runs it once before hashing and again inside a
 * transaction, then inserts a new row under the next id or updates the existing one. The three
 * uniqueness checks share one query helper that compares trimmed, case-folded text across every
 * row except the user being edited. Database errors are caught only in SaveUser, which turns them
 * into a Failed outcome; the other functions let them reach the caller.
 */
#include "UserStore.h"

#include "Globals.h"
#include "LibFun01.h"
#include "PasswordHash.h"

namespace shell {

namespace {

const QString kUserTitle = QStringLiteral("Validation Message");

// Column names come from this file only.
bool taken(db::Connection& cn, const char* column, const QString& value, long long exceptId)
{
    // The column is spliced into the text, while the value and the id go as bound parameters. Both
    // sides pass through upper(trim()), so " ann" and "ANN " collide. Editing user 7 passes
    // exceptId 7, which skips its own row, so keeping a name unchanged is not refused.
    const std::string sql = std::string("SELECT UserId FROM UserMst WHERE upper(trim(") + column +
                            ")) = upper(trim(?)) AND UserId <> ?";
    // Ids start at 1, so 0 excludes nothing for a new user.
    return !cn.query(sql, {value, exceptId}).empty();
}

// The field travels as an int so the dialog can focus its box. Only the duplicate checks pass
// clear as true; the title defaults to kUserTitle.
Refusal refusal(const char* text, UserField field, bool clear = false, const QString& title = kUserTitle)
{
    return Refusal{QString::fromUtf8(text), title, static_cast<int>(field), clear};
}

} // namespace

// Rows are filtered by NewId, so users of other companies never appear here, though the uniqueness
// checks still count them.
std::vector<UserListRow> ListUsers(db::Connection& secure, int companyId)
{
    std::vector<UserListRow> rows;
    for (const auto& r : secure.query("SELECT UserId, UserName, UserSName FROM UserMst WHERE NewId = ? ORDER BY UserName",
                                      {companyId}))
        rows.push_back({r[0].toInt(), r[1].toQString(), r[2].toQString()});
    return rows;
}

// Looks the row up by id alone, with no company filter; an empty result gives nullopt, otherwise
// the three columns of the first row are used.
std::optional<UserEntry> LoadUser(db::Connection& secure, long long userId)
{
    const auto rs = secure.query("SELECT UserCode, UserName, UserSName FROM UserMst WHERE UserId = ?", {userId});
    if (rs.empty())
        return std::nullopt;
    UserEntry e;
    e.id = userId;
    e.code = rs.at(0, 0).toQString();
    e.name = rs.at(0, 1).toQString();
    e.shortName = rs.at(0, 2).toQString();
    return e;
}

bool UserNameTaken(db::Connection& secure, const QString& name, long long exceptId)
{
    return taken(secure, "UserName", name, exceptId);
}

bool UserCodeTaken(db::Connection& secure, const QString& code, long long exceptId)
{
    return taken(secure, "UserCode", code, exceptId);
}

bool UserShortNameTaken(db::Connection& secure, const QString& shortName, long long exceptId)
{
    return taken(secure, "UserSName", shortName, exceptId);
}

// The order decides which message the user sees. An empty name comes first, then the four length
// limits, then the database lookups, and the password match comes last, so a duplicate name is
// reported even when the passwords also differ. Code and short name are looked up only when they
// are not blank; the name always is.
std::optional<Refusal> ValidateUser(db::Connection& secure, const UserEntry& e)
{
    if (e.name.trimmed().isEmpty())
        return refusal("Enter User Name.", UserField::Name);
    // Longer texts than the columns hold are refused rather than cut, so that what is stored is
    // what the user saw.
    if (auto r = TooLong(e.name, kUserTextMax, QStringLiteral("User Name"), int(UserField::Name), kUserTitle))
        return r;
    if (auto r = TooLong(e.code, kUserTextMax, QStringLiteral("User Code"), int(UserField::Code), kUserTitle))
        return r;
    if (auto r = TooLong(e.shortName, kUserTextMax, QStringLiteral("Short Name"), int(UserField::ShortName),
                         kUserTitle))
        return r;
    if (auto r = TooLong(e.password, kUserTextMax, QStringLiteral("Passward"), int(UserField::Password), kUserTitle))
        return r;
    if (UserNameTaken(secure, e.name, e.id))
        return refusal("User Name already exist", UserField::Name, true);
    if (!e.code.trimmed().isEmpty() && UserCodeTaken(secure, e.code, e.id))
        return refusal("User Code already exist", UserField::Code, true);
    if (!e.shortName.trimmed().isEmpty() && UserShortNameTaken(secure, e.shortName, e.id))
        return refusal("User Short Name already exist", UserField::ShortName, true);
    // Compared exactly, without trimming, so "abc" and "abc " do not match.
    if (e.password != e.confirmPassword)
        return refusal("The Passward does not match the Confirm Passward, please reenter.", UserField::Password,
                       false, QStringLiteral("Validation message"));
    return std::nullopt;
}

// A refusal on the first pass returns before any hash is computed or any transaction is opened. A
// db::DbError thrown anywhere in the try, commit included, gives Failed with the error's text, and
// t is left without commit().
StoreResult SaveUser(db::Connection& secure, const UserEntry& e, int companyId)
{
    StoreResult result;
    try {
        if (auto r = ValidateUser(secure, e)) {
            result.outcome = StoreResult::Outcome::Refused;
            result.refusal = r;
            return result;
        }
        // Only an existing user with both boxes empty keeps the stored password; a new user with
        // empty boxes is stored with the hash of the empty text.
        const bool keepPassword = e.id != 0 && e.password.isEmpty() && e.confirmPassword.isEmpty();
        // Hashing is slow on purpose; it is done before the write lock is taken.
        const QString hash = keepPassword ? QString() : HashPassword(e.password);

        db::Transaction t(secure);
        // Checked again under the lock: another user may have taken the name since.
        if (auto r = ValidateUser(secure, e)) {
            result.outcome = StoreResult::Outcome::Refused;
            result.refusal = r;
            return result;
        }
        long long id = e.id;
        if (id == 0) {
            id = GetNextId(secure, "SELECT max(UserId) FROM UserMst");
            // UserWinName is written as empty text here and in both updates.
            secure.execute("INSERT INTO UserMst (UserId, UserCode, NewId, UserName, UserSName, UserWinName, UserPass) "
                           "VALUES (?, ?, ?, ?, ?, '', ?)",
                           {id, e.code, companyId, e.name, e.shortName, hash});
        } else {
            // A row that was deleted after the dialog loaded it gives Gone, and nothing is
            // written.
            if (secure.query("SELECT UserId FROM UserMst WHERE UserId = ?", {id}).empty()) {
                result.outcome = StoreResult::Outcome::Gone;
                return result;
            }
            if (keepPassword)
                secure.execute("UPDATE UserMst SET UserCode = ?, NewId = ?, UserName = ?, UserSName = ?, "
                               "UserWinName = '' WHERE UserId = ?",
                               {e.code, companyId, e.name, e.shortName, id});
            else
                secure.execute("UPDATE UserMst SET UserCode = ?, NewId = ?, UserName = ?, UserSName = ?, "
                               "UserWinName = '', UserPass = ? WHERE UserId = ?",
                               {e.code, companyId, e.name, e.shortName, hash, id});
        }
        t.commit();
        // The id is set only after a successful commit, so every other outcome leaves it at
        // StoreResult's default.
        result.id = id;
    } catch (const db::DbError& err) {
        result.outcome = StoreResult::Outcome::Failed;
        result.error = QString::fromStdString(err.what());
    }
    return result;
}

// Reads the globals of the open company when it is called, so it reflects whichever company is
// open at that moment.
report::ReportRequest UserListReportRequest()
{
    report::ReportRequest r;
    r.templateName = QStringLiteral("RptTermMst.rpt");
    r.title = QStringLiteral("User Master Report");
    // The users live in the company's user database, not in its master database; the report lists
    // the same users as the window.
    r.selectionFormula = QStringLiteral("{UserMst.NewId} = %1").arg(gNewId);
    r.formulas = {{QStringLiteral("CompName"), gCompName},
                  {QStringLiteral("CompAdd1"), gCompAdd1},
                  {QStringLiteral("CompAdd2"), gCompAdd2},
                  {QStringLiteral("CompCity"), gCompCity},
                  {QStringLiteral("CompPin"), gCompPin}};
    r.dataFiles = QStringList{gSecureDbPath};
    r.destination = report::Destination::Screen;
    return r;
}

} // namespace shell

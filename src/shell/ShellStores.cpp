/*
 * Database reads, checks and writes for the shell's windows. Each free function takes the
 * connection it needs, while RightsStore keeps one shared user-database connection. Password
 * checks tell plain stored values from hashes through IsPasswordHash, and every write stores a
 * hash from HashPassword. Writes run in a db::Transaction that is committed only after every
 * statement has returned.
 */
#include "ShellStores.h"

#include "Globals.h"
#include "LibFun01.h"
#include "PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace shell {

// ---- Support files ----------------------------------------------------------------------------------

ModuleFilesResult PrepareModuleFiles(db::Connection& settings, const QString& programFolder)
{
    ModuleFilesResult result;
    const auto rs = settings.query("SELECT Ext1, FrFile, ToFile FROM Files WHERE MdlId = 16 AND FileType = '1'");
    // An empty list is reported apart from failed copies, so the caller can tell a broken
    // installation from a single missing template.
    if (rs.empty()) {
        result.listEmpty = true;
        return result;
    }
    const QDir dir(programFolder);
    for (const auto& row : rs) {
        if (row[0].toQString() != QLatin1String("0"))
            continue;
        // QFileInfo::fileName drops any folder part, so a stored "data/work.mdb" becomes
        // "work.mdb", resolved in the program folder.
        const QString from = QFileInfo(row[1].toQString().trimmed()).fileName();
        const QString to = QFileInfo(row[2].toQString().trimmed()).fileName();
        // A row with no target name, or whose target already exists, is skipped without being
        // reported.
        if (to.isEmpty() || dir.exists(to))
            continue;
        // An empty template name, a missing template or any failed copy is listed under failed by
        // its template name, which may be empty.
        if (!from.isEmpty() && QFile::copy(dir.filePath(from), dir.filePath(to)))
            result.copied << to;
        else
            result.failed << from;
    }
    return result;
}

bool NoCompanyDefined(db::Connection& sys)
{
    return sys.query("SELECT NewId FROM NewMst LIMIT 1").empty();
}

std::optional<QString> EntryFormName(db::Connection& docSet, int companyId, int yearId, const QString& menuName)
{
    const auto rs = docSet.query("SELECT FormName FROM FormDef WHERE NewId = ? AND OldId = ? AND MenuName = ?",
                                 {companyId, yearId, menuName});
    if (rs.empty())
        return std::nullopt;
    // Only the first row is used when several match.
    return rs.at(0, 0).toQString();
}

int EntryFormDocId(const QString& formName)
{
    if (formName == QLatin1String("frmSales165"))
        return 165;
    if (formName == QLatin1String("frmSales161"))
        return 161;
    return 0;
}

// ---- Company and year ------------------------------------------------------------------------------

QString YearPanelText(const QDate& from, const QDate& to)
{
    // A fixed English locale keeps the month abbreviations the same whatever the system language.
    const QLocale english(QLocale::English);
    return english.toString(from, QStringLiteral("dd-MMM-yyyy")) + QStringLiteral(" - ")
           + english.toString(to, QStringLiteral("dd-MMM-yyyy"));
}

// ---- Login ---------------------------------------------------------------------------------------------

bool TrimmedPasswordMatches(const QString& stored, const QString& typed)
{
    // A stored value that is not a hash is compared as plain text, trimmed on both sides.
    if (!IsPasswordHash(stored))
        return stored.trimmed() == typed.trimmed();
    // Hashes of these passwords are made from the trimmed text; one made as typed elsewhere still
    // verifies.
    return VerifyPassword(stored, typed.trimmed()) || (typed != typed.trimmed() && VerifyPassword(stored, typed));
}

bool ExactPasswordMatches(const QString& stored, const QString& typed)
{
    return VerifyPassword(stored, typed);
}

LoginOutcome CheckLogin(db::Connection& sys, db::Connection* secure, int companyId, const QString& typedName,
                        const QString& typedPassword)
{
    LoginOutcome out;
    // The superuser check comes first and ends the attempt either way: a wrong superuser password
    // gives Failed without company users being tried. userId -1 marks the superuser.
    if (!gSuperUser.isEmpty() && typedName.trimmed() == gSuperUser) {
        const auto rs = sys.query("SELECT usPass FROM MKCompSettings LIMIT 1");
        if (!rs.empty() && TrimmedPasswordMatches(rs.at(0, 0).toQString(), typedPassword)) {
            out.result = LoginResult::Superuser;
            out.userId = -1;
        }
        return out;
    }
    // Without a user database, only the superuser can log in.
    if (!secure)
        return out;
    const auto users = secure->query("SELECT UserId, UserName, UserPass FROM UserMst WHERE NewId = ? ORDER BY rowid",
                                    {companyId});
    if (users.empty()) {
        out.result = LoginResult::NoUsers;
        return out;
    }
    for (const auto& u : users) {
        // Names are compared exactly, case and blanks included. Users are tried in rowid order, so
        // every user sharing the typed name gets a chance, and the first whose password matches
        // wins.
        if (u[1].toQString() == typedName && ExactPasswordMatches(u[2].toQString(), typedPassword)) {
            out.result = LoginResult::CompanyUser;
            out.userId = static_cast<int>(u[0].toInt());
            return out;
        }
    }
    // No match: result stays Failed with userId 0.
    return out;
}

// ---- Change of password --------------------------------------------------------------------------------

PasswordCheck ValidatePasswordChange(const QString& storedOld, const PasswordChange& change)
{
    // The old password is checked trimmed, while the new one and its confirmation only need to
    // agree once trimmed: "abc" and "abc " pass.
    if (!TrimmedPasswordMatches(storedOld, change.oldPassword))
        return PasswordCheck::WrongOld;
    if (change.newPassword.trimmed() != change.confirmPassword.trimmed())
        return PasswordCheck::NotSame;
    return PasswordCheck::Ok;
}

QString ReadSuperUserPassword(db::Connection& sys)
{
    const auto rs = sys.query("SELECT usPass FROM MKCompSettings LIMIT 1");
    // No settings row reads as an empty password.
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

QString ReadUserPassword(db::Connection& secure, int userId)
{
    const auto rs = secure.query("SELECT UserPass FROM UserMst WHERE UserId = ?", {userId});
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

QString ReadUserName(db::Connection& secure, int userId)
{
    const auto rs = secure.query("SELECT UserName FROM UserMst WHERE UserId = ?", {userId});
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

void SaveSuperUserPassword(db::Connection& sys, const QString& newPassword)
{
    // The superuser's password is always compared trimmed, so the trimmed text is what is hashed.
    const QString hash = HashPassword(newPassword.trimmed());
    db::Transaction t(sys);
    // MKCompSettings is handled as a single row: insert when it is empty, otherwise update only
    // the lowest rowid, in line with the LIMIT 1 reads.
    if (sys.query("SELECT usPass FROM MKCompSettings LIMIT 1").empty())
        sys.execute("INSERT INTO MKCompSettings (usPass) VALUES (?)", {hash});
    else
        sys.execute("UPDATE MKCompSettings SET usPass = ? WHERE rowid = (SELECT min(rowid) FROM MKCompSettings)", {hash});
    t.commit();
}

void SaveUserPassword(db::Connection& secure, int userId, const QString& newPassword)
{
    // The new password is hashed exactly as given; no trimming happens here.
    const QString hash = HashPassword(newPassword);
    db::Transaction t(secure);
    // Exactly one row must change. If none does, the throw leaves the transaction uncommitted.
    if (secure.execute("UPDATE UserMst SET UserPass = ? WHERE UserId = ?", {hash, userId}) != 1)
        throw db::DbError(db::DbError::Kind::Other, secure.path(), "the user's row is no longer there");
    t.commit();
}

// ---- User rights -----------------------------------------------------------------------------------------

std::vector<RightsStore::User> RightsStore::users()
{
    std::vector<User> out;
    for (const auto& row : cn_->query("SELECT UserId, UserName FROM UserMst ORDER BY rowid"))
        out.push_back({static_cast<int>(row[0].toInt()), row[1].toQString()});
    return out;
}

QStringList RightsStore::userNames()
{
    QStringList names;
    for (const User& u : users())
        names << u.name;
    return names;
}

bool RightsStore::userExists(int userId)
{
    return !cn_->query("SELECT 1 FROM UserMst WHERE UserId = ?", {userId}).empty();
}

std::optional<int> RightsStore::userIdByName(const QString& name)
{
    // The name is trimmed but stored names are compared as they are; when several users share the
    // name, the lowest rowid wins.
    const auto rs = cn_->query("SELECT UserId FROM UserMst WHERE UserName = ? ORDER BY rowid LIMIT 1", {name.trimmed()});
    if (rs.empty())
        return std::nullopt;
    return static_cast<int>(rs.at(0, 0).toInt());
}

QStringList RightsStore::storedMenus(int userId, const QString& section)
{
    QStringList menus;
    // Rows are filtered by the open company (gNewId) and the trimmed section, and read in
    // UserRightsId order.
    for (const auto& row : cn_->query("SELECT MenuName FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ? "
                                      "ORDER BY UserRightsId",
                                      {userId, section.trimmed(), gNewId}))
        menus << row[0].toQString();
    return menus;
}

bool RightsStore::save(int userId, const QString& section, const std::vector<QString>& menus,
                       const std::optional<QString>& newPassword)
{
    const QString module = section.trimmed();
    // The hash is made before the transaction opens.
    const QString hash = newPassword ? HashPassword(*newPassword) : QString();
    db::Transaction t(*cn_);
    // Read inside the write lock: a user deleted meanwhile gets no rows that nobody could use.
    if (!userExists(userId))
        return false;
    if (newPassword)
        cn_->execute("UPDATE UserMst SET UserPass = ? WHERE UserId = ?", {hash, userId});
    // Delete-then-insert replaces the section's rows; an empty menu list leaves the user with no
    // rights in that section.
    cn_->execute("DELETE FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ?", {userId, module, gNewId});
    for (const QString& menu : menus) {
        // The maximum is read again after each insert, so each menu gets its own id.
        const long long id = GetNextId(*cn_, "SELECT max(UserRightsId) FROM UserRights");
        // The trimmed section fills both SecCd and MdlName, and Rights is always '1'.
        cn_->execute("INSERT INTO UserRights (UserRightsId, NewId, UserId, SecCd, MdlName, MenuName, Rights) "
                     "VALUES (?, ?, ?, ?, ?, ?, '1')",
                     {id, gNewId, userId, module, module, menu.trimmed()});
    }
    t.commit();
    return true;
}

// ---- Company information -----------------------------------------------------------------------------------

const QStringList& CompanyInfoColumns()
{
    // Built once on first call; this order fixes the order of values read and saved for the
    // company row.
    static const QStringList columns = {
        QStringLiteral("NewName"),   QStringLiteral("NewSName"),  QStringLiteral("NewAdd1"),   QStringLiteral("NewAdd2"),
        QStringLiteral("NewCity"),   QStringLiteral("NewZip"),    QStringLiteral("NewState"),  QStringLiteral("NewPhone"),
        QStringLiteral("NewFax"),    QStringLiteral("NewEmail"),  QStringLiteral("NewURL"),    QStringLiteral("NewROAdd1"),
        QStringLiteral("NewROAdd2"), QStringLiteral("NewROCity"), QStringLiteral("NewROZip"),  QStringLiteral("CSTNo"),
        QStringLiteral("SSTNo"),     QStringLiteral("ExRegNo"),   QStringLiteral("EccNo"),     QStringLiteral("ExRange"),
        QStringLiteral("ExDiv"),     QStringLiteral("ExComm")};
    return columns;
}

std::optional<QStringList> ReadCompanyInfoRow(db::Connection& sys, int companyId)
{
    // The row's values are picked by column name, so NewMst columns not in the list are ignored.
    const auto rs = sys.query("SELECT * FROM NewMst WHERE NewId = ?", {companyId});
    if (rs.empty())
        return std::nullopt;
    QStringList values;
    for (const QString& c : CompanyInfoColumns())
        values << rs.at(0, c.toStdString()).toQString();
    return values;
}

bool SaveCompanyInfoRow(db::Connection& sys, int companyId, const QStringList& values)
{
    // Column names come from the fixed list above; every value is bound.
    QString sql = QStringLiteral("UPDATE NewMst SET ");
    const QStringList& columns = CompanyInfoColumns();
    // There is one parameter per column plus the trailing NewId: 22 columns give 23. Missing
    // values bind as empty strings through QStringList::value, and extra values are ignored.
    db::Params params(static_cast<std::size_t>(columns.size()) + 1);
    for (int i = 0; i < columns.size(); ++i) {
        sql += (i ? QStringLiteral(", ") : QString()) + columns.at(i) + QStringLiteral(" = ?");
        params[static_cast<std::size_t>(i)] = db::Value(values.value(i).toStdString());
    }
    sql += QStringLiteral(" WHERE NewId = ?");
    params.back() = db::Value(companyId);
    db::Transaction t(sys);
    // A single updated row means the company row was found.
    const bool found = sys.execute(sql.toStdString(), params) == 1;
    t.commit();
    return found;
}

} // namespace shell

/*
 * Reads, checks, saves and deletes a company's accounts, held in ActMst with a detail row in
 * ActDet. It also searches the company's year databases for postings that use an account.
 * SaveAccount and DeleteAccount refuse reserved ids first. Inside a db::Transaction they then
 * recheck that the account exists, validate it where saving, and write or remove ActMst and ActDet
 * together before the commit. Results come back as a StoreResult: Refused with a Refusal naming
 * the field, Gone when the row vanished, or Failed with the database error text.
 */
#include "AccountStore.h"

#include "Globals.h"
#include "LibFun01.h"
#include "SubMainSal.h"

namespace shell {

// Each entry is one detail field, in the order of the AccountDetails array: the form box, the
// ActDet column, the longest accepted text, and the label for the too-long message. writeDetails
// and LoadAccount splice the column names into SQL text.
const std::array<AccountDetailField, kAccountDetailCount> kAccountDetailFields = {{
    {"TxtAdd1", "MAdd1", 50, "Address1"},
    {"TxtAdd2", "MAdd2", 50, "Address2"},
    {"TxtCity", "MCity", 30, "City"},
    {"TxtPin", "MPin", 10, "Pin"},
    {"TXtState", "MState", 50, "State"},
    {"TxtCountry", "MCountry", 50, "Country"},
    {"TxtPhoneR", "MPhoneR", 30, "Phone-R"},
    {"TxtPhoneO", "MPhoneO", 30, "Phone-O"},
    {"TxtMobile", "MMobile", 15, "Mobile"},
    {"TxtEmail", "MEmail", 50, "Email"},
    {"TxtMURL", "MURL", 50, "URL"},
    {"TXtCSTNo", "CSTNo", 20, "CST No."},
    {"TxtBSTNo", "BSTNo", 20, "BST No."},
    {"TxtExRegNo", "ExRegNo", 50, "Exsice Reg No."},
    {"TxtEccNo", "EccNo", 50, "ECC No"},
    {"TxtExRng", "ExRng", 50, "Exsice Range"},
    {"TxtExDiv", "ExDiv", 50, "Exsice Division"},
    {"TxtExCom", "ExCom", 50, "ExCom"},
}};

const std::array<const char*, 4> kSupplierTypes = {"Manufacturer", "Importer", "Supplier", "None"};

namespace {

const QString kAccountTitle = QStringLiteral("Validation message");

// Wraps a message with the common title and the field's enum number; the last Refusal member is
// false for every account refusal.
Refusal refusal(const char* text, AccountField field)
{
    return Refusal{QString::fromUtf8(text), kAccountTitle, static_cast<int>(field), false};
}

StoreResult refused(Refusal r)
{
    StoreResult result;
    result.outcome = StoreResult::Outcome::Refused;
    result.refusal = std::move(r);
    return result;
}

bool accountExists(db::Connection& master, long long id)
{
    return !master.query("SELECT ActId FROM ActMst WHERE ActId = ?", {id}).empty();
}

void writeDetails(db::Connection& master, long long id, const AccountRecord& a)
{
    // Column names come from the fixed table above; every value is bound.
    db::Params params;
    // Update or insert depends on whether a detail row exists. An update without a supplier type
    // leaves MType out of the SET list, so the stored value stays.
    const bool exists = !master.query("SELECT ActId FROM ActDet WHERE ActId = ?", {id}).empty();
    std::string sql;
    if (exists) {
        sql = "UPDATE ActDet SET ";
        for (std::size_t i = 0; i < kAccountDetailCount; ++i) {
            sql += std::string(i ? ", " : "") + kAccountDetailFields[i].column + " = ?";
            params.emplace_back(a.details[i]);
        }
        if (a.supplierType) {
            sql += ", MType = ?";
            params.emplace_back(*a.supplierType);
        }
        sql += " WHERE ActId = ?";
        params.emplace_back(id);
    } else {
        // Placeholders are built alongside the column list, so columns, markers and params stay in
        // step: ActId, the 18 detail columns, then MType when present, giving 19 or 20 markers.
        std::string marks = "?";
        sql = "INSERT INTO ActDet (ActId";
        params.emplace_back(id);
        for (std::size_t i = 0; i < kAccountDetailCount; ++i) {
            sql += std::string(", ") + kAccountDetailFields[i].column;
            marks += ", ?";
            params.emplace_back(a.details[i]);
        }
        if (a.supplierType) {
            sql += ", MType";
            marks += ", ?";
            params.emplace_back(*a.supplierType);
        }
        sql += ") VALUES (" + marks + ")";
    }
    master.execute(sql, params);
}

} // namespace

bool GroupTypeHasDetails(const QString& groupType)
{
    // Surrounding blanks and letter case are ignored, so " asst" counts as ASST.
    const QString t = groupType.trimmed().toUpper();
    return t == QLatin1String("ASST") || t == QLatin1String("LIAB") || t == QLatin1String("EMPY");
}

std::vector<AccountGroup> LoadAccountGroups(db::Connection& master, int companyId)
{
    std::vector<AccountGroup> groups;
    for (const auto& r : master.query("SELECT ActGrpId, ActGrpName, ActGrpType FROM ActGrpMst WHERE NewId = ? "
                                      "ORDER BY ActGrpName",
                                      {companyId}))
        groups.push_back({int(r[0].toInt()), r[1].toQString(), r[2].toQString()});
    return groups;
}

QString AccountGroupType(db::Connection& master, int groupId)
{
    return GetFieldValue(master, "SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = ?", {groupId}).toQString();
}

long long ProposeAccountId(db::Connection& master)
{
    // Whatever GetNextId returns, the proposal is at least kLastReservedAccountId + 1, so no
    // reserved id is offered.
    return std::max(GetNextId(master, "SELECT max(ActId) FROM ActMst"), kLastReservedAccountId + 1);
}

std::optional<ShownAccount> LoadAccount(db::Connection& master, long long accountId)
{
    const auto rs = master.query("SELECT ActName, ActUsrCode1, ActGrpId FROM ActMst WHERE ActId = ?", {accountId});
    if (rs.empty())
        return std::nullopt;
    ShownAccount shown;
    AccountRecord& a = shown.record;
    a.id = accountId;
    a.name = rs.at(0, 0).toQString();
    a.code = rs.at(0, 1).toQString();
    a.groupId = int(rs.at(0, 2).toInt());
    const auto group = master.query("SELECT ActGrpName FROM ActGrpMst WHERE ActGrpId = ?", {a.groupId});
    if (!group.empty())
        shown.groupName = group.at(0, 0).toQString();
    std::string columns = "MType";
    for (const auto& f : kAccountDetailFields)
        columns += std::string(", ") + f.column;
    const auto det = master.query("SELECT " + columns + " FROM ActDet WHERE ActId = ?", {accountId});
    if (!det.empty()) {
        // When several detail rows come back, the last one returned is the one shown.
        const auto& row = det.row(det.size() - 1);
        shown.storedType = row[0];
        for (std::size_t i = 0; i < kAccountDetailCount; ++i)
            a.details[i] = row[i + 1].toQString();
        const auto t = row[0];
        // storedType keeps the raw value, but supplierType is set only for 1 to 4. A Null or
        // out-of-range MType therefore shows as unchosen, and a save without a choice leaves it
        // untouched.
        if (!t.isNull() && t.toInt() >= 1 && t.toInt() <= 4)
            a.supplierType = int(t.toInt());
    }
    return shown;
}

std::optional<Refusal> RefuseReservedAccount(long long accountId)
{
    // Every id of 30 or less is refused, including zero and negatives.
    if (accountId > kLastReservedAccountId)
        return std::nullopt;
    return refusal("Upto 30 are reserved accounts, those cannot be edited or deleted.", AccountField::None);
}

std::optional<Refusal> ValidateAccount(db::Connection& master, int companyId, const AccountRecord& a)
{
    // Checks run in a fixed order and the first failure is returned: name, group, lengths, then
    // the duplicate look-ups that need the database.
    if (a.name.trimmed().isEmpty())
        return refusal("Please enter Account name", AccountField::Name);
    if (a.groupId == 0)
        return refusal("Please select account group.", AccountField::Group);
    // Longer texts than the columns hold are refused rather than cut.
    if (auto r = TooLong(a.name, kAccountNameMax, QStringLiteral("Account Name"), int(AccountField::Name),
                         kAccountTitle))
        return r;
    if (auto r = TooLong(a.code, kAccountCodeMax, QStringLiteral("Account Code"), int(AccountField::Code),
                         kAccountTitle))
        return r;
    for (std::size_t i = 0; i < kAccountDetailCount; ++i) {
        const auto& f = kAccountDetailFields[i];
        // Each detail refusal points at its own box, AccountField::Detail plus the index; City,
        // the third entry, is Detail + 2.
        if (auto r = TooLong(a.details[i], f.maxLength, QString::fromUtf8(f.label),
                             int(AccountField::Detail) + int(i), kAccountTitle))
            return r;
    }
    // Duplicates are matched without regard to case within the company, excluding the account's
    // own id, so resaving an unchanged account does not clash with itself. A blank code is not
    // looked up.
    if (!master.query("SELECT ActId FROM ActMst WHERE NewId = ? AND ActId <> ? AND upper(ActName) = upper(?)",
                      {companyId, a.id, a.name})
             .empty())
        return refusal("This account name already exists.", AccountField::Name);
    if (!a.code.trimmed().isEmpty()
        && !master.query("SELECT ActId FROM ActMst WHERE NewId = ? AND ActId <> ? AND upper(ActUsrCode1) = upper(?)",
                         {companyId, a.id, a.code})
                .empty())
        return refusal("This code already exists.", AccountField::Code);
    return std::nullopt;
}

StoreResult SaveAccount(db::Connection& master, const AccountRecord& account, bool isNew, int companyId, int yearId)
{
    StoreResult result;
    try {
        // A copy, because a new account's id may be replaced below, and the result reports the id
        // actually used.
        AccountRecord a = account;
        if (!isNew)
            if (auto r = RefuseReservedAccount(a.id))
                return refused(*r);

        // The existence and duplicate checks run inside the transaction, so they see the same
        // state the writes change.
        db::Transaction t(master);
        if (isNew) {
            // Somebody else may have taken the proposed id since New; the next free one is used.
            if (a.id <= kLastReservedAccountId || accountExists(master, a.id))
                a.id = std::max(GetNextId(master, "SELECT max(ActId) FROM ActMst"), kLastReservedAccountId + 1);
        } else if (!accountExists(master, a.id)) {
            result.outcome = StoreResult::Outcome::Gone;
            return result;
        }
        // Checked under the write lock, so two users cannot both add the same name.
        if (auto r = ValidateAccount(master, companyId, a))
            return refused(*r);

        if (isNew)
            master.execute("INSERT INTO ActMst (ActId, ActName, ActGrpId, NewId, OldId, ActUsrCode1) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                           {a.id, a.name, a.groupId, companyId, yearId, a.code});
        else
            master.execute("UPDATE ActMst SET ActName = ?, ActGrpId = ?, NewId = ?, OldId = ?, ActUsrCode1 = ? "
                           "WHERE ActId = ?",
                           {a.name, a.groupId, companyId, yearId, a.code, a.id});
        writeDetails(master, a.id, a);
        t.commit();
        result.id = a.id;
    } catch (const db::DbError& e) {
        // Any database error from the checks or the writes skips the commit and is reported as
        // Failed with its text.
        result.outcome = StoreResult::Outcome::Failed;
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

AccountUse FindAccountUse(db::Connection& sys, int companyId, long long accountId)
{
    AccountUse use;
    db::Recordset years;
    try {
        years = sys.query("SELECT DbName FROM OldMst WHERE NewId = ? ORDER BY OldId", {companyId});
    } catch (const db::DbError& e) {
        // When the list of years cannot be read, the error's file is reported as unreadable before
        // any year is opened.
        use.state = AccountUse::State::Unreadable;
        use.file = QString::fromStdString(e.file());
        return use;
    }
    for (const auto& y : years) {
        const QString path = ProgramFilePath(y[0].toQString().trimmed());
        try {
            db::ConnectionPtr cn;
            // The open year's file is read through the shared connection instead of a second
            // connection on the same path; other years are opened one by one.
            if (gcnYear && QString::fromStdString(gcnYear->path()) == path)
                cn = gcnYear;
            else
                cn = OpenDatabase(path);
            // The party of a challan or an invoice, of a sales order, or an account of a voucher line:
            // deleting any of these would leave a posted entry without its account.
            const bool used =
                !cn->query("SELECT 1 FROM SP WHERE Act1Id = ? LIMIT 1", {accountId}).empty()
                || !cn->query("SELECT 1 FROM SPOrd WHERE ActId = ? LIMIT 1", {accountId}).empty()
                || !cn->query("SELECT 1 FROM File2 WHERE ActId = ? LIMIT 1", {accountId}).empty();
            // The search stops at the first year that uses the account or cannot be read, and file
            // names that year. Free means every listed year was read and none uses the account.
            if (used) {
                use.state = AccountUse::State::InUse;
                use.file = path;
                return use;
            }
        } catch (const db::DbError&) {
            use.state = AccountUse::State::Unreadable;
            use.file = path;
            return use;
        }
    }
    return use;
}

StoreResult DeleteAccount(db::Connection& master, long long accountId)
{
    StoreResult result;
    // The reserved check needs only the id, so it runs before any transaction is opened.
    if (auto r = RefuseReservedAccount(accountId))
        return refused(*r);
    try {
        db::Transaction t(master);
        if (!accountExists(master, accountId)) {
            result.outcome = StoreResult::Outcome::Gone;
            return result;
        }
        // ActMst and ActDet are deleted in the same transaction, so no detail row outlives its
        // account.
        master.execute("DELETE FROM ActMst WHERE ActId = ?", {accountId});
        master.execute("DELETE FROM ActDet WHERE ActId = ?", {accountId});
        t.commit();
        result.id = accountId;
    } catch (const db::DbError& e) {
        result.outcome = StoreResult::Outcome::Failed;
        result.error = QString::fromStdString(e.what());
    }
    return result;
}

} // namespace shell

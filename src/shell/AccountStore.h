#pragma once

// The accounts of a company (ActMst with its details row ActDet in the company's master database):
// groups, the id proposal, the checks, the save and delete, and the in-use check over the year files.

#include "AdminRefusal.h"
#include "db/Connection.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace shell {

// Accounts 1 to 30 are the product's own; user accounts start at 31.
inline constexpr long long kLastReservedAccountId = 30;
inline constexpr int kAccountNameMax = 50;
inline constexpr int kAccountCodeMax = 15;

enum class AccountField { None, Name, Code, Group, Detail };

struct AccountGroup {
    int id = 0;
    QString name;
    QString type;
};

// Group types whose accounts carry an address and tax numbers.
bool GroupTypeHasDetails(const QString& groupType);

// A box of the details frame and the ActDet column behind it.
struct AccountDetailField {
    const char* box;
    const char* column;
    int maxLength;
    const char* label;
};
inline constexpr std::size_t kAccountDetailCount = 18;
extern const std::array<AccountDetailField, kAccountDetailCount> kAccountDetailFields;
using AccountDetails = std::array<QString, kAccountDetailCount>;

// The supplier types of ActDet.MType, 1 to 4.
extern const std::array<const char*, 4> kSupplierTypes;

struct AccountRecord {
    long long id = 0;
    QString name;
    QString code;
    int groupId = 0;
    AccountDetails details;
    // 1 to 4 when chosen; nothing leaves the stored type as it is.
    std::optional<int> supplierType;
};

// An account as read back, with the stored type as it stands (Null, or any number).
struct ShownAccount {
    AccountRecord record;
    QString groupName;     // empty when the group is not among the company's
    db::Value storedType;
};

std::vector<AccountGroup> LoadAccountGroups(db::Connection& master, int companyId);
QString AccountGroupType(db::Connection& master, int groupId);

// The id a new account is offered: the largest of the whole table plus one, never a reserved id.
long long ProposeAccountId(db::Connection& master);

std::optional<ShownAccount> LoadAccount(db::Connection& master, long long accountId);

// The checks of Save, in their order; the first that fails. `accountId` is the account's own id,
// excluded from the duplicate look-ups.
std::optional<Refusal> ValidateAccount(db::Connection& master, int companyId, const AccountRecord& account);

// The reserved-accounts refusal for an id of 30 or less.
std::optional<Refusal> RefuseReservedAccount(long long accountId);

// Writes ActMst and ActDet together in one transaction, after the checks have passed under its lock.
// A new account whose proposed id was taken meanwhile gets the next free one (the result's id).
// Gone: the edited account was deleted by somebody else.
StoreResult SaveAccount(db::Connection& master, const AccountRecord& account, bool isNew, int companyId,
                        int yearId);

// Whether the account is the party of a posted entry in any year file of the company.
struct AccountUse {
    enum class State { Free, InUse, Unreadable };
    State state = State::Free;
    QString file;      // the year file that holds a use, or could not be read
};
// `sys` lists the company's years (OldMst); year files are opened in the program folder. The open
// year's file is read through gcnYear.
AccountUse FindAccountUse(db::Connection& sys, int companyId, long long accountId);

// Deletes ActMst and ActDet together in one transaction. Gone: the row was no longer there.
StoreResult DeleteAccount(db::Connection& master, long long accountId);

} // namespace shell

#pragma once

// The master look-ups of the document windows: a typed code or name is turned into the master row
// behind it (product, unit, packing, party or customer account), so that the window keeps only the
// id. Codes and names are compared trimmed and in capitals on both sides; typed text only ever
// reaches SQL as a bound value. A failed read is shown to the user and reads as "not found".

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Account-group types (ActGrpMst.ActGrpType) that a window's account boxes accept.
using GroupTypes = std::vector<QString>;
// Those of the party and customer of most document windows.
inline const GroupTypes PartyGroupTypes{QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("EMPY"),
                                        QStringLiteral("PRTY"), QStringLiteral("CASH")};
// Account group proposed for an account added from a document window.
inline constexpr int NewPartyGrpId = 4;

// One entry of a window's list: its text and the id behind it.
struct ListEntry {
    QString text;
    long id = 0;
};

struct ProductInfo {
    int prdId = 0;
    QString code;          // PrdCode
    QString name;          // PrdName
    int unitId = 0;        // PrdUnit1Id, the default unit
    QString unitName;      // UnitsName of that unit
};

struct AccountInfo {
    int actId = 0;
    QString code;          // ActUsrCode1
    QString name;          // ActName
    bool partyType = false; // its group's type is one of the group types asked for
};

// The lists a document window fills at load (company master).
// The company's accounts of the group types, by name.
std::vector<ListEntry> PartyList(db::Connection& master, int newId, const GroupTypes& types = PartyGroupTypes);
std::vector<ListEntry> ProductList(db::Connection& master, int newId);   // by name
std::vector<ListEntry> UnitList(db::Connection& master);                 // short names
std::vector<ListEntry> PackingList(db::Connection& master);              // packing methods

// The company's product by code or by name; nothing when none matches (or its id is not above 0).
std::optional<ProductInfo> ProductByCode(db::Connection& master, int newId, const QString& code);
std::optional<ProductInfo> ProductByName(db::Connection& master, int newId, const QString& name);
// A product's code, name and default unit by its id.
std::optional<ProductInfo> ProductById(db::Connection& master, long prdId);

// The unit whose short name matches.
std::optional<int> UnitByShortName(db::Connection& master, const QString& name);
// The packing method whose type matches the text, both compared trimmed and in capitals.
std::optional<int> PackingByType(db::Connection& master, const QString& text);

// The company's account by the user's code or by name, with the result of the group-type test.
std::optional<AccountInfo> AccountByCode(db::Connection& master, int newId, const QString& code,
                                         const GroupTypes& types = PartyGroupTypes);
std::optional<AccountInfo> AccountByName(db::Connection& master, int newId, const QString& name,
                                         const GroupTypes& types = PartyGroupTypes);
std::optional<AccountInfo> AccountById(db::Connection& master, long actId, const GroupTypes& types = PartyGroupTypes);

// Name of an account group; empty when missing.
QString AccountGroupName(db::Connection& master, int groupId);

// The sale rate of a product on a date, the party's own rate first (GetPrdRate, kind 2); 0 when
// none or when the read fails.
double ProductSaleRate(const QDate& date, long prdId, long partyId);

// Opens the account master on a new account with the name (in capitals, locked) and the group
// preset, modally. Returns the new account's id, 0 when the user did not save one.
using AddAccountFunction = std::function<long(QWidget* parent, const QString& name, const QString& groupName)>;

#pragma once

// The invoice window's own reads and the one row it adds: the excisable goods, the party's address,
// what a reset proposes from the latest invoice, the header lists drawn from the year file, and the
// checks a product meets before it stands on a line (the party's sales orders, the stock). Typed
// text reaches SQL only as a bound value. A failed read is shown and reads as "nothing found".

#include "DocLookups.h"
#include "DocNotice.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// Group types of the consignee and customer, in their look-ups and in their lists.
inline const GroupTypes ConsigneeGroupTypes{QStringLiteral("ASST"), QStringLiteral("LIAB"), QStringLiteral("SUPL"),
                                            QStringLiteral("CUST"), QStringLiteral("EMPY"), QStringLiteral("CASH")};

// The find-or-add lists of the invoice windows: a typed name not in its master table is added, after
// the window's question, under the next free id.
enum class FindOrAddMaster {
    ExcisableGoods,     // ExGood: ExGoodId, ExGoodName
    RemovalNature,      // NatRmvMst: NatRmvId, NatOfRmv (161)
    ConsigneeCategory,  // CngeeCat: CatId, Category (161)
};
// The table's names with their ids, by name.
std::vector<ListEntry> MasterNameList(db::Connection& master, FindOrAddMaster which);
// The id of the row whose name, trimmed and in capitals, matches; 0 when none.
long MasterIdByName(db::Connection& master, FindOrAddMaster which, const QString& name);
// The name of a row; empty when the row is gone.
QString MasterNameById(db::Connection& master, FindOrAddMaster which, long id);
// Adds the name as typed under the next free id, read and inserted in one short transaction. The
// new id; 0 after a failure has been shown.
long AddMasterName(db::Connection& master, FindOrAddMaster which, const QString& name);
// "Nature of Removal not found." and the like.
QString MasterNotFoundText(FindOrAddMaster which);

// Excisable goods (ExGood), by name.
std::vector<ListEntry> ExcisableGoodsList(db::Connection& master);
// The id of the goods whose name, trimmed and in capitals, matches; 0 when none.
long ExcisableGoodsId(db::Connection& master, const QString& name);
// The goods' name; empty when the row is gone.
QString ExcisableGoodsName(db::Connection& master, long id);
// Adds the goods under the next free id, read and inserted in one short transaction; the name is
// stored as typed. The new id; 0 after a failure has been shown.
long AddExcisableGoods(db::Connection& master, const QString& name);

// The three address lines and the city of an account joined by single blanks; empty when the
// account has no address row or any of the four parts is missing.
QString PartyAddress(db::Connection& master, long actId);

// The excisable goods of the company's and year's latest invoice (the highest SPId among those of
// the latest date) when they still exist; 0 otherwise.
long LatestInvoiceExGood(db::Connection& year, db::Connection& master, int newId, int oldId);

// Chapter heads of the year's sales orders and transporters of the year's documents.
std::vector<QString> YearChapterHeads(db::Connection& year, int newId, int oldId);
std::vector<QString> YearTransporters(db::Connection& year, int newId, int oldId);

// Whether a sales order of the party in the company and year, dated on or before the date, has a
// line with the product (OrderCheckOnProduct).
bool ProductInPartyOrder(db::Connection& year, int newId, int oldId, long prdId, long partyId, const QDate& date);
Notice ProductNotInOrderNotice();

// The closing stock of a product on a date over saved documents (the stock control's measure),
// leaving out the stock entries named in `ownEntries`: an edited invoice's own entries (its own and
// its automatic documents'), which its save writes anew, so that what it issued before is not
// counted as issued already. Nothing after a failed read, which has been shown.
std::optional<long long> ProductStock(db::Connection& year, long prdId, const QDate& date, int newId, int oldId,
                                      const std::vector<long>& ownEntries = {});

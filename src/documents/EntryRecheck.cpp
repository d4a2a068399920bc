#include "EntryRecheck.h"

#include "Format.h"
#include "LibFun01.h"
#include "lookups/DocumentKinds.h"
#include "lookups/PendingBalance.h"

#include <map>
#include <utility>

namespace {

// Balances are sums of stored quantities: what lies within this many decimals of zero is nothing.
constexpr int kQtyDecimals = 6;

Notice validation(const QString& text)
{
    return Notice{text, QStringLiteral("Validation Message"), prompt::Icon::Information};
}

PendingBalances balancesOf(db::Connection& year, db::Connection& sys, long offerId, bool& found)
{
    const auto base = BaseOfOffer(year, offerId);
    found = base.has_value();
    if (!found)
        return {};
    // Inside the save's transaction a year file that cannot be read is thrown, never left out.
    auto balances = GetPendingQtysAllYears(*base, sys);
    if (!balances)
        throw db::DbError(db::DbError::Kind::Other, std::string(), "The pending balance could not be worked out.");
    return std::move(*balances);
}

} // namespace

void RecheckEntry(db::Connection& year, db::Connection& sys, const EntryRecheck& check)
{
    // The first line of each base and product, in line order.
    std::map<std::pair<long, long>, int> firstLine;
    std::vector<std::pair<long, long>> order;
    for (const DrawnQuantity& d : check.drawn) {
        if (d.baseOfferId <= 0 || !(d.qty > 0))
            continue;
        const auto key = std::make_pair(d.baseOfferId, d.prdId);
        if (firstLine.emplace(key, d.lineIndex).second)
            order.push_back(key);
    }
    std::map<long, PendingBalances> balances;   // base offer -> its balances, with this save's draws
    for (const auto& key : order) {
        auto it = balances.find(key.first);
        if (it == balances.end()) {
            bool found = false;
            PendingBalances b = balancesOf(year, sys, key.first, found);
            // A base that is gone has refused the save already where the draw was written.
            if (!found)
                continue;
            it = balances.emplace(key.first, std::move(b)).first;
        }
        const auto balance = it->second.find(key.second);
        const double left = RoundHalfAway(balance == it->second.end() ? 0.0 : balance->second, kQtyDecimals);
        if (left < 0)
            throw EntryRecheckRefused(validation(QStringLiteral("Quantity can not more than balance quantity.")),
                                      firstLine.at(key));
    }

    // The challan billed by its number may have been deleted since its number was typed.
    if (check.billedChallanId > 0 && check.billedChallanId != check.storedChallanId &&
        !RecordExists(year, "SELECT 1 FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ? AND DocId = ?",
                      {check.billedChallanId, check.newId, check.oldId, DocIdDC164}))
        throw EntryRecheckRefused(validation(QStringLiteral("Can't save. Somebody else has deleted this DC.")), -1);
    if (check.billedChallanId > 0 &&
        RecordExists(year,
                     "SELECT 1 FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND SPId <> ? AND DCGRN = ? LIMIT 1",
                     {check.newId, check.oldId, check.docId, check.spId, check.billedChallanId}))
        throw EntryRecheckRefused(validation(QStringLiteral("For this DC, Sales invoice is already prepared.")), -1);
}

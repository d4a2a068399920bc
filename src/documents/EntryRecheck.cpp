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

PendingBalances balancesOf(db::Connection& sys, const BaseDocKey& base, const OwnBill& own)
{
    // Inside the save's transaction a year file that cannot be read is thrown, never left out.
    auto balances = GetPendingQtysAllYears(base, sys, own);
    if (!balances)
        throw db::DbError(db::DbError::Kind::Other, std::string(), "The pending balance could not be worked out.");
    return std::move(*balances);
}

// The base as the clerk knows it: its prefix and number, a schedule's marked as the link report marks
// it.
QString baseName(const BaseDocKey& base)
{
    const QString number = base.docPref.trimmed() + QString::number(base.docNo);
    return base.docType.trimmed() == DocTypeSchedule ? QStringLiteral("Sch") + number : number;
}

bool isInvoice(int docId)
{
    return docId == DocIdSales165 || docId == DocIdSales161;
}

// A draw by an invoice other than ?5 on an offer of the challan ?1 of the company ?2 and year ?3.
const std::string kInvoiceDrawOnChallan =
    std::string("SELECT 1 FROM LnkNew1 n1"
                " CROSS JOIN LnkTrn2 t2 ON ") +
    kDrawOnOffer +
    " CROSS JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id"
    " WHERE n1.TrnId = ?1 AND upper(trim(n1.DocType)) = upper(trim(?4)) AND n1.NewId = ?2 AND n1.OldId = ?3"
    " AND n1.DocId = ?6 AND upper(trim(t1.DocType)) = upper(trim(?4)) AND t1.DocId IN (?7, ?8) AND t1.TrnId <> ?5"
    " LIMIT 1";

} // namespace

bool ChallanBilledElsewhere(db::Connection& year, db::Connection& sys, int newId, int oldId, long challanId,
                            long invoiceId)
{
    if (!year.query("SELECT 1 FROM SP WHERE NewId = ? AND OldId = ? AND DocId IN (?, ?) AND SPId <> ? AND DCGRN = ?"
                    " LIMIT 1",
                    {newId, oldId, DocIdSales165, DocIdSales161, invoiceId, challanId})
             .empty())
        return true;
    for (const auto& y : sys.query("SELECT OldId FROM OldMst WHERE NewId = ? ORDER BY OldId", {newId})) {
        const int fileYear = static_cast<int>(y[0].toInt());
        db::Connection& cn = fileYear == oldId ? year : YearFileOf(sys, newId, fileYear);
        // The invoice's own draws stand in the open year's file only.
        const long own = fileYear == oldId ? invoiceId : 0;
        if (!cn.query(kInvoiceDrawOnChallan,
                       {challanId, newId, oldId, DocTypeSP, own, DocIdDC164, DocIdSales165, DocIdSales161})
                 .empty())
            return true;
    }
    return false;
}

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
    // An invoice's own bill by number is no draw against its own lines.
    const OwnBill own = isInvoice(check.docId) ? OwnBill{check.oldId, check.spId} : OwnBill{};
    std::map<long, PendingBalances> balances;   // base offer -> its balances, with this save's draws
    for (const auto& key : order) {
        auto it = balances.find(key.first);
        if (it == balances.end()) {
            const auto base = BaseOfOffer(year, key.first);
            // A base that is gone has refused the save already where the draw was written.
            if (!base)
                continue;
            // The first key of a base holds its first line.
            if (check.docDate.isValid() && base->docDate.isValid() && base->docDate > check.docDate)
                throw EntryRecheckRefused(
                    validation(QStringLiteral("Can't save. The base document %1 is dated %2, after this document.")
                                   .arg(baseName(*base), base->docDate.toString(QStringLiteral("dd/MM/yyyy")))),
                    firstLine.at(key));
            it = balances.emplace(key.first, balancesOf(sys, *base, own)).first;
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
    if (check.billedChallanId > 0 && check.billedChallanId != check.storedChallanId &&
        ChallanBilledElsewhere(year, sys, check.newId, check.oldId, check.billedChallanId, check.spId))
        throw EntryRecheckRefused(validation(QStringLiteral("For this DC, Sales invoice is already prepared.")), -1);
}

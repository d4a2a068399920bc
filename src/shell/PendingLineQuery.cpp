/*
 * Lists a party's base offers and the lines still open on one offer, and keeps the user's ticks
 * across bases. LoadBaseOffers reads LnkNew1 of the open year file and, for rows whose DocType is
 * "1", asks BaseChallanNumbers for the base's DCNo. BaseChallanNumbers opens other year files on
 * demand and keeps them for the rest of that one call. LoadPendingLines finds the offer's base
 * through BaseOfOffer, keeps one line per product, and drops products whose all-years balance,
 * rounded to six decimals, is not above zero. PendingLineSelection is a plain list searched by the
 * pair of LnkNew2Id and LnkNew1Id.
 */
#include "PendingLineQuery.h"

#include "Format.h"
#include "SubMainSal.h"
#include "YearFile.h"
#include "lookups/PendingBalance.h"

#include <algorithm>
#include <map>

namespace shell {

namespace {

// Quantities are kept to a few decimals; sums of them carry binary noise below that, which must
// neither list a fully drawn line nor show as "0".
constexpr int kQtyDecimals = 6;

// The DCNo of an SP-family base, read in the base's own year file.
class BaseChallanNumbers {
public:
    // The connections are held by reference, so this object must not outlive the caller's year and
    // system connections.
    BaseChallanNumbers(db::Connection& year, int openOldId, db::Connection& sys)
        : year_(year), openOldId_(openOldId), sys_(sys) {}

    // Gives the empty text when the base's year file has no DbName or cannot be opened, or when no
    // SP row matches all four keys; otherwise it gives the first row's DCNo.
    QString dcNo(long trnId, int newId, int oldId, int docId)
    {
        db::Connection* cn = fileOf(newId, oldId);
        if (!cn)
            return {};
        const auto rs = cn->query("SELECT DCNo FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ? AND DocId = ?",
                                  {trnId, newId, oldId, docId});
        return rs.empty() ? QString() : rs.at(0, 0).toQString();
    }

private:
    // The open year uses `year_` directly. Any other OldId is looked up once in OldMst, and the
    // outcome is cached in others_, so each earlier file is tried at most once per LoadBaseOffers
    // call.
    db::Connection* fileOf(int newId, int oldId)
    {
        if (oldId == openOldId_)
            return &year_;
        auto it = others_.find(oldId);
        if (it == others_.end()) {
            db::ConnectionPtr cn;
            const auto name = sys_.query("SELECT DbName FROM OldMst WHERE NewId = ? AND OldId = ?", {newId, oldId});
            const QString file = name.empty() ? QString() : name.at(0, 0).toQString().trimmed();
            if (!file.isEmpty()) {
                // The number is only shown beside the base; a year file that cannot be opened leaves
                // it blank here, and the balance look-up reports that file when its lines are shown.
                try {
                    cn = YearFileConnection(ProgramFilePath(file));
                } catch (const db::DbError&) {
                }
            }
            // A null pointer is cached as well when there is no file name or opening threw, so a
            // failing file is not retried for later rows.
            it = others_.emplace(oldId, cn).first;
        }
        // May be null; dcNo checks for that before querying.
        return it->second.get();
    }

    db::Connection& year_;
    int openOldId_;
    db::Connection& sys_;
    // Connections to earlier year files, keyed by OldId and held for this object's lifetime.
    std::map<int, db::ConnectionPtr> others_;
};

} // namespace

QString PartyName(db::Connection& master, long actId)
{
    const auto rs = master.query("SELECT ActName FROM ActMst WHERE ActId = ?", {actId});
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

QString BaseOfferRow::dateText() const
{
    return docDate.isValid() ? docDate.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

std::vector<BaseOfferRow> LoadBaseOffers(db::Connection& year, int openOldId, db::Connection& sys, long agQDefId,
                                         int newId, long actId, const QDate& upTo)
{
    // Comparing the first ten characters of DocDate with the ISO date keeps rows stored with a
    // time part on the last day. Prefix and number are joined as text for ordering, so "A10" sorts
    // before "A9", and LnkNew1Id breaks ties.
    const auto rs = year.query("SELECT LnkNew1Id, DocType, DocId, DocDate, DocPref, DocNo, TrnId, NewId, OldId"
                               " FROM LnkNew1"
                               " WHERE AgQDefId = ? AND NewId = ? AND ActId = ? AND substr(DocDate, 1, 10) <= ?"
                               " ORDER BY DocDate, ifnull(DocPref, '') || ifnull(DocNo, ''), LnkNew1Id",
                               {agQDefId, newId, actId, upTo.toString(Qt::ISODate)});
    // One look-up object serves every row of the call, so each earlier year file is opened at most
    // once.
    BaseChallanNumbers numbers(year, openOldId, sys);
    std::vector<BaseOfferRow> rows;
    rows.reserve(rs.size());
    for (const auto& r : rs) {
        BaseOfferRow row;
        row.lnkNew1Id = static_cast<long>(r[0].toInt());
        row.docType = r[1].toQString().trimmed();
        row.docId = static_cast<int>(r[2].toInt());
        row.docDate = r[3].toDate();
        row.docPref = r[4].toQString();
        row.docNo = static_cast<long>(r[5].toInt());
        // Only a trimmed DocType of "1" gets a challan number; every other row keeps dcNo empty.
        if (row.docType == QStringLiteral("1"))
            row.dcNo = numbers.dcNo(static_cast<long>(r[6].toInt()), static_cast<int>(r[7].toInt()),
                                    static_cast<int>(r[8].toInt()), row.docId);
        rows.push_back(std::move(row));
    }
    return rows;
}

QString PendingLineRow::balanceText() const
{
    return PlainNumber(balance);
}

QString PendingLineRow::rateText() const
{
    return FormatNum(rate);
}

SelectedPendingLine PendingLineRow::selection() const
{
    return SelectedPendingLine{prdId, balance, rate, lnkNew2Id, lnkNew1Id, srNo};
}

std::optional<std::vector<PendingLineRow>> LoadPendingLines(db::Connection& year, db::Connection& master,
                                                            db::Connection& sys, long lnkNew1Id)
{
    std::vector<PendingLineRow> rows;
    const auto offer = BaseOfOffer(year, lnkNew1Id);
    // An unknown offer, or one with no product lines, returns an empty list rather than
    // std::nullopt. This happens before the balance look-up, so std::nullopt only ever reports a
    // failed balance look-up.
    if (!offer)
        return rows;
    const BaseDocKey& base = *offer;

    // The first line of each product by serial gives the rate, ids and serial that the item carries.
    const auto lines = year.query("SELECT PrdId, LnkNew2Id, SrNo, Rate FROM LnkNew2"
                                  " WHERE LnkNew1Id = ? AND PrdId IS NOT NULL"
                                  " ORDER BY PrdId, SrNo, LnkNew2Id",
                                  {lnkNew1Id});
    if (lines.empty())
        return rows;

    const auto balances = GetPendingQtysAllYears(base, sys);
    if (!balances)
        return std::nullopt;

    // The lines come sorted by PrdId and then SrNo, so the first line of each run of a product has
    // its lowest serial, and later lines of that product are skipped. `first` stops a PrdId of 0
    // from matching the initial lastPrdId.
    long lastPrdId = 0;
    bool first = true;
    for (const auto& l : lines) {
        const long prdId = static_cast<long>(l[0].toInt());
        if (!first && prdId == lastPrdId)
            continue;
        first = false;
        lastPrdId = prdId;

        const auto it = balances->find(prdId);
        // A product missing from the balances counts as 0 and is dropped. Rounding to six decimals
        // turns a leftover such as 1e-12 into 0, so a fully drawn line is not listed.
        const double balance = RoundHalfAway(it == balances->end() ? 0.0 : it->second, kQtyDecimals);
        if (balance <= 0)
            continue;

        PendingLineRow row;
        row.prdId = prdId;
        row.balance = balance;
        row.lnkNew2Id = static_cast<long>(l[1].toInt());
        row.srNo = static_cast<int>(l[2].toInt());
        // The two-decimal rate goes both to the list and into selection(), so what is ticked
        // matches what was shown.
        row.rate = RoundHalfAway(l[3].toDouble(), 2);
        row.lnkNew1Id = lnkNew1Id;
        // One master query runs for each listed product; a product missing from PrdMst leaves code
        // and name empty.
        const auto product = master.query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {prdId});
        if (!product.empty()) {
            row.prdCode = product.at(0, 0).toQString();
            row.prdName = product.at(0, 1).toQString();
        }
        rows.push_back(std::move(row));
    }

    // The list runs in the text order of the offered line ids ("10" before "9").
    std::stable_sort(rows.begin(), rows.end(), [](const PendingLineRow& a, const PendingLineRow& b) {
        return QString::number(a.lnkNew2Id) < QString::number(b.lnkNew2Id);
    });
    return rows;
}

void PendingLineSelection::store(const SelectedPendingLine& line, bool ticked)
{
    // A line is matched on both ids. Unticking a line never stored adds nothing, so state() keeps
    // returning std::nullopt for it.
    for (auto& row : rows_) {
        if (row.line.lnkNew2Id == line.lnkNew2Id && row.line.lnkNew1Id == line.lnkNew1Id) {
            row.ticked = ticked;
            return;
        }
    }
    if (ticked)
        rows_.push_back(Row{line, true});
}

std::optional<bool> PendingLineSelection::state(long lnkNew2Id, long lnkNew1Id) const
{
    for (const auto& row : rows_)
        if (row.line.lnkNew2Id == lnkNew2Id && row.line.lnkNew1Id == lnkNew1Id)
            return row.ticked;
    return std::nullopt;
}

// Keeps the first-tick order. Unticked rows stay in rows_ but are skipped here.
std::vector<SelectedPendingLine> PendingLineSelection::tickedLines() const
{
    std::vector<SelectedPendingLine> out;
    for (const auto& row : rows_)
        if (row.ticked)
            out.push_back(row.line);
    return out;
}

} // namespace shell

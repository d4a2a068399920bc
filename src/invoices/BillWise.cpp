/*
 * Settles a party's open items bill by bill: AgA1 holds what each document leaves open (DocAmt),
 * and AgA2 holds each amount one document sets against another's item, so an item's pending amount
 * is its DocAmt less its AgA2 rows. ListOpenItems, for a new bill, and ListBillAdjustments, for a
 * stored one, build a BillAdjustment from these rows. AutoAdjust, SetAdjustedAmount and
 * ApplyChoice edit it and recompute its totals, and ValidateAdjustments checks it before
 * SaveBillAdjustments writes it in one transaction. RemoveBillAdjustments and SaveNegative undo a
 * bill's settling and give what others set against it back to their own items.
 */
#include "BillWise.h"

#include "Format.h"
#include "LibFun01.h"
#include "Words.h"
#include "db/InsertRow.h"
#include "lookups/DocumentKinds.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using db::Fields;

// Two stored amounts differ by at least a paisa; anything less is the binary fraction's noise.
bool above(double a, double b)
{
    // Example: above(10.004, 10) is false and above(10.01, 10) is true, so !above(x, 0) treats
    // anything up to half a paisa as nothing.
    return a - b > 0.005;
}

Notice validation(const char* text)
{
    return Notice{QString::fromUtf8(text), QStringLiteral("Validation Message"), prompt::Icon::Information};
}

// The 8 characters an item keeps of its extension text, trimmed and padded.
QString ext8(const QString& text)
{
    // The text is cut to 8 characters before trimming, so a longer text loses its tail, and the
    // rest is aligned to width 8.
    return AlignText(8, text.left(8).trimmed(), 0);
}

// The columns that tell one document's rows apart in AgA1 and AgA2: company, location, kind,
// prefix (trimmed, in capitals), number and party, and as each statement needs it the year and the
// effect.
struct Key {
    // Placeholders in where match params in order, so each clause and its value are appended
    // together.
    std::string where;
    db::Params params;
};

Key billKey(const BillIdentity& b, bool withYear, bool withEffect)
{
    Key k;
    // Year and effect are optional: RemoveBillAdjustments matches the year in both effects, while
    // ListBillAdjustments and SaveNegative match the effect in any year.
    k.where = "NewId = ? AND LocId = ? AND DocId = ? AND upper(trim(DocPref)) = upper(trim(?)) AND DocNo = ? "
              "AND ActId = ?";
    k.params = {b.newId, b.locId, b.docId, b.docPref, b.docNo, b.actId};
    if (withYear) {
        k.where += " AND OldId = ?";
        k.params.emplace_back(b.oldId);
    }
    if (withEffect) {
        k.where += " AND trim(ActEffect) = ?";
        k.params.emplace_back(b.ownEffect.trimmed());
    }
    return k;
}

// The same columns taken from a stored AgA2 row: the adjusting document's own item.
Key rowKey(const db::Recordset& rs, std::size_t r, bool withEffect)
{
    Key k;
    // Unlike billKey, the year always counts here, and the values come from the stored row's own
    // columns.
    k.where = "NewId = ? AND OldId = ? AND LocId = ? AND DocId = ? AND upper(trim(DocPref)) = upper(trim(?)) "
              "AND DocNo = ? AND ActId = ?";
    k.params = {rs.at(r, "NewId"), rs.at(r, "OldId"), rs.at(r, "LocId"), rs.at(r, "DocId"),
                rs.at(r, "DocPref").toQString(), rs.at(r, "DocNo"), rs.at(r, "ActId")};
    if (withEffect) {
        k.where += " AND trim(ActEffect) = ?";
        k.params.emplace_back(rs.at(r, "ActEffect").toQString().trimmed());
    }
    return k;
}

int groupOf(db::Connection& master, long actId)
{
    const auto rs = master.query("SELECT ActGrpId FROM ActMst WHERE ActId = ?", {actId});
    return rs.empty() ? 0 : static_cast<int>(rs.at(0, 0).toInt());
}

QString accountName(db::Connection& master, long actId)
{
    const auto rs = master.query("SELECT ActName FROM ActMst WHERE ActId = ?", {actId});
    return rs.empty() ? QString() : rs.at(0, 0).toQString();
}

// A grid row for an item as AgA1 holds it (columns AgA1Id, DocId, DocPref, DocNo, DocDate,
// ActEffect by name).
AdjustmentRow rowOf(const db::Recordset& rs, std::size_t r)
{
    AdjustmentRow row;
    const int docId = static_cast<int>(rs.at(r, "DocId").toInt());
    row.date = rs.at(r, "DocDate").toDate();
    // Items of kind -1 show only their date and side, with no number or voucher type.
    if (docId != -1) {
        row.docNo = rs.at(r, "DocPref").toQString() + QString::number(rs.at(r, "DocNo").toInt());
        row.type = GetVoucherType(docId);
    }
    // An effect of "1" shows Dr; any other value shows Cr.
    row.drCr = rs.at(r, "ActEffect").toQString().trimmed() == QLatin1String("1") ? QStringLiteral("Dr")
                                                                                   : QStringLiteral("Cr");
    row.agA1Id = static_cast<long>(rs.at(r, "AgA1Id").toInt());
    return row;
}

// The party's items of the offered effect, with what is pending of each (its amount less every
// adjustment of the company against it); no year, location or date limit. Oldest first; items of
// one date in the order they were entered.
db::Recordset offeredItems(db::Connection& year, const BillIdentity& b)
{
    // coalesce keeps the full DocAmt for an item with no adjustments, and only adjustments of the
    // same company (j.NewId) count. The parameters follow the placeholders: the company for the
    // sum, then the party, the effect and the company.
    return year.query("SELECT a.AgA1Id, a.DocId, a.DocPref, a.DocNo, a.DocDate, a.ActEffect, "
                      "a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.NewId = ? "
                      "AND j.AgA1Id = a.AgA1Id) AS Pending FROM AgA1 a "
                      "WHERE a.ActId = ? AND a.ActEffect = ? AND a.NewId = ? ORDER BY a.DocDate, a.AgA1Id",
                      {b.newId, b.actId, b.offeredEffect, b.newId});
}

void allocate(BillAdjustment& m, double remaining)
{
    // Fills rows in list order: each gets its whole amount while enough remains, the first that
    // doesn't gets the rest, and later rows are left as they are. Example: amounts 100, 50 and 80
    // with 120 remaining give 100, then 20 (remaining 0), and the loop stops before 80.
    for (auto& row : m.rows) {
        if (!above(remaining, 0))
            break;
        if (!above(row.amount, remaining)) {
            row.adjusted = row.amount;
            remaining = RoundHalfAway(remaining - row.amount);
        } else {
            row.adjusted = RoundHalfAway(remaining);
            remaining = 0;
        }
    }
}

// The bill's own item (company, year, location, kind, prefix, number, party, effect); empty when
// it has none.
db::Recordset ownItem(db::Connection& year, const BillIdentity& b, bool withYear)
{
    const Key k = billKey(b, withYear, true);
    return year.query("SELECT AgA1Id, DocAmt, AgA1Ext FROM AgA1 WHERE " + k.where + " ORDER BY AgA1Id LIMIT 1",
                      k.params);
}

// Adds what an adjustment gave up to the adjusting document's own item, or books it as a new one.
void giveBack(db::Connection& year, const db::Recordset& adj, std::size_t r, double amount, const QString& ext,
              bool matchEffect)
{
    // With matchEffect false, the amount can land on the adjusting document's item of either
    // effect.
    const Key k = rowKey(adj, r, matchEffect);
    const auto item = year.query("SELECT AgA1Id, DocAmt FROM AgA1 WHERE " + k.where + " ORDER BY AgA1Id LIMIT 1",
                                 k.params);
    // An existing item grows by the amount; otherwise a new item is added with the adjustment
    // row's own columns and a DocAmt equal to the amount.
    if (!item.empty()) {
        year.execute("UPDATE AgA1 SET DocAmt = ? WHERE AgA1Id = ?",
                     {RoundHalfAway(item.at(0, 1).toDouble() + amount), item.at(0, 0)});
        return;
    }
    db::InsertRow(year, "AgA1",
                  {{"AgA1Id", GetNextId(year, "SELECT max(AgA1Id) FROM AgA1")}, {"DocAmt", RoundHalfAway(amount)},
                   {"NewId", adj.at(r, "NewId")}, {"OldId", adj.at(r, "OldId")}, {"LocId", adj.at(r, "LocId")},
                   {"DocId", adj.at(r, "DocId")}, {"DocPref", adj.at(r, "DocPref")}, {"DocNo", adj.at(r, "DocNo")},
                   {"DocDate", adj.at(r, "DocDate")}, {"DueDate", adj.at(r, "DueDate")},
                   {"File1Id", adj.at(r, "File1Id")}, {"GrpId", adj.at(r, "GrpId")}, {"ActId", adj.at(r, "ActId")},
                   {"ActEffect", adj.at(r, "ActEffect")}, {"DocRmk", ""},
                   {"AgA1Ext", ext}});
}

// The columns of the bill's own item that follow the bill (all but its key, amount and year).
Fields itemColumns(const BillIdentity& b, int group, const QString& ext)
{
    return {{"LocId", b.locId}, {"DocId", b.docId}, {"DocPref", b.docPref}, {"DocNo", b.docNo},
            {"DocDate", b.docDate}, {"DueDate", b.dueDate}, {"File1Id", b.file1Id}, {"GrpId", group},
            {"ActId", b.actId}, {"ActEffect", b.ownEffect}, {"DocRmk", ""}, {"AgA1Ext", ext8(ext)}};
}

void addOwnItem(db::Connection& year, const BillIdentity& b, int group, double amount)
{
    Fields cols{{"AgA1Id", GetNextId(year, "SELECT max(AgA1Id) FROM AgA1")}, {"DocAmt", RoundHalfAway(amount)},
                {"NewId", b.newId}, {"OldId", b.oldId}};
    const Fields rest = itemColumns(b, group, QString());
    cols.insert(cols.end(), rest.begin(), rest.end());
    db::InsertRow(year, "AgA1", cols);
}

} // namespace

bool IsBillWiseAccount(db::Connection& master, long actId)
{
    // No account gives false; an account whose group the join cannot find counts as bill-wise.
    if (actId <= 0)
        return false;
    const auto rs = master.query("SELECT upper(trim(g.ActGrpType)) FROM ActMst a INNER JOIN ActGrpMst g "
                                 "ON a.ActGrpId = g.ActGrpId WHERE a.ActId = ?",
                                 {actId});
    if (rs.empty())
        return true;
    QStringList codes;
    // NonBillWiseGroupTypes is split on commas with its quotes stripped; the account's group type,
    // trimmed and in capitals, must be none of these codes.
    for (QString part : NonBillWiseGroupTypes.split(QLatin1Char(',')))
        codes << part.remove(QLatin1Char('\'')).trimmed();
    return !codes.contains(rs.at(0, 0).toQString());
}

BillAdjustment ListOpenItems(db::Connection& year, db::Connection& master, const BillIdentity& bill)
{
    BillAdjustment m;
    m.bill = bill;
    // A new bill has no stored adjustments: preAmt is the bill's amount, the rows are the items
    // with more than half a paisa pending, and the whole amount is spread over them oldest first.
    m.newBill = true;
    m.accountName = accountName(master, bill.actId);
    m.preAmt = bill.amount;
    const auto items = offeredItems(year, bill);
    for (std::size_t r = 0; r < items.size(); ++r) {
        const double pending = RoundHalfAway(items.at(r, "Pending").toDouble());
        if (!above(pending, 0))
            continue;
        AdjustmentRow row = rowOf(items, r);
        row.amount = pending;
        m.rows.push_back(row);
    }
    m.total = RoundHalfAway(bill.amount);
    allocate(m, m.total);
    ComputeAdjustTotals(m);
    return m;
}

BillAdjustment ListBillAdjustments(db::Connection& year, db::Connection& master, const BillIdentity& bill)
{
    BillAdjustment m;
    m.bill = bill;
    m.newBill = false;
    m.accountName = accountName(master, bill.actId);

    const auto own = ownItem(year, bill, true);
    // preAmt rebuilds the bill's amount before settling as the own item's DocAmt plus each stored
    // adjustment. Example: an own item of 30 with adjustments of 50 and 20 gives 100.
    double preAmt = own.empty() ? 0.0 : own.at(0, 1).toDouble();

    // The bill's adjustments as stored, with what each item would have pending without this bill.
    const Key k = billKey(bill, false, true);
    // Matched in any year, but only with the bill's own effect.
    const auto adjustments = year.query("SELECT AgA2Id, AgA1Id, AdjAmt FROM AgA2 WHERE " + k.where +
                                            " ORDER BY DocDate, AgA2Id",
                                        k.params);
    std::set<long> listed;
    for (const auto& adj : adjustments) {
        const double adjusted = RoundHalfAway(adj[2].toDouble());
        preAmt += adjusted;
        const auto item = year.query("SELECT a.AgA1Id, a.DocId, a.DocPref, a.DocNo, a.DocDate, a.ActEffect, "
                                     "a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.NewId = ? "
                                     "AND j.AgA1Id = a.AgA1Id) AS Pending FROM AgA1 a WHERE a.AgA1Id = ?",
                                     {bill.newId, adj[1]});
        AdjustmentRow row;
        if (!item.empty()) {
            row = rowOf(item, 0);
            // Pending already excludes this bill's adjustment, so it is added back. Example: an
            // item of 500 with 200 from this bill and 100 from another has pending 200, which
            // gives an amount of 400.
            row.amount = RoundHalfAway(adjusted + item.at(0, "Pending").toDouble());
        } else {
            // An item that is gone can only be given up: this bill's adjustment is all there is of it.
            row.agA1Id = static_cast<long>(adj[1].toInt());
            row.amount = adjusted;
        }
        row.adjusted = adjusted;
        row.agA2Id = static_cast<long>(adj[0].toInt());
        row.storedAdjusted = adjusted;
        // listed keeps these items out of the second pass, so each item shows once.
        listed.insert(row.agA1Id);
        m.rows.push_back(row);
    }
    m.preAmt = RoundHalfAway(preAmt);

    const auto items = offeredItems(year, bill);
    for (std::size_t r = 0; r < items.size(); ++r) {
        const double pending = RoundHalfAway(items.at(r, "Pending").toDouble());
        const long id = static_cast<long>(items.at(r, "AgA1Id").toInt());
        if (!above(pending, 0) || listed.count(id))
            continue;
        AdjustmentRow row = rowOf(items, r);
        row.amount = pending;
        m.rows.push_back(row);
    }

    if (!own.empty())
        m.adjustedByOthers = RoundHalfAway(GetFieldValue(year, "SELECT coalesce(sum(AdjAmt), 0) FROM AgA2 WHERE AgA1Id = ?",
                                               {own.at(0, 0)})
                                     .toDouble());
    // total is the bill's amount as given; the stored adjustments are kept and not spread again.
    m.total = RoundHalfAway(bill.amount);
    ComputeAdjustTotals(m);
    return m;
}

void RemoveBillAdjustments(db::Connection& year, const BillIdentity& bill)
{
    db::Transaction t(year);
    const Key k = billKey(bill, true, false);
    // What the bill settled is pending again.
    year.execute("DELETE FROM AgA2 WHERE " + k.where, k.params);
    // What others settled against the bill goes back to their own items.
    for (const auto& item : year.query("SELECT AgA1Id, AgA1Ext FROM AgA1 WHERE " + k.where + " ORDER BY AgA1Id",
                                       k.params)) {
        // Each adjustment against the bill's item goes back to the adjusting document's item, with
        // an extension joined from the item's 8 characters and the adjustment's own, before the
        // adjustment row and then the item are removed.
        const auto against = year.query("SELECT * FROM AgA2 WHERE AgA1Id = ? ORDER BY AgA2Id", {item[0]});
        for (std::size_t r = 0; r < against.size(); ++r) {
            giveBack(year, against, r, against.at(r, "AdjAmt").toDouble(),
                     ext8(item[1].toQString()) + against.at(r, "AgA2Ext").toQString(), false);
            year.execute("DELETE FROM AgA2 WHERE AgA2Id = ?", {against.at(r, "AgA2Id")});
        }
        year.execute("DELETE FROM AgA1 WHERE AgA1Id = ?", {item[0]});
    }
    t.commit();
}

void ComputeAdjustTotals(BillAdjustment& m)
{
    double sum = 0;
    for (const auto& row : m.rows)
        sum += row.adjusted;
    // Example: a total of 1000, adjBy() 0 and rows of 600 and 300 give adjusted 900 and available
    // 100.
    m.adjusted = RoundHalfAway(sum);
    m.available = RoundHalfAway(m.total - m.adjBy() - m.adjusted);
}

void AutoAdjust(BillAdjustment& m)
{
    const double available = RoundHalfAway(m.total - m.adjBy());
    // Every row is cleared before allocate, because allocate leaves rows beyond the spread amount
    // untouched.
    for (auto& row : m.rows)
        row.adjusted = 0;
    allocate(m, available);
    ComputeAdjustTotals(m);
}

void AcceptOnAccount(BillAdjustment& m, bool on)
{
    m.onAccount = on;
    // Turning on-account on clears every adjustment so the whole amount stays available; turning
    // it off leaves the rows as they are, with no recount.
    if (!on)
        return;
    for (auto& row : m.rows)
        row.adjusted = 0;
    ComputeAdjustTotals(m);
}

std::optional<Notice> CheckAdjustedAmount(const BillAdjustment& m, int row, double amount)
{
    if (row < 0 || row >= static_cast<int>(m.rows.size()))
        return std::nullopt;
    // The checks run in order and the first failure is returned. Example: a total of 1000, adjBy()
    // 0, other rows at 700 and an amount of 400 on a row of 500 pass the first two checks and fail
    // the third, since 1100 exceeds 1000.
    if (above(amount, m.rows[row].amount))
        return validation("Adjusted amount can not be more than Doc Amount.");
    if (above(amount, m.total))
        return validation("Adjusted amount can not be more than Total Amount.");
    double others = 0;
    for (int r = 0; r < static_cast<int>(m.rows.size()); ++r)
        if (r != row)
            others += m.rows[r].adjusted;
    if (above(RoundHalfAway(others + amount), RoundHalfAway(m.total - m.adjBy())))
        return validation("Total Adjusted amount can not be more than Total Amount.");
    return std::nullopt;
}

void SetAdjustedAmount(BillAdjustment& m, int row, double amount)
{
    if (row < 0 || row >= static_cast<int>(m.rows.size()))
        return;
    m.rows[row].adjusted = RoundHalfAway(amount);
    ComputeAdjustTotals(m);
}

std::optional<AdjustmentRefusal> ValidateAdjustments(const BillAdjustment& m)
{
    // A negative available means more was adjusted than the bill allows; the last check fails only
    // when available and adjusted were not computed from the current rows and total.
    if (above(0, m.available))
        return AdjustmentRefusal{validation("Amount is not adjusted properly"), -1};
    for (int r = 0; r < static_cast<int>(m.rows.size()); ++r)
        if (above(m.rows[r].adjusted, m.rows[r].amount))
            return AdjustmentRefusal{validation("Amount is greater than Doc Amount."), r};
    if (std::fabs(RoundHalfAway(m.available + m.adjusted + m.adjBy()) - RoundHalfAway(m.total)) > 0.005)
        return AdjustmentRefusal{validation("Amount is not adjusted properly"), -1};
    return std::nullopt;
}

void SaveBillAdjustments(db::Connection& year, db::Connection& master, const BillAdjustment& m)
{
    const BillIdentity& b = m.bill;
    db::Transaction t(year);
    const int group = groupOf(master, b.actId);

    // Rows brought down to zero lose their stored adjustment before the others are written.
    for (const auto& row : m.rows)
        if (!above(row.adjusted, 0) && row.agA2Id > 0)
            year.execute("DELETE FROM AgA2 WHERE AgA2Id = ?", {row.agA2Id});
    for (const auto& row : m.rows) {
        if (!above(row.adjusted, 0))
            continue;
        long id = row.agA2Id;
        // A row with no stored adjustment, or one removed meanwhile, gets a new AgA2 row holding
        // only its key columns; the update below then writes the rest in both cases.
        if (id <= 0 || !RecordExists(year, "SELECT 1 FROM AgA2 WHERE AgA2Id = ?", {id})) {
            id = GetNextId(year, "SELECT max(AgA2Id) FROM AgA2");
            db::InsertRow(year, "AgA2", {{"AgA2Id", id}, {"AgA1Id", row.agA1Id}, {"NewId", b.newId}, {"OldId", b.oldId}});
        }
        // Each adjustment's DocAmt is the bill's total, and AdjAmt is the part set against the
        // item.
        db::UpdateRow(year, "AgA2",
                      {{"LocId", b.locId}, {"DocId", b.docId}, {"DocPref", b.docPref}, {"DocNo", b.docNo},
                       {"DocDate", b.docDate}, {"DueDate", b.dueDate}, {"File1Id", b.file1Id}, {"GrpId", group},
                       {"ActId", b.actId}, {"ActEffect", b.ownEffect}, {"AgA2Ext", ""}, {"DocAmt", m.total},
                       {"AdjAmt", RoundHalfAway(row.adjusted)}},
                      "AgA2Id", id);
    }

    const auto own = ownItem(year, b, true);
    if (m.newBill) {
        // A new bill with nothing left over writes no own item; otherwise its item holds what is
        // available, either added or overwritten.
        if (!above(m.available, 0))
            return t.commit();
        if (own.empty()) {
            addOwnItem(year, b, group, m.available);
        } else {
            Fields cols{{"DocAmt", RoundHalfAway(m.available)}, {"NewId", b.newId}, {"OldId", b.oldId}};
            const Fields rest = itemColumns(b, group, own.at(0, 2).toQString());
            cols.insert(cols.end(), rest.begin(), rest.end());
            db::UpdateRow(year, "AgA1", cols, "AgA1Id", own.at(0, 0));
        }
        return t.commit();
    }

    if (own.empty()) {
        // A stored bill with no own item gets one only if something is available.
        if (above(m.available, 0))
            addOwnItem(year, b, group, m.available);
        return t.commit();
    }
    // The item keeps the bill's amount less what the bill settles itself: what is available plus
    // what others settled against it (read in this transaction), whatever the item held before. It
    // follows the bill's date and due date also when nothing of it is available any more, so the
    // party's items never show an edited invoice under its old date.
    const double docAmt = RoundHalfAway(m.available + m.adjBy());
    // An amount within half a paisa of zero removes the item, for example available 0 with adjBy()
    // 0.
    if (!above(docAmt, 0) && !above(0, docAmt)) {
        year.execute("DELETE FROM AgA1 WHERE AgA1Id = ?", {own.at(0, 0)});
    } else {
        Fields cols{{"DocAmt", docAmt}};
        const Fields rest = itemColumns(b, group, own.at(0, 2).toQString());
        cols.insert(cols.end(), rest.begin(), rest.end());
        db::UpdateRow(year, "AgA1", cols, "AgA1Id", own.at(0, 0));
    }
    t.commit();
}

void SaveNegative(db::Connection& year, const BillIdentity& bill)
{
    db::Transaction t(year);
    // The bill's own item is matched in any year.
    const auto own = ownItem(year, bill, false);
    const long item = own.empty() ? 0 : static_cast<long>(own.at(0, 0).toInt());
    double remaining = RoundHalfAway(bill.amount);
    // Adjustments against the item keep what the bill's amount covers, oldest first. The first one
    // that exceeds what remains is cut down to it, later ones are cut to zero, and each excess
    // goes back to its adjusting document's item with the effect matched. Example: an amount of
    // 150 against 100, 80 and 40 keeps 100, cuts 80 to 50 and gives back 30, then gives back all
    // 40.
    const auto against = year.query("SELECT * FROM AgA2 WHERE AgA1Id = ? ORDER BY AgA2Id", {item});
    for (std::size_t r = 0; r < against.size(); ++r) {
        const double adjusted = RoundHalfAway(against.at(r, "AdjAmt").toDouble());
        if (above(remaining, adjusted)) {
            remaining = RoundHalfAway(remaining - adjusted);
            continue;
        }
        giveBack(year, against, r, RoundHalfAway(adjusted - remaining), ext8(against.at(r, "AgA2Ext").toQString()), true);
        year.execute("UPDATE AgA2 SET AdjAmt = ? WHERE AgA2Id = ?", {remaining, against.at(r, "AgA2Id")});
        remaining = 0;
    }
    // Adjustments cut to zero are removed.
    year.execute("DELETE FROM AgA2 WHERE AgA1Id = ? AND AdjAmt = 0", {item});
    // The item follows the bill's date and due date, as it does on every other save of the bill.
    year.execute("UPDATE AgA1 SET DocAmt = ?, DocDate = ?, DueDate = ? WHERE AgA1Id = ?",
                 {RoundHalfAway(bill.amount), bill.docDate, bill.dueDate, item});
    // Last, the bill's own adjustments of other items are removed in any year, so the bill settles
    // nothing itself.
    const Key k = billKey(bill, false, true);
    year.execute("DELETE FROM AgA2 WHERE " + k.where, k.params);
    t.commit();
}

BillWiseChoice ChoiceOf(const BillAdjustment& m)
{
    BillWiseChoice c;
    c.onAccount = m.onAccount;
    // Amounts are paired with AgA1Id rather than row position, so ApplyChoice can lay them on a
    // model rebuilt later.
    for (const auto& row : m.rows)
        c.adjusted.emplace_back(row.agA1Id, row.adjusted);
    return c;
}

std::optional<AdjustmentRefusal> ApplyChoice(BillAdjustment& m, const BillWiseChoice& choice)
{
    // The model is cleared first, so rows the choice does not name stay at zero; chosen amounts of
    // half a paisa or less are skipped.
    for (auto& row : m.rows)
        row.adjusted = 0;
    m.onAccount = choice.onAccount;
    if (!choice.onAccount) {
        for (const auto& [item, amount] : choice.adjusted) {
            if (!above(amount, 0))
                continue;
            const auto it = std::find_if(m.rows.begin(), m.rows.end(),
                                         [item = item](const AdjustmentRow& r) { return r.agA1Id == item; });
            // Settled meanwhile by somebody else: nothing of it is offered any more.
            if (it == m.rows.end())
                return AdjustmentRefusal{validation("Amount is greater than Doc Amount."), -1};
            it->adjusted = RoundHalfAway(amount);
        }
    }
    // Totals are recomputed before validation, so a choice that now exceeds an item's amount is
    // refused with the row it concerns.
    ComputeAdjustTotals(m);
    return ValidateAdjustments(m);
}

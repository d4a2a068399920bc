/*
 * Adds products and units to the master tables and answers small product look-ups. Each adding
 * routine opens a db::Transaction on the connection it is given, takes the next id through
 * GetNextId from the table's largest id, inserts the row and commits. A db::DbError before the
 * commit is caught and reported, the transaction is left uncommitted, and the routine returns 0.
 * namePart and addProduct are shared by both product routines: the name parts are found or added
 * first, and the PrdMst row then refers to them by id.
 */
#include "library/Products.h"

#include "Globals.h"
#include "LibFun01.h"
#include "db/InsertRow.h"
#include "library/LibraryReport.h"

#include <string>

namespace {

// The id of a name part (PrdMst<n>) whose stored name, trimmed and in capitals, equals `match`;
// a missing part is added under `stored`. The table is named from the part number, never from input.
long long namePart(db::Connection& cn, int n, const QString& match, const QString& stored, int newId)
{
    // Table and column names follow the part number, e.g. n 3 gives PrdMst3, PrdId3 and PrdName3;
    // only the name to match is bound as a value.
    const std::string table = "PrdMst" + std::to_string(n);
    const std::string id = "PrdId" + std::to_string(n);
    const std::string name = "PrdName" + std::to_string(n);
    // The stored name is trimmed and upper-cased and the argument upper-cased; among several
    // matches the smallest id wins.
    const auto rs = cn.query("SELECT " + id + " FROM " + table + " WHERE upper(trim(" + name + ")) = upper(?)" +
                                 " ORDER BY " + id + " LIMIT 1",
                             {match});
    if (!rs.empty())
        return rs.at(0, 0).toInt();
    // With no match, the new part takes the next id after the table's largest and keeps the
    // `stored` text, which is not trimmed, as its name.
    const long long next = GetNextId(cn, "SELECT max(" + id + ") FROM " + table);
    cn.execute("INSERT INTO " + table + " (" + id + ", NewId, " + name + ") VALUES (?, ?, ?)", {next, newId, stored});
    return next;
}

void addProduct(db::Connection& cn, long long prdId, int newId, const QString& name, long long groupId,
                const QString& noCtrl, const long long (&parts)[5], const db::Value& userId)
{
    // Fixed defaults of a product added from a name alone: unit 1, stock levels 0 and blank
    // descriptive texts. Only the id, company, name, group, numbering control, name parts and user
    // vary.
    db::InsertRow(cn, "PrdMst",
                  {{"PrdId", prdId}, {"NewId", newId}, {"PrdName", name}, {"Prdtype", "3"}, {"PrdGrpId", groupId},
                   {"PrdUnit1Id", 1}, {"PrdMinLevel", 0}, {"PrdMaxLevel", 0}, {"PrdReord", 0},
                   {"PrdNoCtrl", noCtrl}, {"PrdSpec", ""}, {"PrdCode", ""}, {"PrdTerifCls", ""}, {"PrdIdMark", ""},
                   {"PrdChaptHead", ""}, {"PrdExt1", ""}, {"PrdExt2", ""}, {"PrdId1", parts[0]},
                   {"PrdId2", parts[1]}, {"PrdId3", parts[2]}, {"PrdId4", parts[3]}, {"PrdId5", parts[4]},
                   {"UserId", userId}});
}

} // namespace

long AddPrdByName(const QString& name, int newId, const QVariant&, db::Connection& cn)
{
    try {
        db::Transaction t(cn);
        // The part is matched on the trimmed name, but the name as given is stored, both in
        // PrdMst1 and in PrdMst.
        const long long part = namePart(cn, 1, name.trimmed(), name, newId);
        const long long prdId = GetNextId(cn, "SELECT max(PrdId) FROM PrdMst");
        // The company's first product group in row order; a company with no group gives 0.
        const auto group = cn.query("SELECT PrdGrpId FROM PrdGrpMst WHERE NewId = ? ORDER BY rowid LIMIT 1", {newId});
        const long long groupId = group.empty() ? 0 : group.at(0, 0).toInt();
        // Only the first name part is set; the other four stay 0 and the user id is 0.
        addProduct(cn, prdId, newId, name, groupId, QStringLiteral("0"), {part, 0, 0, 0, 0}, 0);
        t.commit();
        return static_cast<long>(prdId);
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Util-01/05) "), e, QStringLiteral("Informative message"));
        return 0;
    }
}

long AddPrdByNameParts(const QString& name, int newId, const QVariant&, db::Connection& cn,
                       const std::function<long()>& chooseGroup)
{
    try {
        QString noCtrl;
        // When gcnSys2 is absent, or NewRes1 has fewer than two characters, the control is empty
        // and falls back to "0".
        if (gcnSys2)
            noCtrl = GetFieldValue(*gcnSys2, "SELECT NewRes1 FROM NewMst WHERE NewId = ?", {gNewId}).toQString().mid(1, 1);
        if (noCtrl.isEmpty())
            noCtrl = QStringLiteral("0");
        // The chooser is a window: it is asked before the write lock is taken.
        const long groupId = chooseGroup ? chooseGroup() : 0;

        db::Transaction t(cn);
        const QString match = name.trimmed();
        long long parts[5] = {0, 0, 0, 0, 0};
        for (int n = 1; n <= 5; ++n) {
            // Part n covers characters 40(n-1) up to 40n-1. A 95-character name gives parts 1 to 3
            // (starts 0, 40 and 80) and stops at part 4, because 95 < 121. Part 1 is always looked
            // up, even for an empty name.
            const int start = 40 * (n - 1);
            if (n > 1 && name.size() < start + 1)
                break;
            // Each part is matched on a slice of the trimmed name and stored from the same slice
            // of the name as given.
            parts[n - 1] = namePart(cn, n, match.mid(start, 40), name.mid(start, 40), newId);
        }
        const long long prdId = GetNextId(cn, "SELECT max(PrdId) FROM PrdMst");
        // PrdName keeps at most 200 characters, the span covered by the five parts. The user id
        // here is an empty value, where AddPrdByName writes 0.
        addProduct(cn, prdId, newId, name.left(200), groupId, noCtrl, parts, db::Value());
        t.commit();
        return static_cast<long>(prdId);
    } catch (const db::DbError& e) {
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("Adding product in master: ") + p.description + QLatin1Char(' ') +
                            QString::number(p.number) + QLatin1Char(' ') + p.source,
                        prompt::Icon::Warning, QStringLiteral("Informtive message"));
        return 0;
    }
}

long AddUnit(db::Connection& cn, const QString& name, const QVariant&, const QVariant&)
{
    try {
        db::Transaction t(cn);
        const long long id = GetNextId(cn, "SELECT max(UnitId) FROM UnitMst");
        const QDate today = QDate::currentDate();
        // Entry and change dates are both today; every other field gets a fixed default.
        db::InsertRow(cn, "UnitMst",
                      {{"UnitId", id}, {"UnitName", name}, {"UnitsName", ""}, {"Unit2Id", 0}, {"UnitConv", 0},
                       {"MOut", "0"}, {"WID", 0}, {"EDT", today}, {"MDT", today}, {"LocIdD", 0}, {"LocIdS", 0},
                       {"LocId", 0}, {"UnitIdOL", 0}});
        t.commit();
        return static_cast<long>(id);
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(Adding unit in master) "), e, QStringLiteral("Informaiton message"));
        return 0;
    }
}

int GetPrdExtDigit(long prdId, db::Connection& cn)
{
    try {
        const auto rs = cn.query("SELECT PrdExt1 FROM PrdMst WHERE PrdId = ?", {prdId});
        if (rs.empty())
            return 0;
        const QString ext = rs.at(0, 0).toQString();
        // E.g. "AB7X" gives 7, while "AB" or "ABC" gives 0.
        return ext.size() >= 3 && ext.at(2).isDigit() ? ext.at(2).digitValue() : 0;
    } catch (const db::DbError&) {
        return 0;
    }
}

std::optional<double> GetBomQty(db::Connection& cn, long bomId, long inputPrdId, int mode)
{
    db::Recordset rs;
    // Mode 1 reads only the header, so `inputPrdId` is not used. Mode 2 also limits the read to
    // the open company through gNewId.
    if (mode == 1)
        rs = cn.query("SELECT OpQty FROM BOM1 WHERE BOM1Id = ?", {bomId});
    else if (mode == 2)
        rs = cn.query("SELECT BOM2.IPQty FROM BOM1 INNER JOIN BOM2 ON BOM1.BOM1Id = BOM2.BOM1Id"
                      " WHERE BOM1.BOM1Id = ? AND BOM2.IPPrdId = ? AND BOM1.NewId = ?",
                      {bomId, inputPrdId, gNewId});
    else
        return std::nullopt;
    // A missing row gives 0, not an empty optional, so the empty optional means only an unknown
    // mode.
    return rs.empty() ? 0.0 : rs.at(0, 0).toDouble();
}

QString GetPrdField1(long prdId)
{
    // Without the company master connection the answer is the empty text, not an error.
    if (!gcnMaster2)
        return {};
    return GetFieldValue(*gcnMaster2, "SELECT PrdFldVal FROM PrdDetFld WHERE PrdId = ? AND PrdFldId = 1", {prdId})
        .toQString();
}

long FindPrdByRange(const QVariant&, long n, db::Connection& cn)
{
    try {
        // The ranges are kept as texts; their leading numbers are compared, in the table's order.
        const auto lows = cn.query("SELECT PrdId, PrdFldVal FROM PrdDetFld WHERE PrdFldId = 6 ORDER BY rowid");
        for (const auto& low : lows) {
            // Both ends are inclusive. E.g. n 150: a low of "100" passes and a high of "199"
            // returns that product, while a low of "200" is skipped.
            if (library::Val(low[1].toQString()) > n)
                continue;
            const auto highs = cn.query("SELECT PrdFldVal FROM PrdDetFld WHERE PrdFldId = 7 AND PrdId = ? ORDER BY rowid",
                                        {low[0]});
            // A product can have several field-7 rows; any one that reaches n is enough.
            for (const auto& high : highs)
                if (library::Val(high[0].toQString()) >= n)
                    return static_cast<long>(low[0].toInt());
        }
        return 0;
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(01/19) "), e, QStringLiteral("Information message"));
        return 0;
    }
}

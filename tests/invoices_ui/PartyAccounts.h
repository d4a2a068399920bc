#pragma once

// What the accounts module leaves in the year file that an invoice window meets: a party's receipts
// with their open items, a later document drawing on an invoice, bills of materials; and the figures
// the tests compare (every table's row count, a party's open items against its vouchers).

#include "BillWise.h"
#include "Globals.h"
#include "LinkPosting.h"
#include "db/Connection.h"
#include "db/InsertRow.h"
#include "lookups/DocumentKinds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace partyaccounts {

inline long long count(const std::string& sql, const db::Params& params = {})
{
    return gcnYear->query(sql, params).at(0, 0).toInt();
}

inline double number(const std::string& sql, const db::Params& params = {})
{
    return gcnYear->query(sql, params).at(0, 0).toDouble();
}

// A receipt of the party as the accounts module books it: a voucher crediting the party, its
// adjustment of the party's open invoices oldest first (on account: none), and its rest open as its
// own item. Gives the receipt's own item (0 when it used its whole amount).
inline long addReceipt(long docNo, const QDate& date, double amount, long party = 31, bool onAccount = true)
{
    db::Transaction t(*gcnYear);
    const long file1 = static_cast<long>(count("SELECT coalesce(max(File1Id), 0) + 1 FROM File1"));
    db::InsertRow(*gcnYear, "File1", {{"File1Id", file1}, {"NewId", gNewId}, {"OldId", gOldId}, {"DocId", "67"},
                                      {"DocPref", "RC"}, {"DocNo", docNo}, {"DocDate", date}, {"ActId", party},
                                      {"ActEffect", "2"}, {"DocAmt", amount}});
    BillIdentity b;
    b.newId = gNewId;
    b.oldId = gOldId;
    b.actId = party;
    b.ownEffect = QStringLiteral("2");
    b.docId = 67;
    b.docPref = QStringLiteral("RC");
    b.docNo = docNo;
    b.docDate = date;
    b.dueDate = date;
    b.offeredEffect = QStringLiteral("1");
    b.file1Id = file1;
    b.amount = amount;
    BillAdjustment m = ListOpenItems(*gcnYear, *gcnMaster, b);
    AcceptOnAccount(m, onAccount);
    SaveBillAdjustments(*gcnYear, *gcnMaster, m);
    t.commit();
    return static_cast<long>(
        count("SELECT coalesce(max(AgA1Id), 0) FROM AgA1 WHERE DocId = 67 AND DocNo = ? AND ActId = ?", {docNo, party}));
}

// The open item of a document of the party (0 when it has none).
inline long itemOf(int docId, long docNo, long party = 31)
{
    return static_cast<long>(count("SELECT coalesce(max(AgA1Id), 0) FROM AgA1 WHERE DocId = ? AND DocNo = ? AND "
                                   "ActId = ?",
                                   {docId, docNo, party}));
}

// What of an open item others have not settled.
inline double pending(long agA1Id)
{
    return number("SELECT DocAmt - (SELECT coalesce(sum(AdjAmt), 0) FROM AgA2 WHERE AgA1Id = ?) FROM AgA1 "
                  "WHERE AgA1Id = ?",
                  {agA1Id, agA1Id});
}

// The party's open items, each pending amount signed by its effect, equal its vouchers' debits less
// credits; no adjustment settles an item that is gone or more than the item holds.
inline void expectPartyBalanced(long party)
{
    const double items = number("SELECT coalesce(sum(CASE WHEN trim(a.ActEffect) = '1' THEN 1 ELSE -1 END * "
                                "(a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.AgA1Id = "
                                "a.AgA1Id))), 0) FROM AgA1 a WHERE a.ActId = ?",
                                {party});
    const double vouchers = number("SELECT coalesce(sum(CASE WHEN trim(ActEffect) = '1' THEN DocAmt ELSE -DocAmt "
                                   "END), 0) FROM File1 WHERE ActId = ?",
                                   {party});
    EXPECT_NEAR(items, vouchers, 0.001) << "party " << party;
    EXPECT_EQ(count("SELECT count(*) FROM AgA2 j WHERE NOT EXISTS (SELECT 1 FROM AgA1 a WHERE a.AgA1Id = j.AgA1Id)"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM AgA1 a WHERE a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j "
                    "WHERE j.AgA1Id = a.AgA1Id) < -0.001"),
              0);
}

// Rows of every table of the year file.
inline std::map<std::string, long long> everyTableCount()
{
    std::map<std::string, long long> counts;
    for (const auto& row : gcnYear->query("SELECT name FROM sqlite_master WHERE type = 'table'"))
        counts[row[0].toText()] = count("SELECT count(*) FROM \"" + row[0].toText() + "\"");
    return counts;
}

// A definition with the invoice kind as base (the demo has none), under which a sales return may
// draw on the invoice; `baseEdit` is what it says of the drawn-on invoice.
inline void addInvoiceDefinition(int agQDefId, int docId, const QString& baseEdit = QString())
{
    db::InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", agQDefId}, {"NewId", gNewId}, {"LinkName", "Invoice to Return"},
                                        {"DocType1", "1"}, {"DocId1", docId}, {"DocType2", "1"}, {"DocId2", 170},
                                        {"BaseEdit", baseEdit}});
}

// A sales return that drew one unit of the invoice's first product through the invoice's offer.
inline void drawOnInvoice(long spId, int agQDefId, long returnNo)
{
    db::Transaction t(*gcnYear);
    LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
    LinkDocument ret;
    ret.docType = DocTypeSP;
    ret.trnId = 5000 + returnNo;
    ret.docId = 170;
    ret.docNo = returnNo;
    ret.docDate = QDate::currentDate();
    ret.actId = 31;
    lp.writeDrawHeader(ret, agQDefId, 0);
    const std::vector<long> offers = OffersOf(*gcnYear, gNewId, gOldId, DocTypeSP, spId);
    ASSERT_FALSE(offers.empty());
    const long prdId = static_cast<long>(count("SELECT PrdId FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId}));
    lp.addDrawnLine(offers.front(), {1, static_cast<int>(prdId), 1, 1, QString()});
    t.commit();
}

struct BomInput {
    long prdId;
    double qty;
    long unitId;
    double rate;
};
// A bill of materials of the company making `opQty` of `outPrd` from the inputs, valid from `from`.
inline void addBom(long id, long outPrd, const QDate& from, double opQty, const std::vector<BomInput>& inputs)
{
    db::InsertRow(*gcnMaster, "BOM1", {{"BOM1Id", id}, {"OpQty", opQty}, {"NewId", gNewId}, {"LocId", 0},
                                       {"OPPrdId", outPrd}, {"DocDate", from}});
    for (const auto& i : inputs)
        db::InsertRow(*gcnMaster, "BOM2", {{"BOM1Id", id}, {"IPPrdId", i.prdId}, {"IPQty", i.qty},
                                           {"IPUnitId", i.unitId}, {"Rate", i.rate}});
}

} // namespace partyaccounts

#pragma once

// What the 165 invoice posts beyond its own rows: the company's production mode and bills of
// materials, the party's open items as receipts leave them, every table's row count, and the party
// balance that the open items must keep.

#include "InvoiceFixture.h"

#include "BillWise.h"
#include "InvoicePostings.h"
#include "InvoiceSettings.h"
#include "Settings.h"

#include <optional>

class PostingsTest : public InvoiceTest {
protected:
    // SysSet.Set1 of the company; nullptr removes the row.
    void setSysSet(const char* set1)
    {
        gcnDocSet->execute("DELETE FROM SysSet WHERE NewId = 1");
        if (set1)
            db::InsertRow(*gcnDocSet, "SysSet", {{"NewId", 1}, {"Set1", set1}});
    }
    // The production mode as the 165 window reads it when it opens.
    static QString productionMode() { return ReadInvoiceSettings(1).productionDocMode; }

    struct Input {
        long prdId;
        double qty;
        long unitId;
        double rate;
    };
    void addBom(long id, long outPrd, const QDate& date, double opQty, const std::vector<Input>& inputs)
    {
        db::InsertRow(*gcnMaster, "BOM1", {{"BOM1Id", id}, {"OpQty", opQty}, {"NewId", 1}, {"LocId", 0},
                                           {"OPPrdId", outPrd}, {"DocDate", date}});
        for (const auto& i : inputs)
            db::InsertRow(*gcnMaster, "BOM2", {{"BOM1Id", id}, {"IPPrdId", i.prdId}, {"IPQty", i.qty},
                                               {"IPUnitId", i.unitId}, {"Rate", i.rate}});
    }

    // Rows of every table of the year file.
    std::map<std::string, long long> everyTableCount()
    {
        std::map<std::string, long long> counts;
        for (const auto& row : gcnYear->query("SELECT name FROM sqlite_master WHERE type = 'table'"))
            counts[row[0].toText()] = count("SELECT count(*) FROM \"" + row[0].toText() + "\"");
        return counts;
    }

    // A receipt of the party as the accounts module books it: a voucher crediting the party and the
    // receipt's adjustment of the party's open invoices, oldest first (on account: none), its rest
    // staying open as its own item.
    long addReceipt(long docNo, const QDate& date, double amount, long party = 31, bool onAccount = true)
    {
        db::Transaction t(*gcnYear);
        const long file1 = count("SELECT coalesce(max(File1Id), 0) + 1 FROM File1");
        db::InsertRow(*gcnYear, "File1", {{"File1Id", file1}, {"NewId", 1}, {"OldId", 1}, {"DocId", "67"},
                                          {"DocPref", "RC"}, {"DocNo", docNo}, {"DocDate", date}, {"ActId", party},
                                          {"ActEffect", "2"}, {"DocAmt", amount}});
        BillIdentity b;
        b.newId = 1;
        b.oldId = 1;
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
        return file1;
    }

    // The party's open items, each pending amount signed by its effect, and the party's vouchers,
    // debits less credits.
    double openItemsBalance(long party)
    {
        return gcnYear
            ->query("SELECT coalesce(sum(CASE WHEN trim(a.ActEffect) = '1' THEN 1 ELSE -1 END * (a.DocAmt - "
                    "(SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.AgA1Id = a.AgA1Id))), 0) "
                    "FROM AgA1 a WHERE a.ActId = ?",
                    {party})
            .at(0, 0)
            .toDouble();
    }
    double voucherBalance(long party)
    {
        return gcnYear
            ->query("SELECT coalesce(sum(CASE WHEN trim(ActEffect) = '1' THEN DocAmt ELSE -DocAmt END), 0) "
                    "FROM File1 WHERE ActId = ?",
                    {party})
            .at(0, 0)
            .toDouble();
    }
    // Every adjustment pairs a debit with a credit of one party and none settles more than its item.
    void expectPartyBalanced(long party)
    {
        EXPECT_NEAR(openItemsBalance(party), voucherBalance(party), 0.001) << "party " << party;
        EXPECT_EQ(count("SELECT count(*) FROM AgA2 j WHERE NOT EXISTS (SELECT 1 FROM AgA1 a WHERE a.AgA1Id = j.AgA1Id)"),
                  0);
        EXPECT_EQ(count("SELECT count(*) FROM AgA1 a WHERE a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j "
                        "WHERE j.AgA1Id = a.AgA1Id) < -0.001"),
                  0);
    }

    double pending(long agA1Id)
    {
        return value("SELECT DocAmt - (SELECT coalesce(sum(AdjAmt), 0) FROM AgA2 WHERE AgA1Id = ?) FROM AgA1 "
                     "WHERE AgA1Id = ?",
                     {agA1Id, agA1Id})
            .toDouble();
    }
    long itemOf(int docId, long docNo, long party = 31)
    {
        return static_cast<long>(
            count("SELECT coalesce(max(AgA1Id), 0) FROM AgA1 WHERE DocId = ? AND DocNo = ? AND ActId = ?",
                  {docId, docNo, party}));
    }

    InvoiceSaveResult saveWith(const Invoice& inv, const QString& mode, std::optional<BillWiseChoice> choice = {})
    {
        InvoicePostingSteps steps(mode, std::move(choice));
        return save(inv, &steps);
    }
};

#pragma once

// The demo company opened on year 1, and ways to make the rows an invoice test starts from: an
// invoice of either kind worked out by the footer engine, sales order offers to draw from, link
// definitions whose base is an invoice, row counts per table.

#include "Globals.h"
#include "Invoice.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "LinkPosting.h"
#include "TestSupport.h"
#include "db/InsertRow.h"

#include <map>
#include <string>
#include <vector>

class InvoiceTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        gUserId = 1;
    }

    QDate day(int offset = 10) const { return gFrDt.addDays(offset); }

    // Invoices offer themselves under these definitions (the demo has none with an invoice as base).
    void addInvoiceDefinitions()
    {
        db::InsertRow(*gcnMaster, "AgQDef",
                      {{"AgQDefId", 10}, {"NewId", 1}, {"LinkName", "Sales Invoice to Return"}, {"DocType1", "1"},
                       {"DocId1", 165}, {"DocType2", "1"}, {"DocId2", 170}, {"BaseEdit", "4"}});
        db::InsertRow(*gcnMaster, "AgQDef",
                      {{"AgQDefId", 11}, {"NewId", 1}, {"LinkName", "Excise Invoice to Return"}, {"DocType1", "1"},
                       {"DocId1", 161}, {"DocType2", "1"}, {"DocId2", 170}, {"BaseEdit", "4"}});
    }

    struct LineSpec {
        long prdId;
        double qty;
        double rate;
    };

    // An invoice to party 31 with consignee 32 and customer 33, every line at 16 % duty, cess 2 %,
    // VAT 4 % with a surcharge of 10 %, its footer worked out as the window does.
    Invoice makeInvoice(InvoiceKind kind, const std::vector<LineSpec>& lines, const QString& docNo = QStringLiteral("1"),
                        const QString& prefix = QStringLiteral("SI"))
    {
        Invoice inv;
        inv.kind = kind;
        inv.docPref = prefix;
        inv.docNo = docNo;
        inv.docDate = day();
        inv.dueDays = QStringLiteral("30");
        inv.dueDate = day(40);
        inv.partyId = 31;
        inv.partyActId = 31;
        inv.consigneeId = 32;
        inv.customerId = 33;
        inv.dcNo = QStringLiteral("DC-4");
        inv.dcDate = day(2);
        inv.orderNo = QStringLiteral("PO-77");
        inv.orderDate = day(1);
        inv.jobWork = QStringLiteral("Machining");
        inv.color = QStringLiteral("Grey");
        inv.chapterHead = QStringLiteral("8482.10");
        inv.exGoodId = 1;
        inv.removalNatureId = 2;
        inv.consigneeCatId = 3;
        inv.lrNo = QStringLiteral("LR-9");
        inv.lrDate = day(3);
        inv.destination = QStringLiteral("Pune");
        inv.transport = QStringLiteral("Speed Roadways");
        inv.vehicleNo = QStringLiteral("MH-12-AB-1234");
        inv.issDate = inv.docDate;
        inv.issTime = QTime(10, 15);
        inv.remvDate = inv.docDate;
        inv.remvTime = QTime(11, 30);
        inv.remark = QStringLiteral("Handle with care");
        inv.addRemark = QStringLiteral("Road permit enclosed");
        inv.salesTaxKind = 5;
        inv.freightType = QStringLiteral("Paid");
        inv.freightValue = 150;
        const LineRules rules = LineRules::of(inv, {});
        int sr = 1;
        for (const auto& s : lines) {
            InvoiceLine l;
            l.srNo = sr++;
            l.prdId = s.prdId;
            l.unitId = 1;
            l.packId = 1;
            l.packNos = 2;
            l.remark = QStringLiteral("line %1").arg(l.srNo);
            l.description = QStringLiteral("desc %1").arg(l.srNo);
            l.baseSrNo = QStringLiteral("7");
            FillProductLine(l, s.rate, rules, false, std::nullopt);
            EXPECT_TRUE(SetLineQty(l, s.qty, rules));
            SetLineExRate(l, 16);
            l.baseRate = l.rate;
            l.balance = 1e9;
            inv.lines.push_back(l);
        }
        inv.footer.dutyRate = 16;
        inv.footer.cessRate = 2;
        inv.footer.vatRate = 4;
        inv.footer.surRate = 10;
        ComputeTotals(inv, {});
        return inv;
    }

    // The same invoice made from links: line i drawn from offers[i].
    Invoice makeLinkedInvoice(InvoiceKind kind, int agQDefId, const std::vector<long>& offers,
                              const std::vector<LineSpec>& lines, const QString& docNo = QStringLiteral("1"))
    {
        Invoice inv = makeInvoice(kind, lines, docNo);
        inv.sttsId = kSttsIdLinked;
        inv.agQDefId = agQDefId;
        for (std::size_t i = 0; i < lines.size(); ++i)
            inv.lines[i].lnkNew1Id = offers[i];
        return inv;
    }

    // A sales order offer (link type "2") of party 31, as the order save writes it.
    long addOrderOffer(int agQDefId, long orderId, const std::vector<LineSpec>& lines)
    {
        return addBaseOffer(agQDefId, DocTypeOrder, 1, QStringLiteral("SO"), orderId, lines);
    }

    // An offer of a base document of party 31 (link type and document id: a sales order, or a
    // challan of the SP family), numbered as its id, as the base's save writes it.
    long addBaseOffer(int agQDefId, const QString& docType, int docId, const QString& prefix, long trnId,
                      const std::vector<LineSpec>& lines)
    {
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 7);
        LinkDocument d;
        d.docType = docType;
        d.trnId = trnId;
        d.docId = docId;
        d.docPref = prefix;
        d.docNo = trnId;
        d.docDate = day(1);
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 1000;
        lp.writeOffers(d, {agQDefId});
        int sr = 1;
        for (const auto& l : lines)
            lp.addOfferedLine({sr++, static_cast<int>(l.prdId), l.qty, l.rate, QString()});
        t.commit();
        return lp.offerIds().at(0);
    }

    long long count(const std::string& sql, const db::Params& params = {}, db::Connection* cn = nullptr)
    {
        return (cn ? *cn : *gcnYear).query(sql, params).at(0, 0).toInt();
    }
    db::Value value(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0);
    }

    // Rows of every table an invoice writes.
    static const std::vector<std::string>& postingTables()
    {
        static const std::vector<std::string> tables{"SP",   "SPDet",    "SF1",     "SF2",     "EX1",
                                                     "File1", "File2",   "MdlsDefM", "LnkNew1", "LnkNew2",
                                                     "LnkTrn1", "LnkTrn2", "LnkTrn3", "System", "AgA1"};
        return tables;
    }
    std::map<std::string, long long> tableCounts(db::Connection* cn = nullptr)
    {
        std::map<std::string, long long> counts;
        for (const auto& t : postingTables())
            counts[t] = count("SELECT count(*) FROM " + t, {}, cn);
        return counts;
    }

    // Every voucher of the file balances: its header's debit equals its lines' credit.
    void expectVouchersBalanced()
    {
        EXPECT_EQ(count("SELECT count(*) FROM File1 h WHERE h.ActEffect <> '1' OR abs(h.DocAmt - "
                        "(SELECT coalesce(sum(Amt), 0) FROM File2 l WHERE l.File1Id = h.File1Id AND l.ActEffect = '2')) "
                        "> 0.001"),
                  0);
        EXPECT_EQ(count("SELECT count(*) FROM File2 WHERE File1Id NOT IN (SELECT File1Id FROM File1)"), 0);
    }

    InvoiceSaveResult save(const Invoice& inv, InvoiceSaveSteps* steps = nullptr)
    {
        InvoiceStore store;
        store.setSteps(steps);
        store.setBaseLineSerialFinder([](db::Connection&, int, long prdId, long, const QString&, int) {
            return static_cast<int>(40 + prdId);
        });
        const auto r = store.SaveDocument(inv);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r;
    }

    // The stored invoice, as the window shows it before an edit.
    Invoice shown(long spId)
    {
        auto loaded = InvoiceStore().LoadInvoice(spId);
        EXPECT_TRUE(loaded.has_value());
        return loaded.value_or(Invoice{});
    }
};

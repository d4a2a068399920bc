#pragma once

// The demo company opened on its second year, with the documents a link report reads: sales orders
// saved through the order store (their offers under the definitions whose base is the sales order),
// challans drawing on them through the link routines, an order of the first year carried over into
// the second year's file, and the work rows a run leaves.

#include "LinkReport.h"

#include "Globals.h"
#include "LinkPosting.h"
#include "OrderCalc.h"
#include "OrderStore.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"

#include <map>
#include <utility>
#include <vector>

class LinkReportTest : public ProgramFolderTest {
protected:
    // "Sales Order to Delivery Challan": base the sales order, target the challan.
    static constexpr int kOrderToChallan = 1;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Year-file connections kept by an earlier test belong to its folder.
        CloseYearFileConnections();
        openCompany(2);
        gUserId = 1;
    }

    void TearDown() override
    {
        CloseYearFileConnections();
        ProgramFolderTest::TearDown();
    }

    QDate day(int n) const { return gFrDt.addDays(n); }

    struct Line {
        int prdId;
        double qty;
        double rate = 100;
    };

    // A sales order of party 31 for customer 32, dated `dayNo` into the open year, saved through the
    // order store. Its id.
    long saveOrder(const QString& prefix, const QString& number, const std::vector<Line>& lines, int dayNo = 1,
                   const QString& jobWork = QStringLiteral("Machining"), const QString& colour = QStringLiteral("Grey"))
    {
        SalesOrder o;
        o.docPref = prefix;
        o.docNo = number;
        o.docDate = day(dayNo);
        o.ordType = QStringLiteral("1");
        o.partyId = 31;
        o.customerId = 32;
        o.jobWork = jobWork;
        o.color = colour;
        o.exGoodsId = 1;
        o.effDate = day(dayNo);
        for (const Line& l : lines) {
            OrderLine line;
            line.prdId = l.prdId;
            line.qty = l.qty;
            line.rate = l.rate;
            line.unitId = 1;
            line.exRate = 16;
            line.taxType = kTaxLst;
            line.taxRate = 4;
            RecalcLine(line);
            o.lines.push_back(line);
        }
        CessEntry cess{-1, 0, 0};
        ComputeOrderTotals(o.lines, cess);
        const auto r = OrderStore().SaveDocument(o, false, false);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.saved.spOrdId;
    }

    // The offer of a base under the definition in the open year's file; 0 when there is none.
    long offerOf(const QString& docType, long trnId, int oldId, int agQDefId = kOrderToChallan)
    {
        return static_cast<long>(gcnYear
                                     ->query("SELECT ifnull(max(LnkNew1Id), 0) FROM LnkNew1 WHERE DocType = ? AND "
                                             "TrnId = ? AND OldId = ? AND AgQDefId = ?",
                                             {docType, trnId, oldId, agQDefId})
                                     .at(0, 0)
                                     .toInt());
    }
    long orderOffer(long spOrdId) { return offerOf(DocTypeOrder, spOrdId, gOldId); }

    // An order of the first year (its SPOrd row in the first year's file) whose offer was carried
    // over into the open year's file, as the carry-over leaves it. The offer's id.
    long carriedOrder(long spOrdId, const QString& prefix, long number, const std::vector<Line>& lines,
                      const QString& jobWork, const QString& colour)
    {
        db::Connection& first = YearFileOf(1);
        const QDate date = gFrDt.addDays(-30);
        db::InsertRow(first, "SPOrd", {{"SPOrdId", spOrdId}, {"NewId", 1}, {"OldId", 1}, {"DocId", 1},
                                       {"DocPref", prefix}, {"DocNo", number}, {"DocDate", date}, {"ActId", 33},
                                       {"CNTId", 34}, {"IdMark1", jobWork}, {"IdMark2", colour}});
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeOrder;
        d.trnId = spOrdId;
        d.docId = 1;
        d.docPref = prefix;
        d.docNo = number;
        d.docDate = date;
        d.actId = 33;
        lp.writeOffers(d, {kOrderToChallan});
        int sr = 1;
        for (const Line& l : lines)
            lp.addOfferedLine({sr++, l.prdId, l.qty, l.rate, QString()});
        t.commit();
        return lp.offerIds().at(0);
    }

    // A challan dated `dayNo` into the open year drawing the lines from the base offer, written by
    // the link routines as the challan's save writes them. The challan's id.
    long draw(long baseOfferId, const std::vector<Line>& lines, int dayNo)
    {
        const long challanId = ++lastChallan_;
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = challanId;
        dc.docId = 164;
        dc.docPref = QStringLiteral("DC");
        dc.docNo = challanId;
        dc.docDate = day(dayNo);
        lp.writeDrawHeader(dc, kOrderToChallan, 0);
        int sr = 1;
        for (const Line& l : lines)
            lp.addDrawnLine(baseOfferId, {sr++, l.prdId, l.qty, l.rate, QString()});
        t.commit();
        return challanId;
    }

    void deleteChallanDraw(long challanId)
    {
        db::Transaction t(*gcnYear);
        DeleteDraw(*gcnYear, DocTypeSP, challanId);
        t.commit();
    }

    linkreport::RunFiles files() { return {*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt}; }

    // Every base of the definition whose date lies within the days given.
    linkreport::Filters period(int fromDay, int toDay)
    {
        linkreport::Filters f;
        f.agQDefId = kOrderToChallan;
        f.from = day(fromDay);
        f.to = day(toDay);
        return f;
    }

    // The quantities a run wrote, by the base's number (OrdNo) and product.
    using Quantities = std::map<std::pair<QString, long>, double>;
    Quantities quantities(long runId)
    {
        Quantities out;
        for (const auto& r : gcnWork->query("SELECT t.OrdNo, d.PrdId, d.Qty FROM TrnTmp t JOIN TrnDetTmp d"
                                            " ON d.TrnId = t.TrnId WHERE t.TmpId = ? AND d.TmpId = ?",
                                            {runId, runId}))
            out[{r[0].toQString(), static_cast<long>(r[1].toInt())}] += r[2].toDouble();
        return out;
    }

    long long workRows(const char* table, long runId)
    {
        return gcnWork->query(std::string("SELECT count(*) FROM ") + table + " WHERE TmpId = ?", {runId})
            .at(0, 0)
            .toInt();
    }
    long long allWorkRows()
    {
        return gcnWork->query("SELECT (SELECT count(*) FROM TrnTmp) + (SELECT count(*) FROM TrnDetTmp)").at(0, 0).toInt();
    }

private:
    long lastChallan_ = 500;
};

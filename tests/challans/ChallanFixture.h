/*
 * Test fixture shared by the challan tests. SetUp opens company 1 and sets user 1. The helpers
 * then build challans in memory, write sales-order offers into a year file through LinkPosting,
 * count rows and save through ChallanStore. Helpers that take no connection read the globals
 * gcnYear and gFrDt, so they act on whichever company and year was opened last. A test that calls
 * openCompany again moves them to that year file.
 */
#pragma once

// The demo company opened on year 1, and ways to make the rows a challan test starts from: a normal
// challan, base offers of sales orders to draw from, row counts per table.

#include "Challan.h"
#include "ChallanStore.h"
#include "Format.h"
#include "Globals.h"
#include "LinkPosting.h"
#include "TestSupport.h"

#include <cmath>
#include <string>
#include <vector>

class ChallanTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Runs after the base SetUp. From here on, gcnYear, gFrDt and the other globals the
        // helpers read belong to the company opened on year 1.
        openCompany(1);
        gUserId = 1;
    }

    // Dates are days after gFrDt. The default of 10 puts the challan date after the order, invoice
    // and LR dates (offsets 2, 3 and 4) and after the offer date (offset 1).
    QDate day(int offset = 10) const { return gFrDt.addDays(offset); }

    // A normal challan to party 31 for customer 32 with the given (product, qty, rate) lines.
    struct LineSpec {
        int prdId;
        double qty;
        double rate;
    };
    // Serial numbers run from 1 in the given order, and each amount is RoundHalfAway(qty × rate),
    // e.g. 3 × 12.5 gives 37.5, as the cells would compute it. Unit 1, packing 1 and a count of 2
    // are set so that strict validation finds no empty line field.
    DeliveryChallan makeChallan(const std::vector<LineSpec>& lines, const QString& docNo = QStringLiteral("1"),
                                const QString& prefix = QStringLiteral("DC"))
    {
        DeliveryChallan c;
        c.docPref = prefix;
        c.docNo = docNo;
        c.docDate = day();
        c.partyId = 31;
        c.customerId = 32;
        c.jobWork = QStringLiteral("Machining");
        c.color = QStringLiteral("Grey");
        c.orderNo = QStringLiteral("PO-77");
        c.orderDate = day(2);
        c.invNo = QStringLiteral("INV-5");
        c.invDate = day(3);
        c.lrNo = QStringLiteral("LR-9");
        c.lrDate = day(4);
        c.transport = QStringLiteral("Speed Roadways");
        c.vehicleNo = QStringLiteral("MH-12-AB-1234");
        c.remark = QStringLiteral("Handle with care");
        int sr = 1;
        for (const auto& l : lines) {
            ChallanLine line;
            line.srNo = sr++;
            line.prdId = l.prdId;
            line.qty = l.qty;
            line.rate = l.rate;
            line.amount = RoundHalfAway(l.qty * l.rate);
            line.baseRate = l.rate;
            line.unitId = 1;
            line.packId = 1;
            line.packNos = 2;
            c.lines.push_back(line);
        }
        return c;
    }

    // A challan made from links: each line drawn from the given base offer.
    struct DrawSpec {
        long offerId;
        int prdId;
        double qty;
        double rate;
    };
    DeliveryChallan makeLinkedChallan(int agQDefId, const std::vector<DrawSpec>& draws,
                                      const QString& docNo = QStringLiteral("1"))
    {
        std::vector<LineSpec> specs;
        for (const auto& d : draws)
            specs.push_back({d.prdId, d.qty, d.rate});
        DeliveryChallan c = makeChallan(specs, docNo);
        // The challan is marked linked under the definition. Draw i goes onto line i, which works
        // because makeChallan built exactly one line per spec.
        c.sttsId = kSttsIdLinked;
        c.agQDefId = agQDefId;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            c.lines[i].lnkNew1Id = draws[i].offerId;
            // The balance is far above any quantity these tests draw, so no draw is bounded by it.
            c.lines[i].balance = 1e9;
        }
        return c;
    }

    // A sales order offer (link type "2") of party 31 in the open year file, as the order save writes it.
    long addOrderOffer(int agQDefId, long orderId, const std::vector<LineSpec>& lines, long docNo = 0,
                       int oldId = 0, db::Connection* year = nullptr)
    {
        // Writes to the given year connection, or to the open year file when none is given. The
        // transaction is committed only after every offered line has been added.
        db::Connection& cn = year ? *year : *gcnYear;
        db::Transaction t(cn);
        // An oldId of 0 falls back to gOldId. A test passes 1 to write, in a later year, an offer
        // carried from year 1.
        LinkPosting lp(cn, gNewId, oldId ? oldId : gOldId, 0, 7);
        LinkDocument d;
        d.docType = DocTypeOrder;
        d.trnId = orderId;
        d.docId = 1;
        d.docPref = QStringLiteral("SO");
        // A docNo of 0 means the order id is used, so order 7 becomes document SO7 by default.
        d.docNo = docNo ? docNo : orderId;
        d.docDate = day(1);
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 1000;
        lp.writeOffers(d, {agQDefId});
        int sr = 1;
        for (const auto& l : lines)
            lp.addOfferedLine({sr++, l.prdId, l.qty, l.rate, QString()});
        t.commit();
        // writeOffers got a single definition, so the first offer id is the one made for agQDefId.
        return lp.offerIds().at(0);
    }


    long long count(const std::string& sql, const db::Params& params = {}, db::Connection* cn = nullptr)
    {
        // Returns the first column of the first row as an integer, so the query must return at
        // least one row.
        return (cn ? *cn : *gcnYear).query(sql, params).at(0, 0).toInt();
    }
    // The table name is pasted straight into the SQL text, so it must be a plain table name.
    long long rows(const char* table) { return count(std::string("SELECT count(*) FROM ") + table); }

    SavedChallan save(const DeliveryChallan& c, bool strict = false)
    {
        ChallanStore store;
        const auto r = store.SaveDocument(c, strict);
        // A failed save marks the test failed and prints the last prompt text, if any. It still
        // returns r.saved, so the caller goes on with whatever that holds.
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.saved;
    }
};

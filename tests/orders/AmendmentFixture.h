#pragma once

// Orders of the demo company with amendments, draws against their offers, and the offer tables as
// rows that compare whole.

#include "AmendmentStore.h"
#include "OrderFixture.h"

#include <algorithm>
#include <map>
#include <tuple>

class AmendmentTest : public OrderTest {
public:
    // One offered line as a test compares it.
    struct Offered {
        int srNo;
        int prdId;
        double qty;
        double rate;
        double amt;
        bool operator==(const Offered&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const Offered& o)
        {
            return os << "{sr " << o.srNo << ", prd " << o.prdId << ", qty " << o.qty << ", rate " << o.rate
                      << ", amt " << o.amt << "}";
        }
    };
    using Offers = std::map<int, std::vector<Offered>>;   // by definition (AgQDefId)

protected:

    // The order's offered lines per definition, in serial and product order.
    Offers offersOf(long spOrdId)
    {
        Offers out;
        for (const auto& r : gcnYear->query("SELECT n1.AgQDefId, n2.SrNo, n2.PrdId, n2.Qty, n2.Rate, n2.Amt "
                                            "FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id "
                                            "WHERE n1.DocType = '2' AND n1.TrnId = ? ORDER BY n2.SrNo, n2.PrdId",
                                            {spOrdId}))
            out[static_cast<int>(r[0].toInt())].push_back({static_cast<int>(r[1].toInt()),
                                                           static_cast<int>(r[2].toInt()), r[3].toDouble(),
                                                           r[4].toDouble(), r[5].toDouble()});
        return out;
    }

    // Every offer header and offered line of the year file, the offered lines without their ids
    // (a line put back is a new row).
    std::vector<std::vector<QString>> offerTables()
    {
        std::vector<std::vector<QString>> out;
        const auto text = [](const db::Recordset& rs) {
            std::vector<std::vector<QString>> rows;
            for (const auto& r : rs) {
                std::vector<QString> row;
                for (const auto& v : r)
                    row.push_back(v.toQString());
                rows.push_back(row);
            }
            return rows;
        };
        for (auto& r : text(gcnYear->query("SELECT * FROM LnkNew1 ORDER BY LnkNew1Id")))
            out.push_back(r);
        auto lines = text(gcnYear->query("SELECT LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext FROM LnkNew2"));
        std::sort(lines.begin(), lines.end());
        out.insert(out.end(), lines.begin(), lines.end());
        return out;
    }

    long long amendmentRows()
    {
        return rows("SPOA") + rows("SPOAD") + rows("SPOATerm") + rows("SPOAFld");
    }

    // An amendment of the order dated `offset` days into the year, with (product, qty, rate) lines
    // priced as the grid prices them.
    OrderAmendment makeAmendment(long spOrdId, const std::vector<LineSpec>& lines, int offset = 20,
                                 const QString& number = QString())
    {
        OrderAmendment a;
        a.amdPref = QStringLiteral("AM");
        a.amdNo = number.isEmpty() ? QString::number(++amendmentNo_) : number;
        a.amdDate = day(offset);
        a.effDate = day(offset + 1);
        a.cessRate = 2;
        a.remark = QStringLiteral("Revised");
        a.order.spOrdId = spOrdId;
        for (const auto& s : lines)
            a.lines.push_back(PricedLine(s.prdId, s.qty, s.rate));
        for (std::size_t i = 0; i < a.lines.size(); ++i)
            a.lines[i].srNo = static_cast<int>(i) + 1;
        a.terms = {{1, QString(), QStringLiteral("45 days")}};
        return a;
    }

    long saveAmendment(const OrderAmendment& a)
    {
        const AmendmentSaveResult r = AmendmentStore().SaveDocument(a, false);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.spoaId;
    }

    long offerOf(long spOrdId, int agQDefId)
    {
        return static_cast<long>(count("SELECT ifnull(max(LnkNew1Id), 0) FROM LnkNew1 WHERE DocType = '2' AND "
                                       "TrnId = ? AND AgQDefId = ?",
                                       {spOrdId, agQDefId}));
    }

    // A challan drawing `qty` of the product from the order's offer under the definition, saved
    // through the given connection to the year file (the program's by default).
    void draw(long spOrdId, int agQDefId, int prdId, double qty, int offset = 25, db::Connection* year = nullptr)
    {
        const long offer = offerOf(spOrdId, agQDefId);
        ASSERT_GT(offer, 0);
        db::Connection& cn = year ? *year : *gcnYear;
        db::Transaction t(cn);
        LinkPosting lp(cn, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900 + (++draws_);
        dc.docId = 164;
        dc.docDate = day(offset);
        lp.writeDrawHeader(dc, agQDefId, 0);
        lp.addDrawnLine(offer, {1, prdId, qty, 95, QString()});
        t.commit();
    }

private:
    int amendmentNo_ = 0;
    int draws_ = 0;
};

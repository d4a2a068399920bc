#pragma once

// The demo company with a few documents and link rows in both year files: sales order SO/5 of party
// 31 offered to challans (definition 1), two challans of party 31 offered to invoices (definition 3),
// a challan of party 32, draws in both years, and challans to search.

#include "TwoYearTest.h"

#include <initializer_list>

namespace dialogtest {

using db::InsertRow;

struct Line {
    long lnkNew2Id;
    long prdId;
    double qty;
    int srNo;
    double rate;
};

struct Drawn {
    long prdId;
    double qty;
};

// Link rows of one year file; ids are given by the test so that expected ids can be named.
class LinkRows {
public:
    explicit LinkRows(db::Connection& cn) : cn_(cn) {}

    void offer(long id, int agQDefId, int oldId, const char* docType, long trnId, int docId, const char* pref, long no,
               const QDate& date, long actId, std::initializer_list<Line> lines)
    {
        InsertRow(cn_, "LnkNew1", {{"LnkNew1Id", id}, {"NewId", 1}, {"OldId", oldId}, {"AgQDefId", agQDefId},
                                   {"DocType", docType}, {"TrnId", trnId}, {"DocId", docId}, {"DocPref", pref},
                                   {"DocNo", no}, {"DocDate", date}, {"ActId", actId}});
        for (const auto& l : lines)
            InsertRow(cn_, "LnkNew2", {{"LnkNew2Id", l.lnkNew2Id}, {"LnkNew1Id", id}, {"PrdId", l.prdId},
                                       {"Qty", l.qty}, {"SrNo", l.srNo}, {"Rate", l.rate}});
    }

    // A document made from links (its draw header) that drew on one base (the file's first offer of it
    // under the definition).
    void draw(long id, long trnId, const QDate& date, int agQDefId, const char* baseType, long baseTrnId,
              std::initializer_list<Drawn> lines)
    {
        InsertRow(cn_, "LnkTrn1", {{"LnkTrn1Id", id}, {"DocType", "1"}, {"TrnId", trnId}, {"DocDate", date},
                                   {"NewID", 1}, {"OldId", 1}, {"AgQDefId", agQDefId}});
        InsertRow(cn_, "LnkTrn2", {{"LnkTrn2Id", id}, {"LnkTrn1Id", id}, {"AgQDefId", agQDefId},
                                   {"DocType", baseType}, {"TrnId", baseTrnId}});
        // As the save does, the draw-base row copies the base's identity from the offer drawn on.
        cn_.execute("UPDATE LnkTrn2 SET (DocId, DocPref, DocNo, DocDate) = (SELECT DocId, DocPref, DocNo, DocDate "
                    "FROM LnkNew1 WHERE AgQDefId = ? AND DocType = ? AND TrnId = ? ORDER BY LnkNew1Id LIMIT 1) "
                    "WHERE LnkTrn2Id = ?",
                    {agQDefId, baseType, baseTrnId, id});
        for (const auto& l : lines)
            InsertRow(cn_, "LnkTrn3", {{"LnkTrn2Id", id}, {"LnkTrn1Id", id},
                                       {"PrdId", l.prdId}, {"Qty", l.qty}});
    }

private:
    db::Connection& cn_;
};

inline void challan(db::Connection& cn, long spId, int newId, int oldId, int docId, const char* pref, long no,
                    const QDate& date, long actId, const char* dcNo = "")
{
    InsertRow(cn, "SP", {{"SPId", spId}, {"NewId", newId}, {"OldId", oldId}, {"DocId", docId}, {"DocPref", pref},
                         {"DocNo", no}, {"DocDate", date}, {"Act1Id", actId}, {"DCNo", dcNo}, {"SttsId", "1"}});
}

class DialogTest : public TwoYearTest {
protected:
    // Dates of the fixture, days into the first year.
    QDate orderDate() const { return y1.addDays(10); }
    QDate firstChallanDate() const { return y1.addDays(12); }
    QDate secondChallanDate() const { return y1.addDays(30); }

    void SetUp() override
    {
        TwoYearTest::SetUp();

        // Sales order SO/5 (SPOrd 10) to challans: product 1 on two lines (100 at 95, 20 at 90), product 2
        // (50 at 160), product 3 (10). The line ids make text order differ from number order.
        LinkRows a(*gcnYear);
        a.offer(1, 1, 1, "2", 10, 1, "SO/", 5, orderDate(), 31,
                {{10, 1, 100, 1, 95}, {9, 2, 50, 2, 160}, {11, 1, 20, 3, 90}, {12, 3, 10, 4, 210}});
        // Challans DC/3 (SP 50) and DC/4 (SP 51) of party 31, and DC/6 (SP 55) of party 32, to invoices.
        a.offer(2, 3, 1, "1", 50, 164, "DC/", 3, firstChallanDate(), 31, {{20, 4, 8, 1, 2450}, {21, 5, 12.5, 2, 58.5}});
        a.offer(3, 3, 1, "1", 51, 164, "DC/", 4, secondChallanDate(), 31, {{22, 6, 2, 1, 640}});
        a.offer(4, 3, 1, "1", 55, 164, "DC/", 6, firstChallanDate(), 32, {{23, 1, 5, 1, 95}});
        // Year 1: a challan drew 30 of product 1 and all of product 3 from the order.
        a.draw(1, 100, y1.addDays(20), 1, "2", 10, {{1, 30}, {3, 10}});

        // Year 2 carries the order's offer and holds a draw of 40 of product 1 and 5 of product 2.
        LinkRows b(*year2);
        b.offer(1, 1, 1, "2", 10, 1, "SO/", 5, orderDate(), 31, {{10, 1, 100, 1, 95}});
        b.draw(1, 200, y2.addDays(3), 1, "2", 10, {{1, 40}, {2, 5}});

        challan(*gcnYear, 50, 1, 1, 164, "DC/", 3, firstChallanDate(), 31, "PARTY-DC-77");
        challan(*gcnYear, 51, 1, 1, 164, "DC/", 4, secondChallanDate(), 31, "PARTY-DC-80");
        challan(*gcnYear, 55, 1, 1, 164, "DC/", 6, firstChallanDate(), 32);
    }
};

} // namespace dialogtest

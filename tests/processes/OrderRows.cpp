// Sales orders, their amendments and their delivery schedules: each with its lines and terms or
// periods, and the offers it writes (the order's own, the amended order's set to the amendment, the
// schedule's own) under both definitions with the sales order as base.

#include "DocumentKinds.h"

#include "ScheduleStore.h"

#include <algorithm>

using processes::Count;
using processes::ExpectLines;

namespace {

// Both definitions of the demo company with the sales order as base offer every line.
constexpr int kOrderOffers = 2;

// (product, qty, rate) lines of the fixture's line type: products in turn, quantities of their own.
template <class LineSpec>
std::vector<LineSpec> orderLines(int lines)
{
    std::vector<LineSpec> specs;
    for (int i = 0; i < lines; ++i)
        specs.push_back({1 + i % 6, 10.0 + i, 95});
    return specs;
}

} // namespace

// ---- sales order ---------------------------------------------------------------------------------

processes::SaveOne OrderRow::prepare(int lines, int)
{
    const SalesOrder order = makeOrder(orderLines<LineSpec>(lines));
    return [order](int, int) { return OrderStore().SaveDocument(order, false, false).ok(); };
}

long long OrderRow::expectWhole(db::Connection& cn, int lines)
{
    const long long orders = Count(cn, "SELECT count(*) FROM SPOrd");
    ExpectLines(cn, {.header = "SPOrd", .key = "SPOrdId", .lines = "SPOrdDet", .lineId = "SPOrdDetId"}, lines);
    ExpectLines(cn, {.header = "SPOrd", .key = "SPOrdId", .lines = "SPOrdTerm", .lineId = "SPOrdTermId"}, 2);
    // One offer per definition with every line, under the order's own number.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1"), kOrderOffers * orders);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 n WHERE n.DocType <> '2' OR NOT EXISTS (SELECT 1 FROM SPOrd o "
                        "WHERE o.SPOrdId = n.TrnId AND o.DocNo = n.DocNo)"),
              0);
    ExpectLines(cn, {.header = "LnkNew1", .key = "LnkNew1Id", .lines = "LnkNew2"}, lines);
    return orders;
}

void OrderRow::expectApart(db::Connection& cn, int perProcess, int)
{
    processes::ExpectOwnNumbers(
        cn, "SELECT count(*), count(DISTINCT DocNo), min(DocNo), max(DocNo), count(DISTINCT SPOrdId) FROM SPOrd",
        2 * perProcess);
    processes::ExpectEachUserSaved(cn, "SELECT count(*) FROM SPOrd WHERE UserId = ?", perProcess);
}

// ---- order amendment -----------------------------------------------------------------------------

namespace {
constexpr int kOrdersAmendedInTurn = 4;
constexpr int kFirstAmendmentDay = 20;   // the orders are of day 10
} // namespace

processes::SaveOne AmendmentRow::prepare(int lines, int perProcess)
{
    const int products = std::min(lines, 6);
    std::vector<long> orders;
    for (int i = 0; i < (perProcess > 0 ? 2 * perProcess : kOrdersAmendedInTurn); ++i)
        orders.push_back(save(makeOrder(orderLines<LineSpec>(products))).spOrdId);

    if (perProcess > 0) {
        // Each process amends orders of its own, every amendment typed with number 1.
        std::vector<OrderAmendment> amendments;
        for (long order : orders) {
            std::vector<LineSpec> amended = orderLines<LineSpec>(products);
            for (auto& l : amended)
                l.qty += 5;
            amendments.push_back(makeAmendment(order, amended, kFirstAmendmentDay, QStringLiteral("1")));
        }
        return [amendments, perProcess](int process, int index) {
            const auto& a = amendments.at(static_cast<std::size_t>((process - 1) * perProcess + index));
            return AmendmentStore().SaveDocument(a, false).ok();
        };
    }
    // The orders in turn, each amendment a day after the order's previous one, its quantities its own.
    return [this, orders, products](int, int) {
        const long done = static_cast<long>(count("SELECT count(*) FROM SPOA"));
        const long order = orders.at(static_cast<std::size_t>(done) % orders.size());
        const int previous = static_cast<int>(count("SELECT count(*) FROM SPOA WHERE SPOrdId = ?", {order}));
        std::vector<LineSpec> amended = orderLines<LineSpec>(products);
        for (auto& l : amended)
            l.qty += static_cast<double>(done + 1);
        return AmendmentStore()
            .SaveDocument(makeAmendment(order, amended, kFirstAmendmentDay + previous, QStringLiteral("1")), false)
            .ok();
    };
}

long long AmendmentRow::expectWhole(db::Connection& cn, int lines)
{
    const int products = std::min(lines, 6);
    const long long amendments = Count(cn, "SELECT count(*) FROM SPOA");
    ExpectLines(cn, {.header = "SPOA", .key = "SPOAId", .lines = "SPOAD", .lineId = "SPOADId"}, products);
    ExpectLines(cn, {.header = "SPOA", .key = "SPOAId", .lines = "SPOATerm"}, 1);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SPOA WHERE SPOrdId NOT IN (SELECT SPOrdId FROM SPOrd)"), 0);
    // Every order still offers each product once, under both definitions; an amended order at the
    // quantities of its latest amendment.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE DocType = '2'"),
              kOrderOffers * Count(cn, "SELECT count(*) FROM SPOrd"));
    ExpectLines(cn, {.header = "LnkNew1", .key = "LnkNew1Id", .lines = "LnkNew2", .where = "DocType = '2'"}, products);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id "
                        "WHERE n1.DocType = '2' AND EXISTS (SELECT 1 FROM SPOA a WHERE a.SPOrdId = n1.TrnId) "
                        "AND NOT EXISTS (SELECT 1 FROM SPOAD d WHERE d.SPOAId = (SELECT max(a.SPOAId) FROM SPOA a "
                        "WHERE a.SPOrdId = n1.TrnId) AND d.PrdId = n2.PrdId AND abs(d.Qty - n2.Qty) < 0.000001)"),
              0)
        << "offered lines that are not the latest amendment's";
    return amendments;
}

void AmendmentRow::expectApart(db::Connection& cn, int perProcess, int)
{
    processes::ExpectOwnNumbers(
        cn, "SELECT count(*), count(DISTINCT AmdNo), min(AmdNo), max(AmdNo), count(DISTINCT SPOAId) FROM SPOA",
        2 * perProcess);
    processes::ExpectEachUserSaved(cn, "SELECT count(*) FROM SPOA WHERE UserId = ?", perProcess);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SPOrd o WHERE (SELECT count(*) FROM SPOA a WHERE a.SPOrdId = o.SPOrdId) "
                        "<> 1"),
              0);
}

// ---- delivery schedule ---------------------------------------------------------------------------

processes::SaveOne ScheduleRow::prepare(int lines, int)
{
    SalesOrder open = makeOrder(orderLines<LineSpec>(lines));
    open.openQty = true;
    for (auto& l : open.lines)
        SetLineOpen(l, true);
    const long spOrdId = save(open).spOrdId;
    const std::optional<ScheduleOrder> order = ScheduleStore().LoadOrder(spOrdId);
    EXPECT_TRUE(order.has_value());
    if (!order)
        return {};

    // Every line in two periods of the year's second month: days 1-10 and 15-20.
    const QDate month = gFrDt.addMonths(1);
    DeliverySchedule s;
    s.schNo = QStringLiteral("1");
    s.schDate = day(20);
    s.frDt = day(20);
    s.toDt = day(90);
    s.remark = QStringLiteral("Weekly lots");
    s.spOrdId = spOrdId;
    s.orderNo = order->orderNo;
    s.orderDate = order->docDate;
    s.partyId = order->partyId;
    s.lines = order->lines;
    PeriodStore periods;
    for (auto& l : s.lines) {
        l.schType = QStringLiteral("Weekly");
        for (const auto& [from, to, qty] : {std::tuple{1, 10, 10.0}, std::tuple{15, 20, 5.0}}) {
            SchedulePeriod p;
            p.line = l.srNo;
            p.month = month.month();
            p.monthName = MonthName(p.month);
            p.from = month.addDays(from - 1);
            p.to = month.addDays(to - 1);
            p.qty = qty;
            periods.append(p);
            l.qty = periods.lineTotal(l.srNo);
        }
    }
    s.periods = periods.entries();
    return [s](int, int) { return ScheduleStore().SaveDocument(s).ok(); };
}

long long ScheduleRow::expectWhole(db::Connection& cn, int lines)
{
    const long long schedules = Count(cn, "SELECT count(*) FROM SPOrdSch");
    ExpectLines(cn, {.header = "SPOrdSch", .key = "SpOrdSchId", .lines = "SPOrdSchD", .lineId = "SpOrdSchDId"}, lines);
    ExpectLines(cn, {.header = "SPOrdSch", .key = "SpOrdSchId", .lines = "PrdSch", .lineId = "PrdSchId"}, 2 * lines);
    ExpectLines(cn, {.header = "SPOrdSchD", .key = "SpOrdSchDId", .lines = "PrdSch"}, 2);
    // One offer per definition with every line, under the schedule's own number.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE DocType = '3'"), kOrderOffers * schedules);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 n WHERE n.DocType = '3' AND NOT EXISTS (SELECT 1 FROM SPOrdSch s "
                        "WHERE s.SpOrdSchId = n.TrnId AND s.SchNo = n.DocNo)"),
              0);
    ExpectLines(cn, {.header = "LnkNew1", .key = "LnkNew1Id", .lines = "LnkNew2", .where = "DocType = '3'"}, lines);
    return schedules;
}

void ScheduleRow::expectApart(db::Connection& cn, int perProcess, int)
{
    processes::ExpectOwnNumbers(cn, "SELECT count(*), count(DISTINCT SchNo), min(SchNo), max(SchNo), "
                                    "count(DISTINCT SpOrdSchId) FROM SPOrdSch",
                                2 * perProcess);
}

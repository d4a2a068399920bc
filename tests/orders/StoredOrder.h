#pragma once

// A sales order stored as the order window stores one, for the tests that need an order to start
// from (an amendment, a schedule, a browse): party 31 for customer 32, dated five days into the
// year, each (product, quantity, rate) line with excise 16 % and LST 4 %, priced as the grid prices
// it; of open quantities when `open`.

#include "Globals.h"
#include "OrderCalc.h"
#include "OrderStore.h"
#include "SalesOrder.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

using OrderLineSpec = std::tuple<int, double, double>;   // product, quantity, rate

// A line of (product, qty, rate) as the product look-up prices it: no discount, excise 16 %, LST 4 %;
// a line of an open-quantity order when `open`.
inline OrderLine PricedLine(int prdId, double qty, double rate, bool open = false)
{
    OrderLine l;
    l.prdId = prdId;
    l.qty = qty;
    l.rate = rate;
    l.exRate = 16;
    l.taxType = kTaxLst;
    l.taxRate = 4;
    l.unitId = 1;
    l.open = open;
    RecalcLine(l);
    return l;
}

// `adjust` sets what a test wants otherwise (the order's type, its text fields) before the save.
inline SavedOrder StoreOrder(const QString& prefix, long number, const std::vector<OrderLineSpec>& lines,
                             bool open = false, const std::function<void(SalesOrder&)>& adjust = {})
{
    SalesOrder o;
    o.docPref = prefix;
    o.docNo = QString::number(number);
    o.docDate = gFrDt.addDays(5);
    o.partyId = 31;
    o.customerId = 32;
    o.ordType = QStringLiteral("1");
    o.openQty = open;
    for (const auto& [prd, qty, rate] : lines)
        o.lines.push_back(PricedLine(prd, qty, rate, open));
    if (adjust)
        adjust(o);
    const OrderSaveResult r = OrderStore().SaveDocument(o, false, false);
    EXPECT_TRUE(r.ok());
    return r.saved;
}

#pragma once

// A settings-driven invoice (165) drawn from link offers, as "Load from Link" leaves it for the save:
// the header, the drawn lines at 16 % excise, the footer's rates and its totals worked out.

#include "Invoice.h"
#include "InvoiceCalc.h"

#include <QDate>
#include <QTime>

#include <optional>

namespace bench {

inline Invoice LinkInvoiceHeader(long docNo, const QDate& date, long partyId, int agQDefId)
{
    Invoice inv;
    inv.kind = InvoiceKind::Sales165;
    inv.docPref = QStringLiteral("SI");
    inv.docNo = QString::number(docNo);
    inv.docDate = inv.dueDate = date;
    inv.partyId = partyId;
    inv.dcDate = inv.orderDate = inv.lrDate = inv.issDate = inv.remvDate = date;
    inv.issTime = inv.remvTime = QTime(10, 0);
    inv.sttsId = kSttsIdLinked;
    inv.agQDefId = agQDefId;
    return inv;
}

// A line drawn from `offer`, numbered on from the lines before it.
struct DrawnLine {
    long offer;
    long prdId;
    double rate;
    double qty;
    double balance;   // what the offer had pending when it was loaded
};
inline void AddDrawnLine(Invoice& inv, const LineRules& rules, const DrawnLine& d)
{
    InvoiceLine l;
    l.srNo = static_cast<int>(inv.lines.size()) + 1;
    l.prdId = d.prdId;
    l.unitId = 1;
    l.packId = 1;
    l.packNos = 1;
    FillProductLine(l, d.rate, rules, false, std::nullopt);
    SetLineQty(l, d.qty, rules);
    SetLineExRate(l, 16);
    l.lnkNew1Id = d.offer;
    l.balance = d.balance;
    l.baseRate = d.rate;
    inv.lines.push_back(l);
}

// The footer's rates, and the totals worked out.
inline void FinishLinkInvoice(Invoice& inv)
{
    inv.footer.dutyRate = 16;
    inv.footer.cessRate = 2;
    inv.footer.vatRate = 4;
    inv.footer.surRate = 10;
    ComputeTotals(inv, {});
}

} // namespace bench

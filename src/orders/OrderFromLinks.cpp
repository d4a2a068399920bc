/*
 * Turns the pending lines the user ticked into priced order lines and, when the first line comes
 * from an SP base, gives the order that base's customer. The first overload fills a copy of the
 * order and assigns it back only when no database read threw, so a failure leaves the caller's
 * order untouched. The second overload checks that a company is open, binds GetPrdTax to the order
 * date and the open company id, and forwards to the first. Product rows are read once per product
 * id within a call.
 */
#include "OrderFromLinks.h"

#include "Format.h"
#include "Globals.h"
#include "LinkBase.h"
#include "OrderCalc.h"
#include "lookups/ProductLookups.h"

#include <map>

namespace {

// A product's code, name, first unit id and unit name as read from the master; all empty or 0 when
// the product id is not found.
struct ProductRow {
    QString code;
    QString name;
    int unitId = 0;
    QString unitName;
};

ProductRow productRow(db::Connection& master, long prdId)
{
    ProductRow p;
    const auto rs = master.query("SELECT p.PrdCode, p.PrdName, p.PrdUnit1Id, u.UnitsName FROM PrdMst p "
                                 "LEFT JOIN UnitMst u ON u.UnitId = p.PrdUnit1Id WHERE p.PrdId = ?",
                                 {prdId});
    // A missing product is not an error: its line goes in with a blank code, name and unit.
    if (rs.empty())
        return p;
    p.code = rs.at(0, 0).toQString();
    p.name = rs.at(0, 1).toQString();
    p.unitId = static_cast<int>(rs.at(0, 2).toInt());
    p.unitName = rs.at(0, 3).toQString();
    return p;
}

} // namespace

std::optional<Notice> CheckOrderLinkParty(const SalesOrder& order)
{
    if (order.partyId > 0)
        return std::nullopt;
    return Notice{QStringLiteral("Select name of customer."), QStringLiteral("Validation Message"),
                  prompt::Icon::Information};
}

OrderLinkFill FillOrderFromLinks(SalesOrder& order, const std::vector<SelectedPendingLine>& rows, int agQDefId,
                                 const OrderLinkSources& s)
{
    OrderLinkFill result;
    // Built aside and handed over whole: a failed read leaves the window's order as it was.
    SalesOrder o = order;
    o.lines.clear();
    try {
        // Cache for this call only, so a product ticked on several lines is read from the master
        // once.
        std::map<long, ProductRow> products;
        int srNo = 0;
        for (const auto& pick : rows) {
            auto it = products.find(pick.prdId);
            if (it == products.end())
                it = products.emplace(pick.prdId, productRow(s.master, pick.prdId)).first;
            const ProductRow& p = it->second;

            OrderLine l;
            l.srNo = ++srNo;
            l.prdId = static_cast<int>(pick.prdId);
            l.prdCode = p.code;
            l.prdName = p.name;
            l.unitId = p.unitId;
            l.unitName = p.unitName;
            l.qty = pick.balanceQty;
            l.balance = pick.balanceQty;
            l.rate = RoundHalfAway(pick.rate);
            // A listed rate that rounds to 0 is taken as 1, so the line still gets a non-zero
            // amount to price.
            if (l.rate == 0)
                l.rate = 1;
            // Without a tax-rate function every rate is 0. The lambda captures `pick`, so each
            // line is priced with its own product id.
            PriceLine(l, [&](double base, int taxId) { return s.taxRate ? s.taxRate(pick.prdId, base, taxId) : 0; });
            l.lnkNew2Id = pick.lnkNew2Id;
            l.lnkNew1Id = pick.lnkNew1Id;
            o.lines.push_back(std::move(l));
        }

        // When nothing was ticked, the order keeps its status, definition and open-quantity flag,
        // and only its lines are cleared.
        if (!o.lines.empty()) {
            o.sttsId = kSttsIdLinked;
            o.agQDefId = agQDefId;
            o.openQty = false;
            // Only the first line's base decides, and only a base of the SP family has a customer
            // to give.
            const auto offer = ReadBaseOffer(s.year, o.lines.front().lnkNew1Id);
            if (offer && offer->docType == DocTypeSP) {
                // A base whose year file cannot be read sets `result.notice` without throwing, so
                // the lines are still taken and the customer stays as it was.
                const auto row = ReadBaseRow(BaseFiles{s.year, s.openOldId, s.sys}, *offer,
                                             "SELECT CustId FROM SP WHERE SPId = ?", result.notice);
                if (row) {
                    o.customerId = static_cast<int>((*row)[0].toInt());
                    const auto a = s.master.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?",
                                                  {o.customerId});
                    // A customer id that is missing from ActMst still becomes the order's
                    // customer, but with an empty code and name.
                    o.customerCode = a.empty() ? QString() : a.at(0, 0).toQString();
                    o.customerName = a.empty() ? QString() : a.at(0, 1).toQString();
                }
            }
        }
    } catch (const db::DbError& e) {
        result.notice = Notice{QString::fromStdString(e.what()), QStringLiteral("Database error"),
                               prompt::Icon::Critical};
        return result;
    }
    result.applied = true;
    result.linesTaken = !o.lines.empty();
    order = std::move(o);
    return result;
}

OrderLinkFill FillOrderFromLinks(SalesOrder& order, const std::vector<SelectedPendingLine>& rows, int agQDefId)
{
    // Without the year, master and system connections nothing is read, and `applied` stays false.
    if (!gcnYear || !gcnMaster || !gcnSys) {
        OrderLinkFill result;
        result.notice = Notice{QStringLiteral("No company is open."), QStringLiteral("Database error"),
                               prompt::Icon::Critical};
        return result;
    }
    // The date and company id are copied into the lambda, so the rates it gives do not change if
    // the order changes during the fill.
    const QDate date = order.docDate;
    const int newId = gNewId;
    OrderTaxRate rate = [date, newId](long prdId, double base, int taxId) {
        return GetPrdTax(prdId, newId, date, base, taxId, TaxAsRate);
    };
    return FillOrderFromLinks(order, rows, agQDefId, OrderLinkSources{*gcnYear, gOldId, *gcnMaster, *gcnSys, rate});
}

/*
 * Checks an order amendment before it is saved, and works out what each of the order's offers
 * holds once amendments apply. ValidateAmendment runs its checks in a fixed order and returns the
 * first refusal, which refuse builds with the field and grid row to point at. OrderOffer builds
 * the offer that the order's own lines give, AmendOffer folds one amendment's lines into an offer,
 * and ReplayOffer runs OrderOffer and then each amendment's AmendOffer in turn. KeepRowIds and
 * ShortProduct compare an offer before and after a rewrite: the first carries stored row ids
 * across, and the second finds a product left below what was issued. Open lines count as quantity
 * 0 in every sum, through lineQty.
 */
#include "AmendmentCalc.h"

#include "Format.h"

#include <cmath>
#include <set>

namespace {

// Builds a failed check with an Information notice; index stays -1 when no grid row is named, and
// the title defaults to kValidationMessageCap.
OrderCheck refuse(const QString& text, OrderField field, int index = -1,
                  const QString& title = kValidationMessageCap)
{
    OrderCheck c;
    c.ok = false;
    c.notice = Notice{text, title, prompt::Icon::Information};
    c.field = field;
    c.index = index;
    return c;
}

// A product missing from the map counts as 0, so a product nothing was issued of never blocks a
// check.
double qtyOf(const ProductQtys& qtys, int prdId)
{
    const auto it = qtys.find(prdId);
    return it == qtys.end() ? 0 : it->second;
}

// An open line has no fixed quantity, so it adds nothing to per-product sums, offered quantities
// or amounts.
double lineQty(const OrderLine& l)
{
    return l.open ? 0 : l.qty;
}

// Uses a tolerance so that sums built from fractions, such as 0.1 + 0.2 against 0.3, count as
// unchanged.
bool same(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

} // namespace

OrderCheck ValidateAmendment(const OrderAmendment& a, const AmendmentContext& context, bool strictFields)
{
    if (a.amdNo.trimmed().isEmpty())
        return refuse(QStringLiteral("Enter Amendment No."), OrderField::DocNo);
    if (OrderCheck number = CheckOrderNumber(a.amdNo); !number)
        return number;
    if (a.spOrdId() <= 0)
        return refuse(QStringLiteral("Select Order for Amendment."), OrderField::OrderNo);
    if (strictFields && a.remark.trimmed().isEmpty())
        return refuse(QStringLiteral("Enter Remark of the document."), OrderField::Remark);
    if (!(a.amdDate > context.orderDate))
        return refuse(QStringLiteral("Document Date should more than Order date."), OrderField::Date);
    if (context.previousDate && !(a.amdDate > *context.previousDate))
        return refuse(QStringLiteral("Document Date should more than previous date."), OrderField::Date);
    if (a.lines.empty())
        return refuse(QStringLiteral("Enter atleast one product."), OrderField::Grid);
    // The order offers a product at the sum of its lines, so it is the sum that may not fall below
    // what was issued.
    const ProductQtys amended = ProductQtysOf(a.lines);
    // An index loop rather than a range loop, so that each refusal can name grid row i.
    for (int i = 0; i < static_cast<int>(a.lines.size()); ++i) {
        const OrderLine& l = a.lines[static_cast<std::size_t>(i)];
        // Open lines skip this check; a closed line whose quantity is zero or below is refused,
        // under its own title.
        if (!l.open && !(l.qty > 0))
            return refuse(QStringLiteral("Quantity should not be zero."), OrderField::Grid, i,
                          QStringLiteral("Validation message"));
        // Compares the product's summed quantity, not the line's. Example: product 7 on lines of 3
        // and 4 with 6 issued gives a sum of 7, which is not below 6, so both lines pass.
        if (qtyOf(amended, l.prdId) < qtyOf(context.issued, l.prdId))
            return refuse(QStringLiteral("Quantity can not less than issued quantity."), OrderField::Grid, i);
        if (strictFields && l.unitId == 0)
            return refuse(QStringLiteral("Select Unit of the product."), OrderField::Grid, i);
    }
    // Line totals and cess are checked only after every line has passed, and the special fields
    // come last.
    if (OrderCheck figures = CheckOrderFigures(a.lines, a.cessRate, a.cessValue); !figures)
        return figures;
    return ValidateSpecialFields(a.specialFields);
}

ProductQtys ProductQtysOf(const std::vector<OrderLine>& lines)
{
    ProductQtys q;
    for (const OrderLine& l : lines)
        q[l.prdId] += lineQty(l);
    return q;
}

std::vector<OfferedRow> AmendOffer(const std::vector<OfferedRow>& current, const std::vector<OrderLine>& lines,
                                   const ProductQtys& issued)
{
    // The amended products, in the order of their first lines.
    std::vector<int> products;
    std::map<int, OfferedRow> amended;
    // Lines whose prdId is 0 or below are skipped. A product's first line fixes its srNo and rate,
    // and later lines add to qty and amt. Example: lines of 5 at 10 and 5 at 12 give qty 10, rate
    // 10 and amt 110.
    for (const OrderLine& l : lines) {
        if (l.prdId <= 0)
            continue;
        auto it = amended.find(l.prdId);
        if (it == amended.end()) {
            products.push_back(l.prdId);
            it = amended.emplace(l.prdId, OfferedRow{0, l.srNo, l.prdId, 0, l.rate, 0}).first;
        }
        it->second.qty += lineQty(l);
        it->second.amt += l.rate * lineQty(l);
    }

    std::vector<OfferedRow> out;
    std::set<int> seen;
    // Walks the current offer in its stored order, so that a kept product keeps its place, id and
    // srNo.
    for (const OfferedRow& row : current) {
        // A product's further offered lines go: its whole quantity stands on the first.
        if (!seen.insert(row.prdId).second)
            continue;
        const auto it = amended.find(row.prdId);
        if (it != amended.end()) {
            OfferedRow r = row;
            r.qty = it->second.qty;
            r.rate = it->second.rate;
            r.amt = it->second.amt;
            out.push_back(r);
            continue;
        }
        // A product the amendment dropped keeps its rate and is cut to what was issued. Example:
        // 10 at 5 with 4 issued becomes 4 at 5 with amt 20; with nothing issued the row goes.
        const double cut = qtyOf(issued, row.prdId);
        if (cut > 0) {
            OfferedRow r = row;
            r.qty = cut;
            r.amt = r.rate * cut;
            out.push_back(r);
        }
    }
    // Products not on the current offer are appended in the order of their first lines; seen holds
    // every product of the current offer.
    for (int prdId : products)
        if (!seen.count(prdId))
            out.push_back(amended.at(prdId));
    return out;
}

// One row per order line, with duplicates and lines of prdId 0 kept; every id is 0, so a write
// would add them all.
std::vector<OfferedRow> OrderOffer(const std::vector<OrderLine>& orderLines)
{
    std::vector<OfferedRow> out;
    for (const OrderLine& l : orderLines)
        out.push_back({0, l.srNo, l.prdId, lineQty(l), l.rate, l.rate * lineQty(l)});
    return out;
}

std::vector<OfferedRow> ReplayOffer(const std::vector<OrderLine>& orderLines,
                                    const std::vector<std::vector<OrderLine>>& amendments, const ProductQtys& issued)
{
    // The same issued quantities cut the dropped products at every step.
    std::vector<OfferedRow> rows = OrderOffer(orderLines);
    for (const auto& lines : amendments)
        rows = AmendOffer(rows, lines, issued);
    return rows;
}

// Example: current rows of product 3 with ids 11 and 12, and a target with one row of product 3:
// that row gets 11, and a second and third would get 12 and then 0.
void KeepRowIds(std::vector<OfferedRow>& target, const std::vector<OfferedRow>& current)
{
    std::map<int, std::vector<long>> free;
    for (const OfferedRow& r : current)
        free[r.prdId].push_back(r.id);
    std::map<int, std::size_t> used;
    for (OfferedRow& r : target) {
        // A product missing from current gets an empty id list through operator[], so its rows get
        // id 0.
        const auto& ids = free[r.prdId];
        std::size_t& n = used[r.prdId];
        r.id = n < ids.size() ? ids[n] : 0;
        ++n;
    }
}

ProductQtys OfferedQtys(const std::vector<OfferedRow>& rows)
{
    ProductQtys q;
    for (const OfferedRow& r : rows)
        q[r.prdId] += r.qty;
    return q;
}

// Checks the union of products from both sides in ascending PrdId, so "first" means the lowest id.
// A product whose quantity is unchanged passes even when it stands below issued. Example: 10
// before, 4 after, 6 issued returns that product.
std::optional<int> ShortProduct(const std::vector<OfferedRow>& current, const std::vector<OfferedRow>& target,
                                const ProductQtys& issued)
{
    const ProductQtys before = OfferedQtys(current);
    const ProductQtys after = OfferedQtys(target);
    std::set<int> products;
    for (const auto& [p, q] : before)
        products.insert(p);
    for (const auto& [p, q] : after)
        products.insert(p);
    for (int p : products) {
        const double was = qtyOf(before, p);
        const double now = qtyOf(after, p);
        if (!same(was, now) && now < qtyOf(issued, p))
            return p;
    }
    return std::nullopt;
}

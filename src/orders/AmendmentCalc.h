#pragma once

// The amendment's own arithmetic, free of widgets and files: the checks before saving, and what the
// order's offers hold once an amendment is saved or deleted.
//
// An order offers its lines once per link definition (an offer, with one offered line per order
// line). An amendment sets what the order offers to its own lines: a product on the amendment is
// offered at the sum of its lines (at the first line's rate) on one offered line; a product it
// dropped is cut to what later documents already drew of it, and is no longer offered when nothing
// was drawn. Offered balances are per-product sums, so one row per product is all a draw needs.

#include "OrderAmendment.h"
#include "OrderCalc.h"

#include <map>
#include <optional>
#include <vector>

// Quantities per product (PrdId).
using ProductQtys = std::map<int, double>;

// What the checks read from the file around the amendment.
struct AmendmentContext {
    QDate orderDate;                       // the amended order's date
    std::optional<QDate> previousDate;     // the date of the amendment it follows, if any
    ProductQtys issued;                    // per product, the most drawn under any one definition
};

// The quantity of each product over the lines ("Open" counts 0).
ProductQtys ProductQtysOf(const std::vector<OrderLine>& lines);

// The checks before saving, in their fixed order; the first failure is returned, nothing is shown.
// A product's lines together must hold at least what was issued of it.
OrderCheck ValidateAmendment(const OrderAmendment& a, const AmendmentContext& context, bool strictFields);

// One offered line (LnkNew2) of an offer; id 0 for one not stored yet.
struct OfferedRow {
    long id = 0;
    int srNo = 0;
    int prdId = 0;
    double qty = 0;
    double rate = 0;
    double amt = 0;

    bool operator==(const OfferedRow& o) const = default;
};

// The offer once the lines are saved as an amendment: a product on the lines on its first offered
// line (kept with its id and serial, or added with the serial of its first line), the product's
// other offered lines gone; a product on no line cut to `issued` on its first offered line (rate
// kept, amount following), or gone when nothing was issued.
std::vector<OfferedRow> AmendOffer(const std::vector<OfferedRow>& current, const std::vector<OrderLine>& lines,
                                   const ProductQtys& issued);

// The offer as the order's own save writes it: one offered line per order line.
std::vector<OfferedRow> OrderOffer(const std::vector<OrderLine>& orderLines);

// The offer as the order and its amendments, in their order, leave it: what a delete puts back.
std::vector<OfferedRow> ReplayOffer(const std::vector<OrderLine>& orderLines,
                                    const std::vector<std::vector<OrderLine>>& amendments, const ProductQtys& issued);

// Gives the rows of `target` the ids of the rows of `current` with the same product, in turn, so
// that a rewrite changes rows in place; rows left over keep id 0 (to be added).
void KeepRowIds(std::vector<OfferedRow>& target, const std::vector<OfferedRow>& current);

// The offered quantity per product.
ProductQtys OfferedQtys(const std::vector<OfferedRow>& rows);

// The first product whose offered quantity a change from `current` to `target` alters and puts below
// what was issued of it; nothing when every changed product keeps at least that.
std::optional<int> ShortProduct(const std::vector<OfferedRow>& current, const std::vector<OfferedRow>& target,
                                const ProductQtys& issued);

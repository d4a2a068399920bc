// The amendment's checks before saving in their order, and its line rules: the quantity floor of
// what was issued, any excise rate, the row check.

#include "AmendmentCalc.h"
#include "OrderFixture.h"

#include <functional>

namespace {

// Prices the line like the grid (excise 16 %, LST 4 %) and gives it serial 1, so a built line
// never leaves the serial at whatever OrderLine defaults to.
OrderLine line(int prdId, double qty, double rate)
{
    OrderLine l = PricedLine(prdId, qty, rate);
    l.srNo = 1;
    return l;
}

// Each case starts from the same valid amendment and context and makes one change. The test then
// compares the first complaint ValidateAmendment raises: its text, title, field and line index.
// Cases that break two things at once pin down which check runs first.
TEST(AmendmentCalc, ChecksBeforeSavingInTheirOrder)
{
    // The good amendment is dated five days after this, so the date cases can move it back onto
    // the order's day.
    const QDate orderDate(2003, 4, 10);
    const auto good = [&] {
        OrderAmendment a;
        a.amdNo = QStringLiteral("3");
        a.amdDate = orderDate.addDays(5);
        a.order.spOrdId = 7;
        a.remark = QStringLiteral("Revised");
        // Product 1 at 10 is above the 6 recorded as issued for it. Product 2 has nothing issued,
        // so only product 1 lines are held to a floor.
        a.lines = {line(1, 10, 95), line(2, 4, 160)};
        a.specialFields = {{1, QStringLiteral("Drawing"), QStringLiteral("1"), QStringLiteral("D-1")},
                           {2, QStringLiteral("Weight"), QStringLiteral("3"), QStringLiteral("2.5")}};
        return a;
    };
    AmendmentContext context;
    context.orderDate = orderDate;
    // Maps product 1 to an issued quantity of 6; other products count as not drawn on.
    context.issued = {{1, 6}};

    struct Case {
        const char* name;
        std::function<void(OrderAmendment&, AmendmentContext&, bool& strict)> change;
        QString text;          // empty: passes
        QString title;
        // The field that the caller focuses on failure; None when the amendment passes.
        OrderField field;
        // The grid or special-field row named by the complaint, or -1 when none is named.
        int index;
    };
    const QString vm = QStringLiteral("Validation Message");
    // Expected results are listed in the order the checks run, so reordering the checks will fail
    // the two-fault cases.
    const Case cases[] = {
        {"as entered", [](OrderAmendment&, AmendmentContext&, bool&) {}, {}, {}, OrderField::None, -1},
        {"no number", [](OrderAmendment& a, AmendmentContext&, bool&) { a.amdNo = QStringLiteral("  "); },
         QStringLiteral("Enter Amendment No."), vm, OrderField::DocNo, -1},
        {"no order picked, and no lines either",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // With both the order and the lines missing, the order message wins, so the order
             // check comes before the line check.
             a.order.spOrdId = 0;
             a.lines.clear();
         },
         QStringLiteral("Select Order for Amendment."), vm, OrderField::OrderNo, -1},
        {"no remark where the company wants one",
         [](OrderAmendment& a, AmendmentContext&, bool& strict) {
             a.remark = QStringLiteral(" ");
             // The remark is required only when strict is set; the next case shows that a blank
             // remark passes without it.
             strict = true;
         },
         QStringLiteral("Enter Remark of the document."), vm, OrderField::Remark, -1},
        {"no remark where none is wanted", [](OrderAmendment& a, AmendmentContext&, bool&) { a.remark.clear(); }, {},
         {}, OrderField::None, -1},
        {"dated the order's day",
         [&](OrderAmendment& a, AmendmentContext&, bool&) { a.amdDate = orderDate; },
         QStringLiteral("Document Date should more than Order date."), vm, OrderField::Date, -1},
        {"dated the previous amendment's day",
         [&](OrderAmendment& a, AmendmentContext& c, bool&) { c.previousDate = a.amdDate; },
         QStringLiteral("Document Date should more than previous date."), vm, OrderField::Date, -1},
        {"dated the day after the previous amendment",
         [&](OrderAmendment& a, AmendmentContext& c, bool&) { c.previousDate = a.amdDate.addDays(-1); }, {}, {},
         OrderField::None, -1},
        {"no line", [](OrderAmendment& a, AmendmentContext&, bool&) { a.lines.clear(); },
         QStringLiteral("Enter atleast one product."), vm, OrderField::Grid, -1},
        {"a line of no quantity",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // This message's title is spelled "Validation message", unlike the others. Titles are
             // compared exactly, so the difference is expected here.
             a.lines[1].qty = 0;
             RecalcLine(a.lines[1]);
         },
         QStringLiteral("Quantity should not be zero."), QStringLiteral("Validation message"), OrderField::Grid, 1},
        {"below what was issued",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             a.lines[0].qty = 5;
             RecalcLine(a.lines[0]);
         },
         QStringLiteral("Quantity can not less than issued quantity."), vm, OrderField::Grid, 0},
        {"exactly what was issued",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             a.lines[0].qty = 6;
             RecalcLine(a.lines[0]);
         },
         {}, {}, OrderField::None, -1},
        // One product on two lines is offered at their sum: the sum is held to what was issued.
        {"a product on two lines that together cover what was issued",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // The two product 1 lines give 2 + 4 = 6, which equals the issued 6, so the split
             // lines pass.
             a.lines = {line(1, 2, 95), line(2, 4, 160), line(1, 4, 95)};
         },
         {}, {}, OrderField::None, -1},
        {"a product on two lines that together fall short",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // The product 1 lines give 3 + 2 = 5, short of 6. The index reported is 1, the first
             // line of that product, not the last.
             a.lines = {line(2, 4, 160), line(1, 3, 95), line(1, 2, 95)};
         },
         QStringLiteral("Quantity can not less than issued quantity."), vm, OrderField::Grid, 1},
        {"an open line of a product drawn on",
         [](OrderAmendment& a, AmendmentContext&, bool&) { SetLineOpen(a.lines[0], true); },
         QStringLiteral("Quantity can not less than issued quantity."), vm, OrderField::Grid, 0},
        {"no unit where the company wants one",
         [](OrderAmendment& a, AmendmentContext&, bool& strict) {
             // A missing unit is refused only under strict.
             a.lines[1].unitId = 0;
             strict = true;
         },
         QStringLiteral("Select Unit of the product."), vm, OrderField::Grid, 1},
        {"a zero excise rate", [](OrderAmendment& a, AmendmentContext&, bool&) { a.lines[0].exRate = 0; }, {}, {},
         OrderField::None, -1},
        {"a number of 20 digits does not fit, before the order",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // The number check runs ahead of the order check: this amendment has no order, yet
             // the number message is expected.
             a.amdNo = QStringLiteral("99999999999999999999");
             a.order.spOrdId = 0;
         },
         QStringLiteral("The document number is too large: it may have at most 18 digits."), vm, OrderField::DocNo,
         -1},
        {"lines whose net reaches the bound, before the special fields",
         [](OrderAmendment& a, AmendmentContext&, bool&) {
             // 10 × 5e10 and 4 × 1.5e11 give nets of 5e11 and 6e11. The totals message comes ahead
             // of the special field that is blanked here too.
             a.lines = {line(1, 10, 5e10), line(2, 4, 1.5e11)};
             a.specialFields[0].value.clear();
         },
         QStringLiteral("The totals of this document are too large to be saved."), vm, OrderField::Grid, -1},
        {"a cess rate at the bound",
         [](OrderAmendment& a, AmendmentContext&, bool&) { a.cessRate = 1e12; },
         QStringLiteral("The totals of this document are too large to be saved."), vm, OrderField::Grid, -1},
        {"a special field left blank",
         [](OrderAmendment& a, AmendmentContext&, bool&) { a.specialFields[0].value.clear(); },
         QStringLiteral("Blank Value is not allowded."), vm, OrderField::SpecialField, 0},
        {"a special field of zero",
         [](OrderAmendment& a, AmendmentContext&, bool&) { a.specialFields[1].value = QStringLiteral("0"); },
         QStringLiteral("Value can not be Less than or equal to zero or blank."), vm, OrderField::SpecialField, 1},
    };
    // Each case works on a fresh copy of the amendment, the context and strict, so no change
    // carries into the next case.
    for (const Case& c : cases) {
        OrderAmendment a = good();
        AmendmentContext ctx = context;
        bool strict = false;
        c.change(a, ctx, strict);
        const OrderCheck check = ValidateAmendment(a, ctx, strict);
        // A check passes exactly when the case expects no message.
        EXPECT_EQ(check.ok, c.text.isEmpty()) << c.name;
        EXPECT_EQ(check.notice.text, c.text) << c.name;
        // Titles are compared only for failures; a passing check's title is not checked.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(check.notice.title, c.title) << c.name;
        }
        EXPECT_EQ(check.field, c.field) << c.name;
        EXPECT_EQ(check.index, c.index) << c.name;
    }
}

// These cases call SetAmendLineQty with the new quantity, the issued quantity and the product's
// quantity on other lines, and SetLineExRate with the new rate. A refused change must leave the
// line as it was: qty 10, excise 16, total 1102.
TEST(AmendmentCalc, LineRulesOfTheAmendment)
{
    struct Case {
        const char* name;
        std::function<LineCheck(OrderLine&)> act;
        bool accepted;
        QString text;          // the message, empty for none
        double qty;            // the line's quantity afterwards
        double exRate;
        double total;
    };
    // The totals are the quantity × 95 plus 16 % excise, with no tax. For example, 8 × 95 = 760
    // and 760 + 121.6 = 881.6; 3 × 95 = 285 and 285 + 45.6 = 330.6.
    const Case cases[] = {
        {"quantity above what was issued", [](OrderLine& l) { return SetAmendLineQty(l, 8, 6, 0); }, true, {}, 8, 16,
         881.6},
        {"quantity equal to what was issued", [](OrderLine& l) { return SetAmendLineQty(l, 6, 6, 0); }, true, {}, 6, 16,
         661.2},
        {"quantity below what was issued", [](OrderLine& l) { return SetAmendLineQty(l, 5, 6, 0); }, false,
         QStringLiteral("Quantity can not be less than Issued Quantity."), 10, 16, 1102},
        {"quantity of zero", [](OrderLine& l) { return SetAmendLineQty(l, 0, 0, 0); }, false, {}, 10, 16, 1102},
        // The product's other lines count: the order offers the sum.
        {"with the product's other lines, what was issued", [](OrderLine& l) { return SetAmendLineQty(l, 3, 5, 2); },
         true, {}, 3, 16, 330.6},
        {"with the product's other lines, below what was issued",
         [](OrderLine& l) { return SetAmendLineQty(l, 3, 6, 2); }, false,
         QStringLiteral("Quantity can not be less than Issued Quantity."), 10, 16, 1102},
        {"an excise rate of zero is taken", [](OrderLine& l) { return SetLineExRate(l, 0, true); }, true, {}, 10, 0,
         950},
        {"the order's excise cell refuses it", [](OrderLine& l) { return SetLineExRate(l, 0); }, false, {}, 10, 16,
         1102},
    };
    for (const Case& c : cases) {
        // The line is recalculated after the tax rate is cleared, so its total holds only the net
        // and excise: 950 + 152 = 1102.
        OrderLine l = line(1, 10, 95);   // 950 and 16 % excise: 1102
        l.taxRate = 0;
        RecalcLine(l);
        const LineCheck r = c.act(l);
        EXPECT_EQ(r.accepted, c.accepted) << c.name;
        // A line check without a notice compares as an empty text. A zero quantity is refused this
        // way, with no message.
        EXPECT_EQ(r.notice ? r.notice->text : QString(), c.text) << c.name;
        EXPECT_DOUBLE_EQ(l.qty, c.qty) << c.name;
        EXPECT_DOUBLE_EQ(l.exRate, c.exRate) << c.name;
        EXPECT_DOUBLE_EQ(l.total, c.total) << c.name;
    }

    // The row check: a quantity, and with the product's other lines not below what was issued; an
    // empty row passes.
    OrderLine l = line(1, 5, 95);
    // A quantity of 5 with nothing on other lines is below the 6 issued. The row message is
    // spelled differently from SetAmendLineQty's message.
    EXPECT_EQ(CheckAmendLineRow(l, 6, 0)->text, QStringLiteral("Quantity can not be less than issued quantity."));
    EXPECT_EQ(CheckAmendLineRow(l, 6, 0)->title, QStringLiteral("Validation Message"));
    EXPECT_FALSE(CheckAmendLineRow(l, 5, 0).has_value());
    // 5 here plus 4 on other lines gives 9, which covers 9 but not 10.
    EXPECT_FALSE(CheckAmendLineRow(l, 9, 4).has_value());
    EXPECT_TRUE(CheckAmendLineRow(l, 10, 4).has_value());
    // An open line counts as 0, so the 4 on other lines alone must cover what was issued.
    SetLineOpen(l, true);
    EXPECT_FALSE(CheckAmendLineRow(l, 4, 4).has_value()) << "an open line counts 0, the other lines cover it";
    l = line(1, 0, 95);
    // A zero quantity gives its own message even when nothing was issued.
    EXPECT_EQ(CheckAmendLineRow(l, 0, 0)->text, QStringLiteral("Quantity should not be zero."));
    // A row with no product is treated as empty and passes, even against an issued 6.
    l.prdId = 0;
    EXPECT_FALSE(CheckAmendLineRow(l, 6, 0).has_value());
}

} // namespace

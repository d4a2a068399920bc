// The order line arithmetic, the Open Quantity switch, the totals with the education cess, and the
// checks of rows, terms, special fields and of a whole order before it is saved.

#include "OrderCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include "QtPrinters.h"

namespace {

// A line as the product look-up leaves it: quantity 1, excise 16 %, LST 4 %.
OrderLine productLine(double rate = 0)
{
    OrderLine l;
    l.prdId = 1;
    l.unitId = 1;
    l.qty = 1;
    l.rate = rate;
    l.exRate = 16;
    l.taxType = kTaxLst;
    l.taxRate = 4;
    // Prices the line from its quantity, rate and tax rates. With the default rate 0 every value
    // stays 0 until a rate is typed.
    RecalcLine(l);
    return l;
}

// The grid cells a test can type a value into.
enum class Cell { Qty, Rate, Amount, DiscRate, DiscVal, ExRate, ExVal, TaxRate, TaxVal };

// Sends a typed value to the setter for that cell and returns its verdict. linked reaches only the
// quantity setter.
LineCheck commit(OrderLine& l, Cell c, double typed, bool linked = false)
{
    switch (c) {
    case Cell::Qty: return SetLineQty(l, typed, linked);
    case Cell::Rate: return SetLineRate(l, typed);
    case Cell::Amount: return SetLineAmount(l, typed);
    case Cell::DiscRate: return SetLineDiscRate(l, typed);
    case Cell::DiscVal: return SetLineDiscValue(l, typed);
    case Cell::ExRate: return SetLineExRate(l, typed);
    case Cell::ExVal: return SetLineExValue(l, typed);
    case Cell::TaxRate: return SetLineTaxRate(l, typed);
    case Cell::TaxVal: return SetLineTaxValue(l, typed);
    }
    // Reached only for a value outside the enumerators, giving a default LineCheck.
    return {};
}

// A line's eleven figures, in the order expectFigures names them.
struct Figures {
    double qty, rate, amount, discRate, discValue, exRate, exValue, subTotal, taxRate, taxValue, total;
};

Figures figures(const OrderLine& l)
{
    return {l.qty, l.rate, l.amount, l.discRate, l.discValue, l.exRate, l.exValue, l.subTotal, l.taxRate, l.taxValue,
            l.total};
}

// Compares each figure on its own, so a failure names the column that differs.
void expectFigures(const OrderLine& l, const Figures& e, const char* name)
{
    const Figures f = figures(l);
    const double got[] = {f.qty, f.rate, f.amount, f.discRate, f.discValue, f.exRate, f.exValue, f.subTotal,
                          f.taxRate, f.taxValue, f.total};
    const double want[] = {e.qty, e.rate, e.amount, e.discRate, e.discValue, e.exRate, e.exValue, e.subTotal,
                           e.taxRate, e.taxValue, e.total};
    const char* names[] = {"qty", "rate", "amount", "disc%", "disc", "ed%", "ed", "sub-total", "tax%", "tax", "total"};
    for (int i = 0; i < 11; ++i)
        EXPECT_DOUBLE_EQ(got[i], want[i]) << name << ": " << names[i];
}

// Each case types its steps into a fresh product line in order, and every step must be accepted.
TEST(OrderLineArithmetic, WorkedExamplesComeOutToThePaisa)
{
    struct Step {
        Cell cell;
        double typed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Figures expected;
    };
    // Case one: 3 × 100 = 300; 10 % discount 30; excise 16 % of 270 = 43.20; sub-total 313.20; 4 %
    // of that 12.528, shown 12.53; total 325.73. Typed tax 13 gives 13 / 313.20 × 100 = 4.15 %.
    // Typed excise 27 gives 27 / 270 = 10 %. Amount 100 on 3 gives rate 33.33 but keeps 100. Rate
    // 33.333 gives 33.33, amount 99.99, excise 15.9984 = 16.00, tax 4.6396 = 4.64.
    const Case cases[] = {
        {"qty 3, rate 100, discount 10 %, excise 16 %, LST 4 %",
         {{Cell::Qty, 3}, {Cell::Rate, 100}, {Cell::DiscRate, 10}},
         {3, 100, 300, 10, 30, 16, 43.20, 313.20, 4, 12.53, 325.73}},
        {"a discount value of 30 on 300 gives 10 %",
         {{Cell::Qty, 3}, {Cell::Rate, 100}, {Cell::DiscVal, 30}},
         {3, 100, 300, 10, 30, 16, 43.20, 313.20, 4, 12.53, 325.73}},
        {"a tax value gives its rate back from the sub-total",
         {{Cell::Qty, 3}, {Cell::Rate, 100}, {Cell::DiscRate, 10}, {Cell::TaxVal, 13}},
         {3, 100, 300, 10, 30, 16, 43.20, 313.20, 4.15, 13, 326.20}},
        {"an excise value gives its rate back from the amount less discount",
         {{Cell::Qty, 3}, {Cell::Rate, 100}, {Cell::DiscRate, 10}, {Cell::ExVal, 27}},
         {3, 100, 300, 10, 30, 10, 27, 297, 4, 11.88, 308.88}},
        {"an amount of 100 on 3 gives the rate 33.33 and stays 100.00",
         {{Cell::Qty, 3}, {Cell::Amount, 100}},
         {3, 33.33, 100, 0, 0, 16, 16, 116, 4, 4.64, 120.64}},
        {"a rate typed with more places is taken as shown",
         {{Cell::Qty, 3}, {Cell::Rate, 33.333}},
         {3, 33.33, 99.99, 0, 0, 16, 16.00, 115.99, 4, 4.64, 120.63}},
        {"halves round away from zero on the decimal value (1.005 gives 1.01)",
         {{Cell::Qty, 0.5}, {Cell::Rate, 2.01}},
         {0.5, 2.01, 1.01, 0, 0, 16, 0.16, 1.17, 4, 0.05, 1.22}},
        {"a new excise rate reprices excise, tax and total",
         {{Cell::Qty, 2}, {Cell::Rate, 50}, {Cell::ExRate, 12.5}},
         {2, 50, 100, 0, 0, 12.5, 12.5, 112.5, 4, 4.5, 117}},
    };
    for (const Case& c : cases) {
        OrderLine l = productLine();
        for (const Step& s : c.steps) {
            const LineCheck r = commit(l, s.cell, s.typed);
            EXPECT_TRUE(r.accepted) << c.name;
        }
        // In the half case, 0.5 × 2.01 = 1.005 becomes 1.01. Excise 0.1616 is 0.16, giving a
        // sub-total of 1.17. Tax 0.0468 is 0.05, so the total is 1.22.
        expectFigures(l, c.expected, c.name);
    }
}

TEST(OrderLineArithmetic, RefusedValuesLeaveTheLineAsItWasAndNeverAnInfiniteRate)
{
    // setUp prepares the line before the refused value is typed. linked marks the quantity as held
    // to the line's balance.
    struct Case {
        const char* name;
        std::function<void(OrderLine&)> setUp;
        Cell cell;
        double typed;
        const char* message;  // nullptr: refused without a message
        bool linked = false;
    };
    // The open-line cases have no amount, and a 100 % discount leaves nothing after discount. In
    // both, a typed value has no base to turn into a rate and is refused with a notice.
    const Case cases[] = {
        {"zero quantity", {}, Cell::Qty, 0, nullptr},
        {"negative quantity", {}, Cell::Qty, -2, nullptr},
        {"zero rate", {}, Cell::Rate, 0, nullptr},
        {"zero amount", {}, Cell::Amount, 0, nullptr},
        {"zero excise rate", {}, Cell::ExRate, 0, nullptr},
        {"negative discount", {}, Cell::DiscRate, -5, nullptr},
        {"quantity above the linked balance", [](OrderLine& l) { l.balance = 4; }, Cell::Qty, 4.5,
         "Quantity can not more than balance quantity.", true},
        {"discount value without amount", [](OrderLine& l) { SetLineOpen(l, true); }, Cell::DiscVal, 5,
         "Amount is zero."},
        {"excise value without amount", [](OrderLine& l) { SetLineOpen(l, true); }, Cell::ExVal, 5, "Amount is zero."},
        {"tax value without amount", [](OrderLine& l) { SetLineOpen(l, true); }, Cell::TaxVal, 5, "Amount is zero."},
        {"excise value when the discount takes the whole amount",
         [](OrderLine& l) { SetLineDiscRate(l, 100); }, Cell::ExVal, 5, "Amount after discount is zero."},
        {"tax value on a sub-total of nothing", [](OrderLine& l) { SetLineDiscRate(l, 100); }, Cell::TaxVal, 5,
         "Sub total is zero."},
        {"a rate too large to hold to the paisa", {}, Cell::Rate, 1e13, "The value is too large."},
        {"a quantity that would overflow the amount", {}, Cell::Qty, 1e300, "The value is too large."},
    };
    for (const Case& c : cases) {
        // Every case starts from 1 at 100 with excise 16 % and LST 4 %.
        OrderLine l = productLine(100);
        if (c.setUp)
            c.setUp(l);
        // The snapshot is taken after setUp, so only the refused value's effect is measured.
        const Figures before = figures(l);
        // Only the balance case passes linked, typing 4.5 against a balance of 4.
        const LineCheck r = commit(l, c.cell, c.typed, c.linked);
        EXPECT_FALSE(r.accepted) << c.name;
        if (c.message) {
            ASSERT_TRUE(r.notice.has_value()) << c.name;
            EXPECT_EQ(r.notice->text, QString::fromLatin1(c.message)) << c.name;
        } else {
            EXPECT_FALSE(r.notice.has_value()) << c.name;
        }
        // A refusal must leave every figure exactly as it was, including no infinite or undefined
        // rate.
        expectFigures(l, before, c.name);
    }
}

TEST(OrderLineArithmetic, AZeroValueOnANothingBaseIsTakenWithoutDividing)
{
    OrderLine l = productLine(100);
    // A 100 % discount makes the amount after discount and the sub-total 0.
    ASSERT_TRUE(SetLineDiscRate(l, 100).accepted);
    // Typed zeros on those empty bases are accepted and set their rates to 0, with no division of
    // 0 by 0.
    ASSERT_TRUE(SetLineExValue(l, 0).accepted);
    ASSERT_TRUE(SetLineTaxValue(l, 0).accepted);
    for (double v : {l.exRate, l.exValue, l.subTotal, l.taxRate, l.taxValue, l.total})
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(l.exRate, 0);
    EXPECT_EQ(l.taxRate, 0);
    EXPECT_EQ(l.total, 0);
}

TEST(OrderLineArithmetic, OpenQuantitySwitchKeepsTheRatesAndRepricesOnTheWayBack)
{
    OrderLine l = productLine(100);
    // 3 at 100 with 10 % discount gives an amount of 300 and a discount of 30.
    ASSERT_TRUE(SetLineQty(l, 3, false).accepted);
    ASSERT_TRUE(SetLineDiscRate(l, 10).accepted);

    SetLineOpen(l, true);
    EXPECT_TRUE(l.open);
    // Ticking zeroes the quantity and every value but keeps rate 100, discount 10 %, excise 16 %
    // and tax 4 %.
    expectFigures(l, {0, 100, 0, 10, 0, 16, 0, 0, 4, 0, 0}, "ticked");
    // On an open line only the rates take values; the rate typed there computes nothing.
    ASSERT_TRUE(SetLineRate(l, 120).accepted);
    // The amount typed on an open line becomes the rate, 130, replacing the 120, while the amount
    // stays 0.
    ASSERT_TRUE(SetLineAmount(l, 130).accepted);
    EXPECT_EQ(l.rate, 130);
    EXPECT_EQ(l.amount, 0);

    // Unticked, the typed quantity is gone: 1 of each, priced from the rates.
    SetLineOpen(l, false);
    // 1 × 130 = 130; 10 % gives 13; 16 % of 117 is 18.72; sub-total 135.72. 4 % of that is 5.4288,
    // shown as 5.43, so the total is 141.15.
    expectFigures(l, {1, 130, 130, 10, 13, 16, 18.72, 135.72, 4, 5.43, 141.15}, "unticked");
}

TEST(OrderLineArithmetic, PriceLineTakesTheTaxesOverTheirOwnBases)
{
    OrderLine l = productLine(0);
    l.rate = 250;
    l.qty = 2;
    l.discRate = 10;
    std::vector<std::pair<double, int>> asked;
    // PriceLine asks the callback for each tax rate, giving the base and tax id. Here id 1 gets
    // 12.5 and the other gets 5.
    PriceLine(l, [&](double base, int taxId) {
        asked.push_back({base, taxId});
        return taxId == 1 ? 12.5 : 5;
    });
    // Excise over amount less discount (450), LST over the sub-total (506.25).
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<double, int>{450, 1}));
    EXPECT_EQ(asked[1], (std::pair<double, int>{506.25, 2}));
    // 12.5 % of 450 is 56.25. 5 % of 506.25 is 25.3125, shown as 25.31, so the total is 531.56.
    expectFigures(l, {2, 250, 500, 10, 50, 12.5, 56.25, 506.25, 5, 25.31, 531.56}, "priced");
    // Pricing keeps the tax type the line already had.
    EXPECT_EQ(l.taxType, kTaxLst);
}

TEST(OrderTotals, EducationCessFollowsItsRateOrGivesItsRateFromATypedValue)
{
    // Excise 200 over two lines; line totals 1300 + 260 = 1560 (no tax).
    OrderLine a = productLine(1000);
    // Line a: 1000 with 16 % excise, 160. Line b: 250 with 16 %, 40. Together 200 of excise, and
    // no tax on either.
    a.taxRate = 0;
    RecalcLine(a);
    OrderLine b = productLine(250);
    b.taxRate = 0;
    b.exRate = 16;
    RecalcLine(b);
    const std::vector<OrderLine> lines{a, b};

    // With -1 first, the value follows the rate: 2 % of 200 is 4, added to the net.
    CessEntry rate{-1, 2, 0};
    OrderTotals t = ComputeOrderTotals(lines, rate);
    EXPECT_DOUBLE_EQ(t.excise, 200);
    EXPECT_DOUBLE_EQ(rate.value, 4);
    EXPECT_DOUBLE_EQ(t.net, t.lineTotal + 4);
    // The quantity total sums the two lines' 1 each.
    EXPECT_DOUBLE_EQ(t.qty, 2);

    // With 1 first, the typed value gives the rate back: 6 / 200 × 100 = 3.
    CessEntry value{1, 2, 6};
    t = ComputeOrderTotals(lines, value);
    EXPECT_DOUBLE_EQ(value.rate, 3);
    EXPECT_DOUBLE_EQ(t.net, t.lineTotal + 6);

    // A value typed on an order without excise changes neither box.
    OrderLine open = productLine(100);
    // An open line has no excise, so neither the 2 nor the 6 changes, and the quantity total is 0.
    SetLineOpen(open, true);
    CessEntry none{1, 2, 6};
    t = ComputeOrderTotals({open}, none);
    EXPECT_DOUBLE_EQ(none.rate, 2);
    EXPECT_DOUBLE_EQ(none.value, 6);
    EXPECT_DOUBLE_EQ(t.qty, 0);

    // An order saved with a cess value of 7 typed on an excise of 300 stored the rate 2.33; shown
    // again, the value follows that rate.
    OrderLine c = productLine(1875);
    CessEntry typed{1, 0, 7};
    ComputeOrderTotals({c}, typed);
    EXPECT_DOUBLE_EQ(typed.rate, 2.33);
    CessEntry shown{-1, typed.rate, typed.value};
    // Driven by the stored rate, the value becomes 2.33 % of 300 = 6.99, not the 7 typed.
    ComputeOrderTotals({c}, shown);
    EXPECT_DOUBLE_EQ(shown.value, 6.99);
}

TEST(OrderChecks, RowTermAndSpecialFieldChecks)
{
    struct RowCase {
        const char* name;
        std::function<void(OrderLine&)> change;
        bool zeroExciseAllowed;
        const char* message;
    };
    // A default entry row and an open line pass unchecked. A zero excise is refused unless the
    // company allows it.
    const RowCase rows[] = {
        {"a priced line", {}, false, nullptr},
        {"the blank entry row", [](OrderLine& l) { l = OrderLine{}; }, false, nullptr},
        {"an open line", [](OrderLine& l) { SetLineOpen(l, true); }, false, nullptr},
        {"no quantity", [](OrderLine& l) { l.qty = 0; }, false, "Quantity should not be zero."},
        {"no excise", [](OrderLine& l) { l.exRate = 0; }, false, "Excise Duty rate can not be zero."},
        {"no excise where the company allows it", [](OrderLine& l) { l.exRate = 0; }, true, nullptr},
    };
    for (const RowCase& c : rows) {
        OrderLine l = productLine(100);
        if (c.change)
            c.change(l);
        const auto n = CheckOrderLineRow(l, c.zeroExciseAllowed);
        EXPECT_EQ(n ? n->text : QString(), c.message ? QString::fromLatin1(c.message) : QString()) << c.name;
    }

    // A term with an id needs a value that is not blank; spaces count as blank. A row with id 0 is
    // not checked.
    EXPECT_EQ(CheckTermRow(1, QStringLiteral("  "))->text, QStringLiteral("Value should not be blank."));
    EXPECT_FALSE(CheckTermRow(1, QStringLiteral("30 days")));
    EXPECT_FALSE(CheckTermRow(0, QString()));

    struct FieldCase {
        const char* code;
        const char* text;
        const char* message;
        SpecialFieldEditor editor;
    };
    // Code "0" takes any text and "1" needs non-blank text. "2" needs a number not below 0 and "3"
    // a number above 0. " 4", read despite its leading space, takes a signed number. Any other
    // code, or none, gets no editor and no check.
    const FieldCase fields[] = {
        {"0", "", nullptr, SpecialFieldEditor::Text},
        {"1", "", "Blank Value is not allowded.", SpecialFieldEditor::Text},
        {"1", "  ", "Blank Value is not allowded.", SpecialFieldEditor::Text},
        {"2", "0", nullptr, SpecialFieldEditor::Number},
        {"2", "-1", "Value less than zero is not allowded.", SpecialFieldEditor::Number},
        {"3", "0", "Value less than or equal to zero or blank is not allowded.", SpecialFieldEditor::Number},
        {"3", "", "Value less than or equal to zero or blank is not allowded.", SpecialFieldEditor::Number},
        {"3", "0.5", nullptr, SpecialFieldEditor::Number},
        {" 4", "-5", nullptr, SpecialFieldEditor::SignedNumber},
        {"7", "", nullptr, SpecialFieldEditor::None},
        {"", "x", nullptr, SpecialFieldEditor::None},
    };
    for (const FieldCase& f : fields) {
        const auto n = CheckSpecialFieldValue(QString::fromLatin1(f.code), QString::fromLatin1(f.text));
        EXPECT_EQ(n ? n->text : QString(), f.message ? QString::fromLatin1(f.message) : QString())
            << f.code << " / " << f.text;
        if (n) {
            // The title is compared exactly as the code spells it.
            EXPECT_EQ(n->title, QStringLiteral("Validaiton Message"));
        }
        EXPECT_EQ(SpecialFieldEditorOf(QString::fromLatin1(f.code)), f.editor) << f.code;
    }
}

// A valid order: one priced line, party and customer, one special field of each checked kind.
SalesOrder validOrder()
{
    SalesOrder o;
    o.docNo = QStringLiteral("1");
    o.partyId = 31;
    o.customerId = 32;
    o.lines = {productLine(100)};
    // The fields use codes 1, 2 and 3 with values that pass each check, and code 0 with no value.
    o.specialFields = {{1, QStringLiteral("Drawing"), QStringLiteral("1"), QStringLiteral("D-1")},
                       {2, QStringLiteral("Weight"), QStringLiteral("2"), QStringLiteral("0")},
                       {3, QStringLiteral("Packets"), QStringLiteral("3"), QStringLiteral("2")},
                       {4, QStringLiteral("Free"), QStringLiteral("0"), QString()}};
    return o;
}

// The checks run in a fixed order. The first failure is reported with its text, title, field and
// index, which is the line or special field concerned, or -1 when tied to neither.
TEST(OrderChecks, ChecksBeforeSavingRunInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(SalesOrder&)> change;
        bool strict;
        const char* message;
        const char* title;
        OrderField field;
        int index;
    };
    // Appends a second line at 50, so a failing row shows up at index 1.
    const auto secondLine = [](SalesOrder& o) { o.lines.push_back(productLine(50)); };
    // Number before party, party before customer; then strict job work, colour, remark; then lines
    // and rows. A line lacking quantity and excise reports quantity first, titled "Validation
    // message"; the excise refusal is titled "Message". The 19-digit number fails after the blank
    // check, before the party. A figure at 1e12 fails at its line before special fields. Two 5e11
    // lines fail only through their net, at index -1. Special field refusals here use their own
    // texts.
    const Case cases[] = {
        {"nothing wrong", {}, true, nullptr, nullptr, OrderField::None, -1},
        {"no number, no party", [](SalesOrder& o) { o.docNo = QStringLiteral(" "); o.partyId = 0; }, false,
         "Enter Order No.", "Validation Message", OrderField::DocNo, -1},
        {"no party, no customer", [](SalesOrder& o) { o.partyId = 0; o.customerId = 0; }, false,
         "Select Account name.", "Validation Message", OrderField::Party, -1},
        {"no customer", [](SalesOrder& o) { o.customerId = 0; }, false, "Select Customet name.", "Validation Message",
         OrderField::Customer, -1},
        {"strict: no job work", [](SalesOrder& o) { o.color = QStringLiteral("x"); }, true, "Enter JobWork",
         "Validation Message", OrderField::JobWork, -1},
        {"strict: no colour", [](SalesOrder& o) { o.jobWork = QStringLiteral("x"); }, true, "Enter Color",
         "Validation Message", OrderField::Color, -1},
        {"strict: no remark",
         [](SalesOrder& o) { o.jobWork = QStringLiteral("x"); o.color = QStringLiteral("y"); }, true,
         "Enter Remark of the document.", "Validation Message", OrderField::Remark, -1},
        {"no line, no special field value", [](SalesOrder& o) { o.lines.clear(); o.specialFields[0].value.clear(); },
         false, "Enter atleast one product.", "Validation Message", OrderField::Grid, -1},
        {"second line without quantity",
         [&](SalesOrder& o) { secondLine(o); o.lines[1].qty = 0; o.lines[1].exRate = 0; }, false,
         "Quantity should not be zero.", "Validation message", OrderField::Grid, 1},
        {"second line without excise", [&](SalesOrder& o) { secondLine(o); o.lines[1].exRate = 0; }, false,
         "Excise Duty rate can not be zero.", "Message", OrderField::Grid, 1},
        {"strict: line without unit",
         [](SalesOrder& o) {
             o.jobWork = o.color = o.remark = QStringLiteral("x");
             o.lines[0].unitId = 0;
         },
         true, "Select Unit of the product.", "Validation Message", OrderField::Grid, 0},
        {"not strict: line without unit and no job work, colour or remark",
         [](SalesOrder& o) { o.lines[0].unitId = 0; }, false, nullptr, nullptr, OrderField::None, -1},
        {"a number of 19 digits does not fit, after its own check",
         [](SalesOrder& o) { o.docNo = QStringLiteral("9223372036854775808"); o.partyId = 0; }, false,
         "The document number is too large: it may have at most 18 digits.", "Validation Message",
         OrderField::DocNo, -1},
        {"a line figure at the bound, before the special fields",
         [](SalesOrder& o) { o.lines[0].rate = 1e12; o.specialFields[0].value.clear(); }, false,
         "The totals of this document are too large to be saved.", "Validation Message", OrderField::Grid, 0},
        {"lines below the bound whose net reaches it",
         [](SalesOrder& o) { o.lines = {productLine(5e11), productLine(5e11)}; }, false,
         "The totals of this document are too large to be saved.", "Validation Message", OrderField::Grid, -1},
        {"a cess value at the bound",
         [](SalesOrder& o) { o.cessValue = 1e12; }, false,
         "The totals of this document are too large to be saved.", "Validation Message", OrderField::Grid, -1},
        {"blank special field", [](SalesOrder& o) { o.specialFields[0].value = QStringLiteral("  "); }, false,
         "Blank Value is not allowded.", "Validation Message", OrderField::SpecialField, 0},
        {"special field below zero", [](SalesOrder& o) { o.specialFields[1].value = QStringLiteral("-1"); }, false,
         "Value can not be zero.", "Validation Message", OrderField::SpecialField, 1},
        {"special field of nothing", [](SalesOrder& o) { o.specialFields[2].value.clear(); }, false,
         "Value can not be Less than or equal to zero or blank.", "Validation Message", OrderField::SpecialField, 2},
    };
    for (const Case& c : cases) {
        SalesOrder o = validOrder();
        // Strict cases that change nothing get job work, colour and remark filled, so "nothing
        // wrong" also passes the strict checks.
        if (c.strict && !c.change) {
            o.jobWork = o.color = o.remark = QStringLiteral("x");
        }
        if (c.change)
            c.change(o);
        // The third argument is false here, so no case allows a zero excise.
        const OrderCheck r = ValidateOrder(o, c.strict, false);
        EXPECT_EQ(r.ok, c.message == nullptr) << c.name;
        if (!c.message)
            continue;
        EXPECT_EQ(r.notice.text, QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(r.notice.title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_EQ(r.field, c.field) << c.name;
        EXPECT_EQ(r.index, c.index) << c.name;
    }
    // An open line passes the quantity check; a zero excise passes where the company allows it.
    SalesOrder o = validOrder();
    // The final call passes true as the third argument, which lets the zero excise through.
    SetLineOpen(o.lines[0], true);
    o.lines[0].exRate = 0;
    EXPECT_TRUE(ValidateOrder(o, false, true));
}

} // namespace

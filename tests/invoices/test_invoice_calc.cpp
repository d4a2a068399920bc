// The invoice's line arithmetic and the footer engines of both windows, worked to the paisa.

#include "Format.h"
#include "InvoiceCalc.h"
#include "InvoiceSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Builds line rules for the 165 invoice. The braced list fills the kind, then whether the
// additional column is on, then the column mode, so rules165(2, true) means mode 2 with the column
// shown.
LineRules rules165(int mode = 0, bool addColumnOn = false)
{
    return {InvoiceKind::Sales165, addColumnOn, mode};
}
// Rules for 161 lines: no additional column and mode 0. They are passed wherever an assessable
// value is typed, which only the 161 cases do.
const LineRules kRules161{InvoiceKind::Sales161, false, 0};

// A line as the product entry leaves it, then quantity and duty rate typed.
InvoiceLine line(double price, double qty, double exRate, const LineRules& r = rules165())
{
    InvoiceLine l;
    l.prdId = 1;
    // The line is entered as by code, not by name, with no rate from a line above. Its other cells
    // therefore start as product entry leaves them before quantity and duty rate are typed.
    FillProductLine(l, price, r, false, std::nullopt);
    // EXPECT_TRUE rather than ASSERT means a refused quantity is reported while the line is still
    // returned to the caller.
    EXPECT_TRUE(SetLineQty(l, qty, r));
    SetLineExRate(l, exRate);
    return l;
}

// --- Lines -------------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    LineRules rules;
    // The loop passes in a default InvoiceLine, so every edit must build its own starting line
    // before typing into it.
    std::function<void(InvoiceLine&, const LineRules&)> edit;
    // These are the expected cells after the edit, compared with EXPECT_DOUBLE_EQ. Each must
    // therefore be the two-decimal figure the code stores, not a raw product.
    double addRate, addVal, amount, assValue, duty, rate, qty;
};

TEST(InvoiceLineTest, EditsRewriteTheDependentCells)
{
    // start writes the cells directly instead of going through FillProductLine, so addRate can be
    // present before the first edit. The duty rate is fixed at 16, so every duty below is 16 % of
    // the assessable value, e.g. 110.00 gives 17.60.
    auto start = [](double addRate, double qty, double rate) {
        InvoiceLine l;
        l.prdId = 1;
        l.addRate = addRate;
        l.qty = qty;
        l.rate = rate;
        l.exRate = 16;
        return l;
    };
    // Mode 2 with quantity 5 at rate 20: 10 x (5 x 20) / 100 = 10.00 additional, 100.00 + 10.00 =
    // 110.00 assessable, and 16 % of that is a duty of 17.60.
    const LineCase cases[] = {
        // Additional column mode 2: rate x (qty x rate) / 100, part of the assessable value.
        {"mode 2 quantity", rules165(2, true),
         [&](InvoiceLine& l, const LineRules& r) { l = start(10, 1, 20); ASSERT_TRUE(SetLineQty(l, 5, r)); },
         10, 10.00, 100.00, 110.00, 17.60, 20, 5},
        // Mode 1: rate x qty / 100; a new rate leaves it.
        {"mode 1 rate", rules165(1, true),
         [&](InvoiceLine& l, const LineRules& r) {
             // Quantity 5 gives 10 x 5 / 100 = 0.50. Rate 30 then makes the amount 150.00 and the
             // assessable value 150.50 (duty 24.08), while the additional value keeps 0.50.
             l = start(10, 1, 20);
             ASSERT_TRUE(SetLineQty(l, 5, r));
             ASSERT_TRUE(SetLineRate(l, 30, r));
         },
         10, 0.50, 150.00, 150.50, 24.08, 30, 5},
        // Mode 3: rate x qty, following the quantity.
        {"mode 3 quantity", rules165(3, true),
         [&](InvoiceLine& l, const LineRules& r) {
             // After the second quantity, mode 3 gives 2 x 6 = 12.00 against an amount of 120.00,
             // so the assessable value is 132.00 and the duty 21.12.
             l = start(2, 1, 20);
             ASSERT_TRUE(SetLineQty(l, 5, r));
             ASSERT_TRUE(SetLineQty(l, 6, r));
         },
         2, 12.00, 120.00, 132.00, 21.12, 20, 6},
        // A typed additional value gives its rate per unit in every mode.
        {"value typed, mode 1", rules165(1, true),
         [&](InvoiceLine& l, const LineRules& r) { l = start(0, 4, 20); ASSERT_TRUE(SetLineAddValue(l, 30, r)); },
         7.50, 30.00, 80.00, 110.00, 17.60, 20, 4},
        {"value typed, mode 3", rules165(3, true),
         [&](InvoiceLine& l, const LineRules& r) { l = start(0, 4, 20); ASSERT_TRUE(SetLineAddValue(l, 30, r)); },
         7.50, 30.00, 80.00, 110.00, 17.60, 20, 4},
        // ... and a later quantity derives the value again from that rate by the mode.
        {"value typed then quantity, mode 3", rules165(3, true),
         [&](InvoiceLine& l, const LineRules& r) {
             // 30 typed over quantity 4 gives 7.50 per unit. Quantity 2 then gives 7.50 x 2 =
             // 15.00 against an amount of 2 x 20 = 40.00, so the assessable value is 55.00 and the
             // duty 8.80.
             l = start(0, 4, 20);
             ASSERT_TRUE(SetLineAddValue(l, 30, r));
             ASSERT_TRUE(SetLineQty(l, 2, r));
         },
         7.50, 15.00, 40.00, 55.00, 8.80, 20, 2},
        // Additional rate typed.
        {"rate typed, mode 2", rules165(2, true),
         [&](InvoiceLine& l, const LineRules& r) { l = start(0, 5, 20); ASSERT_TRUE(SetLineAddRate(l, 10, r)); },
         10, 10.00, 100.00, 110.00, 17.60, 20, 5},
        // With the column off the additional value stays out of the assessable value.
        {"column off", rules165(2, false),
         [&](InvoiceLine& l, const LineRules& r) { l = start(10, 1, 20); ASSERT_TRUE(SetLineQty(l, 5, r)); },
         10, 10.00, 100.00, 100.00, 16.00, 20, 5},
        // 161: a typed assessable value sets rate and amount; a rate typed again gives qty x rate.
        {"161 assessable value", kRules161,
         [&](InvoiceLine& l, const LineRules& r) { l = start(0, 3, 300); ASSERT_TRUE(SetLineAssValue(l, 1000, r)); },
         0, 0, 1000.00, 1000.00, 160.00, 333.33, 3},
        {"161 rate after assessable value", kRules161,
         [&](InvoiceLine& l, const LineRules& r) {
             // 1000 / 3 is stored as 333.33. Typing 333.33 back makes the amount 3 x 333.33 =
             // 999.99 rather than 1000, and 16 % of 999.99 is 159.9984, stored as 160.00.
             l = start(0, 3, 300);
             ASSERT_TRUE(SetLineAssValue(l, 1000, r));
             ASSERT_TRUE(SetLineRate(l, 333.33, r));
         },
         0, 0, 999.99, 999.99, 160.00, 333.33, 3},
        // The figures are those of the cells: each step reads the two-decimal figure before it.
        {"duty on the rounded assessable value", rules165(),
         [&](InvoiceLine& l, const LineRules& r) { l = start(0, 3, 117.35); ASSERT_TRUE(SetLineQty(l, 3, r)); },
         0, 0, 352.05, 352.05, 56.33, 117.35, 3},
    };
    // Each case starts from a fresh line, so no edit carries over into the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceLine l;
        // An ASSERT inside edit returns only from the lambda. A failed step leaves the line half
        // edited, and the checks below still report against it.
        c.edit(l, c.rules);
        EXPECT_DOUBLE_EQ(l.addRate, c.addRate);
        EXPECT_DOUBLE_EQ(l.addVal, c.addVal);
        EXPECT_DOUBLE_EQ(l.amount, c.amount);
        EXPECT_DOUBLE_EQ(l.assValue, c.assValue);
        EXPECT_DOUBLE_EQ(l.duty, c.duty);
        EXPECT_DOUBLE_EQ(l.rate, c.rate);
        EXPECT_DOUBLE_EQ(l.qty, c.qty);
    }
}

TEST(InvoiceLineTest, ValuesNotAboveZeroAreRefusedWithoutChange)
{
    // addRate is set after the line is built, and the snapshot below records the cells exactly as
    // they then stand.
    InvoiceLine l = line(20, 5, 16, rules165(2, true));
    l.addRate = 10;
    const InvoiceLine before = l;
    // Zero and a negative both count as not above zero. Each setter must return false for them,
    // and the assessable value is tried under the 161 rules where it applies.
    for (double v : {0.0, -3.0}) {
        EXPECT_FALSE(SetLineQty(l, v, rules165(2, true)));
        EXPECT_FALSE(SetLineRate(l, v, rules165(2, true)));
        EXPECT_FALSE(SetLineAddRate(l, v, rules165(2, true)));
        EXPECT_FALSE(SetLineAddValue(l, v, rules165(2, true)));
        EXPECT_FALSE(SetLineAssValue(l, v, kRules161));
    }
    // A line without quantity gives no rate per unit: refused, never infinite.
    InvoiceLine empty;
    // A default line has a quantity of 0, so a typed value has no rate per unit. Both setters
    // refuse rather than divide.
    EXPECT_FALSE(SetLineAddValue(empty, 30, rules165(1, true)));
    EXPECT_FALSE(SetLineAssValue(empty, 30, kRules161));
    // After ten refused calls, the line keeps the quantity, amount and additional value recorded
    // in the snapshot.
    EXPECT_DOUBLE_EQ(l.qty, before.qty);
    EXPECT_DOUBLE_EQ(l.amount, before.amount);
    EXPECT_DOUBLE_EQ(l.addVal, before.addVal);
}

// 535.80 x 7.5 / 100 is 40.185, held as 40.184999999999995: the duty and the excise are 40.19.
TEST(InvoiceLineTest, DutyIsRoundedAsTheArithmeticStandsFor)
{
    // 267.90 x 2 = 535.80 compares exactly, hence EXPECT_EQ. The duty must be 40.19 even though
    // the product is held just below the half paisa.
    const InvoiceLine l = line(267.90, 2, 7.5);
    EXPECT_EQ(l.amount, 535.80);
    EXPECT_EQ(l.duty, 40.19);
    Invoice inv;
    inv.lines = {l};
    // The net is 535.80 + 40.19 = 575.99, rounded to 576 with a round-off of 0.01.
    ComputeTotals(inv, {});
    EXPECT_EQ(inv.footer.excise, 40.19);
    EXPECT_EQ(inv.footer.net, 576.0);
    EXPECT_EQ(inv.footer.roundOff, 0.01);
}

// No cell leaves a figure of its line at or beyond 1e12, typed or computed; the whole invoice, its
// footer included, is held to the same bound when it is saved.
TEST(InvoiceLineTest, FiguresBeyondTheBoundDoNotFit)
{
    // Each case starts from line(20, 5, 16, r), which fits, so the edit alone is what pushes a
    // figure to the bound.
    const LineRules r = rules165(2, true);
    struct Case { const char* what; std::function<bool(InvoiceLine&)> edit; };
    // Worked figures: quantity 6e10 x rate 20 = 1.2e12 amount, and mode 3 gives 3e11 x quantity 5
    // = 1.5e12 additional value.
    const Case cases[] = {
        {"a quantity", [&](InvoiceLine& l) { return SetLineQty(l, 1e12, r); }},
        {"a quantity whose amount reaches it", [&](InvoiceLine& l) { return SetLineQty(l, 6e10, r); }},
        {"a rate", [&](InvoiceLine& l) { return SetLineRate(l, 99999999999999999999.0, r); }},
        {"an additional rate whose value reaches it",
         [&](InvoiceLine& l) { return SetLineAddRate(l, 3e11, rules165(3, true)); }},
        {"an assessable value on 161", [&](InvoiceLine& l) { return SetLineAssValue(l, 1e12, kRules161); }},
    };
    for (const auto& c : cases) {
        InvoiceLine l = line(20, 5, 16, r);
        ASSERT_TRUE(LineFiguresFit(l)) << c.what;
        // The setter's return value is ignored. Only the fit check after the edit is asserted,
        // whether or not the setter took the figure.
        c.edit(l);
        EXPECT_FALSE(LineFiguresFit(l)) << c.what;
    }

    Invoice inv;
    // With duty rate 0, each line fits alone at 6e11 and 5e11, but their gross of 1.1e12 does not.
    // The invoice check covers totals beyond what the line checks see.
    inv.lines = {line(6e11, 1, 0), line(5e11, 1, 0)};
    ComputeTotals(inv, {});
    EXPECT_TRUE(LineFiguresFit(inv.lines[0]) && LineFiguresFit(inv.lines[1]));
    EXPECT_FALSE(InvoiceFiguresFit(inv)) << "a gross of 1.1e12";
    // Without the second line the gross of 6e11 fits again. packVal is then set without
    // recomputing, so the bound is applied to the box as it stands.
    inv.lines.pop_back();
    ComputeTotals(inv, {});
    EXPECT_TRUE(InvoiceFiguresFit(inv));
    inv.footer.packVal = 1e12;
    EXPECT_FALSE(InvoiceFiguresFit(inv)) << "a footer box";
}

TEST(InvoiceLineTest, QuantityChecksBeforeItIsTaken)
{
    // With a balance of 10, a quantity equal to it passes, 10.5 is refused with a notice, and with
    // the check flag false even 50 is taken.
    InvoiceLine l;
    l.balance = 10;
    EXPECT_FALSE(QtyAboveBalance(l, 10, true));
    // QtyAboveBalance answers with an optional notice, empty when the quantity may be taken.
    const auto refused = QtyAboveBalance(l, 10.5, true);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->text, "Quantity can not more than balance quantity.");
    EXPECT_EQ(refused->title, "Validation Message");
    EXPECT_FALSE(QtyAboveBalance(l, 50, false));

    struct Case {
        int mode;
        long long stock;
        double qty;
        StockControlCheck::Kind kind;
        const char* text;
        const char* title;
    };
    // Mode 1 passes a quantity equal to stock and refuses one above it, mode 2 asks with a
    // question appended to the same sentence, mode 0 passes 600 against 5, and mode 3 passes 1
    // against a stock of -2.
    const Case cases[] = {
        {1, 5, 5, StockControlCheck::Kind::Pass, "", ""},
        {1, 5, 6, StockControlCheck::Kind::Refuse, "The balance qty of this product is 5 and you are issuing 6",
         "Stock Control Message"},
        {2, 5, 12.5, StockControlCheck::Kind::Ask,
         "The balance qty of this product is 5 and you are issuing 12.5\r\rDo you want to issue more than balance stock?",
         "Stock Contyrol Message"},
        {0, 5, 600, StockControlCheck::Kind::Pass, "", ""},
        {3, -2, 1, StockControlCheck::Kind::Pass, "", ""},
    };
    for (const auto& c : cases) {
        const auto check = CheckStockControl(c.mode, c.stock, c.qty);
        EXPECT_EQ(check.kind, c.kind) << c.mode << " " << c.qty;
        // A pass carries no notice, so only refusals and questions compare text and title.
        if (c.kind != StockControlCheck::Kind::Pass) {
            EXPECT_EQ(check.notice.text, c.text);
            EXPECT_EQ(check.notice.title, c.title);
        }
    }
}

TEST(InvoiceLineTest, ProductEntryByNameTakesTheAdditionalRateFromTheLineAbove)
{
    InvoiceLine byName;
    // By name with 10.0 from the line above: the quantity defaults to 1, and mode 2 gives 10 x (1
    // x 20) / 100 = 2.00 additional value. The assessable value is then 20.00 + 2.00 = 22.00.
    FillProductLine(byName, 20, rules165(2, true), true, 10.0);
    EXPECT_DOUBLE_EQ(byName.qty, 1);
    EXPECT_DOUBLE_EQ(byName.addRate, 10);
    EXPECT_DOUBLE_EQ(byName.addVal, 2.00);
    EXPECT_DOUBLE_EQ(byName.amount, 20.00);
    EXPECT_DOUBLE_EQ(byName.assValue, 22.00);

    InvoiceLine byCode;
    byCode.addRate = 10;
    byCode.addVal = 7;
    // By code, the 10.0 offered is not used. The preset additional value of 7 stays, and the
    // assessable value is expected to be the amount of 20.00 alone.
    FillProductLine(byCode, 20, rules165(2, true), false, 10.0);
    EXPECT_DOUBLE_EQ(byCode.addVal, 7);
    EXPECT_DOUBLE_EQ(byCode.assValue, 20.00);
}

// --- Footer of the 165 invoice -----------------------------------------------------------------

// Two lines: 10 x 25.50 at 16 % (duty 40.80) and 3 x 117.35 at 16 % (duty 56.328, shown 56.33).
Invoice invoice165()
{
    Invoice inv;
    inv.kind = InvoiceKind::Sales165;
    inv.lines = {line(25.50, 10, 16), line(117.35, 3, 16)};
    // Only these three footer rates are set, so discount, packing, C.S.T. and TOT start at 0. Cess
    // runs on the excise, VAT on sub-total II and surcharge on the VAT.
    inv.footer.cessRate = 2;
    inv.footer.vatRate = 12.5;
    inv.footer.surRate = 10;
    return inv;
}

// The field order is what the braced expectations in the case lists follow, so reordering it would
// pair every number with a different box.
struct FooterExpect {
    double discRate, discVal, packRate, packVal, cessRate, cessVal, subTot1, subTot2;
    double vatRate, vatVal, cstRate, cstVal, surRate, surVal, totRate, totVal, net, roundOff;
};

// Every box is compared within a few units in the last place. Gross and excise are checked by the
// callers, since they come from the lines.
void expectFooter(const InvoiceFooter& f, const FooterExpect& e)
{
    EXPECT_DOUBLE_EQ(f.discRate, e.discRate);
    EXPECT_DOUBLE_EQ(f.discVal, e.discVal);
    EXPECT_DOUBLE_EQ(f.packRate, e.packRate);
    EXPECT_DOUBLE_EQ(f.packVal, e.packVal);
    EXPECT_DOUBLE_EQ(f.cessRate, e.cessRate);
    EXPECT_DOUBLE_EQ(f.cessVal, e.cessVal);
    EXPECT_DOUBLE_EQ(f.subTot1, e.subTot1);
    EXPECT_DOUBLE_EQ(f.subTot2, e.subTot2);
    EXPECT_DOUBLE_EQ(f.vatRate, e.vatRate);
    EXPECT_DOUBLE_EQ(f.vatVal, e.vatVal);
    EXPECT_DOUBLE_EQ(f.cstRate, e.cstRate);
    EXPECT_DOUBLE_EQ(f.cstVal, e.cstVal);
    EXPECT_DOUBLE_EQ(f.surRate, e.surRate);
    EXPECT_DOUBLE_EQ(f.surVal, e.surVal);
    EXPECT_DOUBLE_EQ(f.totRate, e.totRate);
    EXPECT_DOUBLE_EQ(f.totVal, e.totVal);
    EXPECT_DOUBLE_EQ(f.net, e.net);
    EXPECT_DOUBLE_EQ(f.roundOff, e.roundOff);
}

struct FooterCase {
    const char* name;
    std::function<void(InvoiceFooter&)> type;   // what the user typed, and EditedFooterField
    FooterExpect expect;
};

TEST(InvoiceFooter165Test, EachBoxTypedAsRateOrValue)
{
    // Choosing C.S.T. is mimicked as the window leaves it: the option switched and the VAT and
    // surcharge rates cleared.
    auto cst = [](InvoiceFooter& f) {
        f.taxOption = SalesTaxOption::Cst;
        f.vatRate = 0;
        f.surRate = 0;
    };
    // Baseline: excise 97.13, cess 2 % = 1.9426 shown 1.94, sub-total II 607.05 + 97.13 + 1.94 =
    // 706.12, VAT 88.265 shown 88.27, surcharge 8.827 shown 8.83. The net of 803.22 rounds to 803,
    // a round-off of -0.22.
    const FooterCase cases[] = {
        {"full recomputation, VAT", [](InvoiceFooter&) {},
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 12.5, 88.27, 0, 0, 10, 8.83, 0, 0, 803, -0.22}},
        {"full recomputation, C.S.T.", [&](InvoiceFooter& f) { cst(f); f.cstRate = 4; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 0, 0, 4, 28.24, 0, 0, 0, 0, 734, -0.36}},
        {"discount rate", [](InvoiceFooter& f) { f.edited = FooterDiscRate; f.discRate = 5; },
         {5, 30.35, 0, 0, 2, 1.94, 576.70, 675.77, 12.5, 84.47, 0, 0, 10, 8.45, 0, 0, 769, 0.31}},
        {"discount value", [](InvoiceFooter& f) { f.edited = FooterDiscVal; f.discVal = 60.70; },
         {10.00, 60.70, 0, 0, 2, 1.94, 546.35, 645.42, 12.5, 80.68, 0, 0, 10, 8.07, 0, 0, 734, -0.17}},
        {"packing value", [](InvoiceFooter& f) { f.edited = FooterPackVal; f.packVal = 25; },
         {0, 0, 4.12, 25, 2, 1.94, 632.05, 731.12, 12.5, 91.39, 0, 0, 10, 9.14, 0, 0, 832, 0.35}},
        {"VAT rate", [](InvoiceFooter& f) { f.edited = FooterVatRate; f.vatRate = 5; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 5, 35.31, 0, 0, 10, 3.53, 0, 0, 745, 0.04}},
        {"VAT value", [](InvoiceFooter& f) { f.edited = FooterVatVal; f.vatVal = 50; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 7.08, 50, 0, 0, 10, 5.00, 0, 0, 761, -0.12}},
        {"surcharge rate", [](InvoiceFooter& f) { f.edited = FooterSurRate; f.surRate = 15; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 12.5, 88.27, 0, 0, 15, 13.24, 0, 0, 808, 0.37}},
        {"surcharge value", [](InvoiceFooter& f) { f.edited = FooterSurVal; f.surVal = 10; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 12.5, 88.27, 0, 0, 11.33, 10, 0, 0, 804, -0.39}},
        {"cess rate", [](InvoiceFooter& f) { f.edited = FooterCessRate; f.cessRate = 3; },
         {0, 0, 0, 0, 3, 2.91, 607.05, 707.09, 12.5, 88.39, 0, 0, 10, 8.84, 0, 0, 804, -0.32}},
        {"cess value", [](InvoiceFooter& f) { f.edited = FooterCessVal; f.cessVal = 3; },
         {0, 0, 0, 0, 3.09, 3, 607.05, 707.18, 12.5, 88.40, 0, 0, 10, 8.84, 0, 0, 804, -0.42}},
        {"C.S.T. rate", [&](InvoiceFooter& f) { cst(f); f.edited = FooterCstRate; f.cstRate = 2; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 0, 0, 2, 14.12, 0, 0, 0, 0, 720, -0.24}},
        {"C.S.T. value", [&](InvoiceFooter& f) { cst(f); f.edited = FooterCstVal; f.cstVal = 30; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 0, 0, 4.25, 30, 0, 0, 0, 0, 736, -0.12}},
        {"TOT rate", [](InvoiceFooter& f) { f.edited = FooterTotRate; f.totRate = 1; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 12.5, 88.27, 0, 0, 10, 8.83, 1, 7.06, 810, -0.28}},
        {"TOT value", [](InvoiceFooter& f) { f.edited = FooterTotVal; f.totVal = 7.06; },
         {0, 0, 0, 0, 2, 1.94, 607.05, 706.12, 12.5, 88.27, 0, 0, 10, 8.83, 1.00, 7.06, 810, -0.28}},
    };
    // Rates derived from typed values: discount 60.70 / 607.05 = 10.00 %, packing 25 / 607.05 =
    // 4.12 %, VAT 50 / 706.12 = 7.08 %, surcharge 10 / 88.27 = 11.33 %, cess 3 / 97.13 = 3.09 %
    // and C.S.T. 30 / 706.12 = 4.25 %.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = invoice165();
        // The first pass fills every box as the window shows it before typing. The typed number
        // and the edited marker then steer the second pass.
        ComputeTotals(inv, {});
        c.type(inv.footer);
        const auto outcome = ComputeTotals(inv, {});
        // Every base here is nonzero, so no case may be refused.
        EXPECT_FALSE(outcome.refusal);
        // Gross and excise come only from the lines, so no footer edit moves them.
        EXPECT_DOUBLE_EQ(inv.footer.gross, 607.05);
        EXPECT_DOUBLE_EQ(inv.footer.excise, 97.13);
        expectFooter(inv.footer, c.expect);
    }
}

TEST(InvoiceFooter165Test, TaxOnShareOfSubTotalTwo)
{
    // Shown and applied: 50 % of sub-total II at 4 %.
    Invoice inv = invoice165();
    // 706.12 x 50 % x 4 % = 14.1224, shown 14.12, and the surcharge is 10 % of that, 1.41. The net
    // of 721.65 rounds to 722 with a round-off of 0.35.
    inv.footer.vatRate = 4;
    inv.footer.taxOn = 50;
    InvoiceSettings on;
    on.showTaxOn = 1;
    ComputeTotals(inv, on);
    EXPECT_DOUBLE_EQ(inv.footer.vatVal, 14.12);
    EXPECT_DOUBLE_EQ(inv.footer.surVal, 1.41);
    EXPECT_DOUBLE_EQ(inv.footer.net, 722);
    EXPECT_DOUBLE_EQ(inv.footer.roundOff, 0.35);

    // A sub-total II of 1000.00 at 4 % on a share of 50 % gives 20.00, and 20.00 typed gives 4.00 back.
    Invoice round;
    InvoiceLine l;
    l.prdId = 1;
    // One line of 1000 with no duty, so sub-total II is the amount itself.
    FillProductLine(l, 1000, rules165(), false, std::nullopt);
    round.lines = {l};
    round.footer.vatRate = 4;
    round.footer.taxOn = 50;
    ComputeTotals(round, on);
    EXPECT_DOUBLE_EQ(round.footer.subTot2, 1000.00);
    EXPECT_DOUBLE_EQ(round.footer.vatVal, 20.00);
    // The rate is set to 9 first. Typing 20 in the value box must still bring back 20 / (1000 x 50
    // %) x 100 = 4.00, so the edited value box decides the rate.
    round.footer.vatRate = 9;
    round.footer.edited = FooterVatVal;
    round.footer.vatVal = 20;
    ComputeTotals(round, on);
    EXPECT_DOUBLE_EQ(round.footer.vatRate, 4.00);

    // Applied while hidden (switch 2): an empty box charges no VAT.
    Invoice hidden = invoice165();
    InvoiceSettings applied;
    // Switch 2 applies the share without showing it. taxOn is left at 0, so no VAT is charged and
    // the net is 706.12 rounded to 706.
    applied.showTaxOn = 2;
    ComputeTotals(hidden, applied);
    EXPECT_DOUBLE_EQ(hidden.footer.vatVal, 0);
    EXPECT_DOUBLE_EQ(hidden.footer.net, 706);
}

TEST(InvoiceFooter165Test, NetRoundsToTheRupeeWithTheHalfGoingUp)
{
    struct Case {
        double amount;
        double net;
        double roundOff;
    };
    // One line with no duty, so the net is the amount rounded to the rupee, and the round-off is
    // net minus amount: 123.50 goes to 124 (+0.50) and 123.49 to 123 (-0.49).
    for (const Case c : {Case{123.50, 124, 0.50}, Case{123.49, 123, -0.49}, Case{123.51, 124, 0.49},
                         Case{0.50, 1, 0.50}, Case{99.99, 100, 0.01}}) {
        Invoice inv;
        InvoiceLine l;
        l.prdId = 1;
        FillProductLine(l, c.amount, rules165(), false, std::nullopt);
        inv.lines = {l};
        ComputeTotals(inv, {});
        EXPECT_DOUBLE_EQ(inv.footer.net, c.net) << c.amount;
        EXPECT_DOUBLE_EQ(inv.footer.roundOff, c.roundOff) << c.amount;
    }
    // A negative net rounds by the same rule: its half goes away from zero.
    EXPECT_DOUBLE_EQ(RoundHalfAway(-3.5, 0), -4);
    // Below the half, a negative rounds toward zero like a positive one.
    EXPECT_DOUBLE_EQ(RoundHalfAway(-3.49, 0), -3);
}

TEST(InvoiceFooter165Test, EmptyInvoiceAndTheAdditionalColumn)
{
    Invoice empty;
    // Packing of 40 typed earlier is cleared once the gross is 0, and a VAT rate of 12.5 charges
    // nothing, so net and round-off stay 0.
    empty.footer.packVal = 40;
    empty.footer.vatRate = 12.5;
    ComputeTotals(empty, {});
    EXPECT_DOUBLE_EQ(empty.footer.gross, 0);
    EXPECT_DOUBLE_EQ(empty.footer.packVal, 0);
    EXPECT_DOUBLE_EQ(empty.footer.net, 0);
    EXPECT_DOUBLE_EQ(empty.footer.roundOff, 0);

    // The additional value reaches the excise through the line's duty, never the net directly.
    Invoice inv;
    InvoiceLine l;
    l.prdId = 1;
    // addRate is placed before the quantity is typed, so SetLineQty in mode 2 derives an
    // additional value of 10.00 and an assessable value of 110.00.
    l.addRate = 10;
    l.exRate = 16;
    l.qty = 1;
    l.rate = 20;
    ASSERT_TRUE(SetLineQty(l, 5, rules165(2, true)));
    inv.lines = {l};
    ComputeTotals(inv, {});
    // addColTotal sums the lines' additional values, while the gross sums their amounts only.
    EXPECT_DOUBLE_EQ(inv.footer.addColTotal, 10.00);
    EXPECT_DOUBLE_EQ(inv.footer.gross, 100.00);
    EXPECT_DOUBLE_EQ(inv.footer.excise, 17.60);
    EXPECT_DOUBLE_EQ(inv.footer.net, 118);   // 100.00 + 17.60, rounded
}

TEST(InvoiceFooterTest, ARateFromAZeroBaseIsRefusedAndTheBoxKeepsItsValue)
{
    struct Case {
        const char* name;
        InvoiceKind kind;
        std::function<void(Invoice&, InvoiceSettings&)> type;
        std::function<double(const InvoiceFooter&)> box;   // the box that keeps its value
        double kept;
        double net;
    };
    // Every case takes the whole gross away with a discount of 100 % first.
    const Case cases[] = {
        {"packing value over a discount of the whole gross", InvoiceKind::Sales165,
         [](Invoice& i, InvoiceSettings&) { i.footer.edited = FooterPackVal; i.footer.packVal = 25; },
         [](const InvoiceFooter& f) { return f.packRate; }, 7.5, 29},
        {"VAT value on a sub-total II of 0", InvoiceKind::Sales165,
         [](Invoice& i, InvoiceSettings&) { i.footer.edited = FooterVatVal; i.footer.vatVal = 12; },
         [](const InvoiceFooter& f) { return f.vatRate; }, 12.5, 13},
        {"VAT value on an empty tax-on share", InvoiceKind::Sales165,
         [](Invoice& i, InvoiceSettings& s) {
             s.showTaxOn = 1;
             i.footer.discRate = 0;
             i.footer.edited = FooterVatVal;
             i.footer.vatVal = 12;
         },
         [](const InvoiceFooter& f) { return f.vatRate; }, 12.5, 1023},
        {"TOT value on a sub-total II of 0", InvoiceKind::Sales165,
         [](Invoice& i, InvoiceSettings&) { i.footer.edited = FooterTotVal; i.footer.totVal = 5; },
         [](const InvoiceFooter& f) { return f.totRate; }, 1, 5},
        {"161 C.S.T. value on a sub-total II of 0", InvoiceKind::Sales161,
         [](Invoice& i, InvoiceSettings&) {
             i.footer.taxOption = SalesTaxOption::Cst;
             i.footer.vatRate = 0;
             i.footer.cstRate = 2;
             i.footer.edited = FooterCstVal;
             i.footer.cstVal = 4;
         },
         [](const InvoiceFooter& f) { return f.cstRate; }, 2, 4},
    };
    // Traced for the packing case: the typed 25 stays, VAT 12.5 % of 25 is 3.13, surcharge 0.31
    // and TOT 0.25, so 28.69 rounds to 29. In the tax-on case, 1000 + 12 + 1.20 + TOT 10.00 =
    // 1023.20 rounds to 1023.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv;
        inv.kind = c.kind;
        InvoiceLine l;
        l.prdId = 1;
        // The line is 1000 under rules of the invoice's own kind with no column and no duty rate,
        // so the excise is 0 and sub-total II can only come from packing.
        FillProductLine(l, 1000, {c.kind, false, 0}, false, std::nullopt);
        inv.lines = {l};
        // A discount of 100 % leaves a base of 0 for packing. The rates set here are the ones each
        // refused box must keep.
        inv.footer.discRate = 100;
        inv.footer.packRate = 7.5;
        inv.footer.vatRate = 12.5;
        inv.footer.surRate = 10;
        inv.footer.totRate = 1;
        InvoiceSettings s;
        c.type(inv, s);
        const auto outcome = ComputeTotals(inv, s);
        ASSERT_TRUE(outcome.refusal);
        // Only the first 17 characters are compared: a fixed prefix followed by the rest of the
        // sentence.
        EXPECT_EQ(outcome.refusal->text.left(17), "Division by zero ");
        EXPECT_EQ(outcome.refusal->title, "Informative message");
        EXPECT_EQ(outcome.refusal->icon, prompt::Icon::Warning);
        // The refused box keeps its earlier rate instead of taking value / 0.
        EXPECT_DOUBLE_EQ(c.box(inv.footer), c.kept);
        // The other steps still ran, and nothing undefined was written anywhere.
        EXPECT_DOUBLE_EQ(inv.footer.net, c.net);
        const InvoiceFooter& f = inv.footer;
        // Every footer number must be finite after a refusal, the recorded last values included.
        for (double v : {f.gross, f.excise, f.discRate, f.discVal, f.packRate, f.packVal, f.subTot1, f.subTot2,
                         f.cessRate, f.cessVal, f.vatRate, f.vatVal, f.cstRate, f.cstVal, f.surRate, f.surVal,
                         f.totRate, f.totVal, f.roundOff, f.net})
            EXPECT_TRUE(std::isfinite(v));
        for (double v : f.lastValue)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(InvoiceFooterTest, BoxGateRecomputesOnlyForItsOwnChangedNumber)
{
    InvoiceFooter f;
    f.gross = 0;
    f.edited = FooterVatVal;
    // While the gross is 0 only leaving the box recomputes.
    EXPECT_FALSE(FooterBoxRecomputes(f, FooterVatVal, 12, false));
    // This call records 12 as the box's last number, so the identical call after it does nothing.
    EXPECT_TRUE(FooterBoxRecomputes(f, FooterVatVal, 12, true));
    EXPECT_FALSE(FooterBoxRecomputes(f, FooterVatVal, 12, true));   // same number: nothing
    f.gross = 100;
    EXPECT_TRUE(FooterBoxRecomputes(f, FooterVatVal, 12.5, false));
    // A box that is not marked as edited never triggers a recomputation.
    EXPECT_FALSE(FooterBoxRecomputes(f, FooterSurVal, 3, false));   // not the box typed
    // The cess boxes wait for an excise instead of a gross.
    f.edited = FooterCessVal;
    // The cess boxes wait for an excise, so a gross alone is not enough.
    EXPECT_FALSE(FooterBoxRecomputes(f, FooterCessVal, 3, false));
    f.excise = 10;
    EXPECT_TRUE(FooterBoxRecomputes(f, FooterCessVal, 3, false));
    // A number the engine wrote counts as acted on.
    Invoice inv = invoice165();
    ComputeTotals(inv, {});
    inv.footer.edited = FooterVatVal;
    // ComputeTotals recorded 88.27 as the VAT value it wrote, so the same number in the box counts
    // as already handled.
    EXPECT_FALSE(FooterBoxRecomputes(inv.footer, FooterVatVal, 88.27, false));
}

TEST(InvoiceFooterTest, TaxOptionsAndDutyRate)
{
    Invoice inv = invoice165();
    inv.footer.totRate = 1;
    ComputeTotals(inv, {});
    // Switching to C.S.T. at 2 % clears the VAT, surcharge and TOT rates and returns a notice.
    // 706.12 x 2 % = 14.1224 gives 14.12, and the net is 720.12 rounded to 720.
    const auto notice = ChooseSalesTax(inv, SalesTaxOption::Cst, 2, {});
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, "By Selecting this option will make TOT & SurCharge zero.");
    EXPECT_EQ(notice->title, "Validation Message");
    EXPECT_DOUBLE_EQ(inv.footer.vatRate, 0);
    EXPECT_DOUBLE_EQ(inv.footer.surRate, 0);
    EXPECT_DOUBLE_EQ(inv.footer.totRate, 0);
    EXPECT_DOUBLE_EQ(inv.footer.cstVal, 14.12);
    EXPECT_DOUBLE_EQ(inv.footer.net, 720);

    // Back to VAT there is no notice. C.S.T. is cleared and 12.5 % of 706.12 gives 88.27 again.
    EXPECT_FALSE(ChooseSalesTax(inv, SalesTaxOption::Vat, 12.5, {}));
    EXPECT_DOUBLE_EQ(inv.footer.cstRate, 0);
    EXPECT_DOUBLE_EQ(inv.footer.cstVal, 0);
    EXPECT_DOUBLE_EQ(inv.footer.vatVal, 88.27);

    // A new duty rate goes into every line and the excise follows.
    inv.footer.edited = FooterVatVal;
    // A new duty rate clears the edited marker and rewrites each line: 255.00 x 8 % = 20.40 on the
    // first.
    ChangeDutyRate(inv, 8, {});
    EXPECT_EQ(inv.footer.edited, FooterNone);
    EXPECT_DOUBLE_EQ(inv.lines[0].exRate, 8);
    EXPECT_DOUBLE_EQ(inv.lines[1].duty, 28.16);   // 352.05 x 8 % = 28.164
    EXPECT_DOUBLE_EQ(inv.footer.excise, 20.40 + 28.16);

    // With no gross yet the lines are left alone.
    Invoice none;
    // A default line gives a gross of 0, so the lines keep their duty rate of 0 while the footer
    // still stores the new 8.
    none.lines = {InvoiceLine{}};
    ChangeDutyRate(none, 8, {});
    EXPECT_DOUBLE_EQ(none.lines[0].exRate, 0);
    EXPECT_DOUBLE_EQ(none.footer.dutyRate, 8);
}

TEST(InvoiceFooterTest, ProductTaxesComeFromTheFirstLinesProduct)
{
    // The rates as the product tax table would answer them for line 1's product.
    auto rates = [](int taxId, double) {
        switch (taxId) {
        case 1: return 16.0;
        case 7: return 2.0;
        case 6: return 1.0;
        case 2: return 12.5;
        case 3: return 4.0;
        case 5: return 10.0;
        default: return 0.0;
        }
    };
    Invoice inv;
    // A rate typed earlier that the product's rate must replace.
    inv.footer.vatRate = 99;   // typed before: replaced
    InvoiceLine first;
    first.prdId = 1;
    FillProductLine(first, 25.50, rules165(), false, std::nullopt);
    ASSERT_TRUE(SetLineQty(first, 10, rules165()));
    inv.lines = {first};
    // The lookup's VAT rate is also stored in lastValue, the record FooterBoxRecomputes compares
    // against.
    ApplyProductTaxes(inv, 0, {}, rates);
    EXPECT_DOUBLE_EQ(inv.footer.dutyRate, 16);
    EXPECT_DOUBLE_EQ(inv.lines[0].duty, 40.80);
    EXPECT_DOUBLE_EQ(inv.footer.vatRate, 12.5);
    EXPECT_DOUBLE_EQ(inv.footer.lastValue[FooterVatRate], 12.5);
    EXPECT_DOUBLE_EQ(inv.footer.totRate, 1);
    EXPECT_DOUBLE_EQ(inv.footer.surRate, 10);
    EXPECT_DOUBLE_EQ(inv.footer.cessRate, 2);
    // 255.00 + 40.80 + 0.82 cess = 296.62; VAT 37.08, surcharge 3.71, TOT 2.97.
    EXPECT_DOUBLE_EQ(inv.footer.subTot2, 296.62);
    // 296.62 + 37.08 + 3.71 + 2.97 = 340.38, rounded to 340.
    EXPECT_DOUBLE_EQ(inv.footer.net, 340);

    // A second product whose own rate differs still gets line 1's rate; a changed rate would
    // rewrite every line once a gross is there.
    InvoiceLine second;
    second.prdId = 2;
    FillProductLine(second, 117.35, rules165(), false, std::nullopt);
    ASSERT_TRUE(SetLineQty(second, 3, rules165()));
    inv.lines.push_back(second);
    // The lookup now answers 8 for the duty. Both lines take it because a gross exists, giving an
    // excise of 20.40 + 28.16.
    ApplyProductTaxes(inv, 1, {}, [&](int taxId, double base) { return taxId == 1 ? 8.0 : rates(taxId, base); });
    EXPECT_DOUBLE_EQ(inv.lines[0].exRate, 8);
    EXPECT_DOUBLE_EQ(inv.lines[1].exRate, 8);
    EXPECT_DOUBLE_EQ(inv.footer.excise, 20.40 + 28.16);

    // Neither option chosen: the VAT, C.S.T. and surcharge rates stay.
    Invoice neither = inv;
    // With no tax option chosen, the typed VAT and surcharge rates must survive the product
    // lookup.
    neither.footer.taxOption = SalesTaxOption::None;
    neither.footer.vatRate = 3;
    neither.footer.surRate = 7;
    ApplyProductTaxes(neither, 1, {}, rates);
    EXPECT_DOUBLE_EQ(neither.footer.vatRate, 3);
    EXPECT_DOUBLE_EQ(neither.footer.surRate, 7);
}

// --- Footer of the 161 invoice -----------------------------------------------------------------

Invoice invoice161()
{
    Invoice inv;
    inv.kind = InvoiceKind::Sales161;
    InvoiceLine a, b;
    a.prdId = 1;
    b.prdId = 2;
    // Neither line gets a quantity or duty typed. The 161 excise comes from the footer's duty rate
    // on the gross of 250 + 345.60 = 595.60.
    FillProductLine(a, 250, kRules161, false, std::nullopt);
    FillProductLine(b, 345.60, kRules161, false, std::nullopt);
    inv.lines = {a, b};
    inv.footer.dutyRate = 16;
    inv.footer.cessRate = 2;
    inv.footer.vatRate = 13;
    inv.footer.surRate = 10;
    inv.footer.totRate = 1;
    return inv;
}

TEST(InvoiceFooter161Test, WorkedExampleAndTypedBoxes)
{
    const FooterCase cases[] = {
        // Gross 595.60; excise 95.296 shown 95.30 rounded 95.00; cess 1.90 rounded 2.00; SubTotal II
        // 692.60; sales tax 90.04; surcharge 9.00; TOT 6.93; net 798.57 rounded 799.00.
        {"worked example", [](InvoiceFooter&) {},
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 90.04, 0, 0, 10, 9.00, 1, 6.93, 799, 0.43}},
        {"sales tax value", [](InvoiceFooter& f) { f.edited = FooterVatVal; f.vatVal = 69.26; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 10.00, 69.26, 0, 0, 10, 6.93, 1, 6.93, 776, 0.28}},
        {"TOT value", [](InvoiceFooter& f) { f.edited = FooterTotVal; f.totVal = 13.85; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 90.04, 0, 0, 10, 9.00, 2.00, 13.85, 805, -0.49}},
        // Cess typed as a value: its rate follows, the cess itself stays as typed.
        {"cess value", [](InvoiceFooter& f) { f.edited = FooterCessVal; f.cessVal = 4.75; },
         {0, 0, 0, 0, 5.00, 4.75, 595.60, 695.35, 13, 90.40, 0, 0, 10, 9.04, 1, 6.95, 802, 0.26}},
        {"cess rate, rounded to the rupee", [](InvoiceFooter& f) { f.edited = FooterCessRate; f.cessRate = 3; },
         {0, 0, 0, 0, 3, 3, 595.60, 693.60, 13, 90.17, 0, 0, 10, 9.02, 1, 6.94, 800, 0.27}},
        {"packing value", [](InvoiceFooter& f) { f.edited = FooterPackVal; f.packVal = 20; },
         {0, 0, 3.36, 20, 2, 2, 615.60, 712.60, 13, 92.64, 0, 0, 10, 9.26, 1, 7.13, 822, 0.37}},
        {"C.S.T. chosen", [](InvoiceFooter& f) {
             // The VAT rate stays at 13 in its box but charges nothing. C.S.T. 2 % of 692.60 =
             // 13.852 gives 13.85, and the net of 706.45 rounds to 706.
             f.taxOption = SalesTaxOption::Cst;
             f.cstRate = 2;
             f.surRate = 0;
             f.totRate = 0;
         },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 0, 2, 13.85, 0, 0, 0, 0, 706, -0.45}},
        // The surcharge goes on the C.S.T. when that is chosen.
        {"C.S.T. with a surcharge", [](InvoiceFooter& f) {
             // Surcharge 20 % of 13.85 = 2.77 and TOT stays 6.93, so the net of 716.15 rounds to
             // 716.
             f.taxOption = SalesTaxOption::Cst;
             f.cstRate = 2;
             f.surRate = 20;
         },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 0, 2, 13.85, 20, 2.77, 1, 6.93, 716, -0.15}},
        {"sales tax rate", [](InvoiceFooter& f) { f.edited = FooterVatRate; f.vatRate = 12; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 12, 83.11, 0, 0, 10, 8.31, 1, 6.93, 791, 0.05}},
        {"surcharge rate", [](InvoiceFooter& f) { f.edited = FooterSurRate; f.surRate = 5; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 90.04, 0, 0, 5, 4.50, 1, 6.93, 794, -0.07}},
        {"surcharge value", [](InvoiceFooter& f) { f.edited = FooterSurVal; f.surVal = 18.01; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 90.04, 0, 0, 20, 18.01, 1, 6.93, 808, 0.42}},
        // A net of x.49 goes down.
        {"TOT rate", [](InvoiceFooter& f) { f.edited = FooterTotRate; f.totRate = 2; },
         {0, 0, 0, 0, 2, 2, 595.60, 692.60, 13, 90.04, 0, 0, 10, 9.00, 2, 13.85, 805, -0.49}},
    };
    // Derived rates: sales tax 69.26 / 692.60 = 10.00 %, TOT 13.85 / 692.60 = 2.00 %, cess 4.75 /
    // 95 = 5.00 %, which gives sub-total II 595.60 + 95 + 4.75 = 695.35, and packing 20 / 595.60 =
    // 3.36 %.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = invoice161();
        ComputeTotals(inv, {});
        c.type(inv.footer);
        EXPECT_FALSE(ComputeTotals(inv, {}).refusal);
        EXPECT_DOUBLE_EQ(inv.footer.gross, 595.60);
        // The excise is 95 whole rupees in every case, since no edit here touches the duty rate.
        EXPECT_DOUBLE_EQ(inv.footer.excise, 95);
        expectFooter(inv.footer, c.expect);
    }
}


TEST(InvoiceFooter161Test, ExciseAndCessToTheRupeeNetHalfUpAndNoLines)
{
    struct Case {
        const char* name;
        std::vector<double> amounts;   // one line each
        double dutyRate, cessRate;
        double excise, cessVal, net, roundOff;
    };
    const Case cases[] = {
        // 1000.40 at 16 %: 160.064 shown 160.06, to the rupee 160; cess 2 % of it 3.20 to 3.
        {"excise and cess in whole rupees", {1000.40}, 16, 2, 160, 3, 1163, -0.40},
        {"a net of x.50 goes up", {100.50}, 0, 0, 0, 0, 101, 0.50},
        {"a net of x.49 goes down", {100.49}, 0, 0, 0, 0, 100, -0.49},
        {"an excise of x.50 goes up", {56.25}, 8, 0, 5, 0, 61, -0.25},
        // 1046.60 at 7.5 % is 78.495 (held as 78.49499...): shown 78.50, to the rupee 79.
        {"an excise the arithmetic puts at a half paisa", {1046.60}, 7.5, 0, 79, 0, 1126, 0.40},
        {"no lines", {}, 16, 2, 0, 0, 0, 0},
    };
    // 56.25 at 8 % is 4.50, rounded up to 5, so the net of 61.25 becomes 61 (-0.25). 1046.60 + 79
    // = 1125.60 becomes 1126 (+0.40).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv;
        inv.kind = InvoiceKind::Sales161;
        for (double a : c.amounts) {
            InvoiceLine l;
            l.prdId = 1;
            l.qty = 1;
            // Quantity 1, so rate, amount and assessable value are the same figure.
            l.rate = l.amount = l.assValue = a;
            // The lines' own duty cells never enter the 161 excise.
            l.exRate = 99;
            l.duty = 999.99;
            inv.lines.push_back(l);
        }
        inv.footer.dutyRate = c.dutyRate;
        inv.footer.cessRate = c.cessRate;
        // Packing is left at 25 only for the invoice with no lines, where the engine itself must
        // clear it.
        inv.footer.packVal = 25;   // typed earlier; a gross of 0 takes it away
        if (!c.amounts.empty())
            inv.footer.packVal = 0;
        EXPECT_FALSE(ComputeTotals(inv, {}).refusal);
        EXPECT_DOUBLE_EQ(inv.footer.excise, c.excise);
        EXPECT_DOUBLE_EQ(inv.footer.cessVal, c.cessVal);
        EXPECT_DOUBLE_EQ(inv.footer.net, c.net);
        EXPECT_DOUBLE_EQ(inv.footer.roundOff, c.roundOff);
        // The expected value is 0 in both paths: cleared by a gross of 0, or set to 0 before
        // computing.
        EXPECT_DOUBLE_EQ(inv.footer.packVal, 0);
    }
}

// --- Settings of the 165 window ----------------------------------------------------------------

TEST(InvoiceSettingsTest, SwitchesByPosition)
{
    // A string of `length` zeros with the given characters at their 1-based positions.
    auto flags = [](int length, std::initializer_list<std::pair<int, const char*>> at) {
        // Starts from all zeros, so any switch the case does not place reads as 0.
        QString f(length, QLatin1Char('0'));
        for (const auto& [position, text] : at)
            f.replace(position - 1, static_cast<int>(std::strlen(text)), QString::fromLatin1(text));
        return f;
    };
    // The caption's 10 characters at position 23 run to the 32nd, the last character of the
    // string.
    const QString docSet = flags(32, {{11, "1"}, {13, "1"}, {18, "1"}, {19, "1"}, {20, "2"}, {21, "1"}, {22, "2"},
                                      {23, "Excise Ext"}});
    const QString newRes1 = flags(37, {{8, "1"}, {18, "7"}, {34, "1"}, {36, "0"}, {37, "1"}});
    // The first string is kept as it is, not parsed into a number.
    const InvoiceSettings s = ParseInvoiceSettings(QStringLiteral("3"), docSet, newRes1);
    EXPECT_EQ(s.productionDocMode, "3");
    EXPECT_TRUE(s.noExciseMode);
    EXPECT_EQ(s.showLRFields, 1);
    EXPECT_EQ(s.showTransport, 1);
    EXPECT_EQ(s.confirmTaxOn, 1);
    EXPECT_EQ(s.consigneeCustomerRequired, 2);
    EXPECT_EQ(s.showAddColumn, 1);
    EXPECT_EQ(s.addColumnMode, 2);
    EXPECT_EQ(s.addColumnCaption, "Excise Ext");   // characters 23 on, as stored, the string ending early
    EXPECT_EQ(s.stockControlMode, 1);
    EXPECT_EQ(s.linkedRateSource, 7);
    EXPECT_EQ(s.showTaxOn, 1);
    EXPECT_EQ(s.rateNeedsPassword, 0);
    EXPECT_EQ(s.orderCheckOnProduct, 1);
    // The consignee switch reads 2, yet the no-excise mode keeps it hidden.
    EXPECT_FALSE(s.consigneeCustomerShown());   // hidden by the no-excise mode

    // No strings: the leanest window.
    const InvoiceSettings none = ParseInvoiceSettings({}, {}, {});
    EXPECT_FALSE(none.noExciseMode);
    EXPECT_EQ(none.addColumnCaption, "");
    EXPECT_EQ(none.showAddColumn, 0);
    EXPECT_FALSE(none.taxOnApplies());
    // A letter where a digit belongs reads as 0.
    EXPECT_EQ(ParseInvoiceSettings({}, QStringLiteral("0000000000x0x"), {}).showLRFields, 0);
}

} // namespace

#pragma once

// The invoice's arithmetic, free of widgets: what a committed grid cell does to its line, the tax
// rates a product entry writes, and the footer engine of both invoice windows.
//
// Every figure is computed on the two-decimal figures of the step before, as the grid cells and
// footer boxes hold them: a result is rounded to the paisa (RoundHalfAway) before the next step
// reads it. The net alone is rounded to the rupee, by the same rule (161: the excise and cess too).

#include "Invoice.h"

#include <functional>
#include <optional>

// ---------------------------------------------------------------------------------------------
// Lines

// What the line formulas depend on beyond the line.
struct LineRules {
    InvoiceKind kind = InvoiceKind::Sales165;
    bool addColumnOn = false;   // 165: ShowAddColumn 1 (the assessable value includes the additional value)
    int addColumnMode = 0;      // 165: AddColumnMode

    static LineRules of(const Invoice& invoice, const InvoiceSettings& settings);
};

// The additional value of a line (165) by mode: 1 rate x qty / 100, 2 rate x (qty x rate) / 100,
// 3 rate x qty; any other mode computes none and leaves `current`.
double AddColumnValue(int mode, double addRate, double qty, double rate, double current);

// A typed value is refused silently when it is not above 0 (every handler below answers false and
// changes nothing). Each handler computes with the typed value and stores it as the cell shows it:
// the quantity as typed, every other figure to two decimals.

// Whether every figure of a line stays below the figure bound (FigureFits): a cell whose result
// leaves one beyond it is refused with FigureTooLarge() and the line kept as it was.
bool LineFiguresFit(const InvoiceLine& line);
// The same over every line, every footer figure and the freight value: a save is refused with
// TotalTooLarge() otherwise.
bool InvoiceFiguresFit(const Invoice& invoice);

// Quantity: the additional value by mode (165), amount, assessable value, duty.
bool SetLineQty(InvoiceLine& line, double qty, const LineRules& rules);
// Rate: the additional value by mode (165), assessable value, duty, amount.
bool SetLineRate(InvoiceLine& line, double rate, const LineRules& rules);
// Additional rate (165): the additional value by mode, assessable value, duty, amount.
bool SetLineAddRate(InvoiceLine& line, double addRate, const LineRules& rules);
// Additional value (165): the additional rate becomes value / quantity in every mode.
bool SetLineAddValue(InvoiceLine& line, double addValue, const LineRules& rules);
// Assessable value (161): rate = value / quantity, amount and assessable value = the value.
bool SetLineAssValue(InvoiceLine& line, double assValue, const LineRules& rules);
// The invoice's duty rate written into a line: its excise rate and its duty.
void SetLineExRate(InvoiceLine& line, double exRate);

// Checks of a typed quantity that come before it is taken, in this order.
// A line of an invoice made from links may not take more than its base's balance.
std::optional<Notice> QtyAboveBalance(const InvoiceLine& line, double qty, bool linkedInvoice);

// The 165 window's stock control: nothing, a refusal, or a question whose No refuses.
struct StockControlCheck {
    enum class Kind { Pass, Refuse, Ask };
    Kind kind = Kind::Pass;
    Notice notice;            // the refusal or the question (Yes and No, No the default)
};
StockControlCheck CheckStockControl(int stockControlMode, long long stock, double qty);

// A product put on a line (by code or by name): quantity 1 at the price, amount and assessable
// value. Entered by name on the 165 window, the additional rate comes from the line above
// (`addRateAbove`, when the column is on and the line is not the first) and the additional value
// follows by mode; entered by code the additional cells stay as they were.
void FillProductLine(InvoiceLine& line, double price, const LineRules& rules, bool byName,
                     std::optional<double> addRateAbove);

// ---------------------------------------------------------------------------------------------
// Footer

// What the footer engine answers: a refusal when a rate was to be derived from a base of 0. The
// refused box keeps its value, every other step still runs, and no infinite or undefined figure is
// ever written. The caller shows the notice.
struct FooterOutcome {
    std::optional<Notice> refusal;
};

// The footer engine (ComputeTotals) of the invoice's window over its lines, steered by
// `footer.edited`: the typed box stays as typed, its partner is derived from it, and every amount
// that depends on them is recomputed down to the net, as a full recomputation does.
//   165: the excise is the sum of the line duties, the cess two decimals of it, VAT or C.S.T. on
//        the "Tax on %" share of sub-total II when the tax-on switch is on.
//   161: the excise is the gross at the header duty rate, excise and cess rounded to the rupee,
//        the tax on the whole sub-total II.
// Every value written and every rate derived is remembered in footer.lastValue under its code.
FooterOutcome ComputeTotals(Invoice& invoice, const InvoiceSettings& settings);
FooterOutcome ComputeTotals165(InvoiceFooter& footer, const std::vector<InvoiceLine>& lines,
                               const InvoiceSettings& settings);
FooterOutcome ComputeTotals161(InvoiceFooter& footer, const std::vector<InvoiceLine>& lines);

// The gate of a footer box's change (onLeave false) and of its leaving (onLeave true): true when
// the engine is to run for the box's new number, which is then remembered. The change runs only
// while the gross (for the two cess boxes: the excise) is not 0; both only while `footer.edited`
// holds the box's code and the number differs from the one last acted on.
bool FooterBoxRecomputes(InvoiceFooter& footer, int code, double number, bool onLeave);

// A click on the VAT (sales tax) or the C.S.T. option while an invoice is entered or edited: the
// chosen tax's rate becomes `productRate` (the first line's product tax of that kind), the other's
// "0.00"; C.S.T. also puts the surcharge and TOT rates to "0.00" and answers the notice
// "By Selecting this option will make TOT & SurCharge zero." to show first. Then a full recomputation.
std::optional<Notice> ChooseSalesTax(Invoice& invoice, SalesTaxOption option, double productRate,
                                     const InvoiceSettings& settings);

// A change of the header duty rate: while the gross is not 0, the rate goes into every line and the
// footer is recomputed in full.
FooterOutcome ChangeDutyRate(Invoice& invoice, double dutyRate, const InvoiceSettings& settings);

// The footer's tax rates of the first line's product, each remembered, with the recomputations in
// between: the engine runs, the cess rate (on the excise), the engine, the TOT rate (on sub-total
// II), the chosen tax's rate (on sub-total II) and the engine, the surcharge rate (on the chosen
// tax's value) and the engine; with neither tax option chosen only the engine runs after the TOT.
// `rateOf(taxId, base)` as below. Used by the loads that take the footer rates from the products.
FooterOutcome ApplyFooterTaxRates(Invoice& invoice, const InvoiceSettings& settings,
                                  const std::function<double(int taxId, double base)>& rateOf);

// The tax step of a product entry (TaxStep): the duty, cess, TOT, VAT or C.S.T. and surcharge rates
// of the first line's product written into the footer, each remembered, with the recomputations in
// between (the duty step, then ApplyFooterTaxRates). `rateOf(taxId, base)` answers the product's
// rate of a tax kind for a base amount (GetPrdTax of the first line's product on the invoice date,
// as a rate). `lineIndex` is the line being entered; it takes the duty rate whatever the gross.
FooterOutcome ApplyProductTaxes(Invoice& invoice, std::size_t lineIndex, const InvoiceSettings& settings,
                                const std::function<double(int taxId, double base)>& rateOf);

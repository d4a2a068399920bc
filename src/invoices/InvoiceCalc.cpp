#include "InvoiceCalc.h"

#include "Format.h"
#include "lookups/ProductLookups.h"

#include <cmath>

namespace {

// The run-time error a division by a zero base raised in the footer, as its box reports it.
Notice DivisionByZero(InvoiceKind kind)
{
    return Notice{QStringLiteral("Division by zero 11 ") +
                      (kind == InvoiceKind::Sales165 ? QStringLiteral("frmSales165") : QStringLiteral("frmSales161")),
                  QStringLiteral("Informative message"), prompt::Icon::Warning};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lines

LineRules LineRules::of(const Invoice& invoice, const InvoiceSettings& settings)
{
    LineRules r;
    r.kind = invoice.kind;
    if (invoice.kind == InvoiceKind::Sales165) {
        r.addColumnOn = settings.addColumnOn();
        r.addColumnMode = settings.addColumnMode;
    }
    return r;
}

double AddColumnValue(int mode, double addRate, double qty, double rate, double current)
{
    switch (mode) {
    case 1: return RoundHalfAway(addRate * qty / 100);
    case 2: return RoundHalfAway(addRate * (qty * rate) / 100);
    case 3: return RoundHalfAway(addRate * qty);
    default: return current;
    }
}

namespace {

bool is165(const LineRules& r)
{
    return r.kind == InvoiceKind::Sales165;
}

// The assessable value of quantity x rate: with the additional column on (165), its value too.
// With the column off the additional value stays out of it, whatever a line still carries there:
// a ruling kept on purpose, so that a column the window does not show never changes the duty.
double assessable(double qty, double rate, double addVal, const LineRules& r)
{
    return RoundHalfAway(qty * rate + (is165(r) && r.addColumnOn ? addVal : 0.0));
}

void setDuty(InvoiceLine& l)
{
    l.duty = RoundHalfAway(l.assValue * l.exRate / 100);
}

} // namespace

bool LineFiguresFit(const InvoiceLine& l)
{
    for (double v : {l.packNos, l.qty, l.rate, l.addRate, l.addVal, l.assValue, l.exRate, l.duty, l.amount})
        if (!FigureFits(v))
            return false;
    return true;
}

bool InvoiceFiguresFit(const Invoice& inv)
{
    for (const InvoiceLine& l : inv.lines)
        if (!LineFiguresFit(l))
            return false;
    const InvoiceFooter& f = inv.footer;
    if (!FigureFits(inv.freightValue))
        return false;
    for (double v : {f.gross, f.addColTotal, f.excise, f.discRate, f.discVal, f.packRate, f.packVal, f.subTot1,
                     f.subTot2, f.dutyRate, f.cessRate, f.cessVal, f.taxOn, f.vatRate, f.vatVal, f.cstRate, f.cstVal,
                     f.surRate, f.surVal, f.totRate, f.totVal, f.transIns, f.roundOff, f.net})
        if (!FigureFits(v))
            return false;
    return true;
}

bool SetLineQty(InvoiceLine& l, double q, const LineRules& r)
{
    if (!(q > 0))
        return false;
    if (is165(r))
        l.addVal = AddColumnValue(r.addColumnMode, l.addRate, q, l.rate, l.addVal);
    l.amount = RoundHalfAway(q * l.rate);
    l.assValue = assessable(q, l.rate, l.addVal, r);
    setDuty(l);
    l.qty = q;
    return true;
}

bool SetLineRate(InvoiceLine& l, double rate, const LineRules& r)
{
    if (!(rate > 0))
        return false;
    if (is165(r))
        l.addVal = AddColumnValue(r.addColumnMode, l.addRate, l.qty, rate, l.addVal);
    l.assValue = assessable(l.qty, rate, l.addVal, r);
    setDuty(l);
    l.amount = RoundHalfAway(rate * l.qty);
    l.rate = RoundHalfAway(rate);
    return true;
}

bool SetLineAddRate(InvoiceLine& l, double addRate, const LineRules& r)
{
    if (!is165(r) || !(addRate > 0))
        return false;
    l.addVal = AddColumnValue(r.addColumnMode, addRate, l.qty, l.rate, l.addVal);
    l.assValue = assessable(l.qty, l.rate, l.addVal, r);
    setDuty(l);
    l.amount = RoundHalfAway(l.rate * l.qty);
    l.addRate = RoundHalfAway(addRate);
    return true;
}

bool SetLineAddValue(InvoiceLine& l, double addValue, const LineRules& r)
{
    // The grid opens no cell right of the quantity while it is 0; a line read from elsewhere could
    // still hold none, and a rate per nothing is refused rather than made infinite.
    if (!is165(r) || !(addValue > 0) || !(l.qty > 0))
        return false;
    l.addRate = RoundHalfAway(addValue / l.qty);
    // With the column off the value stays out of the assessable value, as in assessable().
    l.assValue = RoundHalfAway(l.rate * l.qty + (r.addColumnOn ? addValue : 0.0));
    setDuty(l);
    l.amount = RoundHalfAway(l.rate * l.qty);
    l.addVal = RoundHalfAway(addValue);
    return true;
}

bool SetLineAssValue(InvoiceLine& l, double assValue, const LineRules& r)
{
    if (is165(r) || !(assValue > 0) || !(l.qty > 0))
        return false;
    l.rate = RoundHalfAway(assValue / l.qty);
    l.amount = RoundHalfAway(assValue);
    l.assValue = RoundHalfAway(assValue);
    setDuty(l);
    return true;
}

void SetLineExRate(InvoiceLine& l, double exRate)
{
    l.exRate = RoundHalfAway(exRate);
    setDuty(l);
}

std::optional<Notice> QtyAboveBalance(const InvoiceLine& l, double qty, bool linkedInvoice)
{
    if (linkedInvoice && l.balance < qty)
        return Notice{QStringLiteral("Quantity can not more than balance quantity."), kValidationMessageCap,
                      prompt::Icon::Information};
    return std::nullopt;
}

StockControlCheck CheckStockControl(int mode, long long stock, double qty)
{
    StockControlCheck c;
    if ((mode != 1 && mode != 2) || !(qty > static_cast<double>(stock)))
        return c;
    const QString text = QStringLiteral("The balance qty of this product is ") + QString::number(stock) +
                         QStringLiteral(" and you are issuing ") + PlainNumber(qty);
    if (mode == 1) {
        c.kind = StockControlCheck::Kind::Refuse;
        c.notice = Notice{text, QStringLiteral("Stock Control Message"), prompt::Icon::Warning};
    } else {
        c.kind = StockControlCheck::Kind::Ask;
        c.notice = Notice{text + QStringLiteral("\r\rDo you want to issue more than balance stock?"),
                          QStringLiteral("Stock Contyrol Message"), prompt::Icon::Question};
    }
    return c;
}

void FillProductLine(InvoiceLine& l, double price, const LineRules& r, bool byName,
                     std::optional<double> addRateAbove)
{
    l.qty = 1;
    l.rate = RoundHalfAway(price);
    l.amount = RoundHalfAway(1 * l.rate);
    if (is165(r) && byName) {
        if (r.addColumnOn && addRateAbove)
            l.addRate = RoundHalfAway(*addRateAbove);
        l.addVal = AddColumnValue(r.addColumnMode, l.addRate, 1, l.rate, l.addVal);
        l.assValue = RoundHalfAway(1 * l.rate + l.addVal);
    } else {
        l.assValue = RoundHalfAway(1 * l.rate);
    }
}

// ---------------------------------------------------------------------------------------------
// Footer

namespace {

struct FooterPolicy {
    InvoiceKind kind;
    bool taxOnApplies;   // 165 with the tax-on switch: VAT and C.S.T. on a share of sub-total II
};

class FooterEngine {
public:
    FooterEngine(InvoiceFooter& f, const FooterPolicy& p) : f_(f), p_(p) {}

    FooterOutcome run(const std::vector<InvoiceLine>& lines)
    {
        const int code = f_.edited;

        // Lines
        double grossSum = 0;
        double addSum = 0;
        double lineDuty = 0;
        for (const auto& l : lines) {
            grossSum += l.amount;
            addSum += l.addVal;
            lineDuty = RoundHalfAway(lineDuty + l.duty);
        }
        f_.gross = RoundHalfAway(grossSum);
        // Whatever box was typed, the 165 excise stays the sum of the line duties: the register rows
        // the save writes carry those duties, and a footer charging another excise would make the
        // net depend on which box was typed last. This is a ruling, kept on purpose: after a typed
        // discount or packing value the excise is not charged again at the header duty rate on the
        // discounted gross; the typed box's partner is derived and every other amount follows this
        // same full recomputation, so the footer gives the same figures whichever box was typed
        // last and always agrees with the register rows.
        if (p_.kind == InvoiceKind::Sales165) {
            f_.addColTotal = RoundHalfAway(addSum);
            f_.excise = lineDuty;
        } else {
            f_.excise = RoundHalfAway(RoundHalfAway(f_.gross * f_.dutyRate / 100), 0);
        }

        // Discount: a typed value gives its rate; the excise above stays the line duties (the
        // ruling above), and the steps below run as in the full recomputation.
        if (code == FooterDiscVal) {
            if (f_.gross > 0)
                derive(FooterDiscRate, f_.discRate, f_.discVal * 100, grossSum);
        } else {
            write(FooterDiscVal, f_.discVal, grossSum * f_.discRate / 100);
        }

        // Packing: typed charges stay; a packing value that is not being typed goes with the gross.
        // A typed packing value, too, leaves the excise at the line duties (the ruling above).
        if (code == FooterPackVal) {
            if (f_.gross > 0)
                derive(FooterPackRate, f_.packRate, f_.packVal * 100, grossSum - f_.discVal);
        } else if (f_.gross == 0) {
            write(FooterPackVal, f_.packVal, 0);
        }
        f_.subTot1 = RoundHalfAway(grossSum - f_.discVal + f_.packVal);

        // Education cess
        if (code == FooterCessVal) {
            if (f_.excise > 0)
                derive(FooterCessRate, f_.cessRate, f_.cessVal * 100, f_.excise);
        } else {
            double cess = RoundHalfAway(f_.excise * f_.cessRate / 100);
            if (p_.kind == InvoiceKind::Sales161)
                cess = RoundHalfAway(cess, 0);
            write(FooterCessVal, f_.cessVal, cess);
        }
        f_.subTot2 = RoundHalfAway(f_.subTot1 + f_.excise + f_.cessVal);

        // VAT or C.S.T.: the chosen one on sub-total II (or its share), the other nothing.
        const bool vat = f_.taxOption == SalesTaxOption::Vat;
        const double share = p_.taxOnApplies ? f_.taxOn / 100 : 1.0;
        const int rateCode = vat ? FooterVatRate : FooterCstRate;
        const int valCode = vat ? FooterVatVal : FooterCstVal;
        double& taxRate = vat ? f_.vatRate : f_.cstRate;
        double& taxVal = vat ? f_.vatVal : f_.cstVal;
        write(vat ? FooterCstVal : FooterVatVal, vat ? f_.cstVal : f_.vatVal, 0);
        if (code == valCode) {
            if (f_.gross > 0)
                derive(rateCode, taxRate, taxVal * 100, f_.subTot2 * share);
        } else {
            write(valCode, taxVal, f_.subTot2 * share * taxRate / 100);
        }

        // Surcharge on the chosen tax
        if (code == FooterSurVal) {
            if (f_.gross > 0 && taxVal > 0)
                derive(FooterSurRate, f_.surRate, f_.surVal * 100, taxVal);
        } else {
            write(FooterSurVal, f_.surVal, taxVal * f_.surRate / 100);
        }

        // Turnover tax on sub-total II
        if (code == FooterTotVal) {
            if (f_.gross > 0)
                derive(FooterTotRate, f_.totRate, f_.totVal * 100, f_.subTot2);
        } else {
            write(FooterTotVal, f_.totVal, f_.subTot2 * f_.totRate / 100);
        }

        // Net to the rupee
        const double n = RoundHalfAway(f_.subTot2 + f_.vatVal + f_.cstVal + f_.surVal + f_.totVal);
        const double rounded = RoundHalfAway(n, 0);
        f_.roundOff = RoundHalfAway(rounded - n);
        f_.net = RoundHalfAway(rounded);
        return outcome_;
    }

private:
    void write(int code, double& box, double value)
    {
        box = RoundHalfAway(value);
        f_.lastValue[static_cast<std::size_t>(code)] = box;
    }

    // A rate derived from a typed value: numerator / base. A base of 0 refuses and leaves the box.
    void derive(int code, double& box, double numerator, double base)
    {
        const double rate = base != 0 ? numerator / base : 0.0;
        if (base == 0 || !std::isfinite(rate)) {
            if (!outcome_.refusal)
                outcome_.refusal = DivisionByZero(p_.kind);
            return;
        }
        write(code, box, rate);
    }

    InvoiceFooter& f_;
    FooterPolicy p_;
    FooterOutcome outcome_;
};

} // namespace

FooterOutcome ComputeTotals165(InvoiceFooter& footer, const std::vector<InvoiceLine>& lines,
                               const InvoiceSettings& settings)
{
    return FooterEngine(footer, {InvoiceKind::Sales165, settings.taxOnApplies()}).run(lines);
}

FooterOutcome ComputeTotals161(InvoiceFooter& footer, const std::vector<InvoiceLine>& lines)
{
    return FooterEngine(footer, {InvoiceKind::Sales161, false}).run(lines);
}

FooterOutcome ComputeTotals(Invoice& invoice, const InvoiceSettings& settings)
{
    if (invoice.kind == InvoiceKind::Sales165)
        return ComputeTotals165(invoice.footer, invoice.lines, settings);
    return ComputeTotals161(invoice.footer, invoice.lines);
}

bool FooterBoxRecomputes(InvoiceFooter& f, int code, double number, bool onLeave)
{
    if (code < 0 || code >= kFooterFieldCount)
        return false;
    if (!onLeave) {
        const bool cess = code == FooterCessRate || code == FooterCessVal;
        if ((cess ? f.excise : f.gross) == 0)
            return false;
    }
    auto& last = f.lastValue[static_cast<std::size_t>(code)];
    if (f.edited != code || number == last)
        return false;
    last = number;
    return true;
}

std::optional<Notice> ChooseSalesTax(Invoice& inv, SalesTaxOption option, double productRate,
                                     const InvoiceSettings& settings)
{
    InvoiceFooter& f = inv.footer;
    std::optional<Notice> notice;
    f.edited = FooterNone;
    if (option == SalesTaxOption::Cst) {
        notice = Notice{QStringLiteral("By Selecting this option will make TOT & SurCharge zero."),
                        kValidationMessageCap, prompt::Icon::Information};
        f.taxOption = SalesTaxOption::Cst;
        f.vatRate = 0;
        f.lastValue[FooterVatRate] = 0;
        f.cstRate = RoundHalfAway(productRate);
        f.lastValue[FooterCstRate] = f.cstRate;
        f.surRate = 0;
        f.lastValue[FooterSurRate] = 0;
        f.totRate = 0;
        f.lastValue[FooterTotRate] = 0;
    } else if (option == SalesTaxOption::Vat) {
        f.taxOption = SalesTaxOption::Vat;
        f.vatRate = RoundHalfAway(productRate);
        f.lastValue[FooterVatRate] = f.vatRate;
        f.cstRate = 0;
        f.lastValue[FooterCstRate] = 0;
    }
    ComputeTotals(inv, settings);
    return notice;
}

FooterOutcome ChangeDutyRate(Invoice& inv, double dutyRate, const InvoiceSettings& settings)
{
    inv.footer.dutyRate = dutyRate;
    if (inv.footer.gross == 0)
        return {};
    for (auto& l : inv.lines)
        SetLineExRate(l, dutyRate);
    inv.footer.edited = FooterNone;
    return ComputeTotals(inv, settings);
}

FooterOutcome ApplyFooterTaxRates(Invoice& inv, const InvoiceSettings& settings,
                                  const std::function<double(int taxId, double base)>& rateOf)
{
    InvoiceFooter& f = inv.footer;
    FooterOutcome outcome;
    auto recompute = [&] {
        auto o = ComputeTotals(inv, settings);
        if (o.refusal && !outcome.refusal)
            outcome = o;
    };
    auto remember = [&](int code, double& box, double rate) {
        box = RoundHalfAway(rate);
        f.lastValue[static_cast<std::size_t>(code)] = box;
    };

    recompute();
    remember(FooterCessRate, f.cessRate, rateOf(TaxEducationCess, f.excise));
    recompute();
    remember(FooterTotRate, f.totRate, rateOf(TaxTurnover, f.subTot2));

    double surchargeBase = 0;
    bool taxWritten = false;
    if (f.taxOption == SalesTaxOption::Vat) {
        remember(FooterVatRate, f.vatRate, rateOf(TaxSales, f.subTot2));
        recompute();
        surchargeBase = f.vatVal;
        taxWritten = true;
    } else if (f.taxOption == SalesTaxOption::Cst) {
        remember(FooterCstRate, f.cstRate, rateOf(TaxCentralSales, f.subTot2));
        recompute();
        surchargeBase = f.cstVal;
        taxWritten = true;
    } else {
        recompute();
    }
    if (taxWritten) {
        remember(FooterSurRate, f.surRate, rateOf(TaxSurcharge, surchargeBase));
        recompute();
    }
    return outcome;
}

FooterOutcome ApplyProductTaxes(Invoice& inv, std::size_t lineIndex, const InvoiceSettings& settings,
                                const std::function<double(int taxId, double base)>& rateOf)
{
    InvoiceFooter& f = inv.footer;
    FooterOutcome outcome;

    // Excise duty: a rate that changes the box goes into every line while the gross is not 0.
    const double amount = lineIndex < inv.lines.size() ? inv.lines[lineIndex].amount : 0.0;
    const double duty = RoundHalfAway(rateOf(TaxExcise, amount));
    if (FormatNum(duty) != FormatNum(f.dutyRate))
        outcome = ChangeDutyRate(inv, duty, settings);
    if (lineIndex < inv.lines.size())
        SetLineExRate(inv.lines[lineIndex], f.dutyRate);

    FooterOutcome rest = ApplyFooterTaxRates(inv, settings, rateOf);
    if (!outcome.refusal)
        outcome = rest;
    return outcome;
}

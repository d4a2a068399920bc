/*
 * Edits and checks the figures of order lines and works out order totals. Each SetLine routine
 * checks the typed value on a copy of the line and stores the field. It then reruns RecalcLine
 * from the stage that field feeds, and the line takes the result only if it is accepted and every
 * figure fits. ComputeOrderTotals sums the lines and derives either the cess rate or the cess
 * value. ValidateOrder and the row checks test in a fixed order and return the first refusal, with
 * the field and the row it concerns.
 */
#include "OrderCalc.h"

#include "DocNumbering.h"
#include "Format.h"
#include "lookups/ProductLookups.h"

#include <cmath>

namespace {

const QString kValidationMessageAmount = QStringLiteral("validation Message");

Notice info(const QString& text, const QString& title)
{
    return Notice{text, title, prompt::Icon::Information};
}

LineCheck refused(std::optional<Notice> notice = std::nullopt)
{
    return {false, std::move(notice)};
}

LineCheck taken()
{
    return {true, std::nullopt};
}

// All eleven stored figures of the line, rates included, must pass FigureFits.
bool saneLine(const OrderLine& l)
{
    for (double v : {l.qty, l.rate, l.amount, l.discRate, l.discValue, l.exRate, l.exValue, l.subTotal, l.taxRate,
                     l.taxValue, l.total})
        if (!FigureFits(v))
            return false;
    return true;
}

// Runs a cell routine on a copy; the line takes the result only when it is accepted and every figure
// stays below the figure bound (a figure too large to hold to the paisa is refused).
template <typename F>
LineCheck guarded(OrderLine& line, double typed, F&& routine)
{
    // A NaN or infinite entry is refused silently, before the routine runs.
    if (!std::isfinite(typed))
        return refused();
    // The routine works on a copy, so a refusal, or a result too large, leaves the caller's line
    // exactly as it was.
    OrderLine l = line;
    LineCheck c = routine(l);
    if (!c.accepted)
        return c;
    // An accepted entry can still fail here through a derived figure, for example a quantity whose
    // amount at the line's rate no longer fits.
    if (!saneLine(l))
        return refused(FigureTooLarge());
    line = l;
    return c;
}

Notice amountIsZero()
{
    return info(QStringLiteral("Amount is zero."), kValidationMessageAmount);
}

// Rate and percentage entries recompute only lines with a positive quantity that are not open;
// otherwise just the rate is stored.
bool hasQty(const OrderLine& l)
{
    return !l.open && l.qty > 0;
}

bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

} // namespace

// Each step recomputes its stage and every stage after it: 1 amount, 2 discount, 3 excise, 4 sub
// total, 5 tax, 6 total. For example, qty 4, rate 25, discount 10%, excise 10% and tax 10% give
// amount 100, discount 10, excise 9, sub total 99, tax 9.9 and total 108.9.
void RecalcLine(OrderLine& l, int step)
{
    // An open line keeps its rates, but its quantity and every value are zero.
    if (l.open) {
        l.qty = 0;
        l.amount = l.discValue = l.exValue = l.subTotal = l.taxValue = l.total = 0;
        return;
    }
    if (step <= 1)
        l.amount = RoundHalfAway(l.qty * l.rate);
    if (step <= 2)
        l.discValue = RoundHalfAway(l.amount * l.discRate / 100.0);
    if (step <= 3)
        l.exValue = RoundHalfAway((l.amount - l.discValue) * l.exRate / 100.0);
    if (step <= 4)
        l.subTotal = RoundHalfAway(l.amount - l.discValue + l.exValue);
    if (step <= 5)
        l.taxValue = RoundHalfAway(l.subTotal * l.taxRate / 100.0);
    if (step <= 6)
        l.total = RoundHalfAway(l.amount - l.discValue + l.exValue + l.taxValue);
}

LineCheck SetLineQty(OrderLine& line, double typed, bool linkedOrder)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (!(typed > 0))
            return refused();
        if (linkedOrder && typed > l.balance)
            return refused(info(QStringLiteral("Quantity can not more than balance quantity."), kValidationMessageCap));
        l.open = false;
        // The quantity is kept as the grid stores it, to six places.
        l.qty = RoundHalfAway(typed, 6);
        RecalcLine(l, 1);
        return taken();
    });
}

LineCheck SetLineRate(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (!(typed > 0))
            return refused();
        l.rate = RoundHalfAway(typed);
        if (hasQty(l))
            RecalcLine(l, 1);
        return taken();
    });
}

LineCheck SetLineAmount(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (!(typed > 0))
            return refused();
        // The line stays open and nothing is recomputed, so its values stay zero.
        if (l.open) {
            // An open line has no amount: what is typed there is its rate.
            l.rate = RoundHalfAway(typed);
            return taken();
        }
        if (!(l.qty > 0))
            return refused();
        // The rate is derived from the typed amount, for example 100 over qty 4 gives 25. The
        // amount keeps the typed figure and recomputation starts at the discount, so the amount is
        // not rebuilt from the rounded rate.
        l.rate = RoundHalfAway(typed / l.qty);
        l.amount = RoundHalfAway(typed);
        RecalcLine(l, 2);
        return taken();
    });
}

LineCheck SetLineDiscRate(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (typed < 0)
            return refused();
        l.discRate = RoundHalfAway(typed);
        if (hasQty(l))
            RecalcLine(l, 2);
        return taken();
    });
}

LineCheck SetLineDiscValue(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (typed < 0)
            return refused();
        // With no amount, 0 is taken and changes nothing, while a positive value is refused.
        if (!(l.amount > 0)) {
            if (typed > 0)
                return refused(amountIsZero());
            return taken();
        }
        // For example, 15 on an amount of 200 gives 7.5%. Recalculation starts after the discount,
        // so the typed value stands.
        l.discRate = RoundHalfAway(typed * 100.0 / l.amount);
        l.discValue = RoundHalfAway(typed);
        RecalcLine(l, 3);
        return taken();
    });
}

LineCheck SetLineExRate(OrderLine& line, double typed, bool zeroTaken)
{
    return guarded(line, typed, [&](OrderLine& l) {
        // With zeroTaken, 0 is allowed; otherwise the rate must be positive.
        if (zeroTaken ? typed < 0 : !(typed > 0))
            return refused();
        l.exRate = RoundHalfAway(typed);
        if (hasQty(l))
            RecalcLine(l, 3);
        return taken();
    });
}

LineCheck SetLineExValue(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (typed < 0)
            return refused();
        if (!(l.amount > 0)) {
            if (typed > 0)
                return refused(amountIsZero());
            return taken();
        }
        // Excise is worked on the amount after discount. For example, 18 typed on a base of 180
        // gives a rate of 10.
        const double base = l.amount - l.discValue;
        // When the discount takes the whole amount, only 0 is accepted, and it clears both the
        // excise rate and the excise value.
        if (!(base > 0)) {
            // The excise % cannot be worked out of a value on nothing: the discount takes the whole
            // amount.
            if (typed > 0)
                return refused(info(QStringLiteral("Amount after discount is zero."), kValidationMessageAmount));
            l.exRate = 0;
            l.exValue = 0;
            RecalcLine(l, 4);
            return taken();
        }
        l.exRate = RoundHalfAway(typed * 100.0 / base);
        l.exValue = RoundHalfAway(typed);
        RecalcLine(l, 4);
        return taken();
    });
}

LineCheck SetLineTaxRate(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (typed < 0)
            return refused();
        l.taxRate = RoundHalfAway(typed);
        if (hasQty(l))
            RecalcLine(l, 5);
        return taken();
    });
}

LineCheck SetLineTaxValue(OrderLine& line, double typed)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (typed < 0)
            return refused();
        if (!(l.amount > 0)) {
            if (typed > 0)
                return refused(amountIsZero());
            return taken();
        }
        // The tax rate is derived from the sub total, which can be zero even with an amount, as
        // when the discount takes the whole amount and no excise is added.
        if (!(l.subTotal > 0)) {
            // The tax % cannot be worked out of a value on a sub-total of nothing.
            if (typed > 0)
                return refused(info(QStringLiteral("Sub total is zero."), kValidationMessageAmount));
            l.taxRate = 0;
            l.taxValue = 0;
            RecalcLine(l, 6);
            return taken();
        }
        l.taxRate = RoundHalfAway(typed * 100.0 / l.subTotal);
        l.taxValue = RoundHalfAway(typed);
        RecalcLine(l, 6);
        return taken();
    });
}

// The tax type and rate are stored without the guarded checks, and the line is recomputed from the
// tax stage.
void SetLineTaxType(OrderLine& line, const QString& taxType, double taxRate)
{
    line.taxType = taxType;
    line.taxRate = RoundHalfAway(taxRate);
    RecalcLine(line, 5);
}

// The order matters because each rate is asked of the figure from the stage before it. The excise
// rate depends on the amount after discount, and the sales tax rate depends on the sub total that
// excise produces. With no rate callable, both rates become 0.
void PriceLine(OrderLine& line, const LineTaxRate& taxRate)
{
    RecalcLine(line, 1);
    line.exRate = RoundHalfAway(taxRate ? taxRate(line.amount - line.discValue, TaxExcise) : 0);
    RecalcLine(line, 3);
    line.taxType = kTaxLst;
    line.taxRate = RoundHalfAway(taxRate ? taxRate(line.subTotal, TaxSales) : 0);
    RecalcLine(line, 5);
}

// Only the excise rate is asked for; the recalculation from step 3 still redoes the tax value and
// the total with the line's existing tax rate.
void PriceLineExcise(OrderLine& line, const LineTaxRate& taxRate)
{
    RecalcLine(line, 1);
    line.exRate = RoundHalfAway(taxRate ? taxRate(line.amount - line.discValue, TaxExcise) : 0);
    RecalcLine(line, 3);
}

// Opening a line zeros its figures, while closing it sets quantity 1, so a rate of 25 gives an
// amount of 25.
void SetLineOpen(OrderLine& line, bool open)
{
    line.open = open;
    line.qty = open ? 0 : 1;
    RecalcLine(line, 1);
}

// The sums are rounded after every line, and an open line adds nothing to the quantity. cess is
// changed in place. In mode 1 its value is kept and the rate is derived, so a value of 4 on excise
// of 200 gives a rate of 2, and with no excise the rate is left as it was. In any other mode, the
// value is derived from the rate.
OrderTotals ComputeOrderTotals(const std::vector<OrderLine>& lines, CessEntry& cess)
{
    OrderTotals t;
    for (const OrderLine& l : lines) {
        t.qty = RoundHalfAway(t.qty + (l.open ? 0 : l.qty), 6);
        t.amount = RoundHalfAway(t.amount + l.amount);
        t.discount = RoundHalfAway(t.discount + l.discValue);
        t.excise = RoundHalfAway(t.excise + l.exValue);
        t.salesTax = RoundHalfAway(t.salesTax + l.taxValue);
        t.lineTotal = RoundHalfAway(t.lineTotal + l.total);
    }
    if (cess.mode == 1) {
        if (t.excise > 0)
            cess.rate = RoundHalfAway(cess.value * 100.0 / t.excise);
    } else {
        cess.value = RoundHalfAway(cess.rate * t.excise / 100.0);
    }
    t.net = RoundHalfAway(t.lineTotal + cess.value);
    return t;
}

double OrderNet(const SalesOrder& order)
{
    return LinesNet(order.lines, order.cessValue);
}

// Only the line totals plus the given cess value; neither the lines nor the cess are recomputed.
double LinesNet(const std::vector<OrderLine>& lines, double cessValue)
{
    double lineTotal = 0;
    for (const OrderLine& l : lines)
        lineTotal = RoundHalfAway(lineTotal + l.total);
    return RoundHalfAway(lineTotal + cessValue);
}

std::optional<Notice> CheckOrderLineRow(const OrderLine& line, bool zeroExciseAllowed)
{
    // A row without a product passes, so blank grid rows are not refused.
    if (line.prdId <= 0)
        return std::nullopt;
    if (!line.open && !(line.qty > 0))
        return info(QStringLiteral("Quantity should not be zero."), kValidationMessage);
    if (!zeroExciseAllowed && line.exRate == 0)
        return info(QStringLiteral("Excise Duty rate can not be zero."), QStringLiteral("Message"));
    return std::nullopt;
}

LineCheck SetAmendLineQty(OrderLine& line, double typed, double issued, double otherLines)
{
    return guarded(line, typed, [&](OrderLine& l) {
        if (!(typed > 0))
            return refused();
        // The typed quantity plus otherLines may not fall below issued. For example, with 10
        // issued and otherLines 4, typing 5 is refused and typing 6 is taken.
        if (typed + otherLines < issued)
            return refused(
                info(QStringLiteral("Quantity can not be less than Issued Quantity."), kValidationMessageCap));
        l.open = false;
        l.qty = RoundHalfAway(typed, 6);
        RecalcLine(l, 1);
        return taken();
    });
}

std::optional<Notice> CheckAmendLineRow(const OrderLine& line, double issued, double otherLines)
{
    if (line.prdId <= 0)
        return std::nullopt;
    if (!line.open && !(line.qty > 0))
        return info(QStringLiteral("Quantity should not be zero."), kValidationMessage);
    // An open line counts as 0 here, so it passes only when otherLines alone reaches the issued
    // quantity.
    if ((line.open ? 0.0 : line.qty) + otherLines < issued)
        return info(QStringLiteral("Quantity can not be less than issued quantity."), kValidationMessageCap);
    return std::nullopt;
}

std::optional<Notice> CheckTermRow(int termId, const QString& value)
{
    // A row with no term chosen passes whatever its value.
    if (termId > 0 && isBlank(value))
        return info(QStringLiteral("Value should not be blank."), kValidationMessage);
    return std::nullopt;
}

SpecialFieldEditor SpecialFieldEditorOf(const QString& code)
{
    // The code is trimmed, so " 2" selects a number editor; any code other than 0 to 4 has no
    // editor.
    const QString c = code.trimmed();
    if (c == QLatin1String("0") || c == QLatin1String("1"))
        return SpecialFieldEditor::Text;
    if (c == QLatin1String("2") || c == QLatin1String("3"))
        return SpecialFieldEditor::Number;
    if (c == QLatin1String("4"))
        return SpecialFieldEditor::SignedNumber;
    return SpecialFieldEditor::None;
}

std::optional<Notice> CheckSpecialFieldValue(const QString& code, const QString& text)
{
    const QString c = code.trimmed();
    const QString title = QStringLiteral("Validaiton Message");
    // Codes 0 and 4 are not checked at all.
    if (c == QLatin1String("1") && isBlank(text))
        return info(QStringLiteral("Blank Value is not allowded."), title);
    if (c == QLatin1String("2") && ValNumber(text) < 0)
        return info(QStringLiteral("Value less than zero is not allowded."), title);
    if (c == QLatin1String("3") && !(ValNumber(text) > 0))
        return info(QStringLiteral("Value less than or equal to zero or blank is not allowded."), title);
    return std::nullopt;
}

namespace {

// index -1 means the refusal points at no particular row.
OrderCheck refuse(const QString& text, const QString& title, OrderField field, int index = -1)
{
    OrderCheck c;
    c.ok = false;
    c.notice = info(text, title);
    c.field = field;
    c.index = index;
    return c;
}

} // namespace

OrderCheck CheckOrderNumber(const QString& number)
{
    // When DocNoOf yields nothing for the number, the refusal uses DocNoTooLarge's own text and
    // title.
    if (!DocNoOf(number)) {
        const Notice tooLarge = DocNoTooLarge();
        return refuse(tooLarge.text, tooLarge.title, OrderField::DocNo);
    }
    return {};
}

OrderCheck CheckOrderFigures(const std::vector<OrderLine>& lines, double cessRate, double cessValue)
{
    // Line figures are tested first, and the first bad row is reported with its index; total
    // figures are reported without one.
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (!saneLine(lines[static_cast<std::size_t>(i)]))
            return refuse(kTotalTooLarge, kFigureTitle, OrderField::Grid, i);
    // The cess as the boxes hold it: its value kept, so that the totals are what the save stores.
    CessEntry cess{1, cessRate, cessValue};
    const OrderTotals t = ComputeOrderTotals(lines, cess);
    for (double v : {cessRate, cessValue, t.qty, t.amount, t.discount, t.excise, t.salesTax, t.lineTotal, t.net})
        if (!FigureFits(v))
            return refuse(kTotalTooLarge, kFigureTitle, OrderField::Grid);
    return {};
}

OrderCheck ValidateOrder(const SalesOrder& o, bool strictFields, bool zeroExciseAllowed)
{
    // The checks run in this order, and only the first failure is returned: number, party,
    // customer, strict header fields, lines, figures, then special fields.
    if (isBlank(o.docNo))
        return refuse(QStringLiteral("Enter Order No."), kValidationMessageCap, OrderField::DocNo);
    if (OrderCheck number = CheckOrderNumber(o.docNo); !number)
        return number;
    if (o.partyId == 0)
        return refuse(QStringLiteral("Select Account name."), kValidationMessageCap, OrderField::Party);
    if (o.customerId == 0)
        return refuse(QStringLiteral("Select Customet name."), kValidationMessageCap, OrderField::Customer);
    if (strictFields) {
        if (isBlank(o.jobWork))
            return refuse(QStringLiteral("Enter JobWork"), kValidationMessageCap, OrderField::JobWork);
        if (isBlank(o.color))
            return refuse(QStringLiteral("Enter Color"), kValidationMessageCap, OrderField::Color);
        if (isBlank(o.remark))
            return refuse(QStringLiteral("Enter Remark of the document."), kValidationMessageCap, OrderField::Remark);
    }
    if (o.lines.empty())
        return refuse(QStringLiteral("Enter atleast one product."), kValidationMessageCap, OrderField::Grid);
    // Each line is tested in turn for quantity, then excise, then (only with strictFields) unit.
    for (int i = 0; i < static_cast<int>(o.lines.size()); ++i) {
        const OrderLine& l = o.lines[static_cast<std::size_t>(i)];
        if (!l.open && !(l.qty > 0))
            return refuse(QStringLiteral("Quantity should not be zero."), kValidationMessage, OrderField::Grid, i);
        if (l.exRate == 0 && !zeroExciseAllowed)
            return refuse(QStringLiteral("Excise Duty rate can not be zero."), QStringLiteral("Message"),
                          OrderField::Grid, i);
        if (strictFields && l.unitId == 0)
            return refuse(QStringLiteral("Select Unit of the product."), kValidationMessageCap, OrderField::Grid, i);
    }
    if (OrderCheck figures = CheckOrderFigures(o.lines, o.cessRate, o.cessValue); !figures)
        return figures;
    return ValidateSpecialFields(o.specialFields);
}

OrderCheck ValidateSpecialFields(const std::vector<OrderSpecialField>& fields)
{
    // The same code rules as CheckSpecialFieldValue, but each refusal carries the field's index so
    // the window can point at it.
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const OrderSpecialField& f = fields[static_cast<std::size_t>(i)];
        const QString code = f.code.trimmed();
        if (code == QLatin1String("1") && isBlank(f.value))
            return refuse(QStringLiteral("Blank Value is not allowded."), kValidationMessageCap,
                          OrderField::SpecialField, i);
        if (code == QLatin1String("2") && ValNumber(f.value) < 0)
            return refuse(QStringLiteral("Value can not be zero."), kValidationMessageCap, OrderField::SpecialField, i);
        if (code == QLatin1String("3") && !(ValNumber(f.value) > 0))
            return refuse(QStringLiteral("Value can not be Less than or equal to zero or blank."), kValidationMessageCap,
                          OrderField::SpecialField, i);
    }
    return {};
}

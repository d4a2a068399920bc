#pragma once

// The order's own arithmetic and checks, free of widgets: what a value committed to a cell of the
// item grid does to its line, the Open Quantity switch, the totals with the education cess, the row
// check, the checks of the term and special-field grids, and the checks before saving.
//
// Every figure of a line is the two-decimal value the grid shows, and each step of a line works on
// the figures of the step before:
//   amount = qty x rate; discount = amount x disc% / 100; excise = (amount - discount) x ed% / 100;
//   sub-total = amount - discount + excise; tax = sub-total x tax% / 100;
//   total = amount - discount + excise + tax.

#include "SalesOrder.h"

#include <functional>
#include <optional>

// Outcome of a value committed to a cell: taken or refused, with a message when the refusal has one.
// A refused value leaves the line as it was.
struct LineCheck {
    bool accepted = false;
    std::optional<Notice> notice;
};

// Recomputes the line's figures from `step` on (1 amount, 2 discount, 3 excise, 4 sub-total, 5 tax,
// 6 total). An open line has no figures: they stay 0.
void RecalcLine(OrderLine& line, int step = 1);

// The cell routines. `typed` is the number committed in the editor. Each refuses, with
// FigureTooLarge(), a value that would leave a figure of the line at or beyond the figure bound.
LineCheck SetLineQty(OrderLine& line, double typed, bool linkedOrder);   // column 4
LineCheck SetLineRate(OrderLine& line, double typed);                    // 5
LineCheck SetLineAmount(OrderLine& line, double typed);                  // 6
LineCheck SetLineDiscRate(OrderLine& line, double typed);                // 7
LineCheck SetLineDiscValue(OrderLine& line, double typed);               // 8
// An amendment's excise cell takes any rate, zero included.
LineCheck SetLineExRate(OrderLine& line, double typed, bool zeroTaken = false);   // 9
LineCheck SetLineExValue(OrderLine& line, double typed);                 // 10
LineCheck SetLineTaxRate(OrderLine& line, double typed);                 // 13
LineCheck SetLineTaxValue(OrderLine& line, double typed);                // 14
// The tax type chosen in the list (column 12) with the product's rate of that tax.
void SetLineTaxType(OrderLine& line, const QString& taxType, double taxRate);

// The tax % of the line's product over a base amount (GetPrdTax as a rate, on the order date).
using LineTaxRate = std::function<double(double base, int taxId)>;

// Prices a line from its quantity, rate and discount %: the excise % of its product over the amount
// less discount, the tax type "LST" with its % over the sub-total. An open line takes the rates
// only (over amounts of 0, so a tax held only as a value gives 0 %).
void PriceLine(OrderLine& line, const LineTaxRate& taxRate);

// Prices a line as the amendment does: as PriceLine, but the line keeps the tax type and rate it has.
void PriceLineExcise(OrderLine& line, const LineTaxRate& taxRate);

// The Open Quantity switch on one line: ticked, the quantity reads "Open" and every figure is 0 (the
// rates stay); unticked, the quantity is 1 and the line is priced again from its rates.
void SetLineOpen(OrderLine& line, bool open);

// The education cess: typed as a rate (the value follows the excise), or as a value (the rate
// follows). `mode` -1 the value follows the rate, 0 the rate is being typed, 1 the value.
struct CessEntry {
    int mode = -1;
    double rate = 0;
    double value = 0;
};

struct OrderTotals {
    double qty = 0;           // "Open" counts 0
    double amount = 0;
    double discount = 0;
    double excise = 0;
    double salesTax = 0;
    double lineTotal = 0;     // LblNetAmt
    double net = 0;           // LblNetAmt1: line totals plus cess
};

// Sums the lines and works out the cess: in modes -1 and 0 its value from its rate; in mode 1, with
// excise on the lines, its rate from its value (without excise both stay as they are).
OrderTotals ComputeOrderTotals(const std::vector<OrderLine>& lines, CessEntry& cess);

// The net amount stored with the order (SPOrd.DocAmt): the line totals plus the cess value.
double OrderNet(const SalesOrder& order);
double LinesNet(const std::vector<OrderLine>& lines, double cessValue);

// The row check when the cursor leaves a line; nothing when it may be left.
std::optional<Notice> CheckOrderLineRow(const OrderLine& line, bool zeroExciseAllowed);

// An amendment's quantity cell: zero or less is refused without a word; when, with what the
// amendment's other lines hold of the product (`otherLines`), it falls below what was issued of the
// product, it is refused with a message. The order offers a product's lines as one sum.
LineCheck SetAmendLineQty(OrderLine& line, double typed, double issued, double otherLines);
// The amendment's row check: a quantity ("Open" counts 0) that, with the product's other lines, is
// not below what was issued.
std::optional<Notice> CheckAmendLineRow(const OrderLine& line, double issued, double otherLines);

// A term row with a term and no value may not be left.
std::optional<Notice> CheckTermRow(int termId, const QString& value);

// A special-field value committed in its editor, by the field's validity code.
std::optional<Notice> CheckSpecialFieldValue(const QString& code, const QString& text);
// Which editor a validity code opens: none, text, a number (digits, "." and "/" after the first key)
// or, for code "4", a number that also takes "+", "," and "-".
enum class SpecialFieldEditor { None, Text, Number, SignedNumber };
SpecialFieldEditor SpecialFieldEditorOf(const QString& code);

// Where the window puts the focus after a refused save.
enum class OrderField { None, DocNo, Party, Customer, JobWork, Color, Remark, Grid, SpecialField, OrderNo, Date };

struct OrderCheck {
    bool ok = true;
    Notice notice;
    OrderField field = OrderField::None;
    int index = -1;           // the line or special field at fault, -1 for none

    explicit operator bool() const { return ok; }
};

// Two checks the order's and the amendment's saves share: a number that does not fit (DocNoOf), and
// a line figure, the cess or a total at or beyond the figure bound (refused with TotalTooLarge()).
OrderCheck CheckOrderNumber(const QString& number);
OrderCheck CheckOrderFigures(const std::vector<OrderLine>& lines, double cessRate, double cessValue);

// The checks before saving, in their fixed order; the first failure is returned, nothing is shown.
OrderCheck ValidateOrder(const SalesOrder& order, bool strictFields, bool zeroExciseAllowed);

// The last of those checks, which the amendment shares: every special field by its validity code.
OrderCheck ValidateSpecialFields(const std::vector<OrderSpecialField>& fields);

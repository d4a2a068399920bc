/*
 * Widget-free challan arithmetic and checks: committing a grid cell, the net total, the row check
 * when the cursor leaves a line, and the checks before saving. Each cell setter passes its routine
 * to guarded, which edits a copy of the line and writes it back only when the routine accepts and
 * LineFiguresFit still holds. A refused commit therefore leaves the line exactly as it was.
 * LineAmount is the one place where quantity × rate becomes an amount, and ComputeNet sums those
 * amounts. ValidateChallan uses both and stops at the first failure, returning the field and line
 * index for the window's focus.
 */
#include "ChallanCalc.h"

#include "DocNumbering.h"
#include "Format.h"

#include <cmath>

namespace {

// The two titles differ only in the case of "message", and each refusal below uses one of them, so
// callers see both spellings.
const QString kTitleMessage = QStringLiteral("Validation Message");
const QString kTitleMessageLower = QStringLiteral("Validation message");

// Builds a failed check that always carries the Information icon; lineIndex stays -1 unless a grid
// line is at fault.
ChallanCheck refuse(const QString& text, const QString& title, ChallanField field, int lineIndex = -1)
{
    ChallanCheck c;
    c.ok = false;
    c.notice = Notice{text, title, prompt::Icon::Information};
    c.field = field;
    c.lineIndex = lineIndex;
    return c;
}

// Only the notice's text and title are kept; the icon is always Information, whatever icon the
// notice carried.
ChallanCheck refuse(const Notice& notice, ChallanField field, int lineIndex = -1)
{
    return refuse(notice.text, notice.title, field, lineIndex);
}

// True for an empty text and for a text of only blanks.
bool isBlank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Runs a cell routine on a copy; the line takes the result only when it is accepted and every figure
// stays below the figure bound.
template <typename F>
CellCheck guarded(ChallanLine& line, F&& routine)
{
    ChallanLine l = line;
    CellCheck c = routine(l);
    if (!c.accepted)
        return c;
    // Tested after the routine, so a value the routine takes can still be refused when it pushes
    // quantity, rate, amount or packing count past the bound; accepted is then false.
    if (!LineFiguresFit(l))
        return {false, FigureTooLarge()};
    line = l;
    return c;
}

} // namespace

bool LineFiguresFit(const ChallanLine& l)
{
    for (double v : {l.packNos, l.qty, l.rate, l.amount})
        if (!FigureFits(v))
            return false;
    return true;
}

void SetPackingNos(ChallanLine& line, const QString& text)
{
    // A count of 0 is what ValidateChallan refuses as "Enter Packing Nos." when strictFields is
    // set.
    line.packNos = text.isEmpty() ? 0.0 : ValNumber(text);
}

double LineAmount(double qty, double rate)
{
    // The amount is always derived from quantity and rate rather than kept apart from them, so a
    // copied or loaded line gets the same figure as one typed in the grid.
    return RoundHalfAway(qty * rate, 2);
}

CellCheck SetLineQty(ChallanLine& line, double qty, bool linkedChallan)
{
    return guarded(line, [&](ChallanLine& l) -> CellCheck {
        // Written as !(qty > 0) so that 0, negatives and NaN all fall here; the empty CellCheck
        // means refused with no message.
        if (!(qty > 0))
            return {};
        // Only a challan made from links is capped, and a quantity equal to the balance is
        // allowed.
        if (linkedChallan && qty > l.balance)
            return {false, Notice{QStringLiteral("Quantity can not more than balance quantity."), kTitleMessage,
                                  prompt::Icon::Information}};
        l.qty = qty;
        // The amount follows the new quantity at the line's current rate.
        l.amount = LineAmount(qty, l.rate);
        return {true, std::nullopt};
    });
}

CellCheck SetLineRate(ChallanLine& line, double rate)
{
    return guarded(line, [&](ChallanLine& l) -> CellCheck {
        if (!(rate > 0))
            return {};
        // The amount is computed from the rate as typed, before the rate itself is rounded, so the
        // stored amount can differ slightly from LineAmount(qty, stored rate).
        l.amount = LineAmount(l.qty, rate);
        l.rate = RoundHalfAway(rate);
        return {true, std::nullopt};
    });
}

CellCheck SetLineAmount(ChallanLine& line, double amount)
{
    return guarded(line, [&](ChallanLine& l) -> CellCheck {
        // A positive quantity is needed because the rate is amount / quantity; a line without one
        // refuses silently rather than dividing by zero.
        if (!(amount > 0) || !(l.qty > 0))
            return {};
        // The amount is kept as typed and is not rebuilt from the rounded rate: amount 10 on
        // quantity 3 gives a rate of about 3.33 while the amount stays 10.
        l.rate = RoundHalfAway(amount / l.qty);
        l.amount = RoundHalfAway(amount);
        return {true, std::nullopt};
    });
}

void SetLineRemark(ChallanLine& line, const QString& text)
{
    line.remark = text;
}

double ComputeNet(const std::vector<ChallanLine>& lines)
{
    // The sum is rounded once at the end rather than line by line; no lines gives 0.
    double net = 0;
    for (const auto& l : lines)
        net += l.amount;
    return RoundHalfAway(net, 2);
}

std::optional<Notice> CheckLineRow(const ChallanLine& line, bool linkedOrCopied)
{
    // A row without a product, such as the blank entry row, may always be left.
    if (line.prdId == 0)
        return std::nullopt;
    if (!(line.amount > 0))
        return Notice{QStringLiteral("Amount should not be zero."), kTitleMessageLower, prompt::Icon::Information};
    // The amount rule holds for every challan; the remark rule below holds only for one made from
    // links or copied.
    if (!linkedOrCopied)
        return std::nullopt;
    // Rates are compared as the grid shows them, to two decimals.
    if (RoundHalfAway(line.rate, 2) != RoundHalfAway(line.baseRate, 2) && line.remark.isEmpty())
        return Notice{QStringLiteral("Please enter the remark."), kTitleMessage, prompt::Icon::Information};
    return std::nullopt;
}

ChallanCheck ValidateChallan(const DeliveryChallan& c, bool strictFields)
{
    // The order is fixed: account, customer, document number and whether that number fits, then
    // the strict header fields, then the lines, then the net.
    if (c.partyId == 0)
        return refuse(QStringLiteral("Please select the account."), kTitleMessageLower, ChallanField::Party);
    if (c.customerId == 0)
        return refuse(QStringLiteral("Please select the customer."), kTitleMessageLower, ChallanField::Customer);
    if (c.docNo.isEmpty())
        return refuse(QStringLiteral("Please enter the document number."), kTitleMessageLower, ChallanField::DocNo);
    if (!DocNoOf(c.docNo))
        return refuse(DocNoTooLarge(), ChallanField::DocNo);

    if (strictFields) {
        // Job work and colour accept a text of blanks; the other six are trimmed first.
        if (c.jobWork.isEmpty())
            return refuse(QStringLiteral("Enter jobWork Name."), kTitleMessage, ChallanField::JobWork);
        if (c.color.isEmpty())
            return refuse(QStringLiteral("Enter Color Name."), kTitleMessage, ChallanField::Color);
        if (isBlank(c.orderNo))
            return refuse(QStringLiteral("Enter Order No."), kTitleMessage, ChallanField::OrderNo);
        if (isBlank(c.invNo))
            return refuse(QStringLiteral("Enter invoice No."), kTitleMessage, ChallanField::InvNo);
        if (isBlank(c.transport))
            return refuse(QStringLiteral("Enter Transport name."), kTitleMessage, ChallanField::Transport);
        if (isBlank(c.vehicleNo))
            return refuse(QStringLiteral("Enter Vehicle No."), kTitleMessage, ChallanField::VehicleNo);
        if (isBlank(c.lrNo))
            return refuse(QStringLiteral("Enter LR No."), kTitleMessage, ChallanField::LRNo);
        if (isBlank(c.remark))
            return refuse(QStringLiteral("Enter document remark."), kTitleMessage, ChallanField::Remark);
    }

    // Each line passes all its own checks before the next one is looked at, so the first failing
    // line is reported, with its index for the grid focus.
    for (int i = 0; i < static_cast<int>(c.lines.size()); ++i) {
        const ChallanLine& l = c.lines[static_cast<std::size_t>(i)];
        if (!(l.amount > 0))
            return refuse(QStringLiteral("Amount can not be zero."), kTitleMessage, ChallanField::Grid, i);
        if (strictFields) {
            // An exact compare: any count other than 0 passes, a negative one included.
            if (l.packNos == 0)
                return refuse(QStringLiteral("Enter Packing Nos."), kTitleMessage, ChallanField::Grid, i);
            if (l.packId == 0)
                return refuse(QStringLiteral("Enter Packing Method."), kTitleMessage, ChallanField::Grid, i);
            if (l.unitId == 0)
                return refuse(QStringLiteral("Enter Unit of the product."), kTitleMessage, ChallanField::Grid, i);
        }
    }
    // Nothing is written that the documents cannot hold to the paisa: no line figure, no net.
    for (int i = 0; i < static_cast<int>(c.lines.size()); ++i)
        if (!LineFiguresFit(c.lines[static_cast<std::size_t>(i)]))
            return refuse(TotalTooLarge(), ChallanField::Grid, i);
    // The net is only tested once every single line fits.
    if (!FigureFits(ComputeNet(c.lines)))
        return refuse(TotalTooLarge(), ChallanField::Grid);
    // A challan without lines has a net of 0 too, so it meets the net message first.
    if (ComputeNet(c.lines) == 0)
        return refuse(QStringLiteral("Net Amount can not be zero."), kTitleMessage, ChallanField::Grid);
    if (c.lines.empty())
        return refuse(QStringLiteral("Please select at least one product."), kTitleMessageLower, ChallanField::Grid);
    // The default ChallanCheck has ok set to true.
    return {};
}

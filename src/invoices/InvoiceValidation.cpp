/*
 * Runs the checks an invoice must pass before it is saved, in a fixed order, and returns the first
 * failure as an InvoiceCheck: a Notice, the field to focus and, for a grid fault, the zero-based
 * line index. ValidateInvoice sends Sales161 invoices to validate161 and checks every other kind
 * itself, reading LayoutFor(settings) so that strict checks touch only the fields that are shown.
 * Both paths end in datesAndTimes. The invoice is passed by non-const reference because clampDate
 * may move its document, issue and removal dates into [frDt, toDt], and the caller sees that move
 * even when a later check fails.
 */
#include "InvoiceValidation.h"

#include "DocNumbering.h"
#include "Format.h"
#include "InvoiceCalc.h"

#include <QTime>

namespace {

// Builds a failed check. ok has to be cleared by hand because a default InvoiceCheck means
// success. line defaults to -1, so only the grid checks that pass an index point at a row.
InvoiceCheck refuse(const QString& text, const QString& title, prompt::Icon icon, InvoiceField field, int line = -1)
{
    InvoiceCheck c;
    c.ok = false;
    c.notice = Notice{text, title, icon};
    c.field = field;
    c.lineIndex = line;
    return c;
}

// Keeps a prepared Notice's own text, title and icon. No line index is passed, so these refusals
// never point at a row.
InvoiceCheck refuse(const Notice& notice, InvoiceField field)
{
    return refuse(notice.text, notice.title, notice.icon, field);
}

// Used for a required field left empty: the kValidationMessageCap caption with the information
// icon, and no line index.
InvoiceCheck missing(const QString& text, InvoiceField field)
{
    return refuse(text, kValidationMessageCap, prompt::Icon::Information, field);
}

// Times are kept and compared as the "hh:mm" the invoice stores.
int minuteOf(const QTime& t)
{
    // An invalid time counts as minute 0, so an unset issue time is never later than a removal
    // time. For example, 14:05 gives 14 * 60 + 5 = 845.
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

} // namespace

QString TaxOnConfirmation(double taxOn, double vatRate)
{
    // The three sentences are separated by a bare carriage return (QChar(13)), not by a newline.
    // Each figure is formatted through PlainNumber.
    return QStringLiteral("You had given tax on ") + PlainNumber(taxOn) + QStringLiteral(" % amount,") + QChar(13)
        + QStringLiteral("And tax is ") + PlainNumber(vatRate) + QChar(13) + QStringLiteral("Do you want to continue?");
}

namespace {

void clampDate(Invoice& inv, const QDate& frDt, const QDate& toDt)
{
    // Does nothing unless both year bounds and the invoice date are valid. This keeps an unset
    // date from being moved to a bound.
    if (frDt.isValid() && toDt.isValid() && inv.docDate.isValid()) {
        const QDate moved = ClampToYear(frDt, toDt, inv.docDate);
        // The issue and removal dates move only when ClampToYear changed the date, and then
        // together with it. This keeps datesAndTimes' rule that all three dates are the same.
        if (moved != inv.docDate) {
            inv.docDate = moved;
            inv.issDate = moved;
            inv.remvDate = moved;
        }
    }
}

InvoiceCheck info(const QString& text, InvoiceField field, int line = -1)
{
    // Like missing, but with the kValidationMessage caption and an optional line. The selection,
    // document-number and total checks use it.
    return refuse(text, kValidationMessage, prompt::Icon::Information, field, line);
}

// The due date and the dates and times of invoice and removal, last of the checks.
InvoiceCheck datesAndTimes(const Invoice& inv, bool shown)
{
    // A due date earlier than the document date is refused whatever the layout. If either date is
    // invalid, this check is skipped.
    if (inv.dueDate.isValid() && inv.docDate.isValid() && inv.dueDate < inv.docDate)
        return info(QStringLiteral("The due date should be greather than or equal to document date"),
                    InvoiceField::DueDate);
    // The invoice and removal dates and times follow the invoice date; only what the user can see and
    // change can refuse the save.
    if (shown) {
        // For example, issue time 10:30 (630) with removal time 09:45 (585) is refused, and the
        // focus goes to the removal time. Equal times pass.
        const QString same = QStringLiteral("Document Date, Invoice Preparation Date, Date of Removal should be same.");
        if (inv.issDate != inv.docDate)
            return missing(same, InvoiceField::IssDate);
        if (inv.remvDate != inv.docDate)
            return missing(same, InvoiceField::RemDate);
        if (minuteOf(inv.issTime) > minuteOf(inv.remvTime))
            return missing(QStringLiteral("Time of invoice can not be greater than time of Removal."),
                           InvoiceField::RemTime);
    }
    // A default InvoiceCheck has ok = true, so getting here means every check passed.
    return {};
}

// The fixed-layout invoice: the date first, consignee and customer always, no tax-on confirmation,
// every line's amount, and the gross and net after the lines. Its chapter head and excisable goods
// are never shown, so their strict checks never apply: a new invoice could not be saved otherwise.
InvoiceCheck validate161(Invoice& inv, bool strict, const QDate& frDt, const QDate& toDt)
{
    const InvoiceFooter& f = inv.footer;
    // On 161 the date is clamped before any refusal. On the other path it is clamped only after
    // the totals and the tax-on confirmation.
    clampDate(inv, frDt, toDt);
    if (inv.partyId <= 0)
        return info(QStringLiteral("Please select the Account."), InvoiceField::Party);
    // Consignee and customer are required on 161 whatever the settings. ValidateInvoice asks for
    // them only under its settings rule.
    if (inv.consigneeId <= 0)
        return info(QStringLiteral("Please select the Consignee."), InvoiceField::Consignee);
    if (inv.customerId <= 0)
        return info(QStringLiteral("Please select the Customer."), InvoiceField::Customer);
    if (inv.docNo.isEmpty())
        return info(QStringLiteral("Please enter the document number."), InvoiceField::DocNo);
    // DocNoOf is tried only once the number is known to be non-empty. Its failure gets
    // DocNoTooLarge's notice.
    if (!DocNoOf(inv.docNo))
        return refuse(DocNoTooLarge(), InvoiceField::DocNo);
    // Strict 161 checks every field it shows, in this order. DC, order, LR and vehicle numbers and
    // the remark are trimmed first, so spaces alone count as empty. Job work and colour are tested
    // untrimmed.
    if (strict) {
        if (inv.dcNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter DC No."), InvoiceField::DCNo);
        if (inv.orderNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter Order No."), InvoiceField::OrderNo);
        if (inv.jobWork.isEmpty())
            return missing(QStringLiteral("Enter jobWork Name."), InvoiceField::JobWork);
        if (inv.color.isEmpty())
            return missing(QStringLiteral("Enter Color Name."), InvoiceField::Color);
        if (inv.lrNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter LR No."), InvoiceField::LRNo);
        if (inv.vehicleNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter Vehicle No."), InvoiceField::VehicleNo);
        // The duty rate must be non-zero. The test is an exact comparison with 0.
        if (f.dutyRate == 0)
            return missing(QStringLiteral("Enter Excise Duty Rate."), InvoiceField::DutyRate);
        if (inv.remark.trimmed().isEmpty())
            return missing(QStringLiteral("Enter document remark."), InvoiceField::Remark);
    }
    // The lines hold every grid row except the blank entry row, so a row left without a product
    // reaches the loop below.
    if (inv.lines.empty())
        return info(QStringLiteral("Please select at least one product."), InvoiceField::Grid);
    for (std::size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        // at is zero-based. The window adds 1 to get the grid row, because grid row 0 is the
        // header.
        const int at = static_cast<int>(i);
        if (!l.hasProduct())
            return info(QStringLiteral("Please select the product first."), InvoiceField::Grid, at);
        if (strict) {
            if (l.packNos == 0)
                return refuse(QStringLiteral("Enter Packing Nos."), kValidationMessageCap, prompt::Icon::Information,
                              InvoiceField::Grid, at);
            if (l.packId == 0)
                return refuse(QStringLiteral("Enter Packing Method."), kValidationMessageCap,
                              prompt::Icon::Information, InvoiceField::Grid, at);
            if (l.duty == 0)
                return refuse(QStringLiteral("Enter Excise Rate."), kValidationMessageCap, prompt::Icon::Information,
                              InvoiceField::Grid, at);
        }
        // !(amount > 0) refuses negative and NaN amounts as well as zero. On 161 this runs on
        // every line, strict or not.
        if (!(l.amount > 0))
            return refuse(QStringLiteral("Total Amount can not be zero."), kValidationMessageCap,
                          prompt::Icon::Information, InvoiceField::Grid, at);
    }
    // Here gross and net come after the lines, so a faulty line is reported before a zero total.
    if (!(f.gross > 0))
        return info(QStringLiteral("The gross value of voucher is zero."), InvoiceField::Grid);
    if (!(f.net > 0))
        return info(QStringLiteral("The net value is zero."), InvoiceField::Grid);
    if (!InvoiceFiguresFit(inv))
        return refuse(TotalTooLarge(), InvoiceField::Grid);
    // shown is true: on 161 the date equality and the time order are always checked.
    return datesAndTimes(inv, true);
}

} // namespace

InvoiceCheck ValidateInvoice(Invoice& inv, const InvoiceSettings& s, bool strict, const QDate& frDt, const QDate& toDt,
                             const ConfirmFunction& confirmTaxOn)
{
    // Sales161 is routed away before anything else. It never meets the tax-on confirmation or the
    // layout rules below.
    if (inv.kind == InvoiceKind::Sales161)
        return validate161(inv, strict, frDt, toDt);

    const InvoiceLayout shown = LayoutFor(s);
    const InvoiceFooter& f = inv.footer;

    // On this path the totals come first, with the warning icon and InvoiceField::None. A zero
    // bill is refused before any confirmation is asked or the date is moved.
    if (!(f.gross > 0))
        return refuse(QStringLiteral("Gross amount of bill can not be zero!"), kValidationMessage,
                      prompt::Icon::Warning, InvoiceField::None);
    if (!(f.net > 0))
        return refuse(QStringLiteral("Net amount of bill can not be zero!"), kValidationMessage, prompt::Icon::Warning,
                      InvoiceField::None);
    if (!InvoiceFiguresFit(inv))
        return refuse(TotalTooLarge(), InvoiceField::Grid);
    // Asked only when the setting is 1 and a callback was given. A No returns declined = true with
    // an empty notice, which ValidateDocument treats as nothing to show or focus.
    if (s.confirmTaxOn == 1 && confirmTaxOn && !confirmTaxOn(TaxOnConfirmation(f.taxOn, f.vatRate))) {
        InvoiceCheck declined;
        declined.ok = false;
        declined.declined = true;
        return declined;
    }
    // The date is clamped only after the confirmation. A declined confirmation leaves the date as
    // entered.
    clampDate(inv, frDt, toDt);

    if (inv.partyId <= 0)
        return info(QStringLiteral("Please select the Account."), InvoiceField::Party);
    // Consignee and customer are required only when the setting is 1 and noExciseMode is off.
    // Otherwise either may stay unselected.
    if (s.consigneeCustomerRequired == 1 && !s.noExciseMode) {
        if (inv.consigneeId <= 0)
            return info(QStringLiteral("Please select the Consignee."), InvoiceField::Consignee);
        if (inv.customerId <= 0)
            return info(QStringLiteral("Please select the Customer."), InvoiceField::Customer);
    }
    if (inv.docNo.isEmpty())
        return info(QStringLiteral("Please enter the document number."), InvoiceField::DocNo);
    if (!DocNoOf(inv.docNo))
        return refuse(DocNoTooLarge(), InvoiceField::DocNo);

    // Optional fields made mandatory, each only where the window shows it: a hidden field could
    // never be filled in, and the invoice could never be saved.
    if (strict) {
        // DC No and the remark are required under strict whatever the layout. The other fields
        // depend on the shown flags.
        if (inv.dcNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter DC No."), InvoiceField::DCNo);
        if (shown.order && inv.orderNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter Order No."), InvoiceField::OrderNo);
        if (shown.jobColour && inv.jobWork.isEmpty())
            return missing(QStringLiteral("Enter jobWork Name."), InvoiceField::JobWork);
        if (shown.jobColour && inv.color.isEmpty())
            return missing(QStringLiteral("Enter Color Name."), InvoiceField::Color);
        if (shown.lr && inv.lrNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter LR No."), InvoiceField::LRNo);
        // The chapter head, duty rate, excisable goods and each line's excise rate are all tied to
        // shown.excise.
        if (shown.excise && inv.chapterHead.trimmed().isEmpty())
            return missing(QStringLiteral("Enter Chapter Head No."), InvoiceField::ChapterHead);
        if (shown.vehicleNo && inv.vehicleNo.trimmed().isEmpty())
            return missing(QStringLiteral("Enter Vehicle No."), InvoiceField::VehicleNo);
        if (shown.excise && f.dutyRate == 0)
            return missing(QStringLiteral("Enter Excise Duty Rate."), InvoiceField::DutyRate);
        if (shown.excise && inv.exGoodId <= 0)
            return missing(QStringLiteral("Select Excisable Goods."), InvoiceField::ExGood);
        if (inv.remark.trimmed().isEmpty())
            return missing(QStringLiteral("Enter document remark."), InvoiceField::Remark);
    }

    if (inv.lines.empty())
        return info(QStringLiteral("Please select at least one product."), InvoiceField::Grid);
    for (std::size_t i = 0; i < inv.lines.size(); ++i) {
        const InvoiceLine& l = inv.lines[i];
        const int at = static_cast<int>(i);
        // A row left without a product would be stored as a line of nothing, its amounts counted.
        if (!l.hasProduct())
            return refuse(QStringLiteral("Please select the product first."), kValidationMessage,
                          prompt::Icon::Information, InvoiceField::Grid, at);
        // Without strict, a line only needs a product. Unlike 161, no line amount is checked on
        // this path.
        if (!strict)
            continue;
        if (l.packNos == 0)
            return refuse(QStringLiteral("Enter Packing Nos."), kValidationMessageCap, prompt::Icon::Information,
                          InvoiceField::Grid, at);
        if (l.packId == 0)
            return refuse(QStringLiteral("Enter Packing Method."), kValidationMessageCap, prompt::Icon::Information,
                          InvoiceField::Grid, at);
        if (shown.excise && l.duty == 0)
            return refuse(QStringLiteral("Enter Excise Rate."), kValidationMessageCap, prompt::Icon::Information,
                          InvoiceField::Grid, at);
    }

    // The invoice and removal dates and times are hidden with the excise fields.
    return datesAndTimes(inv, shown.excise);
}

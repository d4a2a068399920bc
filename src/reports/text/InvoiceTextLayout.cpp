// The text-mode print of the invoice with document id 165.

#include "TextLayouts.h"

#include "Format.h"
#include "Invoice.h"
#include "Words.h"

#include <QStringList>

#include <algorithm>

namespace {

// Given to StationeryPages as both of its line counts, so first and later pages take the same
// number of body lines.
constexpr int kBodyLines = 17;     // body lines of every page
// PrintTextFooter writes exactly 13 lines, from the DC2 line through the second line of net words.
// The filler of a page break must match that count, or later pages would drift against the form.
constexpr int kFooterLines = 13;   // footer lines, blank on every page but the last
// A product text is cut into pieces of this width. For example, 60 characters give pieces starting
// at 0, 25 and 50: the first goes on the figures line and two more follow on lines of their own.
constexpr int kProductPiece = 25;  // characters of the product text per line

// Returns the name of the first kSalesTaxKinds entry whose number matches the code, or an empty
// name when none matches. An empty name prints as a blank 14-character field in the footer.
QString salesTaxFormName(int code)
{
    for (const auto& kind : kSalesTaxKinds)
        if (kind.number == code)
            return QString::fromLatin1(kind.name);
    return {};
}

// One object lays out one invoice, appending lines to sheet_ in print order. fields_ fits each
// figure into its width and keeps the overflow that run returns. Header and page-break output are
// also triggered from the body through StationeryPages callbacks.
class InvoiceTextLayout {
public:
    // Totals, the form name, the package count and the tariff class list are fixed once here,
    // because the header may be printed again on every new page.
    InvoiceTextLayout(const TextPrintInvoice& inv, const TextPrintMargins& margins)
        : inv_(inv), margins_(margins), totals_(InvoiceTextTotals(inv))
    {
        formName_ = salesTaxFormName(inv.sTaxType);
        // Header figures over the lines in the order the table keeps them.
        QStringList classes;
        for (const auto& l : inv.lines) {
            classes << l.tariffClass;
            // The count is rounded to a whole number after each line, not once at the end. For
            // example, 1.4 and then 2.3 packages give 1 and then 3, where rounding the sum 3.7
            // would give 4.
            packages_ = RoundHalfAway(packages_ + l.artNo, 0);
        }
        tariffClasses_ = classes.join(QStringLiteral(", "));
    }

    TextPrintFile run()
    {
        // The header writes the first page's top; PrintTextLines brings later headers through the
        // pages callback, and the footer then closes the last page.
        PrintTextHeader();
        PrintTextLines();
        PrintTextFooter();
        return {sheet_.bytes(), fields_.overflow()};
    }

private:
    // Top margin, the party block of five lines and the 21 header lines of one page.
    void PrintTextHeader()
    {
        const TextPrintParty& p = inv_.party;
        const QString dc2 = ControlChar(kDeviceCtrl2);
        // Called again for each new page, so every page starts with the top margin.
        sheet_.emptyLines(margins_.top);
        if (p.hasDetails) {
            sheet_.line(dc2 + Spaces(56) + FitLeft(p.name, 28));
            sheet_.line(Spaces(56) + FitLeft(p.add1, 28));
            sheet_.line(Spaces(56) + FitLeft(p.add2 + p.add3, 28));
            sheet_.line(Spaces(56) + FitLeft(p.city + QStringLiteral(" - ") + p.pin, 28));
            sheet_.line(Spaces(56) + FitLeft(QStringLiteral("ECC No : ") + p.eccNo, 28));
        } else {
            // The block keeps its five lines, or every later line of the page would stand two lines
            // above its box on the form.
            sheet_.line(dc2 + Spaces(56) + p.name);
            sheet_.emptyLines(4);
        }

        sheet_.line();
        // The document number and date follow the SO and SI control characters and share one line
        // at column 43.
        sheet_.line(Spaces(43) + ControlChar(kShiftOut) + ControlChar(kShiftIn) +
                    FitLeft(inv_.docPref + QString::number(inv_.docNo), 25) +
                    FitLeft(DateText(inv_.docDate, "dd/MM/yyyy"), 12));
        // This line carries only the DC2 control character, yet it still takes a line on the form.
        sheet_.line(dc2);
        sheet_.line(Spaces(43) + FitLeft(p.code, 25) + Spaces(8) + FitLeft(inv_.destination, 15));
        sheet_.line();
        // The PO date prints only when there is a PO number, so an unset date never appears alone.
        // The LR date below follows the same rule.
        sheet_.line(Spaces(43) + FitLeft(inv_.poNo, 25) + Spaces(8) +
                    FitLeft(inv_.poNo.isEmpty() ? QString() : DateText(inv_.poDate, "dd/MM/yyyy"), 15));
        sheet_.line();
        sheet_.line(Spaces(43) + inv_.tptName);
        sheet_.emptyLines(2);
        // The package count goes through fields_, so a count wider than 12 is reported as an
        // overflow named "Packages".
        sheet_.line(Spaces(35) + FitLeft(inv_.lrNo, 12) +
                    FitLeft(inv_.lrNo.isEmpty() ? QString() : DateText(inv_.lrDate, "dd/MM/yyyy"), 15) +
                    fields_.left(QStringLiteral("Packages"), FormatNum(packages_), 12) + FitLeft(inv_.vehNo, 12));
        sheet_.line();
        sheet_.line(Spaces(45) + inv_.dueDays + QStringLiteral(" Days"));
        sheet_.line();
        // The CST number prints only with an address block; without one the field stays blank.
        sheet_.line(Spaces(15) + FitLeft(tariffClasses_, 15) + Spaces(15) + (p.hasDetails ? p.cstNo : QString()));
        sheet_.emptyLines(6);
    }

    // The body of every page: each invoice line with the rest of its product text and its supplier
    // line, kept together on one page.
    void PrintTextLines()
    {
        // Pointers leave inv_.lines in table order. stable_sort orders by SrNo and keeps table
        // order among equal serial numbers.
        std::vector<const TextPrintLine*> lines;
        for (const auto& l : inv_.lines)
            lines.push_back(&l);
        std::stable_sort(lines.begin(), lines.end(),
                         [](const TextPrintLine* a, const TextPrintLine* b) { return a->srNo < b->srNo; });

        // StationeryPages takes the body sizes, a callback that closes a full page and a callback
        // that prints the next page's header. The callbacks capture this, so pages must not
        // outlive the layout.
        StationeryPages pages(sheet_, {kBodyLines, kBodyLines, [this] { PrintTextPageBreak(); },
                                       [this] { PrintTextHeader(); }});
        for (const TextPrintLine* l : lines) {
            // TextLineValue is the same function the totals use, so the printed line values add up
            // to the printed total.
            const double value = TextLineValue(*l);
            // Duty is not rounded here. For example, a value of 1000.00 at an excise rate of 12.5
            // gives 125.
            const double duty = value * l->exRate / 100;
            const QString text = l->productText;
            // Each figure in its own statement, so the first that does not fit is the one named.
            const QString serial = fields_.serial(LineFieldName("Sr. No.", l->srNo), l->srNo, 3);
            const QString qty = fields_.right(LineFieldName("Quantity", l->srNo), FormatNum(l->qty), 10, 1, 1);
            const QString rate = fields_.right(LineFieldName("Rate", l->srNo), FormatNum(l->rate), 10, 0, 1);
            const QString shownValue = fields_.right(LineFieldName("Value", l->srNo), FormatNum(value), 10, 0, 1);
            const QString exRate = fields_.right(LineFieldName("Excise rate", l->srNo), FormatNum(l->exRate), 5);
            const QString shownDuty = fields_.right(LineFieldName("Duty", l->srNo), FormatNum(duty), 10);
            std::vector<QString> item;
            item.push_back(Spaces(2) + serial + ControlChar(kShiftIn) + QLatin1Char(' ') + FitLeft(l->prdCode, 16) +
                           QLatin1Char(' ') + ControlChar(kDeviceCtrl2) + FitLeft(text.left(kProductPiece), kProductPiece) +
                           qty + rate + shownValue + exRate + QLatin1Char(' ') + shownDuty);
            // The loop starts after the first piece and adds one line per further 25 characters. A
            // text of 25 characters or fewer adds no line.
            for (int from = kProductPiece; from < text.size(); from += kProductPiece)
                item.push_back(Spaces(15) + FitLeft(text.mid(from, kProductPiece), kProductPiece));
            // The supplier line is always added, so a line with no supplier code still prints
            // "S.No. " with nothing after it.
            item.push_back(Spaces(15) + FitLeft(QStringLiteral("S.No. ") + l->supplierCode, 25));
            pages.item(item);
        }
        // Called once after the last item, before the footer is written.
        pages.finishBody();
    }

    // What closes a page that is not the last: blank lines in place of the footer, then the bottom
    // margin.
    void PrintTextPageBreak()
    {
        // Thirteen blank lines stand in for the footer's 13 lines, so the next page's top margin
        // and header land where the form expects them.
        sheet_.emptyLines(kFooterLines);
        sheet_.emptyLines(margins_.bottom);
    }

    void PrintTextFooter()
    {
        const QString si = ControlChar(kShiftIn);
        const QString dc2 = ControlChar(kDeviceCtrl2);
        // The duty in words covers excise and cess together.
        const QString dutyWords = AmtInWords(inv_.excVal + inv_.etVal) + QStringLiteral(" (Including Edu.Cess.)");
        const QString netWords = AmtInWords(totals_.net);
        // When the sales tax value is exactly zero, the tax rate and value printed are the central
        // tax fields (addOthRate, addOthVal) instead.
        const bool centralTax = inv_.sTaxVal == 0;

        // Each figure in its own statement, so the first that does not fit is the one named.
        const QString total = fields_.amount("Total", totals_.lineTotal, 18);
        const QString excise = fields_.amount("Excise duty", inv_.excVal, 18);
        const QString cess = fields_.amount("Edu.Cess.", inv_.etVal, 11);
        const QString subTotal = fields_.amount("Sub total", totals_.subTotal, 18);
        const QString taxRate = fields_.amount("Sales tax rate", centralTax ? inv_.addOthRate : inv_.sTaxRate, 9);
        const QString tax = fields_.amount("Sales tax", centralTax ? inv_.addOthVal : inv_.sTaxVal, 11);
        const QString surRate = fields_.amount("Surcharge rate", inv_.surRate, 9);
        const QString sur = fields_.amount("Surcharge", inv_.surVal, 11);
        const QString totRate = fields_.amount("TOT rate", inv_.totRate, 6);
        const QString tot = fields_.amount("TOT", inv_.totVal, 11);
        const QString net = fields_.amount("Net", totals_.net, 18);

        sheet_.line(dc2);
        sheet_.line(Spaces(68) + total);
        // The words are split at 50 characters: the first 50 go on this line and the rest on the
        // next, with 3 leading spaces there instead of 5.
        sheet_.line(Spaces(5) + FitLeft(dutyWords.left(50), 50) + Spaces(13) + excise);
        sheet_.line(Spaces(3) + FitLeft(dutyWords.mid(50), 50));
        sheet_.line();
        sheet_.line(Spaces(26) + FitLeft(DateText(inv_.issDate, "dd/MM/yyyy"), 10) + Spaces(2) + inv_.issTime + Spaces(25) +
                    si + FitLeft(QStringLiteral("(Edu.Cess.)"), 12) + dc2 + cess);
        sheet_.line(Spaces(26) + FitLeft(DateText(inv_.remvDate, "dd/MM/yyyy"), 10) + Spaces(2) + inv_.remvTime);
        sheet_.line(Spaces(68) + subTotal);
        sheet_.line(Spaces(68) + si + taxRate + dc2 + tax);
        sheet_.line(Spaces(68) + si + surRate + dc2 + sur);
        // The sales tax form name sits in its own 14 characters before the TOT rate and value.
        sheet_.line(Spaces(62) + si + FitLeft(formName_, 14) + totRate + dc2 + tot);
        sheet_.line(Spaces(5) + FitLeft(netWords.left(50), 50));
        // The net figure prints beside the second half of its own words.
        sheet_.line(Spaces(5) + FitLeft(netWords.mid(50), 50) + Spaces(13) + net);
        // Closes the last page with the bottom margin, as PrintTextPageBreak closes the others.
        sheet_.emptyLines(margins_.bottom);
    }

    // A reference: the invoice must outlive the layout, which LayoutInvoiceText ensures by running
    // a temporary layout.
    const TextPrintInvoice& inv_;
    TextPrintMargins margins_;
    TextPrintTotals totals_;
    QString formName_;
    QString tariffClasses_;
    double packages_ = 0;
    TextSheet sheet_;
    FigureFields fields_;
};

} // namespace

// Rounded to two decimals per line. For example, a quantity of 2.5 at a rate of 12.3 less a
// discount of 1 gives 29.75.
double TextLineValue(const TextPrintLine& line)
{
    return RoundHalfAway(line.qty * line.rate - line.disc1Val, 2);
}

// Sums the rounded line values and rounds the sum again. Subtotal adds excise and cess. Net adds
// sales tax, central tax, surcharge, TOT and packing charges, subtracts the discount and adds
// roundUp. For example, lines of 100.00 and 50.50 make 150.50; excise 18.06 and cess 0.36 make
// 168.92; sales tax 6.76 and roundUp 0.32 make 176.00.
TextPrintTotals InvoiceTextTotals(const TextPrintInvoice& inv)
{
    TextPrintTotals t;
    for (const auto& l : inv.lines)
        t.lineTotal += TextLineValue(l);
    t.lineTotal = RoundHalfAway(t.lineTotal, 2);
    t.subTotal = RoundHalfAway(t.lineTotal + inv.excVal + inv.etVal, 2);
    t.net = RoundHalfAway(t.subTotal + inv.sTaxVal + inv.addOthVal + inv.surVal + inv.totVal + inv.packChrgVal -
                              inv.discVal + inv.roundUp,
                          2);
    return t;
}

// Builds one layout for this call and returns the bytes and the overflow from its single run.
TextPrintFile LayoutInvoiceText(const TextPrintInvoice& invoice, const TextPrintMargins& margins)
{
    return InvoiceTextLayout(invoice, margins).run();
}

// The text-mode print of the invoice with document id 161.

#include "TextLayouts.h"

#include "Format.h"
#include "Words.h"

namespace {

constexpr int kWrittenBodyLines = 20;  // body lines that carry items
constexpr int kBillBodyLines = 21;     // with the empty line below them
constexpr int kBillFooterLines = 23;   // footer lines below the total line
constexpr int kDescriptionPiece = 24;  // characters of the description per line

// A number as text with no fixed decimals ("2", "2.5").
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QString freightText(const QString& type)
{
    if (type == QLatin1String("1"))
        return QStringLiteral("To Pay");
    if (type == QLatin1String("2"))
        return QStringLiteral("Paid");
    return {};
}

class BillTextLayout {
public:
    BillTextLayout(const TextPrintInvoice& inv, const TextPrintMargins& margins)
        : inv_(inv), margins_(margins), totals_(BillTextTotals(inv))
    {
    }

    TextPrintFile run()
    {
        PrintBillHeader();
        PrintBillLines();
        PrintBillFooter();
        return {sheet_.bytes(), fields_.overflow()};
    }

private:
    // Top margin, the 13 header lines, the party block of seven lines and three empty lines.
    void PrintBillHeader()
    {
        const TextPrintParty& p = inv_.party;
        sheet_.emptyLines(margins_.top);
        sheet_.line(Spaces(73) + DateText(inv_.remvDate, "dd-MM-yyyy"));
        sheet_.line(Spaces(73) + inv_.remvTime);
        sheet_.emptyLines(5);
        sheet_.line(Spaces(73) + inv_.docPref + QString::number(inv_.docNo));
        sheet_.line(Spaces(38) + FitLeft(QStringLiteral("DUTY PAYABLE UNDER RULE B"), 35) +
                    DateText(inv_.docDate, "dd-MM-yyyy"));
        sheet_.emptyLines(4);

        const QString dispatch = FitLeft(inv_.dispThrough.left(15), 15);
        const QString freight = FitLeft(freightText(inv_.freightType), 10);
        const QString challan = FitLeft(inv_.dcNo, 12) + Spaces(10) + DateText(inv_.dcDate, "dd-MM-yyyy");
        const QString order = FitLeft(inv_.poNo, 12) + Spaces(10) + DateText(inv_.poDate, "dd-MM-yyyy");
        if (p.hasDetails) {
            sheet_.line(Spaces(3) + FitLeft(p.name, 40) + Spaces(7) + challan);
            sheet_.line(Spaces(3) + FitLeft(p.add1, 40) + Spaces(7) + order);
            sheet_.line(Spaces(3) + FitLeft(p.add2, 40) + Spaces(29) + dispatch);
            sheet_.line(Spaces(3) + FitLeft(p.add3, 40) + Spaces(29) + FitLeft(inv_.vehNo, 15));
            sheet_.line(Spaces(3) + FitLeft(p.city + QStringLiteral(" - ") + p.pin, 40) + Spaces(17) + freight);
            sheet_.line(Spaces(76) + inv_.removalNature);
            sheet_.line(Spaces(15) + FitLeft(p.eccNo, 40));
        } else {
            sheet_.line(Spaces(50) + challan);
            sheet_.line(Spaces(50) + order);
            sheet_.line(Spaces(72) + dispatch);
            sheet_.line(Spaces(72) + FitLeft(inv_.vehNo, 15));
            sheet_.line(Spaces(60) + freight);
            sheet_.line(Spaces(76) + inv_.removalNature);
            sheet_.line();
        }
        sheet_.emptyLines(3);
    }

    // The body of every page, each invoice line with the rest of its description kept together on
    // one page, then on the last page the total line.
    void PrintBillLines()
    {
        StationeryPages pages(sheet_, {kWrittenBodyLines, kBillBodyLines, [this] { closeEarlierPage(); },
                                       [this] { PrintBillHeader(); }});
        for (const auto& l : inv_.lines) {
            // The bracket that the product's text opened before its specification; a challan
            // bill's line opened none.
            const QString description = l.productText + QStringLiteral("  ") + l.description
                                        + (l.challanBill ? QString() : QStringLiteral(")"));
            const QString packages = plainNumber(l.artNo);
            // Each figure in its own statement, so the first that does not fit is the one named.
            const QString serial = fields_.serial(LineFieldName("Sr. No.", l.srNo), l.srNo, 5);
            fields_.check(LineFieldName("Packages", l.srNo), packages, 10);
            const QString qty = fields_.right(LineFieldName("Quantity", l.srNo), plainNumber(l.qty), 6, 0, 1);
            const QString rate = fields_.right(LineFieldName("Rate", l.srNo), FormatNum(l.rate), 7);
            const QString value = fields_.right(LineFieldName("Value", l.srNo), FormatNum(TextLineValue(l)), 15);
            std::vector<QString> item;
            item.push_back(Spaces(3) + serial + Spaces(1) + FitLeft(description.left(kDescriptionPiece), kDescriptionPiece) +
                           Spaces(2) + FitLeft(l.prdCode.left(10), 10) + Spaces(1) +
                           FitLeft((packages + QLatin1Char(' ') + l.packType).left(10), 10) + Spaces(1) + qty + Spaces(1) +
                           rate + Spaces(1) + value);
            for (int from = kDescriptionPiece; from < description.size(); from += kDescriptionPiece)
                item.push_back(Spaces(9) + FitLeft(description.mid(from, kDescriptionPiece), kDescriptionPiece));
            pages.item(item);
        }
        pages.finishBody();
        sheet_.line(Spaces(10) + QStringLiteral("TOTAL ASS VALUE FOR EXCISE DUTY : ") + FormatNum(totals_.lineTotal));
    }

    // What closes a page that is not the last: blank lines in place of the total line and the
    // footer, then the bottom margin.
    void closeEarlierPage()
    {
        sheet_.emptyLines(1 + kBillFooterLines);
        sheet_.emptyLines(margins_.bottom);
    }

    void PrintBillFooter()
    {
        const double duty = inv_.excVal + inv_.etVal;
        sheet_.line();
        sheet_.line(Spaces(20) + FitLeft(AmtInWords(duty), 43));
        sheet_.line(Spaces(20) + FormatNum(duty));
        sheet_.line(Spaces(57) + FitLeft(QStringLiteral("Pack. Charges"), 14) +
                    fields_.amount("Pack. Charges", inv_.packChrgVal, 14));
        sheet_.line(Spaces(70) + fields_.amount("Total", totals_.lineTotal, 15));
        sheet_.line(Spaces(70) + fields_.amount("Excise duty", inv_.excVal, 15));
        sheet_.line(Spaces(57) + FitLeft(QStringLiteral("Edu. cess."), 14) +
                    fields_.amount("Edu. cess.", inv_.etVal, 14));
        sheet_.line(Spaces(70) + fields_.amount("Sub total", totals_.subTotal, 15));
        sheet_.line();
        sheet_.line(Spaces(70) + fields_.amount("Sales tax", inv_.sTaxVal == 0 ? inv_.addOthVal : inv_.sTaxVal, 15));
        sheet_.line(Spaces(70) + fields_.amount("TOT", inv_.totVal, 15));
        sheet_.line(Spaces(70) + fields_.amount("Surcharge", inv_.surVal, 15));
        sheet_.line();
        sheet_.line(Spaces(70) + fields_.amount("Net", totals_.net, 15));
        sheet_.line(Spaces(22) + FitLeft(AmtInWords(totals_.net), 65));
        sheet_.emptyLines(5);
        sheet_.line(Spaces(30) + DateText(inv_.issDate, "dd/MM/yyyy") + Spaces(3) + inv_.issTime);
        sheet_.line();
        sheet_.line(Spaces(25) + QStringLiteral("CHECKED BY             RECEIVED BY"));
        sheet_.emptyLines(margins_.bottom);
    }

    const TextPrintInvoice& inv_;
    TextPrintMargins margins_;
    TextPrintTotals totals_;
    TextSheet sheet_;
    FigureFields fields_;
};

} // namespace

TextPrintTotals BillTextTotals(const TextPrintInvoice& inv)
{
    TextPrintTotals t;
    for (const auto& l : inv.lines)
        t.lineTotal += TextLineValue(l);
    t.lineTotal = RoundHalfAway(t.lineTotal, 2);
    t.subTotal = RoundHalfAway(t.lineTotal - inv.discVal + inv.packChrgVal + inv.excVal + inv.etVal, 2);
    // The stored rounding, not a rounding of its own.
    t.net = RoundHalfAway(t.subTotal + inv.sTaxVal + inv.surVal + inv.totVal + inv.addOthVal + inv.roundUp, 2);
    return t;
}

TextPrintFile LayoutBillText(const TextPrintInvoice& invoice, const TextPrintMargins& margins)
{
    return BillTextLayout(invoice, margins).run();
}

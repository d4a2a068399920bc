/*
 * Spells an amount in English words for printed documents. SplitAmount takes the rupee and paise
 * digits as the amount prints. AmtInWords spells those digits with IndianNumWords, which reads
 * them from the left and names each digit by its place counted from the right. For style 1 it uses
 * IntlNumWords, which cuts the rupees into threes and adds the international group words.
 * AlignText pads a text to a column.
 */
#include "Words.h"

#include "Format.h"
#include "Prompt.h"

#include <cmath>

namespace {

const char* const kUnits[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const kTeens[] = {"Ten", "Eleven", "Twelve", "Thirteen", "Fourteen",
                              "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
const char* const kTens[] = {"", "", "Twenty-", "Thirty-", "Fourty-", "Fifty-",
                             "Sixty-", "Seventy-", "Eighty-", "Ninety-"};
const char* const kIntlGroups[] = {"", " Thousand ", " Million ", " Billion ", " Trillion ",
                                   " Quadrillion ", " Quintillion ", " Sixtillion "};

// Places count from the right, units being 1; a digit in one of these places pairs with the digit
// on its right and takes the tens or teen words.
bool isTensPlace(int place)
{
    return place == 2 || place == 5 || place == 7 || place == 9 || place == 11 || place == 13;
}

// The word of the place that closes an Indian group; empty for places that close none.
QString groupWord(int place)
{
    switch (place) {
    case 3: return QStringLiteral(" Hundred ");
    case 4: return QStringLiteral(" Thousand ");
    case 6: return QStringLiteral(" Lakh ");
    case 8: return QStringLiteral(" Crore ");
    case 10: return QStringLiteral(" Arab ");
    case 12: return QStringLiteral(" Kharab ");
    default: return {};
    }
}

// Any value outside the ranges, zero included, gives an empty text.
QString digitWord(int value, int place)
{
    if (isTensPlace(place)) {
        if (value >= 2 && value <= 9)
            return QString::fromLatin1(kTens[value]);
        if (value >= 10 && value <= 19)
            return QString::fromLatin1(kTeens[value - 10]);
        return {};
    }
    if (value >= 1 && value <= 9)
        return QString::fromLatin1(kUnits[value]);
    return {};
}

} // namespace

QString IndianNumWords(const QString& digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        int place = n - i;
        const int d = digits[i].digitValue();
        // A zero still closes its group when the digit on its left is not zero: in "120000" the
        // zero at place 4 adds " Thousand " after "Twenty-".
        if (d <= 0) {
            const bool leftNonZero = i > 0 && digits[i - 1].digitValue() > 0;
            if (place % 2 == 0 && place >= 4 && place <= 12 && leftNonZero)
                out += groupWord(place);
            continue;
        }
        // A one in a tens place is read with the next digit as a teen, and that digit is skipped;
        // place drops to that digit's so the group check below sees it: "1500000" gives "Fifteen"
        // at place 6, then " Lakh ".
        if (d == 1 && isTensPlace(place) && i + 1 < n) {
            out += QLatin1Char(' ') + digitWord(10 + digits[i + 1].digitValue(), place);
            ++i;
            --place;
        } else {
            out += QLatin1Char(' ') + digitWord(d, place);
        }
        // "1205" gives " One Thousand ", " Two Hundred ", nothing for the zero at place 2, then "
        // Five", with the doubled spaces kept.
        if (place == 3 || (place % 2 == 0 && place >= 4 && place <= 12))
            out += groupWord(place);
    }
    return out;
}

QString IntlNumWords(const QString& digits)
{
    QString out;
    int end = static_cast<int>(digits.size());
    // Each group of up to three digits gets its hundreds from IndianNumWords; an all-zero group is
    // empty and gets no group word, so "1000000" gives " One Million ". From the ninth group on,
    // no group word is added.
    for (int k = 0; end > 0; ++k) {
        const int start = std::max(0, end - 3);
        const QString words = IndianNumWords(digits.mid(start, end - start));
        if (!words.isEmpty())
            out = words + (k < 8 ? QString::fromLatin1(kIntlGroups[k]) : QString()) + out;
        end = start;
    }
    return out;
}

AmountDigits SplitAmount(double amount)
{
    // The figure as it shows, so that the words never differ from the digits printed beside them.
    const QString shown = FormatNum(std::fabs(amount));
    const auto point = shown.indexOf(QLatin1Char('.'));
    // The sign is dropped here; AmtInWords prepends "Negative " itself.
    return {shown.left(point), shown.mid(point + 1)};
}

QString AmtInWords(double amount, long style)
{
    if (amount == 0)
        return QStringLiteral("Zero Ruppes");
    if (style != 0 && style != 1)
        return QStringLiteral("Conversion Value is incorrect");

    const AmountDigits digits = SplitAmount(amount);
    // An amount that rounds to less than a paisa also spells as zero.
    if (digits.whole == QLatin1String("0") && digits.fraction == QLatin1String("00"))
        return QStringLiteral("Zero Ruppes");
    // Paise "00" write no paise part; "05" spell "Five" and "50" spell "Fifty-".
    const QString paiseDigits = digits.fraction == QLatin1String("00") ? QString() : digits.fraction;
    const QString& rupeeDigits = digits.whole;
    const QString paiseWords = IndianNumWords(paiseDigits);

    QString result;
    // Style 0 trims the outer spaces of each part; style 1 keeps them.
    if (style == 0) {
        const QString rupeeWords = IndianNumWords(rupeeDigits).trimmed();
        if (paiseWords.isEmpty())
            result = QStringLiteral("Rupees ") + rupeeWords;
        else if (!rupeeWords.isEmpty())
            result = QStringLiteral("Rupees ") + rupeeWords + QStringLiteral(" And Paise ") + paiseWords.trimmed();
        else
            result = QStringLiteral("Paise ") + paiseWords.trimmed();
    } else {
        const QString rupeeWords = IntlNumWords(rupeeDigits);
        if (paiseWords.isEmpty())
            result = rupeeWords;
        else if (!rupeeWords.isEmpty())
            result = rupeeWords + QStringLiteral(" and ") + paiseWords;
        else
            result = paiseWords;
    }
    if (amount < 0)
        result.prepend(QStringLiteral("Negative "));
    return result;
}

QString AlignText(int width, const QString& text, long alignment)
{
    const QString t = text.left(std::max(0, width));
    const int gap = width - static_cast<int>(t.size());
    switch (alignment) {
    case 0: return t + Spaces(gap);
    case 1: return Spaces(gap) + t;
    // Each side gets half the gap rounded down: width 8 and "abc" give two spaces a side, seven
    // characters in all.
    case 2: return Spaces(gap / 2) + t + Spaces(gap / 2);
    // Any other alignment shows an error message and returns an empty text.
    default:
        prompt::message(QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"),
                        prompt::Icon::Critical, QStringLiteral("Error"));
        return {};
    }
}

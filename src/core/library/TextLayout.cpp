/*
 * Formats text and numbers for fixed-width and printed reports. It covers padding, truncating and
 * centring strings, filtering keystrokes in numeric fields, spelling numbers out in words, fitting
 * text to a pixel width with font metrics, and building a purchase code from a name and a value.
 * The functions are independent of one another and keep no shared state. An alignment outside 0 to
 * 2 shows an error message box and yields an empty string.
 */
#include "library/TextLayout.h"

#include "Format.h"
#include "Prompt.h"
#include "Words.h"

#include <QFontMetricsF>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

void alignmentMessage()
{
    prompt::message(QStringLiteral("Alignment value is wrong 0=Left , 1=Right , 2=Center"), prompt::Icon::Critical,
                    QStringLiteral("Error"));
}

// The number as the program writes it in decimal: no exponent, no blanks, no trailing zeros.
QString decimalText(double number)
{
    char buf[512];
    // Without a precision, to_chars in fixed format writes the shortest digits that read back as
    // the same double, so 12.5 gives "12.5" and not "12.500000". The buffer holds even the largest
    // double written in full.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(number, 'f');
    return QString::fromLatin1(buf, static_cast<int>(end - buf));
}

} // namespace

bool AlwaysFalse(const QVariant&)
{
    return false;
}

QString RepeatText(const QString& text, int count)
{
    return count > 0 ? text.repeated(count) : QString();
}

QString FitText(const QString& text, int width, const QString& side)
{
    if (width < 0)
        return {};
    const QString s = side.toUpper();
    // Text as long as the width or longer is cut to the width, whatever the side. "L" pads on the
    // left, so FitText("ab", 4, "L") gives "  ab"; any other side gives an empty string.
    if (text.size() >= width)
        return text.left(width);
    if (s == QLatin1String("L"))
        return Spaces(width - static_cast<int>(text.size())) + text;
    if (s == QLatin1String("R"))
        return text + Spaces(width - static_cast<int>(text.size()));
    return {};
}

long SplitNumber(double)
{
    return 0;
}

int FilterNumericKey(const QString& text, int keyCode)
{
    // Returns the key code to accept the key, or 0 to reject it. A decimal point (46) is accepted
    // only while the text has none, digits pass, and codes up to 26 (control keys) pass.
    if (keyCode == 46)
        return text.trimmed().contains(QLatin1Char('.')) ? 0 : 46;
    if ((keyCode >= '0' && keyCode <= '9') || keyCode <= 26)
        return keyCode;
    return 0;
}

QString DigitsInWords(double number)
{
    static const char* const kDigits[] = {" Zero", " One", " Two",   " Three", " Four",
                                          " Five", " Six", " Seven", " Eight", " Nine"};
    QString out = QStringLiteral("**");
    // Only digits and the point are spelt out; a minus sign is skipped. So 12.5 gives "** One Two
    // Point Five **".
    for (const QChar c : decimalText(number)) {
        if (c.isDigit())
            out += QLatin1String(kDigits[c.digitValue()]);
        else if (c == QLatin1Char('.'))
            out += QLatin1String(" Point");
    }
    return out + QStringLiteral(" **");
}

QString PadLeftWith(int width, const QString& text, const QString& fill)
{
    if (text.size() > width)
        return text.left(std::max(0, width));
    // The fill is repeated once per missing character, so the result is exactly `width` long only
    // for a one-character fill.
    return RepeatText(fill, width - static_cast<int>(text.size())) + text;
}

QString PadRightWith(int width, const QString& text, const QString& fill)
{
    if (text.size() > width)
        return text.left(std::max(0, width));
    return text + RepeatText(fill, width - static_cast<int>(text.size()));
}

QString CrLfToSpace(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\r')) {
            out += QLatin1Char(' ');
            // The character after a carriage return is dropped along with it, so "a\r\nb" becomes
            // "a b".
            ++i;   // the character after it goes with it
        } else {
            out += text[i];
        }
    }
    return out;
}

QString AlignHalfWidth(int width, const QString& text, int alignment)
{
    if (alignment < 0 || alignment > 2) {
        alignmentMessage();
        return {};
    }
    QString t = text;
    // Odd text gets one space (after it for left alignment, before it otherwise) so it splits into
    // whole halves. The width counts pairs of characters: width 5 with "abc" left-aligned gives
    // "abc " plus 6 spaces, 10 in all.
    if (t.size() % 2 == 1)
        t = alignment == 0 ? t + QLatin1Char(' ') : QLatin1Char(' ') + t;
    const int gap = width - static_cast<int>(t.size() / 2);
    switch (alignment) {
    case 0: return t + Spaces(2 * gap);
    case 1: return Spaces(2 * gap) + t;
    default: return Spaces(gap) + t + Spaces(gap);
    }
}

QString NumInWords(double amount, int style)
{
    if (amount == 0)
        return QStringLiteral("Zero");
    if (style == 1)
        return AmtInWords(amount, 1);
    if (style != 0)
        return QStringLiteral("Conversion Value is incorrect");

    // The decimals as AmtInWords reads them: the amount rounded to two places.
    const AmountDigits digits = SplitAmount(amount);
    const int decimals = digits.fraction.toInt();
    const QString decimalWords =
        (decimals > 0 && decimals < 100) ? IndianNumWords(QString::number(decimals)).trimmed() : QString();
    const QString wholeWords = IndianNumWords(digits.whole).trimmed();

    QString result;
    // When there are no decimal words the whole part stands alone; when the whole part has no
    // words the result starts with "Point".
    if (decimalWords.isEmpty())
        result = wholeWords;
    else if (!wholeWords.isEmpty())
        result = wholeWords + QStringLiteral(" Point ") + decimalWords;
    else
        result = QStringLiteral("Point ") + decimalWords;
    if (amount < 0)
        result.prepend(QStringLiteral("Negative "));
    return result;
}

QString PrintFitText(double left, double width, const QString& text, int alignment, double top,
                     const QFontMetricsF& metrics, QPointF* position)
{
    const double textWidth = metrics.horizontalAdvance(text);
    // Text that fits is placed by alignment, and the alignment is checked only in this case. Text
    // too wide is cut from the end one character at a time until it fits, is always placed at
    // `left`, and may end up empty.
    if (textWidth < width) {
        double x = left;
        switch (alignment) {
        case 0: break;
        case 1: x = left + width - textWidth; break;
        case 2: x = left + (width - textWidth) / 2; break;
        default: alignmentMessage(); return {};
        }
        if (position)
            *position = QPointF(x, top);
        return text;
    }
    qsizetype n = text.size();
    while (n > 0 && metrics.horizontalAdvance(text.left(n)) > width)
        --n;
    if (position)
        *position = QPointF(left, top);
    return text.left(n);
}

QString StripApostrophes(const QString& text)
{
    // Trims both before and after removing quotes, since removing them can expose blanks, e.g. " '
    // ab' " becomes "ab".
    QString t = text.trimmed();
    t.remove(QLatin1Char('\''));
    return t.trimmed();
}

QString ReplaceChar(const QString& text, const QString& search, const QString& replacement)
{
    // An empty search string leaves the text as it is.
    if (search.isEmpty() || !text.contains(search))
        return text;
    QString t = text;
    return t.replace(search, replacement);
}

QString GetPurCode(const QString& name, double value, int length, const QString& codeLetters)
{
    // The value is rounded to a whole number (ties to even by default) before it is coded.
    const auto whole = static_cast<long long>(std::nearbyint(value));

    QString initials;
    for (const QString& piece : name.split(QLatin1Char(' ')))
        if (!piece.isEmpty())
            initials += piece.at(0);
    // Initials are cut to `length` by AlignText or padded with '0'. For example, "Ram Kumar" with
    // length 4 gives "RK00", and 25.4 with letters "ABCDEFGHIJ" codes to "CF", for "RK00CF".
    if (initials.size() > length)
        initials = AlignText(length, initials, 0);
    else
        initials += QString(std::max<qsizetype>(0, length - initials.size()), QLatin1Char('0'));

    QString letters;
    for (const QChar c : QString::number(whole)) {
        // Each digit picks the letter at that index; a minus sign counts as 0, and digits beyond
        // the letters given are skipped.
        const int d = c.isDigit() ? c.digitValue() : 0;
        if (d < codeLetters.size())
            letters += codeLetters.at(d);
    }
    return initials + letters;
}

#include "Format.h"

#include "Globals.h"
#include "Prompt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The significant digits a double always holds: a figure is read at this many.
constexpr int kSignificantDigits = 15;

double PowerOfTen(int exponent)
{
    double p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;   // exact up to 1e22
    return p;
}

} // namespace

double RoundHalfAway(double value, int decimals)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? 0.0 : value;
    // "d.dddddddddddddde+xx": the 15 significant digits and where the decimal point stands.
    char buf[48];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                         kSignificantDigits - 1);
    if (ec != std::errc())
        return value;
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    digits.append(text.substr(2, e - 2));
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);

    // How many of the digits stand before the place rounded to.
    const int kept = exponent + 1 + decimals;
    double magnitude = 0;
    if (kept >= kSignificantDigits) {
        // Nothing beyond the place: the figure is its 15 digits as they read.
        magnitude = std::strtod(std::string(text).c_str(), nullptr);
    } else if (kept >= 0) {
        long long n = 0;
        for (int i = 0; i < kept; ++i)
            n = n * 10 + (digits[static_cast<std::size_t>(i)] - '0');
        if (digits[static_cast<std::size_t>(kept)] >= '5')
            ++n;
        // n and the power of ten are exact, so the quotient is the double nearest the decimal result.
        magnitude = decimals >= 0 ? static_cast<double>(n) / PowerOfTen(decimals)
                                  : static_cast<double>(n) * PowerOfTen(-decimals);
    }
    if (magnitude == 0)
        return 0.0;
    return value < 0 ? -magnitude : magnitude;
}

QString PlainNumber(double value)
{
    // The rounded figure is the double nearest a decimal of at most 15 digits, so its shortest text
    // is that decimal, without trailing zeros.
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, RoundHalfAway(value, 6), std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(value, 'g', kSignificantDigits);
    return QString::fromLatin1(buf, static_cast<int>(end - buf));
}

bool FigureFits(double value)
{
    return std::isfinite(value) && std::fabs(value) < kFigureLimit;
}

QString FormatNum(double value, int decimals)
{
    const int d = decimals > 0 ? decimals : 2;
    return QString::number(RoundHalfAway(value, d), 'f', d);
}

QString Spaces(int count)
{
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

QDate ClampToYear(const QDate& first, const QDate& last, const QDate& date)
{
    if (date < first) {
        prompt::message(QStringLiteral("Date is ealier than the selected financial year. %1 will be assigned.")
                            .arg(first.toString(QStringLiteral("dd-MM-yyyy"))),
                        prompt::Icon::Information, QStringLiteral("Validation message"));
        return first;
    }
    if (date > last) {
        prompt::message(QStringLiteral("Date is after the selected financial year. %1 will be assigned.")
                            .arg(last.toString(QStringLiteral("dd-MM-yyyy"))),
                        prompt::Icon::Information, QStringLiteral("Validation message"));
        return last;
    }
    return date;
}

bool IsDateInYear(const QDate& date)
{
    return date >= gFrDt && date <= gToDt;
}

namespace {

// The leading number of a text as a number box reads it; the empty text when there is none.
QString LeadingNumberText(const QString& text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    QString digits;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        digits += text.at(i++);
    bool point = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    return any ? digits : QString();
}

} // namespace

double ValNumber(const QString& text)
{
    const QString digits = LeadingNumberText(text);
    if (digits.isEmpty())
        return 0.0;
    const double v = digits.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

bool TypedFigureFits(const QString& text)
{
    const QString digits = LeadingNumberText(text);
    if (digits.isEmpty())
        return true;
    // toDouble gives 0 for a number beyond the double's range; such a number is a run of digits
    // far beyond the bound.
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok && FigureFits(v);
}

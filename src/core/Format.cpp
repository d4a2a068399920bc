#include "Format.h"

#include "Globals.h"
#include "Prompt.h"

#include <charconv>
#include <cmath>
#include <string>

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The shortest text that reads back as the same double is the decimal value the user sees;
    // round that text, not the binary fraction behind it.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc())
        return value;
    std::string s(buf, end);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.erase(0, 1);
    auto dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    if (static_cast<int>(frac.size()) <= decimals)
        return value;
    const bool up = frac[static_cast<std::size_t>(decimals)] >= '5';
    std::string digits = whole + frac.substr(0, static_cast<std::size_t>(decimals));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    double result = std::stod(digits) / std::pow(10.0, decimals);
    return negative ? -result : result;
}

QString FormatNum(double value, int decimals)
{
    const int d = decimals > 0 ? decimals : 2;
    double r = RoundHalfAway(value, d);
    if (r == 0.0)
        r = 0.0; // no "-0.00"
    return QString::number(r, 'f', d);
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

double ValNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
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
    if (!any)
        return 0.0;
    const double v = digits.toDouble();
    return std::isfinite(v) ? v : 0.0;
}

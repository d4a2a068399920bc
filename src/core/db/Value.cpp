/*
 * Converts a Value's integer, real or text alternative into the number, text or date a caller asks
 * for. Any other alternative reads as 0, empty text or an invalid date. Dates are held as ISO
 * text.
 */
#include "Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace db {

// Written digit by digit: a save binds a date on every row, and Qt's formatting costs more than the
// engine's insert of the row.
Value::Value(const QDate& d)
{
    if (!d.isValid())
        return;
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // Years outside 1 to 9999 do not fit four digits, so Qt's ISO formatting writes them instead.
    if (year < 1 || year > 9999) {
        data_ = d.toString(Qt::ISODate).toStdString();
        return;
    }
    std::string iso(10, '-');
    // Fills each field from its last digit backwards, zero-padded: year 987, month 3, day 5 give
    // 0987-03-05. The dashes at positions 4 and 7 come from the initial fill.
    auto digits = [&iso](std::size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            iso[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    digits(0, year, 4);
    digits(5, month, 2);
    digits(8, day, 2);
    data_ = std::move(iso);
}

std::int64_t Value::toInt() const
{
    if (auto i = std::get_if<std::int64_t>(&data_))
        return *i;
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (auto r = std::get_if<double>(&data_))
        return static_cast<std::int64_t>(std::llround(*r));
    // Text is read as a number up to its first character that does not fit one: "12.6kg" gives 13,
    // and "abc" gives 0.
    if (auto s = std::get_if<std::string>(&data_))
        return static_cast<std::int64_t>(std::llround(std::strtod(s->c_str(), nullptr)));
    return 0;
}

double Value::toDouble() const
{
    if (auto i = std::get_if<std::int64_t>(&data_))
        return static_cast<double>(*i);
    if (auto r = std::get_if<double>(&data_))
        return *r;
    if (auto s = std::get_if<std::string>(&data_))
        return std::strtod(s->c_str(), nullptr);
    return 0.0;
}

std::string Value::toText() const
{
    if (auto s = std::get_if<std::string>(&data_))
        return *s;
    if (auto i = std::get_if<std::int64_t>(&data_))
        return std::to_string(*i);
    if (auto r = std::get_if<double>(&data_)) {
        std::ostringstream out;
        // Fifteen significant digits: 0.1 prints as 0.1 without its binary tail, and 1e20 prints
        // as 1e+20.
        out.precision(15);
        out << *r;
        return out.str();
    }
    return {};
}

QDate Value::toDate() const
{
    auto s = std::get_if<std::string>(&data_);
    // Only text of at least ten characters is read, and only its first ten, so a trailing time
    // after the date is ignored.
    if (!s || s->size() < 10)
        return {};
    return QDate::fromString(QString::fromStdString(s->substr(0, 10)), Qt::ISODate);
}

} // namespace db

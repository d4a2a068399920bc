#include "Value.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace db {

Value::Value(const QDate& d)
{
    if (d.isValid())
        data_ = d.toString(Qt::ISODate).toStdString();
}

std::int64_t Value::toInt() const
{
    if (auto i = std::get_if<std::int64_t>(&data_))
        return *i;
    if (auto r = std::get_if<double>(&data_))
        return static_cast<std::int64_t>(std::llround(*r));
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
        out.precision(15);
        out << *r;
        return out.str();
    }
    return {};
}

QDate Value::toDate() const
{
    auto s = std::get_if<std::string>(&data_);
    if (!s || s->size() < 10)
        return {};
    return QDate::fromString(QString::fromStdString(s->substr(0, 10)), Qt::ISODate);
}

} // namespace db

#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace db {

// One field of a row or one bound parameter: null, integer, real or text (UTF-8).
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(long long v) : data_(static_cast<std::int64_t>(v)) {}
    Value(unsigned v) : data_(static_cast<std::int64_t>(v)) {}
    Value(bool v) : data_(static_cast<std::int64_t>(v ? 1 : 0)) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(const QString& v) : data_(v.toStdString()) {}
    // Dates travel as ISO text, which compares in calendar order.
    Value(const QDate& d);

    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(data_); }
    bool isReal() const { return std::holds_alternative<double>(data_); }
    bool isText() const { return std::holds_alternative<std::string>(data_); }
    bool isNumber() const { return isInteger() || isReal(); }

    // Conversions never throw: null reads as 0 or the empty text, a text as its leading number.
    std::int64_t toInt() const;
    double toDouble() const;
    std::string toText() const;
    QString toQString() const { return QString::fromStdString(toText()); }
    QDate toDate() const;

    bool operator==(const Value& o) const { return data_ == o.data_; }

    const std::variant<std::monostate, std::int64_t, double, std::string>& raw() const { return data_; }

private:
    std::variant<std::monostate, std::int64_t, double, std::string> data_;
};

using Params = std::vector<Value>;

} // namespace db

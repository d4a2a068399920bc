#include "ReportContext.h"

#include "ReportData.h"

#include "Format.h"

#include <cmath>

namespace report {

namespace {

using kainjow::mustache::list;

bool named(const QStringList& names, const QString& column)
{
    return names.contains(column, Qt::CaseInsensitive);
}

QString plainNumber(double v)
{
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(static_cast<long long>(v));
    return QString::number(v, 'g', 15);
}

// A list made of the items without copying them: kainjow's data takes a list only by copy and
// gives no way to change the list it holds but through its const view, which is its own to fill.
MustacheData listOf(std::vector<MustacheData>&& items)
{
    MustacheData data(MustacheData::type::list);
    const_cast<list&>(data.list_value()) = std::move(items);
    return data;
}

// The list a part's level holds under `key`, or null. As with listOf, kainjow's data gives no other
// way to change what it holds.
list* listAt(MustacheData& data, const std::string& key)
{
    auto* member = const_cast<MustacheData*>(data.get(key));
    return member && member->is_list() ? &const_cast<list&>(member->list_value()) : nullptr;
}

// The rows shaped once; every level of the part whose rows the HTML shows takes its own copy of
// them (a row object is copied once for each such level) and everything else is moved into place,
// which keeps a register of some ten thousand rows quick to shape.
class Shaper {
public:
    Shaper(const ReportPart& part, const db::Recordset& rs, const QString& templateName, const ShapingTold& told)
        : part_(part), rs_(rs), told_(told)
    {
        auto columnIndex = [&](const QString& name, const char* key) {
            const int at = rs.column(name.toStdString());
            if (at < 0)
                throw ReportError(QStringLiteral("The report \"%1\" names \"%2\" in \"%3:\", which its statement does not give.")
                                      .arg(templateName, name, QLatin1String(key)));
            return at;
        };
        for (const auto& g : part.groups)
            groupColumns_.push_back(columnIndex(g.column, "group"));
        for (const QString& t : part.totals)
            totalColumns_.push_back(columnIndex(t, "totals"));
        for (std::size_t c = 0; c < rs.columnCount(); ++c) {
            names_.push_back(QString::fromStdString(rs.columns()[c]));
            keys_.push_back(rs.columns()[c]);
        }
        rows_.reserve(rs.size());
        for (std::size_t r = 0; r < rs.size(); ++r) {
            if (r % kRowsBetweenTells == 0 && !tell(rowsShare() * static_cast<double>(r) / static_cast<double>(rs.size())))
                return;
            MustacheData row(MustacheData::type::object);
            putColumns(row, r);
            row["rowNo"] = MustacheData(std::to_string(r + 1));
            rows_.push_back(std::move(row));
        }
    }

    // The whole part; the shaped rows go into its own list last, by move.
    MustacheData whole()
    {
        if (stopped_)
            return MustacheData(MustacheData::type::object);
        MustacheData out = level(0, rows_.size(), 0);
        if (stopped_)
            return MustacheData(MustacheData::type::object);
        if (part_.rowsShownAt(0))
            out["rows"] = listOf(std::move(rows_));
        return out;
    }

private:
    static constexpr std::size_t kRowsBetweenTells = 64;

    // Of the shaping, the rows take this share and the groups over them the rest (their totals and
    // the copies of their rows); a part without groups is done with its rows.
    double rowsShare() const { return part_.groups.empty() ? 1.0 : 0.5; }

    bool tell(double done)
    {
        stopped_ = stopped_ || (told_ && !told_(done));
        return !stopped_;
    }

    MustacheData level(std::size_t begin, std::size_t end, std::size_t depth)
    {
        MustacheData out(MustacheData::type::object);
        if (begin < end)
            putColumns(out, begin);
        if (depth > 0 && part_.rowsShownAt(depth))
            out["rows"] = listOf(std::vector<MustacheData>(rows_.begin() + static_cast<std::ptrdiff_t>(begin),
                                                           rows_.begin() + static_cast<std::ptrdiff_t>(end)));
        out["count"] = MustacheData(std::to_string(end - begin));
        MustacheData total(MustacheData::type::object);
        for (std::size_t t = 0; t < totalColumns_.size(); ++t) {
            const auto c = static_cast<std::size_t>(totalColumns_[t]);
            const QString& name = names_[c];
            // A total adds up what the rows show, so that an amount column sums to its total to the
            // paisa, as a document's net sums its rounded line amounts.
            const int decimals = named(part_.amounts, name) ? 2 : named(part_.quantities, name) ? 3 : -1;
            double sum = 0;
            for (std::size_t r = begin; r < end; ++r) {
                const double v = rs_.at(r, c).toDouble();
                sum += decimals < 0 ? v : RoundHalfAway(v, decimals);
            }
            total[keys_[c]] = ShownText(FormatValue(part_, name, db::Value(sum)));
        }
        out["total"] = std::move(total);
        if (depth < part_.groups.size()) {
            const auto c = static_cast<std::size_t>(groupColumns_[depth]);
            // Made to its size at once: kainjow's data has no move that cannot throw, so a vector
            // that grows copies every group made so far, rows and all.
            std::size_t count = begin < end ? 1 : 0;
            for (std::size_t r = begin + 1; r < end; ++r)
                count += rs_.at(r, c) == rs_.at(r - 1, c) ? 0 : 1;
            std::vector<MustacheData> groups;
            groups.reserve(count);
            std::size_t start = begin;
            for (std::size_t r = begin + 1; r <= end; ++r) {
                if (r == end || !(rs_.at(r, c) == rs_.at(start, c))) {
                    groups.push_back(level(start, r, depth + 1));
                    start = r;
                    if (depth == 0 && !tell(rowsShare() + (1 - rowsShare()) * static_cast<double>(r) /
                                                               static_cast<double>(rows_.size())))
                        break;
                }
            }
            out[part_.groups[depth].section.toStdString()] = listOf(std::move(groups));
        }
        return out;
    }

    void putColumns(MustacheData& into, std::size_t row) const
    {
        for (std::size_t c = 0; c < names_.size(); ++c)
            into[keys_[c]] = ShownText(FormatValue(part_, names_[c], rs_.at(row, c)));
    }

    const ReportPart& part_;
    const db::Recordset& rs_;
    const ShapingTold& told_;
    bool stopped_ = false;
    std::vector<QString> names_;
    std::vector<std::string> keys_;   // the same names as the template's keys
    std::vector<int> groupColumns_;
    std::vector<int> totalColumns_;
    std::vector<MustacheData> rows_;
};

} // namespace

QString FormatValue(const ReportPart& part, const QString& column, const db::Value& value)
{
    if (value.isNull())
        return {};
    if (named(part.amounts, column))
        return FormatNum(value.toDouble(), 2);
    if (named(part.quantities, column))
        return FormatNum(value.toDouble(), 3);
    if (named(part.dates, column)) {
        const QString text = value.toQString();
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : text;
    }
    if (value.isInteger())
        return QString::number(value.toInt());
    if (value.isReal())
        return plainNumber(value.toDouble());
    return value.toQString();
}

MustacheData ShownText(const QString& text)
{
    if (text.isEmpty())
        return MustacheData(false);
    return MustacheData(EscapeHtml(text).toStdString());
}

QString EscapeHtml(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

MustacheData PartContext(const ReportPart& part, const db::Recordset& rows, const QString& templateName,
                         const ShapingTold& told)
{
    return Shaper(part, rows, templateName, told).whole();
}

void ReleasePartContext(const ReportPart& part, MustacheData& data, const std::function<void()>& tick)
{
    // Each list's own storage goes as soon as the list is empty: freeing a large block is where
    // glibc gathers the small ones freed before it, which for a year's rows takes a step's time of
    // its own, and this way it comes in parts.
    constexpr int kRowsBetweenTicks = 256;
    int freed = 0;
    auto freedOne = [&] {
        if (++freed % kRowsBetweenTicks == 0 && tick)
            tick();
    };
    std::function<void(MustacheData&, std::size_t)> release = [&](MustacheData& level, std::size_t depth) {
        if (list* rows = listAt(level, "rows")) {
            for (; !rows->empty(); freedOne())
                rows->pop_back();
            list().swap(*rows);
        }
        if (depth >= part.groups.size())
            return;
        if (list* groups = listAt(level, part.groups[depth].section.toStdString())) {
            for (; !groups->empty(); freedOne()) {
                release(groups->back(), depth + 1);
                groups->pop_back();
            }
            list().swap(*groups);
        }
    };
    release(data, 0);
}

} // namespace report

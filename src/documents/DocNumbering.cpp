/*
 * Reads typed document numbers and builds the queries of one numbering series. DocSeries holds the
 * year connection, the table spec, the company and year ids and the document id. where and params
 * assemble the SQL tail and its bound values in one order: DocId, then company and year when
 * owned, then the prefix. Any number a method adds goes last. freeDocNo builds on docNoTaken and
 * proposeDocNo, and the free functions wrap the SP spec in a short-lived DocSeries.
 */
#include "DocNumbering.h"

#include "LibFun01.h"

std::optional<long> DocNoOf(const QString& text)
{
    const QString t = text.trimmed();
    long n = 0;
    // Only leading ASCII digits count, and reading stops at the first other character: "12A5"
    // gives 12, and "" or "A1" gives 0.
    for (const QChar c : t) {
        if (!(c.isDigit() && c.unicode() < 128))
            break;
        const int digit = c.unicode() - '0';
        // The check runs before the multiply, so n * 10 + digit never passes kMaxDocNo. Eighteen
        // nines still fit, because (kMaxDocNo − 9) / 10 equals seventeen nines. Any nineteenth
        // digit fails, because n then exceeds kMaxDocNo / 10.
        if (n > (kMaxDocNo - digit) / 10)
            return std::nullopt;
        n = n * 10 + digit;
    }
    return n;
}

Notice DocNoTooLarge()
{
    return Notice{QStringLiteral("The document number is too large: it may have at most 18 digits."),
                  QStringLiteral("Validation Message"), prompt::Icon::Information};
}

// The conditions put the prefix as upper(trim(...)) so that the series indexes on that expression
// serve both the largest number and the taken test, however long a series grows.

DocSeries::DocSeries(db::Connection& year, const SeriesSpec& spec, int newId, int oldId, int docId)
    : cn_(year), spec_(spec), newId_(newId), oldId_(oldId), docId_(docId)
{
}

std::string DocSeries::where(bool owned, bool withPrefix) const
{
    // The tail begins with " FROM ", so callers put only their SELECT list in front of it.
    std::string w = std::string(" FROM ") + spec_.table + " WHERE DocId = ?";
    // ownedBy carries two marks, for company and year, which params adds right after docId in that
    // order.
    if (owned)
        w += std::string(" AND ") + spec_.ownedBy;
    if (withPrefix)
        w += std::string(" AND upper(trim(") + spec_.prefColumn + ")) = upper(trim(?))";
    return w;
}

db::Params DocSeries::params(bool owned, const QString* prefix) const
{
    db::Params p{docId_};
    if (owned) {
        p.emplace_back(newId_);
        p.emplace_back(oldId_);
    }
    if (prefix)
        p.emplace_back(*prefix);
    return p;
}

long DocSeries::proposeDocNo(const QString& prefix)
{
    // A series that is not per company and year takes its largest number over every company's
    // rows.
    const bool owned = spec_.numberedPerCompanyYear;
    return static_cast<long>(GetNextId(cn_, std::string("SELECT max(") + spec_.noColumn + ")" + where(owned, true),
                                       params(owned, &prefix)));
}

bool DocSeries::docNoTaken(const QString& prefix, long docNo)
{
    const bool owned = spec_.numberedPerCompanyYear;
    auto p = params(owned, &prefix);
    // The number's mark comes after the where tail, so its value is appended last.
    p.emplace_back(docNo);
    return RecordExists(cn_, std::string("SELECT 1") + where(owned, true) + " AND " + spec_.noColumn + " = ? LIMIT 1",
                        p);
}

long DocSeries::freeDocNo(const QString& prefix, long typedNo)
{
    // A free typed number is kept. If 15 is typed but taken and 20 is the largest, the series'
    // next number is used instead.
    if (!docNoTaken(prefix, typedNo))
        return typedNo;
    return proposeDocNo(prefix);
}

QString DocSeries::latestDocPref()
{
    // Always limited to the company and year, whatever numberedPerCompanyYear says, and with no
    // prefix condition.
    return GetFieldValue(cn_,
                         std::string("SELECT ") + spec_.prefColumn + where(true, false) + " ORDER BY " +
                             spec_.dateColumn + " DESC, " + spec_.idColumn + " DESC LIMIT 1",
                         params(true, nullptr))
        .toQString();
}

long DocSeries::findByNo(const QString& prefix, long docNo)
{
    // owned is always true here, so a table-wide series never finds another company's document
    // with the same number.
    auto p = params(true, &prefix);
    p.emplace_back(docNo);
    const auto rs = cn_.query(std::string("SELECT ") + spec_.idColumn + where(true, true) + " AND " + spec_.noColumn +
                                  " = ? ORDER BY " + spec_.idColumn + " LIMIT 1",
                              p);
    return rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
}

std::vector<SeriesEntry> DocSeries::entries(const QString& prefix)
{
    // A blank or all-space prefix drops the prefix test, and every document of the kind is listed.
    const bool withPrefix = !prefix.trimmed().isEmpty();
    const auto rs = cn_.query(std::string("SELECT ") + spec_.idColumn + ", " + spec_.noColumn +
                                  where(true, withPrefix) + " ORDER BY " + spec_.idColumn,
                              params(true, withPrefix ? &prefix : nullptr));
    std::vector<SeriesEntry> out;
    out.reserve(rs.size());
    for (const auto& row : rs)
        out.push_back({static_cast<long>(row[0].toInt()), static_cast<long>(row[1].toInt())});
    return out;
}

long ProposeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix)
{
    return DocSeries(year, SPSeriesSpec, newId, oldId, docId).proposeDocNo(prefix);
}

long FreeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long typedNo)
{
    return DocSeries(year, SPSeriesSpec, newId, oldId, docId).freeDocNo(prefix, typedNo);
}

QString LatestDocPref(db::Connection& year, int newId, int oldId, int docId)
{
    return DocSeries(year, SPSeriesSpec, newId, oldId, docId).latestDocPref();
}

std::vector<SeriesEntry> SPSeries(db::Connection& year, int newId, int oldId, int docId, const QString& prefix)
{
    return DocSeries(year, SPSeriesSpec, newId, oldId, docId).entries(prefix);
}

/*
 * Turns failures into the parts the library's message boxes show, and holds the text helpers the
 * rate and product routines share. ParseIdList, Placeholders and AppendIds work as a set: the
 * parsed list gives the count of "?" marks and the values bound in the same order, so ids never
 * enter statement text. Val reads the leading number of a text the way the trade modules store
 * numbers as text.
 */
#include "library/LibraryReport.h"

#include <QRegularExpression>

#include <filesystem>

namespace library {

ErrorParts PartsOf(const std::exception& e)
{
    const auto* d = dynamic_cast<const db::DbError*>(&e);
    // Every report of a database failure is built here: while a save is open the failure is passed
    // on instead of being reported and passed over, so the save rolls back.
    if (d && db::AnyTransactionOpen())
        throw *d;
    // The engine code is negated so it stays apart from the 0 of other errors; a code of 0 becomes
    // -1, e.g. code 19 shows as -19.
    if (d)
        return {QString::fromStdString(d->what()), -(d->code() == 0 ? 1 : d->code()),
                QString::fromStdString(std::filesystem::path(d->file()).filename().string())};
    return {QString::fromUtf8(e.what()), 0, QStringLiteral("core")};
}

void ShortCodeReport(const QString& code, const std::exception& e, const QString& title, prompt::Icon icon)
{
    const ErrorParts p = PartsOf(e);
    prompt::message(code + p.description + QLatin1Char(' ') + QString::number(p.number) + QLatin1Char(' ') + p.source,
                    icon, title);
}

bool ParseIdList(const QString& text, std::vector<long long>* ids)
{
    ids->clear();
    QString t = text.trimmed();
    // Only one outer pair of parentheses is removed: "(1, 6)" becomes "1, 6".
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2);
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,9}$"));
    for (const QString& part : t.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        // One bad part voids the whole list: "1, x" leaves ids empty and gives false. Empty text
        // splits into one empty part, which fails too. Nine digits at most keep each number well
        // inside a long long.
        if (!number.match(p).hasMatch()) {
            ids->clear();
            return false;
        }
        ids->push_back(p.toLongLong());
    }
    return !ids->empty();
}

std::string Placeholders(std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += i == 0 ? "?" : ", ?";
    return s;
}

void AppendIds(db::Params& params, const std::vector<long long>& ids)
{
    for (long long id : ids)
        params.emplace_back(id);
}

double Val(const QString& text)
{
    // E.g. "  12.5kg" gives 12.5, ".5" gives 0.5, "-3" gives -3 and "abc" gives 0.
    static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

} // namespace library

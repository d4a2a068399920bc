/*
 * Parses a report template: an HTML comment at the very start holding "key: value" lines, followed
 * by the HTML body. ParseTemplate cuts the declaration out and reads it line by line. An indented
 * line continues the pending key's value, and "subreport:" starts a new part that the following
 * keys fill. Each finished key goes to setKey, which parses tables, groups and name lists into the
 * current ReportPart. Once every part has been checked for tables, select and from, findRowsShown
 * scans the Mustache tags of the HTML and the running head to mark which levels of each part open
 * a "rows" section.
 */
#include "ReportTemplate.h"

#include <QRegularExpression>

namespace report {

namespace {

// Splits on commas at parenthesis depth 0 only, so "A(x, y), B" gives "A(x, y)" and "B".
QStringList splitOutsideParentheses(const QString& text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // Keeps a trailing empty entry once a comma was seen, so "A," yields "A" and "", and
    // parseTable then refuses the empty one. A blank text yields no entries at all.
    if (!current.trimmed().isEmpty() || !parts.isEmpty())
        parts << current.trimmed();
    return parts;
}

// Splits on every comma, parentheses or not. An empty text gives one empty name, which fails
// IsPlainName. Names appended before a failing one stay in `names`.
bool parseNames(const QString& text, QStringList* names, QString* error, const QString& key)
{
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!IsPlainName(name)) {
            *error = QStringLiteral("\"%1\" in \"%2:\" is not a column name").arg(name, key);
            return false;
        }
        *names << name;
    }
    return true;
}

// "Name", "Name = Source", either followed by "(Column, Column ...)"; "-" for a slot not read.
bool parseTable(const QString& text, TableDecl* table, QString* error)
{
    // A "-" entry leaves the declaration with an empty name; setKey still appends it, so later
    // tables keep their positions.
    if (text.trimmed() == QLatin1String("-"))
        return true;
    // Captures the name, an optional source after "=", and an optional column list that holds no
    // nested parentheses. IsPlainName re-checks both names, since \w also lets a name start with a
    // digit.
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\w+)\s*(?:=\s*(\w+)\s*)?(?:\(([^()]*)\))?\s*$)"));
    const auto m = form.match(text);
    if (!m.hasMatch() || !IsPlainName(m.captured(1)) || (m.hasCaptured(2) && !IsPlainName(m.captured(2)))) {
        *error = QStringLiteral("\"%1\" in \"tables:\" is not a table").arg(text.trimmed());
        return false;
    }
    table->name = m.captured(1);
    // "Stock = Items" gives name Stock and source Items; a bare "Stock" is its own source.
    table->source = m.hasCaptured(2) && !m.captured(2).isEmpty() ? m.captured(2) : table->name;
    if (m.hasCaptured(3) && !m.captured(3).trimmed().isEmpty())
        return parseNames(m.captured(3), &table->columns, error, QStringLiteral("tables"));
    return true;
}

// Needs exactly one "="; "Region = Area" gives section Region and column Area.
bool parseGroup(const QString& text, GroupDecl* group, QString* error)
{
    const QStringList sides = text.split(QLatin1Char('='));
    if (sides.size() != 2 || !IsPlainName(sides[0].trimmed()) || !IsPlainName(sides[1].trimmed())) {
        *error = QStringLiteral("\"group: %1\" is not of the form \"section = Column\"").arg(text);
        return false;
    }
    group->section = sides[0].trimmed();
    group->column = sides[1].trimmed();
    return true;
}

bool setKey(ReportTemplate& t, ReportPart& part, const QString& key, const QString& value, QString* error)
{
    // Keys match case-insensitively with inner blanks collapsed, so "Running   Head" is "running
    // head".
    const QString k = key.simplified().toLower();
    if (k == QLatin1String("tables")) {
        for (const QString& entry : splitOutsideParentheses(value)) {
            TableDecl table;
            if (!parseTable(entry, &table, error))
                return false;
            // The check goes through ReportPart::table, so "Stock" and "stock" count as the same
            // table.
            if (!table.name.isEmpty() && part.table(table.name)) {
                *error = QStringLiteral("the table \"%1\" is declared twice").arg(table.name);
                return false;
            }
            part.tables.push_back(table);
        }
    } else if (k == QLatin1String("select")) {
        // A repeated select, from or order replaces the earlier value, while repeated tables,
        // group and name-list keys add to what is there.
        part.select = value;
    } else if (k == QLatin1String("from")) {
        part.from = value;
    } else if (k == QLatin1String("order")) {
        part.order = value;
    } else if (k == QLatin1String("group")) {
        GroupDecl group;
        if (!parseGroup(value, &group, error))
            return false;
        part.groups.push_back(group);
    } else if (k == QLatin1String("totals")) {
        return parseNames(value, &part.totals, error, key);
    } else if (k == QLatin1String("amounts")) {
        return parseNames(value, &part.amounts, error, key);
    } else if (k == QLatin1String("quantities")) {
        return parseNames(value, &part.quantities, error, key);
    } else if (k == QLatin1String("dates")) {
        return parseNames(value, &part.dates, error, key);
    } else if (k == QLatin1String("orientation") && part.name.isEmpty()) {
        const QString v = value.toLower();
        if (v != QLatin1String("portrait") && v != QLatin1String("landscape")) {
            *error = QStringLiteral("\"orientation: %1\" is neither portrait nor landscape").arg(value);
            return false;
        }
        t.landscape = v == QLatin1String("landscape");
    } else if (k == QLatin1String("running head") && part.name.isEmpty()) {
        t.runningHead = value;
    } else {
        *error = QStringLiteral("\"%1:\" is not a key of the declaration").arg(key);
        return false;
    }
    return true;
}

bool checkPart(const ReportPart& part, QString* error)
{
    const QString which = part.name.isEmpty() ? QStringLiteral("the report") : QStringLiteral("the sub-report \"%1\"").arg(part.name);
    if (part.tables.empty() || part.select.isEmpty() || part.from.isEmpty()) {
        *error = which + QStringLiteral(" needs \"tables:\", \"select:\" and \"from:\"");
        return false;
    }
    return true;
}

// The levels of `part` at which the Mustache text opens a section `rows`: the level of the
// innermost enclosing section that is one of the part's groups (the part itself when there is
// none). For a sub-report, only what lies inside its own section counts; for the main report,
// nothing inside a sub-report's section. A tag out of order marks every level.
std::vector<bool> levelsShowingRows(const QString& html, const ReportPart& part, const ReportTemplate& t)
{
    // Level 0 is the part itself and level g+1 is its g-th group.
    const std::size_t levels = part.groups.size() + 1;
    std::vector<bool> shows(levels, false);
    auto groupLevel = [&](const QString& name) -> int {
        for (std::size_t g = 0; g < part.groups.size(); ++g)
            if (part.groups[g].section == name)
                return static_cast<int>(g) + 1;
        return -1;
    };
    auto isSubReport = [&](const QString& name) {
        for (const auto& sub : t.subReports)
            if (sub.name == name)
                return true;
        return false;
    };
    // Matches both {{...}} and {{{...}}}. "{{#rows}}" gives kind "#" and name "rows".
    static const QRegularExpression tag(QStringLiteral(R"(\{\{\{?\s*([#^/!&]?)\s*([^}]*?)\s*\}?\}\})"));
    std::vector<QString> open;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString kind = m.captured(1);
        const QString name = m.captured(2);
        if (kind == QLatin1String("/")) {
            // A closing tag must close the innermost open section; any mismatch marks every level
            // as showing rows.
            if (open.empty() || open.back() != name)
                return std::vector<bool>(levels, true);
            open.pop_back();
            continue;
        }
        // Only "#" and "^" open sections; variables, comments and "&" tags are passed over.
        if (kind != QLatin1String("#") && kind != QLatin1String("^"))
            continue;
        if (name == QLatin1String("rows")) {
            // The innermost section that is this part's group, this sub-report or another one.
            int level = part.name.isEmpty() ? 0 : -1;
            for (auto o = open.rbegin(); o != open.rend(); ++o) {
                const int g = groupLevel(*o);
                if (g > 0 || isSubReport(*o)) {
                    // An enclosing section of another sub-report gives -1, so its rows mark
                    // nothing for this part.
                    level = g > 0 ? g : (*o == part.name ? 0 : -1);
                    break;
                }
            }
            if (level >= 0)
                shows[static_cast<std::size_t>(level)] = true;
        }
        open.push_back(name);
    }
    // Sections left open also mark every level.
    if (!open.empty())
        return std::vector<bool>(levels, true);
    return shows;
}

// The running head is rendered over the same values as the HTML: a level shows its rows when
// either shows them.
void findRowsShown(ReportPart& part, const ReportTemplate& t)
{
    part.showsRows = levelsShowingRows(t.html, part, t);
    // An empty running head has no tags and marks nothing, so the HTML alone decides.
    const std::vector<bool> inHead = levelsShowingRows(t.runningHead, part, t);
    for (std::size_t level = 0; level < part.showsRows.size(); ++level)
        part.showsRows[level] = part.showsRows[level] || inHead[level];
}

} // namespace

bool IsPlainName(const QString& name)
{
    // ASCII letters, digits and underscore only, not starting with a digit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

const TableDecl* ReportPart::table(const QString& name) const
{
    // Returns the first table whose name matches without regard to case, or null. The pointer
    // points into `tables` and is invalidated when that vector grows.
    for (const auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const ReportPart* ReportTemplate::subReport(const QString& name) const
{
    for (const auto& s : subReports)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

std::optional<ReportTemplate> ParseTemplate(const QString& text, QString* error)
{
    // Only the first "<!--" and the first "-->" after it count, and nothing but blanks may come
    // before the comment.
    const int open = text.indexOf(QStringLiteral("<!--"));
    const int close = open < 0 ? -1 : text.indexOf(QStringLiteral("-->"), open);
    if (open < 0 || close < 0 || !text.left(open).trimmed().isEmpty()) {
        *error = QStringLiteral("the file does not begin with its declaration (<!-- tables: ... -->)");
        return std::nullopt;
    }

    ReportTemplate t;
    t.html = text.mid(close + 3);
    // `part` starts at the main report; each "subreport:" line repoints it to the part it adds.
    ReportPart* part = &t.main;
    QString key;
    QString value;
    int keyLine = 0;
    // Hands the pending key to setKey with its value's blanks collapsed. An error cites the line
    // the key began on.
    auto flush = [&]() -> bool {
        if (key.isEmpty())
            return true;
        QString why;
        if (!setKey(t, *part, key, value.simplified(), &why)) {
            *error = QStringLiteral("line %1: %2").arg(keyLine).arg(why);
            return false;
        }
        key.clear();
        value.clear();
        return true;
    };

    // Lines are numbered from the declaration's first line, the text right after "<!--", not from
    // the file's first line.
    const QStringList lines = text.mid(open + 4, close - open - 4).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // An indented line continues a value only while a key is pending. Otherwise it is parsed
        // as a key line of its own.
        if (line.front().isSpace() && !key.isEmpty()) {
            value += QLatin1Char(' ') + trimmed;
            continue;
        }
        // The pending key is stored before a new key or "subreport:" line, so it goes to the part
        // it was written under.
        if (!flush())
            return std::nullopt;
        const int colon = trimmed.indexOf(QLatin1Char(':'));
        // Refuses a line with no colon or one starting with a colon.
        if (colon <= 0) {
            *error = QStringLiteral("line %1: \"%2\" is not of the form \"key: value\"").arg(i + 1).arg(trimmed);
            return std::nullopt;
        }
        const QString k = trimmed.left(colon).trimmed();
        const QString v = trimmed.mid(colon + 1).trimmed();
        if (k.compare(QLatin1String("subreport"), Qt::CaseInsensitive) == 0) {
            if (!IsPlainName(v) || t.subReport(v)) {
                *error = QStringLiteral("line %1: \"%2\" cannot name a sub-report").arg(i + 1).arg(v);
                return std::nullopt;
            }
            t.subReports.push_back(ReportPart{});
            part = &t.subReports.back();
            part->name = v;
            continue;
        }
        key = k;
        value = v;
        keyLine = i + 1;
    }
    // The last key still pending is stored here.
    if (!flush() || !checkPart(t.main, error))
        return std::nullopt;
    for (const auto& s : t.subReports)
        if (!checkPart(s, error))
            return std::nullopt;
    // Runs only after every sub-report is known, because levelsShowingRows needs the full list to
    // tell sub-report sections from groups.
    findRowsShown(t.main, t);
    for (auto& s : t.subReports)
        findRowsShown(s, t);
    return t;
}

} // namespace report

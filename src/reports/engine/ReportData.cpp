/*
 * Reads one report part's rows through an in-memory scratch SQLite connection that attaches each
 * data file read-only under an alias and registers RoundHalfAway for template statements. For
 * every call, rows() makes a temporary view for each named table over its slot's file, translates
 * the selection formula against those views, and runs the part's statement with writes refused.
 * The views are dropped whenever rows() ends, but the aliases stay, so a data file shared by the
 * main part and a sub-report is attached once per ReportData. whileReading() may be called
 * beforehand so a long statement can be interrupted.
 */
#include "ReportData.h"

#include "Format.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace report {

namespace {

// Wraps a name in double quotes so SQLite reads it as an identifier: Invoice Lines becomes
// "Invoice Lines".
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// While a template's statement runs, the connection refuses every write, its own scratch included.
class QueryOnly {
public:
    explicit QueryOnly(db::Connection& cn) : cn_(cn) { cn_.execute("PRAGMA query_only = 1"); }
    // The destructor swallows a failed reset, because it may run while a DbError from the
    // statement is already unwinding the stack.
    ~QueryOnly()
    {
        try {
            cn_.execute("PRAGMA query_only = 0");
        } catch (const db::DbError&) {
        }
    }

private:
    db::Connection& cn_;
};

// RoundHalfAway(value) and RoundHalfAway(value, decimals) in a template's statement: the program's
// one rounding (Format.h), so that a template working out a line's value or an invoice's net comes
// to the paisa the document came to. SQLite's round() works on the binary double and takes 2.675
// down to 2.67. Null stays null.
void roundHalfAwayFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // A null first argument gives null, and the decimals argument is not read.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // With one argument the value is rounded to two decimals.
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 2;
    sqlite3_result_double(context, RoundHalfAway(sqlite3_value_double(argv[0]), decimals));
}

// SQLite's steps between two calls of the reading's goOn: some tenths of a millisecond.
constexpr int kStepsBetweenTells = 4000;

} // namespace

ReportData::ReportData(const QString& templateName, const QString& key)
    : templateName_(templateName), key_(key.toStdString())
{
    // The scratch holds nothing but temporary views; its key is the one its attachments use.
    scratch_ = db::Connection::open(":memory:", key_, db::Connection::Mode::Create);
    // Registered once for each call form, with one argument and with two; SQLITE_DETERMINISTIC
    // tells SQLite that equal arguments give an equal result.
    for (int arguments : {1, 2})
        sqlite3_create_function_v2(scratch_->handle(), "RoundHalfAway", arguments, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, &roundHalfAwayFunction, nullptr, nullptr, nullptr);
}

void ReportData::whileReading(std::function<bool()> goOn)
{
    goOn_ = std::move(goOn);
    // An empty goOn removes the progress handler, so later statements run without being
    // interrupted.
    if (!goOn_) {
        sqlite3_progress_handler(scratch_->handle(), 0, nullptr, nullptr);
        return;
    }
    // A nonzero return from the handler makes SQLite interrupt the running statement, which then
    // fails as a DbError inside rows().
    sqlite3_progress_handler(
        scratch_->handle(), kStepsBetweenTells,
        [](void* self) { return static_cast<ReportData*>(self)->goOn_() ? 0 : 1; }, this);
}

QString ReportData::aliasOf(const QString& dataFile) const
{
    // Keyed by absolute path, so a relative and an absolute spelling of one file find the same
    // alias.
    const auto it = aliases_.find(QFileInfo(dataFile).absoluteFilePath());
    return it == aliases_.end() ? QString() : it->second;
}

QString ReportData::attach(const QString& dataFile)
{
    const QString path = QFileInfo(dataFile).absoluteFilePath();
    // A file already attached keeps its first alias.
    if (const auto it = aliases_.find(path); it != aliases_.end())
        return it->second;
    // Aliases only accumulate, so the count gives a fresh name: the third distinct file becomes
    // d2.
    const QString alias = QStringLiteral("d%1").arg(aliases_.size());
    try {
        scratch_->attachReadOnly(path.toStdString(), alias.toStdString(), key_);
    } catch (const db::DbError& e) {
        throw ReportError(QStringLiteral("The report \"%1\" cannot read its data: %2")
                              .arg(templateName_, QString::fromStdString(e.what())));
    }
    // Recorded only after the attach succeeded, so a file that failed is tried again on the next
    // call.
    aliases_.emplace(path, alias);
    return alias;
}

std::vector<TableColumns> ReportData::showTables(const ReportPart& part, const QStringList& dataFiles)
{
    const QString which = part.name.isEmpty() ? QStringLiteral("The report \"%1\"").arg(templateName_)
                                              : QStringLiteral("The sub-report \"%1\" of the report \"%2\"").arg(part.name, templateName_);
    std::vector<TableColumns> shown;
    for (std::size_t slot = 0; slot < part.tables.size(); ++slot) {
        const TableDecl& table = part.tables[slot];
        // An unnamed table is skipped but still uses up its slot, so table 2 always reads
        // dataFiles[2].
        if (table.name.isEmpty())
            continue;
        const int i = static_cast<int>(slot);
        if (i >= dataFiles.size() || dataFiles[i].trimmed().isEmpty())
            throw ReportError(QStringLiteral("%1 reads the table \"%2\" from data file %3, but none was given.")
                                  .arg(which, table.name)
                                  .arg(i));
        const QString alias = attach(dataFiles[i]);
        const QString fileName = QFileInfo(dataFiles[i]).fileName();

        QStringList present;
        try {
            // Matches the source name in the attached schema without regard to case; the stored
            // spelling is then used for the view.
            const auto found = scratch_->query(
                QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE")
                    .arg(alias)
                    .toStdString(),
                {table.source});
            if (found.empty())
                throw ReportError(QStringLiteral("%1 reads the table \"%2\", which the data file \"%3\" does not hold.")
                                      .arg(which, table.source, fileName));
            const QString source = found.at(0, 0).toQString();
            // Column 1 of each table_info row is the column's name.
            const auto info = scratch_->query(QStringLiteral("PRAGMA %1.table_info(%2)").arg(alias, quoted(source)).toStdString());
            for (const auto& row : info) {
                const QString column = row.at(1).toQString();
                if (IsPlainName(column))
                    present << column;
            }

            QStringList columns;
            // With no columns declared, the view shows every plain-named column in the file's
            // order.
            if (table.columns.isEmpty()) {
                columns = present;
            } else {
                for (const QString& wanted : table.columns) {
                    // The wanted name matches case-insensitively, but the view uses the file's own
                    // spelling of the column.
                    const auto at = std::find_if(present.begin(), present.end(), [&](const QString& c) {
                        return c.compare(wanted, Qt::CaseInsensitive) == 0;
                    });
                    if (at == present.end())
                        throw ReportError(QStringLiteral("%1 shows the column \"%2\" of the table \"%3\", which the data file \"%4\" does not hold.")
                                              .arg(which, wanted, table.source, fileName));
                    columns << *at;
                }
            }
            QStringList list;
            for (const QString& c : columns)
                list << quoted(c);
            // The view takes the template's table name in the scratch connection's temp schema, so
            // the statement can name the table without the alias.
            scratch_->execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM %3.%4")
                                  .arg(quoted(table.name), list.join(QStringLiteral(", ")), alias, quoted(source))
                                  .toStdString());
            // Recorded so dropViews() can remove the view even if a later table of this part
            // fails.
            views_ << table.name;
            shown.push_back({table.name, columns});
        } catch (const db::DbError& e) {
            throw ReportError(QStringLiteral("%1 cannot read the table \"%2\" of the data file \"%3\": %4")
                                  .arg(which, table.source, fileName, QString::fromStdString(e.what())));
        }
    }
    return shown;
}

void ReportData::dropViews()
{
    // A failed drop is ignored so that the rest are still dropped and the list is still cleared.
    for (const QString& view : views_) {
        try {
            scratch_->execute(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoted(view)).toStdString());
        } catch (const db::DbError&) {
        }
    }
    views_.clear();
}

db::Recordset ReportData::rows(const ReportPart& part, const QStringList& dataFiles, const QString& selectionFormula)
{
    // Drops the views on every exit, throws included, so the next part can create views under the
    // same names.
    struct DropViews {
        ReportData* self;
        ~DropViews() { self->dropViews(); }
    } dropAtEnd{this};

    const std::vector<TableColumns> tables = showTables(part, dataFiles);
    // Translated against the tables as they were just shown, with their actual column names.
    const TranslatedFormula selection = TranslateSelection(selectionFormula, tables);
    // A missing condition means the translation refused the formula; the refusal names the piece
    // it did not understand.
    if (!selection.condition) {
        const QString which = part.name.isEmpty() ? QStringLiteral("The selection formula of the report \"%1\"").arg(templateName_)
                                                  : QStringLiteral("The selection formula of the sub-report \"%1\" of the report \"%2\"").arg(part.name, templateName_);
        throw ReportError(QStringLiteral("%1 cannot be used: \"%2\" is not understood (%3).")
                              .arg(which, selection.refusal.piece, selection.refusal.reason));
    }

    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(part.select, part.from);
    // An empty condition, such as one from an empty formula, adds no WHERE clause.
    if (!selection.condition->sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + selection.condition->sql;
    if (!part.order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + part.order;
    try {
        // Scoped inside the try, so writes are allowed again before the catch runs or the rows are
        // returned.
        QueryOnly readOnly(*scratch_);
        return scratch_->query(sql.toStdString(), selection.condition->params);
    } catch (const db::DbError& e) {
        throw ReportError(QStringLiteral("The statement of the report \"%1\"%2 cannot be run: %3")
                              .arg(templateName_,
                                   part.name.isEmpty() ? QString() : QStringLiteral(" (sub-report \"%1\")").arg(part.name),
                                   QString::fromStdString(e.what())));
    }
}

} // namespace report

#pragma once

// A report template as the engine reads it: the Mustache HTML that lays the report out and, in a
// leading comment block, what it reads — its tables in slot order, the statement that joins them,
// its groups, totals, column formats and sub-reports. Reports/README.md describes the form.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace report {

// One table of a template. Slot n of the request's data files serves table n; a slot the template
// does not read ("-" in its place) has a declaration without a name.
struct TableDecl {
    QString name;         // the name the statement and the selection formula use; empty: slot unread
    QString source;       // the table of the data file it reads; the name itself unless "Name = Source"
    QStringList columns;  // the columns it shows; empty: all of the source's
};

// Rows in a row with the same value of `column` form one group, shown through the section
// {{#section}}; a later group nests inside the one before.
struct GroupDecl {
    QString section;
    QString column;
};

// The main report or one sub-report: what it reads and how its rows are shaped.
struct ReportPart {
    QString name;                   // empty for the main report
    std::vector<TableDecl> tables;  // in slot order
    QString select;                 // the column list of the statement
    QString from;                   // its FROM clause over the table names
    QString order;                  // its ORDER BY clause; empty: as the rows come
    std::vector<GroupDecl> groups;
    QStringList totals;             // columns summed for each group and the whole
    QStringList amounts;            // shown with two decimals
    QStringList quantities;         // shown with three decimals
    QStringList dates;              // shown as dd/MM/yyyy
    // Whether the HTML shows the rows of the part itself (index 0) and of each of its groups (index
    // n for the group n - 1): a level whose rows nothing shows is given none, which spares a long
    // register a copy of every row for each of its groups.
    std::vector<bool> showsRows;

    bool rowsShownAt(std::size_t level) const { return level >= showsRows.size() || showsRows[level]; }

    const TableDecl* table(const QString& name) const;   // letter case ignored
};

struct ReportTemplate {
    ReportPart main;
    std::vector<ReportPart> subReports;
    bool landscape = false;
    // Mustache HTML over the main part's header fields and the formulas, drawn at the top of every
    // page after the first ("running head:"); empty: none.
    QString runningHead;
    QString html;   // the Mustache HTML after the declaration

    const ReportPart* subReport(const QString& name) const;   // letter case ignored
};

// Reads a template's text. A fault gives nothing and a one-line reason in *error.
std::optional<ReportTemplate> ParseTemplate(const QString& text, QString* error);

// Whether the text is a plain name: a letter or '_' first, then letters, digits and '_'. Only such
// names of a template reach SQL text.
bool IsPlainName(const QString& name);

} // namespace report

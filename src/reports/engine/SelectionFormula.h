#pragma once

// The selection formula of a request, in the report tool's formula language, turned into an SQL
// condition over the template's tables. Only the part of the language the dialogs and registers
// write is understood:
//
//   {Table.Field}                a column of a declared table, names in any letter case
//   12  12.5  -3                 numbers
//   'text'  "text"               texts; the quote doubled inside stands for itself ('O''Neil')
//   Date(2024,04,01)             a date (compared with a field's day, whatever time it carries)
//   UpperCase(x)  Trim(x)        capitals, blanks cut at both ends
//   =  <>  <  >  <=  >=          comparisons, with or without blanks around them
//   and  or                      in any letter case, also straight after a closing parenthesis
//   ( ... )                      grouping of conditions
//
// Every number, text and date becomes a bound parameter; a field becomes a quoted column name
// checked against the table's columns. Anything else is refused, never passed on as text.

#include "db/Value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace report {

// A table as the statement sees it: its name and its columns.
struct TableColumns {
    QString table;
    QStringList columns;
};

struct SqlCondition {
    QString sql;        // empty for an empty formula: every row
    db::Params params;  // one value per '?', in order
};

struct FormulaRefusal {
    QString piece;   // the part of the formula not understood, as written
    QString reason;  // why, in a few words
};

struct TranslatedFormula {
    std::optional<SqlCondition> condition;   // set when the formula was understood
    FormulaRefusal refusal;                  // otherwise
};

TranslatedFormula TranslateSelection(const QString& formula, const std::vector<TableColumns>& tables);

} // namespace report

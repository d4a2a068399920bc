#pragma once

// The rows of a part shaped for its Mustache template, every value formatted as the template
// declares its column and escaped for HTML:
//
//   {{Column}}                    the first row's value (a document's header fields)
//   {{#rows}} {{Column}} {{/rows}} every row; {{rowNo}} inside is its place in the part, from 1
//   {{count}}                     the number of rows
//   {{total.Column}}              the sum of a column named in "totals:" (of the values as shown)
//   {{#section}} ... {{/section}} one entry per group of a "group: section = Column" line, holding
//                                 the group's first-row values, its rows, count, total and the
//                                 sections of the groups nested in it
//
// An empty value is false: {{#Column}}...{{/Column}} shows only where the column has a value.
// A formula of the request is {{Name}} beside them; a sub-report's part is {{#SubName}}...{{/SubName}}.

#include "ReportTemplate.h"

#include "db/Recordset.h"

#include <kainjow/mustache.hpp>

#include <QString>

#include <functional>

namespace report {

using MustacheData = kainjow::mustache::data;

// The text a value shows: an amount with two decimals (FormatNum), a quantity with three, a date as
// dd/MM/yyyy, anything else as stored (a whole number without decimals). Null shows nothing. Not
// escaped.
QString FormatValue(const ReportPart& part, const QString& column, const db::Value& value);

// The text made safe inside HTML: & < > " and ' become entities.
QString EscapeHtml(const QString& text);

// A text as the template gets it: escaped; an empty text is false, so that {{#Name}}...{{/Name}}
// shows only with a value and {{^Name}}...{{/Name}} only without one.
MustacheData ShownText(const QString& text);

// How far the shaping of a part's rows has got, from 0 to 1, told now and then (every some dozen
// rows); an answer false stops it.
using ShapingTold = std::function<bool(double done)>;

// The part's rows as above. A group or total naming a column the statement does not give throws
// ReportError naming the report. A shaping stopped through `told` gives back an empty object.
MustacheData PartContext(const ReportPart& part, const db::Recordset& rows, const QString& templateName,
                         const ShapingTold& told = {});

// Lets go of the rows PartContext shaped into `data` a few hundred at a time, telling `tick` between
// them: a year's register holds some million strings, whose freeing takes as long as a step.
void ReleasePartContext(const ReportPart& part, MustacheData& data, const std::function<void()>& tick);

} // namespace report

#pragma once

// What the library routines share: the short-code error report, the parts of an error it shows,
// the reading of document-id lists handed over as text, and VB-style leading-number reading.

#include "Prompt.h"
#include "db/Connection.h"

#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace library {

// Description, number and source of a failure as the library's boxes show them: a database error
// gives its text, its engine code as a negative number and the file; anything else its text,
// the number 0 and "core".
struct ErrorParts {
    QString description;
    long long number = 0;
    QString source;
};
ErrorParts PartsOf(const std::exception& e);

// The short-code report: the code (ending in a blank), then description, number and source
// separated by blanks.
void ShortCodeReport(const QString& code, const std::exception& e, const QString& title,
                     prompt::Icon icon = prompt::Icon::Information);

// A list of document ids handed over as text ("1, 6, 8"): whole numbers separated by commas,
// blanks around them allowed, the whole optionally in parentheses. False for anything else
// (an empty list included), so no text ever reaches a statement.
bool ParseIdList(const QString& text, std::vector<long long>* ids);

// "?, ?, ?" for a list of n values bound one by one.
std::string Placeholders(std::size_t n);

// Appends the ids to the parameters of a statement.
void AppendIds(db::Params& params, const std::vector<long long>& ids);

// The number at the start of a text as Val() reads it: leading blanks skipped, a sign, digits and
// one point; 0 when there is none.
double Val(const QString& text);

} // namespace library

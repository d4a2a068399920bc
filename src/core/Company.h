#pragma once

#include "db/Connection.h"

#include <QString>

// Opens a company and financial year for the run: the company's settings string is made valid, the
// year's dates and the five paths are set, the six company and year connections are opened (the
// year file with its upkeep, OpenYearFile) and, only when every one opened, swapped in together; the
// company texts are loaded. On failure a message names the cause (the file that could not be
// opened; a file another user holds longer than the wait for its lock: the company could not be
// opened because the file is in use) and the previous company, paths and connections stay as they
// were. `sys` is the caller's own connection to the system database.
bool OpenCompany(int companyId, int yearId, db::Connection& sys);

// The text of a company's first two settings characters after opening: empty or missing "00",
// one character gets "0" appended, anything longer unchanged.
QString NormalisedNewRes1(const QString& stored, bool isNull);

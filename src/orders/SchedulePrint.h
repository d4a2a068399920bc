#pragma once

// The print hand-off of one delivery schedule: the request that the schedule's print dialog gives
// the report engine. Its template has a fixed name; there is no amount in words.

#include "ReportRequest.h"

// The request for the schedule `spOrdSchId` through "rptSOSch.rpt".
report::ReportRequest SchedulePrintRequest(long spOrdSchId);

// Hands the request to the runner in force; true when it went there.
bool PrintSchedule(long spOrdSchId);

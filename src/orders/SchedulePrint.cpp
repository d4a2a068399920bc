/*
 * Builds the report request for one delivery schedule and hands it to the report runner. The
 * request names the template, the title, and a selection limited to that schedule's header joined
 * to its detail rows. It also carries the company's name and address from the globals as formulas,
 * and the data files. Nothing else is stored.
 */
#include "SchedulePrint.h"

#include "Globals.h"

report::ReportRequest SchedulePrintRequest(long spOrdSchId)
{
    report::ReportRequest r;
    r.templateName = QStringLiteral("rptSOSch.rpt");
    r.title = QStringLiteral("Sales Order Schedule Report");
    // The second condition ties the detail rows to the selected header.
    r.selectionFormula = QStringLiteral("{SPOrdSch.SPOrdSchId} = %1 and {SPOrdSch.SPOrdSchId} = {SPOrdSchD.SPOrdSchId}")
                             .arg(spOrdSchId);
    r.formulas = {{QStringLiteral("CompName"), gCompName},   {QStringLiteral("CompAdd1"), gCompAdd1},
                  {QStringLiteral("CompAdd2"), gCompAdd2},   {QStringLiteral("CompCity"), gCompCity},
                  {QStringLiteral("CompPin"), gCompPin},     {QStringLiteral("CompState"), gCompState},
                  {QStringLiteral("CompPhone"), gCompPhone},
                  {QStringLiteral("RptHdng"), QStringLiteral("SALES ORDER SCHEDULE")}};
    // There are six data files in all: four from the year file, then two from the master file.
    r.dataFiles = {gYearDbPath, gYearDbPath, gYearDbPath, gYearDbPath, gMasterDbPath, gMasterDbPath};
    return r;
}

bool PrintSchedule(long spOrdSchId)
{
    return report::RunReport(SchedulePrintRequest(spOrdSchId));
}

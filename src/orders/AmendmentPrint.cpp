/*
 * Builds the report request for one order amendment and runs it with the print format set up for
 * the document id. PrintAmendment looks up the template and heading, stops with a message when the
 * template name is empty, and otherwise hands the result of AmendmentPrintRequest to
 * report::RunReport.
 */
#include "AmendmentPrint.h"

#include "Globals.h"
#include "Prompt.h"
#include "lookups/DocumentKinds.h"

namespace {

// Print formats of amendments are kept under this family of document types.
constexpr int kAmendmentFormatFamily = 4;

} // namespace

report::ReportRequest AmendmentPrintRequest(long spoaId, const QString& amountInWords, const QString& templateName,
                                            const QString& heading)
{
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Sales Order Amendment Report");
    // The main selection joins the header to its lines by SPOAId, and the sub-report "SubRpt"
    // selects the same amendment.
    r.selectionFormula = QStringLiteral("{SPOA.SPOAId} = %1 and {SPOA.SPOAId} = {SPOAD.SPOAId}").arg(spoaId);
    // Company details come from globals. RIW is the amount in words upper-cased with " ONLY"
    // added, so "one hundred" prints as "ONE HUNDRED ONLY".
    r.formulas = {{QStringLiteral("CompName"), gCompName},   {QStringLiteral("CompAdd1"), gCompAdd1},
                  {QStringLiteral("CompAdd2"), gCompAdd2},   {QStringLiteral("CompCity"), gCompCity},
                  {QStringLiteral("CompPin"), gCompPin},     {QStringLiteral("CompPhone"), gCompPhone},
                  {QStringLiteral("RptHdng"), heading},
                  {QStringLiteral("RIW"), amountInWords.toUpper() + QStringLiteral(" ONLY")}};
    // Ten data files: the first four from the year database and the other six from the master
    // database.
    r.dataFiles = {gYearDbPath,   gYearDbPath,   gYearDbPath,   gYearDbPath,   gMasterDbPath,
                   gMasterDbPath, gMasterDbPath, gMasterDbPath, gMasterDbPath, gMasterDbPath};
    report::SubReport lines;
    lines.name = QStringLiteral("SubRpt");
    lines.selectionFormula = QStringLiteral("{SPOA.SPOAId} = %1").arg(spoaId);
    lines.dataFiles = {gYearDbPath, gYearDbPath, gMasterDbPath};
    r.subReports.push_back(lines);
    return r;
}

bool PrintAmendment(int docId, long spoaId, const QString& amountInWords)
{
    // Element 0 of the format is the template name and element 1 is the heading.
    const auto format = GetPrnFrmt(docId, 1, kAmendmentFormatFamily);
    if (format[0].isEmpty()) {
        prompt::message(QStringLiteral("Please set Report File"), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        return false;
    }
    return report::RunReport(AmendmentPrintRequest(spoaId, amountInWords, format[0], format[1]));
}

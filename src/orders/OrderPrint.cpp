/*
 * Builds the report request that prints one sales order and hands it to the report runner.
 * SalesOrderPrintRequest sets the template, title, record selection, company formulas and data
 * files of the main report and of one terms sub-report. PrintSalesOrder first looks up the order
 * template in the print formats and stops with a message when it gets no name back.
 */
#include "OrderPrint.h"

#include "Globals.h"
#include "Prompt.h"
#include "lookups/DocumentKinds.h"

report::ReportRequest SalesOrderPrintRequest(long spOrdId, const QString& amountInWords, const QString& templateName)
{
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Sales Order Report");
    // The selection both picks the order and joins its detail rows on SPOrdId; for spOrdId 42 it
    // reads "{SPOrd.SPOrdId} = 42 and {SPOrd.SPOrdId} = {SPOrdDet.SPOrdId}".
    r.selectionFormula = QStringLiteral("{SPOrd.SPOrdId} = %1 and {SPOrd.SPOrdId} = {SPOrdDet.SPOrdId}").arg(spOrdId);
    // Company values are read from the globals at the time of the call. RIW is the amount in words
    // in capitals with " ONLY" added, so "one hundred" prints as "ONE HUNDRED ONLY".
    r.formulas = {{QStringLiteral("CompName"), gCompName},   {QStringLiteral("CompAdd1"), gCompAdd1},
                  {QStringLiteral("CompAdd2"), gCompAdd2},   {QStringLiteral("CompCity"), gCompCity},
                  {QStringLiteral("CompPin"), gCompPin},     {QStringLiteral("CompState"), gCompState},
                  {QStringLiteral("CompPhone"), gCompPhone}, {QStringLiteral("RptHdng"), QStringLiteral("SALES ORDER")},
                  {QStringLiteral("CST"), gCompCstNo},       {QStringLiteral("LST"), gCompSstNo},
                  {QStringLiteral("ECCCODE"), gCompEccNo},
                  {QStringLiteral("RIW"), amountInWords.toUpper() + QStringLiteral(" ONLY")}};
    // The eight paths are positional: two for the year file, five for the master file, one for the
    // system file.
    r.dataFiles = {gYearDbPath,   gYearDbPath,   gMasterDbPath, gMasterDbPath,
                   gMasterDbPath, gMasterDbPath, gMasterDbPath, gSysDbPath};
    report::SubReport terms;
    terms.name = QStringLiteral("SubRptTerm");
    terms.selectionFormula = QStringLiteral("{SPOrd.SPOrdId} = %1").arg(spOrdId);
    terms.dataFiles = {gYearDbPath, gYearDbPath, gMasterDbPath};
    r.subReports.push_back(terms);
    return r;
}

bool PrintSalesOrder(long spOrdId, const QString& amountInWords)
{
    // Only the first entry that GetPrnFrmt returns is used; an empty name stops the print before
    // any request is built.
    const QString file = GetPrnFrmt(DocIdSalesOrder, 1, DocTypeOrder.toInt())[0];
    if (file.isEmpty()) {
        prompt::message(QStringLiteral("Please set Report File"), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        return false;
    }
    return report::RunReport(SalesOrderPrintRequest(spOrdId, amountInWords, file));
}

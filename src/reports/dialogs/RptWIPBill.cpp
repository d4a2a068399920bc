/*
 * Builds the delivery challan's report request. reportTemplate stores the print format's heading
 * in heading_, and buildRequest reads it, so reportTemplate has to run before buildRequest for the
 * heading to be filled.
 */
#include "RptWIPBill.h"

#include "Globals.h"
#include "lookups/DocumentKinds.h"
#include "AdminWindowKit.h"

namespace reports {

report::ReportRequest ChallanPrintRequest(long spId, const QString& amountInWords, const QString& templateName,
                                          const QString& heading)
{
    using F = CompanyFormula;
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Report View");
    r.selectionFormula = QStringLiteral("{Sp.SPId} = %1 and {SP.SPId} = {SPDet.SPId}").arg(spId);
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::State, F::PhoneAndPhone2, F::Lst, F::Cst});
    r.formulas.emplace_back(QStringLiteral("RIW"), amountInWords + QStringLiteral(" only"));
    r.formulas.emplace_back(QStringLiteral("RptHdng"), heading);
    r.dataFiles = {gYearDbPath, gYearDbPath};
    // Five more entries, slots 2 to 6, all the master file, for seven data files in all.
    for (int slot = 2; slot <= 6; ++slot)
        r.dataFiles << gMasterDbPath;
    return r;
}

} // namespace reports

RptWIPBill::RptWIPBill(QWidget* parent)
    : PrintDialogFrame(QStringLiteral("RptWIPBill"), QStringLiteral("Report View"),
                       Options{QStringLiteral("Destination"), QStringLiteral("File Name"), true}, parent)
{
    shell::PlaceWindow(this, 5340, 3330, 2500, 2500);
}

QString RptWIPBill::reportTemplate()
{
    const auto format = GetRptFileHdng(DocIdDC164, 1);
    // The pair holds the template name in [0] and the heading in [1]. The heading is kept for
    // buildRequest.
    heading_ = format[1];
    return format[0];
}

report::ReportRequest RptWIPBill::buildRequest(const QString& templateName)
{
    return reports::ChallanPrintRequest(gPrintTrnId, gAmtWords, templateName, heading_);
}

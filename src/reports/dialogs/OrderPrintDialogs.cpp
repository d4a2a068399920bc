/*
 * Builds the report requests for sales orders, order amendments and delivery schedules, and the
 * dialogs that print them. RptSO and RptSOA share OrderFormatDialog::Ok, which looks up the
 * template, then reads the output, then runs; RptSOSch uses the frame's own Ok. Each dialog's
 * buildRequest reads the globals gPrintTrnId and gAmtWords at the moment Ok runs. RptSOA's
 * reportTemplate stores the heading that its buildRequest later reads, so the look-up must come
 * first, as the Ok sequence ensures.
 */
#include "OrderPrintDialogs.h"

#include "AdminWindowKit.h"
#include "Globals.h"
#include "lookups/DocumentKinds.h"

namespace reports {

namespace {

using F = CompanyFormula;

// The amount in words as the order and amendment templates print it.
QString AmountInCapitals(const QString& amountInWords)
{
    // For example, "ten thousand" becomes "TEN THOUSAND ONLY".
    return amountInWords.toUpper() + QStringLiteral(" ONLY");
}

// `count` slots served by one data file.
QStringList Slots(const QString& file, int count)
{
    // A count of zero or less gives an empty list.
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << file;
    return files;
}

// The three dialogs share their place and size on the screen.
void PlaceOrderDialog(QWidget* dialog)
{
    shell::PlaceWindow(dialog, 5340, 3330, 2500, 2500);
}

} // namespace

// Unlike the frame's Ok, this sequence never calls checkInputs.
void OrderFormatDialog::Ok()
{
    const QString templateName = reportTemplate();
    if (!requireTemplate(templateName))
        return;
    const auto output = chosenOutput();
    if (!output)
        return;
    // With no progress argument, run makes its own progress dialog over this one.
    run(buildRequest(templateName), *output);
}

report::ReportRequest SalesOrderPrintRequest(long spOrdId, const QString& amountInWords, const QString& templateName)
{
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Sales Order Report");
    r.selectionFormula = QStringLiteral("{SPOrd.SPOrdId} = %1 and {SPOrd.SPOrdId} = {SPOrdDet.SPOrdId}").arg(spOrdId);
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::State, F::Phone});
    r.formulas.emplace_back(QStringLiteral("RptHdng"), QStringLiteral("SALES ORDER"));
    // These are appended after RptHdng, so the heading sits between the address formulas and the
    // tax numbers.
    const auto taxNumbers = CompanyFormulas({F::Cst, F::Lst, F::EccCode});
    r.formulas.insert(r.formulas.end(), taxNumbers.begin(), taxNumbers.end());
    r.formulas.emplace_back(QStringLiteral("RIW"), AmountInCapitals(amountInWords));
    // 2 + 5 + 1 gives eight entries, slots 0 to 7.
    r.dataFiles = Slots(gYearDbPath, 2) + Slots(gMasterDbPath, 5) + Slots(gSysDbPath, 1);
    // The sub-report filters on the order id alone, over two year slots and one master slot.
    r.subReports.push_back({QStringLiteral("SubRptTerm"), QStringLiteral("{SPOrd.SPOrdId} = %1").arg(spOrdId),
                            Slots(gYearDbPath, 2) + Slots(gMasterDbPath, 1)});
    return r;
}

report::ReportRequest AmendmentPrintRequest(long spoaId, const QString& amountInWords, const QString& templateName,
                                            const QString& heading)
{
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Sales Order Amendment Report");
    r.selectionFormula = QStringLiteral("{SPOA.SPOAId} = %1 and {SPOA.SPOAId} = {SPOAD.SPOAId}").arg(spoaId);
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::Phone});
    r.formulas.emplace_back(QStringLiteral("RptHdng"), heading);
    r.formulas.emplace_back(QStringLiteral("RIW"), AmountInCapitals(amountInWords));
    // 4 + 6 gives ten entries, slots 0 to 9.
    r.dataFiles = Slots(gYearDbPath, 4) + Slots(gMasterDbPath, 6);
    r.subReports.push_back({QStringLiteral("SubRpt"), QStringLiteral("{SPOA.SPOAId} = %1").arg(spoaId),
                            Slots(gYearDbPath, 2) + Slots(gMasterDbPath, 1)});
    return r;
}

report::ReportRequest SchedulePrintRequest(long spOrdSchId)
{
    report::ReportRequest r;
    r.templateName = QStringLiteral("rptSOSch.rpt");
    r.title = QStringLiteral("Sales Order Schedule Report");
    r.selectionFormula = QStringLiteral("{SPOrdSch.SPOrdSchId} = %1 and {SPOrdSch.SPOrdSchId} = {SPOrdSchD.SPOrdSchId}")
                             .arg(spOrdSchId);
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::State, F::Phone});
    r.formulas.emplace_back(QStringLiteral("RptHdng"), QStringLiteral("SALES ORDER SCHEDULE"));
    // 4 + 2 gives six entries, with no system file.
    r.dataFiles = Slots(gYearDbPath, 4) + Slots(gMasterDbPath, 2);
    return r;
}

} // namespace reports

RptSO::RptSO(QWidget* parent)
    : OrderFormatDialog(QStringLiteral("RptSO"), QStringLiteral("Sales Order Report"), Options{}, parent)
{
    reports::PlaceOrderDialog(this);
}

QString RptSO::reportTemplate()
{
    // Element 0 of the look-up is the template name; the order uses the fixed sales-order document
    // id.
    return GetPrnFrmt(DocIdSalesOrder, 1, DocTypeOrder.toInt())[0];
}

report::ReportRequest RptSO::buildRequest(const QString& templateName)
{
    return reports::SalesOrderPrintRequest(gPrintTrnId, gAmtWords, templateName);
}

RptSOA::RptSOA(QWidget* parent)
    : OrderFormatDialog(QStringLiteral("RptSOA"), QStringLiteral("Sales Order Amendment Report"), Options{}, parent)
{
    reports::PlaceOrderDialog(this);
}

QString RptSOA::reportTemplate()
{
    const auto format = GetPrnFrmt(gCallDocId, 1, DocTypeAmendment.toInt());
    // Element 1 is kept for buildRequest, which Ok calls only after this look-up.
    heading_ = format[1];
    return format[0];
}

report::ReportRequest RptSOA::buildRequest(const QString& templateName)
{
    return reports::AmendmentPrintRequest(gPrintTrnId, gAmtWords, templateName, heading_);
}

RptSOSch::RptSOSch(QWidget* parent)
    : PrintDialogFrame(QStringLiteral("RptSOSch"), QStringLiteral("Sales Order Schedule Report"), Options{}, parent)
{
    reports::PlaceOrderDialog(this);
}

QString RptSOSch::reportTemplate()
{
    // This is the same name SchedulePrintRequest sets, and it is never empty, so requireTemplate
    // never stops this dialog.
    return QStringLiteral("rptSOSch.rpt");
}

report::ReportRequest RptSOSch::buildRequest(const QString&)
{
    // The template name passed in is ignored because the request sets its own.
    return reports::SchedulePrintRequest(gPrintTrnId);
}

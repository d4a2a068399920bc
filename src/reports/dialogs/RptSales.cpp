#include "RptSales.h"

#include "AdminWindowKit.h"
#include "Globals.h"
#include "lookups/DocumentKinds.h"

RptSales::RptSales(const InvoiceAmountLabels& amounts, QWidget* parent)
    : InvoicePrintDialog(QStringLiteral("RptSales"), amounts, parent)
{
    shell::PlaceWindow(this, 5340, 3330, 2500, 2500);
    // Opened with the dialog and kept while it is open; a file that cannot be opened now is tried
    // again, and told, when a text print needs it.
    try {
        fmt_ = OpenFmtDb();
    } catch (const db::DbError&) {
    }
}

QString RptSales::reportTemplate()
{
    return GetRptFile(gCallDocId);
}

report::ReportRequest RptSales::buildRequest(const QString& templateName)
{
    return reports::ExciseInvoicePrintRequest(gPrintTrnId, templateName, amounts(), gAmtWords);
}

TextPrintOutcome RptSales::printText()
{
    if (!fmt_) {
        try {
            fmt_ = OpenFmtDb();
        } catch (const db::DbError& e) {
            return {false, Notice{QString::fromStdString(e.what()), QStringLiteral("Informative message"),
                                  prompt::Icon::Warning}};
        }
    }
    return PrintBillText(*fmt_, gPrintTrnId, gCallDocId);
}

/*
 * Print dialog for invoice 165, adding two choices. The copy-kind buttons record the chosen index
 * in rptType_. reportTemplate picks the template from the checked Report option and writes the
 * matching amount in words to gAmtWords. buildRequest then combines that with the copy kind. Text
 * printing ignores both choices.
 */
#include "RptWIPSales.h"

#include "AdminWindowKit.h"
#include "Globals.h"
#include "lookups/DocumentKinds.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

RptWIPSales::RptWIPSales(const InvoiceAmountLabels& amounts, QWidget* parent)
    : InvoicePrintDialog(QStringLiteral("RptWIPSales"), amounts, parent)
{
    frType = new QGroupBox(QStringLiteral("Report for"), this);
    frType->setObjectName(QStringLiteral("frType"));
    auto* types = new QVBoxLayout(frType);
    const QStringList& kinds = reports::InvoiceCopyKinds();
    // One radio button per slot of optRptType (four), labelled in order from InvoiceCopyKinds,
    // which must hold at least that many entries.
    for (int i = 0; i < static_cast<int>(optRptType.size()); ++i) {
        optRptType[i] = new QRadioButton(kinds[i], frType);
        optRptType[i]->setObjectName(QStringLiteral("optRptType_%1").arg(i));
        types->addWidget(optRptType[i]);
        // clicked fires only on user clicks. The setChecked below emits nothing, so rptType_'s
        // default 0 already matches the first button.
        connect(optRptType[i], &QRadioButton::clicked, this, [this, i] { rptType_ = i; });
    }
    optRptType[0]->setChecked(true);

    frRpt = new QGroupBox(QStringLiteral("Report"), this);
    frRpt->setObjectName(QStringLiteral("frRpt"));
    auto* reportsBox = new QVBoxLayout(frRpt);
    optBill = addOption(frRpt, "optBill", QStringLiteral("Print &Bill"), reportsBox);
    optAnnex = addOption(frRpt, "optAnnex", QStringLiteral("Print &Annexture"), reportsBox);
    optSumBill = addOption(frRpt, "optSumBill", QStringLiteral("Print Summary &Bill"), reportsBox);
    optSumBillPP = addOption(frRpt, "optSumBillPP", QStringLiteral("Print Summary &Bill (PrePrinted)"), reportsBox);
    optBill->setChecked(true);

    auto* choices = new QHBoxLayout;
    choices->addWidget(frType);
    choices->addWidget(frRpt);
    body()->addLayout(choices);
    shell::PlaceWindow(this, 6065, 4515, 2500, 2000);
}

QString RptWIPSales::reportTemplate()
{
    QString templateName;
    // The net amount is used by default; only the annexure switches to the gross.
    QString amount = amounts().net;
    if (optAnnex->isChecked()) {
        templateName = QStringLiteral("RptSalesAnex.rpt");
        amount = amounts().gross;
    } else if (optSumBill->isChecked()) {
        templateName = QStringLiteral("RptSalesBill.rpt");
    } else if (optSumBillPP->isChecked()) {
        templateName = QStringLiteral("RptSalesBillPP.rpt");
    } else {
        // The bill: the print format's template, when its file is there. The fixed names above are
        // handed over as they are; a missing one is told by the engine.
        templateName = GetRptFile(gCallDocId);
    }
    // Set on every Ok before buildRequest reads it, so the words always match the amount of the
    // report just chosen.
    gAmtWords = reports::AmountLabelInWords(amount);
    return templateName;
}

report::ReportRequest RptWIPSales::buildRequest(const QString& templateName)
{
    // rptType_ indexes the same list the button labels came from, so the chosen label is passed as
    // the copy kind.
    return reports::SalesInvoicePrintRequest(gPrintTrnId, templateName, reports::InvoiceCopyKinds()[rptType_], gAmtWords);
}

TextPrintOutcome RptWIPSales::printText()
{
    return PrintInvoiceText(gPrintTrnId, gCallDocId);
}

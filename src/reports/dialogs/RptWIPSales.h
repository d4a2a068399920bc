#pragma once

#include "InvoicePrintDialog.h"

#include <array>

// The print dialog of the invoice with document id 165 ("Report View"). Beside the output it chooses
// the copy kind ("Report for") and what is printed ("Report"): the bill through the company's
// print format of the kind, or the annexure, the summary bill or the summary bill on pre-printed
// stationery through their fixed templates. Each Ok puts the words of the amount it prints (the
// gross for the annexure, the net otherwise) into gAmtWords.
class RptWIPSales : public reports::InvoicePrintDialog {
    Q_OBJECT
public:
    explicit RptWIPSales(const InvoiceAmountLabels& amounts, QWidget* parent = nullptr);

    QGroupBox* frType = nullptr;
    std::array<QRadioButton*, 4> optRptType{};
    QGroupBox* frRpt = nullptr;
    QRadioButton* optBill = nullptr;
    QRadioButton* optAnnex = nullptr;
    QRadioButton* optSumBill = nullptr;
    QRadioButton* optSumBillPP = nullptr;

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;
    TextPrintOutcome printText() override;

private:
    int rptType_ = 0;   // the index of the copy kind chosen
};

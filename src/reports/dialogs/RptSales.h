#pragma once

#include "InvoicePrintDialog.h"

#include "db/Connection.h"

// The print dialog of the invoice with document id 161 ("Report View"): the bill through the
// company's print format of the kind. It keeps its own read-only connection to the company's
// print-format file while it is open, through which its text-mode print reads the margins.
class RptSales : public reports::InvoicePrintDialog {
    Q_OBJECT
public:
    explicit RptSales(const InvoiceAmountLabels& amounts, QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;
    TextPrintOutcome printText() override;

private:
    db::ConnectionPtr fmt_;
};

#pragma once

#include "PrintDialogFrame.h"

// The delivery challan's print dialog ("Report View"), opened by the challan window's Print and Save
// & Print for gPrintTrnId with gAmtWords. Its template and heading are the company's print format
// of document id 164. "&Printer" prints the report on the default printer: the challan has no text
// mode.
class RptWIPBill : public reports::PrintDialogFrame {
    Q_OBJECT
public:
    explicit RptWIPBill(QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;

private:
    QString heading_;
};

namespace reports {

// The challan's request: the challan and its lines from the year file (slots 0 and 1), the party,
// its address, the products, units and packings from the master file (slots 2 to 6), the company
// formulas, the amount in words with " only" and the heading.
report::ReportRequest ChallanPrintRequest(long spId, const QString& amountInWords, const QString& templateName,
                                          const QString& heading);

} // namespace reports

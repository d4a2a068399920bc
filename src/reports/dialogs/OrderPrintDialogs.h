#pragma once

#include "PrintDialogFrame.h"

// The print dialogs of the order windows, each shown modally by its window's Print and Save & Print
// for gPrintTrnId: RptSO prints a sales order and RptSOA an order amendment, through the templates
// the company's print formats name for the orders' document id (the amendment also takes its heading
// from there); RptSOSch prints a delivery schedule through the fixed template rptSOSch.rpt.

namespace reports {

// The order and the amendment look their template up before they read the output options, so a
// company without the print format hears "Please set Report File" whatever output is chosen.
class OrderFormatDialog : public PrintDialogFrame {
    Q_OBJECT
public:
    void Ok() override;

protected:
    using PrintDialogFrame::PrintDialogFrame;
};

// The order `spOrdId` with its lines from the year file (slots 0 and 1), the party, its address, the
// consignee, the products and units from the master file (2 to 6) and the company's excise details
// from the system file (7); its terms in the sub-report SubRptTerm. The amount in words in capitals
// with " ONLY".
report::ReportRequest SalesOrderPrintRequest(long spOrdId, const QString& amountInWords, const QString& templateName);

// The amendment `spoaId` with its lines and the order it amends from the year file (slots 0 to 3),
// the masters from the master file (4 to 9), under `heading`; its terms in the sub-report SubRpt.
report::ReportRequest AmendmentPrintRequest(long spoaId, const QString& amountInWords, const QString& templateName,
                                            const QString& heading);

// The schedule `spOrdSchId` with its lines, its order and its periods from the year file (slots 0 to
// 3), the party and the products from the master file (4 and 5). No amount in words.
report::ReportRequest SchedulePrintRequest(long spOrdSchId);

} // namespace reports

// "Sales Order Report": the order's template is the print format of document id 1 for orders (family
// "2"); the heading is always "SALES ORDER".
class RptSO : public reports::OrderFormatDialog {
    Q_OBJECT
public:
    explicit RptSO(QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;
};

// "Sales Order Amendment Report": template and heading are the print format of the amended orders'
// document id (gCallDocId) for amendments (family "4").
class RptSOA : public reports::OrderFormatDialog {
    Q_OBJECT
public:
    explicit RptSOA(QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;

private:
    QString heading_;
};

// "Sales Order Schedule Report": the fixed template, not looked up; a missing template is told by the
// report engine.
class RptSOSch : public reports::PrintDialogFrame {
    Q_OBJECT
public:
    explicit RptSOSch(QWidget* parent = nullptr);

protected:
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;
};

#pragma once

// What the two invoice print dialogs (RptWIPSales for document id 165, RptSales for 161) share: the
// caption "Report View", the output frame "Destination" with its "File Name" box, the frame
// "Print Mode" with "Text Mode" (set) and "Window Mode", open only while "&Printer" is chosen, and
// the Ok that hands a printer in text mode to the text printing instead of the report engine. The
// amount labels of the invoice window that opened the dialog come in as plain texts.

#include "InvoiceWindow.h"
#include "PrintDialogFrame.h"
#include "TextPrint.h"

#include <QStringList>

class QGroupBox;
class QLayout;
class QRadioButton;

namespace reports {

// "{Sp.SPId} = <id> and {SP.SPId} = {SPDet.SPId}": the invoice and its lines.
QString InvoiceSelection(long spId);

// The words of an amount label as the window shows it ("1234.00"), AmtInWords style 0.
QString AmountLabelInWords(const QString& label);

// The copy kinds of the 165 print, by option index: "Original", "Duplicate for Transport",
// "Triplicate for Accessee", "Extra Copy". The chosen caption reaches the template as RptHdng1.
const QStringList& InvoiceCopyKinds();

// The 165 print's request for a template: the company formulas, the copy kind as RptHdng1, the
// amount in words with " only", and the data files the template's name asks for (RptSalCom1: the
// year file and four slots of the master file; RptSalEx2: the year file and five master slots; any
// other, the three fixed bills among them: the year file, nine master slots and the system file).
report::ReportRequest SalesInvoicePrintRequest(long spId, const QString& templateName, const QString& copyKind,
                                               const QString& amountInWords);

// The 161 print's request. The customer template RptSalVorNel.rpt (letter case and blanks around
// the name ignored) gets the words of the excise duty, the gross and net as the window shows them
// and the words of the net, over the year file and five master slots; any other template gets the
// company formulas with the excise numbers, the heading "INVOICE CUM CHALLAN" and the amount in
// words in capitals with " ONLY", over the year file and seven master slots.
report::ReportRequest ExciseInvoicePrintRequest(long spId, const QString& templateName, const InvoiceAmountLabels& amounts,
                                                const QString& amountInWords);

class InvoicePrintDialog : public PrintDialogFrame {
    Q_OBJECT
public:
    QGroupBox* frPrMode = nullptr;
    QRadioButton* optTextMode = nullptr;
    QRadioButton* optWinMode = nullptr;

    // "&Printer" with "Text Mode": the text print, its failure told, and nothing more. Otherwise
    // the frame's sequence: the output, the template, the request, the run.
    void Ok() override;

protected:
    InvoicePrintDialog(const QString& objectName, const InvoiceAmountLabels& amounts, QWidget* parent);

    // The invoice gPrintTrnId of kind gCallDocId printed in text mode.
    virtual TextPrintOutcome printText() = 0;

    const InvoiceAmountLabels& amounts() const { return amounts_; }
    // A radio button named and captioned, added to the layout.
    static QRadioButton* addOption(QWidget* parent, const char* name, const QString& caption, QLayout* layout);

private:
    InvoiceAmountLabels amounts_;
};

} // namespace reports

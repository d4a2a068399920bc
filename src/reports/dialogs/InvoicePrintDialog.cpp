/*
 * Builds the report requests for the two invoice prints and the dialog base they share, which adds
 * a print-mode choice to the common print frame. invoiceRequest fills in the template, caption and
 * selection that both prints use. SalesInvoicePrintRequest and ExciseInvoicePrintRequest then add
 * formulas and pick the data-file slots from the template's name. The dialog places a "Print Mode"
 * group below the output frame and enables it only while Printer is checked. Its Ok sends printer
 * plus text mode to the subclass's printText and leaves every other choice to the frame's
 * sequence.
 */
#include "InvoicePrintDialog.h"

#include "Format.h"
#include "Globals.h"
#include "Words.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace reports {

namespace {

const QString kCaption = QStringLiteral("Report View");

// Data files slot by slot: the year file's two slots (the invoice and its lines), then the master
// file for `masterSlots` slots, then the system file where a template reads one.
QStringList invoiceDataFiles(int masterSlots, bool withSystemFile)
{
    // The year file always fills the first two slots; for example, invoiceDataFiles(4, false)
    // gives six entries: two year, four master.
    QStringList files{gYearDbPath, gYearDbPath};
    for (int slot = 0; slot < masterSlots; ++slot)
        files << gMasterDbPath;
    if (withSystemFile)
        files << gSysDbPath;
    return files;
}

report::ReportRequest invoiceRequest(long spId, const QString& templateName)
{
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = kCaption;
    r.selectionFormula = InvoiceSelection(spId);
    return r;
}

} // namespace

QString AmountLabelInWords(const QString& label)
{
    // ValNumber turns the label's text into a number before AmtInWords spells it with style 0.
    return AmtInWords(ValNumber(label), 0);
}

QString InvoiceSelection(long spId)
{
    // %1 takes the id, so 42 gives "{Sp.SPId} = 42 and …". The second clause joins the header to
    // its detail lines.
    return QStringLiteral("{Sp.SPId} = %1 and {SP.SPId} = {SPDet.SPId}").arg(spId);
}

const QStringList& InvoiceCopyKinds()
{
    // A function-local static is built once on first use, so the returned reference stays valid
    // for the program's life. The order must match the option indexes.
    static const QStringList kinds{QStringLiteral("Original"), QStringLiteral("Duplicate for Transport"),
                                   QStringLiteral("Triplicate for Accessee"), QStringLiteral("Extra Copy")};
    return kinds;
}

report::ReportRequest SalesInvoicePrintRequest(long spId, const QString& templateName, const QString& copyKind,
                                               const QString& amountInWords)
{
    using F = CompanyFormula;
    report::ReportRequest r = invoiceRequest(spId, templateName);
    // RptHdng1 and RIW are appended after these nine, so they follow the company formulas in the
    // list.
    r.formulas = CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::State, F::PhoneAndPhone2, F::Lst, F::Cst});
    r.formulas.emplace_back(QStringLiteral("RptHdng1"), copyKind);
    // The template checks below ignore letter case but do not trim, so " RptSalCom1.rpt" with a
    // leading blank takes the nine-slot branch.
    r.formulas.emplace_back(QStringLiteral("RIW"), amountInWords + QStringLiteral(" only"));
    // The two bill formats the settings may name read fewer master tables; every other template,
    // the three fixed ones among them, reads nine and the system file.
    if (templateName.compare(QStringLiteral("RptSalCom1.rpt"), Qt::CaseInsensitive) == 0)
        r.dataFiles = invoiceDataFiles(4, false);
    else if (templateName.compare(QStringLiteral("RptSalEx2.rpt"), Qt::CaseInsensitive) == 0)
        r.dataFiles = invoiceDataFiles(5, false);
    else
        r.dataFiles = invoiceDataFiles(9, true);
    return r;
}

report::ReportRequest ExciseInvoicePrintRequest(long spId, const QString& templateName, const InvoiceAmountLabels& amounts,
                                                const QString& amountInWords)
{
    using F = CompanyFormula;
    report::ReportRequest r = invoiceRequest(spId, templateName);
    // Trimming and upper-casing make " rptSalVorNel.rpt " match as well.
    if (templateName.trimmed().toUpper() == QStringLiteral("RPTSALVORNEL.RPT")) {
        // Assigning replaces the list, so this template gets only these four formulas: no company
        // formulas and no RIW.
        r.formulas = {{QStringLiteral("ExcValInWords"), AmountLabelInWords(amounts.excise)},
                      {QStringLiteral("Gross"), amounts.gross},
                      {QStringLiteral("Net"), amounts.net},
                      {QStringLiteral("NetInWords"), AmountLabelInWords(amounts.net)}};
        // Two year slots plus five master slots give seven entries, with no system file.
        r.dataFiles = invoiceDataFiles(5, false);
        return r;
    }
    r.formulas = CompanyFormulas(
        {F::Name, F::Add1, F::Add2, F::City, F::Pin, F::State, F::PhoneAndPhone2, F::Lst, F::Cst, F::EccNo, F::ExRegNo});
    r.formulas.emplace_back(QStringLiteral("RptHdng"), QStringLiteral("INVOICE CUM CHALLAN"));
    // For example, "one hundred" becomes "ONE HUNDRED ONLY".
    r.formulas.emplace_back(QStringLiteral("RIW"), amountInWords.toUpper() + QStringLiteral(" ONLY"));
    // Two year slots plus seven master slots give nine entries, again with no system file.
    r.dataFiles = invoiceDataFiles(7, false);
    return r;
}

// The options give the output frame the caption "Destination", a "File Name" label before the box,
// and a file box that follows the File option.
InvoicePrintDialog::InvoicePrintDialog(const QString& objectName, const InvoiceAmountLabels& amounts, QWidget* parent)
    : PrintDialogFrame(objectName, kCaption, Options{QStringLiteral("Destination"), QStringLiteral("File Name"), true},
                       parent),
      amounts_(amounts)
{
    // Only the object name changes; the frame's member pointer still refers to this group.
    frOutPut->setObjectName(QStringLiteral("frDest"));
    frPrMode = new QGroupBox(QStringLiteral("Print Mode"), this);
    frPrMode->setObjectName(QStringLiteral("frPrMode"));
    auto* modes = new QHBoxLayout(frPrMode);
    optTextMode = addOption(frPrMode, "optTextMode", QStringLiteral("Text Mode"), modes);
    optWinMode = addOption(frPrMode, "optWinMode", QStringLiteral("Window Mode"), modes);
    modes->addStretch();
    belowOutput()->addWidget(frPrMode);
    // Text mode starts chosen, so a printer run goes to printText unless Window Mode is picked.
    optTextMode->setChecked(true);
    // The print mode is a choice of the printer alone.
    frPrMode->setEnabled(false);
    // toggled carries the checked state, so picking Screen or File unchecks Printer and disables
    // the group again. The disabled start matches the frame's Screen default.
    connect(optPrinter, &QRadioButton::toggled, frPrMode, &QWidget::setEnabled);
}

// The button gets `parent` as its Qt parent, which owns and deletes it.
QRadioButton* InvoicePrintDialog::addOption(QWidget* parent, const char* name, const QString& caption, QLayout* layout)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

void InvoicePrintDialog::Ok()
{
    // Printer with Window Mode, Screen and File all fall through to the frame's sequence.
    if (optPrinter->isChecked() && optTextMode->isChecked()) {
        const TextPrintOutcome outcome = printText();
        // A notice is shown only when the outcome carries one. In either case the dialog stays
        // open and the report engine is not run.
        if (outcome.notice)
            outcome.notice->show();
        return;
    }
    PrintDialogFrame::Ok();
}

} // namespace reports

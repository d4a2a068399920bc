/*
 * Builds the register windows for stock documents and orders as one RegisterWindow class, set up
 * by its source and layout (date-wise, party-wise, product-wise or summary). The seven subclasses
 * are registered under their menu names. The constructor adds the period pickers; party-wise and
 * product-wise layouts also get a frame to pick one party or product, and the summary gets a
 * prefix filter. currentRun gathers these into a RegisterRun, which checkInputs tests and
 * RegisterRequest turns into the report request. The template and the order registers' caption
 * follow the document id, taken from gCallDocId at construction or later through TakeDocumentId.
 */
#include "PeriodRegisters.h"

#include "AdminWindowKit.h"
#include "DocumentWidgets.h"
#include "Format.h"
#include "Globals.h"
#include "Prompt.h"
#include "WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace reports {

namespace {

const QString kValidation = QStringLiteral("Validation Message");

// True for the two layouts that choose one party or product. It decides the frame options, the
// date format and whether the selection frame exists.
bool byPartyOrProduct(RegisterLayout layout)
{
    return layout == RegisterLayout::PartyWise || layout == RegisterLayout::ProductWise;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The third option is false in both cases. Only the file caption differs: empty for party-wise and
// product-wise, "File Name" for the rest.
PrintDialogFrame::Options RegisterWindow::frameOptions(RegisterLayout layout)
{
    // The party-wise and product-wise windows print to the screen or the printer only.
    if (byPartyOrProduct(layout))
        return {QStringLiteral("Destination"), QString(), false};
    return {QStringLiteral("Out Put"), QStringLiteral("File Name"), false};
}

// docId_ is copied from gCallDocId once, here; later changes to the global reach the window only
// through TakeDocumentId.
RegisterWindow::RegisterWindow(const QString& name, const QString& caption, RegisterSource source,
                               RegisterLayout layout, QWidget* parent)
    : PrintDialogFrame(name, caption, frameOptions(layout), parent),
      source_(source),
      layout_(layout),
      docId_(gCallDocId),
      ownCaption_(caption)
{
    // A child window of the main window, beside the others, not a modal dialog.
    setModal(false);

    // dd/MM/yyyy for the party-wise and product-wise layouts, dd-MM-yyyy for the others.
    const QString dateFormat = byPartyOrProduct(layout) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd-MM-yyyy");
    DTPFrDt = docui::picker(this, "DTPFrDt", dateFormat);
    DTPToDt = docui::picker(this, "DTPToDt", dateFormat);
    DTPFrDt->setDate(gFrDt);
    DTPToDt->setDate(IsDateInYear(QDate::currentDate()) ? QDate::currentDate() : gToDt);
    // The check never refuses. When the picker holds a date and both year bounds are valid, it
    // replaces the date with ClampToYear's result over [gFrDt, gToDt].
    for (ui::DatePicker* picker : {DTPFrDt, DTPToDt}) {
        picker->setRequired(true);
        ui::SetFieldCheck(picker, [picker] {
            if (!picker->isNull() && gFrDt.isValid() && gToDt.isValid())
                picker->setDate(ClampToYear(gFrDt, gToDt, picker->date()));
            return true;
        });
    }
    auto* dates = new QHBoxLayout;
    dates->addWidget(buddyLabel(QStringLiteral("From Date"), DTPFrDt, this));
    dates->addWidget(DTPFrDt);
    dates->addSpacing(12);
    dates->addWidget(buddyLabel(QStringLiteral("To Date"), DTPToDt, this));
    dates->addWidget(DTPToDt);
    dates->addStretch();
    body()->addLayout(dates);

    // Only these layouts create frSelected, OptAll, OptSelected and CmbSelected. The other layouts
    // leave them null, which currentRun and checkInputs test for.
    if (byPartyOrProduct(layout)) {
        const bool parties = layout == RegisterLayout::PartyWise;
        frSelected = new QGroupBox(parties ? QStringLiteral("Parties") : QStringLiteral("Products"), this);
        frSelected->setObjectName(QStringLiteral("frSelected"));
        OptAll = new QRadioButton(QStringLiteral("All"), frSelected);
        OptAll->setObjectName(QStringLiteral("OptAll"));
        OptSelected = new QRadioButton(QStringLiteral("Selected"), frSelected);
        OptSelected->setObjectName(QStringLiteral("OptSelected"));
        CmbSelected = docui::list(frSelected, "CmbSelected");
        CmbSelected->setMinimumContentsLength(32);
        ui::RefuseApostrophe(CmbSelected);
        auto* options = new QHBoxLayout;
        options->addWidget(OptAll);
        options->addWidget(OptSelected);
        options->addStretch();
        auto* chosen = new QHBoxLayout;
        chosen->addWidget(buddyLabel(QStringLiteral("Selected"), CmbSelected, frSelected));
        chosen->addWidget(CmbSelected, 1);
        auto* frame = new QVBoxLayout(frSelected);
        frame->addLayout(options);
        frame->addLayout(chosen);
        body()->addWidget(frSelected);

        // Starts on All with the list disabled, so a run selects every party or product until
        // Selected is clicked.
        OptAll->setChecked(true);
        CmbSelected->setEnabled(false);
        // "All" leaves the list's text and tag as they are; they are not read.
        connect(OptAll, &QRadioButton::clicked, this, [this] { CmbSelected->setEnabled(false); });
        connect(OptSelected, &QRadioButton::clicked, this, [this] { CmbSelected->setEnabled(true); });
        // The accepted name's id goes into CmbSelected's tag, which currentRun reads under
        // Selected.
        ui::SetFieldCheck(CmbSelected, [this] { return acceptSelectedName(); });
        fillSelectionList();
        setTabOrder(DTPToDt, OptAll);
        setTabOrder(OptAll, OptSelected);
        setTabOrder(OptSelected, CmbSelected);

        // The file choice is hidden to match the options that give no file caption.
        optFile->hide();
        txtFileName->hide();
    }

    // Only the summary has a prefix filter; currentRun reads it only while chkPref is checked.
    if (layout == RegisterLayout::Summary) {
        chkPref = new QCheckBox(QStringLiteral("Filter on prefix"), this);
        chkPref->setObjectName(QStringLiteral("chkPref"));
        txtPref = new QLineEdit(this);
        txtPref->setObjectName(QStringLiteral("txtPref"));
        txtPref->setMaximumWidth(120);
        auto* prefix = new QHBoxLayout;
        prefix->addWidget(chkPref);
        prefix->addWidget(txtPref);
        prefix->addStretch();
        body()->addLayout(prefix);
        setTabOrder(DTPToDt, chkPref);
        setTabOrder(chkPref, txtPref);
    }

    // The output frame, Ok and Close follow these boxes: the frame orders them when it is shown.
    setTabOrder(DTPFrDt, DTPToDt);
    // Sets the caption now that source_, layout_ and docId_ are known.
    captionByDocumentId();
    // The width is given in twips and converted by shell::Twips.
    setMinimumWidth(shell::Twips(5600));
}

// Called only for the party-wise and product-wise layouts. Any exception is shown as a warning and
// the list keeps whatever entries were added before it. Either way the list ends with nothing
// chosen.
void RegisterWindow::fillSelectionList()
{
    try {
        const auto entries = layout_ == RegisterLayout::PartyWise ? RegisterParties(*gcnMaster, gNewId)
                                                                  : RegisterProducts(*gcnMaster, gNewId);
        for (const auto& [name, id] : entries)
            ui::AddItem(CmbSelected, name, id);
    } catch (const std::exception& e) {
        prompt::message(QString::fromStdString(e.what()), prompt::Icon::Warning, QStringLiteral("Informative message"));
    }
    CmbSelected->setCurrentIndex(-1);
    CmbSelected->setEditText(QString());
}

// Retitles the window; the template and the next run follow the new id as well, since both read
// docId_.
void RegisterWindow::TakeDocumentId(int docId)
{
    docId_ = docId;
    captionByDocumentId();
}

void RegisterWindow::captionByDocumentId()
{
    // The order registers title themselves by their document id; the challan and invoice registers
    // are titled by the menu that opens them.
    if (source_ != RegisterSource::Orders)
        return;
    const QString caption = OrderRegisterCaption(layout_, docId_);
    // Falls back to the constructor's caption when OrderRegisterCaption gives nothing for this
    // layout and id.
    setWindowTitle(caption.isEmpty() ? ownCaption_ : caption);
}

// An empty text is accepted with tag 0. The lookup's id 0 means not found. The tag is set either
// way, so a refused name leaves 0, which checkInputs refuses under Selected.
bool RegisterWindow::acceptSelectedName()
{
    const QString typed = CmbSelected->currentText();
    if (typed.isEmpty()) {
        ui::SetTagId(CmbSelected, 0);
        return true;
    }
    long id = 0;
    try {
        id = layout_ == RegisterLayout::PartyWise ? FindRegisterParty(*gcnMaster, gNewId, typed)
                                                  : FindRegisterProduct(*gcnMaster, gNewId, typed);
    } catch (const std::exception& e) {
        prompt::message(QString::fromStdString(e.what()), prompt::Icon::Warning, QStringLiteral("Informative message"));
        return false;
    }
    ui::SetTagId(CmbSelected, id);
    if (id != 0)
        return true;
    prompt::message(layout_ == RegisterLayout::PartyWise ? QStringLiteral("Party Name does not found")
                                                         : QStringLiteral("Product Name doesn't found"),
                    prompt::Icon::Information, kValidation);
    return false;
}

// selectedId stays at its default unless the selection frame exists and Selected is on. The prefix
// is taken only while the summary's box is checked.
RegisterRun RegisterWindow::currentRun() const
{
    RegisterRun run;
    run.source = source_;
    run.layout = layout_;
    run.docId = docId_;
    run.from = DTPFrDt->date();
    run.to = DTPToDt->date();
    run.newId = gNewId;
    run.oldId = gOldId;
    if (OptSelected && OptSelected->isChecked())
        run.selectedId = ui::TagId(CmbSelected);
    if (chkPref && chkPref->isChecked())
        run.prefix = txtPref->text();
    return run;
}

// The checks run in this order: period order, financial year, a chosen party or product, then a
// template. The first failure is told and ends the check.
bool RegisterWindow::checkInputs()
{
    const RegisterRun run = currentRun();
    const PeriodFault fault = CheckPeriod(run.from, run.to, gFrDt, gToDt);
    if (fault == PeriodFault::FromAfterTo) {
        prompt::message(QStringLiteral("From Date Should not be Greater than To Date"), prompt::Icon::None,
                        prompt::kAppTitle);
        return false;
    }
    if (fault != PeriodFault::None) {
        prompt::message(QStringLiteral("Out of financial year."), prompt::Icon::Information, kValidation);
        (fault == PeriodFault::ToAfterYear ? DTPToDt : DTPFrDt)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (OptSelected && OptSelected->isChecked() && run.selectedId == 0) {
        prompt::message(layout_ == RegisterLayout::PartyWise ? QStringLiteral("Please Select the Party.")
                                                             : QStringLiteral("Please Select the product."),
                        prompt::Icon::Information, kValidation);
        CmbSelected->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // An empty template means no register exists for this source, layout and document id.
    if (reportTemplate().isEmpty()) {
        // Document id 0 comes from a sales menu while the company has no entry form for the year.
        prompt::message(docId_ == 0 ? QStringLiteral("There is no document kind to report on: no entry form is set "
                                                     "for this company and year (menu 'Utilities\\Entry Form Setting').")
                                    : QStringLiteral("There is no such register for the document id %1.").arg(docId_),
                        prompt::Icon::Information, kValidation);
        return false;
    }
    return true;
}

// Decided entirely by RegisterTemplate from the source, the layout and the current document id.
QString RegisterWindow::reportTemplate()
{
    return RegisterTemplate(source_, layout_, docId_);
}

// The template name is not used; the request is built from a fresh currentRun and the window's
// caption.
report::ReportRequest RegisterWindow::buildRequest(const QString&)
{
    return RegisterRequest(currentRun(), windowTitle());
}

void RegisterWindow::Ok()
{
    // Whatever fails in a run is told, and the window goes on serving the next run; the engine
    // produces a whole output or none.
    try {
        PrintDialogFrame::Ok();
    } catch (const std::exception& e) {
        prompt::message(QStringLiteral("%1 %2").arg(QString::fromStdString(e.what()), objectName()),
                        prompt::Icon::Warning, QStringLiteral("Informative message"));
    }
}

void RegisterWindow::reject()
{
    // Close and Esc close the child window with its frame.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        PrintDialogFrame::reject();
}

void RegisterWindow::closeEvent(QCloseEvent* event)
{
    // The frame asks the window before it closes; a dialog's own answer would reject, which closes
    // the frame again, and refuse.
    event->accept();
}

// Each subclass fixes only the object name, the caption, the source and the layout.
RptWIPDatewise::RptWIPDatewise(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptWIPDatewise"), QStringLiteral("Delivery Challan Report - Date Wise"),
                     RegisterSource::StockDocuments, RegisterLayout::DateWise, parent)
{
}

RptWIPPrtyWse::RptWIPPrtyWse(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptWIPPrtyWse"), QStringLiteral("Delivery Challan Report - Party Wise"),
                     RegisterSource::StockDocuments, RegisterLayout::PartyWise, parent)
{
}

RptWIPPrdWse::RptWIPPrdWse(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptWIPPrdWse"), QStringLiteral("Delivery Challan Report - Product Wise"),
                     RegisterSource::StockDocuments, RegisterLayout::ProductWise, parent)
{
}

RptWIPSummary::RptWIPSummary(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptWIPSummary"), QStringLiteral("Delivery Challan Report - Summary"),
                     RegisterSource::StockDocuments, RegisterLayout::Summary, parent)
{
}

RptSODatewise::RptSODatewise(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptSODatewise"), QStringLiteral("Date Wise Sales Order Report"),
                     RegisterSource::Orders, RegisterLayout::DateWise, parent)
{
}

RptSOPrtyWse::RptSOPrtyWse(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptSOPrtyWse"), QStringLiteral("Party wise Sales Order Report"),
                     RegisterSource::Orders, RegisterLayout::PartyWise, parent)
{
}

RptSOPrdWse::RptSOPrdWse(QWidget* parent)
    : RegisterWindow(QStringLiteral("RptSOPrdWse"), QStringLiteral("Product Wise Sales Order Report"),
                     RegisterSource::Orders, RegisterLayout::ProductWise, parent)
{
}

// Several menu names can share one factory. For example, "mnuDCRptDt2" and "mnuSalRptDt2" both
// open an RptWIPDatewise. Each factory passes the main window it is given as the new window's
// parent.
void RegisterPeriodRegisters()
{
    auto add = [](std::initializer_list<const char*> menus, shell::WindowFactory factory) {
        for (const char* menu : menus)
            shell::RegisterWindow(QString::fromLatin1(menu), factory);
    };
    add({"mnuDCRptDt2", "mnuSalRptDt2"}, [](QWidget* main) -> QWidget* { return new RptWIPDatewise(main); });
    add({"mnuDCRptPrt2", "mnuSalRptPrt2"}, [](QWidget* main) -> QWidget* { return new RptWIPPrtyWse(main); });
    add({"mnuDCRptPrd2", "mnuSalRptPrd2"}, [](QWidget* main) -> QWidget* { return new RptWIPPrdWse(main); });
    add({"nmuDCRptSum2", "mnuSalRptSum2"}, [](QWidget* main) -> QWidget* { return new RptWIPSummary(main); });
    add({"mnuSODT2"}, [](QWidget* main) -> QWidget* { return new RptSODatewise(main); });
    add({"mnuSOPrt2"}, [](QWidget* main) -> QWidget* { return new RptSOPrtyWse(main); });
    add({"mnuSOPrd2"}, [](QWidget* main) -> QWidget* { return new RptSOPrdWse(main); });
}

} // namespace reports

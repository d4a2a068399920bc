/*
 * Holds the shared print dialog and the mapping from company formula choices to named formula
 * values. The constructor lays out, top to bottom, the dialog's body, the output frame, the
 * below-output area and the buttons, and wires the options and buttons. On the first show,
 * orderTabStops rebuilds the tab chain by section and focuses the first usable control. Ok runs
 * checkInputs, chosenOutput, reportTemplate with requireTemplate, then buildRequest, and hands the
 * result to run, which fills in the destination and reaches report::RunReport.
 */
#include "PrintDialogFrame.h"

#include "ReportOutput.h"
#include "RunProgressDialog.h"

#include "Globals.h"
#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace reports {

std::vector<report::Formula> CompanyFormulas(std::initializer_list<CompanyFormula> which)
{
    // The output follows the order of `which`: a repeated choice gives a repeated entry, and an
    // empty list gives an empty vector.
    std::vector<report::Formula> formulas;
    for (CompanyFormula f : which) {
        switch (f) {
        case CompanyFormula::Name: formulas.emplace_back(QStringLiteral("CompName"), gCompName); break;
        case CompanyFormula::Add1: formulas.emplace_back(QStringLiteral("CompAdd1"), gCompAdd1); break;
        case CompanyFormula::Add2: formulas.emplace_back(QStringLiteral("CompAdd2"), gCompAdd2); break;
        case CompanyFormula::City: formulas.emplace_back(QStringLiteral("CompCity"), gCompCity); break;
        case CompanyFormula::Pin: formulas.emplace_back(QStringLiteral("CompPin"), gCompPin); break;
        case CompanyFormula::State: formulas.emplace_back(QStringLiteral("CompState"), gCompState); break;
        case CompanyFormula::Phone: formulas.emplace_back(QStringLiteral("CompPhone"), gCompPhone); break;
        case CompanyFormula::PhoneAndPhone2:
            // Phones "111" and "222" give "111 / 222"; an empty second phone still leaves the
            // trailing " / ".
            formulas.emplace_back(QStringLiteral("CompPhone"), gCompPhone + QStringLiteral(" / ") + gCompPhone2);
            break;
        // This carries the same value as Phone, only under the name CompPhone1.
        case CompanyFormula::Phone1: formulas.emplace_back(QStringLiteral("CompPhone1"), gCompPhone); break;
        case CompanyFormula::Lst: formulas.emplace_back(QStringLiteral("LST"), gCompSstNo); break;
        case CompanyFormula::Cst: formulas.emplace_back(QStringLiteral("CST"), gCompCstNo); break;
        case CompanyFormula::EccCode: formulas.emplace_back(QStringLiteral("ECCCODE"), gCompEccNo); break;
        // EccCode and EccNo carry the same gCompEccNo under two different names.
        case CompanyFormula::EccNo: formulas.emplace_back(QStringLiteral("CompEccNo"), gCompEccNo); break;
        case CompanyFormula::ExRegNo: formulas.emplace_back(QStringLiteral("CompExRegNo"), gCompExRegNo); break;
        }
    }
    return formulas;
}

std::vector<report::Formula> CompanyAddressFormulas()
{
    using F = CompanyFormula;
    return CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin});
}

PrintDialogFrame::PrintDialogFrame(const QString& objectName, const QString& caption, const Options& options,
                                   QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    // The generic lambda returns the pointer with its own type, so each member keeps its exact
    // widget type.
    auto named = [this](auto* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    frOutPut = named(new QGroupBox(options.outputCaption, this), "frOutPut");
    optScreen = named(new QRadioButton(QStringLiteral("&Screen"), frOutPut), "optScreen");
    optPrinter = named(new QRadioButton(QStringLiteral("&Printer"), frOutPut), "optPrinter");
    optFile = named(new QRadioButton(QStringLiteral("&File"), frOutPut), "optFile");
    txtFileName = named(new QLineEdit(frOutPut), "txtFileName");
    cmdOk = named(new QPushButton(QStringLiteral("&Ok"), this), "cmdOk");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");

    // These row layouts get a parent when addLayout adopts them below.
    auto* optionsRow = new QHBoxLayout;
    optionsRow->addWidget(optScreen);
    optionsRow->addWidget(optPrinter);
    optionsRow->addWidget(optFile);
    optionsRow->addStretch();
    auto* fileRow = new QHBoxLayout;
    // An empty fileLabel leaves the box with no label and no buddy.
    if (!options.fileLabel.isEmpty()) {
        auto* label = new QLabel(options.fileLabel, frOutPut);
        label->setBuddy(txtFileName);
        fileRow->addWidget(label);
    }
    // Stretch factor 1 gives the box the row's spare width.
    fileRow->addWidget(txtFileName, 1);
    auto* frame = new QVBoxLayout(frOutPut);
    frame->addLayout(optionsRow);
    frame->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdClose);

    body_ = new QVBoxLayout;
    belowOutput_ = new QVBoxLayout;
    // Adding order fixes the page from top to bottom; the stretch keeps the buttons at the foot.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    layout->addWidget(frOutPut);
    layout->addLayout(belowOutput_);
    layout->addStretch();
    layout->addLayout(buttons);

    optScreen->setChecked(true);
    // With switching on, the box starts disabled to match the checked Screen option; with
    // switching off, it is always enabled.
    txtFileName->setEnabled(!options.optionsSwitchFileBox);
    // Connecting clicked rather than toggled means only clicks update the box, not setChecked
    // calls.
    for (QRadioButton* option : {optScreen, optPrinter, optFile})
        connect(option, &QRadioButton::clicked, this, &PrintDialogFrame::optionClicked);
    // Calling through a lambda dispatches to the subclass's Ok override.
    connect(cmdOk, &QPushButton::clicked, this, [this] { Ok(); });
    // Close leaves without a check of the field left; Esc is the dialog's own reject.
    ui::SetCausesValidation(cmdClose, false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    ui::InstallFormKeys(this);
}

namespace {

// Whether the layout, or one nested in it, holds the widget or one of its ancestors.
bool layoutHolds(QLayout* layout, const QWidget* w)
{
    // The search recurses into nested layouts, so a widget anywhere under belowOutput_ is found.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // isAncestorOf also counts a control inside a group box that the layout holds.
        if (const QWidget* held = item->widget(); held && (held == w || held->isAncestorOf(w)))
            return true;
        if (QLayout* inner = item->layout(); inner && layoutHolds(inner, w))
            return true;
    }
    return false;
}

} // namespace

void PrintDialogFrame::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show sets the order and focus; a later show keeps them as they are.
    if (opened_)
        return;
    opened_ = true;
    if (QWidget* first = orderTabStops())
        first->setFocus(Qt::OtherFocusReason);
}

QWidget* PrintDialogFrame::orderTabStops()
{
    // The controls that can take the focus, in the order the chain has them now: a compound control
    // (a date picker, an editable list) counts once, by its outer widget. An option of a group that
    // is not chosen is among them: Qt keeps it out of the Tab keys only until it is chosen.
    std::vector<QWidget*> stops;
    // The walk goes round the focus chain from the dialog back to itself. It skips widgets outside
    // the dialog and widgets with NoFocus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->focusPolicy() == Qt::NoFocus)
            continue;
        bool inner = false;
        // A widget with a focusable ancestor below the dialog is an inner part, such as the line
        // edit of an editable combo box, so only the outer widget is kept.
        for (QWidget* up = w->parentWidget(); up && up != this && !inner; up = up->parentWidget())
            inner = up->focusPolicy() != Qt::NoFocus;
        if (!inner)
            stops.push_back(w);
    }
    enum Section { Dialog, Output, Below, Buttons };
    auto sectionOf = [this](const QWidget* w) {
        if (w == cmdOk || w == cmdClose)
            return Buttons;
        if (frOutPut->isAncestorOf(w))
            return Output;
        return layoutHolds(belowOutput_, w) ? Below : Dialog;
    };
    // A stable sort keeps the chain's order within each section, so the dialog's own boxes stay in
    // the order it gave them.
    std::stable_sort(stops.begin(), stops.end(),
                     [&](const QWidget* a, const QWidget* b) { return sectionOf(a) < sectionOf(b); });
    // For n stops, n-1 calls link each stop to the next.
    for (std::size_t i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);
    // The first stop that takes Tab focus and is enabled and visible wins, so the disabled file
    // box is passed over. With no such stop, the result is null.
    for (QWidget* w : stops)
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    return nullptr;
}

void PrintDialogFrame::optionClicked()
{
    // With switching on, clicking File enables the box, and clicking Screen or Printer disables
    // it.
    if (options_.optionsSwitchFileBox)
        txtFileName->setEnabled(optFile->isChecked());
}

std::optional<ChosenOutput> PrintDialogFrame::chosenOutput()
{
    // Printer is checked first. For Printer and Screen the file name is left empty.
    if (optPrinter->isChecked())
        return ChosenOutput{report::Destination::Printer, QString()};
    if (!optFile->isChecked())
        return ChosenOutput{report::Destination::Screen, QString()};
    // NamesNoFile judges the box's text together with gAppPath. When it rejects the text, the
    // message is shown, the focus goes to the box and no output is returned.
    if (report::NamesNoFile(txtFileName->text(), gAppPath)) {
        prompt::message(report::kNoFileNameMessage, prompt::Icon::Information, QStringLiteral("Validation message"));
        txtFileName->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    // The text is handed over as typed, without trimming.
    return ChosenOutput{report::Destination::File, txtFileName->text()};
}

bool PrintDialogFrame::requireTemplate(const QString& templateName)
{
    // Only an empty name fails this check.
    if (!templateName.isEmpty())
        return true;
    prompt::message(QStringLiteral("Please set Report File"), prompt::Icon::Information,
                    QStringLiteral("Validation Message"));
    return false;
}

bool PrintDialogFrame::run(report::ReportRequest request, const ChosenOutput& output, report::RunProgress* progress)
{
    // These overwrite whatever buildRequest set. Because the request is taken by value, the
    // caller's copy is unchanged.
    request.destination = output.destination;
    request.outputFile = output.fileName;
    if (progress)
        return report::RunReport(request, progress);
    // The local progress dialog lives until RunReport returns and is then destroyed.
    report::RunProgressDialog own(this);
    return report::RunReport(request, &own);
}

void PrintDialogFrame::Ok()
{
    // The dialog's own checks come before the output and the template, so a failed check shows no
    // output or template message.
    if (!checkInputs())
        return;
    const auto output = chosenOutput();
    if (!output)
        return;
    const QString templateName = reportTemplate();
    if (!requireTemplate(templateName))
        return;
    run(buildRequest(templateName), *output);
}

} // namespace reports

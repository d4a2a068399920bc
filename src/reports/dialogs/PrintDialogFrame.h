#pragma once

// The frame every print dialog shares: the output frame "Out Put" with "&Screen" (set at open),
// "&Printer" and "&File", the file-name box, "&Ok" and "&Close" (the cancel button: Esc, no
// validation of the field left), Enter moving on as Tab. A dialog derives from it, puts its own
// controls into body() and answers two hooks: the template it prints and the request it hands over.
//
// The Ok sequence, in the order every dialog follows unless it overrides Ok():
//   1. checkInputs()       the dialog's own checks (dates, choices); false stops
//   2. the output          "&File" with a name empty or of blanks only: "Please enter correct
//                          file name." ("Validation message"), the focus into the box, stop
//   3. reportTemplate()    empty: "Please set Report File" ("Validation Message"), stop
//   4. buildRequest()      selection, formulas, data files, sub-reports
//   5. the run             through the report runner in force, with a busy cursor and, past a
//                          second, a progress dialog with Cancel (RunProgressDialog.h); the
//                          dialog stays open
//
// A dialog with another order or several runs (a choice of templates, a text mode) overrides Ok()
// and uses chosenOutput(), requireTemplate() and run() as its steps.
//
// The keys follow the page from the top: when it is first shown, the frame puts its own controls
// after the dialog's in the tab order (the dialog's boxes in the order it gave them, the output
// frame, the controls below it, Ok, Close) and the focus on the first box, so that a report window
// opens on its first box as a document window does and not on an output option, where a Space
// would choose the printer.

#include "ReportRequest.h"

#include <QDialog>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QVBoxLayout;

namespace reports {

// The company formulas, each under the name the templates know and with the value the open
// company gives (Globals.h).
enum class CompanyFormula {
    Name,            // CompName
    Add1,            // CompAdd1
    Add2,            // CompAdd2
    City,            // CompCity
    Pin,             // CompPin
    State,           // CompState
    Phone,           // CompPhone: the phone
    PhoneAndPhone2,  // CompPhone: the phone, " / " and the second phone
    Phone1,          // CompPhone1: the phone (period registers)
    Lst,             // LST: the sales-tax number
    Cst,             // CST: the central sales-tax number
    EccCode,         // ECCCODE: the excise control code (order print)
    EccNo,           // CompEccNo
    ExRegNo,         // CompExRegNo
};
// In the order given, which is the order of the template's slots.
std::vector<report::Formula> CompanyFormulas(std::initializer_list<CompanyFormula> which);
// Name, Add1, Add2, City and Pin: what every dialog gives.
std::vector<report::Formula> CompanyAddressFormulas();

// The output a dialog's options chose.
struct ChosenOutput {
    report::Destination destination = report::Destination::Screen;
    QString fileName;   // with File: the box's text as typed
};

class PrintDialogFrame : public QDialog {
    Q_OBJECT
public:
    QGroupBox* frOutPut = nullptr;
    QRadioButton* optScreen = nullptr;
    QRadioButton* optPrinter = nullptr;
    QRadioButton* optFile = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdClose = nullptr;

    // cmdOk: the sequence above.
    virtual void Ok();

protected:
    struct Options {
        QString outputCaption = QStringLiteral("Out Put");
        QString fileLabel;                // a label before the file-name box; none when empty
        bool optionsSwitchFileBox = true; // Screen and Printer disable the box, File enables it
    };
    PrintDialogFrame(const QString& objectName, const QString& caption, const Options& options, QWidget* parent);

    // Where the dialog puts its own controls, above the output frame.
    QVBoxLayout* body() const { return body_; }
    // Where it puts controls that belong after the output frame (the invoices' print mode).
    QVBoxLayout* belowOutput() const { return belowOutput_; }

    void showEvent(QShowEvent* event) override;

    virtual bool checkInputs() { return true; }
    // The template's name as the settings keep it; empty when none is set (any message of the
    // look-up has been shown; the frame then says "Please set Report File").
    virtual QString reportTemplate() = 0;
    // Everything but the destination and the output file, which the frame puts in.
    virtual report::ReportRequest buildRequest(const QString& templateName) = 0;

    // Steps of the sequence, for a dialog that orders them itself.
    std::optional<ChosenOutput> chosenOutput();
    static bool requireTemplate(const QString& templateName);
    // `progress`: a run the dialog has begun itself (its own work before the report); by default one
    // of the run's own, over this dialog.
    bool run(report::ReportRequest request, const ChosenOutput& output, report::RunProgress* progress = nullptr);

private:
    void optionClicked();
    // The tab order described above; returns the first box that can take the focus.
    QWidget* orderTabStops();

    Options options_;
    bool opened_ = false;
    QVBoxLayout* body_ = nullptr;
    QVBoxLayout* belowOutput_ = nullptr;
};

} // namespace reports

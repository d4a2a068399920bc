#pragma once

// The pending link report "Pending Report" (RptPendLink) and the executed link report "Non Pending
// Report" (RptNonPendLink): child windows of the main window, opened from "&Pending Reports" and
// "&Executed/Adjusted Reports". The user chooses a link definition, a period or one base document,
// optionally a job-work mark, a colour, a party and a product, and the output; Ok checks the inputs,
// fills the work tables under a run id of the window's own (LinkReport.h) and hands that run to the
// report template RptPend_NonPend. A run's rows stay until the window runs again or closes.

#include "LinkReport.h"
#include "PrintDialogFrame.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace ui {
class DatePicker;
}

class LinkReportWindow : public reports::PrintDialogFrame {
    Q_OBJECT
public:
    ~LinkReportWindow() override;

    QLabel* lblLink = nullptr;
    QComboBox* CboLink = nullptr;          // tag: the accepted definition's AgQDefId
    QLabel* lblPend = nullptr;
    QLabel* lblBaseMdl = nullptr;          // tag: the base kind's DocId; caption: its name
    QCheckBox* chkSingle = nullptr;
    QLineEdit* txtDocNo = nullptr;
    QLabel* lblFrDt = nullptr;
    ui::DatePicker* DTPFrDt = nullptr;
    QLabel* lblToDt = nullptr;
    ui::DatePicker* DTPToDt = nullptr;
    QLabel* lblJW = nullptr;
    QLineEdit* TxtJW = nullptr;
    QLabel* lblClr = nullptr;
    QLineEdit* TxtColor = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptSelect = nullptr;
    QLineEdit* TxtParty = nullptr;         // tag: the accepted party's ActId
    QComboBox* CboParty = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* OptAllPrd = nullptr;
    QRadioButton* OptSelPrd = nullptr;
    QLineEdit* TxtPrdCode = nullptr;       // tag: the accepted product's PrdId
    QComboBox* CboProduct = nullptr;
    QProgressBar* PrgBar1 = nullptr;

    // Ok: the checks, the build, then the output and the report. The build and the report are one
    // run: a busy cursor, past a second a progress dialog with Cancel, and PrgBar1 moving through
    // both (RunProgressDialog.h). A run cancelled in the build keeps no rows; in the report, no
    // output.
    void Ok() override;

    // Steps of a run, for tests. ValidateFilters shows the refusal and moves the focus.
    bool ValidateFilters();
    // Builds the work rows; false after a failure has been shown or when the run was stopped.
    // `progress`: the run's, when it goes on to the report.
    bool BuildList(report::RunProgress* progress = nullptr);

    // The run id the window's rows stand under (0: none).
    long runId() const { return rowsRunId_; }
    // The run id the last report selected.
    long reportedRunId() const { return reportedRunId_; }

protected:
    LinkReportWindow(linkreport::ReportKind kind, const QString& objectName, const QString& caption,
                     QWidget* parent);

    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;

private:
    void buildControls();
    void loadWindow();
    void FillLinkLists();
    bool SetLinkByName();
    bool SetPartyByCode();
    bool SetPartyByName();
    bool SetProductByCode();
    bool SetProductByName();
    void partyOptionClicked();
    void productOptionClicked();
    void singleClicked();
    linkreport::Inputs inputs() const;
    linkreport::Filters filters() const;

    linkreport::ReportKind kind_;
    long rowsRunId_ = 0;
    long reportedRunId_ = 0;
};

class RptPendLink : public LinkReportWindow {
    Q_OBJECT
public:
    explicit RptPendLink(QWidget* parent = nullptr);
};

class RptNonPendLink : public LinkReportWindow {
    Q_OBJECT
public:
    explicit RptNonPendLink(QWidget* parent = nullptr);
};

namespace reports {

// "mnuPendRpt1" and "mnuExRpts1" in the window registry.
void RegisterLinkReportWindows();

} // namespace reports

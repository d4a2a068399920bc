#pragma once

// The period registers: child windows of the main window that print the documents of one document
// id over a period of the open financial year. The stock-document registers (challans, invoices)
// serve both the "&DC Reports" and the "&Sales Reports" menu, which re-title them and hand them
// their document id; the order registers serve "Sales &Order Reports".
//
// A window takes its document id from gCallDocId when it is made and from the main window
// (shell::TakesMenuDocumentId) when its menu is chosen again, and keeps it for every run.
//
// Ok: the period's checks, the party or product chosen, a template for the document id (none, as
// for id 0 when no entry form is set: a message and nothing is run), the output, then the request
// of RegisterRequest.h through the report engine. The window stays open after a run; a failure of
// a run is told and the window goes on serving the next.

#include "PrintDialogFrame.h"
#include "RegisterRequest.h"

#include "WindowRegistry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace ui {
class DatePicker;
}

namespace reports {

class RegisterWindow : public PrintDialogFrame, public shell::TakesMenuDocumentId {
    Q_OBJECT
public:
    ui::DatePicker* DTPFrDt = nullptr;
    ui::DatePicker* DTPToDt = nullptr;
    // Party-wise and product-wise windows: frame "Parties" or "Products".
    QGroupBox* frSelected = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* OptSelected = nullptr;
    QComboBox* CmbSelected = nullptr;   // the tag holds the accepted party's or product's id
    // The summary window.
    QCheckBox* chkPref = nullptr;
    QLineEdit* txtPref = nullptr;

    int documentId() const { return docId_; }
    void TakeDocumentId(int docId) override;

    // What the controls give for a run now.
    RegisterRun currentRun() const;

    void Ok() override;
    void reject() override;

protected:
    RegisterWindow(const QString& name, const QString& caption, RegisterSource source, RegisterLayout layout,
                   QWidget* parent);

    void closeEvent(QCloseEvent* event) override;
    bool checkInputs() override;
    QString reportTemplate() override;
    report::ReportRequest buildRequest(const QString& templateName) override;

private:
    static Options frameOptions(RegisterLayout layout);
    bool acceptSelectedName();
    void captionByDocumentId();
    void fillSelectionList();

    RegisterSource source_;
    RegisterLayout layout_;
    int docId_ = 0;
    QString ownCaption_;
};

// The challan and invoice registers.
class RptWIPDatewise : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptWIPDatewise(QWidget* parent = nullptr);
};
class RptWIPPrtyWse : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptWIPPrtyWse(QWidget* parent = nullptr);
};
class RptWIPPrdWse : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptWIPPrdWse(QWidget* parent = nullptr);
};
class RptWIPSummary : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptWIPSummary(QWidget* parent = nullptr);
};

// The order registers.
class RptSODatewise : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptSODatewise(QWidget* parent = nullptr);
};
class RptSOPrtyWse : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptSOPrtyWse(QWidget* parent = nullptr);
};
class RptSOPrdWse : public RegisterWindow {
    Q_OBJECT
public:
    explicit RptSOPrdWse(QWidget* parent = nullptr);
};

// Registers the windows under the menu names that open them ("mnuDCRptDt2", "mnuSalRptDt2", ...).
void RegisterPeriodRegisters();

} // namespace reports

#pragma once

// The order amendment window: picks a saved sales order of the company and year, shows its header
// locked, and takes the amended lines, terms, special fields, cess, remark and effective date,
// numbered in the amendment series, on the document-window frame. Its lines, terms and special
// fields are the order window's (OrderGrids) under the amendment's rules; what the user enters is
// read into an OrderAmendment, AmendmentCalc checks it and AmendmentStore reads and writes it.

#include "AmendmentStore.h"
#include "DocumentWindow.h"
#include "OrderAmendment.h"
#include "OrderGrids.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the amendment window reaches elsewhere besides the shared document services; tests put their
// own answers in.
struct AmendmentWindowServices {
    // The order search for the kind in gCallDocId, modally; the SPOrdId picked, 0 for none.
    std::function<long(QWidget* parent)> searchOrder;
    // The amendment search for the kind in gCallDocId, modally; the SPOAId picked, 0 for none.
    std::function<long(QWidget* parent)> searchAmendment;
};
AmendmentWindowServices& AmendmentServices();

class frmSOAmend : public DocumentWindow, public OrderGridColumns {
    Q_OBJECT
public:
    explicit frmSOAmend(QWidget* parent = nullptr);
    ~frmSOAmend() override;

    // What the window holds, read from its controls.
    OrderAmendment amendment() const;
    bool strictFields() const { return strictFields_; }
    int cessEntryMode() const { return grids_->cessEntryMode(); }

    void PickOrderForAmendment();          // CmdSO
    void ComputeTotals();
    bool ValidateDocument();
    void EditDocument() override;          // cmdEdit: guard, password, edit mode
    void DeleteClicked() override;         // cmdDelete: password, guards, question, delete
    // The header fields that come from the order stay as the order has them.
    void LockOrderFields();

    // Header controls (the prefix, number and amendment date DTPDocDate are the frame's).
    QLineEdit* txtSoNo = nullptr;
    QPushButton* CmdSO = nullptr;
    ui::DatePicker* DTPSoNo = nullptr;
    ui::DatePicker* DTPEffective = nullptr;
    QComboBox* CboType = nullptr;
    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
    QCheckBox* ChOpen = nullptr;
    QLineEdit* TxtCustomer = nullptr;
    QComboBox* CboCustomer = nullptr;
    QLineEdit* TxtJW = nullptr;
    QLineEdit* TxtColor = nullptr;
    // The shared lower part.
    QPlainTextEdit* txtRemarks = nullptr;
    QLineEdit* TxtETRate = nullptr;
    QLineEdit* TxtETVal = nullptr;
    QLabel* lblTotQty = nullptr;
    QLabel* lblTotAmt = nullptr;
    QLabel* lblTotDisc = nullptr;
    QLabel* lblTotED = nullptr;
    QLabel* lblTotStax = nullptr;
    QLabel* LblNetAmt = nullptr;
    QLabel* LblNetAmt1 = nullptr;
    ui::LineGrid* fg = nullptr;
    QComboBox* CboPrd = nullptr;
    QComboBox* CboUnit = nullptr;
    QComboBox* CboTax = nullptr;
    ui::LineGrid* fgTerm = nullptr;
    QComboBox* CboTerm = nullptr;
    ui::LineGrid* fgExtra = nullptr;

protected:
    bool ShowDocument(long id) override;
    bool SaveDocument() override;
    double netAmount() const override { return grids_->net(); }
    long runSearchDialog() override;
    bool dateInYearRequired() const override { return false; }
    bool clampsDate() const override { return false; }

    void SetupGrids() override;
    void FillLists() override;
    void SetFieldLimits() override;
    void LoadSettings() override;
    void resetFields() override;
    void enableFields(Mode mode) override;

private:
    void buildFields();
    void hideEditors();
    void showOrderHeader(const SalesOrder& o);
    void focusField(const OrderCheck& check);
    std::optional<double> issuedFloor(int prdId);

    std::unique_ptr<AmendmentStore> store_;
    OrderGrids* grids_ = nullptr;
    // The amended order's header as stored (spOrdId 0 while none is picked).
    SalesOrder order_;
    bool strictFields_ = false;
};

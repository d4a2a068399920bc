#pragma once

// The sales order window (document id 1): header fields, the item grid with its floating editors and
// line arithmetic, the totals with the education cess, the terms and special-field grids, the copy
// of an earlier order, Load from Link, and the display, checks, edit and delete of a stored order, on
// the document-window frame. What the user enters is read into a SalesOrder; OrderCalc does the
// arithmetic and checks, OrderStore the reading and writing.

#include "AccountBoxes.h"
#include "DocumentWindow.h"
#include "OrderCalc.h"
#include "OrderGrids.h"
#include "OrderStore.h"
#include "SalesOrder.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class LineGrid;
}

// What the order window reaches elsewhere besides the shared document services; tests put their own
// answers in.
struct OrderWindowServices {
    // The order search for the kind in gCallDocId, modally; the SPOrdId picked, 0 for none.
    std::function<long(QWidget* parent)> searchOrder;
};
OrderWindowServices& OrderServices();

class frmSO : public DocumentWindow, public PendingLineReceiver, public OrderGridColumns {
    Q_OBJECT
public:
    explicit frmSO(QWidget* parent = nullptr);
    ~frmSO() override;

    // What the window holds, read from its controls: header, filled lines (not the blank entry row),
    // terms, special-field values, status and ids of the order shown.
    SalesOrder order() const;
    bool strictFields() const { return strictFields_; }
    bool zeroExciseAllowed() const { return zeroExciseAllowed_; }
    QString sttsId() const { return sttsId_; }
    bool isLinkedDoc() const { return isLinkedDoc_; }
    int cessEntryMode() const { return grids_->cessEntryMode(); }

    // Roles of the order that other windows and dialogs call.
    void ComputeTotals();
    bool ValidateDocument();
    void LoadFromLink();                   // CmdLink
    // Called by the pending-line selection's Done: the lines ticked become the order's lines.
    void ShowGrid(const std::vector<SelectedPendingLine>& rows) override;
    bool LoadOrderByOldNo();               // leaving TxtOldSoNo; false keeps the focus there
    void OpenQuantityClicked();            // ChOpen
    void EditDocument() override;          // cmdEdit: guards, password, edit mode
    void DeleteClicked() override;         // cmdDelete: password, guards, question, delete

    // Header controls (the prefix, number and order date DTPOrder are the frame's).
    QComboBox* CboType = nullptr;
    QLineEdit* TxtOldSoNo = nullptr;
    QPushButton* CmdLink = nullptr;
    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
    QCheckBox* ChOpen = nullptr;
    QLineEdit* TxtCustomer = nullptr;
    QComboBox* CboCustomer = nullptr;
    QLineEdit* TxtJW = nullptr;
    QLineEdit* TxtColor = nullptr;
    QComboBox* cmbChptNo = nullptr;
    QComboBox* CboExGood = nullptr;
    ui::DatePicker* DTPEffective = nullptr;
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
    // The grids and their list editors (the text editors are the grids' own: "txtGrid" of fg,
    // "txtValue" of fgTerm, "TxtExtra" of fgExtra).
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

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFields();
    void hideEditors();
    // The header of a stored order (all but prefix, number, date and status, which only the display
    // of a stored order takes) and its grids.
    void showHeader(const SalesOrder& o);
    void FillDocumentGrid(const SalesOrder& o);
    void setOpenTick(bool ticked);
    void lockLinked();
    void focusField(const OrderCheck& check);

    // Header look-ups.
    bool exGoodLeft();

    std::unique_ptr<OrderStore> store_;
    AccountBoxes accounts_;
    AccountBoxes::Pair party_;
    AccountBoxes::Pair customer_;
    OrderGrids* grids_ = nullptr;
    QString sttsId_ = kSttsIdNormal;
    bool isLinkedDoc_ = false;
    bool linkRowsLoaded_ = false;
    bool strictFields_ = false;
    bool zeroExciseAllowed_ = false;
    bool keepHeader_ = false;      // an edited order that was drawn on or scheduled
    long lnkTrn1Id_ = 0;
    // The "Old SO NO" text last copied from: leaving the box again without changing it keeps what
    // was typed since.
    QString copiedFrom_;
    int agQDefId_ = 0;
    // The definition picked for the selection that is open: it becomes the order's only when the
    // selection hands over lines.
    int pickedAgQDefId_ = 0;
};

#pragma once

// The delivery challan window (document id 164): header fields, the line grid with its floating
// editors, the net total, the checks before saving and the display of a stored challan, on the
// document-window frame. What the user enters is read into a DeliveryChallan; ChallanCalc does the
// arithmetic and checks, ChallanStore the reading and writing.

#include "AccountBoxes.h"
#include "Challan.h"
#include "ChallanStore.h"
#include "ChallanCalc.h"
#include "ChallanFromLinks.h"
#include "DocLookups.h"
#include "DocumentWindow.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class LineGrid;
}

class frmDC164 : public DocumentWindow, public PendingLineReceiver {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        ColSrNo = 0, ColCode, ColName, ColPackNos, ColPacking, ColQty, ColUnit, ColRate, ColAmount, ColRemark,
        ColPrdId, ColPackId, ColLnkNew2Id, ColLnkNew1Id, ColBalance, ColBaseRate, ColUnitId, ColBaseSrNo,
        ColCount
    };

    explicit frmDC164(QWidget* parent = nullptr);
    ~frmDC164() override;

    // What the window holds, read from its controls: header, filled lines (not the blank entry
    // row), status and ids of the challan shown.
    DeliveryChallan challan() const;
    bool strictFields() const { return strictFields_; }
    QString sttsId() const { return sttsId_; }
    bool isLinkedDoc() const { return isLinkedDoc_; }

    // Roles of the challan that other windows and dialogs call.
    void ComputeTotals();
    bool ValidateDocument();
    void LoadFromLink();
    // Called by the pending-line selection's Done: the lines ticked become the challan's lines and
    // the first line's base gives the header its references.
    void ShowGrid(const std::vector<SelectedPendingLine>& rows) override;
    void SelectCompany();                 // CmdSelComp
    bool CopyChallanFromCompany();        // leaving TxtDCNo; false keeps the focus there
    void EditDocument() override;     // cmdEdit: guards, password, edit mode
    void DeleteClicked() override;    // cmdDelete: password, guard, question, delete

    // Header controls.
    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
    QLineEdit* TxtCustomer = nullptr;
    QComboBox* CboCustomer = nullptr;
    QLineEdit* TxtJW = nullptr;
    QLineEdit* TxtColor = nullptr;
    QLineEdit* TxtOrderNo = nullptr;
    ui::DatePicker* DTPOrderDate = nullptr;
    QLineEdit* TxtInvNo = nullptr;
    ui::DatePicker* DTPInvDate = nullptr;
    QLineEdit* TxtLRNo = nullptr;
    ui::DatePicker* DTPLRDate = nullptr;
    QLineEdit* TxtTnpt = nullptr;
    QLineEdit* txtVehNo = nullptr;
    QPlainTextEdit* txtRmk = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* LblNet = nullptr;
    QLabel* lblCompName = nullptr;
    QLineEdit* TxtDCNo = nullptr;
    QPushButton* CmdSelComp = nullptr;
    QPushButton* CmdLink = nullptr;
    // The line grid and its list editors (the text editor is Fg->textEditor(), "txtGrid").
    ui::LineGrid* Fg = nullptr;
    QComboBox* CboPrd = nullptr;
    QComboBox* CboPack = nullptr;
    QComboBox* CboUnit = nullptr;

protected:
    bool ShowDocument(long id) override;
    bool SaveDocument() override;
    double netAmount() const override { return net_; }

    void SetupGrids() override;
    void FillLists() override;
    void SetFieldLimits() override;
    void LoadSettings() override;
    void resetFields() override;
    void enableFields(Mode mode) override;

private:
    void buildFields();
    void buildGrid();
    // Stored and copied lines show their quantity with two decimals and their packages; lines taken
    // from links show the balance they took as it is (it bounds the quantity, so a rounded-up text
    // would refuse its own line), their balance and their base, and no packages.
    enum class LinesFrom { Document, Links };
    void showLines(const std::vector<ChallanLine>& lines, LinesFrom from = LinesFrom::Document);
    // The references of the header that a stored challan or a base document gives: customer, job
    // work, colour, order, invoice, lorry receipt, vehicle and transport.
    void showReferences(const DeliveryChallan& c);
    void lockLinked(const LinkFillResult& r);

    // Header look-ups (the party and customer boxes).
    AccountBoxes::Pair accountPair(bool customer) const;
    bool SetAccountByCode(bool customer);
    bool SetAccountByName(bool customer);

    // Grid rows <-> lines (rows counted from 1, as the grid counts them).
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    bool rowHasProduct(int row) const;
    ChallanLine lineAt(int row) const;
    void putAmounts(int row, const ChallanLine& line);
    void FillDocumentGrid(const DeliveryChallan& c);
    void RemoveGridRow(int row);
    void fillProduct(int row, const ProductInfo& p, const QString& nameText);
    void focusField(ChallanField field, int lineIndex);

    // Grid rules.
    bool gridKeysIgnored() const;
    bool mayOpenCell(int row, int col);
    bool CheckGridCell(int row, int col, const QString& text);
    bool CheckGridRow(int row);
    // A list editor's choice stored in its cell; `enter` moves the cursor on.
    bool commitList(int row, int col, const QString& text, bool enter);
    bool SetProductByCode(int row, const QString& code);
    bool SetProductByName(int row, const QString& name);
    bool SetLineUnit(int row, const QString& text);
    bool SetLinePacking(int row, const QString& text);

    std::unique_ptr<ChallanStore> store_;
    AccountBoxes accounts_;
    double net_ = 0;
    QString sttsId_ = kSttsIdNormal;
    bool isLinkedDoc_ = false;
    bool linkRowsLoaded_ = false;
    bool strictFields_ = false;
    bool drawnOn_ = false;
    long sf1Id_ = 0;
    long mdlDefMId_ = 0;
    long lnkTrn1Id_ = 0;
    int agQDefId_ = 0;
    // The definition picked for the selection that is open: it becomes the challan's only when the
    // selection hands over lines.
    int pickedAgQDefId_ = 0;
    // What the last ShowGrid of the open selection did; empty while none came.
    std::optional<LinkFillResult> linkFill_;
};

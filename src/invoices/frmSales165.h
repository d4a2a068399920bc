#pragma once

// The settings-driven excise sales invoice window (document id 165): its header with the party,
// consignee and customer look-ups, the excisable goods and the dates; the line grid with its
// floating editors; the footer boxes, each typed as a rate or a value; the display of a stored
// invoice; the checks before saving and the save; on the document-window frame. The window reads
// its controls into an Invoice; the line and footer arithmetic, the checks and the store take it
// from there.

#include "DocLookups.h"
#include "DocumentWindow.h"
#include "Invoice.h"
#include "InvoiceLayout.h"
#include "InvoiceCalc.h"
#include "InvoiceValidation.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class InvoiceStore;

namespace ui {
class LineGrid;
}

class frmSales165 : public DocumentWindow {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        ColSrNo = 0, ColCode, ColName, ColPackNos, ColPacking, ColQty, ColUnit, ColRate, ColAddRate, ColAddVal,
        ColAssValue, ColExRate, ColDuty, ColAmount, ColRemark, ColPrdId, ColPackId, ColLnkNew2Id, ColLnkNew1Id,
        ColBalance, ColBaseRate, ColUnitId, ColBaseSrNo,
        ColCount
    };

    explicit frmSales165(QWidget* parent = nullptr);
    ~frmSales165() override;

    // What the window holds, read from its controls: header, the grid's rows less the blank entry
    // row, footer, window state and the ids of the invoice shown.
    Invoice invoice() const;
    const InvoiceSettings& settings() const { return settings_; }
    const InvoiceLayout& layout() const { return layout_; }
    bool strictFields() const { return strictFields_; }
    QString sttsId() const { return sttsId_; }
    long partyActId() const { return partyActId_; }
    int editedFooterField() const { return edited_; }
    const InvoicePostedIds& postedIds() const { return posted_; }

    // Roles other parts call.
    void ComputeTotals();
    bool ValidateDocument();

    // Header controls.
    QLineEdit* TxtDueDays = nullptr;
    ui::DatePicker* DTPDueDate = nullptr;
    QLineEdit* TxtDCNo = nullptr;
    ui::DatePicker* DTPDCDate = nullptr;
    QPushButton* CmdLink = nullptr;
    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblCnge = nullptr;
    QLineEdit* TxtCnge = nullptr;
    QComboBox* CboCnge = nullptr;
    QLabel* lblCust = nullptr;
    QLineEdit* TxtCustCode = nullptr;
    QComboBox* CboCustName = nullptr;
    QLabel* lblOrdNo = nullptr;
    QLineEdit* TxtOrderNo = nullptr;
    QLabel* lblOrdDate = nullptr;
    ui::DatePicker* DTPOrderDate = nullptr;
    QLabel* lblJW = nullptr;
    QLineEdit* TxtJW = nullptr;
    QLabel* lblClr = nullptr;
    QLineEdit* TxtColor = nullptr;
    QLabel* lblChptNo = nullptr;
    QComboBox* cmbChptNo = nullptr;
    QLabel* lblExGd = nullptr;
    QComboBox* CboExGood = nullptr;
    QLabel* lblDutyRate = nullptr;
    QLineEdit* txtDutyRate = nullptr;
    QLabel* lblLRNo = nullptr;
    QLineEdit* TxtLRNo = nullptr;
    QLabel* lblLRDate = nullptr;
    ui::DatePicker* DTPLRDate = nullptr;
    QLabel* lblDestination = nullptr;
    QLineEdit* TxtDestination = nullptr;
    QLabel* lblTrpt = nullptr;
    QComboBox* cboTrpt = nullptr;
    QLabel* lblVehNo = nullptr;
    QLineEdit* txtVehNo = nullptr;
    QLabel* lblIssDate = nullptr;
    ui::DatePicker* DTPIssDate = nullptr;
    QLabel* lblIssTime = nullptr;
    QTimeEdit* DTPIssTime = nullptr;
    QLabel* lblRemDate = nullptr;
    ui::DatePicker* DTPRemDate = nullptr;
    QLabel* lblRemTime = nullptr;
    QTimeEdit* DTPRemTime = nullptr;
    QCheckBox* ChkUpStk = nullptr;
    QComboBox* CmbSTaxType = nullptr;   // hidden: the sales-tax kind is stored as chosen at reset
    QPlainTextEdit* txtRmk = nullptr;
    QLineEdit* txtAddRmk = nullptr;
    QLabel* lblNote = nullptr;

    // Footer.
    QLabel* LblGross = nullptr;
    QLabel* lblAdCol = nullptr;
    QLabel* lblAdColVal = nullptr;
    QLineEdit* TxtDiscRate = nullptr;
    QLineEdit* TxtDiscVal = nullptr;
    QLineEdit* txtPackRate = nullptr;   // never shown
    QLineEdit* txtPackVal = nullptr;
    QLabel* lblExc = nullptr;
    QLabel* lblExcVal = nullptr;
    QLabel* lblET = nullptr;
    QLineEdit* TxtETRate = nullptr;
    QLineEdit* TxtETVal = nullptr;
    QLabel* lblSubTot1 = nullptr;       // never shown
    QLabel* lblSubTot2 = nullptr;       // never shown
    QLabel* lblTaxOn = nullptr;
    QLineEdit* txtTaxOn = nullptr;
    QRadioButton* optSTax = nullptr;
    QLineEdit* TxtSTaxRate = nullptr;
    QLineEdit* TxtSTaxVal = nullptr;
    QRadioButton* optCST = nullptr;
    QLineEdit* TxtAORate = nullptr;
    QLineEdit* TxtAOVal = nullptr;
    QLineEdit* txtSurRate = nullptr;
    QLineEdit* txtSurVal = nullptr;
    QLineEdit* txtTOTRate = nullptr;    // never shown
    QLineEdit* txtTOTVal = nullptr;     // never shown
    QLineEdit* txtTransIns = nullptr;   // never shown
    QLineEdit* TxtRound = nullptr;
    QLabel* LblNet = nullptr;

    // The line grid and its list editors (the text editor is Fg->textEditor(), "txtGrid").
    ui::LineGrid* Fg = nullptr;
    QComboBox* CboPrd = nullptr;
    QComboBox* CboPack = nullptr;
    QComboBox* CboUnit = nullptr;

protected:
    bool ShowDocument(long id) override;
    bool SaveDocument() override;
    void afterSave() override;
    void showPrintDialog() override;
    double netAmount() const override;
    // The checks before saving move a date outside the year into it.
    bool dateInYearRequired() const override { return false; }

    void SetupGrids() override;
    void FillLists() override;
    void SetFieldLimits() override;
    void LoadSettings() override;
    void resetFields() override;
    void enableFields(Mode mode) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildGrid();
    void buildFooter();
    void ApplyInvoiceLayout();
    void wireHeader();
    void wireFooter();

    // Header look-ups.
    bool SetPartyByCode();
    bool SetPartyByName();
    bool SetAccountByCode(bool customer);   // consignee (false) or customer (true)
    bool SetAccountByName(bool customer);
    void ShowPartyAddress(long actId);
    bool CheckExcisableGoods();
    long addAccount(const QString& name);

    // Footer.
    QLineEdit* footerBox(int code) const;
    void readFooter(InvoiceFooter& f) const;
    void showFooter(const InvoiceFooter& f, bool refused = false);
    double productTaxRate(long prdId, const QDate& date, double base, int taxId) const;
    void footerKey(int code, QKeyEvent* e, bool& drop);
    void footerChanged(int code);
    void footerLeft(int code);
    void taxOptionClicked(bool vat);
    void dutyRateChanged();
    bool optionsIgnoreClicks() const;

    // Grid rows <-> lines (rows counted from 1, as the grid counts them).
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    bool rowHasProduct(int row) const;
    InvoiceLine lineAt(int row) const;
    void putLine(int row, const InvoiceLine& line);
    void FillDocumentGrid(const Invoice& inv);
    void RemoveGridRow(int row);
    void focusField(InvoiceField field, int lineIndex);

    // Grid rules.
    bool gridKeysIgnored() const;
    bool gridEnter();
    bool mayOpenCell(int row, int col);
    bool CheckGridCell(int row, int col, const QString& text);
    bool CheckGridRow(int row);
    bool commitList(int row, int col, const QString& text);
    bool leaveList(int col, QComboBox* list);
    bool SetProductByCode(int row, const QString& code);
    bool SetProductByName(int row, const QString& name, bool enter);
    bool productAllowed(long prdId, bool customerCheck);
    void fillProduct(int row, const ProductInfo& p, const QString& name, bool byName, bool enter);
    void TaxStep(int row);
    bool lineEdited(int row, const std::function<bool(InvoiceLine&, const LineRules&)>& rule);
    bool SetLineQty(int row, double q);
    bool SetLineRate(int row, double r);
    bool SetLineAddRate(int row, double ar);
    bool SetLineAddValue(int row, double av);
    bool SetLineUnit(int row, const QString& text, bool enter);
    bool SetLinePacking(int row, const QString& text);

    std::unique_ptr<InvoiceStore> store_;
    InvoiceSettings settings_;
    InvoiceLayout layout_;
    bool strictFields_ = false;
    QString sttsId_ = kSttsIdNormal;
    bool isLinkedDoc_ = false;
    bool linkRowsLoaded_ = false;
    bool fillingFromLink_ = false;
    bool addingAccount_ = false;
    long partyActId_ = 0;
    long shownPartyActId_ = 0;
    int agQDefId_ = 0;
    InvoicePostedIds posted_;
    int edited_ = FooterNone;
    std::array<double, kFooterFieldCount> lastValue_ = InvoiceFooter::filledLastValues();
    // True while the footer engine's results are written into the boxes: their own change handling
    // stays quiet, as it would for any value it did not type.
    bool writingFooter_ = false;
    QHash<QObject*, int> footerCodes_;
};

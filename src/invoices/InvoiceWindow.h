#pragma once

// What both excise sales invoice windows share on the document-window frame: the header boxes with
// the party, consignee and customer look-ups, the dates and the loads from a challan, a sales order
// or links; the line grid with its floating editors, the product entry and the line figures; the
// footer boxes, each typed as a rate or a value; the display of a stored invoice, the checks before
// saving and the save. The settings-driven window (frmSales165) and the fixed-layout one
// (frmSales161) derive from it: each lays out its own header, holds the fields only it has, and
// answers the hooks below where the two differ.
//
// The window reads its controls into an Invoice; the line and footer arithmetic, the checks, the
// loads and the store take it from there. Grid columns are named through InvoiceColumns, since the
// 161 grid has a description column where the 165 grid has none and no additional column.

#include "AccountBoxes.h"
#include "DocLookups.h"
#include "DocumentWindow.h"
#include "Invoice.h"
#include "InvoiceCalc.h"
#include "InvoiceFromLinks.h"
#include "InvoiceLookups.h"
#include "InvoiceValidation.h"
#include "PendingLineReceiver.h"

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

// The grid columns of one window; -1 for a column the window does not have.
struct InvoiceColumns {
    int count;
    int code, name, description, packNos, packing, qty, unit, rate, addRate, addVal, assValue, exRate, duty, amount,
        remark, prdId, packId, lnkNew2Id, lnkNew1Id, balance, baseRate, unitId, baseSrNo;
};
inline constexpr InvoiceColumns kColumns165{23, 1,  2,  -1, 3,  4,  5,  6,  7,  8,  9,  10, 11,
                                            12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
inline constexpr InvoiceColumns kColumns161{22, 1,  2,  3,  4,  5,  6,  7,  8,  -1, -1, 9,  10,
                                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// The amount labels of the invoice shown (LblNet, LblGross, lblExcVal), as their captions read: what
// the invoice print dialogs take from the window that opened them.
struct InvoiceAmountLabels {
    QString net;
    QString gross;
    QString excise;
};

class InvoiceWindow : public DocumentWindow, public PendingLineReceiver {
    Q_OBJECT
public:
    ~InvoiceWindow() override;

    // What the window holds, read from its controls: header, the grid's rows less the blank entry
    // row, footer, window state and the ids of the invoice shown.
    Invoice invoice() const;
    InvoiceKind kind() const { return kind_; }
    const InvoiceColumns& columns() const { return c_; }
    const InvoiceSettings& settings() const { return settings_; }
    bool strictFields() const { return strictFields_; }
    QString sttsId() const { return sttsId_; }
    long partyActId() const { return partyActId_; }
    int editedFooterField() const { return edited_; }
    const InvoicePostedIds& postedIds() const { return posted_; }
    InvoiceAmountLabels amountLabels() const;
    bool linkRowsLoaded() const { return linkRowsLoaded_; }

    // Roles other parts call.
    void ComputeTotals();
    bool ValidateDocument();
    bool LoadFromChallan();      // leaving TxtDCNo; false keeps the focus there
    bool LoadFromOrderNo();      // leaving TxtOrderNo
    void LoadFromLink();         // CmdLink
    // The pending-line selection's Done: the ticked lines become the invoice's lines.
    void ShowGrid(const std::vector<SelectedPendingLine>& rows) override;

    // Header controls of both windows.
    QLineEdit* TxtDueDays = nullptr;
    ui::DatePicker* DTPDueDate = nullptr;
    QLineEdit* TxtDCNo = nullptr;
    ui::DatePicker* DTPDCDate = nullptr;
    QPushButton* CmdLink = nullptr;
    QLineEdit* TxtParty = nullptr;
    QComboBox* CboParty = nullptr;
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
    QLabel* lblExGd = nullptr;
    QComboBox* CboExGood = nullptr;     // never shown on 161
    QLabel* lblDutyRate = nullptr;
    QLineEdit* txtDutyRate = nullptr;
    QLabel* lblLRNo = nullptr;
    QLineEdit* TxtLRNo = nullptr;
    QLabel* lblLRDate = nullptr;
    ui::DatePicker* DTPLRDate = nullptr;
    QLabel* lblDestination = nullptr;
    QLineEdit* TxtDestination = nullptr;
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
    QComboBox* CmbSTaxType = nullptr;   // 165: hidden, the kind is stored as chosen at reset
    QPlainTextEdit* txtRmk = nullptr;
    QLabel* lblNote = nullptr;

    // Footer.
    QLabel* LblGross = nullptr;
    QLabel* lblAdCol = nullptr;         // 165
    QLabel* lblAdColVal = nullptr;      // 165
    QLineEdit* TxtDiscRate = nullptr;   // hidden on 161
    QLineEdit* TxtDiscVal = nullptr;    // hidden on 161
    QLineEdit* txtPackRate = nullptr;   // never shown
    QLineEdit* txtPackVal = nullptr;
    QLabel* lblExc = nullptr;
    QLabel* lblExcVal = nullptr;
    QLabel* lblET = nullptr;
    QLineEdit* TxtETRate = nullptr;
    QLineEdit* TxtETVal = nullptr;
    QLabel* lblSubTot1 = nullptr;       // never shown
    QLabel* lblSubTot2 = nullptr;       // never shown
    QLabel* lblTaxOn = nullptr;         // 165
    QLineEdit* txtTaxOn = nullptr;      // 165
    QRadioButton* optSTax = nullptr;
    QLineEdit* TxtSTaxRate = nullptr;
    QLineEdit* TxtSTaxVal = nullptr;
    QRadioButton* optCST = nullptr;
    QLineEdit* TxtAORate = nullptr;
    QLineEdit* TxtAOVal = nullptr;
    QLineEdit* txtSurRate = nullptr;
    QLineEdit* txtSurVal = nullptr;
    QLineEdit* txtTOTRate = nullptr;    // shown on 161 only
    QLineEdit* txtTOTVal = nullptr;     // shown on 161 only
    QLineEdit* txtTransIns = nullptr;   // never shown
    QLineEdit* TxtRound = nullptr;
    QLabel* LblNet = nullptr;

    // The line grid and its list editors (the text editor is Fg->textEditor(), "txtGrid").
    ui::LineGrid* Fg = nullptr;
    QComboBox* CboPrd = nullptr;
    QComboBox* CboPack = nullptr;
    QComboBox* CboUnit = nullptr;

protected:
    // Makes the controls both windows have (not yet laid out) for the kind's document id.
    InvoiceWindow(InvoiceKind kind, const InvoiceSettings& settings, QWidget* parent);

    // Last in the derived constructor, once its controls are laid out: wires the shared controls and
    // runs the frame's load sequence with `fields` as the tab order after the date.
    void finishWindow(std::vector<QWidget*> fields);

    // ---- what each window answers ----
    // Its own header fields into the invoice, and back from a stored one.
    virtual void readOwnFields(Invoice& v) const = 0;
    virtual void showOwnFields(const Invoice& v) = 0;
    // Its own part of the reset: its fields, the footer's starting rates.
    virtual void resetOwnFields() = 0;
    // Its own fields that a new or edited invoice enables.
    virtual std::vector<QWidget*> ownEditableFields() const = 0;
    // Headers, editor kinds and widths of its grid columns.
    virtual void setupGridColumns() = 0;
    // Its own lists.
    virtual void fillOwnLists() {}
    // Its layout switches (165).
    virtual void applyLayout() {}
    // The party a look-up has just accepted (0 when none).
    virtual void partyChosen(long) {}
    // The box a refusal of the checks puts the focus on.
    virtual QWidget* focusTarget(InvoiceField field) const;
    // Between the checks and the save's transaction: what the save is to run beyond the invoice's own
    // postings (the store's added steps) is set up here, and whatever the user must settle first is
    // asked here, never inside the transaction. False stops the save (the reason has been said).
    virtual bool prepareSave(const Invoice&, InvoiceStore&) { return true; }
    // The store the window reads and saves through.
    InvoiceStore& store() { return *store_; }

    // ---- the frame's hooks ----
    bool ShowDocument(long id) override;
    bool SaveDocument() override;
    void afterSave() override;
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
    // Edit: the link guards, then the edit/delete password. Delete: the password, then the delete
    // guard and the confirmation; the store removes everything the invoice posted.
    void EditDocument() override;
    void DeleteClicked() override;

    // ---- shared pieces the windows use ----
    // Writes the footer's starting rates into their boxes, quietly.
    void setFooterRates(double vat, double cst, double duty, double surcharge, double tot, double cess);
    // The find-or-add lists (excisable goods; on 161 also nature of removal and consignee category),
    // on leaving the list: an empty text clears its tag, a stored name (trimmed, any case) gives its
    // id, any other name is added under the next free id when the user says Yes; No keeps the focus.
    bool CheckFindOrAdd(QComboBox* list, FindOrAddMaster table);
    // A figure box is left only with a figure below the bound: false, with "The value is too large.",
    // while it holds one at or beyond it.
    bool figureFits(QLineEdit* box) const;
    // The quiet write of a box the footer's change handling must not take for typing.
    void writeQuietly(QLineEdit* box, const QString& text);
    // Grid rows <-> lines (rows counted from 1, as the grid counts them).
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString& text);
    void setColumnHeaders(const QStringList& headers);

    InvoiceSettings settings_;
    QString sttsId_ = kSttsIdNormal;
    bool isLinkedDoc_ = false;
    bool fillingFromLink_ = false;

private:
    void createHeaderControls();
    void createFooterControls();
    void createGrid();
    void wireHeader();
    void wireFooter();
    void wireGrid();

    // Header look-ups.
    bool SetPartyByCode();
    bool SetPartyByName();
    bool SetAccountByCode(bool customer);   // consignee (false) or customer (true)
    bool SetAccountByName(bool customer);
    bool CheckExcisableGoods();

    // Loads.
    void showLoaded(const Invoice& v);
    void markLinked();
    void applyStockBox(StockBoxRule rule);

    // Footer.
    QLineEdit* footerBox(int code) const;
    void readFooter(InvoiceFooter& f) const;
    void showFooter(const InvoiceFooter& f, bool refused = false);
    double productTaxRate(long prdId, const QDate& date, double base, int taxId) const;
    void footerKey(int code, QKeyEvent* e, bool& drop);
    bool footerLocked(int code) const;
    void footerChanged(int code);
    void footerLeft(int code);
    void taxOptionClicked(bool vat);
    void dutyRateChanged();
    bool optionsIgnoreClicks() const;

    // Grid rows <-> lines.
    bool rowHasProduct(int row) const;
    InvoiceLine lineAt(int row) const;
    void putLine(int row, const InvoiceLine& line);
    void showLines(const std::vector<InvoiceLine>& lines, bool stored);
    void RemoveGridRow(int row);
    void focusField(InvoiceField field, int lineIndex);

    // Grid rules.
    bool gridKeysIgnored() const;
    bool gridEnter();
    bool mayOpenCell(int row, int col);
    bool CheckGridCell(int row, int col, const QString& text);
    bool CheckGridRow(int row);
    // A list editor's choice stored in its cell; `enter` moves the cursor on.
    bool commitList(int row, int col, const QString& text, bool enter);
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
    bool SetLineAssValue(int row, double a);
    bool SetLineUnit(int row, const QString& text, bool enter);
    bool SetLinePacking(int row, const QString& text);
    LineRules lineRules() const;

    InvoiceKind kind_;
    InvoiceColumns c_;
    std::unique_ptr<InvoiceStore> store_;
    bool strictFields_ = false;
    bool linkRowsLoaded_ = false;
    // Party, consignee and customer boxes; one add-new state for the three.
    AccountBoxes accounts_{this};
    AccountBoxes::Pair party_, consignee_, customer_;
    // "Don't Update Stock" stays ticked and locked: the invoice bills what a challan or another base
    // has moved already.
    bool stockBoxLocked_ = false;
    // The invoice being edited was drawn on by a later document: its date and party stay as they
    // are, or the later document would point at a bill of another party or day.
    bool drawnOn_ = false;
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

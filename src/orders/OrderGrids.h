#pragma once

// The lower part that the order window and the amendment window share: the item grid with its
// floating editors and line arithmetic, the totals under it, the terms and special-field grids, the
// remark, the education cess and the net. The window lays it out in its body and answers a few
// questions about itself (its mode, the date and party of the look-ups, Open Quantity); an amendment
// differs only in the rules its Rules switch on.

#include "DocLookups.h"
#include "OrderCalc.h"
#include "SalesOrder.h"

#include <QObject>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

namespace ui {
class LineGrid;
}

// Columns of the item, term and special-field grids.
struct OrderGridColumns {
    enum Col {
        ColSrNo = 0, ColCode, ColName, ColUnit, ColQty, ColRate, ColAmount, ColDiscRate, ColDiscVal, ColExRate,
        ColExVal, ColSubTotal, ColTaxType, ColTaxRate, ColTaxVal, ColTotal, ColUnitId, ColPrdId, ColLnkNew2Id,
        ColLnkNew1Id, ColSpare20, ColSpare21, ColBalance, ColCount
    };
    enum TermCol { TermColSrNo = 0, TermColName, TermColValue, TermColId, TermColCount };
    enum ExtraCol { ExtraColSrNo = 0, ExtraColName, ExtraColValue, ExtraColId, ExtraColValid, ExtraColCount };
};

class OrderGrids : public QObject, public OrderGridColumns {
    Q_OBJECT
public:
    struct Rules {
        // The amendment's lines: a product or quantity of an open order stays as it is, the
        // quantity never goes below what was issued, any excise rate (zero too) is taken, a chosen
        // product brings no tax type.
        bool amendment = false;
        // A document is being entered or edited (keys reach the grids).
        std::function<bool()> editing;
        // Date and party of the rate and tax look-ups.
        std::function<QDate()> date;
        std::function<long()> partyId;
        std::function<bool()> openQty;             // "Open Quantity" ticked
        std::function<bool()> linked;              // an order made from links
        std::function<bool()> zeroExciseAllowed;
        // The amendment's floor of a product: what later documents drew of it from the order;
        // nothing when it could not be read (the failure has been told).
        std::function<std::optional<double>(int prdId)> issuedFloor;
        // Asked before the rate of a linked order's line is opened.
        std::function<bool()> checkPassword;
    };

    OrderGrids(QWidget* window, Rules rules, const QString& cessCaption);

    // The item grid, the totals under it, then terms, special fields and the remark, cess and net.
    void addTo(QVBoxLayout* body);
    // The window's tab order runs through these, in this order, after the header.
    std::vector<QWidget*> tabOrder() const;

    void SetupGrids();
    // The lists of the grids: tax types, products, terms, units.
    void FillLists();
    void hideEditors();
    // What the window's reset does to this part: cess back to its rate, the special fields the
    // company defines now, empty.
    void reset(const std::vector<OrderSpecialField>& fields);

    void showLines(const std::vector<OrderLine>& lines);
    void showTerms(const std::vector<OrderTerm>& terms);
    void showSpecialFields(const std::vector<OrderSpecialField>& fields);
    void showCess(double rate, double value);

    // What the grids hold: the rows with a product (serials 1..n), the rows with a term, every
    // special field.
    std::vector<OrderLine> lines(std::vector<int>* rows = nullptr) const;
    std::vector<OrderTerm> terms() const;
    std::vector<OrderSpecialField> specialFields() const;
    double cessRate() const;
    double cessValue() const;
    double net() const { return net_; }
    int cessEntryMode() const { return cess_.mode; }
    // A stored document's cess: its value follows the stored rate again.
    void resetCessMode() { cess_.mode = -1; }

    void ComputeTotals();
    // The Open Quantity switch on every line.
    void applyOpenQuantity(bool open);
    // Puts the cursor on a line (index into lines()) or a special field, and the focus there.
    void focusLine(int index);
    void focusSpecialField(int index);

    bool rowHasProduct(int row) const;
    OrderLine lineAt(int row) const;
    // What the lines other than `row` hold of the product ("Open" counts 0).
    double qtyOnOtherLines(int row, int prdId) const;

    ui::LineGrid* fg = nullptr;
    QComboBox* CboPrd = nullptr;
    QComboBox* CboUnit = nullptr;
    QComboBox* CboTax = nullptr;
    ui::LineGrid* fgTerm = nullptr;
    QComboBox* CboTerm = nullptr;
    ui::LineGrid* fgExtra = nullptr;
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool editing() const;
    void putLine(int row, const OrderLine& line);
    void RemoveGridRow(int row);
    double taxRate(long prdId, double base, int taxId) const;

    // Item grid rules.
    bool mayOpenCell(int row, int col);
    bool CheckGridCell(int row, int col, const QString& text);
    bool CheckGridRow(int row);
    // A list editor's choice stored in its cell; `byEnter` moves the cursor on.
    bool commitList(int row, int col, QComboBox* list, bool byEnter);
    bool SetProductByCode(int row, const QString& code);
    bool SetProductByName(int row, const QString& name, bool byEnter);
    void fillProduct(int row, const ProductInfo& p, const QString& nameText);
    bool SetLineUnit(int row, const QString& text);
    bool SetLineTaxType(int row, const QString& text);

    // Term and special-field grid rules.
    bool mayOpenTerm(int row, int col);
    bool commitTerm(int row, const QString& text, bool byEnter);
    bool extraKey(QKeyEvent* e);
    bool CheckExtraCell(const QString& text);

    void cessKey(QLineEdit* box, QKeyEvent* e, bool& consumed);
    void cessEdited(QLineEdit* box);

    QWidget* window_;
    Rules rules_;
    QString cessCaption_;
    CessEntry cess_;
    double lastCessRate_ = -1;
    double lastCessValue_ = -1;
    double totalExcise_ = 0;
    double net_ = 0;
};

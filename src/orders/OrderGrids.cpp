/*
 * Builds and drives the order window's item, term and special-field grids, the education-cess
 * boxes and the total labels, and converts between grid text and the OrderLine, OrderTerm and
 * OrderSpecialField values. A committed item cell is read back into an OrderLine with lineAt,
 * changed by the OrderCalc routines, written back with putLine and followed by ComputeTotals.
 * ComputeTotals also keeps the two cess boxes in step, using `cess_.mode` and the last rate and
 * value it has seen. The window passes its state in through the Rules callbacks: editing, open
 * quantity, linked, amendment, date, party, issued floor and password. SetupGrids installs the
 * columns, editors and checks, and eventFilter screens keys for the cess boxes and the
 * special-field grid.
 */
#include "DocumentWidgets.h"
#include "OrderGrids.h"

#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "OrderMasters.h"
#include "Prompt.h"
#include "lookups/ProductLookups.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using docui::labelFor;
using docui::box;
using docui::list;

namespace {

const QString kInformative = QStringLiteral("Informative message");

// A framed, right-aligned label tagged "val", used for each total under the item grid and for the
// net amount.
QLabel* totalLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(80);
    ui::SetTag(l, QStringLiteral("val"));
    return l;
}

QString money(double v)
{
    return FormatNum(v, 2);
}

// Trimmed and compared without regard to case, so a cell holding " open " counts as an open
// quantity.
bool isOpenText(const QString& text)
{
    return text.trimmed().compare(kOpenQty, Qt::CaseInsensitive) == 0;
}

// Width of a column from the characters of its caption in the original layout.
void setWidths(ui::LineGrid* grid, const std::vector<int>& chars)
{
    // For example, a caption of 18 characters with an average character width of 8 px gives 18 × 8
    // × 3 / 4 = 108 px. No column is ever narrower than 28 px.
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < static_cast<int>(chars.size()); ++c)
        grid->setColumnWidth(c, std::max(28, chars[static_cast<std::size_t>(c)] * charWidth * 3 / 4));
}

} // namespace

// Only creates the widgets, all parented to the window. addTo places them, and SetupGrids gives
// the grids their columns and behaviour.
OrderGrids::OrderGrids(QWidget* window, Rules rules, const QString& cessCaption)
    : QObject(window), window_(window), rules_(std::move(rules)), cessCaption_(cessCaption)
{
    fg = new ui::LineGrid(window);
    fg->setObjectName(QStringLiteral("fg"));
    fg->setMinimumHeight(140);
    CboPrd = list(window, "CboPrd");
    CboUnit = list(window, "CboUnit");
    CboTax = list(window, "CboTax", false);
    fgTerm = new ui::LineGrid(window);
    fgTerm->setObjectName(QStringLiteral("fgTerm"));
    CboTerm = list(window, "CboTerm");
    fgExtra = new ui::LineGrid(window);
    fgExtra->setObjectName(QStringLiteral("fgExtra"));
    for (ui::LineGrid* grid : {fgTerm, fgExtra})
        grid->setFixedHeight(120);

    txtRemarks = new QPlainTextEdit(window);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    txtRemarks->setTabChangesFocus(true);
    txtRemarks->setFixedHeight(46);
    TxtETRate = box(window, "TxtETRate");
    TxtETVal = box(window, "TxtETVal");
    for (QLineEdit* b : {TxtETRate, TxtETVal}) {
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setFixedWidth(80);
        // The filter lets cessKey see each key before the box acts on it.
        b->installEventFilter(this);
    }
    lblTotQty = totalLabel(window, "lblTotQty");
    lblTotAmt = totalLabel(window, "lblTotAmt");
    lblTotDisc = totalLabel(window, "lblTotDisc");
    lblTotED = totalLabel(window, "lblTotED");
    lblTotStax = totalLabel(window, "lblTotStax");
    LblNetAmt = totalLabel(window, "LblNetAmt");
    LblNetAmt1 = totalLabel(window, "LblNetAmt1");
    QFont bold = LblNetAmt1->font();
    bold.setBold(true);
    LblNetAmt1->setFont(bold);

    for (QLineEdit* b : {TxtETRate, TxtETVal}) {
        // Runs when the box is left. A figure beyond the bound is refused and the focus stays.
        // Otherwise the cess follows the box and the text is rewritten to two decimals.
        ui::SetFieldCheck(b, [this, b] {
            if (!TypedFigureFits(b->text())) {
                FigureTooLarge().show();
                return false;
            }
            cessEdited(b);
            b->setText(money(ValNumber(b->text())));
            return true;
        });
        connect(b, &QLineEdit::textEdited, this, [this, b] {
            // Typed or pasted, the box changed is the one the cess follows.
            cess_.mode = b == TxtETVal ? 1 : 0;
            cessEdited(b);
        });
    }
    // The value is a share of the excise: without excise there is nothing to type, nor to paste.
    ui::TakeOnlyTyped(TxtETRate, ui::FigureChar);
    // `totalExcise_` is read on every character, so the value box starts taking characters as soon
    // as a line has excise.
    ui::TakeOnlyTyped(TxtETVal, [this](QChar c) { return totalExcise_ != 0 && ui::FigureChar(c); });
}

void OrderGrids::addTo(QVBoxLayout* body)
{
    body->addWidget(fg, 1);

    // Totals under the grid, each under its caption.
    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(6);
    totals->setVerticalSpacing(0);
    // The captions go in row 0 and the figures in row 1 under them, with "Total :" to the left of
    // the figures.
    totals->addWidget(new QLabel(QStringLiteral("Total :"), window_), 1, 0);
    const std::pair<const char*, QLabel*> captions[] = {{"Quantity", lblTotQty}, {"Amount", lblTotAmt},
                                                        {"Discount", lblTotDisc}, {"ED Val", lblTotED},
                                                        {"STaxVal", lblTotStax}, {"Total Amount", LblNetAmt}};
    int c = 1;
    for (const auto& [caption, label] : captions) {
        auto* head = new QLabel(QString::fromLatin1(caption), window_);
        head->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        totals->addWidget(head, 0, c);
        totals->addWidget(label, 1, c);
        ++c;
    }
    // Only the first column stretches, which keeps the totals to the right, under the grid's
    // figure columns.
    totals->setColumnStretch(0, 1);
    body->addLayout(totals);

    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(8);
    bottom->setVerticalSpacing(4);
    // In a QLabel "&&" shows as a single ampersand instead of marking a mnemonic.
    auto* termCaption = new QLabel(QStringLiteral("Terms && Conditions"), window_);
    termCaption->setBuddy(fgTerm);
    bottom->addWidget(termCaption, 0, 0);
    bottom->addWidget(fgTerm, 1, 0, 3, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Special Fields"), window_), 0, 1);
    bottom->addWidget(fgExtra, 1, 1, 3, 1);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(6);
    right->addWidget(labelFor(window_, QStringLiteral("Remarks"), txtRemarks), 0, 0, Qt::AlignTop);
    right->addWidget(txtRemarks, 0, 1, 1, 2);
    right->addWidget(labelFor(window_, cessCaption_, TxtETRate), 1, 0);
    right->addWidget(TxtETRate, 1, 1);
    right->addWidget(TxtETVal, 1, 2);
    right->addWidget(labelFor(window_, QStringLiteral("Net Amount"), LblNetAmt1), 2, 0);
    right->addWidget(LblNetAmt1, 2, 1, 1, 2);
    // The empty fourth row takes the spare height, so the remarks, cess and net amount stay at the
    // top.
    right->setRowStretch(3, 1);
    bottom->addLayout(right, 0, 2, 4, 1);
    bottom->setColumnStretch(0, 3);
    bottom->setColumnStretch(1, 2);
    bottom->setColumnStretch(2, 2);
    body->addLayout(bottom);
}

std::vector<QWidget*> OrderGrids::tabOrder() const
{
    return {fg, txtRemarks, TxtETRate, TxtETVal, fgTerm, fgExtra};
}

bool OrderGrids::editing() const
{
    // Without an `editing` callback the grids take no editing keys.
    return rules_.editing && rules_.editing();
}

void OrderGrids::SetupGrids()
{
    using K = ui::LineGrid::EditKind;

    // Item grid
    fg->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Item Code"), QStringLiteral("Descrprion"),
                    QStringLiteral("Unit"), QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Amount"),
                    QStringLiteral("Disc Rate"), QStringLiteral("DiscVal"), QStringLiteral("E.D.%"),
                    QStringLiteral("ED Val"), QStringLiteral("SubTotal"), QStringLiteral("Tax Type"),
                    QStringLiteral("Tax%"), QStringLiteral("Tax Val"), QStringLiteral("Total Amount"), QString(),
                    QString(), QString(), QString(), QString(), QString(), QString()});
    // The loop starts at the code column, so the serial column keeps its default kind. Code is
    // text, the figures from quantity to excise value and the tax rate and value are numbers, and
    // everything else, sub-total and total included, is read-only. Name, unit and tax type get
    // list editors below.
    for (int c = ColCode; c < ColCount; ++c) {
        K kind = K::ReadOnly;
        if (c == ColCode)
            kind = K::Text;
        else if ((c >= ColQty && c <= ColExVal) || c == ColTaxRate || c == ColTaxVal)
            kind = K::Number;
        fg->setColumnKind(c, kind);
    }
    for (int c : {ColRate, ColAmount, ColDiscRate, ColDiscVal, ColExRate, ColExVal, ColTaxRate, ColTaxVal})
        fg->setColumnDecimals(c, 2);
    fg->setKeyColumn(ColPrdId);
    // Choosing a product or unit from its list also writes its id into the hidden id column, which
    // rowHasProduct and lineAt rely on.
    fg->setListEditor(ColName, CboPrd, ColPrdId);
    fg->setListEditor(ColUnit, CboUnit, ColUnitId);
    fg->setListEditor(ColTaxType, CboTax);
    fg->setDeleteColumns({ColCode, ColName});
    // Widths are set for the sixteen visible columns only. The trailing id, link and balance
    // columns stay hidden.
    setWidths(fg, {5, 18, 40, 11, 11, 14, 15, 15, 13, 11, 12, 15, 12, 10, 12, 18});
    fg->setColumnWidth(ColSrNo, fg->fontMetrics().horizontalAdvance(QStringLiteral("Sr.No")) + 14);
    // A figure is never cut short: its column widens to the largest it shows.
    for (int c = ColQty; c <= ColTotal; ++c)
        if (c != ColTaxType)
            fg->setColumnFitsText(c);
    // From the unit id onward the columns hold ids, link ids and the balance. These are kept for
    // lineAt and never shown.
    for (int c = ColUnitId; c < ColCount; ++c)
        fg->setColumnHidden(c, true);
    for (int c = ColQty; c <= ColTotal; ++c)
        if (c != ColTaxType)
            if (QTableWidgetItem* h = fg->horizontalHeaderItem(c))
                h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fg->horizontalHeader()->setStretchLastSection(false);
    for (QComboBox* c : {CboPrd, CboUnit, CboTax})
        if (c->isEditable())
            ui::RefuseApostrophe(c);
    fg->setKeysAllowed([this] { return editing(); });
    fg->setEditorGate([this](int row, int col) { return mayOpenCell(row, col); });
    // The check reads the grid's current row and the editor's text at commit time, not the values
    // captured when the editor opened.
    fg->setCellCheck([this](int col) { return CheckGridCell(fg->row(), col, fg->textEditor()->text()); });
    fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    fg->setListCommit([this](int row, int col, QComboBox* l, bool moveOn) { return commitList(row, col, l, moveOn); });
    // Removing a line changes the sums, so the totals are recomputed.
    connect(fg, &ui::LineGrid::rowRemoved, this, [this] { ComputeTotals(); });
    fg->clearRows();

    // Term grid
    fgTerm->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Terms"), QStringLiteral("Value"), QString()});
    fgTerm->setColumnKind(TermColValue, K::Text);
    fgTerm->setColumnKind(TermColId, K::ReadOnly);
    fgTerm->setKeyColumn(TermColId);
    fgTerm->setListEditor(TermColName, CboTerm, TermColId);
    fgTerm->setColumnHidden(TermColId, true);
    fgTerm->setColumnWidth(TermColSrNo, fgTerm->fontMetrics().horizontalAdvance(QStringLiteral("Sr.No")) + 14);
    fgTerm->setColumnWidth(TermColName, 190);
    fgTerm->horizontalHeader()->setStretchLastSection(false);
    fgTerm->horizontalHeader()->setSectionResizeMode(TermColValue, QHeaderView::Stretch);
    fgTerm->textEditor()->setObjectName(QStringLiteral("txtValue"));
    ui::RefuseApostrophe(CboTerm);
    fgTerm->setKeysAllowed([this] { return editing(); });
    fgTerm->setEditorGate([this](int row, int col) { return mayOpenTerm(row, col); });
    // A refused term row shows its message and keeps the cursor on the row.
    fgTerm->setRowCheck([this](int row) {
        const auto refusal =
            CheckTermRow(static_cast<int>(fgTerm->number(row, TermColId)), fgTerm->text(row, TermColValue));
        if (refusal)
            refusal->show();
        return !refusal;
    });
    // The term grid has only one list column, so the column argument is ignored.
    fgTerm->setListCommit([this](int row, int, QComboBox* l, bool moveOn) { return commitTerm(row, l->currentText(), moveOn); });
    fgTerm->clearRows();

    // Special-field grid: its value editor opens by each row's validity code (see extraKey).
    fgExtra->setColumns({QStringLiteral("Sr."), QStringLiteral("Field Name"), QStringLiteral("Field Value"),
                         QStringLiteral("Field Id"), QStringLiteral("Valid")});
    fgExtra->setColumnKind(ExtraColName, K::ReadOnly);
    fgExtra->setColumnKind(ExtraColValue, K::Text);
    fgExtra->setColumnKind(ExtraColId, K::ReadOnly);
    fgExtra->setColumnKind(ExtraColValid, K::ReadOnly);
    fgExtra->setKeyColumn(ExtraColId);
    fgExtra->setColumnHidden(ExtraColId, true);
    fgExtra->setColumnHidden(ExtraColValid, true);
    fgExtra->setColumnWidth(ExtraColSrNo, fgExtra->fontMetrics().horizontalAdvance(QStringLiteral("Sr.")) + 14);
    // The name and the value as wide as their captions and their longest texts, the value filling
    // the rest of the grid: both captions show even where the grid is narrow.
    for (int c : {ExtraColName, ExtraColValue}) {
        // Zeroed first, so each width grows from nothing to the wider of the caption and the
        // longest text.
        fgExtra->setColumnWidth(c, 0);
        fgExtra->setColumnFitsText(c);
    }
    fgExtra->horizontalHeader()->setStretchLastSection(true);
    // Keeps the rows at the same height as the item grid's.
    fgExtra->verticalHeader()->setDefaultSectionSize(fg->verticalHeader()->defaultSectionSize());
    fgExtra->textEditor()->setObjectName(QStringLiteral("TxtExtra"));
    fgExtra->setKeysAllowed([this] { return editing(); });
    fgExtra->setCellCheck([this](int) { return CheckExtraCell(fgExtra->textEditor()->text()); });
    fgExtra->installEventFilter(this);
    fgExtra->textEditor()->installEventFilter(this);
    // Rows come only from showSpecialFields, which reset calls with the order's fields.
    fgExtra->setRowCount(0);

    ui::SetTag(txtRemarks, QString());
}

void OrderGrids::FillLists()
{
    // The tax list always holds LST and CST, with ids 2 and 3, even when no master is open.
    for (QComboBox* c : {CboTax, CboPrd, CboTerm, CboUnit})
        c->clear();
    ui::AddItem(CboTax, kTaxLst, 2);
    ui::AddItem(CboTax, kTaxCst, 3);
    // Without a master, the product, term and unit lists stay empty, so no name can be chosen from
    // them.
    if (!gcnMaster)
        return;
    db::Connection& m = *gcnMaster;
    for (const auto& e : ProductList(m, gNewId))
        ui::AddItem(CboPrd, e.text, e.id);
    for (const auto& e : TermList(m))
        ui::AddItem(CboTerm, e.text, e.id);
    for (const auto& e : UnitList(m))
        ui::AddItem(CboUnit, e.text, e.id);
}

void OrderGrids::hideEditors()
{
    fg->hideEditors();
    fgTerm->hideEditors();
    fgExtra->hideEditors();
}

// The last rate and value are set to -1, so the first figure typed afterwards, 0 included, counts
// as a change in cessEdited. The cess goes back to following its rate.
void OrderGrids::reset(const std::vector<OrderSpecialField>& fields)
{
    hideEditors();
    TxtETRate->setText(money(0));
    cess_ = CessEntry{};
    lastCessRate_ = lastCessValue_ = -1;
    totalExcise_ = 0;
    net_ = 0;
    showSpecialFields(fields);
}

// ---- display -----------------------------------------------------------------------------------

void OrderGrids::showLines(const std::vector<OrderLine>& lines)
{
    fg->clearRows();
    // Two rows more than the lines: row 0 is the header, lines start at row 1, and the last row is
    // the blank entry row. For example, 3 lines give 5 rows.
    fg->setRows(static_cast<int>(lines.size()) + 2);
    int r = 1;
    for (const OrderLine& l : lines) {
        fg->setText(r, ColCode, l.prdCode);
        fg->setText(r, ColName, l.prdName);
        fg->setText(r, ColUnit, l.unitName);
        fg->setText(r, ColUnitId, QString::number(l.unitId));
        fg->setText(r, ColPrdId, QString::number(l.prdId));
        fg->setText(r, ColLnkNew2Id, QString::number(l.lnkNew2Id));
        fg->setText(r, ColLnkNew1Id, QString::number(l.lnkNew1Id));
        // The balance goes into a hidden column so that lineAt can hand it back with the line.
        fg->setText(r, ColBalance, PlainNumber(l.balance));
        putLine(r, l);
        ++r;
    }
    ComputeTotals();
}

void OrderGrids::showTerms(const std::vector<OrderTerm>& terms)
{
    fgTerm->clearRows();
    fgTerm->setRows(static_cast<int>(terms.size()) + 2);
    int r = 1;
    for (const OrderTerm& t : terms) {
        fgTerm->setText(r, TermColName, t.termName);
        fgTerm->setText(r, TermColValue, t.value);
        fgTerm->setText(r, TermColId, QString::number(t.termId));
        ++r;
    }
}

void OrderGrids::showSpecialFields(const std::vector<OrderSpecialField>& fields)
{
    fgExtra->hideEditors();
    fgExtra->setRowCount(static_cast<int>(fields.size()));
    int r = 1;
    for (const OrderSpecialField& f : fields) {
        fgExtra->setText(r, ExtraColName, f.name);
        fgExtra->setText(r, ExtraColValue, f.value);
        fgExtra->setText(r, ExtraColId, QString::number(f.fieldId));
        fgExtra->setText(r, ExtraColValid, f.code);
        ++r;
    }
}

// Only sets the box texts. It neither recomputes the totals nor changes the cess mode.
void OrderGrids::showCess(double rate, double value)
{
    TxtETRate->setText(money(rate));
    TxtETVal->setText(money(value));
}

// ---- what the grids hold -------------------------------------------------------------------

bool OrderGrids::rowHasProduct(int row) const
{
    // The header row, rows outside the grid, and rows whose product id is empty or 0 hold no
    // product.
    return row >= 1 && row < fg->rows() && fg->number(row, ColPrdId) > 0;
}

// Sums the numeric quantities of every other row with the same product; open rows add nothing. For
// example, with product 7 at 5 on row 1, "Open" on row 2 and 2 on row 3, asking for row 3 gives 5.
double OrderGrids::qtyOnOtherLines(int row, int prdId) const
{
    double qty = 0;
    for (int r = 1; r < fg->rows(); ++r)
        if (r != row && rowHasProduct(r) && static_cast<int>(fg->number(r, ColPrdId)) == prdId &&
            !isOpenText(fg->text(r, ColQty)))
            qty += fg->number(r, ColQty);
    return qty;
}

// Rebuilds a line from the row's cell texts, with the grid row as its serial. lines() renumbers
// that serial.
OrderLine OrderGrids::lineAt(int row) const
{
    OrderLine l;
    l.srNo = row;
    l.prdCode = fg->text(row, ColCode);
    l.prdName = fg->text(row, ColName);
    l.unitName = fg->text(row, ColUnit);
    l.open = isOpenText(fg->text(row, ColQty));
    l.qty = l.open ? 0 : fg->number(row, ColQty);
    l.rate = fg->number(row, ColRate);
    l.amount = fg->number(row, ColAmount);
    l.discRate = fg->number(row, ColDiscRate);
    l.discValue = fg->number(row, ColDiscVal);
    l.exRate = fg->number(row, ColExRate);
    l.exValue = fg->number(row, ColExVal);
    l.subTotal = fg->number(row, ColSubTotal);
    l.taxType = fg->text(row, ColTaxType).trimmed();
    l.taxRate = fg->number(row, ColTaxRate);
    l.taxValue = fg->number(row, ColTaxVal);
    l.total = fg->number(row, ColTotal);
    l.unitId = static_cast<int>(fg->number(row, ColUnitId));
    l.prdId = static_cast<int>(fg->number(row, ColPrdId));
    l.lnkNew2Id = static_cast<long>(fg->number(row, ColLnkNew2Id));
    l.lnkNew1Id = static_cast<long>(fg->number(row, ColLnkNew1Id));
    l.balance = fg->number(row, ColBalance);
    return l;
}

// Writes only the figure columns and the tax type. Product, unit and link ids are written by
// showLines and fillProduct.
void OrderGrids::putLine(int row, const OrderLine& l)
{
    // The quantity is shown as a plain number, not forced to two decimals like the other figures.
    fg->setText(row, ColQty, l.open ? kOpenQty : PlainNumber(l.qty));
    fg->setText(row, ColRate, money(l.rate));
    fg->setText(row, ColAmount, money(l.amount));
    fg->setText(row, ColDiscRate, money(l.discRate));
    fg->setText(row, ColDiscVal, money(l.discValue));
    fg->setText(row, ColExRate, money(l.exRate));
    fg->setText(row, ColExVal, money(l.exValue));
    fg->setText(row, ColSubTotal, money(l.subTotal));
    fg->setText(row, ColTaxType, l.taxType);
    fg->setText(row, ColTaxRate, money(l.taxRate));
    fg->setText(row, ColTaxVal, money(l.taxValue));
    fg->setText(row, ColTotal, money(l.total));
}

// `rows`, when given, receives the grid row of each line in order, so a line index can be mapped
// back to its row, as focusLine does.
std::vector<OrderLine> OrderGrids::lines(std::vector<int>* rows) const
{
    // Only rows that hold a product are lines: the blank entry row, or a row whose product was
    // taken off, never reaches the document.
    std::vector<OrderLine> out;
    for (int r = 1; r < fg->rows(); ++r) {
        if (!rowHasProduct(r))
            continue;
        OrderLine l = lineAt(r);
        // For example, product rows 1 and 3 with row 2 emptied give serials 1 and 2, and `rows` =
        // {1, 3}.
        l.srNo = static_cast<int>(out.size()) + 1;
        out.push_back(std::move(l));
        if (rows)
            rows->push_back(r);
    }
    return out;
}

std::vector<OrderTerm> OrderGrids::terms() const
{
    std::vector<OrderTerm> out;
    for (int r = 1; r < fgTerm->rows(); ++r) {
        const int termId = static_cast<int>(fgTerm->number(r, TermColId));
        // Rows without a chosen term are dropped even if they hold a value.
        if (termId > 0)
            out.push_back({termId, fgTerm->text(r, TermColName), fgTerm->text(r, TermColValue)});
    }
    return out;
}

std::vector<OrderSpecialField> OrderGrids::specialFields() const
{
    std::vector<OrderSpecialField> out;
    // Every special-field row is kept, including those with an empty value, because
    // ValidateSpecialFields checks each of them.
    for (int r = 1; r < fgExtra->rows(); ++r)
        out.push_back({static_cast<int>(fgExtra->number(r, ExtraColId)), fgExtra->text(r, ExtraColName),
                       fgExtra->text(r, ExtraColValid), fgExtra->text(r, ExtraColValue)});
    return out;
}

double OrderGrids::cessRate() const
{
    // The box text as it stands. Reading it does not recompute anything.
    return ValNumber(TxtETRate->text());
}

double OrderGrids::cessValue() const
{
    return ValNumber(TxtETVal->text());
}

// Works on a copy of the cess entry holding the boxes' current texts. ComputeOrderTotals fills in
// the side that follows, and only that side is written back: the rate in mode 1, the value
// otherwise.
void OrderGrids::ComputeTotals()
{
    CessEntry e = cess_;
    e.rate = ValNumber(TxtETRate->text());
    e.value = ValNumber(TxtETVal->text());
    const OrderTotals t = ComputeOrderTotals(lines(), e);
    lblTotQty->setText(PlainNumber(t.qty));
    lblTotAmt->setText(money(t.amount));
    lblTotDisc->setText(money(t.discount));
    lblTotED->setText(money(t.excise));
    lblTotStax->setText(money(t.salesTax));
    LblNetAmt->setText(money(t.lineTotal));
    if (cess_.mode == 1) {
        // In mode 1 without excise the rate box is left as typed, since ComputeOrderTotals changes
        // neither figure then.
        if (t.excise > 0) {
            TxtETRate->setText(money(e.rate));
            lastCessRate_ = e.rate;
        }
    } else {
        TxtETVal->setText(money(e.value));
        lastCessValue_ = e.value;
    }
    // Kept for cessKey, cessEdited and the value box's typing rule, which all turn on whether any
    // excise exists.
    totalExcise_ = t.excise;
    net_ = t.net;
    LblNetAmt1->setText(money(t.net));
}

void OrderGrids::applyOpenQuantity(bool open)
{
    // After the switch the cess value follows its rate again.
    cess_.mode = -1;
    // Each product row is re-priced by SetLineOpen. Rows without a product are left as they are.
    for (int r = 1; r < fg->rows(); ++r) {
        if (!rowHasProduct(r))
            continue;
        OrderLine l = lineAt(r);
        SetLineOpen(l, open);
        putLine(r, l);
    }
    ComputeTotals();
}

void OrderGrids::focusLine(int index)
{
    std::vector<int> rows;
    lines(&rows);
    // `index` counts lines as lines() does. An index out of range only moves the focus to the
    // grid.
    if (index >= 0 && index < static_cast<int>(rows.size()))
        fg->moveTo(rows[static_cast<std::size_t>(index)], ColQty);
    fg->setFocus(Qt::OtherFocusReason);
}

void OrderGrids::focusSpecialField(int index)
{
    // `index` counts fields from 0, while the grid's fields start at row 1.
    if (index >= 0)
        fgExtra->moveTo(index + 1, ExtraColValue);
    fgExtra->setFocus(Qt::OtherFocusReason);
}

// ---- education cess ------------------------------------------------------------------------------

void OrderGrids::cessKey(QLineEdit* box, QKeyEvent* e, bool& consumed)
{
    const int key = e->key();
    // Enter and Tab always pass, so focus can leave a box even when nothing can be typed in it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return;
    // The value is a share of the excise: without excise there is nothing to type, nor to delete.
    // What the boxes take otherwise is their typing rule (a paste's as well). The cess follows the
    // box whose text the clerk changes (textEdited), so that a key the box refuses, which changes
    // nothing, moves nothing either.
    if (box == TxtETVal && totalExcise_ == 0)
        consumed = true;
}

void OrderGrids::cessEdited(QLineEdit* box)
{
    // A figure beyond the bound is refused when the box is left; until then nothing follows it.
    if (totalExcise_ == 0 || !TypedFigureFits(box->text()))
        return;
    const double v = ValNumber(box->text());
    // Only the box the mode points to triggers a recompute, and only when its figure differs from
    // the last one seen. ComputeTotals also updates those last values.
    if (box == TxtETRate && cess_.mode == 0 && v != lastCessRate_) {
        lastCessRate_ = v;
        ComputeTotals();
    } else if (box == TxtETVal && cess_.mode == 1 && v != lastCessValue_) {
        lastCessValue_ = v;
        ComputeTotals();
    }
}

// ---- the item grid ---------------------------------------------------------------------------
// Rows are counted as the grid counts them: row 0 the header, data rows from 1, the last row the
// blank entry row.

double OrderGrids::taxRate(long prdId, double base, int taxId) const
{
    try {
        // The rate is taken on the window's date. A database error is shown and gives a rate of 0.
        return GetPrdTax(prdId, gNewId, rules_.date(), base, taxId, TaxAsRate);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        return 0;
    }
}

bool OrderGrids::mayOpenCell(int row, int col)
{
    // A key in the grid gives the cess back to its rate.
    cess_.mode = -1;
    const bool open = rules_.openQty && rules_.openQty();
    if (rules_.amendment) {
        // What an open order asks for is not amended: its products and quantities stay.
        if (open && (col == ColCode || col == ColName || col == ColQty)) {
            prompt::message(QStringLiteral("Product or quantity can not be modified."), prompt::Icon::Information,
                            kValidationMessageCap);
            return false;
        }
    } else {
        // On an open order the quantity cell stays closed without a message.
        if (open && col == ColQty)
            return false;
        if (rules_.linked && rules_.linked()) {
            // On a linked order the product and amount come from the link, so these cells never
            // open.
            if (col == ColCode || col == ColName || col == ColAmount)
                return false;
            // Asked again at every key that would open the rate.
            if (col == ColRate && !(rules_.checkPassword && rules_.checkPassword()))
                return false;
        }
    }
    const OrderLine l = lineAt(row);
    // Every column right of the name needs a chosen product first.
    if (col > ColName && !rowHasProduct(row)) {
        prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    // Columns right of the quantity need a quantity above 0 or an open quantity.
    if (col > ColQty && !(l.open || l.qty > 0)) {
        prompt::message(QStringLiteral("Please enter quantity of product."), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    // An amendment always allows a zero excise rate. Otherwise it depends on the window's rule.
    const bool zeroExcise = rules_.amendment || (rules_.zeroExciseAllowed && rules_.zeroExciseAllowed());
    // Past the excise % column, a zero excise rate blocks the cell unless zero excise is allowed.
    if (col > ColExRate && l.exRate == 0 && !zeroExcise) {
        prompt::message(QStringLiteral("Excise Duty rate can not be zero."), prompt::Icon::Information,
                        QStringLiteral("Message"));
        return false;
    }
    // Past the tax type column, a tax type must be chosen first.
    if (col > ColTaxType && l.taxType.isEmpty()) {
        prompt::message(QStringLiteral("Please select Tax Type"), prompt::Icon::Information, kValidationMessageCap);
        return false;
    }
    // An open line has no figures, so only its rate cells open.
    if (l.open && (col == ColAmount || col == ColDiscVal || col == ColExVal || col == ColTaxVal))
        return false;
    return true;
}

bool OrderGrids::CheckGridCell(int row, int col, const QString& text)
{
    // The code column is resolved by product lookup, not by the figure routines.
    if (col == ColCode)
        return SetProductByCode(row, text);
    // An empty number editor leaves the cell as it was.
    if (text.trimmed().isEmpty() || !rowHasProduct(row))
        return true;
    OrderLine line = lineAt(row);
    // Only the leading number of the typed text is used.
    const double typed = ui::LineGrid::LeadingNumber(text);
    LineCheck r;
    switch (col) {
    case ColQty:
        if (rules_.amendment) {
            // Without an issued-floor callback the floor is 0. A callback that returns nothing
            // refuses the value without a message.
            const auto floor = rules_.issuedFloor ? rules_.issuedFloor(line.prdId) : std::optional<double>(0.0);
            if (!floor)
                return false;
            // Passing the other lines' quantity means a product split across rows cannot, in
            // total, drop below what was issued.
            r = SetAmendLineQty(line, typed, *floor, qtyOnOtherLines(row, line.prdId));
        } else {
            r = SetLineQty(line, typed, rules_.linked && rules_.linked());
        }
        break;
    case ColRate: r = SetLineRate(line, typed); break;
    case ColAmount: r = SetLineAmount(line, typed); break;
    case ColDiscRate: r = SetLineDiscRate(line, typed); break;
    case ColDiscVal: r = SetLineDiscValue(line, typed); break;
    // In an amendment the excise cell takes any rate, zero included.
    case ColExRate: r = SetLineExRate(line, typed, rules_.amendment); break;
    case ColExVal: r = SetLineExValue(line, typed); break;
    case ColTaxRate: r = SetLineTaxRate(line, typed); break;
    case ColTaxVal: r = SetLineTaxValue(line, typed); break;
    default: return true;
    }
    // The message is shown whether the value was accepted or refused.
    if (r.notice)
        r.notice->show();
    if (!r.accepted)
        return false;
    // Only an accepted value is written back and added to the totals; a refused one leaves the row
    // as it was.
    putLine(row, line);
    ComputeTotals();
    return true;
}

bool OrderGrids::CheckGridRow(int row)
{
    // Rows outside the data range are always accepted.
    if (row < 1 || row >= fg->rows())
        return true;
    const OrderLine line = lineAt(row);
    std::optional<Notice> notice;
    if (rules_.amendment) {
        double floor = 0;
        // The floor is 0 when the row has no product or there is no callback. A failed read keeps
        // the cursor on the row.
        if (line.prdId > 0 && rules_.issuedFloor) {
            const auto read = rules_.issuedFloor(line.prdId);
            if (!read)
                return false;
            floor = *read;
        }
        notice = CheckAmendLineRow(line, floor, qtyOnOtherLines(row, line.prdId));
    } else {
        notice = CheckOrderLineRow(line, rules_.zeroExciseAllowed && rules_.zeroExciseAllowed());
    }
    if (!notice)
        return true;
    notice->show();
    return false;
}

bool OrderGrids::commitList(int row, int col, QComboBox* list, bool byEnter)
{
    const QString text = list->currentText();
    switch (col) {
    case ColName:
        if (!SetProductByName(row, text, byEnter))
            return false;
        // An emptied name committed with Enter stays on the row instead of moving to the unit.
        if (byEnter && !text.isEmpty())
            fg->moveTo(row, ColUnit);
        return true;
    case ColUnit:
        if (!SetLineUnit(row, text))
            return false;
        if (byEnter && !text.isEmpty())
            fg->moveTo(row, ColQty);
        return true;
    case ColTaxType:
        // With no entry chosen in the list the cell is left as it was and the commit is accepted.
        if (list->currentIndex() < 0)
            return true;
        SetLineTaxType(row, text);
        if (byEnter)
            fg->moveTo(row, ColTaxRate);
        return true;
    default:
        return true;
    }
}

void OrderGrids::RemoveGridRow(int row)
{
    // The blank entry row, and rows outside the data range, are never removed, but the totals are
    // recomputed either way.
    if (row >= 1 && row < fg->rows() - 1)
        fg->removeLine(row);
    ComputeTotals();
}

bool OrderGrids::SetProductByCode(int row, const QString& code)
{
    // An emptied code clears the code and name. Any row but the blank entry row is then removed.
    if (code.isEmpty()) {
        fg->setText(row, ColCode, QString());
        fg->setText(row, ColName, QString());
        if (row < fg->rows() - 1)
            RemoveGridRow(row);
        return true;
    }
    // Without a master every code is reported as unknown.
    const auto p = gcnMaster ? ProductByCode(*gcnMaster, gNewId, code) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("There is no product with this code!"), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    fillProduct(row, *p, p->name);
    return true;
}

bool OrderGrids::SetProductByName(int row, const QString& name, bool byEnter)
{
    // An emptied name clears the product id and name. With Enter the code is cleared too and the
    // row stays. Otherwise any row but the last is removed.
    if (name.isEmpty()) {
        fg->setText(row, ColPrdId, QString());
        fg->setText(row, ColName, QString());
        if (byEnter)
            fg->setText(row, ColCode, QString());
        else if (row < fg->rows() - 1)
            RemoveGridRow(row);
        ComputeTotals();
        return true;
    }
    const auto p = gcnMaster ? ProductByName(*gcnMaster, gNewId, name) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fillProduct(row, *p, name);
    return true;
}

void OrderGrids::fillProduct(int row, const ProductInfo& p, const QString& nameText)
{
    OrderLine l = lineAt(row);
    l.prdId = p.prdId;
    fg->setText(row, ColPrdId, QString::number(p.prdId));
    fg->setText(row, ColCode, p.code);
    fg->setText(row, ColName, nameText);
    fg->setText(row, ColUnitId, QString::number(p.unitId));
    fg->setText(row, ColUnit, p.unitName);
    // The sale rate depends on the window's date, the product and the party (0 without a party
    // callback), rounded to two decimals.
    l.rate = RoundHalfAway(ProductSaleRate(rules_.date(), p.prdId, rules_.partyId ? rules_.partyId() : 0), 2);
    const auto rate = [this, &p](double base, int taxId) { return taxRate(p.prdId, base, taxId); };
    if (rules_.amendment) {
        // The amendment never reaches here on an open order, and leaves the tax type to the user.
        l.open = false;
        l.qty = 1;
        PriceLineExcise(l, rate);
    } else {
        // On an open order the new line reads "Open" with zero figures, and only its rates are
        // priced.
        l.open = rules_.openQty && rules_.openQty();
        l.qty = l.open ? 0 : 1;
        PriceLine(l, rate);
    }
    putLine(row, l);
    // Keeps a blank entry row after the row just filled.
    fg->ensureBlankRow();
    ComputeTotals();
    // The cess rate is the first line's product's.
    const long first = static_cast<long>(fg->number(1, ColPrdId));
    if (first > 0) {
        // The base is the line total just written to LblNetAmt by ComputeTotals. The second
        // ComputeTotals then makes the cess value follow the new rate.
        const double cessRate = RoundHalfAway(taxRate(first, ValNumber(LblNetAmt->text()), TaxEducationCess), 2);
        TxtETRate->setText(money(cessRate));
        lastCessRate_ = cessRate;
        ComputeTotals();
    }
}

bool OrderGrids::SetLineUnit(int row, const QString& text)
{
    // An emptied unit clears both the name and the id and is accepted.
    if (text.isEmpty()) {
        fg->setText(row, ColUnitId, QString());
        fg->setText(row, ColUnit, QString());
        return true;
    }
    const auto id = gcnMaster ? UnitByShortName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fg->setText(row, ColUnit, text);
    fg->setText(row, ColUnitId, QString::number(*id));
    return true;
}

bool OrderGrids::SetLineTaxType(int row, const QString& text)
{
    // Only "CST", in any case and with spaces trimmed, picks the central sales tax; any other text
    // picks sales tax. The rate is taken over the line's sub-total.
    const QString type = text.trimmed().toUpper();
    const int taxId = type == kTaxCst ? TaxCentralSales : TaxSales;
    OrderLine l = lineAt(row);
    ::SetLineTaxType(l, text, taxRate(l.prdId, l.subTotal, taxId));
    putLine(row, l);
    ComputeTotals();
    return true;
}

// ---- the term grid ---------------------------------------------------------------------------

bool OrderGrids::mayOpenTerm(int row, int col)
{
    // A value needs a chosen term, so the cursor is sent back to the term name.
    if (col == TermColValue && !(fgTerm->number(row, TermColId) > 0)) {
        prompt::message(QStringLiteral("Please select the term first."), prompt::Icon::Information,
                        kValidationMessage);
        fgTerm->moveTo(row, TermColName);
        return false;
    }
    return true;
}

bool OrderGrids::commitTerm(int row, const QString& text, bool byEnter)
{
    // An emptied term clears the name and id. Without Enter, any row but the last is removed.
    if (text.isEmpty()) {
        fgTerm->setText(row, TermColName, QString());
        fgTerm->setText(row, TermColId, QString());
        if (!byEnter && row < fgTerm->rows() - 1)
            fgTerm->removeLine(row);
        return true;
    }
    const auto id = gcnMaster ? TermByName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following term not found in master. ") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fgTerm->setText(row, TermColName, text);
    fgTerm->setText(row, TermColId, QString::number(*id));
    // With Enter the cursor moves on to the term's value.
    fgTerm->ensureBlankRow();
    if (byEnter)
        fgTerm->moveTo(row, TermColValue);
    return true;
}

// ---- the special-field grid ----------------------------------------------------------------

bool OrderGrids::extraKey(QKeyEvent* e)
{
    const int row = fgExtra->row();
    // Only keys on a data row's value cell while editing are screened; all others go to the grid
    // as usual.
    if (row < 1 || fgExtra->col() != ExtraColValue || !editing())
        return false;
    const bool backspace = e->key() == Qt::Key_Backspace;
    const QString text = e->text();
    // A key counts as typed when it gives a printable character without Ctrl. Backspace is
    // screened as well.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (!typed && !backspace)
        return false;
    const SpecialFieldEditor kind = SpecialFieldEditorOf(fgExtra->text(row, ExtraColValid));
    switch (kind) {
    case SpecialFieldEditor::None:
        // A field whose code opens no editor swallows the key, so the field cannot be typed in.
        return true;
    case SpecialFieldEditor::Text:
        return false;   // the grid opens its text editor
    case SpecialFieldEditor::Number:
    case SpecialFieldEditor::SignedNumber:
        // An apostrophe is refused in number fields.
        if (text == QLatin1String("'"))
            return true;
        // The editor opens holding the first key. Backspace is passed on as the backspace control
        // character.
        fgExtra->showGridEditor(backspace ? QChar(8) : text.at(0), true);
        // Number fields take digits, "." and "/" (and "+", "," and "-" for code "4") after the
        // first key, typed or pasted.
        ui::TakeOnlyTyped(fgExtra->textEditor(), [signedNumber = kind == SpecialFieldEditor::SignedNumber](QChar c) {
            // One range test serves both kinds: the signed kind only lowers the bottom of the
            // range.
            const ushort low = signedNumber ? 43 : 46;
            return c.unicode() >= low && c.unicode() <= 57;
        });
        return true;
    }
    return false;
}

bool OrderGrids::CheckExtraCell(const QString& text)
{
    const int row = fgExtra->row();
    if (row < 1)
        return true;
    // A refused value shows its message and the editor stays open.
    if (const auto refusal = CheckSpecialFieldValue(fgExtra->text(row, ExtraColValid), text)) {
        refusal->show();
        return false;
    }
    // An emptied value is a value too.
    if (text.isEmpty())
        fgExtra->setText(row, ExtraColValue, QString());
    return true;
}

bool OrderGrids::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are screened. Every other event goes to the base class.
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (watched == TxtETRate || watched == TxtETVal) {
            bool consumed = false;
            cessKey(static_cast<QLineEdit*>(watched), e, consumed);
            if (consumed)
                return true;
        } else if (watched == fgExtra) {
            if (extraKey(e))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

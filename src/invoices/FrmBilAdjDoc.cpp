/*
 * A modal dialog that shows a party's bill-wise model (BillAdjustment) in a grid and lets the user
 * type what the bill settles against each open item. PopGrid fills the model through the BillWise
 * functions for the mode, and showGrid, showRow and showTotals copy m_ into the widgets. Typing is
 * routed by the event filter: gridKey opens the floating editor txtGrid over column 6, and
 * commitEditor checks the amount, stores it in m_ and redraws. Save & Close either keeps the
 * choice for a later save (collect-only) or writes it at once. CollectBillWise runs the dialog
 * before the invoice save's transaction begins, and SaveInvoiceWithPostings hands the collected
 * choice to that save.
 */
#include "FrmBilAdjDoc.h"

#include "DocNumbering.h"
#include "Format.h"
#include "Globals.h"
#include "InvoicePostings.h"
#include "LibFun01.h"
#include "ui/BusyCursor.h"
#include "ui/Controls.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Twips of the original layout to pixels (15 to a pixel at 96 dots per inch).
constexpr int px(int twips)
{
    // Integer division drops the remainder: the dialog's width px(9225) is 615 pixels.
    return twips / 15;
}

// Column 6 holds AdjustmentRow::adjusted, the only amount the user types.
constexpr int kColAdjusted = 6;
// Selection is switched off, so this background is the only mark of the cell cursor.
const QColor kCurrentCell(0xC0, 0xFF, 0xFF);

// A sunken, right-aligned panel used for each of the four amount labels.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(100);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Both the main Return key and the keypad Enter count.
bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// A title bar, so that the dialog can be moved off the invoice it settles; no close box: it is left
// only through "&Save && Close".
FrmBilAdjDoc::FrmBilAdjDoc(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmBilAdjDoc"));
    setWindowTitle(QStringLiteral("Bill Wise Adjustment"));
    setModal(true);
    // For example, px(1500) and px(1200) put the dialog at 100, 80, and its size comes to 615 by
    // 477 pixels.
    setGeometry(px(1500), px(1200), px(9225), px(7155));

    auto* root = new QVBoxLayout(this);

    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel(QStringLiteral("Account :"), this));
    lblAccount = new QLabel(this);
    lblAccount->setObjectName(QStringLiteral("lblAccount"));
    account->addWidget(lblAccount, 1);
    root->addLayout(account);

    Fg = new QTableWidget(this);
    Fg->setObjectName(QStringLiteral("Fg"));
    // Column 0 is the serial number and columns 1 to 9 follow AdjustmentRow; columns 7 to 9 are
    // hidden and carry the ids and the stored amount.
    Fg->setColumnCount(10);
    Fg->setHorizontalHeaderLabels({QStringLiteral("SrNo"), QStringLiteral("Date"), QStringLiteral("Doc No"),
                                   QStringLiteral("Type"), QStringLiteral("Amount"), QStringLiteral("Dr/Cr"),
                                   QStringLiteral("Amt. Adjusted"), QString(), QString(), QString()});
    for (int c : {4, 6})
        Fg->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int widths[] = {40, 85, 110, 70, 100, 45, 110};
    for (int c = 0; c < 7; ++c)
        Fg->setColumnWidth(c, widths[c]);
    for (int c = 7; c < 10; ++c)
        Fg->setColumnHidden(c, true);
    Fg->verticalHeader()->hide();
    // The document number takes what width the dialog has beyond the fixed columns.
    Fg->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    Fg->setSelectionMode(QAbstractItemView::NoSelection);
    // The table never opens an editor of its own; every amount goes through gridKey and txtGrid.
    Fg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Fg->installEventFilter(this);
    root->addWidget(Fg, 1);

    // A child of the viewport, so the rectangle visualRect gives, in viewport coordinates, places
    // it exactly over the cell.
    txtGrid = new QLineEdit(Fg->viewport());
    txtGrid->setObjectName(QStringLiteral("txtGrid"));
    txtGrid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtGrid->hide();
    txtGrid->installEventFilter(this);
    // Only the point, the stroke and digits are typed, or pasted, into an amount.
    ui::TakeOnlyTyped(txtGrid, ui::FigureChar);
    ui::SetTag(txtGrid, ui::kNoEnter);
    ui::SetFocusHome(txtGrid, Fg);
    // Left by Tab, a click or Save & Close, the amount typed is taken as Enter takes it.
    ui::SetFieldCheck(txtGrid, [this] { return commitEditor(false); });
    // Rows are never lower than the editor, so the editor fits the cell it covers.
    Fg->verticalHeader()->setMinimumSectionSize(txtGrid->sizeHint().height());

    auto* amounts = new QGroupBox(QStringLiteral("Current Document Amount"), this);
    auto* grid = new QGridLayout(amounts);
    lblTotal = valueLabel(amounts, "lblTotal");
    lblAdjBy = valueLabel(amounts, "lblAdjBy");
    lblAdjust = valueLabel(amounts, "lblAdjust");
    lblUnAdjust = valueLabel(amounts, "lblUnAdjust");
    const std::pair<const char*, QLabel*> rows[] = {{"Total Document Amount :", lblTotal},
                                                    {"Adjusted By Other Document :", lblAdjBy},
                                                    {"Adjusted Against Other Document :", lblAdjust},
                                                    {"Avialable for Adjustment :", lblUnAdjust}};
    int r = 0;
    for (const auto& [caption, label] : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), amounts), r, 0);
        grid->addWidget(label, r++, 1);
    }
    // Hidden: it only carries the bill's amount before this edit, as text.
    lblPreAmt = new QLabel(amounts);
    lblPreAmt->setObjectName(QStringLiteral("lblPreAmt"));
    lblPreAmt->hide();

    auto* actions = new QVBoxLayout;
    CmdAdjust = new QPushButton(QStringLiteral("&Auto Adjust"), this);
    CmdAdjust->setObjectName(QStringLiteral("CmdAdjust"));
    ChZero = new QCheckBox(QStringLiteral("Accept &Total Amount On Account"), this);
    ChZero->setObjectName(QStringLiteral("ChZero"));
    CmdSaveClose = new QPushButton(QStringLiteral("&Save && Close"), this);
    CmdSaveClose->setObjectName(QStringLiteral("CmdSaveClose"));
    // Without a default button, Enter pressed in the dialog does not click Save or Auto Adjust.
    for (QPushButton* b : {CmdAdjust, CmdSaveClose})
        b->setAutoDefault(false);
    actions->addWidget(CmdAdjust);
    actions->addWidget(ChZero);
    actions->addStretch();
    actions->addWidget(CmdSaveClose);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(amounts, 1);
    bottom->addLayout(actions);
    root->addLayout(bottom);

    Pg1 = new QProgressBar(this);
    Pg1->setObjectName(QStringLiteral("Pg1"));
    // Three steps; the save sets the bar to 3 once it has written.
    Pg1->setRange(0, 3);
    Pg2 = new QProgressBar(this);
    Pg2->setObjectName(QStringLiteral("Pg2"));
    Lbl1 = new QLabel(this);
    Lbl1->setObjectName(QStringLiteral("Lbl1"));
    Lbl2 = new QLabel(this);
    Lbl2->setObjectName(QStringLiteral("Lbl2"));
    auto* progress = new QGridLayout;
    progress->addWidget(Pg1, 0, 0);
    progress->addWidget(Lbl1, 0, 1);
    progress->addWidget(Pg2, 1, 0);
    progress->addWidget(Lbl2, 1, 1);
    root->addLayout(progress);

    // AutoAdjust reallocates every row, so the whole grid is redrawn.
    connect(CmdAdjust, &QPushButton::clicked, this, [this] {
        AutoAdjust(m_);
        showGrid();
    });
    // Ticking empties every row, disables Auto Adjust and closes an open editor, so no amount can
    // be typed while the total stays on account.
    connect(ChZero, &QCheckBox::toggled, this, [this](bool on) {
        AcceptOnAccount(m_, on);
        CmdAdjust->setEnabled(!on);
        if (on)
            hideEditor();
        showGrid();
    });
    connect(CmdSaveClose, &QPushButton::clicked, this, &FrmBilAdjDoc::saveCloseClicked);
    // Moves the highlight with the cursor and closes the editor, which is only ever placed over
    // the current row's cell.
    connect(Fg, &QTableWidget::currentCellChanged, this, [this](int row, int col, int prevRow, int prevCol) {
        if (auto* previous = Fg->item(prevRow, prevCol))
            previous->setBackground(Qt::white);
        if (auto* current = Fg->item(row, col))
            current->setBackground(kCurrentCell);
        hideEditor();
    });

    // The dialog starts blank; PopGrid fills it.
    load();
}

void FrmBilAdjDoc::load()
{
    // Resets everything to the blank state, so a second PopGrid on the same dialog starts afresh.
    m_ = BillAdjustment{};
    choice_.reset();
    hideEditor();
    {
        // Blocked so that unticking does not run the toggled handler against the emptied model.
        const QSignalBlocker block(ChZero);
        ChZero->setChecked(false);
    }
    CmdAdjust->setEnabled(true);
    lblAccount->clear();
    lblPreAmt->clear();
    Fg->setRowCount(1);
    for (int c = 0; c < Fg->columnCount(); ++c)
        Fg->setItem(0, c, new QTableWidgetItem(c == 0 ? QStringLiteral("1") : QString()));
    lblTotal->setText(QStringLiteral("0.00"));
    lblAdjBy->clear();
    lblAdjust->setText(QStringLiteral("0.00"));
    lblUnAdjust->setText(QStringLiteral("0.00"));
    Pg1->setValue(0);
    Pg1->hide();
    // The row count shows only while rows are written; an idle bar at 0 % would read as a stalled save.
    Pg2->setValue(0);
    Pg2->hide();
    Lbl1->clear();
    Lbl2->clear();
}

// Packs the separate arguments into a BillIdentity; Stts is read as a number, so "2" selects
// EditedBill, and anything outside 1 to 3 throws before anything is read or written.
void FrmBilAdjDoc::PopGrid(db::ConnectionPtr MKMst, db::ConnectionPtr MKCon, int MKNewId, int MKOldId, long MKActId,
                           const QString& SvActEff, int LocId, int MKDocId, const QString& MKDocPref, long MKDocNo,
                           const QDate& MKDocDate, const QDate& MKDueDate, const QString& MKActEff, long MKFile1Id,
                           double MKAmt, const QString& Stts)
{
    BillIdentity b;
    b.newId = MKNewId;
    b.oldId = MKOldId;
    b.locId = LocId;
    b.actId = MKActId;
    b.ownEffect = SvActEff;
    b.docId = MKDocId;
    b.docPref = MKDocPref;
    b.docNo = MKDocNo;
    b.docDate = MKDocDate;
    b.dueDate = MKDueDate;
    b.offeredEffect = MKActEff;
    b.file1Id = MKFile1Id;
    b.amount = MKAmt;
    const int mode = static_cast<int>(ValNumber(Stts));
    if (mode < 1 || mode > 3)
        throw std::invalid_argument("PopGrid: mode " + Stts.toStdString());
    PopGrid(std::move(MKMst), std::move(MKCon), b, static_cast<BillWiseMode>(mode));
}

void FrmBilAdjDoc::PopGrid(db::ConnectionPtr master, db::ConnectionPtr year, const BillIdentity& bill, BillWiseMode mode)
{
    // The connections are kept because Save & Close and SaveNegative use them later.
    load();
    master_ = std::move(master);
    year_ = std::move(year);
    switch (mode) {
    case BillWiseMode::NewBill:
        m_ = ListOpenItems(*year_, *master_, bill);
        // In mode 1 the amount before this edit is the bill's own; in mode 2 it comes from the
        // stored listing.
        lblPreAmt->setText(QString::number(bill.amount));
        break;
    case BillWiseMode::EditedBill:
        m_ = ListBillAdjustments(*year_, *master_, bill);
        lblPreAmt->setText(QString::number(m_.preAmt));
        break;
    case BillWiseMode::Remove:
        // Mode 3 writes at once and shows no grid; the bill is kept so that SaveNegative can use
        // it.
        RemoveBillAdjustments(*year_, bill);
        m_.bill = bill;
        return;
    }
    lblAccount->setText(m_.accountName);
    showGrid();
}

void FrmBilAdjDoc::showGrid()
{
    // Blocked so that setting the row count does not emit currentCellChanged and close the editor
    // or move the highlight.
    const QSignalBlocker block(Fg);
    Fg->setRowCount(static_cast<int>(m_.rows.size()));
    for (int r = 0; r < Fg->rowCount(); ++r)
        showRow(r);
    showTotals();
}

void FrmBilAdjDoc::showRow(int r)
{
    // at() throws if the grid and the model differ in length.
    const AdjustmentRow& row = m_.rows.at(static_cast<std::size_t>(r));
    // An invalid date shows as a blank cell; the hidden ids are written as plain numbers, and the
    // stored amount stays blank when there is none.
    const QString cells[] = {QString::number(r + 1),
                             row.date.isValid() ? row.date.toString(QStringLiteral("dd-MM-yyyy")) : QString(),
                             row.docNo,
                             row.type,
                             FormatNum(row.amount),
                             row.drCr,
                             FormatNum(row.adjusted),
                             QString::number(row.agA1Id),
                             QString::number(row.agA2Id),
                             row.storedAdjusted ? QString::number(*row.storedAdjusted) : QString()};
    for (int c = 0; c < 10; ++c) {
        auto* item = Fg->item(r, c);
        if (!item) {
            item = new QTableWidgetItem;
            Fg->setItem(r, c, item);
        }
        // The load's blank first row has items of its own: every row gets the same flags and
        // alignment, or the first row's amounts would stand to the left.
        item->setFlags(Qt::ItemIsEnabled);
        if (c == 4 || c == kColAdjusted)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setText(cells[c]);
    }
}

void FrmBilAdjDoc::showTotals()
{
    lblTotal->setText(FormatNum(m_.total));
    lblAdjBy->setText(m_.adjustedByOthers ? FormatNum(*m_.adjustedByOthers) : QString());
    lblAdjust->setText(FormatNum(m_.adjusted));
    lblUnAdjust->setText(FormatNum(m_.available));
}

// Called when the grid regains focus, so the cell cursor shows again.
void FrmBilAdjDoc::markCurrentCell(bool on)
{
    if (auto* item = Fg->currentItem())
        item->setBackground(on ? kCurrentCell : QColor(Qt::white));
}

// Always covers column 6 of the current row, whatever the current column; with no valid current
// row nothing opens.
void FrmBilAdjDoc::openEditor(const QString& text, bool selectAll)
{
    const int r = Fg->currentRow();
    if (r < 0 || r >= static_cast<int>(m_.rows.size()))
        return;
    const QRect cell = Fg->visualRect(Fg->model()->index(r, kColAdjusted));
    txtGrid->setGeometry(cell);
    txtGrid->setText(text);
    // Marked unchecked so that leaving the field, or Save & Close, takes the typed amount through
    // commitEditor.
    ui::MarkFieldUnchecked(txtGrid);
    txtGrid->show();
    txtGrid->raise();
    txtGrid->setFocus(Qt::OtherFocusReason);
    // Space edits the whole amount with it selected; otherwise the cursor stands after the text
    // started.
    if (selectAll)
        txtGrid->selectAll();
    else
        txtGrid->setCursorPosition(static_cast<int>(text.size()));
}

void FrmBilAdjDoc::hideEditor()
{
    if (txtGrid && txtGrid->isVisible())
        txtGrid->hide();
}

// Returns true when no editor is open or the amount was stored, false when it was refused; the
// field check takes false to mean that the focus and Save & Close must stop.
bool FrmBilAdjDoc::commitEditor(bool moveOn)
{
    if (!txtGrid->isVisible())
        return true;
    const int r = Fg->currentRow();
    const double amount = ValNumber(txtGrid->text());
    // Set while the notice shows: the focus the notice takes must not close the editor through the
    // focus-out branch of eventFilter.
    committing_ = true;
    const auto refusal = CheckAdjustedAmount(m_, r, amount);
    if (refusal)
        refusal->show();
    committing_ = false;
    if (refusal) {
        // On a refusal the editor stays open with the text as typed, for correction.
        txtGrid->setFocus(Qt::OtherFocusReason);
        return false;
    }
    SetAdjustedAmount(m_, r, amount);
    showRow(r);
    showTotals();
    // Hidden with the focus, the editor would hand it on along the grid's own Tab order.
    if (moveOn || txtGrid->hasFocus())
        Fg->setFocus(Qt::OtherFocusReason);
    hideEditor();
    return true;
}

// Returns true when the key is consumed; keys that type nothing, such as arrows, go to the table.
bool FrmBilAdjDoc::gridKey(QKeyEvent* e)
{
    const int r = Fg->currentRow();
    const int c = Fg->currentColumn();
    if (isEnter(e)) {
        // Right, and Home from the last column: the cursor goes along the row and back to its start.
        if (r >= 0)
            Fg->setCurrentCell(r, c >= kColAdjusted ? 1 : c + 1);
        return true;
    }
    const QChar key = ui::TypedChar(e);
    // On account, nothing is adjusted: the cursor moves, nothing is typed.
    if (ChZero->isChecked())
        return !key.isNull();
    // The apostrophe is swallowed everywhere.
    if (key == QLatin1Char('\''))
        return true;
    // Typed characters outside the adjusted column, or with no valid row, are left to the table.
    if (key.isNull() || c != kColAdjusted || r < 0 || r >= static_cast<int>(m_.rows.size()))
        return false;
    const QString cell = Fg->item(r, c) ? Fg->item(r, c)->text() : QString();
    // Space opens the amount as it stands, selected; backspace (code 8) opens it less its last
    // character, and opens nothing when the cell is empty.
    if (key == QLatin1Char(' ')) {
        openEditor(cell, true);
    } else if (key == QChar(8)) {
        if (!cell.isEmpty())
            openEditor(cell.left(cell.size() - 1), false);
    } else if (key.unicode() >= 43 && key.unicode() <= 57) {
        openEditor(QString(key), false);
    } else {
        openEditor(QString(), false);
    }
    return true;
}

// Enter takes the amount and gives the focus back to the grid; other keys go to the line edit.
bool FrmBilAdjDoc::editorKey(QKeyEvent* e)
{
    if (isEnter(e)) {
        commitEditor(true);
        return true;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Drops what was typed, as in every grid: the cell keeps its amount and the cursor. Only
        // the editor goes; the dialog itself is left through Save & Close alone.
        Fg->setFocus(Qt::OtherFocusReason);
        hideEditor();
        return true;
    }
    return false;
}

bool FrmBilAdjDoc::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's keys all pass through gridKey, the only way an amount is started.
    if (watched == Fg) {
        if (event->type() == QEvent::KeyPress)
            return gridKey(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusIn)
            markCurrentCell(true);
    } else if (watched == txtGrid) {
        if (event->type() == QEvent::KeyPress)
            return editorKey(static_cast<QKeyEvent*>(event));
        // Only while nothing is being committed, the editor is open, and ui::LeavesOnFocusOut
        // reports that this kind of focus loss closes it.
        if (event->type() == QEvent::FocusOut && !committing_ && txtGrid->isVisible()
            && ui::LeavesOnFocusOut(txtGrid, static_cast<QFocusEvent*>(event)->reason())) {
            // The focus moved on by code: nothing floats over the cell without the focus. (Tab,
            // a click or Save & Close have taken the amount already.)
            hideEditor();
            if (!QApplication::focusWidget())
                Fg->setFocus(Qt::OtherFocusReason);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns whether the dialog closed.
bool FrmBilAdjDoc::CmdSaveClose_Click()
{
    // An amount typed and not yet taken is taken first, or refused with the dialog left open.
    if (!ui::CheckUncheckedFields(this))
        return false;
    // A refusal naming a row puts the cursor on that row's adjusted cell.
    if (const auto refusal = ValidateAdjustments(m_)) {
        refusal->notice.show();
        if (refusal->row >= 0) {
            Fg->setFocus(Qt::OtherFocusReason);
            Fg->setCurrentCell(refusal->row, kColAdjusted);
        }
        return false;
    }
    // Collect-only keeps the choice for the invoice's save and writes nothing here.
    if (collectOnly_) {
        choice_ = ChoiceOf(m_);
    } else {
        Pg1->show();
        Pg2->show();
        // At least 1, since a range of 0 to 0 would turn the bar into a busy indicator.
        Pg2->setRange(0, std::max(1, Fg->rowCount()));
        SaveBillAdjustments(*year_, *master_, m_);
        Pg1->setValue(3);
        Lbl1->setText(QStringLiteral("Process Completed"));
        Lbl2->setText(QStringLiteral("Process Completed"));
        Pg1->hide();
        Pg2->hide();
    }
    // The only call that closes the dialog, since reject does nothing.
    done(QDialog::Accepted);
    return true;
}

// Only database errors are caught; any other exception leaves the slot.
void FrmBilAdjDoc::saveCloseClicked()
{
    try {
        CmdSaveClose_Click();
    } catch (const db::DbError& e) {
        // Shown modally and writing: the dialog stays open; its writes went with their savepoint.
        ShowDbError(e);
    }
}

// Uses the bill and the year connection kept by the last PopGrid.
void FrmBilAdjDoc::SaveNegative()
{
    ::SaveNegative(*year_, m_.bill);
}

// Left empty so that Escape and close requests never close the dialog.
void FrmBilAdjDoc::reject()
{
}

// Throws when any transaction is open, so the modal loop never waits for the user while a write
// transaction is held.
int FrmBilAdjDoc::exec()
{
    if (db::AnyTransactionOpen())
        throw std::logic_error("the bill-wise adjustment would wait for the user inside a write transaction");
    // Put up during the save, which shows the busy cursor.
    const ui::NormalCursor normalCursor;
    return QDialog::exec();
}

// Only Sales165 invoices, with both global connections open and a bill-wise party, show the
// dialog; otherwise the result is returned as constructed.
BillWiseCollection CollectBillWise(QWidget* parent, const Invoice& invoice)
{
    BillWiseCollection out;
    if (invoice.kind != InvoiceKind::Sales165 || !gcnMaster || !gcnYear)
        return out;
    try {
        if (!IsBillWiseAccount(*gcnMaster, invoice.partyId))
            return out;
        // A document number that DocNoOf cannot read becomes 0.
        const BillIdentity bill = BillOfInvoice(invoice, invoice.docPref, DocNoOf(invoice.docNo).value_or(0),
                                                invoice.posted.file1Id, gNewId, gOldId, gLocId);
        FrmBilAdjDoc dialog(parent);
        dialog.setCollectOnly(true);
        dialog.PopGrid(gcnMaster, gcnYear, bill, invoice.isNew ? BillWiseMode::NewBill : BillWiseMode::EditedBill);
        const BillAdjustment& m = dialog.adjustment();
        // An edited bill whose new amount is less than what others settled against it shows no
        // dialog and returns no choice.
        if (!invoice.isNew && m.total < m.adjBy())
            return out;
        dialog.exec();
        // With reject doing nothing, the dialog closes only through Save & Close, which in
        // collect-only mode sets the choice.
        out.choice = dialog.choice();
    } catch (const db::DbError& e) {
        ShowDbError(e);
        // A database error while listing makes the caller skip the save.
        out.ok = false;
    }
    return out;
}

std::optional<InvoiceSaveResult> SaveInvoiceWithPostings(QWidget* parent, InvoiceStore& store, const Invoice& invoice,
                                                         const QString& productionMode)
{
    // Collected first, because exec refuses to run inside the transaction that SaveDocument opens.
    const BillWiseCollection collected = CollectBillWise(parent, invoice);
    if (!collected.ok)
        return std::nullopt;
    InvoicePostingSteps steps(productionMode, collected.choice);
    // The steps live on this stack frame, so the store is given them only for this one save and
    // cleared after it.
    store.setSteps(&steps);
    InvoiceSaveResult result = store.SaveDocument(invoice);
    store.setSteps(nullptr);
    return result;
}

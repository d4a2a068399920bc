#pragma once

// "Bill Wise Adjustment": the modal dialog in which the amount of a document being posted (the bill)
// is spread over its party's open items of the other effect. It has no title bar and no Cancel: it
// is left through "&Save && Close" once the amounts pass their check. It is driven through PopGrid
// (load the bill and run a mode), CmdSaveClose_Click and SaveNegative; the computations and writes
// are the plain functions of BillWise.h, the dialog shows and edits their model.
//
// Two ways of use:
// - the data merge, inside its own transaction, never shows it: PopGrid in mode "1", ChZero ticked,
//   CmdSaveClose_Click, which writes the bill's item wholly on account at once;
// - the 165 invoice shows it before its save begins, with setCollectOnly(true): "&Save && Close"
//   then writes nothing and keeps the user's choice (choice()), which the save applies inside its
//   transaction (CollectBillWise below does all of it). The dialog never waits for the user while a
//   write transaction is open: exec() refuses then.

#include "BillWise.h"
#include "Invoice.h"
#include "InvoiceStore.h"
#include "db/Connection.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

class FrmBilAdjDoc : public QDialog {
    Q_OBJECT
public:
    explicit FrmBilAdjDoc(QWidget* parent = nullptr);

    // Loads the dialog afresh, keeps the bill and runs the mode Stts ("1" new bill, "2" edited bill,
    // "3" remove the bill's adjustments and item at once, on MKCon). Database failures are thrown.
    void PopGrid(db::ConnectionPtr MKMst, db::ConnectionPtr MKCon, int MKNewId, int MKOldId, long MKActId,
                 const QString& SvActEff, int LocId, int MKDocId, const QString& MKDocPref, long MKDocNo,
                 const QDate& MKDocDate, const QDate& MKDueDate, const QString& MKActEff, long MKFile1Id, double MKAmt,
                 const QString& Stts);
    void PopGrid(db::ConnectionPtr master, db::ConnectionPtr year, const BillIdentity& bill, BillWiseMode mode);

    // "&Save && Close". When the check fails its message is shown and false returned, the dialog
    // staying open. Otherwise the choice is kept (collect-only) or written on MKCon in a transaction
    // nested in the caller's (database failures are thrown, for the caller to roll back), and the
    // dialog closes.
    bool CmdSaveClose_Click();
    // After PopGrid in mode "2": cuts back what others settled against the bill to its amount.
    void SaveNegative();

    void setCollectOnly(bool on) { collectOnly_ = on; }
    // The user's choice after "&Save && Close" in collect-only use; nothing before.
    const std::optional<BillWiseChoice>& choice() const { return choice_; }
    const BillAdjustment& adjustment() const { return m_; }

    int exec() override;

    QLabel* lblAccount = nullptr;
    QTableWidget* Fg = nullptr;
    QLineEdit* txtGrid = nullptr;
    QLabel* lblTotal = nullptr;      // "Total Document Amount :"
    QLabel* lblAdjBy = nullptr;      // "Adjusted By Other Document :"
    QLabel* lblAdjust = nullptr;     // "Adjusted Against Other Document :"
    QLabel* lblUnAdjust = nullptr;   // "Avialable for Adjustment :"
    QLabel* lblPreAmt = nullptr;     // hidden
    QPushButton* CmdAdjust = nullptr;
    QCheckBox* ChZero = nullptr;
    QPushButton* CmdSaveClose = nullptr;
    QProgressBar* Pg1 = nullptr;
    QProgressBar* Pg2 = nullptr;
    QLabel* Lbl1 = nullptr;
    QLabel* Lbl2 = nullptr;

protected:
    // No Cancel: Escape and closing from outside leave the dialog open.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void showGrid();
    void showRow(int row);
    void showTotals();
    void markCurrentCell(bool on);
    void openEditor(const QString& text, bool selectAll);
    void hideEditor();
    // Takes the amount typed into its row; false when refused (the editor keeps the focus). Enter
    // gives the grid the focus back, a leave lets it go where the clerk went.
    bool commitEditor(bool moveOn);
    bool gridKey(QKeyEvent* e);
    bool editorKey(QKeyEvent* e);
    void saveCloseClicked();

    db::ConnectionPtr master_;
    db::ConnectionPtr year_;
    BillAdjustment m_;
    bool collectOnly_ = false;
    bool committing_ = false;
    std::optional<BillWiseChoice> choice_;
};

// Before the 165 invoice's save begins: for a bill-wise party, the dialog listing the party's items
// for the invoice (mode "1" new, "2" edited; the typed number and the net as they stand), shown
// modally until the user saves it. `ok` false: a read failed and was shown; the save must not go
// on. `choice` is empty when there is nothing to ask: a party that is not bill-wise, a 161
// invoice, or an edited invoice whose new net is below what others settled against it (the save
// cuts those back by itself).
struct BillWiseCollection {
    bool ok = true;
    std::optional<BillWiseChoice> choice;
};
BillWiseCollection CollectBillWise(QWidget* parent, const Invoice& invoice);

// The 165 window's save once its checks passed: the choice collected as above, then the store's save
// with the bill-wise adjustment and the production documents of `productionMode` (as the window read
// it when it opened) inside its transaction. Nothing when the collection failed (its message shown,
// nothing written); otherwise the store's result, its messages shown.
std::optional<InvoiceSaveResult> SaveInvoiceWithPostings(QWidget* parent, InvoiceStore& store, const Invoice& invoice,
                                                         const QString& productionMode);

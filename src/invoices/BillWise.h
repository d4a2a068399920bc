#pragma once

// Bill-wise accounts of a party: its open items (AgA1, one per document that keeps an amount open)
// and the adjustments between them (AgA2, one per adjusting document and item settled). A document
// being posted (the "bill") spreads its amount over the party's open items of the other effect; what
// it does not use stays open as its own item. These are the computations and writes behind the
// adjustment dialog FrmBilAdjDoc, kept apart from it so that a save can run them inside its
// transaction without the dialog, and the dialog only shows and edits the model below.
//
// Amounts are kept rounded to two decimals, as they are written. Writes run on the year file inside
// the caller's transaction (one begun here nests as a savepoint); ids are read there.

#include "DocNotice.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The bill: what PopGrid is given besides the connections and the mode.
struct BillIdentity {
    int newId = 0;
    int oldId = 0;
    int locId = 0;
    long actId = 0;             // the party
    QString ownEffect;          // SvActEff: the bill's own effect on the party, "1" debit, "2" credit
    int docId = 0;              // -1 for an opening balance
    QString docPref;
    long docNo = 0;
    QDate docDate;
    QDate dueDate;
    QString offeredEffect;      // MKActEff: the effect of the items offered, the other one
    long file1Id = 0;           // the bill's voucher; 0 for an opening balance
    double amount = 0;          // MKAmt
};

// The modes of PopGrid.
enum class BillWiseMode { NewBill = 1, EditedBill = 2, Remove = 3 };

// One row of the dialog's grid.
struct AdjustmentRow {
    QDate date;                 // col 1: the item's date
    QString docNo;              // col 2: its prefix and number; empty for an opening balance
    QString type;               // col 3: its voucher kind
    double amount = 0;          // col 4: what of the item this bill may settle
    QString drCr;               // col 5: "Dr" or "Cr"
    double adjusted = 0;        // col 6: what this bill settles; the only column the user edits
    long agA1Id = 0;            // col 7: the item
    long agA2Id = 0;            // col 8: this bill's adjustment of it, 0 when none
    std::optional<double> storedAdjusted;   // col 9: that adjustment as stored before this edit
};

// The dialog's state: the bill, its mode, the grid and the labels.
struct BillAdjustment {
    BillIdentity bill;
    bool newBill = true;                      // mode 1; false in mode 2
    QString accountName;                      // lblAccount
    double preAmt = 0;                        // lblPreAmt: the bill's amount before this edit
    double total = 0;                         // lblTotal
    std::optional<double> adjustedByOthers;   // lblAdjBy; blank in mode 1 and for a bill without item
    double adjusted = 0;                      // lblAdjust
    double available = 0;                     // lblUnAdjust
    bool onAccount = false;                   // ChZero: the whole amount stays on account
    std::vector<AdjustmentRow> rows;

    double adjBy() const { return adjustedByOthers.value_or(0); }
};

// A refusal of the dialog's checks, with the row it concerns (-1: none).
struct AdjustmentRefusal {
    Notice notice;
    int row = -1;
};

// What the user settled in the dialog: collected before the save's transaction begins and applied
// inside it, where the open amounts are read again.
struct BillWiseChoice {
    bool onAccount = false;
    std::vector<std::pair<long, double>> adjusted;   // item (AgA1Id) -> amount this bill settles
};

// Whether the account keeps bill-wise items: its group's type is none of NonBillWiseGroupTypes.
// Database failures are thrown.
bool IsBillWiseAccount(db::Connection& master, long actId);

// Mode 1: the party's items of the offered effect with something pending, oldest first, the bill's
// amount allocated to them in that order.
BillAdjustment ListOpenItems(db::Connection& year, db::Connection& master, const BillIdentity& bill);
// Mode 2: the bill's own adjustments as stored, then the party's other items with something
// pending; nothing is allocated anew.
BillAdjustment ListBillAdjustments(db::Connection& year, db::Connection& master, const BillIdentity& bill);
// Mode 3: removes the bill's adjustments and its own item at once; what it had settled is pending
// again and what others had settled against it goes back to their own items.
void RemoveBillAdjustments(db::Connection& year, const BillIdentity& bill);

void ComputeAdjustTotals(BillAdjustment& m);
// "&Auto Adjust": every row emptied, then what is available allocated oldest first.
void AutoAdjust(BillAdjustment& m);
// "Accept &Total Amount On Account": ticking empties every row; unticking leaves the rows.
void AcceptOnAccount(BillAdjustment& m, bool on);
// The checks of an amount typed into a row, in order; nothing when it may be stored.
std::optional<Notice> CheckAdjustedAmount(const BillAdjustment& m, int row, double amount);
// Stores an amount that passed the check and recomputes the totals.
void SetAdjustedAmount(BillAdjustment& m, int row, double amount);
// The check before saving; nothing when the adjustment may be saved.
std::optional<AdjustmentRefusal> ValidateAdjustments(const BillAdjustment& m);

// "&Save && Close": writes the adjustments of rows above 0, removes those set to 0, and writes the
// bill's own item. The caller has validated.
void SaveBillAdjustments(db::Connection& year, db::Connection& master, const BillAdjustment& m);
// Mode 2 when others settled more than the bill's new amount: the earliest of their adjustments
// stay, the one that crosses the amount is cut to the rest, later ones go; what is cut goes back to
// their own items; the bill settles nothing itself.
void SaveNegative(db::Connection& year, const BillIdentity& bill);

// The user's choice as the dialog holds it.
BillWiseChoice ChoiceOf(const BillAdjustment& m);
// Puts a choice made earlier onto a listing read now: a row the choice does not name settles
// nothing; an item the choice settles that is no longer pending, or no longer by as much, refuses.
// Then the check before saving.
std::optional<AdjustmentRefusal> ApplyChoice(BillAdjustment& m, const BillWiseChoice& choice);

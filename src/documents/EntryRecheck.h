#pragma once

// What entry checks against other documents, checked again inside a save's transaction: the balance
// of every base a line draws from, and that a challan billed whole by its number still stands and is
// not billed by another invoice already. Entry checked them when the line was taken or the number
// typed, perhaps long before the save, and several clerks may have been shown the same balance or
// the same unbilled challan. The save's transaction (BEGIN IMMEDIATE) keeps every other save out of
// the year file until the commit, so what is checked here still holds when the rows become visible.

#include "DocNotice.h"
#include "db/Connection.h"

#include <QDate>

#include <stdexcept>
#include <vector>

// A line as the save writes its draw: the base offer it was taken from, its product and quantity.
struct DrawnQuantity {
    long baseOfferId = 0;
    long prdId = 0;
    double qty = 0;
    int lineIndex = 0;   // the line's place in the document, from 0
};

struct EntryRecheck {
    std::vector<DrawnQuantity> drawn;
    // SP.DCGRN of an invoice: the challan it bills by its number, 0 for none. No other invoice may
    // bill it, by its number or through links (ChallanBilledElsewhere); `spId` is the saving
    // document's own id and `docId` its kind.
    long billedChallanId = 0;
    int newId = 0;
    int oldId = 0;
    int docId = 0;
    long spId = 0;
    // The challan an edited invoice billed as stored before this save (0 for none or a new one). It
    // is not asked for again: the invoice's edit keeps what it billed, also where that challan is gone
    // (year files written while a challan billed by a 161 invoice could still be deleted hold such
    // invoices), and the stored bill kept every other bill of it out meanwhile.
    long storedChallanId = 0;
    // The saving document's date: no line may draw on a base dated after it (the balance would count
    // that draw for nothing).
    QDate docDate;
};

// Whether the delivery challan `challanId` of the company `newId` and the year `oldId` (the open
// year's file, `year`) is billed already by an invoice (165 or 161) other than `invoiceId` (0: none):
// by its number (the invoice's SP.DCGRN), or through links, a draw of such an invoice on one of the
// challan's offers, in part or whole, in any year file of the company (a later year draws on the
// offer carried over; `sys` names the files through OldMst). The invoice's own draws do not count.
// Database failures, a year that names no file among them, are thrown as db::DbError.
bool ChallanBilledElsewhere(db::Connection& year, db::Connection& sys, int newId, int oldId, long challanId,
                            long invoiceId);

// The refusal, with the line it concerns (-1: none).
class EntryRecheckRefused : public std::runtime_error {
public:
    EntryRecheckRefused(Notice notice, int lineIndex)
        : std::runtime_error(notice.text.toStdString()), notice_(std::move(notice)), lineIndex_(lineIndex) {}
    const Notice& notice() const { return notice_; }
    int lineIndex() const { return lineIndex_; }

private:
    Notice notice_;
    int lineIndex_;
};

// Runs on the save's open transaction on the open year's file (gcnYear), after the save has
// written its draws: the balances, counted over every year file of the company (`sys` names them),
// then include this save's own draws, so a base's balance of a product below zero means this save
// takes more than was left. A challan billed by its number counts there as drawn whole, save by the
// saving invoice itself. A base dated after the document is refused at its first line ("Can't save.
// The base document DC2 is dated 13/11/2026, after this document."): the balances count only draws
// dated on or after their base, and the base would stay drawable. Otherwise refuses with the message
// entry gives ("Quantity can not more than balance quantity.", for the first line of such a base and
// product; for a challan newly billed by its number
// that is no longer a challan of the company and year, "Can't save. Somebody else has deleted this
// DC."; for one billed by another invoice meanwhile, "For this DC, Sales invoice is already
// prepared.") by throwing EntryRecheckRefused; the caller's transaction then rolls back. Database
// failures are thrown as db::DbError.
void RecheckEntry(db::Connection& year, db::Connection& sys, const EntryRecheck& check);

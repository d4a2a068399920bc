#pragma once

// An excise invoice of either window filled from an earlier document, free of widgets: a delivery
// challan billed whole as one summary line (leaving the "DC No" box), a sales order copied by its
// number (leaving the "Order No" box), and the pending lines the user ticked in the selection
// (ShowGrid after "Load from Link"). The window reads its controls into an Invoice, hands it here and
// shows what comes back, with what it must ask, lock or tick.
//
// Every typed number reaches SQL as a bound value. A base carried over from an earlier year is read
// in the year file OldMst names for that year, never in the open one, where the same id is another
// document. Whatever was read, the invoice handed in is changed only when the whole load succeeded.

#include "Invoice.h"
#include "PendingLineReceiver.h"
#include "db/Connection.h"

#include <functional>
#include <optional>
#include <vector>

// The files the loads read.
struct InvoiceLoadSources {
    db::Connection& year;      // the open year file (gcnYear): offers, challans, orders
    int openOldId = 0;         // its financial year (gOldId)
    db::Connection& master;    // products, units, packings, accounts (gcnMaster)
    db::Connection& docSet;    // LinkStepSN (gcnDocSet)
    db::Connection& dataSet;   // DocIdDef: the class of a base's kind (gcnDataSet)
    db::Connection& sys;       // OldMst: the file of an earlier year (gcnSys)
    int newId = 0;             // the company (gNewId)
};

// The open company's and year's files; nothing while no company is open.
std::optional<InvoiceLoadSources> OpenInvoiceLoadSources();

// Name of the line that stands for a whole challan, as it is loaded, and as a stored invoice shows
// and prints it.
inline const QString kChallanSummaryName = QStringLiteral("As per DC details");
inline const QString kChallanSummaryShownName = QStringLiteral("As per DC detail");
// The excise rate a challan's summary line is billed at.
inline constexpr double kChallanSummaryExRate = 16;

// What a load by number did.
struct InvoiceNumberLoad {
    enum class Outcome {
        NotFound,       // the box names no such document; for the challan box its summary line went
        Declined,       // the user did not want the order copied (161)
        Refused,        // a refusal was given; the focus moves on
        RefusedStay,    // a refusal was given; the focus stays in the box
        Failed,         // a read failed; the invoice is as it was
        Loaded,
    };
    Outcome outcome = Outcome::NotFound;
    std::optional<Notice> notice;   // the refusal or the failure, for the caller to show

    bool keepsFocus() const { return outcome == Outcome::RefusedStay || outcome == Outcome::Failed; }
};

// Leaving the "DC No" box (inv.dcNo as typed). The challan of the company and year whose prefix and
// number run together, trimmed and in capitals, match the text becomes the invoice's challan
// (inv.dcSpId, 0 when none): its date, job work, colour, party, customer, LR number and date, order
// number and date and vehicle number are copied, and the lines become its one summary line
// (product -1, "As per DC details": its quantity, the amount of its lines, their rate, Ex Rate 16,
// the packages on the 165 invoice). The footer is then worked out from the rates anew.
// Without such a challan the summary line goes and nothing else changes. Refused: an invoice made
// from links; a challan already billed by another invoice of either kind, by its number or through
// links (ChallanBilledElsewhere; focus stays); a challan whose quantities add up to 0, which has no
// rate to bill (focus stays).
InvoiceNumberLoad LoadInvoiceFromChallan(Invoice& inv, const InvoiceSettings& settings,
                                         const InvoiceLoadSources& sources);

// Leaving the "Order No" box (inv.orderNo as typed). The sales order of the company and year named
// by the text (as the challan above) becomes inv.orderId; the 161 window first asks `confirmCopy`
// ("Do you want to copy sales order into this sales invoice?"). Its date, job work, colour, party and
// consignee (as consignee and customer) are copied and its lines replace the invoice's: quantity and
// rate as ordered (1 when not above 0), amount and assessable value, the duty rate of the first
// line's product on the invoice date in every line and in the header; then the footer rates of that
// product (cess, TOT, the chosen tax, surcharge) with the footer worked out between them. Refused:
// an invoice made from links. Nothing found: nothing happens.
InvoiceNumberLoad LoadInvoiceFromOrder(Invoice& inv, const InvoiceSettings& settings, const InvoiceLoadSources& sources,
                                       const std::function<bool()>& confirmCopy);

// "Load from Link" needs the party first: "Select name of Party." when none is chosen.
std::optional<Notice> CheckInvoiceLinkParty(const Invoice& inv);

// What becomes of "Don't Update Stock" after a link load.
enum class StockBoxRule {
    Unchanged,
    TickAndLock,       // a base moved the stock already: the invoice must not move it again
    UntickAndUnlock,   // 165: the base moved none
};

struct InvoiceLinkFill {
    bool applied = false;      // false after a failed read: the invoice is as it was (see notice)
    bool linesTaken = false;   // at least one ticked line became an invoice line (LinkRowsLoaded)
    StockBoxRule stockBox = StockBoxRule::Unchanged;
    // A failed read (nothing changed), or a base whose own year file could not be read (its lines
    // were taken, its rates and references were not).
    std::optional<Notice> notice;
};

// ShowGrid of either window. The lines before are dropped, whatever was ticked. Each ticked line
// becomes a line with the next serial: the product's code, name and first unit; quantity and
// balance = the balance listed; the rate (165 by the rate rule of `settings.linkedRateSource`:
// 7 the product's rate on the latest sales order of the year, 5 the party's or the general sale rate
// on the invoice date, otherwise the rate listed; 161 always the rate listed), 1 when it comes out 0;
// amount and assessable value = quantity x rate; the duty rate of the first line's product in every
// line and in the header; the base offer, offered line and base line serial. On 165 the packages and
// packing come from the base's own line.
//
// When lines were taken the invoice becomes one made from links under `agQDefId`, and:
//   165: the excise, packing, cess and tax rates come from the first line's base (the root base when
//        the company's link steps go further back), the footer worked out anew;
//   161: the footer rates come from the first line's product's taxes, the footer worked out between
//        them;
// the header takes the references of the first line's base; an order base's cess rate comes with
// it on 161, and the footer is worked out once more, so that the net includes it.
// "Don't Update Stock": ticked and locked when a line's base is a challan or another kind that moved
// the stock; otherwise 165 unticks and unlocks it and 161 leaves it.
InvoiceLinkFill FillInvoiceFromLinks(Invoice& inv, const std::vector<SelectedPendingLine>& rows, int agQDefId,
                                     const InvoiceSettings& settings, const InvoiceLoadSources& sources);

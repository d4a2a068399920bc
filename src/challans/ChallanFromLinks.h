#pragma once

// Load from Link, free of widgets: the lines the user ticked in the pending-line selection become
// challan lines, the first line's base gives the header its references, and the challan becomes one
// made from links. The window's ShowGrid hands its DeliveryChallan and the ticked lines here and shows
// the result; what the window must lock or caption afterwards comes back with it.

#include "Challan.h"
#include "PendingLineReceiver.h"
#include "db/Connection.h"

#include <QString>

#include <optional>
#include <vector>

inline const QString kChallanCaption = QStringLiteral("Delivery Challan");
inline const QString kChallanCaptionLinked = QStringLiteral("Delivery Challan  (Linked)");

// Load from Link needs the party first: "Select name of Party." when none is chosen (the window then
// puts the focus on the party code box); nothing when the selection may be opened.
std::optional<Notice> CheckLinkParty(const DeliveryChallan& challan);

// The files the fill reads. The offers are those of the open year file, as the selection lists them;
// a base carried from an earlier year is read in its own year file, named by OldMst through `sys`.
struct LinkSources {
    db::Connection& year;      // the open year file (gcnYear)
    int openOldId = 0;         // its financial year (gOldId)
    db::Connection& master;    // products, units, accounts (gcnMaster)
    db::Connection& dataSet;   // class codes of the document kinds (gcnDataSet)
    db::Connection& sys;       // the system database (gcnSys)
};

// What stays locked on a challan made from links: its party (TxtParty, CboParty), its date (DTPDate)
// and the copy from another company (CmdSelComp).
struct LinkedLocks {
    bool party = false;
    bool date = false;
    bool selectCompany = false;

    bool any() const { return party || date || selectCompany; }
};

struct LinkFillResult {
    // False when a read on the open files failed: the challan is as it was and `notice` says why.
    bool applied = false;
    // At least one ticked line became a challan line (LinkRowsLoaded).
    bool linesTaken = false;
    // The challan is made from links after the fill, by this load or an earlier one.
    bool linked = false;
    QString caption;           // the window's caption from now on
    LinkedLocks locks;
    // Shown by the caller: a failed read (nothing changed), or a base whose own year file could not
    // be read (its lines were taken, its references were not).
    std::optional<Notice> notice;
};

// ShowGrid of the challan. The lines shown before are dropped, whatever was ticked. Each ticked line
// (in the order given: the order in which the lines were first ticked) becomes a line with the next
// serial: the product's code, name and first unit; quantity and balance = the balance listed; rate =
// the rate listed to two decimals, 1 when that is 0, which is also the rate the line came with;
// amount = quantity x rate; the base offer, offered line and base line serial of the pick.
//
// When lines were taken the challan becomes one made from links (status "2") under `agQDefId`, which
// replaces the definition of an earlier load, and the header takes the references of the first line's
// base: a sales order gives the order number and date, its consignee as customer, job name and colour;
// an SP document gives what its class (DocIdDef) calls for; any other base gives nothing. A base row
// that is gone gives only what the offer itself holds.
//
// With nothing ticked the challan keeps its header and definition and has no lines; it stays made
// from links when an earlier load made it so, and does not become so otherwise.
LinkFillResult FillChallanFromLinks(DeliveryChallan& challan, const std::vector<SelectedPendingLine>& rows,
                                    int agQDefId, const LinkSources& sources);

// The same on the open company and year (gcnYear, gOldId, gcnMaster, gcnDataSet, gcnSys).
LinkFillResult FillChallanFromLinks(DeliveryChallan& challan, const std::vector<SelectedPendingLine>& rows,
                                    int agQDefId);

#pragma once

// Load from Link of a sales order, free of widgets: the pending lines the user ticked become order
// lines priced with the product's excise and LST rates on the order date, and a base that is an SP
// document (a challan or an invoice) gives the order its customer. The window's ShowGrid hands its
// SalesOrder and the ticked lines here and shows the result.

#include "PendingLineReceiver.h"
#include "SalesOrder.h"
#include "db/Connection.h"

#include <functional>
#include <optional>
#include <vector>

// Load from Link needs the party first: "Select name of customer." when none is chosen.
std::optional<Notice> CheckOrderLinkParty(const SalesOrder& order);

// The tax rate of a product (GetPrdTax as a rate) on the order date over a base amount.
using OrderTaxRate = std::function<double(long prdId, double base, int taxId)>;

// The files the fill reads: the open year file (the offers), the master (products, units, accounts)
// and the system database that names the other years' files, where a base carried from an earlier
// year is read.
struct OrderLinkSources {
    db::Connection& year;
    int openOldId = 0;
    db::Connection& master;
    db::Connection& sys;
    OrderTaxRate taxRate;
};

struct OrderLinkFill {
    // False when a read on the open files failed: the order is as it was and `notice` says why.
    bool applied = false;
    // At least one ticked line became an order line (LinkRowsLoaded).
    bool linesTaken = false;
    // A failed read (nothing changed), or a base whose own year file could not be read (its lines
    // were taken, its customer was not).
    std::optional<Notice> notice;
};

// ShowGrid of the order. The lines shown before are dropped, whatever was ticked. Each ticked line
// becomes a line with the next serial: the product's code, name and first unit; quantity and balance
// = the balance listed; rate = the rate listed to two decimals, 1 when that is 0; no discount; the
// excise % on amount, the LST % on the sub-total; the base offer and line it was drawn from.
//
// When lines were taken the order becomes one made from links (status "2") under `agQDefId`, of fixed
// quantities, and a first line drawn from an SP document gives the order that document's customer
// (read in the base's own year file). The party stays as chosen.
OrderLinkFill FillOrderFromLinks(SalesOrder& order, const std::vector<SelectedPendingLine>& rows, int agQDefId,
                                 const OrderLinkSources& sources);

// The same on the open company and year, with the rates of the order date.
OrderLinkFill FillOrderFromLinks(SalesOrder& order, const std::vector<SelectedPendingLine>& rows, int agQDefId);

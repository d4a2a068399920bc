#pragma once

// What a document made through Load from Link copies into its header from the base document of its
// first line: the references that base carries (order, invoice, challan, lorry receipt, transport,
// customer, job work and colour), chosen by the kind of base.

#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

struct LinkHeaderRefs {
    // A field is copied only when it has a value here; a Null text reads as empty, a Null date as an
    // empty date.
    std::optional<QString> orderNo, invNo, dcNo, lrNo, vehicleNo, transport, jobWork, color;
    std::optional<QDate> orderDate, invDate, lrDate;
    std::optional<long> customerId;
};

// The references of the base behind the offer (LnkNew1Id). Nothing when the offer is gone; the parts
// read from the base's own row are left out when that row is gone. The class of an SP base is read
// from DocIdDef through `dataSet`. Database failures are thrown.
LinkHeaderRefs BaseHeaderRefs(db::Connection& year, db::Connection* dataSet, long offerId);

#pragma once

// An order amendment as the amendment window holds it: its own number, dates, cess and remark, the
// amended order (whose header is shown locked, as stored), and the lines, terms and special-field
// values of the amended version. The window reads its controls into this struct; AmendmentCalc
// checks it and works out what the order then offers, AmendmentStore reads and writes it.

#include "SalesOrder.h"

#include <QDate>
#include <QString>

#include <vector>

inline const QString kAmendmentCaption = QStringLiteral("Sales Order Amendment");
inline const QString kPurchaseAmendmentCaption = QStringLiteral("Purchase Order Amendment");

struct OrderAmendment {
    QString amdPref;          // TxtDocPrefix as typed
    QString amdNo;            // TxtDocNo (digits)
    QDate amdDate;            // DTPDocDate
    QDate effDate;            // DTPEffective
    double cessRate = 0;      // TxtETRate
    double cessValue = 0;     // TxtETVal
    QString remark;           // txtRemarks

    // The amended order as stored: header only (its lines are not part of the amendment). Its
    // spOrdId is 0 until an order is picked.
    SalesOrder order;

    std::vector<OrderLine> lines;
    std::vector<OrderTerm> terms;
    std::vector<OrderSpecialField> specialFields;

    bool isNew = true;
    long spoaId = 0;          // the stored amendment shown or edited; 0 for a new one

    long spOrdId() const { return order.spOrdId; }
};

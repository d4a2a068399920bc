#pragma once

// A sales order as the window holds it: the header boxes, the filled lines of the item grid (the
// blank entry row that ends the grid is not part of it), the terms, the special-field values, and
// the ids of the stored order it shows. The window reads its controls into this struct; the line
// arithmetic, the checks and the store take it from there.

#include "DocNotice.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

inline constexpr int kOrderDocId = DocIdSalesOrder;

inline const QString kOrderCaption = QStringLiteral("Sales Order");
inline const QString kOrderCaptionLinked = QStringLiteral("Sales Order  (Linked)");

// Tax types of a line as the grid shows them and as SPOrdDet.PrdExt3 stores them.
inline const QString kTaxLst = QStringLiteral("LST");
inline const QString kTaxCst = QStringLiteral("CST");

// SPOrdDet.PrdExt3 of a tax type; nothing for any other text.
inline std::optional<QString> TaxCodeOf(const QString& taxType)
{
    const QString t = taxType.trimmed().toUpper();
    if (t == kTaxLst)
        return QStringLiteral("2");
    if (t == kTaxCst)
        return QStringLiteral("3");
    return std::nullopt;
}
inline const QString kOpenQty = QStringLiteral("Open");

// One line of the item grid. Money and percent values are the two-decimal figures the grid shows.
struct OrderLine {
    int srNo = 0;
    QString prdCode;
    QString prdName;
    QString unitName;
    bool open = false;        // the quantity reads "Open": an order of open quantities
    double qty = 0;           // 0 on an open line
    double rate = 0;
    double amount = 0;
    double discRate = 0;
    double discValue = 0;
    double exRate = 0;        // excise duty %
    double exValue = 0;
    double subTotal = 0;
    QString taxType;          // "LST", "CST" or empty
    double taxRate = 0;
    double taxValue = 0;
    double total = 0;
    int unitId = 0;
    int prdId = 0;
    long lnkNew2Id = 0;       // the base line of a line taken from links
    long lnkNew1Id = 0;       // the base offer it was drawn from
    double balance = 0;       // what the base line still had when the line was taken
};

struct OrderTerm {
    int termId = 0;
    QString termName;
    QString value;
};

// A field the company defines for its sales orders, with the value typed for it.
struct OrderSpecialField {
    int fieldId = 0;
    QString name;
    QString code;             // SpFldValid: "1" not blank, "2" not below zero, "3" above zero
    QString value;
};

struct SalesOrder {
    QString docPref;          // TxtDocPrefix as typed
    QString docNo;            // TxtDocNo (digits)
    QDate docDate;            // DTPOrder
    QString ordType;          // "1" for "BO", "2" for "SC", empty when none is chosen
    int partyId = 0;
    QString partyCode;
    QString partyName;
    int customerId = 0;
    QString customerCode;
    QString customerName;
    QString jobWork;          // TxtJW    -> IdMark1
    QString color;            // TxtColor -> IdMark2
    QString chapterHead;      // cmbChptNo -> Ext1 and ChptNo
    int exGoodsId = 0;        // CboExGood
    QString exGoodsName;
    QDate effDate;            // DTPEffective
    double cessRate = 0;      // TxtETRate
    double cessValue = 0;     // TxtETVal
    QString remark;           // txtRemarks
    bool openQty = false;     // ChOpen

    std::vector<OrderLine> lines;
    std::vector<OrderTerm> terms;
    std::vector<OrderSpecialField> specialFields;

    // Window state that the save reads
    QString sttsId = kSttsIdNormal;
    bool isNew = true;
    int agQDefId = 0;         // link definition picked by Load from Link

    // Ids of the stored order shown (0 for a new one)
    long spOrdId = 0;
    long lnkTrn1Id = 0;       // its draw header

    bool isLinked() const { return sttsId == kSttsIdLinked; }
};

#pragma once

// Documents written straight into a year file for the register tests and pictures: challans and
// invoices (SP, SPDet) with the header amounts an invoice carries, and orders (SPOrd, SPOrdDet).
// The demo company's parties are 31 to 35, its products 1 to 6 with units 1 to 3.

#include "db/Connection.h"
#include "db/InsertRow.h"

#include <QDate>
#include <QString>

#include <vector>

struct RegisterLine {
    long prdId;
    double qty;
    double rate;
    long unitId = 1;
};

// The header amounts of an invoice, as its save stores them.
struct InvoiceAmounts {
    double excise = 0;     // ExcVal
    double cess = 0;       // ETVal
    double vat = 0;        // STaxVal
    double cst = 0;        // AddOthVal
    double surcharge = 0;  // SurVal
    double turnover = 0;   // TOTVal
    double packing = 0;    // PackChrgVal
    double discount = 0;   // DiscVal
    double roundOff = 0;   // RoundUp
};

struct RegisterDocument {
    int docId = 164;
    QString prefix = QStringLiteral("DC");
    long docNo = 1;
    QDate date;
    long partyId = 31;
    std::vector<RegisterLine> lines;
    InvoiceAmounts amounts;
    int newId = 1;
    int oldId = 1;
    QString partyChallan = {};   // DCNo: the challan the goods came with (goods receipt notes)
    QString partyBill = {};      // BillNo, with BillDate: the supplier's bill (purchase vouchers)
    QDate partyBillDate = {};
    QString remark = {};         // DocRmk
};

// Adds a challan or invoice; its SPId.
inline long AddStockDocument(db::Connection& year, const RegisterDocument& d)
{
    db::Transaction t(year);
    const long spId = static_cast<long>(year.query("SELECT ifnull(max(SPId), 0) + 1 FROM SP").at(0, 0).toInt());
    long detId = static_cast<long>(year.query("SELECT ifnull(max(SPDetId), 0) FROM SPDet").at(0, 0).toInt());
    const InvoiceAmounts& a = d.amounts;
    db::InsertRow(year, "SP",
                  {{"SPId", spId}, {"NewId", d.newId}, {"OldId", d.oldId}, {"DocId", d.docId}, {"DocPref", d.prefix},
                   {"DocNo", d.docNo}, {"DocDate", d.date}, {"Act1Id", d.partyId}, {"SttsId", "1"}, {"UpStk", "1"},
                   {"ExcVal", a.excise}, {"ETVal", a.cess}, {"STaxVal", a.vat}, {"AddOthVal", a.cst},
                   {"SurVal", a.surcharge}, {"TOTVal", a.turnover}, {"PackChrgVal", a.packing},
                   {"DiscVal", a.discount}, {"RoundUp", a.roundOff}, {"DCNo", d.partyChallan},
                   {"BillNo", d.partyBill}, {"BillDate", d.partyBillDate}, {"DocRmk", d.remark}});
    int srNo = 0;
    for (const RegisterLine& l : d.lines)
        db::InsertRow(year, "SPDet",
                      {{"SPDetId", ++detId}, {"SPId", spId}, {"SrNo", ++srNo}, {"PrdId", l.prdId}, {"Qty", l.qty},
                       {"Rate", l.rate}, {"UnitId", l.unitId}, {"PackId", 1}, {"ArtNo", 0}});
    t.commit();
    return spId;
}

// Adds an order; its SPOrdId.
inline long AddOrder(db::Connection& year, const RegisterDocument& d)
{
    db::Transaction t(year);
    const long id = static_cast<long>(year.query("SELECT ifnull(max(SPOrdId), 0) + 1 FROM SPOrd").at(0, 0).toInt());
    long detId = static_cast<long>(year.query("SELECT ifnull(max(SPOrdDetId), 0) FROM SPOrdDet").at(0, 0).toInt());
    double amount = 0;
    for (const RegisterLine& l : d.lines)
        amount += l.qty * l.rate;
    db::InsertRow(year, "SPOrd",
                  {{"SPOrdId", id}, {"NewId", d.newId}, {"OldId", d.oldId}, {"DocId", d.docId}, {"DocPref", d.prefix},
                   {"DocNo", d.docNo}, {"DocDate", d.date}, {"ActId", d.partyId}, {"SttsId", "1"},
                   {"DocAmt", amount}});
    int srNo = 0;
    for (const RegisterLine& l : d.lines)
        db::InsertRow(year, "SPOrdDet",
                      {{"SPOrdDetId", ++detId}, {"SPOrdId", id}, {"SrNo", ++srNo}, {"PrdId", l.prdId},
                       {"Qty", l.qty}, {"Rate", l.rate}, {"UnitId", l.unitId}});
    t.commit();
    return id;
}

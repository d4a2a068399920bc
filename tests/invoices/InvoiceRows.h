/*
 * Inserts fixture rows straight into a year file's tables under ids the caller picks, with no save
 * logic in between. Each add function writes one header row, then one detail row per given line,
 * in the order the lines come. addSp and addOrder number detail rows from 1 and give them
 * consecutive ids derived from the header id. addOffer takes each offered line's id and serial
 * number from the caller. addDraw writes a linked pair of rows that share one id.
 */
#pragma once

// Rows an invoice is filled from, written straight into a year file with the ids a test names: a
// delivery challan (or another SP document) with its lines, a sales order with its lines, an offer
// with its offered lines, and the draw of a document made from links.

#include "Globals.h"
#include "db/Connection.h"
#include "db/InsertRow.h"

#include <QDate>
#include <QString>

#include <vector>

namespace invoicerows {

using db::InsertRow;

struct SpLine {
    long prdId;
    double qty;
    double rate;
    double artNo = 0;
    long packId = 0;
};

// The references and rates an SP document carries in its header.
struct SpHeader {
    // date is null unless the test sets it, and addSp derives the DC, PO and LR dates from it, so
    // those stay null too.
    int docId = 164;
    QString pref = QStringLiteral("DC/");
    long no = 1;
    QDate date;
    long party = 32;
    long customer = 33;
    QString dcNo = QStringLiteral("PARTY-DC-9");
    QString poNo = QStringLiteral("PO-41");
    QString lrNo = QStringLiteral("LR-5");
    QString vehNo = QStringLiteral("MH-14-XY-77");
    QString jobWork = QStringLiteral("Grinding");
    QString color = QStringLiteral("Blue");
    // These rates default to 0 and land in SP columns named differently: excRate in ExcRate,
    // packRate in PackChrgRate, cessRate in ETRate, vatRate in STaxRate, cstRate in AddOthRate,
    // surRate in SurRate, totRate in TOTRate.
    double excRate = 0;
    double packRate = 0;
    double cessRate = 0;
    double vatRate = 0;
    double cstRate = 0;
    double surRate = 0;
    double totRate = 0;
};

inline void addSp(db::Connection& cn, long spId, int oldId, const SpHeader& h, const std::vector<SpLine>& lines,
                  long firstLineId = 0)
{
    // The header's own dates are offsets of h.date: for a document dated day 10, DCDate is day 9,
    // PODate day 5 and LRDate day 11. SttsId and UpStk are always "1" and NewId is 1.
    InsertRow(cn, "SP", {{"SPId", spId}, {"NewId", 1}, {"OldId", oldId}, {"DocId", h.docId}, {"DocPref", h.pref},
                         {"DocNo", h.no}, {"DocDate", h.date}, {"Act1Id", h.party}, {"CustId", h.customer},
                         {"DCNo", h.dcNo}, {"DCDate", h.date.addDays(-1)}, {"PONo", h.poNo},
                         {"PODate", h.date.addDays(-5)}, {"LRNo", h.lrNo}, {"LRDate", h.date.addDays(1)},
                         {"VehNo", h.vehNo}, {"IdMark1", h.jobWork}, {"IdMark2", h.color}, {"SttsId", "1"},
                         {"ExcRate", h.excRate}, {"PackChrgRate", h.packRate}, {"ETRate", h.cessRate},
                         {"STaxRate", h.vatRate}, {"AddOthRate", h.cstRate}, {"SurRate", h.surRate},
                         {"TOTRate", h.totRate}, {"UpStk", "1"}});
    // A positive firstLineId sets the first line id; otherwise ids start at spId * 100, so spId 3
    // with two lines gives SPDetId 300 and 301.
    long id = firstLineId > 0 ? firstLineId : spId * 100;
    int sr = 1;
    for (const auto& l : lines)
        InsertRow(cn, "SPDet", {{"SPDetId", id++}, {"SPId", spId}, {"SrNo", sr++}, {"PrdId", l.prdId},
                                {"Qty", l.qty}, {"Rate", l.rate}, {"ArtNo", l.artNo}, {"PackId", l.packId},
                                {"UnitId", 1}});
}

struct OrderLine {
    long prdId;
    double qty;
    double rate;
    double edRate = 0;
    QString taxCode = QStringLiteral("2");   // SPOrdDet.PrdExt3: "2" VAT, "3" C.S.T.
    double taxRate = 0;                      // STax1Rate
    long unitId = 1;
};

struct OrderHeader {
    QString pref = QStringLiteral("SO/");
    long no = 1;
    QDate date;
    long party = 31;
    long consignee = 34;
    QString jobWork = QStringLiteral("Turning");
    QString color = QStringLiteral("Black");
    double cessRate = 0;
    double cessVal = 0;
    QString chapter = QStringLiteral("8482.10");
    long exGood = 0;
};

inline void addOrder(db::Connection& cn, long spOrdId, int oldId, const OrderHeader& h,
                     const std::vector<OrderLine>& lines)
{
    // Every order is written with DocId 1, SttsId "1" and OrdIsOpen "0". The cess rate and value
    // go to ETRate and ETVal, and the chapter goes to Ext1.
    InsertRow(cn, "SPOrd", {{"SPOrdId", spOrdId}, {"DocPref", h.pref}, {"DocNo", h.no}, {"NewId", 1},
                            {"OldId", oldId}, {"DocId", 1}, {"DocDate", h.date}, {"ActId", h.party},
                            {"CNTId", h.consignee}, {"IdMark1", h.jobWork}, {"IdMark2", h.color},
                            {"ETRate", h.cessRate}, {"ETVal", h.cessVal}, {"Ext1", h.chapter},
                            {"ExGoodsId", h.exGood}, {"SttsId", "1"}, {"OrdIsOpen", "0"}});
    // Line ids follow the same scheme as addSp, without an override: spOrdId 2 gives SPOrdDetId
    // 200, 201 and onward.
    long id = spOrdId * 100;
    int sr = 1;
    for (const auto& l : lines)
        InsertRow(cn, "SPOrdDet", {{"SPOrdDetId", id++}, {"SPOrdId", spOrdId}, {"SrNo", sr++}, {"PrdId", l.prdId},
                                   {"Qty", l.qty}, {"Rate", l.rate}, {"UnitId", l.unitId}, {"EDRate", l.edRate},
                                   {"PrdExt3", l.taxCode}, {"STax1Rate", l.taxRate}});
}

struct OfferedLine {
    long lnkNew2Id;
    long prdId;
    double qty;
    int srNo;
    double rate;
};

inline void addOffer(db::Connection& cn, long id, int agQDefId, int oldId, const QString& docType, long trnId,
                     int docId, const QString& pref, long no, const QDate& date, long actId,
                     const std::vector<OfferedLine>& lines)
{
    // The offer header carries the base document's type, id and number as given. Its lines below
    // keep the caller's LnkNew2Id and SrNo rather than being numbered here.
    InsertRow(cn, "LnkNew1", {{"LnkNew1Id", id}, {"NewId", 1}, {"OldId", oldId}, {"AgQDefId", agQDefId},
                              {"DocType", docType}, {"TrnId", trnId}, {"DocId", docId}, {"DocPref", pref},
                              {"DocNo", no}, {"DocDate", date}, {"ActId", actId}});
    for (const auto& l : lines)
        InsertRow(cn, "LnkNew2", {{"LnkNew2Id", l.lnkNew2Id}, {"LnkNew1Id", id}, {"PrdId", l.prdId}, {"Qty", l.qty},
                                  {"SrNo", l.srNo}, {"Rate", l.rate}});
}

// A document of the SP family (`trnId`) that drew on a base.
inline void addDraw(db::Connection& cn, long id, long trnId, const QDate& date, int agQDefId, const QString& baseType,
                    long baseTrnId)
{
    // The drawing document is always recorded with DocType "1", NewID 1 and OldId 1.
    InsertRow(cn, "LnkTrn1", {{"LnkTrn1Id", id}, {"DocType", "1"}, {"TrnId", trnId}, {"DocDate", date},
                              {"NewID", 1}, {"OldId", 1}, {"AgQDefId", agQDefId}});
    // The base row reuses id as both its own key and its LnkTrn1Id, which ties it to the row
    // above. Each call therefore records one base per id.
    InsertRow(cn, "LnkTrn2", {{"LnkTrn2Id", id}, {"LnkTrn1Id", id}, {"AgQDefId", agQDefId}, {"DocType", baseType},
                              {"TrnId", baseTrnId}});
}

} // namespace invoicerows

#pragma once

// A delivery challan as the window holds it: the header boxes and the filled grid lines (the blank
// entry row that ends the grid is not part of it), plus the ids of the stored challan it shows.
// The window reads its controls into this struct; computation, checks and writing take it from here.

#include "DocNotice.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

inline constexpr int kChallanDocId = DocIdDC164;

// One grid line; the comments give the grid column it comes from.
struct ChallanLine {
    int srNo = 0;            // 0  serial
    QString prdCode;         // 1
    QString prdName;         // 2
    double packNos = 0;      // 3  number of packages (SPDet.ArtNo); 0 when none was entered
    QString packType;        // 4  packing method text
    double qty = 0;          // 5
    QString unitName;        // 6  unit short name
    double rate = 0;         // 7  two decimals as shown
    double amount = 0;       // 8  two decimals as shown
    QString remark;          // 9  SPDet.PrdExt3
    int prdId = 0;           // 10
    int packId = 0;          // 11 PackMst.TypeId
    long lnkNew2Id = 0;      // 12 base line drawn
    long lnkNew1Id = 0;      // 13 offer of the base document drawn
    double balance = 0;      // 14 most this line may take from its base
    double baseRate = 0;     // 15 rate the line came with
    int unitId = 0;          // 16
    QString baseSrNo;        // 17 serial of the root base line (SPDet.PrdExt4)
};

struct DeliveryChallan {
    // Header boxes
    QString docPref;         // TxtDocPrefix, as typed
    QString docNo;           // TxtDocNo text (digits only)
    QDate docDate;           // DTPDate
    int partyId = 0;         // Tag of TxtParty
    QString partyCode;       // TxtParty
    QString partyName;       // CboParty
    int customerId = 0;      // Tag of TxtCustomer
    QString customerCode;    // TxtCustomer
    QString customerName;    // CboCustomer
    QString jobWork;         // TxtJW      -> SP.IdMark1
    QString color;           // TxtColor   -> SP.IdMark2
    QString orderNo;         // TxtOrderNo -> SP.PONo
    QDate orderDate;         // DTPOrderDate
    QString invNo;           // TxtInvNo   -> SP.BillNo
    QDate invDate;           // DTPInvDate
    QString lrNo;            // TxtLRNo
    QDate lrDate;            // DTPLRDate
    QString transport;       // TxtTnpt    -> SP.TPTName
    QString vehicleNo;       // txtVehNo
    QString remark;          // txtRmk     -> SP.DocRmk
    QString dcNo;            // TxtDCNo: shown only, never saved
    long otherCompanyDcId = 0; // Tag of TxtDCNo: the copied challan's id in the other company

    std::vector<ChallanLine> lines;

    // Window state that the save reads
    QString sttsId = kSttsIdNormal;  // "2" once made from links
    bool isNew = true;               // IsNewDoc
    int agQDefId = 0;                // link definition picked by Load from Link

    // Ids of the stored challan shown (0 for a new one)
    long spId = 0;           // lngTrnId
    long sf1Id = 0;          // stock header
    long mdlDefMId = 0;      // stock tie row
    long lnkTrn1Id = 0;      // draw header

    bool isLinked() const { return sttsId == kSttsIdLinked; }
    bool isCopied() const { return otherCompanyDcId > 0; }
};

#pragma once

// What a text-mode print of an excise invoice reads from the files, complete and plain, so that the
// page layout is a function of it alone and can be checked byte by byte.

#include <QDate>
#include <QString>

#include <vector>

// The Frmt1 row of the document id: whole numbers of empty lines above and below every page.
struct TextPrintMargins {
    int top = 0;
    int bottom = 0;
};

// The party (SP.Act1Id): its account and, when it has one, its ActDet row.
struct TextPrintParty {
    QString name;             // ActMst.ActName
    QString code;             // ActMst.ActUsrCode1
    bool hasDetails = false;  // an ActDet row exists
    QString add1, add2, add3; // ActDet.MAdd1 .. MAdd3
    QString city;             // MCity
    QString pin;              // MPin
    QString eccNo;            // EccNo
    QString cstNo;            // CSTNo
};

// One SPDet row with what the print reads of its product and packing.
struct TextPrintLine {
    long srNo = 0;
    QString productText;      // 165: PrdName(PrdSpec); 161: PrdName(PrdSpec, the line's description to follow
    bool challanBill = false; // product -1: productText is the name the invoice shows, with no bracket
    QString description;      // SPDet.PrdExt5 (161)
    QString prdCode;          // PrdMst.PrdCode
    QString tariffClass;      // PrdMst.PrdTerifCls (165)
    QString supplierCode;     // newest PrdSource.SupplCode of the product for the party (165)
    QString packType;         // PackMst.PackType of SPDet.PackId (161)
    double artNo = 0;         // number of packages
    double qty = 0;
    double rate = 0;
    double disc1Val = 0;
    double exRate = 0;        // excise per cent (165)
};

// The SP row of the invoice with its party and lines, the lines in the order the table keeps them.
struct TextPrintInvoice {
    long spId = 0;
    int docId = 0;
    QString docPref;
    long docNo = 0;
    QDate docDate;
    QString dueDays;
    QString destination;
    QString poNo;
    QDate poDate;
    QString dcNo;
    QDate dcDate;
    QString lrNo;
    QDate lrDate;
    QString vehNo;
    QString tptName;
    QString dispThrough;
    QString freightType;      // "1" to pay, "2" paid
    QString removalNature;    // NatRmvMst.NatOfRmv of SP.NatRmvId (161)
    QDate issDate;
    QString issTime;          // "hh:mm" as stored
    QDate remvDate;
    QString remvTime;
    int sTaxType = 0;         // 1 to 12
    double discVal = 0;
    double sTaxRate = 0, sTaxVal = 0;
    double addOthRate = 0, addOthVal = 0;   // central sales tax
    double surRate = 0, surVal = 0;
    double totRate = 0, totVal = 0;
    double packChrgVal = 0;
    double excVal = 0;
    double etVal = 0;
    double roundUp = 0;

    TextPrintParty party;
    std::vector<TextPrintLine> lines;
};

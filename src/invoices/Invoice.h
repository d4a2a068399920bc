#pragma once

// An excise sales invoice as its window holds it: the header boxes, the filled grid lines (the blank
// entry row that ends the grid is not part of it), the footer boxes with their rates and values, the
// link state and the ids of everything a stored invoice posted. One model serves both windows: the
// settings-driven invoice (document id 165) and the fixed-layout one (161); a member that only one
// of them has says so. The window reads its controls into this struct; the line and footer
// arithmetic, the checks and the store take it from here.
//
// Figures are kept as the numbers their cells and boxes read back (two-decimal amounts, counts as
// typed); texts as typed.

#include "DocNotice.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <array>
#include <vector>

// The sales account, and its group, that every invoice's voucher credits.
inline constexpr int kSalesGroup = 6;
inline constexpr int kSalesAccount = 2;

enum class InvoiceKind {
    Sales165,   // frmSales165: layout driven by the settings below
    Sales161    // frmSales161: fixed layout, description column, freight, nature of removal
};

inline int DocIdOf(InvoiceKind kind)
{
    return kind == InvoiceKind::Sales165 ? DocIdSales165 : DocIdSales161;
}

// The switches of the 165 window, read once when it opens (DocSet.Set1 of the company's row of
// document id 161 or 185, SysSet.Set1, NewMst.NewRes1). The 161 window reads none: default values.
struct InvoiceSettings {
    QString productionDocMode;      // SysSet 1-2: "2" issue document, "3" issue and receipt, else none
    bool noExciseMode = false;      // DocSet 11
    int showLRFields = 0;           // DocSet 13
    int showOrderFields = 0;        // DocSet 14
    int showJobColourFields = 0;    // DocSet 15
    int showDestination = 0;        // DocSet 16
    int showVehicleNo = 0;          // DocSet 17
    int showTransport = 0;          // DocSet 18
    int confirmTaxOn = 0;           // DocSet 19: 1 asks before each save
    int consigneeCustomerRequired = 0; // DocSet 20: 0 hides them, 1 also requires them
    int showAddColumn = 0;          // DocSet 21: 1 shows and computes the additional column
    int addColumnMode = 0;          // DocSet 22: 1, 2 or 3 (see AddColumnValue)
    QString addColumnCaption;       // DocSet 23-37, as stored
    int stockControlMode = 0;       // NewRes1 8: 1 refuse, 2 warn and ask
    int linkedRateSource = 0;       // NewRes1 18: 7, 5 or other
    int showTaxOn = 0;              // NewRes1 34: 1 shows "Tax on %"; any value but 0 applies it
    int rateNeedsPassword = 0;      // NewRes1 36
    int orderCheckOnProduct = 0;    // NewRes1 37

    bool addColumnOn() const { return showAddColumn == 1; }
    bool taxOnApplies() const { return showTaxOn != 0; }
    bool consigneeCustomerShown() const { return consigneeCustomerRequired != 0 && !noExciseMode; }
};

// One grid line. The comments give the grid column of each window (165 / 161).
struct InvoiceLine {
    int srNo = 0;             // 0 / 0    serial
    QString prdCode;          // 1 / 1
    QString prdName;          // 2 / 2    "As per DC detail" on a challan's summary line
    QString description;      // - / 3    SPDet.PrdExt5 (161 only)
    double packNos = 0;       // 3 / 4    "Nos.", number of packages (SPDet.ArtNo)
    QString packType;         // 4 / 5    packing method text
    double qty = 0;           // 5 / 6
    QString unitName;         // 6 / 7    unit short name
    double rate = 0;          // 7 / 8
    double addRate = 0;       // 8 / -    additional column's rate (SPDet.Add1Rate, 165 only)
    double addVal = 0;        // 9 / -    additional column's value (SPDet.Add1Val, 165 only)
    double assValue = 0;      // 10 / 9   assessable value: the base of the line's duty
    double exRate = 0;        // 11 / 10  excise duty rate, per cent
    double duty = 0;          // 12 / 11  line duty
    double amount = 0;        // 13 / 12  quantity x rate
    QString remark;           // 14 / 13  SPDet.PrdExt3
    long prdId = 0;           // 15 / 14  0 on a row without product; -1 on a challan's summary line
    long packId = 0;          // 16 / 15  PackMst.TypeId
    long lnkNew2Id = 0;       // 17 / 16  base line drawn
    long lnkNew1Id = 0;       // 18 / 17  offer of the base document drawn
    double balance = 0;       // 19 / 18  most this line may take from its base
    double baseRate = 0;      // 20 / 19  rate as loaded (base line or stored line)
    long unitId = 0;          // 21 / 20
    QString baseSrNo;         // 22 / 21  serial of the root order line (SPDet.PrdExt4)

    bool hasProduct() const { return prdId != 0; }
    bool isChallanSummary() const { return prdId == -1; }
};

// Which sales tax the footer charges (optSTax "&VAT" / "STa&x", optCST "C.S.&T.").
enum class SalesTaxOption { None, Vat, Cst };

// EditedFooterField: the footer box typed last; also the index into FooterLastValue.
enum FooterField : int {
    FooterNone = -1,   // recompute every value from its rate
    FooterDiscRate = 0,
    FooterDiscVal = 1,
    FooterVatRate = 2,
    FooterVatVal = 3,
    FooterSurRate = 4,
    FooterSurVal = 5,
    FooterPackRate = 6,
    FooterPackVal = 7,
    FooterTotRate = 8,
    FooterTotVal = 9,
    FooterCstRate = 10,
    FooterCstVal = 11,
    FooterCessRate = 12,
    FooterCessVal = 13,
};
inline constexpr int kFooterFieldCount = 14;

// The footer boxes and labels. Rates are per cent. The window writes what the user typed into the
// typed box; the footer engine writes the rest.
struct InvoiceFooter {
    double gross = 0;         // LblGross: sum of the line amounts
    double addColTotal = 0;   // lblAdColVal: sum of the additional values (165)
    double excise = 0;        // lblExcVal
    double discRate = 0;      // TxtDiscRate
    double discVal = 0;       // TxtDiscVal
    double packRate = 0;      // txtPackRate (never shown)
    double packVal = 0;       // txtPackVal, "Packing Charges"
    double subTot1 = 0;       // lblSubTot1: gross - discount + packing
    double subTot2 = 0;       // lblSubTot2: sub-total I + excise + cess
    double dutyRate = 0;      // txtDutyRate (header "Duty Rate")
    double cessRate = 0;      // TxtETRate, "Edu.Cess."
    double cessVal = 0;       // TxtETVal
    double taxOn = 0;         // txtTaxOn, "Tax on %" (165)
    SalesTaxOption taxOption = SalesTaxOption::Vat;
    double vatRate = 0;       // TxtSTaxRate (VAT / sales tax)
    double vatVal = 0;        // TxtSTaxVal
    double cstRate = 0;       // TxtAORate (C.S.T.)
    double cstVal = 0;        // TxtAOVal
    double surRate = 0;       // txtSurRate, "Add other :" / "SurCharge :"
    double surVal = 0;        // txtSurVal
    double totRate = 0;       // txtTOTRate
    double totVal = 0;        // txtTOTVal
    double transIns = 0;      // txtTransIns (hidden)
    double roundOff = 0;      // TxtRound: rounded net less unrounded net
    double net = 0;           // LblNet, rounded to the rupee

    int edited = FooterNone;  // EditedFooterField
    std::array<double, kFooterFieldCount> lastValue = filledLastValues();  // FooterLastValue

    static constexpr std::array<double, kFooterFieldCount> filledLastValues()
    {
        std::array<double, kFooterFieldCount> a{};
        for (double& v : a)
            v = -1;
        return a;
    }
};

// The ids of the rows a stored invoice posted, as the display finds them (all 0 for a new invoice).
struct AutoDocIds {
    long spId = 0;            // the automatic document's SPId
    long systemId = 0;        // this invoice's System row for it
    long stockTieId = 0;      // its MdlsDefM tie to its SF1 entry
    long sf1Id = 0;
    long productionTieId = 0; // its MdlsDefM tie to its PSF1 entry
    long psf1Id = 0;
};

struct InvoicePostedIds {
    long spId = 0;            // lngTrnId
    long sf1Id = 0;           // stock header; 0 when the invoice moves no stock
    long file1Id = 0;         // voucher header
    long voucherTieId = 0;    // MdlsDefM, EngnId 1
    long stockTieId = 0;      // MdlsDefM, EngnId 2
    long lnkTrn1Id = 0;       // draw header; 0 unless made from links
    AutoDocIds issueDoc;      // automatic issue to production (179), 165 only
    AutoDocIds receiptDoc;    // automatic receipt from production (180), 165 only
};

// The twelve sales-tax kinds of CmbSTaxType, in list order, with the number stored in SP.STaxType.
struct SalesTaxKind {
    const char* name;
    int number;
};
inline constexpr std::array<SalesTaxKind, 12> kSalesTaxKinds = {{
    {"Taxable", 1}, {"Form 31", 2}, {"Form 16", 3}, {"Against BC Form", 4}, {"Form C", 5},
    {"Stock Transfer", 6}, {"Against Form1", 7}, {"15 EC Form", 8}, {"MS", 9}, {"OMS", 10}, {"RD", 11},
    {"URD", 12},
}};
inline constexpr int kDefaultSalesTaxKind = 8;   // "15 EC Form", list position 7

// Freight types of the 161 window ("To Pay" stored "1", "Paid" stored "2", anything else empty).
inline QString FreightTypeCode(const QString& shown)
{
    if (shown == QLatin1String("To Pay"))
        return QStringLiteral("1");
    if (shown == QLatin1String("Paid"))
        return QStringLiteral("2");
    return QString();
}

struct Invoice {
    InvoiceKind kind = InvoiceKind::Sales165;

    // Header boxes (165 and 161 unless noted)
    QString docPref;          // TxtDocPrefix, as typed
    QString docNo;            // TxtDocNo text (digits only)
    QDate docDate;            // DTPDate
    QString dueDays;          // TxtDueDays text -> SP.DueDays
    QDate dueDate;            // DTPDueDate: used by the bill-wise adjustment
    long partyId = 0;         // Tag of TxtParty -> SP.Act1Id
    QString partyCode;        // TxtParty
    QString partyName;        // CboParty
    QString partyAddress;     // lblAddress (165)
    long consigneeId = 0;     // Tag of TxtCnge -> SP.CNTId
    QString consigneeCode;    // TxtCnge
    QString consigneeName;    // CboCnge
    long customerId = 0;      // Tag of TxtCustCode -> SP.CustId
    QString customerCode;     // TxtCustCode
    QString customerName;     // CboCustName
    QString dcNo;             // TxtDCNo text -> SP.DCNo
    QDate dcDate;             // DTPDCDate -> SP.DCDate
    long dcSpId = 0;          // Tag of TxtDCNo: SPId of the challan billed -> SP.DCGRN
    QString orderNo;          // TxtOrderNo -> SP.PONo
    QDate orderDate;          // DTPOrderDate -> SP.PODate
    long orderId = 0;         // Tag of TxtOrderNo: SPOrdId of the order loaded (read by nothing else)
    QString jobWork;          // TxtJW -> SP.IdMark1
    QString color;            // TxtColor -> SP.IdMark2
    QString chapterHead;      // cmbChptNo (165) / TxtChptNo (161) -> SP.TermsDelevary
    long exGoodId = 0;        // Tag of CboExGood (165) -> SP.NatRmvId
    QString exGoodName;       // CboExGood (165)
    long removalNatureId = 0; // Tag of cmbRmvNature (161) -> SP.NatRmvId
    QString removalNature;    // cmbRmvNature (161)
    long consigneeCatId = 0;  // Tag of cmbCngeeCat (161) -> SP.CatId
    QString consigneeCat;     // cmbCngeeCat (161)
    QString lrNo;             // TxtLRNo
    QDate lrDate;             // DTPLRDate
    QString destination;      // TxtDestination
    QString transport;        // cboTrpt (165) / TxtTnpt (161) -> SP.TPTName (161 also SP.DispThrough)
    QString vehicleNo;        // txtVehNo
    QDate issDate;            // DTPIssDate: date of invoice
    QTime issTime;            // DTPIssTime, stored "hh:mm"
    QDate remvDate;           // DTPRemDate: date of removal
    QTime remvTime;           // DTPRemTime, stored "hh:mm"
    bool noStockUpdate = false; // ChkUpStk "Don't Update Stock" -> SP.UpStk "2"
    QString remark;           // txtRmk, narration -> SP.DocRmk
    QString addRemark;        // txtAddRmk (165) -> SP.Ext3
    int salesTaxKind = kDefaultSalesTaxKind; // item data of CmbSTaxType -> SP.STaxType
    QString freightType;      // CmbFrieghtType text as shown (161): "To Pay", "Paid" or free text
    double freightValue = 0;  // TxtFrieghtValue (161)

    std::vector<InvoiceLine> lines;
    InvoiceFooter footer;

    // Window state that the save reads
    bool isNew = true;                  // IsNewDoc
    QString sttsId = kSttsIdNormal;     // "2" once made from links
    long partyActId = 0;                // PartyActId (165): the party as the last party look-up found it
    long shownPartyId = 0;              // ShownPartyActId (165): the party of the stored invoice shown

    // Link state
    int agQDefId = 0;                   // LinkDefId: definition picked by Load from Link
    bool linkRowsLoaded = false;        // LinkRowsLoaded
    int linkSteps = 0;                  // LinkSteps (165): link steps back to the root order
    int baseDocId = 0;                  // document id of the first line's base (165)

    // What the stored invoice posted; all 0 for a new one.
    InvoicePostedIds posted;

    int docId() const { return DocIdOf(kind); }
    bool isLinked() const { return sttsId == kSttsIdLinked; }
    bool isChallanBill() const { return dcSpId > 0; }
};

// The excise invoices: drawn from a base, each posts its lines, one register row per product, a
// balanced voucher with its tie, a stock entry with its lines and tie, its offer and its draw; the
// 165 of a producing company also its issue and receipt documents and the settlement of the party's
// open items.

#include "DocumentKinds.h"

#include "ChallanStore.h"
#include "lookups/PendingBalance.h"

#include <algorithm>

using processes::Count;
using processes::ExpectLines;

namespace {

struct Base {
    int definition;           // under which the invoice draws
    QString docType;
    int docId;
    QString prefix;
    long trnId;
};

// The 165 draws from a sales order, the 161 from a challan. The challan is one of the SP family
// whose id no invoice of the test takes, so that its offer stays apart from the invoices' own.
Base baseOf(InvoiceKind kind)
{
    if (kind == InvoiceKind::Sales165)
        return {2, DocTypeOrder, DocIdSalesOrder, QStringLiteral("SO"), 7};
    return {4, DocTypeSP, 164, QStringLiteral("DC"), 900000};
}

// The base line's serial is not what these tests look at; the walk back along the link chain is
// left out of the save.
InvoiceSaveResult saveWithoutChainWalk(const Invoice& invoice)
{
    InvoiceStore store;
    store.setBaseLineSerialFinder([](db::Connection&, int, long, long, const QString&, int) { return 1; });
    return store.SaveDocument(invoice);
}

// The challan the invoices bill by its number, DC/9. Its id is one no invoice of the test takes.
constexpr long kBilledChallanId = 900;

} // namespace

processes::SaveOne DrawnInvoiceRow::prepareDraws(int lines, double balance)
{
    addInvoiceDefinitions();
    const Base base = baseOf(kind_);
    std::vector<LineSpec> offered;
    for (long prdId = 1; prdId <= 6; ++prdId)
        offered.push_back({prdId, balance, 10});
    const long offer = addBaseOffer(base.definition, base.docType, base.docId, base.prefix, base.trnId, offered);
    std::vector<LineSpec> specs;
    for (int i = 0; i < lines; ++i)
        specs.push_back({1 + i % 6, 1, 10});
    invoice_ = makeLinkedInvoice(kind_, base.definition, std::vector<long>(specs.size(), offer), specs);
    return [invoice = invoice_](int, int) { return saveWithoutChainWalk(invoice).ok(); };
}

double DrawnInvoiceRow::balanceLeft(long prdId)
{
    const Base base = baseOf(kind_);
    return GetPendingQtyAllYears(base.definition, gNewId, gOldId, base.docType, base.docId, base.prefix, base.trnId,
                                 day(1), 31, prdId, *gcnSys)
        .value_or(-1);
}

bool DrawnInvoiceRow::savedOnceMoreRefused()
{
    return saveWithoutChainWalk(invoice_).status == InvoiceSaveResult::Status::Refused;
}

processes::SaveOne DrawnInvoiceRow::prepareBillingChallan()
{
    db::InsertRow(*gcnYear, "SP", {{"SPId", kBilledChallanId}, {"NewId", 1}, {"OldId", 1}, {"DocId", 164},
                                   {"DocPref", "DC/"}, {"DocNo", 9}, {"DocDate", day(2)}, {"Act1Id", 31}});
    invoice_ = makeInvoice(kind_, {{1, 2, 100}});
    invoice_.dcSpId = kBilledChallanId;
    invoice_.dcNo = QStringLiteral("DC/9");
    return [invoice = invoice_](int, int) { return saveWithoutChainWalk(invoice).ok(); };
}

bool DrawnInvoiceRow::billChallanUnderTheOtherKind()
{
    Invoice other = invoice_;
    other.kind = kind_ == InvoiceKind::Sales165 ? InvoiceKind::Sales161 : InvoiceKind::Sales165;
    return saveWithoutChainWalk(other).ok();
}

processes::SaveOne DrawnInvoiceRow::prepareDeletingTheBilledChallan()
{
    const processes::SaveOne bill = prepareBillingChallan();
    return [bill](int process, int index) {
        if (process != 1)
            return bill(process, index);
        return index > 0 || ChallanStore().DeleteDocument(kBilledChallanId);
    };
}

bool DrawnInvoiceRow::billedChallanStands()
{
    return Count(*gcnYear, "SELECT count(*) FROM SP WHERE SPId = ? AND DocId = 164", {kBilledChallanId}) == 1;
}

long DrawnInvoiceRow::saveChallanToBill()
{
    DeliveryChallan c;
    c.docPref = QStringLiteral("DC");
    c.docNo = QStringLiteral("5");
    c.docDate = day(2);
    c.partyId = 31;
    c.customerId = 32;
    ChallanLine line;
    line.srNo = 1;
    line.prdId = 1;
    line.qty = 4;
    line.rate = 95;
    line.baseRate = 95;
    line.amount = 380;
    line.unitId = 1;
    line.packId = 1;
    c.lines.push_back(line);
    const SaveResult r = ChallanStore().SaveDocument(c, false);
    EXPECT_TRUE(r.ok());
    return r.saved.spId;
}

std::function<bool()> DrawnInvoiceRow::billingChallan(long challanId)
{
    Invoice bill = makeInvoice(kind_, {{1, 4, 100}});
    bill.dcSpId = challanId;
    bill.dcNo = QStringLiteral("DC5");
    return [bill] { return saveWithoutChainWalk(bill).ok(); };
}

long long DrawnInvoiceRow::invoicesBillingTheChallan()
{
    return Count(*gcnYear, "SELECT count(*) FROM SP WHERE DocId = ? AND DCGRN = ?", {DocIdOf(kind_), kBilledChallanId});
}

long long DrawnInvoiceRow::expectWhole(db::Connection& cn, int lines)
{
    const int docId = DocIdOf(kind_);
    const long long products = std::min(lines, 6);
    const std::string ofKind = "DocId = " + std::to_string(docId);
    const long long invoices = Count(cn, "SELECT count(*) FROM SP WHERE " + ofKind);
    ExpectLines(cn, {.header = "SP", .key = "SPId", .lines = "SPDet", .where = ofKind.c_str(), .lineId = "SPDetId"},
                lines);
    // One register row per product, each with its own serial.
    ExpectLines(cn, {.header = "SP", .key = "SPId", .lines = "EX1", .where = ofKind.c_str(), .lineKey = "ExTrnId"},
                products);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM EX1"), products * invoices);
    EXPECT_EQ(Count(cn, "SELECT count(DISTINCT ExSrNo) FROM EX1"), products * invoices);
    // A voucher and a stock entry, each tied to it; the voucher balances.
    for (int engine : {1, 2})
        EXPECT_EQ(Count(cn, "SELECT count(*) FROM SP s WHERE " + ofKind + " AND (SELECT count(*) FROM MdlsDefM m "
                            "WHERE m.MdlId = 19 AND m.EngnId = ? AND m.MdlFrTrnId = s.SPId) <> 1",
                        {engine}),
                  0)
            << "engine " << engine;
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM MdlsDefM"), 2 * invoices);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM File1"), invoices);
    ExpectLines(cn, {.header = "File1", .key = "File1Id", .lines = "File2"}, 1);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM File1 h WHERE abs(h.DocAmt - (SELECT sum(Amt) FROM File2 l "
                        "WHERE l.File1Id = h.File1Id)) > 0.001 OR h.File1Id NOT IN (SELECT EngnFrTrnId FROM MdlsDefM "
                        "WHERE EngnId = 1)"),
              0);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SF1"), invoices);
    ExpectLines(cn, {.header = "SF1", .key = "SF1Id", .lines = "SF2", .lineId = "SF2Id"}, lines);
    // Its offer under the one definition with its kind as base, and its draw.
    const std::string itsOffers = "DocType = '1' AND " + ofKind;
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE " + itsOffers), invoices);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkNew1 WHERE " + itsOffers + " AND TrnId NOT IN (SELECT SPId FROM SP)"),
              0);
    ExpectLines(cn, {.header = "LnkNew1", .key = "LnkNew1Id", .lines = "LnkNew2", .where = itsOffers.c_str()}, lines);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkTrn1"), invoices);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM LnkTrn1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"), 0);
    ExpectLines(cn, {.header = "LnkTrn1", .key = "LnkTrn1Id", .lines = "LnkTrn3", .lineId = "LnkTrn3Id"}, lines);
    return invoices;
}

void DrawnInvoiceRow::expectApart(db::Connection& cn, int perProcess, int lines)
{
    const int docId = DocIdOf(kind_);
    const int invoices = 2 * perProcess;
    const std::string ofKind = "DocId = " + std::to_string(docId);
    processes::ExpectOwnNumbers(cn, "SELECT count(*), count(DISTINCT DocNo), min(DocNo), max(DocNo), "
                                    "count(DISTINCT SPId) FROM SP WHERE " + ofKind,
                                invoices);
    // Register serials 1..n, each once.
    const long long registerRows = static_cast<long long>(invoices) * std::min(lines, 6);
    const auto serials = cn.query("SELECT min(ExSrNo), max(ExSrNo) FROM EX1");
    EXPECT_EQ(serials.at(0, 0).toInt(), 1);
    EXPECT_EQ(serials.at(0, 1).toInt(), registerRows);
    EXPECT_EQ(Count(cn, "SELECT count(DISTINCT DocNo) FROM File1"), invoices);
    processes::ExpectEachUserSaved(cn, "SELECT count(*) FROM SP WHERE UserId = ?", perProcess);
    // The base lost exactly what was drawn: one of the first product per line of six.
    EXPECT_DOUBLE_EQ(balanceLeft(1), 1e6 - invoices * ((lines + 5) / 6));
}

// ---- the 165 with production documents and the party's open items --------------------------------

processes::SaveOne Sales165PostingsRow::prepare(int lines, int)
{
    addBom(1, 4, gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    addReceipt(1, day(1), 1e8);
    const Invoice invoice = makeInvoice(InvoiceKind::Sales165, std::vector<LineSpec>(lines, LineSpec{4, 1, 2450}));
    return [invoice](int, int) {
        InvoiceStore store;
        InvoicePostingSteps steps(QStringLiteral("3"), std::nullopt);
        store.setSteps(&steps);
        return store.SaveDocument(invoice).ok();
    };
}

long long Sales165PostingsRow::expectWhole(db::Connection& cn, int lines)
{
    const long long n = Count(cn, "SELECT count(*) FROM SP WHERE DocId = 165");
    // Its issue and receipt documents with their entries, ties and System rows.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SP WHERE DocId = 179 AND DocPref = 'Auto'"), n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SP WHERE DocId = 180 AND DocPref = 'Auto'"), n);
    EXPECT_EQ(Count(cn, "SELECT count(DISTINCT DocNo) FROM SP WHERE DocId = 179"), n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SP s WHERE s.DocId = 165 AND (SELECT count(*) FROM System y WHERE "
                        "y.ScrId = s.SPId AND y.DstId IN (SELECT SPId FROM SP WHERE DocId IN (179, 180))) <> 2"),
              0);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM System"), 2 * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM PSF1"), 2 * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SF1"), 3 * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM MdlsDefM"), 6 * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM MdlsDefM m WHERE m.EngnId = 3 AND m.EngnFrTrnId NOT IN "
                        "(SELECT PSF1Id FROM PSF1)"),
              0);
    // Each line of gear boxes issues two inputs and is received once.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM PSF2"), 3 * lines * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SF2"), 4 * lines * n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM SPDet"), 4 * lines * n);
    ExpectLines(cn, {.header = "SP", .key = "SPId", .lines = "SPDet", .where = "DocId = 165", .lineId = "SPDetId"},
                lines);
    // Its voucher beside the receipt's.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM File1"), n + 1);
    // Each invoice settles itself against the receipt, whole, and the party's items match its vouchers.
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM AgA2"), n);
    EXPECT_EQ(Count(cn, "SELECT count(*) FROM AgA1"), 1);
    const auto balance = cn.query(
        "SELECT (SELECT coalesce(sum(CASE WHEN trim(a.ActEffect) = '1' THEN 1 ELSE -1 END * (a.DocAmt - "
        "(SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.AgA1Id = a.AgA1Id))), 0) FROM AgA1 a), "
        "(SELECT coalesce(sum(CASE WHEN trim(ActEffect) = '1' THEN DocAmt ELSE -DocAmt END), 0) FROM File1)");
    EXPECT_NEAR(balance.at(0, 0).toDouble(), balance.at(0, 1).toDouble(), 0.001);
    return n;
}

void Sales165PostingsRow::expectApart(db::Connection& cn, int perProcess, int)
{
    const int invoices = 2 * perProcess;
    processes::ExpectOwnNumbers(cn, "SELECT count(*), count(DISTINCT DocNo), min(DocNo), max(DocNo), "
                                    "count(DISTINCT SPId) FROM SP WHERE DocId = 165",
                                invoices);
    EXPECT_EQ(Count(cn, "SELECT count(DISTINCT DocNo) FROM SP WHERE DocId = 180"), invoices);
    processes::ExpectEachUserSaved(cn, "SELECT count(*) FROM SP WHERE DocId = 165 AND UserId = ?", perProcess);
    // The receipt settled exactly what the invoices came to.
    EXPECT_NEAR(cn.query("SELECT (SELECT sum(AdjAmt) FROM AgA2) - (SELECT sum(DocAmt) FROM File1 WHERE DocId = '165')")
                    .at(0, 0)
                    .toDouble(),
                0, 0.001);
}

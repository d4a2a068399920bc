// An invoice filled from earlier documents, without the window: a challan billed as one summary line,
// a sales order copied by its number, and the pending lines of links with their rates, references
// and the "Don't Update Stock" rule; a base carried over from an earlier year is read in its own
// year file, whatever that file is called.

#include "InvoiceRows.h"

#include "Globals.h"
#include "Format.h"
#include "InvoiceCalc.h"
#include "InvoiceFromLinks.h"
#include "InvoiceStore.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "lookups/PendingBalance.h"

#include <QFile>

#include <cmath>
#include <functional>

namespace {

using namespace invoicerows;
using Outcome = InvoiceNumberLoad::Outcome;

// The demo company opened on its second year; the first year's file beside it.
class InvoiceLoadTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CloseYearFileConnections();
        openCompany(2);
        gUserId = 1;
        year1 = OpenDatabase(ProgramFilePath(QStringLiteral("T11.sdb")));
        y1 = gFrDt.addYears(-1);
    }

    void TearDown() override
    {
        year1.reset();
        CloseYearFileConnections();
        ProgramFolderTest::TearDown();
    }

    QDate day(int offset) const { return gFrDt.addDays(offset); }

    // A new invoice as its window starts it: party 31, the window's starting footer rates.
    Invoice fresh(InvoiceKind kind) const
    {
        Invoice inv;
        inv.kind = kind;
        inv.docPref = QStringLiteral("SI");
        inv.docNo = QStringLiteral("1");
        inv.docDate = day(20);
        inv.partyId = 31;
        inv.partyActId = 31;
        if (kind == InvoiceKind::Sales161) {
            inv.footer.vatRate = 13;
            inv.footer.dutyRate = 16;
            inv.footer.surRate = 10;
            inv.footer.totRate = 1;
        }
        return inv;
    }

    InvoiceLoadSources sources() const { return *OpenInvoiceLoadSources(); }

    InvoiceLinkFill fill(Invoice& inv, const std::vector<SelectedPendingLine>& rows, InvoiceSettings settings = {})
    {
        return FillInvoiceFromLinks(inv, rows, 3, settings, sources());
    }

    // Challan DC/12 (SP 60) of party 32 in the open year, offered to invoices (offer 6).
    void addChallan12(const SpHeader& extra = {})
    {
        SpHeader h = extra;
        h.no = 12;
        h.date = day(5);
        addSp(*gcnYear, 60, 2, h, {{1, 10, 95, 2, 1}, {3, 5, 210, 3, 2}});
        addOffer(*gcnYear, 6, 3, 2, DocTypeSP, 60, 164, QStringLiteral("DC/"), 12, day(5), 31,
                 {{61, 1, 10, 1, 95}, {62, 3, 5, 2, 210}});
    }

    static void expectFinite(const Invoice& inv)
    {
        const InvoiceFooter& f = inv.footer;
        for (double v : {f.gross, f.excise, f.subTot1, f.subTot2, f.cessVal, f.vatVal, f.cstVal, f.surVal, f.totVal,
                         f.net, f.roundOff})
            EXPECT_TRUE(std::isfinite(v));
        for (const auto& l : inv.lines)
            for (double v : {l.rate, l.amount, l.assValue, l.duty, l.baseRate})
                EXPECT_TRUE(std::isfinite(v));
    }

    db::ConnectionPtr year1;
    QDate y1;
};

// ---- a challan by its number ------------------------------------------------------------------

TEST_F(InvoiceLoadTest, AChallanIsBilledAsOneSummaryLineWithItsHeader)
{
    addChallan12();
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        SCOPED_TRACE(kind == InvoiceKind::Sales165 ? "165" : "161");
        Invoice inv = fresh(kind);
        inv.dcNo = QStringLiteral(" dc/12 ");
        const InvoiceNumberLoad r = LoadInvoiceFromChallan(inv, {}, sources());
        ASSERT_EQ(r.outcome, Outcome::Loaded);
        EXPECT_FALSE(r.notice);
        EXPECT_EQ(inv.dcSpId, 60);
        EXPECT_EQ(inv.dcDate, day(5));
        EXPECT_EQ(inv.partyId, 32);
        EXPECT_EQ(inv.partyCode, QStringLiteral("P002"));
        EXPECT_EQ(inv.customerId, 33);
        EXPECT_EQ(inv.customerName, QStringLiteral("Sunrise Engineering Co."));
        EXPECT_EQ(inv.orderNo, QStringLiteral("PO-41"));
        EXPECT_EQ(inv.lrNo, QStringLiteral("LR-5"));
        EXPECT_EQ(inv.vehicleNo, QStringLiteral("MH-14-XY-77"));
        EXPECT_EQ(inv.jobWork, QStringLiteral("Grinding"));
        EXPECT_EQ(inv.color, QStringLiteral("Blue"));
        ASSERT_EQ(inv.lines.size(), 1u);
        const InvoiceLine& l = inv.lines[0];
        EXPECT_EQ(l.prdId, -1);
        EXPECT_EQ(l.prdName, QStringLiteral("As per DC details"));
        EXPECT_DOUBLE_EQ(l.qty, 15);
        EXPECT_DOUBLE_EQ(l.amount, 2000);
        EXPECT_DOUBLE_EQ(l.rate, 133.33);
        EXPECT_DOUBLE_EQ(l.baseRate, 133.33);
        EXPECT_DOUBLE_EQ(l.assValue, 2000);
        EXPECT_DOUBLE_EQ(l.exRate, 16);
        EXPECT_DOUBLE_EQ(l.duty, 320);
        EXPECT_DOUBLE_EQ(l.packNos, kind == InvoiceKind::Sales165 ? 5 : 0);
        EXPECT_DOUBLE_EQ(inv.footer.gross, 2000);
        EXPECT_DOUBLE_EQ(inv.footer.excise, 320);

        // Prefix and number run together: with a blank between them the challan is not found, and
        // the summary line goes.
        inv.dcNo = QStringLiteral("DC/ 12");
        EXPECT_EQ(LoadInvoiceFromChallan(inv, {}, sources()).outcome, Outcome::NotFound);
        EXPECT_EQ(inv.dcSpId, 0);
        EXPECT_TRUE(inv.lines.empty());
        EXPECT_DOUBLE_EQ(inv.footer.gross, 0);
    }
}

TEST_F(InvoiceLoadTest, ChallanRefusals)
{
    addChallan12();
    // Challan DC/13 whose lines add up to no quantity.
    SpHeader zero;
    zero.no = 13;
    zero.date = day(6);
    addSp(*gcnYear, 70, 2, zero, {{1, 4, 95}, {1, -4, 95}});
    // A 165 invoice (SP 80) already bills DC/12.
    gcnYear->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo, DCGRN) VALUES (80, 1, 2, 165, 'SI', 9, 60)");

    struct Case {
        const char* name;
        InvoiceKind kind;
        QString dcNo;
        std::function<void(Invoice&)> prepare;
        Outcome outcome;
        QString message;
    };
    const Case cases[] = {
        {"made from links", InvoiceKind::Sales161, QStringLiteral("DC/12"),
         [](Invoice& i) { i.sttsId = kSttsIdLinked; }, Outcome::Refused,
         QStringLiteral("Sales Invoice data is loaded from Link, DC details can not be loaded.")},
        {"billed by another 165 invoice", InvoiceKind::Sales165, QStringLiteral("DC/12"), [](Invoice&) {},
         Outcome::RefusedStay, QStringLiteral("For this DC, Sales invoice is already prepared.")},
        {"the invoice that billed it, again", InvoiceKind::Sales165, QStringLiteral("DC/12"),
         [](Invoice& i) {
             i.isNew = false;
             i.posted.spId = 80;
         },
         Outcome::Loaded, QString()},
        {"billed by a 165 invoice, loaded on 161", InvoiceKind::Sales161, QStringLiteral("DC/12"), [](Invoice&) {},
         Outcome::RefusedStay, QStringLiteral("For this DC, Sales invoice is already prepared.")},
        {"quantities adding up to 0", InvoiceKind::Sales161, QStringLiteral("DC/13"), [](Invoice&) {},
         Outcome::RefusedStay, QStringLiteral("The quantities of this DC add up to zero, so it can not be billed.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = fresh(c.kind);
        InvoiceLine typed;
        typed.prdId = 2;
        typed.qty = 1;
        typed.rate = typed.amount = 160;
        inv.lines = {typed};
        inv.dcNo = c.dcNo;
        c.prepare(inv);
        const InvoiceNumberLoad r = LoadInvoiceFromChallan(inv, {}, sources());
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.notice ? r.notice->text : QString(), c.message);
        if (r.notice) {
            EXPECT_EQ(r.notice->title, QStringLiteral("Validation Message"));
        }
        if (c.outcome != Outcome::Loaded) {
            // Refused: the invoice keeps its lines and is no challan bill.
            EXPECT_EQ(inv.dcSpId, 0);
            ASSERT_EQ(inv.lines.size(), 1u);
            EXPECT_EQ(inv.lines[0].prdId, 2);
        }
        expectFinite(inv);
    }
}

// ---- a sales order by its number --------------------------------------------------------------

TEST_F(InvoiceLoadTest, AnOrderIsCopiedWithTheFirstProductsTaxes)
{
    OrderHeader h;
    h.no = 7;
    h.date = day(2);
    // An open-quantity line without a price, and a priced one.
    addOrder(*gcnYear, 9, 2, h, {{1, -1, 0}, {3, 4, 200, 0, QStringLiteral("2"), 0, 3}});

    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        SCOPED_TRACE(kind == InvoiceKind::Sales165 ? "165" : "161");
        Invoice inv = fresh(kind);
        inv.orderNo = QStringLiteral("so/7");
        int asked = 0;
        const InvoiceNumberLoad r = LoadInvoiceFromOrder(inv, {}, sources(), [&] {
            ++asked;
            return true;
        });
        ASSERT_EQ(r.outcome, Outcome::Loaded);
        EXPECT_EQ(asked, kind == InvoiceKind::Sales161 ? 1 : 0);
        EXPECT_EQ(inv.orderId, 9);
        EXPECT_EQ(inv.orderDate, day(2));
        EXPECT_EQ(inv.partyId, 31);
        EXPECT_EQ(inv.consigneeId, 34);
        EXPECT_EQ(inv.customerId, 34);
        EXPECT_EQ(inv.customerCode, QStringLiteral("P004"));
        EXPECT_EQ(inv.jobWork, QStringLiteral("Turning"));
        ASSERT_EQ(inv.lines.size(), 2u);
        EXPECT_EQ(inv.lines[0].prdCode, QStringLiteral("BR-6204"));
        EXPECT_DOUBLE_EQ(inv.lines[0].qty, 1);
        EXPECT_DOUBLE_EQ(inv.lines[0].rate, 1);
        EXPECT_EQ(inv.lines[1].unitName, QStringLiteral("Mtr"));
        EXPECT_DOUBLE_EQ(inv.lines[1].amount, 800);
        // The first product's taxes (demo: duty 16, cess 2, VAT 4) in every line and the footer.
        EXPECT_DOUBLE_EQ(inv.footer.dutyRate, 16);
        EXPECT_DOUBLE_EQ(inv.lines[1].exRate, 16);
        EXPECT_DOUBLE_EQ(inv.lines[1].duty, 128);
        EXPECT_DOUBLE_EQ(inv.footer.cessRate, 2);
        EXPECT_DOUBLE_EQ(inv.footer.vatRate, 4);
        EXPECT_DOUBLE_EQ(inv.footer.totRate, 0);
        EXPECT_DOUBLE_EQ(inv.footer.surRate, 0);
        EXPECT_DOUBLE_EQ(inv.footer.gross, 801);
        EXPECT_GT(inv.footer.net, 801);
    }

    // 161 asks first; No leaves the invoice as it was. A linked invoice refuses.
    Invoice declined = fresh(InvoiceKind::Sales161);
    declined.orderNo = QStringLiteral("SO/7");
    EXPECT_EQ(LoadInvoiceFromOrder(declined, {}, sources(), [] { return false; }).outcome, Outcome::Declined);
    EXPECT_TRUE(declined.lines.empty());
    EXPECT_EQ(declined.orderId, 9);
    Invoice linked = fresh(InvoiceKind::Sales165);
    linked.orderNo = QStringLiteral("SO/7");
    linked.sttsId = kSttsIdLinked;
    const InvoiceNumberLoad refused = LoadInvoiceFromOrder(linked, {}, sources(), {});
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    ASSERT_TRUE(refused.notice);
    EXPECT_EQ(refused.notice->text,
              QStringLiteral("Sales Invoice data is loaded from Link, Sales Order details can not be loaded."));
    EXPECT_EQ(linked.orderId, 0);
    EXPECT_TRUE(linked.lines.empty());
}

// ---- links ------------------------------------------------------------------------------------

TEST_F(InvoiceLoadTest, LinkedRatesByTheRateRule)
{
    addChallan12();
    // The year's latest sales order carries product 1 at 101.50 (product 3 is on none).
    OrderHeader older, newer;
    older.no = 1;
    older.date = day(1);
    newer.no = 2;
    newer.date = day(3);
    addOrder(*gcnYear, 1, 2, older, {{1, 5, 99}});
    addOrder(*gcnYear, 2, 2, newer, {{1, 5, 101.50}});
    // Listed: product 1 at 95, product 3 without a rate.
    const std::vector<SelectedPendingLine> rows{{1, 10, 95, 61, 6, 1}, {3, 5, 0, 62, 6, 2}};

    struct Case {
        const char* name;
        InvoiceKind kind;
        int rule;
        double first, second;
    };
    const Case cases[] = {
        {"7: the latest sales order's rate, 1 without one", InvoiceKind::Sales165, 7, 101.50, 1},
        {"5: the party's own rate, else the general one", InvoiceKind::Sales165, 5, 90, 210},
        {"other: the rate listed, 1 for none", InvoiceKind::Sales165, 0, 95, 1},
        {"161 knows no rule", InvoiceKind::Sales161, 7, 95, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = fresh(c.kind);
        InvoiceSettings s;
        s.linkedRateSource = c.rule;
        const InvoiceLinkFill r = fill(inv, rows, s);
        ASSERT_TRUE(r.applied);
        ASSERT_EQ(inv.lines.size(), 2u);
        EXPECT_DOUBLE_EQ(inv.lines[0].rate, c.first);
        EXPECT_DOUBLE_EQ(inv.lines[1].rate, c.second);
        for (const auto& l : inv.lines) {
            EXPECT_DOUBLE_EQ(l.baseRate, l.rate);
            EXPECT_DOUBLE_EQ(l.amount, RoundHalfAway(l.qty * l.rate));
            EXPECT_DOUBLE_EQ(l.assValue, l.amount);
        }
    }
}

TEST_F(InvoiceLoadTest, The165TakesItsRatesFromTheBaseAndThe161FromTheProducts)
{
    SpHeader h;
    h.excRate = 12;
    h.packRate = 2.5;
    h.cessRate = 2;
    h.cstRate = 4;
    h.surRate = 10;
    h.totRate = 1;
    addChallan12(h);
    const std::vector<SelectedPendingLine> rows{{1, 10, 95, 61, 6, 1}, {3, 5, 210, 62, 6, 2}};

    // 165: the challan's rates (read by their names); no VAT rate means C.S.T. without surcharge or
    // TOT; the packages and packing of the challan's lines.
    Invoice a = fresh(InvoiceKind::Sales165);
    const InvoiceLinkFill ra = fill(a, rows);
    ASSERT_TRUE(ra.applied);
    EXPECT_TRUE(ra.linesTaken);
    EXPECT_EQ(a.sttsId, kSttsIdLinked);
    EXPECT_EQ(a.agQDefId, 3);
    EXPECT_EQ(a.linkSteps, 2);
    EXPECT_EQ(a.baseDocId, 164);
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0].srNo, 1);
    EXPECT_EQ(a.lines[1].srNo, 2);
    EXPECT_EQ(a.lines[1].prdName, QStringLiteral("Shaft EN8 25 mm"));
    EXPECT_EQ(a.lines[1].unitName, QStringLiteral("Mtr"));
    EXPECT_EQ(a.lines[1].lnkNew2Id, 62);
    EXPECT_EQ(a.lines[1].lnkNew1Id, 6);
    EXPECT_EQ(a.lines[1].baseSrNo, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(a.lines[1].balance, 5);
    EXPECT_DOUBLE_EQ(a.lines[0].packNos, 2);
    EXPECT_EQ(a.lines[0].packType, QStringLiteral("Box"));
    EXPECT_EQ(a.lines[1].packId, 2);
    EXPECT_DOUBLE_EQ(a.lines[1].exRate, 12);
    EXPECT_DOUBLE_EQ(a.lines[1].duty, 126);
    const InvoiceFooter& fa = a.footer;
    EXPECT_DOUBLE_EQ(fa.dutyRate, 12);
    EXPECT_DOUBLE_EQ(fa.packRate, 2.5);
    EXPECT_DOUBLE_EQ(fa.cessRate, 2);
    EXPECT_EQ(fa.taxOption, SalesTaxOption::Cst);
    EXPECT_DOUBLE_EQ(fa.cstRate, 4);
    EXPECT_DOUBLE_EQ(fa.surRate, 0);
    EXPECT_DOUBLE_EQ(fa.totRate, 0);
    EXPECT_DOUBLE_EQ(fa.excise, 240);
    EXPECT_DOUBLE_EQ(fa.cessVal, 4.80);
    EXPECT_DOUBLE_EQ(fa.cstVal, 89.79);
    EXPECT_DOUBLE_EQ(fa.net, 2335);
    EXPECT_EQ(fa.edited, FooterNone);
    // The challan's references: its number and date from its offer, the rest from its row.
    EXPECT_EQ(a.dcNo, QStringLiteral("DC/12"));
    EXPECT_EQ(a.dcDate, day(5));
    EXPECT_EQ(a.orderNo, QStringLiteral("PO-41"));
    EXPECT_EQ(a.lrNo, QStringLiteral("LR-5"));
    EXPECT_EQ(a.customerId, 33);
    EXPECT_EQ(a.jobWork, QStringLiteral("Grinding"));
    EXPECT_EQ(a.partyId, 31) << "the party stays as chosen";
    EXPECT_EQ(ra.stockBox, StockBoxRule::TickAndLock);

    // 161: every rate from the first product's taxes (duty 16, cess 2, VAT 4 in the demo), the
    // listed rates, no packages; the same references.
    Invoice b = fresh(InvoiceKind::Sales161);
    const InvoiceLinkFill rb = fill(b, rows);
    ASSERT_TRUE(rb.applied);
    EXPECT_DOUBLE_EQ(b.footer.dutyRate, 16);
    EXPECT_DOUBLE_EQ(b.lines[0].exRate, 16);
    EXPECT_DOUBLE_EQ(b.lines[0].packNos, 0);
    EXPECT_EQ(b.lines[0].packType, QString());
    EXPECT_DOUBLE_EQ(b.footer.cessRate, 2);
    EXPECT_EQ(b.footer.taxOption, SalesTaxOption::Vat);
    EXPECT_DOUBLE_EQ(b.footer.vatRate, 4);
    EXPECT_DOUBLE_EQ(b.footer.totRate, 0);
    EXPECT_DOUBLE_EQ(b.footer.surRate, 0);
    // Gross 2000, excise 320, cess 6.40 rounded 6, sub-total II 2326, VAT 93.04: net 2419.
    EXPECT_DOUBLE_EQ(b.footer.excise, 320);
    EXPECT_DOUBLE_EQ(b.footer.cessVal, 6);
    EXPECT_DOUBLE_EQ(b.footer.net, 2419);
    EXPECT_EQ(b.dcNo, QStringLiteral("DC/12"));
    EXPECT_EQ(b.customerId, 33);
    EXPECT_EQ(rb.stockBox, StockBoxRule::TickAndLock);

    // Nothing ticked: no lines, the header untouched, the invoice not made from links.
    Invoice none = fresh(InvoiceKind::Sales161);
    none.orderNo = QStringLiteral("kept");
    const InvoiceLinkFill rn = fill(none, {});
    EXPECT_TRUE(rn.applied);
    EXPECT_FALSE(rn.linesTaken);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.orderNo, QStringLiteral("kept"));
    EXPECT_EQ(none.sttsId, kSttsIdNormal);
    EXPECT_EQ(rn.stockBox, StockBoxRule::Unchanged);
}

TEST_F(InvoiceLoadTest, AnOrderBaseGivesItsTaxCodeAndItsCessIsInTheNetAtOnce)
{
    OrderHeader h;
    h.no = 7;
    h.date = day(2);
    h.cessRate = 3;
    h.cessVal = 40;
    h.exGood = 1;
    addOrder(*gcnYear, 9, 2, h,
             {{3, 2, 200, 8, QStringLiteral("2"), 4}, {1, 4, 100, 10, QStringLiteral("3"), 2}});
    addOffer(*gcnYear, 7, 2, 2, DocTypeOrder, 9, 1, QStringLiteral("SO/"), 7, day(2), 31,
             {{71, 1, 4, 1, 100}, {72, 3, 2, 2, 200}});
    const std::vector<SelectedPendingLine> rows{{1, 4, 100, 71, 7, 1}, {3, 2, 200, 72, 7, 2}};

    // 165: the order's line of the first product: its duty rate, its C.S.T. code and rate.
    Invoice a = fresh(InvoiceKind::Sales165);
    const InvoiceLinkFill ra = fill(a, rows);
    ASSERT_TRUE(ra.applied);
    EXPECT_DOUBLE_EQ(a.footer.dutyRate, 10);
    EXPECT_DOUBLE_EQ(a.lines[1].exRate, 10);
    EXPECT_EQ(a.footer.taxOption, SalesTaxOption::Cst);
    EXPECT_DOUBLE_EQ(a.footer.cstRate, 2);
    EXPECT_DOUBLE_EQ(a.footer.vatRate, 0);
    EXPECT_DOUBLE_EQ(a.footer.cessRate, 3);
    EXPECT_DOUBLE_EQ(a.footer.packRate, 0);
    EXPECT_EQ(a.orderNo, QStringLiteral("SO/7"));
    EXPECT_EQ(a.orderDate, day(2));
    EXPECT_EQ(a.customerId, 34);
    EXPECT_EQ(a.chapterHead, QStringLiteral("8482.10"));
    EXPECT_EQ(a.exGoodId, 1);
    EXPECT_EQ(a.exGoodName, QStringLiteral("Excisable Goods"));
    EXPECT_EQ(ra.stockBox, StockBoxRule::UntickAndUnlock);

    // 161: the order's cess rate comes with its references, and the footer is worked out with it:
    // gross 800, excise 128, cess 3.84 rounded 4, sub-total II 932, VAT 37.28, net 969.
    Invoice b = fresh(InvoiceKind::Sales161);
    const InvoiceLinkFill rb = fill(b, rows);
    ASSERT_TRUE(rb.applied);
    EXPECT_DOUBLE_EQ(b.footer.cessRate, 3);
    EXPECT_DOUBLE_EQ(b.footer.cessVal, 4);
    EXPECT_DOUBLE_EQ(b.footer.subTot2, 932);
    EXPECT_DOUBLE_EQ(b.footer.net, 969);
    EXPECT_EQ(b.chapterHead, QString()) << "no chapter head on 161";
    EXPECT_EQ(rb.stockBox, StockBoxRule::Unchanged);
}

TEST_F(InvoiceLoadTest, DontUpdateStockFollowsWhetherABaseMovedTheStock)
{
    struct Case {
        const char* name;
        int docId;
        QString docType;
        StockBoxRule on165, on161;
    };
    const Case cases[] = {
        {"delivery challan", 164, DocTypeSP, StockBoxRule::TickAndLock, StockBoxRule::TickAndLock},
        {"GRN, another kind that moves stock", 125, DocTypeSP, StockBoxRule::TickAndLock, StockBoxRule::TickAndLock},
        {"sales invoice", 165, DocTypeSP, StockBoxRule::UntickAndUnlock, StockBoxRule::Unchanged},
        {"sales order", 1, DocTypeOrder, StockBoxRule::UntickAndUnlock, StockBoxRule::Unchanged},
    };
    long id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        if (c.docType == DocTypeSP) {
            SpHeader h;
            h.docId = c.docId;
            h.no = id;
            h.date = day(3);
            addSp(*gcnYear, id, 2, h, {{2, 3, 160}});
        } else {
            OrderHeader h;
            h.no = id;
            h.date = day(3);
            addOrder(*gcnYear, id, 2, h, {{2, 3, 160}});
        }
        addOffer(*gcnYear, id, 3, 2, c.docType, id, c.docId, QStringLiteral("B/"), id, day(3), 31,
                 {{id * 10, 2, 3, 1, 160}});
        for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
            Invoice inv = fresh(kind);
            const InvoiceLinkFill r = fill(inv, {{2, 3, 160, id * 10, id, 1}});
            ASSERT_TRUE(r.applied);
            EXPECT_EQ(r.stockBox, kind == InvoiceKind::Sales165 ? c.on165 : c.on161)
                << (kind == InvoiceKind::Sales165 ? "165" : "161");
        }
    }
}

// ---- a base of an earlier year ----------------------------------------------------------------

class EarlierYearBaseTest : public InvoiceLoadTest {
protected:
    void SetUp() override
    {
        InvoiceLoadTest::SetUp();
        // Challan DC/3 is SP 5 of the first year; the open year's SP 5 is another document.
        SpHeader first;
        first.no = 3;
        first.date = y1.addDays(200);
        first.poNo = QStringLiteral("PO-Y1");
        first.customer = 33;
        first.excRate = 12;
        first.vatRate = 5;
        addSp(*year1, 5, 1, first, {{1, 10, 95, 7, 3}});
        SpHeader other;
        other.no = 99;
        other.date = day(1);
        other.poNo = QStringLiteral("WRONG");
        other.customer = 35;
        other.excRate = 5;
        other.vatRate = 1;
        addSp(*gcnYear, 5, 2, other, {{1, 1, 1, 1, 1}});
        // Its offer carried into the open year.
        addOffer(*gcnYear, 1, 3, 1, DocTypeSP, 5, 164, QStringLiteral("DC/"), 3, y1.addDays(200), 31,
                 {{11, 1, 10, 1, 95}});
    }

    void expectFromTheFirstYear(InvoiceKind kind)
    {
        Invoice inv = fresh(kind);
        const InvoiceLinkFill r = fill(inv, {{1, 10, 95, 11, 1, 1}});
        ASSERT_TRUE(r.applied);
        EXPECT_FALSE(r.notice) << (r.notice ? r.notice->text.toStdString() : std::string());
        EXPECT_EQ(inv.orderNo, QStringLiteral("PO-Y1"));
        EXPECT_EQ(inv.customerId, 33);
        EXPECT_EQ(inv.dcNo, QStringLiteral("DC/3"));
        if (kind == InvoiceKind::Sales165) {
            EXPECT_DOUBLE_EQ(inv.footer.dutyRate, 12);
            EXPECT_DOUBLE_EQ(inv.footer.vatRate, 5);
            EXPECT_DOUBLE_EQ(inv.lines[0].packNos, 7);
            EXPECT_EQ(inv.lines[0].packType, QStringLiteral("Loose"));
        }
    }
};

TEST_F(EarlierYearBaseTest, ItsRatesReferencesAndPackingComeFromItsOwnYearFile)
{
    expectFromTheFirstYear(InvoiceKind::Sales165);
    expectFromTheFirstYear(InvoiceKind::Sales161);
}

TEST_F(EarlierYearBaseTest, TheYearFileIsTheOneTheFinancialYearNames)
{
    // The first year's file kept under another name: only OldMst knows it.
    year1.reset();
    CloseYearFileConnections();
    ASSERT_TRUE(QFile::rename(ProgramFilePath(QStringLiteral("T11.sdb")), ProgramFilePath(QStringLiteral("Archive.sdb"))));
    gcnSys->execute("UPDATE OldMst SET DbName = 'Archive.sdb' WHERE NewId = 1 AND OldId = 1");
    expectFromTheFirstYear(InvoiceKind::Sales165);
    expectFromTheFirstYear(InvoiceKind::Sales161);

    // A year that names no file: the lines come, its rates and references do not, and the user is
    // told why.
    gcnSys->execute("UPDATE OldMst SET DbName = '' WHERE NewId = 1 AND OldId = 1");
    Invoice inv = fresh(InvoiceKind::Sales165);
    const InvoiceLinkFill r = fill(inv, {{1, 10, 95, 11, 1, 1}});
    ASSERT_TRUE(r.applied);
    ASSERT_TRUE(r.notice);
    EXPECT_TRUE(r.notice->text.contains(QStringLiteral("names no database file")));
    EXPECT_EQ(inv.lines.size(), 1u);
    EXPECT_EQ(inv.orderNo, QString());
}

TEST_F(EarlierYearBaseTest, ASaveStoresTheRootSerialFoundThroughTheBasesOwnYearFile)
{
    // A document (`trnId`) of the file drew product 1 from the offer of order SO/4 as that offer
    // names it: the draw-base row copies the order's kind, number and date.
    auto drew = [](db::Connection& cn, long id, long trnId, const QDate& date, const QDate& orderDate) {
        InsertRow(cn, "LnkTrn1", {{"LnkTrn1Id", id}, {"DocType", "1"}, {"TrnId", trnId}, {"DocDate", date},
                                  {"NewID", 1}, {"AgQDefId", 1}});
        InsertRow(cn, "LnkTrn2", {{"LnkTrn2Id", id}, {"LnkTrn1Id", id}, {"AgQDefId", 1}, {"DocType", DocTypeOrder},
                                  {"TrnId", 4}, {"DocId", 1}, {"DocPref", "SO/"}, {"DocNo", 4}, {"DocDate", orderDate}});
        InsertRow(cn, "LnkTrn3", {{"LnkTrn3Id", id}, {"LnkTrn2Id", id}, {"LnkTrn1Id", id}, {"PrdId", 1}, {"Qty", 10}});
    };
    // In the first year, challan DC/3 (SP 5 there) drew product 1 from line 3 of that year's SO/4; the
    // challan's own offer stands in its year's file beside the copy carried into the open year.
    const QDate order1 = y1.addDays(150);
    addOffer(*year1, 40, 1, 1, DocTypeOrder, 4, 1, QStringLiteral("SO/"), 4, order1, 31,
             {{401, 2, 50, 1, 80}, {402, 3, 50, 2, 80}, {403, 1, 50, 3, 95}});
    drew(*year1, 1, 5, y1.addDays(200), order1);
    addOffer(*year1, 50, 3, 1, DocTypeSP, 5, 164, QStringLiteral("DC/"), 3, y1.addDays(200), 31,
             {{501, 1, 10, 1, 95}});
    // In the open year, SP 5 is another document, drawn from this year's SO/4 whose product 1 is line 8.
    const QDate order2 = day(1);
    addOffer(*gcnYear, 41, 1, 2, DocTypeOrder, 4, 1, QStringLiteral("SO/"), 4, order2, 31, {{411, 1, 50, 8, 95}});
    drew(*gcnYear, 2, 5, day(2), order2);

    Invoice inv = fresh(InvoiceKind::Sales165);
    ASSERT_TRUE(fill(inv, {{1, 10, 95, 11, 1, 1}}).applied);
    ASSERT_EQ(inv.linkSteps, 2);
    inv.sttsId = kSttsIdLinked;
    inv.agQDefId = 3;
    // The store's own walk, as the program runs it.
    const InvoiceSaveResult r = InvoiceStore().SaveDocument(inv);
    ASSERT_TRUE(r.ok()) << (r.notice ? r.notice->text.toStdString() : std::string());
    EXPECT_EQ(gcnYear->query("SELECT PrdExt4 FROM SPDet WHERE SPId = ?", {r.saved.spId}).at(0, 0).toQString(),
              QStringLiteral("3"));
}

TEST_F(EarlierYearBaseTest, TheRootOrderOfTheLinkStepsGivesThe165ItsRates)
{
    // The first year's challan was drawn from order SO/4 of that year, whose line of product 1 is
    // at 11 % duty with VAT 6.
    OrderHeader h;
    h.no = 4;
    h.date = y1.addDays(150);
    h.cessRate = 1;
    addOrder(*year1, 4, 1, h, {{1, 50, 95, 11, QStringLiteral("2"), 6}});
    addOffer(*year1, 40, 1, 1, DocTypeOrder, 4, 1, QStringLiteral("SO/"), 4, h.date, 31, {{401, 1, 50, 1, 95}});
    addDraw(*year1, 1, 5, y1.addDays(200), 1, DocTypeOrder, 4);

    Invoice inv = fresh(InvoiceKind::Sales165);
    ASSERT_TRUE(fill(inv, {{1, 10, 95, 11, 1, 1}}).applied);
    EXPECT_EQ(inv.linkSteps, 2);
    EXPECT_DOUBLE_EQ(inv.footer.dutyRate, 11);
    EXPECT_DOUBLE_EQ(inv.footer.vatRate, 6);
    EXPECT_DOUBLE_EQ(inv.footer.cessRate, 1);
    // The references are still the challan's own.
    EXPECT_EQ(inv.orderNo, QStringLiteral("PO-Y1"));
    EXPECT_EQ(inv.dcNo, QStringLiteral("DC/3"));
}

} // namespace

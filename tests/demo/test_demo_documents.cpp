// The demo as `brevant-install --demo` makes it: the documents of both companies' later years, each
// whole with everything its save posts, the balances they leave open as worked out by hand, the
// opening advance the first invoice settles, and the second company's "&Sales Invoice" opening the
// fixed-layout invoice.

#include "AdminWindows.h"
#include "Globals.h"
#include "InvoiceStore.h"
#include "MDISal.h"
#include "RegisterInvoiceWindows.h"
#include "ShellTestSupport.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "lookups/DocumentKinds.h"
#include "lookups/PendingBalance.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The year the documents are in: each company's later one.
constexpr int kEngineeringYear = 2;
constexpr int kCastingsCompany = 2;
constexpr int kCastingsYear = 4;

class DemoYearTest : public DemoDocumentsTest {
protected:
    void TearDown() override
    {
        CloseYearFileConnections();
        DemoDocumentsTest::TearDown();
    }

    void openEngineeringWorks() { openCompany(kEngineeringYear); }
    void openCastings() { openCompany(kCastingsYear, kCastingsCompany); }

    static long long count(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0).toInt();
    }
    static double number(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0).toDouble();
    }
    // Per product id, the summed column of the rows the query returns (product, figure).
    static std::map<long, double> byProduct(const std::string& sql, const db::Params& params = {})
    {
        std::map<long, double> out;
        for (const auto& r : gcnYear->query(sql, params))
            out[static_cast<long>(r[0].toInt())] += r[1].toDouble();
        return out;
    }

    // Every document of the SP family of the kind has lines, its own stock entry when it moves stock
    // (with the same quantities, tied to it), the tie of a document that moves none, and, when made
    // from links, a draw with one drawn row per line; a typed one draws nothing.
    static void expectLinesStockAndDraws(int docId)
    {
        SCOPED_TRACE("document id " + std::to_string(docId));
        for (const auto& d : gcnYear->query("SELECT SPId, UpStk, SttsId FROM SP WHERE DocId = ?", {docId})) {
            const long spId = static_cast<long>(d[0].toInt());
            const bool movesStock = d[1].toQString() == QLatin1String("1");
            const bool fromLinks = d[2].toQString() == kSttsIdLinked;
            SCOPED_TRACE("SPId " + std::to_string(spId));
            const auto lines = byProduct("SELECT PrdId, Qty FROM SPDet WHERE SPId = ?", {spId});
            EXPECT_FALSE(lines.empty());
            const auto tie = gcnYear->query("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlId = 19 AND EngnId = 2 AND "
                                            "MdlFrTrnId = ?",
                                            {spId});
            ASSERT_EQ(tie.size(), 1u) << "one stock tie";
            const long sf1Id = static_cast<long>(tie.at(0, 0).toInt());
            if (movesStock) {
                EXPECT_EQ(byProduct("SELECT PrdId, Qty FROM SF2 WHERE SF1Id = ?", {sf1Id}), lines);
                EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE SF1Id = ? AND DocId = ?", {sf1Id, docId}), 1);
            } else {
                EXPECT_EQ(sf1Id, 0) << "a document that moves no stock ties to none";
            }
            EXPECT_EQ(byProduct("SELECT t3.PrdId, t3.Qty FROM LnkTrn1 t1 INNER JOIN LnkTrn3 t3 ON t3.LnkTrn1Id = "
                                "t1.LnkTrn1Id WHERE t1.TrnId = ? AND t1.DocId = ?",
                                {spId, docId}),
                      (fromLinks ? lines : std::map<long, double>{}))
                << "drawn as it holds";
        }
    }

    // Every invoice of the kind: one register row per product with its quantity, a voucher of the
    // invoice's net debiting the party, balanced by its lines and tied to it.
    static void expectRegisterAndVoucher(int docId)
    {
        for (const auto& d : gcnYear->query("SELECT SPId, Act1Id FROM SP WHERE DocId = ?", {docId})) {
            const long spId = static_cast<long>(d[0].toInt());
            SCOPED_TRACE("SPId " + std::to_string(spId));
            EXPECT_EQ(byProduct("SELECT ExPrdId, ExQty FROM EX1 WHERE ExTrnId = ?", {spId}),
                      byProduct("SELECT PrdId, Qty FROM SPDet WHERE SPId = ?", {spId}));
            const auto loaded = InvoiceStore().LoadInvoice(spId);
            ASSERT_TRUE(loaded.has_value());
            const auto voucher = gcnYear->query(
                "SELECT f.DocAmt, f.ActId, f.ActEffect, (SELECT sum(Amt) FROM File2 l WHERE l.File1Id = f.File1Id "
                "AND l.ActEffect = '2') FROM File1 f INNER JOIN MdlsDefM m ON m.EngnFrTrnId = f.File1Id "
                "WHERE m.MdlId = 19 AND m.EngnId = 1 AND m.MdlFrTrnId = ?",
                {spId});
            ASSERT_EQ(voucher.size(), 1u);
            EXPECT_DOUBLE_EQ(voucher.at(0, 0).toDouble(), loaded->footer.net);
            EXPECT_EQ(voucher.at(0, 1).toInt(), d[1].toInt());
            EXPECT_EQ(voucher.at(0, 2).toQString(), "1");
            EXPECT_NEAR(voucher.at(0, 3).toDouble(), loaded->footer.net, 0.001);
        }
    }

    // The net of the invoice numbered so, as its voucher holds it.
    static double invoiceNet(int docId, long docNo)
    {
        return number("SELECT f.DocAmt FROM SP s INNER JOIN MdlsDefM m ON m.MdlFrTrnId = s.SPId AND m.MdlId = 19 "
                      "AND m.EngnId = 1 INNER JOIN File1 f ON f.File1Id = m.EngnFrTrnId WHERE s.DocId = ? AND "
                      "s.DocNo = ?",
                      {docId, docNo});
    }
};

} // namespace

TEST_F(DemoYearTest, EngineeringWorksHoldsEachKindOfDocumentWhole)
{
    openEngineeringWorks();
    // Numbered from 1 in each series of the year.
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd WHERE DocPref = 'SO' AND DocNo BETWEEN 1 AND 3"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdDet"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdTerm"), 6);
    // Order 1: 200 x 90 + 100 x 160, excise 16 % (5,440.00), LST 4 % on each line's sub-total
    // (835.20 + 742.40), cess 2 % of the excise (108.80).
    EXPECT_DOUBLE_EQ(number("SELECT DocAmt FROM SPOrd WHERE DocNo = 1"), 41126.40);
    // Its amendment: 250 bearings: 22,500 + 3,600 + 1,044 and the other line as it was, cess 123.20.
    EXPECT_EQ(count("SELECT count(*) FROM SPOA a INNER JOIN SPOrd o ON o.SPOrdId = a.SPOrdId WHERE o.DocNo = 1"), 1);
    EXPECT_EQ(byProduct("SELECT PrdId, Qty FROM SPOAD"), (std::map<long, double>{{1, 250}, {2, 100}}));
    EXPECT_DOUBLE_EQ(number("SELECT DocAmt FROM SPOA"), 46569.60);
    // The open order's schedule: three periods, the line quantities their sums.
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId WHERE o.DocNo = 2 "
                    "AND o.OrdIsOpen = '1'"),
              1);
    EXPECT_EQ(byProduct("SELECT DetPrdId, PrdQty FROM SPOrdSchD"), (std::map<long, double>{{3, 200}, {5, 500}}));
    EXPECT_EQ(count("SELECT count(*) FROM PrdSch"), 3);

    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 164 AND SttsId = '2'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 165 AND SttsId = '2'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId NOT IN (164, 165)"), 0);
    expectLinesStockAndDraws(DocIdDC164);
    expectLinesStockAndDraws(DocIdSales165);
    expectRegisterAndVoucher(DocIdSales165);
    // The invoice of the challan moves no stock again; the one of the order does.
    EXPECT_EQ(count("SELECT UpStk FROM SP WHERE DocId = 165 AND DocNo = 1"), 2);
    EXPECT_EQ(count("SELECT UpStk FROM SP WHERE DocId = 165 AND DocNo = 2"), 1);
    // What left the stock: both challans and the invoice of the order.
    EXPECT_EQ(byProduct("SELECT PrdId, Qty FROM SF2"),
              (std::map<long, double>{{1, 150}, {2, 100}, {3, 120}, {5, 500}, {4, 4}, {6, 6}}));
    // Invoice 1: 150 x 90 + 100 x 160 = 29,500; excise 4,720; cess 94.40; VAT 4 % of 34,314.40 =
    // 1,372.58; net rounded to the rupee. Invoice 2: 4 x 2,450 + 6 x 640 = 13,640; excise 2,182.40;
    // cess 43.65; VAT 634.64.
    EXPECT_DOUBLE_EQ(invoiceNet(DocIdSales165, 1), 35687);
    EXPECT_DOUBLE_EQ(invoiceNet(DocIdSales165, 2), 16501);
    EXPECT_EQ(count("SELECT count(*) FROM EX1"), 4);
}

TEST_F(DemoYearTest, CastingsAndForgingsHoldsItsOwnDocumentsAndFixedLayoutInvoices)
{
    openCastings();
    // SO1 and SO2, and the forge's FSO1 in a series of its own.
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd WHERE NewId = 2 AND OldId = 4"), 3);
    EXPECT_EQ(byProduct("SELECT PrdId, Qty FROM SPOrdDet d INNER JOIN SPOrd o ON o.SPOrdId = d.SPOrdId WHERE "
                        "o.DocPref = 'FSO' AND o.DocNo = 1"),
              (std::map<long, double>{{3, 150}, {5, 400}}));
    // DC1 drawn from SO1; the forge's FDC1 and EX3 typed, drawn from nothing.
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 164 AND DocPref = 'DC' AND DocNo = 1 AND SttsId = '2'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 164 AND DocPref = 'FDC' AND DocNo = 1 AND SttsId = '1'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 164"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 161 AND DocPref = 'EX' AND SttsId = '2'"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 161 AND DocPref = 'EX' AND DocNo = 3 AND SttsId = '1' "
                    "AND DCGRN = 0"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId NOT IN (164, 161) OR NewId <> 2 OR OldId <> 4"), 0);
    expectLinesStockAndDraws(DocIdDC164);
    expectLinesStockAndDraws(DocIdSales161);
    expectRegisterAndVoucher(DocIdSales161);
    // Each carries the nature of removal and the consignee category of the second company's lists.
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 161 AND NatRmvId = 1 AND CatId = 1"), 3);
    // Invoice 1: 6 x 2,450 + 20 x 640 = 27,500; excise 4,400 and cess 88 to the rupee; VAT 4 % of
    // 31,988 = 1,279.52. Invoice 2: 200 x 160 = 32,000; excise 5,120; cess 102; VAT 1,488.88.
    // Invoice 3, typed: 250 x 58.50 = 14,625; excise 2,340; cess 46.80 to the rupee, 47; VAT 4 % of
    // 17,012 = 680.48.
    EXPECT_DOUBLE_EQ(invoiceNet(DocIdSales161, 1), 33268);
    EXPECT_DOUBLE_EQ(invoiceNet(DocIdSales161, 2), 38711);
    EXPECT_DOUBLE_EQ(invoiceNet(DocIdSales161, 3), 17692);
    // What left the stock: the challans and the invoices that are not of a challan.
    EXPECT_EQ(byProduct("SELECT PrdId, Qty FROM SF2"),
              (std::map<long, double>{{4, 6}, {6, 20}, {2, 200}, {3, 60}, {5, 250}}));
    // The register's serials go on from one sequence.
    EXPECT_EQ(count("SELECT max(ExSrNo) FROM EX1"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM AgA1"), 0) << "the fixed-layout invoice keeps no open items";
}

TEST_F(DemoYearTest, DocumentsLieInTheYearAndTheEarlierYearsStayEmpty)
{
    for (const auto& [company, year] : {std::pair{1, kEngineeringYear}, std::pair{kCastingsCompany, kCastingsYear}}) {
        SCOPED_TRACE("company " + std::to_string(company));
        openCompany(year, company);
        const std::vector<db::Value> range{gFrDt, gToDt};
        for (const char* sql : {"SELECT count(*) FROM SP WHERE DocDate NOT BETWEEN ? AND ?",
                                "SELECT count(*) FROM SPOrd WHERE DocDate NOT BETWEEN ? AND ?",
                                "SELECT count(*) FROM SPOA WHERE AmdDate NOT BETWEEN ? AND ?",
                                "SELECT count(*) FROM SPOrdSch WHERE SchDate NOT BETWEEN ? AND ?"})
            EXPECT_EQ(count(sql, range), 0) << sql;
        EXPECT_EQ(count("SELECT count(*) FROM SP WHERE UserId <> 1"), 0) << "the clerk wrote them";
    }
    for (const auto& [company, year] : {std::pair{1, 1}, std::pair{kCastingsCompany, 3}}) {
        openCompany(year, company);
        EXPECT_EQ(count("SELECT (SELECT count(*) FROM SP) + (SELECT count(*) FROM SPOrd) + (SELECT count(*) FROM "
                        "LnkNew1) + (SELECT count(*) FROM AgA1)"),
                  0)
            << "year " << year;
    }
}

TEST_F(DemoYearTest, BalancesLeftOpenAreAsWorkedOutByHand)
{
    struct Case {
        int company;
        int definition;
        QString docType;   // of the base
        int docId;
        QString prefix;
        long docNo;
        long party;
        long prdId;
        double pending;
    };
    const QString order = DocTypeOrder, schedule = DocTypeSchedule, sp = DocTypeSP;
    const QString so = QStringLiteral("SO"), dc = QStringLiteral("DC");
    const Case cases[] = {
        // Order 1, amended to 250 bearings: 150 delivered under "to challan", nothing invoiced from it.
        {1, 1, order, 1, so, 1, 31, 1, 100}, {1, 1, order, 1, so, 1, 31, 2, 0},
        {1, 2, order, 1, so, 1, 31, 1, 250}, {1, 2, order, 1, so, 1, 31, 2, 100},
        // The open order's schedule: 200 shafts and 500 kg of flats, 120 and 500 delivered.
        {1, 1, schedule, 1, QString(), 1, 32, 3, 80}, {1, 1, schedule, 1, QString(), 1, 32, 5, 0},
        // Order 3: 4 gear boxes and 6 of 10 pulleys invoiced straight from it.
        {1, 2, order, 1, so, 3, 32, 4, 0}, {1, 2, order, 1, so, 3, 32, 6, 4}, {1, 1, order, 1, so, 3, 32, 6, 10},
        // Challan 1 invoiced whole; challan 2 not yet.
        {1, 3, sp, 164, dc, 1, 31, 1, 0}, {1, 3, sp, 164, dc, 1, 31, 2, 0},
        {1, 3, sp, 164, dc, 2, 32, 3, 120}, {1, 3, sp, 164, dc, 2, 32, 5, 500},
        // The second company: order 1 delivered in part and its challan invoiced whole; order 2
        // invoiced in part.
        {2, 1, order, 1, so, 1, 31, 4, 4}, {2, 1, order, 1, so, 1, 31, 6, 0},
        {2, 3, sp, 164, dc, 1, 31, 4, 0}, {2, 3, sp, 164, dc, 1, 31, 6, 0},
        {2, 2, order, 1, so, 2, 32, 2, 100}, {2, 1, order, 1, so, 2, 32, 2, 300},
        // Its typed order and challan: nothing delivered or billed yet.
        {2, 1, order, 1, QStringLiteral("FSO"), 1, 31, 3, 150}, {2, 2, order, 1, QStringLiteral("FSO"), 1, 31, 5, 400},
        {2, 3, sp, 164, QStringLiteral("FDC"), 1, 32, 3, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("company " + std::to_string(c.company) + ", definition " + std::to_string(c.definition) + ", " +
                     c.prefix.toStdString() + std::to_string(c.docNo) + " (" + c.docType.toStdString() +
                     "), product " + std::to_string(c.prdId));
        const int year = c.company == 1 ? kEngineeringYear : kCastingsYear;
        if (gNewId != c.company)
            openCompany(year, c.company);
        const auto balance = GetPendingQtyAllYears(c.definition, gNewId, gOldId, c.docType, c.docId, c.prefix,
                                                   c.docNo, gToDt, c.party, c.prdId, *gcnSys);
        ASSERT_TRUE(balance.has_value());
        EXPECT_DOUBLE_EQ(*balance, c.pending);
    }
}

TEST_F(DemoYearTest, TheFirstInvoiceSettlesTheOpeningAdvanceBillByBill)
{
    openEngineeringWorks();
    // The advance as the merge books an opening balance: its row, and an open credit item on account.
    EXPECT_DOUBLE_EQ(number("SELECT OpAmt FROM OpBal WHERE ActId = 31"), -5000);
    const auto opening = gcnYear->query("SELECT AgA1Id, DocAmt, ActEffect, DocDate FROM AgA1 WHERE DocId = -1");
    ASSERT_EQ(opening.size(), 1u);
    EXPECT_DOUBLE_EQ(opening.at(0, 1).toDouble(), 5000);
    EXPECT_EQ(opening.at(0, 2).toQString(), "2");
    EXPECT_EQ(opening.at(0, 3).toDate(), gFrDt);
    // Invoice 1 settles all of it; what it does not use stays open as its own item.
    const auto adjusted = gcnYear->query("SELECT DocId, DocNo, AdjAmt, ActId FROM AgA2 WHERE AgA1Id = ?",
                                         {opening.at(0, 0)});
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_EQ(adjusted.at(0, 0).toInt(), DocIdSales165);
    EXPECT_EQ(adjusted.at(0, 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(adjusted.at(0, 2).toDouble(), 5000);
    EXPECT_EQ(adjusted.at(0, 3).toInt(), 31);
    EXPECT_EQ(count("SELECT count(*) FROM AgA2"), 1);
    EXPECT_DOUBLE_EQ(number("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 1 AND ActEffect = '1'"),
                     35687 - 5000);
    EXPECT_DOUBLE_EQ(number("SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 2 AND ActId = 32"), 16501);
    // The party's open items add up to its opening balance and its vouchers.
    for (long party : {31L, 32L}) {
        const double open = number("SELECT coalesce(sum(CASE WHEN trim(a.ActEffect) = '1' THEN 1 ELSE -1 END * "
                                   "(a.DocAmt - (SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.AgA1Id = "
                                   "a.AgA1Id))), 0) FROM AgA1 a WHERE a.ActId = ?",
                                   {party});
        const double books = number("SELECT (SELECT coalesce(sum(OpAmt), 0) FROM OpBal WHERE ActId = ?) + "
                                    "(SELECT coalesce(sum(DocAmt), 0) FROM File1 WHERE ActId = ? AND ActEffect = '1')",
                                    {party, party});
        EXPECT_NEAR(open, books, 0.001) << "party " << party;
    }
}

namespace {

// The real main window on the demo with its documents, the invoice windows registered as the
// program registers them.
class DemoMainWindowTest : public ShellTest {
protected:
    bool withDocuments() const override { return true; }

    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterAdminWindows();
        RegisterInvoiceWindows();
    }

    QWidget* salesInvoiceOf(const QString& yearKey)
    {
        startMain();
        chooseInSelection(yearKey);
        typeLogin(QStringLiteral("clerk"), QStringLiteral("clerk"));
        EXPECT_TRUE(gLoggedIn);
        EXPECT_TRUE(menuEnabled("mnuSal1"));
        EXPECT_TRUE(menuEnabled("mnuSalRptPrt2")) << "the clerk runs the registers";
        main_->menuAction(QStringLiteral("mnuSal1"))->trigger();
        Settle();
        const auto windows = main_->mdiArea()->subWindowList();
        EXPECT_EQ(windows.size(), 1);
        return windows.isEmpty() ? nullptr : windows.front()->widget();
    }
};

} // namespace

TEST_F(DemoMainWindowTest, TheSecondCompanysSalesInvoiceIsTheFixedLayoutOneWithItsInvoices)
{
    auto* w = qobject_cast<frmSales161*>(salesInvoiceOf(QStringLiteral("O%1").arg(kCastingsYear)));
    ASSERT_NE(w, nullptr) << "the 161 window";
    EXPECT_EQ(gNewId, kCastingsCompany);
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("EX")) << "the year's latest prefix";
    w->TxtDocNo->setText(QStringLiteral("2"));
    ASSERT_TRUE(w->LoadDocumentByNo());
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P002"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("38711.00"));
}

TEST_F(DemoMainWindowTest, TheFirstCompanysSalesInvoiceIsTheSettingsDrivenOne)
{
    auto* w = qobject_cast<frmSales165*>(salesInvoiceOf(QStringLiteral("O%1").arg(kEngineeringYear)));
    ASSERT_NE(w, nullptr) << "the 165 window";
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("SI"));
    w->TxtDocNo->setText(QStringLiteral("1"));
    ASSERT_TRUE(w->LoadDocumentByNo());
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P001"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("35687.00"));
}

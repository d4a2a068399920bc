// The invoice registers over invoices saved by the invoice store itself: each invoice's net in the
// register, as the rows show it, is the amount its voucher debits the party; its excise is the
// register's.

#include "InvoiceFixture.h"

#include "RegisterRequest.h"
#include "ReportData.h"
#include "ReportTemplate.h"

#include "Format.h"
#include "lookups/DocumentKinds.h"

#include <QFile>

namespace {

class RegisterOfSavedInvoicesTest : public InvoiceTest {
protected:
    // Per invoice (by SPId): the net and the excise as the register's rows show and add them.
    std::map<long, std::pair<double, double>> registerFigures(int docId, reports::RegisterLayout layout)
    {
        reports::RegisterRun run;
        run.layout = layout;
        run.docId = docId;
        run.from = gFrDt;
        run.to = gToDt;
        run.newId = gNewId;
        run.oldId = gOldId;
        const report::ReportRequest request = reports::RegisterRequest(run, QStringLiteral("test"));
        QFile file(ReportFilePath(request.templateName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString why;
        const auto t = report::ParseTemplate(QString::fromUtf8(file.readAll()), &why);
        EXPECT_TRUE(t.has_value()) << why.toStdString();
        report::ReportData data(request.templateName, gDbPassword);
        const db::Recordset rows = data.rows(t->main, request.dataFiles, request.selectionFormula);
        std::map<long, std::pair<double, double>> out;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto& [net, excise] = out[static_cast<long>(rows.at(r, "SPId").toInt())];
            net = RoundHalfAway(net + RoundHalfAway(rows.at(r, "Net").toDouble()));
            excise = RoundHalfAway(excise + RoundHalfAway(rows.at(r, "Excise").toDouble()));
        }
        return out;
    }
};

} // namespace

TEST_F(RegisterOfSavedInvoicesTest, EachInvoicesNetIsWhatItsVoucherDebitsTheParty)
{
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        Invoice a = makeInvoice(kind, {{1, 3, 95.555}, {2, 7, 160.125}, {3, 1.5, 210.33}}, QStringLiteral("1"));
        a.footer.discRate = 2.5;
        a.footer.packVal = 75.5;
        a.footer.edited = FooterPackVal;
        ComputeTotals(a, {});
        save(a);
        save(makeInvoice(kind, {{4, 2, 2450}}, QStringLiteral("2")));
        const int docId = kind == InvoiceKind::Sales165 ? 165 : 161;
        const auto vouchers = gcnYear->query("SELECT s.SPId, f.DocAmt, s.ExcVal FROM SP s JOIN File1 f "
                                             "ON f.DocId = ? AND f.DocPref = s.DocPref AND f.DocNo = s.DocNo "
                                             "WHERE s.DocId = ? ORDER BY s.SPId",
                                             {QString::number(docId), docId});
        ASSERT_EQ(vouchers.size(), 2u);
        for (auto layout : {reports::RegisterLayout::DateWise, reports::RegisterLayout::PartyWise,
                            reports::RegisterLayout::Summary}) {
            const auto figures = registerFigures(docId, layout);
            ASSERT_EQ(figures.size(), 2u);
            for (const auto& v : vouchers) {
                const long spId = static_cast<long>(v[0].toInt());
                ASSERT_TRUE(figures.count(spId));
                EXPECT_DOUBLE_EQ(figures.at(spId).first, v[1].toDouble()) << "invoice " << spId << " of " << docId;
                EXPECT_DOUBLE_EQ(figures.at(spId).second, v[2].toDouble()) << "invoice " << spId << " of " << docId;
            }
        }
    }
}

// The figures of an invoice of a year's register: lines whose quantity x rate add up to
// 1,832,125.885, the first of them ending in half a paisa (0.5 x 10.01), less a discount of 2.5 %
// (45,803.15) with a central sales tax of 2 % on what is left (35,726.45), rounded by -0.19 to a
// net of 1,822,049.00. Its first line with the header amounts comes to -10,071.885, which rounds
// away from zero to a paisa below what the invoice made of it. Each register that shows a net shows
// the invoice's own, and the nets' grand total is the sum of the invoices' own.
TEST_F(RegisterOfSavedInvoicesTest, AnInvoicesNetIsItsOwnWhenItsFirstLineEndsInHalfAPaisa)
{
    for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
        Invoice a = makeInvoice(kind, {{1, 0.5, 10.01}, {2, 1, 1832120.88}}, QStringLiteral("1"));
        for (InvoiceLine& l : a.lines)
            SetLineExRate(l, 0);
        InvoiceFooter& f = a.footer;
        f.dutyRate = f.cessRate = f.vatRate = f.surRate = 0;
        f.taxOption = SalesTaxOption::Cst;
        f.cstRate = 2;
        f.discRate = 2.5;
        ComputeTotals(a, {});
        ASSERT_DOUBLE_EQ(f.gross, 1832125.89);
        ASSERT_DOUBLE_EQ(f.discVal, 45803.15);
        ASSERT_DOUBLE_EQ(f.cstVal, 35726.45);
        ASSERT_DOUBLE_EQ(f.roundOff, -0.19);
        ASSERT_DOUBLE_EQ(f.net, 1822049.00);
        save(a);
        save(makeInvoice(kind, {{4, 2, 2450}}, QStringLiteral("2")));
        const int docId = kind == InvoiceKind::Sales165 ? 165 : 161;
        const auto vouchers = gcnYear->query("SELECT s.SPId, f.DocAmt FROM SP s JOIN File1 f "
                                             "ON f.DocId = ? AND f.DocPref = s.DocPref AND f.DocNo = s.DocNo "
                                             "WHERE s.DocId = ? ORDER BY s.SPId",
                                             {QString::number(docId), docId});
        ASSERT_EQ(vouchers.size(), 2u);
        EXPECT_DOUBLE_EQ(vouchers.at(0, 1).toDouble(), 1822049.00);
        for (auto layout : {reports::RegisterLayout::DateWise, reports::RegisterLayout::PartyWise,
                            reports::RegisterLayout::Summary}) {
            SCOPED_TRACE(::testing::Message() << docId << ", layout " << static_cast<int>(layout));
            const auto figures = registerFigures(docId, layout);
            double grandTotal = 0;
            double ownNets = 0;
            for (const auto& v : vouchers) {
                const long spId = static_cast<long>(v[0].toInt());
                ASSERT_TRUE(figures.count(spId));
                EXPECT_DOUBLE_EQ(figures.at(spId).first, v[1].toDouble()) << "invoice " << spId;
                grandTotal = RoundHalfAway(grandTotal + figures.at(spId).first);
                ownNets = RoundHalfAway(ownNets + v[1].toDouble());
            }
            EXPECT_DOUBLE_EQ(grandTotal, ownNets);
        }
    }
}

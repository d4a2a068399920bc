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

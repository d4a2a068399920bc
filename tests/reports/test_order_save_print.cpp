// Save & Print of the order window through the program's print hook: the order dialog opens for the
// order just saved, and the PDF holds that order with its lines and terms, not the one shown before.

#include "ReportTestKit.h"
#include "SOFixture.h"

#include "OrderPrintDialogs.h"
#include "ReportWindows.h"

#include "Format.h"
#include "Words.h"

#include <QRadioButton>
#include <QTimer>

namespace {

using SOSavePrintTest = SOTest;

} // namespace

TEST_F(SOSavePrintTest, SaveAndPrintPrintsTheOrderJustSaved)
{
    // SO/1 is stored and shown first, so the window holds another order before the new one is
    // typed; the PDF must carry nothing of it, as the last checks require.
    storeOrder(QStringLiteral("SO"), 1, {{2, 7, 160}});
    open();
    showByNumber(QStringLiteral("SO"), 1);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);

    // The new order takes the next number, 2, after the stored SO/1; the query below finds its id
    // by that DocNo.
    startNew();
    ASSERT_EQ(w->TxtDocNo->text(), QStringLiteral("2"));
    pickParties();
    typeCell(1, frmSO::ColCode, QStringLiteral("br-6204"));
    typeCell(1, frmSO::ColQty, QStringLiteral("3"));
    typeCell(w->fgTerm, 1, frmSO::TermColName, QStringLiteral("delivery ex-works"));
    typeCell(w->fgTerm, 1, frmSO::TermColValue, QStringLiteral("Pune"));
    // The net is read from the window before saving, so the PDF's net and its amount in words are
    // checked against what the clerk saw.
    const QString net = w->LblNetAmt1->text();
    ASSERT_NE(net, QStringLiteral("0.00"));

    RecordingEngine engine;
    // The print hook is pointed at the report's own dialog, so the test sees which dialog Save &
    // Print opens.
    DocumentServices().showPrintDialog = &reports::ShowDocumentPrintDialog;
    QString opened;
    // A zero-delay timer fires once the dialog's modal loop runs, because the click below blocks
    // until that dialog closes; it picks file output to saved.pdf and presses OK.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<reports::PrintDialogFrame*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        opened = d->objectName();
        QTest::mouseClick(d->optFile, Qt::LeftButton);
        QTest::keyClicks(d->txtFileName, QStringLiteral("saved.pdf"));
        QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        d->reject();
    });
    prompts.clear();
    QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(opened, QStringLiteral("RptSO"));
    // gPrintTrnId must be the id of order 2, just saved, and not that of SO/1, which was on
    // screen.
    const long saved = gcnYear->query("SELECT SPOrdId FROM SPOrd WHERE DocNo = 2").at(0, 0).toInt();
    EXPECT_EQ(gPrintTrnId, saved);

    const QStringList pages = PdfPages(folder() + QStringLiteral("/saved.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].simplified();
    for (const QString& expected : {QStringLiteral("SALES ORDER"), QStringLiteral("Order No. SO/2"), QStringLiteral("Ball Bearing 6204"),
                                    QStringLiteral("Net Amount (Rs.) ") + net,
                                    AmtInWords(net.toDouble(), 0).toUpper() + QStringLiteral(" ONLY"),
                                    QStringLiteral("Delivery ex-works Pune")})
        EXPECT_TRUE(text.contains(expected.simplified())) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SO/1"))) << "not the order shown before";
    EXPECT_FALSE(text.contains(QStringLiteral("Ball Bearing 6305")));
}

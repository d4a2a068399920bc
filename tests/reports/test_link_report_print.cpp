// The pending and executed link reports printed through the report engine to a PDF file, read
// back as text: the heading, the parties and their bases, the products with and without a
// specification, the quantities, rates and totals of the run, and nothing of another run.

#include "LinkReportFixture.h"
#include "ReportTestKit.h"
#include "WindowKeys.h"

#include "RptPendLink.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Two parties' orders: SO/1 of customer 32 (product 1: 100, drawn 40; product 2, with a
// specification: 30 at 160) and SO/2 of customer 35 for job work "Plating" (product 3: 12.5 at 210).
class LinkPrintTest : public LinkReportTest, public WindowKeys {
protected:
    void SetUp() override
    {
        LinkReportTest::SetUp();
        ui::SetDropListsOnFocus(false);
        gcnMaster->execute("UPDATE PrdMst SET PrdSpec = 'ZZ C3' WHERE PrdId = 2");
        gcnMaster->execute("UPDATE PrdMst SET PrdSpec = NULL WHERE PrdId = 1");
        const long so1 = saveOrder(QStringLiteral("SO/"), QStringLiteral("1"), {{1, 100, 95}, {2, 30, 160}});
        draw(orderOffer(so1), {{1, 40, 95}}, 20);
        const long so2 = saveOrder(QStringLiteral("SO/"), QStringLiteral("2"), {{3, 12.5, 210}}, 3,
                                   QStringLiteral("Plating"), QStringLiteral("Black"));
        gcnYear->execute("UPDATE SPOrd SET CNTId = 35 WHERE SPOrdId = ?", {so2});
    }

    void TearDown() override
    {
        ui::SetDropListsOnFocus(true);
        LinkReportTest::TearDown();
    }

    // The report of the window's run as a PDF file in the program folder; its pages as text.
    template <typename W>
    QStringList print(const QString& fileName,
                      const QString& definition = QStringLiteral("Sales Order to Delivery Challan"))
    {
        W w;
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        focus(w.CboLink);
        typeEnter(definition);
        w.DTPToDt->setDate(gFrDt.addDays(30));
        w.optFile->click();
        w.txtFileName->setText(fileName);
        w.Ok();
        return PdfPages(folder() + QLatin1Char('/') + fileName);
    }

    RecordingEngine engine;
};

QString squeezed(const QString& text)
{
    return text.simplified();
}

} // namespace

TEST_F(LinkPrintTest, ThePendingReportPrintsEachPartysBasesAndWhatIsStillPending)
{
    // Another window's run stands beside this one and must not show.
    ASSERT_TRUE(linkreport::BuildExecutedList(files(), period(0, 30), 0).ok);

    const QStringList pages = print<RptPendLink>(QStringLiteral("pending.pdf"));
    ASSERT_EQ(pages.size(), 1) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
    const QString text = squeezed(pages.at(0));
    EXPECT_TRUE(text.contains(QStringLiteral("Demo Engineering Works")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pending Sales Order Report From Date ") +
                              gFrDt.toString(QStringLiteral("dd-MM-yyyy"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Bharat Auto Components")));
    EXPECT_TRUE(text.contains(QStringLiteral("Deccan Pumps Pvt. Ltd.")));
    EXPECT_TRUE(text.contains(QStringLiteral("SO/1 ") + gFrDt.addDays(1).toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" Job Work: Machining Colour: Grey")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SO/2 ") + gFrDt.addDays(3).toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" Job Work: Plating Colour: Black")));
    // A product without a specification keeps its name; one with it shows both.
    EXPECT_TRUE(text.contains(QStringLiteral("BR-6204 Ball Bearing 6204 60.000 95.00 5700.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BR-6305 Ball Bearing 6305 ZZ C3 30.000 160.00 4800.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("SH-25 Shaft EN8 25 mm 12.500 210.00 2625.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total of Bharat Auto Components 90.000 10500.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Grand Total 102.500 13125.00"))) << text.toStdString();
}

TEST_F(LinkPrintTest, TheExecutedReportPrintsWhatWasDrawnInThePeriod)
{
    const QStringList pages = print<RptNonPendLink>(QStringLiteral("executed.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezed(pages.at(0));
    EXPECT_TRUE(text.contains(QStringLiteral("Executed Sales Order Report From Date"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BR-6204 Ball Bearing 6204 40.000 95.00 3800.00")));
    EXPECT_FALSE(text.contains(QStringLiteral("Deccan Pumps"))) << "nothing was drawn of SO/2";
    EXPECT_TRUE(text.contains(QStringLiteral("Grand Total 40.000 3800.00")));
}

// The heading names the base kind and the period; with the longer kind's name (the challan) it still
// stands within the page, period and all, as every other word of the report does.
TEST_F(LinkPrintTest, TheHeadingOfEitherReportStaysWithinThePage)
{
    constexpr double kMarginPoints = 15 * 72 / 25.4;
    for (const auto& [file, pending] : {std::pair{"pending-challans.pdf", true}, std::pair{"executed-challans.pdf", false}}) {
        SCOPED_TRACE(file);
        const QString name = QString::fromLatin1(file);
        const QStringList pages = pending ? print<RptPendLink>(name, QStringLiteral("Delivery Challan to Sales Invoice"))
                                          : print<RptNonPendLink>(name, QStringLiteral("Delivery Challan to Sales Invoice"));
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_TRUE(squeezed(pages.at(0)).contains(QStringLiteral("Delivery Challan Report From Date ") +
                                                   gFrDt.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(" To Date ") +
                                                   gFrDt.addDays(30).toString(QStringLiteral("dd-MM-yyyy"))))
            << pages.at(0).toStdString();
        const QStringList outside = PdfWordsOutsideMargins(folder() + QLatin1Char('/') + name, kMarginPoints);
        EXPECT_TRUE(outside.isEmpty()) << "beyond the margins: " << outside.join(QStringLiteral(", ")).toStdString();
    }
}

// A year's document numbers run to six digits: each keeps to its line in the number column, the
// date beside it.
TEST_F(LinkPrintTest, SixDigitDocumentNumbersKeepToTheirLine)
{
    saveOrder(QStringLiteral("SO/"), QStringLiteral("123456"), {{1, 10, 95}}, 4);
    const QStringList pages = print<RptPendLink>(QStringLiteral("six-digits.pdf"));
    ASSERT_FALSE(pages.isEmpty());
    const QString text = squeezed(pages.join(QLatin1Char(' ')));
    EXPECT_TRUE(text.contains(QStringLiteral("SO/123456 ") + day(4).toString(QStringLiteral("dd/MM/yyyy"))))
        << text.toStdString();
}

TEST_F(LinkPrintTest, TheHeadingJoinsThePhonesOnlyWhenBothAreThere)
{
    const struct {
        const char* phone;
        const char* phone2;
        const char* shown;   // nullptr: no phone line
    } cases[] = {
        {"020-27120000", "", "Phone: 020-27120000 Executed"},
        {"020-27120000", "020-27120001", "Phone: 020-27120000 / 020-27120001 Executed"},
        {"", "020-27120001", "Phone: 020-27120001 Executed"},
        {"", "", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " | " + c.phone2);
        gCompPhone = QString::fromLatin1(c.phone);
        gCompPhone2 = QString::fromLatin1(c.phone2);
        const QStringList pages = print<RptNonPendLink>(QStringLiteral("phones%1.pdf").arg(++n));
        ASSERT_EQ(pages.size(), 1);
        const QString text = squeezed(pages.at(0));
        if (c.shown) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown))) << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains(QStringLiteral("Phone"))) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral(" / Executed"))) << text.toStdString();
    }
}

TEST_F(LinkPrintTest, AnEmptyRunPrintsAnEmptyReport)
{
    RptPendLink w;
    w.optFile->click();
    w.txtFileName->setText(QStringLiteral("empty.pdf"));
    w.Ok();   // no link accepted: nothing is pending
    EXPECT_EQ(prompts.last().text, QStringLiteral("Nothing is pending."));
    const QStringList pages = PdfPages(folder() + QStringLiteral("/empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    // Where the rows would stand, above the grand total, as in every register.
    EXPECT_TRUE(squeezed(pages.at(0)).contains(QStringLiteral("No document to show for this choice. Grand Total")))
        << squeezed(pages.at(0)).toStdString();
}

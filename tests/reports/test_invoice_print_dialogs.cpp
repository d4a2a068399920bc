// The invoice print dialogs as the clerk uses them: the output and print-mode options, the Ok checks
// in their order, the request each choice hands over (the 165's copy kinds and four reports, the
// 161's two sets of formulas and data files), the text mode handing over to the text print, and the
// invoice windows' print hook opening them over the window's amount labels.

#include "InvoiceFixture.h"
#include "WindowKeys.h"

#include "ReportWindows.h"
#include "RptSales.h"
#include "RptWIPSales.h"

#include "Format.h"
#include "Globals.h"
#include "Words.h"
#include "frmSales161.h"
#include "frmSales165.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

namespace {

const InvoiceAmountLabels kAmounts{QStringLiteral("1234.50"), QStringLiteral("1000.00"), QStringLiteral("160.00")};

class InvoicePrintDialogTest : public InvoiceTest, public WindowKeys {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // The dialogs read these globals rather than taking arguments: the kind decides which
        // options apply, the transaction id 5 is the SPId every expected selection formula names,
        // and the sentinel words show whether an Ok went far enough to set gAmtWords.
        gCallDocId = 165;
        gPrintTrnId = 5;
        gAmtWords = QStringLiteral("as the window set it");
        // Every request the dialogs hand over lands in the recording runner instead of the engine;
        // the runner in place before is kept so TearDown can put it back.
        previous_ = report::InstallRunner(&runner);
    }

    void TearDown() override
    {
        // The previous runner goes back before the base teardown, so nothing is left pointing at
        // this fixture's member. gTextPrinter is cleared so a device path set by the text-mode
        // test does not carry into the next test.
        report::InstallRunner(previous_);
        gTextPrinter.clear();
        InvoiceTest::TearDown();
    }

    // A click where a clerk clicks: on the option's mark or the button's face (a radio button wider
    // than its caption takes no click beyond it).
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

    // The print format of a kind names another template.
    void setPrintFormat(int docId, const QString& name)
    {
        // Only the row with OldId '1' of the kind changes. The dialog reads the name at Ok, so a
        // dialog already open picks up the new template on its next Ok, as the compact-format run
        // below relies on.
        gcnDocSet->execute("UPDATE PrnFrmt SET FrmtName = ? WHERE DocId = ? AND OldId = '1'", {name, docId});
    }

    // The dialogs look here for the template's .html file; removing one is how the tests make a
    // template missing.
    QString reportsFile(const QString& name) const { return QDir(folder()).filePath(QStringLiteral("Reports/") + name); }

    // The data files a request should carry: the year database twice, then masterSlots copies of
    // the master database, then the system database if asked. For example files(5, false) has 7
    // entries and files(9, true) has 12.
    static QStringList files(int masterSlots, bool system)
    {
        QStringList f{gYearDbPath, gYearDbPath};
        for (int i = 0; i < masterSlots; ++i)
            f << gMasterDbPath;
        if (system)
            f << gSysDbPath;
        return f;
    }

    // The vector is compared whole, so both the order and the values must match what the dialog
    // sends. The phone keeps its trailing " / ", which the PDF test shows being joined with an
    // empty second phone.
    static std::vector<report::Formula> companyFormulas()
    {
        return {{"CompName", "Demo Engineering Works"}, {"CompAdd1", "Plot 14, MIDC Industrial Area"},
                {"CompAdd2", "Bhosari"},                {"CompCity", "Pune"},
                {"CompPin", "411026"},                  {"CompState", "Maharashtra"},
                {"CompPhone", "020-27120000 / "},       {"LST", "27550123456V"},
                {"CST", "27550123456C"}};
    }

    // Tests clear it before each Ok and then read requests() to see exactly what that Ok handed
    // over.
    report::RecordingReportRunner runner;

private:
    report::ReportRunner* previous_ = nullptr;
};

} // namespace

TEST_F(InvoicePrintDialogTest, TheOptionsOpenTheFileBoxForAFileAndThePrintModeForThePrinter)
{
    // Both kinds share the destination and print-mode frame, so one loop checks the common
    // defaults on each.
    std::unique_ptr<reports::InvoicePrintDialog> dialogs[] = {std::make_unique<RptWIPSales>(kAmounts),
                                                              std::make_unique<RptSales>(kAmounts)};
    for (auto& d : dialogs) {
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Report View"));
        EXPECT_EQ(d->frOutPut->title(), QStringLiteral("Destination"));
        EXPECT_EQ(d->frPrMode->title(), QStringLiteral("Print Mode"));
        EXPECT_EQ(d->optTextMode->text(), QStringLiteral("Text Mode"));
        EXPECT_EQ(d->optWinMode->text(), QStringLiteral("Window Mode"));
        EXPECT_TRUE(d->optScreen->isChecked());
        EXPECT_TRUE(d->optTextMode->isChecked());
        // The print-mode frame and the file box stay disabled until Printer or File is chosen.
        EXPECT_FALSE(d->frPrMode->isEnabled());
        EXPECT_FALSE(d->txtFileName->isEnabled());
        // The dialog is shown and activated so the mouse clicks below reach its buttons.
        showActive(*d);
        struct Click {
            QRadioButton* option;
            bool fileBox;
            bool printMode;
        };
        // Each option is reached from a different predecessor, so every enable and every disable
        // gets checked. For example File then Printer must turn the box off and the print-mode
        // frame on in one click.
        const Click clicks[] = {{d->optFile, true, false},
                                {d->optPrinter, false, true},
                                {d->optScreen, false, false},
                                {d->optPrinter, false, true},
                                {d->optFile, true, false}};
        for (const auto& c : clicks) {
            click(c.option);
            EXPECT_EQ(d->txtFileName->isEnabled(), c.fileBox) << c.option->objectName().toStdString();
            EXPECT_EQ(d->frPrMode->isEnabled(), c.printMode) << c.option->objectName().toStdString();
        }
    }

    // Only the 165 dialog has the copy kinds and the four reports, so they are checked on it
    // alone.
    RptWIPSales d(kAmounts);
    EXPECT_EQ(d.frType->title(), QStringLiteral("Report for"));
    EXPECT_EQ(d.frRpt->title(), QStringLiteral("Report"));
    const char* kinds[] = {"Original", "Duplicate for Transport", "Triplicate for Accessee", "Extra Copy"};
    // optRptType is indexed 0 to 3 in this order, and index 0, Original, starts checked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.optRptType[i]->text(), QString::fromLatin1(kinds[i]));
    EXPECT_TRUE(d.optRptType[0]->isChecked());
    EXPECT_EQ(d.optBill->text(), QStringLiteral("Print &Bill"));
    EXPECT_EQ(d.optAnnex->text(), QStringLiteral("Print &Annexture"));
    EXPECT_EQ(d.optSumBill->text(), QStringLiteral("Print Summary &Bill"));
    EXPECT_EQ(d.optSumBillPP->text(), QStringLiteral("Print Summary &Bill (PrePrinted)"));
    EXPECT_TRUE(d.optBill->isChecked());
}

TEST_F(InvoicePrintDialogTest, OkChecksTheFileNameThenTheBillsTemplateAndHandsTheFixedOnesRegardless)
{
    RptWIPSales d(kAmounts);
    showActive(d);
    // File is chosen with the box left empty, so Ok is refused, the message is shown and focus
    // goes back to the box.
    click(d.optFile);
    click(d.cmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_EQ(focused(), d.txtFileName);
    // The words are still the fixture's sentinel, which shows the name check comes before the
    // amount is put into words.
    EXPECT_EQ(gAmtWords, QStringLiteral("as the window set it")) << "a refused file name goes no further";

    // The bill's format names a template whose file is gone.
    prompts.clear();
    // With the bill chosen and Screen as the output, Ok gets past the name check and then fails on
    // the missing template file.
    ASSERT_TRUE(QFile::remove(reportsFile(QStringLiteral("RptSalEx2.html"))));
    click(d.optScreen);
    click(d.cmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please set Report File"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    // The refusal hands nothing to the runner and leaves the dialog open for another try.
    EXPECT_TRUE(runner.requests().empty());
    EXPECT_TRUE(d.isVisible());

    // The annexure and the summary bills are handed over by name; the engine tells a missing file.
    prompts.clear();
    // The other three reports have their files removed too, yet each Ok still hands a request with
    // no prompt: only the bill's template is checked before handing over.
    for (QRadioButton* choice : {d.optAnnex, d.optSumBill, d.optSumBillPP}) {
        // The nested conditional picks the .html file that belongs to the report being clicked.
        ASSERT_TRUE(QFile::remove(reportsFile(choice == d.optAnnex       ? QStringLiteral("RptSalesAnex.html")
                                              : choice == d.optSumBill ? QStringLiteral("RptSalesBill.html")
                                                                       : QStringLiteral("RptSalesBillPP.html"))));
        click(choice);
        click(d.cmdOk);
    }
    EXPECT_TRUE(prompts.empty());
    // There is one request per report, so none of the three was refused.
    ASSERT_EQ(runner.requests().size(), 3u);
}

TEST_F(InvoicePrintDialogTest, The165DialogHandsEachReportWithItsAmountInWordsAndItsDataFiles)
{
    RptWIPSales d(kAmounts);
    showActive(d);
    // Net 1234.50 and gross 1000 are the amounts in kAmounts; the annexure alone prints the gross.
    const QString net = AmtInWords(1234.50, 0);
    const QString gross = AmtInWords(1000, 0);
    struct Case {
        QRadioButton* choice;
        const char* templateName;
        QString words;
        QStringList dataFiles;
    };
    // The bill reads five master slots without the system database; the annexure and both summary
    // bills read nine plus the system database.
    const Case cases[] = {
        {d.optBill, "RptSalEx2.rpt", net, files(5, false)},
        {d.optAnnex, "RptSalesAnex.rpt", gross, files(9, true)},
        {d.optSumBill, "RptSalesBill.rpt", net, files(9, true)},
        {d.optSumBillPP, "RptSalesBillPP.rpt", net, files(9, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateName);
        // The runner is cleared each time, so requests()[0] is always this choice's request.
        runner.clear();
        click(c.choice);
        click(d.cmdOk);
        ASSERT_EQ(runner.requests().size(), 1u);
        const report::ReportRequest& r = runner.requests()[0];
        EXPECT_EQ(r.templateName, QString::fromLatin1(c.templateName));
        EXPECT_EQ(r.title, QStringLiteral("Report View"));
        EXPECT_EQ(r.selectionFormula, QStringLiteral("{Sp.SPId} = 5 and {SP.SPId} = {SPDet.SPId}"));
        auto formulas = companyFormulas();
        // After the company set come the copy kind, Original by default, and RIW, which is the
        // words with " only" appended.
        formulas.emplace_back("RptHdng1", "Original");
        formulas.emplace_back("RIW", c.words + QStringLiteral(" only"));
        EXPECT_EQ(r.formulas, formulas);
        EXPECT_EQ(r.dataFiles, c.dataFiles);
        EXPECT_TRUE(r.subReports.empty());
        EXPECT_EQ(r.destination, report::Destination::Screen);
        // gAmtWords keeps the words without " only", and it changes with the chosen report: net
        // words for the bill, gross words for the annexure.
        EXPECT_EQ(gAmtWords, c.words) << "the dialog leaves the words of the amount it printed";
    }

    // The copy kind chosen reaches the heading; the compact bill format reads four master tables.
    setPrintFormat(165, QStringLiteral("rptsalcom1.RPT"));
    click(d.optBill);
    const char* kinds[] = {"Original", "Duplicate for Transport", "Triplicate for Accessee", "Extra Copy"};
    for (int i = 3; i >= 0; --i) {
        runner.clear();
        click(d.optRptType[i]);
        click(d.cmdOk);
        ASSERT_EQ(runner.requests().size(), 1u);
        EXPECT_EQ(runner.requests()[0].formula(QStringLiteral("RptHdng1")), QString::fromLatin1(kinds[i]));
        EXPECT_EQ(runner.requests()[0].dataFiles, files(4, false));
    }

    // "Window Mode" prints through the report; a file goes by the name typed.
    runner.clear();
    // Printer with Window Mode goes through the runner with the Printer destination instead of the
    // text print.
    click(d.optPrinter);
    click(d.optWinMode);
    click(d.cmdOk);
    click(d.optFile);
    // The typed name is handed over unchanged as outputFile, with no folder or extension added.
    QTest::keyClicks(d.txtFileName, QStringLiteral("inv1"));
    click(d.cmdOk);
    ASSERT_EQ(runner.requests().size(), 2u);
    EXPECT_EQ(runner.requests()[0].destination, report::Destination::Printer);
    EXPECT_EQ(runner.requests()[1].destination, report::Destination::File);
    EXPECT_EQ(runner.requests()[1].outputFile, QStringLiteral("inv1"));
    EXPECT_TRUE(prompts.empty());
    // Ok leaves the dialog open after a successful hand-over as well.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(InvoicePrintDialogTest, The161DialogHandsTheCustomerTemplateItsOwnFormulasAndAnyOtherTheCompanys)
{
    gCallDocId = 161;
    // The 161 dialog does not compute these words itself. The non-customer set prints them
    // upper-cased with " ONLY", keeping the double space.
    gAmtWords = QStringLiteral("Rupees One Thousand Two Hundred  Thirty-Four and Paise Fifty");
    struct Case {
        const char* format;
        bool customer;
    };
    // Letter case and blanks around the name do not change the customer's set.
    const Case cases[] = {{"RptSalVorNel.rpt", true}, {"  rptSALvornel.RPT ", true}, {"RptSalEx2.rpt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        setPrintFormat(161, QString::fromLatin1(c.format));
        runner.clear();
        // A new dialog is built for each format, after the format has been set.
        RptSales d(kAmounts);
        showActive(d);
        click(d.cmdOk);
        ASSERT_EQ(runner.requests().size(), 1u);
        const report::ReportRequest& r = runner.requests()[0];
        EXPECT_EQ(r.templateName, QString::fromLatin1(c.format));
        EXPECT_EQ(r.selectionFormula, QStringLiteral("{Sp.SPId} = 5 and {SP.SPId} = {SPDet.SPId}"));
        if (c.customer) {
            // The customer set is built from the labels alone: net and gross as printed, and the
            // excise (160) and the net (1234.5) put into words, not gAmtWords.
            const std::vector<report::Formula> formulas{{"ExcValInWords", AmtInWords(160, 0)},
                                                        {"Gross", "1000.00"},
                                                        {"Net", "1234.50"},
                                                        {"NetInWords", AmtInWords(1234.5, 0)}};
            EXPECT_EQ(r.formulas, formulas);
            EXPECT_EQ(r.dataFiles, files(5, false));
        } else {
            auto formulas = companyFormulas();
            formulas.emplace_back("CompEccNo", "AAACD1234EXM001");
            formulas.emplace_back("CompExRegNo", "AAACD1234EXM001");
            formulas.emplace_back("RptHdng", "INVOICE CUM CHALLAN");
            formulas.emplace_back("RIW", "RUPEES ONE THOUSAND TWO HUNDRED  THIRTY-FOUR AND PAISE FIFTY ONLY");
            EXPECT_EQ(r.formulas, formulas);
            // Any other template gets the company set plus the registration numbers, a fixed
            // heading and the upper-cased words, and reads seven master slots.
            EXPECT_EQ(r.dataFiles, files(7, false));
        }
        // Unlike the 165 dialog, this one leaves gAmtWords as it found it.
        EXPECT_EQ(gAmtWords, QStringLiteral("Rupees One Thousand Two Hundred  Thirty-Four and Paise Fifty"));
    }

    // Without a template: the one message, nothing handed over.
    setPrintFormat(161, QStringLiteral("NoSuchTemplate.rpt"));
    runner.clear();
    RptSales d(kAmounts);
    showActive(d);
    // With the format naming a missing template, Ok on the defaults shows the single message and
    // hands over no request.
    click(d.cmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please set Report File"));
    EXPECT_TRUE(runner.requests().empty());
}

// "&Printer" in "Text Mode" prints the stored invoice on the text printer, whatever the copy kind or
// report chosen, and hands nothing to the report engine; a failing text print is told.
TEST_F(InvoicePrintDialogTest, TextModeHandsOverToTheTextPrintAndTellsItsFailure)
{
    // A device file stands in for the printer; each look takes what was printed since the last.
    QTemporaryDir work;
    const QString device = work.filePath(QStringLiteral("printer.dev"));
    // An empty file is created at the device path so that the first look has something to open.
    QFile(device).open(QIODevice::WriteOnly);
    // Each call reads everything written since the last call and then truncates the file. It
    // returns empty if the file cannot be opened.
    auto printed = [&] {
        QFile f(device);
        if (!f.open(QIODevice::ReadWrite))
            return QByteArray();
        const QByteArray bytes = f.readAll();
        f.resize(0);
        return bytes;
    };
    gTextPrinter = device;
    // Two invoices are stored so that each kind's text print has a stored row to read; the saved
    // spId becomes gPrintTrnId below.
    const auto s165 = save(makeInvoice(InvoiceKind::Sales165, {{1, 2, 95}, {6, 1, 640}}, QStringLiteral("7")));
    const auto s161 = save(makeInvoice(InvoiceKind::Sales161, {{2, 3, 160}}, QStringLiteral("8")));

    gCallDocId = 165;
    gPrintTrnId = s165.saved.spId;
    RptWIPSales d165(kAmounts);
    showActive(d165);
    // Text Mode is the default, so choosing Printer alone is enough to reach the text print.
    click(d165.optPrinter);
    click(d165.cmdOk);
    const QByteArray first = printed();
    EXPECT_TRUE(first.contains("Ball Bearing 6204")) << first.toStdString();
    click(d165.optAnnex);
    click(d165.optRptType[2]);
    click(d165.cmdOk);
    // Changing the report and the copy kind gives byte-for-byte the same output.
    EXPECT_EQ(printed(), first) << "the copy kind and the report play no part in a text print";
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_TRUE(runner.requests().empty());

    gCallDocId = 161;
    gPrintTrnId = s161.saved.spId;
    RptSales d161(kAmounts);
    showActive(d161);
    click(d161.optPrinter);
    click(d161.cmdOk);
    const QByteArray bill = printed();
    EXPECT_TRUE(bill.contains("Ball Bearing 6305")) << bill.toStdString();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();

    // Failures: no print format of the kind, then a printer that cannot be written to.
    gcnFmt->execute("DELETE FROM Frmt1 WHERE DocId = 161");
    click(d161.cmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please define Print format for this document."));
    // The device path lies in a folder that does not exist, so writing fails and the message names
    // the path.
    gTextPrinter = work.filePath(QStringLiteral("no-such-folder/printer.dev"));
    // The globals are set back to the 165 invoice before the 165 dialog's Ok, since the 161 run
    // changed them.
    gCallDocId = 165;
    gPrintTrnId = s165.saved.spId;
    click(d165.cmdOk);
    // The prompts were not cleared, so this is the second prompt of the test.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("no-such-folder"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(runner.requests().empty());
    // Neither failure closes its dialog.
    EXPECT_TRUE(d165.isVisible());
    EXPECT_TRUE(d161.isVisible());
}

// The document windows' print hook opens the dialog of the kind over the amount labels of the
// invoice window that prints.
TEST_F(InvoicePrintDialogTest, TheHookOpensTheKindsDialogOverTheWindowsAmountLabels)
{
    struct Case {
        int docId;
        const char* dialog;
    };
    for (const Case c : {Case{165, "RptWIPSales"}, Case{161, "RptSales"}}) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<InvoiceWindow> w;
        if (c.docId == 165)
            w = std::make_unique<frmSales165>();
        else
            w = std::make_unique<frmSales161>();
        // The labels differ from kAmounts, so the request can only carry these figures if the
        // dialog was built from the window's labels.
        w->LblNet->setText(QStringLiteral("2345.00"));
        w->LblGross->setText(QStringLiteral("2000.00"));
        w->lblExcVal->setText(QStringLiteral("320.00"));
        gCallDocId = c.docId;
        // The 161 format is set to the customer template so that its Net, Gross and ExcValInWords
        // formulas carry the labels; in the 165 run it plays no part.
        setPrintFormat(161, QStringLiteral("RptSalVorNel.rpt"));
        runner.clear();
        QString shown;
        // The callback runs once the dialog is modal. Ok hands over one request to the screen, and
        // reject is needed because Ok leaves the dialog open, so without it
        // ShowDocumentPrintDialog would not return.
        whenModal([&](QDialog& d) {
            shown = d.objectName();
            static_cast<reports::PrintDialogFrame&>(d).cmdOk->click();
            QMetaObject::invokeMethod(&d, "reject");
        });
        reports::ShowDocumentPrintDialog(w.get());
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog));
        ASSERT_EQ(runner.requests().size(), 1u);
        const report::ReportRequest& r = runner.requests()[0];
        if (c.docId == 165) {
            // For 165, RIW comes from LblNet: 2345 in words plus " only".
            EXPECT_EQ(r.formula(QStringLiteral("RIW")), AmtInWords(2345, 0) + QStringLiteral(" only"));
        } else {
            EXPECT_EQ(r.formula(QStringLiteral("Net")), QStringLiteral("2345.00"));
            EXPECT_EQ(r.formula(QStringLiteral("Gross")), QStringLiteral("2000.00"));
            EXPECT_EQ(r.formula(QStringLiteral("ExcValInWords")), AmtInWords(320, 0));
        }
    }
}

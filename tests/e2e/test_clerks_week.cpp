// A sales clerk's week through the real main window, every window registered and the report engine
// installed as the program does, on the demo installation with its documents: an order, its
// amendment, a schedule of part of an open-quantity order, a challan drawn from the order, the 165
// invoice of that challan settling part of an advance bill by bill, a walk-in customer's invoice,
// the pending link report and the party-wise register, then the second company's challan and 161
// invoice; every document printed to a PDF and read back. Then the superuser of another installation
// merges the year into his own. Only the message boxes are scripted; every dialog is answered
// through its controls.

#include "ModalAnswers.h"
#include "ReportTestKit.h"
#include "ShellTestSupport.h"
#include "WindowKeys.h"

#include "DemoClerk.h"
#include "DialogLists.h"
#include "DocumentWindow.h"
#include "Format.h"
#include "FrmBilAdjDoc.h"
#include "Globals.h"
#include "MDISal.h"
#include "PeriodRegisters.h"
#include "PrintDialogFrame.h"
#include "RegisterWindows.h"
#include "ReportEngine.h"
#include "RptPendLink.h"
#include "SubMainSal.h"
#include "Words.h"
#include "frmActMst.h"
#include "frmDC164.h"
#include "frmMergeWIP.h"
#include "frmPrdOrdSel.h"
#include "frmSO.h"
#include "frmSOAmend.h"
#include "frmSOSch.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "frmSelCompWIP.h"
#include "lookups/PendingBalance.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <stdexcept>

namespace {

// The nets of the demo's invoices of the first company (its own test works them out).
constexpr double kDemoInvoice1Net = 35687;   // SI1, Shree Ganesh Traders
constexpr double kDemoInvoice2Net = 16501;   // SI2, Bharat Auto Components

class ClerksWeekTest : public ShellTest, public WindowKeys {
protected:
    // Bharat Auto Components' advance, which this week's invoice settles in part.
    static constexpr double kAdvance = 3000;
    static constexpr double kAdjusted = 2000;
    // The database password of the other installation the year is merged into.
    static constexpr const char* kOtherPassword = "head-office-pass";

    bool withDocuments() const override { return true; }

    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
        report::InstallRunner(&reportRunner_);
        // An open list's popup would take the keys meant for the window under offscreen Qt.
        ui::SetDropListsOnFocus(false);
        QDir().mkpath(picturesFolder());
        monday_ = firstDayOfTheWeek();
        // Bharat Auto Components came into the year with an advance, booked by the accounts as the
        // demo books its opening balances.
        DemoClerk(folder(), DemoEngineeringWorks(QDate::currentDate())).openingBalance("P002", -kAdvance);
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        CloseYearFileConnections();
        report::InstallRunner(nullptr);
        ui::SetDropListsOnFocus(true);
    }

    // ---- the week's days ------------------------------------------------------------------------

    // Monday to Friday: the five days up to today, after the demo's documents.
    QDate day(int n) const { return monday_.addDays(n); }

    // Today less four days, or the day after the demo's last document when that is later (the demo
    // dates its documents from the first day of a young year on).
    QDate firstDayOfTheWeek() const
    {
        QDate last;
        for (const char* file : {"T12.sdb", "T24.sdb"}) {
            auto year = db::Connection::open((folder() + QLatin1Char('/') + QLatin1String(file)).toStdString(),
                                             kPassword);
            for (const char* sql : {"SELECT max(substr(DocDate, 1, 10)) FROM SP",
                                    "SELECT max(substr(DocDate, 1, 10)) FROM SPOrd",
                                    "SELECT max(substr(AmdDate, 1, 10)) FROM SPOA"})
                last = std::max(last, QDate::fromString(year->query(sql).at(0, 0).toQString(), Qt::ISODate));
        }
        return std::max(QDate::currentDate().addDays(-4), last.addDays(1));
    }

    // ---- the main window ------------------------------------------------------------------------

    static QString picturesFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pictures"); }

    // The main window as the program shows it, at the size of a common screen.
    MDISal& start() { return startActive(QSize(1366, 768)); }

    void logIn(const QString& yearKey, const QString& user, const QString& password)
    {
        chooseInSelection(yearKey);
        typeLogin(user, password);
        ASSERT_TRUE(gLoggedIn);
        prompts.clear();
    }

    void logOut()
    {
        prompts.answer(prompt::Answer::Yes);
        main_->menuAction(QStringLiteral("mnuLogOut"))->trigger();
        Settle();
        EXPECT_FALSE(gLoggedIn);
        prompts.clear();
    }

    // A modal dialog that closed may leave the offscreen platform without an active window; the
    // clerk's next keys go to the main window again.
    void activate()
    {
        Settle();
        if (!main_->isActiveWindow()) {
            main_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }

    // A click on a button, and whatever dialog it raised answered.
    void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        activate();
    }

    void picture(const QString& name)
    {
        Settle();
        EXPECT_TRUE(main_->grab().save(picturesFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // A dialog of its own, as it stands while it is answered.
    static void dialogPicture(QWidget& dialog, const QString& name)
    {
        EXPECT_TRUE(dialog.grab().save(picturesFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // The window the menu opens, as a click on the menu item does.
    template <typename W>
    W& openFromMenu(const char* menu)
    {
        QAction* a = main_->menuAction(QString::fromLatin1(menu));
        EXPECT_TRUE(a && a->isEnabled()) << menu;
        a->trigger();
        activate();
        QMdiSubWindow* sub = main_->mdiArea()->activeSubWindow();
        W* w = sub ? qobject_cast<W*>(sub->widget()) : nullptr;
        if (!w)
            throw std::runtime_error(std::string(menu) + " opened no window of its kind");
        return *w;
    }

    // Close, and Yes to "Are you sure to Quit?".
    void close(DocumentWindow& w)
    {
        prompts.clear();
        prompts.answer(prompt::Answer::Yes);
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        activate();
        EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
        EXPECT_TRUE(main_->mdiArea()->subWindowList().isEmpty());
        prompts.clear();
    }

    void close(reports::PrintDialogFrame& w)
    {
        QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        activate();
        EXPECT_TRUE(main_->mdiArea()->subWindowList().isEmpty());
    }

    // ---- typing -----------------------------------------------------------------------------------

    // Starts a new document the way a clerk does: prefix, Enter, number, Enter, Yes.
    void startNew(DocumentWindow& w, const QString& prefix)
    {
        focus(w.TxtDocPrefix);
        w.TxtDocPrefix->selectAll();
        QTest::keyClicks(w.TxtDocPrefix, prefix);
        enter();
        prompts.answer(prompt::Answer::Yes);
        enter();
        prompts.clear();
    }

    // A date typed into a picker as a clerk does, ddMMyyyy, then Enter.
    void typeDate(ui::DatePicker* picker, const QDate& d)
    {
        focus(picker);
        QTest::keyClicks(focused(), d.toString(QStringLiteral("ddMMyyyy")));
        enter();
    }

    // ---- the dialogs ------------------------------------------------------------------------------

    // A click on the list's row, in its first column.
    static void clickRow(QTreeWidget* list, QTreeWidgetItem* item)
    {
        list->scrollToItem(item);
        const QPoint at(list->header()->sectionViewportPosition(0) + list->columnWidth(0) / 2,
                        list->visualItemRect(item).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // The row of the list with a column reading `text`; nullptr when there is none.
    static QTreeWidgetItem* rowReading(QTreeWidget* list, const QString& text)
    {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 0; c < list->columnCount(); ++c)
                if (list->topLevelItem(r)->text(c).trimmed() == text)
                    return list->topLevelItem(r);
        return nullptr;
    }

    // The next pick list (a search, the link chooser) answered with the row reading `text` and Ok.
    void answerPick(const QString& text, const QString& pictureName = {})
    {
        modals.answer<shell::PickListDialog>([text, pictureName](shell::PickListDialog& d) {
            if (!pictureName.isEmpty())
                dialogPicture(d, pictureName);
            QTreeWidgetItem* row = rowReading(d.lvwDoc, text);
            ASSERT_NE(row, nullptr) << text.toStdString() << " is not listed in " << d.windowTitle().toStdString();
            clickRow(d.lvwDoc, row);
            QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
        });
    }

    // "Load from Lin&k": the definition chosen by name, then in the pending-line selection the base
    // reading `base`, its lines of the products ticked in the order given, and Done. With a picture's
    // name, the chooser and the selection (its lines ticked) are pictured.
    void loadFromLink(QPushButton* link, const QString& definition, const QString& base, const QStringList& products,
                      const QString& pictureName = {})
    {
        answerPick(definition, pictureName.isEmpty() ? QString() : pictureName + QStringLiteral("-link-chooser"));
        modals.answer<frmPrdOrdSel>([base, products, pictureName](frmPrdOrdSel& d) {
            QTreeWidgetItem* row = rowReading(d.LvwLnkNew1, base);
            ASSERT_NE(row, nullptr) << base.toStdString() << " is not pending";
            clickRow(d.LvwLnkNew1, row);
            for (const QString& p : products) {
                QTreeWidgetItem* line = rowReading(d.LvwLnkNew2, p);
                ASSERT_NE(line, nullptr) << p.toStdString() << " is not pending on " << base.toStdString();
                clickRow(d.LvwLnkNew2, line);
                QTest::keyClick(d.LvwLnkNew2, Qt::Key_Space);
                ASSERT_EQ(line->checkState(0), Qt::Checked) << p.toStdString();
            }
            if (!pictureName.isEmpty())
                dialogPicture(d, pictureName + QStringLiteral("-pending-lines"));
            QTest::mouseClick(d.cmdDone, Qt::LeftButton);
        });
        click(link);
    }

    // The print dialog (or report window) answered with "&File", the file's name and "&Ok"; the
    // text of the PDF written into the program folder, its pages joined and its blanks squeezed.
    // A copy is kept beside the pictures for a look.
    QString printToFile(reports::PrintDialogFrame& d, const QString& file)
    {
        QTest::mouseClick(d.optFile, Qt::LeftButton);
        d.txtFileName->setFocus();
        QTest::keyClicks(d.txtFileName, file);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        return pdfText(file);
    }

    QString pdfText(const QString& file)
    {
        const QString written = folder() + QLatin1Char('/') + file;
        const QString kept = picturesFolder() + QLatin1Char('/') + file;
        QFile::remove(kept);
        QFile::copy(written, kept);
        return PdfPages(written).join(QLatin1Char(' ')).simplified();
    }

    // A document printed through the print dialog that `button` opens, which is then closed.
    QString printDocument(QPushButton* button, const QString& file)
    {
        QString text;
        modals.answer<reports::PrintDialogFrame>([this, file, &text](reports::PrintDialogFrame& d) {
            text = printToFile(d, file);
            QTest::mouseClick(d.cmdClose, Qt::LeftButton);
        });
        click(button);
        EXPECT_TRUE(modals.allAnswered());
        return text;
    }

    // The text holds each of the pieces (blanks squeezed).
    static void expectHolds(const QString& text, const QStringList& pieces)
    {
        for (const QString& p : pieces)
            EXPECT_TRUE(text.contains(p.simplified())) << p.toStdString() << "\n  is not in\n" << text.toStdString();
    }

    // The net's words as the challans and invoices print them, and as the orders do.
    static QString words(const QString& net) { return AmtInWords(net.toDouble(), 0) + QStringLiteral(" only"); }
    static QString orderWords(const QString& net) { return AmtInWords(net.toDouble(), 0).toUpper() + QStringLiteral(" ONLY"); }

    void expectNoMessage()
    {
        for (const auto& s : prompts.shown())
            ADD_FAILURE() << "unexpected message: " << s.title.toStdString() << ": " << s.text.toStdString();
        prompts.clear();
    }

    static long long count(db::Connection& cn, const std::string& sql, const db::Params& params = {})
    {
        return cn.query(sql, params).at(0, 0).toInt();
    }
    static double number(db::Connection& cn, const std::string& sql, const db::Params& params = {})
    {
        return cn.query(sql, params).at(0, 0).toDouble();
    }

    // ---- the week's steps -------------------------------------------------------------------------

    void enterOrder();
    void amendOrder();
    void scheduleOpenOrder();
    void challanFromOrder();
    void invoiceFromChallan();
    void walkInInvoice();
    void pendingReport();
    void partyWiseRegister();
    void secondCompany();
    void mergeIntoOtherInstallation();

    ModalAnswers modals;
    // What the week's windows showed, for the reports and the merge.
    QString invoiceNet_, walkInNet_;

private:
    report::EngineReportRunner reportRunner_;
    QDate monday_;
};

// Monday: an order of Bharat Auto Components, 60 bearings and 20 pulleys.
void ClerksWeekTest::enterOrder()
{
    auto& w = openFromMenu<frmSO>("mnuSalOrd1");
    main_->mdiArea()->activeSubWindow()->showMaximized();
    startNew(w, QStringLiteral("SO"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("4")) << "after the demo's three orders";
    typeDate(w.DTPDate, day(0));
    enter();   // the type
    enter();   // the old order number
    typeEnter(QStringLiteral("P002"));
    EXPECT_EQ(w.CboParty->currentText(), QStringLiteral("Bharat Auto Components"));
    enter();
    enter();   // open quantity
    typeEnter(QStringLiteral("P002"));
    enter();
    typeEnter(QStringLiteral("Machining"));
    typeEnter(QStringLiteral("Natural"));
    typeEnter(QStringLiteral("8482.10"));
    typeEnter(QStringLiteral("Excisable Goods"));
    ASSERT_EQ(focused(), w.fg);
    typeCell(w.fg, 1, frmSO::ColCode, QStringLiteral("BR-6305"));
    typeCell(w.fg, 1, frmSO::ColQty, QStringLiteral("60"));
    typeCell(w.fg, 2, frmSO::ColCode, QStringLiteral("PL-CI"));
    typeCell(w.fg, 2, frmSO::ColQty, QStringLiteral("20"));
    expectNoMessage();
    const QString net = w.LblNetAmt1->text();
    picture(QStringLiteral("02-sales-order"));
    const QString text = printDocument(w.cmdSavePrint, QStringLiteral("SO4.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("SALES ORDER"), QStringLiteral("SO/4"), QStringLiteral("Bharat Auto Components"),
                       QStringLiteral("Net Amount (Rs.) ") + net, orderWords(net)});
    close(w);
}

// Tuesday: the customer wants 80 bearings.
void ClerksWeekTest::amendOrder()
{
    auto& w = openFromMenu<frmSOAmend>("mnuSOAmend1");
    startNew(w, QStringLiteral("AM"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("2")) << "after the demo's amendment";
    typeDate(w.DTPDate, day(1));
    enter();   // the effective date
    enter();   // the order number box
    ASSERT_EQ(focused(), w.CmdSO);
    answerPick(QStringLiteral("SO  4"));
    enter();
    activate();
    EXPECT_EQ(w.txtSoNo->text(), QStringLiteral("SO4"));
    ASSERT_EQ(w.fg->text(1, frmSOAmend::ColQty), QStringLiteral("60"));
    typeCell(w.fg, 1, frmSOAmend::ColQty, QStringLiteral("80"));
    expectNoMessage();
    const QString net = w.LblNetAmt1->text();
    const QString text = printDocument(w.cmdSavePrint, QStringLiteral("AM2.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("SALES ORDER AMENDMENT"), QStringLiteral("Amendment No. AM/2"),
                       QStringLiteral("Order No. SO/4"), QStringLiteral("Net Amount (Rs.) ") + net, orderWords(net)});
    close(w);
}

// Tuesday: 50 shafts of the demo's open-quantity order SO2, from Tuesday to the month's end; its
// flats are not scheduled this time.
void ClerksWeekTest::scheduleOpenOrder()
{
    auto& w = openFromMenu<frmSOSch>("mnuSOSch1");
    click(w.cmdNew);
    EXPECT_EQ(w.txtShedule->text(), QStringLiteral("2")) << "after the demo's schedule";
    answerPick(QStringLiteral("SO  2"));
    click(w.CmdSO);
    ASSERT_EQ(w.Fg->rows(), 4) << "the order's shafts and flats";
    ASSERT_EQ(w.Fg->text(2, frmSOSch::ColCode), QStringLiteral("MS-FLT"));
    focus(w.Fg);
    w.Fg->moveTo(2, frmSOSch::ColCode);
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w.Fg, Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    prompts.clear();
    ASSERT_EQ(w.Fg->rows(), 3);

    const QDate tuesday = day(1);
    const QDate monthEnd(tuesday.year(), tuesday.month(), tuesday.daysInMonth());
    typeDate(w.DTPShedule, tuesday);
    typeDate(w.DTPToDt, monthEnd);
    focus(w.Fg);
    typeCell(w.Fg, 1, frmSOSch::ColSchType, QStringLiteral("Weekly"));
    QTest::keyClick(focused(), Qt::Key_F3);
    ASSERT_EQ(focused(), static_cast<QWidget*>(w.fgSch));
    typeCell(w.fgSch, 1, frmSOSch::PrdColMonth, QLocale(QLocale::English).monthName(tuesday.month()));
    // A date cell: a key opens the picker, the date is typed, Enter.
    for (const auto& [col, date] : {std::pair{frmSOSch::PrdColFrom, tuesday}, std::pair{frmSOSch::PrdColTo, monthEnd}}) {
        w.fgSch->moveTo(1, col);
        QTest::keyClicks(w.fgSch, QStringLiteral("x"));
        QTest::keyClicks(focused(), date.toString(QStringLiteral("ddMMyyyy")));
        enter();
    }
    typeCell(w.fgSch, 1, frmSOSch::PrdColQty, QStringLiteral("50"));
    QTest::keyClick(focused(), Qt::Key_F3);
    EXPECT_EQ(w.Fg->text(1, frmSOSch::ColQty), QStringLiteral("50"));
    expectNoMessage();
    const QString text = printDocument(w.cmdSavePrint, QStringLiteral("schedule2.pdf"));
    expectNoMessage();
    const QString format = QStringLiteral("dd/MM/yyyy");
    expectHolds(text, {QStringLiteral("SALES ORDER SCHEDULE"), QStringLiteral("Schedule No. 2"),
                       QStringLiteral("Date ") + tuesday.toString(format), QStringLiteral("Order No. SO/2"), QStringLiteral("Shaft EN8 25 mm (SH-25) Weekly"),
                       QStringLiteral("%1 %2 %3 50").arg(QLocale(QLocale::English).monthName(tuesday.month()),
                                                         tuesday.toString(format), monthEnd.toString(format))});
    EXPECT_FALSE(text.contains(QStringLiteral("MS Flat")));
    close(w);
}

// Wednesday: 50 of the 80 bearings and the 20 pulleys go out, drawn from the order.
void ClerksWeekTest::challanFromOrder()
{
    auto& w = openFromMenu<frmDC164>("mnuDelCh1");
    startNew(w, QStringLiteral("DC"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("3"));
    typeDate(w.DTPDate, day(2));
    ASSERT_EQ(focused(), w.TxtParty);
    typeEnter(QStringLiteral("P002"));
    loadFromLink(w.CmdLink, QStringLiteral("Sales Order to Delivery Challan"), QStringLiteral("SO4"),
                 {QStringLiteral("BR-6305"), QStringLiteral("PL-CI")}, QStringLiteral("03a-challan"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Delivery Challan  (Linked)"));
    ASSERT_EQ(w.Fg->text(1, frmDC164::ColCode), QStringLiteral("BR-6305"));
    EXPECT_EQ(w.Fg->text(1, frmDC164::ColQty), QStringLiteral("80")) << "the amended balance";
    typeCell(w.Fg, 1, frmDC164::ColQty, QStringLiteral("50"));
    expectNoMessage();
    const QString net = w.LblNet->text();
    picture(QStringLiteral("03-challan"));
    const QString text = printDocument(w.cmdSavePrint, QStringLiteral("DC3.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("DELIVERY CHALLAN"), QStringLiteral("Challan No. DC/3"),
                       QStringLiteral("Order No. SO4"), QStringLiteral("Net Amount ") + net, words(net)});
    close(w);
}

// Thursday: the challan invoiced; 2,000.00 of the customer's advance set against it in the bill-wise
// adjustment; then printed from the saved invoice.
void ClerksWeekTest::invoiceFromChallan()
{
    auto& w = openFromMenu<frmSales165>("mnuSal1");
    startNew(w, QStringLiteral("SI"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("3"));
    typeDate(w.DTPDate, day(3));
    focus(w.TxtParty);
    typeEnter(QStringLiteral("P002"));
    loadFromLink(w.CmdLink, QStringLiteral("Delivery Challan to Sales Invoice"), QStringLiteral("DC3"),
                 {QStringLiteral("BR-6305"), QStringLiteral("PL-CI")});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sales Invoice  (Linked)"));
    EXPECT_EQ(w.Fg->text(1, frmSales165::ColQty), QStringLiteral("50"));
    focus(w.TxtCnge);
    typeEnter(QStringLiteral("CN02"));
    expectNoMessage();
    invoiceNet_ = w.LblNet->text();
    picture(QStringLiteral("04-invoice165"));

    QString offered, adjusted, available;
    modals.answer<FrmBilAdjDoc>([&](FrmBilAdjDoc& d) {
        int advance = -1;
        for (int r = 0; r < d.Fg->rowCount(); ++r)
            if (d.Fg->item(r, 5) && d.Fg->item(r, 5)->text() == QLatin1String("Cr"))
                advance = r;
        ASSERT_GE(advance, 0) << "the advance is offered";
        offered = d.Fg->item(advance, 4)->text();
        // The proposal settles all of it; the clerk keeps a part for the next bill.
        const QRect cell = d.Fg->visualRect(d.Fg->model()->index(advance, 6));
        QTest::mouseClick(d.Fg->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClick(d.Fg, Qt::Key_2);
        QTest::keyClicks(d.txtGrid, QStringLiteral("000"));
        QTest::keyClick(d.txtGrid, Qt::Key_Return);
        adjusted = d.lblAdjust->text();
        available = d.lblUnAdjust->text();
        QTest::mouseClick(d.CmdSaveClose, Qt::LeftButton);
    });
    click(w.cmdSave);
    expectNoMessage();
    ASSERT_EQ(w.mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(offered, FormatNum(kAdvance, 2));
    EXPECT_EQ(adjusted, FormatNum(kAdjusted, 2));
    EXPECT_EQ(available, FormatNum(invoiceNet_.toDouble() - kAdjusted, 2));
    // The year file: the adjustment against the advance, what is left of both.
    const auto adjustment = gcnYear->query("SELECT a.AdjAmt, i.DocAmt FROM AgA2 a INNER JOIN AgA1 i ON i.AgA1Id = "
                                           "a.AgA1Id WHERE a.DocId = 165 AND a.DocNo = 3 AND i.DocId = -1 AND i.ActId = 32");
    ASSERT_EQ(adjustment.size(), 1u);
    EXPECT_DOUBLE_EQ(adjustment.at(0, 0).toDouble(), kAdjusted);
    EXPECT_DOUBLE_EQ(adjustment.at(0, 1).toDouble(), kAdvance);
    EXPECT_DOUBLE_EQ(number(*gcnYear, "SELECT DocAmt FROM AgA1 WHERE DocId = 165 AND DocNo = 3 AND ActEffect = '1'"),
                     invoiceNet_.toDouble() - kAdjusted);

    const QString text = printDocument(w.CmdPrint, QStringLiteral("SI3.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("TAX INVOICE"), QStringLiteral("Invoice No. SI/3"),
                       QStringLiteral("Challan No. DC3"), QStringLiteral("Net Amount (Rs.) ") + invoiceNet_,
                       words(invoiceNet_)});
    close(w);
}

// Thursday: a walk-in customer buys a gear box; the company does not know him yet, so his account
// is added from the invoice. The invoice is typed, drawn from nothing.
void ClerksWeekTest::walkInInvoice()
{
    auto& w = openFromMenu<frmSales165>("mnuSal1");
    startNew(w, QStringLiteral("SI"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("4"));
    typeDate(w.DTPDate, day(3));
    modals.answer<QDialog>([](QDialog& d) {
        auto* master = d.findChild<frmActMst*>();
        ASSERT_NE(master, nullptr) << d.windowTitle().toStdString() << " is not the account master";
        EXPECT_EQ(master->txtActName->text(), QStringLiteral("HIMALAYA TRADERS"));
        master->txtActCode->setFocus();
        QTest::keyClicks(master->txtActCode, QStringLiteral("P006"));
        QTest::mouseClick(master->cmdSave, Qt::LeftButton);
    });
    focus(w.CboParty);
    QTest::keyClicks(w.CboParty, QStringLiteral("Himalaya Traders"));
    prompts.answer(prompt::Answer::Yes);
    enter();
    activate();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no party with this name.\n Do you want to add new one?"));
    prompts.clear();
    EXPECT_EQ(w.TxtParty->text(), QStringLiteral("P006"));
    focus(w.TxtCnge);
    typeEnter(QStringLiteral("CN01"));
    focus(w.TxtCustCode);
    typeEnter(QStringLiteral("CN01"));
    prompts.answer(prompt::Answer::Yes);   // more than the stock holds
    typeCell(w.Fg, 1, frmSales165::ColCode, QStringLiteral("GB-20"));
    typeCell(w.Fg, 1, frmSales165::ColQty, QStringLiteral("1"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Stock Contyrol Message"));
    prompts.clear();
    walkInNet_ = w.LblNet->text();
    // Nothing of his to settle: the whole bill stays open.
    modals.answer<FrmBilAdjDoc>([](FrmBilAdjDoc& d) { QTest::mouseClick(d.CmdSaveClose, Qt::LeftButton); });
    click(w.cmdSave);
    expectNoMessage();
    ASSERT_EQ(w.mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(count(*gcnYear, "SELECT count(*) FROM SP WHERE DocId = 165 AND DocNo = 4 AND SttsId = '1'"), 1);
    const QString text = printDocument(w.CmdPrint, QStringLiteral("SI4.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("Invoice No. SI/4"), QStringLiteral("HIMALAYA TRADERS"),
                       QStringLiteral("Net Amount (Rs.) ") + walkInNet_, words(walkInNet_)});
    close(w);
}

// Thursday: what is still to be delivered of the orders and schedules, and to be billed of the
// challans. The report counts what documents dated inside its period drew from each base's offer in
// this year's file: every draw of the demo and of this week lies inside it.
void ClerksWeekTest::pendingReport()
{
    struct Pending {
        QString base;
        QString code;
        QString name;
        double qty;
        double rate;
    };
    const auto expectReport = [](const QString& text, const std::vector<Pending>& rows, const QString& party) {
        double qty = 0, value = 0, partyQty = 0, partyValue = 0;
        for (const Pending& r : rows) {
            expectHolds(text, {QStringLiteral("%1 %2 %3 %4 %5").arg(r.code, r.name, QString::number(r.qty, 'f', 3),
                                                                    FormatNum(r.rate, 2), FormatNum(r.qty * r.rate, 2))});
            qty += r.qty;
            value += r.qty * r.rate;
            if (r.base != QLatin1String("SO1")) {
                partyQty += r.qty;
                partyValue += r.qty * r.rate;
            }
        }
        expectHolds(text, {QStringLiteral("Total of %1 %2 %3").arg(party, QString::number(partyQty, 'f', 3),
                                                                   FormatNum(partyValue, 2)),
                           QStringLiteral("Grand Total %1 %2").arg(QString::number(qty, 'f', 3), FormatNum(value, 2))});
    };

    auto& w = openFromMenu<RptPendLink>("mnuPendRpt1");
    typeDate(w.DTPToDt, day(4));
    focus(w.CboLink);
    typeEnter(QStringLiteral("Sales Order to Delivery Challan"));
    QString text = printToFile(w, QStringLiteral("pending-orders.pdf"));
    expectNoMessage();
    const QString period = QStringLiteral("Pending Sales Order Report From Date %1 To Date %2")
                               .arg(gFrDt.toString(QStringLiteral("dd-MM-yyyy")), day(4).toString(QStringLiteral("dd-MM-yyyy")));
    expectHolds(text, {period, QStringLiteral("SO4 ") + day(0).toString(QStringLiteral("dd/MM/yyyy")),
                       QStringLiteral("Sch2 ") + day(1).toString(QStringLiteral("dd/MM/yyyy"))});
    expectReport(text,
                 {// The demo's: SO1's bearings amended to 250, 150 delivered; SO3 invoiced straight from the
                  // order, so nothing drawn under this definition; schedule 1's shafts 200, 120 delivered.
                  {QStringLiteral("SO1"), QStringLiteral("BR-6204"), QStringLiteral("Ball Bearing 6204"), 100, 90},
                  {QStringLiteral("SO3"), QStringLiteral("GB-20"), QStringLiteral("Gear Box Housing 20 kg"), 4, 2450},
                  {QStringLiteral("SO3"), QStringLiteral("PL-CI"), QStringLiteral("CI Pulley 150 mm"), 10, 640},
                  {QStringLiteral("Sch1"), QStringLiteral("SH-25"), QStringLiteral("Shaft EN8 25 mm"), 80, 210},
                  // The week's: SO4's bearings amended to 80, 50 delivered, the pulleys all; schedule 2.
                  {QStringLiteral("SO4"), QStringLiteral("BR-6305"), QStringLiteral("Ball Bearing 6305"), 30, 160},
                  {QStringLiteral("Sch2"), QStringLiteral("SH-25"), QStringLiteral("Shaft EN8 25 mm"), 50, 210}},
                 QStringLiteral("Bharat Auto Components"));
    EXPECT_FALSE(text.contains(QStringLiteral("CI Pulley 150 mm 20.000"))) << "the order's pulleys all went";

    // The challans: DC3 is billed whole and leaves nothing; the demo's DC2 is not billed yet.
    focus(w.CboLink);
    w.CboLink->lineEdit()->selectAll();
    typeEnter(QStringLiteral("Delivery Challan to Sales Invoice"));
    text = printToFile(w, QStringLiteral("pending-challans.pdf"));
    expectNoMessage();
    expectReport(text,
                 {{QStringLiteral("DC2"), QStringLiteral("SH-25"), QStringLiteral("Shaft EN8 25 mm"), 120, 210},
                  {QStringLiteral("DC2"), QStringLiteral("MS-FLT"), QStringLiteral("MS Flat 50x6"), 500, 58.5}},
                 QStringLiteral("Bharat Auto Components"));
    EXPECT_FALSE(text.contains(QStringLiteral("DC3 "))) << text.toStdString();
    picture(QStringLiteral("05-pending-report"));
    close(w);
}

// Thursday: the invoices of the year so far, party by party. The register offers the screen and the
// printer: the clerk prints the preview to a PDF file through Qt's print dialog.
void ClerksWeekTest::partyWiseRegister()
{
    auto& w = openFromMenu<reports::RptWIPPrtyWse>("mnuSalRptPrt2");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sales Report - Party Wise"));
    typeDate(w.DTPToDt, day(4));
    const QString pdf = folder() + QStringLiteral("/register.pdf");
    modals.answer<QPrintPreviewDialog>([](QPrintPreviewDialog& d) {
        for (QAction* a : d.findChildren<QAction*>())
            if (a->text() == QLatin1String("Print")) {
                a->trigger();
                return;
            }
        ADD_FAILURE() << "the preview offers no Print";
    });
    // Qt's print dialog: the printer "Print to File (PDF)" chosen in its list (set as the list's
    // popup would set it) and the file named.
    modals.answer<QPrintDialog>([pdf](QPrintDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
        ASSERT_GE(toFile, 0);
        printers->setCurrentIndex(toFile);
        auto* file = d.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        file->setText(pdf);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    click(w.cmdOk);
    EXPECT_TRUE(modals.allAnswered());
    expectNoMessage();
    const QString text = pdfText(QStringLiteral("register.pdf"));
    const double invoice = invoiceNet_.toDouble(), walkIn = walkInNet_.toDouble();
    expectHolds(text, {QStringLiteral("Party Wise Sales Invoice Report - from %1 to %2")
                           .arg(gFrDt.toString(QStringLiteral("dd/MM/yyyy")), day(4).toString(QStringLiteral("dd/MM/yyyy"))),
                       day(3).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" SI/3"),
                       day(3).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" SI/4")});
    // Each party's total: gross, excise, cess, sales tax, other, and last its net.
    const auto totalLine = [](const QString& label, double net) {
        return QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("( -?\\d+\\.\\d\\d){5} ") +
                                  QRegularExpression::escape(FormatNum(net, 2)));
    };
    for (const auto& [label, net] : {std::pair{QStringLiteral("Total of Bharat Auto Components"), kDemoInvoice2Net + invoice},
                                     std::pair{QStringLiteral("Total of HIMALAYA TRADERS"), walkIn},
                                     std::pair{QStringLiteral("Total of Shree Ganesh Traders"), kDemoInvoice1Net},
                                     std::pair{QStringLiteral("Grand Total"),
                                               kDemoInvoice1Net + kDemoInvoice2Net + invoice + walkIn}})
        EXPECT_TRUE(text.contains(totalLine(label, net))) << label.toStdString() << " " << net << "\n" << text.toStdString();
    close(w);
}

// Friday: Demo Castings and Forgings delivers the four gear boxes its first challan left on SO1 and
// bills them on its fixed-layout invoice.
void ClerksWeekTest::secondCompany()
{
    logOut();
    main_->menuAction(QStringLiteral("mnuSelComp"))->trigger();
    Settle();
    logIn(QStringLiteral("O4"), QStringLiteral("clerk"), QStringLiteral("clerk"));
    EXPECT_EQ(gCompName, QStringLiteral("Demo Castings and Forgings"));

    auto& dc = openFromMenu<frmDC164>("mnuDelCh1");
    startNew(dc, QStringLiteral("DC"));
    EXPECT_EQ(dc.TxtDocNo->text(), QStringLiteral("2"));
    typeDate(dc.DTPDate, day(4));
    typeEnter(QStringLiteral("P001"));
    loadFromLink(dc.CmdLink, QStringLiteral("Sales Order to Delivery Challan"), QStringLiteral("SO1"),
                 {QStringLiteral("GB-20")});
    EXPECT_EQ(dc.Fg->text(1, frmDC164::ColQty), QStringLiteral("4")) << "what the first challan left";
    const QString challanNet = dc.LblNet->text();
    const QString challan = printDocument(dc.cmdSavePrint, QStringLiteral("castings-DC2.pdf"));
    expectNoMessage();
    expectHolds(challan, {QStringLiteral("Demo Castings and Forgings"), QStringLiteral("Challan No. DC/2"),
                          QStringLiteral("Net Amount ") + challanNet, words(challanNet)});
    close(dc);

    auto& w = openFromMenu<frmSales161>("mnuSal1");
    startNew(w, QStringLiteral("EX"));
    EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("4")) << "after the demo's three invoices";
    typeDate(w.DTPDate, day(4));
    focus(w.TxtParty);
    typeEnter(QStringLiteral("P001"));
    loadFromLink(w.CmdLink, QStringLiteral("Delivery Challan to Sales Invoice (Excise)"), QStringLiteral("DC2"),
                 {QStringLiteral("GB-20")});
    focus(w.TxtCnge);
    typeEnter(QStringLiteral("CN01"));
    focus(w.TxtCustCode);
    typeEnter(QStringLiteral("CN01"));
    focus(w.cmbRmvNature);
    QTest::keyClicks(w.cmbRmvNature, QStringLiteral("For Sale"));
    enter();
    focus(w.cmbCngeeCat);
    QTest::keyClicks(w.cmbCngeeCat, QStringLiteral("Dealer"));
    enter();
    expectNoMessage();
    const QString net = w.LblNet->text();
    picture(QStringLiteral("06-invoice161"));
    click(w.cmdSave);
    expectNoMessage();
    ASSERT_EQ(w.mode(), DocumentWindow::Mode::Shown);
    const QString text = printDocument(w.CmdPrint, QStringLiteral("castings-EX4.pdf"));
    expectNoMessage();
    expectHolds(text, {QStringLiteral("INVOICE CUM CHALLAN"), QStringLiteral("Invoice No. EX/4"),
                       QStringLiteral("Challan No. DC2"), QStringLiteral("Net Amount (Rs.) ") + net,
                       AmtInWords(net.toDouble(), 0)});
    close(w);
    logOut();
}

// The head office's superuser, in an installation of his own with its own database password,
// merges the first company's year into his: the added account, the orders with the schedule and
// their offers, the walk-in invoice with its voucher; not the challans and invoices drawn from other
// documents.
void ClerksWeekTest::mergeIntoOtherInstallation()
{
    // The program ends here; the other installation's program starts.
    const QString source = folder();
    main_->close();
    main_.reset();
    Settle();
    CloseYearFileConnections();
    ResetGlobals();
    QTemporaryDir other;
    CopyDemoInstallation(other.path(), QString::fromLatin1(kOtherPassword));
    QString error;
    ASSERT_TRUE(InitApplication(other.path(), &error)) << error.toStdString();
    start();
    logIn(QStringLiteral("O2"), QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));

    auto& w = openFromMenu<frmMergeWIP>("mnuMerge1");
    // The superuser goes to the clerk's installation folder and chooses it (the folder is set as
    // the dialog's own navigation sets it: the name box's completer would open a popup, which takes
    // the keys under offscreen Qt); its files do not open with his installation's password, so he
    // is asked for theirs.
    modals.answer<QFileDialog>([source](QFileDialog& d) {
        d.setDirectory(source);
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    modals.answer<QInputDialog>([](QInputDialog& d) {
        EXPECT_TRUE(d.labelText().contains(QStringLiteral("DERIZUR.MDB"))) << d.labelText().toStdString();
        auto* box = d.findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        QTest::keyClicks(box, QString::fromLatin1(kPassword));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    modals.answer<frmSelCompWIP>([](frmSelCompWIP& d) {
        ClickCompanyYear(d.TvwNewOld, QStringLiteral("O2"));
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    click(w.CmdSelComp);
    EXPECT_TRUE(modals.allAnswered());
    EXPECT_TRUE(w.lblCompName->text().startsWith(QStringLiteral("Demo Engineering Works")))
        << w.lblCompName->text().toStdString();
    QTest::mouseClick(w.ChTrans, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(w.ChMaster->isChecked());
    picture(QStringLiteral("07-merge"));
    QPointer<frmMergeWIP> merging(&w);
    click(w.CmdOk);
    expectNoMessage();
    EXPECT_TRUE(merging.isNull()) << "the window closes after the run";

    // The run log.
    QFile logFile(other.filePath(QStringLiteral("DEzoza.log")));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(logFile.readAll());
    for (const char* line : {"\r\nAccounts Merged : 1\r\n", "\r\nProducts Merged : 0\r\n",
                             "\r\nDelivery Challan Merged : 0\r\n  Not merged, made from links : 3\r\n",
                             "\r\nSales Invoice Merged : 1\r\n  Not merged, made from links : 3\r\n",
                             "\r\nSales Order Merged : 4\r\n"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line << "\n  is not in\n" << log.toStdString();

    db::Connection& master = *gcnMaster;
    db::Connection& year = *gcnYear;
    // The account added from the invoice, under its name.
    const auto account = master.query("SELECT ActId FROM ActMst WHERE NewId = 1 AND ActName = 'HIMALAYA TRADERS'");
    ASSERT_EQ(account.size(), 1u);
    const long himalaya = static_cast<long>(account.at(0, 0).toInt());

    // The order with its lines and its offers to challans and invoices: the order's own quantities.
    const auto order = year.query("SELECT SPOrdId FROM SPOrd WHERE DocPref = 'SO' AND DocNo = 4 AND ActId = 32");
    ASSERT_EQ(order.size(), 1u);
    const long so4 = static_cast<long>(order.at(0, 0).toInt());
    EXPECT_EQ(count(year, "SELECT count(*) FROM SPOrdDet WHERE SPOrdId = ?", {so4}), 2);
    const auto offers = year.query("SELECT n2.Qty FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = "
                                   "n1.LnkNew1Id WHERE n1.DocType = '2' AND n1.TrnId = ? AND n2.PrdId = 2",
                                   {so4});
    ASSERT_EQ(offers.size(), 2u) << "one offer to challans, one to invoices";
    for (const auto& r : offers)
        EXPECT_DOUBLE_EQ(r[0].toDouble(), 60);
    // The open-quantity order with both its schedules; the week's with its period and offers.
    const auto schedule = year.query("SELECT s.SpOrdSchId FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = "
                                     "s.SPOrdId WHERE o.DocNo = 2 AND s.SchNo = '2'");
    ASSERT_EQ(schedule.size(), 1u);
    const long sch2 = static_cast<long>(schedule.at(0, 0).toInt());
    EXPECT_EQ(count(year, "SELECT count(*) FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId "
                          "WHERE o.DocNo = 2"),
              2);
    const auto period = year.query("SELECT SchPrdId, SchQty, substr(SchFrDt, 1, 10) FROM PrdSch WHERE SpOrdSchId = ?",
                                   {sch2});
    ASSERT_EQ(period.size(), 1u);
    EXPECT_EQ(period.at(0, 0).toInt(), 3);
    EXPECT_DOUBLE_EQ(period.at(0, 1).toDouble(), 50);
    EXPECT_EQ(period.at(0, 2).toQString(), day(1).toString(Qt::ISODate));
    EXPECT_DOUBLE_EQ(number(year, "SELECT total(n2.Qty) FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = "
                                  "n1.LnkNew1Id WHERE n1.DocType = '3' AND n1.TrnId = ?",
                            {sch2}),
                     2 * 50);

    // The walk-in invoice with its voucher on the added account, for the net its own save posted.
    const auto invoice = year.query("SELECT SPId FROM SP WHERE DocId = 165 AND DocNo = 4 AND Act1Id = ?", {himalaya});
    ASSERT_EQ(invoice.size(), 1u);
    const auto voucher = year.query("SELECT f.ActId, f.ActEffect, f.DocAmt, l.ActId, l.Amt FROM File1 f INNER JOIN "
                                    "File2 l ON l.File1Id = f.File1Id INNER JOIN MdlsDefM m ON m.EngnFrTrnId = "
                                    "f.File1Id AND m.EngnId = 1 WHERE m.MdlFrTrnId = ?",
                                    {invoice.at(0, 0)});
    ASSERT_EQ(voucher.size(), 1u);
    const double amount = walkInNet_.toDouble();
    EXPECT_EQ(voucher.at(0, 0).toInt(), himalaya);
    EXPECT_EQ(voucher.at(0, 1).toQString(), QStringLiteral("1"));
    EXPECT_NEAR(voucher.at(0, 2).toDouble(), amount, 0.005);
    EXPECT_EQ(voucher.at(0, 3).toInt(), 2) << "the sales account";
    EXPECT_NEAR(voucher.at(0, 4).toDouble(), amount, 0.005);

    // Nothing drawn from other documents: no challan, no invoice but the walk-in one.
    EXPECT_EQ(count(year, "SELECT count(*) FROM SP"), 1);
    EXPECT_EQ(count(year, "SELECT count(*) FROM LnkTrn1"), 0);
    EXPECT_EQ(count(year, "SELECT count(*) FROM EX1"), 0);

    // The merged invoice in the head office's invoice window, by its number.
    auto& invoiceWindow = openFromMenu<frmSales165>("mnuSal1");
    focus(invoiceWindow.TxtDocPrefix);
    invoiceWindow.TxtDocPrefix->selectAll();
    QTest::keyClicks(invoiceWindow.TxtDocPrefix, QStringLiteral("SI"));
    enter();
    ASSERT_EQ(focused(), invoiceWindow.TxtDocNo);
    typeEnter(QStringLiteral("4"));
    expectNoMessage();
    ASSERT_EQ(invoiceWindow.mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(invoiceWindow.CboParty->currentText(), QStringLiteral("HIMALAYA TRADERS"));
    EXPECT_EQ(invoiceWindow.LblNet->text(), walkInNet_);
    picture(QStringLiteral("08-merged-invoice"));
    close(invoiceWindow);
}

} // namespace

TEST_F(ClerksWeekTest, AClerksWeekFromTheOrderToTheMergeIntoAnotherInstallation)
{
    start();
    picture(QStringLiteral("01-company-choice"));
    logIn(QStringLiteral("O2"), QStringLiteral("clerk"), QStringLiteral("clerk"));
    {
        SCOPED_TRACE("Monday: a sales order");
        enterOrder();
    }
    {
        SCOPED_TRACE("Tuesday: its amendment");
        amendOrder();
    }
    {
        SCOPED_TRACE("Tuesday: a schedule of part of the open-quantity order");
        scheduleOpenOrder();
    }
    {
        SCOPED_TRACE("Wednesday: a challan drawn from the order");
        challanFromOrder();
    }
    {
        SCOPED_TRACE("Thursday: the challan's invoice, settling part of the advance");
        invoiceFromChallan();
    }
    {
        SCOPED_TRACE("Thursday: a walk-in customer's invoice");
        walkInInvoice();
    }
    {
        SCOPED_TRACE("Thursday: the pending link report");
        pendingReport();
    }
    {
        SCOPED_TRACE("Thursday: the party-wise invoice register");
        partyWiseRegister();
    }
    {
        SCOPED_TRACE("Friday: the second company's challan and 161 invoice");
        secondCompany();
    }
    {
        SCOPED_TRACE("the merge into the head office's installation");
        mergeIntoOtherInstallation();
    }
}

// The delivery schedule window driven the way a clerk drives it: the order picked with "..", the
// schedule type in the item grid, periods typed through the month list, the date picker and the
// quantity editor, F3 between the grids; what is saved, shown, printed, edited and deleted; the
// number box, the period grid's refusals and the edit of a schedule that a challan drew on.

#include "DocumentWindow.h"
#include "Globals.h"
#include "OpenLists.h"
#include "RealMessageBoxes.h"
#include "LinkPosting.h"
#include "PrintHandOffs.h"
#include "RegisterOrderWindows.h"
#include "TestSupport.h"
#include "WindowRegistry.h"
#include "frmSOSch.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

namespace {

using W = frmSOSch;

class SchTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCurrentYearForWindows();
        savedDoc_ = DocumentServices();
        printed.install();
        savedSch_ = ScheduleServices();
        ScheduleServices().pickOrder = [this](QWidget*) {
            pickedKind = gCallDocId;
            return pickAnswer;
        };
        ScheduleServices().searchSchedule = [this](QWidget*) {
            searchedKind = gCallDocId;
            return searchAnswer;
        };
        DocumentServices().checkEditDelPassword = [this](QWidget*) {
            ++passwordAsks;
            return true;
        };
        month_ = gFrDt.addMonths(1);
        addOpenOrder(1, 7, {{1, 95}, {2, 160}, {3, 210}});
    }

    void TearDown() override
    {
        w.reset();
        DocumentServices() = savedDoc_;
        ScheduleServices() = savedSch_;
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    void addOpenOrder(long id, long docNo, const std::vector<std::pair<int, double>>& lines, int newId = 1)
    {
        gcnYear->execute("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, GrpId, ActId, "
                         "CNTId, OrdIsOpen, SttsId) VALUES (?, ?, ?, 1, 'SO', ?, ?, 4, 31, 32, '1', '1')",
                         {id, newId, gOldId, docNo, gFrDt.addDays(2)});
        int sr = 1;
        for (const auto& [prd, rate] : lines) {
            gcnYear->execute("INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, -1, ?)",
                             {id * 10 + sr, id, sr, prd, rate});
            ++sr;
        }
    }

    W& open()
    {
        w = std::make_unique<W>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

    void settle() { QCoreApplication::processEvents(); }

    void focus(QWidget* c)
    {
        c->setFocus(Qt::OtherFocusReason);
        settle();
    }

    void key(Qt::Key k, QWidget* to = nullptr)
    {
        QWidget* target = to ? to : focused();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k);
        settle();
    }

    void click(QPushButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }

    // A key on a cell opens its editor seeded with the key; the rest is typed into it, then Enter.
    void typeCell(ui::LineGrid* g, int row, int col, const QString& text)
    {
        g->moveTo(row, col);
        QTest::keyClicks(g, text.left(1));
        settle();
        ASSERT_NE(focused(), g) << "no editor opened";
        if (text.size() > 1)
            QTest::keyClicks(focused(), text.mid(1));
        key(Qt::Key_Return);
    }

    // A day of the second month of the year, where the periods lie.
    QDate inMonth(int day) const { return month_.addDays(day - 1); }
    QString shown(const QDate& d) const { return d.toString(QStringLiteral("dd/MMM/yyyy")); }

    // A date cell: any key opens the picker, the date is typed as ddmmyyyy, then Enter.
    void pickDate(int row, int col, const QDate& d)
    {
        w->fgSch->moveTo(row, col);
        QTest::keyClicks(w->fgSch, QStringLiteral("x"));
        settle();
        ASSERT_EQ(focused() ? ui::ControlOfFocus(focused()) : nullptr, static_cast<QWidget*>(w->DTPFrTo));
        QTest::keyClicks(focused(), d.toString(QStringLiteral("ddMMyyyy")));
        key(Qt::Key_Return);
    }

    // A new schedule of the order's lines, the periods' grid reached by F3 and its first row's
    // month typed.
    void openPeriodsWithAMonth()
    {
        open();
        click(w->cmdNew);
        click(w->CmdSO);
        focus(w->Fg);
        key(Qt::Key_F3);
        focus(w->fgSch);
        typeCell(w->fgSch, 1, W::PrdColMonth, MonthName(month_.month()));
    }

    // One period row typed in full: month, from, to, quantity.
    void typePeriod(int row, const QDate& from, const QDate& to, const QString& qty)
    {
        focus(w->fgSch);
        typeCell(w->fgSch, row, W::PrdColMonth, MonthName(from.month()));
        pickDate(row, W::PrdColFrom, from);
        pickDate(row, W::PrdColTo, to);
        typeCell(w->fgSch, row, W::PrdColQty, qty);
    }

    QString item(int row, int col) const { return w->Fg->text(row, col); }
    QString period(int row, int col) const { return w->fgSch->text(row, col); }

    long long count(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0).toInt();
    }

    std::unique_ptr<W> w;
    PrintHandOffs printed;
    long pickAnswer = 1;
    long searchAnswer = 0;
    int pickedKind = 0;
    int searchedKind = 0;
    int passwordAsks = 0;
    QDate month_;

private:
    DocWindowServices savedDoc_;
    ScheduleWindowServices savedSch_;
};

TEST_F(SchTest, AScheduleTypedThroughBothGridsIsSavedShownPrintedEditedAndDeleted)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Order Shedule"));
    EXPECT_EQ(w->txtShedule->objectName(), QStringLiteral("txtShedule"));
    EXPECT_FALSE(w->txtShedule->isEnabled());
    EXPECT_FALSE(w->CmdSO->isEnabled());

    click(w->cmdNew);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_TRUE(prompts.empty()) << "New asks nothing";
    EXPECT_EQ(w->txtShedule->text(), QStringLiteral("1"));
    EXPECT_EQ(focused(), w->txtShedule);
    EXPECT_TRUE(w->CmdSO->isEnabled());
    EXPECT_FALSE(w->DTPSoNo->isEnabled());

    click(w->CmdSO);
    EXPECT_EQ(pickedKind, 1);
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO7"));
    EXPECT_EQ(w->TxtCustomer->text(), QStringLiteral("P001"));
    EXPECT_EQ(w->CboCustomer->currentText(), QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(w->DTPSoNo->date(), gFrDt.addDays(2));
    EXPECT_EQ(w->DTPFrDt->date(), gFrDt.addDays(2));
    ASSERT_EQ(w->Fg->rows(), 5) << "three lines and the entry row";
    EXPECT_EQ(item(1, W::ColCode), QStringLiteral("BR-6204"));
    EXPECT_EQ(item(3, W::ColName), QStringLiteral("Shaft EN8 25 mm"));
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(item(r, W::ColQty), QStringLiteral("1")) << r;

    // The schedule's range: the to date typed into its picker.
    w->DTPShedule->setDate(gFrDt.addDays(3));
    focus(w->DTPToDt);
    QTest::keyClicks(focused(), gFrDt.addDays(120).toString(QStringLiteral("ddMMyyyy")));
    key(Qt::Key_Return);
    EXPECT_EQ(w->DTPToDt->date(), gFrDt.addDays(120));

    // Line 1: a schedule type typed in small letters, then its periods.
    focus(w->Fg);
    typeCell(w->Fg, 1, W::ColSchType, QStringLiteral("weekly"));
    EXPECT_EQ(item(1, W::ColSchType), QStringLiteral("Weekly")) << "the list's entry for what was typed";
    EXPECT_EQ(w->Fg->col(), W::ColQty);
    key(Qt::Key_F3);
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->fgSch));

    typePeriod(1, inMonth(5), inMonth(10), QStringLiteral("10"));
    EXPECT_EQ(period(1, W::PrdColMonth), MonthName(month_.month()));
    EXPECT_EQ(period(1, W::PrdColFrom), shown(inMonth(5)));
    EXPECT_EQ(period(1, W::PrdColTo), shown(inMonth(10)));
    EXPECT_EQ(period(1, W::PrdColQty), QStringLiteral("10"));
    EXPECT_EQ(w->fgSch->col(), W::PrdColMonth) << "the quantity goes back to the month";
    ASSERT_EQ(w->fgSch->rows(), 3) << "choosing a month added an entry row";
    key(Qt::Key_Down);
    EXPECT_EQ(w->fgSch->row(), 2);
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("10")) << "the stored period sets the line's total";

    // A second period around the first holds none of its dates, yet covers it: refused when stored.
    typePeriod(2, inMonth(1), inMonth(20), QStringLiteral("4"));
    prompts.clear();
    key(Qt::Key_Up);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Schedule of this Date for selected product already defined."));
    EXPECT_EQ(w->fgSch->row(), 2);
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("10"));
    pickDate(2, W::PrdColTo, inMonth(3));
    prompts.clear();
    key(Qt::Key_F3);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->Fg));
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("14"));

    // Line 3 goes, line 2 keeps the 1 it came with.
    w->Fg->moveTo(3, W::ColCode);
    settle();
    EXPECT_EQ(w->fgSch->rows(), 2) << "a line without periods shows only the entry row";
    prompts.answer(prompt::Answer::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete the product?"));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_EQ(w->Fg->rows(), 4);

    focus(w->txtRemarks);
    QTest::keyClicks(w->txtRemarks, QStringLiteral("Call before 'dispatch'"));
    prompts.clear();
    click(w->cmdSave);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_EQ(focused(), w->cmdNew);
    const long id = gPrintTrnId;
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch WHERE SpOrdSchId = ? AND SchNo = 1 AND SPOrdId = 1", {id}), 1);
    EXPECT_EQ(gcnYear->query("SELECT SchRmk FROM SPOrdSch").at(0, 0).toQString(),
              QStringLiteral("Call before 'dispatch'"));
    const auto lines = gcnYear->query("SELECT DetPrdId, SchType, PrdQty FROM SPOrdSchD ORDER BY SrNo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0, 1).toQString(), QStringLiteral("3"));
    EXPECT_EQ(lines.at(0, 2).toDouble(), 14);
    EXPECT_EQ(lines.at(1, 0).toInt(), 2);
    EXPECT_EQ(lines.at(1, 2).toDouble(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM PrdSch WHERE SpOrdSchId = ?", {id}), 2);
    EXPECT_EQ(count("SELECT total(Qty) FROM LnkNew2"), 2 * 15);

    // Shown: the lines can be walked through with their periods, but nothing changes.
    searchAnswer = id;
    click(w->cmdSearch);
    EXPECT_EQ(searchedKind, 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->txtShedule->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO7"));
    EXPECT_EQ(item(1, W::ColSchType), QStringLiteral("Weekly"));
    EXPECT_FALSE(w->fgSch->isEnabled());
    EXPECT_TRUE(w->Fg->isEnabled());
    focus(w->Fg);
    w->Fg->moveTo(1, W::ColSchType);
    settle();
    ASSERT_EQ(w->fgSch->rows(), 4);
    EXPECT_EQ(period(2, W::PrdColFrom), shown(inMonth(1)));
    EXPECT_EQ(period(2, W::PrdColTo), shown(inMonth(3)));
    QTest::keyClicks(w->Fg, QStringLiteral("d"));
    key(Qt::Key_F3);
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->Fg)) << "no editor and no period grid while shown";
    EXPECT_EQ(item(1, W::ColSchType), QStringLiteral("Weekly"));

    click(w->CmdPrint);
    ASSERT_EQ(printed.shown.size(), 1u);
    EXPECT_EQ(printed.shown[0].callDocId, 1);
    EXPECT_EQ(printed.shown[0].printTrnId, id);
    EXPECT_EQ(printed.shown[0].window, QStringLiteral("frmSOSch"));

    // Edited: the id and number stay.
    click(w->cmdEdit);
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_TRUE(w->DTPShedule->isEnabled());
    EXPECT_FALSE(w->txtShedule->isEnabled());
    EXPECT_FALSE(w->CmdSO->isEnabled());
    focus(w->Fg);
    w->Fg->moveTo(2, W::ColSchType);
    typeCell(w->Fg, 2, W::ColSchType, QStringLiteral("Daily"));
    click(w->cmdSave);
    EXPECT_EQ(gPrintTrnId, id);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch"), 1);
    EXPECT_EQ(gcnYear->query("SELECT SchType FROM SPOrdSchD WHERE SrNo = 2").at(0, 0).toQString(), QStringLiteral("4"));
    EXPECT_EQ(count("SELECT count(*) FROM PrdSch"), 2) << "the periods shown are saved again";

    // Deleted after the question, whose safe answer is No.
    click(w->cmdSearch);
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    click(w->cmdDelete);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete this order schedule?"));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_EQ(passwordAsks, 1) << "the edit asked; the delete asks none";
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    for (const char* table : {"SPOrdSch", "SPOrdSchD", "PrdSch", "LnkNew1", "LnkNew2"})
        EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table), 0) << table;
}

TEST_F(SchTest, ThePeriodGridRefusesWhatIsNoPeriodAndForgetsWhatIsTakenAway)
{
    addOpenOrder(2, 8, {{4, 2450}});
    open();
    click(w->cmdNew);
    click(w->CmdSO);
    focus(w->Fg);
    key(Qt::Key_F3);

    // Dates and quantity wait for the month.
    w->fgSch->moveTo(1, W::PrdColFrom);
    QTest::keyClicks(w->fgSch, QStringLiteral("5"));
    settle();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the month first."));
    EXPECT_EQ(w->fgSch->col(), W::PrdColMonth);
    EXPECT_FALSE(w->DTPFrTo->isVisible());

    // A word that is no month: the list stays open with it.
    w->fgSch->moveTo(1, W::PrdColMonth);
    QTest::keyClicks(w->fgSch, QStringLiteral("J"));
    QTest::keyClicks(focused(), QStringLiteral("anvier"));
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.last().text, QStringLiteral("The following month not found.\r\nJanvier"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_EQ(focused() ? ui::ControlOfFocus(focused()) : nullptr, static_cast<QWidget*>(w->CboMonth));
    // Offscreen, the dropped list's closed popup keeps the window's activation: take it back.
    w->fgSch->hideEditors();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    focus(w->fgSch);

    typePeriod(1, inMonth(10), inMonth(12), QStringLiteral("3"));
    typePeriod(2, inMonth(20), inMonth(22), QStringLiteral("2"));
    // Enter on the grid moves the focus on, as Tab would, and leaving the grid stores the row.
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), static_cast<QWidget*>(w->txtRemarks));
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("5"));
    focus(w->fgSch);

    // In the row above the second period, a date of it is taken already.
    prompts.clear();
    w->fgSch->moveTo(1, W::PrdColTo);
    QTest::keyClicks(w->fgSch, QStringLiteral("x"));
    settle();
    QTest::keyClicks(focused(), inMonth(21).toString(QStringLiteral("ddMMyyyy")));
    key(Qt::Key_Return);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Schedule of this Date for selected product already defined."));
    EXPECT_TRUE(w->DTPFrTo->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->DTPFrTo->isVisible());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New) << "Escape closed the picker, not the window";
    EXPECT_EQ(period(1, W::PrdColTo), shown(inMonth(12)));

    // A month taken away by Enter takes its period with it.
    focus(w->fgSch);
    w->fgSch->moveTo(1, W::PrdColMonth);
    QTest::keyClicks(w->fgSch, QStringLiteral(" "));
    settle();
    auto* month = qobject_cast<QComboBox*>(ui::ControlOfFocus(focused()));
    ASSERT_EQ(month, w->CboMonth);
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    EXPECT_EQ(period(1, W::PrdColFrom), shown(inMonth(20))) << "the second period moved up";
    key(Qt::Key_F3);
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("2"));
    EXPECT_EQ(w->periodStore().entries().size(), 1u);

    // A period outside the schedule's range stops the save.
    w->DTPToDt->setDate(inMonth(21));
    prompts.clear();
    click(w->cmdSave);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Schedule date can not go beyond given date range."));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch"), 0);

    // Another order: its lines replace the first's, and no period stays.
    pickAnswer = 2;
    click(w->CmdSO);
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO8"));
    ASSERT_EQ(w->Fg->rows(), 3);
    EXPECT_EQ(item(1, W::ColCode), QStringLiteral("GB-20"));
    EXPECT_TRUE(w->periodStore().empty());

    // A line whose periods grid was left without a period has nothing to deliver.
    focus(w->Fg);
    key(Qt::Key_F3);
    key(Qt::Key_F3);
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("0"));
    prompts.clear();
    click(w->cmdSave);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity should not be zero."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
}

// A period's quantity stays below 1e12, and so does a line's, the sum of its periods: a schedule whose
// line reaches it is not saved.
TEST_F(SchTest, PeriodQuantitiesAndTheirLinesStayBelowTheBound)
{
    addOpenOrder(2, 8, {{4, 2450}});
    pickAnswer = 2;
    open();
    click(w->cmdNew);
    click(w->CmdSO);
    focus(w->DTPToDt);
    QTest::keyClicks(focused(), gFrDt.addDays(120).toString(QStringLiteral("ddMMyyyy")));
    key(Qt::Key_Return);
    focus(w->Fg);
    key(Qt::Key_F3);

    prompts.clear();
    typePeriod(1, inMonth(10), inMonth(12), QStringLiteral("1000000000000"));
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("The value is too large."));
    ASSERT_EQ(focused(), w->fgSch->textEditor()) << "the editor stays open with the figure";
    w->fgSch->textEditor()->setText(QStringLiteral("600000000000"));
    key(Qt::Key_Return);
    EXPECT_EQ(period(1, W::PrdColQty), QStringLiteral("600000000000"));
    typePeriod(2, inMonth(20), inMonth(22), QStringLiteral("500000000000"));
    key(Qt::Key_Return);
    EXPECT_EQ(item(1, W::ColQty), QStringLiteral("1100000000000"));

    prompts.clear();
    click(w->cmdSave);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("The totals of this document are too large to be saved."));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch"), 0);
}

TEST_F(SchTest, ADateTypedIntoAPeriodCellBeginsWithTheKeyThatOpenedThePicker)
{
    openPeriodsWithAMonth();

    // Typed from the grid as a clerk types it, the first key opening the picker; the month as
    // digits, or by its name as the picker's refusal advises ("dd-mmm-yyyy"), in any letter case.
    // Keys go as a display sends them: a capital with Shift's own key first and Shift held.
    enum class Letters { AsShown, Capitals, Small };
    struct Case { int col; QDate date; const char* format; Letters letters; };
    const Case cases[] = {
        {W::PrdColFrom, inMonth(11), "dd-MM-yyyy", Letters::AsShown},
        {W::PrdColTo, inMonth(28), "ddMMyyyy", Letters::AsShown},
        {W::PrdColFrom, inMonth(12), "dd-MMM-yyyy", Letters::AsShown},
        {W::PrdColTo, inMonth(27), "dd-MMM-yyyy", Letters::Capitals},
        {W::PrdColFrom, inMonth(13), "dd-MMM-yyyy", Letters::Small},
    };
    for (const Case& c : cases) {
        QString typed = c.date.toString(QString::fromLatin1(c.format));
        if (c.letters == Letters::Capitals)
            typed = typed.toUpper();
        else if (c.letters == Letters::Small)
            typed = typed.toLower();
        SCOPED_TRACE(typed.toStdString());
        prompts.clear();
        w->fgSch->moveTo(1, c.col);
        QTest::keyClicks(w->fgSch, typed.left(1));
        settle();
        ASSERT_EQ(focused() ? ui::ControlOfFocus(focused()) : nullptr, static_cast<QWidget*>(w->DTPFrTo));
        for (const QChar ch : typed.mid(1))
            QTest::keyClick(focused(), ch.toLatin1(), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        key(Qt::Key_Return);
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(period(1, c.col), shown(c.date));
        EXPECT_FALSE(w->DTPFrTo->isVisible());
    }
}

TEST_F(SchTest, ThePeriodGridsEditorsLeftWithTabStoreWhatWasTypedAndStayInThePeriodGrid)
{
    openPeriodsWithAMonth();
    pickDate(1, W::PrdColFrom, inMonth(10));
    const QString remarks = w->txtRemarks->toPlainText();

    // The date picker with a whole date typed; the quantity's text editor; the month list: each
    // left by Tab or Shift+Tab stores what was typed, as Enter does, and leaves the focus on its
    // cell.
    struct Case { const char* label; int col; QString keys; Qt::Key leave; QDate from; const char* qty; };
    const Case cases[] = {
        {"picker Tab", W::PrdColFrom, inMonth(15).toString(QStringLiteral("ddMMyyyy")), Qt::Key_Tab, inMonth(15), ""},
        {"picker Shift+Tab", W::PrdColFrom, inMonth(12).toString(QStringLiteral("ddMMyyyy")), Qt::Key_Backtab, inMonth(12), ""},
        {"quantity Tab", W::PrdColQty, QStringLiteral("7"), Qt::Key_Tab, inMonth(12), "7"},
        {"quantity Shift+Tab", W::PrdColQty, QStringLiteral("9"), Qt::Key_Backtab, inMonth(12), "9"},
        {"month Tab", W::PrdColMonth, QStringLiteral(" "), Qt::Key_Tab, inMonth(12), "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        prompts.clear();
        focus(w->fgSch);
        w->fgSch->moveTo(1, c.col);
        QTest::keyClicks(w->fgSch, c.keys.left(1));
        settle();
        ASSERT_NE(focused(), static_cast<QWidget*>(w->fgSch)) << "no editor opened";
        QTest::keyClicks(focused(), c.keys.mid(1));
        QTest::keyClick(focused(), c.leave, c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
        settle();
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(focused(), static_cast<QWidget*>(w->fgSch));
        EXPECT_EQ(w->fgSch->row(), 1);
        EXPECT_EQ(w->fgSch->col(), c.col);
        EXPECT_FALSE(w->DTPFrTo->isVisible());
        EXPECT_EQ(w->fgSch->openEditor(), nullptr);
        EXPECT_EQ(period(1, W::PrdColFrom), shown(c.from));
        EXPECT_EQ(period(1, W::PrdColQty), QString::fromLatin1(c.qty));
        EXPECT_EQ(w->txtRemarks->toPlainText(), remarks);
    }

    // A date left half typed is refused as on any way out: the picker keeps the focus.
    prompts.clear();
    w->fgSch->moveTo(1, W::PrdColFrom);
    QTest::keyClicks(w->fgSch, QStringLiteral("2"));
    settle();
    QTest::keyClick(focused(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->DTPFrTo));
    EXPECT_EQ(period(1, W::PrdColFrom), shown(inMonth(12)));
}

TEST_F(SchTest, TheMonthListIsCheckedOnItsWayBackIntoThePeriodGrid)
{
    // The first period's month typed over and the list left by Tab or Shift+Tab: taken, or refused
    // with its message, as Enter takes or refuses it.
    struct Case { const char* label; const char* typed; Qt::Key leave; bool known; };
    const Case cases[] = {
        {"known Tab", "December", Qt::Key_Tab, true},
        {"known Shift+Tab", "December", Qt::Key_Backtab, true},
        {"unknown Tab", "Decembr", Qt::Key_Tab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        openPeriodsWithAMonth();
        prompts.clear();
        focus(w->fgSch);
        w->fgSch->moveTo(1, W::PrdColMonth);
        QTest::keyClicks(w->fgSch, QString::fromLatin1(c.typed).left(1));
        settle();
        ASSERT_EQ(w->fgSch->openEditor(), static_cast<QWidget*>(w->CboMonth));
        w->CboMonth->setEditText(QString::fromLatin1(c.typed));
        openlists::PressKey(w->fgSch, c.leave, c.leave == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        settle();
        if (c.known) {
            EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
            EXPECT_EQ(period(1, W::PrdColMonth), QStringLiteral("December"));
            EXPECT_EQ(period(1, W::PrdColMonthNo), QStringLiteral("12"));
            EXPECT_EQ(focused(), static_cast<QWidget*>(w->fgSch));
            EXPECT_EQ(w->fgSch->openEditor(), nullptr);
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QStringLiteral("The following month not found.\r\nDecembr"));
            EXPECT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->CboMonth));
            EXPECT_EQ(period(1, W::PrdColMonth), MonthName(month_.month())) << "the month stays";
        }
        EXPECT_EQ(w->fgSch->row(), 1);
        EXPECT_EQ(w->fgSch->col(), int(W::PrdColMonth));
    }
}

TEST_F(SchTest, APeriodQuantityOfZeroIsRefusedAloudWithTheEditorKeptOverItsCell)
{
    openPeriodsWithAMonth();
    pickDate(1, W::PrdColFrom, inMonth(10));
    pickDate(1, W::PrdColTo, inMonth(12));
    QWidget* editor = w->fgSch->textEditor();

    // Whatever would take the figure: the period row's own message, the editor still over the cell
    // with what was typed and the focus, nothing stored and nothing saved.
    enum class Way { Enter, Tab, ClickOnAnotherCell, Save };
    const std::pair<const char*, Way> ways[] = {
        {"Enter", Way::Enter}, {"Tab", Way::Tab}, {"a click on another cell", Way::ClickOnAnotherCell},
        {"Save", Way::Save}};
    for (const auto& [label, way] : ways) {
        SCOPED_TRACE(label);
        focus(w->fgSch);
        w->fgSch->moveTo(1, W::PrdColQty);
        QTest::keyClicks(w->fgSch, QStringLiteral("0"));
        settle();
        ASSERT_EQ(focused(), editor);
        prompts.clear();
        switch (way) {
        case Way::Enter: key(Qt::Key_Return); break;
        case Way::Tab: key(Qt::Key_Tab); break;
        case Way::ClickOnAnotherCell: {
            const QModelIndex month = w->fgSch->model()->index(0, W::PrdColMonth);
            openlists::Click(w->fgSch->viewport(), w->fgSch->visualRect(month).center());
            settle();
            break;
        }
        case Way::Save: click(w->cmdSave); break;
        }
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not be zero."));
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation message"));
        EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
        EXPECT_EQ(focused(), editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(w->fgSch->textEditor()->text(), QStringLiteral("0"));
        EXPECT_EQ(w->fgSch->row(), 1);
        EXPECT_EQ(w->fgSch->col(), int(W::PrdColQty));
        EXPECT_EQ(period(1, W::PrdColQty), QString());
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
        EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch"), 0);
        // Escape drops it, and the window stays.
        key(Qt::Key_Escape);
        ASSERT_EQ(focused(), static_cast<QWidget*>(w->fgSch));
    }

    // A quantity is taken.
    prompts.clear();
    typeCell(w->fgSch, 1, W::PrdColQty, QStringLiteral("4"));
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(period(1, W::PrdColQty), QStringLiteral("4"));
}

// The month list floats over its narrow cell, yet drops down with every month whole: the drop-down
// under its text as it is typed into, and its own, opened by F4.
TEST_F(SchTest, TheMonthListDropsDownWithEveryMonthWhole)
{
    open();
    click(w->cmdNew);
    click(w->CmdSO);
    focus(w->Fg);
    key(Qt::Key_F3);
    focus(w->fgSch);
    w->fgSch->moveTo(1, W::PrdColMonth);
    QTest::keyClicks(w->fgSch, QStringLiteral("S"));
    settle();
    ASSERT_EQ(w->fgSch->openEditor(), static_cast<QWidget*>(w->CboMonth));

    auto expectWhole = [](QAbstractItemView* view) {
        ASSERT_TRUE(view->isVisible());
        const int room = view->viewport()->width();
        ASSERT_EQ(view->model()->rowCount(), 12);
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QModelIndex i = view->model()->index(r, 0);
            const QString month = i.data().toString();
            EXPECT_GE(room, view->fontMetrics().horizontalAdvance(month)) << month.toStdString();
            EXPECT_GE(room, view->sizeHintForIndex(i).width()) << month.toStdString() << " is cut short";
        }
    };
    expectWhole(w->CboMonth->completer()->popup());
    w->CboMonth->completer()->popup()->hide();
    QTest::keyClick(w->CboMonth, Qt::Key_F4);
    settle();
    expectWhole(w->CboMonth->view());
    w->CboMonth->hidePopup();
}

TEST_F(SchTest, AClickOnTheItemGridStoresThePeriodRowFirst)
{
    // A period typed in full but not yet stored (the cursor is still on its row), then a click on
    // the line's name in the item grid: stored as Tab would store it, or refused with the focus
    // kept on the row.
    struct Case { const char* label; int from, to; const char* refusal; };
    const Case cases[] = {
        {"passes", 10, 20, nullptr},
        {"refused", 20, 10, "From Date can not be greater than to date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        openPeriodsWithAMonth();
        pickDate(1, W::PrdColFrom, inMonth(c.from));
        pickDate(1, W::PrdColTo, inMonth(c.to));
        typeCell(w->fgSch, 1, W::PrdColQty, QStringLiteral("5"));
        ASSERT_EQ(w->fgSch->row(), 1);
        ASSERT_EQ(period(1, W::PrdColKey), QString()) << "not stored yet";
        prompts.clear();

        const QModelIndex name = w->Fg->model()->index(0, W::ColName);
        openlists::Click(w->Fg->viewport(), w->Fg->visualRect(name).center());
        settle();

        EXPECT_EQ(period(1, W::PrdColFrom), shown(inMonth(c.from))) << "the row typed is still shown";
        EXPECT_EQ(period(1, W::PrdColQty), QStringLiteral("5"));
        if (!c.refusal) {
            EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
            EXPECT_NE(period(1, W::PrdColKey), QString()) << "stored";
            EXPECT_EQ(item(1, W::ColQty), QStringLiteral("5"));
            EXPECT_EQ(focused(), static_cast<QWidget*>(w->Fg));
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QString::fromLatin1(c.refusal));
            EXPECT_EQ(period(1, W::PrdColKey), QString());
            EXPECT_EQ(focused(), static_cast<QWidget*>(w->fgSch));
            EXPECT_EQ(w->fgSch->row(), 1);
        }
    }
}

TEST_F(SchTest, ADateHalfTypedIsRefusedOnAClickAndThePickerKeepsTheFocus)
{
    // The picker over a period cell with "05-03" typed, then a click on the Account box or on the
    // To cell: the program's own message box refuses the date, the picker stays over its cell with
    // the focus, and the date typed next goes into it.
    for (const bool onCell : {false, true}) {
        SCOPED_TRACE(onCell ? "click on the To cell" : "click on Account");
        openPeriodsWithAMonth();
        w->fgSch->moveTo(1, W::PrdColFrom);
        QTest::keyClicks(w->fgSch, QStringLiteral("0"));
        settle();
        ASSERT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->DTPFrTo));
        QTest::keyClicks(focused(), QStringLiteral("503"));
        const QString account = w->TxtCustomer->text();
        {
            RealMessageBoxes boxes;
            if (onCell) {
                const QModelIndex to = w->fgSch->model()->index(0, W::PrdColTo);
                openlists::Click(w->fgSch->viewport(), w->fgSch->visualRect(to).center());
            } else {
                openlists::Click(w->TxtCustomer);
            }
            QTest::qWait(400);
            ASSERT_EQ(boxes.texts.size(), 1);
            EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("is not a date"))) << boxes.texts.first().toStdString();
        }
        if (!w->isActiveWindow()) {
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            settle();
        }
        EXPECT_TRUE(w->DTPFrTo->isVisible()) << "the picker is not hidden behind the message's back";
        EXPECT_EQ(ui::ControlOfFocus(focused()), static_cast<QWidget*>(w->DTPFrTo))
            << (focused() ? focused()->metaObject()->className() : "none") << " "
            << (focused() ? focused()->objectName().toStdString() : "");
        EXPECT_EQ(w->fgSch->col(), int(W::PrdColFrom));
        EXPECT_FALSE(w->TxtCustomer->hasSelectedText());
        QTest::keyClicks(focused(), inMonth(12).toString(QStringLiteral("ddMMyyyy")));
        key(Qt::Key_Return);
        EXPECT_EQ(period(1, W::PrdColFrom), shown(inMonth(12)));
        EXPECT_EQ(w->TxtCustomer->text(), account);
    }
}

TEST_F(SchTest, TheNumberBoxAndTheEditOfAScheduleThatAChallanDrewOn)
{
    // Company 2's order and schedule 4 in the same year file.
    addOpenOrder(5, 1, {{1, 95}}, 2);
    gcnYear->execute("INSERT INTO SPOrdSch (SpOrdSchId, SchPref, SchNo, SPOrdId, DocId, SchDate) VALUES (1, '', 4, 5, 1, ?)",
                     {gFrDt.addDays(3)});
    open();
    click(w->cmdNew);
    EXPECT_EQ(w->txtShedule->text(), QStringLiteral("5")) << "one series over the companies of the file";
    click(w->CmdSO);
    w->DTPShedule->setDate(gFrDt.addDays(3));
    w->DTPToDt->setDate(gFrDt.addDays(60));

    // Another company's number passes the box (the save takes the next free one).
    focus(w->txtShedule);
    w->txtShedule->setText(QStringLiteral("4"));
    key(Qt::Key_Tab);
    EXPECT_TRUE(prompts.empty());

    // A save the file refuses halfway: nothing stays, the user is told, the window keeps it all.
    gcnYear->execute("CREATE TRIGGER failLines BEFORE INSERT ON SPOrdSchD BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    click(w->cmdSave);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().title, QStringLiteral("Save Error"));
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("T12.sdb"))) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(w->txtShedule->text(), QStringLiteral("4"));
    EXPECT_EQ(w->txtSoNo->text(), QStringLiteral("SO7"));
    EXPECT_EQ(w->schedule().lines.size(), 3u);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSch"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1"), 0);
    gcnYear->execute("DROP TRIGGER failLines");

    click(w->cmdSave);
    const long first = gPrintTrnId;
    EXPECT_EQ(count("SELECT SchNo FROM SPOrdSch WHERE SpOrdSchId = ?", {first}), 5);

    // The company's own number does not.
    click(w->cmdNew);
    click(w->CmdSO);
    focus(w->txtShedule);
    w->txtShedule->setText(QStringLiteral("5"));
    key(Qt::Key_Tab);
    EXPECT_EQ(prompts.last().text, QStringLiteral("This No already exist."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(focused(), w->txtShedule);
    click(w->cmdCancel);

    // A challan of this year drew on the schedule: its date and party stay as they are in an edit.
    const long offer = gcnYear->query("SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = '3' AND TrnId = ? "
                                      "ORDER BY AgQDefId",
                                      {first})
                           .at(0, 0)
                           .toInt();
    {
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900;
        dc.docId = 164;
        dc.docDate = gFrDt.addDays(30);
        lp.writeDrawHeader(dc, 1, 0);
        lp.addDrawnLine(offer, {1, 1, 1, 95, QString()});
        t.commit();
    }
    searchAnswer = first;
    click(w->cmdSearch);
    click(w->cmdEdit);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_FALSE(w->DTPShedule->isEnabled());
    EXPECT_FALSE(w->TxtCustomer->isEnabled());
    EXPECT_FALSE(w->CboCustomer->isEnabled());
    EXPECT_TRUE(w->DTPFrDt->isEnabled());
    EXPECT_TRUE(w->fgSch->isEnabled());
    click(w->cmdCancel);

    RegisterOrderWindows();
    ASSERT_TRUE(shell::HasWindow(QStringLiteral("mnuSOSch1")));
    std::unique_ptr<QWidget> fromMenu(shell::CreateRegisteredWindow(QStringLiteral("mnuSOSch1"), nullptr));
    ASSERT_NE(qobject_cast<frmSOSch*>(fromMenu.get()), nullptr);
    EXPECT_EQ(fromMenu->windowTitle(), QStringLiteral("Sales Order Shedule"));
}

} // namespace

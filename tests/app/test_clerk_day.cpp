// A sales clerk's day through the real main window: the company and year choice, the login, the
// menus his rights allow, a delivery challan typed and saved, and the log-out that waits for the
// open window. Every subsystem is the program's own; only the prompts are scripted.

#include "AdminWindows.h"
#include "Globals.h"
#include "MDISal.h"
#include "RegisterChallanWindows.h"
#include "SubMainSal.h"
#include "ShellTestSupport.h"
#include "WindowKeys.h"
#include "frmDC164.h"
#include "frmLoginSal.h"
#include "frmSelAccSal.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <ostream>

namespace {

class ClerkDayTest : public ShellTest, public WindowKeys {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The windows as the program registers them.
        RegisterAdminWindows();
        RegisterChallanWindows();
        // An open list's popup would take the keys meant for the window under offscreen Qt.
        ui::SetDropListsOnFocus(false);
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        ui::SetDropListsOnFocus(true);
    }

    // A key on a grid cell opens its floating editor seeded with the key; the rest of the text goes
    // into the editor and Enter commits it.
    void typeCell(frmDC164& w, int row, int col, const QString& text)
    {
        ui::LineGrid* g = w.Fg;
        g->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        g->moveTo(row, col);
        QTest::keyClicks(g, text.left(1));
        QCoreApplication::processEvents();
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text.mid(1));
        enter();
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const auto& s : prompts.shown())
            titles << s.title;
        return titles;
    }

};

TEST_F(ClerkDayTest, ClerkTypesAChallanAndLogsOutOnceTheWindowIsClosed)
{
    // A challan of the series stored earlier: the next one must follow it.
    OpenDatabase(folder() + "/T11.sdb")
        ->execute("INSERT INTO SP (SPId, NewId, OldId, DocId, DocPref, DocNo) VALUES (1, 1, 1, 164, 'DC', 4)");

    MDISal& main = startActive();
    chooseInSelection(QStringLiteral("O1"));
    ASSERT_EQ(gOldId, 1);
    typeLogin(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_TRUE(gLoggedIn);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Welcome clerk"));
    EXPECT_TRUE(menuEnabled("mnuDelCh1")) << "a right the clerk has";
    EXPECT_FALSE(menuEnabled("mnuUsrMst1")) << "a right he lacks";

    // The challan window through its menu item, as a click on it does.
    main.menuAction(QStringLiteral("mnuDelCh1"))->trigger();
    Settle();
    auto* w = qobject_cast<frmDC164*>(main.OpenChild(QStringLiteral("frmDC164")));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("DC")) << "the latest prefix of the year";

    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new delivery challan?"));
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("5"));

    // Today lies after the first year: leaving the date moves it to the year's last day.
    ASSERT_EQ(focused(), static_cast<QWidget*>(w->DTPDate));
    prompts.clear();
    enter();
    EXPECT_EQ(w->DTPDate->date(), gToDt);
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Validation message")});
    ASSERT_EQ(focused(), w->TxtParty);
    typeEnter(QStringLiteral("P001"));
    EXPECT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
    enter();
    typeEnter(QStringLiteral("P002"));
    EXPECT_EQ(w->CboCustomer->currentText(), QStringLiteral("Bharat Auto Components"));

    typeCell(*w, 1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColName), QStringLiteral("Ball Bearing 6204"));
    typeCell(*w, 1, frmDC164::ColQty, QStringLiteral("3"));
    typeCell(*w, 2, frmDC164::ColCode, QStringLiteral("SH-25"));
    typeCell(*w, 2, frmDC164::ColQty, QStringLiteral("7.5"));
    ASSERT_EQ(w->challan().lines.size(), 2u);

    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);

    // The year file: the challan, its lines, the stock entry and the row that ties them.
    const auto sp = gcnYear->query("SELECT SPId, DocNo, Act1Id, CustId, DocDate, NewId, OldId, UserId FROM SP "
                                   "WHERE DocId = 164 AND DocPref = 'DC' ORDER BY SPId");
    ASSERT_EQ(sp.size(), 2u);
    const int spId = sp.at(1, 0).toInt();
    EXPECT_EQ(sp.at(1, 1).toInt(), 5);
    EXPECT_EQ(sp.at(1, 2).toInt(), 31);
    EXPECT_EQ(sp.at(1, 3).toInt(), 32);
    EXPECT_EQ(sp.at(1, 4).toQString(), gToDt.toString(Qt::ISODate));
    EXPECT_EQ(sp.at(1, 5).toInt(), 1);
    EXPECT_EQ(sp.at(1, 6).toInt(), 1);
    EXPECT_EQ(sp.at(1, 7).toInt(), gUserId) << "the clerk's own id";
    const auto lines = gcnYear->query("SELECT SrNo, PrdId, Qty, Rate FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0, 1).toInt(), 1);
    EXPECT_DOUBLE_EQ(lines.at(0, 2).toDouble(), 3);
    EXPECT_DOUBLE_EQ(lines.at(0, 3).toDouble(), 90) << "the party's own rate of the product";
    EXPECT_EQ(lines.at(1, 1).toInt(), 3);
    EXPECT_DOUBLE_EQ(lines.at(1, 2).toDouble(), 7.5);

    const auto tie = gcnYear->query("SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ?", {spId});
    ASSERT_EQ(tie.size(), 1u);
    const int sf1Id = tie.at(0, 0).toInt();
    const auto stock = gcnYear->query("SELECT DocPrefix, DocNo, DocId, PartyId FROM SF1 WHERE SF1Id = ?", {sf1Id});
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock.at(0, 0).toQString(), QStringLiteral("DC"));
    EXPECT_EQ(stock.at(0, 1).toInt(), 5);
    EXPECT_EQ(stock.at(0, 2).toInt(), 164);
    EXPECT_EQ(stock.at(0, 3).toInt(), 31);
    const auto moved = gcnYear->query("SELECT PrdId, Qty FROM SF2 WHERE SF1Id = ? ORDER BY SrNo", {sf1Id});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved.at(0, 1).toDouble(), 3);
    EXPECT_EQ(moved.at(1, 0).toInt(), 3);
    EXPECT_EQ(moved.at(1, 1).toDouble(), 7.5);

    // Log Out with the challan window open is refused and names it.
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    main.RunMenu(QStringLiteral("mnuLogOut"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Some forms are opened."));
    EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("Delivery Challan\r\r"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(gLoggedIn);
    EXPECT_EQ(gNewId, 1);
    EXPECT_TRUE(menuEnabled("mnuDelCh1"));

    // Closed, the log-out goes through.
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    Settle();
    EXPECT_EQ(main.OpenChild(QStringLiteral("frmDC164")), nullptr);
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    main.RunMenu(QStringLiteral("mnuLogOut"));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Confirmation message.")});
    EXPECT_FALSE(gLoggedIn);
    EXPECT_EQ(gUserId, 0);
    EXPECT_EQ(gNewId, 0);
    EXPECT_FALSE(menuEnabled("mnuDelCh1"));
}

TEST_F(ClerkDayTest, ClosingTheProgramAsksBeforeAChallanBeingTypedIsLost)
{
    MDISal& main = startActive();
    chooseInSelection(QStringLiteral("O1"));
    typeLogin(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_TRUE(gLoggedIn);
    main.menuAction(QStringLiteral("mnuDelCh1"))->trigger();
    Settle();
    QPointer<frmDC164> w = qobject_cast<frmDC164*>(main.OpenChild(QStringLiteral("frmDC164")));
    ASSERT_NE(w, nullptr);

    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    w->TxtParty->setFocus();
    QTest::keyClicks(w->TxtParty, QStringLiteral("P00"));

    // Enter at the question keeps the program and the entry.
    prompts.clear();
    prompts.pressEnter();
    EXPECT_FALSE(main.close());
    Settle();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_TRUE(main.isVisible());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P00"));
    EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), w.data()) << "the window that asks comes forward";

    // The Exit menu asks the same after its own question, and No keeps the program too.
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    prompts.answer(prompt::Answer::No);
    main.RunMenu(QStringLiteral("mnuExit"));
    Settle();
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_TRUE(main.isVisible());
    ASSERT_TRUE(w);

    // Yes lets the entry go, and the program closes.
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    EXPECT_TRUE(main.close());
    Settle();
    EXPECT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(w);
}

TEST_F(ClerkDayTest, ClosingTheProgramAsksNothingOfAWindowWithNothingTyped)
{
    MDISal& main = startActive();
    chooseInSelection(QStringLiteral("O1"));
    typeLogin(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_TRUE(gLoggedIn);
    main.menuAction(QStringLiteral("mnuDelCh1"))->trigger();
    Settle();
    QPointer<QWidget> w = main.OpenChild(QStringLiteral("frmDC164"));
    ASSERT_NE(w, nullptr);
    prompts.clear();
    EXPECT_TRUE(main.close());
    Settle();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_FALSE(w);
}

} // namespace

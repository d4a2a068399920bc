// A window of the main window left for another one, a press on a window's own frame, the window
// maximised and restored: none is a leave of the field that has the focus. The line stays as it is
// (the grid's editor shown with its text, a date half typed), no check runs, and the way back finds
// the field as it was. A click after the menu bar took the keys, or into a window left inactive,
// leaves the field through its check as any click inside the window does, and a command that reads
// the window settles the field in progress first.

#include "MdiWindows.h"

#include "RealMessageBoxes.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QProcess>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class WindowLeaveTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDropListsOnFocus(false); }
    void TearDown() override { ui::SetDropListsOnFocus(true); }
    // The checks' messages as the program shows them, answered a moment after they come up.
    RealMessageBoxes boxes;
};

enum class Away { WindowMenu, ClickInOther, OtherTitleBar };
enum class Back { WindowMenu, OwnTitleBar, OtherCloses };

struct LeaveCase {
    const char* label;
    Away away;
    Back back;
};

void GoAway(MdiWindows& m, Away how)
{
    switch (how) {
    case Away::WindowMenu:
        m.area.setActiveSubWindow(m.frameB);
        break;
    case Away::ClickInOther:
        QTest::mouseClick(m.b.code, Qt::LeftButton);
        break;
    case Away::OtherTitleBar:
        MdiWindows::clickTitleBar(m.frameB);
        break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void GoBack(MdiWindows& m, Back how)
{
    switch (how) {
    case Back::WindowMenu:
        m.area.setActiveSubWindow(m.frameA);
        break;
    case Back::OwnTitleBar:
        MdiWindows::clickTitleBar(m.frameA);
        break;
    case Back::OtherCloses:
        m.frameB->close();
        break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void PrintTo(const LeaveCase& c, std::ostream* os)
{
    *os << c.label;
}

class LeaveForAnotherWindowTest : public WindowLeaveTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveForAnotherWindowTest, TheGridsEditorKeepsItsTextAndTheFocusComesBackToIt)
{
    MdiWindows m;
    const QString name = QStringLiteral("Ball Bearing 6204");
    m.a.typeName(name);
    ASSERT_TRUE(m.a.names->isVisible());

    GoAway(m, GetParam().away);
    EXPECT_TRUE(m.a.names->isVisible()) << "the editor stays over its cell";
    EXPECT_EQ(m.a.names->currentText(), name);
    EXPECT_EQ(m.checksA.name, 0);
    EXPECT_TRUE(boxes.texts.isEmpty());

    GoBack(m, GetParam().back);
    QWidget* back = QApplication::focusWidget();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ui::ControlOfFocus(back), m.a.names) << "the focus is in the editor again";
    EXPECT_EQ(m.a.names->currentText(), name);
    EXPECT_EQ(m.checksA.name, 0);

    // The clerk goes on as before: Tab leaves the editor through its check, which takes the name.
    // (The key goes to the editor found there: without a window manager the display may still
    // hand the main window's activation about from an earlier window.)
    QTest::keyClick(back, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.checksA.name, 1);
    EXPECT_EQ(m.a.grid->text(1, MdiWindows::Form::Name), name);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(MdiWindows, LeaveForAnotherWindowTest, ::testing::Values(
    LeaveCase{"WindowMenuAndBack", Away::WindowMenu, Back::WindowMenu},
    LeaveCase{"WindowMenuBackByTitleBar", Away::WindowMenu, Back::OwnTitleBar},
    LeaveCase{"ClickInOtherBackByTitleBar", Away::ClickInOther, Back::OwnTitleBar},
    LeaveCase{"ClickInOtherBackByWindowMenu", Away::ClickInOther, Back::WindowMenu},
    LeaveCase{"OtherTitleBarBackByItsClosing", Away::OtherTitleBar, Back::OtherCloses}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.label); });

TEST_F(WindowLeaveTest, AClickBackOnABoxOfTheWindowLeavesTheEditorThroughItsCheck)
{
    MdiWindows m;
    m.a.refuseName = true;
    m.a.typeName(QStringLiteral("Zzz"));
    GoAway(m, Away::ClickInOther);
    ASSERT_TRUE(m.a.names->isVisible());
    m.keepActive();

    // Refused: the focus goes back into the editor, the box clicked is not reached.
    QTest::mouseClick(m.a.code, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.checksA.name, 1);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(ui::ControlOfFocus(m.main.focusWidget()), m.a.names);
    EXPECT_TRUE(m.a.names->isVisible());
    // (Without a window manager the answered box may leave the main window inactive.)
    m.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m.main));

    // Taken: the name goes into its cell and the box clicked gets the focus, as a click inside the
    // window does.
    m.a.refuseName = false;
    GoAway(m, Away::WindowMenu);
    m.keepActive();
    QTest::mouseClick(m.a.code, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.checksA.name, 2);
    EXPECT_FALSE(m.a.names->isVisible());
    EXPECT_EQ(m.a.grid->text(1, MdiWindows::Form::Name), QStringLiteral("Zzz"));
    EXPECT_EQ(QApplication::focusWidget(), m.a.code);
}

TEST_F(WindowLeaveTest, AHalfTypedDateAndAHeaderBoxAreNeitherTakenNorCheckedWhenTheWindowIsLeft)
{
    for (Away away : {Away::WindowMenu, Away::ClickInOther, Away::OtherTitleBar}) {
        SCOPED_TRACE(static_cast<int>(away));
        MdiWindows m;
        const QDate before = m.a.date->date();
        m.a.focus(m.a.date);
        QTest::keyClicks(m.a.date, QStringLiteral("29-12-"));
        ASSERT_TRUE(m.a.date->isTyping());
        GoAway(m, away);
        EXPECT_TRUE(m.a.date->isTyping()) << "neither finished nor refused";
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_EQ(m.a.date->date(), before);
        EXPECT_EQ(m.a.date->text(), QStringLiteral("29-12-")) << "shown as typed while the window stands behind";
        GoBack(m, Back::WindowMenu);
        EXPECT_EQ(QApplication::focusWidget(), m.a.date);
        QTest::keyClicks(m.a.date, QStringLiteral("2026"));
        EXPECT_EQ(m.a.date->date(), QDate(2026, 12, 29)) << "the typing goes on where it stood";

        m.a.code->setText(QStringLiteral("bad"));
        m.a.focus(m.a.code);
        GoAway(m, away);
        EXPECT_EQ(m.checksA.code, 0);
        EXPECT_TRUE(boxes.texts.isEmpty());
    }
}

TEST_F(WindowLeaveTest, APressOnTheWindowsOwnFrameRunsNoCheck)
{
    MdiWindows m;
    m.a.code->setText(QStringLiteral("bad"));
    m.a.focus(m.a.code);
    m.a.code->setCursorPosition(1);

    MdiWindows::clickTitleBar(m.frameA);
    EXPECT_EQ(QApplication::focusWidget(), m.a.code);
    // A drag of the window by its title bar.
    const QPoint grip = MdiWindows::titleBarPoint(m.frameA);
    QTest::mousePress(m.frameA, Qt::LeftButton, {}, grip);
    QTest::mouseMove(m.frameA, grip + QPoint(30, 20));
    QTest::mouseRelease(m.frameA, Qt::LeftButton, {}, grip + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_NE(m.frameA->pos(), QPoint(0, 0)) << "the window was dragged";
    EXPECT_EQ(QApplication::focusWidget(), m.a.code);
    EXPECT_EQ(m.a.code->cursorPosition(), 1) << "the box goes on as it stood";
    EXPECT_FALSE(m.a.code->hasSelectedText());
    // Its maximise button.
    MdiWindows::clickTitleButton(m.frameA, QStyle::SC_TitleBarMaxButton);
    EXPECT_TRUE(m.frameA->isMaximized());

    EXPECT_EQ(m.checksA.code, 0);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), m.a.code);
    EXPECT_EQ(m.a.code->text(), QStringLiteral("bad"));
}

TEST_F(WindowLeaveTest, TheTitleBarCloseBoxClosesAtTheFirstClickWhateverTheFieldsHold)
{
    for (int held : {1, 0}) {
        SCOPED_TRACE(held);
        MdiWindows m;
        QPointer<QMdiSubWindow> frame = m.frameA;
        if (held == 0) {
            m.a.refuseName = true;
            m.a.typeName(QStringLiteral("Zzz"));
        } else {
            m.a.focus(m.a.date);
            QTest::keyClicks(m.a.date, QStringLiteral("31-02"));
        }
        MdiWindows::clickTitleButton(frame, QStyle::SC_TitleBarCloseButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!frame || !frame->isVisible()) << "the window went at the first click";
        EXPECT_EQ(m.checksA.name, 0);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
    }
}

// The fields a clerk may leave half done: a date half typed, a code box the check refuses, a name
// typed into the grid's list editor that the check refuses, a figure in the grid's number editor.
enum class InProgress { Date, Code, GridName, GridFigure };

struct InProgressCase {
    const char* label;
    InProgress field;
};

void PrintTo(const InProgressCase& c, std::ostream* os)
{
    *os << c.label;
}

// Leaves the field half done with the focus in it; gives the control that holds the focus.
QWidget* StartInProgress(MdiWindows& m, InProgress field)
{
    switch (field) {
    case InProgress::Date:
        m.a.focus(m.a.date);
        QTest::keyClicks(m.a.date, QStringLiteral("13-No"));
        EXPECT_TRUE(m.a.date->isTyping());
        break;
    case InProgress::Code:
        m.a.focus(m.a.code);
        QTest::keyClicks(m.a.code, QStringLiteral("bad"));
        break;
    case InProgress::GridName:
        m.a.refuseName = true;
        m.a.typeName(QStringLiteral("Zzz"));
        EXPECT_TRUE(m.a.names->isVisible());
        break;
    case InProgress::GridFigure:
        m.a.focus(m.a.grid);
        m.a.grid->moveTo(1, MdiWindows::Form::Qty);
        QTest::keyClicks(m.a.grid, QStringLiteral("1"));
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        break;
    }
    QCoreApplication::processEvents();
    return QApplication::focusWidget();
}

// The check the field went through, as the fixture counts it or the message it showed.
int ChecksRun(MdiWindows& m, InProgress field, const QStringList& messages)
{
    switch (field) {
    case InProgress::Code: return m.checksA.code;
    case InProgress::GridName: return m.checksA.name;
    case InProgress::Date:
    case InProgress::GridFigure: break;
    }
    return static_cast<int>(messages.size());
}

class FieldInProgressTest : public WindowLeaveTest, public ::testing::WithParamInterface<InProgressCase> {};

TEST_P(FieldInProgressTest, MaximisingAndRestoringTheWindowKeepsTheFieldAsItStands)
{
    MdiWindows m;
    // The grid wider than its window: the figure's cell is scrolled to, and comes to stand
    // elsewhere once the window is large enough to show the whole grid.
    m.a.grid->setColumnWidth(MdiWindows::Form::Name, 400);
    const InProgress field = GetParam().field;
    QWidget* focus = StartInProgress(m, field);
    ASSERT_NE(focus, nullptr);
    const QString text = field == InProgress::Date ? m.a.date->text()
        : qobject_cast<QLineEdit*>(focus) ? qobject_cast<QLineEdit*>(focus)->text() : QString();
    QWidget* editor = m.a.grid->isAncestorOf(focus) ? ui::ControlOfFocus(focus) : nullptr;

    // Maximised by the title bar's button, restored by the window's own menu, maximised again and
    // restored from code (as the menu bar's restore button does), minimised and shown again.
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        switch (step) {
        case 0:
        case 2: MdiWindows::clickTitleButton(m.frameA, QStyle::SC_TitleBarMaxButton); break;
        case 1: {
            QAction* restore = nullptr;
            for (QAction* a : m.frameA->systemMenu()->actions())
                if (a->text() == QStringLiteral("&Restore"))
                    restore = a;
            ASSERT_NE(restore, nullptr);
            restore->trigger();
            break;
        }
        case 3: m.frameA->showNormal(); break;
        case 4:
            m.frameA->showMinimized();
            QCoreApplication::processEvents();
            m.frameA->showNormal();
            break;
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus stays in its field";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list opens by itself";
        if (field == InProgress::Date) {
            EXPECT_TRUE(m.a.date->isTyping());
            EXPECT_EQ(m.a.date->text(), text) << "shown as typed";
        } else if (auto* box = qobject_cast<QLineEdit*>(focus)) {
            EXPECT_EQ(box->text(), text);
        }
        if (editor) {
            const int col = field == InProgress::GridName ? MdiWindows::Form::Name : MdiWindows::Form::Qty;
            const QRect cell = m.a.grid->visualRect(m.a.grid->model()->index(0, col));
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->geometry().topLeft(), cell.topLeft()) << "the editor stays over its cell";
            EXPECT_EQ(editor->width(), cell.width());
        }
        EXPECT_EQ(ChecksRun(m, field, boxes.texts), 0);
    }
}

// After Alt gave the menu bar the keys, a click on the window's OK button leaves the field through
// its check as any click inside the window does; and a command that reads the window (a save) checks
// the field itself, with the focus still on the menu bar.
TEST_P(FieldInProgressTest, AfterTheMenuBarTookTheKeysAClickOrACommandLeavesTheFieldThroughItsCheck)
{
    const InProgress field = GetParam().field;
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "a click" : "a command");
        MdiWindows m;
        QWidget* focus = StartInProgress(m, field);
        ASSERT_NE(focus, nullptr);
        m.pressAlt();
        ASSERT_EQ(QApplication::focusWidget(), m.main.menuBar()) << "Alt gives the menu bar the keys";

        bool settled = true;
        if (click)
            QTest::mouseClick(m.a.ok, Qt::LeftButton);
        else
            settled = ui::CheckUncheckedFields(&m.a);
        QCoreApplication::processEvents();
        if (field == InProgress::GridFigure) {
            // The figure typed without Enter is stored as Enter stores it; nothing floats over the
            // cell, which shows what was typed.
            EXPECT_TRUE(settled);
            EXPECT_EQ(m.a.grid->openEditor(), nullptr);
            EXPECT_EQ(m.a.grid->text(1, MdiWindows::Form::Qty), QStringLiteral("12"));
            EXPECT_TRUE(boxes.texts.isEmpty());
            continue;
        }
        EXPECT_TRUE(click || !settled) << "the command is refused";
        EXPECT_EQ(ChecksRun(m, field, boxes.texts), 1) << boxes.texts.join(QLatin1Char('/')).toStdString();
        if (field == InProgress::Date) {
            EXPECT_TRUE(boxes.texts.value(0).startsWith(QStringLiteral("\"13-No\" is not a date")));
        }
        // (Without a window manager the window gets the activation back a moment after the message.)
        (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000);
        EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), ui::ControlOfFocus(focus)) << "refused, the focus stays";
        boxes.texts.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(MdiWindows, FieldInProgressTest, ::testing::Values(
    InProgressCase{"HalfTypedDate", InProgress::Date},
    InProgressCase{"RefusedCode", InProgress::Code},
    InProgressCase{"RefusedGridName", InProgress::GridName},
    InProgressCase{"GridFigure", InProgress::GridFigure}),
    [](const ::testing::TestParamInfo<InProgressCase>& info) { return std::string(info.param.label); });

TEST_F(WindowLeaveTest, ACommandChecksWhatTheClerkChangedWhereverTheFocusWentAndOnlyThat)
{
    MdiWindows m;
    StartInProgress(m, InProgress::Code);
    // The focus moved on by code: no check ran, and where the focus stands plays no part.
    m.a.focus(m.a.ok);
    ASSERT_EQ(m.checksA.code, 0);
    EXPECT_FALSE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 1);
    EXPECT_EQ(QApplication::focusWidget(), m.a.code) << "refused, the focus is in the field";
    // Still refused: a refusal leaves it unchecked.
    m.a.focus(m.a.ok);
    EXPECT_FALSE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 2);

    m.a.code->selectAll();
    QTest::keyClicks(m.a.code, QStringLiteral("good"));
    m.a.focus(m.a.ok);
    EXPECT_TRUE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 3);
    // Passed: not checked again until the clerk changes it.
    EXPECT_TRUE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 3);

    // A click on the command has left the field through its check already: it is not checked twice.
    m.a.focus(m.a.code);
    QTest::keyClicks(m.a.code, QStringLiteral("s"));
    QTest::mouseClick(m.a.ok, Qt::LeftButton);
    ASSERT_EQ(m.checksA.code, 4);
    EXPECT_TRUE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 4);

    // What the program puts into a field is not the clerk's to check.
    m.a.code->setText(QStringLiteral("bad"));
    EXPECT_TRUE(ui::CheckUncheckedFields(&m.a));
    EXPECT_EQ(m.checksA.code, 4);
}

TEST_F(WindowLeaveTest, AClickIntoAWindowLeftInactiveLeavesTheFieldOnceTheWindowIsActiveAgain)
{
    MdiWindows m;
    StartInProgress(m, InProgress::Code);
    // Another window of the program takes the activation (a window manager, or none, gives it).
    QWidget other;
    other.resize(200, 100);
    other.move(m.main.geometry().right() + 20, 0);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(m.checksA.code, 0);

    // The click lands on the inactive window first; the box clicked gets the focus once the window
    // is active.
    QTest::mouseClick(m.a.ok, Qt::LeftButton);
    m.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m.main));
    QTest::qWait(20);
    EXPECT_EQ(m.checksA.code, 1) << "the field is left through its check";
    EXPECT_EQ(QApplication::focusWidget(), m.a.code) << "refused, the focus is back in it";
}

TEST_F(WindowLeaveTest, AWindowIsActiveAgainOnceAMessageOverItIsAnswered)
{
    MdiWindows m;
    m.a.focus(m.a.code);
    prompt::message(QStringLiteral("Please select the product first."));
    // Without a window manager nothing else hands the activation back, and the keys would go
    // nowhere the window knows of.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m.main, 2000));
    EXPECT_EQ(QApplication::focusWidget(), m.a.code);
}

TEST_F(WindowLeaveTest, AMessageClosedWhileAnotherProgramHasTheKeysLeavesThemThere)
{
    // Another program gets the keys from the window manager as the clerk goes to it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qgetenv("BREVANT_TEST_WM") != "openbox")
        GTEST_SKIP() << "needs a display with a window manager";
    MdiWindows m;
    m.a.focus(m.a.code);
    // A dialog over the window (the fixture answers message boxes by itself).
    QDialog box(&m.main);
    box.resize(200, 80);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QProcess other;
    other.start(QStringLiteral("xmessage"), {QStringLiteral("-timeout"), QStringLiteral("20"), QStringLiteral("Another program")});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }, 5000))
        << "the other program has the keys";
    // The box goes meanwhile (a run that ends puts its own away).
    box.hide();
    QTest::qWait(500);
    EXPECT_EQ(QApplication::activeWindow(), nullptr) << "the keys stay with the other program";
    other.kill();
    other.waitForFinished();
}

TEST_F(WindowLeaveTest, CtrlF4ClosesTheWindowAsItsCloseBoxDoesWhateverTheFieldHolds)
{
    MdiWindows m;
    QPointer<QMdiSubWindow> frame = m.frameA;
    StartInProgress(m, InProgress::Date);
    QTest::keyClick(m.main.windowHandle(), Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!frame || !frame->isVisible()) << "the window is closed";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
}

TEST_F(WindowLeaveTest, AFrameButtonActsOnThePressEvenWithNoMoveOfThePointerBefore)
{
    MdiWindows m;
    QPointer<QMdiSubWindow> frame = m.frameA;
    // The pointer already stood where the close box now is: the press and release come alone.
    const QPoint box = MdiWindows::buttonPoint(frame, QStyle::SC_TitleBarCloseButton);
    QTest::mousePress(frame, Qt::LeftButton, {}, box);
    QTest::mouseRelease(frame, Qt::LeftButton, {}, box);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!frame || !frame->isVisible()) << "closed at the first click";
}

} // namespace

// A window opened over the one being worked in, and the way back to it: the clerk goes on to another
// field and presses the window's title bar, then maximises it. The focus stays in the field the clerk
// is in, not in the one the window was left in.
TEST_F(WindowLeaveTest, AfterAReturnThePressOnTheFrameAndTheMaximiseKeepTheFieldMovedTo)
{
    MdiWindows::Checks checksC;
    MdiWindows m;
    m.a.focus(m.a.code);
    QMdiSubWindow* frameC = ui::ChildWindowFrame::add(m.area, new MdiWindows::Form(checksC));
    frameC->setGeometry(440, 0, 420, 380);
    frameC->show();
    m.area.setActiveSubWindow(frameC);
    QCoreApplication::processEvents();
    m.area.setActiveSubWindow(m.frameA);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), m.a.code);

    m.a.focus(m.a.date);
    QTest::keyClicks(m.a.date, QStringLiteral("13-No"));
    QWidget* field = QApplication::focusWidget();
    MdiWindows::clickTitleBar(m.frameA);
    EXPECT_EQ(QApplication::focusWidget(), field) << "after the press on the title bar";
    MdiWindows::clickTitleButton(m.frameA, QStyle::SC_TitleBarMaxButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m.frameA->isMaximized());
    EXPECT_EQ(QApplication::focusWidget(), field) << "after the maximise";
    EXPECT_TRUE(m.a.date->isTyping());
    EXPECT_EQ(m.checksA.code, 0);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
}

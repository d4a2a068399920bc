// A window of the main window left for another one, and a press on a window's own frame: neither
// is a leave of the field that has the focus. The line stays as it is (the grid's editor shown
// with its text, a date half typed), no check runs, and the way back finds the field as it was.

#include "MdiWindows.h"

#include "RealMessageBoxes.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QCompleter>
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

    // Taken: the editor is left into its grid, as a click inside the window leaves it.
    m.a.refuseName = false;
    GoAway(m, Away::WindowMenu);
    m.keepActive();
    QTest::mouseClick(m.a.code, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.checksA.name, 2);
    EXPECT_FALSE(m.a.names->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), m.a.grid);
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

} // namespace

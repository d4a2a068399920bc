#pragma once

// Presses on a child window's own frame as the mouse makes them: on its title bar, or on one of the
// title bar's buttons (the pointer moved there first, as the frame only presses the button it is
// over).

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

struct ChildFrames {
    // The frame's title bar as the frame lays it out.
    static QStyleOptionTitleBar titleBar(QMdiSubWindow* frame)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(frame);
        opt.subControls = QStyle::SC_All;
        opt.titleBarState = frame->windowState();
        opt.titleBarFlags = frame->windowFlags();
        opt.text = frame->windowTitle();
        const int border = 4;
        const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, frame);
        opt.rect = QRect(border, border, frame->width() - 2 * border, height - border);
        return opt;
    }

    // A point on the caption, clear of the buttons.
    static QPoint titleBarPoint(QMdiSubWindow* frame)
    {
        const QStyleOptionTitleBar opt = titleBar(frame);
        return frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, frame).center();
    }

    static QPoint buttonPoint(QMdiSubWindow* frame, QStyle::SubControl button)
    {
        const QStyleOptionTitleBar opt = titleBar(frame);
        return frame->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, frame).center();
    }

    static void clickTitleBar(QMdiSubWindow* frame) { clickAt(frame, titleBarPoint(frame)); }

    static void clickTitleButton(QMdiSubWindow* frame, QStyle::SubControl button)
    {
        clickAt(frame, buttonPoint(frame, button));
    }

    static void clickAt(QMdiSubWindow* frame, const QPoint& at)
    {
        // The pointer comes from inside the window, so that the frame sees it arrive where it
        // presses whatever point the last press left it at.
        QTest::mouseMove(frame, frame->rect().center());
        QTest::mouseMove(frame, at);
        // On a display the pointer's move comes back from the server later; the frame learns which
        // button the pointer is over from the move itself.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(frame->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(frame, &move);
        QTest::mouseClick(frame, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
};

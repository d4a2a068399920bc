#pragma once

// A turn of the mouse wheel over a widget, delivered as Qt delivers one from the display: the
// nearest widget that takes the focus by the wheel takes it first (as a click would), then the
// turn reaches the widget under the pointer.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

inline void TurnWheel(QWidget* under, int notches, QPoint at = {})
{
    if (at.isNull())
        at = under->rect().center();
    for (QWidget* w = under; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if ((w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus && w->isEnabled()) {
            w->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    QWheelEvent turn(QPointF(at), QPointF(under->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &turn);
    QCoreApplication::processEvents();
}

#include "ui/ChildWindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>

// Qt keeps the control its frame gives the focus back to in the frame's private part, with no way
// to set it otherwise.
#include <QtWidgets/private/qmdisubwindow_p.h>

namespace ui {

ChildWindowFrame::ChildWindowFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && isAncestorOf(now))
            lastFocus_ = now;
    });
    // Emitted before the frame gives the focus back on its activation. Qt's frame also goes by the
    // way it last got the focus itself, however long ago: a Tab then would send the focus on to the
    // window's first control now.
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        keepFocusToGiveBack();
        static_cast<QMdiSubWindowPrivate*>(QObjectPrivate::get(this))->focusInReason = Qt::ActiveWindowFocusReason;
    });
}

void ChildWindowFrame::keepFocusToGiveBack()
{
    QWidget* focus = QApplication::focusWidget();
    QWidget* back = focus && focus != this && isAncestorOf(focus) ? focus : lastFocus_.data();
    if (back && !isAncestorOf(back))
        back = nullptr;
    static_cast<QMdiSubWindowPrivate*>(QObjectPrivate::get(this))->restoreFocusWidget = back;
}

void ChildWindowFrame::focusInEvent(QFocusEvent* e)
{
    // The frame itself given the focus (a press on its title bar) hands it on to that control.
    keepFocusToGiveBack();
    QMdiSubWindow::focusInEvent(e);
}

ChildWindowFrame* ChildWindowFrame::add(QMdiArea& area, QWidget* form)
{
    // Putting the form into its frame forgets which of its controls had the focus.
    QWidget* focus = form->focusWidget();
    auto* frame = new ChildWindowFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWidget(form);
    area.addSubWindow(frame);
    if (focus)
        focus->setFocus();
    return frame;
}

void ChildWindowFrame::showUnminimised()
{
    if (!isMinimized())
        return;
    if (maximisedBeforeMinimised_)
        showMaximized();
    else
        showNormal();
}

void ChildWindowFrame::changeEvent(QEvent* e)
{
    const bool stateChange = e->type() == QEvent::WindowStateChange;
    if (stateChange) {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(e)->oldState();
        if (isMinimized() && !(before & Qt::WindowMinimized))
            maximisedBeforeMinimised_ = before.testFlag(Qt::WindowMaximized);
    }
    const bool outer = stateChange && !reframing_;
    if (outer) {
        reframing_ = true;
        keepFocusToGiveBack();
    }
    QMdiSubWindow::changeEvent(e);
    if (outer)
        reframing_ = false;
}

bool ChildWindowFrame::focusNextPrevChild(bool next)
{
    // While the window changes its state Qt hides it for a moment and would move the focus on:
    // the focus stays where it stands, and the window gives it back once shown again.
    if (reframing_)
        return true;
    return QMdiSubWindow::focusNextPrevChild(next);
}

void ChildWindowFrame::mousePressEvent(QMouseEvent* e)
{
    // The frame learns which of its parts lies under the pointer only from a move: tell it first.
    if (e->button() == Qt::LeftButton) {
        QMouseEvent move(QEvent::MouseMove, e->position(), e->scenePosition(), e->globalPosition(), Qt::NoButton,
                         Qt::NoButton, e->modifiers());
        QMdiSubWindow::mouseMoveEvent(&move);
    }
    QMdiSubWindow::mousePressEvent(e);
}

} // namespace ui

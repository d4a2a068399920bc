#include "ui/ChildWindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>

namespace ui {

ChildWindowFrame::ChildWindowFrame(QWidget* parent) : QMdiSubWindow(parent) {}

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
    if (outer)
        reframing_ = true;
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

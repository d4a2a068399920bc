#include "ui/ChildWindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMouseEvent>

// Qt keeps the control its frame gives the focus back to, and the way the frame last got the focus
// itself, in the frame's private part, with no way to set them otherwise. They are set there only
// for the Qt versions whose private header was read: 6.4 (QMdiSubWindowPrivate::restoreFocusWidget,
// a QPointer<QWidget>, and focusInReason, a Qt::FocusReason); the top CMakeLists.txt asks for Qt's
// private part for the same range. Elsewhere the frame goes by Qt's public functions.
#if defined(BREVANT_QT_PRIVATE_FRAME) && QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#define SETS_QT_FRAME_STATE 1
#include <QtWidgets/private/qmdisubwindow_p.h>
#else
#define SETS_QT_FRAME_STATE 0
#endif

namespace ui {

namespace {

#if SETS_QT_FRAME_STATE
QMdiSubWindowPrivate* QtPartOf(QMdiSubWindow* frame)
{
    return static_cast<QMdiSubWindowPrivate*>(QObjectPrivate::get(frame));
}
#else
bool TakesFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}
#endif

} // namespace

ChildWindowFrame::ChildWindowFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != this && isAncestorOf(now))
            lastFocus_ = now;
    });
    // Emitted before the frame gives the focus back on its activation.
    connect(this, &QMdiSubWindow::aboutToActivate, this, &ChildWindowFrame::onActivation);
}

void ChildWindowFrame::keepFocusToGiveBack()
{
#if SETS_QT_FRAME_STATE
    QWidget* focus = QApplication::focusWidget();
    QWidget* back = focus && focus != this && isAncestorOf(focus) ? focus : lastFocus_.data();
    if (back && !isAncestorOf(back))
        back = nullptr;
    QtPartOf(this)->restoreFocusWidget = back;
#endif
}

void ChildWindowFrame::onActivation()
{
    // Qt's frame also goes by the way it last got the focus itself, however long ago: a Tab then
    // would send the focus on to the window's first control now.
#if SETS_QT_FRAME_STATE
    keepFocusToGiveBack();
    QtPartOf(this)->focusInReason = Qt::ActiveWindowFocusReason;
#else
    // Qt's frame takes that way from its own focus-in handler.
    QFocusEvent activation(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QMdiSubWindow::focusInEvent(&activation);
    // The focus comes into the window now, while the window left still has it: Qt's frame keeps the
    // control it gives the focus back to when its window is deactivated with the focus inside (which
    // comes after this), and would give the focus to that control at a later return or change of
    // size, however old by then. Nor does Qt's frame move a focus already inside: the field the
    // window was left in gets it straight, not by way of a control that would drop its list open or
    // close a grid's editor. A window with no such field (or minimised) gives its frame the focus,
    // which hands it on as Qt's frame does (and keeps it while minimised). A window activated with
    // the main window itself (the focus nowhere yet) gets the focus from that activation.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == this || isAncestorOf(focus) || !window()->isActiveWindow())
        return;
    if (QWidget* back = lastFocus_.data(); back && isAncestorOf(back) && !isMinimized() && TakesFocus(back))
        back->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
#endif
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

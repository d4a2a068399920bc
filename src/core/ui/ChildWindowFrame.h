#pragma once

// The frame of a child window of the main window: its title bar, buttons and border.
//
// Qt's own frame hides the window on its way to and from being maximised, and a window hidden
// with the focus inside hands the focus to its next control: restoring a maximised window would
// move the focus out of the field being typed, with no check and a list dropped open where it
// lands. This frame keeps the focus where it stands while the window changes its state (a minimised
// window holds it on its frame, and gives it back to the field when shown again), so that a change
// of the window's size is no leave of the field. And Qt's frame presses a title-bar button
// only when a move of the pointer has told it the button is there: a click on the close box of a
// window opened under a pointer that did not move would do nothing. This frame acts on the button
// under the press.
//
// Qt's frame also keeps, for the window's return (its activation, a restore, a maximise), the
// control to give the focus back to; it takes one only while it keeps none, and forgets it only
// when it gives the focus back. A window activated with the focus already inside (a click into one
// of its boxes) keeps an old one, and a later return by the Window menu or Ctrl+Tab, or a maximise,
// then put the focus into that old control instead of the field the clerk was in. This frame keeps
// it current: the control that has, or last had, the window's focus. (Where Qt's private part is
// not set, this frame gives the focus to that control itself as the window is activated.)

#include <QMdiSubWindow>
#include <QPointer>

class QMdiArea;

namespace ui {

class ChildWindowFrame : public QMdiSubWindow {
public:
    explicit ChildWindowFrame(QWidget* parent = nullptr);

    // Puts `form` into the area in a frame of this kind, as QMdiArea::addSubWindow puts a widget
    // into one of its own (deleted on close, the form's focus kept).
    static ChildWindowFrame* add(QMdiArea& area, QWidget* form);

    // A minimised window shown as it stood before it was minimised: maximised when it was, else at
    // its own size and place. A window not minimised is left as it is.
    void showUnminimised();

protected:
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // Tells Qt's frame what to give the focus back to when the window returns (where its private
    // part is set).
    void keepFocusToGiveBack();
    void onActivation();

    bool reframing_ = false;
    // The control that has, or last had, the focus inside the window.
    QPointer<QWidget> lastFocus_;
    // Qt's frame forgets, as it minimises a window, whether the window was maximised.
    bool maximisedBeforeMinimised_ = false;
};

} // namespace ui

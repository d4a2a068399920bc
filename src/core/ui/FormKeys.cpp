// The window keys and the focus veto, carried out by one event filter over the whole program
// (FormFilter, below). Its rules, in short:
//
// - Keys. Enter moves on as Tab does (a button takes it as a press, a NOENTER control keeps it); an
//   open list takes the keys first: Escape closes it, Enter picks and moves on, Tab or an
//   accelerator close it and then act as on the closed list. A list drops open and a line edit
//   selects its text when it gets the focus. Ctrl+F4 closes the child window.
// - Fields. A field is a followed control (FieldState.h): every control given a check, and every
//   date picker. The clerk leaves one in one of three ways:
//   - inside its window (Tab, Enter, a click, a mnemonic): its check runs before the focus goes
//     (leaveThroughChecks); refused, the focus stays and a clicked button is not pressed. A field in
//     a floating editor is left through the editor's check (the cell is stored as Enter stores
//     it), and through its grid's check too when the focus goes past the grid;
//   - out of its window for a while (FocusAwayFromWindow): the window's own drop-down, the menu
//     bar, a message, another child window or application, the window's own frame. Nothing is
//     checked: the window keeps the field (LeftFieldHolder), the way back gives it the focus again,
//     and a click back into another control of the window leaves it then, through its check;
//   - without a check: Cancel, Close, or the focus moved by code. The field keeps what it shows.
// - Commands. Whatever the way, a field changed by the clerk and not yet through its check is
//   unchecked, and a command that reads the window (a save) first runs the check of every
//   unchecked field of the window (CheckUncheckedFields), wherever the focus stands.
// - One check at a time. A check's own moves of the focus check nothing; a command reached while
//   a check runs (from inside its message) refuses instead of passing the fields unchecked.
// - The wheel. Only the control with the focus takes the wheel, and no control takes the focus by
//   the wheel (TakeFocusOnlyByKeyOrClick).
// - Activation. A dialog that closes with the keys hands them back to the window it stood over.
//
// What is kept, and where: on each widget, in a child object of its own (HolderIn.h), its check
// (FieldCheckHolder), the grid a floating editor goes back to (FocusHomeHolder), the field a window
// was left in (LeftFieldHolder) and whether the field is checked (FieldState.cpp); in the filter,
// across events, the check that runs (RunningCheck), the press a focus change by the mouse belongs
// to (PressedMove) and a window left inactive by a refusal or pressed while inactive
// (InactiveWindow).

#include "ui/FormKeys.h"

#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/HolderIn.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

namespace {

const char* const kFormProperty = "ui_formKeys";
const char* const kSelectProperty = "ui_selectOnFocus";
const char* const kDropProperty = "ui_dropOnFocus";
const char* const kCausesProperty = "causesValidation";

// The check of a field.
class FieldCheckHolder : public QObject {
public:
    explicit FieldCheckHolder(QWidget* field) : QObject(field) {}
    std::function<bool()> check;
};

FieldCheckHolder* CheckHolderOf(const QWidget* w)
{
    return HolderIn<FieldCheckHolder>(w);
}

// The control a floating editor goes back to.
class FocusHomeHolder : public QObject {
public:
    explicit FocusHomeHolder(QWidget* editor) : QObject(editor) {}
    QPointer<QWidget> home;
};

// The field a window was left in for another window, kept on the window (a child window of the
// main window, or a top-level window): the field keeps its window's focus meanwhile, and the way
// back into the window finds it there.
class LeftFieldHolder : public QObject {
public:
    explicit LeftFieldHolder(QWidget* window) : QObject(window) {}
    QPointer<QWidget> field;
};

// The control a focus widget belongs to: the line edit inside a list or a date picker stands for
// that list or picker (Qt makes the inner edit the owner's focus proxy).
QWidget* ControlOf(QWidget* w)
{
    while (w) {
        QWidget* p = w->parentWidget();
        if (!p || p->focusProxy() != w)
            break;
        w = p;
    }
    return w;
}

QWidget* DeepestProxy(QWidget* w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// A child window of the main window (its frame: title bar, buttons and border). A press on the
// frame gives it the focus, which it hands straight back to the window's focus widget.
bool IsChildWindow(const QWidget* w)
{
    return w->windowType() == Qt::SubWindow;
}

// A window a tab order runs in: a top-level window or a child window of the main window.
bool IsTabWindow(const QWidget* w)
{
    return w->isWindow() || IsChildWindow(w);
}

// The window the tab order of `w` runs in.
QWidget* TabTop(QWidget* w)
{
    while (w && !IsTabWindow(w))
        w = w->parentWidget();
    return w;
}

// Two ways the focus goes out of a field's window rather than moving inside it, told apart by
// what is known of the move:

// A move about to be made (or just made) from `from` to `to`: out of from's window when `to` lies
// in another window, or is the window's own frame.
bool MovesOutOfWindow(QWidget* from, QWidget* to)
{
    QWidget* top = TabTop(from);
    return top && to && (TabTop(to) != top || (to == top && IsChildWindow(to)));
}

// The focus already taken from `w` for `reason`: gone out of w's window for a while when it went to
// the menu bar or another active window (a message, another application), which hand it back by
// themselves; to another child window or the window's own frame; or to nothing while w's child
// window was deactivated (the Window menu, a window made active from code).
bool FocusAwayFromWindow(QWidget* w, Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return true;
    QWidget* top = TabTop(w);
    if (!top)
        return false;
    if (QWidget* now = QApplication::focusWidget())
        return MovesOutOfWindow(w, now);
    if (IsChildWindow(top))
        return !(top->windowState() & Qt::WindowActive);
    return !top->isActiveWindow();
}

// The window that follows the key conventions, when the widget lies in one.
QWidget* FormOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (w->property(kFormProperty).toBool())
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// The widget or its nearest ancestor within its window for which `is` holds.
template <typename Predicate>
QWidget* NearestInWindow(QWidget* w, Predicate is)
{
    for (; w; w = w->parentWidget()) {
        if (is(w))
            return w;
        if (IsTabWindow(w))
            return nullptr;
    }
    return nullptr;
}

// The field a focus widget belongs to: the widget or its nearest ancestor whose state is followed,
// which every field given a check is, and every date picker (taking what was typed is its own
// check).
QWidget* FieldOf(QWidget* w)
{
    return NearestInWindow(w, IsFollowedField);
}

// The floating editor a focus widget lies in (the editor itself, or a control inside it).
QWidget* EnclosingFloatingEditor(QWidget* w)
{
    return NearestInWindow(w, [](const QWidget* x) { return HolderIn<FocusHomeHolder>(x) != nullptr; });
}

// The home of the floating editor a focus widget lies in (the editor, or a control inside it such
// as a list's line edit), when it lies in one.
QWidget* HomeOfEnclosingEditor(QWidget* w)
{
    QWidget* editor = EnclosingFloatingEditor(w);
    const FocusHomeHolder* h = editor ? HolderIn<FocusHomeHolder>(editor) : nullptr;
    return h && h->home && h->home->isEnabled() && h->home->isVisible() ? h->home.data() : nullptr;
}

QWidget* NextInTabOrder(QWidget* from, bool forward)
{
    from = DeepestProxy(from);
    QWidget* top = TabTop(from);
    QWidget* control = ControlOf(from);
    if (!top)
        return nullptr;
    QWidget* w = from;
    for (int guard = 0; guard < 100000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return nullptr;
        if (w == top || !top->isAncestorOf(w) || TabTop(w) != top)
            continue;
        if (control->isAncestorOf(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(top))
            continue;
        return w;
    }
    return nullptr;
}

bool selectsOnFocus(const QLineEdit* box)
{
    const QVariant on = box->property(kSelectProperty);
    return !on.isValid() || on.toBool();
}

QPushButton* DefaultButton(QWidget* form)
{
    QWidget* top = TabTop(form);
    const auto buttons = form->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        if (b->isDefault() && b->isVisible() && b->isEnabled() && TabTop(b) == top)
            return b;
    return nullptr;
}

// The list whose popup is open: Qt's own list popup is a child of the list; a completer's popup
// hands its focus to the list's line edit.
QComboBox* ComboOfPopup(QWidget* popup)
{
    if (auto* c = qobject_cast<QComboBox*>(popup->parentWidget()))
        return c;
    if (QWidget* proxy = popup->focusProxy())
        return qobject_cast<QComboBox*>(ControlOf(proxy));
    return nullptr;
}

// The filter that carries out the window's keys and the focus veto, for every window at once, by
// the rules at the head of this file.
class FormFilter : public QObject {
public:
    static FormFilter& instance()
    {
        static QPointer<FormFilter> filter;
        if (!filter) {
            filter = new FormFilter(qApp);
            qApp->installEventFilter(filter);
        }
        return *filter;
    }

    bool dropLists = true;

    // Runs the checks a move of the focus from `from` to `target` calls for: the field left, and the
    // grid a floating editor lies over when the focus goes past it. True when the move may go on;
    // false when a check refused (the focus is back in the field refused).
    bool leaveThroughChecks(QWidget* from, QWidget* target);
    // Runs the field's check as a leave does: a date being typed into it is taken or refused
    // first. Passed, the field counts as checked; refused, as unchecked, and the focus is put back
    // into `back`. While another check runs, the field's own check does not: true, as the moves of
    // the focus a check makes check nothing.
    bool runFieldCheck(QWidget* field, QWidget* back);
    // Leaves the floating editor `from` lies in into its home through the editor's check, hiding
    // the editor once let go; false when the editor refused.
    bool leaveEditorIntoHome(QWidget* from, QWidget* home, Qt::FocusReason reason);
    // Whether a field's check runs now (a command may be reached from inside its message).
    bool checkRunning() const { return check_.on; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    explicit FormFilter(QObject* parent) : QObject(parent) {}

    bool onKey(QWidget* w, QKeyEvent* e);
    bool leavesOpenList(QKeyEvent* e);
    bool closesOpenList(QKeyEvent* e);
    void onFocusIn(QWidget* w, Qt::FocusReason reason);
    void onFocusOut(QWidget* w, Qt::FocusReason reason);
    bool onPress(QWidget* w);
    bool leaveForClick(QWidget* from, QWidget* to);
    bool onShortcut(QWidget* w);
    void refocus(QWidget* w);

    void dropOnFocus(QComboBox* list);
    static void handActivationBack(QWidget* window);
    void checkArrivalByClick(QWidget* left, QWidget* arrived);
    static void closeOpenList();

    // The check that runs, if any: one at a time, set for its whole run however it ends.
    struct RunningCheck {
        bool on = false;
        // A list that took the focus while the check's message stood: dropped once the check has
        // let the focus go to it, never beside the message.
        QPointer<QComboBox> deferredDrop;
        // The questions and messages the checks have put up, counted: one takes the release of the
        // press that ran the check.
        int boxes = 0;
    } check_;
    // A focus change by the mouse and the press it belongs to: the control that lost the focus to
    // the mouse, and the move the next press stands for.
    struct PressedMove {
        QPointer<QWidget> out, from, to;
    } press_;
    // A window left inactive, whose activation stands for a click and is checked as one: the field a
    // refusal kept the focus in while its message left the window inactive, and a press on a window
    // that was not active (the focus it gives comes with the activation).
    struct InactiveWindow {
        QPointer<QWidget> refusedField, press;
    } inactive_;
    // The filter puts the focus back itself (after a refusal): that arrival is no one's move.
    bool restoring_ = false;
};

// A list or a date picker turned by the wheel while another control has the focus would change
// what a field shows behind the clerk's back: only the control with the focus takes the wheel.
bool TakesNoWheel(QWidget* w)
{
    QWidget* control = ControlOf(w);
    return (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control)) && !control->hasFocus();
}

bool FormFilter::eventFilter(QObject* obj, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::Drop:
        NoteInputEvent();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        break;
    case QEvent::Show:
        // A question or message a check puts up.
        if (auto* shown = qobject_cast<QWidget*>(obj); check_.on && shown && shown->windowType() == Qt::Dialog)
            ++check_.boxes;
        return false;
    case QEvent::Polish:
        if (auto* control = qobject_cast<QWidget*>(obj))
            TakeFocusOnlyByKeyOrClick(control);
        return false;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w)
        return false;
    switch (e->type()) {
    case QEvent::WindowDeactivate:
        // A dialog deactivated by its own hiding had the keys: they go back to the window it stood
        // over. One hidden while the clerk works in another program leaves that program alone.
        if (w->windowType() == Qt::Dialog && w->isHidden() && w->parentWidget())
            handActivationBack(w->parentWidget()->window());
        return false;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return onKey(w, static_cast<QKeyEvent*>(e));
    case QEvent::FocusOut:
        onFocusOut(w, static_cast<QFocusEvent*>(e)->reason());
        return false;
    case QEvent::FocusIn:
        onFocusIn(w, static_cast<QFocusEvent*>(e)->reason());
        return false;
    case QEvent::Wheel:
        if (TakesNoWheel(w)) {
            e->accept();
            return true;
        }
        return onPress(w);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return onPress(w);
    case QEvent::Shortcut:
        return onShortcut(w);
    default:
        return false;
    }
}

bool FormFilter::onKey(QWidget* w, QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool enter = (key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier;

    // Ctrl+F4 closes the child window the focus is in as its close box does, whatever its fields
    // hold (a date half typed would otherwise take the key as a wrong one). The key is claimed on
    // its way to the shortcuts, so that it comes back as a key press.
    if (key == Qt::Key_F4 && mods == Qt::ControlModifier) {
        QWidget* top = TabTop(w);
        if (top && IsChildWindow(top) && w->window()->focusWidget() == w) {
            e->accept();
            if (e->type() == QEvent::KeyPress)
                top->close();
            return true;
        }
    }

    if (QWidget* popup = QApplication::activePopupWidget()) {
        QComboBox* combo = ComboOfPopup(popup);
        if (combo && closesOpenList(e))
            return true;
        if (combo && leavesOpenList(e))
            return true;
        if (!enter)
            return false;
        if (!combo || !FormOf(combo) || Tag(combo) == kNoEnter)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // Keep Qt's popup from taking the Enter before the key press below picks and moves on.
            e->accept();
            return true;
        }
        AcceptDroppedChoice(combo);
        FocusNext(combo);
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return false;
    // A key that the focus widget ignored travels up to its parents; only its first stop counts.
    if (w->window()->focusWidget() != w)
        return false;

    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool forward = key == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
        if (QWidget* home = HomeOfEnclosingEditor(w)) {
            leaveEditorIntoHome(w, home, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (FieldOf(w)) {
            if (!leaveThroughChecks(w, NextInTabOrder(w, forward)))
                return true;
        }
        return false;
    }
    if (!enter)
        return false;
    QWidget* form = FormOf(w);
    if (!form)
        return false;
    QWidget* control = ControlOf(w);
    if (Tag(control) == kNoEnter)
        return false;
    if (qobject_cast<QPushButton*>(control) || qobject_cast<QToolButton*>(control)) {
        auto* button = static_cast<QAbstractButton*>(control);
        if (button->isEnabled())
            button->click();
        return true;
    }
    if (QPushButton* def = DefaultButton(form)) {
        def->click();
        return true;
    }
    const bool multiLine = qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
    FocusNext(w);
    // Enter still reaches a single-line control (returnPressed and the like); a multi-line box
    // would take it as a line break in the box just left.
    return multiLine;
}

// Keys go to an open drop-down first: Qt would move the focus on a Tab from there without the
// check of the list being left, and the window's accelerators do not act while it is open. So a Tab
// or an accelerator closes the list, keeping what it shows, and then acts as it acts on the closed
// list: the list's check runs before the focus leaves and may keep it there.
bool FormFilter::leavesOpenList(QKeyEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool tab = (key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(mods & (Qt::ControlModifier | Qt::AltModifier));
    const bool accelerator = (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier))
        && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
    if (!tab && !accelerator)
        return false;
    closeOpenList();
    // Sent from here the key is not spontaneous, so Qt looks for a shortcut first, as it does for a
    // key typed into the closed list.
    if (QWidget* focus = QApplication::focusWidget()) {
        QKeyEvent again(QEvent::KeyPress, key, e->modifiers(), e->text(), e->isAutoRepeat());
        QCoreApplication::sendEvent(focus, &again);
    }
    return true;
}

// An open list takes the Escape for itself: it closes (a fixed list keeps the entry it stood on, an
// editable one its text) and nothing else happens. Qt's own drop-down closes while the key is still
// being offered as a shortcut, so that the window's Escape (Close) would act too.
bool FormFilter::closesOpenList(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() != Qt::Key_Escape || mods != Qt::NoModifier)
        return false;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        if (QComboBox* list = ComboOfPopup(popup); list && list->view()->isVisible())
            list->hidePopup();
        else
            popup->hide();
    }
    e->accept();
    return true;
}

void FormFilter::onFocusOut(QWidget* w, Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason)
        press_.out = w;
    // A drop-down hands the focus back to its own control.
    if (reason == Qt::PopupFocusReason)
        return;
    // The menu bar's keys, a message or another application, another child window and the
    // window's own frame all take the focus from the field without leaving it: it is kept on the
    // window, so that the way back finds it as it was, and a click back into the window leaves
    // it through its check as a click inside the window does.
    if (!FocusAwayFromWindow(w, reason))
        return;
    QWidget* top = TabTop(w);
    auto* holder = HolderIn<LeftFieldHolder>(top);
    if (!holder)
        holder = new LeftFieldHolder(top);
    holder->field = w;
}

void FormFilter::onFocusIn(QWidget* w, Qt::FocusReason reason)
{
    // The field the window was left in, taken as the focus comes back into the window (not by
    // way of its frame, which hands the focus on).
    QWidget* top = TabTop(w);
    QPointer<QWidget> left;
    if (top && w != top) {
        if (auto* holder = HolderIn<LeftFieldHolder>(top))
            left = std::exchange(holder->field, nullptr);
    }
    QPointer<QWidget> pressedInactive = std::exchange(inactive_.press, nullptr);
    if (reason == Qt::MouseFocusReason) {
        // A click that comes back into the window leaves the field the window was left in, as a
        // click inside the window would have.
        press_.from = press_.out && !MovesOutOfWindow(press_.out, w) ? press_.out.data() : left != w ? left.data() : nullptr;
        press_.to = w;
    }
    press_.out = nullptr;
    // Back in the field the window was left in: it goes on as it was, text, selection and list.
    if (left && left == w && reason != Qt::MouseFocusReason) {
        if (inactive_.refusedField == w)
            inactive_.refusedField = nullptr;
        return;
    }
    if (reason == Qt::ActiveWindowFocusReason) {
        QPointer<QWidget> refused = std::exchange(inactive_.refusedField, nullptr);
        if (refused && ControlOf(w) != ControlOf(refused) && TabTop(w) == TabTop(refused))
            checkArrivalByClick(refused, w);
        // A click into a window left inactive (by a message, without a window manager) gives the
        // clicked box the focus only once the window is active again: that arrival leaves the
        // field the window was left in, as the click would have in an active window.
        else if (left && pressedInactive && (pressedInactive == w || w->isAncestorOf(pressedInactive))
                 && ControlOf(w) != ControlOf(left) && TabTop(left) == top)
            checkArrivalByClick(left, w);
        return;
    }
    if (restoring_ || reason == Qt::PopupFocusReason)
        return;
    inactive_.refusedField = nullptr;
    QWidget* control = ControlOf(w);
    if (!FormOf(control))
        return;
    // A box clicked selects its text once the click has left the field before it (onPress): a
    // click refused there leaves the box as it was.
    if (auto* box = qobject_cast<QLineEdit*>(w); box && control == w && selectsOnFocus(box)
        && reason != Qt::MouseFocusReason)
        SelectAllText(box);
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // Enter on an editable list moves on; it must not add the typed text to the entries.
        if (list->isEditable())
            list->setInsertPolicy(QComboBox::NoInsert);
        const QVariant drop = list->property(kDropProperty);
        if (dropLists && (!drop.isValid() || drop.toBool()))
            dropOnFocus(list);
    }
}

void FormFilter::checkArrivalByClick(QWidget* left, QWidget* arrived)
{
    // Run once the activation is done: the check may show a message of its own.
    QPointer<QWidget> from(left), to(arrived);
    QTimer::singleShot(0, left, [this, from, to] {
        if (from && to && QApplication::focusWidget() == to && from->isVisible() && from->isEnabled())
            leaveForClick(from, to);
    });
}

// A dialog or message that closes leaves the window it stood over to the window manager, which
// makes it active again; without one nothing does, and the keys typed next would reach the window
// while it does not know it has them (no focus change is told, so no field is ever left through
// its check). The window is made active again once the dialog has gone, unless another took over.
void FormFilter::handActivationBack(QWidget* window)
{
    QPointer<QWidget> back(window);
    QTimer::singleShot(0, window, [back] {
        if (back && back->isVisible() && !QApplication::activeWindow() && !QApplication::activePopupWidget())
            back->activateWindow();
    });
}

void FormFilter::dropOnFocus(QComboBox* list)
{
    QPointer<QComboBox> guard(list);
    QTimer::singleShot(0, list, [this, guard] {
        if (!guard || !guard->hasFocus())
            return;
        // A message box of a check runs its own event loop: the list waits for the check's outcome.
        if (check_.on)
            check_.deferredDrop = guard;
        else
            DropList(guard);
    });
}

// Closes an open drop-down so that the list stands as the user left it: a fixed list takes the
// entry the user moved to, as moving through the closed list would have; an editable list keeps
// its text (moving through its entries has already put the entry there).
void FormFilter::closeOpenList()
{
    QWidget* popup = QApplication::activePopupWidget();
    QComboBox* list = popup ? ComboOfPopup(popup) : nullptr;
    if (!list)
        return;
    if (list->view()->isVisible()) {
        if (!list->isEditable())
            AcceptDroppedChoice(list);
        else
            list->hidePopup();
    } else {
        popup->hide();
    }
}

bool FormFilter::onPress(QWidget* w)
{
    // Qt gives the focus to the clicked control before the press (or the wheel turn) reaches it;
    // the check of the field left runs here, and a refused press is swallowed so that a button is
    // not pressed.
    QPointer<QWidget> from = press_.from, to = press_.to;
    press_.from = press_.to = nullptr;
    if (!w->isActiveWindow())
        inactive_.press = w;
    if (!to || !(w == to || to->isAncestorOf(w) || w->isAncestorOf(to)))
        return false;
    const int boxesBefore = check_.boxes;
    if (from && from != to && !leaveForClick(from, to))
        return true;
    // The check put a question or a message up, which took the press's release: a button clicked
    // would never see it. The clerk clicked it: it acts once the check has let the focus go.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && check_.boxes != boxesBefore) {
        QPointer<QAbstractButton> clicked(button);
        QTimer::singleShot(0, button, [clicked] {
            if (clicked && clicked->isEnabled() && clicked->isVisible())
                clicked->click();
        });
        return true;
    }
    // The press that gave a text box the focus would put the caret where it fell and undo the
    // selection made on focus; swallowed, the text stays selected, ready to be typed over.
    auto* box = qobject_cast<QLineEdit*>(w);
    if (box && box == to && ControlOf(box) == box && FormOf(box) && selectsOnFocus(box)) {
        SelectAllText(box);
        return true;
    }
    return false;
}

// The mouse took the focus from `from` to `to` (a click, a wheel turn, or the window's activation
// after a refusal): it leaves `from` as Tab does. A floating editor is still shown, with what was
// typed in it, while its check runs: its home has not hidden it on the focus's way out, nor may a
// message box's own event loop. Its check stores the cell (or refuses, and the focus goes back into
// the editor); a click on a control past its grid leaves the grid through the grid's check too.
// True when the click may act, as for leaveThroughChecks.
bool FormFilter::leaveForClick(QWidget* from, QWidget* to)
{
    // A press in another window, or on the window's own frame (its title bar, its buttons, its
    // border), leaves nothing: the field keeps its window's focus.
    if (MovesOutOfWindow(from, to))
        return true;
    QPointer<QWidget> editor = EnclosingFloatingEditor(from);
    // The check's message box runs an event loop of its own, in which the clicked control may go.
    QPointer<QWidget> target(to);
    if (!leaveThroughChecks(from, to))
        return false;
    if (!target)
        return false;
    // Close and Cancel, which check nothing, drop what the editor held.
    if (editor && editor->isVisible() && editor != target && !editor->isAncestorOf(target))
        editor->hide();
    return true;
}

bool FormFilter::onShortcut(QWidget* w)
{
    QWidget* target = nullptr;
    if (auto* label = qobject_cast<QLabel*>(w))
        target = label->buddy();
    else if (qobject_cast<QAbstractButton*>(w))
        target = w;
    QWidget* focus = QApplication::focusWidget();
    if (!target || !focus || focus == target || !FieldOf(focus))
        return false;
    return !leaveThroughChecks(focus, target);
}

bool FormFilter::leaveEditorIntoHome(QWidget* from, QWidget* home, Qt::FocusReason reason)
{
    QPointer<QWidget> guard(home);
    QPointer<QWidget> editor = EnclosingFloatingEditor(from);
    if (!leaveThroughChecks(from, home))
        return false;
    if (!guard || !guard->isEnabled())
        return true;
    guard->setFocus(reason);
    if (editor && editor->isVisible())
        editor->hide();
    return true;
}

bool FormFilter::leaveThroughChecks(QWidget* from, QWidget* target)
{
    if (!from)
        return true;
    // The focus going to another window, or to the window's own frame, keeps the field as it is.
    if (MovesOutOfWindow(from, target))
        return true;
    QWidget* field = FieldOf(from);
    if (!field)
        return true;
    QWidget* home = HomeOfEnclosingEditor(from);
    const bool intoHome = home && target && (target == home || home->isAncestorOf(target));
    if (target) {
        if (target == field || field->isAncestorOf(target))
            return true;
        if (TabTop(target) != TabTop(field))
            return true;
        // Cancel and Close leave the field as it stands, a date half typed included. A floating
        // editor's way back into its own grid runs the editor's check, whatever the grid says of
        // the boxes that enter it.
        if (!CausesValidation(target) && !intoHome)
            return true;
    }
    QPointer<QWidget> grid(home);
    if (!runFieldCheck(field, from))
        return false;
    // Past the editor's grid: the grid is left as well.
    if (grid && target && !intoHome && FieldOf(grid) == grid)
        return runFieldCheck(grid, grid);
    return true;
}

bool FormFilter::runFieldCheck(QWidget* field, QWidget* back)
{
    QPointer<QWidget> fieldGuard(field), backGuard(back);
    // What a floating editor's check stores in its grid is the clerk's change of the grid.
    std::optional<UserChange> gridChange;
    if (const auto* h = HolderIn<FocusHomeHolder>(field); h && h->home)
        gridChange.emplace(h->home);
    // A date being typed is taken, or refused, before the picker's own check reads the date; a
    // required picker left empty gets its date back.
    if (auto* picker = qobject_cast<DatePicker*>(field)) {
        if (!picker->finishTyping()) {
            refocus(backGuard);
            return false;
        }
        picker->keepDate();
    }
    FieldCheckHolder* holder = fieldGuard ? CheckHolderOf(fieldGuard) : nullptr;
    if (holder && !check_.on) {
        // Every refusal of a field (a list's too) is shown from the check: an open list is closed
        // first, so that the message never stands beside it.
        closeOpenList();
        check_.deferredDrop = nullptr;
        bool ok = false;
        {
            // Unset however the check ends: a check left set would skip every check after it.
            const QScopedValueRollback<bool> running(check_.on, true);
            const ProgramChange program;
            try {
                ok = holder->check();
            } catch (const std::exception& ex) {
                prompt::message(QString::fromUtf8(ex.what()), prompt::Icon::Critical);
                ok = false;
            }
        }
        if (QPointer<QComboBox> list = std::exchange(check_.deferredDrop, nullptr); ok && list)
            dropOnFocus(list);
        // When the message leaves the window inactive (nothing gives the activation back), a click
        // into another box of the window only marks that box for the focus, and the window's
        // activation then hands it the focus with no check in between: that arrival is checked then.
        inactive_.refusedField = (!ok && backGuard && !backGuard->isActiveWindow()) ? backGuard : nullptr;
        if (!ok) {
            if (fieldGuard)
                MarkFieldUnchecked(fieldGuard);
            refocus(backGuard);
            return false;
        }
    } else if (holder) {
        // A check's own moves of the focus (a list it fills, a box it puts the focus in) check
        // nothing.
        return true;
    }
    if (fieldGuard)
        MarkFieldChecked(fieldGuard);
    return true;
}

void FormFilter::refocus(QWidget* w)
{
    if (!w || QApplication::focusWidget() == w)
        return;
    const QScopedValueRollback<bool> restoring(restoring_, true);
    w->setFocus(Qt::OtherFocusReason);
}

} // namespace

void InstallFormKeys(QWidget* form)
{
    FormFilter::instance();
    form->setProperty(kFormProperty, true);
    const auto buttons = form->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        b->setAutoDefault(false);
    // The window's controls now; the filter gives the rule to every control as it is polished.
    const auto controls = form->findChildren<QWidget*>();
    for (QWidget* w : controls)
        TakeFocusOnlyByKeyOrClick(w);
}

void TakeFocusOnlyByKeyOrClick(QWidget* control)
{
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

void SetSelectOnFocus(QWidget* lineEdit, bool on)
{
    lineEdit->setProperty(kSelectProperty, on);
}

void SetDropOnFocus(QComboBox* list, bool on)
{
    list->setProperty(kDropProperty, on);
}

void SetDropListsOnFocus(bool on)
{
    FormFilter::instance().dropLists = on;
}

void DropList(QComboBox* list)
{
    if (!list->isVisible() || !list->isEnabled() || list->count() == 0)
        return;
    if (list->isEditable()) {
        QCompleter* completer = list->completer();
        if (!completer) {
            completer = new QCompleter(list->model(), list);
            list->setCompleter(completer);
        }
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->setCompletionPrefix(list->currentText());
        completer->complete();
    } else if (!list->view()->isVisible()) {
        list->showPopup();
    }
}

bool AcceptDroppedChoice(QComboBox* list)
{
    if (list->view()->isVisible()) {
        // The view points at its first entry once it has the focus, chosen or not: only the entry
        // the list stood on or the user moved to (the selected one) is taken.
        QAbstractItemView* view = list->view();
        const QModelIndex i = view->currentIndex();
        if (i.isValid() && view->selectionModel()->isSelected(i))
            list->setCurrentIndex(i.row());
        list->hidePopup();
        return true;
    }
    QCompleter* completer = list->completer();
    if (completer && completer->popup() && completer->popup()->isVisible()) {
        QAbstractItemView* popup = completer->popup();
        const QModelIndex i = popup->currentIndex();
        // On an empty text the completer points at the first entry by itself: only an entry the user
        // moved to is taken, so a list passed over with Enter stays empty.
        const bool chosen = i.isValid() && (!list->currentText().isEmpty() || popup->selectionModel()->isSelected(i));
        if (chosen) {
            const QString text = i.data(completer->completionRole()).toString();
            const int row = list->findText(text, Qt::MatchFixedString);
            if (row >= 0)
                list->setCurrentIndex(row);
            else
                list->setEditText(text);
        }
        completer->popup()->hide();
        return true;
    }
    return false;
}

QWidget* ControlOfFocus(QWidget* focusWidget)
{
    return ControlOf(focusWidget);
}

bool FocusNext(QWidget* from)
{
    from = DeepestProxy(from);
    if (!from)
        return false;
    QWidget* target = NextInTabOrder(from, true);
    if (!target)
        return false;
    if (!FormFilter::instance().leaveThroughChecks(from, target))
        return false;
    // Qt marks a keyboard focus change only for Tab itself; without the mark the style draws no focus
    // frame on a check box or button reached with Enter, and the clerk loses track of the caret.
    target->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::TabFocusReason);
    return true;
}

void SetFieldCheck(QWidget* field, std::function<bool()> check)
{
    FormFilter::instance();
    FollowFieldState(field);
    FieldCheckHolder* holder = CheckHolderOf(field);
    if (!check) {
        delete holder;
        return;
    }
    if (!holder)
        holder = new FieldCheckHolder(field);
    holder->check = std::move(check);
}

bool HasFieldCheck(const QWidget* field)
{
    return CheckHolderOf(field) != nullptr;
}

bool MayLeaveFocusFor(QWidget* target)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == target)
        return true;
    return FormFilter::instance().leaveThroughChecks(focus, target);
}

bool CheckUncheckedFields(QWidget* window)
{
    FormFilter& filter = FormFilter::instance();
    // The floating editors of the window, each checked at its home's place in the tab order.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> editors;
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (const auto* h = HolderIn<FocusHomeHolder>(w); h && h->home)
            editors.emplace_back(w, h->home);
    }
    auto isHome = [&editors](const QWidget* w) {
        return std::any_of(editors.begin(), editors.end(), [w](const auto& e) { return e.second == w; });
    };
    std::vector<QPointer<QWidget>> order;
    int guard = 0;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && guard < 100000; w = w->nextInFocusChain(), ++guard) {
        if (!window->isAncestorOf(w) || EnclosingFloatingEditor(w))
            continue;
        if (IsFollowedField(w) || isHome(w))
            order.emplace_back(w);
    }
    auto open = [](const QWidget* w) { return w && w->isVisible() && w->isEnabled(); };
    // A field's check cannot run inside another's (reached from inside its message, the command
    // would pass the field as it stands): refused, the check under way has the say.
    auto check = [&filter](QWidget* w) { return !filter.checkRunning() && filter.runFieldCheck(w, w); };
    for (const QPointer<QWidget>& w : order) {
        for (const auto& [editor, home] : editors) {
            if (home == w && open(editor) && !IsFieldChecked(editor) && !check(editor))
                return false;
        }
        if (open(w) && !IsFieldChecked(w) && !check(w))
            return false;
    }
    return true;
}

void SetFocusHome(QWidget* editor, QWidget* home)
{
    FormFilter::instance();
    FocusHomeHolder* holder = HolderIn<FocusHomeHolder>(editor);
    if (!home) {
        delete holder;
        return;
    }
    if (!holder)
        holder = new FocusHomeHolder(editor);
    holder->home = home;
}

bool LeavesOnFocusOut(QWidget* losing, Qt::FocusReason reason)
{
    // A drop-down of the control's own hands the focus back by itself; a click leaves through the
    // check on its press.
    if (reason == Qt::PopupFocusReason || reason == Qt::MouseFocusReason)
        return false;
    return !FocusAwayFromWindow(losing, reason);
}

void SetCausesValidation(QWidget* control, bool causes)
{
    control->setProperty(kCausesProperty, causes);
}

bool CausesValidation(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant v = w->property(kCausesProperty);
        if (v.isValid() && !v.toBool())
            return false;
        if (IsTabWindow(w))
            break;
    }
    return true;
}

} // namespace ui

void EnterToTab(QWidget* activeControl, int keyCode)
{
    if (keyCode != 13 || !activeControl)
        return;
    if (ui::Tag(ui::ControlOfFocus(activeControl)) == ui::kNoEnter)
        return;
    ui::FocusNext(activeControl);
}

void EnterToTabDate(QWidget* activeControl, int keyCode)
{
    if (activeControl && qobject_cast<QDateTimeEdit*>(ui::ControlOfFocus(activeControl)))
        EnterToTab(activeControl, keyCode);
}

#include "ui/FormKeys.h"

#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"

#include <QAbstractButton>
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
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <utility>

namespace ui {

namespace {

const char* const kFormProperty = "ui_formKeys";
const char* const kSelectProperty = "ui_selectOnFocus";
const char* const kDropProperty = "ui_dropOnFocus";
const char* const kCausesProperty = "causesValidation";

// The check of a field lives in a child object, so it goes away with the field.
class FieldCheckHolder : public QObject {
public:
    explicit FieldCheckHolder(QWidget* field) : QObject(field) {}
    std::function<bool()> check;
};

template <typename Holder>
Holder* HolderIn(const QWidget* w)
{
    for (QObject* c : w->children())
        if (auto* h = dynamic_cast<Holder*>(c))
            return h;
    return nullptr;
}

FieldCheckHolder* HolderOf(const QWidget* w)
{
    return HolderIn<FieldCheckHolder>(w);
}

// The control a floating editor goes back to, kept the same way.
class FocusHomeHolder : public QObject {
public:
    explicit FocusHomeHolder(QWidget* editor) : QObject(editor) {}
    QPointer<QWidget> home;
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

// The window the tab order runs in: a top-level window or a child window of the main window.
QWidget* TabTop(QWidget* w)
{
    while (w && !w->isWindow() && w->windowType() != Qt::SubWindow)
        w = w->parentWidget();
    return w;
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

// The date picker a focus widget belongs to.
DatePicker* PickerOf(QWidget* w)
{
    for (int up = 0; w && up < 2; ++up, w = w->parentWidget()) {
        if (auto* picker = qobject_cast<DatePicker*>(w))
            return picker;
    }
    return nullptr;
}

// The same, when a date is being typed into it.
DatePicker* TypingPicker(QWidget* w)
{
    DatePicker* picker = PickerOf(w);
    return picker && picker->isTyping() ? picker : nullptr;
}

// The widget or its nearest ancestor, within its window, that holds a `Holder`.
template <typename Holder>
QWidget* NearestHolding(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (HolderIn<Holder>(w))
            return w;
        if (w->isWindow() || w->windowType() == Qt::SubWindow)
            return nullptr;
    }
    return nullptr;
}

// The field whose check guards a focus widget: the widget or the nearest ancestor with a check.
QWidget* FieldAbove(QWidget* w)
{
    return NearestHolding<FieldCheckHolder>(w);
}

// The floating editor a focus widget lies in (the editor itself, or a control inside it).
QWidget* EditorOf(QWidget* w)
{
    return NearestHolding<FocusHomeHolder>(w);
}

// The home of the floating editor a focus widget lies in (the editor, or a control inside it such
// as a list's line edit), when it lies in one.
QWidget* HomeOf(QWidget* w)
{
    QWidget* editor = EditorOf(w);
    const FocusHomeHolder* h = editor ? HolderIn<FocusHomeHolder>(editor) : nullptr;
    return h && h->home && h->home->isEnabled() && h->home->isVisible() ? h->home.data() : nullptr;
}

// Whether the user going from a floating editor to `target` goes back into the editor's home
// instead: any box of the same window outside the home. A command button acts as it is, and the
// home itself (another cell) takes the focus as it is.
bool LeadsHome(QWidget* home, QWidget* target)
{
    if (!home || !target || target == home || home->isAncestorOf(target) || TabTop(target) != TabTop(home))
        return false;
    QWidget* control = ControlOf(target);
    return !qobject_cast<QPushButton*>(control) && !qobject_cast<QToolButton*>(control);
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

    bool mayLeave(QWidget* from, QWidget* target);
    // The user leaves a floating editor for `target`: true when that took the focus back to the
    // editor's home (or kept it in the editor, refused), so that the move itself must not happen.
    bool ledHome(QWidget* from, QWidget* target);
    void goHome(QWidget* from, QWidget* home, Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    explicit FormFilter(QObject* parent) : QObject(parent) {}

    bool onKey(QWidget* w, QKeyEvent* e);
    bool leavesOpenList(QKeyEvent* e);
    bool closesOpenList(QKeyEvent* e);
    void onFocusIn(QWidget* w, Qt::FocusReason reason);
    bool onPress(QWidget* w);
    bool leftByMouse(QWidget* from, QWidget* to);
    bool onShortcut(QWidget* w);

    void dropOnFocus(QComboBox* list);
    void checkArrivalAfterRefusal(QWidget* refused, QWidget* arrived);
    static void closeOpenList();

    bool checking_ = false;
    bool restoring_ = false;
    // A list that took the focus while a field's check ran: dropped once the check has let the
    // focus go to it, never beside the check's message.
    QPointer<QComboBox> deferredDrop_;
    QPointer<QWidget> mouseOut_;
    // The field a refusal kept the focus in while its window was left inactive.
    QPointer<QWidget> refusedField_;
    QPointer<QWidget> mouseFrom_, mouseTo_;
};

bool FormFilter::eventFilter(QObject* obj, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return onKey(w, static_cast<QKeyEvent*>(e));
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
            mouseOut_ = w;
        return false;
    case QEvent::FocusIn:
        onFocusIn(w, static_cast<QFocusEvent*>(e)->reason());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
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

    if (QWidget* popup = QApplication::activePopupWidget()) {
        QComboBox* combo = ComboOfPopup(popup);
        if (combo && closesOpenList(e))
            return true;
        if (combo && leavesOpenList(e))
            return true;
        if (!enter)
            return false;
        if (!combo || !FormOf(combo) || Tag(combo) == QLatin1String("NOENTER"))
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
        if (QWidget* home = HomeOf(w)) {
            goHome(w, home, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (FieldAbove(w) || TypingPicker(w)) {
            if (!mayLeave(w, NextInTabOrder(w, forward)))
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
    if (Tag(control) == QLatin1String("NOENTER"))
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

void FormFilter::onFocusIn(QWidget* w, Qt::FocusReason reason)
{
    if (reason == Qt::MouseFocusReason) {
        mouseFrom_ = mouseOut_;
        mouseTo_ = w;
    }
    mouseOut_ = nullptr;
    if (reason == Qt::ActiveWindowFocusReason) {
        QPointer<QWidget> refused = std::exchange(refusedField_, nullptr);
        if (refused && ControlOf(w) != ControlOf(refused) && TabTop(w) == TabTop(refused))
            checkArrivalAfterRefusal(refused, w);
        return;
    }
    if (restoring_ || reason == Qt::PopupFocusReason)
        return;
    refusedField_ = nullptr;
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

void FormFilter::checkArrivalAfterRefusal(QWidget* refused, QWidget* arrived)
{
    // Run once the activation is done: the check may show a message of its own.
    QPointer<QWidget> from(refused), to(arrived);
    QTimer::singleShot(0, refused, [this, from, to] {
        if (from && to && QApplication::focusWidget() == to && from->isVisible() && from->isEnabled())
            leftByMouse(from, to);
    });
}

void FormFilter::dropOnFocus(QComboBox* list)
{
    QPointer<QComboBox> guard(list);
    QTimer::singleShot(0, list, [this, guard] {
        if (!guard || !guard->hasFocus())
            return;
        // A message box of a check runs its own event loop: the list waits for the check's outcome.
        if (checking_)
            deferredDrop_ = guard;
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
    QPointer<QWidget> from = mouseFrom_, to = mouseTo_;
    mouseFrom_ = mouseTo_ = nullptr;
    if (!to || !(w == to || to->isAncestorOf(w) || w->isAncestorOf(to)))
        return false;
    if (from && from != to && leftByMouse(from, to))
        return true;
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
// message box's own event loop. Refused, the focus goes back into the editor; a box clicked goes
// back into the editor's home, untouched; a click on the home itself (another cell), or on a
// button, goes on once the editor is hidden. True when the click must not act.
bool FormFilter::leftByMouse(QWidget* from, QWidget* to)
{
    if (ledHome(from, to))
        return true;
    QPointer<QWidget> editor = EditorOf(from);
    if (!mayLeave(from, to))
        return true;
    if (editor && to && editor != to && !editor->isAncestorOf(to))
        editor->hide();
    return false;
}

bool FormFilter::onShortcut(QWidget* w)
{
    QWidget* target = nullptr;
    if (auto* label = qobject_cast<QLabel*>(w))
        target = label->buddy();
    else if (qobject_cast<QAbstractButton*>(w))
        target = w;
    QWidget* focus = QApplication::focusWidget();
    if (!target || !focus || focus == target)
        return false;
    if (ledHome(focus, target))
        return true;
    if (!FieldAbove(focus))
        return false;
    return !mayLeave(focus, target);
}

bool FormFilter::ledHome(QWidget* from, QWidget* target)
{
    QWidget* home = HomeOf(from);
    if (!LeadsHome(home, target))
        return false;
    goHome(from, home, Qt::OtherFocusReason);
    return true;
}

void FormFilter::goHome(QWidget* from, QWidget* home, Qt::FocusReason reason)
{
    QPointer<QWidget> guard(home);
    QPointer<QWidget> editor = EditorOf(from);
    if (!mayLeave(from, home) || !guard || !guard->isEnabled())
        return;
    guard->setFocus(reason);
    if (editor && editor->isVisible())
        editor->hide();
}

bool FormFilter::mayLeave(QWidget* from, QWidget* target)
{
    if (!from)
        return true;
    // A date being typed is taken, or refused, before the focus leaves its picker, and so before
    // the picker's own check reads the date; a required picker left empty gets its date back.
    if (DatePicker* picker = PickerOf(from); picker && !(target && (target == picker || picker->isAncestorOf(target)))) {
        QPointer<QWidget> guard(from);
        if (!picker->finishTyping()) {
            if (guard && QApplication::focusWidget() != guard) {
                restoring_ = true;
                guard->setFocus(Qt::OtherFocusReason);
                restoring_ = false;
            }
            return false;
        }
        picker->keepDate();
    }
    QWidget* field = FieldAbove(from);
    if (!field)
        return true;
    if (target) {
        if (target == field || field->isAncestorOf(target))
            return true;
        if (TabTop(target) != TabTop(field))
            return true;
        // A floating editor's way back into its own grid runs the editor's check, whatever the
        // grid says of the boxes that enter it.
        QWidget* home = HomeOf(from);
        const bool intoHome = home && (target == home || home->isAncestorOf(target));
        if (!CausesValidation(target) && !intoHome)
            return true;
    }
    if (checking_)
        return true;
    FieldCheckHolder* holder = HolderOf(field);
    QPointer<QWidget> guard(from);
    // Every refusal of a field (a list's too) is shown from the check: an open list is closed first,
    // so that the message never stands beside it.
    closeOpenList();
    checking_ = true;
    deferredDrop_ = nullptr;
    bool ok = false;
    try {
        ok = holder->check();
    } catch (const std::exception& ex) {
        prompt::message(QString::fromUtf8(ex.what()), prompt::Icon::Critical);
        ok = false;
    }
    checking_ = false;
    if (QPointer<QComboBox> list = std::exchange(deferredDrop_, nullptr); ok && list)
        dropOnFocus(list);
    if (!ok && guard && QApplication::focusWidget() != guard) {
        restoring_ = true;
        guard->setFocus(Qt::OtherFocusReason);
        restoring_ = false;
    }
    // When the message leaves the window inactive (nothing gives the activation back), a click
    // into another box of the window only marks that box for the focus, and the window's
    // activation then hands it the focus with no check in between: that arrival is checked then.
    refusedField_ = (!ok && guard && !guard->isActiveWindow()) ? guard : nullptr;
    return ok;
}

} // namespace

void InstallFormKeys(QWidget* form)
{
    FormFilter::instance();
    form->setProperty(kFormProperty, true);
    const auto buttons = form->findChildren<QPushButton*>();
    for (QPushButton* b : buttons)
        b->setAutoDefault(false);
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
    if (!FormFilter::instance().mayLeave(from, target))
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
    FieldCheckHolder* holder = HolderOf(field);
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
    return HolderOf(field) != nullptr;
}

bool MayLeaveFocusFor(QWidget* target)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == target)
        return true;
    FormFilter& filter = FormFilter::instance();
    if (filter.ledHome(focus, target))
        return false;
    return filter.mayLeave(focus, target);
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

bool LeavesOnFocusOut(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::MouseFocusReason
        && reason != Qt::MenuBarFocusReason;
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
        if (w->isWindow() || w->windowType() == Qt::SubWindow)
            break;
    }
    return true;
}

} // namespace ui

void EnterToTab(QWidget* activeControl, int keyCode)
{
    if (keyCode != 13 || !activeControl)
        return;
    if (ui::Tag(ui::ControlOfFocus(activeControl)) == QLatin1String("NOENTER"))
        return;
    ui::FocusNext(activeControl);
}

void EnterToTabDate(QWidget* activeControl, int keyCode)
{
    if (activeControl && qobject_cast<QDateTimeEdit*>(ui::ControlOfFocus(activeControl)))
        EnterToTab(activeControl, keyCode);
}

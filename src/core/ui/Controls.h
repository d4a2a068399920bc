#pragma once

// Helpers that act on one control or on a whole window: tags, list item ids, the whole-window
// clear/lock/unlock walks, default dates, and the key filters of code, name and number boxes.

#include <QDate>
#include <QString>

#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;

namespace ui {

// A control's tag: "NOENTER" keeps Enter for the control itself, "val" marks a label that shows a
// computed value (emptied by ClearControls). Kept in the Qt property "tag".
inline const QString kNoEnter = QStringLiteral("NOENTER");
void SetTag(QWidget* w, const QString& tag);
QString Tag(const QWidget* w);
// The id of the row behind a box or list kept in its tag: 0 for none, stored as an empty tag.
long TagId(const QWidget* w);
void SetTagId(QWidget* w, long id);

// List entries carry the id of the row behind their text in Qt::UserRole.
void AddItem(QComboBox* list, const QString& text, long id);
void AddItem(QListWidget* list, const QString& text, long id);
// The id of an entry; 0 for an entry added without one (as an unset item data reads).
long ItemId(const QComboBox* list, int index);
long ItemId(const QListWidget* list, int row);
// The id of the selected entry; -1 when no entry is selected.
long CurrentId(const QComboBox* list);
long CurrentId(const QListWidget* list);

// Code, name, prefix, reference and number boxes refuse the apostrophe, typed or pasted: it is
// taken out of whatever reaches the box, text set from code included.
void RefuseApostrophe(QLineEdit* box);
void RefuseApostrophe(QComboBox* editableList);
// The number box of a document: only digits get in (Backspace, Enter and the editing keys work);
// a paste is held to the same rule, as TakeOnlyTyped says.
void DigitsOnly(QLineEdit* box);

// The characters a box takes typed. A typed character the rule refuses does not get in, and a
// paste (Ctrl+V, Shift+Insert, the context menu, the middle button) is taken only when each of its
// characters would be taken typed there and what the box takes of it fits the box's length;
// otherwise it is refused whole and the box keeps what it held. A figure box first drops the blanks
// and line ends around a pasted figure and the commas grouping its whole part by thousands or the
// lakh way ("1,234.50" and "12,34,567.50" are taken as 1234.50 and 1234567.50; a sign before it is
// judged as typed). A paste so cleaned is an edit of the box as any other, which undo takes back; it is
// put in at once when made by the keys, else (the menu, the middle button, a drop, an insertion)
// as the event loop turns, before anything else reaches the box. The rule is asked at each change,
// so it may follow the window's state. Text set from code is not held to it. An empty rule takes
// the box's rule away.
using CharRule = std::function<bool(QChar)>;
void TakeOnlyTyped(QLineEdit* box, CharRule takes, bool figure = true);
// What a paste into a box with that rule gives: the text as the box takes it, or a null QString
// when it is refused.
QString PastedAsTyped(const QString& pasted, const CharRule& takes, bool figure);
// A box locked while `locked` says so takes no change from the user: nothing typed, pasted,
// dropped, cut, deleted or undone gets in or out; its text may still be selected and copied, and
// text set from code is taken. The state is asked at each change, so it may follow the window's.
void LockedWhile(QLineEdit* box, std::function<bool()> locked);
// Asked from a line edit's validator: whether the change it is asked about is the user's (a key, a
// paste, a drop, an insertion) rather than text set from code.
bool ChangedByUser(const QLineEdit* box);
// What the user puts into a line edit, told apart from what it held, for the box's validator: Qt
// asks the validator before it tells of the change, so the text, the caret and the selection kept
// from the box's signals are still those before it.
class InsertionWatch {
public:
    // Follows the box's signals while `context` lives (the validator that asks).
    InsertionWatch(QLineEdit* box, QObject* context);
    // The characters the change to `after` put in (the caret at their end, as the validator is
    // given it), and where they start; empty for a change that only took away.
    QString inserted(const QString& after, int caret, qsizetype* start = nullptr) const;
    // The text the box held before the change asked about.
    const QString& heldText() const { return text_; }
    // The text the box holds now: set from code with its signals blocked, or changed as validated.
    void held(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        selStart_ = -1;
        selLength_ = 0;
        cursor_ = static_cast<int>(text.size());
    }

private:
    QString text_;
    int cursor_ = 0;
    int selStart_ = -1;
    int selLength_ = 0;
};
// The characters of a figure typed: the digits, the point and "/" (as the number keys of a grid
// cell take them once open).
bool FigureChar(QChar c);

// The character a key types into a box or a grid cell: Backspace as code 8; a null QChar for a key
// that types nothing (a modifier or a lock, a cursor or function key) and for a shortcut (Control,
// Alt or Meta held). A character typed with Shift or AltGr is the character typed.
QChar TypedChar(const QKeyEvent* e);

// Whether a key only changes a modifier or a lock (Shift, Control, Alt, AltGr, Meta, Super, Hyper,
// Caps Lock, Num Lock, Scroll Lock): it types nothing and moves nothing, so a control that acts on
// "any other key" (taking or refusing what was typed) lets it pass.
bool ChangesOnlyModifiers(const QKeyEvent* e);

// The date a new document proposes: the last document date when it lies within the financial year
// (gFrDt..gToDt), else today kept inside that year; today while no year is open.
QDate DefaultDate();

} // namespace ui

// The window-wide walks. Every control of the window is visited once, in creation order, and
// treated by its kind:
//
// | kind                                   | ClearControls        | ClearAndLockControls | UnlockControls |
// |----------------------------------------|----------------------|----------------------|----------------|
// | text box (QLineEdit, QTextEdit, ...)   | emptied              | emptied, disabled    | enabled        |
// | drop-down list (QComboBox)             | no entry (-1)        | no entry, disabled   | enabled        |
// | list box (QListWidget)                 | no entry (-1)        | no entry, disabled   | enabled        |
// | date picker (ui::DatePicker, QDateEdit)| today                | today, disabled      | enabled        |
// | check box, option button               | unchecked            | unchecked, disabled  | enabled        |
// | grid (ui::LineGrid, QTableWidget)      | one empty data row   | disabled, kept       | enabled        |
// | label                                  | emptied if tag "val" | untouched            | enabled        |
// | line (QFrame HLine/VLine)              | untouched            | untouched            | untouched      |
// | any other control (buttons, views)     | untouched            | disabled             | enabled        |
//
// Layout containers (plain widgets, frames, group boxes, tab and stacked pages, scroll areas) are
// walked into but never disabled, so that a window can enable single controls again after
// ClearAndLockControls; UnlockControls enables them too. The parts that Qt builds inside a
// control (the line edit of a list or a date picker, viewports, scroll bars) are left alone.
void ClearControls(QWidget* form);
void ClearAndLockControls(QWidget* form);
void UnlockControls(QWidget* form);

// Selects the whole text of the box, the caret at its end.
void SelectAllText(QLineEdit* box);

// With a text: the first entry whose text, trimmed and in capitals, equals the given one; none
// matches: an editable list shows the text with no entry selected, another list selects none.
// Without a text: id below 0 selects no entry; otherwise the first entry with that id, and when no
// entry has it the selection stays as it was.
void SelectComboItem(QComboBox* list, long id, const QString& text);

// Every date picker of the window gets ui::DefaultDate().
void SetDefaultDates(QWidget* form);

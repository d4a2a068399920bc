#pragma once

// The keyboard and focus conventions every window shares, and the focus veto that stands for a
// field's validation when the user leaves it.

#include <functional>

#include <Qt>

class QComboBox;
class QWidget;

namespace ui {

// Makes the window follow the key conventions:
// - Enter moves the focus to the next field exactly as Tab would, and still reaches the control
//   (a line edit still emits returnPressed) — except on a control tagged "NOENTER", which keeps
//   Enter for itself. Date pickers move on too. Enter on a push button presses it; when the window
//   has a default button (QPushButton::setDefault), Enter presses that one. A multi-line text box
//   moves on without taking the line break. Enter that picks an entry of a dropped list picks it
//   and moves on. Tab, Shift+Tab or an accelerator on a dropped list closes it (a fixed list takes
//   the entry moved to, an editable one keeps its text) and then acts as on the closed list, the
//   list's check included.
// - A line edit selects its whole text when it gets the focus (SelectAllText), unless switched off
//   with SetSelectOnFocus.
// - A list drops open when it gets the focus, unless switched off with SetDropOnFocus.
// Qt's automatic default button of dialogs is turned off on the window's buttons, so that only a
// button made default on purpose takes Enter from the fields.
void InstallFormKeys(QWidget* form);

// A control that would take the focus from a turn of the wheel over it (a list, a date picker)
// takes it only by a key or a click: the turn would otherwise change what a field shows behind the
// clerk's back. Every control of the program gets this as it is polished, once a window follows
// the keys above; a control that must hold it from its making on asks here.
void TakeFocusOnlyByKeyOrClick(QWidget* control);

// Per control switches of the got-focus behaviour above.
void SetSelectOnFocus(QWidget* lineEdit, bool on);
void SetDropOnFocus(QComboBox* list, bool on);
// Process-wide switch of the lists' drop on focus (tests that type into whole windows turn it off).
void SetDropListsOnFocus(bool on);

// Drops the list open: an editable list shows its entries under the text (so that typing goes on
// in the text), a fixed list opens its own popup.
void DropList(QComboBox* list);

// Takes the highlighted entry of the list's open popup (its own or its completer's) and closes the
// popup; false when no popup was open.
bool AcceptDroppedChoice(QComboBox* list);

// The control a focus widget stands for: the inner line edit of a list or a date picker gives that
// list or picker.
QWidget* ControlOfFocus(QWidget* focusWidget);

// Moves the focus to the next control in the tab order of the control's window, as Tab would,
// through the focus veto below. False when the focus did not move.
bool FocusNext(QWidget* from);

// The focus veto. When the user moves the focus (Tab, Enter, a mouse click, a mnemonic) from the
// field, or from a control inside it, to a control that causes validation, `check` runs first; when
// it gives false the focus stays in the field and a clicked button is not pressed. An empty check
// removes the veto. Focus set from code is not checked. The field's state is followed from then on
// (ui/FieldState.h): a check that passes makes it checked, one that refuses unchecked. A date
// picker is a field without being given a check: taking the date typed is its own.
void SetFieldCheck(QWidget* field, std::function<bool()> check);
bool HasFieldCheck(const QWidget* field);
// What a mnemonic of `target` runs before it acts: the check of the field that has the focus (and
// the taking of a date being typed there), as a click on `target` would. False when the field
// refuses to be left. For code that carries out a control's mnemonic itself.
bool MayLeaveFocusFor(QWidget* target);
// Before a command reads the window (a save, a load from links): every unchecked field of the
// window that is visible and enabled goes through its check, in tab order, an open floating editor
// at its grid's place, whatever has the focus and whatever moved it. False at the first refusal:
// its message has been shown and the focus is in that field. False too, with nothing run, when an
// unchecked field is met while a field's check runs (the command reached from inside its message):
// one check never runs inside another, and the one under way has the say.
bool CheckUncheckedFields(QWidget* window);
// Controls that do not cause validation (Cancel, Close) take the focus or a click without running
// the check of the field left. Every control causes validation unless marked here.
void SetCausesValidation(QWidget* control, bool causes);
bool CausesValidation(const QWidget* control);

// A floating editor over a cell of `home` (a line grid): Tab and Shift+Tab run the editor's check
// (which stores the cell, as Enter does) and give `home` the focus on that cell; a click on another
// cell or control, or a mnemonic, runs the editor's check and, past `home`, home's own check, then
// goes on. A refusal keeps the focus in the editor (or in `home`) with what it holds. A control that
// does not cause validation (Cancel, Close) drops what the editor held.
void SetFocusHome(QWidget* editor, QWidget* home);

// Whether a control that loses the focus for `reason` settles its leaving then (takes what was
// typed, hides a floating editor): not for a drop-down of its own, a menu or the window's
// deactivation, nor for a click, which leaves through the check on its press (and a floating
// editor is hidden by the keys above once the check lets it go). Nor when the focus has left the
// control's window for another child window of the main window (the Window menu, a click there)
// or for the window's own frame (a press on its title bar, its buttons or its border; a window
// that closes hands its focus out of itself too): the control keeps its window's focus as it
// stands, with what was typed, and
// the window gives it back when it is active again. A click back on another control of the
// window leaves it then, its check first, as a click inside the window does. Call it from the
// focus-out handler itself.
bool LeavesOnFocusOut(QWidget* losing, Qt::FocusReason reason);

} // namespace ui

// Enter (key code 13) outside a control tagged "NOENTER" moves the focus on as Tab would.
// InstallFormKeys calls these for every key of the window; they are here for code that handles
// keys itself.
void EnterToTab(QWidget* activeControl, int keyCode);
// The same for date pickers only.
void EnterToTabDate(QWidget* activeControl, int keyCode);

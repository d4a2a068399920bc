#pragma once

// Whether what a field shows has passed its check.
//
// A field is *checked* while what it shows is what last passed its check or what the program last
// put there, and *unchecked* once the user has changed it since (typed, pasted, picked from its
// list, turned the wheel in it, stepped its date, stored a cell of a grid). A save reads the window
// only once every unchecked field has been through its check, wherever the focus stands and
// whatever moved it; leaving a field still runs its check whether it is checked or not.
//
// Told apart this way:
// - a change made while a check runs (a field's own, or one that sets other fields) is the
//   program's, except one made inside UserChange (what an editor's check stores in its grid);
// - otherwise a change Qt reports as the user's (a line edit's textEdited, a list's activated), a
//   change while the field's own drop-down or calendar is open, and one made inside UserChange are
//   the user's; a change reported as the user's after Qt has already told of it (a pick from a list
//   tells its new entry first) is taken back as the user's, within the same key press or click;
// - any other change is the program's (a document shown, a window cleared, a load).

#include <QPointer>

class QWidget;

namespace ui {

// Starts following what the field shows. Every field given a check (SetFieldCheck) and every date
// picker is followed; line edits, lists, date pickers and grids (any item view) are told apart as
// above, other controls always count as checked.
void FollowFieldState(QWidget* field);
bool IsFollowedField(const QWidget* field);

// False once the user has changed the field since it last passed its check or was set by the
// program; a field not followed is checked.
bool IsFieldChecked(const QWidget* field);
// The field's check has passed: what it shows now counts as checked.
void MarkFieldChecked(QWidget* field);
// The field's check has refused, or an editor opened on a key the user typed: unchecked until its
// check passes or the program sets it.
void MarkFieldUnchecked(QWidget* field);

// Changes of the field while this lives are the user's, whatever code makes them (a grid cell
// stored from the editor the user typed into, a date the user typed taken by the picker).
class UserChange {
public:
    explicit UserChange(QWidget* field);
    ~UserChange();
    UserChange(const UserChange&) = delete;
    UserChange& operator=(const UserChange&) = delete;

private:
    QPointer<QObject> state_;
};

// Changes while this lives are the program's (a check and what it sets), except the user's above.
class ProgramChange {
public:
    ProgramChange();
    ~ProgramChange();
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;
};

// The user's hand in a change of the field made in this key press or click, told before or after
// the change itself.
void NoteUserChange(QWidget* field);
// A new key press, click, wheel turn or shortcut: the window's keys call it for every one.
void NoteInputEvent();

} // namespace ui

#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The open-window detector: before the login ends (or the company changes) every window of the
// program that is still loaded, besides the main window, is listed to the user.
namespace shell {

// Starts noting the order in which the program's windows are first shown and which ones are
// being closed; the main window calls it once. Harmless to call again.
void TrackWindows();

// Captions of the loaded windows other than the one named `exceptName` (an object name), in the
// order in which they were first shown: child windows of every MDI area, dialogs and top-level
// windows, hidden ones included. `alsoExcept` names further windows to leave out.
QStringList OpenWindowCaptions(const QString& exceptName, const QStringList& alsoExcept = {});

// Lists the open windows to the user, sets gFormsOpen and returns it.
bool CheckOpenForms(const QString& exceptName, const QStringList& alsoExcept = {});

} // namespace shell

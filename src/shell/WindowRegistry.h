#pragma once

#include <QString>

#include <functional>

class QWidget;

// The main window opens the windows of later subsystems through factories that the program
// registers at start-up, so that no library depends on a later one. Keys are menu names
// ("mnuDelCh1") or window names ("frmSales165").
namespace shell {

// Makes a new window. A child window is returned for the main window's MDI area; a factory that
// shows a modal dialog itself returns nullptr.
using WindowFactory = std::function<QWidget*(QWidget* mainWindow)>;

void RegisterWindow(const QString& key, WindowFactory factory);
bool HasWindow(const QString& key);
// nullptr when nothing is registered under the key or the factory showed a dialog itself.
QWidget* CreateRegisteredWindow(const QString& key, QWidget* mainWindow);

} // namespace shell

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

// A window that works on the document id its menu hands over in gCallDocId (the period registers).
// A new one reads gCallDocId as it is made; when its menu is chosen again while it is open, the main
// window hands it the id through this interface. The window keeps the id it was handed for all its
// runs: it never reads gCallDocId again by itself, since print dialogs change it meanwhile.
class TakesMenuDocumentId {
public:
    virtual ~TakesMenuDocumentId() = default;
    virtual void TakeDocumentId(int docId) = 0;
};

} // namespace shell

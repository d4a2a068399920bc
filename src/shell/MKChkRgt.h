#pragma once

#include "db/Connection.h"

#include <QString>

#include <vector>

class QAction;
class QObject;
class QWidget;

// Menu rights: which of a window's menus a user may use. Rights are UserRights rows keyed by user,
// company and section (the caption of the window whose menus they govern) naming the menus by
// their object names.
namespace shell {

// A menu, toolbar or other control is governed when its name ends in "1" to "5", "X" or "x".
bool IsGovernedName(const QString& name);
bool EndsInX(const QString& name);

// One control of a window as the rights procedures see it, in the window's own order: the menus
// in the order of the menu tree (a submenu's own entry before its items), then the toolbars, then
// the other named widgets.
struct WindowControl {
    enum class Kind { Menu, Toolbar, Other };
    Kind kind;
    QString name;
    QObject* object;
};
std::vector<WindowControl> WindowControls(QWidget* window);

// Visible and enabled state of a menu, toolbar or widget.
void SetControlState(const WindowControl& c, bool visible, bool enabled);
bool ControlEnabled(const WindowControl& c);
bool ControlVisible(const WindowControl& c);

struct RightsRow {
    QString menuName;
    QString rights;
};
// The rows of a user in a section of the open company (gNewId).
std::vector<RightsRow> ReadUserRights(db::Connection& secure, int userId, const QString& section);

// What the rows give one control: the last row naming it exactly counts; found is false when no
// row names it.
struct Grant {
    bool found = false;
    bool granted = false;
};
Grant GrantFor(const std::vector<RightsRow>& rows, const QString& controlName);

// Applies a user's rights to the governed menus and toolbars of the window; a user without rows
// gets LockMenus. The company id argument is not used: the open company is.
void ApplyUserRights(int userId, const QString& section, db::Connection& secure, QWidget* window, int companyId);
// Governed menus and controls named ...X visible and disabled; "User: Not log in" in panel 3.
void LockMenus(QWidget* window);
// Every menu and every control named ...X visible and enabled.
void UnlockAllMenus(QWidget* window);
// Ends the login unless other windows are open (then false and nothing changes).
bool LogOut(QWidget* window);

// The panels of the window's StatusBar2 (1 to 5).
void SetStatusPanel(QWidget* window, int panel, const QString& text);
QString StatusPanel(QWidget* window, int panel);

} // namespace shell

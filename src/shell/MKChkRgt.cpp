/*
 * Gathers a window's menus, toolbars and named widgets, leaving out anything inside its MDI area,
 * and sets whether each is visible and enabled from the user's UserRights rows. ApplyUserRights
 * reads the rows with ReadUserRights, matches each governed menu or toolbar by name with GrantFor
 * and sets its state; when there are no rows it falls back to LockMenus. LockMenus, UnlockAllMenus
 * and LogOut all go through the same WindowControls list. LogOut also resets gLoggedIn and gUserId
 * and calls SetDefaults. The status panel helpers find the labels named Panel<n> inside the
 * window's StatusBar2.
 */
#include "MKChkRgt.h"

#include "Globals.h"
#include "LibFun01.h"
#include "MKFrmChk.h"
#include "SubMainSal.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace shell {

bool IsGovernedName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Only the last character counts: "mnuDelCh1" and "tbrX" are governed, while "mnuFile" and
    // "mnuFile6" are not.
    const QChar c = name.back();
    return (c >= QLatin1Char('1') && c <= QLatin1Char('5')) || c == QLatin1Char('X') || c == QLatin1Char('x');
}

bool EndsInX(const QString& name)
{
    return name.endsWith(QLatin1Char('X')) || name.endsWith(QLatin1Char('x'));
}

namespace {

// The submenu's own entry is pushed before the recursion, so a parent comes before its items.
// Actions with empty names are still listed, unlike the widgets further down.
void addMenuActions(const QList<QAction*>& actions, std::vector<WindowControl>& out)
{
    for (QAction* a : actions) {
        out.push_back({WindowControl::Kind::Menu, a->objectName(), a});
        if (QMenu* sub = a->menu())
            addMenuActions(sub->actions(), out);
    }
}

// Child windows in the MDI area are windows of their own; their controls are not the main window's.
bool insideMdiArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QMdiArea*>(p))
            return true;
    return false;
}

} // namespace

std::vector<WindowControl> WindowControls(QWidget* window)
{
    std::vector<WindowControl> out;
    if (!window)
        return out;
    // Only a QMainWindow's menu bar gives menu entries; any other window gives toolbars and named
    // widgets only.
    if (auto* mw = qobject_cast<QMainWindow*>(window); mw && mw->menuWidget()) {
        if (auto* bar = qobject_cast<QMenuBar*>(mw->menuWidget()))
            addMenuActions(bar->actions(), out);
    }
    for (QToolBar* tb : window->findChildren<QToolBar*>())
        if (tb->window() == window && !insideMdiArea(tb, window))
            out.push_back({WindowControl::Kind::Toolbar, tb->objectName(), tb});
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Toolbars are already listed and menu popups are covered by their actions, so both are
        // skipped here. Unnamed widgets could never match a rights row.
        if (w->objectName().isEmpty() || qobject_cast<QToolBar*>(w) || qobject_cast<QMenu*>(w) || w->window() != window
            || qobject_cast<QMdiArea*>(w) || insideMdiArea(w, window))
            continue;
        out.push_back({WindowControl::Kind::Other, w->objectName(), w});
    }
    return out;
}

void SetControlState(const WindowControl& c, bool visible, bool enabled)
{
    if (auto* a = qobject_cast<QAction*>(c.object)) {
        a->setVisible(visible);
        a->setEnabled(enabled);
    } else if (auto* w = qobject_cast<QWidget*>(c.object)) {
        w->setVisible(visible);
        w->setEnabled(enabled);
    }
}

bool ControlEnabled(const WindowControl& c)
{
    if (auto* a = qobject_cast<QAction*>(c.object))
        return a->isEnabled();
    auto* w = qobject_cast<QWidget*>(c.object);
    return w && w->isEnabled();
}

bool ControlVisible(const WindowControl& c)
{
    if (auto* a = qobject_cast<QAction*>(c.object))
        return a->isVisible();
    auto* w = qobject_cast<QWidget*>(c.object);
    // This uses isHidden, so a widget that was set visible counts as visible even before its
    // window is shown.
    return w && !w->isHidden();
}

std::vector<RightsRow> ReadUserRights(db::Connection& secure, int userId, const QString& section)
{
    std::vector<RightsRow> rows;
    const auto rs = secure.query("SELECT MenuName, Rights FROM UserRights WHERE UserId = ? AND SecCd = ? AND NewId = ?",
                                 {userId, section, gNewId});
    for (const auto& r : rs)
        rows.push_back({r[0].toQString(), r[1].toQString()});
    return rows;
}

namespace {

// The stored flag read as a Boolean: a number other than 0, or the word True.
bool rightsFlag(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // "1", "-1" and "0.5" give true and "0" gives false. Text that is not a number is true only
    // when it reads "true" in any case, so "yes" is false.
    const double n = t.toDouble(&ok);
    if (ok)
        return n != 0;
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

Grant GrantFor(const std::vector<RightsRow>& rows, const QString& controlName)
{
    Grant g;
    for (const auto& r : rows) {
        // There is no break, so when two rows name the same control the later one wins.
        if (r.menuName == controlName) {
            g.found = true;
            g.granted = rightsFlag(r.rights);
        }
    }
    return g;
}

void ApplyUserRights(int userId, const QString& section, db::Connection& secure, QWidget* window, int /*companyId*/)
{
    std::vector<RightsRow> rows;
    try {
        rows = ReadUserRights(secure, userId, section);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    if (rows.empty()) {
        LockMenus(window);
        return;
    }
    for (const auto& c : WindowControls(window)) {
        // Widgets of kind Other are never set here, even when named ...1.
        if (c.kind == WindowControl::Kind::Other || !IsGovernedName(c.name))
            continue;
        const Grant g = GrantFor(rows, c.name);
        if (g.found)
            SetControlState(c, g.granted, g.granted);
        else
            SetControlState(c, !gHideMenu, false);
    }
}

void LockMenus(QWidget* window)
{
    for (const auto& c : WindowControls(window)) {
        if (c.kind == WindowControl::Kind::Menu && IsGovernedName(c.name))
            SetControlState(c, true, false);
        // This check is separate from the one above. A menu named ...X is set twice with the same
        // state, and toolbars and widgets named ...X are locked only by this check.
        if (EndsInX(c.name))
            SetControlState(c, true, false);
    }
    SetStatusPanel(window, 3, QStringLiteral("User: Not log in"));
}

void UnlockAllMenus(QWidget* window)
{
    for (const auto& c : WindowControls(window)) {
        if (c.kind == WindowControl::Kind::Menu)
            SetControlState(c, true, true);
        if (EndsInX(c.name))
            SetControlState(c, true, true);
    }
}

bool LogOut(QWidget* window)
{
    // The window's name is passed to CheckOpenForms; when other forms are open, the login state
    // stays as it was.
    if (CheckOpenForms(window ? window->objectName() : QString()))
        return false;
    gLoggedIn = false;
    gUserId = 0;
    if (window)
        window->setEnabled(true);
    for (const auto& c : WindowControls(window)) {
        // Unlike LockMenus, this also disables governed toolbars, and it leaves widgets named ...X
        // as they are.
        if (c.kind != WindowControl::Kind::Other && IsGovernedName(c.name))
            SetControlState(c, true, false);
    }
    SetDefaults();
    SetStatusPanel(window, 3, QStringLiteral("User: Not log in."));
    return true;
}

namespace {

QLabel* panelLabel(QWidget* window, int panel)
{
    if (!window)
        return nullptr;
    // StatusBar2 is looked up by name on each call. When the bar or its label is missing,
    // SetStatusPanel does nothing and StatusPanel returns an empty string.
    auto* bar = window->findChild<QStatusBar*>(QStringLiteral("StatusBar2"));
    return bar ? bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel)) : nullptr;
}

} // namespace

void SetStatusPanel(QWidget* window, int panel, const QString& text)
{
    if (QLabel* l = panelLabel(window, panel))
        l->setText(text);
}

QString StatusPanel(QWidget* window, int panel)
{
    QLabel* l = panelLabel(window, panel);
    return l ? l->text() : QString();
}

} // namespace shell

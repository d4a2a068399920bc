#pragma once

// Drives the real main window offscreen: start-up, company choice, login.

#include "MDISal.h"
#include "TestSupport.h"

#include <QSize>
#include <QString>

#include <memory>
#include <ostream>
#include "QtPrinters.h"

class QMdiSubWindow;
class QTreeWidget;
class frmLoginSal;
class frmSelAccSal;

// Readable failures.
// Lets closed windows go and queued work run.
void Settle();

// Clicks the node of a company and year tree with the key ("N1", "O2").
void ClickCompanyYear(QTreeWidget* tree, const QString& key);

// Window, then the child window's entry, clicked in the menu as the clerk does.
void ChooseInWindowMenu(MDISal& main, QMdiSubWindow* child);

class ShellTest : public ProgramFolderTest {
protected:
    void TearDown() override;

    // A main window through its whole load (support files, menus, connections, company choice).
    MDISal& startMain();
    // The same as the program makes it, the main window active on the screen, at `size` when given.
    MDISal& startActive(const QSize& size = {});
    frmSelAccSal* selection() const;
    frmLoginSal* loginWindow() const;

    // Clicks the tree node with the key ("N1", "O2") and OK.
    void chooseInSelection(const QString& key);
    // Types the name and password into the login window and clicks OK.
    void typeLogin(const QString& name, const QString& password);
    // Start-up, the demo company's year, and a login.
    MDISal& loggedIn(const QString& name, const QString& password, int yearId = 1);
    MDISal& asSuperUser(int yearId = 1) { return loggedIn(kSuperUser, kSuperPassword, yearId); }

    bool menuEnabled(const char* name) const;
    bool shown(const QString& text) const;   // a box with exactly this text was shown

    std::unique_ptr<MDISal> main_;
};

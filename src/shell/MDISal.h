#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <optional>

class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;
class QStatusBar;

// The program's main window: the MDI area that holds every other window, the menus that open
// them, the toolbar and the status bar with the company, the year and the user. It moves the
// program between its login states: no company, company open, logged in.
class MDISal : public QMainWindow {
    Q_OBJECT

public:
    // The caption is also the section under which user rights are stored.
    static const QString kCaption;

    explicit MDISal(QWidget* parent = nullptr);
    ~MDISal() override;

    // The first part of the window's load: the module's support files, every governed menu
    // disabled, the three program-wide connections. False when the program cannot go on (the user
    // has been told); the caller then ends the program.
    bool StartUp();
    // The last part of the load: the company and year selection, or the message that there is no
    // company.
    void ShowStartWindow();

    QMdiArea* mdiArea() const { return mdiArea_; }
    // A menu by its name ("mnuDelCh1"); submenus and top menus by theirs too.
    QAction* menuAction(const QString& name) const;

    // A window into the MDI area, shown; it is deleted when closed.
    QMdiSubWindow* AddChildWindow(QWidget* form);

    // The company and year selection; refused while other windows are open.
    void ShowCompanySelection();
    // The login window (brought forward when it is open already); refused while other windows are
    // open.
    void ShowLoginWindow();
    // Called by the company selection once a company and year are open.
    void CompanyOpened(const QString& companyName);

    // The menu commands, by menu name (what a click on the menu does).
    void RunMenu(const QString& name);
    // The window that a menu opened and that is still open, by window name.
    QWidget* OpenChild(const QString& windowName) const;

    // The Sales Invoice menu's form and the Sales Reports' document id (FormDef of the open company
    // and year); a missing row is told to the user.
    void OpenEntryForm(const QString& menuName);
    int GetEntryFormDocId(const QString& menuName);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void rebuildWindowMenu();
    void showNoCompanyMessage();
    // An open window is brought forward, re-titled when a title is given and, when the menu hands a
    // document id (`handsDocId`), given gCallDocId anew.
    void openRegisteredWindow(const QString& key, const QString& windowName, const QString& title = {},
                              bool handsDocId = false);
    // The entry form FormDef sets for the menu; nothing once the user has been told of a failed read
    // or a missing row.
    std::optional<QString> entryFormOrSay(const QString& menuName);
    void logOut();
    void selectCompany();
    void exitProgram();
    void toolbarClicked();
    // The button or labelled field of the active child window whose mnemonic the key is; nullptr
    // when it has none.
    QWidget* childMnemonic(const QKeyEvent* key) const;
    void runMnemonic(QWidget* target);

    QMdiArea* mdiArea_ = nullptr;
    QStyle* childFrameStyle_ = nullptr;   // the title bars of the child windows
    QToolBar* toolbar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* numPanel_ = nullptr;
    QLabel* capsPanel_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QHash<QString, QAction*> menus_;
    QHash<QString, QPointer<QWidget>> children_;   // windows opened from the menus, by window name
    QPointer<QWidget> selection_;
    QPointer<QWidget> login_;
};

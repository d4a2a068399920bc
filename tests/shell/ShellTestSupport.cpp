/*
 * Helpers drive MDISal through the same steps the clerk takes: start-up, choosing a company year
 * in the selection window, and logging in. After each step, Settle flushes deferred deletions and
 * queued events so the next window is in place. startMain or startActive creates main_.
 * chooseInSelection and typeLogin then work on the child windows found under it, and loggedIn runs
 * these three in order. TearDown drops main_ and settles before the base teardown.
 */
#include "ShellTestSupport.h"

#include "frmLoginSal.h"
#include "frmSelAccSal.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

void Settle()
{
    // processEvents on its own does not deliver DeferredDelete, so each round sends those first. A
    // round can queue more work, so the loop runs a fixed four rounds rather than waiting until
    // nothing is left.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void ShellTest::TearDown()
{
    // The main window and the deletions it queues are flushed before the program folder is torn
    // down.
    main_.reset();
    Settle();
    ProgramFolderTest::TearDown();
}

MDISal& ShellTest::startMain()
{
    main_ = std::make_unique<MDISal>();
    EXPECT_TRUE(main_->StartUp());
    main_->show();
    main_->ShowStartWindow();
    Settle();
    return *main_;
}

MDISal& ShellTest::startActive(const QSize& size)
{
    main_ = std::make_unique<MDISal>();
    EXPECT_TRUE(main_->StartUp());
    // A default QSize is invalid, so the window keeps its own size unless a size is given.
    if (size.isValid())
        main_->resize(size);
    main_->show();
    main_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    main_->ShowStartWindow();
    Settle();
    return *main_;
}

frmSelAccSal* ShellTest::selection() const
{
    // Returns null before a main window exists. Otherwise it returns the first matching child.
    return main_ ? main_->findChild<frmSelAccSal*>() : nullptr;
}

frmLoginSal* ShellTest::loginWindow() const
{
    return main_ ? main_->findChild<frmLoginSal*>() : nullptr;
}

void ClickCompanyYear(QTreeWidget* tree, const QString& key)
{
    QTreeWidgetItem* item = nullptr;
    // The loop keeps the last node whose UserRole data equals the key, for example "O1". The node
    // is scrolled into view first so that its centre falls inside the viewport for the click.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            item = *it;
    ASSERT_NE(item, nullptr) << key.toStdString();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void ShellTest::chooseInSelection(const QString& key)
{
    frmSelAccSal* form = selection();
    // A failed ASSERT here leaves this helper only. The calling test carries on.
    ASSERT_NE(form, nullptr);
    ClickCompanyYear(form->TvwNewOld, key);
    QTest::mouseClick(form->cmdOk, Qt::LeftButton);
    Settle();
}

void ShellTest::typeLogin(const QString& name, const QString& password)
{
    frmLoginSal* form = loginWindow();
    ASSERT_NE(form, nullptr);
    // Both boxes are cleared first, because keyClicks appends to any text left from an earlier
    // attempt.
    form->txtUserName->clear();
    form->txtPassword->clear();
    QTest::keyClicks(form->txtUserName, name);
    QTest::keyClicks(form->txtPassword, password);
    QTest::mouseClick(form->cmdOK, Qt::LeftButton);
    Settle();
}

MDISal& ShellTest::loggedIn(const QString& name, const QString& password, int yearId)
{
    startMain();
    // The key is "O" followed by the year id, so yearId 2 gives "O2".
    chooseInSelection(QStringLiteral("O%1").arg(yearId));
    typeLogin(name, password);
    return *main_;
}

bool ShellTest::menuEnabled(const char* name) const
{
    QAction* a = main_->menuAction(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    // An action counts only if it is both enabled and visible. A missing name records a failure
    // and returns false.
    return a && a->isEnabled() && a->isVisible();
}

bool ShellTest::shown(const QString& text) const
{
    // Matches the text exactly against every prompt shown since the last clear.
    for (const auto& s : prompts.shown())
        if (s.text == text)
            return true;
    return false;
}

void ChooseInWindowMenu(MDISal& main, QMdiSubWindow* child)
{
    auto* menu = main.findChild<QMenu*>(QStringLiteral("mnuWind"));
    ASSERT_NE(menu, nullptr);
    // The menu is popped up at a fixed point and the helper waits until it is exposed, so that
    // actionGeometry gives real positions. The entry chosen is the last action whose text ends
    // with the child window's title.
    menu->popup(main.mapToGlobal(QPoint(200, 30)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(child->windowTitle()))
            entry = a;
    ASSERT_NE(entry, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    Settle();
}

#pragma once

// A window driven as a clerk drives it: keys go to the control with the focus, Enter moves on, and a
// key on a grid cell opens the cell's floating editor. Window fixtures take these from here.

#include "ui/LineGrid.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

struct WindowKeys {
    static QWidget* focused() { return QApplication::focusWidget(); }

    // Shows a window as the program would (without blocking) and makes it the active window.
    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    // Runs `act` on the modal dialog as soon as its exec has shown it.
    static void whenModal(std::function<void(QDialog&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
    }

    static void focus(QWidget* c)
    {
        c->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    static void enter()
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // Types into whatever has the focus, then Enter.
    static void typeEnter(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        if (!text.isEmpty())
            QTest::keyClicks(focused(), text);
        enter();
    }

    // A key on a grid cell opens its editor seeded with the key; the rest goes into the editor and
    // Enter commits it.
    static void typeCell(ui::LineGrid* g, int row, int col, const QString& text, bool commit = true)
    {
        focus(g);
        g->moveTo(row, col);
        QTest::keyClicks(g, text.left(1));
        QCoreApplication::processEvents();
        if (text.size() > 1 && focused() && focused() != g)
            QTest::keyClicks(focused(), text.mid(1));
        if (commit && focused() && focused() != g) {
            QTest::keyClick(focused(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }
};

#pragma once

// Two entry windows side by side in the child window area of a main window with a menu bar, as
// the program shows its document windows: a code box with a check, a date, a line grid whose name
// column has an editable list (checked on its way out, as the document windows check a product
// name) and an OK button.

#include "ChildFrames.h"
#include "Prompt.h"
#include "ui/ChildWindowFrame.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

struct MdiWindows : ChildFrames {
    // The checks a form ran, kept apart from it: its window's close box deletes the form.
    struct Checks {
        int code = 0;
        int name = 0;
    };

    class Form : public QWidget {
    public:
        enum Col { Sr, Name, Qty, Cols };

        QLineEdit* code = new QLineEdit(this);
        ui::DatePicker* date = new ui::DatePicker(this);
        ui::LineGrid* grid = new ui::LineGrid(this);
        QComboBox* names = new QComboBox;
        QPushButton* ok = new QPushButton(QStringLiteral("OK"), this);
        Checks& checks;
        bool refuseName = false;

        explicit Form(Checks& counted)
            : checks(counted)
        {
            auto* layout = new QVBoxLayout(this);
            for (QWidget* w : std::initializer_list<QWidget*>{code, date, grid, ok})
                layout->addWidget(w);
            grid->setColumns({QStringLiteral("Sr"), QStringLiteral("Name"), QStringLiteral("Qty")});
            grid->setColumnKind(Qty, ui::LineGrid::EditKind::Number);
            grid->setColumnWidth(Name, 180);
            names->setEditable(true);
            names->addItems({QStringLiteral("Ball Bearing 6204"), QStringLiteral("Gear Box")});
            grid->setListEditor(Name, names);
            ui::SetFieldCheck(code, [this] {
                ++checks.code;
                return code->text() != QLatin1String("bad");
            });
            ui::SetFieldCheck(names, [this] {
                ++checks.name;
                if (refuseName) {
                    prompt::message(QStringLiteral("The following product not found in master."));
                    return false;
                }
                grid->setText(grid->row(), Name, names->currentText());
                return true;
            });
            ui::InstallFormKeys(this);
        }

        void focus(QWidget* w)
        {
            w->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
        }

        // A name typed into the grid's list, its drop-down shut with Escape (the text stays).
        void typeName(const QString& name)
        {
            focus(grid);
            grid->moveTo(1, Name);
            QTest::keyClicks(grid, name.left(1));
            QCoreApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), name.mid(1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
    };

    QMainWindow main;
    QMdiArea& area = *new QMdiArea;
    Checks checksA;
    Checks checksB;
    Form& a = *new Form(checksA);
    Form& b = *new Form(checksB);
    QMdiSubWindow* frameA = nullptr;
    QMdiSubWindow* frameB = nullptr;

    MdiWindows()
    {
        main.setCentralWidget(&area);
        main.menuBar()->addMenu(QStringLiteral("&Window"));
        frameA = ui::ChildWindowFrame::add(area, &a);
        frameB = ui::ChildWindowFrame::add(area, &b);
        frameA->setWindowTitle(QStringLiteral("A"));
        frameB->setWindowTitle(QStringLiteral("B"));
        frameA->setGeometry(0, 0, 420, 380);
        frameB->setGeometry(440, 0, 420, 380);
        main.resize(900, 450);
        main.show();
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        frameB->show();
        frameA->show();
        area.setActiveSubWindow(frameA);
        QCoreApplication::processEvents();
        keepActive();
    }

    // Alt pressed and let go, as the clerk's keyboard sends it: the menu bar takes the keys.
    void pressAlt()
    {
        QWindow* window = main.windowHandle();
        QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(window, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::processEvents();
    }

    // On a display the window manager (or, without one, the server's handing of the input focus
    // from a window of an earlier test) may still move the main window's activation a moment after
    // it was given: the test goes on once it has stayed with the main window.
    void keepActive()
    {
        QTest::qWait(50);
        if (!main.isActiveWindow()) {
            main.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        }
    }
};

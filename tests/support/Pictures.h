#pragma once

// What the programs that take pictures of the windows share: a demo installation with its company's
// later year open, the keys a clerk types, and a window saved as a PNG. They are not tests; they run
// under a display (xvfb-run) with the folder for the pictures as their argument.

#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "SubMainSal.h"
#include "ui/LineGrid.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace pictures {

// The folder the pictures go to: the program's argument, else /tmp.
inline QString OutputFolder(int argc, char** argv)
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
}

// The demo installation in `dir`, its company's later year opened for the superuser; with
// `withDocuments`, as `brevant-install --demo` makes it (both companies with their documents). Create
// the scripted prompt first, so that nothing waits for an answer. False (with the reason printed)
// when it cannot be opened.
inline bool OpenDemoCompany(const QTemporaryDir& dir, bool withDocuments = false)
{
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("demo"));
    o.dbPassword = QStringLiteral("picture-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("qv");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    o.withDocuments = withDocuments;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    gcnDataSet = OpenDatabase(gDataSetDbPath);
    if (!OpenCompany(1, 2, *gcnSys))
        return false;
    gUserId = -1;
    return true;
}

inline void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

inline bool save(QWidget& w, const QString& path)
{
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Text typed into a control, then Enter (into whatever has the focus by then). No control: the keys
// go where QTest sends them, to the active window.
inline void key(QWidget* w, const QString& text, bool enter = true)
{
    if (w)
        w->setFocus();
    if (!text.isEmpty())
        QTest::keyClicks(w, text);
    if (enter)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    settle();
}

// A key on a grid cell opens its floating editor; the rest of the text goes there and Enter commits it.
inline void cell(ui::LineGrid* g, int row, int col, const QString& text)
{
    g->setFocus();
    g->moveTo(row, col);
    QTest::keyClicks(g, text.left(1));
    if (text.size() > 1)
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

} // namespace pictures

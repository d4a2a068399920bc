// Pictures of the demo as a newcomer meets it: the company choice, then each company's clerk with
// the order, amendment, schedule, challan and invoice windows showing the demo's documents, each
// document's print dialog, the fixed-layout invoice window as it opens (not maximised), and the
// executed link report's window with the report it writes (a PDF). Not a test; run it under a
// display of 1366x768 (xvfb-run -a -s "-screen 0 1366x768x24"), or offscreen, with the folder for
// the pictures as its argument.

#include "DocumentWindow.h"
#include "Globals.h"
#include "Installer.h"
#include "MDISal.h"
#include "Prompt.h"
#include "RegisterWindows.h"
#include "ReportEngine.h"
#include "RptPendLink.h"
#include "SubMainSal.h"
#include "frmLoginSal.h"
#include "frmSOSch.h"
#include "frmSelAccSal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

bool save(QWidget& w, const QString& path)
{
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The screen as the user sees it (the window alone where the platform has no screen to grab).
bool shot(QWidget& w, const QString& path)
{
    settle();
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (screen.isNull())
        screen = w.grab();
    const bool ok = screen.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The dialog that `open` shows modally, pictured over the main window and closed.
bool dialogShot(QWidget& main, const std::function<void()>& open, const QString& path)
{
    bool ok = false;
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || seen)
            return;
        seen = true;
        QTimer::singleShot(200, d, [&main, &ok, d, path] {
            ok = shot(main, path);
            d->reject();
        });
    });
    poll.start(20);
    open();
    poll.stop();
    settle();
    if (!seen)
        std::fprintf(stderr, "no dialog came for %s\n", qPrintable(path));
    return ok;
}

// The company choice of the year with the key ("O2"), and the clerk's login.
bool logIn(MDISal& main, const QString& yearKey)
{
    main.ShowStartWindow();
    settle();
    auto* sel = main.findChild<frmSelAccSal*>();
    if (!sel)
        return false;
    for (QTreeWidgetItemIterator it(sel->TvwNewOld); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == yearKey)
            sel->TvwNewOld->setCurrentItem(*it);
    sel->cmdOk->click();
    settle();
    auto* login = main.findChild<frmLoginSal*>();
    if (!login)
        return false;
    login->txtUserName->setText(QStringLiteral("clerk"));
    login->txtPassword->setText(QStringLiteral("clerk"));
    login->cmdOK->click();
    settle();
    return gLoggedIn;
}

// The menu's document window with the document of the number shown, maximised in the main window.
// A window without a number box of its own (the schedule) finds it through its search.
bool picture(MDISal& main, const QString& menu, const QString& number, const QString& path)
{
    main.RunMenu(menu);
    settle();
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? dynamic_cast<DocumentWindow*>(sub->widget()) : nullptr;
    if (!w) {
        std::fprintf(stderr, "%s opened no document window\n", qPrintable(menu));
        return false;
    }
    sub->showMaximized();
    if (w->TxtDocNo->isEnabled()) {
        w->TxtDocNo->setText(number);
        w->LoadDocumentByNo();
    } else {
        ScheduleServices().searchSchedule = [id = number.toLong()](QWidget*) { return id; };
        w->cmdSearch->click();
    }
    settle();
    bool ok = save(main, path);
    QString dialog = path;
    dialog.replace(QStringLiteral(".png"), QStringLiteral("-print-dialog.png"));
    ok = dialogShot(main, [w] { w->CmdPrint->click(); }, dialog) && ok;
    sub->close();
    settle();
    return ok;
}

// The executed link report of the definition: its window, and the report it writes to the file.
bool executedReport(MDISal& main, const QString& definition, const QString& out)
{
    main.RunMenu(QStringLiteral("mnuExRpts1"));
    settle();
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<RptNonPendLink*>(sub->widget()) : nullptr;
    if (!w) {
        std::fprintf(stderr, "the executed report did not open\n");
        return false;
    }
    w->CboLink->setFocus();
    w->CboLink->lineEdit()->selectAll();
    QTest::keyClicks(w->CboLink->lineEdit(), definition);
    QTest::keyClick(w->CboLink->lineEdit(), Qt::Key_Return);
    settle();
    w->optFile->click();
    w->txtFileName->setText(QStringLiteral("executed-report.pdf"));
    bool ok = shot(main, out + QStringLiteral("/demo1-executed-report-window.png"));
    w->cmdOk->click();
    settle();
    const QString pdf = out + QStringLiteral("/demo1-executed-report.pdf");
    QFile::remove(pdf);
    ok = QFile::copy(QDir(gAppPath).filePath(QStringLiteral("executed-report.pdf")), pdf) && ok;
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(pdf));
    sub->close();
    settle();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir dir;
    InstallOptions o;
    o.folder = dir.filePath(QStringLiteral("demo"));
    o.dbPassword = QStringLiteral("picture-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("qv");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    o.withDocuments = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    prompt::ScriptedPrompt prompts;   // the welcome box would stand in front of the pictures
    RegisterWindows();
    report::EngineReportRunner reportRunner;
    report::InstallRunner(&reportRunner);

    MDISal main;
    if (!main.StartUp())
        return 1;
    main.resize(1366, 768);
    main.show();
    main.ShowStartWindow();
    settle();
    bool ok = save(main, out + QStringLiteral("/demo-select-company.png"));

    struct Shot { const char* menu; const char* number; const char* name; };
    const Shot engineering[] = {
        {"mnuSalOrd1", "1", "demo1-order"},      {"mnuSOAmend1", "1", "demo1-amendment"},
        {"mnuSOSch1", "1", "demo1-schedule"},    {"mnuDelCh1", "2", "demo1-challan"},
        {"mnuSal1", "1", "demo1-invoice165"},
    };
    const Shot castings[] = {{"mnuDelCh1", "1", "demo2-challan"}, {"mnuSal1", "2", "demo2-invoice161"}};
    if (!logIn(main, QStringLiteral("O2")))
        return 1;
    for (const Shot& s : engineering)
        ok = picture(main, QString::fromLatin1(s.menu), QString::fromLatin1(s.number),
                     out + QStringLiteral("/%1.png").arg(QString::fromLatin1(s.name))) && ok;
    ok = executedReport(main, QStringLiteral("Sales Order to Delivery Challan"), out) && ok;
    main.RunMenu(QStringLiteral("mnuLogOut"));
    settle();
    if (!logIn(main, QStringLiteral("O4")))
        return 1;
    for (const Shot& s : castings)
        ok = picture(main, QString::fromLatin1(s.menu), QString::fromLatin1(s.number),
                     out + QStringLiteral("/%1.png").arg(QString::fromLatin1(s.name))) && ok;
    // The widest window as it opens, not maximised: all of it on the screen.
    main.RunMenu(QStringLiteral("mnuSal1"));
    ok = shot(main, out + QStringLiteral("/demo2-invoice161-as-opened.png")) && ok;
    return ok ? 0 : 1;
}

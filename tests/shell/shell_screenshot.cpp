// Pictures of the main window for a look at its layout: the company choice, the login and the
// window after the superuser's login, on a fresh demo installation. Not a test; run it under a
// display (xvfb-run) with the folder for the pictures as its argument.

#include "Globals.h"
#include "Installer.h"
#include "MDISal.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "UserMngSal.h"
#include "frmAbout.h"
#include "frmLoginSal.h"
#include "frmSelAccSal.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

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
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    prompt::ScriptedPrompt prompts;   // the welcome box would stand in front of the picture

    MDISal main;
    if (!main.StartUp())
        return 1;
    main.resize(1280, 800);
    main.show();
    main.ShowStartWindow();
    settle();
    save(main, out + QStringLiteral("/shell-select-company.png"));

    auto* sel = main.findChild<frmSelAccSal*>();
    QTreeWidgetItem* year = sel->TvwNewOld->topLevelItem(0)->child(0);
    sel->TvwNewOld->setCurrentItem(year);
    sel->cmdOk->click();
    settle();
    save(main, out + QStringLiteral("/shell-login.png"));

    auto* login = main.findChild<frmLoginSal*>();
    login->txtUserName->setText(QStringLiteral("qv"));
    login->txtPassword->setText(QStringLiteral("qv"));
    login->cmdOK->click();
    settle();
    const bool ok = save(main, out + QStringLiteral("/shell-main-window.png"));

    main.RunMenu(QStringLiteral("mnuUsrRights1"));
    auto* rights = main.findChild<UserMngSal*>();
    rights->Combo1->setCurrentIndex(0);
    emit rights->Combo1->activated(0);
    rights->Combo2->setCurrentIndex(0);
    rights->cmdLoadRights->click();
    settle();
    save(main, out + QStringLiteral("/shell-user-rights.png"));

    main.RunMenu(QStringLiteral("mnuAbt"));
    settle();
    if (auto* about = main.findChild<frmAbout*>())
        save(*about, out + QStringLiteral("/shell-about.png"));
    return ok ? 0 : 1;
}

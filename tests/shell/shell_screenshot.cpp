// Pictures of the main window and the administration windows for a look at their layout, as the
// program shows them on a screen of 1366x768: the company choice, the login, the window after the
// superuser's login, the user rights, the user master, the user master behind the user rights with
// the caption of each to be read, and again with a dialog in front, the change of password, the print format
// definition, the print margin setting, the account master, the second company picker and About,
// on a fresh demo installation. Not a test; run it under a display (xvfb-run -a -s "-screen 0
// 1366x768x24") with the folder for the pictures as its argument. Each picture is of the whole
// screen, so that a window that does not fit shows as it does to the user.

#include "Pictures.h"

#include "AdminWindows.h"
#include "MDISal.h"
#include "Prompt.h"
#include "ShellForms.h"
#include "UserMngSal.h"
#include "WindowRegistry.h"
#include "frmLoginSal.h"
#include "frmPrntFrmt.h"
#include "frmSelAccSal.h"
#include "frmSelCompWIP.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// The screen as the user sees it; the main window alone where the platform has no screen to grab.
bool shot(QWidget& main, const QString& path)
{
    settle();
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    if (screen.isNull())
        screen = main.grab();
    const bool ok = screen.save(path);
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(path), screen.width(), screen.height());
    return ok;
}

// The menu's window pictured and closed again.
bool menuShot(MDISal& main, const char* menu, const char* window, const QString& path)
{
    main.RunMenu(QString::fromLatin1(menu));
    settle();
    QWidget* w = main.OpenChild(QString::fromLatin1(window));
    if (!w) {
        std::fprintf(stderr, "%s opened no %s\n", menu, window);
        return false;
    }
    const bool ok = shot(main, path);
    shell::CloseForm(w);
    settle();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = pictures::OutputFolder(argc, argv);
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
    RegisterAdminWindows();
    // A list that opens as its box takes the focus would stand in front of its window.
    ui::SetDropListsOnFocus(false);

    // As the program shows it: maximised, or where nothing maximises it the size of the screen.
    MDISal main;
    if (!main.StartUp())
        return 1;
    main.showMaximized();
    main.ShowStartWindow();
    bool ok = shot(main, out + QStringLiteral("/shell-select-company.png"));

    auto* sel = main.findChild<frmSelAccSal*>();
    QTreeWidgetItem* year = sel->TvwNewOld->topLevelItem(0)->child(1);
    sel->TvwNewOld->setCurrentItem(year);
    sel->cmdOk->click();
    ok = shot(main, out + QStringLiteral("/shell-login.png")) && ok;

    auto* login = main.findChild<frmLoginSal*>();
    login->txtUserName->setText(QStringLiteral("qv"));
    login->txtPassword->setText(QStringLiteral("qv"));
    login->cmdOK->click();
    ok = shot(main, out + QStringLiteral("/shell-main-window.png")) && ok;

    main.RunMenu(QStringLiteral("mnuUsrRights1"));
    auto* rights = main.findChild<UserMngSal*>();
    rights->Combo1->setCurrentIndex(0);
    emit rights->Combo1->activated(0);
    rights->Combo2->setCurrentIndex(0);
    rights->cmdLoadRights->click();
    ok = shot(main, out + QStringLiteral("/shell-user-rights.png")) && ok;
    shell::CloseForm(rights);
    settle();

    ok = menuShot(main, "mnuUsrMst1", "frmUserMaster", out + QStringLiteral("/shell-user-master.png")) && ok;

    // Two child windows, the one in front covering the title bar behind it from its middle on; then
    // a dialog in front of both.
    main.RunMenu(QStringLiteral("mnuUsrMst1"));
    main.RunMenu(QStringLiteral("mnuUsrRights1"));
    settle();
    if (QWidget* users = main.OpenChild(QStringLiteral("frmUserMaster")); users && main.OpenChild(QStringLiteral("UserMngSal"))) {
        QWidget* usersFrame = users->parentWidget();
        usersFrame->move(0, 0);
        main.OpenChild(QStringLiteral("UserMngSal"))->parentWidget()->move(usersFrame->width() / 2, 0);
        ok = shot(main, out + QStringLiteral("/shell-two-windows.png")) && ok;
        frmSelCompWIP picker(&main);
        picker.setWindowTitle(QStringLiteral("Select Company"));
        if (picker.OpenConnection(gAppPath)) {
            picker.show();
            picker.move(usersFrame->mapToGlobal(QPoint(usersFrame->width() / 4, 0)));
            ok = shot(main, out + QStringLiteral("/shell-two-windows-dialog.png")) && ok;
            picker.reject();
        }
        shell::CloseForm(main.OpenChild(QStringLiteral("UserMngSal")));
        shell::CloseForm(users);
        settle();
    } else {
        ok = false;
    }
    ok = menuShot(main, "mnuChPWD1", "frmChangePwd", out + QStringLiteral("/shell-change-password.png")) && ok;

    // The print formats of the first document listed.
    main.RunMenu(QStringLiteral("mnuDocPrnFrmtDef1"));
    settle();
    if (auto* formats = qobject_cast<frmPrntFrmt*>(main.OpenChild(QStringLiteral("frmPrntFrmt")))) {
        if (formats->lstPrnt->count() > 0)
            formats->lstPrnt->setCurrentRow(0);
        ok = shot(main, out + QStringLiteral("/shell-print-formats.png")) && ok;
        shell::CloseForm(formats);
        settle();
    } else {
        ok = false;
    }
    ok = menuShot(main, "mnuMrgSet1", "frmPrnFrmt", out + QStringLiteral("/shell-print-margins.png")) && ok;

    if (QWidget* accounts = shell::CreateRegisteredWindow(QStringLiteral("frmActMst"), &main)) {
        main.AddChildWindow(accounts);
        ok = shot(main, out + QStringLiteral("/shell-account-master.png")) && ok;
        shell::CloseForm(accounts);
        settle();
    }

    {
        frmSelCompWIP picker(&main);
        picker.setWindowTitle(QStringLiteral("Select Company"));
        if (picker.OpenConnection(gAppPath)) {
            picker.show();
            ok = shot(main, out + QStringLiteral("/shell-second-company-picker.png")) && ok;
            picker.reject();
        }
    }

    main.RunMenu(QStringLiteral("mnuAbt"));
    ok = shot(main, out + QStringLiteral("/shell-about.png")) && ok;
    return ok ? 0 : 1;
}

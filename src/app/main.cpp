#include "Globals.h"
#include "MDISal.h"
#include "Prompt.h"
#include "RegisterWindows.h"
#include "ReportEngine.h"
#include "StartupProbe.h"
#include "SubMainSal.h"
#include "db/OpenedAhead.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <dlfcn.h>
#include <optional>
#include <thread>

namespace {

// Fontconfig's set-up (reading its configuration and its font caches) is what Qt's font database
// does first, on the main thread, when the first text is laid out. Made on a thread of its own
// while Qt starts, it is found made (a second FcInit does nothing). Fontconfig comes loaded with
// Qt's libraries where Qt draws text through it; elsewhere nothing is started.
std::jthread prepareFonts()
{
    using Init = int (*)();
    if (auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit")))
        return std::jthread(init);
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    const StartupProbe probe = TakeStartupProbe(argc, argv);
    if (probe == StartupProbe::Bare)
        return RunBareWindow(argc, argv);
    std::jthread fonts = prepareFonts();

    // The program folder is the executable's (read from the link Qt reads it from), or the single
    // argument. It is known before Qt starts, so that the three files the main window opens are
    // opened while Qt starts, each on a core of its own.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    QString error;
    const bool installed = InitApplication(folder, &error);
    std::optional<db::OpenedAhead> opened;
    if (installed)
        opened.emplace(std::vector<std::string>{gSettingsDbPath.toStdString(), gSysDbPath.toStdString(),
                                                gDataSetDbPath.toStdString()},
                       gDbPassword.toStdString());

    QApplication app(argc, argv);
    QApplication::setApplicationName(prompt::kAppTitle);
    if (!installed) {
        prompt::message(error, prompt::Icon::Critical);
        return 1;
    }
    RegisterWindows();
    report::EngineReportRunner reportRunner;
    report::InstallRunner(&reportRunner);

    MDISal mainWindow;
    if (!mainWindow.StartUp())
        return 1;
    if (probe == StartupProbe::Picker)
        EndWhenDrawn(app, QStringLiteral("frmSelAccSal"));
    mainWindow.showMaximized();
    // The company choice comes once the main window stands on the screen.
    QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.ShowStartWindow(); });
    return app.exec();
}

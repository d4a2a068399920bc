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

#include <optional>

int main(int argc, char** argv)
{
    const StartupProbe probe = TakeStartupProbe(argc, argv);
    if (probe == StartupProbe::Bare)
        return RunBareWindow(argc, argv);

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

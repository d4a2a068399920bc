#include "Globals.h"
#include "MDISal.h"
#include "Prompt.h"
#include "RegisterWindows.h"
#include "ReportEngine.h"
#include "SubMainSal.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(prompt::kAppTitle);

    // The program folder is the executable's, or the single argument.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QApplication::applicationDirPath();
    QString error;
    if (!InitApplication(folder, &error)) {
        prompt::message(error, prompt::Icon::Critical);
        return 1;
    }
    RegisterWindows();
    report::EngineReportRunner reportRunner;
    report::InstallRunner(&reportRunner);

    MDISal mainWindow;
    if (!mainWindow.StartUp())
        return 1;
    mainWindow.showMaximized();
    // The company choice comes once the main window stands on the screen.
    QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.ShowStartWindow(); });
    return app.exec();
}

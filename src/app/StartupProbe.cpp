/*
 * Takes the start-up probe out of the arguments and ends the program once a named widget has first
 * been painted, writing "drawn" on its output. The watcher is installed as an application-wide
 * event filter, so it sees every widget's events, and it exits through a zero timer once the paint
 * has finished.
 */
#include "StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class DrawnWatcher : public QObject {
public:
    DrawnWatcher(QApplication& app, const QString& objectName) : QObject(&app), app_(app), name_(objectName) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() && watched->objectName() == name_) {
            seen_ = true;
            // Reported once the paint has gone through and the event loop is back.
            QTimer::singleShot(0, &app_, [this] {
                std::fputs("drawn\n", stdout);
                std::fflush(stdout);
                app_.exit(0);
            });
        }
        // Returning false lets every event, the paint included, go on as usual.
        return false;
    }

private:
    QApplication& app_;
    QString name_;
    bool seen_ = false;
};

} // namespace

StartupProbe TakeStartupProbe(int& argc, char** argv)
{
    if (argc < 2)
        return StartupProbe::None;
    StartupProbe probe = StartupProbe::None;
    if (std::strcmp(argv[1], "--startup-probe=picker") == 0)
        probe = StartupProbe::Picker;
    else if (std::strcmp(argv[1], "--startup-probe=bare") == 0)
        probe = StartupProbe::Bare;
    else
        return StartupProbe::None;
    // The shift runs up to argv[argc], so the terminating null moves down too; with argc 3,
    // argv[1] takes argv[2], argv[2] takes the null, and argc becomes 2.
    for (int i = 1; i + 1 <= argc; ++i)
        argv[i] = argv[i + 1];
    --argc;
    return probe;
}

void EndWhenDrawn(QApplication& app, const QString& objectName)
{
    // The watcher's parent is the application, which deletes it.
    app.installEventFilter(new DrawnWatcher(app, objectName));
}

int RunBareWindow(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("bare"));
    EndWhenDrawn(app, window.objectName());
    window.showMaximized();
    return app.exec();
}

#include "Globals.h"
#include "Prompt.h"
#include "SubMainSal.h"

#include <QApplication>
#include <QMainWindow>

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
    QMainWindow w;
    w.setWindowTitle(prompt::kAppTitle);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}

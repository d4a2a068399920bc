// Creates a program folder for the sales module.
//   brevant-install --folder DIR --db-password PW --superuser NAME --superuser-password PW
//                   [--text-printer CMD] [--demo]

#include "Installer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// Returns 0 on success, 1 when CreateInstallation fails, and 2 when a required option is missing.
int main(int argc, char** argv)
{
    // The application object must exist before p.process(app), which reads the arguments from it.
    // process() also ends the program itself on --help or on an unknown option.
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Creates the program folder of the sales module."));
    p.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Program folder to create."), QStringLiteral("dir"));
    const QCommandLineOption password(QStringLiteral("db-password"), QStringLiteral("Database password."), QStringLiteral("password"));
    const QCommandLineOption superUser(QStringLiteral("superuser"), QStringLiteral("Login name of the superuser."), QStringLiteral("name"));
    const QCommandLineOption superPass(QStringLiteral("superuser-password"), QStringLiteral("Password of the superuser."), QStringLiteral("password"));
    // When --text-printer is not given, p.value(printer) returns the default "lp -o raw".
    const QCommandLineOption printer(QStringLiteral("text-printer"), QStringLiteral("Device file or command for text-mode prints; a command is run without a shell, with the print file's name added at the end."), QStringLiteral("target"), QStringLiteral("lp -o raw"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Add the demo: two companies with a few weeks of documents."));
    p.addOptions({folder, password, superUser, superPass, printer, demo});
    p.process(app);
    // All four of these have no default. Leaving out any one prints the full help to stderr and
    // returns 2, so a usage error is told apart from a failed installation.
    if (!p.isSet(folder) || !p.isSet(password) || !p.isSet(superUser) || !p.isSet(superPass)) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    InstallOptions o;
    o.folder = p.value(folder);
    o.dbPassword = p.value(password);
    o.superUser = p.value(superUser);
    o.superUserPassword = p.value(superPass);
    o.textPrinter = p.value(printer);
    o.demo = p.isSet(demo);
    // Documents are added only together with the demo companies.
    o.withDocuments = o.demo;
    QString error;
    // On failure CreateInstallation leaves its reason in error, which is printed after the
    // program's name.
    if (!CreateInstallation(o, &error)) {
        std::fprintf(stderr, "brevant-install: %s\n", qPrintable(error));
        return 1;
    }
    // For example, "--folder /opt/sales --demo" prints "Created the program folder /opt/sales with
    // the demo companies."
    std::printf("Created the program folder %s%s.\n", qPrintable(o.folder), o.demo ? " with the demo companies" : "");
    return 0;
}

#pragma once

// The installation a benchmark runs on: the demo installation made by the installation tool in a
// temporary folder, the program's start-up run on it and the demo company opened on its first year,
// as the company selection does. A failure ends the run with a message naming the benchmark.

#include "Company.h"
#include "Globals.h"
#include "Installer.h"
#include "SubMainSal.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// The program folder made in `dir`.
inline QString OpenDemoCompany(const QTemporaryDir& dir, const char* program)
{
    InstallOptions o;
    o.folder = QDir(dir.path()).filePath(QStringLiteral("program"));
    o.dbPassword = QStringLiteral("bench-pass");
    o.superUser = QStringLiteral("qv");
    o.superUserPassword = QStringLiteral("bench-super");
    o.textPrinter = QStringLiteral("cat");
    o.demo = true;
    QString error;
    if (!CreateInstallation(o, &error) || !InitApplication(o.folder, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.toStdString().c_str());
        std::exit(1);
    }
    gcnSys = OpenDatabase(gSysDbPath);
    gcnSys2 = gcnSys;
    if (!OpenCompany(1, 1, *gcnSys)) {
        std::fprintf(stderr, "%s: the demo company does not open\n", program);
        std::exit(1);
    }
    return o.folder;
}

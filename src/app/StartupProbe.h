#pragma once

// The start-up benchmark's probe (bench/bench_startup.cpp), given as the program's first argument:
// "--startup-probe=picker" starts the program as usual, "--startup-probe=bare" shows a bare window
// instead; once the company picker, or the bare window, has been drawn, the program writes "drawn"
// on its output and ends.

class QApplication;
class QString;

enum class StartupProbe { None, Picker, Bare };

// The probe asked for, taken out of the arguments so that the rest reads them as usual.
StartupProbe TakeStartupProbe(int& argc, char** argv);

// Ends the run as soon as the widget named `objectName` has been painted.
void EndWhenDrawn(QApplication& app, const QString& objectName);

// The bare window of the same program: Qt's start and one window drawn, nothing else.
int RunBareWindow(int argc, char** argv);

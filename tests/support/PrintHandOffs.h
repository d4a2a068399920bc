#pragma once

// The document windows' print hook answered by a recorder: what a window hands its print dialog
// (gCallDocId, gPrintTrnId, gAmtWords and the window that prints), with no dialog shown. The
// dialogs themselves are the report tests' business.

#include "DocumentWindow.h"
#include "Globals.h"

#include <QString>
#include <QWidget>

#include <vector>

struct PrintHandOff {
    int callDocId = 0;
    long printTrnId = 0;
    QString amtWords;
    QString window;   // the objectName of the window that prints
};

class PrintHandOffs {
public:
    // Puts the recorder into DocumentServices(); the fixture restores the services it saved.
    void install()
    {
        DocumentServices().showPrintDialog = [this](QWidget* window) {
            shown.push_back({gCallDocId, gPrintTrnId, gAmtWords, window ? window->objectName() : QString()});
        };
    }

    std::vector<PrintHandOff> shown;
};

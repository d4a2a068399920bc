#pragma once

// The busy cursor over the whole program while a step the user waits for is at work (a report run,
// a list built from a year's documents, a grid filled from the lines drawn on): set for the
// object's life and put back however the step ends. They nest. A box the step puts up meanwhile
// is read under the normal cursor (Prompt.cpp).

#include <QCursor>
#include <QGuiApplication>

namespace ui {

class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace ui

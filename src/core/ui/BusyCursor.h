#pragma once

// The busy cursor over the whole program while a step the user waits for is at work (a report run,
// a list built from a year's documents, a grid filled from the lines drawn on): set for the
// object's life and put back however the step ends. They nest. A box or dialog the step puts up
// meanwhile is read under the normal cursor (NormalCursor).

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

// The normal cursor for the object's life where a busy cursor stands: a box or dialog put up during
// a busy step waits for the user, who reads and answers it as ever; the busy cursor comes back
// with the answer.
class NormalCursor {
public:
    NormalCursor()
    {
        if (busy_)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor()
    {
        if (busy_)
            QGuiApplication::restoreOverrideCursor();
    }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;

private:
    const bool busy_ = QGuiApplication::overrideCursor() != nullptr;
};

} // namespace ui

#pragma once

// Where a merge or import run reports how far it has got: the window shows it on its title box and
// its two progress bars; a test or a benchmark may record it or ignore it.

#include <QString>

namespace merge {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // The run begins: the title box and the rows bar are shown.
    virtual void runStarted() {}
    // A phase with a title: the title box is cleared and shows it.
    virtual void showTitle(const QString& title) { (void)title; }
    // A phase begins: the rows bar goes to 0.
    virtual void phaseStarted() {}
    // The phase's source holds that many rows (only said when there is at least one).
    virtual void phaseRows(int rows) { (void)rows; }
    // One source row done, whether it was added or matched.
    virtual void rowDone() {}
    // One item of several steps (a product being added): the steps bar is shown at 0 of `steps`.
    virtual void itemStarted(int steps) { (void)steps; }
    virtual void itemStep(int step) { (void)step; }
    // The item is done: the steps bar is hidden.
    virtual void itemFinished() {}
    // The run is over: the bars are hidden and the title box is cleared.
    virtual void runFinished() {}
};

} // namespace merge

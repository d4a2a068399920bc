#pragma once

// A report run's progress as the clerk sees it: from the run's first step a busy cursor, and once
// the run has taken about a second a modal progress dialog over the window whose run it is, moving
// through the whole run, with Cancel. Between steps the event loop gets a turn, so the program
// keeps repainting; meanwhile no window but the progress dialog takes a key, a click or a close, so
// that nothing can start a second run or close a window under the running one. Esc is the one
// exception: pressed anywhere from the run's first step on, shown dialog or not, it stops the run.
// When the run is over (finish(), or the end of the object's life) the cursor, the dialog and the
// guard are gone.
// A message or a question the run puts through the prompt service meanwhile is shown with them set
// aside (a normal cursor, the box taking input), and they come back when it is answered.
//
// A window's own bar (the link reports') may show the same value: shown during the run, hidden
// after.

#include "RunProgress.h"

#include "ui/BusyCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

class QProgressBar;
class QWidget;

namespace report {

class RunProgressDialog : public RunProgress {
public:
    explicit RunProgressDialog(QWidget* window,
                               std::initializer_list<Stage> stages = {Stage::Reading, Stage::Layout, Stage::Pages},
                               QProgressBar* bar = nullptr);
    ~RunProgressDialog() override;

    // The dialog while the run goes on (hidden for its first second), null before and after.
    QProgressDialog* dialog() const { return dialog_; }

protected:
    void changed() override;
    void ticked() override;
    void ended() override;

private:
    class Guard;
    class AsidePrompt;

    void startBusy();
    void stepAside();
    void stepBack();
    void turn(bool always);

    QPointer<QWidget> window_;
    QPointer<QProgressBar> bar_;
    std::unique_ptr<ui::BusyCursor> cursor_;
    QPointer<QProgressDialog> dialog_;
    std::unique_ptr<Guard> guard_;
    std::unique_ptr<AsidePrompt> prompt_;
    bool dialogWasShown_ = false;
    // The keys were the dialog's when a box set it aside, and it has not been given them back yet.
    bool keysWithDialog_ = false;
    // Another program took the keys from a window of the run.
    bool keysElsewhere_ = false;
    QElapsedTimer clock_;
    qint64 lastTurn_ = 0;
    bool shownStage_ = false;
    Stage labelStage_ = Stage::Collecting;
};

// The window a run's own windows (its preview, its progress dialog) stand over: the active window,
// or, when that is a run's progress dialog, the window that one stands over. A window made a child
// of the progress dialog would go with it at the end of the run.
QWidget* RunWindow();

} // namespace report

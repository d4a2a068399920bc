#pragma once

// How far a report run has got, and whether the user wants it stopped. The engine tells it at the
// boundaries of its loops: the rows read and put through the template, the layout cut into pages,
// the pages painted. Every step answers whether the run may go on; a run told no stops where it is,
// writes nothing more and leaves no output behind (ReportOutput.h). The program's windows show it
// (RunProgressDialog.h); a test may record it; a null pointer wherever one is taken tells nobody.
//
// The whole run is one scale from 0 to kTotal, on which each stage the run goes through takes a
// share of its own, so that the value moves through the reading, the layout and the pages alike
// and a stage that is skipped (a report that fails, a stage a run has not got) still ends at kTotal.

#include <initializer_list>
#include <vector>

namespace report {

class RunProgress {
public:
    // In the order a run comes to them. Collecting is a report's own work before the engine reads
    // (the link reports fill their work tables).
    enum class Stage { Collecting, Reading, Layout, Pages };

    static constexpr int kTotal = 1000;

    explicit RunProgress(std::initializer_list<Stage> stages = {Stage::Reading, Stage::Layout, Stage::Pages});
    virtual ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // A stage begins with `steps` steps (fewer than one count as one); the stages before it that
    // the run did not come to count as done. A stage the run was not made with takes no share.
    // False once the run is to stop.
    bool begin(Stage stage, int steps);
    // `done` of the stage's steps are done. False once the run is to stop.
    bool advance(int done);
    // The run is at work inside a step that cannot tell how far it has got (a query): the window
    // may take its turn as between steps. False once the run is to stop.
    bool tick();
    // The run is over, made or not: a run begun and not stopped stands at kTotal. Told once; later
    // calls and steps change nothing.
    void finish();

    // Stops the run: every later begin and advance answers false.
    void cancel();

    bool cancelled() const { return cancelled_; }
    bool finished() const { return finished_; }
    Stage stage() const { return stage_; }
    // Where the whole run stands, 0 to kTotal.
    int value() const { return value_; }

protected:
    // The value moved, a stage began or the run is still working (the value may stay). A window
    // shows it here and gives the event loop a turn, in which the user may cancel().
    virtual void changed() {}
    // tick(): the value stands, the run goes on. A window gives the event loop its turn here too.
    virtual void ticked() {}
    // The run is over (finish()): a window takes its busy signs away.
    virtual void ended() {}

private:
    struct Span {
        int first;
        int width;
    };
    Span span(Stage stage) const;
    int at(Stage stage, int done) const;

    std::vector<Stage> stages_;
    Stage stage_ = Stage::Collecting;
    int steps_ = 1;
    int value_ = 0;
    bool begun_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
};

} // namespace report

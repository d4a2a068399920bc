#include "RunProgress.h"

#include <algorithm>

namespace report {

namespace {

// The share of the scale each stage takes, as a register of a year spends its time: the rows read
// and put through the template take little, the text laid out and cut into pages and the pages
// painted about as long as each other. A link report's work tables take a fifth.
int weight(RunProgress::Stage stage)
{
    switch (stage) {
    case RunProgress::Stage::Collecting: return 20;
    case RunProgress::Stage::Reading: return 10;
    case RunProgress::Stage::Layout: return 45;
    case RunProgress::Stage::Pages: return 45;
    }
    return 0;
}

} // namespace

RunProgress::RunProgress(std::initializer_list<Stage> stages) : stages_(stages) {}

RunProgress::~RunProgress() = default;

RunProgress::Span RunProgress::span(Stage stage) const
{
    int all = 0;
    int before = 0;
    bool known = false;
    for (Stage s : stages_) {
        all += weight(s);
        if (s == stage)
            known = true;
        else if (s < stage)
            before += weight(s);
    }
    if (all == 0)
        return {0, 0};
    const int first = before * kTotal / all;
    return {first, known ? (before + weight(stage)) * kTotal / all - first : 0};
}

int RunProgress::at(Stage stage, int done) const
{
    const Span s = span(stage);
    return s.first + static_cast<int>(static_cast<long long>(s.width) * std::clamp(done, 0, steps_) / steps_);
}

bool RunProgress::begin(Stage stage, int steps)
{
    if (cancelled_ || finished_)
        return !cancelled_;
    stage_ = stage;
    steps_ = std::max(1, steps);
    begun_ = true;
    // A stage never takes the value back: a run that paints its pages a second time (the preview's
    // print button) goes on from where it stands.
    value_ = std::max(value_, at(stage, 0));
    changed();
    return !cancelled_;
}

bool RunProgress::advance(int done)
{
    if (cancelled_ || finished_ || !begun_)
        return !cancelled_;
    const int value = std::max(value_, at(stage_, done));
    if (value != value_) {
        value_ = value;
        changed();
    }
    return !cancelled_;
}

bool RunProgress::stillWorking()
{
    if (cancelled_ || finished_ || !begun_)
        return !cancelled_;
    changed();
    return !cancelled_;
}

void RunProgress::finish()
{
    if (finished_)
        return;
    if (begun_ && !cancelled_ && value_ != kTotal) {
        value_ = kTotal;
        changed();
    }
    finished_ = true;
    ended();
}

void RunProgress::cancel()
{
    cancelled_ = true;
}

} // namespace report

// Every document kind saved from two program processes at once, and from a process killed in the
// middle of its saves: nothing is lost, nothing is left half, nothing of two saves is mixed.

#include "DocumentKinds.h"

#include "Globals.h"

namespace {

// The table of document kinds.
using DocumentKinds = ::testing::Types<ChallanRow, Sales165Row, Sales165PostingsRow, Sales161Row, OrderRow,
                                       AmendmentRow, ScheduleRow>;

template <class Row>
class DocumentProcesses : public Row {};

TYPED_TEST_SUITE(DocumentProcesses, DocumentKinds);

TYPED_TEST(DocumentProcesses, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    // Every document is typed with number 1: from the second save on, the number is taken meanwhile.
    const processes::SaveOne save = this->prepare(kLines, kPerProcess);
    ASSERT_FALSE(this->HasFatalFailure());
    processes::RunTwoProcesses(save, kPerProcess);
    ASSERT_FALSE(this->HasFatalFailure());

    EXPECT_EQ(this->expectWhole(*gcnYear, kLines), 2 * kPerProcess);
    this->expectApart(*gcnYear, kPerProcess, kLines);
}

TYPED_TEST(DocumentProcesses, KilledInTheMiddleOfASaveLeavesTheFileAsBefore)
{
    constexpr int kLines = TypeParam::kKillLines;
    const processes::SaveOne save = this->prepare(kLines, 0);
    ASSERT_FALSE(this->HasFatalFailure());
    const long long saved = processes::KillInTheMiddleOfSaves(
        save, TypeParam::kKill, [this](db::Connection& cn) { return this->expectWhole(cn, kLines); });
    EXPECT_GT(saved, 0);
}

} // namespace

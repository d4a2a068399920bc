// Saves from several program processes at once, and processes killed in the middle of a save.

#include "ChallanFixture.h"

#include "TwoProcesses.h"
#include "lookups/PendingBalance.h"

#include <QFile>

#include <csignal>
#include <random>
#include <sys/wait.h>

namespace {

using namespace twoprocesses;

class ChallanProcessTest : public ChallanTest {
protected:
    // Every challan in the file is whole: header, its lines, stock entry and lines, tie row, both
    // offers with all lines, and its draw. Returns the number of challans.
    long long expectWhole(db::Connection& cn, int lines)
    {
        const long long challans = cn.query("SELECT count(*) FROM SP WHERE DocId = 164").at(0, 0).toInt();
        const std::string perLine = std::to_string(lines);
        auto q = [&](const std::string& sql) { return cn.query(sql).at(0, 0).toInt(); };
        EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE DocId = 164 AND (SELECT count(*) FROM SPDet d WHERE d.SPId = s.SPId) <> " +
                    perLine),
                  0);
        EXPECT_EQ(q("SELECT count(*) FROM SPDet WHERE SPId NOT IN (SELECT SPId FROM SP)"), 0);
        EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE DocId = 164 AND (SELECT count(*) FROM MdlsDefM m WHERE m.MdlId = 19 "
                    "AND m.EngnId = 2 AND m.MdlFrTrnId = s.SPId AND m.EngnFrTrnId IN (SELECT SF1Id FROM SF1)) <> 1"),
                  0);
        EXPECT_EQ(q("SELECT count(*) FROM SF1"), challans);
        EXPECT_EQ(q("SELECT count(*) FROM MdlsDefM"), challans);
        EXPECT_EQ(q("SELECT count(*) FROM SF1 f WHERE (SELECT count(*) FROM SF2 d WHERE d.SF1Id = f.SF1Id) <> " + perLine), 0);
        EXPECT_EQ(q("SELECT count(*) FROM SF2 WHERE SF1Id NOT IN (SELECT SF1Id FROM SF1)"), 0);
        EXPECT_EQ(q("SELECT count(*) FROM LnkNew1 WHERE DocType = '1'"), 2 * challans);
        EXPECT_EQ(q("SELECT count(*) FROM LnkNew1 o WHERE DocType = '1' AND (o.TrnId NOT IN (SELECT SPId FROM SP) OR "
                    "(SELECT count(*) FROM LnkNew2 l WHERE l.LnkNew1Id = o.LnkNew1Id) <> " + perLine + ")"),
                  0);
        EXPECT_EQ(q("SELECT count(*) FROM LnkNew2 WHERE LnkNew1Id NOT IN (SELECT LnkNew1Id FROM LnkNew1)"), 0);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn1"), challans);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"), 0);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn2"), challans);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn3"), lines * challans);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn3 WHERE LnkTrn2Id NOT IN (SELECT LnkTrn2Id FROM LnkTrn2) "
                    "OR LnkTrn1Id NOT IN (SELECT LnkTrn1Id FROM LnkTrn1)"),
                  0);
        return challans;
    }

    // A challan of `lines` lines drawn from the order offer, typed number 1: from the second save on,
    // every number is taken meanwhile.
    DeliveryChallan drawnChallan(long offer, int lines)
    {
        std::vector<DrawSpec> draws;
        for (int i = 0; i < lines; ++i)
            draws.push_back({offer, 1 + i % 6, 1, 10});
        return makeLinkedChallan(1, draws);
    }
};

TEST_F(ChallanProcessTest, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    const long offer = addOrderOffer(1, 7, {{1, 1e6, 10}, {2, 1e6, 10}, {3, 1e6, 10}});
    const DeliveryChallan challan = drawnChallan(offer, kLines);
    int failedHere = -1, failedThere = -1;
    ASSERT_TRUE(SaveInTwoProcesses([&] { return ChallanStore().SaveDocument(challan, false).ok(); }, kPerProcess,
                                   failedHere, failedThere));
    EXPECT_EQ(failedHere, 0);
    EXPECT_EQ(failedThere, 0);

    EXPECT_EQ(expectWhole(*gcnYear, kLines), 2 * kPerProcess);
    // Every challan has its own number: 1 to 30 in the series, none twice.
    const auto numbers = gcnYear->query("SELECT count(DISTINCT DocNo), min(DocNo), max(DocNo) FROM SP WHERE DocId = 164");
    EXPECT_EQ(numbers.at(0, 0).toInt(), 2 * kPerProcess);
    EXPECT_EQ(numbers.at(0, 1).toInt(), 1);
    EXPECT_EQ(numbers.at(0, 2).toInt(), 2 * kPerProcess);
    EXPECT_EQ(count("SELECT count(DISTINCT DocNo) FROM SF1"), 2 * kPerProcess);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE UserId = 1"), kPerProcess);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE UserId = 2"), kPerProcess);
    // The base lost exactly what was drawn.
    EXPECT_DOUBLE_EQ(GetPendingQtyAllYears(1, 1, 1, DocTypeOrder, 1, QStringLiteral("SO"), 7, day(1), 31, 1, *gcnSys)
                         .value_or(-1),
                     1e6 - 2 * kPerProcess);
}

TEST_F(ChallanProcessTest, SavesAtOnceNeverDrawBeyondTheBalance)
{
    // Both clerks were shown a balance of 20 of each product; between them they try to take 30.
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    const long offer = addOrderOffer(1, 7, {{1, 20, 10}, {2, 20, 10}, {3, 20, 10}});
    const DeliveryChallan challan = drawnChallan(offer, kLines);
    int failedHere = -1, failedThere = -1;
    ASSERT_TRUE(SaveInTwoProcesses([&] { return ChallanStore().SaveDocument(challan, false).ok(); }, kPerProcess,
                                   failedHere, failedThere));

    // Twenty saves took the balance whole; every later one was refused with entry's message.
    EXPECT_EQ(failedHere + failedThere, 2 * kPerProcess - 20);
    EXPECT_EQ(expectWhole(*gcnYear, kLines), 20);
    for (long prd : {1, 2, 3})
        EXPECT_DOUBLE_EQ(GetPendingQtyAllYears(1, 1, 1, DocTypeOrder, 1, QStringLiteral("SO"), 7, day(1), 31, prd,
                                               *gcnSys)
                             .value_or(-1),
                         0)
            << "product " << prd;
    // One more is refused with entry's message at its first line, and nothing of it stays.
    prompts.clear();
    const SaveResult r = ChallanStore().SaveDocument(challan, false);
    EXPECT_EQ(r.status, SaveResult::Status::Refused);
    EXPECT_EQ(r.check.lineIndex, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
    EXPECT_EQ(expectWhole(*gcnYear, kLines), 20);
}

TEST_F(ChallanProcessTest, KilledInTheMiddleOfASaveLeavesTheFileAsBefore)
{
    constexpr int kRounds = 12;
    constexpr int kLines = 20;
    const long offer = addOrderOffer(1, 7, {{1, 1e6, 10}, {2, 1e6, 10}, {3, 1e6, 10}, {4, 1e6, 10}, {5, 1e6, 10},
                                            {6, 1e6, 10}});
    const DeliveryChallan challan = drawnChallan(offer, kLines);
    const std::string yearPath = gYearDbPath.toStdString();
    CloseAll();

    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> pause(1, 60);
    int killedMidWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            if (!OpenForThisProcess())
                _exit(100);
            WriteByte(ready[1]);
            for (;;)
                ChallanStore().SaveDocument(challan, false);
        }
        close(ready[1]);
        const bool started = ReadByte(ready[0]);
        close(ready[0]);
        usleep(static_cast<useconds_t>(pause(random)) * 1000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(status));
        if (QFile::exists(QString::fromStdString(yearPath) + QStringLiteral("-journal")))
            ++killedMidWrite;

        // The next opener rolls a half-written save back; the file is sound and holds whole challans.
        auto cn = OpenDatabase(QString::fromStdString(yearPath));
        EXPECT_EQ(cn->query("PRAGMA integrity_check").at(0, 0).toText(), "ok") << "round " << round;
        expectWhole(*cn, kLines);
    }
    auto cn = OpenDatabase(QString::fromStdString(yearPath));
    const long long saved = expectWhole(*cn, kLines);
    std::printf("[          ] %d of %d kills hit an open write; %lld challans saved whole\n", killedMidWrite, kRounds,
                saved);
    EXPECT_GT(saved, 0);
}

} // namespace

// A process killed in the middle of an invoice save that also writes the automatic production
// documents and settles the party's open items: the next opener finds the file as it was before
// that save, every invoice whole with what it posted.

#include "PostingsFixture.h"

#include "TwoProcesses.h"

#include <QFile>

#include <csignal>
#include <random>
#include <sys/wait.h>

namespace {

using namespace twoprocesses;

class PostingsProcessTest : public PostingsTest {
protected:
    // Every invoice of the file whole: its issue and receipt documents with their entries, ties and
    // System rows, its adjustment of the receipt, and the party's items matching its vouchers.
    // Returns the number of invoices.
    static long long expectWhole(db::Connection& cn, int lines)
    {
        auto q = [&](const std::string& sql) { return cn.query(sql).at(0, 0).toInt(); };
        const long long n = q("SELECT count(*) FROM SP WHERE DocId = 165");
        EXPECT_EQ(q("SELECT count(*) FROM SP WHERE DocId = 179 AND DocPref = 'Auto'"), n);
        EXPECT_EQ(q("SELECT count(*) FROM SP WHERE DocId = 180 AND DocPref = 'Auto'"), n);
        EXPECT_EQ(q("SELECT count(DISTINCT DocNo) FROM SP WHERE DocId = 179"), n);
        EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE s.DocId = 165 AND (SELECT count(*) FROM System y WHERE "
                    "y.ScrId = s.SPId AND y.DstId IN (SELECT SPId FROM SP WHERE DocId IN (179, 180))) <> 2"),
                  0);
        EXPECT_EQ(q("SELECT count(*) FROM System"), 2 * n);
        EXPECT_EQ(q("SELECT count(*) FROM PSF1"), 2 * n);
        EXPECT_EQ(q("SELECT count(*) FROM SF1"), 3 * n);
        EXPECT_EQ(q("SELECT count(*) FROM MdlsDefM"), 6 * n);
        EXPECT_EQ(q("SELECT count(*) FROM MdlsDefM m WHERE m.EngnId = 3 AND m.EngnFrTrnId NOT IN (SELECT PSF1Id FROM PSF1)"),
                  0);
        // Each line of gear boxes issues two inputs and is received once.
        EXPECT_EQ(q("SELECT count(*) FROM PSF2"), 3 * lines * n);
        EXPECT_EQ(q("SELECT count(*) FROM SF2"), 4 * lines * n);
        EXPECT_EQ(q("SELECT count(*) FROM SPDet"), 4 * lines * n);
        EXPECT_EQ(q("SELECT count(*) FROM File1"), n + 1);
        // Each invoice settles itself against the receipt, whole.
        EXPECT_EQ(q("SELECT count(*) FROM AgA2"), n);
        EXPECT_EQ(q("SELECT count(*) FROM AgA1"), 1);
        const auto balance = cn.query(
            "SELECT (SELECT coalesce(sum(CASE WHEN trim(a.ActEffect) = '1' THEN 1 ELSE -1 END * (a.DocAmt - "
            "(SELECT coalesce(sum(j.AdjAmt), 0) FROM AgA2 j WHERE j.AgA1Id = a.AgA1Id))), 0) FROM AgA1 a), "
            "(SELECT coalesce(sum(CASE WHEN trim(ActEffect) = '1' THEN DocAmt ELSE -DocAmt END), 0) FROM File1)");
        EXPECT_NEAR(balance.at(0, 0).toDouble(), balance.at(0, 1).toDouble(), 0.001);
        return n;
    }
};

TEST_F(PostingsProcessTest, KilledInTheMiddleOfASaveWithProductionAndAdjustmentLeavesTheFileAsBefore)
{
    constexpr int kRounds = 12;
    constexpr int kLines = 12;
    addBom(1, 4, gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    addReceipt(1, day(1), 1e8);
    std::vector<LineSpec> specs(kLines, LineSpec{4, 1, 2450});
    const Invoice invoice = makeInvoice(InvoiceKind::Sales165, specs);
    const std::string yearPath = gYearDbPath.toStdString();
    CloseAll();

    std::mt19937 random(20240612);
    std::uniform_int_distribution<int> pause(1, 80);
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
            for (;;) {
                InvoiceStore store;
                InvoicePostingSteps steps(QStringLiteral("3"), std::nullopt);
                store.setSteps(&steps);
                store.SaveDocument(invoice);
            }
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

        // The next opener rolls a half-written save back.
        auto cn = OpenDatabase(QString::fromStdString(yearPath));
        EXPECT_EQ(cn->query("PRAGMA integrity_check").at(0, 0).toText(), "ok") << "round " << round;
        SCOPED_TRACE(round);
        expectWhole(*cn, kLines);
    }
    auto cn = OpenDatabase(QString::fromStdString(yearPath));
    const long long saved = expectWhole(*cn, kLines);
    std::printf("[          ] %d of %d kills hit an open write; %lld invoices saved whole\n", killedMidWrite, kRounds,
                saved);
    EXPECT_GT(saved, 0);
}

} // namespace

// Orders saved from two program processes at once into one year file.

#include "OrderFixture.h"

#include "Company.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

class OrderProcessTest : public OrderTest {
protected:
    // A forked process must not share a database handle with its parent: everything is closed
    // before the fork and each process opens the company for itself, as a program start does.
    void closeAll()
    {
        CloseYearFileConnections();
        ResetGlobals();
    }

    static bool openForThisProcess()
    {
        try {
            gcnSys = OpenDatabase(gSysDbPath);
            gcnSys2 = gcnSys;
            gcnDataSet = OpenDatabase(gDataSetDbPath);
        } catch (const db::DbError&) {
            return false;
        }
        return OpenCompany(1, 1, *gcnSys);
    }

    static void writeByte(int fd)
    {
        const char c = 'x';
        while (write(fd, &c, 1) < 0 && errno == EINTR) {
        }
    }
    static bool readByte(int fd)
    {
        char c;
        ssize_t n;
        while ((n = read(fd, &c, 1)) < 0 && errno == EINTR) {
        }
        return n == 1;
    }
};

TEST_F(OrderProcessTest, TwoProcessesSavingAtOnceGetTheirOwnIdsNumbersAndWholeOffers)
{
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    // Every order is typed as number 1: from the second save on, the number is taken meanwhile.
    const SalesOrder order = makeOrder({{1, 2, 95}, {2, 1, 160}, {3, 4, 210}});
    closeAll();

    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    auto run = [&]() {
        int failed = 0;
        for (int i = 0; i < kPerProcess; ++i)
            if (!OrderStore().SaveDocument(order, false, false).ok())
                ++failed;
        return failed;
    };
    if (child == 0) {
        close(ready[0]);
        close(go[1]);
        if (!openForThisProcess())
            _exit(100);
        gUserId = 2;
        writeByte(ready[1]);
        if (!readByte(go[0]))
            _exit(101);
        const int failed = run();
        gcnYear.reset();
        _exit(failed);
    }
    close(ready[1]);
    close(go[0]);
    ASSERT_TRUE(openForThisProcess());
    gUserId = 1;
    const bool childReady = readByte(ready[0]);
    writeByte(go[1]);
    const int failedHere = run();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    close(go[1]);
    ASSERT_TRUE(childReady);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(failedHere, 0);

    constexpr int kOrders = 2 * kPerProcess;
    const auto numbers = gcnYear->query("SELECT count(*), count(DISTINCT DocNo), min(DocNo), max(DocNo) FROM SPOrd");
    EXPECT_EQ(numbers.at(0, 0).toInt(), kOrders);
    EXPECT_EQ(numbers.at(0, 1).toInt(), kOrders);
    EXPECT_EQ(numbers.at(0, 2).toInt(), 1);
    EXPECT_EQ(numbers.at(0, 3).toInt(), kOrders);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd WHERE UserId = 1"), kPerProcess);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd WHERE UserId = 2"), kPerProcess);
    // Every order whole: its lines and terms, and one offer per definition with every line, whose
    // number is the order's.
    const std::string perLine = std::to_string(kLines);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd o WHERE (SELECT count(*) FROM SPOrdDet d WHERE d.SPOrdId = o.SPOrdId) "
                    "<> " + perLine),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrd o WHERE (SELECT count(*) FROM SPOrdTerm t WHERE t.SPOrdId = o.SPOrdId) "
                    "<> 2"),
              0);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1"), 2 * kOrders);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 n JOIN SPOrd o ON o.SPOrdId = n.TrnId AND n.DocType = '2' "
                    "WHERE n.DocNo = o.DocNo AND (SELECT count(*) FROM LnkNew2 l WHERE l.LnkNew1Id = n.LnkNew1Id) = " +
                    perLine),
              2 * kOrders);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew2"), 2 * kOrders * kLines);
    EXPECT_EQ(count("SELECT count(DISTINCT SPOrdDetId) FROM SPOrdDet"), kOrders * kLines);
}

} // namespace

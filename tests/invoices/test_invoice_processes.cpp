// Invoices saved from several program processes at once, and processes killed in the middle of a save.

#include "InvoiceFixture.h"

#include "TwoProcesses.h"
#include "lookups/PendingBalance.h"

#include <QFile>

#include <csignal>
#include <random>
#include <sys/wait.h>

namespace {

using namespace twoprocesses;

// Fixture for saves that run in two processes at once or are killed mid-save: a save with a fixed
// serial lookup, a check that every stored invoice is whole, and a builder for invoices that draw
// on one offer.
class InvoiceProcessTest : public InvoiceTest {
protected:
    // Each call builds its own InvoiceStore, so nothing carries from one save to the next; callers
    // read ok() or status from the result.
    static InvoiceSaveResult saveQuietly(const Invoice& inv)
    {
        InvoiceStore store;
        // The base-line serial finder is replaced by one that answers 1 whatever its arguments, so
        // that lookup gives the same answer in every process and round.
        store.setBaseLineSerialFinder([](db::Connection&, int, long, long, const QString&, int) { return 1; });
        return store.SaveDocument(inv);
    }

    // Every invoice in the file is whole: header and lines, one register row per product, a balanced
    // voucher with its tie, a stock entry with its lines and tie, its offer with every line, its draw.
    // Returns the number of invoices.
    long long expectWhole(db::Connection& cn, int lines, int products)
    {
        // Every query passed here is an aggregate, so the answer is the first cell of the one row
        // returned.
        auto q = [&](const std::string& sql) { return cn.query(sql).at(0, 0).toInt(); };
        // Every other expected total below is a multiple of this count, so a save that left only
        // part of its rows shows as a mismatch.
        const long long invoices = q("SELECT count(*) FROM SP WHERE DocId = 165");
        const std::string perLine = std::to_string(lines);
        // Counts any SP row whose SPDet lines differ from lines; a save cut off between header and
        // lines makes this nonzero.
        EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE (SELECT count(*) FROM SPDet d WHERE d.SPId = s.SPId) <> " + perLine), 0);
        // Each SP row must carry exactly products register rows keyed by ExTrnId.
        EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE (SELECT count(*) FROM EX1 e WHERE e.ExTrnId = s.SPId) <> " +
                    std::to_string(products)),
                  0);
        // Total register rows and distinct serials must both equal products × invoices, so no
        // serial was handed out twice, even to two processes.
        EXPECT_EQ(q("SELECT count(*) FROM EX1"), products * invoices);
        EXPECT_EQ(q("SELECT count(DISTINCT ExSrNo) FROM EX1"), products * invoices);
        // For each of engines 1 and 2 every SP row has exactly one MdlsDefM tie with MdlId 19; the
        // total of 2 per invoice below leaves room for no other tie.
        for (int engine : {1, 2})
            EXPECT_EQ(q("SELECT count(*) FROM SP s WHERE (SELECT count(*) FROM MdlsDefM m WHERE m.MdlId = 19 AND m.EngnId = " +
                        std::to_string(engine) + " AND m.MdlFrTrnId = s.SPId) <> 1"),
                      0);
        EXPECT_EQ(q("SELECT count(*) FROM MdlsDefM"), 2 * invoices);
        // One File1 header and one File2 line per invoice; the header's DocAmt must equal the sum
        // of its File2 Amt within 0.001, and the header must be the posted id of an engine-1 tie.
        EXPECT_EQ(q("SELECT count(*) FROM File1"), invoices);
        EXPECT_EQ(q("SELECT count(*) FROM File2"), invoices);
        EXPECT_EQ(q("SELECT count(*) FROM File1 h WHERE abs(h.DocAmt - (SELECT sum(Amt) FROM File2 l "
                    "WHERE l.File1Id = h.File1Id)) > 0.001 OR h.File1Id NOT IN (SELECT EngnFrTrnId FROM MdlsDefM "
                    "WHERE EngnId = 1)"),
                  0);
        // One SF1 entry per invoice, each with exactly lines SF2 rows.
        EXPECT_EQ(q("SELECT count(*) FROM SF1"), invoices);
        EXPECT_EQ(q("SELECT count(*) FROM SF1 f WHERE (SELECT count(*) FROM SF2 d WHERE d.SF1Id = f.SF1Id) <> " + perLine), 0);
        // Offer link rows of DocType '1': one header per invoice and lines × invoices lines in
        // all.
        EXPECT_EQ(q("SELECT count(*) FROM LnkNew1 WHERE DocType = '1'"), invoices);
        EXPECT_EQ(q("SELECT count(*) FROM LnkNew2 l JOIN LnkNew1 o ON o.LnkNew1Id = l.LnkNew1Id WHERE o.DocType = '1'"),
                  lines * invoices);
        // The draw rows: one LnkTrn1 per invoice, lines × invoices LnkTrn3 rows, and no LnkTrn1
        // left pointing at an SP row that is gone.
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn1"), invoices);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn3"), lines * invoices);
        EXPECT_EQ(q("SELECT count(*) FROM LnkTrn1 WHERE TrnId NOT IN (SELECT SPId FROM SP)"), 0);
        // Returned so callers can compare it with the number of saves they expect to have
        // succeeded.
        return invoices;
    }

    // Line i takes product 1 + i % 6 with quantity 1 and price 10, all drawn from the same offer;
    // 3 lines use products 1 to 3, while 20 lines cycle through all six products, which is why the
    // kill round expects 6 register rows.
    Invoice drawnInvoice(long offer, int lines)
    {
        std::vector<LineSpec> specs;
        std::vector<long> offers;
        for (int i = 0; i < lines; ++i) {
            specs.push_back({1 + i % 6, 1, 10});
            offers.push_back(offer);
        }
        return makeLinkedInvoice(InvoiceKind::Sales165, 2, offers, specs);
    }
};

TEST_F(InvoiceProcessTest, TwoProcessesSavingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    addInvoiceDefinitions();
    const long offer = addOrderOffer(2, 7, {{1, 1e6, 10}, {2, 1e6, 10}, {3, 1e6, 10}});
    const Invoice invoice = drawnInvoice(offer, kLines);
    // Start at -1 so a count that SaveInTwoProcesses never fills fails the checks below.
    int failedHere = -1, failedThere = -1;
    ASSERT_TRUE(SaveInTwoProcesses([&] { return saveQuietly(invoice).ok(); }, kPerProcess, failedHere, failedThere));
    EXPECT_EQ(failedHere, 0);
    EXPECT_EQ(failedThere, 0);

    // Three lines use products 1, 2 and 3, so lines and products are both 3; 2 × 15 = 30 invoices.
    EXPECT_EQ(expectWhole(*gcnYear, kLines, kLines), 2 * kPerProcess);
    // Distinct ids, numbers 1 to 30 and register serials 1 to 90, each once.
    const auto numbers = gcnYear->query("SELECT count(DISTINCT DocNo), min(DocNo), max(DocNo), count(DISTINCT SPId) "
                                        "FROM SP WHERE DocId = 165");
    // 30 distinct numbers from 1 to 30 leave no gap and no repeat.
    EXPECT_EQ(numbers.at(0, 0).toInt(), 2 * kPerProcess);
    EXPECT_EQ(numbers.at(0, 1).toInt(), 1);
    EXPECT_EQ(numbers.at(0, 2).toInt(), 2 * kPerProcess);
    EXPECT_EQ(numbers.at(0, 3).toInt(), 2 * kPerProcess);
    // Register serials run 1 to 2 × 15 × 3 = 90.
    const auto serials = gcnYear->query("SELECT min(ExSrNo), max(ExSrNo) FROM EX1");
    EXPECT_EQ(serials.at(0, 0).toInt(), 1);
    EXPECT_EQ(serials.at(0, 1).toInt(), 2 * kPerProcess * kLines);
    EXPECT_EQ(count("SELECT count(DISTINCT DocNo) FROM File1"), 2 * kPerProcess);
    // Saves split 15 and 15 between user ids 1 and 2.
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE UserId = 1"), kPerProcess);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE UserId = 2"), kPerProcess);
}

TEST_F(InvoiceProcessTest, SavesAtOnceNeverDrawBeyondTheBalance)
{
    // Both clerks were shown a balance of 20 of each product; between them they try to take 30.
    constexpr int kPerProcess = 15;
    constexpr int kLines = 3;
    addInvoiceDefinitions();
    // Each product has a balance of 20; every invoice takes 1 of each of the three, so exactly 20
    // saves fit.
    const long offer = addOrderOffer(2, 7, {{1, 20, 10}, {2, 20, 10}, {3, 20, 10}});
    const Invoice invoice = drawnInvoice(offer, kLines);
    int failedHere = -1, failedThere = -1;
    // Failures are expected here, so only the outcome of SaveInTwoProcesses itself is asserted.
    ASSERT_TRUE(SaveInTwoProcesses([&] { return saveQuietly(invoice).ok(); }, kPerProcess, failedHere, failedThere));

    // Twenty saves took the balance whole; every later one was refused and left nothing behind.
    EXPECT_EQ(failedHere + failedThere, 2 * kPerProcess - 20);
    // Exactly 20 whole invoices; a refused save left nothing partial.
    EXPECT_EQ(expectWhole(*gcnYear, kLines, kLines), 20);
    for (long prd : {1, 2, 3})
        EXPECT_DOUBLE_EQ(GetPendingQtyAllYears(2, 1, 1, DocTypeOrder, 1, QStringLiteral("SO"), 7, day(1), 31, prd,
                                               *gcnSys)
                             .value_or(-1),
                         0)
            << "product " << prd;
    // Cleared so that only the refusal prompt of the next save is counted.
    prompts.clear();
    const InvoiceSaveResult r = saveQuietly(invoice);
    EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
}

TEST_F(InvoiceProcessTest, AChallanIsBilledByItsNumberOnceWhateverTheSavesAtOnce)
{
    // Challan DC/9, typed into the DC box of an invoice in two programs at once.
    db::InsertRow(*gcnYear, "SP", {{"SPId", 900}, {"NewId", 1}, {"OldId", 1}, {"DocId", 164}, {"DocPref", "DC/"},
                                   {"DocNo", 9}, {"DocDate", day(2)}, {"Act1Id", 31}});
    // An invoice tied by id and by number to challan 900, inserted above.
    Invoice invoice = makeInvoice(InvoiceKind::Sales165, {{1, 2, 100}});
    invoice.dcSpId = 900;
    invoice.dcNo = QStringLiteral("DC/9");
    constexpr int kPerProcess = 4;
    int failedHere = -1, failedThere = -1;
    ASSERT_TRUE(SaveInTwoProcesses([&] { return saveQuietly(invoice).ok(); }, kPerProcess, failedHere, failedThere));

    // Of the 8 attempts exactly one succeeds, so 7 fail.
    EXPECT_EQ(failedHere + failedThere, 2 * kPerProcess - 1);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 165 AND DCGRN = 900"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 165"), 1);
    prompts.clear();
    EXPECT_EQ(saveQuietly(invoice).status, InvoiceSaveResult::Status::Refused);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("For this DC, Sales invoice is already prepared."));
    // The fixed-layout invoice bills it under its own kind, as entry allows.
    Invoice other = invoice;
    // Same challan, other invoice kind: the check allows one invoice per kind.
    other.kind = InvoiceKind::Sales161;
    EXPECT_TRUE(saveQuietly(other).ok());
}

TEST_F(InvoiceProcessTest, KilledInTheMiddleOfASaveLeavesTheFileAsBefore)
{
    constexpr int kRounds = 12;
    constexpr int kLines = 20;
    addInvoiceDefinitions();
    // Balances of 1e6 mean the draws never run out, so every uncut save succeeds; the 20 lines
    // cycle the six products.
    const long offer = addOrderOffer(2, 7, {{1, 1e6, 10}, {2, 1e6, 10}, {3, 1e6, 10}, {4, 1e6, 10}, {5, 1e6, 10},
                                            {6, 1e6, 10}});
    const Invoice invoice = drawnInvoice(offer, kLines);
    const std::string yearPath = gYearDbPath.toStdString();
    // Connections are closed before any fork; each round the parent opens the file afresh only
    // after the child is dead.
    CloseAll();

    // Fixed seed, so every run repeats the same pauses.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pause(1, 60);
    int killedMidWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        // The child writes one byte once its own connection is open; the parent's timer starts
        // only after reading it.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // On failure the child exits with 100 without writing the byte.
            if (!OpenForThisProcess())
                _exit(100);
            WriteByte(ready[1]);
            // The child saves until it is killed; nothing else ends this loop.
            for (;;)
                saveQuietly(invoice);
        }
        // With its write end closed, the parent's read sees end of file if the child dies before
        // writing.
        close(ready[1]);
        const bool started = ReadByte(ready[0]);
        close(ready[0]);
        // Kill after 1 to 60 ms of saving.
        usleep(static_cast<useconds_t>(pause(random)) * 1000);
        // SIGKILL cannot be caught, so the child gets no chance to finish or undo a write.
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Checked after waitpid, so the child is reaped even when this fails.
        ASSERT_TRUE(started) << "round " << round;
        // Confirms a death by signal rather than the exit with 100.
        ASSERT_TRUE(WIFSIGNALED(status));
        // A rollback journal beside the file means the kill landed inside a write transaction;
        // this only feeds the printed tally.
        if (QFile::exists(QString::fromStdString(yearPath) + QStringLiteral("-journal")))
            ++killedMidWrite;

        // The next opener rolls a half-written save back; the file is sound and holds whole invoices.
        auto cn = OpenDatabase(QString::fromStdString(yearPath));
        // Checked every round, so a bad kill is reported with its round number.
        EXPECT_EQ(cn->query("PRAGMA integrity_check").at(0, 0).toText(), "ok") << "round " << round;
        expectWhole(*cn, kLines, 6);
    }
    auto cn = OpenDatabase(QString::fromStdString(yearPath));
    const long long saved = expectWhole(*cn, kLines, 6);
    std::printf("[          ] %d of %d kills hit an open write; %lld invoices saved whole\n", killedMidWrite, kRounds,
                saved);
    // Across all rounds at least one save must have completed.
    EXPECT_GT(saved, 0);
}

} // namespace

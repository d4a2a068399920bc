// The filling of the link reports' work tables without their windows: the pending and executed
// quantities against sums worked out by hand, what a base's row copies, the job-work and colour
// filter, single-document mode, the life of a run's rows, failures that leave nothing behind, and
// two program processes running reports at once.

#include "LinkReportFixture.h"
#include "QtWarnings.h"

#include "AmendmentStore.h"
#include "ProcessHarness.h"

#include <sqlite3.h>

#include <tuple>

using linkreport::BuildExecutedList;
using linkreport::BuildPendingList;
using linkreport::RunResult;

namespace {

// Five bases of "Sales Order to Delivery Challan":
// The report's period is days -60 to 30 for the pending report (the carried order is dated in the
// first year) and days 0 to 30 for the executed report, whose period lies within the open year.
//   SO/1  product 1: 100, drawn 40 on day 20 and 25 on day 40 (after the period)
//   SO/2  product 1: 50 drawn 10 + 15; product 2: 30 never drawn; product 3: 20 drawn whole;
//         product 4: 5 drawn 8 (beyond its offer)
//   SO/3  product 1: 40, drawn 15 by a challan since deleted
//   SO/4  product 1: 100 amended to 80, drawn 30
//   OLD/1 an order of the first year carried into this year's file, sharing its id (1) with SO/1:
//         product 1: 70, drawn 30
class LinkQuantitiesTest : public LinkReportTest {
protected:
    void SetUp() override
    {
        LinkReportTest::SetUp();
        so1 = saveOrder(QStringLiteral("SO/"), QStringLiteral("1"), {{1, 100}});
        so2 = saveOrder(QStringLiteral("SO/"), QStringLiteral("2"), {{1, 50}, {2, 30}, {3, 20}, {4, 5}}, 2);
        so3 = saveOrder(QStringLiteral("SO/"), QStringLiteral("3"), {{1, 40}}, 3);
        so4 = saveOrder(QStringLiteral("SO/"), QStringLiteral("4"), {{1, 100}}, 4);
        ASSERT_EQ(so1, 1) << "the carried order shares the id of this year's first order";

        draw(orderOffer(so1), {{1, 40}}, 20);
        draw(orderOffer(so1), {{1, 25}}, 40);
        draw(orderOffer(so2), {{1, 10}, {3, 20}, {4, 8}}, 12);
        draw(orderOffer(so2), {{1, 15}}, 25);
        deleteChallanDraw(draw(orderOffer(so3), {{1, 15}}, 18));
        amendOrder(so4, 80);
        draw(orderOffer(so4), {{1, 30}}, 22);

        carriedOffer = carriedOrder(1, QStringLiteral("OLD/"), 1, {{1, 70}}, QStringLiteral("Export"),
                                    QStringLiteral("Blue"));
        draw(carriedOffer, {{1, 30}}, 20);
    }

    void amendOrder(long spOrdId, double qty)
    {
        AmendmentStore store;
        auto a = store.StartFromOrder(spOrdId);
        ASSERT_TRUE(a);
        a->amdPref = QStringLiteral("AM");
        a->amdNo = QStringLiteral("1");
        a->amdDate = day(5);
        a->effDate = day(5);
        a->lines.at(0).qty = qty;
        RecalcLine(a->lines.at(0));
        CessEntry cess{-1, 0, 0};
        ComputeOrderTotals(a->lines, cess);
        const auto r = store.SaveDocument(*a, false);
        ASSERT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
    }

    long so1 = 0, so2 = 0, so3 = 0, so4 = 0;
    long carriedOffer = 0;
};

QString base(const char* n)
{
    return QString::fromLatin1(n);
}

} // namespace

TEST_F(LinkQuantitiesTest, PendingAndExecutedQuantitiesAreTheHandWorkedSums)
{
    const RunResult pending = BuildPendingList(files(), period(-60, 30), 0);
    ASSERT_TRUE(pending.ok) << pending.failure.toStdString();
    EXPECT_EQ(quantities(pending.runId), (Quantities{
                                             {{base("SO/1"), 1}, 100 - 40},   // the draw after the period stays pending
                                             {{base("SO/2"), 1}, 50 - 10 - 15},
                                             {{base("SO/2"), 2}, 30},
                                             // product 3 drawn whole and product 4 drawn beyond: no row
                                             {{base("SO/3"), 1}, 40},          // its draw was deleted
                                             {{base("SO/4"), 1}, 80 - 30},     // offered as amended
                                             {{base("OLD/1"), 1}, 70 - 30},    // its own draw only
                                         }));
    EXPECT_EQ(pending.bases, 5);
    EXPECT_EQ(pending.baseRows, 5) << "every base has its row, the ones with nothing pending too";
    EXPECT_EQ(workRows("TrnTmp", pending.runId), 5);

    const RunResult executed = BuildExecutedList(files(), period(0, 30), 0);
    ASSERT_TRUE(executed.ok) << executed.failure.toStdString();
    EXPECT_EQ(quantities(executed.runId), (Quantities{
                                              {{base("SO/1"), 1}, 40},
                                              {{base("SO/2"), 1}, 10 + 15},
                                              {{base("SO/2"), 3}, 20},
                                              // product 2 not drawn and product 4 drawn beyond its offer: no row
                                              {{base("SO/4"), 1}, 30},
                                          }));
    EXPECT_EQ(executed.bases, 4) << "the base carried from the first year is not this year's";
    EXPECT_NE(executed.runId, pending.runId);
}

TEST_F(LinkQuantitiesTest, ThePeriodBoundsTheBasesAndTheDrawsBothDaysIncluded)
{
    // Days 1 to 20: SO/1 and its draw of day 20 are in, SO/2 (day 2) too with only its draw of day 12.
    const RunResult r = BuildPendingList(files(), period(1, 20), 0);
    ASSERT_TRUE(r.ok);
    const Quantities q = quantities(r.runId);
    EXPECT_EQ(q.at({base("SO/1"), 1}), 60);
    EXPECT_EQ(q.at({base("SO/2"), 1}), 40);
    EXPECT_EQ(q.at({base("SO/4"), 1}), 80) << "its draw of day 22 lies after the period";
    EXPECT_EQ(q.count({base("OLD/1"), 1}), 0u) << "dated in the first year, before the period";

    const RunResult later = BuildPendingList(files(), period(2, 3), 0);
    ASSERT_TRUE(later.ok);
    EXPECT_EQ(later.bases, 2) << "SO/2 and SO/3";
}

TEST_F(LinkQuantitiesTest, ABaseRowCopiesItsOwnDocumentFromTheFileOfItsYear)
{
    const RunResult r = BuildPendingList(files(), period(-60, 30), 0);
    ASSERT_TRUE(r.ok);
    const auto rows = gcnWork->query("SELECT OrdNo, IdMark1, IdMark2, ActId, DocDate, LnkNew1Id FROM TrnTmp"
                                     " WHERE TmpId = ? AND OrdNo IN ('SO/1', 'OLD/1') ORDER BY OrdNo",
                                     {r.runId});
    ASSERT_EQ(rows.size(), 2u);
    // OLD/1 is read in the first year's file, where its id names the carried order, not SO/1.
    EXPECT_EQ(rows.at(0, 0).toQString(), QStringLiteral("OLD/1"));
    EXPECT_EQ(rows.at(0, 1).toQString(), QStringLiteral("Export"));
    EXPECT_EQ(rows.at(0, 2).toQString(), QStringLiteral("Blue"));
    EXPECT_EQ(rows.at(0, 3).toInt(), 34) << "a sales order shows its customer";
    EXPECT_EQ(rows.at(0, 4).toDate(), gFrDt.addDays(-30));
    EXPECT_EQ(rows.at(0, 5).toInt(), carriedOffer);
    EXPECT_EQ(rows.at(1, 0).toQString(), QStringLiteral("SO/1"));
    EXPECT_EQ(rows.at(1, 1).toQString(), QStringLiteral("Machining"));
    EXPECT_EQ(rows.at(1, 2).toQString(), QStringLiteral("Grey"));
    EXPECT_EQ(rows.at(1, 3).toInt(), 32);
    EXPECT_EQ(rows.at(1, 4).toDate(), day(1));
    EXPECT_EQ(rows.at(1, 5).toInt(), orderOffer(so1));
}

TEST_F(LinkReportTest, EveryBaseOfALongRunCopiesItsOwnOrder)
{
    // More orders than one read of own documents takes, each with marks and a customer of its own,
    // and a schedule of one of them; written as the saves leave them.
    constexpr int kOrders = 230;
    {
        db::Transaction t(*gcnYear);
        for (int i = 1; i <= kOrders; ++i) {
            const long id = 1000 + i;
            db::InsertRow(*gcnYear, "SPOrd", {{"SPOrdId", id}, {"NewId", gNewId}, {"OldId", gOldId}, {"DocId", 1},
                                              {"DocPref", "B"}, {"DocNo", i}, {"DocDate", day(2)}, {"ActId", 31},
                                              {"CNTId", 100 + i}, {"IdMark1", QStringLiteral("JW%1").arg(i)},
                                              {"IdMark2", QStringLiteral("C%1").arg(i)}});
            LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
            LinkDocument d;
            d.docType = i == kOrders ? DocTypeSchedule : DocTypeOrder;
            d.trnId = i == kOrders ? 77 : id;
            d.docId = 1;
            d.docPref = QStringLiteral("B");
            d.docNo = i;
            d.docDate = day(2);
            d.actId = 31;
            lp.writeOffers(d, {kOrderToChallan});
            lp.addOfferedLine({1, 1, 10, 100, QString()});
        }
        // The schedule 77 belongs to the order B/5.
        db::InsertRow(*gcnYear, "SPOrdSch", {{"SpOrdSchId", 77}, {"SPOrdId", 1005}});
        t.commit();
    }
    const RunResult r = BuildPendingList(files(), period(0, 30), 0);
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    ASSERT_EQ(r.baseRows, kOrders);
    int checked = 0;
    for (const auto& row :
         gcnWork->query("SELECT OrdNo, IdMark1, IdMark2, ActId FROM TrnTmp WHERE TmpId = ?", {r.runId})) {
        const QString ordNo = row[0].toQString();
        // A schedule's row shows its order's marks and customer.
        const int n = ordNo == QStringLiteral("SchB%1").arg(kOrders) ? 5 : ordNo.mid(1).toInt();
        EXPECT_EQ(row[1].toQString(), QStringLiteral("JW%1").arg(n)) << ordNo.toStdString();
        EXPECT_EQ(row[2].toQString(), QStringLiteral("C%1").arg(n)) << ordNo.toStdString();
        EXPECT_EQ(row[3].toInt(), 100 + n) << ordNo.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, kOrders);
    // Each base's product row, under its own base row.
    const Quantities q = quantities(r.runId);
    EXPECT_EQ(q.size(), static_cast<std::size_t>(kOrders));
    EXPECT_EQ(q.at({QStringLiteral("B1"), 1}), 10);
    EXPECT_EQ(q.at({QStringLiteral("B229"), 1}), 10);
    EXPECT_EQ(q.at({QStringLiteral("SchB230"), 1}), 10);
}

TEST_F(LinkReportTest, ADrawOnABaseWithoutAPrefixCountsAgainstIt)
{
    // Data carried in from elsewhere may leave the prefix Null on the offer and on the draw alike.
    const long order = saveOrder(QStringLiteral("N"), QStringLiteral("7"), {{1, 100}});
    const long offer = orderOffer(order);
    draw(offer, {{1, 40}}, 20);
    gcnYear->execute("UPDATE LnkNew1 SET DocPref = NULL WHERE LnkNew1Id = ?", {offer});
    gcnYear->execute("UPDATE LnkTrn2 SET DocPref = NULL WHERE TrnId = ? AND DocType = ?", {order, DocTypeOrder});

    const RunResult pending = BuildPendingList(files(), period(0, 30), 0);
    ASSERT_TRUE(pending.ok) << pending.failure.toStdString();
    EXPECT_EQ(quantities(pending.runId), (Quantities{{{QStringLiteral("7"), 1}, 60}}));
    const RunResult executed = BuildExecutedList(files(), period(0, 30), 0);
    ASSERT_TRUE(executed.ok) << executed.failure.toStdString();
    EXPECT_EQ(quantities(executed.runId), (Quantities{{{QStringLiteral("7"), 1}, 40}}));

    // The document windows' balance over all years reads the same.
    const auto base = BaseOfOffer(*gcnYear, offer);
    ASSERT_TRUE(base);
    const auto balances = GetPendingQtysAllYears(*base, *gcnSys);
    ASSERT_TRUE(balances);
    EXPECT_EQ(*balances, (PendingBalances{{1, 60}}));
}

TEST_F(LinkQuantitiesTest, TheRateIsThatOfTheProductsFirstOfferedLine)
{
    const long offer = carriedOrder(7, QStringLiteral("OLD/"), 7, {{2, 10, 55}, {5, 1, 12}, {2, 5, 44}},
                                    QString(), QString());
    const RunResult r = BuildPendingList(files(), period(-60, 30), 0);
    ASSERT_TRUE(r.ok);
    const auto rows = gcnWork->query("SELECT d.PrdId, d.Qty, d.Rate FROM TrnDetTmp d JOIN TrnTmp t ON t.TrnId = d.TrnId"
                                     " WHERE t.LnkNew1Id = ? AND d.TmpId = ? ORDER BY d.PrdId",
                                     {offer, r.runId});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0, 1).toDouble(), 15);
    EXPECT_EQ(rows.at(0, 2).toDouble(), 55);
    EXPECT_EQ(rows.at(1, 2).toDouble(), 12);
}

TEST_F(LinkQuantitiesTest, TheJobWorkAndColourFilterJudgesABaseByItsOwnYearsOrder)
{
    // The open year's order with id 1 is SO/1 (Machining, Grey); the carried base with the same id is
    // the first year's order (Export, Blue).
    const struct {
        const char* jobWork;
        const char* colour;
        std::vector<QString> bases;
    } cases[] = {
        {"", " blue ", {base("OLD/1")}},
        {"", "GREY", {base("SO/1"), base("SO/2"), base("SO/3"), base("SO/4")}},
        {"export", "Blue", {base("OLD/1")}},
        {"Machining", "blue", {}},
        {"", "", {base("OLD/1"), base("SO/1"), base("SO/2"), base("SO/3"), base("SO/4")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("job work '") + c.jobWork + "', colour '" + c.colour + "'");
        linkreport::Filters f = period(-60, 30);
        f.jobWork = QString::fromLatin1(c.jobWork);
        f.colour = QString::fromLatin1(c.colour);
        const RunResult r = BuildPendingList(files(), f, 0);
        ASSERT_TRUE(r.ok);
        std::vector<QString> found;
        for (const auto& row : gcnWork->query("SELECT OrdNo FROM TrnTmp WHERE TmpId = ? ORDER BY OrdNo", {r.runId}))
            found.push_back(row[0].toQString());
        EXPECT_EQ(found, c.bases);
    }
}

TEST_F(LinkQuantitiesTest, PartyAndProductNarrowTheRun)
{
    linkreport::Filters f = period(-60, 30);
    f.partyId = 33;   // the party of the carried order
    RunResult r = BuildPendingList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("OLD/1"), 1}, 40}}));

    f = period(0, 30);
    f.productId = 2;
    r = BuildPendingList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("SO/2"), 2}, 30}}));
    EXPECT_EQ(r.baseRows, 4) << "bases without the product keep their row";
}

TEST_F(LinkQuantitiesTest, SingleDocumentModeMatchesPrefixAndNumberRunTogether)
{
    saveOrder(QStringLiteral("A"), QStringLiteral("12"), {{1, 10}}, 6);
    saveOrder(QStringLiteral("A1"), QStringLiteral("2"), {{1, 20}}, 7);

    linkreport::Filters f = period(0, 3);
    f.singleDocument = true;
    f.docNo = QStringLiteral("a12");
    f.partyId = 999;   // a party chosen before ticking plays no part
    RunResult r = BuildPendingList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("A12"), 1}, 10 + 20}}));
    EXPECT_EQ(r.bases, 2) << "A/12 and A1/2 both read A12";

    // An offer stored without a prefix (Null) is found by its number alone, and its row shows it.
    const long bare = carriedOrder(8, QString(), 808, {{1, 5}}, QString(), QString());
    gcnYear->execute("UPDATE LnkNew1 SET DocPref = NULL WHERE LnkNew1Id = ?", {bare});
    f.docNo = QStringLiteral("808");
    r = BuildPendingList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("808"), 1}, 5}}));

    // The pending report of one document counts every draw of the year.
    f.docNo = QStringLiteral("SO/1");
    r = BuildPendingList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("SO/1"), 1}, 100 - 40 - 25}}));
    EXPECT_EQ(r.from, gFrDt);
    EXPECT_EQ(r.to, gToDt);

    // The executed report keeps the period shown.
    r = BuildExecutedList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), Quantities{}) << "no draw of SO/1 lies in days 0 to 3";
    f.to = day(30);
    r = BuildExecutedList(files(), f, 0);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(quantities(r.runId), (Quantities{{{base("SO/1"), 1}, 40}}));
    EXPECT_EQ(r.to, day(30));
}

TEST_F(LinkQuantitiesTest, ARunReplacesOnlyItsWindowsPreviousRows)
{
    const RunResult other = BuildExecutedList(files(), period(0, 30), 0);   // another window's run
    const RunResult first = BuildPendingList(files(), period(0, 30), 0);
    ASSERT_TRUE(other.ok && first.ok);
    const RunResult second = BuildPendingList(files(), period(0, 30), first.rowsRunId);
    ASSERT_TRUE(second.ok);
    // The first run's rows went before the second took the largest run id plus one, its own again.
    EXPECT_EQ(second.runId, first.runId);
    EXPECT_EQ(workRows("TrnTmp", second.runId), 4);
    EXPECT_EQ(workRows("TrnDetTmp", second.runId), 5);
    EXPECT_EQ(workRows("TrnTmp", other.runId), 4);
    EXPECT_EQ(workRows("TrnDetTmp", other.runId), 4);

    // Closing the window removes exactly its last run's rows.
    linkreport::DeleteRunRows(*gcnWork, second.rowsRunId);
    EXPECT_EQ(workRows("TrnTmp", second.runId) + workRows("TrnDetTmp", second.runId), 0);
    EXPECT_EQ(allWorkRows(), 4 + 4) << "the other window's run stays";
}

TEST_F(LinkQuantitiesTest, ARunWithoutRowsLeavesItsIdToTheNextRunAndRemovesNothingOfIt)
{
    linkreport::Filters none = period(0, 30);
    none.agQDefId = 0;   // no link definition accepted
    const RunResult empty = BuildPendingList(files(), none, 0);
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.bases, 0);
    EXPECT_EQ(empty.rowsRunId, 0) << "nothing of the run stands";

    // Another window's run takes the same id, since nothing holds it; the empty run's window, run
    // again or closed, leaves those rows alone.
    const RunResult other = BuildPendingList(files(), period(0, 30), 0);
    ASSERT_TRUE(other.ok);
    EXPECT_EQ(other.runId, empty.runId);
    const RunResult again = BuildPendingList(files(), none, empty.rowsRunId);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(quantities(other.runId).size(), 5u);
}

TEST_F(LinkQuantitiesTest, AYearFileThatCannotBeReadLeavesNoHalfFilledRun)
{
    const RunResult previous = BuildPendingList(files(), period(-60, 30), 0);
    ASSERT_TRUE(previous.ok);
    // The carried base is read in the first year's file, which is gone; its offer comes last.
    CloseYearFileConnections();
    gcnSys->execute("UPDATE OldMst SET DbName = 'Gone.sdb' WHERE NewId = 1 AND OldId = 1");

    const RunResult r = BuildPendingList(files(), period(-60, 30), previous.rowsRunId);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.failure.contains(QStringLiteral("Gone.sdb"))) << r.failure.toStdString();
    EXPECT_TRUE(r.failure.contains(QStringLiteral("nothing of this run was kept"))) << r.failure.toStdString();
    EXPECT_EQ(r.rowsRunId, 0);
    EXPECT_EQ(allWorkRows(), 0) << "neither the four bases read before the failure nor the previous run";
}

TEST_F(LinkQuantitiesTest, ARunWaitsForTheWorkFilesWriteLockAndFailsWholeWhenItStaysTaken)
{
    const RunResult first = BuildPendingList(files(), period(0, 30), 0);
    ASSERT_TRUE(first.ok);
    // Another user's report holds the write lock of the work file: his run id is not known yet.
    auto theirs = OpenDatabase(gWorkDbPath);
    auto lock = std::make_unique<db::Transaction>(*theirs);
    theirs->execute("INSERT INTO TrnTmp (TmpId, TrnId) VALUES (2, 100)");
    gcnWork->setBusyTimeout(200);
    const ExpectedQtWarnings told({QStringLiteral("Database error 5 in %1: database is locked").arg(gWorkDbPath),
                                   QStringLiteral("  statement: BEGIN IMMEDIATE")});

    // The clean-up of the window's previous run cannot start: that run's rows stay the window's.
    RunResult r = BuildPendingList(files(), period(0, 30), first.rowsRunId);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.failure.isEmpty());
    EXPECT_EQ(r.rowsRunId, first.rowsRunId);
    // A run without a clean-up cannot take its run id.
    r = BuildPendingList(files(), period(0, 30), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.rowsRunId, 0);
    lock->commit();
    lock.reset();
    EXPECT_EQ(workRows("TrnTmp", first.runId), 4);

    const RunResult after = BuildPendingList(files(), period(0, 30), first.rowsRunId);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(after.runId, 3) << "the id the other run took is not taken again";
    EXPECT_EQ(workRows("TrnTmp", first.runId), 0);
    EXPECT_EQ(workRows("TrnTmp", 3), 4);
}

TEST_F(LinkReportTest, ReportRunsOfTwoProcessesAtOnceKeepTheirRowsApart)
{
    // Twenty bases of three products each in the first year's file, which both processes open.
    {
        db::Connection& first = YearFileOf(1);
        db::Transaction t(first);
        LinkPosting lp(first, 1, 1, 0, 1);
        for (int i = 1; i <= 20; ++i) {
            LinkDocument d;
            d.docType = DocTypeOrder;
            d.trnId = i;
            d.docId = 1;
            d.docPref = QStringLiteral("P");
            d.docNo = i;
            d.docDate = gFrDt.addDays(-100);
            d.actId = 31;
            lp.writeOffers(d, {kOrderToChallan});
            for (int p = 1; p <= 3; ++p)
                lp.addOfferedLine({p, p, 10.0 * p, 1, QString()});
        }
        t.commit();
    }
    CloseYearFileConnections();

    constexpr int kRuns = 6;
    const auto runOnce = [] {
        linkreport::Filters f;
        f.agQDefId = kOrderToChallan;
        f.from = gFrDt;
        f.to = gToDt;
        const linkreport::RunFiles files{*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt};
        const RunResult r = BuildPendingList(files, f, 0);
        if (!r.ok || r.baseRows != 20 || r.productRows != 60)
            return false;
        // Every row under the run id is this run's: twenty bases, each with its three products.
        const auto rows = gcnWork->query("SELECT (SELECT count(*) FROM TrnTmp WHERE TmpId = ?1),"
                                         " (SELECT count(*) FROM TrnDetTmp d JOIN TrnTmp t ON t.TrnId = d.TrnId"
                                         "  WHERE d.TmpId = ?1 AND t.TmpId = ?1),"
                                         " (SELECT total(Qty) FROM TrnDetTmp WHERE TmpId = ?1)",
                                         {r.runId});
        return rows.at(0, 0).toInt() == 20 && rows.at(0, 1).toInt() == 60 && rows.at(0, 2).toDouble() == 20 * 60.0;
    };
    const processes::FailedSaves failed = processes::RunTwoProcesses([&](int, int) { return runOnce(); }, kRuns);
    EXPECT_EQ(failed.here, 0);
    EXPECT_EQ(failed.there, 0);
    const auto all = gcnWork->query("SELECT count(DISTINCT TmpId), count(*) FROM TrnTmp");
    EXPECT_EQ(all.at(0, 0).toInt(), 2 * kRuns) << "each run took an id of its own";
    EXPECT_EQ(all.at(0, 1).toInt(), 2 * kRuns * 20);
}

TEST(LinkReportChecks, ValidateFiltersRefusesInTheOrderOfItsChecks)
{
    using linkreport::FocusTarget;
    using linkreport::ReportKind;
    const QDate y0(2024, 4, 1), y1(2025, 3, 31);
    const auto in = [&](auto change) {
        linkreport::Inputs i;
        i.from = y0;
        i.to = y1;
        change(i);
        return i;
    };
    const QString single = QStringLiteral("You have selected single document report and you had not given the "
                                          "document number.Please enter the document number.");
    const QString year = QStringLiteral("Out of financial year.");
    const struct {
        const char* name;
        ReportKind kind;
        linkreport::Inputs inputs;
        QString text;        // empty: accepted
        QString title;
        FocusTarget focus;
    } cases[] = {
        {"single without number", ReportKind::Pending, in([](auto& i) { i.singleDocument = true; i.docNo = QStringLiteral("  "); }),
         single, QStringLiteral("Validation message"), FocusTarget::DocNo},
        {"from after to", ReportKind::Pending, in([&](auto& i) { i.from = y1; i.to = y0; }),
         QStringLiteral("From Date Should not be Greater than To Date"), QStringLiteral("Vlidation Messgae"),
         FocusTarget::Stay},
        {"no party", ReportKind::Pending, in([](auto& i) { i.selectParty = true; }),
         QStringLiteral("Select Party / Account Name."), QStringLiteral("Validation Message"), FocusTarget::Party},
        {"no product", ReportKind::Pending, in([](auto& i) { i.selectProduct = true; i.selectParty = true; i.partyId = 31; }),
         QStringLiteral("Select Product Name."), QStringLiteral("Validation Message"), FocusTarget::Product},
        {"pending outside the year", ReportKind::Pending, in([&](auto& i) { i.from = y0.addYears(-2); i.to = y1.addDays(9); }),
         QString(), QString(), FocusTarget::Stay},
        {"executed from before the year", ReportKind::Executed, in([&](auto& i) { i.from = y0.addDays(-1); }),
         year, QStringLiteral("Validation Message"), FocusTarget::FromDate},
        {"executed from after the year", ReportKind::Executed, in([&](auto& i) { i.from = y1.addDays(1); i.to = y1.addDays(2); }),
         year, QStringLiteral("Validation Message"), FocusTarget::FromDate},
        {"executed to after the year", ReportKind::Executed, in([&](auto& i) { i.to = y1.addDays(1); }),
         year, QStringLiteral("Validation Message"), FocusTarget::ToDate},
        {"executed to before the year", ReportKind::Executed, in([&](auto& i) { i.to = y0.addDays(-1); }),
         year, QStringLiteral("Validation Message"), FocusTarget::FromDate},
        {"executed single without number before the year check", ReportKind::Executed,
         in([&](auto& i) { i.singleDocument = true; i.to = y1.addDays(1); }), single,
         QStringLiteral("Validation message"), FocusTarget::DocNo},
        {"executed first and last day", ReportKind::Executed, in([](auto&) {}), QString(), QString(), FocusTarget::Stay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto refusal = linkreport::ValidateFilters(c.kind, c.inputs, y0, y1);
        if (c.text.isEmpty()) {
            EXPECT_FALSE(refusal);
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->title, c.title);
        EXPECT_EQ(refusal->focus, c.focus);
    }
}

TEST(LinkReportChecks, MarkFilterOkFiltersOrderAndScheduleBasesOnly)
{
    const linkreport::BaseDocument grey{QStringLiteral("Machining "), QStringLiteral(" Grey"), 32};
    const struct {
        const char* type;
        bool found;
        const char* jobWork;
        const char* colour;
        bool passes;
    } cases[] = {
        {"2", false, "", "", true},             // nothing asked
        {"9", false, "", "", true},
        {"1", false, "X", "Y", true},           // document bases are not filtered
        {"2", true, "machining", "", true},
        {"3", true, "", "GREY ", true},
        {"2", true, "Machining", "Blue", false},
        {"2", false, "Machining", "", false},   // no order found
        {"3", false, "", "Grey", false},
        {"9", true, "Machining", "", false},    // another kind of base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.jobWork + "/" + c.colour);
        const auto own = c.found ? std::optional(grey) : std::nullopt;
        EXPECT_EQ(linkreport::MarkFilterOk(QString::fromLatin1(c.type), own, QString::fromLatin1(c.jobWork),
                                           QString::fromLatin1(c.colour)),
                  c.passes);
    }
}

TEST_F(LinkReportTest, TheRequestSelectsTheRunAndHeadsTheReportWithTheBaseKindAndPeriod)
{
    gCompPhone = QStringLiteral("022-1");
    gCompPhone2 = QStringLiteral("022-2");
    const auto r = linkreport::LinkReportRequest(linkreport::ReportKind::Executed, 17, QStringLiteral("Sales Order"),
                                                 QDate(2025, 4, 1), QDate(2025, 4, 30));
    EXPECT_EQ(r.templateName, QStringLiteral("RptPend_NonPend.rpt"));
    EXPECT_EQ(r.selectionFormula,
              QStringLiteral("{TrnTmp.TmpId} = 17 and {TrnDetTmp.TmpId} = 17 And {TrnTmp.TrnId} = {TrnDetTmp.TrnId}"));
    ASSERT_EQ(r.formulas.size(), 7u);
    EXPECT_EQ(r.formulas[0].first, QStringLiteral("CompName"));
    EXPECT_EQ(r.formulas[5], (report::Formula{QStringLiteral("CompPhone"), QStringLiteral("022-1 / 022-2")}));
    EXPECT_EQ(r.formulas[6], (report::Formula{QStringLiteral("RptHdng"),
                                              QStringLiteral(" Executed Sales Order Report         From Date "
                                                             "01-04-2025 To Date 30-04-2025")}));
    EXPECT_EQ(r.dataFiles, (QStringList{gWorkDbPath, gWorkDbPath, gMasterDbPath, gMasterDbPath}));
}

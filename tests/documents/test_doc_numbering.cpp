// Series numbering and browsing over each kind's header table: per company and year for the SP family
// and orders, over the whole table for amendments and schedules, which each company sees only
// through its own orders.

#include "DocNumbering.h"
#include "Globals.h"
#include "TestSupport.h"
#include "db/InsertRow.h"

namespace {

class DocNumberingTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    // Adds a row to SP in the open year file. A newId of 0 means the current company gNewId, so
    // only a non-zero newId files the row under another company.
    void addSP(long id, int docId, const char* prefix, long no, const QDate& date, int newId = 0)
    {
        db::InsertRow(*gcnYear, "SP",
                      {{"SPId", id}, {"NewId", newId ? newId : gNewId}, {"OldId", gOldId}, {"DocId", docId},
                       {"DocPref", prefix}, {"DocNo", no}, {"DocDate", date}});
    }
    // Adds an order header with DocId 1, dated gFrDt. The amendment and schedule rows point at
    // these through SPOrdId, and that decides which company sees them.
    void addOrder(long id, int newId, const char* prefix, long no)
    {
        db::InsertRow(*gcnYear, "SPOrd",
                      {{"SPOrdId", id}, {"NewId", newId}, {"OldId", gOldId}, {"DocId", 1}, {"DocPref", prefix},
                       {"DocNo", no}, {"DocDate", gFrDt}});
    }
};

TEST_F(DocNumberingTest, SPSeriesByPrefixTrimmedInCapitalsPerCompanyAndKind)
{
    // This is the series of kind 164 for the current company. The table is still empty here, so 1
    // is proposed and there is no latest prefix.
    DocSeries challans(*gcnYear, SPSeriesSpec, gNewId, gOldId, 164);
    EXPECT_EQ(challans.proposeDocNo(QStringLiteral("DC")), 1);
    EXPECT_EQ(challans.latestDocPref(), "");

    addSP(7, 164, "dc ", 2, gFrDt.addDays(30));
    addSP(8, 164, "DC", 1, gFrDt.addDays(10));
    addSP(9, 164, "X", 5, gFrDt.addDays(10));
    addSP(10, 165, "DC", 40, gFrDt.addDays(60));          // another kind
    addSP(11, 164, "DC", 90, gFrDt.addDays(90), 2);       // another company

    // Prefixes are compared trimmed and in capitals. " Dc" matches row 7 ("dc ", number 2) and row
    // 8 ("DC", number 1), so the proposal is 2 + 1 = 3. Row 10's 40 is another kind and row 11's
    // 90 is another company.
    EXPECT_EQ(challans.proposeDocNo(QStringLiteral(" Dc")), 3);
    EXPECT_EQ(challans.proposeDocNo(QStringLiteral("X")), 6);
    EXPECT_EQ(challans.proposeDocNo(QStringLiteral("new")), 1);
    EXPECT_EQ(challans.findByNo(QStringLiteral(" DC"), 2), 7);
    EXPECT_EQ(challans.findByNo(QStringLiteral("DC"), 90), 0);
    EXPECT_TRUE(challans.docNoTaken(QStringLiteral("x "), 5));
    // Numbers 1 and 2 are both held under DC, so the first free one returned is 3. An unheld 8
    // comes back unchanged.
    EXPECT_EQ(challans.freeDocNo(QStringLiteral("DC"), 1), 3);   // taken meanwhile: the next free one
    EXPECT_EQ(challans.freeDocNo(QStringLiteral("DC"), 8), 8);
    auto ids = [](const std::vector<SeriesEntry>& es) {
        std::vector<long> out;
        for (const auto& e : es)
            out.push_back(e.id);
        return out;
    };
    EXPECT_EQ(ids(challans.entries(QStringLiteral("dc"))), (std::vector<long>{7, 8}));
    // An empty prefix lists every prefix of this company and kind: rows 7, 8 and 9, never 10 or
    // 11.
    EXPECT_EQ(ids(challans.entries(QString())), (std::vector<long>{7, 8, 9}));
    // The prefix is returned as stored, untrimmed, and is drawn only from this company's rows of
    // this kind: here row 7's "dc ".
    EXPECT_EQ(challans.latestDocPref(), "dc ");
}

TEST_F(DocNumberingTest, AmendmentsNumberOverTheTableButEachCompanySeesItsOwn)
{
    addOrder(1, gNewId, "SO", 1);
    addOrder(2, 2, "SO", 1);   // another company's order in the same year file
    db::InsertRow(*gcnYear, "SPOA",
                  {{"SPOAId", 1}, {"AmdPref", "A"}, {"AmdNo", 4}, {"DocId", 1}, {"SPOrdId", 2}, {"AmdDate", gFrDt}});
    db::InsertRow(*gcnYear, "SPOA",
                  {{"SPOAId", 2}, {"AmdPref", "a "}, {"AmdNo", 2}, {"DocId", 1}, {"SPOrdId", 1}, {"AmdDate", gFrDt}});

    DocSeries mine(*gcnYear, AmendmentSeriesSpec, gNewId, gOldId, 1);
    EXPECT_EQ(mine.proposeDocNo(QStringLiteral("A")), 5);      // the other company's number 4 counts
    EXPECT_TRUE(mine.docNoTaken(QStringLiteral("A"), 4));
    EXPECT_EQ(mine.findByNo(QStringLiteral("A"), 4), 0);       // but is not shown here
    EXPECT_EQ(mine.findByNo(QStringLiteral("A"), 2), 2);
    ASSERT_EQ(mine.entries(QString()).size(), 1u);
    EXPECT_EQ(mine.entries(QString()).front().id, 2);
    EXPECT_EQ(mine.latestDocPref(), "a ");

    // This is the same table seen as company 2. Amendment 1 hangs on its order 2, so number 4 is
    // found there.
    DocSeries theirs(*gcnYear, AmendmentSeriesSpec, 2, gOldId, 1);
    EXPECT_EQ(theirs.findByNo(QStringLiteral("A"), 4), 1);
}

TEST_F(DocNumberingTest, SchedulesNumberOverTheTableWithTheEmptyPrefix)
{
    addOrder(1, gNewId, "SO", 1);
    addOrder(2, 2, "SO", 1);
    db::InsertRow(*gcnYear, "SPOrdSch",
                  {{"SpOrdSchId", 1}, {"SchPref", ""}, {"SchNo", 3}, {"SPOrdId", 2}, {"DocId", 1}, {"SchDate", gFrDt}});
    DocSeries schedules(*gcnYear, ScheduleSeriesSpec, gNewId, gOldId, 1);
    EXPECT_EQ(schedules.proposeDocNo(QString()), 4);
    EXPECT_EQ(schedules.findByNo(QString(), 3), 0);
    EXPECT_TRUE(schedules.entries(QString()).empty());
}

} // namespace

#include "TwoYearTest.h"

#include "Globals.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <QFile>

#include <functional>
#include <initializer_list>
#include <utility>

using db::InsertRow;

namespace {

struct DrawLine {
    long prdId;
    double qty;
};

// Link rows of the year files. Ids are given by the test so that the expected ids can be named.
class LinkRows {
public:
    explicit LinkRows(db::Connection& cn, int firstLineId = 1000)
        : cn_(cn), lastNew2_(firstLineId), lastTrn3_(firstLineId) {}

    void offer(int id, int agQDefId, int oldId, const char* docType, long trnId, int docId, const char* pref, long no,
               const QDate& date, long actId)
    {
        InsertRow(cn_, "LnkNew1", {{"LnkNew1Id", id}, {"NewId", 1}, {"OldId", oldId}, {"AgQDefId", agQDefId},
                                   {"DocType", docType}, {"TrnId", trnId}, {"DocId", docId}, {"DocPref", pref},
                                   {"DocNo", no}, {"DocDate", date}, {"ActId", actId}});
    }
    void offered(int lnkNew1Id, long prdId, double qty, int srNo)
    {
        InsertRow(cn_, "LnkNew2", {{"LnkNew2Id", ++lastNew2_}, {"LnkNew1Id", lnkNew1Id}, {"PrdId", prdId},
                                   {"Qty", qty}, {"SrNo", srNo}});
    }
    // The draw header of a document made from links.
    void drawHeader(int id, const char* docType, long trnId, const QDate& date)
    {
        InsertRow(cn_, "LnkTrn1", {{"LnkTrn1Id", id}, {"DocType", docType}, {"TrnId", trnId}, {"DocDate", date},
                                   {"NewID", 1}, {"OldId", 1}});
    }
    // One base that the document drew on, with the quantities drawn. As the save does, the draw-base
    // row copies the base's identity from the offer drawn on: `offerId`, else the file's first offer of
    // the base under the definition.
    void drawn(int id, int lnkTrn1Id, int agQDefId, const char* baseType, long baseTrnId,
               std::initializer_list<DrawLine> lines, int offerId = 0)
    {
        InsertRow(cn_, "LnkTrn2", {{"LnkTrn2Id", id}, {"LnkTrn1Id", lnkTrn1Id}, {"AgQDefId", agQDefId},
                                   {"DocType", baseType}, {"TrnId", baseTrnId}});
        cn_.execute("UPDATE LnkTrn2 SET (DocId, DocPref, DocNo, DocDate) = (SELECT DocId, DocPref, DocNo, DocDate "
                    "FROM LnkNew1 WHERE LnkNew1Id = ? OR (? = 0 AND AgQDefId = ? AND DocType = ? AND TrnId = ?) "
                    "ORDER BY LnkNew1Id LIMIT 1) WHERE LnkTrn2Id = ?",
                    {offerId, offerId, agQDefId, baseType, baseTrnId, id});
        for (const auto& l : lines)
            InsertRow(cn_, "LnkTrn3", {{"LnkTrn3Id", ++lastTrn3_}, {"LnkTrn2Id", id}, {"LnkTrn1Id", lnkTrn1Id},
                                       {"PrdId", l.prdId}, {"Qty", l.qty}});
    }

private:
    db::Connection& cn_;
    int lastNew2_;
    int lastTrn3_;
};

// Sales order SO/5 of party 31 (TrnId 10, dated day 10 of year 1), offered to challans under link
// definition 1: product 1 on two lines (100 and 20), product 2 (50). Drawn in year 1 by a challan
// (product 1: 30, product 2: 10), by a draw dated before the order (not counted) and by an invoice
// under definition 2 (not counted for 1); in year 2 by a challan (product 1: 40), whose file carries
// the order's offer (its lines there do not count).
class PendingBalanceTest : public TwoYearTest {
protected:
    void SetUp() override
    {
        TwoYearTest::SetUp();

        LinkRows a(*gcnYear);
        a.offer(1, 1, 1, "2", 10, 1, "SO/", 5, y1.addDays(10), 31);
        a.offered(1, 1, 100, 1);
        a.offered(1, 2, 50, 2);
        a.offered(1, 1, 20, 3);
        a.offer(2, 2, 1, "2", 10, 1, "SO/", 5, y1.addDays(10), 31);
        a.offered(2, 1, 120, 1);
        a.drawHeader(1, "1", 100, y1.addDays(20));
        a.drawn(1, 1, 1, "2", 10, {{1, 30}, {2, 10}});
        a.drawHeader(2, "1", 101, y1.addDays(5));
        a.drawn(2, 2, 1, "2", 10, {{1, 7}});
        a.drawHeader(3, "1", 300, y1.addDays(25));
        a.drawn(3, 3, 2, "2", 10, {{1, 5}});

        LinkRows b(*year2);
        b.offer(1, 1, 1, "2", 10, 1, "SO/", 5, y1.addDays(10), 31);
        b.offered(1, 1, 999, 1);
        b.drawHeader(1, "1", 100, y2.addDays(3));
        b.drawn(1, 1, 1, "2", 10, {{1, 40}});
    }

    BaseDocKey order(int agQDefId = 1) const
    {
        return BaseDocKey{agQDefId, 1, 1, "2", 1, "SO/", 5, y1.addDays(10), 31};
    }

    std::optional<double> balance(long prdId, const BaseDocKey& b)
    {
        return GetPendingQtyAllYears(b.agQDefId, b.newId, b.oldId, b.docType, b.docId, b.docPref, b.docNo, b.docDate,
                                     b.actId, prdId, *gcnSys2);
    }
};

} // namespace

TEST_F(PendingBalanceTest, BalancesOverTwoYearFiles)
{
    const auto all = GetPendingQtysAllYears(order(), *gcnSys2);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (PendingBalances{{1, 120.0 - 30 - 40}, {2, 50.0 - 10}}))
        << "offered on two lines in year 1, drawn in both years; the early draw, the other definition's draw and "
           "the carried offer's lines do not count";

    for (long prd : {1L, 2L, 3L}) {
        const auto one = balance(prd, order());
        ASSERT_TRUE(one);
        EXPECT_DOUBLE_EQ(*one, all->count(prd) ? all->at(prd) : 0.0) << "product " << prd;
    }

    const auto second = GetPendingQtysAllYears(order(2), *gcnSys2);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, (PendingBalances{{1, 115.0}})) << "definition 2 counts only its own draws";
    EXPECT_TRUE(prompts.empty());
}

TEST_F(PendingBalanceTest, HowTheBaseIsFound)
{
    struct Case { const char* why; BaseDocKey key; double expected; };
    auto k = [this] { return order(); };
    auto with = [](BaseDocKey key, auto change) { change(key); return key; };
    const Case cases[] = {
        {"prefix compared trimmed and in capitals", with(k(), [](BaseDocKey& b) { b.docPref = " so/ "; }), 50},
        {"another number", with(k(), [](BaseDocKey& b) { b.docNo = 6; }), 0},
        {"another party", with(k(), [](BaseDocKey& b) { b.actId = 32; }), 0},
        {"another kind", with(k(), [](BaseDocKey& b) { b.docId = 2; }), 0},
        {"an offer dated after the given date", with(k(), [this](BaseDocKey& b) { b.docDate = y1.addDays(9); }), 0},
        {"a later date still finds the offer", with(k(), [this](BaseDocKey& b) { b.docDate = y1.addDays(11); }), 50},
    };
    for (const auto& c : cases) {
        const auto v = balance(1, c.key);
        ASSERT_TRUE(v) << c.why;
        EXPECT_DOUBLE_EQ(*v, c.expected) << c.why;
    }
}

TEST_F(PendingBalanceTest, ThisYearsDocumentSharingTheCarriedBasesIdKeepsItsOwnDraws)
{
    // Year 2's own order SO/1 also has TrnId 10 (ids start afresh in a new year file); a challan of
    // year 2 draws 25 of product 1 from it. The carried order SO/5 of year 1 keeps its balance, and
    // SO/1 has its own.
    LinkRows b(*year2, 3000);
    b.offer(2, 1, 2, "2", 10, 1, "SO/", 1, y2.addDays(1), 31);
    b.offered(2, 1, 60, 1);
    b.drawHeader(2, "1", 101, y2.addDays(4));
    b.drawn(2, 2, 1, "2", 10, {{1, 25}}, 2);
    EXPECT_EQ(balance(1, order()), std::optional<double>(50.0));
    const BaseDocKey own{1, 1, 2, "2", 1, "SO/", 1, y2.addDays(1), 31};
    EXPECT_EQ(balance(1, own), std::optional<double>(35.0));
}

TEST_F(PendingBalanceTest, AScheduleOfTheSameNumberAndPartyIsAnotherBase)
{
    // Under the order's definition, schedule 5 (type "3", empty prefix) of party 31 beside order 5
    // with an empty prefix: each keeps its own offered and drawn quantities.
    LinkRows a(*gcnYear, 4000);
    a.offer(7, 1, 1, "2", 40, 1, "", 5, y1.addDays(10), 31);
    a.offered(7, 1, 80, 1);
    a.offer(8, 1, 1, "3", 40, 1, "", 5, y1.addDays(10), 31);
    a.offered(8, 1, 30, 1);
    a.drawHeader(8, "1", 120, y1.addDays(15));
    a.drawn(8, 8, 1, "3", 40, {{1, 12}}, 8);
    const BaseDocKey order{1, 1, 1, "2", 1, "", 5, y1.addDays(10), 31};
    const BaseDocKey schedule{1, 1, 1, "3", 1, "", 5, y1.addDays(10), 31};
    EXPECT_EQ(balance(1, order), std::optional<double>(80.0));
    EXPECT_EQ(balance(1, schedule), std::optional<double>(18.0));
}

TEST_F(PendingBalanceTest, AYearWithoutTheOfferAddsNothing)
{
    year2->execute("DELETE FROM LnkNew1");
    EXPECT_EQ(balance(1, order()), std::optional<double>(90.0)) << "year 2's draw names the order, but year 2 has no offer";
}

TEST_F(PendingBalanceTest, ACompanyWithOneYear)
{
    gcnSys->execute("DELETE FROM OldMst WHERE OldId = 2");
    EXPECT_EQ(balance(1, order()), std::optional<double>(90.0));
    EXPECT_EQ(balance(2, order()), std::optional<double>(40.0));
}

TEST_F(PendingBalanceTest, AYearFileThatCannotBeOpenedGivesNoBalance)
{
    struct Case { const char* why; std::function<void()> breakIt; QString named; };
    const QString path2 = ProgramFilePath(QStringLiteral("T12.sdb"));
    year2.reset();
    ASSERT_TRUE(QFile::copy(path2, path2 + ".good"));
    const Case cases[] = {
        {"missing file", [&] { QFile::remove(path2); }, "T12.sdb"},
        {"not a database", [&] {
             QFile f(path2);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         }, "T12.sdb"},
        {"a year naming another file", [&] { gcnSys->execute("UPDATE OldMst SET DbName = 'T19.sdb' WHERE OldId = 2"); },
         "T19.sdb"},
        {"a year naming no file", [&] { gcnSys->execute("UPDATE OldMst SET DbName = ' ' WHERE OldId = 2"); },
         "financial year 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CloseYearFileConnections();
        QFile::remove(path2);
        ASSERT_TRUE(QFile::copy(path2 + ".good", path2));
        gcnSys->execute("UPDATE OldMst SET DbName = 'T12.sdb' WHERE OldId = 2");
        c.breakIt();
        EXPECT_EQ(balance(1, order()), std::nullopt);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.contains(c.named)) << prompts.last().text.toStdString();
        prompts.clear();
        EXPECT_EQ(GetPendingQtysAllYears(order(), *gcnSys2), std::nullopt);
        EXPECT_EQ(prompts.shown().size(), 1u);
        prompts.clear();
    }
}

TEST_F(PendingBalanceTest, AYearFileIsOpenedOnceForTheRun)
{
    const QString path2 = ProgramFilePath(QStringLiteral("T12.sdb"));
    ASSERT_EQ(balance(1, order()), std::optional<double>(50.0));
    const auto kept = YearFileConnection(path2);
    EXPECT_EQ(YearFileConnection(path2), kept);
    // The kept connection still reads the file after its name is gone; a new open would fail.
    QFile::rename(path2, path2 + ".moved");
    EXPECT_EQ(balance(1, order()), std::optional<double>(50.0));
    EXPECT_TRUE(prompts.empty());
    CloseYearFileConnections();
    EXPECT_EQ(balance(1, order()), std::nullopt);
}

namespace {

bool HasIndex(db::Connection& cn, const char* name)
{
    return !cn.query("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {name}).empty();
}

} // namespace

// A challan's bills by number are found per offer through an index on SP.DCGRN. A year file made
// without it gets it when the balances first read the file, waiting for the file's lock as a save
// does: while another copy of the program holds the file longer than that, the balance is not worked
// out and the message says that the file is in use; it is never read without the index.
TEST_F(PendingBalanceTest, AnotherYearsFileMadeWithoutTheBillIndexGetsItBeforeItIsRead)
{
    EXPECT_TRUE(HasIndex(*gcnYear, "ix_SP_BilledChallan")) << "the open year's file";
    EXPECT_TRUE(HasIndex(*gcnYear, "ix_LnkNew1_Trn"));
    year2->execute("DROP INDEX ix_SP_BilledChallan");
    year2->execute("DROP INDEX ix_LnkNew1_Trn");

    const int usualWait = db::Connection::defaultBusyTimeout();
    db::Connection::setDefaultBusyTimeout(100);
    year2->execute("BEGIN IMMEDIATE");   // another copy of the program saving into year 2's file
    EXPECT_EQ(balance(1, order()), std::nullopt);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith(
        QStringLiteral("The database file \"T12.sdb\" is in use by another user and could not be opened.")))
        << prompts.last().text.toStdString();
    year2->execute("ROLLBACK");
    EXPECT_FALSE(HasIndex(*year2, "ix_SP_BilledChallan"));
    db::Connection::setDefaultBusyTimeout(usualWait);
    prompts.clear();
    EXPECT_EQ(balance(1, order()), std::optional<double>(50.0));
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(HasIndex(*year2, "ix_SP_BilledChallan"));
    EXPECT_TRUE(HasIndex(*year2, "ix_LnkNew1_Trn"));
    // Its later saves wait for the lock as every connection's do.
    EXPECT_EQ(YearFileConnection(ProgramFilePath(QStringLiteral("T12.sdb")))->busyTimeout(), usualWait);

    // The balance's statement reads the bills through it, never the year's invoices one by one.
    const db::Params params{3, 31, 1, 1, 164, 2, QStringLiteral("DC"), QStringLiteral("2099-01-01"), 1,
                            db::Value(), QStringLiteral("1"), 1, 0};
    QStringList plan;
    for (const auto& row : gcnYear->query("EXPLAIN QUERY PLAN " + kPendingBalanceStatement, params))
        plan << row[3].toQString();
    EXPECT_TRUE(plan.join('\n').contains(QStringLiteral("SP AS b USING COVERING INDEX ix_SP_BilledChallan")))
        << plan.join('\n').toStdString();
    EXPECT_FALSE(plan.join('\n').contains(QStringLiteral("SCAN TABLE"))) << plan.join('\n').toStdString();
}

TEST_F(PendingBalanceTest, ASaveSeesItsOwnDrawsInTheOpenYear)
{
    db::Transaction t(*gcnYear);
    LinkRows a(*gcnYear, 2000);
    a.drawHeader(9, "1", 109, y1.addDays(30));
    a.drawn(9, 9, 1, "2", 10, {{1, 15}});
    EXPECT_EQ(balance(1, order()), std::optional<double>(35.0));
    t.rollback();
    EXPECT_EQ(balance(1, order()), std::optional<double>(50.0));
}

namespace {

// Order 10 (offers 1 under definition 1 and 2 under definition 2) and order 11 (offer 4), a challan
// 100 drawn from both orders (offer 3 under definition 3), and an invoice 200 drawn from the challan.
class LinkChainTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        const QDate d = gFrDt;
        LinkRows r(*gcnYear);
        r.offer(1, 1, 1, "2", 10, 1, "SO/", 1, d, 31);
        r.offered(1, 1, 10, 3);
        r.offered(1, 2, 10, 4);
        r.offer(2, 2, 1, "2", 10, 1, "SO/", 1, d, 31);
        r.offered(2, 1, 10, 8);
        r.offer(4, 1, 1, "2", 11, 1, "SO/", 2, d, 31);
        r.offered(4, 2, 10, 7);
        r.drawHeader(50, "1", 100, d.addDays(1));
        r.drawn(60, 50, 1, "2", 10, {{1, 4}});
        r.drawn(61, 50, 1, "2", 11, {{2, 4}});
        r.offer(3, 3, 1, "1", 100, 164, "DC/", 1, d.addDays(1), 31);
        r.offered(3, 1, 4, 1);
        r.offered(3, 2, 4, 2);
        r.drawHeader(51, "1", 200, d.addDays(2));
        r.drawn(62, 51, 3, "1", 100, {{1, 4}, {2, 4}});
    }
};

} // namespace

TEST_F(LinkChainTest, BaseOfferAlongTheChain)
{
    struct Case { int steps; long trnId; const char* type; long expected; const char* why; };
    const Case cases[] = {
        {2, 100, "1", 1, "challan to the order's offer through which it drew (its first draw)"},
        {2, 200, "1", 3, "invoice to the challan's offer"},
        {3, 200, "1", 1, "three steps: invoice, challan, order"},
        {4, 200, "1", 1, "the order was not made from links: what was found so far"},
        {1, 200, "1", 0, "one step has no level"},
        {0, 200, "1", 0, "no steps"},
        {2, 10, "2", 0, "an order not made from links"},
        {2, 100, "2", 0, "the type is part of the document's identity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBaseLinkId(c.steps, c.trnId, QString::fromLatin1(c.type)), c.expected) << c.why;
}

TEST_F(LinkChainTest, BaseLineSerialAlongTheChain)
{
    struct Case { int steps; long prd; long trnId; const char* type; int expected; const char* why; };
    const Case cases[] = {
        {2, 1, 100, "1", 3, "product 1 came from order 10"},
        {2, 2, 100, "1", 7, "product 2 came from order 11: the draw that holds the product"},
        {3, 1, 200, "1", 3, "three steps back to order 10's line"},
        {2, 1, 200, "1", 1, "the challan's line"},
        {2, 5, 100, "1", 0, "a product not drawn"},
        {2, 1, 10, "2", 0, "the order itself was not made from links"},
        {1, 1, 100, "1", 0, "one step has no level"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBaseLineSrNo(c.steps, c.prd, c.trnId, QString::fromLatin1(c.type), 0), c.expected) << c.why;
}

TEST_F(LinkChainTest, ABaseWhosePrefixIsNullIsFoundAlongTheChain)
{
    // Rows carried in from elsewhere: the order's offer and the challan's draw on it keep no prefix.
    gcnYear->execute("UPDATE LnkNew1 SET DocPref = NULL WHERE LnkNew1Id = 1");
    gcnYear->execute("UPDATE LnkTrn2 SET DocPref = NULL WHERE LnkTrn2Id = 60");
    EXPECT_EQ(FindBaseLinkId(2, 100, "1"), 1);
    EXPECT_EQ(FindBaseLinkId(3, 200, "1"), 1);
    EXPECT_EQ(FindBaseLineSrNo(2, 1, 100, "1", 0), 3);
}

TEST_F(LinkChainTest, ABrokenChainGivesWhatWasFoundSoFar)
{
    gcnYear->execute("DELETE FROM LnkNew1 WHERE TrnId = 10");
    EXPECT_EQ(FindBaseLinkId(3, 200, "1"), 3) << "the order's offers are gone: the challan's offer stays";
    EXPECT_EQ(FindBaseLineSrNo(3, 1, 200, "1", 0), 1);
    gcnYear->execute("DELETE FROM LnkTrn1 WHERE TrnId = 200");
    EXPECT_EQ(FindBaseLinkId(3, 200, "1"), 0);
}

namespace {

// Year 1 is open. In year 1, challan DC/3 (TrnId 5) drew product 1 from line 3 of order SO/4
// (TrnId 4). In year 2, challan DC/8 (TrnId 100) drew it from DC/3, whose offer that file carries;
// there TrnId 5 is another document, drawn from year 2's SO/4, whose product 1 is line 8.
class CarriedChainTest : public TwoYearTest {
protected:
    void SetUp() override
    {
        TwoYearTest::SetUp();
        LinkRows a(*gcnYear);
        a.offer(10, 1, 1, "2", 4, 1, "SO/", 4, y1.addDays(10), 31);
        a.offered(10, 2, 50, 1);
        a.offered(10, 1, 50, 3);
        a.drawHeader(10, "1", 5, y1.addDays(20));
        a.drawn(10, 10, 1, "2", 4, {{1, 10}});
        a.offer(11, 3, 1, "1", 5, 164, "DC/", 3, y1.addDays(20), 31);
        a.offered(11, 1, 10, 2);

        LinkRows b(*year2, 5000);
        b.offer(11, 3, 1, "1", 5, 164, "DC/", 3, y1.addDays(20), 31);
        b.offered(11, 1, 10, 2);
        b.drawHeader(20, "1", 100, y2.addDays(5));
        b.drawn(20, 20, 3, "1", 5, {{1, 4}}, 11);
        b.offer(12, 1, 2, "2", 4, 1, "SO/", 4, y2.addDays(1), 31);
        b.offered(12, 1, 50, 8);
        b.drawHeader(21, "1", 5, y2.addDays(2));
        b.drawn(21, 21, 1, "2", 4, {{1, 10}}, 12);
    }
};

} // namespace

TEST_F(CarriedChainTest, TheWalkReadsEachLevelInTheFileOfItsOwnYear)
{
    struct Case { int steps; long trnId; int year; int expected; const char* why; };
    const Case cases[] = {
        {2, 100, 2, 2, "DC/8's line came from DC/3's line 2, in year 2's file"},
        {3, 100, 2, 3, "DC/3 drew in its own year's file: line 3 of year 1's SO/4, not year 2's line 8"},
        {2, 5, 1, 3, "from DC/3 in year 1"},
        {2, 5, 2, 8, "the TrnId 5 of year 2 is the other document"},
        {2, 5, 0, 3, "0 is the open year"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindBaseLineSrNo(c.steps, 1, c.trnId, "1", c.year), c.expected) << c.why;

    // A year that names no file cannot be walked: the caller's save is told, not given a wrong serial.
    gcnSys->execute("UPDATE OldMst SET DbName = '' WHERE NewId = 1 AND OldId = 2");
    EXPECT_THROW(FindBaseLineSrNo(2, 1, 100, "1", 2), db::DbError);
}

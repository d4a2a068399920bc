// Delivery schedules in the year file: what a new, an edited and a deleted schedule leave per table,
// the number series shared by the companies of the file, a challan drawing on a schedule's offer,
// the drawn-on test against a carried base, and saves and deletes that fail.

#include "ChallanStore.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkPosting.h"
#include "ScheduleSearch.h"
#include "ScheduleStore.h"
#include "TestSupport.h"
#include "lookups/PendingBalance.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include "QtPrinters.h"

namespace {

// The eight tables whose row counts the tests compare, in the order counts() fills a Counts array;
// every expected Counts below lists its numbers in this order, so LnkTrn3 is index 7.
const char* const kTables[] = {"SPOrdSch", "SPOrdSchD", "PrdSch", "LnkNew1", "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3"};
using Counts = std::array<long long, 8>;

// Each test opens company 1 as user 1 and sets month_ to the second month of the year, where every
// schedule period built by period() falls.
class ScheduleStoreTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        gUserId = 1;
        // The year must begin on a first of a month: month_ is the start plus one month, and
        // inMonth counts days from it. With a start of 1 April, month_ is 1 May, so inMonth(20) is
        // 20 May.
        ASSERT_EQ(gFrDt.day(), 1);
        month_ = gFrDt.addMonths(1);
    }

    // Offsets count days from the year's first day and may be negative; day(-200) lands in the
    // year before.
    QDate day(int offset) const { return gFrDt.addDays(offset); }
    // A day of the second month of the year, where the test periods lie.
    QDate inMonth(int dayOfMonth) const { return month_.addDays(dayOfMonth - 1); }

    // An order of open quantities of party 31 (account group 4) with (product, rate) lines.
    void addOpenOrder(long id, long docNo, const std::vector<std::pair<int, double>>& lines, int newId = 1)
    {
        // The order is dated day(2) and has DocId 1, group 4, party 31, customer 32 and both flags
        // '1'. newId 2 makes it company 2's order, which the number series and search tests use.
        gcnYear->execute("INSERT INTO SPOrd (SPOrdId, NewId, OldId, DocId, DocPref, DocNo, DocDate, GrpId, ActId, "
                         "CNTId, OrdIsOpen, SttsId) VALUES (?, ?, ?, 1, 'SO', ?, ?, 4, 31, 32, '1', '1')",
                         {id, newId, gOldId, docNo, day(2)});
        int sr = 1;
        for (const auto& [prd, rate] : lines) {
            // Line ids are id * 10 + SrNo, so order 1's lines are 11 and 12. Every line is stored
            // with quantity -1 and only the rate varies.
            gcnYear->execute("INSERT INTO SPOrdDet (SPOrdDetId, SPOrdId, SrNo, PrdId, Qty, Rate) VALUES (?, ?, ?, ?, -1, ?)",
                             {id * 10 + sr, id, sr, prd, rate});
            ++sr;
        }
    }

    SchedulePeriod period(int line, int from, int to, double qty)
    {
        SchedulePeriod p;
        p.line = line;
        p.month = month_.month();
        p.monthName = MonthName(p.month);
        p.from = inMonth(from);
        p.to = inMonth(to);
        p.qty = qty;
        return p;
    }

    // Order 1's schedule: bearings 6204 in two periods (10 + 5), bearings 6305 whose periods were
    // never entered (quantity 1, as taken from the order).
    DeliverySchedule makeSchedule(const QString& number = QStringLiteral("1"), long spOrdId = 1)
    {
        DeliverySchedule s;
        s.schNo = number;
        s.schDate = day(5);
        s.frDt = day(5);
        s.toDt = day(90);
        s.remark = QStringLiteral("Weekly lots, 'first' week light");
        s.spOrdId = spOrdId;
        s.orderDate = day(2);
        s.partyId = 31;
        s.lines = {{1, 1, QStringLiteral("BR-6204"), QString(), QStringLiteral("weekly "), 15, 95},
                   {2, 2, QStringLiteral("BR-6305"), QString(), QString(), 1, 160}};
        // The periods are appended to a PeriodStore and taken back through entries(); the edit
        // case below does the same to add a third period.
        PeriodStore periods;
        periods.append(period(1, 1, 10, 10));
        periods.append(period(1, 15, 20, 5));
        s.periods = periods.entries();
        return s;
    }

    // A failed save is reported with the text of the last prompt, if any. The result's saved part
    // is returned even then.
    SavedSchedule save(const DeliverySchedule& s)
    {
        const ScheduleSaveResult r = ScheduleStore().SaveDocument(s);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.saved;
    }

    // The edit is rebuilt from makeSchedule with its default number "1", so it carries the same
    // lines and periods. Only the new flag and the id differ, and the id points the save at the
    // stored schedule.
    DeliverySchedule edited(const SavedSchedule& saved)
    {
        DeliverySchedule s = makeSchedule();
        s.isNew = false;
        s.id = saved.id;
        return s;
    }

    // Returns the first column of the first row as an integer. It serves both count(*) queries and
    // single stored values such as a schedule's SchNo.
    long long count(const std::string& sql, const db::Params& params = {})
    {
        return gcnYear->query(sql, params).at(0, 0).toInt();
    }

    Counts counts()
    {
        // Zero-initialised, so every table left unread would count 0.
        Counts c{};
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = count(std::string("SELECT count(*) FROM ") + kTables[i]);
        return c;
    }

    // Every row's first column, in the query's own order. The failure test compares these lists to
    // show no period was replaced by one with a new id.
    std::vector<long> ids(const char* sql, const db::Params& params = {})
    {
        std::vector<long> out;
        for (const auto& r : gcnYear->query(sql, params))
            out.push_back(static_cast<long>(r[0].toInt()));
        return out;
    }

    QDate month_;
};

TEST_F(ScheduleStoreTest, WhatNewEditedAndDeletedSchedulesLeavePerTable)
{
    // Order 1 has product 1 at 95 and product 2 at 160; every case works on it.
    addOpenOrder(1, 7, {{1, 95}, {2, 160}});
    struct Case {
        const char* name;
        std::function<void()> act;
        Counts expected;   // SPOrdSch SPOrdSchD PrdSch LnkNew1 LnkNew2 LnkTrn1 LnkTrn2 LnkTrn3
    };
    // The demo company has two definitions whose base is the sales order: each offers every line.
    const Case cases[] = {
        {"new", [&] { save(makeSchedule()); }, {1, 2, 2, 2, 4, 0, 0, 0}},
        {"edited to one line with three periods",
         [&] {
             DeliverySchedule e = edited(save(makeSchedule()));
             e.lines.pop_back();
             PeriodStore periods;
             for (const auto& p : e.periods)
                 periods.append(p);
             periods.append(period(1, 25, 28, 3));
             e.periods = periods.entries();
             e.lines[0].qty = 18;
             save(e);
         },
         {1, 1, 3, 2, 2, 0, 0, 0}},
        {"deleted", [&] { EXPECT_TRUE(ScheduleStore().DeleteDocument(save(makeSchedule()).id)); },
         {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Before each case the five schedule tables are emptied so each case counts only its own rows.
    // The LnkTrn tables are not cleared; every expected Counts holds them at 0.
    for (const Case& c : cases) {
        for (const char* table : {"SPOrdSch", "SPOrdSchD", "PrdSch", "LnkNew1", "LnkNew2"})
            gcnYear->execute(std::string("DELETE FROM ") + table);
        // A new schedule leaves 2 offers of 2 lines each, so LnkNew2 holds 4. The delete case
        // saves first and then expects every table empty.
        c.act();
        EXPECT_EQ(counts(), c.expected) << c.name;
    }
}

TEST_F(ScheduleStoreTest, ASavedScheduleOffersEachLineWithItsTotalUnderTheScheduleDates)
{
    addOpenOrder(1, 7, {{1, 95}, {2, 160}});
    // The typed number "3" is kept as 3, and the save points gPrintTrnId at the new schedule.
    const SavedSchedule s = save(makeSchedule(QStringLiteral("3")));
    EXPECT_EQ(s.schNo, 3);
    EXPECT_EQ(gPrintTrnId, s.id);

    // The stored prefix is empty and the three dates come from the schedule: date and from at
    // day(5), to at day(90).
    const auto h = gcnYear->query("SELECT SchPref, SchNo, SPOrdId, DocId, SchDate, SchFrDt, SchToDt, SchRmk, SchExt "
                                  "FROM SPOrdSch WHERE SpOrdSchId = ?",
                                  {s.id});
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0, 0).toQString(), QString());
    EXPECT_EQ(h.at(0, 1).toInt(), 3);
    EXPECT_EQ(h.at(0, 2).toInt(), 1);
    EXPECT_EQ(h.at(0, 3).toInt(), 1);
    EXPECT_EQ(h.at(0, 4).toDate(), day(5));
    EXPECT_EQ(h.at(0, 5).toDate(), day(5));
    EXPECT_EQ(h.at(0, 6).toDate(), day(90));
    EXPECT_EQ(h.at(0, 7).toQString(), QStringLiteral("Weekly lots, 'first' week light"));

    // A type typed in small letters is stored by its code; a line without one has none.
    const auto lines = gcnYear->query("SELECT SrNo, DetPrdId, SchType, PrdQty, PrdRate FROM SPOrdSchD "
                                      "WHERE SpOrdSchId = ? ORDER BY SrNo",
                                      {s.id});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0, 2).toQString(), QStringLiteral("3"));
    EXPECT_EQ(lines.at(0, 3).toDouble(), 15);
    EXPECT_TRUE(lines.at(1, 2).isNull());
    EXPECT_EQ(lines.at(1, 3).toDouble(), 1) << "a line whose periods were never entered keeps the 1 of the order";
    EXPECT_EQ(lines.at(1, 4).toDouble(), 160);

    // The join gives each period the SrNo of its line. Ordering by PrdSchId keeps the order in
    // which the periods were written: 1–10 first, then 15–20.
    const auto periods = gcnYear->query("SELECT p.SchPrdId, p.SchMonth, p.SchFrDt, p.SchToDt, p.SchQty, p.PrdSchRmk, "
                                        "d.SrNo FROM PrdSch p INNER JOIN SPOrdSchD d ON d.SpOrdSchDId = p.SpOrdSchDId "
                                        "WHERE p.SpOrdSchId = ? ORDER BY p.PrdSchId",
                                        {s.id});
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods.at(0, 0).toInt(), 1);
    EXPECT_EQ(periods.at(0, 1).toInt(), month_.month());
    EXPECT_EQ(periods.at(0, 2).toDate(), inMonth(1));
    EXPECT_EQ(periods.at(1, 3).toDate(), inMonth(20));
    EXPECT_EQ(periods.at(1, 4).toDouble(), 5);
    EXPECT_EQ(periods.at(1, 5).toQString(), QStringLiteral("1"));
    EXPECT_EQ(periods.at(1, 6).toInt(), 1);

    // There is one offer per definition, 1 and 2, each of DocType '3'. Each carries the schedule's
    // number and date, party 31 and group 4, an amount of 0, and the schedule's from and to dates
    // as its validity.
    const auto offers = gcnYear->query("SELECT AgQDefId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, "
                                       "GrpId, ActId, DocAmt, LnkNew1FrDt, LnkNew1ToDt, NewId, OldId FROM LnkNew1 "
                                       "ORDER BY AgQDefId");
    ASSERT_EQ(offers.size(), 2u);
    for (std::size_t i = 0; i < offers.size(); ++i) {
        EXPECT_EQ(offers.at(i, 0).toInt(), static_cast<long long>(i) + 1);
        EXPECT_EQ(offers.at(i, 1).toQString(), QStringLiteral("3"));
        EXPECT_EQ(offers.at(i, 2).toInt(), s.id);
        EXPECT_EQ(offers.at(i, 3).toInt(), 0);
        EXPECT_EQ(offers.at(i, 4).toInt(), 1);
        EXPECT_EQ(offers.at(i, 5).toQString(), QString());
        EXPECT_EQ(offers.at(i, 6).toInt(), 3);
        EXPECT_EQ(offers.at(i, 7).toDate(), day(5));
        EXPECT_EQ(offers.at(i, 8).toInt(), 4);
        EXPECT_EQ(offers.at(i, 9).toInt(), 31);
        EXPECT_EQ(offers.at(i, 10).toDouble(), 0);
        EXPECT_EQ(offers.at(i, 11).toDate(), day(5));
        EXPECT_EQ(offers.at(i, 12).toDate(), day(90));
        EXPECT_EQ(offers.at(i, 13).toInt(), gNewId);
        EXPECT_EQ(offers.at(i, 14).toInt(), gOldId);
    }
    const auto offered = gcnYear->query("SELECT SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 WHERE LnkNew1Id = ? "
                                        "ORDER BY SrNo",
                                        {s.offerIds.at(0)});
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered.at(0, 2).toDouble(), 15);
    EXPECT_EQ(offered.at(0, 4).toDouble(), 15 * 95);
    EXPECT_EQ(offered.at(1, 1).toInt(), 2);
    EXPECT_EQ(offered.at(1, 2).toDouble(), 1);
    EXPECT_EQ(offered.at(1, 4).toDouble(), 160);

    // An edit keeps the schedule's id, its number (whatever the box holds) and its offers; its lines,
    // periods and offered lines are written anew.
    DeliverySchedule e = edited(s);
    // The box says 99 and the date moves to day(6). The save keeps number 3 but writes the new
    // date onto both offers.
    e.schNo = QStringLiteral("99");
    e.schDate = day(6);
    const SavedSchedule again = save(e);
    EXPECT_EQ(again.id, s.id);
    EXPECT_EQ(again.schNo, 3);
    EXPECT_EQ(again.offerIds, s.offerIds);
    EXPECT_EQ(count("SELECT SchNo FROM SPOrdSch WHERE SpOrdSchId = ?", {s.id}), 3);
    // DocDate is compared by its first ten characters, the ISO date, whatever follows it in the
    // stored text.
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE DocNo = 3 AND substr(DocDate, 1, 10) = ?",
                    {day(6).toString(Qt::ISODate)}),
              2);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSchD"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM PrdSch"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew2"), 4) << "the offered lines are rewritten, not added again";

    // Without a definition whose base is the sales order there is nothing to offer.
    gcnMaster->execute("DELETE FROM AgQDef WHERE DocType1 = '2'");
    // Both offer tables are emptied so the zero count that follows concerns only the next save.
    gcnYear->execute("DELETE FROM LnkNew1");
    gcnYear->execute("DELETE FROM LnkNew2");
    const SavedSchedule bare = save(makeSchedule(QStringLiteral("4")));
    // The save without offers still succeeds: a new, higher id with both lines stored.
    EXPECT_GT(bare.id, s.id);
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM SPOrdSchD WHERE SpOrdSchId = ?", {bare.id}), 2);
}

TEST_F(ScheduleStoreTest, OneNumberSeriesRunsOverTheCompaniesOfTheYearFile)
{
    // Order 1 is company 1's and order 2 is company 2's. Schedule 5 is written straight into the
    // table against order 2, so it belongs to company 2 through its order.
    addOpenOrder(1, 7, {{1, 95}});
    addOpenOrder(2, 7, {{1, 95}}, 2);
    gcnYear->execute("INSERT INTO SPOrdSch (SpOrdSchId, SchPref, SchNo, SPOrdId, DocId, SchDate) VALUES (1, '', 5, 2, 1, ?)",
                     {day(5)});

    ScheduleStore store;
    EXPECT_EQ(store.ProposeNumber(), 6) << "company B's schedule 5 makes company A's next proposal 6";
    EXPECT_FALSE(store.NumberTaken(5, 0)) << "the box checks only the company's own schedules";
    // A store built for company 2 finds the schedule of its own order 2.
    EXPECT_TRUE(ScheduleStore(gcnYear, gcnMaster, 2, gOldId, 1).NumberTaken(5, 0));

    // Typed 5 anyway: the save takes the next free number of the shared series.
    const SavedSchedule s = save(makeSchedule(QStringLiteral("5")));
    EXPECT_EQ(s.schNo, 6);
    EXPECT_TRUE(store.NumberTaken(6, 0));
    // The second argument is an id left out of the check, so a schedule's own number does not
    // count as taken when it is edited.
    EXPECT_FALSE(store.NumberTaken(6, s.id)) << "its own number";
    EXPECT_EQ(store.ProposeNumber(), 7);
}

TEST_F(ScheduleStoreTest, AChallanDrawingOnAScheduleLineReducesThatLinesBalance)
{
    addOpenOrder(1, 7, {{1, 95}, {2, 160}});
    const SavedSchedule s = save(makeSchedule(QStringLiteral("2")));
    // Definition 1 takes sales orders, and so their schedules, to the delivery challan.
    const long offer = GetFieldValue(*gcnYear, "SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = 1 AND DocType = '3' "
                                               "AND TrnId = ?",
                                     {s.id})
                           .toInt();
    ASSERT_GT(offer, 0);
    // The pending quantity of party 31's product under definition 1 for schedule documents as of
    // day(5). When the lookup has no value, -1 is returned so the equality checks fail rather than
    // pass on a default.
    auto balance = [&](int prdId) {
        const auto b = GetPendingQtyAllYears(1, gNewId, gOldId, DocTypeSchedule, 1, QString(), 2, day(5), 31, prdId,
                                             *gcnSys);
        EXPECT_TRUE(b.has_value());
        return b.value_or(-1);
    };
    // Product 1 is pending 15 in all, the sum of its two periods.
    EXPECT_EQ(balance(1), 15);
    EXPECT_FALSE(ScheduleStore().IsScheduleDrawnOn(s.id));

    // The challan draws 4 of product 1 at 95 (4 × 95 = 380) from the schedule's offer under
    // definition 1. It states the line's current balance of 15.
    DeliveryChallan c;
    c.docPref = QStringLiteral("DC");
    c.docNo = QStringLiteral("1");
    c.docDate = day(40);
    c.partyId = 31;
    c.customerId = 32;
    c.sttsId = kSttsIdLinked;
    c.agQDefId = 1;
    ChallanLine l;
    l.srNo = 1;
    l.prdId = 1;
    l.qty = 4;
    l.rate = 95;
    l.amount = 380;
    l.baseRate = 95;
    l.unitId = 1;
    l.lnkNew1Id = offer;
    l.balance = 15;
    c.lines.push_back(l);
    const SaveResult r = ChallanStore().SaveDocument(c, false);
    ASSERT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());

    // The balance drops by the drawn 4: 15 − 4 = 11.
    EXPECT_EQ(balance(1), 11);
    EXPECT_EQ(balance(2), 1) << "the other line keeps its balance";
    EXPECT_TRUE(ScheduleStore().IsScheduleDrawnOn(s.id));

    // The delete removes the offers, and leaves the challan's draw as it is.
    const Counts before = counts();
    EXPECT_TRUE(ScheduleStore().DeleteDocument(s.id));
    EXPECT_EQ(count("SELECT count(*) FROM LnkNew1 WHERE DocType = '3'"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3"), before[7]);
}

TEST_F(ScheduleStoreTest, OnlyDrawsOnTheSchedulesOwnOffersMakeItDrawnOn)
{
    addOpenOrder(1, 7, {{1, 95}});
    const SavedSchedule s = save(makeSchedule(QStringLiteral("2")));
    // Each draw posts its own document: type SP, TrnId 900 plus the offer id, dated day(50). It
    // draws 2 of product 1 from the given offer under definition 1, in its own committed
    // transaction.
    auto drawOn = [&](long offerId) {
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 900 + offerId;
        dc.docId = 164;
        dc.docDate = day(50);
        lp.writeDrawHeader(dc, 1, 0);
        lp.addDrawnLine(offerId, {1, 1, 2, 95, QString()});
        t.commit();
    };

    // A schedule of an earlier year carried into this file under the same id, with its own number
    // and date, drawn on by a challan of this year.
    long carried = 0;
    {
        db::Transaction t(*gcnYear);
        // The posting uses an OldId other than gOldId. It writes an offer with the schedule's own
        // id as TrnId but number 41, a date 200 days before the year, and 10 of product 1 offered.
        LinkPosting lp(*gcnYear, gNewId, gOldId + 8, 0, 1);
        LinkDocument base;
        base.docType = DocTypeSchedule;
        base.trnId = s.id;
        base.docId = 1;
        base.docNo = 41;
        base.docDate = day(-200);
        base.actId = 31;
        lp.writeOffers(base, {1});
        lp.addOfferedLine({1, 1, 10, 95, QString()});
        carried = lp.offerIds().at(0);
        t.commit();
    }
    drawOn(carried);
    // A draw on an offer that only shares the schedule's id does not count as drawing on it.
    EXPECT_FALSE(ScheduleStore().IsScheduleDrawnOn(s.id));

    // A draw on the schedule's own first offer does count.
    drawOn(s.offerIds.at(0));
    EXPECT_TRUE(ScheduleStore().IsScheduleDrawnOn(s.id));
}

TEST_F(ScheduleStoreTest, AFailedSaveOrDeleteLeavesTheFileAsItWasAndSaysWhy)
{
    addOpenOrder(1, 7, {{1, 95}, {2, 160}});
    // Order 3, number 8, is the order that the last case removes from under its schedule.
    addOpenOrder(3, 8, {{1, 95}});
    // The stored schedule lets the edit cases, and the delete at the end, work on an existing
    // record.
    const SavedSchedule stored = save(makeSchedule());
    // The trigger aborts any period of quantity 5, the second period of makeSchedule. The save
    // fails after the header, the lines and the first period were written, so they must all be
    // rolled back.
    const std::string failPeriods = "CREATE TRIGGER failPeriods BEFORE INSERT ON PrdSch WHEN NEW.SchQty = 5 BEGIN "
                                    "SELECT RAISE(ABORT, 'disk full'); END";
    auto drop = [] { gcnYear->execute("DROP TRIGGER IF EXISTS failPeriods"); };

    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
        DeliverySchedule schedule;
        ScheduleSaveResult::Status status;
        QString text;
        QString title;
    };
    // The schedule is built while order 3 still exists; its case then moves the order away before
    // saving.
    DeliverySchedule ofOrder3 = makeSchedule(QStringLiteral("2"), 3);
    const Case cases[] = {
        {"the file refuses a period of a new schedule", [&] { gcnYear->execute(failPeriods); }, drop,
         makeSchedule(QStringLiteral("2")), ScheduleSaveResult::Status::Failed, QStringLiteral("T11.sdb"),
         QStringLiteral("Save Error")},
        {"the file refuses a period of an edit", [&] { gcnYear->execute(failPeriods); }, drop, edited(stored),
         ScheduleSaveResult::Status::Failed, QStringLiteral("T11.sdb"), QStringLiteral("Save Error")},
        {"an edited schedule deleted meanwhile",
         [&] { gcnYear->execute("UPDATE SPOrdSch SET SpOrdSchId = 99 WHERE SpOrdSchId = ?", {stored.id}); },
         [&] { gcnYear->execute("UPDATE SPOrdSch SET SpOrdSchId = ? WHERE SpOrdSchId = 99", {stored.id}); },
         edited(stored), ScheduleSaveResult::Status::RecordDeleted,
         QStringLiteral("Can't save. Somebody else has deleted this record."), prompt::kAppTitle},
        {"the order deleted since it was picked",
         [&] { gcnYear->execute("UPDATE SPOrd SET SPOrdId = 98 WHERE SPOrdId = 3"); },
         [&] { gcnYear->execute("UPDATE SPOrd SET SPOrdId = 3 WHERE SPOrdId = 98"); }, ofOrder3,
         ScheduleSaveResult::Status::OrderMissing, QStringLiteral("order of this schedule"), prompt::kAppTitle},
    };
    // For each case, arrange breaks the file, the counts and period ids are taken, and gPrintTrnId
    // gets a marker value. The failed save must leave all of these as they were, close its
    // transaction and show exactly one prompt.
    for (const Case& c : cases) {
        c.arrange();
        const Counts before = counts();
        const auto periodsBefore = ids("SELECT PrdSchId FROM PrdSch ORDER BY 1");
        prompts.clear();
        // One assignment sets both the global and the value it is compared with afterwards.
        const long printBefore = gPrintTrnId = 4242;
        const ScheduleSaveResult r = ScheduleStore().SaveDocument(c.schedule);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(counts(), before) << c.name;
        EXPECT_EQ(ids("SELECT PrdSchId FROM PrdSch ORDER BY 1"), periodsBefore) << c.name;
        EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        EXPECT_EQ(gPrintTrnId, printBefore) << c.name;
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        EXPECT_TRUE(prompts.last().text.contains(c.text)) << c.name << ": " << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, c.title) << c.name;
        // Undo drops the trigger or moves the row back, so the next case starts from the stored
        // schedule and order 3.
        c.undo();
    }

    // A delete that fails at its last step leaves everything of the schedule.
    gcnYear->execute("CREATE TRIGGER keepOffers BEFORE DELETE ON LnkNew1 BEGIN SELECT RAISE(ABORT, 'locked'); END");
    // The counts are taken with the trigger in place. Deleting offers is the step that aborts, so
    // every earlier deletion of the schedule must roll back.
    const Counts before = counts();
    prompts.clear();
    EXPECT_FALSE(ScheduleStore().DeleteDocument(stored.id));
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(gcnYear->inTransaction());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("T11.sdb")));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Delete Error"));
}

TEST_F(ScheduleStoreTest, TheSearchListsTheSchedulesOfTheCompanysOrdersInNumberOrder)
{
    // With no schedules, FillList shows a single prompt and the first command button stays
    // disabled.
    frmSearchSch none;
    none.FillList();
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no Document."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Search for Document"));
    EXPECT_FALSE(none.cmdDoc[0]->isEnabled());

    addOpenOrder(1, 7, {{1, 95}});
    addOpenOrder(2, 7, {{1, 95}}, 2);
    const char* insert = "INSERT INTO SPOrdSch (SpOrdSchId, SchPref, SchNo, SPOrdId, DocId, SchDate) VALUES (?, '', ?, ?, 1, ?)";
    // Only schedules 10 and 11 hang on company 1's order 1. Sorted by number, 11 (number 1) comes
    // before 10 (number 3).
    gcnYear->execute(insert, {10, 3, 1, day(9)});
    gcnYear->execute(insert, {11, 1, 1, day(8)});
    gcnYear->execute(insert, {12, 2, 2, day(8)});    // company 2's
    gcnYear->execute(insert, {13, 4, 77, day(8)});   // its order is gone
    const auto rows = LoadScheduleSearchRows(*gcnYear, gNewId, gOldId, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].spId, 11);
    EXPECT_EQ(rows[1].spId, 10);

    // gCallDocId is set before the dialog is built; the title checked below names the sales order
    // schedule.
    gCallDocId = 1;
    frmSearchSch dialog;
    dialog.FillList();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search for Sales Order Schedule"));
    ASSERT_EQ(dialog.lvwDoc->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.lvwDoc->topLevelItem(0)->text(0), QStringLiteral("1")) << "the number, no blanks before it";
    EXPECT_EQ(dialog.lvwDoc->topLevelItem(0)->text(1), day(8).toString(QStringLiteral("dd/MMM/yyyy")));
    // Ok at once: the first schedule in number order.
    QTimer::singleShot(0, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            QMetaObject::invokeMethod(dlg, "accept");
    });
    EXPECT_EQ(frmSearchSch::Pick(1), 11);
    EXPECT_EQ(gPickedId, 11);
}

} // namespace

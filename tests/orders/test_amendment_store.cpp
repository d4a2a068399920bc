// The amendment store: what an amendment's save does to the order's offers, the delete that puts
// them back exactly, the guards, amendments of other companies kept apart, the issued quantity,
// rollback of every failure, and what is stored and shown back.

#include "AmendmentFixture.h"

#include "AmendmentSearch.h"
#include "DocNumbering.h"


#include <functional>
#include <optional>

namespace {

class AmendmentStoreTest : public AmendmentTest {
protected:
    void clearDocuments()
    {
        for (const char* table : {"SPOrd", "SPOrdDet", "SPOrdTerm", "SpFldDet", "SPOA", "SPOAD", "SPOATerm", "SPOAFld",
                                  "LnkNew1", "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3"})
            gcnYear->execute(std::string("DELETE FROM ") + table);
    }

    SalesOrder openOrder(const std::vector<LineSpec>& lines)
    {
        SalesOrder o = makeOrder(lines);
        o.openQty = true;
        for (auto& l : o.lines)
            SetLineOpen(l, true);
        return o;
    }
};

// Offered lines of both definitions the demo company has with the sales order as base.
AmendmentTest::Offers both(const std::vector<AmendmentTest::Offered>& rows)
{
    return {{1, rows}, {2, rows}};
}

// Each case saves an order, optionally draws on its offers, saves its amendments in turn and may
// edit the latest. It then compares what every definition offers with the expected rows, and
// counts the stored amendments.
TEST_F(AmendmentStoreTest, WhatTheOrderOffersAfterItsAmendments)
{
    using LS = std::vector<LineSpec>;
    // One draw on the order's offers: the definition drawn under, the product and the quantity
    // taken.
    struct Draw {
        int agQDefId;
        int prdId;
        double qty;
    };
    // open marks both the order and each amendment line open. noDefinitions hides, for that case
    // alone, the definitions that have the sales order as base.
    struct Case {
        const char* name;
        LS order;
        std::vector<Draw> drawsBefore;
        std::vector<LS> amendments;        // saved in turn, ten days apart
        std::optional<LS> editLatest;      // the latest amendment edited to these lines
        Offers after;
        bool open = false;
        bool noDefinitions = false;
    };
    // In the offer rows the last figure is the offered amount, e.g. 15 × 95 = 1425. When a drawn
    // product is dropped, definition 1 keeps offering the 4 drawn at 160 = 640, while definition
    // 2, with no draw, drops it. Two amendment lines of one product give 4 × 95 + 6 × 100 = 980,
    // offered as 10 at the first line's 95.
    const Case cases[] = {
        {"raised in two offers", {{1, 10, 95}, {2, 5, 160}}, {}, {{{1, 15, 95}, {2, 5, 160}}}, {},
         both({{1, 1, 15, 95, 1425}, {2, 2, 5, 160, 800}})},
        {"dropped after a partial draw under one definition", {{1, 10, 95}, {2, 5, 160}}, {{1, 2, 4}},
         {{{1, 10, 95}}}, {},
         {{1, {{1, 1, 10, 95, 950}, {2, 2, 4, 160, 640}}}, {2, {{1, 1, 10, 95, 950}}}}},
        {"added, in every offer, with its grid row", {{1, 10, 95}}, {}, {{{1, 10, 95}, {3, 2, 210}}}, {},
         both({{1, 1, 10, 95, 950}, {2, 3, 2, 210, 420}})},
        {"lowered to exactly what was drawn, repriced", {{1, 10, 95}}, {{2, 1, 6}}, {{{1, 6, 99}}}, {},
         both({{1, 1, 6, 99, 594}})},
        {"open quantity: no offer before or after", {{1, 0, 95}, {2, 0, 160}}, {}, {{{1, 0, 90}}}, {}, {}, true},
        {"no definition has the order as base", {{1, 10, 95}}, {}, {{{1, 12, 95}}}, {}, {}, false, true},
        {"a second amendment over the first", {{1, 10, 95}, {2, 5, 160}}, {},
         {{{1, 12, 95}, {2, 5, 160}}, {{1, 20, 90}, {2, 5, 160}}}, {},
         both({{1, 1, 20, 90, 1800}, {2, 2, 5, 160, 800}})},
        {"the latest edited: a product dropped, one added", {{1, 10, 95}, {2, 5, 160}}, {},
         {{{1, 12, 95}, {2, 5, 160}}}, LS{{1, 8, 95}, {3, 1, 210}},
         both({{1, 1, 8, 95, 760}, {2, 3, 1, 210, 210}})},
        // One product on two amendment lines is offered at their sum, at the first line's rate.
        {"one product on two lines of the amendment", {{1, 10, 95}, {2, 5, 160}}, {},
         {{{1, 4, 95}, {2, 5, 160}, {1, 6, 100}}}, {}, both({{1, 1, 10, 95, 980}, {2, 2, 5, 160, 800}})},
        // The order offered the product on two lines; the amendment's quantity replaces both.
        {"one product on two lines of the order", {{1, 3, 95}, {2, 5, 160}, {1, 7, 95}}, {},
         {{{1, 12, 95}, {2, 5, 160}}}, {}, both({{1, 1, 12, 95, 1140}, {2, 2, 5, 160, 800}})},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty year file, so no ids, draws or offers carry over from
        // the case before.
        clearDocuments();
        // Moving every definition with DocType1 '2' to NewId 99 takes it out of the demo company,
        // so nothing offers the order. The last step of the loop moves them back.
        if (c.noDefinitions)
            gcnMaster->execute("UPDATE AgQDef SET NewId = 99 WHERE DocType1 = '2'");
        const SalesOrder order = c.open ? openOrder(c.order) : makeOrder(c.order);
        const long spOrdId = save(order).spOrdId;
        // Draws come before any amendment, so the amendment's save has to respect them.
        for (const Draw& d : c.drawsBefore)
            draw(spOrdId, d.agQDefId, d.prdId, d.qty);
        long latest = 0;
        // Passed to makeAmendment as the offset: the first amendment gets 20 and each later one
        // ten more, keeping them in order after the order.
        int offset = 20;
        for (const LS& lines : c.amendments) {
            OrderAmendment a = makeAmendment(spOrdId, lines, offset);
            // Open cases also open each amendment line, matching the open order.
            if (c.open)
                for (auto& l : a.lines)
                    SetLineOpen(l, true);
            // latest keeps the id of the last amendment saved, for the edit below.
            latest = saveAmendment(a);
            offset += 10;
        }
        if (c.editLatest) {
            // The edit reuses the latest amendment's offset. With isNew false and that id, it
            // rewrites that amendment instead of adding one.
            OrderAmendment e = makeAmendment(spOrdId, *c.editLatest, offset - 10);
            e.isNew = false;
            e.spoaId = latest;
            saveAmendment(e);
        }
        EXPECT_EQ(offersOf(spOrdId), c.after) << c.name;
        // An edit adds no SPOA row, so the count equals the amendments saved.
        EXPECT_EQ(count("SELECT count(*) FROM SPOA WHERE SPOrdId = ?", {spOrdId}),
                  static_cast<long long>(c.amendments.size()))
            << c.name;
        if (c.open) {
            EXPECT_EQ(count("SELECT count(*) FROM SPOAD WHERE Qty <> -1"), 0) << c.name << ": open lines stored as -1";
        }
        // Puts back the definitions moved above. EXPECT failures don't stop the loop, so this runs
        // for every case that moved them.
        if (c.noDefinitions)
            gcnMaster->execute("UPDATE AgQDef SET NewId = ? WHERE NewId = 99", {gNewId});
    }
}

// Snapshots all offer tables before each amendment, then deletes the amendments latest first.
// After each delete, the tables must equal the snapshot taken just before that amendment was
// saved.
TEST_F(AmendmentStoreTest, DeleteRestoresTheOffersExactlyAsBeforeTheAmendment)
{
    using LS = std::vector<LineSpec>;
    struct Draw {
        int agQDefId;
        int prdId;
        double qty;
    };
    struct Case {
        const char* name;
        LS order;
        std::vector<Draw> draws;
        std::vector<LS> amendments;   // saved in turn, deleted latest first
    };
    const Case cases[] = {
        {"raised and repriced, dropped after a draw, dropped, added",
         {{1, 10, 95}, {2, 5, 160}, {3, 2, 210}}, {{1, 2, 4}}, {{{1, 15, 99}, {4, 3, 50}}}},
        {"an order with one product on two lines", {{1, 3, 95}, {2, 5, 160}, {1, 7, 95}}, {},
         {{{1, 12, 95}, {2, 5, 160}}}},
        {"a chain of two, the second dropping a drawn product",
         {{1, 10, 95}, {2, 5, 160}, {3, 2, 210}}, {{1, 2, 1}},
         {{{1, 12, 95}, {2, 5, 160}, {3, 1, 210}}, {{1, 20, 90}, {3, 4, 210}}}},
        {"a product dropped by the first and offered again, repriced, by the second",
         {{1, 10, 95}, {2, 5, 160}}, {{1, 2, 2}}, {{{1, 10, 95}}, {{1, 10, 95}, {2, 6, 170}}}},
    };
    for (const Case& c : cases) {
        clearDocuments();
        const long spOrdId = save(makeOrder(c.order)).spOrdId;
        for (const Draw& d : c.draws)
            draw(spOrdId, d.agQDefId, d.prdId, d.qty);
        // before[i] holds the offer tables as they stood just before amendment i was saved.
        std::vector<std::vector<std::vector<QString>>> before;
        std::vector<long> ids;
        int offset = 30;
        for (const LS& lines : c.amendments) {
            before.push_back(offerTables());
            ids.push_back(saveAmendment(makeAmendment(spOrdId, lines, offset)));
            offset += 10;
        }
        // Makes sure the amendments did change the offers, so matching snapshots after the deletes
        // shows a real restore and not an untouched file.
        ASSERT_NE(offerTables(), before.front()) << c.name << ": the amendments changed the offers";
        // i-- > 0 counts down from the last index to 0 without the unsigned index wrapping past
        // zero.
        for (std::size_t i = ids.size(); i-- > 0;) {
            // Each delete must pass its guard, succeed and show no prompt at all.
            prompts.clear();
            ASSERT_FALSE(AmendmentStore().CanDeleteDocument(ids[i]).has_value()) << c.name;
            ASSERT_TRUE(AmendmentStore().DeleteDocument(ids[i])) << c.name;
            EXPECT_TRUE(prompts.empty()) << c.name;
            EXPECT_EQ(offerTables(), before[i]) << c.name << ": after deleting amendment " << i + 1;
        }
        // Once every amendment is deleted, no amendment rows may remain.
        EXPECT_EQ(amendmentRows(), 0) << c.name;
    }
}

// Each case arranges amendments and returns the one asked about. The edit and delete guards must
// give the expected refusal text, or none where the case expects an empty string.
TEST_F(AmendmentStoreTest, EditAndDeleteGuards)
{
    const QString nextEdit = QStringLiteral("Can't Edit. Next Amendment found for this Order.");
    const QString nextDelete = QStringLiteral("Can't Delete. Next Amendment found for this Order.");
    const QString inUse = QStringLiteral("Can't Delete. Some Transactions are using this entry.");
    struct Case {
        const char* name;
        std::function<long()> arrange;     // the amendment the guards are asked about
        QString editRefusal;               // empty: allowed
        QString deleteRefusal;
    };
    // Captured by reference in the first case, and reused by the final check of an edit saved
    // after a later amendment.
    long first = 0;
    const Case cases[] = {
        {"the earlier of two",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
             first = saveAmendment(makeAmendment(o, {{1, 15, 95}}, 20));
             saveAmendment(makeAmendment(o, {{1, 18, 95}}, 30));
             return first;
         },
         nextEdit, nextDelete},
        {"the later of two",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
             saveAmendment(makeAmendment(o, {{1, 15, 95}}, 20));
             return saveAmendment(makeAmendment(o, {{1, 18, 95}}, 30));
         },
         {}, {}},
        {"another of the same day does not count as later",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
             const long a = saveAmendment(makeAmendment(o, {{1, 15, 95}}, 20));
             // Copies the amendment under another id and number but the same AmdDate. Only a later
             // date counts, so both guards still allow the first.
             gcnYear->execute("INSERT INTO SPOA (SPOAId, AmdPref, AmdNo, DocId, SPOrdId, AmdDate) "
                              "SELECT SPOAId + 100, AmdPref, AmdNo + 100, DocId, SPOrdId, AmdDate FROM SPOA "
                              "WHERE SPOAId = ?",
                              {a});
             return a;
         },
         {}, {}},
        {"its delete would offer less than was drawn",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}, {2, 5, 160}})).spOrdId;
             const long a = saveAmendment(makeAmendment(o, {{1, 15, 95}, {2, 5, 160}}));
             // The amendment raised product 1 from 10 to 15. Drawing 11 under definition 2 exceeds
             // the 10 its delete would put back, so the delete is refused.
             draw(o, 2, 1, 11);
             return a;
         },
         {}, inUse},
        {"its delete would offer exactly what was drawn",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}, {2, 5, 160}})).spOrdId;
             const long a = saveAmendment(makeAmendment(o, {{1, 15, 95}, {2, 5, 160}}));
             // 10 drawn equals the 10 the delete restores, so the delete is allowed.
             draw(o, 2, 1, 10);
             return a;
         },
         {}, {}},
        {"a product it added was drawn on",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
             const long a = saveAmendment(makeAmendment(o, {{1, 10, 95}, {3, 2, 210}}));
             // Product 3 exists only through the amendment, so a single drawn unit blocks its
             // delete.
             draw(o, 1, 3, 1);
             return a;
         },
         {}, inUse},
        {"drawn before an earlier amendment that the delete goes back to",
         [&] {
             const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
             saveAmendment(makeAmendment(o, {{1, 20, 95}}, 20));
             // 18 are drawn (dated 25) after the first amendment raised the quantity to 20.
             // Deleting the second amendment goes back to 20, which still covers the 18.
             draw(o, 1, 1, 18, 25);
             return saveAmendment(makeAmendment(o, {{1, 30, 95}}, 30));
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        clearDocuments();
        const long id = c.arrange();
        AmendmentStore store;
        const auto edit = store.EditDocumentGuard(id);
        // A missing refusal compares as an empty string, matching the cases that allow.
        EXPECT_EQ(edit ? edit->text : QString(), c.editRefusal) << c.name;
        const auto del = store.CanDeleteDocument(id);
        EXPECT_EQ(del ? del->text : QString(), c.deleteRefusal) << c.name;
        // Every refusal, from either guard, must carry this title and the critical icon.
        for (const auto& refusal : {edit, del})
            if (refusal) {
                EXPECT_EQ(refusal->title, QStringLiteral("Validation Message")) << c.name;
                EXPECT_EQ(refusal->icon, prompt::Icon::Critical) << c.name;
            }
        if (!c.deleteRefusal.isEmpty()) {
            // The delete asks again inside its transaction and changes nothing.
            const auto tables = offerTables();
            const long long amendments = amendmentRows();
            prompts.clear();
            EXPECT_FALSE(store.DeleteDocument(id)) << c.name;
            EXPECT_EQ(prompts.last().text, c.deleteRefusal) << c.name;
            EXPECT_EQ(offerTables(), tables) << c.name;
            EXPECT_EQ(amendmentRows(), amendments) << c.name;
            EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        }
    }

    // Edited after a later amendment came meanwhile: the save refuses and changes nothing.
    clearDocuments();
    const long o = save(makeOrder({{1, 10, 95}})).spOrdId;
    first = saveAmendment(makeAmendment(o, {{1, 15, 95}}, 20));
    // The edit is built while this amendment is still the latest. The amendment saved next makes
    // it an earlier one before the edit is saved.
    OrderAmendment edit = makeAmendment(o, {{1, 11, 95}}, 20);
    edit.isNew = false;
    edit.spoaId = first;
    saveAmendment(makeAmendment(o, {{1, 18, 95}}, 30));
    const auto tables = offerTables();
    prompts.clear();
    const AmendmentSaveResult r = AmendmentStore().SaveDocument(edit, false);
    EXPECT_EQ(r.status, AmendmentSaveResult::Status::Refused);
    EXPECT_EQ(prompts.last().text, nextEdit);
    EXPECT_EQ(offerTables(), tables);
    // The stored amendment keeps its 15; the edit's 11 was never written.
    EXPECT_DOUBLE_EQ(count("SELECT Qty FROM SPOAD WHERE SPOAId = ?", {first}), 15);
}

TEST_F(AmendmentStoreTest, IssuedQuantityCountsOnlyDrawsOnThisOrdersOffersSinceTheyWereMade)
{
    // Definition 1 draws 3 + 2 of product 1 and 1 of product 2. Definition 2 draws 4 of product 1.
    const SavedOrder s = save(makeOrder({{1, 10, 95}, {2, 5, 160}}));
    draw(s.spOrdId, 1, 1, 3);
    draw(s.spOrdId, 1, 1, 2);
    draw(s.spOrdId, 2, 1, 4);
    draw(s.spOrdId, 1, 2, 1);
    // A draw dated before the offer, and one on a base carried over from last year's file whose id
    // is this order's: neither is a draw on this order.
    draw(s.spOrdId, 2, 1, 7, 5);
    // One offer row of this order, used below as the base of a hand-written drawn line.
    const long offer = offerOf(s.spOrdId, 1);
    {
        // The posting is committed in its own transaction. Its header is then renumbered 7 and
        // redated to a year before gFrDt plus 40 days, so it reads as the carried-over draw.
        db::Transaction t(*gcnYear);
        LinkPosting lp(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument dc;
        dc.docType = DocTypeSP;
        dc.trnId = 990;
        dc.docId = 164;
        dc.docDate = day(30);
        const long header = lp.writeDrawHeader(dc, 1, 0);
        lp.addDrawnLine(offer, {1, 1, 50, 95, QString()});
        gcnYear->execute("UPDATE LnkTrn2 SET DocNo = 7, DocDate = ? WHERE LnkTrn1Id = ?",
                         {gFrDt.addYears(-1).addDays(40), header});
        t.commit();
    }
    AmendmentStore store;
    // Neither the 7 dated at day 5 nor the posted 50 counts. Definition 1 holds 3 + 2 = 5 and
    // definition 2 only 4, so the floor is 5.
    EXPECT_DOUBLE_EQ(store.IssuedFloor(s.spOrdId, 1), 5) << "the most under one definition: 3 + 2, not 4";
    EXPECT_DOUBLE_EQ(store.IssuedFloor(s.spOrdId, 2), 1);
    // Product 3 has no draws, so its floor is 0.
    EXPECT_DOUBLE_EQ(store.IssuedFloor(s.spOrdId, 3), 0);

    // The save refuses a quantity below it and takes one equal to it.
    prompts.clear();
    AmendmentSaveResult r = store.SaveDocument(makeAmendment(s.spOrdId, {{1, 4, 95}, {2, 5, 160}}), false);
    EXPECT_EQ(r.status, AmendmentSaveResult::Status::Refused);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not less than issued quantity."));
    EXPECT_EQ(r.check.index, 0);
    EXPECT_EQ(rows("SPOA"), 0);
    // The same store then accepts 5, equal to the floor.
    r = store.SaveDocument(makeAmendment(s.spOrdId, {{1, 5, 95}, {2, 5, 160}}), false);
    EXPECT_TRUE(r.ok());
}

TEST_F(AmendmentStoreTest, AProductOnTwoLinesIsHeldToWhatWasIssuedByItsSum)
{
    const SavedOrder s = save(makeOrder({{1, 10, 95}, {2, 5, 160}}));
    // 5 of product 1 are drawn under definition 1.
    draw(s.spOrdId, 1, 1, 5);
    AmendmentStore store;
    prompts.clear();
    // The two lines of product 1 are summed before the floor check: 2 + 2 = 4 falls short of 5.
    AmendmentSaveResult r = store.SaveDocument(makeAmendment(s.spOrdId, {{1, 2, 95}, {2, 5, 160}, {1, 2, 95}}), false);
    EXPECT_EQ(r.status, AmendmentSaveResult::Status::Refused) << "2 + 2 is below the 5 issued";
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not less than issued quantity."));
    EXPECT_EQ(rows("SPOA"), 0);
    r = store.SaveDocument(makeAmendment(s.spOrdId, {{1, 3, 95}, {2, 5, 160}, {1, 4, 95}}), false);
    ASSERT_TRUE(r.ok()) << "3 + 4 covers the 5 issued";
    // Definition 1 offers the 3 + 4 as one row at 95: 7 × 95 = 665.
    EXPECT_EQ(offersOf(s.spOrdId)[1], (std::vector<Offered>{{1, 1, 7, 95, 665}, {2, 2, 5, 160, 800}}));
}

// Another user's save is slipped in between our checks and our transaction. Ours must check again
// inside the transaction, refuse, leave theirs standing and write nothing.
TEST_F(AmendmentStoreTest, ItsChecksReadTheFileAsItStandsInsideTheSave)
{
    long o = 0;
    // Their amendment is given offset 40, later than ours at 30, so ours would no longer follow
    // the latest.
    const auto theirAmendment = [&](const db::ConnectionPtr& year) {
        AmendmentStore(year, gcnMaster, gNewId, gOldId, 2, 1).SaveDocument(makeAmendment(o, {{1, 16, 95}}, 40), false);
    };
    // Their draw of 13, dated 25, exceeds the 12 our amendment would offer.
    const auto theirDraw = [&](const db::ConnectionPtr& year) { draw(o, 1, 1, 13, 25, year.get()); };
    struct Case {
        const char* name;
        std::function<void(const db::ConnectionPtr&)> saved;   // by another user while ours is checked
        std::string theirsStands;                               // counts 1 once theirs is committed
        QString refusal;
    };
    const Case cases[] = {
        {"a later amendment", theirAmendment, "SELECT count(*) FROM SPOAD WHERE Qty = 16",
         QStringLiteral("Document Date should more than previous date.")},
        {"a draw beyond the amended quantity", theirDraw, "SELECT count(*) FROM LnkTrn3 WHERE Qty = 13",
         QStringLiteral("Quantity can not less than issued quantity.")},
    };
    for (const Case& c : cases) {
        clearDocuments();
        // The order starts at 10, the first amendment raises it to 15, and ours would lower it to
        // 12.
        o = save(makeOrder({{1, 10, 95}})).spOrdId;
        saveAmendment(makeAmendment(o, {{1, 15, 95}}, 20));
        const OrderAmendment ours = makeAmendment(o, {{1, 12, 95}}, 30);
        {
            // The other user's save is set up to run while ours is in progress. other.committed()
            // confirms it ran and committed before our transaction.
            AnotherUserAhead other(*gcnYear, c.saved);
            prompts.clear();
            const AmendmentSaveResult r = AmendmentStore().SaveDocument(ours, false);
            ASSERT_TRUE(other.committed()) << c.name << ": their save came between our checks and our transaction";
            EXPECT_EQ(r.status, AmendmentSaveResult::Status::Refused) << c.name;
            ASSERT_FALSE(prompts.empty()) << c.name;
            EXPECT_EQ(prompts.last().text, c.refusal) << c.name;
            EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        }
        EXPECT_EQ(count(c.theirsStands), 1) << c.name;
        EXPECT_EQ(count("SELECT count(*) FROM SPOAD WHERE Qty = 12"), 0) << c.name << ": ours wrote nothing";
    }
}

TEST_F(AmendmentStoreTest, OnlyTheCompanysAmendmentsAreSeenWhileNumbersRunOverTheWholeFile)
{
    const SavedOrder ours = save(makeOrder({{1, 10, 95}}));
    const long mine = saveAmendment(makeAmendment(ours.spOrdId, {{1, 12, 95}}, 20, QStringLiteral("1")));
    // Another company's order in the same year file, with its amendments: one in our series, one
    // dated later under another prefix.
    gcnYear->execute("INSERT INTO SPOrd (SPOrdId, DocPref, DocNo, NewId, OldId, DocId, DocDate, ActId, OrdIsOpen) "
                     "VALUES (500, 'SO', 1, 2, 1, 1, ?, 31, '2')",
                     {day(5)});
    // Order 500 belongs to NewId 2, not the demo company, yet sits in the same year file. Its
    // amendment 600 reuses prefix AM with number 2, and 601 has prefix ZZ dated day 60, after
    // ours.
    gcnYear->execute("INSERT INTO SPOA (SPOAId, AmdPref, AmdNo, DocId, SPOrdId, AmdDate) VALUES "
                     "(600, 'AM', 2, 1, 500, ?), (601, 'ZZ', 1, 1, 500, ?)",
                     {day(21), day(60)});

    // The search lists only the demo company's amendments, so 600 and 601 are not among them.
    const auto rowsSeen = LoadAmendmentSearchRows(*gcnYear, gNewId, gOldId, 1);
    ASSERT_EQ(rowsSeen.size(), 1u);
    EXPECT_EQ(rowsSeen[0].spId, mine);
    EXPECT_EQ(rowsSeen[0].docNoText(), QStringLiteral("AM  1"));

    DocSeries series(*gcnYear, AmendmentSeriesSpec, gNewId, gOldId, 1);
    // Prefix lookup ignores case. AM 2 belongs to the other company, so looking it up finds
    // nothing.
    EXPECT_EQ(series.findByNo(QStringLiteral("am"), 1), mine);
    EXPECT_EQ(series.findByNo(QStringLiteral("AM"), 2), 0);
    EXPECT_EQ(series.entries(QString()).size(), 1u);
    // ZZ, though dated later, is another company's, so the latest prefix stays AM. The next number
    // is still 3, following their AM 2.
    EXPECT_EQ(series.latestDocPref(), QStringLiteral("AM"));
    EXPECT_EQ(series.proposeDocNo(QStringLiteral("AM")), 3) << "numbered over every company's amendments";

    AmendmentStore store;
    // The store neither loads, deletes nor starts a new amendment from another company's
    // documents.
    EXPECT_FALSE(store.LoadAmendment(600).has_value());
    EXPECT_FALSE(store.DeleteDocument(600)) << "another company's amendment is not ours to delete";
    EXPECT_EQ(count("SELECT count(*) FROM SPOA WHERE SPOAId = 600"), 1);
    EXPECT_FALSE(store.StartFromOrder(500).has_value());
    ASSERT_TRUE(store.LoadAmendment(mine).has_value());

    // A number another company took meanwhile is replaced by the next of the series.
    OrderAmendment next = makeAmendment(ours.spOrdId, {{1, 14, 95}}, 30, QStringLiteral("2"));
    // Number 2 is already taken by company 2's amendment, so the save takes 3 and stores that.
    const AmendmentSaveResult r = store.SaveDocument(next, false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.amdNo, 3);
    EXPECT_EQ(count("SELECT AmdNo FROM SPOA WHERE SPOAId = ?", {r.spoaId}), 3);
}

TEST_F(AmendmentStoreTest, StoredAsEnteredAndShownBack)
{
    // Two special field definitions in the master, whose SpFldValid codes '1' and '0' match the
    // field values set below.
    gcnMaster->execute("INSERT INTO SpFldMst (SPFldId, SpFldName, SpFldValid, SpFldNewId, SpFldDocId, SpFldDocType) "
                       "VALUES (1, 'Drawing', '1', 1, 1, '2'), (2, 'Notes', '0', 1, 1, '2')");
    const SavedOrder s = save(makeOrder({{1, 10, 95}, {2, 5, 160}}));
    OrderAmendment a = makeAmendment(s.spOrdId, {{1, 12, 100}, {3, 2, 210}}, 20, QStringLiteral("7"));
    // The prefix is stored with its spaces and lower case exactly as typed.
    a.amdPref = QStringLiteral(" am ");
    // A 10 % discount on 12 × 100 gives a discount value of 120, read back below as Disc1Val.
    a.lines[0].discRate = 10;
    RecalcLine(a.lines[0]);
    a.lines[1].taxType = kTaxCst;
    a.lines[1].taxRate = 2;
    RecalcLine(a.lines[1]);
    a.remark = QStringLiteral("Rate 'firm'");
    a.cessValue = 3.5;
    a.specialFields = {{1, QStringLiteral("Drawing"), QStringLiteral("1"), QStringLiteral("D-9")},
                       {2, QStringLiteral("Notes"), QStringLiteral("0"), QString()}};
    prompts.clear();
    const AmendmentSaveResult r = AmendmentStore().SaveDocument(a, false);
    ASSERT_TRUE(r.ok());
    // A successful save leaves its new id for printing and fills the amount in words.
    EXPECT_EQ(gPrintTrnId, r.spoaId);
    EXPECT_FALSE(gAmtWords.isEmpty());

    const auto h = gcnYear->query("SELECT * FROM SPOA WHERE SPOAId = ?", {r.spoaId});
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h.at(0, "AmdPref").toQString(), QStringLiteral(" am "));
    EXPECT_EQ(h.at(0, "AmdNo").toInt(), 7);
    EXPECT_EQ(h.at(0, "DocId").toInt(), 1);
    EXPECT_EQ(h.at(0, "SPOrdId").toInt(), s.spOrdId);
    EXPECT_EQ(h.at(0, "AmdDate").toDate(), day(20));
    // The amendment is given offset 20 and is stored with day 21 as its effective date.
    EXPECT_EQ(h.at(0, "AmdEffDate").toDate(), day(21));
    // ETRate carries the order's cess rate of 2 and ETVal the typed 3.5. DocAmt is the lines' net
    // with that cess.
    EXPECT_DOUBLE_EQ(h.at(0, "ETRate").toDouble(), 2);
    EXPECT_DOUBLE_EQ(h.at(0, "ETVal").toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(h.at(0, "DocAmt").toDouble(), LinesNet(a.lines, 3.5));
    EXPECT_EQ(h.at(0, "DocRmk").toQString(), QStringLiteral("Rate 'firm'"));
    EXPECT_EQ(h.at(0, "UserId").toInt(), 1);
    const auto d = gcnYear->query("SELECT SrNo, PrdId, Qty, Rate, Disc1Rate, Disc1Val, PrdExt3 FROM SPOAD "
                                  "WHERE SPOAId = ? ORDER BY SrNo",
                                  {r.spoaId});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d.at(1, 0).toInt(), 2);
    EXPECT_DOUBLE_EQ(d.at(0, 5).toDouble(), 120);
    EXPECT_EQ(d.at(1, 6).toQString(), QStringLiteral("3"));
    // The amendment gets one term row and both special fields in SPOAFld. The order's own special
    // fields in SpFldDet stay empty.
    EXPECT_EQ(count("SELECT count(*) FROM SPOATerm WHERE SPOAId = ?", {r.spoaId}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SPOAFld WHERE SpId = ?", {r.spoaId}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM SpFldDet"), 0) << "the order's own values are not touched";

    const auto loaded = AmendmentStore().LoadAmendment(r.spoaId);
    ASSERT_TRUE(loaded.has_value());
    const OrderAmendment& b = loaded->amendment;
    EXPECT_EQ(b.order.spOrdId, s.spOrdId);
    // Loading fills the order's party name and each line's product code alongside the stored
    // figures.
    EXPECT_EQ(b.order.partyName, QStringLiteral("Shree Ganesh Traders"));
    EXPECT_EQ(b.amdNo, QStringLiteral("7"));
    ASSERT_EQ(b.lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(b.lines[i].prdId, a.lines[i].prdId);
        EXPECT_DOUBLE_EQ(b.lines[i].qty, a.lines[i].qty);
        EXPECT_DOUBLE_EQ(b.lines[i].total, a.lines[i].total);
        EXPECT_EQ(b.lines[i].taxType, a.lines[i].taxType);
    }
    EXPECT_EQ(b.lines[0].prdCode, QStringLiteral("BR-6204"));
    ASSERT_EQ(b.specialFields.size(), 2u);
    EXPECT_EQ(b.specialFields[0].value, QStringLiteral("D-9"));
    ASSERT_EQ(b.terms.size(), 1u);
    EXPECT_EQ(b.terms[0].value, QStringLiteral("45 days"));

    // A new amendment starts from this one's lines and terms and the order's own cess.
    const auto start = AmendmentStore().StartFromOrder(s.spOrdId);
    ASSERT_TRUE(start.has_value());
    ASSERT_EQ(start->lines.size(), 2u);
    EXPECT_EQ(start->lines[1].prdId, 3);
    EXPECT_EQ(start->terms.size(), 1u);
    // The cess rate comes from the order, while lines and terms come from the stored amendment.
    // Special fields start empty.
    EXPECT_DOUBLE_EQ(start->cessRate, 2);
    EXPECT_TRUE(start->specialFields.empty());
    EXPECT_EQ(start->order.docNo, QStringLiteral("1"));
}

TEST_F(AmendmentStoreTest, EveryFailureRollsBackAndSaysWhy)
{
    const SavedOrder s = save(makeOrder({{1, 10, 95}, {2, 5, 160}}));
    // The stored amendment gets id 1, which the renaming case relies on; this is asserted below
    // before any case runs.
    const long stored = saveAmendment(makeAmendment(s.spOrdId, {{1, 12, 95}, {2, 5, 160}}, 20));
    OrderAmendment edit = makeAmendment(s.spOrdId, {{1, 14, 95}}, 20);
    edit.isNew = false;
    edit.spoaId = stored;
    // fresh is a new amendment dated after the stored one.
    const OrderAmendment fresh = makeAmendment(s.spOrdId, {{1, 16, 95}}, 30);

    // arrange makes the file fail and undo puts it back. text is a fragment that the one prompt
    // shown must contain.
    struct Case {
        const char* name;
        std::string arrange;
        std::string undo;
        const OrderAmendment* amendment;
        AmendmentSaveResult::Status status;
        QString text;
        QString title;
    };
    // The trigger aborts any update of LnkNew2, so a save or delete fails when it reaches the
    // offers.
    const std::string failLines = "CREATE TRIGGER failOffer BEFORE UPDATE ON LnkNew2 BEGIN "
                                  "SELECT RAISE(ABORT, 'disk full'); END";
    // Moving SPOAId 1 to 99 leaves the edit pointing at no amendment. Setting the order's NewId to
    // 2 hands it to another company.
    const Case cases[] = {
        {"the file refuses the offers of a new amendment", failLines, "DROP TRIGGER failOffer", &fresh,
         AmendmentSaveResult::Status::Failed, QStringLiteral("T11.sdb"), QStringLiteral("Save Error")},
        {"the file refuses the offers of an edit", failLines, "DROP TRIGGER failOffer", &edit,
         AmendmentSaveResult::Status::Failed, QStringLiteral("T11.sdb"), QStringLiteral("Save Error")},
        {"the edited amendment was deleted meanwhile", "UPDATE SPOA SET SPOAId = 99 WHERE SPOAId = 1",
         "UPDATE SPOA SET SPOAId = 1 WHERE SPOAId = 99", &edit, AmendmentSaveResult::Status::RecordDeleted,
         QStringLiteral("Can't save. Somebody else has deleted this record."), prompt::kAppTitle},
        {"the order is gone", "UPDATE SPOrd SET NewId = 2", "UPDATE SPOrd SET NewId = 1", &fresh,
         AmendmentSaveResult::Status::OrderMissing, QStringLiteral("Order not found for amendment."),
         QStringLiteral("Validation Message")},
    };
    ASSERT_EQ(stored, 1);
    for (const Case& c : cases) {
        // Each case sets up its failure, snapshots the file, saves and finally undoes the failure,
        // so the next case starts from the same file.
        gcnYear->execute(c.arrange);
        const auto tables = offerTables();
        const auto lines = gcnYear->query("SELECT * FROM SPOAD ORDER BY SPOADId");
        const long long amendments = amendmentRows();
        prompts.clear();
        // 4242 marks the print id; a failed save must leave it as it was.
        gPrintTrnId = 4242;
        const AmendmentSaveResult r = AmendmentStore().SaveDocument(*c.amendment, false);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(offerTables(), tables) << c.name;
        EXPECT_EQ(amendmentRows(), amendments) << c.name;
        EXPECT_EQ(gcnYear->query("SELECT * FROM SPOAD ORDER BY SPOADId").size(), lines.size()) << c.name;
        EXPECT_FALSE(gcnYear->inTransaction()) << c.name;
        EXPECT_EQ(gPrintTrnId, 4242) << c.name;
        // Exactly one prompt explains each failure.
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name;
        EXPECT_TRUE(prompts.last().text.contains(c.text)) << c.name << ": " << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, c.title) << c.name;
        gcnYear->execute(c.undo);
    }

    // A delete the file refuses halfway leaves the amendment and the offers as they were.
    gcnYear->execute(failLines);
    const auto tables = offerTables();
    prompts.clear();
    // The trigger fires during the delete, which is refused under the "Delete Error" title.
    EXPECT_FALSE(AmendmentStore().DeleteDocument(stored));
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("T11.sdb")));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Delete Error"));
    EXPECT_EQ(offerTables(), tables);
    EXPECT_EQ(count("SELECT count(*) FROM SPOA WHERE SPOAId = ?", {stored}), 1);
    EXPECT_FALSE(gcnYear->inTransaction());
}

} // namespace

// A delivery challan is billed once, whichever way: drawn through links by an invoice, or billed whole
// by its number (the "DC No" box) by an invoice of either kind, whatever that invoice's date. However
// it was billed, the box refuses it, the pending-line selection lists none of its lines and the
// pending report leaves it out of a period that ends on or after the bill (a draw through links, on
// or after the challan's date, counts in a period that holds it); a save asks again inside its
// transaction, against a bill another clerk saved meanwhile, in any year file of the company; a bill
// deleted or emptied leaves the challan pending again.

#include "InvoiceFixture.h"

#include "ChallanStore.h"
#include "EntryRecheck.h"
#include "InvoiceFromLinks.h"
#include "Installer.h"
#include "LinkReport.h"
#include "PendingLineQuery.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <functional>
#include <tuple>

namespace {

using Outcome = InvoiceNumberLoad::Outcome;
// Pending quantity per product.
using Quantities = std::map<long, double>;

const QString kBilledAlready = QStringLiteral("For this DC, Sales invoice is already prepared.");
const QString kBeyondBalance = QStringLiteral("Quantity can not more than balance quantity.");

// The company's definitions with the challan as base: to either invoice (the demo's), and one to a
// sales return that the fixture adds.
constexpr int kTo165 = 3;
constexpr int kTo161 = 4;
constexpr int kToReturn = 12;

// What the pending-line selection lists for one base.
Quantities pendingOf(const std::optional<std::vector<shell::PendingLineRow>>& rows)
{
    Quantities out;
    EXPECT_TRUE(rows);
    if (rows)
        for (const auto& r : *rows)
            out[r.prdId] += r.balance;
    return out;
}

// What a run of the pending report lists for the base numbered `ordNo` in the period.
Quantities reportedOf(const QString& ordNo, int agQDefId, const QDate& from, const QDate& to)
{
    linkreport::Filters f;
    f.agQDefId = agQDefId;
    f.from = from;
    f.to = to;
    const linkreport::RunFiles files{*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt};
    const auto run = linkreport::BuildPendingList(files, f, 0);
    EXPECT_TRUE(run.ok) << run.failure.toStdString();
    Quantities out;
    for (const auto& r : gcnWork->query("SELECT d.PrdId, d.Qty FROM TrnTmp t JOIN TrnDetTmp d ON d.TrnId = t.TrnId"
                                        " WHERE t.TmpId = ? AND d.TmpId = ? AND t.OrdNo = ?",
                                        {run.runId, run.runId, ordNo}))
        out[static_cast<long>(r[0].toInt())] += r[1].toDouble();
    return out;
}

long offerOf(long challanId, int agQDefId, int oldId)
{
    return static_cast<long>(gcnYear
                                 ->query("SELECT ifnull(max(LnkNew1Id), 0) FROM LnkNew1 WHERE DocType = '1' AND "
                                         "TrnId = ? AND AgQDefId = ? AND OldId = ?",
                                         {challanId, agQDefId, oldId})
                                 .at(0, 0)
                                 .toInt());
}

// The challan's lines as the selection lists them under the definition.
Quantities selected(long challanId, int agQDefId)
{
    return pendingOf(shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, offerOf(challanId, agQDefId, gOldId)));
}

// The challan's number typed into the "DC No" box of the invoice, and the box left.
InvoiceNumberLoad typeDcNo(Invoice& inv, const QString& number)
{
    inv.dcNo = number;
    return LoadInvoiceFromChallan(inv, {}, *OpenInvoiceLoadSources());
}

class ChallanBilledOnceTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // Year-file connections kept by an earlier test belong to its folder.
        CloseYearFileConnections();
        db::InsertRow(*gcnMaster, "AgQDef",
                      {{"AgQDefId", kToReturn}, {"NewId", 1}, {"LinkName", "Delivery Challan to Sales Return"},
                       {"DocType1", "1"}, {"DocId1", 164}, {"DocType2", "1"}, {"DocId2", 168}, {"BaseEdit", "4"}});
    }

    void TearDown() override
    {
        CloseYearFileConnections();
        InvoiceTest::TearDown();
    }

public:
    const Quantities whole{{1, 10}, {2, 5}};

    // Challan DC<no> of party 31 dated day 2, 10 of product 1 and 5 of product 2, saved through its
    // store, which offers it under every definition with the challan as base. Its id.
    long saveChallan(int no)
    {
        DeliveryChallan c;
        c.docPref = QStringLiteral("DC");
        c.docNo = QString::number(no);
        c.docDate = day(2);
        c.partyId = 31;
        c.customerId = 32;
        int sr = 1;
        for (const auto& [prdId, qty, rate] : {std::tuple{1, 10.0, 95.0}, std::tuple{2, 5.0, 160.0}}) {
            ChallanLine l;
            l.srNo = sr++;
            l.prdId = prdId;
            l.qty = qty;
            l.rate = l.baseRate = rate;
            l.amount = qty * rate;
            l.unitId = 1;
            l.packId = 1;
            c.lines.push_back(l);
        }
        const SaveResult r = ChallanStore().SaveDocument(c, false);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.saved.spId;
    }

    static QString challanNo(int no) { return QStringLiteral("DC%1").arg(no); }

    // A new invoice dated day 10 (or `billDay`) billing challan DC<no> whole by its number, loaded as
    // the box loads it.
    Invoice byNumber(InvoiceKind kind, int no, const QString& invoiceNo, int billDay = 10)
    {
        Invoice inv = makeInvoice(kind, {}, invoiceNo);
        inv.docDate = day(billDay);
        EXPECT_EQ(typeDcNo(inv, challanNo(no)).outcome, Outcome::Loaded);
        return inv;
    }

    // A new invoice dated day 10 drawing the challan through links under the kind's definition: its
    // whole lines, or 4 of product 1.
    Invoice byLinks(InvoiceKind kind, long challanId, bool whole, const QString& invoiceNo)
    {
        const int definition = kind == InvoiceKind::Sales165 ? kTo165 : kTo161;
        const long offer = offerOf(challanId, definition, gOldId);
        if (whole)
            return makeLinkedInvoice(kind, definition, {offer, offer}, {{1, 10, 95}, {2, 5, 160}}, invoiceNo);
        return makeLinkedInvoice(kind, definition, {offer}, {{1, 4, 95}}, invoiceNo);
    }

protected:
    Quantities reported(int no, int agQDefId, int fromDay = 0, int toDay = 30)
    {
        return reportedOf(challanNo(no), agQDefId, day(fromDay), day(toDay));
    }

    // Another clerk's program saves the invoice through its own connection to the year file.
    void saveElsewhere(const Invoice& inv)
    {
        const db::ConnectionPtr mine = gcnYear;
        gcnYear = OpenDatabase(gYearDbPath);
        const InvoiceSaveResult r = InvoiceStore().SaveDocument(inv);
        gcnYear = mine;
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
    }
};

TEST_F(ChallanBilledOnceTest, ABilledChallanIsPendingToNoInvoiceWhicheverWayItWasBilled)
{
    struct Way {
        const char* name;
        std::function<Invoice(ChallanBilledOnceTest&, long challanId, int no)> bill;
        std::vector<int> definitions;   // under which the bill draws
        Quantities left;                // what stays pending under them
        // The days of report periods that hold the challan (dated day 2), and whether the bill counts
        // in each.
        struct Period {
            int from, to;
            bool billed;
        };
        std::vector<Period> periods = {{0, 30, true}, {0, 9, false}};   // the bill dated day 10
    };
    // The bill dated before the challan: it counts in any period that holds the challan, one that
    // starts after the bill among them.
    const std::vector<Way::Period> backDated = {{0, 30, true}, {1, 30, true}, {2, 2, true}};
    const Way ways[] = {
        {"drawn whole through links by a 165 invoice",
         [](ChallanBilledOnceTest& t, long id, int no) {
             return t.byLinks(InvoiceKind::Sales165, id, true, QString::number(no));
         },
         {kTo165}, {}},
        {"drawn in part through links by a 161 invoice",
         [](ChallanBilledOnceTest& t, long id, int no) {
             return t.byLinks(InvoiceKind::Sales161, id, false, QString::number(no));
         },
         {kTo161}, {{1, 6}, {2, 5}}},
        {"billed by its number by a 165 invoice",
         [](ChallanBilledOnceTest& t, long, int no) { return t.byNumber(InvoiceKind::Sales165, no, QString::number(no)); },
         {kTo165, kTo161}, {}},
        {"billed by its number by a 161 invoice",
         [](ChallanBilledOnceTest& t, long, int no) { return t.byNumber(InvoiceKind::Sales161, no, QString::number(no)); },
         {kTo165, kTo161}, {}},
        {"billed by its number by a 165 invoice dated two days before the challan",
         [](ChallanBilledOnceTest& t, long, int no) {
             return t.byNumber(InvoiceKind::Sales165, no, QString::number(no), 0);
         },
         {kTo165, kTo161}, {}, backDated},
        {"billed by its number by a 161 invoice dated two days before the challan",
         [](ChallanBilledOnceTest& t, long, int no) {
             return t.byNumber(InvoiceKind::Sales161, no, QString::number(no), 0);
         },
         {kTo165, kTo161}, {}, backDated},
    };
    int no = 0;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        const long challanId = saveChallan(++no);
        ASSERT_TRUE(save(w.bill(*this, challanId, no)).ok());

        // Typed into the "DC No" box of a new invoice of either kind: refused, the focus kept there.
        for (InvoiceKind kind : {InvoiceKind::Sales165, InvoiceKind::Sales161}) {
            SCOPED_TRACE(DocIdOf(kind));
            Invoice next = makeInvoice(kind, {{1, 1, 95}}, QStringLiteral("90"));
            const InvoiceNumberLoad r = typeDcNo(next, challanNo(no));
            EXPECT_EQ(r.outcome, Outcome::RefusedStay);
            EXPECT_EQ(r.notice ? r.notice->text : QString(), kBilledAlready);
            EXPECT_EQ(next.dcSpId, 0);
            EXPECT_EQ(next.lines.size(), 1u);
        }
        for (int definition : w.definitions) {
            SCOPED_TRACE(definition);
            EXPECT_EQ(selected(challanId, definition), w.left);
            for (const Way::Period& p : w.periods)
                EXPECT_EQ(reported(no, definition, p.from, p.to), p.billed ? w.left : whole)
                    << "days " << p.from << " to " << p.to;
        }
        // To a document other than an invoice the challan is as pending as ever.
        EXPECT_EQ(selected(challanId, kToReturn), whole);
        EXPECT_EQ(reported(no, kToReturn), whole);
    }
}

// Ids start afresh in a new year file: this year's challan DC1 has the id of last year's DC7, whose
// offer was carried into this year's file. This year's invoice billing DC1 by its number bills DC7 by
// no means.
TEST_F(ChallanBilledOnceTest, ABillByNumberNamesOnlyAChallanOfItsOwnYear)
{
    openCompany(2);
    const long ownId = saveChallan(1);
    const QDate lastYear = gFrDt.addDays(-30);
    for (db::Connection* file : {&YearFileOf(1), gcnYear.get()}) {
        db::Transaction t(*file);
        LinkPosting lp(*file, gNewId, 1, 0, 1);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = ownId;
        d.docId = 164;
        d.docPref = QStringLiteral("DC");
        d.docNo = 7;
        d.docDate = lastYear;
        d.actId = 31;
        lp.writeOffers(d, {kTo165});
        lp.addOfferedLine({1, 1, 8, 95, QString()});
        t.commit();
    }
    Invoice bill = makeInvoice(InvoiceKind::Sales165, {}, QStringLiteral("1"));
    ASSERT_EQ(typeDcNo(bill, challanNo(1)).outcome, Outcome::Loaded);
    ASSERT_TRUE(save(bill).ok());

    EXPECT_EQ(selected(ownId, kTo165), Quantities{});
    EXPECT_EQ(reported(1, kTo165), Quantities{});
    EXPECT_EQ(pendingOf(shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, offerOf(ownId, kTo165, 1))),
              (Quantities{{1, 8}}));
    EXPECT_EQ(reportedOf(challanNo(7), kTo165, lastYear, day(30)), (Quantities{{1, 8}}));
}

// The checks of entry asked again in the save's transaction: since this clerk took the challan,
// another clerk's program has billed it the other way.
TEST_F(ChallanBilledOnceTest, ABillSavedMeanwhileTheOtherWayRefusesTheSave)
{
    using Take = std::function<Invoice(ChallanBilledOnceTest&, long challanId, int no)>;
    struct Case {
        const char* name;
        Take mine;     // taken as entry allowed it
        Take theirs;   // saved meanwhile
        QString message;
    };
    const Case cases[] = {
        {"typed by number here, drawn in part through links there",
         [](ChallanBilledOnceTest& t, long, int no) { return t.byNumber(InvoiceKind::Sales165, no, QStringLiteral("1")); },
         [](ChallanBilledOnceTest& t, long id, int) {
             return t.byLinks(InvoiceKind::Sales161, id, false, QStringLiteral("1"));
         },
         kBilledAlready},
        {"drawn through links here, typed by number there",
         [](ChallanBilledOnceTest& t, long id, int) {
             EXPECT_EQ(selected(id, kTo165), t.whole) << "the selection listed its lines";
             return t.byLinks(InvoiceKind::Sales165, id, false, QStringLiteral("2"));
         },
         [](ChallanBilledOnceTest& t, long, int no) { return t.byNumber(InvoiceKind::Sales161, no, QStringLiteral("2")); },
         kBeyondBalance},
        {"drawn through links here, typed by number there on an invoice dated before the challan",
         [](ChallanBilledOnceTest& t, long id, int) {
             return t.byLinks(InvoiceKind::Sales161, id, true, QStringLiteral("3"));
         },
         [](ChallanBilledOnceTest& t, long, int no) {
             return t.byNumber(InvoiceKind::Sales165, no, QStringLiteral("3"), 1);
         },
         kBeyondBalance},
    };
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long challanId = saveChallan(++no);
        const Invoice mine = c.mine(*this, challanId, no);
        saveElsewhere(c.theirs(*this, challanId, no));
        prompts.clear();
        const auto before = tableCounts();
        const InvoiceSaveResult r = InvoiceStore().SaveDocument(mine);
        EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, c.message);
        EXPECT_EQ(tableCounts(), before);
    }
}

// An edit may move a bill's date before its challan's: the challan stays billed, to the selection and
// to the re-check of a link invoice's save.
TEST_F(ChallanBilledOnceTest, ABillByNumberEditedToADateBeforeItsChallanStillBillsIt)
{
    const long challanId = saveChallan(1);
    const long spId = save(byNumber(InvoiceKind::Sales165, 1, QStringLiteral("1"))).saved.spId;
    const Invoice drawing = byLinks(InvoiceKind::Sales161, challanId, false, QStringLiteral("2"));

    Invoice edit = shown(spId);
    ASSERT_EQ(edit.dcSpId, challanId);
    edit.docDate = day(1);
    ASSERT_TRUE(save(edit).ok());
    ASSERT_EQ(gcnYear->query("SELECT substr(DocDate, 1, 10) FROM SP WHERE SPId = ?", {spId}).at(0, 0).toQString(),
              day(1).toString(Qt::ISODate));

    EXPECT_EQ(selected(challanId, kTo165), Quantities{});
    EXPECT_EQ(selected(challanId, kTo161), Quantities{});
    prompts.clear();
    const auto before = tableCounts();
    const InvoiceSaveResult r = InvoiceStore().SaveDocument(drawing);
    EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
    EXPECT_EQ(prompts.empty() ? QString() : prompts.last().text, kBeyondBalance);
    EXPECT_EQ(tableCounts(), before);
    // Its own bill is no draw against its own re-save.
    edit = shown(spId);
    edit.remark = QStringLiteral("Saved again");
    EXPECT_TRUE(save(edit).ok());
}

// Year 1's challan drawn through links by an invoice of year 2, on its offer carried into year 2's
// file: the box and the save of an invoice of year 1 find that bill there.
TEST_F(ChallanBilledOnceTest, ADrawInALaterYearsFileBillsTheChallan)
{
    const long challanId = saveChallan(1);
    Invoice typed = byNumber(InvoiceKind::Sales165, 1, QStringLiteral("1"));

    db::Connection& later = YearFileOf(2);
    {
        db::Transaction t(later);
        LinkPosting carried(later, gNewId, gOldId, 0, 1);
        LinkDocument challan;
        challan.docType = DocTypeSP;
        challan.trnId = challanId;
        challan.docId = 164;
        challan.docPref = QStringLiteral("DC");
        challan.docNo = 1;
        challan.docDate = day(2);
        challan.actId = 31;
        carried.writeOffers(challan, {kTo161});
        carried.addOfferedLine({1, 1, 10, 95, QString()});
        const long offer = carried.offerIds().at(0);
        LinkPosting draw(later, gNewId, 2, 0, 1);
        LinkDocument invoice;
        invoice.docType = DocTypeSP;
        invoice.trnId = 1;
        invoice.docId = 161;
        invoice.docPref = QStringLiteral("EX");
        invoice.docNo = 1;
        invoice.docDate = gToDt.addDays(5);
        invoice.actId = 31;
        draw.writeDrawHeader(invoice, kTo161, 0);
        draw.addDrawnLine(offer, {1, 1, 4, 95, QString()});
        t.commit();
    }

    Invoice next = makeInvoice(InvoiceKind::Sales161, {}, QStringLiteral("2"));
    const InvoiceNumberLoad r = typeDcNo(next, challanNo(1));
    EXPECT_EQ(r.outcome, Outcome::RefusedStay);
    EXPECT_EQ(r.notice ? r.notice->text : QString(), kBilledAlready);

    prompts.clear();
    const auto before = tableCounts();
    EXPECT_EQ(InvoiceStore().SaveDocument(typed).status, InvoiceSaveResult::Status::Refused);
    EXPECT_EQ(prompts.empty() ? QString() : prompts.last().text, kBilledAlready);
    EXPECT_EQ(tableCounts(), before);
}

// The challan an edited invoice billed as stored is not asked for again: stored rows may hold it gone,
// or billed by another invoice too, and the invoice is still saved again as it bills it.
TEST_F(ChallanBilledOnceTest, AnEditKeepingItsStoredChallanIsNotAskedForItAgain)
{
    struct Case {
        const char* name;
        std::function<void(long challanId, long otherInvoiceId)> meanwhile;
    };
    const Case cases[] = {
        {"the challan gone",
         [](long id, long) {
             gcnYear->execute("DELETE FROM SPDet WHERE SPId = ?", {id});
             gcnYear->execute("DELETE FROM SP WHERE SPId = ?", {id});
         }},
        {"the challan billed by another invoice too",
         [](long id, long other) { gcnYear->execute("UPDATE SP SET DCGRN = ? WHERE SPId = ?", {id, other}); }},
    };
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long challanId = saveChallan(++no);
        const long spId = save(byNumber(InvoiceKind::Sales165, no, QString::number(no))).saved.spId;
        const long other = save(makeInvoice(InvoiceKind::Sales161, {{3, 2, 210}}, QString::number(20 + no))).saved.spId;
        c.meanwhile(challanId, other);
        Invoice edit = shown(spId);
        ASSERT_EQ(edit.dcSpId, challanId);
        edit.remark = QStringLiteral("Saved again");
        prompts.clear();
        EXPECT_TRUE(save(edit).ok());
        EXPECT_EQ(gcnYear->query("SELECT DCGRN, DocRmk FROM SP WHERE SPId = ?", {spId}).row(0)[1].toQString(),
                  edit.remark);
    }
}

TEST_F(ChallanBilledOnceTest, ABillByNumberDeletedOrEmptiedLeavesTheChallanPendingAgain)
{
    const long challanId = saveChallan(1);
    const long deleted = save(byNumber(InvoiceKind::Sales165, 1, QStringLiteral("1"))).saved.spId;
    ASSERT_EQ(selected(challanId, kTo161), Quantities{});
    ASSERT_TRUE(InvoiceStore().DeleteDocument(deleted));
    EXPECT_EQ(selected(challanId, kTo161), whole);
    EXPECT_EQ(reported(1, kTo165), whole);

    const long emptied = save(byNumber(InvoiceKind::Sales161, 1, QStringLiteral("2"))).saved.spId;
    ASSERT_EQ(reported(1, kTo165), Quantities{});
    // Edited: the box emptied takes the challan's line away; a line typed in its place.
    Invoice edit = shown(emptied);
    ASSERT_EQ(typeDcNo(edit, QString()).outcome, Outcome::NotFound);
    EXPECT_EQ(edit.dcSpId, 0);
    edit.lines = makeInvoice(InvoiceKind::Sales161, {{3, 2, 210}}).lines;
    ComputeTotals(edit, {});
    ASSERT_TRUE(save(edit).ok());
    EXPECT_EQ(selected(challanId, kTo165), whole);
    EXPECT_EQ(reported(1, kTo161), whole);
    Invoice next = makeInvoice(InvoiceKind::Sales165, {}, QStringLiteral("3"));
    EXPECT_EQ(typeDcNo(next, challanNo(1)).outcome, Outcome::Loaded);
}

// Stored, merged or imported rows may bill a challan both ways from one invoice: that invoice is
// still saved again, and still no other invoice bills the challan.
TEST_F(ChallanBilledOnceTest, AnInvoiceBillingItsChallanBothWaysIsSavedAgainAndNoOtherBillsIt)
{
    struct Case {
        const char* name;
        bool linked;   // the invoice stays one made from links; else its draws stand from an import
    };
    const Case cases[] = {{"made from links, naming the challan also by its number", true},
                          {"typed, naming the challan by its number, with the challan's draws", false}};
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long challanId = saveChallan(++no);
        const Invoice drawn = byLinks(InvoiceKind::Sales165, challanId, true, QString::number(no));
        const long spId = save(drawn).saved.spId;
        gcnYear->execute("UPDATE SP SET DCGRN = ?, SttsId = ? WHERE SPId = ?",
                         {challanId, c.linked ? kSttsIdLinked : kSttsIdNormal, spId});

        // A typed invoice is edited as shown; one made from links is saved again with its draws.
        Invoice again = c.linked ? drawn : shown(spId);
        if (c.linked) {
            again.isNew = false;
            again.posted.spId = spId;
            again.dcSpId = challanId;
        }
        ASSERT_EQ(again.dcSpId, challanId);
        again.remark = QStringLiteral("Saved again");
        EXPECT_TRUE(save(again).ok());
        if (!c.linked) {
            // Its own challan typed into its own box again: its own bills do not count.
            Invoice retyped = shown(spId);
            EXPECT_EQ(typeDcNo(retyped, challanNo(no)).outcome, Outcome::Loaded);
        }

        Invoice other = makeInvoice(InvoiceKind::Sales161, {}, QString::number(10 + no));
        EXPECT_EQ(typeDcNo(other, challanNo(no)).outcome, Outcome::RefusedStay);
        EXPECT_EQ(selected(challanId, kTo161), Quantities{});
        EXPECT_EQ(selected(challanId, kTo165), Quantities{});
    }
}

// A line may draw only on a base dated on or before its invoice: the balances count a draw dated
// before its base for nothing, and the challan would be drawn again by the next invoice.
TEST_F(ChallanBilledOnceTest, ALinkInvoiceDatedBeforeItsChallanIsRefusedAndTheChallanStaysDrawn)
{
    const long challanId = saveChallan(1);   // dated day 2
    const Invoice drawn = byLinks(InvoiceKind::Sales165, challanId, true, QStringLiteral("1"));
    const long spId = save(drawn).saved.spId;
    const QString refusal = QStringLiteral("Can't save. The base document DC1 is dated %1, after this document.")
                                .arg(day(2).toString(QStringLiteral("dd/MM/yyyy")));
    struct Case {
        const char* name;
        std::function<Invoice()> make;
    };
    const Case cases[] = {
        {"the invoice re-dated before its challan",
         [&] {
             Invoice edit = drawn;
             edit.isNew = false;
             edit.posted.spId = spId;
             edit.docDate = day(1);
             return edit;
         }},
        {"a new invoice dated before the challan",
         [&] {
             Invoice next = byLinks(InvoiceKind::Sales161, challanId, false, QStringLiteral("2"));
             next.docDate = day(1);
             return next;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Invoice inv = c.make();
        prompts.clear();
        const auto before = tableCounts();
        const InvoiceSaveResult r = InvoiceStore().SaveDocument(inv);
        EXPECT_EQ(r.status, InvoiceSaveResult::Status::Refused);
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, refusal);
        EXPECT_EQ(tableCounts(), before);
    }
    EXPECT_EQ(gcnYear->query("SELECT DocDate FROM SP WHERE SPId = ?", {spId}).at(0, 0).toDate(), day(10));
    // The challan stays drawn whole: an invoice dated after it is refused its lines.
    prompts.clear();
    const InvoiceSaveResult again =
        InvoiceStore().SaveDocument(byLinks(InvoiceKind::Sales165, challanId, false, QStringLiteral("3")));
    EXPECT_EQ(again.status, InvoiceSaveResult::Status::Refused);
    EXPECT_EQ(prompts.empty() ? QString() : prompts.last().text, kBeyondBalance);
}

// Rows carried in from elsewhere may hold link types with blanks: an invoice's draw on the challan's
// offer still bills the challan.
TEST_F(ChallanBilledOnceTest, AnInvoiceDrawBillsTheChallanWhateverBlanksTheStoredLinkTypesHold)
{
    const long challanId = saveChallan(1);
    const long spId = save(byLinks(InvoiceKind::Sales161, challanId, false, QStringLiteral("1"))).saved.spId;
    for (const char* table : {"LnkNew1", "LnkTrn1", "LnkTrn2"})
        gcnYear->execute(std::string("UPDATE ") + table + " SET DocType = ' ' || DocType || ' '");
    EXPECT_TRUE(ChallanBilledElsewhere(*gcnYear, *gcnSys, gNewId, gOldId, challanId, 0));
    EXPECT_FALSE(ChallanBilledElsewhere(*gcnYear, *gcnSys, gNewId, gOldId, challanId, spId))
        << "the invoice's own draw";
}

// The check reads the company's other year files through the files and company it is handed, which
// need not be the open ones: here a company of two years of its own while company 1 is open, its
// challan of the first year drawn by an invoice of the later year on the offer carried over.
TEST_F(ChallanBilledOnceTest, AChallanBilledInALaterYearIsFoundThroughTheFilesAndCompanyHandedIn)
{
    constexpr int company = 5, first = 7, later = 8;
    const QDate firstDay = gToDt.addDays(1);
    db::ConnectionPtr files[2];
    for (int i : {0, 1}) {
        const QString name = QStringLiteral("T5%1.sdb").arg(i + 1);
        CreateDatabaseFile(ProgramFilePath(name), QStringLiteral("year"), QString::fromLatin1(kPassword));
        db::InsertRow(*gcnSys, "OldMst", {{"OldId", i == 0 ? first : later}, {"NewId", company},
                                          {"OldFrDt", firstDay.addYears(i)},
                                          {"OldToDt", firstDay.addYears(i + 1).addDays(-1)}, {"DbName", name}});
        files[i] = OpenDatabase(ProgramFilePath(name));
    }
    LinkDocument challan;
    challan.docType = DocTypeSP;
    challan.trnId = 3;
    challan.docId = DocIdDC164;
    challan.docPref = QStringLiteral("DC");
    challan.docNo = 3;
    challan.docDate = firstDay.addDays(100);
    challan.actId = 31;
    long carried = 0;
    for (const auto& file : files) {
        db::Transaction t(*file);
        LinkPosting lp(*file, company, first, 0, 1);
        lp.writeOffers(challan, {kTo165});
        lp.addOfferedLine({1, 1, 10, 95, QString()});
        t.commit();
        carried = lp.offerIds().at(0);
    }
    EXPECT_FALSE(ChallanBilledElsewhere(*files[0], *gcnSys, company, first, challan.trnId, 0));

    {
        db::Transaction t(*files[1]);
        LinkPosting lp(*files[1], company, later, 0, 1);
        LinkDocument invoice;
        invoice.docType = DocTypeSP;
        invoice.trnId = 40;
        invoice.docId = DocIdSales165;
        invoice.docDate = firstDay.addYears(1).addDays(10);
        lp.writeDrawHeader(invoice, kTo165, 0);
        lp.addDrawnLine(carried, {1, 1, 4, 95, QString()});
        t.commit();
    }
    EXPECT_TRUE(ChallanBilledElsewhere(*files[0], *gcnSys, company, first, challan.trnId, 0));
}

// The demo as the clerk finds it: DC1 billed through links by SI1, DC2 not yet billed; the second
// company's FDC1 not yet billed.
class DemoChallanBillingTest : public DemoDocumentsTest {
protected:
    void SetUp() override
    {
        DemoDocumentsTest::SetUp();
        CloseYearFileConnections();
    }
    void TearDown() override
    {
        CloseYearFileConnections();
        DemoDocumentsTest::TearDown();
    }

    // A new invoice dated today (the year's last day when the year is over), as its window starts it.
    static Invoice fresh(InvoiceKind kind, const QString& prefix)
    {
        Invoice inv;
        inv.kind = kind;
        inv.docPref = prefix;
        inv.docNo = QStringLiteral("50");
        inv.docDate = std::min(QDate::currentDate(), gToDt);
        return inv;
    }

    static Quantities demoReport(const QString& ordNo, int agQDefId)
    {
        return reportedOf(ordNo, agQDefId, gFrDt, gToDt);
    }
};

TEST_F(DemoChallanBillingTest, EachDemoChallanIsBilledOnce)
{
    openCompany(2);
    Invoice retyped = fresh(InvoiceKind::Sales165, QStringLiteral("SI"));
    EXPECT_EQ(typeDcNo(retyped, QStringLiteral("DC1")).outcome, Outcome::RefusedStay) << "SI1 drew it through links";

    ASSERT_FALSE(demoReport(QStringLiteral("DC2"), kTo165).empty());
    Invoice bill = fresh(InvoiceKind::Sales165, QStringLiteral("SI"));
    ASSERT_EQ(typeDcNo(bill, QStringLiteral("DC2")).outcome, Outcome::Loaded);
    ASSERT_TRUE(InvoiceStore().SaveDocument(bill).ok());
    EXPECT_EQ(demoReport(QStringLiteral("DC2"), kTo165), Quantities{});
    EXPECT_EQ(demoReport(QStringLiteral("DC2"), kTo161), Quantities{});
    EXPECT_EQ(selected(bill.dcSpId, kTo165), Quantities{});

    openCompany(4, 2);
    constexpr int kForgeTo161 = 3;   // the second company's one definition from the challan
    ASSERT_FALSE(demoReport(QStringLiteral("FDC1"), kForgeTo161).empty());
    Invoice forge = fresh(InvoiceKind::Sales161, QStringLiteral("EX"));
    ASSERT_EQ(typeDcNo(forge, QStringLiteral("FDC1")).outcome, Outcome::Loaded);
    ASSERT_TRUE(InvoiceStore().SaveDocument(forge).ok());
    EXPECT_EQ(demoReport(QStringLiteral("FDC1"), kForgeTo161), Quantities{});
    EXPECT_EQ(selected(forge.dcSpId, kForgeTo161), Quantities{});
}

} // namespace

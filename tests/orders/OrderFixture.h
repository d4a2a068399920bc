#pragma once

// The demo company opened on year 1, and ways to make the rows an order test starts from: an order
// as the window would hand it to the store, base offers to draw from, row counts per table.

#include "Globals.h"
#include "LinkPosting.h"
#include "OrderStore.h"
#include "SalesOrder.h"
#include "SubMainSal.h"
#include "TestSupport.h"

#include <QString>

#include "StoredOrder.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "QtPrinters.h"

// Another user of the year file who has written something under the write lock and commits it the
// moment our connection asks for the lock: what he saves lands after every check our save makes
// before its transaction begins, and before the transaction itself.
class AnotherUserAhead {
public:
    AnotherUserAhead(db::Connection& ours, const std::function<void(const db::ConnectionPtr&)>& write)
        : ours_(ours), timeout_(ours.busyTimeout()), theirs_(OpenDatabase(gYearDbPath)),
          transaction_(std::make_unique<db::Transaction>(*theirs_))
    {
        write(theirs_);
        sqlite3_busy_handler(ours_.handle(), &AnotherUserAhead::onBusy, this);
    }
    ~AnotherUserAhead()
    {
        ours_.setBusyTimeout(timeout_);
        transaction_.reset();
    }
    AnotherUserAhead(const AnotherUserAhead&) = delete;
    AnotherUserAhead& operator=(const AnotherUserAhead&) = delete;

    bool committed() const { return committed_; }

private:
    static int onBusy(void* self, int)
    {
        auto* me = static_cast<AnotherUserAhead*>(self);
        if (me->committed_)
            return 0;
        me->transaction_->commit();
        me->committed_ = true;
        return 1;
    }

    db::Connection& ours_;
    int timeout_;
    db::ConnectionPtr theirs_;
    std::unique_ptr<db::Transaction> transaction_;
    bool committed_ = false;
};

class OrderTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        gUserId = 1;
    }

    QDate day(int offset = 10) const { return gFrDt.addDays(offset); }

    struct LineSpec {
        int prdId;
        double qty;
        double rate;
    };

    // An order of party 31 for customer 32 with the given lines, two terms and no special fields.
    SalesOrder makeOrder(const std::vector<LineSpec>& lines, const QString& docNo = QStringLiteral("1"),
                         const QString& prefix = QStringLiteral("SO"))
    {
        SalesOrder o;
        o.docPref = prefix;
        o.docNo = docNo;
        o.docDate = day();
        o.ordType = QStringLiteral("1");
        o.partyId = 31;
        o.customerId = 32;
        o.jobWork = QStringLiteral("Machining");
        o.color = QStringLiteral("Grey");
        o.chapterHead = QStringLiteral("8482.10");
        o.exGoodsId = 1;
        o.effDate = day(1);
        o.cessRate = 2;
        o.remark = QStringLiteral("Urgent");
        for (const auto& s : lines)
            o.lines.push_back(PricedLine(s.prdId, s.qty, s.rate));
        CessEntry cess{-1, o.cessRate, 0};
        ComputeOrderTotals(o.lines, cess);
        o.cessValue = cess.value;
        o.terms = {{1, QString(), QStringLiteral("30 days")}, {2, QString(), QStringLiteral("Ex works")}};
        return o;
    }

    // An order made from links: each line drawn from the given base offer.
    struct DrawSpec {
        long offerId;
        int prdId;
        double qty;
        double rate;
    };
    SalesOrder makeLinkedOrder(int agQDefId, const std::vector<DrawSpec>& draws,
                               const QString& docNo = QStringLiteral("1"))
    {
        std::vector<LineSpec> specs;
        for (const auto& d : draws)
            specs.push_back({d.prdId, d.qty, d.rate});
        SalesOrder o = makeOrder(specs, docNo);
        o.sttsId = kSttsIdLinked;
        o.agQDefId = agQDefId;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            o.lines[i].lnkNew1Id = draws[i].offerId;
            o.lines[i].balance = 1e9;
        }
        return o;
    }

    // A definition whose target is the sales order (a quotation, document id 77, is its base).
    void addQuotationToOrderLink(int agQDefId = 9)
    {
        gcnMaster->execute("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, "
                           "LinkBase, BaseEdit, NextValid) VALUES (?, ?, 'Quotation to Sales Order', '1', 77, '2', 1, "
                           "'1', '4', '0')",
                           {agQDefId, gNewId});
    }

    // An offer of a base document of the SP family (a quotation of party 31) in a year file.
    long addSpOffer(int agQDefId, long spId, const std::vector<LineSpec>& lines, int oldId = 0,
                    db::Connection* year = nullptr)
    {
        db::Connection& cn = year ? *year : *gcnYear;
        db::Transaction t(cn);
        LinkPosting lp(cn, gNewId, oldId ? oldId : gOldId, 0, 7);
        LinkDocument d;
        d.docType = DocTypeSP;
        d.trnId = spId;
        d.docId = 77;
        d.docPref = QStringLiteral("Q");
        d.docNo = spId;
        d.docDate = day(1);
        d.grpId = 4;
        d.actId = 31;
        d.docAmt = 1000;
        lp.writeOffers(d, {agQDefId});
        int sr = 1;
        for (const auto& l : lines)
            lp.addOfferedLine({sr++, l.prdId, l.qty, l.rate, QString()});
        t.commit();
        return lp.offerIds().at(0);
    }

    long long count(const std::string& sql, const db::Params& params = {}, db::Connection* cn = nullptr)
    {
        return (cn ? *cn : *gcnYear).query(sql, params).at(0, 0).toInt();
    }
    long long rows(const char* table) { return count(std::string("SELECT count(*) FROM ") + table); }

    SavedOrder save(const SalesOrder& o, bool strict = false, bool zeroExcise = false)
    {
        OrderStore store;
        const auto r = store.SaveDocument(o, strict, zeroExcise);
        EXPECT_TRUE(r.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        return r.saved;
    }
};

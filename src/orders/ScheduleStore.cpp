/*
 * Reads and writes delivery schedules, which live in the year database with product and party
 * names coming from the master database. SaveDocument validates and passes write to SaveChecked.
 * write runs one transaction: it reads the link definitions and the order, inserts or updates the
 * header, posts the offers, and then rewrites all lines and periods. LoadSchedule and LoadOrder
 * rebuild the window's structs. ProposeNumber, NumberTaken and IsScheduleDrawnOn answer the number
 * box and the link guards. DeleteDocument removes a schedule with its lines, periods and offers in
 * one transaction.
 */
#include "ScheduleStore.h"

#include "DocNumbering.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "db/InsertRow.h"

#include <map>
#include <utility>

namespace {

using db::InsertRow;

// Product code and name, read once per product.
class ProductNames {
public:
    explicit ProductNames(db::Connection& master) : m_(master) {}

    // Each product is queried once per instance. An unknown product is cached as an empty pair, so
    // repeated misses do not query again. The returned reference stays valid because map nodes do
    // not move on insert.
    const std::pair<QString, QString>& of(int prdId)
    {
        auto it = names_.find(prdId);
        if (it == names_.end()) {
            const auto p = m_.query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {prdId});
            // A product missing from PrdMst yields an empty code and name.
            it = names_
                     .emplace(prdId, p.empty() ? std::pair<QString, QString>()
                                               : std::pair{p.at(0, 0).toQString(), p.at(0, 1).toQString()})
                     .first;
        }
        return it->second;
    }

private:
    db::Connection& m_;
    std::map<int, std::pair<QString, QString>> names_;
};

} // namespace

// The plain constructor takes the program's global connections and company, year and user ids.
ScheduleStore::ScheduleStore() : ScheduleStore(gcnYear, gcnMaster, gNewId, gOldId, gUserId) {}

// The location is read from gLocId when the store is built, not at each save.
ScheduleStore::ScheduleStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId)
    : year_(std::move(year)), master_(std::move(master)), newId_(newId), oldId_(oldId), userId_(userId),
      locId_(gLocId)
{
}

ScheduleSaveResult ScheduleStore::SaveDocument(const DeliverySchedule& schedule)
{
    ScheduleSaveResult result;
    // The check is stored in the result before SaveChecked receives the writer as a callback.
    result.check = ValidateSchedule(schedule);
    SaveChecked(result, [&](SavedSchedule& saved) { return write(schedule, saved); });
    // The schedule's print has no amount in words: only the id is handed on.
    if (result.ok())
        gPrintTrnId = result.saved.id;
    return result;
}

std::optional<SaveStop> ScheduleStore::write(const DeliverySchedule& s, SavedSchedule& out)
{
    db::Connection& cn = *year_;

    // Each early return rolls back explicitly before leaving.
    db::Transaction t(cn);

    // The definitions live in another file; read while the save is open, so that a failed read stops
    // the save instead of leaving the schedule without its offers.
    std::vector<int> defIds;
    // These are the master file's definitions for this company, order type and document id, read
    // in id order.
    for (const auto& row : master_->query("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                          "AND DocId1 = ? ORDER BY AgQDefId",
                                          {newId_, DocTypeOrder, kScheduleDocId}))
        defIds.push_back(static_cast<int>(row[0].toInt()));
    // The offers name the order's party; an order deleted since it was picked leaves none to name.
    const auto order = cn.query("SELECT GrpId, ActId FROM SPOrd WHERE SPOrdId = ?", {s.spOrdId});
    // The rollback comes first, so nothing read or written so far is kept.
    if (order.empty()) {
        t.rollback();
        return SaveStop{SaveStatus::OrderMissing,
                        Notice{QStringLiteral("Can't save. Somebody else has deleted the order of this schedule."),
                               QString(), prompt::Icon::Warning},
                        {}};
    }

    // Header
    const db::Fields header{{"SPOrdId", s.spOrdId}, {"DocId", kScheduleDocId}, {"SchDate", s.schDate},
                            {"SchFrDt", s.frDt},     {"SchToDt", s.toDt},       {"SchRmk", s.remark},
                            {"SchExt", ""}};
    if (s.isNew) {
        // A new id comes from the largest stored SpOrdSchId.
        out.id = GetNextId(cn, "SELECT max(SpOrdSchId) FROM SPOrdSch");
        // One series for every company of the file: a number another company took meanwhile goes to
        // the next free one.
        out.schNo = DocSeries(cn, ScheduleSeriesSpec, newId_, oldId_, kScheduleDocId)
                        .freeDocNo(QString(), DocNoOf(s.schNo).value_or(0));
        // The prefix column is always written empty, then the shared header columns follow.
        db::Fields cols{{"SpOrdSchId", out.id}, {"SchPref", ""}, {"SchNo", out.schNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        InsertRow(cn, "SPOrdSch", cols);
    } else {
        // An edit keeps the number stored earlier, and a number typed into the box is not written.
        // For example, stored 12 with 15 typed stays 12.
        const auto stored = cn.query("SELECT SchNo FROM SPOrdSch WHERE SpOrdSchId = ?", {s.id});
        if (stored.empty()) {
            t.rollback();
            // The schedule was removed since it was loaded.
            return SaveStop::recordDeleted();
        }
        out.id = s.id;
        out.schNo = static_cast<long>(stored.at(0, 0).toInt());
        db::UpdateRow(cn, "SPOrdSch", header, "SpOrdSchId", out.id);
    }

    // Offers: found again by definition, type and id, so an edit keeps their ids.
    LinkPosting links(cn, newId_, oldId_, locId_, userId_);
    LinkDocument doc;
    doc.docType = DocTypeSchedule;
    doc.trnId = out.id;
    doc.docId = kScheduleDocId;
    doc.docNo = out.schNo;
    doc.docDate = s.schDate;
    // The group and account come from the order read at the start of the transaction.
    doc.grpId = static_cast<int>(order.at(0, 0).toInt());
    doc.actId = static_cast<int>(order.at(0, 1).toInt());
    // A schedule carries no amount, so its offer's amount is 0.
    doc.docAmt = 0;
    doc.periodFrom = s.frDt;
    doc.periodTo = s.toDt;
    // The offer ids written are handed back in the result.
    links.writeOffers(doc, defIds);
    out.offerIds = links.offerIds();

    // Lines and periods are always written anew.
    if (!s.isNew) {
        // The old lines and periods are removed before the rewrite, so rows of lines since deleted
        // in the window do not stay.
        cn.execute("DELETE FROM SPOrdSchD WHERE SpOrdSchId = ?", {out.id});
        cn.execute("DELETE FROM PrdSch WHERE SpOrdSchId = ?", {out.id});
    }
    // The write lock is ours from the first read of the transaction on, so the largest ids read once
    // stay the largest until the commit.
    long lineId = GetNextId(cn, "SELECT max(SpOrdSchDId) FROM SPOrdSchD");
    long periodId = GetNextId(cn, "SELECT max(PrdSchId) FROM PrdSch");
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
        const ScheduleLine& l = s.lines[i];
        const int srNo = static_cast<int>(i) + 1;
        const long detId = lineId++;
        db::Fields line{{"SpOrdSchDId", detId}, {"SpOrdSchId", out.id}, {"SrNo", srNo}, {"DetPrdId", l.prdId}};
        // A type text that maps to no code leaves the SchType column out of the insert.
        const QString type = ScheduleTypeCode(l.schType);
        if (!type.isEmpty())
            line.emplace_back("SchType", type);
        const db::Fields rest{{"PrdQty", l.qty}, {"PrdRate", l.rate}, {"PrdDRmk", ""}, {"PrdDExt", ""}};
        line.insert(line.end(), rest.begin(), rest.end());
        InsertRow(cn, "SPOrdSchD", line);
        for (const SchedulePeriod& p : s.periods) {
            if (p.line != l.srNo)
                continue;
            // Each period is tied to both its detail line and its schedule, so deletes by
            // SpOrdSchId reach it.
            InsertRow(cn, "PrdSch",
                      {{"PrdSchId", periodId++}, {"SpOrdSchDId", detId}, {"SpOrdSchId", out.id},
                       {"SchPrdId", l.prdId}, {"SchMonth", p.month}, {"SchFrDt", p.from}, {"SchToDt", p.to},
                       {"SchQty", p.qty}, {"PrdSchRmk", "1"}});
        }
        // Each line is also offered to later documents with its quantity and rate.
        links.addOfferedLine({srNo, l.prdId, l.qty, l.rate, QString()});
    }

    t.commit();
    return std::nullopt;
}

// A DbError rolls back through the transaction and is shown as "Delete Error", and false is
// returned. Other exceptions are not caught here.
bool ScheduleStore::DeleteDocument(long id)
{
    try {
        db::Connection& cn = *year_;
        db::Transaction t(cn);
        cn.execute("DELETE FROM SPOrdSch WHERE SpOrdSchId = ?", {id});
        cn.execute("DELETE FROM SPOrdSchD WHERE SpOrdSchId = ?", {id});
        cn.execute("DELETE FROM PrdSch WHERE SpOrdSchId = ?", {id});
        // Every offer of the schedule goes, also one whose definition was removed since: no later
        // document can draw on a schedule that is gone.
        DeleteOffers(cn, newId_, oldId_, DocTypeSchedule, id);
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        DatabaseFailureNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
}

std::optional<DeliverySchedule> ScheduleStore::LoadSchedule(long id)
{
    db::Connection& cn = *year_;
    // The join with the company's and year's orders means a schedule whose order is gone, or
    // belongs elsewhere, loads as nothing.
    const auto h = cn.query("SELECT s.SchNo, s.SchDate, s.SchFrDt, s.SchToDt, s.SchRmk, s.SPOrdId, o.DocPref, "
                            "o.DocNo, o.DocDate, o.ActId FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId "
                            "WHERE s.SpOrdSchId = ? AND o.NewId = ? AND o.OldId = ?",
                            {id, newId_, oldId_});
    if (h.empty())
        return std::nullopt;
    const auto lines = cn.query("SELECT SpOrdSchDId, DetPrdId, SchType, PrdQty, PrdRate FROM SPOrdSchD "
                                "WHERE SpOrdSchId = ? ORDER BY SrNo, SpOrdSchDId",
                                {id});
    // A schedule with no stored lines also loads as nothing.
    if (lines.empty())
        return std::nullopt;

    DeliverySchedule s;
    s.isNew = false;
    s.id = id;
    // Only the number is loaded; the prefix column is not read.
    s.schNo = QString::number(h.at(0, 0).toInt());
    s.schDate = h.at(0, 1).toDate();
    s.frDt = h.at(0, 2).toDate();
    s.toDt = h.at(0, 3).toDate();
    s.remark = h.at(0, 4).toQString();
    s.spOrdId = static_cast<long>(h.at(0, 5).toInt());
    // The order number is its prefix followed by the number, so prefix "A" and number 15 give
    // "A15".
    s.orderNo = h.at(0, 6).toQString() + QString::number(h.at(0, 7).toInt());
    s.orderDate = h.at(0, 8).toDate();
    s.partyId = static_cast<int>(h.at(0, 9).toInt());
    db::Connection& m = *master_;
    // An account missing from ActMst leaves the party code and name empty.
    const auto a = m.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {s.partyId});
    if (!a.empty()) {
        s.partyCode = a.at(0, 0).toQString();
        s.partyName = a.at(0, 1).toQString();
    }

    // The periods get keys 1..n in line and period order, each under its line's position.
    PeriodStore periods;
    ProductNames products(m);
    int position = 0;
    for (const auto& r : lines) {
        ScheduleLine l;
        // Lines are numbered by position in SrNo order, not by the stored SrNo, so gaps in the
        // stored serials close up.
        l.srNo = ++position;
        l.prdId = static_cast<int>(r[1].toInt());
        // A stored code with no list text leaves the type empty.
        l.schType = ScheduleTypeName(r[2].toQString());
        l.qty = r[3].toDouble();
        l.rate = r[4].toDouble();
        l.prdCode = products.of(l.prdId).first;
        l.prdName = products.of(l.prdId).second;
        s.lines.push_back(l);
        // The periods of each detail line are read in id order, which is the order they were
        // written.
        for (const auto& p : cn.query("SELECT SchMonth, SchFrDt, SchToDt, SchQty FROM PrdSch WHERE SpOrdSchDId = ? "
                                      "ORDER BY PrdSchId",
                                      {r[0].toInt()})) {
            SchedulePeriod period;
            period.month = static_cast<int>(p[0].toInt());
            period.monthName = MonthName(period.month);
            period.from = p[1].toDate();
            period.to = p[2].toDate();
            period.qty = p[3].toDouble();
            // A period's line is its item line's new position, so it matches the srNo the window
            // shows.
            period.line = l.srNo;
            // The store is fresh, so append gives keys 1, 2, 3 and so on across all lines.
            periods.append(period);
        }
    }
    s.periods = periods.entries();
    return s;
}

std::optional<ScheduleOrder> ScheduleStore::LoadOrder(long spOrdId)
{
    db::Connection& cn = *year_;
    // Only an order of this company, year and the order document id is accepted.
    const auto h = cn.query("SELECT DocPref, DocNo, DocDate, ActId FROM SPOrd WHERE SPOrdId = ? AND NewId = ? "
                            "AND OldId = ? AND DocId = ?",
                            {spOrdId, newId_, oldId_, kScheduleDocId});
    if (h.empty())
        return std::nullopt;
    ScheduleOrder o;
    o.spOrdId = spOrdId;
    o.orderNo = h.at(0, 0).toQString() + QString::number(h.at(0, 1).toInt());
    o.docDate = h.at(0, 2).toDate();
    o.partyId = static_cast<int>(h.at(0, 3).toInt());
    db::Connection& m = *master_;
    const auto a = m.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {o.partyId});
    if (!a.empty()) {
        o.partyCode = a.at(0, 0).toQString();
        o.partyName = a.at(0, 1).toQString();
    }
    ProductNames products(m);
    int position = 0;
    // The lines follow the order's detail id order and take the order line's rate.
    for (const auto& r : cn.query("SELECT PrdId, Rate FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SPOrdDetId",
                                  {spOrdId})) {
        ScheduleLine l;
        l.srNo = ++position;
        l.prdId = static_cast<int>(r[0].toInt());
        l.rate = r[1].toDouble();
        l.qty = 1;
        l.prdCode = products.of(l.prdId).first;
        l.prdName = products.of(l.prdId).second;
        o.lines.push_back(l);
    }
    return o;
}

long ScheduleStore::ProposeNumber()
{
    // The series is asked for the next number with an empty prefix, matching what the save writes.
    return DocSeries(*year_, ScheduleSeriesSpec, newId_, oldId_, kScheduleDocId).proposeDocNo(QString());
}

bool ScheduleStore::NumberTaken(long schNo, long exceptId)
{
    // `exceptId` keeps the shown schedule's own number from counting against it. The match is
    // limited to schedules of this company's and year's orders.
    return !year_->query("SELECT 1 FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId WHERE o.NewId = ? "
                         "AND o.OldId = ? AND s.DocId = ? AND s.SchNo = ? AND s.SpOrdSchId <> ? LIMIT 1",
                         {newId_, oldId_, kScheduleDocId, schNo, exceptId})
                .empty();
}

bool ScheduleStore::IsScheduleDrawnOn(long id)
{
    // Matched on the offers' own number and date, so the draws on a base carried over from another
    // year under the same id do not count.
    return IsDrawnOn(*year_, newId_, oldId_, DocTypeSchedule, id);
}

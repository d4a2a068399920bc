/*
 * Reads, guards, saves and deletes order amendments in the year database, and keeps the order's
 * offers (LnkNew1 headers with LnkNew2 rows) in step with them. The reads load the order row, its
 * offers and what was drawn from each offer, and Context folds these into what ValidateAmendment
 * checks. write works inside one transaction: it validates again, writes the SPOA header, replaces
 * the lines, terms and special fields, and rewrites every offer of a closed order through
 * AmendOffer and writeOffer. DeleteDocument removes the amendment and, through restorePlan,
 * returns each offer to what the order and the remaining amendments leave. Edits and deletes are
 * both refused while an amendment dated later exists for the same order.
 */
#include "AmendmentStore.h"

#include "DocNumbering.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "OrderStore.h"
#include "db/InsertRow.h"

#include <set>
#include <utility>

namespace {

using db::InsertRow;

// Ordered by SrNo and then by row id, so lines sharing a serial keep the order they were inserted
// in; kOrderLines has the same columns, so one loader reads both.
constexpr const char* kAmendmentLines =
    "SELECT SrNo, PrdId, Qty, Rate, UnitId, EDRate, EDVal, STax1Rate, STax1Val, Disc1Rate, Disc1Val, PrdExt3 "
    "FROM SPOAD WHERE SPOAId = ? ORDER BY SrNo, SPOADId";
constexpr const char* kOrderLines =
    "SELECT SrNo, PrdId, Qty, Rate, UnitId, EDRate, EDVal, STax1Rate, STax1Val, Disc1Rate, Disc1Val, PrdExt3 "
    "FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SrNo, SPOrdDetId";
constexpr const char* kAmendmentTerms = "SELECT TermId, TermVal FROM SPOATerm WHERE SPOAId = ? ORDER BY SPOATermId";

// What was drawn of each product from each of the order's offers: the draws name the offer's
// definition, type and TrnId, copy the offer's number and date (a base carried over from another
// year may share the TrnId of one of this year's orders, and is told apart by them), and are dated
// on or after the offer.
constexpr const char* kIssued =
    "SELECT n1.LnkNew1Id, t3.PrdId, total(t3.Qty)"
    " FROM LnkNew1 n1"
    " CROSS JOIN LnkTrn2 t2 ON t2.TrnId = n1.TrnId AND t2.AgQDefId = n1.AgQDefId"
    " CROSS JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id"
    " CROSS JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id"
    " WHERE n1.DocType = ? AND n1.TrnId = ? AND n1.NewId = ? AND n1.OldId = ?"
    "   AND upper(trim(t2.DocType)) = upper(trim(n1.DocType))"
    "   AND t2.DocId = n1.DocId AND t2.DocNo = n1.DocNo"
    "   AND upper(trim(t2.DocPref)) = upper(trim(n1.DocPref))"
    "   AND substr(t2.DocDate, 1, 10) = substr(n1.DocDate, 1, 10)"
    "   AND substr(t1.DocDate, 1, 10) >= substr(n1.DocDate, 1, 10)"
    " GROUP BY n1.LnkNew1Id, t3.PrdId";

// The refusal that restorePlan gives when putting an offer back would leave a product below what
// was drawn of it.
Notice someTransactionsUseIt()
{
    return Notice{QStringLiteral("Can't Delete. Some Transactions are using this entry."), kValidationMessageCap,
                  prompt::Icon::Critical};
}

} // namespace

// Uses the global connections, company, year, user and amendment document id.
AmendmentStore::AmendmentStore() : AmendmentStore(gcnYear, gcnMaster, gNewId, gOldId, gUserId, gAmendDocId) {}

AmendmentStore::AmendmentStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId,
                               int docId)
    : year_(std::move(year)), master_(std::move(master)), newId_(newId), oldId_(oldId), userId_(userId),
      docId_(docId)
{
}

// ---- reads -------------------------------------------------------------------------------------

std::optional<AmendmentStore::OrderRow> AmendmentStore::orderRow(long spOrdId)
{
    // An order counts only when it matches this company, year and document id. OrdIsOpen counts as
    // open only when, trimmed, it reads "1".
    const auto rs = year_->query("SELECT DocDate, OrdIsOpen FROM SPOrd WHERE SPOrdId = ? AND NewId = ? AND OldId = ? "
                                 "AND DocId = ?",
                                 {spOrdId, newId_, oldId_, docId_});
    if (rs.empty())
        return std::nullopt;
    return OrderRow{rs.at(0, 0).toDate(), rs.at(0, 1).toQString().trimmed() == QLatin1String("1")};
}

std::vector<AmendmentStore::Offer> AmendmentStore::offers(long spOrdId)
{
    std::vector<Offer> out;
    // Each offer's rows are read in LnkNew2Id order, so a product's oldest stored row comes first
    // and is the one AmendOffer keeps.
    for (long id : OffersOf(*year_, newId_, oldId_, DocTypeOrder, spOrdId)) {
        Offer o;
        o.id = id;
        for (const auto& r : year_->query("SELECT LnkNew2Id, SrNo, PrdId, Qty, Rate, Amt FROM LnkNew2 "
                                          "WHERE LnkNew1Id = ? ORDER BY LnkNew2Id",
                                          {id}))
            o.rows.push_back({static_cast<long>(r[0].toInt()), static_cast<int>(r[1].toInt()),
                              static_cast<int>(r[2].toInt()), r[3].toDouble(), r[4].toDouble(), r[5].toDouble()});
        out.push_back(std::move(o));
    }
    return out;
}

std::map<long, ProductQtys> AmendmentStore::issuedByOffer(long spOrdId)
{
    std::map<long, ProductQtys> out;
    // One entry per offer and product; an offer nothing was drawn from is absent, and callers
    // treat it as empty.
    for (const auto& r : year_->query(kIssued, {DocTypeOrder, spOrdId, newId_, oldId_}))
        out[static_cast<long>(r[0].toInt())][static_cast<int>(r[1].toInt())] = r[2].toDouble();
    return out;
}

// Takes the largest draw of the product under any one offer, not the sum. Example: offers with 4
// and 6 drawn give 6; no draws give 0.
double AmendmentStore::IssuedFloor(long spOrdId, int prdId)
{
    double most = 0;
    for (const auto& [offer, qtys] : issuedByOffer(spOrdId)) {
        const auto it = qtys.find(prdId);
        if (it != qtys.end())
            most = std::max(most, it->second);
    }
    return most;
}

AmendmentContext AmendmentStore::Context(const OrderAmendment& a)
{
    AmendmentContext c;
    // Without a chosen order the context stays empty; ValidateAmendment refuses such an amendment
    // before it reads any date.
    if (a.spOrdId() <= 0)
        return c;
    if (const auto order = orderRow(a.spOrdId()))
        c.orderDate = order->date;
    // A new amendment must follow the latest one of the order; an edited one only those with a
    // smaller SPOAId. Only the first ten characters of AmdDate are compared.
    const auto previous =
        a.isNew ? year_->query("SELECT max(substr(AmdDate, 1, 10)) FROM SPOA WHERE SPOrdId = ?", {a.spOrdId()})
                : year_->query("SELECT max(substr(AmdDate, 1, 10)) FROM SPOA WHERE SPOrdId = ? AND SPOAId < ?",
                               {a.spOrdId(), a.spoaId});
    // max() over no rows still gives one row, holding NULL, so previousDate stays empty.
    if (!previous.empty() && !previous.at(0, 0).isNull())
        c.previousDate = previous.at(0, 0).toDate();
    // Per product, the largest draw under any one offer becomes the floor.
    for (const auto& [offer, qtys] : issuedByOffer(a.spOrdId()))
        for (const auto& [prdId, qty] : qtys)
            c.issued[prdId] = std::max(c.issued[prdId], qty);
    return c;
}

std::optional<OrderAmendment> AmendmentStore::StartFromOrder(long spOrdId)
{
    OrderStore orders(year_, master_, newId_, oldId_, userId_);
    std::optional<SalesOrder> order = orders.LoadOrder(spOrdId);
    if (!order)
        return std::nullopt;
    OrderAmendment a;
    a.cessRate = order->cessRate;
    a.cessValue = order->cessValue;
    // Each amendment starts from the latest version of the order.
    const auto latest = year_->query("SELECT SPOAId FROM SPOA WHERE SPOrdId = ? ORDER BY substr(AmdDate, 1, 10) DESC, "
                                     "SPOAId DESC LIMIT 1",
                                     {spOrdId});
    if (latest.empty()) {
        a.lines = order->lines;
        a.terms = order->terms;
    } else {
        const long id = static_cast<long>(latest.at(0, 0).toInt());
        a.lines = LoadStoredLines(*year_, *master_, kAmendmentLines, id);
        a.terms = LoadStoredTerms(*year_, *master_, kAmendmentTerms, id);
    }
    // The amendment carries its own lines, terms and special fields, so the copied order header
    // keeps none; the amendment's special fields start empty.
    a.order = std::move(*order);
    a.order.lines.clear();
    a.order.terms.clear();
    a.order.specialFields.clear();
    return a;
}

std::optional<LoadedAmendment> AmendmentStore::LoadAmendment(long spoaId)
{
    // The row must carry this store's document id; otherwise nothing is loaded.
    const auto h = year_->query("SELECT * FROM SPOA WHERE SPOAId = ? AND DocId = ?", {spoaId, docId_});
    if (h.empty())
        return std::nullopt;
    LoadedAmendment loaded;
    OrderAmendment& a = loaded.amendment;
    a.isNew = false;
    a.spoaId = spoaId;
    a.amdPref = h.at(0, "AmdPref").toQString();
    a.amdNo = h.at(0, "AmdNo").toQString();
    a.amdDate = h.at(0, "AmdDate").toDate();
    a.effDate = h.at(0, "AmdEffDate").toDate();
    // The stored cess rate and value are rounded half away from zero to 2 places.
    a.cessRate = RoundHalfAway(h.at(0, "ETRate").toDouble(), 2);
    a.cessValue = RoundHalfAway(h.at(0, "ETVal").toDouble(), 2);
    a.remark = h.at(0, "DocRmk").toQString();
    const long spOrdId = static_cast<long>(h.at(0, "SPOrdId").toInt());
    a.order.spOrdId = spOrdId;

    OrderStore orders(year_, master_, newId_, oldId_, userId_);
    // LoadOrder gives nothing for an order outside this company or year as well as for one that is
    // gone; the SPOrd lookup below tells the two apart.
    if (std::optional<SalesOrder> order = orders.LoadOrder(spOrdId)) {
        a.order = std::move(*order);
        a.order.lines.clear();
        a.order.terms.clear();
        a.order.specialFields.clear();
    } else {
        // Another company's or year's order keeps its amendments to itself; an order that is gone
        // leaves an amendment that can only say so.
        if (!year_->query("SELECT 1 FROM SPOrd WHERE SPOrdId = ?", {spOrdId}).empty())
            return std::nullopt;
        // The header is loaded but lines, terms and special fields are not.
        loaded.orderFound = false;
        return loaded;
    }
    a.lines = LoadStoredLines(*year_, *master_, kAmendmentLines, spoaId);
    a.terms = LoadStoredTerms(*year_, *master_, kAmendmentTerms, spoaId);
    a.specialFields = LoadStoredSpecialFields(*year_, *master_, newId_, docId_,
                                              "SELECT SpFldVal FROM SPOAFld WHERE SpId = ? AND SPFldId = ? "
                                              "ORDER BY SpFldDetId LIMIT 1",
                                              spoaId);
    return loaded;
}

// ---- guards ------------------------------------------------------------------------------------

std::optional<Notice> AmendmentStore::laterAmendment(long spoaId, const QString& verb)
{
    // Only an amendment dated strictly later counts; another one of the same date does not block.
    // verb goes into the message.
    const auto rs = year_->query(
        "SELECT 1 FROM SPOA a INNER JOIN SPOA later ON later.SPOrdId = a.SPOrdId"
        " WHERE a.SPOAId = ? AND substr(later.AmdDate, 1, 10) > substr(a.AmdDate, 1, 10) LIMIT 1",
        {spoaId});
    if (rs.empty())
        return std::nullopt;
    return Notice{QStringLiteral("Can't %1. Next Amendment found for this Order.").arg(verb), kValidationMessageCap,
                  prompt::Icon::Critical};
}

std::optional<Notice> AmendmentStore::EditDocumentGuard(long spoaId)
{
    // Database failures come back as a notice instead of being thrown.
    try {
        return laterAmendment(spoaId, QStringLiteral("Edit"));
    } catch (const db::DbError& e) {
        return DatabaseFailureNotice(e, kValidationMessageCap);
    }
}

AmendmentStore::Restore AmendmentStore::restorePlan(long spoaId, long spOrdId)
{
    Restore plan;
    // The remaining amendments are replayed oldest first, with SPOAId breaking ties of date; the
    // one being deleted is left out by its id.
    const std::vector<OrderLine> orderLines = LoadStoredLines(*year_, *master_, kOrderLines, spOrdId);
    std::vector<std::vector<OrderLine>> remaining;
    for (const auto& r : year_->query("SELECT SPOAId FROM SPOA WHERE SPOrdId = ? AND SPOAId <> ? "
                                      "ORDER BY substr(AmdDate, 1, 10), SPOAId",
                                      {spOrdId, spoaId}))
        remaining.push_back(LoadStoredLines(*year_, *master_, kAmendmentLines, static_cast<long>(r[0].toInt())));
    const auto issued = issuedByOffer(spOrdId);
    plan.current = offers(spOrdId);
    // A target is built for every offer, even after a refusal, so that target[i] always belongs to
    // current[i]; only the first refusal is kept.
    for (const Offer& offer : plan.current) {
        const auto it = issued.find(offer.id);
        const ProductQtys drawn = it == issued.end() ? ProductQtys{} : it->second;
        std::vector<OfferedRow> target = ReplayOffer(orderLines, remaining, drawn);
        if (!plan.refusal && ShortProduct(offer.rows, target, drawn))
            plan.refusal = someTransactionsUseIt();
        plan.target.push_back(std::move(target));
    }
    return plan;
}

std::optional<Notice> AmendmentStore::CanDeleteDocument(long spoaId)
{
    try {
        // A later amendment refuses. A missing amendment row, a missing order or an open order
        // leaves nothing to check, so the delete may go ahead.
        if (auto later = laterAmendment(spoaId, QStringLiteral("Delete")))
            return later;
        const auto rs = year_->query("SELECT SPOrdId FROM SPOA WHERE SPOAId = ?", {spoaId});
        if (rs.empty())
            return std::nullopt;
        const long spOrdId = static_cast<long>(rs.at(0, 0).toInt());
        const auto order = orderRow(spOrdId);
        if (!order || order->open)
            return std::nullopt;
        return restorePlan(spoaId, spOrdId).refusal;
    } catch (const db::DbError& e) {
        return DatabaseFailureNotice(e, kValidationMessageCap);
    }
}

// ---- writes ------------------------------------------------------------------------------------

void AmendmentStore::writeOffer(const Offer& current, std::vector<OfferedRow> target)
{
    // Rewrites one offer's rows in place: rows matched to a stored id are updated, stored rows
    // left without a match are deleted, and rows with id 0 are inserted. Example: stored ids 11
    // and 12 (product 3) and 13 (product 5) against a target of product 3 and product 8 update 11,
    // delete 12 and 13, and insert product 8 under a new id.
    db::Connection& cn = *year_;
    KeepRowIds(target, current.rows);
    std::set<long> kept;
    for (const OfferedRow& r : target)
        if (r.id > 0)
            kept.insert(r.id);
    for (const OfferedRow& r : current.rows)
        if (!kept.count(r.id))
            cn.execute("DELETE FROM LnkNew2 WHERE LnkNew2Id = ?", {r.id});
    long next = 0;
    for (const OfferedRow& r : target) {
        if (r.id == 0) {
            // The largest LnkNew2Id is read only when the first insert needs it, and later inserts
            // count on from there.
            if (next == 0)
                next = GetNextId(cn, "SELECT max(LnkNew2Id) FROM LnkNew2");
            cn.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                       "VALUES (?,?,?,?,?,?,?,?)",
                       {next++, current.id, r.srNo, r.prdId, r.qty, r.rate, r.amt, ""});
            continue;
        }
        cn.execute("UPDATE LnkNew2 SET SrNo = ?, PrdId = ?, Qty = ?, Rate = ?, Amt = ?, LnkNew2Ext = ? "
                   "WHERE LnkNew2Id = ?",
                   {r.srNo, r.prdId, r.qty, r.rate, r.amt, "", r.id});
    }
}

std::optional<SaveStop> AmendmentStore::write(const OrderAmendment& a, bool strictFields, AmendmentSaveResult& r)
{
    db::Connection& cn = *year_;
    // Every step up to commit runs inside this transaction; each return before t.commit() leaves
    // nothing committed.
    db::Transaction t(cn);

    // Checked under the write lock: the date of the amendment this one follows and what was issued
    // are read as they stand now, not as they stood when Save was pressed.
    r.check = ValidateAmendment(a, Context(a), strictFields);
    if (!r.check)
        return SaveStop::refused(r.check.notice);
    const auto order = orderRow(a.spOrdId());
    // The order is read again inside the transaction, because it may have gone since the form was
    // filled in.
    if (!order)
        return SaveStop{SaveStatus::OrderMissing,
                        Notice{QStringLiteral("Order not found for amendment."), kValidationMessageCap,
                               prompt::Icon::Information},
                        {}};
    // The net amount goes into the header's DocAmt and, after a save, to the print target.
    r.net = LinesNet(a.lines, a.cessValue);
    const db::Fields columns{{"DocId", docId_},     {"SPOrdId", a.spOrdId()}, {"AmdDate", a.amdDate},
                             {"AmdEffDate", a.effDate}, {"DiscRate", 0},      {"DiscVal", 0},
                             {"ETRate", a.cessRate}, {"ETVal", a.cessValue}, {"STaxType", ""},
                             {"STaxRate", 0},        {"STaxVal", 0},         {"AddOthRate", 0},
                             {"AddOthVal", 0},       {"LessOthRate", 0},     {"LessOthVal", 0},
                             {"RoundUp", 0},         {"LinkId", 0},          {"DocAmt", r.net},
                             {"DocRmk", a.remark},   {"UserId", userId_}};
    if (a.isNew) {
        // The saved number comes from freeDocNo starting at the number typed (0 when it does not
        // parse), so it may differ from what was typed; r.amdNo reports it.
        r.spoaId = GetNextId(cn, "SELECT max(SPOAId) FROM SPOA");
        r.amdNo = DocSeries(cn, AmendmentSeriesSpec, newId_, oldId_, docId_)
                      .freeDocNo(a.amdPref, DocNoOf(a.amdNo).value_or(0));
        db::Fields cols{{"SPOAId", r.spoaId}, {"AmdPref", a.amdPref}, {"AmdNo", r.amdNo}};
        cols.insert(cols.end(), columns.begin(), columns.end());
        InsertRow(cn, "SPOA", cols);
    } else {
        // An edit keeps its stored number; a row that is gone stops the save as deleted.
        const auto stored = cn.query("SELECT AmdNo FROM SPOA WHERE SPOAId = ?", {a.spoaId});
        if (stored.empty())
            return SaveStop::recordDeleted();
        // Edited over a later amendment, the offers would go back to this one's lines.
        if (auto later = laterAmendment(a.spoaId, QStringLiteral("Edit"))) {
            // The refusal is stored in r.check too, so that the caller sees it as a failed check.
            r.check.ok = false;
            r.check.notice = *later;
            return SaveStop::refused(*later);
        }
        r.spoaId = a.spoaId;
        r.amdNo = static_cast<long>(stored.at(0, 0).toInt());
        db::UpdateRow(cn, "SPOA", columns, "SPOAId", r.spoaId);
        // Old lines, terms and special fields are removed here and written again from the
        // amendment below.
        cn.execute("DELETE FROM SPOAD WHERE SPOAId = ?", {r.spoaId});
        cn.execute("DELETE FROM SPOATerm WHERE SPOAId = ?", {r.spoaId});
        cn.execute("DELETE FROM SPOAFld WHERE SpId = ?", {r.spoaId});
    }

    // The write lock is ours from the first read on, so each largest id is read once.
    long lineId = GetNextId(cn, "SELECT max(SPOADId) FROM SPOAD");
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
        const OrderLine& l = a.lines[i];
        // Serials are renumbered 1, 2, 3 in grid order, and an open line is stored with quantity
        // -1.
        db::Fields line{{"SPOADId", lineId++},
                        {"SPOAId", r.spoaId},
                        {"SrNo", static_cast<int>(i) + 1},
                        {"PrdId", l.prdId},
                        {"Qty", l.open ? -1.0 : l.qty},
                        {"UnitId", l.unitId},
                        {"Rate", l.rate},
                        {"EDRate", l.exRate},
                        {"EDVal", l.exValue},
                        {"STax1Rate", l.taxRate},
                        {"STax1Val", l.taxValue},
                        {"Disc1Rate", l.discRate},
                        {"Disc1Val", l.discValue},
                        {"RgEntNo", ""},
                        {"RgPgNo", ""},
                        {"Qty1", 0},
                        {"PrdAmt", 0}};
        // PrdExt3 is written only when TaxCodeOf finds a code for the line's tax type; otherwise
        // the column is left out.
        if (const auto code = TaxCodeOf(l.taxType))
            line.emplace_back("PrdExt3", *code);
        InsertRow(cn, "SPOAD", line);
    }

    // What the order offers follows the amendment; an order of open quantities offers nothing.
    if (!order->open) {
        const auto issued = issuedByOffer(a.spOrdId());
        // The renumbering is done on a copy, so that new offered rows get the same serials as the
        // SPOAD rows just written.
        std::vector<OrderLine> lines = a.lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            lines[i].srNo = static_cast<int>(i) + 1;
        for (const Offer& offer : offers(a.spOrdId())) {
            const auto it = issued.find(offer.id);
            // Each offer is cut by its own draws, not by the largest draw that the checks used.
            writeOffer(offer, AmendOffer(offer.rows, lines, it == issued.end() ? ProductQtys{} : it->second));
        }
    }

    // Terms and special fields take new ids counting on from the largest stored ones.
    long termId = GetNextId(cn, "SELECT max(SPOATermId) FROM SPOATerm");
    for (const OrderTerm& term : a.terms)
        InsertRow(cn, "SPOATerm",
                  {{"SPOATermId", termId++}, {"SPOAId", r.spoaId}, {"TermId", term.termId}, {"TermVal", term.value}});
    long fieldId = GetNextId(cn, "SELECT max(SpFldDetId) FROM SPOAFld");
    for (const OrderSpecialField& f : a.specialFields)
        InsertRow(cn, "SPOAFld",
                  {{"SpFldDetId", fieldId++}, {"SpId", r.spoaId}, {"SPFldId", f.fieldId}, {"SpFldVal", f.value}});

    t.commit();
    return std::nullopt;
}

AmendmentSaveResult AmendmentStore::SaveDocument(const OrderAmendment& a, bool strictFields)
{
    AmendmentSaveResult r;
    // write holds the transaction; an empty stop means it committed.
    const std::optional<SaveStop> stop = RunSave([&] { return write(a, strictFields, r); });
    if (!stop) {
        r.status = AmendmentSaveResult::Status::Saved;
        SetPrintTarget(r.spoaId, r.net);
        return r;
    }
    // A failure leaves nothing of what the checks found; a refusal keeps its check.
    if (stop->status == AmendmentSaveResult::Status::Failed)
        r = AmendmentSaveResult{};
    r.status = stop->status;
    r.spoaId = 0;
    return r;
}

bool AmendmentStore::DeleteDocument(long spoaId)
{
    // A refusal found inside the transaction is told once it has been rolled back, so that no
    // message holds the file's write lock.
    std::optional<Notice> refusal;
    try {
        db::Connection& cn = *year_;
        db::Transaction t(cn);
        const auto rs = cn.query("SELECT a.SPOrdId, o.NewId, o.OldId FROM SPOA a LEFT JOIN SPOrd o "
                                 "ON o.SPOrdId = a.SPOrdId WHERE a.SPOAId = ?",
                                 {spoaId});
        // Returns true when the amendment is gone or was deleted here, and false on a refusal, on
        // a database failure or for another company's or year's amendment.
        if (rs.empty())
            return true;   // somebody else deleted it, and put the offers back with it
        // Another company's amendment: its order's offers are not ours to put back.
        if (!rs.at(0, 1).isNull() && (rs.at(0, 1).toInt() != newId_ || rs.at(0, 2).toInt() != oldId_))
            return false;
        // Asked again inside the write lock: meanwhile a later amendment or a draw may have come.
        refusal = laterAmendment(spoaId, QStringLiteral("Delete"));
        const long spOrdId = static_cast<long>(rs.at(0, 0).toInt());
        const auto order = orderRow(spOrdId);
        if (!refusal) {
            // The rows are deleted before restorePlan runs; its refusal then leaves these deletes
            // uncommitted.
            cn.execute("DELETE FROM SPOA WHERE SPOAId = ?", {spoaId});
            cn.execute("DELETE FROM SPOAD WHERE SPOAId = ?", {spoaId});
            cn.execute("DELETE FROM SPOATerm WHERE SPOAId = ?", {spoaId});
            cn.execute("DELETE FROM SPOAFld WHERE SpId = ?", {spoaId});
            // Open or missing orders offer nothing, so no offer is put back.
            if (order && !order->open) {
                const Restore plan = restorePlan(spoaId, spOrdId);
                refusal = plan.refusal;
                if (!refusal)
                    for (std::size_t i = 0; i < plan.current.size(); ++i)
                        writeOffer(plan.current[i], plan.target[i]);
            }
        }
        // On a refusal nothing is committed, and the notice is shown only after the transaction
        // has ended.
        if (!refusal)
            t.commit();
    } catch (const db::DbError& e) {
        // A database failure is shown under "Delete Error", and the delete reports false.
        DatabaseFailureNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
    if (refusal) {
        refusal->show();
        return false;
    }
    return true;
}

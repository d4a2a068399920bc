/*
 * Stores sales orders in the year file and reads them back with names taken from the master file.
 * SaveDocument validates the order, then hands write to SaveChecked. write opens one transaction,
 * reads the party group and the link definitions, inserts or updates the SPOrd header, rewrites
 * offers, the draw, lines, terms and special fields, and commits. Edits and deletes check their
 * refusals again inside the transaction through editGuard and deleteRefusal; the public guards run
 * the same checks outside it and turn database errors into notices. LoadOrder rebuilds a
 * SalesOrder through the free loaders.
 */
#include "OrderStore.h"

#include "DocNumbering.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "OrderMasters.h"
#include "db/InsertRow.h"

#include <map>
#include <utility>

namespace {

using db::InsertRow;

QString taxTypeOf(const QString& code)
{
    // Only the first character of the stored code counts: "2…" gives kTaxLst, "3…" gives kTaxCst,
    // and anything else, an empty code included, gives no type.
    const QString c = code.left(1);
    if (c == QLatin1String("2"))
        return kTaxLst;
    if (c == QLatin1String("3"))
        return kTaxCst;
    return {};
}

// An edit that changes what a schedule or a draw made since Edit was pressed relies on: the window
// would have kept these fields locked had it known.
Notice headerLockedMeanwhile()
{
    return Notice{QStringLiteral("Can't save. This order has been scheduled or drawn on meanwhile: its date, party "
                                 "and Open Quantity can not be changed."),
                  QStringLiteral("Validation Message"), prompt::Icon::Information};
}

} // namespace

// Company, year and user come from the globals as they are when the store is built.
OrderStore::OrderStore() : OrderStore(gcnYear, gcnMaster, gNewId, gOldId, gUserId) {}

// locId_ is always taken from gLocId, even when the other ids are passed in.
OrderStore::OrderStore(db::ConnectionPtr year, db::ConnectionPtr master, int newId, int oldId, int userId)
    : year_(std::move(year)), master_(std::move(master)), newId_(newId), oldId_(oldId), userId_(userId),
      locId_(gLocId)
{
}

// Read on the store's own master file; a failure is thrown, so a save or guard never goes on without
// the definitions.
std::vector<LinkDefinition> OrderStore::definitionsAsBase()
{
    std::vector<LinkDefinition> defs;
    // These are the definitions whose base is an order of this document id. They are sorted by
    // AgQDefId, so the offers are written in a fixed order of definitions.
    const auto rs = master_->query("SELECT AgQDefId, BaseEdit FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                   "AND DocId1 = ? ORDER BY AgQDefId",
                                   {newId_, DocTypeOrder, kOrderDocId});
    for (const auto& row : rs) {
        LinkDefinition d;
        d.id = static_cast<int>(row[0].toInt());
        d.baseEdit = row[1].toQString().trimmed();
        defs.push_back(d);
    }
    return defs;
}

OrderSaveResult OrderStore::SaveDocument(const SalesOrder& order, bool strictFields, bool zeroExciseAllowed)
{
    OrderSaveResult result;
    result.check = ValidateOrder(order, strictFields, zeroExciseAllowed);
    // The check result is in place before SaveChecked runs, and the write is passed to it as a
    // callback that fills result.saved.
    SaveChecked(result, [&](SavedOrder& saved) { return write(order, saved); });
    // The print target is set only after a successful save, using the stored id and the net worked
    // out in write.
    if (result.ok())
        SetPrintTarget(result.saved.spOrdId, result.saved.net);
    return result;
}

std::optional<SaveStop> OrderStore::write(const SalesOrder& o, SavedOrder& s)
{
    db::Connection& cn = *year_;
    // The net is worked out from the order once and is used both as DocAmt and on the offers.
    s.net = OrderNet(o);

    db::Transaction t(cn);

    // Masters live in another file; they are read while the save is open, so that a failed read
    // stops the save instead of writing an empty value.
    const auto group = master_->query("SELECT a.ActGrpId, g.ActGrpId FROM ActMst a LEFT JOIN ActGrpMst g "
                                      "ON g.ActGrpId = a.ActGrpId WHERE a.ActId = ?",
                                      {o.partyId});
    // The header's GrpId uses the group only as found in ActGrpMst, while the offers use the
    // account's own ActGrpId. Both are 0 when the party is not in ActMst.
    const int partyGroup = group.empty() ? 0 : static_cast<int>(group.at(0, 1).toInt());
    const int offerGroup = group.empty() ? 0 : static_cast<int>(group.at(0, 0).toInt());
    const auto defs = definitionsAsBase();

    // Header
    if (o.isNew) {
        s.spOrdId = GetNextId(cn, "SELECT max(SPOrdId) FROM SPOrd");
        s.docPref = o.docPref;
        // A new order takes its id and number inside the transaction. A typed number that DocNoOf
        // cannot read is passed on as 0.
        s.docNo = DocSeries(cn, OrderSeriesSpec, newId_, oldId_, kOrderDocId)
                      .freeDocNo(o.docPref, DocNoOf(o.docNo).value_or(0));
    } else {
        const auto stored =
            cn.query("SELECT DocPref, DocNo, DocDate, ActId, OrdIsOpen FROM SPOrd WHERE SPOrdId = ?", {o.spOrdId});
        if (stored.empty())
            return SaveStop::recordDeleted();
        // Asked again under the write lock: an amendment, a schedule or a draw may have come since
        // Edit was pressed, and the save would overwrite what they rely on.
        const OrderEditGuard guard = editGuard(o);
        std::optional<Notice> refusal = guard.refusal;
        // The header check runs only when the guard itself passed and the order is scheduled or
        // drawn on. For example, a stored OrdIsOpen of "1 " trims to "1", reads as true, and is
        // refused when the window now says openQty is false.
        if (!refusal && guard.keepsHeader() &&
            (stored.at(0, 2).toDate() != o.docDate || stored.at(0, 3).toInt() != o.partyId ||
             (stored.at(0, 4).toQString().trimmed() == QLatin1String("1")) != o.openQty))
            refusal = headerLockedMeanwhile();
        if (refusal)
            return SaveStop::refused(std::move(*refusal));
        s.spOrdId = o.spOrdId;
        // An edit keeps the stored prefix and number; the ones in the window are not written.
        s.docPref = stored.at(0, 0).toQString();
        s.docNo = static_cast<long>(stored.at(0, 1).toInt());
    }
    db::Fields header{
        {"NewID", newId_}, {"OldId", oldId_}, {"LocId", locId_}, {"SManId", 0}, {"DocId", kOrderDocId},
        {"DocDate", o.docDate}, {"GrpId", partyGroup}, {"ActId", o.partyId}, {"CNTId", o.customerId},
        {"IdMark1", o.jobWork.left(30)}, {"IdMark2", o.color.left(30)}};
    // OrdType is among the columns written only when it is not empty.
    if (!o.ordType.isEmpty())
        header.emplace_back("OrdType", o.ordType);
    const db::Fields rest{
        {"EffDate", o.effDate}, {"STaxType", ""}, {"DiscRate", 0}, {"DiscVal", 0}, {"ETRate", o.cessRate},
        {"ETVal", o.cessValue}, {"STaxRate", 0}, {"STaxVal", 0}, {"AddOthRate", 0}, {"AddOthVal", 0},
        {"LessOthRate", 0}, {"LessOthVal", 0}, {"RoundUp", 0}, {"LinkId", 0}, {"DocAmt", s.net},
        {"DocRmk", o.remark}, {"SttsId", o.sttsId}, {"UserId", userId_},
        {"OrdIsOpen", o.openQty ? "1" : "2"}, {"Ext1", o.chapterHead.left(100)},
        {"ChptNo", (o.chapterHead + QLatin1Char(' ')).left(30)}, {"ExGoodsId", o.exGoodsId}};
    header.insert(header.end(), rest.begin(), rest.end());
    if (o.isNew) {
        // For a new row the id, prefix and number columns come before the shared header columns.
        db::Fields cols{{"SPOrdId", s.spOrdId}, {"DocPref", s.docPref}, {"DocNo", s.docNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        InsertRow(cn, "SPOrd", cols);
    } else {
        db::UpdateRow(cn, "SPOrd", header, "SPOrdId", s.spOrdId);
    }

    // Offers: an order of open quantities offers nothing (its schedules do), so it withdraws what it
    // offered before.
    LinkPosting links(cn, newId_, oldId_, locId_, userId_);
    LinkDocument doc;
    doc.docType = DocTypeOrder;
    doc.trnId = s.spOrdId;
    doc.docId = kOrderDocId;
    doc.docPref = s.docPref;
    doc.docNo = s.docNo;
    doc.docDate = o.docDate;
    doc.grpId = offerGroup;
    doc.actId = o.partyId;
    doc.docAmt = s.net;
    if (o.openQty) {
        DeleteOffers(cn, newId_, oldId_, DocTypeOrder, s.spOrdId);
    } else {
        std::vector<int> defIds;
        for (const auto& d : defs)
            defIds.push_back(d.id);
        // Offers are written for every definition read above, and their ids are kept in the
        // result.
        links.writeOffers(doc, defIds);
        s.offerIds = links.offerIds();
    }
    if (o.isLinked())
        s.lnkTrn1Id = links.writeDrawHeader(doc, o.agQDefId, o.lnkTrn1Id);

    // Lines, terms and special-field values are always written anew.
    if (!o.isNew) {
        // These deletes clear the previous rows before the rewrite below; a new order has nothing
        // to clear.
        cn.execute("DELETE FROM SPOrdDet WHERE SPOrdId = ?", {s.spOrdId});
        cn.execute("DELETE FROM SPOrdTerm WHERE SPOrdId = ?", {s.spOrdId});
        cn.execute("DELETE FROM SpFldDet WHERE SpFldDocType = ? AND SpId = ?", {DocTypeOrder, s.spOrdId});
    }
    // The write lock is ours from the first read of the transaction on, so the largest id read once
    // stays the largest until the commit.
    long lineId = GetNextId(cn, "SELECT max(SPOrdDetId) FROM SPOrdDet");
    for (std::size_t i = 0; i < o.lines.size(); ++i) {
        const OrderLine& l = o.lines[i];
        const int srNo = static_cast<int>(i) + 1;
        db::Fields line{{"SPOrdDetId", lineId++},
                        {"SPOrdId", s.spOrdId},
                        {"SrNo", srNo},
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
                        {"Disc2Rate", 0},
                        {"Disc2Val", 0},
                        {"RgEntNo", ""},
                        {"RgPgNo", ""},
                        {"Qty1", 0},
                        {"PrdAmt", 0}};
        // PrdExt3 is written only when TaxCodeOf returns a code; taxTypeOf reads it back by its
        // first character.
        if (const auto code = TaxCodeOf(l.taxType))
            line.emplace_back("PrdExt3", *code);
        InsertRow(cn, "SPOrdDet", line);
        if (!o.openQty)
            links.addOfferedLine({srNo, l.prdId, l.qty, l.rate, QString()});
        // Every drawn row of an order carries serial 1.
        if (o.isLinked())
            links.addDrawnLine(l.lnkNew1Id, {1, l.prdId, l.qty, l.rate, QString()});
    }
    // Terms and special fields each take consecutive ids from the largest id in their own table.
    long termId = GetNextId(cn, "SELECT max(SPOrdTermId) FROM SPOrdTerm");
    for (const OrderTerm& term : o.terms)
        InsertRow(cn, "SPOrdTerm",
                  {{"SPOrdTermId", termId++}, {"SPOrdId", s.spOrdId},
                   {"TermId", term.termId}, {"TermVal", term.value}});
    long fieldId = GetNextId(cn, "SELECT max(SpFldDetId) FROM SpFldDet");
    for (const OrderSpecialField& f : o.specialFields)
        InsertRow(cn, "SpFldDet",
                  {{"SpFldDetId", fieldId++}, {"SPId", s.spOrdId},
                   {"SpFldDocType", DocTypeOrder}, {"SPFldId", f.fieldId}, {"SpFldVal", f.value}});

    // The transaction is committed only here; an exception thrown earlier leaves it uncommitted.
    t.commit();
    // No stop means the order was written and its ids are in s.
    return std::nullopt;
}

bool OrderStore::DeleteDocument(long spOrdId)
{
    // A refusal found inside the transaction is told once it has been rolled back, so that no
    // message holds the file's write lock.
    std::optional<Notice> refusal;
    try {
        db::Transaction t(*year_);
        // Asked again under the write lock: a schedule, an amendment or a draw may have come while
        // the question was open, and would be left pointing at an order that is gone.
        refusal = deleteRefusal(spOrdId);
        if (!refusal) {
            // The order is removed and committed only when the checks under the lock found nothing
            // against it.
            removeOrder(spOrdId);
            t.commit();
        }
    } catch (const db::DbError& e) {
        // A database failure shows its own notice, titled "Delete Error", and the delete reports
        // false.
        DatabaseFailureNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
    if (refusal) {
        refusal->show();
        return false;
    }
    return true;
}

void OrderStore::removeOrder(long spOrdId)
{
    db::Connection& cn = *year_;
    cn.execute("DELETE FROM SPOrdDet WHERE SPOrdId = ?", {spOrdId});
    cn.execute("DELETE FROM SPOrdTerm WHERE SPOrdId = ?", {spOrdId});
    cn.execute("DELETE FROM SpFldDet WHERE SpFldDocType = ? AND SpId = ?", {DocTypeOrder, spOrdId});
    // The header is deleted only when it is a sales order of this document id.
    cn.execute("DELETE FROM SPOrd WHERE SPOrdId = ? AND DocId = ?", {spOrdId, kOrderDocId});
    // Every offer of the order goes, also one whose definition was removed since.
    DeleteOffers(cn, newId_, oldId_, DocTypeOrder, spOrdId);
    // The draw of an order made from links, as it is stored now: the bases it drew on get their
    // balance back.
    const auto draws = cn.query("SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = ? AND TrnId = ? AND NewId = ? "
                                "AND OldId = ?",
                                {DocTypeOrder, spOrdId, newId_, oldId_});
    // Each draw header found loses its LnkTrn1, LnkTrn2 and LnkTrn3 rows; an order with no draw
    // has none to remove.
    for (const auto& row : draws) {
        const long header = static_cast<long>(row[0].toInt());
        cn.execute("DELETE FROM LnkTrn1 WHERE LnkTrn1Id = ?", {header});
        cn.execute("DELETE FROM LnkTrn2 WHERE LnkTrn1Id = ?", {header});
        cn.execute("DELETE FROM LnkTrn3 WHERE LnkTrn1Id = ?", {header});
    }
}

bool OrderStore::IsOrderDrawnOn(long spOrdId)
{
    return IsDrawnOn(*year_, newId_, oldId_, DocTypeOrder, spOrdId);
}

namespace {

bool hasAmendment(db::Connection& cn, long spOrdId)
{
    // LIMIT 1 is enough here, because only whether a row exists matters.
    return !cn.query("SELECT 1 FROM SPOA WHERE SPOrdId = ? LIMIT 1", {spOrdId}).empty();
}

bool hasSchedule(db::Connection& cn, long spOrdId)
{
    return !cn.query("SELECT 1 FROM SPOrdSch WHERE SPOrdId = ? LIMIT 1", {spOrdId}).empty();
}

} // namespace

OrderEditGuard OrderStore::editGuard(const SalesOrder& shown)
{
    OrderEditGuard g;
    // A linked order and an order with an amendment are refused at once, with no further reads.
    if (shown.isLinked()) {
        g.refusal = LinkedDocumentEditRefusal();
        return g;
    }
    if (hasAmendment(*year_, shown.spOrdId)) {
        g.refusal = Notice{QStringLiteral("Can't Edit. Amendment found for this order."),
                           QStringLiteral("Validation Message"), prompt::Icon::Information};
        return g;
    }
    // An order that was drawn on is refused only when BaseEditRefusal finds a refusal in the
    // definitions.
    g.drawnOn = IsOrderDrawnOn(shown.spOrdId);
    if (g.drawnOn)
        g.refusal = BaseEditRefusal(definitionsAsBase());
    // scheduled is read even when the guard has already refused, so keepsHeader also holds for a
    // guard that allows the edit.
    g.scheduled = hasSchedule(*year_, shown.spOrdId);
    return g;
}

OrderEditGuard OrderStore::EditDocumentGuard(const SalesOrder& shown)
{
    try {
        return editGuard(shown);
    } catch (const db::DbError& e) {
        OrderEditGuard g;
        // A failed read refuses the edit, with the failure as its message.
        g.refusal = DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
        return g;
    }
}

std::optional<Notice> OrderStore::deleteRefusal(long spOrdId)
{
    // The checks run in this order: schedule (Critical icon), then amendment (Information icon),
    // then the drawn-on check, which is decided by the definitions.
    if (hasSchedule(*year_, spOrdId))
        return Notice{QStringLiteral("Can't Delete. Schedule is defined for this order."),
                      QStringLiteral("Validation Message"), prompt::Icon::Critical};
    if (hasAmendment(*year_, spOrdId))
        return Notice{QStringLiteral("Can't Delete. Amendment found for this order."),
                      QStringLiteral("Validation Message"), prompt::Icon::Information};
    // An order that no later document drew on can be deleted.
    if (!IsOrderDrawnOn(spOrdId))
        return std::nullopt;
    return BaseDeleteRefusal(definitionsAsBase());
}

std::optional<Notice> OrderStore::CanDeleteDocument(long spOrdId)
{
    try {
        return deleteRefusal(spOrdId);
    } catch (const db::DbError& e) {
        return DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
    }
}

long OrderStore::FindOrderByOldNo(const QString& text)
{
    // For example, a stored prefix " so " with DocNo 15 gives "SO" || "15" = "SO15", which matches
    // a typed " so15 ". When several orders match, the lowest SPOrdId wins.
    const auto rs = year_->query("SELECT SPOrdId FROM SPOrd WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                 "AND upper(trim(ifnull(DocPref, ''))) || ifnull(DocNo, '') = upper(trim(?)) "
                                 "ORDER BY SPOrdId LIMIT 1",
                                 {newId_, oldId_, kOrderDocId, text});
    return rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
}

std::optional<SalesOrder> OrderStore::LoadOrder(long spOrdId)
{
    db::Connection& cn = *year_;
    // The company, year and document id filters mean that an id from another company or another
    // document returns nothing.
    const auto h = cn.query("SELECT * FROM SPOrd WHERE SPOrdId = ? AND NewId = ? AND OldId = ? AND DocId = ?",
                            {spOrdId, newId_, oldId_, kOrderDocId});
    if (h.empty())
        return std::nullopt;
    SalesOrder o;
    o.isNew = false;
    o.spOrdId = spOrdId;
    o.docPref = h.at(0, "DocPref").toQString();
    o.docNo = QString::number(h.at(0, "DocNo").toInt());
    o.docDate = h.at(0, "DocDate").toDate();
    // Any status other than the linked one is read as normal.
    o.sttsId = h.at(0, "SttsId").toQString().trimmed() == kSttsIdLinked ? kSttsIdLinked : kSttsIdNormal;
    o.partyId = static_cast<int>(h.at(0, "ActId").toInt());
    o.customerId = static_cast<int>(h.at(0, "CNTId").toInt());
    o.jobWork = h.at(0, "IdMark1").toQString();
    o.color = h.at(0, "IdMark2").toQString();
    o.chapterHead = h.at(0, "Ext1").toQString();
    o.exGoodsId = static_cast<int>(h.at(0, "ExGoodsId").toInt());
    o.ordType = h.at(0, "OrdType").toQString().trimmed();
    o.effDate = h.at(0, "EffDate").toDate();
    // Stored rates and values are rounded with RoundHalfAway when they are loaded.
    o.cessRate = RoundHalfAway(h.at(0, "ETRate").toDouble());
    o.cessValue = RoundHalfAway(h.at(0, "ETVal").toDouble());
    o.remark = h.at(0, "DocRmk").toQString();
    o.openQty = h.at(0, "OrdIsOpen").toQString().trimmed() == QLatin1String("1");
    o.lnkTrn1Id = DrawHeaderOf(cn, DocTypeOrder, spOrdId);

    db::Connection& m = *master_;
    // A missing account leaves the code and name as they were.
    auto account = [&m](int id, QString& code, QString& name) {
        const auto a = m.query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {id});
        if (!a.empty()) {
            code = a.at(0, 0).toQString();
            name = a.at(0, 1).toQString();
        }
    };
    account(o.partyId, o.partyCode, o.partyName);
    account(o.customerId, o.customerCode, o.customerName);
    // An ExGoodsId of 0 or below skips the lookup.
    if (o.exGoodsId > 0) {
        const auto g = m.query("SELECT ExGoodName FROM ExGood WHERE ExGoodId = ?", {o.exGoodsId});
        if (!g.empty())
            o.exGoodsName = g.at(0, 0).toQString();
    }

    o.lines = LoadStoredLines(cn, m,
                              "SELECT SrNo, PrdId, Qty, Rate, UnitId, EDRate, EDVal, STax1Rate, STax1Val, Disc1Rate, "
                              "Disc1Val, PrdExt3 FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SrNo, SPOrdDetId",
                              spOrdId);
    o.terms = LoadStoredTerms(cn, m, "SELECT TermId, TermVal FROM SPOrdTerm WHERE SPOrdId = ? ORDER BY SPOrdTermId",
                              spOrdId);
    o.specialFields = LoadStoredSpecialFields(cn, m, newId_, kOrderDocId,
                                              "SELECT SpFldVal FROM SpFldDet WHERE SpId = ? AND SPFldId = ? AND "
                                              "SpFldDocType = '2' ORDER BY SpFldDetId LIMIT 1",
                                              spOrdId);
    return o;
}

// Products and units are cached for the length of one call, so each distinct id reaches the master
// file once. Missing entries are cached as empty names.
std::vector<OrderLine> LoadStoredLines(db::Connection& year, db::Connection& master, std::string_view sql, long id)
{
    std::vector<OrderLine> out;
    std::map<int, std::pair<QString, QString>> products;
    std::map<int, QString> units;
    for (const auto& r : year.query(sql, {id})) {
        OrderLine l;
        l.srNo = static_cast<int>(r[0].toInt());
        l.prdId = static_cast<int>(r[1].toInt());
        const double qty = r[2].toDouble();
        l.rate = RoundHalfAway(r[3].toDouble());
        l.unitId = static_cast<int>(r[4].toInt());
        l.exRate = RoundHalfAway(r[5].toDouble());
        l.exValue = RoundHalfAway(r[6].toDouble());
        l.taxRate = RoundHalfAway(r[7].toDouble());
        l.taxValue = RoundHalfAway(r[8].toDouble());
        l.discRate = RoundHalfAway(r[9].toDouble());
        l.discValue = RoundHalfAway(r[10].toDouble());
        l.taxType = taxTypeOf(r[11].toQString());
        // The open-line marker is the -1 that write stores as the quantity.
        if (qty == -1) {
            l.open = true;
            l.qty = 0;
            l.amount = l.subTotal = l.total = 0;
        } else {
            l.qty = qty;
            // The amounts use the stored rate and values before rounding. For example, qty 2, rate
            // 10.125, EDVal 1, Disc1Val 0.5 and STax1Val 2 give an amount of 20.25, a sub-total of
            // 20.75 and a total of 22.75, each then rounded.
            const double rate = r[3].toDouble();
            l.amount = RoundHalfAway(rate * qty);
            l.subTotal = RoundHalfAway(qty * rate + r[6].toDouble() - r[10].toDouble());
            l.total = RoundHalfAway(qty * rate + r[8].toDouble() + r[6].toDouble() - r[10].toDouble());
        }
        if (!products.count(l.prdId)) {
            const auto p = master.query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {l.prdId});
            products[l.prdId] =
                p.empty() ? std::pair<QString, QString>() : std::pair{p.at(0, 0).toQString(), p.at(0, 1).toQString()};
        }
        l.prdCode = products[l.prdId].first;
        l.prdName = products[l.prdId].second;
        if (!units.count(l.unitId)) {
            const auto u = master.query("SELECT UnitsName FROM UnitMst WHERE UnitId = ?", {l.unitId});
            units[l.unitId] = u.empty() ? QString() : u.at(0, 0).toQString();
        }
        l.unitName = units[l.unitId];
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<OrderTerm> LoadStoredTerms(db::Connection& year, db::Connection& master, std::string_view sql, long id)
{
    std::vector<OrderTerm> out;
    for (const auto& r : year.query(sql, {id})) {
        OrderTerm term;
        term.termId = static_cast<int>(r[0].toInt());
        term.value = r[1].toQString();
        // Term names are not cached: each term row runs its own lookup, and a missing term gets an
        // empty name.
        const auto n = master.query("SELECT TermName FROM TermMst WHERE TermId = ?", {term.termId});
        term.termName = n.empty() ? QString() : n.at(0, 0).toQString();
        out.push_back(std::move(term));
    }
    return out;
}

std::vector<OrderSpecialField> LoadStoredSpecialFields(db::Connection& year, db::Connection& master, int newId,
                                                       int docId, std::string_view valueSql, long id)
{
    // The fields the company defines now; a field defined after the document was saved shows empty, a
    // value of a field no longer defined is not shown.
    std::vector<OrderSpecialField> out;
    for (const auto& r : master.query("SELECT SPFldId, SpFldName, SpFldValid FROM SpFldMst WHERE SpFldNewId = ? AND "
                                      "SpFldDocId = ? AND trim(SpFldDocType) = ? ORDER BY SPFldId",
                                      {newId, docId, DocTypeOrder})) {
        OrderSpecialField f;
        f.fieldId = static_cast<int>(r[0].toInt());
        f.name = r[1].toQString();
        f.code = r[2].toQString();
        // One value query runs per defined field, and only the first row it returns is used.
        const auto v = year.query(valueSql, {id, f.fieldId});
        f.value = v.empty() ? QString() : v.at(0, 0).toQString();
        out.push_back(std::move(f));
    }
    return out;
}

#include "LinkPosting.h"

#include "LibFun01.h"

#include <utility>

namespace {

QDate orToday(const QDate& d)
{
    return d.isValid() ? d : QDate::currentDate();
}

long nextId(db::Connection& cn, const char* sql)
{
    return static_cast<long>(GetNextId(cn, sql));
}

// The id for one more row of a line table: read at the first row, counted on after.
long takeId(long& next, db::Connection& cn, const char* sql)
{
    if (next == 0)
        next = nextId(cn, sql);
    return next++;
}

} // namespace

LinkPosting::LinkPosting(db::Connection& year, int newId, int oldId, int locId, int userId)
    : cn_(year), newId_(newId), oldId_(oldId), locId_(locId), userId_(userId)
{
}

void LinkPosting::writeOffers(const LinkDocument& doc, const std::vector<int>& definitionIds)
{
    offerIds_.clear();
    for (int defId : definitionIds) {
        long offerId = static_cast<long>(
            GetFieldValue(cn_,
                          "SELECT LnkNew1Id FROM LnkNew1 WHERE AgQDefId = ? AND DocType = ? AND TrnId = ? "
                          "AND NewId = ? AND OldId = ? ORDER BY LnkNew1Id LIMIT 1",
                          {defId, doc.docType, doc.trnId, newId_, oldId_})
                .toInt());
        const db::Params values{newId_, oldId_, defId, locId_, doc.docType, doc.trnId, doc.sf1Id, doc.docId,
                                doc.docPref, doc.docNo, doc.docDate, doc.grpId, doc.actId, doc.docAmt,
                                std::string(), 0, userId_, orToday(doc.periodFrom), orToday(doc.periodTo)};
        if (offerId == 0) {
            offerId = nextId(cn_, "SELECT max(LnkNew1Id) FROM LnkNew1");
            db::Params p{offerId};
            p.insert(p.end(), values.begin(), values.end());
            cn_.execute("INSERT INTO LnkNew1 (LnkNew1Id, NewId, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, "
                        "DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkNew1Ext, Carried, UserId, LnkNew1FrDt, "
                        "LnkNew1ToDt) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        p);
        } else {
            db::Params p = values;
            p.emplace_back(offerId);
            cn_.execute("UPDATE LnkNew1 SET NewId = ?, OldId = ?, AgQDefId = ?, LocId = ?, DocType = ?, TrnId = ?, "
                        "SF1Id = ?, DocId = ?, DocPref = ?, DocNo = ?, DocDate = ?, GrpId = ?, ActId = ?, DocAmt = ?, "
                        "LnkNew1Ext = ?, Carried = ?, UserId = ?, LnkNew1FrDt = ?, LnkNew1ToDt = ? "
                        "WHERE LnkNew1Id = ?",
                        p);
        }
        cn_.execute("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?", {offerId});
        offerIds_.push_back(offerId);
    }
}

void LinkPosting::addOfferedLine(const LinkLine& line)
{
    for (long offerId : offerIds_) {
        const long id = takeId(nextOfferedLineId_, cn_, "SELECT max(LnkNew2Id) FROM LnkNew2");
        cn_.execute("INSERT INTO LnkNew2 (LnkNew2Id, LnkNew1Id, SrNo, PrdId, Qty, Rate, Amt, LnkNew2Ext) "
                    "VALUES (?,?,?,?,?,?,?,?)",
                    {id, offerId, line.srNo, line.prdId, line.qty, line.rate, line.rate * line.qty, line.remark});
    }
}

long LinkPosting::writeDrawHeader(const LinkDocument& doc, int agQDefId, long drawHeaderId)
{
    const db::Params values{newId_, oldId_, agQDefId, locId_, doc.docType, doc.trnId, doc.docId, doc.docPref,
                            doc.docNo, doc.docDate, doc.grpId, doc.actId, doc.docAmt, std::string(), 0, userId_};
    const bool exists = drawHeaderId > 0 &&
                        RecordExists(cn_, "SELECT 1 FROM LnkTrn1 WHERE LnkTrn1Id = ? AND DocType = ? AND TrnId = ?",
                                     {drawHeaderId, doc.docType, doc.trnId});
    if (exists) {
        cn_.execute("DELETE FROM LnkTrn3 WHERE LnkTrn1Id = ?", {drawHeaderId});
        cn_.execute("DELETE FROM LnkTrn2 WHERE LnkTrn1Id = ?", {drawHeaderId});
        db::Params p = values;
        p.emplace_back(drawHeaderId);
        cn_.execute("UPDATE LnkTrn1 SET NewID = ?, OldId = ?, AgQDefId = ?, LocId = ?, DocType = ?, TrnId = ?, "
                    "DocId = ?, DocPref = ?, DocNo = ?, DocDate = ?, GrpId = ?, ActId = ?, DocAmt = ?, "
                    "LnkTrn1Ext = ?, Carried = ?, UserId = ? WHERE LnkTrn1Id = ?",
                    p);
    } else {
        drawHeaderId = nextId(cn_, "SELECT max(LnkTrn1Id) FROM LnkTrn1");
        db::Params p{drawHeaderId};
        p.insert(p.end(), values.begin(), values.end());
        cn_.execute("INSERT INTO LnkTrn1 (LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, DocId, DocPref, "
                    "DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn1Ext, Carried, UserId) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    p);
    }
    drawHeaderId_ = drawHeaderId;
    drawBaseRows_.clear();
    return drawHeaderId;
}

void LinkPosting::addDrawnLine(long baseOfferId, const LinkLine& line)
{
    auto it = drawBaseRows_.find(baseOfferId);
    if (it == drawBaseRows_.end()) {
        const long baseRow = takeId(nextDrawBaseRowId_, cn_, "SELECT max(LnkTrn2Id) FROM LnkTrn2");
        // Copied from the base's offer as it stands now, read inside the save; no row means the base
        // is gone. Read first and written by a one-row INSERT ... VALUES: the engine keeps a statement
        // journal, every page of it encrypted, for a statement that may write several rows (as an
        // INSERT from a SELECT may), and that journal would cost more than the rest of the line's
        // writes together.
        const auto offer = cn_.query("SELECT AgQDefId, LocId, DocType, TrnId, SF1Id, DocId, DocPref, DocNo, DocDate, "
                                     "GrpId, ActId, DocAmt, UserId FROM LnkNew1 WHERE LnkNew1Id = ?",
                                     {baseOfferId});
        if (offer.empty())
            throw MissingBaseOffer(baseOfferId);
        const std::vector<db::Value>& o = offer.row(0);
        db::Params row{baseRow, drawHeaderId_, newId_, oldId_};
        row.insert(row.end(), o.begin(), o.end() - 1);
        row.emplace_back(std::string());
        row.push_back(o.back());
        cn_.execute("INSERT INTO LnkTrn2 (LnkTrn2Id, LnkTrn1Id, NewID, OldId, AgQDefId, LocId, DocType, TrnId, SF1Id, "
                    "DocId, DocPref, DocNo, DocDate, GrpId, ActId, DocAmt, LnkTrn2Ext, UserId) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    row);
        it = drawBaseRows_.emplace(baseOfferId, baseRow).first;
    }
    const long id = takeId(nextDrawnLineId_, cn_, "SELECT max(LnkTrn3Id) FROM LnkTrn3");
    cn_.execute("INSERT INTO LnkTrn3 (LnkTrn3Id, LnkTrn2Id, LnkTrn1Id, SrNo, PrdId, Qty, Rate, Amt, LnkTrn3Ext) "
                "VALUES (?,?,?,?,?,?,?,?,?)",
                {id, it->second, drawHeaderId_, line.srNo, line.prdId, line.qty, line.rate, line.rate * line.qty,
                 line.remark});
}

RootLineSerials::RootLineSerials(db::Connection& year, int steps, BaseLineFinder finder)
    : cn_(year), steps_(steps), finder_(std::move(finder))
{
}

int RootLineSerials::serialOf(long baseOfferId, long prdId)
{
    if (baseOfferId <= 0)
        return 0;
    auto it = bases_.find(baseOfferId);
    if (it == bases_.end()) {
        const auto offer = cn_.query("SELECT TrnId, DocType, OldId FROM LnkNew1 WHERE LnkNew1Id = ?", {baseOfferId});
        Base base;
        if (!offer.empty())
            base = {static_cast<long>(offer.at(0, 0).toInt()), offer.at(0, 1).toQString(),
                    static_cast<int>(offer.at(0, 2).toInt())};
        it = bases_.emplace(baseOfferId, base).first;
    }
    const Base& b = it->second;
    return b.trnId > 0 ? finder_(cn_, steps_, prdId, b.trnId, b.docType, b.oldId) : 0;
}

std::vector<long> OffersOf(db::Connection& year, int newId, int oldId, const QString& docType, long trnId)
{
    std::vector<long> ids;
    const auto rs = year.query("SELECT LnkNew1Id FROM LnkNew1 WHERE DocType = ? AND TrnId = ? AND NewId = ? "
                               "AND OldId = ? ORDER BY LnkNew1Id",
                               {docType, trnId, newId, oldId});
    for (const auto& row : rs)
        ids.push_back(static_cast<long>(row[0].toInt()));
    return ids;
}

long DrawHeaderOf(db::Connection& year, const QString& docType, long trnId)
{
    return static_cast<long>(GetFieldValue(year,
                                           "SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = ? AND TrnId = ? "
                                           "ORDER BY LnkTrn1Id LIMIT 1",
                                           {docType, trnId})
                                 .toInt());
}

namespace {

// Draw-base rows (t2) against the offers (n1) of the statement: same definition, type and id, and the
// kind, number and date copied from the offer.
constexpr const char* kDrawsOnOffers =
    "SELECT 1 FROM LnkNew1 n1 INNER JOIN LnkTrn2 t2"
    " ON t2.TrnId = n1.TrnId AND t2.AgQDefId = n1.AgQDefId AND t2.DocType = n1.DocType"
    " WHERE t2.DocId = n1.DocId AND t2.DocNo = n1.DocNo"
    "   AND upper(trim(t2.DocPref)) = upper(trim(n1.DocPref))"
    "   AND substr(t2.DocDate, 1, 10) = substr(n1.DocDate, 1, 10)";

} // namespace

bool IsDrawnOn(db::Connection& year, int newId, int oldId, const QString& docType, long trnId)
{
    return RecordExists(year,
                        std::string(kDrawsOnOffers) +
                            " AND n1.DocType = ? AND n1.TrnId = ? AND n1.NewId = ? AND n1.OldId = ? LIMIT 1",
                        {docType, trnId, newId, oldId});
}

bool IsOfferDrawnOn(db::Connection& year, long lnkNew1Id)
{
    return RecordExists(year, std::string(kDrawsOnOffers) + " AND n1.LnkNew1Id = ? LIMIT 1", {lnkNew1Id});
}

void DeleteOffers(db::Connection& year, int newId, int oldId, const QString& docType, long trnId)
{
    for (long offerId : OffersOf(year, newId, oldId, docType, trnId)) {
        year.execute("DELETE FROM LnkNew2 WHERE LnkNew1Id = ?", {offerId});
        year.execute("DELETE FROM LnkNew1 WHERE LnkNew1Id = ?", {offerId});
    }
}

void DeleteDraw(db::Connection& year, const QString& docType, long trnId)
{
    const auto rs = year.query("SELECT LnkTrn1Id FROM LnkTrn1 WHERE DocType = ? AND TrnId = ?", {docType, trnId});
    for (const auto& row : rs) {
        const long header = static_cast<long>(row[0].toInt());
        year.execute("DELETE FROM LnkTrn3 WHERE LnkTrn1Id = ?", {header});
        year.execute("DELETE FROM LnkTrn2 WHERE LnkTrn1Id = ?", {header});
        year.execute("DELETE FROM LnkTrn1 WHERE LnkTrn1Id = ?", {header});
    }
}

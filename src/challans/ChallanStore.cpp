#include "ChallanStore.h"

#include "DocNumbering.h"
#include "EntryRecheck.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkGuards.h"
#include "LinkPosting.h"
#include "Settings.h"
#include "StockPosting.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"

#include <map>
#include <utility>

namespace {

constexpr int kSalesAccount = 2;
constexpr int kSalesGroup = 6;

using db::InsertRow;

long nextId(db::Connection& cn, const char* sql)
{
    return static_cast<long>(GetNextId(cn, sql));
}

// `action` is "Edit" or "Delete".
Notice billedChallanRefusal(const QString& action)
{
    return Notice{QStringLiteral("Can't %1. Sales invoice is prepared from this DC.").arg(action),
                  QStringLiteral("Validation Message"), prompt::Icon::Critical};
}

} // namespace

ChallanStore::ChallanStore() : ChallanStore(gcnYear, gcnMaster, gcnDocSet, gcnSys, gNewId, gOldId, gUserId) {}

ChallanStore::ChallanStore(db::ConnectionPtr year, db::ConnectionPtr master, db::ConnectionPtr docSet,
                           db::ConnectionPtr sys, int newId, int oldId, int userId)
    : year_(std::move(year)), master_(std::move(master)), docSet_(std::move(docSet)), sys_(std::move(sys)),
      newId_(newId), oldId_(oldId), userId_(userId), locId_(gLocId), frDt_(gFrDt), toDt_(gToDt),
      stockSttsId_(gSttsId.isEmpty() ? kSttsIdNormal : gSttsId), engnDat_(gEngnDat),
      // The library walk reads gcnYear, which is the year connection of every store the program makes.
      findBaseLineSrNo_([](db::Connection&, int steps, long prdId, long trnId, const QString& docType, int baseOldId) {
          return FindBaseLineSrNo(steps, prdId, trnId, docType, baseOldId);
      })
{
}

// Read on the store's own master file; a failure is thrown, so a save or guard never goes on without
// the definitions.
std::vector<LinkDefinition> ChallanStore::definitionsAsBase()
{
    std::vector<LinkDefinition> defs;
    const auto rs = master_->query("SELECT AgQDefId, BaseEdit FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                   "AND DocId1 = ? ORDER BY AgQDefId",
                                   {newId_, DocTypeSP, kChallanDocId});
    for (const auto& row : rs) {
        LinkDefinition d;
        d.id = static_cast<int>(row[0].toInt());
        d.baseEdit = row[1].toQString().trimmed();
        defs.push_back(d);
    }
    return defs;
}

SaveResult ChallanStore::SaveDocument(const DeliveryChallan& challan, bool strictFields)
{
    SaveResult result;
    if (const auto refusal = DateOutsideYearRefusal(challan.docDate, frDt_, toDt_)) {
        result.check.ok = false;
        result.check.notice = *refusal;
    } else {
        result.check = ValidateChallan(challan, strictFields);
    }
    const std::optional<SaveStop> stop =
        SaveChecked(result, [&](SavedChallan& saved) { return write(challan, saved); });
    // A balance taken meanwhile by another save refuses at its line, as entry does.
    if (stop && stop->recheckLine) {
        result.check.field = ChallanField::Grid;
        result.check.lineIndex = *stop->recheckLine;
    }
    if (result.ok())
        SetPrintTarget(result.saved.spId, result.saved.net);
    return result;
}

std::optional<SaveStop> ChallanStore::write(const DeliveryChallan& c, SavedChallan& s)
{
    db::Connection& cn = *year_;
    const QDate today = QDate::currentDate();
    s.net = ComputeNet(c.lines);

    db::Transaction t(cn);

    // Settings and masters live in other files; they are read while the save is open, so that a
    // failed read stops the save instead of writing an empty value.
    int linkSteps = 0;
    if (docSet_) {
        const auto steps = docSet_->query("SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND DocType = ?",
                                          {newId_, kChallanDocId, DocTypeSP});
        if (!steps.empty())
            linkSteps = static_cast<int>(steps.at(0, 0).toInt());
    }
    const auto group = master_->query("SELECT ActGrpId FROM ActMst WHERE ActId = ?", {c.partyId});
    const int partyGroup = group.empty() ? 0 : static_cast<int>(group.at(0, 0).toInt());
    const auto defs = definitionsAsBase();

    // Header
    if (c.isNew) {
        s.spId = nextId(cn, "SELECT max(SPId) FROM SP");
        s.docPref = c.docPref;
        s.docNo = FreeDocNo(cn, newId_, oldId_, kChallanDocId, c.docPref, DocNoOf(c.docNo).value_or(0));
    } else {
        const auto stored = cn.query("SELECT DocPref, DocNo, DocDate, Act1Id FROM SP WHERE SPId = ?", {c.spId});
        if (stored.empty())
            return SaveStop::recordDeleted();
        // Asked again under the write lock: since Edit was pressed an invoice may have come to bill
        // the challan, or a later document to draw on it, and the save would change what they rely on.
        if (IsChallanBilled(c.spId))
            return SaveStop::refused(billedChallanRefusal(QStringLiteral("Edit")));
        if (const auto refusal = EditSaveRefusal(
                IsChallanDrawnOn(c.spId), defs,
                stored.at(0, 2).toDate() != c.docDate || stored.at(0, 3).toInt() != c.partyId, QStringLiteral("DC")))
            return SaveStop::refused(*refusal);
        s.spId = c.spId;
        s.docPref = stored.at(0, 0).toQString();
        s.docNo = static_cast<long>(stored.at(0, 1).toInt());
    }
    const db::Fields header{
        {"NewID", newId_}, {"OldId", oldId_}, {"LocId", locId_}, {"SManId", 0}, {"GdnId", 0},
        {"IdMark1", c.jobWork}, {"IdMark2", c.color}, {"DocId", kChallanDocId}, {"DocDate", c.docDate},
        {"Grp1Id", partyGroup}, {"Act1Id", c.partyId}, {"Grp2Id", kSalesGroup}, {"Act2Id", kSalesAccount},
        {"CNTId", 0}, {"CustId", c.customerId}, {"NatRmvId", 0}, {"CatId", 0}, {"DueDays", ""}, {"DCNo", ""},
        {"DCDate", today}, {"PONo", c.orderNo}, {"PODate", c.orderDate}, {"DispThrough", ""}, {"DispDocNo", ""},
        {"DispDocDate", today}, {"Destination", ""}, {"TermsDelevary", ""}, {"BillNo", c.invNo},
        {"BillDate", c.invDate}, {"DiscRate", 0}, {"DiscVal", 0}, {"STaxType", 0}, {"STaxRate", 0},
        {"STaxVal", 0}, {"SurRate", 0}, {"SurVal", 0}, {"TOTRate", 0}, {"TOTVal", 0}, {"AddOthRate", 0},
        {"AddOthVal", 0}, {"LessOthRate", 0}, {"LessOthVal", 0}, {"RoundUp", 0}, {"AmtRct", 0},
        {"IssDate", today}, {"IssTime", "00:00"}, {"RemvDate", today}, {"RemvTime", "00:00"},
        {"DocRmk", c.remark}, {"File1Id", 0}, {"VehNo", c.vehicleNo}, {"LRNo", c.lrNo}, {"LRDate", c.lrDate},
        {"FreightType", ""}, {"FreightVal", 0}, {"TPTName", c.transport}, {"LinkId", 0}, {"SttsId", c.sttsId},
        {"UpStk", "1"}, {"DCGRN", 0}, {"PackChrgRate", 0}, {"PackChrgVal", 0}, {"ExcRate", 0}, {"ExcVal", 0},
        {"TransIns", 0}, {"UserId", userId_}};
    if (c.isNew) {
        db::Fields cols{{"SPId", s.spId}, {"DocPref", s.docPref}, {"DocNo", s.docNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        InsertRow(cn, "SP", cols);
    } else {
        db::UpdateRow(cn, "SP", header, "SPId", s.spId);
    }

    // Ids of an edited challan come from the window; when the window had none, the stored rows are
    // found through the tie, so that an edit never adds a second stock entry or tie row.
    long knownTie = c.mdlDefMId;
    long knownStock = c.sf1Id;
    if (!c.isNew && (knownTie == 0 || knownStock == 0)) {
        if (const auto tie = FindTie(cn, s.spId, TieEngine::Stock)) {
            if (knownTie == 0)
                knownTie = tie->tieId;
            if (knownStock == 0)
                knownStock = tie->postedId;
        }
    }

    // Stock header
    StockPosting stock(cn, StockFamily::Stock, true);
    s.sf1Id = stock.writeHeader({newId_, oldId_, locId_, kChallanDocId, s.docPref, s.docNo, c.docDate, c.partyId,
                                 stockSttsId_, userId_},
                                knownStock);

    // Offers and draw header
    LinkPosting links(cn, newId_, oldId_, locId_, userId_);
    LinkDocument doc;
    doc.docType = DocTypeSP;
    doc.trnId = s.spId;
    doc.sf1Id = s.sf1Id;
    doc.docId = kChallanDocId;
    doc.docPref = s.docPref;
    doc.docNo = s.docNo;
    doc.docDate = c.docDate;
    doc.grpId = partyGroup;
    doc.actId = c.partyId;
    doc.docAmt = s.net;
    std::vector<int> defIds;
    for (const auto& d : defs)
        defIds.push_back(d.id);
    links.writeOffers(doc, defIds);
    s.offerIds = links.offerIds();
    // The draw an edited challan made is found as it is stored now, never through an id the window
    // kept: its rows are written anew, and a challan no longer made from links keeps none.
    const long storedDraw = c.isNew ? 0 : DrawHeaderOf(cn, DocTypeSP, s.spId);
    if (c.isLinked())
        s.lnkTrn1Id = links.writeDrawHeader(doc, c.agQDefId, storedDraw);
    else if (storedDraw > 0)
        DeleteDraw(cn, DocTypeSP, s.spId);

    // Lines are always written anew.
    if (!c.isNew)
        cn.execute("DELETE FROM SPDet WHERE SPId = ?", {s.spId});
    RootLineSerials rootSerials(cn, linkSteps, findBaseLineSrNo_);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const ChallanLine& l = c.lines[i];
        const int row = static_cast<int>(i) + 1;
        const int srNo = l.srNo > 0 ? l.srNo : row;
        const QString rootSerial = c.isNew && linkSteps > 1
                                       ? QString::number(rootSerials.serialOf(l.lnkNew1Id, l.prdId))
                                       : l.baseSrNo;

        InsertRow(cn, "SPDet",
                  {{"SPDetId", nextId(cn, "SELECT max(SPDetId) FROM SPDet")}, {"SPId", s.spId}, {"SrNo", srNo},
                   {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId}, {"Rate", l.rate}, {"Disc1Rate", 0},
                   {"Disc1Val", 0}, {"Disc2Rate", 0}, {"Disc2Val", 0}, {"ExRate", 0}, {"ExPUnit", 0},
                   {"RgEntNo", ""}, {"RgPgNo", ""}, {"PrdExt3", l.remark}, {"PrdExt4", rootSerial},
                   {"PrdExt5", ""}, {"Qty1", 0}, {"Qty2", 0}, {"Qty3", 0}, {"Qty4", 0}, {"PackId", l.packId},
                   {"ArtNo", l.packNos}});
        stock.addLine({srNo, l.prdId, l.qty, l.unitId, l.rate});
        const LinkLine linkLine{row, l.prdId, l.qty, l.rate, l.remark};
        links.addOfferedLine(linkLine);
        if (c.isLinked())
            links.addDrawnLine(l.lnkNew1Id, linkLine);
    }

    // The balances entry checked, checked again now that no other save can change them.
    if (c.isLinked()) {
        EntryRecheck recheck;
        recheck.docDate = c.docDate;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            recheck.drawn.push_back({c.lines[i].lnkNew1Id, c.lines[i].prdId, c.lines[i].qty, static_cast<int>(i)});
        RecheckEntry(cn, *sys_, recheck);
    }

    // Tie row
    s.mdlDefMId = stock.writeTie(knownTie, s.spId, c.docDate, engnDat_);

    t.commit();
    return std::nullopt;
}

bool ChallanStore::DeleteDocument(long spId)
{
    // A refusal found inside the transaction is told once it has been rolled back, so that no
    // message holds the file's write lock.
    std::optional<Notice> refusal;
    try {
        db::Connection& cn = *year_;
        db::Transaction t(cn);
        // Asked again under the write lock: an invoice billing the challan or a draw on it may have
        // been saved while the question was open, and would be left pointing at a challan that is gone.
        refusal = deleteRefusal(spId);
        if (!refusal) {
            // The stock entry and tie rows are found here rather than taken from the window, so the
            // delete removes what is stored now; the challan's own row tells its entry from another's.
            DeleteDocumentStock(cn, spId, StockFamily::Stock);
            cn.execute("DELETE FROM SPDet WHERE SPId = ?", {spId});
            cn.execute("DELETE FROM SP WHERE SPId = ? AND DocId = ?", {spId, kChallanDocId});
            // Every offer of the challan goes, also one whose definition was removed since.
            DeleteOffers(cn, newId_, oldId_, DocTypeSP, spId);
            DeleteDraw(cn, DocTypeSP, spId);
            t.commit();
        }
    } catch (const db::DbError& e) {
        DatabaseFailureNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
    if (refusal) {
        refusal->show();
        return false;
    }
    return true;
}

bool ChallanStore::IsChallanDrawnOn(long spId)
{
    return IsDrawnOn(*year_, newId_, oldId_, DocTypeSP, spId);
}

bool ChallanStore::IsChallanBilled(long spId)
{
    // Found as either invoice window's "already billed" check finds it, whichever kind the company uses.
    return !year_
                ->query("SELECT 1 FROM SP WHERE NewId = ? AND OldId = ? AND DocId IN (?, ?) AND DCGRN = ? LIMIT 1",
                        {newId_, oldId_, DocIdSales165, DocIdSales161, spId})
                .empty();
}

EditGuard ChallanStore::EditDocumentGuard(const DeliveryChallan& shown)
{
    EditGuard g;
    if (shown.isLinked()) {
        g.refusal = LinkedDocumentEditRefusal();
        return g;
    }
    try {
        if (IsChallanBilled(shown.spId)) {
            g.refusal = billedChallanRefusal(QStringLiteral("Edit"));
            return g;
        }
        g.drawnOn = IsChallanDrawnOn(shown.spId);
        if (g.drawnOn)
            g.refusal = BaseEditRefusal(definitionsAsBase());
    } catch (const db::DbError& e) {
        g.refusal = DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
    }
    return g;
}

std::optional<Notice> ChallanStore::deleteRefusal(long spId)
{
    if (IsChallanBilled(spId))
        return billedChallanRefusal(QStringLiteral("Delete"));
    if (!IsChallanDrawnOn(spId))
        return std::nullopt;
    return BaseDeleteRefusal(definitionsAsBase());
}

std::optional<Notice> ChallanStore::CanDeleteDocument(long spId)
{
    try {
        return deleteRefusal(spId);
    } catch (const db::DbError& e) {
        return DatabaseFailureNotice(e, QStringLiteral("Validation Message"));
    }
}

std::optional<DeliveryChallan> ChallanStore::LoadChallan(long spId)
{
    db::Connection& cn = *year_;
    const auto h = cn.query("SELECT * FROM SP WHERE SPId = ? AND NewId = ? AND OldId = ? AND DocId = ?",
                            {spId, newId_, oldId_, kChallanDocId});
    if (h.empty())
        return std::nullopt;
    DeliveryChallan c;
    c.isNew = false;
    c.spId = spId;
    c.docPref = h.at(0, "DocPref").toQString();
    c.docNo = QString::number(h.at(0, "DocNo").toInt());
    c.docDate = h.at(0, "DocDate").toDate();
    c.partyId = static_cast<int>(h.at(0, "Act1Id").toInt());
    c.customerId = static_cast<int>(h.at(0, "CustId").toInt());
    c.jobWork = h.at(0, "IdMark1").toQString();
    c.color = h.at(0, "IdMark2").toQString();
    c.invNo = h.at(0, "BillNo").toQString();
    c.invDate = h.at(0, "BillDate").toDate();
    c.orderNo = h.at(0, "PONo").toQString();
    c.orderDate = h.at(0, "PODate").toDate();
    c.lrNo = h.at(0, "LRNo").toQString();
    c.lrDate = h.at(0, "LRDate").toDate();
    c.vehicleNo = h.at(0, "VehNo").toQString();
    c.transport = h.at(0, "TPTName").toQString();
    c.remark = h.at(0, "DocRmk").toQString();
    c.sttsId = h.at(0, "SttsId").toQString() == kSttsIdLinked ? kSttsIdLinked : kSttsIdNormal;

    auto account = [this](int id, QString& code, QString& name) {
        const auto a = master_->query("SELECT ActUsrCode1, ActName FROM ActMst WHERE ActId = ?", {id});
        if (!a.empty()) {
            code = a.at(0, 0).toQString();
            name = a.at(0, 1).toQString();
        }
    };
    account(c.partyId, c.partyCode, c.partyName);
    account(c.customerId, c.customerCode, c.customerName);

    if (const auto tie = FindTie(cn, spId, TieEngine::Stock)) {
        c.mdlDefMId = tie->tieId;
        c.sf1Id = tie->postedId;
    }
    c.lnkTrn1Id = DrawHeaderOf(cn, DocTypeSP, spId);

    std::map<int, std::pair<QString, QString>> products;
    std::map<int, QString> units, packings;
    const auto lines = cn.query("SELECT SrNo, PrdId, Qty, Rate, UnitId, PackId, ArtNo, PrdExt3, PrdExt4 FROM SPDet "
                                "WHERE SPId = ? ORDER BY SrNo, SPDetId",
                                {spId});
    for (const auto& r : lines) {
        ChallanLine l;
        l.srNo = static_cast<int>(r[0].toInt());
        l.prdId = static_cast<int>(r[1].toInt());
        l.qty = r[2].toDouble();
        l.rate = r[3].toDouble();
        l.amount = LineAmount(l.qty, l.rate);
        l.unitId = static_cast<int>(r[4].toInt());
        l.packId = static_cast<int>(r[5].toInt());
        l.packNos = r[6].toDouble();
        l.remark = r[7].toQString();
        l.baseSrNo = r[8].toQString();
        l.baseRate = l.rate;
        if (!products.count(l.prdId)) {
            const auto p = master_->query("SELECT PrdCode, PrdName FROM PrdMst WHERE PrdId = ?", {l.prdId});
            products[l.prdId] = p.empty() ? std::pair<QString, QString>()
                                          : std::pair{p.at(0, 0).toQString(), p.at(0, 1).toQString()};
        }
        l.prdCode = products[l.prdId].first;
        l.prdName = products[l.prdId].second;
        auto text = [this](const char* sql, int id) {
            const auto rs = master_->query(sql, {id});
            return rs.empty() ? QString() : rs.at(0, 0).toQString();
        };
        if (!units.count(l.unitId))
            units[l.unitId] = text("SELECT UnitsName FROM UnitMst WHERE UnitId = ?", l.unitId);
        l.unitName = units[l.unitId];
        if (!packings.count(l.packId))
            packings[l.packId] = text("SELECT PackType FROM PackMst WHERE TypeId = ?", l.packId);
        l.packType = packings[l.packId];
        c.lines.push_back(std::move(l));
    }
    return c;
}

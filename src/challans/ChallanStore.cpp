#include "ChallanStore.h"

#include "DocNumbering.h"
#include "Globals.h"
#include "LibFun01.h"
#include "LinkPosting.h"
#include "Words.h"
#include "db/InsertRow.h"
#include "lookups/PendingBalance.h"

#include <map>
#include <utility>

namespace {

constexpr int kStockModule = 19;   // MdlsDefM.MdlId of this program's documents
constexpr int kStockEngine = 2;    // MdlsDefM.EngnId of a stock entry
constexpr int kSalesAccount = 2;
constexpr int kSalesGroup = 6;
constexpr int kInvoiceDocId = 165;

// Column names come from this file only; every value is bound.
using Columns = db::Fields;
using db::InsertRow;

std::string updateSql(const char* table, const Columns& cols, const char* key)
{
    std::string sets;
    for (std::size_t i = 0; i < cols.size(); ++i)
        sets += (i ? ", " : "") + std::string(cols[i].first) + " = ?";
    return std::string("UPDATE ") + table + " SET " + sets + " WHERE " + key + " = ?";
}

db::Params valuesOf(const Columns& cols)
{
    db::Params p;
    p.reserve(cols.size() + 1);
    for (const auto& c : cols)
        p.push_back(c.second);
    return p;
}

void updateRow(db::Connection& cn, const char* table, const Columns& cols, const char* key, long id)
{
    auto p = valuesOf(cols);
    p.emplace_back(id);
    cn.execute(updateSql(table, cols, key), p);
}

long nextId(db::Connection& cn, const char* sql)
{
    return static_cast<long>(GetNextId(cn, sql));
}

bool exists(db::Connection& cn, const char* sql, long id)
{
    return id > 0 && RecordExists(cn, sql, {id});
}

Notice dbNotice(const db::DbError& e, const QString& title)
{
    return Notice{QString::fromStdString(e.what()), title, prompt::Icon::Critical};
}

} // namespace

ChallanStore::ChallanStore() : ChallanStore(gcnYear, gcnMaster, gcnDocSet, gNewId, gOldId, gUserId) {}

ChallanStore::ChallanStore(db::ConnectionPtr year, db::ConnectionPtr master, db::ConnectionPtr docSet, int newId,
                           int oldId, int userId)
    : year_(std::move(year)), master_(std::move(master)), docSet_(std::move(docSet)), newId_(newId), oldId_(oldId),
      userId_(userId), locId_(gLocId), stockSttsId_(gSttsId.isEmpty() ? kSttsIdNormal : gSttsId),
      engnDat_(gEngnDat),
      // The library walk reads gcnYear, which is the year connection of every store the program makes.
      findBaseLineSrNo_([](db::Connection&, int steps, long prdId, long trnId, const QString& docType) {
          return FindBaseLineSrNo(steps, prdId, trnId, docType);
      })
{
}

std::vector<ChallanStore::BaseDefinition> ChallanStore::definitionsAsBase()
{
    std::vector<BaseDefinition> defs;
    const auto rs = master_->query("SELECT AgQDefId, BaseEdit FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                   "AND DocId1 = ? ORDER BY AgQDefId",
                                   {newId_, kLinkDocSP, kChallanDocId});
    for (const auto& row : rs)
        defs.push_back({static_cast<int>(row[0].toInt()), row[1].toQString().trimmed()});
    return defs;
}

SaveResult ChallanStore::SaveDocument(const DeliveryChallan& challan, bool strictFields)
{
    SaveResult result;
    result.check = ValidateChallan(challan, strictFields);
    if (!result.check) {
        result.status = SaveResult::Status::Refused;
        result.check.notice.show();
        return result;
    }
    try {
        // Settings and masters live in other files: read before the year file is locked, and a
        // failed read stops the save instead of writing an empty value.
        int linkSteps = 0;
        if (docSet_) {
            const auto steps = docSet_->query(
                "SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND DocType = ?",
                {newId_, kChallanDocId, kLinkDocSP});
            if (!steps.empty())
                linkSteps = static_cast<int>(steps.at(0, 0).toInt());
        }
        const auto group = master_->query("SELECT ActGrpId FROM ActMst WHERE ActId = ?", {challan.partyId});
        const int partyGroup = group.empty() ? 0 : static_cast<int>(group.at(0, 0).toInt());
        const auto defs = definitionsAsBase();

        bool recordDeleted = false;
        result.saved = write(challan, linkSteps, partyGroup, defs, recordDeleted);
        if (recordDeleted) {
            result.status = SaveResult::Status::RecordDeleted;
            prompt::message(QStringLiteral("Can't save. Somebody else has deleted this record."),
                            prompt::Icon::Warning, QString());
            return result;
        }
    } catch (const MissingBaseOffer&) {
        result.status = SaveResult::Status::MissingBase;
        result.saved = {};
        prompt::message(QStringLiteral("Can't Save. Some problem occured while saving."), prompt::Icon::Information,
                        QStringLiteral("Save Error"));
        return result;
    } catch (const db::DbError& e) {
        result.status = SaveResult::Status::Failed;
        result.saved = {};
        dbNotice(e, QStringLiteral("Save Error")).show();
        return result;
    }
    result.status = SaveResult::Status::Saved;
    gPrintTrnId = result.saved.spId;
    gAmtWords = AmtInWords(result.saved.net, 0);
    return result;
}

SavedChallan ChallanStore::write(const DeliveryChallan& c, int linkSteps, int partyGroup,
                                 const std::vector<BaseDefinition>& defs, bool& recordDeleted)
{
    db::Connection& cn = *year_;
    const QDate today = QDate::currentDate();
    SavedChallan s;
    s.net = ComputeNet(c.lines);

    db::Transaction t(cn);

    // Header
    if (c.isNew) {
        s.spId = nextId(cn, "SELECT max(SPId) FROM SP");
        s.docPref = c.docPref;
        s.docNo = FreeDocNo(cn, newId_, oldId_, kChallanDocId, c.docPref, static_cast<long>(ValNumber(c.docNo)));
    } else {
        const auto stored = cn.query("SELECT DocPref, DocNo FROM SP WHERE SPId = ?", {c.spId});
        if (stored.empty()) {
            t.rollback();
            recordDeleted = true;
            return {};
        }
        s.spId = c.spId;
        s.docPref = stored.at(0, 0).toQString();
        s.docNo = static_cast<long>(stored.at(0, 1).toInt());
    }
    const Columns header{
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
        Columns cols{{"SPId", s.spId}, {"DocPref", s.docPref}, {"DocNo", s.docNo}};
        cols.insert(cols.end(), header.begin(), header.end());
        InsertRow(cn, "SP", cols);
    } else {
        updateRow(cn, "SP", header, "SPId", s.spId);
    }

    // Ids of an edited challan come from the window; when the window had none, the stored rows are
    // found here, so that an edit never adds a second stock entry or tie row.
    long knownTie = c.mdlDefMId;
    long knownStock = c.sf1Id;
    if (!c.isNew && (knownTie == 0 || knownStock == 0)) {
        const auto tie = cn.query("SELECT MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId = ? "
                                  "AND MdlFrTrnId = ? ORDER BY MdlDefMId LIMIT 1",
                                  {kStockModule, kStockEngine, s.spId});
        if (!tie.empty()) {
            if (knownTie == 0)
                knownTie = static_cast<long>(tie.at(0, 0).toInt());
            if (knownStock == 0)
                knownStock = static_cast<long>(tie.at(0, 1).toInt());
        }
    }

    // Stock header
    const Columns stock{{"NewID", newId_}, {"OldId", oldId_}, {"LocId", locId_}, {"SManId", 0}, {"GdnId", 0},
                        {"DocId", kChallanDocId}, {"DocDate", c.docDate}, {"PartyId", c.partyId},
                        {"SttsId", stockSttsId_}, {"LinkId", 0}, {"UserId", userId_}};
    if (exists(cn, "SELECT 1 FROM SF1 WHERE SF1Id = ?", knownStock)) {
        s.sf1Id = knownStock;
        updateRow(cn, "SF1", stock, "SF1Id", s.sf1Id);
    } else {
        s.sf1Id = nextId(cn, "SELECT max(SF1Id) FROM SF1");
        Columns cols{{"SF1Id", s.sf1Id}, {"DocPrefix", s.docPref}, {"DocNo", s.docNo}};
        cols.insert(cols.end(), stock.begin(), stock.end());
        InsertRow(cn, "SF1", cols);
    }

    // Offers and draw header
    LinkPosting links(cn, newId_, oldId_, locId_, userId_);
    LinkDocument doc;
    doc.docType = kLinkDocSP;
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
    if (c.isLinked())
        s.lnkTrn1Id = links.writeDrawHeader(doc, c.agQDefId, c.lnkTrn1Id);

    // Lines are always written anew.
    if (!c.isNew) {
        cn.execute("DELETE FROM SPDet WHERE SPId = ?", {s.spId});
        cn.execute("DELETE FROM SF2 WHERE SF1Id = ?", {s.sf1Id});
        if (knownStock > 0 && knownStock != s.sf1Id)
            cn.execute("DELETE FROM SF2 WHERE SF1Id = ?", {knownStock});
    }
    std::map<long, std::pair<long, QString>> baseOfOffer;  // offer id -> (TrnId, DocType)
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const ChallanLine& l = c.lines[i];
        const int row = static_cast<int>(i) + 1;
        const int srNo = l.srNo > 0 ? l.srNo : row;

        QString rootSerial = l.baseSrNo;
        if (c.isNew && linkSteps > 1) {
            int serial = 0;
            if (l.lnkNew1Id > 0) {
                auto it = baseOfOffer.find(l.lnkNew1Id);
                if (it == baseOfOffer.end()) {
                    const auto offer = cn.query("SELECT TrnId, DocType FROM LnkNew1 WHERE LnkNew1Id = ?",
                                                {l.lnkNew1Id});
                    std::pair<long, QString> base{0, QString()};
                    if (!offer.empty())
                        base = {static_cast<long>(offer.at(0, 0).toInt()), offer.at(0, 1).toQString()};
                    it = baseOfOffer.emplace(l.lnkNew1Id, base).first;
                }
                if (it->second.first > 0)
                    serial = findBaseLineSrNo_(cn, linkSteps, l.prdId, it->second.first, it->second.second);
            }
            rootSerial = QString::number(serial);
        }

        InsertRow(cn, "SPDet",
                  {{"SPDetId", nextId(cn, "SELECT max(SPDetId) FROM SPDet")}, {"SPId", s.spId}, {"SrNo", srNo},
                   {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId}, {"Rate", l.rate}, {"Disc1Rate", 0},
                   {"Disc1Val", 0}, {"Disc2Rate", 0}, {"Disc2Val", 0}, {"ExRate", 0}, {"ExPUnit", 0},
                   {"RgEntNo", ""}, {"RgPgNo", ""}, {"PrdExt3", l.remark}, {"PrdExt4", rootSerial},
                   {"PrdExt5", ""}, {"Qty1", 0}, {"Qty2", 0}, {"Qty3", 0}, {"Qty4", 0}, {"PackId", l.packId},
                   {"ArtNo", l.packNos}});
        InsertRow(cn, "SF2",
                  {{"SF2Id", nextId(cn, "SELECT max(SF2Id) FROM SF2")}, {"SF1Id", s.sf1Id}, {"SrNo", srNo},
                   {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId}, {"Rate", l.rate}});
        const LinkLine linkLine{row, l.prdId, l.qty, l.rate, l.remark};
        links.addOfferedLine(linkLine);
        if (c.isLinked())
            links.addDrawnLine(l.lnkNew1Id, linkLine);
    }

    // Tie row
    const Columns tie{{"MdlId", kStockModule}, {"MdlEntType", "1"}, {"MdlFrDate", c.docDate},
                      {"MdlToDate", c.docDate}, {"MdlFrTrnId", s.spId}, {"MdlToTrnId", s.spId},
                      {"EngnId", kStockEngine}, {"EngnDat", engnDat_}, {"EngnEntType", "1"},
                      {"EngnFrTrnId", s.sf1Id}, {"EngnToTrnId", s.sf1Id}};
    if (exists(cn, "SELECT 1 FROM MdlsDefM WHERE MdlDefMId = ?", knownTie)) {
        s.mdlDefMId = knownTie;
        updateRow(cn, "MdlsDefM", tie, "MdlDefMId", s.mdlDefMId);
    } else {
        s.mdlDefMId = nextId(cn, "SELECT max(MdlDefMId) FROM MdlsDefM");
        Columns cols{{"MdlDefMId", s.mdlDefMId}};
        cols.insert(cols.end(), tie.begin(), tie.end());
        InsertRow(cn, "MdlsDefM", cols);
    }

    t.commit();
    return s;
}

bool ChallanStore::DeleteDocument(long spId)
{
    try {
        db::Connection& cn = *year_;
        db::Transaction t(cn);
        // The stock entry and tie rows are found here rather than taken from the window, so the delete
        // removes what is stored now.
        const auto ties = cn.query("SELECT MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId = ? "
                                   "AND MdlFrTrnId = ?",
                                   {kStockModule, kStockEngine, spId});
        cn.execute("DELETE FROM SPDet WHERE SPId = ?", {spId});
        cn.execute("DELETE FROM SP WHERE SPId = ? AND DocId = ?", {spId, kChallanDocId});
        for (const auto& tie : ties) {
            cn.execute("DELETE FROM SF1 WHERE SF1Id = ?", {tie[1]});
            cn.execute("DELETE FROM SF2 WHERE SF1Id = ?", {tie[1]});
            cn.execute("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", {tie[0]});
        }
        // Every offer of the challan goes, also one whose definition was removed since.
        DeleteOffers(cn, newId_, oldId_, kLinkDocSP, spId);
        DeleteDraw(cn, kLinkDocSP, spId);
        t.commit();
        return true;
    } catch (const db::DbError& e) {
        dbNotice(e, QStringLiteral("Delete Error")).show();
        return false;
    }
}

bool ChallanStore::IsChallanDrawnOn(long spId)
{
    return IsDrawnOn(*year_, kLinkDocSP, spId);
}

EditGuard ChallanStore::EditDocumentGuard(const DeliveryChallan& shown)
{
    EditGuard g;
    if (shown.isLinked()) {
        g.refusal = Notice{QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.") +
                               QChar(10) + QStringLiteral("Instead Delete & Add New document."),
                           QStringLiteral("Validation Message"), prompt::Icon::Information};
        return g;
    }
    try {
        g.drawnOn = !year_->query("SELECT 1 FROM LnkTrn2 WHERE DocType = ? AND TrnId = ? LIMIT 1",
                                  {kLinkDocSP, shown.spId})
                         .empty();
        if (g.drawnOn) {
            for (const auto& d : definitionsAsBase())
                if (d.baseEdit == QLatin1String("2") || d.baseEdit == QLatin1String("4")) {
                    g.refusal = Notice{QStringLiteral("In Link defination it is defined that it can not be Edited."),
                                       QStringLiteral("Validation Message"), prompt::Icon::Information};
                    break;
                }
        }
    } catch (const db::DbError& e) {
        g.refusal = dbNotice(e, QStringLiteral("Validation Message"));
    }
    return g;
}

std::optional<Notice> ChallanStore::CanDeleteDocument(long spId)
{
    try {
        if (!year_->query("SELECT 1 FROM SP WHERE DocId = ? AND DCGRN = ? LIMIT 1", {kInvoiceDocId, spId}).empty())
            return Notice{QStringLiteral("Can't Delete. Sales invoice is prepared from this DC."),
                          QStringLiteral("Validation Message"), prompt::Icon::Critical};
        if (year_->query("SELECT 1 FROM LnkTrn2 WHERE DocType = ? AND TrnId = ? LIMIT 1", {kLinkDocSP, spId})
                .empty())
            return std::nullopt;
        for (const auto& d : definitionsAsBase())
            if (d.baseEdit == QLatin1String("1") || d.baseEdit == QLatin1String("4"))
                return Notice{QStringLiteral("In Link defination it is defined that it can not be Deleted."),
                              QStringLiteral("Validation Message"), prompt::Icon::Critical};
        return std::nullopt;
    } catch (const db::DbError& e) {
        return dbNotice(e, QStringLiteral("Validation Message"));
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

    const auto tie = cn.query("SELECT MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId = ? "
                              "AND MdlFrTrnId = ? ORDER BY MdlDefMId LIMIT 1",
                              {kStockModule, kStockEngine, spId});
    if (!tie.empty()) {
        c.mdlDefMId = static_cast<long>(tie.at(0, 0).toInt());
        c.sf1Id = static_cast<long>(tie.at(0, 1).toInt());
    }
    c.lnkTrn1Id = DrawHeaderOf(cn, kLinkDocSP, spId);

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

long ChallanStore::FindChallanByNo(const QString& prefix, long docNo)
{
    return static_cast<long>(GetFieldValue(*year_,
                                           "SELECT SPId FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? "
                                           "AND upper(trim(DocPref)) = upper(trim(?)) AND DocNo = ? "
                                           "ORDER BY SPId LIMIT 1",
                                           {newId_, oldId_, kChallanDocId, prefix, docNo})
                                 .toInt());
}

std::vector<long> ChallanStore::SeriesIds(const QString& prefix)
{
    std::vector<long> ids;
    db::Recordset rs;
    if (prefix.trimmed().isEmpty())
        rs = year_->query("SELECT SPId FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ? ORDER BY SPId",
                          {kChallanDocId, newId_, oldId_});
    else
        rs = year_->query("SELECT SPId FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ? "
                          "AND upper(trim(DocPref)) = upper(trim(?)) ORDER BY SPId",
                          {kChallanDocId, newId_, oldId_, prefix});
    for (const auto& row : rs)
        ids.push_back(static_cast<long>(row[0].toInt()));
    return ids;
}

long ChallanStore::ProposeDocNo(const QString& prefix)
{
    return ::ProposeDocNo(*year_, newId_, oldId_, kChallanDocId, prefix);
}

QString ChallanStore::LatestDocPref()
{
    return ::LatestDocPref(*year_, newId_, oldId_, kChallanDocId);
}

#include "LinkReport.h"

#include "DocNotice.h"
#include "Globals.h"
#include "LibFun01.h"
#include "PrintDialogFrame.h"
#include "lookups/DocumentKinds.h"
#include "lookups/PendingBalance.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace linkreport {

namespace {

// The offers of a run, as `n1`: the definition and the company, and in single-document mode the
// prefix and number run together, else the period and the party. The executed report keeps to the
// open year's own offers (?3); the pending report takes every offer stored in the file (?3 Null).
// ?1 definition, ?2 company, ?3 year or Null, ?4 single-document mode, ?5 document number, ?6 and ?7
// the period, ?8 the party (0: any).
constexpr const char* kBasesOfRun =
    " n1.AgQDefId = ?1 AND n1.NewId = ?2 AND (?3 IS NULL OR n1.OldId = ?3)"
    " AND CASE WHEN ?4 = 1"
    "   THEN upper(ifnull(n1.DocPref, '') || ifnull(n1.DocNo, '')) = upper(?5)"
    "   ELSE substr(n1.DocDate, 1, 10) BETWEEN ?6 AND ?7 AND (?8 = 0 OR n1.ActId = ?8) END";

const std::string kBasesStatement =
    std::string("SELECT n1.LnkNew1Id, n1.DocType, n1.TrnId, n1.OldId, n1.DocPref, n1.DocNo, n1.DocDate"
                " FROM LnkNew1 n1 WHERE") +
    kBasesOfRun + " ORDER BY n1.LnkNew1Id";

// Per offer of the run and product: the quantity offered and the rate of the product's first offered
// line, the one of the lowest SrNo (SQLite takes the bare column from the row that min() chose);
// each offer's products together, in the order of their ids. ?9 the product (0: any).
const std::string kOfferedStatement =
    std::string("SELECT n2.LnkNew1Id, n2.PrdId, total(n2.Qty), n2.Rate, min(n2.SrNo)"
                " FROM LnkNew1 n1 CROSS JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id WHERE") +
    kBasesOfRun + " AND (?9 = 0 OR n2.PrdId = ?9) GROUP BY n2.LnkNew1Id, n2.PrdId ORDER BY n2.LnkNew1Id, n2.PrdId";

// Per offer and product: the quantity drawn on the offer by draws dated inside the period (?10, ?11),
// and when ?12 is 1 the whole offer of a challan billed by its number by an invoice dated on or
// before the period's end, one of the open year (?13) in this its own file. A draw is never dated
// before its base, so the period's start cuts off no draw of a base listed; an invoice may be dated
// before the challan it bills, and the challan is billed from that day on. An offer may come in a
// row of each.
const std::string kDrawnStatement =
    std::string("SELECT n1.LnkNew1Id, t3.PrdId, total(t3.Qty)"
                " FROM LnkNew1 n1"
                " CROSS JOIN LnkTrn2 t2 ON ") +
    kDrawOnOffer +
    " CROSS JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id"
    " CROSS JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id"
    " WHERE" +
    std::string(kBasesOfRun) +
    " AND substr(t1.DocDate, 1, 10) BETWEEN ?10 AND ?11 AND (?9 = 0 OR t3.PrdId = ?9)"
    " GROUP BY n1.LnkNew1Id, t3.PrdId"
    " UNION ALL "
    "SELECT n1.LnkNew1Id, n2.PrdId, total(n2.Qty)"
    " FROM LnkNew1 n1 CROSS JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
    " WHERE" +
    std::string(kBasesOfRun) + " AND ?12 = 1 AND (?9 = 0 OR n2.PrdId = ?9) AND " +
    OfferBilledByNumber("?2", "?13", "substr(b.DocDate, 1, 10) <= ?11") +
    " GROUP BY n1.LnkNew1Id, n2.PrdId";

struct Base {
    long lnkNew1Id = 0;
    QString docType;   // trimmed
    long trnId = 0;
    int oldId = 0;
    QString ordNo;     // empty for a base of an unknown type
    db::Value docDate;
};

struct OfferedProduct {
    long prdId = 0;
    double qty = 0;
    double rate = 0;
};

QString numberText(const db::Value& no)
{
    if (no.isNull())
        return QString();
    return no.isNumber() ? QString::number(no.toInt()) : no.toQString();
}

// The own documents of the bases are read a batch of ids at a time: one statement for many bases
// instead of one each. A short batch repeats its last id.
constexpr int kIdsPerRead = 100;

std::string idPlaceholders()
{
    std::string list;
    for (int i = 1; i <= kIdsPerRead; ++i)
        list += (i > 1 ? ",?" : "?");
    return list;
}

// By link document type: the id the base names, the job-work mark and the colour, then the columns
// the account shown is taken from.
const std::string kOwnDocuments = "SELECT SPId, IdMark1, IdMark2, CustId, Act1Id FROM SP WHERE SPId IN (" +
                                  idPlaceholders() + ")";
const std::string kOwnOrders = "SELECT SPOrdId, IdMark1, IdMark2, DocId, CNTId, ActId FROM SPOrd WHERE SPOrdId IN (" +
                               idPlaceholders() + ")";
const std::string kOwnSchedules = "SELECT s.SpOrdSchId, o.IdMark1, o.IdMark2, o.DocId, o.CNTId, o.ActId"
                                  " FROM SPOrdSch s INNER JOIN SPOrd o ON o.SPOrdId = s.SPOrdId"
                                  " WHERE s.SPOrdId > 0 AND s.SpOrdSchId IN (" +
                                  idPlaceholders() + ")";

const std::string* ownStatement(const QString& docType)
{
    if (docType == DocTypeSP)
        return &kOwnDocuments;
    if (docType == DocTypeOrder)
        return &kOwnOrders;
    if (docType == DocTypeSchedule)
        return &kOwnSchedules;
    return nullptr;
}

BaseDocument ownDocument(const QString& docType, const std::vector<db::Value>& r)
{
    BaseDocument d;
    d.idMark1 = r[1].toQString();
    d.idMark2 = r[2].toQString();
    if (docType == DocTypeSP) {
        // The customer when there is one, else the party.
        d.actId = static_cast<long>(r[3].toInt() != 0 ? r[3].toInt() : r[4].toInt());
    } else {
        const long docId = static_cast<long>(r[3].toInt());
        const long cntId = static_cast<long>(r[4].toInt());
        const long actId = static_cast<long>(r[5].toInt());
        // A sales order shows its customer; a schedule shows its order's customer unless the
        // order is a purchase order.
        if (docType == DocTypeOrder)
            d.actId = docId == DocIdSalesOrder ? cntId : actId;
        else
            d.actId = docId == DocIdPurchaseOrder ? actId : cntId;
    }
    return d;
}

// The own documents of some bases of one link document type, all in the file `cn`: by the id the
// base names (TrnId); a base whose document is not there is absent.
std::map<long, BaseDocument> readOwnDocuments(db::Connection& cn, const QString& docType, const std::vector<long>& ids)
{
    std::map<long, BaseDocument> out;
    const std::string* statement = ownStatement(docType);
    if (!statement)
        return out;
    for (std::size_t first = 0; first < ids.size(); first += kIdsPerRead) {
        db::Params batch;
        batch.reserve(kIdsPerRead);
        for (std::size_t i = 0; i < static_cast<std::size_t>(kIdsPerRead); ++i)
            batch.emplace_back(ids[std::min(first + i, ids.size() - 1)]);
        for (const auto& r : cn.query(*statement, batch))
            out.emplace(static_cast<long>(r[0].toInt()), ownDocument(docType, r));
    }
    return out;
}

// The rows of one work table, written a batch at a time: one statement of many rows instead of one
// a row. flush() writes what no full batch took, row by row.
class WorkRows {
public:
    static constexpr std::size_t kRowsPerStatement = 100;

    WorkRows(db::Connection& cn, const std::string& table, const std::vector<std::string>& columns)
        : cn_(cn), width_(columns.size())
    {
        std::string names, row = "(";
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + columns[i];
            row += i ? ", ?" : "?";
        }
        row += ")";
        const std::string head = "INSERT INTO " + table + " (" + names + ") VALUES ";
        one_ = head + row;
        batch_ = head + row;
        for (std::size_t i = 1; i < kRowsPerStatement; ++i)
            batch_ += ", " + row;
        pending_.reserve(width_ * kRowsPerStatement);
    }

    void add(std::initializer_list<db::Value> row)
    {
        pending_.insert(pending_.end(), row);
        if (pending_.size() == width_ * kRowsPerStatement) {
            cn_.execute(batch_, pending_);
            pending_.clear();
        }
    }

    void flush()
    {
        for (auto first = pending_.begin(); first != pending_.end(); first += static_cast<std::ptrdiff_t>(width_))
            cn_.execute(one_, db::Params(first, first + static_cast<std::ptrdiff_t>(width_)));
        pending_.clear();
    }

private:
    db::Connection& cn_;
    std::size_t width_;
    std::string one_, batch_;
    db::Params pending_;
};

db::Connection& fileOfBase(const RunFiles& files, ReportKind kind, const Base& b)
{
    if (kind == ReportKind::Executed || b.oldId == files.oldId)
        return files.year;
    return YearFileOf(b.oldId);
}

QString failureText(const db::DbError& e)
{
    return QString::fromStdString(e.what()) +
           QStringLiteral("\r\rThe report was not made; nothing of this run was kept.");
}

// Thrown out of a build its progress stopped.
struct Stopped {};

RunResult build(ReportKind kind, const RunFiles& files, const Filters& f, long previousRunId,
                const Progress& progress)
{
    RunResult result;
    result.from = f.from;
    result.to = f.to;
    // The pending report of one document counts its draws over the whole year.
    if (kind == ReportKind::Pending && f.singleDocument) {
        result.from = files.yearFirst;
        result.to = files.yearLast;
    }
    try {
        if (previousRunId > 0)
            DeleteRunRows(files.work, previousRunId);
    } catch (const db::DbError& e) {
        result.failure = failureText(e);
        // The previous run's rows still stand; the window removes them later.
        result.rowsRunId = previousRunId;
        return result;
    }

    const db::Value year = kind == ReportKind::Executed ? db::Value(files.oldId) : db::Value();
    const db::Params baseParams{f.agQDefId,
                                files.newId,
                                year,
                                f.singleDocument ? 1 : 0,
                                f.docNo.trimmed(),
                                result.from,
                                result.to,
                                f.singleDocument ? 0L : f.partyId};
    db::Params productParams = baseParams;
    productParams.emplace_back(f.productId);
    db::Params drawParams = productParams;
    drawParams.emplace_back(result.from);
    drawParams.emplace_back(result.to);

    try {
        // What is billed is no longer pending, by links or by number; what was executed is what the
        // links drew.
        const bool bills = kind == ReportKind::Pending && f.agQDefId > 0 && DefinitionDrawsBillsByNumber(f.agQDefId);
        drawParams.emplace_back(bills ? 1 : 0);
        drawParams.emplace_back(files.oldId);
        db::Transaction t(files.work);
        result.runId = GetNextId(files.work, "SELECT max(TmpId) FROM TrnTmp");

        std::vector<Base> bases;
        for (const auto& r : files.year.query(kBasesStatement, baseParams)) {
            Base b;
            b.lnkNew1Id = static_cast<long>(r[0].toInt());
            b.docType = r[1].toQString().trimmed();
            b.trnId = static_cast<long>(r[2].toInt());
            b.oldId = static_cast<int>(r[3].toInt());
            const QString number = r[4].toQString() + numberText(r[5]);
            if (b.docType == DocTypeSP || b.docType == DocTypeOrder)
                b.ordNo = number;
            else if (b.docType == DocTypeSchedule)
                b.ordNo = QStringLiteral("Sch") + number;
            b.docDate = r[6];
            bases.push_back(std::move(b));
        }
        result.bases = static_cast<int>(bases.size());
        // The steps: the bases, the offered, the drawn and the bases' own documents read, then
        // each base.
        const int steps = 4 + result.bases;
        int done = 0;
        const auto step = [&] {
            if (progress && !progress(++done, steps))
                throw Stopped();
        };
        step();
        if (bases.empty()) {
            t.commit();
            result.ok = true;
            return result;
        }

        std::map<long, std::vector<OfferedProduct>> offered;
        for (const auto& r : files.year.query(kOfferedStatement, productParams))
            offered[static_cast<long>(r[0].toInt())].push_back(
                {static_cast<long>(r[1].toInt()), r[2].toDouble(), r[3].toDouble()});
        step();
        std::map<std::pair<long, long>, double> drawn;
        for (const auto& r : files.year.query(kDrawnStatement, drawParams))
            drawn[{static_cast<long>(r[0].toInt()), static_cast<long>(r[1].toInt())}] += r[2].toDouble();
        step();

        // Each base's own document, in the file of its year: per file and link document type, a
        // batch of bases a statement.
        std::vector<std::optional<BaseDocument>> own(bases.size());
        std::map<std::pair<db::Connection*, QString>, std::vector<std::size_t>> basesOfFile;
        for (std::size_t i = 0; i < bases.size(); ++i)
            basesOfFile[{&fileOfBase(files, kind, bases[i]), bases[i].docType}].push_back(i);
        for (const auto& [file, members] : basesOfFile) {
            std::vector<long> ids;
            ids.reserve(members.size());
            for (std::size_t i : members)
                ids.push_back(bases[i].trnId);
            const std::map<long, BaseDocument> found = readOwnDocuments(*file.first, file.second, ids);
            for (std::size_t i : members)
                if (const auto it = found.find(bases[i].trnId); it != found.end())
                    own[i] = it->second;
        }
        step();

        long nextBaseRow = GetNextId(files.work, "SELECT max(TrnId) FROM TrnTmp");
        long nextProductRow = GetNextId(files.work, "SELECT max(TrnDetTmpId) FROM TrnDetTmp");
        WorkRows trnTmp(files.work, "TrnTmp",
                        {"TmpId", "TrnId", "IdMark1", "IdMark2", "ActId", "OrdNo", "DocDate", "LnkNew1Id"});
        WorkRows trnDetTmp(files.work, "TrnDetTmp", {"TrnDetTmpId", "TrnId", "TmpId", "PrdId", "Qty", "Rate"});
        for (std::size_t i = 0; i < bases.size(); ++i) {
            const Base& b = bases[i];
            const std::optional<BaseDocument>& ownDoc = own[i];
            if (MarkFilterOk(b.docType, ownDoc, f.jobWork, f.colour)) {
                const long baseRow = nextBaseRow++;
                trnTmp.add({result.runId, baseRow, ownDoc ? db::Value(ownDoc->idMark1) : db::Value(),
                            ownDoc ? db::Value(ownDoc->idMark2) : db::Value(),
                            ownDoc ? db::Value(ownDoc->actId) : db::Value(),
                            b.ordNo.isEmpty() ? db::Value() : db::Value(b.ordNo), b.docDate, b.lnkNew1Id});
                ++result.baseRows;
                for (const OfferedProduct& p : offered[b.lnkNew1Id]) {
                    const auto d = drawn.find({b.lnkNew1Id, p.prdId});
                    const double drawnQty = d == drawn.end() ? 0.0 : d->second;
                    double qty = 0;
                    if (kind == ReportKind::Pending) {
                        qty = p.qty - drawnQty;
                        if (!(qty > 0))
                            continue;
                    } else {
                        if (drawnQty == 0 || p.qty < drawnQty)
                            continue;
                        qty = drawnQty;
                    }
                    trnDetTmp.add({nextProductRow++, baseRow, result.runId, p.prdId, qty, p.rate});
                    ++result.productRows;
                }
            }
            step();
        }
        trnTmp.flush();
        trnDetTmp.flush();
        t.commit();
    } catch (const db::DbError& e) {
        RunResult failed;
        failed.failure = failureText(e);
        failed.from = result.from;
        failed.to = result.to;
        return failed;
    } catch (const Stopped&) {
        // The transaction rolled back on the way out.
        RunResult stopped;
        stopped.stopped = true;
        stopped.from = result.from;
        stopped.to = result.to;
        return stopped;
    }
    result.ok = true;
    // A run that wrote no base row holds no run id: the next run may take the same one, and its rows
    // are not this run's to remove.
    result.rowsRunId = result.baseRows > 0 ? result.runId : 0;
    return result;
}

QString heading(ReportKind kind, const QString& baseKindName, const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd-MM-yyyy");
    return (kind == ReportKind::Pending ? QStringLiteral(" Pending ") : QStringLiteral(" Executed ")) + baseKindName +
           QStringLiteral(" Report         From Date ") + from.toString(format) + QStringLiteral(" To Date ") +
           to.toString(format);
}

} // namespace

std::optional<Refusal> ValidateFilters(ReportKind kind, const Inputs& in, const QDate& yearFirst,
                                       const QDate& yearLast)
{
    if (in.singleDocument && in.docNo.trimmed().isEmpty())
        return Refusal{QStringLiteral("You have selected single document report and you had not given the document "
                                      "number.Please enter the document number."),
                       QStringLiteral("Validation message"), FocusTarget::DocNo};
    if (kind == ReportKind::Executed) {
        const QString outside = QStringLiteral("Out of financial year.");
        if (in.from < yearFirst || in.from > yearLast)
            return Refusal{outside, kValidationMessageCap, FocusTarget::FromDate};
        if (in.to > yearLast)
            return Refusal{outside, kValidationMessageCap, FocusTarget::ToDate};
        if (in.to < yearFirst)
            return Refusal{outside, kValidationMessageCap, FocusTarget::FromDate};
    }
    if (in.from > in.to)
        return Refusal{QStringLiteral("From Date Should not be Greater than To Date"),
                       QStringLiteral("Vlidation Messgae"), FocusTarget::Stay};
    if (in.selectParty && in.partyId == 0)
        return Refusal{QStringLiteral("Select Party / Account Name."), kValidationMessageCap, FocusTarget::Party};
    if (in.selectProduct && in.productId == 0)
        return Refusal{QStringLiteral("Select Product Name."), kValidationMessageCap, FocusTarget::Product};
    return std::nullopt;
}

bool MarkFilterOk(const QString& docType, const std::optional<BaseDocument>& own, const QString& jobWork,
                  const QString& colour)
{
    const QString mark = jobWork.trimmed();
    const QString wanted = colour.trimmed();
    if (mark.isEmpty() && wanted.isEmpty())
        return true;
    const QString type = docType.trimmed();
    if (type == DocTypeSP)
        return true;
    if (type != DocTypeOrder && type != DocTypeSchedule)
        return false;
    if (!own)
        return false;
    const auto same = [](const QString& stored, const QString& given) {
        return stored.trimmed().compare(given, Qt::CaseInsensitive) == 0;
    };
    return (mark.isEmpty() || same(own->idMark1, mark)) && (wanted.isEmpty() || same(own->idMark2, wanted));
}

RunResult BuildPendingList(const RunFiles& files, const Filters& filters, long previousRunId, const Progress& progress)
{
    return build(ReportKind::Pending, files, filters, previousRunId, progress);
}

RunResult BuildExecutedList(const RunFiles& files, const Filters& filters, long previousRunId,
                            const Progress& progress)
{
    return build(ReportKind::Executed, files, filters, previousRunId, progress);
}

void DeleteRunRows(db::Connection& work, long runId)
{
    db::Transaction t(work);
    work.execute("DELETE FROM TrnTmp WHERE TmpId = ?", {runId});
    work.execute("DELETE FROM TrnDetTmp WHERE TmpId = ?", {runId});
    t.commit();
}

report::ReportRequest LinkReportRequest(ReportKind kind, long runId, const QString& baseKindName, const QDate& from,
                                        const QDate& to)
{
    using F = reports::CompanyFormula;
    report::ReportRequest r;
    r.templateName = QStringLiteral("RptPend_NonPend.rpt");
    const QString id = QString::number(runId);
    r.selectionFormula = QStringLiteral("{TrnTmp.TmpId} = ") + id + QStringLiteral(" and {TrnDetTmp.TmpId} = ") + id +
                         QStringLiteral(" And {TrnTmp.TrnId} = {TrnDetTmp.TrnId}");
    r.formulas = reports::CompanyFormulas({F::Name, F::Add1, F::Add2, F::City, F::Pin, F::PhoneAndPhone2});
    r.formulas.emplace_back(QStringLiteral("RptHdng"), heading(kind, baseKindName, from, to));
    r.dataFiles = QStringList{gWorkDbPath, gWorkDbPath, gMasterDbPath, gMasterDbPath};
    return r;
}

std::vector<QString> LinkNames(db::Connection& master, int newId)
{
    std::vector<QString> names;
    for (const auto& r : master.query("SELECT LinkName FROM AgQDef WHERE NewId = ? ORDER BY AgQDefId", {newId}))
        names.push_back(r[0].toQString());
    return names;
}

std::optional<LinkDefinition> LinkByName(db::Connection& master, int newId, const QString& name)
{
    const auto rs = master.query("SELECT AgQDefId, LinkName, DocType1, DocId1, DocType2, DocId2 FROM AgQDef"
                                 " WHERE NewId = ? AND upper(trim(LinkName)) = upper(trim(?))"
                                 " ORDER BY AgQDefId LIMIT 1",
                                 {newId, name});
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.row(0);
    LinkDefinition d;
    d.id = static_cast<int>(r[0].toInt());
    d.name = r[1].toQString();
    d.baseType = r[2].toQString();
    d.baseDocId = static_cast<int>(r[3].toInt());
    d.targetType = r[4].toQString();
    d.targetDocId = static_cast<int>(r[5].toInt());
    return d;
}

} // namespace linkreport

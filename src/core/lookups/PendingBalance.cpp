#include "lookups/PendingBalance.h"

#include "Globals.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "lookups/DocumentKinds.h"

#include <string>
#include <utility>

std::string OfferBilledByNumber(const std::string& company, const std::string& year, const std::string& bill)
{
    // Asked per offer through the index on SP.DCGRN, so that it costs the same however many invoices
    // the year holds.
    return "upper(trim(n1.DocType)) = '1' AND n1.DocId = " + std::to_string(DocIdDC164) + " AND n1.NewId = " +
           company + " AND n1.OldId = " + year +
           " AND EXISTS (SELECT 1 FROM SP b WHERE b.DCGRN = n1.TrnId AND b.NewId = " + company +
           " AND b.OldId = " + year + " AND b.DocId IN (" + std::to_string(DocIdSales165) + ", " +
           std::to_string(DocIdSales161) + ") AND " + bill + ")";
}

bool DefinitionDrawsBillsByNumber(int agQDefId)
{
    if (!gcnMaster)
        throw db::DbError(db::DbError::Kind::NotOpened, gMasterDbPath.toStdString(), "The master database is not open.");
    return !gcnMaster
                ->query("SELECT 1 FROM AgQDef WHERE AgQDefId = ? AND DocId2 IN (?, ?)",
                        {agQDefId, DocIdSales165, DocIdSales161})
                .empty();
}

namespace {

// The offer rows (`n1`) of the base in one year file.
constexpr const char* kOffersOfBase =
    " n1.AgQDefId = ?1 AND n1.ActId = ?2 AND n1.NewId = ?3 AND n1.OldId = ?4 AND n1.DocId = ?5"
    " AND (?11 = '' OR upper(trim(n1.DocType)) = upper(trim(?11)))"
    " AND n1.DocNo = ?6 AND upper(trim(ifnull(n1.DocPref, ''))) = ?7 AND substr(n1.DocDate, 1, 10) <= ?8";

// Offered quantities (kind 1, only in the base's own year file) and drawn quantities (kind 2) per
// product, for the offer rows of the base in one year file. The draws are those drawn on the offer
// (kDrawOnOffer) whose draw header is not dated before the offer, and, in the challan's own year
// file, its bill by number by an invoice of any date (the whole offer, once however many invoices
// name it): an invoice may be dated before the challan it bills, and by an edit come to be, and the
// challan is billed all the same. An order and a schedule share the definitions whose base is the
// sales order, and may share number and party: the base's link document type tells them apart.
const std::string kBalanceStatement =
    std::string("SELECT 1, n2.PrdId, total(n2.Qty)"
                " FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
                " WHERE") +
    kOffersOfBase +
    " AND ?9 = 1 AND (?10 IS NULL OR n2.PrdId = ?10)"
    " GROUP BY n2.PrdId"
    " UNION ALL "
    "SELECT 2, t3.PrdId, total(t3.Qty)"
    " FROM LnkNew1 n1"
    " CROSS JOIN LnkTrn2 t2 ON " +
    kDrawOnOffer +
    " CROSS JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id"
    " CROSS JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id"
    " WHERE" +
    kOffersOfBase +
    " AND substr(t1.DocDate, 1, 10) >= substr(n1.DocDate, 1, 10)"
    " AND (?10 IS NULL OR t3.PrdId = ?10)"
    " GROUP BY t3.PrdId"
    " UNION ALL "
    "SELECT 2, n2.PrdId, total(n2.Qty)"
    " FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
    " WHERE" +
    kOffersOfBase +
    " AND ?9 = 1 AND ?12 = 1 AND (?10 IS NULL OR n2.PrdId = ?10) AND " +
    OfferBilledByNumber("?3", "?4", "b.SPId <> ?13") +
    " GROUP BY n2.PrdId";

void reportYearFile(const QString& what)
{
    prompt::message(what + QStringLiteral("\r\rThe pending balance cannot be worked out without it."),
                    prompt::Icon::Critical, QStringLiteral("Database file"));
}

// The open year's file is read through gcnYear, so that a save sees its own rows; every other year
// file through the kept connection.
db::ConnectionPtr connectionFor(const QString& path)
{
    if (gcnYear && !gYearDbPath.isEmpty() && path == gYearDbPath)
        return gcnYear;
    return YearFileConnection(path);
}

// What the statement needs beyond the base: whether a bill by number counts, and whose is left out.
struct BillRule {
    bool counts = false;
    long leftOutSpId = 0;
};

void addBalances(db::Connection& cn, const BaseDocKey& base, bool baseYear, const std::optional<long>& prdId,
                 const BillRule& bills, PendingBalances& out)
{
    // Set rather than copied out of a conditional: in a larger unit GCC 12 takes that copy for a read
    // of an unset text and warns.
    db::Value product;
    if (prdId)
        product = *prdId;
    const auto rs = cn.query(kBalanceStatement,
                             {base.agQDefId, base.actId, base.newId, base.oldId, base.docId, base.docNo,
                              base.docPref.trimmed().toUpper(), base.docDate.toString(Qt::ISODate),
                              baseYear ? 1 : 0, product, base.docType.trimmed(), bills.counts ? 1 : 0,
                              bills.leftOutSpId});
    for (const auto& row : rs) {
        const long id = static_cast<long>(row[1].toInt());
        const double qty = row[2].toDouble();
        out[id] += row[0].toInt() == 1 ? qty : -qty;
    }
}

std::optional<PendingBalances> balances(const BaseDocKey& base, db::Connection& sys, const std::optional<long>& prdId,
                                        const OwnBill& leftOut)
{
    db::Recordset years;
    BillRule bills;
    try {
        years = sys.query("SELECT OldId, DbName FROM OldMst WHERE NewId = ? ORDER BY OldId", {base.newId});
        // Only a challan is billed by its number; the definition is not read for any other base.
        if (base.docId == DocIdDC164 && (base.docType.trimmed().isEmpty() || base.docType.trimmed() == DocTypeSP))
            bills.counts = DefinitionDrawsBillsByNumber(base.agQDefId);
        if (leftOut.oldId == base.oldId)
            bills.leftOutSpId = leftOut.spId;
    } catch (const db::DbError& e) {
        if (db::AnyTransactionOpen())
            throw;
        reportYearFile(QString::fromStdString(e.what()));
        return std::nullopt;
    }

    PendingBalances out;
    for (const auto& year : years) {
        const int oldId = static_cast<int>(year[0].toInt());
        const QString dbName = year[1].toQString().trimmed();
        if (dbName.isEmpty()) {
            reportYearFile(QStringLiteral("The financial year %1 names no database file.").arg(oldId));
            return std::nullopt;
        }
        const QString path = ProgramFilePath(dbName);
        db::ConnectionPtr cn;
        try {
            cn = connectionFor(path);
            addBalances(*cn, base, oldId == base.oldId, prdId, bills, out);
        } catch (const db::DbError& e) {
            if (db::AnyTransactionOpen())
                throw;
            reportYearFile(QString::fromStdString(e.what()));
            return std::nullopt;
        }
    }
    return out;
}

// The first draw of a document: its LnkTrn1 row, then its first LnkTrn2 row (or the first one that
// holds the product). Gives the base that LnkTrn2 row names, with the identity it copied from the
// offer drawn on.
struct LinkStep {
    int agQDefId = 0;
    QString docType;
    long trnId = 0;
    db::Value docId, docPref, docNo, docDate;
};

db::Connection& yearConnection()
{
    if (!gcnYear)
        throw db::DbError(db::DbError::Kind::NotOpened, gYearDbPath.toStdString(),
                          "The financial year database is not open.");
    return *gcnYear;
}

} // namespace

db::Connection& YearFileOf(db::Connection& sys, int newId, int oldId)
{
    const auto rs = sys.query("SELECT DbName FROM OldMst WHERE NewId = ? AND OldId = ?", {newId, oldId});
    const QString name = rs.empty() ? QString() : rs.at(0, 0).toQString().trimmed();
    if (name.isEmpty())
        throw db::DbError(db::DbError::Kind::Missing, sys.path(),
                          QStringLiteral("The financial year %1 names no database file.").arg(oldId).toStdString());
    return *connectionFor(ProgramFilePath(name));
}

db::Connection& YearFileOf(int oldId)
{
    if (oldId == 0 || oldId == gOldId)
        return yearConnection();
    if (!gcnSys)
        throw db::DbError(db::DbError::Kind::NotOpened, gSysDbPath.toStdString(), "The system database is not open.");
    return YearFileOf(*gcnSys, gNewId, oldId);
}

namespace {

std::optional<LinkStep> baseOf(db::Connection& cn, long trnId, const QString& docType, const std::optional<long>& prdId)
{
    const auto header = cn.query(
        "SELECT LnkTrn1Id FROM LnkTrn1 WHERE TrnId = ? AND DocType = ? ORDER BY LnkTrn1Id LIMIT 1", {trnId, docType});
    if (header.empty())
        return std::nullopt;
    const long long headerId = header.at(0, 0).toInt();
    const auto draw =
        prdId ? cn.query("SELECT t2.AgQDefId, t2.DocType, t2.TrnId, t2.DocId, t2.DocPref, t2.DocNo, t2.DocDate"
                         " FROM LnkTrn2 t2 WHERE t2.LnkTrn1Id = ?"
                         "   AND EXISTS (SELECT 1 FROM LnkTrn3 t3 WHERE t3.LnkTrn2Id = t2.LnkTrn2Id AND t3.PrdId = ?)"
                         " ORDER BY t2.LnkTrn2Id LIMIT 1",
                         {headerId, *prdId})
              : cn.query("SELECT AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate FROM LnkTrn2"
                         " WHERE LnkTrn1Id = ? ORDER BY LnkTrn2Id LIMIT 1",
                         {headerId});
    if (draw.empty())
        return std::nullopt;
    const auto& r = draw.row(0);
    return LinkStep{static_cast<int>(r[0].toInt()), r[1].toQString(), static_cast<long>(r[2].toInt()), r[3], r[4],
                    r[5], r[6]};
}

// The offers (LnkNew1 rows, as `n1`) of the base a draw names. A file may hold offers carried over
// from earlier years whose TrnId is also the id of one of its own documents: the number and date the
// draw copied from the offer it drew on tell them apart.
constexpr const char* kOfferOfStep =
    " n1.AgQDefId = ? AND n1.DocType = ? AND n1.TrnId = ? AND n1.DocId = ? AND n1.DocNo = ?"
    " AND upper(trim(ifnull(n1.DocPref, ''))) = upper(trim(ifnull(?, ''))) AND substr(n1.DocDate, 1, 10) = substr(?, 1, 10)";

db::Params offerOfStep(const LinkStep& s)
{
    return {s.agQDefId, s.docType, s.trnId, s.docId, s.docNo, s.docPref, s.docDate};
}

// What the walk finds at one level: the result there (when any) and the year of the base reached.
struct StepFound {
    std::optional<long long> result;
    int oldId = 0;   // 0: the file stays the same
};

// Walks back level by level (2 .. steps); `atBase` reads, in the file the level's draw stands in,
// the result of the base reached and the year whose file holds that base's own draw. The walk starts
// in the file of `startYear` (0: the open year). A broken chain leaves the result as found so far.
template <typename AtBase>
long long walkChain(int steps, long trnId, const QString& docType, const std::optional<long>& prdId, int startYear,
                    AtBase atBase)
{
    if (steps <= 1)
        return 0;
    long long result = 0;
    int year = startYear;
    long currentId = trnId;
    QString currentType = docType;
    for (int level = 2; level <= steps; ++level) {
        db::Connection& cn = YearFileOf(year);
        const auto base = baseOf(cn, currentId, currentType, prdId);
        if (!base)
            break;
        const StepFound found = atBase(cn, *base);
        if (found.result)
            result = *found.result;
        if (found.oldId != 0)
            year = found.oldId;
        currentId = base->trnId;
        currentType = base->docType;
    }
    return result;
}

} // namespace

const std::string kPendingBalanceStatement = kBalanceStatement;

std::optional<BaseDocKey> BaseOfOffer(db::Connection& year, long lnkNew1Id)
{
    const auto offer = year.query("SELECT AgQDefId, NewId, OldId, DocType, DocId, DocPref, DocNo, DocDate, ActId"
                                  " FROM LnkNew1 WHERE LnkNew1Id = ?",
                                  {lnkNew1Id});
    if (offer.empty())
        return std::nullopt;
    const auto& o = offer.row(0);
    return BaseDocKey{static_cast<int>(o[0].toInt()), static_cast<int>(o[1].toInt()), static_cast<int>(o[2].toInt()),
                      o[3].toQString(),                 static_cast<int>(o[4].toInt()), o[5].toQString(),
                      static_cast<long>(o[6].toInt()),  o[7].toDate(),                  static_cast<long>(o[8].toInt())};
}

std::optional<PendingBalances> GetPendingQtysAllYears(const BaseDocKey& base, db::Connection& sys,
                                                      const OwnBill& leftOut)
{
    return balances(base, sys, std::nullopt, leftOut);
}

std::optional<double> GetPendingQtyAllYears(int agQDefId, int newId, int oldId, const QString& docType, int docId,
                                            const QString& docPref, long docNo, const QDate& docDate, long actId,
                                            long prdId, db::Connection& sys)
{
    const BaseDocKey base{agQDefId, newId, oldId, docType, docId, docPref, docNo, docDate, actId};
    const auto all = balances(base, sys, prdId, {});
    if (!all)
        return std::nullopt;
    const auto it = all->find(prdId);
    return it == all->end() ? 0.0 : it->second;
}

long FindBaseLinkId(int steps, long trnId, const QString& docType)
{
    return static_cast<long>(walkChain(steps, trnId, docType, std::nullopt, 0, [](db::Connection& cn, const LinkStep& base) {
        StepFound found;
        const auto rs = cn.query(std::string("SELECT n1.LnkNew1Id FROM LnkNew1 n1 WHERE") + kOfferOfStep +
                                     " ORDER BY n1.LnkNew1Id LIMIT 1",
                                 offerOfStep(base));
        if (!rs.empty())
            found.result = rs.at(0, 0).toInt();
        return found;
    }));
}

int FindBaseLineSrNo(int steps, long prdId, long trnId, const QString& docType, int baseOldId)
{
    return static_cast<int>(walkChain(
        steps, trnId, docType, prdId, baseOldId, [prdId](db::Connection& cn, const LinkStep& base) {
            StepFound found;
            const db::Params key = offerOfStep(base);
            db::Params withProduct = key;
            withProduct.emplace_back(prdId);
            const auto rs = cn.query(std::string("SELECT n2.SrNo FROM LnkNew2 n2"
                                                 " INNER JOIN LnkNew1 n1 ON n1.LnkNew1Id = n2.LnkNew1Id WHERE") +
                                         kOfferOfStep + " AND n2.PrdId = ? ORDER BY n2.LnkNew2Id LIMIT 1",
                                     withProduct);
            if (!rs.empty())
                found.result = rs.at(0, 0).toInt();
            // The base's own draw stands in the file of the year its offer names.
            const auto offer = cn.query(std::string("SELECT n1.OldId FROM LnkNew1 n1 WHERE") + kOfferOfStep +
                                            " ORDER BY n1.LnkNew1Id LIMIT 1",
                                        key);
            if (!offer.empty())
                found.oldId = static_cast<int>(offer.at(0, 0).toInt());
            return found;
        }));
}

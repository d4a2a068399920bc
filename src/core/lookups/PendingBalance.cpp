#include "lookups/PendingBalance.h"

#include "Globals.h"
#include "Prompt.h"
#include "SubMainSal.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

std::mutex gYearFilesMutex;
std::unordered_map<std::string, db::ConnectionPtr> gYearFiles;

// Offered quantities (kind 1, only in the base's own year file) and drawn quantities (kind 2) per
// product, for the offer rows of the base in one year file. The draws are those whose LnkTrn2 names the
// offer's definition, type and TrnId and whose draw header is not dated before the offer. An order and
// a schedule share the definitions whose base is the sales order, and may share number and party: the
// base's link document type tells them apart. A draw-base
// row copies its base's kind, number and date from the offer drawn on; these must match too, since a
// base carried over from an earlier year can share its TrnId with one of this year's documents, and
// each must keep its own draws.
constexpr const char* kBalanceStatement =
    "SELECT 1, n2.PrdId, total(n2.Qty)"
    " FROM LnkNew1 n1 INNER JOIN LnkNew2 n2 ON n2.LnkNew1Id = n1.LnkNew1Id"
    " WHERE n1.AgQDefId = ?1 AND n1.ActId = ?2 AND n1.NewId = ?3 AND n1.OldId = ?4 AND n1.DocId = ?5"
    "   AND (?11 = '' OR upper(trim(n1.DocType)) = upper(trim(?11)))"
    "   AND n1.DocNo = ?6 AND upper(trim(n1.DocPref)) = ?7 AND substr(n1.DocDate, 1, 10) <= ?8"
    "   AND ?9 = 1 AND (?10 IS NULL OR n2.PrdId = ?10)"
    " GROUP BY n2.PrdId"
    " UNION ALL "
    "SELECT 2, t3.PrdId, total(t3.Qty)"
    " FROM LnkNew1 n1"
    " CROSS JOIN LnkTrn2 t2 ON t2.TrnId = n1.TrnId AND t2.AgQDefId = n1.AgQDefId"
    " CROSS JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id"
    " CROSS JOIN LnkTrn3 t3 ON t3.LnkTrn2Id = t2.LnkTrn2Id"
    " WHERE n1.AgQDefId = ?1 AND n1.ActId = ?2 AND n1.NewId = ?3 AND n1.OldId = ?4 AND n1.DocId = ?5"
    "   AND (?11 = '' OR upper(trim(n1.DocType)) = upper(trim(?11)))"
    "   AND n1.DocNo = ?6 AND upper(trim(n1.DocPref)) = ?7 AND substr(n1.DocDate, 1, 10) <= ?8"
    "   AND upper(trim(t2.DocType)) = upper(trim(n1.DocType))"
    "   AND t2.DocId = n1.DocId AND t2.DocNo = n1.DocNo AND upper(trim(t2.DocPref)) = upper(trim(n1.DocPref))"
    "   AND substr(t2.DocDate, 1, 10) = substr(n1.DocDate, 1, 10)"
    "   AND substr(t1.DocDate, 1, 10) >= substr(n1.DocDate, 1, 10)"
    "   AND (?10 IS NULL OR t3.PrdId = ?10)"
    " GROUP BY t3.PrdId";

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

void addBalances(db::Connection& cn, const BaseDocKey& base, bool baseYear, const std::optional<long>& prdId,
                 PendingBalances& out)
{
    const db::Value product = prdId ? db::Value(*prdId) : db::Value();
    const auto rs = cn.query(kBalanceStatement,
                             {base.agQDefId, base.actId, base.newId, base.oldId, base.docId, base.docNo,
                              base.docPref.trimmed().toUpper(), base.docDate.toString(Qt::ISODate),
                              baseYear ? 1 : 0, product, base.docType.trimmed()});
    for (const auto& row : rs) {
        const long id = static_cast<long>(row[1].toInt());
        const double qty = row[2].toDouble();
        out[id] += row[0].toInt() == 1 ? qty : -qty;
    }
}

std::optional<PendingBalances> balances(const BaseDocKey& base, db::Connection& sys, const std::optional<long>& prdId)
{
    db::Recordset years;
    try {
        years = sys.query("SELECT OldId, DbName FROM OldMst WHERE NewId = ? ORDER BY OldId", {base.newId});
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
            addBalances(*cn, base, oldId == base.oldId, prdId, out);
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
// holds the product). Gives the base that LnkTrn2 row names.
struct LinkStep {
    int agQDefId = 0;
    QString docType;
    long trnId = 0;
};

db::Connection& yearConnection()
{
    if (!gcnYear)
        throw db::DbError(db::DbError::Kind::NotOpened, gYearDbPath.toStdString(),
                          "The financial year database is not open.");
    return *gcnYear;
}

std::optional<LinkStep> baseOf(db::Connection& cn, long trnId, const QString& docType, const std::optional<long>& prdId)
{
    const auto header = cn.query(
        "SELECT LnkTrn1Id FROM LnkTrn1 WHERE TrnId = ? AND DocType = ? ORDER BY LnkTrn1Id LIMIT 1", {trnId, docType});
    if (header.empty())
        return std::nullopt;
    const long long headerId = header.at(0, 0).toInt();
    const auto draw =
        prdId ? cn.query("SELECT t2.AgQDefId, t2.DocType, t2.TrnId FROM LnkTrn2 t2"
                         " WHERE t2.LnkTrn1Id = ?"
                         "   AND EXISTS (SELECT 1 FROM LnkTrn3 t3 WHERE t3.LnkTrn2Id = t2.LnkTrn2Id AND t3.PrdId = ?)"
                         " ORDER BY t2.LnkTrn2Id LIMIT 1",
                         {headerId, *prdId})
              : cn.query("SELECT AgQDefId, DocType, TrnId FROM LnkTrn2 WHERE LnkTrn1Id = ? ORDER BY LnkTrn2Id LIMIT 1",
                         {headerId});
    if (draw.empty())
        return std::nullopt;
    return LinkStep{static_cast<int>(draw.at(0, 0).toInt()), draw.at(0, 1).toQString(),
                    static_cast<long>(draw.at(0, 2).toInt())};
}

// Walks back level by level (2 .. steps); `atBase` turns the base reached into the result, or
// leaves the result as it was when nothing matches.
template <typename AtBase>
long long walkChain(int steps, long trnId, const QString& docType, const std::optional<long>& prdId, AtBase atBase)
{
    if (steps <= 1)
        return 0;
    db::Connection& cn = yearConnection();
    long long result = 0;
    long currentId = trnId;
    QString currentType = docType;
    for (int level = 2; level <= steps; ++level) {
        const auto base = baseOf(cn, currentId, currentType, prdId);
        if (!base)
            break;
        if (const auto found = atBase(cn, *base))
            result = *found;
        currentId = base->trnId;
        currentType = base->docType;
    }
    return result;
}

} // namespace

const char* const kPendingBalanceStatement = kBalanceStatement;

db::ConnectionPtr YearFileConnection(const QString& path)
{
    const std::string key = path.toStdString();
    std::lock_guard lock(gYearFilesMutex);
    if (auto it = gYearFiles.find(key); it != gYearFiles.end())
        return it->second;
    auto cn = db::Connection::open(key, gDbPassword.toStdString());
    gYearFiles.emplace(key, cn);
    return cn;
}

void CloseYearFileConnections()
{
    std::lock_guard lock(gYearFilesMutex);
    gYearFiles.clear();
}

std::optional<PendingBalances> GetPendingQtysAllYears(const BaseDocKey& base, db::Connection& sys)
{
    return balances(base, sys, std::nullopt);
}

std::optional<double> GetPendingQtyAllYears(int agQDefId, int newId, int oldId, const QString& docType, int docId,
                                            const QString& docPref, long docNo, const QDate& docDate, long actId,
                                            long prdId, db::Connection& sys)
{
    const BaseDocKey base{agQDefId, newId, oldId, docType, docId, docPref, docNo, docDate, actId};
    const auto all = balances(base, sys, prdId);
    if (!all)
        return std::nullopt;
    const auto it = all->find(prdId);
    return it == all->end() ? 0.0 : it->second;
}

long FindBaseLinkId(int steps, long trnId, const QString& docType)
{
    return static_cast<long>(walkChain(steps, trnId, docType, std::nullopt,
                                       [](db::Connection& cn, const LinkStep& base) -> std::optional<long long> {
                                           const auto rs = cn.query(
                                               "SELECT LnkNew1Id FROM LnkNew1"
                                               " WHERE AgQDefId = ? AND DocType = ? AND TrnId = ?"
                                               " ORDER BY LnkNew1Id LIMIT 1",
                                               {base.agQDefId, base.docType, base.trnId});
                                           if (rs.empty())
                                               return std::nullopt;
                                           return rs.at(0, 0).toInt();
                                       }));
}

int FindBaseLineSrNo(int steps, long prdId, long trnId, const QString& docType)
{
    return static_cast<int>(walkChain(steps, trnId, docType, prdId,
                                      [prdId](db::Connection& cn, const LinkStep& base) -> std::optional<long long> {
                                          const auto rs = cn.query(
                                              "SELECT n2.SrNo FROM LnkNew2 n2"
                                              " INNER JOIN LnkNew1 n1 ON n1.LnkNew1Id = n2.LnkNew1Id"
                                              " WHERE n1.AgQDefId = ? AND n1.DocType = ? AND n1.TrnId = ?"
                                              "   AND n2.PrdId = ?"
                                              " ORDER BY n2.LnkNew2Id LIMIT 1",
                                              {base.agQDefId, base.docType, base.trnId, prdId});
                                          if (rs.empty())
                                              return std::nullopt;
                                          return rs.at(0, 0).toInt();
                                      }));
}

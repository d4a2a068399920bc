/*
 * Reads per-company switches from the system, document-setting and master databases through the
 * global connections, turning absent rows into empty text or 0. Flag strings are read one
 * character at a time by FlagAt and FlagNumber, and the AgQDef link definitions are read row by
 * row into LinkDefinition values with the document kinds trimmed.
 */
#include "Settings.h"

#include "Globals.h"
#include "LibFun01.h"

QString FlagAt(const QString& flags, int position)
{
    // Positions count from 1: with "0102", position 2 gives "1", while 0 or 5 give empty.
    if (position < 1 || position > flags.size())
        return {};
    return flags.mid(position - 1, 1);
}

int FlagNumber(const QString& flags, int position)
{
    const QString c = FlagAt(flags, position);
    // digitValue is -1 for a non-digit, which max turns into 0: "7" gives 7 and "A" gives 0.
    return c.isEmpty() ? 0 : std::max(0, c.at(0).digitValue());
}

namespace {

std::vector<LinkDefinition> readDefinitions(std::string_view sql, const db::Params& params)
{
    std::vector<LinkDefinition> out;
    // Without an open master connection the result is empty and nothing is queried.
    if (!gcnMaster)
        return out;
    try {
        const auto rs = gcnMaster->query(sql, params);
        for (std::size_t r = 0; r < rs.size(); ++r) {
            LinkDefinition d;
            d.id = static_cast<int>(rs.at(r, "AgQDefId").toInt());
            d.name = rs.at(r, "LinkName").toQString();
            d.baseType = rs.at(r, "DocType1").toQString().trimmed();
            d.baseDocId = static_cast<int>(rs.at(r, "DocId1").toInt());
            d.targetType = rs.at(r, "DocType2").toQString().trimmed();
            d.targetDocId = static_cast<int>(rs.at(r, "DocId2").toInt());
            d.baseEdit = rs.at(r, "BaseEdit").toQString().trimmed();
            d.linkBase = rs.at(r, "LinkBase").toQString();
            d.nextValid = rs.at(r, "NextValid").toQString();
            out.push_back(std::move(d));
        }
    } catch (const db::DbError& e) {
        // Outside a save the failure is shown and the rows read so far are returned.
        if (db::AnyTransactionOpen())
            throw;
        ShowDbError(e);
    }
    return out;
}

} // namespace

QString ReadNewRes1(int companyId)
{
    return GetFieldText(gcnSys, "SELECT NewRes1 FROM NewMst WHERE NewId = ?", {companyId});
}

QString ReadEditDelPassword(int companyId)
{
    return GetFieldText(gcnSys2, "SELECT NewRes2 FROM NewMst WHERE NewId = ?", {companyId}).left(15).trimmed();
}

QString ReadProductionMode(int companyId)
{
    const QString set1 = GetFieldText(gcnDocSet, "SELECT Set1 FROM SysSet WHERE NewId = ?", {companyId});
    if (set1.isEmpty())
        return {};
    // The second flag switches the mode on: with Set1 "31" the result is "3", and with "30" or "3"
    // it is "0".
    if (FlagAt(set1, 2) != QLatin1String("1"))
        return QStringLiteral("0");
    return FlagAt(set1, 1);
}

QString ReadDocSetFlags(int companyId, const std::vector<int>& docIds)
{
    // An empty id list returns empty without a query, so no IN list without members is sent.
    if (docIds.empty())
        return {};
    std::string sql = "SELECT Set1 FROM DocSet WHERE NewId = ? AND DocId IN (";
    db::Params params{companyId};
    for (std::size_t i = 0; i < docIds.size(); ++i) {
        // One placeholder per id, after the company's own: ids {4, 7} give "IN (?,?)" with the
        // parameters {companyId, 4, 7}.
        sql += i ? ",?" : "?";
        params.emplace_back(docIds[i]);
    }
    sql += ")";
    return GetFieldText(gcnDocSet, sql, params);
}

DocValidity ReadDocValid(int companyId, const QString& docType, int docId)
{
    DocValidity v;
    if (!gcnMaster)
        return v;
    try {
        const auto rs = gcnMaster->query(
            "SELECT DocValid, DocNote FROM DocValid WHERE DocType = ? AND DocId = ? AND NewId = ?",
            {docType, docId, companyId});
        if (!rs.empty()) {
            v.strict = rs.at(0, 0).toQString().left(1) == QLatin1String("1");
            v.note = rs.at(0, 1).toQString();
        }
    } catch (const db::DbError& e) {
        if (db::AnyTransactionOpen())
            throw;
        ShowDbError(e);
    }
    return v;
}

int ReadLinkSteps(int companyId, int docId, const QString& docType)
{
    // GetFieldValue needs a connection, so a missing one gives 0 here.
    if (!gcnDocSet)
        return 0;
    return static_cast<int>(GetFieldValue(*gcnDocSet,
                                          "SELECT Steps FROM LinkStepSN WHERE NewId = ? AND DocId = ? AND DocType = ?",
                                          {companyId, docId, docType})
                                .toInt());
}

QString ReadFormName(int companyId, int yearId, const QString& menuName)
{
    return GetFieldText(gcnDocSet, "SELECT FormName FROM FormDef WHERE NewId = ? AND OldId = ? AND MenuName = ?",
                        {companyId, yearId, menuName})
        .trimmed();
}

std::vector<LinkDefinition> LinkDefinitionsWithBase(int companyId, const QString& baseType, int baseDocId)
{
    // DocType1 is trimmed in SQL just as readDefinitions trims it on reading, so padded stored
    // kinds still match.
    return readDefinitions("SELECT * FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? AND DocId1 = ? ORDER BY AgQDefId",
                           {companyId, baseType, baseDocId});
}

std::vector<LinkDefinition> LinkDefinitionsWithTarget(int companyId, const QString& targetType, int targetDocId)
{
    // Ordered by link name and then id, unlike the base lookup, which orders by id only.
    return readDefinitions(
        "SELECT * FROM AgQDef WHERE NewId = ? AND trim(DocType2) = ? AND DocId2 = ? ORDER BY LinkName, AgQDefId",
        {companyId, targetType, targetDocId});
}

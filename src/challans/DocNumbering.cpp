#include "DocNumbering.h"

#include "LibFun01.h"

// The series condition matches the expression index ix_SP_Series, so both the largest number and
// the taken test are index look-ups however long the year's series grows.
namespace {
constexpr const char* kSeries =
    " FROM SP WHERE NewId = ? AND OldId = ? AND DocId = ? AND upper(trim(DocPref)) = upper(trim(?))";
}

long ProposeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix)
{
    return static_cast<long>(
        GetNextId(year, std::string("SELECT max(DocNo)") + kSeries, {newId, oldId, docId, prefix}));
}

bool DocNoTaken(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long docNo)
{
    return RecordExists(year, std::string("SELECT 1") + kSeries + " AND DocNo = ? LIMIT 1",
                        {newId, oldId, docId, prefix, docNo});
}

long FreeDocNo(db::Connection& year, int newId, int oldId, int docId, const QString& prefix, long typedNo)
{
    if (!DocNoTaken(year, newId, oldId, docId, prefix, typedNo))
        return typedNo;
    return ProposeDocNo(year, newId, oldId, docId, prefix);
}

QString LatestDocPref(db::Connection& year, int newId, int oldId, int docId)
{
    return GetFieldValue(year,
                         "SELECT DocPref FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ? "
                         "ORDER BY DocDate DESC, SPId DESC LIMIT 1",
                         {docId, newId, oldId})
        .toQString();
}

/*
 * Reads the ids and numbers of one kind's SP documents for the company and year, ordered by SPId
 * so that browsing walks the series the same way every time.
 */
#include "DocSeries.h"

std::vector<SeriesEntry> SPSeries(db::Connection& year, int newId, int oldId, int docId, const QString& prefix)
{
    db::Recordset rs;
    // A blank or all-space prefix drops the prefix condition, so every document of the kind comes
    // back whatever its DocPref.
    if (prefix.trimmed().isEmpty())
        rs = year.query("SELECT SPId, DocNo FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ? ORDER BY SPId",
                        {docId, newId, oldId});
    else
        rs = year.query("SELECT SPId, DocNo FROM SP WHERE DocId = ? AND NewId = ? AND OldId = ? "
                        "AND upper(trim(DocPref)) = upper(trim(?)) ORDER BY SPId",
                        {docId, newId, oldId, prefix});
    std::vector<SeriesEntry> out;
    out.reserve(rs.size());
    for (const auto& row : rs)
        out.push_back({static_cast<long>(row[0].toInt()), static_cast<long>(row[1].toInt())});
    return out;
}

/*
 * Turns the SP rows of one company, year and document kind into rows for the search list. Each row
 * adds the party's name from the master database and the texts the list's columns show.
 * LoadSearchDocuments runs one query on the year connection and at most one name query per
 * distinct Act1Id, memoised in a local map.
 */
#include "SearchDocQuery.h"

#include <unordered_map>

namespace shell {

QString SearchDocRow::docNoText() const
{
    // For example, prefix "INV" and number 42 give "INV  42".
    return docPref + QStringLiteral("  ") + QString::number(docNo);
}

QString SearchDocRow::dateText() const
{
    // QDate::toString takes month names from the C locale, whatever the user's locale.
    return docDate.isValid() ? docDate.toString(QStringLiteral("dd/MMM/yyyy")) : QString();
}

QString SearchDocRow::dateAsc() const
{
    // Zero-padded, year-first text sorts as plain strings in date order, e.g. "2023/04/09" before
    // "2023/10/01". An invalid date gives an empty string.
    return docDate.isValid() ? docDate.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

std::vector<SearchDocRow> LoadSearchDocuments(db::Connection& year, db::Connection& master, int newId, int oldId,
                                              int docId)
{
    const auto rs = year.query("SELECT SPId, DocPref, DocNo, DocDate, Act1Id FROM SP"
                               " WHERE NewId = ? AND OldId = ? AND DocId = ?"
                               " ORDER BY DocPref, DocNo, SPId",
                               {newId, oldId, docId});
    // A party usually stands on many documents: its name is read once.
    std::unordered_map<long long, QString> names;
    std::vector<SearchDocRow> rows;
    rows.reserve(rs.size());
    for (const auto& r : rs) {
        SearchDocRow row;
        row.spId = static_cast<long>(r[0].toInt());
        row.docPref = r[1].toQString();
        row.docNo = static_cast<long>(r[2].toInt());
        row.docDate = r[3].toDate();
        const long long actId = r[4].toInt();
        // The lookup is by Act1Id; the first sighting queries ActMst.
        auto it = names.find(actId);
        if (it == names.end()) {
            const auto name = master.query("SELECT ActName FROM ActMst WHERE ActId = ?", {actId});
            // A missing account is cached too, as an empty name, so it is not queried again for
            // later rows.
            it = names.emplace(actId, name.empty() ? QString() : name.at(0, 0).toQString()).first;
        }
        row.partyName = it->second;
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace shell

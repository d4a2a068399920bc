/*
 * Collects what one kind of documents needs while it copies source rows. DocumentScope maps source
 * references to destination ids by name through the two masters' views, caches account groups,
 * link definitions and column sizes, and hands out new ids. It also gathers the kind's count,
 * skips, rows with unmatched references and notes until report turns them into one count line. The
 * free functions select a kind's source documents, test whether the destination already holds a
 * document, and resolve a reference to a challan or voucher through MergedRows or through an
 * identical destination row. setRow should come before map, mapRequired and MergedRow, since each
 * files what it finds under the current row's name.
 */
#include "MergeDocumentScope.h"

#include "LibFun01.h"
#include "RunLog.h"
#include "db/Schema.h"

#include <algorithm>

namespace merge {

namespace tables {
const MasterTable CostMst{"CostMst", "CostId", "NewId", nullptr, 1, {{"CostName", KeyColumn::Kind::Name}}};
} // namespace tables

// Each DocumentScope starts with empty caches and an empty report, so nothing found while one kind
// runs carries over to the next.
DocumentScope::DocumentScope(const DocumentMergeContext& context)
    : c(context), src_(context.sourceMaster), dst_(context.master, context.companyId)
{
}

long DocumentScope::map(const MasterTable& table, const db::Value& sourceId, const char* what)
{
    const long id = static_cast<long>(sourceId.toInt());
    const long mapped = MapRefByName(src_, dst_, table, id);
    // MapRefByName gives 0 both for a blank id and for a reference without a namesake; only the
    // second is recorded, so a blank reference never shows in the report.
    if (mapped == 0 && id != 0) {
        // A row's references are not all looked up at once: a document's special fields and terms
        // come after its lines, under the header again. So the row's entry may be any made before.
        auto entry = std::find_if(unmatched_.begin(), unmatched_.end(), [&](const auto& u) { return u.first == row_; });
        // The first missing reference of a row opens its entry and later ones join it, each name
        // once. A line lacking both product and unit shows as "<row>: product, unit".
        if (entry == unmatched_.end())
            entry = unmatched_.emplace(unmatched_.end(), row_, QStringList());
        QStringList& refs = entry->second;
        const QString name = QString::fromLatin1(what);
        if (!refs.contains(name))
            refs << name;
    }
    return mapped;
}

long DocumentScope::mapSet(const MasterTable& table, const db::Value& sourceId, const char* what)
{
    // Any nonzero id goes through map, so it is still recorded when it finds no namesake.
    return sourceId.toInt() == 0 ? 0 : map(table, sourceId, what);
}

long DocumentScope::mapRequired(const MasterTable& table, const db::Value& sourceId, const char* what)
{
    // Unlike map, any 0 from the look-up counts as missing, a source id of 0 included. The row is
    // not put on the unmatched list; it is counted by skip and named in a note instead.
    const long mapped = MapRefByName(src_, dst_, table, static_cast<long>(sourceId.toInt()));
    if (mapped == 0) {
        // With what = "account", the reason counted is "no namesake for the account" and the note
        // reads "<row>: no namesake for the account, not merged".
        const QString reason = QStringLiteral("no namesake for the ") + QString::fromLatin1(what);
        skip(reason);
        note(row_ + QStringLiteral(": ") + reason + QStringLiteral(", not merged"));
    }
    return mapped;
}

QString DocumentScope::sourceName(const MasterTable& table, const db::Value& sourceId)
{
    // A missing key and an empty key both give an empty string; otherwise the first column is
    // taken trimmed.
    const auto* key = src_.keyOf(table, static_cast<long>(sourceId.toInt()));
    return key && !key->empty() ? key->front().toQString().trimmed() : QString();
}

long DocumentScope::groupOf(long actId)
{
    // Ids of 0 or below return 0 with no query and no cache entry.
    if (actId <= 0)
        return 0;
    const auto known = groups_.find(actId);
    if (known != groups_.end())
        return known->second;
    const auto rs = c.master.query("SELECT ActGrpId FROM ActMst WHERE ActId = ?", {actId});
    // An account that ActMst lacks caches 0 as well, so each account is queried at most once per
    // kind.
    const long group = rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
    groups_.emplace(actId, group);
    return group;
}

const std::vector<int>& DocumentScope::definitionsAsBase(const QString& docType, int docId)
{
    // Cached per (docType, docId) for the kind. The returned reference stays valid after later
    // inserts, because std::map does not move its nodes. DocType1 is trimmed in the query but the
    // argument is compared as given.
    const auto key = std::make_pair(docType, docId);
    auto it = definitions_.find(key);
    if (it == definitions_.end()) {
        std::vector<int> ids;
        for (const auto& row : c.master.query("SELECT AgQDefId FROM AgQDef WHERE NewId = ? AND trim(DocType1) = ? "
                                              "AND DocId1 = ? ORDER BY AgQDefId",
                                              {c.companyId, docType, docId}))
            ids.push_back(static_cast<int>(row[0].toInt()));
        it = definitions_.emplace(key, std::move(ids)).first;
    }
    return it->second;
}

QString DocumentScope::cutToYearColumn(const char* table, const char* column, const db::Value& text)
{
    // Sizes are cached under "table.column", an absent declared size included, so each column's
    // declaration is read once per kind.
    const std::string key = std::string(table) + '.' + column;
    auto it = yearColumns_.find(key);
    if (it == yearColumns_.end())
        it = yearColumns_.emplace(key, db::DeclaredTextLength(c.year, table, column)).first;
    return CutText(text.toQString(), it->second);
}

long DocumentScope::nextId(const char* table, const char* idColumn)
{
    // This reads max() from the year table on every call. The result is new only if the previous
    // id's row was already inserted, so a row must be written before the next id of the same table
    // is asked for.
    return static_cast<long>(GetNextId(c.year, std::string("SELECT max(") + idColumn + ") FROM " + table));
}

void DocumentScope::skip(const QString& reason)
{
    // Reasons keep their first-seen order, which is the order report lists them in; a repeated
    // reason only raises its count.
    const auto it = std::find_if(skips_.begin(), skips_.end(), [&](const auto& s) { return s.first == reason; });
    if (it == skips_.end())
        skips_.emplace_back(reason, 1);
    else
        ++it->second;
}

CountLine DocumentScope::report(const QString& label) const
{
    // The added count comes first, then one line per skip reason, e.g. "  Not merged, already in
    // the destination : 3". After that come the number of rows written with 0 and each row's
    // missing references, then the notes in the order they were made.
    CountLine line{label, added_};
    for (const auto& [reason, count] : skips_)
        line.details << QStringLiteral("  Not merged, %1 : %2").arg(reason).arg(count);
    if (!unmatched_.empty()) {
        line.details << QStringLiteral("  Written with 0 for a reference without a namesake : %1")
                            .arg(unmatched_.size());
        for (const auto& [row, refs] : unmatched_)
            line.details << QStringLiteral("    %1: %2").arg(row, refs.join(QStringLiteral(", ")));
    }
    for (const QString& n : notes_)
        line.details << QStringLiteral("  ") + n;
    return line;
}

QString DocumentName(const db::Value& docPref, const db::Value& docNo, const db::Value& docDate)
{
    // The trimmed prefix is joined to the number with no separator: prefix " INV " and number 12
    // give "INV12 of " followed by LogDate's form of the date.
    return docPref.toQString().trimmed() + QString::number(docNo.toInt()) + QStringLiteral(" of ") +
           LogDate(docDate.toDate());
}

db::Value AsText(const db::Value& v)
{
    // Text passes unchanged; any other value is rebuilt from toText.
    if (v.isText())
        return v;
    return db::Value(v.toText());
}

SourceRows SelectSourceDocuments(DocumentScope& s, const std::string& select, const IdList& ids,
                                 const std::string& dateColumn, const std::string& extra, const std::string& order)
{
    // Bound values must follow the placeholders in order: company, year, each id, then the open
    // year's first and last day. With two ids this is {company, year, id1, id2, from, to}.
    db::Params params{s.c.sourceCompanyId, s.c.sourceYearId};
    params.insert(params.end(), ids.values.begin(), ids.values.end());
    params.emplace_back(s.c.yearFrom);
    params.emplace_back(s.c.yearTo);
    // Only the first 10 characters of the date column are compared, so a stored time of day does
    // not drop a document dated on the last day; `extra` goes between the date test and ORDER BY.
    return SourceRows(s.c.sourceYear.query(select + " WHERE NewId = ? AND OldId = ? AND DocId IN (" + ids.marks +
                                               ") AND substr(" + dateColumn + ", 1, 10) BETWEEN ? AND ? " + extra +
                                               " ORDER BY " + order,
                                           params));
}

long HeldDocument(DocumentScope& s, const char* table, const char* idColumn, const char* prefixColumn,
                  const db::Value& docId, const db::Value& docPref, const db::Value& docNo)
{
    // Prefixes compare trimmed and case-blind, a null column counting as empty. Dates are not
    // compared, and of several matches the lowest id is returned.
    const auto rs = s.c.year.query(std::string("SELECT ") + idColumn + " FROM " + table +
                                       " WHERE NewId = ? AND OldId = ? AND DocNo = ? AND DocId = ?"
                                       " AND upper(trim(coalesce(" + prefixColumn +
                                       ", ''))) = upper(trim(?)) ORDER BY " + idColumn + " LIMIT 1",
                                   {s.c.companyId, s.c.yearId, docNo, docId, AsText(docPref)});
    return rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
}

long MergedRows::copyOf(const DocumentTable& table, long sourceId) const
{
    const Key key{table.table, sourceId};
    // The running kind's copies are searched before the committed ones.
    for (const auto* rows : {&pending_, &kept_}) {
        const auto it = rows->find(key);
        if (it != rows->end())
            return it->second;
    }
    return 0;
}

void MergedRows::keep()
{
    // A pending id overwrites a kept one for the same source row.
    for (const auto& [key, id] : pending_)
        kept_[key] = id;
    pending_.clear();
}

namespace {

// The destination row an earlier run merged from the source row: of the open company and year,
// with the source's kind, prefix, number and date, and a party of the source party's name (none
// when the source party has no namesake here, as the copy was then written). 0 when there is none.
long EarlierCopy(DocumentScope& s, const DocumentTable& table, const db::Value& docId, const db::Value& docPref,
                 const db::Value& docNo, const db::Value& docDate, const db::Value& party)
{
    // Candidates share kind, number, prefix (trimmed, case-blind) and day; the party is compared
    // afterwards by name.
    const auto candidates =
        s.c.year.query(std::string("SELECT ") + table.idColumn + ", " + table.partyColumn + " FROM " + table.table +
                           " WHERE NewId = ? AND OldId = ? AND DocId = ? AND DocNo = ?"
                           " AND upper(trim(coalesce(DocPref, ''))) = upper(trim(?)) AND substr(DocDate, 1, 10) = ?"
                           " ORDER BY " + table.idColumn,
                       {s.c.companyId, s.c.yearId, docId, docNo, AsText(docPref), docDate.toDate()});
    if (candidates.empty())
        return 0;
    const long partyId = static_cast<long>(party.toInt());
    // namesake tells how an earlier run would have written the party: as a destination account
    // when a namesake exists, as 0 when none does.
    const bool namesake = MapRefByName(s.sourceMasters(), s.destinationMasters(), tables::ActMst, partyId) != 0;
    const QString partyName = NameKey(s.sourceName(tables::ActMst, party));
    const auto sameParty = [&](long held) {
        if (!namesake)
            return held == 0;
        // Each candidate's party name is read from the destination masters and passed through
        // NameKey before it is compared with the source name.
        const auto name = s.c.master.query("SELECT ActName FROM ActMst WHERE ActId = ?", {held});
        return !name.empty() && NameKey(name.at(0, 0).toQString()) == partyName;
    };
    // Candidates are tried in id order, and the first whose party matches is returned.
    for (std::size_t r = 0; r < candidates.size(); ++r)
        if (sameParty(static_cast<long>(candidates.at(r, 1).toInt())))
            return static_cast<long>(candidates.at(r, 0).toInt());
    return 0;
}

} // namespace

long MergedRow(DocumentScope& s, const DocumentTable& table, const db::Value& sourceId, const char* what)
{
    // Wraps the fixed name in a function that ignores the DocId.
    return MergedRow(s, table, sourceId, [what](const db::Value&) { return QString::fromLatin1(what); });
}

long MergedRow(DocumentScope& s, const DocumentTable& table, const db::Value& sourceId,
               const std::function<QString(const db::Value& docId)>& what)
{
    const long id = static_cast<long>(sourceId.toInt());
    // An id of 0 or less is a blank reference and gives 0 with no note.
    if (id <= 0)
        return 0;
    // A copy made by this run or by a kept kind wins over any match by number.
    if (const long copy = s.c.merged.copyOf(table, id))
        return copy;
    const auto src = s.c.sourceYear.query(std::string("SELECT DocId, DocPref, DocNo, DocDate, ") + table.partyColumn +
                                              " FROM " + table.table + " WHERE " + table.idColumn + " = ?",
                                          {id});
    // A source id with no source row gives 0 without a note.
    if (src.empty())
        return 0;
    if (const long copy = EarlierCopy(s, table, src.at(0, 0), src.at(0, 1), src.at(0, 2), src.at(0, 3), src.at(0, 4)))
        return copy;
    // When there is neither a copy nor an earlier identical row, the caller writes 0. The note
    // names the row through `what` and DocumentName, e.g. "<row>: written without its <what> INV12
    // of …, which was not merged before it".
    s.note(s.row() + QStringLiteral(": written without its %1 %2, which was not merged before it")
                         .arg(what(src.at(0, 0)), DocumentName(src.at(0, 1), src.at(0, 2), src.at(0, 3))));
    return 0;
}

bool LeftOut(DocumentScope& s, const SourceRow& doc, const char* table, const char* prefixColumn, bool byStatus)
{
    // The tests run in this order, and only the first that holds is counted, so each document has
    // one reason. The two status tests apply only when byStatus is set.
    if (byStatus && doc["SttsId"].isNull()) {
        s.skip(QStringLiteral("without a status"));
        return true;
    }
    if (byStatus && doc["SttsId"].toText() == "2") {
        s.skip(QStringLiteral("made from links"));
        return true;
    }
    // "rowid" serves as the id column, so any matching destination row returns its rowid, and a
    // nonzero one counts as already held.
    if (HeldDocument(s, table, "rowid", prefixColumn, doc["DocId"], doc[prefixColumn], doc["DocNo"])) {
        s.skip(QStringLiteral("already in the destination"));
        return true;
    }
    return false;
}

} // namespace merge

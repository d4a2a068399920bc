#pragma once

// What every kind of documents shares while it is merged: the source year and masters, the open
// company's year and masters, the references carried over by name, the destination's new ids, and
// the report of the kind (how many documents it added, what it left out and why, which rows it
// wrote with 0 for a reference that found no namesake). A kind runs in one transaction on the
// destination year file (MergeRunner); the masters of either side are only read.

#include "MasterPhase.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace merge {

namespace tables {
// Cost centres: no master phase carries them, the documents map them by name within the company.
extern const MasterTable CostMst;
} // namespace tables

// A table of documents whose merged rows other documents name (an invoice its challan, a document
// its voucher), with the column holding the document's party.
struct DocumentTable {
    const char* table;
    const char* idColumn;
    const char* partyColumn;
};
inline constexpr DocumentTable kSpDocuments{"SP", "SPId", "Act1Id"};
inline constexpr DocumentTable kVouchers{"File1", "File1Id", "ActId"};

// The rows a run has merged, by the source row each copies: a document names its own challan or
// voucher through this, never a destination row that only shares its number. A kind's rows stand
// once its transaction is committed; those of a kind rolled back are forgotten, since their ids
// may be given again.
class MergedRows {
public:
    void add(const DocumentTable& table, long sourceId, long newId) { pending_[{table.table, sourceId}] = newId; }
    // The copy of the source row, made by a committed kind or by the running one; 0 when none.
    long copyOf(const DocumentTable& table, long sourceId) const;
    void keep();
    void forget() { pending_.clear(); }

private:
    using Key = std::pair<std::string, long>;
    std::map<Key, long> kept_, pending_;
};

// The two sides of the document part of a run.
struct DocumentMergeContext {
    db::Connection& sourceYear;     // read only
    db::Connection& sourceMaster;   // read only
    db::Connection& year;           // the open year (gcnYear)
    db::Connection& master;         // the open company's masters (gcnMaster)
    int sourceCompanyId = 0;        // SrcNewId
    int sourceYearId = 0;           // SrcOldId
    QDate sourceYearFrom;           // SrcFrDt
    int companyId = 0;              // gNewId
    int yearId = 0;                 // gOldId
    int locId = 0;                  // gLocId
    int userId = 0;                 // gUserId
    QString sttsId;                 // gSttsId
    QString engnDat;                // gEngnDat
    QDate yearFrom, yearTo;         // gFrDt, gToDt
    QDate today;                    // the day of the run
    MergedRows& merged;             // what the run's kinds have merged so far
};

// One kind's work, made anew inside the kind's transaction.
class DocumentScope {
public:
    explicit DocumentScope(const DocumentMergeContext& context);

    const DocumentMergeContext& c;

    // The row being copied, as the log names it (a document and its line, a balance).
    void setRow(const QString& description) { row_ = description; }
    const QString& row() const { return row_; }

    // The destination id standing for a source reference (MapRefByName); 0 when the source id names
    // no row or the destination has no namesake. A source id other than 0 that gives 0 is listed
    // under the current row as a reference without a namesake, `what` naming it.
    long map(const MasterTable& table, const db::Value& sourceId, const char* what);
    // The same, but a source id of 0 (or none) stays 0 without a look-up.
    long mapSet(const MasterTable& table, const db::Value& sourceId, const char* what);
    // A reference without which the row means nothing (a balance's account, an opening stock's
    // product): 0 when it has no namesake, and the row is then left out, counted and named.
    long mapRequired(const MasterTable& table, const db::Value& sourceId, const char* what);
    // The source master's name of a row (its key's first column); empty when there is none.
    QString sourceName(const MasterTable& table, const db::Value& sourceId);
    // The account group of a destination account; 0 for none.
    long groupOf(long actId);

    // The open company's link definitions whose base is the kind (a link document type and a
    // document id), read once per kind.
    const std::vector<int>& definitionsAsBase(const QString& docType, int docId);

    // A source text cut to the declared size of the destination year's column (CutToColumn).
    QString cutToYearColumn(const char* table, const char* column, const db::Value& text);

    // GetNextId over the destination table: its largest id plus one.
    long nextId(const char* table, const char* idColumn);

    // A source row that is not merged, counted under its reason.
    void skip(const QString& reason);
    // A line the log shows under the kind's count, as it stands.
    void note(const QString& text) { notes_ << text; }
    // A source row that the kind copied.
    void added() { ++added_; }
    long addedCount() const { return added_; }

    // The kind's count line with what it left out and what it wrote incomplete.
    CountLine report(const QString& label) const;

    SourceMasters& sourceMasters() { return src_; }
    DestinationMasters& destinationMasters() { return dst_; }

private:
    SourceMasters src_;
    DestinationMasters dst_;
    QString row_;
    long added_ = 0;
    std::vector<std::pair<QString, long>> skips_;
    std::vector<std::pair<QString, QStringList>> unmatched_;   // row -> the references it lacks
    QStringList notes_;
    std::unordered_map<long, long> groups_;
    std::map<std::string, std::optional<int>> yearColumns_;
    std::map<std::pair<QString, int>, std::vector<int>> definitions_;
};

// A document as the log names it: its prefix and number, and its date.
QString DocumentName(const db::Value& docPref, const db::Value& docNo, const db::Value& docDate);

// A source value copied as text: a missing value becomes the empty text.
db::Value AsText(const db::Value& v);

// The value read as a number, a missing one as 0.
inline double Number(const db::Value& v)
{
    return v.toDouble();
}

// The ids as bound values and the matching "?, ?" list, for "IN (...)".
struct IdList {
    std::string marks;
    db::Params values;
};
template <typename T> IdList MakeIdList(const std::vector<T>& ids)
{
    IdList l;
    for (const T& id : ids) {
        l.marks += l.marks.empty() ? "?" : ", ?";
        l.values.emplace_back(id);
    }
    return l;
}

// The source rows of the source company and year with one of the kind's ids, dated inside the open
// financial year: `select` names the columns and the table ("SELECT * FROM SP"), `extra` adds a
// condition ("AND SttsId <> '2'"), `order` the sorting column.
SourceRows SelectSourceDocuments(DocumentScope& s, const std::string& select, const IdList& ids,
                                 const std::string& dateColumn, const std::string& extra, const std::string& order);

// The destination's document of the open company and year with the kind, number and prefix
// (compared trimmed and in capitals) in the table's columns; 0 when it holds none.
long HeldDocument(DocumentScope& s, const char* table, const char* idColumn, const char* prefixColumn,
                  const db::Value& docId, const db::Value& docPref, const db::Value& docNo);

// The destination row standing for a row of the source year that a document names (an invoice's
// challan, a document's voucher): its own copy, merged by this run or found as one an earlier run
// merged (the same kind, prefix, number, date and party by name). A row of the destination that
// only shares the number is not it: the reference is then written with 0 and the log names the
// document (`what` names the row it lacks). A source id naming no source row gives 0 unsaid.
long MergedRow(DocumentScope& s, const DocumentTable& table, const db::Value& sourceId, const char* what);
// The same where the kind of the row lacked is known only from that row: `what` is given its
// source DocId.
long MergedRow(DocumentScope& s, const DocumentTable& table, const db::Value& sourceId,
               const std::function<QString(const db::Value& docId)>& what);

// Whether a source document is left out (each counted under its reason): one made from links or
// without a status, when the kind selects by status, and one the destination holds already.
bool LeftOut(DocumentScope& s, const SourceRow& doc, const char* table, const char* prefixColumn, bool byStatus);

// Runs `copy` on every source row, the rows bar going on after each, copied or left out.
template <typename F> void ForEachSourceRow(const SourceRows& rows, ProgressSink& progress, F&& copy)
{
    if (!rows.empty())
        progress.phaseRows(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        copy(SourceRow(rows, r));
        progress.rowDone();
    }
}

} // namespace merge

/*
 * Posts a document's stock entry into one of two header and line table pairs, and keeps the
 * MdlsDefM tie rows that bind the document to what it posted. tablesOf maps a StockFamily to its
 * table and key names and to the engine its ties carry, so one code path serves both pairs. A
 * StockPosting must be used in order: writeHeader sets entryId_, which addLine and writeTie then
 * read. DeleteDocumentStock walks the document's ties, removes each tied entry that is still the
 * document's own, and then removes the tie.
 */
#include "StockPosting.h"

#include "LibFun01.h"
#include "db/InsertRow.h"

namespace {

// Table and key column names of one family, with the tie engine that points at its headers.
struct FamilyTables {
    const char* header;
    const char* headerKey;
    const char* lines;
    const char* lineKey;
    TieEngine engine;
};

FamilyTables tablesOf(StockFamily family)
{
    if (family == StockFamily::Production)
        return {"PSF1", "PSF1Id", "PSF2", "PSF2Id", TieEngine::Production};
    return {"SF1", "SF1Id", "SF2", "SF2Id", TieEngine::Stock};
}

// Headers and ties read their id here just before adding; lines read it once and count on from it.
long nextId(db::Connection& cn, const char* table, const char* key)
{
    return static_cast<long>(GetNextId(cn, std::string("SELECT max(") + key + ") FROM " + table));
}

bool rowExists(db::Connection& cn, const char* table, const char* key, long id)
{
    // An id of 0 or below counts as no row and runs no query, so callers can pass 0 for a document
    // that has no entry yet.
    return id > 0 && RecordExists(cn, std::string("SELECT 1 FROM ") + table + " WHERE " + key + " = ?", {id});
}

void deleteLines(db::Connection& cn, const FamilyTables& t, long entryId)
{
    cn.execute(std::string("DELETE FROM ") + t.lines + " WHERE " + t.headerKey + " = ?", {entryId});
}

// Whether the entry `id` is the document's own: a document keeps its company, year, kind, prefix
// and number, while an id whose entry was removed may since have been taken by another document's.
bool isOwnEntry(db::Connection& cn, const FamilyTables& t, long id, const StockHeader& h)
{
    // The prefix matches trimmed and in any case, so a stored " a" equals "A"; the id alone cannot
    // prove that the entry is the document's own.
    return RecordExists(cn,
                        std::string("SELECT 1 FROM ") + t.header + " WHERE " + t.headerKey +
                            " = ? AND NewID = ? AND OldId = ? AND DocId = ? AND DocNo = ?"
                            " AND upper(trim(DocPrefix)) = upper(trim(?))",
                        {id, h.newId, h.oldId, h.docId, h.docNo, h.docPref});
}

} // namespace

std::vector<Tie> FindTies(db::Connection& year, long trnId, TieEngine engine)
{
    // Ordered by MdlDefMId, so FindTie's first element is the document's oldest tie to the engine.
    const auto rs = year.query("SELECT MdlDefMId, EngnFrTrnId FROM MdlsDefM WHERE MdlId = ? AND EngnId = ? "
                               "AND MdlFrTrnId = ? ORDER BY MdlDefMId",
                               {kDocumentModule, static_cast<int>(engine), trnId});
    std::vector<Tie> ties;
    for (const auto& row : rs)
        ties.push_back({static_cast<long>(row[0].toInt()), static_cast<long>(row[1].toInt())});
    return ties;
}

std::optional<Tie> FindTie(db::Connection& year, long trnId, TieEngine engine)
{
    const auto ties = FindTies(year, trnId, engine);
    if (ties.empty())
        return std::nullopt;
    return ties.front();
}

long WriteTie(db::Connection& year, long knownTieId, long trnId, const QDate& docDate, TieEngine engine,
              long postedId, const QString& engnDat)
{
    const db::Fields tie{{"MdlId", kDocumentModule}, {"MdlEntType", "1"},     {"MdlFrDate", docDate},
                         {"MdlToDate", docDate},     {"MdlFrTrnId", trnId},   {"MdlToTrnId", trnId},
                         {"EngnId", static_cast<int>(engine)}, {"EngnDat", engnDat}, {"EngnEntType", "1"},
                         {"EngnFrTrnId", postedId},  {"EngnToTrnId", postedId}};
    // A known tie that still exists is rewritten and keeps its id; an id of 0, or one whose row is
    // gone, gets a fresh row.
    if (rowExists(year, "MdlsDefM", "MdlDefMId", knownTieId)) {
        db::UpdateRow(year, "MdlsDefM", tie, "MdlDefMId", knownTieId);
        return knownTieId;
    }
    const long id = nextId(year, "MdlsDefM", "MdlDefMId");
    db::Fields cols{{"MdlDefMId", id}};
    cols.insert(cols.end(), tie.begin(), tie.end());
    db::InsertRow(year, "MdlsDefM", cols);
    return id;
}

void DeleteTie(db::Connection& year, long tieId)
{
    year.execute("DELETE FROM MdlsDefM WHERE MdlDefMId = ?", {tieId});
}

StockPosting::StockPosting(db::Connection& year, StockFamily family, bool movesStock)
    : cn_(year), family_(family), moves_(movesStock)
{
}

long StockPosting::writeHeader(const StockHeader& h, long knownId)
{
    const FamilyTables t = tablesOf(family_);
    // An entry that another document holds now is never touched: the document then gets a new one.
    const bool stands = rowExists(cn_, t.header, t.headerKey, knownId);
    // Both must hold. Example: knownId 12 now held by another document gives stands true and known
    // false, so its lines stay and a new entry is added; knownId 12 removed gives stands false,
    // and stray lines under 12 are deleted.
    const bool known = stands && isOwnEntry(cn_, t, knownId, h);
    // Lines of the document's own entry go in every case: they are written anew, or the document no
    // longer moves stock; lines left behind by a header removed elsewhere go too.
    if (knownId > 0 && (known || !stands))
        deleteLines(cn_, t, knownId);
    // Only an entry proved to be the document's own is removed; entryId_ 0 makes later addLine
    // calls do nothing and makes writeTie drop the tie.
    if (!moves_) {
        if (known)
            cn_.execute(std::string("DELETE FROM ") + t.header + " WHERE " + t.headerKey + " = ?", {knownId});
        entryId_ = 0;
        return 0;
    }
    // DocPrefix and DocNo are left out: an update runs only when they already match, and they are
    // written below only for a new entry.
    db::Fields header{{"NewID", h.newId},     {"OldId", h.oldId},       {"LocId", h.locId},
                      {"SManId", h.sManId},   {"GdnId", h.gdnId},       {"DocId", h.docId},
                      {"DocDate", h.docDate}, {"PartyId", h.partyId},   {"SttsId", h.sttsId},
                      {"LinkId", h.linkId},   {"UserId", h.userId}};
    header.insert(header.end(), h.extra.begin(), h.extra.end());
    if (known) {
        db::UpdateRow(cn_, t.header, header, t.headerKey, knownId);
        entryId_ = knownId;
        return entryId_;
    }
    entryId_ = nextId(cn_, t.header, t.headerKey);
    db::Fields cols{{t.headerKey, entryId_}, {"DocPrefix", h.docPref}, {"DocNo", h.docNo}};
    cols.insert(cols.end(), header.begin(), header.end());
    db::InsertRow(cn_, t.header, cols);
    return entryId_;
}

void StockPosting::addLine(const StockLine& l)
{
    if (!moves_ || entryId_ <= 0)
        return;
    const FamilyTables t = tablesOf(family_);
    // The first line reads the next id and later lines count on from it: if the read gives 41,
    // lines get 41, 42, 43 in call order.
    if (nextLineId_ == 0)
        nextLineId_ = nextId(cn_, t.lines, t.lineKey);
    db::Fields line{{t.lineKey, nextLineId_++}, {t.headerKey, entryId_}, {"SrNo", l.srNo},
                    {"PrdId", l.prdId}, {"Qty", l.qty}, {"UnitId", l.unitId}, {"Rate", l.rate}};
    line.insert(line.end(), l.extra.begin(), l.extra.end());
    db::InsertRow(cn_, t.lines, line);
}

long StockPosting::writeTie(long knownTieId, long trnId, const QDate& docDate, const QString& engnDat)
{
    // With no entry, the known tie is removed, so no tie is left naming an entry this save
    // removed.
    if (entryId_ <= 0) {
        if (knownTieId > 0)
            DeleteTie(cn_, knownTieId);
        return 0;
    }
    return WriteTie(cn_, knownTieId, trnId, docDate, tablesOf(family_).engine, entryId_, engnDat);
}

void DeleteStockEntry(db::Connection& year, long entryId, StockFamily family)
{
    const FamilyTables t = tablesOf(family);
    deleteLines(year, t, entryId);
    year.execute(std::string("DELETE FROM ") + t.header + " WHERE " + t.headerKey + " = ?", {entryId});
}

void DeleteDocumentStock(db::Connection& year, long trnId, StockFamily family)
{
    const FamilyTables t = tablesOf(family);
    // The owner's identity comes from SP, so that its own entries can be told from entries whose
    // id another document has taken since.
    const auto owner = year.query("SELECT NewID, OldId, DocId, DocPref, DocNo FROM SP WHERE SPId = ?", {trnId});
    StockHeader own;
    if (!owner.empty()) {
        own.newId = static_cast<int>(owner.at(0, 0).toInt());
        own.oldId = static_cast<int>(owner.at(0, 1).toInt());
        own.docId = static_cast<int>(owner.at(0, 2).toInt());
        own.docPref = owner.at(0, 3).toQString();
        own.docNo = static_cast<long>(owner.at(0, 4).toInt());
    }
    for (const Tie& tie : FindTies(year, trnId, t.engine)) {
        // With the document gone there is nothing to tell its entries by: what its ties name goes.
        if (owner.empty() || isOwnEntry(year, t, tie.postedId, own))
            DeleteStockEntry(year, tie.postedId, family);
        // The tie goes in every case, also when its entry is left to another document.
        DeleteTie(year, tie.tieId);
    }
}

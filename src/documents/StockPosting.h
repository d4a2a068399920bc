#pragma once

// The stock entry a document posts (SF1 header, SF2 lines; the automatic production documents post
// into PSF1 and PSF2 the same way) and the tie rows (MdlsDefM) that bind a document to every row it
// posted: its stock entry, its voucher, its production-stock entry. A later edit or delete finds what
// the document posted through its ties, never through ids a window remembered.
//
// Every write runs on the caller's open transaction on the year file; ids are read there, just before
// the row is added.

#include "db/Connection.h"
#include "db/InsertRow.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// MdlsDefM.MdlId of this program's documents.
inline constexpr int kDocumentModule = 19;

// MdlsDefM.EngnId: what the tie points at.
enum class TieEngine { Voucher = 1, Stock = 2, Production = 3 };

struct Tie {
    long tieId = 0;      // MdlDefMId
    long postedId = 0;   // EngnFrTrnId: the File1Id, SF1Id or PSF1Id
};

// The document's first tie to the engine (lowest MdlDefMId); nothing when it has none. `trnId` is the
// document's own id (SPId).
std::optional<Tie> FindTie(db::Connection& year, long trnId, TieEngine engine);
// Every tie of the document to the engine, by MdlDefMId.
std::vector<Tie> FindTies(db::Connection& year, long trnId, TieEngine engine);

// Writes the tie of the document to a posted row: rewrites the row `knownTieId` when it still
// exists, else adds one. Returns its id.
long WriteTie(db::Connection& year, long knownTieId, long trnId, const QDate& docDate, TieEngine engine,
              long postedId, const QString& engnDat);
void DeleteTie(db::Connection& year, long tieId);

// The two table pairs a stock entry can live in.
enum class StockFamily {
    Stock,        // SF1/SF2, tied with TieEngine::Stock
    Production    // PSF1/PSF2, tied with TieEngine::Production
};

struct StockHeader {
    int newId = 0;
    int oldId = 0;
    int locId = 0;
    int docId = 0;
    QString docPref;     // written only when the entry is added
    long docNo = 0;      // written only when the entry is added
    QDate docDate;
    long partyId = 0;
    QString sttsId;
    int userId = 0;
    // 0 from the document windows; a challan imported from another company keeps its salesman and
    // godown (as the open company knows them) and its link id.
    long sManId = 0;
    long gdnId = 0;
    long linkId = 0;
    // Columns beyond the document's own that a caller writes with the entry (a merged entry's cost
    // centre and spare text); names come from code only.
    db::Fields extra = {};
};

struct StockLine {
    int srNo = 0;
    long prdId = 0;
    double qty = 0;
    long unitId = 0;
    double rate = 0;
    // Columns beyond the document's own, as for the header.
    db::Fields extra = {};
};

// The stock entry of one save.
class StockPosting {
public:
    // A document that moves no stock (an invoice marked so, or one whose base moved the stock
    // already) posts no entry: writeHeader then removes an entry an earlier save made.
    StockPosting(db::Connection& year, StockFamily family, bool movesStock);

    // Rewrites the entry `knownId` when it is still the document's own (same company, year, kind,
    // prefix and number; its lines are removed, to be written anew), else adds one: an entry another
    // document has taken the id of since is left as it is. Returns the entry's id, 0 for a document
    // that moves no stock.
    long writeHeader(const StockHeader& header, long knownId);
    // Adds a line to the entry written by writeHeader; nothing for a document that moves no stock.
    void addLine(const StockLine& line);
    // Ties the document to its entry (adds or rewrites the tie `knownTieId`); with no entry, removes
    // that tie. Returns the tie's id, 0 when there is none.
    long writeTie(long knownTieId, long trnId, const QDate& docDate, const QString& engnDat);

    long entryId() const { return entryId_; }

private:
    db::Connection& cn_;
    StockFamily family_;
    bool moves_;
    long entryId_ = 0;
    long nextLineId_ = 0;   // read at the first line, counted on after: the save holds the write lock
};

// Removes a stock entry with its lines.
void DeleteStockEntry(db::Connection& year, long entryId, StockFamily family);

// Removes every stock entry the document (an SP row) is tied to, with the ties. An entry whose id
// another document has taken since is left to that document; with the document's SP row gone
// already, every entry its ties name goes.
void DeleteDocumentStock(db::Connection& year, long trnId, StockFamily family);

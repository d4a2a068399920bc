#pragma once

// Link offers and draws, shared by every document save: a saved document publishes itself once per
// link definition whose base is its kind (an offer, LnkNew1, with its offered lines, LnkNew2); a
// document made from links records what it took (a draw header LnkTrn1, a draw-base row LnkTrn2 per
// base, a drawn row LnkTrn3 per line). Draws name their base by (AgQDefId, DocType, TrnId), never by
// the offer's id, so offers can be rewritten without breaking the draws against them.
//
// Every write runs on the caller's open transaction on the year file; ids are read there. The rows of a
// document's lines (offered, draw-base and drawn rows) take the largest id read at their table's first
// row and count on from it: the write lock is the save's from its start, and nothing else adds link
// rows while a posting writes.

#include "db/Connection.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

// What a document says about itself in its offers and its draw header.
struct LinkDocument {
    QString docType;          // link document type (DocTypeSP, DocTypeOrder, DocTypeSchedule)
    long trnId = 0;           // its own id (SPId, SPOrdId, SpOrdSchId)
    long sf1Id = 0;           // its stock header, 0 when it moves no stock
    int docId = 0;            // document kind
    QString docPref;
    long docNo = 0;
    QDate docDate;
    int grpId = 0;            // the party's account group
    int actId = 0;            // the party
    double docAmt = 0;        // net amount
    QDate periodFrom;         // LnkNew1FrDt / LnkNew1ToDt: a schedule's period, else the day of saving
    QDate periodTo;
};

// One line as it goes into an offered or a drawn row.
struct LinkLine {
    int srNo = 0;
    int prdId = 0;
    double qty = 0;
    double rate = 0;
    QString remark;
};

// A drawn line whose base offer is gone (deleted, rewritten away, or the line never had one).
class MissingBaseOffer : public std::runtime_error {
public:
    explicit MissingBaseOffer(long offerId)
        : std::runtime_error("base offer " + std::to_string(offerId) + " not found"), offerId_(offerId) {}
    long offerId() const { return offerId_; }

private:
    long offerId_;
};

// The link writes of one save. Construct it inside the save's transaction.
class LinkPosting {
public:
    LinkPosting(db::Connection& year, int newId, int oldId, int locId, int userId);

    // For each definition: finds the document's offer or adds one, writes its columns and removes its
    // offered lines. The offers written are those that addOfferedLine fills.
    void writeOffers(const LinkDocument& doc, const std::vector<int>& definitionIds);
    const std::vector<long>& offerIds() const { return offerIds_; }
    // Adds the line to each offer written by writeOffers.
    void addOfferedLine(const LinkLine& line);

    // The draw header: the row `drawHeaderId` when it is still the document's own, its draw-base and
    // drawn rows removed (addDrawnLine writes every line anew, so that a resave never counts a line
    // twice), else a new one. Returns its id.
    long writeDrawHeader(const LinkDocument& doc, int agQDefId, long drawHeaderId);
    // The drawn row of one line taken from the base offer `baseOfferId`; the first line of each base
    // also writes the draw-base row, copied from the base's offer. Throws MissingBaseOffer.
    void addDrawnLine(long baseOfferId, const LinkLine& line);
    long drawHeaderId() const { return drawHeaderId_; }

private:
    db::Connection& cn_;
    int newId_;
    int oldId_;
    int locId_;
    int userId_;
    std::vector<long> offerIds_;
    long drawHeaderId_ = 0;
    std::map<long, long> drawBaseRows_;   // base offer id -> its draw-base row
    long nextOfferedLineId_ = 0;           // 0: not read yet
    long nextDrawBaseRowId_ = 0;
    long nextDrawnLineId_ = 0;
};

// Serial of a product's line in the document `steps` link steps back from the base of a drawn line:
// its offer's TrnId, DocType and year (FindBaseLineSrNo), read inside the save.
using BaseLineFinder = std::function<int(db::Connection& year, int steps, long prdId, long trnId,
                                         const QString& docType, int baseOldId)>;

// The root serials (SPDet.PrdExt4) a save stores for its drawn lines: the serial of the product's
// line in the document `steps` links back, found from the base offer of each line (read once per
// offer, inside the save's transaction); 0 for a line without a base or when the chain yields
// nothing.
class RootLineSerials {
public:
    RootLineSerials(db::Connection& year, int steps, BaseLineFinder finder);
    int serialOf(long baseOfferId, long prdId);

private:
    struct Base {
        long trnId = 0;
        QString docType;
        int oldId = 0;
    };
    db::Connection& cn_;
    int steps_;
    BaseLineFinder finder_;
    std::map<long, Base> bases_;   // base offer id -> the base it names
};

// Reads and removals over the link tables of the year file; inside a transaction they take part in it.

// The offers a document published (any definition).
std::vector<long> OffersOf(db::Connection& year, int newId, int oldId, const QString& docType, long trnId);
// The document's draw header, 0 when it was not made from links.
long DrawHeaderOf(db::Connection& year, const QString& docType, long trnId);
// Whether a later document drew on this one (the company's and year's document of the type and id),
// through any definition. A draw names its base by type and id and copies the base's number and date
// from the offer it drew on; a base carried over from an earlier year can share the id of one of this
// year's documents, so only draws whose copy matches one of this document's own offers count.
bool IsDrawnOn(db::Connection& year, int newId, int oldId, const QString& docType, long trnId);
// Whether a later document drew on this offer: a draw-base row names its definition, type and id
// and carries its kind, number and date.
bool IsOfferDrawnOn(db::Connection& year, long lnkNew1Id);
// Removes every offer of the document with its offered lines.
void DeleteOffers(db::Connection& year, int newId, int oldId, const QString& docType, long trnId);
// Removes the document's draw: header, draw-base rows and drawn rows.
void DeleteDraw(db::Connection& year, const QString& docType, long trnId);


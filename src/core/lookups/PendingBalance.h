#pragma once

// The open balance of a base document's lines, counted over every year file of the company (read
// through the connections YearFile.h keeps), and the walks back along a chain of links.

#include "YearFile.h"
#include "db/Connection.h"

#include <string>
#include <QDate>
#include <QString>

#include <map>
#include <optional>

// A base document as its offer row (LnkNew1) names it. The definitions whose base is the sales order
// serve orders (type "2") and their schedules (type "3") alike, so `docType` is part of the search for
// the offer (an empty one matches any type); the draws are matched to the offer's own DocType.
struct BaseDocKey {
    int agQDefId = 0;
    int newId = 0;
    int oldId = 0;       // the base's financial year
    QString docType;
    int docId = 0;
    QString docPref;     // compared trimmed and in capitals
    long docNo = 0;
    QDate docDate;       // offers dated after it do not count
    long actId = 0;
};

// The condition that the draw-base row `t2` (LnkTrn2) drew on the offer `n1` (LnkNew1): the same
// definition, link document type and TrnId, and the kind, prefix, number and date that the draw
// copied from the offer. A base carried over from an earlier year can share its TrnId with one of
// this year's documents; the copied identity keeps each to its own draws. A prefix left Null (rows
// carried in from elsewhere) is the empty prefix.
inline constexpr const char* kDrawOnOffer =
    "t2.TrnId = n1.TrnId AND t2.AgQDefId = n1.AgQDefId"
    " AND upper(trim(t2.DocType)) = upper(trim(n1.DocType))"
    " AND t2.DocId = n1.DocId AND t2.DocNo = n1.DocNo"
    " AND upper(trim(ifnull(t2.DocPref, ''))) = upper(trim(ifnull(n1.DocPref, '')))"
    " AND substr(t2.DocDate, 1, 10) = substr(n1.DocDate, 1, 10)";

// A delivery challan that an invoice (165 or 161) bills whole by its number (the invoice's SP.DCGRN)
// is billed as surely as one drawn through links: under a definition whose target is an invoice, the
// bill counts as a draw of the challan's whole offer, every product's whole offered quantity. The
// balance counts it whatever the invoice's date (an invoice may be dated before the challan it
// bills); a report of a period counts it when the invoice is dated on or before the period's end.
// Only an invoice row of the challan's own company and year, in the file that holds the challan, can
// name it: an offer carried over from an earlier year shares its TrnId with this year's own
// documents. Gives the condition that the offer `n1` is of a challan so billed by an invoice row `b`
// of the company `company` and the year `year` (SQL, usually bound parameters) that also meets `bill`
// (a condition on `b`, such as its date or its id); the invoice is found through the year file's
// index on SP.DCGRN.
std::string OfferBilledByNumber(const std::string& company, const std::string& year, const std::string& bill);

// Whether a challan's bill by number counts as a draw under the link definition: its target is an
// invoice (AgQDef.DocId2 165 or 161), read in the company's master file (gcnMaster). Database
// failures, a master file not open among them, are thrown.
bool DefinitionDrawsBillsByNumber(int agQDefId);

// The invoice whose own bill by number a balance leaves out (0: none): the invoice being saved, which
// may bill by its number the challan it draws from as stored, merged or imported.
struct OwnBill {
    int oldId = 0;
    long spId = 0;
};

// Balance per product (PrdId): offered in the base's own year file less drawn in every year file,
// a challan's bill by number included. A product that is neither offered nor drawn is absent (its
// balance is 0).
using PendingBalances = std::map<long, double>;

// The base document an offer row (LnkNew1) of the file names; nothing when there is no such row.
// Database failures are thrown.
std::optional<BaseDocKey> BaseOfOffer(db::Connection& year, long lnkNew1Id);

// The balances of every product of one base document for one link definition. The company's years
// are read from OldMst through `sys` (a system-database connection); each year file is read once with
// one statement, on a connection kept for the run (the open year's file through gcnYear, so a save's
// own rows are seen).
//
// A year file that cannot be opened or read, or a year that names no file, is shown to the user in a
// message naming it and gives no value (std::nullopt): a balance that leaves out a year would be
// wrong. The caller stops there; the message has been shown. While a save's transaction is open on
// any connection the failure is thrown instead, so that the save is rolled back.
std::optional<PendingBalances> GetPendingQtysAllYears(const BaseDocKey& base, db::Connection& sys,
                                                      const OwnBill& leftOut = {});

// The one statement both look-ups run on each year file, so that a measurement against the bare engine
// runs the very same work. Parameters: ?1 AgQDefId, ?2 ActId, ?3 NewId, ?4 OldId, ?5 DocId, ?6 DocNo,
// ?7 DocPref (trimmed, in capitals), ?8 DocDate (ISO), ?9 1 in the base's own year file else 0, ?10 PrdId
// or null for every product, ?11 the base's link document type ('' for any), ?12 1 when a challan's
// bill by number counts as a draw under the definition (DefinitionDrawsBillsByNumber) else 0, ?13 the
// SPId of the invoice whose own bill is left out (0: none). Rows: (1 offered or 2 drawn, PrdId,
// quantity).
extern const std::string kPendingBalanceStatement;

// The balance of one product, by the same statement limited to that product; failures as above.
std::optional<double> GetPendingQtyAllYears(int agQDefId, int newId, int oldId, const QString& docType, int docId,
                                            const QString& docPref, long docNo, const QDate& docDate, long actId,
                                            long prdId, db::Connection& sys);

// The file of the open company's year `oldId`: the open year's (gcnYear, for 0 too), else the one
// OldMst names (read through gcnSys), opened once for the run (the reference stays valid until the
// kept year-file connections are closed). A year that names no file, or a file that cannot be
// opened, is thrown as a db::DbError naming it.
db::Connection& YearFileOf(int oldId);
// The same for the year `oldId` of the company `newId`, OldMst read through `sys`: for callers handed
// their files and company rather than reading the open ones.
db::Connection& YearFileOf(db::Connection& sys, int newId, int oldId);

// Walks `steps` - 1 links back from the document (`trnId`, `docType`) of the open year (gcnYear) and
// gives the LnkNew1Id of the offer of the document reached; a broken chain gives what was found so
// far, 0 at worst; `steps` of 1 or less gives 0. At each level the base is the offer whose
// definition, type, id, kind, number and date the draw copied. Database errors are thrown to the
// caller.
long FindBaseLinkId(int steps, long trnId, const QString& docType);

// The same walk following the product's draws, from a base of the year `baseOldId` (the OldId of
// the offer a line was drawn from; 0 for the open year); gives the SrNo of the product's offered
// line in the document reached, 0 when none was found. A base carried over from an earlier year
// drew its own bases in that year's file, where its id names it (in the open year's file the same
// id is another document): each level is read in the file of the year its document belongs to,
// named by OldMst through gcnSys. A year that names no file, or a file that cannot be opened, is
// thrown as a db::DbError, like any database error.
int FindBaseLineSrNo(int steps, long prdId, long trnId, const QString& docType, int baseOldId);

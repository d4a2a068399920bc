#pragma once

// What the pending-line selection lists and keeps: a party's base offers under one link definition,
// the lines still open on one of them, and the ticks the user made across bases.

#include "PendingLineReceiver.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace shell {

// The party's name (ActMst.ActName); the empty text when there is no such account.
QString PartyName(db::Connection& master, long actId);

struct BaseOfferRow {
    long lnkNew1Id = 0;
    QString docType;
    int docId = 0;
    QDate docDate;
    QString docPref;
    long docNo = 0;
    QString dcNo;   // the base's SP.DCNo for an SP-family base; empty for an order or schedule

    QString docNoText() const { return docPref + QString::number(docNo); }
    QString dateText() const;   // "dd/MM/yyyy"
};

// The party's offers (LnkNew1 of the open year file) under the definition, dated up to `upTo`, in
// date order and then by prefix and number run together as text. `year` is the file of the open
// year `openOldId`. The base's SP row is looked up in the base's own year file (through OldMst on
// `sys`), so an offer carried from an earlier year shows that year's challan number, never that of
// an unrelated document of the open year. Database failures are thrown (db::DbError).
std::vector<BaseOfferRow> LoadBaseOffers(db::Connection& year, int openOldId, db::Connection& sys, long agQDefId,
                                         int newId, long actId, const QDate& upTo);

struct PendingLineRow {
    long prdId = 0;
    QString prdCode;   // empty when the product is not in the master
    QString prdName;
    double balance = 0;
    double rate = 0;   // rounded to two decimals, as listed
    long lnkNew2Id = 0;
    long lnkNew1Id = 0;
    int srNo = 0;

    QString balanceText() const;   // the balance as a plain number ("70", "12.5")
    QString rateText() const;      // FormatNum
    SelectedPendingLine selection() const;
};

// The products of one offer whose balance over every year file of the company is above zero, one
// row per product (several lines of a product give their summed balance and the rate, ids and
// serial of the first line by serial), ordered by LnkNew2Id compared as text. Balances come from the
// shared pending-balance look-up; std::nullopt when it could not be worked out (a year file that
// cannot be read: the user has been told). No offer with that id gives an empty list.
// Other database failures are thrown (db::DbError).
std::optional<std::vector<PendingLineRow>> LoadPendingLines(db::Connection& year, db::Connection& master,
                                                            db::Connection& sys, long lnkNew1Id);

// The ticks the user has made while the selection is open, on every base shown. A line is known by
// its offered line and offer together; rows are kept in the order the lines were first ticked and
// leave only through reset().
class PendingLineSelection {
public:
    struct Row {
        SelectedPendingLine line;
        bool ticked = false;
    };

    // A known line takes the new state; an unknown one is added when ticked, ignored when not.
    void store(const SelectedPendingLine& line, bool ticked);
    // The state kept for a line; std::nullopt for a line never ticked.
    std::optional<bool> state(long lnkNew2Id, long lnkNew1Id) const;
    void reset() { rows_.clear(); }

    const std::vector<Row>& rows() const { return rows_; }
    std::vector<SelectedPendingLine> tickedLines() const;

private:
    std::vector<Row> rows_;
};

} // namespace shell

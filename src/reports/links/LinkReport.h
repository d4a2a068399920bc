#pragma once

// The pending and executed link reports without their windows: the inputs' checks, the lists the
// windows offer, the filling of the work tables (DataWork.mdb: TrnTmp, one row per base document of
// a run, and TrnDetTmp, one row per product of a base) under a run id of their own, and the request
// that hands one run to the report template RptPend_NonPend.
//
// For one link definition (AgQDef) each base is an offer (LnkNew1) of the open year file. Per
// product of the offer:
//   offered  the sum of its offered lines (LnkNew2);
//   drawn    the sum of the drawn rows (LnkTrn3) of the draws on that offer (kDrawOnOffer, which also
//            tells a base carried over from an earlier year from this year's document of the same
//            id) whose draw header (LnkTrn1) is dated inside the period;
//   pending  offered - drawn, listed when above 0;
//   executed drawn, listed when not 0 and not above offered.

#include "ReportRequest.h"
#include "Settings.h"
#include "db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace linkreport {

enum class ReportKind { Pending, Executed };

// What the user chose on the window, as the checks see it.
struct Inputs {
    bool singleDocument = false;   // chkSingle
    QString docNo;                 // txtDocNo: prefix and number run together
    QDate from, to;                // DTPFrDt, DTPToDt
    bool selectParty = false;      // OptSelect
    long partyId = 0;              // the party accepted (0: none)
    bool selectProduct = false;    // OptSelPrd
    long productId = 0;            // the product accepted (0: none)
};

// The control a refused check puts the focus on.
enum class FocusTarget { Stay, DocNo, FromDate, ToDate, Party, Product };

struct Refusal {
    QString text;
    QString title;
    FocusTarget focus = FocusTarget::Stay;
};

// ValidateFilters: the checks before a run, in their order; the first failure is given. The
// executed report also holds the period to the financial year [yearFirst, yearLast].
std::optional<Refusal> ValidateFilters(ReportKind kind, const Inputs& in, const QDate& yearFirst,
                                       const QDate& yearLast);

// What a run selects. Texts are used as typed; they reach SQL only as bound values.
struct Filters {
    int agQDefId = 0;              // 0 when no link definition was accepted
    bool singleDocument = false;
    QString docNo;                 // single-document mode: trimmed, matched to prefix + number
    QDate from, to;                // the period of the bases (period mode) and of the draws
    QString jobWork, colour;       // TxtJW, TxtColor
    long partyId = 0;              // 0: every party
    long productId = 0;            // 0: every product
};

// The files and the open company and year a run works on.
struct RunFiles {
    db::Connection& work;          // DataWork.mdb
    db::Connection& year;          // the open year file
    int newId = 0;
    int oldId = 0;
    QDate yearFirst, yearLast;
};

// A base's own document (SP, SPOrd, or the SPOrd of an SPOrdSch) as the work row copies it.
struct BaseDocument {
    QString idMark1;   // job-work mark
    QString idMark2;   // colour
    long actId = 0;    // the account shown for the base
};

// MarkFilterOk: whether a base of the link document type passes the job-work and colour filter,
// judged on its own document (nothing when it was not found). Document bases ("1") are not filtered;
// order and schedule bases must carry the mark and the colour given (trimmed, letter case ignored).
bool MarkFilterOk(const QString& docType, const std::optional<BaseDocument>& own, const QString& jobWork,
                  const QString& colour);

// Told after each step of the build (its reads, then each base): how many are done of how many.
// Answering false stops the run, which then keeps nothing.
using Progress = std::function<bool(int done, int total)>;

struct RunResult {
    bool ok = false;
    QString failure;        // !ok: what went wrong, worded for the user; nothing of the run was kept
    bool stopped = false;   // !ok: the progress stopped the run (no failure to tell); nothing was kept
    long runId = 0;         // the run id the run took
    long rowsRunId = 0;     // the run id whose rows stand in the work tables (0: none); after a failed
                            // clean-up the previous run's. It is also the run id the report selects:
                            // an id that no row holds may be taken by another user's run meanwhile,
                            // and 0, which no run takes, selects nothing
    int bases = 0;          // offers found
    int baseRows = 0;       // TrnTmp rows written
    int productRows = 0;    // TrnDetTmp rows written
    QDate from, to;         // the period counted (the pending report's single-document mode: the year)
};

// The builds. First the rows of the window's previous run (`previousRunId`) are removed in a
// transaction of their own; then the run's rows are written in one transaction whose start takes the
// work file's write lock, so that the run id (largest TmpId plus one) and the row ids read inside it
// stay this run's. Any failure rolls the run back and is given in `failure`; a failure of the
// clean-up stops before the run.
// BuildPendingList: bases of any year stored in the open year file, each read in its own year's file.
RunResult BuildPendingList(const RunFiles& files, const Filters& filters, long previousRunId,
                           const Progress& progress = {});
// BuildExecutedList: bases of the open year only.
RunResult BuildExecutedList(const RunFiles& files, const Filters& filters, long previousRunId,
                            const Progress& progress = {});

// Removes the rows of both work tables under the run id, in one transaction. Failures are thrown.
void DeleteRunRows(db::Connection& work, long runId);

// The request of a run: template RptPend_NonPend.rpt, the selection of the run id, the company
// texts with the phone and the second phone joined into one CompPhone ("phone / second phone"; the
// template drops the slash left dangling when one is empty), then the heading RptHdng (" Pending
// <base kind> Report         From Date dd-MM-yyyy To Date dd-MM-yyyy", " Executed ..." for the
// executed report); the work file in slots 0 and 1 and the master file in slots 2 and 3. Destination
// and output file are the caller's.
report::ReportRequest LinkReportRequest(ReportKind kind, long runId, const QString& baseKindName, const QDate& from,
                                        const QDate& to);

// FillLinkLists' link list: the names of the company's link definitions, as the file gives them.
std::vector<QString> LinkNames(db::Connection& master, int newId);
// The company's link definition by name (trimmed, letter case ignored). Failures are thrown.
std::optional<LinkDefinition> LinkByName(db::Connection& master, int newId, const QString& name);

} // namespace linkreport

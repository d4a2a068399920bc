#pragma once

// One merge run, as "&Ok" of the merge window starts it: the run log made anew with its header,
// the master phases when asked for, then the document kinds, each phase in a transaction of its own.
// Plain code: the window only gathers the choices and shows the progress.

#include "MergeRunner.h"
#include "MergeSource.h"

#include <QDateTime>

#include <array>
#include <functional>

namespace merge {

inline const QString kMergeLogName = QStringLiteral("DEzoza.log");

// The open company and year the run writes into.
struct MergeDestination {
    db::Connection* master = nullptr;   // the company's master database (gcnMaster)
    db::Connection* year = nullptr;     // the year's database (gcnYear)
    db::Connection* dataSet = nullptr;  // the program folder's list of document kinds (gcnDataSet)
    QString programFolder;              // where the run log goes
    QString companyName;
    int companyId = 0;                  // gNewId
    int yearId = 0;                     // gOldId
    int userId = 0;                     // gUserId
    int locId = 0;                      // gLocId
    QString sttsId;                     // gSttsId: the status of a document entered normally
    QString engnDat;                    // gEngnDat: the text the tie rows carry
    QDate yearFrom, yearTo;             // gFrDt, gToDt
};

// The company and year open in the program (the globals).
MergeDestination OpenDestination();

// The document boxes of the merge window, in the order their kinds run.
enum class DocumentKind {
    DeliveryChallan, GRN, Sales, Purchase, SalesReturn, PurchaseReturn, OpeningBalance, OpeningStock,
    Quotation, ExcessOfStock, ShortageOfStock, SalesOrder, PurchaseOrder, CashDeposit, CashWithdrawal,
    ReceiptVoucher, PaymentVoucher, JournalVoucher, DebitNote, CreditNote,
};
constexpr int kDocumentKinds = 20;

struct MergeOptions {
    bool masters = false;
    std::array<bool, kDocumentKinds> documents{};
    bool document(DocumentKind k) const { return documents[static_cast<std::size_t>(k)]; }
};

// The document part of a run, after the masters (and their closing empty line); it runs its kinds
// through the runner, which stops at the first failure.
using DocumentMerge =
    std::function<void(MergeRunner&, const MergeSource&, const MergeDestination&, const MergeOptions&)>;

struct MergeOutcome {
    bool logCreated = false;
    QString logError;                        // why the log could not be made; nothing was merged
    std::optional<PhaseFailure> failure;     // the phase that failed and was rolled back
    std::vector<PhaseFailure> failedKinds;   // the kinds of documents rolled back while the run went on
    QStringList committed;                   // the phases that stay, in run order
};

MergeOutcome RunMerge(const MergeSource& source, const MergeDestination& destination, const MergeOptions& options,
                      ProgressSink& progress, const QDateTime& now, const DocumentMerge& documents = {});

} // namespace merge

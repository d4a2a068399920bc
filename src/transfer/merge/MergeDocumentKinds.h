#pragma once

// The kinds of documents a merge carries, each in the transaction the dispatcher gives it (one per
// kind, MergeRunner::runKind): what it reads from the source year, what it writes into the open
// year, and the count line it gives with what it left out.

#include "MergeDocumentScope.h"

namespace merge {

// What the dispatcher hands a kind.
struct KindRun {
    QString label;                    // its count line's label
    QString classCode;                // DocClassCode: the bill kinds choose their voucher accounts by it
    std::vector<int> docIds;          // DocIdList of a kind kept in SP, SF1 or SPOrd
    std::vector<QString> voucherIds;  // DocIdList of a voucher kind: File1 keeps its kind as text
};

using KindMerge = std::vector<CountLine> (*)(const DocumentMergeContext&, const KindRun&, ProgressSink&);

// Challans, goods received notes and the like: header, lines, stock entry, offers, special fields.
std::vector<CountLine> MergeStockDocs(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Invoices and returns: as the stock documents, the stock only when they move it, and a voucher.
std::vector<CountLine> MergeBillDocs(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Quotations (document id 77): header, lines and terms.
std::vector<CountLine> MergeQuotations(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Opening stock (document id 85), when the source year begins inside the open one.
std::vector<CountLine> MergeOpeningStock(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Excess and shortage of stock: stock entries of their own.
std::vector<CountLine> MergeStockAdjustments(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Orders with their lines, terms, special fields, offers and delivery schedules.
std::vector<CountLine> MergeOrders(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Receipts, payments, journals and notes, their amounts posted bill by bill on account.
std::vector<CountLine> MergeVouchers(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Cash deposits, with the notes deposited, and cash withdrawals: every line on the cash account.
std::vector<CountLine> MergeCashDeposits(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
std::vector<CountLine> MergeCashWithdrawals(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);
// Opening balances, when the source year begins inside the open one, posted bill by bill on account.
std::vector<CountLine> MergeOpeningBalances(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p);

// Whether the first day of the source year lies inside the open financial year: the opening stock
// and the opening balances are carried only then.
bool SourceYearBeginsInside(const DocumentMergeContext& c);

} // namespace merge

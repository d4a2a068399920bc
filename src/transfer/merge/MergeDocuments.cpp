/*
 * Drives the document part of a run. It opens the source financial year, builds one
 * DocumentMergeContext for all kinds, and walks the fixed table of kinds in order. Each ticked
 * kind becomes a MergePhase that the runner executes in its own transaction. The phase's function
 * resolves the kind's document ids, from the data-set's DocIdDef for class kinds, and calls the
 * kind's merge function. One MergedRows instance lives across the kinds, and the runner's result
 * after each kind decides whether that kind's pending copies are kept for later kinds to find or
 * forgotten.
 */
#include "MergeDocuments.h"

#include "MergeDocumentKinds.h"

#include "lookups/DocumentKinds.h"

#include <stdexcept>

namespace merge {

namespace {

// Where a kind's document ids come from.
enum class Ids {
    Class,   // the kinds DocIdDef lists under a class code
    Fixed,   // a fixed list
    None,    // the merge knows its own
};

// classCode is used only by class kinds to read their ids. docIds is the list a fixed kind runs
// with, and a class kind replaces it. voucherIds is passed to the kind's KindRun as it stands.
struct KindDefinition {
    DocumentKind box;
    const char* text;       // shown while it runs; names it when it fails
    const char* label;      // its count line
    Ids ids;
    const char* classCode;
    std::vector<int> docIds;
    std::vector<QString> voucherIds;
    KindMerge merge;
};

const std::vector<KindDefinition>& DocumentKinds()
{
    using K = DocumentKind;
    // Built once on first use. Its order is the order kinds run in and their lines appear, so a
    // kind earlier in the list can be found by later ones through MergedRows.
    static const std::vector<KindDefinition> kinds{
        {K::DeliveryChallan, "Delivery Challan", "Delivery Challan Merged : ", Ids::Class, "DLCH", {}, {},
         &MergeStockDocs},
        {K::GRN, "GRN", "GRN Merged : ", Ids::Class, "MRNS", {}, {}, &MergeStockDocs},
        {K::Sales, "Sales Bill", "Sales Invoice Merged : ", Ids::Class, "SALE", {}, {}, &MergeBillDocs},
        {K::Purchase, "Purchase Voucher", "Purchase Voucher Merged : ", Ids::Class, "PURC", {}, {}, &MergeBillDocs},
        {K::SalesReturn, "Sales Return", "Sales Return Merged : ", Ids::Class, "SLRT", {}, {}, &MergeBillDocs},
        {K::PurchaseReturn, "Purchase Return", "Purchase Return Merged : ", Ids::Class, "PRRT", {}, {}, &MergeBillDocs},
        {K::OpeningBalance, "Opening Balance", "Opening Balance Merged : ", Ids::None, "", {}, {},
         &MergeOpeningBalances},
        {K::OpeningStock, "Opening Stock", "Opening Stock Merged : ", Ids::None, "", {}, {}, &MergeOpeningStock},
        {K::Quotation, "Quotation", "Quotation Stock Merged : ", Ids::Fixed, "", {DocIdQuotation}, {},
         &MergeQuotations},
        {K::ExcessOfStock, "Excess of Stock", "Excess of Stock Merged : ", Ids::Class, "EXST", {}, {},
         &MergeStockAdjustments},
        {K::ShortageOfStock, "Shortage of Stock", "Shortage of Stock Merged : ", Ids::Class, "SHST", {}, {},
         &MergeStockAdjustments},
        {K::SalesOrder, "Sales Order & Schedule", "Sales Order Merged : ", Ids::Fixed, "", {1}, {}, &MergeOrders},
        {K::PurchaseOrder, "Purchase Order & Schedule", "Purchase Order Merged : ", Ids::Fixed, "", {2}, {},
         &MergeOrders},
        {K::CashDeposit, "Cash Deposit", "Cash Deposit Merged : ", Ids::Fixed, "", {}, {"62"}, &MergeCashDeposits},
        {K::CashWithdrawal, "Cash Withdrawal", "Cash Withdrawal Merged : ", Ids::Fixed, "", {}, {"63"},
         &MergeCashWithdrawals},
        {K::ReceiptVoucher, "Receipt Voucher", "Receipt Voucher Merged : ", Ids::Fixed, "", {}, {"15", "67"},
         &MergeVouchers},
        {K::PaymentVoucher, "Payment Voucher", "Payment Voucher Merged : ", Ids::Fixed, "", {}, {"16", "68"},
         &MergeVouchers},
        {K::JournalVoucher, "Journal Voucher", "JV Merged : ", Ids::Fixed, "", {}, {"64", "69"}, &MergeVouchers},
        {K::DebitNote, "Debit Note", "Debit Note Voucher Merged : ", Ids::Fixed, "", {}, {"65", "70"}, &MergeVouchers},
        {K::CreditNote, "Credit Note", "Credit Note Merged : ", Ids::Fixed, "", {}, {"66", "71"}, &MergeVouchers},
    };
    return kinds;
}

// The document ids of a class: the product's kinds of the class kept in SP by the sales, purchase
// and stock modules, in the order the data-set database lists them.
std::vector<int> ClassDocIds(db::Connection& dataSet, const QString& classCode)
{
    std::vector<int> ids;
    // DocType is trimmed and put in capitals before it is compared with classCode, so the codes in
    // the table above must already be in capitals. ORDER BY rowid keeps the order the data-set
    // stores them in.
    for (const auto& row : dataSet.query("SELECT DocId FROM DocIdDef WHERE upper(trim(DocType)) = ? "
                                         "AND MdlId IN (2, 6, 19) AND ERPDocType = '1' ORDER BY rowid",
                                         {classCode}))
        ids.push_back(static_cast<int>(row[0].toInt()));
    return ids;
}

} // namespace

void MergeTransactions(MergeRunner& runner, const MergeSource& source, const MergeDestination& d,
                       const MergeOptions& options)
{
    std::optional<SourceYear> year;
    try {
        // A database error while opening goes to runner.stop under "Documents"; an empty result
        // returns without writing anything.
        year = OpenSourceYear(source);
    } catch (const db::DbError& e) {
        runner.stop({QStringLiteral("Documents"), QString::fromStdString(e.what())});
        return;
    }
    if (!year)
        return;

    MergedRows merged;
    // Fields follow DocumentMergeContext's declared order. today is read once, so every kind of
    // the run works with the same day.
    const DocumentMergeContext context{*year->year, *source.master, *d.year,     *d.master,  source.companyId,
                                       source.yearId, year->firstDay, d.companyId, d.yearId,   d.locId,
                                       d.userId,      d.sttsId,       d.engnDat,   d.yearFrom, d.yearTo,
                                       QDate::currentDate(),          merged};
    for (const KindDefinition& kind : DocumentKinds()) {
        // The Accounts heading is written before the cash deposit kind is tested, so it appears
        // even when that kind is not ticked.
        if (kind.box == DocumentKind::CashDeposit) {
            runner.line();
            runner.line(QStringLiteral("Accounts"));
        }
        if (!options.document(kind.box))
            continue;
        const QString text = QString::fromLatin1(kind.text);
        const QString label = QString::fromLatin1(kind.label);
        const bool opening = kind.box == DocumentKind::OpeningBalance || kind.box == DocumentKind::OpeningStock;
        // The opening stock shows its text once it has run.
        const bool titleAfter = kind.box == DocumentKind::OpeningStock;
        // Opening balance and opening stock run only when SourceYearBeginsInside holds. Otherwise
        // the kind shows its title and writes a count of 0, with no phase and no transaction.
        if (opening && !SourceYearBeginsInside(context)) {
            runner.progress().showTitle(text);
            runner.line(label + QLatin1Char('0'));
            continue;
        }
        // The phase function runs later inside runKind. It captures context and d by reference,
        // both living until this function returns, and kind by reference into the static table;
        // label and text are captured by value.
        MergePhase phase{text, titleAfter ? QString() : text, d.year,
                         [&context, &kind, &d, label, text, titleAfter](ProgressSink& progress) {
                             // KindRun starts from the table's lists, and a class kind then
                             // replaces docIds with the data-set's list.
                             KindRun run{label, QString::fromLatin1(kind.classCode), kind.docIds, kind.voucherIds};
                             if (kind.ids == Ids::Class) {
                                 // A class kind cannot find its ids without the data-set
                                 // connection, so it throws inside the phase.
                                 if (!d.dataSet)
                                     throw std::logic_error("the list of document kinds is not open");
                                 run.docIds = ClassDocIds(*d.dataSet, run.classCode);
                                 // A class with no document ids gives a count line of 0 without
                                 // calling the kind's merge function.
                                 if (run.docIds.empty())
                                     return std::vector<CountLine>{{label, 0}};
                             }
                             auto lines = kind.merge(context, run, progress);
                             if (titleAfter)
                                 progress.showTitle(text);
                             return lines;
                         }};
        // runKind's result decides: true keeps this kind's pending copies for the kinds after it,
        // and false drops them.
        if (runner.runKind(phase))
            merged.keep();
        else
            merged.forget();
    }
}

} // namespace merge

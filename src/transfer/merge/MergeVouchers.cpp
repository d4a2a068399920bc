// The accounting kinds: vouchers (File1 with its File2 lines, their File3 shares and a cash
// deposit's File4 notes) and the opening balances (OpBal). The amounts of bill-wise accounts become
// open items wholly on account, through the adjustment routines the dialog itself runs on, without
// any window, inside the kind's transaction.

#include "MergeDocumentKinds.h"

#include "BillWise.h"
#include "Format.h"
#include "LibFun01.h"

#include <cmath>

namespace merge {

namespace {

// All three kinds share Vouchers. Only Voucher maps line accounts, copies line cost centres and
// File3 shares, and posts amounts on account. CashDeposit alone also copies File4 notes.
enum class VoucherKind { Voucher, CashDeposit, CashWithdrawal };

// The cash account, against which every line of a cash deposit or withdrawal stands.
constexpr long kCashAccount = 1;
// Written as the line group for cash deposit and withdrawal lines, in place of groupOf.
constexpr long kCashGroup = 2;
// The opening stock's account keeps no opening open item.
constexpr long kOpeningStockAccount = 13;
// The document id of an opening open item.
constexpr int kOpeningItemDocId = -1;

// Source text "1" stays "1"; any other value, empty or null included, becomes "2".
QString ownEffect(const db::Value& actEffect)
{
    return actEffect.toText() == "1" ? QStringLiteral("1") : QStringLiteral("2");
}

// Swaps "1" and "2"; any value other than "1" gives "1".
QString otherEffect(const QString& own)
{
    return own == QLatin1String("1") ? QStringLiteral("2") : QStringLiteral("1");
}

// Posts amounts of bill-wise accounts as open items wholly on account: the party's open items are
// listed and the adjustments proposed against them cleared, as ticking "Accept Total Amount On
// Account" does, then the check and the save of the dialog run. A refusal of the check is noted in
// the log and the kind goes on.
class OnAccountPosting {
public:
    // Holds a reference to the scope, so it must not outlive it. In Vouchers, m_ is declared
    // before onAccount_, so the scope exists when this is built.
    explicit OnAccountPosting(DocumentScope& m) : m_(m) {}

    void post(const BillIdentity& bill)
    {
        // An account id of 0 or below means the account could not be mapped; the miss is noted,
        // not posted.
        if (bill.actId <= 0) {
            m_.note(m_.row() + QStringLiteral(": no open item posted, its account has no namesake"));
            return;
        }
        // Accounts that are not bill-wise are passed over without a note.
        if (!IsBillWiseAccount(m_.c.master, bill.actId))
            return;
        BillAdjustment adjustment = ListOpenItems(m_.c.year, m_.c.master, bill);
        // Lists the party's open items and then clears every proposed adjustment, leaving the
        // whole amount on account.
        AcceptOnAccount(adjustment, true);
        // If validation returns a refusal, its text goes to the log with the amount and account
        // name. Nothing is saved for this bill, and the kind goes on.
        if (const auto refusal = ValidateAdjustments(adjustment)) {
            m_.note(m_.row() + QStringLiteral(": no open item posted for %1 of %2: %3")
                                   .arg(FormatNum(bill.amount), adjustment.accountName.trimmed(),
                                        refusal->notice.text));
            return;
        }
        SaveBillAdjustments(m_.c.year, m_.c.master, adjustment);
    }

private:
    DocumentScope& m_;
};

// One amount of a voucher to be posted on account.
struct Posting {
    long actId = 0;
    QString effect;
    double amount = 0;
};

// Postings of one voucher to the same account and effect make one open item with their sum: the
// dialog keeps a single item per document, account and effect.
void addPosting(std::vector<Posting>& postings, long actId, const QString& effect, double amount)
{
    // A linear search merges entries on account and effect. For example, account 7 with effect "1"
    // for 100 and then 50 gives a single posting of 150. Account 7 with effect "2" stays a
    // separate posting.
    for (Posting& p : postings)
        if (p.actId == actId && p.effect == effect) {
            p.amount += amount;
            return;
        }
    postings.push_back({actId, effect, amount});
}

// Copies one kind's vouchers, holding the scope whose counts and notes make up the run's report.
class Vouchers {
public:
    Vouchers(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p, VoucherKind kind)
        : m_(c), k_(k), p_(p), kind_(kind), onAccount_(m_)
    {
    }

    std::vector<CountLine> run()
    {
        const SourceRows vouchers =
            SelectSourceDocuments(m_, "SELECT * FROM File1", MakeIdList(k_.voucherIds), "DocDate", "", "File1Id");
        ForEachSourceRow(vouchers, p_, [this](const SourceRow& s) { copy(s); });
        return {m_.report(k_.label)};
    }

private:
    bool vouchers() const { return kind_ == VoucherKind::Voucher; }

    // Writes the header, then its lines with their shares, then any notes. Open items are posted
    // last, once all the voucher's rows exist.
    void copy(const SourceRow& s)
    {
        const DocumentMergeContext& c = m_.c;
        const QString name = DocumentName(s["DocPref"], s["DocNo"], s["DocDate"]);
        m_.setRow(name);
        const long sourceId = s.id("File1Id");
        // A source voucher that a MdlsDefM row ties to its File1Id is skipped with the reason
        // "posted by a document", before any row is written.
        if (RecordExists(c.sourceYear,
                         "SELECT 1 FROM MdlsDefM WHERE MdlId IN (2, 6) AND EngnId = 1 AND EngnFrTrnId = ? "
                         "AND MdlDefMId <> 0 LIMIT 1",
                         {sourceId}))
            return m_.skip(QStringLiteral("posted by a document"));
        if (LeftOut(m_, s, "File1", "DocPref", false))
            return;

        // The new id is taken before the insert so that lines, shares and notes can point at it.
        const long file1Id = m_.nextId("File1", "File1Id");
        const long account = m_.map(tables::ActMst, s["ActId"], "account");
        db::InsertRow(c.year, "File1",
                      {{"File1Id", file1Id},
                       {"DocId", s["DocId"]},
                       {"NewID", c.companyId},
                       {"OldId", c.yearId},
                       {"DocPref", AsText(s["DocPref"])},
                       {"DocNo", s["DocNo"]},
                       {"DocDate", s["DocDate"]},
                       {"DocTime", AsText(s["DocTime"])},
                       {"SManId", m_.mapSet(tables::ActMst, s["SManId"], "salesman")},
                       {"SttsId", c.sttsId},
                       {"LocId", c.locId},
                       {"ActId", account},
                       {"GrpId", m_.groupOf(account)},
                       {"ActEffect", AsText(s["ActEffect"])},
                       {"DocAmt", s["DocAmt"]},
                       {"DocRmk", AsText(s["DocRmk"])},
                       {"ChqNo", AsText(s["ChqNo"])},
                       {"ChqDate", s["ChqDate"]},
                       {"DrawnBank", vouchers() ? m_.map(tables::ActMst, s["DrawnBank"], "bank") : 0},
                       {"LnId", s["LnId"]},
                       // The merge carries no link rows: a link id names nothing merged.
                       {"LinkId", 0},
                       {"UserId", c.userId},
                       {"File1Ext", ""},
                       {"CostId", m_.map(tables::CostMst, s["CostId"], "cost centre")}});
        m_.added();

        std::vector<Posting> postings;
        // The header amount joins the postings only for vouchers, under the header's own effect.
        if (vouchers())
            addPosting(postings, account, ownEffect(s["ActEffect"]), Number(s["DocAmt"]));

        const SourceRows lines(
            c.sourceYear.query("SELECT * FROM File2 WHERE File1Id = ? ORDER BY File2Id", {sourceId}));
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const SourceRow l(lines, r);
            m_.setRow(name + QStringLiteral(", line %1").arg(r + 1));
            const long lineId = m_.nextId("File2", "File2Id");
            // Lines of the cash kinds always stand against the cash account, whatever account the
            // source line names.
            const long lineAccount = vouchers() ? m_.map(tables::ActMst, l["ActId"], "account") : kCashAccount;
            db::Fields f{{"File2Id", lineId},
                         {"File1Id", file1Id},
                         {"ActId", lineAccount},
                         {"GrpId", vouchers() ? m_.groupOf(lineAccount) : kCashGroup},
                         {"ActEffect", AsText(l["ActEffect"])},
                         {"Amt", l["Amt"]},
                         {"DocRmk", AsText(l["DocRmk"])},
                         {"ChqNo", AsText(l["ChqNo"])},
                         {"ChqDate", l["ChqDate"]},
                         {"DrawnBank", m_.map(tables::ActMst, l["DrawnBank"], "bank")},
                         {"File2Ext", ""}};
            if (vouchers())
                f.emplace_back("ACostId", m_.map(tables::CostMst, l["ACostId"], "cost centre"));
            db::InsertRow(c.year, "File2", f);
            // The cash kinds stop here, with no shares and no postings.
            if (!vouchers())
                continue;
            addPosting(postings, lineAccount, ownEffect(l["ActEffect"]), Number(l["Amt"]));
            // Shares are matched by the source voucher and line ids, and are written under the new
            // ids.
            for (const auto& share :
                 c.sourceYear.query("SELECT PersId, ActEffect, Amt, ChqNo, ChqDate, DrawnBank FROM File3 "
                                    "WHERE File1Id = ? AND File2Id = ? ORDER BY File3Id",
                                    {sourceId, l["File2Id"]}))
                db::InsertRow(c.year, "File3",
                              {{"File3Id", m_.nextId("File3", "File3Id")}, {"File1Id", file1Id}, {"File2Id", lineId},
                               {"PersId", m_.map(tables::ActMst, share[0], "person")}, {"ActEffect", AsText(share[1])},
                               {"Amt", share[2]}, {"ChqNo", AsText(share[3])}, {"ChqDate", share[4]},
                               {"DrawnBank", m_.map(tables::ActMst, share[5], "bank")}, {"File3Ext", ""}});
        }
        // The label goes back to the voucher itself, so notes from posting name it and not its
        // last line.
        m_.setRow(name);

        if (kind_ == VoucherKind::CashDeposit)
            for (const auto& note : c.sourceYear.query("SELECT Note, Nos FROM File4 WHERE File1Id = ? ORDER BY File4Id",
                                                       {sourceId}))
                db::InsertRow(c.year, "File4",
                              {{"File4Id", m_.nextId("File4", "File4Id")}, {"File1Id", file1Id}, {"Note", note[0]},
                               {"Nos", note[1]}});

        // One open item is made per merged account and effect. The due date is today and the
        // offered effect is the opposite of the posting's. Rounding is applied to the summed
        // amount, not to each part.
        for (const Posting& posting : postings) {
            BillIdentity bill;
            bill.newId = c.companyId;
            bill.oldId = c.yearId;
            bill.locId = c.locId;
            bill.actId = posting.actId;
            bill.ownEffect = posting.effect;
            bill.docId = static_cast<int>(s["DocId"].toInt());
            bill.docPref = AsText(s["DocPref"]).toQString();
            bill.docNo = static_cast<long>(s["DocNo"].toInt());
            bill.docDate = s["DocDate"].toDate();
            bill.dueDate = c.today;
            bill.offeredEffect = otherEffect(posting.effect);
            bill.file1Id = file1Id;
            // The amount is rounded after summing, so rounding happens once per open item.
            bill.amount = RoundHalfAway(posting.amount);
            onAccount_.post(bill);
        }
    }

    DocumentScope m_;
    const KindRun& k_;
    ProgressSink& p_;
    VoucherKind kind_;
    OnAccountPosting onAccount_;
};

} // namespace

std::vector<CountLine> MergeVouchers(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return Vouchers(c, k, p, VoucherKind::Voucher).run();
}

std::vector<CountLine> MergeCashDeposits(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return Vouchers(c, k, p, VoucherKind::CashDeposit).run();
}

std::vector<CountLine> MergeCashWithdrawals(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    return Vouchers(c, k, p, VoucherKind::CashWithdrawal).run();
}

// Copies the source year's opening balances, at most one per account. It then posts each account's
// balance as an opening open item on account.
std::vector<CountLine> MergeOpeningBalances(const DocumentMergeContext& c, const KindRun& k, ProgressSink& p)
{
    DocumentScope m(c);
    OnAccountPosting onAccount(m);
    const SourceRows rows(c.sourceYear.query("SELECT * FROM OpBal WHERE NewId = ? AND OldId = ? ORDER BY OpBalId",
                                             {c.sourceCompanyId, c.sourceYearId}));
    ForEachSourceRow(rows, p, [&](const SourceRow& s) {
        const QString name = m.sourceName(tables::ActMst, s["ActId"]);
        m.setRow(QStringLiteral("Opening balance of ") +
                 (name.isEmpty() ? QStringLiteral("account %1").arg(s["ActId"].toInt()) : name));
        // A balance without its account would be a balance of nobody: it is left out, not written with 0.
        const long account = m.mapRequired(tables::ActMst, s["ActId"], "account");
        // An account that cannot be mapped gives 0, and its balance is dropped.
        if (account == 0)
            return;
        // An account that already has an opening balance in the target year is skipped, so running
        // the merge again adds nothing for it.
        if (RecordExists(c.year, "SELECT 1 FROM OpBal WHERE NewId = ? AND OldId = ? AND ActId = ?",
                         {c.companyId, c.yearId, account}))
            return m.skip(QStringLiteral("the account has its opening balance already"));
        const double amount = Number(s["OpAmt"]);
        db::InsertRow(c.year, "OpBal",
                      {{"OpBalId", m.nextId("OpBal", "OpBalId")},
                       {"NewID", c.companyId},
                       {"OldId", c.yearId},
                       {"SttsId", c.sttsId},
                       {"LocId", c.locId},
                       {"DocPref", AsText(s["DocPref"])},
                       {"DocNo", s["DocNo"]},
                       {"DocDate", s["DocDate"]},
                       {"ActId", account},
                       {"OpAmt", s["OpAmt"]},
                       {"OpRmk", AsText(s["OpRmk"])},
                       {"UserId", c.userId},
                       {"CostId", m.map(tables::CostMst, s["CostId"], "cost centre")},
                       {"OpExt", ""}});
        m.added();
        // The balance is still written for this account; only the open item is left out.
        if (account == kOpeningStockAccount)
            return;
        BillIdentity bill;
        bill.newId = c.companyId;
        bill.oldId = c.yearId;
        bill.locId = c.locId;
        bill.actId = account;
        // The sign picks the effect and the size is kept. For example, -250 gives effect "2" and
        // amount 250, while 0 or more gives effect "1".
        bill.ownEffect = amount < 0 ? QStringLiteral("2") : QStringLiteral("1");
        // DocId -1, document number 0 and file1Id 0 mark the item as an opening one that no
        // voucher owns. It is dated at the start of the target year.
        bill.docId = kOpeningItemDocId;
        bill.docNo = 0;
        bill.docDate = c.yearFrom;
        bill.dueDate = c.today;
        bill.offeredEffect = otherEffect(bill.ownEffect);
        bill.file1Id = 0;
        bill.amount = RoundHalfAway(std::fabs(amount));
        onAccount.post(bill);
    });
    return {m.report(k.label)};
}

} // namespace merge

// The merge of documents where the plain copy would go wrong: godowns, cost centres and salesmen of
// another company, amounts of bill-wise accounts (summed per account and effect, none for a missing
// account, a negative one told in the log and no box), the challan, goods receipt note and voucher
// a merged bill names (its own copies, never the destination's rows of the same numbers; a missing
// one named in the log by its kind), and a kind that fails half way, which is rolled back whole
// while the others are merged and the window names it.

#include "DocumentMergeFixture.h"

#include "frmMergeWIP.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <tuple>

namespace {

using K = DocumentKind;

// Runs the whole merge, then reads each copied row and checks that its godown, cost centre and
// salesman are the destination ids the fixture's lookups give for the source ids 5, 3 and 41, not
// the source's own ids.
TEST_F(DocumentMergeTest, GodownsCostCentresAndSalesmenAreTheOpenCompanysNamesakes)
{
    // failure is empty only when the run went to its end; a stopped run makes every check below
    // meaningless, so the test ends here.
    ASSERT_FALSE(runMerge().failure);
    // The destination holds another company's "Yard" and "Workshop" with lower ids, and another
    // company's "Ravi Kumar".
    const long yard = godown(db::Value(5));
    // The source's cost centre 3 must land on 7 in the destination.
    const long workshop = cost(db::Value(3));
    // The asserts that follow make the remapped ids differ from ids a plain copy would keep, so a
    // row that kept its source id fails the checks further down.
    const long salesman = account(db::Value(41));
    ASSERT_NE(yard, 1);
    ASSERT_EQ(workshop, 7);
    ASSERT_NE(salesman, 60);
    ASSERT_NE(salesman, 41);

    // The quotation: header and lines, terms, no consignee.
    const Row s = ReadRow(*sourceYear, "SELECT * FROM SP WHERE SPId = ?", {quotationId});
    // The quotation is found by its kind alone, which holds only while the merge writes exactly
    // one row of DocId 77.
    const Row q = ReadRow(*gcnYear, "SELECT * FROM SP WHERE DocId = 77");
    ExpectCopied(s, q,
                 {"SPId", "LocId", "SttsId", "SManId", "GdnId", "CostId", "Act1Id", "Grp1Id", "Act2Id", "Grp2Id", "CNTId", "File1Id",
                  "LinkId", "DCGRN", "UserId", "SpExt"},
                 {"CustId", "NatRmvId", "CatId", "IdMark1", "IdMark2", "PackChrgRate", "PackChrgVal", "ExcRate", "ExcVal",
                  "ETRate", "ETVal", "TransIns", "OctrRate", "OctrVal", "AORate2", "AOVal2", "LORate2", "LOVal2", "Ext1",
                  "Ext2", "Ext3", "Add1Rate", "Add1Val"},
                 "SP");
    // The header's godown, cost centre and salesman are the remapped ids found above.
    EXPECT_EQ(q.at("GdnId").toInt(), yard);
    EXPECT_EQ(q.at("CostId").toInt(), workshop);
    EXPECT_EQ(q.at("SManId").toInt(), salesman);
    // The status is compared as text: "1" is kept as the source had it.
    EXPECT_EQ(q.at("SttsId").toText(), "1") << "copied whatever its status";
    EXPECT_EQ(q.at("CNTId").toInt(), 0);
    // The first account is the destination id for the source's account 40.
    EXPECT_EQ(q.at("Act1Id").toInt(), account(db::Value(40)));
    EXPECT_EQ(q.at("Act2Id").toInt(), 0) << "no namesake";
    // DCGRN must hold the destination's own copy of the challan; Scalar reads one SPId, so this
    // relies on the copy being the only challan of company 1.
    EXPECT_EQ(q.at("DCGRN").toInt(), Scalar(*gcnYear, "SELECT SPId FROM SP WHERE NewId = 1 AND DocId = 164").toInt());
    // The extension column is emptied on the copy rather than carried.
    EXPECT_EQ(q.at("SpExt").toText(), "");
    // The copy's lines are ordered by their new SrNo and the source's by SPDetId, so pairing them
    // by index holds only if lines are renumbered in the source's id order.
    const auto lines = ReadRows(*gcnYear, "SELECT * FROM SPDet WHERE SPId = ? ORDER BY SrNo", {q.at("SPId")});
    const auto sourceLines = ReadRows(*sourceYear, "SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {quotationId});
    // The quotation had two lines in the source; both are written even though one has no product
    // namesake.
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ExpectCopied(sourceLines[i], lines[i], {"SPDetId", "SPId", "SrNo", "PrdId", "UnitId", "PGdnId", "SPDetExt"},
                     {"PackId", "ArtNo", "STax1Rate", "STax1Val", "EDRate", "EDVal", "DRemark", "Disc3Val", "InsVal",
                      "ExumRate", "ExVal", "EduRate", "EduVal", "SubRate", "SalRate", "SalesRate", "Add1Rate", "Add1Val"},
                     "SPDet");
        // Lines are renumbered from 1: index 0 gets SrNo 1, index 1 gets SrNo 2.
        EXPECT_EQ(lines[i].at("SrNo").toInt(), static_cast<long long>(i) + 1);
        // Each line's own godown is remapped to the same yard as the header.
        EXPECT_EQ(lines[i].at("PGdnId").toInt(), yard);
    }
    // The second line's product has no namesake in the destination and is written as 0.
    EXPECT_EQ(lines[1].at("PrdId").toInt(), 0) << "no namesake";
    // Both of the quotation's terms are copied under the new header.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SpTerm WHERE SPId = ?", {q.at("SPId")}).toInt(), 2);
    // No link rows of type '1' are written for the quotation.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM LnkNew1 WHERE DocType = '1' AND DocId = 77").toInt(), 0);

    // The opening stock: one row per product, numbered on from the whole table.
    const Row o = ReadRow(*gcnYear, "SELECT * FROM OpStk WHERE PrdId = ?", {product(db::Value(10))});
    // The opening stock row is found through the remapped product 10 and compared with the source
    // row whose id is 1.
    ExpectCopied(ReadRow(*sourceYear, "SELECT * FROM OpStk WHERE OpStkId = 1"), o,
                 {"OpStkId", "NewId", "OldId", "LocId", "GdnId", "CostId", "SrNo", "PrdId", "UnitId", "UserId"},
                 {"TaxType", "TaxRate"}, "OpStk");
    // Godown, cost centre and unit of the opening stock are remapped as for documents.
    EXPECT_EQ(o.at("GdnId").toInt(), yard);
    EXPECT_EQ(o.at("CostId").toInt(), workshop);
    EXPECT_EQ(o.at("UnitId").toInt(), unit(db::Value(10)));
    // Together with the count of 2 below, this shows a product keeps one row carrying the first
    // source row's quantity.
    EXPECT_EQ(o.at("Qty").toDouble(), 50.0) << "the first row of the product";
    // Only two opening stock rows exist in the destination after the merge.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM OpStk").toInt(), 2);
    // SrNo is numbered on from the table, so the two rows carry 1 and 2.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT max(SrNo) FROM OpStk").toInt(), 2);

    // The stock adjustments, with their lines' godowns.
    for (int docId : {kExcessDocId, kShortageDocId}) {
        // Each stock adjustment header is read by its kind; an empty row means the kind was not
        // merged.
        const Row e = ReadRow(*gcnYear, "SELECT * FROM SF1 WHERE DocId = ?", {docId});
        // The document id is streamed into the failure so the message tells which kind was
        // missing.
        ASSERT_FALSE(e.empty()) << docId;
        // The adjustment's salesman, godown and cost centre are remapped like the quotation's.
        EXPECT_EQ(e.at("SManId").toInt(), salesman);
        EXPECT_EQ(e.at("GdnId").toInt(), yard);
        EXPECT_EQ(e.at("CostId").toInt(), workshop);
        // The party is the destination id for the source's account 40.
        EXPECT_EQ(e.at("PartyId").toInt(), account(db::Value(40)));
        EXPECT_EQ(e.at("SttsId").toText(), "1");
        // LinkId is cleared to 0 on the copy.
        EXPECT_EQ(e.at("LinkId").toInt(), 0);
        EXPECT_EQ(e.at("SF1Ext").toText(), "");
        // The moved lines are read in their new SrNo order.
        const auto moved = ReadRows(*gcnYear, "SELECT * FROM SF2 WHERE SF1Id = ? ORDER BY SrNo", {e.at("SF1Id")});
        // The excess of stock carries two lines and the shortage one, so the lines are checked per
        // kind.
        ASSERT_EQ(moved.size(), docId == kExcessDocId ? 2u : 1u);
        EXPECT_EQ(moved[0].at("SrNo").toInt(), 1);
        EXPECT_EQ(moved[0].at("PrdId").toInt(), product(db::Value(10)));
        EXPECT_EQ(moved[0].at("PGdnId").toInt(), yard);
        // The base rate is carried unchanged as 99.
        EXPECT_EQ(moved[0].at("BasRate").toDouble(), 99.0);
        EXPECT_EQ(moved[0].at("SF2Ext").toText(), "");
    }

    // The opening balances and every voucher header.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM OpBal WHERE CostId <> ?", {workshop}).toInt(), 0);
    // No voucher header of these kinds may keep a salesman or cost centre other than the remapped
    // ones; zero such rows proves it for every header at once.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File1 WHERE DocId IN ('62', '63', '67', '68', '69', '70', '71') "
                               "AND (SManId <> ? OR CostId <> ?)",
                     {salesman, workshop})
                  .toInt(),
              0);
}

// Merges the quotation without the masters, so its header, lines and a term lack namesakes, and
// checks that the log lists each row once with a count that matches.
TEST_F(DocumentMergeTest, ARowWrittenWithNoughtIsListedOnceWhicheverOrderItsReferencesWereLookedUpIn)
{
    // Without the masters the quotation's header lacks namesakes, so do its lines, and so does a
    // term, looked up under the header again once the lines are written.
    ASSERT_FALSE(runKinds(false, {DocumentKind::Quotation}).failure);
    // The log is read back after the run and searched for the heading of rows written with 0.
    const QStringList lines = logLines();
    const QString heading = QStringLiteral("  Written with 0 for a reference without a namesake : ");
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(heading); });
    // The whole log is printed when the heading is missing, to show what was written instead.
    ASSERT_NE(at, lines.end()) << lines.join(QLatin1Char('\n')).toStdString();
    QStringList rows;
    QString header;
    // The detail lines under the heading are indented four spaces; the first line without that
    // indent ends the list.
    for (auto l = at + 1; l != lines.end() && l->startsWith(QStringLiteral("    ")); ++l) {
        const QString row = l->mid(4).section(QStringLiteral(": "), 0, 0);
        EXPECT_FALSE(rows.contains(row)) << "listed twice: " << row.toStdString();
        rows << row;
        // A key without ", line " names the header; its whole entry is kept to check which
        // references it lists.
        if (!row.contains(QStringLiteral(", line ")))
            header = l->mid(4);
    }
    // The count in the heading must equal the rows listed under it.
    EXPECT_EQ(at->mid(heading.size()).toInt(), rows.size());
    // Header plus two lines gives 3; the term is not a row of its own but one of the header's
    // references.
    EXPECT_EQ(rows.size(), 3) << "the header and its two lines";
    // The header's entry must name both the second account and the term.
    for (const char* reference : {"second account", "term"})
        EXPECT_TRUE(header.contains(QString::fromLatin1(reference))) << header.toStdString();
}

// Runs the whole merge and compares a receipt, the journal's shares and the cash deposit's notes
// with their sources.
TEST_F(DocumentMergeTest, VouchersAreCopiedWithTheirLinesSharesAndNotes)
{
    ASSERT_FALSE(runMerge().failure);
    // The bank is the destination id for the source's account 46.
    const long bank = account(db::Value(46));
    // The receipt is read by kind alone; the count at the end of this test makes sure only one
    // receipt was copied.
    const Row receipt = ReadRow(*gcnYear, "SELECT * FROM File1 WHERE DocId = '67'");
    const Row source = ReadRow(*sourceYear, "SELECT * FROM File1 WHERE DocId = '67' AND DocNo = 1");
    // Every column of the receipt not named in the list must equal the source's.
    ExpectCopied(source, receipt, {"File1Id", "LocId", "SManId", "SttsId", "ActId", "GrpId", "DrawnBank", "LinkId", "UserId",
                                   "File1Ext", "CostId"},
                 {}, "File1");
    // The receipt's account and its drawn bank both map to the same bank id, and its group is 3.
    EXPECT_EQ(receipt.at("ActId").toInt(), bank);
    EXPECT_EQ(receipt.at("GrpId").toInt(), 3);
    EXPECT_EQ(receipt.at("DrawnBank").toInt(), bank);
    EXPECT_EQ(receipt.at("SttsId").toText(), "1");
    EXPECT_EQ(receipt.at("LinkId").toInt(), 0);
    // Both sides' lines are ordered by File2Id, so the index pairs a copied line with its source.
    const auto lines = ReadRows(*gcnYear, "SELECT * FROM File2 WHERE File1Id = ? ORDER BY File2Id", {receipt.at("File1Id")});
    const auto sourceLines = ReadRows(*sourceYear, "SELECT * FROM File2 WHERE File1Id = ? ORDER BY File2Id",
                                      {source.at("File1Id")});
    // The receipt carries two lines.
    ASSERT_EQ(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ExpectCopied(sourceLines[i], lines[i], {"File2Id", "File1Id", "ActId", "GrpId", "DrawnBank", "ACostId", "File2Ext"},
                     {}, "File2");
        // Each line's account is remapped from its own source account, and its group is that
        // account's group in the destination.
        EXPECT_EQ(lines[i].at("ActId").toInt(), account(sourceLines[i].at("ActId")));
        EXPECT_EQ(lines[i].at("GrpId").toInt(), groupOf(account(sourceLines[i].at("ActId"))));
        // The line's cost centre is remapped from the source's cost centre 3.
        EXPECT_EQ(lines[i].at("ACostId").toInt(), cost(db::Value(3)));
    }

    // The journal's first line split over two persons.
    const long journal = Scalar(*gcnYear, "SELECT File1Id FROM File1 WHERE DocId = '69'").toInt();
    // The shares belong to the journal's first line, the one with the lowest File2Id.
    const long firstLine = Scalar(*gcnYear, "SELECT min(File2Id) FROM File2 WHERE File1Id = ?", {journal}).toInt();
    // The whole File3 table is read, so the check counts on the journal's two shares being the
    // only ones merged.
    const auto shares = ReadRows(*gcnYear, "SELECT * FROM File3 ORDER BY File3Id");
    ASSERT_EQ(shares.size(), 2u);
    // Each share points to the copied journal and its first line, with the extension emptied.
    for (const Row& share : shares) {
        EXPECT_EQ(share.at("File1Id").toInt(), journal);
        EXPECT_EQ(share.at("File2Id").toInt(), firstLine);
        EXPECT_EQ(share.at("File3Ext").toText(), "");
    }
    // The first share's person is remapped from account 40 and its bank from 46; the second keeps
    // person 31 and its amount of 40.
    EXPECT_EQ(shares[0].at("PersId").toInt(), account(db::Value(40)));
    EXPECT_EQ(shares[0].at("DrawnBank").toInt(), bank);
    EXPECT_EQ(shares[1].at("PersId").toInt(), 31);
    EXPECT_EQ(shares[1].at("Amt").toDouble(), 40.0);

    // Cash: every line on the cash account, the notes of the deposit.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File2 l JOIN File1 h USING (File1Id) WHERE h.DocId IN ('62', '63') "
                               "AND (l.ActId <> 1 OR l.GrpId <> 2)")
                  .toInt(),
              0);
    // The deposit keeps both of its lines, each on the cash account 1 in group 2 as checked above.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File2 l JOIN File1 h USING (File1Id) WHERE h.DocId = '62'").toInt(), 2);
    const long deposit = Scalar(*gcnYear, "SELECT File1Id FROM File1 WHERE DocId = '62'").toInt();
    // All of File4 is read: the deposit's two notes are the only ones expected.
    const auto notes = ReadRows(*gcnYear, "SELECT * FROM File4 ORDER BY File4Id");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].at("File1Id").toInt(), deposit);
    EXPECT_EQ(notes[0].at("Note").toDouble(), 500.0);
    EXPECT_EQ(notes[1].at("Nos").toInt(), 5);
    // The deposit's drawn bank is 0 on the copy.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT DrawnBank FROM File1 WHERE DocId = '62'").toInt(), 0);

    // Not copied: the receipt a document posted, and the one dated after the year.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File1 WHERE DocId = '67'").toInt(), 1);
}

// Runs the whole merge and checks that the bill-wise accounts get one open item per account and
// effect, none for a missing or negative amount, and that no message box is shown.
TEST_F(DocumentMergeTest, BillWiseAmountsBecomeOneOpenItemPerAccountAndEffectWithoutAnyBox)
{
    ASSERT_FALSE(runMerge().failure);
    // A negative amount is told in the log only; an empty prompts list proves no box appeared.
    EXPECT_TRUE(prompts.empty());
    const long himalaya = account(db::Value(40));
    // (document id, number, account, effect, amount)
    using Item = std::tuple<long long, long long, long long, std::string, double>;
    // A multiset keeps duplicate items, so an item posted twice makes the comparison below fail.
    std::multiset<Item> items;
    // Every open item is gathered, and each must name a real account and that account's group.
    for (const Row& r : ReadRows(*gcnYear, "SELECT * FROM AgA1")) {
        items.insert({r.at("DocId").toInt(), r.at("DocNo").toInt(), r.at("ActId").toInt(), r.at("ActEffect").toText(),
                      r.at("DocAmt").toDouble()});
        EXPECT_GT(r.at("ActId").toInt(), 0) << "no open item of account 0";
        EXPECT_EQ(r.at("GrpId").toInt(), groupOf(r.at("ActId").toInt()));
    }
    // Items are (document id, number, account, effect, amount); opening balances use document id
    // -1 and number 0.
    const std::multiset<Item> expected{
        {67, 1, himalaya, "2", 500.0}, {67, 1, 31, "2", 300.0},            // a receipt: the parties, not the bank
        {68, 1, himalaya, "1", 100.0},                                       // a payment
        {69, 1, himalaya, "1", 250.0},                                       // two lines of one party and effect
        {69, 1, 28, "2", 250.0},                                             // the journal's header
        {70, 1, himalaya, "1", 80.0},                                        // the note's line names nobody
        {-1, 0, himalaya, "2", 500.0}, {-1, 0, 31, "1", 300.0},              // opening balances: no cash, no 13
    };
    // The comparison is on the whole set, so an extra or missing item fails it.
    EXPECT_EQ(items, expected);
    // Every item is posted on account; nothing is written to AgA2.
    EXPECT_EQ(CountRows(*gcnYear, "AgA2"), 0) << "nothing adjusted: all on account";
    // The opening item is dated on the year's first day, with no prefix and no voucher.
    const Row opening = ReadRow(*gcnYear, "SELECT * FROM AgA1 WHERE DocId = -1 AND ActId = ?", {himalaya});
    EXPECT_EQ(opening.at("DocDate").toDate(), gFrDt);
    EXPECT_EQ(opening.at("DocPref").toText(), "");
    EXPECT_EQ(opening.at("File1Id").toInt(), 0);
    // The payment's open item names the copy of its own voucher and is due on the day of the run.
    const Row payment = ReadRow(*gcnYear, "SELECT * FROM AgA1 WHERE DocId = 68");
    EXPECT_EQ(payment.at("File1Id").toInt(), Scalar(*gcnYear, "SELECT File1Id FROM File1 WHERE DocId = '68'").toInt());
    EXPECT_EQ(payment.at("DueDate").toDate(), QDate::currentDate());

    // The balances are copied all the same.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT OpAmt FROM OpBal WHERE ActId = ?", {himalaya}).toDouble(), -500.0);
    // Accounts 1 and 13 keep their opening balances though no open item was posted for them.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM OpBal WHERE ActId IN (1, 13)").toInt(), 2);

    // What was not posted is in the log.
    const QString text = logLines().join(QLatin1Char('\n'));
    // The debit note D1 of day 25 and the credit note C1 of day 26 are named as the log names
    // documents.
    const QString debit = DocumentName(db::Value("D"), db::Value(1), db::Value(day(25)));
    const QString credit = DocumentName(db::Value("C"), db::Value(1), db::Value(day(26)));
    // The debit note's account has no namesake, so no item is posted and the log says why.
    EXPECT_TRUE(text.contains(QStringLiteral("  %1: no open item posted, its account has no namesake").arg(debit)))
        << text.toStdString();
    // The credit note's -50.00 for the party is refused with the message the program gives for it.
    EXPECT_TRUE(text.contains(QStringLiteral("  %1: no open item posted for -50.00 of Shree Ganesh Traders: Amount is "
                                             "not adjusted properly")
                                  .arg(credit)))
        << text.toStdString();
    // The same debit note's first line is also listed under the rows written with 0, indented four
    // spaces.
    EXPECT_TRUE(text.contains(QStringLiteral("    %1, line 1: account").arg(debit))) << text.toStdString();
}

// Where the copy of the invoice's challan stands when the invoice is merged.
class ChallanOfInvoiceTest;
// One case of the challan test: a readable name, the steps that prepare the destination and merge,
// and whether the invoice should name the challan's copy.
struct ChallanOfInvoice {
    // The name is printed for the case and, stripped to letters and digits, becomes the test's
    // name.
    const char* name;
    // Prepares the destination and runs the merge (or merges).
    std::function<MergeOutcome(ChallanOfInvoiceTest&)> merge;
    bool tied;   // the merged invoice names the challan's copy; otherwise 0, and the log says so
};

// gtest prints a failing parameter with this instead of its raw bytes.
void PrintTo(const ChallanOfInvoice& c, std::ostream* os)
{
    *os << c.name;
}

// Each case runs against this fixture; run gives the case table's lambdas a public member to call
// runKinds through.
class ChallanOfInvoiceTest : public DocumentMergeTest, public ::testing::WithParamInterface<ChallanOfInvoice> {
public:
    MergeOutcome run(bool masters, const std::vector<DocumentKind>& kinds) { return runKinds(masters, kinds); }
};

// Four places where the challan may stand; only the two merged cases expect the invoice tied to a
// copy.
const ChallanOfInvoice kChallansOfInvoice[] = {
    {"merged in the same run", [](ChallanOfInvoiceTest& t) { return t.run(true, {K::DeliveryChallan, K::Sales}); },
     true},
    {"merged by an earlier run",
     [](ChallanOfInvoiceTest& t) {
         // The first run merges the challan alone with the masters; the second merges it again
         // with the invoice, and the check of a single copy later shows the challan is not written
         // twice.
         EXPECT_FALSE(t.run(true, {K::DeliveryChallan}).failure);
         return t.run(false, {K::DeliveryChallan, K::Sales});
     },
     true},
    // The invoices' kind gives the rolled back challan's id again: it must not take it for the copy.
    {"merged by a kind that was rolled back",
     [](ChallanOfInvoiceTest& t) {
         // The trigger aborts every SF2 row of a challan (DocId 164), so the challan kind fails
         // and is rolled back while the invoices still run.
         gcnYear->execute("CREATE TRIGGER injected_failure BEFORE INSERT ON SF2 WHEN (SELECT DocId FROM SF1 WHERE "
                          "SF1Id = NEW.SF1Id) = 164 BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
         return t.run(true, {K::DeliveryChallan, K::Sales});
     },
     false},
    // The destination's own DC1, of another day and party: the source's DC1 is left out as held already.
    {"not merged, the destination holding a challan of its number",
     [](ChallanOfInvoiceTest& t) {
         // The destination's own DC1 with party 31 makes the merge leave the source's DC1 out as
         // held already.
         Insert(*gcnYear, "SP", {{"SPId", 40}, {"NewId", 1}, {"OldId", 1}, {"DocId", 164}, {"DocPref", "DC"},
                                 {"DocNo", 1}, {"DocDate", gFrDt.addDays(9)}, {"SttsId", "1"}, {"Act1Id", 31}});
         return t.run(true, {K::DeliveryChallan, K::Sales});
     },
     false},
};

TEST_P(ChallanOfInvoiceTest, TheMergedInvoiceNamesItsChallansCopyOrNone)
{
    const ChallanOfInvoice& c = GetParam();
    // The case prepares the destination and runs the merge itself, returning the run's outcome.
    const auto outcome = c.merge(*this);
    ASSERT_FALSE(outcome.failure);
    // The invoice's copy is found by its kind 165 and prefix SI.
    const Row si = ReadRow(*gcnYear, "SELECT * FROM SP WHERE NewId = 1 AND DocId = 165 AND DocPref = 'SI'");
    ASSERT_FALSE(si.empty());
    // Matching the source challan's day, day 10, leaves a destination DC1 of another day out of
    // the count of copies.
    const auto copies = ReadRows(*gcnYear, "SELECT SPId FROM SP WHERE NewId = 1 AND DocId = 164 AND DocNo = 1 AND "
                                           "DocDate = ?",
                                 {day(10)});
    EXPECT_EQ(copies.size(), c.tied ? 1u : 0u);
    // A tied invoice names the one copy; otherwise DCGRN is 0.
    EXPECT_EQ(si.at("DCGRN").toInt(), c.tied ? copies.at(0).at("SPId").toInt() : 0);
    // Its voucher is the one merged with it, whatever became of the challan.
    EXPECT_EQ(si.at("File1Id").toInt(),
              Scalar(*gcnYear, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {si.at("SPId")})
                  .toInt());
    // The log line for an invoice whose challan was not merged before it.
    const QString said = QStringLiteral("  %1: written without its challan %2, which was not merged before it")
                             .arg(DocumentName(db::Value("SI"), db::Value(1), db::Value(day(12))),
                                  DocumentName(db::Value("DC"), db::Value(1), db::Value(day(10))));
    const QStringList lines = logLines();
    // The line appears exactly in the cases where the invoice is not tied.
    EXPECT_EQ(lines.contains(said), !c.tied) << lines.join(QLatin1Char('\n')).toStdString();
}

// The generator keeps only letters and digits of the case name, so "merged in the same run"
// becomes "mergedinthesamerun", a name gtest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, ChallanOfInvoiceTest, ::testing::ValuesIn(kChallansOfInvoice),
                         [](const ::testing::TestParamInfo<ChallanOfInvoice>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// An invoice of another program naming a challan and a voucher that the merge never carries (one
// made from links, one posted by a document), and one naming a receipt merged before.
class InvoiceReferenceTest : public DocumentMergeTest {
protected:
    // Adds two invoices to the source year file: SX naming a linked challan and a posted receipt,
    // SY naming a plain receipt.
    void addInvoices()
    {
        // The source year file is opened directly to write the extra rows before any merge.
        auto year = openSourceFile(QStringLiteral("T11.sdb"));
        const auto sourceId = [&](const char* sql) { return Scalar(*year, sql).toInt(); };
        const long linkedChallan = sourceId("SELECT SPId FROM SP WHERE DocId = 164 AND DocNo = 2");
        const long postedReceipt = sourceId("SELECT File1Id FROM File1 WHERE DocId = '67' AND DocNo = 2");
        const long receipt = sourceId("SELECT File1Id FROM File1 WHERE DocId = '67' AND DocNo = 1");
        // A zero id for any of the three makes the product zero and stops the test before invoices
        // are written with it.
        ASSERT_GT(linkedChallan * postedReceipt * receipt, 0);
        // SX names the challan made from links and the receipt a document posted, neither of which
        // the merge carries.
        addSp(*year, 165, "SX", 1, day(30), 40, "2", {{1, 1, 95}}, {{"DCGRN", linkedChallan}, {"File1Id", postedReceipt}});
        // SY names no challan and the receipt DocNo 1, which the merge does carry.
        addSp(*year, 165, "SY", 1, day(31), 40, "2", {{1, 1, 95}}, {{"DCGRN", 0}, {"File1Id", receipt}});
    }
};

// With the destination holding its own DC2 and R2, the invoice SX must still name neither: the
// matches must come from what was merged, not from equal numbers.
TEST_F(InvoiceReferenceTest, AChallanAndVoucherNotMergedAreNamedByNoneThoughTheDestinationHoldsTheirNumbers)
{
    addInvoices();
    // The destination's own DC2 (of another day) and R2 (of the source's day, for another party).
    Insert(*gcnYear, "SP", {{"SPId", 40}, {"NewId", 1}, {"OldId", 1}, {"DocId", 164}, {"DocPref", "DC"}, {"DocNo", 2},
                            {"DocDate", day(4)}, {"SttsId", "1"}, {"Act1Id", 31}});
    // The destination's own R2 for party 31, on the same day 22 as the source's R2.
    Insert(*gcnYear, "File1", {{"File1Id", 40}, {"NewId", 1}, {"OldId", 1}, {"DocId", "67"}, {"DocPref", "R"},
                               {"DocNo", 2}, {"DocDate", day(22)}, {"ActId", 31}, {"ActEffect", "1"}, {"DocAmt", 100.0}});
    // Challans, sales and receipts are merged in one run with the masters.
    ASSERT_FALSE(runKinds(true, {K::DeliveryChallan, K::Sales, K::ReceiptVoucher}).failure);

    const Row sx = ReadRow(*gcnYear, "SELECT * FROM SP WHERE NewId = 1 AND DocPref = 'SX'");
    ASSERT_FALSE(sx.empty());
    // Both of SX's references fall to 0 on the copy.
    EXPECT_EQ(sx.at("DCGRN").toInt(), 0);
    EXPECT_EQ(sx.at("File1Id").toInt(), 0);
    const QString invoice = DocumentName(db::Value("SX"), db::Value(1), db::Value(day(30)));
    const QString text = logLines().join(QLatin1Char('\n'));
    // The log names each missing document by the source's own number and day: DC2 of day 11 and R2
    // of day 22.
    for (const QString& said :
         {QStringLiteral("  %1: written without its challan %2, which was not merged before it")
              .arg(invoice, DocumentName(db::Value("DC"), db::Value(2), db::Value(day(11)))),
          QStringLiteral("  %1: written without its voucher %2, which was not merged before it")
              .arg(invoice, DocumentName(db::Value("R"), db::Value(2), db::Value(day(22))))})
        EXPECT_TRUE(text.contains(said))
            << said.toStdString() << "\n" << text.toStdString();
}

// The receipt is merged in one run and the invoice in a later one without the masters; the invoice
// must name the receipt copied earlier.
TEST_F(InvoiceReferenceTest, AVoucherMergedByAnEarlierRunIsTheOneTheInvoiceNames)
{
    addInvoices();
    // The first run merges only the receipts, with the masters.
    ASSERT_FALSE(runKinds(true, {K::ReceiptVoucher}).failure);
    const long receipt =
        Scalar(*gcnYear, "SELECT File1Id FROM File1 WHERE NewId = 1 AND DocId = '67' AND DocNo = 1").toInt();
    ASSERT_GT(receipt, 0);
    ASSERT_FALSE(runKinds(false, {K::Sales}).failure);
    // SY's copy names the receipt's copy found by number and kind in the destination.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT File1Id FROM SP WHERE NewId = 1 AND DocPref = 'SY'").toInt(), receipt);
}

// A bill whose challan or goods receipt note was not merged: the log names the missing document by
// its own kind, which for a return may be either; a kind the program does not know is taken for
// what the column holds on the bill's side (a goods receipt note for purchases, else a challan).
struct MissingNote {
    // Readable case name, printed and used for the test's name.
    const char* name;
    DocumentKind kind;   // the bill's kind, the only one merged
    // Kind of document the bill is written as in the source.
    int billDocId;
    // Kind of the note the bill names; 250 stands in these cases for a kind the program does not
    // know.
    int noteDocId;
    const char* said;    // how the log calls the missing note
};

// gtest prints a failing case by its name.
void PrintTo(const MissingNote& m, std::ostream* os)
{
    *os << m.name;
}

// Returns may name either kind of note, so the log's wording follows the note's kind, or for an
// unknown kind the bill's side.
const MissingNote kMissingNotes[] = {
    {"a sales invoice without its challan", K::Sales, 165, 164, "challan"},
    {"a purchase bill without its goods receipt note", K::Purchase, 170, 125, "goods receipt note"},
    {"a sales return without the goods receipt note it came back on", K::SalesReturn, 168, 125,
     "goods receipt note"},
    {"a purchase return without the challan it went back with", K::PurchaseReturn, 169, 128, "challan"},
    {"a purchase bill naming a kind the program does not know", K::Purchase, 170, 250, "goods receipt note"},
    {"a sales invoice naming a kind the program does not know", K::Sales, 165, 250, "challan"},
};

// Each case adds a note and a bill naming it, then merges only the bill's kind.
class MissingNoteTest : public DocumentMergeTest, public ::testing::WithParamInterface<MissingNote> {};

// Checks that the bill is written with DCGRN 0 and that the log names the missing note by the
// right word.
TEST_P(MissingNoteTest, TheLogNamesTheKindOfTheDocumentTheBillLacks)
{
    const MissingNote& m = GetParam();
    {
        auto year = openSourceFile(QStringLiteral("T11.sdb"));
        // The note N1 of day 40 is written first so the bill B1 of day 41 can name its id in
        // DCGRN.
        const long note = addSp(*year, m.noteDocId, "N", 1, day(40), 34, "1", {{1, 1, 95}});
        addSp(*year, m.billDocId, "B", 1, day(41), 34, "2", {{1, 1, 95}}, {{"DCGRN", note}});
    }
    // Only the bill's kind is merged, so its note is never carried.
    ASSERT_FALSE(runKinds(true, {m.kind}).failure);

    // The bill's copy cannot name a note that was not merged, so DCGRN is 0.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT DCGRN FROM SP WHERE NewId = 1 AND DocPref = 'B'").toInt(), 0);
    // The expected log line puts the missing note's kind word between "its" and the note's name.
    const QString said = QStringLiteral("  %1: written without its %2 %3, which was not merged before it")
                             .arg(DocumentName(db::Value("B"), db::Value(1), db::Value(day(41))),
                                  QString::fromLatin1(m.said),
                                  DocumentName(db::Value("N"), db::Value(1), db::Value(day(40))));
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(said)) << said.toStdString() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingNoteTest, ::testing::ValuesIn(kMissingNotes),
                         [](const ::testing::TestParamInfo<MissingNote>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A kind that fails half way: a trigger of the destination refuses one of its rows after others of
// the kind were written.
struct FailingKind {
    // The kind made to fail.
    DocumentKind kind;
    // The kind's name as the run reports it, both in failedKinds and at the start of the log line.
    const char* name;
    const char* trigger;   // the condition after "BEFORE INSERT ON"
};

void PrintTo(const FailingKind& f, std::ostream* os)
{
    *os << f.name;
}

// One case for every document kind; each trigger refuses a row after others of the kind were
// written, as with the excess of stock's second line.
const FailingKind kFailingKinds[] = {
    {K::DeliveryChallan, "Delivery Challan", "SPDet WHEN (SELECT DocId FROM SP WHERE SPId = NEW.SPId) = 164"},
    {K::GRN, "GRN", "SF2 WHEN (SELECT DocId FROM SF1 WHERE SF1Id = NEW.SF1Id) = 125"},
    {K::Sales, "Sales Bill", "File2 WHEN (SELECT DocId FROM File1 WHERE File1Id = NEW.File1Id) = '161'"},
    {K::Purchase, "Purchase Voucher", "MdlsDefM WHEN (SELECT DocId FROM SP WHERE SPId = NEW.MdlFrTrnId) = 170"},
    {K::SalesReturn, "Sales Return", "File1 WHEN NEW.DocId = '168'"},
    {K::PurchaseReturn, "Purchase Return", "SPDet WHEN (SELECT DocId FROM SP WHERE SPId = NEW.SPId) = 169"},
    {K::OpeningBalance, "Opening Balance", "AgA1 WHEN NEW.DocId = -1 AND NEW.ActId = 31"},
    {K::OpeningStock, "Opening Stock", "OpStk WHEN NEW.Qty = 20"},
    {K::Quotation, "Quotation", "SpTerm WHEN NEW.TermId = 1"},
    {K::ExcessOfStock, "Excess of Stock", "SF2 WHEN (SELECT DocId FROM SF1 WHERE SF1Id = NEW.SF1Id) = 90 AND NEW.SrNo = 2"},
    {K::ShortageOfStock, "Shortage of Stock", "SF2 WHEN (SELECT DocId FROM SF1 WHERE SF1Id = NEW.SF1Id) = 91"},
    {K::SalesOrder, "Sales Order & Schedule", "PrdSch WHEN NEW.SchQty = 4"},
    {K::PurchaseOrder, "Purchase Order & Schedule", "SPOrdDet WHEN (SELECT DocId FROM SPOrd WHERE SPOrdId = NEW.SPOrdId) = 2"},
    {K::CashDeposit, "Cash Deposit", "File4 WHEN NEW.Nos = 5"},
    {K::CashWithdrawal, "Cash Withdrawal", "File2 WHEN (SELECT DocId FROM File1 WHERE File1Id = NEW.File1Id) = '63'"},
    {K::ReceiptVoucher, "Receipt Voucher", "AgA1 WHEN NEW.DocId = 67 AND NEW.ActId = 31"},
    {K::PaymentVoucher, "Payment Voucher", "File2 WHEN (SELECT DocId FROM File1 WHERE File1Id = NEW.File1Id) = '68'"},
    {K::JournalVoucher, "Journal Voucher", "File3 WHEN NEW.Amt = 40"},
    {K::DebitNote, "Debit Note", "AgA1 WHEN NEW.DocId = 70"},
    {K::CreditNote, "Credit Note", "File2 WHEN (SELECT DocId FROM File1 WHERE File1Id = NEW.File1Id) = '71'"},
};

class FailingKindTest : public DocumentMergeTest, public ::testing::WithParamInterface<FailingKind> {
protected:
    // Builds the trigger from the case's condition, which gives one named injected_failure trigger
    // aborting the matching inserts.
    void inject()
    {
        gcnYear->execute(std::string("CREATE TRIGGER injected_failure BEFORE INSERT ON ") + GetParam().trigger +
                         " BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    }
};

TEST_P(FailingKindTest, AFailureHalfWayRollsTheKindBackWholeAndTheOtherKindsAreMerged)
{
    // The masters are merged first and the year's contents taken after, so the snapshot holds
    // everything but the failing kind.
    const FailingKind& f = GetParam();
    ASSERT_FALSE(runKinds(true, {}).failure) << "the masters first";
    const std::string before = yearContents();
    // The trigger is added after the snapshot; its own presence is left out of the comparison by
    // that order.
    inject();

    // The kind is merged alone: the run must finish and report the one kind as failed.
    const auto alone = runKinds(false, {f.kind});
    ASSERT_FALSE(alone.failure);
    ASSERT_EQ(alone.failedKinds.size(), 1u);
    EXPECT_EQ(alone.failedKinds[0].phase, QString::fromUtf8(f.name));
    // The reason carries the trigger's message.
    EXPECT_TRUE(alone.failedKinds[0].reason.contains(QStringLiteral("injected failure")))
        << alone.failedKinds[0].reason.toStdString();
    // The rollback must leave no transaction open on the destination.
    EXPECT_FALSE(gcnYear->inTransaction());
    // The year's contents equal the snapshot, so every row of the kind written before the failure
    // was rolled back.
    EXPECT_EQ(yearContents(), before) << "nothing of the kind stays";
    // The log names the kind and says nothing of it was written, followed by the reason.
    const QString said = QString::fromUtf8(f.name) + QStringLiteral(" : not merged, nothing of it was written: ");
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(said); }))
        << lines.join(QLatin1Char('\n')).toStdString();

    // Every document kind from 0 up to kDocumentKinds is merged in one run with the trigger still
    // in place.
    std::vector<DocumentKind> all;
    for (int k = 0; k < kDocumentKinds; ++k)
        all.push_back(static_cast<DocumentKind>(k));
    const auto outcome = runKinds(false, all);
    ASSERT_FALSE(outcome.failure);
    // Only the failing kind is reported; the others are merged around it.
    ASSERT_EQ(outcome.failedKinds.size(), 1u);
    EXPECT_EQ(outcome.failedKinds[0].phase, QString::fromUtf8(f.name));
    // Each kind that ran writes a " Merged : " count line; the failed kind writes its "not merged"
    // line instead.
    int counted = 0;
    for (const QString& l : logLines())
        if (l.contains(QStringLiteral(" Merged : ")))
            ++counted;
    EXPECT_EQ(counted, kDocumentKinds - 1) << "every other kind ran";
    // Some sales or voucher rows must have been written by the other kinds.
    EXPECT_GT(CountRows(*gcnYear, "SP") + CountRows(*gcnYear, "File1"), 0);
}

// The generator strips case names to letters and digits, so "Sales Order & Schedule" becomes
// "SalesOrderSchedule".
INSTANTIATE_TEST_SUITE_P(EveryKind, FailingKindTest, ::testing::ValuesIn(kFailingKinds),
                         [](const ::testing::TestParamInfo<FailingKind>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// Removes the source year file before the merge, so the documents phase stops while the masters it
// merged before stay.
TEST_F(DocumentMergeTest, AMissingSourceYearFileStopsTheDocumentsNamingTheFileAndTheMastersStay)
{
    // The connection to the source year is released before its file is removed.
    sourceYear.reset();
    ASSERT_TRUE(QFile::remove(QDir(sourceDir.path()).filePath(QStringLiteral("T11.sdb"))));
    // The masters run first and are committed; the documents phase then fails to open the file.
    const auto outcome = runMerge();
    ASSERT_TRUE(outcome.failure);
    // The failure names the documents phase and the missing file.
    EXPECT_EQ(outcome.failure->phase, QStringLiteral("Documents"));
    EXPECT_TRUE(outcome.failure->reason.contains(QStringLiteral("T11.sdb"))) << outcome.failure->reason.toStdString();
    // The 17 committed phases of the masters stay in the destination.
    EXPECT_EQ(outcome.committed.size(), 17) << "the masters stay";
    // No document of the merged company was written.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SP WHERE NewId = 1").toInt(), 0);
    const QStringList lines = logLines();
    EXPECT_FALSE(lines.contains(QStringLiteral("Accounts")));
    ASSERT_GE(lines.size(), 2);
    // The second last log line tells the documents were not merged and names the file; the last
    // tells where the merge stopped.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Documents : not merged, nothing of it was written: ")))
        << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("T11.sdb"))) << lines[lines.size() - 2].toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("Merge stopped at \"Documents\": what was merged before it stays."));
}

// Drives the merge window with the destination refusing every cash deposit note and checks the
// single box it shows at the end.
TEST_F(DocumentMergeTest, TheWindowNamesAKindThatCouldNotBeMergedAtTheEnd)
{
    // The window's services are saved and restored after the clicks, so later tests get the real
    // ones.
    const MergeWindowServices saved = MergeServices();
    auto& services = MergeServices();
    // The folder, the password and the company and year are stubbed, so the window opens the
    // test's source without asking.
    services.chooseFolder = [this](QWidget*, const QString&) { return sourceDir.path(); };
    services.askPassword = [](const QString&) { return std::optional<QString>(kSourcePassword); };
    services.pickCompanyYear = [](QWidget*, db::ConnectionPtr, const QString&) {
        // The picker sets the chosen company and year to 1 as a user's choice would.
        gSelCompId = 1;
        gSelYearId = 1;
    };
    // Every File4 insert is refused, so the cash deposit, which writes notes, fails.
    gcnYear->execute("CREATE TRIGGER injected_failure BEFORE INSERT ON File4 BEGIN SELECT RAISE(ABORT, 'injected "
                     "failure'); END");
    // The QPointer becomes null once the window is deleted, which the test checks at the end.
    QPointer<frmMergeWIP> window = new frmMergeWIP;
    window->show();
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    // Ticking transactions merges every document kind.
    window->ChTrans->setChecked(true);
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    // Restored before any assertion, so a failing ASSERT does not leave the stubs in place.
    MergeServices() = saved;

    // A run shows one box only, at the end.
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.last().text;
    // The failed kind is named on a line of its own with its reason after it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nCash Deposit: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("injected failure"))) << text.toStdString();
    // The box is shown as critical.
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    // The deposit was rolled back whole while the withdrawal was merged.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File1 WHERE DocId = '62'").toInt(), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM File1 WHERE DocId = '63'").toInt(), 1);
    // Posted deferred deletes are carried out, so a window that scheduled its own deletion is gone
    // and the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace

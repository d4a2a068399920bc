// The merge of documents from another installation's year: every kind copied whole, field by field,
// with its references carried by name; what no kind carries left out and said in the log; a second
// run adding nothing; the source files untouched.

#include "DocumentMergeFixture.h"

namespace {

// The document amount of a source SP document: its lines' value less their discounts with their
// tax, then the header's charges and deductions, without the round-off.
double SourceAmount(db::Connection& year, const Row& h)
{
    // The amount starts at zero and adds each line's value. For example, a line with Qty 2, Rate
    // 10, Disc1Val 1, Disc2Val 0 and STax1Val 2 adds 2 × 10 − 1 − 0 + 2 = 21. The order of the
    // lines does not matter to the sum.
    double amount = 0;
    for (const Row& l : ReadRows(year, "SELECT * FROM SPDet WHERE SPId = ?", {h.at("SPId")}))
        amount += l.at("Qty").toDouble() * l.at("Rate").toDouble() - l.at("Disc1Val").toDouble() -
                  l.at("Disc2Val").toDouble() + l.at("STax1Val").toDouble();
    // The nine charge columns of the header are added after the lines, and then the three
    // deduction columns are taken off. RoundUp is never read here, so callers add it themselves
    // where they want the net a save posts.
    for (const char* plus : {"PackChrgVal", "ExcVal", "ETVal", "STaxVal", "SurVal", "TOTVal", "AddOthVal", "TransIns", "AOVal2"})
        amount += h.at(plus).toDouble();
    for (const char* minus : {"DiscVal", "LessOthVal", "LOVal2"})
        amount -= h.at(minus).toDouble();
    return amount;
}

// One full merge must log a count line for each of the twenty kinds in a fixed order. The text
// checks below cover what was left out and the rows written with 0.
TEST_F(DocumentMergeTest, TheLogCountsEveryKindInItsOrderAndSaysWhatWasLeftOut)
{
    // A failure of the whole run stops the test. No single kind may report itself failed either.
    const auto outcome = runMerge();
    // gtest builds the streamed message only when the assertion fails, so failure is dereferenced
    // only when it holds a value.
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    EXPECT_TRUE(outcome.failedKinds.empty());

    // Each label is joined to its count to give the exact log line. For example, "Sales Invoice
    // Merged : " with 2 gives "Sales Invoice Merged : 2". The array's order is the order the log
    // must show.
    const std::pair<const char*, long> expected[] = {
        {"Delivery Challan Merged : ", 1}, {"GRN Merged : ", 1}, {"Sales Invoice Merged : ", 2},
        {"Purchase Voucher Merged : ", 1}, {"Sales Return Merged : ", 1}, {"Purchase Return Merged : ", 1},
        {"Opening Balance Merged : ", 4}, {"Opening Stock Merged : ", 2}, {"Quotation Stock Merged : ", 1},
        {"Excess of Stock Merged : ", 1}, {"Shortage of Stock Merged : ", 1}, {"Sales Order Merged : ", 1},
        {"Purchase Order Merged : ", 1}, {"Cash Deposit Merged : ", 1}, {"Cash Withdrawal Merged : ", 1},
        {"Receipt Voucher Merged : ", 1}, {"Payment Voucher Merged : ", 1}, {"JV Merged : ", 1},
        {"Debit Note Voucher Merged : ", 1}, {"Credit Note Merged : ", 1},
    };
    const QStringList lines = logLines();
    int previous = -1;
    // previous starts at −1, so the first line only has to be present. Each later line must sit
    // after the one before it. A missing line gives −1 from indexOf, which is never greater than
    // previous, so it fails.
    for (const auto& [label, count] : expected) {
        const QString line = QString::fromLatin1(label) + QString::number(count);
        const int at = lines.indexOf(line);
        EXPECT_GT(at, previous) << label << " in its place: " << lines.join(QLatin1Char('\n')).toStdString();
        previous = at;
    }
    // The "Accounts" line must follow a blank line. The document kinds ending with Purchase Order
    // sit before it, and the voucher kinds starting with Cash Deposit sit after it.
    const int accounts = lines.indexOf(QStringLiteral("Accounts"));
    EXPECT_EQ(lines[accounts - 1], QString());
    EXPECT_LT(lines.indexOf(QStringLiteral("Purchase Order Merged : 1")), accounts);
    EXPECT_GT(lines.indexOf(QStringLiteral("Cash Deposit Merged : 1")), accounts);

    // What the kinds left out, under their count lines.
    const QString text = lines.join(QLatin1Char('\n'));
    // Each expected text that starts with a count line includes the newline, so the detail must
    // directly follow that count line, indented by two spaces.
    for (const char* said : {"Delivery Challan Merged : 1\n  Not merged, made from links : 1",
                             "Receipt Voucher Merged : 1\n  Not merged, posted by a document : 1",
                             "  Not merged, no namesake for the product : 1",
                             "  Not merged, the product has its opening stock already : 1",
                             "  Opening stock of Ghost Widget: no namesake for the product, not merged",
                             "  Opening balance of Ghost Traders: no namesake for the account, not merged",
                             "  Not carried with them: their excise register rows and bill-wise open items"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(said))) << said << "\n" << text.toStdString();
    // Rows written with 0 where a reference found no namesake are counted and named.
    const QString quotation = DocumentName(db::Value("Q"), db::Value(1), db::Value(day(17)));
    // Under the count, a two-space line counts the rows written with 0. Each such row then gets a
    // four-space line: the header's reference is named alone, and a line's reference is named with
    // its line number.
    EXPECT_TRUE(text.contains(QStringLiteral("Quotation Stock Merged : 1\n  Written with 0 for a reference without a "
                                             "namesake : 2\n    %1: second account\n    %1, line 2: product")
                                  .arg(quotation)))
        << text.toStdString();
}

TEST_F(DocumentMergeTest, TheDispatcherWritesItsOwnLinesWhateverKindsRunOrFindNothing)
{
    // The log's lines after its header, the kinds' details (indented) left aside.
    const auto shownLines = [this] {
        QStringList shown;
        const QStringList lines = logLines();
        for (int i = 5; i < lines.size(); ++i)
            if (!lines[i].startsWith(QLatin1Char(' ')))
                shown << lines[i];
        return shown;
    };
    // The start of the open year is kept before any case moves gFrDt, so each case's dates are set
    // from the same day.
    const QDate sourceFrom = gFrDt;   // the source year begins with the open one
    // Each case has a name for the trace, the kinds to run, an optional step done before the run,
    // and the shown lines expected.
    const struct {
        const char* name;
        std::vector<DocumentKind> kinds;
        std::function<void()> prepare;
        QStringList lines;
    } cases[] = {
        {"no kind ticked", {}, {}, {QString(), QStringLiteral("Accounts")}},
        {"only a voucher kind", {DocumentKind::CashWithdrawal}, {},
         {QString(), QStringLiteral("Accounts"), QStringLiteral("Cash Withdrawal Merged : 1")}},
        {"a class without document kinds", {DocumentKind::GRN},
         [] { gcnDataSet->execute("DELETE FROM DocIdDef WHERE upper(trim(DocType)) = 'MRNS'"); },
         {QStringLiteral("GRN Merged : 0"), QString(), QStringLiteral("Accounts")}},
        {"the source year begins the day before the open one",
         {DocumentKind::OpeningBalance, DocumentKind::OpeningStock}, [&] { gFrDt = sourceFrom.addDays(1); },
         {QStringLiteral("Opening Balance Merged : 0"), QStringLiteral("Opening Stock Merged : 0"), QString(),
          QStringLiteral("Accounts")}},
        {"the source year begins on the open one's last day",
         {DocumentKind::OpeningBalance, DocumentKind::OpeningStock},
         [&] {
             gFrDt = sourceFrom.addDays(-100);
             gToDt = sourceFrom;
         },
         {QStringLiteral("Opening Balance Merged : 3"), QStringLiteral("Opening Stock Merged : 1"), QString(),
          QStringLiteral("Accounts")}},
    };
    // Each case runs on its own; SCOPED_TRACE adds the case's name to any failure inside it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The open year's dates are saved before prepare may move them.
        const QDate from = gFrDt, to = gToDt;
        if (c.prepare)
            c.prepare();
        const auto outcome = runKinds(false, c.kinds);
        // The dates are put back right after the run and before any assertion. An ASSERT that
        // fails leaves the test, so this order means the dates are never left moved.
        gFrDt = from;
        gToDt = to;
        ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
        EXPECT_TRUE(outcome.failedKinds.empty());
        // The shown lines must match the expected list exactly, in order. On a mismatch, the whole
        // log is printed.
        EXPECT_EQ(shownLines(), c.lines) << logLines().join(QLatin1Char('\n')).toStdString();
    }
}

// Seven documents of the SP table are compared with their source: the header, the lines, the stock
// entry, the offers and, for bills, the voucher.
TEST_F(DocumentMergeTest, StockDocumentsAndBillsAreCopiedWholeFieldByField)
{
    ASSERT_FALSE(runMerge().failure);
    const QDate today = QDate::currentDate();
    // The voucher's two sides: the account of each (0 the party) and the header's effect.
    struct Doc {
        int docId;
        const char* prefix;
        bool bill;
        bool movesStock;
        long headerAccount;
        long lineAccount;
        const char* headerEffect;
    };
    // SR has 2 on the header side and the party on the line side, while SI, EX, PV and PR have the
    // party on the header. So the party's side flips between these kinds.
    const Doc docs[] = {{164, "DC", false, true, 0, 0, ""},     {125, "GR", false, true, 0, 0, ""},
                        {165, "SI", true, false, 0, 2, "1"},    {161, "EX", true, true, 0, 2, "1"},
                        {170, "PV", true, true, 0, 3, "2"},     {168, "SR", true, true, 2, 0, "1"},
                        {kPurchaseReturnDocId, "PR", true, false, 0, 3, "1"}};
    for (const Doc& d : docs) {
        SCOPED_TRACE(d.prefix);
        const Row s = ReadRow(*sourceYear, "SELECT * FROM SP WHERE DocId = ? AND DocPref = ? AND DocNo = 1",
                              {d.docId, d.prefix});
        // The merged row is found by the same identity as the source, limited to NewId 1 and OldId
        // 1. If it is missing, the rest of this document is not checked.
        const Row m = ReadRow(*gcnYear, "SELECT * FROM SP WHERE NewId = 1 AND OldId = 1 AND DocId = ? AND DocPref = ? "
                                        "AND DocNo = 1",
                              {d.docId, d.prefix});
        ASSERT_FALSE(m.empty());
        const long spId = m.at("SPId").toInt();
        // absent always holds the two Add1 columns, and holds SpExt too for documents that are not
        // bills. The long list before it names the columns checked one by one below.
        std::set<std::string> absent{"Add1Rate", "Add1Val"};
        if (!d.bill)
            absent.insert("SpExt");
        ExpectCopied(s, m,
                     {"SPId", "LocId", "Act1Id", "Grp1Id", "Act2Id", "Grp2Id", "SManId", "GdnId", "CostId", "CNTId", "CustId",
                      "NatRmvId", "CatId", "File1Id", "LinkId", "DCGRN", "UserId", "SpExt"},
                     absent, "SP");
        // The party must map to a nonzero account, and each group column follows the group of the
        // account mapped into it.
        const long party = account(s.at("Act1Id"));
        EXPECT_NE(party, 0);
        EXPECT_EQ(m.at("Act1Id").toInt(), party);
        EXPECT_EQ(m.at("Grp1Id").toInt(), groupOf(party));
        EXPECT_EQ(m.at("Act2Id").toInt(), account(s.at("Act2Id")));
        EXPECT_EQ(m.at("Grp2Id").toInt(), groupOf(account(s.at("Act2Id"))));
        // A source value of zero stays zero; a nonzero one is mapped.
        for (const char* column : {"SManId", "CNTId", "CustId"})
            EXPECT_EQ(m.at(column).toInt(), s.at(column).toInt() ? account(s.at(column)) : 0) << column;
        EXPECT_EQ(m.at("GdnId").toInt(), godown(s.at("GdnId")));
        EXPECT_EQ(m.at("CostId").toInt(), cost(s.at("CostId")));
        // For docId 165, NatRmvId is looked up in ExGood; for every other kind, it is looked up in
        // NatRmvMst. A zero source again stays zero.
        const long removal = d.docId == 165 ? mapped("ExGood", "ExGoodId", "ExGoodName", nullptr, s.at("NatRmvId"))
                                            : mapped("NatRmvMst", "NatRmvId", "NatOfRmv", nullptr, s.at("NatRmvId"));
        EXPECT_EQ(m.at("NatRmvId").toInt(), s.at("NatRmvId").toInt() ? removal : 0);
        EXPECT_EQ(m.at("CatId").toInt(),
                  s.at("CatId").toInt() ? mapped("CngeeCat", "CatId", "Category", nullptr, s.at("CatId")) : 0);
        // Whatever the source held, LinkId is 0, UserId is 1 and LocId is 0.
        EXPECT_EQ(m.at("LinkId").toInt(), 0) << "no link row is carried";
        EXPECT_EQ(m.at("UserId").toInt(), 1);
        EXPECT_EQ(m.at("LocId").toInt(), 0);
        if (d.bill) {
            EXPECT_EQ(m.at("SpExt").toText(), "");
        }

        // Lines, numbered anew.
        const auto sourceLines = ReadRows(*sourceYear, "SELECT * FROM SPDet WHERE SPId = ? ORDER BY SPDetId", {s.at("SPId")});
        const auto lines = ReadRows(*gcnYear, "SELECT * FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId});
        ASSERT_EQ(lines.size(), sourceLines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Row& l = lines[i];
            const Row& sl = sourceLines[i];
            ExpectCopied(sl, l, {"SPDetId", "SPId", "SrNo", "PrdId", "UnitId", "PackId", "SPDetExt"},
                         {"Disc3Val", "InsVal", "ExumRate", "ExVal", "EduRate", "EduVal", "SubRate", "SalRate",
                          "SalesRate", "Add1Rate", "Add1Val", "PGdnId"},
                         "SPDet");
            EXPECT_EQ(l.at("SrNo").toInt(), static_cast<long long>(i) + 1);
            EXPECT_EQ(l.at("PrdId").toInt(), product(sl.at("PrdId")));
            EXPECT_EQ(l.at("UnitId").toInt(), unit(sl.at("UnitId")));
            EXPECT_EQ(l.at("PackId").toInt(), mapped("PackMst", "TypeId", "PackType", nullptr, sl.at("PackId")));
            EXPECT_EQ(l.at("SPDetExt").toText(), "");
        }

        // The stock entry: always for a stock document, for a bill when it moves stock.
        const auto stockTies = ReadRows(*gcnYear, "SELECT * FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 2", {spId});
        ASSERT_EQ(stockTies.size(), 1u);
        const long sf1 = stockTies[0].at("EngnFrTrnId").toInt();
        EXPECT_EQ(stockTies[0].at("MdlId").toInt(), 19);
        EXPECT_EQ(stockTies[0].at("MdlFrDate"), s.at("DocDate"));
        EXPECT_EQ(stockTies[0].at("EngnDat").toQString(), gEngnDat);
        // The SF1 entry takes the document's identity from the source and its references from the
        // merged header. Its SF2 lines repeat the merged lines column by column.
        if (d.movesStock) {
            const Row e = ReadRow(*gcnYear, "SELECT * FROM SF1 WHERE SF1Id = ?", {sf1});
            ASSERT_FALSE(e.empty());
            EXPECT_EQ(e.at("DocId"), s.at("DocId"));
            EXPECT_EQ(e.at("DocPrefix"), s.at("DocPref"));
            EXPECT_EQ(e.at("DocNo"), s.at("DocNo"));
            EXPECT_EQ(e.at("DocDate"), s.at("DocDate"));
            EXPECT_EQ(e.at("PartyId").toInt(), party);
            EXPECT_EQ(e.at("SManId"), m.at("SManId"));
            EXPECT_EQ(e.at("GdnId"), m.at("GdnId"));
            EXPECT_EQ(e.at("CostId"), m.at("CostId"));
            EXPECT_EQ(e.at("SttsId").toText(), "1");
            EXPECT_EQ(e.at("UserId").toInt(), 1);
            EXPECT_EQ(e.at("SF1Ext").toText(), "");
            const auto moved = ReadRows(*gcnYear, "SELECT * FROM SF2 WHERE SF1Id = ? ORDER BY SrNo", {sf1});
            ASSERT_EQ(moved.size(), lines.size());
            for (std::size_t i = 0; i < moved.size(); ++i) {
                for (const char* column : {"SrNo", "PrdId", "Qty", "UnitId", "Rate"})
                    EXPECT_EQ(moved[i].at(column), lines[i].at(column)) << column;
                EXPECT_EQ(moved[i].at("SF2Ext").toText(), "");
            }
        } else {
            // A bill that moves no stock has a tie that names SF1 row 0, and no SF1 row carries
            // its DocId and prefix.
            EXPECT_EQ(sf1, 0);
            EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SF1 WHERE DocId = ? AND DocPrefix = ?", {d.docId, d.prefix})
                          .toInt(),
                      0);
        }

        // One offer per definition of the destination whose base is the kind, each with every line.
        const double amount = RoundHalfAway(SourceAmount(*sourceYear, s));
        const long definitions =
            Scalar(*gcnMaster, "SELECT count(*) FROM AgQDef WHERE NewId = 1 AND DocType1 = '1' AND DocId1 = ?", {d.docId})
                .toInt();
        const auto offers = ReadRows(*gcnYear, "SELECT * FROM LnkNew1 WHERE DocType = '1' AND TrnId = ? ORDER BY AgQDefId",
                                     {spId});
        ASSERT_EQ(static_cast<long>(offers.size()), definitions);
        for (const Row& o : offers) {
            // An offer names the same SF1 row as the tie, which is 0 when no stock moved. It is
            // dated today at both ends, and its lines copy the document's lines, with DRemark
            // going into LnkNew2Ext.
            EXPECT_EQ(o.at("SF1Id").toInt(), sf1);
            EXPECT_NEAR(o.at("DocAmt").toDouble(), amount, 0.001);
            EXPECT_EQ(o.at("ActId").toInt(), party);
            EXPECT_EQ(o.at("GrpId").toInt(), groupOf(party));
            EXPECT_EQ(o.at("LnkNew1FrDt").toDate(), today);
            EXPECT_EQ(o.at("LnkNew1ToDt").toDate(), today);
            const auto offered = ReadRows(*gcnYear, "SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo",
                                          {o.at("LnkNew1Id")});
            ASSERT_EQ(offered.size(), lines.size());
            for (std::size_t i = 0; i < offered.size(); ++i) {
                EXPECT_EQ(offered[i].at("SrNo").toInt(), static_cast<long long>(i) + 1);
                EXPECT_EQ(offered[i].at("PrdId"), lines[i].at("PrdId"));
                EXPECT_EQ(offered[i].at("Qty"), lines[i].at("Qty"));
                EXPECT_EQ(offered[i].at("LnkNew2Ext").toText(), lines[i].at("DRemark").toText());
            }
        }

        // A bill's voucher: balanced, for the net the bill's own save posts (its amount with the
        // round-off), the party on its side.
        const auto voucherTies = ReadRows(*gcnYear, "SELECT * FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {spId});
        if (!d.bill) {
            EXPECT_TRUE(voucherTies.empty());
            continue;
        }
        ASSERT_EQ(voucherTies.size(), 1u);
        const Row v = ReadRow(*gcnYear, "SELECT * FROM File1 WHERE File1Id = ?", {voucherTies[0].at("EngnFrTrnId")});
        const auto vl = ReadRows(*gcnYear, "SELECT * FROM File2 WHERE File1Id = ?", {v.at("File1Id")});
        ASSERT_EQ(vl.size(), 1u);
        // The net adds the round-off and rounds again. For example, an amount of 1234.56 with
        // RoundUp 0.44 gives 1235.00, which both the header and its single line carry.
        const double net = RoundHalfAway(amount + s.at("RoundUp").toDouble());
        EXPECT_NEAR(v.at("DocAmt").toDouble(), net, 0.001);
        EXPECT_NEAR(vl[0].at("Amt").toDouble(), net, 0.001);
        EXPECT_EQ(v.at("ActId").toInt(), d.headerAccount ? d.headerAccount : party);
        EXPECT_EQ(v.at("GrpId").toInt(), groupOf(v.at("ActId").toInt()));
        EXPECT_EQ(vl[0].at("ActId").toInt(), d.lineAccount ? d.lineAccount : party);
        EXPECT_EQ(vl[0].at("GrpId").toInt(), groupOf(vl[0].at("ActId").toInt()));
        EXPECT_EQ(v.at("ActEffect").toText(), d.headerEffect);
        // The header's effect differs from the line's, so the two sides of the voucher balance.
        EXPECT_NE(v.at("ActEffect"), vl[0].at("ActEffect"));
        // DocId is held as text in File1, so it is compared with the number in decimal. DocTime is
        // always "00:00", and ChqDate is the day of the run.
        EXPECT_EQ(v.at("DocId").toText(), std::to_string(d.docId));
        EXPECT_EQ(v.at("DocPref"), s.at("DocPref"));
        EXPECT_EQ(v.at("DocNo"), s.at("DocNo"));
        EXPECT_EQ(v.at("DocTime").toText(), "00:00");
        EXPECT_EQ(v.at("CostId"), m.at("CostId"));
        EXPECT_EQ(v.at("ChqDate").toDate(), today);
    }

    // The challan's special field lands on the destination's field of the same name and kind.
    const long dc = Scalar(*gcnYear, "SELECT SPId FROM SP WHERE NewId = 1 AND DocId = 164 AND DocPref = 'DC' AND DocNo = 1").toInt();
    EXPECT_EQ(Scalar(*gcnYear, "SELECT SPFldId FROM SpFldDet WHERE SpFldDocType = '1' AND SPId = ?", {dc}).toInt(),
              Scalar(*gcnMaster, "SELECT SPFldId FROM SpFldMst WHERE SpFldName = 'Vehicle' AND SpFldDocId = 164 "
                                 "AND SpFldNewId = 1")
                  .toInt());
    EXPECT_EQ(Scalar(*gcnYear, "SELECT SpFldVal FROM SpFldDet WHERE SPId = ?", {dc}).toText(), "MH-12-AB-1234");
}

// The invoice and its links are checked, along with the rows a merge leaves behind.
TEST_F(DocumentMergeTest, AnInvoicePostsItsNetAndNamesTheMergedChallanAndVoucherButNoRegisterOrOpenItem)
{
    ASSERT_FALSE(runMerge().failure);
    const Row si = ReadRow(*gcnYear, "SELECT * FROM SP WHERE DocId = 165 AND DocPref = 'SI'");
    ASSERT_FALSE(si.empty());
    const long voucher =
        Scalar(*gcnYear, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {si.at("SPId")}).toInt();
    // The net of the program's own save, round-off included.
    ASSERT_NE(Scalar(*sourceYear, "SELECT RoundUp FROM SP WHERE SPId = ?", {invoiceId}).toDouble(), 0.0)
        << "the source invoice has a round-off";
    EXPECT_NEAR(Scalar(*gcnYear, "SELECT DocAmt FROM File1 WHERE File1Id = ?", {voucher}).toDouble(), invoiceNet, 0.001);
    EXPECT_NEAR(Scalar(*gcnYear, "SELECT Amt FROM File2 WHERE File1Id = ?", {voucher}).toDouble(), invoiceNet, 0.001);
    // Its challan and its voucher are the merged rows, not the source's ids.
    EXPECT_EQ(si.at("DCGRN").toInt(),
              Scalar(*gcnYear, "SELECT SPId FROM SP WHERE NewId = 1 AND DocId = 164 AND DocPref = 'DC' AND DocNo = 1").toInt());
    EXPECT_NE(si.at("DCGRN").toInt(), challanId);
    EXPECT_EQ(si.at("File1Id").toInt(), voucher);
    // A header naming rows that were not merged names nothing.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT File1Id FROM SP WHERE DocId = 170").toInt(), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT DCGRN FROM SP WHERE DocId = 170").toInt(), 0);
    // The excise register and the open items of a merged invoice are not carried.
    EXPECT_EQ(CountRows(*gcnYear, "EX1"), 0);
    EXPECT_GT(CountRows(*sourceYear, "EX1"), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM AgA1 WHERE DocId IN (165, 161)").toInt(), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM AgA2").toInt(), 0);
    // Nor what a document drew from others: the document made from links is not there.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SP WHERE NewId = 1 AND DocId = 164").toInt(), 1);
    EXPECT_EQ(CountRows(*gcnYear, "LnkTrn1"), 0);
}

TEST_F(DocumentMergeTest, AnInvoiceOfFractionalQuantitiesPostsTheNetItsOwnSavePostedToThePaisa)
{
    // Invoices by the kilogram, each line's quantity x rate a fraction of a paisa above its amount,
    // saved as the windows save them. Two of them carry a transport and insurance charge, which the
    // save's net leaves out: their voucher's amount is the one posted. The other two lose the tie
    // to their voucher, as a bill written elsewhere may have none, and their net is worked out as
    // the save works it out.
    const struct {
        InvoiceKind kind;
        const char* prefix;
        bool tied;
        double transIns;
    } cases[] = {{InvoiceKind::Sales165, "KG", true, 5.0},
                 {InvoiceKind::Sales165, "KN", false, 0.0},
                 {InvoiceKind::Sales161, "XK", true, 5.0},
                 {InvoiceKind::Sales161, "XN", false, 0.0}};
    std::map<std::string, double> saved;
    {
        auto year = openSourceFile(QStringLiteral("T11.sdb"));
        auto master = openSourceFile(QStringLiteral("M1.sdb"));
        auto docSet = openSourceFile(QStringLiteral("X1.sdb"));
        auto sys = openSourceFile(QStringLiteral("DERIZUR.MDB"));
        InvoiceStore invoices(year, master, docSet, sys, 1, 1, 1);
        for (const auto& c : cases) {
            // Each line's quantity × rate is a fraction of a paisa. For example, 1.234 × 10.01 =
            // 12.35234 and 2.345 × 11.11 = 26.05295.
            Invoice inv = makeInvoice(c.kind, QString::fromLatin1(c.prefix),
                                      {{1, 1.234, 10.01}, {2, 2.345, 11.11}, {2, 1.234, 10.01}});
            for (InvoiceLine& l : inv.lines)
                l.unitId = 2;   // Kilogram
            inv.footer.transIns = c.transIns;
            const auto result = invoices.SaveDocument(inv);
            ASSERT_TRUE(result.ok()) << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
            // The net each save posted is kept by prefix, for comparison after the merge.
            saved[c.prefix] = result.saved.net;
            // For an untied invoice, its voucher tie is deleted, so the merge cannot read the net
            // from a voucher.
            if (!c.tied)
                year->execute("DELETE FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {result.saved.spId});
            // The lines' value unrounded is a paisa off the net the save posted.
            const Row h = ReadRow(*year, "SELECT * FROM SP WHERE SPId = ?", {result.saved.spId});
            // Recomputing from the saved rows must miss the posted net. A merge that worked it out
            // that way would then fail the exact checks below.
            ASSERT_NE(RoundHalfAway(RoundHalfAway(SourceAmount(*year, h)) + h.at("RoundUp").toDouble()),
                      result.saved.net)
                << c.prefix;
        }
    }

    // Only the sales kind runs here.
    ASSERT_FALSE(runKinds(true, {DocumentKind::Sales}).failure);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const Row m = ReadRow(*gcnYear, "SELECT * FROM SP WHERE NewId = 1 AND DocPref = ?", {c.prefix});
        ASSERT_FALSE(m.empty());
        const long voucher =
            Scalar(*gcnYear, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 1", {m.at("SPId")})
                .toInt();
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the voucher's header and
        // line must equal the saved net.
        EXPECT_DOUBLE_EQ(Scalar(*gcnYear, "SELECT DocAmt FROM File1 WHERE File1Id = ?", {voucher}).toDouble(),
                         saved[c.prefix]);
        EXPECT_DOUBLE_EQ(Scalar(*gcnYear, "SELECT Amt FROM File2 WHERE File1Id = ?", {voucher}).toDouble(),
                         saved[c.prefix]);
        // The offers keep the document's amount, the lines' value unrounded.
        const Row h = ReadRow(*sourceYear, "SELECT * FROM SP WHERE DocPref = ?", {c.prefix});
        for (const Row& o : ReadRows(*gcnYear, "SELECT DocAmt FROM LnkNew1 WHERE DocType = '1' AND TrnId = ?",
                                     {m.at("SPId")}))
            EXPECT_NEAR(o.at("DocAmt").toDouble(), RoundHalfAway(SourceAmount(*sourceYear, h)), 0.001);
    }
}

// A sales order is checked with its lines, its offers under two definitions, its terms, its field
// and its schedule.
TEST_F(DocumentMergeTest, AQuantityOrderUnderTwoDefinitionsOffersEachLineTwiceAndItsScheduleOffersItsOwn)
{
    ASSERT_FALSE(runMerge().failure);
    const Row s = ReadRow(*sourceYear, "SELECT * FROM SPOrd WHERE SPOrdId = ?", {orderId});
    const Row m = ReadRow(*gcnYear, "SELECT * FROM SPOrd WHERE DocId = 1 AND DocPref = 'SO' AND DocNo = 1");
    ASSERT_FALSE(m.empty());
    const long order = m.at("SPOrdId").toInt();
    // ChptNo and ExGoodsId are passed as the absent set; the references listed before them are
    // checked one by one below.
    ExpectCopied(s, m, {"SPOrdId", "LocId", "ActId", "GrpId", "CNTId", "SManId", "LinkId", "UserId"}, {"ChptNo", "ExGoodsId"},
                 "SPOrd");
    EXPECT_EQ(m.at("ActId").toInt(), account(s.at("ActId")));
    EXPECT_EQ(m.at("GrpId").toInt(), groupOf(account(s.at("ActId"))));
    EXPECT_EQ(m.at("CNTId").toInt(), account(s.at("CNTId")));
    EXPECT_EQ(m.at("LinkId").toInt(), 0);

    const auto sourceLines = ReadRows(*sourceYear, "SELECT * FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SPOrdDetId", {orderId});
    const auto lines = ReadRows(*gcnYear, "SELECT * FROM SPOrdDet WHERE SPOrdId = ? ORDER BY SrNo", {order});
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ExpectCopied(sourceLines[i], lines[i], {"SPOrdDetId", "SPOrdId", "SrNo", "PrdId", "UnitId"}, {}, "SPOrdDet");
        EXPECT_EQ(lines[i].at("PrdId").toInt(), product(sourceLines[i].at("PrdId")));
        EXPECT_EQ(lines[i].at("UnitId").toInt(), unit(sourceLines[i].at("UnitId")));
    }

    // Two definitions have the sales order as their base: two offers of three lines each.
    const auto offers = ReadRows(*gcnYear, "SELECT * FROM LnkNew1 WHERE DocType = '2' AND TrnId = ? ORDER BY AgQDefId", {order});
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].at("AgQDefId").toInt(), 1);
    EXPECT_EQ(offers[1].at("AgQDefId").toInt(), 2);
    for (const Row& o : offers) {
        EXPECT_EQ(o.at("SF1Id").toInt(), 0);
        EXPECT_EQ(o.at("DocAmt"), s.at("DocAmt"));
        EXPECT_EQ(o.at("ActId"), m.at("ActId"));
        const auto offered = ReadRows(*gcnYear, "SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo", {o.at("LnkNew1Id")});
        ASSERT_EQ(offered.size(), 3u);
        for (std::size_t i = 0; i < offered.size(); ++i) {
            EXPECT_EQ(offered[i].at("SrNo").toInt(), static_cast<long long>(i) + 1);
            EXPECT_EQ(offered[i].at("PrdId"), lines[i].at("PrdId"));
            EXPECT_EQ(offered[i].at("Qty"), lines[i].at("Qty"));
            EXPECT_NEAR(offered[i].at("Amt").toDouble(), lines[i].at("Qty").toDouble() * lines[i].at("Rate").toDouble(),
                        0.001);
        }
    }

    // Terms and the special field.
    const auto terms = ReadRows(*gcnYear, "SELECT TermId, TermVal FROM SPOrdTerm WHERE SPOrdId = ? ORDER BY SPOrdTermId", {order});
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].at("TermId").toInt(), 1);
    EXPECT_EQ(terms[1].at("TermId").toInt(), mapped("TermMst", "TermId", "TermName", nullptr, db::Value(10)));
    EXPECT_NE(terms[1].at("TermId").toInt(), 10);
    EXPECT_EQ(terms[1].at("TermVal").toText(), "On delivery");
    // The special field is matched to the master's "Remark" definition for NewId 1.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT SPFldId FROM SpFldDet WHERE SpFldDocType = '2' AND SPId = ?", {order}).toInt(),
              Scalar(*gcnMaster, "SELECT SPFldId FROM SpFldMst WHERE SpFldName = 'Remark' AND SpFldNewId = 1").toInt());

    // The schedule keeps its number, its lines numbered anew, its periods, and offers of its own.
    const Row sch = ReadRow(*gcnYear, "SELECT * FROM SPOrdSch WHERE SPOrdId = ?", {order});
    ASSERT_FALSE(sch.empty());
    ExpectCopied(ReadRow(*sourceYear, "SELECT * FROM SPOrdSch WHERE SpOrdSchId = 1"), sch, {"SpOrdSchId", "SPOrdId"}, {},
                 "SPOrdSch");
    const auto schLines = ReadRows(*gcnYear, "SELECT * FROM SPOrdSchD WHERE SpOrdSchId = ? ORDER BY SrNo", {sch.at("SpOrdSchId")});
    ASSERT_EQ(schLines.size(), 2u);
    EXPECT_EQ(schLines[0].at("SrNo").toInt(), 1);
    EXPECT_EQ(schLines[1].at("SrNo").toInt(), 2);
    EXPECT_EQ(schLines[0].at("DetPrdId").toInt(), product(db::Value(10)));
    // Only the first schedule line's periods are read, ordered by their start date; the second
    // period holds 4.
    const auto periods = ReadRows(*gcnYear, "SELECT * FROM PrdSch WHERE SpOrdSchDId = ? ORDER BY SchFrDt",
                                  {schLines[0].at("SpOrdSchDId")});
    ASSERT_EQ(periods.size(), 2u);
    for (const Row& p : periods) {
        EXPECT_EQ(p.at("SpOrdSchId"), sch.at("SpOrdSchId"));
        EXPECT_EQ(p.at("SchPrdId"), schLines[0].at("DetPrdId"));
    }
    EXPECT_EQ(periods[1].at("SchQty").toDouble(), 4.0);
    // The schedule's offers are keyed by SpOrdSchId under DocType '3'. They carry DocNo 4, an
    // amount of 0, dates from day 30 to day 90, and two lines whose first holds 6 with the remark
    // "split".
    const auto schOffers = ReadRows(*gcnYear, "SELECT * FROM LnkNew1 WHERE DocType = '3' AND TrnId = ? ORDER BY AgQDefId",
                                    {sch.at("SpOrdSchId")});
    ASSERT_EQ(schOffers.size(), 2u);
    for (const Row& o : schOffers) {
        EXPECT_EQ(o.at("DocNo").toInt(), 4);
        EXPECT_EQ(o.at("DocId").toInt(), 1);
        EXPECT_EQ(o.at("DocAmt").toDouble(), 0.0);
        EXPECT_EQ(o.at("LnkNew1FrDt").toDate(), day(30));
        EXPECT_EQ(o.at("LnkNew1ToDt").toDate(), day(90));
        const auto offered = ReadRows(*gcnYear, "SELECT * FROM LnkNew2 WHERE LnkNew1Id = ? ORDER BY SrNo", {o.at("LnkNew1Id")});
        ASSERT_EQ(offered.size(), 2u);
        EXPECT_EQ(offered[0].at("Qty").toDouble(), 6.0);
        EXPECT_EQ(offered[0].at("LnkNew2Ext").toText(), "split");
    }

    // An order of open quantities offers nothing of its own.
    const long po = Scalar(*gcnYear, "SELECT SPOrdId FROM SPOrd WHERE DocId = 2").toInt();
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM LnkNew1 WHERE DocType = '2' AND TrnId = ?", {po}).toInt(), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT Qty FROM SPOrdDet WHERE SPOrdId = ?", {po}).toDouble(), -1.0);
}

// The merge runs twice. The second run must leave the year unchanged and log only zero counts.
TEST_F(DocumentMergeTest, ASecondRunAddsNoDocumentAndTheSourceFilesStayByteForByte)
{
    ASSERT_FALSE(runMerge().failure);
    // The whole year's contents are kept after the first run, for comparison with the second.
    const std::string once = yearContents();
    const auto outcome = runMerge();
    ASSERT_FALSE(outcome.failure);
    EXPECT_TRUE(outcome.failedKinds.empty());
    EXPECT_EQ(yearContents(), once);
    // Every count line, whether for a document kind or a voucher kind, must end with " : 0".
    for (const QString& l : logLines())
        if (l.contains(QStringLiteral(" Merged : "))) {
            EXPECT_TRUE(l.endsWith(QStringLiteral(" : 0"))) << l.toStdString();
        }
    // The two invoices are named as already present, so the zero is explained in the log.
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(
        QStringLiteral("Sales Invoice Merged : 0\n  Not merged, already in the destination : 2")));

    // The three source connections are released before the folder is hashed and compared with
    // sourceHashes.
    sourceYear.reset();
    sourceMaster.reset();
    source.reset();
    EXPECT_EQ(FolderHashes(sourceDir.path()), sourceHashes);
}

} // namespace

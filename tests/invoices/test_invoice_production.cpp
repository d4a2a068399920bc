// The automatic production documents of the 165 invoice on a real year file: what each production
// mode writes, the bill of materials and its date, numbering and rewriting in place, a document
// missing on edit, the challan's summary line, and failures that roll the whole save back.

#include "PostingsFixture.h"

#include "InvoiceProduction.h"
#include "StockPosting.h"

#include <tuple>

namespace {

using Line = std::tuple<int, long, double>;   // serial, product, quantity

// Fixture for the automatic issue (179) and receipt (180) documents of the 165 invoice: reading
// lines back, finding a document through the invoice's System row, and checking that a document,
// its entries and ties agree.
class ProductionTest : public PostingsTest {
protected:
    // The lines of a document, its stock entry or its production entry, in the order written.
    std::vector<Line> lines(const char* table, const char* key, long id)
    {
        // The order column is the table name plus "Id" (SPDetId, SF2Id, PSF2Id), so any table
        // passed must name its key that way.
        std::vector<Line> out;
        const std::string order = std::string(table) + "Id";
        for (const auto& r : gcnYear->query(std::string("SELECT SrNo, PrdId, Qty FROM ") + table + " WHERE " + key +
                                                " = ? ORDER BY " + order,
                                            {id}))
            out.emplace_back(static_cast<int>(r[0].toInt()), static_cast<long>(r[1].toInt()), r[2].toDouble());
        return out;
    }

    // The automatic document of the kind that the invoice's System row names, 0 when none.
    long autoDoc(long invoiceId, int kind)
    {
        // coalesce gives 0 when no System row matches; if several match, the largest DstId is
        // returned.
        return static_cast<long>(count("SELECT coalesce(max(DstId), 0) FROM System WHERE ScrType = '1' AND ScrId = ? "
                                       "AND ScrDocId = 165 AND DstType = '1' AND DstDocId = ?",
                                       {invoiceId, kind}));
    }

    // A document, its entries and ties as one whole: the ids recorded, the lines the same in all
    // three tables, numbers and dates carried into the entries.
    void expectWholeDocument(const AutoDocIds& ids, int kind, const QDate& date, const std::vector<Line>& expected)
    {
        SCOPED_TRACE(kind);
        // Stops here on an id of 0, before queries that would only report empty rows.
        ASSERT_GT(ids.spId, 0);
        const auto sp = gcnYear->query("SELECT DocId, DocPref, DocNo, DocDate, Act1Id, UpStk, File1Id FROM SP "
                                       "WHERE SPId = ?",
                                       {ids.spId});
        ASSERT_FALSE(sp.empty());
        // The header: the kind asked for, prefix "Auto", the given date, Act1Id 31, UpStk "1" and
        // File1Id 0.
        EXPECT_EQ(sp.at(0, 0).toInt(), kind);
        EXPECT_EQ(sp.at(0, 1).toQString(), "Auto");
        EXPECT_EQ(sp.at(0, 3).toDate(), date);
        EXPECT_EQ(sp.at(0, 4).toInt(), 31);
        EXPECT_EQ(sp.at(0, 5).toQString(), "1");
        EXPECT_EQ(sp.at(0, 6).toInt(), 0);
        // Both the SF1 and PSF1 headers carry the kind, the prefix, the SP header's number and the
        // date.
        for (const char* entry : {"SF1", "PSF1"}) {
            const long id = std::string(entry) == "SF1" ? ids.sf1Id : ids.psf1Id;
            const auto e = gcnYear->query(std::string("SELECT DocId, DocPrefix, DocNo, DocDate, PartyId FROM ") + entry +
                                              " WHERE " + entry + "Id = ?",
                                          {id});
            ASSERT_FALSE(e.empty()) << entry;
            EXPECT_EQ(e.at(0, 0).toInt(), kind) << entry;
            EXPECT_EQ(e.at(0, 1).toQString(), "Auto") << entry;
            EXPECT_EQ(e.at(0, 2).toInt(), sp.at(0, 2).toInt()) << entry;
            EXPECT_EQ(e.at(0, 3).toDate(), date) << entry;
        }
        EXPECT_EQ(lines("SPDet", "SPId", ids.spId), expected);
        // Only lines with a product above 0 reach the entries; expected {{1, -1, 10}, {2, 4, 10}}
        // leaves {{2, 4, 10}} for SF2 and PSF2.
        std::vector<Line> moved;
        for (const auto& l : expected)
            if (std::get<1>(l) > 0)
                moved.push_back(l);
        EXPECT_EQ(lines("SF2", "SF1Id", ids.sf1Id), moved);
        EXPECT_EQ(lines("PSF2", "PSF1Id", ids.psf1Id), moved);
        // Both ties must exist and post to the entry ids that the save reported.
        const auto stockTie = FindTie(*gcnYear, ids.spId, TieEngine::Stock);
        const auto productionTie = FindTie(*gcnYear, ids.spId, TieEngine::Production);
        ASSERT_TRUE(stockTie && productionTie);
        EXPECT_EQ(stockTie->postedId, ids.sf1Id);
        EXPECT_EQ(productionTie->postedId, ids.psf1Id);
        // The two ties carry the document's date too.
        EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ? AND MdlFrDate = ?", {ids.spId, date}), 2);
    }

    // An invalid date means a bill valid from gFrDt.
    void addGearBoxBill(const QDate& from = {})
    {
        // 10 gear boxes need 4 kg of flat and half a metre of shaft.
        addBom(1, 4, from.isValid() ? from : gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    }
};

TEST_F(ProductionTest, EachModeWritesItsDocumentsFoundAgainOnLoad)
{
    addGearBoxBill();
    struct Case {
        const char* set1;   // SysSet.Set1; nullptr: no row
        bool issue;
        bool receipt;
    };
    // Only "21", "31" and "2100" write an issue and only "31" a receipt; no row, "30", "3" and
    // "11" write neither.
    const Case cases[] = {
        {nullptr, false, false}, {"30", false, false}, {"3", false, false}, {"11", false, false},
        {"21", true, false},     {"31", true, true},   {"2100", true, false},
    };
    int no = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set1 ? c.set1 : "no row");
        setSysSet(c.set1);
        // A distinct number per case keeps the invoices from clashing.
        const Invoice inv = makeInvoice(InvoiceKind::Sales165, {{4, 50, 2450}, {1, 3, 95}}, QString::number(++no));
        const auto counts = everyTableCount();
        const auto r = saveWith(inv, productionMode());
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(autoDoc(r.saved.spId, 179) > 0, c.issue);
        EXPECT_EQ(autoDoc(r.saved.spId, 180) > 0, c.receipt);
        // Each document adds one SP, one System, one PSF1, one SF1 and two MdlsDefM rows; the
        // invoice itself adds one SP, one SF1 and two MdlsDefM. For "31", docs is 2: SP +3, System
        // +2, PSF1 +2, SF1 +3, MdlsDefM +6.
        const int docs = (c.issue ? 1 : 0) + (c.receipt ? 1 : 0);
        const auto after = everyTableCount();
        EXPECT_EQ(after.at("SP") - counts.at("SP"), 1 + docs);
        EXPECT_EQ(after.at("System") - counts.at("System"), docs);
        EXPECT_EQ(after.at("PSF1") - counts.at("PSF1"), docs);
        EXPECT_EQ(after.at("SF1") - counts.at("SF1"), 1 + docs);
        EXPECT_EQ(after.at("MdlsDefM") - counts.at("MdlsDefM"), 2 + 2 * docs);
        if (c.issue) {
            // 50 gear boxes on a bill for 10: 50 / 10 × 4 = 20 of product 5 and 50 / 10 × 0.5 =
            // 2.5 of product 3, both with serial 1 of the line they come from; product 1 has no
            // bill and issues nothing.
            expectWholeDocument(r.saved.issueDoc, 179, inv.docDate, {{1, 5, 20.0}, {1, 3, 2.5}});
            EXPECT_EQ(value("SELECT Grp2Id || '/' || Act2Id FROM SP WHERE SPId = ?", {r.saved.issueDoc.spId}).toText(),
                      "6/2");
        }
        if (c.receipt) {
            // The receipt copies the invoice lines as they are, with their serials.
            expectWholeDocument(r.saved.receiptDoc, 180, inv.docDate, {{1, 4, 50.0}, {2, 1, 3.0}});
            EXPECT_EQ(value("SELECT Grp2Id || '/' || Act2Id FROM SP WHERE SPId = ?", {r.saved.receiptDoc.spId}).toText(),
                      "0/0");
        }
        // The display finds them again through the invoice's System rows.
        const Invoice loaded = shown(r.saved.spId);
        EXPECT_EQ(loaded.posted.issueDoc.spId, r.saved.issueDoc.spId);
        EXPECT_EQ(loaded.posted.issueDoc.psf1Id, r.saved.issueDoc.psf1Id);
        EXPECT_EQ(loaded.posted.receiptDoc.spId, r.saved.receiptDoc.spId);
        EXPECT_EQ(loaded.posted.receiptDoc.productionTieId, r.saved.receiptDoc.productionTieId);
    }
    // The 161 invoice has none, whatever the mode.
    setSysSet("31");
    // Even mode "31" writes no System row for the 161 invoice.
    const auto r = saveWith(makeInvoice(InvoiceKind::Sales161, {{4, 50, 2450}}), productionMode());
    EXPECT_EQ(count("SELECT count(*) FROM System WHERE ScrId = ?", {r.saved.spId}), 0);
}

TEST_F(ProductionTest, TheBillOfMaterialsValidOnTheInvoiceDate)
{
    const QDate april = gFrDt, july = gFrDt.addMonths(3);
    addBom(1, 4, april, 10, {{5, 4, 2, 58.5}});
    addBom(2, 4, july, 1, {{6, 2, 1, 640}});
    // Bill 3 is the latest bill for product 4 from August on, but with no inputs it is passed
    // over.
    addBom(3, 4, gFrDt.addMonths(4), 1, {});                  // no inputs: never chosen
    addBom(4, 2, gFrDt.addMonths(11), 1, {{5, 1, 2, 58.5}});  // after every invoice below
    struct Case {
        const char* name;
        QDate date;
        std::vector<LineSpec> lines;
        std::vector<Line> issued;
    };
    const Case cases[] = {
        {"15 June: the April bill", april.addDays(75), {{4, 50, 2450}}, {{1, 5, 20.0}}},
        {"1 July: the July bill", july, {{4, 50, 2450}}, {{1, 6, 100.0}}},
        {"in August a bill without inputs is passed over", july.addMonths(1).addDays(14), {{4, 3, 2450}}, {{1, 6, 6.0}}},
        {"only a later bill, or none: a header with its entries and no lines", july, {{2, 5, 160}, {1, 1, 95}}, {}},
        {"lines keep their serials", july, {{1, 1, 95}, {4, 1, 2450}, {2, 1, 160}, {4, 2, 2450}},
         {{2, 6, 2.0}, {4, 6, 4.0}}},
    };
    int no = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Invoice inv = makeInvoice(InvoiceKind::Sales165, c.lines, QString::number(++no));
        // All three dates move together.
        inv.docDate = inv.issDate = inv.remvDate = c.date;
        // Mode "2" writes the issue document only.
        const auto r = saveWith(inv, QStringLiteral("2"));
        expectWholeDocument(r.saved.issueDoc, 179, c.date, c.issued);
    }
}

TEST_F(ProductionTest, NumberedPerKindAndRewrittenInPlaceOnEdit)
{
    addGearBoxBill();
    // Two invoices in mode "3" each get a 179 and a 180 document, numbered 1 and 2 within each
    // kind.
    const auto first = saveWith(makeInvoice(InvoiceKind::Sales165, {{4, 50, 2450}}, QStringLiteral("1")),
                                QStringLiteral("3"));
    const auto second = saveWith(makeInvoice(InvoiceKind::Sales165, {{4, 10, 2450}}, QStringLiteral("2")),
                                 QStringLiteral("3"));
    for (int kind : {179, 180})
        EXPECT_EQ(gcnYear->query("SELECT group_concat(DocNo) FROM (SELECT DocNo FROM SP WHERE DocId = ? AND "
                                 "DocPref = 'Auto' ORDER BY SPId)",
                                 {kind})
                      .at(0, 0)
                      .toText(),
                  "1,2")
            << kind;

    // Edit the first invoice: a later date, fewer gear boxes, another line.
    const auto counts = everyTableCount();
    // The edit: five days later, 20 gear boxes instead of 50, and a second line of product 1
    // copied from the first; totals are recomputed after the lines change.
    Invoice edit = shown(first.saved.spId);
    const QDate moved = edit.docDate.addDays(5);
    edit.docDate = edit.issDate = edit.remvDate = moved;
    const LineRules rules = LineRules::of(edit, {});
    ASSERT_TRUE(SetLineQty(edit.lines[0], 20, rules));
    InvoiceLine extra = edit.lines[0];
    extra.srNo = 2;
    extra.prdId = 1;
    edit.lines.push_back(extra);
    ComputeTotals(edit, {});
    const auto edited = saveWith(edit, QStringLiteral("3"));
    // Rewritten in place: the same document, entry, System and production ids.
    EXPECT_EQ(edited.saved.issueDoc.spId, first.saved.issueDoc.spId);
    EXPECT_EQ(edited.saved.issueDoc.sf1Id, first.saved.issueDoc.sf1Id);
    EXPECT_EQ(edited.saved.issueDoc.systemId, first.saved.issueDoc.systemId);
    EXPECT_EQ(edited.saved.receiptDoc.psf1Id, first.saved.receiptDoc.psf1Id);
    // 20 gear boxes: 20 / 10 × 4 = 8 and 20 / 10 × 0.5 = 1; the new product 1 line has no bill.
    expectWholeDocument(edited.saved.issueDoc, 179, moved, {{1, 5, 8.0}, {1, 3, 1.0}});
    expectWholeDocument(edited.saved.receiptDoc, 180, moved, {{1, 4, 20.0}, {2, 1, 20.0}});
    // The net change is only the new line: one SPDet each for the invoice and receipt, one
    // register row, two SF2 (the invoice's and the receipt's entries) and one PSF2; any duplicated
    // header or tie would show in the comparison.
    auto after = everyTableCount();
    EXPECT_EQ(after.at("SPDet") - counts.at("SPDet"), 2);   // the invoice's and the receipt's new line
    after["SPDet"] = counts.at("SPDet");
    after["EX1"] -= 1;   // the register row of the product added
    after["SF2"] -= 2;
    after["PSF2"] -= 1;
    EXPECT_EQ(after, counts);
    // The issue keeps its number 1 on rewrite.
    EXPECT_EQ(value("SELECT DocNo FROM SP WHERE SPId = ?", {edited.saved.issueDoc.spId}).toInt(), 1);
    // The other invoice's documents are untouched.
    expectWholeDocument(second.saved.issueDoc, 179, day(), {{1, 5, 4.0}, {1, 3, 0.5}});

    // A mode that no longer writes a kind leaves its document as it was.
    Invoice again = shown(first.saved.spId);
    again.docDate = again.issDate = again.remvDate = moved.addDays(1);
    // Mode "0" writes no kind, so the issue keeps the earlier date and lines.
    saveWith(again, QStringLiteral("0"));
    expectWholeDocument(edited.saved.issueDoc, 179, moved, {{1, 5, 8.0}, {1, 3, 1.0}});
}

TEST_F(ProductionTest, ADocumentMissingOnEditIsCreated)
{
    addGearBoxBill();
    // Saved while the mode asked only for the issue; edited after it asks for the receipt too.
    const auto r = saveWith(makeInvoice(InvoiceKind::Sales165, {{4, 50, 2450}}), QStringLiteral("2"));
    EXPECT_EQ(r.saved.receiptDoc.spId, 0);
    prompts.clear();
    // The edit in mode "3" adds the receipt silently and keeps the issue.
    const auto edited = saveWith(shown(r.saved.spId), QStringLiteral("3"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(edited.saved.issueDoc.spId, r.saved.issueDoc.spId);
    expectWholeDocument(edited.saved.receiptDoc, 180, day(), {{1, 4, 50.0}});

    // Somebody removed the issue document itself; its System row is left. The edit writes a new one
    // and takes the entries the removed one left behind away with it.
    const long gone = r.saved.issueDoc.spId;
    // Only the header and lines go; the entries, ties and System row stay.
    gcnYear->execute("DELETE FROM SPDet WHERE SPId = ?", {gone});
    gcnYear->execute("DELETE FROM SP WHERE SPId = ?", {gone});
    const auto again = saveWith(shown(r.saved.spId), QStringLiteral("3"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_NE(again.saved.issueDoc.spId, gone);
    // The new document reuses the old System row.
    EXPECT_EQ(again.saved.issueDoc.systemId, r.saved.issueDoc.systemId);
    expectWholeDocument(again.saved.issueDoc, 179, day(), {{1, 5, 20.0}, {1, 3, 2.5}});
    // The ties of the removed id are gone, and a single PSF1 and SF1 of kind 179 remain, so the
    // leftover entries went with the rewrite.
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ?", {gone}), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PSF1 WHERE DocId = 179"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE DocId = 179"), 1);
}

TEST_F(ProductionTest, ADeleteLeavesAloneADocumentThatTookAnAutomaticDocumentsId)
{
    addGearBoxBill();
    const auto r = saveWith(makeInvoice(InvoiceKind::Sales165, {{4, 50, 2450}}), QStringLiteral("3"));
    const long issue = r.saved.issueDoc.spId;
    ASSERT_GT(issue, 0);
    // Somebody removed the issue document with its entries and ties; a challan then took its id,
    // with a line, a stock entry and a tie of its own.
    {
        // The setup commits as one transaction.
        db::Transaction t(*gcnYear);
        // The issue's entries and ties of both families go before its lines and header.
        DeleteDocumentStock(*gcnYear, issue, StockFamily::Stock);
        DeleteDocumentStock(*gcnYear, issue, StockFamily::Production);
        gcnYear->execute("DELETE FROM SPDet WHERE SPId = ?", {issue});
        gcnYear->execute("DELETE FROM SP WHERE SPId = ?", {issue});
        // A challan takes the freed id, with one line, its own stock entry and a tie.
        db::InsertRow(*gcnYear, "SP", {{"SPId", issue}, {"NewId", 1}, {"OldId", 1}, {"DocId", 164}, {"DocPref", "DC"},
                                       {"DocNo", 12}, {"DocDate", day(12)}, {"Act1Id", 31}});
        db::InsertRow(*gcnYear, "SPDet", {{"SPDetId", 9000}, {"SPId", issue}, {"SrNo", 1}, {"PrdId", 2}, {"Qty", 7}});
        StockPosting stock(*gcnYear, StockFamily::Stock, true);
        stock.writeHeader({1, 1, 0, 164, QStringLiteral("DC"), 12, day(12), 31, QStringLiteral("1"), 1}, 0);
        stock.addLine({1, 2, 7, 1, 50});
        stock.writeTie(0, issue, day(12), QString());
        t.commit();
    }
    // Five counts that together describe the challan.
    auto challanRows = [&] {
        return std::vector<long long>{
            count("SELECT count(*) FROM SP WHERE SPId = ? AND DocId = 164", {issue}),
            count("SELECT count(*) FROM SPDet WHERE SPId = ?", {issue}),
            count("SELECT count(*) FROM MdlsDefM WHERE MdlFrTrnId = ?", {issue}),
            count("SELECT count(*) FROM SF1 WHERE DocId = 164 AND DocNo = 12"),
            count("SELECT count(*) FROM SF2 s JOIN SF1 h ON h.SF1Id = s.SF1Id WHERE h.DocId = 164"),
        };
    };
    const std::vector<long long> challan{1, 1, 1, 1, 1};
    ASSERT_EQ(challanRows(), challan);

    // Deleting the invoice must leave every challan row as it was.
    ASSERT_TRUE(InvoiceStore().DeleteDocument(r.saved.spId));
    EXPECT_EQ(challanRows(), challan);
    // The receipt document was still the invoice's own: it went, with the System rows.
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId IN (179, 180)"), 0);
    // The receipt's entries and all System rows went with the invoice.
    EXPECT_EQ(count("SELECT count(*) FROM SF1 WHERE DocId IN (179, 180)"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM PSF1"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM System"), 0);
}

TEST_F(ProductionTest, AChallanSummaryLineMovesNoStock)
{
    addGearBoxBill();
    Invoice inv = makeInvoice(InvoiceKind::Sales165, {{1, 10, 100}, {4, 10, 2450}});
    // The first line becomes a summary line with product -1 and no code.
    inv.lines[0].prdId = -1;
    inv.lines[0].prdCode.clear();
    inv.lines[0].prdName = QStringLiteral("As per DC detail");
    const auto r = saveWith(inv, QStringLiteral("3"));
    expectWholeDocument(r.saved.issueDoc, 179, day(), {{2, 5, 4.0}, {2, 3, 0.5}});
    // The receipt copies the summary line, but neither entry moves a product -1.
    expectWholeDocument(r.saved.receiptDoc, 180, day(), {{1, -1, 10.0}, {2, 4, 10.0}});
    // No entry line with product 0 or below in either table.
    EXPECT_EQ(count("SELECT count(*) FROM SF2 WHERE PrdId <= 0") + count("SELECT count(*) FROM PSF2 WHERE PrdId <= 0"), 0);
}

TEST_F(ProductionTest, AWriterFailureRollsTheWholeSaveBackWithOneMessage)
{
    addGearBoxBill();
    // A bill for product 6 with output quantity 0.
    addBom(2, 6, gFrDt, 0, {{5, 1, 2, 58.5}});   // makes nothing
    const auto stored = saveWith(makeInvoice(InvoiceKind::Sales165, {{4, 5, 2450}}, QStringLiteral("1")),
                                 QStringLiteral("3"));
    struct Case {
        const char* name;
        std::function<Invoice()> make;
        std::function<void()> setUp, undo;
        const char* text;
    };
    // A trigger that aborts any PSF1 insert of kind 180, making the receipt writer's statement
    // fail.
    auto refusePsf1Of180 = [] {
        gcnYear->execute("CREATE TRIGGER refuse_receipt BEFORE INSERT ON PSF1 WHEN NEW.DocId = 180 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    };
    auto allow = [] { gcnYear->execute("DROP TRIGGER refuse_receipt"); };
    auto editedWith = [&](long prdId) {
        Invoice edit = shown(stored.saved.spId);
        InvoiceLine l = edit.lines[0];
        l.srNo = 2;
        l.prdId = prdId;
        edit.lines.push_back(l);
        ComputeTotals(edit, {});
        return edit;
    };
    const Case cases[] = {
        {"the issue writer: a new invoice with a bill that makes nothing",
         [&] { return makeInvoice(InvoiceKind::Sales165, {{4, 5, 2450}, {6, 1, 640}}, QStringLiteral("2")); }, [] {},
         [] {}, "(Saving): Division by zero: the bill of materials of PL-CI CI Pulley 150 mm has an output quantity of 0."},
        {"the issue writer: an edit adding a product whose bill makes nothing", [&] { return editedWith(6); }, [] {},
         [] {}, "(Saving): Division by zero"},
        {"the receipt writer's statement fails (new invoice)",
         [&] { return makeInvoice(InvoiceKind::Sales165, {{4, 5, 2450}}, QStringLiteral("2")); }, refusePsf1Of180,
         allow, "(Saving): "},
        {"the receipt writer's statement fails after the production mode asked for it (edit)",
         [&] { return editedWith(1); },
         [&] {
             // Without its System row the edit must write a new receipt, which the trigger then
             // refuses.
             gcnYear->execute("DELETE FROM System WHERE DstDocId = 180");
             refusePsf1Of180();
         },
         allow, "(Saving): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Taken after setUp, so the trigger setup is not counted as a change.
        const auto before = everyTableCount();
        const auto storedNet = value("SELECT DocAmt FROM File1").toDouble();
        prompts.clear();
        // Reset, so any value a failed save leaves is seen.
        gPrintTrnId = 0;
        InvoiceStore store;
        InvoicePostingSteps steps(QStringLiteral("3"), std::nullopt);
        store.setSteps(&steps);
        const auto r = store.SaveDocument(c.make());
        // Undone before any check, so an ASSERT leaving the test early cannot leave the trigger in
        // place.
        c.undo();
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.saved.spId, 0);
        EXPECT_EQ(gPrintTrnId, 0);
        ASSERT_EQ(prompts.shown().size(), 1u);
        // Only the start of the message is compared.
        EXPECT_TRUE(prompts.last().text.startsWith(QString::fromUtf8(c.text))) << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, "Informative message");
        // Every table count and the stored invoice's amount are as before, and no transaction is
        // left open.
        EXPECT_EQ(everyTableCount(), before);
        EXPECT_DOUBLE_EQ(value("SELECT DocAmt FROM File1").toDouble(), storedNet);
        EXPECT_FALSE(gcnYear->inTransaction());
    }
    // The stored invoice saves again, whole.
    const auto retried = saveWith(editedWith(1), QStringLiteral("3"));
    expectWholeDocument(retried.saved.receiptDoc, 180, day(), {{1, 4, 5.0}, {2, 1, 5.0}});
}

} // namespace

// The delivery-challan phase of the import, run on its own in its transaction: the challans of a
// source year with the same dates, each with its own number, lines, stock entry and tie; references
// found by name; salesman and godown within the open company; a year of other dates refused.

#include "ImportTestSupport.h"

#include "DocNumbering.h"

using namespace importer;

namespace {

// Fixture for the challan phase. It holds connections to a source year file and a source master
// file, plus the first day of the shared year; every test dates its challans from that day.
class ImportChallansTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // The source year file holds the challans the phase reads, while the open year (gcnYear)
        // is the destination it writes to.
        srcYear = sourceFile("T11.sdb");
        // Tests insert the source's accounts, products and look-ups here under ids that differ
        // from the open company's, so only a match by name can link them.
        srcMaster = sourceFile("M1.sdb");
        // Taken from gFrDt, the same date the year-mismatch test shifts OldFrDt against.
        yearStart = gFrDt;
    }

    // Runs the phase inside a transaction on the open year and commits once it returns, so the
    // queries that follow see its rows. Each call opens its own transaction, which lets a test run
    // the phase a second time.
    PhaseReport importChallans(const merge::MergeSource& source)
    {
        db::Transaction t(*gcnYear);
        PhaseReport report = ImportDeliveryChallans(source, merge::OpenDestination());
        t.commit();
        return report;
    }

    static long counted(const PhaseReport& r)
    {
        // A challan phase reports exactly one count line; the check does not stop the test, so the
        // caller still gets a value.
        EXPECT_EQ(r.counts.size(), 1u);
        // -1 when the line is missing, which no test expects, so the caller's own comparison fails
        // too.
        return r.counts.empty() ? -1 : r.counts.front().count;
    }

    // The open year's challan of that prefix (compared whole) and number.
    long destinationChallan(const QString& pref, long no)
    {
        // The integer from Scalar is narrowed to long, and the tests treat a result above 0 as a
        // found challan.
        return static_cast<long>(
            Scalar(*gcnYear, "SELECT SPId FROM SP WHERE DocId = 164 AND DocPref = ? AND DocNo = ?", {pref, no}).toInt());
    }

    db::ConnectionPtr srcYear, srcMaster;
    QDate yearStart;
};

TEST_F(ImportChallansTest, EachChallanWhoseNumberIsFreeComesWithItsLinesStockEntryAndTie)
{
    // The open year already owns challan 5 under prefix 'dc ' with party 32. That prefix differs
    // from the source's 'DC' only in letter case and a trailing blank, yet the source's challan 5
    // below is not copied.
    AddSourceChallan(*gcnYear, QStringLiteral("dc "), 5, yearStart.addDays(3), 32, {{2, 1, 160, 1, 1}});
    AddSourceChallan(*srcYear, QStringLiteral("DC"), 5, yearStart.addDays(4), 31, {{1, 4, 95, 1, 1}});
    // Line tuples read {product, qty, rate, unit, pack}, as the checks below trace: this challan's
    // second line is product 3, qty 2.5, rate 210, unit 3, pack 3. SttsId 2, the links and the
    // null remark show how the header is rewritten.
    const long linked = AddSourceChallan(*srcYear, QStringLiteral("DC "), 9, yearStart.addDays(5), 31,
                                         {{1, 10, 95, 1, 2}, {3, 2.5, 210, 3, 3}},
                                         {{"SttsId", "2"}, {"UpStk", "1"}, {"IdMark1", "JW-7"}, {"LinkId", 4},
                                          {"DocRmk", nullptr}, {"VehNo", "MH12AB1234"}, {"FreightVal", 450.0}});
    // The source has link rows for this challan, yet none of the link tables gets a row in the
    // destination.
    Insert(*srcYear, "LnkTrn1", {{"LnkTrn1Id", 1}, {"TrnId", linked}, {"NewID", 1}, {"OldId", 1}, {"AgQDefId", 1}});
    Insert(*srcYear, "LnkNew1", {{"LnkNew1Id", 1}, {"TrnId", linked}, {"NewId", 1}, {"OldId", 1}, {"AgQDefId", 3}});
    // Empty prefix and no lines, yet its header, a bare stock entry and the tie still arrive.
    AddSourceChallan(*srcYear, QStringLiteral(""), 3, yearStart.addDays(6), 33, {});

    const PhaseReport report = importChallans(openSource());
    // 2 counts challans 9 and 3; challan 5 is skipped because its number is taken.
    EXPECT_EQ(counted(report), 2);
    EXPECT_TRUE(report.notes.isEmpty()) << report.notes.join(QLatin1Char('\n')).toStdString();
    // 3 is the open year's own challan plus the two copied.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SP WHERE DocId = 164").toInt(), 3);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT Act1Id FROM SP WHERE DocNo = 5").toInt(), 32) << "the open year's own challan 5 stays";
    // 10 is one past the copied 9, although that challan's prefix is 'DC ' and this call asks for
    // 'DC'.
    EXPECT_EQ(ProposeDocNo(*gcnYear, gNewId, gOldId, 164, QStringLiteral("DC")), 10);

    const long spId = destinationChallan(QStringLiteral("DC "), 9);
    ASSERT_GT(spId, 0) << "the prefix is copied as it stands";
    // Columns 0 to 11 come in the order named, and the checks below index them by position.
    const auto h = gcnYear->query("SELECT SttsId, IdMark1, LinkId, DocRmk, VehNo, FreightVal, DocDate, Grp1Id, UserId, "
                                  "LocId, UpStk, ETVal FROM SP WHERE SPId = ?",
                                  {spId});
    EXPECT_EQ(h.at(0, 0).toText(), "1") << "a challan made from links arrives as a normal one";
    EXPECT_EQ(h.at(0, 1).toText(), "JW-7");
    EXPECT_EQ(h.at(0, 2).toInt(), 4);
    EXPECT_EQ(h.at(0, 3).toText(), "");
    EXPECT_FALSE(h.at(0, 3).isNull()) << "a missing text becomes the empty text";
    EXPECT_EQ(h.at(0, 4).toText(), "MH12AB1234");
    EXPECT_DOUBLE_EQ(h.at(0, 5).toDouble(), 450.0);
    EXPECT_EQ(h.at(0, 6).toDate(), yearStart.addDays(5));
    EXPECT_EQ(h.at(0, 7).toInt(), 4) << "the party's group in the open company";
    // UserId and LocId come from the running session (gUserId, gLocId), not from the source
    // challan.
    EXPECT_EQ(h.at(0, 8).toInt(), gUserId);
    EXPECT_EQ(h.at(0, 9).toInt(), gLocId);
    EXPECT_EQ(h.at(0, 10).toText(), "1");
    // ETVal was never given and stays null, unlike a missing text.
    EXPECT_TRUE(h.at(0, 11).isNull());
    for (const char* table : {"LnkNew1", "LnkNew2", "LnkTrn1", "LnkTrn2", "LnkTrn3", "SpFldDet"})
        EXPECT_EQ(CountRows(*gcnYear, table), 0) << table;

    const auto lines = gcnYear->query("SELECT SrNo, PrdId, Qty, UnitId, PackId FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId});
    ASSERT_EQ(lines.size(), 2u);
    // For the second line, SrNo 2 follows from its position, and product 3, qty 2.5 and pack 3
    // come from the tuple passed in.
    EXPECT_EQ(lines.at(1, 0).toInt(), 2);
    EXPECT_EQ(lines.at(1, 1).toInt(), 3);
    EXPECT_DOUBLE_EQ(lines.at(1, 2).toDouble(), 2.5);
    EXPECT_EQ(lines.at(1, 4).toInt(), 3);

    // One MdlsDefM row ties the challan to its stock entry. It is keyed by MdlFrTrnId = the
    // challan, points back to it through MdlToTrnId, and names the SF1 entry in both EngnFrTrnId
    // and EngnToTrnId.
    const auto tie = gcnYear->query("SELECT MdlId, MdlEntType, MdlFrDate, MdlToTrnId, EngnId, EngnDat, EngnFrTrnId, "
                                    "EngnToTrnId FROM MdlsDefM WHERE MdlFrTrnId = ?",
                                    {spId});
    ASSERT_EQ(tie.size(), 1u);
    // MdlId 19, entry type '1', the challan's date, EngnId 2, and EngnDat equal to the global
    // gEngnDat.
    EXPECT_EQ(tie.at(0, 0).toInt(), 19);
    EXPECT_EQ(tie.at(0, 1).toText(), "1");
    EXPECT_EQ(tie.at(0, 2).toDate(), yearStart.addDays(5));
    EXPECT_EQ(tie.at(0, 3).toInt(), spId);
    EXPECT_EQ(tie.at(0, 4).toInt(), 2);
    EXPECT_EQ(tie.at(0, 5).toQString(), gEngnDat);
    const long sf1 = static_cast<long>(tie.at(0, 6).toInt());
    EXPECT_EQ(tie.at(0, 7).toInt(), sf1);
    const auto stock = gcnYear->query("SELECT DocId, DocPrefix, DocNo, DocDate, PartyId, SttsId, LinkId, NewId, OldId "
                                      "FROM SF1 WHERE SF1Id = ?",
                                      {sf1});
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock.at(0, 0).toInt(), 164);
    // The stock entry repeats the document id, the prefix with its trailing blank, and the number.
    EXPECT_EQ(stock.at(0, 1).toText(), "DC ");
    EXPECT_EQ(stock.at(0, 2).toInt(), 9);
    // PartyId 31 equals the Act1Id passed for the source challan.
    EXPECT_EQ(stock.at(0, 4).toInt(), 31);
    EXPECT_EQ(stock.at(0, 5).toText(), "1");
    EXPECT_EQ(stock.at(0, 6).toInt(), 4);
    // NewId is the open company's gNewId.
    EXPECT_EQ(stock.at(0, 7).toInt(), gNewId);
    // SF2 rows are joined as SrNo:PrdId:Qty:UnitId:Rate in SrNo order, so '1:1:10.0:1:95.0' is the
    // first tuple {1, 10, 95, 1, 2} without its pack.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT group_concat(SrNo || ':' || PrdId || ':' || Qty || ':' || UnitId || ':' || Rate, ' ') "
                               "FROM (SELECT * FROM SF2 WHERE SF1Id = ? ORDER BY SrNo)",
                     {sf1})
                  .toText(),
              "1:1:10.0:1:95.0 2:3:2.5:3:210.0");

    // A challan without lines: its header, a stock header without lines, and the tie.
    const long empty = destinationChallan(QString(), 3);
    ASSERT_GT(empty, 0);
    // The empty challan's stock entry is reached through its tie, taking the row whose EngnId is
    // 2.
    const long emptyStock = static_cast<long>(
        Scalar(*gcnYear, "SELECT EngnFrTrnId FROM MdlsDefM WHERE MdlFrTrnId = ? AND EngnId = 2", {empty}).toInt());
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SF1 WHERE SF1Id = ?", {emptyStock}).toInt(), 1);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SF2 WHERE SF1Id = ?", {emptyStock}).toInt(), 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SPDet WHERE SPId = ?", {empty}).toInt(), 0);

    // Every source number is now taken in the open year, so nothing is added and SP (all document
    // kinds) still holds 3 rows.
    EXPECT_EQ(counted(importChallans(openSource())), 0) << "a second run finds every number taken";
    EXPECT_EQ(Scalar(*gcnYear, "SELECT count(*) FROM SP").toInt(), 3);
}

TEST_F(ImportChallansTest, AStatusLeftOpenByTheProgramMakesNormalChallansAsTheMergeDoes)
{
    AddSourceChallan(*srcYear, QStringLiteral("DC"), 7, yearStart.addDays(4), 31, {{1, 4, 95, 1, 1}});
    // With gSttsId cleared, the challan and its stock entry still both get status '1'.
    gSttsId.clear();
    const PhaseReport report = importChallans(openSource());
    ASSERT_EQ(counted(report), 1);
    const long spId = destinationChallan(QStringLiteral("DC"), 7);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT SttsId FROM SP WHERE SPId = ?", {spId}).toText(), "1");
    EXPECT_EQ(Scalar(*gcnYear, "SELECT SttsId FROM SF1 WHERE DocId = 164 AND DocNo = 7").toText(), "1");
}

TEST_F(ImportChallansTest, ReferencesAreFoundByNameInTheOpenCompany)
{
    // The open company knows these masters under other ids than the source.
    Insert(*gcnMaster, "ActMst", {{"ActId", 38}, {"NewId", 1}, {"ActName", "Filler"}, {"ActGrpId", 4}});
    // The destination's namesake of the source party is in capitals, under group 5, with an id
    // (39) other than the source's 40.
    Insert(*gcnMaster, "ActMst", {{"ActId", 39}, {"NewId", 1}, {"ActName", "HIMALAYA TRADERS"}, {"ActGrpId", 5}});
    // It has the same name as the source's account 42 but belongs to company 2, so the customer
    // lookup finds nothing and stores 0.
    Insert(*gcnMaster, "ActMst", {{"ActId", 41}, {"NewId", 2}, {"ActName", "Other Company Customer"}, {"ActGrpId", 4}});
    Insert(*gcnMaster, "PrdMst", {{"PrdId", 7}, {"NewId", 1}, {"PrdName", "bearing housing"}});
    Insert(*gcnMaster, "UnitMst", {{"UnitId", 4}, {"UnitName", "DOZEN"}});
    Insert(*gcnMaster, "PackMst", {{"TypeId", 5}, {"PackType", "pallet"}});
    // 'Transfer' is id 2 and 'SALE' is id 3. The source's 'Sale' (id 1) must land on 3, which
    // shows the match goes by name, not by id.
    Insert(*gcnMaster, "NatRmvMst", {{"NatRmvId", 2}, {"NatOfRmv", "Transfer"}});
    Insert(*gcnMaster, "NatRmvMst", {{"NatRmvId", 3}, {"NatOfRmv", "SALE"}});
    Insert(*gcnMaster, "CngeeCat", {{"CatId", 2}, {"Category", "Dealer"}});

    // Source party 40 sits in source group 4, but the challan gets the destination account's group
    // 5 instead.
    Insert(*srcMaster, "ActMst", {{"ActId", 40}, {"NewId", 1}, {"ActName", "Himalaya Traders"}, {"ActGrpId", 4}});
    Insert(*srcMaster, "ActMst", {{"ActId", 42}, {"NewId", 1}, {"ActName", "Other Company Customer"}});
    Insert(*srcMaster, "PrdMst", {{"PrdId", 40}, {"NewId", 1}, {"PrdName", "Bearing Housing"}});
    Insert(*srcMaster, "PrdMst", {{"PrdId", 41}, {"NewId", 1}, {"PrdName", "Unknown Widget"}});
    Insert(*srcMaster, "UnitMst", {{"UnitId", 10}, {"UnitName", "Dozen"}});
    Insert(*srcMaster, "PackMst", {{"TypeId", 9}, {"PackType", "Pallet"}});
    Insert(*srcMaster, "NatRmvMst", {{"NatRmvId", 1}, {"NatOfRmv", "Sale"}});
    // 'dealer ' with a trailing blank still matches 'Dealer', category 2.
    Insert(*srcMaster, "CngeeCat", {{"CatId", 1}, {"Category", "dealer "}});
    // In the first line {40, 12, 300, 10, 9}, product 40, unit 10 and pack 9 must become 7, 4 and
    // 5 by name. The second line's product 41 has no namesake.
    AddSourceChallan(*srcYear, QStringLiteral("DC"), 1, yearStart, 40, {{40, 12, 300, 10, 9}, {41, 1, 5, 1, 1}},
                     {{"CNTId", 36}, {"CustId", 42}, {"NatRmvId", 1}, {"CatId", 1}});

    EXPECT_EQ(counted(importChallans(openSource())), 1);
    const long spId = destinationChallan(QStringLiteral("DC"), 1);
    const auto h = gcnYear->query("SELECT Act1Id, Grp1Id, Act2Id, Grp2Id, CNTId, CustId, NatRmvId, CatId FROM SP WHERE SPId = ?", {spId});
    // Act1Id 39 with its group 5, Act2Id 2 with group 6, CNTId 36 as given, CustId 0 because the
    // only namesake is in company 2, NatRmvId 3, CatId 2.
    const long expected[] = {39, 5, 2, 6, 36, 0, 3, 2};
    const char* const names[] = {"Act1Id", "Grp1Id", "Act2Id", "Grp2Id", "CNTId", "CustId", "NatRmvId", "CatId"};
    for (std::size_t c = 0; c < std::size(expected); ++c)
        EXPECT_EQ(h.at(0, c).toInt(), expected[c]) << names[c];

    const auto lines = gcnYear->query("SELECT PrdId, UnitId, PackId FROM SPDet WHERE SPId = ? ORDER BY SrNo", {spId});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.at(0, 0).toInt(), 7);
    EXPECT_EQ(lines.at(0, 1).toInt(), 4);
    EXPECT_EQ(lines.at(0, 2).toInt(), 5);
    EXPECT_EQ(lines.at(1, 0).toInt(), 0) << "a product the open company lacks";
    // The stock lines follow the challan lines, with the missing product included as 0.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT group_concat(PrdId, ' ') FROM (SELECT PrdId FROM SF2 JOIN SF1 USING (SF1Id) "
                               "WHERE SF1.DocNo = 1 ORDER BY SrNo)")
                  .toText(),
              "7 0");
    // The stock entry's party is the translated 39, not the source's 40.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT PartyId FROM SF1 WHERE DocNo = 1").toInt(), 39);
}

TEST_F(ImportChallansTest, SalesmanAndGodownAreFoundByNameWithinTheOpenCompanyAndAMissingOneIsLogged)
{
    // The destination salesman and godown carry ids 45 and 5, unlike the source's 41 and 1, so a
    // match must go by name in capitals.
    Insert(*gcnMaster, "ActMst", {{"ActId", 45}, {"NewId", 1}, {"ActName", "RAMESH KULKARNI"}, {"ActGrpId", 25}});
    Insert(*gcnMaster, "GdnMst", {{"GdnId", 5}, {"NewId", 1}, {"GdnName", "YARD"}});
    // The only 'Back Store' belongs to company 2, so the source's godown 2 finds no namesake.
    Insert(*gcnMaster, "GdnMst", {{"GdnId", 7}, {"NewId", 2}, {"GdnName", "Back Store"}});
    Insert(*srcMaster, "ActMst", {{"ActId", 41}, {"NewId", 1}, {"ActName", "Ramesh Kulkarni"}, {"ActGrpId", 25}});
    Insert(*srcMaster, "ActMst", {{"ActId", 42}, {"NewId", 1}, {"ActName", "Suresh Patil"}, {"ActGrpId", 25}});
    Insert(*srcMaster, "GdnMst", {{"GdnId", 1}, {"NewId", 1}, {"GdnName", "Yard"}});
    Insert(*srcMaster, "GdnMst", {{"GdnId", 2}, {"NewId", 1}, {"GdnName", "Back Store"}});
    // Each case gives the source salesman and godown ids, the ids expected in both header and
    // stock entry, and the notes it should add.
    const struct {
        long salesman, godown;
        long expectedSalesman, expectedGodown;
        QStringList notes;
    } cases[] = {
        {41, 1, 45, 5, {}},
        {0, 0, 0, 0, {}},
        {42, 2, 0, 0,
         {QStringLiteral("Delivery challan DC 3: the salesman \"Suresh Patil\" has no namesake in the current company; "
                         "the challan was imported without a salesman."),
          QStringLiteral("Delivery challan DC 3: the godown \"Back Store\" has no namesake in the current company; the "
                         "challan was imported without a godown.")}},
        {77, 0, 0, 0,
         {QStringLiteral("Delivery challan DC 4: the salesman (id 77 of the source) has no namesake in the current "
                         "company; the challan was imported without a salesman.")}},
    };
    // Challans are numbered 1 to 4 in case order, and each expected note quotes that number.
    long no = 1;
    for (const auto& c : cases)
        AddSourceChallan(*srcYear, QStringLiteral("DC"), no++, yearStart, 31, {{1, 1, 95, 1, 1}},
                         {{"SManId", c.salesman}, {"GdnId", c.godown}});

    const PhaseReport report = importChallans(openSource());
    // All four challans are copied; a missing salesman or godown is logged and left 0 rather than
    // refusing the challan.
    EXPECT_EQ(counted(report), 4);
    QStringList notes;
    no = 1;
    for (const auto& c : cases) {
        const long spId = destinationChallan(QStringLiteral("DC"), no);
        const auto h = gcnYear->query("SELECT SManId, GdnId FROM SP WHERE SPId = ?", {spId});
        EXPECT_EQ(h.at(0, 0).toInt(), c.expectedSalesman) << "challan " << no;
        EXPECT_EQ(h.at(0, 1).toInt(), c.expectedGodown) << "challan " << no;
        // SF1 is found by number alone, since only these four challans exist in the open year.
        const auto s = gcnYear->query("SELECT SManId, GdnId FROM SF1 WHERE DocNo = ?", {no});
        EXPECT_EQ(s.at(0, 0).toInt(), c.expectedSalesman) << "stock entry of challan " << no;
        EXPECT_EQ(s.at(0, 1).toInt(), c.expectedGodown) << "stock entry of challan " << no;
        // Notes come in challan order, the salesman's before the godown's. An id of 0 adds no
        // note, and an id the source does not know is quoted by its number.
        notes += c.notes;
        ++no;
    }
    EXPECT_EQ(report.notes, notes);
}

TEST_F(ImportChallansTest, AYearWhoseFirstOrLastDayDiffersIsRefusedWithTwoLogLines)
{
    AddSourceChallan(*srcYear, QStringLiteral("DC"), 1, yearStart, 31, {{1, 1, 95, 1, 1}});
    // OldMst in this file holds row 1, which gives the source year's first and last days.
    auto sys = sourceFile("DERIZUR.MDB");
    const struct {
        int fromShift, toShift;
    } cases[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& c : cases) {
        sys->execute("UPDATE OldMst SET OldFrDt = ?, OldToDt = ? WHERE OldId = 1",
                     {gFrDt.addDays(c.fromShift), gToDt.addDays(c.toShift)});
        // Every run is refused with the same two notes, no count line at all (so counted() is not
        // used here), and no challan written.
        const PhaseReport report = importChallans(openSource());
        EXPECT_EQ(report.notes,
                  (QStringList{QStringLiteral("Financial year of selected company and current company not matching."),
                               QStringLiteral("No Transaction is merged.")}))
            << c.fromShift << " " << c.toShift;
        EXPECT_TRUE(report.counts.empty());
        EXPECT_EQ(CountRows(*gcnYear, "SP"), 0);
    }
    // With the dates restored to gFrDt and gToDt, the same challan is copied, so the refusal
    // depended only on the dates.
    sys->execute("UPDATE OldMst SET OldFrDt = ?, OldToDt = ? WHERE OldId = 1", {gFrDt, gToDt});
    EXPECT_EQ(counted(importChallans(openSource())), 1);
}

TEST_F(ImportChallansTest, AYearTheSourceDoesNotKnowCopiesNothingAndCountsNought)
{
    AddSourceChallan(*srcYear, QStringLiteral("DC"), 1, yearStart, 31, {{1, 1, 95, 1, 1}});
    // With the arguments 1 and 9, the phase copies nothing but still reports its count line as 0
    // with no notes. A refused year, by contrast, reports no count line.
    const PhaseReport report = importChallans(openSource(sourceDir.path(), 1, 9));
    EXPECT_EQ(counted(report), 0);
    EXPECT_TRUE(report.notes.isEmpty());
    EXPECT_EQ(CountRows(*gcnYear, "SP"), 0);
}

TEST_F(ImportChallansTest, TheOpenCompanyAndYearAsTheirOwnSourceCopyNothing)
{
    // Both challans exist only in the open year, which here is also the source.
    AddSourceChallan(*gcnYear, QStringLiteral("DC"), 1, yearStart, 31, {{1, 1, 95, 1, 1}});
    AddSourceChallan(*gcnYear, QStringLiteral(" dc"), 2, yearStart, 32, {});
    // openSource(gAppPath) points the source at this installation's own files.
    const PhaseReport report = importChallans(openSource(gAppPath));
    EXPECT_TRUE(asked.isEmpty()) << "this installation's own files open with its password";
    EXPECT_EQ(counted(report), 0);
    EXPECT_EQ(CountRows(*gcnYear, "SP"), 2);
    // No stock entry is made for challans already present.
    EXPECT_EQ(CountRows(*gcnYear, "SF1"), 0);
}

} // namespace

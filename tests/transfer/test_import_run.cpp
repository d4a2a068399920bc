// Whole import runs into the test's program folder: the run log "KImport.log" with its header and
// count lines, the boxes, a second run, a year of other dates, the open company's own folder as the
// source, an import between two installations end to end, and a phase that fails.

#include "ImportTestSupport.h"

#include "SubMainSal.h"

using namespace importer;

namespace {

// The count lines of the master phases in the order the log holds them, with the table each counts.
const std::pair<const char*, const char*> kMasterLines[] = {
    {"Countries Merged : ", "CountryMst"},
    {"States Merged : ", "StateMst"},
    {"Cities Merged : ", "CityMst"},
    {"Account Groups Merged : ", "ActGrpMst"},
    {"Accounts Merged : ", "ActMst"},
    {"Terms Merged : ", "TermMst"},
    {"Units Merged : ", "UnitMst"},
    {"Product Fields Merged : ", "PrdFld"},
    {"Product Main Groups Merged : ", "PrdGrpMn"},
    {"Product Sub Groups Merged : ", "PrdGrpMst"},
    {"Product Part1 Merged : ", "PrdMst1"},
    {"Product Part2 Merged : ", "PrdMst2"},
    {"Product Part3 Merged : ", "PrdMst3"},
    {"Product Part4 Merged : ", "PrdMst4"},
    {"Product Part5 Merged : ", "PrdMst5"},
    {"Products Merged : ", "PrdMst"},
    {"Locations Merged : ", "LocMst"},
    {"Stores Merged : ", "StoreMst"},
    {"Godowns Merged : ", "GdnMst"},
    {"Consignor Catgories Merged : ", "CngeeCat"},
    {"No. of Nature of Removal Merged : ", "NatRmvMst"},
    {"Packing Methods Merged : ", "PackMst"},
    {"Sp Fields Merged : ", "SpFldMst"},
};
constexpr int kHeaderLines = 5;
constexpr int kMasterLineCount = static_cast<int>(std::size(kMasterLines));

// Fixture for whole runs. addSourceData builds the other installation's files, tableCounts and
// dataFiles take snapshots before and after a run, and sourceCaption rebuilds the text the log
// must show for the source.
class ImportRunTest : public ImportTest {
protected:
    // Masters and challans the demo company lacks, beside some it has.
    void addSourceData()
    {
        // The master rows go in inside one transaction that is committed at the end. Account 40
        // carries code "P001", which the destination already uses, so the run must write the
        // "imported without a code" note for it.
        auto m = sourceFile("M1.sdb");
        {
            db::Transaction t(*m);
            Insert(*m, "CountryMst", {{"CountryId", 1}, {"CountryName", "Nepal"}, {"CountryCode", "NP"}});
            Insert(*m, "ActGrpMst", {{"ActGrpId", 32}, {"NewId", 1}, {"ActGrpName", "Dealers"}, {"ActGrpType", "PRTY"}});
            Insert(*m, "ActMst", {{"ActId", 40}, {"NewId", 1}, {"ActName", "Himalaya Traders"}, {"ActGrpId", 32},
                                  {"ActUsrCode1", "P001"}, {"ActType", "PRTY"}});
            // Group 25 is the only group this file does not define. The account is the salesman
            // (SManId 41) of challan 1, and the end-to-end test checks that the challan's SManId
            // becomes this account's destination id.
            Insert(*m, "ActMst", {{"ActId", 41}, {"NewId", 1}, {"ActName", "Ramesh Kulkarni"}, {"ActGrpId", 25}});
            // The end-to-end test expects ActDet to keep its row count after the run, so this
            // address row must not arrive.
            Insert(*m, "ActDet", {{"ActId", 40}, {"MCity", "Kathmandu"}});
            Insert(*m, "UnitMst", {{"UnitId", 10}, {"UnitName", "Dozen"}});
            Insert(*m, "PrdMst", {{"PrdId", 40}, {"NewId", 1}, {"PrdName", "Bearing Housing"}, {"PrdUnit1Id", 10},
                                  {"PrdCode", "BH-1"}});
            Insert(*m, "GdnMst", {{"GdnId", 1}, {"NewId", 1}, {"GdnName", "Yard"}});
            Insert(*m, "PackMst", {{"TypeId", 9}, {"PackType", "Pallet"}});
            t.commit();
        }
        // Two delivery challans go into the source year file. Their count line "DC164 Merged : 2"
        // is what the transaction runs expect.
        auto y = sourceFile("T11.sdb");
        // Challan 1 is for party 40, with salesman 41 and godown 1. Its two lines have second
        // values 12 and 5, which add up to the 17.0 that the end-to-end test sums from SF2 for the
        // imported party.
        AddSourceChallan(*y, QStringLiteral("DC"), 1, gFrDt.addDays(10), 40, {{40, 12, 300, 10, 9}, {1, 5, 95, 1, 1}},
                         {{"SManId", 41}, {"GdnId", 1}});
        // Challan 2 is dated one day after challan 1, is for party 31 and has a single line.
        AddSourceChallan(*y, QStringLiteral("DC"), 2, gFrDt.addDays(11), 31, {{2, 3, 160, 1, 1}});
    }

    // Snapshot of the destination's row counts, keyed by table name. It holds every table named in
    // kMasterLines, four detail tables of the master file, and the challan and stock tables of the
    // year file. Comparing two snapshots shows what a run added, or proves it added nothing.
    std::map<QString, long long> tableCounts() const
    {
        std::map<QString, long long> counts;
        for (const auto& [label, table] : kMasterLines)
            counts[QString::fromLatin1(table)] = CountRows(*gcnMaster, table);
        for (const char* table : {"ActDet", "PrdSource", "PrtyWRate", "PrdDetFld"})
            counts[QString::fromLatin1(table)] = CountRows(*gcnMaster, table);
        for (const char* table : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM"})
            counts[QString::fromLatin1(table)] = CountRows(*gcnYear, table);
        return counts;
    }

    // Every file of the folder but the run log.
    static std::map<QString, QByteArray> dataFiles(const QString& folder)
    {
        // Every run rewrites the run log. It is dropped here so that comparing the other files in
        // the folder is not thrown off by the log.
        auto files = FolderHashes(folder);
        files.erase(QStringLiteral("KImport.log"));
        return files;
    }

    // Rebuilds the source caption the log must show. It is the company name, two spaces, a line
    // feed, then the dates of OldMst row 1 in the source's system file, formatted with
    // merge::LogDate the same way the log formats them.
    QString sourceCaption(const merge::MergeSource& source) const
    {
        return QStringLiteral("Demo Engineering Works  \n (From %1  To %2)")
            .arg(merge::LogDate(Scalar(*source.sys, "SELECT OldFrDt FROM OldMst WHERE OldId = 1").toDate()),
                 merge::LogDate(Scalar(*source.sys, "SELECT OldToDt FROM OldMst WHERE OldId = 1").toDate()));
    }
};

// Masters only: the first flag is true and the second is false. The run commits 16 phases. The
// accounts count is 2: "Himalaya Traders" and "Ramesh Kulkarni".
TEST_F(ImportRunTest, TheLogHoldsTheHeaderTheCountLinesOfTheMastersAndAnEmptyLine)
{
    addSourceData();
    const merge::MergeSource source = openSource();
    const auto outcome = runImport(source, true, false);
    ASSERT_TRUE(outcome.logCreated) << outcome.logError.toStdString();
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    EXPECT_EQ(outcome.committed.size(), 16);

    // A row imported without its code is named before the count line of its phase.
    QStringList lines = logLines();
    const QString note = QStringLiteral(
        "Code \"P001\" of the account \"Himalaya Traders\" is already in use; the account was imported without a code.");
    // Expected size is 5 header lines, plus 1 code note, plus 23 count lines, plus 1 empty line,
    // for 30 lines in all.
    ASSERT_EQ(lines.size(), kHeaderLines + 1 + kMasterLineCount + 1) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Import/Merge                Date : 05-Mar-2024  Time : 09:07"));
    EXPECT_EQ(lines[1], QStringLiteral("Merged From (Source) : ") + sourceCaption(source));
    EXPECT_EQ(lines[2], QStringLiteral("Current Company (Destination) : Demo Engineering Works"));
    EXPECT_EQ(lines[3], QStringLiteral("Current Financial year : From ") + merge::LogDate(gFrDt) + QStringLiteral("  To ") +
                            merge::LogDate(gToDt));
    EXPECT_EQ(lines[4], QString());
    // The note sits between the account groups line and the accounts line. After the 5 header
    // lines that puts it at index 9.
    const QString expected[] = {"Countries Merged : 1", "States Merged : 0", "Cities Merged : 0",
                                "Account Groups Merged : 1", note, "Accounts Merged : 2"};
    for (int i = 0; i < int(std::size(expected)); ++i)
        EXPECT_EQ(lines[kHeaderLines + i], expected[i]);
    // Removing the note lines the remaining count lines up index for index with kMasterLines, so
    // each one can be checked by its label.
    lines.removeAt(kHeaderLines + 4);
    for (int i = 0; i < kMasterLineCount; ++i)
        EXPECT_TRUE(lines[kHeaderLines + i].startsWith(QString::fromLatin1(kMasterLines[i].first)))
            << lines[kHeaderLines + i].toStdString();
    EXPECT_EQ(lines.back(), QString());
    // The second header entry spans two lines of the file: the caption's own line feed.
    const QByteArray bytes = logBytes();
    // Every line break is CRLF except the bare LF inside the caption. The count of all '\n' minus
    // the count of "\r\n" must therefore be exactly 1.
    EXPECT_EQ(bytes.count('\n') - bytes.count("\r\n"), 1);
    EXPECT_TRUE(bytes.contains("\n (From "));
    // The final empty line shows up as two CRLFs in a row at the end of the file.
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
}

// With neither box ticked, the run writes the 5 header lines and nothing else. The earlier
// 4000-byte log full of 'x' must be replaced, not added to, and no table may change.
TEST_F(ImportRunTest, NeitherBoxGivesTheHeaderAloneInALogMadeAnew)
{
    addSourceData();
    {
        QFile old(logPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The scope closes the file before the run, so the run finds an old log of its own to
        // overwrite.
        old.write(QByteArray(4000, 'x'));
    }
    const auto before = tableCounts();
    const auto outcome = runImport(openSource(), false, false);
    ASSERT_FALSE(outcome.failure);
    EXPECT_EQ(logLines().size(), kHeaderLines);
    EXPECT_FALSE(logBytes().contains('x')) << "nothing of the earlier log remains";
    EXPECT_EQ(tableCounts(), before);
}

// With Transactions alone ticked (false, true), the masters still run first. That is why 24 count
// lines appear: the 23 master lines plus the challan line. "Products Merged : 1" is the one source
// product, "Bearing Housing".
TEST_F(ImportRunTest, TransactionsAloneRunTheMastersFirstThenTheChallans)
{
    addSourceData();
    ASSERT_FALSE(runImport(openSource(), false, true).failure);
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    // The empty line separates the master block from the challan line that follows it.
    EXPECT_EQ(lines[lines.size() - 2], QString()) << "the empty line after the masters";
    EXPECT_EQ(lines.back(), QStringLiteral("DC164 Merged : 2"));
    EXPECT_EQ(countLines().size(), std::size(kMasterLines) + 1);
    EXPECT_EQ(countLines().at(QStringLiteral("Products Merged : ")), 1);
}

// The source year's end date is moved one day past the open year's end. The challans are refused
// with the two mismatch lines, but the masters imported before them stay, which is why ActMst
// grows by the two source accounts while SP keeps its count.
TEST_F(ImportRunTest, AYearShiftedByOneDayWritesTheMismatchLinesAndNoCountLine)
{
    addSourceData();
    // This changes the source's system file. Its OldMst row 1 gives the dates of the source year.
    sourceFile("DERIZUR.MDB")->execute("UPDATE OldMst SET OldToDt = ? WHERE OldId = 1", {gToDt.addDays(1)});
    const auto before = tableCounts();
    ASSERT_FALSE(runImport(openSource(), true, true).failure);
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("Financial year of selected company and current company not matching."));
    EXPECT_EQ(lines.back(), QStringLiteral("No Transaction is merged."));
    EXPECT_FALSE(countLines().count(QStringLiteral("DC164 Merged : ")));
    const auto after = tableCounts();
    EXPECT_EQ(after.at(QStringLiteral("SP")), before.at(QStringLiteral("SP")));
    EXPECT_EQ(after.at(QStringLiteral("ActMst")), before.at(QStringLiteral("ActMst")) + 2) << "the masters stay";
}

// The source is the program folder itself, with the open company and year. Every count line must
// be 0, no table may change, no password is asked, and every data file stays byte for byte the
// same, even though the folder is both source and destination.
TEST_F(ImportRunTest, TheOpenCompanyAndYearFromTheirOwnFolderAddNothingAndLeaveEveryFileAsItWas)
{
    // This challan is written to the destination year. Because the source is the same file, the
    // run finds it on both sides and must add nothing.
    AddSourceChallan(*gcnYear, QStringLiteral("DC"), 1, gFrDt, 31, {{1, 2, 95, 1, 1}});
    const merge::MergeSource source = openSource(gAppPath);
    // The source master is opened read-only even though it is the very file the destination writes
    // to.
    EXPECT_TRUE(source.master->readOnly());
    const auto before = dataFiles(gAppPath);
    const auto counts = tableCounts();
    const auto outcome = runImport(source, true, true);
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    EXPECT_TRUE(asked.isEmpty());
    const auto logged = countLines();
    EXPECT_EQ(logged.size(), std::size(kMasterLines) + 1);
    for (const auto& [label, count] : logged)
        EXPECT_EQ(count, 0) << label.toStdString();
    EXPECT_EQ(tableCounts(), counts);
    EXPECT_EQ(dataFiles(gAppPath), before) << "the folder is source and destination at once";
}

// A second company (NewId 2) with a year (OldId 3) that has the open year's dates lives in the
// same program folder. Its rows must arrive under the destination's ids, while its own files stay
// as they were.
TEST_F(ImportRunTest, AnotherCompanyOfTheProgramFolderItselfIsImported)
{
    // A second company of this installation, its year with the open year's dates.
    const QDir own(gAppPath);
    CreateDatabaseFile(own.filePath(QStringLiteral("M2.sdb")), QStringLiteral("master"), QString::fromLatin1(kPassword));
    CreateDatabaseFile(own.filePath(QStringLiteral("T23.sdb")), QStringLiteral("year"), QString::fromLatin1(kPassword));
    gcnSys->execute("INSERT INTO NewMst (NewId, NewName) VALUES (2, 'Sister Concern')");
    gcnSys->execute("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) VALUES (3, 2, ?, ?, 'T23.sdb')",
                    {gFrDt, gToDt});
    {
        auto m = OpenDatabase(own.filePath(QStringLiteral("M2.sdb")));
        Insert(*m, "ActMst", {{"ActId", 31}, {"NewId", 2}, {"ActName", "Sister's Party"}});
        Insert(*m, "PrdMst", {{"PrdId", 1}, {"NewId", 2}, {"PrdName", "Sister's Product"}});
        auto y = OpenDatabase(own.filePath(QStringLiteral("T23.sdb")));
        // The trailing 2 and 3 match the company and year rows inserted above. The challan uses
        // the "SC" prefix, with party 31 and product 1.
        AddSourceChallan(*y, QStringLiteral("SC"), 1, gFrDt, 31, {{1, 4, 20, 0, 0}}, {}, 2, 3);
    }
    std::map<QString, QByteArray> sourceBefore;
    // Only the second company's two files and the system file are hashed. The rest of the folder
    // is the destination, and it changes on purpose.
    for (const auto& [name, hash] : FolderHashes(gAppPath))
        if (name == QLatin1String("M2.sdb") || name == QLatin1String("T23.sdb") || name == QLatin1String("DERIZUR.MDB"))
            sourceBefore[name] = hash;

    const merge::MergeSource source = openSource(gAppPath, 2, 3);
    EXPECT_TRUE(source.caption.startsWith(QStringLiteral("Sister Concern  \n")));
    const auto outcome = runImport(source, true, true);
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    EXPECT_TRUE(asked.isEmpty());
    const long party = static_cast<long>(Scalar(*gcnMaster, "SELECT ActId FROM ActMst WHERE NewId = 1 AND ActName = ?",
                                                {"Sister's Party"}).toInt());
    const long product = static_cast<long>(Scalar(*gcnMaster, "SELECT PrdId FROM PrdMst WHERE NewId = 1 AND PrdName = ?",
                                                  {"Sister's Product"}).toInt());
    // The destination gives its own next ids, 38 and 7, in place of the source's 31 and 1. The
    // challan checks below must find those new ids.
    EXPECT_EQ(party, 38);
    EXPECT_EQ(product, 7);
    const auto challan = gcnYear->query("SELECT SPId, Act1Id FROM SP WHERE DocPref = 'SC' AND DocNo = 1 AND NewId = 1");
    ASSERT_EQ(challan.size(), 1u);
    EXPECT_EQ(challan.at(0, 1).toInt(), party);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT PrdId FROM SPDet WHERE SPId = ?", {challan.at(0, 0)}).toInt(), product);
    // The challan's count line carries the "DC164" label even though its prefix is "SC".
    EXPECT_EQ(logLines().back(), QStringLiteral("DC164 Merged : 1"));
    const auto after = FolderHashes(gAppPath);
    for (const auto& [name, hash] : sourceBefore)
        EXPECT_EQ(after.at(name), hash) << name.toStdString();
}

// Import between two installations, end to end. The source password is asked once, the source
// files open read-only, masters and challans arrive with their ids mapped, and a second run adds
// nothing.
TEST_F(ImportRunTest, BetweenTwoInstallationsMastersAndChallansArriveAndASecondRunAddsNothing)
{
    addSourceData();
    const auto sourceBefore = FolderHashes(sourceDir.path());
    const auto before = tableCounts();
    const merge::MergeSource source = openSource();
    EXPECT_EQ(asked, QStringList{QStringLiteral("DERIZUR.MDB")}) << "the source's own password, asked once";
    EXPECT_TRUE(source.sys->readOnly() && source.master->readOnly());
    const auto outcome = runImport(source, true, true);
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    // The 16 master phases plus the challan phase make 17 committed phases.
    EXPECT_EQ(outcome.committed.size(), 17);

    const auto after = tableCounts();
    const auto logged = countLines();
    // Each master count line must equal the growth of its table. The log therefore counts exactly
    // the rows that were written.
    for (const auto& [label, table] : kMasterLines)
        EXPECT_EQ(logged.at(QString::fromLatin1(label)),
                  after.at(QString::fromLatin1(table)) - before.at(QString::fromLatin1(table)))
            << label;
    EXPECT_EQ(logged.at(QStringLiteral("DC164 Merged : ")), 2);
    EXPECT_EQ(after.at(QStringLiteral("ActDet")), before.at(QStringLiteral("ActDet"))) << "no addresses";
    EXPECT_TRUE(logLines().contains(QStringLiteral(
        "Code \"P001\" of the account \"Himalaya Traders\" is already in use; the account was imported without a code.")));

    const long party = static_cast<long>(Scalar(*gcnMaster, "SELECT ActId FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt());
    const long salesman = static_cast<long>(Scalar(*gcnMaster, "SELECT ActId FROM ActMst WHERE ActName = 'Ramesh Kulkarni'").toInt());
    const long product = static_cast<long>(Scalar(*gcnMaster, "SELECT PrdId FROM PrdMst WHERE PrdName = 'Bearing Housing'").toInt());
    const long godown = static_cast<long>(Scalar(*gcnMaster, "SELECT GdnId FROM GdnMst WHERE GdnName = 'Yard'").toInt());
    // The destination's existing accounts appear to reach 37, so a newly added account must come
    // after them. It must also not keep the source id 40.
    ASSERT_GT(party, 37);
    EXPECT_NE(party, 40) << "the destination gave its own ids";
    // The account's group is the destination's "Dealers" group. Source group 32 is mapped by name,
    // not copied by number.
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT ActGrpId FROM ActMst WHERE ActId = ?", {party}).toInt(),
              Scalar(*gcnMaster, "SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Dealers'").toInt());
    const auto challan = gcnYear->query("SELECT SPId, Act1Id, SManId, GdnId FROM SP WHERE DocNo = 1");
    ASSERT_EQ(challan.size(), 1u);
    EXPECT_EQ(challan.at(0, 1).toInt(), party);
    EXPECT_EQ(challan.at(0, 2).toInt(), salesman);
    EXPECT_EQ(challan.at(0, 3).toInt(), godown);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT PrdId FROM SPDet WHERE SPId = ? AND SrNo = 1", {challan.at(0, 0)}).toInt(), product);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT UnitId FROM SPDet WHERE SPId = ? AND SrNo = 1", {challan.at(0, 0)}).toInt(),
              Scalar(*gcnMaster, "SELECT UnitId FROM UnitMst WHERE UnitName = 'Dozen'").toInt());
    // The stock rows for the party add up to 12 + 5 = 17, the quantities of the two lines of
    // challan 1.
    EXPECT_EQ(Scalar(*gcnYear, "SELECT sum(Qty) FROM SF2 JOIN SF1 USING (SF1Id) WHERE SF1.PartyId = ?", {party}).toDouble(), 17.0);

    // The second run reuses the same open source. It must log 0 on every count line, leave every
    // table as after the first run, and still leave the source files unchanged.
    ASSERT_FALSE(runImport(source, true, true).failure);
    for (const auto& [label, count] : countLines())
        EXPECT_EQ(count, 0) << label.toStdString();
    EXPECT_EQ(tableCounts(), after);
    EXPECT_EQ(FolderHashes(sourceDir.path()), sourceBefore) << "the source files stay byte for byte as they were";
}

// The trigger aborts the stock insert for product 1 partway through the challan phase. The whole
// phase must roll back, while the 16 master phases stay committed and the year connection is left
// with no open transaction.
TEST_F(ImportRunTest, AFailingPhaseIsRolledBackTheLogSaysSoAndNamesItAtTheEnd)
{
    addSourceData();
    const auto before = tableCounts();
    gcnYear->execute("CREATE TRIGGER refuse_stock BEFORE INSERT ON SF2 WHEN NEW.PrdId = 1 "
                     "BEGIN SELECT RAISE(ABORT, 'stock is locked'); END");
    const auto outcome = runImport(openSource(), true, true);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->phase, QStringLiteral("Delivery Challans"));
    EXPECT_EQ(outcome.committed.size(), 16) << "the master phases stay";
    EXPECT_FALSE(gcnYear->inTransaction());
    const auto after = tableCounts();
    // None of the five year tables may keep a row. Any row written before the abort is undone with
    // the rest of the phase.
    for (const char* table : {"SP", "SPDet", "SF1", "SF2", "MdlsDefM"})
        EXPECT_EQ(after.at(QString::fromLatin1(table)), before.at(QString::fromLatin1(table))) << "all or none: " << table;
    EXPECT_GT(after.at(QStringLiteral("ActMst")), before.at(QStringLiteral("ActMst")));
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 2);
    // The last two log lines are the rolled-back phase with its reason, which names the year file,
    // and then the stop line.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Delivery Challans : not imported, the phase was rolled back. ")))
        << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("T11.sdb"))) << "the reason names the file";
    EXPECT_EQ(lines.back(), QStringLiteral("Import stopped at \"Delivery Challans\": what was imported before it stays."));
    EXPECT_FALSE(countLines().count(QStringLiteral("DC164 Merged : ")));
}

// A trigger refuses every product insert, so the "Products" phase fails. "Product Fields" is the
// last phase committed. Units, which run before it, keep the new "Dozen" unit, while the godown,
// packing and challan tables stay untouched.
TEST_F(ImportRunTest, AFailingMasterPhaseStopsTheRunBeforeTheLaterPhasesAndTheChallans)
{
    addSourceData();
    gcnMaster->execute("CREATE TRIGGER refuse_products BEFORE INSERT ON PrdMst "
                       "BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    const auto before = tableCounts();
    const auto outcome = runImport(openSource(), true, true);
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->phase, QStringLiteral("Products"));
    EXPECT_EQ(outcome.committed.back(), QStringLiteral("Product Fields"));
    const auto after = tableCounts();
    EXPECT_EQ(after.at(QStringLiteral("UnitMst")), before.at(QStringLiteral("UnitMst")) + 1);
    for (const char* table : {"PrdMst", "GdnMst", "PackMst", "SP"})
        EXPECT_EQ(after.at(QString::fromLatin1(table)), before.at(QString::fromLatin1(table))) << table;
    const QStringList lines = logLines();
    // The line before the failure lines is the count line of the last phase that committed.
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("Product Fields Merged : 0"));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Products : not imported"))) << lines[lines.size() - 2].toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("Import stopped at \"Products\": what was imported before it stays."));
}

} // namespace

// Whole merge runs from another installation (made by the installation tool with its own database
// password) into the test's own: the run log, the count lines, a second run, a failing phase, the
// source files left untouched, and the opening of the source.

#include "MergeTestSupport.h"

#include "MergeRun.h"

#include "Globals.h"

using namespace merge;

namespace {

// Every count line of the masters with the table whose rows it counts.
const std::pair<const char*, const char*> kCountedTables[] = {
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
    {"Links Merged : ", "AgQDef"},
};

// Each test gets the test program folder with company 1 opened as the destination, plus a
// temporary copy of the demo installation as the source. The copy is keyed with kSourcePassword
// and has extra masters added. asked collects every file name the password question was put for,
// so tests can check how often and for which file a key was asked.
class MergeRunTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        ASSERT_TRUE(sourceDir.isValid());
        // The copy gets its own database password, so it can only be opened by answering the
        // question with kSourcePassword; gDbPassword alone does not open it.
        CopyDemoInstallation(sourceDir.path(), kSourcePassword);
        addSourceMasters();
    }

    // Masters the demo company lacks, beside some it has under other letter case and blanks.
    void addSourceMasters()
    {
        // The master file is opened with the source's own key. All inserts share one transaction
        // that is committed at the end, so the source is complete before any test opens it.
        auto m = db::Connection::open(QDir(sourceDir.path()).filePath(QStringLiteral("M1.sdb")).toStdString(),
                                      kSourcePassword.toStdString());
        db::Transaction t(*m);
        // Ids here are the source's own (StateMst points at CountryId 1, CityMst at StateId 1).
        // The merge has to carry these references over to whatever ids the destination gives; the
        // first test checks this for the account detail's city.
        Insert(*m, "CountryMst", {{"CountryId", 1}, {"CountryName", "Nepal"}, {"CountryCode", "NP"}});
        Insert(*m, "StateMst", {{"StateId", 1}, {"StateName", "Bagmati"}, {"CountryId", 1}});
        Insert(*m, "CityMst", {{"CityId", 1}, {"CityName", "Kathmandu"}, {"StateId", 1}});
        // Group 32 exists only in the source and is used by the first account below; the other
        // accounts use group 4.
        Insert(*m, "ActGrpMst", {{"ActGrpId", 32}, {"NewId", 1}, {"ActGrpName", "Dealers"}, {"ActGrpType", "PRTY"}});
        // Four accounts: two names that differ only in case and blanks, one with an apostrophe
        // whose code P001 is already a demo party's, and one with an empty code. Together they
        // yield three merged accounts.
        const struct {
            int id;
            const char* name;
            int group;
            const char* code;
        } accounts[] = {{40, "Himalaya Traders", 32, "H01"},
                        {41, "O'Brien Exports", 4, "P001"},
                        {42, "  shree ganesh traders ", 4, "S1"},
                        {43, "Shree  Ganesh Traders", 4, ""}};
        for (const auto& a : accounts)
            Insert(*m, "ActMst", {{"ActId", a.id}, {"NewId", 1}, {"ActName", a.name}, {"ActGrpId", a.group},
                                  {"ActUsrCode1", a.code}, {"ActType", "PRTY"}, {"Mstts", 1}});
        // Only account 40 has a detail row; it names the city by text and by the source's CityId
        // 1.
        Insert(*m, "ActDet", {{"ActId", 40}, {"MCity", "Kathmandu"}, {"MCityId", 1}, {"MType", 3}});
        Insert(*m, "TermMst", {{"TermId", 10}, {"TermName", "Payment against delivery"}});
        Insert(*m, "UnitMst", {{"UnitId", 10}, {"UnitName", "Dozen"}});
        Insert(*m, "PrdFld", {{"PrdFldId", 1}, {"NewId", 1}, {"PrdFldName", "Make"}});
        Insert(*m, "PrdGrpMn", {{"PrdGrpMnId", 1}, {"NewId", 1}, {"PrdGrpMnName", "Bearings"}});
        Insert(*m, "PrdGrpMst", {{"PrdGrpId", 1}, {"NewId", 1}, {"PrdGrpName", "Ball Bearings"}, {"PrdGrpMnId", 1}});
        Insert(*m, "PrdMst1", {{"PrdId1", 1}, {"NewId", 1}, {"PrdName1", "Bearing"}});
        Insert(*m, "PrdMst", {{"PrdId", 10}, {"NewId", 1}, {"PrdName", "Ball Bearing 6206"}, {"PrdGrpId", 1},
                              {"PrdUnit1Id", 10}, {"PrdId1", 1}, {"PrdCode", "BR-6206"}});
        // A second product with a lower-case name and no unit, part or code.
        Insert(*m, "PrdMst", {{"PrdId", 11}, {"NewId", 1}, {"PrdName", "ball bearing 6204"}, {"PrdGrpId", 1}});
        // A party-wise rate tying product 10 to account 40. It has no count line, but tableCounts
        // watches it and a run must add exactly one row.
        Insert(*m, "PrtyWRate", {{"PrtyWRateId", 200}, {"NewId", 1}, {"PrdId", 10}, {"RateType", "2"},
                                 {"ActId", 40}, {"SalRate", 120.0}});
        Insert(*m, "PrdDetFld", {{"PrdDetFldId", 1}, {"PrdId", 10}, {"PrdFldId", 1}, {"PrdFldVal", "SKF"}});
        Insert(*m, "LocMst", {{"LocId", 1}, {"NewId", 1}, {"LocName", "Main Plant"}, {"LocCityId", 1}});
        Insert(*m, "StoreMst", {{"StoreId", 1}, {"NewId", 1}, {"StoreName", "Stores"}, {"LocId", 1}});
        Insert(*m, "GdnMst", {{"GdnId", 1}, {"NewId", 1}, {"GdnName", "Yard"}, {"LocId", 1}});
        Insert(*m, "CngeeCat", {{"CatId", 1}, {"Category", "Dealer"}});
        Insert(*m, "NatRmvMst", {{"NatRmvId", 1}, {"NatOfRmv", "Sale"}});
        Insert(*m, "PackMst", {{"TypeId", 9}, {"PackType", "Pallet"}});
        // Two special fields share name and document type and differ only in SpFldDocId (164 and
        // 165); a run counts both as merged, so the name alone does not make them one.
        Insert(*m, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", 1}, {"SpFldName", "Vehicle"}, {"SpFldDocType", "1"},
                                {"SpFldDocId", 164}});
        Insert(*m, "SpFldMst", {{"SPFldId", 2}, {"SpFldNewId", 1}, {"SpFldName", "Vehicle"}, {"SpFldDocType", "1"},
                                {"SpFldDocId", 165}});
        // A link between two document kinds, given by type and id pairs.
        Insert(*m, "AgQDef", {{"AgQDefId", 9}, {"NewId", 1}, {"LinkName", "Order to Excise Invoice"},
                              {"DocType1", "2"}, {"DocId1", 1}, {"DocType2", "1"}, {"DocId2", 161}});
        t.commit();
    }

    // Builds a password question that records each file it is asked about and always answers with
    // password. Passing QString() gives an empty answer, which is not the same as cancelling
    // (returning no value).
    PasswordQuestion answer(const QString& password)
    {
        return [this, password](const QString& file) -> std::optional<QString> {
            asked.push_back(file);
            return password;
        };
    }

    // Tries this installation's key gDbPassword first and asks for any other key. A refusal is
    // reported as a test failure carrying its message. Company 1 is opened, with yearId choosing
    // the financial year.
    MergeSource openSource(const QString& folder, const PasswordQuestion& ask, int yearId = 1)
    {
        SourceRefusal refusal;
        const auto opened = OpenSourceFolder(folder, gDbPassword.toStdString(), ask, &refusal);
        if (!opened)
            ADD_FAILURE() << refusal.message.toStdString();
        return OpenMergeSource(*opened, 1, yearId);
    }

    // Runs one merge into the open company at the fixed kNow, so the log header is predictable,
    // and with no progress shown. documents is the document-part callback; passing masters = false
    // skips every master phase.
    MergeOutcome runMasters(const MergeSource& source, const DocumentMerge& documents = {}, bool masters = true)
    {
        MergeOptions options;
        options.masters = masters;
        ProgressSink none;
        return RunMerge(source, OpenDestination(), options, none, kNow, documents);
    }

    // Reads the log in the program folder as raw bytes. A missing log gives empty bytes, which
    // logLines turns into no lines.
    QByteArray logBytes() const
    {
        QFile f(QDir(gAppPath).filePath(QStringLiteral("DEzoza.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The log's lines (split at carriage return and line feed).
    QStringList logLines() const
    {
        // Lines are split only at carriage return plus line feed, so a lone line feed (the one in
        // the company caption) stays inside its line. Only the last empty piece is dropped:
        // "a\r\n\r\n" gives ["a", "", ""] and then ["a", ""].
        QStringList lines = QString::fromUtf8(logBytes()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }

    // Maps each count line's label, including its trailing " : ", to its number. For "Accounts
    // Merged : 3" the last " : " is at 15, the key is the 18 characters "Accounts Merged : " and
    // the value is 3. Lines without "Merged : " are skipped, including the failure line "Products
    // : not merged, ..." (lower-case m). A repeated label keeps its last value.
    std::map<QString, long> countLines() const
    {
        std::map<QString, long> counts;
        for (const QString& l : logLines()) {
            const int at = l.lastIndexOf(QStringLiteral(" : "));
            if (l.contains(QStringLiteral("Merged : ")) && at > 0)
                counts[l.left(at + 3)] = l.mid(at + 3).toLong();
        }
        return counts;
    }

    // Destination row counts for every count-line table plus four detail tables that have no count
    // line. Tests compare snapshots taken before and after a run.
    std::map<QString, long long> tableCounts() const
    {
        std::map<QString, long long> counts;
        for (const auto& [label, table] : kCountedTables)
            counts[QString::fromLatin1(table)] = CountRows(*gcnMaster, table);
        for (const char* table : {"ActDet", "PrdSource", "PrtyWRate", "PrdDetFld"})
            counts[QString::fromLatin1(table)] = CountRows(*gcnMaster, table);
        return counts;
    }

    // Fixed run time: the log header shows it as "05-Mar-2024" and "09:07".
    const QDateTime kNow{QDate(2024, 3, 5), QTime(9, 7)};
    QTemporaryDir sourceDir;
    QStringList asked;
};

TEST_F(MergeRunTest, EachCountLineEqualsTheRowsItsPhaseAddedAndASecondRunAddsNothing)
{
    const auto before = tableCounts();
    const MergeSource source = openSource(sourceDir.path(), answer(kSourcePassword));
    const auto outcome = runMasters(source);
    ASSERT_TRUE(outcome.logCreated) << outcome.logError.toStdString();
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    // Seventeen committed phases against twenty-four count lines, so at least one phase writes
    // several count lines.
    EXPECT_EQ(outcome.committed.size(), 17);

    const auto after = tableCounts();
    const auto counts = countLines();
    long total = 0;
    // Every label must appear in the log, and its number must equal exactly how much its table
    // grew.
    for (const auto& [label, table] : kCountedTables) {
        const QString t = QString::fromLatin1(table);
        ASSERT_TRUE(counts.count(QString::fromLatin1(label))) << label;
        EXPECT_EQ(counts.at(QString::fromLatin1(label)), after.at(t) - before.at(t)) << label;
        total += counts.at(QString::fromLatin1(label));
    }
    // The sum follows from the rows added in the source. For example, the four source accounts
    // give three and the two same-named special fields give two.
    EXPECT_EQ(total, 23) << "every master the demo company lacks, each once";
    EXPECT_EQ(counts.at(QStringLiteral("Accounts Merged : ")), 3);
    EXPECT_EQ(counts.at(QStringLiteral("Sp Fields Merged : ")), 2);
    // O'Brien Exports is merged, but with an empty code, because its source code is already taken
    // in the destination.
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT ActUsrCode1 FROM ActMst WHERE ActName = ?", {"O'Brien Exports"}).toText(), "")
        << "P001 is the demo party's code";
    // The variant with outer blanks and lower case does not become a second account with this
    // trimmed, upper-case name.
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT count(*) FROM ActMst WHERE upper(trim(ActName)) = 'SHREE GANESH TRADERS'").toInt(), 1);
    // The detail's city id must be the destination's Kathmandu row, not the source's CityId 1.
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT MCityId FROM ActDet JOIN ActMst USING (ActId) WHERE ActName = 'Himalaya Traders'")
                  .toInt(),
              Scalar(*gcnMaster, "SELECT CityId FROM CityMst WHERE CityName = 'Kathmandu'").toInt());
    EXPECT_EQ(after.at(QStringLiteral("PrtyWRate")) - before.at(QStringLiteral("PrtyWRate")), 1);

    // A second run from the same source finds every master already present. Every count line is
    // zero, yet all twenty-four are still written, and no table changes.
    ASSERT_FALSE(runMasters(source).failure);
    for (const auto& [label, count] : countLines())
        EXPECT_EQ(count, 0) << label.toStdString();
    EXPECT_EQ(countLines().size(), std::size(kCountedTables));
    EXPECT_EQ(tableCounts(), after);
}

TEST_F(MergeRunTest, TheLogHasItsHeaderCountLinesAndClosingLineEndedByCarriageReturnAndLineFeed)
{
    const MergeSource source = openSource(sourceDir.path(), answer(kSourcePassword));
    ASSERT_FALSE(runMasters(source).failure);
    const QStringList lines = logLines();
    // The caption is the company name, two blanks, a line feed and the year-1 dates from the
    // source's system database, formatted by LogDate.
    const QString caption = QStringLiteral("Demo Engineering Works  \n (From %1  To %2)")
                                .arg(LogDate(source.sys->query("SELECT OldFrDt FROM OldMst WHERE OldId = 1").at(0, 0).toDate()),
                                     LogDate(source.sys->query("SELECT OldToDt FROM OldMst WHERE OldId = 1").at(0, 0).toDate()));
    EXPECT_EQ(source.caption, caption);
    // Five header lines, twenty-four count lines and the empty line that closes the masters.
    ASSERT_GE(lines.size(), 5 + 24 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("Import/Merge                Date : 05-Mar-2024  Time : 09:07"));
    EXPECT_EQ(lines[1], QStringLiteral("Merged From (Source) : ") + caption);
    EXPECT_EQ(lines[2], QStringLiteral("Current Company (Destination) : Demo Engineering Works"));
    EXPECT_EQ(lines[3], QStringLiteral("Current Financial year : From ") + LogDate(gFrDt) + QStringLiteral("  To ") +
                            LogDate(gToDt));
    EXPECT_EQ(lines[4], QString());
    // Count lines appear in the order of kCountedTables.
    for (std::size_t i = 0; i < std::size(kCountedTables); ++i)
        EXPECT_TRUE(lines[int(5 + i)].startsWith(QString::fromLatin1(kCountedTables[i].first))) << lines[int(5 + i)].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("Countries Merged : 1"));
    EXPECT_EQ(lines[29], QString()) << "the empty line after the masters";
    EXPECT_EQ(lines.size(), 30);
    // The only line feed without a carriage return is the one inside the company caption.
    const QByteArray bytes = logBytes();
    // Every other line feed is part of a carriage return plus line feed pair.
    EXPECT_EQ(bytes.count('\n') - bytes.count("\r\n"), 1);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST_F(MergeRunTest, WithoutMastersTheLogHoldsTheHeaderAndTheDocumentPartComesLast)
{
    const MergeSource source = openSource(sourceDir.path(), answer(kSourcePassword));
    const auto before = tableCounts();
    // Opening the log for writing leaves a file in place beforehand, so the run must replace an
    // existing log rather than start fresh.
    ASSERT_TRUE(QFile(QDir(gAppPath).filePath(QStringLiteral("DEzoza.log"))).open(QIODevice::WriteOnly));
    // Without masters only the five header lines are written, and no destination table changes.
    ASSERT_FALSE(runMasters(source, {}, false).failure);
    EXPECT_EQ(logLines().size(), 5) << "an earlier log is replaced";
    EXPECT_EQ(tableCounts(), before);

    QStringList seen;
    // The document part gets the runner, the source and the destination. A line it writes through
    // the runner lands after an empty line, at the very end of the log.
    runMasters(source, [&](MergeRunner& runner, const MergeSource& s, const MergeDestination& d, const MergeOptions&) {
        seen << s.caption << QString::number(d.companyId);
        runner.line(QStringLiteral("Accounts"));
    });
    EXPECT_EQ(seen, (QStringList{source.caption, QStringLiteral("1")}));
    const QStringList lines = logLines();
    EXPECT_EQ(lines.back(), QStringLiteral("Accounts"));
    EXPECT_EQ(lines[lines.size() - 2], QString());
}

TEST_F(MergeRunTest, AFailingPhaseIsRolledBackWholeAndThePhasesBeforeItStay)
{
    const MergeSource source = openSource(sourceDir.path(), answer(kSourcePassword));
    // The trigger aborts every insert into PrdMst, so the products phase fails inside the
    // destination while earlier phases succeed.
    gcnMaster->execute("CREATE TRIGGER refuse_products BEFORE INSERT ON PrdMst "
                       "BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    const auto before = tableCounts();
    bool documentsRun = false;
    const auto outcome =
        runMasters(source, [&](MergeRunner&, const MergeSource&, const MergeDestination&, const MergeOptions&) {
            documentsRun = true;
        });
    ASSERT_TRUE(outcome.failure);
    EXPECT_FALSE(documentsRun) << "the run stops at the failed phase";
    EXPECT_EQ(outcome.failure->phase, QStringLiteral("Products"));
    EXPECT_TRUE(outcome.failure->reason.contains(QStringLiteral("M1.sdb"))) << outcome.failure->reason.toStdString();
    // Countries through Product Fields, one phase per count line, are committed before the failing
    // phase.
    EXPECT_EQ(outcome.committed.size(), 8);
    EXPECT_EQ(outcome.committed.back(), QStringLiteral("Product Fields"));
    // No transaction is left open after the failed phase is rolled back.
    EXPECT_FALSE(gcnMaster->inTransaction());

    const auto after = tableCounts();
    // Product, product-group, part, rate and location tables and links keep their row counts,
    // while the accounts and the product field committed earlier stay.
    for (const char* table : {"PrdGrpMn", "PrdGrpMst", "PrdMst1", "PrdMst", "PrtyWRate", "PrdDetFld", "LocMst", "AgQDef"})
        EXPECT_EQ(after.at(QString::fromLatin1(table)), before.at(QString::fromLatin1(table))) << table;
    EXPECT_EQ(after.at(QStringLiteral("ActMst")), before.at(QStringLiteral("ActMst")) + 3);
    EXPECT_EQ(after.at(QStringLiteral("PrdFld")), before.at(QStringLiteral("PrdFld")) + 1);
    // The lines written before the failure stay; the failed phase says so where its count lines
    // would have stood, and the run's end says what stays.
    const QStringList lines = logLines();
    ASSERT_GE(lines.size(), 3);
    // The last committed phase's count line comes just before the failure line.
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("Product Fields Merged : 1"));
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("Products : not merged, nothing of it was written: ")))
        << lines[lines.size() - 2].toStdString();
    EXPECT_TRUE(lines[lines.size() - 2].contains(QStringLiteral("products are locked"))) << lines[lines.size() - 2].toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("Merge stopped at \"Products\": what was merged before it stays."));
    // No count line for products is written at all.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Products Merged : ")));
}

TEST_F(MergeRunTest, TheSourceFilesStayByteForByteAsTheyWere)
{
    const auto before = FolderHashes(sourceDir.path());
    {
        const MergeSource source = openSource(sourceDir.path(), answer(kSourcePassword));
        ASSERT_FALSE(runMasters(source).failure);
        const auto year = OpenSourceYear(source);
        ASSERT_TRUE(year);
        // The year file is opened read-only, so a write is rejected with DbError.
        EXPECT_THROW(year->year->execute("DELETE FROM SP"), db::DbError);
    }
    EXPECT_EQ(FolderHashes(sourceDir.path()), before);
}

TEST_F(MergeRunTest, AnotherInstallationsPasswordIsAskedForOnceAndAWrongOneIsRefused)
{
    // Destination files are hashed to prove that refusals write nothing there.
    const auto destinationBefore = FolderHashes(gAppPath);
    SourceRefusal refusal;
    // A wrong answer is refused as NotOpened. The question is asked once, only for the system
    // database DERIZUR.MDB, with no second try.
    EXPECT_FALSE(OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(), answer(QStringLiteral("guess")), &refusal));
    EXPECT_EQ(refusal.kind, SourceRefusal::Kind::NotOpened);
    EXPECT_TRUE(refusal.message.contains(QStringLiteral("password"))) << refusal.message.toStdString();
    EXPECT_EQ(asked, QStringList{QStringLiteral("DERIZUR.MDB")});

    // A question answered with no value counts as cancelled, not as a wrong password.
    EXPECT_FALSE(OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(),
                                  [](const QString&) { return std::optional<QString>(); }, &refusal));
    EXPECT_EQ(refusal.kind, SourceRefusal::Kind::Cancelled);
    EXPECT_EQ(FolderHashes(gAppPath), destinationBefore) << "nothing is written";

    // An empty answer is no key at all: said as such, not as a fault of the file.
    EXPECT_FALSE(OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(), answer(QString()), &refusal));
    EXPECT_EQ(refusal.kind, SourceRefusal::Kind::NoPassword);
    EXPECT_EQ(refusal.message,
              QStringLiteral("No database password was given, so the files of the selected folder were not opened."));

    // With the right answer the question is again asked once. The key is kept in the result for
    // opening the other files, and the system database is opened read-only.
    asked.clear();
    const auto opened = OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(), answer(kSourcePassword), &refusal);
    ASSERT_TRUE(opened);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(opened->key, kSourcePassword.toStdString());
    EXPECT_TRUE(opened->sys->readOnly());
}

TEST_F(MergeRunTest, SourceFileNamesAreFoundWhateverTheirLetterCase)
{
    QDir d(sourceDir.path());
    // The three source files are renamed so their letter case differs from the names the code
    // looks for.
    ASSERT_TRUE(d.rename(QStringLiteral("DERIZUR.MDB"), QStringLiteral("derizur.mdb")));
    ASSERT_TRUE(d.rename(QStringLiteral("M1.sdb"), QStringLiteral("m1.SDB")));
    ASSERT_TRUE(d.rename(QStringLiteral("T12.sdb"), QStringLiteral("t12.SDB")));
    // The search returns the name as it is on disk; a file that does not exist gives no result.
    EXPECT_EQ(FindFileIgnoringCase(d.path(), QStringLiteral("M1.sdb")), d.filePath(QStringLiteral("m1.SDB")));
    EXPECT_FALSE(FindFileIgnoringCase(d.path(), QStringLiteral("M2.sdb")));

    // Year 2 is opened through the renamed files.
    const MergeSource source = openSource(d.path(), answer(kSourcePassword), 2);
    EXPECT_TRUE(source.master->readOnly());
    const auto year = OpenSourceYear(source);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->firstDay, source.sys->query("SELECT OldFrDt FROM OldMst WHERE OldId = 2").at(0, 0).toDate());
    EXPECT_TRUE(year->year->readOnly());
}

TEST_F(MergeRunTest, AMissingMasterFileOrYearIsToldByName)
{
    SourceRefusal refusal;
    const auto opened = OpenSourceFolder(sourceDir.path(), gDbPassword.toStdString(), answer(kSourcePassword), &refusal);
    ASSERT_TRUE(opened);
    try {
        // Company 7 has no master file, so opening it throws DbError whose text names M7.sdb.
        OpenMergeSource(*opened, 7, 1);
        ADD_FAILURE() << "company 7 has no master file";
    } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("M7.sdb"), std::string::npos) << e.what();
    }
    // An unknown year does not stop OpenMergeSource; only OpenSourceYear returns nothing for it.
    const MergeSource unknownYear = OpenMergeSource(*opened, 1, 9);
    EXPECT_FALSE(OpenSourceYear(unknownYear));

    SourceRefusal none;
    QTemporaryDir empty;
    // No question function is given, since the refusal comes before any question could be asked.
    EXPECT_FALSE(OpenSourceFolder(empty.path(), gDbPassword.toStdString(), {}, &none));
    EXPECT_EQ(none.kind, SourceRefusal::Kind::NoSystemDatabase);
    EXPECT_EQ(none.message, QStringLiteral("Database files not found in the Selected path."));
}

TEST_F(MergeRunTest, TheProgramFolderItselfMayBeTheSource)
{
    // The program folder opens with its own key, so no question is needed ({}). Merging a company
    // into itself adds nothing.
    const MergeSource source = openSource(gAppPath, {}, 2);
    const auto before = tableCounts();
    const auto outcome = runMasters(source);
    ASSERT_FALSE(outcome.failure) << outcome.failure->reason.toStdString();
    for (const auto& [label, count] : countLines())
        EXPECT_EQ(count, 0) << label.toStdString();
    EXPECT_EQ(tableCounts(), before);
}

} // namespace

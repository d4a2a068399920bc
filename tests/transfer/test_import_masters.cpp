// The master phases of the import on two bare company master databases: names compared whole,
// codes kept only when free, reserved accounts and groups left behind, the product family with its
// look-ups, and the progress a phase reports.

#include "MergeTestSupport.h"

#include "ImportMasters.h"

using namespace importer;
using merge::MasterMergeContext;
using merge::ProgressSink;

namespace {

using Phase = PhaseReport (*)(const MasterMergeContext&, ProgressSink&);

// What a phase told its progress sink, one word per call.
class RecordedProgress : public ProgressSink {
public:
    // Each callback appends one token, so a test can compare the whole sequence of calls with a
    // single list.
    void phaseRows(int rows) override { calls << QStringLiteral("rows %1").arg(rows); }
    void rowDone() override { calls << QStringLiteral("row"); }
    void itemStarted(int steps) override { calls << QStringLiteral("item %1").arg(steps); }
    void itemStep(int step) override { calls << QString::number(step); }
    void itemFinished() override { calls << QStringLiteral("done"); }
    QStringList calls;
};

// Fixture over two bare master databases: src is read by a phase and dst is written. Rows are told
// apart by company, kCompany in dst and kSourceCompany in src.
class ImportMastersTest : public MasterFilesTest {
protected:
    // Runs one phase in its transaction, as the run does.
    PhaseReport run(Phase phase, ProgressSink* progress = nullptr)
    {
        // The context is taken before the transaction opens.
        const auto c = context();
        // A plain sink receives the calls when the caller passes no recorder; it lives only for
        // this call.
        ProgressSink none;
        // Only dst is inside the transaction, and it is committed before run returns, so a second
        // run sees the first run's rows.
        db::Transaction t(*dst);
        PhaseReport report = phase(c, progress ? *progress : none);
        t.commit();
        return report;
    }

    // Labels are compared whole, trailing ' : ' included; a missing label fails the test and
    // returns -1.
    static long count(const PhaseReport& r, const QString& label)
    {
        for (const auto& l : r.counts)
            if (l.label == label)
                return l.count;
        ADD_FAILURE() << "no count line " << label.toStdString();
        return -1;
    }

    db::Value dstValue(const std::string& sql, const db::Params& params = {}) { return Scalar(*dst, sql, params); }
};

TEST_F(ImportMastersTest, NamesAreComparedWholeTrimmedAndInCapitalsAndStoredUncut)
{
    const QString longName = QStringLiteral("Maharashtra State Electricity Distribution Company Limited, Pune Zone");
    ASSERT_GT(longName.size(), 50) << "longer than the account name's column";
    // This is the open company's account, and source names are matched against it in capitals with
    // blanks trimmed.
    Insert(*dst, "ActMst", {{"ActId", 31}, {"NewId", kCompany}, {"ActName", "SHREE GANESH TRADERS"}});
    Insert(*dst, "ActMst", {{"ActId", 32}, {"NewId", 2}, {"ActName", "Other Company's Party"}});
    const struct {
        const char* source;
        bool added;
    } cases[] = {
        {"  shree ganesh traders ", false},   // letter case and surrounding blanks
        {"Shree  Ganesh Traders", true},      // two blanks inside
        {"Other Company's Party", true},      // another company's row is no match
        {"Bharat Auto", true},
        {" BHARAT AUTO", false},              // the row added just before, in the same transaction
    };
    long id = 40;
    for (const auto& c : cases)
        Insert(*src, "ActMst", {{"ActId", id++}, {"NewId", kSourceCompany}, {"ActName", c.source}});
    Insert(*src, "ActMst", {{"ActId", id++}, {"NewId", kSourceCompany}, {"ActName", longName}});

    const PhaseReport report = run(&ImportAccounts);
    // 4 counts the second, third and fourth cases plus the long name; the first and last cases
    // find a namesake.
    EXPECT_EQ(count(report, "Accounts Merged : "), 4);
    // Each source text is looked up exactly as given, so a stored row proves the name was kept
    // untrimmed and in its own letter case.
    for (const auto& c : cases)
        EXPECT_EQ(dstValue("SELECT count(*) FROM ActMst WHERE NewId = 1 AND ActName = ?", {c.source}).toInt(),
                  c.added ? 1 : 0)
            << c.source;
    // The long name is looked up by its full text, so a copy cut to the column's width would count
    // 0.
    EXPECT_EQ(dstValue("SELECT count(*) FROM ActMst WHERE ActName = ?", {longName}).toInt(), 1) << "not cut";

    EXPECT_EQ(count(run(&ImportAccounts), "Accounts Merged : "), 0) << "a second run finds every row, the long name too";
}

TEST_F(ImportMastersTest, ACodeIsKeptOnlyWhenNoDestinationRowCarriesItAndABlankedCodeIsLogged)
{
    // Code 'P001' belongs to the open company and 'X9' to company 2.
    Insert(*dst, "ActMst", {{"ActId", 31}, {"NewId", kCompany}, {"ActName", "Alpha"}, {"ActUsrCode1", "P001"}});
    Insert(*dst, "ActMst", {{"ActId", 32}, {"NewId", 2}, {"ActName", "Beta"}, {"ActUsrCode1", "X9"}});
    // This country row carries no company id, and the Nepal check below expects its code 'IN' to
    // block a source 'in'.
    Insert(*dst, "CountryMst", {{"CountryId", 1}, {"CountryName", "India"}, {"CountryCode", "IN"}});
    const struct {
        const char* name;
        const char* code;
        const char* stored;
    } accounts[] = {
        {"Gamma", "p001 ", ""},   // the open company's account has it (letter case and blanks aside)
        {"Delta", "X9", "X9"},    // only another company's account has it
        {"Epsilon", "N7", "N7"},  // the first of two new accounts with one code keeps it
        {"Zeta", "n7", ""},
        {"Eta", "", ""},
    };
    long id = 40;
    for (const auto& a : accounts)
        Insert(*src, "ActMst", {{"ActId", id++}, {"NewId", kSourceCompany}, {"ActName", a.name}, {"ActUsrCode1", a.code}});
    // Nepal's 'in' meets India's 'IN', so it is blanked and logged just as account codes are.
    Insert(*src, "CountryMst", {{"CountryId", 5}, {"CountryName", "Nepal"}, {"CountryCode", "in"}});

    const PhaseReport accountsReport = run(&ImportAccounts);
    for (const auto& a : accounts)
        EXPECT_EQ(dstValue("SELECT ActUsrCode1 FROM ActMst WHERE ActName = ?", {a.name}).toText(), a.stored) << a.name;
    // Only the two blanked codes are logged, each quoted trimmed ('p001' from 'p001 '); Eta's
    // empty code adds no note.
    EXPECT_EQ(accountsReport.notes,
              (QStringList{QStringLiteral("Code \"p001\" of the account \"Gamma\" is already in use; the account was "
                                          "imported without a code."),
                           QStringLiteral("Code \"n7\" of the account \"Zeta\" is already in use; the account was "
                                          "imported without a code.")}));

    const PhaseReport countries = run(&ImportCountries);
    EXPECT_EQ(dstValue("SELECT CountryCode FROM CountryMst WHERE CountryName = 'Nepal'").toText(), "");
    // A single note, about the country whose code was blanked.
    EXPECT_EQ(countries.notes.size(), 1);
    EXPECT_TRUE(countries.notes.value(0).contains(QStringLiteral("the country \"Nepal\""))) << countries.notes.value(0).toStdString();

    // Products: a code the open company's product carries is left blank, whatever its letter case.
    Insert(*dst, "PrdMst", {{"PrdId", 1}, {"NewId", kCompany}, {"PrdName", "Ball Bearing 6204"}, {"PrdCode", "BR-6204"}});
    Insert(*dst, "PrdMst", {{"PrdId", 2}, {"NewId", 2}, {"PrdName", "Oil Seal"}, {"PrdCode", "OS-1"}});
    const struct {
        const char* name;
        const char* code;
        const char* stored;
    } products[] = {
        {"Bearing Housing", " br-6204", ""},   // the open company's product has it
        {"Shaft 25", "OS-1", "OS-1"},          // only another company's product has it
        {"Gear Box", "GB-9", "GB-9"},
    };
    // Product ids start at 20, clear of the destination's 1 and 2.
    id = 20;
    for (const auto& p : products)
        Insert(*src, "PrdMst", {{"PrdId", id++}, {"NewId", kSourceCompany}, {"PrdName", p.name}, {"PrdCode", p.code}});
    const PhaseReport productsReport = run(&ImportProducts);
    for (const auto& p : products)
        EXPECT_EQ(dstValue("SELECT PrdCode FROM PrdMst WHERE PrdName = ?", {p.name}).toText(), p.stored) << p.name;
    // Only the original product still carries BR-6204 once letter case and blanks are set aside.
    EXPECT_EQ(dstValue("SELECT count(*) FROM PrdMst WHERE upper(trim(PrdCode)) = 'BR-6204'").toInt(), 1);
    EXPECT_EQ(productsReport.notes,
              QStringList{QStringLiteral("Code \"br-6204\" of the product \"Bearing Housing\" is already in use; the "
                                         "product was imported without a code.")});
}

TEST_F(ImportMastersTest, OnlyAccountsAndGroupsAboveTheReservedIdsComeAndWithoutTheirAddresses)
{
    // Destination groups 4 and 12; 12 is the largest id here, and the first new group still takes
    // 31.
    Insert(*dst, "ActGrpMst", {{"ActGrpId", 4}, {"NewId", kCompany}, {"ActGrpName", "SUNDRY DEBTORS"}});
    Insert(*dst, "ActGrpMst", {{"ActGrpId", 12}, {"NewId", kCompany}, {"ActGrpName", "Fixed Assets"}});
    // An account at a reserved id in the open company.
    Insert(*dst, "ActMst", {{"ActId", 2}, {"NewId", kCompany}, {"ActName", "Sales"}, {"ActGrpId", 6}});
    const struct {
        int id;
        const char* name;
    } groups[] = {{4, "Sundry Debtors"}, {9, "Renamed Reserved Group"}, {35, "Dealers"}, {36, "Agents"}};
    for (const auto& g : groups)
        Insert(*src, "ActGrpMst", {{"ActGrpId", g.id}, {"NewId", kSourceCompany}, {"ActGrpName", g.name}});
    const struct {
        int id;
        const char* name;
        int group;
        long expectedGroup;   // in the destination; -1: the account is not carried
    } accounts[] = {
        {7, "Cash Box", 4, -1},          // reserved id: never carried
        {40, "Himalaya Traders", 4, 4},  // a reserved group is translated by name all the same
        {41, "Kumar Agencies", 36, 32},  // the group carried just before
        {42, "Nobody's Party", 9, 0},    // the open company has no group of that name
        {43, "Lost Group Party", 99, 0}, // the source has no such group
    };
    for (const auto& a : accounts)
        Insert(*src, "ActMst", {{"ActId", a.id}, {"NewId", kSourceCompany}, {"ActName", a.name}, {"ActGrpId", a.group}});
    // This is account 40's source address, yet ActDet stays empty in the destination.
    Insert(*src, "ActDet", {{"ActId", 40}, {"MCity", "Kathmandu"}, {"MAdd1", "Thamel"}});

    // 2 counts Dealers and Agents. Source groups 4 and 9 sit at reserved ids and stay behind, even
    // though 9 has no namesake.
    EXPECT_EQ(count(run(&ImportActGroups), "Account Groups Merged : "), 2);
    EXPECT_EQ(dstValue("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Dealers'").toInt(), 31)
        << "the largest id was 12: the first new group takes 31";
    EXPECT_EQ(dstValue("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Agents'").toInt(), 32);
    // A new group's OldId is the open year, kYear.
    EXPECT_EQ(dstValue("SELECT OldId FROM ActGrpMst WHERE ActGrpName = 'Agents'").toInt(), kYear);

    // 4 counts accounts 40 to 43; account 7 is at a reserved id.
    EXPECT_EQ(count(run(&ImportAccounts), "Accounts Merged : "), 4);
    for (const auto& a : accounts) {
        const db::Value group = dstValue("SELECT ActGrpId FROM ActMst WHERE ActName = ?", {a.name});
        // A null group means no row of that name exists, so the account was not carried.
        if (a.expectedGroup < 0)
            EXPECT_TRUE(group.isNull()) << a.name;
        else
            EXPECT_EQ(group.toInt(), a.expectedGroup) << a.name;
    }
    // The first new account also takes 31, although the only account inserted here has id 2.
    EXPECT_EQ(dstValue("SELECT ActId FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt(), 31);
    EXPECT_EQ(CountRows(*dst, "ActDet"), 0);
}

TEST_F(ImportMastersTest, ProductsComeWithTheirLookUpsWithoutSpecificationOrMrp)
{
    // Destination units are 1 and 2; a source unit with no namesake becomes 1 on the product, as
    // case 10 expects.
    Insert(*dst, "UnitMst", {{"UnitId", 1}, {"UnitName", "Numbers"}});
    Insert(*dst, "UnitMst", {{"UnitId", 2}, {"UnitName", "Kilogram"}});
    Insert(*dst, "ActMst", {{"ActId", 31}, {"NewId", kCompany}, {"ActName", "Shree Ganesh Traders"}});
    // Field 4 'Make' is the match for the source's field 1 'make'.
    Insert(*dst, "PrdFld", {{"PrdFldId", 4}, {"NewId", kCompany}, {"PrdFldName", "Make"}});
    Insert(*dst, "PrdMst", {{"PrdId", 1}, {"NewId", kCompany}, {"PrdName", "Ball Bearing 6204"}, {"PrdCode", "BR-6204"}});

    Insert(*src, "UnitMst", {{"UnitId", 10}, {"UnitName", "Dozen"}});
    Insert(*src, "UnitMst", {{"UnitId", 11}, {"UnitName", "kilogram"}});
    Insert(*src, "ActMst", {{"ActId", 50}, {"NewId", kSourceCompany}, {"ActName", "Shree Ganesh Traders"}});
    Insert(*src, "PrdFld", {{"PrdFldId", 1}, {"NewId", kSourceCompany}, {"PrdFldName", "make"}});
    // Its main group 9 names no source row, so a main group with an empty name is made for it.
    Insert(*src, "PrdGrpMst", {{"PrdGrpId", 5}, {"NewId", kSourceCompany}, {"PrdGrpName", "Pulleys"}, {"PrdGrpMnId", 9},
                               {"PrdGrpCode", "PU"}, {"PrdGrpRmk", "cast iron"}});
    // Part1 3 'Gear' is the part that product 12 points to.
    Insert(*src, "PrdMst1", {{"PrdId1", 3}, {"NewId", kSourceCompany}, {"PrdName1", "Gear"}});
    const struct {
        int id;
        const char* name;
        int unit;
        int group;
        int part1;
        long expectedUnit;
        bool hasGroup;
    } products[] = {
        {10, "Bearing Housing", 10, 0, 77, 1, false},   // unit unknown to the destination; part 1 names no source row
        {11, "Shaft 25", 11, 0, 78, 2, false},          // another dangling part: finds the nameless part added before
        {12, "CI Pulley", 11, 5, 3, 2, true},           // a group whose main group names no source row
        {13, "Gear Box", 11, 6, 0, 2, false},           // a group id that names no source row
        {14, "ball bearing 6204", 10, 5, 3, 0, false},  // found by name: nothing of it is carried
    };
    // Every source product gets a specification and a code C<id>; the specification never arrives,
    // but the code does.
    for (const auto& p : products)
        Insert(*src, "PrdMst", {{"PrdId", p.id}, {"NewId", kSourceCompany}, {"PrdName", p.name}, {"PrdUnit1Id", p.unit},
                                {"PrdGrpId", p.group}, {"PrdId1", p.part1}, {"PrdSpec", "source specification"},
                                {"PrdCode", QStringLiteral("C%1").arg(p.id)}});
    // Rate 1 is for product 10 and party 50 and includes an MRP. Rate 2 belongs to product 14,
    // which is found by name.
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 1}, {"NewId", kSourceCompany}, {"PrdId", 10}, {"RateType", "2"},
                               {"ActId", 50}, {"SalRate", 120.0}, {"MRP", 150.0}});
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 2}, {"NewId", kSourceCompany}, {"PrdId", 14}, {"RateType", "1"},
                               {"SalRate", 80.0}});
    // A supplier row and a field value for product 10, whose ids must be translated: party 50 to
    // 31 and field 1 to 4.
    Insert(*src, "PrdSource", {{"PrdSourceId", 1}, {"PrdId", 10}, {"ActId", 50}, {"SupplCode", "SG-77"}});
    Insert(*src, "PrdDetFld", {{"PrdDetFldId", 1}, {"PrdId", 10}, {"PrdFldId", 1}, {"PrdFldVal", "SKF"}});

    const PhaseReport report = run(&ImportProducts);
    // 4 counts products 10 to 13; product 14 is found by name.
    EXPECT_EQ(count(report, "Products Merged : "), 4);
    EXPECT_EQ(count(report, "Product Sub Groups Merged : "), 1);
    EXPECT_EQ(count(report, "Product Main Groups Merged : "), 1);
    EXPECT_EQ(count(report, "Product Part1 Merged : "), 2) << "one nameless part and Gear";
    EXPECT_EQ(count(report, "Product Part2 Merged : "), 0);
    for (const auto& p : products) {
        // expectedUnit 0 marks the found product, which is checked separately below.
        if (p.expectedUnit == 0)
            continue;
        const auto rs = dst->query("SELECT PrdUnit1Id, PrdGrpId, PrdSpec, PrdCode FROM PrdMst WHERE PrdName = ?", {p.name});
        ASSERT_EQ(rs.size(), 1u) << p.name;
        EXPECT_EQ(rs.at(0, 0).toInt(), p.expectedUnit) << p.name;
        // Only product 12 gets a group; a group id naming no source row, like 0, leaves the
        // product without one.
        EXPECT_EQ(rs.at(0, 1).toInt() != 0, p.hasGroup) << p.name;
        EXPECT_TRUE(rs.at(0, 2).isNull()) << p.name;
        EXPECT_EQ(rs.at(0, 3).toText(), "C" + std::to_string(p.id));
    }
    EXPECT_EQ(dstValue("SELECT PrdCode FROM PrdMst WHERE PrdId = 1").toText(), "BR-6204") << "a found product stays as it is";
    // Exactly one nameless part exists, shared by products 10 and 11 as the next check shows.
    EXPECT_EQ(dstValue("SELECT count(*) FROM PrdMst1 WHERE PrdName1 = ''").toInt(), 1);
    EXPECT_EQ(dstValue("SELECT PrdId1 FROM PrdMst WHERE PrdName = 'Shaft 25'").toInt(),
              dstValue("SELECT PrdId1 FROM PrdMst WHERE PrdName = 'Bearing Housing'").toInt());
    // The main group made for Pulleys has the empty name.
    EXPECT_EQ(dstValue("SELECT PrdGrpMnName FROM PrdGrpMn g JOIN PrdGrpMst p ON p.PrdGrpMnId = g.PrdGrpMnId "
                       "WHERE p.PrdGrpName = 'Pulleys'")
                  .toText(),
              "");
    EXPECT_EQ(dstValue("SELECT PrdGrpRmk FROM PrdGrpMst WHERE PrdGrpName = 'Pulleys'").toText(), "cast iron");

    const long housing = static_cast<long>(dstValue("SELECT PrdId FROM PrdMst WHERE PrdName = 'Bearing Housing'").toInt());
    const auto rate = dst->query("SELECT ActId, SalRate, MRP, NewId FROM PrtyWRate WHERE PrdId = ?", {housing});
    ASSERT_EQ(rate.size(), 1u);
    // The rate's party is translated by name from 50 to 31, and the rate is moved to the open
    // company.
    EXPECT_EQ(rate.at(0, 0).toInt(), 31);
    EXPECT_DOUBLE_EQ(rate.at(0, 1).toDouble(), 120.0);
    EXPECT_TRUE(rate.at(0, 2).isNull()) << "no MRP";
    EXPECT_EQ(rate.at(0, 3).toInt(), kCompany);
    EXPECT_EQ(CountRows(*dst, "PrtyWRate"), 1) << "the found product's rate stays behind";
    EXPECT_EQ(dstValue("SELECT ActId FROM PrdSource WHERE PrdId = ?", {housing}).toInt(), 31);
    EXPECT_EQ(dstValue("SELECT PrdFldId FROM PrdDetFld WHERE PrdId = ?", {housing}).toInt(), 4);

    // A second run finds all five products by name.
    EXPECT_EQ(count(run(&ImportProducts), "Products Merged : "), 0);
}

TEST_F(ImportMastersTest, AFoundRowIsLeftAsItIsAndANewOneTakesItsTextsAsTheyStand)
{
    // The open company's location at id 3; the source's ' main plant' matches it and changes
    // nothing.
    Insert(*dst, "LocMst", {{"LocId", 3}, {"NewId", kCompany}, {"LocName", "Main Plant"}, {"LocAdd1", "old address"}});
    Insert(*dst, "CityMst", {{"CityId", 8}, {"CityName", "Kathmandu"}});
    Insert(*src, "CityMst", {{"CityId", 1}, {"CityName", "KATHMANDU"}});
    Insert(*src, "LocMst", {{"LocId", 1}, {"NewId", kSourceCompany}, {"LocName", " main plant"}, {"LocAdd1", "new address"}});
    // A new location with surrounding blanks, a remark, city 1 and a code.
    Insert(*src, "LocMst", {{"LocId", 2}, {"NewId", kSourceCompany}, {"LocName", "  Depot "}, {"LocRmk", "night shift"},
                            {"LocCityId", 1}, {"LocCode", "D1"}});
    EXPECT_EQ(count(run(&ImpLocation), "Locations Merged : "), 1);
    EXPECT_EQ(dstValue("SELECT LocAdd1 FROM LocMst WHERE LocId = 3").toText(), "old address");
    const auto depot = dst->query("SELECT LocId, LocName, LocRmk, LocCityId, LocAdd2, LocCode FROM LocMst WHERE LocId <> 3");
    ASSERT_EQ(depot.size(), 1u);
    // 4 is one past the largest destination id, 3, so this table does not start new ids at 31.
    EXPECT_EQ(depot.at(0, 0).toInt(), 4);
    EXPECT_EQ(depot.at(0, 1).toText(), "  Depot ") << "texts are not trimmed";
    EXPECT_EQ(depot.at(0, 2).toText(), "night shift");
    // City 1 'KATHMANDU' is translated by name to the destination's 8.
    EXPECT_EQ(depot.at(0, 3).toInt(), 8);
    EXPECT_EQ(depot.at(0, 4).toText(), "") << "a missing text becomes the empty text";
    EXPECT_EQ(depot.at(0, 5).toText(), "D1");
}

TEST_F(ImportMastersTest, ASpecialFieldIsKnownByItsNameWhateverItsDocumentKind)
{
    // The destination field belongs to document kind 164, and its source namesake to 165.
    Insert(*dst, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", kCompany}, {"SpFldName", "Vehicle"}, {"SpFldDocId", 164}});
    Insert(*src, "SpFldMst", {{"SPFldId", 1}, {"SpFldNewId", kSourceCompany}, {"SpFldName", "VEHICLE"}, {"SpFldDocId", 165}});
    Insert(*src, "SpFldMst", {{"SPFldId", 2}, {"SpFldNewId", kSourceCompany}, {"SpFldName", "Driver"}, {"SpFldDocId", 164},
                              {"SpFldDocType", "1"}, {"SpFldValid", "1"}});
    // 1 counts only Driver; VEHICLE matches Vehicle despite the different document kind.
    EXPECT_EQ(count(run(&ImportSpFields), "Sp Fields Merged : "), 1);
    const auto driver = dst->query("SELECT SpFldNewId, SpFldDocId, SpFldDocType, SpFldValid FROM SpFldMst WHERE SpFldName = 'Driver'");
    ASSERT_EQ(driver.size(), 1u);
    // Driver takes the open company in SpFldNewId and keeps its document id, type and validity.
    EXPECT_EQ(driver.at(0, 0).toInt(), kCompany);
    EXPECT_EQ(driver.at(0, 1).toInt(), 164);
    EXPECT_EQ(driver.at(0, 2).toText(), "1");
    EXPECT_EQ(driver.at(0, 3).toText(), "1");
}

TEST_F(ImportMastersTest, ProgressCountsEverySourceRowAndTheTenStepsOfAProductBeingAdded)
{
    RecordedProgress empty;
    // The terms phase on an empty source gives count 0 and not a single progress call, not even
    // the row total.
    EXPECT_EQ(count(run(&ImportTerms, &empty), "Terms Merged : "), 0);
    EXPECT_TRUE(empty.calls.isEmpty()) << "an empty source leaves the bar's maximum as it was";

    // 'Known' is found by name for the source's 'known', while 'New' brings its group 2 along.
    Insert(*dst, "PrdMst", {{"PrdId", 1}, {"NewId", kCompany}, {"PrdName", "Known"}});
    Insert(*src, "PrdMst", {{"PrdId", 1}, {"NewId", kSourceCompany}, {"PrdName", "known"}});
    Insert(*src, "PrdGrpMst", {{"PrdGrpId", 2}, {"NewId", kSourceCompany}, {"PrdGrpName", "Pulleys"}});
    Insert(*src, "PrdMst", {{"PrdId", 2}, {"NewId", kSourceCompany}, {"PrdName", "New"}, {"PrdGrpId", 2}});
    RecordedProgress products;
    run(&ImportProducts, &products);
    // 'rows 2' gives the total. The found product closes an item it never started ('done', 'row').
    // The new product starts an item of 10 steps, reports each step, then sends 'done' and 'row'.
    // Carrying its group adds no calls.
    EXPECT_EQ(products.calls, (QStringList{"rows 2", "done", "row", "item 10", "1", "2", "3", "4", "5", "6", "7", "8",
                                           "9", "10", "done", "row"}));
}

} // namespace

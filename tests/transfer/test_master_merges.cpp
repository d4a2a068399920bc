// The master phases over tables of source and destination states: what each adds, what it matches
// and leaves alone, and how its references and codes come over.

#include "MergeTestSupport.h"

using namespace merge;

namespace {

// Fixture for single master phases between a source connection src and a destination connection
// dst. The helpers insert rows, and run executes one phase and returns its count lines keyed by
// label.
class MasterMergesTest : public MasterFilesTest {
protected:
    void group(db::Connection& cn, long id, const char* name, int company, const char* code = "")
    {
        Insert(cn, "ActGrpMst", {{"ActGrpId", id}, {"NewId", company}, {"ActGrpName", name}, {"ActGrpType", "PRTY"},
                                 {"ActGrpCode", code}});
    }
    // ActUsrCode2 7 and Mstts 2 are set so the tests can check that added accounts carry them
    // over.
    void account(db::Connection& cn, long id, const char* name, int company, long groupId, const char* code = "")
    {
        Insert(cn, "ActMst", {{"ActId", id}, {"NewId", company}, {"ActName", name}, {"ActGrpId", groupId},
                              {"ActType", "PRTY"}, {"ActUsrCode1", code}, {"ActUsrCode2", 7}, {"Mstts", 2}});
    }
    void details(db::Connection& cn, long accountId, const char* city, long cityId)
    {
        Insert(cn, "ActDet", {{"ActId", accountId}, {"MAdd1", "Plot 12, MIDC"}, {"MCity", city}, {"MCityId", cityId},
                              {"MType", 1}});
    }
    // Reads one integer from the destination.
    long idOf(const std::string& sql, const db::Params& params = {}) { return long(Scalar(*dst, sql, params).toInt()); }
};

// New accounts take ids after the highest ActId in the table, which here is 90 from another
// company, so they get 91, 92 and 93. The group "Sundry Debtors" matches "SUNDRY DEBTORS"
// regardless of case and maps 40 to 4. The city "Pune" maps 5 to 2.
TEST_F(MasterMergesTest, AccountsAreAddedMatchedOrGivenTheirMissingDetails)
{
    Insert(*src, "CityMst", {{"CityId", 5}, {"CityName", "Pune"}});
    Insert(*dst, "CityMst", {{"CityId", 2}, {"CityName", "PUNE"}});
    group(*src, 40, "Sundry Debtors", kSourceCompany);
    group(*dst, 4, "SUNDRY DEBTORS", kCompany);
    // A new account with details; a matched one without details; a matched one with details; a new
    // one whose code the destination uses; a new one whose group the destination lacks.
    account(*src, 50, "Shree Ganesh Traders", kSourceCompany, 40, "P001");
    details(*src, 50, "Pune", 5);
    account(*src, 51, "bharat auto", kSourceCompany, 40);
    details(*src, 51, "Pune", 5);
    account(*src, 52, "Deccan Pumps", kSourceCompany, 40);
    details(*src, 52, "Hyderabad", 77);
    account(*src, 53, "Sunrise Engineering", kSourceCompany, 40, "c9");
    // Group 99 exists in neither file, so the added account gets group 0.
    account(*src, 54, "Loose Party", kSourceCompany, 99);
    // This account belongs to company 8, not the source company, so the phase never reads it.
    account(*src, 55, "Other Company's Party", 8, 40);
    account(*dst, 31, "BHARAT AUTO", kCompany, 4);
    account(*dst, 32, "Deccan Pumps", kCompany, 4);
    details(*dst, 32, "Secunderabad", 0);
    account(*dst, 33, "Krishna Steel", kCompany, 4, "C9");
    account(*dst, 90, "Another company's account", 7, 0);

    // Three accounts are added: Shree Ganesh, Sunrise and Loose Party. "bharat auto" and "Deccan
    // Pumps" match destination rows by name regardless of case.
    EXPECT_EQ(run(&MergeAccounts)[QStringLiteral("Accounts Merged : ")], 3);

    struct Expected {
        const char* name;
        long id;
        long groupId;
        const char* code;
        const char* city;   // nullptr: no details
        long cityId;
    } expected[] = {
        {"Shree Ganesh Traders", 91, 4, "P001", "Pune", 2},
        {"BHARAT AUTO", 31, 4, "", "Pune", 2},
        {"Deccan Pumps", 32, 4, "", "Secunderabad", 0},
        {"Sunrise Engineering", 92, 4, "", nullptr, 0},
        {"Loose Party", 93, 0, "", nullptr, 0},
    };
    for (const auto& e : expected) {
        const auto rs = dst->query("SELECT ActId, ActGrpId, ActUsrCode1, NewId, OldId, ActUsrCode2, Mstts FROM ActMst "
                                   "WHERE ActName = ?",
                                   {e.name});
        ASSERT_EQ(rs.size(), 1u) << e.name;
        EXPECT_EQ(rs.at(0, 0).toInt(), e.id) << e.name;
        EXPECT_EQ(rs.at(0, 1).toInt(), e.groupId) << e.name;
        EXPECT_EQ(rs.at(0, 2).toText(), e.code) << e.name;
        // The checks on company, year and carried fields apply only to the added rows, which are
        // the ones with ids above 90.
        if (e.id > 90) {
            EXPECT_EQ(rs.at(0, 3).toInt(), kCompany);
            EXPECT_EQ(rs.at(0, 4).toInt(), kYear);
            EXPECT_EQ(rs.at(0, 5).toInt(), 7);
            EXPECT_EQ(rs.at(0, 6).toInt(), 2);
        }
        const auto d = dst->query("SELECT MCity, MCityId, MAdd1, MType FROM ActDet WHERE ActId = ?", {e.id});
        if (!e.city) {
            EXPECT_TRUE(d.empty()) << e.name;
            continue;
        }
        ASSERT_EQ(d.size(), 1u) << e.name;
        EXPECT_EQ(d.at(0, 0).toText(), e.city) << e.name;
        EXPECT_EQ(d.at(0, 1).toInt(), e.cityId) << e.name;
    }
    // 4 destination accounts plus 3 added make 7.
    EXPECT_EQ(CountRows(*dst, "ActMst"), 7) << "another company's source account is not read";

    EXPECT_EQ(run(&MergeAccounts)[QStringLiteral("Accounts Merged : ")], 0);
    EXPECT_EQ(CountRows(*dst, "ActMst"), 7);
    // A second run adds nothing. ActDet holds 3 rows: Deccan's own, plus the two that came with
    // Shree Ganesh and bharat auto.
    EXPECT_EQ(CountRows(*dst, "ActDet"), 3);
}

// The fixed group 2 matches "CASH-IN-HAND" by name and keeps its code "CH". New groups are
// numbered from 31 even though the highest existing id is 5. "Dealers" loses code "ch" because it
// clashes with "CH".
TEST_F(MasterMergesTest, GroupsTakeIdsFrom31AndFixedGroupsAreMatchedNeverChanged)
{
    group(*dst, 2, "Cash-in-hand", kCompany, "CH");
    group(*dst, 5, "Sundry Creditors", kCompany);
    group(*src, 2, "CASH-IN-HAND", kSourceCompany, "X");
    group(*src, 31, "Dealers", kSourceCompany, "ch");
    group(*src, 32, "Distributors", kSourceCompany, "DS");
    EXPECT_EQ(run(&MergeActGroups)[QStringLiteral("Account Groups Merged : ")], 2);
    EXPECT_EQ(Scalar(*dst, "SELECT ActGrpCode FROM ActGrpMst WHERE ActGrpId = 2").toText(), "CH");
    EXPECT_EQ(idOf("SELECT ActGrpId FROM ActGrpMst WHERE ActGrpName = 'Dealers'"), 31);
    EXPECT_EQ(Scalar(*dst, "SELECT ActGrpCode FROM ActGrpMst WHERE ActGrpId = 31").toText(), "");
    EXPECT_EQ(Scalar(*dst, "SELECT ActGrpCode FROM ActGrpMst WHERE ActGrpId = 32").toText(), "DS");
    EXPECT_EQ(Scalar(*dst, "SELECT ActGrpType FROM ActGrpMst WHERE ActGrpId = 32").toText(), "PRTY");
}

// The name is longer than 50 characters, so it is stored cut to 50. On the next run that cut name
// still matches the source row, so nothing is added a second time.
TEST_F(MasterMergesTest, ANameLongerThanItsColumnIsAddedOnceOverRuns)
{
    const std::string longName = "Maharashtra State Electricity Distribution Co. Ltd. (Pune Urban Circle)";
    account(*src, 40, longName.c_str(), kSourceCompany, 0);
    EXPECT_EQ(run(&MergeAccounts)[QStringLiteral("Accounts Merged : ")], 1);
    EXPECT_EQ(Scalar(*dst, "SELECT ActName FROM ActMst").toText(), longName.substr(0, 50));
    EXPECT_EQ(run(&MergeAccounts)[QStringLiteral("Accounts Merged : ")], 0);
    EXPECT_EQ(CountRows(*dst, "ActMst"), 1);
}

// Country "INDIA" matches "India" (id 7), and "Nepal" is added as 8. States follow their country
// by name, so source country 1 becomes 7 and 2 becomes 8. Source country 9 does not exist in the
// source, so that state gets 0. The city follows its state's new id.
TEST_F(MasterMergesTest, AddressMastersFollowTheirReferencesByName)
{
    Insert(*src, "CountryMst", {{"CountryId", 1}, {"CountryName", "INDIA"}, {"CountryCode", "IN"}});
    Insert(*src, "CountryMst", {{"CountryId", 2}, {"CountryName", "Nepal"}, {"CountryCode", "np"}});
    Insert(*src, "StateMst", {{"StateId", 1}, {"StateName", "Gujarat"}, {"CountryId", 1}, {"StateCode", "GJ"}});
    Insert(*src, "StateMst", {{"StateId", 2}, {"StateName", "Bagmati"}, {"CountryId", 2}});
    Insert(*src, "StateMst", {{"StateId", 3}, {"StateName", "Nowhere"}, {"CountryId", 9}});
    Insert(*src, "CityMst", {{"CityId", 1}, {"CityName", "Surat"}, {"StateId", 1}});
    Insert(*dst, "CountryMst", {{"CountryId", 7}, {"CountryName", "India"}, {"CountryCode", "NP"}});

    EXPECT_EQ(run(&MergeCountries)[QStringLiteral("Countries Merged : ")], 1);
    EXPECT_EQ(run(&MergeStates)[QStringLiteral("States Merged : ")], 3);
    EXPECT_EQ(run(&MergeCities)[QStringLiteral("Cities Merged : ")], 1);

    // Nepal's code "np" is dropped because India's "NP" matches it regardless of case.
    EXPECT_EQ(Scalar(*dst, "SELECT CountryCode FROM CountryMst WHERE CountryName = 'Nepal'").toText(), "")
        << "a code any destination country carries";
    struct Case {
        const char* state;
        long countryId;
    } states[] = {{"Gujarat", 7}, {"Bagmati", 8}, {"Nowhere", 0}};
    for (const auto& c : states)
        EXPECT_EQ(idOf("SELECT CountryId FROM StateMst WHERE StateName = ?", {c.state}), c.countryId) << c.state;
    EXPECT_EQ(idOf("SELECT StateId FROM CityMst WHERE CityName = 'Surat'"),
              idOf("SELECT StateId FROM StateMst WHERE StateName = 'Gujarat'"));
}

// Location "Plant 2" is added as 6, after the highest id 5, and keeps code "L1" because only
// company 7 uses it. City 3 maps by name to 1, while state 4 names no state and becomes 0. The pin
// is carried but the remark is not. "Head Office" matches "HEAD OFFICE" (5), so only one location
// is added.
TEST_F(MasterMergesTest, LocationsStoresAndGodowns)
{
    Insert(*src, "CityMst", {{"CityId", 3}, {"CityName", "Nashik"}});
    Insert(*dst, "CityMst", {{"CityId", 1}, {"CityName", "Nashik"}});
    Insert(*src, "LocMst", {{"LocId", 1}, {"NewId", kSourceCompany}, {"LocCode", "L1"}, {"LocName", "Plant 2"},
                            {"LocCityId", 3}, {"LocStateId", 4}, {"LocRmk", "kept out"}, {"LocPin", "422010"}});
    Insert(*src, "LocMst", {{"LocId", 2}, {"NewId", kSourceCompany}, {"LocCode", "HQ"}, {"LocName", "Head Office"},
                            {"LocCityId", 99}});
    Insert(*dst, "LocMst", {{"LocId", 4}, {"NewId", 7}, {"LocCode", "L1"}, {"LocName", "Elsewhere"}});
    Insert(*dst, "LocMst", {{"LocId", 5}, {"NewId", kCompany}, {"LocCode", "HQ"}, {"LocName", "HEAD OFFICE"}});
    Insert(*src, "StoreMst", {{"StoreId", 1}, {"NewId", kSourceCompany}, {"StoreName", "Main Store"}, {"LocId", 2},
                              {"StoreCode", "S1"}, {"StoreRmk", "ground floor"}});
    Insert(*src, "GdnMst", {{"GdnId", 1}, {"NewId", kSourceCompany}, {"GdnName", "Yard"}, {"LocId", 1}});

    EXPECT_EQ(run(&ImpLocation)[QStringLiteral("Locations Merged : ")], 1);
    const auto loc = dst->query("SELECT LocId, LocCode, LocCityId, LocStateId, LocRmk, LocPin, NewId FROM LocMst "
                                "WHERE LocName = 'Plant 2'");
    ASSERT_EQ(loc.size(), 1u);
    EXPECT_EQ(loc.at(0, 0).toInt(), 6);
    EXPECT_EQ(loc.at(0, 1).toText(), "L1") << "used only by another company's location";
    EXPECT_EQ(loc.at(0, 2).toInt(), 1);
    EXPECT_EQ(loc.at(0, 3).toInt(), 0);
    EXPECT_EQ(loc.at(0, 4).toText(), "");
    EXPECT_EQ(loc.at(0, 5).toText(), "422010");
    EXPECT_EQ(loc.at(0, 6).toInt(), kCompany);

    EXPECT_EQ(run(&MergeStores)[QStringLiteral("Stores Merged : ")], 1);
    EXPECT_EQ(run(&MergeGodowns)[QStringLiteral("Godowns Merged : ")], 1);
    // Store location 2 is "Head Office", which maps to the destination's id 5.
    EXPECT_EQ(idOf("SELECT LocId FROM StoreMst WHERE StoreName = 'Main Store'"), 5) << "the location in other letter case";
    EXPECT_EQ(Scalar(*dst, "SELECT StoreRmk FROM StoreMst").toText(), "ground floor");
    // Godown location 1 is "Plant 2", which was just added as 6.
    EXPECT_EQ(idOf("SELECT LocId FROM GdnMst WHERE GdnName = 'Yard'"), 6);
}

// Each names-only phase gets the same four source names. "  CARTON" matches "Carton", despite the
// leading spaces and different case, and "Bag" matches the destination's "bag". That leaves 2
// added and 3 rows in all, and a second run adds 0.
TEST_F(MasterMergesTest, NamesOnlyMastersTheirCountLinesAndASecondRun)
{
    using Phase = std::vector<CountLine> (*)(const MasterMergeContext&, ProgressSink&);
    struct Case {
        Phase phase;
        const char* table;
        const char* column;
        const char* label;
    } cases[] = {
        {&MergeTerms, "TermMst", "TermName", "Terms Merged : "},
        {&MergeCngeeCats, "CngeeCat", "Category", "Consignor Catgories Merged : "},
        {&MergeRemovalNatures, "NatRmvMst", "NatOfRmv", "No. of Nature of Removal Merged : "},
        {&MergePackTypes, "PackMst", "PackType", "Packing Methods Merged : "},
        {&MergeUnits, "UnitMst", "UnitName", "Units Merged : "},
    };
    for (const auto& c : cases) {
        const std::string insert = std::string("INSERT INTO ") + c.table + " (" + c.column + ") VALUES (?)";
        for (const char* name : {"Carton", "  CARTON", "Dealer's Box", "Bag"})
            src->execute(insert, {name});
        dst->execute(insert, {"bag"});
        EXPECT_EQ(run(c.phase)[QString::fromLatin1(c.label)], 2) << c.table;
        EXPECT_EQ(CountRows(*dst, c.table), 3) << c.table;
        EXPECT_EQ(run(c.phase)[QString::fromLatin1(c.label)], 0) << c.table;
    }
}

// Three source fields share a name. The two for document 164 collapse into one row, and the one
// for 165 stays separate, so 2 are added. The added row keeps its valid flag "T" and takes the
// destination company.
TEST_F(MasterMergesTest, SpecialFieldsOfTheSameNameForTwoDocumentKindsStayTwo)
{
    for (const auto& [id, docId] : {std::pair{1, 164}, std::pair{2, 165}, std::pair{3, 164}})
        Insert(*src, "SpFldMst", {{"SPFldId", id}, {"SpFldNewId", kSourceCompany}, {"SpFldName", "Vehicle No"},
                                  {"SpFldDocType", "1"}, {"SpFldDocId", docId}, {"SpFldValid", "T"}});
    EXPECT_EQ(run(&MergeSpFields)[QStringLiteral("Sp Fields Merged : ")], 2);
    const auto rs = dst->query("SELECT SpFldDocId, SpFldNewId, SpFldValid FROM SpFldMst ORDER BY SPFldId");
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs.at(0, 0).toInt(), 164);
    EXPECT_EQ(rs.at(1, 0).toInt(), 165);
    EXPECT_EQ(rs.at(1, 1).toInt(), kCompany);
    EXPECT_EQ(rs.at(1, 2).toText(), "T");
}

// Links are matched on their pair of document kinds, not on their names. The renamed source link
// for (2,1)→(1,164) matches destination row 3, which keeps its name. The two (1,164)→(1,165) links
// add one row (4) under the first name. (2,1)→(1,165) adds row 5 with NextValid carried.
TEST_F(MasterMergesTest, LinkDefinitionsAreKnownByTheirPairOfKinds)
{
    auto link = [](db::Connection& cn, long id, int company, const char* name, const char* type1, int doc1,
                   const char* type2, int doc2) {
        Insert(cn, "AgQDef", {{"AgQDefId", id}, {"NewId", company}, {"LinkName", name}, {"DocType1", type1},
                              {"DocId1", doc1}, {"DocType2", type2}, {"DocId2", doc2}, {"LinkBase", "1"},
                              {"BaseEdit", "N"}, {"NextValid", "Y"}});
    };
    link(*dst, 3, kCompany, "Order to Challan", "2", 1, "1", 164);
    link(*src, 1, kSourceCompany, "SO -> DC (renamed)", "2", 1, "1", 164);
    link(*src, 2, kSourceCompany, "DC -> Invoice", "1", 164, "1", 165);
    link(*src, 3, kSourceCompany, "DC -> Invoice again", "1", 164, "1", 165);
    link(*src, 4, kSourceCompany, "Order to invoice", "2", 1, "1", 165);
    EXPECT_EQ(run(&MergeLinkDefs)[QStringLiteral("Links Merged : ")], 2);
    EXPECT_EQ(Scalar(*dst, "SELECT LinkName FROM AgQDef WHERE AgQDefId = 3").toText(), "Order to Challan");
    EXPECT_EQ(Scalar(*dst, "SELECT LinkName FROM AgQDef WHERE AgQDefId = 4").toText(), "DC -> Invoice");
    EXPECT_EQ(Scalar(*dst, "SELECT NextValid FROM AgQDef WHERE AgQDefId = 5").toText(), "Y");
}

// The trigger aborts the third insert. Because the phase runs in a single transaction, the two
// rows written before it are rolled back as well, the runner reports failure for "Link
// Definitions", and no transaction is left open.
TEST_F(MasterMergesTest, LinkDefinitionsAreWrittenInOneTransaction)
{
    for (int id = 1; id <= 3; ++id)
        Insert(*src, "AgQDef", {{"AgQDefId", id}, {"NewId", kSourceCompany}, {"DocType1", "1"}, {"DocId1", id},
                                {"DocType2", "1"}, {"DocId2", 165}});
    dst->execute("CREATE TRIGGER refuse_third AFTER INSERT ON AgQDef WHEN NEW.DocId1 = 3 "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto c = context();
    const auto phases = MasterPhases(c);
    ASSERT_EQ(phases.back().name, QStringLiteral("Link Definitions"));
    RunLog log;
    ASSERT_TRUE(log.create(dir.filePath(QStringLiteral("run.log")), nullptr));
    ProgressSink none;
    MergeRunner runner(log, none);
    EXPECT_FALSE(runner.run(phases.back()));
    ASSERT_TRUE(runner.failure());
    EXPECT_EQ(runner.failure()->phase, QStringLiteral("Link Definitions"));
    EXPECT_EQ(CountRows(*dst, "AgQDef"), 0) << "the two written before the failure are rolled back too";
    EXPECT_FALSE(dst->inTransaction());
}

// Units "Nos" and "KGS" match destination rows 1 and 6, while "Metre" has no match. "Shafts"
// matches destination group 4, whose main group is 9. The account "Krishna Steel" maps 40 to 31,
// and the product field "Make" maps 1 to 3.
class ProductMergeTest : public MasterMergesTest {
protected:
    void SetUp() override
    {
        MasterMergesTest::SetUp();
        Insert(*src, "UnitMst", {{"UnitId", 1}, {"UnitName", "Nos"}});
        Insert(*src, "UnitMst", {{"UnitId", 2}, {"UnitName", "KGS"}});
        Insert(*src, "UnitMst", {{"UnitId", 3}, {"UnitName", "Metre"}});
        Insert(*dst, "UnitMst", {{"UnitId", 1}, {"UnitName", "Nos"}});
        Insert(*dst, "UnitMst", {{"UnitId", 6}, {"UnitName", "Kgs"}});
        Insert(*src, "PrdGrpMn", {{"PrdGrpMnId", 1}, {"NewId", kSourceCompany}, {"PrdGrpMnName", "Bearings"},
                                  {"PrdGrpMnCode", "BR"}});
        Insert(*src, "PrdGrpMst", {{"PrdGrpId", 1}, {"NewId", kSourceCompany}, {"PrdGrpName", "Ball Bearings"},
                                   {"PrdGrpMnId", 1}, {"PrdGrpCode", "BB"}, {"PrdGrpRmk", "deep groove"}});
        Insert(*src, "PrdGrpMst", {{"PrdGrpId", 2}, {"NewId", kSourceCompany}, {"PrdGrpName", "Shafts"},
                                   {"PrdGrpMnId", 1}});
        Insert(*dst, "PrdGrpMst", {{"PrdGrpId", 4}, {"NewId", kCompany}, {"PrdGrpName", "SHAFTS"}, {"PrdGrpMnId", 9}});
        Insert(*src, "PrdMst1", {{"PrdId1", 1}, {"PrdName1", "Ball Bearing"}, {"NewId", kSourceCompany}});
        Insert(*src, "PrdMst2", {{"PrdId2", 1}, {"PrdName2", "6204"}, {"NewId", kSourceCompany}});
        Insert(*src, "PrdMst2", {{"PrdId2", 2}, {"PrdName2", "6305"}, {"NewId", kSourceCompany}});
        account(*src, 40, "Krishna Steel", kSourceCompany, 0);
        account(*dst, 31, "KRISHNA STEEL", kCompany, 0);
        Insert(*src, "PrdFld", {{"PrdFldId", 1}, {"NewId", kSourceCompany}, {"PrdFldName", "Make"}});
        Insert(*dst, "PrdFld", {{"PrdFldId", 3}, {"NewId", kCompany}, {"PrdFldName", "make"}});
    }

    // Each product's code is its own name. The min level of 5.5 and the spec let the test check
    // that these fields are carried over.
    void product(long id, const char* name, long groupId, long unit, long part1, long part2, long part3 = 0)
    {
        Insert(*src, "PrdMst", {{"PrdId", id}, {"NewId", kSourceCompany}, {"PrdName", name}, {"PrdGrpId", groupId},
                                {"PrdUnit1Id", unit}, {"PrdId1", part1}, {"PrdId2", part2}, {"PrdId3", part3},
                                {"PrdCode", name}, {"PrdMinLevel", 5.5}, {"PrdSpec", "spec"}});
    }

    std::map<QString, long> runProducts() { return run(&MergeProducts); }
};

// Part 2 counts 2 because both of its rows are used. Part 3 counts 0 because part 3 = 7 names no
// row. Sub groups count 1 because "Shafts" is matched and only "Ball Bearings" is added.
TEST_F(ProductMergeTest, ProductsBringTheirGroupsPartsPricesAndCodesOnce)
{
    product(1, "Ball Bearing 6204", 1, 2, 1, 1);
    product(2, "Ball Bearing 6305", 1, 3, 1, 2, 7);
    product(3, "Shaft EN8", 2, 1, 0, 0);
    product(4, "Loose Item", 0, 1, 0, 0);
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 1}, {"NewId", kSourceCompany}, {"PrdId", 1}, {"RateType", "1"},
                               {"RateDate", "2003-04-01"}, {"PurRate", 80.0}, {"SalRate", 95.0}, {"MRP", 120.0}});
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 2}, {"NewId", kSourceCompany}, {"PrdId", 1}, {"RateType", "1"},
                               {"RateDate", "2003-06-01"}, {"PurRate", 82.0}, {"SalRate", 97.0}});
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 3}, {"NewId", kSourceCompany}, {"PrdId", 1}, {"RateType", "2"},
                               {"RateDate", "2003-05-01"}, {"ActId", 40}, {"SalRate", 90.0}});
    Insert(*src, "PrdSource", {{"PrdSourceId", 1}, {"PrdId", 1}, {"ActId", 40}, {"SupplCode", "KS-6204"}});
    Insert(*src, "PrdDetFld", {{"PrdDetFldId", 1}, {"PrdId", 1}, {"PrdFldId", 1}, {"PrdFldVal", "SKF"}});

    const auto counts = runProducts();
    const std::map<QString, long> expected{
        {QStringLiteral("Product Main Groups Merged : "), 1}, {QStringLiteral("Product Sub Groups Merged : "), 1},
        {QStringLiteral("Product Part1 Merged : "), 1},       {QStringLiteral("Product Part2 Merged : "), 2},
        {QStringLiteral("Product Part3 Merged : "), 0},       {QStringLiteral("Product Part4 Merged : "), 0},
        {QStringLiteral("Product Part5 Merged : "), 0},       {QStringLiteral("Products Merged : "), 4},
    };
    EXPECT_EQ(counts, expected);

    struct Expected {
        const char* name;
        long group, unit, part1, part2, part3;
    } rows[] = {
        {"Ball Bearing 6204", 5, 6, 1, 1, 0},
        {"Ball Bearing 6305", 5, 1, 1, 2, 0},   // no unit "Metre" in the destination; part 3 names no row
        {"Shaft EN8", 4, 1, 0, 0, 0},           // the group found by name keeps its own main group
        {"Loose Item", 0, 1, 0, 0, 0},
    };
    for (const auto& r : rows) {
        const auto rs = dst->query("SELECT PrdGrpId, PrdUnit1Id, PrdId1, PrdId2, PrdId3, PrdMinLevel, PrdSpec, NewId "
                                   "FROM PrdMst WHERE PrdName = ?",
                                   {r.name});
        ASSERT_EQ(rs.size(), 1u) << r.name;
        EXPECT_EQ(rs.at(0, 0).toInt(), r.group) << r.name;
        EXPECT_EQ(rs.at(0, 1).toInt(), r.unit) << r.name;
        EXPECT_EQ(rs.at(0, 2).toInt(), r.part1) << r.name;
        EXPECT_EQ(rs.at(0, 3).toInt(), r.part2) << r.name;
        EXPECT_EQ(rs.at(0, 4).toInt(), r.part3) << r.name;
        EXPECT_DOUBLE_EQ(rs.at(0, 5).toDouble(), 5.5);
        EXPECT_EQ(rs.at(0, 6).toText(), "spec");
        EXPECT_EQ(rs.at(0, 7).toInt(), kCompany);
    }
    const auto group = dst->query("SELECT PrdGrpMnId, PrdGrpCode, PrdGrpRmk FROM PrdGrpMst WHERE PrdGrpId = 5");
    EXPECT_EQ(group.at(0, 0).toInt(), Scalar(*dst, "SELECT PrdGrpMnId FROM PrdGrpMn WHERE PrdGrpMnName = 'Bearings'").toInt());
    EXPECT_EQ(group.at(0, 1).toText(), "BB");
    EXPECT_EQ(group.at(0, 2).toText(), "deep groove");

    // The party price (row 3) has its ActId mapped from 40 to 31. The plain prices keep ActId 0,
    // and their MRP stays null.
    const auto prices = dst->query("SELECT RateType, ActId, SalRate, MRP, NewId FROM PrtyWRate ORDER BY PrtyWRateId");
    ASSERT_EQ(prices.size(), 3u);
    EXPECT_EQ(prices.at(0, 1).toInt(), 0);
    EXPECT_TRUE(prices.at(0, 3).isNull()) << "MRP is not carried";
    EXPECT_EQ(prices.at(2, 1).toInt(), 31);
    EXPECT_EQ(prices.at(2, 4).toInt(), kCompany);
    EXPECT_EQ(Scalar(*dst, "SELECT ActId FROM PrdSource").toInt(), 31);
    EXPECT_EQ(Scalar(*dst, "SELECT PrdFldId FROM PrdDetFld").toInt(), 3);

    // A second run must log 0 on every line and leave exactly 3 prices.
    const auto again = runProducts();
    for (const auto& [label, count] : again)
        EXPECT_EQ(count, 0) << label.toStdString();
    EXPECT_EQ(CountRows(*dst, "PrtyWRate"), 3);
}

// The destination already has this product under another letter case. The match means nothing of
// the product's own is added — no prices, no groups, no parts.
TEST_F(ProductMergeTest, AProductTheDestinationHasKeepsItsOwnEverything)
{
    product(1, "Ball Bearing 6204", 1, 2, 1, 1);
    Insert(*src, "PrtyWRate", {{"PrtyWRateId", 1}, {"NewId", kSourceCompany}, {"PrdId", 1}, {"RateType", "1"}});
    Insert(*dst, "PrdMst", {{"PrdId", 8}, {"NewId", kCompany}, {"PrdName", "BALL BEARING 6204"}, {"PrdGrpId", 0}});
    const auto counts = runProducts();
    for (const auto& [label, count] : counts)
        EXPECT_EQ(count, 0) << label.toStdString();
    // The single row counted is the destination's own "SHAFTS" group, inserted in SetUp.
    EXPECT_EQ(CountRows(*dst, "PrtyWRate") + CountRows(*dst, "PrdGrpMst") + CountRows(*dst, "PrdMst1"), 1)
        << "only the destination's own group";
}

// The recorder logs the start of each item as its negated step count, followed by each step. The
// existing product counts as a done row but gets no steps, so only the added product leaves -10
// and then steps 1 to 10.
TEST_F(ProductMergeTest, TheStepsBarCountsTenStepsOfEachProductAdded)
{
    struct Recorder : ProgressSink {
        std::vector<int> steps;
        int rows = 0, done = 0;
        void phaseRows(int n) override { rows = n; }
        void rowDone() override { ++done; }
        void itemStarted(int n) override { steps.push_back(-n); }
        void itemStep(int s) override { steps.push_back(s); }
    } recorder;
    product(1, "Ball Bearing 6204", 1, 2, 1, 1);
    product(2, "Existing", 0, 1, 0, 0);
    Insert(*dst, "PrdMst", {{"PrdId", 1}, {"NewId", kCompany}, {"PrdName", "Existing"}});
    const auto c = context();
    // The phase is called directly, without a runner, so the test opens and commits the
    // destination transaction itself.
    db::Transaction t(*dst);
    MergeProducts(c, recorder);
    t.commit();
    EXPECT_EQ(recorder.rows, 2);
    EXPECT_EQ(recorder.done, 2);
    EXPECT_EQ(recorder.steps, (std::vector<int>{-10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

} // namespace

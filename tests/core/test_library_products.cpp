/*
 * Tests adding products and units to the company master, along with the small product lookups. It
 * covers a product made from a bare name, a product whose name is split into 40-character parts
 * kept in PrdMst1 to PrdMst5, a new unit, the digit in PrdExt1, bill-of-material quantities,
 * product detail fields, and finding the product whose number range holds a value. The fixture
 * opens company 1 and offers helpers that read one product row and count a table's rows. Failures
 * are forced with a trigger or a dropped table to check that nothing is left half-written and that
 * a prompt appears.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/Products.h"

using db::InsertRow;

namespace {

// The demo company's master: products 1 to 6, units 1 to 3, no name parts, no product groups.
class LibraryProductTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    db::Recordset product(long long id)
    {
        return gcnMaster->query("SELECT * FROM PrdMst WHERE PrdId = ?", {id});
    }
    long long count(const std::string& table)
    {
        return gcnMaster->query("SELECT count(*) FROM " + table).at(0, 0).toInt();
    }
};

} // namespace

TEST_F(LibraryProductTest, ProductFromABareName)
{
    auto& m = *gcnMaster;
    // Group 3 belongs to company 2. Of company 1's groups, 8 is inserted before 4, yet 4 is
    // expected, so "first" here means the lowest id rather than the first inserted.
    InsertRow(m, "PrdGrpMst", {{"PrdGrpId", 3}, {"NewId", 2}});
    InsertRow(m, "PrdGrpMst", {{"PrdGrpId", 8}, {"NewId", 1}});
    InsertRow(m, "PrdGrpMst", {{"PrdGrpId", 4}, {"NewId", 1}});

    // The new id 7 follows products 1 to 6. The bare-name path fills in type "3", unit 1, an empty
    // code and a single name part.
    EXPECT_EQ(AddPrdByName("Taper Roller 30205", 1, {}, m), 7);
    auto p = product(7);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.at(0, "PrdName").toQString(), "Taper Roller 30205");
    EXPECT_EQ(p.at(0, "Prdtype").toQString(), "3");
    EXPECT_EQ(p.at(0, "PrdGrpId").toInt(), 4) << "the company's first group";
    EXPECT_EQ(p.at(0, "PrdUnit1Id").toInt(), 1);
    EXPECT_EQ(p.at(0, "PrdNoCtrl").toQString(), "0");
    EXPECT_EQ(p.at(0, "PrdCode").toQString(), "");
    EXPECT_EQ(p.at(0, "PrdId1").toInt(), 1);
    EXPECT_EQ(p.at(0, "PrdId2").toInt(), 0);
    EXPECT_EQ(p.at(0, "UserId").toInt(), 0);
    EXPECT_FALSE(p.at(0, "UserId").isNull());

    // A name differing only in letter case and surrounding spaces reuses name part 1, so PrdMst1
    // still has one row, while PrdName keeps the text as typed.
    EXPECT_EQ(AddPrdByName("  taper ROLLER 30205 ", 1, {}, m), 8) << "the name part is reused";
    EXPECT_EQ(count("PrdMst1"), 1);
    EXPECT_EQ(product(8).at(0, "PrdId1").toInt(), 1);
    EXPECT_EQ(product(8).at(0, "PrdName").toQString(), "  taper ROLLER 30205 ");
    EXPECT_TRUE(prompts.empty());

    // The trigger makes every PrdMst insert fail. AddPrdByName then returns 0, and the unchanged
    // PrdMst1 count shows that the new name part is undone together with the product.
    m.execute("CREATE TRIGGER refuse BEFORE INSERT ON PrdMst BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(AddPrdByName("Needle Cage", 1, {}, m), 0);
    EXPECT_EQ(count("PrdMst1"), 1) << "no name part is left without its product";
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/05) "));
    EXPECT_EQ(prompts.last().title, "Informative message");
}

TEST_F(LibraryProductTest, ProductNameKeptInParts)
{
    auto& m = *gcnMaster;
    gcnSys->execute("UPDATE NewMst SET NewRes1 = '07' WHERE NewId = 1");
    const QString forty = QString(40, QLatin1Char('A'));
    // The group chooser is called for the product's group, here giving 12.
    const auto group = [] { return 12L; };

    EXPECT_EQ(AddPrdByNameParts(forty, 1, {}, m, group), 7);
    auto p = product(7);
    EXPECT_EQ(p.at(0, "PrdId1").toInt(), 1);
    EXPECT_EQ(p.at(0, "PrdId2").toInt(), 0) << "exactly 40 characters: one part";
    EXPECT_EQ(p.at(0, "PrdNoCtrl").toQString(), "7");
    EXPECT_EQ(p.at(0, "PrdGrpId").toInt(), 12);
    EXPECT_TRUE(p.at(0, "UserId").isNull());

    // At 41 characters the first 40 match the existing part 1, so only the trailing "b" becomes a
    // new row in PrdMst2.
    EXPECT_EQ(AddPrdByNameParts(forty + "b", 1, {}, m, group), 8);
    p = product(8);
    EXPECT_EQ(p.at(0, "PrdId1").toInt(), 1) << "the first part is reused";
    EXPECT_EQ(p.at(0, "PrdId2").toInt(), 1) << "41 characters: a second part";
    EXPECT_EQ(m.query("SELECT PrdName2 FROM PrdMst2").at(0, 0).toQString(), "b");

    // 21 pieces of 10 characters make 210. PrdName keeps the first 200, which fill exactly five
    // parts of 40 (200 / 40 = 5), each checked against its slice.
    QString long210;
    for (int i = 0; i < 21; ++i)
        long210 += QStringLiteral("part%1 abc ").arg(i % 10);
    ASSERT_EQ(long210.size(), 210);
    EXPECT_EQ(AddPrdByNameParts(long210, 1, {}, m), 9);
    p = product(9);
    EXPECT_EQ(p.at(0, "PrdName").toQString(), long210.left(200));
    EXPECT_EQ(p.at(0, "PrdGrpId").toInt(), 0) << "no group chooser";
    for (int n = 1; n <= 5; ++n) {
        const std::string id = "PrdId" + std::to_string(n);
        const auto part = m.query("SELECT PrdName" + std::to_string(n) + " FROM PrdMst" + std::to_string(n) + " WHERE " +
                                      id + " = ?",
                                  {p.at(0, id)});
        ASSERT_FALSE(part.empty()) << n;
        EXPECT_EQ(part.at(0, 0).toQString(), long210.mid(40 * (n - 1), 40)) << "part " << n << " kept as typed";
    }

    gcnSys->execute("UPDATE NewMst SET NewRes1 = '' WHERE NewId = 1");
    // Forty lowercase letters match part 1, which was stored in uppercase, so no new part is
    // added.
    EXPECT_EQ(AddPrdByNameParts("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 1, {}, m), 10);
    EXPECT_EQ(product(10).at(0, "PrdNoCtrl").toQString(), "0") << "no setting: 0";
    EXPECT_EQ(product(10).at(0, "PrdId1").toInt(), 1) << "parts are matched without letter case";
    EXPECT_TRUE(prompts.empty());

    // A 211-character name needs PrdMst3, which is now missing. The add returns 0, PrdMst stays at
    // 10 rows, and a warning prompt is shown.
    m.execute("DROP TABLE PrdMst3");
    EXPECT_EQ(AddPrdByNameParts(long210 + "x", 1, {}, m), 0);
    EXPECT_EQ(count("PrdMst"), 10);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("Adding product in master: "));
    EXPECT_EQ(prompts.last().title, "Informtive message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
}

TEST_F(LibraryProductTest, UnitsAndSmallProductQuestions)
{
    auto& m = *gcnMaster;
    // The new unit takes id 4 after units 1 to 3, and both EDT and MDT are stamped with today's
    // date.
    EXPECT_EQ(AddUnit(m, "Dozen"), 4);
    const auto u = m.query("SELECT UnitName, UnitsName, Unit2Id, UnitConv, MOut, WID, EDT, MDT, LocIdD, UnitIdOL"
                           " FROM UnitMst WHERE UnitId = 4");
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.at(0, "UnitName").toQString(), "Dozen");
    EXPECT_EQ(u.at(0, "UnitsName").toQString(), "");
    EXPECT_EQ(u.at(0, "MOut").toQString(), "0");
    EXPECT_EQ(u.at(0, "EDT").toDate(), QDate::currentDate());
    EXPECT_EQ(u.at(0, "MDT").toDate(), QDate::currentDate());
    EXPECT_EQ(u.at(0, "UnitIdOL").toInt(), 0);

    // 'AB7X' is expected to give 7. 'AB', 'ABC', a product with no PrdExt1 value (4) and a missing
    // product (77) all give 0.
    m.execute("UPDATE PrdMst SET PrdExt1 = 'AB7X' WHERE PrdId = 1");
    m.execute("UPDATE PrdMst SET PrdExt1 = 'AB' WHERE PrdId = 2");
    m.execute("UPDATE PrdMst SET PrdExt1 = 'ABC' WHERE PrdId = 3");
    struct Digit { long prd; int expected; };
    for (const Digit d : {Digit{1, 7}, Digit{2, 0}, Digit{3, 0}, Digit{4, 0}, Digit{77, 0}})
        EXPECT_EQ(GetPrdExtDigit(d.prd, m), d.expected) << d.prd;

    // Bill 1 belongs to company 1, makes 10 of its output and uses 2.5 of product 3. Bill 2
    // belongs to company 2. The last argument chooses the output quantity (1) or a product's input
    // quantity (2). Any other value gives no value at all, which differs from giving 0.
    InsertRow(m, "BOM1", {{"BOM1Id", 1}, {"OpQty", 10}, {"NewId", 1}});
    InsertRow(m, "BOM2", {{"BOM1Id", 1}, {"IPPrdId", 3}, {"IPQty", 2.5}});
    InsertRow(m, "BOM1", {{"BOM1Id", 2}, {"OpQty", 4}, {"NewId", 2}});
    InsertRow(m, "BOM2", {{"BOM1Id", 2}, {"IPPrdId", 3}, {"IPQty", 9}});
    EXPECT_EQ(GetBomQty(m, 1, 0, 1), 10.0);
    EXPECT_EQ(GetBomQty(m, 1, 3, 2), 2.5);
    EXPECT_EQ(GetBomQty(m, 2, 3, 2), 0.0) << "another company's bill";
    EXPECT_EQ(GetBomQty(m, 1, 4, 2), 0.0);
    EXPECT_EQ(GetBomQty(m, 9, 0, 1), 0.0);
    EXPECT_FALSE(GetBomQty(m, 1, 3, 3).has_value());

    auto field = [&](int prd, int fld, const char* value) {
        // The static counter carries across calls, so every detail row gets a fresh id.
        static int id = 1;
        InsertRow(m, "PrdDetFld", {{"PrdDetFldId", id++}, {"PrdId", prd}, {"PrdFldId", fld}, {"PrdFldVal", value}});
    };
    field(1, 1, "Chrome steel");
    field(1, 2, "x");
    EXPECT_EQ(GetPrdField1(1), "Chrome steel");
    EXPECT_EQ(GetPrdField1(2), "");

    // Fields 6 and 7 are the low and high ends of a range. Product 1 covers 10 to 20, product 2
    // covers 15 to 30, and product 3 covers 0 to 5 because "abc" counts as 0. A value of 17 lies
    // in both of the first two ranges, and product 1 is returned.
    field(1, 6, "10");
    field(1, 7, "20");
    field(2, 6, "15");
    field(2, 7, "30");
    field(3, 6, "abc");   // no number: from 0
    field(3, 7, "5");
    struct Range { long n; long expected; const char* why; };
    const Range ranges[] = {{12, 1, "within the first range"},  {17, 1, "the first range in the table that holds it"},
                            {25, 2, "only the second"},          {3, 3, "a range from no number"},
                            {20, 1, "both ends belong to it"},  {40, 0, "in none"}};
    for (const auto& r : ranges)
        EXPECT_EQ(FindPrdByRange({}, r.n, m), r.expected) << r.why;
    EXPECT_TRUE(prompts.empty());
}

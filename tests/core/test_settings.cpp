/*
 * Checks the readers of company settings: the flag-string helpers, the demo company's stored rows,
 * what missing rows read as, the production-mode table, and how a failed read behaves outside and
 * inside a save. The fixture tests open the demo company first and read through the global
 * connections. A missing row reads as off with no box. A failed read shows a box unless a
 * transaction is open on the year file, in which case it throws.
 */
#include "TestSupport.h"

#include "Company.h"
#include "Globals.h"
#include "Settings.h"
#include "lookups/LastDocValue.h"
#include "lookups/PendingBalance.h"

#include <functional>

// Positions count from 1, so 0 and any position past the end give an empty flag. FlagNumber reads
// the single character at the position, so "07x " gives 7 at position 2.
TEST(Flags, PositionsBeyondTheEndReadAsOff)
{
    EXPECT_EQ(FlagAt("0012", 3), "1");
    EXPECT_EQ(FlagAt("0012", 5), "");
    EXPECT_EQ(FlagAt("", 1), "");
    EXPECT_EQ(FlagAt("12", 0), "");
    EXPECT_EQ(FlagNumber("07x ", 2), 7);
    EXPECT_EQ(FlagNumber("07x ", 3), 0) << "a letter reads as 0";
    EXPECT_EQ(FlagNumber("07x ", 4), 0) << "a blank reads as 0";
    EXPECT_EQ(FlagNumber("07x ", 37), 0);
}

// The stored value is padded with '0' on the right to two characters, with a null read as empty:
// "1" gives "10", a blank gives " 0", and longer values stay as they are.
TEST(Flags, NewRes1Normalisation)
{
    struct Case { const char* stored; bool isNull; const char* result; };
    const Case cases[] = {{"", false, "00"}, {"", true, "00"}, {"1", false, "10"}, {"10", false, "10"},
                          {"0016261", false, "0016261"}, {" ", false, " 0"}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedNewRes1(c.stored, c.isNull), QString::fromLatin1(c.result)) << '"' << c.stored << '"';
}

class SettingsTest : public ProgramFolderTest {};

TEST_F(SettingsTest, DemoCompanyRowsAreRead)
{
    openCompany();
    EXPECT_EQ(ReadFormName(gNewId, gOldId, "mnuSal1"), "frmSales165");
    EXPECT_EQ(ReadLinkSteps(gNewId, 165, "1"), 2);
    EXPECT_EQ(ReadProductionMode(gNewId), "0");
    EXPECT_EQ(ReadEditDelPassword(gNewId), "edit");
    const auto challan = ReadDocValid(gNewId, "1", 164);
    EXPECT_FALSE(challan.strict);
    EXPECT_FALSE(challan.note.isEmpty());
    const auto fromOrders = LinkDefinitionsWithBase(gNewId, "2", 1);
    ASSERT_EQ(fromOrders.size(), 2u);
    EXPECT_TRUE(fromOrders[0].blocksDelete() && fromOrders[0].blocksEdit());
    const auto intoChallan = LinkDefinitionsWithTarget(gNewId, "1", 164);
    ASSERT_EQ(intoChallan.size(), 1u);
    EXPECT_EQ(intoChallan[0].baseDocId, 1);
    EXPECT_TRUE(prompts.empty());
}

// With every settings row gone, each reader returns its off value (empty text, 0, not strict, no
// note) and shows no box.
TEST_F(SettingsTest, MissingRowsMeanEverySwitchOff)
{
    openCompany();
    gcnDocSet->execute("DELETE FROM SysSet");
    gcnDocSet->execute("DELETE FROM DocSet");
    gcnDocSet->execute("DELETE FROM LinkStepSN");
    gcnDocSet->execute("DELETE FROM FormDef");
    gcnMaster->execute("DELETE FROM DocValid");
    EXPECT_EQ(ReadProductionMode(gNewId), "");
    EXPECT_EQ(ReadDocSetFlags(gNewId, {161, 185}), "");
    EXPECT_EQ(FlagNumber(ReadDocSetFlags(gNewId, {161, 185}), 11), 0);
    EXPECT_EQ(ReadLinkSteps(gNewId, 164, "1"), 0);
    EXPECT_EQ(ReadFormName(gNewId, gOldId, "mnuSal1"), "");
    const auto v = ReadDocValid(gNewId, "1", 164);
    EXPECT_FALSE(v.strict);
    EXPECT_TRUE(v.note.isEmpty());
    EXPECT_TRUE(prompts.empty());
}

// A Set1 of "21" or "31" gives its first letter; "30", "2" and "01" give "0"; an empty Set1 gives
// an empty mode.
TEST_F(SettingsTest, ProductionModeTable)
{
    openCompany();
    struct Case { const char* set1; const char* mode; };
    const Case cases[] = {{"21", "2"}, {"31", "3"}, {"30", "0"}, {"2", "0"}, {"01", "0"}, {"", ""}};
    for (const auto& c : cases) {
        gcnDocSet->execute("UPDATE SysSet SET Set1 = ?", {c.set1});
        EXPECT_EQ(ReadProductionMode(gNewId), QString::fromLatin1(c.mode)) << c.set1;
    }
}

// Setting DocValid to '1' for doc 164 makes it strict; a link whose baseEdit is "3" blocks neither
// delete nor edit.
TEST_F(SettingsTest, DocValidStrictAndBaseEditThree)
{
    openCompany();
    gcnMaster->execute("UPDATE DocValid SET DocValid = '1' WHERE DocId = 164");
    EXPECT_TRUE(ReadDocValid(gNewId, "1", 164).strict);
    LinkDefinition d;
    d.baseEdit = "3";
    EXPECT_FALSE(d.blocksDelete());
    EXPECT_FALSE(d.blocksEdit());
}

// A save's transaction is open on the year file while the settings and look-ups read other files.
// A read that fails then throws, so the save rolls back; it must not show a box and read as "off",
// which would let the save commit without what the setting asked for.
TEST_F(SettingsTest, FailedReadsDuringASaveOnAnotherFileThrow)
{
    openCompany();
    for (const char* table : {"LinkStepSN", "DocSet", "SysSet", "FormDef"})
        gcnDocSet->execute(std::string("DROP TABLE ") + table);
    for (const char* table : {"AgQDef", "DocValid"})
        gcnMaster->execute(std::string("DROP TABLE ") + table);
    // Only newId is set; the pending-quantity case captures this key by reference.
    BaseDocKey base;
    base.newId = gNewId;
    struct Case { const char* reader; std::function<void()> read; };
    const std::vector<Case> cases = {
        {"ReadLinkSteps", [] { ReadLinkSteps(gNewId, 164, "1"); }},
        {"ReadDocSetFlags", [] { ReadDocSetFlags(gNewId, {161, 165}); }},
        {"ReadProductionMode", [] { ReadProductionMode(gNewId); }},
        {"ReadFormName", [] { ReadFormName(gNewId, gOldId, "mnuSal1"); }},
        {"ReadDocValid", [] { ReadDocValid(gNewId, "1", 164); }},
        {"LinkDefinitionsWithBase", [] { LinkDefinitionsWithBase(gNewId, "1", 164); }},
        {"LinkDefinitionsWithTarget", [] { LinkDefinitionsWithTarget(gNewId, "1", 164); }},
        // the master file has no documents and no years: stand-ins for a year file and the
        // system file that fail
        {"GetLastDocValue", [] { GetLastDocValue(*gcnMaster, 1, 1, gNewId, gOldId, LastDocLatest, 2, QDate()); }},
        {"GetPendingQtysAllYears", [&] { GetPendingQtysAllYears(base, *gcnMaster); }},
    };
    // Each reader runs twice: outside a transaction it returns after one box, and inside one on
    // the year file it throws DbError with no box. The inner scope ends the transaction before the
    // prompts are checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        prompts.clear();
        EXPECT_NO_THROW(c.read()) << "outside a save the failure is shown";
        EXPECT_EQ(prompts.shown().size(), 1u);
        prompts.clear();
        {
            db::Transaction save(*gcnYear);
            EXPECT_THROW(c.read(), db::DbError);
        }
        EXPECT_TRUE(prompts.empty()) << "no box during the save";
    }
}

/*
 * Checks the company-level lookups against the demo company: printer and paper settings, the local
 * output folder, form settings, amount rounding, document-kind lookups, company switch characters
 * and the writing of company defaults. Each test starts on company 1. It adds or changes rows
 * through the document-settings (gcnDocSet), system (gcnSys) or master (gcnMaster) connections,
 * then checks the returned values and the prompts recorded. On success paths `prompts` stays
 * empty. Where a function reports to the user, exactly one prompt is expected. The last two tests
 * check that writing the defaults can be repeated, and that a failed write leaves no rows behind.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/CompanySettings.h"

#include <QDir>

using db::InsertRow;

namespace {

// The demo company: its settings string is "001626122111012105101201111112200020000000010101"
// (rounding step code 6, one rupee, to the nearest); its document kinds are in the data set.
class LibrarySettingsTest : public ProgramFolderTest {
protected:
    // The base setup runs first. openCompany(1) then selects the demo company, whose settings
    // string and document kinds every test below assumes.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    // Returns the first column of the first row as an integer. It is meant for count(*) queries,
    // which yield exactly one row.
    long long count(db::Connection& cn, const std::string& sql, const db::Params& params = {})
    {
        return cn.query(sql, params).at(0, 0).toInt();
    }
};

} // namespace

TEST_F(LibrarySettingsTest, PrintAndFormSettings)
{
    // With no PrintSet row the lookups fall back to their defaults: paper size 0, an empty printer
    // name and the program folder.
    EXPECT_EQ(GetPaperSize(1), 0);
    EXPECT_EQ(GetPrinterName(1), "");
    // GetLocalFolder's own result is not checked; the folder it settles on is read back through
    // LibraryLocalFolder.
    GetLocalFolder(1);
    EXPECT_EQ(LibraryLocalFolder(), gAppPath) << "no row: the program folder";

    auto& x = *gcnDocSet;
    // Row 1 holds a printer name with odd case and blanks and a relative folder. Row 2 holds an
    // unknown printer and an empty folder, so each fallback path is reached by NewId.
    InsertRow(x, "PrintSet", {{"NewId", 1}, {"Pprsize", 9}, {"PrintName", " lpt 1 "}, {"LocFldr", "Local/Out"}});
    InsertRow(x, "PrintSet", {{"NewId", 2}, {"Pprsize", 5}, {"PrintName", "No Such Printer 42"}, {"LocFldr", ""}});
    EXPECT_EQ(GetPaperSize(1), 9);
    // The stored name comes back exactly as stored, blanks included.
    EXPECT_EQ(GetPrinterName(1), " lpt 1 ") << "LPT1, letter case and blanks ignored";
    // A name that is neither LPT1 nor an installed printer yields an empty string rather than the
    // stored text.
    EXPECT_EQ(GetPrinterName(2), "") << "not an installed printer";

    GetLocalFolder(1);
    // A relative LocFldr is joined to the program folder with a slash.
    EXPECT_EQ(LibraryLocalFolder(), gAppPath + "/Local/Out");
    EXPECT_TRUE(QDir(gAppPath + "/Local/Out").exists()) << "a missing folder is made";
    // An empty LocFldr replaces the earlier value with the program folder again.
    GetLocalFolder(2);
    EXPECT_EQ(LibraryLocalFolder(), gAppPath);
    EXPECT_TRUE(prompts.empty());

    // One FormSet row for company 1, document type "1" and document 164, with AutoDocNo "Y" and
    // DiscType "2".
    InsertRow(x, "FormSet", {{"NewId", 1}, {"ERPDocType", "1"}, {"DocId", 164}, {"AutoDocNo", "Y"}, {"DiscType", "2"}});
    struct Case { const char* type; int docId; const char* which; const char* expected; };
    // which "1" returns the AutoDocNo value. "2" and "3" both return "2" from this row, and "4"
    // returns empty. The type is matched after trimming, so " 1 " finds the row. Another type or
    // another document id finds nothing and gives "".
    const Case cases[] = {{"1", 164, "1", "Y"}, {" 1 ", 164, "2", "2"}, {"1", 164, "3", "2"},
                          {"1", 164, "4", ""},  {"2", 164, "1", ""},    {"1", 165, "1", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFormSetting(1, c.type, c.docId, c.which), c.expected) << c.type << " " << c.which;
}

TEST_F(LibrarySettingsTest, RoundingOfAmounts)
{
    auto& sys = *gcnSys;
    struct Case { int setting; double amount; double expected; const char* why; };
    // Setting -1 takes the step from the company's settings string, which rounds to the nearest
    // rupee. The other settings are given directly and round up. For example, setting 1 (step
    // 0.05) turns 12.01 into 12.05. A negative amount is rounded by its magnitude, and the sign is
    // then restored.
    const Case cases[] = {
        {-1, 12.4, 12, "the company's setting: to the nearest rupee"},
        {-1, 12.5, 13, "half a rupee goes up"},
        {1, 12.01, 12.05, "step 0.05, up"},
        {1, 12.00, 12, "a whole amount stays"},
        {2, 7.31, 7.4, "step 0.1, up"},
        {4, 3.30, 3.5, "step 0.25, up"},
        {1, -12.01, -12.05, "a negative amount as its magnitude"},
        {0, 12.34, 12.34, "no rounding"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RoundAmount(sys, 1, c.amount, c.setting), c.expected, 1e-9) << c.why;
    // Company 99 has no NewMst row, so the amount comes back unchanged and no prompt is raised.
    EXPECT_DOUBLE_EQ(RoundAmount(sys, 99, 12.34, -1), 12.34) << "no company row";
    EXPECT_TRUE(prompts.empty());

    // Cutting the settings string to '0013 ' gives a step code of 3 with a blank after it. With
    // that, 12.01 goes up to 12.2.
    sys.execute("UPDATE NewMst SET NewRes1 = '0013 ' WHERE NewId = 1");
    EXPECT_NEAR(RoundAmount(sys, 1, 12.01, -1), 12.2, 1e-9) << "step 0.2; an empty mode counts as 1";
    // With a blank where the step code was, the amount is returned as given.
    sys.execute("UPDATE NewMst SET NewRes1 = '001 2' WHERE NewId = 1");
    EXPECT_DOUBLE_EQ(RoundAmount(sys, 1, 12.34, -1), 12.34) << "no step code";

    // A setting outside the known codes returns the amount unchanged and raises one plain prompt
    // with no icon.
    EXPECT_DOUBLE_EQ(RoundAmount(sys, 1, 12.34, 7), 12.34);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Rounding value is not given properly");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::None);
}

TEST_F(LibrarySettingsTest, DocumentKindsAndSwitches)
{
    // The argument is a list of quoted class codes, matched regardless of case ('dlch') and
    // surrounding blanks. The ids come back comma-joined without spaces, in this order.
    EXPECT_EQ(GetDocIdsOfClasses("'SALE', 'dlch'"), "164,165,161,128");
    EXPECT_EQ(GetDocIdsOfClasses(" 'SORD' "), "1");
    EXPECT_EQ(GetDocIdsOfClasses("'NONE'"), "");
    EXPECT_EQ(GetDocIdsOfClasses(""), "");
    EXPECT_EQ(GetDocIdsOfClasses("'SALE') OR (1 = 1"), "") << "a list is codes, never part of a statement";

    // The document type is trimmed before matching. A type with no entry for document 164 gives an
    // empty module name.
    EXPECT_EQ(GetDocModuleName(164, " 1 "), "Sales");
    EXPECT_EQ(GetDocModuleName(164, "2"), "");
    // The name is matched regardless of case and surrounding blanks, but the second argument must
    // match too. A wrong second argument or an unknown name gives 0.
    EXPECT_EQ(GetDocIdByName(" delivery CHALLAN ", 19), 164);
    EXPECT_EQ(GetDocIdByName("Delivery Challan", 2), 0);
    EXPECT_EQ(GetDocIdByName("No Such Kind", 19), 0);

    // Document 164 starts out not valid for type "1". After its DocValid becomes '10', type "1" is
    // valid and type "2" still is not.
    EXPECT_FALSE(IsDocValidOn(1, "1", 164));
    gcnMaster->execute("UPDATE DocValid SET DocValid = '10' WHERE DocId = 164");
    EXPECT_TRUE(IsDocValidOn(1, "1", 164));
    EXPECT_FALSE(IsDocValidOn(1, "2", 164));

    auto& sys = *gcnSys;
    // Positions 8 and 9 return the letters placed there, and position 3 returns an empty string;
    // none of these prompt.
    sys.execute("UPDATE NewMst SET NewRes1 = '0016261AB' WHERE NewId = 1");
    EXPECT_EQ(GetCompanySwitch(1, 8, sys), "A");
    EXPECT_EQ(GetCompanySwitch(1, 9, sys), "B");
    EXPECT_EQ(GetCompanySwitch(1, 3, sys), "");
    EXPECT_TRUE(prompts.empty());
    // A company with no row returns "E" and raises one critical prompt whose text carries the code
    // LibFun01/20.
    EXPECT_EQ(GetCompanySwitch(99, 8, sys), "E");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "The requested company information can not be retrieved. (LibFun01/20)");
    EXPECT_EQ(prompts.last().title, "Internal working error");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
}

TEST_F(LibrarySettingsTest, CompanyDefaults)
{
    auto& sys = *gcnSys;
    auto& x = *gcnDocSet;
    // NewRes1 is cut to '1'. The check after the runs therefore shows that the defaults write back
    // the whole settings string.
    sys.execute("UPDATE NewMst SET NewRes1 = '1' WHERE NewId = 1");
    // A row of its own for document 7 that the defaults reset; another company's row they leave.
    InsertRow(x, "EntFrmDef", {{"EntFrmDefId", 5}, {"NewId", 1}, {"DocId", 7}, {"DueDate", 0}, {"DCNo", 0}, {"VehNo", 1}});
    // This row belongs to company 2 and must be left as it is.
    InsertRow(x, "EntFrmDef", {{"EntFrmDefId", 6}, {"NewId", 2}, {"DocId", 7}, {"DueDate", 0}});
    // These are baselines. Each run must leave exactly 3 more FormDef rows and 14 more PrnFrmt
    // rows than this, so a second run adds nothing.
    const long long formDefs = count(x, "SELECT count(*) FROM FormDef");
    const long long formats = count(x, "SELECT count(*) FROM PrnFrmt");

    // Running twice shows the defaults can be repeated. The success prompt appears on each run,
    // and the table counts after the second run equal those after the first.
    for (int run = 0; run < 2; ++run) {
        prompts.clear();
        EXPECT_TRUE(SetCompanyDefaults(1, 1, sys, x));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, "Default setting has been performed.");
        EXPECT_EQ(prompts.last().title, "Informtive message");
        EXPECT_EQ(count(x, "SELECT count(*) FROM FormDef"), formDefs + 3) << "run " << run << ": found, not added again";
        // Four rows: one for company 1 for each of documents 10, 7 and 8, plus company 2's row.
        // Row 5 for document 7 is reset in place rather than duplicated.
        EXPECT_EQ(count(x, "SELECT count(*) FROM EntFrmDef"), 4) << "run " << run;
        EXPECT_EQ(count(x, "SELECT count(*) FROM PrnFrmt"), formats + 14) << "run " << run;
    }
    EXPECT_EQ(sys.query("SELECT NewRes1 FROM NewMst WHERE NewId = 1").at(0, 0).toQString(),
              "001626122111012105101201111112200020000000010101");

    // Exactly one FormDef row is written for this menu and form pair. Its Ext1 pattern, empty
    // CapQty1 and single-blank remark captions are the defaults being checked.
    const auto form = x.query("SELECT FormDefId, Ext1, Ext2, CapQty1, CapRmk1, CapRmk2 FROM FormDef"
                              " WHERE NewId = 1 AND OldId = 1 AND MenuName = 'mnuDC1' AND FormName = 'frmDC'"
                              " AND MenuListId = 6 AND FormListId = 1");
    ASSERT_EQ(form.size(), 1u);
    EXPECT_EQ(form.at(0, "Ext1").toQString(), "112221222221000020020");
    EXPECT_EQ(form.at(0, "Ext2").toInt(), 0);
    EXPECT_EQ(form.at(0, "CapQty1").toQString(), "");
    EXPECT_EQ(form.at(0, "CapRmk1").toQString(), " ");
    EXPECT_EQ(form.at(0, "CapRmk2").toQString(), " ");

    // These are the switch values written for company 1 for each document. SMan is 0 and
    // FreightVal is 1 for all three.
    struct Switches { int docId; int dueDate; int dcNo; int grnNo; int billNo; int terms; int vehNo; int tptName; };
    const Switches switches[] = {{10, 1, 0, 0, 0, 1, 1, 1}, {7, 1, 1, 0, 0, 0, 0, 0}, {8, 1, 0, 1, 1, 1, 0, 0}};
    for (const auto& s : switches) {
        const auto r = x.query("SELECT DueDate, DCNo, GRNNo, BillNo, TermsDelevary, VehNo, TPTName, SMan, FreightVal"
                               " FROM EntFrmDef WHERE NewId = 1 AND DocId = ?",
                               {s.docId});
        ASSERT_EQ(r.size(), 1u) << s.docId;
        EXPECT_EQ(r.at(0, "DueDate").toInt(), s.dueDate) << s.docId;
        EXPECT_EQ(r.at(0, "DCNo").toInt(), s.dcNo) << s.docId;
        EXPECT_EQ(r.at(0, "GRNNo").toInt(), s.grnNo) << s.docId;
        EXPECT_EQ(r.at(0, "BillNo").toInt(), s.billNo) << s.docId;
        EXPECT_EQ(r.at(0, "TermsDelevary").toInt(), s.terms) << s.docId;
        EXPECT_EQ(r.at(0, "VehNo").toInt(), s.vehNo) << s.docId;
        EXPECT_EQ(r.at(0, "TPTName").toInt(), s.tptName) << s.docId;
        EXPECT_EQ(r.at(0, "SMan").toInt(), 0) << s.docId;
        EXPECT_EQ(r.at(0, "FreightVal").toInt(), 1) << s.docId;
    }
    // Company 2's row for document 7 still has DueDate 0, so the reset touched only company 1.
    EXPECT_EQ(count(x, "SELECT count(*) FROM EntFrmDef WHERE NewId = 2 AND DocId = 7 AND DueDate = 0"), 1);

    // One PrnFrmt row is written for document 5, with its report file and list ids. RptHdng is
    // empty and ERPDocType is left NULL.
    const auto print = x.query("SELECT FrmtName, FrmtListId, FormListId, RptHdng, ERPDocType FROM PrnFrmt"
                               " WHERE NewId = 1 AND OldId = 1 AND DocId = 5");
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print.at(0, "FrmtName").toQString(), "RptSLStdVatPrd8X6.rpt");
    EXPECT_EQ(print.at(0, "FrmtListId").toInt(), 101);
    EXPECT_EQ(print.at(0, "FormListId").toInt(), 23);
    EXPECT_EQ(print.at(0, "RptHdng").toQString(), "");
    EXPECT_TRUE(print.at(0, "ERPDocType").isNull());
}

TEST_F(LibrarySettingsTest, CompanyDefaultsAreWrittenWholeOrNotAtAll)
{
    auto& sys = *gcnSys;
    auto& x = *gcnDocSet;
    // The trigger rejects any PrnFrmt insert for document 69, so SetCompanyDefaults fails partway
    // through its writes.
    x.execute("CREATE TRIGGER refuse BEFORE INSERT ON PrnFrmt WHEN NEW.DocId = 69 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const long long formDefs = count(x, "SELECT count(*) FROM FormDef");
    // It returns false, and every checked table is back at its starting count: none of the rows
    // written before the failure remain.
    EXPECT_FALSE(SetCompanyDefaults(1, 1, sys, x));
    EXPECT_EQ(count(x, "SELECT count(*) FROM FormDef"), formDefs);
    EXPECT_EQ(count(x, "SELECT count(*) FROM EntFrmDef"), 0);
    EXPECT_EQ(count(x, "SELECT count(*) FROM PrnFrmt WHERE DocId = 7"), 0);
    // Only a warning carrying the database's error text is shown; the success message is not.
    ASSERT_EQ(prompts.shown().size(), 1u) << "the failure, and no word of success";
    EXPECT_TRUE(prompts.last().text.contains("refused"));
    EXPECT_EQ(prompts.last().title, "Informative message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
}

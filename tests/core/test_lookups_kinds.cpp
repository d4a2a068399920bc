/*
 * Checks the look-ups that turn document ids into voucher codes, names, stock behaviour, account
 * group membership and print formats. The plain tests call the look-ups directly. The fixture
 * opens company 1 in a program folder and empties its Reports folder, so each print-format test
 * decides which template files exist by writing them with addTemplate. A stored .rpt name is
 * expected to resolve to an .html file in Reports whatever its letter case, and the tests expect a
 * message, read back through prompts, only from GetRptFileHdng.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "lookups/DocumentKinds.h"

#include <QDir>
#include <QFile>

TEST(DocumentKinds, VoucherTypes)
{
    struct Case { int docId; const char* code; };
    // An empty code is expected for ids with no voucher type, including 0 and -1; several ids
    // share a code, as 165, 2 and 228 all give SALE.
    const Case cases[] = {{165, "SALE"}, {164, "GDN"},  {179, "IPRD"}, {180, "RPRD"}, {161, ""},     {1, "PURC"},
                          {2, "SALE"},   {170, "PURC"}, {77, "QTN"},   {99, "OPST"},  {209, "ISSUE"}, {64, "JV"},
                          {228, "SALE"}, {13, ""},      {17, ""},      {48, ""},      {0, ""},        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetVoucherType(c.docId), QString::fromLatin1(c.code)) << c.docId;
}

TEST(DocumentKinds, BasesThatMoveStockThemselves)
{
    // The first list must each report that they move stock; the second, which includes 0, must
    // each report that they do not.
    for (int id : {3, 4, 9, 10, 72, 73, 125, 129, 133, 149, 152, 153, 156, 159, 164, 166, 169, 171, 173, 177, 178})
        EXPECT_TRUE(BaseDocMovesStock(id)) << id;
    for (int id : {1, 2, 5, 11, 124, 134, 150, 154, 160, 161, 165, 170, 174, 179, 180, 0})
        EXPECT_FALSE(BaseDocMovesStock(id)) << id;
}

namespace {

class DocumentKindsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The company must be open first, since folder(), gcnMaster and gcnDocSet used by the
        // tests depend on it.
        openCompany(1);
        // The look-ups are tried against templates the test puts there, not the installation's own.
        QDir(folder() + QStringLiteral("/Reports")).removeRecursively();
        // Recreated empty after the removal so that addTemplate has a folder to write into.
        QDir(folder()).mkpath(QStringLiteral("Reports"));
    }

    // The path is folder(), then where, then name. An empty where puts the file in the program
    // folder itself, beside Reports. Only the file's existence matters, not its content.
    void addTemplate(const QString& name, const QString& where = QStringLiteral("Reports"))
    {
        QFile f(folder() + '/' + where + '/' + name);
        // A failed ASSERT here leaves only this helper; the calling test goes on and its later
        // checks report the missing file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("template");
    }
};

} // namespace

TEST_F(DocumentKindsTest, DocumentNamesByIdAndFamily)
{
    // The second argument is the family as text, and the same id names different documents in
    // different families. An unknown id gives an empty name and no message.
    EXPECT_EQ(GetDocName(164, "1"), "Delivery Challan");
    EXPECT_EQ(GetDocName(1, "2"), "Sales Order");
    EXPECT_EQ(GetDocName(1, " 2 "), "Sales Order") << "the family is compared trimmed";
    EXPECT_EQ(GetDocName(1, "1"), "") << "id 1 of the documents family is another kind";
    EXPECT_EQ(GetDocName(999, "1"), "");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DocumentKindsTest, AccountGroupTypes)
{
    struct Case { long actId; const char* list; bool expected; const char* why; };
    // The list is comma-separated group codes, quoted or not, matched without letter case. An
    // unknown account, account 0 or an empty list gives false. The last case passes
    // condition-shaped text that must match no group.
    const Case cases[] = {
        {1, "'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'", true, "cash account"},
        {2, "'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'", true, "sales account"},
        {31, "'CASH', 'BANK', 'INCO', 'EXPN', 'SALE', 'PURC'", false, "a party keeps bill-wise items"},
        {31, "'prty'", true, "codes compare without letter case"},
        {31, "PRTY,ASST", true, "a list without quotes"},
        {999, "'PRTY'", false, "no such account"},
        {0, "'PRTY'", false, "account id 0"},
        {31, "", false, "an empty list"},
        {1, "'PRTY') OR (1 = 1", false, "the list is data, never part of the statement"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsActInGroupType(*gcnMaster, c.actId, QString::fromLatin1(c.list)), c.expected) << c.why;
    // The shared constant must accept account 1, as the explicit list in the first case does.
    EXPECT_TRUE(IsActInGroupType(*gcnMaster, 1, NonBillWiseGroupTypes));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DocumentKindsTest, PrintFormatsLookInTheReportsFolderIgnoringCase)
{
    addTemplate(QStringLiteral("rptsalord.HTML"));
    addTemplate(QStringLiteral("RptSalOrdAmd.html"), QString());  // beside Reports/, not in it
    addTemplate(QStringLiteral("RptSalOrdAmd.rpt"));              // the report tool's file counts for nothing

    // Element 0 is the stored report name, or empty when its .html is not in Reports; element 1 is
    // the heading. The file rptsalord.HTML matches RptSalOrd.rpt despite the case.
    const auto order = GetPrnFrmt(1, 1, 2);
    EXPECT_EQ(order[0], "RptSalOrd.rpt") << "the name as the settings keep it";
    EXPECT_EQ(order[1], "SALES ORDER");
    // The path returned uses the file's own name on disk, not the stored spelling.
    EXPECT_EQ(ReportFilePath(QStringLiteral("RptSalOrd.rpt")), folder() + "/Reports/rptsalord.HTML");
    EXPECT_EQ(ReportFilePath(QStringLiteral(" RPTSALORD ")), folder() + "/Reports/rptsalord.HTML")
        << "trimmed, any extension or none";

    // Empty, because neither the .html beside Reports nor the .rpt inside it is accepted.
    const auto amendment = GetPrnFrmt(1, 1, 4);
    EXPECT_EQ(amendment[0], "") << "no RptSalOrdAmd.html in Reports/";
    EXPECT_EQ(amendment[1], "SALES ORDER AMENDMENT");

    // A text format comes back as stored even though no such file was written.
    const auto text = GetPrnFrmt(165, 2, 1);
    EXPECT_EQ(text[0], "Text165") << "a text format is not looked for on disk";
    EXPECT_EQ(text[1], "TAX INVOICE");

    const auto none = GetPrnFrmt(164, 1, 2);
    EXPECT_EQ(none[0], "");
    EXPECT_EQ(none[1], "") << "no row for that family";
    EXPECT_TRUE(prompts.empty()) << "GetPrnFrmt never shows a message";
}

TEST_F(DocumentKindsTest, ReportFileOfAnInvoice)
{
    // Empty until RptSalEx2.html is written, then the stored .rpt name; neither case shows a
    // message.
    EXPECT_EQ(GetRptFile(165), "");
    addTemplate(QStringLiteral("RptSalEx2.html"));
    EXPECT_EQ(GetRptFile(165), "RptSalEx2.rpt");
    EXPECT_EQ(GetRptFile(999), "");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DocumentKindsTest, ReportFileAndHeadingReportAMissingFile)
{
    auto challan = GetRptFileHdng(164, 1);
    EXPECT_EQ(challan[0], "");
    EXPECT_EQ(challan[1], "DELIVERY CHALLAN") << "the heading comes back all the same";
    ASSERT_EQ(prompts.shown().size(), 1u);
    // The message names the stored .rpt file, while the heading is still returned.
    EXPECT_EQ(prompts.last().text, "The file RptDC164.rpt does not exists");
    EXPECT_EQ(prompts.last().title, "Informative message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);

    prompts.clear();
    addTemplate(QStringLiteral("RPTDC164.HTML"));
    challan = GetRptFileHdng(164, 1);
    EXPECT_EQ(challan[0], "RptDC164.rpt");
    EXPECT_TRUE(prompts.empty());

    const auto noRow = GetRptFileHdng(999, 1);
    EXPECT_EQ(noRow[0], "");
    ASSERT_EQ(prompts.shown().size(), 1u);
    // With no row there is no stored name, so the text has nothing between its two spaces.
    EXPECT_EQ(prompts.last().text, "The file  does not exists");

    prompts.clear();
    EXPECT_EQ(GetRptFileHdng(165, 2)[0], "Text165");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DocumentKindsTest, AStoredNameCannotLeaveTheReportsFolder)
{
    addTemplate(QStringLiteral("Secret.html"), QString());
    QDir(folder()).mkpath(QStringLiteral("Reports/sub"));
    addTemplate(QStringLiteral("Inner.html"), QStringLiteral("Reports/sub"));
    // A stored name that climbs out of Reports must give an empty result, although Secret.html
    // exists there.
    gcnDocSet->execute("UPDATE PrnFrmt SET FrmtName = ? WHERE DocId = 165 AND OldId = 1", {"../Secret.rpt"});
    EXPECT_EQ(GetRptFile(165), "");
    // Parent references, either slash into a subfolder and absolute paths all give an empty path,
    // even where the file exists, as Inner.html does in Reports/sub.
    for (const char* name : {"../Secret.rpt", "..\\Secret.rpt", "sub/Inner.rpt", "sub\\Inner.rpt", "..", "/etc/passwd"})
        EXPECT_EQ(ReportFilePath(QString::fromLatin1(name)), "") << name;
}

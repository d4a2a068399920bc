// The template's tables served by the request's data files, slot by slot, read-only; formulas,
// groups, totals and sub-reports as the template sees them.

#include "ChallanFixture.h"
#include "QtWarnings.h"
#include "ReportTestKit.h"

#include "ReportContext.h"
#include "ReportData.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"

#include "Globals.h"

#include <QDir>
#include <QTemporaryDir>

using report::ReportData;
using report::ReportError;

namespace {

// Fixture over a saved challan: it reads the template's tables through ReportData and turns a
// thrown ReportError into text for the tests to match.
class ReportDataTest : public ChallanTest {
protected:
    // Fails the test with the parser's message when the text does not parse, and then returns an
    // empty template so the test can go on.
    report::ReportTemplate parse(const QString& text)
    {
        QString error;
        auto t = report::ParseTemplate(text, &error);
        EXPECT_TRUE(t) << error.toStdString();
        return t ? *t : report::ReportTemplate{};
    }

    // The message of the failure a read throws; empty when it does not throw.
    QString failure(const report::ReportPart& part, const QStringList& files, const QString& selection = {})
    {
        // A fresh ReportData for each call, so no attachment left by an earlier read can affect
        // this one.
        try {
            ReportData data(QStringLiteral("Test.rpt"), gDbPassword);
            data.rows(part, files, selection);
        } catch (const ReportError& e) {
            return e.text();
        }
        // An empty string means the read succeeded, so a test checking a message fails on
        // contains() rather than on a crash.
        return {};
    }

    // Four slots in order: SP is 0, SPDet is 1, ActMst is 2, and Company, served by NewMst, is 3;
    // each is read from the file at the same index of the request's list.
    const QString kSlotsTemplate = QStringLiteral(R"(<!--
tables: SP, SPDet, ActMst, Company = NewMst
select: SP.DocNo AS DocNo, SPDet.Qty AS Qty, ActMst.ActName AS Party, Company.NewName AS Company
from: SP JOIN SPDet ON SPDet.SPId = SP.SPId LEFT JOIN ActMst ON ActMst.ActId = SP.Act1Id, Company
order: SPDet.SrNo
-->)");
};

} // namespace

TEST_F(ReportDataTest, EachSlotServesItsTableAndEachFileIsAttachedOnce)
{
    // Two lines, 2 x 95 and 1 x 640, so the join on SPDet gives exactly two rows.
    save(makeChallan({{1, 2, 95}, {6, 1, 640}}));
    const auto t = parse(kSlotsTemplate);
    ReportData data(QStringLiteral("Test.rpt"), gDbPassword);
    // Six files for four tables: the two empty ones past slot 3 must be ignored, not attached or
    // refused.
    const auto rows = data.rows(t.main, {gYearDbPath, gYearDbPath, gMasterDbPath, gSysDbPath, QString(), QString()},
                                QStringLiteral("{Company.NewId} = 1"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0, "DocNo").toInt(), 1);
    EXPECT_EQ(rows.at(1, "Qty").toDouble(), 1.0);
    EXPECT_EQ(rows.at(0, "Party").toQString(), "Shree Ganesh Traders") << "slot 2: the master file";
    EXPECT_EQ(rows.at(0, "Company").toQString(), "Demo Engineering Works") << "slot 3: the system file";

    // Aliases go in order of each distinct path's first appearance, so the year file's two slots
    // share d0 and the next new files get d1 and d2.
    EXPECT_EQ(data.aliasOf(gYearDbPath), "d0") << "slots 0 and 1 share one attachment";
    EXPECT_EQ(data.aliasOf(gMasterDbPath), "d1");
    EXPECT_EQ(data.aliasOf(gSysDbPath), "d2");
    // database_list also lists main and temp; only attached files are named d0, d1 and so on, so
    // counting names that start with 'd' counts the attachments.
    const auto attached = data.connection().query("PRAGMA database_list");
    int files = 0;
    for (const auto& row : attached)
        files += row.at(1).toQString().startsWith(QLatin1Char('d')) ? 1 : 0;
    EXPECT_EQ(files, 3) << "the empty slots beyond the tables are unused";

    // The slots as given, not as the tables' names would suggest: the master file holds no SP.
    const QString swapped = failure(t.main, {gMasterDbPath, gYearDbPath, gMasterDbPath, gSysDbPath});
    // The error names both the table the template wanted and the file it was sought in.
    EXPECT_TRUE(swapped.contains(QStringLiteral("\"SP\""))) << swapped.toStdString();
    EXPECT_TRUE(swapped.contains(QFileInfo(gMasterDbPath).fileName())) << swapped.toStdString();

    // A slot the template leaves unread ("-") reads nothing of its file, whatever is given there,
    // and the table after it reads the slot after it.
    const auto skipping = parse(QStringLiteral(R"(<!--
tables: SP, -, -, Party = ActMst
select: SP.DocNo AS DocNo, Party.ActName AS Party
from: SP LEFT JOIN Party ON Party.ActId = SP.Act1Id
-->)"));
    // Both an empty path and one to a file that does not exist must be passed over when the slot
    // is marked "-".
    for (const QString& unread : {QString(), folder() + QStringLiteral("/Missing.sdb")}) {
        ReportData other(QStringLiteral("Test.rpt"), gDbPassword);
        const auto read = other.rows(skipping.main, {gYearDbPath, unread, unread, gMasterDbPath}, {});
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read.at(0, "Party").toQString(), "Shree Ganesh Traders") << "slot 3: the master file";
        // The skipped slot's file is never attached, so it has no alias.
        EXPECT_TRUE(other.aliasOf(unread).isEmpty());
    }
}

// Every kind of write is tried against the attached files: insert, update, delete, create and
// drop.
TEST_F(ReportDataTest, NothingWritesThroughTheAttachedFiles)
{
    save(makeChallan({{1, 2, 95}}));
    const auto t = parse(kSlotsTemplate);
    const QByteArray yearBefore = FileBytes(gYearDbPath);
    const QByteArray masterBefore = FileBytes(gMasterDbPath);
    {
        ReportData data(QStringLiteral("Test.rpt"), gDbPassword);
        data.rows(t.main, {gYearDbPath, gYearDbPath, gMasterDbPath, gSysDbPath}, {});
        db::Connection& cn = data.connection();
        // Each refused write logs two lines, the error and the statement, which ExpectedQtWarnings
        // claims so they are not reported as stray warnings.
        for (const char* write : {"INSERT INTO d0.SP (SPId) VALUES (9999)", "UPDATE d1.ActMst SET ActName = 'x'",
                                  "DELETE FROM d0.SPDet", "CREATE TABLE d0.Evil (a)", "DROP TABLE d1.ActMst"}) {
            const ExpectedQtWarnings refused(
                {QStringLiteral("Database error 8 in :memory:: attempt to write a readonly database"),
                 QStringLiteral("  statement: ") + QString::fromLatin1(write)});
            EXPECT_THROW(cn.execute(write), db::DbError) << write;
        }
    }
    // The byte comparison shows the files themselves are untouched, not just that the calls threw.
    EXPECT_EQ(FileBytes(gYearDbPath), yearBefore);
    EXPECT_EQ(FileBytes(gMasterDbPath), masterBefore);
    // The single saved line is still there after the DELETE was tried.
    EXPECT_EQ(count("SELECT count(*) FROM SPDet"), 1);
}

// Each failing case must name the file or table at fault and the template.
TEST_F(ReportDataTest, AMissingOrUnreadableDataFileIsNamed)
{
    const auto t = parse(kSlotsTemplate);
    // A file of 4096 'x' bytes is not a database, so attaching it fails with error 26.
    QFile junk(folder() + QStringLiteral("/junk.sdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QTemporaryDir other;
    // A real database under another key cannot be opened with gDbPassword, so it fails like junk
    // does.
    const QString otherKey = MakeDatabase(other, QStringLiteral("Other.sdb"), QStringLiteral("master"), QStringLiteral("another key"));

    struct Case {
        QStringList files;
        const char* named;
    };
    const Case cases[] = {
        {{gYearDbPath, gYearDbPath, folder() + QStringLiteral("/Missing.sdb"), gSysDbPath}, "Missing.sdb"},
        {{gYearDbPath, gYearDbPath, folder() + QStringLiteral("/junk.sdb"), gSysDbPath}, "junk.sdb"},
        {{gYearDbPath, gYearDbPath, otherKey, gSysDbPath}, "Other.sdb"},
        {{gYearDbPath, QString(), gMasterDbPath, gSysDbPath}, "\"SPDet\" from data file 1"},
        {{gYearDbPath, gYearDbPath, gMasterDbPath}, "\"Company\" from data file 3"},
    };
    // The files the engine cannot read are told to the error output too.
    const ExpectedQtWarnings told({QStringLiteral("Database error 26 in :memory:: file is encrypted or is not a database"),
                                   QStringLiteral("  statement: ATTACH DATABASE ? AS d1 KEY ?"),
                                   QStringLiteral("Database error 1 in :memory:: no such database: d1"),
                                   QStringLiteral("  statement: DETACH DATABASE d1")});
    // The fourth case leaves slot 1 empty while SPDet needs it; the fifth gives only three files
    // for four tables.
    for (const auto& c : cases) {
        const QString text = failure(t.main, c.files);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.named))) << c.named << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Test.rpt"))) << text.toStdString();
    }
}

// Two documents, DocNo 1 and 2, run through the whole path from the template file to the HTML.
TEST_F(ReportDataTest, FormulasGroupsTotalsAndSubReportsAsTheTemplateSeesThem)
{
    save(makeChallan({{1, 2, 95}, {6, 1, 640}}, QStringLiteral("1")));
    // Rate 0.335 x 3 = 1.005 per line; the stored amount is set to 1.01 so the shown figures match
    // the rounding.
    auto second = makeChallan({{2, 3, 0.335}, {3, 3, 0.335}}, QStringLiteral("2"));
    for (auto& l : second.lines)
        l.amount = 1.01;
    save(second);
    QDir(folder()).mkpath(QStringLiteral("Reports"));
    WriteTemplate(folder(), QStringLiteral("Shape.html"), QStringLiteral(R"(<!--
tables: SP, SPDet
select: SP.DocNo AS DocNo, SP.DocDate AS DocDate, SPDet.PrdId AS PrdId, SPDet.Qty AS Qty,
        SPDet.Qty * SPDet.Rate AS Amount
from: SP JOIN SPDet ON SPDet.SPId = SP.SPId
order: SP.DocNo, SPDet.SrNo
group: doc = DocNo
totals: Qty, Amount
amounts: Amount
dates: DocDate

subreport: Names
tables: PrdMst
select: PrdMst.PrdName AS PrdName
from: PrdMst
order: PrdMst.PrdId
-->[{{CompName}}][{{Missing}}][{{{CompName}}}]{{#CompAdd1}}A{{/CompAdd1}}{{^CompAdd1}}no address{{/CompAdd1}}
{{#doc}}<doc {{DocNo}} {{DocDate}} n={{count}} q={{total.Qty}} a={{total.Amount}}>{{#rows}}({{rowNo}}:{{PrdId}}:{{Amount}}){{/rows}}{{/doc}}
<all {{count}} {{total.Amount}}>{{#Names}}{{#rows}}[{{PrdName}}]{{/rows}}{{/Names}})"));

    // The request names shape.rpt while the file on disk is Shape.html, so the lookup must map the
    // extension and ignore case.
    report::ReportRequest r;
    r.templateName = QStringLiteral("shape.rpt");
    r.selectionFormula = QStringLiteral("{SP.DocId} = 164");
    r.formulas = {{QStringLiteral("CompName"), QStringLiteral("Ram's <b>Works</b> & \"Co\"")},
                  {QStringLiteral("CompAdd1"), QString()},
                  {QStringLiteral("Unused"), QStringLiteral("never shown")}};
    r.dataFiles = {gYearDbPath, gYearDbPath};
    // The sub-report reads only the master file, selected to products 1 and 2.
    r.subReports = {{QStringLiteral("Names"), QStringLiteral("{PrdMst.PrdId} <= 2"), {gMasterDbPath}}};
    const QString html = report::RenderHtml(r).html;

    // The formula is HTML-escaped: the apostrophe, the tags, the ampersand and the quotes.
    const QString name = QStringLiteral("Ram&#39;s &lt;b&gt;Works&lt;/b&gt; &amp; &quot;Co&quot;");
    // Both the double and the triple brace print the escaped name; an unknown field prints
    // nothing, and an empty CompAdd1 takes the inverted section.
    EXPECT_TRUE(html.startsWith(QStringLiteral("[%1][][%1]no address").arg(name))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("never shown")));
    // DocDate is listed under dates, so it prints as dd/MM/yyyy.
    const QString date = day().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_TRUE(html.contains(QStringLiteral("<doc 1 %1 n=2 q=3 a=830.00>(1:1:190.00)(2:6:640.00)").arg(date))) << html.toStdString();
    // 3 x 0.335 = 1.005 shows as 1.01; the total adds what the rows show.
    EXPECT_TRUE(html.contains(QStringLiteral("<doc 2 %1 n=2 q=6 a=2.02>(3:2:1.01)(4:3:1.01)").arg(date))) << html.toStdString();
    // The report-wide count and total span both groups: 4 rows, and 830.00 + 2.02 = 832.02.
    EXPECT_TRUE(html.contains(QStringLiteral("<all 4 832.02>"))) << html.toStdString();
    // Only PrdId 1 and 2 pass the sub-report's selection, in PrdId order.
    EXPECT_TRUE(html.endsWith(QStringLiteral("[Ball Bearing 6204][Ball Bearing 6305]"))) << html.toStdString();

    // A sub-report is read only from what the request gives it, and only a declared one is taken.
    auto withoutSub = r;
    withoutSub.subReports.clear();
    // The template declares Names, so a request that does not supply it cannot be rendered.
    EXPECT_THROW(report::RenderHtml(withoutSub), ReportError);
    auto strangeSub = r;
    // A sub-report the template never declares is refused by name rather than ignored.
    strangeSub.subReports.push_back({QStringLiteral("SubRptTerm"), QString(), {gMasterDbPath}});
    try {
        report::RenderHtml(strangeSub);
        ADD_FAILURE() << "a sub-report the template lacks was taken";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("SubRptTerm"))) << e.text().toStdString();
    }
}

// trimSeparators strips separators left dangling at either end of an empty or half-empty value.
TEST_F(ReportDataTest, TheRunningHeadShowsTheHeaderFieldsAndFormulasAndNoSeparatorDangles)
{
    save(makeChallan({{1, 2, 95}}, QStringLiteral("7")));
    QDir(folder()).mkpath(QStringLiteral("Reports"));
    WriteTemplate(folder(), QStringLiteral("Head.html"), QStringLiteral(R"(<!--
tables: SP, SPDet
select: SP.DocNo AS DocNo, SPDet.Qty AS Qty
from: SP JOIN SPDet ON SPDet.SPId = SP.SPId
running head: <b>No. {{DocNo}}</b> of {{CompName}} {{#rows}}*{{/rows}}
   Phone: {{#trimSeparators}}{{CompPhone}}{{/trimSeparators}}
-->{{#trimSeparators}}{{A}}{{/trimSeparators}}|{{#trimSeparators}}{{B}}{{/trimSeparators}}|{{#trimSeparators}}{{C}}{{/trimSeparators}}|{{#trimSeparators}}{{D}}{{/trimSeparators}}|{{#trimSeparators}}{{E}}{{/trimSeparators}}|{{#trimSeparators}}x{{F}}{{/trimSeparators}}|{{#D}}D shown{{/D}}{{^D}}no D{{/D}}|[{{D}}])"));

    report::ReportRequest r;
    r.templateName = QStringLiteral("Head.rpt");
    r.selectionFormula = QStringLiteral("{SP.DocId} = 164");
    r.dataFiles = {gYearDbPath, gYearDbPath};
    // The phone and the second phone as the print dialogs join them: " / " between the two.
    r.formulas = {{QStringLiteral("CompName"), QStringLiteral("Ram & Co")},
                  {QStringLiteral("CompPhone"), QStringLiteral("020-1 / ")},
                  {QStringLiteral("A"), QStringLiteral("020-1 / ")},
                  {QStringLiteral("B"), QStringLiteral(" / 020-2")},
                  {QStringLiteral("C"), QStringLiteral("020-1 / 020-2")},
                  {QStringLiteral("D"), QStringLiteral(" / ")},
                  {QStringLiteral("E"), QStringLiteral("Pune, ")},
                  {QStringLiteral("F"), QStringLiteral(" , / ")}};
    const report::RenderedHtml html = report::RenderHtml(r);
    // A = "020-1 / " gives 020-1, B gives 020-2, C keeps its inner separator, D = " / " gives
    // nothing, E loses its comma, "x , / " gives x; D, separators alone, still counts as set in
    // {{#D}}, so "no D" comes from the inverted section.
    EXPECT_EQ(html.html, QStringLiteral("020-1|020-2|020-1 / 020-2||Pune|x|no D|[]"));
    // The head renders once: DocNo from the first row, the escaped name, one * for the single row,
    // the line break folded into a space, and the phone trimmed.
    EXPECT_EQ(html.runningHead, QStringLiteral("<b>No. 7</b> of Ram &amp; Co * Phone: 020-1"));
}

// UserMst declares only UserId and UserName, so no other column can be reached by the select or by
// the selection.
TEST_F(ReportDataTest, ATableShowsOnlyTheColumnsItDeclares)
{
    const auto t = parse(QStringLiteral(R"(<!--
tables: UserMst(UserId, UserName)
select: UserMst.UserName AS UserName
from: UserMst
-->)"));
    ReportData data(QStringLiteral("Test.rpt"), gDbPassword);
    // A selection on a declared column reads normally; user 1 is the clerk.
    EXPECT_EQ(data.rows(t.main, {gSecureDbPath}, QStringLiteral("{UserMst.UserId} = 1")).at(0, 0).toQString(), "clerk");
    // A selection that names an undeclared column is refused, and the message quotes the field as
    // it was written.
    const QString refused = failure(t.main, {gSecureDbPath}, QStringLiteral("{UserMst.UserPass} <> ''"));
    EXPECT_TRUE(refused.contains(QStringLiteral("{UserMst.UserPass}"))) << refused.toStdString();

    auto leaking = t;
    leaking.main.select = QStringLiteral("UserMst.UserPass AS Pass");
    const ExpectedQtWarnings told({QStringLiteral("Database error 1 in :memory:: no such column: UserMst.UserPass"),
                                   QStringLiteral("  statement: SELECT UserMst.UserPass AS Pass FROM UserMst")});
    // The undeclared column is absent from what the statement sees, so SQLite reports no such
    // column and the read fails as one that cannot be run.
    EXPECT_TRUE(failure(leaking.main, {gSecureDbPath}).contains(QStringLiteral("cannot be run")));
}

// A statement that works out amounts rounds them as the documents did: halves away from zero on the
// decimal value, where SQLite's round() takes the binary double down.
TEST_F(ReportDataTest, AStatementRoundsAmountsAsTheDocumentsDo)
{
    // Products: 3 x 0.335 = 1.005, 1 x 2.675 = 2.675 and 2 x 1.25 = 2.5, amounts whose binary
    // doubles sit at or just below a half.
    save(makeChallan({{1, 3, 0.335}, {2, 1, 2.675}, {3, 2, 1.25}}));
    const auto t = parse(QStringLiteral(R"(<!--
tables: SPDet
select: RoundHalfAway(SPDet.Qty * SPDet.Rate) AS Paise, RoundHalfAway(SPDet.Qty * SPDet.Rate, 0) AS Rupees,
        RoundHalfAway(NULL) AS Nothing,
        (SELECT sum(RoundHalfAway(d.Qty * d.Rate)) FROM SPDet AS d WHERE d.SPId = SPDet.SPId) AS Gross
from: SPDet
order: SPDet.SrNo
-->)"));
    ReportData data(QStringLiteral("Test.rpt"), gDbPassword);
    const auto rows = data.rows(t.main, {gYearDbPath}, {});
    ASSERT_EQ(rows.size(), 3u);
    // To paise: 1.005 gives 1.01 and 2.675 gives 2.68; to rupees, 1.005 gives 1, 2.675 gives 3 and
    // 2.5 gives 3, halves going away from zero.
    const double paise[] = {1.01, 2.68, 2.5};
    const double rupees[] = {1, 3, 3};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_DOUBLE_EQ(rows.at(r, "Paise").toDouble(), paise[r]) << r;
        EXPECT_DOUBLE_EQ(rows.at(r, "Rupees").toDouble(), rupees[r]) << r;
        // A NULL argument gives NULL rather than 0.
        EXPECT_TRUE(rows.at(r, "Nothing").isNull()) << r;
        // The subquery sums the rounded amounts of every line of the same SPId, so each row
        // carries 1.01 + 2.68 + 2.5 = 6.19.
        EXPECT_DOUBLE_EQ(rows.at(r, "Gross").toDouble(), 1.01 + 2.68 + 2.5) << r;
    }
}

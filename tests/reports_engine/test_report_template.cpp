/*
 * Tests ParseTemplate, which reads a report template made of a leading HTML comment declaring keys
 * (tables, select, from, groups, totals, sub-reports and so on) and the HTML after it. The tests
 * check three things: what is read, that a faulty declaration is refused with a message naming the
 * fault and often its line, and which levels of the HTML show rows.
 */
#include "ReportTemplate.h"

#include <gtest/gtest.h>

using report::ParseTemplate;

TEST(ReportTemplate, ReadsTheDeclarationBeforeTheHtml)
{
    // Each entry in "tables:" is either a bare name or "Name = Source", optionally with a column
    // list. A line starting with "#" is skipped, and indented lines continue the key above them.
    const QString text = QStringLiteral(R"(
<!--
# a comment line
tables: SP, SPDet, Party = ActMst, Users = UserMst(UserId, UserName)
select: SP.DocNo AS DocNo,
        SPDet.Qty AS Qty
from: SP
   JOIN SPDet ON SPDet.SPId = SP.SPId
order: SPDet.SrNo
group: party = Party
group: doc = DocNo
totals: Qty, Amount
amounts: Amount
quantities: Qty
dates: DocDate
orientation: landscape
running head: <b>No. {{DocNo}}</b>
   of {{Party}}

subreport: SubRptTerm
tables: SPTerm
select: SPTerm.Term AS Term
from: SPTerm
-->
<p>{{DocNo}}</p>)");
    QString error;
    const auto t = ParseTemplate(text, &error);
    ASSERT_TRUE(t) << error.toStdString();
    // There are four entries, in declared order: SP and SPDet name themselves as source, Party is
    // read from ActMst, and Users from UserMst with two listed columns.
    ASSERT_EQ(t->main.tables.size(), 4u);
    EXPECT_EQ(t->main.tables[0].name, "SP");
    EXPECT_EQ(t->main.tables[0].source, "SP");
    EXPECT_EQ(t->main.tables[2].name, "Party");
    EXPECT_EQ(t->main.tables[2].source, "ActMst");
    EXPECT_EQ(t->main.tables[3].source, "UserMst");
    EXPECT_EQ(t->main.tables[3].columns, (QStringList{"UserId", "UserName"}));
    // The continuation line's leading spaces are dropped, and it joins the value with a single
    // space.
    EXPECT_EQ(t->main.select, "SP.DocNo AS DocNo, SPDet.Qty AS Qty") << "continuation lines join the value";
    EXPECT_EQ(t->main.from, "SP JOIN SPDet ON SPDet.SPId = SP.SPId");
    EXPECT_EQ(t->main.order, "SPDet.SrNo");
    ASSERT_EQ(t->main.groups.size(), 2u);
    EXPECT_EQ(t->main.groups[0].section, "party");
    EXPECT_EQ(t->main.groups[0].column, "Party");
    EXPECT_EQ(t->main.groups[1].column, "DocNo");
    EXPECT_EQ(t->main.totals, (QStringList{"Qty", "Amount"}));
    EXPECT_EQ(t->main.amounts, QStringList{"Amount"});
    EXPECT_EQ(t->main.quantities, QStringList{"Qty"});
    EXPECT_EQ(t->main.dates, QStringList{"DocDate"});
    EXPECT_TRUE(t->landscape);
    // The running head joins its continuation the same way, keeping the markup and the {{...}}
    // tags as written.
    EXPECT_EQ(t->runningHead, "<b>No. {{DocNo}}</b> of {{Party}}");
    ASSERT_EQ(t->subReports.size(), 1u);
    // The sub-report is found through a lowercase name, so the lookup ignores letter case.
    ASSERT_NE(t->subReport(QStringLiteral("subrptterm")), nullptr);
    EXPECT_EQ(t->subReport(QStringLiteral("SubRptTerm"))->tables[0].name, "SPTerm");
    EXPECT_TRUE(t->subReport(QStringLiteral("SubRptTerm"))->groups.empty()) << "the keys after subreport: are its own";
    EXPECT_EQ(t->html.trimmed(), "<p>{{DocNo}}</p>");
}

TEST(ReportTemplate, AFaultyDeclarationIsRefusedWithItsLine)
{
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"<p>no declaration</p>", "does not begin with its declaration"},
        {"<p>x</p><!-- tables: SP\nselect: a\nfrom: SP -->", "does not begin with its declaration"},
        {"<!-- tables: SP\nselect: a\nfrom: SP", "does not begin with its declaration"},
        {"<!--\ntables: SP\nselect: a\n-->", "needs \"tables:\", \"select:\" and \"from:\""},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\nwhere: 1 = 1\n-->", "line 5: \"where:\" is not a key"},
        {"<!--\ntables: SP; DROP\nselect: a\nfrom: SP\n-->", "\"SP; DROP\" in \"tables:\" is not a table"},
        {"<!--\ntables: SP, sp\nselect: a\nfrom: SP\n-->", "declared twice"},
        {"<!--\ntables: T(a b)\nselect: a\nfrom: T\n-->", "is not a column name"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\ngroup: ActId\n-->", "section = Column"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\ntotals: Amt; x\n-->", "is not a column name"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\norientation: sideways\n-->", "neither portrait nor landscape"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\njust words\n-->", "line 5: \"just words\" is not of the form"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\nsubreport: Sub\ntables: T\n-->", "sub-report \"Sub\" needs"},
        {"<!--\ntables: SP\nselect: a\nfrom: SP\nsubreport: A B\n-->", "cannot name a sub-report"},
        // The running head is the whole report's, not a sub-report's.
        {"<!--\ntables: SP\nselect: a\nfrom: SP\nsubreport: Sub\ntables: T\nselect: a\nfrom: T\nrunning head: x\n-->",
         "line 9: \"running head:\" is not a key"},
    };
    for (const auto& c : cases) {
        QString error;
        // A failed parse must be falsy and must also leave its reason in error.
        EXPECT_FALSE(ParseTemplate(QString::fromUtf8(c.text), &error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << c.text << " gave: " << error.toStdString();
    }
}

TEST(ReportTemplate, KnowsAtWhichLevelsTheHtmlShowsTheRows)
{
    const QString declaration = QStringLiteral(R"(<!--
tables: SP
select: a
from: SP
group: party = Party
group: doc = DocNo
subreport: Sub
tables: T
select: a
from: T
-->)");
    struct Case {
        const char* html;
        // The main flags hold one entry for the part outside any group, then one per group in
        // declared order. The sub-report declares no group, so it has a single flag.
        std::vector<bool> main;   // the part itself, party, doc
        std::vector<bool> sub;
    };
    // In the first case, rows sit inside doc inside party, so only the doc flag is set. In the
    // second, {{^rows}} at the top marks the part itself, and the rows inside party mark party.
    const Case cases[] = {
        {"{{#party}}{{#doc}}{{#rows}}x{{/rows}}{{/doc}}{{/party}}", {false, false, true}, {false}},
        {"{{^rows}}none{{/rows}}{{#party}}{{#rows}}{{/rows}}{{/party}}", {true, true, false}, {false}},
        // A section over a value is no level of its own.
        {"{{#party}}{{#PONo}}{{#rows}}{{/rows}}{{/PONo}}{{/party}}", {false, true, false}, {false}},
        {"{{#Sub}}{{#rows}}{{/rows}}{{/Sub}}{{{Sub}}}", {false, false, false}, {true}},
        {"{{count}} {{total.Amount}} {{! rows }}", {false, false, false}, {false}},
        // Tags out of order: every level keeps its rows.
        {"{{#party}}{{#rows}}{{/party}}", {true, true, true}, {true}},
    };
    for (const auto& c : cases) {
        QString error;
        // The HTML follows the closing "-->" directly, with nothing between them.
        const auto t = ParseTemplate(declaration + QString::fromUtf8(c.html), &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(t->main.showsRows, c.main) << c.html;
        EXPECT_EQ(t->subReports[0].showsRows, c.sub) << c.html;
    }
}

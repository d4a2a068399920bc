/*
 * Checks that TranslateSelection turns a report selection formula into an SQL condition with bound
 * values, using only the tables and columns listed in kTables. When it cannot do that, it refuses
 * the formula and names the piece it stopped at. The first test compares the condition's SQL text,
 * and its values rendered by show, against a table of formulas. The second test checks that no
 * condition comes back, that the refused piece matches exactly, and that a reason is given. Both
 * tests share the same table list.
 */
#include "SelectionFormula.h"

#include <gtest/gtest.h>

#include <ostream>

using report::TableColumns;
using report::TranslateSelection;

namespace {

// These are the only tables and columns a formula may name. Matching ignores case, so {sp.spid}
// becomes "SP"."SPId". A column left out, such as SP.Password, is refused, and so is a table left
// out, such as UserMst.
const std::vector<TableColumns> kTables = {
    {QStringLiteral("SP"), {"SPId", "DocPref", "DocNo", "DocDate", "NewId", "OldId", "DocId"}},
    {QStringLiteral("SPDet"), {"SPDetId", "SPId", "PrdId"}},
    {QStringLiteral("ActMst"), {"ActId"}},
    {QStringLiteral("TrnTmp"), {"TmpId", "TrnId"}},
    {QStringLiteral("TrnDetTmp"), {"TmpId", "TrnId"}},
};

// Flattens the bound values into one string so a whole list compares in one EXPECT_EQ. Text is
// wrapped in single quotes, other values stay bare, and each ends in ';'. For example, 12 then
// 'DC' gives "12;'DC';". Inner quotes are not escaped, so O''Neil shows as 'O'Neil'.
std::string show(const db::Params& params)
{
    std::string out;
    for (const auto& p : params)
        out += (p.isText() ? "'" + p.toText() + "'" : p.toText()) + ";";
    return out;
}

} // namespace

// Each construct the dialogs and registers write, and what it becomes: the SQL condition and the
// values bound to its placeholders, in order.
TEST(SelectionFormula, TheConstructsTheDialogsWrite)
{
    struct Case {
        const char* formula;
        const char* sql;
        const char* params;
    };
    // Several rules show up in these cases. An OR pair comes back wrapped in parentheses, and a
    // bracketed group typed by the user gains a second pair. A date(y,m,d) becomes a zero-padded
    // 'YYYY-MM-DD' value compared with substr(column, 1, 10). Doubled quotes collapse into a
    // single bound value, and a column compared with a column binds nothing.
    const Case cases[] = {
        {"", "", ""},
        {"{SP.SPId} = 5", R"("SP"."SPId" = ?)", "5;"},
        {"{Sp.SPId} = 12 and {SP.SPId} = {SPDet.SPId}", R"("SP"."SPId" = ? AND "SP"."SPId" = "SPDet"."SPId")", "12;"},
        {"{sp.spid}=5", R"("SP"."SPId" = ?)", "5;"},
        {"{SP.SPId}<>5", R"("SP"."SPId" <> ?)", "5;"},
        {"{SP.DocNo} <= -3 or {SP.DocNo}>=2.5", R"(("SP"."DocNo" <= ? OR "SP"."DocNo" >= ?))", "-3;2.5;"},
        {"{SP.DocNo} < 7 AND {SP.DocNo} > 1", R"("SP"."DocNo" < ? AND "SP"."DocNo" > ?)", "7;1;"},
        {"{SP.DocPref} = 'O''Neil'", R"("SP"."DocPref" = ?)", "'O'Neil';"},
        {"{SP.DocPref} = \"say \"\"hi\"\"\"", R"("SP"."DocPref" = ?)", "'say \"hi\"';"},
        {"{SP.DocPref} = '1'' OR ''1''=''1'", R"("SP"."DocPref" = ?)", "'1' OR '1'='1';"},
        {"UpperCase(Trim({SP.DocPref})) = 'DC'", R"(upper(trim("SP"."DocPref")) = ?)", "'DC';"},
        {"{Sp.docdate} >= date(2024,04,01) and {Sp.docdate} <= date(2025,03,31) ",
         R"(substr("SP"."DocDate", 1, 10) >= ? AND substr("SP"."DocDate", 1, 10) <= ?)", "'2024-04-01';'2025-03-31';"},
        {"{Sp.DocDate} >= date(2024,04,01)and {Sp.DocDate} <= date(2025,03,31) and {SP.SPId} = {SPDet.SPId}",
         R"(substr("SP"."DocDate", 1, 10) >= ? AND substr("SP"."DocDate", 1, 10) <= ? AND "SP"."SPId" = "SPDet"."SPId")",
         "'2024-04-01';'2025-03-31';"},
        {"Date(2024,4,1) <= {SP.DocDate}", R"(? <= substr("SP"."DocDate", 1, 10))", "'2024-04-01';"},
        {"{TrnTmp.TmpId} = 7 and {TrnDetTmp.TmpId} = 7 And {TrnTmp.TrnId} = {TrnDetTmp.TrnId}",
         R"("TrnTmp"."TmpId" = ? AND "TrnDetTmp"."TmpId" = ? AND "TrnTmp"."TrnId" = "TrnDetTmp"."TrnId")", "7;7;"},
        {"({SP.DocId} = 164 or {SP.DocId} = 165)and {SP.NewId} = 1",
         R"((("SP"."DocId" = ? OR "SP"."DocId" = ?)) AND "SP"."NewId" = ?)", "164;165;1;"},
        {"{SP.SPId} = {SPDet.SPId} and {ActMst.ActId} = 31", R"("SP"."SPId" = "SPDet"."SPId" AND "ActMst"."ActId" = ?)",
         "31;"},
    };
    for (const auto& c : cases) {
        const auto t = TranslateSelection(QString::fromUtf8(c.formula), kTables);
        // ASSERT stops at the first refused case and prints the piece and reason, since a refused
        // case has no condition to compare.
        ASSERT_TRUE(t.condition) << c.formula << ": refused at " << t.refusal.piece.toStdString() << " ("
                                 << t.refusal.reason.toStdString() << ")";
        EXPECT_EQ(t.condition->sql.toStdString(), c.sql) << c.formula;
        EXPECT_EQ(show(t.condition->params), c.params) << c.formula;
    }
}

// What is not understood is refused, naming the piece; nothing of it can reach the statement.
TEST(SelectionFormula, EverythingElseIsRefusedNamingThePiece)
{
    struct Case {
        const char* formula;
        const char* piece;
    };
    // The piece is the text from where understanding stopped, sometimes up to the end. For "0x10",
    // the 0 is read as a number and "x10" is left over. An unclosed bracket, a trailing "and" or a
    // missing closing brace refuses the whole formula.
    const Case cases[] = {
        {"{SP.SPId} = 1; DROP TABLE SP", "; DROP TABLE SP"},
        {"{SP.SPId} = 1 -- comment", "-"},
        {"{SP.SPId} = 1 /* x */", "/* x */"},
        {"{SP.DocPref} = 'a' || 'b'", "|| 'b'"},
        {"{SP.SPId} = 1 union select 1", "union"},
        {"{SP.Password} = 'x'", "{SP.Password}"},
        {"{UserMst.UserPass} = 'x'", "{UserMst.UserPass}"},
        {"{SP.SPId\"} = 1", "{SP.SPId\"}"},
        {"{@Heading} = 'x'", "{@Heading}"},
        {"{?Party} = 'x'", "{?Party}"},
        {"{SP.SPId} in [1, 2]", "in"},
        {"not ({SP.SPId} = 1)", "not"},
        {"ToText({SP.SPId}) = '5'", "ToText"},
        {"{SP.DocPref} = 'unclosed", "'unclosed"},
        {"{SP.DocDate} = Date(2024,13,01)", "Date"},
        {"{SP.DocDate} = Date(2024,4)", ")"},
        {"{SP.DocDate} = Date(2024,4,1.5)", "1.5"},
        {"{SP.SPId} = 5 {SP.SPId}", "{SP.SPId}"},
        {"{SP.SPId} = 0x10", "x10"},
        {"({SP.SPId} = 5", "({SP.SPId} = 5"},
        {"{SP.SPId} = 5 and", "{SP.SPId} = 5 and"},
        {"{SP.SPId}", "{SP.SPId}"},
        {"{SP.SPId} == 5", "="},
        {"{SP.SPId} = 5)", ")"},
        {"{SP.SPId = 5", "{SP.SPId = 5"},
    };
    for (const auto& c : cases) {
        const auto t = TranslateSelection(QString::fromUtf8(c.formula), kTables);
        // The ternary keeps the failure message buildable when condition is empty, which is the
        // expected outcome.
        EXPECT_FALSE(t.condition) << c.formula << " was taken as " << (t.condition ? t.condition->sql.toStdString() : "");
        EXPECT_EQ(t.refusal.piece.toStdString(), c.piece) << c.formula;
        EXPECT_FALSE(t.refusal.reason.isEmpty()) << c.formula;
    }
}

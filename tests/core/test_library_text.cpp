/*
 * Checks the library's text helpers through tables of cases: repeating, fitting and padding text,
 * filtering number keys, spelling numbers, cleaning strings, purchase codes, half-width and
 * printed alignment, month lengths and rounding to steps. Each row holds its inputs, the expected
 * result and often a reason streamed into the failure message. The alignment tests share a fixture
 * whose scripted prompt records each message shown, so they check that valid input shows none and
 * that a bad alignment shows exactly one.
 */
#include "TestSupport.h"

#include "library/CompanySettings.h"
#include "library/TextLayout.h"
#include "library/Weights.h"
#include "library/YearDates.h"

#include <QFont>
#include <QFontMetricsF>

TEST(LibraryText, RepeatFitAndPad)
{
    EXPECT_EQ(RepeatText("ab", 3), "ababab");
    EXPECT_EQ(RepeatText("ab", 0), "");
    EXPECT_EQ(RepeatText("ab", -2), "");

    struct Case { const char* text; int width; const char* side; const char* expected; const char* why; };
    // The rows fix the order of the checks: a text at least as long as the width is cut to its
    // first width characters before the side is read, so only a shorter text depends on the side
    // letter, matched in either case; "ab" in 4 on side "l" gets 4 - 2 = 2 blanks in front.
    const Case fits[] = {
        {"abcde", 3, "L", "abc", "a longer text is cut whatever the side"},
        {"abcde", 3, "x", "abc", "a longer text is cut even with an unknown side"},
        {"ab", 4, "l", "  ab", "blanks in front, side in small letters"},
        {"ab", 4, "R", "ab  ", "blanks behind"},
        {"ab", 4, "C", "", "a shorter text with an unknown side"},
        {"abc", 3, "Q", "abc", "as long as the width"},
    };
    for (const auto& c : fits)
        EXPECT_EQ(FitText(c.text, c.width, c.side), c.expected) << c.why;

    struct Pad { int width; const char* text; const char* fill; const char* left; const char* right; };
    // Worked: width 5 and "ab" leave 3 places, and "-=" is repeated 3 times, so the result has 8
    // characters, wider than the width; a text longer than the width is cut to its first width
    // characters on both sides.
    const Pad pads[] = {
        {6, "abc", "*", "***abc", "abc***"},
        {2, "abcd", "*", "ab", "ab"},
        {5, "ab", "-=", "-=-=-=ab", "ab-=-=-="},   // the fill text is repeated, not cut
        {3, "abc", "*", "abc", "abc"},
    };
    for (const auto& p : pads) {
        EXPECT_EQ(PadLeftWith(p.width, p.text, p.fill), p.left) << p.text << " in " << p.width;
        EXPECT_EQ(PadRightWith(p.width, p.text, p.fill), p.right) << p.text << " in " << p.width;
    }
}

TEST(LibraryText, KeysDigitsAndWords)
{
    struct Key { const char* text; int key; int expected; };
    // The filter returns the key to accept it and 0 to drop it: the point (46) is refused on
    // "12.5", which already holds one, but accepted on " 12 "; '7' and 8 pass, a letter and the
    // minus sign (45) are dropped, and on an empty text 26 passes while 27 does not.
    const Key keys[] = {{"12.5", 46, 0}, {" 12 ", 46, 46}, {"12", 8, 8}, {"12", '7', '7'},
                        {"12", 'a', 0},  {"12", 45, 0},    {"", 26, 26}, {"", 27, 0}};
    for (const auto& k : keys)
        EXPECT_EQ(FilterNumericKey(k.text, k.key), k.expected) << k.text << " / " << k.key;

    EXPECT_EQ(DigitsInWords(12.5), "** One Two Point Five **");
    EXPECT_EQ(DigitsInWords(-40), "** Four Zero **") << "the sign gives no word";
    EXPECT_EQ(DigitsInWords(0), "** Zero **");

    EXPECT_EQ(SplitNumber(12.75), 0);
    EXPECT_FALSE(AlwaysFalse(true));
    EXPECT_TRUE(AlwaysTrue());
    EXPECT_EQ(AlwaysOneText(), "1");
    EXPECT_EQ(FixedZero() + FixedZeroB(), 0);
    EXPECT_EQ(FixedHundred(), 100);

    struct Words { double amount; int style; const char* expected; };
    // The fraction is read as two digits of hundredths: .5 is 50 and gives "Fifty-", .05 is 5 and
    // gives "Five", and a value below 1 starts at "Point". The spacing and trailing hyphens belong
    // to the expected text, so any change in how words are joined breaks these rows.
    const Words words[] = {
        {0, 0, "Zero"},
        {125, 0, "One Hundred  Twenty- Five"},
        {125.5, 0, "One Hundred  Twenty- Five Point Fifty-"},
        {12.05, 0, "Twelve Point Five"},
        {0.75, 0, "Point Seventy- Five"},
        {-12.75, 0, "Negative Twelve Point Seventy- Five"},
        {100000, 1, " One Hundred  Thousand "},
        {-3, 1, "Negative  Three"},
        {5, 2, "Conversion Value is incorrect"},
        {0, 7, "Zero"},
    };
    for (const auto& w : words)
        EXPECT_EQ(NumInWords(w.amount, w.style), w.expected) << w.amount << " style " << w.style;
}

TEST(LibraryText, CleanUpsAndLabels)
{
    EXPECT_EQ(CrLfToSpace("a\r\nb\r\nc"), "a b c");
    // A carriage return at the very end, with nothing after it, still becomes one blank.
    EXPECT_EQ(CrLfToSpace("a\rxb\r"), "a b ") << "the character after a carriage return goes with it";
    EXPECT_EQ(CrLfToSpace("a\nb"), "a\nb");

    EXPECT_EQ(StripApostrophes("  O'Brien's Tools  "), "OBriens Tools");
    EXPECT_EQ(StripApostrophes(" ' x ' "), "x");

    const QString text = QStringLiteral("a-b-c-d");
    EXPECT_EQ(ReplaceChar(text, "-", "+"), "a+b+c+d");
    EXPECT_EQ(ReplaceChar(text, "-", "+").size(), text.size());
    EXPECT_EQ(ReplaceChar(text, "-", ""), "abcd");
    EXPECT_EQ(ReplaceChar(text, "-", "").size(), text.size() - 3);
    EXPECT_EQ(ReplaceChar(text, "/", ""), text);

    struct Code { const char* name; double value; int length; const char* expected; const char* why; };
    // Worked: the initials of "Shree Ganesh Traders" are S, G and T, and length 5 adds two "0";
    // 305 is then written by taking each digit as an index into the ten-letter key, 3 to D, 0 to A
    // and 5 to F, giving "SGT00DAF". Half values round to the even whole number: 12.5 gives 12,
    // "BC", and 13.5 gives 14, "BE".
    const Code codes[] = {
        {"Shree Ganesh Traders", 305, 3, "SGTDAF", "as many initials as the length: no 0"},
        {"Shree Ganesh Traders", 305, 5, "SGT00DAF", "filled with 0 on the right"},
        {"Shree Ganesh Traders", 305, 2, "SGDAF", "cut to the length"},
        {"Shree  Ganesh", 12.5, 2, "SGBC", "a double blank adds nothing; 12.5 rounds to the even 12"},
        {"Ab", 13.5, 1, "ABE", "13.5 rounds to 14"},
    };
    for (const auto& c : codes)
        EXPECT_EQ(GetPurCode(c.name, c.value, c.length, "ABCDEFGHIJ"), c.expected) << c.why;

    EXPECT_EQ(MetalQualityName(1), "Pure Gold");
    EXPECT_EQ(MetalQualityName(12), "Sil Kolahpuri");
    EXPECT_EQ(MetalQualityName(14), "Fancy Payal");
    EXPECT_EQ(MetalQualityName(0), "Not");
    EXPECT_EQ(MetalQualityName(15), "Not");
}

class LibraryAlignment : public ::testing::Test {
protected:
    prompt::ScriptedPrompt prompts;
};

TEST_F(LibraryAlignment, HalfWidthColumns)
{
    struct Case { int width; const char* text; int alignment; const char* expected; };
    // The result is twice the width in characters: "abcd" centred in 4 gets (8 - 4) / 2 = 2 blanks
    // on each side, and "abc" gets 5 blanks split 3 in front and 2 behind.
    const Case cases[] = {
        {4, "abcd", 0, "abcd    "},
        {4, "abc", 0, "abc     "},   // odd: a blank behind, then 2 x (4 - 2)
        {4, "abc", 1, "     abc"},   // odd: a blank in front
        {4, "abcd", 2, "  abcd  "},
        {4, "abc", 2, "   abc  "},
        {1, "abcdef", 0, "abcdef"},  // wider than the width: nothing cut, no blanks
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignHalfWidth(c.width, c.text, c.alignment), c.expected) << c.text << " " << c.alignment;
    // No valid alignment shows a message, so the single message counted below belongs to alignment
    // 3.
    EXPECT_TRUE(prompts.empty());

    EXPECT_EQ(AlignHalfWidth(4, "ab", 3), "");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Alignment value is wrong 0=Left , 1=Right , 2=Center");
    EXPECT_EQ(prompts.last().title, "Error");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
}

TEST_F(LibraryAlignment, PrintedWidth)
{
    // The width w is measured with the same metrics the function receives, so the checks hold
    // whatever font the system finds for this family name.
    QFont font(QStringLiteral("Monospace"));
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QString text = QStringLiteral("Bearing");
    const double w = metrics.horizontalAdvance(text);
    QPointF at;

    // The width has 40 of slack: left alignment starts at 100, right at 100 + 40 = 140 and centre
    // at 100 + 40 / 2 = 120, while the vertical position is passed through unchanged.
    EXPECT_EQ(PrintFitText(100, w + 40, text, 0, 7, metrics, &at), text);
    EXPECT_EQ(at, QPointF(100, 7));
    EXPECT_EQ(PrintFitText(100, w + 40, text, 1, 7, metrics, &at), text);
    EXPECT_DOUBLE_EQ(at.x(), 140);
    EXPECT_EQ(PrintFitText(100, w + 40, text, 2, 9, metrics, &at), text);
    EXPECT_DOUBLE_EQ(at.x(), 120);
    EXPECT_DOUBLE_EQ(at.y(), 9);

    at = {};
    const QString cut = PrintFitText(50, w - 1, text, 1, 3, metrics, &at);
    EXPECT_TRUE(text.startsWith(cut));
    EXPECT_LT(cut.size(), text.size());
    EXPECT_LE(metrics.horizontalAdvance(cut), w - 1);
    EXPECT_GT(metrics.horizontalAdvance(text.left(cut.size() + 1)), w - 1) << "the longest beginning that fits";
    EXPECT_EQ(at, QPointF(50, 3)) << "a cut text starts at the left position whatever the alignment";
    EXPECT_EQ(PrintFitText(0, w, text, 2, 4, metrics, &at), text) << "exactly as wide as the width: it fits";
    EXPECT_EQ(at, QPointF(0, 4)) << "but is not narrower, so it is not centred";
    EXPECT_TRUE(prompts.empty());

    EXPECT_EQ(PrintFitText(0, w + 40, text, 5, 0, metrics, &at), "");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Error");
}

TEST(LibraryDates, MonthLengths)
{
    struct Case { const char* name; int month; int year; int byName; int byNumber; };
    // Worked: 1900 is divisible by 4 but not by 400, so February has 29 days by name and 28 by
    // number, while 2000 has 29 both ways. A month name in small letters or shortened, and the
    // numbers 0 and 13, give 0.
    const Case cases[] = {
        {"January", 1, 2023, 31, 31},   {"April", 4, 2023, 30, 30},     {"February", 2, 2024, 29, 29},
        {"February", 2, 2023, 28, 28},  {"February", 2, 1900, 29, 28},  // every fourth year by name only
        {"February", 2, 2000, 29, 29},  {"December", 12, 2023, 31, 31}, {"february", 13, 2023, 0, 0},
        {"Sept", 0, 2023, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DaysInMonth(c.name, c.year), c.byName) << c.name << " " << c.year;
        EXPECT_EQ(MonthDays(c.month, c.year), c.byNumber) << c.month << " " << c.year;
    }
}

TEST(LibraryRounding, WholeSteps)
{
    struct Case { double step; double value; int mode; double expected; const char* why; };
    // Mode 1 rounds up to the next step and mode 0 acts like it; mode 2 rounds to the nearest
    // step, a half step going up; any other mode gives 0. Worked: 0.16 in steps of 0.05 is 3
    // steps, 0.15, with a rest of 0.01, so it goes to 0.2, while 0.154 leaves 0.004 and stays at
    // 0.15.
    const Case cases[] = {
        {0.05, 0, 1, 0, "nothing to round"},
        {0.05, 0.01, 1, 0.05, "below one step: one step up"},
        {0.05, 0.02, 2, 0, "below half a step: down"},
        {0.05, 0.025, 2, 0.05, "half a step: up"},
        {0.05, 0.15, 1, 0.15, "a whole number of steps stays"},
        {0.05, 0.16, 1, 0.2, "a rest: the next step"},
        {0.05, 0.154, 1, 0.15, "a rest below a hundredth counts as none"},
        {0.25, 0.37, 2, 0.25, "nearest: down"},
        {0.25, 0.38, 2, 0.5, "nearest: up"},
        {0.5, 0.75, 0, 1.0, "mode 0 counts as mode 1"},
        {1, 0.4, 2, 0, "a rupee step, nearest"},
        {0.1, 0.3, 3, 0, "any other mode"},
    };
    // Steps such as 0.05 have no exact binary value, so the results are compared within 1e-9
    // rather than for equality.
    for (const auto& c : cases)
        EXPECT_NEAR(RoundToMultiple(c.step, c.value, c.mode), c.expected, 1e-9) << c.why;
}

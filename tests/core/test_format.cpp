/*
 * Checks the number and date helpers. FormatNum prints a figure with two decimals unless more are
 * asked for. RoundHalfAway rounds half away from zero on the decimal figure a double stands for.
 * PlainNumber prints quantities without trailing zeros. FigureFits and TypedFigureFits keep
 * figures below 1e12 in magnitude. ClampToYear and IsDateInYear check dates against a financial
 * year. The year test sets the globals gFrDt and gToDt, which IsDateInYear reads, and empties them
 * at its end so later tests start with no year.
 */
#include "TestSupport.h"

#include "Format.h"
#include "Globals.h"

#include <cmath>
#include <limits>

// Each case is a value, a decimals argument and the expected text. Both 0 and -1 decimals print
// two places, and 3 prints three. The double 2.675 lies just below 2.675, so plain binary rounding
// would give 2.67; the expected 2.68 shows the rounding works on the decimal figure.
TEST(FormatNum, Table)
{
    struct Case { double value; int decimals; const char* text; };
    const Case cases[] = {
        {12.5, 0, "12.50"}, {12.5, 3, "12.500"}, {0, 0, "0.00"}, {-3, 0, "-3.00"}, {125, -1, "125.00"},
        {0.5, 0, "0.50"}, {-12.75, 0, "-12.75"}, {1234567.891, 0, "1234567.89"},
        // halves go away from zero on the decimal value the number prints as
        {2.675, 0, "2.68"}, {1.005, 0, "1.01"}, {0.125, 0, "0.13"}, {-0.125, 0, "-0.13"}, {2.665, 2, "2.67"},
        {0.045, 2, "0.05"}, {9.995, 0, "10.00"}, {-9.995, 0, "-10.00"}, {99.9949, 0, "99.99"},
        {1.0005, 3, "1.001"}, {-0.001, 0, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNum(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value << " with " << c.decimals;
}

// Rounding reads the figure the arithmetic stands for (15 significant digits), then rounds half away
// from zero; the computed cases are held by doubles just below their half.
TEST(RoundHalfAway, RoundsTheFigureTheArithmeticStandsFor)
{
    struct Case { const char* what; double value; int decimals; double rounded; };
    // Worked case: 535.80 * 7.5 / 100 is held just below 40.185. Read to 15 significant digits it
    // is 40.1850000000000, exactly a half, so it rounds up to 40.19. By contrast, 1234.49999999999
    // already has 15 digits, so it really is below the half and stays 1234.
    const Case cases[] = {
        {"535.80 x 7.5 / 100 = 40.185 (a 165 line's duty)", 535.80 * 7.5 / 100, 2, 40.19},
        {"2 x 267.90 at 7.5 %", 2 * 267.90 * 7.5 / 100, 2, 40.19},
        {"2.675", 2.675, 2, 2.68},
        {"1.005", 1.005, 2, 1.01},
        {"0.045", 0.045, 2, 0.05},
        {"below a half stays down", 40.1849, 2, 40.18},
        {"a true 15-digit figure below the half", 1234.49999999999, 0, 1234},
        {"a negative half", -0.125, 2, -0.13},
        {"a negative computed half", -(535.80 * 7.5 / 100), 2, -40.19},
        {"a negative half rupee", -3.5, 0, -4},
        {"a half rupee", 123.5, 0, 124},
        {"line amounts summed to a half rupee (held as 6552.4999...)", 224.48 + 4893.61 + 1434.41, 0, 6553},
        {"a sum of paisa amounts", 0.1 + 0.2, 2, 0.3},
        {"carries into the next digit", 9.995, 2, 10},
        {"a large amount", 123456789012.345, 2, 123456789012.35},
        {"just below the figure bound", 999999999999.995, 2, 1e12},
        {"a large quantity to six places", 98765.4321055, 6, 98765.432106},
        {"beyond 15 digits nothing is left to round", 1e20, 2, 1e20},
        {"a negative figure that rounds to nothing is 0", -0.001, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c.value, c.decimals), c.rounded) << c.what;
    // Rounding -0.001 must give a zero with its sign bit clear, so the formatted result never
    // shows -0.00.
    EXPECT_FALSE(std::signbit(RoundHalfAway(-0.001))) << "never -0";
    EXPECT_EQ(RoundHalfAway(535.80 * 7.5 / 100), 40.19) << "the paisa is the default";
}

// These calls use the default decimals, which print two places. -0.004 rounds to zero and prints
// without a sign, matching the signbit check above.
TEST(FormatNum, ShowsTheFigureTheArithmeticStandsFor)
{
    EXPECT_EQ(FormatNum(535.80 * 7.5 / 100), "40.19");
    EXPECT_EQ(FormatNum(-(535.80 * 7.5 / 100)), "-40.19");
    // This is the largest figure FigureFits accepts, and it prints in full with no exponent.
    EXPECT_EQ(FormatNum(999999999999.99), "999999999999.99");
    EXPECT_EQ(FormatNum(-0.004), "0.00");
}

TEST(PlainNumber, QuantitiesWithoutTrailingZeros)
{
    struct Case { double value; const char* text; };
    // The cases show rounding at six places before trailing zeros and a bare point are dropped.
    // 1.0000005 gives 1.000001, and -0.0000001 becomes an unsigned 0.
    const Case cases[] = {
        {12.5, "12.5"}, {3, "3"}, {0, "0"}, {-0.0000001, "0"}, {0.000001, "0.000001"}, {1.0000005, "1.000001"},
        {0.1 + 0.2, "0.3"}, {-2.25, "-2.25"}, {123456789.5, "123456789.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(FigureBound, FiguresBelowTheBoundFit)
{
    EXPECT_TRUE(FigureFits(999999999999.99));
    EXPECT_TRUE(FigureFits(-999999999999.99));
    EXPECT_FALSE(FigureFits(1e12));
    EXPECT_FALSE(FigureFits(-1e12));
    EXPECT_FALSE(FigureFits(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(FigureFits(std::numeric_limits<double>::quiet_NaN()));

    struct Typed { const char* text; bool fits; };
    // Empty or non-numeric text counts as fitting, so only a number read from the text is held to
    // the bound. The text "1000000000000.5 ignored" is refused, so words after a leading number do
    // not exempt that number.
    const Typed typed[] = {
        {"", true}, {"abc", true}, {"999999999999.99", true}, {"12.5x", true},
        {"1000000000000", false}, {"99999999999999999999", false}, {"-1000000000000", false},
        {"1000000000000.5 ignored", false},
    };
    for (const auto& t : typed)
        EXPECT_EQ(TypedFigureFits(QString::fromLatin1(t.text)), t.fits) << t.text;
    EXPECT_FALSE(TypedFigureFits(QString(400, QLatin1Char('9')))) << "beyond a double's range is too large, not 0";
}

TEST(Spaces, CountsBelowOneGiveNothing)
{
    EXPECT_EQ(Spaces(0), QString());
    EXPECT_EQ(Spaces(-2), QString());
    EXPECT_EQ(Spaces(5), QStringLiteral("     "));
}

// ClampToYear is passed the bounds directly, while IsDateInYear reads the globals, so both are set
// to the same year. The scripted prompt collects every message for the checks.
TEST(FinancialYear, ClampAndInYear)
{
    prompt::ScriptedPrompt prompts;
    const QDate first(2003, 4, 1), last(2004, 3, 31);
    gFrDt = first;
    gToDt = last;

    EXPECT_EQ(ClampToYear(first, last, first), first);
    EXPECT_EQ(ClampToYear(first, last, last), last);
    EXPECT_EQ(ClampToYear(first, last, QDate(2003, 9, 9)), QDate(2003, 9, 9));
    EXPECT_TRUE(prompts.empty()) << "dates inside the year pass silently";

    // A date one day outside the year is moved to the nearer bound. One message names that bound
    // in dd-MM-yyyy form.
    EXPECT_EQ(ClampToYear(first, last, first.addDays(-1)), first);
    EXPECT_EQ(prompts.last().text, "Date is ealier than the selected financial year. 01-04-2003 will be assigned.");
    EXPECT_EQ(prompts.last().title, "Validation message");
    EXPECT_EQ(ClampToYear(first, last, last.addDays(1)), last);
    EXPECT_EQ(prompts.last().text, "Date is after the selected financial year. 31-03-2004 will be assigned.");

    EXPECT_TRUE(IsDateInYear(first));
    EXPECT_TRUE(IsDateInYear(last));
    EXPECT_FALSE(IsDateInYear(first.addDays(-1)));
    EXPECT_FALSE(IsDateInYear(last.addDays(1)));
    gFrDt = gToDt = QDate();
}

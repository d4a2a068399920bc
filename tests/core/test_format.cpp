#include "TestSupport.h"

#include "Format.h"
#include "Globals.h"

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

TEST(Spaces, CountsBelowOneGiveNothing)
{
    EXPECT_EQ(Spaces(0), QString());
    EXPECT_EQ(Spaces(-2), QString());
    EXPECT_EQ(Spaces(5), QStringLiteral("     "));
}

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

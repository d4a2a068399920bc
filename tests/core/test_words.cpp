/*
 * Checks the spelling of amounts and the padding of text. AmtInWords is checked in style 0 (rupees
 * and paise, lakh, crore and arab) and style 1 (million and thousand, no currency words), along
 * with its rounding to paise and its text for a wrong style. AlignText pads or cuts text to a
 * width. Expected strings are matched letter for letter, doubled spaces and hyphens after tens
 * included.
 */
#include "TestSupport.h"

#include "Words.h"

TEST(AmtInWords, IndianStyle)
{
    struct Case { double amount; const char* words; };
    const Case cases[] = {
        {125.50, "Rupees One Hundred  Twenty- Five And Paise Fifty-"},
        {305, "Rupees Three Hundred  Five"},
        {1015, "Rupees One Thousand  Fifteen"},
        {100000, "Rupees One Lakh"},
        {110000, "Rupees One Lakh  Ten Thousand"},
        {120000, "Rupees One Lakh  Twenty- Thousand"},
        {21000, "Rupees Twenty- One Thousand"},
        {1234567.89, "Rupees Twelve Lakh  Thirty- Four Thousand  Five Hundred  Sixty- Seven And Paise Eighty- Nine"},
        {10000000, "Rupees One Crore"},
        {0.05, "Paise Five"},
        {0.5, "Paise Fifty-"},
        {-12.75, "Negative Rupees Twelve And Paise Seventy- Five"},
        {0, "Zero Ruppes"},
        {20, "Rupees Twenty-"},
        {19.10, "Rupees Nineteen And Paise Ten"},
        {1000000000, "Rupees One Arab"},
        // a fraction is rounded to paise as the figure shows, halves away from zero
        {0.125, "Paise Thirteen"},
        {0.135, "Paise Fourteen"},
        // 535.80 x 7.5 / 100 is 40.185 (held as 40.18499...): it shows 40.19 and is spelt so
        {535.80 * 7.5 / 100, "Rupees Fourty- And Paise Nineteen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmtInWords(c.amount, 0), QString::fromLatin1(c.words)) << c.amount;
}

TEST(AmtInWords, FractionRoundingToAWholeRupeeIsCarried)
{
    struct Case { double amount; long style; const char* words; };
    const Case cases[] = {
        {0.999, 0, "Rupees One"},
        {1.999, 0, "Rupees Two"},
        {9.9999, 0, "Rupees Ten"},
        {99999.996, 0, "Rupees One Lakh"},
        {0.995, 0, "Rupees One"},            // 99.5 paise: the half goes up to a whole rupee
        {0.985, 0, "Paise Ninety- Nine"},    // 98.5 paise: the half goes up, as 0.985 shows 0.99
        {-1.999, 0, "Negative Rupees Two"},
        {0.999, 1, " One"},
        {0.004, 0, "Zero Ruppes"},           // nothing is left once rounded to paise
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmtInWords(c.amount, c.style).toStdString(), c.words) << c.amount << " style " << c.style;
}

// An unknown style such as 7 gives the error text whatever the sign of the amount.
TEST(AmtInWords, InternationalStyleAndWrongStyle)
{
    EXPECT_EQ(AmtInWords(1234567.89, 1),
              " One Million  Two Hundred  Thirty- Four Thousand  Five Hundred  Sixty- Seven and  Eighty- Nine");
    EXPECT_EQ(AmtInWords(100000, 1), " One Hundred  Thousand ");
    EXPECT_EQ(AmtInWords(1000001, 1), " One Million  One");
    EXPECT_EQ(AmtInWords(125, 7), "Conversion Value is incorrect");
    EXPECT_EQ(AmtInWords(-125, 7), "Conversion Value is incorrect");
}

// Align 0 pads on the right, 1 on the left, and 2 on both sides with the odd space on the right
// ("abc" in 10 gives 3 spaces before and 4 after). Text longer than the width is cut to its first
// letters.
TEST(AlignText, Table)
{
    prompt::ScriptedPrompt prompts;
    struct Case { int width; const char* text; long align; const char* result; };
    const Case cases[] = {
        {10, "abc", 0, "abc       "}, {10, "abc", 1, "       abc"}, {10, "abc", 2, "   abc   "},
        {4, "abcdef", 1, "abcd"}, {6, "ab", 2, "  ab  "}, {3, "abc", 2, "abc"}, {0, "abc", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlignText(c.width, QString::fromLatin1(c.text), c.align), QString::fromLatin1(c.result))
            << c.width << " " << c.text << " " << c.align;
    EXPECT_TRUE(prompts.empty());
    // An align of 3 returns empty text and shows one box titled Error.
    EXPECT_EQ(AlignText(5, "x", 3), QString());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Alignment value is wrong 0=Left , 1=Right , 2=Center");
    EXPECT_EQ(prompts.last().title, "Error");
}

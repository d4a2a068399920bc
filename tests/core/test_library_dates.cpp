/*
 * Tests the library's financial-year date helpers on the demo company opened on year 1. It covers
 * the default date offered for a new document, clamping and checking dates against the open year,
 * finding and opening the previous year's database, and reading day-first date text. The fixture
 * keeps the first days of years 1 and 2 and resets the global last document date after each test.
 * Prompts raised by the helpers are recorded, so each case can assert whether a message appeared
 * and its text, title and icon.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "library/YearDates.h"

#include <filesystem>

namespace {

// The demo company has two financial years, each in its own year file; year 2 begins the day after
// year 1 ends.
class LibraryDateTest : public ProgramFolderTest {
protected:
    QDate y1, y2;

    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        y1 = gFrDt;
        // y2 is derived from gToDt, so it depends on openCompany(1) having set the year globals
        // first.
        y2 = gToDt.addDays(1);
    }

    void TearDown() override
    {
        // gLastDocDate is global and read by GetDefaultDate, so leaving it set would change the
        // result of later tests.
        gLastDocDate = QDate();
        ProgramFolderTest::TearDown();
    }
};

} // namespace

TEST_F(LibraryDateTest, DatesKeptInTheYear)
{
    const QDate today = QDate::currentDate();
    struct Case { int from; int to; int lastDoc; int expected; const char* why; };
    const Case cases[] = {
        {-10, 10, 3, 3, "the last document's date within the year"},
        {-10, 10, 30, 0, "a last document date outside the year: today"},
        {5, 40, 99, 5, "today before the year: its first day"},
        {-40, -5, 99, -5, "today after the year: its last day"},
    };
    for (const auto& c : cases) {
        gFrDt = today.addDays(c.from);
        gToDt = today.addDays(c.to);
        gLastDocDate = c.lastDoc == 99 ? QDate() : today.addDays(c.lastDoc);
        EXPECT_EQ(GetDefaultDate(), today.addDays(c.expected)) << c.why;
    }
    gFrDt = gToDt = QDate();
    EXPECT_EQ(GetDefaultDate(), today) << "no year open";

    // A fixed year is needed for the limit cases, since the loop above left the globals pointing
    // at the all-null year.
    gFrDt = y1;
    gToDt = y2.addDays(-1);
    struct Limit { QDate date; QDate expected; bool inYear; };
    // The last row shows that a date before the year is moved to the year's last day by
    // LimitToYearEnd, not to its first.
    const Limit limits[] = {
        {y1, y1, true}, {y1.addDays(100), y1.addDays(100), true}, {gToDt, gToDt, true},
        {gToDt.addDays(1), gToDt, false}, {y1.addDays(-1), gToDt, false},   // before the year too: its last day
    };
    for (const auto& l : limits) {
        EXPECT_EQ(LimitToYearEnd(l.date), l.expected) << l.date.toString(Qt::ISODate).toStdString();
        prompts.clear();
        EXPECT_EQ(CheckDateInYear(l.date), l.inYear);
        // A prompt is expected exactly when the date falls outside the year.
        EXPECT_EQ(prompts.empty(), l.inYear);
        if (!l.inYear) {
            EXPECT_EQ(prompts.last().text, "Date is out of financial year");
            EXPECT_EQ(prompts.last().title, "Validation Message");
            EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
        }
    }

    prompts.clear();
    // A date one day before the year comes back as its first day with one warning; a date inside
    // the year comes back unchanged and adds no prompt.
    EXPECT_EQ(ClampDateToYear(y1, gToDt, y1.addDays(-1)), y1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("Date is ealier than the selected financial year. "));
    EXPECT_EQ(ClampDateToYear(y1, gToDt, y1.addDays(7)), y1.addDays(7));
    EXPECT_EQ(prompts.shown().size(), 1u);
}

TEST_F(LibraryDateTest, PreviousFinancialYear)
{
    auto& sys = *gcnSys;
    EXPECT_TRUE(HasPreviousYear(y2, 1, 2, sys));
    EXPECT_FALSE(HasPreviousYear(y1, 1, 1, sys));
    EXPECT_FALSE(HasPreviousYear(y2.addDays(1), 1, 2, sys)) << "a year that does not end the day before";
    // The second argument selects the company; company 2 has no year that ends the day before y2.
    EXPECT_FALSE(HasPreviousYear(y2, 2, 2, sys)) << "another company";

    auto previous = OpenPreviousYearDb(y2, 1, 2, sys);
    ASSERT_TRUE(previous);
    EXPECT_EQ(std::filesystem::path(previous->path()).filename(), "T11.sdb");
    // The previous year is opened on a separate connection, so the open year's connection is left
    // as it is.
    EXPECT_NE(previous.get(), gcnYear.get()) << "a connection of its own";
    EXPECT_EQ(previous->query("SELECT count(*) FROM SP").at(0, 0).toInt(), 0);
    EXPECT_FALSE(OpenPreviousYearDb(y1, 1, 1, sys));
    EXPECT_TRUE(prompts.empty());

    // Pointing the previous year's row at a missing file makes the open fail with one prompt that
    // names the file.
    sys.execute("UPDATE OldMst SET DbName = ' Gone.sdb ' WHERE OldId = 1");
    EXPECT_FALSE(OpenPreviousYearDb(y2, 1, 2, sys));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/19 Last connection) "));
    EXPECT_TRUE(prompts.last().text.contains("Gone.sdb"));
    EXPECT_EQ(prompts.last().title, "Information message");
}

TEST_F(LibraryDateTest, DayFirstReading)
{
    struct Case { const char* text; QDate expected; const char* why; };
    // The last case shows that the day comes from the first two characters, so "2024-03-05" yields
    // day 20 rather than 5.
    const Case cases[] = {
        {"05/03/2024", QDate(2024, 3, 5), "day first"},
        {"13-03-2024", QDate(2024, 3, 13), "with hyphens"},
        {"7/3/2024", QDate(2024, 3, 7), "single digits"},
        {"31/01/2024", QDate(2024, 1, 31), "the last day of a month"},
        {"05-Mar-2024", QDate(2024, 3, 5), "a month name"},
        {"2024-03-05", QDate(2024, 3, 20), "the day is always the number in the first two characters"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayFirstDate(c.text), c.expected) << c.why;
    // Empty text gives an invalid date without a prompt, while unreadable text or an impossible
    // day such as 31 February raises one prompt each.
    EXPECT_FALSE(DayFirstDate("").isValid());
    EXPECT_TRUE(prompts.empty());

    EXPECT_FALSE(DayFirstDate("someday").isValid());
    EXPECT_FALSE(DayFirstDate("31/02/2024").isValid());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/02) "));
    EXPECT_EQ(prompts.last().title, "Informative message");
}

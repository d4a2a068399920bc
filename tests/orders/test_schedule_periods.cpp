// The period store and the checks of a schedule, without a window or a file: a period row's check
// with the interval test against the line's other periods, the store's keys and line serials, and
// the checks before saving in their order.

#include "Schedule.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// Table-driven gtest cases exercise the schedule helpers from Schedule.h directly. jan and row
// build PeriodRow values from real January 2026 dates, and twoLines stores them under line
// serials. Each case then compares the refusal from CheckPeriodRow or ValidateSchedule against
// exact text and title, and where given the field and grid index. Every case starts from a fresh
// base store or a copy of the base schedule, so no case's change reaches the next. The store tests
// also trace keys and line totals through store, removeLine, removeKey and clear.
QDate jan(int day)
{
    return QDate(2026, 1, day);
}

// Fills a row the way a user would: month name and number come from the from date, and both dates
// become text through PeriodDateText. With key 0, store adds a new period; with a stored key, it
// replaces that period.
PeriodRow row(const QDate& from, const QDate& to, double qty = 5, int key = 0)
{
    PeriodRow r;
    r.monthName = MonthName(from.month());
    r.month = from.month();
    r.fromText = PeriodDateText(from);
    r.toText = PeriodDateText(to);
    r.qty = qty;
    r.key = key;
    return r;
}

// Line 1 has 10..15 January; line 2 the whole of January.
PeriodStore twoLines(int& line1Key)
{
    PeriodStore s;
    // The key is handed back so a case can pose as this same period being edited, which must not
    // clash with itself.
    line1Key = s.store(row(jan(10), jan(15)), 1);
    s.store(row(jan(1), jan(31)), 2);
    return s;
}

TEST(SchedulePeriods, APeriodMayShareNoDayWithAnotherPeriodOfItsLine)
{
    int key = 0;
    const PeriodStore store = twoLines(key);
    struct Case {
        const char* name;
        PeriodRow row;
        bool refused;
    };
    const Case cases[] = {
        {"before it", row(jan(1), jan(9)), false},
        {"right after it", row(jan(16), jan(20)), false},
        {"overlapping its start", row(jan(5), jan(10)), true},
        {"overlapping its end", row(jan(15), jan(20)), true},
        {"inside it", row(jan(11), jan(12)), true},
        // None of the dates of this row falls inside the earlier period, yet it covers it whole.
        {"enclosing it", row(jan(5), jan(20)), true},
        {"a single day on its first day", row(jan(10), jan(10)), true},
        {"the period itself, changed in place", row(jan(9), jan(16), 7, key), false},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckPeriodRow(c.row, store, 1);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
        if (refusal) {
            EXPECT_EQ(refusal->text, QStringLiteral("Schedule of this Date for selected product already defined."));
            EXPECT_EQ(refusal->title, QStringLiteral("Validation Message"));
        }
    }
    // Line 2 covers the whole month, but only the periods of the row's own line count.
    EXPECT_FALSE(CheckPeriodRow(row(jan(1), jan(9)), store, 1));
    EXPECT_TRUE(CheckPeriodRow(row(jan(1), jan(9)), store, 2));

    // The date picker's test: any other period of the line, above or below the row.
    EXPECT_TRUE(PeriodDateTaken(jan(12), store, 1, 0));
    EXPECT_FALSE(PeriodDateTaken(jan(12), store, 1, key)) << "the row's own period";
    // The 16th is the day after 10..15 ends, so it is free.
    EXPECT_FALSE(PeriodDateTaken(jan(16), store, 1, 0));
}

TEST(SchedulePeriods, ARowIsRefusedByTheFirstCheckItFailsAndAStoredRowKeepsItsKey)
{
    const PeriodStore empty;
    // These dates run backwards, which would otherwise be refused, so a month of 0 must stop every
    // later check.
    PeriodRow noMonth = row(jan(3), jan(1));
    noMonth.month = 0;
    EXPECT_FALSE(CheckPeriodRow(noMonth, empty, 1)) << "a row without a month is neither checked nor stored";

    struct Case {
        const char* name;
        PeriodRow row;
        const char* text;
        const char* title;
    };
    PeriodRow noFrom = row(jan(3), jan(4));
    noFrom.fromText.clear();
    PeriodRow noTo = row(jan(3), jan(4));
    // There is no 31 February, so a to text that does not parse counts as an empty to date.
    noTo.toText = QStringLiteral("31/Feb/2026");
    PeriodRow otherMonth = row(jan(3), jan(4));
    otherMonth.month = 2;
    PeriodRow zero = row(jan(3), jan(4), 0);
    // Each row breaks a single rule, so the expected text pins which check reports it. Only the
    // zero-quantity title spells 'message' in lower case.
    const Case cases[] = {
        {"no from date", noFrom, "Enter From Date.", "Validation Message"},
        {"no date in the to cell", noTo, "Enter To Date.", "Validation Message"},
        {"a month that is not the dates'", otherMonth, "'Month of From Date' is not matching with Month selected.",
         "Validation Message"},
        {"a to date in another month", row(jan(3), QDate(2026, 2, 4)),
         "'Month of To Date' is not matching with Month selected.", "Validation Message"},
        {"a to date in another year", row(jan(3), QDate(2027, 1, 4)),
         "'Year of To Date' is not matching with 'Year of From Date'.", "Validation Message"},
        {"no quantity", zero, "Quantity can not be zero.", "Validation message"},
        {"the dates the wrong way round", row(jan(9), jan(4)), "From Date can not be greater than to date.",
         "Validation Message"},
    };
    for (const Case& c : cases) {
        const auto refusal = CheckPeriodRow(c.row, empty, 1);
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->text, QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(refusal->title, QString::fromLatin1(c.title)) << c.name;
        EXPECT_EQ(refusal->icon, prompt::Icon::Information) << c.name;
    }

    PeriodStore s;
    const int first = s.store(row(jan(1), jan(5), 4), 1);
    const int second = s.store(row(jan(6), jan(9), 6), 1);
    // Totals add the quantities of one line: 4 + 6 = 10.
    EXPECT_EQ(s.lineTotal(1), 10);
    // Stored again under its key: changed in place, the total follows.
    EXPECT_EQ(s.store(row(jan(2), jan(5), 1, first), 1), first);
    EXPECT_EQ(s.entries().size(), 2u);
    EXPECT_EQ(s.find(first)->from, jan(2));
    EXPECT_EQ(s.lineTotal(1), 7);
    // Replacing a period uses up no key, so the next key follows the second one handed out.
    EXPECT_EQ(s.nextKey(), second + 1);
}

TEST(SchedulePeriods, RemovingALineKeepsEveryOtherPeriodWithItsLine)
{
    PeriodStore s;
    s.store(row(jan(1), jan(2), 1), 1);
    s.store(row(jan(1), jan(2), 2), 2);
    s.store(row(jan(3), jan(4), 3), 2);
    s.store(row(jan(1), jan(2), 4), 3);
    s.removeLine(2, 3);
    EXPECT_EQ(s.lineTotal(1), 1);
    EXPECT_EQ(s.lineTotal(2), 4) << "the third line's period is now under serial 2";
    EXPECT_EQ(s.ofLine(3).size(), 0u);
    EXPECT_EQ(s.entries().size(), 2u);

    // removeKey reports whether a period was found; key 999 was never handed out.
    EXPECT_TRUE(s.removeKey(s.ofLine(1).at(0).key));
    EXPECT_FALSE(s.removeKey(999));
    s.clear();
    EXPECT_TRUE(s.empty());
    // clear also restarts the key sequence at 1.
    EXPECT_EQ(s.nextKey(), 1);
}

TEST(SchedulePeriods, MonthsAndScheduleTypesAreWholeNamesInAnyCase)
{
    // Month names are trimmed and matched in any case but must be whole, so an abbreviation yields
    // 0.
    EXPECT_EQ(MonthNumber(QStringLiteral("  january ")), 1);
    EXPECT_EQ(MonthNumber(QStringLiteral("DECEMBER")), 12);
    EXPECT_EQ(MonthNumber(QStringLiteral("Jan")), 0);
    // Schedule type codes are strings: weekly maps to "3" and code "4" to Daily. An unknown name
    // or an empty code yields an empty string.
    EXPECT_EQ(ScheduleTypeCode(QStringLiteral(" weekly")), QStringLiteral("3"));
    EXPECT_EQ(ScheduleTypeCode(QStringLiteral("Fortnightly")), QString());
    EXPECT_EQ(ScheduleTypeName(QStringLiteral("4")), QStringLiteral("Daily"));
    EXPECT_EQ(ScheduleTypeName(QString()), QString());
    // Period dates are written as two-digit day, short month name and four-digit year, and are
    // parsed back from the same form.
    EXPECT_EQ(PeriodDate(QStringLiteral("05/Mar/2026")), QDate(2026, 3, 5));
    EXPECT_EQ(PeriodDateText(QDate(2026, 3, 5)), QStringLiteral("05/Mar/2026"));
}

TEST(SchedulePeriods, TheChecksBeforeSavingComeInTheirOrder)
{
    DeliverySchedule ok;
    ok.schNo = QStringLiteral("4");
    ok.partyId = 31;
    ok.orderDate = jan(5);
    ok.schDate = jan(5);
    ok.frDt = jan(5);
    ok.toDt = QDate(2026, 3, 31);
    ok.lines = {{1, 1, {}, {}, {}, 1, 95}, {2, 2, {}, {}, {}, 10, 160}};
    // The one period, 1..10 February, lies inside the 5 January..31 March range, which the range
    // cases below push past on either side.
    ok.periods = {{1, QStringLiteral("February"), QDate(2026, 2, 1), QDate(2026, 2, 10), 10, 2, 2}};
    EXPECT_TRUE(ValidateSchedule(ok));
    DeliverySchedule longest = ok;
    longest.schNo = QStringLiteral("999999999999999999");
    // Eighteen nines are accepted; twenty are refused further down.
    EXPECT_TRUE(ValidateSchedule(longest)) << "18 digits fit";

    struct Case {
        const char* name;
        std::function<void(DeliverySchedule&)> change;
        const char* text;
        ScheduleField field;
        int index;
    };
    // Several cases break two rules at once, so the expected message shows which check runs first.
    // A blank number beats a missing order, the schedule date is checked before the from date, and
    // an oversized number is reported ahead of the missing customer.
    const Case cases[] = {
        {"no number", [](DeliverySchedule& s) { s.schNo = QStringLiteral("  "); s.partyId = 0; }, "Enter Order No.",
         ScheduleField::Number, -1},
        {"no order picked", [](DeliverySchedule& s) { s.partyId = 0; }, "Select Customer name.",
         ScheduleField::Customer, -1},
        {"dated before the order", [](DeliverySchedule& s) { s.schDate = jan(4); s.frDt = jan(1); },
         "Schedule date should not be smaller than order date.", ScheduleField::SchDate, -1},
        {"a range from before the order", [](DeliverySchedule& s) { s.frDt = jan(4); },
         "From date should not be smaller than order date.", ScheduleField::FromDate, -1},
        {"a range the wrong way round", [](DeliverySchedule& s) { s.toDt = jan(4); s.frDt = jan(6); },
         "From Date can not be greater than to date.", ScheduleField::ToDate, -1},
        {"no lines", [](DeliverySchedule& s) { s.lines.clear(); }, "Enter atleast one product.", ScheduleField::Grid,
         -1},
        {"a line of quantity 0", [](DeliverySchedule& s) { s.lines[1].qty = 0; }, "Quantity should not be zero.",
         ScheduleField::Grid, 1},
        {"a period after the range", [](DeliverySchedule& s) { s.toDt = QDate(2026, 2, 9); },
         "Schedule date can not go beyond given date range.", ScheduleField::None, -1},
        {"a period before the range", [](DeliverySchedule& s) { s.frDt = QDate(2026, 2, 2); },
         "Schedule date can not go beyond given date range.", ScheduleField::None, -1},
        {"a number of 20 digits, after its own check",
         [](DeliverySchedule& s) { s.schNo = QStringLiteral("99999999999999999999"); s.partyId = 0; },
         "The document number is too large: it may have at most 18 digits.", ScheduleField::Number, -1},
        {"periods below the bound summing beyond it on their line",
         [](DeliverySchedule& s) { s.lines[1].qty = 1.2e12; }, "The totals of this document are too large to be saved.",
         ScheduleField::Grid, 1},
        {"a period quantity at the bound", [](DeliverySchedule& s) { s.periods[0].qty = 1e12; },
         "The totals of this document are too large to be saved.", ScheduleField::Grid, -1},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy of ok, so each expected refusal comes from that change
        // alone.
        DeliverySchedule s = ok;
        c.change(s);
        const ScheduleCheck check = ValidateSchedule(s);
        // A failed check tests false. Index -1 means the refusal blames no single grid row.
        ASSERT_FALSE(check) << c.name;
        EXPECT_EQ(check.notice.text, QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(check.field, c.field) << c.name;
        EXPECT_EQ(check.index, c.index) << c.name;
    }
}

} // namespace

/*
 * Supports the delivery schedule window. It maps month and schedule-type texts to numbers and
 * codes, and formats period dates as the period grid shows them. A PeriodStore holds the periods
 * of every item line under running keys and ties each period to its line by serial. The window
 * reads a period-grid row into a PeriodRow and checks it with CheckPeriodRow before
 * PeriodStore::store writes it. Removing an item line goes through removeLine, which renumbers the
 * periods of the later lines. Before a save, ValidateSchedule checks the whole schedule and
 * returns the first failure, with the field and line that should take the focus.
 */
#include "Schedule.h"

#include "DocNumbering.h"

#include <algorithm>

namespace {

// Every refusal here is an information notice; the title defaults to kValidationMessageCap.
Notice refusal(const char* text, const QString& title = kValidationMessageCap)
{
    return Notice{QString::fromLatin1(text), title, prompt::Icon::Information};
}

// A failed check carries the notice together with the field to focus and the line at fault (-1
// when there is none).
ScheduleCheck refused(const char* text, ScheduleField field, int index = -1,
                      const QString& title = kValidationMessageCap)
{
    ScheduleCheck c;
    c.ok = false;
    c.notice = refusal(text, title);
    c.field = field;
    c.index = index;
    return c;
}

// This overload is for notices built elsewhere, such as DocNoTooLarge and TotalTooLarge. It builds
// an empty refusal and then swaps in the given notice, so the title and icon come from that
// notice.
ScheduleCheck refused(const Notice& notice, ScheduleField field, int index = -1)
{
    ScheduleCheck c = refused("", field, index);
    c.notice = notice;
    return c;
}

// Two periods share a day when neither ends before the other begins.
bool overlaps(const QDate& from, const QDate& to, const SchedulePeriod& p)
{
    // A stored period with either date null never overlaps. For example, 05/Mar–10/Mar against a
    // stored 10/Mar–20/Mar shares 10 Mar, so it overlaps.
    return p.from.isValid() && p.to.isValid() && from <= p.to && p.from <= to;
}

} // namespace

const std::vector<QString>& MonthNames()
{
    // The list is built once, on the first call. A name's position plus one is its month number.
    static const std::vector<QString> names{
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

int MonthNumber(const QString& text)
{
    // The text is trimmed and both sides are compared in capitals. " march " gives 3, while "Mar"
    // and an empty text give 0.
    const QString wanted = text.trimmed().toUpper();
    const auto& names = MonthNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].toUpper() == wanted)
            return static_cast<int>(i) + 1;
    return 0;
}

QString MonthName(int month)
{
    // 0, 13 and negative months give an empty text instead of indexing past the list.
    return month >= 1 && month <= 12 ? MonthNames()[static_cast<std::size_t>(month - 1)] : QString();
}

const std::vector<QString>& ScheduleTypeNames()
{
    // A name's position plus one is its stored code, so "Weekly" is "3".
    static const std::vector<QString> names{QStringLiteral("Annual"), QStringLiteral("Monthly"),
                                            QStringLiteral("Weekly"), QStringLiteral("Daily")};
    return names;
}

QString ScheduleTypeCode(const QString& text)
{
    const QString wanted = text.trimmed().toUpper();
    const auto& names = ScheduleTypeNames();
    // Only a whole name matches, so "week" and an empty text give an empty code.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!wanted.isEmpty() && names[i].toUpper() == wanted)
            return QString::number(i + 1);
    return {};
}

QString ScheduleTypeName(const QString& code)
{
    const QString c = code.trimmed();
    const auto& names = ScheduleTypeNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (c == QString::number(i + 1))
            return names[i];
    return {};
}

QString PeriodDateText(const QDate& date)
{
    // QDate takes month names from the C locale, whatever the user's locale.
    return date.isValid() ? date.toString(QStringLiteral("dd/MMM/yyyy")) : QString();
}

QDate PeriodDate(const QString& text)
{
    // The text must match the grid's format; anything else gives a null date, which callers test
    // with isValid.
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MMM/yyyy"));
}

// ---- the period store ----------------------------------------------------------------------

void PeriodStore::clear()
{
    entries_.clear();
    // Keys start at 1 again after a clear, so a key from before the clear can name a different
    // period afterwards.
    nextKey_ = 1;
}

int PeriodStore::append(SchedulePeriod period)
{
    // The running key is never reused until clear, even after periods are removed, so a key names
    // one period only.
    period.key = nextKey_++;
    entries_.push_back(std::move(period));
    return entries_.back().key;
}

// A row that carries the key of a stored period replaces that period's values. A row with key 0,
// or with a key no longer stored, is added as a new period of `line` under a fresh key. For
// example, row key 4 overwrites period 4, while row key 0 gets nextKey().
int PeriodStore::store(const PeriodRow& row, int line)
{
    SchedulePeriod values;
    values.monthName = row.monthName;
    values.from = PeriodDate(row.fromText);
    values.to = PeriodDate(row.toText);
    values.qty = row.qty;
    values.month = row.month;
    values.line = line;
    for (SchedulePeriod& p : entries_) {
        if (row.key > 0 && p.key == row.key) {
            values.key = p.key;
            // An edited period keeps the line it was first stored under; the `line` argument
            // applies only to new periods.
            values.line = p.line;
            p = values;
            return p.key;
        }
    }
    return append(values);
}

const SchedulePeriod* PeriodStore::find(int key) const
{
    for (const SchedulePeriod& p : entries_)
        if (p.key == key)
            return &p;
    // Keys start at 1, so a lookup of 0 (a row not yet stored) always finds nothing.
    return nullptr;
}

void PeriodStore::RemovePeriodRow(std::size_t position)
{
    // A position past the end is ignored.
    if (position < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
}

bool PeriodStore::removeKey(int key)
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Keys are unique, so the search stops at the first match.
        if (entries_[i].key == key) {
            RemovePeriodRow(i);
            return true;
        }
    }
    return false;
}

void PeriodStore::RenumberPeriodLines(int first, int last)
{
    for (int s = first; s <= last; ++s)
        for (SchedulePeriod& p : entries_)
            if (p.line == s)
                p.line = s - 1;
}

void PeriodStore::removeLine(int line, int lastLine)
{
    // All periods of the removed line go, whatever their keys.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [line](const SchedulePeriod& p) { return p.line == line; }),
                   entries_.end());
    // Periods of lines beyond `lastLine` keep their serials.
    RenumberPeriodLines(line + 1, lastLine);
}

std::vector<SchedulePeriod> PeriodStore::ofLine(int line) const
{
    std::vector<SchedulePeriod> out;
    // The copies come in store order, which is the order the periods were added.
    for (const SchedulePeriod& p : entries_)
        if (p.line == line)
            out.push_back(p);
    return out;
}

double PeriodStore::lineTotal(int line) const
{
    // A line without periods totals 0; periods of 40 and 60 total 100.
    double total = 0;
    for (const SchedulePeriod& p : entries_)
        if (p.line == line)
            total += p.qty;
    return total;
}

// ---- checks ----------------------------------------------------------------------------------

Notice PeriodOverlapRefusal()
{
    return refusal("Schedule of this Date for selected product already defined.");
}

Notice PeriodQtyRefusal()
{
    // This title differs from kValidationMessageCap, which the other period refusals use.
    return refusal("Quantity can not be zero.", QStringLiteral("Validation message"));
}

std::optional<Notice> CheckPeriodRow(const PeriodRow& row, const PeriodStore& store, int line)
{
    // A row without a month is not checked, because it is not stored.
    if (row.month <= 0)
        return std::nullopt;
    const QDate from = PeriodDate(row.fromText);
    const QDate to = PeriodDate(row.toText);
    // The checks run in a fixed order and the first failure is returned. For month 3 with
    // 05/Mar/2024 to 02/Apr/2024, both dates are valid and the from month matches, so the "Month
    // of To Date" refusal comes back.
    if (!from.isValid())
        return refusal("Enter From Date.");
    if (!to.isValid())
        return refusal("Enter To Date.");
    if (from.month() != row.month)
        return refusal("'Month of From Date' is not matching with Month selected.");
    if (to.month() != row.month)
        return refusal("'Month of To Date' is not matching with Month selected.");
    if (from.year() != to.year())
        return refusal("'Year of To Date' is not matching with 'Year of From Date'.");
    // The test is for exactly zero, and it comes before the date-order check. So 20/Mar to 05/Mar
    // with a quantity reaches the "From Date" refusal, while the same dates without a quantity get
    // the quantity refusal.
    if (row.qty == 0)
        return PeriodQtyRefusal();
    if (from > to)
        return refusal("From Date can not be greater than to date.");
    // The whole period against every other period of the line, above or below this row: a period
    // that encloses an earlier one contains none of the dates picked so far, yet overlaps it.
    for (const SchedulePeriod& p : store.entries())
        if (p.line == line && p.key != row.key && overlaps(from, to, p))
            return PeriodOverlapRefusal();
    return std::nullopt;
}

bool PeriodDateTaken(const QDate& date, const PeriodStore& store, int line, int exceptKey)
{
    // A null date is never taken, so a box still empty passes.
    if (!date.isValid())
        return false;
    for (const SchedulePeriod& p : store.entries())
        if (p.line == line && p.key != exceptKey && overlaps(date, date, p))
            return true;
    return false;
}

ScheduleCheck ValidateSchedule(const DeliverySchedule& s)
{
    // The checks run in a fixed order, and the first failure decides the field to focus.
    if (s.schNo.trimmed().isEmpty())
        return refused("Enter Order No.", ScheduleField::Number);
    // DocNoOf gives nothing when the typed number does not fit, which leads to the DocNoTooLarge
    // notice.
    if (!DocNoOf(s.schNo))
        return refused(DocNoTooLarge(), ScheduleField::Number);
    if (s.partyId <= 0)
        return refused("Select Customer name.", ScheduleField::Customer);
    // A null date reads as no date at all: it is before any order date.
    if (!s.schDate.isValid() || s.schDate < s.orderDate)
        return refused("Schedule date should not be smaller than order date.", ScheduleField::SchDate);
    // For an order dated 10 Mar, a from date of 09 Mar is refused, while 10 Mar passes.
    if (!s.frDt.isValid() || s.frDt < s.orderDate)
        return refused("From date should not be smaller than order date.", ScheduleField::FromDate);
    // A range of a single day, with the to date equal to the from date, passes.
    if (!s.toDt.isValid() || s.toDt < s.frDt)
        return refused("From Date can not be greater than to date.", ScheduleField::ToDate);
    if (s.lines.empty())
        return refused("Enter atleast one product.", ScheduleField::Grid);
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        if (!(s.lines[i].qty > 0))
            return refused("Quantity should not be zero.", ScheduleField::Grid, static_cast<int>(i),
                           QStringLiteral("Validation message"));
    for (const SchedulePeriod& p : s.periods)
        if (p.from < s.frDt || p.from > s.toDt || p.to < s.frDt || p.to > s.toDt)
            return refused("Schedule date can not go beyond given date range.", ScheduleField::None);
    // A line's quantity is the sum of its periods: each period below the bound may still sum beyond it.
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        if (!FigureFits(s.lines[i].qty) || !FigureFits(s.lines[i].rate))
            return refused(TotalTooLarge(), ScheduleField::Grid, static_cast<int>(i));
    // The index stays -1 because a period is not an item line.
    for (const SchedulePeriod& p : s.periods)
        if (!FigureFits(p.qty))
            return refused(TotalTooLarge(), ScheduleField::Grid);
    return {};
}

#pragma once

// A delivery schedule as the window holds it: the header boxes, the item lines taken from an order
// of open quantities (the blank entry row that ends the item grid is not part of them), and the
// periods of all lines. The window reads its controls into this struct; the period store, the checks
// and the store take it from there.

#include "DocNotice.h"
#include "lookups/DocumentKinds.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// A schedule belongs to the order kind; its own link document type tells it apart in the offers.
inline constexpr int kScheduleDocId = DocIdSalesOrder;

inline const QString kScheduleCaption = QStringLiteral("Sales Order Shedule");

// The twelve months as the month list offers them; a period lies inside one of them.
const std::vector<QString>& MonthNames();
// The month's number 1..12 for a whole month name (trimmed, in capitals on both sides); 0 for any
// other text, an abbreviation included.
int MonthNumber(const QString& text);
QString MonthName(int month);   // empty outside 1..12

// Schedule types: the list texts "Annual", "Monthly", "Weekly", "Daily" and the codes "1".."4"
// that SPOrdSchD.SchType holds.
const std::vector<QString>& ScheduleTypeNames();
// The code of a typed type (trimmed, in capitals); empty for any other text, the empty one included.
QString ScheduleTypeCode(const QString& text);
// The list text of a stored code; empty for any other code.
QString ScheduleTypeName(const QString& code);

// Period dates as the period grid shows them: "dd/MMM/yyyy" with English month names.
QString PeriodDateText(const QDate& date);
// The date of such a text; a null date when the text is not one.
QDate PeriodDate(const QString& text);

// One delivery period of an item line.
struct SchedulePeriod {
    int key = 0;             // ties the period to its row of the period grid
    QString monthName;       // as chosen or typed
    QDate from;
    QDate to;
    double qty = 0;
    int month = 0;           // 1..12
    int line = 0;            // serial of the item line it belongs to
};

// A row of the period grid as the user left it, before it is checked and stored.
struct PeriodRow {
    QString monthName;
    int month = 0;           // 0: no month chosen yet
    QString fromText;
    QString toText;
    double qty = 0;
    int key = 0;             // 0: not stored yet
};

// The periods of every item line of the window, in the order they were added; each knows its line
// by serial, so removing a line moves the periods of the later lines to their new serials.
class PeriodStore {
public:
    const std::vector<SchedulePeriod>& entries() const { return entries_; }
    int nextKey() const { return nextKey_; }
    bool empty() const { return entries_.empty(); }

    // Empties the store; keys start at 1 again.
    void clear();
    // Adds a period under the next key (its own key is ignored); returns the key.
    int append(SchedulePeriod period);
    // Writes a checked row: into the period whose key the row carries, or as a new period of `line`.
    // Returns the period's key.
    int store(const PeriodRow& row, int line);
    const SchedulePeriod* find(int key) const;
    // Removes the period at a position; the later ones move up, keeping their order.
    void RemovePeriodRow(std::size_t position);
    // Removes the period with the key; false when there is none.
    bool removeKey(int key);
    // Every period of lines first..last, in rising order, goes to the line before.
    void RenumberPeriodLines(int first, int last);
    // Removes an item line's periods and moves those of lines after it (up to `lastLine`) down one.
    void removeLine(int line, int lastLine);

    std::vector<SchedulePeriod> ofLine(int line) const;
    // The sum of the line's period quantities.
    double lineTotal(int line) const;

private:
    std::vector<SchedulePeriod> entries_;
    int nextKey_ = 1;
};

// The check of a period row when the user leaves it: a month chosen, both dates inside that month
// of one year, a quantity, the dates in order, and the whole period clear of every other period of
// the same line (`line`), whichever row shows it. A row without a month passes unchecked (it is not
// stored). Nothing is shown.
std::optional<Notice> CheckPeriodRow(const PeriodRow& row, const PeriodStore& store, int line);

// Whether a date picked for a row lies within another period of the line (both ends included).
bool PeriodDateTaken(const QDate& date, const PeriodStore& store, int line, int exceptKey);

// "Schedule of this Date for selected product already defined."
Notice PeriodOverlapRefusal();
// "Quantity can not be zero.": a period row left without a quantity, or one of 0 typed into its cell.
Notice PeriodQtyRefusal();

// One scheduled product: a line of the order with its schedule type and total quantity.
struct ScheduleLine {
    int srNo = 0;
    int prdId = 0;
    QString prdCode;
    QString prdName;
    QString schType;         // as chosen or typed in the list
    double qty = 0;          // the sum of its periods; 1 as taken from the order
    double rate = 0;         // of the order line
};

struct DeliverySchedule {
    QString schNo;           // txtShedule
    QDate schDate;           // DTPShedule
    QDate frDt;              // DTPFrDt
    QDate toDt;              // DTPToDt
    QString remark;          // txtRemarks

    // The order scheduled (from the order picked)
    long spOrdId = 0;        // tag of txtSoNo
    QString orderNo;         // txtSoNo: prefix followed by the number
    QDate orderDate;         // DTPSoNo
    int partyId = 0;         // tag of TxtCustomer
    QString partyCode;
    QString partyName;

    std::vector<ScheduleLine> lines;
    std::vector<SchedulePeriod> periods;

    bool isNew = true;
    long id = 0;             // SpOrdSchId of the stored schedule shown (0 for a new one)
};

// Where a refused schedule puts the focus.
enum class ScheduleField { None, Number, Customer, SchDate, FromDate, ToDate, Grid };

struct ScheduleCheck {
    bool ok = true;
    Notice notice;
    ScheduleField field = ScheduleField::None;
    int index = -1;          // the line at fault, -1 for none

    explicit operator bool() const { return ok; }
};

// The checks before saving, in their fixed order; the first failure is returned, nothing is shown.
// A number that does not fit (DocNoOf) is refused after the number's own check, and quantities or
// rates at or beyond the figure bound last.
ScheduleCheck ValidateSchedule(const DeliverySchedule& schedule);

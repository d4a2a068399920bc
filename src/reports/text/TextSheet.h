#pragma once

// What the two text-mode invoice layouts share: the print file built line by line, the fitting of
// texts and figures into fixed columns, and the pages of pre-printed continuous stationery.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The printer's control characters.
inline constexpr char kShiftOut = 14;     // SO: double width to the end of the line
inline constexpr char kShiftIn = 15;      // SI: condensed
inline constexpr char kDeviceCtrl2 = 18;  // DC2: condensed off

// The print file: every line ends with carriage return and line feed. A line printer prints a byte
// as one character, so texts are written one byte per character (Latin-1, "?" for a character it
// lacks) and every column stays where the layout counts it.
class TextSheet {
public:
    void line(const QString& text = {});
    void emptyLines(int count);
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// A text cut to its first `width` characters and padded with blanks on the right (FitLeft) or in
// front (FitRight) up to the width.
QString FitLeft(const QString& text, int width);
QString FitRight(const QString& text, int width);

// The printer's control character as a one-character text, to be joined into a line.
QString ControlChar(char code);

// "dd/MM/yyyy" and the like; empty for a missing date.
QString DateText(const QDate& date, const char* format);

// A figure that does not fit its field.
struct FieldOverflow {
    QString field;    // the field's name as the message shows it, e.g. "Rate of line 3"
    QString amount;   // the figure as it would have printed
    int room = 0;     // the characters the field has for the figure
};

// A laid-out print: the bytes of the print file, or the first figure that does not fit its field
// (the bytes then are not to be printed).
struct TextPrintFile {
    QByteArray bytes;
    std::optional<FieldOverflow> overflow;
};

// A line's field as the message names it: "Rate of line 3".
QString LineFieldName(const char* field, long srNo);

// The message that refuses a print whose figure does not fit its field.
QString FieldOverflowText(const FieldOverflow& overflow);

// The figures of one print put into their fields. A text field may be cut, a figure never: a figure
// wider than its field is noted (the first one) and the print is refused, since the first
// characters of an amount are another amount.
class FigureFields {
public:
    // `figure` with the blanks the layout puts around it (`before`, `after`), aligned in `width`.
    QString right(const QString& field, const QString& figure, int width, int before = 0, int after = 0);
    QString left(const QString& field, const QString& figure, int width, int before = 0, int after = 0);
    // An amount through FormatNum, right in `width`.
    QString amount(const char* field, double value, int width);
    // Notes the figure when it is wider than `room`, for a field whose text goes on beyond it.
    void check(const QString& field, const QString& figure, int room);
    // A serial as a number text with the blank it keeps for its sign (" 7", "-7"), left in `width`.
    QString serial(const QString& field, long number, int width);

    const std::optional<FieldOverflow>& overflow() const { return overflow_; }

private:
    QString fit(const QString& field, const QString& figure, int width, int before, int after, bool rightAligned);

    std::optional<FieldOverflow> overflow_;
};

// The pages of pre-printed continuous stationery. Every page is as long as every other: a body of
// `bodyHeight` lines of which at most `capacity` carry items, then the block that closes the page,
// so the form never drifts. An item that does not fit on the page starts the next one; an item
// longer than a whole body goes on over as many pages as it needs.
class StationeryPages {
public:
    struct Layout {
        int capacity = 0;                       // written body lines a page holds
        int bodyHeight = 0;                     // body lines with the empty ones below them
        std::function<void()> closeEarlierPage; // what stands in place of the total and footer
        std::function<void()> startPage;        // top margin and header of the next page
    };

    StationeryPages(TextSheet& sheet, Layout layout) : sheet_(sheet), layout_(std::move(layout)) {}

    // The lines of one item, kept on one page when they fit on one.
    void item(const std::vector<QString>& lines);
    // Empty lines up to the body's height on the last page.
    void finishBody();

private:
    void breakPage();

    TextSheet& sheet_;
    Layout layout_;
    int bodyLines_ = 0;
};

/*
 * Builds the text print file and fits figures into fixed columns. TextSheet collects Latin-1
 * lines, each ending in CR LF. FigureFields aligns figures and records the first one too wide for
 * its field. StationeryPages puts item lines onto pages of fixed height, calling the layout's
 * callbacks to close one page and start the next.
 */
#include "TextSheet.h"

#include "Format.h"
#include "Words.h"


void TextSheet::line(const QString& text)
{
    // toLatin1 gives one byte per character, so columns counted in characters match the bytes
    // printed.
    bytes_ += text.toLatin1();
    bytes_ += "\r\n";
}

void TextSheet::emptyLines(int count)
{
    for (int i = 0; i < count; ++i)
        line();
}

QString FitLeft(const QString& text, int width)
{
    return AlignText(width, text, 0);
}

QString FitRight(const QString& text, int width)
{
    return AlignText(width, text, 1);
}

QString ControlChar(char code)
{
    return QString(QChar(static_cast<ushort>(code)));
}

QString DateText(const QDate& date, const char* format)
{
    return date.isValid() ? date.toString(QString::fromLatin1(format)) : QString();
}

QString LineFieldName(const char* field, long srNo)
{
    return QStringLiteral("%1 of line %2").arg(QLatin1String(field)).arg(srNo);
}

QString FieldOverflowText(const FieldOverflow& o)
{
    return QStringLiteral("The figure %1 does not fit the field \"%2\" of the print, which holds %3 characters: "
                          "the invoice is not printed.")
        .arg(o.amount, o.field)
        .arg(o.room);
}

QString FigureFields::right(const QString& field, const QString& figure, int width, int before, int after)
{
    return fit(field, figure, width, before, after, true);
}

QString FigureFields::left(const QString& field, const QString& figure, int width, int before, int after)
{
    return fit(field, figure, width, before, after, false);
}

QString FigureFields::fit(const QString& field, const QString& figure, int width, int before, int after,
                          bool rightAligned)
{
    // The room excludes the padding: with width 10, before 1 and after 0, a ten-character figure
    // overflows its room of 9.
    check(field, figure, width - before - after);
    const QString text = Spaces(before) + figure + Spaces(after);
    return rightAligned ? FitRight(text, width) : FitLeft(text, width);
}

QString FigureFields::amount(const char* field, double value, int width)
{
    return right(QString::fromLatin1(field), FormatNum(value), width);
}

void FigureFields::check(const QString& field, const QString& figure, int room)
{
    if (figure.size() > room && !overflow_)
        overflow_ = FieldOverflow{field, figure, room};
}

QString FigureFields::serial(const QString& field, long number, int width)
{
    // A negative number's minus sign takes the place of the leading blank, so 7 and -7 both take
    // two characters.
    return fit(field, QString::number(number), width, number < 0 ? 0 : 1, 0, false);
}

void StationeryPages::item(const std::vector<QString>& lines)
{
    const int count = static_cast<int>(lines.size());
    // An item that would overrun a page already holding lines starts a fresh page; with capacity
    // 10, 8 lines used and a 3-line item, the page breaks first. An item longer than a whole page
    // then breaks again inside the loop.
    if (bodyLines_ > 0 && bodyLines_ + count > layout_.capacity)
        breakPage();
    for (const QString& l : lines) {
        if (bodyLines_ >= layout_.capacity)
            breakPage();
        sheet_.line(l);
        ++bodyLines_;
    }
}

void StationeryPages::finishBody()
{
    sheet_.emptyLines(layout_.bodyHeight - bodyLines_);
}

void StationeryPages::breakPage()
{
    // The body is padded to its full height before the closing block, so every closing block and
    // header land at the same place on the form.
    finishBody();
    layout_.closeEarlierPage();
    layout_.startPage();
    bodyLines_ = 0;
}

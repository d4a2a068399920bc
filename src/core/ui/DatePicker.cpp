#include "ui/DatePicker.h"

#include "ui/Controls.h"

#include <QKeyEvent>

namespace ui {

namespace {
// Qt's own lowest date; no document is dated then.
const QDate kEmpty(1752, 9, 14);
}

DatePicker::DatePicker(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(QDate::currentDate());
    connect(this, &QDateTimeEdit::dateChanged, this, [this](QDate) { emit dateChanged(date()); });
}

QDate DatePicker::date() const
{
    const QDate d = QDateEdit::date();
    return d == kEmpty ? QDate() : d;
}

void DatePicker::setDate(const QDate& date)
{
    QDateEdit::setDate(date.isValid() && date > kEmpty ? date : kEmpty);
}

void DatePicker::clear()
{
    setDate(QDate());
}

bool DatePicker::isNull() const
{
    return QDateEdit::date() == kEmpty;
}

void DatePicker::startFromDefault()
{
    setDate(DefaultDate());
    // Typing starts over the day, as in a picker that held a date.
    setSelectedSection(QDateTimeEdit::DaySection);
}

void DatePicker::keyPressEvent(QKeyEvent* e)
{
    if (isNull() && !isReadOnly()) {
        const int k = e->key();
        const bool steps = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        const bool digit = !e->text().isEmpty() && e->text().at(0).isDigit();
        if (steps || digit) {
            startFromDefault();
            if (steps)
                return; // the first step shows the default date itself
        }
    }
    QDateEdit::keyPressEvent(e);
}

void DatePicker::mousePressEvent(QMouseEvent* e)
{
    if (isNull() && !isReadOnly())
        startFromDefault();
    QDateEdit::mousePressEvent(e);
}

} // namespace ui

#include "ui/DatePicker.h"

#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QValidator>

namespace ui {

namespace {
// Qt's own lowest date; no document is dated then.
const QDate kEmpty(1752, 9, 14);

bool isDateSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// The month whose three-letter name starts with `typed` (the whole name when `whole`), in the
// picker's language or in English; 0 for none.
int monthOfName(const QString& typed, const QLocale& locale, bool whole)
{
    for (int m = 1; m <= 12; ++m) {
        for (const QLocale& l : {locale, QLocale::c()}) {
            const QString name = l.monthName(m, QLocale::ShortFormat).left(3);
            if (whole ? name.compare(typed, Qt::CaseInsensitive) == 0 : name.startsWith(typed, Qt::CaseInsensitive))
                return m;
        }
    }
    return 0;
}

// Whether a month being typed is typed by its name.
bool monthByName(const QString& typedMonth)
{
    return !typedMonth.isEmpty() && typedMonth.at(0).isLetter();
}

// The separator the picker shows between day, month and year.
QChar shownSeparator(const QString& format)
{
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return QLatin1Char('/');
}
} // namespace

// Stands before Qt's own validation of the picker's editor. Text the picker shows while a date is
// typed is taken as it is; a key Qt edits the date with goes to Qt's validation; anything else the
// user puts into the editor (a paste by any way, a drop) is not put in but typed into the picker
// once the editor is done with it.
class PasteAsTyping : public QValidator {
public:
    PasteAsTyping(DatePicker* picker, QLineEdit* edit)
        : QValidator(picker), picker_(picker), edit_(edit), own_(edit->validator()), watch_(edit, this)
    {
    }

    State validate(QString& input, int& pos) const override
    {
        if (!picker_->keyEditing_ && ChangedByUser(edit_)) {
            const QString inserted = watch_.inserted(input, pos);
            if (!inserted.isEmpty()) {
                QPointer<DatePicker> picker(picker_);
                QMetaObject::invokeMethod(
                    picker_, [picker, inserted] { if (picker) picker->typePasted(inserted); }, Qt::QueuedConnection);
                return Invalid;
            }
        }
        const State state = picker_->typing_ || !own_ ? Acceptable : own_->validate(input, pos);
        if (state != Invalid)
            watch_.held(input);
        return state;
    }

    void fixup(QString& input) const override
    {
        if (own_ && !picker_->typing_)
            own_->fixup(input);
    }

private:
    DatePicker* picker_;
    QLineEdit* edit_;
    QPointer<const QValidator> own_;
    mutable InsertionWatch watch_;
};

DatePicker::DatePicker(QWidget* parent)
    : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    setSpecialValueText(QStringLiteral(" "));
    QDateEdit::setDate(QDate::currentDate());
    // Set before the signal below is connected: a required picker its window never set gets this
    // date back.
    lastDate_ = QDateEdit::date();
    connect(this, &QDateTimeEdit::dateChanged, this, [this](QDate) {
        if (!isNull())
            lastDate_ = date();
        emit dateChanged(date());
    });
    // Clicks into the text reach the inner editor, not this widget.
    lineEdit()->installEventFilter(this);
    lineEdit()->setValidator(new PasteAsTyping(this, lineEdit()));
    // A date typed, stepped or picked is the clerk's until it has been through the picker's checks.
    FollowFieldState(this);
    TakeFocusOnlyByKeyOrClick(this);
}

QDate DatePicker::date() const
{
    const QDate d = QDateEdit::date();
    return d == kEmpty ? QDate() : d;
}

void DatePicker::setDate(const QDate& date)
{
    dropTyping();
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
    setSelectedSection(QDateTimeEdit::DaySection);
}

// While a date is typed the editor shows the typed text as it stands; Qt's validation, which
// reads the text section by section, is set aside so that it cannot rework it.
void DatePicker::startTyping()
{
    before_ = QDateEdit::date();
    typing_ = true;
    parts_ = QStringList{QString()};
}

void DatePicker::dropTyping()
{
    if (!typing_)
        return;
    typing_ = false;
    parts_.clear();
}

void DatePicker::stopTyping(const QDate& value)
{
    dropTyping();
    // Shows the value again even when it did not change.
    QDateEdit::setDate(value);
    selectAll();
}

QString DatePicker::typedText() const
{
    return parts_.join(shownSeparator(displayFormat()));
}

void DatePicker::showTyped()
{
    const QString text = typedText();
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(static_cast<int>(text.size()));
}

// Qt's own editing of a section (Backspace or Delete in it) can leave text that is no date at all
// ("16-12-202"), while Qt goes on holding the date before it and would put that back only once the
// picker is left. From there the date is being typed, up to the caret, as a digit typed there
// starts one: taken or refused as a typed date, and kept as typed while the window is left.
void DatePicker::typeOnFromEditedText()
{
    if (typing_ || isNull())
        return;
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    if (validate(text, pos) == QValidator::Acceptable)
        return;
    startTyping();
    parts_.clear();
    QString part;
    for (QChar c : lineEdit()->text().left(lineEdit()->cursorPosition())) {
        if (isDateSeparator(c)) {
            parts_.append(part);
            part.clear();
        } else if (!c.isSpace()) {
            part += c;
        }
    }
    parts_.append(part);
    // Everything taken back leaves nothing typed, as Backspace while typing does.
    if (parts_.join(QString()).isEmpty())
        stopTyping(before_);
    else
        showTyped();
}

// Takes one typed character into day, month or year; false when no date can have it there. The
// month is typed as its number or as the first letters of its three-letter name.
bool DatePicker::typeCharacter(QChar c)
{
    const int part = static_cast<int>(parts_.size()) - 1;
    const QString typed = parts_.at(part);
    if (isDateSeparator(c)) {
        if (typed.isEmpty() || part == 2)
            return false;
        parts_.append(QString());
        return true;
    }
    // A letter after the day begins the month's name.
    if (part == 0 && c.isLetter() && !typed.isEmpty() && monthOfName(QString(c), locale(), false) != 0) {
        parts_.append(QString());
        return typeCharacter(c);
    }
    const bool byName = part == 1 && (typed.isEmpty() ? c.isLetter() : monthByName(typed));
    const int longest = part == 2 ? 4 : byName ? 3 : 2;
    if (typed.size() == longest) {
        if (part == 2 || c.isLetter())
            return false;
        parts_.append(QString());
        return typeCharacter(c);
    }
    if (c.isLetter() != byName)
        return false;
    const QString next = typed + c;
    if (byName) {
        if (monthOfName(next, locale(), false) == 0)
            return false;
    } else if (part < 2 && next.size() == 2) {
        const int value = next.toInt();
        if (value < 1 || value > (part == 0 ? 31 : 12))
            return false;
    }
    parts_[part] = next;
    return true;
}

void DatePicker::backspace()
{
    if (parts_.last().isEmpty() && parts_.size() > 1)
        parts_.removeLast();
    else
        parts_.last().chop(1);
    if (parts_.size() == 1 && parts_.first().isEmpty())
        stopTyping(before_);
    else
        showTyped();
}

void DatePicker::refuse(const QString& typed)
{
    stopTyping(before_);
    prompt::message(QStringLiteral("\"%1\" is not a date: type the day, the month and the year as %2.")
                        .arg(typed, displayFormat().toLower()),
                    prompt::Icon::Information, QStringLiteral("Validation message"));
}

bool DatePicker::finishTyping()
{
    if (!typing_)
        return true;
    QDate typed;
    if (parts_.size() == 3 && parts_.at(2).size() == 4) {
        const QString& month = parts_.at(1);
        typed = QDate(parts_.at(2).toInt(), monthByName(month) ? monthOfName(month, locale(), true) : month.toInt(),
                      parts_.at(0).toInt());
    }
    if (!typed.isValid() || typed <= kEmpty || typed > maximumDate()) {
        refuse(typedText());
        return false;
    }
    stopTyping(typed);
    return true;
}

void DatePicker::typePasted(const QString& pasted)
{
    if (isReadOnly() || !isEnabled())
        return;
    const UserChange byUser(this);
    const QString text = pasted.trimmed();
    const bool wasTyping = typing_;
    const QStringList parts = parts_;
    // As typed: a date is started by a digit, and goes on from where the typing stands.
    bool taken = !text.isEmpty() && (typing_ || text.at(0).isDigit());
    if (taken) {
        if (!typing_)
            startTyping();
        for (QChar c : text) {
            if (!typeCharacter(c)) {
                taken = false;
                break;
            }
        }
    }
    if (!taken) {
        if (wasTyping) {
            parts_ = parts;
            showTyped();
        } else {
            dropTyping();
        }
        QApplication::beep();
        return;
    }
    if (parts_.size() == 3 && parts_.at(2).size() == 4)
        finishTyping();
    else
        showTyped();
}

void DatePicker::keepDate()
{
    if (required_ && isNull() && lastDate_.isValid() && !isReadOnly())
        setDate(lastDate_);
}

bool DatePicker::event(QEvent* e)
{
    // Escape while typing drops the typing; it is not the window's Escape then.
    if (e->type() == QEvent::ShortcutOverride && typing_ && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        e->accept();
        return true;
    }
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod: {
        // What a key, a click or the wheel does to the date is the clerk's doing.
        const UserChange byUser(this);
        return QDateEdit::event(e);
    }
    default:
        return QDateEdit::event(e);
    }
}

void DatePicker::keyPressEvent(QKeyEvent* e)
{
    // Shift or Caps Lock on its way to a capital letter, or Control to a shortcut: the typing goes
    // on as it stands.
    if (ChangesOnlyModifiers(e)) {
        QDateEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            typePasted(QApplication::clipboard()->text());
        e->accept();
        return;
    }
    // A character typed with Shift or AltGr goes in as typed.
    const Qt::KeyboardModifiers mods
        = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier | Qt::GroupSwitchModifier);
    const QChar c = e->text().size() == 1 ? e->text().at(0) : QChar();
    if (!isReadOnly() && mods == Qt::NoModifier && (c.isDigit() || (typing_ && (isDateSeparator(c) || c.isLetter())))) {
        if (!typing_)
            startTyping();
        if (!typeCharacter(c))
            QApplication::beep();
        else if (parts_.size() == 3 && parts_.at(2).size() == 4)
            finishTyping();
        else
            showTyped();
        e->accept();
        return;
    }
    // Space is the key that empties a picker (its empty state shows as a blank); not one its window
    // needs a date in.
    const bool emptying = e->key() == Qt::Key_Space && mods == Qt::NoModifier;
    if (typing_) {
        if (e->key() == Qt::Key_Backspace) {
            backspace();
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            stopTyping(before_);
            e->accept();
            return;
        }
        // Any other key takes the typed date first; a refused one keeps the key from acting.
        if (!finishTyping()) {
            e->accept();
            return;
        }
    }
    if (emptying && required_ && !isReadOnly()) {
        e->accept();
        return;
    }
    if (isNull() && !isReadOnly()) {
        const int k = e->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
            startFromDefault();
            return; // the first step shows the default date itself
        }
    }
    keyEditing_ = true;
    QDateEdit::keyPressEvent(e);
    keyEditing_ = false;
    typeOnFromEditedText();
    // Qt leaves one section selected after Enter; the next date typed replaces the whole one. The
    // window's keys have moved the focus on before the key reaches the picker, and a picker left
    // shows no selection: with several dates selected at once the clerk cannot tell where the caret
    // is.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (hasFocus())
            selectAll();
        else
            lineEdit()->deselect();
    }
}

bool DatePicker::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        // The middle button pastes on its release: into the date being typed, as typed.
        if (button == Qt::MiddleButton)
            return typing_;
        // The right button opens the picker's own menu: the date goes on being typed.
        if (button == Qt::RightButton)
            return QDateEdit::eventFilter(watched, e);
        const UserChange byUser(this);
        if (typing_ && !finishTyping())
            return true;
        // The click that brought the focus leaves the whole date selected, as Tab does.
        if (selectOnClick_) {
            selectOnClick_ = false;
            selectAll();
            return true;
        }
    }
    return QDateEdit::eventFilter(watched, e);
}

void DatePicker::mousePressEvent(QMouseEvent* e)
{
    selectOnClick_ = false;
    // Only the left button acts on the picker (Qt's date editor would open the calendar for any):
    // the right one opens the picker's menu, and the date being typed goes on.
    if (e->button() != Qt::LeftButton) {
        QAbstractSpinBox::mousePressEvent(e);
        return;
    }
    if (typing_ && !finishTyping())
        return;
    if (isNull() && !isReadOnly())
        startFromDefault();
    QDateEdit::mousePressEvent(e);
}

void DatePicker::focusInEvent(QFocusEvent* e)
{
    QDateEdit::focusInEvent(e);
    const Qt::FocusReason reason = e->reason();
    if (reason == Qt::PopupFocusReason)
        return;
    // The window coming back (a question box closed, the clerk switched back to it, or a press on
    // its frame) or the menu bar handing the keys back keeps a date being typed, shown as typed (Qt
    // showed the picker's value again when the focus left); otherwise the whole date is ready to be
    // typed over, as on any other arrival. A date is only left half typed when its window or the
    // keys are away.
    if (typing_) {
        showTyped();
        return;
    }
    selectAll();
    selectOnClick_ = reason == Qt::MouseFocusReason;
}

void DatePicker::focusOutEvent(QFocusEvent* e)
{
    selectOnClick_ = false;
    // A click elsewhere takes or refuses the date typed on the click's own press, so that a
    // refusal can keep the focus here; a date half typed when the window is left for another
    // stays as it is, neither taken nor refused.
    if (LeavesOnFocusOut(this, e->reason())) {
        finishTyping();
        keepDate();
    }
    QDateEdit::focusOutEvent(e);
    // Qt shows the held date again on its way out; a date kept half typed shows as typed.
    if (typing_)
        showTyped();
}

void DatePicker::showEvent(QShowEvent* e)
{
    QDateEdit::showEvent(e);
    if (typing_)
        showTyped();
}

void DatePicker::stepBy(int steps)
{
    if (finishTyping())
        QDateEdit::stepBy(steps);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Tab leaves the picker as Enter does; day, month and year are not stops of their own.
    if (!finishTyping())
        return true;
    return QWidget::focusNextPrevChild(next);
}

} // namespace ui

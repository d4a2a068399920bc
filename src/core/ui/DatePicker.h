#pragma once

#include <QDate>
#include <QDateEdit>
#include <QStringList>

namespace ui {

// A date editor shown as dd-MM-yyyy that can also hold no date. The empty state is kept as the
// editor's minimum date, shown blank; read the value through this class (a plain QDateEdit
// pointer would see that minimum date). A user who starts stepping or opening the calendar in an
// empty picker starts from the default date of a new document.
//
// Typing: the whole date is selected when the picker takes the focus, and a digit typed from
// wherever the caret is starts a new date, taken as day, month and year: eight digits (ddmmyyyy) or
// with separators ("5/6/2026", "05-06-2026"); the month may also be typed by its three-letter name
// ("31-Dec-2026", "31dec2026"), as a picker that shows it so advises. A character that no date can
// have there is not taken.
// Once the year has four digits the picker holds exactly that date, or tells the user that it is
// not a date and keeps its earlier one. A date left unfinished is refused the same way when the
// user moves on; so is one that Backspace or Delete in the shown date leaves no date ("16-12-202"),
// which is from then on being typed, up to the caret. Escape drops what was typed; Tab moves on as Enter does. A key that only changes a
// modifier or a lock (Shift, Caps Lock, ...) neither takes nor refuses what is being typed.
// A paste (Ctrl+V, Shift+Insert, the context menu, the middle button) is typed: taken when each of
// its characters would be taken typed there (the blanks and line ends around it dropped), else
// refused whole with the picker as it was.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The date, or a null QDate when the picker holds none.
    QDate date() const;
    // A null or invalid date empties the picker. Drops a date being typed.
    void setDate(const QDate& date);
    void clear() override;
    bool isNull() const;

    // A picker whose window needs a date: Space does not empty it (as it empties one that may be
    // left empty), and one left empty gets back the last date it held.
    void setRequired(bool required) { required_ = required; }
    bool isRequired() const { return required_; }
    // Gives a required picker left empty its last date back; the window's keys run it before the
    // focus leaves, so that a check of the picker sees that date.
    void keepDate();

    // Whether a date is being typed.
    bool isTyping() const { return typing_; }
    // Ends the typing: true when nothing was being typed or it was a whole date (the picker now
    // holds it); false, after telling the user, when it was not (the picker holds its earlier
    // date again, selected for another try). The window's keys run it before the focus leaves, so
    // that a check of the picker sees the typed date.
    bool finishTyping();
    // A step (the menu's, the wheel's) takes the date being typed first, as the arrow keys do.
    void stepBy(int steps) override;

signals:
    // Emitted with the new value; a null QDate when the picker was emptied.
    void dateChanged(const QDate& date);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Qt shows the held date again whenever the picker is shown, as its window is maximised or
    // restored: a date being typed stays shown as typed.
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class PasteAsTyping;
    void typePasted(const QString& pasted);
    void startFromDefault();
    void startTyping();
    bool typeCharacter(QChar c);
    void backspace();
    void showTyped();
    void typeOnFromEditedText();
    void stopTyping(const QDate& value);
    void dropTyping();
    void refuse(const QString& typedText);
    QString typedText() const;

    bool typing_ = false;
    bool keyEditing_ = false;    // a key handed to Qt's own editing is being handled
    QStringList parts_;          // day, month, year as typed so far
    QDate before_;               // the value before the typing (the empty state's date included)
    bool selectOnClick_ = false; // the focus came by a click into the date
    bool required_ = false;
    QDate lastDate_;             // the last date held, for a required picker left empty
};

} // namespace ui

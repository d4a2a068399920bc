// Dates typed into a date picker, as a clerk types them all day: digits or with separators, from
// wherever the caret is; the whole date selected when the picker takes the focus.

#include "Globals.h"
#include "OpenLists.h"
#include "Prompt.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A code box, the picker and a note box; Escape is the window's (as its Close button's). The
// picker's check (as a window's Validate event) records the date it saw.
struct DateWindow {
    QWidget form;
    QLineEdit* code = new QLineEdit(&form);
    ui::DatePicker* date = new ui::DatePicker(&form);
    QLineEdit* note = new QLineEdit(&form);
    QShortcut* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
    int escapes = 0;
    QDate checked;

    // `start`: the date the window sets; none leaves the picker as it was made.
    explicit DateWindow(const QString& format, const QDate& start = QDate(2026, 4, 1))
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{code, date, note})
            layout->addWidget(w);
        date->setDisplayFormat(format);
        if (start.isValid())
            date->setDate(start);
        QObject::connect(escape, &QShortcut::activated, [this] { ++escapes; });
        ui::InstallFormKeys(&form);
        ui::SetFieldCheck(date, [this] {
            checked = date->date();
            return true;
        });
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QLineEdit* edit() const { return date->findChild<QLineEdit*>(); }
    QWidget* focused() const { return QApplication::focusWidget() ? ui::ControlOfFocus(QApplication::focusWidget()) : nullptr; }
};

enum class Start { FromCode, ByTab, ByClick, CaretAtTheEnd, InTheYear };

struct TypedDate {
    const char* what;
    const char* format;
    Start start;
    const char* typed;
    QDate expected;   // invalid: refused, the earlier date stays
};

const TypedDate kTypedDates[] = {
    {"digits after the focus came from code", "dd/MM/yyyy", Start::FromCode, "05062026", QDate(2026, 6, 5)},
    {"separators over the selection", "dd/MM/yyyy", Start::ByTab, "05/06/2026", QDate(2026, 6, 5)},
    {"one-digit day and month", "dd/MM/yyyy", Start::ByTab, "5/6/2026", QDate(2026, 6, 5)},
    {"another separator than shown", "dd/MM/yyyy", Start::ByTab, "05-06-2026", QDate(2026, 6, 5)},
    {"from the year section", "dd/MM/yyyy", Start::InTheYear, "07082026", QDate(2026, 8, 7)},
    {"from the end of the text", "dd-MM-yyyy", Start::CaretAtTheEnd, "31122026", QDate(2026, 12, 31)},
    {"after a click into the date", "dd-MM-yyyy", Start::ByClick, "29022028", QDate(2028, 2, 29)},
    {"a day the month does not have", "dd/MM/yyyy", Start::ByTab, "31022026", QDate()},
    {"no such leap day", "dd/MM/yyyy", Start::ByTab, "29022027", QDate()},
    {"the month by its name, as a picker that shows it advises", "dd-MMM-yyyy", Start::ByTab, "31-Dec-2026",
     QDate(2026, 12, 31)},
    {"the name in small letters, without separators", "dd-MMM-yyyy", Start::ByTab, "05jun2026", QDate(2026, 6, 5)},
    {"a one-digit day before the name", "dd-MMM-yyyy", Start::ByTab, "5Jun2026", QDate(2026, 6, 5)},
    {"the month's digits where its name is shown", "dd-MMM-yyyy", Start::ByTab, "31-12-2026", QDate(2026, 12, 31)},
    {"a name in a picker that shows digits", "dd/MM/yyyy", Start::ByTab, "1/Feb/2027", QDate(2027, 2, 1)},
    {"no month has that name", "dd-MMM-yyyy", Start::ByTab, "31-Dex-2026", QDate()},
    {"the first letters of a name only", "dd-MMM-yyyy", Start::ByTab, "31-De-2026", QDate()},
};

void PrintTo(const TypedDate& c, std::ostream* os)
{
    *os << c.what << " (" << c.typed << ")";
}

class DatePickerTyping : public ::testing::TestWithParam<TypedDate> {
protected:
    prompt::ScriptedPrompt prompts;
};

} // namespace

TEST_P(DatePickerTyping, GivesExactlyTheTypedDateOrARefusal)
{
    const TypedDate& c = GetParam();
    DateWindow w(QString::fromLatin1(c.format));
    w.code->setFocus(Qt::OtherFocusReason);
    switch (c.start) {
    case Start::FromCode:
        w.date->setFocus(Qt::OtherFocusReason);
        break;
    case Start::ByTab:
        QTest::keyClick(w.code, Qt::Key_Tab);
        break;
    case Start::ByClick:
        QTest::mouseClick(w.edit(), Qt::LeftButton, {}, QPoint(4, w.edit()->height() / 2));
        break;
    case Start::CaretAtTheEnd:
        w.date->setFocus(Qt::OtherFocusReason);
        w.edit()->setCursorPosition(w.edit()->text().size());
        break;
    case Start::InTheYear:
        w.date->setFocus(Qt::OtherFocusReason);
        w.date->setSelectedSection(QDateTimeEdit::YearSection);
        break;
    }
    ASSERT_EQ(w.focused(), w.date);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));

    if (c.expected.isValid()) {
        EXPECT_EQ(w.date->date(), c.expected);
        EXPECT_TRUE(prompts.empty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.focused(), w.note);
        EXPECT_EQ(w.date->date(), c.expected) << "leaving keeps it";
        EXPECT_EQ(w.checked, c.expected) << "the picker's check sees the typed date";
    } else {
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.contains(QString::fromLatin1(c.typed).left(2))) << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, "Validation message");
        EXPECT_EQ(w.date->date(), QDate(2026, 4, 1));
        EXPECT_EQ(w.focused(), w.date);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DatePickerTyping, ::testing::ValuesIn(kTypedDates),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(DatePickerKeys, AnUnfinishedDateIsRefusedAndTheFocusStays)
{
    prompt::ScriptedPrompt prompts;
    DateWindow w(QStringLiteral("dd/MM/yyyy"));
    w.date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.date, QStringLiteral("0506"));
    EXPECT_TRUE(prompts.empty()) << "nothing is said while typing";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains("dd/mm/yyyy")) << prompts.last().text.toStdString();
    EXPECT_EQ(w.focused(), w.date);
    EXPECT_EQ(w.date->date(), QDate(2026, 4, 1));
    EXPECT_EQ(w.edit()->selectedText(), w.edit()->text()) << "ready to be typed again";

    // A digit that no date can have is not taken: "35" stays "3", and the rest completes it.
    prompts.clear();
    QTest::keyClicks(w.date, QStringLiteral("351122026"));
    EXPECT_EQ(w.date->date(), QDate(2026, 12, 31));
    EXPECT_TRUE(prompts.empty());
}

// A display sends a key of its own for Shift, Caps Lock, Control and the like, before the letter
// they change: it types nothing, so the date being typed goes on.
TEST(DatePickerKeys, ModifierAndLockKeysNeitherTakeNorRefuseTheTyping)
{
    const Qt::Key keys[] = {Qt::Key_Shift,    Qt::Key_Control,  Qt::Key_Alt,     Qt::Key_AltGr,
                            Qt::Key_Meta,     Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock,
                            Qt::Key_Super_L,  Qt::Key_Super_R,  Qt::Key_Hyper_L, Qt::Key_Mode_switch};
    for (Qt::Key key : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        prompt::ScriptedPrompt prompts;
        DateWindow w(QStringLiteral("dd-MMM-yyyy"));
        w.code->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.code, Qt::Key_Tab);
        QTest::keyClicks(w.date, QStringLiteral("29-"));
        // A key that types nothing: its event carries no text.
        QTest::sendKeyEvent(QTest::Press, w.date, key, QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w.date, key, QString(), Qt::NoModifier);
        EXPECT_TRUE(prompts.empty());
        EXPECT_TRUE(w.date->isTyping());
        EXPECT_EQ(w.edit()->text(), QStringLiteral("29-"));
        QTest::keyClicks(w.date, QStringLiteral("dec-2026"));
        EXPECT_EQ(w.date->date(), QDate(2026, 12, 29));
        EXPECT_TRUE(prompts.empty());
    }
}

// Alt alone puts the window's menu bar in keyboard mode: the focus goes to the menu bar and comes
// back with Escape. That is no leaving of the date being typed.
TEST(DatePickerKeys, AltAloneWithAMenuBarNeitherTakesNorRefusesTheTyping)
{
    prompt::ScriptedPrompt prompts;
    QMainWindow main;
    QMenu* menu = main.menuBar()->addMenu(QStringLiteral("&Main"));
    menu->addAction(QStringLiteral("&Log In"));
    auto* form = new QWidget(&main);
    auto* layout = new QVBoxLayout(form);
    auto* date = new ui::DatePicker(form);
    auto* note = new QLineEdit(form);
    layout->addWidget(date);
    layout->addWidget(note);
    date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    date->setDate(QDate(2026, 4, 1));
    ui::InstallFormKeys(form);
    main.setCentralWidget(form);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, QStringLiteral("29-"));
    QTest::keyPress(date, Qt::Key_Alt);
    QTest::keyRelease(date, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_TRUE(date->isTyping());
    if (QApplication::focusWidget() != date) {
        // The menu bar took the keys: Escape gives them back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(date->findChild<QLineEdit*>()->text(), QStringLiteral("29-")) << "what was typed shows again";
    QTest::keyClicks(date, QStringLiteral("Dec-2026"));
    EXPECT_EQ(date->date(), QDate(2026, 12, 29));
    EXPECT_TRUE(prompts.empty());
}

// The month's name typed as the clerk likes it: capitals with Shift held or with Caps Lock on, small
// letters, or mixed, in every picker that shows the month by its name.
TEST(DatePickerKeys, AMonthsNameIsTakenInAnyCaseTypedWithShiftOrCapsLock)
{
    struct Case {
        const char* month;
        bool capsLock;
    };
    const Case cases[] = {{"Dec", false}, {"DEC", false}, {"dec", false}, {"dEc", false}, {"DEC", true}, {"Nov", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + (c.capsLock ? " with Caps Lock" : " with Shift"));
        prompt::ScriptedPrompt prompts;
        DateWindow w(QStringLiteral("dd-MMM-yyyy"));
        w.date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.date, QStringLiteral("13-"));
        if (c.capsLock)
            QTest::keyClick(w.date, Qt::Key_CapsLock);
        for (const char letter : std::string(c.month)) {
            const bool capital = letter >= 'A' && letter <= 'Z';
            // The key with Shift held: its own press, the letter as the display types it, the release.
            QTest::keyClick(w.date, letter, capital && !c.capsLock ? Qt::ShiftModifier : Qt::NoModifier);
        }
        if (c.capsLock)
            QTest::keyClick(w.date, Qt::Key_CapsLock);
        QTest::keyClick(w.date, '-', Qt::ShiftModifier);   // a separator some layouts type with Shift
        QTest::keyClicks(w.date, QStringLiteral("2026"));
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(w.date->date(), QDate(2026, std::string(c.month) == "Nov" ? 11 : 12, 13));
    }
}

// A paste into a picker is typed: taken when each character would be taken typed there, and read as
// the same characters typed; otherwise refused whole, the picker as it was.
TEST(DatePickerKeys, APasteIsTypedIntoThePicker)
{
    struct Case {
        const char* pasted;
        const char* typedFirst;   // typed before the paste
        QDate expected;           // invalid: refused
    };
    const Case cases[] = {
        {"05-06-2026", "", QDate(2026, 6, 5)},
        {" 05/06/2026\r\n", "", QDate(2026, 6, 5)},
        {"31-Dec-2026", "", QDate(2026, 12, 31)},
        {"31DEC2026", "", QDate(2026, 12, 31)},
        {"Dec-2026", "29-", QDate(2026, 12, 29)},
        {"2026-06-05", "", QDate()},
        {"05-06-20261", "", QDate()},
        {"5 June 2026", "", QDate()},
        {"Dec-2026", "", QDate()},
        {"05-06-2026\t1", "", QDate()},
    };
    enum class Way { CtrlV, ShiftInsert, ContextMenuPaste, Insert };
    for (Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenuPaste, Way::Insert}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + " way " + std::to_string(static_cast<int>(way)));
            prompt::ScriptedPrompt prompts;
            DateWindow w(QStringLiteral("dd-MMM-yyyy"));
            w.date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(w.date, QString::fromLatin1(c.typedFirst));
            const QString pasted = QString::fromLatin1(c.pasted);
            QApplication::clipboard()->setText(pasted);
            switch (way) {
            case Way::CtrlV: QTest::keyClick(w.date, Qt::Key_V, Qt::ControlModifier); break;
            case Way::ShiftInsert: QTest::keyClick(w.date, Qt::Key_Insert, Qt::ShiftModifier); break;
            case Way::ContextMenuPaste: w.edit()->paste(); break;
            case Way::Insert: w.edit()->insert(pasted); break;
            }
            QCoreApplication::processEvents();
            if (c.expected.isValid()) {
                EXPECT_EQ(w.date->date(), c.expected);
                EXPECT_FALSE(w.date->isTyping());
            } else {
                EXPECT_EQ(w.date->date(), QDate(2026, 4, 1));
                EXPECT_EQ(w.date->isTyping(), *c.typedFirst != '\0');
                if (!w.date->isTyping()) {
                    EXPECT_EQ(w.edit()->text(), QStringLiteral("01-Apr-2026"));
                }
            }
            EXPECT_TRUE(prompts.empty());
        }
    }
}

TEST(DatePickerKeys, TheWholeDateIsSelectedWhenThePickerTakesTheFocus)
{
    DateWindow w(QStringLiteral("dd/MM/yyyy"));
    w.code->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.code, Qt::Key_Tab);
    EXPECT_EQ(w.edit()->selectedText(), QStringLiteral("01/04/2026"));

    w.code->setFocus(Qt::OtherFocusReason);
    w.date->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w.edit()->selectedText(), QStringLiteral("01/04/2026"));

    w.code->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(w.edit(), Qt::LeftButton, {}, QPoint(w.edit()->width() - 4, w.edit()->height() / 2));
    ASSERT_EQ(w.focused(), w.date);
    EXPECT_EQ(w.edit()->selectedText(), QStringLiteral("01/04/2026"));

    // Tab leaves the picker as Enter does; it does not step through the day, month and year.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.focused(), w.note);
}

// New puts the focus on the date while its question box is up; the window takes the focus back
// when the box closes, and the date is then ready to be typed over whole.
TEST(DatePickerKeys, TheWholeDateIsSelectedWhenTheWindowComesBackToIt)
{
    DateWindow w(QStringLiteral("dd/MM/yyyy"));
    w.code->setFocus(Qt::OtherFocusReason);
    QWidget question;
    question.show();
    question.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
    w.date->setFocus(Qt::OtherFocusReason);
    question.hide();
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    ASSERT_EQ(w.focused(), w.date);
    EXPECT_EQ(w.edit()->selectedText(), QStringLiteral("01/04/2026"));
}

// Several pickers stand in a window (order date, LR date, removal date): the clerk sees where the
// caret is only when no other picker shows a selection.
TEST(DatePickerKeys, OnlyThePickerWithTheFocusShowsASelection)
{
    prompt::ScriptedPrompt prompts;
    DateWindow w(QStringLiteral("dd/MM/yyyy"));
    auto* second = new ui::DatePicker(&w.form);
    w.form.layout()->addWidget(second);
    second->setDate(QDate(2026, 4, 2));
    second->show();
    struct Leave {
        const char* how;
        std::function<void()> run;
    };
    const Leave leaves[] = {
        {"Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"Enter", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Shift+Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"a click on another picker",
         [&] { QTest::mouseClick(second->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"the window moving the focus", [&] { second->setFocus(Qt::OtherFocusReason); }},
        {"a date typed, then a click on another picker", [&] {
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("07052026"));
             QTest::mouseClick(second->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(4, 4));
         }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.how);
        w.date->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(w.edit()->selectedText(), w.edit()->text());
        leave.run();
        ASSERT_NE(w.focused(), w.date);
        EXPECT_FALSE(w.edit()->hasSelectedText()) << w.edit()->selectedText().toStdString();
        if (w.focused() == second) {
            const QLineEdit* edit = second->findChild<QLineEdit*>();
            EXPECT_EQ(edit->selectedText(), edit->text()) << "the picker taking the focus selects as ever";
        }
    }
    EXPECT_EQ(w.date->date(), QDate(2026, 5, 7));
    EXPECT_TRUE(prompts.empty());

    // The window losing the screen leaves the picker its caret and selection for its return.
    w.date->setFocus(Qt::TabFocusReason);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(w.edit()->selectedText(), w.edit()->text());
}

// A press in the picker being typed into that is no click into the date: the middle button pastes
// on its release, the right button opens the picker's own menu (on its text or on its button).
// Neither takes nor refuses the date half typed, which goes on once the menu is shut.
TEST(DatePickerKeys, AMiddleOrRightPressWhileTypingLeavesTheTypingAsItIs)
{
    enum class Where { Text, Button };
    const std::pair<Qt::MouseButton, Where> presses[] = {
        {Qt::MiddleButton, Where::Text}, {Qt::RightButton, Where::Text}, {Qt::RightButton, Where::Button}};
    for (const auto& [button, where] : presses) {
        SCOPED_TRACE(std::string(button == Qt::MiddleButton ? "middle" : "right") + " button on the "
                     + (where == Where::Text ? "text" : "picker's button"));
        prompt::ScriptedPrompt prompts;
        DateWindow w(QStringLiteral("dd-MM-yyyy"));
        w.date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w.date, QStringLiteral("12-0"));
        QWidget* target = where == Where::Text ? static_cast<QWidget*>(w.edit()) : w.date;
        const QPoint at(where == Where::Text ? 4 : w.date->width() - 4, target->height() / 2);
        QTest::mousePress(target, button, {}, at);
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_TRUE(w.date->isTyping());
        if (button == Qt::RightButton) {
            // The menu the press brings, as the display sends it; the clerk shuts it.
            bool menuShown = false;
            QTimer::singleShot(0, [&menuShown] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    menuShown = true;
                    menu->close();
                }
            });
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QCoreApplication::sendEvent(target, &menu);
            QCoreApplication::processEvents();
            EXPECT_TRUE(menuShown) << "the picker's own menu opens";
            // The offscreen display leaves no window active once a popup has gone.
            if (!w.form.isActiveWindow()) {
                w.form.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
            }
        }
        QTest::mouseRelease(target, button, {}, at);
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        ASSERT_EQ(w.focused(), w.date);
        ASSERT_TRUE(w.date->isTyping());
        EXPECT_EQ(w.edit()->text(), QStringLiteral("12-0"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4-2026"));
        EXPECT_EQ(w.date->date(), QDate(2026, 4, 12));
        EXPECT_TRUE(prompts.empty());
    }
}

// A step from the picker's menu or the wheel while a date is typed takes or refuses the typing first,
// as the arrow keys do: it never steps the date the picker held beside the one typed.
TEST(DatePickerKeys, AStepWhileTypingTakesOrRefusesTheTypedDateFirst)
{
    prompt::ScriptedPrompt prompts;
    DateWindow w(QStringLiteral("dd-MM-yyyy"));
    w.date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.date, QStringLiteral("12-0"));
    w.date->setSelectedSection(QDateTimeEdit::DaySection);
    w.date->stepBy(1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("12-0"))) << prompts.last().text.toStdString();
    EXPECT_FALSE(w.date->isTyping());
    EXPECT_EQ(w.date->date(), QDate(2026, 4, 1)) << "no step after a refusal";
}

TEST(DatePickerKeys, EscapeWhileTypingDropsTheTypingOnly)
{
    DateWindow w(QStringLiteral("dd/MM/yyyy"));
    w.date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w.date, QStringLiteral("0506"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.escapes, 0);
    EXPECT_EQ(w.date->date(), QDate(2026, 4, 1));
    EXPECT_EQ(w.edit()->text(), QStringLiteral("01/04/2026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.escapes, 1) << "with nothing typed Escape is the window's";
}

// Backspace or Delete in a section of the shown date, handed to Qt's own editing, can leave text
// that is no date while Qt still holds the date before it: the date is then being typed, up to the
// caret, so that leaving or saving refuses what is shown rather than quietly keeping the old date.
TEST(DatePickerKeys, ADateLeftUnfinishedByBackspaceOrDeleteIsTypedOn)
{
    struct Edit {
        const char* what;
        std::vector<Qt::Key> keys;
        const char* typedAfter;
        const char* shown;   // what the picker shows before it is left
        QDate taken;         // invalid: refused, the earlier date stays
    };
    const std::vector<Qt::Key> intoTheMonth{Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                                            Qt::Key_Right};
    auto then = [](std::vector<Qt::Key> keys, std::initializer_list<Qt::Key> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    const Edit edits[] = {
        {"the year's last digit taken back", {Qt::Key_End, Qt::Key_Backspace}, "", "01/04/202", QDate()},
        {"and typed again", {Qt::Key_End, Qt::Key_Backspace}, "7", "01/04/2027", QDate(2027, 4, 1)},
        {"the month taken back: typed on from there", then(intoTheMonth, {Qt::Key_Backspace, Qt::Key_Backspace}),
         "05/2026", "01/05/2026", QDate(2026, 5, 1)},
        {"a month left half", then(intoTheMonth, {Qt::Key_Backspace}), "", "01/0", QDate()},
        {"the whole date taken back: nothing is typed", {Qt::Key_Backspace}, "", "01/04/2026", QDate(2026, 4, 1)},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        prompt::ScriptedPrompt prompts;
        DateWindow w(QStringLiteral("dd/MM/yyyy"));
        w.date->setFocus(Qt::TabFocusReason);
        for (Qt::Key k : e.keys)
            QTest::keyClick(QApplication::focusWidget(), k);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(e.typedAfter));
        EXPECT_EQ(w.edit()->text().toStdString(), e.shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (e.taken.isValid()) {
            EXPECT_TRUE(prompts.empty());
            EXPECT_EQ(w.checked, e.taken);
            EXPECT_EQ(w.focused(), w.note);
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("\"%1\" is not a date").arg(e.shown)))
                << prompts.last().text.toStdString();
            EXPECT_EQ(w.focused(), w.date);
            EXPECT_EQ(w.date->date(), QDate(2026, 4, 1));
        }
    }
}

namespace {

class RequiredDateTest : public ::testing::Test {
protected:
    prompt::ScriptedPrompt prompts;
};

TEST_F(RequiredDateTest, SpaceEmptiesOnlyAPickerThatMayBeEmpty)
{
    for (bool required : {false, true}) {
        SCOPED_TRACE(required ? "required" : "may be empty");
        DateWindow w(QStringLiteral("dd-MM-yyyy"));
        w.date->setRequired(required);
        w.date->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        openlists::PressKey(&w.form, Qt::Key_Space);
        EXPECT_EQ(w.date->isNull(), !required);
        openlists::PressKey(&w.form, Qt::Key_Tab);
        EXPECT_EQ(w.focused(), w.note);
        EXPECT_EQ(w.checked, required ? QDate(2026, 4, 1) : QDate()) << "the date the check saw";
        EXPECT_TRUE(prompts.empty());
    }
}

// A window that shows its pickers as they are made (a report's period, before the clerk sets it)
// gets the date each was made with back.
TEST_F(RequiredDateTest, ARequiredPickerNeverSetGetsTheDateItWasMadeWith)
{
    const QDate today = QDate::currentDate();
    DateWindow w(QStringLiteral("dd-MM-yyyy"), QDate());
    const QDate made = w.date->date();
    ASSERT_TRUE(made == today || made == QDate::currentDate());
    w.date->setRequired(true);
    w.date->clear();
    w.date->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    openlists::PressKey(&w.form, Qt::Key_Tab);
    EXPECT_EQ(w.focused(), w.note);
    EXPECT_EQ(w.checked, made) << "the date the check saw";
    EXPECT_EQ(w.date->date(), made);
}

TEST_F(RequiredDateTest, ARequiredPickerLeftEmptyGetsItsLastDateBackBeforeItsCheck)
{
    DateWindow w(QStringLiteral("dd-MM-yyyy"));
    w.date->setRequired(true);
    w.date->setDate(QDate(2026, 5, 20));
    w.date->clear();   // as a window's clearing leaves it
    w.date->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    openlists::PressKey(&w.form, Qt::Key_Tab);
    EXPECT_EQ(w.checked, QDate(2026, 5, 20));
    EXPECT_EQ(w.date->date(), QDate(2026, 5, 20));

    // A date typed and then Space: the typed date is taken, and Space does not empty it.
    w.date->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    openlists::TypeKeys(&w.form, QStringLiteral("07062026"));
    openlists::PressKey(&w.form, Qt::Key_Space);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w.date->date(), QDate(2026, 6, 7));
}

} // namespace

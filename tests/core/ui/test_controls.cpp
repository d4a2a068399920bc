#include "Globals.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window with one control of every kind the whole-window walks know, filled with values.
struct KindsWindow {
    QWidget form;
    QLineEdit* text = new QLineEdit(&form);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QComboBox* list = new QComboBox(&form);
    QComboBox* editable = new QComboBox(&form);
    QListWidget* box = new QListWidget(&form);
    ui::DatePicker* date = new ui::DatePicker(&form);
    QCheckBox* check = new QCheckBox(QStringLiteral("c"), &form);
    QRadioButton* option = new QRadioButton(QStringLiteral("o1"), &form);
    QRadioButton* option2 = new QRadioButton(QStringLiteral("o2"), &form);
    QTableWidget* grid = new QTableWidget(12, 3, &form);
    QLabel* value = new QLabel(QStringLiteral("123.00"), &form);
    QLabel* caption = new QLabel(QStringLiteral("Party"), &form);
    QFrame* line = new QFrame(&form);
    QPushButton* button = new QPushButton(QStringLiteral("Close"), &form);
    QGroupBox* frame = new QGroupBox(&form);
    QLineEdit* inFrame = new QLineEdit(frame);

    KindsWindow()
    {
        text->setText(QStringLiteral("abc"));
        memo->setPlainText(QStringLiteral("narration"));
        list->addItems({QStringLiteral("A"), QStringLiteral("B")});
        list->setCurrentIndex(1);
        editable->setEditable(true);
        editable->addItems({QStringLiteral("X"), QStringLiteral("Y")});
        editable->setCurrentIndex(0);
        box->addItems({QStringLiteral("one"), QStringLiteral("two")});
        box->setCurrentRow(1);
        date->setDate(QDate(2001, 2, 3));
        check->setChecked(true);
        option->setChecked(true);
        grid->setItem(5, 1, new QTableWidgetItem(QStringLiteral("x")));
        ui::SetTag(value, QStringLiteral("val"));
        ui::SetTag(caption, QStringLiteral("other"));
        line->setFrameShape(QFrame::HLine);
        inFrame->setText(QStringLiteral("framed"));
    }
};

bool Empty(const KindsWindow& w)
{
    return w.text->text().isEmpty() && w.memo->toPlainText().isEmpty() && w.list->currentIndex() == -1
        && w.editable->currentIndex() == -1 && w.editable->currentText().isEmpty() && w.box->currentRow() == -1
        && w.date->date() == QDate::currentDate() && !w.check->isChecked() && !w.option->isChecked()
        && !w.option2->isChecked() && w.inFrame->text().isEmpty();
}

TEST(ClearControls, EmptiesEveryInputAndLeavesOneGridRow)
{
    KindsWindow w;
    w.button->setEnabled(false);
    ClearControls(&w.form);

    EXPECT_TRUE(Empty(w));
    EXPECT_EQ(w.grid->rowCount(), 1);
    EXPECT_EQ(w.grid->item(0, 1), nullptr);
    EXPECT_EQ(w.value->text(), QString());
    EXPECT_EQ(w.caption->text(), QStringLiteral("Party"));
    EXPECT_FALSE(w.button->isEnabled()) << "enabling is not touched";
    EXPECT_TRUE(w.text->isEnabled());
}

TEST(ClearAndLockControls, EmptiesAndDisablesControlsButNotLabelsLinesOrContainers)
{
    KindsWindow w;
    ClearAndLockControls(&w.form);

    EXPECT_TRUE(Empty(w));
    EXPECT_EQ(w.grid->rowCount(), 12) << "a grid is locked, not cleared";
    EXPECT_EQ(w.value->text(), QStringLiteral("123.00")) << "labels are untouched";

    struct Row { QWidget* control; bool enabled; };
    const Row table[] = {
        {w.text, false}, {w.memo, false}, {w.list, false}, {w.editable, false}, {w.box, false},
        {w.date, false}, {w.check, false}, {w.option, false}, {w.grid, false}, {w.button, false},
        {w.inFrame, false}, {w.value, true}, {w.caption, true}, {w.line, true}, {w.frame, true},
    };
    for (const Row& r : table)
        EXPECT_EQ(r.control->isEnabledTo(&w.form), r.enabled) << r.control->metaObject()->className();

    // The window enables what it needs afterwards; a control inside a frame can be enabled alone.
    w.inFrame->setEnabled(true);
    EXPECT_TRUE(w.inFrame->isEnabledTo(&w.form));
}

TEST(UnlockControls, EnablesEverythingButLinesAndKeepsContent)
{
    KindsWindow w;
    ClearAndLockControls(&w.form);
    w.value->setEnabled(false);
    w.frame->setEnabled(false);
    w.line->setEnabled(false);
    w.text->setText(QStringLiteral("kept"));

    UnlockControls(&w.form);

    for (QWidget* c : std::initializer_list<QWidget*>{w.text, w.memo, w.list, w.editable, w.box, w.date, w.check,
                                                      w.option, w.grid, w.button, w.inFrame, w.value, w.frame})
        EXPECT_TRUE(c->isEnabledTo(&w.form)) << c->metaObject()->className();
    EXPECT_FALSE(w.line->isEnabled());
    EXPECT_EQ(w.text->text(), QStringLiteral("kept"));
    EXPECT_EQ(w.grid->rowCount(), 12);
}

TEST(ControlTags, TagAndItemIds)
{
    QComboBox list;
    QLineEdit box;
    EXPECT_EQ(ui::Tag(&box), QString());
    ui::SetTag(&box, QStringLiteral("NOENTER"));
    EXPECT_EQ(ui::Tag(&box), QStringLiteral("NOENTER"));

    EXPECT_EQ(ui::CurrentId(&list), -1);
    ui::AddItem(&list, QStringLiteral("KG"), 7);
    ui::AddItem(&list, QStringLiteral("NOS"), 12);
    list.addItem(QStringLiteral("no id"));
    EXPECT_EQ(ui::ItemId(&list, 1), 12);
    EXPECT_EQ(ui::ItemId(&list, 2), 0);
    EXPECT_EQ(ui::ItemId(&list, 9), 0);
    list.setCurrentIndex(0);
    EXPECT_EQ(ui::CurrentId(&list), 7);

    QListWidget lw;
    ui::AddItem(&lw, QStringLiteral("Invoice"), 165);
    lw.setCurrentRow(0);
    EXPECT_EQ(ui::CurrentId(&lw), 165);
}

struct ComboCase {
    const char* name;
    bool editable;
    int before;
    long id;
    const char* text;
    int after;
    const char* shownText;
};

class SelectComboItemTest : public ::testing::TestWithParam<ComboCase> {};

TEST_P(SelectComboItemTest, SelectsByTextOrId)
{
    const ComboCase& c = GetParam();
    QComboBox list;
    list.setEditable(c.editable);
    ui::AddItem(&list, QStringLiteral("Kilogram"), 4);
    ui::AddItem(&list, QStringLiteral("Numbers"), 9);
    ui::AddItem(&list, QStringLiteral("Metre"), 9);
    list.setCurrentIndex(c.before);

    SelectComboItem(&list, c.id, QString::fromUtf8(c.text));

    EXPECT_EQ(list.currentIndex(), c.after);
    if (c.shownText) {
        EXPECT_EQ(list.currentText(), QString::fromUtf8(c.shownText));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectComboItemTest, ::testing::Values(
    ComboCase{"IdFound", false, -1, 9, "", 1, nullptr},
    ComboCase{"IdMissingKeepsSelection", false, 2, 77, "", 2, nullptr},
    ComboCase{"NegativeIdClears", false, 1, -1, "", -1, nullptr},
    ComboCase{"IdZeroWithoutEntryKeeps", false, 0, 0, "", 0, nullptr},
    ComboCase{"TextTrimmedAnyCase", false, -1, 4, "  metre ", 2, "Metre"},
    ComboCase{"TextWinsOverId", false, -1, 4, "numbers", 1, nullptr},
    ComboCase{"TextMissingEditableShowsText", true, 0, -1, "Box", -1, "Box"},
    ComboCase{"TextMissingFixedSelectsNone", false, 0, -1, "Box", -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct YearCase {
    const char* name;
    int fromOffset;  // days from today to the first day of the year
    int toOffset;
    const char* expect;  // "today", "first" or "last"
};

class SetDefaultDatesTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(SetDefaultDatesTest, KeepsTheDateInsideTheYear)
{
    const YearCase& c = GetParam();
    const QDate today = QDate::currentDate();
    gFrDt = today.addDays(c.fromOffset);
    gToDt = today.addDays(c.toOffset);
    gLastDocDate = QDate();

    QWidget form;
    auto* a = new ui::DatePicker(&form);
    auto* frame = new QGroupBox(&form);
    auto* b = new ui::DatePicker(frame);
    a->clear();
    SetDefaultDates(&form);

    const QDate want = QString::fromUtf8(c.expect) == QLatin1String("today") ? today
        : QString::fromUtf8(c.expect) == QLatin1String("first")              ? gFrDt
                                                                             : gToDt;
    EXPECT_EQ(a->date(), want);
    EXPECT_EQ(b->date(), want);
    gFrDt = gToDt = QDate();
}

INSTANTIATE_TEST_SUITE_P(Cases, SetDefaultDatesTest, ::testing::Values(
    YearCase{"WithinTheYear", -100, 200, "today"},
    YearCase{"OnTheLastDay", -364, 0, "today"},
    YearCase{"BeforeTheYear", 30, 394, "first"},
    YearCase{"AfterTheYear", -500, -136, "last"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetDefaultDates, LastDocumentDateInsideTheYearWins)
{
    gFrDt = QDate::currentDate().addDays(-100);
    gToDt = QDate::currentDate().addDays(100);
    gLastDocDate = QDate::currentDate().addDays(-3);
    QWidget form;
    auto* d = new ui::DatePicker(&form);
    SetDefaultDates(&form);
    EXPECT_EQ(d->date(), gLastDocDate);
    gLastDocDate = gFrDt = gToDt = QDate();
}

TEST(KeyFilters, ApostropheRefusedTypedAndPasted)
{
    QLineEdit box;
    ui::RefuseApostrophe(&box);
    QTest::keyClicks(&box, QStringLiteral("O'Neil"));
    EXPECT_EQ(box.text(), QStringLiteral("ONeil"));

    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("D'Souza & 'Sons'"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("DSouza & Sons"));

    // Other characters, Backspace included, work as usual.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("DSouza & Son"));
}

TEST(KeyFilters, NumberBoxTakesDigitsOnly)
{
    QLineEdit box;
    ui::DigitsOnly(&box);
    QTest::keyClicks(&box, QStringLiteral("12a-3.4'"));
    EXPECT_EQ(box.text(), QStringLiteral("1234"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    // A paste is held to the same rule: refused whole, or taken without the blanks around it.
    QApplication::clipboard()->setText(QStringLiteral(" 45x6"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    QApplication::clipboard()->setText(QStringLiteral(" 456\r\n"));
    box.paste();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), QStringLiteral("123456"));
}

// Pastes into a box by every way the clerk has: the clipboard by Ctrl+V or Shift+Insert, the
// context menu's paste, an insertion. A cleaned paste made otherwise than by the keys is put in as
// the event loop turns.
enum class Way { CtrlV, ShiftInsert, Paste, Insert };
const Way kWays[] = {Way::CtrlV, Way::ShiftInsert, Way::Paste, Way::Insert};

void PasteInto(QLineEdit& box, const QString& pasted, Way way)
{
    QApplication::clipboard()->setText(pasted);
    switch (way) {
    case Way::CtrlV: QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier); break;
    case Way::ShiftInsert: QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Way::Paste: box.paste(); break;
    case Way::Insert: box.insert(pasted); break;
    }
    QCoreApplication::processEvents();
}

std::string WayName(Way way)
{
    const char* const names[] = {"Ctrl+V", "Shift+Insert", "the menu", "an insertion"};
    return names[static_cast<int>(way)];
}

bool FigureOrMinus(QChar c)
{
    return c == QLatin1Char('-') || ui::FigureChar(c);
}

// A box that takes only some characters takes a paste only when each of its characters would be
// taken typed there; a figure loses the commas grouping it by thousands or the lakh way (never a
// mix of the two) and the blanks and line ends around it, and a sign before it is judged as typed.
// Text set from code is not held to the rule.
TEST(KeyFilters, APasteIsTakenOnlyAsTyped)
{
    struct Case {
        const char* pasted;
        const char* held;      // the box's text, the caret at its end
        const char* expected;
        bool minus = false;    // the box takes a minus typed, as the round-off does
    };
    const Case cases[] = {
        {"1,234.50", "", "1234.50"},
        {"12,34,567.50", "", "1234567.50"},     // grouped as lakhs
        {"1,00,00,000", "", "10000000"},        // a crore
        {"1,234,56,789", "", ""},               // thousands, then lakhs
        {"123,45,678", "", ""},                 // a first group longer than the lakhs after it
        {"1,23,456,789", "", ""},
        {" 1234.5\r\n", "", "1234.5"},
        {"\t7\n", "", "7"},
        {"-5", "", ""},
        {"-5", "", "-5", true},
        {"-1,234.50", "", ""},
        {"-1,234.50", "", "-1234.50", true},
        {"-1,234,56,789", "", "", true},
        {"1e5", "", ""},
        {"7days", "", ""},
        {"12\t15.5\t3", "", ""},               // a row of a sheet
        {"1 234", "", ""},                      // a blank inside is no grouping
        {"1,2", "9", "9"},                      // nor a comma short of a group
        {"1234,567", "", ""},
        {",5", "", ""},
        {"1.5,0", "", ""},                      // a comma after the point groups nothing
        {"1,234,567", "", "1234567"},
        {"25", "1.", "1.25"},
        {"", "12", "12"},
    };
    QLineEdit figure;
    ui::TakeOnlyTyped(&figure, ui::FigureChar);
    QLineEdit round;
    ui::TakeOnlyTyped(&round, FigureOrMinus);
    for (Way way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + " by " + WayName(way) + (c.minus ? " where a minus is typed" : ""));
            QLineEdit& box = c.minus ? round : figure;
            box.setText(QString::fromLatin1(c.held));
            PasteInto(box, QString::fromLatin1(c.pasted), way);
            EXPECT_EQ(box.text(), QString::fromLatin1(c.expected));
        }
    }

    QLineEdit& box = figure;
    // Typed, the same rule: a comma or a sign does not get in.
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("1,2-3"));
    EXPECT_EQ(box.text(), QStringLiteral("123"));
    // Set from code, the text stays as it is.
    box.setText(QStringLiteral("-3 days"));
    EXPECT_EQ(box.text(), QStringLiteral("-3 days"));
    box.end(false);
    box.insert(QStringLiteral("x"));
    EXPECT_EQ(box.text(), QStringLiteral("-3 days"));
    box.insert(QStringLiteral("4"));
    EXPECT_EQ(box.text(), QStringLiteral("-3 days4"));

    // A box locked against typing takes no paste either.
    bool locked = true;
    ui::TakeOnlyTyped(&box, [&locked](QChar ch) { return !locked && ui::FigureChar(ch); });
    box.setText(QStringLiteral("2.00"));
    box.selectAll();
    box.insert(QStringLiteral("12"));
    EXPECT_EQ(box.text(), QStringLiteral("2.00"));
    locked = false;
    box.selectAll();
    box.insert(QStringLiteral("12"));
    EXPECT_EQ(box.text(), QStringLiteral("12"));
}

// A cleaned paste is an edit of the box as any other: undo takes it back, and then what was typed
// before it; redo puts it back.
TEST(KeyFilters, UndoTakesBackACleanedPasteAndTheTypingBeforeIt)
{
    for (Way way : kWays) {
        for (const char* pasted : {"1,234.50", " 9\n", "7"}) {
            SCOPED_TRACE(std::string(pasted) + " by " + WayName(way));
            QLineEdit box;
            ui::TakeOnlyTyped(&box, ui::FigureChar);
            box.setText(QStringLiteral("5"));
            box.end(false);
            QTest::keyClicks(&box, QStringLiteral("12"));
            box.selectAll();
            PasteInto(box, QString::fromLatin1(pasted), way);
            const QString taken = QString::fromLatin1(pasted).trimmed().remove(QLatin1Char(','));
            ASSERT_EQ(box.text(), taken);
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box.text(), QStringLiteral("512")) << "the paste taken back";
            QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box.text(), QStringLiteral("5")) << "then the typing";
            box.redo();
            box.redo();
            EXPECT_EQ(box.text(), taken);
        }
    }
}

// A paste is judged whole against the box's length, by what the box takes of it: refused when that
// has no room, never cut.
TEST(KeyFilters, APasteLongerThanTheBoxHoldsIsRefusedWhole)
{
    struct Case {
        int maxLength;
        bool figure;           // a figure box; otherwise digits only, as the due days
        const char* held;
        const char* pasted;
        const char* expected;
    };
    const Case cases[] = {
        {5, false, "", "123456", ""},
        {5, false, "", "12345", "12345"},
        {5, false, "9", "1234", "91234"},
        {5, false, "9", "12345", "9"},
        {5, false, "", "12345\r\n", "12345"},   // the line end of a sheet's cell takes no room
        {4, true, "", "1,234,567", ""},
        {5, true, "", "1,234,567", ""},
        {4, true, "", "1,234", "1234"},
        {6, true, "", "1,234.5", "1234.5"},
        {5, true, "", "1,234.5", ""},
    };
    for (Way way : kWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + " into " + std::to_string(c.maxLength) + " by " + WayName(way));
            QLineEdit box;
            box.setMaxLength(c.maxLength);
            if (c.figure)
                ui::TakeOnlyTyped(&box, ui::FigureChar);
            else
                ui::DigitsOnly(&box);
            box.setText(QString::fromLatin1(c.held));
            box.end(false);
            PasteInto(box, QString::fromLatin1(c.pasted), way);
            EXPECT_EQ(box.text(), QString::fromLatin1(c.expected));
        }
    }
}

// A locked box takes no change from the clerk, whatever the key or the menu; its text can still be
// copied, and the window still writes it.
TEST(KeyFilters, ALockedBoxTakesNoChangeFromTheClerk)
{
    QWidget form;
    auto* box = new QLineEdit(&form);
    bool locked = true;
    ui::TakeOnlyTyped(box, ui::FigureChar);
    ui::LockedWhile(box, [&locked] { return locked; });
    form.show();
    box->setFocus();
    box->setText(QStringLiteral("2.00"));

    struct Change {
        const char* what;
        std::function<void()> act;
    };
    const Change changes[] = {
        {"Ctrl+X", [&] { box->selectAll(); QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); }},
        {"select all and Delete", [&] { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); QTest::keyClick(box, Qt::Key_Delete); }},
        {"Backspace", [&] { box->end(false); QTest::keyClick(box, Qt::Key_Backspace); }},
        {"Delete at the start", [&] { box->home(false); QTest::keyClick(box, Qt::Key_Delete); }},
        {"a digit", [&] { box->end(false); QTest::keyClick(box, Qt::Key_5); }},
        {"a paste", [&] { box->selectAll(); PasteInto(*box, QStringLiteral("7"), Way::CtrlV); }},
        {"the menu's cut", [&] { box->selectAll(); box->cut(); }},
        {"the menu's delete", [&] { box->selectAll(); box->del(); }},
        {"Ctrl+Z", [&] { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }},
    };
    locked = false;
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3.00"));   // an undo history from before the lock
    locked = true;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(box->text(), QStringLiteral("3.00"));
    }
    // The box's menu offers only what changes nothing.
    QStringList offered;
    QTimer::singleShot(0, [&offered] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* a : menu->actions())
                if (a->isEnabled() && !a->isSeparator())
                    offered << a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
            menu->close();
        }
    });
    box->selectAll();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(box, &menu);
    QCoreApplication::processEvents();
    EXPECT_TRUE(offered.contains(QStringLiteral("Copy"))) << offered.join(QLatin1Char(' ')).toStdString();
    for (const char* change : {"Undo", "Redo", "Cut", "Paste", "Delete"})
        EXPECT_FALSE(offered.contains(QLatin1String(change))) << change;
    EXPECT_EQ(box->text(), QStringLiteral("3.00"));
    EXPECT_FALSE(box->isReadOnly());

    // Copying changes nothing, and works.
    QApplication::clipboard()->clear();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3.00"));
    // The window writes it.
    box->setText(QStringLiteral("4.00"));
    EXPECT_EQ(box->text(), QStringLiteral("4.00"));
    // Unlocked, the box is the clerk's again.
    locked = false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), QString());
}

TEST(DatePicker, HoldsNoDate)
{
    ui::DatePicker d;
    EXPECT_EQ(d.displayFormat(), QStringLiteral("dd-MM-yyyy"));
    QSignalSpy changed(&d, &ui::DatePicker::dateChanged);

    d.setDate(QDate(2024, 4, 1));
    EXPECT_FALSE(d.isNull());
    EXPECT_EQ(d.date(), QDate(2024, 4, 1));
    EXPECT_EQ(d.text(), QStringLiteral("01-04-2024"));

    d.clear();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.date(), QDate());
    EXPECT_EQ(d.text().trimmed(), QString());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toDate(), QDate(2024, 4, 1));
    EXPECT_FALSE(changed.at(1).at(0).toDate().isValid());

    d.setDate(QDate(2024, 4, 2));
    d.setDate(QDate());
    EXPECT_TRUE(d.isNull());
}

TEST(DatePicker, EditingAnEmptyPickerStartsAtTheDefaultDate)
{
    gFrDt = QDate::currentDate().addDays(-10);
    gToDt = QDate::currentDate().addDays(10);
    ui::DatePicker d;
    d.clear();
    QTest::keyClick(&d, Qt::Key_Up);
    EXPECT_EQ(d.date(), QDate::currentDate());

    // A date typed into an empty picker is that date.
    d.clear();
    QTest::keyClicks(&d, QStringLiteral("09012025"));
    EXPECT_EQ(d.date(), QDate(2025, 1, 9));
    gFrDt = gToDt = QDate();
}

} // namespace

#include "OpenLists.h"
#include "RealMessageBoxes.h"
#include "WindowStealingPrompt.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A small entry window: code, name, date, unit list, narration, an OK and a Cancel button.
struct EntryWindow {
    QWidget form;
    QLineEdit* code = new QLineEdit(&form);
    QLineEdit* name = new QLineEdit(&form);
    ui::DatePicker* date = new ui::DatePicker(&form);
    QComboBox* unit = new QComboBox(&form);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &form);
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
    int okClicks = 0;
    int cancelClicks = 0;

    EntryWindow()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{code, name, date, unit, memo, ok, cancel})
            layout->addWidget(w);
        unit->addItems({QStringLiteral("KG"), QStringLiteral("NOS"), QStringLiteral("MTR")});
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        QObject::connect(cancel, &QPushButton::clicked, [this] { ++cancelClicks; });
        ui::InstallFormKeys(&form);
        ui::SetCausesValidation(cancel, false);
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};

class FormKeysTest : public ::testing::Test {
protected:
    void SetUp() override { ui::SetDropListsOnFocus(false); }
    void TearDown() override { ui::SetDropListsOnFocus(true); }
    prompt::ScriptedPrompt prompts;
};

QWidget* Focused()
{
    return QApplication::focusWidget() ? ui::ControlOfFocus(QApplication::focusWidget()) : nullptr;
}

TEST_F(FormKeysTest, EnterMovesToTheNextFieldAsTabWould)
{
    EntryWindow w;
    struct Step { QWidget* from; QWidget* to; };
    const Step steps[] = {{w.code, w.name}, {w.name, w.date}, {w.date, w.unit}, {w.unit, w.memo}, {w.memo, w.ok}};
    for (const Step& s : steps) {
        w.focus(s.from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Focused(), s.to) << s.from->metaObject()->className();
        // The style draws the focus frame of a button or check box only after a keyboard focus change.
        EXPECT_TRUE(w.form.testAttribute(Qt::WA_KeyboardFocusChange));
        w.form.setAttribute(Qt::WA_KeyboardFocusChange, false);
    }
    EXPECT_EQ(w.memo->toPlainText(), QString()) << "a multi-line box moves on without a line break";
}

TEST_F(FormKeysTest, EnterStillReachesTheControl)
{
    EntryWindow w;
    QSignalSpy returned(w.code, &QLineEdit::returnPressed);
    w.focus(w.code);
    QTest::keyClick(w.code, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Focused(), w.name);
    EXPECT_EQ(returned.count(), 1);
}

TEST_F(FormKeysTest, NoEnterControlKeepsTheFocus)
{
    EntryWindow w;
    ui::SetTag(w.name, QStringLiteral("NOENTER"));
    ui::SetTag(w.date, QStringLiteral("NOENTER"));
    for (QWidget* c : {static_cast<QWidget*>(w.name), static_cast<QWidget*>(w.date)}) {
        w.focus(c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Focused(), c);
    }
}

TEST_F(FormKeysTest, EnterPressesAFocusedButtonOrTheDefaultButton)
{
    EntryWindow w;
    w.focus(w.ok);
    QTest::keyClick(w.ok, Qt::Key_Return);
    EXPECT_EQ(w.okClicks, 1);

    w.cancel->setDefault(true);
    w.focus(w.code);
    QTest::keyClick(w.code, Qt::Key_Return);
    EXPECT_EQ(w.cancelClicks, 1);
    EXPECT_EQ(Focused(), w.code);
}

TEST_F(FormKeysTest, TextBoxSelectsItsTextOnFocus)
{
    EntryWindow w;
    w.name->setText(QStringLiteral("Steel rod"));
    w.focus(w.code);
    QTest::keyClick(w.code, Qt::Key_Return);
    EXPECT_EQ(w.name->selectedText(), QStringLiteral("Steel rod"));

    w.focus(w.code);
    w.name->deselect();
    ui::SetSelectOnFocus(w.name, false);
    w.name->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w.name->selectedText(), QString());
}

// A click into a box that gets the focus by it selects the text, as Tab does, so that typing
// replaces a proposed number instead of adding to it; a click into the box that has the focus
// already puts the caret where it falls.
TEST_F(FormKeysTest, TextBoxSelectsItsTextOnAMouseClickThatGivesItTheFocus)
{
    EntryWindow w;
    w.name->setText(QStringLiteral("2"));
    w.focus(w.code);
    QTest::mouseClick(w.name, Qt::LeftButton, {}, QPoint(2, w.name->height() / 2));
    ASSERT_EQ(Focused(), w.name);
    EXPECT_EQ(w.name->selectedText(), QStringLiteral("2"));
    QTest::keyClicks(w.name, QStringLiteral("12"));
    EXPECT_EQ(w.name->text(), QStringLiteral("12"));

    QTest::mouseClick(w.name, Qt::LeftButton, {}, QPoint(2, w.name->height() / 2));
    EXPECT_EQ(w.name->selectedText(), QString());
    EXPECT_EQ(w.name->cursorPosition(), 0);

    // Switched off for the box: the click places the caret.
    ui::SetSelectOnFocus(w.name, false);
    w.focus(w.code);
    QTest::mouseClick(w.name, Qt::LeftButton, {}, QPoint(2, w.name->height() / 2));
    EXPECT_EQ(w.name->selectedText(), QString());
}

TEST_F(FormKeysTest, ListDropsOpenOnFocusAndEnterPicksAndMovesOn)
{
    ui::SetDropListsOnFocus(true);
    EntryWindow w;
    w.focus(w.date);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.unit->view()->isVisible());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(w.unit->view(), Qt::Key_Down);
    QTest::keyClick(w.unit->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.unit->view()->isVisible());
    EXPECT_EQ(w.unit->currentIndex(), 1);
    EXPECT_EQ(Focused(), w.memo);

    ui::SetDropOnFocus(w.unit, false);
    w.focus(w.unit);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.unit->view()->isVisible());
}

// The field `name` refuses to be left while it holds "bad".
struct GuardedWindow : EntryWindow {
    int checks = 0;
    GuardedWindow()
    {
        ui::SetFieldCheck(name, [this] {
            ++checks;
            if (name->text() == QLatin1String("bad")) {
                prompt::message(QStringLiteral("Name refused."), prompt::Icon::Information, QStringLiteral("Validation message"));
                return false;
            }
            return true;
        });
    }
};

TEST_F(FormKeysTest, RefusedFieldKeepsTheFocusOnTabAndEnter)
{
    GuardedWindow w;
    w.name->setText(QStringLiteral("bad"));
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Backtab}) {
        w.focus(w.name);
        QTest::keyClick(w.name, key);
        EXPECT_EQ(Focused(), w.name) << key;
    }
    EXPECT_EQ(w.checks, 3);
    EXPECT_EQ(prompts.shown().size(), 3u);

    w.name->setText(QStringLiteral("good"));
    QTest::keyClick(w.name, Qt::Key_Tab);
    EXPECT_EQ(Focused(), w.date);
    EXPECT_EQ(w.checks, 4);
}

TEST_F(FormKeysTest, RefusedFieldBlocksAClickOnAValidatingButton)
{
    GuardedWindow w;
    w.name->setText(QStringLiteral("bad"));
    w.focus(w.name);
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_EQ(w.okClicks, 0);
    EXPECT_EQ(Focused(), w.name);
    EXPECT_EQ(w.checks, 1);

    // Clicking into another field is refused the same way.
    QTest::mouseClick(w.code, Qt::LeftButton);
    EXPECT_EQ(Focused(), w.name);

    // Cancel does not cause validation: it is pressed and takes the focus without a check.
    QTest::mouseClick(w.cancel, Qt::LeftButton);
    EXPECT_EQ(w.cancelClicks, 1);
    EXPECT_EQ(Focused(), w.cancel);
    EXPECT_EQ(w.checks, 2);

    // Once the field is right the click goes through.
    w.focus(w.name);
    w.name->setText(QStringLiteral("good"));
    QTest::mouseClick(w.ok, Qt::LeftButton);
    EXPECT_EQ(w.okClicks, 1);
    EXPECT_EQ(Focused(), w.ok);
}

// Shows each message as a real box does, running the event loop while it stands, and notes whether
// a list's drop-down stood open beside it.
class EventLoopPrompt : public prompt::Prompt {
public:
    EventLoopPrompt() : previous_(prompt::install(this)) {}
    ~EventLoopPrompt() override { prompt::install(previous_); }

    prompt::Answer ask(const QString&, const QString& text, prompt::Icon, prompt::Buttons) override
    {
        texts << text;
        listBeside = listBeside || listOpen();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        listBeside = listBeside || listOpen();
        return prompt::Answer::Ok;
    }

    static bool listOpen() { return openlists::ListOpen(); }

    QStringList texts;
    bool listBeside = false;

private:
    prompt::Prompt* previous_;
};

TEST_F(FormKeysTest, ARefusalNeverStandsBesideAnOpenList)
{
    ui::SetDropListsOnFocus(true);
    GuardedWindow w;
    EventLoopPrompt box;

    // A click into a list that drops on focus, leaving a field that refuses: the message comes
    // alone, and the list stays shut once the focus is back in the field.
    w.name->setText(QStringLiteral("bad"));
    w.focus(w.name);
    QTest::mouseClick(w.unit, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.texts, QStringList{QStringLiteral("Name refused.")});
    EXPECT_FALSE(box.listBeside);
    EXPECT_FALSE(EventLoopPrompt::listOpen());
    EXPECT_EQ(Focused(), w.name);


    // A list whose own check refuses, left while its drop-down is open: the drop-down closes first.
    ui::SetFieldCheck(w.unit, [&w] {
        if (w.unit->currentText() != QLatin1String("MTR"))
            return true;
        prompt::message(QStringLiteral("Unit refused."));
        return false;
    });
    w.focus(w.unit);
    w.unit->setCurrentIndex(2);
    w.unit->showPopup();
    ASSERT_TRUE(EventLoopPrompt::listOpen());
    box.texts.clear();
    EXPECT_FALSE(ui::FocusNext(w.unit));
    EXPECT_EQ(box.texts, QStringList{QStringLiteral("Unit refused.")});
    EXPECT_FALSE(box.listBeside);
    EXPECT_EQ(Focused(), w.unit);
}

TEST_F(FormKeysTest, FocusFromCodeAndRemovedCheckAreNotChecked)
{
    GuardedWindow w;
    w.name->setText(QStringLiteral("bad"));
    w.focus(w.name);
    w.focus(w.code);
    EXPECT_EQ(Focused(), w.code);
    EXPECT_EQ(w.checks, 0);

    ui::SetFieldCheck(w.name, {});
    w.focus(w.name);
    QTest::keyClick(w.name, Qt::Key_Tab);
    EXPECT_EQ(Focused(), w.date);
}


TEST_F(FormKeysTest, EditableListShowsItsEntriesAndEnterTakesTheHighlightedOne)
{
    ui::SetDropListsOnFocus(true);
    EntryWindow w;
    auto* party = new QComboBox(&w.form);
    party->setEditable(true);
    party->addItems({QStringLiteral("ACME TRADERS"), QStringLiteral("BHARAT STEEL")});
    party->setCurrentIndex(-1);   // a new document's lists start empty
    w.form.layout()->addWidget(party);
    party->show();
    QWidget::setTabOrder(w.code, party);
    QWidget::setTabOrder(party, w.name);

    w.focus(w.code);
    QTest::keyClick(w.code, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(Focused(), party);
    QWidget* popup = party->completer()->popup();
    ASSERT_TRUE(popup->isVisible()) << "the entries show under the text";

    // Enter at once on the empty list takes nothing: an optional list is passed over empty.
    QTest::keyClick(party->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(party->currentText(), QString());
    EXPECT_EQ(Focused(), w.name);
    w.focus(w.code);
    QTest::keyClick(w.code, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(Focused(), party);
    ASSERT_TRUE(popup->isVisible());

    // Typing goes on in the text; Enter takes the entry the typing points at and moves on.
    QTest::keyClicks(party->lineEdit(), QStringLiteral("bh"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(party->currentText(), QStringLiteral("BHARAT STEEL"));
    EXPECT_EQ(party->currentIndex(), 1);
    EXPECT_EQ(Focused(), w.name);

    // Enter on a typed text that is no entry moves on without adding it to the list.
    w.focus(party);
    popup->hide();
    party->setEditText(QStringLiteral("NEW PARTY"));
    QTest::keyClick(party->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(party->count(), 2);
    EXPECT_EQ(Focused(), w.name);
}

} // namespace

namespace {

using openlists::ListOpen;
using openlists::PressKey;
using openlists::TypeKeys;

// A window with a code box, a party list that drops open on focus and looks the typed name up when
// it is left (refusing a name it does not hold), and a box after it; a label's accelerator leads to
// the code box.
struct PartyListWindow : EntryWindow {
    QComboBox* party = new QComboBox(&form);
    QLabel* codeLabel = new QLabel(QStringLiteral("&Code"), &form);
    QStringList checkedNames;
    QString codeOfParty;

    explicit PartyListWindow(bool editable)
    {
        party->setEditable(editable);
        party->addItems({QStringLiteral("ACME TRADERS"), QStringLiteral("BHARAT STEEL"), QStringLiteral("CHANDRA WORKS")});
        party->setCurrentIndex(-1);
        form.layout()->addWidget(codeLabel);
        form.layout()->addWidget(party);
        codeLabel->setBuddy(code);
        party->show();
        codeLabel->show();
        QWidget::setTabOrder(code, party);
        QWidget::setTabOrder(party, name);
        ui::SetFieldCheck(party, [this] {
            const QString typed = party->currentText();
            checkedNames << typed;
            const int row = party->findText(typed, Qt::MatchFixedString);
            if (row < 0) {
                prompt::message(QStringLiteral("There is no party with this name."));
                return false;
            }
            codeOfParty = QStringLiteral("P%1").arg(row + 1);
            return true;
        });
    }
};

enum class Leave { Tab, Backtab, Click, Accelerator };

struct OpenListCase {
    const char* label;
    bool editable;
    Leave leave;
    const char* typed;      // typed into the open list ("" for a fixed list: Down keys instead)
    int downs;              // Down keys in the open list before leaving
    const char* checked;    // the name the check sees, "" when it must not run
    bool refused;
};

void PrintTo(const OpenListCase& c, std::ostream* os)
{
    *os << c.label;
}

class OpenListLeaveTest : public FormKeysTest, public ::testing::WithParamInterface<OpenListCase> {};

TEST_P(OpenListLeaveTest, LeavingAnOpenListRunsTheChecksOfAClosedOne)
{
    const OpenListCase& c = GetParam();
    ui::SetDropListsOnFocus(true);
    PartyListWindow w(c.editable);
    EventLoopPrompt box;

    w.focus(w.code);
    PressKey(w.code, Qt::Key_Tab);
    ASSERT_TRUE(ListOpen()) << "the list drops open on focus";
    ASSERT_EQ(ui::ControlOfFocus(w.party->window()->focusWidget()), w.party);
    TypeKeys(w.party, QString::fromLatin1(c.typed));
    for (int i = 0; i < c.downs; ++i)
        PressKey(w.party, Qt::Key_Down);
    ASSERT_TRUE(ListOpen());

    QWidget* expectedTarget = nullptr;
    switch (c.leave) {
    case Leave::Tab:
        PressKey(w.party, Qt::Key_Tab);
        expectedTarget = w.name;
        break;
    case Leave::Backtab:
        PressKey(w.party, Qt::Key_Backtab, Qt::ShiftModifier);
        expectedTarget = w.code;
        break;
    case Leave::Click:
        QTest::mouseClick(w.memo, Qt::LeftButton);
        QCoreApplication::processEvents();
        expectedTarget = w.memo;
        break;
    case Leave::Accelerator:
        PressKey(w.party, Qt::Key_C, Qt::AltModifier);
        expectedTarget = w.code;
        break;
    }
    QCoreApplication::processEvents();

    EXPECT_FALSE(ListOpen()) << "the list is closed once left";
    EXPECT_FALSE(box.listBeside) << "a refusal never stands beside the open list";
    EXPECT_EQ(w.checkedNames.value(0), QString::fromLatin1(c.checked)) << "the check sees the name as it stands";
    if (c.refused) {
        EXPECT_EQ(box.texts, QStringList{QStringLiteral("There is no party with this name.")});
        EXPECT_EQ(Focused(), w.party) << "a refused name keeps the focus";
        EXPECT_TRUE(w.codeOfParty.isEmpty());
    } else {
        EXPECT_TRUE(box.texts.isEmpty()) << box.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Focused(), expectedTarget);
        EXPECT_FALSE(w.codeOfParty.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(FormKeys, OpenListLeaveTest, ::testing::Values(
    OpenListCase{"TypedKnownTab", true, Leave::Tab, "bharat steel", 0, "bharat steel", false},
    OpenListCase{"TypedUnknownTab", true, Leave::Tab, "bharat auto", 0, "bharat auto", true},
    OpenListCase{"TypedKnownBacktab", true, Leave::Backtab, "chandra works", 0, "chandra works", false},
    OpenListCase{"TypedUnknownBacktab", true, Leave::Backtab, "zenith", 0, "zenith", true},
    OpenListCase{"TypedKnownClick", true, Leave::Click, "acme traders", 0, "acme traders", false},
    OpenListCase{"TypedUnknownClick", true, Leave::Click, "zenith", 0, "zenith", true},
    OpenListCase{"TypedKnownAccelerator", true, Leave::Accelerator, "acme traders", 0, "acme traders", false},
    OpenListCase{"TypedUnknownAccelerator", true, Leave::Accelerator, "zenith", 0, "zenith", true},
    OpenListCase{"MovedToAnEntryTab", true, Leave::Tab, "", 2, "BHARAT STEEL", false},
    OpenListCase{"FixedListMovedToAnEntryTab", false, Leave::Tab, "", 2, "CHANDRA WORKS", false},
    OpenListCase{"FixedListMovedToAnEntryBacktab", false, Leave::Backtab, "", 1, "BHARAT STEEL", false},
    OpenListCase{"FixedListPassedOverTab", false, Leave::Tab, "", 0, "", true},
    // A fixed list's drop-down holds the keys, so that the window's accelerators do not act while
    // it stands open: the accelerator reaches the list, which closes and hands it on. Over an
    // editable list's entries Qt offers the window's accelerators first, as a display does too.
    OpenListCase{"FixedListMovedToAnEntryAccelerator", false, Leave::Accelerator, "", 2, "CHANDRA WORKS", false},
    OpenListCase{"FixedListPassedOverAccelerator", false, Leave::Accelerator, "", 0, "", true}),
    [](const ::testing::TestParamInfo<OpenListCase>& info) { return std::string(info.param.label); });

} // namespace

namespace {

TEST_F(FormKeysTest, AClickThatReachesAnotherBoxThroughTheWindowsActivationIsChecked)
{
    GuardedWindow w;
    WindowStealingPrompt box;
    w.name->setText(QStringLiteral("bad"));
    w.focus(w.name);
    QTest::keyClick(w.name, Qt::Key_Tab);
    ASSERT_EQ(box.texts.size(), 1);
    ASSERT_FALSE(w.form.isActiveWindow());

    // The click on the inactive window only marks the box; the activation then brings the focus
    // there, and the name is checked on its way out as a click on the active window would.
    QTest::mouseClick(w.code, Qt::LeftButton);
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.texts.size(), 2);
    EXPECT_EQ(w.checks, 2);
    EXPECT_EQ(w.form.focusWidget(), w.name) << "the refused name keeps the focus";

    // Once the name is right, the way out is open again.
    w.name->setText(QStringLiteral("good"));
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    w.focus(w.name);
    QTest::keyClick(w.name, Qt::Key_Tab);
    EXPECT_EQ(Focused(), w.date);
}

} // namespace

namespace {

TEST_F(FormKeysTest, AClickedControlThatGoesWhileTheChecksMessageStandsIsNotPressed)
{
    // The check's message box runs an event loop of its own, in which the window may drop the
    // control that was clicked (a window closing, a list of buttons built again).
    EntryWindow w;
    RealMessageBoxes boxes;
    QPointer<QPushButton> ok = w.ok;
    ui::SetFieldCheck(w.name, [&] {
        QTimer::singleShot(0, [ok] { delete ok.data(); });
        prompt::message(QStringLiteral("Name noted."));
        return true;
    });
    w.focus(w.name);
    const QPoint at = w.ok->geometry().center();
    QTest::mousePress(w.ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ok.isNull());
    QTest::mouseRelease(&w.form, Qt::LeftButton, {}, at);
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(w.okClicks, 0);
}

} // namespace

namespace {

// One check at a time, however a check ends.
TEST_F(FormKeysTest, ACheckThatThrowsWhatIsNoStdExceptionLeavesTheNextChecksToRun)
{
    EntryWindow w;
    int codeChecks = 0;
    ui::SetFieldCheck(w.name, []() -> bool { throw 7; });
    ui::SetFieldCheck(w.code, [&codeChecks] {
        ++codeChecks;
        return true;
    });
    w.focus(w.name);
    QTest::keyClicks(w.name, QStringLiteral("x"));
    EXPECT_THROW(ui::CheckUncheckedFields(&w.form), int);

    ui::SetFieldCheck(w.name, {});
    w.focus(w.code);
    QTest::keyClicks(w.code, QStringLiteral("P1"));
    EXPECT_TRUE(ui::CheckUncheckedFields(&w.form));
    EXPECT_EQ(codeChecks, 1) << "the code's check ran";
    EXPECT_TRUE(ui::IsFieldChecked(w.code));
}

TEST_F(FormKeysTest, ASaveReachedFromInsideACheckMessageRefusesInsteadOfPassingTheFieldsUnchecked)
{
    EntryWindow w;
    int codeChecks = 0;
    ui::SetFieldCheck(w.code, [&] {
        ++codeChecks;
        if (w.code->text() != QLatin1String("bad"))
            return true;
        prompt::message(QStringLiteral("Code refused."));
        return false;
    });
    // The name's check puts up a message; a save comes in while it stands, as a timer or another
    // window's button would bring it.
    std::optional<bool> saved;
    ui::SetFieldCheck(w.name, [&] {
        QTimer::singleShot(0, &w.form, [&] { saved = ui::CheckUncheckedFields(&w.form); });
        prompt::message(QStringLiteral("Name noted."));
        return true;
    });
    EventLoopPrompt box;
    w.focus(w.code);
    QTest::keyClicks(w.code, QStringLiteral("bad"));
    w.focus(w.name);
    QTest::keyClicks(w.name, QStringLiteral("x"));
    QTest::keyClick(w.name, Qt::Key_Tab);
    ASSERT_TRUE(saved.has_value()) << "the save came in while the message stood";
    EXPECT_FALSE(*saved) << "refused: neither the code nor the name was checked";
    EXPECT_EQ(codeChecks, 0) << "no check runs inside another";
    EXPECT_FALSE(ui::IsFieldChecked(w.code));
    EXPECT_EQ(box.texts, QStringList{QStringLiteral("Name noted.")});

    // Once the name's check is over, a save checks the code as ever.
    EXPECT_FALSE(ui::CheckUncheckedFields(&w.form));
    EXPECT_EQ(codeChecks, 1);
    EXPECT_EQ(box.texts.last(), QStringLiteral("Code refused."));
}

} // namespace

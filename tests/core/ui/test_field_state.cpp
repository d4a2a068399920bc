// What the clerk changes in a field makes it unchecked until its check passes; what the program puts
// there counts as checked. One table of the ways each kind of field is changed, by the user and by
// the program, through the controls as a clerk and the windows' code change them.

#include "WheelTurn.h"
#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Fields {
    QWidget form;
    QLineEdit* code = new QLineEdit(&form);
    QComboBox* fixed = new QComboBox(&form);
    QComboBox* editable = new QComboBox(&form);
    ui::DatePicker* date = new ui::DatePicker(&form);
    ui::LineGrid* grid = new ui::LineGrid(&form);
    QLineEdit* other = new QLineEdit(&form);
    int checks = 0;

    Fields()
    {
        auto* layout = new QVBoxLayout(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{code, fixed, editable, date, grid, other})
            layout->addWidget(w);
        // The checks pass: a date typed whole is taken as it stands.
        fixed->addItems({"BO", "SC", "OP"});
        editable->setEditable(true);
        editable->addItems({"Bolt", "Nut", "Washer"});
        grid->setColumns({"Sr", "Code", "Qty"});
        grid->setColumnKind(2, ui::LineGrid::EditKind::Number);
        date->setDate(QDate(2026, 12, 1));
        for (QWidget* w : std::initializer_list<QWidget*>{code, fixed, editable, date})
            ui::SetFieldCheck(w, [this] {
                ++checks;
                return true;
            });
        ui::InstallFormKeys(&form);
        form.resize(500, 400);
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

struct ChangeCase {
    const char* label;
    std::function<QWidget*(Fields&)> change;   // gives the field changed
    bool byUser;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.label;
}

class FieldStateTest : public ::testing::TestWithParam<ChangeCase> {
protected:
    void SetUp() override { ui::SetDropListsOnFocus(false); }
    void TearDown() override { ui::SetDropListsOnFocus(true); }
};

TEST_P(FieldStateTest, AChangeByTheClerkIsUncheckedUntilTheCheckPassesOneByTheProgramIsChecked)
{
    Fields f;
    QWidget* field = GetParam().change(f);
    QCoreApplication::processEvents();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ui::IsFieldChecked(field), !GetParam().byUser);

    // The clerk's next key (one that types nothing), then the focus moved on by code: no check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
    f.focus(f.other);
    // A save checks what the clerk changed, once; the program's own is left alone.
    const int before = f.checks;
    const int expected = field != f.grid && GetParam().byUser ? 1 : 0;
    EXPECT_TRUE(ui::CheckUncheckedFields(&f.form));
    EXPECT_EQ(f.checks - before, expected);
    EXPECT_TRUE(ui::IsFieldChecked(field));
    EXPECT_TRUE(ui::CheckUncheckedFields(&f.form));
    EXPECT_EQ(f.checks - before, expected) << "checked once";
}

INSTANTIATE_TEST_SUITE_P(Changes, FieldStateTest, ::testing::Values(
    ChangeCase{"BoxTyped", [](Fields& f) -> QWidget* {
        f.focus(f.code);
        QTest::keyClicks(f.code, "P9");
        return f.code;
    }, true},
    ChangeCase{"BoxPasted", [](Fields& f) -> QWidget* {
        f.focus(f.code);
        QApplication::clipboard()->setText("P7");
        QTest::keyClick(f.code, Qt::Key_V, Qt::ControlModifier);
        return f.code;
    }, true},
    ChangeCase{"BoxTypedBackAsItWas", [](Fields& f) -> QWidget* {
        f.code->setText("P1");
        f.focus(f.code);
        QTest::keyClick(f.code, Qt::Key_End);
        QTest::keyClicks(f.code, "x");
        QTest::keyClick(f.code, Qt::Key_Backspace);
        return f.code;
    }, false},
    ChangeCase{"BoxSetByTheProgram", [](Fields& f) -> QWidget* {
        f.focus(f.code);
        f.code->setText("P3");
        return f.code;
    }, false},
    ChangeCase{"FixedListWheelWithTheFocus", [](Fields& f) -> QWidget* {
        f.focus(f.fixed);
        TurnWheel(f.fixed, -1);
        EXPECT_EQ(f.fixed->currentText(), "SC");
        return f.fixed;
    }, true},
    ChangeCase{"FixedListKeyDown", [](Fields& f) -> QWidget* {
        f.focus(f.fixed);
        QTest::keyClick(f.fixed, Qt::Key_Down);
        EXPECT_EQ(f.fixed->currentText(), "SC");
        return f.fixed;
    }, true},
    ChangeCase{"FixedListPickedByAClick", [](Fields& f) -> QWidget* {
        f.focus(f.fixed);
        ui::DropList(f.fixed);
        QAbstractItemView* view = f.fixed->view();
        EXPECT_TRUE(view->isVisible());
        const QRect row = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(f.fixed->currentText(), "SC");
        return f.fixed;
    }, true},
    ChangeCase{"FixedListSetByTheProgram", [](Fields& f) -> QWidget* {
        f.focus(f.fixed);
        f.fixed->setCurrentIndex(2);
        return f.fixed;
    }, false},
    ChangeCase{"EditableListTyped", [](Fields& f) -> QWidget* {
        f.focus(f.editable);
        f.editable->lineEdit()->selectAll();
        QTest::keyClicks(f.editable->lineEdit(), "Nut");
        return f.editable;
    }, true},
    ChangeCase{"EditableListPickedFromItsCompleter", [](Fields& f) -> QWidget* {
        f.focus(f.editable);
        f.editable->setEditText(QString());
        ui::DropList(f.editable);
        openlists::PressKey(f.editable, Qt::Key_Down);
        openlists::PressKey(f.editable, Qt::Key_Down);
        openlists::PressKey(f.editable, Qt::Key_Escape);
        EXPECT_FALSE(f.editable->currentText().isEmpty());
        return f.editable;
    }, true},
    ChangeCase{"EditableListSetByTheProgram", [](Fields& f) -> QWidget* {
        f.focus(f.editable);
        f.editable->setEditText("Washer");
        return f.editable;
    }, false},
    ChangeCase{"DateTypedWhole", [](Fields& f) -> QWidget* {
        f.focus(f.date);
        QTest::keyClicks(f.date, "13122026");
        EXPECT_EQ(f.date->date(), QDate(2026, 12, 13));
        return f.date;
    }, true},
    ChangeCase{"DateStepped", [](Fields& f) -> QWidget* {
        f.focus(f.date);
        QTest::keyClick(f.date, Qt::Key_Up);
        return f.date;
    }, true},
    ChangeCase{"DateSetByTheProgram", [](Fields& f) -> QWidget* {
        f.focus(f.date);
        f.date->setDate(QDate(2026, 12, 5));
        return f.date;
    }, false},
    ChangeCase{"GridCellStoredFromItsEditor", [](Fields& f) -> QWidget* {
        f.focus(f.grid);
        f.grid->moveTo(1, 2);
        QTest::keyClicks(f.grid, "4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(f.grid->text(1, 2), "4");
        return f.grid;
    }, true},
    ChangeCase{"GridCellSetByTheProgram", [](Fields& f) -> QWidget* {
        f.focus(f.grid);
        f.grid->setText(1, 2, "9");
        return f.grid;
    }, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

TEST(FieldStateRefusal, ARefusedFieldStaysUncheckedEvenWhenItsCheckSetsItsText)
{
    ui::SetDropListsOnFocus(false);
    Fields f;
    bool refuse = true;
    ui::SetFieldCheck(f.code, [&] {
        // As an account check does: it writes what it found back, then refuses.
        f.code->setText(f.code->text().toUpper());
        return !refuse;
    });
    f.focus(f.code);
    QTest::keyClicks(f.code, "zz");
    f.focus(f.other);
    EXPECT_FALSE(ui::CheckUncheckedFields(&f.form));
    EXPECT_FALSE(ui::IsFieldChecked(f.code));
    EXPECT_EQ(QApplication::focusWidget(), f.code);
    f.focus(f.other);
    EXPECT_FALSE(ui::CheckUncheckedFields(&f.form)) << "refused again";
    refuse = false;
    EXPECT_TRUE(ui::CheckUncheckedFields(&f.form));
    EXPECT_TRUE(ui::IsFieldChecked(f.code));
    ui::SetDropListsOnFocus(true);
}

// A list whose check takes the focus out of its text while the text names another entry than the
// one it stands on (as a grid's product and month lists' checks do): Qt tells of that as a pick,
// from inside the check. It is the check's own change, not the clerk's: a change the window makes
// next, in the same key press (a deferred one), is the program's too, and the list stays checked.
TEST(FieldStateCheck, APickQtTellsOfFromInsideACheckIsTheChecksOwn)
{
    ui::SetDropListsOnFocus(false);
    Fields f;
    int picks = 0;
    QObject::connect(f.editable, &QComboBox::activated, [&picks] { ++picks; });
    ui::SetFieldCheck(f.editable, [&f] {
        ++f.checks;
        f.editable->setEditText("Nut");
        f.focus(f.other);
        QTimer::singleShot(0, f.editable, [&f] { f.editable->setCurrentIndex(2); });
        return true;
    });
    f.focus(f.editable);
    QTest::keyClick(f.editable, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.checks, 1);
    ASSERT_EQ(picks, 1) << "Qt told of a pick inside the check";
    ASSERT_EQ(f.editable->currentText(), "Washer");
    EXPECT_TRUE(ui::IsFieldChecked(f.editable));
    EXPECT_TRUE(ui::CheckUncheckedFields(&f.form));
    EXPECT_EQ(f.checks, 1) << "nothing for a save to check";
    ui::SetDropListsOnFocus(true);
}

} // namespace

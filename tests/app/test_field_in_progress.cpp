// A field a clerk leaves half done in the challan and in the 161 invoice — a date half typed, an
// account code the window does not know, a quantity in the grid's editor — with the program's own
// main window, checks and message boxes: Alt and then a click leaves the field through its check, a
// save settles it before it reads the window (a refusal saves nothing), and maximising and restoring
// the window keeps it as it stands. Run under a real display, with a window manager and without.

#include "ChildFrames.h"
#include "Globals.h"
#include "MDISal.h"
#include "RealMessageBoxes.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"
#include "db/Connection.h"
#include "frmDC164.h"
#include "frmSales161.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace {

enum class DocKind { Challan, Invoice161 };
enum class DocField { Date, AccountCode, GridQty };

struct DocFieldCase {
    const char* label;
    DocKind window;
    DocField field;
};

void PrintTo(const DocFieldCase& c, std::ostream* os)
{
    *os << c.label;
}

// The parts of the window a case works on.
struct DocParts {
    DocumentWindow* window = nullptr;
    QLineEdit* account = nullptr;
    QLineEdit* elsewhere = nullptr;   // a box a click goes to
    ui::LineGrid* grid = nullptr;
    int codeCol = 0;
    int qtyCol = 0;
    QString product;
};

class DocumentFieldInProgressTest : public ShellTest, public ::testing::WithParamInterface<DocFieldCase> {
protected:
    bool withDocuments() const override { return true; }

    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
    }

    // The window of the case, logged in to its company's current year, a new document begun with
    // a line of a product (the add-new question answered Yes in its real box).
    DocParts begin()
    {
        const bool challan = GetParam().window == DocKind::Challan;
        startActive(QSize(1500, 950));
        chooseInSelection(challan ? QStringLiteral("O2") : QStringLiteral("O4"));
        typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
        main_->menuAction(QString::fromLatin1(challan ? "mnuDelCh1" : "mnuSal1"))->trigger();
        Settle();
        DocParts p;
        QMdiSubWindow* sub = main_->mdiArea()->activeSubWindow();
        if (!sub)
            return p;
        if (auto* dc = qobject_cast<frmDC164*>(sub->widget())) {
            p = {dc, dc->TxtParty, dc->TxtJW, dc->Fg, frmDC164::ColCode, frmDC164::ColQty, QStringLiteral("BR-6204")};
        } else if (auto* inv = qobject_cast<frmSales161*>(sub->widget())) {
            p = {inv, inv->TxtParty, inv->TxtJW, inv->Fg, frmSales161::ColCode, frmSales161::ColQty, QStringLiteral("GB-20")};
        }
        if (!p.window)
            return p;
        QTest::mouseClick(p.window->cmdNew, Qt::LeftButton);
        Settle();
        keepActive();
        // A line of the product, typed as the clerk types it.
        focusOn(p.grid);
        p.grid->moveTo(1, p.codeCol);
        QTest::keyClicks(p.grid, p.product.left(1));
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), p.product.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        boxes.texts.clear();
        return p;
    }

    // Without a window manager a window of an earlier step may still hand the activation about.
    void keepActive()
    {
        QTest::qWait(50);
        if (!main_->isActiveWindow()) {
            main_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }

    static void focusOn(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }

    // Leaves the case's field half done with the focus in it; gives the control with the focus.
    QWidget* startField(const DocParts& p)
    {
        switch (GetParam().field) {
        case DocField::Date:
            focusOn(p.window->DTPDate);
            QTest::keyClicks(p.window->DTPDate, QStringLiteral("13-No"));
            break;
        case DocField::AccountCode:
            focusOn(p.account);
            QTest::keyClicks(p.account, QStringLiteral("ZZZ9"));
            break;
        case DocField::GridQty:
            focusOn(p.grid);
            p.grid->moveTo(1, p.qtyCol);
            QTest::keyClicks(p.grid, QStringLiteral("1"));
            QCoreApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
            break;
        }
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }

    // Alt pressed and let go on the keyboard: the menu bar takes the keys.
    void pressAlt()
    {
        QTest::keyPress(main_->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(main_->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::processEvents();
    }

    // The refusal the case's field shows when it is left.
    QString refusal() const
    {
        return GetParam().field == DocField::Date ? QStringLiteral("\"13/No\" is not a date") : QString();
    }

    int storedDocuments() const
    {
        return gcnYear->query("SELECT COUNT(*) FROM SP WHERE DocId = ?", {docId()}).at(0, 0).toInt();
    }

    int docId() const { return GetParam().window == DocKind::Challan ? 164 : 161; }

    RealMessageBoxes boxes;
};

TEST_P(DocumentFieldInProgressTest, AltAndThenAClickLeaveTheFieldThroughItsCheck)
{
    const DocParts p = begin();
    ASSERT_NE(p.window, nullptr);
    QWidget* field = startField(p);
    ASSERT_NE(field, nullptr);
    const QString qtyBefore = p.grid->text(1, p.qtyCol);
    pressAlt();
    ASSERT_EQ(QApplication::focusWidget(), main_->menuBar());

    QTest::mouseClick(p.elsewhere, Qt::LeftButton);
    Settle();
    if (GetParam().field == DocField::GridQty) {
        // The editor is left as Tab leaves it, back into its grid: nothing floats over the cell.
        EXPECT_EQ(p.grid->openEditor(), nullptr);
        EXPECT_EQ(p.grid->text(1, p.qtyCol), qtyBefore);
        EXPECT_EQ(QApplication::focusWidget(), p.grid);
        return;
    }
    ASSERT_EQ(boxes.texts.size(), 1) << "the field's check ran, with its message";
    EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal())) << boxes.texts.at(0).toStdString();
    keepActive();
    EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), ui::ControlOfFocus(field)) << "the focus stays in it";
}

TEST_P(DocumentFieldInProgressTest, ASaveSettlesTheFieldLeftForTheMenuBarAndARefusalSavesNothing)
{
    const DocParts p = begin();
    ASSERT_NE(p.window, nullptr);
    const int before = storedDocuments();
    QWidget* field = startField(p);
    ASSERT_NE(field, nullptr);
    pressAlt();
    ASSERT_EQ(QApplication::focusWidget(), main_->menuBar());

    // Save, with the focus still on the menu bar: the save itself settles the field.
    p.window->cmdSave->click();
    Settle();
    if (GetParam().field == DocField::GridQty) {
        // Left as Tab leaves it: what the save read is what the grid shows.
        EXPECT_EQ(p.grid->openEditor(), nullptr);
        return;
    }
    ASSERT_GE(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal())) << boxes.texts.at(0).toStdString();
    EXPECT_EQ(storedDocuments(), before) << "nothing is saved";
    EXPECT_EQ(p.window->mode(), DocumentWindow::Mode::New);
    keepActive();
    EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), ui::ControlOfFocus(field)) << "the focus is in the field refused";
}

TEST_P(DocumentFieldInProgressTest, MaximisingAndRestoringTheWindowKeepTheFieldAsItStands)
{
    const DocParts p = begin();
    ASSERT_NE(p.window, nullptr);
    QWidget* field = startField(p);
    ASSERT_NE(field, nullptr);
    auto* box = qobject_cast<QLineEdit*>(field);
    const QString text = box ? box->text() : QString();
    auto* frame = qobject_cast<QMdiSubWindow*>(p.window->parentWidget());
    ASSERT_NE(frame, nullptr);

    // Maximised by the title bar's button, restored by the window's own menu.
    ChildFrames::clickTitleButton(frame, QStyle::SC_TitleBarMaxButton);
    Settle();
    ASSERT_TRUE(frame->isMaximized());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QAction* restore = nullptr;
    for (QAction* a : frame->systemMenu()->actions())
        if (a->text() == QStringLiteral("&Restore"))
            restore = a;
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    Settle();
    ASSERT_FALSE(frame->isMaximized());

    EXPECT_EQ(QApplication::focusWidget(), field) << "the focus stays in its field";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list opens by itself";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
    if (box) {
        EXPECT_EQ(box->text(), text);
    }
    if (GetParam().field == DocField::Date) {
        EXPECT_TRUE(p.window->DTPDate->isTyping());
        EXPECT_EQ(p.window->DTPDate->text(), QStringLiteral("13/No")) << "shown as typed";
    }
    if (GetParam().field == DocField::GridQty) {
        const QRect cell = p.grid->visualRect(p.grid->model()->index(0, p.qtyCol));
        EXPECT_EQ(field->geometry().topLeft(), cell.topLeft()) << "the editor stays over its cell";
    }

    // The clerk goes on: Tab leaves the field through its check, as before.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Settle();
    if (GetParam().field != DocField::GridQty) {
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal())) << boxes.texts.at(0).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, DocumentFieldInProgressTest, ::testing::Values(
    DocFieldCase{"ChallanDate", DocKind::Challan, DocField::Date},
    DocFieldCase{"ChallanAccountCode", DocKind::Challan, DocField::AccountCode},
    DocFieldCase{"ChallanGridQty", DocKind::Challan, DocField::GridQty},
    DocFieldCase{"Invoice161Date", DocKind::Invoice161, DocField::Date},
    DocFieldCase{"Invoice161AccountCode", DocKind::Invoice161, DocField::AccountCode},
    DocFieldCase{"Invoice161GridQty", DocKind::Invoice161, DocField::GridQty}),
    [](const ::testing::TestParamInfo<DocFieldCase>& info) { return std::string(info.param.label); });

} // namespace

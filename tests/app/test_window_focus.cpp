// The program's own document windows side by side in the main window, their checks showing real
// message boxes: a field whose window is left for another (the Window menu, a click on the other
// window's title bar) keeps what it holds with no check, and a press on a window's own frame is no
// leave of its field. Run under a real display too, where the display and a window manager decide
// how windows are activated.

#include "ChildFrames.h"
#include "Globals.h"
#include "MDISal.h"
#include "RealMessageBoxes.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"
#include "frmDC164.h"
#include "frmSO.h"
#include "ui/DatePicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

class DocumentWindowFocusTest : public ShellTest {
protected:
    bool withDocuments() const override { return true; }
    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
    }

    MDISal& started()
    {
        startActive(QSize(1500, 950));
        chooseInSelection(QStringLiteral("O2"));
        typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
        return *main_;
    }

    template <typename Window>
    Window* open(const char* menu)
    {
        main_->menuAction(QString::fromLatin1(menu))->trigger();
        Settle();
        QMdiSubWindow* sub = main_->mdiArea()->activeSubWindow();
        return sub ? qobject_cast<Window*>(sub->widget()) : nullptr;
    }

    static QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    void windowMenu(QWidget* to) { ChooseInWindowMenu(*main_, frameOf(to)); }

    static void focusBox(QLineEdit* box)
    {
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
};

TEST_F(DocumentWindowFocusTest, AFieldWhoseWindowIsLeftForAnotherIsKeptAsItStandsAndTheFocusComesBack)
{
    started();
    RealMessageBoxes boxes;
    auto* order = open<frmSO>("mnuSalOrd1");
    auto* challan = open<frmDC164>("mnuDelCh1");
    ASSERT_NE(order, nullptr);
    ASSERT_NE(challan, nullptr);

    // A new challan: its number left asks whether to add it (Yes), and the date comes next.
    focusBox(challan->TxtDocPrefix);
    QTest::keyClicks(challan->TxtDocPrefix, QStringLiteral("DC"));
    QTest::keyClick(challan->TxtDocPrefix, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), challan->TxtDocNo);
    challan->TxtDocNo->setText(QStringLiteral("987"));
    QTest::keyClick(challan->TxtDocNo, Qt::Key_Return);
    Settle();
    ASSERT_EQ(boxes.texts.size(), 1);
    ASSERT_EQ(challan->mode(), DocumentWindow::Mode::New);
    // (Without a window manager the answered box may leave the main window inactive.)
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    challan->DTPDate->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const QDate before = challan->DTPDate->date();
    QTest::keyClicks(challan->DTPDate, QStringLiteral("29-12-"));
    ASSERT_TRUE(challan->DTPDate->isTyping());

    // Window, the order; a click on the challan's title bar; a click on the order's; Window, the
    // challan: the date stays half typed, neither taken nor refused.
    windowMenu(order);
    EXPECT_EQ(main_->mdiArea()->activeSubWindow(), frameOf(order));
    ChildFrames::clickTitleBar(frameOf(challan));
    EXPECT_EQ(QApplication::focusWidget(), challan->DTPDate) << "back in the field the window was left in";
    ChildFrames::clickTitleBar(frameOf(order));
    windowMenu(challan);
    EXPECT_EQ(QApplication::focusWidget(), challan->DTPDate);
    EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(QLatin1Char('/')).toStdString();
    EXPECT_TRUE(challan->DTPDate->isTyping());
    EXPECT_EQ(challan->DTPDate->date(), before);

    // The clerk goes on where the typing stood.
    QTest::keyClicks(challan->DTPDate, QString::number(before.year()));
    EXPECT_EQ(challan->DTPDate->date(), QDate(before.year(), 12, 29));
}

TEST_F(DocumentWindowFocusTest, APressOnTheWindowsFrameFillsNothing)
{
    started();
    RealMessageBoxes boxes;
    auto* order = open<frmSO>("mnuSalOrd1");
    ASSERT_NE(order, nullptr);
    focusBox(order->TxtDocPrefix);
    ASSERT_TRUE(order->TxtDocNo->text().isEmpty());

    QMdiSubWindow* frame = frameOf(order);
    ChildFrames::clickTitleBar(frame);
    const QPoint grip = ChildFrames::titleBarPoint(frame);
    QTest::mousePress(frame, Qt::LeftButton, {}, grip);
    QTest::mouseMove(frame, grip + QPoint(40, 30));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + QPoint(40, 30));
    QCoreApplication::processEvents();
    ChildFrames::clickTitleButton(frame, QStyle::SC_TitleBarMaxButton);

    EXPECT_TRUE(order->TxtDocNo->text().isEmpty()) << "the number is not proposed";
    EXPECT_EQ(QApplication::focusWidget(), order->TxtDocPrefix);
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// Each document window with a number of none stored in its No box, the focus there (its check
// would ask whether to add the document): the title-bar close box unloads it at the first click.
// Year 2 is the first demo company's, whose invoice is the 165; year 4 the second's, the 161.
class CloseBoxTest : public DocumentWindowFocusTest, public ::testing::WithParamInterface<int> {};

TEST_P(CloseBoxTest, TheTitleBarCloseBoxUnloadsEachDocumentWindowAtTheFirstClickWithNoCheck)
{
    const int yearId = GetParam();
    startActive(QSize(1500, 950));
    chooseInSelection(QStringLiteral("O%1").arg(yearId));
    typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
    RealMessageBoxes boxes;
    const std::vector<const char*> menus = yearId == 2
        ? std::vector<const char*>{"mnuSalOrd1", "mnuSOSch1", "mnuSOAmend1", "mnuDelCh1", "mnuSal1"}
        : std::vector<const char*>{"mnuSal1"};
    for (const char* menu : menus) {
        SCOPED_TRACE(menu);
        auto* w = open<DocumentWindow>(menu);
        ASSERT_NE(w, nullptr);
        if (!w->TxtDocNo->isEnabled()) {
            // The schedule's number is typed only into a new one.
            QTest::mouseClick(w->cmdNew, Qt::LeftButton);
            Settle();
            main_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
            boxes.texts.clear();
        }
        ASSERT_TRUE(w->TxtDocNo->isEnabled());
        focusBox(w->TxtDocNo);
        w->TxtDocNo->setText(QStringLiteral("987"));
        QPointer<QMdiSubWindow> frame = frameOf(w);
        ChildFrames::clickTitleButton(frame, QStyle::SC_TitleBarCloseButton);
        Settle();
        EXPECT_TRUE(frame.isNull() || !frame->isVisible()) << "gone at the first click";
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
        boxes.texts.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, CloseBoxTest, ::testing::Values(2, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("Company1") : std::string("Company2");
                         });

} // namespace

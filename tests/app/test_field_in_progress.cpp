// A field a clerk leaves half done in the challan and in the 161 invoice, with the program's own main
// window, checks and message boxes: a date half typed, an account code the window does not know, a
// quantity in the grid's editor. Alt and then a click leaves the field through its check; a save
// checks every field changed and not yet checked, whatever moved the focus since (Close answered
// No, a return to the window by the Window menu or Ctrl+Tab); a figure typed into a cell without
// Enter is stored as Enter stores it; maximising and restoring keeps the field as it stands; the
// wheel changes no list without the focus. Run under a real display, with a window manager and
// without.

#include "ChildFrames.h"
#include "Globals.h"
#include "MDISal.h"
#include "RealMessageBoxes.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"
#include "WheelTurn.h"
#include "db/Connection.h"
#include "frmDC164.h"
#include "frmSO.h"
#include "frmSales161.h"
#include "FrmBilAdjDoc.h"
#include "frmSales165.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

enum class DocKind { Challan, Invoice161, Invoice165 };
enum class DocField { Date, AccountCode, GridQty };

// The parts of the window a case works on.
struct DocParts {
    DocumentWindow* window = nullptr;
    QLineEdit* account = nullptr;
    QComboBox* accountName = nullptr;
    QLineEdit* elsewhere = nullptr;   // a box a click goes to
    ui::LineGrid* grid = nullptr;
    int codeCol = 0;
    int qtyCol = 0;
    QString product;
    QString codeRefusal;              // what the account code box says of a code it does not know
    // The other accounts a save needs (the customer, the consignee), with a code each.
    std::vector<std::pair<QLineEdit*, QString>> others;
};

class DocumentsOnDisplay : public ShellTest {
protected:
    bool withDocuments() const override { return true; }

    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
    }

    // The window, logged in to its company's current year (the challan's company has the 165
    // invoice, the other the 161), a new document begun with a line of a product (the add-new
    // question answered Yes in its real box).
    DocParts begin(DocKind kind)
    {
        kind_ = kind;
        const bool challan = kind == DocKind::Challan;
        startActive(QSize(1500, 950));
        chooseInSelection(kind == DocKind::Invoice161 ? QStringLiteral("O4") : QStringLiteral("O2"));
        typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
        main_->menuAction(QString::fromLatin1(challan ? "mnuDelCh1" : "mnuSal1"))->trigger();
        Settle();
        DocParts p;
        QMdiSubWindow* sub = main_->mdiArea()->activeSubWindow();
        if (!sub)
            return p;
        if (auto* dc = qobject_cast<frmDC164*>(sub->widget())) {
            p = {dc, dc->TxtParty, dc->CboParty, dc->TxtJW, dc->Fg, frmDC164::ColCode, frmDC164::ColQty,
                 QStringLiteral("BR-6204"), QStringLiteral("There is no account with this code."),
                 {{dc->TxtCustomer, QStringLiteral("P002")}}};
        } else if (auto* inv = qobject_cast<frmSales161*>(sub->widget())) {
            p = {inv, inv->TxtParty, inv->CboParty, inv->TxtJW, inv->Fg, frmSales161::ColCode, frmSales161::ColQty,
                 QStringLiteral("GB-20"), QStringLiteral("There is no party with this code."),
                 {{inv->TxtCnge, QStringLiteral("CN01")}, {inv->TxtCustCode, QStringLiteral("CN01")}}};
        } else if (auto* inv165 = qobject_cast<frmSales165*>(sub->widget())) {
            p = {inv165, inv165->TxtParty, inv165->CboParty, inv165->TxtJW, inv165->Fg, frmSales165::ColCode,
                 frmSales165::ColQty, QStringLiteral("BR-6204"), QStringLiteral("There is no party with this code."),
                 {{inv165->TxtCnge, QStringLiteral("CN01")}, {inv165->TxtCustCode, QStringLiteral("CN01")}}};
        }
        if (p.window)
            newDocument(p);
        return p;
    }

    // New, Yes, and a line of the product typed as the clerk types it.
    void newDocument(const DocParts& p)
    {
        QTest::mouseClick(p.window->cmdNew, Qt::LeftButton);
        Settle();
        keepActive();
        focusOn(p.grid);
        p.grid->moveTo(1, p.codeCol);
        QTest::keyClicks(p.grid, p.product.left(1));
        QCoreApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), p.product.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        keepActive();
        boxes.texts.clear();
    }

    // The party typed into the code box clicked, taken by a click on another box; the customer or
    // consignee the same way while none is there.
    void typeParty(const DocParts& p, const QString& code)
    {
        clickInto(p.account);
        QTest::keyClicks(p.account, code);
        clickInto(p.elsewhere);
        keepActive();
        for (const auto& [box, other] : p.others) {
            if (!box->text().isEmpty())
                continue;
            clickInto(box);
            QTest::keyClicks(box, other);
            clickInto(p.elsewhere);
            keepActive();
        }
    }

    void clickInto(QWidget* box)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QCoreApplication::processEvents();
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

    // Alt pressed and let go on the keyboard: the menu bar takes the keys.
    void pressAlt()
    {
        QTest::keyPress(main_->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(main_->windowHandle(), Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::processEvents();
    }

    int storedDocuments() const
    {
        return gcnYear->query("SELECT COUNT(*) FROM SP WHERE DocId = ?", {docId()}).at(0, 0).toInt();
    }

    // The quantity of the last document saved, as the year file holds it.
    double storedQty() const
    {
        return gcnYear
            ->query("SELECT SPDet.Qty FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId WHERE SP.DocId = ? "
                    "ORDER BY SP.SPId DESC, SPDet.SrNo LIMIT 1",
                    {docId()})
            .at(0, 0)
            .toDouble();
    }

    int docId() const { return kind_ == DocKind::Challan ? 164 : kind_ == DocKind::Invoice161 ? 161 : 165; }

    // Expects the refusal of the code box, the focus in it and nothing stored.
    void expectCodeRefused(const DocParts& p, int storedBefore)
    {
        ASSERT_FALSE(boxes.texts.isEmpty());
        EXPECT_EQ(boxes.texts.last(), p.codeRefusal);
        EXPECT_EQ(storedDocuments(), storedBefore) << "nothing is saved";
        EXPECT_EQ(p.window->mode(), DocumentWindow::Mode::New);
        keepActive();
        EXPECT_EQ(QApplication::focusWidget(), p.account) << "the focus is in the code box refused";
        EXPECT_EQ(p.account->text(), QStringLiteral("ZZZ9"));
    }

    RealMessageBoxes boxes;
    DocKind kind_ = DocKind::Challan;
};

struct DocFieldCase {
    const char* label;
    DocKind window;
    DocField field;
};

void PrintTo(const DocFieldCase& c, std::ostream* os)
{
    *os << c.label;
}

class DocumentFieldInProgressTest : public DocumentsOnDisplay, public ::testing::WithParamInterface<DocFieldCase> {
protected:
    DocParts begin() { return DocumentsOnDisplay::begin(GetParam().window); }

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

    // The refusal the case's field shows when it is left.
    QString refusal(const DocParts& p) const
    {
        return GetParam().field == DocField::Date ? QStringLiteral("\"13/No\" is not a date") : p.codeRefusal;
    }
};

TEST_P(DocumentFieldInProgressTest, AltAndThenAClickLeaveTheFieldThroughItsCheck)
{
    const DocParts p = begin();
    ASSERT_NE(p.window, nullptr);
    QWidget* field = startField(p);
    ASSERT_NE(field, nullptr);
    pressAlt();
    ASSERT_EQ(QApplication::focusWidget(), main_->menuBar());

    QTest::mouseClick(p.elsewhere, Qt::LeftButton);
    Settle();
    if (GetParam().field == DocField::GridQty) {
        // The quantity is stored as Enter stores it, and the box clicked gets the focus.
        EXPECT_EQ(p.grid->openEditor(), nullptr);
        EXPECT_EQ(p.grid->text(1, p.qtyCol).toDouble(), 12.0);
        keepActive();
        EXPECT_EQ(QApplication::focusWidget(), p.elsewhere);
        return;
    }
    ASSERT_EQ(boxes.texts.size(), 1) << "the field's check ran, with its message";
    EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal(p))) << boxes.texts.at(0).toStdString();
    keepActive();
    EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), ui::ControlOfFocus(field)) << "the focus stays in it";
}

TEST_P(DocumentFieldInProgressTest, ASaveChecksTheFieldLeftForTheMenuBarAndARefusalSavesNothing)
{
    const DocParts p = begin();
    ASSERT_NE(p.window, nullptr);
    const int before = storedDocuments();
    QWidget* field = startField(p);
    ASSERT_NE(field, nullptr);
    pressAlt();
    ASSERT_EQ(QApplication::focusWidget(), main_->menuBar());

    // Save, with the focus still on the menu bar: the save itself checks the field.
    p.window->cmdSave->click();
    Settle();
    if (GetParam().field == DocField::GridQty) {
        // Stored as Enter stores it: what the save read is what the grid shows.
        EXPECT_EQ(p.grid->openEditor(), nullptr);
        EXPECT_EQ(p.grid->text(1, p.qtyCol).toDouble(), 12.0);
        return;
    }
    ASSERT_GE(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal(p))) << boxes.texts.at(0).toStdString();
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
        EXPECT_TRUE(boxes.texts.at(0).startsWith(refusal(p))) << boxes.texts.at(0).toStdString();
    } else {
        EXPECT_EQ(p.grid->text(1, p.qtyCol).toDouble(), 12.0) << "stored as Enter stores it";
        EXPECT_EQ(QApplication::focusWidget(), p.grid);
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

// The paths that move the focus without a check, each followed by a save, in the challan and the
// 161 invoice.
class SaveWhateverMovedTheFocusTest : public DocumentsOnDisplay, public ::testing::WithParamInterface<DocKind> {};

std::string KindName(const ::testing::TestParamInfo<DocKind>& info)
{
    switch (info.param) {
    case DocKind::Challan: return "Challan";
    case DocKind::Invoice161: return "Invoice161";
    case DocKind::Invoice165: return "Invoice165";
    }
    return {};
}

TEST_P(SaveWhateverMovedTheFocusTest, CloseAnsweredNoThenSaveChecksTheCodeTypedInto)
{
    const DocParts p = begin(GetParam());
    ASSERT_NE(p.window, nullptr);
    typeParty(p, QStringLiteral("P001"));
    const int before = storedDocuments();

    // Typed over, not left: Close checks nothing, and No keeps the document.
    clickInto(p.account);
    QTest::keyClicks(p.account, QStringLiteral("ZZZ9"));
    boxes.answers << QStringLiteral("No");
    clickInto(p.window->cmdClose);
    Settle();
    keepActive();
    ASSERT_EQ(boxes.texts, QStringList{QStringLiteral("Are you sure to Quit?")});
    EXPECT_EQ(p.window->mode(), DocumentWindow::Mode::New);

    clickInto(p.window->cmdSave);
    Settle();
    expectCodeRefused(p, before);
}

TEST_P(SaveWhateverMovedTheFocusTest, AReturnToTheWindowGivesTheFocusBackToTheFieldItWasLeftInAndSaveChecksIt)
{
    // The window's second document (the first one cancelled), as the clerk's day goes on.
    const DocParts p = begin(GetParam());
    ASSERT_NE(p.window, nullptr);
    typeParty(p, QStringLiteral("P001"));
    clickInto(p.window->cmdCancel);
    Settle();
    newDocument(p);
    typeParty(p, QStringLiteral("P001"));
    const int before = storedDocuments();
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(p.window->parentWidget());

    // Another window of the program opened, and the Window menu back; then Ctrl+Tab twice.
    main_->menuAction(QStringLiteral("mnuSalOrd1"))->trigger();
    Settle();
    QMdiSubWindow* other = main_->mdiArea()->activeSubWindow();
    ASSERT_NE(other, frame);
    for (const char* way : {"Window menu", "Ctrl+Tab"}) {
        SCOPED_TRACE(way);
        main_->mdiArea()->setActiveSubWindow(frame);
        Settle();
        clickInto(p.account);
        p.account->selectAll();
        QTest::keyClicks(p.account, QStringLiteral("ZZZ9"));
        if (QLatin1String(way) == QLatin1String("Window menu")) {
            ChooseInWindowMenu(*main_, other);
            ASSERT_EQ(main_->mdiArea()->activeSubWindow(), other);
            ChooseInWindowMenu(*main_, frame);
        } else {
            for (int i = 0; i < 2; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
                Settle();
            }
        }
        ASSERT_EQ(main_->mdiArea()->activeSubWindow(), frame);
        EXPECT_EQ(QApplication::focusWidget(), p.account)
            << "back in the field the window was left in, not "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(p.account->text(), QStringLiteral("ZZZ9"));
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();

        clickInto(p.window->cmdSave);
        Settle();
        expectCodeRefused(p, before);
        boxes.texts.clear();
        // The party put right for the next way round.
        p.account->selectAll();
        QTest::keyClicks(p.account, QStringLiteral("P001"));
        clickInto(p.elsewhere);
        keepActive();
        ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
    }
}

TEST_P(SaveWhateverMovedTheFocusTest, TheWheelOverTheNameListWithoutTheFocusChangesNothing)
{
    const DocParts p = begin(GetParam());
    ASSERT_NE(p.window, nullptr);
    typeParty(p, QStringLiteral("P001"));
    const QString name = p.accountName->currentText();
    ASSERT_FALSE(name.isEmpty());
    clickInto(p.elsewhere);

    TurnWheel(p.accountName, -1);
    TurnWheel(p.accountName, -1);
    EXPECT_EQ(QApplication::focusWidget(), p.elsewhere) << "the list does not take the focus";
    EXPECT_EQ(p.accountName->currentText(), name) << "nor the turn";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(p.account->text(), QStringLiteral("P001"));
}

TEST_P(SaveWhateverMovedTheFocusTest, AFigureTypedIntoACellWithoutEnterIsStoredWhateverLeavesIt)
{
    const DocParts p = begin(GetParam());
    ASSERT_NE(p.window, nullptr);
    typeParty(p, QStringLiteral("P001"));
    const int before = storedDocuments();
    for (const char* way : {"Tab", "a click elsewhere", "Save"}) {
        SCOPED_TRACE(way);
        const QString figure = QLatin1String(way) == QLatin1String("Tab") ? QStringLiteral("7")
            : QLatin1String(way) == QLatin1String("Save")                   ? QStringLiteral("9")
                                                                            : QStringLiteral("8");
        clickInto(p.grid->viewport());
        p.grid->moveTo(1, p.qtyCol);
        QTest::keyClicks(p.grid, figure);
        QCoreApplication::processEvents();
        ASSERT_NE(p.grid->openEditor(), nullptr);
        if (QLatin1String(way) == QLatin1String("Tab"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else if (QLatin1String(way) == QLatin1String("Save"))
            clickInto(p.window->cmdSave);
        else
            clickInto(p.elsewhere);
        Settle();
        keepActive();
        EXPECT_EQ(p.grid->openEditor(), nullptr);
        if (QLatin1String(way) == QLatin1String("Save")) {
            ASSERT_EQ(storedDocuments(), before + 1) << boxes.texts.join(QLatin1Char('/')).toStdString();
            EXPECT_EQ(storedQty(), 9.0) << "the quantity the cell showed";
        } else {
            EXPECT_EQ(p.grid->text(1, p.qtyCol).toDouble(), figure.toDouble());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentWindows, SaveWhateverMovedTheFocusTest,
                         ::testing::Values(DocKind::Challan, DocKind::Invoice161), KindName);

TEST_F(DocumentsOnDisplay, ASaveClickedFromAQuantityWhoseCheckAsksGoesOnOnceAnswered)
{
    // The 165 asks before it issues more than the stock holds, as Enter asks.
    kind_ = DocKind::Invoice165;
    startActive(QSize(1500, 950));
    chooseInSelection(QStringLiteral("O2"));
    typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
    main_->menuAction(QStringLiteral("mnuSal1"))->trigger();
    Settle();
    auto* w = qobject_cast<frmSales165*>(main_->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    Settle();
    keepActive();
    for (auto [box, code] : {std::pair{w->TxtParty, "P003"}, {w->TxtCnge, "CN01"}, {w->TxtCustCode, "CN01"}}) {
        clickInto(box);
        QTest::keyClicks(box, QString::fromLatin1(code));
        clickInto(w->TxtJW);
        keepActive();
    }
    focusOn(w->Fg);
    w->Fg->moveTo(1, frmSales165::ColCode);
    QTest::keyClicks(w->Fg, QStringLiteral("B"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("R-6204"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    keepActive();
    boxes.texts.clear();
    const int before = storedDocuments();

    clickInto(w->Fg->viewport());
    w->Fg->moveTo(1, frmSales165::ColQty);
    QTest::keyClicks(w->Fg, QStringLiteral("9"));
    ASSERT_NE(w->Fg->openEditor(), nullptr);
    boxes.answers << QStringLiteral("Yes");
    // The bill-wise adjustment the save puts up is closed as it stands.
    QTimer billWise;
    QObject::connect(&billWise, &QTimer::timeout, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<FrmBilAdjDoc*>(top); d && d->isVisible())
                d->CmdSaveClose->click();
    });
    billWise.start(100);
    // The click as the display sends it: the release comes while the question is up, and goes to it.
    QWindow* window = main_->windowHandle();
    const QPoint at = w->cmdSave->mapTo(main_.get(), w->cmdSave->rect().center());
    QTimer::singleShot(50, [window, at] { QTest::mouseRelease(window, Qt::LeftButton, {}, at); });
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    Settle();
    keepActive();
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("Do you want to issue more than balance stock?")))
        << boxes.texts.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(storedDocuments(), before + 1) << "the click went on to save: " << boxes.texts.join(QLatin1Char('/')).toStdString();
    EXPECT_EQ(storedQty(), 9.0);
}

TEST_F(DocumentsOnDisplay, F10AndEscapeFromTheMenuBarLeaveADateHalfTypedAsItStandsForTheSaveToCheck)
{
    const DocParts p = begin(DocKind::Challan);
    // Held so that a window closed on the way (Escape reaching it rather than the menu bar) fails
    // the test instead of crashing it.
    const QPointer<DocumentWindow> window = p.window;
    ASSERT_NE(window, nullptr);
    const int before = storedDocuments();
    focusOn(window->DTPDate);
    QTest::keyClicks(window->DTPDate, QStringLiteral("2"));
    ASSERT_TRUE(window->DTPDate->isTyping());

    QTest::keyClick(main_->windowHandle(), Qt::Key_F10);
    Settle();
    ASSERT_TRUE(window) << "F10 closes nothing";
    EXPECT_EQ(QApplication::focusWidget(), main_->menuBar()) << "F10 gives the menu bar the keys";
    EXPECT_TRUE(window->DTPDate->isTyping());
    EXPECT_EQ(window->DTPDate->text(), QStringLiteral("2")) << "shown as typed";
    QTest::keyClick(main_->windowHandle(), Qt::Key_Escape);
    Settle();
    ASSERT_TRUE(window) << "Escape leaves the menu bar, not the window";
    EXPECT_EQ(QApplication::focusWidget(), window->DTPDate) << "Escape gives the keys back to the date";
    EXPECT_TRUE(window->DTPDate->isTyping());
    EXPECT_EQ(window->DTPDate->text(), QStringLiteral("2"));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();

    // The save checks it, and says of it what the clerk sees.
    clickInto(window->cmdSave);
    Settle();
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_TRUE(boxes.texts.first().startsWith(QStringLiteral("\"2\" is not a date"))) << boxes.texts.first().toStdString();
    EXPECT_EQ(storedDocuments(), before);
}

TEST_F(DocumentsOnDisplay, AltSInThe161sOrderNoAsksToCopyTheOrderOnce)
{
    const DocParts p = begin(DocKind::Invoice161);
    ASSERT_NE(p.window, nullptr);
    auto* invoice = static_cast<frmSales161*>(p.window);
    clickInto(invoice->TxtOrderNo);
    QTest::keyClicks(invoice->TxtOrderNo, QStringLiteral("SO1"));
    boxes.answers << QStringLiteral("No");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    Settle();
    EXPECT_EQ(boxes.texts.count(QStringLiteral("Do you want to copy sales order into this sales invoice?")), 1)
        << boxes.texts.join(QLatin1Char('/')).toStdString();
}

} // namespace

// Edit and Delete of a saved invoice through the buttons of both invoice windows: the link guards
// and the edit/delete password in their order, the question before a delete, a drawn-on invoice
// edited with its date and party locked, and what a delete leaves of the invoice in the year file
// (nothing) and of the window (idle, the series walk going on).

#include "Sales165Fixture.h"

#include "CursorAtEachBox.h"
#include "PartyAccounts.h"

#include <type_traits>

namespace {

using namespace partyaccounts;

const QString kNoEdit = QStringLiteral("In Link defination it is defined that it can not be Edited.");
const QString kNoDelete = QStringLiteral("In Link defination it is defined that it can not be Deleted.");
const QString kLinked = QStringLiteral("This document has  adjusted against some other document. Hence can't Edit.\n"
                                       "Instead Delete & Add New document.");
const QString kDeleteQuestion = QStringLiteral("Are you sure to delete the bill?");

constexpr int kDefinition = 10;

template <typename Window>
class InvoiceEditDeleteTest : public InvoiceWindowTest<Window> {
protected:
    using Base = InvoiceWindowTest<Window>;
    static constexpr int kDocId = std::is_same_v<Window, frmSales165> ? 165 : 161;

    void SetUp() override
    {
        Base::SetUp();
        addInvoiceDefinition(kDefinition, kDocId);
    }

    Window& win() { return *this->w; }

    // An invoice typed as a clerk types it and saved; the window then shows it. Its SPId.
    long enterAndSave(const QString& qty = QStringLiteral("2"))
    {
        win().TxtDocPrefix->clear();
        this->startNew();
        this->pickParty();
        this->typeInto(win().TxtCnge, QStringLiteral("C001"));
        this->typeInto(win().TxtCustCode, QStringLiteral("C002"));
        this->typeCell(1, Window::ColCode, QStringLiteral("BR-6204"));
        this->typeCell(1, Window::ColQty, qty);
        this->prompts.clear();
        QTest::mouseClick(win().cmdSave, Qt::LeftButton);
        EXPECT_TRUE(this->prompts.empty()) << this->prompts.last().text.toStdString();
        EXPECT_EQ(win().mode(), DocumentWindow::Mode::Shown);
        return win().lngTrnId();
    }

    void showByNumber(const QString& number)
    {
        this->typeInto(win().TxtDocPrefix, QStringLiteral("INV"));
        this->typeInto(win().TxtDocNo, number);
        ASSERT_EQ(win().mode(), DocumentWindow::Mode::Shown);
    }

    bool stored(long spId) { return count("SELECT count(*) FROM SP WHERE SPId = ?", {spId}) == 1; }

    bool hasFocusIn(QWidget* box)
    {
        // The window's own focus: a modal dialog closed just before may leave it inactive offscreen.
        QWidget* f = win().focusWidget();
        return f && (f == box || box->isAncestorOf(f));
    }
};

using InvoiceWindows = ::testing::Types<frmSales165, frmSales161>;
TYPED_TEST_SUITE(InvoiceEditDeleteTest, InvoiceWindows);

TYPED_TEST(InvoiceEditDeleteTest, EditAppliesItsGuardsBeforeThePasswordAndADrawnOnInvoiceKeepsItsDateAndParty)
{
    struct Case {
        const char* name;
        bool linked;            // made through Load from Link
        const char* baseEdit;   // what the definition says of a drawn-on invoice; nullptr: nobody drew on it
        bool passwordOk;
        QString refusal;        // the guard's message; empty: the guards pass
        bool edits;
    };
    const Case cases[] = {
        {"nobody drew on it", false, nullptr, true, {}, true},
        {"a wrong password", false, nullptr, false, {}, false},
        {"made from links", true, nullptr, true, kLinked, false},
        {"drawn on, not to be deleted", false, "1", true, {}, true},
        {"drawn on, not to be edited", false, "2", true, kNoEdit, false},
        {"drawn on, neither", false, "4", true, kNoEdit, false},
        {"drawn on, no rule", false, "", true, {}, true},
    };
    this->open();
    auto& w = this->win();
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long spId = this->enterAndSave();
        const QString docNo = w.TxtDocNo->text();
        const QDate date = w.DTPDate->date();
        ++no;
        if (c.baseEdit) {
            gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {c.baseEdit, kDefinition});
            drawOnInvoice(spId, kDefinition, no);
        }
        if (c.linked)
            gcnYear->execute("UPDATE SP SET SttsId = '2' WHERE SPId = ?", {spId});
        if (c.baseEdit || c.linked)
            this->showByNumber(docNo);
        ASSERT_EQ(w.lngTrnId(), spId);

        this->passwordOk = c.passwordOk;
        this->passwordAsks = 0;
        this->prompts.clear();
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        EXPECT_EQ(this->passwordAsks, c.refusal.isEmpty() ? 1 : 0);
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(this->prompts.shown().size(), 1u);
            EXPECT_EQ(this->prompts.last().text, c.refusal);
            EXPECT_EQ(this->prompts.last().title, QStringLiteral("Validation Message"));
            EXPECT_EQ(this->prompts.last().icon, prompt::Icon::Information);
        } else {
            EXPECT_TRUE(this->prompts.empty());
        }
        if (!c.edits) {
            EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);
            EXPECT_TRUE(w.cmdEdit->isEnabled());
            EXPECT_FALSE(w.TxtParty->isEnabled());
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
            continue;
        }

        ASSERT_EQ(w.mode(), DocumentWindow::Mode::Edit);
        EXPECT_FALSE(w.isNewDoc());
        EXPECT_EQ(w.TxtDocNo->text(), docNo);
        for (QWidget* off : std::initializer_list<QWidget*>{w.cmdUp, w.cmdDown, w.cmdNew, w.cmdEdit, w.cmdDelete,
                                                            w.cmdSearch, w.CmdPrint, w.TxtDocPrefix, w.TxtDocNo,
                                                            w.CmdLink})
            EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
        EXPECT_TRUE(w.TxtDCNo->isEnabled());
        EXPECT_TRUE(w.cmdSave->isEnabled());
        const bool locked = c.baseEdit != nullptr;
        EXPECT_EQ(w.DTPDate->isEnabled(), !locked);
        EXPECT_EQ(w.TxtParty->isEnabled(), !locked);
        EXPECT_EQ(w.CboParty->isEnabled(), !locked);
        EXPECT_TRUE(this->hasFocusIn(locked ? static_cast<QWidget*>(w.TxtDueDays) : w.DTPDate));

        // The edit is saved in place: the same invoice, its number kept, the new quantity.
        this->typeCell(1, TypeParam::ColQty, QStringLiteral("3"));
        this->prompts.clear();
        QTest::mouseClick(w.cmdSave, Qt::LeftButton);
        EXPECT_TRUE(this->prompts.empty()) << this->prompts.last().text.toStdString();
        EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);
        EXPECT_EQ(w.lngTrnId(), spId);
        EXPECT_EQ(w.TxtDocNo->text(), docNo);
        EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = ? AND DocNo = ?", {TestFixture::kDocId, docNo}), 1);
        EXPECT_EQ(number("SELECT sum(Qty) FROM SPDet WHERE SPId = ?", {spId}), 3.0);
        EXPECT_EQ(gcnYear->query("SELECT DocDate FROM SP WHERE SPId = ?", {spId}).at(0, 0).toDate(), date);
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }
}

// The saved invoice shown keeps its own number in the No box when the clerk leaves the prefix box,
// however the clerk comes to leave it: straight after the save, after a visit to another window,
// after a refused edit password. The number proposed there is a new invoice's, once a prefix is
// typed.
TYPED_TEST(InvoiceEditDeleteTest, TheInvoiceShownKeepsItsNumberWhenThePrefixBoxIsLeft)
{
    this->open();
    auto& w = this->win();
    this->enterAndSave();
    const long spId = this->enterAndSave();
    ASSERT_EQ(w.TxtDocNo->text(), QStringLiteral("2"));
    auto expectShown = [&] {
        EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("2"));
        EXPECT_EQ(w.TxtDocPrefix->text(), QStringLiteral("INV"));
        EXPECT_EQ(w.lngTrnId(), spId);
        EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);
    };
    auto leavePrefix = [&] {
        ASSERT_TRUE(this->hasFocusIn(w.TxtDocPrefix));
        QTest::keyClick(w.TxtDocPrefix, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_FALSE(this->hasFocusIn(w.TxtDocPrefix));
    };
    auto clickIntoPrefix = [&] {
        QTest::mouseClick(w.TxtDocPrefix, Qt::LeftButton);
        QCoreApplication::processEvents();
    };

    {
        SCOPED_TRACE("after the save");
        leavePrefix();
        expectShown();
    }
    {
        SCOPED_TRACE("after another window");
        clickIntoPrefix();
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QTest::mouseClick(&other, Qt::LeftButton);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        leavePrefix();
        expectShown();
    }
    {
        SCOPED_TRACE("after a refused edit password");
        this->passwordOk = false;
        this->passwordAsks = 0;
        QTest::mouseClick(w.cmdEdit, Qt::LeftButton);
        ASSERT_EQ(this->passwordAsks, 1);
        clickIntoPrefix();
        leavePrefix();
        expectShown();
    }
    {
        SCOPED_TRACE("a prefix typed");
        clickIntoPrefix();
        w.TxtDocPrefix->selectAll();
        QTest::keyClicks(w.TxtDocPrefix, QStringLiteral("INV"));
        leavePrefix();
        EXPECT_EQ(w.TxtDocNo->text(), QStringLiteral("3"));
    }
}

TYPED_TEST(InvoiceEditDeleteTest, DeleteAsksThePasswordThenItsGuardThenTheQuestion)
{
    enum class Answer { None, Yes, No, Enter };
    struct Case {
        const char* name;
        const char* baseEdit;   // nullptr: nobody drew on the invoice
        bool passwordOk;
        QString refusal;
        Answer answer;          // to the question; None: it must not be asked
        bool deleted;
    };
    const Case cases[] = {
        {"a wrong password", nullptr, false, {}, Answer::None, false},
        {"drawn on, not to be deleted", "1", true, kNoDelete, Answer::None, false},
        {"drawn on, neither", "4", true, kNoDelete, Answer::None, false},
        {"answered No", nullptr, true, {}, Answer::No, false},
        {"answered Yes", nullptr, true, {}, Answer::Yes, true},
        {"drawn on, not to be edited, answered Yes", "2", true, {}, Answer::Yes, true},
        {"Enter at the question: No", nullptr, true, {}, Answer::Enter, false},
    };
    this->open();
    auto& w = this->win();
    int no = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long spId = this->enterAndSave();
        const QString docNo = w.TxtDocNo->text();
        ++no;
        if (c.baseEdit) {
            gcnMaster->execute("UPDATE AgQDef SET BaseEdit = ? WHERE AgQDefId = ?", {c.baseEdit, kDefinition});
            drawOnInvoice(spId, kDefinition, no);
        }

        this->passwordOk = c.passwordOk;
        this->passwordAsks = 0;
        this->prompts.clear();
        if (c.answer == Answer::Yes)
            this->prompts.answer(prompt::Answer::Yes);
        else if (c.answer == Answer::No)
            this->prompts.answer(prompt::Answer::No);
        else if (c.answer == Answer::Enter)
            this->prompts.pressEnter();
        QTest::mouseClick(w.cmdDelete, Qt::LeftButton);

        EXPECT_EQ(this->passwordAsks, 1);
        std::vector<QString> texts = this->shownTexts();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.refusal);
            EXPECT_EQ(this->prompts.last().icon, prompt::Icon::Critical);
            EXPECT_EQ(this->prompts.last().title, QStringLiteral("Validation Message"));
        } else if (c.answer == Answer::None) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            const auto& q = this->prompts.last();
            EXPECT_EQ(q.text, kDeleteQuestion);
            EXPECT_EQ(q.title, prompt::kAppTitle);   // no title of its own
            EXPECT_EQ(q.icon, prompt::Icon::Question);
            EXPECT_EQ(q.buttons, prompt::Buttons::YesNo);
            EXPECT_EQ(q.defaultButton, prompt::Answer::No);
        }
        EXPECT_EQ(this->stored(spId), !c.deleted);
        if (c.deleted) {
            EXPECT_EQ(w.mode(), DocumentWindow::Mode::Idle);
            EXPECT_EQ(w.lngTrnId(), 0);
            EXPECT_TRUE(w.TxtDocNo->text().isEmpty());
            EXPECT_TRUE(w.TxtParty->text().isEmpty());
            EXPECT_FALSE(w.cmdDelete->isEnabled());
            EXPECT_TRUE(this->hasFocusIn(w.TxtDocPrefix));
        } else {
            EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);
            EXPECT_EQ(w.lngTrnId(), spId);
            // Past the password the stored number is back in its box, whatever leaving the prefix
            // box proposed on the way to the button.
            if (c.passwordOk) {
                EXPECT_EQ(w.TxtDocNo->text(), docNo);
            }
            QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        }
    }
}

// Everything a save wrote goes with the invoice: with the 165 window that includes the automatic
// production documents and the party's bill-wise rows, which the company's settings and the party's
// receipt make it write here.
TYPED_TEST(InvoiceEditDeleteTest, ADeleteLeavesNoRowOfTheInvoiceAndTheSeriesWalkGoesOn)
{
    gcnDocSet->execute("UPDATE SysSet SET Set1 = '31' WHERE NewId = 1");
    addBom(1, 1, gFrDt, 10, {{5, 4, 2, 58.5}, {3, 0.5, 3, 210}});
    const long receipt = addReceipt(1, gFrDt, 100000);
    this->open();
    auto& w = this->win();
    const long first = this->enterAndSave();
    const double receiptPending = pending(receipt);
    const auto before = everyTableCount();

    const long second = this->enterAndSave(QStringLiteral("5"));
    ASSERT_NE(second, first);
    if (TestFixture::kDocId == 165) {
        EXPECT_EQ(count("SELECT count(*) FROM System WHERE ScrId = ?", {second}), 2);
        EXPECT_EQ(count("SELECT count(*) FROM AgA2 WHERE DocId = 165 AND DocNo = ?", {w.TxtDocNo->text()}), 1);
        EXPECT_LT(pending(receipt), receiptPending);
    }
    EXPECT_NE(everyTableCount(), before);

    // The series walked back to the first and forth to the second, which is deleted.
    QTest::mouseClick(w.cmdDown, Qt::LeftButton);
    ASSERT_EQ(w.lngTrnId(), first);
    QTest::mouseClick(w.cmdUp, Qt::LeftButton);
    ASSERT_EQ(w.lngTrnId(), second);
    ASSERT_TRUE(w.browseOpen());
    this->prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);

    EXPECT_EQ(everyTableCount(), before);
    EXPECT_DOUBLE_EQ(pending(receipt), receiptPending);
    if (TestFixture::kDocId == 165)
        expectPartyBalanced(31);
    EXPECT_EQ(w.mode(), DocumentWindow::Mode::Idle);
    // The walk stands where the deleted invoice stood: back is the first one.
    EXPECT_TRUE(w.browseOpen());
    QTest::mouseClick(w.cmdDown, Qt::LeftButton);
    EXPECT_EQ(w.lngTrnId(), first);
    EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);

    // The last invoice of the series deleted: the walk is over.
    this->prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(w.browseOpen());
    EXPECT_EQ(count("SELECT count(*) FROM SP"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM AgA1 WHERE DocId = ?", {TestFixture::kDocId}), 0);
    EXPECT_DOUBLE_EQ(pending(receipt), 100000);
}

// A delete the year file refuses half-way is rolled back whole and told; the invoice stays shown and
// can be deleted once the file takes it. The delete works under the busy cursor, the question
// before it does not.
TYPED_TEST(InvoiceEditDeleteTest, ARefusedDeleteIsToldAndLeavesTheInvoiceWhole)
{
    this->open();
    auto& w = this->win();
    const long spId = this->enterAndSave();
    const auto saved = everyTableCount();
    gcnYear->execute("CREATE TRIGGER keep_register BEFORE DELETE ON EX1 BEGIN SELECT RAISE(ABORT, 'kept'); END");
    this->prompts.clear();
    this->prompts.answer(prompt::Answer::Yes);
    {
        CursorAtEachBox cursors;
        QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(cursors.shapes, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::WaitCursor}));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "put back once the delete has ended";
    }
    ASSERT_EQ(this->prompts.shown().size(), 2u);   // the question, then the failure
    EXPECT_EQ(this->prompts.last().title, QStringLiteral("Delete Error"));
    EXPECT_EQ(everyTableCount(), saved);
    EXPECT_EQ(w.mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w.lngTrnId(), spId);
    EXPECT_TRUE(w.cmdDelete->isEnabled());

    gcnYear->execute("DROP TRIGGER keep_register");
    this->prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(this->stored(spId));
    EXPECT_EQ(w.mode(), DocumentWindow::Mode::Idle);
}

// An invoice somebody else deleted meanwhile: the delete finds nothing to remove, and the window
// stops showing it.
TYPED_TEST(InvoiceEditDeleteTest, AnInvoiceDeletedElsewhereLeavesTheWindowIdle)
{
    this->open();
    auto& w = this->win();
    const long spId = this->enterAndSave();
    gcnYear->execute("DELETE FROM SPDet WHERE SPId = ?", {spId});
    gcnYear->execute("DELETE FROM SP WHERE SPId = ?", {spId});
    this->prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(w.mode(), DocumentWindow::Mode::Idle);
    EXPECT_EQ(w.lngTrnId(), 0);
}

} // namespace

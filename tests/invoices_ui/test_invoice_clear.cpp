// Both invoice windows clear their footer as they clear every other box: a value box that is locked
// while the window stands idle or holds no line (VAT, C.S.T., cess, surcharge, TOT) keeps no figure of
// the invoice before, neither after Cancel nor on the next New; and undo brings none back.

#include "Sales165Fixture.h"

#include "Format.h"

#include <QRadioButton>

#include <vector>

namespace {

template <typename Window>
class InvoiceClearTest : public InvoiceWindowTest<Window> {
protected:
    Window& win() { return *this->w; }

    // The value boxes that a state of the window locks, each as the discount value box reads, which
    // nothing locks.
    void expectValuesAsTheOthers(const char* when)
    {
        SCOPED_TRACE(when);
        Window& w = win();
        const QString other = w.TxtDiscVal->text();
        EXPECT_EQ(ValNumber(other), 0) << other.toStdString();
        for (QLineEdit* box : {w.TxtSTaxVal, w.TxtAOVal, w.TxtETVal, w.txtSurVal, w.txtTOTVal})
            EXPECT_EQ(box->text(), other) << box->objectName().toStdString();
        EXPECT_EQ(ValNumber(w.LblNet->text()), 0) << w.LblNet->text().toStdString();
    }
};

using InvoiceWindows = ::testing::Types<frmSales165, frmSales161>;
TYPED_TEST_SUITE(InvoiceClearTest, InvoiceWindows);

TYPED_TEST(InvoiceClearTest, CancelAndNewLeaveNoFigureOfTheInvoiceBefore)
{
    using W = TypeParam;
    struct Case {
        const char* name;
        bool cst;     // C.S.T. chosen in place of VAT
        bool saved;   // saved, then shown again by its number before Cancel
    };
    const Case cases[] = {
        {"VAT, being typed", false, false},
        {"C.S.T., being typed", true, false},
        {"VAT, saved and shown", false, true},
        {"C.S.T., saved and shown", true, true},
    };
    this->open();
    W& w = this->win();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.TxtDocPrefix->clear();
        this->startNew();
        ASSERT_EQ(w.mode(), DocumentWindow::Mode::New);
        this->pickParty();
        this->typeInto(w.TxtCnge, QStringLiteral("C001"));
        this->typeInto(w.TxtCustCode, QStringLiteral("C002"));
        this->typeCell(1, W::ColCode, QStringLiteral("BR-6204"));
        this->typeCell(1, W::ColQty, QStringLiteral("10"));
        if (c.cst)
            QTest::mouseClick(w.optCST, Qt::LeftButton);
        ASSERT_NE(ValNumber(w.TxtETVal->text()), 0);
        ASSERT_NE(ValNumber((c.cst ? w.TxtAOVal : w.TxtSTaxVal)->text()), 0);
        if (c.saved) {
            const QString number = w.TxtDocNo->text();
            this->prompts.clear();
            QTest::mouseClick(w.cmdSave, Qt::LeftButton);
            ASSERT_TRUE(this->prompts.empty()) << this->prompts.last().text.toStdString();
            if (w.mode() != DocumentWindow::Mode::Shown) {
                this->typeInto(w.TxtDocPrefix, QStringLiteral("INV"));
                this->typeInto(w.TxtDocNo, number);
            }
            ASSERT_EQ(w.mode(), DocumentWindow::Mode::Shown);
            ASSERT_NE(ValNumber((c.cst ? w.TxtAOVal : w.TxtSTaxVal)->text()), 0);
        }

        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
        ASSERT_EQ(w.mode(), DocumentWindow::Mode::Idle);
        this->expectValuesAsTheOthers("after Cancel");

        w.TxtDocPrefix->clear();
        this->startNew();
        ASSERT_EQ(w.mode(), DocumentWindow::Mode::New);
        this->expectValuesAsTheOthers("on New");
        // Nor does undo in a box bring back what the invoice before held there.
        this->focus(w.TxtParty);
        QTest::keySequence(w.TxtParty, QKeySequence::Undo);
        EXPECT_EQ(w.TxtParty->text(), QString());
        QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }
}

} // namespace

// A paste into both invoice windows is held to what the box or cell takes typed: taken only when
// each of its characters would be taken (a figure's grouping commas and the blanks around it
// dropped), else refused whole; a box locked against typing takes none. The figures follow a paste
// as they follow a key. The serial column shows a link invoice's thousands of lines whole.

#include "Sales165Fixture.h"
#include "ShowsWhole.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace {

template <typename Window>
class InvoicePasteTest : public InvoiceWindowTest<Window> {
protected:
    Window& win() { return *this->w; }

    // One line, BR-6204 at the party's 90.00, quantity 2, on VAT.
    void oneLine()
    {
        this->open();
        this->startNew();
        this->pickParty();
        this->typeInto(win().TxtCnge, QStringLiteral("C001"));
        this->typeInto(win().TxtCustCode, QStringLiteral("C002"));
        this->typeCell(1, Window::ColCode, QStringLiteral("BR-6204"));
        this->typeCell(1, Window::ColQty, QStringLiteral("2"));
        ASSERT_EQ(this->cell(1, Window::ColAmount), QStringLiteral("180.00"));
        ASSERT_TRUE(win().optSTax->isChecked());
    }

    enum class Way { CtrlV, ContextMenu };

    // Pastes the text into the control with the focus, as the clerk would by the given way.
    static void paste(const QString& text, Way way)
    {
        QGuiApplication::clipboard()->setText(text);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (way == Way::CtrlV) {
            QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        } else {
            auto* box = qobject_cast<QLineEdit*>(focus);
            ASSERT_NE(box, nullptr);
            box->paste();
        }
        QCoreApplication::processEvents();
    }
};

using InvoiceWindows = ::testing::Types<frmSales165, frmSales161>;
TYPED_TEST_SUITE(InvoicePasteTest, InvoiceWindows);

TYPED_TEST(InvoicePasteTest, APasteIntoAFooterBoxIsTakenOnlyAsTyped)
{
    struct Case {
        const char* what;
        QLineEdit* InvoiceWindow::*box;
        const char* pasted;
        const char* after;   // the box's text right after the paste; nullptr: as it was
        bool netMoves;       // the net is worked out again at once
    };
    const Case cases[] = {
        {"a sign the discount rate refuses typed", &InvoiceWindow::TxtDiscRate, "-5", nullptr, false},
        {"a figure with an exponent", &InvoiceWindow::TxtDiscRate, "1e5", nullptr, false},
        {"a discount rate from a sheet's cell", &InvoiceWindow::TxtDiscRate, " 10\r\n", "10", true},
        {"a sign the VAT rate refuses typed", &InvoiceWindow::TxtSTaxRate, "-5", nullptr, false},
        {"a row of a sheet", &InvoiceWindow::TxtSTaxRate, "5\t10", nullptr, false},
        {"a VAT rate from a sheet's cell", &InvoiceWindow::TxtSTaxRate, " 10\r\n", "10", true},
        {"packing charges grouped by thousands", &InvoiceWindow::txtPackVal, "1,234.50", "1234.50", true},
        {"due days with a word", &InvoiceWindow::TxtDueDays, "7days", nullptr, false},
        {"due days", &InvoiceWindow::TxtDueDays, "7", "7", false},
        {"the C.S.T. rate, locked while VAT is chosen", &InvoiceWindow::TxtAORate, "12", nullptr, false},
    };
    for (auto way : {TestFixture::Way::CtrlV, TestFixture::Way::ContextMenu}) {
        this->oneLine();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (way == TestFixture::Way::CtrlV ? " by Ctrl+V" : " by the menu"));
            QLineEdit* box = this->win().*c.box;
            if (!box->isVisible())
                continue;   // the 161 has no discount
            this->focus(box);
            box->selectAll();
            const QString before = box->text();
            const QString net = this->win().LblNet->text();
            this->paste(QString::fromLatin1(c.pasted), way);
            EXPECT_EQ(box->text(), c.after ? QString::fromLatin1(c.after) : before);
            EXPECT_EQ(this->win().LblNet->text() != net, c.netMoves) << this->win().LblNet->text().toStdString();
            QTest::keyClick(box, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        const Invoice inv = this->win().invoice();
        if (this->win().TxtDiscRate->isVisible()) {
            EXPECT_EQ(inv.footer.discRate, 10);
            EXPECT_EQ(inv.footer.discVal, 18);
        }
        EXPECT_EQ(inv.footer.vatRate, 10);
        EXPECT_EQ(inv.footer.packVal, 1234.5);
        EXPECT_EQ(inv.footer.cstRate, 0);
        EXPECT_EQ(inv.dueDays, QStringLiteral("7"));
        EXPECT_EQ(this->win().DTPDueDate->date(), this->win().DTPDate->date().addDays(7));
        this->w.reset();
    }
}

// A footer box locked by the tax chosen (the C.S.T. rate under VAT; the VAT rate, the surcharge and
// the TOT under C.S.T.) takes no change from the clerk, by any key; its figure can still be copied.
TYPED_TEST(InvoicePasteTest, ALockedFooterBoxTakesNoChangeFromTheClerk)
{
    this->oneLine();
    InvoiceWindow& w = this->win();
    struct Change {
        const char* what;
        std::function<void(QLineEdit*)> act;
    };
    const Change changes[] = {
        {"Ctrl+X", [](QLineEdit* box) { box->selectAll(); QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier); }},
        {"select all and Delete",
         [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); QTest::keyClick(box, Qt::Key_Delete); }},
        {"Backspace", [](QLineEdit* box) { box->end(false); QTest::keyClick(box, Qt::Key_Backspace); }},
        {"Delete", [](QLineEdit* box) { box->home(false); QTest::keyClick(box, Qt::Key_Delete); }},
        {"Ctrl+Z", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); }},
    };
    for (const bool cst : {false, true}) {
        if (cst) {
            this->focus(w.optCST);
            QTest::mouseClick(w.optCST, Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_TRUE(w.optCST->isChecked());
        }
        const std::vector<QLineEdit*> locked = cst ? std::vector<QLineEdit*>{w.TxtSTaxRate, w.txtSurRate, w.txtTOTRate}
                                                   : std::vector<QLineEdit*>{w.TxtAORate};
        for (QLineEdit* box : locked) {
            if (!box->isVisible())
                continue;   // the 165 has no TOT
            this->focus(box);
            const QString before = box->text();
            const QString net = w.LblNet->text();
            for (const Change& c : changes) {
                SCOPED_TRACE(box->objectName().toStdString() + " " + c.what);
                c.act(box);
                QCoreApplication::processEvents();
                EXPECT_EQ(box->text(), before);
                EXPECT_EQ(w.LblNet->text(), net);
            }
            QGuiApplication::clipboard()->clear();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), before) << "copied";
        }
    }
}

TYPED_TEST(InvoicePasteTest, APasteIntoTheRateCellIsReadAsTheSameFigureTyped)
{
    using W = TypeParam;
    struct Case {
        const char* pasted;
        const char* stored;
    };
    const Case cases[] = {
        {"1,234.50", "1234.50"},
        {"-5", "1234.50"},
        {"1e5", "1234.50"},
        {" 95\n", "95.00"},
        {"95\t2", "95.00"},
    };
    for (auto way : {TestFixture::Way::CtrlV, TestFixture::Way::ContextMenu}) {
        this->oneLine();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pasted) + (way == TestFixture::Way::CtrlV ? " by Ctrl+V" : " by the menu"));
            ui::LineGrid* g = this->win().Fg;
            this->focus(g);
            g->moveTo(1, W::ColRate);
            // Space opens the cell's editor with its text selected, to be typed (or pasted) over.
            QTest::keyClick(g, Qt::Key_Space);
            ASSERT_TRUE(g->textEditor()->hasFocus());
            this->paste(QString::fromLatin1(c.pasted), way);
            QTest::keyClick(g->textEditor(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(this->cell(1, W::ColRate), QString::fromLatin1(c.stored));
        }
        EXPECT_EQ(this->cell(1, W::ColAmount), QStringLiteral("190.00"));
        this->w.reset();
    }
}

TYPED_TEST(InvoicePasteTest, TheSerialColumnShowsFourDigitsWhole)
{
    this->open();
    ui::LineGrid* g = this->win().Fg;
    g->setRows(10000);
    ASSERT_EQ(g->text(9999, 0), QStringLiteral("9999"));
    for (int row : {999, 8887, 9998})
        EXPECT_TRUE(CellShowsWhole(*g, *g->horizontalHeader(), row, 0)) << g->item(row, 0)->text().toStdString();
}

} // namespace

// Every document window holds what a clerk types to what its documents can store: a document number
// that does not fit is refused in each window's number box, and a figure at or beyond 1e12 in each of
// its figure boxes outside the grid (the grids' number cells share one editor, tested with the grid).
// A document shown keeps its own number when the prefix box is left untyped.

#include "DocumentWindowFixture.h"
#include "Globals.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "frmDC164.h"
#include "frmSO.h"
#include "frmSOAmend.h"
#include "frmSOSch.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "ui/FormKeys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

const QString kNumberTooLarge = QStringLiteral("The document number is too large: it may have at most 18 digits.");
const QString kTwentyDigits = QStringLiteral("99999999999999999999");

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> make;
    int numberLength;                 // the characters the number box takes
    std::vector<const char*> boxes;   // its figure boxes outside the grid
    bool emptiesRefusedNumber = false;
};

class DocumentFiguresTest : public DocumentWindowTest<WindowCase> {
protected:
    void typeInto(QLineEdit* box, const QString& text)
    {
        focus(box);
        box->clear();
        QTest::keyClicks(box, text);
    }

    bool stillIn(QLineEdit* box) const { return ui::ControlOfFocus(focused()) == box; }
};

TEST_P(DocumentFiguresTest, TheNumberBoxTakesNoNumberThatDoesNotFit)
{
    QLineEdit* box = w->TxtDocNo;
    // The schedule checks its number while it is entered; the other windows look a number up first.
    const bool schedule = GetParam().numberLength == 20;
    if (schedule)
        startNew();
    typeInto(box, kTwentyDigits);
    ASSERT_EQ(box->text().size(), GetParam().numberLength);

    if (!schedule) {
        // Eight digits always fit; the frame's own check stands behind the box's length all the same.
        EXPECT_EQ(DocNoOf(box->text()), 99999999L);
        box->setMaxLength(20);
        typeInto(box, kTwentyDigits);
    }
    enter();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, kNumberTooLarge);
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.shown().size(), 1u) << "no look-up and no question follow";
    EXPECT_TRUE(stillIn(box));
    // The 161 window empties its boxes after any number it does not take.
    EXPECT_TRUE(box->text() == kTwentyDigits || (GetParam().emptiesRefusedNumber && box->text().isEmpty()))
        << box->text().toStdString();

    // Eighteen digits fit.
    prompts.answer(prompt::Answer::No);
    prompts.clear();
    typeInto(box, QStringLiteral("999999999999999999"));
    enter();
    for (const auto& shown : prompts.shown())
        EXPECT_NE(shown.text, kNumberTooLarge);
}

// The windows with figure boxes beside their grid.
class FigureBoxesTest : public DocumentFiguresTest {};

TEST_P(FigureBoxesTest, RefuseAFigureBeyondTheBound)
{
    startNew();
    for (const char* name : GetParam().boxes) {
        SCOPED_TRACE(name);
        auto* box = w->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible() && box->isEnabled());
        prompts.clear();
        typeInto(box, QStringLiteral("1000000000000"));
        enter();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("The value is too large."));
        EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
        EXPECT_TRUE(stillIn(box));

        // Just below the bound the box is left.
        prompts.clear();
        typeInto(box, QStringLiteral("999999999999.99"));
        enter();
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_FALSE(stillIn(box));
        typeInto(box, QStringLiteral("0"));
        enter();
    }
}

const WindowCase kChallan{"Challan", &MakeDocumentWindow<frmDC164>, 8, {}};
const WindowCase kOrder{"Order", &MakeDocumentWindow<frmSO>, 8, {"TxtETRate"}};
const WindowCase kAmendment{"Amendment", &MakeDocumentWindow<frmSOAmend>, 8, {"TxtETRate"}};
const WindowCase kSchedule{"Schedule", &MakeDocumentWindow<frmSOSch>, 20, {}};
const WindowCase kInvoice165{"Invoice165", &MakeDocumentWindow<frmSales165>, 8,
                             {"txtDutyRate", "TxtDiscRate", "TxtDiscVal", "txtPackVal", "TxtETRate"}};
const WindowCase kInvoice161{"Invoice161", &MakeDocumentWindow<frmSales161>, 8,
                             {"txtDutyRate", "TxtFrieghtValue", "txtPackVal", "TxtETRate"}, true};

std::string nameOf(const ::testing::TestParamInfo<WindowCase>& info)
{
    return info.param.name;
}

// A window with a prefix box, over the demo's documents.
struct ShownCase {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> make;
    int companyId;
    int yearId;
    const char* prefix;   // a series of the demo's documents in that year
    const char* last;     // its last number, the document shown
    const char* next;     // the number a new document of the series gets
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ShownNumberTest : public DocumentWindowTest<ShownCase> {
protected:
    bool withDocuments() const override { return true; }

    void beforeTheWindow() override
    {
        if (GetParam().companyId != 1)
            openCompany(GetParam().yearId, GetParam().companyId);
        saved_ = DocumentServices();
        DocumentServices().checkEditDelPassword = [](QWidget*) { return false; };
    }

    void afterTheWindow() override { DocumentServices() = saved_; }

    void clickInto(QWidget* box)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    void leaveByTab(QWidget* box)
    {
        ASSERT_EQ(focused(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_NE(focused(), box);
    }

private:
    DocWindowServices saved_;
};

// The number proposed on leaving the prefix box is a new document's: a document shown keeps its own,
// whether just found or refused an edit, until a prefix is typed.
TEST_P(ShownNumberTest, AShownDocumentKeepsItsNumberWhenThePrefixBoxIsLeftUntyped)
{
    const QString last = QString::fromLatin1(GetParam().last);
    clickInto(w->TxtDocPrefix);
    w->TxtDocPrefix->selectAll();
    QTest::keyClicks(w->TxtDocPrefix, QString::fromLatin1(GetParam().prefix));
    leaveByTab(w->TxtDocPrefix);
    ASSERT_EQ(w->TxtDocNo->text(), QString::fromLatin1(GetParam().next));
    w->TxtDocNo->selectAll();
    typeEnter(last);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    const long shown = w->lngTrnId();

    for (const bool editRefused : {false, true}) {
        SCOPED_TRACE(editRefused ? "after a refused edit" : "found by its number");
        if (editRefused) {
            clickInto(w->cmdEdit);
            ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);
        }
        clickInto(w->TxtDocPrefix);
        leaveByTab(w->TxtDocPrefix);
        EXPECT_EQ(w->TxtDocNo->text(), last);
        EXPECT_EQ(w->lngTrnId(), shown);
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    }

    clickInto(w->TxtDocPrefix);
    w->TxtDocPrefix->selectAll();
    QTest::keyClicks(w->TxtDocPrefix, QString::fromLatin1(GetParam().prefix));
    leaveByTab(w->TxtDocPrefix);
    EXPECT_EQ(w->TxtDocNo->text(), QString::fromLatin1(GetParam().next));
}

INSTANTIATE_TEST_SUITE_P(Windows, DocumentFiguresTest,
                         ::testing::Values(kChallan, kOrder, kAmendment, kSchedule, kInvoice165, kInvoice161), nameOf);
INSTANTIATE_TEST_SUITE_P(Windows, FigureBoxesTest, ::testing::Values(kOrder, kAmendment, kInvoice165, kInvoice161),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(
    Windows, ShownNumberTest,
    ::testing::Values(ShownCase{"Challan", &MakeDocumentWindow<frmDC164>, 1, 2, "DC", "2", "3"},
                      ShownCase{"Order", &MakeDocumentWindow<frmSO>, 1, 2, "SO", "3", "4"},
                      ShownCase{"Amendment", &MakeDocumentWindow<frmSOAmend>, 1, 2, "AM", "1", "2"},
                      ShownCase{"Invoice165", &MakeDocumentWindow<frmSales165>, 1, 2, "SI", "2", "3"},
                      ShownCase{"Invoice161", &MakeDocumentWindow<frmSales161>, 2, 4, "EX", "3", "4"}),
    [](const ::testing::TestParamInfo<ShownCase>& info) { return std::string(info.param.name); });

} // namespace

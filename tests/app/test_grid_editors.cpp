// What a save stores is what the window shows, in every document window: every box, list and date
// that has a check, every grid and every editor a grid opens is a followed field (so a save checks
// it once changed, wherever the focus went since), and an editor of a grid changed without Enter,
// the focus then moved on with no check at all (Close, answered No) and the save started with no
// leave check before it, is stored by the save as it shows, or refused with its message and
// nothing stored.

#include "DocumentWindowFixture.h"
#include "FollowedFields.h"
#include "Globals.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "../orders/StoredOrder.h"
#include "Schedule.h"
#include "frmDC164.h"
#include "frmSO.h"
#include "frmSOAmend.h"
#include "frmSOSch.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "BillWiseTaken.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

class GridEditorsTest;

// How the clerk changes what an editor shows, without Enter.
enum class Change {
    Typed,          // the keys typed on the cell: the first opens the editor, the rest go into it
    KeyOnFixedList  // Space opens the fixed list, its drop-down is shut, and the key picks an entry
};

struct EditorCase {
    const char* label;
    const char* grid;       // the grid's objectName
    int col;
    Change change;
    QString keys;
    QString stored;         // the cell once the saved document is shown again
    QString refusal;        // when not empty: the save refuses with this, and nothing is stored
};

struct GridWindowCase {
    const char* name;
    std::function<std::unique_ptr<DocumentWindow>()> make;
    // A new document with one line, ready to save.
    std::function<void(GridEditorsTest&)> begin;
    std::vector<EditorCase> editors;
    // Boxes of free text and lists without a check of their own, which a save reads as they show.
    std::vector<const char*> readAsShown;
};

void PrintTo(const GridWindowCase& c, std::ostream* out) { *out << c.name; }

class GridEditorsTest : public DocumentWindowTest<GridWindowCase> {
public:
    template <typename T = QLineEdit>
    T* child(const char* name) const
    {
        return w->findChild<T*>(QLatin1String(name));
    }

    ui::LineGrid* grid(const char* name) const { return child<ui::LineGrid>(name); }

    void typeInto(const char* box, const QString& text)
    {
        QLineEdit* b = child(box);
        ASSERT_NE(b, nullptr) << box;
        focus(b);
        b->clear();
        QTest::keyClicks(b, text);
        enter();
    }

    // `questions`: the questions the cell asks (the stock short for the quantity), answered Yes.
    void typeCell(const char* gridName, int row, int col, const QString& text, int questions = 0)
    {
        for (int i = 0; i < questions; ++i)
            prompts.answer(prompt::Answer::Yes);
        WindowKeys::typeCell(grid(gridName), row, col, text);
        ASSERT_EQ(prompts.shown().size(), static_cast<std::size_t>(questions))
            << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        prompts.clear();
    }

    // The order the amendment or the schedule is made for, stored as its window would store it (of
    // open quantities for a schedule), then picked by the window's order button.
    void pickOrder(bool open)
    {
        orderAnswer = StoreOrder(QStringLiteral("SO"), 41, {{1, open ? 0 : 10, 95}}, open).spOrdId;
        ASSERT_GT(orderAnswer, 0);
        auto* button = child<QPushButton>("CmdSO");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    }

    long orderAnswer = 0;
    long reloadAnswer = 0;

protected:
    void beforeTheWindow() override
    {
        savedDoc_ = DocumentServices();
        savedAmend_ = AmendmentServices();
        savedSch_ = ScheduleServices();
        savedOrder_ = OrderServices();
        const auto reload = [this](QWidget*) {
            gPickedId = reloadAnswer;
            return reloadAnswer;
        };
        DocumentServices().searchDocument = reload;
        AmendmentServices().searchAmendment = reload;
        ScheduleServices().searchSchedule = reload;
        OrderServices().searchOrder = reload;
        AmendmentServices().searchOrder = [this](QWidget*) {
            gPickedId = orderAnswer;
            return orderAnswer;
        };
        ScheduleServices().pickOrder = [this](QWidget*) { return orderAnswer; };
        DocumentServices().checkEditDelPassword = [](QWidget*) { return true; };
        DocumentServices().showPrintDialog = [](QWidget*) {};
        qApp->installEventFilter(&billWise_);
    }

    void afterTheWindow() override
    {
        DocumentServices() = savedDoc_;
        AmendmentServices() = savedAmend_;
        ScheduleServices() = savedSch_;
        OrderServices() = savedOrder_;
        qApp->removeEventFilter(&billWise_);
    }

    // Close by its access key, as the main window carries it out: it checks nothing, and the focus
    // stays where it was.
    void closeAnsweredNo()
    {
        prompts.answer(prompt::Answer::No);
        if (ui::MayLeaveFocusFor(w->cmdClose))
            w->cmdClose->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.shown().size(), 1u);
        ASSERT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
        prompts.clear();
    }

    void change(const EditorCase& c)
    {
        ui::LineGrid* g = grid(c.grid);
        ASSERT_NE(g, nullptr) << c.grid;
        focus(g);
        g->moveTo(1, c.col);
        if (c.change == Change::Typed) {
            QTest::keyClicks(g, c.keys.left(1));
            QCoreApplication::processEvents();
            ASSERT_NE(focused(), g) << "an editor opened";
            if (c.keys.size() > 1)
                QTest::keyClicks(focused(), c.keys.mid(1));
        } else {
            QTest::keyClick(g, Qt::Key_Space);
            QCoreApplication::processEvents();
            auto* list = qobject_cast<QComboBox*>(g->openEditor());
            ASSERT_NE(list, nullptr) << "the list opened";
            list->hidePopup();
            QTest::keyClicks(list, c.keys);
        }
        QCoreApplication::processEvents();
        ASSERT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    }

private:
    DocWindowServices savedDoc_;
    AmendmentWindowServices savedAmend_;
    ScheduleWindowServices savedSch_;
    OrderWindowServices savedOrder_;
    BillWiseTaken billWise_;
};

TEST_P(GridEditorsTest, EveryFieldWithACheckAndEveryEditorOfAGridIsFollowed)
{
    startNew();
    GetParam().begin(*this);
    EXPECT_GT(ExpectEveryFieldFollowed(w.get(), GetParam().readAsShown), 0);
}

TEST_P(GridEditorsTest, AnEditorChangedWithoutEnterIsStoredAsItShowsOrRefused)
{
    for (const EditorCase& c : GetParam().editors) {
        SCOPED_TRACE(c.label);
        startNew();
        GetParam().begin(*this);
        if (HasFailure())
            return;
        change(c);
        closeAnsweredNo();
        const long before = gPrintTrnId;
        gPrintTrnId = 0;
        // Saved with no leave check before it (as from the menu bar): the save's own sweep is all
        // that takes the editor.
        w->cmdSave->click();
        QCoreApplication::processEvents();
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, c.refusal);
            EXPECT_EQ(w->mode(), DocumentWindow::Mode::New) << "nothing saved";
            EXPECT_EQ(gPrintTrnId, 0);
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
            QCoreApplication::processEvents();
            prompts.clear();
            gPrintTrnId = before;
            continue;
        }
        ASSERT_NE(w->mode(), DocumentWindow::Mode::New)
            << "saved; asked: " << (prompts.empty() ? std::string() : prompts.last().text.toStdString());
        ASSERT_GT(gPrintTrnId, 0);
        reloadAnswer = gPrintTrnId;
        prompts.clear();
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->mode(), DocumentWindow::Mode::Shown);
        EXPECT_EQ(grid(c.grid)->text(1, c.col), c.stored) << "the stored document shows what the window showed";
        QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        prompts.clear();
    }
}

// ---- the windows -------------------------------------------------------------------------------

void BeginChallan(GridEditorsTest& t)
{
    t.typeInto("TxtParty", QStringLiteral("P001"));
    t.typeInto("TxtCustomer", QStringLiteral("P002"));
    t.typeCell("Fg", 1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    t.typeCell("Fg", 1, frmDC164::ColQty, QStringLiteral("7"));
}

void BeginInvoice(GridEditorsTest& t, int codeCol, int qtyCol, int stockQuestions)
{
    t.typeInto("TxtParty", QStringLiteral("P001"));
    t.typeInto("TxtCnge", QStringLiteral("CN01"));
    t.typeInto("TxtCustCode", QStringLiteral("CN01"));
    t.typeCell("Fg", 1, codeCol, QStringLiteral("BR-6204"));
    t.typeCell("Fg", 1, qtyCol, QStringLiteral("7"), stockQuestions);
}

void BeginOrder(GridEditorsTest& t)
{
    t.typeInto("TxtParty", QStringLiteral("P001"));
    t.typeInto("TxtCustomer", QStringLiteral("P002"));
    t.typeCell("fg", 1, frmSO::ColCode, QStringLiteral("BR-6204"));
    t.typeCell("fg", 1, frmSO::ColQty, QStringLiteral("7"));
    t.typeCell("fg", 1, frmSO::ColExRate, QStringLiteral("16"));
}

void BeginAmendment(GridEditorsTest& t)
{
    t.pickOrder(false);
}

// The order's line scheduled monthly, with one period of the year's second month typed in full.
void BeginSchedule(GridEditorsTest& t)
{
    t.pickOrder(true);
    const QDate month = gFrDt.addMonths(1);
    t.child<ui::DatePicker>("DTPToDt")->setDate(gFrDt.addDays(120));
    t.typeCell("Fg", 1, frmSOSch::ColSchType, QStringLiteral("Monthly"));
    t.typeCell("fgSch", 1, frmSOSch::PrdColMonth, MonthName(month.month()));
    for (const auto& [col, day] : {std::pair{frmSOSch::PrdColFrom, 5}, std::pair{frmSOSch::PrdColTo, 10}})
        t.typeCell("fgSch", 1, col, month.addDays(day - 1).toString(QStringLiteral("ddMMyyyy")));
    t.typeCell("fgSch", 1, frmSOSch::PrdColQty, QStringLiteral("10"));
}

const std::vector<EditorCase> kChallanEditors{
    {"Packing typed", "Fg", frmDC164::ColPacking, Change::Typed, QStringLiteral("Crate"), QStringLiteral("Crate"), {}},
    {"Packing not in the master", "Fg", frmDC164::ColPacking, Change::Typed, QStringLiteral("Zz"), {},
     QStringLiteral("Packing Method does not found in Packing Master")},
    {"Unit typed", "Fg", frmDC164::ColUnit, Change::Typed, QStringLiteral("Kg"), QStringLiteral("Kg"), {}},
    {"Product name typed", "Fg", frmDC164::ColName, Change::Typed, QStringLiteral("Ball Bearing 6305"),
     QStringLiteral("Ball Bearing 6305"), {}},
    {"Quantity typed", "Fg", frmDC164::ColQty, Change::Typed, QStringLiteral("9.5"), QStringLiteral("9.50"), {}},
    {"Quantity opened by one key", "Fg", frmDC164::ColQty, Change::Typed, QStringLiteral("4"), QStringLiteral("4.00"), {}},
};

std::vector<EditorCase> InvoiceEditors(int packing, int unit, int name, int qty)
{
    return {
        {"Packing typed", "Fg", packing, Change::Typed, QStringLiteral("Crate"), QStringLiteral("Crate"), {}},
        {"Packing not in the master", "Fg", packing, Change::Typed, QStringLiteral("Zz"), {},
         QStringLiteral("Packing Method does not found in Packing Master")},
        {"Unit typed", "Fg", unit, Change::Typed, QStringLiteral("Kg"), QStringLiteral("Kg"), {}},
        {"Product name typed", "Fg", name, Change::Typed, QStringLiteral("Ball Bearing 6305"),
         QStringLiteral("Ball Bearing 6305"), {}},
        {"Quantity opened by one key", "Fg", qty, Change::Typed, QStringLiteral("4"), QStringLiteral("4"), {}},
    };
}

std::vector<EditorCase> OrderLineEditors()
{
    return {
        {"Tax type by a key", "fg", frmSO::ColTaxType, Change::KeyOnFixedList, QStringLiteral("c"), QStringLiteral("CST"), {}},
        {"Unit typed", "fg", frmSO::ColUnit, Change::Typed, QStringLiteral("Kg"), QStringLiteral("Kg"), {}},
        {"Quantity opened by one key", "fg", frmSO::ColQty, Change::Typed, QStringLiteral("4"), QStringLiteral("4"), {}},
        {"Term typed", "fgTerm", frmSO::TermColName, Change::Typed, QStringLiteral("Delivery ex-works"),
         {}, QStringLiteral("Value should not be blank.")},
    };
}

const GridWindowCase kChallanGrids{"Challan", &MakeDocumentWindow<frmDC164>, &BeginChallan, kChallanEditors,
                                   {"TxtJW", "TxtColor", "TxtOrderNo", "TxtInvNo", "TxtLRNo", "TxtTnpt", "txtVehNo"}};
const GridWindowCase kOrderGrids{"Order", &MakeDocumentWindow<frmSO>, &BeginOrder, OrderLineEditors(),
                                 {"TxtJW", "TxtColor", "CboType", "cmbChptNo"}};
const GridWindowCase kAmendmentGrids{"Amendment", &MakeDocumentWindow<frmSOAmend>, &BeginAmendment,
                                {{"Tax type by a key", "fg", frmSOAmend::ColTaxType, Change::KeyOnFixedList,
                                  QStringLiteral("c"), QStringLiteral("CST"), {}}},
                                {}};
const GridWindowCase kScheduleGrids{"Schedule", &MakeDocumentWindow<frmSOSch>, &BeginSchedule,
                               {{"Schedule type typed", "Fg", frmSOSch::ColSchType, Change::Typed,
                                 QStringLiteral("Weekly"), QStringLiteral("Weekly"), {}},
                                {"Month not a month", "fgSch", frmSOSch::PrdColMonth, Change::Typed,
                                 QStringLiteral("Smarch"), {},
                                 QStringLiteral("The following month not found.\r\nSmarch")},
                                {"Period quantity typed", "fgSch", frmSOSch::PrdColQty, Change::Typed,
                                 QStringLiteral("12"), QStringLiteral("12"), {}}},
                               {}};
const GridWindowCase kInvoice165Grids{
    "Invoice165", &MakeDocumentWindow<frmSales165>,
    [](GridEditorsTest& t) { BeginInvoice(t, frmSales165::ColCode, frmSales165::ColQty, 1); },
    InvoiceEditors(frmSales165::ColPacking, frmSales165::ColUnit, frmSales165::ColName, frmSales165::ColQty),
    {"TxtJW", "TxtColor", "TxtDueDays", "TxtLRNo", "TxtDestination", "txtVehNo", "txtTransIns", "txtAddRmk", "CmbSTaxType",
     "cmbChptNo", "cboTrpt"}};
const GridWindowCase kInvoice161Grids{
    "Invoice161", &MakeDocumentWindow<frmSales161>,
    [](GridEditorsTest& t) { BeginInvoice(t, frmSales161::ColCode, frmSales161::ColQty, 0); },
    InvoiceEditors(frmSales161::ColPacking, frmSales161::ColUnit, frmSales161::ColName, frmSales161::ColQty),
    {"TxtJW", "TxtColor", "TxtDueDays", "TxtLRNo", "TxtDestination", "txtVehNo", "txtTransIns", "TxtChptNo", "TxtTnpt",
     "CmbSTaxType", "CmbFrieghtType"}};

INSTANTIATE_TEST_SUITE_P(Windows, GridEditorsTest,
                         ::testing::Values(kChallanGrids, kOrderGrids, kAmendmentGrids, kScheduleGrids, kInvoice165Grids, kInvoice161Grids),
                         [](const ::testing::TestParamInfo<GridWindowCase>& info) { return std::string(info.param.name); });

} // namespace

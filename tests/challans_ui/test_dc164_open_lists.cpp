// The challan's name lists left while their drop-down stands open: the party in the header and the
// product in the grid are looked up or refused exactly as from the shut list, and a challan saved
// after such a Tab is stored for the party it shows.

#include "DC164Fixture.h"
#include "OpenLists.h"
#include "RealMessageBoxes.h"

namespace {

using openlists::Leave;
using openlists::NameList;
using openlists::Outcome;
using openlists::TypeAndLeave;

struct NameCase {
    const char* label;
    const char* typed;
    bool known;
};

// Starting from P001 (Shree Ganesh Traders): the same name, another party's, a name of nobody.
const NameCase kParties[] = {
    {"SameParty", "Shree Ganesh Traders", true},
    {"OtherParty", "Bharat Auto Components", true},
    {"Nobody", "Zenith Forge", false},
};
// Starting from a line of Ball Bearing 6204: the same product, another product, no product.
const NameCase kProducts[] = {
    {"SameProduct", "Ball Bearing 6204", true},
    {"OtherProduct", "Shaft EN8 25 mm", true},
    {"NoProduct", "Unknown Casting", false},
};

class DC164OpenListTest : public DC164Test, public ::testing::WithParamInterface<Leave> {
protected:
    NameList partyList()
    {
        NameList l;
        l.list = w->CboParty;
        l.clickTarget = w->TxtOrderNo;
        l.code = [this] { return w->TxtParty->text(); };
        l.id = [this] { return long(w->challan().partyId); };
        l.reset = [this] {
            ui::SetDropListsOnFocus(false);
            focus(w->TxtParty);
            w->TxtParty->setText(QStringLiteral("P001"));
            enter();
            ASSERT_EQ(w->CboParty->currentText(), QStringLiteral("Shree Ganesh Traders"));
        };
        return l;
    }

    NameList productList()
    {
        NameList l;
        l.list = w->CboPrd;
        l.clickTarget = w->TxtOrderNo;
        l.code = [this] { return w->Fg->text(1, frmDC164::ColCode); };
        l.id = [this] { return long(w->Fg->number(1, frmDC164::ColPrdId)); };
        l.reset = [this] {
            ui::SetDropListsOnFocus(false);
            w->Fg->hideEditors();
            typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
            ASSERT_EQ(w->Fg->text(1, frmDC164::ColName), QStringLiteral("Ball Bearing 6204"));
        };
        // Space on the name cell opens the product list with the cell's name in it.
        l.enter = [this] {
            focus(w->Fg);
            w->Fg->moveTo(1, frmDC164::ColName);
            QTest::keyClick(w->Fg, Qt::Key_Space);
        };
        return l;
    }

    void startChallan()
    {
        open();
        startNew();
        pickParties();
        prompts.clear();
    }
};

TEST_P(DC164OpenListTest, ThePartyListGivesWhatTheShutListGives)
{
    startChallan();
    const NameList l = partyList();
    for (const NameCase& c : kParties) {
        SCOPED_TRACE(c.label);
        const Outcome shut = TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), false);
        const Outcome open = TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), true);
        EXPECT_EQ(open, shut);
        if (c.known) {
            EXPECT_TRUE(shut.messages.isEmpty());
            EXPECT_NE(shut.focus, QStringLiteral("CboParty"));
            EXPECT_EQ(shut.id, QString::fromLatin1(c.typed).startsWith(QLatin1String("Bharat")) ? 32 : 31);
            EXPECT_EQ(shut.code, shut.id == 32 ? QStringLiteral("P002") : QStringLiteral("P001"));
        } else {
            EXPECT_EQ(shut.messages,
                      QStringList{QStringLiteral("There is no account with this name.\n Do you want to add new one?")});
            EXPECT_EQ(shut.focus, QStringLiteral("CboParty"));
        }
        EXPECT_FALSE(open.listOpen);
    }
}

TEST_P(DC164OpenListTest, TheGridsProductListGivesWhatTheShutListGives)
{
    startChallan();
    const NameList l = productList();
    for (const NameCase& c : kProducts) {
        SCOPED_TRACE(c.label);
        const Outcome shut = TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), false);
        const Outcome open = TypeAndLeave(l, prompts, QString::fromLatin1(c.typed), GetParam(), true);
        EXPECT_EQ(open, shut);
        // However the list is left (Shift+Tab included), the name is looked up first; Tab and
        // Shift+Tab leave the focus in the grid, a click gives it to the box clicked.
        if (c.known) {
            EXPECT_TRUE(shut.messages.isEmpty());
            EXPECT_EQ(shut.code, c.typed[0] == 'S' ? QStringLiteral("SH-25") : QStringLiteral("BR-6204"));
            EXPECT_EQ(w->Fg->text(1, frmDC164::ColName), QString::fromLatin1(c.typed));
            EXPECT_EQ(shut.focus, GetParam() == Leave::Click ? QStringLiteral("TxtOrderNo") : QStringLiteral("Fg"));
            EXPECT_EQ(w->Fg->openEditor(), nullptr);
            EXPECT_EQ(w->TxtOrderNo->text(), QString()) << "the box clicked is not touched";
        } else {
            EXPECT_EQ(shut.messages.size(), 1);
            EXPECT_TRUE(shut.messages.value(0).startsWith(QStringLiteral("The following product not found in master.")));
            EXPECT_EQ(shut.focus, QStringLiteral("CboPrd"));
            EXPECT_EQ(shut.code, QStringLiteral("BR-6204")) << "the line keeps its own product";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Leaving, DC164OpenListTest, ::testing::Values(Leave::Tab, Leave::Backtab, Leave::Click),
                         [](const ::testing::TestParamInfo<Leave>& info) { return openlists::Name(info.param); });

// The product list left by a click after Escape has shut its drop-down (the list stays over the
// cell): a click on JobName or on the Qty cell of the line looks the name up first, as Tab does,
// and a name refused in the program's own message box keeps the list, its text and the focus.
struct ProductClickCase {
    const char* label;
    const char* typed;
    bool onCell;   // the Qty cell of row 1, else the JobName box
};

void PrintTo(const ProductClickCase& c, std::ostream* os)
{
    *os << c.label;
}

class DC164ProductListClicked : public DC164Test, public ::testing::WithParamInterface<ProductClickCase> {};

TEST_P(DC164ProductListClicked, LooksTheNameUpBeforeTheClickActs)
{
    const ProductClickCase& c = GetParam();
    open();
    startNew();
    pickParties();
    w->TxtJW->setText(QStringLiteral("JOB1"));
    focus(w->Fg);
    w->Fg->moveTo(1, frmDC164::ColName);
    openlists::TypeKeys(w->Fg, QString::fromLatin1(c.typed));
    ASSERT_EQ(w->Fg->openEditor(), w->CboPrd);
    if (openlists::ListOpen())
        openlists::PressKey(w->Fg, Qt::Key_Escape);
    ASSERT_FALSE(openlists::ListOpen());
    ASSERT_EQ(w->Fg->openEditor(), w->CboPrd) << "Escape shuts only the drop-down";

    const bool known = QString::fromLatin1(c.typed) == QLatin1String("Shaft EN8 25 mm");
    {
        RealMessageBoxes boxes;
        if (c.onCell) {
            const QModelIndex qty = w->Fg->model()->index(0, frmDC164::ColQty);
            openlists::Click(w->Fg->viewport(), w->Fg->visualRect(qty).center());
        } else {
            openlists::Click(w->TxtJW);
        }
        QTest::qWait(400);
        if (known)
            EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(boxes.texts,
                      QStringList{QStringLiteral("The following product not found in master.\r\n") +
                                  QString::fromLatin1(c.typed)});
    }
    if (!w->isActiveWindow()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(w->TxtJW->text(), QStringLiteral("JOB1")) << "the box clicked is not touched";
    if (known) {
        EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("SH-25"));
        EXPECT_EQ(w->Fg->openEditor(), nullptr);
        EXPECT_EQ(focused(), c.onCell ? static_cast<QWidget*>(w->Fg) : w->TxtJW) << "the click goes on once the name is taken";
        EXPECT_EQ(w->Fg->row(), 1);
        EXPECT_EQ(w->Fg->col(), c.onCell ? int(frmDC164::ColQty) : int(frmDC164::ColName));
    } else {
        EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QString());
        EXPECT_EQ(w->Fg->openEditor(), w->CboPrd);
        EXPECT_EQ(ui::ControlOfFocus(focused()), w->CboPrd);
        EXPECT_EQ(w->Fg->col(), int(frmDC164::ColName));
        openlists::TypeKeys(w->Fg, QStringLiteral("x"));
        EXPECT_EQ(w->CboPrd->currentText(), QString::fromLatin1(c.typed) + QLatin1Char('x'))
            << "the clerk's next keys go on in the list";
        EXPECT_EQ(w->TxtJW->text(), QStringLiteral("JOB1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DC164ProductListClicked,
                         ::testing::Values(ProductClickCase{"KnownOnCell", "Shaft EN8 25 mm", true},
                                           ProductClickCase{"KnownOnJobName", "Shaft EN8 25 mm", false},
                                           ProductClickCase{"UnknownOnCell", "Zzz", true},
                                           ProductClickCase{"UnknownOnJobName", "Zzz", false}),
                         [](const ::testing::TestParamInfo<ProductClickCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(DC164Test, AChallanSavedAfterANameWasTabbedOutOfTheOpenListIsStoredForThatParty)
{
    open();
    startNew();
    pickParties();   // P001, Shree Ganesh Traders; customer P002
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    typeCell(1, frmDC164::ColQty, QStringLiteral("2"));
    prompts.clear();

    ui::SetDropListsOnFocus(true);
    w->CboParty->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(openlists::ListOpen());
    w->CboParty->lineEdit()->selectAll();
    openlists::TypeKeys(w->CboParty, QStringLiteral("Deccan Pumps Pvt. Ltd."));
    openlists::PressKey(w->CboParty, Qt::Key_Tab);
    ui::SetDropListsOnFocus(false);
    EXPECT_EQ(w->TxtParty->text(), QStringLiteral("P005"));

    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    const auto stored = gcnYear->query("SELECT SPId, Act1Id FROM SP WHERE DocId = 164");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at(0, 1).toInt(), 35) << "stored for the party the window showed";
}

} // namespace

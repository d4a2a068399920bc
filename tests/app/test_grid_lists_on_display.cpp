// A list a grid opens over its cell, picked without Enter and left as a clerk leaves it, in the
// program's own main window with its real message boxes, under a real display: what a save stores
// is what the list showed. The packing of the challan and of both invoices, and the tax type of the
// order and of its amendment; the entry typed, moved to by Down in the open drop-down, or clicked in
// it; the list left by a click on Save, by Tab, by a click on another box, or by Close (its access
// key or a click) answered No, each followed by a save. The document saved is read back from the
// year file. Run with a window manager and without.

#include "Globals.h"
#include "MDISal.h"
#include "OpenLists.h"
#include "RealMessageBoxes.h"
#include "RegisterWindows.h"
#include "ShellTestSupport.h"
#include "DocumentWindow.h"
#include "BillWiseTaken.h"
#include "../orders/StoredOrder.h"
#include "db/Connection.h"
#include "frmDC164.h"
#include "frmSOAmend.h"
#include "frmSales161.h"
#include "frmSales165.h"
#include "ui/LineGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using openlists::ListOpen;

class GridListTest;

// How the entry is picked, Enter never pressed.
enum class Pick {
    Typed,           // the packing typed into the list; a key on the closed tax list
    DownInDropDown,  // Down in the open drop-down up to the entry
    MouseInDropDown  // a click on the entry in the open drop-down
};

// How the list is left before the save.
enum class Leave { SaveClicked, Tab, OtherBoxClicked, CloseByAccessKey, CloseClicked };

const char* Name(Pick p)
{
    switch (p) {
    case Pick::Typed: return "Typed";
    case Pick::DownInDropDown: return "DownInDropDown";
    case Pick::MouseInDropDown: return "MouseInDropDown";
    }
    return "";
}

const char* Name(Leave l)
{
    switch (l) {
    case Leave::SaveClicked: return "SaveClicked";
    case Leave::Tab: return "TabThenSave";
    case Leave::OtherBoxClicked: return "OtherBoxClickedThenSave";
    case Leave::CloseByAccessKey: return "CloseByAccessKeyNoThenSave";
    case Leave::CloseClicked: return "CloseClickedNoThenSave";
    }
    return "";
}

// What the year file holds of the saved line: the packing's name, or the tax type with its rate and
// amount and the line's figures the amount is reckoned from.
struct Stored {
    QString entry;
    QString column;   // the stored column as it reads: "PackId 4", "PrdExt3 3"
    double rate = 0;
    double value = 0;
    double subTotal = 0;
};

// A window with a list column, and what a case needs of it.
struct ListWindow {
    const char* name;
    const char* company;    // the company and year chosen at the start ("O2")
    const char* menu;
    const char* grid;
    int listCol;
    const char* otherBox;   // a box to click into, away from the grid
    QString entry;          // the entry every case picks
    bool taxList;
    // A new document with a line ready to save, the list's cell current.
    std::function<void(GridListTest&)> begin;
    // Documents of the kind in the year file; the last one saved.
    std::function<int()> count;
    std::function<Stored()> stored;
};

void PrintTo(const ListWindow& w, std::ostream* os)
{
    *os << w.name;
}

void PrintTo(Pick p, std::ostream* os)
{
    *os << Name(p);
}

class GridListTest : public ShellTest, public ::testing::WithParamInterface<std::tuple<ListWindow, Pick>> {
public:
    const ListWindow& win() const { return std::get<0>(GetParam()); }
    Pick pick() const { return std::get<1>(GetParam()); }

    template <typename T = QLineEdit>
    T* child(const char* name) const
    {
        return window_ ? window_->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    ui::LineGrid* grid() const { return child<ui::LineGrid>(win().grid); }
    QComboBox* list() const { return grid() ? grid()->listEditor(win().listCol) : nullptr; }

    // Without a window manager a window of an earlier step may still hand the activation about.
    void keepActive()
    {
        QTest::qWait(50);
        if (!main_->isActiveWindow()) {
            main_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
    }

    void click(QWidget* target, QPoint at = QPoint())
    {
        openlists::Click(target, at);
        Settle();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        openlists::PressKey(main_.get(), key, mods);
        Settle();
    }

    void type(const QString& text)
    {
        openlists::TypeKeys(main_.get(), text);
        Settle();
    }

    // The code typed into its box, and the box left by a click on the other box; a box the window
    // has already filled from the one before is left as it is.
    void typeCode(const char* box, const QString& code)
    {
        QLineEdit* b = child(box);
        ASSERT_NE(b, nullptr) << box;
        if (!b->text().isEmpty())
            return;
        click(b);
        type(code);
        click(child<QWidget>(win().otherBox));
        keepActive();
        ASSERT_EQ(b->text(), code) << box << ": " << boxes.texts.join(QLatin1Char('/')).toStdString();
    }

    // A click on the cell of the first line, the grid scrolled to it first as the clerk scrolls.
    void clickCell(int col)
    {
        ui::LineGrid* g = grid();
        const QModelIndex cell = g->model()->index(0, col);
        g->scrollTo(cell);
        Settle();
        click(g->viewport(), g->visualRect(cell).center());
        ASSERT_EQ(g->col(), col);
    }

    // A click on the cell, the text typed (the first key opens the editor) and Enter.
    void typeCell(int col, const QString& text)
    {
        clickCell(col);
        type(text);
        press(Qt::Key_Return);
        keepActive();
    }

    // New, and Yes to its question in the real box.
    void newDocument()
    {
        boxes.answers << QStringLiteral("Yes");
        click(window_->cmdNew);
        keepActive();
        ASSERT_EQ(window_->mode(), DocumentWindow::Mode::New) << boxes.texts.join(QLatin1Char('/')).toStdString();
    }

    // A new challan or invoice: its accounts, and a line of the product packed in boxes (the
    // packing taken by Enter), with a quantity.
    void beginPackingDocument(std::vector<std::pair<const char*, QString>> accounts, int codeCol, int qtyCol,
                              const QString& product)
    {
        newDocument();
        for (const auto& [box, code] : accounts)
            typeCode(box, code);
        // A quantity beyond the stock is asked about, and taken.
        boxes.answers = QStringList{QStringLiteral("Yes")};
        typeCell(codeCol, product);
        typeCell(win().listCol, QStringLiteral("Box"));
        typeCell(qtyCol, QStringLiteral("7"));
        boxes.answers.clear();
        ASSERT_TRUE(grid()->rowHasLine(1)) << boxes.texts.join(QLatin1Char('/')).toStdString();
        ASSERT_EQ(grid()->text(1, win().listCol), QStringLiteral("Box"));
    }

    // A new order: its party and customer, and a line of the product with a quantity and excise.
    void beginOrder()
    {
        newDocument();
        typeCode("TxtParty", QStringLiteral("P001"));
        typeCode("TxtCustomer", QStringLiteral("P002"));
        typeCell(OrderGridColumns::ColCode, QStringLiteral("BR-6204"));
        typeCell(OrderGridColumns::ColQty, QStringLiteral("7"));
        typeCell(OrderGridColumns::ColExRate, QStringLiteral("16"));
    }

    // A new amendment of an order stored as its window stores one (a line of the product, LST),
    // picked by the order button: the order search answers it.
    void beginAmendment()
    {
        orderAnswer_ = StoreOrder(QStringLiteral("SO"), 500 + ++orders_, {{1, 10, 95}}, false, [](SalesOrder& o) {
                           o.ordType = QStringLiteral("2");
                           // The line at the master's LST rate, as the grid would have priced it.
                           for (OrderLine& l : o.lines) {
                               l.taxRate = taxRate(kTaxLst);
                               RecalcLine(l);
                           }
                       }).spOrdId;
        ASSERT_GT(orderAnswer_, 0);
        newDocument();
        click(child<QPushButton>("CmdSO"));
        keepActive();
        ASSERT_EQ(grid()->text(1, OrderGridColumns::ColTaxType), kTaxLst) << "the order's line is shown";
    }

    // The product's rate of the tax type, from the master.
    static double taxRate(const QString& type)
    {
        const int taxId = type == kTaxCst ? 3 : 2;
        return gcnMaster->query("SELECT PrdTaxRate FROM PrdTax WHERE PrdId = 1 AND TaxId = ? ORDER BY PrdTaxDate DESC LIMIT 1",
                                {taxId})
            .at(0, 0)
            .toDouble();
    }

protected:
    bool withDocuments() const override { return true; }

    void SetUp() override
    {
        ShellTest::SetUp();
        RegisterWindows();
        savedAmend_ = AmendmentServices();
        AmendmentServices().searchOrder = [this](QWidget*) {
            gPickedId = orderAnswer_;
            return orderAnswer_;
        };
        qApp->installEventFilter(&billWise_);
        startActive(QSize(1500, 950));
        chooseInSelection(QString::fromLatin1(win().company));
        typeLogin(QString::fromLatin1(kSuperUser), QString::fromLatin1(kSuperPassword));
        main_->menuAction(QString::fromLatin1(win().menu))->trigger();
        Settle();
        QMdiSubWindow* sub = main_->mdiArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        window_ = qobject_cast<DocumentWindow*>(sub->widget());
        ASSERT_NE(window_, nullptr);
        keepActive();
    }

    void TearDown() override
    {
        window_ = nullptr;
        ShellTest::TearDown();
        qApp->removeEventFilter(&billWise_);
        AmendmentServices() = savedAmend_;
    }

    // The list opened on the cell and its entry picked the case's way, the list left open with
    // the focus.
    void pickEntry()
    {
        QComboBox* l = list();
        ASSERT_NE(l, nullptr);
        clickCell(win().listCol);
        const QString& entry = win().entry;
        if (pick() == Pick::Typed && !win().taxList) {
            type(entry);
            ASSERT_TRUE(l->isVisible()) << "the first key opened the list";
        } else {
            // Space opens the list on what the cell holds, its drop-down open.
            press(Qt::Key_Space);
            ASSERT_TRUE(l->isVisible()) << boxes.texts.join(QLatin1Char('/')).toStdString();
            ASSERT_TRUE(ListOpen()) << "the drop-down opens";
            // A clerk reads the entries before he picks one.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            if (pick() == Pick::Typed) {
                // Escape shuts the drop-down only; the key on the closed list picks the entry.
                press(Qt::Key_Escape);
                ASSERT_FALSE(ListOpen());
                ASSERT_TRUE(l->isVisible()) << "the list stays open over its cell";
                type(entry.left(1).toLower());
            } else if (pick() == Pick::DownInDropDown) {
                for (int i = 0; i <= l->count() && highlighted(l) != entry; ++i)
                    press(Qt::Key_Down);
                ASSERT_EQ(highlighted(l), entry);
                ASSERT_TRUE(ListOpen());
            } else {
                QAbstractItemView* view = dropDown(l);
                ASSERT_NE(view, nullptr);
                const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, entry, 1,
                                                                   Qt::MatchFixedString);
                ASSERT_FALSE(found.isEmpty());
                view->scrollTo(found.first());
                const QRect row = view->visualRect(found.first()).intersected(view->viewport()->rect());
                click(view->viewport(), row.center());
                ASSERT_FALSE(ListOpen()) << "the click picks the entry and shuts the drop-down";
            }
        }
        ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('/')).toStdString();
        ASSERT_TRUE(l->isVisible());
        if (l->view()->isVisible()) {
            ASSERT_EQ(QApplication::focusWidget(), l->view()) << "the fixed list's own drop-down has the keys";
        } else {
            ASSERT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), l);
        }
        if (pick() != Pick::DownInDropDown) {
            ASSERT_EQ(l->currentText(), entry) << "the list shows the entry picked";
        }
    }

    // Whether the list still shows the entry picked once left. Close, which checks nothing, drops
    // the list. Down in a fixed list's own drop-down only moves in the drop-down: a click beside
    // it shuts it as Qt's drop-down does, on the entry the list stood on, where Tab and an access
    // key take the entry moved to (an editable list's text follows the moves, and keeps it).
    bool keepsPick(Leave leave) const
    {
        if (leave == Leave::CloseClicked)
            return false;
        const bool clickBeside = leave == Leave::SaveClicked || leave == Leave::OtherBoxClicked;
        return !(clickBeside && pick() == Pick::DownInDropDown && !list()->isEditable());
    }

    // The open drop-down of the list: its own, or its completer's.
    static QAbstractItemView* dropDown(QComboBox* l)
    {
        if (l->view()->isVisible())
            return l->view();
        if (l->completer() && l->completer()->popup()->isVisible())
            return l->completer()->popup();
        return nullptr;
    }

    // The entry the open drop-down stands on.
    static QString highlighted(QComboBox* l)
    {
        QAbstractItemView* view = dropDown(l);
        return view && view->currentIndex().isValid() ? view->currentIndex().data().toString() : QString();
    }

    // What the window shows of the line: the list while it stands over the cell, else the cell.
    QString shown() const
    {
        QComboBox* l = list();
        return l->isVisible() ? l->currentText() : grid()->text(1, win().listCol);
    }

    // A click that a drop-down standing open takes to shut itself only, as a native one does: made
    // again when the first changed nothing else.
    void clickPast(QWidget* target, const std::function<bool()>& wentOn)
    {
        const bool wasOpen = ListOpen();
        const int messages = static_cast<int>(boxes.texts.size());
        click(target);
        keepActive();
        if (!wasOpen)
            return;
        EXPECT_FALSE(ListOpen()) << "the click shut the drop-down";
        if (!wentOn() && boxes.texts.size() == messages) {
            shutOnly_ = true;
            shownAfterShut_ = shown();
            click(target);
            keepActive();
        }
    }

    void closeAnsweredNo(Leave how)
    {
        boxes.answers << QStringLiteral("No");
        const int messages = static_cast<int>(boxes.texts.size());
        if (how == Leave::CloseByAccessKey) {
            press(Qt::Key_L, Qt::AltModifier);
            QTest::qWait(300);
            Settle();
        } else {
            clickPast(window_->cmdClose, [&] { return boxes.texts.size() > messages; });
            QTest::qWait(300);
            Settle();
        }
        keepActive();
        ASSERT_EQ(boxes.texts.mid(messages), QStringList{QStringLiteral("Are you sure to Quit?")});
        ASSERT_EQ(window_->mode(), DocumentWindow::Mode::New) << "No keeps the document";
    }

    RealMessageBoxes boxes;
    DocumentWindow* window_ = nullptr;
    long orderAnswer_ = 0;
    int orders_ = 0;
    bool shutOnly_ = false;   // a click only shut the drop-down
    QString shownAfterShut_;

private:
    AmendmentWindowServices savedAmend_;
    BillWiseTaken billWise_{100};
};

TEST_P(GridListTest, WhatASaveStoresIsWhatTheListShowedWhereverItWasLeftFor)
{
    for (Leave leave : {Leave::SaveClicked, Leave::Tab, Leave::OtherBoxClicked, Leave::CloseByAccessKey, Leave::CloseClicked}) {
        SCOPED_TRACE(Name(leave));
        boxes.texts.clear();
        shutOnly_ = false;
        win().begin(*this);
        if (HasFatalFailure())
            return;
        const QString held = grid()->text(1, win().listCol);
        boxes.texts.clear();
        pickEntry();
        if (HasFatalFailure())
            return;
        const int saved = win().count();

        // The list left, and then saved: what the list (or the cell) shows as the save is clicked
        // is what the clerk sees go to the save.
        QString atSave;
        switch (leave) {
        case Leave::SaveClicked:
            atSave = shown();
            clickPast(window_->cmdSave, [&] { return win().count() > saved; });
            if (shutOnly_)
                atSave = shownAfterShut_;
            break;
        case Leave::Tab:
            press(Qt::Key_Tab);
            keepActive();
            EXPECT_FALSE(list()->isVisible()) << "Tab leaves the list";
            EXPECT_EQ(QApplication::focusWidget(), grid()) << "the cursor stays on the cell";
            break;
        case Leave::OtherBoxClicked: {
            QWidget* other = child<QWidget>(win().otherBox);
            clickPast(other, [] { return false; });
            EXPECT_FALSE(list()->isVisible());
            EXPECT_EQ(ui::ControlOfFocus(QApplication::focusWidget()), other) << "the box clicked has the focus";
            break;
        }
        case Leave::CloseByAccessKey:
        case Leave::CloseClicked:
            closeAnsweredNo(leave);
            if (HasFatalFailure())
                return;
            if (leave == Leave::CloseClicked) {
                EXPECT_FALSE(list()->isVisible()) << "Close, which checks nothing, drops the list";
            }
            break;
        }
        if (leave != Leave::SaveClicked) {
            atSave = shown();
            click(window_->cmdSave);
        }
        keepActive();
        ASSERT_EQ(win().count(), saved + 1) << "saved; told: " << boxes.texts.join(QLatin1Char('/')).toStdString();
        const Stored s = win().stored();
        // The figures of the case, for a look at the whole table (--gtest_output=xml).
        RecordProperty(Name(leave), (QStringLiteral("shown \"%1\" / stored %2 (\"%3\")").arg(atSave, s.column, s.entry)
                                     + (win().taxList ? QStringLiteral(" rate %1 amount %2").arg(s.rate).arg(s.value) : QString())
                                     + (shutOnly_ ? QStringLiteral("; a click shut the drop-down first") : QString()))
                                        .toStdString());
        EXPECT_EQ(s.entry, atSave) << "stored as it showed";
        if (keepsPick(leave)) {
            EXPECT_EQ(atSave, win().entry) << "the list showed the entry picked";
        } else {
            EXPECT_EQ(atSave, held) << "the pick dropped, the cell shows what it held";
        }
        if (win().taxList) {
            EXPECT_DOUBLE_EQ(s.rate, taxRate(s.entry)) << "the rate of the type stored";
            EXPECT_DOUBLE_EQ(s.value, RoundHalfAway(s.subTotal * s.rate / 100)) << "the amount of that rate";
        }
    }
}

// ---- the windows -------------------------------------------------------------------------------

int CountOf(const char* sql, const db::Params& params = {})
{
    return static_cast<int>(gcnYear->query(sql, params).at(0, 0).toInt());
}

Stored StoredPacking(int docId)
{
    const auto rs = gcnYear->query("SELECT SPDet.PackId FROM SPDet JOIN SP ON SP.SPId = SPDet.SPId WHERE SP.DocId = ? "
                                   "ORDER BY SP.SPId DESC, SPDet.SrNo LIMIT 1",
                                   {docId});
    Stored s;
    const long packId = rs.empty() ? 0 : static_cast<long>(rs.at(0, 0).toInt());
    s.column = QStringLiteral("PackId %1").arg(packId);
    if (packId > 0) {
        const auto name = gcnMaster->query("SELECT PackType FROM PackMst WHERE TypeId = ?", {packId});
        s.entry = name.empty() ? QStringLiteral("#%1").arg(packId) : name.at(0, 0).toQString();
    }
    return s;
}

Stored StoredTax(const char* sql)
{
    const auto rs = gcnYear->query(sql);
    Stored s;
    if (rs.empty())
        return s;
    const QString code = rs.at(0, 0).toQString();
    s.column = QStringLiteral("PrdExt3 %1").arg(code);
    s.entry = code == QLatin1String("2") ? kTaxLst : code == QLatin1String("3") ? kTaxCst : code;
    s.rate = rs.at(0, 1).toDouble();
    s.value = rs.at(0, 2).toDouble();
    s.subTotal = rs.at(0, 3).toDouble();
    return s;
}

ListWindow PackingWindow(const char* name, const char* company, const char* menu, int docId, int listCol,
                         std::function<void(GridListTest&)> begin)
{
    return {name, company, menu, "Fg", listCol, "TxtJW", QStringLiteral("Crate"), false, std::move(begin),
            [docId] { return CountOf("SELECT COUNT(*) FROM SP WHERE DocId = ?", {docId}); },
            [docId] { return StoredPacking(docId); }};
}

const ListWindow kChallan = PackingWindow("Challan", "O2", "mnuDelCh1", 164, frmDC164::ColPacking, [](GridListTest& t) {
    t.beginPackingDocument({{"TxtParty", QStringLiteral("P001")}, {"TxtCustomer", QStringLiteral("P002")}},
                           frmDC164::ColCode, frmDC164::ColQty, QStringLiteral("BR-6204"));
});
const ListWindow kInvoice165 = PackingWindow("Invoice165", "O2", "mnuSal1", 165, frmSales165::ColPacking, [](GridListTest& t) {
    t.beginPackingDocument({{"TxtParty", QStringLiteral("P001")}, {"TxtCnge", QStringLiteral("CN01")},
                            {"TxtCustCode", QStringLiteral("CN01")}},
                           frmSales165::ColCode, frmSales165::ColQty, QStringLiteral("BR-6204"));
});
const ListWindow kInvoice161 = PackingWindow("Invoice161", "O4", "mnuSal1", 161, frmSales161::ColPacking, [](GridListTest& t) {
    t.beginPackingDocument({{"TxtParty", QStringLiteral("P001")}, {"TxtCnge", QStringLiteral("CN01")},
                            {"TxtCustCode", QStringLiteral("CN01")}},
                           frmSales161::ColCode, frmSales161::ColQty, QStringLiteral("GB-20"));
});

// The line's tax type, rate and amount, and the figures the amount is reckoned from.
constexpr const char* kOrderLineTax =
    "SELECT PrdExt3, STax1Rate, STax1Val, Qty * Rate - Disc1Val + EDVal FROM SPOrdDet "
    "WHERE SPOrdId = (SELECT max(SPOrdId) FROM SPOrd) ORDER BY SrNo LIMIT 1";
constexpr const char* kAmendmentLineTax =
    "SELECT PrdExt3, STax1Rate, STax1Val, Qty * Rate - Disc1Val + EDVal FROM SPOAD "
    "WHERE SPOAId = (SELECT max(SPOAId) FROM SPOA) ORDER BY SrNo LIMIT 1";

const ListWindow kOrder{"Order", "O2", "mnuSalOrd1", "fg", OrderGridColumns::ColTaxType, "TxtJW", kTaxCst, true,
                        [](GridListTest& t) { t.beginOrder(); },
                        [] { return CountOf("SELECT COUNT(*) FROM SPOrd"); },
                        [] { return StoredTax(kOrderLineTax); }};
const ListWindow kAmendment{"Amendment", "O2", "mnuSOAmend1", "fg", OrderGridColumns::ColTaxType, "txtRemarks", kTaxCst,
                            true, [](GridListTest& t) { t.beginAmendment(); },
                            [] { return CountOf("SELECT COUNT(*) FROM SPOA"); },
                            [] { return StoredTax(kAmendmentLineTax); }};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ListWindow, Pick>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + Name(std::get<1>(info.param));
}

// Every way of picking in one window of each kind of list (the challan's editable packing list, the
// order's fixed tax-type list); in the others, whose lists go through the same grid and keys to their
// own commits, the pick typed, each left every way.
INSTANTIATE_TEST_SUITE_P(PackingLists, GridListTest,
                         ::testing::Values(std::tuple{kChallan, Pick::Typed}, std::tuple{kChallan, Pick::DownInDropDown},
                                           std::tuple{kChallan, Pick::MouseInDropDown}, std::tuple{kInvoice165, Pick::Typed},
                                           std::tuple{kInvoice161, Pick::Typed}),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(TaxLists, GridListTest,
                         ::testing::Values(std::tuple{kOrder, Pick::Typed}, std::tuple{kOrder, Pick::DownInDropDown},
                                           std::tuple{kOrder, Pick::MouseInDropDown}, std::tuple{kAmendment, Pick::Typed}),
                         CaseName);

} // namespace

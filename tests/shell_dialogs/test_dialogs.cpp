/*
 * Drives frmSearchLink, frmSearchDoc and frmPrdOrdSel through real mouse and key events on the
 * two-year fixture, checking what each lists, how it sorts, how the keyboard moves the choice, and
 * what it hands back. Helpers show a dialog and wait until it is exposed, click rows and headers
 * at computed points, read id columns as numbers, and queue an action on a modal dialog before the
 * blocking Pick or Run call starts it. The search dialogs report their choice through gPickedId;
 * the product selection reports through a FakeReceiver's ShowGrid calls; prompts records each
 * message box shown. kCancelWays runs every test of leaving without a choice once per way of
 * leaving: the Cancel button, Esc, and closing the window.
 */
#include "DialogFixture.h"
#include "ShowsWhole.h"

#include "frmPrdOrdSel.h"
#include "frmSearchDoc.h"
#include "frmSearchLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

using namespace dialogtest;

namespace {

// Clicks and pixel reads need a laid-out, exposed window. A failed ASSERT here returns only from
// this helper, not from the test.
void showAndWait(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

void clickRow(QTreeWidget* list, int row)
{
    auto* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    // Scrolls first, so that the item's visual rectangle lies in the viewport and the click lands
    // on it.
    list->scrollToItem(item);
    // In the first column, where typed letters then search.
    const QPoint at(list->header()->sectionViewportPosition(0) + list->columnWidth(0) / 2,
                    list->visualItemRect(item).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

void clickHeader(QTreeWidget* list, int section)
{
    auto* h = list->header();
    // The centre of the section, in header-viewport coordinates.
    const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

std::vector<long> column(QTreeWidget* list, int col)
{
    std::vector<long> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.push_back(list->topLevelItem(i)->text(col).toLong());
    return out;
}

// Runs `act` on the modal dialog of type T as soon as its exec has shown it.
template <typename T>
void whenShown(std::function<void(T&)> act)
{
    // The zero-delay timer fires only once the event loop runs, which happens inside the modal
    // exec started by the Pick or Run call that follows, so the active modal widget is that
    // dialog. Each act must end the dialog, or exec keeps waiting.
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// The ways to leave a dialog without choosing.
const std::vector<std::pair<const char*, std::function<void(QDialog&, QPushButton*)>>> kCancelWays = {
    {"Cancel button", [](QDialog&, QPushButton* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); }},
    {"Esc", [](QDialog& d, QPushButton*) { QTest::keyClick(&d, Qt::Key_Escape); }},
    {"title-bar box", [](QDialog& d, QPushButton*) { d.close(); }},
};

// ---- link-definition chooser ----------------------------------------------------------------------

class SearchLinkTest : public DialogTest {
protected:
    void SetUp() override
    {
        // Adds definitions 5 and 6 for target 1/164, so that with definition 1 the chooser shows
        // three rows whose name order and base-name order differ.
        DialogTest::SetUp();
        InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", 5}, {"NewId", 1}, {"LinkName", "Aardvark GRN link"},
                                         {"DocType1", "1"}, {"DocId1", 155}, {"DocType2", "1"}, {"DocId2", 164}});
        InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", 6}, {"NewId", 1}, {"LinkName", "Zulu unknown base"},
                                         {"DocType1", "1"}, {"DocId1", 999}, {"DocType2", "1"}, {"DocId2", 164}});
    }
};

TEST_F(SearchLinkTest, OkReturnsTheHighlightedDefinitionOrTheFirstByName)
{
    frmSearchLink d;
    d.PopLinks(1, 164);
    showAndWait(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Select Link"));
    // Rows are in name order: 5 (base "GRN"), 1 (base "Sales Order"), 6 (no base name). Column 2
    // holds the definition id and stays hidden.
    ASSERT_EQ(d.lvwDoc->topLevelItemCount(), 3);
    EXPECT_EQ(d.lvwDoc->topLevelItem(0)->text(1), QStringLiteral("GRN"));
    EXPECT_EQ(d.lvwDoc->topLevelItem(2)->text(1), QString()) << "a base kind without a name";
    EXPECT_TRUE(d.lvwDoc->isColumnHidden(2));

    // Sorting by the base name puts "Zulu" first, but untouched Ok still gives the first by name.
    clickHeader(d.lvwDoc, 1);
    // Sorted by base name, the empty name comes first, then "GRN", then "Sales Order".
    EXPECT_EQ(column(d.lvwDoc, 2), (std::vector<long>{6, 5, 1}));
    // Preset to a value no row has, so the check sees it overwritten.
    gPickedId = 77;
    // cmdDoc[0] is Ok and cmdDoc[1] Cancel. With no row touched, Ok gives 5, the first by name,
    // not 6, the first shown.
    QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gPickedId, 5);

    frmSearchLink d2;
    d2.PopLinks(1, 164);
    showAndWait(d2);
    // Row 1 in name order is definition 1.
    clickRow(d2.lvwDoc, 1);
    EXPECT_EQ(d2.pickedId(), 1);
    QTest::keyClick(d2.lvwDoc, Qt::Key_Down);
    EXPECT_EQ(d2.pickedId(), 6) << "moved with the arrow key";
    QTest::keyClick(d2.lvwDoc, Qt::Key_A);
    EXPECT_EQ(d2.pickedId(), 5) << "reached by typing its first letter: what is highlighted is what Ok gives";
    QTest::keyClick(d2.lvwDoc, Qt::Key_Return);
    EXPECT_EQ(d2.result(), QDialog::Accepted) << "Enter presses Ok";
    EXPECT_EQ(gPickedId, 5);
}

// Adds a definition whose name is long enough to need a wider first column.
TEST_F(SearchLinkTest, ALongLinkNameShowsWhole)
{
    InsertRow(*gcnMaster, "AgQDef", {{"AgQDefId", 7}, {"NewId", 1},
                                     {"LinkName", "Delivery Challan to Sales Invoice (Excise) for job work"},
                                     {"DocType1", "1"}, {"DocId1", 155}, {"DocType2", "1"}, {"DocId2", 164}});
    frmSearchLink d;
    d.PopLinks(1, 164);
    showAndWait(d);
    for (int row = 0; row < d.lvwDoc->topLevelItemCount(); ++row)
        EXPECT_TRUE(CellShowsWhole(*d.lvwDoc, *d.lvwDoc->header(), row, 0)) << d.lvwDoc->topLevelItem(row)->text(0).toStdString();
    // DialogPx turns the layout width into pixels; the base column may grow but never shrink below
    // it.
    EXPECT_GE(d.lvwDoc->columnWidth(1), shell::DialogPx(2500)) << "never narrower than laid out";
}

TEST_F(SearchLinkTest, LeavingWithoutOkGivesZero)
{
    // After each way of leaving, the dialog is rejected and gPickedId is reset from 77 to 0,
    // although a row was highlighted.
    for (const auto& [why, leave] : kCancelWays) {
        SCOPED_TRACE(why);
        frmSearchLink d;
        d.PopLinks(1, 164);
        showAndWait(d);
        clickRow(d.lvwDoc, 1);
        gPickedId = 77;
        leave(d, d.cmdDoc[1]);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(gPickedId, 0);
    }
}

TEST_F(SearchLinkTest, NoDefinitionForTheKindLeavesOnlyCancel)
{
    frmSearchLink d;
    // The prompt is shown while the list is filled, before the dialog is shown.
    d.PopLinks(2, 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("There is no Link defined for this document."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Search for Document"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    showAndWait(d);
    EXPECT_FALSE(d.lvwDoc->isEnabled());
    EXPECT_FALSE(d.cmdDoc[0]->isEnabled());
    EXPECT_TRUE(d.cmdDoc[1]->isEnabled());
    // Ok is disabled, so Enter leaves the dialog open.
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible()) << "Enter cannot press a disabled Ok";
}

TEST_F(SearchLinkTest, PickShowsTheChooserModally)
{
    whenShown<frmSearchLink>([](frmSearchLink& d) {
        clickRow(d.lvwDoc, 1);
        QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
    });
    // For target 1/165 the rows in name order are 3 then 2, so row 1 is definition 2; Pick returns
    // it and also sets gPickedId.
    EXPECT_EQ(frmSearchLink::Pick(1, 165), 2);
    EXPECT_EQ(gPickedId, 2);

    whenShown<frmSearchLink>([](frmSearchLink& d) { QTest::mouseClick(d.cmdDoc[1], Qt::LeftButton); });
    // Cancel makes Pick return 0.
    EXPECT_EQ(frmSearchLink::Pick(1, 165), 0);
}

// ---- document search ------------------------------------------------------------------------------

class SearchDocTest : public DialogTest {
protected:
    // Dates whose "dd/MMM/yyyy" texts sort in another order than the calendar.
    QDate early, late;

    void SetUp() override
    {
        // gCallDocId, set last, is the document id the search lists.
        DialogTest::SetUp();
        // The 20th of the second month and the 5th of the third: the later date's text sorts first.
        const QDate m = y1.addMonths(1);
        early = QDate(m.year(), m.month(), 20);
        const QDate n = early.addMonths(1);
        late = QDate(n.year(), n.month(), 5);
        // Document 52 has no prefix and a party that does not exist, so it lists first; 53 shows
        // "A/" and can be reached by typing A; 60 is of kind 165 and never listed.
        challan(*gcnYear, 52, 1, 1, 164, "", 7, late, 999);
        challan(*gcnYear, 53, 1, 1, 164, "A/", 10, early, 32);
        challan(*gcnYear, 60, 1, 1, 165, "", 1, y1.addDays(3), 31);
        gCallDocId = 164;
    }
};

TEST_F(SearchDocTest, ListsTheDocumentsAndOkWithoutAChoiceGivesTheFirst)
{
    frmSearchDoc d;
    showAndWait(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Search for Document"));
    // Column 3 holds the SP id: 52, then 53 (A/ 10), then the fixture's DC/ 3, 4 and 6.
    EXPECT_EQ(column(d.lvwDoc, 3), (std::vector<long>{52, 53, 50, 51, 55}));
    auto* blank = d.lvwDoc->topLevelItem(0);
    EXPECT_EQ(blank->text(0), QStringLiteral("  7"));
    EXPECT_EQ(blank->text(2), QString()) << "the party account no longer exists";
    EXPECT_EQ(d.lvwDoc->topLevelItem(2)->text(2), QStringLiteral("Shree Ganesh Traders"));

    // "Doc Date" sorts by calendar, not by the shown text.
    clickHeader(d.lvwDoc, 1);
    // Column 4 holds the year-first date text, so sorted pairs mean rows in calendar order, ties
    // broken by id.
    std::vector<std::pair<QDate, long>> byDate;
    for (int i = 0; i < d.lvwDoc->topLevelItemCount(); ++i) {
        auto* it = d.lvwDoc->topLevelItem(i);
        byDate.emplace_back(QDate::fromString(it->text(4), QStringLiteral("yyyy/MM/dd")), it->text(3).toLong());
    }
    EXPECT_TRUE(std::is_sorted(byDate.begin(), byDate.end()));
    const auto pos = [&](long id) {
        return std::find_if(byDate.begin(), byDate.end(), [id](const auto& p) { return p.second == id; }) - byDate.begin();
    };
    EXPECT_LT(pos(53), pos(52)) << "the earlier date first although its text sorts later";

    // Even after sorting by document number, an untouched Ok still gives the first row of the
    // loaded order.
    clickHeader(d.lvwDoc, 0);
    gPickedId = 99;
    QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
    EXPECT_EQ(gPickedId, 52) << "the first in prefix and number order, whatever the sort";
}

TEST_F(SearchDocTest, OkGivesTheHighlightedRow)
{
    frmSearchDoc d;
    showAndWait(d);
    // Unsorted, row 3 is 51 (DC/4); Up moves to 50, and typing A moves to 53, whose number text
    // starts with "A/".
    clickRow(d.lvwDoc, 3);
    EXPECT_EQ(d.pickedId(), 51);
    QTest::keyClick(d.lvwDoc, Qt::Key_Up);
    EXPECT_EQ(d.pickedId(), 50);
    QTest::keyClick(d.lvwDoc, Qt::Key_A);
    EXPECT_EQ(d.pickedId(), 53) << "typed letters move the highlight, and Ok follows it";
    QTest::keyClick(d.lvwDoc, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gPickedId, 53);
}

TEST_F(SearchDocTest, LeavingWithoutOkGivesZero)
{
    // Each way of leaving gives 0, even with row 2 highlighted.
    for (const auto& [why, leave] : kCancelWays) {
        SCOPED_TRACE(why);
        frmSearchDoc d;
        showAndWait(d);
        clickRow(d.lvwDoc, 2);
        gPickedId = 99;
        leave(d, d.cmdDoc[1]);
        EXPECT_EQ(gPickedId, 0);
    }
}

TEST_F(SearchDocTest, OnlyTheKindOfTheOpenCompanyAndYear)
{
    // Each case sets the company, year and kind globals before the dialog is made, and lists the
    // ids expected.
    struct Case { const char* why; int newId; int oldId; int docId; std::vector<long> ids; };
    const Case cases[] = {
        {"invoices 165", 1, 1, 165, {60}},
        {"no invoices 161", 1, 1, 161, {}},
        {"another year", 1, 2, 164, {}},
        {"another company", 2, 1, 164, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Cleared per case, so that exactly one prompt is expected in each empty case.
        prompts.clear();
        gNewId = c.newId;
        gOldId = c.oldId;
        gCallDocId = c.docId;
        frmSearchDoc d;
        showAndWait(d);
        EXPECT_EQ(column(d.lvwDoc, 3), c.ids);
        EXPECT_EQ(d.cmdDoc[0]->isEnabled(), !c.ids.empty());
        EXPECT_EQ(d.lvwDoc->isEnabled(), !c.ids.empty());
        if (c.ids.empty()) {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QStringLiteral("There is no Document."));
            EXPECT_EQ(prompts.last().title, QStringLiteral("Search for Document"));
            gPickedId = 5;
            // Ok is disabled when the list is empty, so the click neither closes the dialog nor
            // changes gPickedId.
            QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(gPickedId, 5);
        }
    }
}

TEST_F(SearchDocTest, PickShowsTheSearchModally)
{
    whenShown<frmSearchDoc>([](frmSearchDoc& d) {
        clickRow(d.lvwDoc, 4);
        QTest::mouseClick(d.cmdDoc[0], Qt::LeftButton);
    });
    // Row 4 of the unsorted list is 55 (DC/6); Pick leaves gCallDocId at the kind it was given.
    EXPECT_EQ(frmSearchDoc::Pick(164), 55);
    EXPECT_EQ(gCallDocId, 164);

    whenShown<frmSearchDoc>([](frmSearchDoc& d) { d.close(); });
    EXPECT_EQ(frmSearchDoc::Pick(164), 0);
}

// ---- pending-line selection -----------------------------------------------------------------------

bool busyCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The top override cursor is the only one checked.
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Records each list handed to ShowGrid and whether the busy cursor stood at that moment, for the
// Done and busy-cursor tests.
struct FakeReceiver : PendingLineReceiver {
    std::vector<std::vector<SelectedPendingLine>> calls;
    std::vector<bool> busy;   // at each call: whether the busy cursor stood
    void ShowGrid(const std::vector<SelectedPendingLine>& rows) override
    {
        calls.push_back(rows);
        busy.push_back(busyCursor());
    }
};

void tick(QTreeWidget* lines, int row, bool on = true)
{
    // Sets the check state directly, with no mouse event; the dialog has to react to the item
    // change itself.
    lines->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool ticked(QTreeWidget* lines, int row)
{
    return lines->topLevelItem(row)->checkState(0) == Qt::Checked;
}

class PrdOrdSelTest : public DialogTest {
protected:
    FakeReceiver receiver;

    // The selection over the party's challans (definition 3) up to the given date.
    void open(frmPrdOrdSel& d, long agQDefId, long party, const QDate& date)
    {
        // The party is set before the list is filled. The receiver is a fixture member, so it
        // outlives each dialog.
        d.SetPartyId(party);
        d.PopListView(agQDefId, 1, 1, date, &receiver);
        showAndWait(d);
    }

    // Lines of DC/3: product 4 (line 20) and product 5 (line 21); of DC/4: product 6 (line 22).
    const SelectedPendingLine dc3p4{4, 8, 2450, 20, 2, 1};
    const SelectedPendingLine dc3p5{5, 12.5, 58.5, 21, 2, 2};
    const SelectedPendingLine dc4p6{6, 2, 640, 22, 3, 1};
};

TEST_F(PrdOrdSelTest, ListsThePartysBasesAndTheLinesOfTheHighlightedOne)
{
    frmPrdOrdSel d;
    open(d, 3, 31, secondChallanDate());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Product Selection"));
    EXPECT_EQ(d.lblCustName->text(), QStringLiteral("Shree Ganesh Traders"));
    // Party 31 has two challan offers up to the second challan's date. Columns: offer id, date,
    // number, then DCNo in column 4.
    ASSERT_EQ(d.LvwLnkNew1->topLevelItemCount(), 2);
    const QStringList first{"1", firstChallanDate().toString(QStringLiteral("dd/MM/yyyy")), "DC/3", "2", "PARTY-DC-77"};
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(d.LvwLnkNew1->topLevelItem(0)->text(c), first[c]) << "column " << c;
    EXPECT_EQ(d.LvwLnkNew2->topLevelItemCount(), 0) << "no base highlighted yet";

    clickRow(d.LvwLnkNew1, 0);
    ASSERT_EQ(d.LvwLnkNew2->topLevelItemCount(), 2);
    const QStringList line{"2", "MS-FLT", "MS Flat 50x6", "12.5", "58.50", "5", "21", "2", "2"};
    for (int c = 0; c < line.size(); ++c)
        EXPECT_EQ(d.LvwLnkNew2->topLevelItem(1)->text(c), line[c]) << "column " << c;

    // Moving the highlight down to DC/4 refills the lines with its single line of product 6.
    QTest::keyClick(d.LvwLnkNew1, Qt::Key_Down);
    ASSERT_EQ(d.LvwLnkNew2->topLevelItemCount(), 1) << "the lines follow the highlighted base";
    EXPECT_EQ(d.LvwLnkNew2->topLevelItem(0)->text(1), QStringLiteral("PL-CI"));
}

// A clerk working with the keyboard: the first base stands selected; Enter in the list, or leaving
// it, shows the lines of the selected base, so a single base can be taken without the mouse.
TEST_F(PrdOrdSelTest, EnterInTheBaseListOrLeavingItShowsTheSelectedBasesLines)
{
    // Return in the list and Tab out of it both have to show the lines.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        frmPrdOrdSel d;
        open(d, 3, 31, secondChallanDate());
        ASSERT_EQ(d.LvwLnkNew1->selectedItems().size(), 1);
        EXPECT_EQ(d.LvwLnkNew1->selectedItems().at(0), d.LvwLnkNew1->topLevelItem(0));
        EXPECT_EQ(d.LvwLnkNew2->topLevelItemCount(), 0) << "nothing shown before the base is chosen";
        d.LvwLnkNew1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d.LvwLnkNew1, key);
        ASSERT_EQ(d.LvwLnkNew2->topLevelItemCount(), 2) << "key " << key;
        EXPECT_EQ(d.LvwLnkNew2->topLevelItem(0)->text(1), QStringLiteral("GB-20"));

        // The selected base stays marked in the selection colour once the focus has left the list.
        const QRect row = d.LvwLnkNew1->visualItemRect(d.LvwLnkNew1->topLevelItem(0));
        // Grabs the rendered list after focus has left it and compares one pixel near the row's
        // left edge with the active highlight colour.
        const QImage shot = d.LvwLnkNew1->viewport()->grab().toImage();
        const QColor highlight = d.LvwLnkNew1->palette().color(QPalette::Active, QPalette::Highlight);
        EXPECT_EQ(shot.pixelColor(row.left() + 3, row.center().y()).name(), highlight.name());
    }
}

TEST_F(PrdOrdSelTest, AnOrderBaseCountsDrawsOfBothYears)
{
    frmPrdOrdSel d;
    // Definition 1 lists only the order SO/5 for party 31.
    open(d, 1, 31, y1.addDays(60));
    ASSERT_EQ(d.LvwLnkNew1->topLevelItemCount(), 1);
    EXPECT_EQ(d.LvwLnkNew1->topLevelItem(0)->text(4), QString()) << "an order has no challan number";
    clickRow(d.LvwLnkNew1, 0);
    ASSERT_EQ(d.LvwLnkNew2->topLevelItemCount(), 2) << "product 3 is fully drawn";
    // Balances 120 − 30 − 40 = 50 and 50 − 5 = 45, with draws of both year files counted.
    EXPECT_EQ(d.LvwLnkNew2->topLevelItem(0)->text(3), QStringLiteral("50"));
    EXPECT_EQ(d.LvwLnkNew2->topLevelItem(1)->text(3), QStringLiteral("45"));

    // Row 1 (product 2) is ticked before row 0, so the hand-over starts with product 2.
    tick(d.LvwLnkNew2, 1);
    tick(d.LvwLnkNew2, 0);
    QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0], (std::vector<SelectedPendingLine>{{2, 45, 160, 9, 1, 2}, {1, 50, 95, 10, 1, 1}}))
        << "in the order first ticked";
}

TEST_F(PrdOrdSelTest, TicksStayAcrossBasesAndDoneHandsTheTickedLines)
{
    frmPrdOrdSel d;
    open(d, 3, 31, secondChallanDate());
    clickRow(d.LvwLnkNew1, 0);
    tick(d.LvwLnkNew2, 1);
    tick(d.LvwLnkNew2, 0);
    tick(d.LvwLnkNew2, 0, false);
    clickRow(d.LvwLnkNew1, 1);
    tick(d.LvwLnkNew2, 0);
    clickRow(d.LvwLnkNew1, 0);
    EXPECT_FALSE(ticked(d.LvwLnkNew2, 0));
    EXPECT_TRUE(ticked(d.LvwLnkNew2, 1)) << "the tick on the first base is kept";

    QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    ASSERT_EQ(receiver.calls.size(), 1u);
    // dc3p4 is absent since it was unticked; the rest come in the order first ticked.
    EXPECT_EQ(receiver.calls[0], (std::vector<SelectedPendingLine>{dc3p5, dc4p6}));
}

// The lists are built, and the calling window's grid filled at Done, under the busy cursor (on a
// year's documents each takes seconds); it is gone once each is done.
TEST_F(PrdOrdSelTest, TheListsAndTheGridOfDoneAreMadeUnderTheBusyCursor)
{
    frmPrdOrdSel d;
    std::vector<bool> basesListed, linesListed;
    // Each time rows go into a list, records whether the busy cursor stood.
    QObject::connect(d.LvwLnkNew1->model(), &QAbstractItemModel::rowsInserted, [&] { basesListed.push_back(busyCursor()); });
    QObject::connect(d.LvwLnkNew2->model(), &QAbstractItemModel::rowsInserted, [&] { linesListed.push_back(busyCursor()); });
    open(d, 3, 31, secondChallanDate());
    clickRow(d.LvwLnkNew1, 0);
    // The cursor is restored after listing and after Done.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    tick(d.LvwLnkNew2, 0);
    QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    ASSERT_FALSE(basesListed.empty());
    ASSERT_FALSE(linesListed.empty());
    for (const auto& [what, seen] : {std::pair{"the bases", basesListed}, std::pair{"the lines", linesListed},
                                     std::pair{"the grid of Done", receiver.busy}})
        for (bool busy : seen)
            EXPECT_TRUE(busy) << what;
}

TEST_F(PrdOrdSelTest, ResetForgetsTheTicksOnEveryBase)
{
    frmPrdOrdSel d;
    open(d, 3, 31, secondChallanDate());
    // Ticks one line on each base before Reset.
    clickRow(d.LvwLnkNew1, 1);
    tick(d.LvwLnkNew2, 0);
    clickRow(d.LvwLnkNew1, 0);
    tick(d.LvwLnkNew2, 0);
    QTest::mouseClick(d.cmdReset, Qt::LeftButton);
    EXPECT_FALSE(ticked(d.LvwLnkNew2, 0));
    // Reset clears the stored rows too, so the other base shows unticked when it comes back.
    EXPECT_TRUE(d.selection().rows().empty());
    clickRow(d.LvwLnkNew1, 1);
    EXPECT_FALSE(ticked(d.LvwLnkNew2, 0));

    QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    // Done calls ShowGrid once even when nothing is ticked.
    ASSERT_EQ(receiver.calls.size(), 1u) << "Done with nothing ticked still hands over (an empty list)";
    EXPECT_TRUE(receiver.calls[0].empty());
}

TEST_F(PrdOrdSelTest, SelectAllTicksTheLinesShownAndThoseOfBasesShownLater)
{
    frmPrdOrdSel d;
    open(d, 3, 31, secondChallanDate());
    clickRow(d.LvwLnkNew1, 0);
    // Select all ticks the shown lines in list order, so dc3p4 precedes dc3p5.
    QTest::mouseClick(d.ChSelAll, Qt::LeftButton);
    EXPECT_TRUE(ticked(d.LvwLnkNew2, 0));
    EXPECT_TRUE(ticked(d.LvwLnkNew2, 1));
    EXPECT_EQ(d.selection().tickedLines(), (std::vector<SelectedPendingLine>{dc3p4, dc3p5})) << "in list order";
    tick(d.LvwLnkNew2, 0, false);
    clickRow(d.LvwLnkNew1, 1);
    // Lines of a base shown after Select all are ticked as they appear.
    EXPECT_TRUE(ticked(d.LvwLnkNew2, 0));
    clickRow(d.LvwLnkNew1, 0);
    // The stored unticked state of dc3p4 outweighs Select all when its base is shown again.
    EXPECT_FALSE(ticked(d.LvwLnkNew2, 0)) << "a line unticked by hand stays unticked";

    QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0], (std::vector<SelectedPendingLine>{dc3p5, dc4p6}))
        << "what is ticked on screen is handed over, although the focus never was in the lines";

    frmPrdOrdSel d2;
    open(d2, 3, 31, secondChallanDate());
    clickRow(d2.LvwLnkNew1, 0);
    QTest::mouseClick(d2.ChSelAll, Qt::LeftButton);
    // A second click clears the box and unticks everything, leaving no ticked lines.
    QTest::mouseClick(d2.ChSelAll, Qt::LeftButton);
    EXPECT_FALSE(ticked(d2.LvwLnkNew2, 0));
    EXPECT_TRUE(d2.selection().tickedLines().empty());
}

TEST_F(PrdOrdSelTest, CloseHandsNothing)
{
    // cmdClose plays the Cancel button here; every way of leaving rejects, hides the dialog and
    // hands nothing to the receiver.
    for (const auto& [why, leave] : kCancelWays) {
        SCOPED_TRACE(why);
        frmPrdOrdSel d;
        open(d, 3, 31, secondChallanDate());
        clickRow(d.LvwLnkNew1, 0);
        tick(d.LvwLnkNew2, 0);
        leave(d, d.cmdClose);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(PrdOrdSelTest, NoBaseForThePartyLeavesOnlyClose)
{
    frmPrdOrdSel d;
    // Party 33 has no offers under definition 3.
    open(d, 3, 33, secondChallanDate());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No record found."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    // Only Close stays usable; the list, Done, Reset and Select all are disabled.
    EXPECT_FALSE(d.LvwLnkNew1->isEnabled());
    EXPECT_FALSE(d.cmdDone->isEnabled());
    EXPECT_FALSE(d.cmdReset->isEnabled());
    EXPECT_FALSE(d.ChSelAll->isEnabled());
    EXPECT_TRUE(d.cmdClose->isEnabled());
}

TEST_F(PrdOrdSelTest, RunShowsTheSelectionModally)
{
    whenShown<frmPrdOrdSel>([](frmPrdOrdSel& d) {
        clickRow(d.LvwLnkNew1, 1);
        tick(d.LvwLnkNew2, 0);
        QTest::mouseClick(d.cmdDone, Qt::LeftButton);
    });
    // Run shows the dialog modally and returns true after Done, once ShowGrid has had the ticked
    // line of DC/4.
    EXPECT_TRUE(frmPrdOrdSel::Run(3, 31, secondChallanDate(), &receiver));
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0], (std::vector<SelectedPendingLine>{dc4p6}));

    whenShown<frmPrdOrdSel>([](frmPrdOrdSel& d) { QTest::mouseClick(d.cmdClose, Qt::LeftButton); });
    // After Close, Run returns false and the receiver gets no further call.
    EXPECT_FALSE(frmPrdOrdSel::Run(3, 31, secondChallanDate(), &receiver));
    EXPECT_EQ(receiver.calls.size(), 1u);
}

} // namespace

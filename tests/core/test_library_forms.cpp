/*
 * Tests the library's form helpers on plain Qt widgets that are found only by object name. It
 * covers hiding the optional field groups of an entry window from EntFrmDef rows, applying a
 * document's customisation from FormDef1 and FormDef2, switching a status label's colour,
 * preparing a report viewer, sending a new product to every product list, and walking RecordCursor
 * rows. The fixture opens company 1, and its add helper creates a named child widget owned by the
 * given window. Database failures are caused by dropping tables, and the recorded prompts are
 * checked.
 */
#include "TestSupport.h"

#include "Globals.h"
#include "db/InsertRow.h"
#include "library/FormLayout.h"
#include "ui/LineGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QToolBar>

using db::InsertRow;

namespace {

class LibraryFormTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    template <typename W>
    W* add(QWidget& window, const char* name)
    {
        // The parent owns the new widget, so it is deleted together with the stack-allocated
        // window at the end of the test.
        auto* w = new W(&window);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
};

} // namespace

TEST_F(LibraryFormTest, OptionalFieldGroupsOfAnEntryWindow)
{
    QWidget form;
    auto* dueDays = add<QLineEdit>(form, "TxtDueDays");
    auto* dueLabel = add<QLabel>(form, "lbldueday");   // names are matched without letter case
    auto* dcNo = add<QLineEdit>(form, "TxtDCNo");
    auto* remark = add<QLineEdit>(form, "txtRmk");
    auto* lrNo = add<QLineEdit>(form, "TxtLRNo");
    auto* other = add<QLineEdit>(form, "TxtOther");
    // This row is for company 1 (NewId) and document kind 10. DueDate 1 and LRNo 1 keep their
    // groups shown, and DCNo 0 and DocRmk 0 hide theirs.
    InsertRow(*gcnDocSet, "EntFrmDef", {{"EntFrmDefId", 1}, {"NewId", 1}, {"DocId", 10}, {"DueDate", 1}, {"DCNo", 0},
                                        {"DocRmk", 0}, {"LRNo", 1}});

    ApplyEntryFormLayout(&form, 1, 10);
    EXPECT_FALSE(dueDays->isHidden());
    EXPECT_FALSE(dueLabel->isHidden());
    EXPECT_TRUE(dcNo->isHidden());
    EXPECT_TRUE(remark->isHidden());
    EXPECT_FALSE(lrNo->isHidden());
    EXPECT_FALSE(other->isHidden()) << "a control of no group is left alone";

    // Kind 11 has no row, so the controls hidden by the previous call are shown again. The call
    // therefore shows groups as well as hides them.
    ApplyEntryFormLayout(&form, 1, 11);
    EXPECT_FALSE(dcNo->isHidden()) << "without a row every group is shown";
    EXPECT_FALSE(remark->isHidden());
    ApplyEntryFormLayout(&form, 2, 10);
    EXPECT_FALSE(dcNo->isHidden()) << "another company's row";
    EXPECT_TRUE(prompts.empty());
}

TEST_F(LibraryFormTest, CustomisedColumnsAndControls)
{
    QWidget window;
    auto* grid = add<ui::LineGrid>(window, "Fg");
    grid->setColumns({"Sr", "Code", "Name", "Qty", "Rate", "Amount"});
    // Every column starts at width 50, so a hidden column can be recognised by a width of 0.
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, 50);
    auto* vehNo = add<QLineEdit>(window, "TxtVehNo");
    auto* vehLabel = add<QLabel>(window, "lblVehNo");
    auto* remark = add<QLineEdit>(window, "TxtRmk");
    // The remark starts hidden, so the test can show that a required control is shown again.
    remark->hide();
    auto* kept = add<QLineEdit>(window, "TxtKept");

    auto& x = *gcnDocSet;
    // Both definitions are for document 164, but definition 2 carries NewId 2, so its control rows
    // belong to another company.
    InsertRow(x, "FormDef1", {{"FormDef1Id", 1}, {"NewId", 1}, {"DocId", 164}});
    InsertRow(x, "FormDef1", {{"FormDef1Id", 2}, {"NewId", 2}, {"DocId", 164}});
    // For grid rows (type "FG" in any letter case), Ctrlname2 holds the column index. Here column
    // 3 is not required and gets width 0, while column 4 is required and keeps 50.
    auto control = [&](int def, const char* type, int required, const char* name, const char* label, const char* name2) {
        InsertRow(x, "FormDef2", {{"FormDef1Id", def}, {"CtrlType", type}, {"Required", required}, {"CtrlName", name},
                                  {"CtrlLblName", label}, {"Ctrlname2", name2}});
    };
    control(1, "FG", 0, "", "", "3");
    control(1, "fg", 1, "", "", "4");
    // A TXT control that is not required is hidden together with its label, and both names are
    // matched without letter case.
    control(1, "TXT", 0, "TxtVehNo", "lblvehno", "");
    control(1, "TXT", 1, "txtrmk", "", "");
    control(2, "TXT", 0, "TxtKept", "", "");

    ApplyCustomisation(&window, 164);
    EXPECT_EQ(grid->columnWidth(3), 0);
    EXPECT_EQ(grid->columnWidth(4), 50) << "a required column keeps its width";
    EXPECT_TRUE(vehNo->isHidden());
    EXPECT_TRUE(vehLabel->isHidden());
    EXPECT_FALSE(remark->isHidden());
    EXPECT_FALSE(kept->isHidden()) << "another company's customisation";
    EXPECT_TRUE(prompts.empty());

    // Without FormDef2 the customisation cannot be read. The remark stays hidden as it was, and
    // one warning prompt is shown.
    x.execute("DROP TABLE FormDef2");
    remark->hide();
    ApplyCustomisation(&window, 164);
    EXPECT_TRUE(remark->isHidden());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Important message");
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Warning);
}

TEST(LibraryWindows, StatusLabelAndReportViewer)
{
    QWidget window;
    auto* status = new QLabel(&window);
    status->setObjectName("lblStts");
    const QColor before = status->palette().color(QPalette::WindowText);
    // Kind 3 leaves the colour alone. For kind 26, each call switches the colour, starting with
    // green, then red, then green again.
    ToggleDocStatus(&window, 3);
    EXPECT_EQ(status->palette().color(QPalette::WindowText), before) << "a kind without a status";
    for (const QColor expected : {QColor(0, 255, 0), QColor(255, 0, 0), QColor(0, 255, 0)}) {
        ToggleDocStatus(&window, 26);
        EXPECT_EQ(status->palette().color(QPalette::WindowText), expected);
    }

    QMainWindow viewer;
    auto* bar = viewer.addToolBar("tools");
    QAction* print = bar->addAction("Print");
    QAction* exportAction = bar->addAction("Export");
    print->setVisible(false);
    exportAction->setEnabled(false);
    bar->hide();
    // The viewer is expected to show its toolbar, make hidden actions visible and disabled ones
    // enabled, and maximise the window.
    SetReportViewerOptions(&viewer);
    EXPECT_TRUE(print->isVisible());
    EXPECT_TRUE(exportAction->isEnabled());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(viewer.windowState() & Qt::WindowMaximized);
}

TEST(LibraryWindows, NewProductReachesEveryProductList)
{
    // This test has no fixture, so it makes its own recorder for the prompts.
    prompt::ScriptedPrompt prompts;
    QWidget challan, invoice;
    auto* cboPrd = new QComboBox(&challan);
    cboPrd->setObjectName("CboPrd");
    auto* cmbPrd = new QComboBox(&invoice);
    cmbPrd->setObjectName("cmbPrd");
    auto* listPrd = new QListWidget(&invoice);
    listPrd->setObjectName("CBOPRD");
    auto* notAList = new QLineEdit(&challan);
    notAList->setObjectName("CmbPrd");   // not a drop-down list: passed over
    auto* wrong = new QLabel(&invoice);
    wrong->setObjectName("cboprd");      // cannot take an entry

    // The two windows are separate top-level widgets, yet both are reached. Id 7 becomes the combo
    // item data, and the Qt::UserRole data on the list widget. The one prompt expected is tied by
    // the comments above to the QLabel, which cannot take an entry.
    AddPrdToLists(7, "Taper Roller 30205");
    ASSERT_EQ(cboPrd->count(), 1);
    EXPECT_EQ(cboPrd->itemText(0), "Taper Roller 30205");
    EXPECT_EQ(cboPrd->itemData(0).toLongLong(), 7);
    ASSERT_EQ(cmbPrd->count(), 1);
    EXPECT_EQ(cmbPrd->itemData(0).toLongLong(), 7);
    ASSERT_EQ(listPrd->count(), 1);
    EXPECT_EQ(listPrd->item(0)->data(Qt::UserRole).toLongLong(), 7);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("(Util-01/01) "));

    // AddListItem stores no item data for an id of 0, while any other id is kept.
    AddListItem(cboPrd, "No id", 0);
    EXPECT_FALSE(cboPrd->itemData(1).isValid()) << "an id of 0 is not kept";
    AddListItem(listPrd, "Id 5", 5);
    EXPECT_EQ(listPrd->item(1)->data(Qt::UserRole).toLongLong(), 5);
}

TEST_F(LibraryFormTest, WalkingReadRows)
{
    // RecordCursor pairs the query rows with a current row index that the helpers below read and
    // move.
    RecordCursor products{gcnMaster->query("SELECT PrdId, PrdName FROM PrdMst WHERE NewId = 1 ORDER BY PrdName")};
    // Ball Bearing 6204, Ball Bearing 6305, CI Pulley 150 mm, Gear Box Housing 20 kg, MS Flat 50x6, Shaft EN8 25 mm
    EXPECT_EQ(GetData(products, "PrdName", "ms flat 50X6", "PrdId"), "5");
    // GetData compares the value without letter case and leaves the cursor on the matched row,
    // which is the fifth by name (index 4). A value that is not found gives an empty string and
    // leaves the cursor past the end.
    EXPECT_EQ(products.current, 4u);
    EXPECT_EQ(GetData(products, "PrdId", "2", "PrdName"), "Ball Bearing 6305");
    EXPECT_EQ(GetData(products, "PrdName", "Nothing", "PrdId"), "");
    EXPECT_TRUE(products.atEnd());
    EXPECT_TRUE(prompts.empty());

    // OpnPrd looks for the first name that begins with the text, ignoring case, starting at the
    // current row. If none is found, it restarts from row 0. If there is still no match, it leaves
    // the cursor one past the last row, which is 6 for six products.
    struct Step { const char* name; std::size_t row; const char* why; };
    const Step steps[] = {
        {"ball", 0, "the first name that begins so"},
        {"Ball Bearing 63", 1, "further on"},
        {"ci", 2, "letter case ignored"},
        {"ball", 0, "nothing from the row found last: from the first row"},
        {"zzz", 6, "none at all: past the last row"},
        {"bal", 0, "the search goes on from the row found last"},
        {"", 0, "no name: the first row"},
    };
    // Starting at row 3 means the first "ball" finds nothing in rows 3 to 5 and must restart from
    // row 0.
    products.current = 3;
    for (const auto& s : steps) {
        OpnPrd(s.name, products);
        EXPECT_EQ(products.current, s.row) << s.why;
    }

    QComboBox list;
    RecordCursor accounts{gcnMaster->query("SELECT ActId, ActName FROM ActMst WHERE ActId <= 35 ORDER BY ActId")};
    // Each call appends at most ten names from the cursor's current row and moves the cursor on.
    // Two calls therefore give 20, and from row 30 only five rows remain, giving 25.
    FillActNameCombo(&list, accounts);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.itemText(0), "Cash");
    FillActNameCombo(&list, accounts);
    EXPECT_EQ(list.count(), 20);
    accounts.current = 30;
    FillActNameCombo(&list, accounts);
    EXPECT_EQ(list.count(), 25) << "the five rows that are left";
    EXPECT_EQ(list.itemText(24), "Deccan Pumps Pvt. Ltd.");
    RecordCursor units{gcnMaster->query("SELECT UnitsName FROM UnitMst ORDER BY UnitId")};
    // The three units take indexes 25 to 27. After the last OpnPrd step left the products cursor
    // at row 0, the first product lands at index 28.
    FillUnitNameCombo(&list, units);
    EXPECT_EQ(list.itemText(25), "Nos");
    FillPrdNameCombo(&list, products);
    EXPECT_EQ(list.itemText(28), "Ball Bearing 6204");

    // An unknown column gives an empty string and an internal-error prompt rather than a match.
    EXPECT_EQ(GetData(products, "NoSuchColumn", "x", "PrdId"), "");
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().title, "Marovik internal error(GetData)");
    EXPECT_TRUE(prompts.last().text.startsWith("Marovik library detected following error."));
}

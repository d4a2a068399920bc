// The window as the company's settings shape it: which fields it shows, the grid's headers, its
// lists, the settings row it reads, its idle state, and the menu that opens it.

#include "Sales165Fixture.h"

#include "RegisterInvoiceWindows.h"
#include "ShellStores.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTableWidgetItem>
#include <QTimeEdit>

namespace {

// The check asks whether the control would be visible once the window is shown, so the tests read
// the layout without ever showing the window.
bool shown(const QWidget* w, const frmSales165& window)
{
    return w->isVisibleTo(&window);
}

// Item texts come back in the list's own order, so an exact comparison also checks the order; an
// empty list gives an empty result.
QStringList entries(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Runs against the fixture's demo settings row; every check below follows from that row alone.
TEST_F(Sales165Test, DemoSettingsShapeTheWindowAndItOpensIdle)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice"));
    // The demo's row: order, job and colour, destination, vehicle and transport shown, LR hidden,
    // consignee and customer shown and required, no additional column, excise fields shown.
    for (QWidget* c : std::initializer_list<QWidget*>{w->TxtOrderNo, w->DTPOrderDate, w->TxtJW, w->TxtColor,
                                                      w->TxtDestination, w->txtVehNo, w->cboTrpt, w->TxtCnge,
                                                      w->CboCnge, w->TxtCustCode, w->CboCustName, w->cmbChptNo,
                                                      w->CboExGood, w->txtDutyRate, w->DTPIssDate, w->DTPRemTime,
                                                      w->lblExcVal, w->TxtETRate, w->TxtETVal})
        EXPECT_TRUE(shown(c, *w)) << c->objectName().toStdString();
    // These exist in the window but the demo row hides them; a missing control would fail on the
    // pointer, not here.
    for (QWidget* c : std::initializer_list<QWidget*>{w->TxtLRNo, w->DTPLRDate, w->lblAddress, w->lblAdCol,
                                                      w->lblAdColVal, w->txtTaxOn, w->CmbSTaxType, w->txtPackRate,
                                                      w->txtTOTRate, w->txtTOTVal, w->lblSubTot1, w->lblSubTot2})
        EXPECT_FALSE(shown(c, *w)) << c->objectName().toStdString();
    // The grid always has 23 columns; the settings only hide some of them.
    EXPECT_EQ(w->Fg->cols(), 23);
    // The additional-column pair is hidden because the demo row has no additional column; the
    // excise and id columns are hidden while still holding data.
    for (int c : {frmSales165::ColAddRate, frmSales165::ColAddVal, frmSales165::ColAssValue, frmSales165::ColExRate,
                  frmSales165::ColDuty, frmSales165::ColPrdId, frmSales165::ColBaseSrNo})
        EXPECT_TRUE(w->Fg->isColumnHidden(c)) << c;
    // The headers are set even on hidden columns, so the caption of a column can be checked before
    // the settings show it.
    EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColRemark)->text(), QStringLiteral("Remark"));
    EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColPrdId)->text(), QStringLiteral("PackId"));

    // Idle: only the frame's series controls, New, Search, Cancel and Close.
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    // In the idle state only the document series and the commands that start, find or leave a
    // document can be used.
    for (QWidget* c : std::initializer_list<QWidget*>{w->TxtDocPrefix, w->TxtDocNo, w->cmdUp, w->cmdNew, w->cmdSearch,
                                                      w->cmdCancel, w->cmdClose})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    // Editing, saving and every entry field stay disabled until New or Search puts the window into
    // another mode.
    for (QWidget* c : std::initializer_list<QWidget*>{w->cmdEdit, w->cmdDelete, w->CmdPrint, w->cmdSave, w->TxtParty,
                                                      w->Fg, w->CmdLink, w->TxtDiscRate, w->optSTax, w->ChkUpStk})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // The idle rates already show two decimals, so a blank window never holds empty number boxes.
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w->optSTax->isChecked());
    // The tax-type list starts on this entry although the demo row hides the list.
    EXPECT_EQ(w->CmbSTaxType->currentText(), QStringLiteral("15 EC Form"));

    // The party list holds the party groups' accounts; the consignee and customer lists what their
    // look-ups accept, so that a name picked there is never refused.
    const QStringList parties = entries(w->CboParty);
    // A sales group's account and the consignee accounts are kept out of the party list.
    EXPECT_TRUE(parties.contains(QStringLiteral("Shree Ganesh Traders")));
    EXPECT_FALSE(parties.contains(QStringLiteral("Western Depot")));
    for (QComboBox* list : {w->CboCnge, w->CboCustName}) {
        const QStringList names = entries(list);
        EXPECT_TRUE(names.contains(QStringLiteral("Western Depot")));
        EXPECT_TRUE(names.contains(QStringLiteral("Cash")));
        EXPECT_FALSE(names.contains(QStringLiteral("Shree Ganesh Traders")));
        EXPECT_FALSE(names.contains(QStringLiteral("Sales")));   // a sales group's account
    }
    // The excise choice holds exactly these two entries, in this order.
    EXPECT_EQ(entries(w->CboExGood), (QStringList{QStringLiteral("Excisable Goods"), QStringLiteral("Non-Excisable Goods")}));
    EXPECT_EQ(entries(w->CmbSTaxType).size(), 12);
}

TEST_F(Sales165Test, EachSettingShowsOrHidesItsFields)
{
    struct Case {
        const char* name;
        // An empty string deletes every settings row rather than writing a blank one.
        QString docSet;            // empty: the company has no row
        std::vector<const char*> visible;
        std::vector<const char*> hidden;
    };
    const std::vector<Case> cases = {
        {"no row: the leanest layout", QString(), {"lblAddress", "cmbChptNo", "txtDutyRate", "lblExcVal"},
         {"TxtCnge", "CboCustName", "TxtLRNo", "TxtOrderNo", "TxtJW", "TxtColor", "TxtDestination", "txtVehNo",
          "cboTrpt", "lblAdCol"}},
        {"LR shown, transport hidden", docSetWith({{13, '1'}, {18, '0'}}), {"TxtLRNo", "DTPLRDate", "TxtOrderNo"},
         {"cboTrpt", "lblTrpt"}},
        {"consignee and customer shown, not required", docSetWith({{20, '2'}}), {"TxtCnge", "CboCustName"},
         {"lblAddress"}},
        {"no excise", docSetWith({{11, '1'}}), {"TxtDiscRate", "ChkUpStk"},
         {"TxtCnge", "TxtCustCode", "lblAddress", "cmbChptNo", "lblChptNo", "txtDutyRate", "CboExGood",
          "DTPIssDate", "DTPIssTime", "DTPRemDate", "DTPRemTime", "lblIssDate", "lblExc", "lblExcVal", "lblET",
          "TxtETRate", "TxtETVal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the table emptied the window falls back to its leanest layout instead of failing to
        // open.
        if (c.docSet.isEmpty())
            gcnDocSet->execute("DELETE FROM DocSet");
        else
            setDocSet(c.docSet);
        open();
        for (const char* name : c.visible) {
            auto* control = w->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(control->isVisibleTo(w.get())) << name;
        }
        for (const char* name : c.hidden) {
            auto* control = w->findChild<QWidget*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_FALSE(control->isVisibleTo(w.get())) << name;
        }
        // The same builder call gives the same string, so only the no-excise case matches and has
        // its excise figures checked as plain zeros.
        if (c.docSet == docSetWith({{11, '1'}})) {
            EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("0"));
            EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("0"));
        }
        // With no settings row the additional columns get an empty caption, so the value header is
        // the suffix alone, with its leading blank.
        if (c.docSet.isEmpty()) {
            EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColAddRate)->text(), QStringLiteral("%"));
            EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColAddVal)->text(), QStringLiteral(" Val"));
        }
        // The demo row is put back after the no-row case, so the later cases do not start from an
        // empty table.
        if (c.docSet.isEmpty())
            gcnDocSet->execute("INSERT INTO DocSet (NewId, DocId, Set1) VALUES (1, 161, ?)",
                               {QString::fromLatin1(kDemoDocSet)});
    }
}

// The caption is the 15 characters stored at positions 23 to 37, so the first 22 characters are
// cut and the padded name is appended in their place.
TEST_F(Sales165Test, AdditionalColumnTakesItsCaptionFromTheSettings)
{
    // Characters 23 to 37 as stored, trailing blanks kept; the headers trim it.
    setDocSet(docSetWith({{21, '1'}, {22, '2'}}).left(22) + QStringLiteral(" Freight       "));
    // Flags 21 and 22 show the additional column and its label.
    open();
    EXPECT_FALSE(w->Fg->isColumnHidden(frmSales165::ColAddRate));
    EXPECT_FALSE(w->Fg->isColumnHidden(frmSales165::ColAddVal));
    // The headers use the trimmed caption: "Freight" plus "%" gives "Freight%", and plus " Val"
    // gives "Freight Val".
    EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColAddRate)->text(), QStringLiteral("Freight%"));
    EXPECT_EQ(w->Fg->horizontalHeaderItem(frmSales165::ColAddVal)->text(), QStringLiteral("Freight Val"));
    // The label keeps the caption exactly as stored, blanks included.
    EXPECT_EQ(w->lblAdCol->text(), QStringLiteral(" Freight       "));
    EXPECT_TRUE(w->lblAdCol->isVisibleTo(w.get()));
    EXPECT_TRUE(w->lblAdColVal->isVisibleTo(w.get()));
}

// Rows of both document ids: the one of 161 counts, in whatever order the file keeps them.
TEST_F(Sales165Test, OfTwoSettingsRowsThe161RowIsAlwaysTaken)
{
    // The two rows differ only in flag 13, so the visibility of the LR number shows which row was
    // read.
    const QString lr = docSetWith({{13, '1'}});
    const QString noLr = docSetWith({{13, '0'}});
    // Both insertion orders are tried, so a reader that just takes the first or the last row fails
    // in one of them.
    for (bool row185First : {true, false}) {
        SCOPED_TRACE(row185First ? "185 added first" : "161 added first");
        // Each pass starts with an empty table, so only its own two rows are present.
        gcnDocSet->execute("DELETE FROM DocSet");
        const auto add = [](int docId, const QString& set1) {
            gcnDocSet->execute("INSERT INTO DocSet (NewId, DocId, Set1) VALUES (1, ?, ?)", {docId, set1});
        };
        if (row185First) {
            add(185, noLr);
            add(161, lr);
        } else {
            add(161, lr);
            add(185, noLr);
        }
        open();
        EXPECT_TRUE(w->TxtLRNo->isVisibleTo(w.get()));
    }
}

// Runs the same path the menu takes: the form name is looked up in the settings, then the registry
// creates the window.
TEST_F(Sales165Test, SalesInvoiceMenuOpensTheWindowTheEntryFormSettingNames)
{
    // Registration has to come first; until then the registry cannot create a window from the
    // name.
    RegisterInvoiceWindows();
    // No value here would mean the menu entry names no form.
    const auto formName = shell::EntryFormName(*gcnDocSet, gNewId, gOldId, QStringLiteral("mnuSal1"));
    ASSERT_TRUE(formName.has_value());
    EXPECT_EQ(*formName, QStringLiteral("frmSales165"));
    // The window is created without a parent, so the pointer alone owns it and deletes it at the
    // end of the test.
    std::unique_ptr<QWidget> opened(shell::CreateRegisteredWindow(*formName, nullptr));
    auto* invoice = qobject_cast<frmSales165*>(opened.get());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->objectName(), QStringLiteral("frmSales165"));
    // The window reports document id 165, although its layout settings come from the 161 row.
    EXPECT_EQ(invoice->docId(), 165);
}

} // namespace

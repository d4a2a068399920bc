// The print-format definition and the print-margin setting, driven through their controls.

#include "AdminTestKit.h"
#include "AdminWindows.h"
#include "WindowRegistry.h"
#include "frmPrnFrmt.h"
#include "frmPrntFrmt.h"

#include "Globals.h"
#include "LibFun01.h"
#include "TestSupport.h"
#include "ui/FormKeys.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PrintWindowTest : public ProgramFolderTest {
protected:
    // Each test has company 1 open and drop-lists-on-focus switched off.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        ui::SetDropListsOnFocus(false);
    }

    // Ordered by PrnFrmtId so a before and an after snapshot can be compared row by row.
    db::Recordset prnFrmt() { return gcnDocSet->query("SELECT * FROM PrnFrmt ORDER BY PrnFrmtId"); }

    static void chooseDocument(frmPrntFrmt& w, const QString& name)
    {
        // findItems(...).value(0) gives null when no row matches, which leaves no current item.
        w.lstPrnt->setCurrentItem(w.lstPrnt->findItems(name, Qt::MatchExactly).value(0));
    }

    static void chooseMargin(frmPrnFrmt& w, const QString& name)
    {
        // findText returns -1 for an unknown name, which clears the combo's selection.
        w.cmbDocName->setCurrentIndex(w.cmbDocName->findText(name));
    }
};

TEST_F(PrintWindowTest, DocumentListShowsItsFormatsAndTheCurrentChoices)
{
    frmPrntFrmt w;
    // Four documents; the first is selected at start and has a graphics format but no text format.
    ASSERT_EQ(w.lstPrnt->count(), 4);
    EXPECT_EQ(w.lstPrnt->currentRow(), 0);
    EXPECT_EQ(w.cboPrnt->currentText(), QStringLiteral("Sales Order"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("RptSalOrd.rpt"));
    EXPECT_EQ(w.cboText->count(), 0);

    // For Sales Invoice there is one graphics format with its report file, plus a text format.
    chooseDocument(w, QStringLiteral("Sales Invoice"));
    EXPECT_EQ(w.cboPrnt->count(), 1);
    EXPECT_EQ(w.cboPrnt->currentText(), QStringLiteral("Excise Invoice"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("RptSalEx2.rpt"));
    EXPECT_EQ(w.cboText->currentText(), QStringLiteral("Excise Invoice (Text)"));

    // Activating the graphics entry copies its name into the read-only txtPrnt box.
    emit w.cboPrnt->activated(0);
    EXPECT_EQ(w.txtPrnt->toPlainText(), QStringLiteral("Excise Invoice"));
    EXPECT_TRUE(w.txtPrnt->isReadOnly());
}

TEST_F(PrintWindowTest, SavingWithoutATextFormatRemovesTheTextRowOnly)
{
    frmPrntFrmt w;
    chooseDocument(w, QStringLiteral("Sales Invoice"));
    w.cboText->setEditText(QString());
    w.cmdSave->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Record saved"));
    // The OldId 2 row, the one tied here to the text format, is removed for DocId 165. The OldId 1
    // row stays.
    EXPECT_EQ(GetFieldValue(*gcnDocSet, "SELECT count(*) FROM PrnFrmt WHERE DocId = 165 AND OldId = 2").toInt(), 0);
    EXPECT_EQ(GetFieldValue(*gcnDocSet, "SELECT count(*) FROM PrnFrmt WHERE DocId = 165 AND OldId = 1").toInt(), 1);

    // Choosing the text format again brings the row back, once.
    w.cboText->setCurrentIndex(0);
    // Saving twice checks that bringing the row back does not duplicate it.
    w.cmdSave->click();
    w.cmdSave->click();
    EXPECT_EQ(GetFieldValue(*gcnDocSet, "SELECT count(*) FROM PrnFrmt WHERE DocId = 165 AND OldId = 2").toInt(), 1);
    EXPECT_EQ(GetFieldValue(*gcnDocSet, "SELECT FrmtName FROM PrnFrmt WHERE DocId = 165 AND OldId = 2").toQString(),
              QStringLiteral("Text165"));
}

TEST_F(PrintWindowTest, ATypedGraphicsNameThatMatchesNoFormatIsRefused)
{
    const auto before = prnFrmt();
    frmPrntFrmt w;
    chooseDocument(w, QStringLiteral("Sales Invoice"));
    w.cboPrnt->setEditText(QString());
    // Typed key by key into the editable combo. The name differs by one letter from the only
    // graphics format, so no format matches it.
    QTest::keyClicks(w.cboPrnt, QStringLiteral("Excise Invoise"));
    w.cmdSave->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("Excise Invoise")));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    const auto after = prnFrmt();
    // A refused save must leave PrnFrmt unchanged, row for row.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after.row(i), before.row(i));
}

TEST_F(PrintWindowTest, MarginsAreSharedByEntriesOfOneDocumentId)
{
    frmPrnFrmt w;
    // Thirty documents, and Save stays disabled until one is chosen.
    EXPECT_EQ(w.cmbDocName->count(), 30);
    EXPECT_EQ(w.cmbDocName->itemText(0), QStringLiteral("Cash Deposit"));
    EXPECT_FALSE(w.cmdSave->isEnabled());

    chooseMargin(w, QStringLiteral("Sales Invoice (Appliances)"));
    EXPECT_TRUE(w.cmdSave->isEnabled());
    EXPECT_TRUE(w.txtFrmtName->text().isEmpty());
    // Only the first ten characters are kept.
    QTest::keyClicks(w.txtFrmtName, QStringLiteral("Appliances-A4"));   // 13 characters typed
    EXPECT_EQ(w.txtFrmtName->text(), QStringLiteral("Appliances"));
    // The margin box keeps the digit and drops the letter.
    QTest::keyClicks(w.txtTop, QStringLiteral("3a"));
    EXPECT_EQ(w.txtTop->text(), QStringLiteral("3"));
    w.cmdSave->click();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Print Format Setting for selected doument saved."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    // Saved under DocId 87 as FrmtId 3; the bottom margin, never typed, is stored as 0.
    const auto row = gcnFmt->query("SELECT FrmtId, FrmtName, TopMargin, BotMargin FROM Frmt1 WHERE DocId = 87");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.at(0, 0).toInt(), 3);
    EXPECT_EQ(row.at(0, 1).toQString(), QStringLiteral("Appliances"));
    EXPECT_EQ(row.at(0, 2).toInt(), 3);
    EXPECT_EQ(row.at(0, 3).toInt(), 0);

    // KOT Entry has no stored format. Sales Invoice (PrdNos) shows the values just saved, so both
    // names share the DocId 87 row.
    chooseMargin(w, QStringLiteral("KOT Entry"));
    EXPECT_TRUE(w.txtFrmtName->text().isEmpty());
    chooseMargin(w, QStringLiteral("Sales Invoice (PrdNos)"));
    EXPECT_EQ(w.txtFrmtName->text(), QStringLiteral("Appliances"));
    EXPECT_EQ(w.txtTop->text(), QStringLiteral("3"));
}

TEST_F(PrintWindowTest, MarginRefusalsKeepTheStoredRow)
{
    frmPrnFrmt w;
    // The trailing space is part of the name, and findText needs an exact match.
    chooseMargin(w, QStringLiteral("Sales Invoice Excise(Halvern/KALTRA) "));
    EXPECT_EQ(w.txtFrmtName->text(), QStringLiteral("Plain"));
    struct Case { const char* name; const char* top; const char* bottom; const char* message; };
    // Refusals for an empty name, a top margin above 32767, and a bottom margin too long for any
    // fixed-size integer.
    const Case cases[] = {
        {"", "1", "1", "Enter format name."},
        {"Wide", "40000", "0", "Top Margin must be a whole number of lines from 0 to 32767."},
        {"Wide", "0", "123456789012345678901234567890", "Bottom Margin must be a whole number of lines from 0 to 32767."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared each round so the prompt count covers only this case.
        prompts.clear();
        w.txtFrmtName->setText(QString::fromUtf8(c.name));
        w.txtTop->setText(QString::fromUtf8(c.top));
        w.txtBottom->setText(QString::fromUtf8(c.bottom));
        w.cmdSave->click();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.last().title, QStringLiteral("validation Message"));
    }
    // After all refusals the DocId 165 row still holds Plain, 0 and 0.
    const auto row = gcnFmt->query("SELECT FrmtName, TopMargin, BotMargin FROM Frmt1 WHERE DocId = 165");
    EXPECT_EQ(row.at(0, 0).toQString(), QStringLiteral("Plain"));
    EXPECT_EQ(row.at(0, 1).toInt(), 0);
    EXPECT_EQ(row.at(0, 2).toInt(), 0);
}

TEST_F(PrintWindowTest, MenusOpenTheAdministrationWindows)
{
    RegisterAdminWindows();
    const struct { const char* key; const char* window; } windows[] = {
        {"mnuUsrMst1", "frmUserMaster"},
        {"mnuDocPrnFrmtDef1", "frmPrntFrmt"},
        {"mnuMrgSet1", "frmPrnFrmt"},
        {"frmActMst", "frmActMst"},
    };
    QWidget main;
    for (const auto& w : windows) {
        SCOPED_TRACE(w.key);
        // Each menu key must create a window whose objectName is the expected class. The window is
        // parented to main and deleted right away.
        QWidget* made = shell::CreateRegisteredWindow(QLatin1String(w.key), &main);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->objectName(), QLatin1String(w.window));
        delete made;
    }
}

} // namespace

// The fixed-layout invoice window (161) driven through its controls: a whole invoice typed and
// saved, its starting rates, the find-or-add lists, the strict fields it never shows, a rolled-back
// save, the menu, the window whole on a 1,280-pixel screen; and invoices made from a challan typed
// into "DC No", from links through "Load from Link", and from two challans of two years end to end.

#include "Sales165Fixture.h"

#include "../invoices/InvoiceRows.h"

#include "ChallanStore.h"
#include "MDISal.h"
#include "PendingLineQuery.h"
#include "RegisterInvoiceWindows.h"
#include "ShellStores.h"
#include "SubMainSal.h"
#include "WindowRegistry.h"
#include "lookups/PendingBalance.h"

#include "ui/Controls.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using namespace invoicerows;
using Col = frmSales161::Col;

class Sales161WindowTest : public Sales161Test {
protected:
    void SetUp() override
    {
        Sales161Test::SetUp();
        CloseYearFileConnections();
    }
    void TearDown() override
    {
        Sales161Test::TearDown();
        CloseYearFileConnections();
    }

    QDate day(int offset) const { return gFrDt.addDays(offset); }

    void pickParties()
    {
        typeInto(w->TxtParty, QStringLiteral("P001"));
        typeInto(w->TxtCnge, QStringLiteral("C001"));
        typeInto(w->TxtCustCode, QStringLiteral("C002"));
    }

    // The link services: the definition picked, and the selection ticking the lines given (or, with
    // none given, every pending line of every base of the party, as the dialog lists them).
    void answerLinks(long definition, std::vector<SelectedPendingLine> ticked = {})
    {
        DocumentServices().pickLinkDefinition = [this, definition](QWidget*, const QString& docType, int docId) {
            askedKind = {docType, docId};
            return definition;
        };
        DocumentServices().selectPendingLines = [this, ticked](QWidget*, long agQDefId, long partyId,
                                                               const QDate& date, PendingLineReceiver* receiver) {
            selectedFor = partyId;
            std::vector<SelectedPendingLine> rows = ticked;
            if (rows.empty())
                for (const auto& base : shell::LoadBaseOffers(*gcnYear, gOldId, *gcnSys, agQDefId, gNewId, partyId,
                                                              date)) {
                    const auto pending = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, base.lnkNew1Id);
                    if (pending)
                        for (const auto& line : *pending)
                            rows.push_back(line.selection());
                }
            receiver->ShowGrid(rows);
            return true;
        };
    }

    void save()
    {
        prompts.clear();
        QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    }

    std::pair<QString, int> askedKind;
    long selectedFor = 0;
};

TEST_F(Sales161WindowTest, ClerkTypesAWholeInvoiceAndTheYearFileHoldsIt)
{
    // A consignee category stored in capitals; the company asks for both production documents,
    // which the 161 invoice never writes.
    gcnMaster->execute("INSERT INTO CngeeCat (CatId, Category) VALUES (5, 'DEALER')");
    gcnDocSet->execute("UPDATE SysSet SET Set1 = '31' WHERE NewId = 1");
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice"));
    EXPECT_EQ(w->optSTax->text(), QStringLiteral("STa&x"));
    startNew(QStringLiteral("EX"));
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
    // The rates a new 161 invoice starts from.
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("13.00"));
    EXPECT_EQ(w->TxtAORate->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("16.00"));
    EXPECT_EQ(w->txtSurRate->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->txtTOTRate->text(), QStringLiteral("1.00"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w->optSTax->isChecked());
    EXPECT_EQ(w->CmbSTaxType->currentText(), QStringLiteral("15 EC Form"));
    EXPECT_EQ(w->CmbFrieghtType->currentText(), QStringLiteral("To Pay"));
    EXPECT_TRUE(w->txtTOTRate->isVisibleTo(w.get()));
    EXPECT_FALSE(w->TxtDiscRate->isVisibleTo(w.get()));
    EXPECT_FALSE(w->TxtChptNo->isVisibleTo(w.get()));
    EXPECT_FALSE(w->CboExGood->isVisibleTo(w.get()));

    pickParties();
    EXPECT_EQ(w->CboCustName->currentText(), QStringLiteral("Eastern Stores"));
    typeInto(w->TxtOrderNo, QStringLiteral("PO-77"));
    typeInto(w->TxtJW, QStringLiteral("Machining"));
    typeInto(w->TxtColor, QStringLiteral("Grey"));
    // A nature of removal not in its table is added on Yes, as typed, under the first id.
    focus(w->cmbRmvNature);
    QTest::keyClicks(w->cmbRmvNature, QStringLiteral("For Sale"));
    prompts.answer(prompt::Answer::Yes);
    QTest::keyClick(w->cmbRmvNature, Qt::Key_Tab);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Nature of Removal not found.\nDo you want add new one? "));
    EXPECT_EQ(ui::Tag(w->cmbRmvNature), QStringLiteral("1"));
    // A category typed in small letters with blanks is the stored one.
    focus(w->cmbCngeeCat);
    prompts.clear();
    QTest::keyClicks(w->cmbCngeeCat, QStringLiteral(" dealer "));
    QTest::keyClick(w->cmbCngeeCat, Qt::Key_Tab);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(ui::Tag(w->cmbCngeeCat), QStringLiteral("5"));
    focus(w->CmbFrieghtType);
    w->CmbFrieghtType->lineEdit()->selectAll();
    QTest::keyClicks(w->CmbFrieghtType, QStringLiteral("Paid"));
    focus(w->TxtFrieghtValue);
    QTest::keyClicks(w->TxtFrieghtValue, QStringLiteral("1a5'0"));
    EXPECT_EQ(w->TxtFrieghtValue->text(), QStringLiteral("150"));
    typeInto(w->TxtLRNo, QStringLiteral("LR-9"));
    typeInto(w->TxtTnpt, QStringLiteral("Speed Roadways"));
    typeInto(w->txtVehNo, QStringLiteral("MH-12-AB-1234"));

    // Line 1 by code at the party's own rate, with a description; line 2 by name, its assessable
    // value typed (the rate follows). No stock control on this window.
    typeCell(1, Col::ColCode, QStringLiteral("br-6204"));
    EXPECT_EQ(cell(1, Col::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, Col::ColRate), QStringLiteral("90.00"));
    EXPECT_EQ(cell(1, Col::ColPrdId), QStringLiteral("1"));
    // The first product's taxes replace the starting rates.
    EXPECT_EQ(w->txtDutyRate->text(), QStringLiteral("16.00"));
    EXPECT_EQ(w->TxtSTaxRate->text(), QStringLiteral("4.00"));
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("2.00"));
    EXPECT_EQ(w->txtSurRate->text(), QStringLiteral("0.00"));
    typeCell(1, Col::ColDescription, QStringLiteral("Sealed both sides"));
    EXPECT_EQ(cell(1, Col::ColDescription), QStringLiteral("Sealed both sides"));
    prompts.clear();
    typeCell(1, Col::ColQty, QStringLiteral("10"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(cell(1, Col::ColAmount), QStringLiteral("900.00"));
    EXPECT_EQ(cell(1, Col::ColDuty), QStringLiteral("144.00"));
    typeCell(2, Col::ColName, QStringLiteral("shaft en8 25 mm"));
    EXPECT_EQ(cell(2, Col::ColCode), QStringLiteral("SH-25"));
    typeCell(2, Col::ColQty, QStringLiteral("4"));
    typeCell(2, Col::ColAssValue, QStringLiteral("1000"));
    EXPECT_EQ(cell(2, Col::ColRate), QStringLiteral("250.00"));
    EXPECT_EQ(cell(2, Col::ColAmount), QStringLiteral("1000.00"));
    // Gross 1900, excise 304, cess 6.08 to the rupee 6, sales tax 4 % of 2210.
    EXPECT_EQ(w->LblGross->text(), QStringLiteral("1900.00"));
    EXPECT_EQ(w->lblExcVal->text(), QStringLiteral("304.00"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("6.00"));
    EXPECT_EQ(w->TxtSTaxVal->text(), QStringLiteral("88.40"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("2298.00"));
    // TOT typed in the footer: 22.10 more, a net of 2320.50 goes up to the rupee.
    typeInto(w->txtTOTRate, QStringLiteral("1"));
    EXPECT_EQ(w->txtTOTVal->text(), QStringLiteral("22.10"));
    EXPECT_EQ(w->TxtRound->text(), QStringLiteral("0.50"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("2321.00"));
    w->txtRmk->setPlainText(QStringLiteral("Dispatched by road"));

    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("2321.00"));
    EXPECT_EQ(w->CmbFrieghtType->currentText(), QStringLiteral("Paid"));
    EXPECT_EQ(w->cmbRmvNature->currentText(), QStringLiteral("For Sale"));
    EXPECT_EQ(cell(1, Col::ColDescription), QStringLiteral("Sealed both sides"));

    const auto sp = gcnYear->query("SELECT DocId, DocPref, NatRmvId, CatId, FreightType, FreightVal, DispThrough, "
                                   "TPTName, STaxType, TOTRate, ETRate, ETVal, ExcVal, RoundUp, CNTId, CustId, AmtRct "
                                   "FROM SP");
    ASSERT_EQ(sp.size(), 1u);
    EXPECT_EQ(sp.at(0, "DocId").toInt(), 161);
    EXPECT_EQ(sp.at(0, "NatRmvId").toInt(), 1);
    EXPECT_EQ(sp.at(0, "CatId").toInt(), 5);
    EXPECT_EQ(sp.at(0, "FreightType").toQString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(sp.at(0, "FreightVal").toDouble(), 150);
    EXPECT_EQ(sp.at(0, "DispThrough").toQString(), QStringLiteral("Speed Roadways"));
    EXPECT_EQ(sp.at(0, "TPTName").toQString(), QStringLiteral("Speed Roadways"));
    EXPECT_EQ(sp.at(0, "STaxType").toInt(), 8);
    EXPECT_DOUBLE_EQ(sp.at(0, "ETVal").toDouble(), 6);
    EXPECT_DOUBLE_EQ(sp.at(0, "ExcVal").toDouble(), 304);
    EXPECT_DOUBLE_EQ(sp.at(0, "RoundUp").toDouble(), 0.5);
    EXPECT_EQ(sp.at(0, "CustId").toInt(), 42);
    EXPECT_EQ(gcnMaster->query("SELECT NatOfRmv FROM NatRmvMst WHERE NatRmvId = 1").at(0, 0).toQString(),
              QStringLiteral("For Sale"));
    EXPECT_EQ(count("SELECT count(*) FROM SPDet WHERE PrdExt5 = 'Sealed both sides'"), 1);
    // The register continues the 165 series; each row carries the invoice's cess.
    EXPECT_EQ(count("SELECT count(*) FROM EX1 WHERE ExDocId = 165 AND DocType = 'SALE' AND ETRate = 2 AND ETAmt = 6"),
              2);
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT DocAmt FROM File1 WHERE DocId = '161'").at(0, 0).toDouble(), 2321);
    // No bill-wise open item and no production documents, whatever the party and the company's mode.
    for (const char* table : {"AgA1", "AgA2", "System", "PSF1", "PSF2"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 0) << table;
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId IN (179, 180)"), 0);
}

// The save keeps the due days, and a reopened invoice counts them from its date: the due date shown
// is that one whenever the date changes, with due days or none.
TEST_F(Sales161WindowTest, TheDueDateShownFollowsADateChangeAsTheSaveStoresIt)
{
    for (const char* dueDays : {"", "7"}) {
        SCOPED_TRACE(std::string("due days \"") + dueDays + "\"");
        open();
        startNew(QStringLiteral("EX"));
        if (*dueDays)
            typeInto(w->TxtDueDays, QString::fromLatin1(dueDays));
        const QDate first = w->DTPDate->date();
        const QDate moved = first == day(20) ? day(21) : day(20);
        focus(w->DTPDate);
        QTest::keyClicks(w->DTPDate, moved.toString(QStringLiteral("ddMMyyyy")));
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->DTPDate->date(), moved);
        const QDate shown = w->DTPDueDate->date();
        EXPECT_EQ(shown, moved.addDays(QString::fromLatin1(dueDays).toInt()));

        pickParties();
        typeCell(1, Col::ColCode, QStringLiteral("BR-6204"));
        typeCell(1, Col::ColQty, QStringLiteral("10"));
        save();
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        const auto sp = gcnYear->query("SELECT DocDate, DueDays FROM SP WHERE DocId = 161 ORDER BY SPId DESC");
        ASSERT_GE(sp.size(), 1u);
        const QDate stored = QDate::fromString(sp.at(0, "DocDate").toQString().left(10), Qt::ISODate)
                                 .addDays(sp.at(0, "DueDays").toQString().toInt());
        EXPECT_EQ(stored, shown) << "what a reopened invoice shows";
        w.reset();
    }
}

TEST_F(Sales161WindowTest, StrictFieldsNeverAskForTheChapterHeadOrGoodsItDoesNotShow)
{
    gcnMaster->execute("UPDATE DocValid SET DocValid = '1' WHERE DocType = '1' AND DocId = 161");
    open();
    ASSERT_TRUE(w->strictFields());
    startNew(QStringLiteral("EX"));
    pickParties();
    typeInto(w->TxtDCNo, QStringLiteral("PARTY-DC-1"));
    typeInto(w->TxtOrderNo, QStringLiteral("PO-1"));
    typeInto(w->TxtJW, QStringLiteral("Machining"));
    typeInto(w->TxtColor, QStringLiteral("Grey"));
    typeInto(w->TxtLRNo, QStringLiteral("LR-1"));
    typeInto(w->txtVehNo, QStringLiteral("MH-12"));
    typeCell(1, Col::ColCode, QStringLiteral("BR-6204"));
    typeCell(1, Col::ColPackNos, QStringLiteral("2"));
    typeCell(1, Col::ColPacking, QStringLiteral("Box"));
    w->txtRmk->setPlainText(QStringLiteral("By road"));
    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM SP WHERE DocId = 161"), 1);
}

TEST_F(Sales161WindowTest, ARolledBackSaveTellsTheUserAndKeepsTheInvoice)
{
    open();
    startNew(QStringLiteral("EX"));
    pickParties();
    typeCell(1, Col::ColCode, QStringLiteral("BR-6204"));
    typeCell(1, Col::ColQty, QStringLiteral("2"));
    gcnYear->execute("CREATE TRIGGER refuse_voucher BEFORE INSERT ON File2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    save();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("(Saving): ")));
    EXPECT_TRUE(prompts.last().text.endsWith(QStringLiteral("Please save this bill after some time.")));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(cell(1, Col::ColQty), QStringLiteral("2"));
    EXPECT_EQ(w->TxtCustCode->text(), QStringLiteral("C002"));
    for (const char* table : {"SP", "SPDet", "SF1", "EX1", "File1", "MdlsDefM"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 0) << table;

    gcnYear->execute("DROP TRIGGER refuse_voucher");
    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    for (const char* table : {"SP", "SF1", "File1", "File2", "EX1"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()), 1) << table;
}

TEST_F(Sales161WindowTest, FrameDifferencesOfTheFixedLayoutWindow)
{
    open();
    // Answered No while no invoice is shown: both boxes empty.
    focus(w->TxtDocPrefix);
    QTest::keyClicks(w->TxtDocPrefix, QStringLiteral("EX"));
    enter();
    prompts.answer(prompt::Answer::No);
    enter();
    EXPECT_EQ(w->TxtDocPrefix->text(), QString());
    EXPECT_EQ(w->TxtDocNo->text(), QString());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    // Close answered with Enter keeps the window: No is the default even while idle.
    prompts.pressEnter();
    w->cmdClose->click();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Sales161WindowTest, TheSalesInvoiceMenuOpensTheWindowTheEntryFormNames)
{
    gcnDocSet->execute("UPDATE FormDef SET FormName = 'frmSales161' WHERE MenuName = 'mnuSal1'");
    RegisterInvoiceWindows();
    const auto formName = shell::EntryFormName(*gcnDocSet, gNewId, gOldId, QStringLiteral("mnuSal1"));
    ASSERT_TRUE(formName.has_value());
    std::unique_ptr<QWidget> opened(shell::CreateRegisteredWindow(*formName, nullptr));
    auto* invoice = qobject_cast<frmSales161*>(opened.get());
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->objectName(), QStringLiteral("frmSales161"));
    EXPECT_EQ(invoice->docId(), 161);
}

// ---- on the main window of a 1,280-pixel screen ------------------------------------------------

// What is wrong with where a control of the window stands on the main window's ground; empty when
// it shows whole: inside the window and inside the ground's visible part, and no narrower or lower
// than it needs (a caption or a button its whole text).
std::string misfit(const QWidget& control, const QWidget& window, const QWidget& ground)
{
    std::string out;
    if (!window.rect().contains(control.geometry()))
        out += " cut by the window's edge;";
    const QRect onGround(control.mapTo(&ground, QPoint(0, 0)), control.size());
    if (!ground.rect().contains(onGround))
        out += " off the ground;";
    const bool hasText = qobject_cast<const QLabel*>(&control) || qobject_cast<const QAbstractButton*>(&control);
    QSize needs = hasText ? control.sizeHint() : control.minimumSizeHint();
    if (control.minimumWidth() > 0)
        needs.setWidth(control.minimumWidth());
    if (control.minimumHeight() > 0)
        needs.setHeight(control.minimumHeight());
    needs = needs.boundedTo(control.maximumSize());
    if (control.width() < needs.width() || control.height() < needs.height())
        out += " squeezed;";
    return out;
}

// The company's accounts with the longest names their lists can hold, on a 1,280 x 1,024 screen:
// as the menu opens the window and maximised, every control the window shows stands whole on the
// ground, which needs no scroll bar.
TEST_F(Sales161WindowTest, EveryControlShowsWholeOnTheGroundOfA1280PixelScreen)
{
    const QString longest = QStringLiteral("Maharashtra Heavy Engineering and Forgings Pvt Ltd");
    ASSERT_EQ(longest.size(), 50) << "the length of ActMst.ActName";
    const long partyGroup = GetFieldValue(*gcnMaster, "SELECT ActGrpId FROM ActMst WHERE ActUsrCode1 = 'P001'").toInt();
    db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 43}, {"ActName", longest}, {"NewId", 1}, {"ActGrpId", partyGroup},
                                        {"OldId", 1}, {"ActUsrCode1", "P043"}, {"ActUsrCode2", 0}, {"Mstts", 1}});
    db::InsertRow(*gcnMaster, "ActMst", {{"ActId", 44}, {"ActName", longest.toUpper()}, {"NewId", 1},
                                        {"ActGrpId", 31}, {"OldId", 1}, {"ActType", "CUST"},
                                        {"ActUsrCode1", "C044"}, {"ActUsrCode2", 0}, {"Mstts", 1}});

    MDISal main;
    main.setGeometry(0, 0, 1280, 1024);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* window = new frmSales161;
    QMdiSubWindow* sub = main.AddChildWindow(window);
    ASSERT_TRUE(window->CboParty->findText(longest) >= 0);
    QWidget* ground = main.mdiArea()->viewport();

    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "as opened");
        if (maximised)
            sub->showMaximized();
        QCoreApplication::processEvents();
        EXPECT_FALSE(main.mdiArea()->horizontalScrollBar()->isVisible());
        QStringList checked;
        for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisibleTo(window))
                continue;
            checked << control->objectName();
            const auto* label = qobject_cast<QLabel*>(control);
            const QString name = !control->objectName().isEmpty() ? control->objectName()
                                 : label                           ? label->text()
                                                                   : QString::fromLatin1(control->metaObject()->className());
            EXPECT_EQ(misfit(*control, *window, *ground), "") << name.toStdString();
        }
        for (const char* name : {"CmdLink", "LblNet", "cmdClose", "Fg", "txtDutyRate"})
            EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
    }
}

// ---- filled from a challan and from links ------------------------------------------------------

TEST_F(Sales161WindowTest, AChallanTypedIntoDCNoBecomesItsSummaryLine)
{
    SpHeader h;
    h.no = 12;
    h.date = day(5);
    h.party = 31;
    addSp(*gcnYear, 60, 2, h, {{1, 10, 95}, {3, 5, 210}});
    SpHeader zero;
    zero.no = 13;
    zero.date = day(5);
    addSp(*gcnYear, 70, 2, zero, {{1, 4, 95}, {1, -4, 95}});
    open();
    startNew(QStringLiteral("EX"));
    pickParties();

    typeInto(w->TxtDCNo, QStringLiteral("dc/13"));
    EXPECT_EQ(prompts.last().text, QStringLiteral("The quantities of this DC add up to zero, so it can not be billed."));
    EXPECT_EQ(focused(), w->TxtDCNo);
    EXPECT_EQ(cell(1, Col::ColName), QString());

    typeInto(w->TxtDCNo, QStringLiteral(" dc/12 "));
    EXPECT_NE(focused(), w->TxtDCNo);
    EXPECT_EQ(cell(1, Col::ColName), QStringLiteral("As per DC details"));
    EXPECT_EQ(cell(1, Col::ColPrdId), QStringLiteral("-1"));
    EXPECT_EQ(cell(1, Col::ColQty), QStringLiteral("15"));
    EXPECT_EQ(cell(1, Col::ColRate), QStringLiteral("133.33"));
    EXPECT_EQ(cell(1, Col::ColAmount), QStringLiteral("2000.00"));
    EXPECT_EQ(w->Fg->rows(), 3);
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("PO-41"));
    EXPECT_TRUE(w->ChkUpStk->isChecked());
    EXPECT_FALSE(w->ChkUpStk->isEnabled());
    EXPECT_FALSE(w->CmdLink->isEnabled());
    // The summary line's product cannot be typed over; a changed rate needs a remark.
    typeCell(1, Col::ColCode, QStringLiteral("BR-6204"), false);
    EXPECT_EQ(cell(1, Col::ColName), QStringLiteral("As per DC details"));
    typeCell(1, Col::ColRate, QStringLiteral("140"));
    prompts.clear();
    w->Fg->moveTo(2, Col::ColCode);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter the remark."));
    EXPECT_EQ(w->Fg->row(), 1);
    typeCell(1, Col::ColRemark, QStringLiteral("agreed price"));

    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    const auto sp = gcnYear->query("SELECT DCGRN, UpStk, PONo FROM SP WHERE DocId = 161");
    ASSERT_EQ(sp.size(), 1u);
    EXPECT_EQ(sp.at(0, 0).toInt(), 60);
    EXPECT_EQ(sp.at(0, 1).toQString(), QStringLiteral("2"));
    EXPECT_EQ(count("SELECT count(*) FROM SPDet d JOIN SP s ON s.SPId = d.SPId WHERE s.DocId = 161 AND d.PrdId = -1"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM SF1"), 0) << "the challan moved the stock";
}

TEST_F(Sales161WindowTest, LoadFromLinkMarksTheInvoiceLinkedAndAnOrdersCessIsInTheSavedNet)
{
    // Sales order SO/7 of party 31 offered to 161 invoices, with a cess of 3 %.
    gcnMaster->execute("INSERT INTO AgQDef (AgQDefId, NewId, LinkName, DocType1, DocId1, DocType2, DocId2, LinkBase, "
                       "BaseEdit, NextValid) VALUES (9, 1, 'Sales Order to Sales Invoice (Excise)', '2', 1, '1', 161, "
                       "'1', '1', '0')");
    OrderHeader h;
    h.no = 7;
    h.date = day(2);
    h.cessRate = 3;
    h.cessVal = 40;
    addOrder(*gcnYear, 9, 2, h, {{1, 10, 100}});
    addOffer(*gcnYear, 7, 9, 2, DocTypeOrder, 9, 1, QStringLiteral("SO/"), 7, day(2), 31, {{71, 1, 10, 1, 100}});
    answerLinks(9, {{1, 4, 100, 71, 7, 1}});
    open();
    startNew(QStringLiteral("EX"));

    prompts.clear();
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("Select name of Party.")});
    EXPECT_EQ(focused(), w->TxtParty);
    EXPECT_EQ(selectedFor, 0);

    pickParties();
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    EXPECT_EQ(askedKind, std::make_pair(QStringLiteral("1"), 161));
    EXPECT_EQ(selectedFor, 31);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice  (Linked)"));
    EXPECT_EQ(w->sttsId(), QStringLiteral("2"));
    EXPECT_FALSE(w->DTPDate->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());
    EXPECT_FALSE(w->CboParty->isEnabled());
    EXPECT_EQ(focused(), w->TxtCnge);
    EXPECT_EQ(cell(1, Col::ColName), QStringLiteral("Ball Bearing 6204"));
    EXPECT_EQ(cell(1, Col::ColQty), QStringLiteral("4"));
    EXPECT_EQ(cell(1, Col::ColBalance), QStringLiteral("4"));
    EXPECT_EQ(cell(1, Col::ColBaseSrNo), QStringLiteral("1"));
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("SO/7"));
    EXPECT_FALSE(w->ChkUpStk->isChecked()) << "an order moved no stock";
    // The order's cess rate is worked into the footer at once: 400, excise 64, cess 1.92 to 2,
    // sales tax 4 % of 466, net 484.64 to 485.
    EXPECT_EQ(w->TxtETRate->text(), QStringLiteral("3.00"));
    EXPECT_EQ(w->TxtETVal->text(), QStringLiteral("2.00"));
    EXPECT_EQ(w->LblNet->text(), QStringLiteral("485.00"));
    // More than the balance is refused; the rate of a linked line is behind the password.
    typeCell(1, Col::ColQty, QStringLiteral("5"), false);
    enter();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Quantity can not more than balance quantity."));
    w->Fg->hideEditors();
    const int asks = passwordAsks;
    passwordOk = false;
    typeCell(1, Col::ColRate, QStringLiteral("9"), false);
    EXPECT_EQ(passwordAsks, asks + 1);
    EXPECT_EQ(cell(1, Col::ColRate), QStringLiteral("100.00"));

    // Saved at once: the net and the voucher hold the cess.
    typeInto(w->TxtCnge, QStringLiteral("C001"));
    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    const auto sp = gcnYear->query("SELECT SPId, SttsId, ETRate, ETVal FROM SP WHERE DocId = 161");
    ASSERT_EQ(sp.size(), 1u);
    EXPECT_EQ(sp.at(0, "SttsId").toQString(), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(sp.at(0, "ETRate").toDouble(), 3);
    EXPECT_DOUBLE_EQ(sp.at(0, "ETVal").toDouble(), 2);
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT DocAmt FROM File1").at(0, 0).toDouble(), 485);
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn3 WHERE PrdId = 1 AND Qty = 4"), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sales Invoice   (Linked)"));
}

// Challan DC/1 of the first year and DC/1 of the second, both party 31 and both SP 1 of their own
// year file, billed on one 161 invoice of the second year through Load from Link.
TEST_F(Sales161WindowTest, AnInvoiceFromTwoChallansOfTwoYearsEndToEnd)
{
    auto challanOf = [](const QDate& date, const QString& orderNo, std::vector<ChallanLine> lines) {
        DeliveryChallan c;
        c.docPref = QStringLiteral("DC/");
        c.docNo = QStringLiteral("1");
        c.docDate = date;
        c.partyId = 31;
        c.customerId = 41;
        c.orderNo = orderNo;
        c.lrNo = orderNo + QStringLiteral("-LR");
        int sr = 1;
        for (auto& l : lines) {
            l.srNo = sr++;
            l.unitId = 1;
            l.amount = l.qty * l.rate;
            l.baseRate = l.rate;
        }
        c.lines = std::move(lines);
        return c;
    };
    ChallanLine bearing;
    bearing.prdId = 1;
    bearing.qty = 10;
    bearing.rate = 95;
    ChallanLine shaft;
    shaft.prdId = 3;
    shaft.qty = 4;
    shaft.rate = 210;

    // The first year's challan, saved in its year, and its offers carried into the second year.
    openCompany(1);
    const QDate firstYearDay = gFrDt.addDays(200);
    ASSERT_TRUE(ChallanStore().SaveDocument(challanOf(firstYearDay, QStringLiteral("PO-FIRST"), {bearing}), false).status ==
                SaveResult::Status::Saved);
    const auto offers = gcnYear->query("SELECT LnkNew1Id, AgQDefId, DocType, TrnId, DocId, DocPref, DocNo, DocDate, "
                                       "ActId FROM LnkNew1 WHERE AgQDefId = 4");
    ASSERT_EQ(offers.size(), 1u);
    const auto offered = gcnYear->query("SELECT PrdId, Qty, SrNo, Rate FROM LnkNew2 WHERE LnkNew1Id = ?",
                                        {offers.at(0, 0).toInt()});
    openCompany(2);
    {
        const auto& o = offers.row(0);
        addOffer(*gcnYear, 900, static_cast<int>(o[1].toInt()), 1, o[2].toQString(), static_cast<long>(o[3].toInt()),
                 static_cast<int>(o[4].toInt()), o[5].toQString(), static_cast<long>(o[6].toInt()), o[7].toDate(),
                 static_cast<long>(o[8].toInt()),
                 {{9001, offered.at(0, 0).toInt(), offered.at(0, 1).toDouble(), static_cast<int>(offered.at(0, 2).toInt()),
                   offered.at(0, 3).toDouble()}});
    }
    // The second year's challan.
    ASSERT_TRUE(ChallanStore().SaveDocument(challanOf(day(3), QStringLiteral("PO-SECOND"), {shaft}), false).status ==
                SaveResult::Status::Saved);
    ASSERT_EQ(gcnYear->query("SELECT SPId FROM SP WHERE DocId = 164").at(0, 0).toInt(), 1);

    answerLinks(4);
    open();
    startNew(QStringLiteral("EX"));
    w->DTPDate->setDate(day(10));
    pickParties();
    QTest::mouseClick(w->CmdLink, Qt::LeftButton);
    ASSERT_EQ(w->Fg->rows(), 4);
    EXPECT_EQ(cell(1, Col::ColCode), QStringLiteral("BR-6204"));
    EXPECT_EQ(cell(1, Col::ColQty), QStringLiteral("10"));
    EXPECT_EQ(cell(2, Col::ColCode), QStringLiteral("SH-25"));
    EXPECT_EQ(cell(2, Col::ColAmount), QStringLiteral("840.00"));
    // The references are those of the first line's base, read in the first year's file.
    EXPECT_EQ(w->TxtOrderNo->text(), QStringLiteral("PO-FIRST"));
    EXPECT_EQ(w->TxtLRNo->text(), QStringLiteral("PO-FIRST-LR"));
    EXPECT_EQ(w->TxtDCNo->text(), QStringLiteral("DC/1"));
    EXPECT_TRUE(w->ChkUpStk->isChecked());
    EXPECT_FALSE(w->ChkUpStk->isEnabled());
    const QString net = w->LblNet->text();

    save();
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    const auto sp = gcnYear->query("SELECT SPId, SttsId, UpStk, PONo FROM SP WHERE DocId = 161");
    ASSERT_EQ(sp.size(), 1u);
    const long invoiceId = static_cast<long>(sp.at(0, "SPId").toInt());
    EXPECT_EQ(sp.at(0, "SttsId").toQString(), QStringLiteral("2"));
    EXPECT_EQ(sp.at(0, "UpStk").toQString(), QStringLiteral("2"));
    EXPECT_EQ(sp.at(0, "PONo").toQString(), QStringLiteral("PO-FIRST"));
    EXPECT_EQ(count("SELECT count(*) FROM MdlsDefM m JOIN SF1 s ON s.SF1Id = m.EngnFrTrnId WHERE m.EngnId = 2 AND "
                    "m.MdlFrTrnId = ?",
                    {invoiceId}),
              0)
        << "the challans moved the stock";
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT DocAmt FROM File1 WHERE DocId = '161'").at(0, 0).toDouble(), net.toDouble());
    // One draw, one base row for each challan, and nothing of either challan is pending now.
    EXPECT_EQ(count("SELECT count(*) FROM LnkTrn2 t2 JOIN LnkTrn1 t1 ON t1.LnkTrn1Id = t2.LnkTrn1Id WHERE t1.TrnId = ?",
                    {invoiceId}),
              2);
    for (const auto& base : shell::LoadBaseOffers(*gcnYear, gOldId, *gcnSys, 4, gNewId, 31, day(10))) {
        const auto pending = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys, base.lnkNew1Id);
        ASSERT_TRUE(pending.has_value());
        EXPECT_TRUE(pending->empty()) << base.docNoText().toStdString();
    }
}

} // namespace

// The frame on the challan window: modes, numbering, load by number, browsing in id order, search,
// the print hand-off, Cancel and Close.

#include "DC164Fixture.h"

#include "LinkPosting.h"
#include "Words.h"
#include "WindowRegistry.h"
#include "RegisterChallanWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPlainTextEdit>

namespace {

class DC164FrameTest : public DC164Test {
protected:
    // Ids 1..4: DC/2, DC/1, DC/3, XY/1 (id order differs from number order on purpose).
    void storeSeries()
    {
        ids = {storeChallan(QStringLiteral("DC"), 2), storeChallan(QStringLiteral("dc "), 1),
               storeChallan(QStringLiteral("DC"), 3, 3, 1, 210), storeChallan(QStringLiteral("XY"), 1)};
        // The latest challan by date gives a new window its prefix.
        gcnYear->execute("UPDATE SP SET DocDate = ? WHERE SPId = ?", {gFrDt.addDays(9), ids[2]});
    }
    void browseFrom(const QString& prefix, const QString& number)
    {
        w->CancelDocument();
        w->TxtDocPrefix->setText(prefix);
        w->TxtDocNo->setText(number);
    }
    std::vector<long> ids;
};

struct ModeRow {
    const char* control;
    bool idle, shown, fresh, edit;
};

TEST_F(DC164FrameTest, ModesEnableTheControlsOfTheirRow)
{
    storeSeries();
    open();
    const std::vector<ModeRow> table = {
        {"TxtDocPrefix", true, true, false, false}, {"TxtDocNo", true, true, false, false},
        {"cmdUp", true, true, false, false},        {"cmdDown", true, true, false, false},
        {"cmdNew", true, true, false, false},       {"cmdSearch", true, true, false, false},
        {"cmdEdit", false, true, false, false},     {"cmdDelete", false, true, false, false},
        {"CmdPrint", false, true, false, false},    {"cmdSave", false, false, true, true},
        {"cmdSavePrint", false, false, true, true}, {"cmdCancel", true, true, true, true},
        {"cmdClose", true, true, true, true},       {"DTPDate", false, false, true, true},
        {"TxtParty", false, false, true, true},     {"CboCustomer", false, false, true, true},
        {"txtRmk", false, false, true, true},       {"DTPLRDate", false, false, true, true},
        {"Fg", false, true, true, true},            {"CmdLink", false, false, true, false},
        {"CmdSelComp", false, false, true, true},   {"TxtDCNo", false, false, false, false},
    };
    auto check = [&](const char* mode, auto pick) {
        for (const ModeRow& r : table) {
            auto* c = w->findChild<QWidget*>(QLatin1String(r.control));
            ASSERT_NE(c, nullptr) << r.control;
            EXPECT_EQ(c->isEnabled(), pick(r)) << mode << " " << r.control;
        }
        EXPECT_TRUE(w->LblNet->isEnabled());
        EXPECT_TRUE(w->lblNote->isEnabled());
    };
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    check("idle", [](const ModeRow& r) { return r.idle; });
    w->BrowseNextDocument();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    check("shown", [](const ModeRow& r) { return r.shown; });
    w->EditDocument();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    check("edit", [](const ModeRow& r) { return r.edit; });
    w->CancelDocument();
    prompts.answer(prompt::Answer::Yes);
    w->NewDocument();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    check("new", [](const ModeRow& r) { return r.fresh; });
}

TEST_F(DC164FrameTest, NumberingFindsTheSeriesWhateverCaseAndBlanks)
{
    storeSeries();
    open();
    // ResetForm proposes the prefix of the latest challan; leaving the prefix box proposes a number.
    for (const auto& [prefix, next] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral(" dc"), QStringLiteral("4")},
             {QStringLiteral("XY "), QStringLiteral("2")},
             {QStringLiteral("NEW"), QStringLiteral("1")},
             {QString(), QStringLiteral("1")}}) {
        focus(w->TxtDocPrefix);
        w->TxtDocPrefix->setText(prefix);
        enter();
        EXPECT_EQ(w->TxtDocNo->text(), next) << prefix.toStdString();
    }

    // A number of the series shows that challan; the typed prefix is compared trimmed, in capitals.
    focus(w->TxtDocPrefix);
    w->TxtDocPrefix->setText(QStringLiteral("dc"));
    enter();
    w->TxtDocNo->setText(QStringLiteral("1"));
    enter();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->lngTrnId(), ids[1]);
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("dc "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan"));

    // A free number asks; No keeps the shown challan with its own number and the focus in the box.
    focus(w->TxtDocNo);
    w->TxtDocNo->setText(QStringLiteral("77"));
    prompts.answer(prompt::Answer::No);
    enter();
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new delivery challan?"));
    EXPECT_EQ(focused(), w->TxtDocNo);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lngTrnId(), ids[1]);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);

    // Emptying the number clears the window and puts the latest prefix back.
    w->TxtDocNo->clear();
    enter();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_EQ(w->lngTrnId(), 0);
    EXPECT_EQ(w->TxtDocPrefix->text(), QStringLiteral("DC"));
    EXPECT_EQ(w->Fg->rows(), 2);

    // New answered No changes nothing; Yes enters new mode with the proposed number.
    prompts.answer(prompt::Answer::No);
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdNew, Qt::LeftButton);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("4"));
    EXPECT_TRUE(w->isNewDoc());
}

TEST_F(DC164FrameTest, BrowsingWalksTheSeriesInIdOrder)
{
    storeSeries();
    open();
    auto shown = [&] { return w->lngTrnId(); };

    browseFrom(QStringLiteral("DC"), QString());
    w->BrowseNextDocument();
    EXPECT_EQ(shown(), ids[0]);
    w->BrowseNextDocument();
    EXPECT_EQ(shown(), ids[1]);
    w->BrowseNextDocument();
    EXPECT_EQ(shown(), ids[2]);
    prompts.clear();
    w->BrowseNextDocument();
    EXPECT_EQ(shown(), ids[2]);
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Last DC of the series"));
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    w->BrowsePrevDocument();
    w->BrowsePrevDocument();
    EXPECT_EQ(shown(), ids[0]);
    w->BrowsePrevDocument();
    EXPECT_EQ(prompts.last().text, QStringLiteral("First DC of the series"));
    EXPECT_EQ(shown(), ids[0]);

    struct Start {
        QString number;
        bool forward;
        int expect;   // index into ids
    };
    const std::vector<Start> starts = {
        {QStringLiteral("1"), true, 2},   // found (id 2): the one after it
        {QStringLiteral("1"), false, 0},  // and the one before it
        {QStringLiteral("3"), true, 0},   // the last one: past the end goes to the first
        {QStringLiteral("2"), false, 0},  // the first one: before the start goes to the first
        {QStringLiteral("99"), true, 0},  // not in the set: the first
        {QStringLiteral("99"), false, 0},
    };
    for (const Start& s : starts) {
        browseFrom(QStringLiteral("DC"), s.number);
        prompts.clear();
        s.forward ? w->BrowseNextDocument() : w->BrowsePrevDocument();
        EXPECT_EQ(shown(), ids[static_cast<std::size_t>(s.expect)]) << s.number.toStdString() << s.forward;
        EXPECT_TRUE(prompts.empty());
    }

    // An empty prefix walks every challan of the company and year.
    browseFrom(QString(), QString());
    std::vector<long> walked;
    for (int i = 0; i < 4; ++i) {
        w->BrowseNextDocument();
        walked.push_back(shown());
    }
    EXPECT_EQ(walked, ids);

    // A series without challans.
    browseFrom(QStringLiteral("ZZ"), QString());
    prompts.clear();
    w->BrowseNextDocument();
    EXPECT_EQ(prompts.last().text, QStringLiteral("No records"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Search DC"));
    EXPECT_FALSE(w->browseOpen());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
}

TEST_F(DC164FrameTest, ArrowsAndPageKeysFromThePrefixBox)
{
    storeSeries();
    open();
    // Clicking the arrow while in the prefix box leaves it first: a free number is proposed, so the
    // walk starts at the first challan.
    focus(w->TxtDocPrefix);
    w->TxtDocPrefix->setText(QStringLiteral("DC"));
    w->TxtDocNo->setText(QStringLiteral("1"));
    QTest::mouseClick(w->cmdUp, Qt::LeftButton);
    EXPECT_EQ(w->lngTrnId(), ids[0]);

    // PageUp and PageDown leave nothing: they start from the number in the box.
    browseFrom(QStringLiteral("DC"), QStringLiteral("1"));
    focus(w->TxtDocPrefix);
    QTest::keyClick(w->TxtDocPrefix, Qt::Key_PageUp);
    EXPECT_EQ(w->lngTrnId(), ids[2]);
    QTest::keyClick(w->TxtDocPrefix, Qt::Key_PageDown);
    EXPECT_EQ(w->lngTrnId(), ids[1]);
}

TEST_F(DC164FrameTest, BrowsingPassesOverAChallanDeletedElsewhere)
{
    storeSeries();
    open();
    browseFrom(QStringLiteral("DC"), QString());
    w->BrowseNextDocument();
    ChallanStore other;
    ASSERT_TRUE(other.DeleteDocument(ids[1]));
    w->BrowseNextDocument();
    EXPECT_EQ(w->lngTrnId(), ids[2]);
}

TEST_F(DC164FrameTest, SearchShowsThePickOrTheChallanShownBefore)
{
    storeSeries();
    open();
    searchAnswer = ids[2];
    QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    EXPECT_EQ(searchedKind, 164);
    EXPECT_EQ(w->lngTrnId(), ids[2]);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("3"));
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColCode), QStringLiteral("SH-25"));

    // Cancelled: the challan shown before is read again, with its own number back in the box.
    w->TxtDocNo->setText(QStringLiteral("12"));
    searchAnswer = 0;
    w->SearchDocument();
    EXPECT_EQ(w->lngTrnId(), ids[2]);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("3"));

    // Cancelled with nothing shown: the number box is emptied and the prefix box gets the focus.
    w->CancelDocument();
    w->TxtDocNo->setText(QStringLiteral("5"));
    w->SearchDocument();
    EXPECT_TRUE(w->TxtDocNo->text().isEmpty());
    EXPECT_EQ(focused(), w->TxtDocPrefix);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
}

TEST_F(DC164FrameTest, PrintHandsTheShownChallanToThePrintDialog)
{
    storeSeries();
    open();
    searchAnswer = ids[2];
    w->SearchDocument();
    w->TxtDocNo->setText(QStringLiteral("9"));
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    EXPECT_EQ(w->TxtDocNo->text(), QStringLiteral("3"));
    ASSERT_EQ(printed.shown.size(), 1u);
    EXPECT_EQ(printed.shown[0].callDocId, 164);
    EXPECT_EQ(printed.shown[0].printTrnId, ids[2]);
    EXPECT_EQ(printed.shown[0].amtWords, AmtInWords(210, 0));
    EXPECT_EQ(printed.shown[0].window, QStringLiteral("frmDC164"));

    // Save & Print: printed only after a committed save, with what the save set.
    printed.shown.clear();
    w->CancelDocument();
    prompts.answer(prompt::Answer::Yes);
    w->NewDocument();
    QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton);   // refused: no party
    EXPECT_EQ(prompts.last().text, QStringLiteral("Please select the account."));
    EXPECT_TRUE(printed.shown.empty());
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("PL-CI"));
    QTest::mouseClick(w->cmdSavePrint, Qt::LeftButton);
    ASSERT_EQ(printed.shown.size(), 1u);
    const long saved = gcnYear->query("SELECT max(SPId) FROM SP").at(0, 0).toInt();
    EXPECT_EQ(printed.shown[0].printTrnId, saved);
    EXPECT_EQ(printed.shown[0].amtWords, AmtInWords(640, 0));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
}

TEST_F(DC164FrameTest, WithoutThePrintDialogsPrintSaysThatNothingIsPrinted)
{
    // The hook a window has before the program puts the report dialogs in.
    DocumentServices().showPrintDialog = saved().showPrintDialog;
    storeSeries();
    QDir(folder()).mkpath(QStringLiteral("Reports"));
    QFile rpt(QDir(folder()).filePath(QStringLiteral("Reports/RptDC164.html")));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.close();
    open();
    searchAnswer = ids[2];
    w->SearchDocument();
    prompts.clear();
    QTest::mouseClick(w->CmdPrint, Qt::LeftButton);
    EXPECT_TRUE(runner.requests().empty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("nothing was printed"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("document id 164"))) << prompts.last().text.toStdString();
}

TEST_F(DC164FrameTest, CancelDropsWhatWasTypedAndCloseAsks)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    // Cancel does not cause validation: a refused party code does not hold it back.
    focus(w->TxtParty);
    w->TxtParty->setText(QStringLiteral("NOPE"));
    prompts.clear();
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_TRUE(w->TxtParty->text().isEmpty());
    EXPECT_EQ(w->Fg->rows(), 2);
    EXPECT_TRUE(w->LblNet->text().isEmpty());
    EXPECT_EQ(focused(), w->TxtDocPrefix);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP").at(0, 0).toInt(), 0);

    // Escape asks; No keeps the window, Yes closes it. Nothing is being typed: no default.
    prompts.answer(prompt::Answer::No);
    QTest::keyClick(w->TxtDocPrefix, Qt::Key_Escape);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(prompts.last().title, prompt::kAppTitle);
    EXPECT_FALSE(prompts.last().defaultButton.has_value());
    EXPECT_TRUE(w->isVisible());
    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DC164FrameTest, EscapeOnAnOpenListOrEditorClosesOnlyThatAndEnterKeepsATypedChallan)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));

    // The floating editor of a cell.
    typeCell(1, frmDC164::ColQty, QStringLiteral("7"), false);
    ASSERT_NE(w->Fg->openEditor(), nullptr);
    prompts.clear();
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(w->Fg->openEditor(), nullptr);

    // A dropped list.
    focus(w->CboCustomer);
    w->CboCustomer->showPopup();
    QCoreApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Escape, then Enter on the question: the challan being typed stays.
    prompts.pressEnter();
    QTest::keyClick(focused(), Qt::Key_Escape);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to Quit?"));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::New);
    EXPECT_EQ(w->challan().lines.size(), 1u);
}

TEST_F(DC164FrameTest, SpaceInTheDateNeverLeavesTheChallanUndated)
{
    open();
    startNew();
    pickParties();
    typeCell(1, frmDC164::ColCode, QStringLiteral("BR-6204"));
    const QDate date = w->DTPDate->date();
    const QString rate = w->Fg->text(1, frmDC164::ColRate);
    ASSERT_FALSE(rate.isEmpty());
    prompts.clear();

    focus(w->DTPDate);
    QTest::keyClick(w->windowHandle(), Qt::Key_Space);
    QCoreApplication::processEvents();
    QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->DTPDate->date(), date);
    EXPECT_EQ(w->Fg->text(1, frmDC164::ColRate), rate);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(DC164FrameTest, ShownChallanIgnoresGridKeysAndLinkedOneSaysSo)
{
    storeSeries();
    gcnYear->execute("UPDATE SP SET SttsId = '2' WHERE SPId = ?", {ids[2]});
    open();
    searchAnswer = ids[0];
    w->SearchDocument();
    focus(w->Fg);
    w->Fg->moveTo(1, frmDC164::ColQty);
    QTest::keyClicks(w->Fg, QStringLiteral("9"));
    EXPECT_EQ(w->Fg->openEditor(), nullptr);
    w->Fg->moveTo(1, frmDC164::ColCode);
    QTest::keyClick(w->Fg, Qt::Key_Delete);
    EXPECT_EQ(w->Fg->rows(), 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan"));

    searchAnswer = ids[2];
    w->SearchDocument();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delivery Challan  (Linked)"));
    EXPECT_TRUE(w->isLinkedDoc());
    // A linked challan cannot be edited; the refusal comes before the password.
    prompts.clear();
    w->EditDocument();
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(passwordAsks, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("This document has  adjusted against some other document. Hence "
                                                  "can't Edit.\nInstead Delete & Add New document."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
}

TEST_F(DC164FrameTest, EditSavesInPlaceAndDeleteAsksThePassword)
{
    storeSeries();
    open();
    searchAnswer = ids[0];
    w->SearchDocument();
    passwordOk = false;
    w->EditDocument();
    EXPECT_EQ(passwordAsks, 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    passwordOk = true;
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_FALSE(w->challan().isNew);
    typeCell(1, frmDC164::ColQty, QStringLiteral("5"));
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT Qty FROM SPDet WHERE SPId = ?", {ids[0]}).at(0, 0).toDouble(), 5);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP").at(0, 0).toInt(), 4);

    w->SearchDocument();
    prompts.pressEnter();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Are you sure to delete this DC?"));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP WHERE SPId = ?", {ids[0]}).at(0, 0).toInt(), 1)
        << "Enter answers No";
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    prompts.answer(prompt::Answer::Yes);
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP WHERE SPId = ?", {ids[0]}).at(0, 0).toInt(), 0);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
}

// A challan that an excise invoice bills by its number: Edit says so before the password is asked,
// Delete after it. One billed while it is open for edit is refused at Save, and the window keeps
// what was typed.
TEST_F(DC164FrameTest, AChallanBilledByItsNumberIsNeitherEditedNorDeleted)
{
    const QString noEdit = QStringLiteral("Can't Edit. Sales invoice is prepared from this DC.");
    storeSeries();
    const auto bill = [](long invoiceId, int docId, long challanId) {
        gcnYear->execute("INSERT INTO SP (SPId, DocId, DCGRN, NewId, OldId) VALUES (?, ?, ?, ?, ?)",
                         {invoiceId, docId, challanId, gNewId, gOldId});
    };
    bill(50, 161, ids[0]);
    open();
    searchAnswer = ids[0];
    w->SearchDocument();
    prompts.clear();
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);
    EXPECT_EQ(passwordAsks, 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, noEdit);
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);

    prompts.clear();
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(passwordAsks, 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Can't Delete. Sales invoice is prepared from this DC."));
    EXPECT_EQ(gcnYear->query("SELECT count(*) FROM SP WHERE SPId = ?", {ids[0]}).at(0, 0).toInt(), 1);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Shown);

    // Open for edit when another clerk's invoice comes to bill it.
    searchAnswer = ids[1];
    w->SearchDocument();
    QTest::mouseClick(w->cmdEdit, Qt::LeftButton);
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    typeCell(1, frmDC164::ColQty, QStringLiteral("5"));
    bill(51, 165, ids[1]);
    prompts.clear();
    QTest::mouseClick(w->cmdSave, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, noEdit);
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_DOUBLE_EQ(w->challan().lines.at(0).qty, 5);
    EXPECT_DOUBLE_EQ(gcnYear->query("SELECT Qty FROM SPDet WHERE SPId = ?", {ids[1]}).at(0, 0).toDouble(), 2);
}

TEST_F(DC164FrameTest, AfterADeleteTheWalkGoesOnFromTheGapItLeft)
{
    storeSeries();
    open();
    browseFrom(QStringLiteral("DC"), QString());
    w->BrowseNextDocument();
    w->BrowseNextDocument();
    ASSERT_EQ(w->lngTrnId(), ids[1]);
    prompts.answer(prompt::Answer::Yes);
    w->DeleteClicked();
    ASSERT_EQ(gcnYear->query("SELECT count(*) FROM SP WHERE SPId = ?", {ids[1]}).at(0, 0).toInt(), 0);
    ASSERT_TRUE(w->browseOpen());
    // The deleted challan's successor comes next, its predecessor before.
    w->BrowseNextDocument();
    EXPECT_EQ(w->lngTrnId(), ids[2]);
    w->BrowsePrevDocument();
    EXPECT_EQ(w->lngTrnId(), ids[0]);

    // Deleting the last of the series: a step back shows the one before it.
    w->BrowseNextDocument();
    ASSERT_EQ(w->lngTrnId(), ids[2]);
    prompts.answer(prompt::Answer::Yes);
    w->DeleteClicked();
    w->BrowsePrevDocument();
    EXPECT_EQ(w->lngTrnId(), ids[0]);
}

// A second connection holds the year file's exclusive lock, so every read of the window's fails
// after its (shortened) wait.
class LockedYearFile {
public:
    explicit LockedYearFile(const QString& path)
        : cn_(db::Connection::open(path.toStdString(), ProgramFolderTest::kPassword))
    {
        cn_->execute("BEGIN EXCLUSIVE");
    }
    ~LockedYearFile() { cn_->execute("ROLLBACK"); }

private:
    db::ConnectionPtr cn_;
};

TEST_F(DC164FrameTest, AChallanThatCannotBeReadIsNeverTakenForAbsent)
{
    storeSeries();
    open();
    browseFrom(QStringLiteral("DC"), QString());
    w->BrowseNextDocument();
    ASSERT_EQ(w->lngTrnId(), ids[0]);
    gcnYear->setBusyTimeout(50);
    {
        LockedYearFile lock(gYearDbPath);
        prompts.clear();
        w->BrowseNextDocument();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.startsWith(QStringLiteral("The document could not be read.")));
        EXPECT_TRUE(prompts.last().text.contains(QFileInfo(gYearDbPath).fileName()));
        EXPECT_EQ(w->lngTrnId(), ids[0]);

        // Its number is not offered as a new challan.
        w->CancelDocument();
        w->TxtDocPrefix->setText(QStringLiteral("DC"));
        w->TxtDocNo->setText(QStringLiteral("1"));
        prompts.clear();
        EXPECT_FALSE(w->LoadDocumentByNo());
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_NE(prompts.last().text, QStringLiteral("Do you want to add new delivery challan?"));
        EXPECT_EQ(w->mode(), DocumentWindow::Mode::Idle);
    }
    // Once the file is free the walk picks up where it stood: nothing was skipped.
    browseFrom(QStringLiteral("DC"), QString());
    w->BrowseNextDocument();
    w->BrowseNextDocument();
    EXPECT_EQ(w->lngTrnId(), ids[1]);
}

TEST_F(DC164FrameTest, ACopyNeverComesIntoADrawnOnChallanAndNoDateOutsideTheYearIsSaved)
{
    storeSeries();
    // The challan's definitions let a drawn-on challan be edited (not deleted).
    gcnMaster->execute("UPDATE AgQDef SET BaseEdit = '1' WHERE DocType1 = '1' AND DocId1 = 164");
    // A draw on DC/2 (ids[0]) through the demo's challan -> invoice definition.
    {
        db::Transaction t(*gcnYear);
        LinkPosting links(*gcnYear, gNewId, gOldId, 0, 1);
        LinkDocument inv;
        inv.docType = DocTypeSP;
        inv.trnId = 900;
        inv.docId = 165;
        inv.docDate = gFrDt.addDays(6);
        links.writeDrawHeader(inv, 3, 0);
        links.addDrawnLine(OffersOf(*gcnYear, gNewId, gOldId, DocTypeSP, ids[0]).at(0), {1, 1, 1, 50, QString()});
        t.commit();
    }
    open();
    searchAnswer = ids[0];
    w->SearchDocument();
    w->EditDocument();
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_FALSE(w->DTPDate->isEnabled());
    EXPECT_FALSE(w->TxtParty->isEnabled());
    EXPECT_FALSE(w->CmdSelComp->isEnabled());
    EXPECT_FALSE(w->TxtDCNo->isEnabled());
    w->CancelDocument();

    // An edit whose date was put outside the year (no field check ran) is refused at Save.
    searchAnswer = ids[1];
    w->SearchDocument();
    w->EditDocument();
    ASSERT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_TRUE(w->CmdSelComp->isEnabled());
    const QDate stored = w->DTPDate->date();
    focus(w->TxtCustomer);
    w->DTPDate->setDate(gToDt.addDays(1));
    prompts.clear();
    EXPECT_FALSE(w->SaveClicked());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Date is out of financial year"));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(w->mode(), DocumentWindow::Mode::Edit);
    EXPECT_EQ(gcnYear->query("SELECT DocDate FROM SP WHERE SPId = ?", {ids[1]}).at(0, 0).toDate(), stored);
}

TEST_F(DC164FrameTest, MenuOpensTheChallanWindow)
{
    RegisterChallanWindows();
    ASSERT_TRUE(shell::HasWindow(QStringLiteral("mnuDelCh1")));
    std::unique_ptr<QWidget> form(shell::CreateRegisteredWindow(QStringLiteral("mnuDelCh1"), nullptr));
    ASSERT_NE(qobject_cast<frmDC164*>(form.get()), nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmDC164"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Delivery Challan"));
}

} // namespace

namespace {

TEST(DC164NoCompany, WithoutACompanyTheWindowFindsNothingAndSavesNothing)
{
    ResetGlobals();
    prompt::ScriptedPrompt prompts;
    frmDC164 form;
    EXPECT_EQ(form.mode(), DocumentWindow::Mode::Idle);
    EXPECT_TRUE(form.TxtDocPrefix->text().isEmpty());
    EXPECT_EQ(form.CboParty->count(), 0);

    form.BrowseNextDocument();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No records"));
    EXPECT_EQ(form.mode(), DocumentWindow::Mode::Idle);

    form.TxtDocNo->setText(QStringLiteral("1"));
    prompts.answer(prompt::Answer::Yes);
    EXPECT_TRUE(form.LoadDocumentByNo());
    EXPECT_EQ(prompts.last().text, QStringLiteral("Do you want to add new delivery challan?"));
    ASSERT_EQ(form.mode(), DocumentWindow::Mode::New);
    EXPECT_FALSE(form.SaveClicked());
    EXPECT_EQ(form.mode(), DocumentWindow::Mode::New);
}

} // namespace

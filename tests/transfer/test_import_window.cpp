// The import window: its boxes, its refusals, the choice of the source (the program folder through
// "Select from Current Location", another installation through the folder chooser and its
// password), the folder locked after a pick, a whole run that closes the window, a failure told at
// the end, and the menu that opens it under the user's rights.

#include "ImportTestSupport.h"

#include "frmImport.h"

#include "ShellTestSupport.h"
#include "SubMainSal.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace importer;

namespace {

// Fixture for the import window. It swaps the ImportServices hooks for fakes that record every
// call and return what the test sets up. folderToChoose is the folder the chooser returns, and
// pick is the company and year the picker writes into gSelCompId and gSelYearId, with {0, 0}
// acting as a cancelled pick.
class ImportWindowTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // A copy is kept before the hooks are replaced, so TearDown can put the real hooks back
        // for the next test.
        saved = ImportServices();
        auto& s = ImportServices();
        s.chooseFolder = [this](QWidget*, const QString& start) {
            ++folderQuestions;
            starts << start;
            return folderToChoose;
        };
        s.askPassword = [this](const QString& file) -> std::optional<QString> {
            asked << file;
            return kSourcePassword;
        };
        // The picker must always be handed a read-only system connection. The EXPECT fails the
        // test at the very call that breaks this rule.
        s.pickCompanyYear = [this](QWidget*, db::ConnectionPtr sys, const QString& caption) {
            pickerCaptions << caption;
            pickedFrom << QString::fromStdString(sys->path());
            EXPECT_TRUE(sys->readOnly());
            gSelCompId = pick.first;
            gSelYearId = pick.second;
        };
        window = new frmImport;
        window->show();
    }

    void TearDown() override
    {
        // The QPointer turns null once the window has been deleted after closing. Deleting a null
        // pointer does nothing, so this is fine whether or not the window closed.
        delete window.data();
        ImportServices() = saved;
        ImportTest::TearDown();
    }

    // The click lands at (5, 5), a point inside the button.
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Chooses the other installation's folder, with company 1 and year 1, in a single click of the
    // select button.
    void chooseOtherInstallation()
    {
        folderToChoose = sourceDir.path();
        pick = {1, 1};
        click(window->CmdSelComp);
    }

    // Closing the window schedules it for deferred deletion. Flushing those events is what lets
    // the QPointer turn null before it is checked.
    bool windowClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    ImportWindowServices saved;
    QPointer<frmImport> window;
    QString folderToChoose;
    int folderQuestions = 0;
    std::pair<int, int> pick{0, 0};
    QStringList pickerCaptions, pickedFrom, starts;
};

// The window opens with both boxes unticked and both progress bars hidden, at a fixed size.
// Ticking Transactions also ticks Masters, unticking Transactions leaves Masters ticked, and
// unticking Masters unticks Transactions.
TEST_F(ImportWindowTest, StartsWithBothBoxesUntickedAndTransactionsBringsTheMasters)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import Product"));
    EXPECT_FALSE(window->ChMaster->isChecked());
    EXPECT_FALSE(window->chTrans->isChecked());
    EXPECT_TRUE(window->PrgBar1->isHidden());
    EXPECT_TRUE(window->PrgBar2->isHidden());
    EXPECT_EQ(window->PrgBar1->orientation(), Qt::Vertical);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "no maximise button";
    click(window->chTrans);
    EXPECT_TRUE(window->ChMaster->isChecked());
    click(window->chTrans);
    EXPECT_TRUE(window->ChMaster->isChecked()) << "unticking Transactions leaves Masters";
    click(window->ChMaster);
    EXPECT_FALSE(window->chTrans->isChecked());
}

// OK with no source chosen shows a single information prompt. It writes no log and leaves the
// window open.
TEST_F(ImportWindowTest, OkBeforeASourceIsChosenSaysSoAndWritesNoLog)
{
    click(window->CmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No Company to import data."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_FALSE(windowClosed());
}

// A folder without the system database is refused with a critical prompt before the picker is ever
// shown. The refused folder is neither displayed nor remembered, so the next chooser still opens
// at the program folder.
TEST_F(ImportWindowTest, AFolderWithoutTheSystemDatabaseIsRefusedBeforeThePicker)
{
    QTemporaryDir empty;
    folderToChoose = empty.path();
    click(window->CmdSelComp);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Database files not found in the Selected path."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_TRUE(pickerCaptions.isEmpty());
    EXPECT_EQ(window->source(), nullptr);
    EXPECT_TRUE(window->ChCurrent->isEnabled()) << "the folder is not locked";
    // Nothing else changes: the refused folder is neither shown nor where the chooser opens next.
    EXPECT_TRUE(window->Dir1->text().isEmpty()) << window->Dir1->text().toStdString();
    EXPECT_TRUE(window->strAppPath().isEmpty());
    chooseOtherInstallation();
    ASSERT_NE(window->source(), nullptr);
    // Both chooser calls start at the program folder. The refused folder did not become the
    // starting point for the next one.
    EXPECT_EQ(starts, (QStringList{gAppPath, gAppPath}));
    EXPECT_EQ(window->Dir1->text(), QDir::toNativeSeparators(sourceDir.path()));
}

// The password hook returns an empty string, not nothing at all. The window must treat that as no
// password given: one information prompt, no picker, no source.
TEST_F(ImportWindowTest, AnEmptyPasswordIsToldAsNoPasswordGivenAndLocksNothing)
{
    ImportServices().askPassword = [](const QString&) { return std::optional<QString>(QString()); };
    folderToChoose = sourceDir.path();
    pick = {1, 1};
    click(window->CmdSelComp);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text,
              QStringLiteral("No database password was given, so the files of the selected folder were not opened."));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_TRUE(pickerCaptions.isEmpty());
    EXPECT_EQ(window->source(), nullptr);
    EXPECT_TRUE(window->ChCurrent->isEnabled()) << "the folder is not locked";
}

// Company 7 has no M7.sdb in the source folder. The critical prompt names that file, and nothing
// is chosen, locked or shown.
TEST_F(ImportWindowTest, ACompanyWhoseMasterFileIsMissingIsToldByNameAndLocksNothing)
{
    folderToChoose = sourceDir.path();
    pick = {7, 1};
    click(window->CmdSelComp);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("M7.sdb"))) << prompts.last().text.toStdString();
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_EQ(window->source(), nullptr);
    EXPECT_TRUE(window->ChCurrent->isEnabled());
    EXPECT_TRUE(window->lblCompName->text().isEmpty());
    EXPECT_TRUE(window->Dir1->text().isEmpty()) << window->Dir1->text().toStdString();
}

// Each click of ChCurrent toggles whether Dir1 is enabled. The third click leaves the program
// folder selected, so the select button goes straight to the picker without asking for a folder or
// a password.
TEST_F(ImportWindowTest, TheCurrentLocationIsTheProgramFolderAndAPickLocksTheFolder)
{
    click(window->ChCurrent);
    EXPECT_FALSE(window->Dir1->isEnabled());
    click(window->ChCurrent);
    EXPECT_TRUE(window->Dir1->isEnabled());
    click(window->ChCurrent);

    // A pick of {0, 0} is a cancel. The picker is shown, but no source is set and nothing is
    // locked.
    pick = {0, 0};
    click(window->CmdSelComp);
    EXPECT_EQ(folderQuestions, 0) << "the program folder needs no choosing";
    EXPECT_EQ(pickerCaptions, QStringList{QStringLiteral("Select Company & Financial Year")});
    EXPECT_EQ(window->source(), nullptr);
    EXPECT_TRUE(window->ChCurrent->isEnabled()) << "a cancelled pick locks nothing";

    pick = {1, 2};
    click(window->CmdSelComp);
    ASSERT_NE(window->source(), nullptr);
    EXPECT_EQ(window->strAppPath(), gAppPath);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(window->source()->master->readOnly());
    const QString caption = window->lblCompName->text();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Demo Engineering Works  \n (From "))) << caption.toStdString();
    // After a pick, the folder controls are locked but the select button stays usable. Another
    // company or year of the same folder can still be chosen.
    EXPECT_FALSE(window->ChCurrent->isEnabled());
    EXPECT_FALSE(window->Dir1->isEnabled());
    EXPECT_TRUE(window->CmdSelComp->isEnabled());

    // Another year of the same folder; then a cancelled pick keeps it whole.
    pick = {1, 1};
    click(window->CmdSelComp);
    EXPECT_EQ(window->source()->yearId, 1);
    const QString first = window->lblCompName->text();
    EXPECT_NE(first, caption);
    pick = {0, 0};
    click(window->CmdSelComp);
    EXPECT_EQ(window->source()->yearId, 1);
    EXPECT_EQ(window->lblCompName->text(), first);
    EXPECT_EQ(folderQuestions, 0);
    // Four picker calls in all: two here and two in the year change below, with no prompt at any
    // point.
    EXPECT_EQ(pickedFrom.size(), 4);
    EXPECT_TRUE(prompts.empty());
}

// One account and one challan (number 7) are placed in the other installation. The folder and
// password are asked once, a second pick reuses them, and OK runs the import with no prompt and
// closes the window.
TEST_F(ImportWindowTest, OkRunsTheImportFromAnotherInstallationWritesTheLogAndClosesTheWindow)
{
    auto m = sourceFile("M1.sdb");
    Insert(*m, "ActMst", {{"ActId", 40}, {"NewId", 1}, {"ActName", "Himalaya Traders"}, {"ActGrpId", 4}});
    AddSourceChallan(*sourceFile("T11.sdb"), QStringLiteral("DC"), 7, gFrDt, 40, {{1, 3, 95, 1, 1}});
    const auto sourceBefore = FolderHashes(sourceDir.path());

    chooseOtherInstallation();
    EXPECT_EQ(folderQuestions, 1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("DERIZUR.MDB")});
    EXPECT_EQ(window->Dir1->text(), QDir::toNativeSeparators(sourceDir.path()));
    click(window->CmdSelComp);
    EXPECT_EQ(folderQuestions, 1) << "the folder stays once a company of it was chosen";
    EXPECT_EQ(asked.size(), 1);

    window->chTrans->setChecked(true);
    // Masters is unticked after Transactions is ticked. The run must still import the account the
    // challan refers to.
    window->ChMaster->setChecked(false);   // "Transactions" still brings the masters
    click(window->CmdOk);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_TRUE(windowClosed());

    const long party = static_cast<long>(Scalar(*gcnMaster, "SELECT ActId FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt());
    EXPECT_GT(party, 0);
    EXPECT_EQ(Scalar(*gcnYear, "SELECT Act1Id FROM SP WHERE DocNo = 7").toInt(), party);
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Accounts Merged : 1")));
    EXPECT_EQ(lines.back(), QStringLiteral("DC164 Merged : 1"));
    EXPECT_EQ(FolderHashes(sourceDir.path()), sourceBefore);
}

// The products trigger makes the run fail at "Products". A single critical prompt tells the phase,
// the reason and what stays, the window still closes, and the account imported in an earlier phase
// remains.
TEST_F(ImportWindowTest, AFailedPhaseIsToldAtTheEndWithWhatStays)
{
    auto m = sourceFile("M1.sdb");
    Insert(*m, "ActMst", {{"ActId", 40}, {"NewId", 1}, {"ActName", "Himalaya Traders"}, {"ActGrpId", 4}});
    Insert(*m, "PrdMst", {{"PrdId", 40}, {"NewId", 1}, {"PrdName", "Bearing Housing"}});
    gcnMaster->execute("CREATE TRIGGER refuse_products BEFORE INSERT ON PrdMst "
                       "BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    chooseOtherInstallation();
    window->ChMaster->setChecked(true);
    click(window->CmdOk);
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.last().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The import stopped at \"Products\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("products are locked"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("What was imported before it stays"))) << text.toStdString();
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt(), 1);
}

class ImportMenuTest : public ShellTest {};

// Running the menu item twice leaves a single sub-window titled "Import Product". The second call
// does not open another window, and the window opens with no source chosen.
TEST_F(ImportMenuTest, ImportDateOpensTheImportWindowOnceForAUserWithTheRight)
{
    RegisterImportWindow();
    MDISal& main = asSuperUser(1);
    ASSERT_TRUE(menuEnabled("mnuImpDat1"));
    main.RunMenu("mnuImpDat1");
    main.RunMenu("mnuImpDat1");
    QStringList titles;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        titles << sub->windowTitle();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Import Product")});
    EXPECT_EQ(main.findChild<frmImport*>()->source(), nullptr);
    EXPECT_FALSE(shown(QStringLiteral("The window \"Import Date\" is not available in this version of the program.")));
}

TEST_F(ImportMenuTest, TheMenuFollowsTheUsersRights)
{
    RegisterImportWindow();
    loggedIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
    EXPECT_FALSE(menuEnabled("mnuImpDat1")) << "the demo clerk has no right to it";
}

// The inserted UserRights row grants "mnuImpDat1" with rights '1'. After the clerk logs in, the
// item is enabled and opens the window.
TEST_F(ImportMenuTest, AUserGivenTheRightOpensTheWindow)
{
    RegisterImportWindow();
    OpenDatabase(folder() + "/S1.sdb")
        ->execute("INSERT INTO UserRights (UserRightsId, NewId, UserId, SecCd, MdlName, MenuName, Rights) VALUES "
                  "(100, 1, 1, 'Marovik KALTRA-ERP (Sales) 2.1', 'x', 'mnuImpDat1', '1')");
    MDISal& main = loggedIn(QStringLiteral("clerk"), QStringLiteral("clerk"));
    ASSERT_TRUE(menuEnabled("mnuImpDat1"));
    main.RunMenu("mnuImpDat1");
    EXPECT_NE(main.findChild<frmImport*>(), nullptr);
}

} // namespace

// The merge window: its boxes, its refusals, the choice of the source through the folder dialog,
// the password question and the picker, and a whole run from another installation.

#include "MergeTestSupport.h"

#include "frmMergeWIP.h"

#include "Globals.h"
#include "ShellTestSupport.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

using namespace merge;

namespace {

// Each test opens company 1 and copies the demo installation with its own key, adding one account
// and one product the demo lacks. The window's folder chooser, password question and company-year
// picker are replaced by stubs driven by folderToChoose, passwordToGive and pick. The stubs record
// starts, asked and pickerCaptions.
class MergeWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        // Copies the global services so TearDown can put back the real ones.
        saved = MergeServices();
        ASSERT_TRUE(sourceDir.isValid());
        CopyDemoInstallation(sourceDir.path(), kSourcePassword);
        // These inserts run without a transaction on the source's own key.
        auto m = db::Connection::open(QDir(sourceDir.path()).filePath(QStringLiteral("M1.sdb")).toStdString(),
                                      kSourcePassword.toStdString());
        Insert(*m, "ActMst", {{"ActId", 40}, {"NewId", 1}, {"ActName", "Himalaya Traders"}, {"ActGrpId", 4}});
        Insert(*m, "PrdMst", {{"PrdId", 40}, {"NewId", 1}, {"PrdName", "Bearing Housing"}});

        auto& s = MergeServices();
        // The chooser stub records the folder it opens on and returns folderToChoose.
        s.chooseFolder = [this](QWidget*, const QString& start) {
            starts << start;
            return folderToChoose;
        };
        // A passwordToGive left without a value makes the question count as cancelled.
        s.askPassword = [this](const QString& file) -> std::optional<QString> {
            asked << file;
            return passwordToGive;
        };
        // The picker stub writes pick into gSelCompId and gSelYearId; tests use pick {0, 0} to
        // stand for a cancelled pick. It also checks that the picker is handed a read-only system
        // connection.
        s.pickCompanyYear = [this](QWidget*, db::ConnectionPtr sys, const QString& caption) {
            pickerCaptions << caption;
            EXPECT_TRUE(sys->readOnly());
            gSelCompId = pick.first;
            gSelYearId = pick.second;
        };
        // window is a QPointer, so it becomes null once the window deletes itself.
        window = new frmMergeWIP;
        window->show();
    }

    void TearDown() override
    {
        // If the window has already been deleted, window.data() is null and nothing is deleted.
        delete window.data();
        MergeServices() = saved;
        ProgramFolderTest::TearDown();
    }

    void chooseSource()
    {
        folderToChoose = sourceDir.path();
        passwordToGive = kSourcePassword;
        pick = {1, 1};
        QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    }

    bool windowClosed()
    {
        // The window is deleted by a deferred delete, so those events must run before
        // window.isNull() can turn true.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }

    QString logPath() const { return QDir(gAppPath).filePath(QStringLiteral("DEzoza.log")); }

    MergeWindowServices saved;
    QTemporaryDir sourceDir;
    QPointer<frmMergeWIP> window;
    QString folderToChoose;
    std::optional<QString> passwordToGive;
    std::pair<int, int> pick{0, 0};
    QStringList asked, pickerCaptions, starts;
};

TEST_F(MergeWindowTest, TransactionsTicksMastersAndEveryDocumentBoxAndUntickingLeavesMasters)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Merge"));
    EXPECT_FALSE(window->ChMaster->isChecked());
    EXPECT_TRUE(window->Picture1->isHidden());
    EXPECT_TRUE(window->PrgBar1->isHidden());
    EXPECT_TRUE(window->PrgBar2->isHidden());
    // The click lands at (5, 5) so it hits the check box's indicator and toggles it.
    QTest::mouseClick(window->ChTrans, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(window->ChMaster->isChecked());
    for (QCheckBox* box : window->documentBoxes)
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    QTest::mouseClick(window->ChTrans, Qt::LeftButton, {}, QPoint(5, 5));
    // Unticking Transactions clears every document box but leaves Masters ticked.
    EXPECT_TRUE(window->ChMaster->isChecked());
    for (QCheckBox* box : window->documentBoxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    // "&&" is how a label shows one literal ampersand.
    EXPECT_EQ(window->documentBoxes[11]->text(), QStringLiteral("Sales Order && Schedule"));
}

TEST_F(MergeWindowTest, OkBeforeACompanyIsChosenSaysSoAndWritesNoLog)
{
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No Company to import data."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_FALSE(QFile::exists(logPath()));
    EXPECT_FALSE(windowClosed());
}

TEST_F(MergeWindowTest, AFolderWithoutTheSystemDatabaseIsRefusedBeforeThePicker)
{
    QTemporaryDir empty;
    folderToChoose = empty.path();
    // The empty folder is refused before any password question or picker.
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Database files not found in the Selected path."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_TRUE(pickerCaptions.isEmpty());
    EXPECT_EQ(window->source(), nullptr);
}

TEST_F(MergeWindowTest, ARefusedFolderChangesNothingOfTheChoiceNorTheFolderShown)
{
    chooseSource();
    ASSERT_NE(window->source(), nullptr);
    const QString caption = window->lblCompName->text();

    // A folder without the system database, then one whose password is not given.
    QTemporaryDir empty;
    folderToChoose = empty.path();
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("Database files not found in the Selected path."));
    QTemporaryDir other;
    CopyDemoInstallation(other.path(), QStringLiteral("a-third-installation"));
    folderToChoose = other.path();
    // With no answer value the password question counts as cancelled, so no message is shown.
    passwordToGive.reset();
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    EXPECT_EQ(prompts.shown().size(), 1u) << "a cancelled question is no refusal to tell";

    // Neither refused folder replaces the folder shown.
    for (const QString& refused : {empty.path(), other.path()})
        EXPECT_NE(window->Dir1->text(), QDir::toNativeSeparators(refused));
    EXPECT_EQ(window->Dir1->text(), QDir::toNativeSeparators(sourceDir.path()));
    EXPECT_EQ(window->source()->folder, sourceDir.path());
    EXPECT_EQ(window->lblCompName->text(), caption);
    EXPECT_EQ(pickerCaptions.size(), 1);
    // The chooser opens on the folder of the choice in force, never on a refused one.
    EXPECT_EQ(starts, (QStringList{gAppPath, sourceDir.path(), sourceDir.path()}));
}

TEST_F(MergeWindowTest, AChoiceStaysWholeWhenALaterPickIsCancelled)
{
    chooseSource();
    ASSERT_NE(window->source(), nullptr);
    EXPECT_EQ(asked, QStringList{QStringLiteral("DERIZUR.MDB")});
    EXPECT_EQ(pickerCaptions, QStringList{QStringLiteral("Select Company & Financial Year")});
    const QString caption = window->lblCompName->text();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Demo Engineering Works  \n (From "))) << caption.toStdString();
    EXPECT_EQ(window->Dir1->text(), QDir::toNativeSeparators(sourceDir.path()));

    // Another folder (this installation's own, no password asked), the picker cancelled.
    folderToChoose = gAppPath;
    // Choosing the program folder needs no password; pick {0, 0} cancels the picker.
    pick = {0, 0};
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    EXPECT_EQ(pickerCaptions.size(), 2);
    // asked stays at one, because the program folder opens with this installation's own key.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(window->source()->folder, sourceDir.path());
    EXPECT_EQ(window->lblCompName->text(), caption);
    EXPECT_EQ(window->Dir1->text(), QDir::toNativeSeparators(sourceDir.path()));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(MergeWindowTest, AWrongPasswordIsRefusedWithAMessageAndNothingIsWritten)
{
    const auto before = FolderHashes(gAppPath);
    folderToChoose = sourceDir.path();
    passwordToGive = QStringLiteral("not-the-password");
    pick = {1, 1};
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("password is wrong"))) << prompts.last().text.toStdString();
    // The message never repeats the password that was typed.
    EXPECT_FALSE(prompts.last().text.contains(QStringLiteral("not-the-password")));
    EXPECT_TRUE(pickerCaptions.isEmpty());
    EXPECT_EQ(window->source(), nullptr);
    // After the refusal there is still no source, so OK gives the "no company" message.
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No Company to import data."));
    EXPECT_EQ(FolderHashes(gAppPath), before);
}

TEST_F(MergeWindowTest, AnEmptyPasswordIsToldAsNoPasswordGivenAndAnotherTryMayFollow)
{
    const auto before = FolderHashes(gAppPath);
    folderToChoose = sourceDir.path();
    // An empty answer is told as no password given, with an Information icon, not as a wrong
    // password.
    passwordToGive = QString();
    pick = {1, 1};
    QTest::mouseClick(window->CmdSelComp, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text,
              QStringLiteral("No database password was given, so the files of the selected folder were not opened."));
    EXPECT_EQ(prompts.last().title, QStringLiteral("Validation Message"));
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Information);
    EXPECT_TRUE(pickerCaptions.isEmpty());
    EXPECT_EQ(window->source(), nullptr);
    EXPECT_EQ(FolderHashes(gAppPath), before);

    // A second try with the right password succeeds and adds no further message.
    chooseSource();
    EXPECT_EQ(prompts.shown().size(), 1u);
    ASSERT_NE(window->source(), nullptr);
}

TEST_F(MergeWindowTest, OkRunsTheMergeFromAnotherInstallationWritesTheLogAndClosesTheWindow)
{
    const auto sourceBefore = FolderHashes(sourceDir.path());
    chooseSource();
    window->ChTrans->setChecked(true);
    window->ChMaster->setChecked(false);   // "Transactions" still brings the masters
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    EXPECT_TRUE(windowClosed());

    EXPECT_EQ(Scalar(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt(), 1);
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT count(*) FROM PrdMst WHERE PrdName = 'Bearing Housing'").toInt(), 1);
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Both count lines sit between carriage-return line-feed pairs.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nAccounts Merged : 1\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nProducts Merged : 1\r\n")));
    EXPECT_EQ(FolderHashes(sourceDir.path()), sourceBefore);
}

TEST_F(MergeWindowTest, TheSourcesPasswordIsKeptNowhereInTheProgramFolder)
{
    chooseSource();
    ASSERT_EQ(asked, QStringList{QStringLiteral("DERIZUR.MDB")}) << "the password was given";
    window->ChTrans->setChecked(true);
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
    ASSERT_TRUE(windowClosed());
    ASSERT_TRUE(QFile::exists(logPath()));

    // Neither in the bytes of any file (the run log, the settings, a journal left behind) nor in any
    // value of a database file, read with this installation's key.
    const QByteArray password = kSourcePassword.toUtf8();
    int files = 0, databases = 0;
    QDirIterator it(gAppPath, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = f.readAll();
        ++files;
        EXPECT_FALSE(bytes.contains(password)) << path.toStdString();
        // Also searched as raw UTF-16 bytes in the machine's byte order, two bytes per character.
        EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(kSourcePassword.utf16()),
                                               kSourcePassword.size() * 2)))
            << path.toStdString();
        db::ConnectionPtr cn;
        try {
            // Each file is tried read-only with this installation's key. Anything that fails to
            // open or to be queried is skipped.
            cn = db::Connection::open(path.toStdString(), gDbPassword.toStdString(), db::Connection::Mode::ReadOnly);
            cn->query("SELECT count(*) FROM sqlite_master");
        } catch (const db::DbError&) {
            continue;   // not a database file of this installation
        }
        ++databases;
        // Every value of every table in each database is read as text and searched for the
        // password.
        for (const auto& t : cn->query("SELECT name FROM sqlite_master WHERE type = 'table'"))
            for (const auto& row : cn->query("SELECT * FROM \"" + t[0].toText() + "\""))
                for (const auto& v : row)
                    EXPECT_EQ(v.toText().find(password.toStdString()), std::string::npos)
                        << path.toStdString() << ", table " << t[0].toText();
    }
    // More than five database files must have been checked. The log, which exists and is not a
    // database, makes files exceed databases.
    EXPECT_GT(databases, 5);
    EXPECT_GT(files, databases);
}

TEST_F(MergeWindowTest, AFailedPhaseIsToldAtTheEndWithWhatStays)
{
    chooseSource();
    gcnMaster->execute("CREATE TRIGGER refuse_products BEFORE INSERT ON PrdMst "
                       "BEGIN SELECT RAISE(ABORT, 'products are locked'); END");
    window->ChMaster->setChecked(true);
    // The failing phase is reported in one Critical message naming the phase, the reason and what
    // stays, including Accounts. The window still closes, and the merged account stays.
    QTest::mouseClick(window->CmdOk, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1u);
    const QString text = prompts.last().text;
    EXPECT_TRUE(text.contains(QStringLiteral("\"Products\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("products are locked"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("What was merged before it stays"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Accounts"))) << text.toStdString();
    EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    EXPECT_TRUE(windowClosed());
    EXPECT_EQ(Scalar(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActName = 'Himalaya Traders'").toInt(), 1);
}

class MergeMenuTest : public ShellTest {};

TEST_F(MergeMenuTest, MergeDataOpensTheMergeWindowBesideTheOthersOnce)
{
    // Registering the merge window makes the menu open it instead of the "not available" message.
    RegisterMergeWindow();
    MDISal& main = asSuperUser(1);
    ASSERT_TRUE(menuEnabled("mnuMerge1"));
    main.RunMenu("mnuMerge1");
    // A second menu run brings up the existing window and does not add another.
    main.RunMenu("mnuMerge1");
    QStringList titles;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        titles << sub->windowTitle();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Merge")});
    auto* form = main.findChild<frmMergeWIP*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->source(), nullptr) << "every opening starts with no source chosen";
    EXPECT_FALSE(shown(QStringLiteral("The window \"Merge Data\" is not available in this version of the program.")));
}

} // namespace

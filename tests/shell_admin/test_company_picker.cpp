// The second company picker on another program folder, and the TDS account it makes sure of.

#include "AdminTestKit.h"
#include "CompanyYearTree.h"
#include "frmSelCompWIP.h"

#include "Globals.h"
#include "Installer.h"
#include "LibFun01.h"
#include "ShellForms.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A second installation with the demo company and one more company with one year.
class CompanyPickerTest : public ProgramFolderTest {
protected:
    // Runs once for the whole suite. It builds a second installation with the demo data in a
    // temporary folder, then writes company 4 and its year 7 straight into that folder's system
    // database. If CreateInstallation fails, ASSERT_TRUE leaves this function early and skips the
    // two inserts.
    static void SetUpTestSuite()
    {
        // Kept on the heap so the folder outlives each single test and is removed only in
        // TearDownTestSuite.
        other_ = new QTemporaryDir;
        InstallOptions o;
        o.folder = other_->filePath(QStringLiteral("second"));
        o.dbPassword = QString::fromLatin1(kPassword);
        o.superUser = QStringLiteral("boss");
        o.superUserPassword = QStringLiteral("boss-pass");
        o.demo = true;
        QString error;
        ASSERT_TRUE(CreateInstallation(o, &error)) << error.toStdString();
        // Opens DERIZUR.MDB in the new folder with the password the installer was given. NewMst
        // holds the company name, and OldMst holds a year tied to it through NewId, with its dates
        // and database file name.
        auto sys = db::Connection::open(QDir(o.folder).filePath(QStringLiteral("DERIZUR.MDB")).toStdString(), kPassword);
        sys->execute("INSERT INTO NewMst (NewId, NewName) VALUES (4, 'Alpha Castings')");
        sys->execute("INSERT INTO OldMst (OldId, NewId, OldFrDt, OldToDt, DbName) "
                     "VALUES (7, 4, '2003-04-01', '2004-03-31', 'T47.sdb')");
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir removes the whole second installation from disk.
        delete other_;
        other_ = nullptr;
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite.
    static QString otherFolder() { return other_->filePath(QStringLiteral("second")); }

    void SetUp() override
    {
        // Each test starts with company 1 of the base fixture's folder open, so gcnMaster refers
        // to that company, not to the second folder.
        ProgramFolderTest::SetUp();
        openCompany(1);
    }

    // Tree keys are "N" plus a company id and "O" plus a year id, as the first test shows with N4
    // and O7.
    static QTreeWidgetItem* node(frmSelCompWIP& d, const char* key) { return d.tree()->findKey(QLatin1String(key)); }

    static void click(frmSelCompWIP& d, QTreeWidgetItem* item)
    {
        ASSERT_TRUE(item);
        // Sets the current item and also emits itemClicked, so whatever the dialog connects to a
        // click runs as it would for a mouse click. A null item fails the test first.
        d.TvwNewOld->setCurrentItem(item);
        emit d.TvwNewOld->itemClicked(item, 0);
    }

    // Counts account 29 in the open company's master database, not in the second folder.
    long long tdsRows() { return GetFieldValue(*gcnMaster, "SELECT count(*) FROM ActMst WHERE ActId = 29").toInt(); }

private:
    static QTemporaryDir* other_;
};

QTemporaryDir* CompanyPickerTest::other_ = nullptr;

TEST_F(CompanyPickerTest, TreeListsTheOtherFoldersCompaniesByNameWithTheirYears)
{
    frmSelCompWIP d;
    ASSERT_TRUE(d.OpenConnection(otherFolder()));
    d.show();
    // Companies are ordered by name: "Alpha Castings" (id 4, added last) comes before the demo
    // company.
    ASSERT_EQ(d.TvwNewOld->topLevelItemCount(), 2);
    EXPECT_EQ(d.TvwNewOld->topLevelItem(0)->text(0), QStringLiteral("Alpha Castings"));
    EXPECT_EQ(shell::CompanyYearTree::keyOf(d.TvwNewOld->topLevelItem(0)), QStringLiteral("N4"));
    EXPECT_EQ(d.TvwNewOld->topLevelItem(1)->text(0), QStringLiteral("Demo Engineering Works"));
    EXPECT_EQ(d.TvwNewOld->topLevelItem(1)->childCount(), 2);
    // The dates '2003-04-01' and '2004-03-31' are shown as day/month abbreviation/year, and the
    // year node hangs under its company's node.
    EXPECT_EQ(node(d, "O7")->text(0), QStringLiteral("From   01/Apr/2003  To  31/Mar/2004"));
    EXPECT_EQ(node(d, "O7")->parent(), node(d, "N4"));
}

TEST_F(CompanyPickerTest, ShowsTheProgramsPictureBesideTheTree)
{
    frmSelCompWIP d;
    ASSERT_TRUE(d.OpenConnection(otherFolder()));
    d.show();
    const QImage program = shell::ProgramPicture(64).toImage();
    const auto labels = d.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) {
        // Passes if any visible label shows exactly the 64-pixel program picture.
        return l->isVisible() && l->pixmap().toImage() == program;
    }));
}

TEST_F(CompanyPickerTest, OkNeedsAYearAndReturnsCompanyAndYear)
{
    frmSelCompWIP d;
    ASSERT_TRUE(d.OpenConnection(otherFolder()));
    d.show();

    // OK with nothing chosen, and then OK with only a company chosen, must each give the same year
    // prompt. The dialog stays open and gSelCompId stays 0.
    d.cmdOk->click();   // nothing chosen yet
    click(d, node(d, "N4"));
    d.cmdOk->click();   // a company, not a year
    ASSERT_EQ(prompts.shown().size(), 2u);
    for (const auto& s : prompts.shown()) {
        EXPECT_EQ(s.text, QStringLiteral("Please select year."));
        EXPECT_EQ(s.title, QStringLiteral("Validation Message"));
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(gSelCompId, 0);

    // Only a year node is accepted; the company id comes from its parent, so the result is 4 and
    // 7.
    click(d, node(d, "O7"));
    d.cmdOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(gSelCompId, 4);
    EXPECT_EQ(gSelYearId, 7);
}

TEST_F(CompanyPickerTest, CallerProtocolReturnsZeroesOnCancelAndThePickOnOk)
{
    // Set to 99 so the test can see that cancel resets both globals to 0 rather than leaving them
    // alone.
    gSelCompId = gSelYearId = 99;
    // The handler runs on the dialog once PickCompanyYear shows it modally. It closes the dialog,
    // so the call returns.
    WhenModal<frmSelCompWIP>([](frmSelCompWIP* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Company & Finacial Year"));
        d->cmdCancel->click();
    });
    EXPECT_FALSE(frmSelCompWIP::PickCompanyYear(nullptr, otherFolder(), QStringLiteral("Select Company & Finacial Year")));
    EXPECT_EQ(gSelCompId, 0);
    EXPECT_EQ(gSelYearId, 0);

    // The open company's own year may be picked; the caller decides what to do with it.
    WhenModal<frmSelCompWIP>([](frmSelCompWIP* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Company"));
        // O2 belongs to company 1, the same ids as the open company, and the pick is still
        // accepted.
        click(*d, node(*d, "O2"));
        d->cmdOk->click();
    });
    EXPECT_TRUE(frmSelCompWIP::PickCompanyYear(nullptr, otherFolder()));
    EXPECT_EQ(gSelCompId, 1);
    EXPECT_EQ(gSelYearId, 2);
}

TEST_F(CompanyPickerTest, AFolderWithoutASystemDatabaseIsReportedByName)
{
    QTemporaryDir empty;
    // An empty folder has no DERIZUR.MDB, so the pick fails after one prompt that names the file.
    EXPECT_FALSE(frmSelCompWIP::PickCompanyYear(nullptr, empty.path()));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("DERIZUR.MDB"))) << prompts.last().text.toStdString();
    EXPECT_EQ(gSelCompId, 0);
}

TEST_F(CompanyPickerTest, TheTdsAccountIsAddedOnceAndAnExistingOneIsNeverChanged)
{
    // Removes account 29 so the test can see the picker create it.
    gcnMaster->execute("DELETE FROM ActMst WHERE ActId = 29");
    // Two complete picks; the second must not add a second row.
    for (int use = 0; use < 2; ++use) {
        frmSelCompWIP d;
        ASSERT_TRUE(d.OpenConnection(otherFolder()));
        d.show();
        click(d, node(d, "O7"));
        d.cmdOk->click();
    }
    EXPECT_EQ(tdsRows(), 1);
    // The row is written through gcnMaster with NewId 1 and OldId 1, the open company's ids, even
    // though company 4, year 7 of the other folder was picked.
    const auto row = gcnMaster->query("SELECT NewId, OldId, ActName, ActType, ActGrpId, ActUsrCode1, ActUsrCode2, Mstts "
                                      "FROM ActMst WHERE ActId = 29");
    EXPECT_EQ(row.at(0, 0).toInt(), 1);
    EXPECT_EQ(row.at(0, 1).toInt(), 1);
    EXPECT_EQ(row.at(0, 2).toQString(), QStringLiteral("TDS"));
    EXPECT_EQ(row.at(0, 3).toQString(), QStringLiteral("LIAB"));
    EXPECT_EQ(row.at(0, 4).toInt(), 24);
    EXPECT_EQ(row.at(0, 5).toQString(), QString());
    EXPECT_EQ(row.at(0, 6).toInt(), 0);
    EXPECT_EQ(row.at(0, 7).toInt(), 2);

    // After a rename, this last dialog is only opened and shown, never confirmed, and the name
    // must survive.
    gcnMaster->execute("UPDATE ActMst SET ActName = 'Tax Deducted' WHERE ActId = 29");
    frmSelCompWIP d;
    ASSERT_TRUE(d.OpenConnection(otherFolder()));
    d.show();
    EXPECT_EQ(GetFieldValue(*gcnMaster, "SELECT ActName FROM ActMst WHERE ActId = 29").toQString(),
              QStringLiteral("Tax Deducted"));
}

} // namespace

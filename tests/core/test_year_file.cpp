// A year file opens with its upkeep written under the usual wait for the file's lock, the indexes the
// balances read by among it: a new year file has them from its schema, one made without them gets
// them at its open even while another program saves into it for a moment, a file held longer than
// the wait keeps the company shut with a message saying that the file is in use, and a file the user
// may only read opens as it is, without a word to the error output.

#include "Company.h"
#include "ErrorOutput.h"
#include "Globals.h"
#include "Installer.h"
#include "SubMainSal.h"
#include "TestSupport.h"
#include "YearFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

const char* const kIndexes[] = {"ix_SP_BilledChallan", "ix_LnkNew1_Trn"};

bool hasIndex(db::Connection& cn, const char* name)
{
    return !cn.query("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {name}).empty();
}

int indexCount(db::Connection& cn)
{
    int n = 0;
    for (const char* name : kIndexes)
        n += hasIndex(cn, name) ? 1 : 0;
    return n;
}

// Another program saving into the file: it holds the write lock from its construction until
// `release` (a moment, or until the end of its scope).
class OtherProgramSaving {
public:
    explicit OtherProgramSaving(const QString& path, std::chrono::milliseconds hold = std::chrono::hours(1))
    {
        std::promise<void> holding;
        auto held = holding.get_future();
        worker_ = std::thread([this, path, hold, &holding] {
            auto cn = OpenDatabase(path);
            cn->execute("BEGIN IMMEDIATE");
            holding.set_value();
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, hold, [this] { return release_; });
            cn->execute("ROLLBACK");
        });
        held.wait();
    }
    ~OtherProgramSaving() { release(); }

    void release()
    {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread worker_;
};

class YearFileTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Year-file connections kept by an earlier test belong to its folder.
        CloseYearFileConnections();
        openCompany(1);
    }

    void TearDown() override
    {
        db::Connection::setDefaultBusyTimeout(usualWait_);
        CloseYearFileConnections();
        ProgramFolderTest::TearDown();
    }

    static QString secondYear() { return ProgramFilePath(QStringLiteral("T12.sdb")); }

    // The file as a year file made before the indexes were: without them.
    static void withoutIndexes(const QString& path)
    {
        auto cn = OpenDatabase(path);
        for (const char* name : kIndexes)
            cn->execute(std::string("DROP INDEX IF EXISTS ") + name);
        ASSERT_EQ(indexCount(*cn), 0);
    }

    const int usualWait_ = db::Connection::defaultBusyTimeout();
};

TEST_F(YearFileTest, ANewYearFileHasTheIndexes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("T19.sdb"));
    CreateDatabaseFile(path, QStringLiteral("year"), QString::fromLatin1(kPassword));
    auto cn = db::Connection::open(path.toStdString(), kPassword);
    for (const char* name : kIndexes)
        EXPECT_TRUE(hasIndex(*cn, name)) << name;
}

// Both opens that may write a year file make the indexes where they are missing, waiting for a save
// of another program as a save of this one would.
TEST_F(YearFileTest, AYearFileMadeWithoutTheIndexesGetsThemAtItsOpenWaitingForAnotherProgramsSave)
{
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the company's open", [this] { openCompany(2); }},
        {"another year's file, read by the balances", [] { YearFileConnection(secondYear()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCompany(1);
        CloseYearFileConnections();
        withoutIndexes(secondYear());
        prompts.clear();
        {
            OtherProgramSaving saving(secondYear(), std::chrono::milliseconds(300));
            c.open();
        }
        EXPECT_TRUE(prompts.empty()) << prompts.last().text.toStdString();
        EXPECT_EQ(indexCount(*OpenDatabase(secondYear())), 2);
    }
}

TEST_F(YearFileTest, AYearFileHeldLongerThanTheWaitKeepsTheCompanyShutAndSaysTheFileIsInUse)
{
    withoutIndexes(secondYear());
    db::Connection::setDefaultBusyTimeout(100);
    const db::ConnectionPtr open = gcnYear;
    {
        OtherProgramSaving saving(secondYear());
        ErrorOutput output;
        prompts.clear();
        EXPECT_FALSE(OpenCompany(1, 2, *gcnSys));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("The company could not be opened because the database file "
                                                      "\"T12.sdb\" is in use by another user. Please try again."));
        EXPECT_FALSE(ErrorOutput::text().contains(QStringLiteral("CREATE INDEX"))) << ErrorOutput::text().toStdString();
        EXPECT_EQ(gOldId, 1);
        EXPECT_EQ(gcnYear, open);
    }
    EXPECT_EQ(indexCount(*OpenDatabase(secondYear())), 0) << "nothing of the upkeep was written";
    openCompany(2);
    EXPECT_EQ(gOldId, 2);
    EXPECT_EQ(indexCount(*gcnYear), 2);
}

// Runs `body` in a process of its own as a user who may read `file` but not write it: root may write
// any file, so as root the process becomes another user. 0 when the body held, 77 when that user
// cannot reach the file (a folder above it shut to others).
int asUserWhoMayOnlyRead(const QString& folder, const QString& file, const std::function<bool()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        const QByteArray path = QFile::encodeName(file);
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            if (chmod(QFile::encodeName(folder).constData(), 0755) != 0 || chmod(path.constData(), 0644) != 0 ||
                setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(2);
        } else if (chmod(path.constData(), 0444) != 0) {
            _exit(2);
        }
        if (access(path.constData(), R_OK) != 0)
            _exit(77);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(YearFileTest, AYearFileTheUserMayOnlyReadOpensAsItIsQuietly)
{
    withoutIndexes(secondYear());
    const int result = asUserWhoMayOnlyRead(folder(), secondYear(), [] {
        bool held = true;
        const auto fail = [&held](const char* what) {
            std::fprintf(stderr, "%s\n", what);
            held = false;
        };
        ErrorOutput output;
        try {
            const auto company = OpenYearFile(secondYear());
            const auto kept = YearFileConnection(secondYear());
            for (db::Connection* cn : {company.get(), kept.get()}) {
                if (!cn->readOnly())
                    fail("the file is not told as one only read");
                if (indexCount(*cn) != 0)
                    fail("indexes were made");
                cn->query("SELECT count(*) FROM SP");
            }
        } catch (const std::exception& e) {
            fail(e.what());
        }
        if (!ErrorOutput::text().isEmpty())
            fail(ErrorOutput::text().toLocal8Bit().constData());
        return held;
    });
    if (result == 77)
        GTEST_SKIP() << "another user cannot reach the test's folder";
    EXPECT_EQ(result, 0) << "see the error output above";
    EXPECT_EQ(indexCount(*OpenDatabase(secondYear())), 0);
}

} // namespace

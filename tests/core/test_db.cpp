/*
 * Tests db::Connection on files made under temporary directories: values and dates bound as
 * parameters, transactions and nested savepoints, the wording of open and statement failures,
 * attaching other files with or without write access, and locking between connections in other
 * processes or threads. Each test makes its own QTemporaryDir and builds its file through freshDb,
 * so no test sees another's rows. The lock tests fork children that open the same path, and pipes
 * fix the order: a child holds or asks for the lock only when the parent has written to, or
 * closed, the pipe it reads.
 */
#include "ErrorOutput.h"
#include "TestSupport.h"

#include "db/Connection.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using db::Connection;
using db::DbError;
using db::Transaction;

namespace {

// Every file here is made and opened with this key; it holds both a single and a double quote,
// characters that are special in SQL text.
const std::string kKey = "k3y'with\"quotes";

// Creates the file (Mode::Create) with table T. Name is NOCASE, so a lookup by name matches in any
// letter case. The default name "t.db" is the one the failure messages are checked for and the one
// the lock tests reopen by path.
std::shared_ptr<Connection> freshDb(const QTemporaryDir& dir, const char* name = "t.db")
{
    auto cn = Connection::open(dir.filePath(name).toStdString(), kKey, Connection::Mode::Create);
    cn->execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, Amt REAL)");
    return cn;
}

// Rows in T, used to tell what a commit kept and what a rollback dropped.
long long count(Connection& cn)
{
    return cn.query("SELECT count(*) FROM T").at(0, 0).toInt();
}

} // namespace

TEST(Database, ValuesRoundTripThroughBoundParameters)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    // The name holds quotes and statement text; bound as a parameter, it is stored as written and
    // read back unchanged.
    cn->execute("INSERT INTO T (Id, Name, Amt) VALUES (?, ?, ?)", {1, "O'Brien; DROP TABLE T --", 12.5});
    // A default-constructed db::Value binds NULL for both Name and Amt.
    cn->execute("INSERT INTO T (Id, Name, Amt) VALUES (?, ?, ?)", {2, db::Value(), db::Value()});
    const auto rs = cn->query("SELECT Name, Amt FROM T WHERE Name = ?", {"o'brien; drop table t --"});
    ASSERT_EQ(rs.size(), 1u) << "text compares without regard to letter case";
    EXPECT_EQ(rs.at(0, "Name").toText(), "O'Brien; DROP TABLE T --");
    EXPECT_DOUBLE_EQ(rs.at(0, "amt").toDouble(), 12.5);
    const auto nulls = cn->query("SELECT Name, Amt FROM T WHERE Id = 2");
    // A NULL reads as empty text and as 0, so callers get no exception from a missing value.
    EXPECT_TRUE(nulls.at(0, 0).isNull());
    EXPECT_EQ(nulls.at(0, 0).toText(), "");
    EXPECT_EQ(nulls.at(0, 1).toInt(), 0);
}

// Dates are bound as ISO text (it compares in calendar order) and read back as the same day.
TEST(Database, DatesTravelAsIsoText)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    // Years below 1000 are padded to four digits, e.g. 987 gives "0987-06-05", which keeps text
    // order equal to calendar order.
    const struct {
        QDate date;
        const char* text;
    } cases[] = {{QDate(2024, 4, 1), "2024-04-01"},  {QDate(2000, 2, 29), "2000-02-29"},
                 {QDate(1999, 12, 31), "1999-12-31"}, {QDate(987, 6, 5), "0987-06-05"},
                 {QDate(9999, 12, 31), "9999-12-31"}, {QDate(1, 1, 1), "0001-01-01"}};
    for (const auto& c : cases) {
        // The same date is bound twice: one copy is read back, and typeof on the other shows it
        // was stored as text, not as a number.
        const auto rs = cn->query("SELECT ?, typeof(?)", {c.date, c.date});
        EXPECT_EQ(rs.at(0, 0).toText(), c.text);
        EXPECT_EQ(rs.at(0, 1).toText(), "text");
        EXPECT_EQ(rs.at(0, 0).toDate(), c.date);
    }
    // An invalid QDate binds as NULL rather than as some text.
    EXPECT_TRUE(db::Value(QDate()).isNull()) << "no date is null";
}

TEST(Database, TransactionRollsBackUnlessCommitted)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    {
        // Left without commit, the Transaction rolls back when it goes out of scope.
        Transaction t(*cn);
        cn->execute("INSERT INTO T (Id) VALUES (1)");
    }
    EXPECT_EQ(count(*cn), 0);
    EXPECT_FALSE(cn->inTransaction());
    // The duplicate key throws a Constraint error; unwinding destroys t uncommitted, so the first
    // insert is rolled back too.
    try {
        Transaction t(*cn);
        cn->execute("INSERT INTO T (Id) VALUES (1)");
        cn->execute("INSERT INTO T (Id) VALUES (1)"); // duplicate key: the save fails half-way
        t.commit();
        FAIL() << "duplicate id accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Constraint);
    }
    EXPECT_EQ(count(*cn), 0) << "nothing of the failed save remains";
    {
        Transaction t(*cn);
        cn->execute("INSERT INTO T (Id) VALUES (1)");
        t.commit();
    }
    EXPECT_EQ(count(*cn), 1);
}

TEST(Database, NestedTransactionIsASavepoint)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    {
        // A Transaction opened inside another raises transactionDepth to 2 and acts as a savepoint
        // within the outer one.
        Transaction outer(*cn);
        cn->execute("INSERT INTO T (Id) VALUES (1)");
        {
            Transaction inner(*cn);
            EXPECT_EQ(cn->transactionDepth(), 2);
            cn->execute("INSERT INTO T (Id) VALUES (2)");
        } // inner rolled back alone
        EXPECT_EQ(count(*cn), 1);
        {
            Transaction inner(*cn);
            cn->execute("INSERT INTO T (Id) VALUES (3)");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(count(*cn), 2);
    {
        // Only the inner one commits; the outer is never committed.
        Transaction outer(*cn);
        Transaction inner(*cn);
        cn->execute("INSERT INTO T (Id) VALUES (4)");
        inner.commit();
    } // the outer rollback takes the committed savepoint with it
    EXPECT_EQ(count(*cn), 2);
}

TEST(Database, OpenFailuresNameTheFile)
{
    QTemporaryDir dir;
    freshDb(dir, "good.db");
    // Each case names the file it opens and the error kind expected.
    struct Case { const char* what; std::string file; std::string key; DbError::Kind kind; };
    // A file of 4096 'x' bytes exists on disk but is not a database.
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // A wrong key on a good file reports NotOpened, the same kind as a file that is not a
    // database.
    const Case cases[] = {
        {"missing file", dir.filePath("none.db").toStdString(), kKey, DbError::Kind::Missing},
        {"wrong password", dir.filePath("good.db").toStdString(), "wrong", DbError::Kind::NotOpened},
        {"not a database", dir.filePath("junk.db").toStdString(), kKey, DbError::Kind::NotOpened},
    };
    for (const auto& c : cases) {
        try {
            Connection::open(c.file, c.key);
            ADD_FAILURE() << c.what << " opened";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            // The part after the last '/', e.g. "none.db", must appear in the message.
            const std::string name = c.file.substr(c.file.rfind('/') + 1);
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// The user reads the file and the reason; the statement goes to the error output only.
TEST(Database, FailuresTellTheFileAndTheReasonInPlainWords)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    // N's NOT NULL Name gives the "required value" case its failure.
    cn->execute("CREATE TABLE N (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    cn->execute("INSERT INTO T (Id, Name) VALUES (1, 'one')");
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string statement;
        db::Params params;
        std::string reason;
        std::function<void()> tearDown;
    };
    // 64 KiB of text, more than fits once the file may not grow.
    const std::string bigText(64 * 1024, 'x');
    // setUp runs before the statement and tearDown after it, so each case finds the file back in
    // its normal state.
    const std::vector<Case> cases = {
        {"same key", {}, "INSERT INTO T (Id, Name) VALUES (?, ?)", {1, "again"}, "a row with the same key is already there", {}},
        {"required value", {}, "INSERT INTO N (Id, Name) VALUES (?, ?)", {1, db::Value()}, "a value it requires is missing", {}},
        {"read-only", [&] { cn->execute("PRAGMA query_only = 1"); }, "INSERT INTO T (Id, Name) VALUES (?, ?)",
         {2, "two"}, "it is read-only", [&] { cn->execute("PRAGMA query_only = 0"); }},
        {"disk full",
         [&] { cn->execute("PRAGMA max_page_count = " + std::to_string(cn->query("PRAGMA page_count").at(0, 0).toInt())); },
         "INSERT INTO T (Id, Name) VALUES (?, ?)", {3, bigText}, "the disk is full", {}},
        {"a table the file lacks", {}, "SELECT Amount FROM Nowhere WHERE Id = ?", {1},
         "does not hold what the program needs (no such table: Nowhere)", {}},
        {"a rule of the file's own", [&] { cn->execute("CREATE TRIGGER refuse BEFORE INSERT ON T BEGIN SELECT RAISE(ABORT, 'closed period'); END"); },
         "INSERT INTO T (Id, Name) VALUES (?, ?)", {4, "four"}, "refused the change: closed period.",
         [&] { cn->execute("DROP TRIGGER refuse"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // ErrorOutput gathers what goes to the error output during this case only.
        ErrorOutput output;
        if (c.setUp)
            c.setUp();
        try {
            // query is used for the inserts too; each case only needs the statement to throw.
            cn->query(c.statement, c.params);
            ADD_FAILURE() << "no failure";
        } catch (const DbError& e) {
            const std::string text = e.what();
            // The message names the file in double quotes.
            EXPECT_NE(text.find("\"t.db\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            // The first 12 characters of the statement, e.g. "INSERT INTO ", must not reach the
            // user's text, while the whole statement must be in the error output.
            EXPECT_EQ(text.find(c.statement.substr(0, 12)), std::string::npos) << "no statement for the user: " << text;
            EXPECT_TRUE(ErrorOutput::lines().join('\n').contains(QString::fromStdString(c.statement)))
                << ErrorOutput::lines().join('\n').toStdString();
        }
        if (c.tearDown)
            c.tearDown();
    }
}

TEST(Database, AttachUsesTheSameKey)
{
    QTemporaryDir dir;
    auto a = freshDb(dir, "a.db");
    {
        // b is made and filled in its own scope, so its connection is closed before a attaches the
        // file.
        auto b = freshDb(dir, "b.db");
        b->execute("INSERT INTO T (Id, Name) VALUES (7, 'other year')");
    }
    // No key is passed; b was made with kKey, the key a uses.
    a->attach(dir.filePath("b.db").toStdString(), "other");
    EXPECT_EQ(a->query("SELECT Name FROM other.T WHERE Id = 7").at(0, 0).toText(), "other year");
    a->detach("other");
    // A schema name carrying statement text is refused with DbError.
    EXPECT_THROW(a->attach(dir.filePath("b.db").toStdString(), "x; DROP TABLE T"), DbError);
}

namespace {
// Returns an empty array when the file cannot be opened.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// A file opened or attached only to read refuses every write and stays byte for byte as it was,
// whatever its name holds and whichever key it was made with.
TEST(Database, ReadOnlyFilesRefuseWritesAndStayAsTheyWere)
{
    QTemporaryDir dir;
    // The name holds spaces, a percent sign, '#' and '?'.
    const QString odd = dir.filePath("year 2026 %20 #1?.db");
    {
        // Made under a key other than kKey, so only that key opens it.
        auto src = Connection::open(odd.toStdString(), "other key", Connection::Mode::Create);
        src->execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT)");
        src->execute("INSERT INTO T (Id, Name) VALUES (1, 'source')");
    }
    // Taken after src is closed, as the reference for the bytes checked at the end.
    const QByteArray before = fileBytes(odd);

    auto ro = Connection::open(odd.toStdString(), "other key", Connection::Mode::ReadOnly);
    EXPECT_TRUE(ro->readOnly());
    EXPECT_EQ(ro->query("SELECT Name FROM T").at(0, 0).toText(), "source");
    try {
        ro->execute("INSERT INTO T (Id, Name) VALUES (2, 'x')");
        ADD_FAILURE() << "a write through a read-only connection went through";
    } catch (const DbError& e) {
        // The refusal names the read-only state in its text.
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
    }
    EXPECT_THROW(Connection::open(odd.toStdString(), kKey, Connection::Mode::ReadOnly), DbError)
        << "a wrong key is refused at the open";
    // Closes the read-only connection before the same file is attached below.
    ro.reset();

    auto a = freshDb(dir, "a.db");
    // Without a key argument, a's own key kKey is used, and it does not fit this file.
    EXPECT_THROW(a->attachReadOnly(odd.toStdString(), "src"), DbError) << "the own key does not open it";
    a->attachReadOnly(odd.toStdString(), "src", std::string("other key"));
    EXPECT_EQ(a->query("SELECT Name FROM src.T WHERE Id = 1").at(0, 0).toText(), "source");
    EXPECT_THROW(a->execute("INSERT INTO src.T (Id, Name) VALUES (3, 'x')"), DbError);
    EXPECT_THROW(a->execute("DELETE FROM src.T"), DbError);
    // The copy into a's own T still works while src is attached read-only.
    a->execute("INSERT INTO T (Id, Name) SELECT Id, Name FROM src.T") ;
    EXPECT_EQ(count(*a), 1) << "the own file is still written";
    a->detach("src");
    // After detaching, the file matches the bytes taken before any of these opens.
    EXPECT_EQ(fileBytes(odd), before);
    EXPECT_THROW(Connection::open(dir.filePath("missing.db").toStdString(), kKey, Connection::Mode::ReadOnly),
                 DbError);
}

// A second process holds the write lock for a while: a writer with a short wait gives up with a
// "locked" error naming the file and writes nothing; one with the normal wait gets through after.
TEST(Database, SecondProcessHoldingTheLock)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    const std::string path = dir.filePath("t.db").toStdString();
    // The child writes one byte once its insert is inside the open transaction, so the parent
    // tries for the lock only while the child holds it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Child: its own connection holds the write lock 1.5 s, then commits; any failure exits with
    // 1.
    if (child == 0) {
        try {
            auto other = Connection::open(path, kKey);
            Transaction t(*other);
            other->execute("INSERT INTO T (Id, Name) VALUES (100, 'held')");
            (void)!write(ready[1], "x", 1);
            // 1500 ms, far longer than the 200 ms wait set next.
            usleep(1500 * 1000);
            t.commit();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    // With 200 ms of wait against 1.5 s of hold, starting the Transaction itself throws Locked.
    cn->setBusyTimeout(200);
    try {
        Transaction t(*cn);
        ADD_FAILURE() << "write lock taken while another process holds it";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Locked);
        EXPECT_NE(std::string(e.what()).find("\"t.db\" is in use by another user and stayed locked"), std::string::npos)
            << e.what();
    }
    // 5000 ms covers what is left of the hold, so this save waits, then goes through; the wait
    // must exceed 300 ms.
    cn->setBusyTimeout(5000);
    const auto start = std::chrono::steady_clock::now();
    {
        Transaction t(*cn);
        cn->execute("INSERT INTO T (Id, Name) VALUES (101, 'after')");
        t.commit();
    }
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "it waited";
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Two rows: the child's Id 100 and the parent's Id 101.
    EXPECT_EQ(count(*cn), 2);
}

// Reads under one snapshot see one state of the file: another connection's save cannot commit
// between them, and goes through once the snapshot ends. Inside an open transaction it adds nothing.
TEST(Database, ReadSnapshotKeepsAnotherSaveFromCommittingBetweenItsReads)
{
    QTemporaryDir dir;
    auto reader = freshDb(dir);
    reader->execute("INSERT INTO T (Id, Name) VALUES (1, 'header')");
    auto writer = Connection::open(dir.filePath("t.db").toStdString(), kKey);
    // The writer waits only 100 ms, so it fails while the snapshot stands instead of waiting it
    // out.
    writer->setBusyTimeout(100);
    {
        // While the snapshot stands, the writer's commit fails with Locked and the reader still
        // counts 1.
        db::ReadSnapshot snapshot(*reader);
        EXPECT_EQ(count(*reader), 1);
        Transaction t(*writer);
        writer->execute("INSERT INTO T (Id, Name) VALUES (2, 'line')");
        try {
            t.commit();
            ADD_FAILURE() << "a save committed between two reads of a snapshot";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Locked);
        }
        EXPECT_EQ(count(*reader), 1);
    }
    {
        // With the snapshot ended, the same save commits.
        Transaction t(*writer);
        writer->execute("INSERT INTO T (Id, Name) VALUES (2, 'line')");
        t.commit();
    }
    EXPECT_EQ(count(*reader), 2);

    {
        // Inside a transaction a snapshot adds nothing: the insert after it still commits, and the
        // writer counts 3.
        Transaction t(*reader);
        {
            db::ReadSnapshot snapshot(*reader);
            EXPECT_EQ(count(*reader), 2);
        }
        reader->execute("INSERT INTO T (Id, Name) VALUES (3, 'saved')");
        t.commit();
    }
    EXPECT_EQ(count(*writer), 3);
}

// Four processes saving back to back into one file, each save holding the write lock a few
// milliseconds as a document save does: every process gets its turn well within the wait, so no
// save fails. (A waiter that polls rarely finds the lock free only when another process has ended
// its whole run of saves; the wait here is shorter than such a run.)
TEST(Database, FourProcessesSavingBackToBackAllGetTheirTurn)
{
    // 4 × 300 × 3 = 3600 rows expected at the end.
    constexpr int kProcesses = 4;
    constexpr int kPerProcess = 300;
    constexpr int kRowsPerSave = 3;
    constexpr int kWaitMs = 1000;
    constexpr useconds_t kWorkInsideUs = 5000;
    QTemporaryDir dir;
    freshDb(dir);
    const std::string path = dir.filePath("t.db").toStdString();

    // Children block reading go; when the parent closes the write end, every read returns 0 (end
    // of file) at once.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each child closes its copy of the write end, or its read would never see end of
            // file.
            close(go[1]);
            char c;
            // A byte or an error instead of end of file exits with 100.
            if (read(go[0], &c, 1) != 0)
                _exit(100);
            int failed = 0;
            try {
                auto cn = Connection::open(path, kKey);
                cn->setBusyTimeout(kWaitMs);
                for (int i = 0; i < kPerProcess; ++i) {
                    try {
                        Transaction t(*cn);
                        for (int r = 0; r < kRowsPerSave; ++r) {
                            // The id is max+1 read inside the save, so two saves running inside
                            // each other would clash on the key and count as failures.
                            const long long id = cn->query("SELECT coalesce(max(Id), 0) + 1 FROM T").at(0, 0).toInt();
                            cn->execute("INSERT INTO T (Id, Name) VALUES (?, ?)", {id, std::to_string(p)});
                        }
                        // Holds the lock 5 ms before committing, as a document save does.
                        usleep(kWorkInsideUs);
                        t.commit();
                    } catch (const DbError&) {
                        ++failed;
                    }
                }
            } catch (...) {
                _exit(101);
            }
            // Failures are capped at 99 so the count never reads as the 100 and 101 start-up
            // codes.
            _exit(failed > 99 ? 99 : failed);
        }
        children.push_back(child);
    }
    close(go[0]);
    // The parent closes its own ends too, so no open copy of the write end keeps the children from
    // seeing end of file.
    close(go[1]);   // every process starts at once
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one process (100 and more: it could not start)";
    }
    auto cn = Connection::open(path, kKey);
    // With no failed save in any child, all 3600 rows are there.
    EXPECT_EQ(count(*cn), kProcesses * kPerProcess * kRowsPerSave);
    // Each process's rows, 300 × 3 = 900, are counted by the Name it wrote.
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(cn->query("SELECT count(*) FROM T WHERE Name = ?", {std::to_string(p)}).at(0, 0).toInt(),
                  kPerProcess * kRowsPerSave);
}

// A writer saving back to back with nobody waiting for the file goes on at once: it leaves the lock
// free for a turn only when a waiter is marked.
TEST(Database, LoneWriterSavingBackToBackNeverPauses)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    // 30 saves one after another on a single connection.
    for (int i = 1; i <= 30; ++i) {
        Transaction t(*cn);
        cn->execute("INSERT INTO T (Id, Name) VALUES (?, 'lone')", {i});
        t.commit();
    }
    EXPECT_EQ(count(*cn), 30);
    // No waiter was marked, the writer never paused, and no "t.db-wait" file was made.
    EXPECT_FALSE(cn->othersWaitingForLock());
    EXPECT_EQ(cn->pausesForWaiters(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("t.db-wait"))) << "nobody waited, so nothing was marked";
}

// A connection waiting for the lock is seen by the writer, whether it waits in another process or in
// this one, until it gets through; a waiting process that is killed leaves no mark behind.
TEST(Database, WaitingConnectionIsSeenUntilItGetsThroughOrDies)
{
    QTemporaryDir dir;
    auto cn = freshDb(dir);
    const std::string path = dir.filePath("t.db").toStdString();
    // Polls for the mark without timing anything: the bound only keeps a broken build from hanging.
    auto seenWaiting = [&cn] {
        for (int i = 0; i < 10000; ++i) {
            if (cn->othersWaitingForLock())
                return true;
            usleep(1000);
        }
        return false;
    };
    // Forked while this process holds no lock (a child must not inherit the engine's view of locks
    // held), each child starts to wait when told.
    struct Child {
        pid_t pid;
        int start;
    };
    // Returns {-1, -1} if the pipe cannot be made. The child exits with 2 if its pipe closes
    // without a byte; otherwise it waits up to 20 s for the lock and inserts its id.
    auto waitingChild = [&path](int id) {
        int go[2];
        if (pipe(go) != 0)
            return Child{-1, -1};
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 1)
                _exit(2);
            try {
                auto other = Connection::open(path, kKey);
                other->setBusyTimeout(20000);
                Transaction t(*other);
                other->execute("INSERT INTO T (Id, Name) VALUES (?, 'child')", {id});
                t.commit();
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        close(go[0]);
        return Child{pid, go[1]};
    };
    // One byte sets the child waiting for the lock.
    auto startWaiting = [](const Child& c) { (void)!write(c.start, "x", 1); };
    const Child killed = waitingChild(2);
    const Child served = waitingChild(3);
    ASSERT_GT(killed.pid, 0);
    ASSERT_GT(served.pid, 0);

    // The lock is held before either child starts, so each waiter must queue behind it.
    Transaction held(*cn);
    cn->execute("INSERT INTO T (Id, Name) VALUES (1, 'holder')");
    EXPECT_FALSE(cn->othersWaitingForLock()) << "nobody waits yet";

    startWaiting(killed);
    ASSERT_TRUE(seenWaiting()) << "a process waiting for the lock is seen";
    // Killed while waiting; once it is reaped, its mark must be gone.
    kill(killed.pid, SIGKILL);
    ASSERT_EQ(waitpid(killed.pid, nullptr, 0), killed.pid);
    EXPECT_FALSE(cn->othersWaitingForLock()) << "the killed waiter's mark went with it";

    startWaiting(served);
    ASSERT_TRUE(seenWaiting());
    // Committing frees the lock, so the served child inserts Id 3 and exits with 0.
    held.commit();
    int status = 0;
    ASSERT_EQ(waitpid(served.pid, &status, 0), served.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(cn->othersWaitingForLock()) << "the waiter got through and no longer waits";
    // Both pipes are done with once the children have been reaped.
    close(killed.start);
    close(served.start);

    Transaction again(*cn);
    bool threadSaved = false;
    // A thread with its own connection waits in this same process while `again` holds the lock.
    std::thread sameProcess([&path, &threadSaved] {
        try {
            auto other = Connection::open(path, kKey);
            other->setBusyTimeout(20000);
            Transaction t(*other);
            other->execute("INSERT INTO T (Id, Name) VALUES (4, 'thread')");
            t.commit();
            threadSaved = true;
        } catch (const DbError&) {
        }
    });
    EXPECT_TRUE(seenWaiting()) << "a connection of the same process waiting is seen";
    again.commit();
    sameProcess.join();
    EXPECT_TRUE(threadSaved);
    EXPECT_FALSE(cn->othersWaitingForLock());
    // Three rows: Ids 1, 3 and 4; the killed child's Id 2 never went in.
    EXPECT_EQ(count(*cn), 3);
}

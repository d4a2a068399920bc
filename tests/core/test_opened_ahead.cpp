// The files opened ahead at the start are taken by the opens that follow: by an open with the
// same password only, by one open only, and a failed open ahead fails the open that takes it
// with the failure the open would have had.

#include "db/Connection.h"
#include "db/OpenedAhead.h"

#include <QTemporaryDir>

#include <filesystem>

#include <gtest/gtest.h>

using db::Connection;
using db::DbError;

namespace {

const std::string kAheadKey = "ahead-key";

std::string makeAheadFile(const QTemporaryDir& dir, const char* name)
{
    const std::string path = dir.filePath(name).toStdString();
    auto cn = Connection::open(path, kAheadKey, Connection::Mode::Create);
    cn->execute("CREATE TABLE T (Name TEXT)");
    cn->execute("INSERT INTO T (Name) VALUES ('a')");
    return path;
}

// The failure of an open, or "opened".
std::string openOutcome(const std::string& path, const std::string& password)
{
    try {
        auto cn = Connection::open(path, password);
        return cn->query("SELECT Name FROM T").at(0, 0).toText() == "a" ? "opened" : "wrong rows";
    } catch (const DbError& e) {
        return std::to_string(static_cast<int>(e.kind())) + ": " + e.what();
    }
}

// The process's open descriptors on the file.
int descriptorsOf(const std::string& path)
{
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec) == path)
            ++n;
    }
    return n;
}

} // namespace

TEST(OpenedAhead, AnOpenWithAnotherPasswordIsRefusedAndTheRightOneStillTakesItsConnection)
{
    QTemporaryDir dir;
    const std::string path = makeAheadFile(dir, "sys.db");
    const std::string refused = openOutcome(path, "wrong");
    ASSERT_NE(refused, "opened");

    db::OpenedAhead ahead({path}, kAheadKey);
    EXPECT_EQ(openOutcome(path, "wrong"), refused);
    EXPECT_EQ(openOutcome(path, kAheadKey), "opened");
}

TEST(OpenedAhead, EachConnectionOpenedAheadIsTakenOnceAndTheNextOpenHasItsOwn)
{
    QTemporaryDir dir;
    const std::string first = makeAheadFile(dir, "first.db");
    const std::string second = makeAheadFile(dir, "second.db");
    db::OpenedAhead ahead({first, second}, kAheadKey);
    auto a = Connection::open(first, kAheadKey);
    auto b = Connection::open(first, kAheadKey);
    auto c = Connection::open(second, kAheadKey);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // Each its own connection: a transaction open on one leaves the others' reads alone.
    a->execute("BEGIN IMMEDIATE");
    a->execute("INSERT INTO T (Name) VALUES ('b')");
    EXPECT_EQ(b->query("SELECT count(*) FROM T").at(0, 0).toText(), "1");
    a->execute("ROLLBACK");
}

TEST(OpenedAhead, AFileThatCannotBeOpenedAheadFailsItsOpenAsWithoutIt)
{
    QTemporaryDir dir;
    const std::string missing = dir.filePath("missing.db").toStdString();
    const std::string other = makeAheadFile(dir, "other.db");
    const std::string plainMissing = openOutcome(missing, kAheadKey);
    const std::string plainWrongKey = openOutcome(other, "not-the-key");
    ASSERT_NE(plainMissing, "opened");
    ASSERT_NE(plainWrongKey, "opened");

    db::OpenedAhead ahead({missing, other}, "not-the-key");
    EXPECT_EQ(openOutcome(missing, kAheadKey), plainMissing);
    EXPECT_EQ(openOutcome(other, "not-the-key"), plainWrongKey);
    // Taken, failure and all: the next open is the file's own.
    EXPECT_EQ(openOutcome(other, kAheadKey), "opened");
}

TEST(OpenedAhead, ConnectionsNobodyTookAreClosedWhenTheStartIsOver)
{
    QTemporaryDir dir;
    const std::string path = makeAheadFile(dir, "left.db");
    { db::OpenedAhead ahead({path}, kAheadKey); }
    EXPECT_EQ(descriptorsOf(path), 0);
    // Nothing is left to take: the open is a new one.
    auto cn = Connection::open(path, kAheadKey);
    EXPECT_EQ(descriptorsOf(path), 1);
}

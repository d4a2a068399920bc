// Each file's key is derived once per run and the file opened again keyed with it: the same key,
// so the file reads and writes as with the password, a wrong password is refused as before, a file
// made anew under the same name has a key of its own, keys derived ahead are taken by the opens,
// and an SQLCipher that derives otherwise still opens every file with the password.

#include "db/Connection.h"
#include "db/DerivedKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::Connection;
using db::DbError;

namespace {

const std::string kFileKey = "k3y'with\"quotes";

std::string makeFile(const QTemporaryDir& dir, const char* name, const char* row)
{
    const std::string path = dir.filePath(name).toStdString();
    auto cn = Connection::open(path, kFileKey, Connection::Mode::Create);
    cn->execute("CREATE TABLE T (Name TEXT)");
    cn->execute("INSERT INTO T (Name) VALUES (?)", {row});
    return path;
}

std::string rows(Connection& cn)
{
    std::string out;
    for (const auto& r : cn.query("SELECT Name FROM T ORDER BY rowid"))
        out += r[0].toText() + ";";
    return out;
}

bool refused(const std::string& path, const std::string& password)
{
    try {
        Connection::open(path, password);
        return false;
    } catch (const DbError& e) {
        return e.kind() == DbError::Kind::NotOpened;
    }
}

// Turns the use of derived keys back on when a test that turned it off ends.
struct RawKeysBackOn {
    ~RawKeysBackOn() { db::UseRawKeys(true); }
};

} // namespace

TEST(DerivedKeys, EachFileIsDerivedOnceAndOpensAgainWithTheSameKey)
{
    QTemporaryDir dir;
    const std::string first = makeFile(dir, "first.db", "a");
    const std::string second = makeFile(dir, "second.db", "b");
    const int before = db::KeyDerivationCount();

    auto a1 = Connection::open(first, kFileKey);
    auto a2 = Connection::open(first, kFileKey);
    auto a3 = Connection::open(first, kFileKey, Connection::Mode::ReadOnly);
    auto b1 = Connection::open(second, kFileKey);
    auto b2 = Connection::open(second, kFileKey);
    EXPECT_EQ(db::KeyDerivationCount() - before, 2);

    // Written through one connection, read through the others and through the password itself.
    a2->execute("INSERT INTO T (Name) VALUES ('c')");
    EXPECT_EQ(rows(*a1), "a;c;");
    EXPECT_EQ(rows(*a3), "a;c;");
    EXPECT_EQ(rows(*b2), "b;");
    RawKeysBackOn backOn;
    db::UseRawKeys(false);
    EXPECT_EQ(rows(*Connection::open(first, kFileKey)), "a;c;");
}

TEST(DerivedKeys, AWrongPasswordIsRefusedBeforeAndAfterTheRightOne)
{
    QTemporaryDir dir;
    const std::string path = makeFile(dir, "t.db", "a");
    EXPECT_TRUE(refused(path, "wrong"));
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "a;");
    EXPECT_TRUE(refused(path, "wrong"));
    EXPECT_TRUE(refused(path, kFileKey + "x"));
    // A refusal leaves the derived keys in use.
    const int before = db::KeyDerivationCount();
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "a;");
    EXPECT_EQ(db::KeyDerivationCount(), before);
}

TEST(DerivedKeys, AFileMadeAnewUnderTheSameNameOpensWithItsOwnKey)
{
    QTemporaryDir dir;
    const std::string path = makeFile(dir, "t.db", "old");
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "old;");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    makeFile(dir, "t.db", "new");
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "new;");
}

TEST(DerivedKeys, KeysDerivedAheadAreTakenByTheOpens)
{
    QTemporaryDir dir;
    const std::string first = makeFile(dir, "first.db", "a");
    const std::string second = makeFile(dir, "second.db", "b");
    const std::string missing = dir.filePath("missing.db").toStdString();
    const int before = db::KeyDerivationCount();

    db::DeriveKeysAhead({first, second, missing}, kFileKey);
    EXPECT_EQ(rows(*Connection::open(second, kFileKey)), "b;");
    EXPECT_EQ(rows(*Connection::open(first, kFileKey)), "a;");
    EXPECT_EQ(db::KeyDerivationCount() - before, 2);
    try {
        Connection::open(missing, kFileKey);
        ADD_FAILURE() << "a missing file opened";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Missing);
    }
}

TEST(DerivedKeys, WhereSqlCipherDerivesOtherwiseEveryFileStillOpensWithThePassword)
{
    QTemporaryDir dir;
    RawKeysBackOn backOn;
    // SQLCipher made to derive with fewer rounds than assumed, for the files made and opened meanwhile.
    struct Rounds {
        explicit Rounds(int n) { set(n); }
        ~Rounds() { set(64000); }
        static void set(int n)
        {
            QTemporaryDir scratch;
            Connection::open(scratch.filePath("s.db").toStdString(), kFileKey, Connection::Mode::Create)
                ->execute("PRAGMA cipher_default_kdf_iter = " + std::to_string(n));
        }
    } rounds(4000);

    const std::string path = makeFile(dir, "t.db", "a");
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "a;");
    EXPECT_EQ(rows(*Connection::open(path, kFileKey)), "a;");
    EXPECT_TRUE(refused(path, "wrong"));
}

// Each file's key is derived once per run and the file opened again keyed with it: the same key,
// so the file reads and writes as with the password, a wrong password is refused as before, a file
// made anew under the same name has a key of its own, keys derived ahead are taken by the opens,
// and an SQLCipher that derives otherwise still opens every file with the password.

#include "db/Connection.h"
#include "db/DerivedKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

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

// The key is PBKDF2-HMAC-SHA1 of 64,000 rounds over the file's first 16 bytes, byte for byte as
// OpenSSL's own routine gives it, whatever the password's length against SHA-1's 64-byte block
// (a longer HMAC key is hashed first).
TEST(DerivedKeys, TheKeyIsThatOfTheStandardDerivationForPasswordsOfEveryLength)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("salted.db").toStdString();
    const unsigned char salt[16] = {0x9c, 0x01, 0xff, 0x00, 0x7e, 0x80, 0x33, 0x10,
                                    0xa5, 0x5a, 0x00, 0x00, 0xde, 0xad, 0xbe, 0xef};
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(salt), sizeof salt);
        f.write(QByteArray(4080, '\x5e'));
    }
    const std::string passwords[] = {"", "q", "qe7845mhr", kFileKey, std::string(55, 'a'), std::string(63, 'b'),
                                     std::string(64, 'c'), std::string(65, 'd'), std::string(200, 'e'),
                                     "p\xc3\xa4ss w\xe2\x82\xb9rd\x01"};
    for (const std::string& password : passwords) {
        unsigned char key[32];
        ASSERT_EQ(PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt, sizeof salt,
                                         64000, sizeof key, key),
                  1);
        std::string expected = "x'";
        for (unsigned char b : key) {
            static const char digits[] = "0123456789abcdef";
            expected += digits[b >> 4];
            expected += digits[b & 15];
        }
        expected += "'";
        EXPECT_EQ(db::RawKeyFor(path, password).value_or("none"), expected) << "password of " << password.size()
                                                                           << " bytes";
    }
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

/*
 * Checks three database helpers against a fresh file per test. GetFieldValue returns the first
 * field, GetNextId returns the next id and RecordExists reports whether a row came back. Failure
 * handling depends on whether a transaction is open on any connection. With none open, a failed
 * query shows one critical box and yields empty text, 0 or false. While one is open, the helpers,
 * ShowDbError and ShortCodeReport throw DbError and show nothing, so the save is stopped.
 */
#include "TestSupport.h"

#include "LibFun01.h"
#include "library/LibraryReport.h"

#include <QTemporaryDir>

using db::Connection;

namespace {

// cn is declared after dir, so it is destroyed first and the file closes before the temporary
// folder goes. prompts collects every box shown during the test.
struct HelperTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<Connection> cn;
    prompt::ScriptedPrompt prompts;

    void SetUp() override
    {
        cn = Connection::open(dir.filePath("h.db").toStdString(), "pw", Connection::Mode::Create);
        cn->execute("CREATE TABLE SF1 (SF1Id INTEGER PRIMARY KEY, Name TEXT, Qty REAL)");
    }
};

} // namespace

TEST_F(HelperTest, GetFieldValueGivesTheFirstFieldOrTheEmptyText)
{
    // A query with no row yields empty text, not an error or a box.
    EXPECT_EQ(GetFieldValue(*cn, "SELECT Name FROM SF1").toText(), "") << "no row";
    cn->execute("INSERT INTO SF1 VALUES (1, NULL, 0)");
    cn->execute("INSERT INTO SF1 VALUES (2, 'second', 4.5)");
    // A NULL field comes back as empty text, while a stored 0 keeps its number kind.
    const auto nullField = GetFieldValue(*cn, "SELECT Name FROM SF1 WHERE SF1Id = ?", {1});
    EXPECT_TRUE(nullField.isText());
    EXPECT_EQ(nullField.toText(), "");
    const auto zero = GetFieldValue(*cn, "SELECT Qty FROM SF1 WHERE SF1Id = 1");
    EXPECT_TRUE(zero.isNumber()) << "a stored 0 stays the number 0";
    EXPECT_EQ(zero.toDouble(), 0.0);
    // Only the first column of the first row is taken. The descending order puts row 2 first, so
    // the result is "second".
    EXPECT_EQ(GetFieldValue(*cn, "SELECT Name, Qty FROM SF1 ORDER BY SF1Id DESC").toText(), "second");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(HelperTest, GetNextIdAndRecordExists)
{
    // An empty table's max() gives 1, and a max of 41 gives 42. An empty filtered series also
    // starts at 1.
    EXPECT_EQ(GetNextId(*cn, "SELECT max(SF1Id) FROM SF1"), 1) << "empty table";
    cn->execute("INSERT INTO SF1 (SF1Id) VALUES (41)");
    EXPECT_EQ(GetNextId(*cn, "SELECT max(SF1Id) FROM SF1"), 42);
    EXPECT_EQ(GetNextId(*cn, "SELECT max(SF1Id) FROM SF1 WHERE SF1Id > 100"), 1) << "empty series";
    EXPECT_TRUE(RecordExists(*cn, "SELECT * FROM SF1 WHERE SF1Id = ?", {41}));
    EXPECT_FALSE(RecordExists(*cn, "SELECT * FROM SF1 WHERE SF1Id = ?", {40}));
}

TEST_F(HelperTest, FailuresOutsideATransactionShowTheLibraryBox)
{
    struct Case {
        const char* helper;
        std::function<void()> call;
        QString title;
        QString textStart;
    };
    // Each helper has its own box title and text opening. On failure GetNextId gives 0, unlike the
    // 1 it gives for an empty table.
    const std::vector<Case> cases = {
        {"GetFieldValue", [&] { EXPECT_EQ(GetFieldValue(*cn, "SELECT x FROM Nowhere").toText(), ""); },
         "Marovik internal error (LibFun01/01)", "Marovik library detected following error.\r\r"},
        {"GetNextId", [&] { EXPECT_EQ(GetNextId(*cn, "SELECT max(x) FROM Nowhere"), 0); },
         "Marovik internal error(LibFun01/03) []", "Marovik library detected following error (01/03).\r\r"},
        {"RecordExists", [&] { EXPECT_FALSE(RecordExists(*cn, "SELECT * FROM Nowhere")); },
         "Marovik internal error(LibFun01/04)", "Marovik library detected following error (01/04).\r\r"},
    };
    for (const auto& c : cases) {
        // Cleared per case so that exactly one box is counted for each helper.
        prompts.clear();
        c.call();
        ASSERT_EQ(prompts.shown().size(), 1u) << c.helper;
        EXPECT_EQ(prompts.last().title, c.title) << c.helper;
        EXPECT_TRUE(prompts.last().text.startsWith(c.textStart)) << c.helper;
        EXPECT_TRUE(prompts.last().text.endsWith(kLibErrorClosing)) << c.helper;
        EXPECT_EQ(prompts.last().icon, prompt::Icon::Critical);
    }
}

// Inside a save a failed read must stop the save: no box, no empty value, no id 0.
TEST_F(HelperTest, FailuresInsideATransactionAbortTheSave)
{
    {
        // The block ends without a commit, and the next id of 1 read afterwards shows the insert
        // was undone.
        db::Transaction t(*cn);
        cn->execute("INSERT INTO SF1 (SF1Id) VALUES (1)");
        EXPECT_THROW(GetNextId(*cn, "SELECT max(x) FROM Nowhere"), db::DbError);
        EXPECT_THROW(GetFieldValue(*cn, "SELECT x FROM Nowhere"), db::DbError);
        EXPECT_THROW(RecordExists(*cn, "SELECT x FROM Nowhere"), db::DbError);
        EXPECT_EQ(GetNextId(*cn, "SELECT max(SF1Id) FROM SF1"), 2) << "sees the transaction's own rows";
    }
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(GetNextId(*cn, "SELECT max(SF1Id) FROM SF1"), 1);
}

// The save runs on another connection: a failed read on this one still stops it.
TEST_F(HelperTest, FailuresWhileASaveRunsOnAnotherConnectionAbortTheSave)
{
    // The transaction is opened on a second file. AnyTransactionOpen sees it, so failures on cn
    // throw even though cn itself has no transaction.
    auto other = Connection::open(dir.filePath("other.db").toStdString(), "pw", Connection::Mode::Create);
    {
        db::Transaction save(*other);
        EXPECT_TRUE(db::AnyTransactionOpen());
        EXPECT_THROW(GetNextId(*cn, "SELECT max(x) FROM Nowhere"), db::DbError);
        EXPECT_THROW(GetFieldValue(*cn, "SELECT x FROM Nowhere"), db::DbError);
        EXPECT_THROW(RecordExists(*cn, "SELECT x FROM Nowhere"), db::DbError);
        // Nor is a failure caught elsewhere shown and passed over: the look-ups of the document
        // windows and the library routines report through these.
        const db::DbError failure(db::DbError::Kind::Other, "M1.sdb", "no such table: Nowhere");
        EXPECT_THROW(ShowDbError(failure), db::DbError);
        EXPECT_THROW(library::ShortCodeReport(QStringLiteral("(01/16) "), failure, QStringLiteral("Information message")),
                     db::DbError);
    }
    // Once the save ends, the same failing read returns to showing one box and yielding empty
    // text.
    EXPECT_FALSE(db::AnyTransactionOpen()) << "the save has ended";
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(GetFieldValue(*cn, "SELECT x FROM Nowhere").toText(), "");
    EXPECT_EQ(prompts.shown().size(), 1u);
}

#pragma once

#include "Recordset.h"
#include "Value.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class LockWaitMarker;

// A database failure. Its text is for the user: it names the file and says the reason in plain
// words; the statement and the engine's own message go to the program's error output (qWarning)
// for the support person.
class DbError : public std::runtime_error {
public:
    enum class Kind { Missing, NotOpened, Locked, Constraint, Other };
    DbError(Kind kind, std::string file, const std::string& message, int code = 0);
    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    int code() const { return code_; }

private:
    Kind kind_;
    std::string file_;
    int code_;
};

// One open, keyed database file. All access to the data goes through here.
class Connection {
public:
    // ReadOnly: a file only read (a report's data, a merge or import source). The engine refuses
    // every write through it, and opening it leaves the file byte for byte as it was.
    enum class Mode { OpenExisting, Create, ReadOnly };

    // Opens (or with Mode::Create makes) the file keyed with the password and checks the key at once,
    // so a wrong password or a file that is not a database fails here, not at the first query.
    // A file opened ahead at the program's start (OpenedAhead.h) is taken from there.
    static std::shared_ptr<Connection> open(const std::string& path, const std::string& password,
                                            Mode mode = Mode::OpenExisting);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& path() const { return path_; }

    Recordset query(std::string_view sql, const Params& params = {});
    // Runs a statement; returns the number of rows it changed.
    long long execute(std::string_view sql, const Params& params = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(const std::string& script);
    long long lastInsertRowId() const;

    // Whether the file is open only to read: opened with Mode::ReadOnly, or a file the user may only
    // read, which the engine then opens to read whatever the mode asked. Every write through it fails.
    bool readOnly() const { return readOnly_; }

    // Attaches another file keyed with the same password under the alias.
    void attach(const std::string& path, const std::string& alias);
    // Attaches a file only to read it: every write through the alias fails. The key is this
    // connection's password unless another is given (another installation's file).
    void attachReadOnly(const std::string& path, const std::string& alias,
                        const std::optional<std::string>& password = std::nullopt);
    void detach(const std::string& alias);

    bool inTransaction() const { return depth_ > 0; }
    int transactionDepth() const { return depth_; }

    // Milliseconds a statement waits for another process's lock before it fails. The wait polls
    // at short intervals, so that a writer waiting its turn is not overtaken for long by one that
    // writes back to back.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }
    // The wait every connection opened from now on starts with: 5 s unless set otherwise.
    static void setDefaultBusyTimeout(int ms);
    static int defaultBusyTimeout();

    // Whether another connection, of this process or another, waits for this file's lock now.
    bool othersWaitingForLock();
    // How many write transactions began by first leaving the lock free for a waiter.
    long long pausesForWaiters() const { return pausesForWaiters_; }

    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    friend class OpenedAhead;
    // Opens the file itself, never taking a connection opened ahead.
    static std::shared_ptr<Connection> openAnew(const std::string& path, const std::string& password, Mode mode);
    struct StatementScope;
    Connection(std::string path, std::string password, sqlite3* db);
    // Opens the file into `cn` and keys it with `key`; returns the result of the first read.
    static int openKeyed(const std::string& path, const std::string& password, const std::string& key, Mode mode,
                         std::shared_ptr<Connection>& cn);
    sqlite3_stmt* prepare(std::string_view sql);
    void bind(sqlite3_stmt* st, const Params& params, std::string_view sql);
    [[noreturn]] void fail(int rc, std::string_view statement) const;
    static int onBusy(void* self, int attempt);
    // Before a write transaction that follows our previous one at once: leaves the write lock
    // free for a moment when another connection waits for it, so that it gets its turn.
    void letWaitersIn();
    // After a statement: this connection no longer waits for the lock.
    void endWait();
    void attachKeyed(const std::string& uriOrPath, const std::string& path, const std::string& alias,
                     const std::string& key);

    std::string path_;
    std::string password_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    int depth_ = 0;
    int busyTimeoutMs_ = 0;
    std::chrono::steady_clock::time_point busySince_;
    std::chrono::steady_clock::time_point writeLockReleased_;
    std::unique_ptr<LockWaitMarker> waitMarker_;   // none on a read-only file
    long long pausesForWaiters_ = 0;
    // Found by the statement's text without copying it.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> cache_;
};

// Write transactions open on any connection of the process: while one is (a save in progress),
// a library read that fails must throw, so that the save rolls back, instead of reporting the
// failure and going on with an empty value.
int OpenTransactionCount();
bool AnyTransactionOpen();

using ConnectionPtr = std::shared_ptr<Connection>;

// One unit of work. The outermost is BEGIN IMMEDIATE (the write lock is taken at once, so ids read
// inside stay ours); one begun inside another is a SAVEPOINT. Rolled back unless commit() ran.
// While an outermost one is open, AnyTransactionOpen() is true.
class Transaction {
public:
    explicit Transaction(Connection& cn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& cn_;
    int level_;
    bool done_ = false;
};

// Reads that must see one state of the file (a document's header and its lines, read by separate
// statements). The outermost is a deferred BEGIN: the first read takes the file's shared lock and
// keeps it to the end, so another connection's save cannot commit between two reads; it waits for
// the end (its busy timeout), as it waits for any reader. Nothing is written while it is open: a
// Transaction begun inside it fails. Inside a transaction already open on the connection it does
// nothing, as that one holds the file already. Ends when it goes out of scope.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Connection& cn);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Connection& cn_;
    bool began_ = false;
};

} // namespace db

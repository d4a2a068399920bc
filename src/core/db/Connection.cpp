#include "Connection.h"

#include "DerivedKeys.h"
#include "LockWaitMarker.h"
#include "OpenedAhead.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QDebug>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <thread>

namespace db {

namespace {

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

bool isPlainIdentifier(const std::string& s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// A file name as an SQLite URI, so that it can carry "mode=ro". Only the characters that the URI
// form gives a meaning are escaped.
std::string readOnlyUri(const std::string& path)
{
    std::string uri = "file:";
    for (char c : path) {
        switch (c) {
        case '%': uri += "%25"; break;
        case '?': uri += "%3f"; break;
        case '#': uri += "%23"; break;
        default: uri += c;
        }
    }
    return uri + "?mode=ro";
}

std::atomic<int> defaultBusyMs{5000};
constexpr std::size_t kStatementCacheLimit = 128;

// A writer that waits for the lock polls it, and the longer it has waited, the more often: so the
// one that has waited longest is the likeliest to find the lock free, and a newcomer cannot keep
// overtaking it. A writer that starts again within a millisecond of its own release, while another
// connection is marked waiting, leaves the lock free that long first, so that the waiter's poll
// finds it free; a lone writer goes on at once. (SQLite's own busy handler polls ever more rarely,
// up to every 100 ms, and hardly ever sees the lock free between another process's saves.)
constexpr auto kTurnForWaiters = std::chrono::microseconds(1000);

std::chrono::microseconds pollPause(std::chrono::steady_clock::duration waited)
{
    using namespace std::chrono_literals;
    if (waited < 2ms)
        return 400us;
    if (waited < 10ms)
        return 200us;
    return 100us;
}

std::atomic<int> openTransactions{0};

// The engine's text for the support person; never the user's.
void logFailure(const std::string& path, int rc, const char* engineMessage, std::string_view statement)
{
    qWarning().noquote() << QStringLiteral("Database error %1 in %2: %3")
                                .arg(rc)
                                .arg(QString::fromStdString(path), QString::fromUtf8(engineMessage));
    if (!statement.empty())
        qWarning().noquote() << QStringLiteral("  statement: %1")
                                    .arg(QString::fromUtf8(statement.data(), static_cast<int>(statement.size())));
}

// The reason of a failure in the user's words. The engine's own message is used only where it is
// already in words: a trigger's refusal, and what the file lacks ("no such table: SF2").
std::string plainReason(const std::string& name, int rc, int extended, const std::string& engineMessage)
{
    const std::string file = "The database file \"" + name + "\"";
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return file + " could not be written: the disk is full. Nothing was saved.";
    case SQLITE_READONLY:
        return file + " could not be written: it is read-only. Nothing was saved.";
    case SQLITE_CANTOPEN:
        return file + " cannot be opened, or its folder does not let the program write beside it.";
    case SQLITE_CORRUPT:
        return file + " is damaged.";
    case SQLITE_IOERR:
        return file + " could not be read or written: a disk or network error.";
    case SQLITE_NOMEM:
        return "There is not enough memory to work with the database file \"" + name + "\".";
    case SQLITE_CONSTRAINT:
        switch (extended) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return file + " refused the change: a row with the same key is already there. Nothing was saved.";
        case SQLITE_CONSTRAINT_NOTNULL:
            return file + " refused the change: a value it requires is missing. Nothing was saved.";
        case SQLITE_CONSTRAINT_TRIGGER:
            return file + " refused the change: " + engineMessage + ". Nothing was saved.";
        default:
            return file + " refused the change: a value breaks a rule of its tables. Nothing was saved.";
        }
    case SQLITE_ERROR:
        if (!engineMessage.empty())
            return file + " does not hold what the program needs (" + engineMessage +
                   "). The details are in the program's error output.";
        [[fallthrough]];
    default:
        return "A database error occurred in the file \"" + name +
               "\". The details are in the program's error output.";
    }
}

} // namespace

int OpenTransactionCount()
{
    return openTransactions.load();
}

bool AnyTransactionOpen()
{
    return openTransactions.load() > 0;
}

DbError::DbError(Kind kind, std::string file, const std::string& message, int code)
    : std::runtime_error(message), kind_(kind), file_(std::move(file)), code_(code)
{
}

Connection::Connection(std::string path, std::string password, sqlite3* db)
    : path_(std::move(path)), password_(std::move(password)), db_(db)
{
}

Connection::~Connection()
{
    for (auto& [sql, st] : cache_)
        sqlite3_finalize(st);
    sqlite3_close_v2(db_);
}

std::shared_ptr<Connection> Connection::open(const std::string& path, const std::string& password, Mode mode)
{
    if (mode == Mode::OpenExisting)
        if (std::shared_ptr<Connection> ahead = OpenedAhead::take(path, password))
            return ahead;
    return openAnew(path, password, mode);
}

std::shared_ptr<Connection> Connection::openAnew(const std::string& path, const std::string& password, Mode mode)
{
    const std::string name = fileName(path);
    if (mode != Mode::Create && !std::filesystem::exists(path))
        throw DbError(DbError::Kind::Missing, path,
                      "The database file \"" + name + "\" does not exist (" + path + ").", SQLITE_CANTOPEN);

    // A file made before is keyed with its key as derived once in this run; a new one with the
    // password, from which SQLCipher derives the key over the salt it makes for it.
    std::optional<std::string> rawKey = mode == Mode::Create ? std::nullopt : RawKeyFor(path, password);
    std::shared_ptr<Connection> cn;
    int rc = openKeyed(path, password, rawKey ? *rawKey : password, mode, cn);
    if (rawKey && rc == SQLITE_NOTADB) {
        // Not accepted raw: either the password is wrong or this SQLCipher derives otherwise. The
        // password itself tells which.
        cn.reset();
        rc = openKeyed(path, password, password, mode, cn);
        if (rc == SQLITE_OK) {
            qWarning("%s: the derived key was not accepted where the password is; keys are derived at every "
                     "open from now on.",
                     name.c_str());
            UseRawKeys(false);
        }
    }
    if (rawKey)
        sodium_memzero(rawKey->data(), rawKey->size());
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT)
        throw DbError(DbError::Kind::NotOpened, path,
                      "The database file \"" + name +
                          "\" cannot be opened: the database password is wrong or the file is not a database.",
                      rc);
    if (rc != SQLITE_OK)
        cn->fail(rc, {});
    if (sqlite3_db_readonly(cn->db_, "main") == 1)
        cn->readOnly_ = true;
    if (!cn->readOnly_)
        sqlite3_exec(cn->db_, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(cn->db_, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    cn->endWait();
    return cn;
}

int Connection::openKeyed(const std::string& path, const std::string& password, const std::string& key, Mode mode,
                          std::shared_ptr<Connection>& cn)
{
    sqlite3* raw = nullptr;
    // URIs are allowed on every connection so that a read-only file can be attached to it.
    int flags = SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
    flags |= mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    const std::string target = mode == Mode::ReadOnly ? readOnlyUri(path) : path;
    int rc = sqlite3_open_v2(target.c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(raw);
        throw DbError(DbError::Kind::NotOpened, path,
                      "The database file \"" + fileName(path) + "\" cannot be opened (" + path + ").", rc);
    }
    cn.reset(new Connection(path, password, raw));
    cn->readOnly_ = mode == Mode::ReadOnly;
    if (!cn->readOnly_)
        cn->waitMarker_ = std::make_unique<LockWaitMarker>(path);
    rc = sqlite3_key(raw, key.data(), static_cast<int>(key.size()));
    if (rc != SQLITE_OK)
        cn->fail(rc, {});
    cn->setBusyTimeout(defaultBusyMs.load());
    // Reading the catalogue proves the key: a wrong password reads as "not a database".
    return sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
}

void Connection::setDefaultBusyTimeout(int ms)
{
    defaultBusyMs.store(ms);
}

int Connection::defaultBusyTimeout()
{
    return defaultBusyMs.load();
}

void Connection::setBusyTimeout(int ms)
{
    busyTimeoutMs_ = ms;
    sqlite3_busy_handler(db_, &Connection::onBusy, this);
}

int Connection::onBusy(void* self, int attempt)
{
    auto* cn = static_cast<Connection*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0)
        cn->busySince_ = now;
    const auto waited = now - cn->busySince_;
    if (waited >= std::chrono::milliseconds(cn->busyTimeoutMs_))
        return 0;
    if (cn->waitMarker_)
        cn->waitMarker_->setWaiting(true);
    std::this_thread::sleep_for(pollPause(waited));
    return 1;
}

bool Connection::othersWaitingForLock()
{
    return !waitMarker_ || waitMarker_->othersWaiting();
}

void Connection::letWaitersIn()
{
    const auto since = std::chrono::steady_clock::now() - writeLockReleased_;
    if (since < std::chrono::steady_clock::duration::zero() || since >= kTurnForWaiters)
        return;
    if (!othersWaitingForLock())
        return;
    ++pausesForWaiters_;
    std::this_thread::sleep_for(kTurnForWaiters - since);
}

void Connection::endWait()
{
    if (waitMarker_)
        waitMarker_->setWaiting(false);
}

void Connection::fail(int rc, std::string_view statement) const
{
    const std::string name = fileName(path_);
    const int primary = rc & 0xff;
    const int extended = db_ ? sqlite3_extended_errcode(db_) : rc;
    const std::string engineMessage = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // A statement the program interrupted itself (a report run the user stopped) did not fail.
    if (primary != SQLITE_INTERRUPT)
        logFailure(path_, rc, engineMessage.c_str(), statement);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(DbError::Kind::Locked, path_,
                      "The database file \"" + name +
                          "\" is in use by another user and stayed locked. Nothing was saved; please try again.",
                      rc);
    if (primary == SQLITE_NOTADB)
        throw DbError(DbError::Kind::NotOpened, path_,
                      "The database file \"" + name +
                          "\" cannot be read: the database password is wrong or the file is not a database.",
                      rc);
    const auto kind = primary == SQLITE_CONSTRAINT ? DbError::Kind::Constraint : DbError::Kind::Other;
    throw DbError(kind, path_, plainReason(name, rc, extended, engineMessage), rc);
}

sqlite3_stmt* Connection::prepare(std::string_view sql)
{
    if (auto it = cache_.find(sql); it != cache_.end())
        return it->second;
    std::string key(sql);
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc, key);
    }
    if (cache_.size() >= kStatementCacheLimit) {
        for (auto& [s, old] : cache_)
            sqlite3_finalize(old);
        cache_.clear();
    }
    cache_.emplace(std::move(key), st);
    return st;
}

void Connection::bind(sqlite3_stmt* st, const Params& params, std::string_view sql)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size())) {
        logFailure(path_, SQLITE_RANGE,
                   ("the statement expects " + std::to_string(expected) + " values, got " +
                    std::to_string(params.size()))
                       .c_str(),
                   sql);
        throw DbError(DbError::Kind::Other, path_, plainReason(fileName(path_), SQLITE_MISUSE, SQLITE_MISUSE, {}));
    }
    for (int i = 0; i < expected; ++i) {
        const Value& v = params[static_cast<std::size_t>(i)];
        int rc = SQLITE_OK;
        if (v.isNull())
            rc = sqlite3_bind_null(st, i + 1);
        else if (v.isInteger())
            rc = sqlite3_bind_int64(st, i + 1, v.toInt());
        else if (v.isReal())
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            // Not copied: the parameters outlive the statement's run, and the statement is reset and
            // its bindings cleared before the caller gets control back.
            const auto& s = std::get<std::string>(v.raw());
            rc = sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            fail(rc, sql);
    }
}

// Also ends the connection's wait for the lock, whether the statement got through or gave up.
struct Connection::StatementScope {
    Connection& cn;
    sqlite3_stmt* st;
    ~StatementScope()
    {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        cn.endWait();
    }
};

Recordset Connection::query(std::string_view sql, const Params& params)
{
    sqlite3_stmt* st = prepare(sql);
    StatementScope guard{*this, st};
    bind(st, params, sql);
    const int n = sqlite3_column_count(st);
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        columns.emplace_back(sqlite3_column_name(st, i));
    std::vector<std::vector<Value>> rows;
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(rc, sql);
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row.emplace_back(static_cast<long long>(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
            case SQLITE_NULL: row.emplace_back(); break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return Recordset(std::move(columns), std::move(rows));
}

long long Connection::execute(std::string_view sql, const Params& params)
{
    sqlite3_stmt* st = prepare(sql);
    StatementScope guard{*this, st};
    bind(st, params, sql);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    return sqlite3_changes(db_);
}

void Connection::executeScript(const std::string& script)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err);
    endWait();
    if (rc != SQLITE_OK) {
        const std::string engineMessage = err ? err : "";
        sqlite3_free(err);
        logFailure(path_, rc, engineMessage.c_str(), {});
        throw DbError(DbError::Kind::Other, path_,
                      plainReason(fileName(path_), rc, sqlite3_extended_errcode(db_), engineMessage), rc);
    }
}

long long Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

void Connection::attach(const std::string& path, const std::string& alias)
{
    attachKeyed(path, path, alias, password_);
}

void Connection::attachReadOnly(const std::string& path, const std::string& alias,
                                const std::optional<std::string>& password)
{
    attachKeyed(readOnlyUri(path), path, alias, password ? *password : password_);
}

void Connection::attachKeyed(const std::string& uriOrPath, const std::string& path, const std::string& alias,
                             const std::string& key)
{
    if (!isPlainIdentifier(alias))
        throw DbError(DbError::Kind::Other, path, "Invalid alias for an attached file: " + alias);
    if (!std::filesystem::exists(path))
        throw DbError(DbError::Kind::Missing, path,
                      "The database file \"" + fileName(path) + "\" does not exist (" + path + ").");
    try {
        execute("ATTACH DATABASE ? AS " + alias + " KEY ?", {uriOrPath, key});
        query("SELECT count(*) FROM " + alias + ".sqlite_master");
    } catch (const DbError& e) {
        try { execute("DETACH DATABASE " + alias); } catch (const DbError&) {}
        throw DbError(DbError::Kind::NotOpened, path,
                      "The database file \"" + fileName(path) +
                          "\" cannot be opened: the database password is wrong or the file is not a database.",
                      e.code());
    }
}

void Connection::detach(const std::string& alias)
{
    if (!isPlainIdentifier(alias))
        throw DbError(DbError::Kind::Other, path_, "Invalid alias for an attached file: " + alias);
    execute("DETACH DATABASE " + alias);
}

Transaction::Transaction(Connection& cn) : cn_(cn), level_(cn.depth_)
{
    if (level_ == 0) {
        cn_.letWaitersIn();
        cn_.execute("BEGIN IMMEDIATE");
        ++openTransactions;
    } else {
        cn_.execute("SAVEPOINT sp" + std::to_string(level_));
    }
    ++cn_.depth_;
}

Transaction::~Transaction()
{
    if (!done_) {
        try {
            rollback();
        } catch (...) {
            // A destructor must not throw; the engine rolls back an unfinished transaction itself
            // when the connection closes.
        }
    }
}

void Transaction::commit()
{
    if (done_)
        return;
    if (level_ == 0) {
        cn_.execute("COMMIT");
        cn_.writeLockReleased_ = std::chrono::steady_clock::now();
        --openTransactions;
    } else {
        cn_.execute("RELEASE SAVEPOINT sp" + std::to_string(level_));
    }
    done_ = true;
    --cn_.depth_;
}

void Transaction::rollback()
{
    if (done_)
        return;
    done_ = true;
    --cn_.depth_;
    if (level_ == 0) {
        // Counted as ended whatever happens below: the save is over either way.
        --openTransactions;
        // A failed COMMIT may already have ended the transaction.
        if (!sqlite3_get_autocommit(cn_.handle()))
            cn_.execute("ROLLBACK");
        cn_.writeLockReleased_ = std::chrono::steady_clock::now();
    } else {
        cn_.execute("ROLLBACK TO SAVEPOINT sp" + std::to_string(level_));
        cn_.execute("RELEASE SAVEPOINT sp" + std::to_string(level_));
    }
}

ReadSnapshot::ReadSnapshot(Connection& cn) : cn_(cn)
{
    if (sqlite3_get_autocommit(cn_.handle())) {
        cn_.execute("BEGIN DEFERRED");
        began_ = true;
    }
}

ReadSnapshot::~ReadSnapshot()
{
    if (!began_ || sqlite3_get_autocommit(cn_.handle()))
        return;
    try {
        // Nothing was written: ending it only gives the shared lock back.
        cn_.execute("ROLLBACK");
    } catch (...) {
        // A destructor must not throw; the engine ends an unfinished transaction itself when the
        // connection closes.
    }
}

} // namespace db

/*
 * Keeps one connection per path, each being opened on a thread of its own by std::async, together
 * with the password it was opened under. The constructor starts the opens. take hands each one out
 * at most once and removes it from the store. The destructor waits for the entries never taken.
 * All three share one static store, guarded by its mutex.
 */
#include "OpenedAhead.h"

#include <future>
#include <map>
#include <mutex>

namespace db {

namespace {

struct Ahead {
    std::string password;
    std::shared_future<ConnectionPtr> connection;
};

struct Store {
    std::mutex mutex;
    std::map<std::string, Ahead> byPath;
};

Store& store()
{
    static Store s;
    return s;
}

} // namespace

OpenedAhead::OpenedAhead(const std::vector<std::string>& paths, const std::string& password)
{
    Store& s = store();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& path : paths)
        s.byPath[path] = Ahead{password, std::async(std::launch::async, [path, password] {
                                              return Connection::openAnew(path, password, Connection::Mode::OpenExisting);
                                          }).share()};
}

OpenedAhead::~OpenedAhead()
{
    Store& s = store();
    // The entries are swapped out under the lock and waited for outside it. The mutex is not held
    // during the waits, and a take after the swap finds nothing.
    std::map<std::string, Ahead> left;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        left.swap(s.byPath);
    }
    for (auto& [path, ahead] : left)
        ahead.connection.wait();
}

ConnectionPtr OpenedAhead::take(const std::string& path, const std::string& password)
{
    Store& s = store();
    std::shared_future<ConnectionPtr> connection;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.byPath.find(path);
        // A different password gets nothing, since the connection opened ahead was keyed with
        // another.
        if (it == s.byPath.end() || it->second.password != password)
            return nullptr;
        // The entry is erased before the wait, so it is handed out once. get() runs outside the
        // lock and rethrows the exception its open ended with.
        connection = std::move(it->second.connection);
        s.byPath.erase(it);
    }
    return connection.get();
}

} // namespace db

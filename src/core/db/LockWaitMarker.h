#pragma once

#include <string>

namespace db {

// Tells the writers of one database file, in every process, that a connection waits for its lock.
// A waiting connection holds a shared lock on the first byte of "<file>-wait" beside the database.
// The lock belongs to the connection's own open file (an open file description lock), so it is seen
// by the other connections of the same process too, and the kernel drops it when the connection
// closes or its process dies: a waiter killed in the middle leaves no mark behind. The database file
// itself is never opened here, since closing any descriptor of it would drop the engine's own locks.
class LockWaitMarker {
public:
    explicit LockWaitMarker(std::string databasePath);
    ~LockWaitMarker();
    LockWaitMarker(const LockWaitMarker&) = delete;
    LockWaitMarker& operator=(const LockWaitMarker&) = delete;

    void setWaiting(bool waiting);
    // Whether a connection other than this one waits for the lock. No marker file means that nobody
    // ever waited. True also when the file is there but cannot be read: waiters would then be unseen,
    // so a writer leaves them their turn as if they were there.
    bool othersWaiting();

private:
    bool open(bool create);

    std::string databasePath_;
    int fd_ = -1;
    bool waiting_ = false;
};

} // namespace db

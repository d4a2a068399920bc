#include "LockWaitMarker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace db {

namespace {

flock firstByte(short type)
{
    flock l{};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}

} // namespace

LockWaitMarker::LockWaitMarker(std::string databasePath) : databasePath_(std::move(databasePath)) {}

LockWaitMarker::~LockWaitMarker()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Only a waiter makes the file, so a file nobody ever waited for has none beside it. It gets the
// database file's permissions, as the engine's journal does, so that every user who may write the
// database may mark a wait.
bool LockWaitMarker::open(bool create)
{
    if (fd_ >= 0)
        return true;
    int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW;
    mode_t mode = 0;
    if (create) {
        struct stat st {};
        mode = ::stat(databasePath_.c_str(), &st) == 0 ? (st.st_mode & 0666) : 0600;
        flags |= O_CREAT;
    }
    fd_ = ::open((databasePath_ + "-wait").c_str(), flags, mode);
    return fd_ >= 0;
}

void LockWaitMarker::setWaiting(bool waiting)
{
    if (waiting == waiting_ || !open(true))
        return;
    flock l = firstByte(waiting ? F_RDLCK : F_UNLCK);
    if (::fcntl(fd_, F_OFD_SETLK, &l) == 0)
        waiting_ = waiting;
}

bool LockWaitMarker::othersWaiting()
{
    if (!open(false))
        return errno != ENOENT;
    // A shared lock of another open file is in the way of an exclusive one; our own is not.
    flock l = firstByte(F_WRLCK);
    if (::fcntl(fd_, F_OFD_GETLK, &l) != 0)
        return true;
    return l.l_type != F_UNLCK;
}

} // namespace db

/*
 * Replaces the program's `write` and `fsync` so that tests can make a folder act as a full disk or
 * a failing file system. While a FailingWrites or FailingSyncs object is active, calls on
 * descriptors whose path lies under its folder are cut short or refused with the chosen errno.
 * Every other call goes on to the library's own function. Constructors fill the shared state in
 * `writes` or `syncs` under one mutex and set `active` last. Destructors clear the flag, and the
 * accessors read the counters under the same mutex.
 */
#include "FailingWrites.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::mutex mutex;

// Resolves the descriptor through its /proc symlink and tests it for a prefix match. The trailing
// '/' on `folder` keeps "/tmp/ab" from matching "/tmp/a/". A failed readlink (-1) counts as
// outside.
bool inFolder(int fd, const std::string& folder)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path);
    return length > 0 && std::string(path, static_cast<std::size_t>(length)).rfind(folder, 0) == 0;
}

// The canonical path resolves symlinks, so it compares with what readlink reports for an open
// file.
std::string canonicalFolder(const QString& in)
{
    return QFileInfo(in).canonicalFilePath().toStdString() + '/';
}

// RTLD_NEXT finds the next definition after this one in lookup order, which lets each replacement
// forward to the real call.
template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

namespace writes {
std::atomic<bool> active{false};
std::string folder;   // canonical, with a trailing '/'
int failWith = 0;
long long allowedBytes = 0;
long long cutInsideOver = 0;   // 0: the room is allowedBytes
int refused = 0;
bool cutShort = false;
} // namespace writes

namespace syncs {
std::atomic<bool> active{false};
std::string folder;
int failWith = 0;
int refused = 0;
} // namespace syncs

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write libraryWrite = next<Write>("write");
    if (writes::active) {
        std::lock_guard lock(mutex);
        if (inFolder(fd, writes::folder)) {
            using namespace writes;
            // With a threshold of 4096, a write of 10000 bytes sets the room to 5000. Clearing the
            // threshold makes this happen once, and the next write is refused.
            if (cutInsideOver > 0 && static_cast<long long>(size) > cutInsideOver) {
                cutInsideOver = 0;
                allowedBytes = static_cast<long long>(size) / 2;
            }
            if (allowedBytes <= 0) {
                ++refused;
                errno = failWith;
                return -1;
            }
            const auto taken = static_cast<size_t>(std::min<long long>(allowedBytes, static_cast<long long>(size)));
            allowedBytes -= static_cast<long long>(taken);
            // Stays true once any write has been cut.
            cutShort = cutShort || taken < size;
            return libraryWrite(fd, data, taken);
        }
    }
    return libraryWrite(fd, data, size);
}

extern "C" int fsync(int fd)
{
    using Sync = int (*)(int);
    static const Sync librarySync = next<Sync>("fsync");
    if (syncs::active) {
        std::lock_guard lock(mutex);
        // Every fsync under the folder is refused, whatever was written.
        if (inFolder(fd, syncs::folder)) {
            ++syncs::refused;
            errno = syncs::failWith;
            return -1;
        }
    }
    return librarySync(fd);
}

FailingWrites::FailingWrites(const QString& in, int error, long long allowed)
{
    std::lock_guard lock(mutex);
    writes::folder = canonicalFolder(in);
    writes::failWith = error;
    writes::allowedBytes = allowed;
    writes::cutInsideOver = 0;
    writes::refused = 0;
    writes::cutShort = false;
    writes::active = true;
}

// The delegated room is the largest value, so writes pass untouched until the first one over the
// threshold.
FailingWrites::FailingWrites(const QString& in, int error, InsideWriteOver where)
    : FailingWrites(in, error, std::numeric_limits<long long>::max())
{
    std::lock_guard lock(mutex);
    writes::cutInsideOver = where.bytes;
}

FailingWrites::~FailingWrites()
{
    writes::active = false;
}

int FailingWrites::refused() const
{
    std::lock_guard lock(mutex);
    return writes::refused;
}

bool FailingWrites::cutShort() const
{
    std::lock_guard lock(mutex);
    return writes::cutShort;
}

FailingSyncs::FailingSyncs(const QString& in, int error)
{
    std::lock_guard lock(mutex);
    syncs::folder = canonicalFolder(in);
    syncs::failWith = error;
    syncs::refused = 0;
    syncs::active = true;
}

FailingSyncs::~FailingSyncs()
{
    syncs::active = false;
}

int FailingSyncs::refused() const
{
    std::lock_guard lock(mutex);
    return syncs::refused;
}

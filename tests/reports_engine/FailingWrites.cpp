#include "FailingWrites.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> active{false};
std::mutex mutex;
std::string folder;   // canonical, with a trailing '/'
int failWith = 0;
long long allowedBytes = 0;
int refusedWrites = 0;

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction libraryWrite()
{
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return next;
}

bool inFolder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path);
    return length > 0 && std::string(path, static_cast<std::size_t>(length)).rfind(folder, 0) == 0;
}

} // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (active) {
        std::lock_guard lock(mutex);
        if (inFolder(fd)) {
            if (allowedBytes <= 0) {
                ++refusedWrites;
                errno = failWith;
                return -1;
            }
            // The last of the room goes to a short write, as on a disk that fills up.
            const auto taken = static_cast<size_t>(std::min<long long>(allowedBytes, static_cast<long long>(size)));
            allowedBytes -= static_cast<long long>(taken);
            return libraryWrite()(fd, data, taken);
        }
    }
    return libraryWrite()(fd, data, size);
}

FailingWrites::FailingWrites(const QString& in, int error, long long allowed)
{
    std::lock_guard lock(mutex);
    folder = QFileInfo(in).canonicalFilePath().toStdString() + '/';
    failWith = error;
    allowedBytes = allowed;
    refusedWrites = 0;
    active = true;
}

FailingWrites::~FailingWrites()
{
    active = false;
}

int FailingWrites::refused() const
{
    std::lock_guard lock(mutex);
    return refusedWrites;
}

#pragma once

// A disk that fills up, without filling one: while an object lives, the writes of this program to
// the files of one folder are refused with the error given (ENOSPC: the disk is full) once the room
// is used up. The write that uses it up goes through in part, with a short count, as on a disk;
// every later one is refused. Every other write goes on as ever. The program's own `write` stands
// in for the C library's, which Qt's files write through.

#include <QString>

class FailingWrites {
public:
    // The room is `allowed` bytes.
    FailingWrites(const QString& folder, int error, long long allowed = 0);
    // The room ends inside the first write of more than this many bytes, which takes half of them:
    // where a disk filling up under a large write ends it.
    struct InsideWriteOver {
        long long bytes;
    };
    FailingWrites(const QString& folder, int error, InsideWriteOver where);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // The writes refused so far.
    int refused() const;
    // Whether a write went through in part.
    bool cutShort() const;
};

// A file system that takes the writes and refuses to put them on the disk: while an object lives,
// `fsync` of the files of one folder fails with the error given (EIO, or ENOSPC and EDQUOT of a
// network share or a quota that learns of the blocks only there).
class FailingSyncs {
public:
    FailingSyncs(const QString& folder, int error);
    ~FailingSyncs();
    FailingSyncs(const FailingSyncs&) = delete;
    FailingSyncs& operator=(const FailingSyncs&) = delete;

    // The syncs refused so far.
    int refused() const;
};

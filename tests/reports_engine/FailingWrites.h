#pragma once

// A disk that fills up, without filling one: while an object lives, the writes of this program to
// the files of one folder are refused with the error given (ENOSPC: the disk is full) once `allowed`
// bytes of them have gone through. Every other write goes on as ever. The program's own `write`
// stands in for the C library's, which Qt's files write through.

#include <QString>

class FailingWrites {
public:
    FailingWrites(const QString& folder, int error, long long allowed = 0);
    ~FailingWrites();
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // The writes refused so far.
    int refused() const;
};

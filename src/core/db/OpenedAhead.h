#pragma once

// The files the program opens first, opened on threads of their own while the rest of the program
// starts: each open derives its file's key and reads its catalogue, which then no longer holds up
// the start. Connection::open of one of these files, with the same password, takes the connection
// opened here, or throws the failure of its open, as if it had opened the file itself; and that
// once: the file opened again is opened anew.

#include "Connection.h"

#include <string>
#include <vector>

namespace db {

class OpenedAhead {
public:
    OpenedAhead(const std::vector<std::string>& paths, const std::string& password);
    // Waits for the opens still under way; a connection nobody took is closed.
    ~OpenedAhead();
    OpenedAhead(const OpenedAhead&) = delete;
    OpenedAhead& operator=(const OpenedAhead&) = delete;

    // For Connection::open: the connection opened ahead for the file under the password (waiting
    // for it while its open is under way), or nothing. Throws the DbError its open ended with.
    static ConnectionPtr take(const std::string& path, const std::string& password);
};

} // namespace db

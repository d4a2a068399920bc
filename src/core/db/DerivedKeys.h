#pragma once

// SQLCipher turns the database password into a file's key with PBKDF2 over the file's own salt, a
// derivation made slow on purpose, and makes it at every open. The same file is opened more than
// once in a run (the system database by the main window and again by the company picker, the
// company's files at every company open), so the derived key of each file is kept for the run and
// the file opened again is keyed with it raw: the same key, from the same derivation, made once.
//
// A derived key is kept only in this process's memory, in pages locked against swapping and left
// out of core dumps; nothing of it is written anywhere.

#include <optional>
#include <string>
#include <vector>

namespace db {

// The raw key ("x'<64 hex digits>'") of the encrypted file at `path` under `password`, derived now
// or taken from the run's earlier derivation (waiting for one under way on another thread).
// Nothing when the file has no salt to read (missing, new and empty, or not encrypted) or the
// derivation failed: the file is then keyed with the password itself.
std::optional<std::string> RawKeyFor(const std::string& path, const std::string& password);

// Starts deriving the keys of the files on threads of their own, so that the program's start goes
// on meanwhile; a later open of one of them waits for its key if it is not ready yet.
void DeriveKeysAhead(const std::vector<std::string>& paths, const std::string& password);

// Number of derivations made in this process; for the tests.
int KeyDerivationCount();

// Whether files are keyed with their derived keys (the start). Turned off for the rest of the run
// after a raw key SQLCipher did not accept where the password itself is accepted: this SQLCipher
// derives otherwise than assumed here, and every open derives for itself again.
void UseRawKeys(bool use);

} // namespace db

#pragma once

#include <QString>

// Stored passwords are Argon2id strings that name their own parameters. A value that is not such a
// string is an old plain password and is compared as it stands (it is replaced on the next change).
QString HashPassword(const QString& password);
bool VerifyPassword(const QString& stored, const QString& typed);
bool IsPasswordHash(const QString& stored);

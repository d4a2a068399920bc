#pragma once

#include <QString>

#include <optional>

// Settings of one installation, kept in Installation.ini in the program folder.
struct InstallationSettings {
    QString dbPassword;
    QString superUser;
    QString textPrinter;
};

inline const QString kInstallationFile = QStringLiteral("Installation.ini");

// Reads the settings of the program folder. Returns nothing and sets `error` when the file is
// missing, readable by others than its owner, or lacks the database password or the superuser's
// name.
std::optional<InstallationSettings> ReadInstallation(const QString& folder, QString* error);

// Writes the settings file with owner-only permissions.
bool WriteInstallation(const QString& folder, const InstallationSettings& s, QString* error);

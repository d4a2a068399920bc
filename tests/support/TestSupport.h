#pragma once

#include "Installer.h"
#include "Prompt.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh program folder with the demo company, the globals pointing at it and a scripted prompt.
// Built once per test program from the installation tool's code and copied for each test, since
// keying and hashing make an installation slow to create.
class ProgramFolderTest : public ::testing::Test {
public:
    static constexpr const char* kPassword = "test-db-pass";
    static constexpr const char* kSuperUser = "qv";
    static constexpr const char* kSuperPassword = "super-secret";

protected:

    void SetUp() override;
    void TearDown() override;

    // Opens the demo company and year (1 or 2) as the company selection does.
    void openCompany(int yearId = 1);
    QString folder() const { return dir_.path(); }

    prompt::ScriptedPrompt prompts;

private:
    QTemporaryDir dir_;
};

// A copy in `folder` of a demo installation made by the installation tool with its own database
// password (another installation beside the test's own); made once per test program and password.
void CopyDemoInstallation(const QString& folder, const QString& password);

// Resets every global of the shared state to its start value.
void ResetGlobals();

// An empty keyed database file of one kind in a temporary folder.
QString MakeDatabase(const QTemporaryDir& dir, const QString& name, const QString& kind,
                     const QString& password = QStringLiteral("test-db-pass"));

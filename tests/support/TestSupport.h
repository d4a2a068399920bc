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
    // Whether the program folder holds the demo's documents and its second company; without them the
    // demo company's years are empty.
    virtual bool withDocuments() const { return false; }

    void SetUp() override;
    void TearDown() override;

    // Opens a demo company and year (1 or 2; the second company's 3 or 4) as the company selection
    // does.
    void openCompany(int yearId = 1, int companyId = 1);
    // Opens the demo company's current year (year 2 holds today) for a test of a document window:
    // the superuser logged in, and no list dropped as the focus reaches it, so that the test's keys
    // go to the list itself.
    void openCurrentYearForWindows();
    QString folder() const { return dir_.path(); }

    prompt::ScriptedPrompt prompts;

private:
    QTemporaryDir dir_;
};

// The same with the demo's documents and its second company, as `brevant-install --demo` makes it.
class DemoDocumentsTest : public ProgramFolderTest {
protected:
    bool withDocuments() const override { return true; }
};

// A copy in `folder` of a demo installation made by the installation tool with its own database
// password (another installation beside the test's own); made once per test program and password.
void CopyDemoInstallation(const QString& folder, const QString& password);

// Resets every global of the shared state to its start value.
void ResetGlobals();

// An empty keyed database file of one kind in a temporary folder.
QString MakeDatabase(const QTemporaryDir& dir, const QString& name, const QString& kind,
                     const QString& password = QStringLiteral("test-db-pass"));

#pragma once

// What the print-dialog tests share: the demo company open with its first year, a user logged in,
// the requests kept by a recording runner instead of rendered, a dialog shown and made active as its
// window would show it, and a way to act on a dialog that a hook shows modally.

#include "TestSupport.h"
#include "WindowKeys.h"

#include "Globals.h"
#include "ReportRequest.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>

class PrintDialogFixture : public ProgramFolderTest, public WindowKeys {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        gUserId = 1;
        previous_ = report::InstallRunner(&runner);
    }

    void TearDown() override
    {
        report::InstallRunner(previous_);
        ProgramFolderTest::TearDown();
    }

    // Shows the dialog as its window would (without blocking) and makes it the active window.
    static void show(QDialog& d)
    {
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // Runs `act` on the modal dialog as soon as its exec has shown it.
    static void whenModal(std::function<void(QDialog&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
        });
    }

    report::RecordingReportRunner runner;

private:
    report::ReportRunner* previous_ = nullptr;
};

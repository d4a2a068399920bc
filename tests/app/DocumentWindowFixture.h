#pragma once

// One document window of the demo company's current year, made by a case of a table over the
// windows, shown and active, with the scripted prompt answering its questions.

#include "DocumentWindow.h"
#include "Globals.h"
#include "TestSupport.h"
#include "WindowKeys.h"
#include "ui/FormKeys.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

template <typename W>
std::unique_ptr<DocumentWindow> MakeDocumentWindow()
{
    return std::make_unique<W>();
}

// `Case` has `make`, a function giving the window.
template <typename Case>
class DocumentWindowTest : public ProgramFolderTest, public WindowKeys, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCurrentYearForWindows();
        beforeTheWindow();
        w = this->GetParam().make();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    void TearDown() override
    {
        w.reset();
        afterTheWindow();
        ui::SetDropListsOnFocus(true);
        ProgramFolderTest::TearDown();
    }

    // What a test puts in place before the window is made, and takes away once it is gone.
    virtual void beforeTheWindow() {}
    virtual void afterTheWindow() {}

    // A new document as a clerk starts one: New, and Yes to the question the frame asks.
    void startNew()
    {
        prompts.answer(prompt::Answer::Yes);
        QTest::mouseClick(w->cmdNew, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->mode(), DocumentWindow::Mode::New);
        prompts.clear();
    }

    std::unique_ptr<DocumentWindow> w;
};

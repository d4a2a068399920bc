#pragma once

// A message box as a display without a window manager leaves it: shown in a window of its own,
// which stays the active window once the box is answered, so that the window behind it is inactive.

#include "Prompt.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

class WindowStealingPrompt : public prompt::Prompt {
public:
    WindowStealingPrompt() : previous_(prompt::install(this)) {}
    ~WindowStealingPrompt() override { prompt::install(previous_); }

    prompt::Answer ask(const QString&, const QString& text, prompt::Icon, prompt::Buttons) override
    {
        texts << text;
        box.show();
        box.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
        return prompt::Answer::Ok;
    }

    QWidget box;
    QStringList texts;

private:
    prompt::Prompt* previous_;
};

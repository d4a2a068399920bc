#pragma once

// The cursor each box of the program finds when it comes up, recorded in order, the boxes answered
// by the prompt installed before: the busy one while a save or a delete works, the normal one for a
// question asked before it starts.

#include "Prompt.h"

#include <QCursor>
#include <QGuiApplication>

#include <optional>
#include <vector>

class CursorAtEachBox : public prompt::Prompt {
public:
    CursorAtEachBox() : previous_(prompt::install(this)) {}
    ~CursorAtEachBox() override { prompt::install(previous_); }

    prompt::Answer ask(const QString& title, const QString& text, prompt::Icon icon, prompt::Buttons buttons) override
    {
        record();
        return previous_->ask(title, text, icon, buttons);
    }
    prompt::Answer askWithDefault(const QString& title, const QString& text, prompt::Icon icon,
                                  prompt::Buttons buttons, std::optional<prompt::Answer> defaultButton) override
    {
        record();
        return previous_->askWithDefault(title, text, icon, buttons, defaultButton);
    }

    std::vector<Qt::CursorShape> shapes;

private:
    void record()
    {
        const QCursor* c = QGuiApplication::overrideCursor();
        shapes.push_back(c ? c->shape() : Qt::ArrowCursor);
    }
    prompt::Prompt* previous_;
};

#pragma once

#include <QString>

#include <deque>
#include <vector>

// Every message box and question of the program goes through here, so that the windows never talk
// to QMessageBox directly and tests can answer without blocking.
namespace prompt {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

inline const QString kAppTitle = QStringLiteral("Brevant ERP (Sales)");

class Prompt {
public:
    virtual ~Prompt() = default;
    // An empty title shows the application title.
    virtual Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) = 0;
};

// The prompt in force; a QMessageBox prompt unless a test installed another.
Prompt& current();
// Installs a prompt (not owned) and returns the previous one; nullptr restores the default.
Prompt* install(Prompt* p);

// Shortcuts in the style of the windows' code.
void message(const QString& text, Icon icon = Icon::Information, const QString& title = {});
Answer question(const QString& text, Buttons buttons = Buttons::YesNo, const QString& title = {},
                Icon icon = Icon::Question);

// Records every box and answers from a script; an empty script answers with the first button
// (Ok or Yes). For tests.
class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
        Answer answer;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override;

    void answer(Answer a) { script_.push_back(a); }
    const std::vector<Shown>& shown() const { return shown_; }
    const Shown& last() const { return shown_.back(); }
    bool empty() const { return shown_.empty(); }
    void clear() { shown_.clear(); script_.clear(); }

private:
    std::deque<Answer> script_;
    std::vector<Shown> shown_;
    Prompt* previous_ = nullptr;
};

} // namespace prompt

#pragma once

#include <QString>

#include <deque>
#include <optional>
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
    // The same with the button that Enter presses; a prompt that cannot mark one asks as above.
    // Without a default the box's first button takes Enter.
    virtual Answer askWithDefault(const QString& title, const QString& text, Icon icon, Buttons buttons,
                                  std::optional<Answer> defaultButton)
    {
        (void)defaultButton;
        return ask(title, text, icon, buttons);
    }
};

// The prompt in force; a QMessageBox prompt unless a test installed another.
Prompt& current();
// Installs a prompt (not owned) and returns the previous one; nullptr restores the default.
Prompt* install(Prompt* p);

// Shortcuts in the style of the windows' code.
void message(const QString& text, Icon icon = Icon::Information, const QString& title = {});
// `defaultButton` is the button that Enter presses (prompt::Answer::No for a question whose safe
// answer is No); without one the first button takes Enter.
Answer question(const QString& text, Buttons buttons = Buttons::YesNo, const QString& title = {},
                Icon icon = Icon::Question, std::optional<Answer> defaultButton = std::nullopt);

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
        std::optional<Answer> defaultButton;   // the button Enter presses, when the box names one
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    Answer askWithDefault(const QString& title, const QString& text, Icon icon, Buttons buttons,
                          std::optional<Answer> defaultButton) override;

    void answer(Answer a) { script_.push_back(a); }
    // The next box is answered as a user pressing Enter would: with its default button, or its
    // first button when it names none.
    void pressEnter() { script_.push_back(std::nullopt); }
    const std::vector<Shown>& shown() const { return shown_; }
    const Shown& last() const { return shown_.back(); }
    bool empty() const { return shown_.empty(); }
    void clear() { shown_.clear(); script_.clear(); }

private:
    std::deque<std::optional<Answer>> script_;   // nullopt: Enter
    std::vector<Shown> shown_;
    Prompt* previous_ = nullptr;
};

} // namespace prompt

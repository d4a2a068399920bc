#include "Prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace prompt {

namespace {

class MessageBoxPrompt : public Prompt {
public:
    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        box.setText(text);
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case Buttons::Ok: set = QMessageBox::Ok; break;
        case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(set);
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
        }
    }
};

MessageBoxPrompt& defaultPrompt()
{
    static MessageBoxPrompt p;
    return p;
}

Prompt* installed = nullptr;

} // namespace

Prompt& current()
{
    return installed ? *installed : defaultPrompt();
}

Prompt* install(Prompt* p)
{
    Prompt* old = installed;
    installed = p;
    return old;
}

void message(const QString& text, Icon icon, const QString& title)
{
    current().ask(title, text, icon, Buttons::Ok);
}

Answer question(const QString& text, Buttons buttons, const QString& title, Icon icon)
{
    return current().ask(title, text, icon, buttons);
}

ScriptedPrompt::ScriptedPrompt() : previous_(install(this)) {}

ScriptedPrompt::~ScriptedPrompt()
{
    install(previous_);
}

Answer ScriptedPrompt::ask(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    Answer a;
    if (!script_.empty()) {
        a = script_.front();
        script_.pop_front();
    } else {
        a = (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) ? Answer::Yes
            : buttons == Buttons::RetryCancel                             ? Answer::Retry
                                                                          : Answer::Ok;
    }
    shown_.push_back({title.isEmpty() ? kAppTitle : title, text, icon, buttons, a});
    return a;
}

} // namespace prompt

#pragma once

// Helpers of the administration window tests: acting on a modal dialog while its exec() runs, and
// a prompt that also looks at the database when a message is shown.

#include "Prompt.h"
#include "db/Connection.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// Runs `act` on the modal dialog of the class once its exec() has started. When no such dialog
// appears, or `act` leaves it open, the dialog is rejected so that the test never blocks.
template <class Dialog>
void WhenModal(std::function<void(Dialog*)> act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (!dialog && modal) {
            // A dialog that hosts the window (the account master shown modally).
            dialog = modal->findChild<Dialog*>();
        }
        if (!dialog) {
            if (triesLeft > 0)
                WhenModal<Dialog>(act, triesLeft - 1);
            else
                ADD_FAILURE() << "no modal " << Dialog::staticMetaObject.className();
            return;
        }
        act(dialog);
        if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget()); still && still->isVisible()) {
            ADD_FAILURE() << "the modal dialog stayed open";
            still->reject();
        }
    });
}

// Records every box like the scripted prompt and, for each, whether the connection was inside a
// transaction at that moment.
class ObservingPrompt : public prompt::Prompt {
public:
    explicit ObservingPrompt(db::ConnectionPtr watched) : watched_(std::move(watched)) { previous_ = prompt::install(this); }
    ~ObservingPrompt() override { prompt::install(previous_); }

    struct Seen {
        QString text;
        QString title;
        bool inTransaction;
    };
    prompt::Answer ask(const QString& title, const QString& text, prompt::Icon, prompt::Buttons buttons) override
    {
        seen.push_back({text, title, watched_ && watched_->inTransaction()});
        if (onShown)
            onShown(text);
        return buttons == prompt::Buttons::YesNo ? prompt::Answer::Yes : prompt::Answer::Ok;
    }

    std::vector<Seen> seen;
    std::function<void(const QString&)> onShown;

private:
    db::ConnectionPtr watched_;
    prompt::Prompt* previous_ = nullptr;
};

#pragma once

// Answers the modal dialogs a window raises, in the order they come, as a user answers them: each
// answer waits for a dialog of its kind to be shown and then works its controls from inside the
// dialog's own modal loop. Dialogs shown inside another's loop (the print dialog of the print
// preview) are answered as they come up. Message boxes are not dialogs here: they go through the
// scripted Prompt.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

class ModalAnswers : public QObject {
public:
    ModalAnswers() { qApp->installEventFilter(this); }
    ~ModalAnswers() override
    {
        qApp->removeEventFilter(this);
        for (const Answer& a : waiting_)
            ADD_FAILURE() << "no dialog came for the answer to a " << a.kind;
    }

    // The next dialog of kind T that is shown gets `act`; a dialog still open after it is rejected
    // (and the test fails), so that a refused answer cannot hold the test for ever.
    template <typename T>
    void answer(std::function<void(T&)> act)
    {
        waiting_.push_back({typeid(T).name(),
                            [](QDialog* d) { return qobject_cast<T*>(d) != nullptr; },
                            [act](QDialog& d) { act(*qobject_cast<T*>(&d)); }});
    }

    // Whether every answer has found its dialog.
    bool allAnswered() const { return waiting_.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || waiting_.empty())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isModal() || !waiting_.front().fits(dialog))
            return false;
        Answer a = std::move(waiting_.front());
        waiting_.pop_front();
        QPointer<QDialog> shown(dialog);
        QTimer::singleShot(0, this, [a = std::move(a), shown] {
            if (!shown)
                return;
            a.act(*shown);
            if (shown && shown->isVisible()) {
                ADD_FAILURE() << "a " << a.kind << " stayed open after its answer";
                shown->reject();
            }
        });
        return false;
    }

private:
    struct Answer {
        std::string kind;
        std::function<bool(QDialog*)> fits;
        std::function<void(QDialog&)> act;
    };
    std::deque<Answer> waiting_;
};

#pragma once

// Message boxes as the program shows them: the program's own prompt, a modal QMessageBox with an
// event loop of its own, answered by a click on its first button a moment after it came up (or on
// the button named next in `answers`, "No" for "&No"). What
// the window left queued when the box came up (a deferred hide, a list's drop) runs inside that
// loop, as it does on a display; a scripted prompt returns at once and never lets it run.

#include "Prompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

class RealMessageBoxes : public QObject {
public:
    RealMessageBoxes() : previous_(prompt::install(nullptr)) { qApp->installEventFilter(this); }
    ~RealMessageBoxes() override
    {
        qApp->removeEventFilter(this);
        prompt::install(previous_);
    }

    QStringList texts;
    // The buttons the next boxes are answered with, by their text without the accelerator's "&".
    QStringList answers;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box)
            return false;
        texts << box->text();
        QPointer<QMessageBox> shown(box);
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        QTimer::singleShot(150, this, [shown, answer] {
            if (!shown)
                return;
            const auto buttons = shown->buttons();
            QAbstractButton* pressed = buttons.isEmpty() ? nullptr : buttons.first();
            for (QAbstractButton* b : buttons)
                if (!answer.isEmpty() && b->text().remove(QLatin1Char('&')) == answer)
                    pressed = b;
            if (pressed)
                QTest::mouseClick(pressed, Qt::LeftButton);
            if (shown && shown->isVisible())
                shown->reject();
        });
        return false;
    }

private:
    prompt::Prompt* previous_;
};

#pragma once

// Message boxes as the program shows them: the program's own prompt, a modal QMessageBox with an
// event loop of its own, answered by a click on its first button a moment after it came up. What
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box)
            return false;
        texts << box->text();
        QPointer<QMessageBox> shown(box);
        QTimer::singleShot(150, this, [shown] {
            if (!shown)
                return;
            const auto buttons = shown->buttons();
            if (!buttons.isEmpty())
                QTest::mouseClick(buttons.first(), Qt::LeftButton);
            if (shown && shown->isVisible())
                shown->reject();
        });
        return false;
    }

private:
    prompt::Prompt* previous_;
};

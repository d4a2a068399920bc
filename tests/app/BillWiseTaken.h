#pragma once

// The bill-wise adjustment a 165 invoice's save puts up, taken as it stands (Save & Close) once it
// has shown; under a real display a moment later, once the window system has drawn it.

#include "FrmBilAdjDoc.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class BillWiseTaken : public QObject {
public:
    explicit BillWiseTaken(int delayMs = 0) : delayMs_(delayMs) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* d = qobject_cast<FrmBilAdjDoc*>(watched); d && event->type() == QEvent::Show) {
            QTimer::singleShot(delayMs_, this, [dialog = QPointer<FrmBilAdjDoc>(d)] {
                if (dialog && dialog->isVisible())
                    dialog->CmdSaveClose->click();
            });
        }
        return false;
    }

private:
    int delayMs_;
};

#pragma once

// Looks at a report run from inside it: at every turn of the event loop the run gives, what the
// cursor is and what its progress dialog says, and, when asked, presses the dialog's Cancel once it
// shows a stage. No clock is involved: the run gives its turns at its steps.

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class RunWatch {
public:
    // Presses Cancel the first time the dialog shows `label` (empty: never).
    explicit RunWatch(const QString& cancelAt = {}) : cancelAt_(cancelAt)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }

    static QProgressDialog* dialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->objectName() == QLatin1String("RunProgress"))
                return d;
        return nullptr;
    }

    // Told at each turn while the dialog is there (the run goes on).
    std::function<void()> duringRun;
    // Shows the dialog at the run's first turn, the active window, as a run of some seconds has it.
    bool showAtOnce = false;

    int turns = 0;                  // turns with the run's dialog there
    std::vector<bool> busyCursor;   // each such turn: whether the cursor was the busy one
    QStringList labels;             // the stages the dialog showed, in order
    bool cancelled = false;

private:
    void look()
    {
        QProgressDialog* d = dialog();
        if (!d)
            return;
        ++turns;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyCursor.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        if (labels.isEmpty() || labels.last() != d->labelText())
            labels << d->labelText();
        if (showAtOnce && !d->isVisible()) {
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        if (duringRun)
            duringRun();
        if (!cancelled && !cancelAt_.isEmpty() && d->labelText() == cancelAt_) {
            cancelled = true;
            if (auto* button = d->findChild<QPushButton*>())
                button->click();
        }
    }

    QString cancelAt_;
    QTimer timer_;
};

inline const QString kReadingLabel = QStringLiteral("Reading the report's rows...");
inline const QString kLayoutLabel = QStringLiteral("Laying out the pages...");
inline const QString kPagesLabel = QStringLiteral("Making the pages...");
inline const QString kCollectingLabel = QStringLiteral("Collecting the documents...");

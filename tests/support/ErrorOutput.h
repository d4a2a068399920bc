#pragma once

// Collects what the program writes to its error output (Qt's messages) while it lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class ErrorOutput {
public:
    ErrorOutput() { previous_ = qInstallMessageHandler(&ErrorOutput::collect); }
    ~ErrorOutput()
    {
        qInstallMessageHandler(previous_);
        lines().clear();
    }
    ErrorOutput(const ErrorOutput&) = delete;
    ErrorOutput& operator=(const ErrorOutput&) = delete;

    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static QString text() { return lines().join('\n'); }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_ = nullptr;
};

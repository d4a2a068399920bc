#pragma once

// In a test program that links qtwarningsfail (the report tests), a Qt warning or worse fails the
// test that is running when it is said (QtWarningsFail.cpp). A test that provokes a warning on
// purpose names it here, word for word, for as long as it expects it.

#include <QStringList>

class ExpectedQtWarnings {
public:
    explicit ExpectedQtWarnings(const QStringList& texts);
    ~ExpectedQtWarnings();
    ExpectedQtWarnings(const ExpectedQtWarnings&) = delete;
    ExpectedQtWarnings& operator=(const ExpectedQtWarnings&) = delete;

private:
    QStringList texts_;
};

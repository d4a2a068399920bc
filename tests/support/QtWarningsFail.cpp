// Linked into a test program, a warning of Qt's (or worse) fails the test that is running when it is
// said, from whatever thread: such a warning tells of a fault ("QBasicTimer::stop: Failed. Possibly
// trying to stop from a different thread") that the test's own checks may not see. The message
// still goes to the error output as before. Said outside any test, it fails the program's run.

#include "QtWarnings.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// What the offscreen platform the tests run on says of the window calls it leaves undone; a display
// does them.
const QStringList kPlatformLimits{QStringLiteral("This plugin does not support propagateSizeHints()"),
                                  QStringLiteral("This plugin does not support grabbing the keyboard"),
                                  QStringLiteral("This plugin does not support raise()")};

std::mutex expectedMutex;
QStringList expected;   // the texts a living ExpectedQtWarnings names, each once for each

QtMessageHandler previous = nullptr;

bool isExpected(const QString& text)
{
    if (kPlatformLimits.contains(text))
        return true;
    std::lock_guard lock(expectedMutex);
    return expected.contains(text);
}

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previous)
        previous(type, context, text);
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !isExpected(text))
        ADD_FAILURE() << "Qt warned: " << text.toStdString();
}

class WarningsFail : public ::testing::Environment {
public:
    void SetUp() override { previous = qInstallMessageHandler(&failOnWarning); }
    void TearDown() override { qInstallMessageHandler(previous); }
};

[[maybe_unused]] ::testing::Environment* const installed = ::testing::AddGlobalTestEnvironment(new WarningsFail);

} // namespace

ExpectedQtWarnings::ExpectedQtWarnings(const QStringList& texts) : texts_(texts)
{
    std::lock_guard lock(expectedMutex);
    expected += texts_;
}

ExpectedQtWarnings::~ExpectedQtWarnings()
{
    std::lock_guard lock(expectedMutex);
    for (const QString& text : texts_)
        expected.removeOne(text);
}

// The prompt service: the button that Enter presses, in the program's box and in the scripted one.

#include "Prompt.h"
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using prompt::Answer;
using prompt::Buttons;

struct DefaultCase {
    const char* what;
    Buttons buttons;
    std::optional<Answer> defaultButton;
    Answer enter;   // what Enter answers
};

const DefaultCase kDefaultCases[] = {
    {"no default: the first button", Buttons::YesNo, std::nullopt, Answer::Yes},
    {"No named", Buttons::YesNo, Answer::No, Answer::No},
    {"Yes named", Buttons::YesNo, Answer::Yes, Answer::Yes},
    {"Cancel named", Buttons::OkCancel, Answer::Cancel, Answer::Cancel},
    {"No of three", Buttons::YesNoCancel, Answer::No, Answer::No},
};

} // namespace

TEST(Prompt, TheProgramsBoxGivesEnterToTheNamedButton)
{
    for (const auto& c : kDefaultCases) {
        SCOPED_TRACE(c.what);
        QString defaultText;
        // The box is modal: look at it and press Enter once it shows.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (QPushButton* b = box->defaultButton())
                defaultText = b->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(prompt::question(QStringLiteral("Sure?"), c.buttons, QString(), prompt::Icon::Question,
                                   c.defaultButton),
                  c.enter);
        if (c.defaultButton) {
            EXPECT_FALSE(defaultText.isEmpty());
        }
    }
}

TEST(Prompt, ScriptedPromptSeesTheDefaultAndAnswersEnterWithIt)
{
    prompt::ScriptedPrompt prompts;
    for (const auto& c : kDefaultCases) {
        SCOPED_TRACE(c.what);
        prompts.pressEnter();
        EXPECT_EQ(prompt::question(QStringLiteral("Sure?"), c.buttons, QString(), prompt::Icon::Question,
                                   c.defaultButton),
                  c.enter);
        EXPECT_EQ(prompts.last().defaultButton, c.defaultButton);
        EXPECT_EQ(prompts.last().answer, c.enter);
    }
    // A scripted answer is what the user clicked, whatever the default.
    prompts.answer(Answer::Yes);
    EXPECT_EQ(prompt::question(QStringLiteral("Sure?"), Buttons::YesNo, QString(), prompt::Icon::Question, Answer::No),
              Answer::Yes);
    // Callers that name no default are asked as before.
    prompts.pressEnter();
    EXPECT_EQ(prompt::question(QStringLiteral("Sure?")), Answer::Yes);
    EXPECT_EQ(prompts.last().defaultButton, std::nullopt);
}

// A box put up while the program is busy is read under the normal cursor; the busy one comes back
// with the answer. A box of a program that is not busy leaves the cursor alone.
TEST(Prompt, TheProgramsBoxIsReadUnderTheNormalCursorWhileTheProgramIsBusy)
{
    auto shapeNow = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
    };
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "not busy");
        std::optional<ui::BusyCursor> cursor;
        if (busy)
            cursor.emplace();
        std::optional<Qt::CursorShape> atBox = Qt::BlankCursor;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            atBox = shapeNow();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompt::message(QStringLiteral("Saved."));
        if (busy) {
            EXPECT_EQ(atBox, Qt::ArrowCursor);
            EXPECT_EQ(shapeNow(), Qt::WaitCursor);
        } else {
            EXPECT_EQ(atBox, std::nullopt);
            EXPECT_EQ(shapeNow(), std::nullopt);
        }
    }
}

// The prompt service: the button that Enter presses, in the program's box and in the scripted one;
// a long path shown whole in the box.

#include "Prompt.h"
#include "ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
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

// A message naming a long path or name (a refusal of a file name too long) shows whole: the box
// stays within the screen and every line of its text within the box, the path wrapped where it
// would otherwise run off the box's right edge; what the box says is the message, letter for letter.
TEST(Prompt, AMessageWithALongPathShowsWholeWithinTheScreen)
{
    const QString longName = QStringLiteral("r256_") + QString(251, QLatin1Char('x'));
    const QString deepFolder = QStringLiteral("/home/clerk") + QStringLiteral("/reports_of_the_year").repeated(16);
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"a name too long",
         QStringLiteral("The file \"/tmp/out/%1\" cannot be written: File name too long").arg(longName)},
        {"a deep folder",
         QStringLiteral("The file \"%1/register.pdf\" cannot be written: the disk is full.").arg(deepFolder)},
        {"a name of letters beyond Latin, accents and letters of two halves among them",
         QStringLiteral("The file \"/tmp/%1\" cannot be written: Permission denied")
             .arg(QString::fromUcs4(U"\u043e\u0442\u0447\u0435\u0308\u0442_\U0001D49C_").repeated(40))},
        {"a long word and no path", QStringLiteral("Unknown:") + QString(300, QLatin1Char('w'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool looked = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            looked = true;
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->frameGeometry().width(), screen.width());
            EXPECT_TRUE(screen.contains(box->geometry())) << "box at " << box->geometry().x() << ", width "
                                                          << box->geometry().width();
            // The text laid out as the label lays it out, wrapped where it may break: its widest line
            // within the label, all of its lines within the label's height.
            QTextDocument shown;
            QTextOption wrapped;
            wrapped.setWrapMode(QTextOption::WordWrap);
            shown.setDefaultTextOption(wrapped);
            shown.setDefaultFont(label->font());
            shown.setDocumentMargin(0);
            shown.setPlainText(label->text());
            shown.setTextWidth(label->contentsRect().width());
            EXPECT_LE(shown.idealWidth(), label->contentsRect().width());
            EXPECT_LE(shown.size().height(), label->contentsRect().height() + 1);
            // The breaks added fall between letters: never inside a pair of surrogates, never before
            // an accent.
            const QString said = label->text();
            EXPECT_EQ(QString(said).remove(QChar(0x200B)).toStdString(), c.text.toStdString());
            for (qsizetype i = said.indexOf(QChar(0x200B)); i >= 0; i = said.indexOf(QChar(0x200B), i + 1)) {
                ASSERT_TRUE(i > 0 && i + 1 < said.size());
                EXPECT_FALSE(said[i - 1].isHighSurrogate() || said[i + 1].isMark()) << "at " << i;
            }
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompt::message(c.text, prompt::Icon::Warning, QStringLiteral("Informative message"));
        EXPECT_TRUE(looked);
    }
}

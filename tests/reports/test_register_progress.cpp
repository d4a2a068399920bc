// A register run as the clerk lives through it: a busy cursor from its start, put back however the
// run ends, before any message; the progress dialog's Cancel in the layout or in the pages stops it
// with nothing written and nothing said, the window serving the next run; and while it runs no
// click or close reaches the window under it.

#include "RegisterDocuments.h"
#include "ReportTestKit.h"
#include "RunWatch.h"
#include "ShellTestSupport.h"

#include "PeriodRegisters.h"

#include "Globals.h"
#include "Prompt.h"
#include "ui/DatePicker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QRadioButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// Puts every box through the prompt before it, noting whether the busy cursor stood over it.
class CursorAtBox : public prompt::Prompt {
public:
    CursorAtBox() : previous_(prompt::install(this)) {}
    ~CursorAtBox() override { prompt::install(previous_); }

    prompt::Answer ask(const QString& title, const QString& text, prompt::Icon icon, prompt::Buttons buttons) override
    {
        busy.push_back(QGuiApplication::overrideCursor() != nullptr);
        prompt::install(previous_);
        const prompt::Answer a = prompt::current().ask(title, text, icon, buttons);
        prompt::install(this);
        return a;
    }

    std::vector<bool> busy;

private:
    prompt::Prompt* previous_;
};

class RegisterProgressTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        openCompany(1);
        // Enough challans for several pages of the date-wise register.
        for (long n = 1; n <= 150; ++n)
            AddStockDocument(*gcnYear, {164, "DC", n, gFrDt.addDays(n % 20), 31 + n % 5, {{1 + n % 6, 2, 95}}, {}});
        gCallDocId = 164;
        w = std::make_unique<reports::RptWIPDatewise>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->DTPToDt->setDate(gFrDt.addDays(25));
        pdf = QDir(folder()).filePath(QStringLiteral("register.pdf"));
    }

    void TearDown() override
    {
        w.reset();
        ShellTest::TearDown();
    }

    void toFile(const QString& name)
    {
        QTest::mouseClick(w->optFile, Qt::LeftButton);
        w->txtFileName->setText(name);
    }

    void toScreen() { QTest::mouseClick(w->optScreen, Qt::LeftButton); }

    void ok() { QTest::mouseClick(w->cmdOk, Qt::LeftButton); }

    QStringList folderEntries() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    RecordingEngine engine;
    std::unique_ptr<reports::RptWIPDatewise> w;
    QString pdf;
};

} // namespace

TEST_F(RegisterProgressTest, TheBusyCursorStandsFromTheRunsStartAndGoesHoweverItEnds)
{
    enum class End { Made, Cancelled, Failed };
    for (End end : {End::Made, End::Cancelled, End::Failed}) {
        SCOPED_TRACE(static_cast<int>(end));
        prompts.clear();
        CursorAtBox boxes;
        RunWatch watch(end == End::Cancelled ? kPagesLabel : QString());
        if (end == End::Made)
            toScreen();
        else
            toFile(end == End::Cancelled ? pdf : QDir(folder()).filePath(QStringLiteral("no-such-folder/r.pdf")));
        ok();

        ASSERT_GT(watch.turns, 0) << "the run gave the event loop its turns";
        EXPECT_EQ(watch.labels.first(), kReadingLabel);
        for (bool busy : watch.busyCursor)
            EXPECT_TRUE(busy);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(RunWatch::dialog(), nullptr);
        switch (end) {
        case End::Made:
            EXPECT_EQ(engine.previews, 1);
            EXPECT_TRUE(prompts.empty());
            break;
        case End::Cancelled:
            EXPECT_TRUE(watch.cancelled);
            EXPECT_TRUE(prompts.empty());
            EXPECT_FALSE(QFileInfo::exists(pdf));
            break;
        case End::Failed:
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("cannot be written"))) << prompts.last().text.toStdString();
            ASSERT_EQ(boxes.busy.size(), 1u);
            EXPECT_FALSE(boxes.busy[0]) << "the message is read under the normal cursor";
            break;
        }
    }
}

TEST_F(RegisterProgressTest, CancelInTheLayoutOrThePagesWritesNothingSaysNothingAndTheWindowServesOn)
{
    struct Case {
        QString stage;
        bool existing;
    };
    for (const Case& c : {Case{kLayoutLabel, false}, Case{kPagesLabel, true}, Case{kPagesLabel, false}}) {
        SCOPED_TRACE(c.stage.toStdString() + (c.existing ? " existing" : ""));
        PutTarget(pdf, c.existing);
        const QStringList before = folderEntries();
        prompts.clear();
        prompts.answer(prompt::Answer::Yes);
        toFile(QStringLiteral("register.pdf"));
        {
            RunWatch watch(c.stage);
            ok();
            EXPECT_TRUE(watch.cancelled);
            EXPECT_EQ(watch.labels.last(), c.stage) << "the run went no further";
        }
        EXPECT_EQ(prompts.shown().size(), c.existing ? 1u : 0u) << "only the question to replace the file";
        EXPECT_EQ(folderEntries(), before);
        if (c.existing) {
            EXPECT_EQ(FileBytes(pdf), "my own notes");
        } else {
            EXPECT_FALSE(QFileInfo::exists(pdf));
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // The window serves the next run whole.
    prompts.clear();
    prompts.answer(prompt::Answer::Yes);
    ok();
    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
    EXPECT_GE(PdfPages(pdf).size(), 3);
}

TEST_F(RegisterProgressTest, WhileARunGoesOnTheWindowTakesNoClickKeyOrClose)
{
    toScreen();
    bool tried = false;
    RunWatch watch;
    watch.duringRun = [&] {
        if (tried)
            return;
        tried = true;
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        QTest::keyClick(w.get(), Qt::Key_Return);
        w->close();
    };
    ok();
    EXPECT_TRUE(tried);
    EXPECT_EQ(engine.previews, 1) << "a second click started no second run";
    EXPECT_TRUE(w->isVisible());

    // After the run the window closes as ever.
    w->close();
    EXPECT_FALSE(w->isVisible());
}

// The progress dialog, once shown, is the active window when the pages go to the preview: the
// preview stands over the register window, not over the dialog that goes at the end of the run.
TEST_F(RegisterProgressTest, ThePreviewStandsOverTheWindowNotOverTheProgressDialog)
{
    report::EngineReportRunner plain;
    report::ReportRunner* previous = report::InstallRunner(&plain);
    toScreen();
    RunWatch watch;
    watch.showAtOnce = true;
    QWidget* previewParent = nullptr;
    bool previewSeen = false;
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget()); p && p->isVisible()) {
            previewSeen = true;
            previewParent = p->parentWidget();
            p->reject();
        }
    });
    close.start(0);
    ok();
    report::InstallRunner(previous);
    EXPECT_TRUE(previewSeen);
    EXPECT_EQ(previewParent, w.get());
    EXPECT_EQ(RunWatch::dialog(), nullptr);
}

// Esc pressed on the shown progress dialog cancels the run as its Cancel button does: nothing is
// written, nothing said.
TEST_F(RegisterProgressTest, EscOnTheShownProgressDialogCancelsTheRun)
{
    toFile(QStringLiteral("register.pdf"));
    bool pressed = false;
    RunWatch watch;
    watch.showAtOnce = true;
    watch.duringRun = [&] {
        QProgressDialog* d = RunWatch::dialog();
        if (pressed || !d->isVisible() || d->labelText() != kLayoutLabel)
            return;
        pressed = true;
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && d->isAncestorOf(focus) ? focus : d, Qt::Key_Escape);
    };
    ok();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(watch.labels.last(), kLayoutLabel) << "the run went no further";
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(RunWatch::dialog(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isVisible());
}

// Esc pressed before the progress dialog shows (a run's first second), where the keys are still the
// window's, stops the run as it does once the dialog is shown: in whichever stage it is pressed, and
// in a window where Esc is a button's shortcut too, the run goes no further, nothing is written and
// nothing said (and the button is not pressed).
TEST_F(RegisterProgressTest, EscBeforeTheProgressDialogShowsCancelsTheRun)
{
    struct Case {
        QString stage;
        bool escShortcut;
    };
    for (const Case& c : {Case{kReadingLabel, false}, Case{kLayoutLabel, false}, Case{kReadingLabel, true}}) {
        SCOPED_TRACE(c.stage.toStdString() + (c.escShortcut ? " with a shortcut" : ""));
        toFile(QStringLiteral("register.pdf"));
        int shortcutPressed = 0;
        std::unique_ptr<QShortcut> shortcut;
        if (c.escShortcut) {
            shortcut = std::make_unique<QShortcut>(QKeySequence(Qt::Key_Escape), w.get());
            QObject::connect(shortcut.get(), &QShortcut::activated, [&] { ++shortcutPressed; });
        }
        bool pressed = false;
        {
            RunWatch watch;
            watch.duringRun = [&] {
                QProgressDialog* d = RunWatch::dialog();
                // Held unseen, as in a run's first second, however slow the machine.
                d->setMinimumDuration(std::numeric_limits<int>::max());
                if (pressed || d->labelText() != c.stage)
                    return;
                pressed = true;
                EXPECT_FALSE(d->isVisible());
                // As the keyboard sends it: through the window that has the keys, the run's own.
                QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
            };
            ok();
            EXPECT_EQ(watch.labels.last(), c.stage) << "the run went no further";
        }
        EXPECT_TRUE(pressed);
        EXPECT_EQ(shortcutPressed, 0);
        EXPECT_FALSE(QFileInfo::exists(pdf));
        EXPECT_TRUE(folderEntries().filter(QStringLiteral(".part")).isEmpty()) << folderEntries().join(' ').toStdString();
        EXPECT_TRUE(prompts.empty());
        EXPECT_EQ(RunWatch::dialog(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w->isVisible());
    }

    // The window serves the next run whole.
    ok();
    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
}

// A progress dialog that came up and went leaves the keys with the window of the run.
TEST_F(RegisterProgressTest, AfterAShownProgressDialogTheWindowHasTheKeysAgain)
{
    toFile(QStringLiteral("register.pdf"));
    RunWatch watch;
    watch.showAtOnce = true;
    ok();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::activeWindow(), w.get());
    w->DTPFrDt->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->DTPFrDt);
}

#include "RunProgressDialog.h"

#include "Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QShortcutEvent>
#include <QWindow>

namespace report {

namespace {

// The dialog shows itself once the run has taken this long, or is bound to.
constexpr int kShowAfterMs = 1000;
// Between two turns of the event loop inside a stage: often enough to repaint and to see a Cancel
// at once, rarely enough that a run of many small steps does not spend its time there.
constexpr qint64 kTurnMs = 25;

QString stageText(RunProgress::Stage stage)
{
    switch (stage) {
    case RunProgress::Stage::Collecting: return QStringLiteral("Collecting the documents...");
    case RunProgress::Stage::Reading: return QStringLiteral("Reading the report's rows...");
    case RunProgress::Stage::Layout: return QStringLiteral("Laying out the pages...");
    case RunProgress::Stage::Pages: return QStringLiteral("Making the pages...");
    }
    return {};
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Esc as a key, or as the shortcut a window's button takes it as (which it then reaches instead).
bool isEscape(const QEvent& event)
{
    if (event.type() == QEvent::KeyPress)
        return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    return event.type() == QEvent::Shortcut &&
           static_cast<const QShortcutEvent&>(event).key() == QKeySequence(Qt::Key_Escape);
}

const QString kDialogName = QStringLiteral("RunProgress");

} // namespace

QWidget* RunWindow()
{
    QWidget* active = QApplication::activeWindow();
    while (active && active->objectName() == kDialogName && qobject_cast<QProgressDialog*>(active))
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    return active;
}

// While the run gives the event loop its turns, only the progress dialog takes input: a key, a
// click or a close meant for any other window is dropped (a modal dialog would block them only once
// it is shown, and input held back would start its work after the run). Esc is the one key that
// still counts there: it stops the run as the dialog's Cancel does, also in the run's first second,
// before the dialog is shown to take it itself.
class RunProgressDialog::Guard : public QObject {
public:
    explicit Guard(RunProgressDialog& owner) : owner_(owner) { qApp->installEventFilter(this); }
    ~Guard() override { qApp->removeEventFilter(this); }

    bool paused = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window of the run (the dialog, a box) that loses the keys and stays up has lost them to
        // another program; one of them active again has them back.
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow())
                owner_.keysElsewhere_ = event->type() == QEvent::WindowDeactivate && !w->isHidden()
                                        && !QApplication::activeWindow();
            return false;
        }
        if (paused)
            return false;
        const bool close = event->type() == QEvent::Close;
        if ((!close && !isInput(event->type())) || ofDialog(watched))
            return false;
        if (close) {
            // A close only asked for; the window's own close goes on after the run.
            if (auto* w = qobject_cast<QWidget*>(watched); w && !w->isWindow())
                return false;
            event->ignore();
        } else if (isEscape(*event)) {
            owner_.cancel();
        }
        return true;
    }

private:
    bool ofDialog(QObject* watched) const
    {
        QProgressDialog* dialog = owner_.dialog_;
        if (!dialog)
            return false;
        if (watched == dialog->windowHandle())
            return true;
        // A widget of the dialog, or an object one of them holds: Esc reaches the dialog's Cancel
        // through a shortcut object of the dialog's own.
        for (QObject* o = watched; o; o = o->parent())
            if (auto* w = qobject_cast<QWidget*>(o))
                return w == dialog || dialog->isAncestorOf(w);
        return false;
    }

    RunProgressDialog& owner_;
};

// Puts every box of the run through the prompt in force before it, with the busy signs set aside.
class RunProgressDialog::AsidePrompt : public prompt::Prompt {
public:
    explicit AsidePrompt(RunProgressDialog& owner) : owner_(owner), previous_(prompt::install(this)) {}
    ~AsidePrompt() override { prompt::install(previous_); }

    prompt::Answer ask(const QString& title, const QString& text, prompt::Icon icon, prompt::Buttons buttons) override
    {
        return askWithDefault(title, text, icon, buttons, std::nullopt);
    }
    prompt::Answer askWithDefault(const QString& title, const QString& text, prompt::Icon icon, prompt::Buttons buttons,
                                  std::optional<prompt::Answer> defaultButton) override
    {
        owner_.stepAside();
        prompt::install(previous_);
        const prompt::Answer answer = defaultButton
                                          ? prompt::current().askWithDefault(title, text, icon, buttons, defaultButton)
                                          : prompt::current().ask(title, text, icon, buttons);
        prompt::install(this);
        owner_.stepBack();
        return answer;
    }

private:
    RunProgressDialog& owner_;
    prompt::Prompt* previous_;
};

RunProgressDialog::RunProgressDialog(QWidget* window, std::initializer_list<Stage> stages, QProgressBar* bar)
    : RunProgress(stages), window_(window ? window : RunWindow()), bar_(bar)
{
}

RunProgressDialog::~RunProgressDialog()
{
    finish();
}

void RunProgressDialog::startBusy()
{
    cursor_ = std::make_unique<ui::BusyCursor>();
    clock_.start();
    auto* dialog = new QProgressDialog(window_);
    dialog->setObjectName(kDialogName);
    const QString title = window_ ? window_->windowTitle() : QString();
    dialog->setWindowTitle(title.isEmpty() ? prompt::kAppTitle : title);
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    dialog->setRange(0, kTotal);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(kShowAfterMs);
    dialog->setMinimumWidth(360);
    // Cancel, Esc and the dialog's close alike stop the run at its next step.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [this] { cancel(); });
    dialog_ = dialog;
    guard_ = std::make_unique<Guard>(*this);
    prompt_ = std::make_unique<AsidePrompt>(*this);
    if (bar_) {
        bar_->setRange(0, kTotal);
        bar_->setValue(0);
        bar_->show();
    }
}

void RunProgressDialog::changed()
{
    const bool starting = !cursor_;
    if (starting)
        startBusy();
    const bool newStage = !shownStage_ || labelStage_ != stage();
    if (newStage) {
        shownStage_ = true;
        labelStage_ = stage();
        if (dialog_)
            dialog_->setLabelText(stageText(stage()));
    }
    if (bar_)
        bar_->setValue(value());
    // A new stage always gets its turn, so that its label is painted and a Cancel meant for it
    // seen; so does the end of the run, so that the bar is seen full.
    turn(starting || newStage || value() == kTotal);
}

void RunProgressDialog::ticked()
{
    turn(false);
}

void RunProgressDialog::turn(bool always)
{
    const qint64 now = clock_.elapsed();
    if (!always && now - lastTurn_ < kTurnMs)
        return;
    lastTurn_ = now;
    // What the user did meanwhile is seen before the dialog takes its value, which may show it: a
    // key that came to the run's window while the dialog was unseen, Esc among them, would be
    // dropped by the toolkit once the dialog is up, as meant for a window under a modal one.
    QCoreApplication::processEvents();
    // The dialog takes its value only here: once it is shown, QProgressDialog::setValue turns the
    // event loop itself whenever the value moves, whatever the time since the last turn.
    if (dialog_ && !cancelled())
        dialog_->setValue(value());
    if (dialog_ && dialog_->isActiveWindow())
        keysWithDialog_ = false;
}

void RunProgressDialog::stepAside()
{
    guard_->paused = true;
    cursor_.reset();
    dialogWasShown_ = dialog_ && dialog_->isVisible();
    keysWithDialog_ = dialog_ && dialog_->isActiveWindow();
    // Reset too, so that its timer does not show it over the box.
    if (dialog_) {
        dialog_->hide();
        dialog_->reset();
    }
}

void RunProgressDialog::stepBack()
{
    cursor_ = std::make_unique<ui::BusyCursor>();
    guard_->paused = false;
    if (!dialog_)
        return;
    if (dialogWasShown_)
        dialog_->show();
    dialog_->setValue(value());
}

void RunProgressDialog::ended()
{
    prompt_.reset();
    guard_.reset();
    // The window of the run takes the keys again, as it had them before the dialog came up. Shown
    // again after a box, the dialog gets them back only once the window system says so: a run that
    // ends before that leaves them with no window, unless given back here; not when the clerk has
    // meanwhile gone to another program, which keeps them.
    const bool wasActive = dialog_
        && (dialog_->isActiveWindow() || (keysWithDialog_ && !keysElsewhere_ && !QApplication::activeWindow()));
    delete dialog_.data();
    if (wasActive && window_)
        window_->window()->activateWindow();
    if (bar_) {
        bar_->setValue(0);
        bar_->hide();
    }
    cursor_.reset();
}

} // namespace report

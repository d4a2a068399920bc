#include "Prompt.h"

#include "ui/BusyCursor.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace prompt {

namespace {

QMessageBox::StandardButton standardButton(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}

// The first button of a set: the one a box without a named default gives to Enter.
Answer firstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::Ok:
    case Buttons::OkCancel: break;
    }
    return Answer::Ok;
}

// A message's text as its box shows it, with room to wrap a word that has no place to break: a
// line may break at a blank or after a '/' of a path, but not inside a name of some hundred
// letters, which the box, growing only so wide, would cut off at its right edge. Such a piece gets a
// zero-width space between each two of its letters, so that it wraps where the line ends; shorter
// pieces are left as they are. Rich text is the caller's own layout.
QString wrappable(const QString& text)
{
    // A piece no longer than this fits on a line of the narrowest box.
    constexpr qsizetype kLongest = 20;
    if (Qt::mightBeRichText(text))
        return text;
    QString out;
    out.reserve(text.size() * 2);
    qsizetype pieceStart = 0;
    const auto addPiece = [&](qsizetype end) {
        const QString piece = text.mid(pieceStart, end - pieceStart);
        if (piece.size() <= kLongest) {
            out += piece;
            return;
        }
        // Between letters as the user sees them: never inside a pair of surrogates or before a
        // combining mark.
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype from = 0;
        for (qsizetype at = letters.toNextBoundary(); at > 0; at = letters.toNextBoundary()) {
            if (from > 0)
                out += QChar(0x200B);
            out += piece.mid(from, at - from);
            from = at;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace() || text[i] == QLatin1Char('/')) {
            addPiece(i);
            out += text[i];
            pieceStart = i + 1;
        }
    }
    addPiece(text.size());
    return out;
}

class MessageBoxPrompt : public Prompt {
public:
    Answer ask(const QString& title, const QString& text, Icon icon, Buttons buttons) override
    {
        return askWithDefault(title, text, icon, buttons, std::nullopt);
    }

    Answer askWithDefault(const QString& title, const QString& text, Icon icon, Buttons buttons,
                          std::optional<Answer> defaultButton) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        box.setText(wrappable(text));
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case Buttons::Ok: set = QMessageBox::Ok; break;
        case Buttons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
        case Buttons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
        case Buttons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
        case Buttons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
        }
        box.setStandardButtons(set);
        if (defaultButton && set.testFlag(standardButton(*defaultButton)))
            box.setDefaultButton(standardButton(*defaultButton));
        // A box put up while the program is busy waits for the user.
        const ui::NormalCursor normalCursor;
        switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Retry: return Answer::Retry;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
        }
    }
};

MessageBoxPrompt& defaultPrompt()
{
    static MessageBoxPrompt p;
    return p;
}

Prompt* installed = nullptr;

} // namespace

Prompt& current()
{
    return installed ? *installed : defaultPrompt();
}

Prompt* install(Prompt* p)
{
    Prompt* old = installed;
    installed = p;
    return old;
}

void message(const QString& text, Icon icon, const QString& title)
{
    current().ask(title, text, icon, Buttons::Ok);
}

Answer question(const QString& text, Buttons buttons, const QString& title, Icon icon,
                std::optional<Answer> defaultButton)
{
    if (!defaultButton)
        return current().ask(title, text, icon, buttons);
    return current().askWithDefault(title, text, icon, buttons, defaultButton);
}

ScriptedPrompt::ScriptedPrompt() : previous_(install(this)) {}

ScriptedPrompt::~ScriptedPrompt()
{
    install(previous_);
}

Answer ScriptedPrompt::ask(const QString& title, const QString& text, Icon icon, Buttons buttons)
{
    return askWithDefault(title, text, icon, buttons, std::nullopt);
}

Answer ScriptedPrompt::askWithDefault(const QString& title, const QString& text, Icon icon, Buttons buttons,
                                      std::optional<Answer> defaultButton)
{
    Answer a = firstButton(buttons);
    if (!script_.empty()) {
        const std::optional<Answer> scripted = script_.front();
        script_.pop_front();
        a = scripted ? *scripted : defaultButton.value_or(a);
    }
    shown_.push_back({title.isEmpty() ? kAppTitle : title, text, icon, buttons, a, defaultButton});
    return a;
}

} // namespace prompt

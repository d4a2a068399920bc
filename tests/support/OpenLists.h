#pragma once

// A name typed into a list and the list left, once with the list shut and once with its drop-down
// standing open, the way a clerk meets it on a real display: the list drops open as it takes the
// focus, keys go through the window (so that the open drop-down takes them first), and a click
// lands on another box. What the window holds afterwards must not depend on the drop-down.

#include "Prompt.h"
#include "ui/FormKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace openlists {

enum class Leave { Tab, Backtab, Click };

inline const char* Name(Leave how)
{
    switch (how) {
    case Leave::Tab:
        return "Tab";
    case Leave::Backtab:
        return "Backtab";
    case Leave::Click:
        return "Click";
    }
    return "";
}

inline void PrintTo(Leave how, std::ostream* os)
{
    *os << Name(how);
}

inline bool ListOpen()
{
    const QWidget* popup = QApplication::activePopupWidget();
    return popup && popup->isVisible();
}

// The window a display sends the keys to: an open drop-down holds the keyboard while it stands.
inline QWindow* KeyWindow(QWidget* inWindow)
{
    QWidget* popup = QApplication::activePopupWidget();
    return (popup && popup->isVisible() ? popup : inWindow->window())->windowHandle();
}

// A key as the keyboard sends it: to the window, or to a drop-down standing open over it.
inline void PressKey(QWidget* inWindow, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(KeyWindow(inWindow), key, mods);
    QCoreApplication::processEvents();
}

// A click as the mouse sends it: to the window under it, so that an open drop-down takes it first
// (a click beside it shuts it) and Qt moves the focus before the press reaches the control.
inline void Click(QWidget* target, QPoint at = QPoint())
{
    if (at.isNull())
        at = target->rect().center();
    QWidget* top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(top, at));
    QCoreApplication::processEvents();
}

// A click on `target` that leaves the control with the focus. On a display a click beside an open
// drop-down only shuts it and the next reaches the box: the click is made again when the first left
// the focus where it was (`stayed`) and showed no message (`messages` counts them).
inline void ClickAway(QWidget* target, QPoint at, const std::function<bool()>& stayed,
                      const std::function<size_t()>& messages)
{
    const bool wasOpen = ListOpen();
    const size_t before = messages();
    Click(target, at);
    if (wasOpen && stayed() && messages() == before)
        Click(target, at);
}

inline void TypeKeys(QWidget* inWindow, const QString& text)
{
    for (QChar c : text)
        QTest::keyClick(KeyWindow(inWindow), c.toLatin1());
    QCoreApplication::processEvents();
}

// A list of a window and what the window keeps beside it.
struct NameList {
    QComboBox* list = nullptr;
    QWidget* clickTarget = nullptr;            // a box to click into, clear of the drop-down
    std::function<QString()> code;            // the code box beside the list, when there is one
    std::function<long()> id;                 // the id the window holds for the list
    std::function<void()> reset;              // brings the window back to where the case starts
    std::function<void()> enter;              // gives the list the focus (by default as Tab would)
};

// What the window holds once the list has been left.
struct Outcome {
    QString shown;        // the list's text
    QString code;
    long id = 0;
    QStringList messages;
    QString focus;        // the control with the focus
    bool listOpen = false;

    bool operator==(const Outcome&) const = default;
};

inline void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{shown \"" << o.shown.toStdString() << "\", code \"" << o.code.toStdString() << "\", id " << o.id
        << ", messages [" << o.messages.join(QStringLiteral(" | ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString()
        << "], focus "
        << o.focus.toStdString() << (o.listOpen ? ", list open" : "") << "}";
}

inline QString FocusedControl()
{
    QWidget* f = QApplication::focusWidget();
    return f ? ui::ControlOfFocus(f)->objectName() : QString();
}

// Types `name` over the list's text and leaves the list `how`; with `dropped`, the drop-down stands
// open while the name is typed and the list is left. Questions are answered `answer`.
inline Outcome TypeAndLeave(const NameList& l, prompt::ScriptedPrompt& prompts, const QString& name, Leave how,
                            bool dropped, prompt::Answer answer = prompt::Answer::No)
{
    if (l.reset)
        l.reset();
    const size_t before = prompts.shown().size();
    for (int i = 0; i < 3; ++i)
        prompts.answer(answer);
    ui::SetDropListsOnFocus(dropped);
    // The list takes the focus afresh, so that it drops open as it does when the clerk comes to it.
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    QCoreApplication::processEvents();
    if (l.enter)
        l.enter();
    else
        l.list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (dropped) {
        EXPECT_TRUE(ListOpen()) << "the list drops open as it takes the focus";
        l.list->lineEdit()->selectAll();
        TypeKeys(l.list, name);
        EXPECT_TRUE(ListOpen()) << "the drop-down stays open while the name is typed";
    } else {
        // Typed keys would bring up the entries of a list that has dropped open before.
        l.list->setEditText(name);
    }
    switch (how) {
    case Leave::Tab:
        PressKey(l.list, Qt::Key_Tab);
        break;
    case Leave::Backtab:
        PressKey(l.list, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Leave::Click:
        ClickAway(
            l.clickTarget, QPoint(),
            [&l] { return QApplication::focusWidget() && ui::ControlOfFocus(QApplication::focusWidget()) == l.list; },
            [&prompts] { return prompts.shown().size(); });
        break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    Outcome o;
    o.shown = l.list->currentText();
    o.code = l.code ? l.code() : QString();
    o.id = l.id ? l.id() : 0;
    for (size_t i = before; i < prompts.shown().size(); ++i)
        o.messages << prompts.shown()[i].text;
    o.focus = FocusedControl();
    o.listOpen = ListOpen();
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->hide();
    prompts.clear();
    ui::SetDropListsOnFocus(false);
    return o;
}

} // namespace openlists

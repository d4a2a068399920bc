/*
 * Inline builders for the invoice windows' controls: labels with a buddy, right-aligned number
 * boxes, dd/MM/yyyy date pickers, HH:mm time editors and framed right-aligned amount labels. Each
 * is parented to the given widget and named so it can be looked up. num and money are the one read
 * path and the one write format for the figures these controls show.
 */
#pragma once

// Small builders of the invoice windows' controls, so that both windows make a box, a list, a date
// picker or an amount label the same way.

#include "DocumentWidgets.h"
#include "Format.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace invoiceui {

using docui::box;
using docui::kListStyle;
using docui::list;

inline QLabel* labelled(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    // name may be null here and the label is then left unnamed. A buddy, when given, receives the
    // focus the label passes on.
    if (name)
        l->setObjectName(QLatin1String(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

inline QLineEdit* numberBox(QWidget* parent, const char* name, int width = 80)
{
    QLineEdit* b = box(parent, name, width);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

inline ui::DatePicker* picker(QWidget* parent, const char* name)
{
    return docui::picker(parent, name, QStringLiteral("dd/MM/yyyy"));
}

inline QTimeEdit* timePicker(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    // HH:mm shows no seconds. This matches the whole-minute times the window sets and minuteOf
    // compares.
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

inline QLabel* amountLabel(QWidget* parent, const char* name, int width = 90)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(width);
    return l;
}

inline double num(const QLineEdit* b)
{
    // Both overloads parse the control's text with ValNumber. The footer and the lines are read
    // back from what is displayed, not from kept doubles.
    return ValNumber(b->text());
}

inline double num(const QLabel* l)
{
    return ValNumber(l->text());
}

inline QString money(double v)
{
    // Every rate and value the window writes goes through this format. Checks such as
    // CheckGridRow's rate comparison therefore compare formatted text.
    return FormatNum(v, 0);
}

} // namespace invoiceui

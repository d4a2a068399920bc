#pragma once

// Builders of the controls every document window makes the same way: a caption for a control, a text
// box, a light green list, a date picker.

#include "ui/DatePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

namespace docui {

// Light green of the lists and the grids' list editors.
inline const QString kListStyle = QStringLiteral("QComboBox { background-color: #C0FFC0; }");

inline QLabel* labelFor(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

inline QLineEdit* box(QWidget* parent, const char* name, int width = 0)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

inline QComboBox* list(QWidget* parent, const char* name, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setStyleSheet(kListStyle);
    return c;
}

// Without a format the picker keeps its own.
inline ui::DatePicker* picker(QWidget* parent, const char* name, const QString& format = QString())
{
    auto* d = new ui::DatePicker(parent);
    d->setObjectName(QLatin1String(name));
    if (!format.isEmpty())
        d->setDisplayFormat(format);
    return d;
}

} // namespace docui

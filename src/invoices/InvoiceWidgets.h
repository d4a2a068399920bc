#pragma once

// Small builders of the invoice windows' controls, so that both windows make a box, a list, a date
// picker or an amount label the same way.

#include "Format.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace invoiceui {

// Light green of the lists and the grid's list editors.
inline const QString kListStyle = QStringLiteral("QComboBox { background-color: #C0FFC0; }");

inline QLabel* labelled(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    if (buddy)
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

inline QLineEdit* numberBox(QWidget* parent, const char* name, int width = 80)
{
    QLineEdit* b = box(parent, name, width);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

inline QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setStyleSheet(kListStyle);
    return c;
}

inline ui::DatePicker* picker(QWidget* parent, const char* name)
{
    auto* d = new ui::DatePicker(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

inline QTimeEdit* timePicker(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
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
    return ValNumber(b->text());
}

inline double num(const QLabel* l)
{
    return ValNumber(l->text());
}

inline QString money(double v)
{
    return FormatNum(v, 0);
}

} // namespace invoiceui

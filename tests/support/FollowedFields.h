#pragma once

// The walk over a window that proves no field is left out of the save's check: every box, list and
// date the clerk changes, every grid and every editor a grid opens must be a followed field (a save
// then checks it once changed, wherever the focus went since). Boxes of free text and lists
// without a check of their own, which a save reads as they show, are named by the caller; a name
// that no longer stands in the window fails too, so the list cannot rot.

#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/LineGrid.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Gives how many editors of grids it saw.
inline int ExpectEveryFieldFollowed(QWidget* window, const std::vector<const char*>& readAsShown)
{
    const auto named = [&readAsShown](const QWidget* w) {
        return std::any_of(readAsShown.begin(), readAsShown.end(),
                           [w](const char* n) { return w->objectName() == QLatin1String(n); });
    };
    for (const char* name : readAsShown)
        EXPECT_NE(window->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    int editors = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        SCOPED_TRACE(c->objectName().toStdString());
        if (c->property("gridEditor").toBool()) {
            ++editors;
            EXPECT_TRUE(ui::IsFollowedField(c)) << "an editor of a grid";
        } else if (qobject_cast<ui::LineGrid*>(c) || qobject_cast<ui::DatePicker*>(c)) {
            EXPECT_TRUE(ui::IsFollowedField(c));
        } else if (auto* list = qobject_cast<QComboBox*>(c)) {
            if (list->isEnabled() && !named(list))
                EXPECT_TRUE(ui::IsFollowedField(list)) << "a list whose choice is checked";
        } else if (auto* box = qobject_cast<QLineEdit*>(c)) {
            // A list's or a date's own text box is its owner's; a box the clerk cannot type into, or
            // one read as it shows, needs no check.
            QWidget* owner = box->parentWidget();
            if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner) || box->isReadOnly()
                || !box->isEnabled() || named(box))
                continue;
            EXPECT_TRUE(ui::IsFollowedField(box)) << "a box the clerk types a code, a number or a figure into";
        }
    }
    // A grid's editors are its own, whatever the window made of them.
    for (ui::LineGrid* g : window->findChildren<ui::LineGrid*>()) {
        EXPECT_TRUE(ui::IsFollowedField(g->textEditor())) << g->objectName().toStdString();
        for (int col = 0; col < g->cols(); ++col)
            if (QComboBox* list = g->listEditor(col))
                EXPECT_TRUE(ui::IsFollowedField(list)) << g->objectName().toStdString() << " column " << col;
    }
    return editors;
}

#pragma once

// What the document stores and checks hand back to their windows: a message to show (the window
// decides when), and the status texts every document row carries.

#include "Format.h"
#include "Prompt.h"

#include <QString>

// SttsId of a document entered normally and of one made from links.
inline const QString kSttsIdNormal = QStringLiteral("1");
inline const QString kSttsIdLinked = QStringLiteral("2");

// The title of the checks' message boxes, in both spellings the windows show.
inline const QString kValidationMessage = QStringLiteral("Validation message");
inline const QString kValidationMessageCap = QStringLiteral("Validation Message");

// A message the caller shows through prompt::message.
struct Notice {
    QString text;
    QString title;
    prompt::Icon icon = prompt::Icon::Information;

    void show() const { prompt::message(text, icon, title); }
};

// A typed figure at or beyond the figure bound (kFigureLimit), and a save whose totals reach it.
inline Notice FigureTooLarge()
{
    return Notice{kFigureTooLarge, kFigureTitle, prompt::Icon::Information};
}
inline Notice TotalTooLarge()
{
    return Notice{kTotalTooLarge, kFigureTitle, prompt::Icon::Information};
}

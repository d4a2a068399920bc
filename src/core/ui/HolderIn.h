#pragma once

// What the toolkit keeps about a widget (its check, its state, its focus home) lives in a child
// object of the widget, so that it goes with the widget.

#include <QWidget>

namespace ui {

// The child of `w` of type `Holder`, if it has one.
template <typename Holder>
Holder* HolderIn(const QWidget* w)
{
    if (!w)
        return nullptr;
    for (QObject* c : w->children())
        if (auto* h = dynamic_cast<Holder*>(c))
            return h;
    return nullptr;
}

} // namespace ui

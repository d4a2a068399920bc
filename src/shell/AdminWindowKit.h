#pragma once

// Small pieces the administration windows share.

#include <QString>

class QAbstractButton;
class QWidget;

namespace shell {

// Sizes of the windows are given in twips; 15 twips make a pixel at the usual screen density.
constexpr int Twips(int twips) { return twips / 15; }

// Closes the window the widget stands for: its MDI sub-window or the dialog that hosts it when it
// has one, else itself.
void CloseWindow(QWidget* w);

// Esc presses the window's cancel button (the MDI child windows have no dialog to do it).
void OnEscape(QWidget* window, QAbstractButton* button);

// Shows a database failure that a store has already worded (it names the file).
void ShowStoreError(const QString& error);

} // namespace shell

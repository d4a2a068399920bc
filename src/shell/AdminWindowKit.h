#pragma once

// Small pieces the administration windows share.

#include "ShellForms.h"

#include <QString>

#include <initializer_list>

class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace shell {

// Closes the window the widget stands for: its MDI sub-window or the dialog that hosts it when it
// has one, else itself.
void CloseWindow(QWidget* w);

// Esc presses the window's cancel button (the MDI child windows have no dialog to do it).
void OnEscape(QWidget* window, QAbstractButton* button);

// Names and titles a child window of the main window; it is deleted when closed.
void SetupChildWindow(QWidget* window, const QString& name, const QString& title);

// Sets the window's size and place, given in twips.
void PlaceWindow(QWidget* window, int width, int height, int left, int top);

// A button of the window with its object name.
QPushButton* NamedButton(QWidget* window, const QString& name, const QString& caption);

// Makes the button the window's Close: it closes the window without checking the box being left,
// and Esc presses it.
void MakeCloseButton(QWidget* window, QAbstractButton* button);

// The row of buttons under a window's fields, pushed to the right.
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons);

// Shows a database failure that a store has already worded (it names the file).
void ShowStoreError(const QString& error);

} // namespace shell

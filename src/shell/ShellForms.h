#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

// Small conveniences shared by the shell's windows.
namespace shell {

// Screen pixels for a length given in twips (15 twips to the pixel at the usual 96 dots per inch).
constexpr int Twips(int twips) { return twips / 15; }

// Closes a window, whether it stands in the main window's MDI area (its frame is closed with it)
// or on its own.
void CloseForm(QWidget* form);

// The program's picture (its icon, and the pictures of the login, company choice and About windows)
// at a size in pixels.
QPixmap ProgramPicture(int size);

// Brings a window forward: its MDI frame is activated, a top-level window raised.
void BringForward(QWidget* form);

} // namespace shell

#pragma once

// The installation's text printer (the TextPrinter setting) in place of the line-printer port: a
// device file that receives the print file's bytes, or a command run without a shell with the print
// file as its last argument (for example "lp -o raw"). Each print is written into a file of its own
// in the system's temporary folder, closed, handed over and removed, so that prints made at the same
// moment never mix.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TextPrinterTarget {
    enum class Kind { None, Device, Command };
    Kind kind = Kind::None;
    QString device;          // Kind::Device: the file the bytes are written to
    QString program;         // Kind::Command: the program and its arguments before the print file
    QStringList arguments;
};

// How the setting is read: blank is no printer; a single absolute path that is not an executable
// file is a device; anything else is a command line, split into words at blanks with double quotes
// keeping a word whole (QProcess::splitCommand), and never given to a shell.
TextPrinterTarget ParseTextPrinter(const QString& setting);

// Why a setting can never print, for the installation tool to refuse it: a character that only a
// shell understands (<, >, |, ;, &, $ or a backquote) standing outside the double quotes with which
// ParseTextPrinter keeps a word whole, where the program run would get it as a plain argument; or
// a double quote opened and never closed. Nothing when the setting may print.
std::optional<QString> TextPrinterSettingFault(const QString& setting);

// Sends the print to the printer the setting names. Nothing when the printer took it; otherwise
// why not, naming the setting, the device or the command.
std::optional<QString> SendToTextPrinter(const QByteArray& print, const QString& setting);

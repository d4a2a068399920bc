#pragma once

// Where a rendered report goes: a PDF file, the default printer, the preview window.

#include <QString>

class QWidget;

namespace report {

class PaginatedReport;

// What the print windows and ResolveOutputFile say to a name that names no file.
inline const QString kNoFileNameMessage = QStringLiteral("Please enter correct file name.");

// Whether a typed output name names no file: empty, or blanks only (which would otherwise be taken
// as a file named with blanks in the program folder), or a folder: one that exists (a relative name
// taken in the program folder), or any name ending in '/'. A folder would first be offered for
// replacing as an existing file, and then could not be written.
bool NamesNoFile(const QString& typedName, const QString& programFolder);

// The file a typed name stands for. The name is taken as typed (no extension is added); a relative
// name lands in the program folder. A name that names no file, or one of the installation's own
// files — a database file of the program folder (or its journal), Installation.ini, anything under
// Reports/ — gives a refusal worded for the user instead of a path.
struct OutputFile {
    QString path;
    QString refusal;
};
OutputFile ResolveOutputFile(const QString& typedName, const QString& programFolder);

// Writes the report as a PDF through a temporary file beside the target, renamed over it at the end,
// so that a failure leaves the target as it was. False with a message for the user in *error.
bool WritePdf(const PaginatedReport& report, const QString& path, const QString& title, QString* error);

// Prints on the default printer (through CUPS). False with a message in *error when there is none
// or it fails.
bool PrintOnDefaultPrinter(const PaginatedReport& report, const QString& title, QString* error);

// Shows the pages in a maximised print preview; its print button prints the same pages.
void ShowPreview(const PaginatedReport& report, const QString& title, QWidget* parent);

} // namespace report

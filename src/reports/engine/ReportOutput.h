#pragma once

// Where a rendered report goes: a PDF file, the default printer, the preview window.

#include <QString>

class QPrinter;
class QWidget;

namespace report {

class PaginatedReport;
class RunProgress;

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

// Writes the report as a PDF file in place: the pages are written beside the file under a name of
// their own and put in its place once the last is painted, so that a failure leaves no part of a
// file and a file already there as it was. A new file gets the rights a plain create would give
// (the umask's), a file already there keeps its own; a folder the program cannot write into is
// refused, never written straight into the file. False with a message for the user in *error, with
// the cause the system gave (a full disk said so in those words). Any name the folder takes is
// written: the part's own name is shortened where the file's leaves it no room. The pages tell
// `progress`; a run stopped through it leaves everything as it was and gives no message.
bool WritePdf(const PaginatedReport& report, const QString& path, const QString& title, QString* error,
              RunProgress* progress = nullptr);

// Whether there is a default printer to print on; false with the message for the user in *error.
// Asked before a run to the printer reads and lays out anything.
bool DefaultPrinterReady(QString* error);

// Prints on the default printer (through CUPS). False with a message in *error when there is none
// or it fails; a run stopped through `progress` gives no message (the pages painted before the stop
// may still reach the printer: Qt's print engine cannot withdraw a job it has begun).
bool PrintOnDefaultPrinter(const PaginatedReport& report, const QString& title, QString* error,
                           RunProgress* progress = nullptr);

// Paints the pages on a printer the preview's print button set up; printed to a PDF file, the file is
// written in place as WritePdf writes it. False when stopped (no message) or failed (a message for
// the user in *error).
bool PrintPreviewPages(const PaginatedReport& report, QPrinter& target, QString* error, RunProgress* progress);

// Shows the pages in a maximised print preview; its print button prints the same pages. The pages
// the preview opens on tell `progress`, which is finished before the preview is seen; a run stopped
// meanwhile opens no preview. The print button's pages have a progress dialog of their own; a print
// that fails is told, and one stopped or failed leaves the preview open (a print made closes it).
void ShowPreview(const PaginatedReport& report, const QString& title, QWidget* parent,
                 RunProgress* progress = nullptr);

} // namespace report

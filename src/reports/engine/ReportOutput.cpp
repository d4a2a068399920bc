#include "ReportOutput.h"

#include "ReportLayout.h"
#include "RunProgressDialog.h"

#include "Globals.h"
#include "Installation.h"
#include "Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>
#include <utility>

namespace report {

namespace {

// A path with its links resolved as far as they exist: the file's own when it exists, else its
// folder's with the name appended.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

bool samePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isInstallationFileName(QString name)
{
    if (name.compare(kInstallationFile, Qt::CaseInsensitive) == 0)
        return true;
    // A database's rollback journal is as much the database as the file itself.
    if (name.endsWith(QStringLiteral("-journal"), Qt::CaseInsensitive))
        name.chop(8);
    const QString suffix = QFileInfo(name).suffix();
    return suffix.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("sdb"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool NamesNoFile(const QString& typedName, const QString& programFolder)
{
    if (typedName.trimmed().isEmpty() || typedName.endsWith(QLatin1Char('/')))
        return true;
    return QFileInfo(QDir(programFolder).absoluteFilePath(typedName)).isDir();
}

OutputFile ResolveOutputFile(const QString& typedName, const QString& programFolder)
{
    if (NamesNoFile(typedName, programFolder))
        return {QString(), kNoFileNameMessage};
    const QString absolute = QDir(programFolder).absoluteFilePath(typedName);
    const QString target = resolved(absolute);
    const QString folder = resolved(programFolder);
    const QString reports = resolved(programFolder + QStringLiteral("/Reports"));

    bool own = samePath(QFileInfo(target).absolutePath(), folder) && isInstallationFileName(QFileInfo(target).fileName());
    own = own || samePath(target, reports) || target.startsWith(reports + QLatin1Char('/'), Qt::CaseInsensitive);
    for (const QString* db : {&gSysDbPath, &gWorkDbPath, &gDataSetDbPath, &gSettingsDbPath, &gMasterDbPath, &gFmtDbPath,
                              &gDocSetDbPath, &gSecureDbPath, &gYearDbPath})
        own = own || (!db->isEmpty() && samePath(target, resolved(*db)));
    if (own)
        return {QString(),
                QStringLiteral("\"%1\" is one of the program's own files (a database, the installation settings or a "
                               "report template); it is not overwritten. Please enter another file name.")
                    .arg(typedName)};
    return {absolute, QString()};
}

bool WritePdf(const PaginatedReport& report, const QString& path, const QString& title, QString* error,
              RunProgress* progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(prompt::kAppTitle);
        writer.setResolution(300);
        painted = report.paint(writer, progress);
    }
    if (!painted) {
        file.cancelWriting();
        if (progress && progress->cancelled())
            return false;
        *error = QStringLiteral("The file \"%1\" could not be made; nothing was written.").arg(path);
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {

// The default printer, or null with the reason in `error`.
QPrinterInfo DefaultPrinter(QString* error)
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        *error = QStringLiteral("No default printer is set up on this computer; nothing was printed.");
    return info;
}

} // namespace

bool DefaultPrinterReady(QString* error)
{
    return !DefaultPrinter(error).isNull();
}

bool PrintOnDefaultPrinter(const PaginatedReport& report, const QString& title, QString* error, RunProgress* progress)
{
    const QPrinterInfo info = DefaultPrinter(error);
    if (info.isNull())
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(title);
    if (!report.paint(printer, progress)) {
        if (progress && progress->cancelled())
            return false;
        *error = QStringLiteral("The printer \"%1\" did not take the report; nothing was printed.").arg(info.printerName());
        return false;
    }
    return true;
}

bool PrintPreviewPages(const PaginatedReport& report, QPrinter& target, RunProgress* progress)
{
    const QString path = target.outputFileName();
    if (target.outputFormat() != QPrinter::PdfFormat || path.isEmpty())
        return report.paint(target, progress);
    // Qt's PDF engine writes straight into the file it is given, from the first page on.
    const QFileInfo file(path);
    QTemporaryFile part(file.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX.part").arg(file.fileName())));
    if (!part.open())
        return report.paint(target, progress);
    part.close();
    // As a file written in its place would be: the file's own rights, or those of a new file.
    part.setPermissions(file.exists() ? QFile::permissions(path)
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
    target.setOutputFileName(part.fileName());
    const bool painted = report.paint(target, progress);
    // Painted or not, the engine lets go of the part here, and the printer names the file again.
    target.setOutputFileName(path);
    return painted && std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(path).constData()) == 0;
}

void ShowPreview(const PaginatedReport& report, const QString& title, QWidget* parent, RunProgress* progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The preview asks for its pages on its way to the screen: the first time they are the run's
    // last stage; later (the print button, a change of the page set-up) a run of their own.
    bool first = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        if (!std::exchange(first, false)) {
            RunProgressDialog again(&preview, {RunProgress::Stage::Pages});
            PrintPreviewPages(report, *target, &again);
            return;
        }
        report.paint(*target, progress);
        if (!progress)
            return;
        const bool stopped = progress->cancelled();
        progress->finish();
        if (stopped) {
            // Nothing of a stopped run is seen: the preview goes on its way unseen and closes.
            preview.setAttribute(Qt::WA_DontShowOnScreen);
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    // A preview that never asked for its pages leaves no run going.
    if (progress)
        progress->finish();
}

} // namespace report

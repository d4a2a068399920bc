#include "ReportOutput.h"

#include "ReportLayout.h"
#include "RunProgressDialog.h"

#include "Globals.h"
#include "Installation.h"
#include "Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

const QString kMessageTitle = QStringLiteral("Informative message");

QString cannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, reason);
}

QString notMade(const QString& path)
{
    return QStringLiteral("The file \"%1\" could not be made; nothing was written.").arg(path);
}

// The cause of a refused write as the user is told it: a full disk (or a used-up quota, which is the
// user's disk being full) in so many words, anything else as the system words it.
QString writeCause(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("the disk is full.");
    return qt_error_string(error);
}

// The part as the PDF writer fills it, written through the system's own write in blocks, each to its
// end, so that a write refused keeps the cause the system gave. QFile keeps none for a write the
// disk took only in part, which is where the room of a disk filling up ends, inside one large
// write: its count falls short with no error ("Unknown error"), and a PDF cut off there could pass
// for whole; nor does it for a flush of its buffer that fell short.
class PartDevice : public QIODevice {
public:
    // Takes the open descriptor `fd`.
    explicit PartDevice(int fd) : fd_(fd)
    {
        held_.reserve(kBlock);
        QIODevice::open(QIODevice::WriteOnly);
    }
    ~PartDevice() override { close(); }
    PartDevice(const PartDevice&) = delete;
    PartDevice& operator=(const PartDevice&) = delete;

    int handle() const { return fd_; }
    // Why a write was refused (the system's error number); 0 while none was. A refused write
    // refuses every later one.
    int cause() const { return cause_; }

    // Writes what is held; false once a write is refused.
    bool drain()
    {
        qsizetype done = 0;
        while (!cause_ && done < held_.size()) {
            const ssize_t n = ::write(fd_, held_.constData() + done, static_cast<size_t>(held_.size() - done));
            if (n > 0)
                done += n;
            else if (n == 0)
                cause_ = ENOSPC;   // a disk that takes nothing and says nothing has no room
            else if (errno != EINTR)
                cause_ = errno;
        }
        held_.clear();
        return !cause_;
    }

    void close() override
    {
        QIODevice::close();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (cause_)
            return -1;
        held_.append(data, size);
        if (held_.size() >= kBlock && !drain())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kBlock = 64 * 1024;

    int fd_;
    int cause_ = 0;
    QByteArray held_;
};

// The longest name, in bytes, the file system of `folder` takes.
qsizetype longestName(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? longest : NAME_MAX;
}

// The part's name ends in this tail of 13 bytes beyond the file's own name: ".", "-", six random
// characters and ".part".
constexpr qsizetype kPartNameBytes = 13;

// The start of the part's name beside `fileName` in `folder` (".<name>-"): the file's own name, as
// much of it as leaves the tail room within the longest name the folder takes, so that every name
// it takes for the file can be written.
QString partPrefix(const QString& folder, QString fileName)
{
    const qsizetype room = longestName(folder) - kPartNameBytes;
    while (!fileName.isEmpty() && QFile::encodeName(fileName).size() > room)
        fileName.chop(fileName.size() > 1 && fileName.back().isLowSurrogate() ? 2 : 1);
    return QDir(folder).filePath(QStringLiteral(".%1-").arg(fileName));
}

// A PDF made beside the file it is to be and put in that file's place once it is whole, as the
// program's PDF output and the preview's print to a file both write: a run stopped or failing
// leaves no part of a file behind, and a file that was there as it was. The file ends as one
// written in its place would: a new one with the rights a plain create gives (the umask's), one
// that was there with its own; a name that is a link writes the file the link leads to. A folder
// the part cannot be made in is refused, never written straight into the file.
class PdfInPlace {
public:
    explicit PdfInPlace(const QString& path) : path_(path) {}
    ~PdfInPlace()
    {
        if (!partName_.isEmpty() && !placed_)
            ::unlink(QFile::encodeName(partName_).constData());
    }
    PdfInPlace(const PdfInPlace&) = delete;
    PdfInPlace& operator=(const PdfInPlace&) = delete;

    // Makes the part, open to write; false with the message for the user.
    bool open(QString* error)
    {
        QFileInfo info(QDir::cleanPath(QFileInfo(path_).absoluteFilePath()));
        for (int depth = 0; depth < 64 && info.isSymLink(); ++depth)
            info.setFile(QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()));
        target_ = info.absoluteFilePath();
        struct stat existing {};
        const bool exists = ::stat(QFile::encodeName(target_).constData(), &existing) == 0;
        if (exists && !info.isWritable()) {
            *error = cannotWrite(path_, QStringLiteral("it is read-only."));
            return false;
        }
        // A name the folder does not take is refused before any page is painted for it.
        if (QFile::encodeName(info.fileName()).size() > longestName(info.absolutePath())) {
            *error = cannotWrite(path_, qt_error_string(ENAMETOOLONG));
            return false;
        }
        const QString prefix = partPrefix(info.absolutePath(), info.fileName());
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 100; ++tries) {
            QString name = prefix;
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[QRandomGenerator::global()->bounded(36)]);
            name += QStringLiteral(".part");
            fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                partName_ = name;
            else if (errno != EEXIST)
                break;
        }
        if (fd < 0) {
            *error = cannotWrite(path_, qt_error_string(errno));
            return false;
        }
        if (exists)
            ::fchmod(fd, existing.st_mode & 07777);
        part_.emplace(fd);
        return true;
    }

    // The part, open to write.
    QIODevice& part() { return *part_; }

    // Why the pages could not be painted on the part: a write it refused, with its cause; else that
    // the file could not be made.
    QString failure() const
    {
        return part_->cause() ? cannotWrite(path_, writeCause(part_->cause())) : notMade(path_);
    }

    // The part, whole and on the disk, put in the file's place; false with the message.
    bool place(QString* error)
    {
        if (!part_->drain()) {
            *error = cannotWrite(path_, writeCause(part_->cause()));
            return false;
        }
        // A file system that takes the blocks only when they go to the disk (a network share, one
        // past its quota) says only here that it is full.
        if (::fsync(part_->handle()) != 0 && errno != EINVAL && errno != EROFS) {
            *error = cannotWrite(path_, writeCause(errno));
            return false;
        }
        part_->close();
        if (std::rename(QFile::encodeName(partName_).constData(), QFile::encodeName(target_).constData()) != 0) {
            *error = cannotWrite(path_, writeCause(errno));
            return false;
        }
        placed_ = true;
        return true;
    }

private:
    QString path_;      // as given, for the messages
    QString target_;    // the file written, links followed
    QString partName_;
    std::optional<PartDevice> part_;
    bool placed_ = false;
};

} // namespace

bool WritePdf(const PaginatedReport& report, const QString& path, const QString& title, QString* error,
              RunProgress* progress)
{
    PdfInPlace pdf(path);
    if (!pdf.open(error))
        return false;
    bool painted = false;
    {
        QPdfWriter writer(&pdf.part());
        writer.setTitle(title);
        writer.setCreator(prompt::kAppTitle);
        writer.setResolution(300);
        painted = report.paint(writer, progress);
    }
    if (!painted) {
        if (!progress || !progress->cancelled())
            *error = pdf.failure();
        return false;
    }
    return pdf.place(error);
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

bool PrintPreviewPages(const PaginatedReport& report, QPrinter& target, QString* error, RunProgress* progress)
{
    const QString path = target.outputFileName();
    if (target.outputFormat() != QPrinter::PdfFormat || path.isEmpty()) {
        if (report.paint(target, progress))
            return true;
        if (!progress || !progress->cancelled())
            *error = QStringLiteral("The printer \"%1\" did not take the report; nothing was printed.").arg(target.printerName());
        return false;
    }
    // Written as the program's own PDF output writes it: the printer's PDF engine would open the
    // file by its name and keep the cause of a write it was refused to itself. The pages set the
    // paper, as they do on the printer.
    return WritePdf(report, path, target.docName(), error, progress);
}

namespace {

// The preview, which stays open after a print from it that was stopped or failed. Qt's print
// button closes the preview once it has asked for the pages on the printer, whatever became of
// them (QPrintPreviewDialog accepts itself after QPrintPreviewWidget::print()); the accept goes
// through done(), which lets it pass only for a print that was made.
class PreviewDialog : public QPrintPreviewDialog {
public:
    using QPrintPreviewDialog::QPrintPreviewDialog;

    bool printMissed = false;

    void done(int result) override
    {
        if (result == QDialog::Accepted && std::exchange(printMissed, false))
            return;
        QPrintPreviewDialog::done(result);
    }
};

} // namespace

void ShowPreview(const PaginatedReport& report, const QString& title, QWidget* parent, RunProgress* progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    printer.setDocName(title);
    PreviewDialog preview(&printer, parent);
    preview.setWindowTitle(title);
    // The preview asks for its pages on its way to the screen: the first time they are the run's
    // last stage; later (a change of the page set-up) a run of their own. Its print button asks for
    // them on the printer itself; the screen's pages are told apart by their paint engine, which
    // records them as pictures.
    bool first = true;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
        const bool onScreen = target->paintEngine() && target->paintEngine()->type() == QPaintEngine::Picture;
        if (!onScreen) {
            RunProgressDialog printing(&preview, {RunProgress::Stage::Pages});
            QString error;
            preview.printMissed = !PrintPreviewPages(report, *target, &error, &printing);
            printing.finish();
            if (!error.isEmpty())
                prompt::message(error, prompt::Icon::Warning, kMessageTitle);
            return;
        }
        if (!std::exchange(first, false)) {
            RunProgressDialog again(&preview, {RunProgress::Stage::Pages});
            report.paint(*target, &again);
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

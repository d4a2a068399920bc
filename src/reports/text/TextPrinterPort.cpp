/*
 * Delivers a laid-out print to the installation's text printer. The setting is split into either a
 * device path or a program with its arguments. The print is written to a uniquely named temporary
 * file, which is then either copied byte for byte onto the device or passed as the last argument
 * to the program. The program runs without a shell and is waited on for at most two minutes to
 * start and two more to finish. TextPrinterSettingFault checks the same setting in advance for
 * shell characters outside double quotes and for an unclosed quote. Each failure comes back as a
 * message for the user; nothing returned means the printer took the print.
 */
#include "TextPrinterPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A printer command that takes longer than this is taken to hang.
constexpr int kCommandTimeoutMs = 120000;

// Turns an errno value into the C library's message text, decoded from the local 8-bit encoding.
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes the bytes to a device that exists: nothing is created in its place, and it is opened for
// appending, so that a plain file standing in for one keeps what it received before.
std::optional<QString> writeToDevice(const QString& device, const QByteArray& bytes)
{
    // The path is converted with Qt's file name encoding, so the POSIX open sees the bytes QFile
    // would use for the same name.
    const QByteArray path = QFile::encodeName(device);
    int fd;
    // Open is retried while a signal interrupts it. Without O_CREAT a missing device fails instead
    // of a new file appearing, and O_NOCTTY keeps a terminal device from becoming the controlling
    // terminal.
    do
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return QStringLiteral("The text printer \"%1\" cannot be opened: %2. The invoice was not printed.")
            .arg(device, systemError(errno));
    // Devices and pipes may take fewer bytes than offered, so the loop advances by what each write
    // took until all are out: 1000 bytes taken as 600 then 400 move written from 0 to 600 to 1000.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes zero bytes would otherwise repeat forever, so it ends the print like
        // an error and is reported as EIO.
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            return QStringLiteral("The text printer \"%1\" did not take the print: %2. The invoice was not printed "
                                  "whole.")
                .arg(device, systemError(error));
        }
        written += n;
    }
    // A failing close can still report that earlier output did not get through, so its error is
    // returned; only EINTR from close is passed over.
    if (::close(fd) != 0 && errno != EINTR)
        return QStringLiteral("The text printer \"%1\" did not take the print: %2. The invoice may not have been "
                              "printed whole.")
            .arg(device, systemError(errno));
    return std::nullopt;
}

// Only standard error is read, since standard output goes to the null device; it is trimmed and
// cut at 300 characters with an ellipsis, so a long complaint cannot swamp the message.
QString commandOutput(QProcess& process)
{
    QString out = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (out.size() > 300)
        out = out.left(300) + QStringLiteral("...");
    return out;
}

std::optional<QString> runCommand(const QString& setting, const TextPrinterTarget& target, const QString& file)
{
    // Input and output are tied to the null device, so the command cannot wait on input and its
    // output cannot fill an unread pipe. The print file's name is added after the setting's own
    // arguments.
    QProcess process;
    process.setProgram(target.program);
    process.setArguments(target.arguments + QStringList{file});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kCommandTimeoutMs))
        return QStringLiteral("The text printer command \"%1\" cannot be started: %2. The invoice was not printed.")
            .arg(setting, process.errorString());
    // On timeout the process is killed and then waited for, so it is reaped before the QProcess
    // object goes away.
    if (!process.waitForFinished(kCommandTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("The text printer command \"%1\" did not finish within %2 seconds and was stopped. "
                              "The invoice may not have been printed.")
            .arg(setting)
            .arg(kCommandTimeoutMs / 1000);
    }
    // A crash is checked before the exit code, because a process that did not exit normally has no
    // exit code worth reporting.
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("The text printer command \"%1\" ended abnormally. The invoice may not have been "
                              "printed.")
            .arg(setting);
    if (process.exitCode() != 0) {
        const QString output = commandOutput(process);
        return QStringLiteral("The text printer command \"%1\" failed with exit code %2%3. The invoice was not "
                              "printed.")
            .arg(setting)
            .arg(process.exitCode())
            .arg(output.isEmpty() ? QString() : QStringLiteral(": ") + output);
    }
    return std::nullopt;
}

} // namespace

// A lone absolute path that is an executable file is still a command, so a print script can be
// named by its path. A lone absolute path that is not one (a character device, a plain file, a
// missing path) is a device. For example "/dev/usb/lp0" is a device, and "lp -o raw" is program lp
// with arguments -o and raw.
TextPrinterTarget ParseTextPrinter(const QString& setting)
{
    TextPrinterTarget t;
    const QStringList words = QProcess::splitCommand(setting);
    // A blank setting, or one whose first word comes out empty, means no printer is set.
    if (words.isEmpty() || words.first().isEmpty())
        return t;
    if (words.size() == 1 && QDir::isAbsolutePath(words.first())) {
        const QFileInfo info(words.first());
        if (!(info.isFile() && info.isExecutable())) {
            t.kind = TextPrinterTarget::Kind::Device;
            t.device = words.first();
            return t;
        }
    }
    t.kind = TextPrinterTarget::Kind::Command;
    t.program = words.first();
    t.arguments = words.mid(1);
    return t;
}

std::optional<QString> TextPrinterSettingFault(const QString& setting)
{
    // Characters a shell would read as redirection, piping, sequencing, substitution or
    // backgrounding. With no shell run, they would reach the program as literal text.
    static const QString kShellSyntax = QStringLiteral("<>|;&$`");
    // Double quotes as QProcess::splitCommand reads them: one opens or closes a quoted stretch, two
    // are an empty one, three stand for a quote character itself.
    int quotes = 0;
    bool quoted = false;
    qsizetype opened = -1;   // where the quoted stretch standing open began
    // A run of double quotes is acted on at the first character after it. The count wraps at
    // three, and a run left at one toggles the quoted state. For lp "a|b" the quote before a turns
    // quoting on, so the bar passes, and the closing quote is applied after the loop.
    for (qsizetype i = 0; i < setting.size(); ++i) {
        const QChar c = setting.at(i);
        if (c == QLatin1Char('"')) {
            if (++quotes == 3)
                quotes = 0;
            continue;
        }
        if (quotes == 1) {
            quoted = !quoted;
            // Index of the quote just before this character, which the unclosed-quote message
            // reports as a 1-based position.
            opened = i - 1;
        }
        quotes = 0;
        if (!quoted && kShellSyntax.contains(c))
            return QStringLiteral("The text printer \"%1\" holds \"%2\" outside double quotes, which only a "
                                  "shell understands: the text printer is run without a shell, with the print file's "
                                  "name added at the end. Name the printer's device file (such as /dev/usb/lp0) or a "
                                  "command that prints the file named last (such as lp -o raw); a character the "
                                  "command is to receive as it stands goes in double quotes.")
                .arg(setting, c);
    }
    // A run of quotes at the very end has no following character to trigger it, so a single one is
    // applied here, with opened at the last index.
    if (quotes == 1) {
        quoted = !quoted;
        opened = setting.size() - 1;
    }
    // The command would get the rest of the line as one word, the print file's name as another: a
    // quote left open is a slip, not what the user meant.
    if (quoted)
        return QStringLiteral("The text printer \"%1\" opens a double quote it never closes (the quote at "
                              "character %2, before \"%3\"): the rest of the setting would reach the command as one "
                              "argument. Close the quote, or leave it out: a character the command is to receive as "
                              "it stands goes in double quotes, and the print file's name is added at the end.")
            .arg(setting)
            .arg(opened + 1)
            .arg(setting.mid(opened + 1));
    return std::nullopt;
}

// Parses, writes the whole print to a temporary file, closes it, then hands it over. The
// QTemporaryFile removes the file when this function returns, after the device write or the
// command has finished.
std::optional<QString> SendToTextPrinter(const QByteArray& print, const QString& setting)
{
    const TextPrinterTarget target = ParseTextPrinter(setting);
    if (target.kind == TextPrinterTarget::Kind::None)
        return QStringLiteral("No text printer is set: the installation's setting TextPrinter (in Installation.ini) "
                              "is to name the printer's device file or the command that prints a file, such as "
                              "\"lp -o raw\". The invoice was not printed.");

    // QTemporaryFile replaces the XXXXXX with a unique suffix, so prints made at the same time get
    // separate files in the temp folder.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("WIPBill-XXXXXX.txt")));
    if (!file.open())
        return QStringLiteral("The print file \"%1\" cannot be made: %2. The invoice was not printed.")
            .arg(file.fileTemplate(), file.errorString());
    // A short write and a failed flush both count as not written. The error text is taken before
    // close, which could change it.
    const bool written = file.write(print) == print.size() && file.flush();
    const QString error = file.errorString();
    // Closed before the handover, so the command or the read-back sees every byte on disk; the
    // object still owns the name and removes the file on return.
    file.close();
    if (!written)
        return QStringLiteral("The print file \"%1\" cannot be written: %2. The invoice was not printed.")
            .arg(file.fileName(), error);

    if (target.kind == TextPrinterTarget::Kind::Device) {
        // The printer takes what the closed file holds.
        QFile closed(file.fileName());
        // The device gets the bytes read back from the closed file rather than the in-memory
        // print, so it receives exactly what the file holds.
        if (!closed.open(QIODevice::ReadOnly))
            return QStringLiteral("The print file \"%1\" cannot be read back: %2. The invoice was not printed.")
                .arg(file.fileName(), closed.errorString());
        return writeToDevice(target.device, closed.readAll());
    }
    return runCommand(setting, target, file.fileName());
}

// The installation's text printer: a device file or a command run without a shell, each print in a
// file of its own that is closed before it is handed over and removed after, and every failure told.

#include "TextPrintFixture.h"
#include "TextPrinterPort.h"

#include "Company.h"
#include "SubMainSal.h"
#include "lookups/PendingBalance.h"

#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

PrintInvoiceRow oneLineInvoice(long docNo, long prdId)
{
    PrintInvoiceRow r;
    r.docNo = docNo;
    r.lines = {{prdId, 10, 95}};
    return r;
}

TEST(TextPrinterSetting, IsADeviceACommandOrNothing)
{
    QTemporaryDir dir;
    const QString spaced = dir.filePath(QStringLiteral("my printer"));
    struct Case {
        QString setting;
        TextPrinterTarget::Kind kind;
        QString device;
        QString program;
        QStringList arguments;
    };
    using Kind = TextPrinterTarget::Kind;
    const Case cases[] = {
        {QString(), Kind::None, {}, {}, {}},
        {QStringLiteral("   "), Kind::None, {}, {}, {}},
        {QStringLiteral("/dev/lp0"), Kind::Device, QStringLiteral("/dev/lp0"), {}, {}},
        {QLatin1Char('"') + spaced + QLatin1Char('"'), Kind::Device, spaced, {}, {}},
        {QStringLiteral("lp -o raw"), Kind::Command, {}, QStringLiteral("lp"),
         {QStringLiteral("-o"), QStringLiteral("raw")}},
        {QStringLiteral("lp -d \"Front Desk\""), Kind::Command, {}, QStringLiteral("lp"),
         {QStringLiteral("-d"), QStringLiteral("Front Desk")}},
        // An executable file is a command even without arguments.
        {QStringLiteral("/bin/cat"), Kind::Command, {}, QStringLiteral("/bin/cat"), {}},
        {QStringLiteral("cat"), Kind::Command, {}, QStringLiteral("cat"), {}},
    };
    for (const auto& c : cases) {
        const TextPrinterTarget t = ParseTextPrinter(c.setting);
        EXPECT_EQ(t.kind, c.kind) << c.setting.toStdString();
        EXPECT_EQ(t.device, c.device) << c.setting.toStdString();
        EXPECT_EQ(t.program, c.program) << c.setting.toStdString();
        EXPECT_EQ(t.arguments, c.arguments) << c.setting.toStdString();
    }
}

// What the installation tool refuses: shell syntax that a setting run without a shell would hand to
// the program as a plain argument. Inside double quotes, as the setting is split, it is an argument
// the user means.
TEST(TextPrinterSetting, ShellSyntaxOutsideDoubleQuotesIsRefused)
{
    struct Case {
        const char* setting;
        const char* refused;   // the character named, or nullptr when the setting is taken
    };
    const Case cases[] = {
        {"", nullptr},
        {"lp -o raw", nullptr},
        {"/dev/usb/lp0", nullptr},
        {"lp -d \"Front Desk\" -o raw", nullptr},
        {"lp -t \"a<b>c|d;e&f$g`h\"", nullptr},
        {"lp -t\"a|b\"", nullptr},
        {"\"/opt/print & go/lp\" -o raw", nullptr},
        {"lp -t \"\"\"quoted\"\"\" -o raw", nullptr},
        {"lp -o raw > /dev/usb/lp0", ">"},
        {"lp -o raw</dev/null", "<"},
        {"iconv -t ascii | lp", "|"},
        {"lp -o raw; rm -f", ";"},
        {"lp -o raw &", "&"},
        {"lp -d $PRINTER", "$"},
        {"lp -t `hostname`", "`"},
        {"lp -t 'a>b'", ">"},                  // single quotes keep nothing together
        {"lp -t \"a\" > b", ">"},              // the quotes closed before it
        {"lp -t \"\"> b", ">"},                // two quotes are an empty word, not a quoted stretch
        {"lp -t \"\"\"a>b\"\"\"", ">"},          // three quotes are a quote character, not a quoted stretch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const QString setting = QString::fromLatin1(c.setting);
        const auto fault = TextPrinterSettingFault(setting);
        if (!c.refused) {
            EXPECT_FALSE(fault) << fault->toStdString();
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->contains(QStringLiteral("holds \"%1\"").arg(QLatin1String(c.refused))))
            << fault->toStdString();
        EXPECT_TRUE(fault->contains(QStringLiteral("without a shell"))) << fault->toStdString();
        EXPECT_TRUE(fault->contains(QStringLiteral("name added at the end"))) << fault->toStdString();
    }
}

// A double quote opened and never closed would hand the rest of the line to the command as one
// word: refused, naming the quote left open.
TEST(TextPrinterSetting, AnUnclosedDoubleQuoteIsRefused)
{
    struct Case {
        const char* setting;
        int openedAt;   // the character (from 1) of the quote left open, 0 when the setting is taken
    };
    const Case cases[] = {
        {"lp \"unterminated", 4},
        {"lp -d \"Front Desk\" -t \"x", 23},
        {"lp -t \"a|b", 7},                 // the shell character inside the open quote is no fault of its own
        {"lp -o raw \"", 11},
        {"lp -t \"\"\"\"a", 10},              // three quotes are a quote character, the fourth opens
        {"lp -t \"\"", 0},                   // an empty word
        {"lp -t \"\"\"a\"\"\"", 0},            // a quote character on each side
        {"lp -d \"Front Desk\" -o raw", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto fault = TextPrinterSettingFault(QString::fromLatin1(c.setting));
        if (c.openedAt == 0) {
            EXPECT_FALSE(fault) << fault->toStdString();
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_TRUE(fault->contains(QStringLiteral("opens a double quote it never closes"))) << fault->toStdString();
        EXPECT_TRUE(fault->contains(QStringLiteral("the quote at character %1").arg(c.openedAt)))
            << fault->toStdString();
    }
}

TEST_F(TextPrintTest, ACommandGetsTheWholeClosedFileAsItsLastArgumentWithoutAShell)
{
    const long spId = addInvoice(oneLineInvoice(42, 1));
    // The script records its arguments and copies the file it was given.
    const QString printer = script(QStringLiteral("printer.sh"),
                                   QStringLiteral("for a in \"$@\"; do echo \"$a\" >> '%1'; done\n"
                                                  "for last; do :; done\n"
                                                  "cat \"$last\" > '%2'\nls \"$(dirname \"$last\")\" > '%3'")
                                       .arg(workPath(QStringLiteral("args.txt")), workPath(QStringLiteral("out.txt")),
                                            workPath(QStringLiteral("seen.txt"))));
    const QString marker = workPath(QStringLiteral("shell-ran"));
    gTextPrinter = printer + QStringLiteral(" --tag \"x; touch ") + marker + QStringLiteral("\" $HOME");

    const TextPrintOutcome outcome = PrintInvoiceText(spId);
    ASSERT_TRUE(outcome.printed) << (outcome.notice ? outcome.notice->text.toStdString() : std::string());

    QFile args(workPath(QStringLiteral("args.txt")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0], QStringLiteral("--tag"));
    EXPECT_EQ(got[1], QStringLiteral("x; touch ") + marker);
    EXPECT_EQ(got[2], QStringLiteral("$HOME"));
    EXPECT_TRUE(got[3].startsWith(tempFolder() + QStringLiteral("/WIPBill-"))) << got[3].toStdString();
    EXPECT_FALSE(QFile::exists(marker));

    // Every line was in the file when the command ran; the file was the only one there, and it is
    // gone after the print.
    QFile out(workPath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), layout(spId, 165).bytes);
    QFile seen(workPath(QStringLiteral("seen.txt")));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(seen.readAll()).trimmed(), QFileInfo(got[3]).fileName());
    EXPECT_TRUE(leftPrintFiles().isEmpty());
}

TEST_F(TextPrintTest, APrinterThatDoesNotTakeThePrintIsToldByNameAndNothingCountsAsPrinted)
{
    const long spId = addInvoice(oneLineInvoice(42, 1));
    const QString failing = script(QStringLiteral("failing.sh"), QStringLiteral("echo 'printer on fire' >&2\nexit 3"));
    const QString missingDevice = workPath(QStringLiteral("no-such-dir/lp0"));
    struct Case {
        QString setting;
        QStringList told;   // what the message holds
    };
    const Case cases[] = {
        {QString(), {QStringLiteral("No text printer is set"), QStringLiteral("TextPrinter")}},
        {QStringLiteral("  "), {QStringLiteral("No text printer is set"), QStringLiteral("TextPrinter")}},
        {failing + QStringLiteral(" -o raw"),
         {QStringLiteral("\"") + failing + QStringLiteral(" -o raw\""), QStringLiteral("exit code 3"),
          QStringLiteral("printer on fire")}},
        {QStringLiteral("no-such-printer-command-7f3a"),
         {QStringLiteral("\"no-such-printer-command-7f3a\" cannot be started")}},
        {missingDevice, {QStringLiteral("\"") + missingDevice + QStringLiteral("\" cannot be opened")}},
    };
    for (const auto& c : cases) {
        gTextPrinter = c.setting;
        const TextPrintOutcome outcome = PrintInvoiceText(spId);
        EXPECT_FALSE(outcome.printed) << c.setting.toStdString();
        ASSERT_TRUE(outcome.notice) << c.setting.toStdString();
        for (const auto& part : c.told)
            EXPECT_TRUE(outcome.notice->text.contains(part))
                << outcome.notice->text.toStdString() << " lacks " << part.toStdString();
        EXPECT_TRUE(outcome.notice->text.contains(QStringLiteral("not printed")));
        EXPECT_TRUE(leftPrintFiles().isEmpty()) << c.setting.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missingDevice));
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(TextPrintTest, ADeviceReceivesEachPrintAfterTheOnesBefore)
{
    const long first = addInvoice(oneLineInvoice(42, 1));
    const long second = addInvoice(oneLineInvoice(43, 2));
    ASSERT_TRUE(PrintInvoiceText(first).printed);
    ASSERT_TRUE(PrintInvoiceText(second).printed);
    EXPECT_EQ(printed(), layout(first, 165).bytes + layout(second, 165).bytes);
}

// Two program processes print two invoices at the same moment: each printer run gets the invoice
// of its own process, whole.
TEST_F(TextPrintTest, TwoProcessesPrintingAtOnceEachPrintTheirOwnInvoice)
{
    const long invoiceA = addInvoice(oneLineInvoice(42, 1));
    const long invoiceB = addInvoice(oneLineInvoice(43, 4));
    const QByteArray expectedA = layout(invoiceA, 165).bytes;
    const QByteArray expectedB = layout(invoiceB, 165).bytes;
    ASSERT_NE(expectedA, expectedB);

    // Each run waits until both prints have reached the printer, then takes its file.
    const QString spool = workPath(QStringLiteral("spool"));
    QDir().mkpath(spool);
    gTextPrinter = script(QStringLiteral("barrier.sh"),
                          QStringLiteral("touch '%1/arrived.'$$\n"
                                         "i=0\n"
                                         "while [ \"$(ls '%1' | grep -c '^arrived')\" -lt 2 ] && [ $i -lt 300 ]; do\n"
                                         "  sleep 0.05; i=$((i+1))\ndone\n"
                                         "cat \"$1\" > '%1/print.'$$")
                              .arg(spool));

    // A forked process shares no database handle with its parent: each opens the company itself.
    const QString printer = gTextPrinter;
    const QString programFolder = folder();
    CloseYearFileConnections();
    ResetGlobals();
    auto openForThisProcess = [&printer, &programFolder] {
        QString error;
        if (!InitApplication(programFolder, &error))
            return false;
        gTextPrinter = printer;
        gcnSys = OpenDatabase(gSysDbPath);
        return OpenCompany(1, 1, *gcnSys);
    };

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool ok = openForThisProcess() && PrintInvoiceText(invoiceB).printed;
        ResetGlobals();
        _exit(ok ? 0 : 1);
    }
    ASSERT_TRUE(openForThisProcess());
    const TextPrintOutcome here = PrintInvoiceText(invoiceA);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(here.printed) << (here.notice ? here.notice->text.toStdString() : std::string());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    QList<QByteArray> prints;
    for (const QString& name : QDir(spool).entryList({QStringLiteral("print.*")}, QDir::Files)) {
        QFile f(QDir(spool).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        prints << f.readAll();
    }
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE((prints[0] == expectedA && prints[1] == expectedB) || (prints[0] == expectedB && prints[1] == expectedA));
    EXPECT_TRUE(leftPrintFiles().isEmpty());
}

} // namespace

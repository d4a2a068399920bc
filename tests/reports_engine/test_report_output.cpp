// Where a report goes: the file name as typed, refused when it names the installation's own files,
// an existing file replaced only when the user says so, nothing half-written, a refusal with its
// cause (a full disk too), any name the folder takes written; the preview and the printer get the
// same pages.

#include "ChallanFixture.h"
#include "FailingWrites.h"
#include "ReportTestKit.h"

#include "ReportOutput.h"
#include "RptWIPBill.h"

#include "Globals.h"
#include "Words.h"
#include "lookups/DocumentKinds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <array>
#include <cerrno>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReportOutputTest : public ChallanTest {
protected:
    void SetUp() override
    {
        ChallanTest::SetUp();
        spId = save(makeChallan({{1, 2, 95}, {6, 1, 640}})).spId;
    }

    report::ReportRequest challan(report::Destination destination, const QString& file = {}) const
    {
        auto r = reports::ChallanPrintRequest(spId, AmtInWords(830, 0), QStringLiteral("RptDC164.rpt"),
                                              QStringLiteral("DELIVERY CHALLAN"));
        r.destination = destination;
        r.outputFile = file;
        return r;
    }

    long spId = 0;
    RecordingEngine engine;
};

} // namespace

TEST_F(ReportOutputTest, FileNamesOfTheInstallationAreRefused)
{
    QDir(folder()).mkpath(QStringLiteral("out"));
    ASSERT_TRUE(QFile::link(gMasterDbPath, folder() + QStringLiteral("/out/link.pdf")));
    struct Case {
        QString typed;
        QString path;   // empty: refused
    };
    const QString f = folder();
    const Case cases[] = {
        {QStringLiteral("dc1"), f + QStringLiteral("/dc1")},
        {QStringLiteral("out/dc1.pdf"), f + QStringLiteral("/out/dc1.pdf")},
        {f + QStringLiteral("/elsewhere.pdf"), f + QStringLiteral("/elsewhere.pdf")},
        {QStringLiteral("/tmp/some.sdb"), QStringLiteral("/tmp/some.sdb")},
        {QStringLiteral("DERIZUR.MDB"), QString()},
        {QStringLiteral("derizur.mdb"), QString()},
        {QStringLiteral("T11.sdb"), QString()},
        {QStringLiteral("New.sdb"), QString()},
        {QStringLiteral("DataWork.mdb-journal"), QString()},
        {QStringLiteral("Installation.ini"), QString()},
        {QStringLiteral("INSTALLATION.INI"), QString()},
        {QStringLiteral("Reports/RptDC164.html"), QString()},
        {QStringLiteral("Reports/new.pdf"), QString()},
        {QStringLiteral("Reports"), QString()},
        {QStringLiteral("out/../DERIZUR.MDB"), QString()},
        {f + QStringLiteral("/M1.sdb"), QString()},
        {QStringLiteral("out/link.pdf"), QString()},
        {gYearDbPath, QString()},
    };
    for (const auto& c : cases) {
        const auto out = report::ResolveOutputFile(c.typed, folder());
        EXPECT_EQ(out.path, c.path) << c.typed.toStdString();
        EXPECT_EQ(out.refusal.isEmpty(), !c.path.isEmpty()) << c.typed.toStdString();
    }
}

// A request that reaches the engine with a name of blanks (from any window) writes nothing: the
// program folder gains no file named with blanks.
TEST_F(ReportOutputTest, ANameEmptyOnceTrimmedIsRefusedAndWritesNothing)
{
    const QStringList before = QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& typed : {QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t \n")}) {
        SCOPED_TRACE(QStringLiteral("\"%1\"").arg(typed).toStdString());
        const auto out = report::ResolveOutputFile(typed, folder());
        EXPECT_TRUE(out.path.isEmpty());
        EXPECT_EQ(out.refusal, QStringLiteral("Please enter correct file name."));
        prompts.clear();
        EXPECT_FALSE(report::RunReport(challan(report::Destination::File, typed)));
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name."));
    }
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // A name with blanks around it is a name.
    EXPECT_EQ(report::ResolveOutputFile(QStringLiteral(" dc1"), folder()).path, folder() + QStringLiteral("/ dc1"));
}

// A folder is no file name: it is refused as an empty name is, before the question whether to replace
// an existing file (which a folder would otherwise be taken for), and stays as it was. A new name in
// that folder is written; an existing file is still offered for replacing.
TEST_F(ReportOutputTest, AFolderIsRefusedAsNoFileNameBeforeAnyQuestion)
{
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("out")));
    QFile mine(folder() + QStringLiteral("/out/mine.pdf"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("my own notes");
    mine.close();
    enum class Outcome { Refused, Written, Asked };
    struct Case {
        QString typed;
        Outcome outcome;
    };
    const QString f = folder();
    const Case cases[] = {
        {QStringLiteral("out"), Outcome::Refused},
        {QStringLiteral("out/"), Outcome::Refused},
        {QStringLiteral("./out"), Outcome::Refused},
        {f + QStringLiteral("/out"), Outcome::Refused},
        {f + QStringLiteral("/out/"), Outcome::Refused},
        {f, Outcome::Refused},
        {QStringLiteral("."), Outcome::Refused},
        {QStringLiteral("nowhere/"), Outcome::Refused},
        {QStringLiteral("out/dc1.pdf"), Outcome::Written},
        {f + QStringLiteral("/out/dc2"), Outcome::Written},
        {QStringLiteral("out/mine.pdf"), Outcome::Asked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto out = report::ResolveOutputFile(c.typed, f);
        EXPECT_EQ(out.refusal.isEmpty(), c.outcome != Outcome::Refused) << out.refusal.toStdString();
        prompts.clear();
        prompts.pressEnter();
        const bool written = report::RunReport(challan(report::Destination::File, c.typed));
        EXPECT_EQ(written, c.outcome == Outcome::Written);
        switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_TRUE(out.path.isEmpty());
            EXPECT_EQ(out.refusal, QStringLiteral("Please enter correct file name."));
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QStringLiteral("Please enter correct file name.")) << prompts.last().text.toStdString();
            break;
        case Outcome::Written:
            EXPECT_TRUE(prompts.empty());
            EXPECT_TRUE(FileBytes(out.path).startsWith("%PDF"));
            break;
        case Outcome::Asked:
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QStringLiteral("The file \"%1\" exists already. Do you want to replace it?").arg(out.path));
            break;
        }
    }
    EXPECT_TRUE(QFileInfo(f + QStringLiteral("/out")).isDir());
    EXPECT_EQ(FileBytes(f + QStringLiteral("/out/mine.pdf")), "my own notes");
    EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("/nowhere")));
}

TEST_F(ReportOutputTest, APdfReplacesAnExistingFileOnlyWhenTheUserSaysSo)
{
    const QByteArray yearBefore = FileBytes(gYearDbPath);
    const QByteArray masterBefore = FileBytes(gMasterDbPath);
    EXPECT_TRUE(report::RunReport(challan(report::Destination::File, QStringLiteral("dc1"))));
    EXPECT_EQ(FileBytes(gYearDbPath), yearBefore) << "the data files are byte for byte as they were";
    EXPECT_EQ(FileBytes(gMasterDbPath), masterBefore);
    const QString pdf = folder() + QStringLiteral("/dc1");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "a relative name lands in the program folder, as typed";
    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(prompts.empty());

    QFile mine(pdf);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("my own notes");
    mine.close();
    prompts.pressEnter();
    EXPECT_FALSE(report::RunReport(challan(report::Destination::File, QStringLiteral("dc1"))));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("The file \"%1\" exists already. Do you want to replace it?").arg(pdf));
    EXPECT_EQ(prompts.last().defaultButton, prompt::Answer::No);
    EXPECT_EQ(FileBytes(pdf), "my own notes");

    prompts.answer(prompt::Answer::Yes);
    EXPECT_TRUE(report::RunReport(challan(report::Destination::File, pdf)));
    EXPECT_TRUE(FileBytes(pdf).startsWith("%PDF"));
}

TEST_F(ReportOutputTest, AnOwnFileOrAnUnwritablePathLeavesEverythingAsItWas)
{
    const QStringList own = {QStringLiteral("DERIZUR.MDB"), QStringLiteral("Installation.ini"), QFileInfo(gYearDbPath).fileName(),
                             QStringLiteral("Reports/RptDC164.html")};
    for (const QString& name : own) {
        const QString path = folder() + QLatin1Char('/') + name;
        const QByteArray before = FileBytes(path);
        prompts.clear();
        EXPECT_FALSE(report::RunReport(challan(report::Destination::File, name))) << name.toStdString();
        ASSERT_EQ(prompts.shown().size(), 1u) << name.toStdString();
        EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("one of the program's own files"))) << name.toStdString();
        EXPECT_EQ(FileBytes(path), before) << name.toStdString();
    }

    // A folder that is a file, a folder that is not there: the PDF cannot be written, and nothing is
    // left behind.
    prompts.clear();
    EXPECT_TRUE(report::RunReport(challan(report::Destination::File, QStringLiteral("dc1"))));
    const QByteArray first = FileBytes(folder() + QStringLiteral("/dc1"));
    for (const QString& name : {QStringLiteral("dc1/x.pdf"), QStringLiteral("nowhere/x.pdf")}) {
        prompts.clear();
        EXPECT_FALSE(report::RunReport(challan(report::Destination::File, name))) << name.toStdString();
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("cannot be written"))) << prompts.last().text.toStdString();
        EXPECT_EQ(prompts.last().title, QStringLiteral("Informative message"));
    }
    EXPECT_EQ(FileBytes(folder() + QStringLiteral("/dc1")), first);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/nowhere")));
}

TEST_F(ReportOutputTest, ScreenAndPrinterGetTheSamePages)
{
    EXPECT_TRUE(report::RunReport(challan(report::Destination::Screen)));
    EXPECT_EQ(engine.previews, 1);
    EXPECT_EQ(engine.lastPageCount, 1);
    EXPECT_TRUE(report::RunReport(challan(report::Destination::Printer)));
    EXPECT_EQ(engine.printed, 1);
    EXPECT_TRUE(prompts.empty());

    engine.printerFails = true;
    EXPECT_FALSE(report::RunReport(challan(report::Destination::Printer)));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QStringLiteral("No default printer is set up on this computer; nothing was printed."));

    // A request the engine cannot render shows nothing at all.
    prompts.clear();
    auto broken = challan(report::Destination::Screen);
    broken.selectionFormula = QStringLiteral("{SP.SPId} = 1; DROP TABLE SP");
    EXPECT_FALSE(report::RunReport(broken));
    EXPECT_EQ(engine.previews, 1);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("RptDC164.rpt"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("\"; DROP TABLE SP\""))) << prompts.last().text.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM SP"), 1);

    prompts.clear();
    auto missing = challan(report::Destination::Screen);
    missing.templateName = QStringLiteral("RptNowhere.rpt");
    EXPECT_FALSE(report::RunReport(missing));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains(QStringLiteral("RptNowhere"))) << prompts.last().text.toStdString();
    EXPECT_EQ(engine.previews, 1);
}

// The preview opens maximised on the very pages the engine laid out (its print button paints them
// again on the printer through the same code).
TEST_F(ReportOutputTest, ThePreviewOpensMaximisedOnTheSamePages)
{
    std::vector<LineSpec> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back({1 + i % 6, 1, 10});
    const long longOne = save(makeChallan(lines, QStringLiteral("2"))).spId;
    auto r = challan(report::Destination::Screen);
    r.selectionFormula = QStringLiteral("{Sp.SPId} = %1 and {SP.SPId} = {SPDet.SPId}").arg(longOne);
    const auto html = report::RenderHtml(r);
    const report::PaginatedReport pages(html.html, html.landscape);
    ASSERT_GE(pages.pageCount(), 2);

    bool maximised = false;
    int previewPages = -1;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        maximised = d->windowState().testFlag(Qt::WindowMaximized);
        title = d->windowTitle();
        if (auto* w = d->findChild<QPrintPreviewWidget*>())
            previewPages = w->pageCount();
        d->reject();
    });
    report::ShowPreview(pages, QStringLiteral("Report View"), nullptr);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(title, QStringLiteral("Report View"));
    EXPECT_EQ(previewPages, pages.pageCount());
}

namespace {

// The two ways a PDF file is written: the program's own output and the preview's print to a file.
struct PdfWay {
    const char* name;
    std::function<bool(const report::PaginatedReport&, const QString&, QString*)> write;
};

const PdfWay kPdfWays[] = {
    {"the PDF output",
     [](const report::PaginatedReport& pages, const QString& path, QString* error) {
         return report::WritePdf(pages, path, QStringLiteral("Test"), error);
     }},
    {"the preview's print to a file",
     [](const report::PaginatedReport& pages, const QString& path, QString* error) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(path);
         return report::PrintPreviewPages(pages, printer, error, nullptr);
     }},
};

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask in force for the life of the object.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

private:
    mode_t previous_;
};

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A PDF written in place ends as a file written straight there would: a new one with the rights a
// plain create gives under the umask, one that was there with its own rights, and a name that is a
// link still a link to the file now holding the PDF.
TEST_F(ReportOutputTest, APdfWrittenInPlaceHasTheRightsAFileWrittenThereWould)
{
    const report::PaginatedReport pages(QStringLiteral("<p>One page</p>"), false);
    struct Case {
        const char* what;
        mode_t umask;
        std::optional<mode_t> existing;   // the file there before, with its rights
        mode_t expected;
    };
    const Case cases[] = {
        {"new, umask 022", 022, std::nullopt, 0644},
        {"new, umask 077", 077, std::nullopt, 0600},
        {"new, umask 002", 002, std::nullopt, 0664},
        {"there, 0600", 022, 0600, 0600},
        {"there, 0664", 077, 0664, 0664},
    };
    for (const PdfWay& way : kPdfWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.what);
            const QString path = folder() + QStringLiteral("/rights.pdf");
            PutTarget(path, c.existing.has_value());
            if (c.existing) {
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *c.existing), 0);
            }
            const Umask mask(c.umask);
            QString error;
            ASSERT_TRUE(way.write(pages, path, &error)) << error.toStdString();
            EXPECT_TRUE(FileBytes(path).startsWith("%PDF"));
            EXPECT_EQ(ModeOf(path), c.expected);
        }

        SCOPED_TRACE(::testing::Message() << way.name << ", a link");
        const QString real = folder() + QStringLiteral("/real.pdf");
        const QString link = folder() + QStringLiteral("/link.pdf");
        PutTarget(real, true);
        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(real, link));
        QString error;
        ASSERT_TRUE(way.write(pages, link, &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(FileBytes(real).startsWith("%PDF"));
        EXPECT_EQ(ModeOf(real), 0640u);
    }
}

// Where no part can be made beside the file (the folder is missing, cannot be written into, or does
// not take the name), the PDF is refused with a message giving the cause; nothing is written
// straight into the file, which stays as it was.
TEST_F(ReportOutputTest, APdfThatCannotBeMadeBesideItsFileIsRefusedAndTheFileStays)
{
    const report::PaginatedReport pages(QStringLiteral("<p>One page</p>"), false);
    const QString locked = folder() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("locked")));
    struct Case {
        const char* what;
        QString path;
        bool existing;
        bool onlyWhenNotRoot;   // the superuser writes into any folder
        const char* cause;
    };
    const Case cases[] = {
        {"a name longer than the folder takes", folder() + QLatin1Char('/') + QString(256, QLatin1Char('n')), false,
         false, "File name too long"},
        {"a missing folder", folder() + QStringLiteral("/nowhere/r.pdf"), false, false, "No such file or directory"},
        {"a folder that cannot be written into", locked + QStringLiteral("/r.pdf"), true, true, "Permission denied"},
    };
    for (const PdfWay& way : kPdfWays) {
        for (const Case& c : cases) {
            if (c.onlyWhenNotRoot && ::geteuid() == 0)
                continue;
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.what);
            ::chmod(QFile::encodeName(locked).constData(), 0755);
            PutTarget(c.path, c.existing);
            ::chmod(QFile::encodeName(locked).constData(), 0555);
            const QString in = QFileInfo(c.path).absolutePath();
            const QStringList before = Entries(in);
            QString error;
            EXPECT_FALSE(way.write(pages, c.path, &error));
            EXPECT_EQ(error.toStdString(),
                      QStringLiteral("The file \"%1\" cannot be written: %2").arg(c.path, QLatin1String(c.cause)).toStdString());
            EXPECT_EQ(Entries(in), before);
            if (c.existing) {
                EXPECT_EQ(FileBytes(c.path), "my own notes");
            }
        }
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
}

// Every name the folder takes is written, up to the longest it takes (in bytes, whatever the
// letters): the part written beside the file, whose name adds 13 bytes to the file's, takes a
// shorter one where that would not fit, and goes when the file is whole.
TEST_F(ReportOutputTest, EveryNameTheFolderTakesIsWritten)
{
    const report::PaginatedReport pages(QStringLiteral("<p>One page</p>"), false);
    const QString in = folder() + QStringLiteral("/long");
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("long")));
    const QString pdf = QStringLiteral(".pdf");
    const QString twoBytes(QChar(0x00E9));
    const QString fourBytes = QString::fromUcs4(U"\U0001F4C4");
    struct Case {
        const char* what;
        QString name;
    };
    const Case cases[] = {
        {"243 letters", QString(239, QLatin1Char('n')) + pdf},
        {"255 letters, the longest", QString(251, QLatin1Char('n')) + pdf},
        {"254 bytes of two-byte letters", twoBytes.repeated(125) + pdf},
        {"255 bytes ending in four-byte letters", QStringLiteral("nnn") + fourBytes.repeated(62) + pdf},
    };
    for (const PdfWay& way : kPdfWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.what);
            ASSERT_LE(QFile::encodeName(c.name).size(), 255);
            const QString path = in + QLatin1Char('/') + c.name;
            QString error;
            EXPECT_TRUE(way.write(pages, path, &error)) << error.toStdString();
            EXPECT_TRUE(FileBytes(path).startsWith("%PDF"));
            EXPECT_EQ(Entries(in).join(QLatin1Char('|')).toStdString(), c.name.toStdString()) << "no part left beside it";
            QFile::remove(path);
        }
    }
}

namespace {

// Pages of a year's register whose letters, many and of several scripts, make the PDF embed a font
// larger than QFile's buffer of 16 KB: one write of that size, as a long register makes them.
report::PaginatedReport ManyLetteredPages()
{
    QString letters;
    for (char32_t c : {U'!', U'\u0391', U'\u0410'})
        for (char32_t n = 0; n < 60; ++n)
            letters += QString::fromUcs4(std::array<char32_t, 1>{c + n}.data(), 1);
    QString html = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\"><thead><tr><td>No.</td>"
                                  "<td>Party</td></tr></thead><tbody>");
    for (int r = 1; r <= 400; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>Party %1 of the year %2</td></tr>")
                    .arg(r)
                    .arg(r % 10 == 0 ? letters.toHtmlEscaped() : QString());
    return report::PaginatedReport(html + QStringLiteral("</tbody></table>"), false);
}

} // namespace

// A disk that fills up while the PDF is written, at its first write, pages into it or inside one
// write larger than QFile's buffer (where a disk's room runs out under a long register): the PDF
// is refused with the cause the file system gave, a full disk or a used-up quota as the disk being
// full, never "Unknown error"; nothing is left of the part, and a file that was there stays as it
// was. With room again the same PDF is written.
TEST_F(ReportOutputTest, ADiskThatFillsUpIsSaidToBeFullAndNothingIsLeft)
{
    const report::PaginatedReport pages = ManyLetteredPages();
    ASSERT_GT(pages.pageCount(), 5);
    const QString in = folder() + QStringLiteral("/out");
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("out")));
    const QString path = in + QStringLiteral("/year.pdf");
    const struct {
        const char* what;
        int error;
        std::function<std::unique_ptr<FailingWrites>()> room;
        QString cause;
    } cases[] = {
        {"no room at all", ENOSPC, [&] { return std::make_unique<FailingWrites>(in, ENOSPC, 0); },
         QStringLiteral("the disk is full.")},
        {"room for some pages", ENOSPC, [&] { return std::make_unique<FailingWrites>(in, ENOSPC, 20000); },
         QStringLiteral("the disk is full.")},
        {"the room ending inside a write of more than 16 KB", ENOSPC,
         [&] { return std::make_unique<FailingWrites>(in, ENOSPC, FailingWrites::InsideWriteOver{16384}); },
         QStringLiteral("the disk is full.")},
        {"a quota used up inside a write of more than 16 KB", EDQUOT,
         [&] { return std::make_unique<FailingWrites>(in, EDQUOT, FailingWrites::InsideWriteOver{16384}); },
         QStringLiteral("the disk is full.")},
        {"a disk failing inside a write of more than 16 KB", EIO,
         [&] { return std::make_unique<FailingWrites>(in, EIO, FailingWrites::InsideWriteOver{16384}); },
         QStringLiteral("Input/output error")},
    };
    for (const PdfWay& way : kPdfWays) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.what);
            PutTarget(path, true);
            const QStringList before = Entries(in);
            QString error;
            {
                const auto full = c.room();
                EXPECT_FALSE(way.write(pages, path, &error));
                EXPECT_GT(full->refused(), 0);
            }
            EXPECT_EQ(error.toStdString(),
                      QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, c.cause).toStdString());
            EXPECT_EQ(Entries(in), before);
            EXPECT_EQ(FileBytes(path), "my own notes");
        }
        QString error;
        EXPECT_TRUE(way.write(pages, path, &error)) << error.toStdString();
        EXPECT_EQ(PdfPages(path).size(), pages.pageCount());
    }
}

// A file system that takes every write and then refuses to put the PDF on the disk (a network share
// gone, a quota it learns of only there): the PDF is refused with that cause, nothing is left of the
// part and a file that was there stays as it was.
TEST_F(ReportOutputTest, APdfTheDiskRefusesToKeepIsRefusedWithItsCause)
{
    const report::PaginatedReport pages = ManyLetteredPages();
    const QString in = folder() + QStringLiteral("/out");
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("out")));
    const QString path = in + QStringLiteral("/year.pdf");
    const struct {
        int error;
        QString cause;
    } cases[] = {
        {EIO, QStringLiteral("Input/output error")},
        {ENOSPC, QStringLiteral("the disk is full.")},
        {EDQUOT, QStringLiteral("the disk is full.")},
    };
    for (const PdfWay& way : kPdfWays) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << ", " << c.cause.toStdString());
            PutTarget(path, true);
            const QStringList before = Entries(in);
            QString error;
            {
                const FailingSyncs refusing(in, c.error);
                EXPECT_FALSE(way.write(pages, path, &error));
                EXPECT_EQ(refusing.refused(), 1);
            }
            EXPECT_EQ(error.toStdString(),
                      QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, c.cause).toStdString());
            EXPECT_EQ(Entries(in), before);
            EXPECT_EQ(FileBytes(path), "my own notes");
        }
    }
}

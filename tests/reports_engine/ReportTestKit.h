#pragma once

// What the report tests share: the engine installed as the runner with the preview and the printer
// recorded instead of shown, a template written into the program folder's Reports/, and the text of
// a PDF as poppler's pdftotext reads it, page by page.

#include "ReportEngine.h"
#include "ReportLayout.h"
#include "ReportOutput.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct RecordingEngine {
    report::EngineReportRunner runner;
    int previews = 0;
    int printed = 0;
    int lastPageCount = 0;
    bool printerFails = false;    // the printer refuses the pages
    bool printerMissing = false;  // no printer to print on, known before the run
    report::ReportRunner* previous = nullptr;

    RecordingEngine()
    {
        runner.preview = [this](const report::PaginatedReport& pages, const QString&) {
            ++previews;
            lastPageCount = pages.pageCount();
        };
        runner.printer = [this](const report::PaginatedReport& pages, const QString&, QString* error) {
            if (printerFails) {
                *error = QStringLiteral("No default printer is set up on this computer; nothing was printed.");
                return false;
            }
            ++printed;
            lastPageCount = pages.pageCount();
            return true;
        };
        runner.printerReady = [this](QString* error) {
            if (!printerMissing)
                return true;
            *error = QStringLiteral("No default printer is set up on this computer; nothing was printed.");
            return false;
        };
        previous = report::InstallRunner(&runner);
    }
    ~RecordingEngine() { report::InstallRunner(previous); }
};

inline void WriteTemplate(const QString& programFolder, const QString& fileName, const QString& text)
{
    QFile f(programFolder + QStringLiteral("/Reports/") + fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The pages of a PDF as text (pdftotext -layout), one entry per page.
inline QStringList PdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The words of a PDF's pages that stand outside the page's margins (`margin` points on the left
// and the right), each as "page: word": text laid out wider than the page, clipped on paper.
inline QStringList PdfWordsOutsideMargins(const QString& pdf, double margin)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString();
        return {};
    }
    QStringList outside;
    int page = 0;
    double width = 0;
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression wordTag(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const auto m = pageTag.match(line); m.hasMatch()) {
            ++page;
            width = m.captured(1).toDouble();
        } else if (const auto w = wordTag.match(line); w.hasMatch()) {
            // A point's leeway for the glyphs' own side bearings.
            if (w.captured(1).toDouble() < margin - 1 || w.captured(2).toDouble() > width - margin + 1)
                outside << QStringLiteral("%1: %2").arg(page).arg(w.captured(3));
        }
    }
    return outside;
}

// A report's total rows checked on paper: the figures (numbers with a decimal point: amounts,
// quantities, rates) of every row of its tables that says "Total", "Gross" or "Net" (a group's, the
// grand total, a document's totals and its footer), as its HTML gives them, and those of them that
// its PDF does not hold whole on one line as often as the HTML shows them. A figure wrapped in its
// cell reads as two pieces on two lines of the PDF's text ("1266810." over "250").
struct TotalsOnPaper {
    QStringList figures;
    QStringList wrapped;
    int pieces = 0;   // the pieces the report was laid out in
};

inline TotalsOnPaper CheckTotalsOnPaper(const report::RenderedHtml& html, const QString& pdf)
{
    static const QRegularExpression row(QStringLiteral("<tr[^>]*>(.*?)</tr>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<!--.*?-->|<[^>]*>|&nbsp;"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression totalRow(QStringLiteral("\\b(Total|Gross|Net)\\b"));
    static const QRegularExpression figure(QStringLiteral("(?<![0-9.])-?[0-9]+\\.[0-9]+(?![0-9])"));
    auto occurrences = [](const QString& text, const QString& f) {
        const QRegularExpression whole(QStringLiteral("(?<![0-9.-])") + QRegularExpression::escape(f) +
                                       QStringLiteral("(?![0-9])"));
        return text.count(whole);
    };

    TotalsOnPaper out;
    for (auto r = row.globalMatch(html.html); r.hasNext();) {
        const QString cells = QString(r.next().captured(1)).replace(tag, QStringLiteral(" "));
        if (!cells.contains(totalRow))
            continue;
        for (auto f = figure.globalMatch(cells); f.hasNext();) {
            const QString found = f.next().captured(0);
            if (!out.figures.contains(found))
                out.figures << found;
        }
    }

    const report::PaginatedReport pages(html.html, html.landscape, html.runningHead);
    out.pieces = pages.pieceCount();
    QString error;
    if (!report::WritePdf(pages, pdf, QStringLiteral("test"), &error)) {
        ADD_FAILURE() << error.toStdString();
        return out;
    }
    const QString text = PdfPages(pdf).join(QLatin1Char('\n'));
    const QString shown = QString(html.html).replace(tag, QStringLiteral(" "));
    for (const QString& f : out.figures)
        if (occurrences(text, f) < occurrences(shown, f))
            out.wrapped << f;
    return out;
}

// The output file a run is to write: none, or one of the user's own ("my own notes") that a run
// must leave as it is unless it is replaced whole.
inline void PutTarget(const QString& path, bool existing)
{
    QFile::remove(path);
    if (!existing)
        return;
    QFile mine(path);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("my own notes");
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

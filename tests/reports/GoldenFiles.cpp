/*
 * Checks a print file's bytes against its stored golden copy, or rewrites that copy instead when
 * BREVANT_UPDATE_GOLDEN is set to anything non-empty. On a mismatch it names the first line that
 * differs, comparing lines split by PrintLines so that line ends don't count there.
 */
#include "TextPrintFixture.h"

#include <QFile>

namespace {

// Where the first difference lies, for a failure a person can read.
std::string firstDifference(const QByteArray& expected, const QByteArray& actual)
{
    const auto want = PrintLines(expected);
    const auto got = PrintLines(actual);
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray w = i < want.size() ? want[i] : QByteArray("<none>");
        const QByteArray g = i < got.size() ? got[i] : QByteArray("<none>");
        if (w != g)
            return "line " + std::to_string(i + 1) + ":\n  expected [" + w.toStdString() + "]\n  printed  [" +
                   g.toStdString() + "]";
    }
    // Reached when every line matches once line ends are stripped, so the bytes differ only in
    // carriage returns or newlines.
    return "the line ends differ";
}

} // namespace

QList<QByteArray> PrintLines(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    // "a\nb\n" and "a\nb" both give two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (auto& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

void ExpectGolden(const QString& name, const QByteArray& bytes)
{
    const QString path = QStringLiteral(REPORT_GOLDEN_DIR "/") + name;
    QFile f(path);
    if (!qgetenv("BREVANT_UPDATE_GOLDEN").isEmpty()) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray expected = f.readAll();
    // Compared as whole bytes, so line-end differences still fail.
    EXPECT_TRUE(expected == bytes) << name.toStdString() << ": " << firstDifference(expected, bytes);
}

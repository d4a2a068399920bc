#pragma once

// An import into the test's program folder (the demo company, first year) from another
// installation made by the installation tool with its own database password, and the helpers the
// import tests share: writing into the source's files, source challans, the run log.

#include "MergeTestSupport.h"

#include "ImportRun.h"

#include "Globals.h"

#include <QDateTime>

// A source challan line: the source's product, unit and packing ids.
struct SourceLine {
    long prdId = 0;
    double qty = 0;
    double rate = 0;
    long unitId = 0;
    long packId = 0;
};

// Adds a delivery challan (of company 1, year 1 unless said otherwise) to a year file; its further
// columns in `extra`. Gives its SPId.
inline long AddSourceChallan(db::Connection& year, const QString& pref, long docNo, const QDate& date, long party,
                             const std::vector<SourceLine>& lines, const db::Fields& extra = {}, int companyId = 1,
                             int yearId = 1)
{
    const long spId = static_cast<long>(Scalar(year, "SELECT ifnull(max(SPId), 0) + 1 FROM SP").toInt());
    db::Fields header{{"SPId", spId},       {"NewId", companyId}, {"OldId", yearId}, {"DocId", 164}, {"DocPref", pref},
                      {"DocNo", docNo},     {"DocDate", date}, {"Act1Id", party}, {"Act2Id", 2}};
    header.insert(header.end(), extra.begin(), extra.end());
    Insert(year, "SP", header);
    int srNo = 0;
    for (const SourceLine& l : lines) {
        const long id = static_cast<long>(Scalar(year, "SELECT ifnull(max(SPDetId), 0) + 1 FROM SPDet").toInt());
        Insert(year, "SPDet", {{"SPDetId", id}, {"SPId", spId}, {"SrNo", ++srNo}, {"PrdId", l.prdId}, {"Qty", l.qty},
                               {"Rate", l.rate}, {"UnitId", l.unitId}, {"PackId", l.packId}});
    }
    return spId;
}

class ImportTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        openCompany(1);
        ASSERT_TRUE(sourceDir.isValid());
        CopyDemoInstallation(sourceDir.path(), kSourcePassword);
    }

    // A file of the source installation, opened to prepare it.
    db::ConnectionPtr sourceFile(const char* name) const
    {
        return db::Connection::open(QDir(sourceDir.path()).filePath(QString::fromLatin1(name)).toStdString(),
                                    kSourcePassword.toStdString());
    }

    // The source as the window opens it: the folder's system database (asking for the source's
    // password when this installation's does not open it), then the company's master database.
    merge::MergeSource openSource(const QString& folder, int companyId = 1, int yearId = 1)
    {
        merge::SourceRefusal refusal;
        const auto opened = merge::OpenSourceFolder(
            folder, gDbPassword.toStdString(),
            [this](const QString& file) -> std::optional<QString> {
                asked << file;
                return kSourcePassword;
            },
            &refusal);
        if (!opened)
            ADD_FAILURE() << refusal.message.toStdString();
        return merge::OpenMergeSource(*opened, companyId, yearId);
    }
    merge::MergeSource openSource() { return openSource(sourceDir.path()); }

    importer::ImportOutcome runImport(const merge::MergeSource& source, bool masters, bool transactions)
    {
        merge::ProgressSink none;
        return importer::RunImport(source, merge::OpenDestination(), {masters, transactions}, none, kNow);
    }

    QString logPath() const { return QDir(gAppPath).filePath(QStringLiteral("KImport.log")); }

    QByteArray logBytes() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The log's lines, split at carriage return and line feed.
    QStringList logLines() const
    {
        QStringList lines = QString::fromUtf8(logBytes()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back();
        return lines;
    }

    // The count lines by label.
    std::map<QString, long> countLines() const
    {
        std::map<QString, long> counts;
        for (const QString& l : logLines()) {
            const int at = l.lastIndexOf(QStringLiteral("Merged : "));
            if (at >= 0)
                counts[l.left(at + 9)] = l.mid(at + 9).toLong();
        }
        return counts;
    }

    const QDateTime kNow{QDate(2024, 3, 5), QTime(9, 7)};
    QTemporaryDir sourceDir;
    QStringList asked;
};

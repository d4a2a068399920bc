#pragma once

// Two company master databases, a source and a destination, for the rules and the master phases;
// and the small helpers the merge tests share.

#include "MasterMerges.h"
#include "TestSupport.h"

#include "db/InsertRow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <map>

// The database password of the other installation the merge tests take their source from.
inline const QString kSourcePassword = QStringLiteral("source-installation-pass");

class MasterFilesTest : public ::testing::Test {
protected:
    static constexpr int kSourceCompany = 3;
    static constexpr int kCompany = 1;
    static constexpr int kYear = 2;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        src = db::Connection::open(MakeDatabase(dir, QStringLiteral("M3.sdb"), QStringLiteral("master")).toStdString(),
                                   ProgramFolderTest::kPassword);
        dst = db::Connection::open(MakeDatabase(dir, QStringLiteral("M1.sdb"), QStringLiteral("master")).toStdString(),
                                   ProgramFolderTest::kPassword);
    }

    merge::MasterMergeContext context() const { return {*src, *dst, kSourceCompany, kCompany, kYear}; }

    // Runs one phase's work in its transaction, as the run does; gives its count lines by label.
    std::map<QString, long> run(std::vector<merge::CountLine> (*phase)(const merge::MasterMergeContext&,
                                                                     merge::ProgressSink&))
    {
        const auto c = context();
        merge::ProgressSink none;
        db::Transaction t(*dst);
        const auto lines = phase(c, none);
        t.commit();
        std::map<QString, long> counts;
        for (const auto& l : lines)
            counts[l.label] = l.count;
        return counts;
    }

    QTemporaryDir dir;
    db::ConnectionPtr src, dst;
};

inline void Insert(db::Connection& cn, const char* table, const db::Fields& fields)
{
    db::InsertRow(cn, table, fields);
}

// The first field of the first row; a null value when there is no row.
inline db::Value Scalar(db::Connection& cn, const std::string& sql, const db::Params& params = {})
{
    const auto rs = cn.query(sql, params);
    return rs.empty() ? db::Value() : rs.at(0, 0);
}

inline long long CountRows(db::Connection& cn, const std::string& table)
{
    return Scalar(cn, "SELECT count(*) FROM " + table).toInt();
}

// Every file of a folder with the hash of its bytes.
inline std::map<QString, QByteArray> FolderHashes(const QString& folder)
{
    std::map<QString, QByteArray> hashes;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            hashes[name] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return hashes;
}

#include "YearFile.h"

#include "Globals.h"

#include <QFileInfo>

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

std::mutex gYearFilesMutex;
std::unordered_map<std::string, db::ConnectionPtr> gYearFiles;

// Read once per offer by the balances and by the bill checks: the invoices that bill a challan by
// its number, and a document's offers by its id. Without them each look-up scans the year's invoices
// or offers. The year file's schema makes them too; these statements make them in a file that lacks
// them, and leave a file that has them as it is.
const std::pair<const char*, const char*> kYearFileIndexes[] = {
    {"ix_SP_BilledChallan", "CREATE INDEX IF NOT EXISTS ix_SP_BilledChallan ON SP(DCGRN, NewId, OldId, DocId)"},
    {"ix_LnkNew1_Trn", "CREATE INDEX IF NOT EXISTS ix_LnkNew1_Trn ON LnkNew1(TrnId)"},
};

bool lacksIndexes(db::Connection& cn)
{
    for (const auto& [name, statement] : kYearFileIndexes)
        if (cn.query("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", {name}).empty())
            return true;
    return false;
}

void makeIndexes(db::Connection& cn)
{
    for (const auto& [name, statement] : kYearFileIndexes)
        cn.execute(statement);
}

// Runs the upkeep `write` in one transaction under the file's usual wait.
template <typename Write>
void writeUpkeep(db::Connection& cn, Write write)
{
    try {
        db::Transaction t(cn);
        write();
        t.commit();
    } catch (const db::DbError& e) {
        if (e.kind() != db::DbError::Kind::Locked)
            throw;
        throw InUseAtOpen(e);
    }
}

db::ConnectionPtr openFile(const QString& path)
{
    return db::Connection::open(path.toStdString(), gDbPassword.toStdString());
}

} // namespace

db::DbError InUseAtOpen(const db::DbError& locked, const QString& shut)
{
    const std::string file = QFileInfo(QString::fromStdString(locked.file())).fileName().toStdString();
    const std::string message =
        shut.isEmpty()
            ? "The database file \"" + file + "\" is in use by another user and could not be opened. Please try again."
            : "The " + shut.toStdString() + " could not be opened because the database file \"" + file +
                  "\" is in use by another user. Please try again.";
    return db::DbError(db::DbError::Kind::Locked, locked.file(), message, locked.code());
}

db::ConnectionPtr OpenYearFile(const QString& path)
{
    auto cn = openFile(path);
    if (cn->readOnly())
        return cn;
    writeUpkeep(*cn, [&cn] {
        cn->execute("UPDATE SP SET DocPref = '' WHERE DocPref IS NULL");
        cn->execute("UPDATE SPOA SET AmdPref = '' WHERE AmdPref IS NULL");
        cn->execute("UPDATE SPOrd SET DocPref = '' WHERE DocPref IS NULL");
        cn->execute("UPDATE SPOrdSch SET SchPref = '' WHERE SchPref IS NULL");
        cn->execute("UPDATE SF1 SET DocPrefix = '' WHERE DocPrefix IS NULL");
        cn->execute("UPDATE OPBal SET DocPref = '' WHERE DocPref IS NULL");
        cn->execute("UPDATE File1 SET DocPref = '' WHERE DocPref IS NULL");
        makeIndexes(*cn);
    });
    return cn;
}

db::ConnectionPtr YearFileConnection(const QString& path)
{
    const std::string key = path.toStdString();
    std::lock_guard lock(gYearFilesMutex);
    if (auto it = gYearFiles.find(key); it != gYearFiles.end())
        return it->second;
    auto cn = openFile(path);
    // Only a file that lacks them takes the write lock: a kept file is read while other programs
    // write it.
    if (!cn->readOnly() && lacksIndexes(*cn))
        writeUpkeep(*cn, [&cn] { makeIndexes(*cn); });
    gYearFiles.emplace(key, cn);
    return cn;
}

void CloseYearFileConnections()
{
    std::lock_guard lock(gYearFilesMutex);
    gYearFiles.clear();
}

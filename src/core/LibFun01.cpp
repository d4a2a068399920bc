/*
 * Runs single-value queries and reports their database failures in one way: each helper catches
 * db::DbError, rethrows it while db::AnyTransactionOpen() says a save is under way, and otherwise
 * shows a critical box built from the failure's number, message and the closing text, then returns
 * a neutral value. GetFieldText adds a check for a connection not yet open, and ShowDbError gives
 * other files the same throw-or-show rule with only the plain message.
 */
#include "LibFun01.h"

#include "Prompt.h"


const QString kLibErrorClosing =
    QStringLiteral("Please write down the above error number and message, and contact "
                   "Marovik support department. It is recommended that you capture "
                   "the screen by 'Print Screen' key and save it.");

namespace {

// Database errors are reported with a negative number, as the provider did.
QString errorNumber(const db::DbError& e)
{
    // A zero code is shown as -1, so the number is never 0: code 3021 gives "-3021" and code 0
    // gives "-1".
    return QString::number(-(e.code() == 0 ? 1 : e.code()));
}

QString fileSource(const db::DbError& e)
{
    return QString::fromStdString(e.file());
}

} // namespace

db::Value GetFieldValue(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    try {
        const auto rs = cn.query(sql, params);
        // A query with no row, no column or a Null first field gives the empty string, the same
        // value the failure path returns, so callers cannot tell these cases apart.
        if (rs.empty() || rs.columnCount() == 0 || rs.at(0, 0).isNull())
            return db::Value(std::string());
        return rs.at(0, 0);
    } catch (const db::DbError& e) {
        if (db::AnyTransactionOpen())
            throw;
        prompt::message(QStringLiteral("Marovik library detected following error.\r\r%1 %2 %3\r\r%4")
                            .arg(errorNumber(e), QString::fromStdString(e.what()), fileSource(e), kLibErrorClosing),
                        prompt::Icon::Critical, QStringLiteral("Marovik internal error (LibFun01/01)"));
        return db::Value(std::string());
    }
}

QString GetFieldText(const db::ConnectionPtr& cn, std::string_view sql, const db::Params& params)
{
    if (!cn)
        return {};
    return GetFieldValue(*cn, sql, params).toQString();
}

bool RecordExists(db::Connection& cn, std::string_view sql, const db::Params& params)
{
    try {
        return !cn.query(sql, params).empty();
    } catch (const db::DbError& e) {
        if (db::AnyTransactionOpen())
            throw;
        prompt::message(QStringLiteral("Marovik library detected following error (01/04).\r\r%1 %2\r\r%3")
                            .arg(errorNumber(e), QString::fromStdString(e.what()), kLibErrorClosing),
                        prompt::Icon::Critical, QStringLiteral("Marovik internal error(LibFun01/04)"));
        return false;
    }
}

long long GetNextId(db::Connection& cn, std::string_view sql, const db::Params& params, const QString& callerTag)
{
    try {
        const auto rs = cn.query(sql, params);
        if (rs.empty() || rs.columnCount() == 0 || rs.at(0, 0).isNull())
            return 1;
        // A highest value of 41 gives 42; a Null first field, as from an empty table, gives 1
        // above.
        return rs.at(0, 0).toInt() + 1;
    } catch (const db::DbError& e) {
        if (db::AnyTransactionOpen())
            throw;
        prompt::message(QStringLiteral("Marovik library detected following error (01/03).\r\r%1 %2\r\r%3")
                            .arg(errorNumber(e), QString::fromStdString(e.what()), kLibErrorClosing),
                        prompt::Icon::Critical,
                        QStringLiteral("Marovik internal error(LibFun01/03) [%1]").arg(callerTag));
        // 0 on failure differs from the 1 of an empty table, so the caller can see that no number
        // was read.
        return 0;
    }
}

void ShowDbError(const db::DbError& e, const QString& title)
{
    // While a save is open nothing is shown and nothing is passed over: the save rolls back.
    if (db::AnyTransactionOpen())
        throw e;
    prompt::message(QString::fromStdString(e.what()), prompt::Icon::Critical, title);
}

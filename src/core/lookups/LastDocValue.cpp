/*
 * Answers one value of a product's document line, opening stock or order, chosen by a field code
 * and a mode. GetLastDocValue picks a statement, binds newId, prdId, oldId and docId in that
 * order, and turns the first cell into a number. Unknown combinations, no row, a Null cell and a
 * failed read outside a transaction all give 0; the last two also show a "(Fun 01/18)" message.
 */
#include "lookups/LastDocValue.h"

#include "Prompt.h"

#include <filesystem>
#include <string>

namespace {

// Columns of the document line that every mode answers; the codes index this table from 1.
const char* const kLineColumns[] = {"Qty",       "Rate",      "UnitId",  "Disc1Rate", "Disc1Val",
                                    "Disc2Rate", "Disc2Val",  "MRPRate", "Qty3",      "ExumRate"};

// The library's short-code report: the routine goes on after it.
void reportShortCode(const QString& description, long long number, const QString& source)
{
    prompt::message(QStringLiteral("(Fun 01/18) %1 %2 %3").arg(description).arg(number).arg(source),
                    prompt::Icon::Information, QStringLiteral("Information message"));
}

QString sourceOf(const db::Connection& cn)
{
    return QString::fromStdString(std::filesystem::path(cn.path()).filename().string());
}

// The statement for a document-line column in one mode; the column name comes from the table above.
std::string lineStatement(const char* column, int mode)
{
    std::string sql = std::string("SELECT SPDet.") + column +
                      " FROM SP INNER JOIN SPDet ON SP.SPId = SPDet.SPId"
                      " WHERE SP.NewId = ? AND SPDet.PrdId = ? AND SP.OldId = ? AND SP.DocId = ?";
    switch (mode) {
    // The latest document wins, with the higher SPId breaking a tie on the date. Within that
    // document the line with the lowest SPDetId is read.
    case LastDocLatest: return sql + " ORDER BY SP.DocDate DESC, SP.SPId DESC, SPDet.SPDetId LIMIT 1";
    case LastDocEarliest: return sql + " ORDER BY SP.DocDate ASC, SP.SPId ASC, SPDet.SPDetId LIMIT 1";
    // The date is matched on the first ten characters of DocDate, against the ISO text bound by
    // GetLastDocValue.
    default: return sql + " AND substr(SP.DocDate, 1, 10) = ? ORDER BY SP.SPId, SPDet.SPDetId LIMIT 1";
    }
}

const char* const kOpeningStockStatement =
    "SELECT %1 FROM OpStk WHERE NewId = ? AND PrdId = ? AND OldId = ? AND DocId = ? ORDER BY OpStkId LIMIT 1";

const char* const kLatestOrderRate =
    "SELECT SPOrdDet.Rate FROM SPOrd INNER JOIN SPOrdDet ON SPOrd.SPOrdId = SPOrdDet.SPOrdId"
    " WHERE SPOrd.NewId = ? AND SPOrdDet.PrdId = ? AND SPOrd.OldId = ? AND SPOrd.DocId = ?"
    " ORDER BY SPOrd.DocDate DESC, SPOrd.SPOrdId DESC, SPOrdDet.SPOrdDetId LIMIT 1";

// Val() of the first character: a digit gives its value, anything else 0.
double firstDigit(const db::Value& v)
{
    // Only the first character counts: "5%" gives 5, "A5" gives 0.
    const std::string text = v.toText();
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return text[0] - '0';
    return 0;
}

} // namespace

double GetLastDocValue(db::Connection& cn, long prdId, int docId, int newId, int oldId, int mode, int fieldCode,
                       const QDate& date)
{
    if (mode != LastDocLatest && mode != LastDocEarliest && mode != LastDocOnDate)
        return 0;

    std::string sql;
    bool firstCharacter = false;
    if (fieldCode >= 1 && fieldCode <= 10) {
        // Codes 1 to 10 index kLineColumns from 1: code 2 reads SPDet.Rate, code 10 ExumRate.
        sql = lineStatement(kLineColumns[fieldCode - 1], mode);
    } else if (fieldCode == 11 && mode == LastDocLatest && docId == kOpeningStockDocId) {
        sql = QString::fromLatin1(kOpeningStockStatement).arg(QLatin1String("TaxType")).toStdString();
    } else if (fieldCode == 11 && (mode == LastDocLatest || mode == LastDocOnDate)) {
        sql = lineStatement("PrdExt5", mode);
        firstCharacter = true;
    } else if (fieldCode == 18 && mode == LastDocLatest) {
        sql = docId == kOpeningStockDocId
                  ? QString::fromLatin1(kOpeningStockStatement).arg(QLatin1String("TaxRate")).toStdString()
                  : lineStatement("ExRate", mode);
    } else if (fieldCode == 19 && mode == LastDocLatest) {
        sql = lineStatement("ExPUnit", mode);
    } else if (fieldCode == 20 && mode == LastDocLatest) {
        sql = kLatestOrderRate;
    } else {
        return 0;
    }

    db::Params params{newId, prdId, oldId, docId};
    // Only the document-line statement in on-date mode has the date placeholder; the other
    // statements take the four ids alone.
    if (mode == LastDocOnDate && sql.find("substr(SP.DocDate") != std::string::npos)
        params.emplace_back(date.toString(Qt::ISODate));

    db::Recordset rs;
    try {
        rs = cn.query(sql, params);
    } catch (const db::DbError& e) {
        // Inside an open transaction the error is passed on to the caller instead of being shown.
        if (db::AnyTransactionOpen())
            throw;
        // The error code is shown negated, and a code of 0 is shown as -1.
        reportShortCode(QString::fromStdString(e.what()), -(e.code() == 0 ? 1 : e.code()), sourceOf(cn));
        return 0;
    }
    if (rs.empty())
        return 0;
    const db::Value& v = rs.at(0, 0);
    if (v.isNull()) {
        // Reading a Null as a number is the failed read the report describes.
        reportShortCode(QStringLiteral("Invalid use of Null"), 94, sourceOf(cn));
        return 0;
    }
    return firstCharacter ? firstDigit(v) : v.toDouble();
}

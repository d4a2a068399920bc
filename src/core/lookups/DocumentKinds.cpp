/*
 * Maps document ids to voucher codes and to stock-moving base kinds from fixed tables, and looks
 * up names, account group types and print templates in the program's databases. Every print-format
 * lookup goes through printFormat on PrnFrmt of the open company. Its callers differ in whether
 * they add the family condition and in how they treat a template that ReportFilePath cannot find.
 */
#include "lookups/DocumentKinds.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"

#include <QDir>
#include <QStringList>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

// One voucher code and the document ids that map to it; GetVoucherType scans these in table order
// and returns the first code whose list holds the id.
struct VoucherKind {
    const char* code;
    std::initializer_list<int> ids;
};

const VoucherKind kVoucherKinds[] = {
    {"PURC", {1, 6, 8, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 143, 150, 151, 170}},
    {"SALE", {2, 5, 7, 87, 93, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141, 146, 148, 165,
              186, 228}},
    {"GRN", {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 177}},
    {"GDN", {4, 10, 79, 89, 95, 128, 129, 130, 131, 133, 149, 156, 157, 158, 159, 164, 171, 173, 178}},
    {"SLRT", {11, 80, 90, 96, 142}},
    {"PRRT", {12, 81, 91, 97}},
    {"IPRD", {179, 181}},
    {"RPRD", {180, 182}},
    {"RCPT", {15, 67}},
    {"PMNT", {16, 68}},
    {"EXST", {52, 83, 101, 103}},
    {"SHST", {53, 82, 100, 102}},
    {"CSDP", {62}},
    {"CSWT", {63}},
    {"JV", {64, 69, 138, 139}},
    {"DRNT", {65, 70}},
    {"CRNT", {66, 71}},
    {"GDM", {72, 73}},
    {"BILL", {75, 76}},
    {"QTN", {77}},
    {"OPST", {84, 85, 98, 99}},
    {"ISSUE", {209}},
};

// Inclusive ranges of the base kinds that move stock themselves.
const std::pair<int, int> kStockMovingBases[] = {
    {3, 4},     {9, 10},    {72, 73},   {78, 79},   {88, 89},   {94, 95},   {125, 133},
    {149, 149}, {152, 153}, {156, 159}, {164, 164}, {166, 169}, {171, 173}, {177, 178},
};

// The codes of a list such as "'CASH', 'BANK'": quotes and blanks around each code are dropped.
QStringList groupTypeCodes(const QString& list)
{
    // Each part is trimmed, stripped of any run of leading and trailing quotes, and trimmed again,
    // so "'CASH', 'BANK'" gives CASH and BANK. Parts left empty are dropped, so the empty text
    // gives no codes.
    QStringList codes;
    for (QString part : list.split(QLatin1Char(','))) {
        part = part.trimmed();
        while (part.startsWith(QLatin1Char('\'')) || part.startsWith(QLatin1Char('"')))
            part.remove(0, 1);
        while (part.endsWith(QLatin1Char('\'')) || part.endsWith(QLatin1Char('"')))
            part.chop(1);
        part = part.trimmed();
        if (!part.isEmpty())
            codes << part;
    }
    return codes;
}

// FrmtName and RptHdng of the first PrnFrmt row of the open company for the conditions given.
std::array<QString, 2> printFormat(int docId, int formatKind, const QString* erpDocType)
{
    std::string where = " FROM PrnFrmt WHERE NewId = ? AND OldId = ? AND DocId = ?";
    // OldId carries the format kind here. The family condition is added only when a type is
    // passed, and that is how GetRptFile and GetRptFileHdng match any family.
    db::Params params{gNewId, formatKind, docId};
    if (erpDocType) {
        where += " AND ERPDocType = ?";
        params.emplace_back(*erpDocType);
    }
    return {GetFieldText(gcnDocSet, "SELECT FrmtName" + where, params),
            GetFieldText(gcnDocSet, "SELECT RptHdng" + where, params)};
}

} // namespace

QString GetDocName(int docId, const QString& erpDocType)
{
    return GetFieldText(gcnDataSet, "SELECT DocName FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = ?",
                        {docId, erpDocType.trimmed()});
}

QString GetVoucherType(int docId)
{
    for (const auto& kind : kVoucherKinds)
        for (int id : kind.ids)
            if (id == docId)
                return QString::fromLatin1(kind.code);
    return {};
}

bool BaseDocMovesStock(int docId)
{
    // Both ends of each range count: 130 falls in 125 to 133 and gives true, while 134 falls in no
    // range and gives false.
    for (const auto& [first, last] : kStockMovingBases)
        if (docId >= first && docId <= last)
            return true;
    return false;
}

bool IsActInGroupType(db::Connection& cn, long actId, const QString& groupTypes)
{
    const QStringList codes = groupTypeCodes(groupTypes);
    // With no codes no group type can match, so false is given without a read.
    if (codes.isEmpty())
        return false;
    std::string sql = "SELECT ActGrpMst.ActGrpId FROM ActMst INNER JOIN ActGrpMst ON ActMst.ActGrpId = ActGrpMst.ActGrpId"
                      " WHERE ActMst.ActId = ? AND ActGrpMst.ActGrpType IN (";
    db::Params params{actId};
    for (int i = 0; i < codes.size(); ++i) {
        // One placeholder per code: two codes give "IN (?, ?)", with the account id bound before
        // them.
        sql += i ? ", ?" : "?";
        params.emplace_back(codes[i]);
    }
    sql += ")";
    return GetFieldValue(cn, sql, params).toInt() > 0;
}

QString ReportFilePath(const QString& fileName)
{
    const QString name = fileName.trimmed();
    // A stored name is a file name and nothing more: one with a folder part could reach outside
    // Reports/.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")))
        return {};
    // Only the last extension is replaced, and a leading dot is not taken as one: "RptDC164.rpt"
    // gives "RptDC164.html", ".rpt" gives ".rpt.html".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString wanted = (dot > 0 ? name.left(dot) : name) + QStringLiteral(".html");
    const QDir reports(gAppPath + QStringLiteral("/Reports"));
    // The listing is compared without regard to case so the returned path keeps the spelling on
    // disk; a missing Reports folder lists nothing and gives the empty text.
    for (const QString& entry : reports.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return reports.filePath(entry);
    return {};
}

std::array<QString, 2> GetPrnFrmt(int docId, int formatKind, int erpDocType)
{
    // The family is matched as text, so 1 becomes "1", the value of DocTypeSP.
    const QString family = QString::number(erpDocType);
    auto format = printFormat(docId, formatKind, &family);
    if (formatKind == 1 && ReportFilePath(format[0]).isEmpty())
        format[0].clear();
    return format;
}

QString GetRptFile(int docId)
{
    const QString name = printFormat(docId, 1, nullptr)[0];
    return ReportFilePath(name).isEmpty() ? QString() : name;
}

std::array<QString, 2> GetRptFileHdng(int docId, int formatKind)
{
    auto format = printFormat(docId, formatKind, nullptr);
    if (formatKind == 1 && ReportFilePath(format[0]).isEmpty()) {
        prompt::message(QStringLiteral("The file ") + format[0] + QStringLiteral(" does not exists"),
                        prompt::Icon::Information, QStringLiteral("Informative message"));
        format[0].clear();
    }
    return format;
}

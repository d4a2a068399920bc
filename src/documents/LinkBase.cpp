#include "LinkBase.h"

#include "SubMainSal.h"
#include "YearFile.h"

namespace {

QString numberText(const db::Value& prefix, const db::Value& no)
{
    const QString n = no.isNull() ? QString() : no.isNumber() ? QString::number(no.toInt()) : no.toQString();
    return prefix.toQString() + n;
}

Notice baseFileNotice(const QString& what)
{
    return Notice{what + QStringLiteral("\n\nThe lines were taken; the references of their base document were not "
                                        "copied."),
                  QStringLiteral("Database file"), prompt::Icon::Warning};
}

} // namespace

std::optional<BaseOffer> ReadBaseOffer(db::Connection& year, long lnkNew1Id)
{
    const auto rs = year.query("SELECT NewId, OldId, DocType, TrnId, DocId, DocPref, DocNo, DocDate"
                               " FROM LnkNew1 WHERE LnkNew1Id = ?",
                               {lnkNew1Id});
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.row(0);
    BaseOffer o;
    o.newId = static_cast<int>(r[0].toInt());
    o.oldId = static_cast<int>(r[1].toInt());
    o.docType = r[2].toQString().trimmed();
    o.trnId = static_cast<long>(r[3].toInt());
    o.docId = static_cast<int>(r[4].toInt());
    o.number = numberText(r[5], r[6]);
    // A Null date column leaves the date empty rather than naming a day the base never had.
    o.date = r[7].toDate();
    return o;
}

db::Connection* BaseYearConnection(const BaseFiles& files, int newId, int oldId, std::optional<Notice>& notice)
{
    if (oldId == 0 || oldId == files.openOldId)
        return &files.openYear;
    const auto name = files.sys.query("SELECT DbName FROM OldMst WHERE NewId = ? AND OldId = ?", {newId, oldId});
    const QString file = name.empty() ? QString() : name.at(0, 0).toQString().trimmed();
    if (file.isEmpty()) {
        notice = baseFileNotice(QStringLiteral("The financial year %1 names no database file.").arg(oldId));
        return nullptr;
    }
    try {
        return YearFileConnection(ProgramFilePath(file)).get();
    } catch (const db::DbError& e) {
        notice = baseFileNotice(QString::fromStdString(e.what()));
        return nullptr;
    }
}

std::optional<std::vector<db::Value>> ReadBaseRow(const BaseFiles& files, const BaseOffer& o, std::string_view sql,
                                                  std::optional<Notice>& notice)
{
    db::Connection* cn = BaseYearConnection(files, o.newId, o.oldId, notice);
    if (!cn)
        return std::nullopt;
    if (cn == &files.openYear) {
        const auto rs = cn->query(sql, {o.trnId});
        return rs.empty() ? std::nullopt : std::optional(rs.row(0));
    }
    try {
        const auto rs = cn->query(sql, {o.trnId});
        return rs.empty() ? std::nullopt : std::optional(rs.row(0));
    } catch (const db::DbError& e) {
        notice = baseFileNotice(QString::fromStdString(e.what()));
        return std::nullopt;
    }
}

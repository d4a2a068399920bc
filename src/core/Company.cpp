/*
 * Opens a company and financial year. It first rewrites the company's NewRes1 in the system
 * database when that value is missing or not normalised. It then reads the year's dates and file
 * name and opens all six connections into locals. Only then are the global paths, connections, ids
 * and filter replaced. Database errors become a message and a false return, so a failure before
 * the swap leaves the globals as they were.
 */
#include "Company.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "SubMainSal.h"
#include "YearFile.h"

// Worked values: null or "" becomes "0" and then "00"; "7" becomes "70"; "12" stays "12"; a text
// over 50 characters is cut to its first 50.
QString NormalisedNewRes1(const QString& stored, bool isNull)
{
    QString v = isNull ? QString() : stored;
    if (v.isEmpty())
        v = QStringLiteral("0");
    if (v.size() < 2)
        v = v.left(1) + QStringLiteral("0") + v.mid(2);
    return v.left(50);
}

bool OpenCompany(int companyId, int yearId, db::Connection& sys)
{
    try {
        const auto res1 = sys.query("SELECT NewRes1 FROM NewMst WHERE NewId = ?", {companyId});
        if (res1.empty()) {
            prompt::message(QStringLiteral("Some critical error occured while opening the company."),
                            prompt::Icon::Critical, QStringLiteral("Critical message"));
            return false;
        }
        const auto& stored = res1.at(0, 0);
        const QString normalised = NormalisedNewRes1(stored.toQString(), stored.isNull());
        // Writes only when the stored value is null or differs, so a valid value costs no write.
        // The transaction commits before the year is looked up, so a later failure still keeps the
        // corrected value.
        if (stored.isNull() || normalised != stored.toQString()) {
            db::Transaction t(sys);
            sys.execute("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {normalised, companyId});
            t.commit();
        }

        // The year must belong to this company; its third column is a file name resolved under the
        // program folder.
        const auto year = sys.query("SELECT OldFrDt, OldToDt, DbName FROM OldMst WHERE OldId = ? AND NewId = ?",
                                    {yearId, companyId});
        if (year.empty()) {
            prompt::message(QStringLiteral("The chosen financial year no longer exists."), prompt::Icon::Critical,
                            QStringLiteral("Critical message"));
            return false;
        }
        const QString masterPath = CompanyDbPath(QLatin1Char('M'), companyId);
        const QString yearPath = ProgramFilePath(year.at(0, 2).toQString().trimmed());
        const QString fmtPath = CompanyDbPath(QLatin1Char('F'), companyId);
        const QString docSetPath = CompanyDbPath(QLatin1Char('X'), companyId);
        const QString securePath = CompanyDbPath(QLatin1Char('S'), companyId);

        // All six open, or none is swapped in. The year file's upkeep is written as it opens.
        auto master = OpenDatabase(masterPath);
        // Every open happens before any global changes: if one throws, the catch returns with the
        // previous connections still in place.
        auto yearCn = OpenYearFile(yearPath);
        auto fmt = OpenDatabase(fmtPath);
        auto docSet = OpenDatabase(docSetPath);
        auto secure = OpenDatabase(securePath);
        auto work = OpenDatabase(gWorkDbPath);

        // Year files kept open for the balances belong to the company being left.
        CloseYearFileConnections();
        gNewId = companyId;
        gOldId = yearId;
        gFrDt = year.at(0, 0).toDate();
        gToDt = year.at(0, 1).toDate();
        gMasterDbPath = masterPath;
        gYearDbPath = yearPath;
        gFmtDbPath = fmtPath;
        gDocSetDbPath = docSetPath;
        gSecureDbPath = securePath;
        gcnMaster = gcnMaster2 = master;
        gcnYear = yearCn;
        gcnFmt = fmt;
        gcnDocSet = docSet;
        gcnSecure = secure;
        gcnWork = work;
        // Built from gSttsId as it stands at this point, with values placed into the text rather
        // than bound.
        gCompYearFilter = QStringLiteral("NewId = %1 And OldId = %2 And SttsId = '%3'").arg(gNewId).arg(gOldId).arg(gSttsId);
        LoadCompanyInfo(companyId, sys);
        return true;
    } catch (const db::DbError& e) {
        // An open saves nothing of the user's: a file held past the wait only keeps the company shut.
        ShowDbError(e.kind() == db::DbError::Kind::Locked ? InUseAtOpen(e, QStringLiteral("company")) : e,
                    QStringLiteral("Critical message"));
        return false;
    }
}

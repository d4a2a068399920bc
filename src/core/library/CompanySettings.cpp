/*
 * Reads and writes per-company settings for the entry windows. Print settings, form settings and
 * document kinds come from single-value queries on the global document-settings and data-set
 * connections. Amounts are rounded to a step chosen by a one-character code. GetLocalFolder
 * resolves a folder into file-level state that LibraryLocalFolder later returns, so it must run
 * first for a stored folder to count. SetCompanyDefaults writes the company's switch string on the
 * system connection. It then uses findOrAdd to locate or insert each FormDef, EntFrmDef and
 * PrnFrmt row from the constant tables below, and overwrites that row's fields inside one
 * transaction.
 */
#include "library/CompanySettings.h"

#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Settings.h"
#include "library/LibraryReport.h"

#include <QDir>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Set only when GetLocalFolder succeeds and empty until then, in which case LibraryLocalFolder
// falls back to the program folder.
QString localFolder;

// The first value of the query as text, read on the document-settings connection; the empty text
// when that connection is not open.
QString docSetText(std::string_view sql, const db::Params& params)
{
    if (!gcnDocSet)
        return {};
    return GetFieldValue(*gcnDocSet, sql, params).toQString();
}

// Comparison key for printer names: capitals with every whitespace character removed, so "hp laser
// 1" and "HPLaser1" give the same key.
QString printerKey(const QString& name)
{
    QString k = name.toUpper();
    k.remove(QRegularExpression(QStringLiteral("\\s")));
    return k;
}

// Only a single character "1" to "6" selects a step, by index into kSteps: "4" gives index 3, that
// is 0.25. Any other text, including "0", "7" or two characters, gives 0, which RoundAmount treats
// as an unknown code.
double stepOfCode(const QString& code)
{
    static const double kSteps[] = {0.05, 0.1, 0.2, 0.25, 0.5, 1};
    const int i = code.size() == 1 && code[0] >= QLatin1Char('1') && code[0] <= QLatin1Char('6') ? code[0].digitValue() : 0;
    return i > 0 ? kSteps[i - 1] : 0;
}

// The codes of a list such as "'SALE', 'DLCH'": quotes and blanks around each code dropped.
QStringList classCodes(const QString& list)
{
    QStringList codes;
    for (QString part : list.split(QLatin1Char(','))) {
        part = part.trimmed();
        // Quotes are stripped repeatedly, so doubled quotes also reduce to the bare code. Pieces
        // left empty, as from ",," or a blank list, are skipped, so a blank list gives no codes at
        // all.
        while (part.startsWith(QLatin1Char('\'')) || part.startsWith(QLatin1Char('"')))
            part.remove(0, 1);
        while (part.endsWith(QLatin1Char('\'')) || part.endsWith(QLatin1Char('"')))
            part.chop(1);
        part = part.trimmed().toUpper();
        if (!part.isEmpty())
            codes << part;
    }
    return codes;
}

// Written whole into NewMst.NewRes1 by SetCompanyDefaults; RoundAmount and GetCompanySwitch later
// read single characters of that column.
const char* const kCompanySettings = "001626122111012105101201111112200020000000010101";

// One EntFrmDef row per document id. values[i] is written to the column kEntryFormColumns[i], so
// both arrays must keep 24 entries in the same order.
struct EntryFormDefaults {
    int docId;
    int values[24];
};
// Order must match EntryFormDefaults::values, because writeDocSetDefaults builds its UPDATE
// statement from this list.
const char* const kEntryFormColumns[] = {"DueDate",     "DocAct",  "DCNo",          "GRNNo",     "PONo",
                                         "BillNo",      "DispDocNo", "DispThrough", "Destination",
                                         "TermsDelevary", "DiscVal", "STaxVal",      "SurVal",    "TOTVal",
                                         "AddOthVal",   "LessOthVal", "IssDate",     "RemvDate",  "DocRmk",
                                         "VehNo",       "LRNo",    "FreightVal",    "TPTName",   "SMan"};
const EntryFormDefaults kEntryForms[] = {
    {10, {1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0}},
    {7, {1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
    {8, {1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0}},
};

// A FormDef row matches only when all four fields, the company and the year agree. Changing any
// field here therefore adds a new row on the next run instead of resetting the old one.
struct WindowDefaults {
    int menuListId;
    const char* menuName;
    int formListId;
    const char* formName;
};
const WindowDefaults kWindows[] = {
    {2, "mnuSales1", 22, "frmSalBilNew"}, {6, "mnuDC1", 1, "frmDC"}, {8, "mnuPurch1", 24, "FrmPurNew"}};

struct PrintDefaults {
    int docId;
    const char* file;
    int frmtListId;
    int formListId;
};
// Each entry locates the company's PrnFrmt row by DocId and sets its report file and list ids;
// DocId 77 and 8 use the same file but remain separate rows.
const PrintDefaults kPrintFormats[] = {
    {7, "RptSALStdVatPrd.rpt", 95, 2},  {10, "RptDCBill.rpt", 1, 1},       {11, "RptSlsRetBill.rpt", 3, 3},
    {77, "RptQuatationSR.rpt", 4, 4},   {8, "RptQuatationSR.rpt", 136, 24}, {12, "RptPurBill.rpt", 37, 7},
    {67, "RptRctVchrWP.rpt", 71, 8},    {68, "RptPayVchrWP.rpt", 72, 9},    {62, "RptCashDep.rpt", 76, 10},
    {63, "RptCashWi.rpt", 100, 11},     {70, "RptDrNoteWP.rpt", 74, 13},    {71, "RptCrNoteWP.rpt", 75, 14},
    {69, "RptJVWP.rpt", 73, 12},        {5, "RptSLStdVatPrd8X6.rpt", 101, 23},
};

// The id of the row that `find` returns, or a new row's id after `add` has added it.
long long findOrAdd(db::Connection& cn, std::string_view find, const db::Params& key, std::string_view nextId,
                    const std::function<void(long long)>& add)
{
    // Only the first column of the first row is used, so each find query orders by the id to pick
    // the same row every time.
    const auto rs = cn.query(find, key);
    if (!rs.empty())
        return rs.at(0, 0).toInt();
    // The new id comes from GetNextId on the nextId query. The add callback must insert the row
    // with that id itself, because findOrAdd does not check that it did.
    const long long id = GetNextId(cn, nextId);
    add(id);
    return id;
}

void writeDocSetDefaults(db::Connection& x, int companyId, int yearId)
{
    // All three groups of rows share this transaction. commit is reached only if every statement
    // succeeded; an exception leaves the transaction uncommitted.
    db::Transaction t(x);
    for (const auto& w : kWindows) {
        const long long id = findOrAdd(
            x,
            "SELECT FormDefId FROM FormDef WHERE NewId = ? AND OldId = ? AND MenuListId = ? AND MenuName = ?"
            " AND FormListId = ? AND FormName = ? ORDER BY FormDefId LIMIT 1",
            {companyId, yearId, w.menuListId, w.menuName, w.formListId, w.formName}, "SELECT max(FormDefId) FROM FormDef",
            [&](long long newRow) {
                x.execute("INSERT INTO FormDef (FormDefId, NewId, OldId, MenuListId, MenuName, FormListId, FormName)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {newRow, companyId, yearId, w.menuListId, w.menuName, w.formListId, w.formName});
            });
        // The row, whether found or new, is reset to fixed captions and switches on every run, so
        // running the defaults again overwrites any customised values.
        x.execute("UPDATE FormDef SET Ext1 = '112221222221000020020', Ext2 = 0, CapQty1 = '', CapQty2 = '',"
                  " CapQty3 = '', CapQty4 = '', CapQty5 = '', CapUnit = '', CapRate = '', CapAmt = '',"
                  " CapDisc1Rate = '', CapDisc1Val = '', CapDisc2Rate = '', CapDisc2Val = '', CapEXRate = '',"
                  " CapEXVal = '', CapECRate = '', CapECVal = '', CapTaxType = '', CapTaxRate = '', CapTaxVal = '',"
                  " CapCol1 = '', CapCol2 = '', CapCol3 = '', CapRmk1 = ' ', CapRmk2 = ' ' WHERE FormDefId = ?",
                  {id});
    }

    // Built once as "UPDATE EntFrmDef SET DueDate = ?, DocAct = ?, …, SMan = ? WHERE EntFrmDefId =
    // ?", with 25 placeholders in all.
    std::string setSwitches = "UPDATE EntFrmDef SET ";
    for (std::size_t i = 0; i < std::size(kEntryFormColumns); ++i)
        setSwitches += std::string(i ? ", " : "") + kEntryFormColumns[i] + " = ?";
    setSwitches += " WHERE EntFrmDefId = ?";
    for (const auto& f : kEntryForms) {
        const long long id = findOrAdd(
            x, "SELECT EntFrmDefId FROM EntFrmDef WHERE NewId = ? AND DocId = ? ORDER BY EntFrmDefId LIMIT 1",
            {companyId, f.docId}, "SELECT max(EntFrmDefId) FROM EntFrmDef", [&](long long newRow) {
                x.execute("INSERT INTO EntFrmDef (EntFrmDefId, NewId, DocId) VALUES (?, ?, ?)",
                          {newRow, companyId, f.docId});
            });
        // The 24 switches followed by the row id fill the placeholders in order.
        db::Params values(std::begin(f.values), std::end(f.values));
        values.emplace_back(id);
        x.execute(setSwitches, values);
    }

    // PrnFrmt rows are matched and inserted with OldId fixed at 1; the year id is not used for
    // them.
    for (const auto& p : kPrintFormats) {
        const long long id = findOrAdd(
            x, "SELECT PrnFrmtId FROM PrnFrmt WHERE NewId = ? AND OldId = 1 AND DocId = ? ORDER BY PrnFrmtId LIMIT 1",
            {companyId, p.docId}, "SELECT max(PrnFrmtId) FROM PrnFrmt", [&](long long newRow) {
                x.execute("INSERT INTO PrnFrmt (PrnFrmtId, NewId, OldId, DocId) VALUES (?, ?, 1, ?)",
                          {newRow, companyId, p.docId});
            });
        // RptHdng is cleared on every run, together with the file and list ids.
        x.execute("UPDATE PrnFrmt SET FrmtName = ?, FrmtListId = ?, FormListId = ?, RptHdng = '' WHERE PrnFrmtId = ?",
                  {p.file, p.frmtListId, p.formListId, id});
    }
    t.commit();
}

void defaultsFailure(const std::exception& e)
{
    // Joins the description, number and source that library::PartsOf gives into one warning line.
    const auto p = library::PartsOf(e);
    prompt::message(p.description + QLatin1Char(' ') + QString::number(p.number) + QLatin1Char(' ') + p.source,
                    prompt::Icon::Warning, QStringLiteral("Informative message"));
}

} // namespace

int GetPaperSize(int companyId)
{
    // The stored text is converted with library::Val and truncated to int.
    return static_cast<int>(
        library::Val(docSetText("SELECT Pprsize FROM PrintSet WHERE NewId = ? ORDER BY rowid LIMIT 1", {companyId})));
}

QString GetPrinterName(int companyId)
{
    // The returned name is the stored spelling, not the installed printer's spelling; printerKey
    // is used only for matching.
    const QString name = docSetText("SELECT PrintName FROM PrintSet WHERE NewId = ? ORDER BY rowid LIMIT 1", {companyId});
    const QString key = printerKey(name);
    if (key.isEmpty())
        return {};
    // "LPT1" is accepted without checking the list of installed printers.
    if (key == QLatin1String("LPT1"))
        return name;
    for (const QString& installed : QPrinterInfo::availablePrinterNames())
        if (printerKey(installed) == key)
            return name;
    return {};
}

void GetLocalFolder(int companyId)
{
    // Any exception, including a folder that cannot be created, is shown as an information message
    // and leaves localFolder as it was.
    try {
        const QString stored =
            docSetText("SELECT LocFldr FROM PrintSet WHERE NewId = ? ORDER BY rowid LIMIT 1", {companyId}).trimmed();
        if (stored.isEmpty()) {
            localFolder = gAppPath;
            return;
        }
        // A relative name is resolved against the program folder and an absolute one is kept.
        // cleanPath folds ".." and doubled separators, so "Data/../Out" becomes the program folder
        // plus "/Out".
        const QString folder = QDir::cleanPath(QDir(gAppPath).absoluteFilePath(stored));
        // mkpath also creates any missing parent folders.
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw std::runtime_error("Path not found: the folder \"" + folder.toStdString() + "\" cannot be made");
        localFolder = folder;
    } catch (const std::exception& e) {
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("(Get local folder) ") + p.description + QLatin1Char(' ') +
                            QString::number(p.number) + QLatin1Char(' ') + p.source,
                        prompt::Icon::Information, QStringLiteral("Informative message"));
    }
}

QString LibraryLocalFolder()
{
    return localFolder.isEmpty() ? gAppPath : localFolder;
}

QString GetFormSetting(int companyId, const QString& erpDocType, int docId, const QString& which)
{
    // Only the fixed column name is concatenated into the SQL, while the company, family and id
    // are bound. Any other value of `which` runs no query.
    const char* column = which == QLatin1String("1")                                       ? "AutoDocNo"
                         : (which == QLatin1String("2") || which == QLatin1String("3")) ? "DiscType"
                                                                                          : nullptr;
    if (!column)
        return {};
    return docSetText(std::string("SELECT ") + column +
                          " FROM FormSet WHERE NewId = ? AND trim(ERPDocType) = trim(?) AND DocId = ?"
                          " ORDER BY rowid LIMIT 1",
                      {companyId, erpDocType, docId});
}

double RoundToMultiple(double step, double value, int mode)
{
    // A mode of 0 is read as 1 before the check, so only 0, 1 and 2 round.
    if (mode == 0)
        mode = 1;
    if (mode != 1 && mode != 2)
        return 0;
    if (step <= 0)
        return value;
    // Negative values are rounded by symmetry: with step 0.05 and mode 1, -0.12 becomes -0.15.
    if (value < 0)
        return -RoundToMultiple(step, -value, mode);
    // A tolerance keeps 0.15 / 0.05 at 3 steps, not 2.9999...
    const double n = std::floor(value / step + 1e-9);
    // Handles a value below one step. Mode 1 lifts any positive value to one step. Mode 2 splits
    // at half a step, so step 0.25 with value 0.1 gives 0.
    if (n == 0) {
        if (mode == 1)
            return value == 0 ? 0 : step;
        return value < step / 2 ? 0 : step;
    }
    // The rest is rounded to hundredths, so in mode 1 a tiny excess counts as none. Value 0.153
    // with step 0.05 gives n = 3 and rest 0.003, which rounds to 0, so the result is 0.15. In mode
    // 2, value 0.18 gives rest 0.03, which is at least 0.025, so the result is 0.2.
    const double rest = RoundHalfAway(value - n * step, 2);
    const bool up = mode == 1 ? rest != 0 : rest >= step / 2;
    // Rounding to six places removes float noise from n * step, such as 3 * 0.1.
    return RoundHalfAway((up ? n + 1 : n) * step, 6);
}

double RoundAmount(db::Connection& sys, int companyId, double amount, int setting)
{
    QString code;
    int mode = 1;
    if (setting == -1) {
        const QString flags =
            GetFieldValue(sys, "SELECT NewRes1 FROM NewMst WHERE NewId = ?", {companyId}).toQString();
        // mid(3, 1) is the fourth character and mid(4, 1) the fifth. A string shorter than four
        // characters gives an empty code, and the amount is returned unchanged.
        code = flags.mid(3, 1);
        if (code.trimmed().isEmpty())
            return amount;
        // A mode character other than 0, 1 or 2 makes RoundToMultiple give 0 for the fraction,
        // leaving only the whole part.
        mode = static_cast<int>(library::Val(flags.mid(4, 1)));
    } else {
        // Setting 0 gives "0" and the amount unchanged. Settings of 7 and above, or negative
        // settings other than -1, give step 0 and the message.
        code = QString::number(setting);
    }
    if (code == QLatin1String("0"))
        return amount;
    const double step = stepOfCode(code);
    if (step == 0) {
        prompt::message(QStringLiteral("Rounding value is not given properly"), prompt::Icon::None);
        return amount;
    }
    // Only the fraction of the magnitude is rounded, and the sign is restored afterwards. For
    // -12.37 with code "2" (step 0.1) and mode 1: whole is 12, fraction is 0.37, n is 3, the rest
    // 0.07 rounds up, and the result is 12.4, returned as -12.4.
    const double magnitude = std::fabs(amount);
    const double whole = std::trunc(magnitude);
    // Rounding to five places strips float noise from the subtraction, such as 12.37 - 12 giving
    // 0.36999….
    const double fraction = RoundHalfAway(magnitude - whole, 5);
    const double rounded = whole + RoundToMultiple(step, fraction, mode);
    return amount < 0 ? -rounded : rounded;
}

QString GetDocIdsOfClasses(const QString& list)
{
    const QStringList codes = classCodes(list);
    // Without codes or without the data-set connection, no query runs.
    if (codes.isEmpty() || !gcnDataSet)
        return {};
    db::Params params;
    for (const QString& c : codes)
        params.emplace_back(c);
    QStringList ids;
    try {
        // Each code is bound to its own placeholder from library::Placeholders and compared with
        // upper(trim(DocType)). A database error is shown and gives the empty text, not a partial
        // list.
        for (const auto& row : gcnDataSet->query("SELECT DocId FROM DocIdDef WHERE upper(trim(DocType)) IN (" +
                                                     library::Placeholders(codes.size()) + ") ORDER BY rowid",
                                                 params))
            ids << QString::number(row.at(0).toInt());
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return {};
    }
    return ids.join(QLatin1Char(','));
}

QString GetDocModuleName(int docId, const QString& erpDocType)
{
    if (!gcnDataSet)
        return {};
    // The first matching row by rowid is used; the empty text when the data-set connection is not
    // open.
    return GetFieldValue(*gcnDataSet,
                         "SELECT ERPMdlName FROM DocIdDef WHERE DocId = ? AND trim(ERPDocType) = trim(?)"
                         " ORDER BY rowid LIMIT 1",
                         {docId, erpDocType})
        .toQString();
}

int GetDocIdByName(const QString& docName, int moduleId)
{
    if (!gcnDataSet)
        return 0;
    // The DocId of the first matching row by rowid, converted to int.
    return static_cast<int>(GetFieldValue(*gcnDataSet,
                                          "SELECT DocId FROM DocIdDef WHERE MdlId = ?"
                                          " AND upper(trim(DocName)) = upper(trim(?)) ORDER BY rowid LIMIT 1",
                                          {moduleId, docName})
                                .toInt());
}

bool IsDocValidOn(int companyId, const QString& docType, int docId)
{
    return ReadDocValid(companyId, docType, docId).strict;
}

bool AlwaysTrue()
{
    return true;
}

QString AlwaysOneText()
{
    return QStringLiteral("1");
}

QString GetCompanySwitch(int companyId, int position, db::Connection& cn)
{
    try {
        const auto rs = cn.query("SELECT NewRes1 FROM NewMst WHERE NewId = ?", {companyId});
        // The row is checked before the position, so a missing company shows the message even for
        // a position other than 8 or 9.
        if (rs.empty()) {
            prompt::message(QStringLiteral("The requested company information can not be retrieved. (LibFun01/20)"),
                            prompt::Icon::Critical, QStringLiteral("Internal working error"));
            // "E" sets a missing company apart from the empty text given for other positions and
            // for read errors.
            return QStringLiteral("E");
        }
        if (position != 8 && position != 9)
            return {};
        // Position 8 reads the eighth character; a shorter stored string gives the empty text.
        return rs.at(0, 0).toQString().mid(position - 1, 1);
    } catch (const db::DbError& e) {
        library::ShortCodeReport(QStringLiteral("(01/20) "), e, QStringLiteral("Information message"));
        return {};
    }
}

bool SetCompanyDefaults(int companyId, int yearId, db::Connection& sys, db::Connection& docSet)
{
    // The two writes are independent: a failure in the first still lets the document defaults run,
    // and ok records whether either failed. Only db::DbError is caught here.
    bool ok = true;
    try {
        db::Transaction t(sys);
        // The whole string replaces NewRes1, overwriting every switch the company had.
        sys.execute("UPDATE NewMst SET NewRes1 = ? WHERE NewId = ?", {kCompanySettings, companyId});
        t.commit();
    } catch (const db::DbError& e) {
        defaultsFailure(e);
        ok = false;
    }
    try {
        writeDocSetDefaults(docSet, companyId, yearId);
    } catch (const db::DbError& e) {
        defaultsFailure(e);
        ok = false;
    }
    if (ok)
        prompt::message(QStringLiteral("Default setting has been performed."), prompt::Icon::Information,
                        QStringLiteral("Informtive message"));
    return ok;
}

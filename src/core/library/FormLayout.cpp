/*
 * Shows, hides and fills controls of Qt windows by their object names, driven by settings rows on
 * the document-settings connection. controlsNamed is the shared lookup: every descendant whose
 * object name matches without regard to letter case, so one setting can affect several controls.
 * ApplyEntryFormLayout and ApplyCustomisation read per-company rows and toggle visibility. The
 * list helpers add items with an id in Qt::UserRole. GetData, OpnPrd and the Fill functions read
 * and move a RecordCursor, whose current and kept indexes carry position from one call to the
 * next.
 */
#include "library/FormLayout.h"

#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "library/LibraryReport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QToolBar>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

// Every control of a window whose name, in capitals, is the given one.
QList<QWidget*> controlsNamed(QWidget* window, const QString& name)
{
    QList<QWidget*> found;
    // Only the wanted name is trimmed. A blank name returns nothing, so empty name cells in a
    // settings row touch no control. findChildren searches all descendants but not the window
    // itself.
    const QString wanted = name.trimmed().toUpper();
    if (wanted.isEmpty())
        return found;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->objectName().toUpper() == wanted)
            found << w;
    return found;
}

// One EntFrmDef switch column and the controls it shows or hides; a control name not present in
// the window is simply ignored.
struct FieldGroup {
    const char* column;
    std::vector<const char*> controls;
};

// Only these 20 columns are applied. IssDate, RemvDate, VehNo and TPTName are written by the
// company defaults but have no group here.
const FieldGroup kFieldGroups[] = {
    {"DueDate", {"TxtDueDays", "DTPDueDate", "lblDueday", "LblDueDt"}},
    {"DocAct", {"txtActCode", "cmbActName", "LblDocAct"}},
    {"DCNo", {"TxtDCNo", "DTPDCDate", "lblDcNo", "lblDCDt", "CmdDC", "txtTPT"}},
    {"GRNNo", {"TxtGRNNo", "DTPGRNDate", "lblGRNNo", "LblGrnDt", "CmdGRN"}},
    {"PONo", {"TxtOrderNo", "DTPOrderDate", "lblOrdNo", "lblOrdDt"}},
    {"SMan", {"lblSMan", "txtSMan", "cmbSMan"}},
    {"BillNo", {"TxtBillNo", "DTPBillDate", "lblBillNo", "LblBillDt"}},
    {"DispDocNo", {"TxtDispDocNo", "DTPDispDocDate", "LblDispNo", "LblDispDt"}},
    {"DispThrough", {"TxtDispTrue", "LblDispThru"}},
    {"Destination", {"TxtDestination", "LblDest"}},
    {"TermsDelevary", {"TxtTermDelevary", "lblTerm"}},
    {"DiscVal", {"TxtDiscRate", "TxtDiscVal", "lblDisc"}},
    {"STaxVal", {"TxtSTaxRate", "TxtSTaxVal", "CboTax"}},
    {"SurVal", {"txtSurRate", "txtSurVal", "lblSur"}},
    {"TOTVal", {"txtTOTRate", "txtTOTVal", "lblTot"}},
    {"AddOthVal", {"TxtAORate", "TxtAOVal", "LblAO"}},
    {"LessOthVal", {"TxtLORate", "TxtLOVal", "LblLO"}},
    {"DocRmk", {"txtRmk", "lblRmk"}},
    {"LRNo", {"TxtLRNo", "DTPLRDate", "lblLRNo", "lblLRDt"}},
    {"FreightVal", {"CmbFrieghtType", "TxtFrieghtValue", "lblFrType", "lblFrVal"}},
};

bool isMissingTable(const db::DbError& e)
{
    // The missing table is recognised only by the words in the error text, ignoring letter case.
    return QString::fromStdString(e.what()).contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

void fillNames(QComboBox* list, RecordCursor& rs, std::string_view column)
{
    // Adds at most ten names starting at rs.current and leaves current after the last one added,
    // so repeated calls page through the rows ten at a time.
    for (int n = 0; n < 10 && !rs.atEnd(); ++n, ++rs.current)
        list->addItem(rs.rows.at(rs.current, column).toQString());
}

bool startsWithName(const RecordCursor& rs, std::size_t row, const QString& name)
{
    // A prefix match that ignores letter case: "lap" matches "Laptop".
    return rs.rows.at(row, "PrdName").toQString().startsWith(name, Qt::CaseInsensitive);
}

} // namespace

void ApplyEntryFormLayout(QWidget* form, int companyId, int docId)
{
    try {
        db::Recordset rs;
        if (gcnDocSet)
            rs = gcnDocSet->query("SELECT * FROM EntFrmDef WHERE NewId = ? AND DocId = ? ORDER BY EntFrmDefId LIMIT 1",
                                  {companyId, docId});
        // Without a settings row, or without the connection, every group stays shown.
        for (const auto& group : kFieldGroups) {
            bool shown = true;
            if (!rs.empty()) {
                const int c = rs.column(group.column);
                // A column missing from the row hides the group; a nonzero value shows it.
                shown = c >= 0 && rs.at(0, static_cast<std::size_t>(c)).toInt() != 0;
            }
            for (const char* name : group.controls)
                for (QWidget* w : controlsNamed(form, QString::fromLatin1(name)))
                    w->setVisible(shown);
        }
    } catch (const std::exception&) {
        // The layout is a convenience: a window keeps its fields as designed when it cannot be read.
    }
}

void ApplyCustomisation(QWidget* window, int docId)
{
    db::Recordset rs;
    try {
        // A closed connection is raised as a DbError so that it takes the same reporting path as a
        // failed query.
        if (!gcnDocSet)
            throw db::DbError(db::DbError::Kind::NotOpened, gDocSetDbPath.toStdString(),
                              "The document settings database is not open.");
        rs = gcnDocSet->query("SELECT FormDef2.CtrlType, FormDef2.Required, FormDef2.CtrlName, FormDef2.CtrlLblName,"
                              " FormDef2.Ctrlname2 FROM FormDef1 INNER JOIN FormDef2"
                              " ON FormDef1.FormDef1Id = FormDef2.FormDef1Id"
                              " WHERE FormDef1.NewId = ? AND FormDef1.DocId = ? ORDER BY FormDef2.CtrlType",
                              {gNewId, docId});
    } catch (const db::DbError& e) {
        // A missing table gets its own message; any other error is shown with its parts, and no
        // control changes.
        if (isMissingTable(e)) {
            prompt::message(QStringLiteral("The customisation settings of this company are missing. They must be made "
                                           "for this release of Brevant ERP (Sales) before its windows can be "
                                           "customised. Please contact Brevant support."),
                            prompt::Icon::Warning, QStringLiteral("Important message"));
            return;
        }
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("Update customisation settings: ") + p.description + QLatin1Char(' ') +
                            QString::number(p.number) + QLatin1Char(' ') + p.source,
                        prompt::Icon::Warning, QStringLiteral("Informative message"));
        return;
    }
    QTableView* grid = nullptr;
    // The grid is the first control named "Fg" that is a QTableView; other controls with that name
    // are skipped.
    for (QWidget* w : controlsNamed(window, QStringLiteral("Fg")))
        if ((grid = qobject_cast<QTableView*>(w)))
            break;
    // Rows come ordered by CtrlType.
    for (const auto& row : rs) {
        const int required = static_cast<int>(row[1].toInt());
        if (row[0].toQString().trimmed().toUpper() == QLatin1String("FG")) {
            // FG rows only hide grid columns: the column index comes from Ctrlname2 and its width
            // is set to 0 when Required is 0. A nonzero Required leaves the width untouched.
            if (required == 0 && grid)
                grid->setColumnWidth(static_cast<int>(library::Val(row[4].toQString())), 0);
            continue;
        }
        // Other rows show the controls named in CtrlName, CtrlLblName and Ctrlname2 when Required
        // is nonzero, and hide them when it is zero.
        for (int i = 2; i <= 4; ++i)
            for (QWidget* w : controlsNamed(window, row[static_cast<std::size_t>(i)].toQString()))
                w->setVisible(required != 0);
    }
}

void ToggleDocStatus(QWidget* window, int kind)
{
    // The state of each kind lives in this function-static map and is shared by every window. A
    // new entry starts at 0, so the first toggle gives 1 (green), the next 2 (red), and so on.
    static std::map<int, int> status;
    switch (kind) {
    // Other kinds return without touching the map or any label.
    case 1: case 2: case 5: case 6: case 26: case 27: break;
    default: return;
    }
    int& s = status[kind];
    s = s == 1 ? 2 : 1;
    for (QWidget* w : controlsNamed(window, QStringLiteral("lblStts"))) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, s == 1 ? QColor(0, 255, 0) : QColor(255, 0, 0));
        w->setPalette(palette);
    }
}

void SetReportViewerOptions(QWidget* viewer)
{
    for (QToolBar* bar : viewer->findChildren<QToolBar*>()) {
        bar->setVisible(true);
        for (QAction* a : bar->actions()) {
            a->setVisible(true);
            a->setEnabled(true);
        }
    }
    // Maximized is added to the current state flags rather than replacing them.
    viewer->setWindowState(viewer->windowState() | Qt::WindowMaximized);
}

void AddPrdToLists(long prdId, const QString& name)
{
    // Walks every top-level widget together with all its descendants. A "CMBPRD" that is not a
    // combo box is skipped without a message. A "CBOPRD" that is neither a combo box nor a list is
    // reported, and the walk continues.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QList<QWidget*> controls = top->findChildren<QWidget*>();
        controls.prepend(top);
        for (QWidget* w : controls) {
            const QString n = w->objectName().toUpper();
            auto* combo = qobject_cast<QComboBox*>(w);
            if (n == QLatin1String("CMBPRD") && combo) {
                AddListItem(combo, name, prdId);
            } else if (n == QLatin1String("CBOPRD")) {
                if (combo)
                    AddListItem(combo, name, prdId);
                else if (auto* list = qobject_cast<QListWidget*>(w))
                    AddListItem(list, name, prdId);
                else
                    library::ShortCodeReport(QStringLiteral("(Util-01/01) "),
                                             std::invalid_argument("Object doesn't support this property or method: " +
                                                                   w->objectName().toStdString()),
                                             QStringLiteral("Informative message"));
            }
        }
    }
}

void AddListItem(QComboBox* list, const QString& text, long id)
{
    list->addItem(text);
    // The id is stored only when positive; 0 or a negative id adds the text alone.
    if (id > 0)
        list->setItemData(list->count() - 1, static_cast<qlonglong>(id), Qt::UserRole);
}

void AddListItem(QListWidget* list, const QString& text, long id)
{
    // Giving the list as parent appends the item to it and hands the list ownership.
    auto* item = new QListWidgetItem(text, list);
    if (id > 0)
        item->setData(Qt::UserRole, static_cast<qlonglong>(id));
}

QString GetData(RecordCursor& rs, std::string_view column, const QString& value, std::string_view field)
{
    try {
        for (std::size_t r = 0; r < rs.rows.size(); ++r) {
            // A linear scan comparing whole texts without regard to letter case. The first match
            // moves current to it; no match moves current to the row count, past the end.
            if (rs.rows.at(r, column).toQString().compare(value, Qt::CaseInsensitive) == 0) {
                rs.current = r;
                return rs.rows.at(r, field).toQString();
            }
        }
        rs.current = rs.rows.size();
        return {};
    } catch (const std::exception& e) {
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("Marovik library detected following error.\n\n%1 %2\n\n%3")
                            .arg(QString::number(p.number), p.description, kLibErrorClosing),
                        prompt::Icon::Critical, QStringLiteral("Marovik internal error(GetData)"));
        return {};
    }
}

void OpnPrd(const QString& name, RecordCursor& products)
{
    try {
        // The last found row, kept in `kept`, becomes the starting point, so repeating a name
        // finds the same row again.
        if (products.kept >= 0 && !products.rows.empty())
            products.current = static_cast<std::size_t>(products.kept);
        // An empty name moves to the first row without changing kept.
        if (name.isEmpty()) {
            products.current = 0;
            return;
        }
        auto findFrom = [&](std::size_t from) {
            for (std::size_t r = from; r < products.rows.size(); ++r)
                if (startsWithName(products, r, name))
                    return r;
            return products.rows.size();
        };
        // The search runs from the start point to the end, then wraps to search from row 0. With
        // rows Apple, Apricot, Banana and current 2, "ap" wraps and finds row 0. No match leaves
        // current at the row count and kept unchanged.
        std::size_t found = findFrom(products.current);
        if (found == products.rows.size())
            found = findFrom(0);
        products.current = found;
        if (found < products.rows.size())
            products.kept = static_cast<long long>(found);
    } catch (const std::exception& e) {
        const auto p = library::PartsOf(e);
        prompt::message(QStringLiteral("(Open products) Marovik library detected following error.\n\n%1 %2\n\n%3")
                            .arg(QString::number(p.number), p.description, kLibErrorClosing),
                        prompt::Icon::Critical, QStringLiteral("Marovik internal error(OpnPrd)"));
    }
}

void FillPrdNameCombo(QComboBox* list, RecordCursor& rs)
{
    // Ten product names at most, from the cursor's current row onward.
    fillNames(list, rs, "PrdName");
}

void FillActNameCombo(QComboBox* list, RecordCursor& rs)
{
    fillNames(list, rs, "ActName");
}

void FillUnitNameCombo(QComboBox* list, RecordCursor& rs)
{
    fillNames(list, rs, "UnitsName");
}

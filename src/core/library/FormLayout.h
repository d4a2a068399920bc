#pragma once

// Window-side routines of the shared library: showing and hiding a window's optional fields and
// customised columns, the document status label, the report viewer's tools, product lists of the
// open windows, and walking the rows of a read recordset to find, position and fill lists.

#include "db/Recordset.h"

#include <QString>

#include <string_view>

class QComboBox;
class QListWidget;
class QWidget;

// Shows or hides the optional field groups of an entry window by the company's EntFrmDef row of
// the document id (document settings): a group is shown when its column is true. Without a row
// every group is shown. Controls the window lacks are passed over; nothing is reported.
void ApplyEntryFormLayout(QWidget* form, int companyId, int docId);

// Hides what the open company's customisation rows (FormDef1/FormDef2) of the document id switch
// off: an "FG" row with Required 0 gives the column Ctrlname2 of the window's grid "Fg" width 0;
// any other row shows or hides (by Required) every control named CtrlName, CtrlLblName or
// Ctrlname2 (letter case ignored). Without the customisation tables a warning says they must be
// made and nothing changes.
void ApplyCustomisation(QWidget* window, int docId);

// For the document kinds 1, 2, 5, 6, 26 and 27 switches the kind's status between 1 and 2 (the
// first call gives 1) and colours the window's label lblStts: green for 1, red for 2. Other kinds:
// nothing.
void ToggleDocStatus(QWidget* window, int kind);

// Every tool of the report viewer shown and usable, and the viewer maximised.
void SetReportViewerOptions(QWidget* viewer);

// Adds the product to the product lists (CboPrd, or a CmbPrd drop-down list) of every window,
// the product id as the entry's item data. A list that cannot take it is reported with
// "(Util-01/01) ".
void AddPrdToLists(long prdId, const QString& name);

// Adds the text to the list; an id above 0 becomes the entry's item data.
void AddListItem(QComboBox* list, const QString& text, long id);
void AddListItem(QListWidget* list, const QString& text, long id);

// The rows of a read recordset with a current row, as the trade modules walk them.
struct RecordCursor {
    db::Recordset rows;
    std::size_t current = 0;     // rows.size(): past the last row
    long long kept = -1;         // the row OpnPrd found last; -1 none
    bool atEnd() const { return current >= rows.size(); }
};

// From the first row, the first row whose `column` equals the value (texts compared without letter
// case); the cursor moves there and the text of its `field` comes back, empty when no row matches.
// A missing column is reported in the library's box.
QString GetData(RecordCursor& rs, std::string_view column, const QString& value, std::string_view field);

// Moves a product recordset to the first product whose PrdName begins with the name (letter case
// ignored), searching on from the row found last, then from the first row; an empty name moves
// to the first row.
void OpnPrd(const QString& name, RecordCursor& products);

// Add the PrdName, ActName or UnitsName of at most the next 10 rows to the list.
void FillPrdNameCombo(QComboBox* list, RecordCursor& rs);
void FillActNameCombo(QComboBox* list, RecordCursor& rs);
void FillUnitNameCombo(QComboBox* list, RecordCursor& rs);

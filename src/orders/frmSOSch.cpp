/*
 * The delivery schedule window takes an order through the pick in ScheduleServices, and
 * ScheduleStore loads that order's number, party and lines into the read-only header and the item
 * grid Fg. Each line's dated periods are entered in fgSch and kept in periods_, keyed by the
 * line's Fg row number. shownLine_ names the row whose periods fgSch shows. Storing a period row
 * sets that line's quantity to its periods' total, which is why a line is refused until it has
 * periods. A floating date picker, DTPFrTo, takes the From and To dates. schedule() gathers
 * everything into a DeliverySchedule, which ValidateSchedule checks and the store writes.
 */
#include "DocumentWidgets.h"
#include "frmSOSch.h"

#include "DocLookups.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "OrderSearch.h"
#include "Prompt.h"
#include "ScheduleSearch.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FieldState.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

using docui::labelFor;
using docui::box;
using docui::list;
using docui::picker;

namespace {

// Widths of columns: room for so many characters, never less than the caption (0: the caption).
void fitColumns(ui::LineGrid* grid, const std::vector<std::pair<int, int>>& columns)
{
    // Each width is the larger of the caption's width plus 18 and the number of characters times
    // the average character width. For example, 23 characters at 7 pixels each give 161. A count
    // of 0 always gives the caption's width.
    const QFontMetrics header = grid->horizontalHeader()->fontMetrics();
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (const auto& [col, chars] : columns) {
        const QTableWidgetItem* caption = grid->horizontalHeaderItem(col);
        const int captionWidth = header.horizontalAdvance(caption ? caption->text() : QString()) + 18;
        grid->setColumnWidth(col, std::max(captionWidth, chars * charWidth));
    }
}

// A locked grid keeps its current cell as plain as the others.
void quietWhenDisabled(ui::LineGrid* grid)
{
    // The disabled highlight takes the base colours, so a disabled grid shows no marked cell.
    QPalette p = grid->palette();
    p.setColor(QPalette::Disabled, QPalette::Highlight, p.color(QPalette::Disabled, QPalette::Base));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, p.color(QPalette::Disabled, QPalette::Text));
    grid->setPalette(p);
}

bool isEnter(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A list floating over a narrow cell drops down no narrower than its longest entry, the scroll bar
// beside it: its own drop-down and the one under its text as it is typed into.
void fitDropDownsToEntries(QComboBox* list)
{
    // Both the list's own view and its completer's popup get a minimum width. It is the widest
    // entry in column 0, plus both frames, plus the scroll bar's width.
    std::vector<QAbstractItemView*> views{list->view()};
    if (QCompleter* completer = list->completer())
        views.push_back(completer->popup());
    for (QAbstractItemView* v : views) {
        const int scrollBar = v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
        v->setMinimumWidth(v->sizeHintForColumn(0) + 2 * v->frameWidth() + scrollBar);
    }
}

} // namespace

ScheduleWindowServices& ScheduleServices()
{
    // A function-local static, built once and handed out by reference. The first lambda runs the
    // order search and the second the schedule search, both for the kind in gCallDocId.
    static ScheduleWindowServices services{
        [](QWidget* parent) -> long { return frmSrchOrder::Pick(gCallDocId, parent); },
        [](QWidget* parent) -> long { return frmSearchSch::Pick(gCallDocId, parent); },
    };
    return services;
}

frmSOSch::frmSOSch(QWidget* parent)
    : DocumentWindow(kScheduleDocId, kScheduleCaption, SeriesTexts{},
                     [] {
                         // Schedules have no prefix and no browse. Their number and date controls
                         // are named txtShedule and DTPShedule.
                         FrameOptions o;
                         o.series = ScheduleSeriesSpec;
                         o.hasPrefix = false;
                         o.hasBrowse = false;
                         o.numberName = "txtShedule";
                         o.numberLabel = QStringLiteral("Shedule No");
                         o.dateName = "DTPShedule";
                         o.dateLabel = QStringLiteral("Date");
                         o.dateFormat = QStringLiteral("dd-MM-yyyy");
                         return o;
                     }(),
                     parent),
      store_(std::make_unique<ScheduleStore>())
{
    setObjectName(QStringLiteral("frmSOSch"));
    // The schedule's own names alias the frame's number and date controls.
    txtShedule = TxtDocNo;
    DTPShedule = DTPDate;
    buildFields();
    buildGrids();
    initWindow({CmdSO, txtSoNo, TxtCustomer, CboCustomer, DTPFrDt, DTPToDt, Fg, fgSch, txtRemarks});
    resize(820, 560);
}

frmSOSch::~frmSOSch() = default;

// ---- layout ----------------------------------------------------------------------------------

void frmSOSch::buildFields()
{
    txtSoNo = box(this, "txtSoNo");
    // The order number is never typed; it and its id come only through CmdSO.
    txtSoNo->setReadOnly(true);
    txtSoNo->setFixedWidth(110);
    CmdSO = new QPushButton(QStringLiteral(".."), this);
    CmdSO->setObjectName(QStringLiteral("CmdSO"));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    CmdSO->setFont(bold);
    CmdSO->setFixedWidth(30);
    DTPSoNo = picker(this, "DTPSoNo");
    topRow()->addStretch(1);
    topRow()->addWidget(labelFor(this, QStringLiteral("SO No"), txtSoNo));
    topRow()->addWidget(txtSoNo);
    topRow()->addWidget(CmdSO);
    topRow()->addSpacing(12);
    topRow()->addWidget(labelFor(this, QStringLiteral("Date"), DTPSoNo));
    topRow()->addWidget(DTPSoNo);

    // The party comes with the order: both boxes only show it.
    TxtCustomer = box(this, "TxtCustomer");
    TxtCustomer->setReadOnly(true);
    TxtCustomer->setFixedWidth(90);
    CboCustomer = list(this, "CboCustomer");
    // Not the green of a list to choose from: nothing can be chosen here.
    CboCustomer->setStyleSheet(QString());
    CboCustomer->lineEdit()->setReadOnly(true);
    // The list does not drop down on focus, since it offers nothing to choose.
    ui::SetDropOnFocus(CboCustomer, false);
    CboCustomer->setMinimumWidth(260);
    DTPFrDt = picker(this, "DTPFrDt");
    DTPToDt = picker(this, "DTPToDt");
    // Both period bounds are required.
    for (ui::DatePicker* d : {DTPFrDt, DTPToDt})
        d->setRequired(true);
    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(this, QStringLiteral("Account"), TxtCustomer));
    row->addWidget(TxtCustomer);
    row->addWidget(CboCustomer, 1);
    row->addSpacing(12);
    row->addWidget(labelFor(this, QStringLiteral("From Date"), DTPFrDt));
    row->addWidget(DTPFrDt);
    row->addSpacing(12);
    row->addWidget(labelFor(this, QStringLiteral("To Date"), DTPToDt));
    row->addWidget(DTPToDt);
    body()->addLayout(row);

    txtRemarks = new QPlainTextEdit(this);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    // Tab leaves the remarks box instead of typing a tab character.
    txtRemarks->setTabChangesFocus(true);
    txtRemarks->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    for (QLineEdit* b : {TxtCustomer, txtSoNo})
        ui::RefuseApostrophe(b);
    ui::RefuseApostrophe(CboCustomer);
    // These run when the boxes are left, and each looks the account up again by what the box
    // holds.
    ui::SetFieldCheck(TxtCustomer, [this] { return SetAccountByCode(); });
    ui::SetFieldCheck(CboCustomer, [this] { return SetAccountByName(); });
    connect(CmdSO, &QPushButton::clicked, this, [this] { LoadOrderLines(); });
}

void frmSOSch::buildGrids()
{
    Fg = new ui::LineGrid(this);
    Fg->setObjectName(QStringLiteral("Fg"));
    Fg->setMinimumHeight(150);
    CboSch = list(this, "CboSch");
    body()->addWidget(Fg, 3);

    fgSch = new ui::LineGrid(this);
    fgSch->setObjectName(QStringLiteral("fgSch"));
    fgSch->setMinimumHeight(130);
    CboMonth = list(this, "CboMonth");
    // The picker is a child of fgSch's viewport, so ShowDatePicker can place it with the cell's
    // visualRect, which is in the same coordinates.
    DTPFrTo = picker(fgSch->viewport(), "DTPFrTo");
    DTPFrTo->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    DTPFrTo->setProperty("gridEditor", true);
    ui::SetTag(DTPFrTo, ui::kNoEnter);
    ui::SetFocusHome(DTPFrTo, fgSch);
    // Left by Tab, a click or a save, the date is taken as Enter takes it; the cursor stays on its
    // cell.
    ui::SetFieldCheck(DTPFrTo, [this] { return commitDatePicker(false); });
    DTPFrTo->setRequired(true);
    // The picker stays hidden until a date cell is typed into.
    DTPFrTo->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fgSch, 3);
    auto* remarks = new QVBoxLayout;
    remarks->addWidget(labelFor(this, QStringLiteral("Remarks"), txtRemarks));
    remarks->addWidget(txtRemarks, 1);
    bottom->addLayout(remarks, 2);
    body()->addLayout(bottom, 2);
}

void frmSOSch::SetupGrids()
{
    using K = ui::LineGrid::EditKind;

    // Item grid: its lines come from the order, so only the schedule type is ever typed.
    Fg->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Item Code"), QStringLiteral("Descrprion"),
                    QStringLiteral("Schedule Type"), QStringLiteral("Total Quantity"), QString(), QString()});
    for (int c = ColCode; c < ColCount; ++c)
        Fg->setColumnKind(c, K::ReadOnly);
    // A row's product id sits in the hidden ColPrdId column; rowHasProduct tests it.
    Fg->setKeyColumn(ColPrdId);
    Fg->setListEditor(ColSchType, CboSch);
    Fg->setDeleteColumns({ColCode, ColName});
    fitColumns(Fg, {{ColSrNo, 0}, {ColCode, 23}, {ColSchType, 17}, {ColQty, 0}});
    Fg->setColumnHidden(ColRate, true);
    Fg->setColumnHidden(ColPrdId, true);
    Fg->horizontalHeader()->setStretchLastSection(false);
    Fg->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    Fg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    quietWhenDisabled(Fg);
    if (QTableWidgetItem* h = Fg->horizontalHeaderItem(ColQty))
        h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::RefuseApostrophe(CboSch);
    // Keys reach the grid only while a schedule is new or being edited.
    Fg->setKeysAllowed([this] { return editing(); });
    Fg->setEditorGate([this](int row, int col) {
        if (col == ColSchType && !rowHasProduct(row)) {
            prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                            kValidationMessage);
            return false;
        }
        return true;
    });
    // This row check runs when a row is left; it refuses a product row with no quantity.
    Fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    Fg->setListCommit([this](int row, int, QComboBox* l, bool moveOn) { return commitSchType(row, l->currentText(), moveOn); });
    // The line's periods go with it; those of the lines below follow their lines' new serials.
    connect(Fg, &ui::LineGrid::deletingLine, this, [this](int row) { periods_.removeLine(row, lastProductRow()); });
    connect(Fg, &ui::LineGrid::rowRemoved, this, [this] { showPeriods(); });
    // Periods are shown again only when the line changes, so moving across the same line's columns
    // leaves fgSch and its editors alone.
    connect(Fg, &QTableWidget::currentCellChanged, this, [this] {
        if (Fg->row() != shownLine_)
            showPeriods();
    });
    // The filter gives F3 and the focus arriving to eventFilter.
    Fg->installEventFilter(this);
    Fg->clearRows();

    // Period grid. It keeps Enter to the window's rule: the focus moves on, and leaving the grid
    // stores the row.
    fgSch->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Month"), QStringLiteral("From"),
                       QStringLiteral("To"), QStringLiteral("Qty"), QString(), QString()});
    fgSch->setListEditor(PrdColMonth, CboMonth);
    // The dates open the picker (see periodKey), never the text editor.
    fgSch->setColumnKind(PrdColFrom, K::ReadOnly);
    fgSch->setColumnKind(PrdColTo, K::ReadOnly);
    fgSch->setColumnKind(PrdColQty, K::Number);
    fgSch->setColumnKind(PrdColMonthNo, K::ReadOnly);
    fgSch->setColumnKind(PrdColKey, K::ReadOnly);
    // A period row counts as filled by its hidden month number.
    fgSch->setKeyColumn(PrdColMonthNo);
    fgSch->textEditor()->setObjectName(QStringLiteral("txtSGrid"));
    fitColumns(fgSch, {{PrdColSrNo, 0}, {PrdColMonth, 12}});
    // A date column holds the picker whole.
    const int dateWidth = std::max(DTPFrTo->sizeHint().width(),
                                   fgSch->fontMetrics().horizontalAdvance(QStringLiteral("30/Sep/2026")) + 18);
    fgSch->setColumnWidth(PrdColFrom, dateWidth);
    fgSch->setColumnWidth(PrdColTo, dateWidth);
    quietWhenDisabled(fgSch);
    fgSch->setColumnHidden(PrdColMonthNo, true);
    fgSch->setColumnHidden(PrdColKey, true);
    fgSch->horizontalHeader()->setStretchLastSection(false);
    fgSch->horizontalHeader()->setSectionResizeMode(PrdColQty, QHeaderView::Stretch);
    fgSch->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (QTableWidgetItem* h = fgSch->horizontalHeaderItem(PrdColQty))
        h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui::SetTag(fgSch, QString());
    ui::RefuseApostrophe(CboMonth);
    // The periods are where a line's quantity is fixed: entering them never runs the check of the
    // line left, which refuses a line whose periods are still to come.
    ui::SetCausesValidation(fgSch, false);
    // Period keys work only while editing, and only when the shown line has a product.
    fgSch->setKeysAllowed([this] { return periodKeysAllowed(); });
    fgSch->setEditorGate([this](int row, int col) { return mayOpenPeriodCell(row, col); });
    fgSch->setCellCheck([this](int col) {
        // An empty editor leaves the cell as it was; a quantity of 0 is refused aloud, or the clerk
        // would see the cell simply not take it.
        const QString typed = fgSch->textEditor()->text();
        // An empty editor passes, and so does a leading number above zero such as "5". Text such
        // as "0" gives 0, and the refusal is shown.
        if (col != PrdColQty || typed.isEmpty() || ui::LineGrid::LeadingNumber(typed) > 0)
            return true;
        PeriodQtyRefusal().show();
        return false;
    });
    // Leaving a period row stores it in periods_ and refreshes the line's quantity.
    fgSch->setRowCheck([this](int row) { return StorePeriodRow(row); });
    fgSch->setListCommit([this](int row, int, QComboBox* l, bool moveOn) { return commitMonth(row, l->currentText(), moveOn); });
    fgSch->installEventFilter(this);
    DTPFrTo->installEventFilter(this);
    fgSch->clearRows();
}

void frmSOSch::SetFieldLimits()
{
    TxtDocNo->setMaxLength(20);
    txtSoNo->setMaxLength(20);
}

void frmSOSch::FillLists()
{
    // The lists are emptied first, so a repeated fill does not duplicate entries.
    for (QComboBox* c : {CboMonth, CboSch, CboCustomer})
        c->clear();
    for (const QString& m : MonthNames())
        CboMonth->addItem(m);
    fitDropDownsToEntries(CboMonth);
    for (const QString& t : ScheduleTypeNames())
        CboSch->addItem(t);
    // CboCustomer keeps no entries: the party is the order's, and a locked list must offer none to
    // pick instead.
}

void frmSOSch::hideEditors()
{
    Fg->hideEditors();
    fgSch->hideEditors();
    hidePicker();
}

void frmSOSch::resetFields()
{
    hideEditors();
    ui::SetTagId(txtSoNo, 0);
    ui::SetTagId(TxtCustomer, 0);
    CboCustomer->setEditText(QString());
    DTPSoNo->clear();
    periods_.clear();
    // Row 0 never counts as a product row, so a shownLine_ of 0 means no line's periods are shown.
    shownLine_ = 0;
    // drawnOn_ is set only by EditDocument; every reset and display clears it.
    drawnOn_ = false;
    Fg->clearRows();
    fgSch->clearRows();
}

void frmSOSch::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    for (QWidget* w : std::initializer_list<QWidget*>{txtSoNo, TxtCustomer, CboCustomer, DTPFrDt, DTPToDt, txtRemarks})
        w->setEnabled(editing);
    // The number is typed only for a new schedule: an edit keeps the stored one.
    TxtDocNo->setEnabled(mode == Mode::New);
    CmdSO->setEnabled(mode == Mode::New);
    // The order date comes only from the picked order, so it is never editable.
    DTPSoNo->setEnabled(false);
    // A shown schedule's lines can be walked through, their periods following, but not changed.
    Fg->setEnabled(mode != Mode::Idle);
    fgSch->setEnabled(editing);
    // What later documents drew keeps its date and party.
    if (mode == Mode::Edit && drawnOn_)
        for (QWidget* w : std::initializer_list<QWidget*>{DTPDate, TxtCustomer, CboCustomer})
            w->setEnabled(false);
}

// ---- display ---------------------------------------------------------------------------------

bool frmSOSch::ShowDocument(long id)
{
    if (!gcnYear || !gcnMaster)
        return false;
    const std::optional<DeliverySchedule> s = store_->LoadSchedule(id);
    if (!s)
        return false;
    hideEditors();
    setTrnId(s->id);
    // A displayed schedule is never locked for drawing; only EditDocument decides that.
    drawnOn_ = false;
    TxtDocNo->setText(s->schNo);
    DTPDate->setDate(s->schDate);
    DTPFrDt->setDate(s->frDt);
    DTPToDt->setDate(s->toDt);
    txtRemarks->setPlainText(s->remark);
    txtSoNo->setText(s->orderNo);
    ui::SetTagId(txtSoNo, s->spOrdId);
    DTPSoNo->setDate(s->orderDate);
    TxtCustomer->setText(s->partyCode);
    ui::SetTagId(TxtCustomer, s->partyId);
    CboCustomer->setEditText(s->partyName);
    FillDocumentGrid(*s);
    return true;
}

void frmSOSch::FillDocumentGrid(const DeliverySchedule& s)
{
    // periods_ is filled before showLines, because showLines ends by showing the current line's
    // periods from it.
    periods_.clear();
    for (const SchedulePeriod& p : s.periods)
        periods_.append(p);
    showLines(s.lines);
}

void frmSOSch::showLines(const std::vector<ScheduleLine>& lines)
{
    Fg->clearRows();
    // Rows count from 1 (setQuantity reaches table row row-1), and one blank row follows the
    // lines. For example, 3 lines give 5 rows: lines at 1 to 3 and the blank row at 4.
    Fg->setRows(static_cast<int>(lines.size()) + 2);
    int r = 1;
    for (const ScheduleLine& l : lines) {
        Fg->setText(r, ColCode, l.prdCode);
        Fg->setText(r, ColName, l.prdName);
        Fg->setText(r, ColSchType, l.schType);
        setQuantity(r, l.qty);
        Fg->setText(r, ColRate, PlainNumber(l.rate));
        Fg->setText(r, ColPrdId, QString::number(l.prdId));
        ++r;
    }
    showPeriods();
}

// ---- what the window holds -------------------------------------------------------------------

void frmSOSch::setQuantity(int row, double qty)
{
    Fg->setText(row, ColQty, PlainNumber(qty));
    // Grid row r is table row r-1, whose quantity item is right-aligned here.
    if (QTableWidgetItem* it = Fg->item(row - 1, ColQty))
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool frmSOSch::rowHasProduct(int row) const
{
    // The blank entry row and any row beyond rows() fail this test, as does a row whose product id
    // is 0.
    return row >= 1 && row < Fg->rows() && Fg->number(row, ColPrdId) > 0;
}

int frmSOSch::lastProductRow() const
{
    // Returns 0 when no row has a product.
    int last = 0;
    for (int r = 1; r < Fg->rows(); ++r)
        if (rowHasProduct(r))
            last = r;
    return last;
}

DeliverySchedule frmSOSch::schedule() const
{
    DeliverySchedule s;
    s.schNo = TxtDocNo->text();
    s.schDate = DTPDate->date();
    s.frDt = DTPFrDt->date();
    s.toDt = DTPToDt->date();
    s.remark = txtRemarks->toPlainText();
    s.spOrdId = ui::TagId(txtSoNo);
    s.orderNo = txtSoNo->text();
    s.orderDate = DTPSoNo->date();
    s.partyId = static_cast<int>(ui::TagId(TxtCustomer));
    s.partyCode = TxtCustomer->text();
    s.partyName = CboCustomer->currentText();
    for (int r = 1; r < Fg->rows(); ++r) {
        if (!rowHasProduct(r))
            continue;
        ScheduleLine l;
        // srNo is the grid row, the same number periods_ keys the line's periods by.
        l.srNo = r;
        l.prdId = static_cast<int>(Fg->number(r, ColPrdId));
        l.prdCode = Fg->text(r, ColCode);
        l.prdName = Fg->text(r, ColName);
        l.schType = Fg->text(r, ColSchType);
        l.qty = Fg->number(r, ColQty);
        l.rate = Fg->number(r, ColRate);
        s.lines.push_back(l);
    }
    // Periods of all lines go in, not just those of the line shown.
    s.periods = periods_.entries();
    s.isNew = isNewDoc();
    s.id = isNewDoc() ? 0 : lngTrnId();
    return s;
}

// ---- frame roles -----------------------------------------------------------------------------

void frmSOSch::NewDocument()
{
    // Controls are unlocked and cleared before a number is proposed; the mode is set only after
    // that.
    UnlockControls(this);
    ClearControls(this);
    ResetForm();
    ProposeDocNo();
    setNewDoc(true);
    setMode(Mode::New);
    TxtDocNo->setFocus(Qt::OtherFocusReason);
}

bool frmSOSch::LoadDocumentByNo()
{
    const QString text = TxtDocNo->text().trimmed();
    // An unchanged state, an empty number or no year connection accepts the number as it is.
    if (!editing() || text.isEmpty() || !gcnYear)
        return true;
    // A number that DocNoOf cannot read is refused as too large.
    const std::optional<long> number = DocNoOf(text);
    if (!number) {
        DocNoTooLarge().show();
        return false;
    }
    try {
        // The current id is passed, so an edited schedule does not clash with its own number.
        if (!store_->NumberTaken(*number, lngTrnId()))
            return true;
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return false;
    }
    prompt::message(QStringLiteral("This No already exist."), prompt::Icon::Information, kValidationMessageCap);
    return false;
}

void frmSOSch::LoadOrderLines()
{
    if (!gcnYear || !gcnMaster)
        return;
    // The order search reads the kind from gCallDocId, and gPickedId is cleared before it runs.
    gCallDocId = kScheduleDocId;
    gPickedId = 0;
    const auto& pick = ScheduleServices().pickOrder;
    const long picked = pick ? pick(this) : 0;
    // A cancelled pick leaves the window exactly as it was.
    if (picked <= 0)
        return;
    std::optional<ScheduleOrder> o;
    try {
        o = store_->LoadOrder(picked);
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return;
    }
    if (!o)
        return;
    hideEditors();
    txtSoNo->setText(o->orderNo);
    ui::SetTagId(txtSoNo, o->spOrdId);
    // The From and To dates both start at the order's date.
    for (ui::DatePicker* d : {DTPSoNo, DTPFrDt, DTPToDt})
        d->setDate(o->docDate);
    TxtCustomer->setText(o->partyCode);
    ui::SetTagId(TxtCustomer, o->partyId);
    CboCustomer->setEditText(o->partyName);
    // No period entered for the lines of an earlier pick may stay with the new ones.
    periods_.clear();
    shownLine_ = 0;
    showLines(o->lines);
}

bool frmSOSch::ValidateDocument()
{
    const ScheduleCheck check = ValidateSchedule(schedule());
    if (check)
        return true;
    check.notice.show();
    focusField(check);
    return false;
}

void frmSOSch::focusField(const ScheduleCheck& check)
{
    switch (check.field) {
    case ScheduleField::Number: TxtDocNo->setFocus(Qt::OtherFocusReason); break;
    case ScheduleField::Customer: TxtCustomer->setFocus(Qt::OtherFocusReason); break;
    case ScheduleField::SchDate: DTPDate->setFocus(Qt::OtherFocusReason); break;
    case ScheduleField::FromDate: DTPFrDt->setFocus(Qt::OtherFocusReason); break;
    case ScheduleField::ToDate: DTPToDt->setFocus(Qt::OtherFocusReason); break;
    case ScheduleField::Grid: {
        // check.index counts product rows only, so the row is found by counting them. For example,
        // index 1 with products at rows 1 and 2 lands on row 2. A negative index only focuses the
        // grid.
        int seen = 0;
        for (int r = 1; r < Fg->rows() && check.index >= 0; ++r) {
            if (rowHasProduct(r) && seen++ == check.index) {
                Fg->moveTo(r, ColQty);
                break;
            }
        }
        Fg->setFocus(Qt::OtherFocusReason);
        break;
    }
    case ScheduleField::None: break;
    }
}

bool frmSOSch::SaveDocument()
{
    hideEditors();
    if (!gcnYear || !gcnMaster)
        return false;
    // The window's own ValidateDocument is not called here; the store returns its check, and a
    // refused save focuses the field that check names.
    const ScheduleSaveResult r = store_->SaveDocument(schedule());
    if (r.status == ScheduleSaveResult::Status::Refused)
        focusField(r.check);
    return r.ok();
}

void frmSOSch::afterSave()
{
    DocumentWindow::afterSave();
    // After a save the focus goes to New, ready for the next schedule.
    cmdNew->setFocus(Qt::OtherFocusReason);
}

long frmSOSch::runSearchDialog()
{
    const auto& search = ScheduleServices().searchSchedule;
    return search ? search(this) : 0;
}

void frmSOSch::EditDocument()
{
    if (lngTrnId() <= 0 || !gcnYear)
        return;
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    // Neither the link definitions nor the draws stop an edit; what was drawn keeps its date and party.
    drawnOn_ = store_->IsScheduleDrawnOn(lngTrnId());
    closeBrowse();
    UnlockControls(this);
    hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    restoreStoredNumber();
    (DTPDate->isEnabled() ? static_cast<QWidget*>(DTPDate) : DTPFrDt)->setFocus(Qt::OtherFocusReason);
}

void frmSOSch::DeleteClicked()
{
    if (lngTrnId() <= 0 || !gcnYear)
        return;
    // Only the stored id and the year connection are checked before the question and the delete.
    confirmAndDelete(QStringLiteral("Are you sure to delete this order schedule?"),
                     [this] { return store_->DeleteDocument(lngTrnId()); });
}

// ---- the party boxes -------------------------------------------------------------------------
// Both are locked: leaving them only checks again the party that came with the order.

bool frmSOSch::SetAccountByCode()
{
    const QString code = TxtCustomer->text();
    // An empty code, or no master connection, is accepted as it is.
    if (code.isEmpty() || !gcnMaster)
        return true;
    const auto a = AccountByCode(*gcnMaster, gNewId, code);
    // An unknown code or a non-party account is refused. Only when the account exists but is no
    // party are the id and name cleared; an unknown code leaves them as they were.
    if (!a || !a->partyType) {
        prompt::message(QStringLiteral("There is no party with this code."), prompt::Icon::None, QString());
        if (a) {
            ui::SetTagId(TxtCustomer, 0);
            CboCustomer->setEditText(QString());
        }
        return false;
    }
    ui::SetTagId(TxtCustomer, a->actId);
    CboCustomer->setEditText(a->name);
    return true;
}

bool frmSOSch::SetAccountByName()
{
    const QString name = CboCustomer->currentText();
    // An empty name empties the code and its id as well.
    if (name.isEmpty()) {
        TxtCustomer->clear();
        ui::SetTagId(TxtCustomer, 0);
        return true;
    }
    if (!gcnMaster)
        return true;
    const auto a = AccountByName(*gcnMaster, gNewId, name);
    // An unknown name is refused with the code left as it was. A non-party account also clears the
    // code.
    if (!a) {
        prompt::message(QStringLiteral("There is no account with this name!"), prompt::Icon::Warning,
                        QStringLiteral("Search message"));
        return false;
    }
    if (!a->partyType) {
        prompt::message(QStringLiteral("There is no party with this name."), prompt::Icon::None, QString());
        TxtCustomer->clear();
        ui::SetTagId(TxtCustomer, 0);
        return false;
    }
    TxtCustomer->setText(a->code);
    ui::SetTagId(TxtCustomer, a->actId);
    return true;
}

// ---- the item grid ---------------------------------------------------------------------------

bool frmSOSch::CheckGridRow(int row)
{
    // Rows without a product always pass. A product row needs a quantity above 0, which comes only
    // from its periods.
    if (!rowHasProduct(row) || Fg->number(row, ColQty) > 0)
        return true;
    prompt::message(QStringLiteral("Quantity should not be zero."), prompt::Icon::Information, kValidationMessage);
    return false;
}

bool frmSOSch::commitSchType(int row, const QString& text, bool moveOn)
{
    // An empty type is accepted and clears the cell; a name that ScheduleTypeCode does not know is
    // refused.
    if (!text.isEmpty() && ScheduleTypeCode(text).isEmpty()) {
        prompt::message(QStringLiteral("Schedule type is not correct."), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    Fg->setText(row, ColSchType, text);
    if (moveOn) {
        // Moving on always starts from the type column, whatever cell the cursor was in.
        Fg->moveTo(row, ColSchType);
        Fg->moveRight();
    }
    return true;
}

// ---- the period grid -------------------------------------------------------------------------

void frmSOSch::showPeriods()
{
    // The current Fg row becomes shownLine_ even when it has no product; open editors and the
    // picker are closed before the rows are cleared.
    const int line = Fg->row();
    shownLine_ = line;
    fgSch->hideEditors();
    hidePicker();
    fgSch->clearRows();
    if (!rowHasProduct(line))
        return;
    const std::vector<SchedulePeriod> periods = periods_.ofLine(line);
    // As in the item grid, the rows are the periods plus one blank row after them, counted from 1.
    fgSch->setRows(static_cast<int>(periods.size()) + 2);
    int r = 1;
    for (const SchedulePeriod& p : periods) {
        fgSch->setText(r, PrdColMonth, p.monthName);
        fgSch->setText(r, PrdColFrom, PeriodDateText(p.from));
        fgSch->setText(r, PrdColTo, PeriodDateText(p.to));
        fgSch->setText(r, PrdColQty, PlainNumber(p.qty));
        fgSch->setText(r, PrdColMonthNo, QString::number(p.month));
        fgSch->setText(r, PrdColKey, QString::number(p.key));
        ++r;
    }
}

PeriodRow frmSOSch::periodRowAt(int row) const
{
    PeriodRow p;
    p.monthName = fgSch->text(row, PrdColMonth);
    p.month = static_cast<int>(fgSch->number(row, PrdColMonthNo));
    p.fromText = fgSch->text(row, PrdColFrom);
    p.toText = fgSch->text(row, PrdColTo);
    p.qty = fgSch->number(row, PrdColQty);
    p.key = static_cast<int>(fgSch->number(row, PrdColKey));
    return p;
}

bool frmSOSch::StorePeriodRow(int row)
{
    // A row out of range, or no product line shown, is accepted without storing anything.
    if (row < 1 || row >= fgSch->rows() || !rowHasProduct(shownLine_))
        return true;
    const PeriodRow p = periodRowAt(row);
    if (p.month > 0) {
        if (const auto refusal = CheckPeriodRow(p, periods_, shownLine_)) {
            refusal->show();
            return false;
        }
        // The key the store gives is written to the row, where clearMonth and commitDatePicker
        // read it.
        const int key = periods_.store(p, shownLine_);
        fgSch->setText(row, PrdColKey, QString::number(key));
    }
    // The line's quantity is recomputed even for a row without a month, so it always equals its
    // stored periods' total.
    setQuantity(shownLine_, periods_.lineTotal(shownLine_));
    return true;
}

bool frmSOSch::periodKeysAllowed() const
{
    return editing() && rowHasProduct(shownLine_);
}

bool frmSOSch::mayOpenPeriodCell(int row, int col)
{
    // The month cell always opens. Any other cell opens only once a month is set, and otherwise
    // the cursor is sent back to that row's month.
    if (col == PrdColMonth || fgSch->number(row, PrdColMonthNo) > 0)
        return true;
    prompt::message(QStringLiteral("Please select the month first."), prompt::Icon::Information, kValidationMessage);
    fgSch->setFocus(Qt::OtherFocusReason);
    fgSch->moveTo(row, PrdColMonth);
    return false;
}

bool frmSOSch::commitMonth(int row, const QString& text, bool moveOn)
{
    if (text.isEmpty()) {
        clearMonth(row);
        return true;
    }
    // A month name that MonthNumber does not know gives 0 and is refused.
    const int month = MonthNumber(text);
    if (month == 0) {
        prompt::message(QStringLiteral("The following month not found.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, QStringLiteral("Informative message"));
        return false;
    }
    fgSch->setText(row, PrdColMonth, text);
    fgSch->setText(row, PrdColMonthNo, QString::number(month));
    if (moveOn) {
        fgSch->moveTo(row, PrdColMonth);
        fgSch->moveRight();
    }
    // With a month set, the grid keeps a blank row below for the next period.
    fgSch->ensureBlankRow();
    return true;
}

void frmSOSch::clearMonth(int row)
{
    // A period whose month is taken away is gone, however the list was left: kept in the store it
    // would still be saved and counted in the line's total.
    fgSch->setText(row, PrdColMonth, QString());
    fgSch->setText(row, PrdColMonthNo, QString());
    const int key = static_cast<int>(fgSch->number(row, PrdColKey));
    if (key > 0)
        periods_.removeKey(key);
    // Rows above the last are removed. The last row, the blank entry row, is only emptied from
    // From onward. For example, with periods at rows 1 and 2 and the blank at 3, clearing row 1
    // removes it, while clearing row 3 empties its cells.
    if (row < fgSch->rows() - 1)
        fgSch->removeLine(row);
    else
        for (int c = PrdColFrom; c < PrdColCount; ++c)
            fgSch->setText(row, c, QString());
}

bool frmSOSch::periodKey(QKeyEvent* e)
{
    // F3 stores the row and goes back to the item grid only if the row is accepted; the key is
    // always consumed.
    if (e->key() == Qt::Key_F3) {
        if (editing() && StorePeriodRow(fgSch->row()))
            Fg->setFocus(Qt::OtherFocusReason);
        return true;
    }
    const int col = fgSch->col();
    // Only the From and To columns take this path. Enter still goes to the grid, so it moves on by
    // the grid's rule.
    if ((col != PrdColFrom && col != PrdColTo) || isEnter(e))
        return false;
    const QChar key = ui::TypedChar(e);
    if (key.isNull())
        return false;
    // A typed character in a date cell is swallowed when period keys are not allowed, or on row 0.
    if (!periodKeysAllowed() || fgSch->row() < 1)
        return true;
    if (mayOpenPeriodCell(fgSch->row(), col))
        ShowDatePicker(key);
    return true;
}

void frmSOSch::ShowDatePicker(QChar key)
{
    const int row = fgSch->row();
    const int col = fgSch->col();
    const QString cell = fgSch->text(row, col);
    // Backspace (QChar(8)) on an empty date cell opens nothing.
    if (key == QChar(8) && cell.isEmpty())
        return;
    fgSch->hideEditors();
    // The picker starts at today and moves to the cell's date when that text parses.
    DTPFrTo->setDate(QDate::currentDate());
    if (const QDate d = PeriodDate(cell); d.isValid())
        DTPFrTo->setDate(d);
    pickerRow_ = row;
    pickerCol_ = col;
    // The picker covers the cell through its table index (row - 1), and is at least as tall as its
    // natural height.
    const QRect r = fgSch->visualRect(fgSch->model()->index(row - 1, col));
    DTPFrTo->setGeometry(r.left(), r.top(), r.width(), std::max(r.height(), DTPFrTo->sizeHint().height()));
    // Opened by the clerk for a date: taken by Enter, or when the picker is left.
    ui::MarkFieldUnchecked(DTPFrTo);
    DTPFrTo->show();
    DTPFrTo->raise();
    DTPFrTo->setFocus(Qt::OtherFocusReason);
    // The key that opened the picker is the first of the date typed.
    if (key.isDigit()) {
        // The digit is sent to the picker again as a key press, so it becomes the first digit
        // typed; other characters only open the picker.
        QKeyEvent first(QEvent::KeyPress, Qt::Key_0 + key.digitValue(), Qt::NoModifier, QString(key));
        QCoreApplication::sendEvent(DTPFrTo, &first);
    }
}

bool frmSOSch::commitDatePicker(bool moveOn)
{
    // With the picker hidden there is nothing to take, so a field check on it passes.
    if (!DTPFrTo->isVisible())
        return true;
    // A date still half typed that cannot be finished keeps the picker open.
    if (!DTPFrTo->finishTyping())
        return false;
    const QDate picked = DTPFrTo->date();
    const int key = static_cast<int>(fgSch->number(pickerRow_, PrdColKey));
    // The check is given the row's own key, and a clash with another period of this line keeps the
    // picker open and focused.
    if (PeriodDateTaken(picked, periods_, shownLine_, key)) {
        PeriodOverlapRefusal().show();
        DTPFrTo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    fgSch->setText(pickerRow_, pickerCol_, PeriodDateText(picked));
    hidePicker();
    // A field check (moveOn false) leaves the cursor on the date's cell, while Enter moves it one
    // cell to the right.
    if (!moveOn)
        return true;
    fgSch->setFocus(Qt::OtherFocusReason);
    fgSch->moveTo(pickerRow_, pickerCol_);
    fgSch->moveRight();
    return true;
}

void frmSOSch::hidePicker()
{
    if (DTPFrTo && DTPFrTo->isVisible())
        DTPFrTo->hide();
}

bool frmSOSch::pickerKey(QKeyEvent* e)
{
    // Enter is always consumed, even when the date is refused and the picker stays open.
    if (isEnter(e)) {
        commitDatePicker(true);
        return true;
    }
    // Escape while the picker is not being typed into closes it without taking the date.
    if (e->key() == Qt::Key_Escape && !DTPFrTo->isTyping()) {
        hidePicker();
        fgSch->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

bool frmSOSch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == DTPFrTo) {
        if (type == QEvent::ShortcutOverride) {
            // Escape closes the picker, not the window.
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->key() == Qt::Key_Escape && !DTPFrTo->isTyping()) {
                e->accept();
                return true;
            }
        } else if (type == QEvent::KeyPress) {
            if (pickerKey(static_cast<QKeyEvent*>(event)))
                return true;
        } else if (type == QEvent::FocusOut) {
            // The focus moved on by code, not by the clerk: nothing floats over the cell without
            // the focus. (Tab, a click or a save have taken the date already.)
            if (ui::LeavesOnFocusOut(DTPFrTo, static_cast<QFocusEvent*>(event)->reason())) {
                // The hide is put off to the next pass of the event loop, by which time the focus
                // has settled. The QPointer skips it if the picker is gone, already hidden, or
                // holds the focus again.
                QPointer<QWidget> guard(DTPFrTo);
                QTimer::singleShot(0, this, [this, guard] {
                    if (!guard || !guard->isVisible() || guard->hasFocus()
                        || guard->isAncestorOf(QApplication::focusWidget()))
                        return;
                    hidePicker();
                    // If nothing holds the focus after the hide, the period grid takes it back.
                    if (!QApplication::focusWidget() && fgSch->isEnabled())
                        fgSch->setFocus(Qt::OtherFocusReason);
                });
            }
        }
    } else if (watched == fgSch && type == QEvent::KeyPress) {
        if (periodKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == Fg) {
        if (type == QEvent::FocusIn) {
            // A click on the item grid leaves the period grid first, storing its row as Tab does (a
            // refused row keeps the focus there): the periods shown stay until that is decided,
            // and the click's move to another line shows that line's periods then.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
                showPeriods();
        } else if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            // F3 on the item grid is always consumed, but moves to the periods only while the
            // period grid is enabled.
            if (editing() && fgSch->isEnabled())
                fgSch->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    // Events not consumed above still reach the frame's own filter.
    return DocumentWindow::eventFilter(watched, event);
}

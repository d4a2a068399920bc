/*
 * Implements the sales invoice window for the Sales161 and Sales165 kinds on top of
 * DocumentWindow. It builds the header, grid and footer controls, fills their lists, and moves
 * data between the controls and an Invoice value. invoice() reads the whole window into an
 * Invoice, which the line rules, the footer engine, the challan, order and link loads,
 * ValidateInvoice and the store work on. showLoaded, showLines, showFooter and ShowDocument write
 * the results back. writingFooter_ keeps the window's own writes from triggering footer
 * recomputation, and edited_ tells the engine which footer box the user typed in. c_ gives each
 * column's index for the kind, negative where the kind has no such column.
 */
#include "InvoiceWindow.h"

#include "Format.h"
#include "Globals.h"
#include "InvoiceLookups.h"
#include "InvoiceStore.h"
#include "InvoiceWidgets.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "Settings.h"
#include "lookups/DocumentKinds.h"
#include "lookups/LastDocValue.h"
#include "lookups/ProductLookups.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>

using namespace invoiceui;

namespace {

const QString kCaption = QStringLiteral("Sales Invoice");
// A stored invoice made from links shows three blanks before "(Linked)", a link load two.
const QString kCaptionShownLinked = QStringLiteral("Sales Invoice   (Linked)");
const QString kCaptionLinked = QStringLiteral("Sales Invoice  (Linked)");
// Caption of the not-found messages for a product or unit picked by name.
const QString kInformative = QStringLiteral("Informative message");

} // namespace

// ---- construction ----------------------------------------------------------------------------

InvoiceWindow::InvoiceWindow(InvoiceKind kind, const InvoiceSettings& settings, QWidget* parent)
    : DocumentWindow(DocIdOf(kind), kCaption,
                     {QStringLiteral("Do you want to add new Sales bill?"), QStringLiteral("Last Bill of the series"),
                      QStringLiteral("First Bill of the series"), QStringLiteral("Search Bill")},
                     parent),
      settings_(settings), kind_(kind), c_(kind == InvoiceKind::Sales165 ? kColumns165 : kColumns161),
      store_(std::make_unique<InvoiceStore>())
{
    // Only creates the controls. Wiring happens later in finishWindow and SetupGrids, which
    // dereference these pointers and so must run after construction.
    createHeaderControls();
    createGrid();
    createFooterControls();
}

InvoiceWindow::~InvoiceWindow() = default;

void InvoiceWindow::createHeaderControls()
{
    TxtDueDays = box(this, "TxtDueDays", 50);
    DTPDueDate = picker(this, "DTPDueDate");
    TxtDCNo = box(this, "TxtDCNo", 100);
    DTPDCDate = picker(this, "DTPDCDate");
    CmdLink = new QPushButton(QStringLiteral("Load from Lin&k"), this);
    CmdLink->setObjectName(QStringLiteral("CmdLink"));
    TxtParty = box(this, "TxtParty", 80);
    CboParty = list(this, "CboParty");
    TxtCnge = box(this, "TxtCnge", 80);
    CboCnge = list(this, "CboCnge");
    lblCnge = labelled(this, "lblCnge", QStringLiteral("Consignee"), TxtCnge);
    TxtCustCode = box(this, "TxtCustCode", 80);
    CboCustName = list(this, "CboCustName");
    lblCust = labelled(this, "lblCust", QStringLiteral("Customer"), TxtCustCode);
    TxtOrderNo = box(this, "TxtOrderNo", 110);
    lblOrdNo = labelled(this, "lblOrdNo", QStringLiteral("Order No"), TxtOrderNo);
    DTPOrderDate = picker(this, "DTPOrderDate");
    lblOrdDate = labelled(this, "lblOrdDate", QStringLiteral("Order Date"), DTPOrderDate);
    TxtJW = box(this, "TxtJW", 110);
    lblJW = labelled(this, "lblJW", QStringLiteral("JobName"), TxtJW);
    TxtColor = box(this, "TxtColor");
    lblClr = labelled(this, "lblClr", QStringLiteral("Color"), TxtColor);
    TxtLRNo = box(this, "TxtLRNo", 110);
    lblLRNo = labelled(this, "lblLRNo", QStringLiteral("LR No"), TxtLRNo);
    DTPLRDate = picker(this, "DTPLRDate");
    lblLRDate = labelled(this, "lblLRDate", QStringLiteral("LR Date"), DTPLRDate);
    CboExGood = list(this, "CboExGood");
    lblExGd = labelled(this, "lblExGd", QStringLiteral("Name of Excisable Goods"), CboExGood);
    txtDutyRate = numberBox(this, "txtDutyRate", 70);
    lblDutyRate = labelled(this, "lblDutyRate", QStringLiteral("Duty Rate"), txtDutyRate);
    TxtDestination = box(this, "TxtDestination");
    lblDestination = labelled(this, "lblDestination", QStringLiteral("Destination"), TxtDestination);
    txtVehNo = box(this, "txtVehNo", 110);
    lblVehNo = labelled(this, "lblVehNo", QStringLiteral("Vehicle No"), txtVehNo);
    ChkUpStk = new QCheckBox(QStringLiteral("Don't Update Stock"), this);
    ChkUpStk->setObjectName(QStringLiteral("ChkUpStk"));
    DTPIssDate = picker(this, "DTPIssDate");
    lblIssDate = labelled(this, "lblIssDate", QStringLiteral("Date of Invoice"), DTPIssDate);
    DTPIssTime = timePicker(this, "DTPIssTime");
    lblIssTime = labelled(this, "lblIssTime", QStringLiteral("Time of Invoice"), DTPIssTime);
    DTPRemDate = picker(this, "DTPRemDate");
    lblRemDate = labelled(this, "lblRemDate", QStringLiteral("Date of removal"), DTPRemDate);
    DTPRemTime = timePicker(this, "DTPRemTime");
    lblRemTime = labelled(this, "lblRemTime", QStringLiteral("Time of removal"), DTPRemTime);
    CmbSTaxType = new QComboBox(this);
    CmbSTaxType->setObjectName(QStringLiteral("CmbSTaxType"));
    txtRmk = new QPlainTextEdit(this);
    txtRmk->setObjectName(QStringLiteral("txtRmk"));
    // Tab leaves the remark instead of inserting a tab character, so keyboard order through the
    // header holds.
    txtRmk->setTabChangesFocus(true);
    txtRmk->setFixedHeight(52);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFrameShape(QFrame::Box);
    lblNote->setWordWrap(true);
    QFont bold = lblNote->font();
    bold.setBold(true);
    lblNote->setFont(bold);
}

void InvoiceWindow::createGrid()
{
    Fg = new ui::LineGrid(this);
    Fg->setObjectName(QStringLiteral("Fg"));
    Fg->setMinimumHeight(150);
    // The three lists are created here but become grid cell editors only in wireGrid.
    CboPrd = list(this, "CboPrd");
    CboPack = list(this, "CboPack");
    CboUnit = list(this, "CboUnit");
}

void InvoiceWindow::createFooterControls()
{
    // The caption of the additional column comes from the settings passed at construction and is
    // not refreshed later.
    lblAdCol = labelled(this, "lblAdCol", settings_.addColumnCaption);
    lblAdColVal = amountLabel(this, "lblAdColVal", 80);
    LblGross = amountLabel(this, "LblGross");
    TxtDiscRate = numberBox(this, "TxtDiscRate", 60);
    TxtDiscVal = numberBox(this, "TxtDiscVal");
    txtPackRate = numberBox(this, "txtPackRate", 60);
    txtPackVal = numberBox(this, "txtPackVal");
    lblExcVal = amountLabel(this, "lblExcVal");
    lblExc = labelled(this, "lblExc", QStringLiteral("Excise Duty"), lblExcVal);
    TxtETRate = numberBox(this, "TxtETRate", 60);
    TxtETVal = numberBox(this, "TxtETVal");
    lblET = labelled(this, "lblET", QStringLiteral("Edu.Cess."), TxtETRate);
    lblSubTot1 = amountLabel(this, "lblSubTot1");
    lblSubTot2 = amountLabel(this, "lblSubTot2");
    txtTaxOn = numberBox(this, "txtTaxOn", 60);
    lblTaxOn = labelled(this, "lblTaxOn", QStringLiteral("Tax on %"), txtTaxOn);
    // The same radio reads VAT on 165 and STax on 161, each with its own mnemonic. readFooter
    // treats both as SalesTaxOption::Vat.
    optSTax = new QRadioButton(kind_ == InvoiceKind::Sales165 ? QStringLiteral("&VAT") : QStringLiteral("STa&x"), this);
    optSTax->setObjectName(QStringLiteral("optSTax"));
    TxtSTaxRate = numberBox(this, "TxtSTaxRate", 60);
    TxtSTaxVal = numberBox(this, "TxtSTaxVal");
    optCST = new QRadioButton(QStringLiteral("C.S.&T."), this);
    optCST->setObjectName(QStringLiteral("optCST"));
    TxtAORate = numberBox(this, "TxtAORate", 60);
    TxtAOVal = numberBox(this, "TxtAOVal");
    txtSurRate = numberBox(this, "txtSurRate", 60);
    txtSurVal = numberBox(this, "txtSurVal");
    txtTOTRate = numberBox(this, "txtTOTRate", 60);
    txtTOTVal = numberBox(this, "txtTOTVal");
    txtTransIns = numberBox(this, "txtTransIns");
    TxtRound = numberBox(this, "TxtRound");
    LblNet = amountLabel(this, "LblNet", 110);
    QFont big = LblNet->font();
    big.setBold(true);
    LblNet->setFont(big);
    // Hidden from the start and never shown: they still hold values the engine and the save use.
    for (QWidget* w : std::initializer_list<QWidget*>{txtPackRate, lblSubTot1, lblSubTot2, txtTransIns})
        w->hide();
}

// fields is the order the caller supplies. The header and footer are wired before initWindow
// receives it, so their field checks exist first.
void InvoiceWindow::finishWindow(std::vector<QWidget*> fields)
{
    wireHeader();
    wireFooter();
    // Load from Link comes last, so that Enter through the header never presses it.
    fields.push_back(CmdLink);
    initWindow(fields);
}

// ---- settings, lists and reset ---------------------------------------------------------------

void InvoiceWindow::setColumnHeaders(const QStringList& captions)
{
    // Pads the captions with empty headers up to c_.count, so the hidden columns past the captions
    // still exist. For example, 18 captions for 25 columns add 7 blanks.
    QStringList headers = captions;
    while (headers.size() < c_.count)
        headers << QString();
    Fg->setColumns(headers);
}

void InvoiceWindow::SetupGrids()
{
    setupGridColumns();
    // An invoice drawn from links may hold thousands of lines: the serial shows four digits whole
    // (the text and the margins the grid's cells draw around it, and the grid line).
    const int margin = Fg->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Fg) + 1;
    const int serial = Fg->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 2 * margin + 2;
    // Only widens: a serial column already wider than four digits keeps its width.
    Fg->setColumnWidth(0, std::max(Fg->columnWidth(0), serial));
    wireGrid();
}

void InvoiceWindow::wireGrid()
{
    // The product list writes its id into prdId and the unit list into unitId. Packing has no id
    // column here; SetLinePacking fills packId itself.
    Fg->setKeyColumn(c_.prdId);
    Fg->setListEditor(c_.name, CboPrd, c_.prdId);
    Fg->setListEditor(c_.packing, CboPack);
    Fg->setListEditor(c_.unit, CboUnit, c_.unitId);
    Fg->setDeleteColumns({c_.code, c_.name});
    // Every column from prdId to the end is hidden. Only the columns before prdId are visible,
    // while lineAt and invoice() still read the hidden ones.
    for (int c = c_.prdId; c < c_.count; ++c)
        Fg->setColumnHidden(c, true);
    // The figure columns get right-aligned headers. A column the kind lacks has a negative index
    // and is skipped.
    for (int c : {c_.packNos, c_.qty, c_.rate, c_.addRate, c_.addVal, c_.assValue, c_.exRate, c_.duty, c_.amount})
        if (c >= 0)
            if (QTableWidgetItem* h = Fg->horizontalHeaderItem(c))
                h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Fg->horizontalHeader()->setStretchLastSection(false);

    for (QComboBox* c : {CboPrd, CboPack, CboUnit})
        ui::RefuseApostrophe(c);
    for (QLabel* l : {LblGross, LblNet, lblExcVal})
        ui::SetTag(l, QStringLiteral("val"));

    // The grid asks the window through these callbacks. Keys are handled only while
    // gridKeysIgnored is false, and an editor opens only if mayOpenCell allows it. Each committed
    // cell goes through CheckGridCell with the editor's text, each row left through CheckGridRow,
    // and each list choice through commitList.
    Fg->setKeysAllowed([this] { return !gridKeysIgnored(); });
    Fg->setEditorGate([this](int row, int col) { return mayOpenCell(row, col); });
    Fg->setCellCheck([this](int col) { return CheckGridCell(Fg->row(), col, Fg->textEditor()->text()); });
    Fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    Fg->setListCommit([this](int row, int col, QComboBox* l, bool moveOn) { return commitList(row, col, l->currentText(), moveOn); });
    // A removed row changes the totals, so the footer is recomputed at once.
    connect(Fg, &ui::LineGrid::rowRemoved, this, [this] { ComputeTotals(); });
    // The window filters the grid's key presses so that Enter is handled by gridEnter.
    Fg->installEventFilter(this);
    Fg->clearRows();
}

void InvoiceWindow::FillLists()
{
    // Every list is cleared before it is refilled, so calling FillLists again does not duplicate
    // entries.
    CmbSTaxType->clear();
    for (const SalesTaxKind& k : kSalesTaxKinds)
        ui::AddItem(CmbSTaxType, QString::fromLatin1(k.name), k.number);
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboPrd, CboPack, CboExGood, CboUnit})
        c->clear();
    // Without a master connection only the sales-tax kinds are filled. fillOwnLists still runs.
    if (gcnMaster) {
        db::Connection& m = *gcnMaster;
        for (const auto& e : PartyList(m, gNewId, PartyGroupTypes))
            ui::AddItem(CboParty, e.text, e.id);
        // Consignee and customer lists offer what their look-ups accept.
        for (const auto& e : PartyList(m, gNewId, ConsigneeGroupTypes)) {
            ui::AddItem(CboCnge, e.text, e.id);
            ui::AddItem(CboCustName, e.text, e.id);
        }
        for (const auto& e : ProductList(m, gNewId))
            ui::AddItem(CboPrd, e.text, e.id);
        // The packing list holds texts without ids. SetLinePacking looks the id up by packing type
        // when one is chosen.
        for (const auto& e : PackingList(m))
            CboPack->addItem(e.text);
        // The first packing is preselected when there is any.
        if (CboPack->count() > 0)
            CboPack->setCurrentIndex(0);
        for (const auto& e : ExcisableGoodsList(m))
            ui::AddItem(CboExGood, e.text, e.id);
        // The 165 unit list starts with an empty entry, so that a unit can be taken away.
        if (kind_ == InvoiceKind::Sales165)
            ui::AddItem(CboUnit, QString(), 0);
        for (const auto& e : UnitList(m))
            ui::AddItem(CboUnit, e.text, e.id);
    }
    fillOwnLists();
}

void InvoiceWindow::SetFieldLimits()
{
    TxtOrderNo->setMaxLength(12);
    TxtDocNo->setMaxLength(8);
    TxtDocPrefix->setMaxLength(20);
    TxtDCNo->setMaxLength(20);
    TxtLRNo->setMaxLength(20);
    txtVehNo->setMaxLength(20);
    // Due days stay within what a date can carry.
    TxtDueDays->setMaxLength(5);
}

void InvoiceWindow::LoadSettings()
{
    // Default dates come first, then the layout, then this kind's validity rule. Its strict flag
    // is what ValidateDocument passes on, and its note is shown in lblNote.
    SetDefaultDates(this);
    applyLayout();
    const DocValidity v = ReadDocValid(gNewId, DocTypeSP, DocIdOf(kind_));
    strictFields_ = v.strict;
    lblNote->setText(v.note);
}

void InvoiceWindow::writeQuietly(QLineEdit* b, const QString& text)
{
    // Saves and restores the flag instead of clearing it. A call made while showFooter or
    // ShowDocument is already writing leaves the flag set until they finish.
    const bool was = writingFooter_;
    writingFooter_ = true;
    b->setText(text);
    writingFooter_ = was;
}

void InvoiceWindow::setFooterRates(double vat, double cst, double duty, double surcharge, double tot, double cess)
{
    // Each rate is written quietly, so neither footerChanged nor dutyRateChanged (which both test
    // writingFooter_) recomputes during the fill.
    writeQuietly(TxtSTaxRate, money(vat));
    writeQuietly(TxtAORate, money(cst));
    writeQuietly(txtDutyRate, money(duty));
    writeQuietly(txtSurRate, money(surcharge));
    writeQuietly(txtTOTRate, money(tot));
    writeQuietly(TxtETRate, money(cess));
}

void InvoiceWindow::resetFields()
{
    // Grid editors are closed before the rows and fields are reset.
    Fg->hideEditors();
    CboCnge->setEditText(QString());
    CboCustName->setEditText(QString());
    CboParty->setEditText(QString());
    // The chosen ids live in these tags, and invoice() reads the ids from them, so they are
    // cleared along with the texts.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, TxtCustCode, TxtCnge, TxtDCNo, TxtOrderNo})
        ui::SetTag(w, QString());

    // Footer typing state goes back to nothing edited, with the engine's initial last values.
    edited_ = FooterNone;
    posted_ = InvoicePostedIds{};
    partyActId_ = 0;
    shownPartyActId_ = 0;
    agQDefId_ = 0;
    optSTax->setChecked(true);
    lastValue_ = InvoiceFooter::filledLastValues();
    isLinkedDoc_ = false;
    linkRowsLoaded_ = false;
    fillingFromLink_ = false;
    accounts_.reset();
    stockBoxLocked_ = false;
    drawnOn_ = false;
    sttsId_ = kSttsIdNormal;
    const int kindAt = CmbSTaxType->findData(QVariant::fromValue<qlonglong>(kDefaultSalesTaxKind));
    // Falls back to combo index 7 when the default kind is not in the list.
    CmbSTaxType->setCurrentIndex(kindAt >= 0 ? kindAt : 7);
    // Issue and removal times are truncated to the minute, matching the HH:mm editors and the
    // minute comparison in the validation.
    const QTime now = QTime::currentTime();
    DTPIssTime->setTime(QTime(now.hour(), now.minute()));
    DTPRemTime->setTime(QTime(now.hour(), now.minute()));
    // Fields owned by the kind are reset after the shared ones, and then the plain caption is
    // restored.
    resetOwnFields();
    setWindowTitle(kCaption);
}

void InvoiceWindow::enableFields(Mode mode)
{
    // Only New and Edit enable the editable fields. Shown and Idle disable them all.
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    std::vector<QWidget*> fields{TxtDueDays,   DTPDueDate, TxtDCNo,    DTPDCDate,   TxtParty,     CboParty,
                                 TxtCnge,      CboCnge,    TxtCustCode, CboCustName, TxtOrderNo,  DTPOrderDate,
                                 TxtJW,        TxtColor,   TxtLRNo,    DTPLRDate,   CboExGood,    txtDutyRate,
                                 TxtDestination, txtVehNo, ChkUpStk,   DTPIssDate,  DTPIssTime,   DTPRemDate,
                                 DTPRemTime,   CmbSTaxType, txtRmk,    TxtDiscRate, TxtDiscVal,   txtPackVal,
                                 TxtETRate,    TxtETVal,   txtTaxOn,   optSTax,     TxtSTaxRate,  TxtSTaxVal,
                                 optCST,       TxtAORate,  TxtAOVal,   txtSurRate,  txtSurVal,    txtTOTRate,
                                 txtTOTVal,    TxtRound};
    for (QWidget* w : ownEditableFields())
        fields.push_back(w);
    for (QWidget* w : fields)
        w->setEnabled(editing);
    // A stored invoice on show scrolls its lines; its keys are ignored.
    Fg->setEnabled(mode != Mode::Idle);
    // A challan bill has its lines already: nothing more is drawn into it.
    CmdLink->setEnabled(mode == Mode::New && !(ui::TagId(TxtDCNo) > 0));
    // A stock box locked by a challan or link load stays disabled even while editing.
    if (editing && stockBoxLocked_)
        ChkUpStk->setEnabled(false);
    // An invoice made from links keeps its party and date; so does one a later document drew on.
    if ((editing && isLinkedDoc_) || (mode == Mode::Edit && drawnOn_)) {
        DTPDate->setEnabled(false);
        TxtParty->setEnabled(false);
        CboParty->setEnabled(false);
    }
}

// ---- header look-ups ---------------------------------------------------------------------------

void InvoiceWindow::wireHeader()
{
    for (QLineEdit* b : {TxtParty, TxtCnge, TxtCustCode, TxtDCNo, TxtOrderNo, TxtJW, TxtColor})
        ui::RefuseApostrophe(b);
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboExGood})
        ui::RefuseApostrophe(c);
    // Due days take digits, typed or pasted; a due date before the invoice date still shows its
    // negative number of days.
    ui::DigitsOnly(TxtDueDays);
    // Both the combo and its line edit are filtered, so eventFilter can drop typing into the party
    // while the invoice is linked.
    CboParty->installEventFilter(this);
    CboParty->lineEdit()->installEventFilter(this);

    // Each pair ties a code box to a name list with its two not-found messages. Only the party
    // pair sets partyActId_ on every look-up and calls partyChosen when one is taken.
    party_ = {TxtParty, CboParty, QStringLiteral("There is no party with this code."),
              QStringLiteral("There is no party with this name.")};
    party_.lookedUp = [this](long actId) { partyActId_ = actId; };
    party_.taken = [this](long actId) { partyChosen(actId); };
    consignee_ = {TxtCnge, CboCnge, QStringLiteral("There is no consignee with this code."),
                  QStringLiteral("There is no consignee with this name.")};
    customer_ = {TxtCustCode, CboCustName, QStringLiteral("There is no customer with this code."),
                 QStringLiteral("There is no customer with this name.")};
    // The consignee and customer look up in ConsigneeGroupTypes, the same groups FillLists offers
    // in their lists.
    for (AccountBoxes::Pair* p : {&consignee_, &customer_}) {
        p->types = &ConsigneeGroupTypes;
        p->refusalEmptiesPair = false;
        p->declineAlwaysEmptiesCode = true;
        // A challan or an order loaded brings its own customer (the party, often), which the
        // consignee rule would refuse as typed.
        p->takesWhatTheWindowSet = true;
    }
    // Each box's check is the named look-up. The DC and order boxes' checks are the challan and
    // order loads themselves.
    ui::SetFieldCheck(TxtParty, [this] { return SetPartyByCode(); });
    ui::SetFieldCheck(CboParty, [this] { return SetPartyByName(); });
    ui::SetFieldCheck(TxtCnge, [this] { return SetAccountByCode(false); });
    ui::SetFieldCheck(CboCnge, [this] { return SetAccountByName(false); });
    ui::SetFieldCheck(TxtCustCode, [this] { return SetAccountByCode(true); });
    ui::SetFieldCheck(CboCustName, [this] { return SetAccountByName(true); });
    ui::SetFieldCheck(CboExGood, [this] { return CheckExcisableGoods(); });
    ui::SetFieldCheck(TxtDCNo, [this] { return LoadFromChallan(); });
    ui::SetFieldCheck(TxtOrderNo, [this] { return LoadFromOrderNo(); });
    connectReadingCommand(CmdLink, [this] { LoadFromLink(); });

    // The invoice and removal dates follow the invoice date; due days and due date follow each
    // other. A date kept inside the year is the frame's business.
    connect(DTPDate, &ui::DatePicker::dateChanged, this, [this](const QDate& d) {
        // Issue and removal dates are set on every change of the invoice date, including the
        // window's own fills and a date moved by the validation.
        DTPIssDate->setDate(d);
        DTPRemDate->setDate(d);
        // The save stores the due days, which a reopened invoice counts from its date: the due date
        // shown is that one, no due days counting as none.
        if (d.isValid())
            DTPDueDate->setDate(d.addDays(static_cast<qint64>(ValNumber(TxtDueDays->text()))));
    });
    // Only what the user changes moves the other: the window's own fills set both.
    connect(DTPDueDate, &ui::DatePicker::dateChanged, this, [this](const QDate& due) {
        // The focus test tells a user change from the window's own setDate. Blocking TxtDueDays
        // keeps its handler from answering. For example, a date of 01/04 with a due date of 15/04
        // writes 14, and a due date before the date writes a negative number.
        if (!due.isValid() || DTPDate->isNull() || !DTPDueDate->hasFocus())
            return;
        const QSignalBlocker quiet(TxtDueDays);
        TxtDueDays->setText(QString::number(DTPDate->date().daysTo(due)));
    });
    // textEdited comes only from the user, so no focus test is needed. The due date's signals are
    // blocked so its handler does not rewrite the days. For example, "30" on 10/04 gives a due
    // date of 10/05.
    connect(TxtDueDays, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (DTPDate->isNull())
            return;
        const QSignalBlocker quiet(DTPDueDate);
        DTPDueDate->setDate(DTPDate->date().addDays(static_cast<qint64>(ValNumber(text))));
    });
}

// The party by code and by name: an invoice made from links keeps its party. Every look-up sets
// the party id the product checks read, even for an account the invoice then refuses.
bool InvoiceWindow::SetPartyByCode()
{
    return accounts_.SetAccountByCode(party_);
}

bool InvoiceWindow::SetPartyByName()
{
    // While sttsId_ is kSttsIdLinked the name check passes without a look-up, so the party stays
    // as loaded. eventFilter also drops typing there.
    return sttsId_ == kSttsIdLinked || accounts_.SetAccountByName(party_);
}

bool InvoiceWindow::SetAccountByCode(bool customer)
{
    // true chooses the customer pair and false the consignee pair. Both name overloads follow the
    // same rule.
    return accounts_.SetAccountByCode(customer ? customer_ : consignee_);
}

bool InvoiceWindow::SetAccountByName(bool customer)
{
    return accounts_.SetAccountByName(customer ? customer_ : consignee_);
}

bool InvoiceWindow::CheckExcisableGoods()
{
    return CheckFindOrAdd(CboExGood, FindOrAddMaster::ExcisableGoods);
}

bool InvoiceWindow::CheckFindOrAdd(QComboBox* list, FindOrAddMaster table)
{
    const QString text = list->currentText();
    // An empty list is accepted with its tag cleared. Only the strict validation can then require
    // the goods.
    if (text.isEmpty()) {
        ui::SetTag(list, QString());
        return true;
    }
    // Without a master connection the field is refused, so the user cannot leave it with a name.
    if (!gcnMaster)
        return false;
    long id = MasterIdByName(*gcnMaster, table, text);
    // The tag is set even to a non-positive id. A declined add therefore leaves the list tagged as
    // not found, and invoice() reports exGoodId <= 0.
    ui::SetTagId(list, id);
    if (id > 0)
        return true;
    if (prompt::question(MasterNotFoundText(table) + QStringLiteral("\nDo you want add new one? "),
                         prompt::Buttons::YesNo, QString())
        != prompt::Answer::Yes)
        return false;
    // A failed add refuses the field. A successful one tags the list, appends the name with its id
    // and selects it.
    id = AddMasterName(*gcnMaster, table, text);
    if (id <= 0)
        return false;
    ui::SetTagId(list, id);
    ui::AddItem(list, text, id);
    list->setCurrentIndex(list->count() - 1);
    return true;
}

// ---- loads from a challan, an order and links ------------------------------------------------------

// What a load filled in: the header references, the lines with a blank entry row, the footer.
void InvoiceWindow::showLoaded(const Invoice& v)
{
    ui::SetTagId(TxtDCNo, v.dcSpId);
    TxtDCNo->setText(v.dcNo);
    DTPDCDate->setDate(v.dcDate);
    ui::SetTagId(TxtOrderNo, v.orderId);
    TxtOrderNo->setText(v.orderNo);
    DTPOrderDate->setDate(v.orderDate);
    TxtParty->setText(v.partyCode);
    CboParty->setEditText(v.partyName);
    ui::SetTagId(TxtParty, v.partyId);
    // partyChosen runs only when the loaded party differs from the current one. Loading for the
    // same party keeps what partyChosen already set.
    if (v.partyId != partyActId_) {
        partyActId_ = v.partyId;
        partyChosen(v.partyId);
    }
    TxtCnge->setText(v.consigneeCode);
    CboCnge->setEditText(v.consigneeName);
    ui::SetTagId(TxtCnge, v.consigneeId);
    TxtCustCode->setText(v.customerCode);
    CboCustName->setEditText(v.customerName);
    ui::SetTagId(TxtCustCode, v.customerId);
    TxtJW->setText(v.jobWork);
    TxtColor->setText(v.color);
    TxtLRNo->setText(v.lrNo);
    DTPLRDate->setDate(v.lrDate);
    txtVehNo->setText(v.vehicleNo);
    showOwnFields(v);
    // false: loaded lines keep their link ids, balance and base rate, and empty counts stay blank.
    showLines(v.lines, false);
    // Called with refused false, so every box except the one named by the loaded footer's edited
    // code is rewritten.
    showFooter(v.footer);
}

bool InvoiceWindow::LoadFromChallan()
{
    // Without load sources nothing can be loaded, and the DC box is accepted as typed.
    const auto sources = OpenInvoiceLoadSources();
    if (!sources)
        return true;
    // The load works on a copy of the window's invoice. Changes appear only through showLoaded or
    // showLines below.
    Invoice inv = invoice();
    const std::size_t before = inv.lines.size();
    const InvoiceNumberLoad r = LoadInvoiceFromChallan(inv, settings_, *sources);
    if (r.notice)
        r.notice->show();
    switch (r.outcome) {
    case InvoiceNumberLoad::Outcome::NotFound:
        // Clearing the tag re-opens the code and name cells (mayOpenCell) and the link button in
        // New mode (enableFields), which a challan tag closes.
        ui::SetTagId(TxtDCNo, 0);
        // Only a summary line taken away changes the grid; passing through the box leaves it alone.
        if (inv.lines.size() != before) {
            // Only a changed line count redraws. Passing through an unknown number leaves the grid
            // and footer as they were.
            showLines(inv.lines, false);
            showFooter(inv.footer);
        }
        return true;
    case InvoiceNumberLoad::Outcome::Loaded:
        showLoaded(inv);
        // The challan moved the stock: the invoice moves none, and takes no other lines.
        CmdLink->setEnabled(false);
        applyStockBox(StockBoxRule::TickAndLock);
        return true;
    // Other outcomes keep whatever tag the load left. The box is accepted unless the result keeps
    // the focus in it.
    default:
        ui::SetTagId(TxtDCNo, inv.dcSpId);
        return !r.keepsFocus();
    }
}

bool InvoiceWindow::LoadFromOrderNo()
{
    const auto sources = OpenInvoiceLoadSources();
    if (!sources)
        return true;
    Invoice inv = invoice();
    // The copy question is only offered to the load as a callback. Whether and when it is asked is
    // the load's business.
    const InvoiceNumberLoad r = LoadInvoiceFromOrder(inv, settings_, *sources, [] {
        return prompt::question(QStringLiteral("Do you want to copy sales order into this sales invoice?"),
                                prompt::Buttons::YesNo, QStringLiteral("Confirmation message"))
            == prompt::Answer::Yes;
    });
    if (r.notice)
        r.notice->show();
    // On any outcome but Loaded, only the order tag is taken from the load.
    if (r.outcome == InvoiceNumberLoad::Outcome::Loaded)
        showLoaded(inv);
    else
        ui::SetTagId(TxtOrderNo, inv.orderId);
    return !r.keepsFocus();
}

void InvoiceWindow::LoadFromLink()
{
    // A party refusal stops before anything is picked, and the focus goes back to the party code.
    if (const auto refusal = CheckInvoiceLinkParty(invoice())) {
        refusal->show();
        TxtParty->setFocus(Qt::OtherFocusReason);
        return;
    }
    const DocWindowServices& services = DocumentServices();
    gPickedId = 0;
    // A missing picker service counts as nothing picked.
    const long picked = services.pickLinkDefinition ? services.pickLinkDefinition(this, DocTypeSP, docId()) : 0;
    if (picked != 0) {
        // The picked definition is kept because ShowGrid passes agQDefId_ to FillInvoiceFromLinks.
        agQDefId_ = static_cast<int>(picked);
        if (services.selectPendingLines)
            services.selectPendingLines(this, picked, ui::TagId(TxtParty), DTPDate->date(), this);
        // linkRowsLoaded_ is tested after the selection. Only ShowGrid sets it, once some link
        // lines have been taken.
        if (linkRowsLoaded_)
            markLinked();
    }
    // The focus goes to the consignee whenever it can take it, whether or not a link was picked.
    if (TxtCnge->isVisibleTo(this) && TxtCnge->isEnabled())
        TxtCnge->setFocus(Qt::OtherFocusReason);
}

void InvoiceWindow::markLinked()
{
    // This caption has two blanks, the stored one three. sttsId_ = kSttsIdLinked makes
    // SetPartyByName pass and eventFilter drop party typing. isLinkedDoc_ locks the code, name and
    // amount cells, and on 161 puts the rate behind the password.
    setWindowTitle(kCaptionLinked);
    sttsId_ = kSttsIdLinked;
    isLinkedDoc_ = true;
    Fg->setFocus(Qt::OtherFocusReason);
    DTPDate->setEnabled(false);
    TxtParty->setEnabled(false);
    CboParty->setEnabled(false);
}

void InvoiceWindow::ShowGrid(const std::vector<SelectedPendingLine>& rows)
{
    const auto sources = OpenInvoiceLoadSources();
    if (!sources)
        return;
    Invoice inv = invoice();
    // fillingFromLink_ makes optionsIgnoreClicks true while the fill runs. It is cleared after the
    // fill whatever the outcome; an early return on missing sources never sets it.
    fillingFromLink_ = true;
    const InvoiceLinkFill r = FillInvoiceFromLinks(inv, rows, agQDefId_, settings_, *sources);
    if (r.notice)
        r.notice->show();
    if (r.applied) {
        // edited_ is reset so showFooter rewrites every footer box with the filled figures.
        edited_ = FooterNone;
        showLoaded(inv);
        // Once true, linkRowsLoaded_ stays true across later fills until resetFields.
        linkRowsLoaded_ = linkRowsLoaded_ || r.linesTaken;
        applyStockBox(r.stockBox);
    }
    fillingFromLink_ = false;
}

void InvoiceWindow::applyStockBox(StockBoxRule rule)
{
    // stockBoxLocked_ mirrors the lock, so enableFields keeps the box disabled when the mode
    // changes later.
    switch (rule) {
    case StockBoxRule::Unchanged:
        return;
    case StockBoxRule::TickAndLock:
        ChkUpStk->setChecked(true);
        ChkUpStk->setEnabled(false);
        stockBoxLocked_ = true;
        return;
    case StockBoxRule::UntickAndUnlock:
        ChkUpStk->setChecked(false);
        ChkUpStk->setEnabled(true);
        stockBoxLocked_ = false;
        return;
    }
}

// ---- footer ------------------------------------------------------------------------------------

QLineEdit* InvoiceWindow::footerBox(int code) const
{
    // showFooter's values array lists the figures in this same order and is indexed by code, so
    // these codes and that array must stay in step. The default nullptr answers any other code.
    switch (code) {
    case FooterDiscRate: return TxtDiscRate;
    case FooterDiscVal: return TxtDiscVal;
    case FooterVatRate: return TxtSTaxRate;
    case FooterVatVal: return TxtSTaxVal;
    case FooterSurRate: return txtSurRate;
    case FooterSurVal: return txtSurVal;
    case FooterPackRate: return txtPackRate;
    case FooterPackVal: return txtPackVal;
    case FooterTotRate: return txtTOTRate;
    case FooterTotVal: return txtTOTVal;
    case FooterCstRate: return TxtAORate;
    case FooterCstVal: return TxtAOVal;
    case FooterCessRate: return TxtETRate;
    case FooterCessVal: return TxtETVal;
    default: return nullptr;
    }
}

void InvoiceWindow::wireFooter()
{
    for (int code = 0; code < kFooterFieldCount; ++code) {
        QLineEdit* b = footerBox(code);
        // footerCodes_ lets eventFilter tell a footer box from any other watched object and find
        // its code.
        footerCodes_.insert(b, code);
        b->installEventFilter(this);
        // Only figure characters are accepted, typed or pasted.
        ui::TakeOnlyTyped(b, ui::FigureChar);
        // ui::LockedWhile consults footerLocked for this code, so the lock follows the chosen tax
        // and the current sub-total.
        ui::LockedWhile(b, [this, code] { return footerLocked(code); });
        // A paste tells which box the user is in as a key does; it comes before the change below.
        connect(b, &QLineEdit::textEdited, this, [this, code] { edited_ = code; });
        connect(b, &QLineEdit::textChanged, this, [this, code] { footerChanged(code); });
        // Leaving a box first refuses a figure beyond the bound. footerLeft then recomputes and
        // reformats it.
        ui::SetFieldCheck(b, [this, code, b] {
            if (!figureFits(b))
                return false;
            footerLeft(code);
            return true;
        });
    }
    // The duty rate is not a footer code: it has its own handlers and is left out of footerCodes_.
    ui::TakeOnlyTyped(txtDutyRate, ui::FigureChar);
    // The round-off may take the invoice down.
    ui::TakeOnlyTyped(TxtRound, [](QChar c) { return c == QLatin1Char('-') || ui::FigureChar(c); });
    connect(txtDutyRate, &QLineEdit::textChanged, this, [this] { dutyRateChanged(); });
    ui::SetFieldCheck(txtDutyRate, [this] {
        if (!figureFits(txtDutyRate))
            return false;
        ComputeTotals();
        // On leaving, the totals are recomputed and the rate is rewritten formatted. The blocker
        // keeps that rewrite away from dutyRateChanged.
        const QSignalBlocker quiet(txtDutyRate);
        txtDutyRate->setText(money(num(txtDutyRate)));
        return true;
    });
    ui::SetFieldCheck(TxtRound, [this] {
        if (!figureFits(TxtRound))
            return false;
        ComputeTotals();
        return true;
    });
    ui::SetFieldCheck(txtTaxOn, [this] {
        if (!figureFits(txtTaxOn))
            return false;
        // Tax on % marks the chosen tax's rate box as edited before computing. With neither radio
        // checked, edited_ keeps its value.
        if (optSTax->isChecked())
            edited_ = FooterVatRate;
        else if (optCST->isChecked())
            edited_ = FooterCstRate;
        ComputeTotals();
        return true;
    });
    // clicked comes only from a real click, and showFooter also blocks both radios, so setting the
    // option from data never reaches taxOptionClicked.
    connect(optSTax, &QRadioButton::clicked, this, [this] { taxOptionClicked(true); });
    connect(optCST, &QRadioButton::clicked, this, [this] { taxOptionClicked(false); });
}

// A footer box locked against typing: the VAT boxes while VAT is not chosen, the C.S.T. boxes while
// C.S.T. is not, the surcharge and TOT boxes while it is, a value without a sub-total to be a share
// of, the cess value without excise.
bool InvoiceWindow::footerLocked(int code) const
{
    const bool vat = optSTax->isChecked();
    const bool cst = optCST->isChecked();
    // lblSubTot2 is hidden but filled by the engine. For example, with C.S.T. chosen the VAT,
    // surcharge and TOT boxes are locked, the C.S.T. rate is open, and its value opens once the
    // sub-total is non-zero.
    const bool noSubTotal = num(lblSubTot2) == 0;
    switch (code) {
    case FooterVatRate: return !vat;
    case FooterVatVal: return !vat || noSubTotal;
    case FooterCstRate: return !cst;
    case FooterCstVal: return !cst || noSubTotal;
    case FooterSurRate:
    case FooterTotRate: return cst;
    case FooterSurVal:
    case FooterTotVal: return cst || noSubTotal;
    case FooterCessVal: return num(lblExcVal) == 0;
    default: return false;
    }
}

// A key in a footer box: which box the user is typing in, and the keys that are no typing. The
// characters a box takes are its typing rule, a paste's as well; a locked box takes no change.
void InvoiceWindow::footerKey(int code, QKeyEvent* e, bool& drop)
{
    // Delete marks the box as edited and lets the key through.
    if (e->key() == Qt::Key_Delete) {
        edited_ = code;
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool backspace = e->key() == Qt::Key_Backspace;
    const QString t = e->text();
    // typed covers Backspace and any key whose text starts with a printable character. Arrows, Tab
    // and bare modifiers carry none.
    const bool typed = backspace || (!t.isEmpty() && t.at(0).isPrint());
    // The TOT boxes (shown on 161) drop every key, Enter included, while C.S.T. is chosen.
    if (enter && optCST->isChecked() && (code == FooterTotRate || code == FooterTotVal)) {
        drop = true;
        return;
    }
    if (enter || !typed)
        return;  // Enter moves on (the window's rule); cursor keys edit nothing
    // A key the box refuses still tells which box the user is in.
    edited_ = code;
}

// Until the box is left, a figure beyond the bound typed into a footer box computes nothing.
bool InvoiceWindow::figureFits(QLineEdit* box) const
{
    // When the figure is beyond the bound, the notice is shown here and the caller stops.
    if (TypedFigureFits(box->text()))
        return true;
    FigureTooLarge().show();
    return false;
}

void InvoiceWindow::footerChanged(int code)
{
    // Only typing recomputes: the window's own writes, and the clearing of the window, do not.
    if (writingFooter_ || !footerBox(code)->hasFocus() || !TypedFigureFits(footerBox(code)->text()))
        return;
    // The engine gets the footer exactly as the boxes show it, with edited_ naming the box being
    // typed in.
    InvoiceFooter f;
    readFooter(f);
    // false means still typing. lastValue_ must be stored before ComputeTotals, because
    // ComputeTotals builds its invoice through readFooter, which reads lastValue_.
    if (!FooterBoxRecomputes(f, code, num(footerBox(code)), false))
        return;
    lastValue_ = f.lastValue;
    ComputeTotals();
}

void InvoiceWindow::footerLeft(int code)
{
    QLineEdit* b = footerBox(code);
    InvoiceFooter f;
    readFooter(f);
    // The same engine call with true for a box being left.
    if (FooterBoxRecomputes(f, code, num(b), true)) {
        lastValue_ = f.lastValue;
        ComputeTotals();
    }
    // The box is rewritten in money format whether or not anything recomputed. writeQuietly keeps
    // this from firing footerChanged.
    writeQuietly(b, money(num(b)));
}

bool InvoiceWindow::optionsIgnoreClicks() const
{
    // Clicks change nothing on a stored invoice while cmdEdit is enabled, nor during a link fill.
    return (!isNewDoc() && cmdEdit->isEnabled()) || fillingFromLink_;
}

double InvoiceWindow::productTaxRate(long prdId, const QDate& date, double base, int taxId) const
{
    // Returns 0 without a master connection, or after showing a database error, so callers always
    // get a number.
    if (!gcnMaster)
        return 0;
    try {
        return GetPrdTax(prdId, gNewId, date, base, taxId, TaxAsRate);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return 0;
    }
}

void InvoiceWindow::taxOptionClicked(bool vat)
{
    if (optionsIgnoreClicks())
        return;
    Invoice inv = invoice();
    // The rate is looked up for the first line's product only, with product 0 when there are no
    // lines, on sub-total 2 as the base.
    const long p1 = inv.lines.empty() ? 0 : inv.lines.front().prdId;
    const double rate = productTaxRate(p1, inv.docDate, inv.footer.subTot2, vat ? TaxSales : TaxCentralSales);
    const auto notice = ChooseSalesTax(inv, vat ? SalesTaxOption::Vat : SalesTaxOption::Cst, rate, settings_);
    if (notice)
        notice->show();
    // showFooter sets whichever option ChooseSalesTax settled on, with both radios' signals
    // blocked.
    showFooter(inv.footer);
}

void InvoiceWindow::dutyRateChanged()
{
    // Only typing recomputes, and only once there is a gross. With LblGross at 0 the typed rate
    // just stays in the box.
    if (writingFooter_ || !txtDutyRate->hasFocus() || num(LblGross) == 0 || !TypedFigureFits(txtDutyRate->text()))
        return;
    Invoice inv = invoice();
    const FooterOutcome o = ChangeDutyRate(inv, num(txtDutyRate), settings_);
    // ChangeDutyRate may change every line, so every line is rewritten at row index + 1.
    for (std::size_t i = 0; i < inv.lines.size(); ++i)
        putLine(static_cast<int>(i) + 1, inv.lines[i]);
    if (o.refusal)
        o.refusal->show();
    showFooter(inv.footer, o.refusal.has_value());
}

void InvoiceWindow::readFooter(InvoiceFooter& f) const
{
    // Every figure is read, the hidden packing rate, sub-totals and transport included, so the
    // engine sees exactly what the window holds.
    f.gross = num(LblGross);
    f.addColTotal = num(lblAdColVal);
    f.excise = num(lblExcVal);
    f.discRate = num(TxtDiscRate);
    f.discVal = num(TxtDiscVal);
    f.packRate = num(txtPackRate);
    f.packVal = num(txtPackVal);
    f.subTot1 = num(lblSubTot1);
    f.subTot2 = num(lblSubTot2);
    f.dutyRate = num(txtDutyRate);
    f.cessRate = num(TxtETRate);
    f.cessVal = num(TxtETVal);
    f.taxOn = num(txtTaxOn);
    // With neither radio checked the option is None.
    f.taxOption = optSTax->isChecked() ? SalesTaxOption::Vat
        : optCST->isChecked()          ? SalesTaxOption::Cst
                                       : SalesTaxOption::None;
    f.vatRate = num(TxtSTaxRate);
    f.vatVal = num(TxtSTaxVal);
    f.cstRate = num(TxtAORate);
    f.cstVal = num(TxtAOVal);
    f.surRate = num(txtSurRate);
    f.surVal = num(txtSurVal);
    f.totRate = num(txtTOTRate);
    f.totVal = num(txtTOTVal);
    f.transIns = num(txtTransIns);
    f.roundOff = num(TxtRound);
    f.net = num(LblNet);
    f.edited = edited_;
    f.lastValue = lastValue_;
}

// Writes what the footer engine (or a load) gives; the box the user is typing in keeps what was
// typed. After a refusal (a rate from a base of 0) a box whose figure did not change keeps its text
// as well.
void InvoiceWindow::showFooter(const InvoiceFooter& f, bool refused)
{
    // The flag stays set for the whole write, so no textChanged handler recomputes from these
    // setText calls.
    writingFooter_ = true;
    // For example, after a refusal a box showing "5." against a value of 5 keeps "5." rather than
    // becoming money(5).
    auto put = [refused](QLineEdit* b, double v) {
        if (refused && ValNumber(b->text()) == v)
            return;
        b->setText(money(v));
    };
    const std::array<double, kFooterFieldCount> values = {f.discRate, f.discVal,  f.vatRate,  f.vatVal,  f.surRate,
                                                          f.surVal,   f.packRate, f.packVal,  f.totRate, f.totVal,
                                                          f.cstRate,  f.cstVal,   f.cessRate, f.cessVal};
    for (int code = 0; code < kFooterFieldCount; ++code)
        if (code != f.edited)
            put(footerBox(code), values[static_cast<std::size_t>(code)]);
    // The duty rate box may be being typed in ("12."): it is rewritten only when its figure moved.
    if (num(txtDutyRate) != f.dutyRate)
        txtDutyRate->setText(money(f.dutyRate));
    // Labels and the round-off are always rewritten. They are not skipped for the edited box.
    LblGross->setText(money(f.gross));
    lblAdColVal->setText(money(f.addColTotal));
    lblExcVal->setText(money(f.excise));
    lblSubTot1->setText(money(f.subTot1));
    lblSubTot2->setText(money(f.subTot2));
    TxtRound->setText(money(f.roundOff));
    LblNet->setText(money(f.net));
    const QSignalBlocker quietVat(optSTax);
    const QSignalBlocker quietCst(optCST);
    if (f.taxOption == SalesTaxOption::Vat)
        optSTax->setChecked(true);
    else if (f.taxOption == SalesTaxOption::Cst)
        optCST->setChecked(true);
    writingFooter_ = false;
    // edited_ and lastValue_ take the engine's values, so the next readFooter carries them on.
    edited_ = f.edited;
    lastValue_ = f.lastValue;
}

void InvoiceWindow::ComputeTotals()
{
    // Runs the footer engine on the whole window, shows its refusal if any, and passes the refusal
    // on so unchanged boxes keep their text.
    Invoice inv = invoice();
    const FooterOutcome o = ::ComputeTotals(inv, settings_);
    if (o.refusal)
        o.refusal->show();
    showFooter(inv.footer, o.refusal.has_value());
}

double InvoiceWindow::netAmount() const
{
    return num(LblNet);
}

// ---- keys ----------------------------------------------------------------------------------------

bool InvoiceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are looked at. Everything else, and every key not consumed below, goes on
    // to DocumentWindow.
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        const bool typed = ke->key() == Qt::Key_Backspace || (!t.isEmpty() && t.at(0).isPrint());
        // A footer box may drop a key (the TOT boxes under C.S.T.). Typing into the party while
        // linked is swallowed, while navigation keys pass. Enter on the grid is consumed only when
        // gridEnter handled it.
        if (auto it = footerCodes_.constFind(watched); it != footerCodes_.cend()) {
            bool drop = false;
            footerKey(it.value(), ke, drop);
            if (drop)
                return true;
        } else if ((watched == CboParty || watched == CboParty->lineEdit()) && sttsId_ == kSttsIdLinked && typed) {
            return true;
        } else if (watched == Fg && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
            if (!gridKeysIgnored() && gridEnter())
                return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

// Enter on the grid. 165: from the remark to the next line's code (the same line's when it is the
// last), out of the grid from the name of a line without product, else one column to the right.
// 161: one column to the right, from the remark back to the same line's code.
bool InvoiceWindow::gridEnter()
{
    const int row = Fg->row();
    const int col = Fg->col();
    // Row 0 is the header, so Enter there is left to the frame.
    if (row < 1)
        return false;
    if (kind_ == InvoiceKind::Sales165) {
        if (col == c_.remark) {
            // For example, with rows() = 5, Enter in row 3's remark goes to row 4's code. In row
            // 4, the blank entry row, it stays on row 4.
            Fg->moveTo(row < Fg->rows() - 1 ? row + 1 : row, c_.code);
            return true;
        }
        // A name with no product id behind it leaves the grid for the next field instead of moving
        // right.
        if (col == c_.name && cell(row, c_.prdId).isEmpty()) {
            ui::FocusNext(Fg);
            return true;
        }
    } else if (col == c_.remark) {
        Fg->moveTo(row, c_.code);
        return true;
    }
    Fg->moveRight();
    return true;
}

// ---- the line grid -----------------------------------------------------------------------------
// Rows are counted as the grid counts them: row 0 the header, data rows from 1, the last row the
// blank entry row.

QString InvoiceWindow::cell(int row, int col) const
{
    // A negative column reads as empty, so a column the kind lacks reads as nothing.
    return col >= 0 ? Fg->text(row, col) : QString();
}

void InvoiceWindow::setCell(int row, int col, const QString& text)
{
    // Writes to a column the kind lacks are ignored.
    if (col < 0)
        return;
    Fg->setText(row, col, text);
    // The amount is read-only, yet a figure: it stands to the right like the figures typed.
    if (col == c_.amount || col == c_.exRate || col == c_.duty || col == c_.assValue)
        if (QTableWidgetItem* it = Fg->item(row - 1, col))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool InvoiceWindow::rowHasProduct(int row) const
{
    // A row outside 1..rows()-1, or with prdId empty or 0, has no product.
    return row >= 1 && row < Fg->rows() && ValNumber(cell(row, c_.prdId)) != 0;
}

InvoiceLine InvoiceWindow::lineAt(int row) const
{
    InvoiceLine l;
    // srNo is the grid row, so the first line is 1. Every figure is parsed from its displayed
    // cell, so a line read back carries the formatted figures.
    l.srNo = row;
    l.prdCode = cell(row, c_.code);
    l.prdName = cell(row, c_.name);
    l.description = cell(row, c_.description);
    l.packNos = ValNumber(cell(row, c_.packNos));
    l.packType = cell(row, c_.packing);
    l.qty = ValNumber(cell(row, c_.qty));
    l.unitName = cell(row, c_.unit);
    l.rate = ValNumber(cell(row, c_.rate));
    l.addRate = ValNumber(cell(row, c_.addRate));
    l.addVal = ValNumber(cell(row, c_.addVal));
    l.assValue = ValNumber(cell(row, c_.assValue));
    l.exRate = ValNumber(cell(row, c_.exRate));
    l.duty = ValNumber(cell(row, c_.duty));
    l.amount = ValNumber(cell(row, c_.amount));
    l.remark = cell(row, c_.remark);
    l.prdId = static_cast<long>(ValNumber(cell(row, c_.prdId)));
    l.packId = static_cast<long>(ValNumber(cell(row, c_.packId)));
    l.lnkNew2Id = static_cast<long>(ValNumber(cell(row, c_.lnkNew2Id)));
    l.lnkNew1Id = static_cast<long>(ValNumber(cell(row, c_.lnkNew1Id)));
    l.balance = ValNumber(cell(row, c_.balance));
    l.baseRate = ValNumber(cell(row, c_.baseRate));
    l.unitId = static_cast<long>(ValNumber(cell(row, c_.unitId)));
    l.baseSrNo = cell(row, c_.baseSrNo);
    return l;
}

// The figures of a line as its cells show them; ids, texts and the link columns are the caller's.
void InvoiceWindow::putLine(int row, const InvoiceLine& l)
{
    // The quantity uses PlainNumber and the other figures money. Ids and texts are left to the
    // caller.
    setCell(row, c_.qty, PlainNumber(l.qty));
    setCell(row, c_.rate, money(l.rate));
    setCell(row, c_.addRate, money(l.addRate));
    setCell(row, c_.addVal, money(l.addVal));
    setCell(row, c_.assValue, money(l.assValue));
    setCell(row, c_.exRate, money(l.exRate));
    setCell(row, c_.duty, money(l.duty));
    setCell(row, c_.amount, money(l.amount));
}

// Every cell of the lines, then the blank entry row. A stored invoice's lines were drawn from nothing
// the window can still reach (offers "0"), a loaded one's keep their base and balance.
void InvoiceWindow::showLines(const std::vector<InvoiceLine>& lines, bool stored)
{
    Fg->hideEditors();
    Fg->clearRows();
    // lines.size() + 2 rows: the header, one per line, and the blank entry row. For example, 3
    // lines give 5 rows with the entry row at 4.
    Fg->setRows(static_cast<int>(lines.size()) + 2);
    int r = 1;
    for (const InvoiceLine& l : lines) {
        setCell(r, c_.code, l.prdCode);
        setCell(r, c_.name, l.prdName);
        setCell(r, c_.description, l.description);
        // A stored line shows its counts and ids as saved; a loaded one leaves what it has not empty.
        auto count = [stored](double v) { return stored || v != 0 ? PlainNumber(v) : QString(); };
        auto id = [stored](long v) { return stored || v != 0 ? QString::number(v) : QString(); };
        setCell(r, c_.packNos, count(l.packNos));
        setCell(r, c_.packing, l.packType);
        setCell(r, c_.unit, l.unitName);
        putLine(r, l);
        setCell(r, c_.remark, l.remark);
        // prdId is always written, so rowHasProduct finds every shown line.
        setCell(r, c_.prdId, QString::number(l.prdId));
        setCell(r, c_.packId, id(l.packId));
        setCell(r, c_.lnkNew2Id, stored ? QStringLiteral("0") : QString::number(l.lnkNew2Id));
        setCell(r, c_.lnkNew1Id, stored ? QStringLiteral("0") : QString::number(l.lnkNew1Id));
        setCell(r, c_.balance, stored ? QString() : PlainNumber(l.balance));
        setCell(r, c_.unitId, id(l.unitId));
        // A stored line's base rate is its own rate, so CheckGridRow asks for no remark until the
        // rate is changed.
        setCell(r, c_.baseRate, money(stored ? l.rate : l.baseRate));
        setCell(r, c_.baseSrNo, l.baseSrNo);
        ++r;
    }
}

void InvoiceWindow::RemoveGridRow(int row)
{
    // Only data rows are removed, and the rowRemoved signal then recomputes. For the entry row or
    // a row out of range, the totals are just recomputed.
    if (row >= 1 && row < Fg->rows() - 1)
        Fg->removeLine(row);
    else
        ComputeTotals();
}

bool InvoiceWindow::gridKeysIgnored() const
{
    // A stored invoice that is only shown (or nothing at all) takes no keys.
    return mode() == Mode::Shown || mode() == Mode::Idle || !Fg->isEnabled();
}

bool InvoiceWindow::mayOpenCell(int row, int col)
{
    // A linked invoice keeps its products and amounts: code, name and amount never open.
    if (isLinkedDoc_ && (col == c_.code || col == c_.name || col == c_.amount))
        return false;
    // 165 asks for the rate behind the password by its setting; 161 for every invoice made from links.
    const bool ratePassword = kind_ == InvoiceKind::Sales165 ? settings_.rateNeedsPassword == 1 : isLinkedDoc_;
    if (col == c_.rate && ratePassword) {
        // Asked again at every key that would open the rate.
        const auto& password = DocumentServices().checkEditDelPassword;
        if (!password || !password(this))
            return false;
    }
    // A challan-loaded invoice (DC tag > 0) keeps its products too.
    if (ui::TagId(TxtDCNo) > 0 && (col == c_.code || col == c_.name))
        return false;
    // These three steps rely on the column order of c_. A cell right of the name needs a product,
    // right of the quantity a non-zero quantity, and the remark or beyond a non-zero amount.
    if (col > c_.name && ValNumber(cell(row, c_.prdId)) == 0) {
        prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (col > c_.qty && ValNumber(cell(row, c_.qty)) == 0) {
        prompt::message(QStringLiteral("Quantity can not be zero."), prompt::Icon::Warning, kValidationMessageCap);
        return false;
    }
    if (col >= c_.remark && ValNumber(cell(row, c_.amount)) == 0) {
        prompt::message(QStringLiteral("Amount can not be zero."), prompt::Icon::Warning, kValidationMessageCap);
        return false;
    }
    // An opened cell clears edited_, so the next footer write rewrites every box.
    edited_ = FooterNone;
    return true;
}

bool InvoiceWindow::CheckGridCell(int row, int col, const QString& text)
{
    // edited_ is cleared first: a cell edit is never a footer box edit.
    edited_ = FooterNone;
    const double v = ValNumber(text);
    if (col == c_.code)
        return SetProductByCode(row, text);
    if (col == c_.packNos) {
        // 165 keeps the packing count as typed, while 161 normalises it through PlainNumber.
        setCell(row, c_.packNos, kind_ == InvoiceKind::Sales165 ? text : PlainNumber(v));
        return true;
    }
    if (col == c_.qty)
        return SetLineQty(row, v);
    if (col == c_.rate)
        return SetLineRate(row, v);
    if (col == c_.addRate)
        return SetLineAddRate(row, v);
    if (col == c_.addVal)
        return SetLineAddValue(row, v);
    // The assessable value is typed only on 161. On 165 the cell is accepted unchanged.
    if (kind_ == InvoiceKind::Sales161 && col == c_.assValue)
        return SetLineAssValue(row, v);
    if (col == c_.remark || col == c_.description) {
        setCell(row, col, text);
        return true;
    }
    // Any other column is accepted as it is.
    return true;
}

bool InvoiceWindow::CheckGridRow(int row)
{
    // Rows without a product pass, so leaving the blank entry row is never refused.
    if (row < 1 || row >= Fg->rows() || !rowHasProduct(row))
        return true;
    // On 161 a negative amount is refused as well as zero.
    if (kind_ == InvoiceKind::Sales161 && !(ValNumber(cell(row, c_.amount)) > 0)) {
        prompt::message(QStringLiteral("Amount should not be less than or zero."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    // The remark rule applies only to challan-loaded or linked invoices.
    if (!(ui::TagId(TxtDCNo) > 0) && sttsId_ != kSttsIdLinked)
        return true;
    // Rates are compared as money text. A change the format does not show asks for no remark.
    if (money(ValNumber(cell(row, c_.rate))) != money(ValNumber(cell(row, c_.baseRate)))
        && cell(row, c_.remark).isEmpty()) {
        prompt::message(QStringLiteral("Please enter the remark."), prompt::Icon::Information, kValidationMessageCap);
        return false;
    }
    return true;
}

LineRules InvoiceWindow::lineRules() const
{
    // Built from an otherwise empty Invoice with only the kind set, together with the settings.
    Invoice shape;
    shape.kind = kind_;
    return LineRules::of(shape, settings_);
}

// A figure typed into a line: the line's own rule, then the footer.
bool InvoiceWindow::lineEdited(int row, const std::function<bool(InvoiceLine&, const LineRules&)>& rule)
{
    InvoiceLine l = lineAt(row);
    if (!rule(l, lineRules()))
        return false;
    // The line is checked against the figure bound before anything is written, so a refused line
    // leaves the grid untouched.
    if (!LineFiguresFit(l)) {
        FigureTooLarge().show();
        return false;
    }
    putLine(row, l);
    ComputeTotals();
    return true;
}

bool InvoiceWindow::SetLineQty(int row, double q)
{
    // A zero, negative or unparsable quantity is refused without a message.
    if (!(q > 0))
        return false;
    const InvoiceLine l = lineAt(row);
    // On a linked invoice the quantity is held against the line's balance through QtyAboveBalance.
    if (const auto refusal = QtyAboveBalance(l, q, sttsId_ == kSttsIdLinked)) {
        refusal->show();
        return false;
    }
    // Stock is checked only with stockControlMode 1 or 2 and a year connection.
    if ((settings_.stockControlMode == 1 || settings_.stockControlMode == 2) && gcnYear) {
        // An edited invoice's own entries are written anew by its save: what it issued before is not
        // issued already.
        std::vector<long> ownEntries;
        if (mode() == Mode::Edit)
            for (long entry : {posted_.sf1Id, posted_.issueDoc.sf1Id, posted_.receiptDoc.sf1Id})
                if (entry > 0)
                    ownEntries.push_back(entry);
        const auto stock = ProductStock(*gcnYear, l.prdId, DTPDate->date(), gNewId, gOldId, ownEntries);
        // A failed stock read refuses the quantity.
        if (!stock)
            return false;
        const StockControlCheck check = CheckStockControl(settings_.stockControlMode, *stock, q);
        if (check.kind == StockControlCheck::Kind::Refuse) {
            check.notice.show();
            return false;
        }
        // Ask defaults to No, so Enter on the question refuses the quantity.
        if (check.kind == StockControlCheck::Kind::Ask
            && prompt::question(check.notice.text, prompt::Buttons::YesNo, check.notice.title, prompt::Icon::Question,
                                prompt::Answer::No)
                != prompt::Answer::Yes)
            return false;
    }
    // The quantity setters, and the three below, hand their figure to the free function of the
    // same name through lineEdited.
    return lineEdited(row, [q](InvoiceLine& line, const LineRules& r) { return ::SetLineQty(line, q, r); });
}

bool InvoiceWindow::SetLineRate(int row, double r)
{
    return lineEdited(row, [r](InvoiceLine& line, const LineRules& rules) { return ::SetLineRate(line, r, rules); });
}

bool InvoiceWindow::SetLineAddRate(int row, double ar)
{
    return lineEdited(row, [ar](InvoiceLine& line, const LineRules& r) { return ::SetLineAddRate(line, ar, r); });
}

bool InvoiceWindow::SetLineAddValue(int row, double av)
{
    return lineEdited(row, [av](InvoiceLine& line, const LineRules& r) { return ::SetLineAddValue(line, av, r); });
}

bool InvoiceWindow::SetLineAssValue(int row, double a)
{
    return lineEdited(row, [a](InvoiceLine& line, const LineRules& r) { return ::SetLineAssValue(line, a, r); });
}

bool InvoiceWindow::commitList(int row, int col, const QString& text, bool enter)
{
    // After a non-empty choice made by Enter, the cursor moves one column right of the list's
    // column. Leaving the list any other way keeps it in place.
    if (col == c_.name) {
        if (!SetProductByName(row, text, enter))
            return false;
        if (enter && !text.isEmpty() && row < Fg->rows())
            Fg->moveTo(row, c_.name + 1);
        return true;
    }
    if (col == c_.packing) {
        if (!SetLinePacking(row, text))
            return false;
        if (enter && !text.isEmpty())
            Fg->moveTo(row, c_.packing + 1);
        return true;
    }
    if (col == c_.unit) {
        if (!SetLineUnit(row, text, enter))
            return false;
        if (enter && !text.isEmpty())
            Fg->moveTo(row, c_.unit + 1);
        return true;
    }
    return true;
}

// The customer and sales-order checks a product meets before it stands on a line (165).
bool InvoiceWindow::productAllowed(long prdId, bool customerCheck)
{
    // 161 products pass unchecked.
    if (kind_ != InvoiceKind::Sales165)
        return true;
    // By code the customer check always applies; by name it applies only on Enter.
    if (customerCheck && partyActId_ < 1) {
        prompt::message(QStringLiteral("Please select customer."), prompt::Icon::Warning,
                        QStringLiteral("Controlling message"));
        return false;
    }
    // With the setting 1, the product must be on an order of the party. Without a year connection
    // it counts as not on one.
    if (settings_.orderCheckOnProduct == 1
        && !(gcnYear && ProductInPartyOrder(*gcnYear, gNewId, gOldId, prdId, partyActId_, DTPDate->date()))) {
        ProductNotInOrderNotice().show();
        return false;
    }
    return true;
}

bool InvoiceWindow::SetProductByCode(int row, const QString& code)
{
    // An emptied code clears the code and name and removes the row. For the entry row the totals
    // are just recomputed.
    if (code.isEmpty()) {
        setCell(row, c_.code, QString());
        setCell(row, c_.name, QString());
        RemoveGridRow(row);
        return true;
    }
    // Without a master connection every code counts as not found.
    const auto p = gcnMaster ? ProductByCode(*gcnMaster, gNewId, code) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("There is no product with this code!"), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (!productAllowed(p->prdId, true))
        return false;
    // By code, byName is false, so the price always comes from ProductSaleRate.
    fillProduct(row, *p, p->name, false, true);
    return true;
}

bool InvoiceWindow::SetProductByName(int row, const QString& name, bool enter)
{
    if (name.isEmpty()) {
        // A line whose product is taken away goes, whichever way the list was left: a line of nothing
        // would keep its quantity and amount in the totals.
        setCell(row, c_.prdId, QString());
        setCell(row, c_.name, QString());
        setCell(row, c_.code, QString());
        RemoveGridRow(row);
        return true;
    }
    // Without a master connection every name counts as not found.
    const auto p = gcnMaster ? ProductByName(*gcnMaster, gNewId, name) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    if (!productAllowed(p->prdId, enter))
        return false;
    fillProduct(row, *p, name, true, enter);
    return true;
}

void InvoiceWindow::fillProduct(int row, const ProductInfo& p, const QString& name, bool byName, bool enter)
{
    setCell(row, c_.prdId, QString::number(p.prdId));
    setCell(row, c_.code, p.code);
    setCell(row, c_.name, name);
    setCell(row, c_.unitId, QString::number(p.unitId));
    setCell(row, c_.unit, p.unitName);
    double price = 0;
    // With linkedRateSource 7, a product picked by name with Enter is priced by GetLastDocValue
    // over the sales orders, with LastDocLatest and 20. Otherwise ProductSaleRate prices it for
    // the party tag. Without a year connection the first way gives 0.
    if (byName && enter && settings_.linkedRateSource == 7) {
        if (gcnYear)
            price = GetLastDocValue(*gcnYear, p.prdId, DocIdSalesOrder, gNewId, gOldId, LastDocLatest, 20,
                                    DTPDate->date());
    } else {
        // A copy of the party: the header keeps its own.
        price = ProductSaleRate(DTPDate->date(), p.prdId, ui::TagId(TxtParty));
    }
    // The line is read back after the id cells are written, so FillProductLine sees the new
    // product and unit.
    InvoiceLine l = lineAt(row);
    std::optional<double> above;
    // From row 2 on, the additional rate of the row above is offered. Row 1, or a kind without the
    // column, offers none.
    if (row >= 2 && c_.addRate >= 0)
        above = ValNumber(cell(row - 1, c_.addRate));
    FillProductLine(l, price, lineRules(), byName, above);
    putLine(row, l);
    // An entry row is kept below the filled line before the product taxes are applied.
    Fg->ensureBlankRow();
    TaxStep(row);
}

void InvoiceWindow::TaxStep(int row)
{
    Invoice inv = invoice();
    // index = row - 1. A row with no line behind it, such as the entry row, is ignored.
    const std::size_t index = static_cast<std::size_t>(row - 1);
    if (index >= inv.lines.size())
        return;
    // The tax rates are looked up for the first line's product and the document date, whichever
    // line is filled. The base is whatever ApplyProductTaxes passes.
    const long p1 = inv.lines.front().prdId;
    const QDate date = inv.docDate;
    const FooterOutcome o = ApplyProductTaxes(inv, index, settings_, [&](int taxId, double base) {
        return productTaxRate(p1, date, base, taxId);
    });
    for (std::size_t i = 0; i < inv.lines.size(); ++i)
        putLine(static_cast<int>(i) + 1, inv.lines[i]);
    if (o.refusal)
        o.refusal->show();
    showFooter(inv.footer, o.refusal.has_value());
}

bool InvoiceWindow::SetLineUnit(int row, const QString& text, bool enter)
{
    if (text.isEmpty()) {
        // An emptied unit stores an empty id when left by Enter and "0" otherwise.
        setCell(row, c_.unitId, enter ? QString() : QStringLiteral("0"));
        setCell(row, c_.unit, QString());
        return true;
    }
    const auto id = gcnMaster ? UnitByShortName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    // The unit is written only once its id is found. An unknown unit leaves both cells as they
    // were.
    setCell(row, c_.unit, text);
    setCell(row, c_.unitId, QString::number(*id));
    return true;
}

bool InvoiceWindow::SetLinePacking(int row, const QString& text)
{
    if (text.isEmpty()) {
        setCell(row, c_.packing, QString());
        setCell(row, c_.packId, QString());
        return true;
    }
    // Without a master connection every packing counts as not found.
    const auto id = gcnMaster ? PackingByType(*gcnMaster, text) : std::nullopt;
    if (!id) {
        // The line keeps the packing it shows, id and all, until another is taken.
        prompt::message(QStringLiteral("Packing Method does not found in Packing Master"), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    setCell(row, c_.packId, QString::number(*id));
    setCell(row, c_.packing, text);
    return true;
}

// ---- the invoice the window holds -----------------------------------------------------------------

Invoice InvoiceWindow::invoice() const
{
    // Builds the whole invoice from the controls. Ids come from the widget tags, not from list
    // selections.
    Invoice v;
    v.kind = kind_;
    v.docPref = TxtDocPrefix->text();
    v.docNo = TxtDocNo->text();
    v.docDate = DTPDate->date();
    v.dueDays = TxtDueDays->text();
    v.dueDate = DTPDueDate->date();
    v.partyId = ui::TagId(TxtParty);
    v.partyCode = TxtParty->text();
    v.partyName = CboParty->currentText();
    v.consigneeId = ui::TagId(TxtCnge);
    v.consigneeCode = TxtCnge->text();
    v.consigneeName = CboCnge->currentText();
    v.customerId = ui::TagId(TxtCustCode);
    v.customerCode = TxtCustCode->text();
    v.customerName = CboCustName->currentText();
    v.dcNo = TxtDCNo->text();
    v.dcDate = DTPDCDate->date();
    v.dcSpId = ui::TagId(TxtDCNo);
    v.orderNo = TxtOrderNo->text();
    v.orderDate = DTPOrderDate->date();
    v.orderId = ui::TagId(TxtOrderNo);
    v.jobWork = TxtJW->text();
    v.color = TxtColor->text();
    v.exGoodId = ui::TagId(CboExGood);
    v.exGoodName = CboExGood->currentText();
    v.lrNo = TxtLRNo->text();
    v.lrDate = DTPLRDate->date();
    v.destination = TxtDestination->text();
    v.vehicleNo = txtVehNo->text();
    v.issDate = DTPIssDate->date();
    v.issTime = DTPIssTime->time();
    v.remvDate = DTPRemDate->date();
    v.remvTime = DTPRemTime->time();
    v.noStockUpdate = ChkUpStk->isChecked();
    v.remark = txtRmk->toPlainText();
    const long kindNo = ui::CurrentId(CmbSTaxType);
    // The sales-tax kind is the combo's id, or the default kind when the id is 0 or less.
    v.salesTaxKind = kindNo > 0 ? static_cast<int>(kindNo) : kDefaultSalesTaxKind;
    readOwnFields(v);
    // Every row but the blank entry row is a line, so that the checks before saving see a row that
    // was left without a product.
    const int last = Fg->rows() - 1;
    // For example, with rows() = 5, rows 1 to 3 are always lines, and row 4, the entry row, only
    // if it has a product.
    for (int r = 1; r <= last; ++r)
        if (r < last || rowHasProduct(r))
            v.lines.push_back(lineAt(r));
    readFooter(v.footer);
    v.isNew = isNewDoc();
    v.sttsId = sttsId_;
    v.partyActId = partyActId_;
    v.shownPartyId = shownPartyActId_;
    v.agQDefId = agQDefId_;
    v.linkRowsLoaded = linkRowsLoaded_;
    v.posted = posted_;
    // A new invoice carries spId 0, an edited one the window's transaction id.
    if (v.isNew)
        v.posted.spId = 0;
    else
        v.posted.spId = lngTrnId();
    return v;
}

// ---- display -------------------------------------------------------------------------------------

bool InvoiceWindow::ShowDocument(long id)
{
    // Needs both connections. A missing connection, a failed load or an invoice of the other kind
    // shows nothing and returns false.
    if (!gcnYear || !gcnMaster)
        return false;
    std::vector<Notice> notices;
    std::optional<Invoice> stored = store_->LoadInvoice(id, settings_, &notices);
    if (!stored || stored->kind != kind_)
        return false;
    // The store gives the footer as saved and its totals added up again; the engine is not run.
    const Invoice& v = *stored;
    // writingFooter_ stays set for the whole fill, so no text change recomputes. The three labels
    // are cleared first.
    writingFooter_ = true;
    LblGross->clear();
    LblNet->clear();
    lblAdColVal->clear();

    setTrnId(v.posted.spId);
    posted_ = v.posted;
    TxtDocPrefix->setText(v.docPref);
    TxtDocNo->setText(v.docNo);
    DTPDate->setDate(v.docDate);
    TxtDueDays->setText(v.dueDays);
    // The due date is derived from the date and the due days, not read from the store. Empty days
    // give the invoice date itself.
    DTPDueDate->setDate(v.docDate.addDays(static_cast<qint64>(ValNumber(v.dueDays))));
    TxtParty->setText(v.partyCode);
    CboParty->setEditText(v.partyName);
    ui::SetTagId(TxtParty, v.partyId);
    // Both party ids take the stored party.
    partyActId_ = v.partyId;
    shownPartyActId_ = v.partyId;
    TxtCnge->setText(v.consigneeCode);
    CboCnge->setEditText(v.consigneeName);
    ui::SetTagId(TxtCnge, v.consigneeId);
    TxtCustCode->setText(v.customerCode);
    CboCustName->setEditText(v.customerName);
    ui::SetTagId(TxtCustCode, v.customerId);
    TxtJW->setText(v.jobWork);
    TxtColor->setText(v.color);
    TxtDestination->setText(v.destination);
    ui::SetTagId(TxtDCNo, v.dcSpId);
    TxtDCNo->setText(v.dcNo);
    DTPDCDate->setDate(v.dcDate);
    TxtOrderNo->setText(v.orderNo);
    DTPOrderDate->setDate(v.orderDate);
    TxtLRNo->setText(v.lrNo);
    DTPLRDate->setDate(v.lrDate);
    txtVehNo->setText(v.vehicleNo);
    DTPRemDate->setDate(v.remvDate);
    DTPRemTime->setTime(v.remvTime);
    DTPIssDate->setDate(v.issDate);
    DTPIssTime->setTime(v.issTime);
    // An unknown sales-tax kind leaves the combo as it was.
    const int kindAt = CmbSTaxType->findData(QVariant::fromValue<qlonglong>(v.salesTaxKind));
    if (kindAt >= 0)
        CmbSTaxType->setCurrentIndex(kindAt);
    showOwnFields(v);

    const InvoiceFooter& f = v.footer;
    TxtDiscRate->setText(money(f.discRate));
    TxtSTaxRate->setText(money(f.vatRate));
    TxtAORate->setText(money(f.cstRate));
    txtSurRate->setText(money(f.surRate));
    txtPackRate->setText(money(f.packRate));
    txtTOTRate->setText(money(f.totRate));
    txtDutyRate->setText(money(f.dutyRate));
    TxtETRate->setText(money(f.cessRate));
    TxtETVal->setText(money(f.cessVal));
    lblExcVal->setText(money(f.excise));
    TxtDiscVal->setText(money(f.discVal));
    TxtSTaxVal->setText(money(f.vatVal));
    TxtAOVal->setText(money(f.cstVal));
    txtSurVal->setText(money(f.surVal));
    txtPackVal->setText(money(f.packVal));
    txtTOTVal->setText(money(f.totVal));
    TxtRound->setText(money(f.roundOff));
    txtRmk->setPlainText(v.remark);
    txtTransIns->setText(money(f.transIns));
    txtTaxOn->setText(money(f.taxOn));
    ChkUpStk->setChecked(v.noStockUpdate);

    sttsId_ = v.sttsId;
    // A linked stored invoice gets the three-blank caption, and its cells are locked like a link
    // load.
    isLinkedDoc_ = v.isLinked();
    setWindowTitle(isLinkedDoc_ ? kCaptionShownLinked : kCaption);
    // true: stored lines show their counts and ids as saved, with link ids "0" and no balance.
    showLines(v.lines, true);
    LblGross->setText(money(f.gross));
    lblAdColVal->setText(money(f.addColTotal));
    lblSubTot1->setText(money(f.subTot1));
    lblSubTot2->setText(money(f.subTot2));
    LblNet->setText(money(f.net));
    // Setting the option from stored data changes no rate.
    {
        // A stored VAT rate above 0 checks VAT, otherwise C.S.T., with both radios' signals
        // blocked.
        const QSignalBlocker quietVat(optSTax);
        const QSignalBlocker quietCst(optCST);
        (f.vatRate > 0 ? optSTax : optCST)->setChecked(true);
    }
    writingFooter_ = false;
    // Notices the store collected during the load are shown only after the window is filled.
    for (const Notice& n : notices)
        n.show();
    return true;
}

// ---- checks, save and print --------------------------------------------------------------------

bool InvoiceWindow::ValidateDocument()
{
    // The validation works on a copy. Only the document date it may move is written back, and
    // DTPDate's handler carries it to the issue, removal and due dates.
    Invoice inv = invoice();
    const InvoiceCheck check =
        ValidateInvoice(inv, settings_, strictFields_, gFrDt, gToDt, [](const QString& text) {
            return prompt::question(text, prompt::Buttons::YesNo, QStringLiteral("Confirmation message"))
                == prompt::Answer::Yes;
        });
    // A date moved into the year is shown; the invoice and removal dates follow it.
    if (inv.docDate != DTPDate->date())
        DTPDate->setDate(inv.docDate);
    // The copy of the check converts to its ok flag.
    if (check)
        return true;
    // A declined confirmation shows nothing and moves no focus.
    if (!check.declined) {
        check.notice.show();
        focusField(check.field, check.lineIndex);
    }
    return false;
}

QWidget* InvoiceWindow::focusTarget(InvoiceField field) const
{
    switch (field) {
    case InvoiceField::Party: return TxtParty;
    case InvoiceField::Consignee: return TxtCnge;
    case InvoiceField::Customer: return TxtCustCode;
    case InvoiceField::DocNo: return TxtDocNo;
    case InvoiceField::DCNo: return TxtDCNo;
    case InvoiceField::OrderNo: return TxtOrderNo;
    case InvoiceField::JobWork: return TxtJW;
    case InvoiceField::Color: return TxtColor;
    case InvoiceField::LRNo: return TxtLRNo;
    case InvoiceField::VehicleNo: return txtVehNo;
    case InvoiceField::DutyRate: return txtDutyRate;
    case InvoiceField::ExGood: return CboExGood;
    case InvoiceField::Remark: return txtRmk;
    case InvoiceField::Grid: return Fg;
    case InvoiceField::DueDate: return DTPDueDate;
    case InvoiceField::IssDate: return DTPIssDate;
    case InvoiceField::RemDate: return DTPRemDate;
    case InvoiceField::RemTime: return DTPRemTime;
    // The chapter head and None have no box here, so the focus stays where it is.
    case InvoiceField::ChapterHead:
    case InvoiceField::None: break;
    }
    return nullptr;
}

void InvoiceWindow::focusField(InvoiceField field, int lineIndex)
{
    QWidget* target = focusTarget(field);
    // lineIndex is zero-based, so the grid row is index + 1. The cursor moves to that row's code
    // before the grid takes focus.
    if (field == InvoiceField::Grid && lineIndex >= 0)
        Fg->moveTo(lineIndex + 1, c_.code);
    // Only an enabled, visible target takes the focus.
    if (target && target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

bool InvoiceWindow::SaveDocument()
{
    // Editors are closed before the validation reads the window.
    Fg->hideEditors();
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    // Read again after ValidateDocument, so a date it moved is the one saved.
    const Invoice inv = invoice();
    if (!prepareSave(inv, *store_))
        return false;
    // The store never changes the invoice handed to it: after a rollback the window still holds
    // what was entered and the ids it had before, so a retry adds fresh rows.
    return store_->SaveDocument(inv).ok();
}

// ---- edit and delete ---------------------------------------------------------------------------

void InvoiceWindow::EditDocument()
{
    // Nothing happens without a stored transaction.
    if (lngTrnId() <= 0)
        return;
    // The guards come first: a refused edit never asks for the password.
    const InvoiceEditGuard guard = store_->EditDocumentGuard(invoice());
    // The store's guard is given the whole shown invoice. A refusal shows its notice and leaves
    // the mode unchanged.
    if (!guard.allowed()) {
        guard.refusal->show();
        return;
    }
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    closeBrowse();
    // drawnOn_ comes from the guard. In Edit mode enableFields locks the party and date while it
    // is set.
    drawnOn_ = guard.drawnOn;
    UnlockControls(this);
    Fg->hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    // restoreStoredNumber runs after the switch to Edit mode.
    restoreStoredNumber();
    (DTPDate->isEnabled() ? static_cast<QWidget*>(DTPDate) : TxtDueDays)->setFocus(Qt::OtherFocusReason);
}

void InvoiceWindow::DeleteClicked()
{
    if (lngTrnId() <= 0)
        return;
    // Here the password is asked before the store's delete check, the reverse of EditDocument.
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    restoreStoredNumber();
    if (const std::optional<Notice> refusal = store_->CanDeleteDocument(lngTrnId())) {
        refusal->show();
        return;
    }
    // The callback returns true when the invoice is gone: deleted now, or no longer loadable. A
    // database error during that check keeps it shown.
    confirmAndDelete(QStringLiteral("Are you sure to delete the bill?"), [this] {
        if (store_->DeleteDocument(lngTrnId()))
            return true;
        // A failure has been told and the invoice stays shown. One that somebody else deleted
        // meanwhile is gone all the same: the window must not go on showing it.
        try {
            return !store_->LoadInvoice(lngTrnId());
        } catch (const db::DbError&) {
            return false;
        }
    });
}

void InvoiceWindow::afterSave()
{
    // The saved invoice is shown again as stored (its final number, its totals, the ids of what it
    // posted), through the same path that shows a picked document.
    const long saved = gPrintTrnId;
    // gPrintTrnId is read before the base afterSave runs, and that id is what is shown again.
    DocumentWindow::afterSave();
    showStoredDocument(saved);
}

InvoiceAmountLabels InvoiceWindow::amountLabels() const
{
    // Net, gross and excise as their displayed text, in that order.
    return {LblNet->text(), LblGross->text(), lblExcVal->text()};
}

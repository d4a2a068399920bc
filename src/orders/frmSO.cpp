/*
 * The sales order window builds its header fields around an OrderGrids object, which holds the
 * item, term and extra grids and the totals, and it shows, copies, checks, saves, edits and
 * deletes orders through an OrderStore. order() gathers everything the window holds into one
 * SalesOrder, and validation, saving, the edit guard and the link fill all read that snapshot. The
 * fields sttsId_, isLinkedDoc_, keepHeader_ and linkRowsLoaded_ are set by showing, by Load from
 * Link and by Edit. enableFields, the field checks and the key filter read them, so they must be
 * set before the mode changes.
 */
#include "DocumentWidgets.h"
#include "frmSO.h"

#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "OrderFromLinks.h"
#include "OrderMasters.h"
#include "OrderSearch.h"
#include "Prompt.h"
#include "Settings.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using docui::labelFor;
using docui::box;
using docui::list;

// Built once, on the first call, and shared by every window that calls it; runSearchDialog reads
// its searchOrder hook, and the picker is given gCallDocId.
OrderWindowServices& OrderServices()
{
    static OrderWindowServices services{
        [](QWidget* parent) -> long { return frmSearchSO::Pick(gCallDocId, parent); },
    };
    return services;
}

// The grids are created before buildFields and added to body() after it, so the header grid layout
// sits above the grids in the window.
frmSO::frmSO(QWidget* parent)
    : DocumentWindow(kOrderDocId, kOrderCaption,
                     {QStringLiteral("Do you want to add new Sales Order?"), QStringLiteral("Last Order of the series"),
                      QStringLiteral("First order of the series"), QStringLiteral("Search Sales Order")},
                     [] {
                         // An immediately invoked lambda, so the frame options can be filled in
                         // inside the base initializer list.
                         FrameOptions o;
                         o.series = OrderSeriesSpec;
                         o.dateName = "DTPOrder";
                         o.dateFormat = QStringLiteral("dd-MM-yyyy");
                         return o;
                     }(),
                     parent),
      store_(std::make_unique<OrderStore>()), accounts_(this)
{
    setObjectName(QStringLiteral("frmSO"));
    // Each rule is a callback that reads the window's state at the moment the grids ask, not a
    // copy taken when the grids are built.
    OrderGrids::Rules rules;
    rules.editing = [this] { return mode() == Mode::New || mode() == Mode::Edit; };
    rules.date = [this] { return DTPDate->date(); };
    rules.partyId = [this] { return ui::TagId(TxtParty); };
    rules.openQty = [this] { return ChOpen->isChecked(); };
    rules.linked = [this] { return isLinkedDoc_; };
    rules.zeroExciseAllowed = [this] { return zeroExciseAllowed_; };
    rules.checkPassword = [this] {
        // An unset password hook counts as a refusal, so grid edits that need the password are
        // then never allowed.
        const auto& password = DocumentServices().checkEditDelPassword;
        return password && password(this);
    };
    // The window is the Qt parent of the grids, so they are destroyed with it; the pointers below
    // copy its widgets, so the window's code can reach them by name.
    grids_ = new OrderGrids(this, std::move(rules), QStringLiteral("Education Cess"));
    fg = grids_->fg;
    CboPrd = grids_->CboPrd;
    CboUnit = grids_->CboUnit;
    CboTax = grids_->CboTax;
    fgTerm = grids_->fgTerm;
    CboTerm = grids_->CboTerm;
    fgExtra = grids_->fgExtra;
    txtRemarks = grids_->txtRemarks;
    TxtETRate = grids_->TxtETRate;
    TxtETVal = grids_->TxtETVal;
    lblTotQty = grids_->lblTotQty;
    lblTotAmt = grids_->lblTotAmt;
    lblTotDisc = grids_->lblTotDisc;
    lblTotED = grids_->lblTotED;
    lblTotStax = grids_->lblTotStax;
    LblNetAmt = grids_->LblNetAmt;
    LblNetAmt1 = grids_->LblNetAmt1;
    buildFields();
    grids_->addTo(body());
    // Each pair links a code box to its name list with the two not-found messages; they are set
    // after buildFields because they need the widgets it creates.
    party_ = {TxtParty, CboParty, QStringLiteral("There is no account with this code."),
              QStringLiteral("There is no account with this name."), true};
    customer_ = {TxtCustomer, CboCustomer, QStringLiteral("There is no customer with this code."),
                 QStringLiteral("There is no party with this name."), false};
    // Load from Link comes last, so that Enter through the header never presses it.
    std::vector<QWidget*> fields{CboType, TxtOldSoNo, TxtParty, CboParty, ChOpen, TxtCustomer, CboCustomer, TxtJW,
                                 TxtColor, cmbChptNo, CboExGood};
    for (QWidget* w : grids_->tabOrder())
        fields.push_back(w);
    fields.push_back(CmdLink);
    // The field order given here is the header's Enter and Tab order: header fields first, then
    // the grids' own order, and Load from Link last.
    initWindow(fields);
    resize(880, 600);
}

frmSO::~frmSO() = default;

// ---- layout ----------------------------------------------------------------------------------

void frmSO::buildFields()
{
    CboType = list(this, "CboType", false);
    TxtOldSoNo = box(this, "TxtOldSoNo");
    TxtOldSoNo->setFixedWidth(100);
    CmdLink = new QPushButton(QStringLiteral("Load from Lin&k"), this);
    CmdLink->setObjectName(QStringLiteral("CmdLink"));
    topRow()->addSpacing(12);
    topRow()->addWidget(labelFor(this, QStringLiteral("Type"), CboType));
    topRow()->addWidget(CboType);
    topRow()->addStretch(1);
    topRow()->addWidget(labelFor(this, QStringLiteral("Old SO NO"), TxtOldSoNo));
    topRow()->addWidget(TxtOldSoNo);
    topRow()->addWidget(CmdLink);

    TxtParty = box(this, "TxtParty");
    CboParty = list(this, "CboParty");
    ChOpen = new QCheckBox(QStringLiteral("Open Quantity"), this);
    ChOpen->setObjectName(QStringLiteral("ChOpen"));
    TxtCustomer = box(this, "TxtCustomer");
    CboCustomer = list(this, "CboCustomer");
    TxtJW = box(this, "TxtJW");
    TxtColor = box(this, "TxtColor");
    cmbChptNo = list(this, "cmbChptNo");
    CboExGood = list(this, "CboExGood");
    for (QLineEdit* b : {TxtParty, TxtCustomer})
        b->setFixedWidth(90);

    // Three rows of label and field pairs in columns 0 to 5; the stretches split any extra width
    // 3:2 between the name lists in column 2 and the fields in column 4.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(labelFor(this, QStringLiteral("Account"), TxtParty), 0, 0);
    g->addWidget(TxtParty, 0, 1);
    g->addWidget(CboParty, 0, 2);
    g->addWidget(labelFor(this, QStringLiteral("JobWork"), TxtJW), 0, 3);
    g->addWidget(TxtJW, 0, 4);
    g->addWidget(ChOpen, 0, 5);
    g->addWidget(labelFor(this, QStringLiteral("Customer"), TxtCustomer), 1, 0);
    g->addWidget(TxtCustomer, 1, 1);
    g->addWidget(CboCustomer, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("Color"), TxtColor), 1, 3);
    g->addWidget(TxtColor, 1, 4);
    g->addWidget(labelFor(this, QStringLiteral("Chap head "), cmbChptNo), 2, 0);
    g->addWidget(cmbChptNo, 2, 1, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("Name of Ex Goods"), CboExGood), 2, 3);
    g->addWidget(CboExGood, 2, 4, 1, 2);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(4, 2);
    body()->addLayout(g);

    // The effective date has no place in the window: a new order takes the day it is entered.
    DTPEffective = new ui::DatePicker(this);
    DTPEffective->setObjectName(QStringLiteral("DTPEffective"));
    // The date stays hidden but is still read by order() as the effective date; resetFields sets
    // it to today and showHeader sets it to the stored date.
    DTPEffective->hide();

    // Key rules of the reference and code boxes; the chapter head and the remark take any text.
    for (QLineEdit* b : {TxtParty, TxtCustomer, TxtJW, TxtColor, TxtOldSoNo})
        ui::RefuseApostrophe(b);
    for (QComboBox* c : {CboParty, CboCustomer, CboExGood})
        ui::RefuseApostrophe(c);

    // While the order is marked as linked, the party code and name checks pass without a lookup,
    // because the party came with the linked lines.
    ui::SetFieldCheck(TxtParty, [this] { return sttsId_ == kSttsIdLinked || accounts_.SetAccountByCode(party_); });
    ui::SetFieldCheck(TxtCustomer, [this] { return accounts_.SetAccountByCode(customer_); });
    ui::SetFieldCheck(CboParty, [this] { return sttsId_ == kSttsIdLinked || accounts_.SetAccountByName(party_); });
    ui::SetFieldCheck(CboCustomer, [this] { return accounts_.SetAccountByName(customer_); });
    // Leaving the old order number box copies that order into the window; see LoadOrderByOldNo.
    ui::SetFieldCheck(TxtOldSoNo, [this] { return LoadOrderByOldNo(); });
    ui::SetFieldCheck(CboExGood, [this] { return exGoodLeft(); });
    // An order made from links keeps its party: the boxes take no keys.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty})
        w->installEventFilter(this);
    if (CboParty->lineEdit())
        CboParty->lineEdit()->installEventFilter(this);

    connectReadingCommand(CmdLink, [this] { LoadFromLink(); });
    // clicked is emitted only by the user's click, not by setChecked, so setOpenTick can change
    // the box without running the open quantity switch on the lines.
    connect(ChOpen, &QCheckBox::clicked, this, [this] { OpenQuantityClicked(); });
}

void frmSO::SetupGrids()
{
    grids_->SetupGrids();
}

void frmSO::SetFieldLimits()
{
    // The prefix and number boxes belong to the base window; the limits here apply only to this
    // document.
    TxtDocPrefix->setMaxLength(20);
    TxtDocNo->setMaxLength(8);
    TxtJW->setMaxLength(30);
    TxtColor->setMaxLength(30);
    TxtOldSoNo->setMaxLength(40);
    if (cmbChptNo->lineEdit())
        cmbChptNo->lineEdit()->setMaxLength(100);
    if (CboExGood->lineEdit())
        CboExGood->lineEdit()->setMaxLength(50);
}

void frmSO::LoadSettings()
{
    // The setting for strict fields is read for this company and document; the zero excise flag
    // keeps its earlier value when there is no settings connection or no stored setting.
    strictFields_ = ReadDocValid(gNewId, DocTypeOrder, kOrderDocId).strict;
    if (gcnDocSet)
        if (const auto zero = ReadZeroExciseAllowed(*gcnDocSet, gNewId))
            zeroExciseAllowed_ = *zero;
}

void frmSO::FillLists()
{
    // The lists are cleared first, so calling this again does not add every entry twice.
    for (QComboBox* c : {CboType, CboParty, CboCustomer, cmbChptNo, CboExGood})
        c->clear();
    grids_->FillLists();
    // The index order matters: 0 is BO and 1 is SC. showHeader picks them by stored type "1" and
    // "2", and order() maps them back.
    CboType->addItems({QStringLiteral("BO"), QStringLiteral("SC")});
    // Without a connection the type and grid lists are filled, but the party, chapter and goods
    // lists stay empty.
    if (!gcnMaster || !gcnYear)
        return;
    db::Connection& m = *gcnMaster;
    for (const auto& e : PartyList(m, gNewId)) {
        ui::AddItem(CboParty, e.text, e.id);
        // Only the party list carries ids; the customer list holds names alone, and the customer
        // is resolved by its code or name check.
        CboCustomer->addItem(e.text);
    }
    const std::vector<QString> heads = ChapterHeads(*gcnYear, gNewId, gOldId);
    cmbChptNo->addItems(QStringList(heads.begin(), heads.end()));
    for (const auto& e : ExGoodList(m))
        ui::AddItem(CboExGood, e.text, e.id);
}

void frmSO::hideEditors()
{
    grids_->hideEditors();
}

void frmSO::resetFields()
{
    setWindowTitle(kOrderCaption);
    hideEditors();
    CboParty->setEditText(QString());
    CboCustomer->setEditText(QString());
    ui::SetTagId(TxtParty, 0);
    ui::SetTagId(TxtCustomer, 0);
    CboType->setCurrentIndex(0);
    cmbChptNo->setEditText(QString());
    CboExGood->setEditText(QString());
    ui::SetTagId(CboExGood, 0);
    ui::SetTagId(TxtOldSoNo, 0);
    // A new order takes today as its effective date. The link flags and the copy source are
    // cleared here, so a new order never inherits the lock of the order shown before it.
    DTPEffective->setDate(QDate::currentDate());
    sttsId_ = kSttsIdNormal;
    isLinkedDoc_ = false;
    linkRowsLoaded_ = false;
    keepHeader_ = false;
    lnkTrn1Id_ = 0;
    copiedFrom_.clear();
    agQDefId_ = 0;
    pickedAgQDefId_ = 0;
    accounts_.reset();
    std::vector<OrderSpecialField> fields;
    // The special fields come from the master file for the company; with no master connection the
    // grids are reset with none.
    if (gcnMaster)
        fields = OrderSpecialFields(*gcnMaster, gNewId);
    grids_->reset(fields);
}

void frmSO::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    for (QWidget* w : std::initializer_list<QWidget*>{CboType, TxtParty, CboParty, ChOpen, TxtCustomer, CboCustomer,
                                                      TxtJW, TxtColor, cmbChptNo, CboExGood, txtRemarks, TxtETRate,
                                                      TxtETVal})
        w->setEnabled(editing);
    // The old order number can only be typed for a new order that is not made from links, because
    // it overwrites the header and lines.
    TxtOldSoNo->setEnabled(mode == Mode::New && !isLinkedDoc_);
    CmdLink->setEnabled(mode == Mode::New);
    // A shown order's item and term grids scroll but take no keys.
    fg->setEnabled(mode != Mode::Idle);
    fgTerm->setEnabled(mode != Mode::Idle);
    fgExtra->setEnabled(editing);
    // An order made from links keeps its party, date and quantities; so does an edited order that
    // later documents drew on or a schedule splits.
    if ((mode == Mode::New && isLinkedDoc_) || (mode == Mode::Edit && keepHeader_)) {
        for (QWidget* w : std::initializer_list<QWidget*>{DTPDate, TxtParty, CboParty, ChOpen})
            w->setEnabled(false);
    }
    // The total labels stay enabled in every mode so that they always read clearly.
    for (QLabel* l : {lblTotQty, lblTotAmt, lblTotDisc, lblTotED, lblTotStax, LblNetAmt, LblNetAmt1})
        l->setEnabled(true);
}

// ---- display ---------------------------------------------------------------------------------

bool frmSO::ShowDocument(long id)
{
    // False both without connections and when the order is not found; the window then keeps what
    // it showed before.
    if (!gcnYear || !gcnMaster)
        return false;
    const std::optional<SalesOrder> o = store_->LoadOrder(id);
    if (!o)
        return false;
    hideEditors();
    setTrnId(o->spOrdId);
    TxtDocPrefix->setText(o->docPref);
    TxtDocNo->setText(o->docNo);
    DTPDate->setDate(o->docDate);
    // The stored status is set before the header is shown, so the key filter and the party checks
    // already treat a linked order as linked.
    sttsId_ = o->sttsId;
    lnkTrn1Id_ = o->lnkTrn1Id;
    isLinkedDoc_ = o->isLinked();
    // A shown order has no link rows taken in this session and no link definition of its own yet.
    linkRowsLoaded_ = false;
    agQDefId_ = 0;
    showHeader(*o);
    setWindowTitle(isLinkedDoc_ ? kOrderCaptionLinked : kOrderCaption);
    FillDocumentGrid(*o);
    return true;
}

void frmSO::showHeader(const SalesOrder& o)
{
    TxtJW->setText(o.jobWork);
    TxtColor->setText(o.color);
    TxtParty->setText(o.partyCode);
    CboParty->setEditText(o.partyName);
    ui::SetTagId(TxtParty, o.partyId);
    TxtCustomer->setText(o.customerCode);
    ui::SetTagId(TxtCustomer, o.customerId);
    CboCustomer->setEditText(o.customerName);
    cmbChptNo->setEditText(o.chapterHead);
    // A stored goods id that is found in the list selects that entry; otherwise the stored name is
    // shown as free text. In both cases the tag keeps the stored id.
    const int exGood = CboExGood->findData(static_cast<qlonglong>(o.exGoodsId));
    if (o.exGoodsId > 0 && exGood >= 0)
        CboExGood->setCurrentIndex(exGood);
    else
        CboExGood->setEditText(o.exGoodsName);
    ui::SetTagId(CboExGood, o.exGoodsId);
    // Any type other than "1" or "2" leaves the list at its current index.
    if (o.ordType == QLatin1String("1"))
        CboType->setCurrentIndex(0);
    else if (o.ordType == QLatin1String("2"))
        CboType->setCurrentIndex(1);
    DTPEffective->setDate(o.effDate);
    grids_->showCess(o.cessRate, o.cessValue);
    txtRemarks->setPlainText(o.remark);
    setOpenTick(o.openQty);
}

// The box follows the order without its switch running on the lines: the lines come as stored.
void frmSO::setOpenTick(bool ticked)
{
    // The cess mode is reset only when the tick actually changes, for example from a ticked order
    // to an unticked one.
    if (ChOpen->isChecked() != ticked)
        grids_->resetCessMode();
    // Blocks every signal of the box while it is set, so no other listener reacts to this change
    // either.
    const QSignalBlocker block(ChOpen);
    ChOpen->setChecked(ticked);
}

void frmSO::FillDocumentGrid(const SalesOrder& o)
{
    // The cess value follows the stored rate when an order is shown.
    grids_->resetCessMode();
    grids_->showLines(o.lines);
    grids_->showTerms(o.terms);
    grids_->showSpecialFields(o.specialFields);
}

// ---- what the window holds -------------------------------------------------------------------

SalesOrder frmSO::order() const
{
    SalesOrder o;
    o.docPref = TxtDocPrefix->text();
    o.docNo = TxtDocNo->text();
    o.docDate = DTPDate->date();
    // The type text is trimmed and uppercased, so a typed " bo" still maps to "1". Any other text
    // gives an empty type for validation to judge.
    const QString type = CboType->currentText().trimmed().toUpper();
    o.ordType = type == QLatin1String("BO") ? QStringLiteral("1") : type == QLatin1String("SC") ? QStringLiteral("2")
                                                                                               : QString();
    o.partyId = static_cast<int>(ui::TagId(TxtParty));
    o.partyCode = TxtParty->text();
    o.partyName = CboParty->currentText();
    o.customerId = static_cast<int>(ui::TagId(TxtCustomer));
    o.customerCode = TxtCustomer->text();
    o.customerName = CboCustomer->currentText();
    o.jobWork = TxtJW->text();
    o.color = TxtColor->text();
    o.chapterHead = cmbChptNo->currentText();
    o.exGoodsId = static_cast<int>(ui::TagId(CboExGood));
    o.exGoodsName = CboExGood->currentText();
    o.effDate = DTPEffective->date();
    o.cessRate = grids_->cessRate();
    o.cessValue = grids_->cessValue();
    o.remark = txtRemarks->toPlainText();
    o.openQty = ChOpen->isChecked();
    o.lines = grids_->lines();
    o.terms = grids_->terms();
    o.specialFields = grids_->specialFields();
    o.sttsId = sttsId_;
    o.isNew = isNewDoc();
    o.agQDefId = agQDefId_;
    // A new order carries id 0, so the store inserts it instead of updating the order last shown.
    o.spOrdId = isNewDoc() ? 0 : lngTrnId();
    o.lnkTrn1Id = lnkTrn1Id_;
    return o;
}

void frmSO::ComputeTotals()
{
    grids_->ComputeTotals();
}

// ---- header look-ups -------------------------------------------------------------------------

bool frmSO::exGoodLeft()
{
    // An empty name clears the id and passes, since the goods are not required here.
    const QString text = CboExGood->currentText();
    if (text.trimmed().isEmpty()) {
        ui::SetTagId(CboExGood, 0);
        return true;
    }
    if (!gcnMaster)
        return false;
    // When the name is found, its id is taken. When it is not, the id is cleared before asking, so
    // answering No leaves the field failing with no stale id.
    if (const auto id = ExGoodByName(*gcnMaster, text)) {
        ui::SetTagId(CboExGood, *id);
        return true;
    }
    ui::SetTagId(CboExGood, 0);
    if (prompt::question(QStringLiteral("Excisable Goods Name not found.") + QChar(10) +
                             QStringLiteral("Do you want add new one? "),
                         prompt::Buttons::YesNo, QString())
        != prompt::Answer::Yes)
        return false;
    const auto added = AddExGood(*gcnMaster, text);
    if (!added)
        return false;
    // The new entry is appended and selected as the last item, and its new id is put on the list's
    // tag.
    ui::AddItem(CboExGood, text, *added);
    CboExGood->setCurrentIndex(CboExGood->count() - 1);
    ui::SetTagId(CboExGood, *added);
    return true;
}

bool frmSO::LoadOrderByOldNo()
{
    const QString text = TxtOldSoNo->text();
    // Clearing the box also forgets the copy source, so typing the same number again reloads that
    // order.
    if (text.isEmpty()) {
        ui::SetTagId(TxtOldSoNo, 0);
        copiedFrom_.clear();
        return true;
    }
    // The same number as the last copy does not reload, so leaving the box again does not
    // overwrite edits made since the copy.
    if (text == copiedFrom_)
        return true;
    if (!gcnYear || !gcnMaster)
        return false;
    std::optional<SalesOrder> source;
    try {
        const long id = store_->FindOrderByOldNo(text);
        // The tag takes whatever id the search returns; only a positive id is loaded, so any other
        // value ends in the not-found message.
        ui::SetTagId(TxtOldSoNo, id);
        if (id > 0)
            source = store_->LoadOrder(id);
    } catch (const db::DbError& e) {
        // A database failure is shown and the field fails, so focus stays in the box.
        showReadFailure(e);
        return false;
    }
    if (!source) {
        prompt::message(QStringLiteral("Order not found."), prompt::Icon::Information, kValidationMessageCap);
        return false;
    }
    // The copy is a new order: it keeps its own number, date and status, and no draw of the order
    // copied from.
    hideEditors();
    showHeader(*source);
    FillDocumentGrid(*source);
    copiedFrom_ = text;
    return true;
}

// ---- Load from Link --------------------------------------------------------------------------

void frmSO::LoadFromLink()
{
    // The party check runs on the whole snapshot; a refusal is shown and focus goes to the
    // customer box, just as after a pick.
    if (const auto refusal = CheckOrderLinkParty(order())) {
        refusal->show();
        TxtCustomer->setFocus(Qt::OtherFocusReason);
        return;
    }
    const DocWindowServices& services = DocumentServices();
    // The shared picked id is reset before the picker opens, so a value from an earlier pick
    // cannot leak into this one.
    gPickedId = 0;
    const long picked =
        services.pickLinkDefinition ? services.pickLinkDefinition(this, DocTypeOrder, kOrderDocId) : 0;
    // A pick of 0 means nothing was chosen, and the window is left as it was.
    if (picked != 0) {
        // The definition is kept for ShowGrid, which passes it on to the link fill.
        pickedAgQDefId_ = static_cast<int>(picked);
        if (services.selectPendingLines)
            services.selectPendingLines(this, picked, ui::TagId(TxtParty), DTPDate->date(), this);
        // The window is locked only if ShowGrid has taken lines by the time the line picker
        // returns.
        if (linkRowsLoaded_)
            lockLinked();
    }
    TxtCustomer->setFocus(Qt::OtherFocusReason);
}

void frmSO::lockLinked()
{
    // The lines keep the quantities they were taken with: the switch does not run.
    setOpenTick(false);
    setWindowTitle(kOrderCaptionLinked);
    // From here on the party checks pass without a lookup and the key filter holds the party.
    sttsId_ = kSttsIdLinked;
    isLinkedDoc_ = true;
    fg->setFocus(Qt::OtherFocusReason);
    // These fields stay disabled until enableFields runs again for a new mode.
    for (QWidget* w : std::initializer_list<QWidget*>{ChOpen, DTPDate, TxtParty, CboParty, TxtOldSoNo})
        w->setEnabled(false);
}

void frmSO::ShowGrid(const std::vector<SelectedPendingLine>& rows)
{
    // The fill works on a snapshot of the current window, so header values typed before Load from
    // Link are part of its input.
    SalesOrder o = order();
    const OrderLinkFill r = FillOrderFromLinks(o, rows, pickedAgQDefId_);
    // Any notice is shown even when the fill was not applied; in that case the window is left
    // unchanged.
    if (r.notice)
        r.notice->show();
    if (!r.applied)
        return;
    hideEditors();
    grids_->showLines(o.lines);
    ui::SetTagId(TxtCustomer, o.customerId);
    TxtCustomer->setText(o.customerCode);
    CboCustomer->setEditText(o.customerName);
    agQDefId_ = o.agQDefId;
    // The linked flags are set only when lines were actually taken; the status switches to linked
    // later, in lockLinked.
    if (r.linesTaken) {
        linkRowsLoaded_ = true;
        isLinkedDoc_ = true;
    }
}

// ---- Open Quantity ---------------------------------------------------------------------------

void frmSO::OpenQuantityClicked()
{
    // Runs only on the user's click; showing an order or locking a linked one uses setOpenTick and
    // does not reach here.
    grids_->applyOpenQuantity(ChOpen->isChecked());
}

// ---- checks, save, print, search ----------------------------------------------------------

bool frmSO::ValidateDocument()
{
    const OrderCheck check = ValidateOrder(order(), strictFields_, zeroExciseAllowed_);
    // A check that converts to true means the order passed; otherwise its notice is shown and
    // focus goes to the field it names.
    if (check)
        return true;
    check.notice.show();
    focusField(check);
    return false;
}

void frmSO::focusField(const OrderCheck& check)
{
    switch (check.field) {
    case OrderField::DocNo: TxtDocNo->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Party: TxtParty->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Customer: TxtCustomer->setFocus(Qt::OtherFocusReason); break;
    case OrderField::JobWork: TxtJW->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Color: TxtColor->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Remark: txtRemarks->setFocus(Qt::OtherFocusReason); break;
    // For grid and special field problems the check's index says which line or field to focus.
    case OrderField::Grid: grids_->focusLine(check.index); break;
    case OrderField::SpecialField: grids_->focusSpecialField(check.index); break;
    // Other fields get no focus, so the message alone points to them.
    default: break;
    }
}

bool frmSO::SaveDocument()
{
    hideEditors();
    // The window check shows its own message and focus. The store is then handed the same strict
    // and zero excise settings and reports success through ok().
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    return store_->SaveDocument(order(), strictFields_, zeroExciseAllowed_).ok();
}

long frmSO::runSearchDialog()
{
    const auto& search = OrderServices().searchOrder;
    // Gives 0 when no search hook is set, and the window then shows nothing new.
    return search ? search(this) : 0;
}

// ---- Edit and Delete -------------------------------------------------------------------------

void frmSO::EditDocument()
{
    if (lngTrnId() <= 0)
        return;
    // The store's guard runs before the password prompt, so an order that cannot be edited never
    // asks for the password.
    const OrderEditGuard guard = store_->EditDocumentGuard(order());
    if (!guard.allowed()) {
        guard.refusal->show();
        return;
    }
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    closeBrowse();
    // keepHeader_ is set before the mode changes, because enableFields reads it in Edit mode to
    // hold the date, party and open box.
    keepHeader_ = guard.keepsHeader();
    UnlockControls(this);
    hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    restoreStoredNumber();
    // Focus goes to the date when the header is not held, and to the customer box when it is.
    DTPDate->isEnabled() ? DTPDate->setFocus(Qt::OtherFocusReason) : TxtCustomer->setFocus(Qt::OtherFocusReason);
}

void frmSO::DeleteClicked()
{
    if (lngTrnId() <= 0)
        return;
    // The password comes first, and the store's deletion check runs on the stored number, which is
    // restored first.
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    restoreStoredNumber();
    if (const auto refusal = store_->CanDeleteDocument(lngTrnId())) {
        refusal->show();
        return;
    }
    confirmAndDelete(QStringLiteral("Are you sure to delete the Sales Order?"),
                     [this] { return store_->DeleteDocument(lngTrnId()); });
}

bool frmSO::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // The filter covers the party code box, the party list and the list's line edit.
        if (watched == TxtParty || watched == CboParty || watched == CboParty->lineEdit()) {
            // An order made from links keeps its party.
            if (sttsId_ == kSttsIdLinked && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab)
                return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

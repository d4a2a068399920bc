#include "frmSO.h"

#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "OrderFromLinks.h"
#include "OrderMasters.h"
#include "OrderPrint.h"
#include "OrderSearch.h"
#include "Prompt.h"
#include "Settings.h"
#include "lookups/ProductLookups.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kValidationMessage = QStringLiteral("Validation message");
const QString kValidationMessageCap = QStringLiteral("Validation Message");
const QString kInformative = QStringLiteral("Informative message");
const QString kNoEnter = QStringLiteral("NOENTER");

// Light green of the lists and the grid's list editors.
const QString kListStyle = QStringLiteral("QComboBox { background-color: #C0FFC0; }");

QLabel* labelFor(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QComboBox* list(QWidget* parent, const char* name, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setStyleSheet(kListStyle);
    return c;
}

QLabel* totalLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(80);
    ui::SetTag(l, QStringLiteral("val"));
    return l;
}

long tagId(const QWidget* w)
{
    return static_cast<long>(ValNumber(ui::Tag(w)));
}

void setTagId(QWidget* w, long id)
{
    ui::SetTag(w, id > 0 ? QString::number(id) : QString());
}

QString money(double v)
{
    return FormatNum(v, 2);
}

bool isOpenText(const QString& text)
{
    return text.trimmed().compare(kOpenQty, Qt::CaseInsensitive) == 0;
}

// Width of a column from the characters of its caption in the original layout.
void setWidths(ui::LineGrid* grid, const std::vector<int>& chars)
{
    const int charWidth = grid->fontMetrics().averageCharWidth();
    for (int c = 0; c < static_cast<int>(chars.size()); ++c)
        grid->setColumnWidth(c, std::max(28, chars[static_cast<std::size_t>(c)] * charWidth * 3 / 4));
}

} // namespace

OrderWindowServices& OrderServices()
{
    static OrderWindowServices services{
        [](QWidget* parent) -> long { return frmSearchSO::Pick(gCallDocId, parent); },
    };
    return services;
}

frmSO::frmSO(QWidget* parent)
    : DocumentWindow(kOrderDocId, kOrderCaption,
                     {QStringLiteral("Do you want to add new Sales Order?"), QStringLiteral("Last Order of the series"),
                      QStringLiteral("First order of the series"), QStringLiteral("Search Sales Order")},
                     [] {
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
    buildFields();
    buildGrids();
    party_ = {TxtParty, CboParty, QStringLiteral("There is no account with this code."),
              QStringLiteral("There is no account with this name."), true};
    customer_ = {TxtCustomer, CboCustomer, QStringLiteral("There is no customer with this code."),
                 QStringLiteral("There is no party with this name."), false};
    // Load from Link comes last, so that Enter through the header never presses it.
    initWindow({CboType, TxtOldSoNo, TxtParty, CboParty, ChOpen, TxtCustomer, CboCustomer, TxtJW, TxtColor, cmbChptNo,
                CboExGood, fg, txtRemarks, TxtETRate, TxtETVal, fgTerm, fgExtra, CmdLink});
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
    DTPEffective->hide();

    txtRemarks = new QPlainTextEdit(this);
    txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    txtRemarks->setTabChangesFocus(true);
    txtRemarks->setFixedHeight(46);
    TxtETRate = box(this, "TxtETRate");
    TxtETVal = box(this, "TxtETVal");
    for (QLineEdit* b : {TxtETRate, TxtETVal}) {
        b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        b->setFixedWidth(80);
        b->installEventFilter(this);
    }
    lblTotQty = totalLabel(this, "lblTotQty");
    lblTotAmt = totalLabel(this, "lblTotAmt");
    lblTotDisc = totalLabel(this, "lblTotDisc");
    lblTotED = totalLabel(this, "lblTotED");
    lblTotStax = totalLabel(this, "lblTotStax");
    LblNetAmt = totalLabel(this, "LblNetAmt");
    LblNetAmt1 = totalLabel(this, "LblNetAmt1");
    QFont bold = LblNetAmt1->font();
    bold.setBold(true);
    LblNetAmt1->setFont(bold);

    // Key rules of the reference and code boxes; the chapter head and the remark take any text.
    for (QLineEdit* b : {TxtParty, TxtCustomer, TxtJW, TxtColor, TxtOldSoNo})
        ui::RefuseApostrophe(b);
    for (QComboBox* c : {CboParty, CboCustomer, CboExGood})
        ui::RefuseApostrophe(c);

    ui::SetFieldCheck(TxtParty, [this] { return sttsId_ == kSttsIdLinked || accounts_.SetAccountByCode(party_); });
    ui::SetFieldCheck(TxtCustomer, [this] { return accounts_.SetAccountByCode(customer_); });
    ui::SetFieldCheck(CboParty, [this] { return sttsId_ == kSttsIdLinked || accounts_.SetAccountByName(party_); });
    ui::SetFieldCheck(CboCustomer, [this] { return accounts_.SetAccountByName(customer_); });
    ui::SetFieldCheck(TxtOldSoNo, [this] { return LoadOrderByOldNo(); });
    ui::SetFieldCheck(CboExGood, [this] { return exGoodLeft(); });
    for (QLineEdit* b : {TxtETRate, TxtETVal}) {
        ui::SetFieldCheck(b, [this, b] {
            cessEdited(b);
            b->setText(money(ValNumber(b->text())));
            return true;
        });
        connect(b, &QLineEdit::textEdited, this, [this, b] { cessEdited(b); });
    }
    // An order made from links keeps its party: the boxes take no keys.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty})
        w->installEventFilter(this);
    if (CboParty->lineEdit())
        CboParty->lineEdit()->installEventFilter(this);

    connect(CmdLink, &QPushButton::clicked, this, [this] { LoadFromLink(); });
    connect(ChOpen, &QCheckBox::clicked, this, [this] { OpenQuantityClicked(); });
}

void frmSO::buildGrids()
{
    fg = new ui::LineGrid(this);
    fg->setObjectName(QStringLiteral("fg"));
    fg->setMinimumHeight(140);
    CboPrd = list(this, "CboPrd");
    CboUnit = list(this, "CboUnit");
    CboTax = list(this, "CboTax", false);
    body()->addWidget(fg, 1);

    // Totals under the grid, each under its caption.
    auto* totals = new QGridLayout;
    totals->setHorizontalSpacing(6);
    totals->setVerticalSpacing(0);
    totals->addWidget(new QLabel(QStringLiteral("Total :"), this), 1, 0);
    const std::pair<const char*, QLabel*> captions[] = {{"Quantity", lblTotQty}, {"Amount", lblTotAmt},
                                                        {"Discount", lblTotDisc}, {"ED Val", lblTotED},
                                                        {"STaxVal", lblTotStax}, {"Total Amount", LblNetAmt}};
    int c = 1;
    for (const auto& [caption, label] : captions) {
        auto* head = new QLabel(QString::fromLatin1(caption), this);
        head->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        totals->addWidget(head, 0, c);
        totals->addWidget(label, 1, c);
        ++c;
    }
    totals->setColumnStretch(0, 1);
    body()->addLayout(totals);

    fgTerm = new ui::LineGrid(this);
    fgTerm->setObjectName(QStringLiteral("fgTerm"));
    CboTerm = list(this, "CboTerm");
    fgExtra = new ui::LineGrid(this);
    fgExtra->setObjectName(QStringLiteral("fgExtra"));
    for (ui::LineGrid* grid : {fgTerm, fgExtra})
        grid->setFixedHeight(120);

    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(8);
    bottom->setVerticalSpacing(4);
    auto* termCaption = new QLabel(QStringLiteral("Terms && Conditions"), this);
    termCaption->setBuddy(fgTerm);
    bottom->addWidget(termCaption, 0, 0);
    bottom->addWidget(fgTerm, 1, 0, 3, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Special Fields"), this), 0, 1);
    bottom->addWidget(fgExtra, 1, 1, 3, 1);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(6);
    right->addWidget(labelFor(this, QStringLiteral("Remarks"), txtRemarks), 0, 0, Qt::AlignTop);
    right->addWidget(txtRemarks, 0, 1, 1, 2);
    right->addWidget(labelFor(this, QStringLiteral("Education Cess"), TxtETRate), 1, 0);
    right->addWidget(TxtETRate, 1, 1);
    right->addWidget(TxtETVal, 1, 2);
    right->addWidget(labelFor(this, QStringLiteral("Net Amount"), LblNetAmt1), 2, 0);
    right->addWidget(LblNetAmt1, 2, 1, 1, 2);
    right->setRowStretch(3, 1);
    bottom->addLayout(right, 0, 2, 4, 1);
    bottom->setColumnStretch(0, 3);
    bottom->setColumnStretch(1, 2);
    bottom->setColumnStretch(2, 2);
    body()->addLayout(bottom);
}

void frmSO::SetupGrids()
{
    using K = ui::LineGrid::EditKind;

    // Item grid
    fg->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Item Code"), QStringLiteral("Descrprion"),
                    QStringLiteral("Unit"), QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Amount"),
                    QStringLiteral("Disc Rate"), QStringLiteral("DiscVal"), QStringLiteral("E.D.%"),
                    QStringLiteral("ED Val"), QStringLiteral("SubTotal"), QStringLiteral("Tax Type"),
                    QStringLiteral("Tax%"), QStringLiteral("Tax Val"), QStringLiteral("Total Amount"), QString(),
                    QString(), QString(), QString(), QString(), QString(), QString()});
    for (int c = ColCode; c < ColCount; ++c) {
        K kind = K::ReadOnly;
        if (c == ColCode)
            kind = K::Text;
        else if ((c >= ColQty && c <= ColExVal) || c == ColTaxRate || c == ColTaxVal)
            kind = K::Number;
        fg->setColumnKind(c, kind);
    }
    for (int c : {ColRate, ColAmount, ColDiscRate, ColDiscVal, ColExRate, ColExVal, ColTaxRate, ColTaxVal})
        fg->setColumnDecimals(c, 2);
    fg->setKeyColumn(ColPrdId);
    fg->setListEditor(ColName, CboPrd, ColPrdId);
    fg->setListEditor(ColUnit, CboUnit, ColUnitId);
    fg->setListEditor(ColTaxType, CboTax);
    fg->setDeleteColumns({ColCode, ColName});
    setWidths(fg, {5, 18, 40, 11, 11, 14, 15, 15, 13, 11, 12, 15, 12, 10, 12, 18});
    fg->setColumnWidth(ColSrNo, fg->fontMetrics().horizontalAdvance(QStringLiteral("Sr.No")) + 14);
    for (int c = ColUnitId; c < ColCount; ++c)
        fg->setColumnHidden(c, true);
    for (int c = ColQty; c <= ColTotal; ++c)
        if (c != ColTaxType)
            if (QTableWidgetItem* h = fg->horizontalHeaderItem(c))
                h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fg->horizontalHeader()->setStretchLastSection(false);
    ui::SetTag(fg, kNoEnter);
    ui::SetTag(fg->textEditor(), kNoEnter);
    for (QComboBox* c : {CboPrd, CboUnit, CboTax}) {
        ui::SetTag(c, kNoEnter);
        if (c->isEditable())
            ui::RefuseApostrophe(c);
    }
    fg->setKeysAllowed([this] { return !gridKeysIgnored(); });
    fg->setEditorGate([this](int row, int col) { return mayOpenCell(row, col); });
    fg->setCellCheck([this](int col) { return CheckGridCell(fg->row(), col, fg->textEditor()->text()); });
    fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    fg->setListCommit([this](int col, QComboBox* l) { return commitList(fg->row(), col, l); });
    connect(fg, &ui::LineGrid::rowRemoved, this, [this] { ComputeTotals(); });
    // Leaving the product or unit list another way than by Enter (Tab, a click elsewhere) checks
    // and stores what it holds; a name that is not in the master keeps the focus there.
    ui::SetFieldCheck(CboPrd, [this] { return leaveList(ColName, CboPrd); });
    ui::SetFieldCheck(CboUnit, [this] { return leaveList(ColUnit, CboUnit); });
    fg->clearRows();

    // Term grid
    fgTerm->setColumns({QStringLiteral("Sr.No"), QStringLiteral("Terms"), QStringLiteral("Value"), QString()});
    fgTerm->setColumnKind(TermColValue, K::Text);
    fgTerm->setColumnKind(TermColId, K::ReadOnly);
    fgTerm->setKeyColumn(TermColId);
    fgTerm->setListEditor(TermColName, CboTerm, TermColId);
    fgTerm->setColumnHidden(TermColId, true);
    fgTerm->setColumnWidth(TermColSrNo, fgTerm->fontMetrics().horizontalAdvance(QStringLiteral("Sr.No")) + 14);
    fgTerm->setColumnWidth(TermColName, 190);
    fgTerm->horizontalHeader()->setStretchLastSection(false);
    fgTerm->horizontalHeader()->setSectionResizeMode(TermColValue, QHeaderView::Stretch);
    fgTerm->textEditor()->setObjectName(QStringLiteral("txtValue"));
    ui::SetTag(fgTerm, kNoEnter);
    ui::SetTag(CboTerm, kNoEnter);
    ui::RefuseApostrophe(CboTerm);
    fgTerm->setKeysAllowed([this] { return !gridKeysIgnored(); });
    fgTerm->setEditorGate([this](int row, int col) { return mayOpenTerm(row, col); });
    fgTerm->setRowCheck([this](int row) {
        const auto refusal =
            CheckTermRow(static_cast<int>(fgTerm->number(row, TermColId)), fgTerm->text(row, TermColValue));
        if (refusal)
            refusal->show();
        return !refusal;
    });
    fgTerm->setListCommit([this](int, QComboBox* l) { return commitTerm(fgTerm->row(), l->currentText(), true); });
    ui::SetFieldCheck(CboTerm, [this] { return leaveTermList(); });
    fgTerm->clearRows();

    // Special-field grid: its value editor opens by each row's validity code (see extraKey).
    fgExtra->setColumns({QStringLiteral("Sr."), QStringLiteral("Field Name"), QStringLiteral("Field Value"),
                         QStringLiteral("Field Id"), QStringLiteral("Valid")});
    fgExtra->setColumnKind(ExtraColName, K::ReadOnly);
    fgExtra->setColumnKind(ExtraColValue, K::Text);
    fgExtra->setColumnKind(ExtraColId, K::ReadOnly);
    fgExtra->setColumnKind(ExtraColValid, K::ReadOnly);
    fgExtra->setKeyColumn(ExtraColId);
    fgExtra->setColumnHidden(ExtraColId, true);
    fgExtra->setColumnHidden(ExtraColValid, true);
    fgExtra->setColumnWidth(ExtraColSrNo, fgExtra->fontMetrics().horizontalAdvance(QStringLiteral("Sr.")) + 14);
    fgExtra->setColumnWidth(ExtraColName, 110);
    fgExtra->horizontalHeader()->setStretchLastSection(false);
    fgExtra->horizontalHeader()->setSectionResizeMode(ExtraColValue, QHeaderView::Stretch);
    fgExtra->verticalHeader()->setDefaultSectionSize(fg->verticalHeader()->defaultSectionSize());
    fgExtra->textEditor()->setObjectName(QStringLiteral("TxtExtra"));
    ui::SetTag(fgExtra, kNoEnter);
    fgExtra->setKeysAllowed([this] { return mode() == Mode::New || mode() == Mode::Edit; });
    fgExtra->setCellCheck([this](int) { return CheckExtraCell(fgExtra->textEditor()->text()); });
    fgExtra->installEventFilter(this);
    fgExtra->textEditor()->installEventFilter(this);
    fgExtra->setRowCount(0);

    ui::SetTag(txtRemarks, QString());
}

void frmSO::SetFieldLimits()
{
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
    strictFields_ = ReadDocValid(gNewId, DocTypeOrder, kOrderDocId).strict;
    if (gcnDocSet)
        if (const auto zero = ReadZeroExciseAllowed(*gcnDocSet, gNewId))
            zeroExciseAllowed_ = *zero;
}

void frmSO::FillLists()
{
    for (QComboBox* c : {CboTax, CboType, CboParty, CboCustomer, CboPrd, CboTerm, CboUnit, cmbChptNo, CboExGood})
        c->clear();
    ui::AddItem(CboTax, kTaxLst, 2);
    ui::AddItem(CboTax, kTaxCst, 3);
    CboType->addItems({QStringLiteral("BO"), QStringLiteral("SC")});
    if (!gcnMaster || !gcnYear)
        return;
    db::Connection& m = *gcnMaster;
    for (const auto& e : PartyList(m, gNewId)) {
        ui::AddItem(CboParty, e.text, e.id);
        CboCustomer->addItem(e.text);
    }
    for (const auto& e : ProductList(m, gNewId))
        ui::AddItem(CboPrd, e.text, e.id);
    for (const auto& e : TermList(m))
        ui::AddItem(CboTerm, e.text, e.id);
    for (const auto& e : UnitList(m))
        ui::AddItem(CboUnit, e.text, e.id);
    const std::vector<QString> heads = ChapterHeads(*gcnYear, gNewId, gOldId);
    cmbChptNo->addItems(QStringList(heads.begin(), heads.end()));
    for (const auto& e : ExGoodList(m))
        ui::AddItem(CboExGood, e.text, e.id);
}

void frmSO::hideEditors()
{
    fg->hideEditors();
    fgTerm->hideEditors();
    fgExtra->hideEditors();
}

void frmSO::resetFields()
{
    setWindowTitle(kOrderCaption);
    hideEditors();
    CboParty->setEditText(QString());
    CboCustomer->setEditText(QString());
    setTagId(TxtParty, 0);
    setTagId(TxtCustomer, 0);
    CboType->setCurrentIndex(0);
    cmbChptNo->setEditText(QString());
    CboExGood->setEditText(QString());
    setTagId(CboExGood, 0);
    setTagId(TxtOldSoNo, 0);
    TxtETRate->setText(money(0));
    DTPEffective->setDate(QDate::currentDate());
    cess_ = CessEntry{};
    lastCessRate_ = lastCessValue_ = -1;
    totalExcise_ = 0;
    net_ = 0;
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
    if (gcnMaster)
        fields = OrderSpecialFields(*gcnMaster, gNewId);
    showSpecialFields(fields);
}

void frmSO::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    for (QWidget* w : std::initializer_list<QWidget*>{CboType, TxtParty, CboParty, ChOpen, TxtCustomer, CboCustomer,
                                                      TxtJW, TxtColor, cmbChptNo, CboExGood, txtRemarks, TxtETRate,
                                                      TxtETVal})
        w->setEnabled(editing);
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
    for (QLabel* l : {lblTotQty, lblTotAmt, lblTotDisc, lblTotED, lblTotStax, LblNetAmt, LblNetAmt1})
        l->setEnabled(true);
}

// ---- display ---------------------------------------------------------------------------------

bool frmSO::ShowDocument(long id)
{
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
    sttsId_ = o->sttsId;
    lnkTrn1Id_ = o->lnkTrn1Id;
    isLinkedDoc_ = o->isLinked();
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
    setTagId(TxtParty, o.partyId);
    TxtCustomer->setText(o.customerCode);
    setTagId(TxtCustomer, o.customerId);
    CboCustomer->setEditText(o.customerName);
    cmbChptNo->setEditText(o.chapterHead);
    const int exGood = CboExGood->findData(static_cast<qlonglong>(o.exGoodsId));
    if (o.exGoodsId > 0 && exGood >= 0)
        CboExGood->setCurrentIndex(exGood);
    else
        CboExGood->setEditText(o.exGoodsName);
    setTagId(CboExGood, o.exGoodsId);
    if (o.ordType == QLatin1String("1"))
        CboType->setCurrentIndex(0);
    else if (o.ordType == QLatin1String("2"))
        CboType->setCurrentIndex(1);
    DTPEffective->setDate(o.effDate);
    TxtETRate->setText(money(o.cessRate));
    TxtETVal->setText(money(o.cessValue));
    txtRemarks->setPlainText(o.remark);
    setOpenTick(o.openQty);
}

// The box follows the order without its switch running on the lines: the lines come as stored.
void frmSO::setOpenTick(bool ticked)
{
    if (ChOpen->isChecked() != ticked)
        cess_.mode = -1;
    const QSignalBlocker block(ChOpen);
    ChOpen->setChecked(ticked);
}

void frmSO::FillDocumentGrid(const SalesOrder& o)
{
    // The cess value follows the stored rate when an order is shown.
    cess_.mode = -1;
    showLines(o.lines);
    fgTerm->clearRows();
    fgTerm->setRows(static_cast<int>(o.terms.size()) + 2);
    int r = 1;
    for (const OrderTerm& t : o.terms) {
        fgTerm->setText(r, TermColName, t.termName);
        fgTerm->setText(r, TermColValue, t.value);
        fgTerm->setText(r, TermColId, QString::number(t.termId));
        ++r;
    }
    showSpecialFields(o.specialFields);
}

void frmSO::showLines(const std::vector<OrderLine>& lines)
{
    fg->clearRows();
    fg->setRows(static_cast<int>(lines.size()) + 2);
    int r = 1;
    for (const OrderLine& l : lines) {
        fg->setText(r, ColCode, l.prdCode);
        fg->setText(r, ColName, l.prdName);
        fg->setText(r, ColUnit, l.unitName);
        fg->setText(r, ColUnitId, QString::number(l.unitId));
        fg->setText(r, ColPrdId, QString::number(l.prdId));
        fg->setText(r, ColLnkNew2Id, QString::number(l.lnkNew2Id));
        fg->setText(r, ColLnkNew1Id, QString::number(l.lnkNew1Id));
        fg->setText(r, ColBalance, ui::LineGrid::PlainNumber(l.balance));
        putLine(r, l);
        ++r;
    }
    ComputeTotals();
}

void frmSO::showSpecialFields(const std::vector<OrderSpecialField>& fields)
{
    fgExtra->hideEditors();
    fgExtra->setRowCount(static_cast<int>(fields.size()));
    int r = 1;
    for (const OrderSpecialField& f : fields) {
        fgExtra->setText(r, ExtraColName, f.name);
        fgExtra->setText(r, ExtraColValue, f.value);
        fgExtra->setText(r, ExtraColId, QString::number(f.fieldId));
        fgExtra->setText(r, ExtraColValid, f.code);
        ++r;
    }
}

// ---- what the window holds -------------------------------------------------------------------

bool frmSO::rowHasProduct(int row) const
{
    return row >= 1 && row < fg->rows() && fg->number(row, ColPrdId) > 0;
}

OrderLine frmSO::lineAt(int row) const
{
    OrderLine l;
    l.srNo = row;
    l.prdCode = fg->text(row, ColCode);
    l.prdName = fg->text(row, ColName);
    l.unitName = fg->text(row, ColUnit);
    l.open = isOpenText(fg->text(row, ColQty));
    l.qty = l.open ? 0 : fg->number(row, ColQty);
    l.rate = fg->number(row, ColRate);
    l.amount = fg->number(row, ColAmount);
    l.discRate = fg->number(row, ColDiscRate);
    l.discValue = fg->number(row, ColDiscVal);
    l.exRate = fg->number(row, ColExRate);
    l.exValue = fg->number(row, ColExVal);
    l.subTotal = fg->number(row, ColSubTotal);
    l.taxType = fg->text(row, ColTaxType).trimmed();
    l.taxRate = fg->number(row, ColTaxRate);
    l.taxValue = fg->number(row, ColTaxVal);
    l.total = fg->number(row, ColTotal);
    l.unitId = static_cast<int>(fg->number(row, ColUnitId));
    l.prdId = static_cast<int>(fg->number(row, ColPrdId));
    l.lnkNew2Id = static_cast<long>(fg->number(row, ColLnkNew2Id));
    l.lnkNew1Id = static_cast<long>(fg->number(row, ColLnkNew1Id));
    l.balance = fg->number(row, ColBalance);
    return l;
}

void frmSO::putLine(int row, const OrderLine& l)
{
    fg->setText(row, ColQty, l.open ? kOpenQty : ui::LineGrid::PlainNumber(l.qty));
    fg->setText(row, ColRate, money(l.rate));
    fg->setText(row, ColAmount, money(l.amount));
    fg->setText(row, ColDiscRate, money(l.discRate));
    fg->setText(row, ColDiscVal, money(l.discValue));
    fg->setText(row, ColExRate, money(l.exRate));
    fg->setText(row, ColExVal, money(l.exValue));
    fg->setText(row, ColSubTotal, money(l.subTotal));
    fg->setText(row, ColTaxType, l.taxType);
    fg->setText(row, ColTaxRate, money(l.taxRate));
    fg->setText(row, ColTaxVal, money(l.taxValue));
    fg->setText(row, ColTotal, money(l.total));
}

std::vector<OrderLine> frmSO::lines(std::vector<int>* rows) const
{
    // Only rows that hold a product are lines: the blank entry row, or a row whose product was
    // taken off, never reaches the order.
    std::vector<OrderLine> out;
    for (int r = 1; r < fg->rows(); ++r) {
        if (!rowHasProduct(r))
            continue;
        OrderLine l = lineAt(r);
        l.srNo = static_cast<int>(out.size()) + 1;
        out.push_back(std::move(l));
        if (rows)
            rows->push_back(r);
    }
    return out;
}

SalesOrder frmSO::order() const
{
    SalesOrder o;
    o.docPref = TxtDocPrefix->text();
    o.docNo = TxtDocNo->text();
    o.docDate = DTPDate->date();
    const QString type = CboType->currentText().trimmed().toUpper();
    o.ordType = type == QLatin1String("BO") ? QStringLiteral("1") : type == QLatin1String("SC") ? QStringLiteral("2")
                                                                                               : QString();
    o.partyId = static_cast<int>(tagId(TxtParty));
    o.partyCode = TxtParty->text();
    o.partyName = CboParty->currentText();
    o.customerId = static_cast<int>(tagId(TxtCustomer));
    o.customerCode = TxtCustomer->text();
    o.customerName = CboCustomer->currentText();
    o.jobWork = TxtJW->text();
    o.color = TxtColor->text();
    o.chapterHead = cmbChptNo->currentText();
    o.exGoodsId = static_cast<int>(tagId(CboExGood));
    o.exGoodsName = CboExGood->currentText();
    o.effDate = DTPEffective->date();
    o.cessRate = ValNumber(TxtETRate->text());
    o.cessValue = ValNumber(TxtETVal->text());
    o.remark = txtRemarks->toPlainText();
    o.openQty = ChOpen->isChecked();
    o.lines = lines();
    for (int r = 1; r < fgTerm->rows(); ++r) {
        const int termId = static_cast<int>(fgTerm->number(r, TermColId));
        if (termId > 0)
            o.terms.push_back({termId, fgTerm->text(r, TermColName), fgTerm->text(r, TermColValue)});
    }
    for (int r = 1; r < fgExtra->rows(); ++r)
        o.specialFields.push_back({static_cast<int>(fgExtra->number(r, ExtraColId)), fgExtra->text(r, ExtraColName),
                                   fgExtra->text(r, ExtraColValid), fgExtra->text(r, ExtraColValue)});
    o.sttsId = sttsId_;
    o.isNew = isNewDoc();
    o.agQDefId = agQDefId_;
    o.spOrdId = isNewDoc() ? 0 : lngTrnId();
    o.lnkTrn1Id = lnkTrn1Id_;
    return o;
}

void frmSO::ComputeTotals()
{
    CessEntry e = cess_;
    e.rate = ValNumber(TxtETRate->text());
    e.value = ValNumber(TxtETVal->text());
    const OrderTotals t = ComputeOrderTotals(lines(), e);
    lblTotQty->setText(ui::LineGrid::PlainNumber(t.qty));
    lblTotAmt->setText(money(t.amount));
    lblTotDisc->setText(money(t.discount));
    lblTotED->setText(money(t.excise));
    lblTotStax->setText(money(t.salesTax));
    LblNetAmt->setText(money(t.lineTotal));
    if (cess_.mode == 1) {
        if (t.excise > 0) {
            TxtETRate->setText(money(e.rate));
            lastCessRate_ = e.rate;
        }
    } else {
        TxtETVal->setText(money(e.value));
        lastCessValue_ = e.value;
    }
    totalExcise_ = t.excise;
    net_ = t.net;
    LblNetAmt1->setText(money(t.net));
}

// ---- education cess ------------------------------------------------------------------------------

void frmSO::cessKey(QLineEdit* box, QKeyEvent* e, bool& consumed)
{
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return;
    const bool valueBox = box == TxtETVal;
    // The value is a share of the excise: without excise there is nothing to type.
    if (valueBox && totalExcise_ == 0) {
        consumed = true;
        return;
    }
    const QString text = e->text();
    const bool editing = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (typed) {
        const ushort c = text.at(0).unicode();
        if (c < 46 || c > 57) {
            consumed = true;
            return;
        }
    }
    if (typed || editing)
        cess_.mode = valueBox ? 1 : 0;
}

void frmSO::cessEdited(QLineEdit* box)
{
    if (totalExcise_ == 0)
        return;
    const double v = ValNumber(box->text());
    if (box == TxtETRate && cess_.mode == 0 && v != lastCessRate_) {
        lastCessRate_ = v;
        ComputeTotals();
    } else if (box == TxtETVal && cess_.mode == 1 && v != lastCessValue_) {
        lastCessValue_ = v;
        ComputeTotals();
    }
}

// ---- header look-ups -------------------------------------------------------------------------

bool frmSO::exGoodLeft()
{
    const QString text = CboExGood->currentText();
    if (text.trimmed().isEmpty()) {
        setTagId(CboExGood, 0);
        return true;
    }
    if (!gcnMaster)
        return false;
    if (const auto id = ExGoodByName(*gcnMaster, text)) {
        setTagId(CboExGood, *id);
        return true;
    }
    setTagId(CboExGood, 0);
    if (prompt::question(QStringLiteral("Excisable Goods Name not found.") + QChar(10) +
                             QStringLiteral("Do you want add new one? "),
                         prompt::Buttons::YesNo, QString())
        != prompt::Answer::Yes)
        return false;
    const auto added = AddExGood(*gcnMaster, text);
    if (!added)
        return false;
    ui::AddItem(CboExGood, text, *added);
    CboExGood->setCurrentIndex(CboExGood->count() - 1);
    setTagId(CboExGood, *added);
    return true;
}

bool frmSO::LoadOrderByOldNo()
{
    const QString text = TxtOldSoNo->text();
    if (text.isEmpty()) {
        setTagId(TxtOldSoNo, 0);
        copiedFrom_.clear();
        return true;
    }
    if (text == copiedFrom_)
        return true;
    if (!gcnYear || !gcnMaster)
        return false;
    std::optional<SalesOrder> source;
    try {
        const long id = store_->FindOrderByOldNo(text);
        setTagId(TxtOldSoNo, id);
        if (id > 0)
            source = store_->LoadOrder(id);
    } catch (const db::DbError& e) {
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
    if (const auto refusal = CheckOrderLinkParty(order())) {
        refusal->show();
        TxtCustomer->setFocus(Qt::OtherFocusReason);
        return;
    }
    const DocWindowServices& services = DocumentServices();
    gPickedId = 0;
    const long picked =
        services.pickLinkDefinition ? services.pickLinkDefinition(this, DocTypeOrder, kOrderDocId) : 0;
    if (picked != 0) {
        pickedAgQDefId_ = static_cast<int>(picked);
        if (services.selectPendingLines)
            services.selectPendingLines(this, picked, tagId(TxtParty), DTPDate->date(), this);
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
    sttsId_ = kSttsIdLinked;
    isLinkedDoc_ = true;
    fg->setFocus(Qt::OtherFocusReason);
    for (QWidget* w : std::initializer_list<QWidget*>{ChOpen, DTPDate, TxtParty, CboParty, TxtOldSoNo})
        w->setEnabled(false);
}

void frmSO::ShowGrid(const std::vector<SelectedPendingLine>& rows)
{
    SalesOrder o = order();
    const OrderLinkFill r = FillOrderFromLinks(o, rows, pickedAgQDefId_);
    if (r.notice)
        r.notice->show();
    if (!r.applied)
        return;
    hideEditors();
    showLines(o.lines);
    setTagId(TxtCustomer, o.customerId);
    TxtCustomer->setText(o.customerCode);
    CboCustomer->setEditText(o.customerName);
    agQDefId_ = o.agQDefId;
    if (r.linesTaken) {
        linkRowsLoaded_ = true;
        isLinkedDoc_ = true;
    }
}

// ---- Open Quantity ---------------------------------------------------------------------------

void frmSO::OpenQuantityClicked()
{
    cess_.mode = -1;
    const bool open = ChOpen->isChecked();
    for (int r = 1; r < fg->rows(); ++r) {
        if (!rowHasProduct(r))
            continue;
        OrderLine l = lineAt(r);
        SetLineOpen(l, open);
        putLine(r, l);
    }
    ComputeTotals();
}

// ---- checks, save, print, search ----------------------------------------------------------

bool frmSO::ValidateDocument()
{
    const OrderCheck check = ValidateOrder(order(), strictFields_, zeroExciseAllowed_);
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
    case OrderField::Grid: {
        std::vector<int> rows;
        lines(&rows);
        if (check.index >= 0 && check.index < static_cast<int>(rows.size()))
            fg->moveTo(rows[static_cast<std::size_t>(check.index)], ColQty);
        fg->setFocus(Qt::OtherFocusReason);
        break;
    }
    case OrderField::SpecialField:
        if (check.index >= 0)
            fgExtra->moveTo(check.index + 1, ExtraColValue);
        fgExtra->setFocus(Qt::OtherFocusReason);
        break;
    case OrderField::None: break;
    }
}

bool frmSO::SaveDocument()
{
    hideEditors();
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    return store_->SaveDocument(order(), strictFields_, zeroExciseAllowed_).ok();
}

long frmSO::runSearchDialog()
{
    const auto& search = OrderServices().searchOrder;
    return search ? search(this) : 0;
}

void frmSO::showPrintDialog()
{
    PrintSalesOrder(gPrintTrnId, gAmtWords);
}

// ---- Edit and Delete -------------------------------------------------------------------------

void frmSO::EditDocument()
{
    if (lngTrnId() <= 0)
        return;
    const OrderEditGuard guard = store_->EditDocumentGuard(order());
    if (!guard.allowed()) {
        guard.refusal->show();
        return;
    }
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    closeBrowse();
    keepHeader_ = guard.keepsHeader();
    UnlockControls(this);
    hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    restoreStoredNumber();
    DTPDate->isEnabled() ? DTPDate->setFocus(Qt::OtherFocusReason) : TxtCustomer->setFocus(Qt::OtherFocusReason);
}

void frmSO::DeleteClicked()
{
    if (lngTrnId() <= 0)
        return;
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    restoreStoredNumber();
    if (const auto refusal = store_->CanDeleteDocument(lngTrnId())) {
        refusal->show();
        return;
    }
    if (prompt::question(QStringLiteral("Are you sure to delete the Sales Order?"), prompt::Buttons::YesNo, QString())
        != prompt::Answer::Yes)
        return;
    if (!store_->DeleteDocument(lngTrnId()))
        return;
    documentDeleted();
}

// ---- the item grid ---------------------------------------------------------------------------
// Rows are counted as the grid counts them: row 0 the header, data rows from 1, the last row the
// blank entry row.

bool frmSO::gridKeysIgnored() const
{
    return mode() == Mode::Shown || mode() == Mode::Idle;
}

double frmSO::taxRate(long prdId, double base, int taxId) const
{
    try {
        return GetPrdTax(prdId, gNewId, DTPDate->date(), base, taxId, TaxAsRate);
    } catch (const db::DbError& e) {
        ShowDbError(e, QStringLiteral("Marovik internal error"));
        return 0;
    }
}

bool frmSO::mayOpenCell(int row, int col)
{
    // A key in the grid gives the cess back to its rate.
    cess_.mode = -1;
    if (ChOpen->isChecked() && col == ColQty)
        return false;
    if (isLinkedDoc_) {
        if (col == ColCode || col == ColName || col == ColAmount)
            return false;
        if (col == ColRate) {
            // Asked again at every key that would open the rate.
            const auto& password = DocumentServices().checkEditDelPassword;
            if (!password || !password(this))
                return false;
        }
    }
    const OrderLine l = lineAt(row);
    if (col > ColName && !rowHasProduct(row)) {
        prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (col > ColQty && !(l.open || l.qty > 0)) {
        prompt::message(QStringLiteral("Please enter quantity of product."), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    if (col > ColExRate && l.exRate == 0 && !zeroExciseAllowed_) {
        prompt::message(QStringLiteral("Excise Duty rate can not be zero."), prompt::Icon::Information,
                        QStringLiteral("Message"));
        return false;
    }
    if (col > ColTaxType && l.taxType.isEmpty()) {
        prompt::message(QStringLiteral("Please select Tax Type"), prompt::Icon::Information, kValidationMessageCap);
        return false;
    }
    if (l.open && (col == ColAmount || col == ColDiscVal || col == ColExVal || col == ColTaxVal))
        return false;
    return true;
}

bool frmSO::CheckGridCell(int row, int col, const QString& text)
{
    if (col == ColCode)
        return SetProductByCode(row, text);
    // An empty number editor leaves the cell as it was.
    if (text.trimmed().isEmpty() || !rowHasProduct(row))
        return true;
    OrderLine line = lineAt(row);
    const double typed = ui::LineGrid::LeadingNumber(text);
    LineCheck r;
    switch (col) {
    case ColQty: r = SetLineQty(line, typed, sttsId_ == kSttsIdLinked); break;
    case ColRate: r = SetLineRate(line, typed); break;
    case ColAmount: r = SetLineAmount(line, typed); break;
    case ColDiscRate: r = SetLineDiscRate(line, typed); break;
    case ColDiscVal: r = SetLineDiscValue(line, typed); break;
    case ColExRate: r = SetLineExRate(line, typed); break;
    case ColExVal: r = SetLineExValue(line, typed); break;
    case ColTaxRate: r = SetLineTaxRate(line, typed); break;
    case ColTaxVal: r = SetLineTaxValue(line, typed); break;
    default: return true;
    }
    if (r.notice)
        r.notice->show();
    if (!r.accepted)
        return false;
    putLine(row, line);
    ComputeTotals();
    return true;
}

bool frmSO::CheckGridRow(int row)
{
    if (row < 1 || row >= fg->rows())
        return true;
    const auto notice = CheckOrderLineRow(lineAt(row), zeroExciseAllowed_);
    if (!notice)
        return true;
    notice->show();
    return false;
}

bool frmSO::leaveList(int col, QComboBox* list)
{
    const int row = fg->row();
    if (fg->editorCommitting() || !list->isVisible() || row < 1)
        return true;
    const QString text = list->currentText();
    if (text == fg->text(row, col))
        return true;
    const bool ok = col == ColName ? SetProductByName(row, text, false) : SetLineUnit(row, text);
    if (ok)
        list->hide();
    return ok;
}

bool frmSO::commitList(int row, int col, QComboBox* list)
{
    const QString text = list->currentText();
    switch (col) {
    case ColName:
        if (!SetProductByName(row, text, true))
            return false;
        if (!text.isEmpty())
            fg->moveTo(row, ColUnit);
        return true;
    case ColUnit:
        if (!SetLineUnit(row, text))
            return false;
        if (!text.isEmpty())
            fg->moveTo(row, ColQty);
        return true;
    case ColTaxType:
        if (list->currentIndex() < 0)
            return true;
        SetLineTaxType(row, text);
        fg->moveTo(row, ColTaxRate);
        return true;
    default:
        return true;
    }
}

void frmSO::RemoveGridRow(int row)
{
    if (row >= 1 && row < fg->rows() - 1)
        fg->removeLine(row);
    ComputeTotals();
}

bool frmSO::SetProductByCode(int row, const QString& code)
{
    if (code.isEmpty()) {
        fg->setText(row, ColCode, QString());
        fg->setText(row, ColName, QString());
        if (row < fg->rows() - 1)
            RemoveGridRow(row);
        return true;
    }
    const auto p = gcnMaster ? ProductByCode(*gcnMaster, gNewId, code) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("There is no product with this code!"), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    fillProduct(row, *p, p->name);
    return true;
}

bool frmSO::SetProductByName(int row, const QString& name, bool byEnter)
{
    if (name.isEmpty()) {
        fg->setText(row, ColPrdId, QString());
        fg->setText(row, ColName, QString());
        if (byEnter)
            fg->setText(row, ColCode, QString());
        else if (row < fg->rows() - 1)
            RemoveGridRow(row);
        ComputeTotals();
        return true;
    }
    const auto p = gcnMaster ? ProductByName(*gcnMaster, gNewId, name) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fillProduct(row, *p, name);
    return true;
}

void frmSO::fillProduct(int row, const ProductInfo& p, const QString& nameText)
{
    OrderLine l = lineAt(row);
    l.prdId = p.prdId;
    fg->setText(row, ColPrdId, QString::number(p.prdId));
    fg->setText(row, ColCode, p.code);
    fg->setText(row, ColName, nameText);
    fg->setText(row, ColUnitId, QString::number(p.unitId));
    fg->setText(row, ColUnit, p.unitName);
    l.rate = RoundHalfAway(ProductSaleRate(DTPDate->date(), p.prdId, tagId(TxtParty)), 2);
    l.open = ChOpen->isChecked();
    l.qty = l.open ? 0 : 1;
    PriceLine(l, [this, &p](double base, int taxId) { return taxRate(p.prdId, base, taxId); });
    putLine(row, l);
    fg->ensureBlankRow();
    ComputeTotals();
    // The cess rate is the first line's product's.
    const long first = static_cast<long>(fg->number(1, ColPrdId));
    if (first > 0) {
        const double rate = RoundHalfAway(taxRate(first, ValNumber(LblNetAmt->text()), TaxEducationCess), 2);
        TxtETRate->setText(money(rate));
        lastCessRate_ = rate;
        ComputeTotals();
    }
}

bool frmSO::SetLineUnit(int row, const QString& text)
{
    if (text.isEmpty()) {
        fg->setText(row, ColUnitId, QString());
        fg->setText(row, ColUnit, QString());
        return true;
    }
    const auto id = gcnMaster ? UnitByShortName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fg->setText(row, ColUnit, text);
    fg->setText(row, ColUnitId, QString::number(*id));
    return true;
}

bool frmSO::SetLineTaxType(int row, const QString& text)
{
    const QString type = text.trimmed().toUpper();
    const int taxId = type == kTaxCst ? TaxCentralSales : TaxSales;
    OrderLine l = lineAt(row);
    ::SetLineTaxType(l, text, taxRate(l.prdId, l.subTotal, taxId));
    putLine(row, l);
    ComputeTotals();
    return true;
}

// ---- the term grid ---------------------------------------------------------------------------

bool frmSO::mayOpenTerm(int row, int col)
{
    if (col == TermColValue && !(fgTerm->number(row, TermColId) > 0)) {
        prompt::message(QStringLiteral("Please select the term first."), prompt::Icon::Information,
                        kValidationMessage);
        fgTerm->moveTo(row, TermColName);
        return false;
    }
    return true;
}

bool frmSO::commitTerm(int row, const QString& text, bool byEnter)
{
    if (text.isEmpty()) {
        fgTerm->setText(row, TermColName, QString());
        fgTerm->setText(row, TermColId, QString());
        if (!byEnter && row < fgTerm->rows() - 1)
            fgTerm->removeLine(row);
        return true;
    }
    const auto id = gcnMaster ? TermByName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following term not found in master. ") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    fgTerm->setText(row, TermColName, text);
    fgTerm->setText(row, TermColId, QString::number(*id));
    fgTerm->ensureBlankRow();
    if (byEnter)
        fgTerm->moveTo(row, TermColValue);
    return true;
}

bool frmSO::leaveTermList()
{
    const int row = fgTerm->row();
    if (fgTerm->editorCommitting() || !CboTerm->isVisible() || row < 1)
        return true;
    const QString text = CboTerm->currentText();
    if (text == fgTerm->text(row, TermColName) && (text.isEmpty() || fgTerm->number(row, TermColId) > 0))
        return true;
    const bool ok = commitTerm(row, text, false);
    if (ok)
        CboTerm->hide();
    return ok;
}

// ---- the special-field grid ----------------------------------------------------------------

bool frmSO::extraKey(QKeyEvent* e)
{
    const int row = fgExtra->row();
    if (row < 1 || fgExtra->col() != ExtraColValue || !(mode() == Mode::New || mode() == Mode::Edit))
        return false;
    const bool backspace = e->key() == Qt::Key_Backspace;
    const QString text = e->text();
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (!typed && !backspace)
        return false;
    switch (SpecialFieldEditorOf(fgExtra->text(row, ExtraColValid))) {
    case SpecialFieldEditor::None:
        return true;
    case SpecialFieldEditor::Text:
        return false;   // the grid opens its text editor
    case SpecialFieldEditor::Number:
    case SpecialFieldEditor::SignedNumber:
        if (text == QLatin1String("'"))
            return true;
        fgExtra->showGridEditor(backspace ? QChar(8) : text.at(0), true);
        return true;
    }
    return false;
}

bool frmSO::CheckExtraCell(const QString& text)
{
    const int row = fgExtra->row();
    if (row < 1)
        return true;
    if (const auto refusal = CheckSpecialFieldValue(fgExtra->text(row, ExtraColValid), text)) {
        refusal->show();
        return false;
    }
    // An emptied value is a value too.
    if (text.isEmpty())
        fgExtra->setText(row, ExtraColValue, QString());
    return true;
}

bool frmSO::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        if (watched == TxtETRate || watched == TxtETVal) {
            bool consumed = false;
            cessKey(static_cast<QLineEdit*>(watched), e, consumed);
            if (consumed)
                return true;
        } else if (watched == fgExtra) {
            if (extraKey(e))
                return true;
        } else if (watched == fgExtra->textEditor()) {
            // Number fields take digits, "." and "/" (and "+", "," and "-" for code "4") after the first key.
            const int row = fgExtra->row();
            const SpecialFieldEditor kind = SpecialFieldEditorOf(fgExtra->text(row, ExtraColValid));
            const QString text = e->text();
            if ((kind == SpecialFieldEditor::Number || kind == SpecialFieldEditor::SignedNumber) && !text.isEmpty()
                && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
                const ushort c = text.at(0).unicode();
                const ushort low = kind == SpecialFieldEditor::SignedNumber ? 43 : 46;
                if (c < low || c > 57)
                    return true;
            }
        } else if (watched == TxtParty || watched == CboParty || watched == CboParty->lineEdit()) {
            // An order made from links keeps its party.
            if (sttsId_ == kSttsIdLinked && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab)
                return true;
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

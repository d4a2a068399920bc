#include "frmSales165.h"

#include "Format.h"
#include "Globals.h"
#include "InvoiceCalc.h"
#include "InvoiceStore.h"
#include "InvoiceLookups.h"
#include "InvoiceSettings.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ReportRequest.h"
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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

#include <cmath>

namespace {

const QString kCaption = QStringLiteral("Sales Invoice");
// A stored invoice made from links shows three blanks before "(Linked)", a link load two.
const QString kCaptionShownLinked = QStringLiteral("Sales Invoice   (Linked)");
const QString kValidationMessage = QStringLiteral("Validation message");
const QString kValidationMessageCap = QStringLiteral("Validation Message");
const QString kInformative = QStringLiteral("Informative message");

// Light green of the lists and the grid's list editors.
const QString kListStyle = QStringLiteral("QComboBox { background-color: #C0FFC0; }");

QLabel* labelled(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLineEdit* box(QWidget* parent, const char* name, int width = 0)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

QLineEdit* numberBox(QWidget* parent, const char* name, int width = 80)
{
    QLineEdit* b = box(parent, name, width);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return b;
}

QComboBox* list(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setStyleSheet(kListStyle);
    return c;
}

ui::DatePicker* picker(QWidget* parent, const char* name)
{
    auto* d = new ui::DatePicker(parent);
    d->setObjectName(QLatin1String(name));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

QTimeEdit* timePicker(QWidget* parent, const char* name)
{
    auto* t = new QTimeEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

QLabel* amountLabel(QWidget* parent, const char* name, int width = 90)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(width);
    return l;
}

long tagId(const QWidget* w)
{
    return static_cast<long>(ValNumber(ui::Tag(w)));
}

void setTagId(QWidget* w, long id)
{
    ui::SetTag(w, id != 0 ? QString::number(id) : QString());
}

double num(const QLineEdit* b)
{
    return ValNumber(b->text());
}

double num(const QLabel* l)
{
    return ValNumber(l->text());
}

QString money(double v)
{
    return FormatNum(v, 0);
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

frmSales165::frmSales165(QWidget* parent)
    : DocumentWindow(DocIdSales165, kCaption,
                     {QStringLiteral("Do you want to add new Sales bill?"), QStringLiteral("Last Bill of the series"),
                      QStringLiteral("First Bill of the series"), QStringLiteral("Search Bill")},
                     parent),
      store_(std::make_unique<InvoiceStore>())
{
    setObjectName(QStringLiteral("frmSales165"));
    // The settings shape the grid's header, so they are read before anything is built.
    settings_ = gcnDocSet || gcnSys ? ReadInvoiceSettings(gNewId) : InvoiceSettings{};
    layout_ = LayoutFor(settings_);
    buildHeader();
    buildGrid();
    buildFooter();
    wireHeader();
    wireFooter();
    initWindow({TxtDueDays, DTPDueDate, TxtDCNo, DTPDCDate, CmdLink, TxtParty, CboParty, TxtCnge, CboCnge, TxtCustCode,
                CboCustName, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor, TxtLRNo, DTPLRDate, cmbChptNo, CboExGood,
                txtDutyRate, TxtDestination, cboTrpt, txtVehNo, ChkUpStk, DTPIssDate, DTPIssTime, DTPRemDate,
                DTPRemTime, Fg, TxtDiscRate, TxtDiscVal, txtPackVal, TxtETRate, TxtETVal, txtTaxOn, optSTax,
                TxtSTaxRate, TxtSTaxVal, optCST, TxtAORate, TxtAOVal, txtSurRate, txtSurVal, TxtRound, txtRmk,
                txtAddRmk});
    resize(1010, 660);
}

frmSales165::~frmSales165() = default;

void frmSales165::buildHeader()
{
    TxtDueDays = box(this, "TxtDueDays", 50);
    DTPDueDate = picker(this, "DTPDueDate");
    TxtDCNo = box(this, "TxtDCNo", 100);
    DTPDCDate = picker(this, "DTPDCDate");
    CmdLink = new QPushButton(QStringLiteral("Load from Lin&k"), this);
    CmdLink->setObjectName(QStringLiteral("CmdLink"));
    topRow()->addSpacing(12);
    topRow()->addWidget(labelled(this, nullptr, QStringLiteral("DueDays"), TxtDueDays));
    topRow()->addWidget(TxtDueDays);
    topRow()->addWidget(labelled(this, nullptr, QStringLiteral("DueDate"), DTPDueDate));
    topRow()->addWidget(DTPDueDate);
    topRow()->addStretch(1);
    topRow()->addWidget(labelled(this, nullptr, QStringLiteral("DC No"), TxtDCNo));
    topRow()->addWidget(TxtDCNo);
    topRow()->addWidget(labelled(this, nullptr, QStringLiteral("DC Date"), DTPDCDate));
    topRow()->addWidget(DTPDCDate);
    topRow()->addWidget(CmdLink);

    TxtParty = box(this, "TxtParty", 80);
    CboParty = list(this, "CboParty");
    lblAddress = new QLabel(this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setFrameShape(QFrame::StyledPanel);
    lblAddress->setWordWrap(true);
    lblAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    cmbChptNo = list(this, "cmbChptNo");
    lblChptNo = labelled(this, "lblChptNo", QStringLiteral("Chapt Head"), cmbChptNo);
    CboExGood = list(this, "CboExGood");
    lblExGd = labelled(this, "lblExGd", QStringLiteral("Name of Excisable Goods"), CboExGood);
    txtDutyRate = numberBox(this, "txtDutyRate", 70);
    lblDutyRate = labelled(this, "lblDutyRate", QStringLiteral("Duty Rate"), txtDutyRate);
    TxtDestination = box(this, "TxtDestination");
    lblDestination = labelled(this, "lblDestination", QStringLiteral("Destination"), TxtDestination);
    cboTrpt = list(this, "cboTrpt");
    lblTrpt = labelled(this, "lblTrpt", QStringLiteral("Transport"), cboTrpt);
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
    CmbSTaxType->hide();

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(labelled(this, nullptr, QStringLiteral("Account"), TxtParty), 0, 0);
    g->addWidget(TxtParty, 0, 1);
    g->addWidget(CboParty, 0, 2, 1, 3);
    g->addWidget(lblCnge, 1, 0);
    g->addWidget(TxtCnge, 1, 1);
    g->addWidget(CboCnge, 1, 2, 1, 3);
    g->addWidget(lblCust, 2, 0);
    g->addWidget(TxtCustCode, 2, 1);
    g->addWidget(CboCustName, 2, 2, 1, 3);
    // The party's address stands where consignee and customer would.
    g->addWidget(lblAddress, 1, 1, 2, 4);

    g->addWidget(lblOrdNo, 0, 5);
    g->addWidget(TxtOrderNo, 0, 6);
    g->addWidget(lblOrdDate, 0, 7);
    g->addWidget(DTPOrderDate, 0, 8);
    g->addWidget(lblJW, 1, 5);
    g->addWidget(TxtJW, 1, 6);
    g->addWidget(lblClr, 1, 7);
    g->addWidget(TxtColor, 1, 8);
    g->addWidget(lblLRNo, 2, 5);
    g->addWidget(TxtLRNo, 2, 6);
    g->addWidget(lblLRDate, 2, 7);
    g->addWidget(DTPLRDate, 2, 8);

    g->addWidget(lblChptNo, 3, 0);
    g->addWidget(cmbChptNo, 3, 1, 1, 2);
    g->addWidget(lblExGd, 3, 3);
    g->addWidget(CboExGood, 3, 4);
    g->addWidget(lblDutyRate, 3, 5);
    g->addWidget(txtDutyRate, 3, 6, Qt::AlignLeft);
    g->addWidget(ChkUpStk, 3, 7, 1, 2);

    g->addWidget(lblDestination, 4, 0);
    g->addWidget(TxtDestination, 4, 1, 1, 2);
    g->addWidget(lblTrpt, 4, 3);
    g->addWidget(cboTrpt, 4, 4);
    g->addWidget(lblVehNo, 4, 5);
    g->addWidget(txtVehNo, 4, 6);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(6);
    dates->addWidget(lblIssDate);
    dates->addWidget(DTPIssDate);
    dates->addWidget(lblIssTime);
    dates->addWidget(DTPIssTime);
    dates->addSpacing(18);
    dates->addWidget(lblRemDate);
    dates->addWidget(DTPRemDate);
    dates->addWidget(lblRemTime);
    dates->addWidget(DTPRemTime);
    dates->addStretch(1);
    g->addLayout(dates, 5, 0, 1, 9);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(4, 2);
    g->setColumnStretch(8, 1);
    body()->addLayout(g);
}

void frmSales165::buildGrid()
{
    Fg = new ui::LineGrid(this);
    Fg->setObjectName(QStringLiteral("Fg"));
    Fg->setMinimumHeight(150);
    CboPrd = list(this, "CboPrd");
    CboPack = list(this, "CboPack");
    CboUnit = list(this, "CboUnit");
    body()->addWidget(Fg, 1);
}

void frmSales165::buildFooter()
{
    txtRmk = new QPlainTextEdit(this);
    txtRmk->setObjectName(QStringLiteral("txtRmk"));
    txtRmk->setTabChangesFocus(true);
    txtRmk->setFixedHeight(52);
    txtAddRmk = box(this, "txtAddRmk");
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFrameShape(QFrame::Box);
    lblNote->setWordWrap(true);
    QFont bold = lblNote->font();
    bold.setBold(true);
    lblNote->setFont(bold);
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
    optSTax = new QRadioButton(QStringLiteral("&VAT"), this);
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
    for (QWidget* w : std::initializer_list<QWidget*>{txtPackRate, lblSubTot1, lblSubTot2, txtTOTRate, txtTOTVal,
                                                      txtTransIns})
        w->hide();

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);

    auto* left = new QGridLayout;
    left->setVerticalSpacing(4);
    left->addWidget(labelled(this, nullptr, QStringLiteral("Narration"), txtRmk), 0, 0, Qt::AlignTop);
    left->addWidget(txtRmk, 0, 1, 1, 3);
    left->addWidget(labelled(this, nullptr, QStringLiteral("Add Remarks"), txtAddRmk), 1, 0);
    left->addWidget(txtAddRmk, 1, 1, 1, 3);
    left->addWidget(labelled(this, nullptr, QStringLiteral("Note :")), 2, 0, Qt::AlignTop);
    left->addWidget(lblNote, 2, 1, 2, 3);
    left->addWidget(lblAdCol, 4, 0);
    left->addWidget(lblAdColVal, 4, 1, Qt::AlignLeft);
    left->setColumnStretch(3, 1);
    left->setRowStretch(3, 1);
    bottom->addLayout(left, 3);

    auto* charges = new QGridLayout;
    charges->setVerticalSpacing(4);
    charges->setHorizontalSpacing(6);
    charges->addWidget(labelled(this, nullptr, QStringLiteral("Gross")), 0, 0);
    charges->addWidget(LblGross, 0, 2);
    charges->addWidget(labelled(this, nullptr, QStringLiteral("Discount"), TxtDiscRate), 1, 0);
    charges->addWidget(TxtDiscRate, 1, 1);
    charges->addWidget(TxtDiscVal, 1, 2);
    charges->addWidget(labelled(this, nullptr, QStringLiteral("Packing Charges"), txtPackVal), 2, 0);
    charges->addWidget(txtPackVal, 2, 2);
    charges->addWidget(lblExc, 3, 0);
    charges->addWidget(lblExcVal, 3, 2);
    charges->addWidget(lblET, 4, 0);
    charges->addWidget(TxtETRate, 4, 1);
    charges->addWidget(TxtETVal, 4, 2);
    charges->addWidget(lblTaxOn, 5, 0);
    charges->addWidget(txtTaxOn, 5, 1);
    charges->setRowStretch(6, 1);
    bottom->addLayout(charges, 0);

    auto* taxes = new QGridLayout;
    taxes->setVerticalSpacing(4);
    taxes->setHorizontalSpacing(6);
    taxes->addWidget(optSTax, 0, 0);
    taxes->addWidget(TxtSTaxRate, 0, 1);
    taxes->addWidget(TxtSTaxVal, 0, 2);
    taxes->addWidget(optCST, 1, 0);
    taxes->addWidget(TxtAORate, 1, 1);
    taxes->addWidget(TxtAOVal, 1, 2);
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("Add other :"), txtSurRate), 2, 0);
    taxes->addWidget(txtSurRate, 2, 1);
    taxes->addWidget(txtSurVal, 2, 2);
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("Round"), TxtRound), 3, 0);
    taxes->addWidget(TxtRound, 3, 2);
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("Net"), LblNet), 4, 0);
    taxes->addWidget(LblNet, 4, 1, 1, 2);
    taxes->setRowStretch(5, 1);
    bottom->addLayout(taxes, 0);
    body()->addLayout(bottom);
}

// ---- settings, lists and reset ---------------------------------------------------------------

void frmSales165::SetupGrids()
{
    QStringList headers = {QStringLiteral("Sr."), QStringLiteral("Prod.Code"), QStringLiteral("Product Name"),
                           QStringLiteral("Nos."), QStringLiteral("Pack Method"), QStringLiteral("Qty"),
                           QStringLiteral("Unit"), QStringLiteral("Rate"), AddColumnRateHeader(settings_),
                           AddColumnValueHeader(settings_), QStringLiteral("Total Ass.Tff value"),
                           QStringLiteral("Ex Rate"), QStringLiteral("Total Duty"), QStringLiteral("Amount"),
                           QStringLiteral("Remark"), QStringLiteral("PackId"), QStringLiteral("PrdId")};
    while (headers.size() < ColCount)
        headers << QString();
    Fg->setColumns(headers);
    using K = ui::LineGrid::EditKind;
    const K kinds[ColCount] = {K::ReadOnly, K::Text,     K::List,     K::Number,   K::List,     K::Number,
                               K::List,     K::Number,   K::Number,   K::Number,   K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::Text,     K::ReadOnly, K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly};
    for (int c = 1; c < ColCount; ++c)
        Fg->setColumnKind(c, kinds[c]);
    // Counts are stored as plain numbers, money and rates with two decimals.
    for (int c : {ColRate, ColAddRate, ColAddVal})
        Fg->setColumnDecimals(c, 2);
    Fg->setKeyColumn(ColPrdId);
    Fg->setListEditor(ColName, CboPrd, ColPrdId);
    Fg->setListEditor(ColPacking, CboPack);
    Fg->setListEditor(ColUnit, CboUnit, ColUnitId);
    Fg->setDeleteColumns({ColCode, ColName});

    // Widths: the product name 5000 twips, the others as wide as their captions.
    const QFontMetrics fm = Fg->horizontalHeader()->fontMetrics();
    const QStringList widthOf = {QStringLiteral("Sr."), QStringLiteral("Prod.Code     "), QString(),
                                 QStringLiteral("Nos.     "), QStringLiteral("Pack Method     "),
                                 QStringLiteral("Qty         "), QStringLiteral("Unit      "),
                                 QStringLiteral("Rate          "), QString(), QString(), QString(), QString(),
                                 QString(), QStringLiteral("Amount              "),
                                 QStringLiteral("Remark                   ")};
    for (int c = 0; c <= ColRemark; ++c)
        if (!widthOf[c].isEmpty())
            Fg->setColumnWidth(c, fm.horizontalAdvance(widthOf[c]) + 12);
    Fg->setColumnWidth(ColName, 333);
    for (int c : {ColAddRate, ColAddVal})
        Fg->setColumnWidth(c, std::max(67, fm.horizontalAdvance(Fg->horizontalHeaderItem(c)->text()) + 12));
    for (int c : {ColAssValue, ColExRate, ColDuty})
        Fg->setColumnHidden(c, true);
    for (int c = ColPrdId; c < ColCount; ++c)
        Fg->setColumnHidden(c, true);
    if (!layout_.addColumn) {
        Fg->setColumnHidden(ColAddRate, true);
        Fg->setColumnHidden(ColAddVal, true);
        lblAdCol->hide();
        lblAdColVal->hide();
    }
    for (int c : {ColPackNos, ColQty, ColRate, ColAddRate, ColAddVal, ColAssValue, ColExRate, ColDuty, ColAmount})
        if (QTableWidgetItem* h = Fg->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Fg->horizontalHeader()->setStretchLastSection(false);

    ui::SetTag(Fg, QStringLiteral("NOENTER"));
    ui::SetTag(Fg->textEditor(), QStringLiteral("NOENTER"));
    for (QComboBox* c : {CboPrd, CboPack, CboUnit}) {
        ui::SetTag(c, QStringLiteral("NOENTER"));
        ui::RefuseApostrophe(c);
    }
    for (QLabel* l : {LblGross, LblNet, lblExcVal})
        ui::SetTag(l, QStringLiteral("val"));

    Fg->setKeysAllowed([this] { return !gridKeysIgnored(); });
    Fg->setEditorGate([this](int row, int col) { return mayOpenCell(row, col); });
    Fg->setCellCheck([this](int col) { return CheckGridCell(Fg->row(), col, Fg->textEditor()->text()); });
    Fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    Fg->setListCommit([this](int col, QComboBox* l) { return commitList(Fg->row(), col, l->currentText()); });
    connect(Fg, &ui::LineGrid::rowRemoved, this, [this] { ComputeTotals(); });
    Fg->installEventFilter(this);
    // Leaving the product or unit list another way than by Enter checks and stores what it holds.
    ui::SetFieldCheck(CboPrd, [this] { return leaveList(ColName, CboPrd); });
    ui::SetFieldCheck(CboUnit, [this] { return leaveList(ColUnit, CboUnit); });
    Fg->clearRows();
}

void frmSales165::FillLists()
{
    CmbSTaxType->clear();
    for (const SalesTaxKind& k : kSalesTaxKinds)
        ui::AddItem(CmbSTaxType, QString::fromLatin1(k.name), k.number);
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboPrd, CboPack, CboExGood, CboUnit})
        c->clear();
    if (!gcnMaster)
        return;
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
    for (const auto& e : PackingList(m))
        CboPack->addItem(e.text);
    if (CboPack->count() > 0)
        CboPack->setCurrentIndex(0);
    for (const auto& e : ExcisableGoodsList(m))
        ui::AddItem(CboExGood, e.text, e.id);
    ui::AddItem(CboUnit, QString(), 0);
    for (const auto& e : UnitList(m))
        ui::AddItem(CboUnit, e.text, e.id);
    if (gcnYear) {
        for (const QString& head : YearChapterHeads(*gcnYear, gNewId, gOldId))
            cmbChptNo->addItem(head);
        for (const QString& name : YearTransporters(*gcnYear, gNewId, gOldId))
            cboTrpt->addItem(name);
    }
}

void frmSales165::SetFieldLimits()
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

void frmSales165::LoadSettings()
{
    SetDefaultDates(this);
    ApplyInvoiceLayout();
    const DocValidity v = ReadDocValid(gNewId, DocTypeSP, DocIdSales165);
    strictFields_ = v.strict;
    lblNote->setText(v.note);
}

void frmSales165::ApplyInvoiceLayout()
{
    const InvoiceLayout& l = layout_;
    for (QWidget* w : std::initializer_list<QWidget*>{lblChptNo, cmbChptNo, lblDutyRate, txtDutyRate, lblExGd,
                                                      CboExGood, lblIssDate, DTPIssDate, lblIssTime, DTPIssTime,
                                                      lblRemDate, DTPRemDate, lblRemTime, DTPRemTime, lblExc, lblExcVal,
                                                      lblET, TxtETRate, TxtETVal})
        w->setVisible(l.excise);
    if (!l.excise) {
        lblExcVal->setText(QStringLiteral("0"));
        TxtETRate->setText(QStringLiteral("0"));
        TxtETVal->setText(QStringLiteral("0"));
    }
    txtTaxOn->setVisible(l.taxOnBox);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCnge, TxtCnge, CboCnge, lblCust, TxtCustCode, CboCustName})
        w->setVisible(l.consigneeCustomer);
    lblAddress->setVisible(l.partyAddress);
    for (QWidget* w : std::initializer_list<QWidget*>{lblLRNo, TxtLRNo, lblLRDate, DTPLRDate})
        w->setVisible(l.lr);
    for (QWidget* w : std::initializer_list<QWidget*>{lblOrdNo, TxtOrderNo, lblOrdDate, DTPOrderDate})
        w->setVisible(l.order);
    for (QWidget* w : std::initializer_list<QWidget*>{lblJW, TxtJW, lblClr, TxtColor})
        w->setVisible(l.jobColour);
    lblDestination->setVisible(l.destination);
    TxtDestination->setVisible(l.destination);
    lblVehNo->setVisible(l.vehicleNo);
    txtVehNo->setVisible(l.vehicleNo);
    lblTrpt->setVisible(l.transport);
    cboTrpt->setVisible(l.transport);
}

void frmSales165::resetFields()
{
    Fg->hideEditors();
    CboCnge->setEditText(QString());
    CboCustName->setEditText(QString());
    long exGood = 0;
    if (gcnYear && gcnMaster)
        exGood = LatestInvoiceExGood(*gcnYear, *gcnMaster, gNewId, gOldId);
    setTagId(CboExGood, exGood);
    if (exGood > 0)
        SelectComboItem(CboExGood, exGood, QString());
    else
        CboExGood->setEditText(QString());
    CboParty->setEditText(QString());
    cboTrpt->setEditText(QString());
    cmbChptNo->setEditText(QString());
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, TxtCustCode, TxtCnge, TxtDCNo})
        ui::SetTag(w, QString());
    lblAddress->clear();

    edited_ = FooterNone;
    posted_ = InvoicePostedIds{};
    partyActId_ = 0;
    shownPartyActId_ = 0;
    agQDefId_ = 0;
    writingFooter_ = true;
    for (QLineEdit* b : {TxtSTaxRate, TxtAORate, txtDutyRate, txtSurRate, txtTOTRate, TxtETRate})
        b->setText(QStringLiteral("0.00"));
    writingFooter_ = false;
    optSTax->setChecked(true);
    lastValue_ = InvoiceFooter::filledLastValues();
    isLinkedDoc_ = false;
    linkRowsLoaded_ = false;
    fillingFromLink_ = false;
    addingAccount_ = false;
    sttsId_ = kSttsIdNormal;
    const int kind = CmbSTaxType->findData(QVariant::fromValue<qlonglong>(kDefaultSalesTaxKind));
    CmbSTaxType->setCurrentIndex(kind >= 0 ? kind : 7);
    const QTime now = QTime::currentTime();
    DTPIssTime->setTime(QTime(now.hour(), now.minute()));
    DTPRemTime->setTime(QTime(now.hour(), now.minute()));
    setWindowTitle(kCaption);
}

void frmSales165::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    for (QWidget* w : std::initializer_list<QWidget*>{
             TxtDueDays, DTPDueDate, TxtDCNo, DTPDCDate, TxtParty, CboParty, TxtCnge, CboCnge, TxtCustCode,
             CboCustName, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor, TxtLRNo, DTPLRDate, cmbChptNo, CboExGood,
             txtDutyRate, TxtDestination, cboTrpt, txtVehNo, ChkUpStk, DTPIssDate, DTPIssTime, DTPRemDate, DTPRemTime,
             txtRmk, txtAddRmk, TxtDiscRate, TxtDiscVal, txtPackVal, TxtETRate, TxtETVal, txtTaxOn, optSTax,
             TxtSTaxRate, TxtSTaxVal, optCST, TxtAORate, TxtAOVal, txtSurRate, txtSurVal, TxtRound})
        w->setEnabled(editing);
    // A stored invoice on show scrolls its lines; its keys are ignored.
    Fg->setEnabled(mode != Mode::Idle);
    CmdLink->setEnabled(mode == Mode::New);
    // An invoice made from links keeps its party and date.
    if (editing && isLinkedDoc_) {
        DTPDate->setEnabled(false);
        TxtParty->setEnabled(false);
        CboParty->setEnabled(false);
    }
}

// ---- header look-ups ---------------------------------------------------------------------------

void frmSales165::wireHeader()
{
    for (QLineEdit* b : {TxtParty, TxtCnge, TxtCustCode, TxtDCNo, TxtOrderNo, TxtJW, TxtColor})
        ui::RefuseApostrophe(b);
    for (QComboBox* c : {CboParty, CboCnge, CboCustName, CboExGood})
        ui::RefuseApostrophe(c);
    // Due days take digits from the keyboard; a due date before the invoice date still shows its
    // negative number of days.
    TxtDueDays->installEventFilter(this);
    CboParty->installEventFilter(this);
    CboParty->lineEdit()->installEventFilter(this);

    ui::SetFieldCheck(TxtParty, [this] { return SetPartyByCode(); });
    ui::SetFieldCheck(CboParty, [this] { return SetPartyByName(); });
    ui::SetFieldCheck(TxtCnge, [this] { return SetAccountByCode(false); });
    ui::SetFieldCheck(CboCnge, [this] { return SetAccountByName(false); });
    ui::SetFieldCheck(TxtCustCode, [this] { return SetAccountByCode(true); });
    ui::SetFieldCheck(CboCustName, [this] { return SetAccountByName(true); });
    ui::SetFieldCheck(CboExGood, [this] { return CheckExcisableGoods(); });

    // The invoice and removal dates follow the invoice date; due days and due date follow each
    // other. A date kept inside the year is the frame's business.
    connect(DTPDate, &ui::DatePicker::dateChanged, this, [this](const QDate& d) {
        DTPIssDate->setDate(d);
        DTPRemDate->setDate(d);
    });
    // Only what the user changes moves the other: the window's own fills set both.
    connect(DTPDueDate, &ui::DatePicker::dateChanged, this, [this](const QDate& due) {
        if (!due.isValid() || DTPDate->isNull() || !DTPDueDate->hasFocus())
            return;
        const QSignalBlocker quiet(TxtDueDays);
        TxtDueDays->setText(QString::number(DTPDate->date().daysTo(due)));
    });
    connect(TxtDueDays, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (DTPDate->isNull())
            return;
        const QSignalBlocker quiet(DTPDueDate);
        DTPDueDate->setDate(DTPDate->date().addDays(static_cast<qint64>(ValNumber(text))));
    });
}

bool frmSales165::SetPartyByCode()
{
    if (TxtParty->text().isEmpty())
        return true;
    const auto a = gcnMaster ? AccountByCode(*gcnMaster, gNewId, TxtParty->text(), PartyGroupTypes) : std::nullopt;
    partyActId_ = a ? a->actId : 0;
    const QString refusal = QStringLiteral("There is no party with this code.");
    if (!a) {
        prompt::message(refusal, prompt::Icon::None, QString());
        return false;
    }
    if (!a->partyType) {
        prompt::message(refusal, prompt::Icon::None, QString());
        setTagId(TxtParty, 0);
        CboParty->setEditText(QString());
        return false;
    }
    setTagId(TxtParty, a->actId);
    CboParty->setEditText(a->name);
    ShowPartyAddress(a->actId);
    return true;
}

bool frmSales165::SetPartyByName()
{
    // An invoice made from links keeps its party.
    if (sttsId_ == kSttsIdLinked)
        return true;
    const QString text = CboParty->currentText();
    if (text.isEmpty()) {
        TxtParty->clear();
        setTagId(TxtParty, 0);
        addingAccount_ = false;
        return true;
    }
    auto accept = [&](const AccountInfo& a) {
        if (addingAccount_ && CboParty->findText(text.toUpper(), Qt::MatchFixedString) < 0) {
            ui::AddItem(CboParty, text.toUpper(), a.actId);
            CboParty->setEditText(text.toUpper());
        }
        addingAccount_ = false;
        TxtParty->setText(a.code);
        setTagId(TxtParty, a.actId);
        ShowPartyAddress(a.actId);
        return true;
    };
    auto a = gcnMaster ? AccountByName(*gcnMaster, gNewId, text, PartyGroupTypes) : std::nullopt;
    partyActId_ = a ? a->actId : 0;
    if (a && a->partyType)
        return accept(*a);
    const QString question = QStringLiteral("There is no party with this name.\n Do you want to add new one?");
    if (prompt::question(question, prompt::Buttons::YesNo, QString()) != prompt::Answer::Yes) {
        if (a) {
            TxtParty->clear();
            setTagId(TxtParty, 0);
        }
        addingAccount_ = false;
        return false;
    }
    addingAccount_ = true;
    const long added = addAccount(text);
    if (added > 0) {
        a = AccountById(*gcnMaster, added, PartyGroupTypes);
        partyActId_ = a ? a->actId : 0;
        if (a && a->partyType)
            return accept(*a);
    }
    return false;
}

bool frmSales165::SetAccountByCode(bool customer)
{
    QLineEdit* code = customer ? TxtCustCode : TxtCnge;
    QComboBox* name = customer ? CboCustName : CboCnge;
    if (code->text().isEmpty())
        return true;
    const auto a = gcnMaster ? AccountByCode(*gcnMaster, gNewId, code->text(), ConsigneeGroupTypes) : std::nullopt;
    if (!a || !a->partyType) {
        prompt::message(customer ? QStringLiteral("There is no customer with this code.")
                                 : QStringLiteral("There is no consignee with this code."),
                        prompt::Icon::None, QString());
        return false;
    }
    name->setEditText(a->name);
    setTagId(code, a->actId);
    return true;
}

bool frmSales165::SetAccountByName(bool customer)
{
    QLineEdit* code = customer ? TxtCustCode : TxtCnge;
    QComboBox* name = customer ? CboCustName : CboCnge;
    const QString text = name->currentText();
    if (text.isEmpty()) {
        code->clear();
        setTagId(code, 0);
        addingAccount_ = false;
        return true;
    }
    auto accept = [&](const AccountInfo& a) {
        if (addingAccount_ && name->findText(text.toUpper(), Qt::MatchFixedString) < 0) {
            ui::AddItem(name, text.toUpper(), a.actId);
            name->setEditText(text.toUpper());
        }
        addingAccount_ = false;
        code->setText(a.code);
        setTagId(code, a.actId);
        return true;
    };
    auto a = gcnMaster ? AccountByName(*gcnMaster, gNewId, text, ConsigneeGroupTypes) : std::nullopt;
    if (a && a->partyType)
        return accept(*a);
    const QString question = (customer ? QStringLiteral("There is no customer with this name.")
                                       : QStringLiteral("There is no consignee with this name."))
        + QStringLiteral("\n Do you want to add new one?");
    if (prompt::question(question, prompt::Buttons::YesNo, QString()) != prompt::Answer::Yes) {
        code->clear();
        setTagId(code, 0);
        addingAccount_ = false;
        return false;
    }
    addingAccount_ = true;
    const long added = addAccount(text);
    if (added > 0) {
        a = AccountById(*gcnMaster, added, ConsigneeGroupTypes);
        if (a && a->partyType)
            return accept(*a);
    }
    return false;
}

// The account master comes up modally, so the focus cannot be caught between two windows; once the
// user has saved the account there, the name is taken at once.
long frmSales165::addAccount(const QString& name)
{
    const auto& add = DocumentServices().addNewAccount;
    if (!add || !gcnMaster)
        return 0;
    return add(this, name.toUpper(), AccountGroupName(*gcnMaster, NewPartyGrpId));
}

void frmSales165::ShowPartyAddress(long actId)
{
    lblAddress->setText(gcnMaster ? PartyAddress(*gcnMaster, actId) : QString());
}

bool frmSales165::CheckExcisableGoods()
{
    const QString text = CboExGood->currentText();
    if (text.isEmpty()) {
        ui::SetTag(CboExGood, QString());
        return true;
    }
    if (!gcnMaster)
        return false;
    long id = ExcisableGoodsId(*gcnMaster, text);
    setTagId(CboExGood, id);
    if (id > 0)
        return true;
    if (prompt::question(QStringLiteral("Excisable Goods Name not found.\nDo you want add new one? "),
                         prompt::Buttons::YesNo, QString())
        != prompt::Answer::Yes)
        return false;
    id = AddExcisableGoods(*gcnMaster, text);
    if (id <= 0)
        return false;
    setTagId(CboExGood, id);
    ui::AddItem(CboExGood, text, id);
    CboExGood->setCurrentIndex(CboExGood->count() - 1);
    return true;
}

// ---- footer ------------------------------------------------------------------------------------

QLineEdit* frmSales165::footerBox(int code) const
{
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

void frmSales165::wireFooter()
{
    for (int code = 0; code < kFooterFieldCount; ++code) {
        QLineEdit* b = footerBox(code);
        footerCodes_.insert(b, code);
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, [this, code] { footerChanged(code); });
        ui::SetFieldCheck(b, [this, code] {
            footerLeft(code);
            return true;
        });
    }
    for (QLineEdit* b : {txtDutyRate, TxtRound})
        b->installEventFilter(this);
    connect(txtDutyRate, &QLineEdit::textChanged, this, [this] { dutyRateChanged(); });
    ui::SetFieldCheck(txtDutyRate, [this] {
        ComputeTotals();
        const QSignalBlocker quiet(txtDutyRate);
        txtDutyRate->setText(money(num(txtDutyRate)));
        return true;
    });
    ui::SetFieldCheck(TxtRound, [this] {
        ComputeTotals();
        return true;
    });
    ui::SetFieldCheck(txtTaxOn, [this] {
        if (optSTax->isChecked())
            edited_ = FooterVatRate;
        else if (optCST->isChecked())
            edited_ = FooterCstRate;
        ComputeTotals();
        return true;
    });
    connect(optSTax, &QRadioButton::clicked, this, [this] { taxOptionClicked(true); });
    connect(optCST, &QRadioButton::clicked, this, [this] { taxOptionClicked(false); });
}

// A key in a footer box: which keys it takes, and which box the user is typing in.
void frmSales165::footerKey(int code, QKeyEvent* e, bool& drop)
{
    if (e->key() == Qt::Key_Delete) {
        edited_ = code;
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool backspace = e->key() == Qt::Key_Backspace;
    const QString t = e->text();
    const bool typed = backspace || (!t.isEmpty() && t.at(0).isPrint());
    if (enter || !typed)
        return;  // Enter moves on (the window's rule); cursor keys edit nothing
    const bool vat = optSTax->isChecked();
    const bool cst = optCST->isChecked();
    const bool noSubTotal = num(lblSubTot2) == 0;
    bool refused = false;
    switch (code) {
    case FooterVatRate: refused = !vat; break;
    case FooterVatVal: refused = !vat || noSubTotal; break;
    case FooterCstRate: refused = !cst; break;
    case FooterCstVal: refused = !cst || noSubTotal; break;
    case FooterSurRate: refused = cst; break;
    case FooterSurVal: refused = cst || noSubTotal; break;
    case FooterCessVal: refused = num(lblExcVal) == 0; break;
    default: break;
    }
    const ushort ch = backspace ? 8 : t.at(0).unicode();
    const bool digit = ch == 8 || (ch >= 46 && ch <= 57);
    drop = refused || !digit;
    // A key the box refuses still tells which box the user is in.
    edited_ = code;
}

void frmSales165::footerChanged(int code)
{
    // Only typing recomputes: the window's own writes, and the clearing of the window, do not.
    if (writingFooter_ || !footerBox(code)->hasFocus())
        return;
    InvoiceFooter f;
    readFooter(f);
    if (!FooterBoxRecomputes(f, code, num(footerBox(code)), false))
        return;
    lastValue_ = f.lastValue;
    ComputeTotals();
}

void frmSales165::footerLeft(int code)
{
    QLineEdit* b = footerBox(code);
    InvoiceFooter f;
    readFooter(f);
    if (FooterBoxRecomputes(f, code, num(b), true)) {
        lastValue_ = f.lastValue;
        ComputeTotals();
    }
    writingFooter_ = true;
    b->setText(money(num(b)));
    writingFooter_ = false;
}

bool frmSales165::optionsIgnoreClicks() const
{
    return (!isNewDoc() && cmdEdit->isEnabled()) || fillingFromLink_;
}

double frmSales165::productTaxRate(long prdId, const QDate& date, double base, int taxId) const
{
    if (!gcnMaster)
        return 0;
    try {
        return GetPrdTax(prdId, gNewId, date, base, taxId, TaxAsRate);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return 0;
    }
}

void frmSales165::taxOptionClicked(bool vat)
{
    if (optionsIgnoreClicks())
        return;
    Invoice inv = invoice();
    const long p1 = inv.lines.empty() ? 0 : inv.lines.front().prdId;
    const double rate = productTaxRate(p1, inv.docDate, inv.footer.subTot2, vat ? TaxSales : TaxCentralSales);
    const auto notice = ChooseSalesTax(inv, vat ? SalesTaxOption::Vat : SalesTaxOption::Cst, rate, settings_);
    if (notice)
        notice->show();
    showFooter(inv.footer);
}

void frmSales165::dutyRateChanged()
{
    if (writingFooter_ || !txtDutyRate->hasFocus() || num(LblGross) == 0)
        return;
    Invoice inv = invoice();
    const FooterOutcome o = ChangeDutyRate(inv, num(txtDutyRate), settings_);
    for (std::size_t i = 0; i < inv.lines.size(); ++i)
        putLine(static_cast<int>(i) + 1, inv.lines[i]);
    if (o.refusal)
        o.refusal->show();
    showFooter(inv.footer, o.refusal.has_value());
}

void frmSales165::readFooter(InvoiceFooter& f) const
{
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

// Writes what the footer engine (or a stored invoice) gives; the box the user is typing in keeps
// what was typed. After a refusal (a rate from a base of 0) a box whose figure did not change keeps
// its text as well.
void frmSales165::showFooter(const InvoiceFooter& f, bool refused)
{
    writingFooter_ = true;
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
    edited_ = f.edited;
    lastValue_ = f.lastValue;
}

void frmSales165::ComputeTotals()
{
    Invoice inv = invoice();
    const FooterOutcome o = ::ComputeTotals(inv, settings_);
    if (o.refusal)
        o.refusal->show();
    showFooter(inv.footer, o.refusal.has_value());
}

double frmSales165::netAmount() const
{
    return num(LblNet);
}

// ---- keys ----------------------------------------------------------------------------------------

bool frmSales165::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        const QString t = ke->text();
        const bool typed = ke->key() == Qt::Key_Backspace || (!t.isEmpty() && t.at(0).isPrint());
        const ushort ch = ke->key() == Qt::Key_Backspace ? 8 : (t.isEmpty() ? 0 : t.at(0).unicode());
        if (auto it = footerCodes_.constFind(watched); it != footerCodes_.cend()) {
            bool drop = false;
            footerKey(it.value(), ke, drop);
            if (drop)
                return true;
        } else if (watched == txtDutyRate && typed) {
            if (!(ch == 8 || (ch >= 46 && ch <= 57)))
                return true;
        } else if (watched == TxtDueDays && typed) {
            if (!(ch == 8 || (ch >= '0' && ch <= '9')))
                return true;
        } else if (watched == TxtRound && typed) {
            if (!(ch == 8 || (ch >= 45 && ch <= 57)))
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

// Enter on the grid: from the remark to the next line's code (the same line's when it is the
// last), out of the grid from the name of a line without product, else one column to the right.
bool frmSales165::gridEnter()
{
    const int row = Fg->row();
    const int col = Fg->col();
    if (row < 1)
        return false;
    if (col == ColRemark) {
        Fg->moveTo(row < Fg->rows() - 1 ? row + 1 : row, ColCode);
        return true;
    }
    if (col == ColName && cell(row, ColPrdId).isEmpty()) {
        ui::FocusNext(Fg);
        return true;
    }
    Fg->moveRight();
    return true;
}

// ---- the line grid -----------------------------------------------------------------------------
// Rows are counted as the grid counts them: row 0 the header, data rows from 1, the last row the
// blank entry row.

QString frmSales165::cell(int row, int col) const
{
    return Fg->text(row, col);
}

void frmSales165::setCell(int row, int col, const QString& text)
{
    Fg->setText(row, col, text);
    // The amount is read-only, yet a figure: it stands to the right like the figures typed.
    if (col == ColAmount)
        if (QTableWidgetItem* it = Fg->item(row - 1, col))
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool frmSales165::rowHasProduct(int row) const
{
    return row >= 1 && row < Fg->rows() && ValNumber(cell(row, ColPrdId)) != 0;
}

InvoiceLine frmSales165::lineAt(int row) const
{
    InvoiceLine l;
    l.srNo = row;
    l.prdCode = cell(row, ColCode);
    l.prdName = cell(row, ColName);
    l.packNos = ValNumber(cell(row, ColPackNos));
    l.packType = cell(row, ColPacking);
    l.qty = ValNumber(cell(row, ColQty));
    l.unitName = cell(row, ColUnit);
    l.rate = ValNumber(cell(row, ColRate));
    l.addRate = ValNumber(cell(row, ColAddRate));
    l.addVal = ValNumber(cell(row, ColAddVal));
    l.assValue = ValNumber(cell(row, ColAssValue));
    l.exRate = ValNumber(cell(row, ColExRate));
    l.duty = ValNumber(cell(row, ColDuty));
    l.amount = ValNumber(cell(row, ColAmount));
    l.remark = cell(row, ColRemark);
    l.prdId = static_cast<long>(ValNumber(cell(row, ColPrdId)));
    l.packId = static_cast<long>(ValNumber(cell(row, ColPackId)));
    l.lnkNew2Id = static_cast<long>(ValNumber(cell(row, ColLnkNew2Id)));
    l.lnkNew1Id = static_cast<long>(ValNumber(cell(row, ColLnkNew1Id)));
    l.balance = ValNumber(cell(row, ColBalance));
    l.baseRate = ValNumber(cell(row, ColBaseRate));
    l.unitId = static_cast<long>(ValNumber(cell(row, ColUnitId)));
    l.baseSrNo = cell(row, ColBaseSrNo);
    return l;
}

// The figures of a line as its cells show them; ids, texts and the link columns are the caller's.
void frmSales165::putLine(int row, const InvoiceLine& l)
{
    setCell(row, ColQty, ui::LineGrid::PlainNumber(l.qty));
    setCell(row, ColRate, money(l.rate));
    setCell(row, ColAddRate, money(l.addRate));
    setCell(row, ColAddVal, money(l.addVal));
    setCell(row, ColAssValue, money(l.assValue));
    setCell(row, ColExRate, money(l.exRate));
    setCell(row, ColDuty, money(l.duty));
    setCell(row, ColAmount, money(l.amount));
}

void frmSales165::RemoveGridRow(int row)
{
    if (row >= 1 && row < Fg->rows() - 1)
        Fg->removeLine(row);
    else
        ComputeTotals();
}

bool frmSales165::gridKeysIgnored() const
{
    // A stored invoice that is only shown (or nothing at all) takes no keys.
    return mode() == Mode::Shown || mode() == Mode::Idle || !Fg->isEnabled();
}

bool frmSales165::mayOpenCell(int row, int col)
{
    if (isLinkedDoc_ && (col == ColCode || col == ColName || col == ColAmount))
        return false;
    if (col == ColRate && settings_.rateNeedsPassword == 1) {
        // Asked again at every key that would open the rate.
        const auto& password = DocumentServices().checkEditDelPassword;
        if (!password || !password(this))
            return false;
    }
    if (tagId(TxtDCNo) > 0 && (col == ColCode || col == ColName))
        return false;
    if (col > ColName && ValNumber(cell(row, ColPrdId)) == 0) {
        prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (col >= ColUnit && ValNumber(cell(row, ColQty)) == 0) {
        prompt::message(QStringLiteral("Quantity can not be zero."), prompt::Icon::Warning, kValidationMessageCap);
        return false;
    }
    if (col >= ColRemark && ValNumber(cell(row, ColAmount)) == 0) {
        prompt::message(QStringLiteral("Amount can not be zero."), prompt::Icon::Warning, kValidationMessageCap);
        return false;
    }
    edited_ = FooterNone;
    return true;
}

bool frmSales165::CheckGridCell(int row, int col, const QString& text)
{
    edited_ = FooterNone;
    const double v = ValNumber(text);
    switch (col) {
    case ColCode:
        return SetProductByCode(row, text);
    case ColPackNos:
        setCell(row, ColPackNos, text);
        return true;
    case ColQty:
        return SetLineQty(row, v);
    case ColRate:
        return SetLineRate(row, v);
    case ColAddRate:
        return SetLineAddRate(row, v);
    case ColAddVal:
        return SetLineAddValue(row, v);
    case ColRemark:
        setCell(row, ColRemark, text);
        return true;
    default:
        return true;
    }
}

bool frmSales165::CheckGridRow(int row)
{
    if (row < 1 || row >= Fg->rows() || !rowHasProduct(row))
        return true;
    if (!(tagId(TxtDCNo) > 0) && sttsId_ != kSttsIdLinked)
        return true;
    if (money(ValNumber(cell(row, ColRate))) != money(ValNumber(cell(row, ColBaseRate)))
        && cell(row, ColRemark).isEmpty()) {
        prompt::message(QStringLiteral("Please enter the remark."), prompt::Icon::Information, kValidationMessageCap);
        return false;
    }
    return true;
}

// A figure typed into a line: the line's own rule, then the footer.
bool frmSales165::lineEdited(int row, const std::function<bool(InvoiceLine&, const LineRules&)>& rule)
{
    InvoiceLine l = lineAt(row);
    Invoice shape;
    if (!rule(l, LineRules::of(shape, settings_)))
        return false;
    putLine(row, l);
    ComputeTotals();
    return true;
}

bool frmSales165::SetLineQty(int row, double q)
{
    if (!(q > 0))
        return false;
    const InvoiceLine l = lineAt(row);
    if (const auto refusal = QtyAboveBalance(l, q, sttsId_ == kSttsIdLinked)) {
        refusal->show();
        return false;
    }
    if ((settings_.stockControlMode == 1 || settings_.stockControlMode == 2) && gcnYear) {
        const auto stock = ProductStock(*gcnYear, l.prdId, DTPDate->date(), gNewId, gOldId);
        if (!stock)
            return false;
        const StockControlCheck check = CheckStockControl(settings_.stockControlMode, *stock, q);
        if (check.kind == StockControlCheck::Kind::Refuse) {
            check.notice.show();
            return false;
        }
        if (check.kind == StockControlCheck::Kind::Ask
            && prompt::question(check.notice.text, prompt::Buttons::YesNo, check.notice.title, prompt::Icon::Question,
                                prompt::Answer::No)
                != prompt::Answer::Yes)
            return false;
    }
    return lineEdited(row, [q](InvoiceLine& line, const LineRules& r) { return ::SetLineQty(line, q, r); });
}

bool frmSales165::SetLineRate(int row, double r)
{
    return lineEdited(row, [r](InvoiceLine& line, const LineRules& rules) { return ::SetLineRate(line, r, rules); });
}

bool frmSales165::SetLineAddRate(int row, double ar)
{
    return lineEdited(row, [ar](InvoiceLine& line, const LineRules& r) { return ::SetLineAddRate(line, ar, r); });
}

bool frmSales165::SetLineAddValue(int row, double av)
{
    return lineEdited(row, [av](InvoiceLine& line, const LineRules& r) { return ::SetLineAddValue(line, av, r); });
}

bool frmSales165::commitList(int row, int col, const QString& text)
{
    switch (col) {
    case ColName:
        if (!SetProductByName(row, text, true))
            return false;
        if (!text.isEmpty() && row < Fg->rows())
            Fg->moveTo(row, ColPackNos);
        return true;
    case ColPacking:
        if (!SetLinePacking(row, text))
            return false;
        if (!text.isEmpty())
            Fg->moveTo(row, ColQty);
        return true;
    case ColUnit:
        if (!SetLineUnit(row, text, true))
            return false;
        if (!text.isEmpty())
            Fg->moveTo(row, ColRate);
        return true;
    default:
        return true;
    }
}

bool frmSales165::leaveList(int col, QComboBox* list)
{
    const int row = Fg->row();
    if (Fg->editorCommitting() || !list->isVisible() || row < 1)
        return true;
    const QString text = list->currentText();
    if (text == cell(row, col))
        return true;
    const bool ok = col == ColName ? SetProductByName(row, text, false) : SetLineUnit(row, text, false);
    if (ok)
        list->hide();
    return ok;
}

// The customer and sales-order checks a product meets before it stands on a line.
bool frmSales165::productAllowed(long prdId, bool customerCheck)
{
    if (customerCheck && partyActId_ < 1) {
        prompt::message(QStringLiteral("Please select customer."), prompt::Icon::Warning,
                        QStringLiteral("Controlling message"));
        return false;
    }
    if (settings_.orderCheckOnProduct == 1
        && !(gcnYear && ProductInPartyOrder(*gcnYear, gNewId, gOldId, prdId, partyActId_, DTPDate->date()))) {
        ProductNotInOrderNotice().show();
        return false;
    }
    return true;
}

bool frmSales165::SetProductByCode(int row, const QString& code)
{
    if (code.isEmpty()) {
        setCell(row, ColCode, QString());
        setCell(row, ColName, QString());
        RemoveGridRow(row);
        return true;
    }
    const auto p = gcnMaster ? ProductByCode(*gcnMaster, gNewId, code) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("There is no product with this code!"), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (!productAllowed(p->prdId, true))
        return false;
    fillProduct(row, *p, p->name, false, true);
    return true;
}

bool frmSales165::SetProductByName(int row, const QString& name, bool enter)
{
    if (name.isEmpty()) {
        // A line whose product is taken away goes, whichever way the list was left: a line of nothing
        // would keep its quantity and amount in the totals.
        setCell(row, ColPrdId, QString());
        setCell(row, ColName, QString());
        setCell(row, ColCode, QString());
        RemoveGridRow(row);
        return true;
    }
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

void frmSales165::fillProduct(int row, const ProductInfo& p, const QString& name, bool byName, bool enter)
{
    setCell(row, ColPrdId, QString::number(p.prdId));
    setCell(row, ColCode, p.code);
    setCell(row, ColName, name);
    setCell(row, ColUnitId, QString::number(p.unitId));
    setCell(row, ColUnit, p.unitName);
    double price = 0;
    if (byName && enter && settings_.linkedRateSource == 7) {
        if (gcnYear)
            price = GetLastDocValue(*gcnYear, p.prdId, DocIdSalesOrder, gNewId, gOldId, LastDocLatest, 20,
                                    DTPDate->date());
    } else {
        // A copy of the party: the header keeps its own.
        price = ProductSaleRate(DTPDate->date(), p.prdId, tagId(TxtParty));
    }
    InvoiceLine l = lineAt(row);
    std::optional<double> above;
    if (row >= 2)
        above = ValNumber(cell(row - 1, ColAddRate));
    Invoice shape;
    FillProductLine(l, price, LineRules::of(shape, settings_), byName, above);
    putLine(row, l);
    Fg->ensureBlankRow();
    TaxStep(row);
}

void frmSales165::TaxStep(int row)
{
    Invoice inv = invoice();
    const std::size_t index = static_cast<std::size_t>(row - 1);
    if (index >= inv.lines.size())
        return;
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

bool frmSales165::SetLineUnit(int row, const QString& text, bool enter)
{
    if (text.isEmpty()) {
        setCell(row, ColUnitId, enter ? QString() : QStringLiteral("0"));
        setCell(row, ColUnit, QString());
        return true;
    }
    const auto id = gcnMaster ? UnitByShortName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    setCell(row, ColUnit, text);
    setCell(row, ColUnitId, QString::number(*id));
    return true;
}

bool frmSales165::SetLinePacking(int row, const QString& text)
{
    if (text.isEmpty()) {
        setCell(row, ColPacking, QString());
        setCell(row, ColPackId, QString());
        return true;
    }
    const auto id = gcnMaster ? PackingByType(*gcnMaster, text) : std::nullopt;
    setCell(row, ColPackId, id ? QString::number(*id) : QString());
    if (!id) {
        prompt::message(QStringLiteral("Packing Method does not found in Packing Master"), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    setCell(row, ColPacking, text);
    return true;
}

// ---- the invoice the window holds -----------------------------------------------------------------

Invoice frmSales165::invoice() const
{
    Invoice v;
    v.kind = InvoiceKind::Sales165;
    v.docPref = TxtDocPrefix->text();
    v.docNo = TxtDocNo->text();
    v.docDate = DTPDate->date();
    v.dueDays = TxtDueDays->text();
    v.dueDate = DTPDueDate->date();
    v.partyId = tagId(TxtParty);
    v.partyCode = TxtParty->text();
    v.partyName = CboParty->currentText();
    v.partyAddress = lblAddress->text();
    v.consigneeId = tagId(TxtCnge);
    v.consigneeCode = TxtCnge->text();
    v.consigneeName = CboCnge->currentText();
    v.customerId = tagId(TxtCustCode);
    v.customerCode = TxtCustCode->text();
    v.customerName = CboCustName->currentText();
    v.dcNo = TxtDCNo->text();
    v.dcDate = DTPDCDate->date();
    v.dcSpId = tagId(TxtDCNo);
    v.orderNo = TxtOrderNo->text();
    v.orderDate = DTPOrderDate->date();
    v.orderId = tagId(TxtOrderNo);
    v.jobWork = TxtJW->text();
    v.color = TxtColor->text();
    v.chapterHead = cmbChptNo->currentText();
    v.exGoodId = tagId(CboExGood);
    v.exGoodName = CboExGood->currentText();
    v.lrNo = TxtLRNo->text();
    v.lrDate = DTPLRDate->date();
    v.destination = TxtDestination->text();
    v.transport = cboTrpt->currentText();
    v.vehicleNo = txtVehNo->text();
    v.issDate = DTPIssDate->date();
    v.issTime = DTPIssTime->time();
    v.remvDate = DTPRemDate->date();
    v.remvTime = DTPRemTime->time();
    v.noStockUpdate = ChkUpStk->isChecked();
    v.remark = txtRmk->toPlainText();
    v.addRemark = txtAddRmk->text();
    const long kind = ui::CurrentId(CmbSTaxType);
    v.salesTaxKind = kind > 0 ? static_cast<int>(kind) : kDefaultSalesTaxKind;
    // Every row but the blank entry row is a line, so that the checks before saving see a row that
    // was left without a product.
    const int last = Fg->rows() - 1;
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
    if (v.isNew)
        v.posted.spId = 0;
    else
        v.posted.spId = lngTrnId();
    return v;
}

// ---- display -------------------------------------------------------------------------------------

bool frmSales165::ShowDocument(long id)
{
    if (!gcnYear || !gcnMaster)
        return false;
    std::vector<Notice> notices;
    std::optional<Invoice> stored = store_->LoadInvoice(id, settings_, &notices);
    if (!stored)
        return false;
    // The store gives the footer as saved and its totals added up again; the engine is not run.
    const Invoice& v = *stored;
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
    DTPDueDate->setDate(v.docDate.addDays(static_cast<qint64>(ValNumber(v.dueDays))));
    TxtParty->setText(v.partyCode);
    CboParty->setEditText(v.partyName);
    setTagId(TxtParty, v.partyId);
    partyActId_ = v.partyId;
    shownPartyActId_ = v.partyId;
    ShowPartyAddress(v.partyId);
    TxtCnge->setText(v.consigneeCode);
    CboCnge->setEditText(v.consigneeName);
    setTagId(TxtCnge, v.consigneeId);
    TxtCustCode->setText(v.customerCode);
    CboCustName->setEditText(v.customerName);
    setTagId(TxtCustCode, v.customerId);
    CboExGood->setEditText(v.exGoodName);
    setTagId(CboExGood, v.exGoodId);
    TxtJW->setText(v.jobWork);
    TxtColor->setText(v.color);
    cmbChptNo->setEditText(v.chapterHead);
    cboTrpt->setEditText(v.transport);
    TxtDestination->setText(v.destination);
    setTagId(TxtDCNo, v.dcSpId);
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
    txtAddRmk->setText(v.addRemark);
    const int kind = CmbSTaxType->findData(QVariant::fromValue<qlonglong>(v.salesTaxKind));
    if (kind >= 0)
        CmbSTaxType->setCurrentIndex(kind);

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
    isLinkedDoc_ = v.isLinked();
    setWindowTitle(isLinkedDoc_ ? kCaptionShownLinked : kCaption);
    FillDocumentGrid(v);
    lblSubTot1->setText(money(f.subTot1));
    lblSubTot2->setText(money(f.subTot2));
    LblNet->setText(money(f.net));
    // Setting the option from stored data changes no rate.
    {
        const QSignalBlocker quietVat(optSTax);
        const QSignalBlocker quietCst(optCST);
        (f.vatRate > 0 ? optSTax : optCST)->setChecked(true);
    }
    writingFooter_ = false;
    for (const Notice& n : notices)
        n.show();
    return true;
}

void frmSales165::FillDocumentGrid(const Invoice& v)
{
    Fg->clearRows();
    Fg->setRows(static_cast<int>(v.lines.size()) + 2);
    int r = 1;
    for (const InvoiceLine& l : v.lines) {
        setCell(r, ColCode, l.prdCode);
        setCell(r, ColName, l.prdName);
        setCell(r, ColPackNos, ui::LineGrid::PlainNumber(l.packNos));
        setCell(r, ColPacking, l.packType);
        setCell(r, ColUnit, l.unitName);
        putLine(r, l);
        setCell(r, ColRemark, l.remark);
        setCell(r, ColPrdId, QString::number(l.prdId));
        setCell(r, ColPackId, QString::number(l.packId));
        setCell(r, ColLnkNew2Id, QStringLiteral("0"));
        setCell(r, ColLnkNew1Id, QStringLiteral("0"));
        setCell(r, ColUnitId, QString::number(l.unitId));
        setCell(r, ColBaseRate, money(l.rate));
        setCell(r, ColBaseSrNo, l.baseSrNo);
        ++r;
    }
    LblGross->setText(money(v.footer.gross));
    lblAdColVal->setText(money(v.footer.addColTotal));
}

// ---- checks, save and print --------------------------------------------------------------------

bool frmSales165::ValidateDocument()
{
    Invoice inv = invoice();
    const InvoiceCheck check =
        ValidateInvoice(inv, settings_, strictFields_, gFrDt, gToDt, [](const QString& text) {
            return prompt::question(text, prompt::Buttons::YesNo, QStringLiteral("Confirmation message"))
                == prompt::Answer::Yes;
        });
    // A date moved into the year is shown; the invoice and removal dates follow it.
    if (inv.docDate != DTPDate->date())
        DTPDate->setDate(inv.docDate);
    if (check)
        return true;
    if (!check.declined) {
        check.notice.show();
        focusField(check.field, check.lineIndex);
    }
    return false;
}

void frmSales165::focusField(InvoiceField field, int lineIndex)
{
    QWidget* target = nullptr;
    switch (field) {
    case InvoiceField::Party: target = TxtParty; break;
    case InvoiceField::Consignee: target = TxtCnge; break;
    case InvoiceField::Customer: target = TxtCustCode; break;
    case InvoiceField::DocNo: target = TxtDocNo; break;
    case InvoiceField::DCNo: target = TxtDCNo; break;
    case InvoiceField::OrderNo: target = TxtOrderNo; break;
    case InvoiceField::JobWork: target = TxtJW; break;
    case InvoiceField::Color: target = TxtColor; break;
    case InvoiceField::LRNo: target = TxtLRNo; break;
    case InvoiceField::ChapterHead: target = cmbChptNo; break;
    case InvoiceField::VehicleNo: target = txtVehNo; break;
    case InvoiceField::DutyRate: target = txtDutyRate; break;
    case InvoiceField::ExGood: target = CboExGood; break;
    case InvoiceField::Remark: target = txtRmk; break;
    case InvoiceField::Grid: target = Fg; break;
    case InvoiceField::DueDate: target = DTPDueDate; break;
    case InvoiceField::IssDate: target = DTPIssDate; break;
    case InvoiceField::RemDate: target = DTPRemDate; break;
    case InvoiceField::RemTime: target = DTPRemTime; break;
    case InvoiceField::None: break;
    }
    if (field == InvoiceField::Grid && lineIndex >= 0)
        Fg->moveTo(lineIndex + 1, ColCode);
    if (target && target->isEnabled() && target->isVisibleTo(this))
        target->setFocus(Qt::OtherFocusReason);
}

bool frmSales165::SaveDocument()
{
    Fg->hideEditors();
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    // The store never changes the invoice handed to it: after a rollback the window still holds
    // what was entered and the ids it had before, so a retry adds fresh rows.
    return store_->SaveDocument(invoice()).ok();
}

void frmSales165::afterSave()
{
    // The saved invoice is shown again as stored (its final number, its totals, the ids of what it
    // posted), through the same path that shows a picked document.
    const long saved = gPrintTrnId;
    DocumentWindow::afterSave();
    showStoredDocument(saved);
}

void frmSales165::showPrintDialog()
{
    // The bill's template: the graphics print format of the kind, when its file is there.
    const QString templateName = GetRptFile(DocIdSales165);
    if (templateName.isEmpty()) {
        prompt::message(QStringLiteral("Please set Report File"), prompt::Icon::Information, kValidationMessageCap);
        return;
    }
    report::ReportRequest r;
    r.templateName = templateName;
    r.title = QStringLiteral("Report View");
    r.selectionFormula = QStringLiteral("{Sp.SPId} = %1 and {SP.SPId} = {SPDet.SPId}").arg(gPrintTrnId);
    r.formulas = {{QStringLiteral("CompName"), gCompName},
                  {QStringLiteral("CompAdd1"), gCompAdd1},
                  {QStringLiteral("CompAdd2"), gCompAdd2},
                  {QStringLiteral("CompCity"), gCompCity},
                  {QStringLiteral("CompPin"), gCompPin},
                  {QStringLiteral("CompState"), gCompState},
                  {QStringLiteral("CompPhone"), gCompPhone + QStringLiteral(" / ") + gCompPhone2},
                  {QStringLiteral("LST"), gCompSstNo},
                  {QStringLiteral("CST"), gCompCstNo},
                  {QStringLiteral("RptHdng1"), QStringLiteral("Original")},
                  {QStringLiteral("RIW"), gAmtWords + QStringLiteral(" only")}};
    // The year file serves the invoice's own tables, the master file the names behind it.
    const int masterSlots = templateName.compare(QStringLiteral("RptSalCom1.rpt"), Qt::CaseInsensitive) == 0 ? 4
        : templateName.compare(QStringLiteral("RptSalEx2.rpt"), Qt::CaseInsensitive) == 0                  ? 5
                                                                                                            : 9;
    r.dataFiles = {gYearDbPath, gYearDbPath};
    for (int i = 0; i < masterSlots; ++i)
        r.dataFiles << gMasterDbPath;
    if (masterSlots == 9)
        r.dataFiles << gSysDbPath;
    report::RunReport(r);
}

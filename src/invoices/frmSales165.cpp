/*
 * Builds the settings-driven 165 sales invoice on the shared InvoiceWindow frame. The company's
 * invoice settings are read before the frame is constructed, and the layout_ derived from them
 * decides the grid's additional columns and which header and footer groups ApplyInvoiceLayout
 * shows. The party's address is fetched from the master whenever a party is chosen or an invoice
 * is shown. Chapter heads and transporters are offered from the year's earlier invoices. On save,
 * prepareSave collects the bill-wise adjustment first and gives the store the posting steps, which
 * it holds by pointer in postingSteps_.
 */
#include "frmSales165.h"

#include "FrmBilAdjDoc.h"
#include "Globals.h"
#include "InvoiceLookups.h"
#include "InvoiceSettings.h"
#include "InvoiceWidgets.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/LineGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace invoiceui;

namespace {

// The settings shape the grid's header, so they are read before anything is built.
InvoiceSettings settingsOfCompany()
{
    // When either the document-set connection or the system connection is open, the settings for
    // gNewId are read; when both are closed, the defaults are used.
    return gcnDocSet || gcnSys ? ReadInvoiceSettings(gNewId) : InvoiceSettings{};
}

} // namespace

// ---- construction ----------------------------------------------------------------------------

frmSales165::frmSales165(QWidget* parent) : InvoiceWindow(InvoiceKind::Sales165, settingsOfCompany(), parent)
{
    setObjectName(QStringLiteral("frmSales165"));
    // layout_ is derived from settings_, which the frame already holds, before any builder or
    // layout call reads it.
    layout_ = LayoutFor(settings_);
    buildHeader();
    body()->addWidget(Fg, 1);
    buildFooter();
    // txtAddRmk, cmbChptNo and cboTrpt are created in buildFooter and buildHeader, so both
    // builders must run before this call.
    finishWindow({TxtDueDays, DTPDueDate, TxtDCNo, DTPDCDate, TxtParty, CboParty, TxtCnge, CboCnge,
                  TxtCustCode, CboCustName, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor, TxtLRNo, DTPLRDate, cmbChptNo,
                  CboExGood, txtDutyRate, TxtDestination, cboTrpt, txtVehNo, ChkUpStk, DTPIssDate, DTPIssTime,
                  DTPRemDate, DTPRemTime, Fg, TxtDiscRate, TxtDiscVal, txtPackVal, TxtETRate, TxtETVal, txtTaxOn,
                  optSTax, TxtSTaxRate, TxtSTaxVal, optCST, TxtAORate, TxtAOVal, txtSurRate, txtSurVal, TxtRound,
                  txtRmk, txtAddRmk});
    // Starting size only, 20 pixels shorter than the 161 window.
    resize(1010, 660);
}

frmSales165::~frmSales165() = default;

void frmSales165::buildHeader()
{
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
    // Here CmdLink closes the top row itself, right after the DC date.
    topRow()->addWidget(CmdLink);

    // The address is a framed, word-wrapped label aligned to the top left, so an address of
    // several lines reads from its first line.
    lblAddress = new QLabel(this);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setFrameShape(QFrame::StyledPanel);
    lblAddress->setWordWrap(true);
    lblAddress->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmbChptNo = list(this, "cmbChptNo");
    lblChptNo = labelled(this, "lblChptNo", QStringLiteral("Chapt Head"), cmbChptNo);
    cboTrpt = list(this, "cboTrpt");
    lblTrpt = labelled(this, "lblTrpt", QStringLiteral("Transport"), cboTrpt);
    // The sales-tax type list is inherited from the frame but never shown on this window.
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
    // AlignLeft keeps the duty rate box at its own width within column 6.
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
    // With no freight row, the date row sits at row 5 and spans all nine columns.
    g->addLayout(dates, 5, 0, 1, 9);
    // The name and list columns 2 and 4 get twice the spare width of column 8.
    g->setColumnStretch(2, 2);
    g->setColumnStretch(4, 2);
    g->setColumnStretch(8, 1);
    body()->addLayout(g);
}

void frmSales165::buildFooter()
{
    // Created here rather than in the frame, so it exists only on this window.
    txtAddRmk = box(this, "txtAddRmk");
    // The TOT boxes are never shown on this window; their rate still takes part in the net.
    txtTOTRate->hide();
    txtTOTVal->hide();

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
    // The additional column's caption and total appear under the note; setupGridColumns hides both
    // when the layout has no additional column.
    left->addWidget(lblAdCol, 4, 0);
    left->addWidget(lblAdColVal, 4, 1, Qt::AlignLeft);
    left->setColumnStretch(3, 1);
    // Row 3, the second row of the note, takes the block's spare height.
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
    // The tax-on box is placed here, and ApplyInvoiceLayout sets its visibility from taxOnBox.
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
    // On this window the surcharge boxes are captioned "Add other".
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

void frmSales165::setupGridColumns()
{
    // The two additional-column captions come from the company settings; the rest are fixed.
    setColumnHeaders({QStringLiteral("Sr."), QStringLiteral("Prod.Code"), QStringLiteral("Product Name"),
                      QStringLiteral("Nos."), QStringLiteral("Pack Method"), QStringLiteral("Qty"),
                      QStringLiteral("Unit"), QStringLiteral("Rate"), AddColumnRateHeader(settings_),
                      AddColumnValueHeader(settings_), QStringLiteral("Total Ass.Tff value"),
                      QStringLiteral("Ex Rate"), QStringLiteral("Total Duty"), QStringLiteral("Amount"),
                      QStringLiteral("Remark"), QStringLiteral("PackId"), QStringLiteral("PrdId")});
    using K = ui::LineGrid::EditKind;
    // One edit kind per column, with entry 0 skipped by the loop below. The additional rate and
    // value columns are both numeric.
    const K kinds[ColCount] = {K::ReadOnly, K::Text,     K::List,     K::Number,   K::List,     K::Number,
                               K::List,     K::Number,   K::Number,   K::Number,   K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::Text,     K::ReadOnly, K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly};
    for (int c = 1; c < ColCount; ++c)
        Fg->setColumnKind(c, kinds[c]);
    // Counts are stored as plain numbers, money and rates with two decimals.
    for (int c : {ColRate, ColAddRate, ColAddVal})
        Fg->setColumnDecimals(c, 2);

    // Widths: the product name 5000 twips, the others as wide as their captions.
    const QFontMetrics fm = Fg->horizontalHeader()->fontMetrics();
    // An empty entry means the column is not sized by its caption. The name column and the
    // additional columns are sized below, and the assessable value, excise rate and duty columns
    // are hidden.
    const QStringList widthOf = {QStringLiteral("Sr."), QStringLiteral("Prod.Code     "), QString(),
                                 QStringLiteral("Nos.     "), QStringLiteral("Pack Method     "),
                                 QStringLiteral("Qty         "), QStringLiteral("Unit      "),
                                 QStringLiteral("Rate          "), QString(), QString(), QString(), QString(),
                                 QString(), QStringLiteral("Amount              "),
                                 QStringLiteral("Remark                   ")};
    for (int c = 0; c <= ColRemark; ++c)
        if (!widthOf[c].isEmpty())
            Fg->setColumnWidth(c, fm.horizontalAdvance(widthOf[c]) + 12);
    // 5000 twips at 15 twips per pixel (1440 per inch over 96 pixels per inch) gives 333 pixels.
    Fg->setColumnWidth(ColName, 333);
    for (int c : {ColAddRate, ColAddVal})
        Fg->setColumnWidth(c, std::max(67, fm.horizontalAdvance(Fg->horizontalHeaderItem(c)->text()) + 12));
    // The excise working columns are always hidden on this window, whatever the settings.
    for (int c : {ColAssValue, ColExRate, ColDuty})
        Fg->setColumnHidden(c, true);
    // Without an additional column, both grid columns and the footer caption and value are hidden
    // together.
    if (!layout_.addColumn) {
        Fg->setColumnHidden(ColAddRate, true);
        Fg->setColumnHidden(ColAddVal, true);
        lblAdCol->hide();
        lblAdColVal->hide();
    }
}

void frmSales165::fillOwnLists()
{
    cmbChptNo->clear();
    cboTrpt->clear();
    // Without a year connection both lists stay empty after being cleared.
    if (!gcnYear)
        return;
    // Both lists are drawn from the year's data for gNewId and gOldId.
    for (const QString& head : YearChapterHeads(*gcnYear, gNewId, gOldId))
        cmbChptNo->addItem(head);
    for (const QString& name : YearTransporters(*gcnYear, gNewId, gOldId))
        cboTrpt->addItem(name);
}

void frmSales165::applyLayout()
{
    // The frame's layout hook is routed to ApplyInvoiceLayout, which can also be called directly.
    ApplyInvoiceLayout();
}

void frmSales165::ApplyInvoiceLayout()
{
    const InvoiceLayout& l = layout_;
    // The excise group covers the chapter head, duty rate, excisable goods, issue and removal
    // dates and times, and the excise and ET footer lines, and all of it follows the single excise
    // flag.
    for (QWidget* w : std::initializer_list<QWidget*>{lblChptNo, cmbChptNo, lblDutyRate, txtDutyRate, lblExGd,
                                                      CboExGood, lblIssDate, DTPIssDate, lblIssTime, DTPIssTime,
                                                      lblRemDate, DTPRemDate, lblRemTime, DTPRemTime, lblExc, lblExcVal,
                                                      lblET, TxtETRate, TxtETVal})
        w->setVisible(l.excise);
    if (!l.excise) {
        // With excise off, the hidden excise value and the ET rate and value are set to 0, so they
        // do not keep a figure from before.
        lblExcVal->setText(QStringLiteral("0"));
        TxtETRate->setText(QStringLiteral("0"));
        TxtETVal->setText(QStringLiteral("0"));
    }
    txtTaxOn->setVisible(l.taxOnBox);
    // Each of the remaining groups is shown or hidden by its own flag, independently of the
    // others.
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

void frmSales165::resetOwnFields()
{
    long exGood = 0;
    // The excisable goods default to those of the latest invoice, but only when both the year and
    // master connections are open; otherwise 0.
    if (gcnYear && gcnMaster)
        exGood = LatestInvoiceExGood(*gcnYear, *gcnMaster, gNewId, gOldId);
    // The id is set even when it is 0, so no earlier id survives the reset.
    ui::SetTagId(CboExGood, exGood);
    if (exGood > 0)
        SelectComboItem(CboExGood, exGood, QString());
    else
        CboExGood->setEditText(QString());
    cboTrpt->setEditText(QString());
    cmbChptNo->setEditText(QString());
    lblAddress->clear();
    // Every footer rate starts at 0 on this window.
    setFooterRates(0, 0, 0, 0, 0, 0);
}

std::vector<QWidget*> frmSales165::ownEditableFields() const
{
    // These are this window's own editable controls.
    return {cmbChptNo, cboTrpt, txtAddRmk};
}

void frmSales165::readOwnFields(Invoice& v) const
{
    // The address saved is whatever the label currently shows.
    v.partyAddress = lblAddress->text();
    v.chapterHead = cmbChptNo->currentText();
    v.transport = cboTrpt->currentText();
    v.addRemark = txtAddRmk->text();
}

void frmSales165::showOwnFields(const Invoice& v)
{
    // The address is fetched again from the master for the stored party, not taken from the
    // invoice's saved address text.
    ShowPartyAddress(v.partyId);
    CboExGood->setEditText(v.exGoodName);
    ui::SetTagId(CboExGood, v.exGoodId);
    cmbChptNo->setEditText(v.chapterHead);
    cboTrpt->setEditText(v.transport);
    txtAddRmk->setText(v.addRemark);
}

void frmSales165::partyChosen(long actId)
{
    // Choosing a party refreshes the address at once.
    ShowPartyAddress(actId);
}

void frmSales165::ShowPartyAddress(long actId)
{
    // Without a master connection the address is left blank.
    lblAddress->setText(gcnMaster ? PartyAddress(*gcnMaster, actId) : QString());
}

QWidget* frmSales165::focusTarget(InvoiceField field) const
{
    // A field error on the chapter head moves focus to this window's chapter-head list; every
    // other field goes to the frame's target.
    return field == InvoiceField::ChapterHead ? cmbChptNo : InvoiceWindow::focusTarget(field);
}

// ---- save --------------------------------------------------------------------------------------

bool frmSales165::prepareSave(const Invoice& inv, InvoiceStore& store)
{
    // CollectBillWise runs with this window as parent; if it does not succeed, the save stops
    // before the store is touched.
    const BillWiseCollection collected = CollectBillWise(this, inv);
    if (!collected.ok)
        return false;
    // The steps depend on the company's production document mode and on the choice made while
    // collecting.
    postingSteps_ = InvoicePostingSteps(settings_.productionDocMode, collected.choice);
    // The store keeps a pointer to postingSteps_, so the member must stay alive and unchanged for
    // as long as the store uses it.
    store.setSteps(&postingSteps_);
    return true;
}

/*
 * Builds the fixed-layout 161 excise sales invoice on the shared InvoiceWindow frame. The
 * constructor creates this window's own controls in buildHeader and buildFooter, puts the line
 * grid between them, and then hands finishWindow the full field list, so every control must exist
 * before that call. The frame then calls the protected overrides to set up grid columns, fill the
 * freight and find-or-add lists, reset to the starting rates, and move the window's own fields
 * into and out of an Invoice. The number boxes are cleared whenever a load or search leaves no
 * invoice on show.
 */
#include "frmSales161.h"

#include "Globals.h"
#include "InvoiceWidgets.h"
#include "LibFun01.h"
#include "Prompt.h"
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
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace invoiceui;

namespace {

// The two freight types. fillOwnLists adds them in this order, so index 0, which resetOwnFields
// selects, is "To Pay".
const QString kToPay = QStringLiteral("To Pay");
const QString kPaid = QStringLiteral("Paid");

// The rates a new 161 invoice starts from.
constexpr double kStartVatRate = 13;
constexpr double kStartDutyRate = 16;
constexpr double kStartSurchargeRate = 10;
constexpr double kStartTotRate = 1;

} // namespace

// ---- construction ----------------------------------------------------------------------------

frmSales161::frmSales161(QWidget* parent) : InvoiceWindow(InvoiceKind::Sales161, InvoiceSettings{}, parent)
{
    // This is the same name RegisterInvoiceWindows registers this window under.
    setObjectName(QStringLiteral("frmSales161"));
    // The order sets the stacking in body(): header layouts, then the grid with stretch 1 so it
    // takes the spare height, then the footer.
    buildHeader();
    body()->addWidget(Fg, 1);
    buildFooter();
    // This runs after buildHeader, because the two find-or-add combos are created there and are
    // null before it.
    for (QComboBox* c : {cmbRmvNature, cmbCngeeCat})
        ui::RefuseApostrophe(c);
    // When the field is checked, its text is looked up or added in the master of the matching
    // kind; the lambda returns whatever CheckFindOrAdd returns.
    ui::SetFieldCheck(cmbRmvNature, [this] { return CheckFindOrAdd(cmbRmvNature, FindOrAddMaster::RemovalNature); });
    ui::SetFieldCheck(cmbCngeeCat,
                      [this] { return CheckFindOrAdd(cmbCngeeCat, FindOrAddMaster::ConsigneeCategory); });
    // Only figure characters can be typed in the freight value, and its check then asks figureFits
    // whether the whole entry fits.
    ui::TakeOnlyTyped(TxtFrieghtValue, ui::FigureChar);
    ui::SetFieldCheck(TxtFrieghtValue, [this] { return figureFits(TxtFrieghtValue); });
    // TxtChptNo is absent from this list even though it is created, since it is never shown. The
    // list holds the controls of both builders and of the frame, so it must come after buildHeader
    // and buildFooter.
    finishWindow({TxtDueDays, DTPDueDate, TxtDCNo, DTPDCDate, txtDutyRate, TxtParty, CboParty, TxtCnge,
                  CboCnge, TxtCustCode, CboCustName, TxtOrderNo, DTPOrderDate, TxtJW, TxtColor, CmbSTaxType, ChkUpStk,
                  cmbRmvNature, cmbCngeeCat, TxtLRNo, DTPLRDate, TxtTnpt, TxtDestination, txtVehNo, CmbFrieghtType,
                  TxtFrieghtValue, DTPIssDate, DTPIssTime, DTPRemDate, DTPRemTime, Fg, txtPackVal, TxtETRate,
                  TxtETVal, optSTax, TxtSTaxRate, TxtSTaxVal, optCST, TxtAORate, TxtAOVal, txtSurRate, txtSurVal,
                  txtTOTRate, txtTOTVal, TxtRound, txtRmk});
    // Starting size only; the layouts decide where everything goes inside it.
    resize(1010, 680);
}

frmSales161::~frmSales161() = default;

// Creates this window's own header controls, hides the frame controls this window never uses, and
// then lays out the top row, a nine-column grid and a row of issue and removal dates.
void frmSales161::buildHeader()
{
    TxtChptNo = box(this, "TxtChptNo");
    TxtTnpt = box(this, "TxtTnpt");
    cmbRmvNature = list(this, "cmbRmvNature");
    lblRmvNature = labelled(this, "lblRmvNature", QStringLiteral("Nature of Removal"), cmbRmvNature);
    cmbCngeeCat = list(this, "cmbCngeeCat");
    lblCngeeCat = labelled(this, "lblCngeeCat", QStringLiteral("Consignee Category"), cmbCngeeCat);
    CmbFrieghtType = list(this, "CmbFrieghtType");
    // The freight value box is a number box 90 pixels wide.
    TxtFrieghtValue = numberBox(this, "TxtFrieghtValue", 90);
    // kListStyle is applied only to the sales-tax type list, which is inherited from the frame.
    CmbSTaxType->setStyleSheet(kListStyle);
    // Never shown on this window: the chapter head comes only with a stored invoice.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtChptNo, CboExGood, lblExGd, lblAdCol, lblAdColVal, lblTaxOn,
                                                      txtTaxOn})
        w->hide();

    // The top row holds due days and due date, a stretch, then DC number and date, with the duty
    // rate at the right end.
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
    topRow()->addWidget(lblDutyRate);
    topRow()->addWidget(txtDutyRate);
    // With the duty rate beside the DC date the top row has no room left for Load from Link on a
    // 1,280-pixel screen: the button closes the row of dates instead, at the same right edge, just
    // above the grid it fills.
    CmdLink->setMinimumWidth(CmdLink->sizeHint().width());

    // Columns 0 to 4 hold the account, consignee and customer; columns 5 to 8 hold order, job
    // work, colour, tax type and LR; rows 3 to 5 share both halves.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(labelled(this, nullptr, QStringLiteral("Account"), TxtParty), 0, 0);
    g->addWidget(TxtParty, 0, 1);
    // Each name combo spans columns 2 to 4, beside its code box in column 1.
    g->addWidget(CboParty, 0, 2, 1, 3);
    g->addWidget(lblCnge, 1, 0);
    g->addWidget(TxtCnge, 1, 1);
    g->addWidget(CboCnge, 1, 2, 1, 3);
    g->addWidget(lblCust, 2, 0);
    g->addWidget(TxtCustCode, 2, 1);
    g->addWidget(CboCustName, 2, 2, 1, 3);

    g->addWidget(lblOrdNo, 0, 5);
    g->addWidget(TxtOrderNo, 0, 6);
    g->addWidget(lblOrdDate, 0, 7);
    g->addWidget(DTPOrderDate, 0, 8);
    g->addWidget(lblJW, 1, 5);
    g->addWidget(TxtJW, 1, 6);
    g->addWidget(lblClr, 1, 7);
    g->addWidget(TxtColor, 1, 8);
    g->addWidget(labelled(this, nullptr, QStringLiteral("SalesTax Type"), CmbSTaxType), 2, 5);
    g->addWidget(CmbSTaxType, 2, 6);
    // The stock-update check box takes both columns 7 and 8 of the tax-type row.
    g->addWidget(ChkUpStk, 2, 7, 1, 2);

    g->addWidget(lblRmvNature, 3, 0);
    g->addWidget(cmbRmvNature, 3, 1, 1, 2);
    g->addWidget(lblCngeeCat, 3, 3);
    g->addWidget(cmbCngeeCat, 3, 4);
    g->addWidget(lblLRNo, 3, 5);
    g->addWidget(TxtLRNo, 3, 6);
    g->addWidget(lblLRDate, 3, 7);
    g->addWidget(DTPLRDate, 3, 8);

    g->addWidget(labelled(this, nullptr, QStringLiteral("Transport"), TxtTnpt), 4, 0);
    g->addWidget(TxtTnpt, 4, 1, 1, 2);
    g->addWidget(lblDestination, 4, 3);
    g->addWidget(TxtDestination, 4, 4);
    g->addWidget(lblVehNo, 4, 5);
    g->addWidget(txtVehNo, 4, 6);

    g->addWidget(labelled(this, nullptr, QStringLiteral("Frieght Type"), CmbFrieghtType), 5, 0);
    g->addWidget(CmbFrieghtType, 5, 1, 1, 2);
    g->addWidget(labelled(this, nullptr, QStringLiteral("Frieght Value"), TxtFrieghtValue), 5, 3);
    // AlignLeft keeps the freight box at its own width instead of filling column 4.
    g->addWidget(TxtFrieghtValue, 5, 4, Qt::AlignLeft);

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
    dates->addWidget(CmdLink);
    // The date row takes row 6 across all nine grid columns.
    g->addLayout(dates, 6, 0, 1, 9);
    // Columns 2 and 4, the name and list columns, each take twice the spare width that column 8
    // takes; the other columns take none.
    g->setColumnStretch(2, 2);
    g->setColumnStretch(4, 2);
    g->setColumnStretch(8, 1);
    body()->addLayout(g);
}

// Arranges the footer as three side-by-side blocks: narration and note, charges, and taxes with
// the net.
void frmSales161::buildFooter()
{
    // The discount is never typed on this window: a stored invoice's rate still gives its value.
    TxtDiscRate->hide();
    TxtDiscVal->hide();

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);

    auto* left = new QGridLayout;
    left->setVerticalSpacing(4);
    // AlignTop keeps the caption level with the first line of the narration box.
    left->addWidget(labelled(this, nullptr, QStringLiteral("Narration"), txtRmk), 0, 0, Qt::AlignTop);
    left->addWidget(txtRmk, 0, 1, 1, 3);
    left->addWidget(labelled(this, nullptr, QStringLiteral("Note :")), 1, 0, Qt::AlignTop);
    // The note spans rows 1 and 2, and row 2 stretches, so a long note has room to grow.
    left->addWidget(lblNote, 1, 1, 2, 3);
    left->setColumnStretch(3, 1);
    left->setRowStretch(2, 1);
    // Only the left block has a stretch factor, so any extra width goes to the narration and note.
    bottom->addLayout(left, 3);

    auto* charges = new QGridLayout;
    charges->setVerticalSpacing(4);
    charges->setHorizontalSpacing(6);
    charges->addWidget(labelled(this, nullptr, QStringLiteral("Gross")), 0, 0);
    charges->addWidget(LblGross, 0, 2);
    charges->addWidget(labelled(this, nullptr, QStringLiteral("Packing Charges"), txtPackVal), 1, 0);
    charges->addWidget(txtPackVal, 1, 2);
    charges->addWidget(lblExc, 2, 0);
    charges->addWidget(lblExcVal, 2, 2);
    charges->addWidget(lblET, 3, 0);
    charges->addWidget(TxtETRate, 3, 1);
    charges->addWidget(TxtETVal, 3, 2);
    // The empty stretched row 4 pushes the charge rows to the top of the block.
    charges->setRowStretch(4, 1);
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
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("SurCharge :"), txtSurRate), 2, 0);
    taxes->addWidget(txtSurRate, 2, 1);
    taxes->addWidget(txtSurVal, 2, 2);
    // This is the only footer caption given an object name, "lblTOT".
    taxes->addWidget(labelled(this, "lblTOT", QStringLiteral("TOT"), txtTOTRate), 3, 0);
    taxes->addWidget(txtTOTRate, 3, 1);
    taxes->addWidget(txtTOTVal, 3, 2);
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("Rounded To"), TxtRound), 4, 0);
    taxes->addWidget(TxtRound, 4, 2);
    taxes->addWidget(labelled(this, nullptr, QStringLiteral("Net"), LblNet), 5, 0);
    taxes->addWidget(LblNet, 5, 1, 1, 2);
    taxes->setRowStretch(6, 1);
    bottom->addLayout(taxes, 0);
    body()->addLayout(bottom);
}

// ---- lists, limits and reset -------------------------------------------------------------------

void frmSales161::setupGridColumns()
{
    // Sixteen captions are given for the first sixteen columns; the remaining columns up to
    // ColCount get none here.
    setColumnHeaders({QStringLiteral("Sr."), QStringLiteral("Prod.Code"), QStringLiteral("Product Name"),
                      QStringLiteral("Description"), QStringLiteral("Nos."), QStringLiteral("Pack Method"),
                      QStringLiteral("Qty"), QStringLiteral("Unit"), QStringLiteral("Rate"),
                      QStringLiteral("Total Ass.Tff value"), QStringLiteral("Ex Rate"), QStringLiteral("Total Duty"),
                      QStringLiteral("Amount"), QStringLiteral("Remark"), QStringLiteral("PackId"),
                      QStringLiteral("PrdId")});
    using K = ui::LineGrid::EditKind;
    // One edit kind per column, indexed by Col. Entry 0 is never applied, because the loop below
    // starts at 1.
    const K kinds[ColCount] = {K::ReadOnly, K::Text,     K::List,     K::Text,     K::Number,   K::List,
                               K::Number,   K::List,     K::Number,   K::Number,   K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::Text,     K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly};
    // Starting at 1 leaves the serial-number column with the grid's default kind.
    for (int c = 1; c < ColCount; ++c)
        Fg->setColumnKind(c, kinds[c]);
    // Counts are stored as plain numbers, money with two decimals.
    for (int c : {ColRate, ColAssValue})
        Fg->setColumnDecimals(c, 2);

    // Every shown column as wide as its caption with the blanks the window gives it.
    const QFontMetrics fm = Fg->horizontalHeader()->fontMetrics();
    // Each caption is padded with spaces, and its pixel width in the header font plus 12 becomes
    // the column width. Widths therefore follow the font in use, not fixed numbers.
    const QStringList widthOf = {QStringLiteral("Sr."),
                                 QStringLiteral("Prod.Code      "),
                                 QStringLiteral("Product Name                          "),
                                 QStringLiteral("Description       "),
                                 QStringLiteral("Nos.     "),
                                 QStringLiteral("Pack Method     "),
                                 QStringLiteral("Qty         "),
                                 QStringLiteral("Unit      "),
                                 QStringLiteral("Rate          "),
                                 QStringLiteral("Total Ass.Tff value "),
                                 QStringLiteral("Ex Rate "),
                                 QStringLiteral("Total Duty "),
                                 QStringLiteral("Amount              "),
                                 QStringLiteral("Remark              ")};
    // Only columns 0 to ColRemark are sized this way; the id and working columns after Remark keep
    // their default widths.
    for (int c = 0; c <= ColRemark; ++c)
        Fg->setColumnWidth(c, fm.horizontalAdvance(widthOf[c]) + 12);
}

// Refills the three lists from scratch each time, so repeated calls do not duplicate entries.
void frmSales161::fillOwnLists()
{
    CmbFrieghtType->clear();
    CmbFrieghtType->addItem(kToPay);
    CmbFrieghtType->addItem(kPaid);
    cmbCngeeCat->clear();
    cmbRmvNature->clear();
    // Without a master connection only the fixed freight types are filled, and both find-or-add
    // lists stay empty.
    if (!gcnMaster)
        return;
    // Each master entry carries its id as the item's tag, so choosing it sets the id that
    // readOwnFields saves.
    for (const auto& e : MasterNameList(*gcnMaster, FindOrAddMaster::ConsigneeCategory))
        ui::AddItem(cmbCngeeCat, e.text, e.id);
    for (const auto& e : MasterNameList(*gcnMaster, FindOrAddMaster::RemovalNature))
        ui::AddItem(cmbRmvNature, e.text, e.id);
}

void frmSales161::SetFieldLimits()
{
    // The frame's limits come first; the chapter head is then capped at 20 characters.
    InvoiceWindow::SetFieldLimits();
    TxtChptNo->setMaxLength(20);
}

void frmSales161::resetOwnFields()
{
    // The text and the tag are cleared together, so a blank combo does not keep the id of an
    // earlier entry. CboExGood is cleared too, although it is hidden here.
    for (QComboBox* c : {cmbRmvNature, cmbCngeeCat, CboExGood}) {
        c->setEditText(QString());
        ui::SetTag(c, QString());
    }
    // A new 161 invoice starts with the VAT, duty, surcharge and TOT rates, while the second and
    // last rates start at 0.
    setFooterRates(kStartVatRate, 0, kStartDutyRate, kStartSurchargeRate, kStartTotRate, 0);
    // Index 0 is "To Pay", as filled by fillOwnLists.
    CmbFrieghtType->setCurrentIndex(0);
}

std::vector<QWidget*> frmSales161::ownEditableFields() const
{
    // These are this window's own editable controls; the hidden chapter-head box is not among
    // them.
    return {TxtTnpt, cmbRmvNature, cmbCngeeCat, CmbFrieghtType, TxtFrieghtValue};
}

void frmSales161::readOwnFields(Invoice& v) const
{
    // The chapter head is still read from its hidden box, so an invoice that was shown keeps its
    // stored value when saved again.
    v.chapterHead = TxtChptNo->text();
    v.transport = TxtTnpt->text();
    // Each find-or-add field is stored as both the tagged id and the visible text.
    v.removalNatureId = ui::TagId(cmbRmvNature);
    v.removalNature = cmbRmvNature->currentText();
    v.consigneeCatId = ui::TagId(cmbCngeeCat);
    v.consigneeCat = cmbCngeeCat->currentText();
    v.freightType = CmbFrieghtType->currentText();
    // num turns the typed freight figure into a number.
    v.freightValue = num(TxtFrieghtValue);
}

void frmSales161::showOwnFields(const Invoice& v)
{
    TxtChptNo->setText(v.chapterHead);
    TxtTnpt->setText(v.transport);
    // The stored text is put back first and then the id, so the id stays in step with the text.
    cmbRmvNature->setEditText(v.removalNature);
    ui::SetTagId(cmbRmvNature, v.removalNatureId);
    cmbCngeeCat->setEditText(v.consigneeCat);
    ui::SetTagId(cmbCngeeCat, v.consigneeCatId);
    CmbFrieghtType->setEditText(v.freightType);
    // money formats the stored freight value for display in the box.
    TxtFrieghtValue->setText(money(v.freightValue));
}

// ---- the frame's differences -------------------------------------------------------------------

bool frmSales161::LoadDocumentByNo()
{
    // The frame does the load; only the failure case with no invoice on show is changed here.
    const bool ok = InvoiceWindow::LoadDocumentByNo();
    // When an invoice is already loaded (lngTrnId() > 0), its number stays in the boxes after a
    // failed load.
    if (!ok && lngTrnId() <= 0) {
        TxtDocPrefix->clear();
        TxtDocNo->clear();
    }
    return ok;
}

long frmSales161::runSearchDialog()
{
    // The boxes show the invoice on show, or nothing: a search that finds none leaves them so.
    if (lngTrnId() <= 0) {
        // This clearing happens before the dialog opens, so a search that finds nothing leaves the
        // boxes empty.
        TxtDocPrefix->clear();
        TxtDocNo->clear();
    }
    return InvoiceWindow::runSearchDialog();
}

std::optional<prompt::Answer> frmSales161::quitDefault() const
{
    // The quit prompt's default answer on this window is always No.
    return prompt::Answer::No;
}

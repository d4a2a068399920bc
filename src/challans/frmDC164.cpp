/*
 * Runs the delivery challan window on top of DocumentWindow: it builds the header boxes and the
 * line grid, shows a stored challan from ChallanStore, and reads the window back into a
 * DeliveryChallan through challan() whenever it validates, saves, checks an edit or fills from
 * links. Lines can be typed, brought in by Load from Link (the link services call back into
 * ShowGrid, which records its result in linkFill_), or copied from another company's challan
 * through the DC No box. The flags isLinkedDoc_, sttsId_ and drawnOn_ are shared by enableFields,
 * the account checks and the grid callbacks to decide what may still be changed.
 */
#include "DocumentWidgets.h"
#include "frmDC164.h"

#include "ChallanCalc.h"
#include "ChallanCopy.h"
#include "DocLookups.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "Settings.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"
#include "ui/LineGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using docui::labelFor;
using docui::box;
using docui::list;
using docui::picker;

namespace {

const QString kInformative = QStringLiteral("Informative message");

} // namespace

// buildFields must run before buildGrid, because buildGrid places txtRmk, lblNote and LblNet,
// which buildFields creates, in the bottom row.
frmDC164::frmDC164(QWidget* parent)
    : DocumentWindow(kChallanDocId, kChallanCaption,
                     {QStringLiteral("Do you want to add new delivery challan?"), QStringLiteral("Last DC of the series"),
                      QStringLiteral("First DC of the series"), QStringLiteral("Search DC")},
                     parent),
      store_(std::make_unique<ChallanStore>()), accounts_(this)
{
    setObjectName(QStringLiteral("frmDC164"));
    buildFields();
    buildGrid();
    initWindow({TxtParty, CboParty, TxtCustomer, CboCustomer, TxtJW, TxtColor, TxtOrderNo, DTPOrderDate, TxtInvNo,
                DTPInvDate, TxtLRNo, DTPLRDate, TxtTnpt, txtVehNo, Fg, txtRmk, CmdLink, CmdSelComp, TxtDCNo});
    resize(800, 470);
}

frmDC164::~frmDC164() = default;

void frmDC164::buildFields()
{
    CmdSelComp = new QPushButton(QStringLiteral("Selec&t Company ..."), this);
    CmdSelComp->setObjectName(QStringLiteral("CmdSelComp"));
    TxtDCNo = box(this, "TxtDCNo");
    TxtDCNo->setFixedWidth(110);
    lblCompName = new QLabel(this);
    lblCompName->setObjectName(QStringLiteral("lblCompName"));
    lblCompName->setFrameShape(QFrame::StyledPanel);
    lblCompName->setMinimumWidth(160);
    CmdLink = new QPushButton(QStringLiteral("Load from Lin&k"), this);
    CmdLink->setObjectName(QStringLiteral("CmdLink"));
    topRow()->addStretch(1);
    topRow()->addWidget(CmdSelComp);
    topRow()->addWidget(labelFor(this, QStringLiteral("DC No"), TxtDCNo));
    topRow()->addWidget(TxtDCNo);
    topRow()->addWidget(lblCompName);
    topRow()->addWidget(CmdLink);

    TxtParty = box(this, "TxtParty");
    CboParty = list(this, "CboParty");
    TxtCustomer = box(this, "TxtCustomer");
    CboCustomer = list(this, "CboCustomer");
    TxtJW = box(this, "TxtJW");
    TxtColor = box(this, "TxtColor");
    TxtOrderNo = box(this, "TxtOrderNo");
    DTPOrderDate = picker(this, "DTPOrderDate", QStringLiteral("dd/MM/yyyy"));
    TxtInvNo = box(this, "TxtInvNo");
    DTPInvDate = picker(this, "DTPInvDate", QStringLiteral("dd/MM/yyyy"));
    TxtLRNo = box(this, "TxtLRNo");
    DTPLRDate = picker(this, "DTPLRDate", QStringLiteral("dd/MM/yyyy"));
    TxtTnpt = box(this, "TxtTnpt");
    txtVehNo = box(this, "txtVehNo");
    // Only the two code boxes get a fixed width; the name lists beside them take the remaining
    // columns of the grid layout.
    for (QLineEdit* b : {TxtParty, TxtCustomer})
        b->setFixedWidth(90);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(labelFor(this, QStringLiteral("Account"), TxtParty), 0, 0);
    g->addWidget(TxtParty, 0, 1);
    g->addWidget(CboParty, 0, 2, 1, 3);
    g->addWidget(labelFor(this, QStringLiteral("Customer"), TxtCustomer), 0, 5);
    g->addWidget(TxtCustomer, 0, 6);
    g->addWidget(CboCustomer, 0, 7, 1, 3);

    g->addWidget(labelFor(this, QStringLiteral("JobName"), TxtJW), 1, 0);
    g->addWidget(TxtJW, 1, 1, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("Color"), TxtColor), 1, 3);
    g->addWidget(TxtColor, 1, 4);
    g->addWidget(labelFor(this, QStringLiteral("Order No"), TxtOrderNo), 1, 5);
    g->addWidget(TxtOrderNo, 1, 6, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("Order Date"), DTPOrderDate), 1, 8);
    g->addWidget(DTPOrderDate, 1, 9);

    g->addWidget(labelFor(this, QStringLiteral("Excise Invoice No. of. B.R.K.N."), TxtInvNo), 2, 0, 1, 2);
    g->addWidget(TxtInvNo, 2, 2);
    g->addWidget(labelFor(this, QStringLiteral("Dated"), DTPInvDate), 2, 3);
    g->addWidget(DTPInvDate, 2, 4);
    g->addWidget(labelFor(this, QStringLiteral("LR No"), TxtLRNo), 2, 5);
    g->addWidget(TxtLRNo, 2, 6, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("LR Date"), DTPLRDate), 2, 8);
    g->addWidget(DTPLRDate, 2, 9);

    g->addWidget(labelFor(this, QStringLiteral("Transport Name"), TxtTnpt), 3, 0);
    g->addWidget(TxtTnpt, 3, 1, 1, 4);
    g->addWidget(labelFor(this, QStringLiteral("Vehicle No."), txtVehNo), 3, 5);
    g->addWidget(txtVehNo, 3, 6, 1, 2);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(7, 1);
    body()->addLayout(g);

    // Enough room in the grid's rows for the body; the grid itself comes from buildGrid.
    txtRmk = new QPlainTextEdit(this);
    txtRmk->setObjectName(QStringLiteral("txtRmk"));
    txtRmk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtRmk->setFixedHeight(46);
    txtRmk->setTabChangesFocus(true);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setFrameShape(QFrame::Box);
    lblNote->setWordWrap(true);
    QFont bold = lblNote->font();
    bold.setBold(true);
    lblNote->setFont(bold);
    LblNet = new QLabel(this);
    LblNet->setObjectName(QStringLiteral("LblNet"));
    LblNet->setFrameShape(QFrame::Box);
    LblNet->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblNet->setMinimumWidth(120);

    // Key rules of the reference and code boxes; the free-text boxes take the apostrophe.
    for (QLineEdit* b : {TxtParty, TxtCustomer, TxtJW, TxtColor, TxtOrderNo, TxtInvNo, TxtLRNo, TxtDCNo})
        ui::RefuseApostrophe(b);
    for (QComboBox* c : {CboParty, CboCustomer})
        ui::RefuseApostrophe(c);

    // Party and customer share the same two lookups; the flag picks the customer or the party
    // boxes and messages through accountPair.
    ui::SetFieldCheck(TxtParty, [this] { return SetAccountByCode(false); });
    ui::SetFieldCheck(TxtCustomer, [this] { return SetAccountByCode(true); });
    ui::SetFieldCheck(CboParty, [this] { return SetAccountByName(false); });
    ui::SetFieldCheck(CboCustomer, [this] { return SetAccountByName(true); });
    // Leaving DC No with text runs the copy from the company and year picked through
    // SelectCompany.
    ui::SetFieldCheck(TxtDCNo, [this] { return CopyChallanFromCompany(); });

    connectReadingCommand(CmdLink, [this] { LoadFromLink(); });
    connect(CmdSelComp, &QPushButton::clicked, this, [this] { SelectCompany(); });
}

// TxtDocPrefix and TxtDocNo come from DocumentWindow; the rest are this window's boxes.
void frmDC164::SetFieldLimits()
{
    TxtDocPrefix->setMaxLength(12);
    TxtDocNo->setMaxLength(8);
    txtVehNo->setMaxLength(20);
    TxtOrderNo->setMaxLength(20);
    TxtLRNo->setMaxLength(20);
    TxtInvNo->setMaxLength(20);
}

// The strict flag is later passed to ValidateChallan and to the store's save; the note text is
// shown as it is read.
void frmDC164::LoadSettings()
{
    const DocValidity v = ReadDocValid(gNewId, DocTypeSP, kChallanDocId);
    strictFields_ = v.strict;
    lblNote->setText(v.note);
}

// The lists are cleared first so repeated calls do not duplicate entries; without a master
// connection they stay empty. CboCustomer receives the party names without ids, while CboParty
// keeps an id with each entry.
void frmDC164::FillLists()
{
    CboParty->clear();
    CboCustomer->clear();
    CboPrd->clear();
    CboPack->clear();
    CboUnit->clear();
    if (!gcnMaster)
        return;
    db::Connection& m = *gcnMaster;
    for (const auto& e : PartyList(m, gNewId)) {
        ui::AddItem(CboParty, e.text, e.id);
        CboCustomer->addItem(e.text);
    }
    for (const auto& e : ProductList(m, gNewId))
        ui::AddItem(CboPrd, e.text, e.id);
    for (const auto& e : PackingList(m))
        ui::AddItem(CboPack, e.text, e.id);
    // The first packing entry is selected whenever the list is not empty.
    if (CboPack->count() > 0)
        CboPack->setCurrentIndex(0);
    for (const auto& e : UnitList(m))
        ui::AddItem(CboUnit, e.text, e.id);
}

// Zeroes every per-document id and flag, so nothing from the previous challan reaches the next one
// through challan() or the link checks.
void frmDC164::resetFields()
{
    CboParty->setEditText(QString());
    CboCustomer->setEditText(QString());
    ui::SetTag(TxtParty, QString());
    ui::SetTag(TxtCustomer, QString());
    ui::SetTag(TxtDCNo, QString());
    Fg->hideEditors();
    net_ = 0;
    sttsId_ = kSttsIdNormal;
    isLinkedDoc_ = false;
    linkRowsLoaded_ = false;
    accounts_.reset();
    drawnOn_ = false;
    sf1Id_ = mdlDefMId_ = lnkTrn1Id_ = 0;
    agQDefId_ = 0;
    setWindowTitle(kChallanCaption);
}

// In Shown mode the boxes are disabled while the grid stays enabled; gridKeysIgnored then keeps
// the grid from taking keys. Load from Link is offered only for a new challan that has not been
// copied from another company (DC No tag id 0 or less).
void frmDC164::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty, TxtCustomer, CboCustomer, TxtJW, TxtColor,
                                                      TxtOrderNo, DTPOrderDate, TxtInvNo, DTPInvDate, TxtLRNo,
                                                      DTPLRDate, TxtTnpt, txtVehNo, txtRmk})
        w->setEnabled(editing);
    Fg->setEnabled(mode != Mode::Idle);
    CmdLink->setEnabled(mode == Mode::New && !(ui::TagId(TxtDCNo) > 0));
    // A challan made from links keeps its party and date; so does one that later documents drew on.
    // A copy from another company would bring its own date and lines, so it goes with them.
    const bool dateAndPartyLocked = (mode == Mode::New && isLinkedDoc_) || (mode == Mode::Edit && drawnOn_);
    CmdSelComp->setEnabled(editing && !isLinkedDoc_ && !dateAndPartyLocked);
    // DC No is disabled in every mode here; SelectCompany enables it once a company and year are
    // picked.
    TxtDCNo->setEnabled(false);
    if (dateAndPartyLocked) {
        DTPDate->setEnabled(false);
        TxtParty->setEnabled(false);
        CboParty->setEnabled(false);
    }
    for (QLabel* l : {lblNote, LblNet, lblCompName})
        l->setEnabled(true);
}

// ---- storage -------------------------------------------------------------------------------

bool frmDC164::ShowDocument(long id)
{
    // False without both connections or when the store finds no challan; the window is left
    // untouched in either case.
    if (!gcnYear || !gcnMaster)
        return false;
    const std::optional<DeliveryChallan> c = store_->LoadChallan(id);
    if (!c)
        return false;
    net_ = 0;
    LblNet->clear();
    setTrnId(c->spId);
    mdlDefMId_ = c->mdlDefMId;
    sf1Id_ = c->sf1Id;
    lnkTrn1Id_ = c->lnkTrn1Id;
    TxtDocPrefix->setText(c->docPref);
    TxtDocNo->setText(c->docNo);
    DTPDate->setDate(c->docDate);
    TxtParty->setText(c->partyCode);
    CboParty->setEditText(c->partyName);
    ui::SetTagId(TxtParty, c->partyId);
    showReferences(*c);
    txtRmk->setPlainText(c->remark);
    sttsId_ = c->sttsId;
    // isLinkedDoc_ is set before the grid is filled, since the cell gate and the checks read it
    // for every later edit.
    isLinkedDoc_ = c->isLinked();
    setWindowTitle(isLinkedDoc_ ? kChallanCaptionLinked : kChallanCaption);
    FillDocumentGrid(*c);
    return true;
}

// Shared by ShowDocument and ShowGrid; the customer's tag id is set alongside its code, so
// challan() reads the id back from the tag rather than looking up the code.
void frmDC164::showReferences(const DeliveryChallan& c)
{
    ui::SetTagId(TxtCustomer, c.customerId);
    TxtCustomer->setText(c.customerCode);
    CboCustomer->setEditText(c.customerName);
    TxtJW->setText(c.jobWork);
    TxtColor->setText(c.color);
    TxtInvNo->setText(c.invNo);
    DTPInvDate->setDate(c.invDate);
    TxtOrderNo->setText(c.orderNo);
    DTPOrderDate->setDate(c.orderDate);
    TxtLRNo->setText(c.lrNo);
    DTPLRDate->setDate(c.lrDate);
    txtVehNo->setText(c.vehicleNo);
    TxtTnpt->setText(c.transport);
}

bool frmDC164::ValidateDocument()
{
    // ChallanCheck tests true when the challan passes; otherwise it carries a notice and the field
    // and line to focus.
    const ChallanCheck check = ValidateChallan(challan(), strictFields_);
    if (check)
        return true;
    check.notice.show();
    focusField(check.field, check.lineIndex);
    return false;
}

bool frmDC164::SaveDocument()
{
    // Any open cell editor is hidden first, before the window is validated and read into the
    // challan.
    Fg->hideEditors();
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    const SaveResult r = store_->SaveDocument(challan(), strictFields_);
    // A balance taken meanwhile by another save refuses at its line, as entry does.
    if (r.status == SaveResult::Status::Refused)
        focusField(r.check.field, r.check.lineIndex);
    return r.ok();
}

void frmDC164::focusField(ChallanField field, int lineIndex)
{
    QWidget* target = nullptr;
    switch (field) {
    case ChallanField::Party: target = TxtParty; break;
    case ChallanField::Customer: target = TxtCustomer; break;
    case ChallanField::DocNo: target = TxtDocNo; break;
    case ChallanField::JobWork: target = TxtJW; break;
    case ChallanField::Color: target = TxtColor; break;
    case ChallanField::OrderNo: target = TxtOrderNo; break;
    case ChallanField::InvNo: target = TxtInvNo; break;
    case ChallanField::Transport: target = TxtTnpt; break;
    case ChallanField::VehicleNo: target = txtVehNo; break;
    case ChallanField::LRNo: target = TxtLRNo; break;
    case ChallanField::Remark: target = txtRmk; break;
    case ChallanField::Grid: target = Fg; break;
    case ChallanField::None: break;
    }
    if (field == ChallanField::Grid && lineIndex >= 0)
        Fg->moveTo(lineIndex + 1, ColCode);
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

// Rebuilds the whole challan from the widgets on every call, so it always reflects what is on
// screen, not what was loaded.
DeliveryChallan frmDC164::challan() const
{
    DeliveryChallan c;
    c.docPref = TxtDocPrefix->text();
    c.docNo = TxtDocNo->text();
    c.docDate = DTPDate->date();
    c.partyId = static_cast<int>(ui::TagId(TxtParty));
    c.partyCode = TxtParty->text();
    c.partyName = CboParty->currentText();
    c.customerId = static_cast<int>(ui::TagId(TxtCustomer));
    c.customerCode = TxtCustomer->text();
    c.customerName = CboCustomer->currentText();
    c.jobWork = TxtJW->text();
    c.color = TxtColor->text();
    c.orderNo = TxtOrderNo->text();
    c.orderDate = DTPOrderDate->date();
    c.invNo = TxtInvNo->text();
    c.invDate = DTPInvDate->date();
    c.lrNo = TxtLRNo->text();
    c.lrDate = DTPLRDate->date();
    c.transport = TxtTnpt->text();
    c.vehicleNo = txtVehNo->text();
    c.remark = txtRmk->toPlainText();
    c.dcNo = TxtDCNo->text();
    c.otherCompanyDcId = ui::TagId(TxtDCNo);
    // Only rows that hold a product are lines: the blank entry row, or a row left half-typed without
    // one, never reaches the challan.
    for (int r = 1; r < Fg->rows(); ++r)
        if (rowHasProduct(r))
            c.lines.push_back(lineAt(r));
    c.sttsId = sttsId_;
    c.isNew = isNewDoc();
    c.agQDefId = agQDefId_;
    // A new challan always goes out with spId 0, whatever transaction id the window last showed.
    c.spId = isNewDoc() ? 0 : lngTrnId();
    c.sf1Id = sf1Id_;
    c.mdlDefMId = mdlDefMId_;
    c.lnkTrn1Id = lnkTrn1Id_;
    return c;
}

// ---- party and customer ---------------------------------------------------------------------

AccountBoxes::Pair frmDC164::accountPair(bool customer) const
{
    if (customer)
        return {TxtCustomer, CboCustomer, QStringLiteral("There is no customer with this code."),
                QStringLiteral("There is no party with this name."), false};
    return {TxtParty, CboParty, QStringLiteral("There is no account with this code."),
            QStringLiteral("There is no account with this name."), true};
}

// A challan made from links keeps its party: its boxes skip their checks.
bool frmDC164::SetAccountByCode(bool customer)
{
    // Only the party is exempt; the customer is still checked on a linked challan.
    if (!customer && sttsId_ == kSttsIdLinked)
        return true;
    return accounts_.SetAccountByCode(accountPair(customer));
}

bool frmDC164::SetAccountByName(bool customer)
{
    if (!customer && sttsId_ == kSttsIdLinked)
        return true;
    return accounts_.SetAccountByName(accountPair(customer));
}

// ---- Load from Link and the copy from another company ----------------------------------------

void frmDC164::LoadFromLink()
{
    // The party is checked first; on refusal the focus goes back to the party box and nothing is
    // picked.
    if (const auto refusal = CheckLinkParty(challan())) {
        refusal->show();
        TxtParty->setFocus(Qt::OtherFocusReason);
        return;
    }
    const DocWindowServices& services = DocumentServices();
    gPickedId = 0;
    // Without the service, or when nothing is picked, the result is 0 and only the focus moves.
    const long picked = services.pickLinkDefinition ? services.pickLinkDefinition(this, DocTypeSP, kChallanDocId)
                                                    : 0;
    if (picked != 0) {
        // Kept aside: closing the selection leaves the challan under the definition its lines came by.
        pickedAgQDefId_ = static_cast<int>(picked);
        // linkFill_ is set only by ShowGrid. Clearing it before the selection means lockLinked
        // runs only on a result recorded during this selection, and clearing it after means no
        // later selection can reuse it.
        linkFill_.reset();
        if (services.selectPendingLines)
            services.selectPendingLines(this, picked, ui::TagId(TxtParty), DTPDate->date(), this);
        if (linkFill_ && linkFill_->linked)
            lockLinked(*linkFill_);
        linkFill_.reset();
    }
    TxtCustomer->setFocus(Qt::OtherFocusReason);
}

// Setting the status to kSttsIdLinked makes the party boxes skip their checks (see
// SetAccountByCode); each lock applies only when the fill result asks for it.
void frmDC164::lockLinked(const LinkFillResult& r)
{
    setWindowTitle(r.caption);
    sttsId_ = kSttsIdLinked;
    isLinkedDoc_ = true;
    Fg->setFocus(Qt::OtherFocusReason);
    if (r.locks.selectCompany)
        CmdSelComp->setEnabled(false);
    if (r.locks.date)
        DTPDate->setEnabled(false);
    if (r.locks.party) {
        TxtParty->setEnabled(false);
        CboParty->setEnabled(false);
    }
}

// Fills a copy of the on-screen challan from the chosen pending rows under the definition kept by
// LoadFromLink. The notice shows even when the fill applies; when it does not apply, the window is
// left as it was.
void frmDC164::ShowGrid(const std::vector<SelectedPendingLine>& rows)
{
    DeliveryChallan c = challan();
    const LinkFillResult r = FillChallanFromLinks(c, rows, pickedAgQDefId_);
    if (r.notice)
        r.notice->show();
    if (!r.applied)
        return;
    showReferences(c);
    TxtDCNo->setText(c.dcNo);
    // Lines from links show the plain quantity, balance and link ids instead of packing details;
    // see showLines.
    showLines(c.lines, LinesFrom::Links);
    ComputeTotals();
    agQDefId_ = c.agQDefId;
    // Both flags only ever turn on here, so a later fill that takes no lines does not unlink a
    // challan that already has some.
    linkRowsLoaded_ = linkRowsLoaded_ || r.linesTaken;
    isLinkedDoc_ = isLinkedDoc_ || r.linesTaken;
    linkFill_ = r;
}

void frmDC164::SelectCompany()
{
    // Cleared first so a picker that is dismissed, or missing, reads as no choice and disables DC
    // No.
    gSelCompId = 0;
    gSelYearId = 0;
    const auto& pick = DocumentServices().pickCompanyYear;
    if (pick)
        pick(this, QStringLiteral("Select Company & Finacial Year"));
    if (gSelCompId <= 0 || gSelYearId <= 0) {
        TxtDCNo->setEnabled(false);
        lblCompName->clear();
        return;
    }
    TxtDCNo->setEnabled(true);
    QString caption;
    // A failed caption read is reported and leaves the company label empty, but DC No stays
    // enabled.
    try {
        if (gcnSys)
            caption = CompanyYearCaption(*gcnSys, gSelCompId, gSelYearId);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    lblCompName->setText(caption);
}

bool frmDC164::CopyChallanFromCompany()
{
    // An empty DC No is accepted: it drops the source tag and lets the grid be edited again.
    if (TxtDCNo->text().isEmpty()) {
        ui::SetTag(TxtDCNo, QString());
        Fg->setEnabled(true);
        return true;
    }
    if (!gcnSys || !gcnMaster)
        return false;
    ChallanCopy copy;
    try {
        copy = ::CopyChallanFromCompany(gAppPath, *gcnSys, gSelCompId, gSelYearId, TxtDCNo->text(), *gcnMaster,
                                        gNewId, gDbPassword);
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return false;
    }
    if (!copy.found) {
        copy.refusal->show();
        return false;
    }
    // The tag id set here disables Load from Link in enableFields and makes CheckGridRow treat
    // lines as copied.
    ui::SetTagId(TxtDCNo, copy.sourceId);
    const DeliveryChallan& h = copy.header;
    // The source may lie in another financial year; a challan is always dated inside the open one.
    DTPDate->setDate(gFrDt.isValid() && gToDt.isValid() ? ClampToYear(gFrDt, gToDt, h.docDate) : h.docDate);
    TxtInvNo->setText(h.invNo);
    DTPInvDate->setDate(h.invDate);
    TxtOrderNo->setText(h.orderNo);
    DTPOrderDate->setDate(h.orderDate);
    TxtLRNo->setText(h.lrNo);
    DTPLRDate->setDate(h.lrDate);
    txtVehNo->setText(h.vehicleNo);
    TxtTnpt->setText(h.transport);
    showLines(copy.lines);
    // On refusal the false return keeps the focus in DC No, while the lines already shown remain
    // on screen.
    if (copy.refusal) {
        // The lines before the missing product stay; the box keeps the focus.
        copy.refusal->show();
        return false;
    }
    // After a full copy, the lines may not be changed and no links may be added.
    Fg->setEnabled(false);
    CmdLink->setEnabled(false);
    return true;
}

// ---- Edit and Delete -------------------------------------------------------------------------

void frmDC164::EditDocument()
{
    // Nothing to edit until a stored challan is shown.
    if (lngTrnId() <= 0)
        return;
    EditGuard guard;
    try {
        guard = store_->EditDocumentGuard(challan());
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    // The store's guard is asked before the password, so a refused edit never prompts for it.
    if (!guard.allowed()) {
        guard.refusal->show();
        return;
    }
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    closeBrowse();
    // drawnOn_ must be in place before the window is switched to Edit mode, because enableFields
    // reads it there to lock the date and party.
    drawnOn_ = guard.drawnOn;
    UnlockControls(this);
    Fg->hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    restoreStoredNumber();
    // The date may be locked by drawnOn_, in which case the customer takes the focus instead.
    DTPDate->isEnabled() ? DTPDate->setFocus(Qt::OtherFocusReason) : TxtCustomer->setFocus(Qt::OtherFocusReason);
}

void frmDC164::DeleteClicked()
{
    if (lngTrnId() <= 0)
        return;
    // The password is asked before the store checks whether deletion is allowed, unlike
    // EditDocument.
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    restoreStoredNumber();
    std::optional<Notice> refusal;
    try {
        refusal = store_->CanDeleteDocument(lngTrnId());
    } catch (const db::DbError& e) {
        ShowDbError(e);
        return;
    }
    if (refusal) {
        refusal->show();
        return;
    }
    // The delete runs only if the question is confirmed, and its result is handed back through
    // confirmAndDelete.
    confirmAndDelete(QStringLiteral("Are you sure to delete this DC?"),
                     [this] { return store_->DeleteDocument(lngTrnId()); });
}

// ---- the line grid ---------------------------------------------------------------------------
// Rows are counted as the grid counts them: row 0 the header, data rows from 1, the last row the
// blank entry row.

void frmDC164::buildGrid()
{
    // The three list editors are created here so that SetupGrids can attach them to their columns.
    Fg = new ui::LineGrid(this);
    Fg->setObjectName(QStringLiteral("Fg"));
    Fg->setMinimumHeight(150);
    CboPrd = list(this, "CboPrd");
    CboPack = list(this, "CboPack");
    CboUnit = list(this, "CboUnit");
    body()->addWidget(Fg, 1);

    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(6);
    bottom->addWidget(labelFor(this, QStringLiteral("Narration"), txtRmk), 0, 0, Qt::AlignTop);
    bottom->addWidget(txtRmk, 0, 1, 2, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Note :"), this), 0, 2, Qt::AlignTop);
    bottom->addWidget(lblNote, 0, 3, 2, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Net"), this), 0, 4, Qt::AlignTop | Qt::AlignRight);
    bottom->addWidget(LblNet, 0, 5, Qt::AlignTop);
    bottom->setColumnStretch(1, 3);
    bottom->setColumnStretch(3, 2);
    body()->addLayout(bottom);
}

// The first ten columns are visible; every column from ColPrdId on holds ids and link data and is
// hidden, but lineAt still reads it.
void frmDC164::SetupGrids()
{
    Fg->setColumns({QStringLiteral("SrNo"), QStringLiteral("Prod.Code"), QStringLiteral("Product Name"),
                    QStringLiteral("No"), QStringLiteral("Packing"), QStringLiteral("Qty"), QStringLiteral("Unit"),
                    QStringLiteral("Rate"), QStringLiteral("Amount"), QStringLiteral("Remark"), QString(), QString(),
                    QString(), QString(), QString(), QString(), QString(), QString()});
    using K = ui::LineGrid::EditKind;
    const K kinds[ColCount] = {K::ReadOnly, K::Text,     K::List,     K::Number,   K::List,     K::Number,
                               K::List,     K::Number,   K::Number,   K::Text,     K::ReadOnly, K::ReadOnly,
                               K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly, K::ReadOnly};
    // Column 0 (SrNo) keeps the grid's default kind because the loop starts at 1.
    for (int c = 1; c < ColCount; ++c)
        Fg->setColumnKind(c, kinds[c]);
    Fg->setColumnDecimals(ColRate, 2);
    Fg->setColumnDecimals(ColAmount, 2);
    Fg->setKeyColumn(ColPrdId);
    Fg->setListEditor(ColName, CboPrd, ColPrdId);
    Fg->setListEditor(ColPacking, CboPack);
    Fg->setListEditor(ColUnit, CboUnit, ColUnitId);
    Fg->setDeleteColumns({ColCode, ColName});
    // Widths in characters of the original header captions.
    const int widths[ColRemark + 1] = {4, 25, 82, 14, 17, 17, 11, 19, 22, 31};
    const int charWidth = Fg->fontMetrics().averageCharWidth();
    for (int c = 0; c <= ColRemark; ++c)
        Fg->setColumnWidth(c, std::max(28, widths[c] * charWidth * 3 / 4));
    Fg->setColumnWidth(ColSrNo, Fg->fontMetrics().horizontalAdvance(QStringLiteral("SrNo")) + 14);
    for (int c = ColPrdId; c < ColCount; ++c)
        Fg->setColumnHidden(c, true);
    for (int c : {ColPackNos, ColQty, ColRate, ColAmount})
        if (QTableWidgetItem* h = Fg->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Fg->horizontalHeader()->setStretchLastSection(false);
    Fg->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);

    for (QComboBox* c : {CboPrd, CboPack, CboUnit})
        ui::RefuseApostrophe(c);
    ui::SetTag(LblNet, QStringLiteral("val"));
    ui::SetTag(lblCompName, QStringLiteral("val"));

    // Each callback routes grid events back to this window: keys through gridKeysIgnored, opening
    // a cell through mayOpenCell, leaving a cell or row through CheckGridCell and CheckGridRow,
    // and a list choice through commitList.
    Fg->setKeysAllowed([this] { return !gridKeysIgnored(); });
    Fg->setEditorGate([this](int row, int col) { return mayOpenCell(row, col); });
    Fg->setCellCheck([this](int col) { return CheckGridCell(Fg->row(), col, Fg->textEditor()->text()); });
    Fg->setRowCheck([this](int row) { return CheckGridRow(row); });
    Fg->setListCommit([this](int row, int col, QComboBox* l, bool moveOn) { return commitList(row, col, l->currentText(), moveOn); });
    connect(Fg, &ui::LineGrid::rowRemoved, this, [this] { ComputeTotals(); });
    Fg->clearRows();
}

QString frmDC164::cell(int row, int col) const
{
    return Fg->text(row, col);
}

void frmDC164::setCell(int row, int col, const QString& text)
{
    Fg->setText(row, col, text);
}

// A row counts as a line only inside the data range and when its product id is above 0, which
// leaves out both the header and the blank entry row.
bool frmDC164::rowHasProduct(int row) const
{
    return row >= 1 && row < Fg->rows() && ValNumber(cell(row, ColPrdId)) > 0;
}

ChallanLine frmDC164::lineAt(int row) const
{
    // srNo is the grid row number, not a count of the lines taken so far.
    ChallanLine l;
    l.srNo = row;
    l.prdCode = cell(row, ColCode);
    l.prdName = cell(row, ColName);
    l.packNos = ValNumber(cell(row, ColPackNos));
    l.packType = cell(row, ColPacking);
    l.qty = ValNumber(cell(row, ColQty));
    l.unitName = cell(row, ColUnit);
    l.rate = ValNumber(cell(row, ColRate));
    l.amount = ValNumber(cell(row, ColAmount));
    l.remark = cell(row, ColRemark);
    l.prdId = static_cast<int>(ValNumber(cell(row, ColPrdId)));
    l.packId = static_cast<int>(ValNumber(cell(row, ColPackId)));
    l.lnkNew2Id = static_cast<long>(ValNumber(cell(row, ColLnkNew2Id)));
    l.lnkNew1Id = static_cast<long>(ValNumber(cell(row, ColLnkNew1Id)));
    l.balance = ValNumber(cell(row, ColBalance));
    l.baseRate = ValNumber(cell(row, ColBaseRate));
    l.unitId = static_cast<int>(ValNumber(cell(row, ColUnitId)));
    l.baseSrNo = cell(row, ColBaseSrNo);
    return l;
}

void frmDC164::putAmounts(int row, const ChallanLine& l)
{
    setCell(row, ColRate, FormatNum(l.rate, 2));
    setCell(row, ColAmount, FormatNum(l.amount, 2));
}

// Sums the Amount column of every row, including the blank one, and rounds half away from zero to
// 2 places: 12.50 and 7.25 give 19.75.
void frmDC164::ComputeTotals()
{
    double net = 0;
    for (int r = 1; r < Fg->rows(); ++r)
        net += ValNumber(cell(r, ColAmount));
    net_ = RoundHalfAway(net, 2);
    LblNet->setText(FormatNum(net_, 2));
}

// Stored lines always carry 0 in both link id columns, so saving them again refers to no pending
// link line. The blank last row is left empty.
void frmDC164::FillDocumentGrid(const DeliveryChallan& c)
{
    showLines(c.lines);
    for (int r = 1; r < Fg->rows() - 1; ++r) {
        setCell(r, ColLnkNew2Id, QStringLiteral("0"));
        setCell(r, ColLnkNew1Id, QStringLiteral("0"));
    }
}

// The rate each line came with is kept; a blank entry row comes last.
void frmDC164::showLines(const std::vector<ChallanLine>& lines, LinesFrom from)
{
    // Rows are header + lines + blank: 3 lines give 5 rows, with data in 1–3 and the blank entry
    // row at 4.
    Fg->clearRows();
    Fg->setRows(static_cast<int>(lines.size()) + 2);
    double net = 0;
    int r = 1;
    for (const ChallanLine& l : lines) {
        setCell(r, ColCode, l.prdCode);
        setCell(r, ColName, l.prdName);
        setCell(r, ColRate, FormatNum(l.rate, 2));
        // The amount is recomputed from quantity × rate with LineAmount, not copied from the line,
        // and the net below adds up the same figures.
        setCell(r, ColAmount, FormatNum(LineAmount(l.qty, l.rate), 2));
        setCell(r, ColUnit, l.unitName);
        setCell(r, ColUnitId, QString::number(l.unitId));
        setCell(r, ColPrdId, QString::number(l.prdId));
        // Linked lines carry balance and link ids but no packing id or count; other lines show the
        // quantity with 2 decimals plus their packing.
        if (from == LinesFrom::Links) {
            setCell(r, ColQty, PlainNumber(l.qty));
            setCell(r, ColBalance, PlainNumber(l.balance));
            setCell(r, ColLnkNew2Id, QString::number(l.lnkNew2Id));
            setCell(r, ColLnkNew1Id, QString::number(l.lnkNew1Id));
        } else {
            setCell(r, ColQty, FormatNum(l.qty, 2));
            setCell(r, ColPackId, QString::number(l.packId));
            setCell(r, ColPackNos, PlainNumber(l.packNos));
        }
        setCell(r, ColPacking, l.packType);
        setCell(r, ColRemark, l.remark);
        setCell(r, ColBaseRate, PlainNumber(l.baseRate));
        setCell(r, ColBaseSrNo, l.baseSrNo);
        net += LineAmount(l.qty, l.rate);
        ++r;
    }
    net_ = RoundHalfAway(net, 2);
    LblNet->setText(FormatNum(net_, 2));
}

void frmDC164::RemoveGridRow(int row)
{
    // The header and the blank entry row are never removed, but the totals are recomputed in every
    // case.
    if (row >= 1 && row < Fg->rows() - 1)
        Fg->removeLine(row);
    ComputeTotals();
}

void frmDC164::fillProduct(int row, const ProductInfo& p, const QString& nameText)
{
    setCell(row, ColPrdId, QString::number(p.prdId));
    setCell(row, ColCode, p.code);
    setCell(row, ColName, nameText);
    setCell(row, ColUnitId, QString::number(p.unitId));
    setCell(row, ColUnit, p.unitName);
    // A newly chosen product starts at quantity 1, with its sale rate for the challan date and
    // party, so the amount equals the rate.
    setCell(row, ColQty, QStringLiteral("1"));
    const double rate = ProductSaleRate(DTPDate->date(), p.prdId, ui::TagId(TxtParty));
    setCell(row, ColRate, FormatNum(rate, 2));
    setCell(row, ColAmount, FormatNum(LineAmount(1, rate), 2));
    ComputeTotals();
    // Called after the row is filled, so that picking a product on the blank row leaves a new
    // blank row below it.
    Fg->ensureBlankRow();
}

bool frmDC164::gridKeysIgnored() const
{
    // A challan that is only shown (or nothing at all) takes no keys.
    return mode() == Mode::Shown || mode() == Mode::Idle || !Fg->isEnabled();
}

bool frmDC164::mayOpenCell(int row, int col)
{
    // On a linked challan, code, name and amount are never opened, and the rate needs the edit
    // password each time.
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
    // Columns from ColPackNos on need a product in the row, and those from ColUnit on also need a
    // quantity above 0. For example, opening Rate on a row with quantity 0 shows "Quantity can not
    // be zero."
    if (col >= ColPackNos && !rowHasProduct(row)) {
        prompt::message(QStringLiteral("Please select the product first."), prompt::Icon::Information,
                        kValidationMessage);
        return false;
    }
    if (col >= ColUnit && !(ValNumber(cell(row, ColQty)) > 0)) {
        prompt::message(QStringLiteral("Quantity can not be zero."), prompt::Icon::Information, kValidationMessage);
        return false;
    }
    return true;
}

bool frmDC164::CheckGridCell(int row, int col, const QString& text)
{
    // The line is a copy taken from the row; only what is written back with setCell changes the
    // grid.
    ChallanLine line = lineAt(row);
    switch (col) {
    case ColCode:
        return SetProductByCode(row, text);
    case ColPackNos:
        SetPackingNos(line, text);
        if (text.isEmpty())
            setCell(row, ColPackNos, QString());
        return true;
    case ColQty: {
        // The notice is shown even when the quantity is accepted, and the stored quantity is the
        // one the check leaves in the line, which may differ from the typed one.
        const CellCheck r = SetLineQty(line, ValNumber(text), isLinkedDoc_);
        if (r.notice)
            r.notice->show();
        if (!r.accepted)
            return false;
        putAmounts(row, line);
        setCell(row, ColQty, PlainNumber(line.qty));
        ComputeTotals();
        return true;
    }
    case ColRate: {
        const CellCheck r = SetLineRate(line, ValNumber(text));
        if (!r.accepted)
            return false;
        putAmounts(row, line);
        ComputeTotals();
        return true;
    }
    case ColAmount: {
        const CellCheck r = SetLineAmount(line, ValNumber(text));
        if (!r.accepted)
            return false;
        putAmounts(row, line);
        ComputeTotals();
        return true;
    }
    case ColRemark:
        SetLineRemark(line, text);
        if (text.isEmpty())
            setCell(row, ColRemark, QString());
        return true;
    // Other columns, including the list columns handled by commitList, pass unchecked.
    default:
        return true;
    }
}

bool frmDC164::CheckGridRow(int row)
{
    // Rows outside the grid pass.
    if (row < 1 || row >= Fg->rows())
        return true;
    // Lines of a linked challan, or of one copied from another company, are checked under the
    // stricter flag.
    const auto notice = CheckLineRow(lineAt(row), isLinkedDoc_ || ui::TagId(TxtDCNo) > 0);
    if (!notice)
        return true;
    notice->show();
    return false;
}

// With Enter and a non-empty choice, the cursor moves on: product name to the count, packing to
// quantity, and unit to rate. An empty choice clears the cell and stays put.
bool frmDC164::commitList(int row, int col, const QString& text, bool enter)
{
    switch (col) {
    case ColName:
        if (!SetProductByName(row, text))
            return false;
        if (enter && !text.isEmpty())
            Fg->moveTo(row, ColPackNos);
        return true;
    case ColPacking:
        if (!SetLinePacking(row, text))
            return false;
        if (enter && !text.isEmpty())
            Fg->moveTo(row, ColQty);
        return true;
    case ColUnit:
        if (!SetLineUnit(row, text))
            return false;
        if (enter && !text.isEmpty())
            Fg->moveTo(row, ColRate);
        return true;
    default:
        return true;
    }
}

bool frmDC164::SetProductByCode(int row, const QString& code)
{
    // Clearing the code empties the row and removes it, except on the blank entry row, which
    // stays.
    if (code.isEmpty()) {
        setCell(row, ColCode, QString());
        setCell(row, ColName, QString());
        if (row < Fg->rows() - 1)
            RemoveGridRow(row);
        return true;
    }
    // Without a master connection the code is treated as unknown.
    const auto p = gcnMaster ? ProductByCode(*gcnMaster, gNewId, code) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("There is no product with this code!"), prompt::Icon::Information,
                        kValidationMessage);
        // False keeps the cell from being left.
        return false;
    }
    fillProduct(row, *p, p->name);
    return true;
}

bool frmDC164::SetProductByName(int row, const QString& name)
{
    // Clearing the name also clears the product id, so the row stops counting as a line.
    if (name.isEmpty()) {
        setCell(row, ColPrdId, QString());
        setCell(row, ColName, QString());
        setCell(row, ColCode, QString());
        if (row < Fg->rows() - 1)
            RemoveGridRow(row);
        return true;
    }
    const auto p = gcnMaster ? ProductByName(*gcnMaster, gNewId, name) : std::nullopt;
    if (!p) {
        prompt::message(QStringLiteral("The following product not found in master.") + QStringLiteral("\r\n") + name,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    // The row shows the name as it was chosen from the list, not the master's spelling.
    fillProduct(row, *p, name);
    return true;
}

bool frmDC164::SetLineUnit(int row, const QString& text)
{
    // Clearing the unit also clears its id.
    if (text.isEmpty()) {
        setCell(row, ColUnitId, QString());
        setCell(row, ColUnit, QString());
        return true;
    }
    const auto id = gcnMaster ? UnitByShortName(*gcnMaster, text) : std::nullopt;
    if (!id) {
        prompt::message(QStringLiteral("The following Unit not found in master.") + QStringLiteral("\r\n") + text,
                        prompt::Icon::Information, kInformative);
        return false;
    }
    // The unit is stored as typed, with the id found for that short name.
    setCell(row, ColUnit, text);
    setCell(row, ColUnitId, QString::number(*id));
    return true;
}

bool frmDC164::SetLinePacking(int row, const QString& text)
{
    // Clearing the packing also clears its id.
    if (text.isEmpty()) {
        setCell(row, ColPacking, QString());
        setCell(row, ColPackId, QString());
        return true;
    }
    const auto id = gcnMaster ? PackingByType(*gcnMaster, text) : std::nullopt;
    if (!id) {
        // The line keeps the packing it shows, id and all, until another is taken.
        prompt::message(QStringLiteral("Packing Method does not found in Packing Master"), prompt::Icon::Information,
                        kValidationMessageCap);
        return false;
    }
    setCell(row, ColPackId, QString::number(*id));
    setCell(row, ColPacking, text);
    return true;
}

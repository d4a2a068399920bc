/*
 * The amendment window picks a stored order through the search in AmendmentServices, has
 * AmendmentStore start an amendment from it, and shows that order's header locked while OrderGrids
 * holds the lines, terms, special fields and cess under the amendment's rules. order_ keeps the
 * picked order's header, and the grid rules read its partyId and spOrdId, so issuedFloor answers 0
 * until an order is picked. amendment() gathers the controls and order_ into an OrderAmendment.
 * ValidateDocument checks it against the context the store reads, and SaveDocument runs that check
 * before the store writes. Edit and delete pass the store's guards and the shared password check.
 */
#include "DocumentWidgets.h"
#include "frmSOAmend.h"

#include "AmendmentSearch.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using docui::labelFor;
using docui::box;
using docui::list;

namespace {

QString captionFor(int docId)
{
    // Only DocIdSalesOrder gets the sales caption; any other id, whatever it is, gets the purchase
    // caption.
    return docId == DocIdSalesOrder ? kAmendmentCaption : kPurchaseAmendmentCaption;
}

} // namespace

AmendmentWindowServices& AmendmentServices()
{
    // A function-local static, built on the first call and handed out by reference, so a member
    // replaced through it is what every later call sees. Both searches read the kind from
    // gCallDocId, which the caller sets first.
    static AmendmentWindowServices services{
        [](QWidget* parent) -> long { return frmSearchSO::Pick(gCallDocId, parent); },
        [](QWidget* parent) -> long { return frmSearchSPOA::Pick(gCallDocId, parent); },
    };
    return services;
}

frmSOAmend::frmSOAmend(QWidget* parent)
    : DocumentWindow(gAmendDocId, captionFor(gAmendDocId),
                     {QStringLiteral("Do you want to add new Order Amendment?"), QStringLiteral("Last Order of the series"),
                      QStringLiteral("First order of the series"), QStringLiteral("Search Order")},
                     [] {
                         // Amendments are numbered in their own series, and the frame's date
                         // control is named DTPDocDate.
                         FrameOptions o;
                         o.series = AmendmentSeriesSpec;
                         o.dateName = "DTPDocDate";
                         o.dateFormat = QStringLiteral("dd-MM-yyyy");
                         return o;
                     }(),
                     parent),
      store_(std::make_unique<AmendmentStore>())
{
    setObjectName(QStringLiteral("frmSOAmend"));
    OrderGrids::Rules rules;
    rules.amendment = true;
    // These lambdas are evaluated whenever OrderGrids asks, so they see the mode and order_ as
    // they are at that moment, not as they were at construction.
    rules.editing = [this] { return mode() == Mode::New || mode() == Mode::Edit; };
    rules.date = [this] { return DTPDate->date(); };
    rules.partyId = [this] { return static_cast<long>(order_.partyId); };
    rules.openQty = [this] { return ChOpen->isChecked(); };
    rules.issuedFloor = [this](int prdId) { return issuedFloor(prdId); };
    // The window's own pointers below alias the grids' controls, so code here and outside reaches
    // them by the order window's names.
    grids_ = new OrderGrids(this, std::move(rules), QStringLiteral("Education Tax"));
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
    // The header widgets must exist before initWindow gets the list below: first the header fields
    // in this order, then the grids' own tabOrder.
    buildFields();
    grids_->addTo(body());
    std::vector<QWidget*> fields{DTPEffective, txtSoNo, CmdSO, DTPSoNo, CboType, TxtParty, CboParty, ChOpen,
                                 TxtCustomer, CboCustomer, TxtJW, TxtColor};
    for (QWidget* w : grids_->tabOrder())
        fields.push_back(w);
    initWindow(fields);
    resize(880, 620);
}

frmSOAmend::~frmSOAmend() = default;

// ---- layout ----------------------------------------------------------------------------------

void frmSOAmend::buildFields()
{
    DTPEffective = new ui::DatePicker(this);
    DTPEffective->setObjectName(QStringLiteral("DTPEffective"));
    DTPEffective->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    CboType = list(this, "CboType", false);
    topRow()->addSpacing(12);
    topRow()->addWidget(labelFor(this, QStringLiteral("Effective Date"), DTPEffective));
    topRow()->addWidget(DTPEffective);
    topRow()->addStretch(1);
    topRow()->addWidget(labelFor(this, QStringLiteral("Type"), CboType));
    topRow()->addWidget(CboType);

    // The order number is never typed; it arrives only through the CmdSO pick, with the order's id
    // in the tag.
    txtSoNo = box(this, "txtSoNo");
    txtSoNo->setReadOnly(true);
    txtSoNo->setFixedWidth(120);
    CmdSO = new QPushButton(QStringLiteral(".."), this);
    CmdSO->setObjectName(QStringLiteral("CmdSO"));
    CmdSO->setFixedWidth(28);
    DTPSoNo = new ui::DatePicker(this);
    DTPSoNo->setObjectName(QStringLiteral("DTPSoNo"));
    DTPSoNo->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    TxtParty = box(this, "TxtParty");
    CboParty = list(this, "CboParty");
    ChOpen = new QCheckBox(QStringLiteral("Open Quantity"), this);
    ChOpen->setObjectName(QStringLiteral("ChOpen"));
    TxtCustomer = box(this, "TxtCustomer");
    CboCustomer = list(this, "CboCustomer");
    TxtJW = box(this, "TxtJW");
    TxtColor = box(this, "TxtColor");
    for (QLineEdit* b : {TxtParty, TxtCustomer})
        b->setFixedWidth(90);

    auto* orderRow = new QHBoxLayout;
    orderRow->setSpacing(4);
    orderRow->addWidget(txtSoNo);
    orderRow->addWidget(CmdSO);
    orderRow->addSpacing(12);
    orderRow->addWidget(labelFor(this, QStringLiteral("Date"), DTPSoNo));
    orderRow->addWidget(DTPSoNo);
    orderRow->addStretch(1);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    g->addWidget(labelFor(this, QStringLiteral("Order No"), txtSoNo), 0, 0);
    g->addLayout(orderRow, 0, 1, 1, 2);
    g->addWidget(ChOpen, 0, 4);
    g->addWidget(labelFor(this, QStringLiteral("Account"), TxtParty), 1, 0);
    g->addWidget(TxtParty, 1, 1);
    g->addWidget(CboParty, 1, 2);
    g->addWidget(labelFor(this, QStringLiteral("JobWork"), TxtJW), 1, 3);
    g->addWidget(TxtJW, 1, 4);
    g->addWidget(labelFor(this, QStringLiteral("Customer"), TxtCustomer), 2, 0);
    g->addWidget(TxtCustomer, 2, 1);
    g->addWidget(CboCustomer, 2, 2);
    g->addWidget(labelFor(this, QStringLiteral("Color"), TxtColor), 2, 3);
    g->addWidget(TxtColor, 2, 4);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(4, 2);
    body()->addLayout(g);

    connect(CmdSO, &QPushButton::clicked, this, [this] { PickOrderForAmendment(); });
}

void frmSOAmend::SetupGrids()
{
    grids_->SetupGrids();
}

void frmSOAmend::SetFieldLimits()
{
    TxtDocPrefix->setMaxLength(12);
    TxtDocNo->setMaxLength(8);
    TxtJW->setMaxLength(30);
    TxtColor->setMaxLength(30);
}

void frmSOAmend::LoadSettings()
{
    // The strict flag for this company (gNewId) and document id is passed on to both
    // ValidateAmendment and the store's save.
    strictFields_ = ReadDocValid(gNewId, DocTypeOrder, docId()).strict;
}

void frmSOAmend::FillLists()
{
    // The lists are emptied first, so a repeated fill does not add duplicate entries.
    for (QComboBox* c : {CboType, CboParty, CboCustomer})
        c->clear();
    grids_->FillLists();
    // The order of these two matters: showOrderHeader maps ordType "1" to index 0 (BO) and "2" to
    // index 1 (SC).
    CboType->addItems({QStringLiteral("BO"), QStringLiteral("SC")});
    // Without the master connection, only the type list and the grids' lists are filled.
    if (!gcnMaster)
        return;
    for (const auto& e : PartyList(*gcnMaster, gNewId)) {
        ui::AddItem(CboParty, e.text, e.id);
        ui::AddItem(CboCustomer, e.text, e.id);
    }
}

void frmSOAmend::hideEditors()
{
    grids_->hideEditors();
}

void frmSOAmend::resetFields()
{
    setWindowTitle(captionFor(docId()));
    hideEditors();
    // Clearing order_ sets spOrdId and partyId to 0, so issuedFloor and the grids' party rule see
    // no order until one is picked.
    order_ = SalesOrder{};
    order_.isNew = false;
    txtSoNo->clear();
    ui::SetTagId(txtSoNo, 0);
    TxtParty->clear();
    TxtCustomer->clear();
    CboParty->setEditText(QString());
    CboCustomer->setEditText(QString());
    ui::SetTagId(TxtParty, 0);
    ui::SetTagId(TxtCustomer, 0);
    DTPEffective->setDate(QDate::currentDate());
    std::vector<OrderSpecialField> fields;
    if (gcnMaster) {
        // If reading the special fields fails, the error is shown and the grids are reset with
        // none.
        try {
            fields = OrderSpecialFields(*gcnMaster, gNewId);
        } catch (const db::DbError& e) {
            ShowDbError(e);
        }
    }
    grids_->reset(fields);
}

void frmSOAmend::LockOrderFields()
{
    // These fields are disabled in every mode, because they come from the order, which is stored
    // elsewhere.
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty, TxtColor, TxtJW, TxtCustomer, CboCustomer,
                                                      ChOpen, CboType, DTPSoNo})
        w->setEnabled(false);
}

void frmSOAmend::enableFields(Mode mode)
{
    const bool editing = mode == Mode::New || mode == Mode::Edit;
    // This runs first, so the order's fields stay off even when the rest of the header is enabled
    // for editing.
    LockOrderFields();
    for (QWidget* w : std::initializer_list<QWidget*>{DTPEffective, txtSoNo, txtRemarks, TxtETRate, TxtETVal})
        w->setEnabled(editing);
    // An amendment never changes its order: it is picked while the amendment is new.
    CmdSO->setEnabled(mode == Mode::New);
    // A shown amendment's item and term grids scroll but take no keys.
    fg->setEnabled(mode != Mode::Idle);
    fgTerm->setEnabled(mode != Mode::Idle);
    fgExtra->setEnabled(editing);
    // The totals labels stay enabled in every mode, so they never show greyed out.
    for (QLabel* l : {lblTotQty, lblTotAmt, lblTotDisc, lblTotED, lblTotStax, LblNetAmt, LblNetAmt1})
        l->setEnabled(true);
}

// ---- the order ---------------------------------------------------------------------------------

void frmSOAmend::showOrderHeader(const SalesOrder& o)
{
    // order_ is replaced first, so the grid rules already see the new order and party when the
    // lines arrive.
    order_ = o;
    // The number is shown as the prefix followed by the number, for example "SO/" and "12" give
    // "SO/12"; the tag keeps spOrdId.
    txtSoNo->setText(o.docPref + o.docNo);
    ui::SetTagId(txtSoNo, o.spOrdId);
    DTPSoNo->setDate(o.docDate);
    TxtJW->setText(o.jobWork);
    TxtColor->setText(o.color);
    TxtParty->setText(o.partyCode);
    CboParty->setEditText(o.partyName);
    ui::SetTagId(TxtParty, o.partyId);
    TxtCustomer->setText(o.customerCode);
    CboCustomer->setEditText(o.customerName);
    ui::SetTagId(TxtCustomer, o.customerId);
    // An ordType other than "1" or "2" leaves CboType on whatever it showed before.
    if (o.ordType == QLatin1String("1"))
        CboType->setCurrentIndex(0);
    else if (o.ordType == QLatin1String("2"))
        CboType->setCurrentIndex(1);
    // The box follows the order; the lines come as stored, so its switch does not run.
    const QSignalBlocker block(ChOpen);
    ChOpen->setChecked(o.openQty);
}

void frmSOAmend::PickOrderForAmendment()
{
    // The search reads gCallDocId to know the kind; gPickedId is cleared before it runs.
    gCallDocId = docId();
    gPickedId = 0;
    const auto& search = AmendmentServices().searchOrder;
    // If there is no search service, or nothing is picked, nothing is loaded, but the focus still
    // moves to the item grid.
    const long picked = search ? search(this) : 0;
    if (picked > 0 && gcnYear && gcnMaster) {
        std::optional<OrderAmendment> start;
        try {
            // On a read failure the error is shown and start stays empty, so the window keeps what
            // it already showed.
            start = store_->StartFromOrder(picked);
        } catch (const db::DbError& e) {
            showReadFailure(e);
        }
        if (start) {
            hideEditors();
            showOrderHeader(start->order);
            // The cess entry mode is reset before the stored rate and value are shown; the lines
            // come before the terms.
            grids_->resetCessMode();
            grids_->showCess(start->cessRate, start->cessValue);
            grids_->showLines(start->lines);
            grids_->showTerms(start->terms);
        }
    }
    fg->setFocus(Qt::OtherFocusReason);
}

std::optional<double> frmSOAmend::issuedFloor(int prdId)
{
    // A floor of 0 is returned when no order is picked, no product is given, or there is no year
    // connection. nullopt is returned only when the read fails, after the failure is shown.
    if (order_.spOrdId <= 0 || prdId <= 0 || !gcnYear)
        return 0.0;
    try {
        return store_->IssuedFloor(order_.spOrdId, prdId);
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return std::nullopt;
    }
}

// ---- display -----------------------------------------------------------------------------------

bool frmSOAmend::ShowDocument(long id)
{
    // Without both connections nothing is shown, and false is returned.
    if (!gcnYear || !gcnMaster)
        return false;
    const std::optional<LoadedAmendment> loaded = store_->LoadAmendment(id);
    if (!loaded)
        return false;
    const OrderAmendment& a = loaded->amendment;
    hideEditors();
    setTrnId(id);
    TxtDocPrefix->setText(a.amdPref);
    TxtDocNo->setText(a.amdNo);
    DTPDate->setDate(a.amdDate);
    // The stored order id goes into the tag even when the order itself is missing.
    ui::SetTagId(txtSoNo, a.spOrdId());
    // When the order is missing, only the number, date and tag are filled; the header and grids
    // are left as they were, and the call still counts as shown.
    if (!loaded->orderFound) {
        prompt::message(QStringLiteral("Order not found for amendment."), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        return true;
    }
    showOrderHeader(a.order);
    DTPEffective->setDate(a.effDate);
    txtRemarks->setPlainText(a.remark);
    // The cess value follows the stored rate when an amendment is shown.
    grids_->resetCessMode();
    grids_->showCess(a.cessRate, a.cessValue);
    grids_->showLines(a.lines);
    grids_->showTerms(a.terms);
    grids_->showSpecialFields(a.specialFields);
    return true;
}

OrderAmendment frmSOAmend::amendment() const
{
    // The header saved is order_ copied whole, as stored, not read back from the locked controls.
    // spoaId is 0 for a new amendment and the shown id otherwise.
    OrderAmendment a;
    a.amdPref = TxtDocPrefix->text();
    a.amdNo = TxtDocNo->text();
    a.amdDate = DTPDate->date();
    a.effDate = DTPEffective->date();
    a.cessRate = grids_->cessRate();
    a.cessValue = grids_->cessValue();
    a.remark = txtRemarks->toPlainText();
    a.order = order_;
    a.lines = grids_->lines();
    a.terms = grids_->terms();
    a.specialFields = grids_->specialFields();
    a.isNew = isNewDoc();
    a.spoaId = isNewDoc() ? 0 : lngTrnId();
    return a;
}

void frmSOAmend::ComputeTotals()
{
    grids_->ComputeTotals();
}

// ---- checks, save, print, search ----------------------------------------------------------

bool frmSOAmend::ValidateDocument()
{
    const OrderAmendment a = amendment();
    AmendmentContext context;
    // Without a year connection, a default AmendmentContext goes to the check. A failed read shows
    // the error and refuses the document.
    try {
        if (gcnYear)
            context = store_->Context(a);
    } catch (const db::DbError& e) {
        showReadFailure(e);
        return false;
    }
    // The check converts to true when it passes; otherwise its notice is shown and the field it
    // names gets the focus.
    const OrderCheck check = ValidateAmendment(a, context, strictFields_);
    if (check)
        return true;
    check.notice.show();
    focusField(check);
    return false;
}

void frmSOAmend::focusField(const OrderCheck& check)
{
    switch (check.field) {
    case OrderField::DocNo: TxtDocNo->setFocus(Qt::OtherFocusReason); break;
    case OrderField::OrderNo: txtSoNo->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Remark: txtRemarks->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Date: DTPDate->setFocus(Qt::OtherFocusReason); break;
    case OrderField::Grid: grids_->focusLine(check.index); break;
    case OrderField::SpecialField: grids_->focusSpecialField(check.index); break;
    // Fields that have no control on this window leave the focus where it is.
    default: break;
    }
}

bool frmSOAmend::SaveDocument()
{
    hideEditors();
    // The document is validated before the connections are checked; the save gets the same strict
    // flag as the check.
    if (!ValidateDocument() || !gcnYear || !gcnMaster)
        return false;
    return store_->SaveDocument(amendment(), strictFields_).ok();
}

long frmSOAmend::runSearchDialog()
{
    const auto& search = AmendmentServices().searchAmendment;
    return search ? search(this) : 0;
}

// ---- Edit and Delete -------------------------------------------------------------------------

void frmSOAmend::EditDocument()
{
    if (lngTrnId() <= 0)
        return;
    // The store's refusal, if any, is shown and ends the edit before any password is asked.
    if (const auto refusal = store_->EditDocumentGuard(lngTrnId())) {
        refusal->show();
        return;
    }
    const auto& password = DocumentServices().checkEditDelPassword;
    // Without a password service, or with a wrong password, the window stays as it is.
    if (!password || !password(this))
        return;
    closeBrowse();
    UnlockControls(this);
    hideEditors();
    setNewDoc(false);
    setMode(Mode::Edit);
    restoreStoredNumber();
    DTPDate->setFocus(Qt::OtherFocusReason);
}

void frmSOAmend::DeleteClicked()
{
    if (lngTrnId() <= 0)
        return;
    const auto& password = DocumentServices().checkEditDelPassword;
    if (!password || !password(this))
        return;
    // Unlike the edit, the delete checks the password first and restores the stored number before
    // the store's refusal check.
    restoreStoredNumber();
    if (const auto refusal = store_->CanDeleteDocument(lngTrnId())) {
        refusal->show();
        return;
    }
    confirmAndDelete(QStringLiteral("Are you sure to delete the Order Amendment?"),
                     [this] { return store_->DeleteDocument(lngTrnId()); });
}

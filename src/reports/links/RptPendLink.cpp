/*
 * Builds the window shared by the pending and executed link reports and drives one run of it. The
 * constructor lays out the boxes and fills the link, party and product lists from the master file.
 * Each box's field check accepts a link, party or product and keeps its id in the box's tag. Ok
 * runs ValidateFilters, BuildList and then the report. inputs() and filters() read the boxes into
 * the plain structs that linkreport's checks and builds take. The window keeps two run ids:
 * rowsRunId_, whose rows the next build and the destructor remove, and reportedRunId_, which
 * buildRequest hands to the template.
 */
#include "RptPendLink.h"

#include "AccountBoxes.h"
#include "DocLookups.h"
#include "DocNotice.h"
#include "Format.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "RunProgressDialog.h"
#include "WindowRegistry.h"
#include "lookups/DocumentKinds.h"
#include "ui/Controls.h"
#include "ui/DatePicker.h"
#include "ui/FormKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

using linkreport::ReportKind;

namespace {

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Typing never adds an item (NoInsert), so typed text counts only once the box's field check
// accepts it. The box is sized to hold about 24 characters.
QComboBox* editableList(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(24);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Replaces the items with the entries, each carrying its id through ui::AddItem. It ends with no
// current item and an empty edit text, so nothing starts out chosen.
void fillList(QComboBox* list, const std::vector<ListEntry>& entries)
{
    list->clear();
    for (const auto& e : entries)
        ui::AddItem(list, e.text, e.id);
    list->setCurrentIndex(-1);
    list->setEditText(QString());
}

// Information icon and the validation caption unless the caller gives others.
void say(const QString& text, prompt::Icon icon = prompt::Icon::Information,
         const QString& title = kValidationMessageCap)
{
    prompt::message(text, icon, title);
}

} // namespace

// The order matters: buildControls creates every widget, and loadWindow then sets the start values
// and fills the lists, which needs those widgets to exist.
LinkReportWindow::LinkReportWindow(ReportKind kind, const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : PrintDialogFrame(objectName, caption, Options{}, parent), kind_(kind)
{
    // A child window of the main window, beside the others.
    setModal(false);
    frOutPut->setObjectName(QStringLiteral("Frame2"));
    buildControls();
    loadWindow();
}

// Removes the last run's rows only when a run left some and the work file is open. A database
// error is shown rather than thrown, so it cannot leave the destructor.
LinkReportWindow::~LinkReportWindow()
{
    if (rowsRunId_ <= 0 || !gcnWork)
        return;
    try {
        linkreport::DeleteRunRows(*gcnWork, rowsRunId_);
    } catch (const db::DbError& e) {
        ShowDbError(e, windowTitle());
    }
}

void LinkReportWindow::buildControls()
{
    lblLink = named(new QLabel(QStringLiteral("Link Name"), this), "lblLink");
    CboLink = editableList(this, "CboLink");
    lblLink->setBuddy(CboLink);
    lblPend = named(new QLabel(kind_ == ReportKind::Pending ? QStringLiteral("Pending") : QStringLiteral("Executed"),
                               this),
                    "lblPend");
    lblBaseMdl = named(new QLabel(this), "lblBaseMdl");
    chkSingle = named(new QCheckBox(QStringLiteral("Show report for single ducument number"), this), "chkSingle");
    txtDocNo = named(new QLineEdit(this), "txtDocNo");
    lblFrDt = named(new QLabel(QStringLiteral("From Date"), this), "lblFrDt");
    DTPFrDt = named(new ui::DatePicker(this), "DTPFrDt");
    DTPFrDt->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblFrDt->setBuddy(DTPFrDt);
    lblToDt = named(new QLabel(QStringLiteral("To Date"), this), "lblToDt");
    DTPToDt = named(new ui::DatePicker(this), "DTPToDt");
    DTPToDt->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblToDt->setBuddy(DTPToDt);
    // Both dates must be given; ValidateFilters checks their order and range.
    for (ui::DatePicker* picker : {DTPFrDt, DTPToDt})
        picker->setRequired(true);
    lblJW = named(new QLabel(QStringLiteral("JobWork"), this), "lblJW");
    TxtJW = named(new QLineEdit(this), "TxtJW");
    lblJW->setBuddy(TxtJW);
    lblClr = named(new QLabel(QStringLiteral("Color"), this), "lblClr");
    TxtColor = named(new QLineEdit(this), "TxtColor");
    lblClr->setBuddy(TxtColor);

    // Options on the first row, the code and name boxes on the second. Column 1 stretches, so the
    // name list takes the spare width; the product frame below is laid out the same way.
    Frame3 = named(new QGroupBox(QStringLiteral("Party / Account"), this), "Frame3");
    OptAll = named(new QRadioButton(QStringLiteral("All"), Frame3), "OptAll");
    OptSelect = named(new QRadioButton(QStringLiteral("Select"), Frame3), "OptSelect");
    TxtParty = named(new QLineEdit(Frame3), "TxtParty");
    TxtParty->setFixedWidth(90);
    CboParty = editableList(Frame3, "CboParty");
    auto* party = new QGridLayout(Frame3);
    party->addWidget(OptAll, 0, 0);
    party->addWidget(OptSelect, 0, 1);
    party->addWidget(TxtParty, 1, 0);
    party->addWidget(CboParty, 1, 1);
    party->setColumnStretch(1, 1);

    Frame1 = named(new QGroupBox(QStringLiteral("Product"), this), "Frame1");
    OptAllPrd = named(new QRadioButton(QStringLiteral("All"), Frame1), "OptAllPrd");
    OptSelPrd = named(new QRadioButton(QStringLiteral("Select"), Frame1), "OptSelPrd");
    TxtPrdCode = named(new QLineEdit(Frame1), "TxtPrdCode");
    TxtPrdCode->setFixedWidth(90);
    CboProduct = editableList(Frame1, "CboProduct");
    auto* product = new QGridLayout(Frame1);
    product->addWidget(OptAllPrd, 0, 0);
    product->addWidget(OptSelPrd, 0, 1);
    product->addWidget(TxtPrdCode, 1, 0);
    product->addWidget(CboProduct, 1, 1);
    product->setColumnStretch(1, 1);

    PrgBar1 = named(new QProgressBar(this), "PrgBar1");

    auto* grid = new QGridLayout;
    grid->addWidget(lblLink, 0, 0);
    grid->addWidget(CboLink, 0, 1, 1, 3);
    grid->addWidget(lblPend, 1, 0);
    grid->addWidget(lblBaseMdl, 1, 1, 1, 3);
    grid->addWidget(chkSingle, 2, 0, 1, 2);
    grid->addWidget(txtDocNo, 2, 2, 1, 2);
    grid->addWidget(lblFrDt, 3, 0);
    grid->addWidget(DTPFrDt, 3, 1);
    grid->addWidget(lblToDt, 3, 2);
    grid->addWidget(DTPToDt, 3, 3);
    grid->addWidget(lblJW, 4, 0);
    grid->addWidget(TxtJW, 4, 1);
    grid->addWidget(lblClr, 4, 2);
    grid->addWidget(TxtColor, 4, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body()->addLayout(grid);
    body()->addWidget(Frame3);
    body()->addWidget(Frame1);
    body()->addWidget(PrgBar1);

    setTabOrder(CboLink, chkSingle);
    setTabOrder(chkSingle, txtDocNo);
    setTabOrder(txtDocNo, DTPFrDt);
    setTabOrder(DTPFrDt, DTPToDt);
    setTabOrder(DTPToDt, TxtJW);
    setTabOrder(TxtJW, TxtColor);
    setTabOrder(TxtColor, OptAll);
    setTabOrder(OptAll, OptSelect);
    setTabOrder(OptSelect, TxtParty);
    setTabOrder(TxtParty, CboParty);
    setTabOrder(CboParty, OptAllPrd);
    setTabOrder(OptAllPrd, OptSelPrd);
    setTabOrder(OptSelPrd, TxtPrdCode);
    setTabOrder(TxtPrdCode, CboProduct);

    // Each field check's answer is what ui::SetFieldCheck receives. The link check sets the tags
    // of CboLink and lblBaseMdl; the party and product checks set the tags of TxtParty and
    // TxtPrdCode, which inputs() and filters() read.
    ui::RefuseApostrophe(CboLink);
    ui::RefuseApostrophe(TxtParty);
    ui::RefuseApostrophe(CboParty);
    ui::RefuseApostrophe(TxtPrdCode);
    ui::RefuseApostrophe(CboProduct);
    ui::SetFieldCheck(CboLink, [this] { return SetLinkByName(); });
    ui::SetFieldCheck(TxtParty, [this] { return SetPartyByCode(); });
    ui::SetFieldCheck(CboParty, [this] { return SetPartyByName(); });
    ui::SetFieldCheck(TxtPrdCode, [this] { return SetProductByCode(); });
    ui::SetFieldCheck(CboProduct, [this] { return SetProductByName(); });
    // Any click on either option re-applies the enabling and clearing in partyOptionClicked or
    // productOptionClicked.
    for (QRadioButton* option : {OptAll, OptSelect})
        connect(option, &QRadioButton::clicked, this, [this] { partyOptionClicked(); });
    for (QRadioButton* option : {OptAllPrd, OptSelPrd})
        connect(option, &QRadioButton::clicked, this, [this] { productOptionClicked(); });
    connect(chkSingle, &QCheckBox::clicked, this, [this] { singleClicked(); });
}

// Start state: no base kind (tag 0). The period runs from the year's first day to today when today
// lies in the year, otherwise to the year's last day. Both "All" options are on, with their boxes
// disabled and tags 0. The bar is hidden.
void LinkReportWindow::loadWindow()
{
    lblBaseMdl->clear();
    ui::SetTagId(lblBaseMdl, 0);
    DTPFrDt->setDate(gFrDt);
    const QDate today = QDate::currentDate();
    DTPToDt->setDate(IsDateInYear(today) ? today : gToDt);
    PrgBar1->setValue(0);
    PrgBar1->hide();
    OptAll->setChecked(true);
    OptAllPrd->setChecked(true);
    ui::SetTagId(TxtParty, 0);
    ui::SetTagId(TxtPrdCode, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{TxtParty, CboParty, TxtPrdCode, CboProduct})
        w->setEnabled(false);
    // The executed report takes a document number from the start.
    txtDocNo->setEnabled(kind_ == ReportKind::Executed);
    FillLinkLists();
}

// Link names go in as plain items without ids; CboLink's tag is set only when SetLinkByName
// accepts a name. A database error on the names is shown, and the party and product lists are
// still filled. Without a master connection the link list is left empty and the party and product
// lists are not filled.
void LinkReportWindow::FillLinkLists()
{
    CboLink->clear();
    if (!gcnMaster)
        return;
    try {
        for (const QString& name : linkreport::LinkNames(*gcnMaster, gNewId))
            CboLink->addItem(name);
    } catch (const db::DbError& e) {
        ShowDbError(e, windowTitle());
    }
    CboLink->setCurrentIndex(-1);
    CboLink->setEditText(QString());
    fillList(CboParty, PartyList(*gcnMaster, gNewId));
    fillList(CboProduct, ProductList(*gcnMaster, gNewId));
}

// Empty text is refused. Without a master connection the lookup never runs, so any name ends as
// "not found". A found definition sets the ids and the base kind's caption.
bool LinkReportWindow::SetLinkByName()
{
    const QString name = CboLink->currentText();
    if (name.isEmpty()) {
        say(QStringLiteral("Select Link Name."));
        return false;
    }
    std::optional<LinkDefinition> link;
    try {
        if (gcnMaster)
            link = linkreport::LinkByName(*gcnMaster, gNewId, name);
    } catch (const db::DbError& e) {
        ShowDbError(e, windowTitle());
        return false;
    }
    if (!link) {
        say(QStringLiteral("Link Name not found."));
        return false;
    }
    // CboLink's tag becomes Filters::agQDefId. lblBaseMdl's caption becomes the base kind in the
    // report heading.
    ui::SetTagId(CboLink, link->id);
    ui::SetTagId(lblBaseMdl, link->baseDocId);
    lblBaseMdl->setText(GetDocName(link->baseDocId, link->baseType));
    return true;
}

// Handed to AccountBoxes with the code box, the name list and the text for an unknown code.
bool LinkReportWindow::SetPartyByCode()
{
    AccountBoxes boxes(this);
    return boxes.SetAccountByCode({TxtParty, CboParty, QStringLiteral("There is no party with this code."), QString()});
}

// An empty name clears the party (code and tag 0). Without a master connection the text is
// accepted unchanged.
bool LinkReportWindow::SetPartyByName()
{
    const QString name = CboParty->currentText();
    if (name.isEmpty()) {
        TxtParty->clear();
        ui::SetTagId(TxtParty, 0);
        return true;
    }
    if (!gcnMaster)
        return true;
    const auto a = AccountByName(*gcnMaster, gNewId, name);
    // An account that exists but is not a party is refused, and only then are the code and tag
    // cleared. An unknown name leaves the previous party's code and tag in place.
    if (!a || !a->partyType) {
        say(QStringLiteral("There is no party with this name."));
        if (a) {
            ui::SetTagId(TxtParty, 0);
            TxtParty->clear();
        }
        return false;
    }
    TxtParty->setText(a->code);
    ui::SetTagId(TxtParty, a->actId);
    return true;
}

// An empty code, or no master connection, is accepted and leaves the tag as it was. A found
// product sets the tag and shows its name in the list.
bool LinkReportWindow::SetProductByCode()
{
    const QString code = TxtPrdCode->text();
    if (code.isEmpty() || !gcnMaster)
        return true;
    const auto p = ProductByCode(*gcnMaster, gNewId, code);
    if (!p) {
        say(QStringLiteral("There is no product with this code."));
        ui::SetTagId(TxtPrdCode, 0);
        return false;
    }
    ui::SetTagId(TxtPrdCode, p->prdId);
    CboProduct->setEditText(p->name);
    return true;
}

// Mirror of SetProductByCode, from the name side. An empty name clears the code and tag; a refused
// name sets the tag to 0 but keeps the code text.
bool LinkReportWindow::SetProductByName()
{
    const QString name = CboProduct->currentText();
    if (name.isEmpty()) {
        TxtPrdCode->clear();
        ui::SetTagId(TxtPrdCode, 0);
        return true;
    }
    if (!gcnMaster)
        return true;
    const auto p = ProductByName(*gcnMaster, gNewId, name);
    if (!p) {
        say(QStringLiteral("There is no product with this name."));
        ui::SetTagId(TxtPrdCode, 0);
        return false;
    }
    ui::SetTagId(TxtPrdCode, p->prdId);
    TxtPrdCode->setText(p->code);
    return true;
}

// The boxes are usable only under Select. Going back to All clears the code, the name and the tag,
// so no party id outlives the choice.
void LinkReportWindow::partyOptionClicked()
{
    const bool select = OptSelect->isChecked();
    TxtParty->setEnabled(select);
    CboParty->setEnabled(select);
    if (!select) {
        TxtParty->clear();
        CboParty->setCurrentIndex(-1);
        CboParty->setEditText(QString());
        ui::SetTagId(TxtParty, 0);
    }
}

// Same as partyOptionClicked for the product frame, clearing TxtPrdCode's tag.
void LinkReportWindow::productOptionClicked()
{
    const bool select = OptSelPrd->isChecked();
    TxtPrdCode->setEnabled(select);
    CboProduct->setEnabled(select);
    if (!select) {
        TxtPrdCode->clear();
        CboProduct->setCurrentIndex(-1);
        CboProduct->setEditText(QString());
        ui::SetTagId(TxtPrdCode, 0);
    }
}

// Unchecking also clears the number, so a later period run never carries it.
void LinkReportWindow::singleClicked()
{
    const bool single = chkSingle->isChecked();
    txtDocNo->setEnabled(single);
    if (!single)
        txtDocNo->clear();
    // The party's and product's boxes stay as they are inside their frames.
    for (QWidget* w : std::initializer_list<QWidget*>{DTPFrDt, DTPToDt, TxtJW, TxtColor, Frame3, Frame1, OptAll,
                                                      OptSelect, OptAllPrd, OptSelPrd})
        w->setEnabled(!single);
}

// The raw choices for the checks. The tags are read whatever option is on, and ValidateFilters
// decides what they mean.
linkreport::Inputs LinkReportWindow::inputs() const
{
    linkreport::Inputs in;
    in.singleDocument = chkSingle->isChecked();
    in.docNo = txtDocNo->text();
    in.from = DTPFrDt->date();
    in.to = DTPToDt->date();
    in.selectParty = OptSelect->isChecked();
    in.partyId = ui::TagId(TxtParty);
    in.selectProduct = OptSelPrd->isChecked();
    in.productId = ui::TagId(TxtPrdCode);
    return in;
}

// The document number is trimmed, while the job-work and colour texts go as typed. A party or
// product id passes only under Select; otherwise it is 0, meaning every one. agQDefId is 0 when no
// link was accepted.
linkreport::Filters LinkReportWindow::filters() const
{
    linkreport::Filters f;
    f.agQDefId = static_cast<int>(ui::TagId(CboLink));
    f.singleDocument = chkSingle->isChecked();
    f.docNo = txtDocNo->text().trimmed();
    f.from = DTPFrDt->date();
    f.to = DTPToDt->date();
    f.jobWork = TxtJW->text();
    f.colour = TxtColor->text();
    f.partyId = OptSelect->isChecked() ? ui::TagId(TxtParty) : 0;
    f.productId = OptSelPrd->isChecked() ? ui::TagId(TxtPrdCode) : 0;
    return f;
}

// The financial year's bounds gFrDt and gToDt go to the checks. On a refusal its text is shown
// under its own title, and then the focus moves.
bool LinkReportWindow::ValidateFilters()
{
    const auto refusal = linkreport::ValidateFilters(kind_, inputs(), gFrDt, gToDt);
    if (!refusal)
        return true;
    say(refusal->text, prompt::Icon::Information, refusal->title);
    QWidget* target = nullptr;
    switch (refusal->focus) {
    case linkreport::FocusTarget::Stay: break;
    case linkreport::FocusTarget::DocNo: target = txtDocNo; break;
    case linkreport::FocusTarget::FromDate: target = DTPFrDt; break;
    case linkreport::FocusTarget::ToDate: target = DTPToDt; break;
    case linkreport::FocusTarget::Party: target = TxtParty; break;
    case linkreport::FocusTarget::Product: target = TxtPrdCode; break;
    }
    // A box that single-document mode has disabled keeps the focus where it is.
    if (target && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
    return false;
}

// Both the work file and the year file must be open before a build.
bool LinkReportWindow::BuildList(report::RunProgress* progress)
{
    if (!gcnWork || !gcnYear) {
        say(QStringLiteral("The company's files are not open."), prompt::Icon::Critical, windowTitle());
        return false;
    }
    const linkreport::RunFiles files{*gcnWork, *gcnYear, gNewId, gOldId, gFrDt, gToDt};
    // A build on its own (a test's) still shows the bar moving.
    std::optional<report::RunProgressDialog> own;
    if (!progress)
        progress = &own.emplace(this, std::initializer_list<report::RunProgress::Stage>{report::RunProgress::Stage::Collecting}, PrgBar1);
    // Restarts the stage whenever the build reports a new total, so the bar's range follows the
    // current count. For example, a first call (0, 5) begins Collecting with 5 steps, then
    // advances to 0; later calls with total 5 only advance. A false from begin or advance stops
    // the build.
    int steps = 0;
    const auto tell = [progress, &steps](int done, int total) {
        if (total != steps) {
            steps = total;
            if (!progress->begin(report::RunProgress::Stage::Collecting, total))
                return false;
        }
        return progress->advance(done);
    };
    // One step stands until the build reports its own totals. A refusal here returns before
    // anything is removed or written.
    if (!progress->begin(report::RunProgress::Stage::Collecting, 1))
        return false;
    const linkreport::RunResult r = kind_ == ReportKind::Pending
                                        ? linkreport::BuildPendingList(files, filters(), rowsRunId_, tell)
                                        : linkreport::BuildExecutedList(files, filters(), rowsRunId_, tell);
    // Taken before the result is judged: even a failed or stopped run tells which rows stand, so
    // the next build and the destructor remove the right ones.
    rowsRunId_ = r.rowsRunId;
    // A stopped run has nothing to tell, so no message follows.
    if (r.stopped)
        return false;
    if (!r.ok) {
        progress->finish();
        say(r.failure, prompt::Icon::Critical, windowTitle());
        return false;
    }
    // A run that wrote no row reports run id 0 and so nothing: the id it took is free again.
    reportedRunId_ = r.rowsRunId;
    // The report of one pending document counts the whole year, and its heading says so.
    DTPFrDt->setDate(r.from);
    DTPToDt->setDate(r.to);
    // Only the pending report says so; an empty executed run goes on quietly.
    if (kind_ == ReportKind::Pending && r.bases == 0)
        say(QStringLiteral("Nothing is pending."), prompt::Icon::Information, QStringLiteral("Noting is pending"));
    return true;
}

// One progress dialog covers all four stages. It is handed to BuildList, so the build and the
// report share one bar and one Cancel.
void LinkReportWindow::Ok()
{
    if (!ValidateFilters())
        return;
    report::RunProgressDialog progress(this,
                                       {report::RunProgress::Stage::Collecting, report::RunProgress::Stage::Reading,
                                        report::RunProgress::Stage::Layout, report::RunProgress::Stage::Pages},
                                       PrgBar1);
    // A run that found nothing still goes on to its (empty) report.
    if (!BuildList(&progress))
        return;
    // The rows stay when the output is refused; the next run or the close removes them.
    const auto output = chosenOutput();
    if (!output)
        return;
    // buildRequest reads reportedRunId_ and the dates that BuildList may just have reset.
    run(buildRequest(reportTemplate()), *output, &progress);
}

// Both report kinds use the same template; the kind shows only in the heading and the counting.
QString LinkReportWindow::reportTemplate()
{
    return QStringLiteral("RptPend_NonPend.rpt");
}

// The template name is not used. The request takes the run the last build reported, the base
// kind's caption and the pickers' current dates.
report::ReportRequest LinkReportWindow::buildRequest(const QString&)
{
    report::ReportRequest r = linkreport::LinkReportRequest(kind_, reportedRunId_, lblBaseMdl->text(),
                                                            DTPFrDt->date(), DTPToDt->date());
    r.title = windowTitle();
    return r;
}

RptPendLink::RptPendLink(QWidget* parent)
    : LinkReportWindow(ReportKind::Pending, QStringLiteral("RptPendLink"), QStringLiteral("Pending Report"), parent)
{
}

RptNonPendLink::RptNonPendLink(QWidget* parent)
    : LinkReportWindow(ReportKind::Executed, QStringLiteral("RptNonPendLink"), QStringLiteral("Non Pending Report"),
                       parent)
{
}

namespace reports {

// The factories ignore the parent they are given, so each window is created without a parent.
void RegisterLinkReportWindows()
{
    shell::RegisterWindow(QStringLiteral("mnuPendRpt1"), [](QWidget*) -> QWidget* { return new RptPendLink; });
    shell::RegisterWindow(QStringLiteral("mnuExRpts1"), [](QWidget*) -> QWidget* { return new RptNonPendLink; });
}

} // namespace reports

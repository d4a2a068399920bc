/*
 * A modal dialog with two lists: the upper one holds a party's base documents, and the lower one
 * holds the pending lines of the highlighted base, each with a check box. The caller (or Run) must
 * call SetPartyId before PopListView. SetPartyId stores the party id in the tag of lblCustName,
 * and PopListView reads it back to load the bases. Highlighting a base calls PopPendingLines, but
 * only when the base differs from shownBase_. Each tick passes through lineChanged into ArrSelPrd,
 * which keeps ticks for every base shown. Done stores the visible ticks again, hands
 * ArrSelPrd.tickedLines() to the receiver and accepts.
 */
#include "frmPrdOrdSel.h"

#include "DialogLists.h"
#include "Globals.h"
#include "LibFun01.h"
#include "Prompt.h"
#include "ui/BusyCursor.h"
#include "ui/Controls.h"
#include "ui/FormKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// This must match the position of the zero-width fourth column in the upper list's setup below,
// because baseHighlighted reads the base id from it.
constexpr int kBaseIdColumn = 3;   // "LnkNew1Id" of the upper list
// Each lower item keeps, in column 0 under this role, its index into lines_. This lets lineChanged
// find its row without parsing the displayed text.
constexpr int kLineIndexRole = Qt::UserRole;

// Sets an object name on each button so the button can be found by name.
QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

frmPrdOrdSel::frmPrdOrdSel(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrdOrdSel"));
    setWindowTitle(QStringLiteral("Product Selection"));
    setModal(true);
    setGeometry(shell::DialogPx(1000), shell::DialogPx(1200), shell::DialogPx(10140), shell::DialogPx(6660));

    auto* caption = new QLabel(QStringLiteral("Customer Name"), this);
    lblCustName = new QLabel(this);
    lblCustName->setObjectName(QStringLiteral("lblCustName"));

    LvwLnkNew1 = new QTreeWidget(this);
    LvwLnkNew1->setObjectName(QStringLiteral("LvwLnkNew1"));
    shell::SetupReportList(LvwLnkNew1, {{"SrNo", 700}, {"Date", 2000}, {"Doc No", 2000}, {"LnkNew1Id", 0},
                                        {"DCNo", 2000}});
    LvwLnkNew2 = new QTreeWidget(this);
    LvwLnkNew2->setObjectName(QStringLiteral("LvwLnkNew2"));
    shell::SetupReportList(LvwLnkNew2, {{"SrNo", 700}, {"Product Code", 1500}, {"Product Name", 3500},
                                        {"Balance Qty", 1500}, {"Rate", 2000}, {"PrdId", 0}, {"LnkNew2Id", 0},
                                        {"LnkNew1Id", 0}, {"POSrNo", 0}},
                            false);

    ChSelAll = new QCheckBox(QStringLiteral("Select All"), this);
    ChSelAll->setObjectName(QStringLiteral("ChSelAll"));
    cmdReset = button(this, "cmdReset", "&Reset");
    cmdDone = button(this, "cmdDone", "&Done");
    cmdClose = button(this, "cmdClose", "&Close");

    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(lblCustName, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ChSelAll);
    bottom->addStretch();
    bottom->addWidget(cmdReset);
    bottom->addWidget(cmdDone);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LvwLnkNew1, 2);
    layout->addWidget(LvwLnkNew2, 3);
    layout->addLayout(bottom);

    // A click on the row that is already selected raises no selection change, so clicks are
    // connected as well. The shownBase_ test in baseHighlighted stops a double signal from
    // reloading the same base.
    connect(LvwLnkNew1, &QTreeWidget::itemSelectionChanged, this, &frmPrdOrdSel::baseHighlighted);
    connect(LvwLnkNew1, &QTreeWidget::itemClicked, this, &frmPrdOrdSel::baseHighlighted);
    // itemChanged also fires for every setCheckState on an item already in the tree. lineChanged
    // filters these by column and by filling_.
    connect(LvwLnkNew2, &QTreeWidget::itemChanged, this, &frmPrdOrdSel::lineChanged);
    // clicked fires on user clicks but not on setChecked, so only the user's click runs selectAll.
    connect(ChSelAll, &QCheckBox::clicked, this, &frmPrdOrdSel::selectAll);
    connect(cmdReset, &QPushButton::clicked, this, &frmPrdOrdSel::reset);
    connect(cmdDone, &QPushButton::clicked, this, &frmPrdOrdSel::done);
    // Close rejects, so Run returns false and the receiver gets nothing.
    connect(cmdClose, &QPushButton::clicked, this, &frmPrdOrdSel::reject);

    ui::InstallFormKeys(this);
    ui::SetCausesValidation(cmdClose, false);
    // Enter in the base list moves on as everywhere, so leaving the list is what shows the lines of
    // the base selected in it; a click or an arrow key shows them at once.
    ui::SetFieldCheck(LvwLnkNew1, [this] {
        baseHighlighted();
        return true;
    });
}

void frmPrdOrdSel::SetPartyId(long actId)
{
    // The id is kept as text in the label's tag, and PopListView reads it back with toLong.
    ui::SetTag(lblCustName, QString::number(actId));
}

void frmPrdOrdSel::PopListView(long MKAgQDefId, int MKNewId, int MKOldId, const QDate& MKDate,
                               PendingLineReceiver* MKFormName)
{
    agQDefId_ = MKAgQDefId;
    receiver_ = MKFormName;
    // Example: after SetPartyId(42), the tag holds "42" and partyId is 42.
    const long partyId = ui::Tag(lblCustName).toLong();

    // A year's offers, each with what is still open on it, take a while to list.
    const ui::BusyCursor busy;
    std::vector<shell::BaseOfferRow> offers;
    try {
        lblCustName->setText(gcnMaster ? shell::PartyName(*gcnMaster, partyId) : QString());
        // Without a connection, offers stays empty and the dialog shows "No record found." below.
        if (gcnYear && gcnSys2)
            offers = shell::LoadBaseOffers(*gcnYear, MKOldId, *gcnSys2, MKAgQDefId, MKNewId, partyId, MKDate);
    } catch (const db::DbError& e) {
        // After a database error every control is locked except Close, so rejecting is the only
        // way out.
        ShowDbError(e);
        ClearAndLockControls(this);
        cmdClose->setEnabled(true);
        return;
    }
    if (offers.empty()) {
        prompt::message(QStringLiteral("No record found."), prompt::Icon::Information,
                        QStringLiteral("Validation Message"));
        ClearAndLockControls(this);
        cmdClose->setEnabled(true);
        return;
    }

    LvwLnkNew1->clear();
    // The serial numbers shown start at 1 and follow the order LoadBaseOffers returned.
    int srNo = 1;
    for (const auto& o : offers)
        new QTreeWidgetItem(LvwLnkNew1, {QString::number(srNo++), o.dateText(), o.docNoText(),
                                         QString::number(o.lnkNew1Id), o.dcNo});
    // The first base stands selected, its lines shown once it is chosen.
    const QSignalBlocker quiet(LvwLnkNew1);
    // The blocker lasts to the end of the function, so this selection raises no
    // itemSelectionChanged and no lines are loaded yet. shownBase_ stays 0, so the first highlight
    // of this row still loads it.
    LvwLnkNew1->setCurrentItem(LvwLnkNew1->topLevelItem(0));
}

bool frmPrdOrdSel::Run(long agQDefId, long partyId, const QDate& docDate, PendingLineReceiver* receiver,
                       QWidget* parent)
{
    // The dialog lives on the stack, so any ShowGrid call is made from done() before exec returns.
    frmPrdOrdSel dialog(parent);
    dialog.SetPartyId(partyId);
    dialog.PopListView(agQDefId, gNewId, gOldId, docDate, receiver);
    return dialog.exec() == QDialog::Accepted;
}

void frmPrdOrdSel::baseHighlighted()
{
    // The value is 0 when no row is selected, and the id > 0 test then skips loading.
    const long id = shell::SelectedRowId(LvwLnkNew1, kBaseIdColumn, 0);
    if (id > 0 && id != shownBase_)
        PopPendingLines(id);
}

void frmPrdOrdSel::PopPendingLines(long lnkNew1Id)
{
    // filling_ keeps lineChanged from storing anything while the list and lines_ are rebuilt.
    filling_ = true;
    LvwLnkNew2->clear();
    lines_.clear();
    // shownBase_ is set before loading, so a base whose load failed is not retried each time it is
    // highlighted again.
    shownBase_ = lnkNew1Id;

    const ui::BusyCursor busy;
    // An empty optional means either that a connection is missing or that the load threw. Both
    // cases are handled like an empty result below.
    std::optional<std::vector<shell::PendingLineRow>> rows;
    try {
        if (gcnYear && gcnMaster && gcnSys2)
            rows = shell::LoadPendingLines(*gcnYear, *gcnMaster, *gcnSys2, lnkNew1Id);
    } catch (const db::DbError& e) {
        ShowDbError(e);
    }
    // No lines, or a balance that could not be worked out (the user has been told): nothing to tick.
    if (!rows || rows->empty()) {
        LvwLnkNew2->setEnabled(false);
        filling_ = false;
        return;
    }
    LvwLnkNew2->setEnabled(true);
    // From here on, lines_[i] is row i of the lower list and also the index kept under
    // kLineIndexRole.
    lines_ = std::move(*rows);

    const bool all = ChSelAll->isChecked();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto& l = lines_[i];
        auto* item = new QTreeWidgetItem({QString::number(i + 1), l.prdCode, l.prdName, l.balanceText(), l.rateText(),
                                          QString::number(l.prdId), QString::number(l.lnkNew2Id),
                                          QString::number(l.lnkNew1Id), QString::number(l.srNo)});
        item->setData(0, kLineIndexRole, static_cast<int>(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const auto kept = ArrSelPrd.state(l.lnkNew2Id, l.lnkNew1Id);
        // A tick kept from an earlier visit wins over Select All. For example, a line unticked on
        // an earlier visit stays unticked with Select All on, and a line never seen before follows
        // the box.
        item->setCheckState(0, kept.value_or(all) ? Qt::Checked : Qt::Unchecked);
        LvwLnkNew2->addTopLevelItem(item);
    }
    filling_ = false;
    // Lines ticked by "Select All" on a base shown for the first time count as ticked.
    storeTickedLines();
}

void frmPrdOrdSel::lineChanged(QTreeWidgetItem* item, int column)
{
    // Changes to other columns, and changes made while the list is being filled, are not ticks.
    if (filling_ || column != 0)
        return;
    const int index = item->data(0, kLineIndexRole).toInt();
    // An item whose index is outside lines_ is ignored, so the indexing below stays within range.
    if (index < 0 || index >= static_cast<int>(lines_.size()))
        return;
    ArrSelPrd.store(lines_[static_cast<std::size_t>(index)].selection(), item->checkState(0) == Qt::Checked);
}

void frmPrdOrdSel::storeTickedLines()
{
    // This passes column 0 so each row goes through the same path as a user tick.
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i)
        lineChanged(LvwLnkNew2->topLevelItem(i), 0);
}

// Only the lines of the base now shown are changed. Bases shown later follow ChSelAll at fill time
// unless a tick is already kept for them.
void frmPrdOrdSel::selectAll(bool on)
{
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i)
        LvwLnkNew2->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    storeTickedLines();
}

void frmPrdOrdSel::reset()
{
    // This drops the kept ticks of every base. Unticking the visible rows then raises itemChanged,
    // so these lines are stored again as false, while other bases start fresh. ChSelAll is left as
    // it is.
    ArrSelPrd.reset();
    for (int i = 0; i < LvwLnkNew2->topLevelItemCount(); ++i)
        LvwLnkNew2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void frmPrdOrdSel::done()
{
    // The visible lines are stored again before reading, so the last changes on the base shown are
    // included.
    storeTickedLines();
    // With no receiver, Done only accepts.
    if (receiver_) {
        // Thousands of lines drawn on fill the calling window's grid.
        const ui::BusyCursor busy;
        receiver_->ShowGrid(ArrSelPrd.tickedLines());
    }
    accept();
}
